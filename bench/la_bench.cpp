/* The DPLL engine driving the theory manager with the LA theory solver
   against the z3 program on a fixed generated QF_LRA set: Boolean-
   structured random problems over linear atoms (with if-then-else terms
   and divisions by numerals through the constraint encoder) and
   scheduling problems of difference constraints (jobs with durations on
   machines, precedences, no overlap on a machine, a deadline at, just
   below or above the optimum). z3 runs on the same problem printed as an
   SMT-LIB script, as a separate process, in the same run; the answers
   must agree. Prints the CPU time of each file and the total ratio. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/smt_bench.h"
#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/lra_problems.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"

namespace {

using namespace tblt;

using smt_bench::cpu_seconds;
using smt_bench::scratch_dir;

[[noreturn]] void fail(const std::string& what)
{
  smt_bench::fail("la_bench", what);
}

bool ours(TermManager& tm, Term* formula)
{
  Configuration config;
  config.theory.euf.enabled = false;
  DpllSolver sat(config.dpll, &tm);
  DpllTheoryEngine engine(&sat);
  TheoryManager manager(config.theory, &tm, &engine);
  Logger quiet;
  manager.set_logger(&quiet);
  sat.set_logger(&quiet, "dpll", "");
  sat.set_theory_manager(&manager);
  DpllClauseSink sink(&tm, &sat, nullptr, false);
  TseitinCNFGenerator<DpllClauseSink> cnf(&tm, &sink, false);
  cnf.convert(lra_problems::encode(tm, formula));
  return sat.solve();
}

bool z3(const std::string& file, double& seconds)
{
  std::string out;
  if (run_program({"/usr/bin/z3", "-smt2", file}, &out, &seconds) < 0) fail("cannot run z3");
  if (out.rfind("sat", 0) == 0) return true;
  if (out.rfind("unsat", 0) == 0) return false;
  fail("z3 failed on " + file + ": " + out);
  return false;
}

/* n jobs on m machines: each job a chain of operations with durations;
   operations of one job in order, operations on one machine apart, every
   operation done by the deadline. */
Term* scheduling(TermManager& tm, int index)
{
  std::mt19937 rng(9000 + index);
  const int jobs = 3 + index % 3;
  const int machines = 2 + index % 3;
  const int ops = 2 + index % 3;
  struct Op {
    Term* start;
    long duration;
    int machine;
  };
  std::vector<std::vector<Op>> js(jobs);
  auto number = [&](long v) { return tm.make_number(Number(v)); };
  auto le = [&](Term* a, Term* b) { return tm.make_leq(a, b); };
  auto plus = [&](Term* a, long d) { return tm.make_plus(a, number(d)); };
  long total = 0;
  for (int j = 0; j < jobs; ++j) {
    for (int o = 0; o < ops; ++o) {
      Symbol* s = tm.declare_symbol("s" + std::to_string(j) + "_" + std::to_string(o), tm.real_type);
      const long d = 1 + static_cast<long>(rng() % 5);
      js[j].push_back(Op{tm.make_constant(s), d, static_cast<int>(rng() % machines)});
      total += d;
    }
  }
  // a deadline around the machines' average load, varied so that some
  // instances are infeasible
  std::vector<long> load(machines, 0);
  long longest = 0;
  for (auto& job : js) {
    long length = 0;
    for (const Op& op : job) {
      load[op.machine] += op.duration;
      length += op.duration;
    }
    longest = std::max(longest, length);
  }
  (void)total;
  const long bound = std::max(longest, *std::max_element(load.begin(), load.end()));
  const long deadline = bound + static_cast<long>(index % 4) - 1;
  Term* f = tm.true_term;
  auto conj = [&](Term* c) { f = f == tm.true_term ? c : tm.make_and(f, c); };
  for (auto& job : js) {
    conj(le(number(0), job[0].start));
    for (size_t o = 0; o + 1 < job.size(); ++o) conj(le(plus(job[o].start, job[o].duration), job[o + 1].start));
    conj(le(plus(job.back().start, job.back().duration), number(deadline)));
  }
  std::vector<Op*> all;
  for (auto& job : js)
    for (Op& op : job) all.push_back(&op);
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b)
      if (all[a]->machine == all[b]->machine)
        conj(tm.make_or(le(plus(all[a]->start, all[a]->duration), all[b]->start),
                        le(plus(all[b]->start, all[b]->duration), all[a]->start)));
  return f;
}

}  // namespace

int main(int argc, char** argv)
{
  if (access("/usr/bin/z3", X_OK) != 0) fail("the reference program /usr/bin/z3 is needed");
  const int random_count = argc > 1 ? atoi(argv[1]) : 60;
  const int schedule_count = argc > 2 ? atoi(argv[2]) : 30;
  char dir[] = "/tmp/la_bench_XXXXXX";
  if (!mkdtemp(dir)) fail("cannot make a scratch directory");
  scratch_dir = dir;
  struct Group {
    std::string name;
    int count;
    std::function<Term*(std::unique_ptr<TermManager>&, int)> make;
  };
  const std::vector<Group> groups = {
      {"random", random_count,
       [](std::unique_ptr<TermManager>& tm, int i) {
         lra_problems::Problem p = lra_problems::make_problem(5000 + i);
         tm = std::move(p.tm);
         return p.formula;
       }},
      {"schedule", schedule_count,
       [](std::unique_ptr<TermManager>& tm, int i) {
         tm.reset(new TermManager());
         return scheduling(*tm, i);
       }},
  };
  // z3's start-up: its time on an empty script, the least of three runs
  double startup = 1e9;
  {
    const std::string file = std::string(dir) + "/p.smt2";
    std::ofstream(file) << "(check-sat)\n";
    for (int k = 0; k < 3; ++k) {
      double seconds = 0;
      z3(file, seconds);
      startup = std::min(startup, seconds);
    }
    unlink(file.c_str());
  }
  double total_ours = 0, total_z3 = 0;
  printf("%-10s %5s %6s %9s %9s\n", "group", "file", "answer", "ours", "z3");
  for (const Group& g : groups) {
    for (int i = 0; i < g.count; ++i) {
      std::unique_ptr<TermManager> tm;
      Term* f = g.make(tm, i);
      const std::string file = std::string(dir) + "/p.smt2";
      {
        std::ofstream out(file);
        SmtLib2TermPrinter printer(tm.get());
        out << "(set-logic ALL)\n";
        printer.print_script(out, f);
        out << "(check-sat)\n";
      }
      const double start = cpu_seconds();
      const bool a = ours(*tm, f);
      const double t_ours = cpu_seconds() - start;
      double t_z3 = 0;
      const bool b = z3(file, t_z3);
      if (a != b) fail(g.name + " problem " + std::to_string(i) + ": the answers differ");
      printf("%-10s %5d %6s %9.4f %9.4f\n", g.name.c_str(), i, a ? "sat" : "unsat", t_ours, t_z3);
      fflush(stdout);
      total_ours += t_ours;
      total_z3 += t_z3;
      unlink(file.c_str());
    }
  }
  rmdir(dir);
  printf("\n%-10s %5s %6s %9.3f %9.3f\n", "total", "", "", total_ours, total_z3);
  printf("ours/z3: %.2f (goal: at most 2.00)\n", total_ours / total_z3);
  const double files = static_cast<double>(random_count + schedule_count);
  const double solving = std::max(1e-9, total_z3 - files * startup);
  printf("z3's start-up %.4f s a run; ours/(z3 less its start-up): %.2f\n", startup, total_ours / solving);
  return 0;
}
