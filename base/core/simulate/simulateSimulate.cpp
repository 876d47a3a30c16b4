/* The simulator's commands: picking the current state, simulating steps
   into the current trace, going to a state of a stored trace and printing
   the current state. */
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/simulate/SimulateState.h"
#include "base/core/simulate/simulate.h"
#include "base/core/simulate/simulateInt.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceOpt.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

#define SIMULATION_TRACE_DESC "Simulation Trace"

namespace {

/* The model's scalar FSM, whose symbols new simulation traces carry. */
SexpFsm_ptr model_sexp_fsm(KavloEnv_ptr env)
{
  SexpFsm_ptr fsm = SexpFsm_get(env);
  if (fsm == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: the scalar FSM of the model is missing",
                            __FILE__, __LINE__, "Simulate");
  }
  return fsm;
}

BddFsm_ptr model_bdd_fsm(KavloEnv_ptr env)
{
  BddFsm_ptr fsm = BddFsm_get(env);
  if (fsm == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: the BDD FSM of the model is missing",
                            __FILE__, __LINE__, "Simulate");
  }
  return fsm;
}

/* Prints the values of the scalar FSM's state and frozen variables in the
   state (a state says nothing of the inputs). */
void print_state(KavloEnv_ptr env, BddEnc_ptr enc, bdd_ptr state, boolean changes_only)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  SexpFsm_ptr fsm = model_sexp_fsm(env);
  SymbTable_ptr st = SexpFsm_get_symb_table(fsm);
  NodeList_ptr vars = SexpFsm_get_vars_list(fsm);
  struct Symbols {
    NodeList_ptr list = NodeList_create();
    ~Symbols() { NodeList_destroy(list); }
  } shown;
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    if (!SymbTable_is_symbol_input_var(st, var)) NodeList_append(shown.list, var);
  }
  BddEnc_push_print_frame(enc, shown.list, changes_only);
  struct Pop {
    BddEnc_ptr enc;
    ~Pop() { BddEnc_pop_print_frame(enc); }
  } pop{enc};
  BddEnc_print_minterm(enc, state, NULL, StreamMgr_get_output_ostream(streams), NULL);
}

/* Registers the trace, makes it the current one and gives its position. */
int register_as_current(TraceMgr_ptr tm, Trace_ptr trace)
{
  const int position = TraceMgr_register_trace(tm, trace);
  TraceMgr_set_current_trace_number(tm, position);
  return position;
}

/* A new simulation trace: the labelled trace up to the labelled step. */
Trace_ptr copy_up_to_label(TraceMgr_ptr tm, node_ptr label)
{
  Trace_ptr source = TraceMgr_get_trace_at_index(tm, TraceUtils_label_get_trace(label));
  Trace_ptr copy = Trace_copy(source, TraceMgr_get_iterator_from_label(tm, label), false);
  Trace_set_desc(copy, SIMULATION_TRACE_DESC);
  Trace_set_type(copy, TRACE_TYPE_SIMULATION);
  return copy;
}

/* The frozen and state values of the labelled step. */
bdd_ptr labelled_state(TraceMgr_ptr tm, node_ptr label, BddEnc_ptr enc)
{
  Trace_ptr source = TraceMgr_get_trace_at_index(tm, TraceUtils_label_get_trace(label));
  return TraceUtils_step_to_bdd(source, TraceMgr_get_iterator_from_label(tm, label),
                                TRACE_MASK_FROZEN_STATE, enc);
}

/* A path under construction, its BDDs owned. */
typedef std::vector<BddRef> Path;

}  // namespace

/* ---------------------------------------------------------------- picking */

