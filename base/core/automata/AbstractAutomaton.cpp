/* The base record of automata. */
#include "base/core/automata/AbstractAutomaton_private.h"

#include "base/core/automata/AutomataLoc_private.h"
#include "base/core/automata/automata.h"
#include "kdd/util/util.h"

#define ABSTRACT_SOURCE "core/automata/AbstractAutomaton"

static void abstract_automaton_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AbstractAutomaton_ptr self = ABSTRACT_AUTOMATON(object);
  abstract_automaton_deinit(self);
  FREE(self);
}

static Slist_ptr abstract_automaton_get_locations(AbstractAutomaton_ptr self)
{
  return self->locations;
}

Set_t abstract_automaton_get_initial_locations(AbstractAutomaton_ptr self)
{
  return self->initial_locations;
}

void abstract_automaton_add_initial_location(AbstractAutomaton_ptr self, AutomataLoc_ptr loc)
{
  self->initial_locations = Set_add_member(self->initial_locations, NODE_PTR(loc));
}

static int abstract_automaton_get_locations_num(AbstractAutomaton_ptr self)
{
  return self->locations_num;
}

static int abstract_automaton_get_transitions_num(AbstractAutomaton_ptr self)
{
  int count = 0;
  for (SlistIter it = Slist_first(self->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    count += AutomataLoc_get_transitions_num(AUTOMATA_LOC(SlistIter_element(it)));
  }
  return count;
}

static AutomataLoc_ptr abstract_automaton_new_location(int label_type, boolean keep_support)
{
  return AutomataLoc_create(label_type, keep_support);
}

static AutomataLoc_ptr abstract_automaton_new_location_from_manager(AutomataManager_ptr manager)
{
  return AutomataLoc_create_from_manager(manager);
}

static AutomataLoc_ptr abstract_automaton_create_location(AutomataManager_ptr manager,
                                                          AbstractAutomaton_ptr self, boolean final)
{
  AutomataLoc_ptr loc = self->new_location_from_manager(manager);
  AutomataLoc_set_final(loc, final);
  abstract_automaton_add_location(self, loc);
  return loc;
}

void abstract_automaton_add_location(AbstractAutomaton_ptr self, AutomataLoc_ptr loc)
{
  self->locations_num += 1;
  AutomataLoc_set_id(loc, self->locations_num);
  Slist_push(self->locations, loc);
}

static int abstract_automaton_get_parallel_transitions_num(AbstractAutomaton_ptr self)
{
  int count = 0;
  for (SlistIter it = Slist_first(self->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    Set_t seen = Set_make_empty();
    Slist_ptr transitions = AutomataLoc_get_transitions(AUTOMATA_LOC(SlistIter_element(it)));
    for (SlistIter t = Slist_first(transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
      node_ptr number = NODE_FROM_INT(AutomataLoc_get_id(AUTOMATA_TRANSITION(SlistIter_element(t))->dest_loc));
      if (Set_is_member(seen, number)) count += 1;
      else seen = Set_add_member(seen, number);
    }
    Set_release(seen);
  }
  return count;
}

static void abstract_automaton_set_sink(AbstractAutomaton_ptr self, AutomataLoc_ptr loc)
{
  self->sink = loc;
}

static AutomataLoc_ptr abstract_automaton_get_sink(AbstractAutomaton_ptr self) { return self->sink; }

static void abstract_automaton_print(AbstractAutomaton_ptr, KavloEnv_ptr, FILE*)
{
  AUTOMATA_UNREACHABLE(ABSTRACT_SOURCE, "abstract_automaton_print");
}

static void abstract_automaton_print_dot(AbstractAutomaton_ptr, KavloEnv_ptr, FILE*)
{
  AUTOMATA_UNREACHABLE(ABSTRACT_SOURCE, "abstract_automaton_print_dot");
}

void abstract_automaton_init(AbstractAutomaton_ptr self)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = abstract_automaton_finalize;
  self->sink = NULL;
  self->initial_locations = Set_make_empty();
  self->locations_num = 0;
  self->locations = Slist_create();
  self->type = AUTOMATA_DETERMINISTIC;
  self->label_type = AUTOMATA_BDD_LABEL;
  self->get_locations = abstract_automaton_get_locations;
  self->get_initial_locations = abstract_automaton_get_initial_locations;
  self->add_initial_location = abstract_automaton_add_initial_location;
  self->get_locations_num = abstract_automaton_get_locations_num;
  self->get_transitions_num = abstract_automaton_get_transitions_num;
  self->create_location = abstract_automaton_create_location;
  self->print = abstract_automaton_print;
  self->print_dot = abstract_automaton_print_dot;
  self->new_location = abstract_automaton_new_location;
  self->new_location_from_manager = abstract_automaton_new_location_from_manager;
  self->add_location = abstract_automaton_add_location;
  self->get_parallel_transitions_num = abstract_automaton_get_parallel_transitions_num;
  self->set_sink = abstract_automaton_set_sink;
  self->get_sink = abstract_automaton_get_sink;
}

void abstract_automaton_deinit(AbstractAutomaton_ptr self)
{
  while (!Slist_is_empty(self->locations)) {
    AutomataLoc_destroy(AUTOMATA_LOC(Slist_pop(self->locations)));
  }
  Slist_destroy(self->locations);
  self->locations = NULL;
  Set_release(self->initial_locations);
  self->initial_locations = NULL;
  self->sink = NULL;
  object_deinit(OBJECT(self));
}

AbstractAutomaton_ptr AbstractAutomaton_create(void)
{
  AbstractAutomaton_ptr self = ALLOC(AbstractAutomaton, 1);
  abstract_automaton_init(self);
  return self;
}

void AbstractAutomaton_destroy(AbstractAutomaton_ptr self)
{
  ABSTRACT_AUTOMATON_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

Slist_ptr AbstractAutomaton_get_locations(AbstractAutomaton_ptr self)
{
  return self->get_locations(self);
}
Set_t AbstractAutomaton_get_initial_locs(AbstractAutomaton_ptr self)
{
  return self->get_initial_locations(self);
}
void AbstractAutomaton_add_initial_loc(AbstractAutomaton_ptr self, AutomataLoc_ptr loc)
{
  self->add_initial_location(self, loc);
}
int AbstractAutomaton_get_locations_num(AbstractAutomaton_ptr self)
{
  return self->get_locations_num(self);
}
int AbstractAutomaton_get_transitions_num(AbstractAutomaton_ptr self)
{
  return self->get_transitions_num(self);
}
int AbstractAutomaton_get_parallel_transitions_num(AbstractAutomaton_ptr self)
{
  return self->get_parallel_transitions_num(self);
}
void AbstractAutomaton_add_loc(AbstractAutomaton_ptr self, AutomataLoc_ptr loc)
{
  self->add_location(self, loc);
}
int AbstractAutomaton_create_loc(AutomataManager_ptr manager, AbstractAutomaton_ptr self,
                                 boolean final)
{
  return AutomataLoc_get_id(self->create_location(manager, self, final));
}
void AbstractAutomaton_set_sink(AbstractAutomaton_ptr self, AutomataLoc_ptr sink)
{
  self->set_sink(self, sink);
}
AutomataLoc_ptr AbstractAutomaton_get_sink(AbstractAutomaton_ptr self) { return self->get_sink(self); }
int AbstractAutomaton_get_type(AbstractAutomaton_ptr self) { return self->type; }
void AbstractAutomaton_set_type(AbstractAutomaton_ptr self, int type) { self->type = type; }
int AbstractAutomaton_get_label_type(AbstractAutomaton_ptr self) { return self->label_type; }
void AbstractAutomaton_print(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file)
{
  self->print(self, env, file);
}
void AbstractAutomaton_print_dot(AbstractAutomaton_ptr self, KavloEnv_ptr env, FILE* file)
{
  self->print_dot(self, env, file);
}
