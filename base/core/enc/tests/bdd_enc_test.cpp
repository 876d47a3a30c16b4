/* The BDD encoding: commit and removal of layers, the decision-diagram
   variables of each kind, gaps, cubes, renaming and variable orders. */
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/core/enc/tests/enc_env.h"

using Gaps = std::vector<std::pair<int, int>>;
using Names = std::vector<std::string>;

class BddEncTest : public EncTest {};

TEST_F(BddEncTest, FirstStateVariableGetsIndicesOneAndTwo)
{
  node_ptr x = var("x");
  SymbLayer_declare_state_var(layer("model"), x, boolean_type());
  commit("model");
  BddEnc_ptr enc = bdd_enc();

  EXPECT_EQ(BddEnc_lookup_var_index(enc, x), 1);
  EXPECT_EQ(BddEnc_lookup_var_index(enc, next(x)), 2);
  EXPECT_EQ(level_of(x), 1);
  EXPECT_EQ(level_of(next(x)), 2);
  EXPECT_EQ(BddEnc_var_index(enc, next(x)), 2);
  EXPECT_EQ(enc->state_count, 2);
  EXPECT_EQ(array_fetch(int, enc->next_of_index, 1), 2);
  EXPECT_EQ(array_fetch(int, enc->current_of_index, 2), 1);
  EXPECT_EQ(BddEnc_var_at_index(enc, 1), x);
  EXPECT_EQ(BddEnc_var_at_index(enc, 2), next(x));
  EXPECT_EQ(enc->top_level, 2);
  EXPECT_EQ(enc->state_vars_num, 1);
  EXPECT_EQ(enc->next_vars_num, 1);

  /* renaming current <-> next */
  bdd_ptr cur = bdd_new_var_with_index(dd, 1);
  bdd_ptr nxt = BddEnc_state_var_to_next_state_var(enc, cur);
  EXPECT_EQ(bdd_index(dd, nxt), 2);
  bdd_ptr back = BddEnc_next_state_var_to_state_var(enc, nxt);
  EXPECT_EQ(back, cur);
  for (bdd_ptr b : {cur, nxt, back}) bdd_free(dd, b);

  bdd_ptr cube = BddEnc_get_state_frozen_next_cube(enc);
  EXPECT_EQ(bdd_size(dd, cube), 3);
  bdd_free(dd, cube);
}

/* The encoding gives back the blocks of its layers in commit order, whatever
   the addresses of the layers. */
TEST_F(BddEncTest, DestructionReleasesLayersInCommitOrder)
{
  std::string expected;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "L" + std::to_string(i);
    SymbLayer_declare_state_var(layer(name.c_str()), var(("v" + std::to_string(i)).c_str()),
                                boolean_type());
    commit(name.c_str());
    expected += "BddEnc: releasing dd groups associated with layer '" + name + "'\n";
  }
  take_log();
  set_verbose_level(opts(), 6);
  BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));
  set_verbose_level(opts(), 0);
  std::string released;
  std::istringstream lines(take_log());
  for (std::string line; std::getline(lines, line);) {
    if (line.find("releasing dd groups") != std::string::npos) released += line + "\n";
  }
  EXPECT_EQ(released, expected);
}

/* Many variables of every kind in one layer: the cubes come out as the
   products of their variables, and building them makes a number of
   vertices proportional to the number of variables (conjoining one
   variable at a time below a growing cube would make quadratically many),
   as do the group tree and the handler's blocks. */
