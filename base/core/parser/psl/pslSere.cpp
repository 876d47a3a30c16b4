/* SERE normalisation: the rewriting of suffix implications, repetitions,
   conjunctions, fusions and disjunctions of SEREs into chains of Boolean
   steps, and of the chains into conjunctions and strong next operators.

   Every pass rebuilds the tree through shared nodes, so untouched subtrees
   keep their pointers.  A pass sets *changed when it rewrote something; the
   driver repeats the passes until none does. */
#include "base/core/parser/psl/pslNode.h"
#include "base/core/parser/psl/psl_int.h"
#include "base/core/utils/ErrorMgr.h"

/* ------------------------------------------------------------- helpers */

static boolean is_op(PslNode_ptr e, PslOp_t op) { return e != Nil && psl_node_get_op(e) == op; }

/* Nodes that no pass looks into. */
static boolean is_atomic(PslNode_ptr e) {
  return e == Nil || psl_node_is_leaf(e) || psl_node_is_id(e);
}

/* A Boolean step: a PSL_SERE around a propositional expression. */
static boolean is_step(PslNode_ptr e) { return psl_node_is_propositional_sere(e); }

/* The expression inside a step. */
static PslNode_ptr step_expr(PslNode_ptr e) { return psl_node_propositional_sere_get_expr(e); }

static PslNode_ptr step(NodeMgr_ptr nm, PslNode_ptr expr) { return psl_node_make_sere(nm, expr); }

/* {a & b} of the expressions of two steps. */
static PslNode_ptr step_and(NodeMgr_ptr nm, PslNode_ptr a, PslNode_ptr b) {
  return step(nm, psl_new_node(nm, AND, step_expr(a), step_expr(b)));
}

static PslNode_ptr concat(NodeMgr_ptr nm, PslNode_ptr a, PslNode_ptr b) {
  return psl_node_make_sere_concat(nm, a, b);
}

/* a ; b, or the one that is not Nil. */
static PslNode_ptr concat_nil(NodeMgr_ptr nm, PslNode_ptr a, PslNode_ptr b) {
  if (a == Nil) return b;
  if (b == Nil) return a;
  return concat(nm, a, b);
}

static PslNode_ptr sere_or(NodeMgr_ptr nm, PslNode_ptr a, PslNode_ptr b) {
  return psl_node_make_sere_compound(nm, a, OR, b);
}

/* The special steps {eventually!} and {b until! b}. */
static PslNode_ptr step_eventually(NodeMgr_ptr nm) {
  return step(nm, psl_new_node(nm, PSL_EVENTUALLY_STRONG, Nil, Nil));
}

static PslNode_ptr step_until(NodeMgr_ptr nm, PslNode_ptr b) {
  return step(nm, psl_new_node(nm, PSL_UNTIL_STRONG, b, b));
}

/* The Boolean of a repetition operand: the operand itself, or the
   expression of a step (the reader wraps b of b[*] into a step). */
static boolean operand_boolean(PslNode_ptr operand, PslNode_ptr* b) {
  if (operand == Nil) return false;
  if (is_step(operand)) {
    *b = step_expr(operand);
    return true;
  }
  if (psl_node_is_propositional(operand)) {
    *b = operand;
    return true;
  }
  return false;
}

/* [*] without operand and count. */
static boolean is_void_star(PslNode_ptr e) {
  return psl_node_is_sere_star_void(e) && psl_node_sere_repeated_get_count(e) == Nil;
}

/* b[*] without count, b Boolean. */
static boolean is_boolean_star(PslNode_ptr e, PslNode_ptr* b) {
  return psl_node_is_sere_star(e) && psl_node_sere_repeated_get_count(e) == Nil &&
         operand_boolean(psl_node_sere_repeated_get_expr(e), b);
}

/* The node with the kind unchanged over new children (the node itself when
   they did not change). */
static PslNode_ptr rebuild(NodeMgr_ptr nm, PslNode_ptr e, PslNode_ptr left, PslNode_ptr right) {
  if (left == psl_node_get_left(e) && right == psl_node_get_right(e)) return e;
  return psl_new_node(nm, psl_node_get_op(e), left, right);
}

/* The tail flag of the left operand: cleared under a concatenation or a
   fusion, kept elsewhere (the right operand always keeps it). */
