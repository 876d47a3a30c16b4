#include "base/core/utils/NodeList.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/core/node/node.h"
#include "base/core/utils/UtilsIO.h"

namespace {

node_ptr N(intptr_t i) { return NODE_FROM_INT(i); }

std::vector<intptr_t> items(NodeList_ptr l)
{
  std::vector<intptr_t> v;
  for (NodeListIter it = NodeList_get_first_iter(l); !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
    v.push_back(NODE_TO_INT(NodeList_get_elem_at(l, it)));
  }
  EXPECT_EQ((int)v.size(), NodeList_get_length(l));
  return v;
}

/* Walks back from the last cell through prev, reversed: must equal items. */
std::vector<intptr_t> items_backwards(NodeList_ptr l)
{
  std::vector<intptr_t> v;
  for (NodeListIter it = l->last; it != NULL; it = it->prev) v.insert(v.begin(), NODE_TO_INT(it->element));
  return v;
}

NodeList_ptr make(std::initializer_list<intptr_t> xs)
{
  NodeList_ptr l = NodeList_create();
  for (intptr_t x : xs) NodeList_append(l, N(x));
  return l;
}

TEST(NodeList, CountsTrackOccurrences)
{
  NodeList_ptr l = make({1, 1});
  EXPECT_EQ(NodeList_count_elem(l, N(1)), 2);
  NodeList_remove_elem_at(l, NodeList_get_first_iter(l));
  EXPECT_TRUE(NodeList_belongs_to(l, N(1)));
  EXPECT_EQ(NodeList_count_elem(l, N(1)), 1);
  EXPECT_EQ(NodeList_remove_elem_at(l, NodeList_get_first_iter(l)), N(1));
  EXPECT_FALSE(NodeList_belongs_to(l, N(1)));
  EXPECT_EQ(NodeList_count_elem(l, N(1)), 0);
  EXPECT_TRUE(NodeList_is_empty(l));
  EXPECT_EQ(l->first, nullptr);
  EXPECT_EQ(l->last, nullptr);
  NodeList_destroy(l);
}

TEST(NodeList, InsertAroundIterators)
{
  NodeList_ptr l = make({2});
  NodeList_prepend(l, N(1));
  NodeList_insert_before(l, NodeList_end_iter(), N(4));
  NodeListIter two = NodeList_search(l, NULL, N(2));
  NodeList_insert_after(l, two, N(3));
  NodeList_insert_before(l, NodeList_get_first_iter(l), N(0));
  NodeList_insert_after(l, l->last, N(5));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(items_backwards(l), items(l));
  NodeList_remove_elem_at(l, l->last);
  NodeList_remove_elem_at(l, two);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 1, 3, 4}));
  EXPECT_EQ(items_backwards(l), items(l));
  NodeList_destroy(l);
}

boolean is_odd(node_ptr e, void*) { return NODE_TO_INT(e) % 2 != 0; }

TEST(NodeList, Search)
{
  NodeList_ptr l = make({2, 3, 5});
  EXPECT_EQ(NodeList_search(l, NULL, N(9)), NodeList_end_iter());
  NodeListIter it = NodeList_search(l, NULL, N(5));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it, l->last);
  it = NodeList_search(l, is_odd, NULL);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(NodeList_get_elem_at(l, it), N(3));
  NodeList_destroy(l);
}

int g_disposed;
boolean dispose_once(node_ptr, void* arg)
{
  ++g_disposed;
  return *(boolean*)arg;
}

TEST(NodeList, RemoveElems)
{
  NodeList_ptr none = NodeList_create();
  NodeList_ptr a = make({1});
  NodeList_ptr l = make({1, 2, 1});
  EXPECT_EQ(NodeList_remove_elems(l, none, NULL, NULL), 0);
  EXPECT_EQ(NodeList_remove_elems(l, a, NULL, NULL), 2);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{2}));
  NodeList_destroy(l);

  l = make({1, 2, 1});
  boolean go_on = false;
  g_disposed = 0;
  EXPECT_EQ(NodeList_remove_elems(l, a, dispose_once, &go_on), 1);
  EXPECT_EQ(g_disposed, 1);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{2, 1}));
  go_on = true;
  EXPECT_EQ(NodeList_remove_elems(l, a, dispose_once, &go_on), 1);
  EXPECT_EQ(g_disposed, 2);
  NodeList_destroy(l);
  NodeList_destroy(a);
  NodeList_destroy(none);
}

TEST(NodeList, ConcatCopyReverse)
{
  NodeList_ptr l = make({1, 2});
  NodeList_ptr other = make({2, 3, 3});
  NodeList_ptr copy = NodeList_copy(l);
  NodeList_concat_unique(l, other);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 3}));
  NodeList_concat(copy, other);
  EXPECT_EQ(items(copy), (std::vector<intptr_t>{1, 2, 2, 3, 3}));
  EXPECT_EQ(NodeList_count_elem(copy, N(3)), 2);
  NodeList_concat_unique(copy, copy);
  EXPECT_EQ(NodeList_get_length(copy), 5);
  EXPECT_EQ(items(other), (std::vector<intptr_t>{2, 3, 3}));

  NodeList_reverse(l);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{3, 2, 1}));
  EXPECT_EQ(items_backwards(l), (std::vector<intptr_t>{3, 2, 1}));
  NodeList_destroy(l);
  NodeList_destroy(other);
  NodeList_destroy(copy);
}

node_ptr twice(node_ptr e) { return N(2 * NODE_TO_INT(e)); }
boolean keep_odd(node_ptr e) { return NODE_TO_INT(e) % 2 != 0; }
boolean stop_at_two(NodeList_ptr l, NodeListIter it, void* arg)
{
  ++*(int*)arg;
  return NodeList_get_elem_at(l, it) != N(2);
}

