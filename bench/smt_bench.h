/* What the solver benchmarks against z3 share: the process's CPU time, and
   a failure that stops the run after removing the scratch directory with
   the script file p.smt2 handed to z3. */
#ifndef TESK_BENCH_SMT_BENCH_H
#define TESK_BENCH_SMT_BENCH_H

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace smt_bench {

/* The scratch directory, empty until made. */
inline std::string scratch_dir;

[[noreturn]] inline void fail(const char* program, const std::string& what)
{
  fprintf(stderr, "%s: %s\n", program, what.c_str());
  if (!scratch_dir.empty()) {
    unlink((scratch_dir + "/p.smt2").c_str());
    rmdir(scratch_dir.c_str());
  }
  exit(1);
}

inline double cpu_seconds()
{
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

}  // namespace smt_bench

#endif
