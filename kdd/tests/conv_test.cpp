/* Conversions between BDDs and ADDs, and the enumeration of all minterms,
   against truth tables. */
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <string>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

class Conv : public KddTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Conv, ConversionsFollowTheTruthTable)
{
  if (GetParam()) stress_gc();
  Exprs& e = exprs();
  for (int trial = 0; trial < 25; trial++) {
    TT tf = random_table(rng);
    DdEdge f = build(k, tf);
    for (DdEdge g : {f, Kdd_Not(f)}) {
      TT tg = g == f ? tf : ~tf;
      DdEdge add = keep(Kdd_bddToAddBool(k, g));
      DdEdge add01 = keep(Kdd_bddTo01Add(k, g));
      for (unsigned a = 0; a < kRows; a++) {
        ASSERT_EQ(eval_add(add, a), tg[a] ? e.t() : e.f());
        ASSERT_EQ(eval_add(add01, a), tg[a] ? e.num(1) : e.num(0));
      }
      EXPECT_FALSE(Kdd_IsComplement(add));
      EXPECT_EQ(Kdd_addBoolToBdd(k, add), g);
      /* The 0/1 complement of the 0/1 ADD is that of the complement. */
      DdEdge c01 = keep(kddAdd01Compl(k, add01));
      DdEdge other = keep(Kdd_bddTo01Add(k, Kdd_Not(g)));
      EXPECT_EQ(c01, other);
      for (DdEdge x : {add, add01, c01, other}) drop(x);
    }
    drop(f);
  }
}

INSTANTIATE_TEST_SUITE_P(Collect, Conv, ::testing::Values(false, true));

TEST_F(KddTest, ConversionEdgeCases)
{
  Exprs& e = exprs();
  EXPECT_EQ(Kdd_addBoolToBdd(k, k->leaf_false), zero());
  EXPECT_EQ(Kdd_addBoolToBdd(k, k->leaf_true), one());
  EXPECT_EQ(Kdd_bddTo01Add(k, zero()), k->leaf_num_zero);
  EXPECT_EQ(Kdd_bddTo01Add(k, one()), k->leaf_num_one);
  DdEdge nx = keep(Kdd_bddToAddBool(k, Kdd_Not(x(0))));
  EXPECT_EQ(Kdd_Regular(nx)->var_index, 0u);
  EXPECT_EQ(nx->then_edge, k->leaf_false);
  EXPECT_EQ(nx->else_edge, k->leaf_true);

  char* text = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&text, &len);
  Kdd_SetErrorStream(k, err);
  EXPECT_EQ(Kdd_addBoolToBdd(k, k->leaf_num_one), nullptr);
  /* Deeper down too, with nothing left referenced. */
  DdEdge seven = keep(Kdd_addLeaf(k, e.num(7)));
  DdEdge mixed = keep(Kdd_addBoolIte(k, nx, seven, k->leaf_true));
  EXPECT_EQ(Kdd_addBoolToBdd(k, mixed), nullptr);
  fclose(err);
  EXPECT_STREQ(text,
               "Error: Can only convert Add with FALSE or TRUE leaves to Bdd."
               "Error: Can only convert Add with FALSE or TRUE leaves to Bdd.");
  free(text);
  Kdd_SetErrorStream(k, stderr);
  Kdd_ClearErrorCode(k);
  for (DdEdge x : {nx, seven, mixed}) drop(x);
}

/* Minterms of a truth table over the variables in `order`: index of the
   row under the variables' values, as a set of strings. */
static std::string minterm_key(DdKernel* k, DdEdge m, const std::vector<int>& order)
{
  std::string s;
  DdEdge zero = Kdd_Not(k->leaf_true);
  for (int v : order) {
    DdEdge pos = Kdd_bddConj(k, m, k->projections[v]);
    Kdd_IncRef(pos);
    s += pos == zero ? '0' : '1';
    Kdd_DecRefRecursive(k, pos);
  }
  return s;
}

