/* Relational product against brute force, and the counting, picking,
   care-set and conversion operations started again after interrupting
   reorderings. */
#include <stdio.h>
#include <stdlib.h>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

class RelProd : public KddTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RelProd, AgreesWithConjunctionThenQuantification)
{
  if (GetParam()) stress_gc();
  for (int trial = 0; trial < 40; trial++) {
    TT tf = random_table(rng), tg = random_table(rng);
    DdEdge f = build(k, tf), g = build(k, tg);
    unsigned mask = rng() & (kRows - 1);
    if (trial % 5 == 0) mask = 0;
    DdEdge cube = cube_of(k, mask);
    struct Case {
      DdEdge a, b;
      TT ta, tb;
    } cases[] = {{f, g, tf, tg}, {Kdd_Not(f), g, ~tf, tg}, {g, f, tg, tf}, {f, f, tf, tf},
                 {f, Kdd_Not(g), tf, ~tg}};
    for (const Case& c : cases) {
      TT expected = exists_table(c.ta & c.tb, mask);
      DdEdge r = keep(Kdd_bddRelProduct(k, c.a, c.b, cube));
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(table_of(k, r), expected) << trial;
      DdEdge again = build(k, expected);
      EXPECT_EQ(again, r);
      drop(again);
      drop(r);
    }
    /* The limited form with room enough gives the same. */
    DdEdge r = keep(Kdd_bddRelProductLimit(k, f, g, cube, 1u << 20));
    EXPECT_EQ(table_of(k, r), exists_table(tf & tg, mask));
    drop(r);
    for (DdEdge e : {cube, f, g}) drop(e);
  }
}

INSTANTIATE_TEST_SUITE_P(Collect, RelProd, ::testing::Values(false, true));

TEST_F(KddTest, RelationalProductEdgeCases)
{
  DdEdge f = build(k, random_table(rng));
  DdEdge g = build(k, random_table(rng));
  DdEdge cube = cube_of(k, 0x2A);
  EXPECT_EQ(Kdd_bddRelProduct(k, f, Kdd_Not(f), cube), zero());
  DdEdge conj = keep(Kdd_bddConj(k, f, g));
  EXPECT_EQ(Kdd_bddRelProduct(k, f, g, one()), conj);
  DdEdge some = keep(Kdd_bddSome(k, g, cube));
  EXPECT_EQ(Kdd_bddRelProduct(k, one(), g, cube), some);
  EXPECT_EQ(Kdd_bddRelProduct(k, g, one(), cube), some);

  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge yz = keep(Kdd_bddConj(k, x(1), x(2)));
  DdEdge xz = keep(Kdd_bddConj(k, x(0), x(2)));
  EXPECT_EQ(Kdd_bddRelProduct(k, xy, yz, x(1)), xz);
  EXPECT_EQ(Kdd_bddRelProduct(k, xy, Kdd_Not(x(1)), x(1)), zero());

  /* A cube with a negative literal is refused. */
  char* text = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&text, &len);
  Kdd_SetErrorStream(k, err);
  EXPECT_EQ(Kdd_bddRelProduct(k, f, g, Kdd_Not(x(3))), nullptr);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_BadArgument);
  Kdd_ClearErrorCode(k);
  fclose(err);
  EXPECT_STREQ(text, "Error: Can only abstract positive cubes\n");
  free(text);
  Kdd_SetErrorStream(k, stderr);

  /* The limited form restores the limit, whether it succeeds or not. */
  for (DdEdge e : {f, g, cube, conj, some, xy, yz, xz}) drop(e);
}

TEST_F(KddTest, RelationalProductFailsPastItsLimit)
{
  DdEdge f = pairs_equal(k, 0, 5), g = pairs_equal(k, 5, 10);
  DdEdge cube = Kdd_bddVarOfIndex(k, 19);
  /* The product needs more vertices than one chunk holds: once the free
     list runs empty again, the live-vertex limit applies. */
  EXPECT_EQ(Kdd_bddRelProductLimit(k, f, g, cube, 10), nullptr);
  EXPECT_EQ(Kdd_GetErrorCode(k), DdErr_TooManyNodes);
  EXPECT_EQ(Kdd_GetLiveLimit(k), 0xFFFFFFFFu);
  Kdd_ClearErrorCode(k);
  DdEdge r = keep(Kdd_bddRelProductLimit(k, f, g, cube, 100000));
  DdEdge expect = pairs_equal(k, 0, 9);
  EXPECT_EQ(r, expect);
  EXPECT_EQ(Kdd_GetLiveLimit(k), 0xFFFFFFFFu);
  for (DdEdge e : {f, g, r, expect}) drop(e);
}

/* Every entry restarts from scratch while a reordering interrupts it and
   leaves no reference behind. */
TEST_F(KddTest, OperationsRestartAfterInterruptingReorderings)
{
  fake_reorder_count() = 0;
  for (int trial = 0; trial < 8; trial++) {
    TT tf = random_table(rng), tg = random_table(rng) | var_table(trial);
    DdEdge f = build(k, tf), g = build(k, tg);
    unsigned mask = rng() & (kRows - 1);
    DdEdge cube = cube_of(k, mask);
    interrupt_operations(k);
    DdEdge rp = keep(Kdd_bddRelProduct(k, f, g, cube));
    DdEdge sup = keep(Kdd_SupportCube(k, f));
    DdEdge gc = keep(Kdd_bddGenCofactor(k, f, g));
    DdEdge ess = keep(Kdd_bddEssentialCube(k, f));
    DdEdge add = keep(Kdd_bddToAddBool(k, f));
    DdEdge back = keep(Kdd_addBoolToBdd(k, add));
    DdEdge add01 = keep(Kdd_bddTo01Add(k, Kdd_Not(f)));
    int length = 0;
    DdEdge wide = tf.any() ? keep(Kdd_bddWidestCube(k, f, &length)) : nullptr;
    Kdd_AutoReorderOff(k);
    EXPECT_EQ(table_of(k, rp), exists_table(tf & tg, mask));
    EXPECT_EQ(table_of(k, gc) & tg, tf & tg);
    EXPECT_EQ(back, f);
    for (unsigned a = 0; a < kRows; a++) {
      ASSERT_EQ(eval_add(add01, a), tf[a] ? exprs().num(0) : exprs().num(1));
    }
    if (wide != nullptr) {
      EXPECT_TRUE(Kdd_bddImplies(k, wide, f));
    }
    for (DdEdge e : {rp, sup, gc, ess, add, back, add01, wide, cube, f, g}) drop(e);
  }
  EXPECT_GT(fake_reorder_count(), 0);
}

}  // namespace
}  // namespace kddtest
