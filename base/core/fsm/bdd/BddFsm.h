/* The BDD finite-state machine: initial states, state constraints, input
   constraints, the partitioned transition relation and the fairness
   lists, with images, reachable states in frontier layers, deadlocks and
   fair states. Derived sets live in a cache that copies of the FSM share;
   any change to the FSM gives it its own cache (the reachable-state
   information is kept).

   Vocabulary: states are BDDs over current-state and frozen variables,
   state-input pairs over current-state, frozen and input variables.
   Every operation returning a BDD returns a new reference owned by the
   caller (bdd_free); BddFsm_get_trans, BddFsm_get_justice,
   BddFsm_get_compassion and BddFsm_get_bdd_encoding lend the FSM's own
   objects. The model's FSM is stored in the environment under
   ENV_BDD_FSM. */
#ifndef TESK_BASE_CORE_FSM_BDD_BDDFSM_H
#define TESK_BASE_CORE_FSM_BDD_BDDFSM_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsmCache.h"
#include "base/core/fsm/bdd/FairnessList.h"
#include "base/core/trans/bdd/BddTrans.h"
#include "base/core/utils/OStream.h"

typedef struct BddFsm_TAG* BddFsm_ptr;
#define BDD_FSM(x) ((BddFsm_ptr)(x))
#define BDD_FSM_CHECK_INSTANCE(x) core_assert(BDD_FSM(x) != NULL)

/* ---- Life cycle and fields ---- */
/* Takes new references to the three BDDs and takes over trans and both
   lists. Warns (without failing) when init or invar is FALSE. */
BddFsm_ptr BddFsm_create(BddEnc_ptr encoding, bdd_ptr init, bdd_ptr invar_states,
                         bdd_ptr invar_inputs, BddTrans_ptr trans, BddJusticeList_ptr justice,
                         BddCompassionList_ptr compassion);
void BddFsm_destroy(BddFsm_ptr self);
/* The environment's BDD FSM of the model, or null when none is stored. */
BddFsm_ptr BddFsm_get(const KavloEnv_ptr env);
/* Copies of trans and the lists, the same cache. */
BddFsm_ptr BddFsm_copy(const BddFsm_ptr self);
/* Shares the other's cache (keep_family) or takes a deep copy of it. */
void BddFsm_copy_cache(BddFsm_ptr self, const BddFsm_ptr other, boolean keep_family);

BddEnc_ptr BddFsm_get_bdd_encoding(const BddFsm_ptr self);
BddTrans_ptr BddFsm_get_trans(const BddFsm_ptr self);
BddJusticeList_ptr BddFsm_get_justice(const BddFsm_ptr self);
BddCompassionList_ptr BddFsm_get_compassion(const BddFsm_ptr self);
bdd_ptr BddFsm_get_init(const BddFsm_ptr self);
bdd_ptr BddFsm_get_state_constraints(const BddFsm_ptr self);
bdd_ptr BddFsm_get_input_constraints(const BddFsm_ptr self);

/* Setters store a new reference (or take over the object), free the old
   one and renew the cache. */
void BddFsm_set_init(BddFsm_ptr self, bdd_ptr init);
void BddFsm_set_state_constraints(BddFsm_ptr self, bdd_ptr constraints);
void BddFsm_set_input_constraints(BddFsm_ptr self, bdd_ptr constraints);
void BddFsm_set_trans(BddFsm_ptr self, BddTrans_ptr trans);
void BddFsm_set_justice(BddFsm_ptr self, BddJusticeList_ptr justice);
void BddFsm_set_compassion(BddFsm_ptr self, BddCompassionList_ptr compassion);

void BddFsm_apply_synchronous_product(BddFsm_ptr self, const BddFsm_ptr other);
/* With with_init false the initial states stay as they are. */
void BddFsm_apply_synchronous_product_custom(BddFsm_ptr self, const BddFsm_ptr other,
                                             boolean with_init);

/* ---- Images ---- */
bdd_ptr BddFsm_get_forward_image(const BddFsm_ptr self, bdd_ptr states);
bdd_ptr BddFsm_get_constrained_forward_image(const BddFsm_ptr self, bdd_ptr states,
                                             bdd_ptr constraints);
bdd_ptr BddFsm_get_input_constrained_forward_image(const BddFsm_ptr self, bdd_ptr states,
                                                   bdd_ptr constraints);
/* Reached states paired with every legal input. */
bdd_ptr BddFsm_get_forward_image_states_inputs(const BddFsm_ptr self, bdd_ptr states);
bdd_ptr BddFsm_get_constrained_forward_image_states_inputs(const BddFsm_ptr self, bdd_ptr states,
                                                           bdd_ptr constraints);
/* Predecessor states. */
bdd_ptr BddFsm_get_backward_image_states(const BddFsm_ptr self, bdd_ptr states);
bdd_ptr BddFsm_get_constrained_backward_image(const BddFsm_ptr self, bdd_ptr states,
                                              bdd_ptr constraints);
