/* Benchmark of encoding many variables: generated ZDL models of N free
   boolean variables (N = 10^4 and 10^5) and of one array of 10^5 booleans
   go through read_model, flatten_hierarchy and encode_variables as the
   shell runs them. One line per workload with the time of encoding the
   variables, its time per variable and the total time; then the
   linearity ratio: the encoding time per variable of the 10^5 booleans
   divided by that of the 10^4 booleans measured in the same run (1 for
   linear growth, about 10 for quadratic growth). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "bench/bench_tool.h"

const char* const bench::program = "enc_bench";

namespace {

using bench::Clock;
using bench::since;

/* N free boolean variables x0 .. x(N-1). */
std::string booleans_model(int n)
{
  std::string m = "MODULE main\nVAR\n";
  for (int i = 0; i < n; i++) m += "  x" + std::to_string(i) + " : boolean;\n";
  return m;
}

/* One array of N booleans. */
std::string array_model(int n)
{
  return "MODULE main\nVAR\n  x : array 0.." + std::to_string(n - 1) + " of boolean;\n";
}

/* Reads, flattens and encodes the model; prints the workload's line and
   returns the time of encode_variables. The core is reset afterwards. */
double run_workload(KavloEnv_ptr env, const std::string& label, int vars, const std::string& model)
{
  const bench::ModelFile file(model);
  const Clock::time_point t0 = Clock::now();
  bench::run(env, file.read_command());
  bench::run(env, "flatten_hierarchy");
  const Clock::time_point t1 = Clock::now();
  bench::run(env, "encode_variables");
  const double encode = since(t1);
  const double total = since(t0);

  char per_var[64];
  snprintf(per_var, sizeof per_var, "encode %.3f s (%.2f us/var)", encode, 1e6 * encode / vars);
  printf("%-22s %-34s %8.3f s  (read and flatten %.3f s)\n", label.c_str(), per_var, total,
         total - encode);
  fflush(stdout);

  KavloCore_reset(env);
  return encode;
}

}  // namespace

int main(int argc, char** argv)
{
  /* Optional arguments: the workloads to run (letters b for the free
     booleans, a for the array; both by default) and one size to run them
     at instead of their usual sizes. With "-p" as the first argument the
     generated model of the first workload is printed instead. */
  const bool print_only = argc > 1 && strcmp(argv[1], "-p") == 0;
  if (print_only) {
    argv++;
    argc--;
  }
  const char* which = argc > 1 ? argv[1] : "ba";
  const int only = argc > 2 ? atoi(argv[2]) : 0;
  if (print_only) {
    const int n = only > 0 ? only : 10000;
    fputs(strchr(which, 'b') != nullptr ? booleans_model(n).c_str() : array_model(n).c_str(),
          stdout);
    return 0;
  }

  KavloEnv_ptr env = bench::start_core();

  if (strchr(which, 'b') != nullptr) {
    if (only > 0) {
      run_workload(env, "booleans N=" + std::to_string(only), only, booleans_model(only));
    }
    else {
      const int small = 10000, large = 100000;
      const double t_small =
          run_workload(env, "booleans N=" + std::to_string(small), small, booleans_model(small));
      const double t_large =
          run_workload(env, "booleans N=" + std::to_string(large), large, booleans_model(large));
      const double ratio = (t_large / large) / (t_small / small);
      printf("%-22s per-variable encode time of N=%d against N=%d: %.2f (1 = linear)\n",
             "linearity", large, small, ratio);
      fflush(stdout);
    }
  }
  if (strchr(which, 'a') != nullptr) {
    const int n = only > 0 ? only : 100000;
    run_workload(env, "boolean array N=" + std::to_string(n), n, array_model(n));
  }

  bench::stop_core(env);
  return 0;
}
