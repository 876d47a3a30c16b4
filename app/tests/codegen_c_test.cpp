/* Generated C monitors against the tool's own monitor: on random traces of
   small models (boolean, enumerative, word and array variables), a C
   driver stepping <name>_scalar and <name>_ex must print at each step the
   verdict that verify_property prints (with soft resets before every step
   but the first at levels 3 and 4), at every level and for a monitor with
   an explicit observable list holding an expression. The generated files
   must compile with -Wall -Werror -Wno-unused (also under -p, -v, -S and
   -x), and the refusals of the writer leave no file behind. The compiler
   runs as /usr/bin/cc through posix_spawn with an argument vector. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"
#include "base/shell/cmd/cmd.h"
#include "kdd/util/util.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/printers/CCodePrinter.h"
#include "rv/core/rvsynth/rv.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR\n"
    "  b : boolean;\n"
    "  mode : {idle, busy, done};\n"
    "  w : unsigned word[3];\n"
    "  arr : array 0..1 of boolean;\n"
    "ASSIGN\n"
    "  init(mode) := idle;\n"
    "  next(mode) := case mode = idle : {idle, busy}; mode = busy : {busy, done};"
    " TRUE : idle; esac;\n"
    "  init(w) := 0ud3_0;\n"
    "  next(w) := w + 0ud3_1;\n"
    "  next(arr[0]) := b;\n"
    "LTLSPEC G (mode = busy -> F mode = done)\n"
    "LTLSPEC G (w = 0ud3_7 -> X arr[0]) & F b\n";

const int kTraces = 3;
const int kSteps = 9;

class CodegenCTest : public ToolEnvTest {
 protected:
  MasterPrinter_ptr c_printer = nullptr;

  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    bring_up("codegen_c", pairs, 3);
    enter_dir();
    c_printer = MasterPrinter_create(env);
    MasterNodeWalker_register_walker(MASTER_NODE_WALKER(c_printer),
                                     NODE_WALKER(CCodePrinter_create(env, C_CODE_PRINTER_NAME)));
  }

  void TearDown() override
  {
    if (c_printer != nullptr) MasterNodeWalker_destroy(MASTER_NODE_WALKER(c_printer));
    ToolEnvTest::TearDown();
  }

  std::string c_text(node_ptr node)
  {
    char* text = MasterPrinter_sprint_node(c_printer, node);
    std::string s = text != nullptr ? text : "";
    Mem_free(text);
    return s;
  }

  /* Reads the model, builds it and simulates the traces 1 to kTraces. */
  void prepare(const char* model = kModel)
  {
    write_file("m.zdl", model);
    EXPECT_EQ(0, run("read_model -i m.zdl"));
    EXPECT_EQ(0, run("go"));
    for (int t = 0; t < kTraces; ++t) {
      EXPECT_EQ(0, run("pick_state -r"));
      EXPECT_EQ(0, run("simulate -r -k " + std::to_string(kSteps - 1)));
    }
  }

  /* Builds the monitor of the property. */
  RV_monitor_ptr monitor_of(int index, const std::string& build_options = "")
  {
    EXPECT_EQ(0, run("build_monitor -n " + std::to_string(index) + build_options));
    Prop_ptr prop = PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), index);
    return prop != NULL ? RV_monitor_db_get(env, prop) : NULL;
  }

  /* The verdicts verify_property prints for the trace, as codes. */
  std::vector<int> expected(int index, int trace, bool soft)
  {
    const std::string file = "verdicts" + std::to_string(trace) + ".txt";
    EXPECT_EQ(0, run("verify_property -n " + std::to_string(index) + (soft ? " -r" : "") +
                     " -o " + file + " " + std::to_string(trace)));
    std::vector<int> codes;
    std::istringstream in(file_text(file));
    std::string line;
    while (std::getline(in, line)) {
      const std::string word = line.substr(line.find_last_of(' ') + 1);
      const char* words[] = {"unknown", "true", "false", "error"};
      int code = -1;
      for (int c = 0; c < 4; ++c) {
        if (word == words[c]) code = c;
      }
      EXPECT_NE(-1, code) << line;
      codes.push_back(code);
    }
    return codes;
  }

  /* The C value of a trace value. */
  std::string c_value(node_ptr value)
  {
    switch (node_get_type(value)) {
      case TRUEEXP: return "1";
      case FALSEEXP: return "0";
      case NUMBER: return std::to_string(NODE_TO_INT(node_get_left(value)));
      case NUMBER_UNSIGNED_WORD:
        return std::to_string(WordNumber_get_unsigned_value(WORD_NUMBER(node_get_left(value))));
      default: return c_text(value);
    }
  }

  /* A driver that prints, per trace, one line of verdict codes of
     <name>_scalar and (when ex) one of <name>_ex. */
  std::string driver(RV_monitor_ptr monitor, bool soft, bool scalar, bool ex, long base,
                     bdd_ptr cube = NULL, const std::string& extra = "")
  {
    TraceMgr_ptr traces = TraceMgr_get(env);
    NodeList_ptr vars = RV_monitor_get_model_vars(monitor);
    DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
    char* input_mask = nullptr;
    char* obs_mask = nullptr;
    size_t nbits_all = 0;
    size_t nbits_obs = 0;
    RV_count_input_bits(monitor, cube != NULL ? cube : RV_monitor_get_obs_cube(monitor),
                        &input_mask, &nbits_all, &obs_mask, &nbits_obs);
    const size_t width = RV_codegen_width(nbits_all);
    std::string d = "#include <stdio.h>\n#include \"mon.h\"\nint main(void)\n{\n"
                    "  int loc = 0;\n  RV_value v;\n";
    if (scalar) d += "  mon_input_t in;\n";
    if (ex) d += "  long states[" + std::to_string(width > 0 ? width : 1) + "];\n";
    d += extra;
    for (int t = 1; t <= kTraces; ++t) {
      Trace_ptr trace = TraceMgr_get_trace_at_index(traces, t - 1);
      std::string scalar_part;
      std::string ex_part;
      int step = 0;
      TraceIter it;
      for (it = Trace_first_iter(trace); !TraceIter_is_end(it); it = TraceIter_get_next(it)) {
        const char* reset = step == 0 ? "HARD_RESET" : (soft ? "SOFT_RESET" : "NO_RESET");
        node_ptr state = ExprMgr_true(ExprMgr_get(env));
        for (NodeListIter v = NodeList_get_first_iter(vars); !NodeListIter_is_end(v);
             v = NodeListIter_get_next(v)) {
          node_ptr var = NodeList_get_elem_at(vars, v);
          node_ptr value = Trace_step_get_value(trace, it, var);
          if (value == Nil) continue;
          scalar_part += "  in." + c_text(var) + " = " + c_value(value) + ";\n";
          state = ExprMgr_and(ExprMgr_get(env), state,
                              ExprMgr_equal(ExprMgr_get(env), var, value, NULL));
        }
        scalar_part += std::string("  v = mon_scalar(&in, NULL, ") + reset +
                       ", &loc); printf(\"%d\", (int)v);\n";
        bdd_ptr bdd = BddEnc_expr_to_bdd(BddEnc_get(env), state, Nil);
        long* key = RV_generate_labels(dd, bdd, input_mask, nbits_all, base);
        bdd_free(dd, bdd);
        for (size_t i = 0; i < width; ++i) {
          ex_part += "  states[" + std::to_string(i) + "] = " + std::to_string(key[i]) + "L;\n";
        }
        Mem_free(key);
        ex_part += "  v = mon_ex(states, " + std::to_string(width) + ", " + reset +
                   ", &loc); printf(\"%d\", (int)v);\n";
        ++step;
      }
      if (scalar) d += scalar_part + "  printf(\"\\n\");\n";
      if (ex) d += ex_part + "  printf(\"\\n\");\n";
    }
    Mem_free(input_mask);
    Mem_free(obs_mask);
    return d + "  return 0;\n}\n";
  }

  /* Compiles the driver with the monitor; runs it; its output. */
  std::string build_and_run(const std::string& driver_text)
  {
    write_file("drv.c", driver_text);
    EXPECT_EQ(0, run_program({"/usr/bin/cc", "-Wall", "-Werror", "-Wno-unused", "-o", "drv",
                              "drv.c", "mon.c"}));
    std::string output;
    EXPECT_EQ(0, run_program({dir + "/drv"}, &output));
    return output;
  }

  std::string codes_line(const std::vector<int>& codes, size_t length)
  {
    std::string s;
    for (size_t i = 0; i < length && i < codes.size(); ++i) s += std::to_string(codes[i]);
    return s;
  }

  /* Differential check of one generation against verify_property. */
  void check(RV_monitor_ptr monitor, int index, int level, bool scalar, bool ex,
             const std::string& gen_options = "", long base = 2)
  {
    ASSERT_EQ(0, run("generate_monitor -n " + std::to_string(index) + " -l " +
                     std::to_string(level) + gen_options + " -o mon"))
        << take_err();
    compare(build_and_run(driver(monitor, level >= 3, scalar, ex, base)), index, level, scalar,
            ex, gen_options);
  }

  /* Compares the driver's lines with the verdicts of verify_property. */
  void compare(const std::string& output, int index, int level, bool scalar, bool ex,
               const std::string& gen_options = "")
  {
    const bool soft = level >= 3;
    std::istringstream lines(output);
    for (int t = 1; t <= kTraces; ++t) {
      const std::vector<int> want = expected(index, t, soft);
      /* At level 1 the automaton stops being exact after the first
         conclusive verdict. */
      size_t length = want.size();
      if (level == 1) {
        for (size_t i = 0; i < want.size(); ++i) {
          if (want[i] == RV_TRUE || want[i] == RV_FALSE) {
            length = i + 1;
            break;
          }
        }
      }
      for (int part = 0; part < (scalar ? 1 : 0) + (ex ? 1 : 0); ++part) {
        std::string got;
        std::getline(lines, got);
        EXPECT_EQ(codes_line(want, length), got.substr(0, length))
            << "property " << index << " level " << level << " trace " << t
            << (part == 0 && scalar ? " scalar" : " ex") << gen_options;
      }
    }
  }
};

