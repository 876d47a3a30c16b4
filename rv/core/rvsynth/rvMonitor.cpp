/* The monitor record, its databases, resets, steps and verdicts. */
#include <utility>
#include <vector>

#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/prob/prop/Prop_Rewriter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "rv/core/rvsynth/rvInt.h"

/* ---------------------------------------------------------------------- */
/* Lite usage                                                              */

/* Process-wide, as the usage texts it selects: true from program start
   until the Tesk-lite package starts. */
static boolean rv_lite_usage = true;

boolean rv_get_lite_usage(void) { return rv_lite_usage; }

/* ---------------------------------------------------------------------- */
/* Helpers                                                                 */

KavloEnv_ptr rv_env(RV_monitor_ptr self) { return EnvObject_get_environment(ENV_OBJECT(self)); }

DDMgr_ptr rv_dd(RV_monitor_ptr self) { return BddEnc_get_dd_manager(self->enc); }

boolean rv_verbose(KavloEnv_ptr env)
{
  return opt_verbose_level_gt(OptsHandler_get(env), 0);
}

static void rv_log(KavloEnv_ptr env, const char* text)
{
  if (!rv_verbose(env)) return;
  OStream_printf(Logger_get_ostream(Logger_get(env)), "%s", text);
}

static void rv_free_bdd(DDMgr_ptr dd, bdd_ptr* b)
{
  if (*b != NULL) bdd_free(dd, *b);
  *b = NULL;
}

static void rv_free_bdd_array(DDMgr_ptr dd, array_t** bits)
{
  if (*bits == NULL) return;
  for (int i = 0; i < array_n(*bits); ++i) {
    bdd_ptr b = array_fetch(bdd_ptr, *bits, i);
    if (b != NULL) bdd_free(dd, b);
  }
  array_free(*bits);
  *bits = NULL;
}

static void rv_destroy_list(NodeList_ptr* list)
{
  if (*list != NULL) NodeList_destroy(*list);
  *list = NULL;
}

/* ---------------------------------------------------------------------- */
/* Databases                                                               */

namespace {
/* "RVMonitorDB": the monitors by property, in the order of their builds
   (so that shutting down is the same in every run). */
struct RvMonitorDb {
  std::vector<std::pair<Prop_ptr, RV_monitor_ptr>> entries;
};
}  // namespace

static RvMonitorDb* rv_db(KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, RV_MONITOR_DB)) return NULL;
  return static_cast<RvMonitorDb*>(KavloEnv_get_value(env, RV_MONITOR_DB));
}

static void rv_db_clear(RvMonitorDb* db)
{
  /* Each monitor removes its layers: newest first. */
  while (!db->entries.empty()) {
    RV_monitor_ptr monitor = db->entries.back().second;
    db->entries.pop_back();
    RV_monitor_destroy(monitor);
  }
}

static void rv_drop_unnamed(KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, RV_MONITOR_UNNAMED)) return;
  RV_monitor_ptr monitor = RV_MONITOR(KavloEnv_remove_value(env, RV_MONITOR_UNNAMED));
  if (monitor != NULL) RV_monitor_destroy(monitor);
}

RV_monitor_ptr RV_monitor_db_get(KavloEnv_ptr env, Prop_ptr prop)
{
  RvMonitorDb* db = rv_db(env);
  if (db == NULL || prop == NULL) return NULL;
  for (auto& entry : db->entries) {
    if (entry.first == prop) return entry.second;
  }
  return NULL;
}

RV_monitor_ptr RV_monitor_db_get_unnamed(KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, RV_MONITOR_UNNAMED)) return NULL;
  return RV_MONITOR(KavloEnv_get_value(env, RV_MONITOR_UNNAMED));
}

void rv_monitor_db_drop(KavloEnv_ptr env, Prop_ptr key)
{
  RvMonitorDb* db = rv_db(env);
  if (key != NULL && db != NULL) {
    for (auto it = db->entries.begin(); it != db->entries.end(); ++it) {
      if (it->first == key) {
        RV_monitor_ptr old = it->second;
        db->entries.erase(it);
        RV_monitor_destroy(old);
        break;
      }
    }
  }
  rv_drop_unnamed(env);
}

void rv_monitor_db_store(KavloEnv_ptr env, Prop_ptr key, RV_monitor_ptr monitor)
{
  if (key == NULL) {
    rv_drop_unnamed(env);
    KavloEnv_set_value(env, RV_MONITOR_UNNAMED, monitor);
    return;
  }
  RvMonitorDb* db = rv_db(env);
  core_assert(db != NULL);
  for (auto& entry : db->entries) {
    if (entry.first == key) {
      RV_monitor_ptr old = entry.second;
      entry.second = monitor;
      if (old != monitor) RV_monitor_destroy(old);
      return;
    }
  }
  db->entries.emplace_back(key, monitor);
}

