#include "base/core/utils/AvlTree.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

char* W(intptr_t i) { return (char*)i; }

std::vector<std::string> g_visited;
void record_entry(char* key, char* value)
{
  g_visited.push_back(std::string(key) + "=" + (value == NULL ? "" : value));
}

/* Checks ordering, heights and balance of every subtree; returns the height. */
int check_subtree(const AvlTree* tree, const AvlNode* node, int* count)
{
  if (node == NULL) return -1;
  ++*count;
  /* rotations may lift an equal key above its left neighbour */
  if (node->left != NULL) {
    EXPECT_LE(tree->compar(node->left->key, node->key), 0);
  }
  if (node->right != NULL) {
    EXPECT_GE(tree->compar(node->right->key, node->key), 0);
  }
  int hl = check_subtree(tree, node->left, count);
  int hr = check_subtree(tree, node->right, count);
  EXPECT_LE(abs(hl - hr), 1);
  int h = (hl > hr ? hl : hr) + 1;
  EXPECT_EQ(node->height, h);
  return h;
}

void check_tree(const AvlTree* tree)
{
  int count = 0;
  check_subtree(tree, tree->root, &count);
  EXPECT_EQ(count, tree->num_entries);
}

TEST(AvlTree, DuplicatesWalkInOrder)
{
  AvlTree_ptr tree = AvlTree_create(strcmp);
  char a1[] = "a", a2[] = "a", b[] = "b", c[] = "c";
  EXPECT_EQ(AvlTree_insert(tree, b, b), 0);
  EXPECT_EQ(AvlTree_insert(tree, a1, (char*)"1"), 0);
  EXPECT_EQ(AvlTree_insert(tree, c, c), 0);
  EXPECT_EQ(AvlTree_insert(tree, a2, (char*)"2"), 1);
  EXPECT_EQ(AvlTree_count(tree), 4);
  check_tree(tree);

  g_visited.clear();
  AvlTree_foreach(tree, record_entry, AVL_FORWARD);
  EXPECT_EQ(g_visited, (std::vector<std::string>{"a=1", "a=2", "b=b", "c=c"}));
  g_visited.clear();
  AvlTree_foreach(tree, record_entry, AVL_BACKWARD);
  EXPECT_EQ(g_visited, (std::vector<std::string>{"c=c", "b=b", "a=2", "a=1"}));

  char *key, *value;
  EXPECT_EQ(AvlTree_first(tree, &key, &value), 1);
  EXPECT_EQ(key, a1);
  EXPECT_EQ(AvlTree_last(tree, &key, NULL), 1);
  EXPECT_EQ(key, c);
  AvlTree_free(tree, NULL, NULL);
}

TEST(AvlTree, AscendingIntegersGiveAPerfectTree)
{
  AvlTree_ptr tree = AvlTree_create(AvlTree_num_compare);
  for (intptr_t i = 1; i <= 7; ++i) AvlTree_insert(tree, W(i), W(10 * i));
  ASSERT_NE(tree->root, nullptr);
  EXPECT_EQ(tree->root->key, W(4));
  EXPECT_EQ(tree->root->height, 2);
  EXPECT_EQ(tree->root->left->key, W(2));
  EXPECT_EQ(tree->root->right->key, W(6));
  check_tree(tree);
  char* value;
  EXPECT_EQ(AvlTree_lookup(tree, W(5), &value), 1);
  EXPECT_EQ(value, W(50));
  EXPECT_EQ(AvlTree_lookup(tree, W(8), &value), 0);
  EXPECT_EQ(value, W(50)) << "a missing key writes nothing";
  AvlTree_free(tree, NULL, NULL);
}

TEST(AvlTree, NumCompareWrapsLikeA32BitMachine)
{
  EXPECT_EQ(AvlTree_num_compare(W(3), W(5)), -2);
  /* INT_MIN - 1 wraps to INT_MAX instead of overflowing */
  EXPECT_EQ(AvlTree_num_compare(W(INT32_MIN), W(1)), INT32_MAX);
}

