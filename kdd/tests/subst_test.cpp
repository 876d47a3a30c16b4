/* Cofactors, composition, renaming and variable maps against truth
   tables. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <numeric>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

/* The table of f evaluated at b(a) for every assignment a. */
template <typename Map>
TT compose_table(const TT& f, Map b)
{
  TT r;
  for (unsigned a = 0; a < kRows; a++) r[a] = f[b(a)];
  return r;
}

class SubstOps : public KddTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SubstOps, AgreeWithTruthTables)
{
  if (GetParam()) stress_gc();
  const int trials = 20;
  for (int trial = 0; trial < trials; trial++) {
    TT tf = random_table(rng), tg = random_table(rng);
    DdEdge f = build(k, tf), g = build(k, tg);

    /* Cofactor by a cube with literals of both signs. */
    unsigned vars = rng() & (kRows - 1), signs = rng() & (kRows - 1);
    DdEdge cube = keep(one());
    for (int i = 0; i < kVars; i++) {
      if (!((vars >> i) & 1)) continue;
      DdEdge n = keep(Kdd_bddConj(k, cube, Kdd_NotCond(x(i), !((signs >> i) & 1))));
      drop(cube);
      cube = n;
    }
    ASSERT_EQ(kddIsCube(k, cube), 1);
    DdEdge cof = keep(Kdd_Cofactor(k, f, cube));
    EXPECT_EQ(table_of(k, cof), compose_table(tf, [&](unsigned a) { return (a & ~vars) | (signs & vars); }));

    /* Composition of g for one variable. */
    int v = rng() % kVars;
    DdEdge sub = keep(Kdd_bddSubstitute(k, f, g, v));
    EXPECT_EQ(table_of(k, sub), compose_table(tf, [&](unsigned a) {
                return tg[a] ? a | (1u << v) : a & ~(1u << v);
              }));

    /* Simultaneous composition: every third variable replaced. */
    std::vector<DdEdge> vec(kVars);
    std::vector<TT> vt(kVars);
    for (int i = 0; i < kVars; i++) {
      if (i % 3 == 0) {
        vt[i] = random_table(rng);
        vec[i] = build(k, vt[i]);
      }
      else {
        vt[i] = var_table(i);
        vec[i] = keep(x(i));
      }
    }
    DdEdge sv = keep(Kdd_bddSubstituteVector(k, f, vec.data()));
    EXPECT_EQ(table_of(k, sv), compose_table(tf, [&](unsigned a) {
                unsigned b = 0;
                for (int i = 0; i < kVars; i++) b |= (unsigned)vt[i][a] << i;
                return b;
              }));

    /* Renaming by a random permutation. */
    std::vector<int> perm(kVars);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), rng);
    DdEdge ren = keep(Kdd_bddRenameVariables(k, f, perm.data()));
    auto permuted = [&](unsigned a) {
      unsigned b = 0;
      for (int i = 0; i < kVars; i++) b |= ((a >> perm[i]) & 1) << i;
      return b;
    };
    EXPECT_EQ(table_of(k, ren), compose_table(tf, permuted));

    /* Exchanging two lists twice gives f back; the map does the same. */
    DdEdge xs[3] = {x(0), x(2), x(4)}, ys[3] = {x(1), x(3), x(5)};
    DdEdge ex = keep(Kdd_bddExchangeVariables(k, f, xs, ys, 3));
    auto swapped = [](unsigned a) {
      unsigned b = a & ~0x3Fu;
      for (int i = 0; i < 6; i += 2) b |= ((a >> i) & 1) << (i + 1) | ((a >> (i + 1)) & 1) << i;
      return b;
    };
    EXPECT_EQ(table_of(k, ex), compose_table(tf, swapped));
    DdEdge back = Kdd_bddExchangeVariables(k, ex, xs, ys, 3);
    EXPECT_EQ(back, f);
    ASSERT_EQ(Kdd_InstallVariableMap(k, xs, ys, 3), 1);
    EXPECT_EQ(Kdd_bddApplyVariableMap(k, f), ex);

    for (DdEdge e : {cof, sub, sv, ren, ex, cube, f, g}) drop(e);
    for (DdEdge e : vec) drop(e);
  }
  if (GetParam()) {
    EXPECT_GT(Kdd_GetGcCount(k), 50);
  }
}

INSTANTIATE_TEST_SUITE_P(Collect, SubstOps, ::testing::Values(false, true));

TEST_F(KddTest, CofactorCases)
{
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge f = keep(Kdd_bddIfThenElse(k, x(0), x(1), x(2)));
  EXPECT_EQ(Kdd_Cofactor(k, f, one()), f);
  EXPECT_EQ(Kdd_Cofactor(k, one(), x(3)), one());
  EXPECT_EQ(Kdd_Cofactor(k, f, Kdd_Not(x(0))), x(2));
  EXPECT_EQ(Kdd_Cofactor(k, f, xy), one());
  EXPECT_EQ(Kdd_Cofactor(k, Kdd_Not(f), xy), zero());

  char* text = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&text, &len);
  Kdd_SetReportStream(k, out);
  DdEdge x_or_y = Kdd_Not(Kdd_Not(Kdd_bddDisj(k, x(0), x(1))));
  Kdd_IncRef(x_or_y);
  EXPECT_EQ(kddIsCube(k, x_or_y), 0);
  EXPECT_EQ(Kdd_Cofactor(k, f, x_or_y), nullptr);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_BadArgument);
  fclose(out);
  EXPECT_STREQ(text, "Kdd_Cofactor: Invalid restriction 2\n");
  free(text);
  Kdd_SetReportStream(k, stdout);

  EXPECT_EQ(kddIsCube(k, one()), 1);
  EXPECT_EQ(kddIsCube(k, zero()), 0);
  DdEdge c = keep(Kdd_bddConj(k, Kdd_Not(x(0)), x(1)));
  EXPECT_EQ(kddIsCube(k, c), 1);
  for (DdEdge e : {xy, f, x_or_y, c}) drop(e);
}

