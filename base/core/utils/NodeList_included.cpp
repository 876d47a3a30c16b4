/* Inclusion test between two lists of expression nodes. */
#include "base/core/utils/NodeList_included.h"

#include <unordered_set>

#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"

namespace {

/* Calls f on each element of a CONS list, or on the node itself when it is
   not a list. */
template <typename F>
void for_each_element(node_ptr list, F&& f)
{
  if (list != Nil && node_get_type(list) != CONS) {
    f(list);
    return;
  }
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) f(node_get_left(l));
}

}  // namespace

node_ptr node_list_included_in(node_ptr a, node_ptr b, const KavloEnv_ptr env)
{
  if (a != Nil && node_get_type(a) == FAILURE) return a;
  if (b != Nil && node_get_type(b) == FAILURE) return b;

  std::unordered_set<node_ptr> members;
  for_each_element(b, [&](node_ptr e) { members.insert(e); });
  boolean included = true;
  for_each_element(a, [&](node_ptr e) {
    if (members.find(e) == members.end()) included = false;
  });

  NodeMgr_ptr nodemgr = (NodeMgr_ptr)KavloEnv_get_value(env, ENV_NODE_MGR);
  return node_record_find_node(nodemgr, included ? TRUEEXP : FALSEEXP, Nil, Nil);
}