/* ---------------------------------------------------------------------- */
/* Package                                                                 */

void rv_package_init(KavloEnv_ptr env)
{
  rv_log(env, "Initializing the rvsynth package... \n");
  RvMonitorDb* db = rv_db(env);
  if (db != NULL) {
    rv_db_clear(db);
  } else {
    KavloEnv_set_value(env, RV_MONITOR_DB, new RvMonitorDb());
  }
  rv_drop_unnamed(env);
}

void rv_package_quit(KavloEnv_ptr env)
{
  /* The unnamed monitor was built last when it exists. */
  rv_drop_unnamed(env);
  RvMonitorDb* db = rv_db(env);
  if (db != NULL) {
    rv_db_clear(db);
    KavloEnv_remove_value(env, RV_MONITOR_DB);
    delete db;
  }
  rv_log(env, "Quitting the rvsynth package... \n");
}

void TeskLite_Init(KavloEnv_ptr env)
{
  rv_package_init(env);
  rv_lite_usage = false;
}

void TeskLite_Quit(KavloEnv_ptr env)
{
  rv_package_quit(env);
  rv_lite_usage = true;
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                              */

static void rv_monitor_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  RV_monitor_destroy(RV_MONITOR(object));
}

RV_monitor_ptr RV_monitor_create(KavloEnv_ptr env, Prop_ptr prop, lsList props)
{
  RV_monitor_ptr self = new RV_monitor();
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = rv_monitor_finalize;
  self->props = props;
  self->prop = prop;
  self->sym_init = Nil;
  self->sym_extra = Nil;
  self->rewriter = NULL;
  self->pos_alive = true;
  self->neg_alive = true;
  self->fsm_pos = NULL;
  self->fsm_neg = NULL;
  self->enc = NULL;
  self->symb_table = NULL;
  self->prop_layer = NULL;
  self->obs_layer = NULL;
  self->obs_counter = 0;
  self->layers_removed = false;
  self->just_reset = true;
  self->bs_pos = NULL;
  self->bs_neg = NULL;
  self->step = 0;
  self->verdict = RV_UNKNOWN;
  self->past_vars = NULL;
  self->future_vars = NULL;
  self->past_cube = NULL;
  self->past_init = NULL;
  self->future_cube = NULL;
  self->model_vars = NULL;
  self->observables = NULL;
  self->obs_cube = NULL;
  self->nonobs_cube = NULL;
  self->obs_equations = NULL;
  self->bit_to_expr = new_assoc();
  self->expr_to_bit = new_assoc();
  self->new_bits = NULL;
  self->nonobs_vars = NULL;
  self->partial = false;
  self->all_cube = NULL;
  self->all_bits = NULL;
  self->obs_bits = NULL;
  self->obs_exprs = NULL;
  self->automata_mgr = AutomataManager_create(env);
  self->aut_pos = NULL;
  self->aut_neg = NULL;
  self->monitor_aut = NULL;
  self->pos_states = new RvBddLocTable();
  self->neg_states = new RvBddLocTable();
  self->pos_resets = new RvBddLocTable();
  self->neg_resets = new RvBddLocTable();
  self->conclusive_locs = 0;
  return self;
}

