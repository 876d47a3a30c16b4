/* The model-building steps (encode_variables, the scalar, boolean and BDD
   models) and the FSMs the compile package's shut-down destroys. */
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compilePkg.h"
#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/fsm/tests/fsm_env.h"

#include <string.h>

class ModelStepsTest : public FsmTest {
 protected:
  void SetUp() override
  {
    FsmTest::SetUp();
    set_input_file(opts(), model_file.path.c_str());
  }

  BaseEnc_ptr bool_base() { return BASE_ENC(BoolEnc_get(env)); }
  BaseEnc_ptr bdd_base() { return BASE_ENC(bdd_enc()); }
  /* The environment's compilation status. */
  cmp_struct_ptr status() { return cmp_struct_get(env); }
};

static const char* const kBooleans =
    "MODULE main\nVAR x : boolean; y : boolean;\nASSIGN next(x) := !x;\nTRANS next(y) = x\n";
static const char* const kInteger = "MODULE main\nVAR x : boolean; n : integer;\n";

struct EncodeCase {
  const char* name;
  const char* model;
  bool only_if_enums;
  bool bdd_committed;
};

class EncodeVariablesTest : public ModelStepsTest,
                            public testing::WithParamInterface<EncodeCase> {};

TEST_P(EncodeVariablesTest, CommitsModelToTheEncodings)
{
  load(GetParam().model);
  EXPECT_EQ(0, Compile_encode_variables(env, NULL, GetParam().only_if_enums));
  EXPECT_TRUE(cmp_struct_get_encode_variables(status()));
  EXPECT_TRUE(BaseEnc_layer_occurs(bool_base(), "model"));
  ASSERT_NE(nullptr, bdd_enc());
  EXPECT_EQ(GetParam().bdd_committed, (bool)BaseEnc_layer_occurs(bdd_base(), "model"));
  EXPECT_EQ(GetParam().bdd_committed, BddEnc_lookup_var_index(bdd_enc(), var("x")) != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Models, EncodeVariablesTest,
    testing::Values(EncodeCase{"booleans", kBooleans, false, true},
                    EncodeCase{"booleans_only_if_enums", kBooleans, true, false},
                    EncodeCase{"enum_only_if_enums", "MODULE main\nVAR x : boolean; s : {a, b};\n",
                               true, true},
                    /* a one-value variable becomes a constant */
                    EncodeCase{"constant_only_if_enums", "MODULE main\nVAR x : boolean; s : {a};\n",
                               true, true}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST_F(ModelStepsTest, EncodingWithAnOrderFile)
{
  load(kBooleans);
  TempFile order("y\nx\n");
  EXPECT_EQ(0, Compile_encode_variables(env, order.path.c_str(), false));
  EXPECT_LT(dd_get_level_at_index(dd, BddEnc_lookup_var_index(bdd_enc(), var("y"))),
            dd_get_level_at_index(dd, BddEnc_lookup_var_index(bdd_enc(), var("x"))));
}

/* How many times the layer is in the encoding's list of committed layers. */
static int commits_of(BaseEnc_ptr enc, SymbTable_ptr st, const char* layer)
{
  return NodeList_count_elem(BaseEnc_get_committed_layers(enc),
                             NODE_PTR(SymbTable_get_layer(st, layer)));
}

/* How many layers of the table bear the name. */
static int layers_named(SymbTable_ptr st, const char* name)
{
  NodeList_ptr layers = SymbTable_get_layers(st);
  int count = 0;
  for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    count += strcmp(SymbLayer_get_name(SYMB_LAYER(NodeList_get_elem_at(layers, it))), name) == 0;
  }
  return count;
}

/* An ordering file that cannot be read: the call leaves the environment as
   it found it (with or without a boolean encoding made beforehand), and a
   second call encodes the model once, as a first call would. */
class EncodingFailureTest : public ModelStepsTest, public testing::WithParamInterface<bool> {};

TEST_P(EncodingFailureTest, IsUndoneAndCanBeRetried)
{
  const bool bool_enc_before = GetParam();
  load("MODULE main\nVAR x : boolean; s : {a, b, c};\n");
  TempFile order("x\n");
  ASSERT_TRUE(set_input_order_file(opts(), order.path.c_str()));
  if (bool_enc_before) Enc_init_bool_encoding(env);

  const std::string text =
      reported([&] { Compile_encode_variables(env, "/nonexistent/tesk.ord", false); });
  EXPECT_NE(std::string::npos, text.find("Error: file '/nonexistent/tesk.ord' not found."))
      << text;
  EXPECT_FALSE(cmp_struct_get_encode_variables(status()));
  EXPECT_EQ(nullptr, bdd_enc());
  EXPECT_EQ(bool_enc_before, KavloEnv_has_value(env, ENV_BOOL_ENCODER));
  if (bool_enc_before) {
    EXPECT_FALSE(BaseEnc_layer_occurs(bool_base(), "model"));
  }
  EXPECT_FALSE(SymbTable_has_layer(st, "model_bool"));
  EXPECT_EQ(order.path, get_input_order_file(opts()));

  take_out();
  EXPECT_EQ(0, Compile_encode_variables(env, NULL, false));
  EXPECT_TRUE(cmp_struct_get_encode_variables(status()));
  EXPECT_EQ(1, commits_of(bool_base(), st, "model"));
  EXPECT_EQ(1, commits_of(bool_base(), st, "model_bool"));
  EXPECT_EQ(1, commits_of(bdd_base(), st, "model"));
  EXPECT_NE(0, BddEnc_lookup_var_index(bdd_enc(), var("x")));
}

INSTANTIATE_TEST_SUITE_P(BooleanEncodingBefore, EncodingFailureTest, testing::Bool());

TEST_F(ModelStepsTest, FlatModelOverTheModelVariables)
{
  encode(
      "MODULE main\nVAR x : boolean;\nFROZENVAR f : boolean;\nIVAR i : boolean;\n"
      "DEFINE d := x & i;\nASSIGN next(x) := d;\n");
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  take_log();
  EXPECT_EQ(0, Compile_create_flat_model(env));
  EXPECT_TRUE(cmp_struct_get_build_flat_model(status()));
  SexpFsm_ptr fsm = stored_scalar();
  ASSERT_NE(nullptr, fsm);
  Set_t expected = vars({"x", "f", "i"});
  EXPECT_TRUE(Set_equals(expected, SexpFsm_get_vars(fsm)));
  Set_release(expected);
  EXPECT_EQ("next(x) := d", str(SexpFsm_get_trans(fsm)));
  const std::string log = take_log();
  EXPECT_NE(std::string::npos, log.find("\nCreating the scalar FSM...\n"));
  EXPECT_NE(std::string::npos, log.find("Successfully created the scalar FSM\n"));
}

TEST_F(ModelStepsTest, BuildModelBuildsTheMissingScalarFsm)
{
  encode(kBooleans);
  ASSERT_TRUE(set_verbose_level(opts(), 1));
  take_log();
  EXPECT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  EXPECT_TRUE(cmp_struct_get_build_flat_model(status()));
  EXPECT_TRUE(cmp_struct_get_build_model(status()));
  ASSERT_NE(nullptr, stored_scalar());
  ASSERT_NE(nullptr, stored_bdd());
  EXPECT_EQ(bdd_enc(), BddFsm_get_bdd_encoding(stored_bdd()));
  bdd_ptr trans = BddTrans_get_monolithic_bdd(BddFsm_get_trans(stored_bdd()));
  EXPECT_TRUE(is_bdd_of(trans, SexpFsm_get_trans(stored_scalar())));
  bdd_free(dd, trans);
  EXPECT_EQ("\nThe model has been built from file " + model_file.path + ".\n", take_log());
}

TEST_F(ModelStepsTest, BuildModelReusesTheStoredScalarFsm)
{
  encode(kBooleans);
  ASSERT_EQ(0, Compile_create_flat_model(env));
  SexpFsm_ptr scalar = stored_scalar();
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  take_log();
  EXPECT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  EXPECT_EQ(scalar, stored_scalar());
  const std::string log = take_log();
  EXPECT_EQ(std::string::npos, log.find("Creating the scalar FSM")) << log;
  EXPECT_NE(std::string::npos, log.find("\nCreating the BDD FSM...\n")) << log;
  EXPECT_NE(std::string::npos, log.find("Successfully created the BDD FSM\n")) << log;
}

TEST_F(ModelStepsTest, PartitionMethod)
{
  encode(kBooleans);
  ASSERT_TRUE(set_partition_method(opts(), TRANS_MONOLITHIC));
  EXPECT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  EXPECT_EQ(TRANS_MONOLITHIC, get_partition_method(opts()));
  BddFsm_destroy(BDD_FSM(KavloEnv_remove_value(env, ENV_BDD_FSM)));
  EXPECT_EQ(0, Compile_build_model(env, TRANS_IWLS95CP));
  EXPECT_EQ(TRANS_IWLS95CP, get_partition_method(opts()));
}

/* build_model -f: the new FSM replaces the stored one, which no property
   holds and which is freed (the leak check sees it otherwise). */
TEST_F(ModelStepsTest, RebuildReplacesTheStoredFsm)
{
  encode(kBooleans);
  ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  BddFsm_ptr first = stored_bdd();
  ASSERT_NE(nullptr, first);
  ASSERT_EQ(0, Compile_build_model(env, TRANS_MONOLITHIC));
  ASSERT_NE(nullptr, stored_bdd());
  ASSERT_EQ(0, Compile_build_model(env, TRANS_IWLS95CP));
  EXPECT_EQ(TRANS_IWLS95CP, get_partition_method(opts()));
  EXPECT_TRUE(cmp_struct_get_build_model(status()));
}

TEST_F(ModelStepsTest, BuildModelFailureLeavesNothing)
{
  encode(kInteger);
  ASSERT_TRUE(set_verbose_level(opts(), 1));
  take_log();
  take_err();
  EXPECT_EQ(1, Compile_build_model(env, TRANS_TYPE_INVALID));
  EXPECT_NE(std::string::npos,
            take_err().find("Impossible to build a BDD FSM with infinite precision variables"));
  EXPECT_FALSE(cmp_struct_get_build_model(status()));
  EXPECT_EQ(nullptr, stored_bdd());
  EXPECT_EQ("\nSomething went wrong while building the model from file " + model_file.path + ".\n",
            take_log());
}

TEST_F(ModelStepsTest, BooleanModel)
{
  encode("MODULE main\nVAR s : {a, b, c};\nASSIGN init(s) := {a, b};\n");
  ASSERT_EQ(0, Compile_create_flat_model(env));
  const int method = dd_reorder_method_from_string("sift");
  dd_enable_dynamic_reordering(dd, method);
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  take_log();

  EXPECT_EQ(0, Compile_create_boolean_model(env));
  EXPECT_TRUE(cmp_struct_get_build_bool_model(status()));
  ASSERT_NE(nullptr, stored_boolean());
  EXPECT_TRUE(SexpFsm_is_boolean(SEXP_FSM(stored_boolean())));
  /* the determinisation layer: in the default and artifacts classes,
     committed to both encodings */
  ASSERT_TRUE(SymbTable_has_layer(st, DETERM_LAYER_NAME));
  EXPECT_TRUE(SymbTable_is_layer_in_class(st, DETERM_LAYER_NAME, NULL));
  EXPECT_TRUE(SymbTable_is_layer_in_class(st, DETERM_LAYER_NAME, ARTIFACTS_LAYERS_CLASS));
  EXPECT_TRUE(BaseEnc_layer_occurs(bool_base(), DETERM_LAYER_NAME));
  EXPECT_TRUE(BaseEnc_layer_occurs(bdd_base(), DETERM_LAYER_NAME));
  int now = -1;
  EXPECT_TRUE(dd_reordering_status(dd, &now));
  EXPECT_EQ(method, now);
  const std::string log = take_log();
  EXPECT_NE(std::string::npos, log.find("\nCreating the boolean FSM...\n"));
  EXPECT_NE(std::string::npos, log.find("Successfully created the boolean FSM\n"));
  dd_disable_dynamic_reordering(dd);
}

TEST_F(ModelStepsTest, BooleanModelWithoutAScalarFsmBuildsIt)
{
  encode(kBooleans);
  EXPECT_EQ(0, Compile_create_boolean_model(env));
  EXPECT_NE(nullptr, stored_scalar());
  EXPECT_TRUE(cmp_struct_get_build_flat_model(status()));
  EXPECT_NE(nullptr, stored_boolean());
}

TEST_F(ModelStepsTest, BooleanModelFailureRestoresEverything)
{
  encode(kInteger);
  ASSERT_EQ(0, Compile_create_flat_model(env));
  for (bool reordering : {false, true}) {
    const int method = dd_reorder_method_from_string("sift");
    if (reordering) dd_enable_dynamic_reordering(dd, method);
    const std::string text = reported([&] { Compile_create_boolean_model(env); });
    EXPECT_NE(std::string::npos,
              text.find("Impossible to build a boolean FSM with infinite precision variables"));
    EXPECT_FALSE(SymbTable_has_layer(st, DETERM_LAYER_NAME));
    EXPECT_FALSE(SymbTable_is_layer_in_class(st, DETERM_LAYER_NAME, ARTIFACTS_LAYERS_CLASS));
    EXPECT_EQ(nullptr, stored_boolean());
    EXPECT_FALSE(cmp_struct_get_build_bool_model(status()));
    int now = -1;
    EXPECT_EQ(reordering, (bool)dd_reordering_status(dd, &now)) << reordering;
    if (reordering) {
      EXPECT_EQ(method, now);
    }
  }
  dd_disable_dynamic_reordering(dd);
}

static const char* const kNondeterministic =
    "MODULE main\nVAR s : {a, b, c}; x : boolean;\n"
    "ASSIGN init(s) := {a, b}; next(s) := case x : {b, c}; TRUE : s; esac;\n";

/* A forced second build: the layer "determ" is reused, committed once to
   each encoding, and the previous boolean FSM (left to whoever holds it)
   still refers to a live layer. */
TEST_F(ModelStepsTest, BooleanModelBuiltAgainReusesItsLayer)
{
  encode(kNondeterministic);
  ASSERT_EQ(0, Compile_create_boolean_model(env));
  BoolSexpFsm_ptr first = stored_boolean();
  SymbLayer_ptr layer = SymbTable_get_layer(st, DETERM_LAYER_NAME);
  ASSERT_NE(nullptr, layer);
  const int determ_vars = SymbLayer_get_vars_num(layer);

  ASSERT_EQ(0, Compile_create_boolean_model(env));
  ASSERT_NE(nullptr, stored_boolean());
  EXPECT_NE(first, stored_boolean());
  EXPECT_EQ(layer, SymbTable_get_layer(st, DETERM_LAYER_NAME));
  EXPECT_EQ(1, layers_named(st, DETERM_LAYER_NAME));
  EXPECT_GE(SymbLayer_get_vars_num(layer), determ_vars);
  for (BaseEnc_ptr enc : {bool_base(), bdd_base()}) {
    EXPECT_EQ(1, commits_of(enc, st, DETERM_LAYER_NAME));
  }
  /* every determinisation variable has its decision-diagram variable */
  SymbTableIter iter;
  for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(layer, &iter);
       SymbLayer_iter_next(layer, &iter)) {
    EXPECT_NE(0, BddEnc_lookup_var_index(bdd_enc(), SymbLayer_iter_get_symbol(layer, &iter)));
  }
  BoolSexpFsm_destroy(first);
}

/* A forced build that fails keeps the layer of the previous boolean FSM
   committed to the encodings as it was. */
TEST_F(ModelStepsTest, BooleanModelFailingAgainKeepsThePreviousLayer)
{
  encode(kInteger);
  ASSERT_EQ(0, Compile_create_flat_model(env));
  /* as a previous successful build leaves it */
  SymbLayer_ptr layer = SymbTable_create_layer(st, DETERM_LAYER_NAME, LAYER_INSERT_DEFAULT);
  SymbTable_layer_add_to_class(st, DETERM_LAYER_NAME, NULL);
  SymbTable_layer_add_to_class(st, DETERM_LAYER_NAME, ARTIFACTS_LAYERS_CLASS);
  for (BaseEnc_ptr enc : {bool_base(), bdd_base()}) BaseEnc_commit_layer(enc, DETERM_LAYER_NAME);

  const std::string text = reported([&] { Compile_create_boolean_model(env); });
  EXPECT_NE(std::string::npos,
            text.find("Impossible to build a boolean FSM with infinite precision variables"));
  EXPECT_EQ(layer, SymbTable_get_layer(st, DETERM_LAYER_NAME));
  EXPECT_TRUE(SymbTable_is_layer_in_class(st, DETERM_LAYER_NAME, ARTIFACTS_LAYERS_CLASS));
  for (BaseEnc_ptr enc : {bool_base(), bdd_base()}) {
    EXPECT_EQ(1, commits_of(enc, st, DETERM_LAYER_NAME));
  }
  EXPECT_EQ(nullptr, stored_boolean());
}

TEST_F(ModelStepsTest, ShutDownDestroysTheStoredFsms)
{
  encode(kBooleans);
  ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
  ASSERT_EQ(0, Compile_create_boolean_model(env));
  ASSERT_TRUE(set_verbose_level(opts(), 2));
  take_log();
  /* the core's order: the encodings go first */
  Enc_quit_encodings(env);
  CompilePkg_quit(env);
  EXPECT_EQ(nullptr, status());
  EXPECT_EQ(nullptr, FsmBuilder_get(env));
  EXPECT_EQ(nullptr, stored_bdd());
  EXPECT_EQ(nullptr, stored_boolean());
  EXPECT_EQ(nullptr, stored_scalar());
  EXPECT_EQ(nullptr, hierarchy());
  const std::string log = take_log();
  const size_t bdd = log.find("Forcing destruction of previoulsy created BDD FSM...\n");
  const size_t boolean = log.find("Forcing destruction of previoulsy created BOOL FSM...\n");
  const size_t sexp = log.find("Forcing destruction of previoulsy created SEXP FSM...\n");
  EXPECT_NE(std::string::npos, bdd) << log;
  EXPECT_LT(bdd, boolean);
  EXPECT_LT(boolean, sexp);
  EXPECT_NE(std::string::npos, sexp);

  /* a fresh start, in the core's order */
  CompilePkg_init(env);
  Fsm_init(env);
  ASSERT_NE(nullptr, status());
  EXPECT_FALSE(cmp_struct_get_build_model(status()));
  EXPECT_NE(nullptr, FsmBuilder_get(env));
  st = SymbTable_get(env);
}