/* Predecessor state-input pairs. */
bdd_ptr BddFsm_get_backward_image(const BddFsm_ptr self, bdd_ptr states);
/* State-input pairs all of whose successors lie in the states. */
bdd_ptr BddFsm_get_strong_backward_image(const BddFsm_ptr self, bdd_ptr states);
/* State-input pairs with at least k successors in the states. */
bdd_ptr BddFsm_get_k_backward_image(const BddFsm_ptr self, bdd_ptr states, int k);

bdd_ptr BddFsm_states_inputs_to_states(const BddFsm_ptr self, bdd_ptr states_inputs);
bdd_ptr BddFsm_states_inputs_to_inputs(const BddFsm_ptr self, bdd_ptr states_inputs);
/* The inputs leading from a state of from into to. */
bdd_ptr BddFsm_states_to_states_get_inputs(const BddFsm_ptr self, bdd_ptr from, bdd_ptr to);
/* The state-input pairs that have a successor (within the reachable
   states when "use_reachable_states" is set), forward or backward. */
bdd_ptr BddFsm_get_legal_state_input_pairs(BddFsm_ptr self, boolean forward);
bdd_ptr BddFsm_states_inputs_pre_image(const BddFsm_ptr self, bdd_ptr states_inputs);
/* The conjunction of the forward clusters (cached). */
bdd_ptr BddFsm_get_monolithic_trans(BddFsm_ptr self);

/* ---- Reachability and deadlocks ---- */
/* Computes or extends the layers with at most k steps (-1: no limit) and
   t seconds of processor time (-1: no limit); whether it completed. */
boolean bdd_fsm_compute_reachable_states(BddFsm_ptr self, int k, int t);
/* The same; the number of layers into *diameter (may be null). */
boolean BddFsm_compute_reachable(BddFsm_ptr self, int k, int t, int* diameter);
/* Whether a forward search that has taken `step` steps from the initial
   states, each imaging its frontier or (once this answered true) all it
   reached, goes on imaging everything reached instead of the frontier:
   true when the frontier is more than one cube and its BDD is at least
   half as large as the reached set's. Both choices give the same reached
   sets, since the image of what was reached before the last step lies
   within it. The sizes are compared at every step up to 64 and then at
   every 16th step only. */
boolean BddFsm_reach_should_image_reached(DDMgr_ptr dd, bdd_ptr frontier, bdd_ptr reached,
                                          int step);
bdd_ptr BddFsm_get_reachable_states(BddFsm_ptr self);
void BddFsm_set_reachable_states(BddFsm_ptr self, bdd_ptr reachable);
boolean BddFsm_has_cached_reachable_states(const BddFsm_ptr self);
boolean BddFsm_reachable_states_computed(const BddFsm_ptr self);
/* The computed flag; lends the cache's layer array (layer i = reachable in
   at most i steps) and its size. */
boolean BddFsm_get_cached_reachable_states(const BddFsm_ptr self, bdd_ptr** layers, int* size);
/* Replaces the layers by the size BDDs of the CONS list (head = last
   layer); the list's BDDs and cells are consumed. */
void BddFsm_update_cached_reachable_states(BddFsm_ptr self, node_ptr layers, int size,
                                           boolean completed);
void BddFsm_copy_reachable_states(BddFsm_ptr self, const BddFsm_ptr other, boolean keep_family,
                                  boolean force_calculation);
int BddFsm_get_diameter(BddFsm_ptr self);
/* States at exactly distance d from the initial states; FALSE when d is
   negative or not below the number of layers. */
bdd_ptr BddFsm_get_reachable_states_at_distance(BddFsm_ptr self, int distance);
/* First d whose states include (respectively meet) states ∧ invar; -1. */
int BddFsm_get_distance_of_states(BddFsm_ptr self, bdd_ptr states);
int BddFsm_get_minimum_distance_of_states(BddFsm_ptr self, bdd_ptr states);
bdd_ptr BddFsm_get_not_successor_states(BddFsm_ptr self);
boolean BddFsm_is_total(BddFsm_ptr self);
bdd_ptr BddFsm_get_deadlock_states(BddFsm_ptr self);
boolean BddFsm_is_deadlock_free(BddFsm_ptr self);

/* ---- Fair states ---- */
bdd_ptr BddFsm_get_fair_states_inputs(BddFsm_ptr self);
bdd_ptr BddFsm_get_fair_states(BddFsm_ptr self);
boolean BddFsm_is_fair_states(BddFsm_ptr self, bdd_ptr states);
/* Forward Emerson-Lei: the reachable states that lie on, or are reached
   from, a reachable cycle meeting every justice constraint; empty exactly
   when no fair path starts in an initial state. Not cached. */
bdd_ptr BddFsm_get_fair_states_forward(BddFsm_ptr self);
bdd_ptr BddFsm_get_reverse_fair_states_inputs(BddFsm_ptr self);
bdd_ptr BddFsm_get_reverse_fair_states(BddFsm_ptr self);

/* Algorithms of the justice emptiness check (option
   "oreg_justice_emptiness_bdd_algorithm"). */
