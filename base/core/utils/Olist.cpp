#include "base/core/utils/Olist.h"

#include <stddef.h>

#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/linked_cells.h"

static OlistCell* olist_new_cell(void* element, OlistCell* next)
{
  OlistCell* cell = ALLOC(OlistCell, 1);
  cell->element = element;
  cell->next = next;
  return cell;
}

static inline Oiter olist_iter(OlistCell** link)
{
  Oiter iter;
  iter.node = link;
  return iter;
}

/* The cell whose next field is the link, or null for the list's first. */
static inline OlistCell* olist_cell_of_link(Olist_ptr self, OlistCell** link)
{
  if (link == &self->first) return NULL;
  return (OlistCell*)((char*)link - offsetof(OlistCell, next));
}

static inline void olist_check_not_end(Oiter iter)
{
  if (*iter.node == NULL) error_unreachable_code();
}

Olist_ptr Olist_create(void)
{
  Olist_ptr self = ALLOC(Olist, 1);
  self->first = self->last = NULL;
  self->size = 0;
  return self;
}

void Olist_destroy(Olist_ptr self)
{
  Olist_clear(self);
  FREE(self);
}

void Olist_clear(Olist_ptr self)
{
  OlistCell* cell = self->first;
  while (cell != NULL) {
    OlistCell* next = cell->next;
    Mem_free(cell);
    cell = next;
  }
  self->first = self->last = NULL;
  self->size = 0;
}

Olist_ptr Olist_copy(const Olist_ptr self)
{
  Olist_ptr res = Olist_create();
  Olist_concat(res, self);
  return res;
}

Olist_ptr Olist_copy_reversed(const Olist_ptr self)
{
  Olist_ptr res = Olist_create();
  for (OlistCell* cell = self->first; cell != NULL; cell = cell->next) Olist_prepend(res, cell->element);
  return res;
}

Olist_ptr Olist_copy_without_element(const Olist_ptr self, const void* element)
{
  Olist_ptr res = Olist_create();
  for (OlistCell* cell = self->first; cell != NULL; cell = cell->next) {
    if (cell->element != element) Olist_append(res, cell->element);
  }
  return res;
}

void Olist_reverse(Olist_ptr self)
{
  self->last = self->first;
  self->first = list_reverse_chain(self->first);
}

void Olist_prepend(Olist_ptr self, void* element)
{
  self->first = olist_new_cell(element, self->first);
  if (self->last == NULL) self->last = self->first;
  ++self->size;
}

void Olist_append(Olist_ptr self, void* element)
{
  OlistCell* cell = olist_new_cell(element, NULL);
  if (self->last == NULL) self->first = cell;
  else self->last->next = cell;
  self->last = cell;
  ++self->size;
}

void* Olist_delete_first(Olist_ptr self)
{
  void* element;
  Olist_delete(self, Olist_first(self), &element);
  return element;
}

int Olist_get_size(const Olist_ptr self) { return self->size; }

boolean Olist_is_empty(const Olist_ptr self) { return self->first == NULL; }

Oiter Olist_first(Olist_ptr self) { return olist_iter(&self->first); }

Oiter Olist_end(Olist_ptr self)
{
  return olist_iter(self->last == NULL ? &self->first : &self->last->next);
}

Oiter Olist_last(Olist_ptr self)
{
  return olist_iter(self->last == NULL ? &self->first : &self->last);
}

boolean Olist_is_last_iter(const Olist_ptr self, Oiter iter) { return *iter.node == self->last; }

boolean Oiter_is_end(Oiter iter) { return *iter.node == NULL; }

Oiter Oiter_next(Oiter iter)
{
  olist_check_not_end(iter);
  return olist_iter(&(*iter.node)->next);
}

void* Oiter_element(Oiter iter)
{
  olist_check_not_end(iter);
  return (*iter.node)->element;
}

void Oiter_set_element(Oiter iter, void* element)
{
  olist_check_not_end(iter);
  (*iter.node)->element = element;
}

boolean Oiter_equal(Oiter a, Oiter b) { return *a.node == *b.node; }

Oiter Olist_add_before(Olist_ptr self, Oiter iter, void* element)
{
  OlistCell* cell = olist_new_cell(element, *iter.node);
  *iter.node = cell;
  if (cell->next == NULL) self->last = cell;
  ++self->size;
  return iter;
}

