/* The BDD encoding: record, variables, layer removal, cubes and renaming
   maps. The commit of layers and the ordering of variables are in
   bddEncCommit.cpp. */
#include "base/core/enc/bdd/BddEnc_private.h"

#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/core/enc/bool/BoolEnc_private.h"
#include "base/core/enc/encInt.h"
#include "kdd/util/util.h"

static void bdd_enc_finalize(Object_ptr object, void* dummy);
static void bdd_enc_drop_renamings(BddEnc_ptr self);

KavloEnv_ptr bdd_enc_env(const BddEnc_ptr self) { return base_enc_env(BASE_ENC(self)); }
SymbTable_ptr bdd_enc_st(const BddEnc_ptr self) { return BASE_ENC(self)->symb_table; }
BoolEnc_ptr bdd_enc_bool_enc(const BddEnc_ptr self) { return BOOL_ENC_CLIENT(self)->bool_enc; }

/* An array of count zero (or null) entries of the element size. */
static array_t* bdd_enc_zero_array(int size, int count)
{
  array_t* array = array_alloc(size, count);
  for (int i = 0; i < count; ++i) {
    if (size == (int)sizeof(node_ptr)) array_insert_last(node_ptr, array, Nil);
    else array_insert_last(int, array, 0);
  }
  return array;
}

/* ------------------------------------------------------------------------ */
/* Life cycle                                                                */

BddEnc_ptr BddEnc_create(SymbTable_ptr symb_table, BoolEnc_ptr bool_enc,
                         VarsHandler_ptr vars_handler, VarOrderGroups_ptr order_groups)
{
  BddEnc_ptr self = ALLOC(BddEnc, 1);
  BDD_ENC_CHECK_INSTANCE(self);
  memset(self, 0, sizeof(BddEnc));
  BoolEncClient_init(BOOL_ENC_CLIENT(self), symb_table, bool_enc);

  self->checker = SymbTable_get_type_checker(symb_table);
  self->handler = vars_handler;
  self->manager = VarsHandler_get_dd_manager(vars_handler);
  self->eval_cache = BddEncCache_create(symb_table, self->manager);
  self->order_groups = order_groups != NULL ? order_groups : VarOrderGroups_create();
  self->order_buffer = NULL;
  self->layer_blocks = new_assoc();
  self->block_layers = NodeList_create();

  self->var_of_index = bdd_enc_zero_array(sizeof(node_ptr), BDD_ENC_INIT_VAR_NUM);
  self->next_of_index = bdd_enc_zero_array(sizeof(int), BDD_ENC_INIT_VAR_NUM);
  self->current_of_index = bdd_enc_zero_array(sizeof(int), BDD_ENC_INIT_VAR_NUM);
  self->index_of_var = new_assoc();
  self->vars_capacity = BDD_ENC_INIT_VAR_NUM;
  bdd_ptr** arrays[] = {&self->input_vars,  &self->state_vars,        &self->next_vars,
                        &self->frozen_vars, &self->state_frozen_vars, &self->all_vars};
  for (bdd_ptr** a : arrays) {
    *a = ALLOC(bdd_ptr, BDD_ENC_INIT_VAR_NUM);
    memset(*a, 0, sizeof(bdd_ptr) * BDD_ENC_INIT_VAR_NUM);
  }

  self->gaps = NodeList_create();
  self->input_cube = add_true(self->manager);
  self->state_cube = add_true(self->manager);
  self->next_cube = add_true(self->manager);
  self->frozen_cube = add_true(self->manager);
  self->print_frames = NodeList_create();
  self->reorders_at_creation = dd_get_reorderings(self->manager);
  self->leaf_tested_results = new_assoc();

  OBJECT(self)->finalize = bdd_enc_finalize;
  BASE_ENC(self)->commit_layer = bdd_enc_commit_layer;
  BASE_ENC(self)->remove_layer = bdd_enc_remove_layer;
  return self;
}