TEST_F(BddEncTest, ManyVariablesAreEncodedInLinearWork)
{
  const int n = 1000;
  SymbLayer_ptr model = layer("model");
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    SymbLayer_declare_state_var(model, var(("s" + k).c_str()), boolean_type());
    SymbLayer_declare_input_var(model, var(("i" + k).c_str()), boolean_type());
    SymbLayer_declare_frozen_var(model, var(("f" + k).c_str()), boolean_type());
  }
  BddEnc_ptr enc = bdd_enc();
  DdKernel* kernel = DDMgr_get_dd_manager(dd);
  const double taken = kernel->nodes_taken;
  commit("model");
  EXPECT_LE(kernel->nodes_taken - taken, 20.0 * n);
  EXPECT_EQ(dd_get_size(dd), 4 * n + 1);

  struct {
    bdd_ptr (*get)(BddEnc_ptr);
    int size; /* one vertex per variable and the constant */
  } cubes[] = {{BddEnc_get_state_cube, n + 1},
               {BddEnc_get_next_state_cube, n + 1},
               {BddEnc_get_input_cube, n + 1},
               {BddEnc_get_frozen_cube, n + 1},
               {BddEnc_get_state_frozen_cube, 2 * n + 1}};
  for (const auto& c : cubes) {
    bdd_ptr cube = c.get(enc);
    EXPECT_EQ(bdd_size(dd, cube), c.size);
    bdd_ptr support = bdd_support(dd, cube);
    EXPECT_EQ(support, cube); /* a conjunction of positive literals */
    bdd_free(dd, support);
    bdd_free(dd, cube);
  }
  /* Every state variable sits in its own block of two levels. */
  int blocks = 0;
  for (DdGroupNode* g = Kdd_GetGroupTree(kernel)->first_sub; g != nullptr; g = g->next_sib) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 3 * n);
}

TEST_F(BddEncTest, RemovalLeavesGapThatTheNextCommitReuses)
{
  node_ptr x = var("x"), y = var("y");
  SymbLayer_declare_state_var(layer("first"), x, boolean_type());
  commit("first");
  BddEnc_ptr enc = bdd_enc();
  remove("first");

  EXPECT_EQ(gaps(), (Gaps{{1, 2}}));
  EXPECT_EQ(BddEnc_var_at_index(enc, 1), Nil);
  EXPECT_EQ(BddEnc_var_at_index(enc, 2), Nil);
  EXPECT_EQ(array_fetch(int, enc->next_of_index, 1), 0);
  EXPECT_EQ(array_fetch(int, enc->current_of_index, 2), 0);
  EXPECT_EQ(BddEnc_lookup_var_index(enc, x), 0);
  EXPECT_EQ(enc->state_count, 0);
  EXPECT_EQ(enc->state_vars_num, 0);
  bdd_ptr cube = BddEnc_get_state_cube(enc);
  EXPECT_TRUE(bdd_is_true(dd, cube));
  bdd_free(dd, cube);

  SymbTable_remove_layer(st, SymbTable_get_layer(st, "first"));
  SymbLayer_declare_state_var(layer("second"), y, boolean_type());
  set_verbose_level(opts(), 5);
  commit("second");
  set_verbose_level(opts(), 0);
  EXPECT_NE(take_log().find("BddEnc: removing gaps for reusing of 2 variables from level 1, index 1\n"),
            std::string::npos);
  EXPECT_EQ(gaps(), Gaps{});
  EXPECT_EQ(BddEnc_lookup_var_index(enc, y), 1);
  EXPECT_EQ(BddEnc_lookup_var_index(enc, next(y)), 2);
  EXPECT_EQ(dd_get_size(dd), 3);
}

TEST_F(BddEncTest, GapsGrowWithoutMerging)
{
  BddEnc_ptr enc = bdd_enc();
  for (int i : {3, 4}) bdd_enc_add_gap(enc, i);
  EXPECT_EQ(gaps(), (Gaps{{3, 2}}));
  bdd_enc_add_gap(enc, 5);
  EXPECT_EQ(gaps(), (Gaps{{3, 3}}));
  bdd_enc_add_gap(enc, 1);
  EXPECT_EQ(gaps(), (Gaps{{1, 1}, {3, 3}}));
  bdd_enc_add_gap(enc, 2);
  EXPECT_EQ(gaps(), (Gaps{{1, 2}, {3, 3}}));
  bdd_enc_add_gap(enc, 9);
  bdd_enc_add_gap(enc, 8);
  /* a gap before 8 exists, so 8 does not extend the gap at 9 */
  EXPECT_EQ(gaps(), (Gaps{{1, 2}, {3, 3}, {8, 1}, {9, 1}}));
}

/* A layer with a boolean input, a scalar state variable, a word frozen
   variable and an integer (which gets nothing). */
