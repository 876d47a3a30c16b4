/* The checks of bounded model checking: LTL properties bound by bound,
   invariants by induction (classic and Een/Sorensson) and, with one
   incremental solver, LTL properties and invariants (zigzag, dual and
   falsification); the check of PSL properties of the LTL subset. */
#ifndef TESK_BASE_CORE_BMC_BMCBMC_H
#define TESK_BASE_CORE_BMC_BMCBMC_H

#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/KavloEnv.h"

/* Verdicts of the Een/Sorensson induction. */
#define BMC_INVAR_PROVED 0
#define BMC_INVAR_REFUTED 1
#define BMC_INVAR_UNKNOWN 2
#define BMC_INVAR_NO_SOLVER 3

int Bmc_GenSolveLtl(KavloEnv_ptr env, Prop_ptr prop, int k, int loopback, boolean must_inc_length,
                    boolean must_solve, int dump_type, const char* dump_template);
int Bmc_GenSolveInvar(KavloEnv_ptr env, Prop_ptr prop, boolean must_solve, int dump_type,
                      const char* dump_template);
int Bmc_GenSolveInvar_classic(KavloEnv_ptr env, BeFsm_ptr be_fsm, node_ptr p, Trace_ptr* trace,
                              NodeList_ptr symbols);
int Bmc_GenSolveInvar_EenSorensson(KavloEnv_ptr env, Prop_ptr prop, int max_k, int dump_type,
                                   const char* dump_template, boolean use_extra_step);
int bmc_een_sorensson_solve(KavloEnv_ptr env, BeFsm_ptr be_fsm, BoolSexpFsm_ptr bool_fsm,
                            node_ptr p, int max_k, int dump_type, const char* dump_template,
                            Prop_ptr prop, int unused, boolean print_flag, boolean use_extra_step,
                            Trace_ptr* trace);
int Bmc_SolveInvar_EenSorensson(KavloEnv_ptr env, BeFsm_ptr be_fsm, BoolSexpFsm_ptr bool_fsm,
                                node_ptr p, int max_k, boolean use_extra_step, Trace_ptr* trace);

int Bmc_GenSolveLtlInc(KavloEnv_ptr env, Prop_ptr prop, int k, int loopback,
                       boolean must_inc_length);
int Bmc_GenSolveInvarZigzag(KavloEnv_ptr env, Prop_ptr prop, int max_k);
/* strategy: 1 forward closure, 0 backward closure. */
int Bmc_GenSolveInvarDual(KavloEnv_ptr env, Prop_ptr prop, int max_k, int strategy);
int Bmc_GenSolveInvarFalsification(KavloEnv_ptr env, Prop_ptr prop, int max_k, int step);

/* Checks a PSL property of the LTL subset; 1 for any other property. */
int Bmc_check_psl_property(KavloEnv_ptr env, Prop_ptr prop, boolean dump_problem,
                           boolean incremental, boolean single_problem, int k, int loopback);

/* ----------------------------------------------- shared by the checks */

/* A property made ready for a check: its rewriter, the rewritten property,
   its BE FSM and the formula in negation normal form. */
typedef struct BmcCheck_TAG {
  KavloEnv_ptr env;
  Prop_ptr prop;
  void* rewriter;
  Prop_ptr rewritten;
  BeFsm_ptr fsm;
  node_ptr formula;
} BmcCheck;

/* Prepares the property (negating the formula for LTL); false when the
   property is not Unchecked (nothing is done then). */
boolean bmc_check_begin(KavloEnv_ptr env, Prop_ptr prop, boolean negate, BmcCheck* check);
/* Copies the verdict back to the property and frees the rewriter. */
void bmc_check_end(BmcCheck* check);
/* The symbols of the counterexamples of the check. */
NodeList_ptr bmc_check_symbols(const BmcCheck* check);
/* Ends with an internal error for an answer other than SAT or UNSAT. */
void bmc_check_sat_result(KavloEnv_ptr env, int result, const char* routine);

#endif
