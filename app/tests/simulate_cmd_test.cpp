/* The simulation commands over the whole tool: their results, the
   interactive choice left at the end of the input or by an interrupt, and
   the simulation state across reset. */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "base/core/opt/opt.h"
#include "base/core/simulate/SimulateState.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModel =
    "MODULE main\nVAR mode : {idle, busy, done, fail};\nIVAR tick : boolean;\n"
    "ASSIGN init(mode) := idle;\n"
    "next(mode) := case mode = idle & tick : busy; mode = idle : {idle, busy};\n"
    "  mode = busy : {done, fail}; TRUE : mode; esac;\n";

class SimulateCmdTest : public ToolEnvTest {
 protected:
  std::vector<FILE*> inputs; /* the answers given, closed at the end */

  void SetUp() override
  {
    FP_V_E pairs[][2] = {{KavloCmd_init, KavloCmd_quit}};
    ASSERT_NO_FATAL_FAILURE(bring_up("simulate_cmd", pairs, 1));
    write_file("m.zdl", kModel);
    ASSERT_EQ(0, run("read_model -i " + dir + "/m.zdl"));
    ASSERT_EQ(0, run("go"));
    take_out();
    take_err();
  }

  void TearDown() override
  {
    if (env != nullptr) StreamMgr_set_input_stream(StreamMgr_get(env), stdin);
    for (FILE* f : inputs) fclose(f);
    ToolEnvTest::TearDown();
  }

  /* The user's answers, read by the interactive choice. */
  void answers(const std::string& text)
  {
    FILE* in = fmemopen(nullptr, text.size() + 1, "w+");
    fputs(text.c_str(), in);
    rewind(in);
    read_from(in);
  }

  void read_from(FILE* in)
  {
    inputs.push_back(in);
    StreamMgr_set_input_stream(StreamMgr_get(env), in);
  }

  int traces() { return TraceMgr_get_size(TraceMgr_get(env)); }
};

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(SimulateCmdTest, ResultsOfTheCommands)
{
  struct Case {
    const char* line;
    int result;
  };
  const std::vector<Case> before_pick = {
      {"simulate", 1},           {"print_current_state", 1}, {"goto_state 1.1", 1},
      {"simulate -a", 1},        {"simulate -k 3 -k 4", 1},  {"simulate -k 2 5", 1},
      {"simulate -S x", 1},      {"pick_state -r -i", 1},    {"pick_state -c \"tick\"", 1},
      {"pick_state -s 1.1", 1},  {"goto_state abc", 1},      {"print_current_state x", 1},
  };
  for (const Case& c : before_pick) EXPECT_EQ(c.result, run(c.line)) << c.line;
  EXPECT_EQ(0, traces());

  const std::vector<Case> after_pick = {
      {"pick_state", 0},          {"simulate -k 2", 0},         {"print_current_state", 0},
      {"goto_state 1.2", 0},      {"goto_state 9.9", 1},        {"goto_state 1.0", 1},
      {"simulate 1", 0},          {"pick_state -s 2.-1", 0},    {"simulate -k 0", 0},
      {"pick_state -c \"mode = busy\"", 1},
  };
  for (const Case& c : after_pick) EXPECT_EQ(c.result, run(c.line)) << c.line;
  EXPECT_EQ(3, traces());
  take_out();
  EXPECT_EQ(0, run("print_current_state"));
  EXPECT_EQ("Current state is 3.3\n", take_out());
}

/* The end of the input while the user is asked ends the choice: a pick
   gets no state, a step stops the simulation (the states so far kept). */