int Simulate_pick_state_from_fsm(const KavloEnv_ptr env, BddFsm_ptr fsm, int mode,
                                 boolean display_all, bdd_ptr constraint)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  TraceMgr_ptr tm = TraceMgr_get(env);

  BddRef init(dd, BddFsm_get_init(fsm));
  BddRef invar(dd, BddFsm_get_state_constraints(fsm));
  bdd_and_accumulate(dd, init.slot(), invar.get());
  BddRef states(dd, BddEnc_apply_state_frozen_mask(enc, init.get()));
  if (constraint != NULL) bdd_and_accumulate(dd, states.slot(), constraint);

  /* decided on the set itself: a count of states overflows any integer */
  if (bdd_is_false(dd, states.get())) {
    StreamMgr_print_error(streams, "The set of initial states is EMPTY. No state can be chosen.\n");
    return -1;
  }

  BddRef state(dd, Simulate_ChooseOneState(env, fsm, states.get(), mode, display_all));
  if (state.get() == NULL || bdd_is_false(dd, state.get())) {
    StreamMgr_print_error(streams, "Chosen state is the EMPTY set. No state has been chosen.\n");
    return -1;
  }

  SexpFsm_ptr sexp = model_sexp_fsm(env);
  SimulateState_set_in_env(env, state.get(),
                           TraceUtils_make_label(NodeMgr_get(env), TraceMgr_get_size(tm), 0));
  Trace_ptr trace = Trace_create(SexpFsm_get_symb_table(sexp), SIMULATION_TRACE_DESC,
                                 TRACE_TYPE_SIMULATION, SexpFsm_get_symbols_list(sexp), false);
  Mc_trace_step_put_state_from_bdd(trace, Trace_first_iter(trace), enc, state.get());
  return register_as_current(tm, trace);
}

int Simulate_pick_state(const KavloEnv_ptr env, node_ptr label, int mode, boolean display_all,
                        boolean verbose, bdd_ptr constraint)
{
  TraceMgr_ptr tm = TraceMgr_get(env);
  int position;
  if (label != Nil) {
    BddEnc_ptr enc = BddFsm_get_bdd_encoding(model_bdd_fsm(env));
    BddRef state(BddEnc_get_dd_manager(enc), labelled_state(tm, label, enc));
    const int step = TraceMgr_get_abs_index_from_label(tm, label);
    position = register_as_current(tm, copy_up_to_label(tm, label));
    SimulateState_set_in_env(env, state.get(),
                             TraceUtils_make_label(NodeMgr_get(env), position, step));
  }
  else {
    position = Simulate_pick_state_from_fsm(env, model_bdd_fsm(env), mode, display_all, constraint);
  }

  if (position == -1) {
    StreamMgr_print_error(StreamMgr_get(env),
                          constraint != NULL
                              ? "No trace: constraint and initial state are inconsistent\n"
                              : "No trace: initial state is inconsistent\n");
    return 1;
  }
  if (verbose) TraceMgr_execute_plugin(tm, NULL, -1, -1);
  return 0;
}

node_ptr Simulate_copy_trace_from_label(const KavloEnv_ptr env, TraceMgr_ptr tm, const char* text,
                                        int* position)
{
  node_ptr label = TraceUtils_parse_trace_label(NodeMgr_get(env), text);
  if (label == Nil || !TraceMgr_is_valid_trace_label(tm, label)) {
    StreamMgr_print_error(StreamMgr_get(env), "Label \"%s\" is invalid\n", text);
    *position = -1;
    return Nil;
  }
  *position = register_as_current(tm, copy_up_to_label(tm, label));
  return label;
}

/* ------------------------------------------------------------- simulating */

void Simulate_free_path(const KavloEnv_ptr env, DDMgr_ptr dd, node_ptr path)
{
  for (node_ptr p = path; p != Nil; p = node_get_right(p)) {
    bdd_ptr b = (bdd_ptr)node_get_left(p);
    if (b != NULL) bdd_free(dd, b);
  }
  NodeMgr_free_list(NodeMgr_get(env), path);
}

namespace {

/* The path of Simulate_MultipleSteps, its BDDs owned. */
Path simulate_path(KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr constraint, boolean time_shift,
                   int mode, int steps, boolean display_all)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  Path path;

