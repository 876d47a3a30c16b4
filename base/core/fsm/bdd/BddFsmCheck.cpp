/* Checks, statistics and dumps of the BDD FSM, and the bodies of the
   commands that print them. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/dd/DDMgr_private.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/bdd/bddFsmInt.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

double bdd_fsm_log2(double x) { return log(x) / 0.6931471805599453; }

MasterPrinter_ptr bdd_fsm_wff_printer(const BddFsm_ptr self)
{
  return MasterPrinter_get(bdd_fsm_env(self));
}

/* ------------------------------------------------------------------ */
/* Checking the machine                                                */

static const char* const rule58 = "##########################################################\n";

void BddFsm_check_machine(BddFsm_ptr self)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  ErrorMgr_ptr errmgr = bdd_fsm_errmgr(self);
  OStream_ptr out = bdd_fsm_out(self);

  dd_log_above(dd, 0, "Checking totality and deadlock states.\n");
  if (bdd_is_false(dd, self->init)) ErrorMgr_warning_fsm_init_empty(errmgr);
  if (bdd_is_false(dd, self->invar_states)) ErrorMgr_warning_fsm_invar_empty(errmgr);

  bdd_ptr fair = BddFsm_get_fair_states_inputs(self);
  if (bdd_is_false(dd, fair))
    ErrorMgr_warning_fsm_fairness_empty(errmgr);
  else if (bdd_isnot_false(dd, self->init) && !bdd_intersects(dd, self->init, fair)) {
    ErrorMgr_warning_fsm_init_and_fairness_empty(errmgr);
  }
  bdd_free(dd, fair);

  if (BddFsm_is_total(self)) {
    OStream_printf(out, "\n%s", rule58);
    OStream_printf(out, "The transition relation is total: No deadlock state exists\n");
    OStream_printf(out, "%s", rule58);
    return;
  }

  bdd_ptr none = BddFsm_get_not_successor_states(self);
  bdd_ptr state = BddEnc_pick_one_state(self->enc, none);
  bdd_free(dd, none);
  OStream_printf(out, "\n%s", rule58);
  OStream_printf(out, "The transition relation is not total. A state without\n");
  OStream_printf(out, "successors is:\n");

  array_t* layers = SymbTable_get_class_layer_names(self->symb_table, NULL);
  array_t* no_layers = layers == NULL ? array_alloc(sizeof(char*), 0) : NULL;
  NodeList_ptr symbols =
      SymbTable_get_layers_vars(self->symb_table, layers != NULL ? layers : no_layers);
  if (no_layers != NULL) array_free(no_layers);
  BddEnc_push_print_frame(self->enc, symbols, false);
  BddEnc_print_minterm(self->enc, state, NULL, out, NULL);
  bdd_free(dd, state);

  if (!BddFsm_reachable_states_computed(self) && !opt_use_reachable_states(bdd_fsm_opts(self))) {
    OStream_printf(out, "NOTE: No-successor states could be non-reachable, so\n");
    OStream_printf(out, "      the machine could still be deadlock-free.\n");
    OStream_printf(out, "      Reachable states have to be computed to check this.\n");
  }
  else if (BddFsm_is_deadlock_free(self)) {
    OStream_printf(out, "However, all the states without successors are\n");
    OStream_printf(out, "non-reachable, so the machine is deadlock-free.\n");
  }
  else {
    OStream_printf(out, "The transition relation is not deadlock-free.\n");
    OStream_printf(out, "A deadlock state is:\n");
    bdd_ptr deadlocks = BddFsm_get_deadlock_states(self);
    bdd_ptr deadlock = BddEnc_pick_one_state(self->enc, deadlocks);
    bdd_free(dd, deadlocks);
    BddEnc_print_minterm(self->enc, deadlock, NULL, out, NULL);
    bdd_free(dd, deadlock);
  }

  BddEnc_pop_print_frame(self->enc);
  NodeList_destroy(symbols);
  OStream_printf(out, "%s\n", rule58);
}

