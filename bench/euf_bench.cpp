/* The theory manager with the EUF solver against the z3 program on a
   fixed generated QF_UF set: random formulas over uninterpreted sorts and
   functions, and diamond chains (x0 = x1 through a choice of y or z at
   every step, and x0 different from xn). The problems are solved by a
   lazy loop: the DPLL engine decides the propositional abstraction, the
   theory manager checks each model, and its conflicts and lemmas become
   clauses. z3 runs on the same problem printed as an SMT-LIB script, as
   a separate process; the answers must agree. Prints the CPU times per
   group and the total ratio. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/uf_problems.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"


namespace {

using namespace tblt;

void fail(const std::string& what)
{
  fprintf(stderr, "euf_bench: %s\n", what.c_str());
  exit(1);
}

double cpu_seconds()
{
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Engine : TheoryEngine {
  explicit Engine(DpllSolver* sat) : sat(sat) {}
  int32_t find_var(Term* atom) const override
  {
    const uint32_t v = sat->find_var(atom);
    return v == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(v);
  }
  bool get_or_create_var(Term* atom, int32_t& var) override
  {
    const bool created = sat->get_var(atom, var);
    if (created) manager->tell_atom(atom, var);
    return created;
  }
  uint8_t value(int32_t lit) const override
  {
    const size_t v = static_cast<size_t>(lit >> 1);
    if (v >= values.size() || values[v] == l_Undef) return 2;
    return static_cast<uint8_t>(values[v] ^ (lit & 1));
  }
  int32_t var_level(int32_t) const override { return 1; }
  bool reason_is_learnt(int32_t) const override { return false; }
  void set_decision_var(int32_t, bool) override {}
  void set_frozen(int32_t var, bool on) override { sat->set_frozen(var, on); }
  void link_var(int32_t, int32_t) override {}

  DpllSolver* sat;
  TheoryManager* manager = nullptr;
  std::vector<lbool> values;
};

void collect_atoms(TermManager& tm, Term* f, std::vector<Term*>& out, std::set<Term*>& seen)
{
  if (!seen.insert(f).second) return;
  Symbol* s = f->symbol;
  if (s == tm.not_symbol || s == tm.and_symbol || s == tm.or_symbol || s == tm.iff_symbol) {
    for (size_t i = 0; i < f->arity(); ++i) collect_atoms(tm, f->arg(i), out, seen);
    return;
  }
  if (f != tm.true_term && f != tm.false_term) out.push_back(f);
}

bool ours(TermManager& tm, Term* formula)
{
  Configuration config;
  DpllSolver sat(config.dpll, &tm);
  Engine engine(&sat);
  TheoryManager manager(config.theory, &tm, &engine);
  Logger quiet;
  manager.set_logger(&quiet);
  engine.manager = &manager;
  DpllClauseSink sink(&tm, &sat, nullptr, false);
  TseitinCNFGenerator<DpllClauseSink> cnf(&tm, &sink, false);
  cnf.convert(formula);
  std::vector<Term*> atoms;
  std::set<Term*> seen;
  collect_atoms(tm, formula, atoms, seen);
  std::map<int32_t, Term*> vars;
  for (Term* a : atoms)
    if (engine.find_var(a) >= 0) vars[engine.find_var(a)] = a;
  for (auto& v : vars) manager.tell_atom(v.second, v.first);
  std::vector<int32_t> clause;
  for (;;) {
    if (!sat.solve()) return false;
    engine.values = sat.model();
    manager.new_decision_level();
    for (size_t v = 0; v < engine.values.size(); ++v) {
      if (manager.is_boolean_var(static_cast<int32_t>(v)) || engine.values[v] == l_Undef) continue;
      manager.assign(2 * static_cast<int32_t>(v) + (engine.values[v] == l_False ? 1 : 0), false);
    }
    manager.complete_check();
    if (manager.in_conflict()) {
      manager.get_conflict(clause);
      for (int32_t& l : clause) l ^= 1;
      manager.cancel_until(0);
      sat.add_clause(clause, true);
      continue;
    }
    manager.final_check();
    if (!manager.has_lemma()) return true;
    std::vector<std::vector<int32_t>> lemmas;
    bool f1, f2;
    while (manager.has_lemma()) {
      lemmas.emplace_back();
      manager.get_lemma(lemmas.back(), f1, f2);
    }
    manager.cancel_until(0);
    for (auto& l : lemmas) sat.add_clause(l, true);
  }
}

/* z3's answer and the child's CPU time. */
bool z3(const std::string& file, double& seconds)
{
  std::string out;
  if (run_program({"/usr/bin/z3", "-smt2", file}, &out, &seconds) < 0) fail("cannot run z3");
  if (out.rfind("sat", 0) == 0) return true;
  if (out.rfind("unsat", 0) == 0) return false;
  fail("z3 failed on " + file + ": " + out);
  return false;
}

