/* The SAT trace executors over the boolean-expression FSM of bounded model
   checking: "sat" complete execution checks each transition of a trace as
   one step of the untimed model in a clause group of its own; "sat" and
   "sat_r" partial execution unroll the model along a trace that leaves
   values open and read the completion from the solver's model ("sat_r"
   restarts the unrolling at every step that fixes the whole state).
   Neither owns its FSM or encodings; each creates and destroys its own
   solver in every call. */
#ifndef TESK_BASE_CORE_TRACE_EXEC_SATTRACEEXECUTORS_H
#define TESK_BASE_CORE_TRACE_EXEC_SATTRACEEXECUTORS_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/sat/SatSolver.h"
#include "base/core/trace/exec/CompleteTraceExecutor.h"
#include "base/core/trace/exec/PartialTraceExecutor.h"

typedef struct SATCompleteTraceExecutor_TAG* SATCompleteTraceExecutor_ptr;
typedef struct SATPartialTraceExecutor_TAG* SATPartialTraceExecutor_ptr;
#define SAT_COMPLETE_TRACE_EXECUTOR(x) ((SATCompleteTraceExecutor_ptr)(x))
#define SAT_PARTIAL_TRACE_EXECUTOR(x) ((SATPartialTraceExecutor_ptr)(x))

SATCompleteTraceExecutor_ptr SATCompleteTraceExecutor_create(const BeFsm_ptr fsm,
                                                             const BeEnc_ptr be_enc,
                                                             const BddEnc_ptr bdd_enc);
#define sat_complete_trace_executor_create SATCompleteTraceExecutor_create
SATPartialTraceExecutor_ptr SATPartialTraceExecutor_create(const BeFsm_ptr fsm,
                                                           const BeEnc_ptr be_enc,
                                                           const BddEnc_ptr bdd_enc,
                                                           boolean restart);

/* Registers the complete executor "sat" and the partial executors "sat"
   (no restart) and "sat_r" (restart) over the FSM with the environment's
   trace manager, replacing earlier ones of the same names. */
void SATTraceExecutors_register(const KavloEnv_ptr env, const BeFsm_ptr fsm,
                                const BddEnc_ptr bdd_enc);

/* Adds the expression to the group: inlined when "rbc_inlining" is on,
   converted to CNF by "rbc_rbc2cnf_algorithm" and forced true. */
void trace_exec_add_be_to_group(const KavloEnv_ptr env, const SatSolver_ptr solver,
                                const BeEnc_ptr be_enc, be_ptr expr, SatSolverGroup group);

/* A new trace of k transitions over the language (unregistered, not
   volatile) read from the solver's last model: step t holds the frozen
   and state values of time t and the inputs of time t - 1. Variables the
   model leaves open take FALSE, or the value of undefined bits. */
Trace_ptr trace_exec_trace_from_sat_model(const KavloEnv_ptr env, const BeEnc_ptr be_enc,
                                          const SatSolver_ptr solver, int k,
                                          const char* desc, TraceType type,
                                          const NodeList_ptr language);

#endif
