/* The encoding bases, the ordering groups and files, and the encodings
   package. */
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/enc/encInt.h"
#include "base/core/enc/tests/enc_env.h"

using Names = std::vector<std::string>;

class EncPkgTest : public EncTest {
 protected:
  /* The groups of a record, printed. */
  std::vector<Names> groups_of(VarOrderGroups_ptr groups)
  {
    std::vector<Names> result;
    for (int g = 0; g < VarOrderGroups_get_groups_num(groups); ++g) {
      result.push_back(names(VarOrderGroups_get_group_vars(groups, g)));
    }
    return result;
  }
  NodeList_ptr list(std::initializer_list<node_ptr> elements)
  {
    NodeList_ptr l = NodeList_create();
    for (node_ptr e : elements) NodeList_append(l, e);
    return l;
  }
};

TEST_F(EncPkgTest, CommittedLayersFollowInsertionPolicies)
{
  layer("middle", LAYER_INSERT_LAST);
  layer("front", LAYER_INSERT_FIRST);
  layer("always", LAYER_INSERT_FIRST_ALWAYS);
  BaseEnc_ptr enc = BASE_ENC(bool_enc());
  auto committed = [&]() {
    Names result;
    array_t* layer_names = BaseEnc_get_layer_names(enc);
    for (int i = 0; i < array_n(layer_names); ++i) {
      result.push_back(array_fetch(const char*, layer_names, i));
    }
    return result;
  };
  BaseEnc_commit_layer(enc, "middle");
  EXPECT_EQ(committed(), (Names{"middle", "middle_bool"}));
  BaseEnc_commit_layer(enc, "front");
  EXPECT_EQ(committed(), (Names{"front_bool", "front", "middle", "middle_bool"}));
  BaseEnc_commit_layer(enc, "always");
  EXPECT_EQ(committed().front(), "always_bool");
  EXPECT_TRUE(BaseEnc_layer_occurs(enc, "front"));

  array_t* again = array_alloc(sizeof(const char*), 2);
  array_insert_last(const char*, again, "front");
  array_insert_last(const char*, again, "nothing_yet");
  layer("nothing_yet");
  EXPECT_EQ(BaseEnc_commit_layers_by_names(enc, again), 1);
  EXPECT_EQ(BaseEnc_commit_layers_by_names(enc, again), 0);
  EXPECT_EQ(BaseEnc_remove_layers_by_names(enc, again), 2);
  EXPECT_FALSE(BaseEnc_layer_occurs(enc, "front"));
  array_free(again);
}

TEST_F(EncPkgTest, ShiftKeys)
{
  BeEncShiftKey a = {var("x"), {1, -2, 3, 4}};
  BeEncShiftKey b = a;
  EXPECT_EQ(be_enc_shift_key_equal(&a, &b), 0);
  b.times[1] = 2;
  EXPECT_EQ(be_enc_shift_key_equal(&a, &b), 1);
  uint64_t h = ((uint64_t)(uintptr_t)a.expr) << 2;
  for (int t : a.times) h = (h ^ (uint64_t)(int64_t)t) << 2;
  EXPECT_EQ(be_enc_shift_key_hash(&a, 127), (int)(h % 127));
}

TEST_F(EncPkgTest, GroupRecords)
{
  VarOrderGroups_ptr groups = VarOrderGroups_create();
  EXPECT_EQ(VarOrderGroups_new_group(groups), 0);
  EXPECT_EQ(VarOrderGroups_new_group(groups), 1);
  EXPECT_EQ(var_order_groups_get_capacity(groups), 2);
  EXPECT_EQ(VarOrderGroups_new_group(groups), 2);
  EXPECT_EQ(var_order_groups_get_capacity(groups), 4);
  EXPECT_EQ(VarOrderGroups_get_var_group(groups, var("never")), -1);
  VarOrderGroups_add_var(groups, var("a"), 2);
  VarOrderGroups_add_var(groups, var("a"), 2);
  VarOrderGroups_ptr copy = VarOrderGroups_copy(groups);
  VarOrderGroups_destroy(groups);
  EXPECT_EQ(VarOrderGroups_get_var_group(copy, var("a")), 2);
  EXPECT_EQ(groups_of(copy), (std::vector<Names>{{}, {}, {"a"}}));
  VarOrderGroups_destroy(copy);
}

