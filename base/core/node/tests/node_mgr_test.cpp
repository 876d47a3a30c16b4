// Node manager: hash-consing, plain nodes, free list, blocks, table growth.
#include <gtest/gtest.h>

#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "node_test_env.h"

namespace {

class NodeMgrTest : public NodeMgrTestBase {
 protected:
  void SetUp() override {
    NodeMgrTestBase::SetUp();
    saved_line_ = current_line_number;
  }
  void TearDown() override {
    current_line_number = saved_line_;
    NodeMgrTestBase::TearDown();
  }

  int32_t saved_line_ = 1;
};

TEST_F(NodeMgrTest, FindNodeIsUniquePerTripleAndKeepsFirstLine) {
  node_ptr a = num(1);
  node_ptr b = num(2);
  current_line_number = 7;
  node_ptr and1 = NodeMgr_find_node(mgr_, AND, a, b);
  current_line_number = 42;
  node_ptr and2 = NodeMgr_find_node(mgr_, AND, a, b);
  EXPECT_EQ(and1, and2);
  EXPECT_EQ(7, and2->line);
  EXPECT_EQ(AND, and2->type);
  EXPECT_EQ(a, node_get_left(and2));
  EXPECT_EQ(b, node_get_right(and2));

  // Swapped children and a different type give different nodes.
  EXPECT_NE(and1, NodeMgr_find_node(mgr_, AND, b, a));
  EXPECT_NE(and1, NodeMgr_find_node(mgr_, OR, a, b));
  EXPECT_EQ(5ull, NodeMgr_get_hashed_count(mgr_));
}

TEST_F(NodeMgrTest, NegativeTypesAndBucketCollisionsStayDistinct) {
  // Triples that share a bucket (4 * 49157 wraps to the same bucket).
  node_ptr x = NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(0), Nil);
  node_ptr y = NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(49157), Nil);
  node_ptr z = NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(2 * 49157), Nil);
  EXPECT_NE(x, y);
  EXPECT_NE(y, z);
  // Asking repeatedly for any of them (which reorders the chain) finds
  // the same nodes.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(z, NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(2 * 49157), Nil));
    EXPECT_EQ(y, NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(49157), Nil));
    EXPECT_EQ(x, NodeMgr_find_node(mgr_, NUMBER, NODE_FROM_INT(0), Nil));
  }
  node_ptr neg = NodeMgr_find_node(mgr_, -5, Nil, Nil);
  EXPECT_EQ(-5, neg->type);
  EXPECT_EQ(neg, NodeMgr_find_node(mgr_, -5, Nil, Nil));
}

TEST_F(NodeMgrTest, NewNodesAreNotSharedAndNormalizeToTheUniqueNode) {
  node_ptr a = num(1);
  current_line_number = 3;
  node_ptr p1 = NodeMgr_new_node(mgr_, NOT, a, Nil);
  node_ptr p2 = NodeMgr_new_node(mgr_, NOT, a, Nil);
  node_ptr lined = NodeMgr_new_lined_node(mgr_, NOT, a, Nil, 99);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(3, p1->line);
  EXPECT_EQ(99, lined->line);
  EXPECT_EQ(1ull, NodeMgr_get_hashed_count(mgr_));

  node_ptr unique = NodeMgr_normalize_node(mgr_, p1);
  EXPECT_NE(unique, p1);
  EXPECT_NE(unique, p2);
  EXPECT_EQ(unique, NodeMgr_normalize_node(mgr_, p2));
  EXPECT_EQ(unique, NodeMgr_find_node(mgr_, NOT, a, Nil));
  EXPECT_EQ(Nil, NodeMgr_normalize_node(mgr_, Nil));
}

TEST_F(NodeMgrTest, FreeNodeRecyclesPlainNodesOnly) {
  node_ptr plain = NodeMgr_new_node(mgr_, CONS, Nil, Nil);
  NodeMgr_free_node(mgr_, plain);
  EXPECT_EQ(plain, NodeMgr_new_node(mgr_, ATOM, Nil, Nil));

  node_ptr shared = num(5);
  NodeMgr_free_node(mgr_, shared);
  node_ptr next = NodeMgr_new_node(mgr_, ATOM, Nil, Nil);
  EXPECT_NE(shared, next);
  EXPECT_EQ(shared, num(5));
  EXPECT_EQ(NODE_FROM_INT(5), shared->left);

  // A plain node equal to a shared one is still recycled.
  node_ptr twin = NodeMgr_new_node(mgr_, NUMBER, NODE_FROM_INT(5), Nil);
  NodeMgr_free_node(mgr_, twin);
  EXPECT_EQ(twin, NodeMgr_cons(mgr_, Nil, Nil));
}

TEST_F(NodeMgrTest, NodesComeFromBlocksOf1022) {
  EXPECT_EQ(0, NodeMgr_get_memory(mgr_));
  NodeMgr_new_node(mgr_, ATOM, Nil, Nil);
  const long long block = NodeMgr_get_memory(mgr_);
  EXPECT_EQ((long long)(1023 * sizeof(node_rec)), block);
  for (int i = 1; i < 1022; ++i) NodeMgr_new_node(mgr_, ATOM, Nil, Nil);
  EXPECT_EQ(block, NodeMgr_get_memory(mgr_));
  NodeMgr_new_node(mgr_, ATOM, Nil, Nil);  // the 1023rd
  EXPECT_EQ(2 * block, NodeMgr_get_memory(mgr_));
}