/* ------------------------------------------------------------------ */
/* Statistics                                                          */

void BddFsm_print_info(const BddFsm_ptr self, OStream_ptr stream)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  OStream_printf(stream, "Statistics on BDD FSM machine.\n");
  OStream_printf(stream, "BDD nodes representing init set of states: %d\n",
                 bdd_size(dd, self->init));
  OStream_printf(stream, "BDD nodes representing state constraints: %d\n",
                 bdd_size(dd, self->invar_states));
  OStream_printf(stream, "BDD nodes representing input constraints: %d\n",
                 bdd_size(dd, self->invar_inputs));
  OStream_flush(stream);
  BddTrans_print_short_info(self->trans, OStream_get_stream(stream));
}

void bdd_fsm_print_count_line(OStream_ptr stream, const char* what, double count, double total)
{
  OStream_printf(stream, "%s: %g (2^%g) out of %g (2^%g)\n", what, count, bdd_fsm_log2(count),
                 total, bdd_fsm_log2(total));
}

bdd_ptr bdd_fsm_print_fair_pairs_count(BddFsm_ptr self, const char* what,
                                       double (*count)(const BddFsm_ptr, bdd_ptr),
                                       OStream_ptr stream)
{
  bdd_ptr fair = BddFsm_get_fair_states_inputs(self);
  bdd_ptr mask = BddEnc_get_all_mask_bdd(self->enc);
  bdd_ptr pairs = bdd_and(self->dd, fair, mask);
  bdd_free(self->dd, fair);
  bdd_fsm_print_count_line(stream, what, count(self, pairs),
                           BddEnc_count_minterms_of_bdd(self->enc, mask));
  bdd_free(self->dd, mask);
  return pairs;
}

/* Prints the count line of set ∧ the state mask against the mask; returns
   set ∧ mask. The set is consumed. */
static bdd_ptr print_states_count(BddFsm_ptr self, bdd_ptr set, const char* what,
                                  OStream_ptr stream)
{
  DDMgr_ptr dd = self->dd;
  bdd_ptr mask = BddEnc_get_state_frozen_mask_bdd(self->enc);
  bdd_ptr states = bdd_and(dd, set, mask);
  bdd_free(dd, set);
  bdd_fsm_print_count_line(stream, what, BddEnc_count_states_of_bdd(self->enc, states),
                           BddEnc_count_states_of_bdd(self->enc, mask));
  bdd_free(dd, mask);
  return states;
}

void BddFsm_print_reachable_states_info(BddFsm_ptr self, boolean print_states,
                                        boolean print_defines, boolean print_formula,
                                        OStream_ptr stream)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  BddEnc_ptr enc = self->enc;
  bdd_ptr reachable = BddFsm_get_reachable_states(self);
  if (BddFsm_reachable_states_computed(self)) {
    OStream_printf(stream, "system diameter: %d\n", BddFsm_get_diameter(self));
  }
  else {
    OStream_printf(stream, "system diameter: N/A\n");
  }
  bdd_ptr states = print_states_count(self, reachable, "reachable states", stream);

  if (print_states) {
    BddEnc_print_states(enc, states, false, print_defines, NULL, stream, NULL);
  }
  else if (print_formula) {
    /* The state and frozen variables of the committed layers, bits left
       out. */
    NodeList_ptr vars = SymbTable_get_layers_state_frozen_vars(
        self->symb_table, BaseEnc_get_layer_names(BASE_ENC(enc)));
    BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(enc));
    NodeList_ptr scalars = NodeList_create();
    for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr var = NodeList_get_elem_at(vars, it);
      if (!BoolEnc_is_var_bit(bool_enc, var)) NodeList_append(scalars, var);
    }
    NodeList_destroy(vars);
    OStream_printf(stream, "\nFORMULA = \n");
    BddEnc_print_bdd_wff(enc, states, scalars, true, false, 0, stream);
    NodeList_destroy(scalars);
  }
  bdd_free(dd, states);
}