static boolean left_tail(PslNode_ptr e, boolean tail) {
  return is_op(e, PSL_SERE_CONCAT) || is_op(e, PSL_SERE_FUSION) ? false : tail;
}

/* Strips the PSL_SERE wrappers around a SERE. */
static PslNode_ptr strip_braces(PslNode_ptr e) {
  while (is_op(e, PSL_SERE) && psl_node_is_sere(psl_node_get_left(e))) e = psl_node_get_left(e);
  return e;
}

static boolean is_chain_node(PslNode_ptr e) {
  return is_op(e, PSL_SERE_CONCAT) || is_op(e, PSL_SERE_FUSION);
}

PslNode_ptr psl_node_sere_leftmost_leaf(PslNode_ptr e) {
  for (e = strip_braces(e); is_chain_node(e); e = strip_braces(psl_node_get_left(e))) {
  }
  return e;
}

PslNode_ptr psl_node_sere_rightmost_leaf(PslNode_ptr e) {
  for (e = strip_braces(e); is_chain_node(e); e = strip_braces(psl_node_get_right(e))) {
  }
  return e;
}

/* The chain without its first (or last) step, Nil when nothing remains.
   The step is removed by position: the same step may occur elsewhere in
   the chain. */
static PslNode_ptr remove_end_step(NodeMgr_ptr nm, PslNode_ptr e, boolean first) {
  e = strip_braces(e);
  if (!is_chain_node(e)) return Nil;
  PslNode_ptr left = psl_node_get_left(e);
  PslNode_ptr right = psl_node_get_right(e);
  if (first) {
    PslNode_ptr rest = remove_end_step(nm, left, true);
    return rest == Nil ? right : psl_new_node(nm, psl_node_get_op(e), rest, right);
  }
  PslNode_ptr rest = remove_end_step(nm, right, false);
  return rest == Nil ? left : psl_new_node(nm, psl_node_get_op(e), left, rest);
}

static PslNode_ptr remove_first_step(NodeMgr_ptr nm, PslNode_ptr e) {
  return remove_end_step(nm, e, true);
}

static PslNode_ptr remove_last_step(NodeMgr_ptr nm, PslNode_ptr e) {
  return remove_end_step(nm, e, false);
}

/* --------------------------------------------------------- star counts */

PslNode_ptr psl_node_sere_expand_star_counts(NodeMgr_ptr nm, PslNode_ptr e) {
  if (is_atomic(e) || is_step(e)) return e;
  /* braces around anything but a Boolean go */
  if (is_op(e, PSL_SERE)) return psl_node_sere_expand_star_counts(nm, psl_node_get_left(e));
  if (is_op(e, PSL_SERE_REPEATED)) {
    if (!psl_node_is_sere_star_count(e) ||
        !psl_node_is_number(psl_node_sere_repeated_get_count(e))) {
      return e;
    }
    int count = psl_node_number_get_value(psl_node_sere_repeated_get_count(e));
    if (count <= 0) {
      return rebuild(nm, e, psl_node_sere_expand_star_counts(nm, psl_node_get_left(e)),
                     psl_node_get_right(e));
    }
    PslNode_ptr operand = psl_node_sere_repeated_get_expr(e);
    PslNode_ptr unit = operand == Nil ? step(nm, psl_node_make_true(nm))
                                      : psl_node_sere_expand_star_counts(nm, operand);
    PslNode_ptr chain = unit;
    for (int i = 1; i < count; ++i) chain = concat(nm, unit, chain);
    return chain;
  }
  return rebuild(nm, e, psl_node_sere_expand_star_counts(nm, psl_node_get_left(e)),
                 psl_node_sere_expand_star_counts(nm, psl_node_get_right(e)));
}

/* ----------------------------------------------------------------- plus */

PslNode_ptr psl_node_sere_rewrite_plus(NodeMgr_ptr nm, PslNode_ptr e, boolean tail) {
  if (is_atomic(e) || is_step(e)) return e;
  if (is_op(e, PSL_SERE_REPEATED) && psl_node_sere_repeated_get_op(e) == PSL_REP_PLUS) {
    PslNode_ptr operand = psl_node_sere_repeated_get_expr(e);
    if (operand == Nil) return tail ? step(nm, psl_node_make_true(nm)) : step_eventually(nm);
    PslNode_ptr b = operand;
    operand_boolean(operand, &b);
    return step_until(nm, b);
  }
  return rebuild(nm, e, psl_node_sere_rewrite_plus(nm, psl_node_get_left(e), left_tail(e, tail)),
                 psl_node_sere_rewrite_plus(nm, psl_node_get_right(e), tail));
}

