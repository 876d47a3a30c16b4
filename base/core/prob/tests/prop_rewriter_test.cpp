/* The property rewriter: copies of properties that need no rewriting,
   monitor layers for properties over inputs, the verdict copied back, and
   the layer removed from the encodings and the symbol table at the end. */
#include "base/core/fsm/tests/fsm_env.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/utils/Set.h"

namespace {

class PropRewriterTest : public FsmTest {
 protected:
  std::vector<Prop_ptr> props;

  void SetUp() override
  {
    FsmTest::SetUp();
    encode("MODULE main VAR x : boolean; IVAR i : boolean; ASSIGN init(x) := FALSE; next(x) := i;");
    Set_t all = FlatHierarchy_get_vars(hierarchy());
    SexpFsm_ptr scalar = FsmBuilder_create_scalar_fsm(builder(), hierarchy(), all);
    KavloEnv_set_value(env, ENV_SEXP_FSM, scalar);
    KavloEnv_set_value(env, ENV_BDD_FSM,
                       FsmBuilder_create_bdd_fsm(builder(), bdd_enc(), scalar,
                                                 (TransType)get_partition_method(opts())));
  }

  void TearDown() override
  {
    for (Prop_ptr p : props) Prop_destroy(p);
    SexpFsm_ptr scalar = SEXP_FSM(KavloEnv_remove_value(env, ENV_SEXP_FSM));
    if (scalar != NULL) SexpFsm_destroy(scalar);
    FsmTest::TearDown();
  }

  Prop_ptr prop(node_ptr body, Prop_Type type)
  {
    Prop_ptr p = Prop_create_partial(env, n(CONTEXT, Nil, body), type);
    props.push_back(p);
    return p;
  }

  Prop_Rewriter_ptr rewriter(Prop_ptr p, WffRewritingType kind = WFF_REWRITE_INPUTS_AND_NEXT)
  {
    return Prop_Rewriter_create(env, p, WFF_REWRITE_METHOD_STANDARD, kind, PROP_REWRITER_FSM_BDD,
                                BASE_ENC(bdd_enc()));
  }

  int layer_count()
  {
    int count = 0;
    for (NodeListIter it = NodeList_get_first_iter(SymbTable_get_layers(st)); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      ++count;
    }
    return count;
  }
};

TEST_F(PropRewriterTest, PropertiesWithoutInputsAreCopied)
{
  const int layers = layer_count();
  struct Case { node_ptr body; Prop_Type type; };
  const std::vector<Case> cases = {
      {n(OP_GLOBAL, var("x")), Prop_Ltl},
      {n(AG, var("i")), Prop_Ctl},
  };
  for (const Case& c : cases) {
    Prop_ptr original = prop(c.body, c.type);
    Prop_Rewriter_ptr r = rewriter(original);
    Prop_ptr copy = Prop_Rewriter_rewrite(r);
    EXPECT_NE(original, copy);
    EXPECT_EQ(-1, Prop_get_index(copy));
    EXPECT_EQ(Prop_get_expr(original), Prop_get_expr(copy));
    EXPECT_EQ(nullptr, Prop_Rewriter_get_flat_hierarchy(r));
    EXPECT_EQ(layers, layer_count());
    Prop_Rewriter_update_original_property(r);
    Prop_Rewriter_destroy(r);
    EXPECT_EQ(layers, layer_count());
  }
}

TEST_F(PropRewriterTest, InputsGoThroughAMonitorLayer)
{
  const int layers = layer_count();
  Prop_ptr original = prop(n(OP_GLOBAL, n(IMPLIES, var("i"), n(OP_NEXT, var("x")))), Prop_Ltl);
  Prop_set_number(original, 9);
  Prop_Rewriter_ptr r = rewriter(original);
  Prop_Rewriter_set_initially_false(r); /* options are read when rewriting */
  Prop_ptr rewritten = Prop_Rewriter_rewrite(r);
  EXPECT_EQ(Prop_Ltl, Prop_get_type(rewritten));
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(rewritten));
  EXPECT_NE(nullptr, Prop_get_bdd_fsm(rewritten));
  EXPECT_NE(nullptr, Prop_Rewriter_get_flat_hierarchy(r));
  EXPECT_LT(layers, layer_count());
  EXPECT_EQ(std::string::npos, str(Prop_get_expr(rewritten)).find(" i ")) << str(Prop_get_expr(rewritten));

  /* a failed check of the rewritten property goes back to the original */
  Prop_set_status(rewritten, Prop_False);
  Prop_set_trace(rewritten, 3);
  Prop_Rewriter_use_model_class(r); /* too late to matter */
  Prop_Rewriter_update_original_property(r);
  EXPECT_EQ(Prop_False, Prop_get_status(original));
  EXPECT_EQ(3, Prop_get_trace(original));
  EXPECT_EQ(9, Prop_get_number(original));
  Prop_Rewriter_destroy(r);
  EXPECT_EQ(layers, layer_count());
}

TEST_F(PropRewriterTest, InvariantShapedLtlBecomesAnInvariant)
{
  Prop_ptr original = prop(n(OP_GLOBAL, var("x")), Prop_Ltl);
  Prop_Rewriter_ptr r = rewriter(original, WFF_REWRITE_LTL_TO_INVARIANT);
  Prop_ptr rewritten = Prop_Rewriter_rewrite(r);
  EXPECT_EQ(Prop_Invar, Prop_get_type(rewritten));
  Prop_set_status(rewritten, Prop_True);
  Prop_Rewriter_update_original_property(r);
  EXPECT_EQ(Prop_True, Prop_get_status(original));
  Prop_Rewriter_destroy(r);
}

TEST_F(PropRewriterTest, DestroyingWithoutUpdateStops)
{
  Prop_ptr original = prop(n(OP_GLOBAL, var("x")), Prop_Ltl);
  EXPECT_EXIT(
      {
        Prop_Rewriter_ptr r = rewriter(original);
        Prop_Rewriter_rewrite(r);
        Prop_Rewriter_destroy(r);
      },
      ::testing::ExitedWithCode(4), "");
}

}  // namespace