void BddFsm_print_fair_states_info(BddFsm_ptr self, boolean print_states, OStream_ptr stream)
{
  BDD_FSM_CHECK_INSTANCE(self);
  bdd_ptr states = print_states_count(self, BddFsm_get_fair_states(self), "fair states", stream);
  if (print_states) BddEnc_print_states(self->enc, states, false, true, NULL, stream, NULL);
  bdd_free(self->dd, states);
}

void BddFsm_print_fair_state_input_pairs_info(BddFsm_ptr self, boolean print_pairs,
                                              OStream_ptr stream)
{
  BDD_FSM_CHECK_INSTANCE(self);
  bdd_ptr pairs = bdd_fsm_print_fair_pairs_count(
      self, "Fair state-input pairs",
      [](const BddFsm_ptr fsm, bdd_ptr b) { return BddEnc_count_minterms_of_bdd(fsm->enc, b); },
      stream);
  if (print_pairs) BddEnc_print_state_input_pairs(self->enc, pairs, false, NULL, stream, NULL);
  bdd_free(self->dd, pairs);
}

/* ------------------------------------------------------------------ */
/* Counting transitions                                                */

bdd_ptr bdd_fsm_successors_of_pair(const BddFsm_ptr self, bdd_ptr pair)
{
  DDMgr_ptr dd = self->dd;
  bdd_ptr one = bdd_true(dd);
  bdd_ptr image = BddFsm_get_constrained_forward_image(self, one, pair);
  bdd_free(dd, one);
  bdd_ptr mask = BddEnc_get_state_frozen_mask_bdd(self->enc);
  bdd_ptr result = bdd_and(dd, image, mask);
  bdd_free(dd, image);
  bdd_free(dd, mask);
  return result;
}

double BddFsm_count_transitions(const BddFsm_ptr self, bdd_ptr states_inputs)
{
  BDD_FSM_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr mask = BddEnc_get_state_frozen_mask_bdd(self->enc);
  bdd_ptr rest = bdd_and(dd, states_inputs, mask);
  bdd_free(dd, mask);
  double count = 0;
  /* One state-input minterm at a time: no array of all the minterms. */
  while (bdd_isnot_false(dd, rest)) {
    bdd_ptr pair = BddEnc_pick_state_input(self->enc, rest);
    bdd_ptr successors = bdd_fsm_successors_of_pair(self, pair);
    count += BddEnc_count_states_of_bdd(self->enc, successors);
    bdd_free(dd, successors);
    bdd_ptr others = bdd_not(dd, pair);
    bdd_free(dd, pair);
    bdd_and_accumulate(dd, &rest, others);
    bdd_free(dd, others);
  }
  bdd_free(dd, rest);
  return count;
}

/* ------------------------------------------------------------------ */
/* Dumping                                                             */

[[noreturn]] static void dump_label_failure(const char* message, int line)
{
  fprintf(stderr, "%s:%d:%s: %s", "core/fsm/bdd/BddFsm", line, "BddFsm_dump_fsm", message);
  exit(5);
}

