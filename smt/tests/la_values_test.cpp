/* The building blocks of linear arithmetic: delta values, linear
   constraints and relations, lazy id sets, the tableau and the proof
   nodes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/la/DeltaValue.h"
#include "smt/la/LaProof.h"
#include "smt/la/LazyIdSet.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/LinearRelation.h"
#include "smt/la/Tableau.h"

namespace {

using tblt::Number;
using namespace tblt::la;

Number q(long n, long d = 1) { return Number(n) / Number(d); }

LinearConstraint comb(std::vector<std::pair<int32_t, Number>> entries)
{
  LinearConstraint c;
  for (auto& e : entries) c.entries.push_back(LinearConstraint::Entry{e.first, e.second});
  return c;
}

/* Built during static initialisation, before anything else of the
   values may exist. */
const DeltaValue static_value(Number(3) / Number(2), Number(-1));
const DeltaValue static_infinity = DeltaValue::minus_inf();

TEST(DeltaValueTest, StaticValues)
{
  EXPECT_EQ(static_value.to_string(), "<3/2,-1>");
  EXPECT_EQ(static_infinity.to_string(), "-INF");
}

TEST(DeltaValueTest, TextsAndSmtlibRationals)
{
  struct Case {
    DeltaValue v;
    const char* text;
  } cases[] = {
      {DeltaValue(q(3, 2), q(-1)), "<3/2,-1>"}, {DeltaValue(), "<0,0>"},
      {DeltaValue(q(7), q(2)), "<7,2>"},        {DeltaValue::plus_inf(), "+INF"},
      {DeltaValue::minus_inf(), "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.to_string(), c.text);
  struct Rational {
    Number n;
    const char* text;
  } rationals[] = {{q(5), "(/ 5 1)"}, {q(-3, 4), "(- (/ 3 4))"}, {q(0), "(/ 0 1)"}, {q(-4), "(- (/ 4 1))"}};
  for (const Rational& r : rationals) {
    std::ostringstream s;
    print_smtlib_rational(s, r.n);
    EXPECT_EQ(s.str(), r.text);
  }
}

TEST(DeltaValueTest, OrderIsLexicographicWithInfinitiesOutside)
{
  const DeltaValue below(q(5), q(-1)), five(q(5)), above(q(5), q(1)), far(q(-100));
  EXPECT_LT(DeltaValue::compare(below, five), 0);
  EXPECT_LT(DeltaValue::compare(five, above), 0);
  EXPECT_EQ(DeltaValue::compare(DeltaValue::plus_inf(), DeltaValue::plus_inf()), 0);
  EXPECT_EQ(DeltaValue::compare(DeltaValue::minus_inf(), DeltaValue::plus_inf()), -1);
  for (const DeltaValue* v : {&below, &five, &above, &far}) {
    EXPECT_EQ(DeltaValue::compare(*v, DeltaValue::minus_inf()), 1);
    EXPECT_EQ(DeltaValue::compare(DeltaValue::minus_inf(), *v), -1);
    EXPECT_EQ(DeltaValue::compare(*v, DeltaValue::plus_inf()), -1);
  }
  EXPECT_EQ(DeltaValue::compare(DeltaValue(q(5), q(0)), five), 0);
}

TEST(DeltaValueTest, SharingAndCopyOnWrite)
{
  const int32_t zero_count = DeltaValue::zero_rep().refcount;
  {
    std::vector<DeltaValue> copies(10, DeltaValue());
    std::vector<DeltaValue> infs(10, DeltaValue::plus_inf());
  }
  EXPECT_EQ(DeltaValue::zero_rep().refcount, zero_count);
  EXPECT_EQ(DeltaValue::plus_inf().to_string(), "+INF");

  DeltaValue a(q(1), q(1));
  DeltaValue b = a;
  EXPECT_EQ(a.refcount(), 2);
  b += DeltaValue(q(2));
  EXPECT_EQ(a.to_string(), "<1,1>");
  EXPECT_EQ(b.to_string(), "<3,1>");
  a = a;
  EXPECT_EQ(a.to_string(), "<1,1>");
  DeltaValue z;
  z += DeltaValue(q(4));  // zero is never changed in place
  EXPECT_EQ(DeltaValue().to_string(), "<0,0>");
  EXPECT_EQ((DeltaValue::minus_inf() * q(-2)).to_string(), "-INF");  // the sign is the callers' business
  EXPECT_EQ((z + DeltaValue::plus_inf()).to_string(), "+INF");
}

TEST(DeltaValueTest, PoolGrowsByWholeChunksAndFreesBigParts)
{
  const uint64_t chunks = DeltaValue::pool_chunks();
  {
    std::vector<DeltaValue> live;
    for (int i = 0; i < 16385; ++i) live.push_back(DeltaValue(Number::pow2(100) + Number(i), q(1, 3)));
    EXPECT_GE(DeltaValue::pool_chunks(), chunks + 1);
  }
  /* released Reps come back with small zero parts */
  DeltaValue fresh(q(1));
  EXPECT_EQ(fresh.to_string(), "<1,0>");
}

TEST(LinearConstraintTest, Texts)
{
  LinearConstraint c = comb({{3, q(2)}, {5, q(-1, 2)}});
  c.set_constant(q(7));
  EXPECT_EQ(LinearConstraint::to_string(c, true), "2*x3 + -1/2*x5 + 7 = 0");
  EXPECT_EQ(LinearConstraint::to_string(LinearConstraint(), true), "EMPTY");
  LinearConstraint k;
  k.set_constant(q(7));
  EXPECT_EQ(LinearConstraint::to_string(k, true), "7 = 0");
  LinearConstraint row = comb({{1, q(2)}, {2, q(1)}, {4, q(-1)}});
  row.set_defined_var(4);
  EXPECT_EQ(LinearConstraint::to_string(row, false), "2*x1 + 1*x2 = 0");
  EXPECT_EQ(LinearConstraint::to_string(row, true), "2*x1 + 1*x2 + -1*x4 = 0");
  LinearConstraint only = comb({{4, q(-1)}});
  only.set_defined_var(4);
  EXPECT_EQ(LinearConstraint::to_string(only, false), "");
}

TEST(LinearConstraintTest, SolveSubstituteScale)
{
  LinearConstraint r = comb({{1, q(4)}, {2, q(2)}, {3, q(-6)}});
  r.solve_for(2);
  EXPECT_EQ(LinearConstraint::to_string(r, true), "-2*x1 + -1*x2 + 3*x3 = 0");
  EXPECT_EQ(r.defined_var(), 2);
  r.solve_for(2);  // already the row of x2
  EXPECT_EQ(LinearConstraint::to_string(r, true), "-2*x1 + -1*x2 + 3*x3 = 0");

  /* R = x1 + 3 x2 - x4 with x2 = -x1/3 + x4/3 + x5: x1 and x4 cancel */
  LinearConstraint def = comb({{1, q(-1, 3)}, {2, q(-1)}, {4, q(1, 3)}, {5, q(1)}});
  def.set_defined_var(2);
  LinearConstraint big = comb({{1, q(1)}, {2, q(3)}, {4, q(-1)}});
  std::vector<int32_t> cancelled;
  big.substitute(2, def, &cancelled);
  EXPECT_EQ(LinearConstraint::to_string(big, true), "3*x5 = 0");
  EXPECT_EQ(cancelled, (std::vector<int32_t>{1, 4}));

  /* coefficient -1: the definition's coefficients are negated, beyond a
     machine word when they must be */
  LinearConstraint d2 = comb({{2, q(-1)}, {7, Number::pow2(63) - Number(1)}});
  d2.set_defined_var(2);
  LinearConstraint n = comb({{2, q(-1)}, {7, q(-1)}});
  n.substitute(2, d2);
  ASSERT_EQ(n.entries.size(), 1u);
  EXPECT_EQ(n.entries[0].coef, -Number::pow2(63));

  LinearConstraint s = comb({{1, q(1)}});
  s.set_constant(q(5));
  s.multiply(q(-1));
  EXPECT_EQ(LinearConstraint::to_string(s, true), "-1*x1 + -5 = 0");
  LinearConstraint dr = comb({{1, q(1)}, {3, q(-1)}});
  dr.set_defined_var(3);
  dr.multiply(q(2));
  EXPECT_EQ(dr.defined_var(), 3);
}

TEST(LinearConstraintTest, UnitEqualityAndHash)
{
  struct Case {
    std::vector<std::pair<int32_t, Number>> e;
    bool unit;
  } cases[] = {{{{1, q(-1)}}, true},       {{{1, q(1)}}, true},    {{{1, q(2)}}, false},
               {{{1, q(1, 2)}}, false},    {{}, false},            {{{1, q(1)}, {2, q(1)}}, false}};
  for (const Case& c : cases) EXPECT_EQ(comb(c.e).is_unit(), c.unit);
  Number big_half = Number::pow2(80);
  big_half /= Number::pow2(81);
  LinearConstraint a = comb({{1, q(1, 2)}, {2, q(3)}});
  LinearConstraint b = comb({{1, big_half}, {2, q(3)}});
  b.set_defined_var(9);  // heads are ignored
  EXPECT_TRUE(LinearConstraint::equal(a, b));
  EXPECT_EQ(LinearConstraint::hash(a), LinearConstraint::hash(b));
  EXPECT_FALSE(LinearConstraint::equal(a, comb({{1, q(1, 2)}})));
  EXPECT_TRUE(LinearConstraint::equal(LinearConstraint(), LinearConstraint()));
  /* copies own their constants */
  LinearConstraint k = comb({{1, q(1)}});
  k.set_constant(q(3));
  LinearConstraint copy = k;
  k.set_constant(q(4));
  EXPECT_EQ(copy.constant(), q(3));
  std::unique_ptr<LinearConstraint> clone(k.clone());
  EXPECT_EQ(clone->constant(), q(4));
}

TEST(LinearRelationTest, KindsTruthAndTexts)
{
  for (int k = -1; k <= 5; ++k) EXPECT_EQ(negate_kind(negate_kind(k)), k);
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(reverse_kind(reverse_kind(k)), k);
  EXPECT_EQ(negate_kind(9), LinearRelation::EQ);
  EXPECT_EQ(reverse_kind(LinearRelation::NONE), LinearRelation::EQ);

  struct Truth {
    int kind;
    long rhs;
    bool t, f;
  } truths[] = {{LinearRelation::LT, 0, false, true}, {LinearRelation::LE, 0, true, false},
                {LinearRelation::EQ, 1, false, true}, {LinearRelation::NE, 1, true, false},
                {LinearRelation::GE, -1, true, false}, {LinearRelation::GT, 0, false, true},
                {LinearRelation::NONE, 0, false, false}};
  for (const Truth& c : truths) {
    LinearRelation r;
    r.kind = c.kind;
    r.rhs = Number(c.rhs);
    EXPECT_EQ(r.is_trivially_true(), c.t) << c.kind;
    EXPECT_EQ(r.is_trivially_false(), c.f) << c.kind;
    r.lhs = comb({{1, q(1)}});
    EXPECT_FALSE(r.is_trivially_true() || r.is_trivially_false());
  }

  struct Text {
    std::vector<std::pair<int32_t, Number>> e;
    int kind;
    Number rhs;
    const char* text;
  } texts[] = {{{{1, q(2)}, {3, q(-1)}}, LinearRelation::LE, q(7, 2), "2*x1 + -1*x3 <= 7/2"},
               {{{1, q(1)}, {2, q(-1)}}, LinearRelation::NE, q(0), "!(1*x1 + -1*x2 = 0)"},
               {{{4, q(3)}}, LinearRelation::NONE, q(-5), "3*x4 ? -5"},
               {{{5, q(1, 2)}}, LinearRelation::GT, q(1), "1/2*x5 > 1"}};
  for (const Text& t : texts) {
    LinearRelation r;
    r.lhs = comb(t.e);
    r.kind = t.kind;
    r.rhs = t.rhs;
    EXPECT_EQ(r.to_string(), t.text);
    std::ostringstream s;
    s << r;
    EXPECT_EQ(s.str(), t.text);
  }
}

TEST(LazyIdSetTest, ReviveCompactAndSortedInsert)
{
  LazyIdSet s;
  for (int32_t id : {5, 1, 3, 8, 2, 9, 4, 7}) s.insert(id);
  EXPECT_EQ(s.ids(), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9}));
  s.mark_removed(3);
  EXPECT_EQ(s.live, 7u);
  EXPECT_TRUE(s.insert(3).second);  // revived, not inserted twice
  EXPECT_EQ(s.entries.size(), 8u);
  EXPECT_FALSE(s.insert(3).second);
  for (int32_t id : {1, 2, 3, 4, 5, 7}) s.mark_removed(id);
  EXPECT_EQ(s.entries.size(), 8u);  // 2 live: 2 * 4 = 8 is not below 8
  s.mark_removed(8);
  EXPECT_EQ(s.entries, (std::vector<int32_t>{18}));  // compacted at 1 live
  s.mark_removed(9);
  EXPECT_TRUE(s.entries.empty());

  LazyIdSet src, dst;
  for (int32_t id : {1, 2, 3}) src.insert(id);
  src.entries[1] |= 1;  // 2 removed
  dst.insert(3);
  dst.mark_removed(3);
  dst.insert_range(src.entries.data(), src.entries.data() + src.entries.size(),
                   src.entries.data() + src.entries.size());
  EXPECT_EQ(dst.ids(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(dst.live, 2u);

  std::vector<int32_t> v{1, 4, 9};
  insert_sorted_unique(v, 4);
  insert_sorted_unique(v, 5);
  EXPECT_EQ(v, (std::vector<int32_t>{1, 4, 5, 9}));
}

/* x_b = sum over the given entries, as a defining row */
LinearConstraint row_of(int32_t b, std::vector<std::pair<int32_t, Number>> entries)
{
  entries.push_back(std::make_pair(b, q(-1)));
  std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.first < y.first; });
  LinearConstraint r = comb(entries);
  r.set_defined_var(b);
  return r;
}

