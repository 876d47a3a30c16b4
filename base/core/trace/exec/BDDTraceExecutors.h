/* The BDD trace executors over a BDD FSM: "bdd" complete execution checks
   that a trace's first state is initial and that every step follows from
   the one before under its inputs; "bdd" partial execution completes a
   trace that leaves values open into a trace of the model. Neither owns
   its FSM or encoding. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_BDDTRACEEXECUTORS_H
#define TESK_BASE_CORE_TRACE_EXEC_BDDTRACEEXECUTORS_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/trace/exec/CompleteTraceExecutor.h"
#include "base/core/trace/exec/PartialTraceExecutor.h"

typedef struct BDDCompleteTraceExecutor_TAG* BDDCompleteTraceExecutor_ptr;
typedef struct BDDPartialTraceExecutor_TAG* BDDPartialTraceExecutor_ptr;
#define BDD_COMPLETE_TRACE_EXECUTOR(x) ((BDDCompleteTraceExecutor_ptr)(x))
#define BDD_PARTIAL_TRACE_EXECUTOR(x) ((BDDPartialTraceExecutor_ptr)(x))

BDDCompleteTraceExecutor_ptr BDDCompleteTraceExecutor_create(const BddFsm_ptr fsm,
                                                             const BddEnc_ptr enc);
BDDPartialTraceExecutor_ptr BDDPartialTraceExecutor_create(const BddFsm_ptr fsm,
                                                           const BddEnc_ptr enc);

/* Checks shared by the executors. */
/* True when every loopback mark of the trace agrees with its states. */
boolean complete_trace_executor_check_loopbacks(const CompleteTraceExecutor_ptr self,
                                                const Trace_ptr trace);
/* True when every loopback step of the partial trace is a loopback state
   of the completed one. */
boolean partial_trace_executor_check_loopbacks(const PartialTraceExecutor_ptr self,
                                               const Trace_ptr partial, const Trace_ptr completed);
/* True when the step gives every frozen and state variable a value. */
boolean partial_trace_executor_is_complete_state(const PartialTraceExecutor_ptr self,
                                                 const Trace_ptr trace, const TraceIter step);
/* True when every step's define values agree with their definitions. */
boolean trace_executor_check_defines(const TraceExecutor_ptr self, const Trace_ptr trace);

#endif
