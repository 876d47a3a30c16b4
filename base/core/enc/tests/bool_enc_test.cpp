/* The boolean encoding: bits of words and scalars, encoding trees, masks,
   values read back from bits, and the companion "_bool" layers. */
#include "base/core/enc/bool/BitValues.h"
#include "base/core/enc/tests/enc_env.h"

class BoolEncTest : public EncTest {
 protected:
  BoolEnc_ptr commit_bool(const char* name)
  {
    BaseEnc_commit_layer(BASE_ENC(bool_enc()), name);
    return bool_enc();
  }
  std::vector<std::string> bits_of(node_ptr v)
  {
    NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc(), v);
    std::vector<std::string> result = names(bits);
    NodeList_destroy(bits);
    return result;
  }
};

TEST_F(BoolEncTest, WordBitsAndValues)
{
  node_ptr x = var("x"), y = var("y");
  SymbLayer_ptr l = layer("model");
  SymbLayer_declare_input_var(l, x, word_type(3));
  SymbLayer_declare_state_var(l, y, word_type(3, true));
  BoolEnc_ptr enc = commit_bool("model");

  SymbLayer_ptr b = SymbTable_get_layer(st, "model_bool");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(SymbLayer_is_var_in_layer(b, bit(x, 2)));
  EXPECT_TRUE(SymbTable_is_symbol_input_var(st, bit(x, 0)));
  EXPECT_TRUE(SymbTable_is_symbol_state_var(st, bit(y, 1)));
  EXPECT_EQ(bits_of(x), (std::vector<std::string>{"x.2", "x.1", "x.0"}));
  EXPECT_EQ(BoolEnc_get_var_encoding(enc, bit(x, 1)), BoolEnc_get_var_encoding(enc, bit(y, 0)));
  EXPECT_FALSE(BoolEnc_is_var_encoded(enc, bit(x, 1)));
  EXPECT_TRUE(BoolEnc_is_var_encoded(enc, x));
  EXPECT_EQ(BoolEnc_get_encoding_mask(enc, x), T());

  for (node_ptr v : {x, y}) {
    BitValues_ptr bv = BitValues_create(enc, v);
    EXPECT_EQ(BitValues_get_size(bv), 3);
    BitValues_set(bv, 2, 1);
    BitValues_set(bv, 1, 0);
    BitValues_set(bv, 0, 1);
    EXPECT_EQ(BoolEnc_get_value_from_var_bits(enc, bv), v == x ? uw(5, 3) : sw(-3, 3));
    BitValues_destroy(bv);
  }
}

TEST_F(BoolEncTest, ScalarTreeMaskAndValues)
{
  node_ptr s = var("s");
  node_ptr a = atom("a"), b = atom("b"), c = atom("c");
  SymbLayer_declare_state_var(layer("model"), s, enum_type({a, b, c}));
  BoolEnc_ptr enc = commit_bool("model");

  EXPECT_TRUE(SymbTable_is_symbol_constant(st, b));
  node_ptr tree = n(IFTHENELSE, n(COLON, bit(s, 1), b), n(IFTHENELSE, n(COLON, bit(s, 0), c), a));
  EXPECT_EQ(BoolEnc_get_var_encoding(enc, s), tree);
  EXPECT_EQ(bits_of(s), (std::vector<std::string>{"s.1", "s.0"}));
  /* pattern 1 1 is excluded (the simplifier writes IF s.1 THEN !s.0 ELSE TRUE so) */
  EXPECT_EQ(str(BoolEnc_get_encoding_mask(enc, s)), "(!s.1 | !s.0)");

  BitValues_ptr bv = BitValues_create(enc, s);
  BitValues_set(bv, 0, 0); /* bit 1 stays undefined: read as 1 */
  EXPECT_EQ(BoolEnc_get_value_from_var_bits(enc, bv), b);
  node_ptr pairs = n(CONS, n(EQUAL, bit(s, 1), F()), n(CONS, n(EQUAL, T(), bit(s, 0)), Nil));
  BitValues_set_from_values_list(bv, enc, pairs);
  EXPECT_EQ(BoolEnc_get_value_from_var_bits(enc, bv), c);
  BitValues_destroy(bv);

  /* the walk: test, then-branch, else-marker, ... leaf */
  std::vector<std::pair<int, node_ptr>> walk;
  BoolEnc_traverse_encoding(enc, tree,
                            [](BoolEnc_ptr, int code, node_ptr node, void* arg) {
                              ((std::vector<std::pair<int, node_ptr>>*)arg)->emplace_back(code, node);
                            },
                            &walk);
  std::vector<std::pair<int, node_ptr>> expected = {{1, bit(s, 1)}, {0, b}, {2, bit(s, 1)},
                                                    {1, bit(s, 0)}, {0, c}, {2, bit(s, 0)},
                                                    {0, a}};
  EXPECT_EQ(walk, expected);
}

