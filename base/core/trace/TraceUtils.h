/* Conversions of trace steps into expressions and BDDs, trace labels N.M
   and the element names of the trace XML format. */
#ifndef TESK_BASE_CORE_TRACE_TRACEUTILS_H
#define TESK_BASE_CORE_TRACE_TRACEUTILS_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Element names of the trace XML format. */
typedef enum TraceXmlTag_TAG : int {
  TRACE_XML_INVALID_TAG = -1,
  TRACE_XML_CNTX_TAG = 0,
  TRACE_XML_NODE_TAG = 1,
  TRACE_XML_STATE_TAG = 2,
  TRACE_XML_COMB_TAG = 3,
  TRACE_XML_INPUT_TAG = 4,
  TRACE_XML_VALUE_TAG = 5,
  TRACE_XML_LOOPS_TAG = 6,
  TRACE_XML_RIGID_FUNCTIONS_TAG = 7
} TraceXmlTag;

/* The conjunction of symbol = value over the step's assignments in the
   mask; TRUE when there are none. */
node_ptr TraceUtils_step_to_expr(const Trace_ptr trace, const TraceIter step, uint32_t mask);
/* The same as unsimplified EQUAL/AND nodes; null when there are none. */
node_ptr TraceUtils_step_to_plain_expr(const Trace_ptr trace, const TraceIter step, uint32_t mask);
/* A referenced BDD (the caller frees it). */
bdd_ptr TraceUtils_step_to_bdd(const Trace_ptr trace, const TraceIter step, uint32_t mask,
                               BddEnc_ptr enc);
/* The untimed boolean expression of the conjunction of symbol = value over
   the step's assignments in the mask (booleanised over bdd_enc); true when
   there are none. */
be_ptr TraceUtils_step_to_be(const Trace_ptr trace, const TraceIter step, uint32_t mask,
                             BeEnc_ptr be_enc, BddEnc_ptr bdd_enc);
#define Trace_step_to_be TraceUtils_step_to_be
node_ptr TraceUtils_function_values_to_expr(const KavloEnv_ptr env, const Trace_ptr trace);
node_ptr TraceUtils_frozen_values_to_expr(const KavloEnv_ptr env, const Trace_ptr trace);

TraceXmlTag TraceXmlTag_from_string(const char* tag);
const char* TraceXmlTag_to_string(TraceXmlTag tag);

/* Labels: DOT(NUMBER(trace position), NUMBER(state index)). */
node_ptr TraceUtils_parse_trace_label(NodeMgr_ptr nodemgr, const char* label);
node_ptr TraceUtils_make_label(NodeMgr_ptr nodemgr, int trace_id, int state_id);
int TraceUtils_label_get_trace(node_ptr label);
int TraceUtils_label_get_state(node_ptr label);

#endif