int BddFsm_dump_fsm(BddFsm_ptr self, const KavloEnv_ptr env, node_ptr expr, const char* label,
                    boolean dump_init, boolean dump_invar, boolean dump_trans, boolean dump_fair,
                    boolean dump_reachable, FILE* out)
{
  BDD_FSM_CHECK_INSTANCE(self);
  BddFsm_ptr fsm =
      KavloEnv_has_value(env, ENV_BDD_FSM) ? BddFsm_get(env) : self;
  DDMgr_ptr dd = fsm->dd;
  BddEnc_ptr enc = fsm->enc;

  std::vector<std::string> labels;
  std::vector<bdd_ptr> sets;
  if (dump_init) {
    labels.emplace_back("Init");
    sets.push_back(BddFsm_get_init(fsm));
  }
  if (dump_invar) {
    labels.emplace_back("Invar");
    sets.push_back(BddFsm_get_state_constraints(fsm));
  }
  if (dump_trans) {
    labels.emplace_back("Trans");
    sets.push_back(BddFsm_get_monolithic_trans(fsm));
  }
  if (dump_fair) {
    labels.emplace_back("Fair");
    sets.push_back(BddFsm_get_fair_states(fsm));
  }
  if (dump_reachable) {
    labels.emplace_back("Reachables");
    sets.push_back(BddFsm_get_reachable_states(fsm));
  }

  AddVec_ptr adds = AddVec_create((int)sets.size());
  for (size_t i = 0; i < sets.size(); ++i) {
    AddVec_set_n(adds, (int)i, bdd_to_add(dd, sets[i]));
    bdd_free(dd, sets[i]);
  }

  if (expr != Nil) {
    AddVec_ptr values = BddEnc_expr_to_add_array(enc, expr, Nil);
    const int n = AddVec_get_size(values);
    const int width = n > 0 ? (int)floor(log10((double)n)) : 0;
    const char* text = label != NULL ? label : "";
    const size_t size = strlen(text) + (size_t)width + 9;
    std::vector<char> buffer(size);
    const int first = AddVec_get_size(adds);
    for (int i = 0; i < n; ++i) {
      const int written = snprintf(buffer.data(), size, "%s[%0*d]", text, width, i);
      if (written < 0) dump_label_failure("Error in buffer writing", __LINE__);
      if ((size_t)written >= size) dump_label_failure("String buffer overflow", __LINE__);
      labels.emplace_back(buffer.data());
      AddVec_set_n(adds, first + i, add_dup(AddVec_get_n(values, i)));
    }
    AddVec_destroy(dd, values);
  }

  std::vector<const char*> names;
  for (const std::string& l : labels) names.push_back(l.c_str());
  const boolean failed = bdd_enc_dump_add_array(enc, adds, names.data(), out, true);
  AddVec_destroy(dd, adds);
  return failed ? 1 : 0;
}

/* ------------------------------------------------------------------ */
/* Command bodies                                                      */

/* Runs the report between two lines of 70 '#' on the output stream; 0. */
static int framed(const KavloEnv_ptr env, const std::function<void()>& report)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  const std::string rule = std::string(70, '#') + "\n";
  StreamMgr_print_output(streams, "%s", rule.c_str());
  report();
  StreamMgr_print_output(streams, "%s", rule.c_str());
  return 0;
}

int bdd_fsm_print_reachable_states_command(BddFsm_ptr self, const KavloEnv_ptr env,
                                           OStream_ptr stream, boolean print_states,
                                           boolean print_defines, boolean print_formula)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  set_forward_search(opts);
  set_print_reachable(opts);
  BddFsm_ptr fsm =
      KavloEnv_has_value(env, ENV_BDD_FSM) ? BddFsm_get(env) : self;
  return framed(env, [&] {
    BddFsm_print_reachable_states_info(fsm, print_states, print_defines, print_formula, stream);
  });
}

int bdd_fsm_print_fair_states_command(BddFsm_ptr self, const KavloEnv_ptr env, OStream_ptr stream,
                                      boolean print_states)
{
  return framed(env, [&] { BddFsm_print_fair_states_info(self, print_states, stream); });
}

int bdd_fsm_print_fair_transitions_command(BddFsm_ptr self, const KavloEnv_ptr env,
                                           OStream_ptr stream, BddFsmTransPrinterFormat format)
{
  return framed(env, [&] { BddFsm_print_fair_transitions_info(self, format, stream); });
}

int bdd_fsm_print_fair_state_input_pairs_command(BddFsm_ptr self, const KavloEnv_ptr env,
                                                 OStream_ptr stream, boolean print_pairs)
{
  return framed(env, [&] { BddFsm_print_fair_state_input_pairs_info(self, print_pairs, stream); });
}
