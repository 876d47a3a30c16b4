/* The SAT solver against the Debian programs minisat and cadical on fixed
   generated CNF families: random 3-SAT at the threshold (satisfiable and
   not), pigeonhole formulas and multiplier-commutativity miters. Every file
   is solved by our simplifying solver (reading the file included) and by
   both programs run as separate processes; the answers must agree and our
   models must satisfy the clauses. Prints the CPU times per family and in
   total, and our time over each program's. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "minisat/Dimacs.h"
#include "minisat/SimpSolver.h"

namespace {

const char* const program = "sat_bench";

[[noreturn]] void fail(const std::string& what)
{
  fprintf(stderr, "%s: %s\n", program, what.c_str());
  exit(2);
}

typedef std::vector<std::vector<int>> Cnf;

struct Instance {
  std::string family;
  std::string name;
  int nvars;
  Cnf clauses;
};

/* Random 3-SAT: m clauses of three distinct variables. */
Instance random3sat(int n, double ratio, unsigned seed)
{
  std::mt19937 rng(seed);
  Instance in{"", "rand3-" + std::to_string(n) + "-" + std::to_string(seed), n, {}};
  const int m = (int)(ratio * n + 0.5);
  for (int i = 0; i < m; i++) {
    int v[3];
    for (int k = 0; k < 3; k++) {
      bool fresh;
      do {
        v[k] = 1 + (int)(rng() % (unsigned)n);
        fresh = true;
        for (int l = 0; l < k; l++) fresh = fresh && v[l] != v[k];
      } while (!fresh);
    }
    std::vector<int> c;
    for (int k = 0; k < 3; k++) c.push_back(rng() % 2 ? v[k] : -v[k]);
    in.clauses.push_back(c);
  }
  return in;
}

/* holes + 1 pigeons into holes holes. */
Instance pigeonhole(int holes)
{
  const int pigeons = holes + 1;
  Instance in{"pigeonhole", "php-" + std::to_string(holes), pigeons * holes, {}};
  auto x = [&](int p, int h) { return 1 + p * holes + h; };
  for (int p = 0; p < pigeons; p++) {
    std::vector<int> c;
    for (int h = 0; h < holes; h++) c.push_back(x(p, h));
    in.clauses.push_back(c);
  }
  for (int h = 0; h < holes; h++)
    for (int p = 0; p < pigeons; p++)
      for (int q = p + 1; q < pigeons; q++) in.clauses.push_back({-x(p, h), -x(q, h)});
  return in;
}

/* Gates in Tseitin form. */
class Circuit {
 public:
  Cnf clauses;
  int nvars = 0;

  int input() { return ++nvars; }
  int andGate(int a, int b)
  {
    const int g = ++nvars;
    clauses.push_back({-g, a});
    clauses.push_back({-g, b});
    clauses.push_back({g, -a, -b});
    return g;
  }
  int xorGate(int a, int b)
  {
    const int g = ++nvars;
    clauses.push_back({-g, a, b});
    clauses.push_back({-g, -a, -b});
    clauses.push_back({g, -a, b});
    clauses.push_back({g, a, -b});
    return g;
  }
  int orGate(int a, int b) { return -andGate(-a, -b); }
  /* Sum and carry of a full adder. */
  std::pair<int, int> fullAdder(int a, int b, int c)
  {
    const int t = xorGate(a, b);
    const int s = xorGate(t, c);
    const int carry = orGate(andGate(a, b), andGate(t, c));
    return {s, carry};
  }
  /* An array multiplier: the 2n bits of x * y. */
  std::vector<int> multiply(const std::vector<int>& x, const std::vector<int>& y)
  {
    const int n = (int)x.size();
    std::vector<int> acc;  // the running sum, bit i of weight i
    for (int j = 0; j < n; j++) acc.push_back(andGate(x[j], y[0]));
    std::vector<int> out{acc[0]};
    for (int i = 1; i < n; i++) {
      // add row i (x * y[i]) to acc shifted by one
      std::vector<int> next;
      int carry = 0;
      for (int j = 0; j < n; j++) {
        const int pp = andGate(x[j], y[i]);
        const int a = j + 1 < (int)acc.size() ? acc[j + 1] : 0;
        if (a == 0 && carry == 0) {
          next.push_back(pp);
        } else if (a == 0 || carry == 0) {
          const int other = a ? a : carry;
          next.push_back(xorGate(pp, other));
          carry = andGate(pp, other);
          continue;
        } else {
          const auto sc = fullAdder(pp, a, carry);
          next.push_back(sc.first);
          carry = sc.second;
          continue;
        }
        carry = 0;
      }
      next.push_back(carry);
      out.push_back(next[0]);
      acc = next;
    }
    for (size_t j = 1; j < acc.size(); j++) out.push_back(acc[j]);
    return out;
  }
};

/* x * y = y * x for n-bit x and y, as an unsatisfiable miter. */
Instance multiplierMiter(int n)
{
  Circuit c;
  std::vector<int> x, y;
  for (int i = 0; i < n; i++) x.push_back(c.input());
  for (int i = 0; i < n; i++) y.push_back(c.input());
  const std::vector<int> p = c.multiply(x, y);
  const std::vector<int> q = c.multiply(y, x);
  std::vector<int> diff;
  for (size_t k = 0; k < p.size(); k++) diff.push_back(c.xorGate(p[k], q[k]));
  c.clauses.push_back(diff);
  return Instance{"multiplier-miter", "mulcomm-" + std::to_string(n), c.nvars, c.clauses};
}

void writeDimacs(const std::string& path, const Instance& in)
{
  std::ofstream out(path);
  out << "p cnf " << in.nvars << " " << in.clauses.size() << "\n";
  for (const auto& c : in.clauses) {
    for (int l : c) out << l << " ";
    out << "0\n";
  }
  if (!out.flush()) fail("cannot write " + path);
}

