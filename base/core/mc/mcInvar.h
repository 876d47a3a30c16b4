/* Invariant checking with BDDs: a reachable bad state is searched by
   growing the states reached forward from the initial states and the
   states reached backward from the bad states towards each other. The
   strategy (option "check_invar_strategy") chooses forward steps only,
   backward steps only, or a heuristic mix of both; the strategy "bdd-bmc"
   needs bounded model checking and is refused while it is not available.
   Forward layers are kept in the BDD FSM's reachability cache, where later
   checks start from them. A failing invariant gets a counterexample
   "AG alpha Counterexample" that ends in a bad state. */
#ifndef TESK_BASE_CORE_MC_MCINVAR_H
#define TESK_BASE_CORE_MC_MCINVAR_H

#include "base/core/dd/DDMgr.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/defs.h"

/* Values of the option "check_invar_strategy". */
typedef enum Check_Strategy_TAG {
  FORWARD = 0,
  BACKWARD = 1,
  FORWARD_BACKWARD = 2,
  BDD_BMC = 3
} Check_Strategy;

/* Values of the option "check_invar_forward_backward_heuristic". */
typedef enum FB_Heuristic_TAG { ZIGZAG_HEURISTIC = 0, SMALLEST_BDD_HEURISTIC = 1 } FB_Heuristic;

/* Values of the option "check_invar_bddbmc_heuristic". */
typedef enum Bdd2bmc_Heuristic_TAG { STEP_HEURISTIC = 0, SIZE_HEURISTIC = 1 } Bdd2bmc_Heuristic;

/* The parameters of one invariant check; -1 leaves a field unset (the
   option keeps its value). */
typedef struct InvarCheckParams_TAG {
  int strategy;
  int fb_heuristic;
  int bdd2bmc_heuristic;
  int threshold;
  int bmc_length;
} InvarCheckParams;

/* (dd manager, Fb, Ff, Rf, Rb, turn): a decision of the turn. */
typedef boolean (*Mc_invar_heuristic)(DDMgr_ptr dd, bdd_ptr backward_frontier,
                                      bdd_ptr forward_frontier, bdd_ptr forward_reached,
                                      bdd_ptr backward_reached, int turn);

/* Checks the invariant property with the strategy of the options, prints
   the verdict and registers the counterexample. */
void Mc_check_invar(const KavloEnv_ptr env, Prop_ptr prop);

/* With trace_out: checks without printing and hands the counterexample
   (or null) to the caller instead of registering it; 0. Without: checks
   with "counter_examples" off and nothing printed; the result of switching
   the option back on when it was on, else 0. */
int Mc_check_invar_silently(const KavloEnv_ptr env, Prop_ptr prop, Trace_ptr* trace_out);

/* The check with the given strategy; trace_out and silent as above. */
void Mc_check_invar_with_strategy(const KavloEnv_ptr env, Prop_ptr prop, Check_Strategy strategy,
                                  Trace_ptr* trace_out, boolean silent);

/* The check itself over the symbols of the traces; sets the status and
   the trace of the property and prints the verdict unless silent. */
void check_invariant(const KavloEnv_ptr env, Prop_ptr prop, Check_Strategy strategy,
                     Trace_ptr* trace_out, boolean silent, NodeList_ptr symbols);

/* "invariant " and the property in the format. */
void mc_print_invariant(OStream_ptr stream, const Prop_ptr prop, int print_method);

/* The verdict line (and the counterexample) on the output stream. */
void mc_print_invariant_result(const KavloEnv_ptr env, const Prop_ptr prop);

/* The parameters as the options give them. */
void InvarCheckParams_from_options(InvarCheckParams* params, const KavloEnv_ptr env);

/* Installs the set fields of params into the options for the duration of
   the verification of prop, or of every invariant property of the
   database when prop is null; the options are restored in every case.
   0, or 1 when an error ended the verification. */
int Mc_check_invar_with_params(const KavloEnv_ptr env, Prop_ptr prop,
                               const InvarCheckParams* params);

/* The heuristics. direction: true asks for a backward step; stop: true
   goes on with BDDs. */
boolean invar_always_forward(DDMgr_ptr dd, bdd_ptr fb, bdd_ptr ff, bdd_ptr rf, bdd_ptr rb,
                             int turn);
boolean invar_always_backward(DDMgr_ptr dd, bdd_ptr fb, bdd_ptr ff, bdd_ptr rf, bdd_ptr rb,
                              int turn);
boolean invar_never_stop(DDMgr_ptr dd, bdd_ptr fb, bdd_ptr ff, bdd_ptr rf, bdd_ptr rb, int turn);

#endif