void BddEnc_destroy(BddEnc_ptr self)
{
  BDD_ENC_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

BddEnc_ptr BddEnc_get(const KavloEnv_ptr env)
{
  return BDD_ENC(KavloEnv_get_value(env, ENV_BDD_ENCODER));
}

/* Frees a BDD or ADD field and clears it. */
static void bdd_enc_free_field(DDMgr_ptr dd, DdEdge* field)
{
  if (*field != NULL) {
    bdd_free(dd, *field);
    *field = NULL;
  }
}

static int bdd_enc_free_leaf_key(void* key, void* value, void* dd)
{
  UNUSED_PARAM(value);
  add_free(DD_MGR(dd), (add_ptr)key);
  return 0;
}

/* Gives back the blocks of a layer (with the log line of the caller). */
static void bdd_enc_release_layer_blocks(BddEnc_ptr self, SymbLayer_ptr layer, const char* log)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  array_t* groups = (array_t*)find_assoc(self->layer_blocks, layer);
  if (groups == NULL) return;
  if (enc_verbose_gt(env, 5)) Logger_log(Logger_get(env), log, SymbLayer_get_name(layer));
  bdd_enc_suspend_reordering(self);
  for (int i = 0; i < array_n(groups); ++i) {
    VarsHandler_release_group(self->handler, array_fetch(VarsGroup_ptr, groups, i));
  }
  bdd_enc_resume_reordering(self);
  array_free(groups);
  bdd_enc_forget_layer_blocks(self, layer);
}

void bdd_enc_forget_layer_blocks(BddEnc_ptr self, SymbLayer_ptr layer)
{
  remove_assoc(self->layer_blocks, layer);
  for (NodeListIter it = NodeList_get_first_iter(self->block_layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    if (NodeList_get_elem_at(self->block_layers, it) == NODE_PTR(layer)) {
      NodeList_remove_elem_at(self->block_layers, it);
      break;
    }
  }
}

static void bdd_enc_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  BddEnc_ptr self = BDD_ENC(object);
  DDMgr_ptr dd = self->manager;
  NodeMgr_ptr nodes = NodeMgr_get(bdd_enc_env(self));

  /* An error raised while reordering was suspended (a commit that failed
     part-way) skipped the resumption: the manager gets it back here. */
  if (self->reorder_lock_depth > 0) {
    self->reorder_lock_depth = 1;
    bdd_enc_resume_reordering(self);
  }

  BddEncCache_destroy(self->eval_cache);
  VarOrderGroups_destroy(self->order_groups);
  bdd_ptr* arrays[] = {self->input_vars,  self->state_vars,        self->next_vars,
                       self->frozen_vars, self->state_frozen_vars, self->all_vars};
  const int counts[] = {self->input_vars_num,  self->state_vars_num,
                        self->next_vars_num,   self->frozen_vars_num,
                        self->state_frozen_vars_num, self->all_vars_num};
  for (int a = 0; a < 6; ++a) {
    for (int i = 0; i < counts[a]; ++i) {
      if (arrays[a][i] != NULL) bdd_free(dd, arrays[a][i]);
    }
    FREE(arrays[a]);
  }
  for (NodeListIter it = NodeList_get_first_iter(self->gaps); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    NodeMgr_free_node(nodes, NodeList_get_elem_at(self->gaps, it));
  }
  NodeList_destroy(self->gaps);

  DdEdge* fields[] = {&self->input_cube,     &self->input_cube_bdd,  &self->state_cube,
                      &self->state_cube_bdd, &self->next_cube,       &self->next_cube_bdd,
                      &self->frozen_cube,    &self->frozen_cube_bdd, &self->state_frozen_cube_bdd,
                      &self->input_mask,     &self->state_frozen_mask, &self->all_mask,
                      &self->input_mask_bdd, &self->state_frozen_mask_bdd, &self->all_mask_bdd};
  for (DdEdge* f : fields) bdd_enc_free_field(dd, f);

  /* In the order the layers got their blocks (the release logs a line per
     layer). */
  while (!NodeList_is_empty(self->block_layers)) {
    node_ptr layer = NodeList_get_elem_at(self->block_layers, NodeList_get_first_iter(self->block_layers));
    bdd_enc_release_layer_blocks(self, SYMB_LAYER(layer),
                                 "BddEnc: releasing dd groups associated with layer '%s'\n");
    if (!NodeList_is_empty(self->block_layers) &&
        NodeList_get_elem_at(self->block_layers, NodeList_get_first_iter(self->block_layers)) == layer) {
      bdd_enc_forget_layer_blocks(self, SYMB_LAYER(layer));
    }
  }
  NodeList_destroy(self->block_layers);
  free_assoc(self->layer_blocks);
  free_assoc(self->index_of_var);
  assoc_foreach(self->leaf_tested_results, bdd_enc_free_leaf_key, dd);
  free_assoc(self->leaf_tested_results);
  NodeList_destroy(self->print_frames);
  FREE(self->order_buffer);
  array_free(self->var_of_index);
  bdd_enc_drop_renamings(self);
  array_free(self->next_of_index);
  array_free(self->current_of_index);

  BoolEncClient_deinit(BOOL_ENC_CLIENT(self));
  FREE(self);
}

