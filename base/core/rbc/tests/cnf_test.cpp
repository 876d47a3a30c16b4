/* Conversion to CNF: the exact clauses of small circuits, the numbering of
   CNF variables, and random circuits whose clauses, with the formula
   literal asserted or negated, have exactly the models the polarity asks
   for (projected on the circuit's variables). */
#include <limits.h>

#include <algorithm>

#include "base/core/rbc/tests/rbc_env.h"

namespace {

using Clause = std::vector<int>;

/* Satisfiability of small clause sets by DPLL with unit propagation. */
class TinySat {
 public:
  explicit TinySat(const std::vector<Clause>& clauses) : clauses_(clauses)
  {
    for (const Clause& c : clauses_) {
      for (int l : c) max_ = std::max(max_, std::abs(l));
    }
  }
  bool solve(const std::vector<int>& assumptions)
  {
    int top = max_;
    for (int l : assumptions) top = std::max(top, std::abs(l));
    std::vector<int> value((size_t)top + 1, 0);
    for (int l : assumptions) {
      if (value[(size_t)std::abs(l)] == -sgn(l)) return false;
      value[(size_t)std::abs(l)] = sgn(l);
    }
    return dpll(value);
  }

 private:
  std::vector<Clause> clauses_;
  int max_ = 0;
  static int sgn(int l) { return l > 0 ? 1 : -1; }
  bool dpll(std::vector<int> value)
  {
    for (;;) {
      bool changed = false;
      int branch = 0;
      for (const Clause& c : clauses_) {
        int unassigned = 0, last = 0;
        bool sat = false;
        for (int l : c) {
          const int v = value[(size_t)std::abs(l)];
          if (v == sgn(l)) {
            sat = true;
            break;
          }
          if (v == 0) {
            unassigned++;
            last = l;
          }
        }
        if (sat) continue;
        if (unassigned == 0) return false;
        if (unassigned == 1) {
          value[(size_t)std::abs(last)] = sgn(last);
          changed = true;
        }
        else if (branch == 0) {
          branch = last;
        }
      }
      if (changed) continue;
      if (branch == 0) return true;
      std::vector<int> other = value;
      value[(size_t)std::abs(branch)] = sgn(branch);
      if (dpll(value)) return true;
      other[(size_t)std::abs(branch)] = -sgn(branch);
      return dpll(other);
    }
  }
};

struct Cnf {
  std::vector<Clause> clauses;
  std::vector<int> vars;
  int literal = 0;
  int result = 0;
};

class CnfTest : public RbcTest {
 protected:
  Cnf convert(Rbc_t f, int polarity, RbcCnfAlgorithm algorithm)
  {
    Slist_ptr clauses = Slist_create();
    Slist_ptr vars = Slist_create();
    Cnf cnf;
    cnf.result = Rbc_Convert2Cnf(m, f, polarity, algorithm, clauses, vars, &cnf.literal);
    for (SlistIter it = Slist_first(clauses); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      const int* c = (const int*)SlistIter_element(it);
      Clause clause;
      for (; *c != 0; c++) clause.push_back(*c);
      cnf.clauses.push_back(clause);
    }
    for (SlistIter it = Slist_first(vars); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      cnf.vars.push_back((int)(intptr_t)SlistIter_element(it));
    }
    Slist_destroy_and_free_elements(clauses, free);
    Slist_destroy(vars);
    return cnf;
  }
  /* The clauses as a set of sorted clauses. */
  static std::set<Clause> as_set(const std::vector<Clause>& clauses)
  {
    std::set<Clause> s;
    for (Clause c : clauses) {
      std::sort(c.begin(), c.end());
      s.insert(c);
    }
    return s;
  }
};

TEST_F(CnfTest, Constants)
{
  for (RbcCnfAlgorithm alg : {RBC_TSEITIN_CONVERSION, RBC_SHERIDAN_CONVERSION}) {
    const Cnf t = convert(T(), 1, alg);
    EXPECT_TRUE(t.clauses.empty());
    EXPECT_EQ(t.literal, INT_MAX);
    EXPECT_EQ(t.result, 0);
    const Cnf f = convert(F(), 1, alg);
    ASSERT_EQ(f.clauses.size(), 1u);
    EXPECT_TRUE(f.clauses[0].empty());
    EXPECT_EQ(f.literal, INT_MAX);
    EXPECT_EQ(f.result, 0);
  }
}

TEST_F(CnfTest, TseitinOfAConjunction)
{
  for (int i = 1; i <= 3; i++) var(i);
  const Cnf cnf = convert(AND(var(1), var(2)), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(as_set(cnf.clauses), (std::set<Clause>{{-4, 1}, {-4, 2}, {-2, -1, 4}}));
  /* the last clause generated comes first */
  EXPECT_EQ(cnf.clauses.front().size(), 3u);
  EXPECT_EQ(cnf.literal, 4);
  EXPECT_EQ(cnf.result, 4);
  EXPECT_EQ(std::set<int>(cnf.vars.begin(), cnf.vars.end()), (std::set<int>{1, 2}));
  EXPECT_EQ(Rbc_CnfVar2RbcIndex(m, 4), -1);
  EXPECT_EQ(Rbc_CnfVar2RbcIndex(m, 2), 2);
  EXPECT_EQ(Rbc_RbcIndex2CnfVar(m, 1), 1);
  EXPECT_EQ(Rbc_RbcIndex2CnfVar(m, 3), 0);
  /* converted again: the same numbering */
  const Cnf again = convert(NOT(AND(var(2), var(1))), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(again.literal, -4);
  EXPECT_EQ(as_set(again.clauses), as_set(cnf.clauses));
  /* forgotten operator vertices get fresh numbers */
  Rbc_ManagerResetCnf(m);
  EXPECT_EQ(convert(AND(var(1), var(2)), 1, RBC_TSEITIN_CONVERSION).literal, 5);
}

TEST_F(CnfTest, TseitinOfAVariableAndOfIfThenElse)
{
  for (int i = 1; i <= 3; i++) var(i);
  const Cnf v = convert(NOT(var(3)), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_TRUE(v.clauses.empty());
  EXPECT_EQ(v.literal, -3);
  EXPECT_EQ(v.vars, (std::vector<int>{3}));
  const Cnf ite = convert(ITE(var(1), var(2), NOT(var(3))), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(ite.literal, 4);
  EXPECT_EQ(as_set(ite.clauses),
            as_set({{-4, -1, 2}, {-4, 1, -3}, {4, -1, -2}, {4, 1, 3}}));
  const Cnf iff = convert(IFF(var(1), var(2)), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(iff.literal, 5);
  EXPECT_EQ(as_set(iff.clauses), as_set({{-5, -1, 2}, {-5, 1, -2}, {1, 2, 5}, {-1, -2, 5}}));
}

TEST_F(CnfTest, SheridanSmallCases)
{
  for (int i = 1; i <= 3; i++) var(i);
  const Cnf v = convert(var(1), 1, RBC_SHERIDAN_CONVERSION);
  EXPECT_EQ(v.literal, 4);
  EXPECT_EQ(v.result, 4);
  EXPECT_EQ(v.clauses, (std::vector<Clause>{{-4, 1}}));
  EXPECT_EQ(Rbc_CnfVar2RbcIndex(m, 4), -1);
  const Cnf n = convert(AND(var(1), var(2)), -1, RBC_SHERIDAN_CONVERSION);
  EXPECT_EQ(n.literal, 5);
  EXPECT_EQ(as_set(n.clauses), (std::set<Clause>{{-2, -1, 5}}));
  const Cnf p = convert(AND(var(1), var(2)), 1, RBC_SHERIDAN_CONVERSION);
  EXPECT_EQ(as_set(p.clauses), (std::set<Clause>{{-6, 1}, {-6, 2}}));
  EXPECT_EQ(Rbc_GetMaxCnfVariable(m), 6);
  EXPECT_EQ(Rbc_GetMaxModelCnfVariable(m), 3);
}

TEST_F(CnfTest, VariableZeroGetsAFreshNumber)
{
  for (RbcCnfAlgorithm alg : {RBC_TSEITIN_CONVERSION, RBC_SHERIDAN_CONVERSION}) {
    const Cnf cnf = convert(AND(var(0), var(1)), 0, alg);
    ASSERT_EQ(cnf.vars.size(), 2u);
    for (const Clause& c : cnf.clauses) {
      EXPECT_EQ(std::count(c.begin(), c.end(), 0), 0);
    }
    const int zero = Rbc_RbcIndex2CnfVar(m, 0);
    EXPECT_GT(zero, Rbc_GetMaxModelCnfVariable(m));
    EXPECT_EQ(Rbc_CnfVar2RbcIndex(m, zero), 0);
  }
}

TEST_F(CnfTest, AlgorithmNames)
{
  EXPECT_EQ(Rbc_CnfAlgorithm_from_string("tseitin"), RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(Rbc_CnfAlgorithm_from_string("sheridan"), RBC_SHERIDAN_CONVERSION);
  EXPECT_EQ(Rbc_CnfAlgorithm_from_string("Sheridan"), RBC_INVALID_CONVERSION);
  EXPECT_EQ(Rbc_CnfAlgorithm_from_string(""), RBC_INVALID_CONVERSION);
  EXPECT_STREQ(Rbc_CnfAlgorithm_to_string(RBC_TSEITIN_CONVERSION), "tseitin");
  EXPECT_STREQ(Rbc_CnfAlgorithm_to_string(RBC_SHERIDAN_CONVERSION), "sheridan");
  EXPECT_STREQ(Rbc_CnfAlgorithm_to_string(RBC_INVALID_CONVERSION), "invalid");
  EXPECT_STREQ(Rbc_CnfAlgorithm_valid_values(), "tseitin, sheridan");
  const Rbc_t f = AND(var(1), var(2));
  EXPECT_EXIT(
      {
        StreamMgr_set_error_stream(streams(), stderr);
        Slist_ptr c = Slist_create();
        Slist_ptr v = Slist_create();
        int lit;
        Rbc_Convert2Cnf(m, f, 1, RBC_INVALID_CONVERSION, c, v, &lit);
      },
      testing::ExitedWithCode(4),
      "Rbc_Convert2Cnf: No RBC2CNF conversion algorithm has been enabled.\n.*reached invalid code");
}

TEST_F(CnfTest, CollectedVerticesGiveUpTheirNumbers)
{
  for (int i = 1; i <= 3; i++) var(i);
  const Cnf before = convert(AND(var(1), var(2)), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(before.literal, 4);
  Rbc_ManagerGC(m);
  EXPECT_EQ(Rbc_CnfVar2RbcIndex(m, 4), -1);
  const Cnf after = convert(AND(var(1), var(3)), 1, RBC_TSEITIN_CONVERSION);
  EXPECT_EQ(after.literal, 5);
}

std::string dump(const Cnf& cnf, const std::vector<int>& assume)
{
  std::string s = "\nliteral " + std::to_string(cnf.literal) + "\nassume";
  for (int l : assume) s += " " + std::to_string(l);
  s += "\n";
  for (const Clause& c : cnf.clauses) {
    for (int l : c) s += std::to_string(l) + " ";
    s += "0\n";
  }
  return s;
}

/* Checks the models of the clauses of f over its variables 0..n-1. */
void check_models(const Cnf& cnf, RbcManager_ptr m, const Formula& f, int n, int polarity,
                  RbcCnfAlgorithm alg)
{
  TinySat sat(cnf.clauses);
  const bool both = alg == RBC_TSEITIN_CONVERSION || polarity == 0;
  for (uint32_t a = 0; a < (1u << n); a++) {
    std::vector<int> assume;
    for (int i = 0; i < n; i++) {
      const int c = Rbc_RbcIndex2CnfVar(m, i);
      if (c != 0) assume.push_back(((a >> i) & 1u) ? c : -c);
    }
    const bool value = f.eval(a);
    /* the definitions never restrict the circuit's variables */
    ASSERT_TRUE(sat.solve(assume)) << "assignment " << a;
    std::vector<int> pos = assume, neg = assume;
    pos.push_back(cnf.literal);
    neg.push_back(-cnf.literal);
    if (both || polarity == 1) {
      ASSERT_EQ(sat.solve(pos), value) << "assignment " << a;
    }
    if (both || polarity == -1) {
      ASSERT_EQ(sat.solve(neg), !value) << "assignment " << a << dump(cnf, assume);
    }
  }
}

TEST_F(CnfTest, RandomCircuitsHaveTheModelsThePolarityAsksFor)
{
  std::mt19937 rng(4242);
  for (RbcCnfAlgorithm alg : {RBC_TSEITIN_CONVERSION, RBC_SHERIDAN_CONVERSION}) {
    for (int polarity : {1, -1, 0}) {
      for (int round = 0; round < 60; round++) {
        const int n = 1 + (int)(rng() % 6);
        const Formula f = random_formula(rng, n, 3 + (int)(rng() % 4));
        const Rbc_t h = build(m, f);
        if (Rbc_IsConstant(m, h)) continue;
        const Cnf cnf = convert(h, polarity, alg);
        EXPECT_NE(cnf.literal, 0);
        SCOPED_TRACE(std::string(Rbc_CnfAlgorithm_to_string(alg)) + " polarity " +
                     std::to_string(polarity) + " round " + std::to_string(round));
        check_models(cnf, m, f, n, polarity, alg);
        if (HasFatalFailure()) ADD_FAILURE() << sexpr(h);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(CnfTest, SheridanIntroducesVariablesForLargeDisjunctions)
{
  /* a disjunction of conjunctions of three literals each: distributing
     would give 3^4 clauses */
  Rbc_t f = F();
  Formula ref{'F', 0, {}};
  for (int k = 0; k < 4; k++) {
    Rbc_t conj = T();
    Formula fc{'T', 0, {}};
    for (int j = 0; j < 3; j++) {
      const int v = (k * 3 + j) % 10;
      conj = AND(conj, (k + j) % 2 ? NOT(var(v)) : var(v));
      Formula lit{'v', v, {}};
      if ((k + j) % 2) lit = Formula{'!', 0, {lit}};
      fc = Formula{'&', 0, {fc, lit}};
    }
    f = OR(f, conj);
    ref = Formula{'|', 0, {ref, fc}};
  }
  for (int polarity : {1, -1, 0}) {
    const Cnf cnf = convert(f, polarity, RBC_SHERIDAN_CONVERSION);
    EXPECT_LT(cnf.clauses.size(), 40u);
    check_models(cnf, m, ref, 10, polarity, RBC_SHERIDAN_CONVERSION);
  }
}

}  // namespace

namespace {

void collect(void* data, int* lits, int length)
{
  ((std::vector<Clause>*)data)->push_back(Clause(lits, lits + length));
}

TEST_F(CnfTest, ClauseGraphs)
{
  ClgManager_ptr clg = Clg_ManagerCreate();
  const clause_graph a = Clg_MkLit(clg, 1), b = Clg_MkLit(clg, -2), c = Clg_MkLit(clg, 3);
  EXPECT_EQ(Clg_MkConj(clg, nullptr, a), a);
  EXPECT_EQ(Clg_MkDisj(clg, b, nullptr), b);
  EXPECT_EQ(Clg_Size(nullptr), 0);
  /* (1 ∧ ¬2) ∨ (3 ∧ 1) ∨ 2: clause counts multiply */
  const clause_graph g =
      Clg_MkDisj(clg, Clg_MkDisj(clg, Clg_MkConj(clg, a, b), Clg_MkConj(clg, c, a)),
                 Clg_MkLit(clg, 2));
  EXPECT_EQ(Clg_Size(g), 4);
  std::vector<Clause> clauses;
  Clg_Extract(env, g, CLG_NUSMV, collect, &clauses);
  /* the clauses holding both 2 and ¬2 are dropped; repeated literals kept once */
  EXPECT_EQ(as_set(clauses), (std::set<Clause>{{1, 2, 3}, {1, 2}}));
  std::vector<Clause> dimacs;
  Clg_Extract(env, g, CLG_DIMACS, collect, &dimacs);
  EXPECT_EQ(as_set(dimacs), as_set(clauses));
  EXPECT_EXIT_1(Clg_Extract(env, g, 21, collect, &clauses), "Clg_Extract: Bad extract type");
  Clg_ManagerFree(clg);
}

}  // namespace
