/* Propositional interpolants end to end, as the environment computes them:
   random unsatisfiable problems in 2-4 interpolation groups go through the
   classifier clause sink and the CNF conversion into the DPLL engine, some
   inside backtrack points (and some junk in popped ones); the refutation
   is made ie-local and interpolated for every proper non-empty set of A
   groups in the three systems. Each interpolant I must satisfy: A implies
   I, I and B are unsatisfiable (truth tables over all atoms) and every
   atom of I occurs in A and in B.

   The number of problems is 300 (100 in the sanitizer build, to stay
   quick); the environment variable TESK_ITP_PROBLEMS changes it. */
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/core/ClassifierSink.h"
#include "smt/itp/AtomClassifierSink.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/itp/Interpolator.h"

namespace {

using tblt::Term;
using tblt::TermManager;

int problems()
{
  const char* v = std::getenv("TESK_ITP_PROBLEMS");
#ifdef __SANITIZE_ADDRESS__
  const int fallback = 100;
#else
  const int fallback = 300;
#endif
  return v ? std::atoi(v) : fallback;
}

/* Truth tables over n <= 12 atoms: bit k of the table is the value under
   the assignment that gives atom i the bit i of k. */
typedef std::vector<uint64_t> Table;

class Tables {
 public:
  Tables(const TermManager& tm, const std::vector<Term*>& atoms) : tm_(tm), atoms_(atoms)
  {
    const size_t rows = size_t(1) << atoms.size();
    words_ = (rows + 63) / 64;
    mask_ = rows >= 64 ? ~uint64_t(0) : (uint64_t(1) << rows) - 1;
  }

  const Table& of(Term* f)
  {
    auto it = memo_.find(f);
    if (it != memo_.end()) return it->second;
    Table t(words_, 0);
    if (f == tm_.true_term) {
      t.assign(words_, ~uint64_t(0));
    } else if (f == tm_.false_term) {
    } else if (f->symbol == tm_.not_symbol) {
      const Table& a = of(f->arg(0));
      for (size_t w = 0; w < words_; ++w) t[w] = ~a[w];
    } else if (f->symbol == tm_.and_symbol || f->symbol == tm_.or_symbol ||
               f->symbol == tm_.iff_symbol) {
      const Table a = of(f->arg(0));
      const Table& b = of(f->arg(1));
      for (size_t w = 0; w < words_; ++w)
        t[w] = f->symbol == tm_.and_symbol ? a[w] & b[w]
               : f->symbol == tm_.or_symbol ? a[w] | b[w]
                                            : ~(a[w] ^ b[w]);
    } else {
      size_t i = 0;
      while (i < atoms_.size() && atoms_[i] != f) ++i;
      if (i == atoms_.size()) {
        ADD_FAILURE() << "unknown atom " << f->symbol->name;
      } else {
        for (size_t k = 0; k < words_ * 64; ++k)
          if ((k >> i) & 1) t[k / 64] |= uint64_t(1) << (k % 64);
      }
    }
    t[words_ - 1] &= mask_;
    return memo_[f] = t;
  }

  Table conj(const std::vector<Term*>& fs)
  {
    Table t(words_, ~uint64_t(0));
    t[words_ - 1] &= mask_;
    for (Term* f : fs) {
      const Table& x = of(f);
      for (size_t w = 0; w < words_; ++w) t[w] &= x[w];
    }
    return t;
  }

  static bool disjoint(const Table& a, const Table& b)
  {
    for (size_t w = 0; w < a.size(); ++w)
      if (a[w] & b[w]) return false;
    return true;
  }
  static bool empty(const Table& a) { return disjoint(a, a); }

 private:
  const TermManager& tm_;
  const std::vector<Term*>& atoms_;
  size_t words_;
  uint64_t mask_;
  std::map<Term*, Table> memo_;
};

/* The atoms (declared Boolean constants) of a formula. */
void atoms_of(const TermManager& tm, Term* f, std::set<Term*>& out)
{
  std::vector<Term*> stack{f};
  std::set<Term*> seen;
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (t->arity() == 0 && t != tm.true_term && t != tm.false_term) out.insert(t);
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
}

/* One assertion script: formulas per group, with pushes and junk that is
   popped again. */
struct Action {
  enum Kind { assert_formula, push, junk } kind;
  int group;
  Term* formula;
};

/* The solver stack of an environment with interpolation on. */
struct Stack {
  tblt::Configuration config;
  tblt::DpllSolver engine;
  tblt::DpllClauseSink dpll_sink;
  tblt::itp::AtomClassifier classifier;
  tblt::Environment::ClassifierSink sink;
  tblt::TseitinCNFGenerator<tblt::Environment::ClassifierSink> cnf;

