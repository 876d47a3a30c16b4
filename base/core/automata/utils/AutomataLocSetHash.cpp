/* Location sets found through canonical expression keys. */
#include "base/core/automata/utils/AutomataLocSetHash.h"

#include <stdio.h>

#include "base/core/automata/automata.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/node_types.h"
#include "kdd/util/util.h"

static KavloEnv_ptr hash_env(AutomataLocSetHash_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->bool_enc));
}

AutomataLocSetHash_ptr AutomataLocSetHash_create(BoolEnc_ptr bool_enc, int size)
{
  AutomataLocSetHash_ptr self = ALLOC(AutomataLocSetHash, 1);
  self->size = size;
  self->bool_enc = bool_enc;
  self->table = new_assoc();
  KavloEnv_ptr env = hash_env(self);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(bool_enc));
  self->layer = SymbTable_get_layer(st, AUTOMATA_LOC_HASH_LAYER);
  if (self->layer == NULL) {
    self->layer = SymbTable_create_layer(st, AUTOMATA_LOC_HASH_LAYER, LAYER_INSERT_LAST);
  }
  SymbType_ptr type = SymbType_create(env, SYMB_TAG_ENUM, CompileFlatten_expand_range(env, 0, size));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  UStringMgr_ptr strings = UStringMgr_get(env);
  node_ptr var = Nil;
  for (int i = 0;; ++i) {
    char name[64];
    snprintf(name, sizeof(name), "%s_%d", AUTOMATA_LOC_HASH_VAR, i);
    var = NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, name)), Nil);
    if (SymbLayer_can_declare_var(self->layer, var)) break;
  }
  SymbLayer_declare_state_var(self->layer, var, type);
  self->var = var;
  BaseEnc_commit_layer(BASE_ENC(bool_enc), AUTOMATA_LOC_HASH_LAYER);
  self->key_expr = BoolEnc_get_var_encoding(bool_enc, var);
  return self;
}

void AutomataLocSetHash_destroy(AutomataLocSetHash_ptr self)
{
  BaseEnc_remove_layer(BASE_ENC(self->bool_enc), AUTOMATA_LOC_HASH_LAYER);
  clear_assoc(self->table);
  free_assoc(self->table);
  FREE(self);
}

static node_ptr automata_loc_set_hash_build_key_recursive(NodeMgr_ptr nodes, AutomataLocSet_ptr set,
                                                          node_ptr expr)
{
  switch (node_get_type(expr)) {
  case IFTHENELSE: {
    node_ptr cond = node_get_left(node_get_left(expr));
    node_ptr kt = automata_loc_set_hash_build_key_recursive(nodes, set, node_get_right(node_get_left(expr)));
    node_ptr ke = automata_loc_set_hash_build_key_recursive(nodes, set, node_get_right(expr));
    if (kt == ke) return kt;
    return NodeMgr_find_node(nodes, IFTHENELSE, NodeMgr_find_node(nodes, COLON, cond, kt), ke);
  }
  case NUMBER: {
    const boolean in = AutomataLocSet_contains_number(set, NODE_TO_INT(node_get_left(expr)));
    return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(in ? 1 : 0), Nil);
  }
  case BOOLEAN: {
    const boolean in = AutomataLocSet_contains_number(set, 1);
    return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(in ? 1 : 0), Nil);
  }
  default:
    AUTOMATA_UNREACHABLE("core/automata/utils/AutomataLocSetHash",
                         "automata_loc_set_hash_build_key_recursive");
  }
}

node_ptr AutomataLocSetHash_get_key(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set)
{
  return automata_loc_set_hash_build_key_recursive(NodeMgr_get(hash_env(self)), set, self->key_expr);
}

void AutomataLocSetHash_insert(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set, AutomataLoc_ptr loc)
{
  insert_assoc(self->table, AutomataLocSetHash_get_key(self, set), loc);
}

AutomataLoc_ptr AutomataLocSetHash_find(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set)
{
  return AUTOMATA_LOC(find_assoc(self->table, AutomataLocSetHash_get_key(self, set)));
}

boolean AutomataLocSetHash_has(AutomataLocSetHash_ptr self, AutomataLocSet_ptr set)
{
  return AutomataLocSetHash_find(self, set) != NULL;
}
