/* Layout of BddEnc and the helpers shared by the files of the BDD
   encoding. */
#ifndef TESK_BASE_CORE_ENC_BDD_BDDENC_PRIVATE_H
#define TESK_BASE_CORE_ENC_BDD_BDDENC_PRIVATE_H

#include <vector>

#include "base/core/enc/BoolEncClient_private.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bdd/BddEncCache.h"

typedef struct BddEnc_TAG {
  BoolEncClient __parent__;

  TypeChecker_ptr checker;
  VarsHandler_ptr handler;
  DDMgr_ptr manager;
  BddEncCache_ptr eval_cache;
  VarOrderGroups_ptr order_groups;
  hash_ptr layer_blocks; /* SymbLayer_ptr -> array_t* of VarsGroup_ptr */
  NodeList_ptr block_layers; /* the keys of layer_blocks, in the order they came */
  int32_t* order_buffer; /* level -> index, made on first use */
  int32_t order_buffer_size;

  int32_t saved_reorder_method;
  int32_t saved_reorder_on;
  int32_t reorder_lock_depth;
  int32_t reorders_at_creation;

  int32_t input_count;
  int32_t state_count; /* current and next variables */
  int32_t frozen_count;

  array_t* var_of_index;     /* node_ptr per index */
  hash_ptr index_of_var;     /* node -> index */
  array_t* next_of_index;    /* int per index */
  array_t* current_of_index; /* int per index */
  /* The two maps above as renamings of the manager, made when first used
     and dropped when a map or the number of variables changes. */
  DdVarMap* to_next_map;
  DdVarMap* to_current_map;
  int32_t renaming_size;

  /* The BDD variables of each kind (each slot holds a reference). */
  bdd_ptr* input_vars;
  int32_t input_vars_num;
  bdd_ptr* state_vars;
  int32_t state_vars_num;
  bdd_ptr* next_vars;
  int32_t next_vars_num;
  bdd_ptr* frozen_vars;
  int32_t frozen_vars_num;
  bdd_ptr* state_frozen_vars;
  int32_t state_frozen_vars_num;
  bdd_ptr* all_vars;
  int32_t all_vars_num;
  int32_t vars_capacity; /* slots of each of the six arrays */

  NodeList_ptr gaps; /* CONS(first index, length), sorted by first index */
  int32_t top_level;

  add_ptr input_cube;
  bdd_ptr input_cube_bdd;
  add_ptr state_cube;
  bdd_ptr state_cube_bdd;
  add_ptr next_cube;
  bdd_ptr next_cube_bdd;
  add_ptr frozen_cube;
  bdd_ptr frozen_cube_bdd;
  bdd_ptr state_frozen_cube_bdd;

  NodeList_ptr print_frames; /* stack of frames used while printing states */
  boolean enforce_constant;

  add_ptr input_mask;
  add_ptr state_frozen_mask;
  add_ptr all_mask;
  bdd_ptr input_mask_bdd;
  bdd_ptr state_frozen_mask_bdd;
  bdd_ptr all_mask_bdd;

  hash_ptr leaf_tested_results; /* ADD (referenced) -> 1 */
} BddEnc;

/* Initial room of the index maps and of the BDD-variable arrays. */
#define BDD_ENC_INIT_VAR_NUM 4096

KavloEnv_ptr bdd_enc_env(const BddEnc_ptr self);
SymbTable_ptr bdd_enc_st(const BddEnc_ptr self);
BoolEnc_ptr bdd_enc_bool_enc(const BddEnc_ptr self);

/* Nested suspension of dynamic reordering. */
void bdd_enc_suspend_reordering(BddEnc_ptr self);
void bdd_enc_resume_reordering(BddEnc_ptr self);

/* The commit and removal of a layer (the overridden operations). */
void bdd_enc_commit_layer(BaseEnc_ptr self, const char* layer_name);
void bdd_enc_remove_layer(BaseEnc_ptr self, const char* layer_name);

/* The projections (referenced ADDs) of new variables still to be
   conjoined into the encoding's cubes: a commit gathers them over all its
   blocks and builds each cube once, from the bottom level up, instead of
   conjoining one variable at a time below an ever larger cube. */
struct BddEncCubeParts {
  DDMgr_ptr dd;
  std::vector<add_ptr> input, state, next, frozen;

  explicit BddEncCubeParts(DDMgr_ptr manager) : dd(manager) {}
  BddEncCubeParts(const BddEncCubeParts&) = delete;
  BddEncCubeParts& operator=(const BddEncCubeParts&) = delete;
  /* Projections left when a commit fails half-way are released. */
  ~BddEncCubeParts()
  {
    for (std::vector<add_ptr>* v : {&input, &state, &next, &frozen}) {
      for (add_ptr a : *v) add_free(dd, a);
    }
  }
};

/* Creates the decision-diagram variables of the group's variables in a
   block that starts at the level; their projections go to the parts. */
void bdd_enc_create_block_vars(BddEnc_ptr self, NodeList_ptr vars, int level,
                               BddEncCubeParts* parts);
/* Conjoins the gathered projections into the cubes and releases them. */
void bdd_enc_add_cube_parts(BddEnc_ptr self, BddEncCubeParts* parts);
/* Dissolves the blocks of every committed layer. */
void bdd_enc_dissolve_committed_groups(BddEnc_ptr self);
/* Adds a freed index to the gaps. */
void bdd_enc_add_gap(BddEnc_ptr self, int index);
/* Frees the cached BDDs and masks that depend on the variables of a kind
   (the symbol kind bit: state, input or frozen). */
void bdd_enc_forget_kind(BddEnc_ptr self, unsigned int kind);
/* Calls fn on every constant of the layer, logging each with the format
   (one %N) above verbose level 4. */
void bdd_enc_walk_constants(BddEnc_ptr self, SymbLayer_ptr layer, const char* log,
                           void (*fn)(BddEnc_ptr self, node_ptr constant));
/* Drops the layer from the layer-blocks table and its order (the blocks
   themselves are the caller's). */
void bdd_enc_forget_layer_blocks(BddEnc_ptr self, SymbLayer_ptr layer);
/* Reserves a block for the layer and records it; the first level. */
int bdd_enc_reserve_block(BddEnc_ptr self, SymbLayer_ptr layer, int level, int size, int chunk,
                          boolean shared);

#endif
