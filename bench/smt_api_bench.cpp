/* The SMT solver through its function API against the z3 program on a
   fixed generated set of scripts in ten logics: each script is read with
   tblt_parse_smtlib2 and solved in a fresh environment; z3 runs on the
   same file as a separate process, in the same run, and the answers must
   agree. Prints the CPU time of each file, the ratio per logic and in
   total (goal: at most 3 times z3's total). Argument: scripts a logic
   (default 20). */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench/smt_bench.h"
#include "smt/api/tblt.h"
#include "smt/tests/api_scripts.h"
#include "tests/support/run_program.h"

namespace {

using smt_bench::cpu_seconds;
using smt_bench::scratch_dir;

[[noreturn]] void fail(const std::string& what)
{
  smt_bench::fail("smt_api_bench", what);
}

int ours(const std::string& script)
{
  tblt_config c = tblt_create_config();
  tblt_env e = tblt_create_env(c);
  tblt_destroy_config(c);
  if (TBLT_ERROR_ENV(e)) fail("cannot create an environment");
  tblt_term f = tblt_parse_smtlib2(e, script.c_str());
  if (TBLT_ERROR_TERM(f)) fail(std::string("cannot read a script: ") + tblt_last_error_message(e));
  tblt_assert_formula(e, f);
  const int r = tblt_solve(e);
  if (r == TBLT_UNKNOWN) fail(std::string("unknown: ") + tblt_last_error_message(e) + "\n" + script);
  tblt_destroy_env(e);
  return r;
}

int z3(const std::string& file, double& seconds)
{
  std::string out;
  if (run_program({"/usr/bin/z3", "-smt2", file}, &out, &seconds) < 0) fail("cannot run z3");
  if (out.rfind("sat", 0) == 0) return 1;
  if (out.rfind("unsat", 0) == 0) return 0;
  fail("z3 failed on " + file + ": " + out);
  return -1;
}

}  // namespace

int main(int argc, char** argv)
{
  if (access("/usr/bin/z3", X_OK) != 0) fail("the reference program /usr/bin/z3 is needed");
  const int count = argc > 1 ? atoi(argv[1]) : 20;
  char dir[] = "/tmp/smt_api_bench_XXXXXX";
  if (!mkdtemp(dir)) fail("cannot make a scratch directory");
  scratch_dir = dir;
  const std::string file = std::string(dir) + "/p.smt2";
  double total_ours = 0, total_z3 = 0;
  printf("%-10s %5s %6s %9s %9s\n", "logic", "file", "answer", "ours", "z3");
  std::vector<std::string> summary;
  for (const char* logic : api_scripts::kLogics) {
    double logic_ours = 0, logic_z3 = 0;
    for (int i = 0; i < count; ++i) {
      api_scripts::Generator g(logic, 77000u + (unsigned)i);
      const std::string script = g.script();
      std::ofstream(file) << script;
      const double start = cpu_seconds();
      const int a = ours(script);
      const double t_ours = cpu_seconds() - start;
      double t_z3 = 0;
      const int b = z3(file, t_z3);
      if (a != b) fail(std::string(logic) + " script " + std::to_string(i) + ": the answers differ\n" + script);
      printf("%-10s %5d %6s %9.4f %9.4f\n", logic, i, a ? "sat" : "unsat", t_ours, t_z3);
      fflush(stdout);
      logic_ours += t_ours;
      logic_z3 += t_z3;
    }
    char line[160];
    snprintf(line, sizeof line, "%-10s %9.3f %9.3f %6.2f", logic, logic_ours, logic_z3,
             logic_ours / std::max(1e-9, logic_z3));
    summary.push_back(line);
    total_ours += logic_ours;
    total_z3 += logic_z3;
  }
  unlink(file.c_str());
  rmdir(dir);
  printf("\n%-10s %9s %9s %6s\n", "logic", "ours", "z3", "ratio");
  for (const std::string& s : summary) printf("%s\n", s.c_str());
  printf("%-10s %9.3f %9.3f %6.2f\n", "total", total_ours, total_z3, total_ours / std::max(1e-9, total_z3));
  printf("ours/z3: %.2f (goal: at most 3.00)\n", total_ours / std::max(1e-9, total_z3));
  return 0;
}
