/* Automata: creation, locations, final locations, transitions by number,
   and the text and DOT forms. */
#include "base/core/automata/Automaton_private.h"

#include "base/core/automata/AutomataLoc_private.h"
#include "base/core/automata/automata.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

#define AUTOMATON_SOURCE "core/automata/Automaton"

static void automaton_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  Automaton_ptr self = AUTOMATON(object);
  abstract_automaton_deinit(ABSTRACT_AUTOMATON(self));
  Slist_destroy(self->final_locations);
  self->final_locations = NULL;
  FREE(self);
}

static void automaton_add_location(AbstractAutomaton_ptr base, AutomataLoc_ptr loc)
{
  abstract_automaton_add_location(base, loc);
  if (AutomataLoc_is_final(loc)) Slist_push(AUTOMATON(base)->final_locations, loc);
}

static Set_t automaton_get_initial_locations(AbstractAutomaton_ptr base)
{
  return abstract_automaton_get_initial_locations(base);
}

/* An automaton keeps one initial location: a further one is ignored. */
static void automaton_add_initial_location(AbstractAutomaton_ptr base, AutomataLoc_ptr loc)
{
  if (!Set_is_empty(base->initial_locations)) return;
  abstract_automaton_add_initial_location(base, loc);
}

static node_ptr automaton_automa2sere(AutomataManager_ptr, Automaton_ptr)
{
  AUTOMATA_UNREACHABLE(AUTOMATON_SOURCE, "automaton_automa2sere");
}

static node_ptr automaton_automaton2zdl(AutomataManager_ptr, Automaton_ptr)
{
  AUTOMATA_UNREACHABLE(AUTOMATON_SOURCE, "automaton_automaton2zdl");
}

static void automaton_init(Automaton_ptr self)
{
  AbstractAutomaton_ptr base = ABSTRACT_AUTOMATON(self);
  abstract_automaton_init(base);
  OBJECT(self)->finalize = automaton_finalize;
  base->get_initial_locations = automaton_get_initial_locations;
  base->add_initial_location = automaton_add_initial_location;
  base->print = automaton_print;
  base->print_dot = automaton_print_dot;
  base->add_location = automaton_add_location;
  self->final_locations = Slist_create();
  self->complete = false;
  self->keep_support = false;
  self->add_transition = automaton_add_transition;
  self->union_ = automaton_union;
  self->intersection = automaton_intersection;
  self->flex_intersection = automaton_flex_intersection;
  self->concatenation = automaton_concatenation;
  self->repeat = automaton_repeat;
  self->star = automaton_star;
  self->plus = automaton_plus;
  self->fusion = automaton_fusion;
  self->reverse = automaton_reverse;
  self->complement = automaton_complement;
  self->difference = automaton_difference;
  self->is_contained = automaton_is_contained;
  self->determinize = automaton_determinize;
  self->minimize_brzozowski = automaton_minimize_brzozowski;
  self->reduce = automaton_reduce;
  self->is_equivalent = automaton_is_equivalent;
  self->is_empty = automaton_is_empty;
  self->copy = automaton_copy;
  self->trim = automaton_trim;
  self->automa2sere = automaton_automa2sere;
  self->automaton2zdl = automaton_automaton2zdl;
}

Automaton_ptr Automaton_create(void)
{
  Automaton_ptr self = ALLOC(Automaton, 1);
  automaton_init(self);
  return self;
}

Automaton_ptr Automaton_create_from_manager(AutomataManager_ptr manager)
{
  Automaton_ptr self = Automaton_create();
  AbstractAutomaton_ptr base = ABSTRACT_AUTOMATON(self);
  base->label_type = AutomataManager_get_label_type(manager);
  base->type = AutomataManager_get_keep_automaton_type(manager) ? AUTOMATA_DETERMINISTIC
                                                                 : AUTOMATA_UNDETERMINED;
  self->keep_support = AutomataManager_get_keep_support(manager);
  self->complete = AutomataManager_get_keep_complete(manager);
  AutomataLoc_ptr init = base->new_location_from_manager(manager);
  AbstractAutomaton_add_loc(base, init);
  AbstractAutomaton_add_initial_loc(base, init);
  return self;
}