void RV_monitor_destroy(RV_monitor_ptr self)
{
  RV_MONITOR_CHECK_INSTANCE(self);
  if (!self->layers_removed) RV_monitor_remove_layers(self);
  if (self->fsm_pos != NULL) BddFsm_destroy(self->fsm_pos);
  if (self->fsm_neg != NULL) BddFsm_destroy(self->fsm_neg);
  if (self->enc != NULL) {
    DDMgr_ptr dd = rv_dd(self);
    rv_free_bdd(dd, &self->bs_pos);
    rv_free_bdd(dd, &self->bs_neg);
    rv_free_bdd(dd, &self->past_cube);
    rv_free_bdd(dd, &self->past_init);
    rv_free_bdd(dd, &self->future_cube);
    rv_free_bdd(dd, &self->all_cube);
    rv_free_bdd(dd, &self->obs_cube);
    rv_free_bdd(dd, &self->nonobs_cube);
    rv_free_bdd(dd, &self->obs_equations);
    rv_free_bdd_array(dd, &self->obs_bits);
    rv_free_bdd_array(dd, &self->all_bits);
  }
  /* The automata hold belief states of the encoding: they go while it is
     there. */
  RvBddLocTable* tables[4] = {self->pos_states, self->neg_states, self->pos_resets,
                              self->neg_resets};
  for (RvBddLocTable* table : tables) {
    if (self->enc != NULL) rv_bdd_loc_table_clear(rv_dd(self), table);
    delete table;
  }
  if (self->aut_pos != NULL) Automaton_destroy(self->aut_pos);
  if (self->aut_neg != NULL) Automaton_destroy(self->aut_neg);
  if (self->monitor_aut != NULL) Automaton_destroy(self->monitor_aut);
  AutomataManager_destroy(self->automata_mgr);
  free_assoc(self->bit_to_expr);
  free_assoc(self->expr_to_bit);
  if (self->obs_exprs != NULL) array_free(self->obs_exprs);
  rv_destroy_list(&self->past_vars);
  rv_destroy_list(&self->future_vars);
  rv_destroy_list(&self->model_vars);
  rv_destroy_list(&self->observables);
  rv_destroy_list(&self->new_bits);
  rv_destroy_list(&self->nonobs_vars);
  if (self->rewriter != NULL) Prop_Rewriter_destroy(self->rewriter);
  if (self->props != NULL) lsDestroy(self->props, NULL);
  env_object_deinit(ENV_OBJECT(self));
  delete self;
}

void RV_monitor_remove_layers(RV_monitor_ptr self)
{
  KavloEnv_ptr env = rv_env(self);
  rv_log(env, "Removing newly created symbol table layers... ");
  const char* prop_name = self->prop_layer != NULL ? SymbLayer_get_name(self->prop_layer) : NULL;
  const char* obs_name = self->obs_layer != NULL ? SymbLayer_get_name(self->obs_layer) : NULL;
  if (self->enc != NULL) {
    BaseEnc_ptr bdd_enc = BASE_ENC(self->enc);
    BaseEnc_ptr bool_enc = BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(self->enc)));
    const char* names[2] = {prop_name, obs_name};
    for (const char* name : names) {
      if (name == NULL) continue;
      if (BaseEnc_layer_occurs(bdd_enc, name)) BaseEnc_remove_layer(bdd_enc, name);
      if (BaseEnc_layer_occurs(bool_enc, name)) BaseEnc_remove_layer(bool_enc, name);
    }
  }
  if (self->symb_table != NULL) {
    if (SymbTable_layer_class_exists(self->symb_table, RV_ARTIFACTS_CLASS)) {
      if (prop_name != NULL &&
          SymbTable_is_layer_in_class(self->symb_table, prop_name, RV_ARTIFACTS_CLASS)) {
        SymbTable_layer_remove_from_class(self->symb_table, prop_name, RV_ARTIFACTS_CLASS);
      }
      if (obs_name != NULL &&
          SymbTable_is_layer_in_class(self->symb_table, obs_name, RV_ARTIFACTS_CLASS)) {
        SymbTable_layer_remove_from_class(self->symb_table, obs_name, RV_ARTIFACTS_CLASS);
      }
    }
    if (self->prop_layer != NULL) SymbTable_remove_layer(self->symb_table, self->prop_layer);
    if (self->obs_layer != NULL) SymbTable_remove_layer(self->symb_table, self->obs_layer);
  }
  self->prop_layer = NULL;
  self->obs_layer = NULL;
  self->layers_removed = true;
}

/* ---------------------------------------------------------------------- */
/* Belief states                                                           */

bdd_ptr RV_monitor_get_init_states(RV_monitor_ptr self, BddFsm_ptr fsm, boolean with_model_init)
{
  DDMgr_ptr dd = rv_dd(self);
  bdd_ptr result = BddFsm_get_init(fsm);
  bdd_ptr invar = BddFsm_get_state_constraints(fsm);
  bdd_and_accumulate(dd, &result, invar);
  bdd_free(dd, invar);
  bdd_ptr fair = BddFsm_get_fair_states(fsm);
  bdd_and_accumulate(dd, &result, fair);
  bdd_free(dd, fair);
  if (with_model_init) {
    BddFsm_ptr model = BddFsm_get(rv_env(self));
    if (model != NULL) {
      bdd_ptr init = BddFsm_get_init(model);
      bdd_and_accumulate(dd, &result, init);
      bdd_free(dd, init);
    }
  }
  return result;
}

bdd_ptr RV_fsm_fair_image(BddFsm_ptr fsm, bdd_ptr states, bdd_ptr constraint)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(BddFsm_get_bdd_encoding(fsm));
  bdd_ptr image = constraint != NULL ? BddFsm_get_constrained_forward_image(fsm, states, constraint)
                                     : BddFsm_get_forward_image(fsm, states);
  bdd_ptr fair = BddFsm_get_fair_states(fsm);
  bdd_and_accumulate(dd, &image, fair);
  bdd_free(dd, fair);
  return image;
}

