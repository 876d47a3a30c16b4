/* The predicate extractor.

   Walks flattened expressions, or a whole flat hierarchy, and collects their
   predicates: the atoms (equalities, comparisons, set memberships, casts of
   words to booleans) whose operands are not boolean, with every conditional
   of their operands multiplied out. It also groups the variables into
   clusters: two variables share a cluster when a chain of predicates links
   them.

   The master dispatches each expression to the first of its walkers that
   handles the node kind; the walkers come from the factory list
   "PredicateExtractorCoreWalkers" of the environment, which the core package
   fills with "Predicate Extractor core" (kinds 100 to 270).

   The result of an expression is either a set of terms (the values a
   non-boolean expression may take, each free of conditionals) or one of the
   codes below in the same pointer. Results belong to the master. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PREDICATEEXTRACTOR_H
#define TESK_BASE_CORE_COMPILE_PNE_PREDICATEEXTRACTOR_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/pne/PredicateWalkerFactory.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

/* Codes of boolean results. */
#define PRED_CODE_TRUE ((Set_t)1)      /* constantly true */
#define PRED_CODE_FALSE ((Set_t)2)     /* constantly false */
#define PRED_CODE_ANY ((Set_t)3)       /* not constant */
#define PRED_CODE_TOO_MANY ((Set_t)4)  /* given up: too many subparts */
#define PRED_CODE_IS_CODE(s) ((s) == PRED_CODE_TRUE || (s) == PRED_CODE_FALSE || \
                              (s) == PRED_CODE_ANY || (s) == PRED_CODE_TOO_MANY)

/* The environment key of the factory list. */
#define PREDICATE_EXTRACTOR_WALKERS_KEY "PredicateExtractorCoreWalkers"
/* The name of the core walker's factory. */
#define PREDICATE_EXTRACTOR_CORE_NAME "Predicate Extractor core"

/* With over-approximation, a product of more than this many subparts is
   given up. */
#define PREDICATE_EXTRACTOR_MAX_PRODUCT 600000

typedef struct MasterCompilePredicateExtractor_TAG* MasterCompilePredicateExtractor_ptr;
#define MASTER_COMPILE_PREDICATE_EXTRACTOR(x) ((MasterCompilePredicateExtractor_ptr)(x))
#define MASTER_COMPILE_PREDICATE_EXTRACTOR_CHECK_INSTANCE(x) \
  core_assert(MASTER_COMPILE_PREDICATE_EXTRACTOR(x) != NULL)

typedef struct PredicateExtractorBase_TAG* PredicateExtractorBase_ptr;
#define PREDICATE_EXTRACTOR_BASE(x) ((PredicateExtractorBase_ptr)(x))
#define PREDICATE_EXTRACTOR_BASE_CHECK_INSTANCE(x) \
  core_assert(PREDICATE_EXTRACTOR_BASE(x) != NULL)

typedef struct PredicateExtractorCore_TAG* PredicateExtractorCore_ptr;
#define PREDICATE_EXTRACTOR_CORE(x) ((PredicateExtractorCore_ptr)(x))

/* ------------------------------------------------------------------ master */

MasterCompilePredicateExtractor_ptr MasterCompilePredicateExtractor_create(SymbTable_ptr st,
                                                                           boolean over_approx);
void MasterCompilePredicateExtractor_destroy(MasterCompilePredicateExtractor_ptr self);

/* The expression's result (a set of terms or a code, owned by the master);
   the predicates found are added to the master. */
Set_t MasterCompilePredicateExtractor_compute_preds(MasterCompilePredicateExtractor_ptr self,
                                                    node_ptr expr);
/* The predicates of the whole model: INIT, INVAR, TRANS, input
   constraints, JUSTICE, COMPASSION, then the assignments of every variable
   of the table's default layer class. */
void MasterCompilePredicateExtractor_compute_preds_from_hierarchy(
    MasterCompilePredicateExtractor_ptr self, FlatHierarchy_ptr fh);

/* All predicates found so far (owned by the master). */
Set_t MasterCompilePredicateExtractor_get_all_preds(const MasterCompilePredicateExtractor_ptr self);
/* The set of clusters (sets of variables), brought up to date first. */
Set_t MasterCompilePredicateExtractor_get_all_clusters(MasterCompilePredicateExtractor_ptr self);
/* The cluster of a variable (clusters brought up to date), or null. */
Set_t MasterCompilePredicateExtractor_get_var_cluster(MasterCompilePredicateExtractor_ptr self,
                                                      node_ptr var);
/* The predicates of a cluster (valid once the clusters are up to date). */
Set_t MasterCompilePredicateExtractor_get_preds_of_a_cluster(
    const MasterCompilePredicateExtractor_ptr self, Set_t cluster);

/* Prints the predicates and/or the clusters; at least one flag must be
   set (else an error is reported). */
void MasterCompilePredicateExtractor_print(MasterCompilePredicateExtractor_ptr self, FILE* file,
                                           boolean print_predicates, boolean print_clusters);

SymbTable_ptr MasterCompilePredicateExtractor_get_symb_table(
    const MasterCompilePredicateExtractor_ptr self);

/* ------------------------------------------------------------ factory list */

void PredicateExtractor_init_walker_list(const KavloEnv_ptr env);
void PredicateExtractor_register_walker_factory(const KavloEnv_ptr env,
                                                PredicateWalkerFactory_ptr factory);
boolean PredicateExtractor_unregister_walker_factory(const KavloEnv_ptr env, const char* name);
/* Registers {"Predicate Extractor core", PredicateExtractorCore_create}. */
void PredicateExtractor_instantiate_core(const KavloEnv_ptr env);
void PredicateExtractor_clear_walker_list(const KavloEnv_ptr env);
void PredicateExtractor_quit(const KavloEnv_ptr env);

/* ------------------------------------------------------------ base walker */

/* The walker's own compute_preds when it handles the kind, else the
   master's (with no context). */
Set_t PredicateExtractorBase_compute_preds(PredicateExtractorBase_ptr self,
                                           MasterCompilePredicateExtractor_ptr master,
                                           node_ptr expr, node_ptr context);
void PredicateExtractorBase_destroy(PredicateExtractorBase_ptr self);

/* ------------------------------------------------------------ core walker */

NodeWalker_ptr PredicateExtractorCore_create(const KavloEnv_ptr env, const char* name);

#endif
