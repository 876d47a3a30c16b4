// The scalar FSM of a module hierarchy.
#include "base/core/compile/model/hrcModel.h"
#include "base/core/compile/tests/hrc_env.h"

namespace {

TEST_F(HrcFlattenerTest, BuildsTheScalarFsm)
{
  build_hierarchy(hierarchy_model);
  SexpFsm_ptr fsm = Hrc_build_sexp_fsm(env, root, st, NULL);
  ASSERT_NE(nullptr, fsm);
  EXPECT_EQ("y, a.x", members(Set_copy(SexpFsm_get_vars(fsm))));
  EXPECT_EQ(st, SexpFsm_get_symb_table(fsm));
  EXPECT_EQ("(a.x & (init(a.x) := y))", str(SexpFsm_get_var_init(fsm, dot(var("a"), "x"))));
  EXPECT_EQ("next(y) := !y", str(SexpFsm_get_var_trans(fsm, var("y"))));
  SexpFsm_destroy(fsm);
}

TEST_F(HrcFlattenerTest, FailedFlatteningLeavesNothingBehind)
{
  root = HrcNode_create(env);
  HrcNode_set_name(root, atom("main"));
  HrcNode_add_ltl_spec(root, NodeMgr_new_node(nm, LTLSPEC, ExprMgr_true(em), atom("p")));
  HrcNode_add_ltl_spec(root, NodeMgr_new_node(nm, LTLSPEC, ExprMgr_false(em), atom("p")));
  /* The half-built flat hierarchy is freed (the leak checker sees it). */
  EXPECT_TRUE(fails([&] { Hrc_build_sexp_fsm(env, root, st, NULL); }));
  EXPECT_NE(std::string::npos, take_err().find("Property named p already declared"));
}

}  // namespace
