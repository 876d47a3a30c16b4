/* What the benchmarks that run the whole tool share: a clock, a failure
   that stops the run, generated models written to temporary files, the
   shell's commands run one by one, and a core brought up as the program
   does (quiet, interactive). */
#ifndef TESK_BENCH_BENCH_TOOL_H
#define TESK_BENCH_BENCH_TOOL_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "app/app.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/KavloEnv.h"
#include "base/shell/cmd/cmd.h"

namespace bench {

typedef std::chrono::steady_clock Clock;

inline double since(Clock::time_point t0)
{
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

/* The program's name in its failure messages. */
extern const char* const program;

[[noreturn]] inline void fail(const std::string& what)
{
  fprintf(stderr, "%s: %s\n", program, what.c_str());
  exit(2);
}

/* A generated model in a temporary file, removed when the object goes. */
class ModelFile {
 public:
  explicit ModelFile(const std::string& text)
  {
    std::string pattern = std::string("/tmp/") + program + "_XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) fail("cannot create a temporary model file");
    name_ = pattern;
    FILE* file = fdopen(fd, "w");
    if (file == NULL || fputs(text.c_str(), file) < 0 || fclose(file) != 0) {
      unlink(name_.c_str());
      fail("cannot write the temporary model file");
    }
  }
  ~ModelFile() { unlink(name_.c_str()); }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  const std::string& name() const { return name_; }
  /* The read_model command line of the file. */
  std::string read_command() const { return "read_model -i \"" + name_ + "\""; }

 private:
  std::string name_;
};

/* Runs one command line; stops the benchmark when it fails. */
inline void run(KavloEnv_ptr env, const std::string& command)
{
  if (Cmd_execute_command_line(env, command.c_str()) != 0) fail("step failed: " + command);
}

/* The core with the command packages, quiet and not in batch mode. */
inline KavloEnv_ptr start_core()
{
  KavloCore_init_data();
  tesk_init_tool_data();
  KavloEnv_ptr env = KavloEnv_create();
  FP_V_E pairs[][2] = {{KavloCore_addons_init, KavloCore_addons_quit},
                       {KavloCmd_init, KavloCmd_quit}};
  KavloCore_init(env, pairs, sizeof(pairs) / sizeof(pairs[0]));
  OptsHandler_ptr opts = OptsHandler_get(env);
  unset_batch(opts);
  set_quiet_mode(opts);
  return env;
}

inline void stop_core(KavloEnv_ptr env)
{
  KavloCore_quit(env);
  KavloEnv_destroy(env);
}

}  // namespace bench

#endif
