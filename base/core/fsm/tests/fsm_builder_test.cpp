/* The FSM builder: cutting expressions into clusters, the BDD FSM of a
   scalar FSM, the trans ordering file and the models it refuses. */
#include "base/core/fsm/tests/fsm_env.h"

class FsmBuilderTest : public FsmTest {
 protected:
  /* Whether the clusters are, in order, those of the expressions. */
  bool clusters_are(ClusterList_ptr list, const std::vector<node_ptr>& exprs)
  {
    if (ClusterList_length(list) != (int)exprs.size()) return false;
    bool same = true;
    auto e = exprs.begin();
    for (ClusterListIterator_ptr it = ClusterList_begin(list); !ClusterListIterator_is_end(it);
         it = ClusterListIterator_next(it), ++e) {
      bdd_ptr t = Cluster_get_trans(ClusterList_get_cluster(list, it));
      same = same && is_bdd_of(t, *e);
      bdd_free(dd, t);
    }
    return same;
  }

  /* The BDD FSM of the scalar FSM over every variable of the model. */
  BddFsm_ptr bdd_fsm_of(SexpFsm_ptr scalar, TransType kind = TRANS_MONOLITHIC)
  {
    return FsmBuilder_create_bdd_fsm(builder(), bdd_enc(), scalar, kind);
  }

  /* Whether the FSM's relation, initial states and constraints are those
     of the scalar FSM. */
  void expect_same_machine(BddFsm_ptr fsm, SexpFsm_ptr scalar)
  {
    bdd_ptr trans = BddTrans_get_monolithic_bdd(BddFsm_get_trans(fsm));
    EXPECT_TRUE(is_bdd_of(trans, SexpFsm_get_trans(scalar)));
    bdd_free(dd, trans);
    bdd_ptr init = BddFsm_get_init(fsm);
    EXPECT_TRUE(is_bdd_of(init, SexpFsm_get_init(scalar)));
    bdd_free(dd, init);
    bdd_ptr invar = BddFsm_get_state_constraints(fsm);
    EXPECT_TRUE(is_bdd_of(invar, SexpFsm_get_invar(scalar)));
    bdd_free(dd, invar);
  }
};

static const char* const kModel =
    "MODULE main\n"
    "VAR x : boolean; y : boolean; s : {a, b, c};\n"
    "IVAR go : boolean;\n"
    "ASSIGN init(x) := FALSE; next(x) := go ? !x : x;\n"
    "  next(s) := case s = a : b; s = b : c; TRUE : a; esac;\n"
    "INIT s = a\n"
    "INVAR x -> s != c\n"
    "TRANS next(y) = (x & y)\n"
    "JUSTICE x\n"
    "JUSTICE s = b\n"
    "COMPASSION (y, x)\n";

TEST_F(FsmBuilderTest, ClustersOfDistinctConjuncts)
{
  encode(kModel);
  node_ptr t = n(TRUEEXP);
  node_ptr x = expr("x");
  node_ptr y = expr("y");
  struct Case {
    node_ptr expr;
    std::vector<node_ptr> clusters;
  } cases[] = {
      {Nil, {}},
      {t, {t}},
      {n(AND, t, t), {t}},
      {n(AND, n(AND, x, x), t), {x}},
      {n(AND, x, n(AND, y, expr("!x | x"))), {x, y}},
      {expr("x | y"), {expr("x | y")}},
  };
  for (const Case& c : cases) {
    ClusterList_ptr list = FsmBuilder_clusterize_expr(builder(), bdd_enc(), c.expr);
    EXPECT_TRUE(clusters_are(list, c.clusters)) << str(c.expr);
    ClusterList_destroy(list);
  }
}

TEST_F(FsmBuilderTest, RepeatedConjunctsAcrossTheExpressionCountOnce)
{
  encode(kModel);
  node_ptr x = expr("x");
  node_ptr y = expr("y");
  ClusterList_ptr list =
      FsmBuilder_clusterize_expr(builder(), bdd_enc(), n(AND, n(AND, x, y), n(AND, y, x)));
  EXPECT_TRUE(clusters_are(list, {x, y}));
  ClusterList_destroy(list);
  /* the memory of met conjuncts is per call */
  list = FsmBuilder_clusterize_expr(builder(), bdd_enc(), y);
  EXPECT_EQ(1, ClusterList_length(list));
  ClusterList_destroy(list);
}