TEST_F(SimulateCmdTest, EndOfInputAbandonsTheChoice)
{
  answers("");
  EXPECT_EQ(1, run("pick_state -i"));
  EXPECT_EQ("Chosen state is the EMPTY set. No state has been chosen.\n"
            "No trace: initial state is inconsistent\n",
            take_err());
  EXPECT_EQ(0, traces());
  EXPECT_EQ(0, run("pick_state"));

  /* two successors: the number prompt */
  answers("x\n");
  take_out();
  EXPECT_EQ(0, run("simulate -i -k 3"));
  EXPECT_TRUE(contains(take_out(), "Choose a state from the above (0-2): "));
  EXPECT_EQ("\nCan't find a future state. Simulation stopped at step 1.\n", take_err());

  /* the constraint prompt, with fewer states shown than there are */
  answers("mode = idle\n\n");
  ASSERT_EQ(0, run("set shown_states 1"));
  take_out();
  EXPECT_EQ(0, run("simulate -i -k 3"));
  const std::string shown = take_out();
  EXPECT_TRUE(contains(shown, "There's only one available state. Press Return to Proceed.\n"
                              "Chosen state is: 0\n")) << shown;
  EXPECT_TRUE(contains(shown, "Too many (2) future states to visualize.")) << shown;
  EXPECT_EQ("\nCan't find a future state. Simulation stopped at step 2.\n", take_err());
  EXPECT_EQ(1u, Trace_get_length(TraceMgr_get_trace_at_index(TraceMgr_get(env), 0)));
  EXPECT_FALSE(ErrorMgr_interrupt_pending());
}

/* A step under a constraint over an input records an input that satisfies
   it, although other inputs lead to the same state. */
TEST_F(SimulateCmdTest, ConstrainedStepsRecordConstrainedInputs)
{
  answers("\n");
  for (const char* line : {"simulate -c \"tick & mode = busy\" -k 1",
                           "simulate -t \"tick & next(mode) = busy\" -k 1",
                           "simulate -i -c \"tick\" -k 1"}) {
    ASSERT_EQ(0, run("pick_state")) << line;
    ASSERT_EQ(0, run(line)) << line;
    take_out();
    ASSERT_EQ(0, run("show_traces -v")) << line;
    const std::string shown = take_out();
    const std::string step = std::to_string(traces()) + ".2 <-\n";
    EXPECT_TRUE(contains(shown, "-> Input: " + step + "    tick = TRUE\n  -> State: " + step +
                                    "    mode = busy\n"))
        << line << "\n" << shown;
  }
  EXPECT_EQ(0, run("execute_traces -a"));
}

namespace {

std::atomic<int> test_sigints{0};
void count_sigint(int) { ++test_sigints; }

}  // namespace

/* An interrupt while the user is asked ends the choice like the end of
   the input, without leaving the interrupt pending; the handler of the
   caller comes back. As in the tool, the command runs on a thread of its
   own while the interrupt goes to the process. */
TEST_F(SimulateCmdTest, InterruptAbandonsTheChoice)
{
  ASSERT_TRUE(set_batch(OptsHandler_get(env))); /* the shell leaves SIGINT alone */
  struct sigaction mine;
  memset(&mine, 0, sizeof(mine));
  mine.sa_handler = count_sigint;
  sigemptyset(&mine.sa_mask);
  struct sigaction before;
  sigaction(SIGINT, &mine, &before);

  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  read_from(fdopen(fds[0], "r")); /* no answer ever comes */

  ASSERT_EQ(0, run("pick_state"));
  take_err();
  std::atomic<bool> done{false};
  int result = -1;
  std::thread worker([&] {
    result = run("simulate -i -k 3");
    done = true;
  });
  /* interrupts only while the choice's own handler is installed */
  while (!done) {
    struct sigaction now;
    sigaction(SIGINT, NULL, &now);
    if (now.sa_handler != count_sigint) kill(getpid(), SIGINT);
    usleep(2000);
  }
  worker.join();

  EXPECT_EQ(0, result);
  EXPECT_EQ("\nCan't find a future state. Simulation stopped at step 1.\n", take_err());
  EXPECT_FALSE(ErrorMgr_interrupt_pending());
  struct sigaction after;
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ((void*)count_sigint, (void*)after.sa_handler);
  close(fds[1]);
}

TEST_F(SimulateCmdTest, ResetForgetsTheCurrentState)
{
  ASSERT_EQ(0, run("pick_state"));
  ASSERT_TRUE(KavloEnv_has_value(env, SIMULATE_STATE_KEY));
  ASSERT_EQ(0, run("reset"));
  EXPECT_FALSE(KavloEnv_has_value(env, SIMULATE_STATE_KEY));
  take_out();
  EXPECT_EQ(1, run("print_current_state"));
  EXPECT_EQ("There is no trace actually stored in the system.\n"
            "Use \"pick_state\" to define the current state.\n",
            take_out());
}
