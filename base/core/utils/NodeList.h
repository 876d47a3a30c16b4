/* List of expression nodes (or any pointer-width words) that keeps, beside
   the doubly linked sequence, a table of how many times each element
   occurs, so that membership is one hash lookup. Elements are compared by
   identity. The list never owns its elements.

   The cells of all node lists of the process come from one shared pool of
   1024-cell chunks; cells of destroyed lists are reused, and every chunk is
   released when the last live list is destroyed. */
#ifndef TESK_BASE_CORE_UTILS_NODELIST_H
#define TESK_BASE_CORE_UTILS_NODELIST_H

#include <stdio.h>

#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct NodeListCell_TAG {
  struct NodeListCell_TAG* prev;
  struct NodeListCell_TAG* next;
  node_ptr element;
} NodeListCell;

/* An iterator is a cell; the end iterator is null. */
typedef NodeListCell* NodeListIter;

typedef struct NodeList_TAG {
  NodeListCell* first;
  NodeListCell* last;
  int length;
  hash_ptr count_hash; /* element -> occurrences, as an int in the word */
} NodeList;
typedef NodeList* NodeList_ptr;

#define NODE_LIST(x) ((NodeList_ptr)(x))

/* The master printer of the node package (opaque here). */
typedef struct MasterPrinter_TAG* MasterPrinter_ptr;

typedef boolean (*NodeList_predicate_arg_fn)(node_ptr element, void* arg);
typedef boolean (*NodeList_foreach_fn)(NodeList_ptr list, NodeListIter iter, void* arg);
typedef node_ptr (*NodeList_map_fn)(node_ptr element);
typedef boolean (*NodeList_filter_fn)(node_ptr element);
/* Receives pointers to two slots, each holding an element. */
typedef int (*NodeList_compare_fn)(const void* a, const void* b);

NodeList_ptr NodeList_create(void);
NodeList_ptr NodeList_create_from_element(node_ptr element);
/* The left children of a chain of CONS cells, in order; Nil gives an empty
   list. */
NodeList_ptr NodeList_create_from_cons_list(node_ptr list);
NodeList_ptr NodeList_copy(const NodeList_ptr self);
void NodeList_destroy(NodeList_ptr self);

void NodeList_append(NodeList_ptr self, node_ptr element);
void NodeList_prepend(NodeList_ptr self, node_ptr element);
/* Before the iterator's cell; at the end iterator it appends. */
void NodeList_insert_before(NodeList_ptr self, NodeListIter iter, node_ptr element);
/* After the iterator's cell, which must not be the end iterator. */
void NodeList_insert_after(NodeList_ptr self, NodeListIter iter, node_ptr element);
/* Unlinks the iterator's cell (not the end iterator) and returns its
   element; the iterator is no longer valid, take the next one first. */
node_ptr NodeList_remove_elem_at(NodeList_ptr self, NodeListIter iter);
/* Removes every cell whose element belongs to other; after each removal
   calls disposer(element, arg) when given and stops when it answers false.
   Returns the number of cells removed. */
int NodeList_remove_elems(NodeList_ptr self, const NodeList_ptr other,
                          NodeList_predicate_arg_fn disposer, void* arg);

int NodeList_get_length(const NodeList_ptr self);
boolean NodeList_is_empty(const NodeList_ptr self);
boolean NodeList_belongs_to(const NodeList_ptr self, node_ptr element);
int NodeList_count_elem(const NodeList_ptr self, node_ptr element);

/* Appends every element of other (a different list), duplicates included. */
void NodeList_concat(NodeList_ptr self, const NodeList_ptr other);
/* Appends each element of other that does not belong to the list yet. */
void NodeList_concat_unique(NodeList_ptr self, const NodeList_ptr other);
void NodeList_reverse(NodeList_ptr self);

NodeListIter NodeList_get_first_iter(const NodeList_ptr self);
NodeListIter NodeList_end_iter(void);
NodeListIter NodeListIter_get_next(const NodeListIter iter);
boolean NodeListIter_is_end(const NodeListIter iter);
node_ptr NodeList_get_elem_at(const NodeList_ptr self, const NodeListIter iter);

/* With a predicate: the first iterator whose element satisfies it. Without:
   the first iterator holding arg itself (the end iterator at once when arg
   does not belong to the list). */
NodeListIter NodeList_search(const NodeList_ptr self, NodeList_predicate_arg_fn pred, void* arg);
/* Calls func on the iterators in order until it answers false; func must
   not remove the cell it is given. Returns the number of calls. */
int NodeList_foreach(NodeList_ptr self, NodeList_foreach_fn func, void* arg);
NodeList_ptr NodeList_map(const NodeList_ptr self, NodeList_map_fn func);
NodeList_ptr NodeList_filter(const NodeList_ptr self, NodeList_filter_fn pred);
/* Sorts with qsort over an array of the elements (not stable). */
void NodeList_sort(NodeList_ptr self, NodeList_compare_fn cmp);

/* Prints every element as an expression node followed by one blank. */
void NodeList_print_nodes(const NodeList_ptr self, MasterPrinter_ptr printer, FILE* out);

/* Sorting exercise printed on standard output; returns 0. */
int NodeList_test(void);

/* Package-private: the number of chunks of the cell pool (0 when no list is
   alive). */
int node_list_pool_chunk_count(void);

#endif
