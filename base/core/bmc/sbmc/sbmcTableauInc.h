/* The incremental simple bounded encoding of an LTL formula with past
   operators: per-subformula translation variables and state vectors, the
   base constraints, the constraints of every time step that stay true for
   all bounds, the loop and simple-path constraints and the constraints that
   hold only for the current bound. Times are encoded (sbmcUtils.h) except
   where "real time" is said. Every builder of a list returns a new lsList
   of be_ptr: the caller frees the list, not the expressions. */
#ifndef TESK_BASE_CORE_BMC_SBMC_SBMCTABLEAUINC_H
#define TESK_BASE_CORE_BMC_SBMC_SBMCTABLEAUINC_H

#include <vector>

#include "base/core/bmc/sbmc/sbmcUtils.h"

/* InLoop_i by real time i; absent slots are null. */
typedef std::vector<be_ptr> SbmcInLoopArray;

/* Records, past depths (all 0 without virtual unrolling) and fresh
   translation and auxiliary variables of every subformula. */
SbmcNodeInfoMap_ptr sbmc_init_LTL_info(KavloEnv_ptr env, SymbLayer_ptr layer, node_ptr formula,
                                       lsList translation_vars_pd0, lsList translation_vars_pdx,
                                       lsList translation_vars_aux,
                                       boolean do_virtual_unrolling);

/* Fills slot `time` of every record reachable from the formula. */
void sbmc_init_state_vector(BeEnc_ptr be_enc, node_ptr formula, SbmcNodeInfoMap_ptr info_map,
                            int time, node_ptr LastState_var, be_ptr be_LoopExists);

lsList sbmc_base_constraints(BeEnc_ptr be_enc, node_ptr formula, SbmcNodeInfoMap_ptr info_map,
                             be_ptr be_LoopExists);
lsList sbmc_formula_dependent(BeEnc_ptr be_enc, node_ptr formula, int k,
                              SbmcNodeInfoMap_ptr info_map);

/* The propositional and future constraints, and the past constraints, of
   real time i. */
lsList sbmc_unroll_invariant_f(BeEnc_ptr be_enc, node_ptr formula, int i,
                               SbmcNodeInfoMap_ptr info_map, be_ptr be_InLoop_i, be_ptr be_l_i,
                               be_ptr be_LastState_i, be_ptr be_LoopExists);
lsList sbmc_unroll_invariant_p(BeEnc_ptr be_enc, node_ptr formula, int i,
                               SbmcNodeInfoMap_ptr info_map, be_ptr be_InLoop_i, be_ptr be_l_i);

/* InLoop_(i-1) => !l_i (null at i = 0); defines InLoop_i. */
be_ptr sbmc_extend_InLoop(BeEnc_ptr be_enc, SbmcStateVars_ptr svars, SbmcInLoopArray& InLoop,
                          int i);
/* SimplePath_(0,j) ... SimplePath_(j-1,j). */
lsList sbmc_simple_path_constraints(BeEnc_ptr be_enc, SbmcStateVars_ptr svars,
                                    SbmcInLoopArray& InLoop, int j);
/* The k-invariant constraints of the real times prev_k+1 (0 when negative)
   to k. */
lsList sbmc_unroll_invariant_range(BeEnc_ptr be_enc, node_ptr formula, int prev_k, int k,
                                   SbmcStateVars_ptr svars, SbmcInLoopArray& InLoop,
                                   SbmcNodeInfoMap_ptr info_map, be_ptr be_LoopExists);
/* l_(k+1) <=> false, s_E = s_k, LoopExists <=> InLoop_k, then the
   formula-dependent constraints of bound k. */
lsList sbmc_k_dependent_constraints(BeEnc_ptr be_enc, node_ptr formula, int k,
                                    SbmcStateVars_ptr svars, SbmcInLoopArray& InLoop,
                                    be_ptr be_LoopExists, SbmcNodeInfoMap_ptr info_map);

#endif
