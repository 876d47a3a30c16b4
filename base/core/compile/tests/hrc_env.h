/* A module hierarchy built while flattening a small model with a
   submodule, a parameter, a DEFINE and a property. */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_HRC_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_HRC_ENV_H

#include "base/core/compile/HrcFlattener.h"
#include "base/core/compile/hrcSymbTable.h"
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/hrc/HrcNode.h"

namespace {

const char* const hierarchy_model =
    "MODULE m(p)\n"
    "VAR x : boolean;\n"
    "DEFINE d := x & p;\n"
    "ASSIGN init(x) := p;\n"
    "INIT x\n"
    "LTLSPEC NAME q := G d;\n"
    "MODULE main\n"
    "VAR y : boolean;\n"
    "a : m(y);\n"
    "ASSIGN next(y) := !y;\n";


class HrcFlattenerTest : public CompileModelTest {
 protected:
  HrcNode_ptr root = nullptr;

  void TearDown() override
  {
    if (root != nullptr) HrcNode_destroy_recur(root);
    CompileModelTest::TearDown();
  }

  /* Flattens the model with a hierarchy, then forgets its layer so that
     the hierarchy can be declared again. */
  void build_hierarchy(const char* model)
  {
    root = HrcNode_create(env);
    ASSERT_TRUE(read(model));
    CompileFlatten_init_flattener(env);
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    ASSERT_TRUE(ErrorMgr_guard(errmgr(), [&] {
      fh = Compile_FlattenHierarchy(env, st, layer, atom("main"), Nil, Nil, true, true, root);
    })) << take_err();
    FlatHierarchy_destroy(fh);
    fh = nullptr;
    SymbTable_remove_layer(st, layer);
    layer = nullptr;
  }

  HrcNode_ptr child() { return HRC_NODE(SlistIter_element(Slist_first(HrcNode_get_child_hrc_nodes(root)))); }
};

}  // namespace

#endif