TEST_F(CodegenCTest, VerdictsOfEveryLevelMatchTheToolsMonitor)
{
  prepare();
  for (int index = 0; index < 2; ++index) {
    RV_monitor_ptr monitor = monitor_of(index);
    ASSERT_NE(nullptr, monitor);
    for (int level = 1; level <= 4; ++level) check(monitor, index, level, true, true);
  }
  EXPECT_EQ("", take_err());
}

TEST_F(CodegenCTest, ExplicitObservablesWithAnExpressionMatchTheToolsMonitor)
{
  prepare();
  write_file("obs.txt", "mode\nb & arr[0]\n");
  RV_monitor_ptr monitor = monitor_of(0, " -C obs.txt");
  ASSERT_NE(nullptr, monitor);
  for (int level : {2, 3}) check(monitor, 0, level, true, false);
  /* Neither the old nor the new API exists then. */
  EXPECT_EQ(std::string::npos, file_text("mon.h").find("mon_ex"));
  EXPECT_NE(std::string::npos, file_text("mon.c").find("(b && arr[0])"));
  EXPECT_EQ("", take_err());
}

/* Under partial observability the keys are base-3 digits: fully observed
   inputs step <name>_ex like the tool's monitor. */
TEST_F(CodegenCTest, PartialObservabilityKeysOnBaseThree)
{
  prepare(
      "MODULE main\nVAR mode : {idle, busy, done, fail};\nASSIGN init(mode) := idle;\n"
      "next(mode) := case mode = idle : {idle, busy}; mode = busy : {done, fail};"
      " TRUE : mode; esac;\nLTLSPEC F (mode = done)\n");
  RV_monitor_ptr monitor = monitor_of(0);
  ASSERT_NE(nullptr, monitor);
  check(monitor, 0, 2, false, true, " -p", 3);
  check(monitor, 0, 4, false, true, " -p", 3);
}

