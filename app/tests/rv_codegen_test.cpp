/* The monitor code writers run through generate_monitor on small models:
   the ZDL module read back into a model that instantiates it, built and
   checked for its invariant over the reachable states; the refusals of
   the command's targets. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/mc/mcInvar.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"
#include "tests/support/tool_env.h"

namespace {

/* Two booleans that the property watches, a counter it does not. */
const char* const kModel =
    "MODULE main\n"
    "VAR a : boolean; b : boolean; c : 0..2;\n"
    "ASSIGN init(a) := FALSE;\n"
    "  next(a) := case c = 2 : TRUE; TRUE : {a, b}; esac;\n"
    "  init(c) := 0; next(c) := c < 2 ? c + 1 : 0;\n"
    "LTLSPEC G (a -> F b)\n";

class RvCodegenTest : public ToolEnvTest {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    bring_up("rv_codegen", pairs, 3);
    /* The writers put their files in the current directory. */
    enter_dir();
  }

  void load_and_monitor(const char* model, const std::string& build_options = "-n 0")
  {
    write_file("m.zdl", model);
    ASSERT_EQ(0, run("read_model -i m.zdl"));
    ASSERT_EQ(0, run("go"));
    ASSERT_EQ(0, run("build_monitor " + build_options));
  }
};

bool has(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

/* The states of a trace as printed by show_traces -v, one Python dictionary
   a line, enumerative values named through the module m. */
std::string trace_as_dicts(const std::string& shown)
{
  std::istringstream in(shown);
  std::string line;
  std::string result;
  std::string dict;
  auto flush = [&] {
    if (!dict.empty()) result += "{" + dict + "}\n";
    dict.clear();
  };
  while (std::getline(in, line)) {
    if (has(line, "-> State:")) {
      flush();
      continue;
    }
    const size_t eq = line.find(" = ");
    if (line.rfind("    ", 0) != 0 || eq == std::string::npos) continue;
    const std::string name = line.substr(4, eq - 4);
    std::string value = line.substr(eq + 3);
    if (value == "TRUE") value = "True";
    else if (value == "FALSE") value = "False";
    else if (value.rfind("0ud", 0) == 0) value = value.substr(value.find('_') + 1);
    else if (!isdigit((unsigned char)value[0]) && value[0] != '-') value = "m." + value;
    dict += (dict.empty() ? "'" : ", '") + name + "': " + value;
  }
  flush();
  return result;
}

/* The verdict lines of a level-1 monitor: its conclusive locations have no
   move, so every step after the first conclusive verdict is an error. */
std::string conclusive_is_final(const std::string& verdicts)
{
  std::istringstream in(verdicts);
  std::string line;
  std::string result;
  bool concluded = false;
  while (std::getline(in, line)) {
    if (concluded) line = line.substr(0, line.find(", ")) + ", error";
    concluded = concluded || has(line, ", true") || has(line, ", false");
    result += line + "\n";
  }
  return result;
}

/* Runs the module mon over the traces of trace.txt, each ended by an empty
   line: a hard reset with the first state of a trace, then none; one
   verdict code a line, an empty line after each trace. */
const char* const kDriver =
    "import mon as m\n"
    "monitor = m.Monitor()\n"
    "reset = m.RV_reset.HARD_RESET\n"
    "for line in open('trace.txt'):\n"
    "    if line == '\\n':\n"
    "        print()\n"
    "        reset = m.RV_reset.HARD_RESET\n"
    "        continue\n"
    "    print(monitor.run(eval(line), reset).value)\n"
    "    reset = m.RV_reset.NO_RESET\n";

}  // namespace