class BddEncMixedTest : public BddEncTest {
 protected:
  node_ptr i = Nil, s = Nil, w = Nil, k = Nil;
  void declare(const char* name)
  {
    SymbLayer_ptr l = layer(name);
    i = var("i");
    s = var("s");
    w = var("w");
    k = var("k");
    SymbLayer_declare_input_var(l, i, boolean_type());
    SymbLayer_declare_state_var(l, s, enum_type({atom("a"), atom("b"), atom("c")}));
    SymbLayer_declare_frozen_var(l, w, word_type(2));
    SymbLayer_declare_state_var(l, k, SymbType_create(env, SYMB_TAG_INTEGER, Nil));
  }
};

TEST_F(BddEncMixedTest, EveryKindGetsItsVariablesAndCubes)
{
  set_vars_order_type(opts(), VARS_ORD_INPUTS_BEFORE);
  set_bdd_encode_word_bits(opts());
  declare("model");
  commit("model");
  BddEnc_ptr enc = bdd_enc();

  EXPECT_EQ(enc->input_count, 1);
  EXPECT_EQ(enc->state_count, 4);
  EXPECT_EQ(enc->frozen_count, 2);
  EXPECT_EQ(enc->all_vars_num, 5);
  EXPECT_EQ(enc->state_frozen_vars_num, 4);
  /* inputs first, then state and frozen in declaration order, bits from
     the top */
  EXPECT_EQ(order(), (Names{"i", "s.1", "s.0", "w.1", "w.0"}));
  EXPECT_EQ(level_of(next(bit(s, 1))), level_of(bit(s, 1)) + 1);
  EXPECT_EQ(BddEnc_lookup_var_index(enc, k), 0);

  struct {
    bdd_ptr (*get)(BddEnc_ptr);
    int size;
  } cubes[] = {{BddEnc_get_input_cube, 2},        {BddEnc_get_state_cube, 3},
               {BddEnc_get_next_state_cube, 3},   {BddEnc_get_frozen_cube, 3},
               {BddEnc_get_state_frozen_cube, 5}, {BddEnc_get_state_frozen_next_cube, 7}};
  for (auto& c : cubes) {
    bdd_ptr cube = c.get(enc);
    EXPECT_EQ(bdd_size(dd, cube), c.size);
    bdd_free(dd, cube);
  }

  /* renaming leaves input and frozen variables alone */
  bdd_ptr in = bdd_new_var_with_index(dd, BddEnc_lookup_var_index(enc, i));
  bdd_ptr fr = bdd_new_var_with_index(dd, BddEnc_lookup_var_index(enc, bit(w, 0)));
  bdd_ptr f = bdd_and(dd, in, fr);
  bdd_ptr g = BddEnc_state_var_to_next_state_var(enc, f);
  EXPECT_EQ(f, g);
  for (bdd_ptr b : {in, fr, f, g}) bdd_free(dd, b);

  remove("model");
  EXPECT_EQ(enc->input_count + enc->state_count + enc->frozen_count, 0);
  EXPECT_EQ(enc->all_vars_num, 0);
  EXPECT_EQ(gaps(), (Gaps{{1, 7}}));
  EXPECT_EQ(SymbTable_get_layer(st, "model_bool"), nullptr);
}

TEST_F(BddEncMixedTest, OrderKindsAndBitInterleaving)
{
  struct {
    VarsOrdType kind;
    Names order;
  } cases[] = {
      {VARS_ORD_INPUTS_BEFORE, {"i", "s.1", "s.0", "w.1", "w.0"}},
      {VARS_ORD_INPUTS_AFTER, {"s.1", "s.0", "w.1", "w.0", "i"}},
      {VARS_ORD_TOPOLOGICAL, {"i", "s.1", "s.0", "w.1", "w.0"}},
      /* interleaving puts boolean variables before every bit */
      {VARS_ORD_INPUTS_AFTER_BI, {"i", "s.1", "w.1", "s.0", "w.0"}},
      {VARS_ORD_TOPOLOGICAL_BI, {"i", "s.1", "w.1", "s.0", "w.0"}},
  };
  set_bdd_encode_word_bits(opts());
  declare("model");
  for (auto& c : cases) {
    set_vars_order_type(opts(), c.kind);
    commit("model");
    EXPECT_EQ(order(), c.order) << Enc_vars_ord_to_string(c.kind);
    Enc_quit_encodings(env);
  }
}

TEST_F(BddEncMixedTest, WordBitsStayOutUnlessAsked)
{
  unset_bdd_encode_word_bits(opts());
  set_vars_order_type(opts(), VARS_ORD_INPUTS_BEFORE);
  declare("model");
  commit("model");
  EXPECT_EQ(order(), (Names{"i", "s.1", "s.0"}));
  EXPECT_EQ(bdd_enc()->frozen_count, 0);
}

