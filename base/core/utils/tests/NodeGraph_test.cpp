// Node graphs (edges, peeling by leaves, predecessors, printing) and the
// doubly linked list of words.
#include "base/core/utils/NodeGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/utils/DLlist.h"
#include "base/core/utils/UStringMgr.h"
#include "tests/support/core_env.h"

namespace {

class NodeGraphTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nodes = nullptr;
  NodeGraph_ptr graph = nullptr;
  node_ptr a = Nil, b = Nil, c = Nil, d = Nil;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Words>();
    nodes = NODE_MGR(KavloEnv_get_value(env, ENV_NODE_MGR));
    a = atom("a");
    b = atom("b");
    c = atom("c");
    d = atom("d");
    graph = NodeGraph_create();
  }
  void TearDown() override
  {
    NodeGraph_destroy(graph);
    CoreEnvTest::TearDown();
  }

  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = UStringMgr_get(env);
    return NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, name)), Nil);
  }
  Set_t make(std::initializer_list<node_ptr> members)
  {
    Set_t s = Set_make_empty();
    for (node_ptr m : members) s = Set_add_member(s, m);
    return s;
  }
  void add_edges(node_ptr from, std::initializer_list<node_ptr> to)
  {
    Set_t targets = make(to);
    NodeGraph_add_edges(graph, from, targets);
    Set_release(targets);
  }
  void remove(std::initializer_list<node_ptr> members)
  {
    Set_t s = make(members);
    NodeGraph_remove_nodes(graph, s);
    Set_release(s);
  }
  // Takes the set over.
  std::vector<node_ptr> members(Set_t s)
  {
    std::vector<node_ptr> v;
    for (SetIter i = Set_get_first_iter(s); !SetIter_is_end(i); i = SetIter_next(i)) {
      v.push_back(Set_get_member_at(s, i));
    }
    Set_release(s);
    return v;
  }
  std::string print()
  {
    char* buf = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    NodeGraph_print(graph, MASTER_PRINTER(KavloEnv_get_value(env, ENV_WFF_PRINTER)), out);
    fclose(out);
    std::string s(buf, len);
    free(buf);
    return s;
  }
};

using Nodes = std::vector<node_ptr>;

TEST_F(NodeGraphTest, SelfLoopsAreNotRecorded)
{
  add_edges(a, {a, b});
  EXPECT_EQ((Nodes{b}), members(NodeGraph_get_leaves(graph)));
  EXPECT_EQ((Nodes{a}), members(NodeGraph_get_predecessors(graph, b)));
  EXPECT_EQ((Nodes{}), members(NodeGraph_get_predecessors(graph, a)));
  EXPECT_EQ("a ==> {b}\nb ==> {}\nRemoved nodes are:\n{}\n", print());
}

TEST_F(NodeGraphTest, PeelingAChainLeafByLeaf)
{
  add_edges(a, {b});
  add_edges(b, {c});
  EXPECT_FALSE(NodeGraph_is_empty(graph));
  EXPECT_EQ((Nodes{c}), members(NodeGraph_get_leaves(graph)));
  remove({c});
  EXPECT_EQ((Nodes{b}), members(NodeGraph_get_leaves(graph)));
  EXPECT_EQ("a ==> {b}\nb ==> {}\nRemoved nodes are:\n{c}\n", print());
  remove({b});
  EXPECT_EQ((Nodes{a}), members(NodeGraph_get_leaves(graph)));
  EXPECT_EQ((Nodes{a}), members(NodeGraph_get_predecessors(graph, b)));
  EXPECT_EQ((Nodes{}), members(NodeGraph_get_predecessors(graph, c)));
  remove({a});
  EXPECT_TRUE(NodeGraph_is_empty(graph));
  EXPECT_EQ((Nodes{}), members(NodeGraph_get_leaves(graph)));

  NodeGraph_clear_removed(graph);
  EXPECT_EQ((Nodes{c}), members(NodeGraph_get_leaves(graph)));
  EXPECT_EQ((Nodes{a}), members(NodeGraph_get_predecessors(graph, b)));
}

TEST_F(NodeGraphTest, ACycleLeavesNoLeaves)
{
  add_edges(a, {b, d});
  add_edges(b, {a});
  EXPECT_EQ((Nodes{d}), members(NodeGraph_get_leaves(graph)));
  remove({d});
  EXPECT_EQ((Nodes{}), members(NodeGraph_get_leaves(graph)));
  EXPECT_FALSE(NodeGraph_is_empty(graph));
}

TEST_F(NodeGraphTest, RemovedNodesOutsideTheGraphDoNotHideRemainingOnes)
{
  add_edges(a, {b});
  remove({c});  // not a node of the graph
  EXPECT_FALSE(NodeGraph_is_empty(graph));
  remove({b});
  // Two nodes and two removed, but a is still there.
  EXPECT_FALSE(NodeGraph_is_empty(graph));
  EXPECT_EQ((Nodes{a}), members(NodeGraph_get_leaves(graph)));
  remove({a});
  EXPECT_TRUE(NodeGraph_is_empty(graph));
}

TEST_F(NodeGraphTest, AnEmptyGraphIsEmpty)
{
  EXPECT_TRUE(NodeGraph_is_empty(graph));
  EXPECT_EQ((Nodes{}), members(NodeGraph_get_leaves(graph)));
  EXPECT_EQ("Removed nodes are:\n{}\n", print());
}

// ------------------------------------------------------------------ DLlist

