/* The BDD encoding: committing layers, reserving blocks of levels (reusing
   the gaps of removed layers), and imposing variable orders. */
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/enc.h"
#include "base/core/enc/encInt.h"
#include "base/core/parser/ord/ParserOrd.h"
#include "kdd/util/util.h"

/* ------------------------------------------------------------------------ */
/* Boolean variables of layers in wanted order                               */

/* The boolean variables of the layers, in the order of "vars_order_type";
   *interleaved tells whether bits were interleaved over several layers. */
static NodeList_ptr bdd_enc_append_bool_vars_from_layers(BddEnc_ptr self, NodeList_ptr layers,
                                                         boolean* interleaved)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  BoolEnc_ptr bool_enc = bdd_enc_bool_enc(self);
  OptsHandler_ptr opts = OptsHandler_get(env);
  *interleaved = false;

  const unsigned int input = SYMB_KIND_INPUT_VAR;
  const unsigned int state_frozen = SYMB_KIND_STATE_FROZEN_VARS;
  std::vector<unsigned int> masks;
  boolean bits_interleaved = false;
  switch (get_vars_order_type(opts)) {
    case VARS_ORD_INPUTS_BEFORE_BI: bits_interleaved = true; /* fall through */
    case VARS_ORD_INPUTS_BEFORE: masks = {input, state_frozen}; break;
    case VARS_ORD_INPUTS_AFTER_BI: bits_interleaved = true; /* fall through */
    case VARS_ORD_INPUTS_AFTER: masks = {state_frozen, input}; break;
    case VARS_ORD_TOPOLOGICAL_BI: bits_interleaved = true; /* fall through */
    case VARS_ORD_TOPOLOGICAL: masks = {SYMB_KIND_VARS}; break;
    default: error_unreachable_code();
  }

  const boolean words_excluded = !opt_bdd_encode_word_bits(opts);
  NodeList_ptr result = NodeList_create();
  EncBitChain chain;
  auto take = [&](node_ptr var) {
    if (bits_interleaved) enc_insert_bit_interleaved(st, result, var, &chain);
    else NodeList_append(result, var);
  };

  for (NodeListIter l = NodeList_get_first_iter(layers); !NodeListIter_is_end(l);
       l = NodeListIter_get_next(l)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(layers, l));
    for (unsigned int mask : masks) {
      SymbTableIter iter;
      SymbLayer_gen_iter(layer, &iter, mask);
      for (; !SymbLayer_iter_is_end(layer, &iter); SymbLayer_iter_next(layer, &iter)) {
        enc_take_bool_vars(st, bool_enc, SymbLayer_iter_get_symbol(layer, &iter), words_excluded,
                           take);
      }
    }
  }
  if (bits_interleaved && NodeList_get_length(layers) > 1) *interleaved = true;
  return result;
}

/* The committed layers whose boolean layer exists. */
static NodeList_ptr bdd_enc_layers_with_bool_layer(BddEnc_ptr self)
{
  SymbTable_ptr st = bdd_enc_st(self);
  NodeList_ptr committed = BASE_ENC(self)->committed_layers;
  NodeList_ptr layers = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(committed); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(committed, it));
    const char* bool_name = bool_enc_make_bool_name(bdd_enc_bool_enc(self), SymbLayer_get_name(layer));
    if (SymbTable_get_layer(st, bool_name) != NULL) NodeList_append(layers, NODE_PTR(layer));
  }
  return layers;
}

/* ------------------------------------------------------------------------ */
/* Grouping                                                                  */

namespace {

/* The walk that turns the wanted order into the final order list and the
   groups of new variables. */
struct Grouping {
  BoolEnc_ptr bool_enc;
  NodeList_ptr all;
  NodeList_ptr fresh;      /* the new variables (null: every one counts as new) */
  boolean group_loose;     /* variables outside every group get a group */
  VarOrderGroups_ptr groups = VarOrderGroups_create();
  NodeList_ptr final_order = NodeList_create();
  int mix = 0; /* 0 nothing new yet, 2 new ones and no old one after, 1 old after new */
  node_ptr prev_scalar = Nil;
  int current = -1;

  boolean is_new(node_ptr v) const { return fresh == NULL || NodeList_belongs_to(fresh, v); }
  void note(boolean fresh_var)
  {
    if (fresh_var) {
      if (mix == 0) mix = 2;
    }
    else if (mix != 0) {
      mix = 1;
    }
  }

