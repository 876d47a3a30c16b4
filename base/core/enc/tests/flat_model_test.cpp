/* Encoding a flattened model: the static order of the flat hierarchy and
   the variables of every kind. */
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/enc.h"

class FlatModelEncTest : public CompileModelTest {
 protected:
  DDMgr_ptr dd = nullptr;
  void SetUp() override
  {
    CompileModelTest::SetUp();
    Dd_init(env);
    dd = DD_MGR(KavloEnv_get_value(env, ENV_DD_MGR));
  }
  void TearDown() override
  {
    Enc_quit_encodings(env);
    EXPECT_EQ(dd_check_zero_ref(dd), 0);
    Dd_quit(env);
    CompileModelTest::TearDown();
  }
};

TEST_F(FlatModelEncTest, StaticOrderOfAFlattenedModel)
{
  ASSERT_TRUE(flatten("MODULE cell(i)\n"
                      "VAR v : {lo, mid, hi};\n"
                      "MODULE main\n"
                      "IVAR go : boolean;\n"
                      "VAR c : cell(go); w : unsigned word[2];\n"
                      "FROZENVAR f : boolean;\n"
                      "ASSIGN next(w) := w + 0ud2_1;\n"));
  KavloEnv_set_value(env, ENV_FLAT_HIERARCHY, fh);
  fh = nullptr; /* the compile package frees it at its quit */
  set_vars_order_type(opt_get_handler(env), VARS_ORD_INPUTS_BEFORE);
  set_bdd_encode_word_bits(opt_get_handler(env));

  Enc_init_bool_encoding(env);
  BoolEnc_ptr bool_enc = BOOL_ENC(KavloEnv_get_value(env, ENV_BOOL_ENCODER));
  BaseEnc_commit_layer(BASE_ENC(bool_enc), "model");
  Enc_init_bdd_encoding(env, NULL);
  BddEnc_ptr enc = BDD_ENC(KavloEnv_get_value(env, ENV_BDD_ENCODER));
  BaseEnc_commit_layer(BASE_ENC(enc), "model");

  NodeList_ptr order = BddEnc_var_order_list(enc, 1);
  std::string text;
  for (NodeListIter it = NodeList_get_first_iter(order); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    text += str(NodeList_get_elem_at(order, it)) + " ";
  }
  NodeList_destroy(order);
  EXPECT_EQ(text, "go c.v.1 c.v.0 w.1 w.0 f ");
  EXPECT_EQ(enc->input_count, 1);
  EXPECT_EQ(enc->state_count, 8);
  EXPECT_EQ(enc->frozen_count, 1);
  EXPECT_EQ(dd_get_size(dd), 11);
}

TEST_F(FlatModelEncTest, StaticOrderKeepsVariablesOfOnePredicateTogether)
{
  ASSERT_TRUE(flatten("MODULE main\n"
                      "VAR a : 0..3; b : boolean; c : 0..3; d : 0..3;\n"
                      "INVAR a = c;\n"
                      "INVAR d < 2 -> b;\n"));
  KavloEnv_set_value(env, ENV_FLAT_HIERARCHY, fh);
  fh = nullptr;
  Enc_init_bool_encoding(env);
  BaseEnc_commit_layer(BASE_ENC(KavloEnv_get_value(env, ENV_BOOL_ENCODER)), "model");
  Enc_init_bdd_encoding(env, NULL);
  BddEnc_ptr enc = BDD_ENC(KavloEnv_get_value(env, ENV_BDD_ENCODER));
  BaseEnc_commit_layer(BASE_ENC(enc), "model");

  NodeList_ptr order = BddEnc_var_order_list(enc, 1);
  std::string text;
  for (NodeListIter it = NodeList_get_first_iter(order); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    text += str(NodeList_get_elem_at(order, it)) + " ";
  }
  NodeList_destroy(order);
  /* a and c share the predicate a = c (their bits interleaved, the default
     order type being a "_bi" one); d < 2 holds d alone. */
  EXPECT_EQ(text, "a.1 c.1 a.0 c.0 b d.1 d.0 ");
}
