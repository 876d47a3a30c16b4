/* Line execution: splitting, aliases, history and variable substitution,
   dispatch, autoexec, shell escapes and interrupts. */
#include <signal.h>

#include "base/core/opt/opt.h"
#include "base/shell/cmd/tests/shell_fixture.h"

namespace {

class ExecTest : public ShellTest {
 protected:
  void history(std::initializer_list<const char*> events)
  {
    for (const char* e : events) cmd_history(env)->push_back(e);
  }
};

TEST_F(ExecTest, SplittingQuotingAndComments)
{
  const LineCase cases[] = {
      {"echo a;echo b", 0, "a \nb \n", ""},
      {"echo a # b", 0, "a \n", ""},
      {"echo 'a;b'", 0, "a;b \n", ""},
      {"echo \"it's\" 'say \"x\"'", 0, "it's say \"x\" \n", ""},
      {"echo ' a  b '", 0, "a b  \n", ""},
      {"echo \"x y\"z", 0, "x yz \n", ""},
      {"echo f'x", 0, "fx \n", ""},
      {"echo 'abc", 0, "abc \n", "ignoring unbalanced quote ...\n"},
      {"   ", 0, "", ""},
      {";;echo c;", 0, "c \n", ""},
      {"echo ''", 0, " \n", ""},
  };
  expect_lines(cases);
}

TEST_F(ExecTest, UnknownCommandStopsTheLine)
{
  EXPECT_EQ(run("echo a; foo x; echo b"), 1);
  EXPECT_EQ(take_out(), "a \n");
  EXPECT_EQ(take_err(), "unknown command 'foo'\n");
}

TEST_F(ExecTest, VariableSubstitution)
{
  EXPECT_EQ(run("set v 3"), 0);
  EXPECT_EQ(take_out(), "Defining new environment variable \"v\"\n");
  const LineCase cases[] = {
      {"echo $v", 0, "3 \n", ""},
      {"echo a$", 0, "a \n", ""},
      {"echo $v/$v:x", 0, "3/3:x \n", ""},
      {"echo $nothing/x", 0, "$nothing/x \n", ""},
      {"echo $v$v", 0, "$v$v \n", "Cannot have nested $ signs, not found termination\n"},
      {"echo '$v'", 0, "3 \n", ""},
      {"echo $verbose_level", 0, "0 \n", ""},
  };
  expect_lines(cases);
}

TEST_F(ExecTest, VariablesHoldingVariables)
{
  run("set w $v/end");
  run("set v 7");
  take_out();
  EXPECT_EQ(run("echo $w"), 0);
  EXPECT_EQ(take_out(), "7/end \n");

  /* a variable defined through itself does not recurse without end */
  run("set self x$self");
  take_out();
  EXPECT_EQ(run("echo $self"), 0);
  EXPECT_NE(take_err(), "");
  take_out();
}

TEST_F(ExecTest, AliasesExpandAndDetectLoops)
{
  run("alias say echo hello");
  EXPECT_EQ(run("say world"), 0);
  EXPECT_EQ(take_out(), "hello world \n");

  /* an alias naming itself first expands once */
  run("alias echo \"echo X\"");
  EXPECT_EQ(run("echo a"), 0);
  EXPECT_EQ(take_out(), "X a \n");
  run("unalias echo");

  run("alias ping pong");
  run("alias pong ping");
  EXPECT_EQ(run("ping; echo after"), 1);
  EXPECT_EQ(take_err(), "error -- alias loop\n");
  EXPECT_EQ(take_out(), "");

  /* a quoted alias text holding ";" runs its commands in turn */
  run("alias two 'echo one; echo two'");
  EXPECT_EQ(run("two 2"), 0);
  EXPECT_EQ(take_out(), "one \ntwo 2 \n");
}

TEST_F(ExecTest, AliasWithHistoryDesignatorTakesTheTypedWords)
{
  run("alias echo2 \"echo Hi ; echo %* !\"");
  history({"echo2 happy birthday"});
  EXPECT_EQ(run("echo2 happy birthday"), 0);
  EXPECT_EQ(take_out(), "Hi \nhappy birthday ! \n");
}

TEST_F(ExecTest, AliasListing)
{
  run("alias b echo 'x y'");
  run("alias a echo z");
  take_out();
  EXPECT_EQ(run("alias"), 0);
  EXPECT_EQ(take_out(), "a\t echo z\nb\t echo x y\n");
  EXPECT_EQ(run("alias b"), 0);
  EXPECT_EQ(take_out(), "b\t echo x y\n");
  EXPECT_EQ(run("alias nothing"), 0);
  EXPECT_EQ(take_out(), "");
  EXPECT_EQ(run("unalias a b nothing"), 0);
  EXPECT_EQ(run("alias"), 0);
  EXPECT_EQ(take_out(), "");
  EXPECT_EQ(run("unalias"), 1);
  EXPECT_EQ(take_err(), "usage: unalias [-h] alias_names\n   -h \t\tPrints the command usage.\n");
}

struct HistoryCase {
  const char* line;
  const char* result; /* null: failure */
  const char* err;
};

TEST_F(ExecTest, HistorySubstitution)
{
  history({"echo one", "set v 2", "echo  three four;x"});
  const HistoryCase cases[] = {
      {"plain", "plain", ""},
      {"%%", "echo  three four;x", ""},
      {"a %$ b", "a x b", ""},
      {"%*", "three four;x", ""},
      {"%:2", "four", ""},
      {"%:9", NULL, "Bad % arg selector\n"},
      {"%:x", "echox", ""},
      {"%1", "echo one", ""},
      {"%0", NULL, "Event 0 not found\n"},
      {"%4", NULL, "Event 4 not found\n"},
      {"%-1", "set v 2", ""},
      {"%-2", "echo one", ""},
      {"%-3", NULL, "Event 0 not found\n"},
      {"%-4", NULL, "Event -1 not found\n"},
      {"%-x", NULL, "Event 4 not found\n"},
      {"%set", "set v 2", ""},
      {"%ech;", "echo  three four;x;", ""},
      {"%zz", NULL, "Event not found: zz\n"},
      {"100\\% sure", "100% sure", ""},
      {"^four^five", "echo  three five;x", ""},
      {"^nine^five", NULL, "Modifier failed\n"},
      {"^four", NULL, "Modifier failed\n"},
      {"end %", "end echo  three four;x", ""},
  };
  for (const HistoryCase& c : cases) {
    boolean done = false;
    const char* r = cmd_history_substitution(env, c.line, &done);
    if (c.result == NULL) {
      EXPECT_EQ(r, nullptr) << c.line;
    }
    else {
      ASSERT_NE(r, nullptr) << c.line;
      EXPECT_EQ(std::string(r), c.result) << c.line;
    }
    EXPECT_EQ(take_err(), c.err) << c.line;
  }
}

TEST_F(ExecTest, HistoryEdgeCases)
{
  boolean done = true;
  EXPECT_EQ(cmd_history_substitution(env, "echo 50%", &done), nullptr);
  EXPECT_EQ(take_err(), "Event 0 not found\n");

  /* a long word is cut by the word designator; a result that does not fit
     the line buffer is refused */
  std::string long_word(300, 'w');
  history({("x " + long_word).c_str()});
  const char* r = cmd_history_substitution(env, "%:1", &done);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(strlen(r), 127u);
  std::string big(40000, 'b');
  history({big.c_str()});
  EXPECT_EQ(cmd_history_substitution(env, "%% %%", &done), nullptr);
  EXPECT_NE(take_err(), "");

  /* the history character follows the option "history_char" */
  run("set history_char @");
  take_out();
  r = cmd_history_substitution(env, "@1 %", &done);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(r).substr(0, 2), "x ");
  EXPECT_EQ(cmd_history_char(env), '@');
}

