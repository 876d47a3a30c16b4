/* Generalised cofactors, restriction, components and essential literals
   against brute force on random functions. */
#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

/* The generalised cofactor by its definition: outside c, the value of f at
   the point of c nearest by a distance in which the top variable weighs
   most. */
static TT gen_cofactor_table(DdKernel* k, const TT& f, const TT& c)
{
  unsigned weight[kVars];
  for (int i = 0; i < kVars; i++) weight[i] = 1u << (kVars - 1 - k->level_of_var[i]);
  TT r;
  for (unsigned a = 0; a < kRows; a++) {
    if (c[a]) {
      r[a] = f[a];
      continue;
    }
    unsigned best = ~0u, at = 0;
    for (unsigned b = 0; b < kRows; b++) {
      if (!c[b]) continue;
      unsigned d = 0;
      for (int i = 0; i < kVars; i++) d += ((a ^ b) >> i & 1) ? weight[i] : 0;
      if (d < best) {
        best = d;
        at = b;
      }
    }
    r[a] = f[at];
  }
  return r;
}

class GenCof : public KddTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GenCof, CofactorsAndRestrictionsAgreeOnTheCareSet)
{
  if (GetParam()) stress_gc();
  for (int trial = 0; trial < 20; trial++) {
    TT tf = random_table(rng), tc = random_table(rng);
    if (tc.none()) continue;
    DdEdge f = build(k, tf), c = build(k, tc);
    DdEdge g = keep(Kdd_bddGenCofactor(k, f, c));
    EXPECT_EQ(table_of(k, g), gen_cofactor_table(k, tf, tc)) << trial;
    DdEdge gn = keep(Kdd_bddGenCofactor(k, Kdd_Not(f), c));
    EXPECT_EQ(gn, Kdd_Not(g));

    DdEdge r = keep(Kdd_bddCareRestrict(k, f, c));
    EXPECT_EQ(table_of(k, r) & tc, tf & tc);
    EXPECT_LE(Kdd_GraphSize(r), Kdd_GraphSize(f));
    if (Kdd_GraphSize(r) == Kdd_GraphSize(f)) {
      EXPECT_EQ(r, f);
    }

    DdEdge af = keep(Kdd_bddToAddBool(k, f)), ac = keep(Kdd_bddToAddBool(k, c));
    DdEdge ar = keep(Kdd_addCareRestrict(k, af, ac));
    for (unsigned a = 0; a < kRows; a++) {
      if (tc[a]) ASSERT_EQ(eval_add(ar, a), tf[a] ? exprs().t() : exprs().f());
      else ASSERT_TRUE(eval_add(ar, a) == exprs().t() || eval_add(ar, a) == exprs().f());
    }
    EXPECT_LE(Kdd_GraphSize(ar), Kdd_GraphSize(af));
    for (DdEdge e : {g, gn, r, af, ac, ar, f, c}) drop(e);
  }
}

TEST_P(GenCof, SplitComponentsMakeTheFunction)
{
  if (GetParam()) stress_gc();
  for (int trial = 0; trial < 15; trial++) {
    TT tf = random_table(rng);
    DdEdge f = build(k, tf);
    DdEdge* parts = Kdd_bddGenCofactorSplit(k, f);
    ASSERT_NE(parts, nullptr);
    DdEdge acc = one();
    Kdd_IncRef(acc);
    DdEdge support = keep(Kdd_SupportCube(k, f));
    for (int i = 0; i < kVars; i++) {
      DdEdge n = keep(Kdd_bddConj(k, acc, parts[i]));
      drop(acc);
      acc = n;
      bool in_support = Kdd_bddImplies(k, support, x(i));
      if (!in_support && tf.any()) {
        EXPECT_EQ(parts[i], one()) << i;
      }
    }
    EXPECT_EQ(acc, f);
    for (int i = 0; i < kVars; i++) drop(parts[i]);
    Mem_free(parts);
    for (DdEdge e : {acc, support, f}) drop(e);
  }
}

INSTANTIATE_TEST_SUITE_P(Collect, GenCof, ::testing::Values(false, true));

TEST_F(KddTest, EssentialLiteralsAndMonotonicity)
{
  for (int trial = 0; trial < 40; trial++) {
    TT tf = random_table(rng);
    /* Sometimes force literals on. */
    if (trial % 2) tf &= var_table(trial % kVars) & ~var_table((trial + 3) % kVars);
    DdEdge f = build(k, tf);
    DdEdge expect = one();
    Kdd_IncRef(expect);
    for (int i = kVars - 1; i >= 0; i--) {
      TT xi = var_table(i);
      int phase = -1;
      if (tf.any() && (tf & ~xi).none()) phase = 1;
      if (tf.any() && (tf & xi).none()) phase = 0;
      EXPECT_EQ(Kdd_bddImpliesLiteral(k, f, i, 1), (tf & ~xi).none());
      EXPECT_EQ(Kdd_bddImpliesLiteral(k, f, i, 0), (tf & xi).none());
      if (phase >= 0) {
        DdEdge n = keep(Kdd_bddConj(k, expect, Kdd_NotCond(x(i), phase == 0)));
        drop(expect);
        expect = n;
      }
      bool decreasing = true;
      for (unsigned a = 0; a < kRows; a++) {
        if (!((a >> i) & 1) && tf[a | (1u << i)] && !tf[a]) decreasing = false;
      }
      EXPECT_EQ(Kdd_bddIsDecreasingIn(k, f, i), decreasing ? one() : zero()) << i;
    }
    if (tf.none()) {
      EXPECT_EQ(Kdd_bddEssentialCube(k, f), one());
    }
    else {
      EXPECT_EQ(Kdd_bddEssentialCube(k, f), expect) << trial;
    }
    drop(expect);
    drop(f);
  }
}

