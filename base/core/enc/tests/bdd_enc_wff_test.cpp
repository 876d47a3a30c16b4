/* BDDs turned into readable formulas: evaluating the formula again gives
   the same BDD. */
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/tests/enc_env.h"

namespace {

class BddEncWffTest : public EncTest {
 protected:
  node_ptr b = Nil, c = Nil, e = Nil, w = Nil;
  void SetUp() override
  {
    EncTest::SetUp();
    b = var("b");
    c = var("c");
    e = var("e");
    w = var("w");
    SymbLayer_ptr model = layer("model");
    SymbLayer_declare_state_var(model, b, boolean_type());
    SymbLayer_declare_state_var(model, c, boolean_type());
    SymbLayer_declare_state_var(model, e, enum_type({num(0), num(1), num(2)}));
    SymbLayer_declare_state_var(model, w, word_type(3));
    commit("model");
  }
};

TEST_F(BddEncWffTest, FormulaEvaluatesBackToTheSameBdd)
{
  BddEnc_ptr enc = bdd_enc();
  const node_ptr exprs[] = {
      b,
      n(AND, n(NOT, b), n(EQUAL, e, num(1))),
      n(OR, n(AND, b, c), n(AND, n(NOT, b), n(EQUAL, e, num(2)))),
      n(OR, n(LT, e, num(2)), n(GT, w, uw(5, 3))),
      T(),
      F(),
  };
  NodeList_ptr vars = NodeList_create();
  for (node_ptr v : {b, c, e, w}) NodeList_append(vars, v);
  for (node_ptr x : exprs) {
    bdd_ptr f = BddEnc_expr_to_bdd(enc, x, Nil);
    bdd_ptr m = BddEnc_apply_state_frozen_mask(enc, f);
    node_ptr wff = BddEnc_bdd_to_wff(enc, m, vars);
    ASSERT_NE(wff, Nil);
    bdd_ptr g = BddEnc_expr_to_bdd(enc, wff, Nil);
    bdd_ptr gm = BddEnc_apply_state_frozen_mask(enc, g);
    EXPECT_EQ(gm, m);
    bdd_free(dd, gm);
    bdd_free(dd, g);
    bdd_free(dd, m);
    bdd_free(dd, f);
  }
  NodeList_destroy(vars);
}

TEST_F(BddEncWffTest, PrintFormulaCountsModelsAndFactorsTheFormula)
{
  const std::string rule(70, '#');
  take_out();
  BddEnc_print_formula(env, n(AND, b, n(EQUAL, e, num(1))), false, true);
  const std::string text = take_out();
  ASSERT_EQ(text.compare(0, rule.size() + 1, rule + "\n"), 0) << text;
  EXPECT_NE(text.find("formula models: "), std::string::npos) << text;
  EXPECT_NE(text.find("\nFORMULA = \n"), std::string::npos) << text;
  EXPECT_NE(text.find("e = 1"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - rule.size() - 1), rule + "\n") << text;

  /* With the models instead of the formula: one line per assignment over
     the variables of the default class of layers. */
  SymbTable_create_layer_class(st, MODEL_LAYERS_CLASS);
  SymbTable_layer_add_to_class(st, "model", MODEL_LAYERS_CLASS);
  SymbTable_set_default_layers_class_name(st, MODEL_LAYERS_CLASS);
  BddEnc_print_formula(env, n(AND, n(AND, b, c), n(AND, n(EQUAL, e, num(2)), n(EQUAL, w, uw(5, 3)))), true, false);
  const std::string one = take_out();
  EXPECT_NE(one.find("formula models: 1 (2^0)\n"), std::string::npos) << one;
  EXPECT_EQ(one.find("FORMULA"), std::string::npos) << one;
  EXPECT_NE(one.find("e = 2\t"), std::string::npos) << one;
}

TEST_F(BddEncWffTest, PrintFormulaRefusesANonBooleanExpression)
{
  take_out();
  take_err();
  BddEnc_print_formula(env, e, false, true);
  EXPECT_EQ(take_err(), "expression is not a predicate.\n");
  EXPECT_EQ(take_out(), "");
}

}  // namespace