/* ------------------------------------------------- suffix implications */

PslNode_ptr psl_node_remove_suffix_implication(NodeMgr_ptr nm, PslNode_ptr e) {
  if (is_atomic(e) || is_step(e)) return e;
  if (psl_node_is_suffix_implication(e)) {
    PslNode_ptr premise = psl_node_suffix_implication_get_premise(e);
    PslNode_ptr consequence = psl_node_suffix_implication_get_consequence(e);
    if (!psl_node_is_sere(consequence)) consequence = step(nm, consequence);
    consequence = psl_node_remove_suffix_implication(nm, consequence);
    PslOp_t join = is_op(e, PSL_SUFFIX_OVERLAP) ? PSL_SERE_FUSION : PSL_SERE_CONCAT;
    return psl_new_node(nm, OR, psl_new_node(nm, NOT, premise, Nil),
                        psl_new_node(nm, join, premise, consequence));
  }
  return rebuild(nm, e, psl_node_remove_suffix_implication(nm, psl_node_get_left(e)),
                 psl_node_remove_suffix_implication(nm, psl_node_get_right(e)));
}

/* ---------------------------------------------------------------- stars */

PslNode_ptr psl_node_sere_drop_trailing_star(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed) {
  if (psl_node_is_sere_star(e)) {
    *changed = true;
    return Nil;
  }
  if (!psl_node_is_sere_concat(e)) return e;
  PslNode_ptr left = psl_node_sere_concat_get_left(e);
  PslNode_ptr right = psl_node_sere_concat_get_right(e);
  PslNode_ptr rest = psl_node_sere_drop_trailing_star(nm, right, changed);
  if (rest == Nil) return psl_node_sere_drop_trailing_star(nm, left, changed);
  return rest == right ? e : concat(nm, left, rest);
}

PslNode_ptr psl_node_sere_rewrite_star(NodeMgr_ptr nm, PslNode_ptr e, boolean tail,
                                       boolean* changed) {
  if (is_atomic(e) || is_step(e)) return e;
  if (tail) {
    e = psl_node_sere_drop_trailing_star(nm, e, changed);
    if (e == Nil) return Nil;
  }
  if (psl_node_is_sere_concat(e)) {
    PslNode_ptr x = psl_node_sere_concat_get_left(e);
    PslNode_ptr y = psl_node_sere_concat_get_right(e);
    PslNode_ptr x2 = psl_node_sere_rewrite_star(nm, x, false, changed);
    PslNode_ptr y2 = psl_node_sere_rewrite_star(nm, y, false, changed);
    PslNode_ptr b = Nil;
    PslNode_ptr result = Nil;
    if (is_void_star(y)) {
      result = sere_or(nm, x2, concat(nm, x2, step_eventually(nm)));
    } else if (is_boolean_star(y, &b)) {
      result = sere_or(nm, x2, concat(nm, x2, step_until(nm, b)));
    } else if (is_void_star(x)) {
      result = sere_or(nm, y2, concat(nm, step_eventually(nm), y2));
    } else if (is_boolean_star(x, &b)) {
      result = sere_or(nm, y2, concat(nm, step_until(nm, b), y2));
    } else {
      return x2 == x && y2 == y ? e : concat(nm, x2, y2);
    }
    *changed = true;
    return result;
  }
  if (psl_node_is_sere_compound(e)) {
    PslNode_ptr ops = psl_node_get_left(strip_braces(e));
    PslNode_ptr left = psl_node_sere_rewrite_star(nm, psl_node_get_left(ops), tail, changed);
    PslNode_ptr right = psl_node_sere_rewrite_star(nm, psl_node_get_right(ops), tail, changed);
    if (left == Nil) return right;
    if (right == Nil) return left;
    return psl_node_make_sere_compound(nm, left, psl_node_get_op(ops), right);
  }
  return rebuild(nm, e,
                 psl_node_sere_rewrite_star(nm, psl_node_get_left(e), left_tail(e, tail), changed),
                 psl_node_sere_rewrite_star(nm, psl_node_get_right(e), tail, changed));
}

