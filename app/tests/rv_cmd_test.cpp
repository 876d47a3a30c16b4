/* The monitor commands over the whole tool: results and messages of the
   refusals, the layers a monitor leaves behind, observables files, the
   tableau counter and the key of the monitor database. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/node_types.h"
#include "base/shell/cmd/cmd.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModel =
    "MODULE main\nVAR mode : {idle, busy, done, fail};\nASSIGN init(mode) := idle;\n"
    "next(mode) := case mode = idle : {idle, busy}; mode = busy : {done, fail}; "
    "TRUE : mode; esac;\nLTLSPEC F (mode = done)\n";

class RvCmdTest : public ToolEnvTest {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    ASSERT_NO_FATAL_FAILURE(bring_up("rv_cmd", pairs, 3));
    write_file("m.zdl", kModel);
  }

  StreamMgr_ptr streams() { return StreamMgr_get(env); }
  SymbTable_ptr st() { return SymbTable_get(env); }

  void go()
  {
    ASSERT_EQ(0, run("read_model -i " + dir + "/m.zdl"));
    ASSERT_EQ(0, run("go"));
    take_out();
    take_err();
  }

  /* The names of the layers of the table that monitors make. */
  std::vector<std::string> monitor_layers()
  {
    std::vector<std::string> names;
    NodeList_ptr layers = SymbTable_get_layers(st());
    for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      const char* name = SymbLayer_get_name(SYMB_LAYER(NodeList_get_elem_at(layers, it)));
      if (strncmp(name, "__RV_", 5) == 0) names.push_back(name);
    }
    return names;
  }

  node_ptr name_of(const char* text)
  {
    NodeMgr_ptr nodes = NodeMgr_get(env);
    UStringMgr_ptr strings = UStringMgr_get(env);
    return NodeMgr_find_node(nodes, DOT, Nil,
                             NodeMgr_find_node(nodes, ATOM,
                                               NODE_PTR(UStringMgr_find_string(strings, text)),
                                               Nil));
  }

  Prop_ptr prop_at(int index)
  {
    return PropDbAccessor_get_prop_at_index(
        PropDbAccessor_get(env), index);
  }
};

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(RvCmdTest, EveryCommandRefusesToRunBeforeTheModelIsBuilt)
{
  ASSERT_EQ(0, run("read_model -i " + dir + "/m.zdl"));
  ASSERT_EQ(0, run("flatten_hierarchy"));
  take_err();
  for (const char* line : {"build_monitor -n 0", "heartbeat -n 0 -c \"mode = idle\"",
                           "verify_constraint -n 0", "state_estimation -n 0",
                           "verify_property -n 0 1", "heartbeat -n 0 -s 1.1"}) {
    EXPECT_EQ(1, run(line)) << line;
    EXPECT_TRUE(contains(take_err(), "A model must be built first.\n")) << line;
  }
  EXPECT_EQ(1, run("state_estimation -n 0"));
  EXPECT_EQ("A model must be built first.\n", take_err());
}

