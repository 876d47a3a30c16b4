/* Two environments started and used side by side in one process: each
   keeps its own compilation status, parsed model, fresh names and results,
   so that what each prints, step by step, is what it prints running alone. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "tests/support/core_env.h"

namespace {

/* Two models with shared subexpressions (so the flat-model writer
   introduces "__expr" names) and the deprecated case condition "1" (so the
   reader warns, once in the life of an environment, when
   backward_compatibility is set). */
const char* const kCells =
    "MODULE cell(left)\n"
    "VAR v : boolean;\n"
    "ASSIGN\n"
    "  init(v) := FALSE;\n"
    "  next(v) := left.v & !v | (left.v & !v & v = left.v);\n"
    "MODULE main\n"
    "VAR\n"
    "  a : cell(b);\n"
    "  b : cell(a);\n"
    "  n : 0..3;\n"
    "IVAR go : boolean;\n"
    "DEFINE both := a.v & b.v;\n"
    "  pick := case n = 0 : a.v; 1 : b.v; esac;\n"
    "ASSIGN\n"
    "  next(n) := go ? (n + 1) mod 4 : n;\n"
    "INVARSPEC n < 4\n";

const char* const kCounter =
    "MODULE main\n"
    "VAR c : 0..5; d : boolean;\n"
    "ASSIGN\n"
    "  init(c) := 0;\n"
    "  next(c) := (c + 1) mod 6;\n"
    "  next(d) := case c < 3 & d : !d; c < 3 & !d : d; 1 : c < 3 & c > 1; esac;\n"
    "INVARSPEC c < 6\n";

/* The steps every session runs, in order: shell commands, and "#write"
   (the flattened model of the default layer class, written with shared
   subexpressions introduced) and "#reachable" (the number of reachable
   states of the BDD model). Before the model is read the compilation status
   refuses the later steps. */
const std::vector<std::string> kScript = {
    "get_internal_status", "build_model",         "set backward_compatibility 1",
    "read_model",          "get_internal_status", "encode_variables",
    "flatten_hierarchy",   "get_internal_status", "build_flat_model",
    "encode_variables",    "build_boolean_model", "get_internal_status",
    "build_model",         "get_internal_status", "build_model",
    "#write",              "#reachable",          "#write",
};

/* The text with the DEFINEs introduced by the flat-model writer in sorted
   order: the writer lists them in the order of its hash table, which
   follows the addresses of the expressions. */
std::string sorted_introduced(const std::string& text)
{
  const std::string head = "-- Symbols introduced by the dumper:\n";
  std::string result;
  size_t from = 0;
  for (size_t at; (at = text.find(head, from)) != std::string::npos;) {
    at += head.size();
    result += text.substr(from, at - from);
    std::vector<std::string> defines;
    while (text.compare(at, 7, "DEFINE ") == 0) {
      const size_t end = text.find(" ;\n\n", at);
      if (end == std::string::npos) break;
      defines.push_back(text.substr(at, end + 4 - at));
      at = end + 4;
    }
    std::sort(defines.begin(), defines.end());
    for (const std::string& d : defines) result += d;
    from = at;
  }
  return result + text.substr(from);
}

/* One environment with the core and the core commands, its output and error
   streams in memory, reading the given model file. */