void RV_monitor_compute_reset_states(RV_monitor_ptr self, boolean hard, bdd_ptr h, bdd_ptr l,
                                     bdd_ptr* pos, bdd_ptr* neg)
{
  DDMgr_ptr dd = rv_dd(self);
  if (hard) {
    *pos = RV_monitor_get_init_states(self, self->fsm_pos, true);
    *neg = RV_monitor_get_init_states(self, self->fsm_neg, true);
    if (self->past_init != NULL) {
      bdd_and_accumulate(dd, pos, self->past_init);
      bdd_and_accumulate(dd, neg, self->past_init);
    }
    return;
  }
  bdd_ptr current = bdd_or(dd, h, l);
  BddFsm_ptr fsms[2] = {self->fsm_pos, self->fsm_neg};
  bdd_ptr* outs[2] = {pos, neg};
  for (int i = 0; i < 2; ++i) {
    bdd_ptr states = RV_monitor_get_init_states(self, fsms[i], false);
    bdd_ptr image = RV_fsm_fair_image(fsms[i], current, NULL);
    bdd_and_accumulate(dd, &states, image);
    bdd_free(dd, image);
    *outs[i] = states;
  }
  bdd_free(dd, current);
}

static void rv_update_verdict(RV_monitor_ptr self)
{
  DDMgr_ptr dd = rv_dd(self);
  const boolean pos = !bdd_is_false(dd, self->bs_pos);
  const boolean neg = !bdd_is_false(dd, self->bs_neg);
  if (pos && neg) self->verdict = RV_UNKNOWN;
  else if (pos) self->verdict = RV_TRUE;
  else if (neg) self->verdict = RV_FALSE;
  else self->verdict = RV_ERROR;
}

int RV_reset_internal(RV_monitor_ptr self, boolean hard)
{
  RV_MONITOR_CHECK_INSTANCE(self);
  if (self->bs_pos == NULL || self->bs_neg == NULL) hard = true;
  bdd_ptr pos = NULL;
  bdd_ptr neg = NULL;
  RV_monitor_compute_reset_states(self, hard, self->bs_pos, self->bs_neg, &pos, &neg);
  DDMgr_ptr dd = rv_dd(self);
  rv_free_bdd(dd, &self->bs_pos);
  rv_free_bdd(dd, &self->bs_neg);
  self->bs_pos = pos;
  self->bs_neg = neg;
  rv_update_verdict(self);
  self->just_reset = true;
  return 0;
}

int RV_heartbeat_internal(RV_monitor_ptr self, bdd_ptr observation)
{
  RV_MONITOR_CHECK_INSTANCE(self);
  DDMgr_ptr dd = rv_dd(self);
  if (self->bs_pos == NULL || self->bs_neg == NULL) RV_reset_internal(self, true);
  if (self->just_reset) {
    bdd_and_accumulate(dd, &self->bs_pos, observation);
    bdd_and_accumulate(dd, &self->bs_neg, observation);
    self->just_reset = false;
  } else {
    bdd_ptr next = BddEnc_state_var_to_next_state_var(self->enc, observation);
    bdd_ptr pos = RV_fsm_fair_image(self->fsm_pos, self->bs_pos, next);
    bdd_ptr neg = RV_fsm_fair_image(self->fsm_neg, self->bs_neg, next);
    bdd_free(dd, next);
    bdd_free(dd, self->bs_pos);
    bdd_free(dd, self->bs_neg);
    self->bs_pos = pos;
    self->bs_neg = neg;
  }
  rv_update_verdict(self);
  return 0;
}

RV_value RV_output_value(RV_monitor_ptr self) { return self->verdict; }

const char* RV_value_to_string(RV_value value)
{
  switch (value) {
    case RV_UNKNOWN: return "unknown";
    case RV_TRUE: return "true";
    case RV_FALSE: return "false";
    default: return "error";
  }
}

void RV_print_verdict(RV_monitor_ptr self, FILE* file)
{
  KavloEnv_ptr env = rv_env(self);
  FILE* out = file != NULL ? file : StreamMgr_get_output_stream(StreamMgr_get(env));
  if (self->step != 0) fprintf(out, "%u, ", self->step);
  fprintf(out, "%s\n", RV_value_to_string(self->verdict));
}

/* ---------------------------------------------------------------------- */
/* By property index                                                       */

