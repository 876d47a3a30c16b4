/* The built-in commands: source and the start-up files, echo, help,
   history, time, which, quit and the hidden commands. */
#include <sys/stat.h>

#include "base/core/opt/opt.h"
#include "base/shell/cmd/tests/shell_fixture.h"

namespace {

class BuiltinsTest : public ShellTest {};

TEST_F(BuiltinsTest, SourceRunsAScriptAndStopsAtAFailure)
{
  std::string ok = write_file("ok.scr", "echo one\n# comment\n\necho two\n");
  EXPECT_EQ(run("source " + ok), 0);
  EXPECT_EQ(take_out(), "one \ntwo \n");

  std::string bad = write_file("bad.scr", "echo one\nnope\necho two\n");
  EXPECT_EQ(run("source " + bad), 1);
  EXPECT_EQ(take_out(), "one \n");
  EXPECT_EQ(take_err(), "unknown command 'nope'\naborting 'source " + bad + "'\n");

  set_on_failure_script_quits(opts());
  EXPECT_EQ(run("source " + bad), CMD_SCRIPT_FAILED);
  take_out();
  take_err();
  unset_on_failure_script_quits(opts());

  std::string quits = write_file("quit.scr", "echo a\nquit\necho b\n");
  EXPECT_EQ(run("source " + quits), CMD_QUIT);
  EXPECT_EQ(take_out(), "a \n");
  std::string quits_x = write_file("quitx.scr", "quit -x\n");
  EXPECT_EQ(run("source " + quits_x), CMD_EXIT_NOW);
}

TEST_F(BuiltinsTest, SourceOptionsAndMissingFiles)
{
  EXPECT_EQ(run("source -s " + path("missing")), 0);
  EXPECT_EQ(take_err(), "");
  EXPECT_EQ(run("source " + path("missing")), 1);
  EXPECT_EQ(take_err(), "");  /* perror writes on the process's stderr */
  EXPECT_EQ(run("source"), 1);
  EXPECT_EQ(take_err().rfind("usage: source [-h] [-p] [-s] [-x] file_name [args]\n", 0), 0u);

  std::string echoed = write_file("x.scr", "echo a\n");
  EXPECT_EQ(run("source -x " + echoed), 0);
  EXPECT_EQ(take_out(), "echo a\na \n");
}

TEST_F(BuiltinsTest, InteractiveSourceKeepsHistoryAndForgivesEndsOfInput)
{
  set_program_name(opts(), "Tesk");
  std::string log = path("hist.log");
  std::string script = write_file("i.scr", "set history " + log + "\necho a\n%%\n\necho %:1 b\n");
  EXPECT_EQ(run("source -i " + script), CMD_QUIT);
  EXPECT_EQ(take_out(),
            "Defining new environment variable \"history\"\n"
            "a \necho a\na \necho a b\na b \n");
  std::string ends;
  for (int i = 0; i < 5; ++i) ends += "\nUse \"quit\" to leave Tesk.\n";
  EXPECT_EQ(take_err(), ends);

  CmdHistory* h = cmd_history(env);
  ASSERT_EQ(h->size(), 4u);
  EXPECT_EQ((*h)[2], "echo a");
  EXPECT_EQ(read_file(log), "echo a\necho a\necho a b\n");
  run("set history");
  take_out();
  EXPECT_EQ(take_err(), "Please provide a value for option \"history\"\n");
  EXPECT_EQ(CmdHistoryFile, nullptr);

  EXPECT_EQ(run("history"), 0);
  EXPECT_EQ(take_out(), "1\tset history " + log + "\n2\techo a\n3\techo a\n4\techo a b\n");
  EXPECT_EQ(run("history 2"), 0);
  EXPECT_EQ(take_out(), "3\techo a\n4\techo a b\n");
  EXPECT_EQ(run("history 1 -h"), 0);
  EXPECT_EQ(take_out(), "echo a b\n");
  EXPECT_EQ(run("history 1 2"), 0);
  EXPECT_EQ(take_out(), "3\techo a\n4\techo a b\n");
  for (const char* bad : {"history -h", "history 0", "history x", "history 1 2 3"}) {
    EXPECT_EQ(run(bad), 1) << bad;
    EXPECT_EQ(take_err().rfind("usage: history [-h] [num]\n", 0), 0u) << bad;
  }
}

TEST_F(BuiltinsTest, HistoryFailureInAScriptAborts)
{
  std::string script = write_file("h.scr", "echo %5\necho never\n");
  EXPECT_EQ(run("source " + script), 1);
  EXPECT_EQ(take_err(), "Event 0 not found\naborting 'source " + script + "'\n");
  EXPECT_EQ(take_out(), "");
}

TEST_F(BuiltinsTest, OverlongScriptLineIsRefused)
{
  std::string line = "echo " + std::string(70000, 'y');
  std::string script = write_file("long.scr", "echo before\n" + line + "\necho after\n");
  EXPECT_EQ(run("source " + script), 1);
  EXPECT_EQ(take_out(), "before \n");
  EXPECT_EQ(take_err(), "Line too long (more than 65535 characters)\naborting 'source " +
                            script + "'\n");
}

TEST_F(BuiltinsTest, PromptShowsTheNextEventNumber)
{
  cmd_history(env)->push_back("a");
  cmd_history(env)->push_back("b");
  cmd_history(env)->push_back("c");
  std::string script = write_file("p.scr", "echo x\n");
  std::string captured = path("fd1");
  KavloCore_set_prompt_string("%> ");
  fflush(stdout);
  int saved = dup(1);
  FILE* f = fopen(captured.c_str(), "w");
  dup2(fileno(f), 1);
  EXPECT_EQ(run("source -p " + script), 0);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  fclose(f);
  EXPECT_EQ(read_file(captured), "4> 4> ");
  EXPECT_EQ(take_out(), "x \n");
}

TEST_F(BuiltinsTest, SourceFileTakesAnyName)
{
  std::string marker = path("ran");
  std::string name = write_file("a;echo oops;'\"b!.scr", "echo safe\n");
  EXPECT_EQ(Cmd_source_file(env, name.c_str(), NULL), 0);
  EXPECT_EQ(take_out(), "safe \n");
  EXPECT_EQ(take_err(), "");

  std::string dashed = write_file("-x", "echo dashed\n");
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  EXPECT_EQ(Cmd_source_file(env, "-x", "-s"), 0);
  EXPECT_EQ(take_out(), "dashed \n");
  EXPECT_EQ(Cmd_source_file(env, "absent", "-s"), 0);
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(BuiltinsTest, StartupFilesAreSourcedInOrder)
{
  std::string lib = path("lib;echo injected");
  std::string home = path("home");
  std::string work = path("work");
  for (const std::string& d : {lib, home, work}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  std::ofstream(lib + "/master.teskrc") << "echo master\n";
  std::ofstream(home + "/.teskrc") << "echo home\n";
  std::ofstream(work + "/.teskrc") << "echo local\n";
  const char* old_home = getenv("HOME");
  std::string saved_home = old_home ? old_home : "";
  setenv("TESK_LIBRARY_PATH", lib.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  ASSERT_EQ(chdir(work.c_str()), 0);

  EXPECT_EQ(Cmd_source_startup_files(env), 0);
  EXPECT_EQ(take_out(), "master \nhome \nlocal \n");

  /* the home directory as working directory: its file runs once */
  ASSERT_EQ(chdir(home.c_str()), 0);
  EXPECT_EQ(Cmd_source_startup_files(env), 0);
  EXPECT_EQ(take_out(), "master \nhome \n");
  EXPECT_EQ(take_err(), "");

  ASSERT_EQ(chdir("/"), 0);
  unsetenv("TESK_LIBRARY_PATH");
  setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(BuiltinsTest, Echo)
{
  const LineCase cases[] = {
      {"echo -n a b", 0, "a b ", ""},
      {"echo", 0, "\n", ""},
      {"echo -2 oops", 0, "", "oops \n"},
      {"echo -- -n", 0, "-n \n", ""},
  };
  expect_lines(cases);
  std::string file = path("e.txt");
  EXPECT_EQ(run("echo -o " + file + " first"), 0);
  EXPECT_EQ(run("echo -a -o " + file + " second"), 0);
  EXPECT_EQ(read_file(file), "first \nsecond \n");
  EXPECT_EQ(run("echo -h"), 1);
  EXPECT_EQ(take_err().rfind("usage: echo [-h] [-2] [-n] [[-o filename] [-a]] string \n", 0), 0u);
}

TEST_F(BuiltinsTest, QuitCodes)
{
  EXPECT_EQ(run("quit"), CMD_QUIT);
  EXPECT_EQ(run("quit -s"), CMD_QUIT_FREE);
  EXPECT_EQ(run("quit -x"), CMD_EXIT_NOW);
  for (const char* bad : {"quit -h", "quit -z", "quit now"}) {
    EXPECT_EQ(run(bad), 1) << bad;
    EXPECT_EQ(take_err().find("usage: quit [-h] [-s] | [-x] \n"), 0u) << bad;
  }
}

TEST_F(BuiltinsTest, HelpListsCommandsInTwoColumns)
{
  const char* some[] = {"help", "echo", "quit", "_show_help", NULL};
  Cmd_keep_only_commands(env, some);
  EXPECT_EQ(run("help"), 0);
  EXPECT_EQ(take_out(), std::string("echo") + std::string(31, ' ') + "help" +
                            std::string(31, ' ') + "\nquit" + std::string(31, ' ') + "\n");
  EXPECT_EQ(run("help -a"), 0);
  EXPECT_EQ(take_out(), "_show_help" + std::string(25, ' ') + "\n");

  std::string long_name(40, 'l');
  Cmd_command_add(env, long_name.c_str(), CommandDisabled, 0, 1);
  EXPECT_EQ(run("help"), 0);
  EXPECT_EQ(take_out(), std::string("echo") + std::string(31, ' ') + "help" +
                            std::string(31, ' ') + "\n" + long_name + "\nquit" +
                            std::string(31, ' ') + "\n");
  Cmd_command_add(env, "ab", CommandDisabled, 0, 1);
  EXPECT_EQ(run("help"), 0);
  EXPECT_EQ(take_out(), "ab" + std::string(33, ' ') + "echo" + std::string(31, ' ') + "\nhelp" +
                            std::string(31, ' ') + "\n" + long_name + "\nquit" +
                            std::string(31, ' ') + "\n");
  const char* help_only[] = {"help", NULL};
  Cmd_keep_only_commands(env, help_only);
  EXPECT_EQ(run("help -a"), 0);
  EXPECT_EQ(take_out(), "\n");
}

TEST_F(BuiltinsTest, HelpShowsTheLongText)
{
  EXPECT_EQ(run("help -p reset"), 0);
  EXPECT_EQ(take_out().rfind("Command reset: resets the whole system.\n\nusage: reset [-h]\n", 0),
            0u);
  run("alias again reset");
  EXPECT_EQ(run("help -p again"), 0);
  EXPECT_EQ(take_out().rfind("Command reset:", 0), 0u);
  EXPECT_EQ(run("help -p nothing"), 1);
  EXPECT_EQ(take_err(), "Unfound help for command: nothing.\n");
  EXPECT_EQ(run("help a b"), 1);
  EXPECT_EQ(take_err().rfind("usage: help [-h] [-a] [-p] [command]\n", 0), 0u);

  setenv("PAGER", "cat > /dev/null", 1);
  EXPECT_EQ(run("help reset"), 0);
  unsetenv("PAGER");

  /* every text starts the same way */
  for (const CmdHelpRow* row = cmd_builtin_help_texts; row->name != NULL; ++row) {
    EXPECT_EQ(std::string(row->text).rfind(std::string("Command ") + row->name + ":", 0), 0u)
        << row->name;
  }
}

TEST_F(BuiltinsTest, HelpTextTable)
{
  EXPECT_EQ(Cmd_help_get(env, "unknown"), nullptr);
  Cmd_help_add(env, "mine", "Command mine: mine");
  EXPECT_STREQ(Cmd_help_get(env, "mine"), "Command mine: mine");
  EXPECT_STREQ(Cmd_help_remove(env, "mine"), "Command mine: mine");
  EXPECT_EQ(Cmd_help_remove(env, "mine"), nullptr);
}

TEST_F(BuiltinsTest, ShowHelpRunsEveryUsage)
{
  const char* two[] = {"time", "_show_help", NULL};
  Cmd_keep_only_commands(env, two);
  EXPECT_EQ(run("_show_help"), 0);
  std::string rule(78, '=');
  std::string err = take_err();
  EXPECT_EQ(err, rule + "\nCOMMAND = _show_help\nusage: _show_help [-f] [-h]\n"
                        "   -f \t\tPrints the long help for all commands.\n"
                        "      \t\tBy default the short help is printed.\n" +
                        rule + "\n" + rule + "\nCOMMAND = time\nusage: time [-h]\n"
                        "   -h \t\tPrints the command usage.\n" + rule + "\n");
  setenv("TESK_LIBRARY_PATH", dir.path.c_str(), 1);
  EXPECT_EQ(run("_show_help -f"), 0);
  EXPECT_NE(take_err().find("The manual for the command 'time'is not available.\n"),
            std::string::npos);
  unsetenv("TESK_LIBRARY_PATH");
}

TEST_F(BuiltinsTest, SmallCommands)
{
  EXPECT_EQ(run("time"), 0);
  std::string first = take_out();
  EXPECT_EQ(first.rfind("elapse: ", 0), 0u) << first;
  EXPECT_NE(first.find(" seconds, total: "), std::string::npos);
  EXPECT_EQ(run("time x"), 1);
  take_err();

  std::string file = write_file("w.txt", "x");
  EXPECT_EQ(run("which " + file), 0);
  EXPECT_EQ(take_out(), file + "\n");
  EXPECT_EQ(run("which"), 1);
  take_err();

  EXPECT_EQ(run("_print_tool_compilation_mode"), 0);
  EXPECT_EQ(take_out(), "Release mode\n");
  EXPECT_EQ(run("_memory_profile -p"), 0);
  EXPECT_EQ(take_err(), "Command not available: Kavlo has not been compiled with purify.\n");
  EXPECT_EQ(run("usage"), 0);
  take_out();
}

}  // namespace