BddEnc_ptr BddEnc_clone(BddEnc_ptr self)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  const boolean verbose = enc_verbose_gt(env, 4);
  BoolEnc_ptr old_bool = bdd_enc_bool_enc(self);
  if (verbose) Logger_log(Logger_get(env), "[BddEnc_clone] copying a BoolEnc...\n");
  Set_t nothing = Set_make_empty();
  SymbTable_ptr st = SymbTable_copy(BaseEnc_get_symb_table(BASE_ENC(old_bool)), nothing);
  Set_release(nothing);
  BoolEnc_ptr bool_enc = BoolEnc_create(st);
  BaseEnc_commit_layers_by_names(BASE_ENC(bool_enc), BaseEnc_get_layer_names(BASE_ENC(old_bool)));
  if (verbose) Logger_log(Logger_get(env), "[BddEnc_clone] copied a BoolEnc.\n");
  BddEnc_ptr clone =
      BddEnc_create(st, bool_enc, self->handler, VarOrderGroups_copy(self->order_groups));
  BaseEnc_commit_layers_by_names(BASE_ENC(clone), BaseEnc_get_layer_names(BASE_ENC(self)));
  return clone;
}

/* ------------------------------------------------------------------------ */
/* Reordering suspension                                                     */

void bdd_enc_suspend_reordering(BddEnc_ptr self)
{
  if (self->reorder_lock_depth == 0) {
    int method = 0;
    self->saved_reorder_on = dd_reordering_status(self->manager, &method) ? 1 : 0;
    self->saved_reorder_method = method;
    if (self->saved_reorder_on) dd_disable_dynamic_reordering(self->manager);
  }
  self->reorder_lock_depth++;
}

void bdd_enc_resume_reordering(BddEnc_ptr self)
{
  core_assert(self->reorder_lock_depth > 0);
  self->reorder_lock_depth--;
  if (self->reorder_lock_depth == 0 && self->saved_reorder_on) {
    dd_enable_dynamic_reordering(self->manager, self->saved_reorder_method);
  }
}

/* ------------------------------------------------------------------------ */
/* Accessors and indices                                                     */

DDMgr_ptr BddEnc_get_dd_manager(const BddEnc_ptr self) { return self->manager; }
VarsHandler_ptr BddEnc_get_vars_handler(const BddEnc_ptr self) { return self->handler; }
VarOrderGroups_ptr BddEnc_get_order_groups(const BddEnc_ptr self) { return self->order_groups; }

int BddEnc_lookup_var_index(const BddEnc_ptr self, node_ptr var)
{
  return NODE_TO_INT(find_assoc(self->index_of_var, var));
}

int BddEnc_var_index(BddEnc_ptr self, node_ptr var)
{
  SymbTable_ptr st = bdd_enc_st(self);
  node_ptr name = node_get_type(var) == NEXT ? node_get_left(var) : var;
  core_assert(SymbTable_is_symbol_declared(st, name));
  SymbLayer_ptr layer = SymbTable_get_layer_of_symbol(st, name);
  if (layer != NULL && !BaseEnc_layer_occurs(BASE_ENC(self), SymbLayer_get_name(layer))) {
    BaseEnc_commit_layer(BASE_ENC(self), SymbLayer_get_name(layer));
  }
  add_ptr add = BddEncCache_fetch_var(self->eval_cache, var);
  core_assert(add != NULL);
  const int index = add_index(self->manager, add);
  add_free(self->manager, add);
  return index;
}

node_ptr BddEnc_var_at_index(const BddEnc_ptr self, int index)
{
  return array_fetch(node_ptr, self->var_of_index, index);
}

boolean BddEnc_is_index_in_range(const BddEnc_ptr self, int index)
{
  return 0 <= index && index < array_n(self->var_of_index);
}

/* ------------------------------------------------------------------------ */
/* Cubes                                                                     */

/* A new reference to the BDD form of a cube ADD, made on first request. */
static bdd_ptr bdd_enc_cube(BddEnc_ptr self, add_ptr cube, bdd_ptr* cube_bdd)
{
  if (*cube_bdd == NULL) *cube_bdd = add_to_bdd(self->manager, cube);
  return bdd_dup(*cube_bdd);
}

