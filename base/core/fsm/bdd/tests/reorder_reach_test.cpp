/* Forced reordering by the search methods on the bundled example models
   keeps their reachable states: the set computed before, and the set
   computed again by a new FSM over the new order, count the same. */
#include <fstream>
#include <sstream>

#include "base/core/dd/dd.h"
#include "kdd/kdd.h"
#include "base/core/fsm/bdd/tests/bdd_fsm_env.h"

namespace {

struct ReorderCase {
  const char* example;
  int method;
};

std::string read_example(const char* name)
{
  std::ifstream in(std::string("../../../../examples/") + name + ".zdl");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReorderReachTest : public BddFsmTest, public ::testing::WithParamInterface<ReorderCase> {
 protected:
  /* The reachable states computed before and by a new FSM are the same
     set, of the same count. */
  void expect_reachable(bdd_ptr before, double count)
  {
    EXPECT_EQ(BddEnc_count_states_of_bdd(enc, before), count);
    BddFsm_ptr fresh = make_fsm();
    bdd_ptr after = keep(BddFsm_get_reachable_states(fresh));
    EXPECT_EQ(BddEnc_count_states_of_bdd(enc, after), count);
    EXPECT_TRUE(bdd_entailed(dd, before, after) && bdd_entailed(dd, after, before));
    BddFsm_destroy(fresh);
  }
};

std::string case_name(const ::testing::TestParamInfo<ReorderCase>& info)
{
  return std::string(info.param.example) + "_" + dd_reorder_method_to_string(info.param.method);
}

std::vector<ReorderCase> all_cases()
{
  std::vector<ReorderCase> cases;
  for (const char* e : {"counter", "mutex", "ring", "traffic"}) {
    for (int m : {DD_REORDER_ANNEALING, DD_REORDER_GENETIC, DD_REORDER_EXACT, DD_REORDER_LINEAR}) {
      cases.push_back({e, m});
    }
  }
  return cases;
}

}  // namespace

TEST_P(ReorderReachTest, ForcedReorderingKeepsReachableStates)
{
  const std::string text = read_example(GetParam().example);
  ASSERT_FALSE(text.empty());
  build(text);
  bdd_ptr before = keep(BddFsm_get_reachable_states(fsm));
  const double count = BddEnc_count_states_of_bdd(enc, before);
  EXPECT_GT(count, 0.0);
  const int reorderings = dd_get_reorderings(dd);
  const int method = GetParam().method;
  take_out();
  if (method == DD_REORDER_LINEAR) {
    /* Refused: nothing moves. */
    EXPECT_TRUE(fails([&] { Dd_dynamic_var_ordering(env, dd, method, DD_REORDER_FORCE); }));
    EXPECT_EQ(dd_get_reorderings(dd), reorderings);
  }
  else {
    Dd_dynamic_var_ordering(env, dd, method, DD_REORDER_FORCE);
    EXPECT_EQ(dd_get_reorderings(dd), reorderings + 1);
  }
  EXPECT_EQ(take_out(), std::string("Dynamic variable ordering forced with method ") +
                            dd_reorder_method_to_string(method) + "....\n");
  expect_reachable(before, count);
  if (method == DD_REORDER_LINEAR) return;
  /* The encoding pins the bits of each variable together, so the method
     itself only runs inside free blocks: set the group tree aside for a
     second run over all levels, then put order and tree back. */
  DdKernel* k = DDMgr_get_dd_manager(dd);
  std::vector<int> order(k->var_at_level, k->var_at_level + k->var_count);
  DdGroupNode* tree = k->group_tree;
  k->group_tree = nullptr;
  Dd_dynamic_var_ordering(env, dd, method, DD_REORDER_FORCE);
  EXPECT_EQ(dd_get_reorderings(dd), reorderings + 2);
  expect_reachable(before, count);
  EXPECT_EQ(Kdd_SetVariableOrder(k, order.data()), 1);
  k->group_tree = tree;
}

INSTANTIATE_TEST_SUITE_P(Examples, ReorderReachTest, ::testing::ValuesIn(all_cases()), case_name);