Term* diamond(TermManager& tm, int n)
{
  Type* u = tm.get_simple_type("U");
  auto constant = [&](const std::string& name) { return tm.make_constant(tm.declare_symbol(name, u)); };
  std::vector<Term*> x;
  for (int i = 0; i <= n; ++i) x.push_back(constant("x" + std::to_string(i)));
  Term* f = tm.make_not(tm.make_equal(x[0], x[n]));
  for (int i = 0; i < n; ++i) {
    Term* y = constant("y" + std::to_string(i));
    Term* z = constant("z" + std::to_string(i));
    Term* left = tm.make_and(tm.make_equal(x[i], y), tm.make_equal(y, x[i + 1]));
    Term* right = tm.make_and(tm.make_equal(x[i], z), tm.make_equal(z, x[i + 1]));
    f = tm.make_and(f, tm.make_or(left, right));
  }
  return f;
}

Term* random_problem(TermManager& tm, int index)
{
  std::mt19937 rng(1000 + index);
  uf_problems::Shape shape;
  shape.sorts = 1 + index % 2;
  shape.constants = 3 + index % 8;
  shape.functions = 1 + index % 3;
  shape.predicates = index % 2;
  shape.depth = 3;
  auto v = uf_problems::make_vocabulary(tm, shape, rng);
  Term* f = tm.true_term;
  for (int i = 0; i < 10 + index % 10; ++i) {
    Term* c = tm.false_term;
    const int width = 1 + static_cast<int>(rng() % 2);
    for (int k = 0; k < width; ++k) {
      Term* atom = uf_problems::random_atom(tm, v, 1 + static_cast<int>(rng() % 3), rng);
      Term* lit = rng() % 2 == 0 ? tm.make_not(atom) : atom;
      c = c == tm.false_term ? lit : tm.make_or(c, lit);
    }
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  return f;
}

}  // namespace

int main()
{
  if (access("/usr/bin/z3", X_OK) != 0) fail("the reference program /usr/bin/z3 is needed");
  char dir[] = "/tmp/euf_bench_XXXXXX";
  if (!mkdtemp(dir)) fail("cannot make a scratch directory");
  struct Group {
    std::string name;
    int count;
    std::function<Term*(TermManager&, int)> make;
  };
  const std::vector<Group> groups = {
      {"random", 60, random_problem},
      {"diamond", 7, [](TermManager& tm, int i) { return diamond(tm, 4 + i); }},
  };
  double total_ours = 0, total_z3 = 0;
  printf("%-10s %6s %6s %9s %9s\n", "group", "sat", "unsat", "ours", "z3");
  for (const Group& g : groups) {
    double t_ours = 0, t_z3 = 0;
    int answers[2] = {0, 0};
    for (int i = 0; i < g.count; ++i) {
      TermManager tm;
      Term* f = g.make(tm, i);
      const std::string file = std::string(dir) + "/p.smt2";
      {
        std::ofstream out(file);
        SmtLib2TermPrinter printer(&tm);
        printer.print_script(out, f);
        out << "(check-sat)\n";
      }
      const double start = cpu_seconds();
      const bool a = ours(tm, f);
      t_ours += cpu_seconds() - start;
      double seconds = 0;
      const bool b = z3(file, seconds);
      t_z3 += seconds;
      if (a != b) fail(g.name + " problem " + std::to_string(i) + ": the answers differ");
      ++answers[a ? 0 : 1];
      unlink(file.c_str());
    }
    printf("%-10s %6d %6d %9.3f %9.3f\n", g.name.c_str(), answers[0], answers[1], t_ours, t_z3);
    total_ours += t_ours;
    total_z3 += t_z3;
  }
  rmdir(dir);
  printf("\n%-10s %6s %6s %9.3f %9.3f\n", "total", "", "", total_ours, total_z3);
  printf("ours/z3: %.2f (goal: at most 2.00)\n", total_ours / total_z3);
  return 0;
}
