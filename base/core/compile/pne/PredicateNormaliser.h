/* The predicate normaliser.

   Rewrites a flattened expression so that conditionals of non-boolean type
   are lifted above the operators that use them, up to the boolean level:
   afterwards a boolean expression is a formula over boolean variables,
   constants and predicates (atoms over non-boolean values that are free of
   conditionals). It can then list those predicates.

   The master dispatches each expression to the first of its walkers that
   handles the expression's node kind. The walkers come from the factory
   list "PredicateNormaliserCoreWalkers" of the environment, which the core
   package fills with "Predicate Normaliser core" (kinds 100 to 270). The
   results are memoised in a hash of the symbol table, shared by every
   master over that table and emptied when a symbol is removed. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PREDICATENORMALISER_H
#define TESK_BASE_CORE_COMPILE_PNE_PREDICATENORMALISER_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/pne/PredicateWalkerFactory.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

/* The environment key of the factory list. */
#define PREDICATE_NORMALISER_WALKERS_KEY "PredicateNormaliserCoreWalkers"
/* The name of the core walker's factory. */
#define PREDICATE_NORMALISER_CORE_NAME "Predicate Normaliser core"

typedef struct MasterCompilePredicateNormaliser_TAG* MasterCompilePredicateNormaliser_ptr;
#define MASTER_COMPILE_PREDICATE_NORMALISER(x) ((MasterCompilePredicateNormaliser_ptr)(x))
#define MASTER_COMPILE_PREDICATE_NORMALISER_CHECK_INSTANCE(x) \
  core_assert(MASTER_COMPILE_PREDICATE_NORMALISER(x) != NULL)

typedef struct PredicateNormaliserBase_TAG* PredicateNormaliserBase_ptr;
#define PREDICATE_NORMALISER_BASE(x) ((PredicateNormaliserBase_ptr)(x))
#define PREDICATE_NORMALISER_BASE_CHECK_INSTANCE(x) \
  core_assert(PREDICATE_NORMALISER_BASE(x) != NULL)

typedef struct PredicateNormaliserCore_TAG* PredicateNormaliserCore_ptr;
#define PREDICATE_NORMALISER_CORE(x) ((PredicateNormaliserCore_ptr)(x))

/* ------------------------------------------------------------------ master */

/* A new master over the table's environment, with one instance of every
   registered walker (in list order from the head). */
MasterCompilePredicateNormaliser_ptr MasterCompilePredicateNormaliser_create(SymbTable_ptr st);
/* Destroys the walkers and the master; the memo stays in the table. */
void MasterCompilePredicateNormaliser_destroy(MasterCompilePredicateNormaliser_ptr self);

/* The normalised expression; with expand, DEFINEs are replaced by their
   normalised bodies. */
node_ptr MasterCompilePredicateNormaliser_normalise_expr(MasterCompilePredicateNormaliser_ptr self,
                                                         node_ptr expr, boolean expand);
/* Normalised with definitions expanded, then checked by the type checker
   (which reports any type error). */
node_ptr MasterCompilePredicateNormaliser_normalise_specification(
    MasterCompilePredicateNormaliser_ptr self, node_ptr expr);
/* Adds to *preds the predicates of a normalised expression. Sub-expressions
   already visited by this master are skipped. */
void MasterCompilePredicateNormaliser_get_predicates_only(MasterCompilePredicateNormaliser_ptr self,
                                                          Set_t* preds, node_ptr expr);
/* Prints each predicate of a normalised expression (wff printer), each
   followed by "\n\n". */
void MasterCompilePredicateNormaliser_print_predicates(MasterCompilePredicateNormaliser_ptr self,
                                                       FILE* file, node_ptr expr);

SymbTable_ptr MasterCompilePredicateNormaliser_get_symb_table(
    MasterCompilePredicateNormaliser_ptr self);

/* ------------------------------------------------------------ factory list */

/* Creates the list in the environment when absent. */
void PredicateNormaliser_init_walker_list(const KavloEnv_ptr env);
/* Pushes the record (which the list then owns) on the list. */
void PredicateNormaliser_register_walker_factory(const KavloEnv_ptr env,
                                                 PredicateWalkerFactory_ptr factory);
/* Removes and frees the record of that name; true when one was removed. */
boolean PredicateNormaliser_unregister_walker_factory(const KavloEnv_ptr env, const char* name);
/* Registers {"Predicate Normaliser core", PredicateNormaliserCore_create}. */
void PredicateNormaliser_instantiate_core(const KavloEnv_ptr env);
/* Removes the list from the environment and frees it with its records. */
void PredicateNormaliser_clear_walker_list(const KavloEnv_ptr env);
void PredicateNormaliser_quit(const KavloEnv_ptr env);

/* ------------------------------------------------------------ base walker */

/* The walker's own operation when it handles the expression's kind, else
   the master's (with no context). */
node_ptr PredicateNormaliserBase_normalise_expr(PredicateNormaliserBase_ptr self,
                                                MasterCompilePredicateNormaliser_ptr master,
                                                node_ptr expr, node_ptr context, boolean expand);
node_ptr PredicateNormaliserBase_normalise_specification(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr);
void PredicateNormaliserBase_get_predicates_only(PredicateNormaliserBase_ptr self,
                                                 MasterCompilePredicateNormaliser_ptr master,
                                                 Set_t* preds, node_ptr expr);
/* Destroys a walker (detaching it from its master). */
void PredicateNormaliserBase_destroy(PredicateNormaliserBase_ptr self);

/* ------------------------------------------------------------ core walker */

/* The core walker for kinds 100 to 270 and Nil. */
NodeWalker_ptr PredicateNormaliserCore_create(const KavloEnv_ptr env, const char* name);

#endif
