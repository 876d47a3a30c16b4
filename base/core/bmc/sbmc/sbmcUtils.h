/* Simple bounded model checking: what the one-problem-per-bound encoding
   and the incremental encoding share. Fresh boolean state variables named
   "<id>_<base>" with the package's unique id, the loop variable of the
   one-problem encoding, the records of one incremental check (state
   variables, per-subformula information), encoded times, the wrapper that
   drives an incremental solver through a permanent and a volatile clause
   group, the formula whose witness is a counterexample, the variables of a
   formula and the counterexample traces built from a SAT model. */
#ifndef TESK_BASE_CORE_BMC_SBMC_SBMCUTILS_H
#define TESK_BASE_CORE_BMC_SBMC_SBMCUTILS_H

#include <stdio.h>

#include "base/core/be/be.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/be/BeEnc.h"
#include "base/core/fsm/be/BeFsm.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/sat/SatIncSolver.h"
#include "base/core/sat/SatSolver.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/lsList.h"

/* Names of the layers that hold the fresh variables. */
#define SBMC_LOOPVAR_LAYER_NAME "SBMC LOOP var"
#define SBMC_TRANSLATION_LAYER_NAME "LTL translation vars"

/* Encoded times: the loop state L, the end state E, real time t as t + 2. */
int sbmc_time_L(void);
int sbmc_time_E(void);
int sbmc_real_to_time(int t);
int sbmc_time_to_real(int code);
/* "L", "E" or the real time in decimal, in a new buffer the caller frees. */
char* sbmc_time_name(int code);

/* ---- fresh variables ------------------------------------------------- */

/* Declares the boolean state variable "<id>_<name>" in the layer and
   returns its name node; a name already declared is the multiple
   declaration error. */
node_ptr sbmc_add_new_state_variable(KavloEnv_ptr env, SymbLayer_ptr layer, const char* name);
/* A fresh "#LTL_t<counter>" variable; the counter is incremented. */
node_ptr sbmc_1_fresh_state_var(KavloEnv_ptr env, SymbLayer_ptr layer, unsigned int* counter);
/* n fresh variables, in a new array the caller frees with free(). */
node_ptr* sbmc_fresh_state_var_array(KavloEnv_ptr env, SymbLayer_ptr layer, unsigned int n,
                                     unsigned int* counter);

/* ---- loop variable of the one-problem encoding ---------------------- */

void sbmc_create_loop_var_layer(BddEnc_ptr bdd_enc, BeFsm_ptr be_fsm);
void sbmc_remove_loop_var_layer(BddEnc_ptr bdd_enc, BeFsm_ptr be_fsm);
void sbmc_set_loop_var(KavloEnv_ptr env, node_ptr loop_var);
node_ptr sbmc_get_loop_var(KavloEnv_ptr env);

/* ---- state variables of one incremental check ----------------------- */

typedef struct SbmcStateVars_TAG* SbmcStateVars_ptr;

SbmcStateVars_ptr SbmcStateVars_create(KavloEnv_ptr env);
void SbmcStateVars_destroy(SbmcStateVars_ptr self);
void SbmcStateVars_print(SbmcStateVars_ptr self, FILE* out);

lsList SbmcStateVars_get_trans_state_vars(const SbmcStateVars_ptr self);
void SbmcStateVars_set_trans_state_vars(SbmcStateVars_ptr self, lsList list);
lsList SbmcStateVars_get_translation_vars_pd0(const SbmcStateVars_ptr self);
void SbmcStateVars_set_translation_vars_pd0(SbmcStateVars_ptr self, lsList list);
lsList SbmcStateVars_get_translation_vars_pdx(const SbmcStateVars_ptr self);
void SbmcStateVars_set_translation_vars_pdx(SbmcStateVars_ptr self, lsList list);
lsList SbmcStateVars_get_translation_vars_aux(const SbmcStateVars_ptr self);
void SbmcStateVars_set_translation_vars_aux(SbmcStateVars_ptr self, lsList list);
node_ptr SbmcStateVars_get_l_var(const SbmcStateVars_ptr self);
void SbmcStateVars_set_l_var(SbmcStateVars_ptr self, node_ptr var);
node_ptr SbmcStateVars_get_LoopExists_var(const SbmcStateVars_ptr self);
void SbmcStateVars_set_LoopExists_var(SbmcStateVars_ptr self, node_ptr var);
node_ptr SbmcStateVars_get_LastState_var(const SbmcStateVars_ptr self);
void SbmcStateVars_set_LastState_var(SbmcStateVars_ptr self, node_ptr var);
lsList SbmcStateVars_get_formula_state_vars(const SbmcStateVars_ptr self);
void SbmcStateVars_set_formula_state_vars(SbmcStateVars_ptr self, lsList list);
lsList SbmcStateVars_get_formula_input_vars(const SbmcStateVars_ptr self);
void SbmcStateVars_set_formula_input_vars(SbmcStateVars_ptr self, lsList list);
lsList SbmcStateVars_get_simple_path_system_vars(const SbmcStateVars_ptr self);
void SbmcStateVars_set_simple_path_system_vars(SbmcStateVars_ptr self, lsList list);

/* ---- per-subformula information ------------------------------------- */

