/* Stack-like singly linked list of opaque pointers with iterators. The list
   never owns its elements. */
#ifndef TESK_BASE_CORE_UTILS_SLIST_H
#define TESK_BASE_CORE_UTILS_SLIST_H

#include <stdio.h>

#include "base/core/utils/defs.h"

typedef struct Snode_TAG {
  void* element;
  struct Snode_TAG* next;
} Snode;

/* An iterator is a cell; the end iterator is null. */
typedef Snode* SlistIter;

typedef struct Slist_TAG {
  uint32_t size;
  Snode* head;
} Slist;
typedef Slist* Slist_ptr;

#define SLIST(x) ((Slist_ptr)(x))

typedef void (*Slist_free_fn)(void* element);
typedef int (*Slist_compare_fn)(void* a, void* b, void* user_data);
typedef void (*Slist_print_fn)(FILE* file, void* element, void* user_data);

/* The master printer of the node package (opaque here). */
typedef struct MasterPrinter_TAG* MasterPrinter_ptr;

Slist_ptr Slist_create(void);
void Slist_destroy(Slist_ptr self);
void Slist_destroy_and_free_elements(Slist_ptr self, Slist_free_fn release);
Slist_ptr Slist_copy(const Slist_ptr self);
Slist_ptr Slist_copy_reversed(const Slist_ptr self);
void Slist_reverse(Slist_ptr self);

SlistIter Slist_push(Slist_ptr self, void* element);
/* Popping or reading the top of an empty list ends the process. */
void* Slist_pop(Slist_ptr self);
void* Slist_top(const Slist_ptr self);
/* Pushes other's elements from its head to its tail. */
void Slist_push_all(Slist_ptr self, const Slist_ptr other);
void Slist_clear(Slist_ptr self);

uint32_t Slist_get_size(const Slist_ptr self);
boolean Slist_is_empty(const Slist_ptr self);

SlistIter Slist_first(const Slist_ptr self);
SlistIter Slist_end(void);
boolean SlistIter_is_end(const SlistIter iter);
SlistIter SlistIter_next(const SlistIter iter);
boolean SlistIter_is_last(const SlistIter iter);
void* SlistIter_element(const SlistIter iter);

boolean Slist_equals(const Slist_ptr a, const Slist_ptr b);
SlistIter Slist_find(const Slist_ptr self, const void* element);
boolean Slist_contains(const Slist_ptr self, const void* element);
/* Removes every cell holding the element; true when one was removed. */
boolean Slist_remove(Slist_ptr self, const void* element);

/* Stable sort by comparison(a, b, user_data). */
void Slist_sort(Slist_ptr self, Slist_compare_fn cmp, void* user_data);

/* Prints every element from the head, each followed by a newline: with
   print_fn(file, element, user_data) when given, else as an expression node
   through the printer ("%N" of UtilsIO). */
void Slist_print(const Slist_ptr self, MasterPrinter_ptr printer,
                 Slist_print_fn print_fn, FILE* file, void* user_data);

#endif