/* --------------------------------------------------------- conjunctions */

/* A compound whose operator node has the kind (through wrappers); its
   operands in *left and *right. */
static boolean compound_with(PslNode_ptr e, PslOp_t op, PslNode_ptr* left, PslNode_ptr* right) {
  if (!psl_node_is_sere_compound(e)) return false;
  PslNode_ptr ops = psl_node_get_left(strip_braces(e));
  if (!is_op(ops, op)) return false;
  *left = psl_node_get_left(ops);
  *right = psl_node_get_right(ops);
  return true;
}

typedef PslNode_ptr (*SerePass)(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed);
/* The rewriting of a conjunction of two plain concatenations. */
typedef PslNode_ptr (*PlainConjunction)(NodeMgr_ptr nm, PslNode_ptr r, PslNode_ptr q,
                                        boolean* changed);

/* The frame of the passes that remove the conjunction op: a conjunction of
   two plain concatenations is rewritten by the rule; one of other operands
   has them rewritten first and is tried again when they changed. */
static PslNode_ptr conjunction_pass(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed,
                                    PslOp_t op, SerePass pass, PlainConjunction rule) {
  if (is_atomic(e) || is_step(e)) return e;
  PslNode_ptr r;
  PslNode_ptr q;
  if (!compound_with(e, op, &r, &q)) {
    return rebuild(nm, e, pass(nm, psl_node_get_left(e), changed),
                   pass(nm, psl_node_get_right(e), changed));
  }
  if (op == PSL_AND_AND && (psl_node_is_false(r) || psl_node_is_false(q))) {
    error_unreachable_code();
  }
  if (psl_node_is_sere_plain_concat(r) && psl_node_is_sere_plain_concat(q)) {
    *changed = true;
    return rule(nm, r, q, changed);
  }
  boolean again = false;
  PslNode_ptr r2 = pass(nm, r, &again);
  PslNode_ptr q2 = pass(nm, q, &again);
  if (!again) return e;
  *changed = true;
  return pass(nm, psl_node_make_sere_compound(nm, r2, op, q2), changed);
}

/* {r1 ; r'} & {q1 ; q'} starts with {r1 & q1}; the longer operand goes on. */
static PslNode_ptr ampersand_rule(NodeMgr_ptr nm, PslNode_ptr r, PslNode_ptr q,
                                  boolean* changed) {
  PslNode_ptr head = step_and(nm, psl_node_sere_leftmost_leaf(r), psl_node_sere_leftmost_leaf(q));
  PslNode_ptr r_rest = is_step(r) ? Nil : remove_first_step(nm, r);
  PslNode_ptr q_rest = is_step(q) ? Nil : remove_first_step(nm, q);
  if (r_rest != Nil && q_rest != Nil) {
    PslNode_ptr rest = psl_node_make_sere_compound(nm, r_rest, AND, q_rest);
    return concat(nm, head, psl_node_sere_remove_ampersand(nm, rest, changed));
  }
  return concat_nil(nm, head, r_rest != Nil ? r_rest : q_rest);
}

/* {r1 ; r'} && {q1 ; q'}: the lengths must match, step by step, or there
   is no match at all. */
static PslNode_ptr two_ampersand_rule(NodeMgr_ptr nm, PslNode_ptr r, PslNode_ptr q,
                                      boolean* changed) {
  if (is_step(r) && is_step(q)) return step_and(nm, r, q);
  if (is_step(r) || is_step(q)) return step(nm, psl_node_make_false(nm));
  PslNode_ptr head = step_and(nm, psl_node_sere_leftmost_leaf(r), psl_node_sere_leftmost_leaf(q));
  PslNode_ptr rest =
      psl_node_make_sere_2ampersand(nm, remove_first_step(nm, r), remove_first_step(nm, q));
  return concat(nm, head, psl_node_sere_remove_2ampersand(nm, rest, changed));
}

PslNode_ptr psl_node_sere_remove_ampersand(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed) {
  return conjunction_pass(nm, e, changed, AND, psl_node_sere_remove_ampersand, ampersand_rule);
}

