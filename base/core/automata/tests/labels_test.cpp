/* Automaton labels: BDD labels, hybrid labels and the combinator. */
#include "base/core/automata/tests/automata_env.h"

#include "base/core/automata/labels/AutomataCombinator.h"
#include "base/core/automata/utils/AutomataLocSet.h"
#include "base/core/node/NodeMgr.h"

class LabelsTest : public AutomataTest {
 protected:
  AutomataLabel_ptr label(node_ptr e) { return AutomataLabel_create(AUTOMATA_BDD_LABEL, enc, e); }
};

TEST_F(LabelsTest, BddLabelOperations)
{
  AutomataLabel_ptr t = label(T());
  AutomataLabel_ptr lx = label(x);
  AutomataLabel_ptr ly = label(y);
  EXPECT_EQ(AutomataLabel_get_type(t), AUTOMATA_BDD_LABEL);
  EXPECT_TRUE(AutomataLabel_is_sat(t));
  EXPECT_TRUE(AutomataLabel_is_true(t));
  EXPECT_TRUE(AutomataLabel_is_contained(lx, t));
  EXPECT_FALSE(AutomataLabel_is_contained(t, lx));
  AutomataLabel_ptr not_t = AutomataLabel_complement(t);
  EXPECT_FALSE(AutomataLabel_is_sat(not_t));

  AutomataLabel_ptr i = AutomataLabel_intersection(lx, ly);
  AutomataLabel_ptr u = AutomataLabel_union(lx, ly);
  AutomataLabel_ptr c = AutomataLabel_complement(lx);
  EXPECT_EQ(mask(i), 8);
  EXPECT_EQ(mask(u), 14);
  EXPECT_EQ(mask(c), 3);
  EXPECT_EQ(AutomataLabel_get_expr(i), AND_(x, y));
  EXPECT_EQ(AutomataLabel_get_expr(u), OR_(x, y));
  EXPECT_EQ(AutomataLabel_get_expr(c), NOT_(x));
  AutomataLabel_ptr yx = label(AND_(y, x));
  EXPECT_TRUE(AutomataLabel_is_equivalent(i, yx));
  EXPECT_FALSE(AutomataLabel_is_equivalent(i, u));
  AutomataLabel_ptr copy = AutomataLabel_copy(u);
  EXPECT_EQ(AutomataLabel_get_expr(copy), OR_(x, y));
  EXPECT_TRUE(AutomataLabel_is_equivalent(copy, u));

  EXPECT_TRUE(AutomataLabel_is_model(lx, AND_(x, NOT_(y))));
  EXPECT_FALSE(AutomataLabel_is_model(lx, NOT_(x)));
  for (AutomataLabel_ptr l : {t, lx, ly, not_t, i, u, c, yx, copy}) AutomataLabel_destroy(l);
}

TEST_F(LabelsTest, SupportOfALabel)
{
  AutomataLabel_ptr both = label(OR_(x, NOT_(y)));
  Set_t support = AutomataLabel_get_support(both);
  EXPECT_EQ(Set_get_size(support), 2);
  Set_release(support);
  AutomataLabel_ptr t = label(T());
  support = AutomataLabel_get_support(t);
  EXPECT_TRUE(Set_is_empty(support));
  Set_release(support);
  AutomataLabel_ptr bare = AUTOMATA_LABEL(AutomataBddLabel_create(enc));
  support = AutomataLabel_get_support(bare);
  EXPECT_TRUE(Set_is_empty(support));
  Set_release(support);
  for (AutomataLabel_ptr l : {both, t, bare}) AutomataLabel_destroy(l);
}

TEST_F(LabelsTest, SupportKeepsWholeNamesOfVariables)
{
  /* m.x and x are two variables */
  SymbLayer_ptr more = SymbTable_create_layer(st, "more", LAYER_INSERT_DEFAULT);
  node_ptr mx = n(DOT, var("m"), atom("x"));
  SymbLayer_declare_state_var(more, mx, boolean_type());
  BaseEnc_commit_layer(BASE_ENC(BoolEnc_get(env)), "more");
  BaseEnc_commit_layer(BASE_ENC(enc), "more");
  AutomataLabel_ptr l = label(AND_(x, NOT_(mx)));
  Set_t support = AutomataLabel_get_support(l);
  EXPECT_EQ(Set_get_size(support), 2);
  EXPECT_TRUE(Set_is_member(support, x));
  EXPECT_TRUE(Set_is_member(support, mx));
  Set_t minterms = AutomataManager_get_minterms(mgr, support);
  int models = 0;
  for (SetIter it = Set_get_first_iter(minterms); !SetIter_is_end(it); it = SetIter_next(it)) {
    models += AutomataLabel_is_model(l, Set_get_member_at(minterms, it)) ? 1 : 0;
  }
  EXPECT_EQ(models, 1);
  Set_release(minterms);
  Set_release(support);
  AutomataLabel_destroy(l);
}

TEST_F(LabelsTest, LabelFromABddComputesItsExpressionOnce)
{
  AutomataLabel_ptr lx = label(AND_(x, NOT_(y)));
  bdd_ptr b = AutomataBddLabel_get_bdd(AUTOMATA_BDD_LABEL_PTR(lx));
  AutomataLabel_ptr from_bdd = AUTOMATA_LABEL(AutomataBddLabel_create_from_bdd(enc, b));
  bdd_free(dd, b);
  node_ptr e = AutomataLabel_get_expr(from_bdd);
  ASSERT_NE(e, Nil);
  EXPECT_EQ(AutomataLabel_get_expr(from_bdd), e);
  AutomataLabel_ptr again = label(e);
  EXPECT_TRUE(AutomataLabel_is_equivalent(again, lx));
  /* the union takes the expression computed from the BDD */
  AutomataLabel_ptr other = AUTOMATA_LABEL(AutomataBddLabel_create_from_bdd(enc, b = AutomataBddLabel_get_bdd(AUTOMATA_BDD_LABEL_PTR(again))));
  bdd_free(dd, b);
  AutomataLabel_ptr u = AutomataLabel_union(other, lx);
  EXPECT_NE(AutomataLabel_get_expr(u), Nil);
  EXPECT_EQ(mask(u), 4);
  for (AutomataLabel_ptr l : {lx, from_bdd, again, other, u}) AutomataLabel_destroy(l);
}

TEST_F(LabelsTest, PrintingALabel)
{
  AutomataLabel_ptr l = label(AND_(x, NOT_(y)));
  EXPECT_EQ(written_by([&](FILE* f) { AutomataLabel_print(l, env, f); }), "(x & !y)");
  std::string err = reported([&] { AutomataLabel_print(l, env, nullptr); });
  EXPECT_TRUE(contains(err, "File point is NULL")) << err;
  AutomataLabel_destroy(l);
}

TEST_F(LabelsTest, HybridLabels)
{
  AutomataHybridLabel_ptr h = AutomataHybridLabel_create();
  node_ptr b = var("b"), c1 = var("c1"), c2 = var("c2"), c3 = var("c3");
  AutomataHybridLabel_set_base_expr(h, b);
  AutomataHybridLabel_add_conjunct(h, c1);
  AutomataHybridLabel_add_conjunct(h, c2);
  EXPECT_EQ(AutomataLabel_get_type(AUTOMATA_LABEL(h)), AUTOMATA_HYBRID_LABEL);
  EXPECT_EQ(AutomataHybridLabel_get_expr(h, nm), n(AND, n(AND, b, c1), c2));
  EXPECT_EQ(AutomataLabel_get_expr(AUTOMATA_LABEL(h)), n(AND, n(AND, b, c1), c2));
  AutomataHybridLabel_add_extra_conjunct(h, c3);
  EXPECT_EQ(AutomataLabel_get_expr(AUTOMATA_LABEL(h)), Nil);
  EXPECT_EQ(AutomataHybridLabel_get_expr(h, nm), n(AND, n(AND, n(AND, b, c1), c2), c3));
  EXPECT_EQ(Olist_get_size(AutomataHybridLabel_get_conjuncts(h)), 2);
  EXPECT_EQ(Olist_get_size(AutomataHybridLabel_get_extra_conjuncts(h)), 1);
  EXPECT_EXIT(AutomataLabel_is_sat(AUTOMATA_LABEL(h)), testing::ExitedWithCode(4),
              "core/automata/labels/AutomataLabel:[0-9]+:automata_label_is_sat: reached invalid code");
  AutomataLabel_destroy(AUTOMATA_LABEL(h));
  EXPECT_EXIT(AutomataLabel_create(AUTOMATA_HYBRID_LABEL, enc, x), testing::ExitedWithCode(4),
              "automata_hybrid_label_set_expr: reached invalid code");
}

TEST_F(LabelsTest, UnknownLabelTypesAndHybridCombinators)
{
  std::string err = reported([&] { automata_label_new_by_type(7, enc); });
  EXPECT_TRUE(contains(err, "Unknown type of label: 7 ")) << err;
  EXPECT_EXIT(automata_create_combinator(AUTOMATA_HYBRID_LABEL, enc), testing::ExitedWithCode(4),
              "core/automata/automata_label_creator:[0-9]+:automata_create_combinator: reached invalid code");
  AutomataCombinator_ptr c = automata_create_combinator(AUTOMATA_BDD_LABEL, enc);
  EXPECT_EQ(AutomataCombinator_get_type(c), 0);
  AutomataCombinator_destroy(c);
  c = AutomataCombinator_create(env);
  EXPECT_EQ(AutomataCombinator_get_type(c), -1);
  AutomataCombinator_destroy(c);
}

TEST_F(LabelsTest, PartitionOfLabels)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  add_loc(a, false);
  AutomataLoc_ptr l1 = Automaton_get_loc_by_id(a, 1);
  AutomataLoc_ptr l2 = Automaton_get_loc_by_id(a, 2);
  AutomataCombinator_ptr comb = automata_create_combinator(AUTOMATA_BDD_LABEL, enc);

  /* one label: itself with its location and its complement with none */
  AutomataLabel_ptr t = label(T());
  Set_t in = Set_make_singleton(NodeMgr_new_node(nm, CONS, NODE_PTR(t), NODE_PTR(l1)));
  Set_t cells = AutomataCombinator_combine(comb, in);
  std::vector<std::pair<int, std::vector<int>>> got;
  auto read = [&](Set_t cs) {
    got.clear();
    for (SetIter it = Set_get_first_iter(cs); !SetIter_is_end(it); it = SetIter_next(it)) {
      node_ptr cell = Set_get_member_at(cs, it);
      AutomataLabel_ptr lab = (AutomataLabel_ptr)node_get_left(cell);
      AutomataLocSet_ptr locs = AUTOMATA_LOC_SET(node_get_right(cell));
      std::vector<int> ids;
      for (SetIter j = AutomataLocSet_get_first_iter(locs); !SetIter_is_end(j); j = SetIter_next(j)) {
        ids.push_back(AutomataLoc_get_id(AutomataLocSet_get_loc_at(locs, j)));
      }
      got.emplace_back(mask(lab), ids);
      AutomataLabel_destroy(lab);
      AutomataLocSet_destroy(locs);
      NodeMgr_free_node(nm, cell);
    }
    Set_release(cs);
  };
  read(cells);
  EXPECT_EQ(got, (std::vector<std::pair<int, std::vector<int>>>{{15, {1}}, {0, {}}}));
  for (SetIter it = Set_get_first_iter(in); !SetIter_is_end(it); it = SetIter_next(it)) {
    NodeMgr_free_node(nm, Set_get_member_at(in, it));
  }
  Set_release(in);

  /* x to L1 and y to L2: four disjoint cells */
  AutomataLabel_ptr lx = label(x);
  AutomataLabel_ptr ly = label(y);
  in = Set_make_singleton(NodeMgr_new_node(nm, CONS, NODE_PTR(lx), NODE_PTR(l1)));
  in = Set_add_member(in, NodeMgr_new_node(nm, CONS, NODE_PTR(ly), NODE_PTR(l2)));
  read(AutomataCombinator_combine(comb, in));
  EXPECT_EQ(got, (std::vector<std::pair<int, std::vector<int>>>{
                     {8, {2, 1}}, {2, {2}}, {4, {1}}, {1, {}}}));
  for (SetIter it = Set_get_first_iter(in); !SetIter_is_end(it); it = SetIter_next(it)) {
    NodeMgr_free_node(nm, Set_get_member_at(in, it));
  }
  Set_release(in);
  read(AutomataCombinator_combine(comb, Set_make_empty()));
  EXPECT_TRUE(got.empty());
  for (AutomataLabel_ptr l : {t, lx, ly}) AutomataLabel_destroy(l);
  AutomataCombinator_destroy(comb);
  Automaton_destroy(a);
}
