// Lists of CONS cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "node_test_env.h"

namespace {

class NodeListTest : public NodeMgrTestBase {
 protected:
  // A list of the numbers given, in order.
  node_ptr list(std::vector<int> values) {
    node_ptr l = Nil;
    for (auto it = values.rbegin(); it != values.rend(); ++it) l = NodeMgr_cons(mgr_, num(*it), l);
    return l;
  }
  static std::vector<int> values(node_ptr l) {
    std::vector<int> out;
    for (; l != Nil; l = node_get_right(l)) out.push_back(NODE_TO_INT(node_get_left(l)->left));
    return out;
  }
};

using V = std::vector<int>;

TEST_F(NodeListTest, ConsCellsAreFreshAndFormAList) {
  node_ptr a = NodeMgr_cons(mgr_, num(1), Nil);
  node_ptr b = NodeMgr_cons(mgr_, num(1), Nil);
  EXPECT_NE(a, b);
  EXPECT_EQ(CONS, a->type);
  EXPECT_TRUE(node_is_list(Nil));
  EXPECT_TRUE(node_is_list(list({1, 2, 3})));
  EXPECT_FALSE(node_is_list(num(1)));
  EXPECT_FALSE(node_is_list(NodeMgr_cons(mgr_, num(1), num(2))));
  EXPECT_TRUE(node_list_is_empty(node_list_new()));
  EXPECT_EQ(V({0, 1, 2}), values(node_list_prepend(mgr_, list({1, 2}), num(0))));
}

TEST_F(NodeListTest, Queries) {
  node_ptr l = list({4, 5, 6});
  EXPECT_EQ(3, node_list_length(l));
  EXPECT_EQ(0, node_list_length(Nil));
  EXPECT_EQ(1, node_list_contains(num(5), l));
  EXPECT_EQ(0, node_list_contains(num(7), l));
  EXPECT_EQ(0, node_list_contains(num(5), Nil));
  EXPECT_EQ(num(6), node_list_last(l));
}

TEST_F(NodeListTest, DestructiveAppendAndReverse) {
  node_ptr first = list({1, 2});
  node_ptr second = list({3});
  EXPECT_EQ(first, node_list_append(first, second));
  EXPECT_EQ(V({1, 2, 3}), values(first));
  EXPECT_EQ(second, node_list_append(Nil, second));

  node_ptr reversed = node_list_reverse(first);
  EXPECT_EQ(V({3, 2, 1}), values(reversed));
  EXPECT_EQ(Nil, node_list_reverse(Nil));
}

TEST_F(NodeListTest, CopiesLeaveTheirArgumentsUnchanged) {
  node_ptr a = list({1, 2, 3});
  node_ptr b = list({4});
  struct Case {
    const char* what;
    node_ptr result;
    V expected;
  } cases[] = {
      {"copy", node_list_copy(mgr_, a), {1, 2, 3}},
      {"reverse copy", node_list_reverse_copy(mgr_, a), {3, 2, 1}},
      {"append copy", node_list_append_copy(mgr_, a, b), {1, 2, 3, 4}},
      {"append copy of Nil", node_list_append_copy(mgr_, Nil, b), {4}},
      {"even", node_list_even_elements(mgr_, list({0, 1, 2, 3, 4})), {0, 2, 4}},
      {"odd", node_list_odd_elements(mgr_, list({0, 1, 2, 3, 4})), {1, 3}},
      {"difference", node_list_difference(mgr_, list({2, 9}), list({1, 2, 3, 2})), {1, 3}},
      {"difference without removed", node_list_difference(mgr_, Nil, a), {1, 2, 3}},
      {"difference of Nil", node_list_difference(mgr_, a, Nil), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, values(c.result)) << c.what;
  EXPECT_EQ(V({1, 2, 3}), values(a));
  EXPECT_EQ(V({4}), values(b));
  node_ptr copy = node_list_copy(mgr_, a);
  EXPECT_NE(a, copy);
  EXPECT_NE(node_get_right(a), node_get_right(copy));
}

TEST_F(NodeListTest, MapsAndWalkKeepTheOrder) {
  static NodeMgr_ptr mgr;
  static std::vector<int> seen;
  mgr = mgr_;
  seen.clear();
  node_ptr l = list({1, 2, 3});

  node_ptr doubled = node_list_map(mgr_, [](node_ptr n) {
    return NodeMgr_find_node(mgr, NUMBER, NODE_FROM_INT(2 * NODE_TO_INT(n->left)), Nil);
  }, l);
  EXPECT_EQ(V({2, 4, 6}), values(doubled));

  int offset = 10;
  node_ptr shifted = node_list_map_with_data(mgr_, [](node_ptr n, void* data) {
    return NodeMgr_find_node(mgr, NUMBER,
                             NODE_FROM_INT(NODE_TO_INT(n->left) + *(int*)data), Nil);
  }, l, &offset);
  EXPECT_EQ(V({11, 12, 13}), values(shifted));

  node_ptr sums = node_list_map2(mgr_, [](node_ptr a, node_ptr b) {
    return NodeMgr_find_node(mgr, NUMBER,
                             NODE_FROM_INT(NODE_TO_INT(a->left) + NODE_TO_INT(b->left)), Nil);
  }, list({1, 2}), list({10, 20, 30}));
  EXPECT_EQ(V({11, 22}), values(sums));

  node_list_walk([](node_ptr n) { seen.push_back(NODE_TO_INT(n->left)); }, l);
  EXPECT_EQ(V({1, 2, 3}), seen);
}

TEST_F(NodeListTest, DeleteElemFreesTheOldCells) {
  node_ptr l = list({1, 2, 1, 3});
  node_ptr old_head = l;
  node_ptr result = node_list_delete_elem(mgr_, l, num(1));
  EXPECT_EQ(V({2, 3}), values(result));
  // The freed cells are handed out again by the next allocations.
  std::vector<node_ptr> fresh;
  for (int i = 0; i < 6; ++i) fresh.push_back(NodeMgr_new_node(mgr_, ATOM, Nil, Nil));
  EXPECT_NE(std::find(fresh.begin(), fresh.end(), old_head), fresh.end());
  EXPECT_EQ(V({2, 3}), values(result));
}

TEST_F(NodeListTest, FreeListKeepsSharedCells) {
  node_ptr shared = NodeMgr_find_node(mgr_, CONS, num(1), Nil);
  node_ptr l = NodeMgr_cons(mgr_, num(0), shared);
  NodeMgr_free_list(mgr_, l);
  EXPECT_EQ(l, NodeMgr_new_node(mgr_, ATOM, Nil, Nil));
  EXPECT_NE(shared, NodeMgr_new_node(mgr_, ATOM, Nil, Nil));
  EXPECT_EQ(shared, NodeMgr_find_node(mgr_, CONS, num(1), Nil));
}

TEST(NodeSwap, ExchangesTwoVariables) {
  node_rec x = {}, y = {};
  node_ptr a = &x, b = &y;
  node_ptr_swap(a, b);
  EXPECT_EQ(&y, a);
  EXPECT_EQ(&x, b);
}

}  // namespace