  SimulateState_ptr sim = SimulateState_get(env);
  BddRef current(dd, sim != NULL ? SimulateState_get_bdd(sim) : NULL);
  if (current.get() == NULL) return path;
  path.emplace_back(dd, bdd_dup(current.get()));
  BddRef mask(dd, BddEnc_get_state_frozen_mask_bdd(enc));
  BddRef c(dd, constraint == NULL ? bdd_true(dd)
               : time_shift       ? BddEnc_state_var_to_next_state_var(enc, constraint)
                                  : bdd_dup(constraint));

  for (int k = 1; k <= steps; ++k) {
    if (opt_verbose_level_gt(opts, 1)) {
      const char* fmt =
          mode == SIMULATE_MODE_RANDOM        ? "**********  Random mode Simulation step %d  **********\n"
          : mode == SIMULATE_MODE_INTERACTIVE ? "********  Interactive mode Simulation step %d  *********\n"
                                              : "*******  Deterministic mode Simulation step %d  *******\n";
      Logger_log(Logger_get(env), fmt, k);
    }
    BddRef next(dd, BddFsm_get_constrained_forward_image(fsm, current.get(), c.get()));
    bdd_and_accumulate(dd, next.slot(), mask.get());
    if (bdd_is_false(dd, next.get())) {
      StreamMgr_print_error(streams, "No future state exists");
      StreamMgr_print_error(streams, path.size() == 1 ? ": trace not built.\n" : ".");
      StreamMgr_print_error(streams, "Simulation stopped at step %d.\n", k);
      break;
    }
    bdd_ptr input = NULL;
    bdd_ptr state = NULL;
    /* the input recorded satisfies the constraint as well */
    simulate_choose_state_input(env, fsm, current.get(), next.get(),
                                bdd_is_true(dd, c.get()) ? NULL : c.get(), mode, display_all,
                                &input, &state);
    BddRef chosen_input(dd, input);
    BddRef chosen_state(dd, state);
    if (chosen_state.get() == NULL || bdd_is_false(dd, chosen_state.get())) {
      StreamMgr_print_error(streams, "\nCan't find a future state. Simulation stopped at step %d.\n",
                            k);
      break;
    }
    path.emplace_back(dd, chosen_input.get() != NULL ? chosen_input.release() : bdd_true(dd));
    current = BddRef(dd, bdd_dup(chosen_state.get()));
    path.push_back(std::move(chosen_state));
  }
  return path;
}

/* The cells of a path over the BDDs of the vector (still owned by it). */
struct PathCells {
  NodeMgr_ptr nodes;
  node_ptr cells = Nil;
  PathCells(NodeMgr_ptr nm, const Path& path) : nodes(nm)
  {
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      cells = NodeMgr_cons(nodes, (node_ptr)it->get(), cells);
    }
  }
  ~PathCells() { NodeMgr_free_list(nodes, cells); }
};

}  // namespace

node_ptr Simulate_MultipleSteps(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr constraint,
                                boolean time_shift, int mode, int steps, boolean display_all)
{
  Path path = simulate_path(env, fsm, constraint, time_shift, mode, steps, display_all);
  node_ptr cells = Nil;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    cells = NodeMgr_cons(NodeMgr_get(env), (node_ptr)it->release(), cells);
  }
  return cells;
}

