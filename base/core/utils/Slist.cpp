#include "base/core/utils/Slist.h"

#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/linked_cells.h"

static Snode* slist_new_cell(void* element, Snode* next)
{
  Snode* cell = ALLOC(Snode, 1);
  cell->element = element;
  cell->next = next;
  return cell;
}

Slist_ptr Slist_create(void)
{
  Slist_ptr self = ALLOC(Slist, 1);
  self->size = 0;
  self->head = NULL;
  return self;
}

void Slist_destroy(Slist_ptr self)
{
  Slist_clear(self);
  FREE(self);
}

void Slist_destroy_and_free_elements(Slist_ptr self, Slist_free_fn release)
{
  for (Snode* cell = self->head; cell != NULL; cell = cell->next) release(cell->element);
  Slist_destroy(self);
}

Slist_ptr Slist_copy(const Slist_ptr self)
{
  Slist_ptr res = Slist_create();
  Snode** link = &res->head;
  for (Snode* cell = self->head; cell != NULL; cell = cell->next) {
    *link = slist_new_cell(cell->element, NULL);
    link = &(*link)->next;
  }
  res->size = self->size;
  return res;
}

Slist_ptr Slist_copy_reversed(const Slist_ptr self)
{
  Slist_ptr res = Slist_create();
  Slist_push_all(res, self);
  return res;
}

void Slist_reverse(Slist_ptr self) { self->head = list_reverse_chain(self->head); }

SlistIter Slist_push(Slist_ptr self, void* element)
{
  self->head = slist_new_cell(element, self->head);
  ++self->size;
  return self->head;
}

void* Slist_pop(Slist_ptr self)
{
  Snode* cell = self->head;
  if (cell == NULL) error_unreachable_code();
  void* element = cell->element;
  self->head = cell->next;
  --self->size;
  FREE(cell);
  return element;
}

void* Slist_top(const Slist_ptr self)
{
  if (self->head == NULL) error_unreachable_code();
  return self->head->element;
}

void Slist_push_all(Slist_ptr self, const Slist_ptr other)
{
  /* Read the chain first: pushing a list onto itself must see only the
     cells it had at the start. */
  Snode* cell = other->head;
  uint32_t n = other->size;
  for (uint32_t i = 0; i < n; ++i, cell = cell->next) Slist_push(self, cell->element);
}

void Slist_clear(Slist_ptr self)
{
  while (self->head != NULL) Slist_pop(self);
}

uint32_t Slist_get_size(const Slist_ptr self) { return self->size; }

boolean Slist_is_empty(const Slist_ptr self) { return self->head == NULL; }

SlistIter Slist_first(const Slist_ptr self) { return self->head; }

SlistIter Slist_end(void) { return NULL; }

boolean SlistIter_is_end(const SlistIter iter) { return iter == NULL; }

SlistIter SlistIter_next(const SlistIter iter) { return iter->next; }

boolean SlistIter_is_last(const SlistIter iter) { return iter != NULL && iter->next == NULL; }

void* SlistIter_element(const SlistIter iter) { return iter->element; }

boolean Slist_equals(const Slist_ptr a, const Slist_ptr b)
{
  if (a == b) return true;
  if (a->size != b->size) return false;
  for (Snode *x = a->head, *y = b->head; x != NULL; x = x->next, y = y->next) {
    if (x->element != y->element) return false;
  }
  return true;
}

SlistIter Slist_find(const Slist_ptr self, const void* element)
{
  Snode* cell = self->head;
  while (cell != NULL && cell->element != element) cell = cell->next;
  return cell;
}

boolean Slist_contains(const Slist_ptr self, const void* element)
{
  return !SlistIter_is_end(Slist_find(self, element));
}

boolean Slist_remove(Slist_ptr self, const void* element)
{
  boolean removed = false;
  Snode** link = &self->head;
  while (*link != NULL) {
    Snode* cell = *link;
    if (cell->element == element) {
      *link = cell->next;
      FREE(cell);
      --self->size;
      removed = true;
    }
    else {
      link = &cell->next;
    }
  }
  return removed;
}

void Slist_sort(Slist_ptr self, Slist_compare_fn cmp, void* user_data)
{
  Snode* tail;
  self->head = list_merge_sort(self->head, &tail, cmp, user_data);
}

void Slist_print(const Slist_ptr self, MasterPrinter_ptr printer,
                 Slist_print_fn print_fn, FILE* file, void* user_data)
{
  for (Snode* cell = self->head; cell != NULL; cell = cell->next) {
    if (print_fn != NULL) print_fn(file, cell->element, user_data);
    else UtilsIO_node_fprintf(printer, file, "%N", (node_ptr)cell->element);
    fputc('\n', file);
  }
}
