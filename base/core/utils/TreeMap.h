/* Ordered map on a height-balanced binary search tree whose nodes know
   their parent: a node serves as a bidirectional iterator and can be
   deleted directly. Keys are unique; they are integers (the low 32 bits of
   the key word, signed) when no comparison is given, else ordered by the
   comparison. The map owns its nodes only, never keys or values. */
#ifndef TESK_BASE_CORE_UTILS_TREEMAP_H
#define TESK_BASE_CORE_UTILS_TREEMAP_H

#include "base/core/utils/defs.h"

/* (key sought, key of a node): negative, zero or positive. */
typedef int (*TreeMap_compare_fn)(const void* key, const void* node_key);
typedef void* (*TreeMap_copy_fn)(void* value, void* user_data);

typedef struct TreeMapNode_TAG {
  void* key;
  struct TreeMapNode_TAG* left;
  struct TreeMapNode_TAG* right;
  /* parent address with the balance in the two low bits: 0 even, 1 the
     right subtree one higher, 3 the left subtree one higher */
  uintptr_t parent_balance;
  void* value;
} TreeMapNode;
typedef TreeMapNode* TreeMapNode_ptr;

typedef struct TreeMap_TAG {
  TreeMapNode* root;
  size_t count;
  TreeMap_compare_fn compare;
} TreeMap;
typedef TreeMap* TreeMap_ptr;

#define TREE_MAP(x) ((TreeMap_ptr)(x))

TreeMap_ptr TreeMap_create(void);
TreeMap_ptr TreeMap_create_with_compare(TreeMap_compare_fn compare);
void TreeMap_destroy(TreeMap_ptr self);
TreeMap_ptr TreeMap_copy(const TreeMap_ptr self);
/* A copy of the same shape; values pass through copy_fn(value, user_data)
   when given, else are shared. */
TreeMap_ptr TreeMap_copy_with(const TreeMap_ptr self, TreeMap_copy_fn copy_fn, void* user_data);

/* True when the key was new; a present key keeps its value. */
boolean TreeMap_insert(TreeMap_ptr self, void* key, void* value);
/* The key's node, created with a null value when absent; *found (may be
   null) tells whether it existed. */
TreeMapNode_ptr TreeMap_find_or_insert(TreeMap_ptr self, void* key, boolean* found);
TreeMapNode_ptr TreeMap_find(const TreeMap_ptr self, const void* key);
/* Greatest key not above the key, or null. */
TreeMapNode_ptr TreeMap_find_floor(const TreeMap_ptr self, const void* key);
/* Smallest key not below the key, or null. */
TreeMapNode_ptr TreeMap_find_ceiling(const TreeMap_ptr self, const void* key);
/* The removed value, or null; *found (may be null) tells whether the key
   was present. */
void* TreeMap_remove(TreeMap_ptr self, const void* key, boolean* found);
void TreeMap_remove_node(TreeMap_ptr self, TreeMapNode_ptr node);

size_t TreeMap_size(const TreeMap_ptr self);
boolean TreeMap_is_empty(const TreeMap_ptr self);
TreeMapNode_ptr TreeMap_first(const TreeMap_ptr self);
TreeMapNode_ptr TreeMap_last(const TreeMap_ptr self);

TreeMapNode_ptr TreeMapNode_next(const TreeMapNode_ptr node);
TreeMapNode_ptr TreeMapNode_prev(const TreeMapNode_ptr node);
boolean TreeMapNode_is_valid(const TreeMapNode_ptr node);
void* TreeMapNode_get_key(const TreeMapNode_ptr node);
void* TreeMapNode_get_value(const TreeMapNode_ptr node);
void TreeMapNode_set_value(TreeMapNode_ptr node, void* value);

#endif