TEST_F(KddTest, SubstitutionCases)
{
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  EXPECT_EQ(Kdd_bddSubstitute(k, xy, one(), 0), x(1));
  EXPECT_EQ(Kdd_bddSubstitute(k, xy, one(), kVars), nullptr);
  EXPECT_EQ(Kdd_bddSubstitute(k, xy, one(), -1), nullptr);
  std::vector<DdEdge> ids(k->projections, k->projections + kVars);
  EXPECT_EQ(Kdd_bddSubstituteVector(k, xy, ids.data()), xy);
  std::vector<int> identity(kVars);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(Kdd_bddRenameVariables(k, xy, identity.data()), xy);
  /* Triples exchange the first two of each group of three. */
  DdEdge list[6] = {x(0), x(1), x(2), x(3), x(4), x(5)};
  DdEdge t = keep(Kdd_bddExchangeInTriples(k, xy, list, 6));
  EXPECT_EQ(t, xy);
  DdEdge x3x5 = keep(Kdd_bddConj(k, x(3), x(5)));
  DdEdge t2 = keep(Kdd_bddExchangeInTriples(k, x3x5, list, 6));
  DdEdge x4x5 = keep(Kdd_bddConj(k, x(4), x(5)));
  EXPECT_EQ(t2, x4x5);
  for (DdEdge e : {xy, t, x3x5, t2, x4x5}) drop(e);
}

TEST_F(KddTest, VariableMapNeedsInstalling)
{
  EXPECT_EQ(Kdd_bddApplyVariableMap(k, x(0)), nullptr);
  DdEdge a[1] = {x(0)}, b[1] = {x(1)};
  ASSERT_EQ(Kdd_InstallVariableMap(k, a, b, 1), 1);
  EXPECT_EQ(Kdd_bddApplyVariableMap(k, x(0)), x(1));
  /* A second map flushes the cached results of the first. */
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge r = keep(Kdd_bddIfThenElse(k, xy, x(2), x(3)));
  double deletions = k->memo_deletions;
  DdEdge c[1] = {x(2)};
  ASSERT_EQ(Kdd_InstallVariableMap(k, a, c, 1), 1);
  EXPECT_GT(k->memo_deletions, deletions);
  EXPECT_EQ(Kdd_bddApplyVariableMap(k, x(0)), x(2));
  drop(r);
  drop(xy);
  /* The map follows the growth of the variable set. */
  DdEdge far = Kdd_bddVarOfIndex(k, 30);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(k->var_map[30], 30);
}

}  // namespace
}  // namespace kddtest

namespace kddtest {
namespace {

/* Kept maps give what a permutation with the same entries gives, also
   when the map is not one-to-one and when it is applied again after other
   work; a map freed and made again with other entries (which may reuse
   its memory) does not see the results of the first. */
TEST_F(KddTest, KeptVariableMapsAgreeWithPermutations)
{
  /* Even variables to the odd ones after them, odd ones kept: the maps an
     encoding keeps between current and next variables. */
  std::vector<int> to_odd(kVars), to_even(kVars);
  for (int i = 0; i < kVars; i++) {
    to_odd[i] = i | 1;
    to_even[i] = i & ~1;
  }
  for (int round = 0; round < 2; round++) {
    DdVarMap* odd = Kdd_VarMapCreate(k, to_odd.data(), kVars);
    DdVarMap* even = Kdd_VarMapCreate(k, round == 0 ? to_even.data() : to_odd.data(), kVars);
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(even, nullptr);
    for (int trial = 0; trial < 10; trial++) {
      DdEdge f = build(k, random_table(rng));
      for (int again = 0; again < 2; again++) {
        DdEdge m1 = keep(Kdd_bddApplyVarMap(k, f, odd));
        DdEdge p1 = keep(Kdd_bddRenameVariables(k, f, to_odd.data()));
        EXPECT_EQ(m1, p1);
        DdEdge m2 = keep(Kdd_bddApplyVarMap(k, f, even));
        DdEdge p2 = keep(Kdd_bddRenameVariables(k, f, round == 0 ? to_even.data() : to_odd.data()));
        EXPECT_EQ(m2, p2);
        for (DdEdge e : {m1, p1, m2, p2}) drop(e);
      }
      drop(f);
    }
    Kdd_VarMapFree(k, odd);
    Kdd_VarMapFree(k, even);
  }
  /* Indexes beyond the map keep their place. */
  DdVarMap* shift = Kdd_VarMapCreate(k, to_odd.data(), 2);
  DdEdge f = keep(Kdd_bddConj(k, x(0), x(5)));
  DdEdge r = keep(Kdd_bddApplyVarMap(k, f, shift));
  DdEdge expected = keep(Kdd_bddConj(k, x(1), x(5)));
  EXPECT_EQ(r, expected);
  for (DdEdge e : {f, r, expected}) drop(e);
  Kdd_VarMapFree(k, shift);
}

}  // namespace
}  // namespace kddtest