  void run(VarOrderGroups_ptr wanted)
  {
    int cursor = 0;
    for (NodeListIter it = NodeList_get_first_iter(all); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr v = NodeList_get_elem_at(all, it);
      const int g = VarOrderGroups_get_var_group(wanted, v);
      if (g != -1) {
        for (int gi = cursor; gi <= g; ++gi) emit_group(VarOrderGroups_get_group_vars(wanted, gi));
        cursor = std::max(cursor, g + 1);
        continue;
      }
      if (NodeList_belongs_to(final_order, v)) continue;
      NodeList_append(final_order, v);
      const boolean fresh_var = is_new(v);
      if (fresh_var && group_loose) {
        if (node_get_type(v) == BIT) {
          node_ptr scalar = BoolEnc_get_scalar_var_from_bit(bool_enc, v);
          if (current == -1 || scalar != prev_scalar) current = VarOrderGroups_new_group(groups);
          prev_scalar = scalar;
        }
        else {
          current = VarOrderGroups_new_group(groups);
          prev_scalar = Nil;
        }
        VarOrderGroups_add_var(groups, v, current);
      }
      note(fresh_var);
    }
  }

  void emit_group(NodeList_ptr members)
  {
    int temp = -1;
    for (NodeListIter it = NodeList_get_first_iter(members); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr w = NodeList_get_elem_at(members, it);
      if (!NodeList_belongs_to(all, w) || NodeList_belongs_to(final_order, w)) continue;
      NodeList_append(final_order, w);
      const boolean fresh_var = is_new(w);
      if (fresh_var) {
        if (temp == -1) temp = VarOrderGroups_new_group(groups);
        VarOrderGroups_add_var(groups, w, temp);
      }
      note(fresh_var);
    }
  }

  ~Grouping()
  {
    VarOrderGroups_destroy(groups);
    NodeList_destroy(final_order);
  }
};

}  // namespace

/* ------------------------------------------------------------------------ */
/* Blocks                                                                    */

int bdd_enc_reserve_block(BddEnc_ptr self, SymbLayer_ptr layer, int level, int size, int chunk,
                          boolean shared)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  int obtained = 0;
  bdd_enc_suspend_reordering(self);
  VarsGroup_ptr group = VarsHandler_reserve_group(self->handler, level, size, chunk, shared, &obtained);
  bdd_enc_resume_reordering(self);
  array_t* blocks = (array_t*)find_assoc(self->layer_blocks, layer);
  if (blocks == NULL) {
    blocks = array_alloc(sizeof(VarsGroup_ptr), 1);
    insert_assoc(self->layer_blocks, layer, blocks);
    NodeList_append(self->block_layers, NODE_PTR(layer));
  }
  array_insert_last(VarsGroup_ptr, blocks, group);
  if (enc_verbose_gt(env, 4)) {
    Logger_log(Logger_get(env),
               "BddEnc: created a (%s) block of %lu variables: Asked from level %d, obtained from "
               "level %d to level %lu\n",
               shared ? "shared" : "not shared", (unsigned long)size, level, obtained,
               (unsigned long)(obtained + size - 1));
  }
  if (obtained + size - 1 > self->top_level) self->top_level = obtained + size - 1;
  return obtained;
}

/* Takes one index out of the gap that holds it. */
static void bdd_enc_take_gap_index(BddEnc_ptr self, int index, int chunk)
{
  NodeMgr_ptr nodes = NodeMgr_get(bdd_enc_env(self));
  for (NodeListIter it = NodeList_get_first_iter(self->gaps); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr gap = NodeList_get_elem_at(self->gaps, it);
    const int first = NODE_TO_INT(node_get_left(gap));
    const int length = NODE_TO_INT(node_get_right(gap));
    if (index < first || index >= first + length) continue;
    if (index == first) {
      if (length == 1) {
        NodeList_remove_elem_at(self->gaps, it);
        NodeMgr_free_node(nodes, gap);
      }
      else {
        node_set_left(gap, NODE_FROM_INT(first + 1));
        node_set_right(gap, NODE_FROM_INT(length - 1));
      }
    }
    else if (index == first + length - 1) {
      node_set_right(gap, NODE_FROM_INT(length - 1));
    }
    else {
      node_set_right(gap, NODE_FROM_INT(index - first));
      NodeList_insert_after(self->gaps, it,
                            NodeMgr_new_node(nodes, CONS, NODE_FROM_INT(index + 1),
                                             NODE_FROM_INT(first + length - index - 1)));
    }
    return;
  }
  ErrorMgr_internal_error(ErrorMgr_get(bdd_enc_env(self)),
                          "bdd_enc_remove_gap: gap index=%d size=%d not found", index, chunk);
}

