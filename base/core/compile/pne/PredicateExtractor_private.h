/* Layout of the predicate extractor walkers and the master's services for
   walkers derived from the base or from the core walker. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PREDICATEEXTRACTOR_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_PNE_PREDICATEEXTRACTOR_PRIVATE_H

#include "base/core/compile/pne/PredicateExtractor.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeWalker_private.h"
#include "base/core/utils/assoc.h"

typedef Set_t (*PredicateExtractorBase_compute_preds_fn)(
    PredicateExtractorBase_ptr self, MasterCompilePredicateExtractor_ptr master, node_ptr expr,
    node_ptr context);

typedef struct PredicateExtractorBase_TAG {
  NodeWalker __parent__;
  PredicateExtractorBase_compute_preds_fn compute_preds; /* virtual */
} PredicateExtractorBase;

typedef struct PredicateExtractorCore_TAG {
  PredicateExtractorBase __parent__;
} PredicateExtractorCore;

/* The master's private record. */
/* True when a result is memoised under the key (CONTEXT(context, expr)). */
boolean master_compile_predicate_extractor_lookup(MasterCompilePredicateExtractor_ptr self,
                                                  node_ptr key, Set_t* result);
TypeChecker_ptr master_compile_predicate_extractor_get_type_checker(
    MasterCompilePredicateExtractor_ptr self);
boolean master_compile_predicate_extractor_is_over_approx(MasterCompilePredicateExtractor_ptr self);
/* The shared constant sets {0ud1}, {1ud1} and {0ud1, 1ud1} (owned by the
   master). */
Set_t master_compile_predicate_extractor_get_word1_set(MasterCompilePredicateExtractor_ptr self,
                                                       int which /* 0, 1 or 2 for both */);
/* Stores a result under the key; the memo then owns the set. */
void master_compile_predicate_extractor_memoize(MasterCompilePredicateExtractor_ptr self,
                                                node_ptr key, Set_t result);
/* Adds the non-constant members of a candidate set to the predicates and
   releases the set; TOO_MANY gives ANY; the code of the candidates. */
Set_t master_compile_predicate_extractor_insert_preds(MasterCompilePredicateExtractor_ptr self,
                                                      Set_t candidates);

void predicate_extractor_base_init(PredicateExtractorBase_ptr self, const KavloEnv_ptr env,
                                   const char* name, int first, size_t count, boolean handle_nil);
void predicate_extractor_base_deinit(PredicateExtractorBase_ptr self);

void predicate_extractor_core_init(PredicateExtractorBase_ptr self, const KavloEnv_ptr env,
                                   const char* name, int first, size_t count, boolean handle_nil);
void predicate_extractor_core_deinit(PredicateExtractorBase_ptr self);

Set_t predicate_extractor_core_compute_preds(PredicateExtractorBase_ptr self,
                                             MasterCompilePredicateExtractor_ptr master,
                                             node_ptr expr, node_ptr context);

#endif