/* Two layers, each with one boolean state variable. */
class BddEncTwoLayersTest : public BddEncTest {
 protected:
  node_ptr x = Nil, y = Nil;
  void SetUp() override
  {
    BddEncTest::SetUp();
    x = var("x");
    y = var("y");
    SymbLayer_declare_state_var(layer("one"), x, boolean_type());
    SymbLayer_declare_state_var(layer("two"), y, boolean_type());
  }
  /* Order groups that put y before x. */
  VarOrderGroups_ptr y_first()
  {
    VarOrderGroups_ptr groups = VarOrderGroups_create();
    VarOrderGroups_add_var(groups, y, VarOrderGroups_new_group(groups));
    VarOrderGroups_add_var(groups, x, VarOrderGroups_new_group(groups));
    return groups;
  }
};

TEST_F(BddEncTwoLayersTest, LaterLayerWithoutGroupsNeedsNoReshuffle)
{
  set_verbose_level(opts(), 5);
  commit("one");
  commit("two");
  set_verbose_level(opts(), 0);
  EXPECT_EQ(take_err().find("Reshuffling"), std::string::npos);
  EXPECT_EQ(order(), (Names{"x", "y"}));
  EXPECT_EQ(bdd_enc()->top_level, 4);
}

TEST_F(BddEncTwoLayersTest, OrderGroupPuttingNewBeforeOldReshuffles)
{
  bdd_enc(y_first());
  commit("one");
  set_verbose_level(opts(), 5);
  commit("two");
  set_verbose_level(opts(), 0);
  EXPECT_NE(take_log().find("BddEnc: Reshuffling layer 'two'...\n"), std::string::npos);
  EXPECT_EQ(order(), (Names{"y", "x"}));
  EXPECT_EQ(level_of(next(y)), level_of(y) + 1);
  EXPECT_EQ(level_of(next(x)), level_of(x) + 1);
}

TEST_F(BddEncTwoLayersTest, NoReshuffleAfterDynamicReordering)
{
  bdd_enc(y_first());
  commit("one");
  dd_reorder(dd, dd_reorder_method_from_string("sift"), 0);
  set_verbose_level(opts(), 1);
  commit("two");
  set_verbose_level(opts(), 0);
  EXPECT_NE(take_log().find("BddEnc: Warning:\nSkipping reshuffle as dynamic reordering occurred.\n"),
            std::string::npos);
  EXPECT_EQ(order(), (Names{"x", "y"}));

  /* once noted, reshuffles are allowed again */
  BddEnc_note_reorderings(bdd_enc());
  EXPECT_EQ(BddEnc_reorderings_since_creation(bdd_enc()), 0);
}

TEST_F(BddEncTwoLayersTest, InsertionPolicyPutsNewLayerFirst)
{
  node_ptr z = var("z");
  commit("one");
  SymbLayer_declare_state_var(layer("front", LAYER_INSERT_FIRST), z, boolean_type());
  commit("front");
  EXPECT_EQ(order(), (Names{"z", "x"}));
}

TEST_F(BddEncTwoLayersTest, ImposedOrderAndNoOpImposition)
{
  commit("one");
  commit("two");
  BddEnc_ptr enc = bdd_enc();
  NodeList_ptr list = NodeList_create();
  NodeList_append(list, y);
  NodeList_append(list, x);
  /* the blocks of the layers would be split: reshuffle by groups instead */
  VarOrderGroups_ptr groups = y_first();
  BddEnc_reorder_by_groups(enc, groups);
  VarOrderGroups_destroy(groups);
  EXPECT_EQ(order(), (Names{"y", "x"}));

  set_verbose_level(opts(), 6);
  take_log();
  BddEnc_impose_order(enc, list);
  set_verbose_level(opts(), 0);
  EXPECT_NE(take_log().find("(No reordering was needed)\n"), std::string::npos);
  NodeList_destroy(list);
}