TEST(TableauTest, DumpsPivotsAndColumns)
{
  {
    Tableau t;
    EXPECT_EQ(t.to_string(), "ROWS:\n\nCOLS:\n");
    t.store_row(row_of(4, {{1, q(2)}, {2, q(1)}}), false, nullptr);
    t.ensure_installed();
    EXPECT_EQ(t.to_string(), "ROWS:\ns: 4 <--> 2*x1 + 1*x2 = 0\n\nCOLS:\n");
    EXPECT_EQ(t.remove_variable(7), -1);
    EXPECT_EQ(t.num_variables(), 3u);
  }
  /* x5 = x1 + x2, x6 = x1 + x3, x7 = x1 - x2: pivot x5 with x1 */
  Tableau t;
  t.ensure_installed();
  t.store_row(row_of(5, {{1, q(1)}, {2, q(1)}}), true, nullptr);
  t.store_row(row_of(6, {{1, q(1)}, {3, q(1)}}), true, nullptr);
  t.store_row(row_of(7, {{1, q(1)}, {2, q(-1)}}), true, nullptr);
  EXPECT_EQ(t.get_column(1).ids(), (std::vector<int32_t>{5, 6, 7}));
  t.pivot(5, 1);
  EXPECT_TRUE(t.is_basic(1));
  EXPECT_FALSE(t.is_basic(5));
  EXPECT_EQ(t.find_column(1), nullptr);
  EXPECT_EQ(t.find_column(5)->ids(), (std::vector<int32_t>{1, 6, 7}));
  EXPECT_EQ(t.find_column(2)->ids(), (std::vector<int32_t>{1, 6, 7}));
  EXPECT_EQ(LinearConstraint::to_string(*t.row(7), false), "-2*x2 + 1*x5 = 0");
  /* x7 = x5 - 2 x2 and x6 = x5 - x2 + x3: pivoting x6 with x3 keeps x2 in
     x7's row; substituting x5 cancels out of nothing else */
  t.pivot(7, 2);
  EXPECT_EQ(LinearConstraint::to_string(*t.row(6), false), "1*x3 + 1/2*x5 + 1/2*x7 = 0");
  EXPECT_EQ(t.find_column(7)->ids(), (std::vector<int32_t>{1, 2, 6}));
  EXPECT_EQ(t.find_column(2), nullptr);
  std::vector<int32_t> vars;
  t.variables(vars);
  EXPECT_EQ(vars.size(), t.num_variables());
  /* removing a variable for good hands back the row that left */
  const uint64_t rows = t.num_rows();
  EXPECT_GE(t.remove_variable(3), 1);
  EXPECT_EQ(t.num_rows(), rows - 1);
}

