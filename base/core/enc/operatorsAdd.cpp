/* ADD operations of the decision-diagram manager that combine leaves with
   the operators on constants of the encodings package: the existential
   abstraction summing NUMBER leaves, and the BDD of the assignments where an
   ADD exceeds a number. */
#include "base/core/dd/DDMgr_private.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/operators.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"

add_ptr add_exist_abstract(DDMgr_ptr dd, add_ptr a, bdd_ptr cube)
{
  add_ptr c = dd_result(dd, Kdd_bddToAddBool(dd->dd, cube), "add_exist_abstract: cube = NULL");
  return dd_result_after(dd, Kdd_addLeafAbstract(dd->dd, const_op_plus, a, c, dd_env(dd)), c,
                         "add_exist_abstract: result = NULL");
}

bdd_ptr add_to_bdd_greater_than(DDMgr_ptr dd, add_ptr f, int k)
{
  NodeMgr_ptr nodes = NodeMgr_get(dd_env(dd));
  AddRef leaf(dd, add_leaf(dd, NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(k), Nil)));
  AddRef g(dd, add_apply(dd, const_op_gt, f, leaf.get()));
  leaf.reset();
  return add_to_bdd(dd, g.get());
}
