/* Ordered list: a singly linked list of pointer-width elements with its
   first and last cell and its size, and iterators that can insert and
   delete in the middle. The list never owns its elements.

   An iterator designates a position by the link that leads to it: the
   list's first field for the first position, else the next field of the
   preceding cell; the end position is a link holding null. An iterator
   stays valid when cells are inserted in front of its cell. */
#ifndef TESK_BASE_CORE_UTILS_OLIST_H
#define TESK_BASE_CORE_UTILS_OLIST_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

typedef struct OlistCell_TAG {
  void* element;
  struct OlistCell_TAG* next;
} OlistCell;

typedef struct Olist_TAG {
  OlistCell* first;
  OlistCell* last;
  int size;
} Olist;
typedef Olist* Olist_ptr;

typedef struct Oiter_TAG {
  OlistCell** node; /* the link that leads to the position */
} Oiter;

#define OLIST(x) ((Olist_ptr)(x))

typedef int (*Olist_compare_fn)(void* a, void* b, void* data);
typedef void (*Olist_foreach_fn)(void* element);

/* The master printer of the node package (opaque here). */
typedef struct MasterPrinter_TAG* MasterPrinter_ptr;

Olist_ptr Olist_create(void);
void Olist_destroy(Olist_ptr self);
void Olist_clear(Olist_ptr self);
Olist_ptr Olist_copy(const Olist_ptr self);
Olist_ptr Olist_copy_reversed(const Olist_ptr self);
Olist_ptr Olist_copy_without_element(const Olist_ptr self, const void* element);
void Olist_reverse(Olist_ptr self);

void Olist_prepend(Olist_ptr self, void* element);
void Olist_append(Olist_ptr self, void* element);
/* The list must not be empty. */
void* Olist_delete_first(Olist_ptr self);
int Olist_get_size(const Olist_ptr self);
boolean Olist_is_empty(const Olist_ptr self);

Oiter Olist_first(Olist_ptr self);
Oiter Olist_end(Olist_ptr self);
/* For reading the last element only: never pass it to an operation that
   inserts or deletes. */
Oiter Olist_last(Olist_ptr self);
boolean Olist_is_last_iter(const Olist_ptr self, Oiter iter);

boolean Oiter_is_end(Oiter iter);
Oiter Oiter_next(Oiter iter);
void* Oiter_element(Oiter iter);
void Oiter_set_element(Oiter iter, void* element);
boolean Oiter_equal(Oiter a, Oiter b);

/* New element at the iterator's position, ahead of the one there (appended
   at the end); returns the iterator, which now designates it. */
Oiter Olist_add_before(Olist_ptr self, Oiter iter, void* element);
/* New element after the iterator's (not at the end); returns its iterator. */
Oiter Olist_add_after(Olist_ptr self, Oiter iter, void* element);
/* Deletes the iterator's element (not at the end), storing it in *element
   (may be null); returns the iterator, which now designates the next. */
Oiter Olist_delete(Olist_ptr self, Oiter iter, void** element);
/* Deletes every cell holding the element; true when one was deleted. */
boolean Olist_remove(Olist_ptr self, const void* element);
boolean Olist_contains(const Olist_ptr self, const void* element);

void Olist_concat(Olist_ptr self, const Olist_ptr other);
/* Moves every cell of source in front of the iterator's position of target
   (after its last cell at the end position); source is left empty. */
void Olist_move(Olist_ptr source, Olist_ptr target, Oiter iter);
void Olist_move_all(Olist_ptr source, Olist_ptr target);

/* Stable sort by cmp(a, b, data). */
void Olist_sort(Olist_ptr self, Olist_compare_fn cmp, void* data);
void Olist_foreach(Olist_ptr self, Olist_foreach_fn func);

/* Prints every element as an expression node, with ", " between two. */
void Olist_print_nodes(const Olist_ptr self, MasterPrinter_ptr printer, FILE* out);

/* Exercise of the class on the environment's output stream. */
void Olist_test(KavloEnv_ptr env);

#endif
