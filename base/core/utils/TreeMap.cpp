#include "base/core/utils/TreeMap.h"

/* Directions are signs: -1 for the left side, +1 for the right side. A
   node's balance is the height of its right subtree minus that of its left
   one (-1, 0 or +1). */

static const uintptr_t TM_BALANCE_BITS = 3;

static inline TreeMapNode* tm_parent(const TreeMapNode* node)
{
  return (TreeMapNode*)(node->parent_balance & ~TM_BALANCE_BITS);
}

static inline int tm_balance(const TreeMapNode* node)
{
  int bits = (int)(node->parent_balance & TM_BALANCE_BITS);
  return bits == 3 ? -1 : bits;
}

static inline void tm_set_parent(TreeMapNode* node, TreeMapNode* parent)
{
  node->parent_balance = (uintptr_t)parent | (node->parent_balance & TM_BALANCE_BITS);
}

static inline void tm_set_balance(TreeMapNode* node, int balance)
{
  node->parent_balance = (node->parent_balance & ~TM_BALANCE_BITS) | ((uintptr_t)balance & TM_BALANCE_BITS);
}

static inline TreeMapNode*& tm_child(TreeMapNode* node, int side) { return side > 0 ? node->right : node->left; }

static inline int tm_compare(const TreeMap* self, const void* key, const void* node_key)
{
  if (self->compare != NULL) return self->compare(key, node_key);
  int32_t a = (int32_t)(uint32_t)(uintptr_t)key;
  int32_t b = (int32_t)(uint32_t)(uintptr_t)node_key;
  return a < b ? -1 : (a > b ? 1 : 0);
}

/* Makes new_child take old_child's place under parent (or at the root). */
static void tm_replace_child(TreeMap_ptr self, TreeMapNode* parent, TreeMapNode* old_child,
                             TreeMapNode* new_child)
{
  if (parent == NULL) self->root = new_child;
  else if (parent->left == old_child) parent->left = new_child;
  else parent->right = new_child;
}

/* Lifts the child of node on the given side into node's place. */
static void tm_rotate(TreeMap_ptr self, TreeMapNode* node, int side)
{
  TreeMapNode* child = tm_child(node, side);
  TreeMapNode* inner = tm_child(child, -side);
  tm_child(node, side) = inner;
  if (inner != NULL) tm_set_parent(inner, node);
  tm_child(child, -side) = node;
  TreeMapNode* parent = tm_parent(node);
  tm_set_parent(child, parent);
  tm_set_parent(node, child);
  tm_replace_child(self, parent, node, child);
}

/* node is two higher on the given side: rotates once or twice and sets the
   balances. Returns the new root of the subtree; *lowered tells whether the
   subtree is now lower than before the rotation. */
static TreeMapNode* tm_rebalance(TreeMap_ptr self, TreeMapNode* node, int side, bool* lowered)
{
  TreeMapNode* child = tm_child(node, side);
  int child_balance = tm_balance(child);
  if (child_balance == -side) {
    TreeMapNode* middle = tm_child(child, -side);
    int middle_balance = tm_balance(middle);
    tm_rotate(self, child, -side);
    tm_rotate(self, node, side);
    tm_set_balance(node, middle_balance == side ? -side : 0);
    tm_set_balance(child, middle_balance == -side ? side : 0);
    tm_set_balance(middle, 0);
    *lowered = true;
    return middle;
  }
  tm_rotate(self, node, side);
  if (child_balance == 0) {
    tm_set_balance(node, side);
    tm_set_balance(child, -side);
    *lowered = false;
  }
  else {
    tm_set_balance(node, 0);
    tm_set_balance(child, 0);
    *lowered = true;
  }
  return child;
}

static void tm_insert_retrace(TreeMap_ptr self, TreeMapNode* node)
{
  for (TreeMapNode* parent = tm_parent(node); parent != NULL; node = parent, parent = tm_parent(node)) {
    int side = node == parent->right ? 1 : -1;
    int balance = tm_balance(parent);
    if (balance == side) {
      bool lowered;
      tm_rebalance(self, parent, side, &lowered);
      return;
    }
    if (balance == -side) {
      tm_set_balance(parent, 0);
      return;
    }
    tm_set_balance(parent, side);
  }
}