/* The first level of the best-fitting run of free levels for the block,
   taken out of the gaps; top_level + 1 when no run fits. */
static int bdd_enc_remove_gap(BddEnc_ptr self, int size, int chunk)
{
  DDMgr_ptr dd = self->manager;
  std::vector<int> candidates;
  boolean done = false;
  for (NodeListIter it = NodeList_get_first_iter(self->gaps);
       !NodeListIter_is_end(it) && !done; it = NodeListIter_get_next(it)) {
    node_ptr gap = NodeList_get_elem_at(self->gaps, it);
    const int first = NODE_TO_INT(node_get_left(gap));
    const int length = NODE_TO_INT(node_get_right(gap));
    std::vector<int> run;
    for (int j = 0; j <= length && !done; ++j) {
      const int lev = j < length ? dd_get_level_at_index(dd, first + j) : -1;
      if (j < length && (run.empty() || lev == run.back() + 1)) {
        run.push_back(lev);
        continue;
      }
      if ((int)run.size() >= chunk &&
          VarsHandler_can_group(self->handler, run.front(), (int)run.size(), chunk)) {
        candidates.insert(candidates.end(), run.begin(), run.end());
        if (size == chunk) done = true;
      }
      run.assign(1, lev);
    }
  }

  std::sort(candidates.begin(), candidates.end());
  int best = -1;
  int best_len = 0;
  for (size_t i = 0; i < candidates.size();) {
    size_t j = i + 1;
    while (j < candidates.size() && candidates[j] == candidates[j - 1] + 1) ++j;
    const int len = (int)(j - i);
    if (len >= size && (best == -1 || len < best_len)) {
      best = candidates[i];
      best_len = len;
    }
    i = j;
  }
  if (best == -1) return self->top_level + 1;

  KavloEnv_ptr env = bdd_enc_env(self);
  if (enc_verbose_gt(env, 4)) {
    Logger_log(Logger_get(env),
               "BddEnc: removing gaps for reusing of %lu variables from level %d, index %d\n",
               (unsigned long)size, best, dd_get_index_at_level(dd, best));
  }
  for (int t = 0; t < size; ++t) {
    bdd_enc_take_gap_index(self, dd_get_index_at_level(dd, best + t), chunk);
  }
  return best;
}

/* Levels taken by the variables: two for a state variable, one otherwise;
   the chunk is 2 when every variable is a state variable. */
static int bdd_enc_group_size(BddEnc_ptr self, NodeList_ptr vars, int* chunk)
{
  SymbTable_ptr st = bdd_enc_st(self);
  int size = 0;
  boolean all_state = true;
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    const boolean state = SymbTable_is_symbol_state_var(st, NodeList_get_elem_at(vars, it));
    size += state ? 2 : 1;
    all_state = all_state && state;
  }
  *chunk = all_state ? 2 : 1;
  return size;
}

/* Reserves the block of one group of new variables and creates them. */
static void bdd_enc_encode_group(BddEnc_ptr self, SymbLayer_ptr layer, NodeList_ptr vars,
                                 BddEncCubeParts* parts)
{
  int chunk = 1;
  const int size = bdd_enc_group_size(self, vars, &chunk);
  if (size == 0) return;
  bdd_enc_suspend_reordering(self);
  const int wanted = bdd_enc_remove_gap(self, size, chunk);
  const int level = bdd_enc_reserve_block(self, layer, wanted, size, chunk, true);
  bdd_enc_create_block_vars(self, vars, level, parts);
  bdd_enc_resume_reordering(self);
}

/* ------------------------------------------------------------------------ */
/* Commit                                                                    */

static void bdd_enc_encode_constant(BddEnc_ptr self, node_ptr constant)
{
  add_ptr leaf = add_leaf(self->manager, constant);
  BddEncCache_store_constant(self->eval_cache, constant, leaf);
  add_free(self->manager, leaf);
}

static void bdd_enc_encode_constants(BddEnc_ptr self, SymbLayer_ptr layer)
{
  bdd_enc_walk_constants(self, layer, "BddEnc: encoding constant %N\n", bdd_enc_encode_constant);
}

/* Reserves an unshared block at the current level of every variable. */
static void bdd_enc_reserve_single_blocks(BddEnc_ptr self, NodeList_ptr vars)
{
  SymbTable_ptr st = bdd_enc_st(self);
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    const int size = SymbTable_is_symbol_state_var(st, var) ? 2 : 1;
    const int level = dd_get_level_at_index(self->manager, BddEnc_lookup_var_index(self, var));
    bdd_enc_reserve_block(self, SymbTable_get_layer_of_symbol(st, var), level, size, size, false);
  }
}