TEST(TableauTest, CancellationLeavesTheColumn)
{
  Tableau t;
  t.ensure_installed();
  t.store_row(row_of(5, {{1, q(1)}, {2, q(1)}}), true, nullptr);
  t.store_row(row_of(6, {{1, q(1)}, {2, q(1)}, {3, q(1)}}), true, nullptr);
  /* x1 = x5 - x2 in x6's row: x6 = x5 + x3, x2 cancels */
  t.pivot(5, 1);
  EXPECT_EQ(LinearConstraint::to_string(*t.row(6), false), "1*x3 + 1*x5 = 0");
  EXPECT_EQ(t.find_column(2)->ids(), (std::vector<int32_t>{1}));
  EXPECT_EQ(t.find_column(5)->ids(), (std::vector<int32_t>{1, 6}));
  /* eliminating a non-basic variable pivots it into its shortest row */
  LazyIdSet set;
  set.insert(3);
  t.eliminate_variables(set);
  EXPECT_TRUE(t.is_eliminated(3));
  EXPECT_FALSE(t.is_basic(6));
  EXPECT_EQ(LinearConstraint::to_string(*t.eliminated_row(3), false), "-1*x5 + 1*x6 = 0");
  std::vector<int32_t> restored;
  t.restore_eliminated_row(3, &restored);
  EXPECT_TRUE(t.is_basic(3));
  EXPECT_FALSE(t.is_eliminated(3));
}

