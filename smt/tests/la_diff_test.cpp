/* The simplex against the z3 program on random conjunctions of linear
   real atoms, with random pushes and pops of assertions.

   At every full check the answer must be z3's on the asserted atoms; a
   satisfiable check's model must satisfy every asserted atom exactly; a
   conflict must name an unsatisfiable subset of the asserted atoms and,
   with proofs, its proof must sum (over the slack definitions) to a
   constant contradiction; every implication's explanation together with
   the negated implied atom must be unsatisfiable, with a proof that passes
   the same check. After a pop the answer must be a fresh solver's on the
   remaining atoms. All z3 queries of a test go into one script of
   push/pop scopes, so z3 runs once per test.

   The number of conjunctions is 2000 (80 in the sanitizer build); the
   environment variable TESK_LA_DIFF_COUNT sets another, TESK_LA_DIFF_SEED
   another seed. */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/la_farkas.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using tblt::TermRef;
using namespace tblt::la;
using la_farkas::FarkasChecker;

/* ---- random conjunctions ---- */

struct Atom {
  std::vector<std::pair<Term*, Number>> lhs;  // sum of coef * x
  Number k;
  bool eq;       // = instead of <=
  bool swapped;  // k <= lhs / k = lhs
  bool negated;
  Term* term;
};

/* One linear-arithmetic stack over a term manager: mapper, slacks,
   simplex. */
struct Stack {
  Stack(TermManager* tm, bool proofs, int32_t deduction, int64_t threshold)
      : mapper(tm), slacks(&mapper), solver(proofs, 0)
  {
    slacks.set_proof_mode(proofs);
    solver.deduction_level_ = deduction;
    solver.pivoting_greedy_threshold_ = threshold;
  }
  int32_t add(const Atom& a)
  {
    LinearRelation rel;
    const int32_t id = mapper.map_atom(a.term, a.negated, &rel, true);
    slacks.push_atom(solver, id, rel);
    return id;
  }
  LinearTermMapper mapper;
  SlackManager slacks;
  Solver solver;
};

class Generator {
 public:
  Generator(uint32_t seed, TermManager& tm, const std::vector<Term*>& vars) : rng_(seed), tm_(tm), vars_(vars) {}

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  Number big()
  {
    Number n(1);
    for (int i = 0; i < 100; ++i) {
      n *= Number(2);
      if (uniform(0, 1)) n += Number(1);
    }
    return n;
  }

  Number number(bool nonzero)
  {
    for (;;) {
      Number v;
      /* coefficients are 100-bit fractions once in 30, constants once in
         6: enough to carry every operation into the GMP form */
      const int r = uniform(0, nonzero ? 59 : 11);
      if (r < 2) {
        v = big() / big();
        if (uniform(0, 1)) v.negate();
      } else if (r % 3 == 0) {
        v = Number(uniform(-30, 30)) / Number(uniform(1, 12));
      } else if (r % 3 == 1) {
        v = Number(uniform(-6, 6));
      } else {
        v = Number(uniform(0, 1) ? 1 : -1);
      }
      if (!nonzero || !(v == Number())) return v;
    }
  }

  Atom atom(const std::vector<Atom>& earlier, size_t nvars)
  {
    Atom a;
    if (!earlier.empty() && uniform(0, 4) == 0) {
      a.lhs = earlier[uniform(0, static_cast<int>(earlier.size()) - 1)].lhs;
      if (uniform(0, 1))
        for (auto& e : a.lhs) e.second.negate();
    } else {
      const int m = uniform(0, 9) < 3 ? 1 : uniform(2, static_cast<int>(nvars));
      std::vector<size_t> chosen;
      while (static_cast<int>(chosen.size()) < m) {
        const size_t v = static_cast<size_t>(uniform(0, static_cast<int>(nvars) - 1));
        bool dup = false;
        for (size_t c : chosen) dup = dup || c == v;
        if (!dup) chosen.push_back(v);
      }
      for (size_t v : chosen) a.lhs.push_back(std::make_pair(vars_[v], number(true)));
    }
    a.k = number(false);
    a.eq = uniform(0, 9) < 3;
    a.swapped = uniform(0, 4) == 0;
    a.negated = uniform(0, 1) == 1;
    Term* sum = nullptr;
    for (auto& e : a.lhs) {
      Term* t = e.second == Number(1) ? e.first : tm_.make_times(tm_.make_number(e.second), e.first);
      sum = sum ? tm_.make_plus(sum, t) : t;
    }
    Term* k = tm_.make_number(a.k);
    Term* l = a.swapped ? k : sum;
    Term* r = a.swapped ? sum : k;
    a.term = a.eq ? tm_.make_equal(l, r) : tm_.make_leq(l, r);
    return a;
  }