static int count_calls = 0;
static int CountCommand(KavloEnv_ptr, int argc, char** argv)
{
  count_calls++;
  return argc > 1 ? atoi(argv[1]) : 0;
}

TEST_F(ExecTest, FailureStopsTheLineAndSkipsAutoexec)
{
  Cmd_command_add(env, "count", CountCommand, 0, 1);
  count_calls = 0;
  EXPECT_EQ(run("count 0; count 5; count 0"), 5);
  EXPECT_EQ(count_calls, 2);

  run("set autoexec \"echo auto\"");
  take_out();
  EXPECT_EQ(run("count 0"), 0);
  EXPECT_EQ(take_out(), "auto \n");
  EXPECT_EQ(run("count 3"), 3);
  EXPECT_EQ(take_out(), "");
  run("unset autoexec");
  EXPECT_EQ(run("count 0"), 0);
  EXPECT_EQ(take_out(), "");
}

TEST_F(ExecTest, ShellEscape)
{
  std::string file = path("esc");
  EXPECT_EQ(run("!echo hi > " + file + "; echo more >> " + file), 0);
  EXPECT_EQ(read_file(file), "hi\nmore\n");
  EXPECT_GT(run("!exit 3"), 0);
  run("set shell_char &");
  take_out();
  EXPECT_EQ(run("&exit 0"), 0);
  EXPECT_EQ(run("!exit 0"), 1); /* no longer an escape: unknown command */
  take_err();
}