TEST(NodeList, MapFilterForeach)
{
  NodeList_ptr l = make({1, 2, 3});
  NodeList_ptr m = NodeList_map(l, twice);
  NodeList_ptr f = NodeList_filter(l, keep_odd);
  EXPECT_EQ(items(m), (std::vector<intptr_t>{2, 4, 6}));
  EXPECT_EQ(items(f), (std::vector<intptr_t>{1, 3}));
  int seen = 0;
  EXPECT_EQ(NodeList_foreach(l, stop_at_two, &seen), 2);
  EXPECT_EQ(seen, 2);
  NodeList_destroy(l);
  NodeList_destroy(m);
  NodeList_destroy(f);
}

int int_compare(const void* a, const void* b)
{
  return NODE_TO_INT(*(const node_ptr*)a) - NODE_TO_INT(*(const node_ptr*)b);
}

TEST(NodeList, Sort)
{
  const std::vector<std::vector<intptr_t>> cases = {{1, 0, 2, 1}, {}, {7}, {4, 3, 2, 1}};
  for (const auto& c : cases) {
    NodeList_ptr l = NodeList_create();
    for (intptr_t x : c) NodeList_append(l, N(x));
    NodeList_sort(l, int_compare);
    std::vector<intptr_t> sorted = c;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(items(l), sorted);
    EXPECT_EQ(items_backwards(l), sorted);
    for (intptr_t x : c) {
      EXPECT_EQ(NodeList_count_elem(l, N(x)), (int)std::count(c.begin(), c.end(), x));
    }
    NodeList_destroy(l);
  }
}

TEST(NodeList, FromElementAndConsList)
{
  struct node cells[3];
  /* (10 20 30) as a chain of cells linked through their right children */
  for (int i = 0; i < 3; ++i) {
    cells[i].left = N(10 * (i + 1));
    cells[i].right = i < 2 ? &cells[i + 1] : Nil;
  }
  NodeList_ptr l = NodeList_create_from_cons_list(&cells[0]);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{10, 20, 30}));
  NodeList_ptr empty = NodeList_create_from_cons_list(Nil);
  EXPECT_TRUE(NodeList_is_empty(empty));
  NodeList_ptr one = NodeList_create_from_element(N(5));
  EXPECT_EQ(items(one), (std::vector<intptr_t>{5}));
  NodeList_destroy(l);
  NodeList_destroy(empty);
  NodeList_destroy(one);
}

TEST(NodeList, PoolChunksComeAndGo)
{
  EXPECT_EQ(node_list_pool_chunk_count(), 0);
  std::vector<NodeList_ptr> lists;
  for (int i = 0; i < 2000; ++i) lists.push_back(NodeList_create_from_element(N(i)));
  EXPECT_EQ(node_list_pool_chunk_count(), 2);
  /* cells of destroyed lists are reused before a new chunk is taken */
  for (int i = 0; i < 1000; ++i) NodeList_destroy(lists[i]);
  for (int i = 0; i < 1000; ++i) lists[i] = NodeList_create_from_element(N(i));
  EXPECT_EQ(node_list_pool_chunk_count(), 2);
  for (NodeList_ptr l : lists) NodeList_destroy(l);
  EXPECT_EQ(node_list_pool_chunk_count(), 0);
  NodeList_ptr again = make({1, 2});
  EXPECT_EQ(node_list_pool_chunk_count(), 1);
  EXPECT_EQ(items(again), (std::vector<intptr_t>{1, 2}));
  NodeList_destroy(again);
}

char* fake_sprint(MasterPrinter_ptr, node_ptr n)
{
  char buf[32];
  snprintf(buf, sizeof(buf), "n%d", NODE_TO_INT(n));
  return Mem_strdup(buf);
}

TEST(NodeList, PrintNodesEndsEveryElementWithABlank)
{
  UtilsIO_SprintNode saved = UtilsIO_get_sprint_node_hook();
  UtilsIO_set_sprint_node_hook(fake_sprint);
  NodeList_ptr l = make({1, 2});
  char* buf = NULL;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  NodeList_print_nodes(l, (MasterPrinter_ptr)&len, f);
  fclose(f);
  EXPECT_EQ(std::string(buf, len), "n1 n2 ");
  free(buf);
  NodeList_destroy(l);
  UtilsIO_set_sprint_node_hook(saved);
}

TEST(NodeList, SelfTestOutput)
{
  testing::internal::CaptureStdout();
  EXPECT_EQ(NodeList_test(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "BEGIN TEST 001\n0 1 1 2 \nEND TEST 001\n"
            "BEGIN TEST 001\n\nEND TEST 001\n"
            "BEGIN TEST 001\n1 \nEND TEST 001\n"
            "BEGIN TEST 001\n1 2 3 4 \nEND TEST 001\n"
            "BEGIN TEST 001\n1 2 3 4 \nEND TEST 001\n");
}

TEST(NodeListDeathTest, MisuseExits)
{
  NodeList_ptr l = make({1});
  EXPECT_EXIT(NodeList_remove_elem_at(l, NodeList_end_iter()), testing::ExitedWithCode(4),
              "reached invalid code");
  EXPECT_EXIT(NodeList_insert_after(l, NodeList_end_iter(), N(2)), testing::ExitedWithCode(4),
              "reached invalid code");
  EXPECT_EXIT(NodeList_concat(l, l), testing::ExitedWithCode(4), "NodeList_concat: reached invalid code");
  NodeList_destroy(l);
}

}  // namespace