PslNode_ptr psl_node_sere_remove_2ampersand(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed) {
  return conjunction_pass(nm, e, changed, PSL_AND_AND, psl_node_sere_remove_2ampersand,
                          two_ampersand_rule);
}

/* --------------------------------------------------------------- fusion */

PslNode_ptr psl_node_sere_remove_fusion(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed) {
  if (is_atomic(e) || is_step(e)) return e;
  if (!psl_node_is_sere_fusion(e)) {
    return rebuild(nm, e, psl_node_sere_remove_fusion(nm, psl_node_get_left(e), changed),
                   psl_node_sere_remove_fusion(nm, psl_node_get_right(e), changed));
  }
  PslNode_ptr x = psl_node_sere_fusion_get_left(e);
  PslNode_ptr y = psl_node_sere_fusion_get_right(e);
  if (!is_step(x)) x = psl_node_sere_remove_fusion(nm, x, changed);
  if (!is_step(y)) y = psl_node_sere_remove_fusion(nm, y, changed);
  if (!psl_node_is_sere_plain_chain(x) || !psl_node_is_sere_plain_chain(y)) {
    return psl_new_node(nm, PSL_SERE_FUSION, x, y);
  }
  /* the last step of x and the first of y overlap */
  *changed = true;
  PslNode_ptr last = psl_node_sere_rightmost_leaf(x);
  PslNode_ptr first = psl_node_sere_leftmost_leaf(y);
  PslNode_ptr x_rest = is_step(x) ? Nil : remove_last_step(nm, x);
  PslNode_ptr y_rest = is_step(y) ? Nil : remove_first_step(nm, y);
  return concat_nil(nm, x_rest, concat_nil(nm, step_and(nm, last, first), y_rest));
}

/* ---------------------------------------------------------- disjunction */

/* op(a, b): the plain node for a concatenation or fusion, a compound with
   the same operator for a conjunction. */
static PslNode_ptr join(NodeMgr_ptr nm, PslOp_t op, boolean compound, PslNode_ptr a,
                        PslNode_ptr b) {
  return compound ? psl_node_make_sere_compound(nm, a, op, b) : psl_new_node(nm, op, a, b);
}

/* {x | y} op q gives {x op q | y op q}, and r op {x | y} gives
   {r op x | r op y}. */
static PslNode_ptr distribute(NodeMgr_ptr nm, PslOp_t op, boolean compound, PslNode_ptr r,
                              PslNode_ptr q, boolean* changed) {
  PslNode_ptr x;
  PslNode_ptr y;
  if (compound_with(r, OR, &x, &y)) {
    *changed = true;
    return sere_or(nm, join(nm, op, compound, x, q), join(nm, op, compound, y, q));
  }
  if (compound_with(q, OR, &x, &y)) {
    *changed = true;
    return sere_or(nm, join(nm, op, compound, r, x), join(nm, op, compound, r, y));
  }
  return join(nm, op, compound, r, q);
}

PslNode_ptr psl_node_sere_distribute_or(NodeMgr_ptr nm, PslNode_ptr e, boolean* changed) {
  if (is_atomic(e) || is_step(e)) return e;
  if (psl_node_is_sere_compound(e)) {
    PslNode_ptr ops = psl_node_get_left(strip_braces(e));
    PslOp_t op = psl_node_get_op(ops);
    PslNode_ptr r = psl_node_sere_distribute_or(nm, psl_node_get_left(ops), changed);
    PslNode_ptr q = psl_node_sere_distribute_or(nm, psl_node_get_right(ops), changed);
    if (op == AND || op == PSL_AND_AND) return distribute(nm, op, true, r, q, changed);
    return psl_node_make_sere_compound(nm, r, op, q);
  }
  PslNode_ptr r = psl_node_sere_distribute_or(nm, psl_node_get_left(e), changed);
  PslNode_ptr q = psl_node_sere_distribute_or(nm, psl_node_get_right(e), changed);
  switch (psl_node_get_op(e)) {
    case PSL_SERE_CONCAT: case PSL_SERE_FUSION: case AND: case PSL_AND_AND:
      return distribute(nm, psl_node_get_op(e), false, r, q, changed);
    default:
      return rebuild(nm, e, r, q);
  }
}

