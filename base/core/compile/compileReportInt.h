/* Package-private helpers of the model reports. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEREPORTINT_H
#define TESK_BASE_CORE_COMPILE_COMPILEREPORTINT_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/array.h"

/* Calls fn(variable) for the state, input and frozen variables of each
   layer of the default layer class, layers in class order, variables in
   declaration order. */
template <typename Fn>
void compile_report_foreach_var(const SymbTable_ptr st, Fn&& fn)
{
  array_t* layer_names = SymbTable_get_class_layer_names(st, NULL);
  for (int i = 0; layer_names != NULL && i < array_n(layer_names); ++i) {
    SymbLayer_ptr layer = SymbTable_get_layer(st, array_fetch(const char*, layer_names, i));
    if (layer == NULL) continue;
    SymbTableIter iter;
    for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(layer, &iter);
         SymbLayer_iter_next(layer, &iter)) {
      fn(SymbLayer_iter_get_symbol(layer, &iter));
    }
  }
}

/* Calls fn on each formula the predicates of the model come from: the
   hierarchy's INIT, INVAR, TRANS, input constraints, JUSTICE and
   COMPASSION (Nil when absent), then, for the variables as above, the
   equation EQDEF(key, value) of each assignment to v, init(v) and next(v). */
template <typename Fn>
void compile_report_foreach_model_formula(const SymbTable_ptr st, FlatHierarchy_ptr fh,
                                          NodeMgr_ptr nodes, Fn&& fn)
{
  const node_ptr constraints[] = {FlatHierarchy_get_init(fh),    FlatHierarchy_get_invar(fh),
                                  FlatHierarchy_get_trans(fh),   FlatHierarchy_get_input(fh),
                                  FlatHierarchy_get_justice(fh), FlatHierarchy_get_compassion(fh)};
  for (node_ptr constraint : constraints) fn(constraint);
  compile_report_foreach_var(st, [&](node_ptr var) {
    const node_ptr keys[] = {var, NodeMgr_find_node(nodes, SMALLINIT, var, Nil),
                             NodeMgr_find_node(nodes, NEXT, var, Nil)};
    for (node_ptr key : keys) {
      node_ptr assign = FlatHierarchy_lookup_assign(fh, key);
      if (assign != Nil) fn(NodeMgr_find_node(nodes, EQDEF, key, assign));
    }
  });
}

#endif