std::vector<int> forward(DLlist_ptr l)
{
  std::vector<int> v;
  for (DLiter i = DLiter_next(DLlist_head(l)); i != nullptr; i = DLiter_next(i)) {
    v.push_back(PTR_TO_INT(DLiter_element(i)));
  }
  return v;
}

std::vector<int> backward(DLlist_ptr l)
{
  std::vector<int> v;
  for (DLiter i = DLlist_last(l); !DLiter_is_head(i); i = DLiter_prev(i)) {
    v.push_back(PTR_TO_INT(DLiter_element(i)));
  }
  return v;
}

void* W(int i) { return PTR_FROM_INT(void*, i); }
using Ints = std::vector<int>;

TEST(DLlistTest, IterationBothWaysReverseAndCopies)
{
  DLlist_ptr l = DLlist_create();
  EXPECT_TRUE(DLlist_is_empty(l));
  EXPECT_EQ(DLlist_head(l), DLlist_reverse(l));
  for (int i = 1; i <= 3; ++i) DLlist_append(l, W(i));
  EXPECT_EQ((Ints{1, 2, 3}), forward(l));
  EXPECT_EQ((Ints{3, 2, 1}), backward(l));
  EXPECT_TRUE(DLiter_is_last(DLlist_last(l)));
  EXPECT_FALSE(DLiter_is_last(DLlist_head(l)));

  DLlist_ptr copy = DLlist_copy(l);
  DLlist_ptr reversed = DLlist_copy_reversed(l);
  DLiter last = DLlist_reverse(l);
  EXPECT_EQ(1, PTR_TO_INT(DLiter_element(last)));
  EXPECT_EQ((Ints{3, 2, 1}), forward(l));
  EXPECT_EQ((Ints{1, 2, 3}), backward(l));
  EXPECT_EQ((Ints{1, 2, 3}), forward(copy));
  EXPECT_EQ((Ints{3, 2, 1}), forward(reversed));
  EXPECT_EQ((Ints{1, 2, 3}), backward(reversed));
  EXPECT_EQ(3, DLlist_get_size(reversed));
  // The first node's predecessor is the head position.
  EXPECT_TRUE(DLiter_is_head(DLiter_prev(DLiter_next(DLlist_head(l)))));
  EXPECT_EQ(nullptr, DLiter_prev(DLlist_head(l)));
  DLlist_destroy(reversed);
  DLlist_destroy(copy);
  DLlist_destroy(l);
}

TEST(DLlistTest, InsertionAndDeletionKeepBothDirectionsConsistent)
{
  DLlist_ptr l = DLlist_create();
  for (int i = 1; i <= 3; ++i) DLlist_prepend(l, W(i));
  EXPECT_EQ((Ints{3, 2, 1}), forward(l));
  EXPECT_EQ(3, PTR_TO_INT(DLlist_delete_first(l)));
  EXPECT_EQ(1, PTR_TO_INT(DLlist_delete_last(l)));
  EXPECT_EQ((Ints{2}), forward(l));

  DLiter two = DLlist_last(l);
  DLiter five = DLlist_insert_after(l, two, W(5));  // becomes the last
  EXPECT_EQ(five, DLlist_last(l));
  DLlist_insert_before(l, two, W(1));               // becomes the first
  DLlist_insert_after(l, DLlist_head(l), W(0));     // at the head position
  DLlist_insert_before(l, five, W(4));
  EXPECT_EQ((Ints{0, 1, 2, 4, 5}), forward(l));
  EXPECT_EQ((Ints{5, 4, 2, 1, 0}), backward(l));

  void* element = nullptr;
  DLiter before = DLlist_delete(l, two, &element);
  EXPECT_EQ(2, PTR_TO_INT(element));
  EXPECT_EQ(1, PTR_TO_INT(DLiter_element(before)));
  before = DLlist_delete(l, DLlist_last(l), nullptr);
  EXPECT_EQ(before, DLlist_last(l));
  EXPECT_EQ((Ints{0, 1, 4}), forward(l));
  EXPECT_EQ((Ints{4, 1, 0}), backward(l));
  EXPECT_EQ(3, DLlist_get_size(l));
  DLlist_destroy(l);
}

TEST(DLlistTest, DeletingTheOnlyNodeReturnsTheHeadPosition)
{
  DLlist_ptr l = DLlist_create();
  DLlist_append(l, W(7));
  DLiter before = DLlist_delete(l, DLlist_last(l), nullptr);
  EXPECT_EQ(DLlist_head(l), before);
  EXPECT_EQ(DLlist_head(l), DLlist_last(l));
  EXPECT_TRUE(DLlist_is_empty(l));
  EXPECT_EQ(Ints{}, forward(l));
  DLlist_append(l, W(8));
  EXPECT_EQ((Ints{8}), backward(l));
  DLlist_destroy(l);
}

TEST(DLlistTest, DeletingFromAnEmptyListStops)
{
  EXPECT_EXIT(
      {
        DLlist_ptr l = DLlist_create();
        DLlist_delete_first(l);
      },
      testing::ExitedWithCode(4), "");
}

TEST(DLlistTest, SelfTestPrintsItsFrame)
{
  testing::internal::CaptureStdout();
  DLlist_test();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0u, out.find("TESTING DLlist class : in process ....\n"));
  EXPECT_NE(std::string::npos, out.find("reversed copy (size 6): 3 2 10 1 20 0"));
  EXPECT_EQ(out.size() - strlen("TESTING DLlist class : DONE\n"),
            out.rfind("TESTING DLlist class : DONE\n"));
}

}  // namespace
