#include <gtest/gtest.h>

#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/assoc.h"

namespace {

inline node_ptr N(intptr_t i) { return NODE_FROM_INT(i); }

class AssocKeys : public ::testing::Test {
protected:
  void SetUp() override
  {
    env_ = KavloEnv_create();
    mgr_ = NodeMgr_create(env_);
  }
  void TearDown() override
  {
    NodeMgr_destroy(mgr_);
    KavloEnv_destroy(env_);
  }
  std::vector<node_ptr> elements(node_ptr list)
  {
    std::vector<node_ptr> res;
    for (; list != Nil; list = node_get_right(list)) res.push_back(node_get_left(list));
    return res;
  }
  KavloEnv_ptr env_;
  NodeMgr_ptr mgr_;
};

TEST_F(AssocKeys, ListHoldsTheKeysInReverseWalkOrder)
{
  hash_ptr t = new_assoc();
  EXPECT_EQ(assoc_get_keys(t, mgr_, false), Nil);
  /* Buckets 1 and 2: walk order a, b. */
  node_ptr a = N(1), b = N(2);
  insert_assoc(t, b, Nil);
  insert_assoc(t, a, N(10));
  EXPECT_EQ(elements(assoc_get_keys(t, mgr_, false)), (std::vector<node_ptr>{b, a}));
  EXPECT_EQ(elements(assoc_get_keys(t, mgr_, true)), (std::vector<node_ptr>{a}));
  free_assoc(t);
}

} // namespace
