#include "base/core/utils/TreeMap.h"

#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <vector>

namespace {

void* W(intptr_t i) { return (void*)i; }
intptr_t I(void* w) { return (intptr_t)w; }

int tm_balance_of(const TreeMapNode* n)
{
  int b = (int)(n->parent_balance & 3);
  return b == 3 ? -1 : b;
}
const TreeMapNode* tm_parent_of(const TreeMapNode* n) { return (const TreeMapNode*)(n->parent_balance & ~(uintptr_t)3); }

/* Checks parent links, stored balances and the AVL property; returns the
   height. */
int check_subtree(const TreeMapNode* n, const TreeMapNode* parent, size_t* count)
{
  if (n == NULL) return -1;
  ++*count;
  EXPECT_EQ(tm_parent_of(n), parent);
  EXPECT_NE(n->parent_balance & 3, 2u);
  int hl = check_subtree(n->left, n, count);
  int hr = check_subtree(n->right, n, count);
  EXPECT_EQ(tm_balance_of(n), hr - hl);
  return (hl > hr ? hl : hr) + 1;
}

void check_map(TreeMap_ptr m)
{
  size_t count = 0;
  check_subtree(m->root, NULL, &count);
  EXPECT_EQ(count, TreeMap_size(m));
}

std::vector<intptr_t> keys(TreeMap_ptr m)
{
  std::vector<intptr_t> v;
  for (TreeMapNode_ptr n = TreeMap_first(m); TreeMapNode_is_valid(n); n = TreeMapNode_next(n)) {
    v.push_back(I(TreeMapNode_get_key(n)));
  }
  std::vector<intptr_t> back;
  for (TreeMapNode_ptr n = TreeMap_last(m); TreeMapNode_is_valid(n); n = TreeMapNode_prev(n)) {
    back.insert(back.begin(), I(TreeMapNode_get_key(n)));
  }
  EXPECT_EQ(back, v);
  return v;
}

TEST(TreeMap, ThreeAscendingKeysRotateOnce)
{
  TreeMap_ptr m = TreeMap_create();
  EXPECT_TRUE(TreeMap_is_empty(m));
  for (intptr_t k = 1; k <= 3; ++k) EXPECT_TRUE(TreeMap_insert(m, W(k), W(10 * k)));
  ASSERT_NE(m->root, nullptr);
  EXPECT_EQ(m->root->key, W(2));
  EXPECT_EQ(m->root->left->key, W(1));
  EXPECT_EQ(m->root->right->key, W(3));
  EXPECT_EQ(m->root->left->left, nullptr);
  EXPECT_EQ(m->root->right->right, nullptr);
  check_map(m);

  EXPECT_FALSE(TreeMap_insert(m, W(2), W(99)));
  EXPECT_EQ(TreeMapNode_get_value(TreeMap_find(m, W(2))), W(20));
  boolean found = true;
  TreeMapNode_ptr n = TreeMap_find_or_insert(m, W(4), &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(TreeMapNode_get_value(n), nullptr);
  TreeMapNode_set_value(n, W(40));
  EXPECT_EQ(TreeMap_find_or_insert(m, W(4), &found), n);
  EXPECT_TRUE(found);
  EXPECT_EQ(TreeMap_size(m), 4u);
  TreeMap_destroy(m);
}

TEST(TreeMap, FloorAndCeiling)
{
  TreeMap_ptr m = TreeMap_create();
  for (intptr_t k : {10, 20, 30}) TreeMap_insert(m, W(k), NULL);
  struct Case {
    intptr_t key, floor, ceiling; /* 0: none */
  };
  const Case cases[] = {{25, 20, 30}, {5, 0, 10}, {35, 30, 0}, {20, 20, 20}, {10, 10, 10}};
  for (const Case& c : cases) {
    TreeMapNode_ptr f = TreeMap_find_floor(m, W(c.key));
    TreeMapNode_ptr x = TreeMap_find_ceiling(m, W(c.key));
    EXPECT_EQ(f == NULL ? 0 : I(f->key), c.floor) << c.key;
    EXPECT_EQ(x == NULL ? 0 : I(x->key), c.ceiling) << c.key;
  }
  EXPECT_EQ(TreeMap_find(m, W(25)), nullptr);
  TreeMap_destroy(m);
}

TEST(TreeMap, IntegerKeysUseTheLow32BitsSigned)
{
  TreeMap_ptr m = TreeMap_create();
  void* minus_one = (void*)(uintptr_t)0xffffffffu; /* low half -1 */
  TreeMap_insert(m, W(0), NULL);
  TreeMap_insert(m, minus_one, NULL);
  TreeMap_insert(m, W(5), NULL);
  EXPECT_EQ(TreeMap_first(m)->key, minus_one);
  /* a word with the same low half is the same key */
  EXPECT_FALSE(TreeMap_insert(m, (void*)(((uintptr_t)1 << 32) | 5u), NULL));
  TreeMap_destroy(m);
}

int by_string(const void* a, const void* b) { return strcmp((const char*)a, (const char*)b); }

TEST(TreeMap, CustomComparison)
{
  TreeMap_ptr m = TreeMap_create_with_compare(by_string);
  char b[] = "b", a[] = "a", c[] = "c", a2[] = "a";
  TreeMap_insert(m, b, W(2));
  TreeMap_insert(m, a, W(1));
  TreeMap_insert(m, c, W(3));
  EXPECT_EQ(TreeMapNode_get_value(TreeMap_find(m, a2)), W(1));
  EXPECT_EQ(TreeMap_first(m)->key, a);
  TreeMap_destroy(m);
}

TEST(TreeMap, Removal)
{
  TreeMap_ptr m = TreeMap_create();
  for (intptr_t k : {2, 1, 3}) TreeMap_insert(m, W(k), W(10 * k));
  boolean found = false;
  EXPECT_EQ(TreeMap_remove(m, W(2), &found), W(20));
  EXPECT_TRUE(found);
  EXPECT_EQ(keys(m), (std::vector<intptr_t>{1, 3}));
  EXPECT_EQ(TreeMap_size(m), 2u);
  check_map(m);
  EXPECT_EQ(TreeMap_remove(m, W(7), &found), nullptr);
  EXPECT_FALSE(found);
  TreeMap_remove_node(m, TreeMap_first(m));
  TreeMap_remove_node(m, TreeMap_first(m));
  EXPECT_TRUE(TreeMap_is_empty(m));
  EXPECT_EQ(TreeMap_first(m), nullptr);
  TreeMap_destroy(m);
}

void* plus_one(void* v, void* ud)
{
  ++*(int*)ud;
  return W(I(v) + 1);
}

TEST(TreeMap, CopyKeepsShape)
{
  TreeMap_ptr m = TreeMap_create();
  for (intptr_t k = 0; k < 20; ++k) TreeMap_insert(m, W(k * 7 % 20), W(k));
  TreeMap_ptr shared = TreeMap_copy(m);
  int calls = 0;
  TreeMap_ptr copied = TreeMap_copy_with(m, plus_one, &calls);
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(keys(shared), keys(m));
  EXPECT_EQ(keys(copied), keys(m));
  check_map(shared);
  check_map(copied);
  EXPECT_EQ(shared->root->key, m->root->key);
  for (TreeMapNode_ptr a = TreeMap_first(m), b = TreeMap_first(copied), s = TreeMap_first(shared); a != NULL;
       a = TreeMapNode_next(a), b = TreeMapNode_next(b), s = TreeMapNode_next(s)) {
    EXPECT_EQ(s->value, a->value);
    EXPECT_EQ(b->value, W(I(a->value) + 1));
    EXPECT_EQ(b->parent_balance & 3, a->parent_balance & 3);
  }
  TreeMap_destroy(m);
  TreeMap_destroy(shared);
  TreeMap_destroy(copied);
}

/* Random insertions and removals against a reference map; the tree stays
   balanced with exact parent links and balances. */
TEST(TreeMap, RandomisedAgainstReference)
{
  TreeMap_ptr m = TreeMap_create();
  std::map<intptr_t, intptr_t> ref;
  unsigned seed = 99;
  for (int step = 0; step < 4000; ++step) {
    seed = seed * 1103515245u + 12345u;
    intptr_t k = (intptr_t)((seed >> 8) % 300) - 150;
    if ((seed >> 4) % 3 != 0) {
      bool fresh = ref.find(k) == ref.end();
      EXPECT_EQ(TreeMap_insert(m, W(k), W(step)), fresh);
      if (fresh) ref[k] = step;
    }
    else {
      boolean found;
      void* v = TreeMap_remove(m, W(k), &found);
      auto it = ref.find(k);
      EXPECT_EQ(found, it != ref.end());
      if (it != ref.end()) {
        EXPECT_EQ(v, W(it->second));
        ref.erase(it);
      }
    }
    if (step % 250 == 0) check_map(m);
  }
  check_map(m);
  std::vector<intptr_t> expected;
  for (auto& kv : ref) expected.push_back(kv.first);
  EXPECT_EQ(keys(m), expected);
  /* delete while iterating, taking the neighbour first */
  TreeMapNode_ptr n = TreeMap_first(m);
  while (n != NULL) {
    TreeMapNode_ptr next = TreeMapNode_next(n);
    if (I(n->key) % 2 == 0) TreeMap_remove_node(m, n);
    n = next;
  }
  check_map(m);
  for (intptr_t k : keys(m)) EXPECT_NE(k % 2, 0);
  TreeMap_destroy(m);
}

}  // namespace