 private:
  std::mt19937 rng_;
  TermManager& tm_;
  const std::vector<Term*>& vars_;
};

/* The simplex's own invariants after a successful check: every value
   within its bounds, every basic value its row's. */
std::string invariant_failure(Solver& s)
{
  for (size_t x = 1; x < s.var_bounds.size() && x < s.cur_beta_.size(); ++x) {
    if (s.tableau_.is_eliminated(static_cast<int32_t>(x))) continue;
    const DeltaValue& v = s.cur_beta_[x];
    const Solver::BoundRecord& t = s.var_bounds[x].back();
    if (v < t.lower || v > t.upper)
      return "x" + std::to_string(x) + " = " + v.to_string() + " outside [" + t.lower.to_string() + ", " +
             t.upper.to_string() + "]" + (s.tableau_.is_basic(static_cast<int32_t>(x)) ? " basic" : "");
  }
  std::vector<int32_t> basics;
  s.tableau_.basic_variables(basics);
  for (int32_t b : basics) {
    const DeltaValue v = static_cast<size_t>(b) < s.cur_beta_.size() ? s.cur_beta_[b] : DeltaValue();
    if (s.evaluate_row(*s.tableau_.row(b), s.cur_beta_, true) != v)
      return "row of x" + std::to_string(b) + " does not give its value";
  }
  return "";
}

/* Whether the atom holds under the model values. */
bool holds(const Atom& a, const std::map<Term*, Number>& model)
{
  Number s;
  for (auto& e : a.lhs) {
    auto it = model.find(e.first);
    if (it != model.end()) s += e.second * it->second;
  }
  const Number diff = a.swapped ? a.k - s : s - a.k;  // left - right
  bool value = a.eq ? diff == Number() : !(Number() < diff);
  return a.negated ? !value : value;
}

class Oracle {
 public:
  void add(const std::string& assertions, bool sat, const std::string& what)
  {
    script_ << "(push 1)\n" << assertions << "(check-sat)\n(pop 1)\n";
    expected_.push_back(sat);
    what_.push_back(what);
  }
  size_t size() const { return expected_.size(); }
  /* Runs z3 on all queries; the failures as text. */
  std::string run(const std::string& declarations)
  {
    TempFile file(declarations + script_.str());
    std::string out;
    const int rc = run_program({"z3", "-smt2", file.path}, &out);
    if (rc != 0) {
      const size_t e = out.find("(error");
      return "z3 failed with status " + std::to_string(rc) + (e != std::string::npos ? ": " + out.substr(e, 300) : "");
    }
    std::istringstream lines(out);
    std::string line, failures;
    size_t i = 0;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      if (i >= expected_.size()) return "more answers than queries";
      const std::string want = expected_[i] ? "sat" : "unsat";
      if (line != want) failures += what_[i] + ": z3 says " + line + "\n";
      ++i;
    }
    if (i != expected_.size()) failures += "z3 gave " + std::to_string(i) + " answers\n";
    return failures;
  }

 private:
  std::ostringstream script_;
  std::vector<bool> expected_;
  std::vector<std::string> what_;
};

bool have_z3()
{
  std::string out;
  return run_program({"z3", "-version"}, &out) == 0;
}

/* 2000 conjunctions; 80 under the address sanitizer, which makes the
   big-number arithmetic many times slower. */
int conjunction_count()
{
  const char* env = getenv("TESK_LA_DIFF_COUNT");
  if (env) return atoi(env);
#if defined(__SANITIZE_ADDRESS__)
  return 80;
#else
  return 2000;
#endif
}

class LaDiffTest : public ::testing::Test {
 protected:
  LaDiffTest()
  {
    for (int i = 1; i <= 8; ++i) {
      const std::string name = "x" + std::to_string(i);
      vars.push_back(tm.make_constant(tm.declare_symbol(name, tm.real_type)));
      declarations += "(declare-const " + name + " Real)\n";
    }
  }

