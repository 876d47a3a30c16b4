/* BDD model checking of CTL and quantitative properties.

   Sets of states are referenced BDDs over the current-state and frozen
   variables of the FSM's encoding; every function returning a BDD returns
   a new reference that the caller frees. Every CTL result is a fair-CTL
   result on the reachable part of the model: the fixpoints keep to the
   fair states (justice constraints only) and, with the option
   use_reachable_states, to the reachable states.

   A path is a CONS list (NodeMgr_cons) of referenced BDDs built newest
   first: state s_n, input, state s_n-1, ..., state s_0; every cell owns
   one reference. */
#ifndef TESK_BASE_CORE_MC_MC_H
#define TESK_BASE_CORE_MC_MC_H

#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/defs.h"
#include "base/core/utils/lsList.h"

/* Installs the CTL, AG-only CTL and quantitative checkers into the
   property verify operation (Prop_set_checker). Called by the core
   start-up after the trace package (and again by its reset). Mc_quit
   leaves the slots installed: they are shared by every environment of
   the process and their functions work in whichever environment they are
   given. */
void Mc_init(const KavloEnv_ptr env);
void Mc_quit(const KavloEnv_ptr env);

/* ---------------------------------------------------------------- CTL */

/* Checks one CTL property: prints the verdict line on the output stream,
   sets the status and, when it fails and the option counter_examples is
   on, registers a counterexample trace and records its number. */
void Mc_check_ctl_spec(const KavloEnv_ptr env, Prop_ptr prop);
/* The same for an AG-only formula, against the reachable states with a
   shortest counterexample; other formulas only get a warning. */
void Mc_check_ag_only_spec(const KavloEnv_ptr env, Prop_ptr prop);

/* The states of the FSM satisfying the formula in the context (Nil for
   the main module); Nil gives true. */
bdd_ptr eval_ctl_spec(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr formula, node_ptr context);
/* A CONS list of formulas to the same list of BDD leaves (BDD nodes
   holding eval_ctl_spec of each); free_formula_list frees the BDDs. */
node_ptr eval_formula_list(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr list, node_ptr context);
void free_formula_list(DDMgr_ptr dd, node_ptr list);

/* "specification ", the property in the print method's format and " ". */
void mc_print_specification(OStream_ptr stream, Prop_ptr prop, int print_method);

/* Back end of check_pslspec: the property at the index (0 checked, 1 when
   its type is not PSL or the check failed), or every PSL property of the
   LTL subset when the index is -1 (the first failure returned at once). */
int Mc_check_psl_spec(const KavloEnv_ptr env, int index);
/* Verifies the property under an error frame when the BDD model was built
   (or cone_of_influence is on): 0, or 1 when an error ended the check;
   otherwise tells how to build the transition relation and returns 1. */
int mc_verify_prop_checking_partition(const KavloEnv_ptr env, Prop_ptr prop);

/* True when the formula holds no CTL temporal operator other than AG and
   at most one AG (counted into *count, started at 0 by the caller). */
boolean Ltl_is_ag_only_formula(node_ptr formula, int* count);

/* ----------------------------------------------------------- witnesses */

/* Extends the path from its head state into a witness of the formula
   (universal operators through their existential duals, so a failing
   universal formula gets its counterexample); the new head, or Nil when
   there is nothing to explain or no witness could be built (the given
   path is then unchanged, except that its head may have been narrowed to
   one state). */
node_ptr Mc_explain(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr path, node_ptr formula,
                    node_ptr context);

/* Frees the BDDs and cells of the path from its head up to (not
   including) the cell stop; mc_free_path frees all of it. */
void mc_free_path_until(DDMgr_ptr dd, NodeMgr_ptr nodes, node_ptr path, node_ptr stop);
static inline void mc_free_path(DDMgr_ptr dd, NodeMgr_ptr nodes, node_ptr path)
{
  mc_free_path_until(dd, nodes, path, Nil);
}

/* ------------------------------------------------------- quantitative */

/* Results of the counts besides a length. */
#define MC_COMPUTE_INFINITY -1
#define MC_COMPUTE_UNDEFINED -2

/* Evaluates a MIN or MAX property, prints "-- the result of ..." and
   stores the number; the status becomes Prop_Number. */
void Mc_check_compute(const KavloEnv_ptr env, Prop_ptr prop);
/* The count of a MINU or MAXU formula (possibly inside contexts). */
int eval_compute(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr n, node_ptr context);
/* "the result of " and the property in the print method's format. */
void mc_print_compute(OStream_ptr stream, Prop_ptr prop, int print_method);

/* ------------------------------------------------ language emptiness */

/* Prints on the output stream whether the FSM has a fair behaviour from
   an initial state (with allinit: from every initial state); returns 0. */
int Mc_CheckLanguageEmptiness(const KavloEnv_ptr env, const BddFsm_ptr fsm, boolean allinit,
                              boolean verbose);

/* Adds to the database an invariant for every property of the list that
   converts to one (Prop_convert_to_invar), in list order; a new list of
   their indices (PTR_FROM_INT), owned by the caller. */
lsList PropDbAccessor_convert_props_to_invar(PropDbAccessor_ptr self, lsList props);

#endif
