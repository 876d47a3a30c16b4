#include "smt/os/Subprocess.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tblt {
namespace os {

SubprocessCommunicateFunc::~SubprocessCommunicateFunc() {}

namespace {

/* Exit code of a child whose program cannot be executed. */
const int EXEC_FAILED = 127;

/* The pipe descriptors made and not yet handed on; whatever is left is
   closed when the run leaves early. */
class PipeSet {
 public:
  PipeSet()
  {
    for (int& fd : fds_) fd = -1;
  }
  ~PipeSet() { close_all(); }

  /* A pipe for stream i (0 stdin, 1 stdout, 2 stderr); false when none can
     be made. Both ends close on exec. */
  bool make(int i)
  {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fds_[2 * i] = ends[0];
    fds_[2 * i + 1] = ends[1];
    return true;
  }
  int read_end(int i) const { return fds_[2 * i]; }
  int write_end(int i) const { return fds_[2 * i + 1]; }

  /* The parent's end of stream i: the write end for stdin, else the read
     end. */
  int parent_end(int i) const { return i == 0 ? write_end(i) : read_end(i); }
  int child_end(int i) const { return i == 0 ? read_end(i) : write_end(i); }

  void close_end(int fd)
  {
    for (int& slot : fds_) {
      if (slot == fd && fd >= 0) {
        ::close(fd);
        slot = -1;
      }
    }
  }
  /* Forgets the descriptor without closing it: it is handed on. */
  void release(int fd)
  {
    for (int& slot : fds_)
      if (slot == fd) slot = -1;
  }
  void close_all()
  {
    for (int& fd : fds_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  int fds_[6];
};

/* In the child: connects the requested pipes to the standard streams and
   executes the program; never returns. */
[[noreturn]] void exec_child(const char* path, char* const* argv, const SubprocessOptions& options,
                             const PipeSet& pipes)
{
  int ends[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    if (!(options.pipes & (1 << i))) continue;
    ::close(pipes.parent_end(i));
    ends[i] = pipes.child_end(i);
  }
  /* a child end that landed on a standard descriptor is moved away first,
     so that connecting one stream cannot overwrite another's pipe */
  for (int i = 0; i < 3; ++i) {
    if (ends[i] >= 0 && ends[i] < 3) {
      ends[i] = fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
      if (ends[i] < 0) _exit(EXEC_FAILED);
    }
  }
  /* the copies made by dup2 stay open across exec; the originals do not */
  for (int i = 0; i < 3; ++i) {
    if (ends[i] >= 0 && dup2(ends[i], i) < 0) _exit(EXEC_FAILED);
  }
  if (options.env != nullptr) {
    if (options.search_path) {
      environ = options.env;
      execvp(path, argv);
    } else {
      execve(path, argv, options.env);
    }
  } else if (options.search_path) {
    execvp(path, argv);
  } else {
    execv(path, argv);
  }
  _exit(EXEC_FAILED);
}

}  // namespace

int run_subprocess(const char* path, char* const* argv, SubprocessCommunicateFunc& communicator,
                   SubprocessOptions options)
{
  PipeSet pipes;
  for (int i = 0; i < 3; ++i) {
    if ((options.pipes & (1 << i)) && !pipes.make(i)) return -1; /* pipes closes what it made */
  }
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) exec_child(path, argv, options, pipes);

  int ends[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    if (!(options.pipes & (1 << i))) continue;
    pipes.close_end(pipes.child_end(i));
    ends[i] = pipes.parent_end(i);
    pipes.release(ends[i]);
  }
  const int result = communicator(ends[0], ends[1], ends[2]);

  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (result != 0) return result;
  if (waited < 0) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int run_subprocess(const std::vector<std::string>& arguments,
                   SubprocessCommunicateFunc& communicator, SubprocessOptions options)
{
  if (arguments.empty()) return -1;
  std::vector<std::string> texts(arguments);
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(&text[0]);
  argv.push_back(nullptr);
  return run_subprocess(texts[0].c_str(), argv.data(), communicator, options);
}

}  // namespace os
}  // namespace tblt