Oiter Olist_add_after(Olist_ptr self, Oiter iter, void* element)
{
  olist_check_not_end(iter);
  OlistCell* here = *iter.node;
  OlistCell* cell = olist_new_cell(element, here->next);
  here->next = cell;
  if (self->last == here) self->last = cell;
  ++self->size;
  return olist_iter(&here->next);
}

Oiter Olist_delete(Olist_ptr self, Oiter iter, void** element)
{
  olist_check_not_end(iter);
  OlistCell* cell = *iter.node;
  *iter.node = cell->next;
  if (self->last == cell) self->last = olist_cell_of_link(self, iter.node);
  if (element != NULL) *element = cell->element;
  Mem_free(cell);
  --self->size;
  return iter;
}

boolean Olist_remove(Olist_ptr self, const void* element)
{
  boolean removed = false;
  Oiter iter = Olist_first(self);
  while (!Oiter_is_end(iter)) {
    if (Oiter_element(iter) == element) {
      iter = Olist_delete(self, iter, NULL);
      removed = true;
    }
    else {
      iter = Oiter_next(iter);
    }
  }
  return removed;
}

boolean Olist_contains(const Olist_ptr self, const void* element)
{
  for (OlistCell* cell = self->first; cell != NULL; cell = cell->next) {
    if (cell->element == element) return true;
  }
  return false;
}

void Olist_concat(Olist_ptr self, const Olist_ptr other)
{
  /* Bounded by the size read first, so a list concatenated with itself
     doubles once. */
  OlistCell* cell = other->first;
  for (int n = other->size; n > 0; --n, cell = cell->next) Olist_append(self, cell->element);
}

void Olist_move(Olist_ptr source, Olist_ptr target, Oiter iter)
{
  if (source->first == NULL || source == target) return;
  if (target->first == NULL) {
    target->first = source->first;
    target->last = source->last;
    target->size = source->size;
  }
  else {
    if (*iter.node == NULL) {
      target->last->next = source->first;
      target->last = source->last;
    }
    else {
      source->last->next = *iter.node;
      *iter.node = source->first;
    }
    target->size += source->size;
  }
  source->first = source->last = NULL;
  source->size = 0;
}

void Olist_move_all(Olist_ptr source, Olist_ptr target) { Olist_move(source, target, Olist_end(target)); }

void Olist_sort(Olist_ptr self, Olist_compare_fn cmp, void* data)
{
  if (self->first == NULL) return;
  self->first = list_merge_sort(self->first, &self->last, cmp, data);
}

void Olist_foreach(Olist_ptr self, Olist_foreach_fn func)
{
  for (OlistCell* cell = self->first; cell != NULL; cell = cell->next) func(cell->element);
}

void Olist_print_nodes(const Olist_ptr self, MasterPrinter_ptr printer, FILE* out)
{
  for (OlistCell* cell = self->first; cell != NULL; cell = cell->next) {
    UtilsIO_node_fprintf(printer, out, "%N", (node_ptr)cell->element);
    if (cell->next != NULL) fputs(", ", out);
  }
}

static void olist_test_visit(void* element) { UNUSED_PARAM(element); }

void Olist_test(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "TESTING Olist class : in process ....\n");

  Olist_ptr list = Olist_create();
  for (intptr_t i = 1; i <= 4; ++i) Olist_append(list, (void*)i);
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) (void)Oiter_element(it);
  Olist_foreach(list, olist_test_visit);

  Olist_ptr copy = Olist_copy(list);
  Olist_ptr reversed = Olist_copy_reversed(list);
  Olist_reverse(copy);

  Oiter it = Olist_add_before(copy, Olist_first(copy), (void*)1);
  it = Olist_add_after(copy, it, (void*)2);
  Olist_add_before(copy, Olist_end(copy), (void*)3);
  Olist_delete(copy, Olist_first(copy), NULL);
  Olist_remove(copy, (void*)4);
  (void)Olist_delete_first(reversed);
  Olist_move_all(reversed, list);

  Olist_destroy(reversed);
  Olist_destroy(copy);
  Olist_destroy(list);

  StreamMgr_print_output(streams, "TESTING Olist class : DONE\n");
}