bdd_ptr BddEnc_get_input_cube(BddEnc_ptr self)
{
  return bdd_enc_cube(self, self->input_cube, &self->input_cube_bdd);
}

bdd_ptr BddEnc_get_state_cube(BddEnc_ptr self)
{
  return bdd_enc_cube(self, self->state_cube, &self->state_cube_bdd);
}

bdd_ptr BddEnc_get_next_state_cube(BddEnc_ptr self)
{
  return bdd_enc_cube(self, self->next_cube, &self->next_cube_bdd);
}

bdd_ptr BddEnc_get_frozen_cube(BddEnc_ptr self)
{
  return bdd_enc_cube(self, self->frozen_cube, &self->frozen_cube_bdd);
}

bdd_ptr BddEnc_get_state_frozen_cube(BddEnc_ptr self)
{
  if (self->state_frozen_cube_bdd == NULL) {
    bdd_ptr state = BddEnc_get_state_cube(self);
    bdd_ptr frozen = BddEnc_get_frozen_cube(self);
    self->state_frozen_cube_bdd = bdd_and(self->manager, state, frozen);
    bdd_free(self->manager, state);
    bdd_free(self->manager, frozen);
  }
  return bdd_dup(self->state_frozen_cube_bdd);
}

bdd_ptr BddEnc_get_state_frozen_next_cube(BddEnc_ptr self)
{
  bdd_ptr state_frozen = BddEnc_get_state_frozen_cube(self);
  bdd_ptr next = BddEnc_get_next_state_cube(self);
  bdd_ptr result = bdd_and(self->manager, state_frozen, next);
  bdd_free(self->manager, state_frozen);
  bdd_free(self->manager, next);
  return result;
}

/* ------------------------------------------------------------------------ */
/* Renaming                                                                  */

/* The index maps as renamings over every variable of the manager (the
   maps grow with zero entries when the manager has more variables). The
   renamings live while the maps and the number of variables stay as they
   are, so that renaming a BDD reuses what earlier renamings computed. */
static void bdd_enc_drop_renamings(BddEnc_ptr self)
{
  dd_var_map_free(self->manager, self->to_next_map);
  dd_var_map_free(self->manager, self->to_current_map);
  self->to_next_map = NULL;
  self->to_current_map = NULL;
}

static const DdVarMap* bdd_enc_renaming(const BddEnc_ptr self, boolean to_next)
{
  const int size = dd_get_size(self->manager);
  if (self->renaming_size != size) {
    bdd_enc_drop_renamings(self);
    self->renaming_size = size;
  }
  DdVarMap** slot = to_next ? &self->to_next_map : &self->to_current_map;
  if (*slot == NULL) {
    array_t* map = to_next ? self->next_of_index : self->current_of_index;
    if (array_n(map) < size) array_insert(int, map, size - 1, 0);
    *slot = dd_var_map_create(self->manager, (const int*)map->space, size);
  }
  return *slot;
}

bdd_ptr BddEnc_state_var_to_next_state_var(const BddEnc_ptr self, bdd_ptr bdd)
{
  return bdd_apply_var_map(self->manager, bdd, bdd_enc_renaming(self, true));
}

bdd_ptr BddEnc_next_state_var_to_state_var(const BddEnc_ptr self, bdd_ptr bdd)
{
  return bdd_apply_var_map(self->manager, bdd, bdd_enc_renaming(self, false));
}

add_ptr BddEnc_add_state_to_next(const BddEnc_ptr self, add_ptr add)
{
  return add_apply_var_map(self->manager, add, bdd_enc_renaming(self, true));
}

add_ptr BddEnc_add_next_to_state(const BddEnc_ptr self, add_ptr add)
{
  return add_apply_var_map(self->manager, add, bdd_enc_renaming(self, false));
}

/* ------------------------------------------------------------------------ */
/* Creating and removing variables                                           */

