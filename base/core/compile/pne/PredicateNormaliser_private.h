/* Layout of the predicate normaliser walkers, for walkers derived from the
   base or from the core walker. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PREDICATENORMALISER_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_PNE_PREDICATENORMALISER_PRIVATE_H

#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeWalker_private.h"
#include "base/core/utils/assoc.h"

typedef node_ptr (*PredicateNormaliserBase_normalise_expr_fn)(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr,
    node_ptr context, boolean expand);
typedef node_ptr (*PredicateNormaliserBase_normalise_specification_fn)(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr);
typedef void (*PredicateNormaliserBase_get_predicates_only_fn)(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, Set_t* preds,
    node_ptr expr);

typedef struct PredicateNormaliserBase_TAG {
  NodeWalker __parent__;
  /* virtual */
  PredicateNormaliserBase_normalise_expr_fn normalise_expr;
  PredicateNormaliserBase_normalise_specification_fn normalise_specification;
  PredicateNormaliserBase_get_predicates_only_fn get_predicates_only;
} PredicateNormaliserBase;

typedef struct PredicateNormaliserCore_TAG {
  PredicateNormaliserBase __parent__;
} PredicateNormaliserCore;

/* The master's private record. */
hash_ptr master_compile_predicate_normaliser_get_memo(MasterCompilePredicateNormaliser_ptr self);
TypeChecker_ptr master_compile_predicate_normaliser_get_type_checker(
    MasterCompilePredicateNormaliser_ptr self);
hash_ptr master_compile_predicate_normaliser_get_visited(MasterCompilePredicateNormaliser_ptr self);

/* Base part: the three operations are the pure virtual ones. */
void predicate_normaliser_base_init(PredicateNormaliserBase_ptr self, const KavloEnv_ptr env,
                                    const char* name, int first, size_t count,
                                    boolean handle_nil);
void predicate_normaliser_base_deinit(PredicateNormaliserBase_ptr self);

/* Core part: the base with the core's three operations. */
void predicate_normaliser_core_init(PredicateNormaliserBase_ptr self, const KavloEnv_ptr env,
                                    const char* name, int first, size_t count,
                                    boolean handle_nil);
void predicate_normaliser_core_deinit(PredicateNormaliserBase_ptr self);

node_ptr predicate_normaliser_core_normalise_expr(PredicateNormaliserBase_ptr self,
                                                  MasterCompilePredicateNormaliser_ptr master,
                                                  node_ptr expr, node_ptr context,
                                                  boolean expand);
node_ptr predicate_normaliser_core_normalise_specification(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr);
void predicate_normaliser_core_get_predicates_only(PredicateNormaliserBase_ptr self,
                                                   MasterCompilePredicateNormaliser_ptr master,
                                                   Set_t* preds, node_ptr expr);

#endif