double cpuNow()
{
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Run {
  int answer;  // 10 satisfiable, 20 unsatisfiable, else failure
  double seconds;
};

/* Runs a program on the file, output discarded, no shell involved; the
   answer is its exit status, the time its CPU time. */
Run runProgram(const char* path, const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) fail("cannot fork");
  if (pid == 0) {
    const int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    execv(path, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru;
  memset(&ru, 0, sizeof ru);
  while (wait4(pid, &status, 0, &ru) < 0)
    if (errno != EINTR) fail("cannot wait for " + std::string(path));
  const double t = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec +
                   ru.ru_stime.tv_usec * 1e-6;
  return Run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, t};
}

/* Our solver on the file: reading, simplification and search. */
Run runOurs(const std::string& file, const Instance& in)
{
  const double t0 = cpuNow();
  std::ifstream stream(file);
  const Minisat::DimacsCnf cnf = Minisat::readDimacs(stream);
  Minisat::SolverParams params;
  params.phase_saving = 2;
  Minisat::SimpSolver s(params);
  const bool ok = Minisat::addDimacs(s, cnf) && s.solve();
  const double t = cpuNow() - t0;
  if (ok) {
    for (const auto& c : in.clauses) {
      bool sat = false;
      for (int l : c) sat = sat || s.modelValue(Minisat::dimacsLit(l)) == Minisat::l_True;
      if (!sat) fail("our model falsifies a clause of " + in.name);
    }
  }
  return Run{ok ? 10 : 20, t};
}

struct Totals {
  int count = 0;
  double ours = 0, minisat = 0, cadical = 0;
};

}  // namespace

int main(int argc, char** argv)
{
  // an optional argument keeps only the instances whose names start with it
  const std::string only = argc > 1 ? argv[1] : "";
  const char* const minisat = "/usr/bin/minisat";
  const char* const cadical = "/usr/bin/cadical";
  if (access(minisat, X_OK) != 0 || access(cadical, X_OK) != 0)
    fail("the reference programs /usr/bin/minisat and /usr/bin/cadical are needed");

  std::vector<Instance> instances;
  // random formulas at the threshold: the first three unsatisfiable seeds
  // at 250 variables, and at 250, 300 and 350 variables the first two
  // seeds whose formulas are satisfiable (seed order, as minisat answers)
  const struct {
    int n;
    unsigned seed;
  } randoms[] = {{250, 1}, {250, 3}, {250, 4}, {250, 2}, {250, 5},
                 {300, 1}, {300, 3}, {350, 1}, {350, 3}};
  for (const auto& r : randoms) instances.push_back(random3sat(r.n, 4.26, r.seed));
  instances.push_back(pigeonhole(8));
  instances.push_back(pigeonhole(9));
  for (int n = 6; n <= 8; n++) instances.push_back(multiplierMiter(n));

  char dir_template[] = "/tmp/sat_bench_XXXXXX";
  if (mkdtemp(dir_template) == nullptr) fail("cannot create a temporary directory");
  const std::string dir = dir_template;

  std::map<std::string, Totals> families;
  std::vector<std::string> order;
  Totals all, unsat;
  bool agree = true;
  printf("%-16s %7s %9s %9s %9s\n", "instance", "answer", "ours", "minisat", "cadical");
  for (Instance& in : instances) {
    if (in.name.compare(0, only.size(), only) != 0) continue;
    const std::string file = dir + "/" + in.name + ".cnf";
    writeDimacs(file, in);
    const Run ours = runOurs(file, in);
    const Run ms = runProgram(minisat, {"-verb=0", file});
    const Run cd = runProgram(cadical, {"-q", file});
    unlink(file.c_str());
    if (ms.answer != ours.answer || cd.answer != ours.answer) {
      fprintf(stderr, "%s: answers differ on %s: ours %d, minisat %d, cadical %d\n", program,
              in.name.c_str(), ours.answer, ms.answer, cd.answer);
      agree = false;
    }
    if (in.family.empty()) in.family = ours.answer == 10 ? "rand3-sat" : "rand3-unsat";
    printf("%-16s %7s %9.3f %9.3f %9.3f%s\n", in.name.c_str(), ours.answer == 10 ? "sat" : "unsat",
           ours.seconds, ms.seconds, cd.seconds,
           ms.seconds < 0.1 && cd.seconds < 0.1 ? "  (under 0.1 s for both references)" : "");
    fflush(stdout);
    if (!families.count(in.family)) order.push_back(in.family);
    Totals& t = families[in.family];
    for (Totals* x : {&t, &all, ours.answer == 20 ? &unsat : nullptr}) {
      if (x == nullptr) continue;
      x->count++;
      x->ours += ours.seconds;
      x->minisat += ms.seconds;
      x->cadical += cd.seconds;
    }
  }
  rmdir(dir.c_str());

  printf("\n%-16s %3s %9s %9s %9s %11s %11s\n", "family", "n", "ours", "minisat", "cadical",
         "ours/minisat", "ours/cadical");
  auto line = [](const std::string& name, const Totals& t) {
    printf("%-16s %3d %9.3f %9.3f %9.3f %11.2f %11.2f\n", name.c_str(), t.count, t.ours, t.minisat,
           t.cadical, t.ours / t.minisat, t.ours / t.cadical);
  };
  for (const std::string& f : order) line(f, families[f]);
  line("total", all);
  // how long a satisfiable random formula takes is mostly luck of the
  // search order; the unsatisfiable ones show the steady speed
  line("total unsat", unsat);
  printf("target: ours/minisat at most 1.20: %s\n", all.ours <= 1.2 * all.minisat ? "met" : "missed");
  return agree ? 0 : 1;
}
