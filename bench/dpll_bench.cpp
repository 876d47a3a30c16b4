/* The SMT solver's DPLL engine against the minisat program on a fixed set
   of generated CNF files: random 3-SAT of 300 to 400 variables near the
   threshold (satisfiable and not), pigeonhole 9 into 8 and graph
   colourings. Each file is read by a DIMACS loader of this program and
   solved by the engine without its clause-level preprocessor, with it
   once per call (mode 1) and with it during the search (mode 2), then by
   minisat as a separate process with and without its own preprocessing;
   the answers must agree. Prints the times per file and the total
   ratios. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/dpll/DpllSolver.h"
#include "tests/support/run_program.h"


namespace {

typedef std::vector<std::vector<int>> Cnf;

[[noreturn]] void fail(const std::string& what)
{
  fprintf(stderr, "dpll_bench: %s\n", what.c_str());
  exit(2);
}

void write_cnf(const std::string& file, int vars, const Cnf& cnf)
{
  std::ofstream out(file);
  out << "p cnf " << vars << " " << cnf.size() << "\n";
  for (const auto& c : cnf) {
    for (int l : c) out << l << " ";
    out << "0\n";
  }
  if (!out) fail("cannot write " + file);
}

Cnf random_3sat(int n, int m, uint32_t seed)
{
  std::mt19937 rng(seed);
  Cnf cnf;
  for (int i = 0; i < m; ++i) {
    std::vector<int> c;
    while (c.size() < 3) {
      const int v = std::uniform_int_distribution<int>(1, n)(rng);
      bool dup = false;
      for (int l : c) dup = dup || abs(l) == v;
      if (!dup) c.push_back(std::uniform_int_distribution<int>(0, 1)(rng) ? v : -v);
    }
    cnf.push_back(c);
  }
  return cnf;
}

Cnf pigeonhole(int holes)
{
  const int pigeons = holes + 1;
  auto var = [&](int p, int h) { return p * holes + h + 1; };
  Cnf cnf;
  for (int p = 0; p < pigeons; ++p) {
    std::vector<int> c;
    for (int h = 0; h < holes; ++h) c.push_back(var(p, h));
    cnf.push_back(c);
  }
  for (int h = 0; h < holes; ++h)
    for (int p = 0; p < pigeons; ++p)
      for (int q = p + 1; q < pigeons; ++q) cnf.push_back({-var(p, h), -var(q, h)});
  return cnf;
}

/* A random graph of n nodes and e edges coloured with k colours. */
Cnf colouring(int n, int e, int k, uint32_t seed, int& vars)
{
  std::mt19937 rng(seed);
  auto var = [&](int node, int col) { return node * k + col + 1; };
  Cnf cnf;
  for (int v = 0; v < n; ++v) {
    std::vector<int> c;
    for (int col = 0; col < k; ++col) c.push_back(var(v, col));
    cnf.push_back(c);
    for (int a = 0; a < k; ++a)
      for (int b = a + 1; b < k; ++b) cnf.push_back({-var(v, a), -var(v, b)});
  }
  for (int i = 0; i < e; ++i) {
    const int a = std::uniform_int_distribution<int>(0, n - 1)(rng);
    const int b = std::uniform_int_distribution<int>(0, n - 1)(rng);
    if (a == b) continue;
    for (int col = 0; col < k; ++col) cnf.push_back({-var(a, col), -var(b, col)});
  }
  vars = n * k;
  return cnf;
}

/* The DIMACS loader: the header's variable count and the clauses. */
bool load_dimacs(const std::string& file, int& vars, Cnf& cnf)
{
  std::ifstream in(file);
  std::string line;
  vars = -1;
  std::vector<int> clause;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == 'c') continue;
    std::istringstream ls(line);
    if (line[0] == 'p') {
      std::string p, kind;
      long clauses = 0;
      ls >> p >> kind >> vars >> clauses;
      if (kind != "cnf" || vars < 0) return false;
      continue;
    }
    int l;
    while (ls >> l) {
      if (l == 0) {
        cnf.push_back(clause);
        clause.clear();
      } else {
        if (abs(l) > vars) return false;
        clause.push_back(l);
      }
    }
  }
  return vars >= 0 && clause.empty();
}

