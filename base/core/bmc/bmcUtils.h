/* The shared vocabulary of bounded model checking: loopback values and
   their texts, times on a bounded path, the loop variables of the LTL
   tableau, traces built from SAT models, adding problems to SAT solvers,
   state variables, constraints read from text and file-name templates. */
#ifndef TESK_BASE_CORE_BMC_BMCUTILS_H
#define TESK_BASE_CORE_BMC_BMCUTILS_H

#include <stddef.h>

#include "base/core/be/be.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/sat/SatSolver.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/StringMacro.h"
#include "base/core/utils/lsList.h"

/* Status of the converters. */
#define BMC_OK 5
#define BMC_ERROR 0

/* The environment value that holds the loop formulas of the LTL tableau, a
   PtrVector indexed by loop position. */
#define ENV_BMC_LTL_TABLEAU_LOOPS "env_bmc_ltl_tableau_loops"

/* Texts of loopbacks need no more than this (with the terminator). */
#define BMC_LOOP_TEXT_SIZE 16

/* ------------------------------------------------------------ loopbacks */

int Bmc_Utils_GetNoLoopback(void);
int Bmc_Utils_GetAllLoopbacks(void);
boolean Bmc_Utils_IsNoLoopback(int l);
boolean Bmc_Utils_IsAllLoopbacks(int l);
boolean Bmc_Utils_IsSingleLoopback(int l);
boolean Bmc_Utils_is_no_loopback_text(const char* s);
boolean Bmc_Utils_is_all_loopbacks_text(const char* s);
const char* Bmc_Utils_all_loopbacks_text(void);

/* The loopback of a text ("X", "*" or a decimal number); status (may be
   null) receives BMC_OK or BMC_ERROR. */
int Bmc_Utils_ConvertLoopFromString(const char* s, int* status);
/* Writes the text of a loopback into the buffer; a text that does not fit
   ends the run (exit code 5). */
void Bmc_Utils_ConvertLoopFromInteger(int l, char* buffer, int size);
int Bmc_Utils_RelativeToAbsoluteLoop(int l, int k);
/* BMC_OK when the (absolute) loopback fits the bound, else BMC_ERROR. */
int Bmc_Utils_loop_fits_bound(int k, int l);
/* The time after t on a path of bound k with loopback l. */
int Bmc_Utils_next_time(int t, int k, int l);

/* ------------------------------------------------ traces from SAT models */

Trace_ptr Bmc_Utils_trace_from_model(BeEnc_ptr be_enc, NodeList_ptr symbols,
                                     const char* description, TraceType type, Slist_ptr model,
                                     int k);
Trace_ptr Bmc_Utils_fill_trace_from_model(BeEnc_ptr be_enc, Slist_ptr model, int k,
                                          Trace_ptr trace);
Trace_ptr Bmc_Trace_fill_from_model(BeEnc_ptr be_enc, Slist_ptr model, int k, Trace_ptr trace,
                                    boolean with_loops);
void Bmc_Trace_fill_defaults(Trace_ptr trace, BoolEnc_ptr bool_enc);
Trace_ptr Bmc_Utils_trace_from_solver(BeEnc_ptr be_enc, SatSolver_ptr solver, be_ptr problem,
                                      int k, const char* description, NodeList_ptr symbols);
Trace_ptr Bmc_Utils_print_trace_from_solver(BeEnc_ptr be_enc, TraceMgr_ptr trace_mgr,
                                            SatSolver_ptr solver, be_ptr problem, int k,
                                            const char* description, NodeList_ptr symbols);
Trace_ptr Bmc_Utils_fill_trace_from_solver(BeEnc_ptr be_enc, SatSolver_ptr solver, int k,
                                           Trace_ptr trace);
void Bmc_Trace_append_step_from_model(Trace_ptr trace, BeEnc_ptr be_enc, Slist_ptr model);

/* ------------------------------------------------- problems and solvers */

be_ptr Bmc_Utils_simplify_for_solver(BeMgr_ptr be_mgr, be_ptr expr);
be_ptr Bmc_Utils_simplify_for_inc_solver(BeMgr_ptr be_mgr, be_ptr expr);
void Bmc_Utils_add_permanent_problem(SatSolver_ptr solver, be_ptr expr, BeEnc_ptr be_enc,
                                     int cnf_algorithm);
void Bmc_Utils_add_group_problem(SatSolver_ptr solver, SatSolverGroup group, be_ptr expr,
                                 BeEnc_ptr be_enc, int cnf_algorithm);

/* ----------------------------------------------- variables, expressions */

/* New lists of the untimed BE variables of the state variables (bits of
   the scalar ones); the caller frees them with lsDestroy. */
lsList Bmc_Utils_get_state_be_vars(BeEnc_ptr be_enc, BoolSexpFsm_ptr sexp_fsm);
lsList Bmc_Utils_get_prop_state_be_vars(BeEnc_ptr be_enc, Prop_ptr prop);

be_ptr Bmc_Utils_simple_expr_to_be(BeEnc_ptr be_enc, BddEnc_ptr enc, const char* text,
                                   node_ptr* out);
be_ptr Bmc_Utils_next_expr_to_be(BeEnc_ptr be_enc, BddEnc_ptr enc, const char* text,
                                 node_ptr* out);

be_ptr Bmc_Utils_add_loop_vars(BeEnc_ptr be_enc, int k, int l, be_ptr expr);
void Bmc_Utils_clear_loop_vars(BeEnc_ptr be_enc);

void Bmc_Utils_expand_macros(const char* templ, const StringMacro* macros, int count,
                             char* buffer, size_t size);

#endif