TEST_F(RvCmdTest, RefusalsReturnOneWithTheirMessages)
{
  ASSERT_NO_FATAL_FAILURE(go());
  struct Case {
    const char* line;
    const char* err;
    const char* out;
  };
  const Case cases[] = {
      {"build_monitor -n 7", "Invalid property number -1\n",
       "Error: 7 is not a valid property index, must be in the range [0,0].\n"},
      {"build_monitor -x -w -n 0", "Flags -w and -x cannot be both enabled at the same time.\n",
       ""},
      {"build_monitor -k 1x -n 0",
       "Error: max_k \"1x\" is not a valid value (must be non-negative integer).\n", ""},
      {"build_monitor -w -n 0",
       "Error: next operator applied to infinite precision variable detected.\n", ""},
      {"build_monitor -x -n 0", "build_monitor: unknown option -x\nusage: build_monitor", ""},
      {"build_monitor -x", "build_monitor: no property is given\n", ""},
      {"build_monitor -n 0 -P x", "usage: build_monitor [-h] [-w] [-x] [-k length]\n", ""},
      {"build_monitor -e", "usage: build_monitor", ""},
      {"build_monitor -P nameless", "No property named \"nameless\"\n", ""},
      {"heartbeat -n 0", "usage: heartbeat [-h] [-x|-X] [-e]\n", ""},
      {"heartbeat -n 0 -w", "default option?!\nusage: heartbeat", ""},
      {"heartbeat -n 0 -c \"mode = idle\" extra", "wrong number of arguments?!\n", ""},
      {"heartbeat -c \"mode = idle\"", "No property number is given.\n", ""},
      {"heartbeat -n 0 -c \"mode = idle\" -s 1.1",
       "Options -c and -s cannot be used at the same time\n", ""},
      {"heartbeat -n 0 -c \"mode = nope\"", "Constraints \"mode = nope\" is invalid\n", ""},
      {"heartbeat -n 0 -c \"mode = idle\"", "There's no monitor built!\n", ""},
      {"heartbeat -n 0 -X -c \"mode = idle\"", "heartbeat: unknown option x\nusage: heartbeat", ""},
      {"verify_constraint -n 0 -c \"mode = idle\"", "There's no monitor built!\n", ""},
      {"verify_constraint -c \"mode = idle\"", "No property number is given.\n", ""},
      {"state_estimation -n 0 extra", "usage: state_estimation [-h] [-x]", ""},
      {"verify_property -n 0", "There are no traces currently available.\n", ""},
      {"verify_property -n 0 -e 2x", "Error: engine \"2x\" is not a valid value (must be integer).\n",
       ""},
      {"verify_property -n 0 -e -1",
       "Error: engine \"-1\" is not a valid value (must be positive).\n", ""},
      {"verify_property -n 0 -O x",
       "Error: optimization \"x\" is not a valid value (must be integer).\n", ""},
      {"verify_property -n 0 -O -3",
       "Error: optimization \"-3\" is not a valid value (must be positive).\n", ""},
      {"verify_property -n 0 -a", "usage: verify_property [-h] [-x] [-e number]\n", ""},
      {"heartbeat -n 0 -s 1.1", "Label \"1.1\" is invalid\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(1, run(c.line)) << c.line;
    const std::string e = take_err();
    EXPECT_TRUE(contains(e, c.err)) << c.line << "\n" << e;
    EXPECT_EQ(c.out, take_out()) << c.line;
  }
  EXPECT_TRUE(monitor_layers().empty());
}

TEST_F(RvCmdTest, HeartbeatWithXAndResetReportsTheMissingEngineTwice)
{
  ASSERT_NO_FATAL_FAILURE(go());
  EXPECT_EQ(1, run("heartbeat -n 0 -x -r -c \"mode = idle\""));
  const std::string e = take_err();
  const std::string message = "heartbeat: unknown option x\n";
  const size_t first = e.find(message);
  ASSERT_NE(std::string::npos, first);
  EXPECT_NE(std::string::npos, e.find(message, first + 1));
}

TEST_F(RvCmdTest, RebuildingAndQuittingLeaveNoMonitorLayer)
{
  ASSERT_NO_FATAL_FAILURE(go());
  ASSERT_EQ(0, run("build_monitor -n 0"));
  /* The property and observable layers, each with its boolean layer. */
  const size_t one = monitor_layers().size();
  EXPECT_EQ(4u, one);
  ASSERT_EQ(0, run("build_monitor -n 0"));
  EXPECT_EQ(one, monitor_layers().size());
  ASSERT_EQ(0, run("build_monitor -p \"G (mode = idle)\""));
  EXPECT_EQ(2 * one, monitor_layers().size());
  RV_monitor_ptr monitor = RV_monitor_db_get(env, prop_at(0));
  ASSERT_NE(nullptr, monitor);
  /* The monitor holds the rewritten copy, but is found by the property
     the command selected. */
  EXPECT_NE(prop_at(0), RV_monitor_get_prop(monitor));
  EXPECT_EQ(nullptr, RV_monitor_db_get(env, RV_monitor_get_prop(monitor)));
  EXPECT_NE(nullptr, RV_monitor_db_get(env, prop_at(1)));
  rv_package_quit(env);
  EXPECT_TRUE(monitor_layers().empty());
  rv_package_init(env);
}

TEST_F(RvCmdTest, ATableauErrorRemovesTheLayersAndStoresNothing)
{
  ASSERT_NO_FATAL_FAILURE(go());
  /* A CTL operator has no LTL tableau. */
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr formula = NodeMgr_find_node(nodes, EX, name_of("mode"), Nil);
  Prop_ptr prop = Prop_create_partial(env, formula, Prop_Ltl);
  lsList props = lsSingleton(prop, NULL);
  EXPECT_FALSE(ErrorMgr_guard(ErrorMgr_get(env), [&] {
    RV_build_monitor_from_props(env, props, false, NULL, NULL);
  }));
  EXPECT_TRUE(contains(take_err(), "An error occured during tableau construction.\n"));
  EXPECT_TRUE(monitor_layers().empty());
  EXPECT_EQ(nullptr, RV_monitor_db_get(env, prop));
  Prop_destroy(prop);
}

TEST_F(RvCmdTest, ObservablesFileLinesOfAnyLengthAreOneObservableEach)
{
  ASSERT_NO_FATAL_FAILURE(go());
  std::string long_line = "mode = idle";
  while (long_line.size() < 600) long_line += " | mode = idle";
  const std::string path = write_file("obs.txt", long_line + "\nmode = done\n@@\n");
  ASSERT_EQ(0, run("build_monitor -n 0 -C " + path));
  EXPECT_TRUE(contains(take_err(), "Parser error (@@) when processing -C file.\n"));
  EXPECT_TRUE(SymbTable_is_symbol_var(st(), name_of("__RV_OBSERVABLE__0")));
  EXPECT_TRUE(SymbTable_is_symbol_var(st(), name_of("__RV_OBSERVABLE__1")));
  EXPECT_FALSE(SymbTable_is_symbol_declared(st(), name_of("__RV_OBSERVABLE__2")));
}

TEST_F(RvCmdTest, TableauNumbersBeyondSixDigitsAreNamed)
{
  ASSERT_NO_FATAL_FAILURE(go());
  KavloEnv_set_or_replace_value(env, "ltl_spec_counter", (void*)(intptr_t)(1000000 + 2));
  ASSERT_EQ(0, run("build_monitor -n 0"));
  EXPECT_EQ((intptr_t)(1000000 + 3), (intptr_t)KavloEnv_get_value(env, "ltl_spec_counter"));
  EXPECT_EQ(0, run("heartbeat -n 0 -c \"mode = idle\""));
  EXPECT_EQ("unknown\n", take_out());
}

TEST_F(RvCmdTest, StateEstimationSamplesTheNonObservableVariables)
{
  ASSERT_NO_FATAL_FAILURE(go());
  const std::string path = write_file("obs.txt", "mode = busy\n");
  ASSERT_EQ(0, run("build_monitor -n 0 -C " + path));
  ASSERT_EQ(0, run("heartbeat -n 0 -c \"__RV_OBSERVABLE__0\""));
  EXPECT_EQ("unknown\n", take_out());
  EXPECT_EQ(0, run("state_estimation -n 0"));
  /* mode is not observed, so the samples are its values. */
  EXPECT_EQ("mode = idle\n", take_out());
}

namespace {
int hook_calls = 0;
node_ptr hook_observation = Nil;
int recording_heartbeat(KavloEnv_ptr, int index, node_ptr observation)
{
  ++hook_calls;
  hook_observation = observation;
  return index == 0 ? 0 : 3;
}
}  // namespace

TEST_F(RvCmdTest, InstalledHooksServeTheOptionUntilTheTeskPackageResets)
{
  ASSERT_NO_FATAL_FAILURE(go());
  RvCmd_set_heartbeat_hook(recording_heartbeat);
  hook_calls = 0;
  EXPECT_EQ(0, run("heartbeat -n 0 -x -c \"mode = busy\""));
  EXPECT_EQ(1, hook_calls);
  EXPECT_NE(Nil, hook_observation);
  /* With -x and no observation the hook decides. */
  EXPECT_EQ(0, run("heartbeat -n 0 -X"));
  EXPECT_EQ(Nil, hook_observation);
  Tesk_reset(env);
  EXPECT_TRUE(Cmd_command_defined(env, "heartbeat"));
  EXPECT_EQ(1, run("heartbeat -n 0 -x -c \"mode = busy\""));
  EXPECT_EQ(2, hook_calls);
  EXPECT_TRUE(contains(take_err(), "heartbeat: unknown option x\n"));
  Tesk_Quit(env);
  EXPECT_FALSE(Cmd_command_defined(env, "build_monitor"));
  Tesk_Init(env);
}

TEST_F(RvCmdTest, AConstraintMakesItsVariablesObservable)
{
  ASSERT_NO_FATAL_FAILURE(go());
  EXPECT_EQ(1, run("build_monitor -n 0 -c \"mode = nope\""));
  EXPECT_TRUE(monitor_layers().empty());
  ASSERT_EQ(0, run("build_monitor -n 0 -c \"mode = idle | mode = busy\""));
  RV_monitor_ptr monitor = RV_monitor_db_get(env, prop_at(0));
  ASSERT_NE(nullptr, monitor);
  EXPECT_FALSE(RV_monitor_is_partial(monitor));
  EXPECT_EQ(1, NodeList_get_length(RV_monitor_get_observables(monitor)));
  EXPECT_EQ(0, run("heartbeat -n 0 -c \"mode = idle\""));
  EXPECT_EQ("unknown\n", take_out());
}

TEST_F(RvCmdTest, WithoutAPropertyOptionTheOnlyLtlPropertyIsMonitored)
{
  ASSERT_NO_FATAL_FAILURE(go());
  ASSERT_EQ(0, run("build_monitor"));
  EXPECT_NE(nullptr, RV_monitor_db_get(env, prop_at(0)));
  EXPECT_EQ(nullptr, RV_monitor_db_get_unnamed(env));
  /* One tableau stands for one property. */
  ASSERT_EQ(0, run("build_monitor -p \"G (mode = idle)\""));
  const size_t layers = monitor_layers().size();
  take_err();
  EXPECT_EQ(1, run("build_monitor"));
  EXPECT_EQ("A monitor is built from exactly one property.\n", take_err());
  EXPECT_EQ(layers, monitor_layers().size());
  EXPECT_EQ(nullptr, RV_monitor_db_get_unnamed(env));
}

TEST_F(RvCmdTest, VerifyPropertyWritesTheSliceToAFileAndReportsBadSlices)
{
  ASSERT_NO_FATAL_FAILURE(go());
  const std::string trace = write_file(
      "t.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<counter-example type=\"0\" desc=\"t\" >\n"
      "<node><state id=\"1\"><value variable=\"mode\">idle</value></state></node>\n"
      "<node><state id=\"2\"><value variable=\"mode\">busy</value></state></node>\n"
      "<node><state id=\"3\"><value variable=\"mode\">done</value></state></node>\n"
      "</counter-example>\n");
  ASSERT_EQ(0, run("read_trace " + trace));
  take_err();
  ASSERT_EQ(1, run("verify_property -n 0 1"));
  EXPECT_EQ("Error: perhaps the monitor is not built yet (see build_monitor).\n", take_err());
  ASSERT_EQ(0, run("build_monitor -n 0"));
  take_out();
  take_err();

  const std::string file = dir + "/verdicts";
  files.push_back(file);
  ASSERT_EQ(0, run("verify_property -n 0 -o " + file + " 1.2:3"));
  EXPECT_EQ("", take_out());
  EXPECT_EQ("", take_err());
  FILE* f = fopen(file.c_str(), "r");
  ASSERT_NE(nullptr, f);
  char text[128] = {0};
  EXPECT_EQ(strlen("2, error\n3, error\n"), fread(text, 1, sizeof text - 1, f));
  fclose(f);
  EXPECT_STREQ("2, error\n3, error\n", text);

  ASSERT_EQ(0, run("verify_property -n 0 1.0:1"));
  EXPECT_EQ("1, unknown\n", take_out());
  ASSERT_EQ(0, run("verify_property -n 0 1.3:9"));
  EXPECT_EQ("3, error\n", take_out());
  /* The verbose log names each state's observation. */
  ASSERT_EQ(0, run("set verbose_level 1"));
  ASSERT_EQ(0, run("verify_property -n 0 1.1:2"));
  EXPECT_EQ("1, unknown\n2, unknown\n", take_out());
  ASSERT_EQ(0, run("set verbose_level 0"));
  take_err();

  struct Case {
    std::string line;
    const char* err;
  };
  const Case cases[] = {
      {"verify_property -n 0 1.4", "Error: invalid initial state of trace!\n"},
      {"verify_property -n 0 1.-2", "Error: invalid initial state of trace!\n"},
      {"verify_property -n 0 2", "Invalid trace number (valid values are 1-1).\n"},
      {"verify_property -n 0 -o " + dir + "/no/such/dir 1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(1, run(c.line)) << c.line;
    const std::string e = take_err();
    EXPECT_EQ(0u, e.find(c.err)) << c.line << "\n" << e;
    EXPECT_FALSE(contains(e, "perhaps")) << c.line;
    EXPECT_EQ("", take_out()) << c.line;
  }
  /* Without an infinite-state engine the run fails like one without a monitor. */
  EXPECT_EQ(1, run("verify_property -n 0 -x 1"));
  const std::string e = take_err();
  EXPECT_EQ(0u, e.find("verify_property: unknown option x\nusage: verify_property")) << e;
  EXPECT_TRUE(contains(e, "Error: perhaps the monitor is not built yet (see build_monitor).\n"));
}