double cpu_seconds()
{
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

/* Our answer and time, the file's reading included. */
bool ours(const std::string& file, int mode, double& seconds)
{
  const double start = cpu_seconds();
  int vars;
  Cnf cnf;
  if (!load_dimacs(file, vars, cnf)) fail("cannot read " + file);
  tblt::Configuration config;
  config.dpll.preprocessor.mode = mode;
  tblt::DpllSolver s(config.dpll, nullptr);
  for (int i = 0; i < vars; ++i) s.new_var();
  for (const auto& c : cnf) {
    std::vector<int32_t> lits;
    for (int l : c) lits.push_back(2 * (abs(l) - 1) + (l < 0 ? 1 : 0));
    s.add_clause(lits);
  }
  const bool sat = s.solve();
  seconds = cpu_seconds() - start;
  if (sat)
    for (const auto& c : cnf) {
      bool ok = false;
      for (int l : c) ok = ok || s.model_value(abs(l) - 1) == (l < 0 ? tblt::l_False : tblt::l_True);
      if (!ok) fail("our model falsifies a clause of " + file);
    }
  return sat;
}

/* minisat's answer and the child's CPU time. */
bool minisat(const std::string& file, bool pre, double& seconds)
{
  std::string output;  // its verdict line, not wanted here
  const int code = run_program({"/usr/bin/minisat", "-verb=0", pre ? "-pre" : "-no-pre", file},
                               &output, &seconds);
  if (code != 10 && code != 20) fail("minisat failed on " + file);
  return code == 10;
}

}  // namespace

int main()
{
  if (access("/usr/bin/minisat", X_OK) != 0) fail("the reference program /usr/bin/minisat is needed");
  char dir[] = "/tmp/dpll_bench_XXXXXX";
  if (!mkdtemp(dir)) fail("cannot make a scratch directory");
  std::vector<std::string> files;
  auto add = [&](const std::string& name, int vars, const Cnf& cnf) {
    const std::string file = std::string(dir) + "/" + name + ".cnf";
    write_cnf(file, vars, cnf);
    files.push_back(file);
  };
  // below and above the threshold of 4.26 clauses a variable, so that the
  // files are mostly satisfiable and mostly not, within seconds each
  for (int n : {300, 350, 400})
    for (double ratio : {3.9, 5.5})
      for (uint32_t seed = 1; seed <= 2; ++seed)
        add("3sat-" + std::to_string(n) + "-" + std::to_string(static_cast<int>(ratio * 10)) + "-" +
                std::to_string(seed),
            n, random_3sat(n, static_cast<int>(n * ratio), seed * 7919 + n));
  add("pigeonhole-9-8", 72, pigeonhole(8));
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    int vars;
    const Cnf cnf = colouring(120, 270, 4, seed, vars);
    add("colour-120-4-" + std::to_string(seed), vars, cnf);
  }
  printf("%-22s %7s %9s %9s %9s %9s %9s\n", "file", "answer", "ours", "ours-pre1", "ours-pre2",
         "minisat", "mini-nopre");
  // ours in modes 0, 1, 2, then minisat with and without preprocessing
  double total[5] = {0, 0, 0, 0, 0};
  for (const std::string& file : files) {
    double t[5];
    bool a[5];
    for (int mode = 0; mode < 3; ++mode) a[mode] = ours(file, mode, t[mode]);
    a[3] = minisat(file, true, t[3]);
    a[4] = minisat(file, false, t[4]);
    for (int k = 1; k < 5; ++k)
      if (a[k] != a[0]) fail("answers differ on " + file);
    std::string name = file.substr(file.rfind('/') + 1);
    printf("%-22s %7s %9.3f %9.3f %9.3f %9.3f %9.3f\n", name.c_str(), a[0] ? "sat" : "unsat", t[0],
           t[1], t[2], t[3], t[4]);
    fflush(stdout);
    for (int k = 0; k < 5; ++k) total[k] += t[k];
    unlink(file.c_str());
  }
  rmdir(dir);
  printf("\n%-22s %7s %9.3f %9.3f %9.3f %9.3f %9.3f\n", "total", "", total[0], total[1], total[2],
         total[3], total[4]);
  printf("ours/minisat: %.2f (goal: at most 1.50)\n", total[0] / total[3]);
  printf("ours-pre1/minisat: %.2f (goal: at most 1.50)\n", total[1] / total[3]);
  printf("ours-pre2/minisat: %.2f\n", total[2] / total[3]);
  printf("ours/minisat-nopre: %.2f\n", total[0] / total[4]);
  return 0;
}