TEST_F(NodeMgrTest, UniqueTableGrowsAfterLoadFactorAndKeepsNodes) {
  EXPECT_EQ(49157u, NodeMgr_get_bucket_count(mgr_));
  std::vector<node_ptr> nodes;
  for (int i = 0; i < 41784; ++i) nodes.push_back(num(i));
  EXPECT_EQ(41784ull, NodeMgr_get_hashed_count(mgr_));
  EXPECT_EQ(49157u, NodeMgr_get_bucket_count(mgr_));
  // The next call, even for an existing node, grows the table.
  EXPECT_EQ(nodes[0], num(0));
  EXPECT_EQ(98317u, NodeMgr_get_bucket_count(mgr_));
  for (int i = 0; i < 41784; i += 997) EXPECT_EQ(nodes[i], num(i));
  EXPECT_EQ(41784ull, NodeMgr_get_hashed_count(mgr_));
}

TEST_F(NodeMgrTest, TypeNodesAreHashConsed) {
  struct Case {
    node_ptr (*make)(NodeMgr_ptr);
    int type;
  } cases[] = {{NodeMgr_boolean_type, BOOLEAN},
               {NodeMgr_integer_type, INTEGER},
               {NodeMgr_real_type, REAL},
               {NodeMgr_clock_type, CLOCK}};
  for (const Case& c : cases) {
    node_ptr t = c.make(mgr_);
    EXPECT_EQ(c.type, t->type);
    EXPECT_EQ(Nil, t->left);
    EXPECT_EQ(Nil, t->right);
    EXPECT_EQ(t, NodeMgr_find_node(mgr_, c.type, Nil, Nil));
  }
}

TEST_F(NodeMgrTest, PackageStoresTheManagerInTheEnvironment) {
  node_mgr_pkg_init(env_);
  NodeMgr_ptr mgr = NodeMgr_get(env_);
  ASSERT_NE(nullptr, mgr);
  EXPECT_NE(nullptr, NodeMgr_find_node(mgr, TRUEEXP, Nil, Nil));
  node_mgr_pkg_quit(env_);
  EXPECT_FALSE(KavloEnv_has_value(env_, ENV_NODE_MGR));
}

TEST(NodeTypes, PredicatesGroupTheTypes) {
  struct Case {
    int type;
    bool leaf, name, relational, temporal;
  } cases[] = {
      {FAILURE, true, false, false, false},  {TIME, true, false, false, false},
      {NUMBER_EXP, true, false, false, false}, {ATOM, false, true, false, false},
      {BIT, false, true, false, false},       {DOT, false, true, false, false},
      {EQUAL, false, false, true, false},     {GE, false, false, true, false},
      {UNION, false, false, false, false},    {EU, false, false, false, true},
      {ABU, false, false, false, true},       {MINU, false, false, false, false},
      {BOUNDED_UNTIL, false, false, false, true}, {TRIGGERED, false, false, false, false},
      {RELEASES, false, false, false, false}, {EBF, false, false, false, true},
      {OP_ONCE, false, false, false, true},   {AND, false, false, false, false},
  };
  for (const Case& c : cases) {
    node_rec n = {Nil, (int16_t)c.type, 0, Nil, Nil};
    SCOPED_TRACE(node_type_get_name(c.type));
    EXPECT_EQ(c.leaf, node_is_leaf(&n));
    EXPECT_EQ(c.name, node_is_name(&n));
    EXPECT_EQ(c.relational, node_is_relational(&n));
    EXPECT_EQ(c.temporal, node_is_temporal_op(&n));
    EXPECT_EQ(c.type == FAILURE, node_is_failure(&n));
  }
}

TEST(NodeTypes, NamesOfTheCoreTypes) {
  struct Case {
    int type;
    const char* name;
  } cases[] = {{100, "KAVLO_CORE_SYMBOL_FIRST"}, {101, "TRANS"}, {128, "KLTL_PROB"},
               {129, "UNKNOWN_SYMBOL"},          {130, "DEFINE_PROPERTY"},
               {150, "CONS"},                    {174, "AND"},
               {186, "TRIGGERED"},               {187, "UNKNOWN_SYMBOL"},
               {188, "RELEASES"},                {189, "UNKNOWN_SYMBOL"},
               {190, "EBF"},                     {269, "OP_TIMED_PREC"},
               {270, "KAVLO_EXPR_SYMBOL_LAST"},  {271, "KAVLO_CORE_SYMBOL_LAST"},
               {99, "UNKNOWN_SYMBOL"},           {272, "UNKNOWN_SYMBOL"},
               {PSL_SERE, "UNKNOWN_SYMBOL"},     {-1, "UNKNOWN_SYMBOL"}};
  for (const Case& c : cases) EXPECT_STREQ(c.name, node_type_get_name(c.type)) << c.type;
  static_assert(PSL_SELECT - PSL_OP_FIRST + 1 == PSL_OP_TYPE_COUNT, "PSL range");
  static_assert(KAVLO_EXPR_SYMBOL_LAST - KAVLO_CORE_SYMBOL_FIRST + 1 ==
                    KAVLO_CORE_WALKER_TYPE_COUNT,
                "core range");
}

}  // namespace
