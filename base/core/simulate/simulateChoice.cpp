/* Choosing the next state (and the input leading to it): deterministic and
   random picks straight from the BDD, and the interactive choice, which
   narrows the candidates with constraints read from the user until few
   enough remain, lists them numbered and reads the user's number.

   An interrupt or the end of the input while the user is asked abandons
   the choice. The interrupt handler installed during the questions only
   records the request in the error manager (no jump out of the handler);
   the readers see it when the blocked read returns. */
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/opt/opt.h"
#include "base/core/simulate/simulate.h"
#include "base/core/simulate/simulateInt.h"
#include "base/core/trace/trace.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/array.h"

/* ------------------------------------------------------------ choice table */

typedef struct SimulateChoiceTable_TAG {
  SymbTable_ptr st;
  BddEnc_ptr enc;
  DDMgr_ptr dd;
  BddRef from; /* empty without a previous state */
  int count;
  std::vector<BddRef> states;
  std::vector<int> input_counts;               /* empty without a previous state */
  std::vector<std::vector<BddRef>> inputs;     /* likewise */
} SimulateChoiceTable;

namespace {

boolean encoding_has_state_vars(BddEnc_ptr enc)
{
  NodeList_ptr layers = BaseEnc_get_committed_layers(BASE_ENC(enc));
  for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(layers, it));
    if (SymbLayer_get_state_vars_num(layer) > 0 || SymbLayer_get_frozen_vars_num(layer) > 0) {
      return true;
    }
  }
  return false;
}

/* The layer names of the table's default class (the class's own array, or
   null). */
array_t* default_class_layers(SymbTable_ptr st) { return SymbTable_get_class_layer_names(st, NULL); }

boolean default_class_has_inputs(SymbTable_ptr st)
{
  array_t* names = default_class_layers(st);
  if (names == NULL) return false;
  for (int i = 0; i < array_n(names); ++i) {
    SymbLayer_ptr layer = SymbTable_get_layer(st, array_fetch(char*, names, i));
    if (layer != NULL && SymbLayer_get_input_vars_num(layer) > 0) return true;
  }
  return false;
}

/* The visible state or input symbols of the default class's layers:
   variables and the defines of that kind, without the defines that read
   next values (a single state or input does not give them). */
NodeList_ptr shown_symbols(SymbTable_ptr st, boolean inputs)
{
  array_t* names = default_class_layers(st);
  NodeList_ptr all = NodeList_create();
  if (names != NULL) {
    NodeList_ptr found = inputs ? SymbTable_get_layers_input_symbols(st, names)
                                : SymbTable_get_layers_state_symbols(st, names);
    for (NodeListIter it = NodeList_get_first_iter(found); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr sym = NodeList_get_elem_at(found, it);
      if (SymbTable_is_symbol_define(st, sym)) {
        const SymbCategory c = SymbTable_get_symbol_category(st, sym);
        if (c == SYMBOL_STATE_NEXT_DEFINE || c == SYMBOL_INPUT_NEXT_DEFINE) continue;
      }
      NodeList_append(all, sym);
    }
    NodeList_destroy(found);
  }
  NodeList_ptr visible =
      TracePkg_get_filtered_symbols(EnvObject_get_environment(ENV_OBJECT(st)), all);
  NodeList_destroy(all);
  return visible;
}

/* A symbol list freed on scope exit. */
struct ListOwner {
  NodeList_ptr list;
  ~ListOwner() { NodeList_destroy(list); }
};

/* A print frame of the encoding, popped on scope exit. */
struct PrintFrameScope {
  BddEnc_ptr enc;
  PrintFrameScope(BddEnc_ptr e, NodeList_ptr symbols, boolean changes_only) : enc(e)
  {
    BddEnc_push_print_frame(enc, symbols, changes_only);
  }
  ~PrintFrameScope() { BddEnc_pop_print_frame(enc); }
};

/* Every minterm of the set over the collect operation's variables, or
   nothing when they cannot be collected. */
std::vector<BddRef> all_minterms(BddEnc_ptr enc, DDMgr_ptr dd, bdd_ptr set, int count,
                                 boolean (*collect)(BddEnc_ptr, bdd_ptr, bdd_ptr*, int))
{
  std::vector<BddRef> result;
  if (count <= 0) return result;
  std::vector<bdd_ptr> found((size_t)count, (bdd_ptr)NULL);
  if (collect(enc, set, found.data(), count)) return result;
  result.reserve(found.size());
  for (bdd_ptr b : found) result.emplace_back(dd, b);
  return result;
}

/* The legal inputs leading from from into state that satisfy the
   constraint of the step (when there is one). */
