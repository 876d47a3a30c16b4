/* Maps keyed by pairs of location numbers. */
#include "base/core/automata/utils/AutomataLocPairMap.h"

#include "base/core/node/NodeMgr.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/node_types.h"
#include "kdd/util/util.h"

typedef struct AutomataLocPairMap_TAG {
  EnvObject __parent__;
  hash_ptr table;     /* key node -> value */
  NodeList_ptr keys;  /* in order of first setting */
} AutomataLocPairMap;

static void automata_loc_pair_map_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataLocPairMap_ptr self = AUTOMATA_LOC_PAIR_MAP(object);
  clear_assoc(self->table);
  free_assoc(self->table);
  NodeList_destroy(self->keys);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

AutomataLocPairMap_ptr AutomataLocPairMap_create(KavloEnv_ptr env)
{
  AutomataLocPairMap_ptr self = ALLOC(AutomataLocPairMap, 1);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = automata_loc_pair_map_finalize;
  self->table = new_assoc();
  self->keys = NodeList_create();
  return self;
}

void AutomataLocPairMap_destroy(AutomataLocPairMap_ptr self) { Object_destroy(OBJECT(self), NULL); }

static node_ptr pair_key(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b)
{
  NodeMgr_ptr nodes = NodeMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
  node_ptr i = NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(AutomataLoc_get_id(a)), Nil);
  node_ptr j = NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(AutomataLoc_get_id(b)), Nil);
  return NodeMgr_find_node(nodes, CONS, i, j);
}

void AutomataLocPairMap_set(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b,
                            void* value)
{
  node_ptr key = pair_key(self, a, b);
  if (!NodeList_belongs_to(self->keys, key)) NodeList_append(self->keys, key);
  insert_assoc(self->table, key, value);
}

void* AutomataLocPairMap_get(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b)
{
  return find_assoc(self->table, pair_key(self, a, b));
}

boolean AutomataLocPairMap_has(AutomataLocPairMap_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b)
{
  return NodeList_belongs_to(self->keys, pair_key(self, a, b));
}

NodeList_ptr AutomataLocPairMap_get_keys(AutomataLocPairMap_ptr self) { return self->keys; }
