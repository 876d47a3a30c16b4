/* The boolean FSM: constraints over the bits of the encoding, the masks of
   the legal bit patterns, the reversed fairness lists, copies and the
   models it refuses. */
#include "base/core/fsm/tests/fsm_env.h"

class BoolSexpFsmTest : public FsmTest {
 protected:
  SymbLayer_ptr det = nullptr;
  SexpFsm_ptr scalar = nullptr;
  BoolSexpFsm_ptr fsm = nullptr;

  void TearDown() override
  {
    if (fsm != nullptr) BoolSexpFsm_destroy(fsm);
    if (scalar != nullptr) SexpFsm_destroy(scalar);
    FsmTest::TearDown();
  }

  /* The scalar and boolean FSMs of kEnums. */
  void build_enums();

  /* A boolean FSM of the model's scalar FSM over every variable, with the
     determinisation layer "determ". */
  BoolSexpFsm_ptr boolean_of(SexpFsm_ptr scalar)
  {
    if (det == nullptr) det = SymbTable_create_layer(st, "determ", LAYER_INSERT_DEFAULT);
    return BoolSexpFsm_create_from_scalar_fsm(scalar, bdd_enc(), det);
  }
};

static const char* const kEnums =
    "MODULE main\n"
    "VAR s : {a, b, c};\n"
    "FROZENVAR f : 0..2;\n"
    "IVAR u : {p, q, r};\n"
    "ASSIGN init(s) := a;\n"
    "  next(s) := case s = a & u = p : b; s = b : c; TRUE : a; esac;\n"
    "INIT f != 1\n"
    "JUSTICE s = a\n"
    "JUSTICE s = b\n"
    "COMPASSION (s = a, s = c)\n";

void BoolSexpFsmTest::build_enums()
{
  ASSERT_NO_FATAL_FAILURE(encode(kEnums));
  scalar = scalar_over({"s", "f", "u"});
  fsm = boolean_of(scalar);
}

TEST_F(BoolSexpFsmTest, ConstraintsOverBitsWithTheMasks)
{
  build_enums();
  SexpFsm_ptr b = SEXP_FSM(fsm);

  EXPECT_TRUE(SexpFsm_is_boolean(b));
  EXPECT_EQ(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(bdd_enc())), BoolSexpFsm_get_bool_enc(fsm));
  for (node_ptr e : {SexpFsm_get_init(b), SexpFsm_get_invar(b), SexpFsm_get_trans(b)}) {
    const std::string text = str(e);
    EXPECT_EQ(std::string::npos, text.find("s = ")) << text;
    EXPECT_EQ(std::string::npos, text.find("u = ")) << text;
  }
  /* the same sets as the scalar constraints */
  EXPECT_TRUE(same_bdd(SexpFsm_get_init(scalar), SexpFsm_get_init(b)));
  /* the state (and frozen) masks in INVAR, the input masks in TRANS */
  BoolEnc_ptr benc = BoolSexpFsm_get_bool_enc(fsm);
  const std::string s_mask = str(BoolEnc_get_encoding_mask(benc, var("s")));
  const std::string f_mask = str(BoolEnc_get_encoding_mask(benc, var("f")));
  const std::string u_mask = str(BoolEnc_get_encoding_mask(benc, var("u")));
  EXPECT_NE("TRUE", s_mask);
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_invar(b), s_mask));
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_invar(b), f_mask));
  EXPECT_EQ(0, count_conjunct(SexpFsm_get_invar(b), u_mask));
  EXPECT_EQ(1, count_conjunct(SexpFsm_get_trans(b), u_mask));
  EXPECT_EQ(0, count_conjunct(SexpFsm_get_trans(b), s_mask));

  /* the scalar FSM is untouched */
  EXPECT_NE(std::string::npos, str(SexpFsm_get_init(scalar)).find("init(s) := a"));
}

TEST_F(BoolSexpFsmTest, FairnessListsComeOutReversed)
{
  build_enums();

  node_ptr justice = SexpFsm_get_justice(scalar);
  node_ptr bool_justice = SexpFsm_get_justice(SEXP_FSM(fsm));
  ASSERT_EQ(2, node_list_length(justice));
  ASSERT_EQ(2, node_list_length(bool_justice));
  EXPECT_EQ("s = a", str(node_get_left(justice)));
  EXPECT_TRUE(same_bdd(node_get_left(node_get_right(justice)), node_get_left(bool_justice)));
  EXPECT_TRUE(same_bdd(node_get_left(justice), node_get_left(node_get_right(bool_justice))));

  node_ptr pair = node_get_left(SexpFsm_get_compassion(SEXP_FSM(fsm)));
  node_ptr scalar_pair = node_get_left(SexpFsm_get_compassion(scalar));
  EXPECT_TRUE(same_bdd(node_get_left(scalar_pair), node_get_left(pair)));
  EXPECT_TRUE(same_bdd(node_get_right(scalar_pair), node_get_right(pair)));
  EXPECT_EQ(std::string::npos, str(node_get_left(pair)).find("s = "));
}