typedef enum BddOregJusticeEmptinessBddAlgorithmType_TAG {
  BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_INVALID = -1,
  BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_BWD = 0,
  BDD_OREG_JUSTICE_EMPTINESS_BDD_ALGORITHM_EL_FWD = 1,
} BddOregJusticeEmptinessBddAlgorithmType;

/* "EL_bwd" and "EL_fwd", exact comparison; -1 otherwise. */
BddOregJusticeEmptinessBddAlgorithmType BddFsm_el_algorithm_from_string(const char* name);
/* "Unknown" for any other value. */
const char* BddFsm_el_algorithm_to_string(BddOregJusticeEmptinessBddAlgorithmType value);
void BddFsm_print_el_algorithms(FILE* file);

/* Options the forward Emerson-Lei algorithm needs (a bit set). */
enum {
  BDD_FSM_EL_FWD_FORWARD_SEARCH = 1,             /* "forward_search" on */
  BDD_FSM_EL_FWD_LTL_TABLEAU_FORWARD_SEARCH = 2, /* "ltl_tableau_forward_search" on */
  BDD_FSM_EL_FWD_USE_REACHABLE_STATES = 4,       /* "use_reachable_states" on */
  BDD_FSM_EL_FWD_COUNTER_EXAMPLES = 8,           /* "counter_examples" off */
  BDD_FSM_EL_FWD_ALL = 15,
};
boolean BddFsm_el_fwd_check_options(const KavloEnv_ptr env, int flags, boolean verbose);
/* Forces the options of the flags; the saved values (4 booleans, one per
   flag) go to BddFsm_el_fwd_restore_options, which frees them. */
boolean* BddFsm_el_fwd_set_options(const KavloEnv_ptr env, int flags);
void BddFsm_el_fwd_restore_options(const KavloEnv_ptr env, int flags, boolean* saved);

/* ---- Checks, statistics and listings ---- */
typedef enum BddFsmTransPrinterFormat_TAG {
  BDD_FSM_TRANS_PRINTER_INVALID = -1,
  BDD_FSM_TRANS_PRINTER_SILENT = 0, /* the count only */
  BDD_FSM_TRANS_PRINTER_ZDL = 1,
  BDD_FSM_TRANS_PRINTER_CSV = 2,
  BDD_FSM_TRANS_PRINTER_DOT = 3,
} BddFsmTransPrinterFormat;

/* "zdl", "csv", "dot"; -1 otherwise. */
BddFsmTransPrinterFormat BddFsm_trans_format_from_string(const char* name);
/* Null for other values. */
const char* BddFsm_trans_format_to_string(BddFsmTransPrinterFormat format);
/* A new array (FREE it) of the listing formats; their number in *count. */
BddFsmTransPrinterFormat* BddFsm_trans_formats(int* count);

/* Totality and deadlock report on the output stream. */
void BddFsm_check_machine(BddFsm_ptr self);
void BddFsm_print_info(const BddFsm_ptr self, OStream_ptr stream);
void BddFsm_print_reachable_states_info(BddFsm_ptr self, boolean print_states,
                                        boolean print_defines, boolean print_formula,
                                        OStream_ptr stream);
void BddFsm_print_fair_states_info(BddFsm_ptr self, boolean print_states, OStream_ptr stream);
void BddFsm_print_fair_state_input_pairs_info(BddFsm_ptr self, boolean print_pairs,
                                              OStream_ptr stream);
void BddFsm_print_fair_transitions_info(BddFsm_ptr self, BddFsmTransPrinterFormat format,
                                        OStream_ptr stream);
/* Transitions leaving the state-input pairs. */
double BddFsm_count_transitions(const BddFsm_ptr self, bdd_ptr states_inputs);
/* Writes the asked sets of the environment's BDD FSM (and the ADD array of
   expr, when not null) as one DOT graph; 0 on success, 1 on failure. */
int BddFsm_dump_fsm(BddFsm_ptr self, const KavloEnv_ptr env, node_ptr expr, const char* label,
                    boolean dump_init, boolean dump_invar, boolean dump_trans, boolean dump_fair,
                    boolean dump_reachable, FILE* out);

/* Command bodies: the info operations framed by lines of 70 '#'; 0. */
int bdd_fsm_print_reachable_states_command(BddFsm_ptr self, const KavloEnv_ptr env,
                                           OStream_ptr stream, boolean print_states,
                                           boolean print_defines, boolean print_formula);
int bdd_fsm_print_fair_states_command(BddFsm_ptr self, const KavloEnv_ptr env, OStream_ptr stream,
                                      boolean print_states);
int bdd_fsm_print_fair_transitions_command(BddFsm_ptr self, const KavloEnv_ptr env,
                                           OStream_ptr stream, BddFsmTransPrinterFormat format);
int bdd_fsm_print_fair_state_input_pairs_command(BddFsm_ptr self, const KavloEnv_ptr env,
                                                 OStream_ptr stream, boolean print_pairs);

#endif
