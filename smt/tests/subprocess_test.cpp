/* Child processes: pipes, the communicator's result, the child's exit
   code, and no descriptor left open in the parent. */
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/os/Subprocess.h"

namespace {

/* run from the package directory */
const char* const CHILD = "tests/data/child.sh";

/* The descriptors open in this process. */
std::set<int> open_descriptors()
{
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  const int own = dirfd(dir);
  while (struct dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = atoi(entry->d_name);
    if (fd != own) fds.insert(fd);
  }
  closedir(dir);
  return fds;
}

std::string read_all(int fd)
{
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0) text.append(buffer, (size_t)n);
  return text;
}

/* Records the descriptors it is given, writes its input to the child and
   reads what comes back; closes every descriptor, returns `result`. */
class Talker : public tblt::os::SubprocessCommunicateFunc {
 public:
  int result = 0;
  std::string input;
  int fds[3] = {-2, -2, -2};
  std::string out, err;

  int operator()(int in_fd, int out_fd, int err_fd) override
  {
    fds[0] = in_fd;
    fds[1] = out_fd;
    fds[2] = err_fd;
    if (in_fd >= 0) {
      EXPECT_EQ(write(in_fd, input.data(), input.size()), (ssize_t)input.size());
      close(in_fd);
    }
    /* the child writes little: the pipes never fill while one is read */
    if (out_fd >= 0) {
      out = read_all(out_fd);
      close(out_fd);
    }
    if (err_fd >= 0) {
      err = read_all(err_fd);
      close(err_fd);
    }
    return result;
  }
};

int run(const std::vector<std::string>& args, Talker& talker, int pipes, char** env = nullptr,
        bool search_path = false)
{
  return tblt::os::run_subprocess(args, talker, tblt::os::SubprocessOptions(pipes, env, search_path));
}

TEST(SubprocessTest, WithoutPipesTheResultIsTheChildsExitCode)
{
  const std::set<int> before = open_descriptors();
  Talker talker;
  EXPECT_EQ(run({CHILD, "exit", "3"}, talker, 0), 3);
  EXPECT_EQ(talker.fds[0], -1);
  EXPECT_EQ(talker.fds[1], -1);
  EXPECT_EQ(talker.fds[2], -1);
  EXPECT_EQ(run({CHILD, "exit", "0"}, talker, 0), 0);
  EXPECT_EQ(open_descriptors(), before);
}

TEST(SubprocessTest, AllThreePipesReachTheChildAndNoneStaysOpen)
{
  const std::set<int> before = open_descriptors();
  Talker talker;
  talker.input = "one\ntwo\n";
  EXPECT_EQ(run({CHILD, "echo"}, talker, tblt::os::PIPE_STDIN | tblt::os::PIPE_STDOUT |
                                             tblt::os::PIPE_STDERR),
            0);
  EXPECT_EQ(talker.out, "out:one\nout:two\n");
  EXPECT_EQ(talker.err, "err:one\nerr:two\n");
  const std::set<int> given(talker.fds, talker.fds + 3);
  EXPECT_EQ(given.size(), 3u);
  EXPECT_EQ(given.count(-1), 0u);
  /* neither the child's ends nor the communicator's are left open */
  EXPECT_EQ(open_descriptors(), before);
}

/* The pipes open in this process, by what they lead to. */
std::set<std::string> open_pipes()
{
  std::set<std::string> pipes;
  for (int fd : open_descriptors()) {
    char target[256];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    if (strncmp(target, "pipe:", 5) == 0) pipes.insert(target);
  }
  return pipes;
}

TEST(SubprocessTest, TheChildSeesOnlyItsOwnEndsOfThePipes)
{
  const std::set<std::string> inherited = open_pipes();
  Talker talker;
  EXPECT_EQ(run({CHILD, "fds"}, talker, tblt::os::PIPE_STDIN | tblt::os::PIPE_STDOUT |
                                            tblt::os::PIPE_STDERR),
            0);
  /* "N -> target" a line; beyond 0, 1 and 2 no pipe of this run */
  std::istringstream lines(talker.out);
  std::string line;
  int standard = 0;
  while (std::getline(lines, line)) {
    const size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const size_t start = line.rfind(' ', arrow - 1) + 1;
    const int fd = atoi(line.substr(start, arrow - start).c_str());
    const std::string target = line.substr(arrow + 4);
    if (fd <= 2) {
      EXPECT_EQ(target.compare(0, 5, "pipe:"), 0) << line;
      ++standard;
    } else if (target.compare(0, 5, "pipe:") == 0) {
      EXPECT_EQ(inherited.count(target), 1u) << "leaked into the child: " << line;
    }
  }
  EXPECT_EQ(standard, 3) << talker.out;
}

TEST(SubprocessTest, OnlyTheRequestedStreamsArePiped)
{
  Talker talker;
  talker.input = "x\n";
  EXPECT_EQ(run({CHILD, "echo"}, talker, tblt::os::PIPE_STDIN | tblt::os::PIPE_STDOUT), 0);
  EXPECT_GE(talker.fds[0], 0);
  EXPECT_GE(talker.fds[1], 0);
  EXPECT_EQ(talker.fds[2], -1);
  EXPECT_EQ(talker.out, "out:x\n");
}

TEST(SubprocessTest, TheCommunicatorsResultWins)
{
  Talker talker;
  talker.result = 5;
  EXPECT_EQ(run({CHILD, "exit", "3"}, talker, 0), 5);
  EXPECT_EQ(run({CHILD, "exit", "0"}, talker, tblt::os::PIPE_STDOUT), 5);
}

TEST(SubprocessTest, FailuresOfTheChildAreNotSuccess)
{
  Talker talker;
  /* killed by a signal: 128 + the signal, never 0 */
  EXPECT_EQ(run({CHILD, "kill"}, talker, 0), 128 + 9);
  /* a program that cannot be executed */
  EXPECT_EQ(run({"tests/data/no-such-program"}, talker, tblt::os::PIPE_STDOUT), 127);
  EXPECT_EQ(talker.out, "");
  EXPECT_EQ(run({}, talker, 0), -1);
}

TEST(SubprocessTest, EnvironmentAndPathSearch)
{
  Talker talker;
  char greeting[] = "GREETING=hello";
  char* env[] = {greeting, nullptr};
  EXPECT_EQ(run({CHILD, "env"}, talker, tblt::os::PIPE_STDOUT, env), 0);
  EXPECT_EQ(talker.out, "hello\n");
  /* without a search along PATH a bare name is a path in the current
     directory */
  EXPECT_EQ(run({"false"}, talker, 0), 127);
  EXPECT_EQ(run({"false"}, talker, 0, nullptr, true), 1);
  EXPECT_EQ(run({"false"}, talker, 0, env, true), 1);
}

TEST(SubprocessTest, NoPipeNoProcess)
{
  /* with room for three descriptors only, the second pipe cannot be made:
     -1, the communicator is not called and nothing is left open */
  const std::set<int> before = open_descriptors();
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = (rlim_t)(*before.rbegin() + 1);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  int fd;
  while ((fd = open("/dev/null", O_RDONLY)) >= 0) filler.push_back(fd);
  low.rlim_cur += 3;
  setrlimit(RLIMIT_NOFILE, &low);
  Talker talker;
  const int result = run({CHILD, "exit", "0"}, talker, tblt::os::PIPE_STDIN |
                                                          tblt::os::PIPE_STDOUT |
                                                          tblt::os::PIPE_STDERR);
  setrlimit(RLIMIT_NOFILE, &saved);
  for (int f : filler) close(f);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(talker.fds[0], -2);
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
