/* Runs a program from a test or a benchmark and waits for it: argv[0] is
   searched in PATH when it holds no slash; its standard output is captured
   when asked for, else it goes where the caller's goes; the child's CPU
   time is told when asked for (benchmarks). */
#ifndef TESK_TESTS_SUPPORT_RUN_PROGRAM_H
#define TESK_TESTS_SUPPORT_RUN_PROGRAM_H

#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

/* The exit status of the program run with the arguments, or -1 when it
   cannot be started or does not exit normally; its standard output is
   appended to out when out is given, its user and system time in seconds
   written to cpu_seconds when that is given. */
inline int run_program(const std::vector<std::string>& args, std::string* out = nullptr,
                       double* cpu_seconds = nullptr)
{
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  if (out != nullptr && pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out != nullptr) {
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  }
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out != nullptr) {
    close(pipe_fds[1]);
    if (rc == 0) {
      char buffer[4096];
      ssize_t n;
      while ((n = read(pipe_fds[0], buffer, sizeof(buffer))) > 0) out->append(buffer, (size_t)n);
    }
    close(pipe_fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  if (cpu_seconds != nullptr) {
    *cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec * 1e-6;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif
