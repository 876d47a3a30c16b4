/* Reading BDDs back: sets of states of a small model (a boolean, an
   enumeration and a 3-bit word) turned into assignments and expressions and
   checked against direct evaluation, and the printing of states. */
#include <math.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/tests/enc_env.h"

namespace {

class BddEncReadTest : public SmallModelEncTest {
 protected:
  OStream_ptr os = nullptr;

  void SetUp() override
  {
    SmallModelEncTest::SetUp();
    os = OStream_create(out);
  }
  void TearDown() override
  {
    OStream_destroy_safe(os);
    SmallModelEncTest::TearDown();
  }
  bdd_ptr to_bdd(node_ptr expr) { return BddEnc_expr_to_bdd(bdd_enc(), expr, Nil); }
  /* The valid states of the expression. */
  bdd_ptr states_of(node_ptr expr)
  {
    bdd_ptr f = to_bdd(expr);
    bdd_ptr m = BddEnc_apply_state_frozen_mask(bdd_enc(), f);
    bdd_free(dd, f);
    return m;
  }
  std::string printed() { OStream_flush(os); return take_out(); }
};

TEST_F(BddEncReadTest, StatesReadBackSatisfyTheExpressionAndCountMatches)
{
  BddEnc_ptr enc = bdd_enc();
  struct Case {
    const char* name;
    node_ptr expr;
    std::function<bool(bool, int, unsigned)> truth;
  };
  const std::vector<Case> cases = {
      {"b", b, [](bool bv, int, unsigned) { return bv; }},
      {"!b & e = 1", n(AND, n(NOT, b), eq(e, num(1))), [](bool bv, int ev, unsigned) { return !bv && ev == 1; }},
      {"e < 2 | w > 5", n(OR, n(LT, e, num(2)), n(GT, w, uw(5, 3))),
       [](bool, int ev, unsigned wv) { return ev < 2 || wv > 5; }},
      {"w + 3 = 1 xor b", n(XOR, eq(n(PLUS, w, uw(3, 3)), uw(1, 3)), b),
       [](bool bv, int, unsigned wv) { return (((wv + 3) & 7) == 1) != bv; }},
      {"TRUE", T(), [](bool, int, unsigned) { return true; }},
      {"FALSE", F(), [](bool, int, unsigned) { return false; }},
  };
  NodeList_ptr syms = NodeList_create();
  for (node_ptr s : {b, e, w}) NodeList_append(syms, s);
  for (const Case& c : cases) {
    int expected = 0;
    for (int bv = 0; bv < 2; bv++) {
      for (int ev = 0; ev < 3; ev++) {
        for (unsigned wv = 0; wv < 8; wv++) expected += c.truth(bv, ev, wv);
      }
    }
    bdd_ptr f = states_of(c.expr);
    const double count = BddEnc_count_states_of_bdd(enc, f);
    ASSERT_EQ(count, expected) << c.name;
    std::vector<bdd_ptr> terms((size_t)count);
    if (count > 0) {
      ASSERT_FALSE(BddEnc_collect_state_minterms(enc, f, terms.data(), (int)count)) << c.name;
    }
    std::set<std::tuple<bool, int, unsigned>> seen;
    for (bdd_ptr t : terms) {
      EXPECT_TRUE(bdd_leq(dd, t, f)) << c.name;
      bdd_ptr back = nullptr;
      node_ptr list = BddEnc_assign_symbols(enc, t, syms, false, &back);
      /* The assignments describe exactly the state picked. */
      EXPECT_TRUE(bdd_leq(dd, t, back)) << c.name;
      bdd_ptr valid = BddEnc_apply_state_frozen_mask(enc, back);
      EXPECT_EQ(BddEnc_count_states_of_bdd(enc, valid), 1.0) << c.name;
      bdd_free(dd, valid);
      /* The symbols in list order, each with a value of its type. */
      ASSERT_NE(list, Nil);
      node_ptr l1 = node_get_left(list), l2 = node_get_left(node_get_right(list)),
               l3 = node_get_left(node_get_right(node_get_right(list)));
      ASSERT_EQ(node_get_right(node_get_right(node_get_right(list))), Nil);
      EXPECT_EQ(node_get_left(l1), b);
      EXPECT_EQ(node_get_left(l2), e);
      EXPECT_EQ(node_get_left(l3), w);
      const bool bv = node_get_right(l1) == T();
      EXPECT_TRUE(bv || node_get_right(l1) == F());
      ASSERT_EQ(node_get_type(node_get_right(l2)), NUMBER);
      const int ev = NODE_TO_INT(node_get_left(node_get_right(l2)));
      unsigned wv = 8;
      for (unsigned k = 0; k < 8; k++) {
        if (uw(k, 3) == node_get_right(l3)) wv = k;
      }
      ASSERT_LT(wv, 8u) << str(node_get_right(l3));
      EXPECT_TRUE(c.truth(bv, ev, wv)) << c.name << " " << bv << " " << ev << " " << wv;
      EXPECT_TRUE(seen.insert(std::make_tuple(bv, ev, wv)).second) << c.name;
      bdd_free(dd, back);
      NodeMgr_free_list(nm, list);
      bdd_free(dd, t);
    }
    /* The expression read back denotes the same function. */
    bdd_ptr raw = to_bdd(c.expr);
    node_ptr expr = BddEnc_bdd_to_expr(enc, raw);
    ASSERT_NE(expr, Nil);
    bdd_ptr again = to_bdd(expr);
    EXPECT_EQ(again, raw) << c.name << " read back as " << str(expr);
    for (bdd_ptr x : {raw, again, f}) bdd_free(dd, x);
    EXPECT_EQ(seen.size(), (size_t)count);
  }
  NodeList_destroy(syms);
}

TEST_F(BddEncReadTest, ExpressionsOfSmallDiagramsAndLeaves)
{
  BddEnc_ptr enc = bdd_enc();
  bdd_ptr fb = to_bdd(b);
  EXPECT_EQ(BddEnc_bdd_to_expr(enc, fb), b);
  bdd_free(dd, fb);
  add_ptr three = add_leaf(dd, n(CONS, num(3), Nil));
  EXPECT_EQ(BddEnc_add_to_expr(enc, three, NULL), num(3));
  add_free(dd, three);
  add_ptr choice = add_leaf(dd, n(CONS, num(1), n(CONS, num(2), n(CONS, num(3), Nil))));
  EXPECT_EQ(BddEnc_add_to_expr(enc, choice, NULL), n(UNION, num(3), n(UNION, num(2), num(1))));
  add_free(dd, choice);
  /* An index with no variable gives no expression. */
  const int free_index = dd_get_size(dd) + 5;
  add_ptr stray = add_new_var_with_index(dd, free_index);
  take_err();
  EXPECT_EQ(BddEnc_add_to_expr(enc, stray, NULL), Nil);
  EXPECT_EQ(take_err(), "bdd_enc_add2expr_recur: No variable associated to BDD variable " +
                            std::to_string(free_index) + "\n");
  add_free(dd, stray);
}

TEST_F(BddEncReadTest, OnlyRequiredSymbolsAndWordValues)
{
  BddEnc_ptr enc = bdd_enc();
  NodeList_ptr syms = NodeList_create();
  for (node_ptr s : {b, e, w}) NodeList_append(syms, s);
  bdd_ptr f = to_bdd(n(AND, b, eq(w, uw(5, 3))));
  node_ptr list = BddEnc_assign_symbols(enc, f, syms, true, NULL);
  ASSERT_NE(list, Nil);
  EXPECT_EQ(node_get_left(list), eq(b, T()));
  ASSERT_NE(node_get_right(list), Nil);
  EXPECT_EQ(node_get_left(node_get_right(list)), eq(w, uw(5, 3)));
  EXPECT_EQ(node_get_right(node_get_right(list)), Nil);
  NodeMgr_free_list(nm, list);
  bdd_free(dd, f);
  NodeList_destroy(syms);
}

TEST_F(BddEncReadTest, PrintingStatesAndAssignments)
{
  BddEnc_ptr enc = bdd_enc();
  bdd_ptr two = states_of(n(AND, b, n(AND, n(LT, e, num(2)), eq(w, uw(3, 3)))));
  BddEnc_print_states(enc, two, false, false, NULL, os, NULL);
  EXPECT_EQ(printed(),
            "  ------- State    1 ------\n  b = TRUE\n  e = 1\n  w = 0ud3_3\n"
            "  ------- State    2 ------\n  b = TRUE\n  e = 0\n  w = 0ud3_3\n"
            "  -------------------------\n");
  /* Changes only: the second state prints only what changed. */
  BddEnc_print_states(enc, two, true, false, NULL, os, NULL);
  const std::string changes = printed();
  EXPECT_NE(changes.find("------- State    2 ------\n  e = 0\n  -----"), std::string::npos) << changes;
  /* A print function replaces the default line. */
  int lines = 0;
  BddEnc_print_states(
      enc, two, false, false,
      [](BddEnc_ptr, OStream_ptr s, node_ptr sym, node_ptr, void* count) {
        ++*(int*)count;
        OStream_printf(s, "%s\n", node_get_type(sym) == DOT ? "sym" : "?");
      },
      os, &lines);
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(printed().find(" = "), std::string::npos);
  bdd_free(dd, two);

  bdd_ptr none = bdd_false(dd);
  BddEnc_print_all_assignments(enc, none, os);
  EXPECT_EQ(printed(), "-- The BDD is the constant 0\n");
  NodeList_ptr empty = NodeList_create();
  BddEnc_push_print_frame(enc, empty, false);
  EXPECT_EQ(BddEnc_print_minterm(enc, none, NULL, os, NULL), 0);
  EXPECT_EQ(printed(), "FALSE\n");
  BddEnc_pop_print_frame(enc);
  NodeList_destroy(empty);
  bdd_free(dd, none);
}

TEST_F(BddEncReadTest, LargeSetsPrintOnlyAWarning)
{
  SymbLayer_ptr big = layer("big");
  SymbLayer_declare_state_var(big, var("v"), word_type(16));
  commit("big");
  BddEnc_ptr enc = bdd_enc();
  /* 2 * 3 * 8 * 2^16 valid states. */
  bdd_ptr all = states_of(T());
  take_err();
  BddEnc_print_states(enc, all, false, false, NULL, os, NULL);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(take_err(), "\nwarning: the states are more than 2^16: they will not be printed\n");
  bdd_free(dd, all);
}

TEST_F(BddEncReadTest, SetsOfTwoToTheSixtyFourAndMoreAreCountedNotListed)
{
  /* Free inputs beside the model's 6 state bits: 40 of them, then 30 more. */
  auto declare_inputs = [this](const char* name, int from, int to) {
    SymbLayer_ptr in = layer(name);
    for (int i = from; i < to; ++i) {
      SymbLayer_declare_input_var(in, var(("i" + std::to_string(i)).c_str()), boolean_type());
    }
    commit(name);
  };
  BddEnc_ptr enc = bdd_enc();
  bdd_ptr all = bdd_true(dd);
  declare_inputs("in", 0, 40);
  EXPECT_EQ(BddEnc_count_input_assignments(enc, all), ldexp(1.0, 40));
  /* More inputs than can be collected: none listed, nothing allocated. */
  BddEnc_print_inputs(enc, all, false, NULL, os, NULL);
  EXPECT_EQ(printed(), "  -------------------------\n");

  declare_inputs("more", 40, 70);
  EXPECT_EQ(BddEnc_count_input_assignments(enc, all), ldexp(1.0, 70));
  BddEnc_print_inputs(enc, all, false, NULL, os, NULL);
  EXPECT_EQ(printed(), "  -------------------------\n");
  BddEnc_print_formula_info(enc, T(), false, false, os);
  EXPECT_EQ(printed(), "formula models: 7.55579e+22 (2^76)\n");
  bdd_free(dd, all);
}

}  // namespace