BddRef inputs_into(BddFsm_ptr fsm, BddEnc_ptr enc, bdd_ptr from, bdd_ptr state, bdd_ptr constraint)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddRef leading(dd, BddFsm_states_to_states_get_inputs(fsm, from, state));
  BddRef legal(dd, BddEnc_apply_input_mask(enc, leading.get()));
  if (constraint != NULL) {
    BddRef next(dd, BddEnc_state_var_to_next_state_var(enc, state));
    bdd_and_accumulate(dd, next.slot(), from);
    BddRef cube(dd, BddEnc_get_state_frozen_next_cube(enc));
    BddRef allowed(dd, bdd_and_abstract(dd, constraint, next.get(), cube.get()));
    bdd_and_accumulate(dd, legal.slot(), allowed.get());
  }
  return legal;
}

}  // namespace

SimulateChoiceTable_ptr simulate_choice_table_create(BddFsm_ptr fsm, BddEnc_ptr enc, bdd_ptr from,
                                                     bdd_ptr states, int count, bdd_ptr constraint)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  SimulateChoiceTable_ptr self = new SimulateChoiceTable();
  self->st = BaseEnc_get_symb_table(BASE_ENC(enc));
  self->enc = enc;
  self->dd = dd;
  try {
    if (from != NULL) self->from = BddRef(dd, bdd_dup(from));
    if (encoding_has_state_vars(enc)) {
      self->states = all_minterms(enc, dd, states, count, BddEnc_collect_state_minterms);
    }
    else {
      self->states.emplace_back(dd, bdd_true(dd));
    }
    self->count = (int)self->states.size();

    if (from != NULL) {
      const boolean with_inputs = default_class_has_inputs(self->st);
      for (const BddRef& s : self->states) {
        std::vector<BddRef> ins;
        if (with_inputs) {
          BddRef legal = inputs_into(fsm, enc, from, s.get(), constraint);
          const double n = BddEnc_count_input_assignments(enc, legal.get());
          if (n > 0 && n <= INT_MAX) {
            ins = all_minterms(enc, dd, legal.get(), (int)n, BddEnc_collect_input_minterms);
          }
          if (ins.empty() && !bdd_is_false(dd, legal.get())) {
            /* too many inputs to list: the state is offered with one of them */
            ins.emplace_back(dd, BddEnc_pick_input(enc, legal.get()));
          }
        }
        self->input_counts.push_back((int)ins.size());
        self->inputs.push_back(std::move(ins));
      }
    }
  }
  catch (...) {
    delete self;
    throw;
  }
  return self;
}

void simulate_choice_table_destroy(SimulateChoiceTable_ptr self) { delete self; }

int simulate_choice_table_print(SimulateChoiceTable_ptr self, boolean changes_only, OStream_ptr out)
{
  if (self->states.empty()) OStream_printf(out, "\n*******  THERE ARE NO AVAILABLE STATES  *******\n");
  else OStream_printf(out, "\n***************  AVAILABLE STATES  *************\n");
  OStream_inc_indent(out);

  ListOwner state_symbols{shown_symbols(self->st, false)};
  ListOwner input_symbols{shown_symbols(self->st, true)};
  int last = -1;
  {
    PrintFrameScope state_frame(self->enc, state_symbols.list, changes_only);
    for (size_t i = 0; i < self->states.size(); ++i) {
      OStream_printf(out, "\n================= State =================\n");
      const int inputs = i < self->input_counts.size() ? self->input_counts[i] : 0;
      if (inputs > 0) {
        BddEnc_print_minterm(self->enc, self->states[i].get(), NULL, out, NULL);
        OStream_inc_indent(out);
        {
          PrintFrameScope input_frame(self->enc, input_symbols.list, changes_only);
          OStream_printf(out, "\nThis state is reachable through:");
          for (const BddRef& in : self->inputs[i]) {
            OStream_printf(out, "\n%d) -------------------------\n", ++last);
            BddEnc_print_minterm(self->enc, in.get(), NULL, out, NULL);
          }
        }
        OStream_dec_indent(out);
      }
      else {
        OStream_printf(out, "%d) -------------------------\n", ++last);
        BddEnc_print_minterm(self->enc, self->states[i].get(), NULL, out, NULL);
      }
      OStream_printf(out, "\n");
    }
  }
  OStream_dec_indent(out);
  return last;
}

void simulate_choice_table_get_choice(SimulateChoiceTable_ptr self, int k, bdd_ptr* state,
                                      bdd_ptr* input)
{
  *state = NULL;
  *input = NULL;
  if (k < 0) return;
  for (size_t i = 0; i < self->states.size(); ++i) {
    const int inputs = i < self->input_counts.size() ? self->input_counts[i] : 0;
    const int span = inputs > 0 ? inputs : 1;
    if (k < span) {
      *state = bdd_dup(self->states[i].get());
      if (inputs > 0) *input = bdd_dup(self->inputs[i][(size_t)k].get());
      return;
    }
    k -= span;
  }
}

