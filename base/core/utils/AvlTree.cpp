#include "base/core/utils/AvlTree.h"

/* Deep enough for any tree that fits in memory. */
#define AVL_PATH_DEPTH 50

/* A height that no node has, so that a rebalancing walk never stops at a
   node that was just moved into place. */
#define AVL_BOGUS_HEIGHT (-2)

static inline int avl_height(const AvlNode* node) { return node == NULL ? -1 : node->height; }

static inline int avl_max(int a, int b) { return a > b ? a : b; }

static inline void avl_fix_height(AvlNode* node)
{
  node->height = avl_max(avl_height(node->left), avl_height(node->right)) + 1;
}

static inline int avl_compare(AvlTree_compare_fn compar, const char* a, const char* b)
{
  if (compar == AvlTree_num_compare) {
    /* wrap-around subtraction, as the 32-bit machine would do it */
    return (int)((uint32_t)(intptr_t)a - (uint32_t)(intptr_t)b);
  }
  return compar(a, b);
}

int AvlTree_num_compare(const char* a, const char* b) { return avl_compare(AvlTree_num_compare, a, b); }

/* Rotates the node at *link whose subtree on the heavy side is two higher
   than the other: twice when the heavy child leans to the far side (its
   inner grandchild takes the node's place), else once. */
template <AvlNode* AvlNode::*Heavy, AvlNode* AvlNode::*Light>
static void avl_rotate(AvlNode** link)
{
  AvlNode* node = *link;
  AvlNode* child = node->*Heavy;
  if (avl_height(child->*Heavy) < avl_height(child->*Light)) {
    AvlNode* grand = child->*Light;
    child->*Light = grand->*Heavy;
    node->*Heavy = grand->*Light;
    grand->*Heavy = child;
    grand->*Light = node;
    *link = grand;
    avl_fix_height(child);
    avl_fix_height(node);
    avl_fix_height(grand);
  }
  else {
    node->*Heavy = child->*Light;
    child->*Light = node;
    *link = child;
    avl_fix_height(node);
    avl_fix_height(child);
  }
}

/* Revisits the links of the path from the deepest up, stopping as soon as
   a height does not change. */
static void avl_rebalance(AvlNode*** path, int depth)
{
  for (int i = depth - 1; i >= 0; --i) {
    AvlNode** link = path[i];
    AvlNode* node = *link;
    if (node == NULL) continue;
    int hl = avl_height(node->left);
    int hr = avl_height(node->right);
    if (hr - hl < -1) {
      avl_rotate<&AvlNode::left, &AvlNode::right>(link);
    }
    else if (hr - hl > 1) {
      avl_rotate<&AvlNode::right, &AvlNode::left>(link);
    }
    else {
      int height = avl_max(hl, hr) + 1;
      if (height == node->height) return;
      node->height = height;
    }
  }
}

static inline void avl_push(AvlNode*** path, int* depth, AvlNode** link)
{
  if (*depth >= AVL_PATH_DEPTH) error_unreachable_code();
  path[(*depth)++] = link;
}

static AvlNode* avl_new_node(char* key, char* value)
{
  AvlNode* node = ALLOC(AvlNode, 1);
  node->left = node->right = NULL;
  node->key = key;
  node->value = value;
  node->height = 0;
  return node;
}

/* Descends from the root to the first node whose key compares equal,
   recording the links passed (the equal node's link included). Returns the
   link where the descent ended (holding the equal node, or null). */
static AvlNode** avl_find_link(AvlTree_ptr tree, const char* key, AvlNode*** path, int* depth)
{
  AvlNode** link = &tree->root;
  while (*link != NULL) {
    AvlNode* node = *link;
    if (path != NULL) avl_push(path, depth, link);
    int diff = avl_compare(tree->compar, key, node->key);
    if (diff == 0) return link;
    link = diff < 0 ? &node->left : &node->right;
  }
  return link;
}

AvlTree_ptr AvlTree_create(AvlTree_compare_fn compar)
{
  AvlTree_ptr tree = ALLOC(AvlTree, 1);
  tree->root = NULL;
  tree->compar = compar;
  tree->num_entries = 0;
  return tree;
}

static void avl_free_nodes(AvlNode* node, AvlTree_free_fn key_free, AvlTree_free_fn value_free)
{
  if (node == NULL) return;
  avl_free_nodes(node->left, key_free, value_free);
  avl_free_nodes(node->right, key_free, value_free);
  if (key_free != NULL) key_free(node->key);
  if (value_free != NULL) value_free(node->value);
  Mem_free(node);
}

void AvlTree_free(AvlTree_ptr tree, AvlTree_free_fn key_free, AvlTree_free_fn value_free)
{
  avl_free_nodes(tree->root, key_free, value_free);
  FREE(tree);
}

int AvlTree_count(const AvlTree_ptr tree) { return tree->num_entries; }

int AvlTree_lookup(const AvlTree_ptr tree, const char* key, char** value_p)
{
  AvlNode* node = *avl_find_link(tree, key, NULL, NULL);
  if (node == NULL) return 0;
  if (value_p != NULL) *value_p = node->value;
  return 1;
}

