/* The simulation relation of the reduction. */
#include "base/core/automata/utils/AutomataSimRel.h"

#include "kdd/util/util.h"

AutomataSimRel_ptr AutomataSimRel_create(int count)
{
  AutomataSimRel_ptr self = ALLOC(AutomataSimRel, 1);
  self->count = count;
  self->related = ALLOC(NodeList_ptr, count > 0 ? count : 1);
  self->representatives = ALLOC(AutomataLoc_ptr, count > 0 ? count : 1);
  for (int i = 0; i < count; ++i) {
    self->related[i] = NodeList_create();
    self->representatives[i] = NULL;
  }
  return self;
}

void AutomataSimRel_destroy(AutomataSimRel_ptr self)
{
  for (int i = 0; i < self->count; ++i) NodeList_destroy(self->related[i]);
  FREE(self->related);
  FREE(self->representatives);
  FREE(self);
}

static int slot(AutomataSimRel_ptr self, AutomataLoc_ptr loc)
{
  const int i = AutomataLoc_get_id(loc) - 1;
  core_assert(i >= 0 && i < self->count);
  return i;
}

static AutomataLoc_ptr representative_or_self(AutomataSimRel_ptr self, AutomataLoc_ptr loc)
{
  AutomataLoc_ptr rep = self->representatives[slot(self, loc)];
  return rep != NULL ? rep : loc;
}

void AutomataSimRel_add(AutomataSimRel_ptr self, AutomataLoc_ptr x, AutomataLoc_ptr y)
{
  NodeList_ptr related = self->related[slot(self, x)];
  if (!NodeList_belongs_to(related, NODE_PTR(y))) NodeList_append(related, NODE_PTR(y));
  if (x == y) {
    self->representatives[slot(self, x)] = x;
    return;
  }
  if (!AutomataSimRel_is_in(self, y, x)) return;
  AutomataLoc_ptr rx = representative_or_self(self, x);
  AutomataLoc_ptr ry = representative_or_self(self, y);
  AutomataLoc_ptr rep = AutomataLoc_get_id(ry) < AutomataLoc_get_id(rx) ? ry : rx;
  self->representatives[slot(self, x)] = rep;
  self->representatives[slot(self, y)] = rep;
}

void AutomataSimRel_add_class(AutomataSimRel_ptr self, Slist_ptr locs, AutomataLoc_ptr representative)
{
  for (SlistIter i = Slist_first(locs); !SlistIter_is_end(i); i = SlistIter_next(i)) {
    AutomataLoc_ptr x = AUTOMATA_LOC(SlistIter_element(i));
    NodeList_ptr related = self->related[slot(self, x)];
    for (SlistIter j = Slist_first(locs); !SlistIter_is_end(j); j = SlistIter_next(j)) {
      node_ptr y = NODE_PTR(SlistIter_element(j));
      if (!NodeList_belongs_to(related, y)) NodeList_append(related, y);
    }
    self->representatives[slot(self, x)] = representative;
  }
}

boolean AutomataSimRel_is_in(AutomataSimRel_ptr self, AutomataLoc_ptr x, AutomataLoc_ptr y)
{
  return NodeList_belongs_to(self->related[slot(self, x)], NODE_PTR(y));
}

AutomataLoc_ptr AutomataSimRel_get_representative(AutomataSimRel_ptr self, AutomataLoc_ptr loc)
{
  return self->representatives[slot(self, loc)];
}

Set_t AutomataSimRel_get_representatives(AutomataSimRel_ptr self)
{
  Set_t result = Set_make_empty();
  for (int i = 0; i < self->count; ++i) {
    if (self->representatives[i] != NULL) {
      result = Set_add_member(result, NODE_PTR(self->representatives[i]));
    }
  }
  return result;
}

void AutomataSimRel_print(AutomataSimRel_ptr self, FILE* file)
{
  fprintf(file, "Simulation relation:\n");
  boolean first = true;
  for (int i = 0; i < self->count; ++i) {
    NodeList_ptr related = self->related[i];
    for (NodeListIter it = NodeList_get_first_iter(related); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      AutomataLoc_ptr y = AUTOMATA_LOC(NodeList_get_elem_at(related, it));
      fprintf(file, "%s(%d, %d)", first ? "" : ", ", i + 1, AutomataLoc_get_id(y));
      first = false;
    }
  }
  fprintf(file, "\n");
}
