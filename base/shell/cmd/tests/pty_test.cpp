/* The interactive prompt on a terminal: line editing, history, completion
   of command names, and the end of a session whose terminal goes away. */
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include "base/shell/cmd/tests/shell_fixture.h"

namespace {

class PtyTest : public ShellTest {
 protected:
  int master = -1;
  pid_t child = -1;
  std::string seen; /* everything the terminal showed */
  size_t checked = 0; /* end of the last text waited for */

  /* Runs the interactive loop of the main routine in a child process on a
     new terminal. */
  void start(bool ignore_hangup = false)
  {
    fflush(NULL);
    child = forkpty(&master, NULL, NULL, NULL);
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("TERM", "xterm", 1);
      if (ignore_hangup) signal(SIGHUP, SIG_IGN);
      StreamMgr_set_output_stream(streams(), stdout);
      StreamMgr_set_error_stream(streams(), stdout);
      int result = 0;
      while (result >= 0) result = Cmd_execute_command_line(env, "source -ip -");
      _exit(-result);
    }
  }

  /* Reads until the text has been shown (after what was seen already), or
     a few seconds have passed. */
  bool wait_for(const std::string& text)
  {
    time_t end = time(NULL) + 10;
    size_t at;
    while ((at = seen.find(text, checked)) == std::string::npos) {
      if (time(NULL) > end) return false;
      struct pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 200) <= 0) continue;
      char buffer[512];
      ssize_t n = read(master, buffer, sizeof(buffer));
      if (n <= 0) return false;
      seen.append(buffer, (size_t)n);
    }
    checked = at + text.size();
    return true;
  }

  void type(const std::string& keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), (ssize_t)keys.size()); }

  /* The child's exit code, or -1 when it does not end within seconds. */
  int wait_child()
  {
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50000);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    return -1;
  }
};

TEST_F(PtyTest, PromptHistoryAndCompletion)
{
  start();
  ASSERT_TRUE(wait_for("Tesk > ")) << seen;
  type("echo first\r");
  ASSERT_TRUE(wait_for("first \r\n")) << seen;
  ASSERT_TRUE(wait_for("Tesk > ")) << seen;

  /* the line editor's history: the previous line again */
  type("\x1b[A\r");
  ASSERT_TRUE(wait_for("first \r\n")) << seen;
  ASSERT_TRUE(wait_for("Tesk > ")) << seen;

  /* completion of a command name at the start of the line */
  type("ech\t second\r");
  ASSERT_TRUE(wait_for("second \r\n")) << seen;
  ASSERT_TRUE(wait_for("Tesk > ")) << seen;

  /* the shell's history holds the lines typed */
  type("history\r");
  ASSERT_TRUE(wait_for("3\techo  second")) << seen;

  /* an end of input typed on the terminal does not end the session */
  type("\x04");
  type("quit\r");
  EXPECT_EQ(wait_child(), 1);
  close(master);
}

TEST_F(PtyTest, SessionEndsWhenTheTerminalGoesAway)
{
  /* even when the hang-up signal is ignored, as under nohup */
  start(true);
  ASSERT_TRUE(wait_for("Tesk > ")) << seen;
  close(master);
  EXPECT_EQ(wait_child(), 1);
}

}  // namespace
