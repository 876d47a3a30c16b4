/* Replicated properties (forall and forany): value sets, substitution of
   the replicator variable and expansion into joins of instances. */
#include <stdio.h>

#include "base/core/parser/psl/pslNode.h"
#include "base/core/parser/psl/psl_int.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/NodeList.h"

PslOp_t psl_node_get_replicator_join_op(PslNode_ptr replicator) {
  switch (psl_node_get_op(replicator)) {
    case PSL_FORALL: return AND;
    case PSL_FORANY: return OR;
    default: error_unreachable_code();
  }
}

PslNode_ptr psl_node_get_replicator_normalized_value_set(KavloEnv_ptr env,
                                                         PslNode_ptr replicator) {
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  if (psl_node_get_replicator_range(replicator) != Nil) {
    fprintf(psl_error_stream(env),
            "psl_node_get_replicator_normalized_value_set: Replicator range not yet "
            "handled.\n");
    ErrorMgr_error_psl_not_supported_feature(ErrorMgr_get(env));
  }
  PslNode_ptr set = psl_node_get_replicator_value_set(replicator);
  if (psl_node_is_boolean_type(set)) {
    return psl_node_make_cons_new(
        nodemgr, psl_node_make_false(nodemgr),
        psl_node_make_cons_new(nodemgr, psl_node_make_true(nodemgr), Nil));
  }

  /* the parsed list holds the values last first: prepending them all and
     reversing at the end gives the values in the parsed list's order, each
     range counting upwards */
  PslNode_ptr values = Nil;
  for (PslNode_ptr l = set; l != Nil; l = psl_node_cons_get_next(l)) {
    PslNode_ptr value = psl_node_cons_get_element(l);
    switch (psl_node_get_op(value)) {
      case ATOM: case NUMBER: case DOT: case TRUEEXP: case FALSEEXP:
        values = psl_node_make_cons_new(nodemgr, value, values);
        break;
      case BOOLEAN:
        values = psl_node_make_cons_new(nodemgr, psl_node_make_true(nodemgr), values);
        values = psl_node_make_cons_new(nodemgr, psl_node_make_false(nodemgr), values);
        break;
      case PSL_RANGE: {
        PslNode_ptr low = psl_node_range_get_low(value);
        PslNode_ptr high = psl_node_range_get_high(value);
        if (!psl_node_is_number(low) || !psl_node_is_number(high)) {
          NodeMgr_free_list(nodemgr, values);
          ErrorMgr_error_next_star_not_constant(ErrorMgr_get(env));
        }
        int lo = psl_node_number_get_value(low);
        int hi = psl_node_number_get_value(high);
        if (hi < lo) {
          NodeMgr_free_list(nodemgr, values);
          psl_print_with_node(env, "Error in: ", value, "\n");
          ErrorMgr_error_invalid_numeric_value(ErrorMgr_get(env), hi,
                                          "Range with high bound greater than low bound.");
        }
        for (long i = lo; i <= hi; ++i) {
          values = psl_node_make_cons_new(nodemgr, psl_node_make_number(nodemgr, (int)i),
                                          values);
        }
        break;
      }
      default:
        /* a value the expansion cannot enumerate is the user's error */
        NodeMgr_free_list(nodemgr, values);
        fprintf(psl_error_stream(env),
                "psl_node_get_replicator_normalized_value_set: expression not supported "
                "\"%d\"\n",
                psl_node_get_op(value));
        ErrorMgr_error_psl_not_supported_feature(ErrorMgr_get(env));
    }
  }
  return psl_node_cons_reverse(values);
}

PslNode_ptr psl_node_subst_id(NodeMgr_ptr nodemgr, PslNode_ptr expr, PslNode_ptr id,
                              PslNode_ptr value, boolean replace) {
  if (expr == Nil || psl_node_is_replicator(expr)) return expr;
  if (psl_node_is_id(expr) && psl_node_is_id_equal(expr, id)) {
    return replace ? value : expr;
  }
  if (psl_node_is_leaf(expr)) return expr;
  /* a field name (right of a DOT) is never the variable, an index is */
  boolean inner = psl_node_get_op(expr) != DOT;
  return psl_new_node(nodemgr, psl_node_get_op(expr),
                      psl_node_subst_id(nodemgr, psl_node_get_left(expr), id, value, inner),
                      psl_node_subst_id(nodemgr, psl_node_get_right(expr), id, value, inner));
}

PslNode_ptr psl_node_expand_replicator(KavloEnv_ptr env, PslNode_ptr replicator,
                                       PslNode_ptr property, PslOp_t join) {
  NodeMgr_ptr nodemgr = NodeMgr_get(env);
  PslNode_ptr values = psl_node_get_replicator_normalized_value_set(env, replicator);
  if (values == Nil) return Nil;
  if (property == Nil) {
    NodeMgr_free_list(nodemgr, values);
    return Nil;
  }
  PslNode_ptr id = psl_node_get_replicator_id(replicator);
  PslNode_ptr result = Nil;
  while (values != Nil) {
    PslNode_ptr instance = psl_node_subst_id(nodemgr, property, id,
                                             psl_node_cons_get_element(values), true);
    result = result == Nil ? instance : psl_new_node(nodemgr, join, result, instance);
    PslNode_ptr next = psl_node_cons_get_next(values);
    NodeMgr_free_node(nodemgr, values);
    values = next;
  }
  return result;
}

/* ------------------------------------------------------------ expansion */

namespace {

PslNode_ptr expand_all(KavloEnv_ptr env, PslNode_ptr f, NodeList_ptr ids) {
  if (psl_node_is_leaf(f) || psl_node_is_id(f)) return f;
  if (!psl_node_is_replicated_property(f)) {
    return psl_new_node(NodeMgr_get(env), psl_node_get_op(f),
                        expand_all(env, psl_node_get_left(f), ids),
                        expand_all(env, psl_node_get_right(f), ids));
  }
  PslNode_ptr replicator = psl_node_repl_prop_get_replicator(f);
  PslNode_ptr id = psl_node_get_replicator_id(replicator);
  if (NodeList_belongs_to(ids, id)) ErrorMgr_error_nested_forall_reuses_id(ErrorMgr_get(env));
  NodeList_prepend(ids, id);
  PslNode_ptr expanded =
      psl_node_expand_replicator(env, replicator, psl_node_repl_prop_get_property(f),
                                 psl_node_get_replicator_join_op(replicator));
  PslNode_ptr result = expand_all(env, expanded, ids);
  NodeList_remove_elem_at(ids, NodeList_get_first_iter(ids));
  return result;
}

}  // namespace

PslNode_ptr psl_node_expand_replicators(KavloEnv_ptr env, PslNode_ptr formula) {
  PslScopeIds ids(NodeList_create());
  return expand_all(env, formula, ids.get());
}