TEST_F(EncPkgTest, GroupsFromNames)
{
  node_ptr b = var("b"), x = var("x");
  SymbLayer_ptr l = layer("model");
  SymbLayer_declare_state_var(l, b, boolean_type());
  SymbLayer_declare_state_var(l, x, word_type(2));
  BaseEnc_commit_layer(BASE_ENC(bool_enc()), "model");

  struct {
    std::vector<node_ptr> names;
    std::vector<Names> groups;
  } cases[] = {
      {{b, x, b}, {{"b"}, {"x.1", "x.0"}}},
      {{bit(x, 0), x}, {{"x.0"}, {"x.1"}, {}}},
      {{x, bit(x, 0)}, {{"x.1"}, {"x.0"}}},
      {{var("ghost"), b}, {{"b"}}},
  };
  for (auto& c : cases) {
    NodeList_ptr names_list = NodeList_create();
    for (node_ptr e : c.names) NodeList_append(names_list, e);
    VarOrderGroups_ptr groups = Enc_groups_from_ordering_list(bool_enc(), names_list);
    EXPECT_EQ(groups_of(groups), c.groups);
    VarOrderGroups_destroy(groups);
    NodeList_destroy(names_list);
  }
  std::string warnings = take_err();
  EXPECT_NE(warnings.find("variable appears twice in order file:b"), std::string::npos);
  EXPECT_NE(warnings.find("The variable: ghost\nhas not been declared in the source file,\n"
                          "but it appear in the input ordering file.\nIgnoring it.\n"),
            std::string::npos);
}

TEST_F(EncPkgTest, BitInterleaving)
{
  node_ptr x = var("x"), y = var("y"), z = var("z");
  NodeList_ptr out_list = NodeList_create();
  EncBitChain chain;
  for (node_ptr e : {bit(y, 1), bit(y, 0), x, bit(z, 1), bit(z, 0)}) {
    enc_insert_bit_interleaved(st, out_list, e, &chain);
  }
  EXPECT_EQ(names(out_list), (Names{"x", "y.1", "z.1", "y.0", "z.0"}));
  NodeList_destroy(out_list);
}

TEST_F(EncPkgTest, OrderingFileGivesTheInitialOrder)
{
  node_ptr p = var("p"), q = var("q");
  SymbLayer_ptr l = layer("model");
  SymbLayer_declare_state_var(l, p, boolean_type());
  SymbLayer_declare_input_var(l, q, boolean_type());
  Enc_init_bool_encoding(env);
  Enc_init_bool_encoding(env);
  EXPECT_EQ(take_out(), "Warning: Boolean encoding already initialized for this environment\n");
  BaseEnc_commit_layer(BASE_ENC(bool_enc()), "model");

  TempFile order_file("p\nq\n");
  const std::string& path = order_file.path;
  Enc_init_bdd_encoding(env, path.c_str());
  EXPECT_STREQ(get_input_order_file(opts()), path.c_str());
  BaseEnc_commit_layer(BASE_ENC(bdd_enc()), "model");
  EXPECT_EQ(order(), (Names{"p", "q"})); /* inputs_before would put q first */

  Enc_quit_encodings(env);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_BDD_ENCODER));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_BOOL_ENCODER));

  Enc_init_bool_encoding(env);
  EXPECT_TRUE(fails([&] { Enc_init_bdd_encoding(env, "/nonexistent/order.ord"); }));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_BDD_ENCODER));
}