TEST_F(ExecTest, ErrorsUnwindToTheCommand)
{
  EXPECT_EQ(run("echo -o /nonexistent-dir/x a; echo no"), 1);
  std::string err = take_err();
  EXPECT_NE(err.find("echo: unable to open file /nonexistent-dir/x for writing.\n"),
            std::string::npos);
  EXPECT_NE(err.find("echo: an error occured"), std::string::npos);
  EXPECT_EQ(take_out(), "");
  EXPECT_EQ(ErrorMgr_get_jmp_depth(errmgr()), 0);
  EXPECT_TRUE(KavloEnv_get_flag(env, "cmdreentrant"));
  EXPECT_EQ(Cmd_execute_command_line_guarded(env, "echo fine"), 0);
}

static int SleepyCommand(KavloEnv_ptr env, int argc, char**)
{
  raise(SIGINT);
  if (argc > 1) ErrorMgr_check_interrupt(ErrorMgr_get(env)); /* a safe point */
  return 0;
}

TEST_F(ExecTest, InterruptEndsTheCommandWithAWarning)
{
  set_program_name(opts(), "Tesk");
  OptsHandler_set_bool_option_value(opts(), "batch", false);
  Cmd_command_add(env, "sleepy", SleepyCommand, 0, 0);
  Cmd_command_add(env, "sleepy_ok", SleepyCommand, 0, 1);
  for (const char* line : {"sleepy x; echo no", "sleepy; echo no"}) {
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_EQ(take_out(), "Interrupt\n");
    EXPECT_EQ(take_err(),
              "Warning: Tesk status may be not consistent. Use 'reset' command if needed.\n");
  }
  EXPECT_EQ(run("sleepy_ok x"), 1);
  EXPECT_EQ(take_out(), "Interrupt\n");
  EXPECT_EQ(take_err(), "");
  EXPECT_FALSE(ErrorMgr_interrupt_pending());

  /* between commands the interrupt is ignored */
  raise(SIGINT);
  EXPECT_EQ(run("echo alive"), 0);
  EXPECT_EQ(take_out(), "alive \n");
  signal(SIGINT, SIG_DFL);
}

static int ReplaceSelf(KavloEnv_ptr env, int, char**)
{
  Cmd_command_remove(env, "self");
  Cmd_command_add(env, "self", ReplaceSelf, 1, 0);
  return 0;
}

TEST_F(ExecTest, Registration)
{
  Cmd_command_add(env, "self", ReplaceSelf, 0, 1);
  EXPECT_EQ(run("self; self"), 0);
  EXPECT_EQ(Cmd_command_get(env, "self")->changes_hierarchy, 1);

  Cmd_command_add(env, "self", CommandDisabled, 0, 1);
  EXPECT_EQ(run("self"), 1);
  EXPECT_EQ(take_err(), "Error: command self is currently disabled\n");

  CommandDescriptor_t* copy = CommandDescriptor_copy(Cmd_command_get(env, "self"));
  EXPECT_STREQ(copy->name, "self");
  EXPECT_EQ(copy->command_fp, CommandDisabled);
  CommandDescriptor_free(copy);

  EXPECT_TRUE(Cmd_command_remove(env, "self"));
  EXPECT_TRUE(Cmd_command_remove(env, "self"));
  EXPECT_FALSE(Cmd_command_defined(env, "self"));

  const char* keep[] = {"echo", "quit", NULL};
  Cmd_keep_only_commands(env, keep);
  EXPECT_EQ(cmd_command_table(env)->size(), 2u);
  EXPECT_TRUE(Cmd_command_defined(env, "echo"));
}

}  // namespace