typedef struct SbmcNodeInfo_TAG {
  int past_depth;
  node_ptr* trans_vars;      /* one per depth, or null */
  be_ptr** trans_bes;        /* per encoded time: array over depths or null */
  int trans_bes_size;        /* number of time slots */
  node_ptr aux_F_node;
  be_ptr* aux_F_trans_bes;
  node_ptr aux_G_node;
  be_ptr* aux_G_trans_bes;
} SbmcNodeInfo;

SbmcNodeInfo* SbmcNodeInfo_create(int past_depth);
void SbmcNodeInfo_destroy(SbmcNodeInfo* info);
/* Makes sure that slot `time` of trans_bes exists (new slots are null). */
void SbmcNodeInfo_assure_time_slot(SbmcNodeInfo* info, int time);

typedef struct SbmcNodeInfoMap_TAG* SbmcNodeInfoMap_ptr;
SbmcNodeInfoMap_ptr SbmcNodeInfoMap_create(void);
/* Destroys every record and the map, and clears the handle. */
void SbmcNodeInfoMap_destroy(SbmcNodeInfoMap_ptr* map);
void SbmcNodeInfoMap_insert(SbmcNodeInfoMap_ptr map, node_ptr node, SbmcNodeInfo* info);
SbmcNodeInfo* SbmcNodeInfoMap_lookup(SbmcNodeInfoMap_ptr map, node_ptr node);

/* Fresh translation variables of a record: past_depth + 1 of them; the
   depth-0 one is prepended to list_pd0, the deeper ones to list_pdx. */
void sbmc_node_info_alloc_trans_vars(KavloEnv_ptr env, SbmcNodeInfo* info, SymbLayer_ptr layer,
                                     lsList list_pd0, lsList list_pdx, unsigned int* counter);

/* ---- group solver ---------------------------------------------------- */

typedef struct SbmcGroupSolver_TAG* SbmcGroupSolver_ptr;

/* Null (after a message on the error stream) when no incremental solver
   of the configured name exists. */
SbmcGroupSolver_ptr SbmcGroupSolver_create(BeEnc_ptr be_enc);
void SbmcGroupSolver_destroy(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_create_volatile_group(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_destroy_volatile_group(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_enter_volatile_group(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_leave_volatile_group(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_use_permanent_group(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_use_volatile_group(SbmcGroupSolver_ptr self);
void SbmcGroupSolver_force_true(SbmcGroupSolver_ptr self, be_ptr be, int cnf_algorithm);
void SbmcGroupSolver_force_list(SbmcGroupSolver_ptr self, lsList list, int cnf_algorithm);
SatSolverResult SbmcGroupSolver_solve(SbmcGroupSolver_ptr self);
SatSolverResult SbmcGroupSolver_solve_assume(SbmcGroupSolver_ptr self, Slist_ptr literals);
Slist_ptr SbmcGroupSolver_get_model(SbmcGroupSolver_ptr self);
Slist_ptr SbmcGroupSolver_get_conflicts(SbmcGroupSolver_ptr self);
SatSolver_ptr SbmcGroupSolver_get_solver(SbmcGroupSolver_ptr self);

/* ---- formulas and variables ------------------------------------------ */

/* The negation normal form of the negated property conjoined with G F j
   for every propositional justice constraint j of its FSM. */
node_ptr sbmc_build_check_formula(BddEnc_ptr bdd_enc, Prop_ptr prop);
/* A new list of the distinct variables of the formula, ordered by their
   rightmost occurrence. */
lsList sbmc_collect_formula_vars(KavloEnv_ptr env, node_ptr formula);
void sbmc_update_formula_vars(SbmcStateVars_ptr svars, BeFsm_ptr be_fsm, node_ptr formula);
/* TRUE conjoined with (v at c1 <=> v at c2) for every name of the list. */
be_ptr sbmc_vars_equal(BeEnc_ptr be_enc, lsList vars, int c1, int c2);

/* ---- counterexamples ------------------------------------------------- */

Trace_ptr sbmc_create_counterexample(BeEnc_ptr be_enc, SbmcGroupSolver_ptr gs, node_ptr l_name,
                                     int k, const char* description, NodeList_ptr symbols);
Trace_ptr sbmc_create_and_print_counterexample(BeEnc_ptr be_enc, TraceMgr_ptr trace_mgr,
                                               SbmcGroupSolver_ptr gs, node_ptr l_name, int k,
                                               const char* description, NodeList_ptr symbols);
/* Fills the (empty, one-step) trace from the solver's model; prints the
   loop line on the output stream. */
void sbmc_fill_counterexample(BeEnc_ptr be_enc, SbmcGroupSolver_ptr gs, node_ptr l_name, int k,
                              Trace_ptr trace);

/* ---- debug printers -------------------------------------------------- */

void sbmc_print_node(KavloEnv_ptr env, FILE* out, const char* prefix, node_ptr node,
                     const char* suffix);
void sbmc_print_node_list(KavloEnv_ptr env, FILE* out, lsList list);
void sbmc_log_trans_vars(KavloEnv_ptr env, node_ptr node, SbmcNodeInfo* info);
void sbmc_log_G_var(KavloEnv_ptr env, node_ptr node, node_ptr var);
void sbmc_log_F_var(KavloEnv_ptr env, node_ptr node, node_ptr var);

#endif
