/* The automata manager. */
#include "base/core/automata/AutomataManager.h"

#include "base/core/automata/automata.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

typedef struct AutomataManager_TAG {
  EnvObject __parent__;

  BoolEnc_ptr bool_enc; /* not owned, may be null */
  BddEnc_ptr bdd_enc;   /* not owned, may be null */
  int algorithm_type;
  int label_type;
  int minimization_type;
  boolean keep_automaton_type;
  boolean keep_complete;
  boolean keep_support;
  boolean length_abstraction;
  boolean minimize;
} AutomataManager;

static void automata_manager_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataManager_ptr self = AUTOMATA_MANAGER(object);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

AutomataManager_ptr AutomataManager_create(KavloEnv_ptr env)
{
  AutomataManager_ptr self = ALLOC(AutomataManager, 1);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = automata_manager_finalize;
  self->bool_enc = BoolEnc_get(env);
  self->bdd_enc = BddEnc_get(env);
  self->algorithm_type = AUTOMATA_ALGO_TRANSITIONS;
  self->label_type = AUTOMATA_BDD_LABEL;
  self->minimization_type = AUTOMATA_MIN_BISIMULATION;
  self->keep_automaton_type = false;
  self->keep_complete = false;
  self->keep_support = false;
  self->length_abstraction = false;
  self->minimize = false;
  return self;
}

void AutomataManager_destroy(AutomataManager_ptr self)
{
  AUTOMATA_MANAGER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

KavloEnv_ptr AutomataManager_get_environment(AutomataManager_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}
BoolEnc_ptr AutomataManager_get_bool_enc(AutomataManager_ptr self) { return self->bool_enc; }
BddEnc_ptr AutomataManager_get_bdd_enc(AutomataManager_ptr self) { return self->bdd_enc; }

int AutomataManager_get_algorithm_type(AutomataManager_ptr self) { return self->algorithm_type; }
void AutomataManager_set_algorithm_type(AutomataManager_ptr self, int type)
{
  self->algorithm_type = type;
}
int AutomataManager_get_label_type(AutomataManager_ptr self) { return self->label_type; }
void AutomataManager_set_label_type(AutomataManager_ptr self, int type) { self->label_type = type; }
int AutomataManager_get_minimization_type(AutomataManager_ptr self)
{
  return self->minimization_type;
}
void AutomataManager_set_minimization_type(AutomataManager_ptr self, int type)
{
  self->minimization_type = type;
}
boolean AutomataManager_get_keep_automaton_type(AutomataManager_ptr self)
{
  return self->keep_automaton_type;
}
void AutomataManager_set_keep_automaton_type(AutomataManager_ptr self, boolean value)
{
  self->keep_automaton_type = value;
}
boolean AutomataManager_get_keep_complete(AutomataManager_ptr self) { return self->keep_complete; }
void AutomataManager_set_keep_complete(AutomataManager_ptr self, boolean value)
{
  self->keep_complete = value;
}
boolean AutomataManager_get_keep_support(AutomataManager_ptr self) { return self->keep_support; }
void AutomataManager_set_keep_support(AutomataManager_ptr self, boolean value)
{
  self->keep_support = value;
}
boolean AutomataManager_get_use_length_abstraction(AutomataManager_ptr self)
{
  return self->length_abstraction;
}
void AutomataManager_set_use_length_abstraction(AutomataManager_ptr self, boolean value)
{
  self->length_abstraction = value;
}
boolean AutomataManager_get_minimize(AutomataManager_ptr self) { return self->minimize; }
void AutomataManager_set_minimize(AutomataManager_ptr self, boolean value)
{
  self->minimize = value;
}

/* The minterms of the members from the iterator to the end. */
static Set_t automata_manager_minterms_from(ExprMgr_ptr exprs, Set_t set, SetIter iter)
{
  if (SetIter_is_end(iter)) return Set_make_singleton(ExprMgr_true(exprs));
  node_ptr x = Set_get_member_at(set, iter);
  SetIter next = SetIter_next(iter);
  if (SetIter_is_end(next)) {
    Set_t result = Set_make_singleton(x);
    return Set_add_member(result, ExprMgr_not(exprs, x));
  }
  Set_t rest = automata_manager_minterms_from(exprs, set, next);
  Set_t result = Set_make_empty();
  node_ptr not_x = ExprMgr_not(exprs, x);
  for (SetIter it = Set_get_first_iter(rest); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr m = Set_get_member_at(rest, it);
    result = Set_add_member(result, ExprMgr_and(exprs, m, x));
    result = Set_add_member(result, ExprMgr_and(exprs, m, not_x));
  }
  Set_release(rest);
  return result;
}

Set_t AutomataManager_get_minterms(AutomataManager_ptr self, Set_t exprs)
{
  ExprMgr_ptr em = ExprMgr_get(AutomataManager_get_environment(self));
  return automata_manager_minterms_from(em, exprs, Set_get_first_iter(exprs));
}