TEST_F(BoolSexpFsmTest, FromABooleanFsmIsACopy)
{
  build_enums();
  BoolSexpFsm_ptr again = BoolSexpFsm_create_from_scalar_fsm(SEXP_FSM(fsm), bdd_enc(), det);
  EXPECT_NE(fsm, again);
  EXPECT_TRUE(SexpFsm_is_boolean(SEXP_FSM(again)));
  /* a new booleanisation would add the masks once more */
  EXPECT_EQ(SexpFsm_get_invar(SEXP_FSM(fsm)), SexpFsm_get_invar(SEXP_FSM(again)));
  EXPECT_EQ(SexpFsm_get_justice(SEXP_FSM(fsm)), SexpFsm_get_justice(SEXP_FSM(again)));
  /* a copy outlives its original */
  BoolSexpFsm_ptr copy = BoolSexpFsm_copy(again);
  BoolSexpFsm_destroy(again);
  EXPECT_EQ(BoolSexpFsm_get_bool_enc(copy), BoolSexpFsm_get_bool_enc(fsm));
  EXPECT_TRUE(SexpFsm_is_boolean(SEXP_FSM(copy)));
  BoolSexpFsm_destroy(copy);
}

TEST_F(BoolSexpFsmTest, BuilderRebuildsFromPerVariableConstraints)
{
  encode(kEnums);
  SymbLayer_ptr layer = SymbTable_create_layer(st, "determ", LAYER_INSERT_DEFAULT);
  Set_t all = vars({"s", "f", "u"});
  fsm = FsmBuilder_create_boolean_sexp_fsm(builder(), hierarchy(), all, bdd_enc(), layer);
  Set_release(all);
  scalar = scalar_over({"s", "f", "u"});
  EXPECT_TRUE(same_bdd(SexpFsm_get_init(scalar), SexpFsm_get_init(SEXP_FSM(fsm))));
  EXPECT_EQ(Nil, SexpFsm_get_input(SEXP_FSM(fsm)));
}

/* Models the boolean FSM refuses, with the message. */
struct RefusedModel {
  const char* name;
  const char* model;
  const char* message;
};

class BoolSexpFsmRefusalTest : public BoolSexpFsmTest,
                               public testing::WithParamInterface<RefusedModel> {};

TEST_P(BoolSexpFsmRefusalTest, ReportsAndRestoresTheVerboseLevel)
{
  encode(GetParam().model);
  scalar = scalar_over({"x", "n"});
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  const std::string text = reported([&] { fsm = boolean_of(scalar); });
  EXPECT_NE(std::string::npos, text.find(GetParam().message)) << text;
  EXPECT_EQ(nullptr, fsm);
  EXPECT_EQ(2, get_verbose_level(opts()));
}

INSTANTIATE_TEST_SUITE_P(
    Models, BoolSexpFsmRefusalTest,
    testing::Values(
        RefusedModel{"integer", "MODULE main\nVAR x : boolean; n : integer;\n",
                     "Impossible to build a boolean FSM with infinite precision variables"},
        RefusedModel{"real", "MODULE main\nVAR x : boolean; n : real;\n",
                     "Impossible to build a boolean FSM with infinite precision variables"},
        RefusedModel{"int_array", "MODULE main\nVAR x : boolean; n : array integer of boolean;\n",
                     "Impossible to build a boolean FSM with infinite precision variables"},
        RefusedModel{"function",
                     "MODULE main\nVAR x : boolean; n : boolean;\nFUN g : boolean -> boolean;\n",
                     "Impossible to build a boolean FSM with uninterpreted functions"}),
    [](const testing::TestParamInfo<RefusedModel>& info) { return std::string(info.param.name); });

TEST_F(BoolSexpFsmTest, ErrorWhileBooleanisingKeepsTheVerboseLevel)
{
  encode("MODULE main\nVAR x : boolean;\n");
  /* a constraint the booleaniser cannot take */
  FlatHierarchy_ptr h = FlatHierarchy_copy(hierarchy());
  FlatHierarchy_add_var_constraint(h, var("x"), n(TWODOTS, num(1), num(2)));
  Set_t x = vars({"x"});
  scalar = FsmBuilder_create_scalar_fsm(builder(), h, x);
  Set_release(x);
  FlatHierarchy_destroy(h);

  ASSERT_TRUE(set_verbose_level(opts(), 3));
  const std::string text = reported([&] { fsm = boolean_of(scalar); });
  EXPECT_NE(std::string::npos, text.find("Unexpected TWODOTS node")) << text;
  EXPECT_EQ(nullptr, fsm);
  EXPECT_EQ(3, get_verbose_level(opts()));
}