TEST_F(BoolEncTest, ScalarsWithOneAndFourValues)
{
  node_ptr one = var("one"), four = var("four"), flag = var("flag");
  SymbLayer_ptr l = layer("model");
  SymbLayer_declare_frozen_var(l, one, enum_type({atom("only")}));
  SymbLayer_declare_frozen_var(l, four, enum_type({num(0), num(1), num(2), num(3)}));
  SymbLayer_declare_frozen_var(l, flag, boolean_type());
  BoolEnc_ptr enc = commit_bool("model");

  EXPECT_EQ(BoolEnc_get_var_encoding(enc, one), atom("only"));
  EXPECT_TRUE(bits_of(one).empty());
  EXPECT_EQ(BoolEnc_get_encoding_mask(enc, one), T());
  EXPECT_EQ(bits_of(four), (std::vector<std::string>{"four.1", "four.0"}));
  EXPECT_EQ(BoolEnc_get_encoding_mask(enc, four), T());
  BitValues_ptr bv = BitValues_create(enc, flag);
  EXPECT_EQ(BitValues_get_size(bv), 0);
  BitValues_destroy(bv);
}

TEST_F(BoolEncTest, BoolLayerIsSharedByEncodingsAndDestroyedWithTheLast)
{
  SymbLayer_declare_state_var(layer("model"), var("w"), word_type(2));
  BoolEnc_ptr first = commit_bool("model");
  BoolEnc_ptr second = BoolEnc_create(st);
  BaseEnc_commit_layer(BASE_ENC(second), "model");
  EXPECT_EQ(NodeList_get_length(BaseEnc_get_committed_layers(BASE_ENC(second))), 2);

  BaseEnc_remove_layer(BASE_ENC(first), "model");
  EXPECT_NE(SymbTable_get_layer(st, "model_bool"), nullptr);
  BaseEnc_remove_layer(BASE_ENC(second), "model");
  EXPECT_EQ(SymbTable_get_layer(st, "model_bool"), nullptr);
  EXPECT_FALSE(SymbTable_is_symbol_declared(st, bit(var("w"), 0)));

  /* destroying an encoding that still holds the layer destroys it too */
  BaseEnc_commit_layer(BASE_ENC(second), "model");
  BoolEnc_destroy(second);
  EXPECT_EQ(SymbTable_get_layer(st, "model_bool"), nullptr);
  EXPECT_TRUE(KavloEnv_has_value(env, "bool_enc_counter"));
}

TEST_F(BoolEncTest, BoolSuffixAndValueSets)
{
  EXPECT_FALSE(BoolEnc_has_bool_suffix("_bool"));
  EXPECT_TRUE(BoolEnc_has_bool_suffix("x_bool"));
  EXPECT_FALSE(BoolEnc_has_bool_suffix("x_boo"));
  EXPECT_STREQ(bool_enc_make_bool_name(bool_enc(), "m"), "m_bool");

  Set_t bits = Set_make_empty();
  node_ptr values = n(CONS, num(1), n(CONS, num(2), n(CONS, num(3), Nil)));
  node_ptr tree = BoolEnc_encode_value_set(bool_enc(), values, &bits);
  EXPECT_EQ(Set_get_size(bits), 2);
  EXPECT_EQ(node_get_type(tree), IFTHENELSE);
  Set_release(bits);
}
