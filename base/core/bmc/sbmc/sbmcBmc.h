/* The checks of one LTL (or LTL-fragment PSL) property by simple bounded
   model checking: one SAT problem per bound, or one incremental problem
   that grows with the bound and can prove the property by a simple-path
   completeness check. */
#ifndef TESK_BASE_CORE_BMC_SBMC_SBMCBMC_H
#define TESK_BASE_CORE_BMC_SBMC_SBMCBMC_H

#include "base/core/bmc/sbmc/sbmcUtils.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/utils/KavloEnv.h"

/* Checks bound k, or every bound 0..k with must_inc_length; l is a
   loopback value (relative values allowed). dump writes each problem in
   DIMACS with the file-name template. 0 when done, 1 when no SAT solver
   of the configured name exists. */
int Sbmc_gen_solve_ltl(KavloEnv_ptr env, Prop_ptr prop, int k, int l, boolean must_inc_length,
                       boolean must_solve, boolean dump, const char* dump_template);

/* The incremental check up to bound max_k. 0, or 1 when no incremental
   solver exists. */
int Sbmc_zigzag_incr(KavloEnv_ptr env, Prop_ptr prop, int max_k, boolean do_virtual_unrolling,
                     boolean do_completeness_check);

/* The same under assumptions (a node list of variables and NOT of
   variables); when the property is proved, *conflict_out receives a new
   node list of the assumptions the proof used. */
int Sbmc_zigzag_incr_with_assumptions(KavloEnv_ptr env, Prop_ptr prop, int max_k,
                                      boolean do_virtual_unrolling,
                                      boolean do_completeness_check, node_ptr assumptions,
                                      node_ptr* conflict_out);

/* A PSL property of the LTL fragment; 1 (with a message) for any other. */
int Sbmc_check_psl_property(KavloEnv_ptr env, Prop_ptr prop, boolean dump, boolean incremental,
                            boolean do_completeness_check, boolean do_virtual_unrolling,
                            boolean single_problem, int k, int l);

/* The layer of the translation variables of one incremental check. */
SbmcNodeInfoMap_ptr sbmc_declare_translation_vars(BeFsm_ptr be_fsm, BddEnc_ptr bdd_enc,
                                                  SbmcStateVars_ptr svars, node_ptr formula,
                                                  boolean do_virtual_unrolling,
                                                  node_ptr* simple_path_var);
void sbmc_remove_translation_vars(BeFsm_ptr be_fsm, BddEnc_ptr bdd_enc, SbmcNodeInfoMap_ptr map);

#endif