void bdd_enc_commit_layer(BaseEnc_ptr base, const char* layer_name)
{
  BddEnc_ptr self = BDD_ENC(base);
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  if (opt_verbose_level_ge(OptsHandler_get(env), 4)) {
    Logger_log(Logger_get(env), "BddEnc committing layer '%s'\n", layer_name);
  }

  BoolEncClient_commit_layer_op(base, layer_name);
  SymbLayer_ptr layer = SymbTable_get_layer(st, layer_name);
  const char* bool_name = bool_enc_make_bool_name(bdd_enc_bool_enc(self), layer_name);
  SymbLayer_ptr bool_layer = SymbTable_get_layer(st, bool_name);
  if (bool_layer != NULL && !BaseEnc_layer_occurs(base, bool_name)) {
    BoolEncClient_commit_layer_op(base, bool_name);
  }
  bdd_enc_encode_constants(self, layer);
  if (bool_layer != NULL) bdd_enc_encode_constants(self, bool_layer);

  boolean interleaved = false;
  NodeList_ptr just_this = NodeList_create_from_element(NODE_PTR(layer));
  NodeList_ptr fresh = bdd_enc_append_bool_vars_from_layers(self, just_this, &interleaved);
  NodeList_destroy(just_this);
  NodeList_ptr layers = bdd_enc_layers_with_bool_layer(self);
  NodeList_ptr all = bdd_enc_append_bool_vars_from_layers(self, layers, &interleaved);
  NodeList_destroy(layers);

  {
    Grouping grouping{bdd_enc_bool_enc(self), all, fresh, true};
    grouping.run(self->order_groups);

    BddEncCubeParts parts(self->manager);
    for (int g = 0; g < VarOrderGroups_get_groups_num(grouping.groups); ++g) {
      bdd_enc_encode_group(self, layer, VarOrderGroups_get_group_vars(grouping.groups, g), &parts);
    }
    bdd_enc_add_cube_parts(self, &parts);

    if (grouping.mix == 1) {
      VarsHandler_update(self->handler);
      if (interleaved) bdd_enc_dissolve_committed_groups(self);
      if (BddEnc_reorderings_since_creation(self) == 0) {
        if (enc_verbose_gt(env, 4)) {
          Logger_log(Logger_get(env), "BddEnc: Reshuffling layer '%s'...\n", layer_name);
        }
        BddEnc_impose_order(self, grouping.final_order);
      }
      else if (enc_verbose_gt(env, 0)) {
        Logger_log(Logger_get(env),
                   "BddEnc: Warning:\nSkipping reshuffle as dynamic reordering occurred.\n");
      }
      VarsHandler_update(self->handler);
      if (interleaved) bdd_enc_reserve_single_blocks(self, grouping.final_order);
    }
  }
  NodeList_destroy(fresh);
  NodeList_destroy(all);
}

/* ------------------------------------------------------------------------ */
/* Orders                                                                    */

int BddEnc_reorderings_since_creation(const BddEnc_ptr self)
{
  return dd_get_reorderings(self->manager) - self->reorders_at_creation;
}

void BddEnc_note_reorderings(BddEnc_ptr self)
{
  self->reorders_at_creation = dd_get_reorderings(self->manager);
}

/* A number right-aligned in the column width, then a blank ("%*d "). */
static std::string bdd_enc_cell(int width, int value)
{
  std::string text = std::to_string(value);
  if ((int)text.size() < width) text.insert(0, (size_t)width - text.size(), ' ');
  return text + " ";
}

/* Logs a heading and one number per index, each in the column width. */
static void bdd_enc_log_row(Logger_ptr logger, const char* heading, const std::vector<int>& row,
                            int width)
{
  std::string line = heading;
  for (int v : row) line += bdd_enc_cell(width, v);
  Logger_log(logger, "%s\n", line.c_str());
}