  std::string literal_text(const Atom& a)
  {
    const std::pair<Term*, bool> key(a.term, a.negated);
    auto it = texts.find(key);
    if (it != texts.end()) return it->second;
    std::ostringstream s;
    if (a.negated) s << "(not ";
    s << TermRef(&tm, a.term);
    if (a.negated) s << ")";
    return texts[key] = s.str();
  }

  std::string assertion(const std::vector<const Atom*>& atoms)
  {
    std::string s;
    for (const Atom* a : atoms) s += "(assert " + literal_text(*a) + ")\n";
    return s;
  }

  TermManager tm;
  std::vector<Term*> vars;
  std::string declarations;
  std::map<std::pair<Term*, bool>, std::string> texts;
};

TEST_F(LaDiffTest, RandomConjunctionsAgreeWithZ3)
{
  if (!have_z3()) GTEST_SKIP() << "no z3";
  const int count = conjunction_count();
  Oracle oracle;
  const char* seed = getenv("TESK_LA_DIFF_SEED");
  Generator gen(seed ? static_cast<uint32_t>(atoi(seed)) : 20261217u, tm, vars);
  int sat_checks = 0, unsat_checks = 0, implications = 0, farkas = 0;
  for (int n = 0; n < count; ++n) {
    const std::string tag = "conjunction " + std::to_string(n);
    const size_t nvars = static_cast<size_t>(gen.uniform(2, 8));
    const int natoms = gen.uniform(1, 25);
    const bool proofs = gen.uniform(0, 1) == 1;
    const int32_t deduction = gen.uniform(0, 1) ? 2 : 0;
    const int64_t threshold = gen.uniform(0, 2) == 0 ? 1 : 0;
    std::vector<Atom> atoms;
    /* distinct literals: one literal is one constraint id */
    while (static_cast<int>(atoms.size()) < natoms) {
      Atom a = gen.atom(atoms, nvars);
      bool dup = false;
      for (const Atom& b : atoms) dup = dup || (a.term == b.term && a.negated == b.negated);
      if (!dup) atoms.push_back(a);
    }
    Stack st(&tm, proofs, deduction, threshold);
    std::vector<int32_t> ids;
    std::map<int32_t, size_t> atom_of;
    for (const Atom& a : atoms) {
      ids.push_back(st.add(a));
      atom_of[ids.back()] = ids.size() - 1;
    }
    FarkasChecker fc(st.solver, st.slacks);
    std::vector<size_t> asserted;  // atom indices in assertion order
    auto asserted_atoms = [&]() {
      std::vector<const Atom*> v;
      for (size_t i : asserted) v.push_back(&atoms[i]);
      return v;
    };
    auto drain_implications = [&](const std::string& where) {
      while (const Solver::ImpliedEntry* e = st.solver.get_next_implied()) {
        ++implications;
        const size_t implied = atom_of.at(e->constraint_index);
        std::vector<const Atom*> q;
        for (int32_t c : e->explanation) q.push_back(&atoms[atom_of.at(c)]);
        Atom neg = atoms[implied];
        neg.negated = !neg.negated;
        q.push_back(&neg);
        oracle.add(assertion(q), false, tag + " " + where + ": implication of " + std::to_string(e->constraint_index));
        if (proofs) {
          LaProof* p = st.solver.get_implication_proof(-1);
          std::string why = "no proof";
          EXPECT_TRUE(p && fc.implication(p, why)) << tag << " implication proof: " << why;
          ++farkas;
          tblt::proof::Proof::release(p);
        }
      }
    };
    auto full_check = [&](const std::string& where) -> bool {
      const bool r = st.solver.full_check(false);
      oracle.add(assertion(asserted_atoms()), r, tag + " " + where);
      if (r) {
        ++sat_checks;
        EXPECT_EQ(invariant_failure(st.solver), "") << tag << " " << where;
        st.solver.build_model(std::vector<LinearConstraint>());
        std::map<Term*, Number> model;
        for (Term* v : vars) {
          const int32_t id = st.mapper.get_var(v, true);
          Number value;
          if (id != 0 && st.solver.get_model_value(id, value)) model[v] = value;
        }
        for (size_t i : asserted)
          EXPECT_TRUE(holds(atoms[i], model)) << tag << " " << where << ": model violates " << literal_text(atoms[i]);
      } else {
        ++unsat_checks;
        std::vector<const Atom*> q;
        for (int32_t c : st.solver.conflict()) {
          auto it = atom_of.find(c);
          if (it == atom_of.end()) {
            ADD_FAILURE() << tag << ": conflict names " << c;
            continue;
          }
          bool is_asserted = false;
          for (size_t i : asserted) is_asserted = is_asserted || i == it->second;
          EXPECT_TRUE(is_asserted) << tag << ": conflict names the unasserted " << c;
          q.push_back(&atoms[it->second]);
        }
        oracle.add(assertion(q), false, tag + " " + where + ": conflict");
        if (proofs) {
          LaProof* p = st.solver.get_conflict_proof();
          std::string why = "no proof";
          EXPECT_TRUE(p && fc.conflict(p, why)) << tag << " " << where << " conflict proof: " << why;
          ++farkas;
          tblt::proof::Proof::release(p);
        }
      }
      drain_implications(where);
      return r;
    };
    std::vector<bool> used(atoms.size(), false);
    int conflict_level = -1;
    for (int step = 0; step < 2 * natoms; ++step) {
      /* Like the search of the DPLL engine, pops go back below the
         assertion where a conflict arose: assertions made in conflict are
         recorded without effect. */
      const bool pop = !asserted.empty() && (conflict_level >= 0 ? gen.uniform(0, 1) == 0 : gen.uniform(0, 3) == 0);
      if (pop) {
        int k = gen.uniform(1, std::min<int>(3, static_cast<int>(asserted.size())));
        if (conflict_level >= 0) k = std::max(k, static_cast<int>(asserted.size()) - conflict_level);
        conflict_level = -1;
        for (int j = 0; j < k; ++j) {
          st.solver.pop_constraint();
          used[asserted.back()] = false;
          asserted.pop_back();
        }
        const bool r = full_check("after pop at step " + std::to_string(step));
        if (!r) conflict_level = static_cast<int>(asserted.size()) - 1;
        Stack fresh(&tm, proofs, deduction, threshold);
        for (size_t i : asserted) fresh.solver.push_constraint(fresh.add(atoms[i]));
        EXPECT_EQ(fresh.solver.full_check(false), r) << tag << ": a fresh solver disagrees after a pop";
        continue;
      }
      std::vector<size_t> free;
      for (size_t i = 0; i < atoms.size(); ++i)
        if (!used[i]) free.push_back(i);
      if (free.empty()) break;
      const size_t i = free[static_cast<size_t>(gen.uniform(0, static_cast<int>(free.size()) - 1))];
      used[i] = true;
      asserted.push_back(i);
      if (!st.solver.push_constraint(ids[i]) && conflict_level < 0)
        conflict_level = static_cast<int>(asserted.size()) - 1;
      drain_implications("push at step " + std::to_string(step));
      if (gen.uniform(0, 1) && !full_check("step " + std::to_string(step)) && conflict_level < 0)
        conflict_level = static_cast<int>(asserted.size()) - 1;
    }
    full_check("end");
    /* Retract the atoms from the highest id down to a random one, then
       assert a random part of the rest: the answer must be a fresh
       solver's, its model must satisfy them. */
    while (!st.solver.constraint_stack().empty()) st.solver.pop_constraint();
    asserted.clear();
    const int32_t keep = static_cast<int32_t>(gen.uniform(0, natoms));
    for (int32_t id = static_cast<int32_t>(natoms); id > keep; --id) st.slacks.retract_atom(&st.solver, id);
    for (int32_t id = 1; id <= keep; ++id) {
      if (gen.uniform(0, 2) == 0) continue;
      asserted.push_back(atom_of.at(id));
      st.solver.push_constraint(id);
    }
    const bool r = full_check("after retraction to " + std::to_string(keep));
    Stack fresh(&tm, proofs, deduction, threshold);
    for (size_t i : asserted) fresh.solver.push_constraint(fresh.add(atoms[i]));
    EXPECT_EQ(fresh.solver.full_check(false), r) << tag << ": a fresh solver disagrees after the retraction";
  }
  const std::string failures = oracle.run(declarations);
  EXPECT_EQ(failures, "");
  /* the random problems exercise both answers, implications and proofs */
  EXPECT_GT(sat_checks, count / 2);
  EXPECT_GT(unsat_checks, count / 2);
  if (count >= 50) {
    EXPECT_GT(implications, 10);
    EXPECT_GT(farkas, 10);
  }
  RecordProperty("queries", static_cast<int>(oracle.size()));
}

}  // namespace