void bdd_enc_forget_kind(BddEnc_ptr self, unsigned int kind)
{
  DDMgr_ptr dd = self->manager;
  switch (kind) {
    case SYMB_KIND_STATE_VAR:
      bdd_enc_free_field(dd, &self->state_cube_bdd);
      bdd_enc_free_field(dd, &self->state_frozen_cube_bdd);
      bdd_enc_free_field(dd, &self->next_cube_bdd);
      bdd_enc_free_field(dd, &self->state_frozen_mask);
      bdd_enc_free_field(dd, &self->state_frozen_mask_bdd);
      break;
    case SYMB_KIND_INPUT_VAR:
      bdd_enc_free_field(dd, &self->input_cube_bdd);
      bdd_enc_free_field(dd, &self->input_mask);
      bdd_enc_free_field(dd, &self->input_mask_bdd);
      break;
    case SYMB_KIND_FROZEN_VAR:
      bdd_enc_free_field(dd, &self->frozen_cube_bdd);
      bdd_enc_free_field(dd, &self->state_frozen_cube_bdd);
      bdd_enc_free_field(dd, &self->state_frozen_mask);
      bdd_enc_free_field(dd, &self->state_frozen_mask_bdd);
      break;
    default:
      error_unreachable_code();
  }
  bdd_enc_free_field(dd, &self->all_mask);
  bdd_enc_free_field(dd, &self->all_mask_bdd);
}

/* Appends a new reference of the BDD to one of the six arrays, growing all
   of them together when full. */
static void bdd_enc_push(BddEnc_ptr self, bdd_ptr** array, int32_t* num, bdd_ptr bdd)
{
  if (*num == self->vars_capacity) {
    const int old = self->vars_capacity;
    self->vars_capacity *= 2;
    bdd_ptr** arrays[] = {&self->input_vars,  &self->state_vars,        &self->next_vars,
                          &self->frozen_vars, &self->state_frozen_vars, &self->all_vars};
    for (bdd_ptr** a : arrays) {
      *a = REALLOC(bdd_ptr, *a, self->vars_capacity);
      memset(*a + old, 0, sizeof(bdd_ptr) * (self->vars_capacity - old));
    }
  }
  (*array)[(*num)++] = bdd_dup(bdd);
}

/* Records the variable (or NEXT node) at the index and its projection
   ADD in the cache; the ADD's own reference is returned. */
static add_ptr bdd_enc_record_var(BddEnc_ptr self, node_ptr var, int index)
{
  add_ptr add = add_new_var_with_index(self->manager, index);
  BddEncCache_store_var(self->eval_cache, var, add);
  array_insert(node_ptr, self->var_of_index, index, var);
  insert_assoc(self->index_of_var, var, NODE_FROM_INT(index));
  return add;
}

static void bdd_enc_set_maps(BddEnc_ptr self, int index, int next, int current)
{
  bdd_enc_drop_renamings(self);
  array_insert(int, self->next_of_index, index, next);
  array_insert(int, self->current_of_index, index, current);
}

/* The conjunction of the projections with a cube: the projections are
   sorted from the bottom level up and each is conjoined above the
   conjunction of those below it, one new node per variable; the result is
   then conjoined with the cube once. */
static void bdd_enc_conjoin_projections(BddEnc_ptr self, add_ptr* cube, std::vector<add_ptr>& adds)
{
  if (adds.empty()) return;
  DDMgr_ptr dd = self->manager;
  std::vector<std::pair<int, add_ptr>> by_level;
  by_level.reserve(adds.size());
  for (add_ptr a : adds) by_level.emplace_back(dd_get_level_at_index(dd, add_index(dd, a)), a);
  std::sort(by_level.begin(), by_level.end(),
            [](const std::pair<int, add_ptr>& x, const std::pair<int, add_ptr>& y) {
              return x.first > y.first;
            });
  add_ptr product = add_true(dd);
  for (const auto& entry : by_level) {
    add_ptr next = add_and(dd, entry.second, product);
    add_free(dd, product);
    product = next;
  }
  add_and_accumulate(dd, cube, product);
  add_free(dd, product);
  for (add_ptr a : adds) add_free(dd, a);
  adds.clear();
}

void bdd_enc_add_cube_parts(BddEnc_ptr self, BddEncCubeParts* parts)
{
  bdd_enc_conjoin_projections(self, &self->input_cube, parts->input);
  bdd_enc_conjoin_projections(self, &self->state_cube, parts->state);
  bdd_enc_conjoin_projections(self, &self->next_cube, parts->next);
  bdd_enc_conjoin_projections(self, &self->frozen_cube, parts->frozen);
}

