/* The variables handler: shared, logical and fresh groups, releases,
   dissolving, updates after reordering, and the pinned blocks it makes. */
#include <string>

#include "base/core/dd/tests/dd_env.h"

namespace {

class VarsHandlerTest : public DdEnvTest {
 protected:
  std::string listing()
  {
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    VarsHandler_print(handler(), f);
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
  }
  VarsGroup_ptr reserve(int from, int size, int chunk, bool shared, int expected_level)
  {
    int level = -2;
    VarsGroup_ptr g = VarsHandler_reserve_group(handler(), from, size, chunk, shared, &level);
    EXPECT_EQ(level, expected_level) << from << "+" << size;
    return g;
  }
};

TEST_F(VarsHandlerTest, FirstReservationMakesVariablesFromOne)
{
  VarsGroup_ptr g = reserve(-1, 3, 0, true, 1);
  EXPECT_EQ(dd_get_size(dd), 4); /* variable 0 comes along, never in a block */
  EXPECT_EQ(g->low, 1);
  EXPECT_EQ(g->high, 3);
  EXPECT_EQ(listing(), "P 1-3 idx:1 chunk:0 (1 users: 0)\n");
  DdGroupNode* block = Gtree_LookupGroup(Kdd_GetGroupTree(kernel()), 1, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->attrs, (uint32_t)GTREE_PINNED);
  EXPECT_TRUE(VarsHandler_release_group(handler(), g));
  EXPECT_EQ(Gtree_LookupGroup(Kdd_GetGroupTree(kernel()), 1, 3), nullptr);
  EXPECT_EQ(listing(), "");
}

TEST_F(VarsHandlerTest, SharedAndLogicalGroups)
{
  VarsGroup_ptr a = reserve(-1, 4, 7, true, 1);
  /* Same levels, same chunk: the same group, consecutive identifiers. */
  VarsGroup_ptr b = reserve(1, 4, 7, true, 1);
  EXPECT_EQ(b->id, a->id + 1);
  /* Inside with the same chunk: a logical subgroup, no new variable. */
  VarsGroup_ptr c = reserve(2, 2, 7, true, 2);
  EXPECT_EQ(dd_get_size(dd), 5);
  EXPECT_EQ(listing(), "P 1-4 idx:1 chunk:7 (2 users: 0 1)\n  L 2-3 idx:2 chunk:7 (1 users: 2)\n");
  EXPECT_TRUE(VarsHandler_can_group(handler(), 2, 3, 7));
  EXPECT_FALSE(VarsHandler_can_group(handler(), 3, 3, 7)); /* crosses the border */
  EXPECT_FALSE(VarsHandler_can_group(handler(), 1, 4, 8)); /* another chunk */
  EXPECT_TRUE(VarsHandler_can_group(handler(), 7, 2, 8));  /* apart */
  /* Another chunk on the same levels: fresh variables after the group. */
  VarsGroup_ptr d = reserve(1, 4, 8, true, 5);
  EXPECT_EQ(dd_get_size(dd), 9);
  /* A partial overlap: placed after the groups in the way. */
  VarsGroup_ptr e = reserve(4, 2, 7, true, 9);

  EXPECT_FALSE(VarsHandler_release_group(handler(), a));
  EXPECT_TRUE(VarsHandler_release_group(handler(), c));
  EXPECT_TRUE(VarsHandler_release_group(handler(), b));
  EXPECT_TRUE(VarsHandler_release_group(handler(), d));
  EXPECT_TRUE(VarsHandler_release_group(handler(), e));
  EXPECT_EQ(listing(), "");
}

TEST_F(VarsHandlerTest, ReservationFitsBetweenGroups)
{
  for (int i = 0; i < 10; i++) add_free(dd, add_new_var_with_index(dd, i));
  VarsGroup_ptr a = reserve(0, 2, 0, false, 0);
  VarsGroup_ptr b = reserve(6, 2, 0, false, 6);
  /* Room for 3 levels from 2 before the group at 6. */
  VarsGroup_ptr c = reserve(2, 3, 0, false, 2);
  /* No room for 2 levels from 5 (the group at 6 is in the way): after it. */
  VarsGroup_ptr d = reserve(5, 2, 0, false, 8);
  /* A request inside a group with another chunk never cuts it. */
  VarsGroup_ptr e = reserve(7, 1, 3, false, 10);
  EXPECT_EQ(dd_get_size(dd), 11);
  for (VarsGroup_ptr g : {a, b, c, d, e}) EXPECT_TRUE(VarsHandler_release_group(handler(), g));
}

TEST_F(VarsHandlerTest, SubgroupsOfADeadGroupAreSearchedInPlace)
{
  VarsGroup_ptr outer = reserve(-1, 8, 1, true, 1); /* levels 1..8 */
  VarsGroup_ptr small = reserve(2, 2, 1, true, 2);  /* logical 2..3 */
  VarsGroup_ptr wide = reserve(1, 6, 1, true, 1);   /* logical 1..6, beside 2..3 */
  EXPECT_EQ(listing(),
            "P 1-8 idx:1 chunk:1 (1 users: 0)\n"
            "  L 1-6 idx:1 chunk:1 (1 users: 2)\n"
            "  L 2-3 idx:2 chunk:1 (1 users: 1)\n");
  /* The physical group dies: its subgroups, which overlap, take its place. */
  EXPECT_TRUE(VarsHandler_release_group(handler(), outer));
  EXPECT_EQ(listing(),
            "L 1-6 idx:1 chunk:1 (1 users: 2)\nL 2-3 idx:2 chunk:1 (1 users: 1)\n");
  /* Level 5 lies in 1..6 although the group after it ends above it. */
  VarsGroup_ptr inner = reserve(5, 1, 1, true, 5);
  EXPECT_EQ(listing(),
            "L 1-6 idx:1 chunk:1 (1 users: 2)\n"
            "  L 5-5 idx:5 chunk:1 (1 users: 3)\n"
            "L 2-3 idx:2 chunk:1 (1 users: 1)\n");
  EXPECT_EQ(dd_get_size(dd), 9);
  for (VarsGroup_ptr g : {inner, small, wide}) EXPECT_TRUE(VarsHandler_release_group(handler(), g));
  EXPECT_EQ(listing(), "");
}

TEST_F(VarsHandlerTest, DissolvingDetachesOtherHandles)
{
  VarsGroup_ptr a = reserve(-1, 2, 0, true, 1);
  VarsGroup_ptr b = reserve(1, 2, 0, true, 1);
  VarsHandler_dissolve_group(handler(), a);
  EXPECT_EQ(b->low, -1);
  EXPECT_EQ(b->high, -1);
  EXPECT_EQ(listing(), "");
  EXPECT_EQ(Gtree_LookupGroup(Kdd_GetGroupTree(kernel()), 1, 2), nullptr);
  /* A detached handle is only freed. */
  EXPECT_FALSE(VarsHandler_release_group(handler(), b));
}

TEST_F(VarsHandlerTest, HandlerDestructionGivesBlocksBack)
{
  VarsGroup_ptr a = reserve(-1, 2, 0, true, 1);
  VarsGroup_ptr b = reserve(-1, 3, 0, true, 3);
  /* Quitting with groups alive: the handler goes before the manager. */
  Dd_quit(env);
  EXPECT_EQ(a->low, -1);
  EXPECT_EQ(b->low, -1);
  delete a;
  delete b;
  Dd_init(env);
  dd = DDMgr_get(env);
}

TEST_F(VarsHandlerTest, UpdateFollowsTheOrder)
{
  VarsGroup_ptr a = reserve(-1, 2, 0, true, 1); /* levels 1..2 */
  VarsGroup_ptr b = reserve(-1, 2, 0, true, 3); /* levels 3..4 */
  /* Move block b above block a. */
  int order[5] = {0, 3, 4, 1, 2};
  ASSERT_EQ(dd_set_order(dd, order), 1);
  VarsHandler_update(handler());
  EXPECT_EQ(b->low, 1);
  EXPECT_EQ(b->high, 2);
  EXPECT_EQ(a->low, 3);
  EXPECT_EQ(listing(),
            "P 1-2 idx:3 chunk:0 (1 users: 1)\nP 3-4 idx:1 chunk:0 (1 users: 0)\n");
  /* An order splitting a block is refused. */
  int split[5] = {0, 3, 1, 4, 2};
  EXPECT_EQ(dd_set_order(dd, split), 0);
  /* A block made after the reordering joins the group tree where it
     belongs although the tree's list is no longer in level order. */
  VarsGroup_ptr c = reserve(-1, 2, 0, true, 5);
  EXPECT_NE(Gtree_LookupGroup(Kdd_GetGroupTree(kernel()), 5, 2), nullptr);
  EXPECT_TRUE(VarsHandler_release_group(handler(), c));
  EXPECT_TRUE(VarsHandler_release_group(handler(), a));
  EXPECT_TRUE(VarsHandler_release_group(handler(), b));
}

TEST_F(VarsHandlerTest, BlockReportsAndLogs)
{
  set_verbose_level(opts(), 10);
  VarsGroup_ptr a = reserve(-1, 2, 0, true, 1);
  EXPECT_TRUE(VarsHandler_release_group(handler(), a));
  set_verbose_level(opts(), 0);
  EXPECT_EQ(dd_new_var_block(dd, (int)DD_LEAF_INDEX, 2), nullptr);
  /* A block that would cut another one cannot be made. */
  DdGroupNode* g = dd_new_var_block(dd, 1, 2);
  ASSERT_NE(g, nullptr);
  std::string s = reported([&] { dd_new_var_block(dd, 2, 2); });
  EXPECT_NE(s.find("dd_new_var_block: group = NULL"), std::string::npos);
  EXPECT_EQ(dd_free_var_block(dd, g), 0);
  EXPECT_EQ(dd_free_var_block(dd, Kdd_GetGroupTree(kernel())), 1);
  /* The root is not removed; install a fresh tree for the next users. */
  Kdd_FreeGroupTree(kernel());
}

}  // namespace