TEST_F(RvCodegenTest, TheZdlModuleReadsBackBuildsAndHasExactlyOneVerdict)
{
  /* Levels 1 to 4, and level 3 under partial observability, where the
     module takes each observable as one of three values. */
  const struct {
    int level;
    bool partial;
  } configs[] = {{1, false}, {2, false}, {3, false}, {4, false}, {3, true}};
  for (const auto& config : configs) {
    const int level = config.level;
    SCOPED_TRACE(std::to_string(level) + (config.partial ? " partial" : ""));
    KavloCore_reset(env);
    /* The module's parameters are the observables: the booleans. */
    write_file("obs.txt", "a\nb\n");
    ASSERT_NO_FATAL_FAILURE(load_and_monitor(kModel, "-n 0 -C obs.txt"));
    ASSERT_EQ(0, run("generate_monitor -n 0 -L ZDL -l " + std::to_string(level) +
                     (config.partial ? " -p" : "") + " -o mon"))
        << take_err();
    const std::string module = file_text("mon.zdl");
    if (level > 2) {
      EXPECT_EQ(0u, module.find("MODULE mon (a, b, _reset)\n\nVAR\n  _loc     : 0 .. ")) << module;
      EXPECT_TRUE(has(module, "  _rloc := _reset ? case\n")) << module;
      EXPECT_TRUE(has(module, "  init(_loc) := 1;\n  next(_loc) := case\n    ((_rloc = "))
          << module;
      EXPECT_TRUE(has(module, "INVARSPEC\n  count(_true, _false, _unknown, _error) = 1;\n"));
    } else {
      EXPECT_EQ(0u, module.find("MODULE mon (a, b)\n\nVAR\n  _loc     : 0 .. ")) << module;
      EXPECT_FALSE(has(module, "_rloc")) << module;
      EXPECT_TRUE(has(module, "  init(_loc) := case\n    (TRUE & ")) << module;
      EXPECT_FALSE(has(module, "INVARSPEC")) << module;
    }
    EXPECT_TRUE(has(module, "  _error   := (_loc = 0);\n"));
    if (config.partial) {
      EXPECT_TRUE(has(module, " & (a = unknown) & (b = true   )): ")) << module;
    }

    /* A model that feeds the module free inputs. */
    const std::string input_type = config.partial ? "{true, false, unknown}" : "boolean";
    write_file("i.zdl", "MODULE main\nVAR x : " + input_type + "; y : " + input_type +
                            "; r : boolean;\n" +
                            (level > 2 ? "  m : mon(x, y, r);\n" : "  m : mon(x, y);\n") +
                            "INVARSPEC m._valid | m._error\n"
                            /* free inputs leave the model: the error location is reached */
                            "INVARSPEC !m._error\n" + module);
    KavloCore_reset(env);
    take_err();
    ASSERT_EQ(0, run("read_model -i i.zdl")) << take_err();
    ASSERT_EQ(0, run("go")) << take_err();
    PropDbAccessor_ptr props = PropDbAccessor_get(env);
    int count = 0;
    while (PropDbAccessor_get_prop_at_index(props, count) != NULL) ++count;
    ASSERT_EQ(level > 2 ? 3 : 2, count);
    for (int i = 0; i < count; ++i) {
      Prop_ptr prop = PropDbAccessor_get_prop_at_index(props, i);
      Mc_check_invar_with_strategy(env, prop, FORWARD, NULL, false);
      EXPECT_EQ(i == count - 1 ? Prop_False : Prop_True, Prop_get_status(prop)) << i << take_out();
    }
  }
}

TEST_F(RvCodegenTest, TheZdlWriterTakesOnlyTheObservableCube)
{
  ASSERT_NO_FATAL_FAILURE(load_and_monitor(kModel));
  take_err();
  /* A cube of other variables than the observables is refused. */
  EXPECT_EQ(1, run("generate_monitor -n 0 -L zdl -v \"a & b & c = 0\" -o mon"));
  EXPECT_EQ("The zdl target takes the monitor's observable variables only.\n"
            "Code generation failed for unknown reasons.\n",
            take_err());
  EXPECT_NE(0, access("mon.zdl", F_OK));
  EXPECT_EQ(0, run("generate_monitor -n 0 -L zdl -o mon"));
  EXPECT_EQ("", take_err());
}

TEST_F(RvCodegenTest, DotAndUnknownTargets)
{
  ASSERT_NO_FATAL_FAILURE(load_and_monitor(kModel));
  take_err();
  EXPECT_EQ(0, run("generate_monitor -n 0 -L dot -o mon"));
  EXPECT_EQ(0u, file_text("mon.dot").find("digraph {\n"));
  EXPECT_EQ(1, run("generate_monitor -n 0 -L xyz -o mon"));
  const std::string text = take_err();
  EXPECT_EQ(0u, text.find("Invalid target language: xyz\nusage: generate_monitor [-h]")) << text;
}

/* Booleans, an enumeration and a word; properties that reach each verdict. */
const char* const kMixedModel =
    "MODULE main\n"
    "VAR a : boolean; mode : {idle, busy, done}; w : unsigned word[3];\n"
    "ASSIGN init(mode) := idle;\n"
    "  next(mode) := case mode = idle : {idle, busy}; mode = busy : {done, idle};\n"
    "                     TRUE : mode; esac;\n"
    "  next(w) := w + 0ud3_1;\n"
    "LTLSPEC G (mode = busy -> X (mode = done | a))\n"
    "LTLSPEC F (mode = done & w > 0ud3_2)\n";

