/* Encoding a flattened model: the static order of the flat hierarchy and
   the variables of every kind. */
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/enc.h"

class FlatModelEncTest : public CompileModelTest {
 protected:
  void SetUp() override
  {
    CompileModelTest::SetUp();
    bring_up_core<CorePart::Enc>();
  }

  /* The variables in the encoding's order (bits kept), each followed by a
     blank. */
  std::string order_text(BddEnc_ptr enc)
  {
    NodeList_ptr order = BddEnc_var_order_list(enc, 1);
    std::string text;
    for (NodeListIter it = NodeList_get_first_iter(order); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      text += str(NodeList_get_elem_at(order, it)) + " ";
    }
    NodeList_destroy(order);
    return text;
  }
};

TEST_F(FlatModelEncTest, StaticOrderOfAFlattenedModel)
{
  ASSERT_TRUE(flatten_into_env("MODULE cell(i)\n"
                               "VAR v : {lo, mid, hi};\n"
                               "MODULE main\n"
                               "IVAR go : boolean;\n"
                               "VAR c : cell(go); w : unsigned word[2];\n"
                               "FROZENVAR f : boolean;\n"
                               "ASSIGN next(w) := w + 0ud2_1;\n"));
  set_vars_order_type(opts(), VARS_ORD_INPUTS_BEFORE);
  set_bdd_encode_word_bits(opts());
  BddEnc_ptr enc = encode_layer("model");

  EXPECT_EQ(order_text(enc), "go c.v.1 c.v.0 w.1 w.0 f ");
  EXPECT_EQ(enc->input_count, 1);
  EXPECT_EQ(enc->state_count, 8);
  EXPECT_EQ(enc->frozen_count, 1);
  EXPECT_EQ(dd_get_size(dd), 11);
}

TEST_F(FlatModelEncTest, StaticOrderKeepsVariablesOfOnePredicateTogether)
{
  ASSERT_TRUE(flatten_into_env("MODULE main\n"
                               "VAR a : 0..3; b : boolean; c : 0..3; d : 0..3;\n"
                               "INVAR a = c;\n"
                               "INVAR d < 2 -> b;\n"));
  BddEnc_ptr enc = encode_layer("model");

  /* a and c share the predicate a = c (their bits interleaved, the default
     order type being a "_bi" one); d < 2 holds d alone. */
  EXPECT_EQ(order_text(enc), "a.1 c.1 a.0 c.0 b d.1 d.0 ");
}