/* The subtree of node on the given side became one lower. */
static void tm_delete_retrace(TreeMap_ptr self, TreeMapNode* node, int side)
{
  while (node != NULL) {
    int balance = tm_balance(node);
    TreeMapNode* subtree = node;
    if (balance == 0) {
      tm_set_balance(node, -side);
      return;
    }
    if (balance == side) {
      tm_set_balance(node, 0);
    }
    else {
      bool lowered;
      subtree = tm_rebalance(self, node, -side, &lowered);
      if (!lowered) return;
    }
    node = tm_parent(subtree);
    if (node != NULL) side = subtree == node->left ? -1 : 1;
  }
}

static TreeMapNode* tm_extreme(TreeMapNode* node, int side)
{
  if (node == NULL) return NULL;
  while (tm_child(node, side) != NULL) node = tm_child(node, side);
  return node;
}

/* In-order neighbour on the given side. */
static TreeMapNode* tm_step(TreeMapNode* node, int side)
{
  if (tm_child(node, side) != NULL) return tm_extreme(tm_child(node, side), -side);
  TreeMapNode* parent = tm_parent(node);
  while (parent != NULL && node == tm_child(parent, side)) {
    node = parent;
    parent = tm_parent(node);
  }
  return parent;
}

TreeMap_ptr TreeMap_create(void) { return TreeMap_create_with_compare(NULL); }

TreeMap_ptr TreeMap_create_with_compare(TreeMap_compare_fn compare)
{
  TreeMap_ptr self = ALLOC(TreeMap, 1);
  self->root = NULL;
  self->count = 0;
  self->compare = compare;
  return self;
}

static void tm_free_nodes(TreeMapNode* node)
{
  while (node != NULL) {
    tm_free_nodes(node->left);
    TreeMapNode* right = node->right;
    Mem_free(node);
    node = right;
  }
}

void TreeMap_destroy(TreeMap_ptr self)
{
  tm_free_nodes(self->root);
  FREE(self);
}

static TreeMapNode* tm_copy_nodes(const TreeMapNode* node, TreeMapNode* parent, TreeMap_copy_fn copy_fn,
                                  void* user_data)
{
  if (node == NULL) return NULL;
  TreeMapNode* res = ALLOC(TreeMapNode, 1);
  res->key = node->key;
  res->value = copy_fn != NULL ? copy_fn(node->value, user_data) : node->value;
  res->parent_balance = (uintptr_t)parent;
  tm_set_balance(res, tm_balance(node));
  res->left = tm_copy_nodes(node->left, res, copy_fn, user_data);
  res->right = tm_copy_nodes(node->right, res, copy_fn, user_data);
  return res;
}

TreeMap_ptr TreeMap_copy(const TreeMap_ptr self) { return TreeMap_copy_with(self, NULL, NULL); }

TreeMap_ptr TreeMap_copy_with(const TreeMap_ptr self, TreeMap_copy_fn copy_fn, void* user_data)
{
  TreeMap_ptr res = TreeMap_create_with_compare(self->compare);
  res->root = tm_copy_nodes(self->root, NULL, copy_fn, user_data);
  res->count = self->count;
  return res;
}

boolean TreeMap_insert(TreeMap_ptr self, void* key, void* value)
{
  boolean found;
  TreeMapNode* node = TreeMap_find_or_insert(self, key, &found);
  if (!found) node->value = value;
  return !found;
}

TreeMapNode_ptr TreeMap_find_or_insert(TreeMap_ptr self, void* key, boolean* found)
{
  TreeMapNode* parent = NULL;
  TreeMapNode** link = &self->root;
  while (*link != NULL) {
    parent = *link;
    int diff = tm_compare(self, key, parent->key);
    if (diff == 0) {
      if (found != NULL) *found = true;
      return parent;
    }
    link = diff < 0 ? &parent->left : &parent->right;
  }
  TreeMapNode* node = ALLOC(TreeMapNode, 1);
  node->key = key;
  node->left = node->right = NULL;
  node->parent_balance = (uintptr_t)parent;
  node->value = NULL;
  *link = node;
  ++self->count;
  tm_insert_retrace(self, node);
  if (found != NULL) *found = false;
  return node;
}

