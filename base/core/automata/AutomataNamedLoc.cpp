/* Named locations. */
#include "base/core/automata/AutomataNamedLoc_private.h"

#include <string.h>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataLoc_private.h"
#include "base/core/automata/AutomataManager.h"
#include "kdd/util/util.h"

static void automata_named_loc_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataNamedLoc_ptr self = AUTOMATA_NAMED_LOC(object);
  AutomataNamedLoc_deinit(self);
  FREE(self);
}

void automata_named_loc_init(AutomataNamedLoc_ptr self, int label_type, boolean keep_support)
{
  automata_loc_init(AUTOMATA_LOC(self), label_type, keep_support);
  OBJECT(self)->finalize = automata_named_loc_finalize;
  AUTOMATA_LOC(self)->named = true;
  self->name = NULL;
}

void AutomataNamedLoc_deinit(AutomataNamedLoc_ptr self)
{
  if (self->name != NULL) FREE(self->name);
  automata_loc_deinit(AUTOMATA_LOC(self));
}

AutomataNamedLoc_ptr AutomataNamedLoc_create(int label_type, boolean keep_support)
{
  AutomataNamedLoc_ptr self = ALLOC(AutomataNamedLoc, 1);
  automata_named_loc_init(self, label_type, keep_support);
  return self;
}

AutomataNamedLoc_ptr AutomataNamedLoc_create_from_manager(AutomataManager_ptr manager)
{
  return AutomataNamedLoc_create(AutomataManager_get_label_type(manager),
                                 AutomataManager_get_keep_support(manager));
}

AutomataNamedLoc_ptr AutomataNamedLoc_add(AutomataManager_ptr manager, AbstractAutomaton_ptr automaton,
                                          boolean final, const char* name)
{
  AutomataNamedLoc_ptr self = AutomataNamedLoc_create_from_manager(manager);
  AutomataLoc_set_final(AUTOMATA_LOC(self), final);
  AutomataNamedLoc_set_name(self, name);
  AbstractAutomaton_add_loc(automaton, AUTOMATA_LOC(self));
  return self;
}

void AutomataNamedLoc_set_name(AutomataNamedLoc_ptr self, const char* name)
{
  if (self->name != NULL) FREE(self->name);
  self->name = (name != NULL) ? Mem_strdup(name) : NULL;
}

const char* AutomataNamedLoc_get_name(AutomataNamedLoc_ptr self) { return self->name; }

boolean AutomataNamedLoc_same_name(AutomataNamedLoc_ptr self, AutomataNamedLoc_ptr other)
{
  if (self->name == NULL || other->name == NULL) return self->name == other->name;
  return strcmp(self->name, other->name) == 0;
}

boolean AutomataLoc_is_named(AutomataLoc_ptr loc) { return loc->named; }