void BddEnc_impose_order(BddEnc_ptr self, const NodeList_ptr vars)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  DDMgr_ptr dd = self->manager;
  Logger_ptr logger = Logger_get(env);
  const boolean verbose = enc_verbose_gt(env, 5);
  const int n = dd_get_size(dd);
  const int width = n > 0 ? (int)floor(log10((double)n)) + 1 : 1;

  std::vector<int> before(n);
  for (int i = 0; i < n; ++i) before[i] = dd_get_level_at_index(dd, i);
  if (verbose) {
    std::vector<int> indices(n);
    for (int i = 0; i < n; ++i) indices[i] = i;
    bdd_enc_log_row(logger, "BddEnc:        Index: \t", indices, width);
    bdd_enc_log_row(logger, "BddEnc: Before Level: \t", before, width);
  }

  if (self->order_buffer == NULL || self->order_buffer_size < n + 1) {
    self->order_buffer = REALLOC(int32_t, self->order_buffer, n + 1);
    self->order_buffer_size = n + 1;
  }
  int32_t* buffer = self->order_buffer;
  std::vector<char> placed(n, 0);
  int pos = 0;
  auto place = [&](int index) {
    if (index <= 0 || index >= n || placed[index]) return;
    placed[index] = 1;
    buffer[pos++] = index;
  };
  buffer[pos++] = 0;
  placed[0] = 1;
  NodeMgr_ptr nodes = NodeMgr_get(env);
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    const int index = BddEnc_var_index(self, var);
    place(index);
    if (node_get_type(var) != NEXT && SymbTable_is_symbol_state_var(st, var) &&
        !NodeList_belongs_to(vars, NodeMgr_find_node(nodes, NEXT, var, Nil))) {
      place(array_fetch(int, self->next_of_index, index));
    }
  }
  for (int i = 1; i < n; ++i) place(i);

  boolean changed = false;
  for (int lev = 0; lev < n && !changed; ++lev) changed = before[buffer[lev]] != lev;

  if (!changed) {
    if (verbose) Logger_log(logger, "(No reordering was needed)\n");
    return;
  }
  if (dd_set_order(dd, buffer) == 0) {
    ErrorMgr_report_error(ErrorMgr_get(env),
                          "BddEnc: the variable order cannot be imposed (it splits a group)\n");
  }
  if (verbose) {
    std::vector<int> lev2index(buffer, buffer + n);
    bdd_enc_log_row(logger, "BddEnc:   Lev2Index:  \t", lev2index, width);
    std::string requested((size_t)n * (width + 1), ' ');
    for (int lev = 0; lev < n; ++lev) {
      requested.replace((size_t)(width + 1) * buffer[lev], (size_t)width + 1,
                        bdd_enc_cell(width, lev));
    }
    Logger_log(logger, "BddEnc:    Req Level: \t%s\n", requested.c_str());
    std::vector<int> after(n);
    for (int i = 0; i < n; ++i) after[i] = dd_get_level_at_index(dd, i);
    bdd_enc_log_row(logger, "BddEnc:  After Level: \t", after, width);
  }
}

void BddEnc_reorder_by_groups(BddEnc_ptr self, const VarOrderGroups_ptr groups)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  boolean interleaved = false;
  NodeList_ptr layers = bdd_enc_layers_with_bool_layer(self);
  NodeList_ptr all = bdd_enc_append_bool_vars_from_layers(self, layers, &interleaved);
  NodeList_destroy(layers);
  {
    Grouping grouping{bdd_enc_bool_enc(self), all, NULL, false};
    grouping.run(groups);
    if (interleaved) bdd_enc_dissolve_committed_groups(self);

    struct Block {
      SymbLayer_ptr layer;
      int index;
      int chunk;
      int size;
    };
    std::vector<Block> blocks;
    for (int g = 0; g < VarOrderGroups_get_groups_num(grouping.groups); ++g) {
      NodeList_ptr vars = VarOrderGroups_get_group_vars(grouping.groups, g);
      if (NodeList_is_empty(vars)) continue;
      node_ptr first = NodeList_get_elem_at(vars, NodeList_get_first_iter(vars));
      Block block;
      block.layer = SymbTable_get_layer_of_symbol(st, first);
      block.index = BddEnc_lookup_var_index(self, first);
      block.size = bdd_enc_group_size(self, vars, &block.chunk);
      blocks.push_back(block);
    }
    if (enc_verbose_gt(env, 4)) Logger_log(Logger_get(env), "BddEnc: Reshuffling all layers....");
    BddEnc_impose_order(self, grouping.final_order);
    if (enc_verbose_gt(env, 1)) Logger_log(Logger_get(env), "done\n");
    VarsHandler_update(self->handler);
    for (const Block& block : blocks) {
      bdd_enc_reserve_block(self, block.layer, dd_get_level_at_index(self->manager, block.index),
                            block.size, block.chunk, true);
    }
  }
  NodeList_destroy(all);
}

void BddEnc_reorder_from_file(BddEnc_ptr self, const char* file_name)
{
  VarOrderGroups_ptr groups =
      Enc_read_ordering_file(bdd_enc_env(self), file_name, bdd_enc_bool_enc(self));
  BddEnc_reorder_by_groups(self, groups);
  VarOrderGroups_destroy(groups);
}