/* The monitor of the property at the index, or null after a message. */
static RV_monitor_ptr rv_monitor_at_index(KavloEnv_ptr env, int index)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  Prop_ptr prop = NULL;
  if (!ErrorMgr_guard(ErrorMgr_get(env),
                      [&] { prop = PropDbAccessor_get_prop_at_index(db, index); }) ||
      prop == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "There's no property at this index!\n");
    return NULL;
  }
  RV_monitor_ptr monitor = RV_monitor_db_get(env, prop);
  if (monitor == NULL) StreamMgr_print_error(StreamMgr_get(env), "There's no monitor built!\n");
  return monitor;
}

int RV_reset_by_index(KavloEnv_ptr env, int index, boolean hard)
{
  RV_monitor_ptr monitor = rv_monitor_at_index(env, index);
  if (monitor == NULL) return 1;
  return RV_reset_internal(monitor, hard);
}

int RV_heartbeat_by_index(KavloEnv_ptr env, int index, bdd_ptr observation)
{
  RV_monitor_ptr monitor = rv_monitor_at_index(env, index);
  if (monitor == NULL) return 1;
  const int result = RV_heartbeat_internal(monitor, observation);
  monitor->step = 0;
  RV_print_verdict(monitor, NULL);
  return result;
}

/* ---------------------------------------------------------------------- */
/* State estimation                                                        */

NodeList_ptr RV_monitor_get_belief_states(RV_monitor_ptr self)
{
  NodeList_ptr result = NodeList_create();
  DDMgr_ptr dd = rv_dd(self);
  OptsHandler_ptr opts = OptsHandler_get(rv_env(self));
  const int shown = get_shown_states(opts);
  if (self->bs_pos == NULL || bdd_is_false(dd, self->bs_pos) || shown <= 0) return result;
  NodeList_ptr vars = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(self->model_vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(self->model_vars, it);
    if (!NodeList_belongs_to(self->observables, var)) NodeList_append(vars, var);
  }
  /* States are picked over state and frozen variables: the input bits
     that observations constrain are left out. */
  bdd_ptr inputs = BddEnc_get_input_cube(self->enc);
  bdd_ptr rest = bdd_forsome(dd, self->bs_pos, inputs);
  bdd_free(dd, inputs);
  for (int taken = 0; taken < shown && !bdd_is_false(dd, rest); ++taken) {
    bdd_ptr state = BddEnc_pick_one_state(self->enc, rest);
    bdd_ptr assigned = NULL;
    node_ptr assignment = BddEnc_assign_symbols(self->enc, state, vars, false, &assigned);
    NodeList_append(result, assignment);
    bdd_ptr other = bdd_not(dd, assigned);
    bdd_and_accumulate(dd, &rest, other);
    bdd_free(dd, other);
    bdd_free(dd, assigned);
    bdd_free(dd, state);
  }
  bdd_free(dd, rest);
  NodeList_destroy(vars);
  return result;
}

boolean RV_monitor_is_constraint_in_belief_states(RV_monitor_ptr self, node_ptr constraint)
{
  if (self->bs_pos == NULL) return false;
  DDMgr_ptr dd = rv_dd(self);
  bdd_ptr c = BddEnc_expr_to_bdd(self->enc, constraint, Nil);
  bdd_ptr meet = bdd_and(dd, self->bs_pos, c);
  const boolean result = !bdd_is_false(dd, meet);
  bdd_free(dd, meet);
  bdd_free(dd, c);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Fields                                                                  */

Prop_ptr RV_monitor_get_prop(RV_monitor_ptr self) { return self->prop; }
bdd_ptr RV_monitor_get_bs_pos(RV_monitor_ptr self) { return self->bs_pos; }
bdd_ptr RV_monitor_get_bs_neg(RV_monitor_ptr self) { return self->bs_neg; }
boolean RV_monitor_is_partial(RV_monitor_ptr self) { return self->partial; }
bdd_ptr RV_monitor_get_obs_cube(RV_monitor_ptr self) { return self->obs_cube; }
NodeList_ptr RV_monitor_get_model_vars(RV_monitor_ptr self) { return self->model_vars; }
NodeList_ptr RV_monitor_get_observables(RV_monitor_ptr self) { return self->observables; }
NodeList_ptr RV_monitor_get_past_vars(RV_monitor_ptr self) { return self->past_vars; }
NodeList_ptr RV_monitor_get_future_vars(RV_monitor_ptr self) { return self->future_vars; }
const char* RV_monitor_get_prop_layer_name(RV_monitor_ptr self)
{
  return self->prop_layer != NULL ? SymbLayer_get_name(self->prop_layer) : NULL;
}
void RV_monitor_set_step(RV_monitor_ptr self, unsigned int step) { self->step = step; }
