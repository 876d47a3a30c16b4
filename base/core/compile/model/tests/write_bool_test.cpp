// The boolean model writer: a model read, flattened and encoded, its
// boolean FSM written over boolean variables with the specifications
// booleanised.
#include "base/core/compile/bool/tests/booleanize_env.h"
#include "base/core/compile/tests/write_env.h"

#include "base/core/compile/compileWrite.h"
#include "base/core/compile/model/compileWriteBool.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/opt/opt.h"

namespace {

class WriteBoolTest : public BooleanizeTest {
 protected:
  BoolSexpFsm_ptr fsm = nullptr;

  void TearDown() override
  {
    if (fsm != nullptr) BoolSexpFsm_destroy(fsm);
    fsm = nullptr;
    BooleanizeTest::TearDown();
  }

  void build(const std::string& model)
  {
    ASSERT_NO_FATAL_FAILURE(encode(model));
    FlatHierarchy_ptr hierarchy = FlatHierarchy_get(env);
    fsm = BoolSexpFsm_create(hierarchy, FlatHierarchy_get_vars(hierarchy), enc, NULL);
  }

  /* The layers of the model and of its bits, as the reports pass them. */
  NodeList_ptr layer_list()
  {
    NodeList_ptr list = NodeList_create();
    NodeList_append(list, NODE_PTR(SymbTable_get_layer(st, "model")));
    const char* bits = bool_enc_make_bool_name(bool_enc, "model");
    if (SymbTable_has_layer(st, bits)) NodeList_append(list, NODE_PTR(SymbTable_get_layer(st, bits)));
    return list;
  }

  std::string write(bool whole_model = true)
  {
    NodeList_ptr layers = layer_list();
    bool ok = false;
    const std::string text = written_by([&](FILE* f) {
      ok = !fails([&] {
        if (whole_model) Compile_write_boolean_model(env, f, enc, layers, "MODULE main", fsm, true);
        else Compile_write_boolean_fsm(env, f, st, layers, "MODULE main", fsm, true);
      });
    });
    NodeList_destroy(layers);
    EXPECT_TRUE(ok) << take_err();
    return text;
  }
};

const char* const MODEL =
    "MODULE main\nVAR x : {p, q, r}; b : boolean;\nIVAR i : boolean;\n"
    "ASSIGN init(x) := p; next(x) := case b : q; TRUE : r; esac;\n"
    "TRANS next(b) = i\nLTLSPEC NAME g := G (x = q -> b)\nINVARSPEC x != r\n";

TEST_F(WriteBoolTest, ScalarVariablesBecomeDefinesOverTheirBits)
{
  ASSERT_NO_FATAL_FAILURE(build(MODEL));
  const std::string text = write();
  expect_parts(text,
               {"-- Flattened Boolean FSM model  generated from stdin\n-- Dumped layers are: model ",
                "MODULE main\n-- Input variables from layer 'model'\nIVAR\ni : boolean;\n\n",
                "-- State variables from layer 'model'\nDEFINE\nx := ", "VAR\nb : boolean;\n",
                "\nLTLSPEC\nNAME g := ", "CONSTANTS\n"},
               {"Determinization variables"});
  /* the layer of the call is gone */
  EXPECT_FALSE(SymbTable_has_layer(st, "__TempLayer_0"));

  set_backward_compatibility(opts());
  const std::string compatible = write();
  EXPECT_FALSE(contains(compatible, "x := "));
  EXPECT_FALSE(contains(compatible, "CONSTANTS"));

  /* the written model is a model of the language */
  TearDown();
  SetUp();
  ASSERT_TRUE(flatten(text)) << take_err() << text;
  EXPECT_TRUE(SymbTable_is_symbol_define(st, var("x")));
}

TEST_F(WriteBoolTest, FsmWriterHasNoSpecifications)
{
  ASSERT_NO_FATAL_FAILURE(build(MODEL));
  const std::string text = write(false);
  expect_parts(text, {"TRANS\n"}, {"LTLSPEC", "__expr"});
}

}  // namespace
