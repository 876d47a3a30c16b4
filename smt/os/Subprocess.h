/* Running a program as a child process with pipes to its standard
   streams. */
#ifndef TESK_SMT_OS_SUBPROCESS_H
#define TESK_SMT_OS_SUBPROCESS_H

#include <string>
#include <vector>

namespace tblt {
namespace os {

enum { PIPE_STDIN = 1, PIPE_STDOUT = 2, PIPE_STDERR = 4 };

/* Talks to a running child through the parent's ends of its pipes: the write
   end of its standard input, the read ends of its standard output and
   standard error (-1 for a stream that is not piped). It owns those
   descriptors and closes them before it returns. A result other than 0 is
   the result of the whole run. */
class SubprocessCommunicateFunc {
 public:
  virtual ~SubprocessCommunicateFunc();
  virtual int operator()(int stdin_fd, int stdout_fd, int stderr_fd) = 0;
};

struct SubprocessOptions {
  int pipes;        /* PIPE_STDIN | PIPE_STDOUT | PIPE_STDERR */
  char** env;       /* the child's environment, null to keep the parent's */
  bool search_path; /* look the program up along PATH */

  SubprocessOptions(int pipes_ = 0, char** env_ = nullptr, bool search_path_ = false)
      : pipes(pipes_), env(env_), search_path(search_path_)
  {
  }
};

/* Runs the program with the arguments (argv null-terminated, argv[0] its
   name), hands the parent's pipe ends to the communicator and waits for the
   child. Result: the communicator's result when it is not 0; else the
   child's exit code, 128 + the signal number for a child killed by a
   signal, 127 for a program that cannot be executed; -1 when no pipe or no
   process can be made. */
int run_subprocess(const char* path, char* const* argv, SubprocessCommunicateFunc& communicator,
                   SubprocessOptions options);
/* The same with the program and its arguments as texts, the program first. */
int run_subprocess(const std::vector<std::string>& arguments,
                   SubprocessCommunicateFunc& communicator, SubprocessOptions options);

}  // namespace os
}  // namespace tblt

#endif