/* Through the FFI interface and an input filter: the input cube holds one
   variable more than the observables; invalid calls come back negated and
   a short vector is refused. */
TEST_F(CodegenCTest, InputFilterAndFfiResults)
{
  prepare();
  RV_monitor_ptr monitor = monitor_of(1);
  ASSERT_NE(nullptr, monitor);
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddEnc_get(env));
  char* input_mask = nullptr;
  char* obs_mask = nullptr;
  size_t nbits_all = 0;
  size_t nbits_obs = 0;
  RV_count_input_bits(monitor, RV_monitor_get_obs_cube(monitor), &input_mask, &nbits_all,
                      &obs_mask, &nbits_obs);
  int extra = -1;
  for (int v = 0; v < dd_get_size(dd) && extra < 0; ++v) {
    if (obs_mask[v] == 2) extra = v;
  }
  Mem_free(input_mask);
  Mem_free(obs_mask);
  ASSERT_GE(extra, 0);
  bdd_ptr var = bdd_new_var_with_index(dd, extra);
  bdd_ptr cube = bdd_and(dd, RV_monitor_get_obs_cube(monitor), var);
  bdd_free(dd, var);
  ASSERT_EQ(0, RV_generate_c_code(monitor, ".", "mon", 2, false, cube, true, false, false, false,
                                  false, NULL, NULL));
  const std::string header = file_text("mon.h");
  EXPECT_NE(std::string::npos, header.find(" * reset_table: 1, trans_table: 1, input_filter: 1\n"));
  EXPECT_NE(std::string::npos, file_text("mon.c").find(" * cc -fPIC -shared -o libmon.so mon.c"));
  const std::string invalid =
      "  printf(\"%d %d %d\\n\", mon_ffi(0, 0, 0), mon_ffi(0, 0, 1000000),"
      " (int)mon_ex(states, 0, HARD_RESET, &loc));\n";
  const std::string output = build_and_run(driver(monitor, false, false, true, 2, cube, invalid));
  bdd_free(dd, cube);
  std::istringstream lines(output);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ("-5 -5 4", first);
  std::string rest;
  std::getline(lines, rest, '\0');
  compare(rest, 1, 2, false, true);
}