class Session {
 public:
  explicit Session(const std::string& model_path) : path_(model_path)
  {
    KavloCore_init_data();
    tesk_init_tool_data();
    env_ = KavloEnv_create();
    FP_V_E pairs[][2] = {{KavloCmd_init, KavloCmd_quit}};
    KavloCore_init(env_, pairs, 1);
    out_ = open_memstream(&out_buf_, &out_len_);
    err_ = open_memstream(&err_buf_, &err_len_);
    StreamMgr_set_output_stream(streams(), out_);
    StreamMgr_set_error_stream(streams(), err_);
  }
  ~Session()
  {
    /* putting the standard streams back closes the memory streams */
    StreamMgr_set_output_stream(streams(), stdout);
    StreamMgr_set_error_stream(streams(), stderr);
    KavloCore_quit(env_);
    KavloEnv_destroy(env_);
    free(out_buf_);
    free(err_buf_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /* Runs the step and records its result and what it printed. */
  void run(const std::string& step)
  {
    std::string result;
    if (step[0] == '#' && !KavloEnv_has_value(env_, ENV_BDD_FSM)) {
      result = "no model";
    }
    else if (step == "#write") {
      result = sorted_introduced(written_by([this](FILE* f) {
        SymbTable_ptr st = SymbTable_get(env_);
        Compile_write_flattened_model_dag(
            env_, f, st, SymbTable_get_class_layer_names(st, NULL), "MODULE main",
            FlatHierarchy_get(env_), true);
      }));
    }
    else if (step == "#reachable") {
      BddFsm_ptr fsm = BddFsm_get(env_);
      BddEnc_ptr enc = BddEnc_get(env_);
      bdd_ptr reached = BddFsm_get_reachable_states(fsm);
      result = std::to_string((long)BddEnc_count_states_of_bdd(enc, reached));
      bdd_free(DDMgr_get(env_), reached);
    }
    else {
      const std::string line = step == "read_model" ? "read_model -i " + path_ : step;
      result = std::to_string(Cmd_execute_command_line(env_, line.c_str()));
    }
    transcript += "== " + step + ": " + result + "\n" + take_written(out_, out_buf_, out_len_);
    transcript += "-- err:\n" + take_written(err_, err_buf_, err_len_);
  }

  std::string transcript;

 private:
  StreamMgr_ptr streams() { return StreamMgr_get(env_); }

  std::string path_;
  KavloEnv_ptr env_ = nullptr;
  char* out_buf_ = nullptr;
  size_t out_len_ = 0;
  FILE* out_ = nullptr;
  char* err_buf_ = nullptr;
  size_t err_len_ = 0;
  FILE* err_ = nullptr;
};

/* The transcript of the model's session running the script, and then the
   further steps, alone. */
std::string alone(const std::string& path, const std::vector<std::string>& further = {})
{
  Session s(path);
  for (const std::string& step : kScript) s.run(step);
  for (const std::string& step : further) s.run(step);
  return s.transcript;
}

class TwoEnvironmentsTest : public testing::TestWithParam<size_t> {};

/* The second session starts its script the given number of steps after the
   first, then they take turns: with a lag of 1 the second model is read
   between the first one's reading and flattening; with a larger lag one
   session refuses steps the other has already done. */
TEST_P(TwoEnvironmentsTest, EachSessionPrintsWhatItPrintsAlone)
{
  TempFile cells(kCells);
  TempFile counter(kCounter);
  const std::string cells_alone = alone(cells.path);
  const std::string counter_alone = alone(counter.path);
  /* the script does reach every step */
  EXPECT_TRUE(contains(cells_alone, "__expr0") && contains(counter_alone, "__expr0"));
  EXPECT_TRUE(contains(cells_alone, "== #reachable: 4\n"));
  EXPECT_TRUE(contains(counter_alone, "WARNING *** Option backward_compatibility (-old)"));

  const size_t lag = GetParam();
  std::unique_ptr<Session> first(new Session(cells.path));
  std::unique_ptr<Session> second(new Session(counter.path));
  for (size_t t = 0; t < kScript.size() + lag; ++t) {
    if (t < kScript.size()) first->run(kScript[t]);
    if (t >= lag) second->run(kScript[t - lag]);
  }
  EXPECT_EQ(cells_alone, first->transcript);
  EXPECT_EQ(counter_alone, second->transcript);

  /* one session ends while the other goes on as it would alone */
  first.reset();
  second->run("#write");
  EXPECT_EQ(alone(counter.path, {"#write"}), second->transcript);
}

INSTANTIATE_TEST_SUITE_P(Lags, TwoEnvironmentsTest, testing::Values(1, 4, kScript.size()));

}  // namespace
