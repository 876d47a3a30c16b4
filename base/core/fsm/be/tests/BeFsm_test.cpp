#include "base/core/fsm/be/BeFsm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/sat/sat.h"
#include "base/core/utils/NodeList.h"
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

  /* The boolean variables standing for the named model variables: the
     bits of the scalar ones, the booleans themselves. */
  std::vector<node_ptr> bits_of(const std::vector<std::string>& names)
  {
    BoolEnc_ptr benc = BoolEnc_get(env);
    std::vector<node_ptr> bits;
    for (const std::string& name : names) {
      node_ptr v = var(name.c_str());
      if (!BoolEnc_is_var_encoded(benc, v)) {
        bits.push_back(v);
        continue;
      }
      NodeList_ptr l = BoolEnc_get_var_bits(benc, v);
      for (NodeListIter it = NodeList_get_first_iter(l); !NodeListIter_is_end(it);
           it = NodeListIter_get_next(it)) {
        bits.push_back(NodeList_get_elem_at(l, it));
      }
      NodeList_destroy(l);
    }
    return bits;
  }

  /* Whether the BDD holds under the values of the named boolean variables
     (it must depend on no other variable). */
  bool bdd_holds(bdd_ptr f, const std::vector<std::pair<node_ptr, bool>>& values)
  {
    DDMgr_ptr dd = BddEnc_get_dd_manager(enc());
    bdd_ptr acc = bdd_dup(f);
    for (const auto& v : values) {
      bdd_ptr x = bdd_new_var_with_index(dd, BddEnc_var_index(enc(), v.first));
      bdd_ptr lit = v.second ? bdd_dup(x) : bdd_not(dd, x);
      bdd_ptr next = bdd_and(dd, acc, lit);
      bdd_free(dd, lit);
      bdd_free(dd, x);
      bdd_free(dd, acc);
      acc = next;
    }
    const bool sat = !bdd_is_false(dd, acc);
    bdd_free(dd, acc);
    return sat;
  }

  void expect_same_models_as_bdd_fsm(const char* model, const std::vector<std::string>& state_vars,
                                     const std::vector<std::string>& input_vars);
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

/* On every assignment of the current-state, input and next-state bits,
   the BE FSM and the BDD FSM of the model agree on init, invar and trans
   (state and input name the model's variables). */
void BeFsmTest::expect_same_models_as_bdd_fsm(const char* model, const std::vector<std::string>& state_vars,
                                              const std::vector<std::string>& input_vars)
{
  Sat_Init(env);
  ASSERT_TRUE(load_and_build(model));
  ASSERT_EQ(Compile_create_boolean_model(env), 0);
  encode();
  BeFsm_ptr be_fsm = BeFsm_create_from_sexp_fsm(be, BoolSexpFsm_get(env));
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc());
  bdd_ptr init = BddFsm_get_init(fsm());
  bdd_ptr invar = BddFsm_get_state_constraints(fsm());
  bdd_ptr trans = BddFsm_get_monolithic_trans(fsm());

  const std::vector<node_ptr> state = bits_of(state_vars), input = bits_of(input_vars);
  std::vector<node_ptr> all = state;
  all.insert(all.end(), input.begin(), input.end());
  for (node_ptr b : state) all.push_back(n(NEXT, b));
  const size_t n_state = state.size();
  ASSERT_LE(all.size(), 12u);
  for (unsigned bits = 0; bits < (1u << all.size()); ++bits) {
    std::vector<std::pair<node_ptr, bool>> values;
    for (size_t k = 0; k < all.size(); ++k) values.push_back({all[k], ((bits >> k) & 1) != 0});
    if (bits < (1u << n_state)) {
      const std::vector<std::pair<node_ptr, bool>> cur(values.begin(), values.begin() + n_state);
      EXPECT_EQ(holds(BeFsm_get_init(be_fsm), cur), bdd_holds(init, cur)) << "init " << bits;
      EXPECT_EQ(holds(BeFsm_get_invar(be_fsm), cur), bdd_holds(invar, cur)) << "invar " << bits;
    }
    EXPECT_EQ(holds(BeFsm_get_trans(be_fsm), values), bdd_holds(trans, values)) << "trans " << bits;
  }
  bdd_free(dd, trans);
  bdd_free(dd, invar);
  bdd_free(dd, init);
  BeFsm_destroy(be_fsm);
}

TEST_F(BeFsmTest, EnumerativeVariablesInputsAndAssignmentsAgreeWithTheBddFsm)
{
  expect_same_models_as_bdd_fsm(
      "MODULE main\n"
      "VAR s : {a, b, c, d}; x : boolean;\n"
      "IVAR i : boolean;\n"
      "ASSIGN init(s) := a;\n"
      "  next(s) := case i : b; s = b : c; s = c : d; TRUE : a; esac;\n"
      "INIT x -> s = a\n"
      "INVAR !(x & s = d)\n"
      "TRANS next(x) = (x != i)\n",
      {"s", "x"}, {"i"});
}

TEST_F(BeFsmTest, InitInvarAndTransConstraintsAgreeWithTheBddFsm)
{
  expect_same_models_as_bdd_fsm(
      "MODULE main\n"
      "VAR m : {on, off}; y : boolean; z : boolean;\n"
      "INIT m = off & !y\n"
      "INVAR y -> z\n"
      "TRANS next(m) = on -> next(y)\n"
      "TRANS m = on -> next(z) = !z\n",
      {"m", "y", "z"}, {});
}

/* A justice constraint with a temporal operator has no BE form: the BE
   FSM leaves it out and says so at verbose level 1. The model language
   admits no temporal operator in a fairness constraint, so the boolean FSM
   gets one put in front of its list here. */
TEST_F(BeFsmTest, TemporalJusticeConstraintsAreDroppedWithAWarning)
{
  Sat_Init(env);
  ASSERT_TRUE(load_and_build(
      "MODULE main\n"
      "VAR x : boolean; y : boolean;\n"
      "JUSTICE y\n"));
  ASSERT_EQ(Compile_create_boolean_model(env), 0);
  encode();
  FlatHierarchy_ptr fh = SexpFsm_get_hierarchy(SEXP_FSM(BoolSexpFsm_get(env)));
  FlatHierarchy_set_justice(
      fh, NodeMgr_cons(node_mgr(), n(OP_FUTURE, var("x")), FlatHierarchy_get_justice(fh)));
  capture_log();
  set_verbose_level(opts(), 1);
  BeFsm_ptr fsm = BeFsm_create_from_sexp_fsm(be, BoolSexpFsm_get(env));
  std::vector<be_ptr> fair;
  for (node_ptr l = BeFsm_get_fairness_list(fsm); l != Nil; l = node_get_right(l)) {
    fair.push_back((be_ptr)node_get_left(l));
  }
  EXPECT_EQ(fair, (std::vector<be_ptr>{BeEnc_var_of_name(be, var("y"))}));
  EXPECT_EQ(take_log(),
            "Warning!\n  One offending fairness formula contains one or more temporal "
            "operators.\n  The offending formula has been found at index [0] into the "
            "fairness list.\n  (The first formula is located at index zero.)\n"
            "  The invalid formula will be ignored.\n");
  BeFsm_destroy(fsm);
}

}  // namespace
