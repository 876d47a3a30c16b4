/* Synthesis of the explicit monitor automaton: the belief-state locations,
   the exploration of each side, the combination of the two sides, and the
   DOT form of the result. */
#include "rv/core/rvsynth/rvSynth.h"

#include <string.h>

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataNamedLoc_private.h"
#include "base/core/automata/AutomataTransition.h"
#include "base/core/automata/automata.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/DLlist.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "rv/core/rvsynth/rvInt.h"

#define RV_LOC_INITIAL "Initial"
#define RV_LOC_STATE "State"
#define RV_LOC_FINAL_STATE "Final State"
#define RV_LOC_RESET_STATE "Reset State"

/* ---------------------------------------------------------------------- */
/* Belief-state locations                                                  */

typedef struct RvBddLoc_TAG {
  AutomataNamedLoc __parent__;
  BddEnc_ptr enc;
  bdd_ptr bdd; /* owned, or null */
} RvBddLoc;

typedef struct RvMonitorLoc_TAG {
  RvBddLoc __parent__;
  int verdict;
  RvMonitorLoc_ptr reset_loc;
} RvMonitorLoc;

static void rv_bdd_loc_init(RvBddLoc_ptr self, int label_type, BddEnc_ptr enc);
static void rv_bdd_loc_deinit(RvBddLoc_ptr self);

static void rv_bdd_loc_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  rv_bdd_loc_deinit(RV_BDD_LOC(object));
  Mem_free(object);
}

static void rv_bdd_loc_init(RvBddLoc_ptr self, int label_type, BddEnc_ptr enc)
{
  automata_named_loc_init(AUTOMATA_NAMED_LOC(self), label_type, false);
  OBJECT(self)->finalize = rv_bdd_loc_finalize;
  self->enc = enc;
  self->bdd = NULL;
}

static void rv_bdd_loc_deinit(RvBddLoc_ptr self)
{
  if (self->bdd != NULL) bdd_free(BddEnc_get_dd_manager(self->enc), self->bdd);
  self->bdd = NULL;
  AutomataNamedLoc_deinit(AUTOMATA_NAMED_LOC(self));
}

RvBddLoc_ptr RvBddLoc_create(int label_type, BddEnc_ptr enc)
{
  RvBddLoc_ptr self = ALLOC(RvBddLoc, 1);
  RV_BDD_LOC_CHECK_INSTANCE(self);
  rv_bdd_loc_init(self, label_type, enc);
  return self;
}

RvBddLoc_ptr RvBddLoc_create_from_manager(AutomataManager_ptr manager)
{
  return RvBddLoc_create(AutomataManager_get_label_type(manager),
                         AutomataManager_get_bdd_enc(manager));
}

void RvBddLoc_set_bdd(RvBddLoc_ptr self, bdd_ptr bdd)
{
  if (self->bdd != NULL) bdd_free(BddEnc_get_dd_manager(self->enc), self->bdd);
  self->bdd = bdd != NULL ? bdd_dup(bdd) : NULL;
}

bdd_ptr RvBddLoc_get_bdd(RvBddLoc_ptr self)
{
  return self->bdd != NULL ? bdd_dup(self->bdd) : NULL;
}

RvMonitorLoc_ptr RvMonitorLoc_create(int label_type, BddEnc_ptr enc)
{
  RvMonitorLoc_ptr self = ALLOC(RvMonitorLoc, 1);
  RV_MONITOR_LOC_CHECK_INSTANCE(self);
  rv_bdd_loc_init(RV_BDD_LOC(self), label_type, enc);
  self->verdict = RV_UNKNOWN;
  self->reset_loc = NULL;
  return self;
}

RvMonitorLoc_ptr RvMonitorLoc_create_from_manager(AutomataManager_ptr manager)
{
  return RvMonitorLoc_create(AutomataManager_get_label_type(manager),
                             AutomataManager_get_bdd_enc(manager));
}

int RvMonitorLoc_get_verdict(RvMonitorLoc_ptr self) { return self->verdict; }
void RvMonitorLoc_set_verdict(RvMonitorLoc_ptr self, int verdict) { self->verdict = verdict; }
RvMonitorLoc_ptr RvMonitorLoc_get_reset_loc(RvMonitorLoc_ptr self) { return self->reset_loc; }
void RvMonitorLoc_set_reset_loc(RvMonitorLoc_ptr self, RvMonitorLoc_ptr reset_loc)
{
  self->reset_loc = reset_loc;
}