TEST_F(BddEncTwoLayersTest, OrderIsWrittenAndReadBack)
{
  commit("one");
  commit("two");
  BddEnc_ptr enc = bdd_enc();
  TempFile file;
  const char* path = file.path.c_str();

  EXPECT_EQ(BddEnc_write_var_order(enc, "", 0), 0);
  EXPECT_EQ(take_out(), "x\ny\n");

  file.write("y\nx\n");
  BddEnc_reorder_from_file(enc, path);
  EXPECT_EQ(order(), (Names{"y", "x"}));
  EXPECT_EQ(BddEnc_write_var_order(enc, path, 1), 0);
  EXPECT_STREQ(get_output_order_file(opts()), path);
  EXPECT_EQ(file.text(), "y\nx\n");

  EXPECT_TRUE(fails([&] { BddEnc_reorder_from_file(enc, "/nonexistent/file.ord"); }));
  EXPECT_NE(take_err().find("Error: file '/nonexistent/file.ord' not found."), std::string::npos);
}

TEST_F(BddEncTest, ScalarOrderOutputNamesTheVariableOnce)
{
  node_ptr s = var("s");
  SymbLayer_declare_state_var(layer("model"), s,
                              enum_type({atom("a"), atom("b"), atom("c"), atom("d"), atom("e")}));
  commit("model");
  NodeList_ptr scalars = BddEnc_var_order_list(bdd_enc(), 0);
  EXPECT_EQ(names(scalars), Names{"s"});
  NodeList_destroy(scalars);
  EXPECT_EQ(order(), (Names{"s.2", "s.1", "s.0"}));
}

TEST_F(BddEncTest, ConstantsLiveWhileALayerDeclaringThemIsCommitted)
{
  node_ptr a = atom("a");
  SymbLayer_declare_state_var(layer("one"), var("p"), enum_type({a, atom("b")}));
  SymbLayer_declare_state_var(layer("two"), var("q"), enum_type({a, atom("c")}));
  commit("one");
  commit("two");
  BddEncCache_ptr cache = bdd_enc()->eval_cache;
  EXPECT_TRUE(BddEncCache_knows_constant(cache, a));
  remove("one");
  EXPECT_TRUE(BddEncCache_knows_constant(cache, a));
  EXPECT_FALSE(BddEncCache_knows_constant(cache, atom("b")));
  add_ptr leaf = BddEncCache_fetch_constant(cache, a);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(add_get_leaf(dd, leaf), a);
  add_free(dd, leaf);
  remove("two");
  EXPECT_FALSE(BddEncCache_knows_constant(cache, a));
  EXPECT_EQ(BddEncCache_fetch_constant(cache, a), nullptr);
}

TEST_F(BddEncTest, CloneSharesTheLevelsOfTheHandler)
{
  node_ptr x = var("x"), s = var("s");
  SymbLayer_ptr l = layer("model");
  SymbLayer_declare_state_var(l, x, boolean_type());
  SymbLayer_declare_input_var(l, s, enum_type({atom("a"), atom("b"), atom("c")}));
  commit("model");
  BddEnc_ptr clone = BddEnc_clone(bdd_enc());
  BoolEnc_ptr clone_bool = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(clone));
  SymbTable_ptr copy = BaseEnc_get_symb_table(BASE_ENC(clone));
  EXPECT_NE(copy, st);
  for (node_ptr v : {x, next(x), bit(s, 1), bit(s, 0)}) {
    EXPECT_EQ(BddEnc_lookup_var_index(clone, v), BddEnc_lookup_var_index(bdd_enc(), v));
  }
  EXPECT_EQ(dd_get_size(dd), 5);
  BddEnc_destroy(clone);
  BoolEnc_destroy(clone_bool);
  SymbTable_destroy(copy);
}

/* An encoding destroyed while an error left its reordering suspension
   open (a commit that failed part-way) gives dynamic reordering back. */
TEST_F(BddEncTest, DestructionEndsAnOpenReorderingSuspension)
{
  const int method = dd_reorder_method_from_string("sift");
  dd_enable_dynamic_reordering(dd, method);
  BddEnc_ptr enc = bdd_enc();
  bdd_enc_suspend_reordering(enc);
  bdd_enc_suspend_reordering(enc);
  int now = -1;
  EXPECT_FALSE(dd_reordering_status(dd, &now));
  BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));
  EXPECT_TRUE(dd_reordering_status(dd, &now));
  EXPECT_EQ(method, now);
  dd_disable_dynamic_reordering(dd);
}