  static const tblt::Configuration& with(tblt::Configuration& c, bool simplify)
  {
    c.proof_generation = true;
    c.interpolation = true;
    c.dpll.proof_simplification = simplify;
    return c;
  }
  Stack(TermManager& tm, bool simplify, bool full)
      : engine(with(config, simplify).dpll, &tm),
        dpll_sink(&tm, &engine, nullptr, false),
        sink(&tm, (classifier.dpll_ = &engine, &classifier), &dpll_sink, nullptr),
        cnf(&tm, &sink, full)
  {
  }
  void push()
  {
    cnf.push_backtrack_point();
    const int32_t v = engine.push_backtrack_point();
    classifier.push_backtrack_point();
    classifier.add_btpoint_var(v);
  }
  void pop()
  {
    classifier.pop_backtrack_point();
    engine.pop_backtrack_point();
    cnf.pop_backtrack_point();
  }
};

TEST(InterpolationTest, RandomProblemsGiveCraigInterpolants)
{
  std::mt19937 rng(44);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  uint64_t checked = 0, with_btpoints = 0;
  for (int round = 0; round < problems(); ++round) {
    TermManager tm;
    const int n = pick(2, 12);
    const int k = pick(2, 4);
    std::vector<Term*> atoms;
    std::vector<uint32_t> allowed;  // per atom: the groups that may use it
    for (int i = 0; i < n; ++i) {
      atoms.push_back(tm.make_constant(tm.declare_symbol("a" + std::to_string(i), tm.bool_type)));
      uint32_t m = 0;
      while (!m) m = static_cast<uint32_t>(pick(0, (1 << k) - 1));
      // about half of the atoms are local to one group
      if (pick(0, 1)) m = 1u << pick(0, k - 1);
      allowed.push_back(m);
    }
    // a pool of subformulas with the groups that may use each; later
    // nodes share the earlier ones
    std::vector<Term*> pool(atoms);
    std::vector<uint32_t> pool_groups(allowed);
    auto pick_for = [&](int g) -> int {
      std::vector<int> ok;
      for (size_t i = 0; i < pool.size(); ++i)
        if (pool_groups[i] >> g & 1) ok.push_back(static_cast<int>(i));
      return ok.empty() ? -1 : ok[pick(0, static_cast<int>(ok.size()) - 1)];
    };
    const int nodes = pick(0, 12);
    for (int j = 0; j < nodes; ++j) {
      const int i = pick(0, static_cast<int>(pool.size()) - 1);
      const int j2 = pick(0, static_cast<int>(pool.size()) - 1);
      const uint32_t m = pool_groups[i] & pool_groups[j2];
      if (!m) continue;
      Term* a = pool[i];
      Term* b = pool[j2];
      switch (pick(0, 3)) {
        case 0: pool.push_back(tm.make_and(a, b)); break;
        case 1: pool.push_back(tm.make_or(a, b)); break;
        case 2: pool.push_back(tm.make_iff(a, b)); break;
        default: pool.push_back(tm.make_not(a)); break;
      }
      pool_groups.push_back(m);
    }
    // formulas per group until their conjunction is unsatisfiable
    Tables tables(tm, atoms);
    std::vector<std::vector<Term*>> formulas(k);
    std::vector<Term*> all;
    for (int guard = 0; guard < 400; ++guard) {
      if (Tables::empty(tables.conj(all)) && guard >= k) break;
      const int g = guard < k ? guard : pick(0, k - 1);
      Term* f = nullptr;
      if (pick(0, 2) == 0) {
        const int i = pick_for(g);
        if (i < 0) continue;
        f = pool[i];
        if (pick(0, 1)) f = tm.make_not(f);
      } else {
        const int len = pick(1, 3);
        for (int l = 0; l < len; ++l) {
          const int i = pick_for(g);
          if (i < 0) break;
          Term* lit = pick(0, 1) ? tm.make_not(pool[i]) : pool[i];
          f = f ? tm.make_or(f, lit) : lit;
        }
        if (!f) continue;
      }
      formulas[g].push_back(f);
      all.push_back(f);
    }
    ASSERT_TRUE(Tables::empty(tables.conj(all))) << "round " << round;
    // the script: the formulas in random order, with pushes and junk
    std::vector<Action> script;
    {
      std::vector<std::pair<int, Term*>> order;
      for (int g = 0; g < k; ++g)
        for (Term* f : formulas[g]) order.emplace_back(g, f);
      std::shuffle(order.begin(), order.end(), rng);
      for (auto& e : order) {
        if (pick(0, 9) == 0) script.push_back({Action::push, 0, nullptr});
        if (pick(0, 9) == 0) {
          // a contradiction in a popped backtrack point must not matter
          const int g = pick(0, k - 1);
          const int i = pick_for(g);
          if (i >= 0) script.push_back({Action::junk, g, tm.make_not(pool[i])});
        }
        script.push_back({Action::assert_formula, e.first, e.second});
      }
    }
    for (int variant = 0; variant < 4; ++variant) {
      const bool simplify = variant & 1, full = variant & 2;
      Stack s(tm, simplify, full);
      for (int g = 0; g < k; ++g) ASSERT_EQ(s.classifier.create_group(), g);
      bool pushed = false;
      for (const Action& a : script) {
        switch (a.kind) {
          case Action::push:
            s.push();
            pushed = true;
            break;
          case Action::junk: {
            s.push();
            const int32_t junk_group = s.classifier.create_group();
            s.classifier.current_group_ = pick(0, 1) ? junk_group : a.group;
            s.cnf.convert(a.formula);
            s.cnf.convert(tm.make_not(a.formula));
            s.pop();
            break;
          }
          case Action::assert_formula:
            s.classifier.current_group_ = a.group;
            s.cnf.convert(a.formula);
            break;
        }
      }
      with_btpoints += pushed;
      const std::string where = "round " + std::to_string(round) + " variant " +
                                std::to_string(variant);
      ASSERT_FALSE(s.engine.solve()) << where;
      tblt::proof::Proof* refutation = s.engine.get_proof();
      ASSERT_NE(refutation, nullptr) << where;
      tblt::itp::IeLocalProofBuilder builder(&s.classifier);
      tblt::dpll::proof::BooleanResolutionChain* local = builder.build(refutation);
      // every proper non-empty set of A groups, three systems
      for (uint32_t mask = 1; mask + 1 < (1u << k); ++mask) {
        std::vector<int32_t> a_groups;
        std::vector<Term*> a_formulas, b_formulas;
        std::set<Term*> a_atoms, b_atoms;
        for (int g = 0; g < k; ++g) {
          const bool in_a = mask >> g & 1;
          if (in_a) a_groups.push_back(g);
          for (Term* f : formulas[g]) {
            (in_a ? a_formulas : b_formulas).push_back(f);
            atoms_of(tm, f, in_a ? a_atoms : b_atoms);
          }
        }
        s.classifier.set_a_groups(a_groups);
        const Table ta = tables.conj(a_formulas), tb = tables.conj(b_formulas);
        for (int mode = 0; mode < 3; ++mode) {
          tblt::itp::Interpolator itp(&s.engine, nullptr, &s.classifier);
          Term* i = itp.compute_interpolant(local, mode);
          ASSERT_NE(i, nullptr);
          const Table& ti = tables.of(i);
          const std::string what = where + " A mask " + std::to_string(mask) + " system " +
                                   std::to_string(mode);
          Table not_i(ti);
          for (auto& w : not_i) w = ~w;
          ASSERT_TRUE(Tables::disjoint(ta, not_i)) << what << ": A does not imply I";
          ASSERT_TRUE(Tables::disjoint(ti, tb)) << what << ": I and B are satisfiable";
          std::set<Term*> i_atoms;
          atoms_of(tm, i, i_atoms);
          for (Term* x : i_atoms) {
            ASSERT_TRUE(a_atoms.count(x)) << what << ": " << x->symbol->name << " not in A";
            ASSERT_TRUE(b_atoms.count(x)) << what << ": " << x->symbol->name << " not in B";
          }
          ++checked;
        }
      }
      tblt::proof::Proof::release(local);
    }
  }
  EXPECT_GT(checked, 0u);
  EXPECT_GT(with_btpoints, 0u);
}

}  // namespace
