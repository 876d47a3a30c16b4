/* A BDD as a readable formula over model variables: what every path shares
   is factored out first, the rest is split on the top variable. */
#include <unordered_map>

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/encInt.h"
#include "base/core/utils/ErrorMgr.h"

namespace {

struct WffWalk {
  BddEnc_ptr self;
  DDMgr_ptr dd;
  NodeMgr_ptr nodes;
  ExprMgr_ptr exprs;
  SymbTable_ptr st;
  BoolEnc_ptr bools;
  NodeList_ptr vars;
  std::unordered_map<bdd_ptr, node_ptr> memo;

  /* The literal of a boolean variable, a bit of a word, or their NEXT. */
  node_ptr literal(node_ptr var)
  {
    const boolean next = node_get_type(var) == NEXT;
    node_ptr plain = next ? node_get_left(var) : var;
    if (!BoolEnc_is_var_bit(bools, plain)) return var;
    node_ptr scalar = BoolEnc_get_scalar_var_from_bit(bools, plain);
    if (!SymbType_is_word(SymbTable_get_var_type(st, scalar))) return var;
    node_ptr i = NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(BoolEnc_get_index_from_bit(bools, plain)), Nil);
    node_ptr lit = NodeMgr_find_node(
        nodes, CAST_BOOL,
        NodeMgr_find_node(nodes, BIT_SELECTION, scalar, NodeMgr_find_node(nodes, COLON, i, i)), Nil);
    return next ? NodeMgr_find_node(nodes, NEXT, lit, Nil) : lit;
  }

  bdd_ptr support_of(bdd_ptr f) { return bdd_support(dd, f); }

  node_ptr recur(bdd_ptr f)
  {
    if (bdd_is_true(dd, f)) return ExprMgr_true(exprs);
    if (bdd_is_false(dd, f)) return ExprMgr_false(exprs);
    auto hit = memo.find(f);
    if (hit != memo.end()) return hit->second;
    node_ptr result = ExprMgr_true(exprs);
    bdd_ptr e = bdd_dup(f);

    /* The essential part, as whole assignments to variables. */
    bdd_ptr h = bdd_compute_essentials(dd, e);
    if (!bdd_is_true(dd, h) && !bdd_is_false(dd, h)) {
      bdd_ptr acc = bdd_true(dd);
      for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it) && !bdd_is_true(dd, h);
           it = NodeListIter_get_next(it)) {
        node_ptr v = NodeList_get_elem_at(vars, it);
        bdd_ptr hs = support_of(h);
        NodeList_ptr one = NodeList_create();
        NodeList_append(one, v);
        add_ptr hs_add = bdd_to_add(dd, hs);
        const boolean meets = BddEnc_expr_depends_on_cube(self, v, hs_add);
        add_free(dd, hs_add);
        if (meets) {
          bdd_ptr a = NULL;
          node_ptr l = BddEnc_assign_symbols(self, h, one, true, &a);
          NodeMgr_free_list(nodes, l);
          bdd_ptr as = support_of(a);
          if (bdd_entailed(dd, hs, as)) {
            bdd_and_accumulate(dd, &acc, a);
            bdd_ptr rest = bdd_forsome(dd, h, as);
            bdd_free(dd, h);
            h = rest;
          }
          bdd_free(dd, as);
          bdd_free(dd, a);
        }
        NodeList_destroy(one);
        bdd_free(dd, hs);
      }
      bdd_free(dd, h);
      h = acc;
    }
    if (!bdd_is_true(dd, h) && !bdd_is_false(dd, h)) {
      node_ptr list = BddEnc_assign_symbols(self, h, vars, true, NULL);
      for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
        node_ptr var = node_get_left(node_get_left(l)), value = node_get_right(node_get_left(l));
        node_ptr plain = node_get_type(var) == NEXT ? node_get_left(var) : var;
        node_ptr lit;
        if (SymbType_is_boolean(SymbTable_get_var_type(st, plain)) || BoolEnc_is_var_bit(bools, plain)) {
          lit = literal(var);
          if (!ExprMgr_is_true(exprs, value)) lit = ExprMgr_not(exprs, lit);
        }
        else {
          lit = ExprMgr_equal(exprs, var, value, st);
        }
        result = ExprMgr_and(exprs, result, lit);
      }
      NodeMgr_free_list(nodes, list);
      bdd_ptr hs = support_of(h);
      bdd_ptr rest = bdd_forsome(dd, e, hs);
      bdd_free(dd, hs);
      bdd_free(dd, e);
      e = rest;
    }
    bdd_free(dd, h);

    if (!bdd_is_true(dd, e)) result = ExprMgr_and(exprs, result, split(e));
    bdd_free(dd, e);
    memo[bdd_dup(f)] = result;
    return result;
  }

  /* Splits e on its top variable. */
  node_ptr split(bdd_ptr e)
  {
    node_ptr var = BddEnc_var_at_index(self, bdd_index(dd, e));
    const boolean next = node_get_type(var) == NEXT;
    node_ptr plain = next ? node_get_left(var) : var;
    if (BoolEnc_is_var_bit(bools, plain)) {
      node_ptr scalar = BoolEnc_get_scalar_var_from_bit(bools, plain);
      SymbType_ptr type = SymbTable_get_var_type(st, scalar);
      if (!SymbType_is_word(type)) {
        node_ptr sv = next ? NodeMgr_find_node(nodes, NEXT, scalar, Nil) : scalar;
        Set_t one = Set_make_singleton(scalar);
        bdd_ptr cube = BddEnc_get_vars_cube(self, one, next ? BDD_ENC_CUBE_NEXT : (BDD_ENC_CUBE_CURRENT | BDD_ENC_CUBE_INPUT | BDD_ENC_CUBE_FROZEN));
        Set_release(one);
        node_ptr acc = ExprMgr_false(exprs);
        for (node_ptr l = SymbType_get_enum_type_values(type); l != Nil; l = node_get_right(l)) {
          node_ptr cond = ExprMgr_equal(exprs, sv, node_get_left(l), st);
          bdd_ptr c = BddEnc_expr_to_bdd(self, cond, Nil);
          bdd_ptr part = bdd_and_abstract(dd, e, c, cube);
          bdd_free(dd, c);
          if (!bdd_is_false(dd, part)) acc = ExprMgr_ite(exprs, cond, recur(part), acc, st);
          bdd_free(dd, part);
        }
        bdd_free(dd, cube);
        return acc;
      }
    }
    bdd_ptr t = bdd_dup(bdd_then(dd, e)), f = bdd_dup(bdd_else(dd, e));
    if (bdd_is_complemented(dd, e)) {
      bdd_ptr nt = bdd_not(dd, t), nf = bdd_not(dd, f);
      bdd_free(dd, t);
      bdd_free(dd, f);
      t = nt;
      f = nf;
    }
    node_ptr r = ExprMgr_ite(exprs, literal(var), recur(t), recur(f), st);
    bdd_free(dd, t);
    bdd_free(dd, f);
    return r;
  }
};

}  // namespace

