/* Traces from BDD paths: a path is a list of cells (NodeMgr_cons) whose
   elements alternate state BDD, input BDD, state BDD, ..., s_0, i_1, s_1,
   ..., i_n, s_n; the path and its BDDs stay the caller's. */
#ifndef TESK_BASE_CORE_TRACE_MCTRACE_H
#define TESK_BASE_CORE_TRACE_MCTRACE_H

#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

/* Null for an empty path; otherwise a new trace over the encoding's symbol
   table (not volatile) filled from the path. */
Trace_ptr Mc_create_trace_from_bdd_state_input_list(const BddEnc_ptr bdd_enc,
                                                    const NodeList_ptr symbols, const char* desc,
                                                    const TraceType type, node_ptr path);
/* Fills the empty trace from the path and returns it. */
Trace_ptr Mc_fill_trace_from_bdd_state_input_list(const BddEnc_ptr bdd_enc, Trace_ptr trace,
                                                  node_ptr path);
/* Writes the values of the trace's frozen and state variables. */
void Mc_trace_step_put_state_from_bdd(Trace_ptr trace, TraceIter step, BddEnc_ptr bdd_enc,
                                      bdd_ptr bdd);
/* Writes the values of the trace's input variables. */
void Mc_trace_step_put_input_from_bdd(Trace_ptr trace, TraceIter step, BddEnc_ptr bdd_enc,
                                      bdd_ptr bdd);
/* Writes the value of every listed symbol that the BDD determines. */
void mc_trace_step_put_values(Trace_ptr trace, TraceIter step, BddEnc_ptr bdd_enc, bdd_ptr bdd,
                              NodeList_ptr symbols);

#endif
