/* The trace evaluator: computes the values of defines in traces by
   evaluating their flattened bodies over the values of a step and its
   successor (the context), folding operators with the simplifying
   expression constructors. A result that cannot be computed is a FAILURE
   node carrying the reason. */
#ifndef TESK_BASE_CORE_TRACE_TRACEEVAL_H
#define TESK_BASE_CORE_TRACE_TRACEEVAL_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct TraceEvaluator_TAG* TraceEvaluator_ptr;

#define TRACE_EVALUATOR(x) ((TraceEvaluator_ptr)(x))
#define TRACE_EVALUATOR_CHECK_INSTANCE(x) core_assert(TRACE_EVALUATOR(x) != NULL)

TraceEvaluator_ptr TraceEvaluator_create(void);
void TraceEvaluator_destroy(TraceEvaluator_ptr self);
/* Drops the old cache; the evaluator uses env (not owned) until the next
   call. */
void TraceEvaluator_set_context(TraceEvaluator_ptr self, const SymbTable_ptr st, const hash_ptr env);
/* The value of the expression in the context, or a FAILURE node. */
node_ptr TraceEvaluator_evaluate_expr(TraceEvaluator_ptr self, const node_ptr expr);

/* A FAILURE node whose message is fmt with "%s" replaced by the printed
   node. */
node_ptr trace_evaluator_make_failure(const KavloEnv_ptr env, const char* fmt, node_ptr expr);

/* A new hash (the caller frees it) of the values of the step (and of the
   next step) that define evaluation reads. */
hash_ptr trace_build_step_context(const Trace_ptr trace, TraceIter step);

/* Puts the computed values of the unassigned defines of the step (section
   4) and of the next step (sections 5 to 10). */
void Trace_step_evaluate_defines(Trace_ptr trace, const TraceIter step);
void Trace_evaluate_defines(Trace_ptr trace);
void Trace_evaluate_defines_for_symbols(Trace_ptr trace, NodeList_ptr symbols);
/* True when every define value carried by the step (and by the next step
   for transition defines) equals its computed value; each mismatch
   appends a FAILURE node to failures. */
boolean Trace_step_check_defines(Trace_ptr trace, const TraceIter step, NodeList_ptr failures);

#endif