void bdd_enc_create_block_vars(BddEnc_ptr self, NodeList_ptr vars, int level,
                               BddEncCubeParts* parts)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  DDMgr_ptr dd = self->manager;
  const boolean verbose = enc_verbose_gt(env, 4);
  Logger_ptr logger = Logger_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);

  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    const int index = dd_get_index_at_level(dd, level);

    if (SymbTable_is_symbol_state_var(st, var)) {
      const int next = dd_get_index_at_level(dd, level + 1);
      node_ptr next_var = NodeMgr_find_node(NodeMgr_get(env), NEXT, var, Nil);
      if (verbose) {
        Logger_nlog(logger, printer,
                    "BddEnc: creating state variable %N\n  BDD variable index %d, level %d\n", var,
                    index, dd_get_level_at_index(dd, index));
      }
      add_ptr add = bdd_enc_record_var(self, var, index);
      bdd_ptr bdd = bdd_new_var_with_index(dd, index);
      bdd_enc_push(self, &self->state_vars, &self->state_vars_num, bdd);
      bdd_enc_push(self, &self->state_frozen_vars, &self->state_frozen_vars_num, bdd);
      bdd_enc_push(self, &self->all_vars, &self->all_vars_num, bdd);
      bdd_free(dd, bdd);
      self->state_count++;

      if (verbose) {
        Logger_log(logger, "  BDD next state variable index %d, level %d\n", next,
                   dd_get_level_at_index(dd, next));
      }
      add_ptr next_add = bdd_enc_record_var(self, next_var, next);
      bdd_ptr next_bdd = bdd_new_var_with_index(dd, next);
      bdd_enc_push(self, &self->next_vars, &self->next_vars_num, next_bdd);
      bdd_free(dd, next_bdd);
      self->state_count++;

      parts->state.push_back(add);
      parts->next.push_back(next_add);
      bdd_enc_set_maps(self, index, next, index);
      bdd_enc_set_maps(self, next, next, index);
      bdd_enc_forget_kind(self, SYMB_KIND_STATE_VAR);
      level += 2;
      continue;
    }

    const boolean input = SymbTable_is_symbol_input_var(st, var);
    if (verbose) {
      Logger_nlog(logger, printer,
                  input ? "BddEnc: creating input variable %N\n  BDD input variable index %d, level %d\n"
                        : "BddEnc: creating frozen variable %N\n  BDD variable index %d, level %d\n",
                  var, index, dd_get_level_at_index(dd, index));
    }
    add_ptr add = bdd_enc_record_var(self, var, index);
    bdd_ptr bdd = bdd_new_var_with_index(dd, index);
    if (input) {
      parts->input.push_back(add);
      self->input_count++;
      bdd_enc_push(self, &self->input_vars, &self->input_vars_num, bdd);
    }
    else {
      core_assert(SymbTable_is_symbol_frozen_var(st, var));
      parts->frozen.push_back(add);
      self->frozen_count++;
      bdd_enc_push(self, &self->frozen_vars, &self->frozen_vars_num, bdd);
      bdd_enc_push(self, &self->state_frozen_vars, &self->state_frozen_vars_num, bdd);
    }
    bdd_enc_push(self, &self->all_vars, &self->all_vars_num, bdd);
    bdd_free(dd, bdd);
    bdd_enc_set_maps(self, index, index, index);
    bdd_enc_forget_kind(self, input ? SYMB_KIND_INPUT_VAR : SYMB_KIND_FROZEN_VAR);
    level += 1;
  }
}

/* Frees and clears the first slot holding the BDD variable of the index. */
static void bdd_enc_clear_slot(BddEnc_ptr self, bdd_ptr* array, int num, int index)
{
  for (int i = 0; i < num; ++i) {
    if (array[i] != NULL && bdd_index(self->manager, array[i]) == index) {
      bdd_free(self->manager, array[i]);
      array[i] = NULL;
      return;
    }
  }
}

/* Moves the non-null slots down in order. */
static void bdd_enc_compact(bdd_ptr* array, int32_t* num)
{
  int kept = 0;
  for (int i = 0; i < *num; ++i) {
    if (array[i] != NULL) array[kept++] = array[i];
  }
  for (int i = kept; i < *num; ++i) array[i] = NULL;
  *num = kept;
}

/* Takes the variable's projection out of a cube ADD. */
static void bdd_enc_cube_remove(BddEnc_ptr self, add_ptr* cube, node_ptr var)
{
  add_ptr add = BddEncCache_fetch_var(self->eval_cache, var);
  add_ptr diff = add_cube_diff(self->manager, *cube, add);
  add_free(self->manager, *cube);
  add_free(self->manager, add);
  *cube = diff;
}

