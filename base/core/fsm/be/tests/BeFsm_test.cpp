#include "base/core/fsm/be/BeFsm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/fsm/SexpFsm.h"
#include "base/core/sat/sat.h"
#include "tests/support/model_check_env.h"

namespace {

class BeFsmTest : public ModelCheckTest {
 protected:
  BeEnc_ptr be = nullptr;

  /* The BE encoding over every layer of the boolean encoding. */
  void encode()
  {
    Enc_init_be_encoding(env);
    be = BeEnc_get(env);
    array_t* names = BaseEnc_get_layer_names(BASE_ENC(BoolEnc_get(env)));
    std::vector<std::string> layers;
    for (int k = 0; k < array_n(names); ++k) layers.push_back(array_fetch(const char*, names, k));
    for (const std::string& l : layers) {
      if (!BaseEnc_layer_occurs(BASE_ENC(be), l.c_str())) BaseEnc_commit_layer(BASE_ENC(be), l.c_str());
    }
  }

  /* Whether the BE holds under the values of the named untimed variables
     (a solver under assumptions). */
  bool holds(be_ptr f, const std::vector<std::pair<node_ptr, bool>>& values)
  {
    BeMgr_ptr mgr = BeEnc_get_be_manager(be);
    BeCnf_ptr cnf = Be_ConvertToCnf(mgr, f, 1, 2);
    SatSolver_ptr s = Sat_create_solver(env, "MiniSat");
    SatSolver_add(s, cnf, SatSolver_get_permanent_group(s));
    SatSolver_set_polarity(s, cnf, 1, SatSolver_get_permanent_group(s));
    Slist_ptr assumptions = Slist_create();
    for (const auto& v : values) {
      const int index = BeEnc_index_of_name(be, v.first);
      const int c = Be_Index_to_CnfLiteral(mgr, index);
      if (c != 0) Slist_push(assumptions, (void*)(intptr_t)(v.second ? c : -c));
    }
    const bool sat = SatSolver_solve_all_groups_assume(s, assumptions) == SAT_RESULT_SAT;
    Slist_destroy(assumptions);
    SatSolver_destroy(s);
    BeCnf_destroy(cnf);
    return sat;
  }
};

TEST_F(BeFsmTest, InitInvarAndTransHaveTheModelsOfTheModel)
{
  Sat_Init(env);
  ASSERT_TRUE(load_and_build(
      "MODULE main\n"
      "VAR x : boolean; y : boolean;\n"
      "INIT !x\n"
      "INVAR !(x & y)\n"
      "TRANS next(x) = !x\n"
      "JUSTICE x\n"
      "JUSTICE y\n"));
  ASSERT_EQ(Compile_create_boolean_model(env), 0);
  encode();
  BeFsm_ptr fsm = BeFsm_create_from_sexp_fsm(be, BoolSexpFsm_get(env));
  node_ptr x = var("x"), y = var("y");
  node_ptr nx = n(NEXT, x), ny = n(NEXT, y);
  for (int bits = 0; bits < 16; ++bits) {
    const bool vx = bits & 1, vy = bits & 2, wx = bits & 4, wy = bits & 8;
    if (bits < 4) {
      EXPECT_EQ(holds(BeFsm_get_init(fsm), {{x, vx}, {y, vy}}), !vx) << bits;
      EXPECT_EQ(holds(BeFsm_get_invar(fsm), {{x, vx}, {y, vy}}), !(vx && vy)) << bits;
    }
    EXPECT_EQ(holds(BeFsm_get_trans(fsm), {{x, vx}, {y, vy}, {nx, wx}, {ny, wy}}), wx == !vx)
        << bits;
  }
  /* the justice constraints in the order of the boolean FSM */
  std::vector<be_ptr> justice, fair;
  for (node_ptr l = SexpFsm_get_justice(SEXP_FSM(BoolSexpFsm_get(env))); l != Nil;
       l = node_get_right(l)) {
    justice.push_back(BeEnc_var_of_name(be, node_get_left(l)));
  }
  for (node_ptr l = BeFsm_get_fairness_list(fsm); l != Nil; l = node_get_right(l)) {
    fair.push_back((be_ptr)node_get_left(l));
  }
  ASSERT_EQ(fair.size(), 2u);
  EXPECT_EQ(fair, justice);

  /* the product: the other's constraints in front, in reverse order */
  BeMgr_ptr mgr = BeEnc_get_be_manager(be);
  BeFsm_ptr copy = BeFsm_copy(fsm);
  BeFsm_ptr single = BeFsm_create(be, Be_true(mgr), Be_true(mgr), Be_true(mgr),
                                  NodeMgr_cons(node_mgr(), (node_ptr)Be_false(mgr), Nil));
  BeFsm_apply_synchronous_product(single, copy);
  std::vector<be_ptr> got;
  for (node_ptr l = BeFsm_get_fairness_list(single); l != Nil; l = node_get_right(l)) {
    got.push_back((be_ptr)node_get_left(l));
  }
  EXPECT_EQ(got, (std::vector<be_ptr>{fair[1], fair[0], Be_false(mgr)}));
  EXPECT_EQ(BeFsm_get_init(single), BeFsm_get_init(fsm));
  BeFsm_destroy(single);
  BeFsm_destroy(copy);
  BeFsm_destroy(fsm);
}

}  // namespace