TEST_F(KddTest, CareSetEdgeCases)
{
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge f = build(k, random_table(rng));
  EXPECT_EQ(Kdd_bddGenCofactor(k, f, one()), f);
  EXPECT_EQ(Kdd_bddGenCofactor(k, f, zero()), zero());
  EXPECT_EQ(Kdd_bddCareRestrict(k, f, one()), f);
  EXPECT_EQ(Kdd_bddCareRestrict(k, f, zero()), zero());
  EXPECT_EQ(Kdd_bddGenCofactor(k, xy, x(0)), x(1));
  EXPECT_EQ(Kdd_bddCareRestrict(k, xy, x(0)), x(1));
  EXPECT_EQ(Kdd_bddCareRestrict(k, xy, x(2)), xy);
  EXPECT_EQ(Kdd_bddGenCofactor(k, xy, x(2)), xy);
  EXPECT_EQ(Kdd_bddCareRestrict(k, xy, xy), one());
  EXPECT_EQ(Kdd_bddCareRestrict(k, xy, Kdd_Not(xy)), zero());

  /* Essentials of x.!y.(z + w), of x + y and of a constant. */
  DdEdge zw = keep(Kdd_bddDisj(k, x(2), x(3)));
  DdEdge xny = keep(Kdd_bddConj(k, x(0), Kdd_Not(x(1))));
  DdEdge g = keep(Kdd_bddConj(k, xny, zw));
  DdEdge x_or_y = keep(Kdd_bddDisj(k, x(0), x(1)));
  EXPECT_EQ(Kdd_bddEssentialCube(k, g), xny);
  EXPECT_EQ(Kdd_bddEssentialCube(k, x_or_y), one());
  EXPECT_EQ(Kdd_bddEssentialCube(k, zero()), one());
  EXPECT_EQ(Kdd_bddImpliesLiteral(k, xy, 0, 1), 1);
  EXPECT_EQ(Kdd_bddImpliesLiteral(k, xy, 0, 0), 0);
  EXPECT_EQ(Kdd_bddIsDecreasingIn(k, Kdd_Not(x(0)), 0), one());
  EXPECT_EQ(Kdd_bddIsDecreasingIn(k, x(0), 0), zero());
  EXPECT_EQ(Kdd_bddIsDecreasingIn(k, x(1), 0), one());

  /* ADD restriction with disjoint supports gives f back. */
  DdEdge axy = keep(Kdd_bddToAddBool(k, xy)), az = keep(Kdd_bddToAddBool(k, x(2)));
  EXPECT_EQ(Kdd_addCareRestrict(k, axy, az), axy);
  DdEdge ay = keep(Kdd_bddToAddBool(k, x(1)));
  DdEdge ax = keep(Kdd_bddToAddBool(k, x(0)));
  EXPECT_EQ(Kdd_addCareRestrict(k, axy, ax), ay);

  /* Bounds. */
  EXPECT_EQ(Kdd_bddBetweenBounds(k, xy, xy), xy);
  EXPECT_EQ(Kdd_bddBetweenBounds(k, xy, x(0)), xy);
  EXPECT_EQ(Kdd_bddBetweenBounds(k, x(0), xy), nullptr);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_BadArgument);
  Kdd_ClearErrorCode(k);
  EXPECT_EQ(Kdd_bddBetweenBounds(k, nullptr, nullptr), nullptr);
  for (DdEdge e : {xy, f, zw, xny, g, x_or_y, axy, az, ay, ax}) drop(e);
}

TEST(ClauseInfo, ReadsClausesAndRejectsBadRequests)
{
  DdClauseInfo* ci = (DdClauseInfo*)Mem_alloc(sizeof(DdClauseInfo));
  ci->count = 40;
  ci->vars = (uint32_t*)Mem_alloc(sizeof(uint32_t) * 80);
  ci->phases = (uint64_t*)Mem_alloc(sizeof(uint64_t) * 2);
  for (uint32_t i = 0; i < 80; i++) ci->vars[i] = 1000 + i;
  ci->phases[0] = 0x8000000000000001ull; /* clause 0 first, clause 31 second */
  ci->phases[1] = 0x4ull;                /* clause 33 first */
  struct Case {
    uint32_t clause;
    int ok, p1, p2;
  } cases[] = {{0, 1, 1, 0}, {31, 1, 0, 1}, {33, 1, 1, 0}, {39, 1, 0, 0}, {40, 0, -1, -1}};
  for (const Case& c : cases) {
    uint32_t v1 = 7, v2 = 7;
    int p1 = -1, p2 = -1;
    ASSERT_EQ(Kdd_ClauseInfoRead(ci, c.clause, &v1, &v2, &p1, &p2), c.ok) << c.clause;
    EXPECT_EQ(p1, c.p1);
    EXPECT_EQ(p2, c.p2);
    if (c.ok) {
      EXPECT_EQ(v1, 1000 + 2 * c.clause);
      EXPECT_EQ(v2, 1001 + 2 * c.clause);
    }
    else {
      EXPECT_EQ(v1, 7u);
    }
  }
  uint32_t v1, v2;
  int p1, p2;
  EXPECT_EQ(Kdd_ClauseInfoRead(nullptr, 0, &v1, &v2, &p1, &p2), 0);
  uint64_t* phases = ci->phases;
  ci->phases = nullptr;
  EXPECT_EQ(Kdd_ClauseInfoRead(ci, 0, &v1, &v2, &p1, &p2), 0);
  ci->phases = phases;
  Kdd_ClauseInfoFree(ci);
  Kdd_ClauseInfoFree(nullptr);
}

}  // namespace
}  // namespace kddtest
