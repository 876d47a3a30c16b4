/* The settings and factory of the automata package. A manager is created
   for a use and destroyed by its user; it takes the environment's boolean
   and BDD encodings (either may be missing) at creation. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATAMANAGER_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATAMANAGER_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Set.h"

typedef struct AutomataManager_TAG* AutomataManager_ptr;
#define AUTOMATA_MANAGER(x) ((AutomataManager_ptr)(x))
#define AUTOMATA_MANAGER_CHECK_INSTANCE(x) core_assert(AUTOMATA_MANAGER(x) != NULL)

/* Algorithm 1 ("transitions"), BDD labels, minimisation by bisimulation,
   every flag false. */
AutomataManager_ptr AutomataManager_create(KavloEnv_ptr env);
/* Frees the manager, not the encodings. */
void AutomataManager_destroy(AutomataManager_ptr self);

KavloEnv_ptr AutomataManager_get_environment(AutomataManager_ptr self);
BoolEnc_ptr AutomataManager_get_bool_enc(AutomataManager_ptr self);
BddEnc_ptr AutomataManager_get_bdd_enc(AutomataManager_ptr self);

int AutomataManager_get_algorithm_type(AutomataManager_ptr self);
void AutomataManager_set_algorithm_type(AutomataManager_ptr self, int type);
int AutomataManager_get_label_type(AutomataManager_ptr self);
void AutomataManager_set_label_type(AutomataManager_ptr self, int type);
int AutomataManager_get_minimization_type(AutomataManager_ptr self);
void AutomataManager_set_minimization_type(AutomataManager_ptr self, int type);
boolean AutomataManager_get_keep_automaton_type(AutomataManager_ptr self);
void AutomataManager_set_keep_automaton_type(AutomataManager_ptr self, boolean value);
boolean AutomataManager_get_keep_complete(AutomataManager_ptr self);
void AutomataManager_set_keep_complete(AutomataManager_ptr self, boolean value);
boolean AutomataManager_get_keep_support(AutomataManager_ptr self);
void AutomataManager_set_keep_support(AutomataManager_ptr self, boolean value);
boolean AutomataManager_get_use_length_abstraction(AutomataManager_ptr self);
void AutomataManager_set_use_length_abstraction(AutomataManager_ptr self, boolean value);
boolean AutomataManager_get_minimize(AutomataManager_ptr self);
void AutomataManager_set_minimize(AutomataManager_ptr self, boolean value);

/* The minterms over the expressions of the set, as a new set the caller
   releases: {TRUE} for no expression, {x, NOT x} for one, and for x1..xn
   each minterm m of x2..xn in turn as m AND x1, then m AND NOT x1. */
Set_t AutomataManager_get_minterms(AutomataManager_ptr self, Set_t exprs);

#endif