TEST_F(RvCodegenTest, ThePythonModuleGivesTheVerdictsOfVerifyProperty)
{
  ASSERT_NO_FATAL_FAILURE(load_and_monitor(kMixedModel));
  ASSERT_EQ(0, run("build_monitor -n 1"));
  write_file("drive.py", kDriver);
  /* Random traces of the model, shown with every value. */
  const int kTraces = 6;
  std::vector<std::string> traces;
  for (int t = 1; t <= kTraces; ++t) {
    ASSERT_EQ(0, run("pick_state -r"));
    ASSERT_EQ(0, run("simulate -r -k 7"));
    take_out();
    ASSERT_EQ(0, run("show_traces -v " + std::to_string(t)));
    traces.push_back(trace_as_dicts(take_out()));
  }
  for (int prop = 0; prop < 2; ++prop) {
    for (int level : {1, 2, 3, 4}) {
      SCOPED_TRACE("property " + std::to_string(prop) + ", level " + std::to_string(level));
      take_err();
      ASSERT_EQ(0, run("generate_monitor -n " + std::to_string(prop) + " -L Python -l " +
                       std::to_string(level) + " -o mon"))
          << take_err();
      const std::string module = file_text("mon.py");
      ASSERT_EQ(0u, module.find("#!/usr/bin/env python3\n\nfrom enum import Enum\n"));
      /* The library, as the hint of its source says. */
      ASSERT_TRUE(has(file_text("mon.c"), " * cc -fPIC -shared -o libmon.so mon.c\n"));
      std::string ignored;
      ASSERT_EQ(0, run_program({"cc", "-fPIC", "-shared", "-o", "libmon.so", "mon.c"}, &ignored));
      std::string expected;
      std::string all_traces;
      for (int t = 1; t <= kTraces; ++t) {
        take_out();
        /* Level 4 resets softly before every step, as -r does. */
        ASSERT_EQ(0, run("verify_property -n " + std::to_string(prop) + (level == 4 ? " -r " : " ") +
                         std::to_string(t)));
        expected += (level == 1 ? conclusive_is_final(take_out()) : take_out()) + "\n";
        all_traces += traces[t - 1] + "\n";
      }
      write_file("trace.txt", all_traces);
      std::string codes;
      ASSERT_EQ(0, run_program({"python3", "-B", "drive.py"}, &codes)) << module;
      std::istringstream in(codes);
      std::string verdicts;
      std::string code;
      int step = 1;
      while (std::getline(in, code)) {
        if (code.empty()) {
          verdicts += "\n";
          step = 1;
          continue;
        }
        verdicts += std::to_string(step++) + ", " +
                    RV_value_to_string((RV_value)std::stoi(code)) + "\n";
      }
      EXPECT_EQ(expected, verdicts) << all_traces;
    }
  }
}

TEST_F(RvCodegenTest, ThePythonWriterReportsWhatItCouldNotWrite)
{
  ASSERT_NO_FATAL_FAILURE(load_and_monitor(kMixedModel));
  take_err();
  /* The library needs every observable among the inputs: without w the C
     writer refuses, and the module is not left behind. */
  EXPECT_EQ(1, run("generate_monitor -n 0 -L python -v \"a & mode = idle\" -o mon"));
  EXPECT_TRUE(has(take_err(), "Code generation failed for unknown reasons.\n"));
  EXPECT_NE(0, access("mon.py", F_OK));
  EXPECT_EQ(1, run("generate_monitor -n 0 -L python -o nodir/mon"));
  EXPECT_EQ("Unable to open file \"nodir/mon.py\".\n"
            "Code generation failed for unknown reasons.\n",
            take_err());
  EXPECT_EQ(1, run("generate_monitor -n 0 -L python -w -o mon"));
  EXPECT_EQ("Error: -w needs the booleanizer, which this build does not have.\n", take_err());
  EXPECT_NE(0, access("mon.py", F_OK));
}

TEST_F(RvCodegenTest, AtLevelsOneAndTwoTheZdlModuleTakesEachObservationOnce)
{
  /* The first observation picks the location after the initial one; each
     move reads the next observation, so the module's verdict at time t is
     the monitor's after the observations 0 to t. */
  write_file("obs.txt", "a\n");
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    KavloCore_reset(env);
    ASSERT_NO_FATAL_FAILURE(load_and_monitor("MODULE main\nVAR a : boolean;\nLTLSPEC X a\n",
                                             "-n 0 -C obs.txt"));
    ASSERT_EQ(0, run("generate_monitor -n 0 -L zdl -l " + std::to_string(level) + " -o mon"));
    const std::string module = file_text("mon.zdl");
    EXPECT_TRUE(has(module, " & next(")) << module;
    /* a is false first, then true: X a holds, so the verdict is never
       false and is true at time 1 (a conclusive location of level 1 has
       no move, so the error location follows it there). */
    write_file("i.zdl", "MODULE main\nVAR x : boolean; t : 0..2; m : mon(x);\n"
                        "ASSIGN init(x) := FALSE; next(x) := TRUE;\n"
                        "  init(t) := 0; next(t) := t < 2 ? t + 1 : 2;\n"
                        "INVARSPEC !m._false\n"
                        "INVARSPEC t = 1 -> m._true\n" +
                            module);
    KavloCore_reset(env);
    ASSERT_EQ(0, run("read_model -i i.zdl")) << take_err();
    ASSERT_EQ(0, run("go")) << take_err();
    for (int i = 0; i < 2; ++i) {
      Prop_ptr prop = PropDbAccessor_get_prop_at_index(PropDbAccessor_get(env), i);
      ASSERT_NE(nullptr, prop);
      Mc_check_invar_with_strategy(env, prop, FORWARD, NULL, false);
      EXPECT_EQ(Prop_True, Prop_get_status(prop)) << take_out() << module;
    }
  }
}