TEST_F(CodegenCTest, SymbolicOutputCompilesAndBadCubesAreRefused)
{
  prepare();
  /* Word observables are refused by the generated source itself. */
  ASSERT_NE(nullptr, monitor_of(0));
  ASSERT_EQ(0, run("generate_monitor -n 0 -S -o mon"));
  EXPECT_NE(std::string::npos,
            file_text("mon.c").find("#error \"unsigned words are not supported yet\"\n"));
  write_file("obs.txt", "mode\nb\n");
  ASSERT_NE(nullptr, monitor_of(0, " -C obs.txt"));
  for (const char* options : {" -S", " -x"}) {
    ASSERT_EQ(0, run(std::string("generate_monitor -n 0 -o mon") + options)) << take_err();
    const std::string source = file_text("mon.c");
    EXPECT_EQ(0u, source.find("/***"));
    EXPECT_NE(std::string::npos,
              source.find(" * monitor code generated by Tesk (Tesk_lite version: 1.0.0)"));
    EXPECT_NE(std::string::npos, file_text("mon.h").find("#ifndef TESK_CODEGEN_MONITOR_MON\n"));
    EXPECT_EQ(0, run_program({"/usr/bin/cc", "-Wall", "-Werror", "-Wno-unused", "-c", "mon.c"}))
        << options;
  }
  /* The symbolic code sizes its buffers for the model. */
  ASSERT_EQ(0, run("generate_monitor -n 0 -S -o mon"));
  EXPECT_EQ(std::string::npos, file_text("mon.c").find("constraints[1024]"));
  EXPECT_NE(std::string::npos, file_text("mon.h").find("void Orbek_Init(KavloEnv_ptr);"));
  EXPECT_EQ("", take_err());

  /* A cube without the observables is refused before anything is written. */
  ASSERT_NE(nullptr, monitor_of(0));
  ASSERT_EQ(0, unlink("mon.c"));
  ASSERT_EQ(0, unlink("mon.h"));
  EXPECT_EQ(1, run("generate_monitor -n 0 -v \"b\" -o mon"));
  EXPECT_EQ(
      "Error: the input variables miss 7 observable bit(s) of the monitor.\n"
      "Code generation failed for unknown reasons.\n",
      take_err());
  EXPECT_NE(0, access("mon.h", F_OK));
  EXPECT_NE(0, access("mon.c", F_OK));
}

}  // namespace
