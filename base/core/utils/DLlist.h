/* A doubly linked list of machine words.

   The list record begins like a node (element, next, prev), so it serves
   as the head position of iterators: its next is the first node and its
   prev is null, while every real node has a non-null prev. Forward
   iteration starts at DLlist_head and steps with DLiter_next before
   reading each element, until null; backward iteration starts at
   DLlist_last and reads, then steps with DLiter_prev, until DLiter_is_head.
   The list never owns its elements. */
#ifndef TESK_BASE_CORE_UTILS_DLLIST_H
#define TESK_BASE_CORE_UTILS_DLLIST_H

#include "base/core/utils/defs.h"

typedef struct DLlist_TAG* DLlist_ptr;
#define DL_LIST(x) ((DLlist_ptr)(x))
#define DL_LIST_CHECK_INSTANCE(x) core_assert(DL_LIST(x) != NULL)

/* An iterator: a node, or the list record as the head position. */
typedef struct DLnode_TAG* DLiter;

DLlist_ptr DLlist_create(void);
void DLlist_destroy(DLlist_ptr self);
DLlist_ptr DLlist_copy(const DLlist_ptr self);
DLlist_ptr DLlist_copy_reversed(const DLlist_ptr self);
/* Reverses in place; the new last iterator (the head position when
   empty). */
DLiter DLlist_reverse(DLlist_ptr self);

void DLlist_append(DLlist_ptr self, void* element);
void DLlist_prepend(DLlist_ptr self, void* element);
/* The list must not be empty. */
void* DLlist_delete_first(DLlist_ptr self);
void* DLlist_delete_last(DLlist_ptr self);
/* After a node or the head position; the new node. */
DLiter DLlist_insert_after(DLlist_ptr self, DLiter iter, void* element);
/* Before a real node; the new node. */
DLiter DLlist_insert_before(DLlist_ptr self, DLiter iter, void* element);
/* Removes a real node, storing its element (when element is not null);
   the iterator before it (a node or the head position). */
DLiter DLlist_delete(DLlist_ptr self, DLiter iter, void** element);

int DLlist_get_size(const DLlist_ptr self);
boolean DLlist_is_empty(const DLlist_ptr self);
DLiter DLlist_head(const DLlist_ptr self);
DLiter DLlist_last(const DLlist_ptr self);

DLiter DLiter_next(const DLiter iter);
DLiter DLiter_prev(const DLiter iter);
boolean DLiter_is_head(const DLiter iter);
boolean DLiter_is_last(const DLiter iter);
void* DLiter_element(const DLiter iter);

/* Exercises the operations, printing on standard output between
   "TESTING DLlist class : in process ....\n" and
   "TESTING DLlist class : DONE\n". */
void DLlist_test(void);

#endif
