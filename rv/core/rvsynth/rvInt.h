/* The monitor record and the package's internal helpers. */
#ifndef TESK_RV_CORE_RVSYNTH_RVINT_H
#define TESK_RV_CORE_RVSYNTH_RVINT_H

#include <unordered_map>

#include "base/core/automata/AutomataLoc.h"
#include "base/core/automata/AutomataManager.h"
#include "base/core/automata/Automaton.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/array.h"
#include "base/core/utils/assoc.h"
#include "rv/core/rvsynth/rv.h"

/* The rewriter of the monitored property (owned by the monitor). */
typedef struct Prop_Rewriter_TAG* Prop_Rewriter_ptr;

#define RV_PROPTY_LAYER_PREFIX "__RV_PROPTY_LAYER_"
#define RV_OBSERV_LAYER_PREFIX "__RV_OBSERV_LAYER_"
#define RV_OBSERVABLE_PREFIX "__RV_OBSERVABLE_"
#define RV_ARTIFACTS_CLASS "Artifacts Class"
#define RV_MODEL_CLASS "Model Class"

/* A table from a belief state (by identity; the table holds a reference
   to each key) to the location that stands for it. Only looked up: its
   order never reaches the output. */
typedef std::unordered_map<bdd_ptr, AutomataLoc_ptr> RvBddLocTable;

typedef struct RV_monitor_TAG {
  EnvObject __parent__;

  lsList props;       /* the caller's list */
  Prop_ptr prop;      /* the key property, then its rewritten copy */
  node_ptr sym_init;  /* used by the infinite-state monitors */
  node_ptr sym_extra; /* used by the infinite-state monitors */
  Prop_Rewriter_ptr rewriter;
  boolean pos_alive;
  boolean neg_alive;

  BddFsm_ptr fsm_pos;
  BddFsm_ptr fsm_neg;
  BddEnc_ptr enc;
  SymbTable_ptr symb_table;
  SymbLayer_ptr prop_layer;
  SymbLayer_ptr obs_layer;
  int obs_counter;
  boolean layers_removed;

  boolean just_reset;
  bdd_ptr bs_pos;
  bdd_ptr bs_neg;
  unsigned int step;
  RV_value verdict;

  NodeList_ptr past_vars;
  NodeList_ptr future_vars;
  bdd_ptr past_cube;
  bdd_ptr past_init;
  bdd_ptr future_cube;

  NodeList_ptr model_vars;
  NodeList_ptr observables;
  bdd_ptr obs_cube;
  bdd_ptr nonobs_cube;
  bdd_ptr obs_equations;
  hash_ptr bit_to_expr;
  hash_ptr expr_to_bit;
  NodeList_ptr new_bits;
  NodeList_ptr nonobs_vars;
  boolean partial;

  bdd_ptr all_cube;
  array_t* all_bits; /* bdd_ptr */
  array_t* obs_bits; /* bdd_ptr */
  array_t* obs_exprs; /* node_ptr */

  /* Synthesis of the explicit monitor automaton. */
  AutomataManager_ptr automata_mgr;
  Automaton_ptr aut_pos;
  Automaton_ptr aut_neg;
  Automaton_ptr monitor_aut;
  RvBddLocTable* pos_states;
  RvBddLocTable* neg_states;
  RvBddLocTable* pos_resets;
  RvBddLocTable* neg_resets;
  int conclusive_locs;
} RV_monitor;

/* The environment's services. */
DDMgr_ptr rv_dd(RV_monitor_ptr self);
KavloEnv_ptr rv_env(RV_monitor_ptr self);
boolean rv_verbose(KavloEnv_ptr env);

/* Stores the monitor under the key (null: unnamed), replacing the one
   there (which is destroyed). */
void rv_monitor_db_store(KavloEnv_ptr env, Prop_ptr key, RV_monitor_ptr monitor);
/* Destroys the monitor stored under the key, and the unnamed one. */
void rv_monitor_db_drop(KavloEnv_ptr env, Prop_ptr key);

/* Releases the keys of the table and empties it. */
void rv_bdd_loc_table_clear(DDMgr_ptr dd, RvBddLocTable* table);

/* The steps of a build. */
/* Creates the layers, sets enc, symb_table and model_vars; a new list of
   the observables resolved. */
NodeList_ptr RV_synthesize(RV_monitor_ptr self, NodeList_ptr observables, boolean with_obs_layer);
/* Declares the observables: their bits, fresh bits for expressions, the
   cubes and equations. */
void reset_observable_new(RV_monitor_ptr self, NodeList_ptr observables, boolean declare);
/* The tableau of the formula as the module "ltl_spec_<n>", flattened in
   the context into the layer and merged into the hierarchy. */
void RV_ltl_spec_to_hierarchy(KavloEnv_ptr env, node_ptr formula, node_ptr context,
                              SymbLayer_ptr layer, FlatHierarchy_ptr hierarchy, int n,
                              NodeList_ptr* future, NodeList_ptr* past, boolean ptLTL);
/* Builds fsm_pos and fsm_neg; on error removes the layers, reports and
   propagates the error. */
void RV_monitor_build_tableau(RV_monitor_ptr self, boolean ptLTL);

#endif
