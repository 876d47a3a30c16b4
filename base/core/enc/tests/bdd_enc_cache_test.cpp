/* The store of a BDD encoding: variables and evaluation results. */
#include <regex>
#include <string>
#include <vector>

#include "base/core/enc/tests/enc_env.h"

class BddEncCacheTest : public EncTest {
 protected:
  BddEncCache_ptr cache = nullptr;
  node_ptr x = Nil, y = Nil, d = Nil;
  void SetUp() override
  {
    EncTest::SetUp();
    x = var("x");
    y = var("y");
    d = var("d");
    SymbLayer_ptr l = layer("model");
    SymbLayer_declare_state_var(l, x, boolean_type());
    SymbLayer_declare_state_var(l, y, boolean_type());
    SymbLayer_declare_define(l, d, Nil, n(NOT, x));
    cache = BddEncCache_create(st, dd);
  }
  void TearDown() override
  {
    BddEncCache_destroy(cache);
    EncTest::TearDown();
  }
  /* A one-element result holding a new leaf. */
  array_t* result(node_ptr leaf)
  {
    array_t* vec = array_alloc(sizeof(add_ptr), 1);
    array_insert_last(add_ptr, vec, add_leaf(dd, leaf));
    return vec;
  }
  bool cached(node_ptr key)
  {
    array_t* vec = BddEncCache_get_result(cache, key);
    if (vec == NULL || vec == BDD_ENC_CACHE_EVALUATING) return vec != NULL;
    for (int i = 0; i < array_n(vec); ++i) add_free(dd, array_fetch(add_ptr, vec, i));
    array_free(vec);
    return true;
  }
};

TEST_F(BddEncCacheTest, VariablesOfDeclaredNamesOnly)
{
  add_ptr v = add_new_var_with_index(dd, 1);
  BddEncCache_store_var(cache, next(x), v);
  EXPECT_TRUE(BddEncCache_knows_var(cache, next(x)));
  add_ptr back = BddEncCache_fetch_var(cache, next(x));
  EXPECT_EQ(back, v);
  add_free(dd, back);
  BddEncCache_drop_var(cache, next(x));
  EXPECT_EQ(BddEncCache_fetch_var(cache, next(x)), nullptr);
  EXPECT_TRUE(fails([&] { BddEncCache_store_var(cache, var("undeclared"), v); }));
  EXPECT_NE(take_err().find("BddEncCache: trying to encode a new var not previously declared\n"),
            std::string::npos);
  add_free(dd, v);
}

TEST_F(BddEncCacheTest, ResultsAreDroppedBySymbol)
{
  set_enable_sexp2bdd_caching(opts());
  BddEncCache_put_result(cache, x, result(T()));
  BddEncCache_put_result(cache, n(CONTEXT, Nil, x), result(T()));
  BddEncCache_put_result(cache, d, result(F()));
  BddEncCache_put_result(cache, y, result(F()));
  BddEncCache_put_result(cache, n(CONTEXT, Nil, y), BDD_ENC_CACHE_EVALUATING);
  BddEncCache_put_result(cache, y, result(T())); /* replaces the first */
  EXPECT_EQ(BddEncCache_get_result(cache, n(CONTEXT, Nil, y)), BDD_ENC_CACHE_EVALUATING);

  NodeList_ptr symbols = NodeList_create_from_element(x);
  BddEncCache_drop_results_on_symbols(cache, symbols);
  NodeList_destroy(symbols);
  EXPECT_FALSE(cached(x));
  EXPECT_FALSE(cached(n(CONTEXT, Nil, x)));
  EXPECT_FALSE(cached(d));
  EXPECT_TRUE(cached(y));

  BddEncCache_drop_all_results(cache);
  EXPECT_FALSE(cached(y));
}

/* The results leave in the order their keys came, whatever the addresses
   of the keys; the log names the cache by its number. */
TEST_F(BddEncCacheTest, ResultsLeaveInTheOrderTheyCame)
{
  set_enable_sexp2bdd_caching(opts());
  const std::vector<node_ptr> keys = {n(XOR, x, y), x, n(AND, x, y), d, n(OR, y, x), n(NOT, x),
                                      n(IFF, x, y), n(CONTEXT, Nil, x), n(XNOR, y, x)};
  std::string expected;
  for (node_ptr key : keys) {
    BddEncCache_put_result(cache, key, result(T()));
    expected += "'" + str(key) + "'\n";
  }
  BddEncCache_put_result(cache, x, result(F())); /* keeps its place */
  take_log();
  set_verbose_level(opts(), 5);
  NodeList_ptr symbols = NodeList_create_from_element(x);
  BddEncCache_drop_results_on_symbols(cache, symbols);
  NodeList_destroy(symbols);
  set_verbose_level(opts(), 0);
  const std::string log = take_log();
  std::string removed;
  const std::regex line("BddEncCache [0-9a-f]+: removing evaluation of expression: \n--->  ('[^\n]*')\n");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
    removed += (*it)[1].str() + "\n";
  }
  EXPECT_EQ(removed, expected) << log;
}

TEST_F(BddEncCacheTest, NothingIsKeptWhenCachingIsOff)
{
  unset_enable_sexp2bdd_caching(opts());
  BddEncCache_put_result(cache, x, result(T()));
  BddEncCache_put_result(cache, y, BDD_ENC_CACHE_EVALUATING);
  EXPECT_FALSE(cached(x));
  EXPECT_FALSE(cached(y));
}