node_ptr BddEnc_bdd_to_wff(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr variables)
{
  DDMgr_ptr dd = self->manager;
  KavloEnv_ptr env = bdd_enc_env(self);
  WffWalk w{self, dd, enc_nodes(env), enc_exprs(env), bdd_enc_st(self), bdd_enc_bool_enc(self), NULL, {}};
  if (bdd_is_false(dd, bdd)) return ExprMgr_false(w.exprs);
  if (bdd_is_true(dd, bdd)) return ExprMgr_true(w.exprs);
  ErrorMgr_ptr errors = ERROR_MGR(KavloEnv_get_value(env, ENV_ERROR_MANAGER));
  MasterPrinter_ptr printer = enc_printer(env);
  w.vars = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(variables); !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
    node_ptr v = NodeList_get_elem_at(variables, it);
    if (node_get_type(v) == NEXT) {
      NodeList_destroy(w.vars);
      ErrorMgr_internal_error(errors, "No NEXT variables allowed here (got %s)", MasterPrinter_sprint_node(printer, v));
    }
    if (BoolEnc_is_var_bit(w.bools, v)) {
      NodeList_destroy(w.vars);
      ErrorMgr_internal_error(errors, "No bit encoding variables allowed here (got %s)", MasterPrinter_sprint_node(printer, v));
    }
    NodeList_append(w.vars, v);
    if (SymbTable_is_symbol_state_var(w.st, v)) NodeList_append(w.vars, NodeMgr_find_node(w.nodes, NEXT, v, Nil));
  }
  node_ptr result = Nil;
  try {
    result = w.recur(bdd);
  } catch (...) {
    for (auto& kv : w.memo) bdd_free(dd, kv.first);
    NodeList_destroy(w.vars);
    throw;
  }
  for (auto& kv : w.memo) bdd_free(dd, kv.first);
  NodeList_destroy(w.vars);
  return result;
}