/* Exact match, or the nearest node on the given side of the key (side 0:
   exact match only). */
static TreeMapNode* tm_search(const TreeMap* self, const void* key, int side)
{
  TreeMapNode* node = self->root;
  TreeMapNode* candidate = NULL;
  while (node != NULL) {
    int diff = tm_compare(self, key, node->key);
    if (diff == 0) return node;
    if (side != 0 && (diff > 0) == (side < 0)) candidate = node;
    node = diff < 0 ? node->left : node->right;
  }
  return candidate;
}

TreeMapNode_ptr TreeMap_find(const TreeMap_ptr self, const void* key) { return tm_search(self, key, 0); }

TreeMapNode_ptr TreeMap_find_floor(const TreeMap_ptr self, const void* key) { return tm_search(self, key, -1); }

TreeMapNode_ptr TreeMap_find_ceiling(const TreeMap_ptr self, const void* key) { return tm_search(self, key, 1); }

void* TreeMap_remove(TreeMap_ptr self, const void* key, boolean* found)
{
  TreeMapNode* node = TreeMap_find(self, key);
  if (found != NULL) *found = node != NULL;
  if (node == NULL) return NULL;
  void* value = node->value;
  TreeMap_remove_node(self, node);
  return value;
}

void TreeMap_remove_node(TreeMap_ptr self, TreeMapNode_ptr node)
{
  TreeMapNode* parent = tm_parent(node);
  TreeMapNode* retrace_at;
  int side;
  TreeMapNode* right = node->right;
  if (right != NULL && right->left == NULL) {
    right->left = node->left;
    if (right->left != NULL) tm_set_parent(right->left, right);
    right->parent_balance = node->parent_balance;
    tm_replace_child(self, parent, node, right);
    retrace_at = right;
    side = 1;
  }
  else if (right != NULL) {
    TreeMapNode* succ = tm_extreme(right, -1);
    TreeMapNode* succ_parent = tm_parent(succ);
    succ_parent->left = succ->right;
    if (succ->right != NULL) tm_set_parent(succ->right, succ_parent);
    succ->left = node->left;
    if (succ->left != NULL) tm_set_parent(succ->left, succ);
    succ->right = right;
    tm_set_parent(right, succ);
    succ->parent_balance = node->parent_balance;
    tm_replace_child(self, parent, node, succ);
    retrace_at = succ_parent;
    side = -1;
  }
  else {
    side = parent != NULL && parent->left == node ? -1 : 1;
    if (node->left != NULL) tm_set_parent(node->left, parent);
    tm_replace_child(self, parent, node, node->left);
    retrace_at = parent;
  }
  tm_delete_retrace(self, retrace_at, side);
  Mem_free(node);
  --self->count;
}

size_t TreeMap_size(const TreeMap_ptr self) { return self->count; }

boolean TreeMap_is_empty(const TreeMap_ptr self) { return self->root == NULL; }

TreeMapNode_ptr TreeMap_first(const TreeMap_ptr self) { return tm_extreme(self->root, -1); }

TreeMapNode_ptr TreeMap_last(const TreeMap_ptr self) { return tm_extreme(self->root, 1); }

TreeMapNode_ptr TreeMapNode_next(const TreeMapNode_ptr node) { return tm_step(node, 1); }

TreeMapNode_ptr TreeMapNode_prev(const TreeMapNode_ptr node) { return tm_step(node, -1); }

boolean TreeMapNode_is_valid(const TreeMapNode_ptr node) { return node != NULL; }

void* TreeMapNode_get_key(const TreeMapNode_ptr node) { return node->key; }

void* TreeMapNode_get_value(const TreeMapNode_ptr node) { return node->value; }

void TreeMapNode_set_value(TreeMapNode_ptr node, void* value) { node->value = value; }