TEST(TableauTest, RandomPivotsKeepTheSystem)
{
  /* 50 blocks of 2 rows over 4 variables: 200 variables; 10^5 random
     pivots must keep every row equivalent to the original system */
  std::mt19937 rng(7);
  Tableau t;
  t.ensure_installed();
  std::vector<LinearConstraint> original;
  for (int b = 0; b < 50; ++b) {
    const int32_t base = 4 * b + 1;
    for (int r = 0; r < 2; ++r) {
      long c2 = static_cast<long>(rng() % 7) - 3;
      if (c2 == 0) c2 = 1;
      LinearConstraint row = row_of(base + 2 + r, {{base, q(static_cast<long>(rng() % 5) + 1)}, {base + 1, q(c2)}});
      original.push_back(row);
      t.store_row(row, true, nullptr);
    }
  }
  for (int i = 0; i < 100000; ++i) {
    const int32_t base = 4 * static_cast<int32_t>(rng() % 50) + 1;
    std::vector<int32_t> basic;
    for (int32_t v = base; v < base + 4; ++v)
      if (t.is_basic(v)) basic.push_back(v);
    const int32_t b = basic[rng() % basic.size()];
    std::vector<int32_t> candidates;
    for (auto& e : t.row(b)->entries)
      if (e.var != b) candidates.push_back(e.var);
    if (candidates.empty()) continue;
    t.pivot(b, candidates[rng() % candidates.size()]);
  }
  /* a random point of the non-basic variables, the basic ones from their
     rows: every original row must hold */
  std::vector<Number> value(201);
  for (int32_t v = 1; v <= 200; ++v)
    if (!t.is_basic(v)) value[v] = q(static_cast<long>(rng() % 19) - 9, static_cast<long>(rng() % 4) + 1);
  for (int32_t v = 1; v <= 200; ++v) {
    if (!t.is_basic(v)) continue;
    Number s;
    for (auto& e : t.row(v)->entries)
      if (e.var != v) {
        ASSERT_FALSE(t.is_basic(e.var));
        s += e.coef * value[e.var];
      }
    value[v] = s;
  }
  for (const LinearConstraint& r : original) {
    Number s;
    for (auto& e : r.entries) s += e.coef * value[e.var];
    EXPECT_EQ(s, Number());
  }
  EXPECT_EQ(t.num_rows(), 100u);
  EXPECT_EQ(t.num_variables(), 200u);
}