TEST_F(FsmBuilderTest, ClusterLogs)
{
  encode(kModel);
  node_ptr t = n(TRUEEXP);
  take_log();
  ASSERT_TRUE(set_verbose_level(opts(), 3));
  ClusterList_destroy(FsmBuilder_clusterize_expr(builder(), bdd_enc(), n(AND, t, t)));
  EXPECT_EQ("FsmBuilder: created cluster for expression: True\n", take_log());
  ClusterList_destroy(FsmBuilder_clusterize_expr(builder(), bdd_enc(), expr("x")));
  EXPECT_EQ("", take_log());
  ASSERT_TRUE(set_verbose_level(opts(), 4));
  ClusterList_destroy(FsmBuilder_clusterize_expr(builder(), bdd_enc(), expr("x")));
  EXPECT_EQ("FsmBuilder: created cluster for expression\n", take_log());
  ASSERT_TRUE(set_verbose_level(opts(), 6));
  ClusterList_destroy(FsmBuilder_clusterize_expr(builder(), bdd_enc(), expr("x")));
  /* the encoder talks too at that level */
  EXPECT_NE(std::string::npos,
            take_log().find("\nFsmBuilder: created cluster for expression: x\n"));
}

class FsmBuilderKindTest : public FsmBuilderTest, public testing::WithParamInterface<TransType> {};

TEST_P(FsmBuilderKindTest, BddFsmIsTheScalarMachine)
{
  encode(kModel);
  SexpFsm_ptr scalar = scalar_over({"x", "y", "s", "go"});
  BddFsm_ptr fsm = bdd_fsm_of(scalar, GetParam());
  expect_same_machine(fsm, scalar);
  BddFsm_destroy(fsm);
  SexpFsm_destroy(scalar);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FsmBuilderKindTest,
                         testing::Values(TRANS_MONOLITHIC, TRANS_THRESHOLD, TRANS_IWLS95CP),
                         [](const testing::TestParamInfo<TransType>& info) {
                           return std::string(TransType_to_string(info.param));
                         });

TEST_F(FsmBuilderTest, FairnessListsComeOutReversed)
{
  encode(kModel);
  SexpFsm_ptr scalar = scalar_over({"x", "y", "s", "go"});
  BddFsm_ptr fsm = bdd_fsm_of(scalar);

  BddJusticeList_ptr justice = BddFsm_get_justice(fsm);
  FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(justice));
  for (const char* text : {"s = b", "x"}) {
    ASSERT_FALSE(BddFairnessListIterator_is_end(it));
    bdd_ptr p = BddJusticeList_get_p(justice, it);
    EXPECT_TRUE(is_bdd_of(p, expr(text))) << text;
    bdd_free(dd, p);
    it = BddFairnessListIterator_next(it);
  }
  EXPECT_TRUE(BddFairnessListIterator_is_end(it));

  BddCompassionList_ptr compassion = BddFsm_get_compassion(fsm);
  it = BddFairnessList_begin(BDD_FAIRNESS_LIST(compassion));
  ASSERT_FALSE(BddFairnessListIterator_is_end(it));
  bdd_ptr p = BddCompassionList_get_p(compassion, it);
  bdd_ptr q = BddCompassionList_get_q(compassion, it);
  EXPECT_TRUE(is_bdd_of(p, expr("y")));
  EXPECT_TRUE(is_bdd_of(q, expr("x")));
  bdd_free(dd, p);
  bdd_free(dd, q);
  BddFsm_destroy(fsm);
  SexpFsm_destroy(scalar);
}

