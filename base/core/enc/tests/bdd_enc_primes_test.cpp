/* Prime implicants of small boolean functions, checked by brute force:
   each implicant implies the function, dropping any of its literals breaks
   that, and together they cover the function. */
#include <string>
#include <vector>

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/tests/enc_env.h"
#include "tests/support/dd_budget.h"

namespace {

class BddEncPrimesTest : public EncTest {
 protected:
  node_ptr a = Nil, b = Nil, c = Nil, d = Nil;
  array_t* layers = nullptr;

  void SetUp() override
  {
    EncTest::SetUp();
    a = var("a");
    b = var("b");
    c = var("c");
    d = var("d");
    SymbLayer_ptr model = layer("model");
    for (node_ptr v : {a, b, c}) SymbLayer_declare_state_var(model, v, boolean_type());
    SymbLayer_declare_input_var(model, d, boolean_type());
    commit("model");
    layers = array_alloc(sizeof(char*), 1);
    array_insert_last(const char*, layers, "model");
  }
  void TearDown() override
  {
    array_free(layers);
    EncTest::TearDown();
  }
  bdd_ptr to_bdd(node_ptr expr) { return BddEnc_expr_to_bdd(bdd_enc(), expr, Nil); }
  /* The BDD of the conjunction of the COLON(symbol, value) list, leaving
     out the literal skip (every occurrence: a variable listed among both
     the state-input and the state symbols comes twice). */
  bdd_ptr cube_of(node_ptr list, node_ptr skip = Nil)
  {
    bdd_ptr result = bdd_true(dd);
    for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
      if (node_get_left(l) == skip) continue;
      node_ptr colon = node_get_left(l);
      EXPECT_EQ(node_get_type(colon), COLON);
      bdd_ptr lit = to_bdd(n(EQUAL, node_get_left(colon), node_get_right(colon)));
      bdd_and_accumulate(dd, &result, lit);
      bdd_free(dd, lit);
    }
    return result;
  }
};

TEST_F(BddEncPrimesTest, PrimesImplyAreMinimalAndCover)
{
  BddEnc_ptr enc = bdd_enc();
  const std::vector<std::pair<const char*, node_ptr>> cases = {
      {"a & b | c", n(OR, n(AND, a, b), c)},
      {"a xor b", n(XOR, a, b)},
      {"(a | b) & (c | !d)", n(AND, n(OR, a, b), n(OR, c, n(NOT, d)))},
      {"a & b & c & d", n(AND, a, n(AND, b, n(AND, c, d)))},
      {"TRUE", T()},
      {"FALSE", F()},
  };
  for (const auto& cs : cases) {
    bdd_ptr f = to_bdd(cs.second);
    array_t* primes = BddEnc_ComputePrimeImplicants(enc, layers, f);
    bdd_ptr cover = bdd_false(dd);
    for (int i = 0; i < array_n(primes); ++i) {
      node_ptr list = array_fetch(node_ptr, primes, i);
      bdd_ptr p = cube_of(list);
      EXPECT_TRUE(bdd_leq(dd, p, f)) << cs.first << " prime " << i;
      for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
        bdd_ptr wider = cube_of(list, node_get_left(l));
        EXPECT_FALSE(bdd_leq(dd, wider, f)) << cs.first << " prime " << i << " without " << str(node_get_left(l));
        bdd_free(dd, wider);
      }
      bdd_or_accumulate(dd, &cover, p);
      bdd_free(dd, p);
      NodeMgr_free_list(nm, list);
    }
    EXPECT_EQ(cover, f) << cs.first;
    if (std::string(cs.first) == "FALSE") {
      EXPECT_EQ(array_n(primes), 0);
    }
    array_free(primes);
    bdd_free(dd, cover);
    bdd_free(dd, f);
  }
}

TEST_F(BddEncPrimesTest, SingleVariableAndSymbolOrder)
{
  BddEnc_ptr enc = bdd_enc();
  bdd_ptr f = to_bdd(a);
  array_t* primes = BddEnc_ComputePrimeImplicants(enc, layers, f);
  ASSERT_EQ(array_n(primes), 1);
  node_ptr list = array_fetch(node_ptr, primes, 0);
  /* a is both a state-input and a state symbol: listed twice. */
  EXPECT_EQ(node_get_left(list), n(COLON, a, T()));
  ASSERT_NE(node_get_right(list), Nil);
  EXPECT_EQ(node_get_left(node_get_right(list)), n(COLON, a, T()));
  EXPECT_EQ(node_get_right(node_get_right(list)), Nil);
  NodeMgr_free_list(nm, list);
  array_free(primes);
  bdd_free(dd, f);

  /* Symbols come in reverse order of the collected list (a, b, c, d, then
     a, b, c, then d): d of the input symbols leads, then a twice, then d. */
  f = to_bdd(n(AND, n(NOT, a), d));
  primes = BddEnc_ComputePrimeImplicants(enc, layers, f);
  ASSERT_EQ(array_n(primes), 1);
  list = array_fetch(node_ptr, primes, 0);
  std::vector<node_ptr> got;
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) got.push_back(node_get_left(l));
  const std::vector<node_ptr> want = {n(COLON, d, T()), n(COLON, a, F()), n(COLON, d, T()), n(COLON, a, F())};
  EXPECT_EQ(got, want);
  NodeMgr_free_list(nm, list);
  array_free(primes);
  bdd_free(dd, f);
}

TEST_F(BddEncPrimesTest, WordsAreRefused)
{
  SymbLayer_ptr words = layer("words");
  SymbLayer_declare_state_var(words, var("w"), word_type(2));
  commit("words");
  array_insert_last(const char*, layers, "words");
  bdd_ptr f = to_bdd(n(EQUAL, var("w"), uw(1, 2)));
  take_err();
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { BddEnc_ComputePrimeImplicants(bdd_enc(), layers, f); }));
  EXPECT_NE(take_err().find("BddEnc_ComputePrimeImplicants: words not yet handled"), std::string::npos);
  bdd_free(dd, f);
}

/* The package runs out of vertices at every step of the computation in
   turn: each run ends with the reported error or with the primes, and
   nothing it made outlives it (the tear-down audits the references, the
   leak checker the memory). */
TEST_F(BddEncPrimesTest, RunningOutOfVerticesLeavesNothingBehind)
{
  BddEnc_ptr enc = bdd_enc();
  bdd_ptr f = to_bdd(n(OR, n(AND, a, n(NOT, b)), n(AND, c, d)));
  array_t* primes = nullptr;
  take_err();
  const int failures =
      failures_until_done(dd, errmgr(), [&] { primes = BddEnc_ComputePrimeImplicants(enc, layers, f); });
  EXPECT_GT(failures, 0);
  EXPECT_NE(take_err().find("= NULL"), std::string::npos);
  ASSERT_NE(primes, nullptr);
  EXPECT_EQ(array_n(primes), 2);
  for (int i = 0; i < array_n(primes); ++i) NodeMgr_free_list(nm, array_fetch(node_ptr, primes, i));
  array_free(primes);
  bdd_free(dd, f);
}

}  // namespace
