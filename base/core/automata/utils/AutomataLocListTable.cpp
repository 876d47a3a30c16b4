/* Per-location lists of locations. */
#include "base/core/automata/utils/AutomataLocListTable.h"

#include "kdd/util/util.h"

AutomataLocListTable_ptr AutomataLocListTable_create(int count)
{
  AutomataLocListTable_ptr self = ALLOC(AutomataLocListTable, 1);
  self->count = count;
  self->lists = ALLOC(Slist_ptr, count > 0 ? count : 1);
  for (int i = 0; i < count; ++i) self->lists[i] = NULL;
  return self;
}

void AutomataLocListTable_destroy(AutomataLocListTable_ptr self)
{
  for (int i = 0; i < self->count; ++i) {
    if (self->lists[i] != NULL) Slist_destroy(self->lists[i]);
  }
  FREE(self->lists);
  FREE(self);
}

Slist_ptr AutomataLocListTable_get_list(AutomataLocListTable_ptr self, AutomataLoc_ptr loc)
{
  const int i = AutomataLoc_get_id(loc) - 1;
  core_assert(i >= 0 && i < self->count);
  if (self->lists[i] == NULL) self->lists[i] = Slist_create();
  return self->lists[i];
}

void AutomataLocListTable_add(AutomataLocListTable_ptr self, AutomataLoc_ptr loc, AutomataLoc_ptr x)
{
  Slist_push(AutomataLocListTable_get_list(self, loc), x);
}

void AutomataLocListTable_copy_except(AutomataLocListTable_ptr self, AutomataLoc_ptr loc,
                                      Slist_ptr out)
{
  Slist_ptr list = AutomataLocListTable_get_list(self, loc);
  for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    if (SlistIter_element(it) != loc) Slist_push(out, SlistIter_element(it));
  }
}