TEST(LaProofTest, ChainsReleaseTheirPremises)
{
  /* hypotheses shared by a chain and the caller; releasing the root frees
     the chain, leaving the caller's references (ASan reports leaks) */
  LaHyp* h1 = new LaHyp(7, 1);
  LaHyp* h2 = new LaHyp(7, -1);
  h1->acquire();
  h2->acquire();
  LaProof* chain = new LaComb(nullptr, h1, new Number(3), h2, 1, -1, 0);
  h1->acquire();
  chain = new LaComb(nullptr, chain, new Number(2), h1, 0, 0, 0);
  LaNeq* neq = new LaNeq();
  neq->id = 4;
  neq->case1 = chain;
  neq->case2 = new LaCombImp(3, 0, new LaHyp(3, 0));
  tblt::proof::Proof::release(neq);
  EXPECT_EQ(h1->ref_count, 1);
  EXPECT_EQ(h2->ref_count, 1);
  tblt::proof::Proof::release(h1);
  tblt::proof::Proof::release(h2);
  LaFakeHyp* fake = new LaFakeHyp();
  fake->constraint = new LinearConstraint(comb({{1, q(1)}}));
  tblt::proof::Proof::release(fake);
  tblt::laz::LaZBBLemma lemma(8, 9, 0);
  EXPECT_EQ(lemma.literals[2], 0u);
}

}  // namespace