TEST_F(FsmBuilderTest, CommitsTheLayersOfItsVariables)
{
  load(kModel);
  /* variables encoded without decision-diagram variables */
  encode_layer("model");
  EXPECT_TRUE(BaseEnc_layer_occurs(BASE_ENC(bdd_enc()), "model"));
  SymbLayer_ptr extra = SymbTable_create_layer(st, "extra", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(extra, var("w"), SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
  BaseEnc_commit_layer(BASE_ENC(BoolEnc_get(env)), "extra");
  EXPECT_FALSE(BaseEnc_layer_occurs(BASE_ENC(bdd_enc()), "extra"));

  SexpFsm_ptr scalar = scalar_over({"x", "w"});
  BddFsm_ptr fsm = bdd_fsm_of(scalar);
  EXPECT_TRUE(BaseEnc_layer_occurs(BASE_ENC(bdd_enc()), "extra"));
  BddFsm_destroy(fsm);
  SexpFsm_destroy(scalar);
}

TEST_F(FsmBuilderTest, TransOrderFileWithForeignAndMissingNames)
{
  encode(kModel);
  TempFile order("nosuch\ns\nnosuch.deeper\ny\n");
  ASSERT_TRUE(set_trans_order_file(opts(), order.path.c_str()));
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  take_log();
  SexpFsm_ptr scalar = scalar_over({"x", "y", "s", "go"});
  BddFsm_ptr fsm = bdd_fsm_of(scalar, TRANS_THRESHOLD);
  expect_same_machine(fsm, scalar);
  EXPECT_NE(std::string::npos, take_log().find("Reading the trans variable ordering from file '" +
                                               order.path + "'\n"));
  BddFsm_destroy(fsm);
  SexpFsm_destroy(scalar);
}

TEST_F(FsmBuilderTest, TransOrderFromTheEncoderIsLogged)
{
  encode(kModel);
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  take_log();
  SexpFsm_ptr scalar = scalar_over({"x", "y", "s", "go"});
  BddFsm_ptr fsm = bdd_fsm_of(scalar);
  EXPECT_NE(std::string::npos,
            take_log().find("Reading the trans variable ordering from the BDD encoder\n"));
  BddFsm_destroy(fsm);
  SexpFsm_destroy(scalar);
}

TEST_F(FsmBuilderTest, UnreadableTransOrderFile)
{
  encode(kModel);
  ASSERT_TRUE(set_trans_order_file(opts(), "/nonexistent/trans.ord"));
  SexpFsm_ptr scalar = scalar_over({"x", "y", "s", "go"});
  BddFsm_ptr fsm = nullptr;
  const std::string text = reported([&] { fsm = bdd_fsm_of(scalar); });
  EXPECT_EQ(0u, text.find("While opening the specified trans ordering file:\n")) << text;
  EXPECT_NE(std::string::npos, text.find("/nonexistent/trans.ord")) << text;
  EXPECT_EQ(nullptr, fsm);
  SexpFsm_destroy(scalar);
}

TEST_F(FsmBuilderTest, TransOrderFileWithSyntaxError)
{
  encode(kModel);
  TempFile order("x\n((\n");
  ASSERT_TRUE(set_trans_order_file(opts(), order.path.c_str()));
  SexpFsm_ptr scalar = scalar_over({"x", "y", "s", "go"});
  BddFsm_ptr fsm = nullptr;
  EXPECT_TRUE(fails([&] { fsm = bdd_fsm_of(scalar); }));
  EXPECT_EQ(nullptr, fsm);
  SexpFsm_destroy(scalar);
}

/* Models the BDD FSM refuses, with the message. */
struct RefusedBddModel {
  const char* name;
  const char* model;
  const char* message;
};

class FsmBuilderRefusalTest : public FsmBuilderTest,
                              public testing::WithParamInterface<RefusedBddModel> {};

TEST_P(FsmBuilderRefusalTest, Reports)
{
  encode(GetParam().model);
  /* only x is a variable of the FSM */
  SexpFsm_ptr scalar = scalar_over({"x"});
  BddFsm_ptr fsm = nullptr;
  const std::string text = reported([&] { fsm = bdd_fsm_of(scalar); });
  EXPECT_NE(std::string::npos, text.find(GetParam().message)) << text;
  EXPECT_EQ(nullptr, fsm);
  SexpFsm_destroy(scalar);
}

INSTANTIATE_TEST_SUITE_P(
    Models, FsmBuilderRefusalTest,
    testing::Values(
        RefusedBddModel{"integer_in_trans",
                        "MODULE main\nVAR x : boolean; n : integer;\nTRANS next(x) = (n > 0)\n",
                        "Impossible to build a BDD FSM with infinite precision variables"},
        RefusedBddModel{"function", "MODULE main\nVAR x : boolean;\nFUN g : boolean -> boolean;\n",
                        "Impossible to build a BDD FSM with uninterpreted functions"}),
    [](const testing::TestParamInfo<RefusedBddModel>& info) {
      return std::string(info.param.name);
    });

TEST_F(FsmBuilderTest, InfinitePrecisionVariableOfTheFsm)
{
  encode("MODULE main\nVAR x : boolean; n : integer;\n");
  SexpFsm_ptr scalar = scalar_over({"x", "n"});
  BddFsm_ptr fsm = nullptr;
  const std::string text = reported([&] { fsm = bdd_fsm_of(scalar); });
  EXPECT_NE(std::string::npos,
            text.find("Impossible to build a BDD FSM with infinite precision variables"));
  EXPECT_EQ(nullptr, fsm);
  SexpFsm_destroy(scalar);
}

TEST_F(FsmBuilderTest, FrozenVariablesKeepTheirValueInImages)
{
  encode("MODULE main\nFROZENVAR f : boolean;\nVAR x : boolean;\nIVAR i : boolean;\n"
         "ASSIGN next(x) := f & i;\n");
  SexpFsm_ptr scalar = scalar_over({"f", "x", "i"});
  BddFsm_ptr fsm = bdd_fsm_of(scalar);
  bdd_ptr from = BddEnc_expr_to_bdd(bdd_enc(), expr("f & !x"), Nil);
  bdd_ptr image = BddFsm_get_forward_image(fsm, from);
  /* x can become TRUE or stay FALSE through the input; f stays TRUE */
  EXPECT_TRUE(is_bdd_of(image, expr("f")));
  bdd_free(dd, image);
  bdd_free(dd, from);
  BddFsm_destroy(fsm);
  SexpFsm_destroy(scalar);
}
