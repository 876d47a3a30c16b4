/* A BDD as a readable formula over model variables: what every path shares
   is factored out first, the rest is split on the top variable. */
#include <memory>
#include <unordered_map>

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/encInt.h"
#include "base/core/utils/ErrorMgr.h"

namespace {

/* The walk's state; the memo holds a reference of each key, given back
   with the variable list when the walk goes out of scope. */
struct WffWalk {
  BddEnc_ptr self;
  DDMgr_ptr dd;
  NodeMgr_ptr nodes;
  ExprMgr_ptr exprs;
  SymbTable_ptr st;
  BoolEnc_ptr bools;
  NodeList_ptr vars;
  std::unordered_map<bdd_ptr, node_ptr> memo;

  ~WffWalk()
  {
    for (auto& kv : memo) bdd_free(dd, kv.first);
    if (vars != NULL) NodeList_destroy(vars);
  }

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
    BddRef e(dd, bdd_dup(f));

    /* The essential part, as whole assignments to variables. */
    BddRef h(dd, bdd_compute_essentials(dd, e.get()));
    if (!bdd_is_true(dd, h.get()) && !bdd_is_false(dd, h.get())) {
      BddRef acc(dd, bdd_true(dd));
      for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it) && !bdd_is_true(dd, h.get());
           it = NodeListIter_get_next(it)) {
        node_ptr v = NodeList_get_elem_at(vars, it);
        BddRef hs(dd, support_of(h.get()));
        std::unique_ptr<NodeList, void (*)(NodeList_ptr)> one(NodeList_create(), NodeList_destroy);
        NodeList_append(one.get(), v);
        AddRef hs_add(dd, bdd_to_add(dd, hs.get()));
        const boolean meets = BddEnc_expr_depends_on_cube(self, v, hs_add.get());
        hs_add.reset();
        if (meets) {
          bdd_ptr assigned = NULL;
          node_ptr l = BddEnc_assign_symbols(self, h.get(), one.get(), true, &assigned);
          BddRef a(dd, assigned);
          NodeMgr_free_list(nodes, l);
          BddRef as(dd, support_of(a.get()));
          if (bdd_entailed(dd, hs.get(), as.get())) {
            bdd_and_accumulate(dd, acc.slot(), a.get());
            h = BddRef(dd, bdd_forsome(dd, h.get(), as.get()));
          }
        }
      }
      h = std::move(acc);
    }
    if (!bdd_is_true(dd, h.get()) && !bdd_is_false(dd, h.get())) {
      node_ptr list = BddEnc_assign_symbols(self, h.get(), vars, true, NULL);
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
      BddRef hs(dd, support_of(h.get()));
      BddRef rest(dd, bdd_forsome(dd, e.get(), hs.get()));
      hs.reset();
      e = std::move(rest);
    }
    h.reset();

    if (!bdd_is_true(dd, e.get())) result = ExprMgr_and(exprs, result, split(e.get()));
    e.reset();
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
        BddRef cube(dd, BddEnc_get_vars_cube(self, one, next ? BDD_ENC_CUBE_NEXT : (BDD_ENC_CUBE_CURRENT | BDD_ENC_CUBE_INPUT | BDD_ENC_CUBE_FROZEN)));
        Set_release(one);
        node_ptr acc = ExprMgr_false(exprs);
        for (node_ptr l = SymbType_get_enum_type_values(type); l != Nil; l = node_get_right(l)) {
          node_ptr cond = ExprMgr_equal(exprs, sv, node_get_left(l), st);
          BddRef c(dd, BddEnc_expr_to_bdd(self, cond, Nil));
          BddRef part(dd, bdd_and_abstract(dd, e, c.get(), cube.get()));
          c.reset();
          if (!bdd_is_false(dd, part.get())) acc = ExprMgr_ite(exprs, cond, recur(part.get()), acc, st);
        }
        return acc;
      }
    }
    BddRef t(dd, bdd_dup(bdd_then(dd, e))), f(dd, bdd_dup(bdd_else(dd, e)));
    if (bdd_is_complemented(dd, e)) {
      BddRef nt(dd, bdd_not(dd, t.get())), nf(dd, bdd_not(dd, f.get()));
      t = std::move(nt);
      f = std::move(nf);
    }
    return ExprMgr_ite(exprs, literal(var), recur(t.get()), recur(f.get()), st);
  }
};

}  // namespace

node_ptr BddEnc_bdd_to_wff(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr variables)
{
  DDMgr_ptr dd = self->manager;
  KavloEnv_ptr env = bdd_enc_env(self);
  WffWalk w{self, dd, NodeMgr_get(env), ExprMgr_get(env), bdd_enc_st(self), bdd_enc_bool_enc(self), NULL, {}};
  if (bdd_is_false(dd, bdd)) return ExprMgr_false(w.exprs);
  if (bdd_is_true(dd, bdd)) return ExprMgr_true(w.exprs);
  ErrorMgr_ptr errors = ErrorMgr_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  w.vars = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(variables); !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
    node_ptr v = NodeList_get_elem_at(variables, it);
    if (node_get_type(v) == NEXT) {
      ErrorMgr_internal_error(errors, "No NEXT variables allowed here (got %s)", MasterPrinter_sprint_node(printer, v));
    }
    if (BoolEnc_is_var_bit(w.bools, v)) {
      ErrorMgr_internal_error(errors, "No bit encoding variables allowed here (got %s)", MasterPrinter_sprint_node(printer, v));
    }
    NodeList_append(w.vars, v);
    if (SymbTable_is_symbol_state_var(w.st, v)) NodeList_append(w.vars, NodeMgr_find_node(w.nodes, NEXT, v, Nil));
  }
  return w.recur(bdd);
}
