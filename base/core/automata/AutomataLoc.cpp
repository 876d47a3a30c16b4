/* Locations. */
#include "base/core/automata/AutomataLoc_private.h"

#include "base/core/automata/AutomataManager.h"
#include "base/core/automata/automata.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

static void automata_loc_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataLoc_ptr self = AUTOMATA_LOC(object);
  automata_loc_deinit(self);
  FREE(self);
}

void automata_loc_init(AutomataLoc_ptr self, int label_type, boolean keep_support)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = automata_loc_finalize;
  self->id = -1;
  self->final = false;
  self->type = AUTOMATA_DETERMINISTIC;
  self->label_type = label_type;
  self->complete = false;
  self->transitions_num = 0;
  self->transitions = Slist_create();
  self->keep_support = keep_support;
  self->support = Set_make_empty();
  self->named = false;
}

void automata_loc_deinit(AutomataLoc_ptr self)
{
  AutomataLoc_remove_transitions(self);
  Slist_destroy(self->transitions);
  self->transitions = NULL;
  Set_release(self->support);
  self->support = NULL;
  object_deinit(OBJECT(self));
}

AutomataLoc_ptr AutomataLoc_create(int label_type, boolean keep_support)
{
  AutomataLoc_ptr self = ALLOC(AutomataLoc, 1);
  automata_loc_init(self, label_type, keep_support);
  return self;
}

AutomataLoc_ptr AutomataLoc_create_from_manager(AutomataManager_ptr manager)
{
  return AutomataLoc_create(AutomataManager_get_label_type(manager),
                            AutomataManager_get_keep_support(manager));
}

AutomataLoc_ptr AutomataLoc_create_like(AutomataLoc_ptr loc, boolean copy_final, int label_type,
                                        boolean keep_support)
{
  AutomataLoc_ptr self = AutomataLoc_create(label_type, keep_support);
  if (copy_final) self->final = loc->final;
  return self;
}

