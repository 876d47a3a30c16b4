/* Ordered map on a height-balanced binary search tree. Keys and values are
   pointer-width words ordered by a caller-given comparison; equal keys may
   occur several times (an equal key always goes to the right). The tree
   never owns keys or values unless free functions are given to
   AvlTree_free. */
#ifndef TESK_BASE_CORE_UTILS_AVLTREE_H
#define TESK_BASE_CORE_UTILS_AVLTREE_H

#include "base/core/utils/defs.h"

typedef int (*AvlTree_compare_fn)(const char* a, const char* b);
typedef void (*AvlTree_free_fn)(char* word);
typedef void (*AvlTree_foreach_fn)(char* key, char* value);

typedef struct AvlNode_TAG {
  struct AvlNode_TAG* left;
  struct AvlNode_TAG* right;
  char* key;
  char* value;
  int height; /* 0 for a leaf; a missing child counts as -1 */
} AvlNode;

typedef struct AvlTree_TAG {
  AvlNode* root;
  AvlTree_compare_fn compar;
  int num_entries;
} AvlTree;
typedef AvlTree* AvlTree_ptr;

typedef struct AvlTreeGen_TAG {
  AvlTree_ptr tree;
  AvlNode** nodelist; /* the entries in visiting order */
  int count;          /* entries already delivered */
  int size;           /* entries in nodelist */
} AvlTreeGen;
typedef AvlTreeGen* AvlTreeGen_ptr;

#define AVL_TREE(x) ((AvlTree_ptr)(x))

#define AVL_FORWARD 0
#define AVL_BACKWARD 1

/* Integer comparison of keys stored in the words: first minus second as
   32-bit ints. Recognised by identity and evaluated without a call. */
int AvlTree_num_compare(const char* a, const char* b);

AvlTree_ptr AvlTree_create(AvlTree_compare_fn compar);
/* Frees every node in post-order, calling key_free on the key and then
   value_free on the value of each (both may be null), then the tree. */
void AvlTree_free(AvlTree_ptr tree, AvlTree_free_fn key_free, AvlTree_free_fn value_free);
int AvlTree_count(const AvlTree_ptr tree);

/* 1 and *value_p (may be null) for a node with an equal key, else 0. */
int AvlTree_lookup(const AvlTree_ptr tree, const char* key, char** value_p);
int AvlTree_first(const AvlTree_ptr tree, char** key_p, char** value_p);
int AvlTree_last(const AvlTree_ptr tree, char** key_p, char** value_p);

/* Always adds a node; 1 when an equal key was already present, else 0. */
int AvlTree_insert(AvlTree_ptr tree, char* key, char* value);
/* 1 with the slot of an existing equal key's value; otherwise adds the key
   with value 0, gives its slot and returns 0. slot_p may be null. */
int AvlTree_find_or_add(AvlTree_ptr tree, char* key, char*** slot_p);
/* Removes a node with a key equal to *key_p: writes its stored key back
   through key_p and its value to *value_p (may be null); 1, else 0. */
int AvlTree_delete(AvlTree_ptr tree, char** key_p, char** value_p);

void AvlTree_foreach(const AvlTree_ptr tree, AvlTree_foreach_fn func, int direction);

/* Generators walk a snapshot: the tree must not gain or lose entries
   before the generator is freed. */
AvlTreeGen_ptr AvlTreeGen_create(AvlTree_ptr tree, int direction);
int AvlTreeGen_next(AvlTreeGen_ptr gen, char** key_p, char** value_p);
void AvlTreeGen_free(AvlTreeGen_ptr gen);

#endif
