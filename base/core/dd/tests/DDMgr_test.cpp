/* The decision-diagram manager: set-up in an environment, the wrappers'
   results and references, and the reports of failed operations. */
#include <functional>
#include <vector>

#include "base/core/dd/tests/dd_env.h"
#include "base/core/wff/ExprMgr.h"

namespace {

constexpr int kVars = 4;

class DDMgrTest : public DdEnvTest {
 protected:
  std::vector<bdd_ptr> x;
  void SetUp() override
  {
    DdEnvTest::SetUp();
    for (int i = 0; i < kVars; i++) x.push_back(bdd_new_var_with_index(dd, i));
  }
  void TearDown() override
  {
    for (bdd_ptr v : x) bdd_free(dd, v);
    DdEnvTest::TearDown();
  }
  /* Truth table over the first kVars variables (bit a of the result: the
     value under assignment a, bit i of a = variable i). */
  unsigned table(bdd_ptr f)
  {
    unsigned t = 0;
    for (unsigned a = 0; a < (1u << kVars); a++) {
      int values[kVars];
      for (int i = 0; i < kVars; i++) values[i] = (a >> i) & 1;
      if (bdd_eval(dd, f, values)) t |= 1u << a;
    }
    return t;
  }
  unsigned var_table(int i)
  {
    unsigned t = 0;
    for (unsigned a = 0; a < (1u << kVars); a++) {
      if ((a >> i) & 1) t |= 1u << a;
    }
    return t;
  }
  static constexpr unsigned kAll = (1u << (1u << kVars)) - 1;
};

TEST_F(DdEnvTest, InitStoresServicesAndQuitRemovesThem)
{
  EXPECT_NE(DDMgr_get(env), nullptr);
  EXPECT_NE(VarsHandler_get(env), nullptr);
  EXPECT_EQ(dd_get_size(dd), 0);
  EXPECT_EQ(Kdd_GetMemoSlots(kernel()), 0x40000u);
  /* The package's constants are the expression manager's. */
  ExprMgr_ptr exprs = ExprMgr_get(env);
  EXPECT_EQ(Kdd_LeafValue(Kdd_GetTrue(kernel())), ExprMgr_true(exprs));
  EXPECT_EQ(Kdd_LeafValue(Kdd_GetFalse(kernel())), ExprMgr_false(exprs));
  EXPECT_EQ(Kdd_LeafValue(Kdd_GetNumOne(kernel())), ExprMgr_number(exprs, 1));
  EXPECT_EQ(Kdd_LeafValue(Kdd_GetNumZero(kernel())), ExprMgr_number(exprs, 0));
  /* Quit and init again (as a reset does). */
  Dd_quit(env);
  EXPECT_EQ(DDMgr_get(env), nullptr);
  EXPECT_EQ(VarsHandler_get(env), nullptr);
  Dd_init(env);
  dd = DDMgr_get(env);
  ASSERT_NE(dd, nullptr);
}

TEST_F(DDMgrTest, CombinationsAgreeWithTruthTables)
{
  const unsigned a = var_table(0), b = var_table(1), c = var_table(2);
  struct Case {
    const char* name;
    std::function<bdd_ptr()> make;
    unsigned expected;
  };
  const Case cases[] = {
      {"true", [&] { return bdd_true(dd); }, kAll},
      {"false", [&] { return bdd_false(dd); }, 0},
      {"not", [&] { return bdd_not(dd, x[0]); }, ~a & kAll},
      {"and", [&] { return bdd_and(dd, x[0], x[1]); }, a & b},
      {"or", [&] { return bdd_or(dd, x[0], x[1]); }, a | b},
      {"xor", [&] { return bdd_xor(dd, x[0], x[1]); }, a ^ b},
      {"iff", [&] { return bdd_iff(dd, x[0], x[1]); }, ~(a ^ b) & kAll},
      {"imply", [&] { return bdd_imply(dd, x[0], x[1]); }, (~a | b) & kAll},
      {"ite", [&] { return bdd_ite(dd, x[0], x[1], x[2]); }, (a & b) | (~a & c)},
      {"cube union", [&] { return bdd_cube_union(dd, x[0], x[1]); }, a & b},
  };
  for (const Case& k : cases) {
    bdd_ptr r = k.make();
    EXPECT_EQ(table(r), k.expected) << k.name;
    bdd_free(dd, r);
  }
  /* Quantification and composition. */
  bdd_ptr ab = bdd_and(dd, x[0], x[1]);
  bdd_ptr some = bdd_forsome(dd, ab, x[0]);
  EXPECT_EQ(some, x[1]);
  bdd_ptr all = bdd_forall(dd, ab, x[0]);
  EXPECT_TRUE(bdd_is_false(dd, all));
  bdd_ptr comp = bdd_compose(dd, ab, x[2], 1);
  EXPECT_EQ(table(comp), a & c);
  bdd_ptr rel = bdd_and_abstract(dd, x[0], x[1], x[0]);
  EXPECT_EQ(rel, x[1]);
  EXPECT_TRUE(bdd_entailed(dd, ab, x[0]));
  EXPECT_FALSE(bdd_leq(dd, x[0], ab));
  EXPECT_TRUE(bdd_intersects(dd, x[0], x[1]));
  bdd_ptr na = bdd_not(dd, x[0]);
  EXPECT_FALSE(bdd_intersected(dd, x[0], na));
  EXPECT_FALSE(bdd_intersects(dd, all, all));
  EXPECT_EQ(bdd_size(dd, ab), 3);
  EXPECT_EQ(bdd_count_minterm(dd, ab, 2), 1.0);
  for (bdd_ptr f : {ab, some, all, comp, rel, na}) bdd_free(dd, f);
}

TEST_F(DDMgrTest, ReferencesOfNotAndAccumulators)
{
  bdd_ptr n = bdd_not(dd, x[0]);
  bdd_ptr nn = bdd_not(dd, n);
  EXPECT_EQ(nn, x[0]);
  bdd_free(dd, nn);
  bdd_free(dd, n);
  /* The accumulator equal to the second argument stays equal to it. */
  bdd_ptr acc = bdd_dup(x[1]);
  int before = bdd_get_ref_count(dd, x[1]);
  bdd_and_accumulate(dd, &acc, acc);
  EXPECT_EQ(acc, x[1]);
  EXPECT_EQ(bdd_get_ref_count(dd, x[1]), before);
  bdd_or_accumulate(dd, &acc, x[2]);
  EXPECT_EQ(table(acc), var_table(1) | var_table(2));
  bdd_free(dd, acc);
  add_ptr t = add_true(dd);
  add_ptr v = add_new_var_with_index(dd, 3);
  add_and_accumulate(dd, &t, v);
  EXPECT_EQ(t, v);
  add_or_accumulate(dd, &t, v);
  EXPECT_EQ(t, v);
  add_free(dd, t);
  add_free(dd, v);
}

TEST_F(DDMgrTest, CubesPathsAndPicks)
{
  bdd_ptr xy = bdd_and(dd, x[0], x[1]);
  bdd_ptr yz = bdd_and(dd, x[1], x[2]);
  bdd_ptr common = bdd_cube_intersection(dd, xy, yz);
  EXPECT_EQ(common, x[1]);
  bdd_ptr only = bdd_cube_diff(dd, xy, yz);
  EXPECT_EQ(only, x[0]);
  bdd_ptr support = bdd_support(dd, yz);
  EXPECT_EQ(support, yz);

  /* Then-most path to true: x0 | x1 gives x0; !x0 & x1 gives itself. */
  bdd_ptr x_or_y = bdd_or(dd, x[0], x[1]);
  bdd_ptr p = bdd_pick_one_path_cube(dd, x_or_y);
  EXPECT_EQ(p, x[0]);
  bdd_ptr nx = bdd_not(dd, x[0]);
  bdd_ptr nxy = bdd_and(dd, nx, x[1]);
  bdd_ptr q = bdd_get_one_cube(dd, nxy);
  EXPECT_EQ(q, nxy);
  /* The reordering state is the same afterwards, for constants too. */
  dd_enable_dynamic_reordering(dd, DD_REORDER_SIFT);
  bdd_ptr t = bdd_true(dd);
  bdd_ptr pt = bdd_pick_one_path_cube(dd, t);
  EXPECT_EQ(pt, t);
  int method;
  EXPECT_EQ(dd_reordering_status(dd, &method), 1);
  EXPECT_EQ(method, DD_REORDER_SIFT);
  dd_disable_dynamic_reordering(dd);

  /* The constant false is its own minterm. */
  bdd_ptr f = bdd_false(dd);
  bdd_ptr m = bdd_pick_one_minterm(dd, f, x.data(), 2);
  EXPECT_EQ(m, f);
  bdd_ptr m2 = bdd_pick_one_minterm(dd, x_or_y, x.data(), 2);
  EXPECT_TRUE(bdd_entailed(dd, m2, x_or_y));
  EXPECT_EQ(bdd_count_minterm(dd, m2, 2), 1.0);

  /* All terms of true over two variables: x0 first, !x0 from size / 2. */
  bdd_ptr terms[8] = {};
  ASSERT_EQ(bdd_pick_all_terms(dd, t, x.data(), 2, terms, 8), 0);
  bdd_ptr n1 = bdd_not(dd, x[1]);
  const bdd_ptr lits[4][2] = {{x[0], x[1]}, {x[0], n1}, {nx, x[1]}, {nx, n1}};
  const int at[4] = {0, 1, 4, 5};
  for (int i = 0; i < 4; i++) {
    bdd_ptr want = bdd_and(dd, lits[i][0], lits[i][1]);
    bool found = terms[at[i]] == want || terms[at[i] ^ 1] == want;
    EXPECT_TRUE(found) << "term " << i;
    bdd_free(dd, want);
  }
  for (bdd_ptr r : terms) {
    if (r != nullptr) bdd_free(dd, r);
  }

  /* Primes of x0 | x1 cover it. */
  array_t* primes = bdd_compute_primes(dd, x_or_y);
  EXPECT_EQ(array_n(primes), 2);
  for (int i = 0; i < array_n(primes); i++) bdd_free(dd, array_fetch(bdd_ptr, primes, i));
  array_free(primes);
  for (bdd_ptr r : {xy, yz, common, only, support, x_or_y, p, nx, nxy, q, t, pt, f, m, m2, n1}) {
    bdd_free(dd, r);
  }
}

TEST_F(DDMgrTest, ChildrenIndicesAndLevels)
{
  bdd_ptr f = bdd_and(dd, x[0], x[1]);
  EXPECT_EQ(bdd_index(dd, f), 0);
  EXPECT_EQ(bdd_top_level(dd, f), 0);
  EXPECT_EQ(bdd_then(dd, f), x[1]);
  EXPECT_TRUE(bdd_is_false(dd, bdd_else(dd, f)) || bdd_is_complemented(dd, bdd_else(dd, f)));
  EXPECT_EQ(dd_get_level_at_index(dd, 3), 3);
  EXPECT_EQ(dd_get_index_at_level(dd, 2), 2);
  EXPECT_EQ(dd_get_level_at_index(dd, dd_get_size(dd)), -1);
  EXPECT_EQ(dd_get_level_at_index(dd, (int)DD_LEAF_INDEX), (int)DD_LEAF_INDEX);
  EXPECT_EQ(dd_get_allocated_nodes_num(dd), dd_get_node_count(dd));
  EXPECT_EQ(bdd_get_lowest_var_index(dd, f), 1);
  bdd_free(dd, f);
}

/* Every reported failure, through the error manager. */
TEST_F(DDMgrTest, FailuresAreReported)
{
  bdd_ptr t = bdd_true(dd);
  EXPECT_NE(reported([&] { bdd_then(dd, t); }).find("bdd_then: called on a constant bdd."),
            std::string::npos);
  EXPECT_NE(reported([&] { bdd_else(dd, t); }).find("bdd_else: called on a constant bdd."),
            std::string::npos);
  EXPECT_NE(reported([&] { bdd_free(dd, nullptr); }).find("bdd_free: dd_node = NULL"),
            std::string::npos);
  EXPECT_NE(reported([&] { add_free(dd, nullptr); }).find("add_free: dd_node = NULL"),
            std::string::npos);
  EXPECT_NE(reported([&] { add_get_leaf(dd, x[0]); }).find("add_get_leaf: not a leaf!"),
            std::string::npos);
  EXPECT_NE(reported([&] { bdd_get_ref_count(dd, nullptr); })
                .find("Could not make node regular, while getting ref-count."),
            std::string::npos);
  std::string s = reported([&] { dd_get_index_at_level(dd, dd_get_size(dd)); });
  EXPECT_NE(s.find("dd_get_index_at_level: level 4 out of bound."), std::string::npos) << s;
  s = reported([&] { add_new_var_with_index(dd, 2147483646); });
  EXPECT_NE(s.find("Unable to allocate a new BDD variable, max. number exceeded (2147483646)"),
            std::string::npos);
  EXPECT_NE(reported([&] { bdd_new_var_with_index(dd, -1); })
                .find("bdd_new_var_with_index: result = NULL"),
            std::string::npos);
  bdd_free(dd, t);
}

/* A package that cannot make a vertex: every wrapper reports its own
   message instead of returning null. */
TEST_F(DDMgrTest, NullResultsAreReported)
{
  add_ptr a0 = add_new_var_with_index(dd, 0);
  add_ptr a1 = add_new_var_with_index(dd, 1);
  struct Case {
    const char* message;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"bdd_and: result = NULL", [&] { bdd_and(dd, x[0], x[2]); }},
      {"bdd_or: result = NULL", [&] { bdd_or(dd, x[0], x[2]); }},
      {"bdd_xor: result = NULL", [&] { bdd_xor(dd, x[0], x[2]); }},
      {"bdd_iff: bdd_xor(a,b) = NULL", [&] { bdd_iff(dd, x[0], x[2]); }},
      {"bdd_imply: result = NULL", [&] { bdd_imply(dd, x[0], x[2]); }},
      {"bdd_ite: result = NULL", [&] { bdd_ite(dd, x[0], x[2], x[3]); }},
      {"bdd_and_accumulate: result = NULL",
       [&] {
         bdd_ptr acc = bdd_dup(x[0]);
         bdd_and_accumulate(dd, &acc, x[2]);
       }},
      {"add_and: result = NULL", [&] { add_and(dd, a0, a1); }},
      {"add_xnor: not(b) = NULL", [&] { add_xnor(dd, a0, a1); }},
      {"add_apply: result = NULL",
       [&] {
         /* TRUE where a0 is, a1 elsewhere: a new diagram. */
         KDD_LEAF_OP op = [](node_ptr l, node_ptr r, void* env) {
           ExprMgr_ptr exprs = ExprMgr_get(KAVLO_ENV(env));
           return ExprMgr_is_true(exprs, l) ? r : l;
         };
         add_apply(dd, op, a0, a1);
       }},
      {"bdd_to_add: result = NULL", [&] { bdd_to_add(dd, x[2]); }},
  };
  DdKernel* k = kernel();
  for (const Case& c : cases) {
    /* No free vertex record and no room for another one. */
    DdVertex* saved = k->free_list;
    k->free_list = nullptr;
    const unsigned limit = Kdd_GetLiveLimit(k);
    Kdd_SetLiveLimit(k, 0);
    std::string s = reported(c.call);
    Kdd_SetLiveLimit(k, limit);
    k->free_list = saved;
    EXPECT_NE(s.find(c.message), std::string::npos) << c.message << " got " << s;
  }
  /* The failed accumulation leaves the accumulator with its reference. */
  bdd_free(dd, x[0]);
  add_free(dd, a0);
  add_free(dd, a1);
}