void AutomataLoc_destroy(AutomataLoc_ptr self)
{
  AUTOMATA_LOC_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

int AutomataLoc_get_id(AutomataLoc_ptr self) { return self->id; }
void AutomataLoc_set_id(AutomataLoc_ptr self, int id) { self->id = id; }
boolean AutomataLoc_is_final(AutomataLoc_ptr self) { return self->final; }
void AutomataLoc_set_final(AutomataLoc_ptr self, boolean final) { self->final = final; }
int AutomataLoc_get_type(AutomataLoc_ptr self) { return self->type; }
void AutomataLoc_set_type(AutomataLoc_ptr self, int type) { self->type = type; }
int AutomataLoc_get_label_type(AutomataLoc_ptr self) { return self->label_type; }
boolean AutomataLoc_is_complete(AutomataLoc_ptr self) { return self->complete; }
void AutomataLoc_set_complete(AutomataLoc_ptr self, boolean complete) { self->complete = complete; }
boolean AutomataLoc_get_keep_support(AutomataLoc_ptr self) { return self->keep_support; }

AutomataTransition_ptr AutomataLoc_add_transition(AutomataLoc_ptr self, AutomataLoc_ptr dest,
                                                  AutomataLabel_ptr label, ErrorMgr_ptr errmgr)
{
  const int type = AutomataLabel_get_type(label);
  if (type != self->label_type) automata_error_label_types_differ(errmgr, self->label_type, type);
  AutomataTransition_ptr transition = AutomataTransition_create(dest, label);
  if (self->keep_support) {
    Set_t support = AutomataLabel_get_support(label);
    self->support = Set_union(self->support, support);
    Set_release(support);
  }
  Slist_push(self->transitions, transition);
  self->transitions_num += 1;
  return transition;
}

int AutomataLoc_get_transitions_num(AutomataLoc_ptr self) { return self->transitions_num; }
Slist_ptr AutomataLoc_get_transitions(AutomataLoc_ptr self) { return self->transitions; }

void AutomataLoc_remove_transitions(AutomataLoc_ptr self)
{
  while (!Slist_is_empty(self->transitions)) {
    AutomataTransition_destroy(AUTOMATA_TRANSITION(Slist_pop(self->transitions)));
  }
  self->transitions_num = 0;
}

Set_t AutomataLoc_get_support(AutomataLoc_ptr self)
{
  if (self->keep_support) return self->support;
  Set_t support = Set_make_empty();
  for (SlistIter it = Slist_first(self->transitions); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    Set_t label_support =
        AutomataLabel_get_support(AutomataTransition_get_label(AUTOMATA_TRANSITION(SlistIter_element(it))));
    support = Set_union(support, label_support);
    Set_release(label_support);
  }
  Set_release(self->support);
  self->support = support;
  return support;
}

int AutomataLoc_check_nondeterminism(AutomataLoc_ptr self)
{
  for (SlistIter i = Slist_first(self->transitions); !SlistIter_is_end(i); i = SlistIter_next(i)) {
    AutomataLabel_ptr a = AUTOMATA_TRANSITION(SlistIter_element(i))->label;
    for (SlistIter j = SlistIter_next(i); !SlistIter_is_end(j); j = SlistIter_next(j)) {
      AutomataLabel_ptr both = AutomataLabel_intersection(a, AUTOMATA_TRANSITION(SlistIter_element(j))->label);
      const boolean sat = AutomataLabel_is_sat(both);
      AutomataLabel_destroy(both);
      if (sat) {
        self->type = AUTOMATA_NONDETERMINISTIC;
        return AUTOMATA_NONDETERMINISTIC;
      }
    }
  }
  self->type = AUTOMATA_DETERMINISTIC;
  return AUTOMATA_DETERMINISTIC;
}

boolean AutomataLoc_complete(AutomataLoc_ptr self, AutomataLoc_ptr sink, BddEnc_ptr enc)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(enc));
  ExprMgr_ptr exprs = ExprMgr_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  boolean added = false;
  if (self->transitions_num > 0) {
    node_ptr join = Nil;
    for (SlistIter it = Slist_first(self->transitions); !SlistIter_is_end(it);
         it = SlistIter_next(it)) {
      node_ptr e = AutomataLabel_get_expr(AUTOMATA_TRANSITION(SlistIter_element(it))->label);
      join = (join == Nil) ? e : ExprMgr_or(exprs, join, e);
    }
    AutomataLabel_ptr rest = AutomataLabel_create(self->label_type, enc, ExprMgr_not(exprs, join));
    if (AutomataLabel_is_sat(rest)) {
      AutomataLoc_add_transition(self, sink, rest, errmgr);
      added = true;
    }
    else {
      AutomataLabel_destroy(rest);
    }
  }
  else if (self != sink) {
    AutomataLoc_add_transition(self, sink, AutomataLabel_create(self->label_type, enc, ExprMgr_true(exprs)),
                               errmgr);
    added = true;
  }
  self->complete = true;
  return added;
}

void AutomataLoc_merge_parallel_transitions(AutomataLoc_ptr self)
{
  Slist_ptr kept = Slist_create();
  while (!Slist_is_empty(self->transitions)) {
    AutomataTransition_ptr t = AUTOMATA_TRANSITION(Slist_pop(self->transitions));
    AutomataTransition_ptr same = NULL;
    for (SlistIter it = Slist_first(kept); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataTransition_ptr k = AUTOMATA_TRANSITION(SlistIter_element(it));
      if (k->dest_loc == t->dest_loc) {
        same = k;
        break;
      }
    }
    if (same == NULL) {
      Slist_push(kept, t);
      continue;
    }
    AutomataLabel_ptr joined = AutomataLabel_union(same->label, t->label);
    AutomataLabel_destroy(same->label);
    same->label = joined;
    AutomataTransition_destroy(t);
  }
  Slist_destroy(self->transitions);
  self->transitions = kept;
  self->transitions_num = (int)Slist_get_size(kept);
}
