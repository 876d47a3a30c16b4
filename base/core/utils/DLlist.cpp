/* Doubly linked lists of words whose record doubles as the head node. */
#include "base/core/utils/DLlist.h"

#include <stdio.h>

#include "kdd/util/util.h"

typedef struct DLnode_TAG {
  void* element;
  struct DLnode_TAG* next; /* null after the last node */
  struct DLnode_TAG* prev; /* the previous node, the list record, or null */
} DLnode;

/* Starts with the same three words as a node. */
typedef struct DLlist_TAG {
  void* element; /* always zero */
  DLnode* first;
  DLnode* prev; /* always null */
  DLnode* last; /* the list record itself when empty */
  int size;
} DLlist;

static inline DLnode* dl_list_head(const DLlist* self) { return (DLnode*)self; }

DLlist_ptr DLlist_create(void)
{
  DLlist_ptr self = ALLOC(DLlist, 1);
  DL_LIST_CHECK_INSTANCE(self);
  self->element = NULL;
  self->first = NULL;
  self->prev = NULL;
  self->last = dl_list_head(self);
  self->size = 0;
  return self;
}

void DLlist_destroy(DLlist_ptr self)
{
  DL_LIST_CHECK_INSTANCE(self);
  DLnode* node = self->last;
  while (node != dl_list_head(self)) {
    DLnode* prev = node->prev;
    Mem_free(node);
    node = prev;
  }
  Mem_free(self);
}

DLlist_ptr DLlist_copy(const DLlist_ptr self)
{
  DLlist_ptr copy = DLlist_create();
  for (DLnode* n = self->first; n != NULL; n = n->next) DLlist_append(copy, n->element);
  return copy;
}

DLlist_ptr DLlist_copy_reversed(const DLlist_ptr self)
{
  DLlist_ptr copy = DLlist_create();
  for (DLnode* n = self->first; n != NULL; n = n->next) DLlist_prepend(copy, n->element);
  return copy;
}

DLiter DLlist_reverse(DLlist_ptr self)
{
  DL_LIST_CHECK_INSTANCE(self);
  if (self->size == 0) return dl_list_head(self);
  DLnode* head = dl_list_head(self);
  DLnode* old_first = self->first;
  DLnode* node = old_first;
  while (node != NULL) {
    DLnode* next = node->next;
    node->next = (node->prev == head) ? NULL : node->prev;
    node->prev = (next == NULL) ? head : next;
    node = next;
  }
  self->first = self->last;
  self->last = old_first;
  return self->last;
}

DLiter DLlist_insert_after(DLlist_ptr self, DLiter iter, void* element)
{
  DL_LIST_CHECK_INSTANCE(self);
  core_assert(iter != NULL);
  DLnode* node = ALLOC(DLnode, 1);
  node->element = element;
  node->prev = iter;
  node->next = iter->next;
  if (iter->next != NULL) iter->next->prev = node;
  else self->last = node;
  iter->next = node; /* the head position's next is the list's first */
  self->size += 1;
  return node;
}

DLiter DLlist_insert_before(DLlist_ptr self, DLiter iter, void* element)
{
  DL_LIST_CHECK_INSTANCE(self);
  core_assert(iter != NULL && !DLiter_is_head(iter));
  return DLlist_insert_after(self, iter->prev, element);
}

void DLlist_append(DLlist_ptr self, void* element)
{
  DLlist_insert_after(self, self->last, element);
}

void DLlist_prepend(DLlist_ptr self, void* element)
{
  DLlist_insert_after(self, dl_list_head(self), element);
}

DLiter DLlist_delete(DLlist_ptr self, DLiter iter, void** element)
{
  DL_LIST_CHECK_INSTANCE(self);
  core_assert(iter != NULL && !DLiter_is_head(iter));
  DLnode* prev = iter->prev;
  if (element != NULL) *element = iter->element;
  prev->next = iter->next;
  if (iter->next != NULL) iter->next->prev = prev;
  else self->last = prev;
  Mem_free(iter);
  self->size -= 1;
  return prev;
}

void* DLlist_delete_first(DLlist_ptr self)
{
  DL_LIST_CHECK_INSTANCE(self);
  core_assert(self->size > 0);
  void* element = NULL;
  DLlist_delete(self, self->first, &element);
  return element;
}

void* DLlist_delete_last(DLlist_ptr self)
{
  DL_LIST_CHECK_INSTANCE(self);
  core_assert(self->size > 0);
  void* element = NULL;
  DLlist_delete(self, self->last, &element);
  return element;
}

int DLlist_get_size(const DLlist_ptr self) { return self->size; }
boolean DLlist_is_empty(const DLlist_ptr self) { return self->size == 0; }
DLiter DLlist_head(const DLlist_ptr self) { return dl_list_head(self); }
DLiter DLlist_last(const DLlist_ptr self) { return self->last; }

DLiter DLiter_next(const DLiter iter) { return iter->next; }
DLiter DLiter_prev(const DLiter iter) { return iter->prev; }
boolean DLiter_is_head(const DLiter iter) { return iter->prev == NULL; }
boolean DLiter_is_last(const DLiter iter) { return iter->prev != NULL && iter->next == NULL; }
void* DLiter_element(const DLiter iter) { return iter->element; }

static void dl_list_print(const char* title, DLlist_ptr list)
{
  printf("%s (size %d):", title, DLlist_get_size(list));
  for (DLiter i = DLiter_next(DLlist_head(list)); i != NULL; i = DLiter_next(i)) {
    printf(" %d", PTR_TO_INT(DLiter_element(i)));
  }
  printf("\n");
}

void DLlist_test(void)
{
  printf("TESTING DLlist class : in process ....\n");
  DLlist_ptr list = DLlist_create();
  for (int i = 1; i <= 3; ++i) DLlist_append(list, PTR_FROM_INT(void*, i));
  DLlist_prepend(list, PTR_FROM_INT(void*, 0));
  dl_list_print("appended 1..3, prepended 0", list);

  DLiter second = DLiter_next(DLiter_next(DLlist_head(list)));
  DLlist_insert_after(list, second, PTR_FROM_INT(void*, 10));
  DLlist_insert_before(list, second, PTR_FROM_INT(void*, 20));
  dl_list_print("inserted 10 after and 20 before 1", list);

  DLlist_ptr copy = DLlist_copy(list);
  DLlist_ptr reversed = DLlist_copy_reversed(list);
  DLlist_reverse(copy);
  dl_list_print("reversed copy", copy);
  dl_list_print("reversed in place", reversed);

  printf("deleted first %d, last %d\n", PTR_TO_INT(DLlist_delete_first(list)),
         PTR_TO_INT(DLlist_delete_last(list)));
  while (!DLlist_is_empty(list)) DLlist_delete(list, DLlist_last(list), NULL);
  dl_list_print("emptied", list);

  DLlist_destroy(reversed);
  DLlist_destroy(copy);
  DLlist_destroy(list);
  printf("TESTING DLlist class : DONE\n");
}