bdd_ptr simulate_choice_table_get_from_state(SimulateChoiceTable_ptr self)
{
  return self->from.get() != NULL ? bdd_dup(self->from.get()) : NULL;
}

int simulate_choice_table_get_states_number(SimulateChoiceTable_ptr self) { return self->count; }

bdd_ptr simulate_choice_table_get_state(SimulateChoiceTable_ptr self, int i)
{
  core_assert(i >= 0 && i < self->count);
  return bdd_dup(self->states[(size_t)i].get());
}

int simulate_choice_table_get_inputs_number(SimulateChoiceTable_ptr self, int i)
{
  core_assert(i >= 0 && i < self->count);
  return (size_t)i < self->input_counts.size() ? self->input_counts[(size_t)i] : 0;
}

bdd_ptr simulate_choice_table_get_input(SimulateChoiceTable_ptr self, int i, int j)
{
  core_assert(j >= 0 && j < simulate_choice_table_get_inputs_number(self, i));
  return bdd_dup(self->inputs[(size_t)i][(size_t)j].get());
}

/* ------------------------------------------------------ asking the user */

namespace {

/* The thread that asks the user: a signal may reach another thread of the
   process (the tool runs on a thread of its own), which passes it on so
   that the blocked read returns. Set while the handler is installed. */
pthread_t simulate_reader;

void simulate_sigint_handler(int sig)
{
  (void)sig;
  ErrorMgr_request_interrupt();
  if (!pthread_equal(pthread_self(), simulate_reader)) pthread_kill(simulate_reader, SIGINT);
}

/* While it lives, SIGINT records an interrupt request and makes the
   blocked read of the calling thread return; the previous handler comes
   back at the end. */
class InterruptScope {
 public:
  InterruptScope()
  {
    simulate_reader = pthread_self();
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = simulate_sigint_handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; /* no restart: the read must see the interrupt */
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptScope() { sigaction(SIGINT, &previous_, NULL); }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  struct sigaction previous_;
};

/* Thrown inside the interactive choice when the user leaves it: an
   interrupt or the end of the input. */
struct ChoiceAbandoned {};

/* One line of any length from the input, without its newline. */
std::string read_line(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  FILE* in = StreamMgr_get_input_stream(streams);
  StreamMgr_flush_streams(streams);
  std::string line;
  for (;;) {
    if (ErrorMgr_interrupt_pending()) throw ChoiceAbandoned();
    errno = 0;
    const int c = getc(in);
    if (c == EOF) {
      const bool interrupted = ferror(in) && errno == EINTR;
      clearerr(in);
      if (interrupted) continue; /* the request is seen above */
      if (!line.empty()) return line;
      throw ChoiceAbandoned();
    }
    if (c == '\n') return line;
    line.push_back((char)c);
  }
}

/* The leading decimal number of the text (blanks and a sign may precede
   it) when it lies from 0 to last. */
bool read_choice(const std::string& text, int last, int* choice)
{
  const char* p = text.c_str();
  char* end = NULL;
  errno = 0;
  const long v = strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < 0 || v > last) return false;
  *choice = (int)v;
  return true;
}

/* Asks for constraints until at most "shown_states" candidates remain;
   the constraints (a new reference). */
BddRef narrow_candidates(KavloEnv_ptr env, BddEnc_ptr enc, bdd_ptr masked, double* n)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  const double limit = (double)get_shown_states(OptsHandler_get(env));
  BddRef constraints(dd, bdd_true(dd));
  double shown = -1.0;
  while (*n > limit) {
    if (*n != shown) {
      StreamMgr_print_output(streams,
                             "Too many (%.0g) future states to visualize. Please specify further "
                             "constraints: \n",
                             *n);
      shown = *n;
    }
    StreamMgr_print_output(streams, "> ");
    const std::string line = read_line(env);
    bdd_ptr read = NULL;
    if (!ErrorMgr_guard(ErrorMgr_get(env), [&] {
          read = simulate_get_constraints_from_string(env, line.c_str(), enc, false, false);
        })) {
      read = NULL;
    }
    if (read == NULL) {
      StreamMgr_print_error(streams, "Try again\n");
      continue;
    }
    BddRef c(dd, read);
    if (bdd_is_false(dd, c.get())) {
      StreamMgr_print_error(streams,
                            "Entered constraints are equivalent to the empty set. Try again.\n");
      continue;
    }
    BddRef cc(dd, bdd_and(dd, c.get(), constraints.get()));
    if (bdd_is_false(dd, cc.get())) {
      StreamMgr_print_error(streams, "Entered expression is incompatible with old constraints. Try "
                                     "again.\n");
      continue;
    }
    BddRef s(dd, bdd_and(dd, masked, cc.get()));
    if (bdd_is_false(dd, s.get())) {
      StreamMgr_print_error(streams,
                            "Set of future states is EMPTY: constraints too strong? Try again.\n");
      continue;
    }
    constraints = std::move(cc);
    *n = BddEnc_count_states_of_bdd(enc, s.get());
  }
  return constraints;
}