int Simulate_simulate(const KavloEnv_ptr env, boolean time_shift, int mode, int steps,
                      boolean display_all, boolean print_trace, boolean changes_only,
                      bdd_ptr constraint)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  TraceMgr_ptr tm = TraceMgr_get(env);
  BddFsm_ptr fsm = model_bdd_fsm(env);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  NodeMgr_ptr nodes = NodeMgr_get(env);

  SimulateState_ptr sim = SimulateState_get(env);
  node_ptr label = sim != NULL ? SimulateState_get_trace_label(sim) : Nil;
  if (label == Nil) return 1;
  StreamMgr_print_output(streams, "********  Simulation Starting From State %d.%d   ********\n",
                         TraceUtils_label_get_trace(label) + 1,
                         TraceUtils_label_get_state(label) + 1);

  Path path = simulate_path(env, fsm, constraint, time_shift, mode, steps, display_all);
  if (path.empty()) return 1;

  const int cur = TraceMgr_get_current_trace_number(tm);
  Trace_ptr trace = TraceMgr_get_trace_at_index(tm, cur);
  const int from_here = (int)Trace_get_length(trace);
  {
    PathCells cells(nodes, path);
    /* the piece speaks the current trace's language, whatever its origin */
    Trace_ptr piece = Mc_create_trace_from_bdd_state_input_list(
        enc, Trace_get_symbols(trace), NULL, TRACE_TYPE_UNSPECIFIED, cells.cells);
    Trace_concat(trace, &piece);
  }

  if (print_trace) {
    if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
      Logger_log(Logger_get(env),
                 "#####################################################\n"
                 "######         Print Of Current Trace         #######\n"
                 "#####################################################\n");
    }
    TraceOpt_ptr opt = trace_opt_update_from_env(env);
    struct OptOwner {
      TraceOpt_ptr opt;
      ~OptOwner() { TraceOpt_destroy(opt); }
    } owner{opt};
    TraceOpt_set_from_here(opt, from_here);
    TraceMgr_execute_plugin(tm, opt, changes_only ? 0 : 1, cur);
  }

  BddRef last(BddEnc_get_dd_manager(enc),
              TraceUtils_step_to_bdd(trace, Trace_last_iter(trace), TRACE_MASK_FROZEN_STATE, enc));
  SimulateState_set_in_env(env, last.get(),
                           TraceUtils_make_label(nodes, cur, (int)Trace_get_length(trace)));
  return 0;
}

/* ------------------------------------------------ going to, printing a state */

int Simulate_goto_state(const KavloEnv_ptr env, node_ptr label)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  TraceMgr_ptr tm = TraceMgr_get(env);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(model_bdd_fsm(env));
  BddRef state(BddEnc_get_dd_manager(enc), labelled_state(tm, label, enc));
  Trace_ptr copy = copy_up_to_label(tm, label);
  node_ptr new_label = TraceUtils_make_label(NodeMgr_get(env), TraceMgr_get_size(tm),
                                             TraceMgr_get_abs_index_from_label(tm, label));
  register_as_current(tm, copy);
  SimulateState_set_in_env(env, state.get(), new_label);

  StreamMgr_print_output(streams, "The current state for new trace is:\n");
  StreamMgr_print_output(streams, "-> State %d.%d <-\n", TraceUtils_label_get_trace(new_label) + 1,
                         TraceUtils_label_get_state(new_label) + 1);
  StreamMgr_set_indent_size(streams, 2);
  struct Unindent {
    StreamMgr_ptr streams;
    ~Unindent() { StreamMgr_reset_indent_size(streams); }
  } unindent{streams};
  print_state(env, enc, state.get(), true);
  return 0;
}

int Simulate_print_current_state(const KavloEnv_ptr env, boolean label_only)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  SimulateState_ptr sim = SimulateState_get(env);
  node_ptr label = sim != NULL ? SimulateState_get_trace_label(sim) : Nil;
  if (label == Nil) return 0;
  StreamMgr_print_output(streams, "Current state is %d.%d\n", TraceUtils_label_get_trace(label) + 1,
                         TraceUtils_label_get_state(label) + 1);
  if (!label_only) {
    BddEnc_ptr enc = BddFsm_get_bdd_encoding(model_bdd_fsm(env));
    BddRef state(BddEnc_get_dd_manager(enc), SimulateState_get_bdd(sim));
    if (state.get() != NULL) print_state(env, enc, state.get(), false);
  }
  return 0;
}