TEST(AvlTree, FindOrAddGivesAWritableSlot)
{
  AvlTree_ptr tree = AvlTree_create(strcmp);
  char k1[] = "key", k2[] = "key";
  char** slot = NULL;
  EXPECT_EQ(AvlTree_find_or_add(tree, k1, &slot), 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  *slot = W(42);
  char** again = NULL;
  EXPECT_EQ(AvlTree_find_or_add(tree, k2, &again), 1);
  EXPECT_EQ(again, slot);
  EXPECT_EQ(AvlTree_count(tree), 1);
  char* value;
  ASSERT_EQ(AvlTree_lookup(tree, k2, &value), 1);
  EXPECT_EQ(value, W(42));
  AvlTree_free(tree, NULL, NULL);
}

TEST(AvlTree, DeleteRootOfThreeNodes)
{
  AvlTree_ptr tree = AvlTree_create(strcmp);
  char a[] = "a", b[] = "b", c[] = "c", b2[] = "b";
  AvlTree_insert(tree, a, W(1));
  AvlTree_insert(tree, b, W(2));
  AvlTree_insert(tree, c, W(3));
  ASSERT_EQ(tree->root->key, b);

  char* key = b2;
  char* value = NULL;
  EXPECT_EQ(AvlTree_delete(tree, &key, &value), 1);
  EXPECT_EQ(key, b) << "the stored key is written back";
  EXPECT_EQ(value, W(2));
  EXPECT_EQ(tree->root->key, a);
  EXPECT_EQ(tree->root->left, nullptr);
  ASSERT_NE(tree->root->right, nullptr);
  EXPECT_EQ(tree->root->right->key, c);
  EXPECT_EQ(AvlTree_count(tree), 2);
  check_tree(tree);
  AvlTree_free(tree, NULL, NULL);
}

TEST(AvlTree, EmptyTreeAnswersZero)
{
  AvlTree_ptr tree = AvlTree_create(AvlTree_num_compare);
  char* key = W(1);
  char* value = W(7);
  EXPECT_EQ(AvlTree_delete(tree, &key, &value), 0);
  EXPECT_EQ(AvlTree_lookup(tree, key, &value), 0);
  EXPECT_EQ(AvlTree_first(tree, &key, &value), 0);
  EXPECT_EQ(AvlTree_last(tree, &key, &value), 0);
  EXPECT_EQ(key, W(1));
  EXPECT_EQ(value, W(7));
  AvlTreeGen_ptr gen = AvlTreeGen_create(tree, AVL_FORWARD);
  EXPECT_EQ(AvlTreeGen_next(gen, &key, &value), 0);
  AvlTreeGen_free(gen);
  AvlTree_free(tree, NULL, NULL);
}

TEST(AvlTree, BackwardGenerator)
{
  AvlTree_ptr tree = AvlTree_create(strcmp);
  char a[] = "a", b[] = "b", c[] = "c";
  AvlTree_insert(tree, b, NULL);
  AvlTree_insert(tree, c, NULL);
  AvlTree_insert(tree, a, NULL);
  AvlTreeGen_ptr gen = AvlTreeGen_create(tree, AVL_BACKWARD);
  std::string seen;
  char* key;
  while (AvlTreeGen_next(gen, &key, NULL)) seen += key;
  EXPECT_EQ(seen, "cba");
  EXPECT_EQ(AvlTreeGen_next(gen, &key, NULL), 0);
  AvlTreeGen_free(gen);
  AvlTree_free(tree, NULL, NULL);
}

std::vector<std::string> g_freed;
void free_key(char* k) { g_freed.push_back(std::string("k") + k); }
void free_value(char* v) { g_freed.push_back(std::string("v") + v); }

TEST(AvlTree, FreeCallsKeyThenValueChildrenFirst)
{
  AvlTree_ptr tree = AvlTree_create(strcmp);
  char a[] = "a", b[] = "b", c[] = "c";
  char va[] = "1", vb[] = "2", vc[] = "3";
  AvlTree_insert(tree, b, vb);
  AvlTree_insert(tree, a, va);
  AvlTree_insert(tree, c, vc);
  g_freed.clear();
  AvlTree_free(tree, free_key, free_value);
  EXPECT_EQ(g_freed, (std::vector<std::string>{"ka", "v1", "kc", "v3", "kb", "v2"}));
}

/* Many insertions and deletions, in an order that exercises every
   rotation, keep the tree ordered and balanced and the entries exact. */
TEST(AvlTree, RandomisedInsertDeleteKeepsInvariants)
{
  AvlTree_ptr tree = AvlTree_create(AvlTree_num_compare);
  std::vector<int> present(200, 0);
  unsigned seed = 12345;
  for (int step = 0; step < 3000; ++step) {
    seed = seed * 1103515245u + 12345u;
    int k = (int)((seed >> 8) % 200);
    if ((seed >> 4) & 1) {
      AvlTree_insert(tree, W(k), W(k + 1000));
      ++present[k];
    }
    else {
      char* key = W(k);
      char* value = NULL;
      int res = AvlTree_delete(tree, &key, &value);
      EXPECT_EQ(res, present[k] > 0 ? 1 : 0);
      if (res) {
        EXPECT_EQ(value, W(k + 1000));
        --present[k];
      }
    }
    if (step % 100 == 0) check_tree(tree);
  }
  check_tree(tree);
  int total = 0;
  for (int n : present) total += n;
  EXPECT_EQ(AvlTree_count(tree), total);
  AvlTreeGen_ptr gen = AvlTreeGen_create(tree, AVL_FORWARD);
  char* key;
  intptr_t prev = -1;
  int delivered = 0;
  while (AvlTreeGen_next(gen, &key, NULL)) {
    EXPECT_GE((intptr_t)key, prev);
    prev = (intptr_t)key;
    ++delivered;
  }
  EXPECT_EQ(delivered, total);
  AvlTreeGen_free(gen);
  AvlTree_free(tree, NULL, NULL);
}

}  // namespace