/* ---------------------------------------------------------------------- */
/* Helpers                                                                 */

void rv_bdd_loc_table_clear(DDMgr_ptr dd, RvBddLocTable* table)
{
  for (auto& entry : *table) bdd_free(dd, entry.first);
  table->clear();
}

static AutomataLoc_ptr rv_table_get(RvBddLocTable* table, bdd_ptr key)
{
  auto it = table->find(key);
  return it != table->end() ? it->second : NULL;
}

/* Stores the location under the key (the table takes its own reference). */
static void rv_table_put(RvBddLocTable* table, bdd_ptr key, AutomataLoc_ptr loc)
{
  auto it = table->find(key);
  if (it != table->end()) {
    it->second = loc;
  } else {
    table->emplace(bdd_dup(key), loc);
  }
}

static RvBddLocTable* rv_states(RV_monitor_ptr monitor, boolean positive)
{
  return positive ? monitor->pos_states : monitor->neg_states;
}

static RvBddLocTable* rv_resets(RV_monitor_ptr monitor, boolean positive)
{
  return positive ? monitor->pos_resets : monitor->neg_resets;
}

static boolean rv_synth_verbose(RV_monitor_ptr monitor, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(rv_env(monitor)), level);
}

/* On the logger at verbose level above the given one. */
static void rv_synth_log(RV_monitor_ptr monitor, int level, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
static void rv_synth_log(RV_monitor_ptr monitor, int level, const char* fmt, ...)
{
  if (!rv_synth_verbose(monitor, level)) return;
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(Logger_get_ostream(Logger_get(rv_env(monitor))), fmt, args);
  va_end(args);
}

/* A belief-state location with the name and BDD, added to the automaton. */
static RvBddLoc_ptr rv_new_side_loc(RV_monitor_ptr monitor, Automaton_ptr automaton,
                                    const char* name, bdd_ptr states, boolean final)
{
  RvBddLoc_ptr loc = RvBddLoc_create_from_manager(monitor->automata_mgr);
  AutomataNamedLoc_set_name(AUTOMATA_NAMED_LOC(loc), name);
  RvBddLoc_set_bdd(loc, states);
  AutomataLoc_set_final(AUTOMATA_LOC(loc), final);
  AbstractAutomaton_add_loc(ABSTRACT_AUTOMATON(automaton), AUTOMATA_LOC(loc));
  return loc;
}

static bdd_ptr rv_label_bdd(AutomataTransition_ptr transition)
{
  return AutomataBddLabel_get_bdd((AutomataBddLabel_ptr)AutomataTransition_get_label(transition));
}

/* ---------------------------------------------------------------------- */
/* Splitting a set of belief states by letters                             */

void RV_split_free(RV_monitor_ptr monitor, Slist_ptr pairs)
{
  DDMgr_ptr dd = rv_dd(monitor);
  while (!Slist_is_empty(pairs)) {
    RvLetterPair* pair = static_cast<RvLetterPair*>(Slist_pop(pairs));
    bdd_free(dd, pair->letter);
    bdd_free(dd, pair->states);
    delete pair;
  }
  Slist_destroy(pairs);
}

static void rv_push_pair(Slist_ptr pairs, bdd_ptr letter, bdd_ptr states)
{
  RvLetterPair* pair = new RvLetterPair();
  pair->letter = letter;
  pair->states = states;
  Slist_push(pairs, pair);
}

Slist_ptr RV_split_state_set_old(RV_monitor_ptr monitor, bdd_ptr set)
{
  KavloEnv_ptr env = rv_env(monitor);
  DDMgr_ptr dd = rv_dd(monitor);
  const int nvars = monitor->all_bits != NULL ? array_n(monitor->all_bits) : 0;
  bdd_ptr* vars = nvars > 0 ? (bdd_ptr*)monitor->all_bits->space : NULL;
  if (rv_synth_verbose(monitor, 1)) {
    OStream_ptr log = Logger_get_ostream(Logger_get(env));
    for (int i = 0; i < nvars; ++i) {
      OStream_nprintf(log, MasterPrinter_get(env), "[RV_split_state_set_old] pvars[%d] = %N\n", i,
                      BddEnc_bdd_to_expr(monitor->enc, vars[i]));
    }
  }
  if (monitor->obs_equations != NULL) bdd_and_accumulate(dd, &set, monitor->obs_equations);
  Slist_ptr pairs = Slist_create();
  int iterations = 0;
  while (!bdd_is_false(dd, set)) {
    if (rv_synth_verbose(monitor, 1)) {
      OStream_nprintf(Logger_get_ostream(Logger_get(env)), MasterPrinter_get(env),
                      "[RV_split_state_set_old] picking minterm from %N\n",
                      BddEnc_bdd_to_expr(monitor->enc, set));
    }
    /* Without any boolean variable there is one letter, the empty one. */
    bdd_ptr letter;
    if (nvars > 0) {
      bdd_ptr minterm = bdd_pick_one_minterm(dd, set, vars, nvars);
      letter = bdd_forsome(dd, minterm, monitor->nonobs_cube);
      bdd_free(dd, minterm);
    } else {
      letter = bdd_true(dd);
    }
    rv_push_pair(pairs, letter, bdd_and(dd, set, letter));
    bdd_ptr others = bdd_not(dd, letter);
    bdd_and_accumulate(dd, &set, others);
    bdd_free(dd, others);
    ++iterations;
  }
  bdd_free(dd, set);
  rv_synth_log(monitor, 0, "[RV_split_state_set_old] %d iterations.\n", iterations);
  return pairs;
}

Slist_ptr RV_split_state_set_new(RV_monitor_ptr monitor, bdd_ptr set)
{
  DDMgr_ptr dd = rv_dd(monitor);
  const int k = monitor->obs_bits != NULL ? array_n(monitor->obs_bits) : 0;
  const unsigned long codes = RV_int_pow(3, k);
  Slist_ptr pairs = Slist_create();
  int count = 0;
  for (unsigned long code = 0; code < codes; ++code) {
    bdd_ptr letter = bdd_true(dd);
    unsigned long digits = code;
    for (int i = 0; i < k && !bdd_is_false(dd, letter); ++i, digits /= 3) {
      bdd_ptr bit = array_fetch(bdd_ptr, monitor->obs_bits, i);
      const unsigned long digit = digits % 3;
      if (digit == 1) {
        bdd_and_accumulate(dd, &letter, bit);
      } else if (digit == 2) {
        bdd_ptr negated = bdd_not(dd, bit);
        bdd_and_accumulate(dd, &letter, negated);
        bdd_free(dd, negated);
      }
    }
    bdd_ptr states = bdd_and(dd, letter, set);
    if (monitor->obs_equations != NULL) bdd_and_accumulate(dd, &states, monitor->obs_equations);
    if (!bdd_is_false(dd, states)) {
      rv_push_pair(pairs, letter, states);
      ++count;
    } else {
      bdd_free(dd, states);
      bdd_free(dd, letter);
    }
  }
  rv_synth_log(monitor, 0, "[RV_split_state_set_new] %d iterations.\n", count);
  return pairs;
}

/* ---------------------------------------------------------------------- */
/* Side automata                                                           */

/* Adds the transition from the source under the pair's letter to the
   location of the pair's belief state, creating it (and pushing the belief
   state on the stack) when new. */
static void rv_update_automata_with_state(RV_monitor_ptr monitor, Automaton_ptr automaton,
                                          RvBddLocTable* destinations, AutomataLoc_ptr source,
                                          const RvLetterPair* pair, Slist_ptr stack)
{
  KavloEnv_ptr env = rv_env(monitor);
  AutomataLoc_ptr destination = rv_table_get(destinations, pair->states);
  if (destination == NULL) {
    destination =
        AUTOMATA_LOC(rv_new_side_loc(monitor, automaton, RV_LOC_STATE, pair->states, true));
    Slist_push(stack, bdd_dup(pair->states));
    rv_table_put(destinations, pair->states, destination);
    rv_synth_log(monitor, 1, "[RV_update_automata_with_state] pushed a new location onto stack.\n");
  }
  if (rv_synth_verbose(monitor, 2)) {
    node_ptr letter = BddEnc_bdd_to_wff(monitor->enc, pair->letter, monitor->model_vars);
    StreamMgr_nprint_output(StreamMgr_get(env), MasterPrinter_get(env),
                            "Added new transition on [%N].\n", letter);
  }
  AutomataLoc_add_transition(
      source, destination,
      AUTOMATA_LABEL(AutomataBddLabel_create_from_bdd(monitor->enc, pair->letter)),
      ErrorMgr_get(env));
}

static Slist_ptr rv_split(RV_monitor_ptr monitor, bdd_ptr set, boolean partial)
{
  return partial ? RV_split_state_set_new(monitor, set)
                 : RV_split_state_set_old(monitor, bdd_dup(set));
}

AutomataLoc_ptr RV_explore_belief_states(RV_monitor_ptr monitor, BddFsm_ptr fsm, boolean positive,
                                         Slist_ptr stack, Automaton_ptr automaton, bdd_ptr start,
                                         boolean partial)
{
  DDMgr_ptr dd = rv_dd(monitor);
  RvBddLocTable* states = rv_states(monitor, positive);
  RvBddLocTable* resets = rv_resets(monitor, positive);
  const boolean own_stack = stack == NULL;
  if (own_stack) stack = Slist_create();

  AutomataLoc_ptr start_loc = rv_table_get(resets, start);
  if (start_loc == NULL) {
    start_loc =
        AUTOMATA_LOC(rv_new_side_loc(monitor, automaton, RV_LOC_RESET_STATE, start, false));
    rv_table_put(resets, start, start_loc);
  }
  Slist_ptr pairs = rv_split(monitor, start, partial);
  for (SlistIter it = Slist_first(pairs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    rv_update_automata_with_state(monitor, automaton, states, start_loc,
                                  static_cast<RvLetterPair*>(SlistIter_element(it)), stack);
  }
  RV_split_free(monitor, pairs);
  bdd_free(dd, start);

  while (!Slist_is_empty(stack)) {
    bdd_ptr current = static_cast<bdd_ptr>(Slist_pop(stack));
    AutomataLoc_ptr source = rv_table_get(states, current);
    bdd_ptr next = RV_fsm_fair_image(fsm, current, NULL);
    pairs = rv_split(monitor, next, partial);
    for (SlistIter it = Slist_first(pairs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      rv_update_automata_with_state(monitor, automaton, states, source,
                                    static_cast<RvLetterPair*>(SlistIter_element(it)), stack);
    }
    RV_split_free(monitor, pairs);
    bdd_free(dd, current);
    bdd_free(dd, next);
  }
  if (own_stack) Slist_destroy(stack);
  return start_loc;
}

Automaton_ptr RV_synth_side_automaton(RV_monitor_ptr monitor, BddFsm_ptr fsm, boolean positive,
                                      boolean partial)
{
  DDMgr_ptr dd = rv_dd(monitor);
  Automaton_ptr automaton = Automaton_create();
  Slist_ptr stack = Slist_create();
  /* The hard-reset belief state of the side. */
  bdd_ptr init = RV_monitor_get_init_states(monitor, fsm, true);
  if (monitor->past_init != NULL) bdd_and_accumulate(dd, &init, monitor->past_init);
  RvBddLoc_ptr initial = rv_new_side_loc(monitor, automaton, RV_LOC_INITIAL, init, false);
  AbstractAutomaton_add_initial_loc(ABSTRACT_AUTOMATON(automaton), AUTOMATA_LOC(initial));
  rv_table_put(rv_resets(monitor, positive), init, AUTOMATA_LOC(initial));
  RV_explore_belief_states(monitor, fsm, positive, stack, automaton, init, partial);
  Slist_destroy(stack);
  return automaton;
}

/* ---------------------------------------------------------------------- */
/* Combination                                                             */

namespace {

/* A monitor location and the pair of side locations it stands for. */
struct RvWorkItem {
  RvMonitorLoc_ptr loc;
  AutomataLoc_ptr pos;
  AutomataLoc_ptr neg;
};

/* The pair map: the numbers of the two side locations (-1 for the dead
   location) to the monitor location. */
typedef std::map<std::pair<int, int>, RvMonitorLoc_ptr> RvPairMap;

std::pair<int, int> rv_pair_key(AutomataLoc_ptr pos, AutomataLoc_ptr neg)
{
  return std::make_pair(AutomataLoc_get_id(pos), AutomataLoc_get_id(neg));
}

RvMonitorLoc_ptr rv_pair_get(const RvPairMap& map, AutomataLoc_ptr pos, AutomataLoc_ptr neg)
{
  auto it = map.find(rv_pair_key(pos, neg));
  return it != map.end() ? it->second : NULL;
}

void rv_push_front(DLlist_ptr worklist, RvMonitorLoc_ptr loc, AutomataLoc_ptr pos,
                   AutomataLoc_ptr neg)
{
  DLlist_prepend(worklist, new RvWorkItem{loc, pos, neg});
}

void rv_push_back(DLlist_ptr worklist, RvMonitorLoc_ptr loc, AutomataLoc_ptr pos,
                  AutomataLoc_ptr neg)
{
  DLlist_append(worklist, new RvWorkItem{loc, pos, neg});
}

}  // namespace

/* A new monitor location with the name and verdict, added to the monitor
   automaton. */
static RvMonitorLoc_ptr rv_new_monitor_loc(RV_monitor_ptr monitor, Automaton_ptr automaton,
                                           const char* name, int verdict, boolean final)
{
  RvMonitorLoc_ptr loc = RvMonitorLoc_create_from_manager(monitor->automata_mgr);
  AutomataNamedLoc_set_name(AUTOMATA_NAMED_LOC(loc), name);
  loc->verdict = verdict;
  AutomataLoc_set_final(AUTOMATA_LOC(loc), final);
  AbstractAutomaton_add_loc(ABSTRACT_AUTOMATON(automaton), AUTOMATA_LOC(loc));
  return loc;
}

/* The side locations of a reset from the pair (p, n), exploring new reset
   sets into the side automata; the verdict of the reset pair. */
static RV_value RV_get_reset_locations(RV_monitor_ptr monitor, AutomataLoc_ptr pos,
                                       AutomataLoc_ptr neg, AutomataLoc_ptr* reset_pos,
                                       AutomataLoc_ptr* reset_neg, AutomataLoc_ptr dead,
                                       boolean partial, boolean hard)
{
  KavloEnv_ptr env = rv_env(monitor);
  DDMgr_ptr dd = rv_dd(monitor);
  bdd_ptr h = pos != NULL ? RvBddLoc_get_bdd(RV_BDD_LOC(pos)) : NULL;
  bdd_ptr l = neg != NULL ? RvBddLoc_get_bdd(RV_BDD_LOC(neg)) : NULL;
  if (h == NULL) h = bdd_false(dd);
  if (l == NULL) l = bdd_false(dd);
  bdd_ptr a = NULL;
  bdd_ptr b = NULL;
  RV_monitor_compute_reset_states(monitor, hard, h, l, &a, &b);
  if (rv_synth_verbose(monitor, 1)) {
    StreamMgr_ptr streams = StreamMgr_get(env);
    MasterPrinter_ptr printer = MasterPrinter_get(env);
    StreamMgr_nprint_output(streams, printer, "Processing resets from %N / %N\n",
                            BddEnc_bdd_to_expr(monitor->enc, h), BddEnc_bdd_to_expr(monitor->enc, l));
    StreamMgr_nprint_output(streams, printer, "to %N / %N\n", BddEnc_bdd_to_expr(monitor->enc, a),
                            BddEnc_bdd_to_expr(monitor->enc, b));
  }
  const boolean has_pos = !bdd_is_false(dd, a);
  const boolean has_neg = !bdd_is_false(dd, b);
  AutomataLoc_ptr p = NULL;
  AutomataLoc_ptr n = NULL;
  if (has_pos) {
    p = rv_table_get(monitor->pos_resets, a);
    if (p == NULL) {
      p = RV_explore_belief_states(monitor, monitor->fsm_pos, true, NULL, monitor->aut_pos,
                                   bdd_dup(a), partial);
    }
  }
  if (has_neg) {
    n = rv_table_get(monitor->neg_resets, b);
    if (n == NULL) {
      n = RV_explore_belief_states(monitor, monitor->fsm_neg, false, NULL, monitor->aut_neg,
                                   bdd_dup(b), partial);
    }
  }
  RV_value verdict;
  if (has_pos && has_neg) {
    verdict = RV_UNKNOWN;
  } else if (has_pos) {
    n = dead;
    verdict = RV_TRUE;
  } else if (has_neg) {
    p = dead;
    verdict = RV_FALSE;
  } else {
    verdict = RV_ERROR;
  }
  *reset_pos = p;
  *reset_neg = n;
  bdd_free(dd, h);
  bdd_free(dd, l);
  bdd_free(dd, a);
  bdd_free(dd, b);
  return verdict;
}

Automaton_ptr RV_build_monitor_automaton(RV_monitor_ptr monitor, int level, boolean hard,
                                         boolean partial)
{
  KavloEnv_ptr env = rv_env(monitor);
  DDMgr_ptr dd = rv_dd(monitor);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  rv_synth_log(monitor, 0, "Enter RV_build_monitor_automaton().\n");

  RvPairMap pairs;
  Automaton_ptr automaton = Automaton_create();
  DLlist_ptr worklist = DLlist_create();
  /* Stands for a side that has become inconsistent: no BDD, no
     transitions, in no automaton. */
  RvBddLoc_ptr dead_loc = RvBddLoc_create_from_manager(monitor->automata_mgr);
  AutomataLoc_ptr dead = AUTOMATA_LOC(dead_loc);

  RvMonitorLoc_ptr initial =
      rv_new_monitor_loc(monitor, automaton, RV_LOC_INITIAL, RV_UNKNOWN, false);
  AbstractAutomaton_add_initial_loc(ABSTRACT_AUTOMATON(automaton), AUTOMATA_LOC(initial));
  initial->reset_loc = initial;
  AutomataLoc_ptr pos0 = Automaton_get_initial_loc(monitor->aut_pos);
  AutomataLoc_ptr neg0 = Automaton_get_initial_loc(monitor->aut_neg);
  pairs[rv_pair_key(pos0, neg0)] = initial;
  rv_push_front(worklist, initial, pos0, neg0);

  int iterations = 0;
  while (!DLlist_is_empty(worklist)) {
    RvWorkItem* item = static_cast<RvWorkItem*>(DLlist_delete_first(worklist));
    RvMonitorLoc_ptr m = item->loc;
    AutomataLoc_ptr p = item->pos;
    AutomataLoc_ptr n = item->neg;
    delete item;
    if (AutomataLoc_get_id(AUTOMATA_LOC(m)) == -1) {
      AbstractAutomaton_add_loc(ABSTRACT_AUTOMATON(automaton), AUTOMATA_LOC(m));
    }

    /* Level 4: every step but the first follows a soft reset. */
    if (level == 4 && m->reset_loc == NULL) {
      rv_synth_log(monitor, 1, "Computing reset location for location %d...\n",
                   AutomataLoc_get_id(AUTOMATA_LOC(m)));
      AutomataLoc_ptr rp = NULL;
      AutomataLoc_ptr rn = NULL;
      RV_get_reset_locations(monitor, p, n, &rp, &rn, dead, partial, hard);
      p = rp;
      n = rn;
    }

    /* The letters of both sides, those of the property side first, each
       with the destination of each side (null: the side dies). */
    std::vector<bdd_ptr> letters;
    std::unordered_map<bdd_ptr, std::pair<AutomataLoc_ptr, AutomataLoc_ptr>> targets;
    AutomataLoc_ptr sides[2] = {p, n};
    for (int side = 0; side < 2; ++side) {
      if (sides[side] == NULL) continue;
      Slist_ptr transitions = AutomataLoc_get_transitions(sides[side]);
      for (SlistIter it = Slist_first(transitions); !SlistIter_is_end(it);
           it = SlistIter_next(it)) {
        AutomataTransition_ptr transition = AUTOMATA_TRANSITION(SlistIter_element(it));
        bdd_ptr letter = rv_label_bdd(transition);
        AutomataLoc_ptr destination = AutomataTransition_get_dest_loc(transition);
        auto found = targets.find(letter);
        if (found != targets.end()) {
          (side == 0 ? found->second.first : found->second.second) = destination;
          bdd_free(dd, letter);
          continue;
        }
        letters.push_back(letter);
        targets[letter] = side == 0 ? std::make_pair(destination, (AutomataLoc_ptr)NULL)
                                    : std::make_pair((AutomataLoc_ptr)NULL, destination);
      }
    }

    for (bdd_ptr letter : letters) {
      AutomataLoc_ptr dp = targets[letter].first;
      AutomataLoc_ptr dn = targets[letter].second;
      RvMonitorLoc_ptr x;
      if (dp != NULL && dn != NULL) {
        x = rv_pair_get(pairs, dp, dn);
        if (x == NULL) {
          x = rv_new_monitor_loc(monitor, automaton, RV_LOC_STATE, RV_UNKNOWN, false);
          pairs[rv_pair_key(dp, dn)] = x;
          rv_push_front(worklist, x, dp, dn);
        }
      } else {
        const RV_value verdict = dp != NULL ? RV_TRUE : RV_FALSE;
        if (dp == NULL) dp = dead;
        if (dn == NULL) dn = dead;
        x = rv_pair_get(pairs, dp, dn);
        if (x == NULL) {
          x = rv_new_monitor_loc(monitor, automaton, RV_LOC_FINAL_STATE, verdict, true);
          ++monitor->conclusive_locs;
          pairs[rv_pair_key(dp, dn)] = x;
          /* At level 1 a conclusive location ends the run. */
          if (level >= 2) rv_push_front(worklist, x, dp, dn);
        }
      }
      AutomataLoc_add_transition(AUTOMATA_LOC(m), AUTOMATA_LOC(x),
                                 AUTOMATA_LABEL(AutomataBddLabel_create_from_bdd(monitor->enc, letter)),
                                 errmgr);
      bdd_free(dd, letter);
    }

    /* Level 3: the location a soft reset leads to. */
    if (level == 3 && m->reset_loc == NULL) {
      rv_synth_log(monitor, 1, "Computing reset location for location %d...\n",
                   AutomataLoc_get_id(AUTOMATA_LOC(m)));
      AutomataLoc_ptr rp = NULL;
      AutomataLoc_ptr rn = NULL;
      const RV_value verdict = RV_get_reset_locations(monitor, p, n, &rp, &rn, dead, partial, hard);
      /* A reset that leaves both sides empty: the dead pair. */
      if (rp == NULL) rp = dead;
      if (rn == NULL) rn = dead;
      RvMonitorLoc_ptr x = rv_pair_get(pairs, rp, rn);
      if (x == NULL) {
        const boolean conclusive = verdict == RV_TRUE || verdict == RV_FALSE;
        x = rv_new_monitor_loc(monitor, automaton, RV_LOC_RESET_STATE, verdict, conclusive);
        x->reset_loc = x;
        if (conclusive) ++monitor->conclusive_locs;
        pairs[rv_pair_key(rp, rn)] = x;
        rv_push_back(worklist, x, rp, rn);
      }
      m->reset_loc = x;
    }
    ++iterations;
  }

  DLlist_destroy(worklist);
  Object_destroy(OBJECT(dead_loc), NULL);
  rv_synth_log(monitor, 0, "Exit RV_build_monitor_automaton() with %d iters.\n", iterations);
  return automaton;
}

/* ---------------------------------------------------------------------- */
/* Synthesis                                                               */

void RV_monitor_reset_synthesis(RV_monitor_ptr monitor)
{
  if (monitor->aut_pos != NULL) Automaton_destroy(monitor->aut_pos);
  if (monitor->aut_neg != NULL) Automaton_destroy(monitor->aut_neg);
  if (monitor->monitor_aut != NULL) Automaton_destroy(monitor->monitor_aut);
  monitor->aut_pos = NULL;
  monitor->aut_neg = NULL;
  monitor->monitor_aut = NULL;
  if (monitor->enc != NULL) {
    DDMgr_ptr dd = rv_dd(monitor);
    rv_bdd_loc_table_clear(dd, monitor->pos_states);
    rv_bdd_loc_table_clear(dd, monitor->neg_states);
    rv_bdd_loc_table_clear(dd, monitor->pos_resets);
    rv_bdd_loc_table_clear(dd, monitor->neg_resets);
  }
  monitor->conclusive_locs = 0;
}

int RV_synth(RV_monitor_ptr monitor, int level, boolean hard, boolean partial)
{
  RV_MONITOR_CHECK_INSTANCE(monitor);
  RV_monitor_reset_synthesis(monitor);
  if (monitor->enc == NULL || monitor->fsm_pos == NULL || monitor->fsm_neg == NULL) return -1;
  rv_synth_log(monitor, 0, "RV_synth: building automaton for positive formula.\n");
  monitor->aut_pos = RV_synth_side_automaton(monitor, monitor->fsm_pos, true, partial);
  rv_synth_log(monitor, 0, "RV_synth: building automaton for negative formula.\n");
  monitor->aut_neg = RV_synth_side_automaton(monitor, monitor->fsm_neg, false, partial);
  monitor->monitor_aut = RV_build_monitor_automaton(monitor, level, hard, partial);
  return monitor->monitor_aut != NULL ? 0 : -1;
}

/* ---------------------------------------------------------------------- */
/* Results                                                                 */

Automaton_ptr RV_monitor_get_monitor_automaton(RV_monitor_ptr monitor)
{
  return monitor->monitor_aut;
}
Automaton_ptr RV_monitor_get_pos_automaton(RV_monitor_ptr monitor) { return monitor->aut_pos; }
Automaton_ptr RV_monitor_get_neg_automaton(RV_monitor_ptr monitor) { return monitor->aut_neg; }
int RV_monitor_get_conclusive_locs(RV_monitor_ptr monitor) { return monitor->conclusive_locs; }
array_t* RV_monitor_get_obs_bits(RV_monitor_ptr monitor) { return monitor->obs_bits; }
array_t* RV_monitor_get_obs_exprs(RV_monitor_ptr monitor) { return monitor->obs_exprs; }
bdd_ptr RV_monitor_get_obs_equations(RV_monitor_ptr monitor) { return monitor->obs_equations; }

unsigned long RV_int_pow(unsigned long a, int n)
{
  unsigned long result = 1;
  for (int i = 0; i < n; ++i) result *= a;
  return result;
}

/* ---------------------------------------------------------------------- */
/* DOT                                                                     */

void RV_monitor_automaton_print_dot(Automaton_ptr automaton, KavloEnv_ptr env, FILE* file,
                                    boolean show_resets)
{
  if (file == NULL) automata_error_null_file(ErrorMgr_get(env));
  fprintf(file, "digraph {\n");
  fprintf(file, "  center = true;\n");
  fprintf(file, "  edge [fontname=\"Courier\", fontsize=10];\n");
  AutomataLoc_ptr initial = Automaton_get_initial_loc(automaton);
  if (initial != NULL) {
    fprintf(file, "init [shape=plaintext,label=\"\"]\n");
    fprintf(file, "init -> \"node%d\"\n", AutomataLoc_get_id(initial));
  }
  Slist_ptr locations = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(automaton));
  for (SlistIter it = Slist_first(locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
    RvMonitorLoc_ptr mloc = RV_MONITOR_LOC(loc);
    const int i = AutomataLoc_get_id(loc);
    const int r = mloc->reset_loc != NULL ? AutomataLoc_get_id(AUTOMATA_LOC(mloc->reset_loc)) : 1;
    const char* name = AutomataNamedLoc_get_name(AUTOMATA_NAMED_LOC(loc));
    if (name != NULL && (strcmp(name, RV_LOC_INITIAL) == 0 || strcmp(name, RV_LOC_RESET_STATE) == 0)) {
      fprintf(file, "node%d [shape = square] [label = \"%d\"]\n", i, i);
    } else if (AutomataLoc_is_final(loc)) {
      const char* verdict = mloc->verdict == RV_TRUE ? "Y" : "N";
      if (show_resets) {
        fprintf(file, "node%d [peripheries = 2] [shape = %s] [label = \"%d : %s\n[%d]\"]\n", i,
                "circle", i, verdict, r);
      } else {
        fprintf(file, "node%d [peripheries = 2] [shape = %s] [label = \"%d : %s\"]\n", i, "circle",
                i, verdict);
      }
    } else if (show_resets) {
      fprintf(file, "node%d [shape = %s] [label = \"%d : ?\n[%d]\"]\n", i, "circle", i, r);
    } else {
      fprintf(file, "node%d [shape = %s] [label = \"%d : ?\"]\n", i, "circle", i);
    }
    Slist_ptr transitions = AutomataLoc_get_transitions(loc);
    for (SlistIter t = Slist_first(transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
      AutomataTransition_ptr transition = AUTOMATA_TRANSITION(SlistIter_element(t));
      fprintf(file, "\"node%d\" -> \"node%d\" [label = \"", i,
              AutomataLoc_get_id(AutomataTransition_get_dest_loc(transition)));
      AutomataLabel_print(AutomataTransition_get_label(transition), env, file);
      fprintf(file, "\"]\n");
    }
  }
  fprintf(file, "}\n");
}