/* The interactive choice; throws ChoiceAbandoned when the user leaves. */
void choose_interactively(KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr from, bdd_ptr next_states,
                          bdd_ptr constraint, boolean display_all, bdd_ptr* input, bdd_ptr* state)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);

  BddRef masked(dd, BddEnc_apply_state_frozen_mask(enc, next_states));
  double n = BddEnc_count_states_of_bdd(enc, masked.get());
  BddRef constraints = narrow_candidates(env, enc, masked.get(), &n);
  BddRef candidates(dd, bdd_and(dd, masked.get(), constraints.get()));

  struct TableOwner {
    SimulateChoiceTable_ptr table;
    ~TableOwner() { simulate_choice_table_destroy(table); }
  } owner{simulate_choice_table_create(fsm, enc, from, candidates.get(), (int)n, constraint)};

  const int last =
      simulate_choice_table_print(owner.table, !display_all, StreamMgr_get_output_ostream(streams));
  int choice = 0;
  if (last < 1) {
    StreamMgr_print_output(streams, "\nThere's only one available state. Press Return to Proceed.");
    (void)read_line(env);
  }
  else {
    StreamMgr_print_output(streams, "\nChoose a state from the above (0-%d): ", last);
    while (!read_choice(read_line(env), last, &choice)) {
      StreamMgr_print_output(streams, "Choose a state from the above (0-%d): ", last);
    }
  }
  StreamMgr_print_output(streams, "\nChosen state is: %d\n", choice);
  simulate_choice_table_get_choice(owner.table, choice, state, input);
}

}  // namespace

void Simulate_ChooseOneStateInput(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr from,
                                  bdd_ptr next_states, int mode, boolean display_all,
                                  bdd_ptr* input, bdd_ptr* state)
{
  simulate_choose_state_input(env, fsm, from, next_states, NULL, mode, display_all, input, state);
}

void simulate_choose_state_input(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr from,
                                 bdd_ptr next_states, bdd_ptr constraint, int mode,
                                 boolean display_all, bdd_ptr* input, bdd_ptr* state)
{
  BddEnc_ptr enc = BddFsm_get_bdd_encoding(fsm);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  *input = NULL;
  *state = NULL;

  if (mode == SIMULATE_MODE_INTERACTIVE) {
    BddRef chosen_state;
    BddRef chosen_input;
    bool abandoned = false;
    {
      InterruptScope interrupts;
      try {
        bdd_ptr s = NULL;
        bdd_ptr i = NULL;
        choose_interactively(env, fsm, from, next_states, constraint, display_all, &i, &s);
        chosen_state = BddRef(dd, s);
        chosen_input = BddRef(dd, i);
      }
      catch (const ChoiceAbandoned&) {
        abandoned = true;
      }
    }
    /* the request is served by leaving the choice without a state (once
       the handler is back, so that no late interrupt stays pending) */
    if (abandoned) ErrorMgr_clear_interrupt();
    *state = chosen_state.release();
    *input = chosen_input.release();
    return;
  }

  const boolean random = mode == SIMULATE_MODE_RANDOM;
  BddRef s(dd, random ? BddEnc_pick_state_at_random(enc, next_states)
                      : BddEnc_pick_one_state(enc, next_states));
  if (from != NULL) {
    BddRef legal = inputs_into(fsm, enc, from, s.get(), constraint);
    *input = random ? BddEnc_pick_input_at_random(enc, legal.get())
                    : BddEnc_pick_input(enc, legal.get());
  }
  *state = s.release();
}

bdd_ptr Simulate_ChooseOneState(const KavloEnv_ptr env, BddFsm_ptr fsm, bdd_ptr states, int mode,
                                boolean display_all)
{
  bdd_ptr input = NULL;
  bdd_ptr state = NULL;
  Simulate_ChooseOneStateInput(env, fsm, NULL, states, mode, display_all, &input, &state);
  if (input != NULL) bdd_free(BddEnc_get_dd_manager(BddFsm_get_bdd_encoding(fsm)), input);
  return state;
}