/* Forgets the variable (or NEXT node) at its index. */
static void bdd_enc_forget_var(BddEnc_ptr self, node_ptr var, int index)
{
  bdd_enc_add_gap(self, index);
  BddEncCache_drop_var(self->eval_cache, var);
  array_insert(node_ptr, self->var_of_index, index, Nil);
  bdd_enc_set_maps(self, index, 0, 0);
  insert_assoc(self->index_of_var, var, NODE_FROM_INT(0));
}

static void bdd_enc_remove_var(BddEnc_ptr self, node_ptr var)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  const int index = BddEnc_lookup_var_index(self, var);
  if (enc_verbose_gt(env, 4)) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env), "BddEnc: removing variable %N (index = %d)\n",
                var, index);
  }
  if (SymbTable_is_symbol_state_var(st, var)) {
    node_ptr next_var = NodeMgr_find_node(NodeMgr_get(env), NEXT, var, Nil);
    const int next = BddEnc_lookup_var_index(self, next_var);
    bdd_enc_cube_remove(self, &self->state_cube, var);
    bdd_enc_cube_remove(self, &self->next_cube, next_var);
    bdd_enc_clear_slot(self, self->state_vars, self->state_vars_num, index);
    bdd_enc_clear_slot(self, self->state_frozen_vars, self->state_frozen_vars_num, index);
    bdd_enc_clear_slot(self, self->all_vars, self->all_vars_num, index);
    bdd_enc_clear_slot(self, self->next_vars, self->next_vars_num, next);
    bdd_enc_forget_var(self, var, index);
    bdd_enc_forget_var(self, next_var, next);
    self->state_count -= 2;
    bdd_enc_forget_kind(self, SYMB_KIND_STATE_VAR);
  }
  else if (SymbTable_is_symbol_input_var(st, var)) {
    bdd_enc_cube_remove(self, &self->input_cube, var);
    bdd_enc_clear_slot(self, self->input_vars, self->input_vars_num, index);
    bdd_enc_clear_slot(self, self->all_vars, self->all_vars_num, index);
    bdd_enc_forget_var(self, var, index);
    self->input_count--;
    bdd_enc_forget_kind(self, SYMB_KIND_INPUT_VAR);
  }
  else {
    bdd_enc_cube_remove(self, &self->frozen_cube, var);
    bdd_enc_clear_slot(self, self->frozen_vars, self->frozen_vars_num, index);
    bdd_enc_clear_slot(self, self->state_frozen_vars, self->state_frozen_vars_num, index);
    bdd_enc_clear_slot(self, self->all_vars, self->all_vars_num, index);
    bdd_enc_forget_var(self, var, index);
    self->frozen_count--;
    bdd_enc_forget_kind(self, SYMB_KIND_FROZEN_VAR);
  }
}

void bdd_enc_walk_constants(BddEnc_ptr self, SymbLayer_ptr layer, const char* log,
                           void (*fn)(BddEnc_ptr self, node_ptr constant))
{
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_CONSTANT);
  for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    node_ptr constant = SymbLayer_iter_get_symbol(layer, &iter);
    if (enc_verbose_gt(env, 4)) Logger_nlog(Logger_get(env), MasterPrinter_get(env), log, constant);
    fn(self, constant);
  }
}

static void bdd_enc_release_constant(BddEnc_ptr self, node_ptr constant)
{
  BddEncCache_release_constant(self->eval_cache, constant);
}

/* Releases the constants and the variables of one layer. */
static void bdd_enc_remove_layer_symbols(BddEnc_ptr self, SymbLayer_ptr layer)
{
  bdd_enc_walk_constants(self, layer, "BddEnc: removing constant %N\n", bdd_enc_release_constant);
  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS);
  SymbLayer_iter_set_filter(layer, &iter, symb_table_filter_layer_bool_vars, bdd_enc_st(self));
  for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
    bdd_enc_remove_var(self, SymbLayer_iter_get_symbol(layer, &iter));
  }
}

static void bdd_enc_drop_layer_results(BddEnc_ptr self, SymbLayer_ptr layer)
{
  SymbTableIter iter;
  SymbLayer_gen_iter(layer, &iter, SYMB_KIND_ALL);
  NodeList_ptr symbols = SymbLayer_iter_to_list(layer, iter);
  BddEncCache_drop_results_on_symbols(self->eval_cache, symbols);
  NodeList_destroy(symbols);
}

