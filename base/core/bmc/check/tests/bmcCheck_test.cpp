#include "base/core/bmc/check/bmcCheck.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/core/wff/tests/wff_test_env.h"

namespace {

class FairnessCheckTest : public WffTest {
 protected:
  node_ptr cons_list(const std::vector<node_ptr>& elems)
  {
    node_ptr l = Nil;
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) l = NodeMgr_cons(nm, *it, l);
    return l;
  }
  std::vector<node_ptr> elems(node_ptr l)
  {
    std::vector<node_ptr> v;
    for (; l != Nil; l = node_get_right(l)) v.push_back(node_get_left(l));
    return v;
  }
};

TEST_F(FairnessCheckTest, TemporalFormulasAreDroppedWithTheWarning)
{
  capture_log();
  node_ptr p = var("p"), q = var("q"), r = var("r"), s = var("s");
  node_ptr list = cons_list({p, Fut(q), r, G(s)});
  node_ptr kept = Bmc_CheckFairnessListForPropositionalFormulae(env, list);
  EXPECT_EQ(elems(kept), (std::vector<node_ptr>{p, r}));
  EXPECT_EQ(take_log(), "");
  EXPECT_EQ(elems(list), (std::vector<node_ptr>{p, Fut(q), r, G(s)}));

  set_verbose_level(opts(), 1);
  Bmc_CheckFairnessListForPropositionalFormulae(env, list);
  EXPECT_EQ(take_log(),
            "Warning!\n  2 offending fairness formulae contain one or more temporal operators.\n"
            "  The offending formulae have been found at indexes [1, 3] into the fairness "
            "list.\n  (The first formula is located at index zero.)\n"
            "  All invalid formulae will be ignored.\n");
  node_ptr one = cons_list({G(p), q});
  EXPECT_EQ(elems(Bmc_CheckFairnessListForPropositionalFormulae(env, one)),
            (std::vector<node_ptr>{q}));
  EXPECT_EQ(take_log(),
            "Warning!\n  One offending fairness formula contains one or more temporal "
            "operators.\n  The offending formula has been found at index [0] into the "
            "fairness list.\n  (The first formula is located at index zero.)\n"
            "  The invalid formula will be ignored.\n");
}

TEST_F(FairnessCheckTest, PropositionalAndEmptyListsComeBackWhole)
{
  capture_log();
  set_verbose_level(opts(), 1);
  EXPECT_EQ(Bmc_CheckFairnessListForPropositionalFormulae(env, Nil), Nil);
  node_ptr list = cons_list({var("a"), no(var("b")), and_(var("a"), var("c"))});
  node_ptr kept = Bmc_CheckFairnessListForPropositionalFormulae(env, list);
  EXPECT_NE(kept, list);
  EXPECT_EQ(elems(kept), elems(list));
  EXPECT_EQ(take_log(), "");
}

/* No bound on the length of the list nor on the offending formulas. */
TEST_F(FairnessCheckTest, LongListsAreCheckedToTheEnd)
{
  std::vector<node_ptr> all, propositional;
  for (int i = 0; i < 6000; ++i) {
    node_ptr a = n(NUMBER, NODE_FROM_INT(i));
    node_ptr f = eq(var("x"), a);
    if (i % 2 == 0) {
      all.push_back(f);
      propositional.push_back(f);
    }
    else {
      all.push_back(G(f));
    }
  }
  node_ptr kept = Bmc_CheckFairnessListForPropositionalFormulae(env, cons_list(all));
  EXPECT_EQ(elems(kept), propositional);
}

TEST_F(FairnessCheckTest, FilterBounds)
{
  node_ptr list = cons_list({G(var("a")), var("b"), G(var("c"))});
  int positions[4];
  EXPECT_EQ(bmc_check_filter_list(env, list, bmc_check_is_propositional, nullptr, 1, positions,
                                  nullptr, nullptr),
            1);
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(positions[1], -1);
  EXPECT_EQ(bmc_check_filter_list(env, list, bmc_check_is_propositional, nullptr, 0, nullptr,
                                  nullptr, nullptr),
            0);
  EXPECT_EQ(bmc_check_filter_list(env, list, bmc_check_is_propositional, nullptr, -2, nullptr,
                                  nullptr, nullptr),
            0);
  EXPECT_EQ(bmc_check_filter_list(env, Nil, bmc_check_is_propositional, nullptr, -1, nullptr,
                                  nullptr, nullptr),
            0);
  const int listed[] = {2, -1};
  EXPECT_TRUE(bmc_check_index_is_listed(env, Nil, 2, (void*)listed));
  EXPECT_FALSE(bmc_check_index_is_listed(env, Nil, 1, (void*)listed));
  EXPECT_TRUE(bmc_check_index_is_listed(env, Nil, -5, (void*)listed));
}

}  // namespace