/* ---------------------------------------------------------- translation */

PslNode_ptr psl_node_attach_continuation(NodeMgr_ptr nm, PslNode_ptr e,
                                         PslNode_ptr continuation, boolean* attached) {
  if (continuation == Nil || is_atomic(e) || psl_node_is_propositional(e)) return e;
  if (is_op(e, PSL_UNTIL_STRONG)) {
    *attached = true;
    return psl_new_node(nm, PSL_UNTIL_STRONG, psl_node_get_left(e),
                        psl_new_node(nm, AND, psl_node_get_right(e), continuation));
  }
  if (is_op(e, PSL_EVENTUALLY_STRONG) && psl_node_get_left(e) == Nil) {
    *attached = true;
    return psl_new_node(nm, PSL_EVENTUALLY_STRONG, continuation, Nil);
  }
  return rebuild(nm, e,
                 psl_node_attach_continuation(nm, psl_node_get_left(e), continuation, attached),
                 psl_node_attach_continuation(nm, psl_node_get_right(e), continuation, attached));
}

PslNode_ptr psl_node_sere_chain_to_ltl(NodeMgr_ptr nm, PslNode_ptr chain, PslNode_ptr k) {
  while (is_op(chain, PSL_SERE)) chain = psl_node_get_left(chain);
  if (is_op(chain, PSL_SERE_CONCAT)) {
    PslNode_ptr rest = psl_node_sere_chain_to_ltl(nm, psl_node_get_right(chain), k);
    return psl_node_sere_chain_to_ltl(nm, psl_node_get_left(chain),
                                      psl_new_node(nm, PSL_X_STRONG, rest, Nil));
  }
  if (is_op(chain, PSL_SERE_FUSION)) {
    PslNode_ptr rest = psl_node_sere_chain_to_ltl(nm, psl_node_get_right(chain), k);
    return psl_node_sere_chain_to_ltl(nm, psl_node_get_left(chain), rest);
  }
  boolean attached = false;
  PslNode_ptr e = psl_node_attach_continuation(nm, chain, k, &attached);
  if (attached) return psl_node_sere_translate(nm, e);
  e = psl_node_sere_translate(nm, chain);
  return k == Nil ? e : psl_new_node(nm, AND, e, k);
}

PslNode_ptr psl_node_sere_translate(NodeMgr_ptr nm, PslNode_ptr e) {
  if (e == Nil) return Nil;
  if (psl_node_is_sere_prop_chain(e)) return psl_node_sere_chain_to_ltl(nm, e, Nil);
  while (is_op(e, PSL_SERE)) e = psl_node_get_left(e);
  if (is_atomic(e) || psl_node_is_propositional(e)) return e;
  PslNode_ptr x;
  PslNode_ptr y;
  if (compound_with(e, OR, &x, &y)) {
    return psl_new_node(nm, OR, psl_node_sere_translate(nm, x), psl_node_sere_translate(nm, y));
  }
  return rebuild(nm, e, psl_node_sere_translate(nm, psl_node_get_left(e)),
                 psl_node_sere_translate(nm, psl_node_get_right(e)));
}

/* --------------------------------------------------------------- driver */

PslNode_ptr psl_node_sere_normalize(KavloEnv_ptr env, PslNode_ptr formula) {
  NodeMgr_ptr nm = NodeMgr_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  boolean changed = false;
  PslNode_ptr f = psl_node_sere_expand_star_counts(nm, formula);
  f = psl_node_sere_rewrite_star(nm, f, true, &changed);
  f = psl_node_sere_rewrite_plus(nm, f, true);
  f = psl_node_remove_suffix_implication(nm, f);
  do {
    ErrorMgr_check_interrupt(errmgr);
    changed = false;
    f = psl_node_sere_rewrite_star(nm, f, true, &changed);
    f = psl_node_sere_remove_ampersand(nm, f, &changed);
    f = psl_node_sere_remove_2ampersand(nm, f, &changed);
    f = psl_node_sere_remove_fusion(nm, f, &changed);
    f = psl_node_sere_distribute_or(nm, f, &changed);
  } while (changed);
  return psl_node_sere_translate(nm, f);
}