static int avl_extreme(const AvlTree_ptr tree, bool leftmost, char** key_p, char** value_p)
{
  AvlNode* node = tree->root;
  if (node == NULL) return 0;
  for (AvlNode* next = node; next != NULL; next = leftmost ? next->left : next->right) node = next;
  if (key_p != NULL) *key_p = node->key;
  if (value_p != NULL) *value_p = node->value;
  return 1;
}

int AvlTree_first(const AvlTree_ptr tree, char** key_p, char** value_p)
{
  return avl_extreme(tree, true, key_p, value_p);
}

int AvlTree_last(const AvlTree_ptr tree, char** key_p, char** value_p)
{
  return avl_extreme(tree, false, key_p, value_p);
}

int AvlTree_insert(AvlTree_ptr tree, char* key, char* value)
{
  AvlNode** path[AVL_PATH_DEPTH];
  int depth = 0;
  int status = 0;
  AvlNode** link = &tree->root;
  while (*link != NULL) {
    AvlNode* node = *link;
    avl_push(path, &depth, link);
    int diff = avl_compare(tree->compar, key, node->key);
    if (diff == 0) status = 1;
    link = diff < 0 ? &node->left : &node->right;
  }
  *link = avl_new_node(key, value);
  avl_rebalance(path, depth);
  ++tree->num_entries;
  return status;
}

int AvlTree_find_or_add(AvlTree_ptr tree, char* key, char*** slot_p)
{
  AvlNode** path[AVL_PATH_DEPTH];
  int depth = 0;
  AvlNode** link = avl_find_link(tree, key, path, &depth);
  if (*link != NULL) {
    if (slot_p != NULL) *slot_p = &(*link)->value;
    return 1;
  }
  AvlNode* node = avl_new_node(key, NULL);
  *link = node;
  avl_rebalance(path, depth);
  ++tree->num_entries;
  if (slot_p != NULL) *slot_p = &node->value;
  return 0;
}

int AvlTree_delete(AvlTree_ptr tree, char** key_p, char** value_p)
{
  AvlNode** path[AVL_PATH_DEPTH];
  int depth = 0;
  AvlNode** link = avl_find_link(tree, *key_p, path, &depth);
  AvlNode* node = *link;
  if (node == NULL) return 0;

  if (node->left != NULL) {
    /* Unlink the in-order predecessor and rebalance below it first. */
    AvlNode** sub_path[AVL_PATH_DEPTH];
    int sub_depth = 0;
    AvlNode** pred_link = &node->left;
    while ((*pred_link)->right != NULL) {
      avl_push(sub_path, &sub_depth, pred_link);
      pred_link = &(*pred_link)->right;
    }
    AvlNode* pred = *pred_link;
    *pred_link = pred->left;
    avl_rebalance(sub_path, sub_depth);

    pred->left = node->left;
    pred->right = node->right;
    pred->height = AVL_BOGUS_HEIGHT;
    *link = pred;
  }
  else {
    /* The right child keeps its height, so a walk starting at this link
       would stop at once and leave the ancestors unbalanced: start above. */
    *link = node->right;
    --depth;
  }

  *key_p = node->key;
  if (value_p != NULL) *value_p = node->value;
  Mem_free(node);
  avl_rebalance(path, depth);
  --tree->num_entries;
  return 1;
}

static void avl_walk(AvlNode* node, AvlTree_foreach_fn func, int direction)
{
  if (node == NULL) return;
  avl_walk(direction == AVL_FORWARD ? node->left : node->right, func, direction);
  func(node->key, node->value);
  avl_walk(direction == AVL_FORWARD ? node->right : node->left, func, direction);
}

void AvlTree_foreach(const AvlTree_ptr tree, AvlTree_foreach_fn func, int direction)
{
  avl_walk(tree->root, func, direction);
}

static void avl_record(AvlNode* node, AvlNode** list, int* n, int direction)
{
  if (node == NULL) return;
  avl_record(direction == AVL_FORWARD ? node->left : node->right, list, n, direction);
  list[(*n)++] = node;
  avl_record(direction == AVL_FORWARD ? node->right : node->left, list, n, direction);
}

AvlTreeGen_ptr AvlTreeGen_create(AvlTree_ptr tree, int direction)
{
  AvlTreeGen_ptr gen = ALLOC(AvlTreeGen, 1);
  gen->tree = tree;
  gen->nodelist = ALLOC(AvlNode*, tree->num_entries);
  gen->count = 0;
  gen->size = 0;
  avl_record(tree->root, gen->nodelist, &gen->size, direction);
  return gen;
}

int AvlTreeGen_next(AvlTreeGen_ptr gen, char** key_p, char** value_p)
{
  /* The snapshot bounds the walk too, should the tree have grown. */
  if (gen->count >= gen->tree->num_entries || gen->count >= gen->size) return 0;
  AvlNode* node = gen->nodelist[gen->count++];
  if (key_p != NULL) *key_p = node->key;
  if (value_p != NULL) *value_p = node->value;
  return 1;
}

void AvlTreeGen_free(AvlTreeGen_ptr gen)
{
  FREE(gen->nodelist);
  FREE(gen);
}