TEST_F(KddTest, PickAllTermsListsEveryMinterm)
{
  for (int trial = 0; trial < 20; trial++) {
    /* A function of the variables in `used`, listed over them in a
       shuffled order. */
    std::vector<int> used;
    for (int i = 0; i < kVars; i++) {
      if (rng() & 1) used.push_back(i);
    }
    std::shuffle(used.begin(), used.end(), rng);
    unsigned mask = 0;
    for (int v : used) mask |= 1u << v;
    TT tf = random_table(rng);
    for (unsigned a = 0; a < kRows; a++) tf[a] = tf[a & mask];
    DdEdge f = build(k, tf);
    std::vector<DdEdge> vars;
    for (int v : used) vars.push_back(x(v));
    int expected = (int)(tf.count() >> (kVars - used.size()));
    std::vector<DdEdge> result((size_t)expected + 3, nullptr);
    ASSERT_EQ(Kdd_PickAllTerms(k, f, vars.data(), (int)vars.size(), result.data(),
                               (int)result.size()),
              0);
    std::set<std::string> seen;
    DdEdge acc = zero();
    Kdd_IncRef(acc);
    for (int i = 0; i < expected; i++) {
      ASSERT_NE(result[(size_t)i], nullptr);
      EXPECT_EQ(Kdd_MintermCount(k, result[(size_t)i], (int)used.size()), 1.0);
      EXPECT_TRUE(Kdd_bddImplies(k, result[(size_t)i], f));
      EXPECT_TRUE(seen.insert(minterm_key(k, result[(size_t)i], used)).second);
      DdEdge n = keep(Kdd_bddDisj(k, acc, result[(size_t)i]));
      drop(acc);
      acc = n;
    }
    EXPECT_EQ(acc, f);
    EXPECT_EQ(result[(size_t)expected], nullptr);
    drop(acc);
    for (int i = 0; i < expected; i++) drop(result[(size_t)i]);

    /* One entry too few: failure, nothing left referenced. */
    if (expected > 0) {
      char* text = nullptr;
      size_t len = 0;
      FILE* err = open_memstream(&text, &len);
      Kdd_SetErrorStream(k, err);
      EXPECT_EQ(Kdd_PickAllTerms(k, f, vars.data(), (int)vars.size(), result.data(), expected - 1),
                1);
      fclose(err);
      EXPECT_STREQ(text, "Kdd_PickAllTerms: result array too small\n");
      free(text);
      Kdd_SetErrorStream(k, stderr);
    }
    drop(f);
  }
}

TEST_F(KddTest, PickAllTermsEdgeCases)
{
  DdEdge r[8] = {};
  DdEdge vxy[2] = {x(0), x(1)};
  ASSERT_EQ(Kdd_PickAllTerms(k, x(0), vxy, 2, r, 8), 0);
  DdEdge xy = keep(Kdd_bddConj(k, x(0), x(1)));
  DdEdge xny = keep(Kdd_bddConj(k, x(0), Kdd_Not(x(1))));
  EXPECT_EQ(r[0], xy);
  EXPECT_EQ(r[1], xny);
  EXPECT_EQ(r[2], nullptr);
  drop(r[0]);
  drop(r[1]);
  r[0] = r[1] = nullptr;
  DdEdge x_or_y = keep(Kdd_bddDisj(k, x(0), x(1)));
  ASSERT_EQ(Kdd_PickAllTerms(k, x_or_y, vxy, 2, r, 8), 0);
  EXPECT_NE(r[2], nullptr);
  EXPECT_EQ(r[3], nullptr);
  for (int i = 0; i < 3; i++) drop(r[i]);
  r[0] = r[1] = r[2] = nullptr;
  EXPECT_EQ(Kdd_PickAllTerms(k, zero(), vxy, 2, r, 8), 0);
  EXPECT_EQ(r[0], nullptr);

  /* Reordering stays on with its method, after success and failure. */
  Kdd_AutoReorderOn(k, DD_REORDER_WINDOW3);
  int method = 0;
  EXPECT_EQ(Kdd_PickAllTerms(k, x_or_y, vxy, 2, r, 1), 1);
  EXPECT_EQ(Kdd_AutoReorderStatus(k, &method), 1);
  EXPECT_EQ(method, DD_REORDER_WINDOW3);
  EXPECT_EQ(Kdd_PickAllTerms(k, x(1), vxy, 2, r, 8), 0);
  EXPECT_EQ(Kdd_AutoReorderStatus(k, &method), 1);
  EXPECT_EQ(method, DD_REORDER_WINDOW3);
  Kdd_AutoReorderOff(k);
  drop(r[0]);
  drop(r[1]);

  char* text = nullptr;
  size_t len = 0;
  FILE* err = open_memstream(&text, &len);
  Kdd_SetErrorStream(k, err);
  EXPECT_EQ(Kdd_PickAllTerms(k, x_or_y, vxy, 2, nullptr, 8), 1);
  fclose(err);
  EXPECT_STREQ(text, "Kdd_PickAllTerms: result == NULL\n");
  free(text);
  Kdd_SetErrorStream(k, stderr);
  for (DdEdge e : {xy, xny, x_or_y}) drop(e);
}

}  // namespace
}  // namespace kddtest