TEST_F(DDMgrTest, AddsOverExpressionLeaves)
{
  ExprMgr_ptr exprs = ExprMgr_get(env);
  add_ptr v = add_new_var_with_index(dd, 1);
  add_ptr five = add_leaf(dd, ExprMgr_number(exprs, 5));
  add_ptr seven = add_leaf(dd, ExprMgr_number(exprs, 7));
  add_ptr node = add_build_node(dd, 0, five, seven);
  EXPECT_EQ(add_index(dd, node), 0);
  EXPECT_EQ(add_get_leaf(dd, add_then(dd, node)), ExprMgr_number(exprs, 5));
  EXPECT_EQ(add_get_then_leaf(dd, node), ExprMgr_number(exprs, 5));
  EXPECT_EQ(add_get_then_leaf(dd, seven), ExprMgr_number(exprs, 7));
  add_ptr same = add_build_node(dd, 0, five, five);
  EXPECT_EQ(same, five);
  /* A vertex whose variable is not above its children is built in the
     current order. */
  add_ptr deep = add_build_node(dd, 2, node, seven);
  EXPECT_EQ(add_index(dd, deep), 0);
  /* Boolean operations and conversions. */
  add_ptr nv = add_not(dd, v);
  add_ptr vv = add_or(dd, v, nv);
  EXPECT_TRUE(add_is_true(dd, vv));
  add_ptr imp = add_implies(dd, v, v);
  EXPECT_TRUE(add_is_true(dd, imp));
  add_ptr iff = add_iff(dd, v, nv);
  EXPECT_TRUE(add_is_false(dd, iff));
  bdd_ptr b = add_to_bdd(dd, v);
  EXPECT_EQ(b, x[1]);
  add_ptr back = bdd_to_add(dd, b);
  EXPECT_EQ(back, v);
  add_ptr sup = add_support(dd, node);
  EXPECT_EQ(add_index(dd, sup), 0);
  EXPECT_EQ(add_size(dd, node), 3);
  int leaves = 0;
  static int* counter;
  counter = &leaves;
  add_walk_leaves(dd, [](void*, node_ptr) { (*counter)++; }, node);
  EXPECT_EQ(leaves, 2);
  for (add_ptr f : {v, five, seven, node, same, deep, nv, vv, imp, iff, back, sup}) add_free(dd, f);
  bdd_free(dd, b);
}

}  // namespace