TEST_F(EncPkgTest, StaticHeuristics)
{
  node_ptr x = var("x"), y = var("y"), z = var("z");
  SymbLayer_ptr l = layer("model");
  SymbLayer_declare_state_var(l, x, boolean_type());
  SymbLayer_declare_state_var(l, y, word_type(2));
  SymbLayer_declare_input_var(l, z, word_type(2));
  BaseEnc_commit_layer(BASE_ENC(bool_enc()), "model");

  set_bdd_static_order_heuristics(opts(), BDD_STATIC_ORDER_HEURISTICS_NONE);
  Enc_init_bdd_encoding(env, NULL);
  EXPECT_EQ(VarOrderGroups_get_groups_num(BddEnc_get_order_groups(bdd_enc())), 0);
  BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));

  set_bdd_static_order_heuristics(opts(), BDD_STATIC_ORDER_HEURISTICS_BASIC);
  Enc_init_bdd_encoding(env, "");
  EXPECT_NE(take_err().find("Warning for addons writers: static BDD variables order heuristics is \n"),
            std::string::npos);
  EXPECT_EQ(VarOrderGroups_get_groups_num(BddEnc_get_order_groups(bdd_enc())), 0);
  BddEnc_destroy(BDD_ENC(KavloEnv_remove_value(env, ENV_BDD_ENCODER)));

  FlatHierarchy_ptr hierarchy = FlatHierarchy_create(st);
  KavloEnv_set_value(env, ENV_FLAT_HIERARCHY, hierarchy);
  set_vars_order_type(opts(), VARS_ORD_INPUTS_AFTER);
  Enc_init_bdd_encoding(env, NULL);
  EXPECT_EQ(groups_of(BddEnc_get_order_groups(bdd_enc())),
            (std::vector<Names>{{"x"}, {"y.1"}, {"y.0"}, {"z.1"}, {"z.0"}}));
  BaseEnc_commit_layer(BASE_ENC(bdd_enc()), "model");
  EXPECT_EQ(order(), (Names{"x", "y.1", "y.0", "z.1", "z.0"}));
  Enc_quit_encodings(env);
  KavloEnv_remove_value(env, ENV_FLAT_HIERARCHY);
  FlatHierarchy_destroy(hierarchy);
}

TEST_F(EncPkgTest, OptionValueNames)
{
  for (int k = VARS_ORD_INPUTS_BEFORE; k <= VARS_ORD_TOPOLOGICAL_BI; ++k) {
    EXPECT_EQ(Enc_vars_ord_from_string(Enc_vars_ord_to_string((VarsOrdType)k), NULL), k);
  }
  EXPECT_EQ(Enc_vars_ord_from_string("lexicographic", streams()), VARS_ORD_TOPOLOGICAL);
  EXPECT_EQ(take_err(),
            "Warning: value \"lexicographic\" is a deprecated feature. Use \"topological\" instead.\n");
  EXPECT_EQ(Enc_vars_ord_from_string("foo", streams()), VARS_ORD_UNKNOWN);
  EXPECT_STREQ(Enc_vars_ord_valid_values(),
               "inputs_before, inputs_after, topological, inputs_before_bi, inputs_after_bi, "
               "topological_bi");
  EXPECT_STREQ(Enc_bdd_static_order_heuristics_to_string(BDD_STATIC_ORDER_HEURISTICS_BASIC),
               "basic");
  EXPECT_EQ(Enc_bdd_static_order_heuristics_from_string("none"), BDD_STATIC_ORDER_HEURISTICS_NONE);
  EXPECT_EQ(Enc_bdd_static_order_heuristics_from_string("x"), BDD_STATIC_ORDER_HEURISTICS_ERROR);
  EXPECT_STREQ(Enc_bdd_static_order_heuristics_valid_values(), "none, basic");
  EXPECT_EXIT(Enc_vars_ord_to_string(VARS_ORD_UNKNOWN), testing::ExitedWithCode(4),
              "reached invalid code");
}