void bdd_enc_remove_layer(BaseEnc_ptr base, const char* layer_name)
{
  BddEnc_ptr self = BDD_ENC(base);
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  Logger_ptr logger = Logger_get(env);
  const boolean indent = enc_verbose_gt(env, 4);
  SymbLayer_ptr layer = SymbTable_get_layer(st, layer_name);
  SYMB_LAYER_CHECK_INSTANCE(layer);
  const char* bool_name = bool_enc_make_bool_name(bdd_enc_bool_enc(self), layer_name);
  SymbLayer_ptr bool_layer = SymbTable_get_layer(st, bool_name);
  SymbLayer_ptr layers[] = {layer, bool_layer};

  if (indent) Logger_inc_indent(logger);
  for (SymbLayer_ptr l : layers) {
    if (l != NULL) {
      bdd_enc_release_layer_blocks(self, l,
                                   "BddEnc: removing dd groups associated with layer '%s'\n");
    }
  }
  for (SymbLayer_ptr l : layers) {
    if (l != NULL) bdd_enc_remove_layer_symbols(self, l);
  }
  for (SymbLayer_ptr l : layers) {
    if (l != NULL) bdd_enc_drop_layer_results(self, l);
  }
  if (indent) Logger_dec_indent(logger);

  bdd_enc_compact(self->input_vars, &self->input_vars_num);
  bdd_enc_compact(self->state_vars, &self->state_vars_num);
  bdd_enc_compact(self->next_vars, &self->next_vars_num);
  bdd_enc_compact(self->frozen_vars, &self->frozen_vars_num);
  bdd_enc_compact(self->state_frozen_vars, &self->state_frozen_vars_num);
  bdd_enc_compact(self->all_vars, &self->all_vars_num);

  BoolEncClient_remove_layer_op(base, layer_name);
  if (bool_layer != NULL && BaseEnc_layer_occurs(base, bool_name)) {
    BoolEncClient_remove_layer_op(base, bool_name);
  }
}

void bdd_enc_dissolve_committed_groups(BddEnc_ptr self)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  NodeList_ptr layers = BASE_ENC(self)->committed_layers;
  bdd_enc_suspend_reordering(self);
  for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(layers, it));
    array_t* groups = (array_t*)find_assoc(self->layer_blocks, layer);
    if (groups == NULL) continue;
    if (enc_verbose_gt(env, 5)) {
      Logger_log(Logger_get(env), "BddEnc: dissolving dd groups associated with layer '%s'\n",
                 SymbLayer_get_name(layer));
    }
    for (int i = 0; i < array_n(groups); ++i) {
      VarsHandler_dissolve_group(self->handler, array_fetch(VarsGroup_ptr, groups, i));
    }
    array_free(groups);
    bdd_enc_forget_layer_blocks(self, layer);
  }
  bdd_enc_resume_reordering(self);
}

/* ------------------------------------------------------------------------ */
/* Gaps                                                                      */

static int gap_first(node_ptr gap) { return NODE_TO_INT(node_get_left(gap)); }
static int gap_length(node_ptr gap) { return NODE_TO_INT(node_get_right(gap)); }

static node_ptr bdd_enc_new_gap(BddEnc_ptr self, int first, int length)
{
  return NodeMgr_new_node(NodeMgr_get(bdd_enc_env(self)), CONS, NODE_FROM_INT(first),
                          NODE_FROM_INT(length));
}

void bdd_enc_add_gap(BddEnc_ptr self, int index)
{
  NodeListIter above = NodeList_get_first_iter(self->gaps);
  NodeListIter before = NULL;
  while (!NodeListIter_is_end(above) &&
         gap_first(NodeList_get_elem_at(self->gaps, above)) <= index) {
    before = above;
    above = NodeListIter_get_next(above);
  }
  node_ptr prev = before != NULL ? NodeList_get_elem_at(self->gaps, before) : Nil;
  if (prev != Nil && index == gap_first(prev) + gap_length(prev)) {
    node_set_right(prev, NODE_FROM_INT(gap_length(prev) + 1));
  }
  else if (prev != Nil) {
    NodeList_insert_after(self->gaps, before, bdd_enc_new_gap(self, index, 1));
  }
  else if (!NodeListIter_is_end(above) &&
           index + 1 == gap_first(NodeList_get_elem_at(self->gaps, above))) {
    node_ptr next = NodeList_get_elem_at(self->gaps, above);
    node_set_left(next, NODE_FROM_INT(index));
    node_set_right(next, NODE_FROM_INT(gap_length(next) + 1));
  }
  else {
    NodeList_insert_before(self->gaps, above, bdd_enc_new_gap(self, index, 1));
  }
}