void Automaton_destroy(Automaton_ptr self)
{
  AUTOMATON_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

AutomataLoc_ptr Automaton_get_initial_loc(Automaton_ptr self)
{
  Set_t init = AbstractAutomaton_get_initial_locs(ABSTRACT_AUTOMATON(self));
  if (Set_is_empty(init)) return NULL;
  return AUTOMATA_LOC(Set_get_member_at(init, Set_get_first_iter(init)));
}

Slist_ptr Automaton_get_final_locs(Automaton_ptr self) { return self->final_locations; }
boolean Automaton_is_complete(Automaton_ptr self) { return self->complete; }
void Automaton_set_complete(Automaton_ptr self, boolean complete) { self->complete = complete; }
boolean Automaton_get_keep_support(Automaton_ptr self) { return self->keep_support; }

AutomataLoc_ptr Automaton_get_loc_by_id(Automaton_ptr self, int id)
{
  Slist_ptr locs = ABSTRACT_AUTOMATON(self)->locations;
  for (SlistIter it = Slist_first(locs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
    if (loc->id == id) return loc;
  }
  return NULL;
}

void Automaton_set_loc_final(Automaton_ptr self, AutomataLoc_ptr loc, boolean final)
{
  if (loc->final == final) return;
  loc->final = final;
  if (final) Slist_push(self->final_locations, loc);
  else Slist_remove(self->final_locations, loc);
}

ErrorMgr_ptr automaton_errmgr(AutomataManager_ptr manager)
{
  return ErrorMgr_get(AutomataManager_get_environment(manager));
}

AutomataTransition_ptr automaton_add_transition(AutomataManager_ptr manager, Automaton_ptr self,
                                                int from, int to, node_ptr expr)
{
  AutomataLoc_ptr source = Automaton_get_loc_by_id(self, from);
  if (source == NULL) automata_error_no_location(automaton_errmgr(manager), from);
  AutomataLoc_ptr dest = Automaton_get_loc_by_id(self, to);
  if (dest == NULL) automata_error_no_location(automaton_errmgr(manager), to);
  AutomataLabel_ptr label = AutomataLabel_create(ABSTRACT_AUTOMATON(self)->label_type,
                                                 AutomataManager_get_bdd_enc(manager), expr);
  return AutomataLoc_add_transition(source, dest, label, automaton_errmgr(manager));
}

AutomataLoc_ptr automaton_create_sink(AutomataManager_ptr manager, Automaton_ptr self)
{
  AbstractAutomaton_ptr base = ABSTRACT_AUTOMATON(self);
  AutomataLoc_ptr sink = base->new_location_from_manager(manager);
  ExprMgr_ptr exprs = ExprMgr_get(AutomataManager_get_environment(manager));
  AutomataLabel_ptr label = AutomataLabel_create(base->label_type, AutomataManager_get_bdd_enc(manager),
                                                 ExprMgr_true(exprs));
  AutomataLoc_add_transition(sink, sink, label, automaton_errmgr(manager));
  return sink;
}

/* ------------------------------------------------------------ dispatchers */

#define AUTOMATON_DISPATCH2(name, slot)                                                   \
  Automaton_ptr Automaton_##name(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b) \
  {                                                                                       \
    return a->slot(manager, a, b);                                                        \
  }
#define AUTOMATON_DISPATCH1(name, slot)                                        \
  Automaton_ptr Automaton_##name(AutomataManager_ptr manager, Automaton_ptr a) \
  {                                                                            \
    return a->slot(manager, a);                                                \
  }

AutomataTransition_ptr Automaton_add_transition(AutomataManager_ptr manager, Automaton_ptr self,
                                                int from, int to, node_ptr expr)
{
  return self->add_transition(manager, self, from, to, expr);
}
AUTOMATON_DISPATCH2(union, union_)
AUTOMATON_DISPATCH2(intersection, intersection)
AUTOMATON_DISPATCH2(flex_intersection, flex_intersection)
AUTOMATON_DISPATCH2(concatenation, concatenation)
Automaton_ptr Automaton_repeat(AutomataManager_ptr manager, Automaton_ptr a, int n)
{
  return a->repeat(manager, a, n);
}
AUTOMATON_DISPATCH1(star, star)
AUTOMATON_DISPATCH1(plus, plus)
AUTOMATON_DISPATCH2(fusion, fusion)
AUTOMATON_DISPATCH1(reverse, reverse)
AUTOMATON_DISPATCH1(complement, complement)
AUTOMATON_DISPATCH2(difference, difference)
boolean Automaton_is_contained(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b)
{
  return a->is_contained(manager, a, b);
}
AUTOMATON_DISPATCH1(determinize, determinize)
AUTOMATON_DISPATCH1(minimize_brzozowski, minimize_brzozowski)
AUTOMATON_DISPATCH1(reduce, reduce)
boolean Automaton_is_equivalent(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr b)
{
  return a->is_equivalent(manager, a, b);
}
boolean Automaton_is_empty(AutomataManager_ptr manager, Automaton_ptr a)
{
  return a->is_empty(manager, a);
}
AUTOMATON_DISPATCH1(copy, copy)
AUTOMATON_DISPATCH1(trim, trim)
node_ptr Automaton_automa2sere(AutomataManager_ptr manager, Automaton_ptr a)
{
  return a->automa2sere(manager, a);
}
node_ptr Automaton_automaton2zdl(AutomataManager_ptr manager, Automaton_ptr a)
{
  return a->automaton2zdl(manager, a);
}
