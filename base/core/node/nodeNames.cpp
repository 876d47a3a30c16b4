/* Names: atoms of interned strings and dotted names inside a context. */
#include "base/core/node/node.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/utils/UStringMgr.h"

/* The hash-consed form of n through the environment's normaliser. */
static node_ptr node_names_normalize(const KavloEnv_ptr env, node_ptr n)
{
  if (n == Nil) return Nil;
  MasterNormalizer_ptr normalizer = MasterNormalizer_get(env);
  core_assert(normalizer != NULL);
  return MasterNormalizer_normalize_node(normalizer, n);
}

node_ptr Compile_atom_from_string(const KavloEnv_ptr env, const char* text)
{
  UStringMgr_ptr strings = UStringMgr_get(env);
  return Compile_find_atom(env, UStringMgr_find_string(strings, text));
}

node_ptr Compile_find_atom(const KavloEnv_ptr env, void* ustring)
{
  return NodeMgr_find_node(NodeMgr_get(env), ATOM, NODE_PTR(ustring), Nil);
}

node_ptr Compile_join_context_and_name(const KavloEnv_ptr env, node_ptr context, node_ptr name)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  if (name == Nil) return node_names_normalize(env, context);
  switch (node_get_type(name)) {
    case DOT:
      if (node_get_left(name) == Nil) {
        return node_names_normalize(env, NodeMgr_find_node(nodes, DOT, context, node_get_right(name)));
      }
      return NodeMgr_find_node(nodes, DOT, Compile_join_context_and_name(env, context, node_get_left(name)),
                               node_names_normalize(env, node_get_right(name)));
    case ATOM:
    case NUMBER:
      return node_names_normalize(env, NodeMgr_find_node(nodes, DOT, context, name));
    case BIT:
      return NodeMgr_find_node(nodes, BIT, Compile_join_context_and_name(env, context, node_get_left(name)),
                               node_get_right(name));
    default:
      return NodeMgr_find_node(nodes, node_get_type(name),
                               Compile_join_context_and_name(env, context, node_get_left(name)),
                               node_names_normalize(env, node_get_right(name)));
  }
}

node_ptr Compile_get_name_context(const KavloEnv_ptr env, node_ptr name)
{
  for (node_ptr n = name; n != Nil; n = node_get_left(n)) {
    if (node_get_type(n) == ATOM || node_is_leaf(n)) return Nil;
    if (node_get_type(n) == DOT && node_get_left(n) != Nil) {
      return node_names_normalize(env, node_get_left(n));
    }
  }
  return Nil;
}
