/* Construction, access and shape tests of PSL nodes. */
#include "base/core/parser/psl/pslNode.h"

#include <stdio.h>

#include <vector>

#include "base/core/utils/ErrorMgr.h"

/* ------------------------------------------------------------ constructors */

PslNode_ptr psl_new_node(NodeMgr_ptr nodemgr, PslOp_t op, PslNode_ptr left,
                         PslNode_ptr right) {
  return NodeMgr_find_node(nodemgr, op, left, right);
}

PslNode_ptr PslNode_new_context(NodeMgr_ptr nodemgr, PslNode_ptr context, PslNode_ptr expr) {
  return psl_new_node(nodemgr, CONTEXT, context, expr);
}

PslNode_ptr psl_node_make_true(NodeMgr_ptr nodemgr) {
  return psl_new_node(nodemgr, TRUEEXP, Nil, Nil);
}

PslNode_ptr psl_node_make_false(NodeMgr_ptr nodemgr) {
  return psl_new_node(nodemgr, FALSEEXP, Nil, Nil);
}

PslNode_ptr psl_node_make_number(NodeMgr_ptr nodemgr, int value) {
  return psl_new_node(nodemgr, NUMBER, NODE_FROM_INT(value), Nil);
}

PslNode_ptr psl_node_make_sere(NodeMgr_ptr nodemgr, PslNode_ptr expr) {
  return psl_new_node(nodemgr, PSL_SERE, expr, Nil);
}

PslNode_ptr psl_node_make_sere_concat(NodeMgr_ptr nodemgr, PslNode_ptr a, PslNode_ptr b) {
  return psl_new_node(nodemgr, PSL_SERE_CONCAT, a, b);
}

PslNode_ptr psl_node_make_sere_star(NodeMgr_ptr nodemgr, PslNode_ptr expr) {
  return psl_new_node(nodemgr, PSL_SERE_REPEATED,
                      psl_new_node(nodemgr, PSL_REP_STAR, expr, Nil), Nil);
}

PslNode_ptr psl_node_make_sere_compound(NodeMgr_ptr nodemgr, PslNode_ptr a, PslOp_t op,
                                        PslNode_ptr b) {
  return psl_new_node(nodemgr, PSL_SERE_COMPOUND, psl_new_node(nodemgr, op, a, b), Nil);
}

PslNode_ptr psl_node_make_sere_2ampersand(NodeMgr_ptr nodemgr, PslNode_ptr a,
                                          PslNode_ptr b) {
  return psl_node_make_sere_compound(nodemgr, a, PSL_AND_AND, b);
}

PslNode_ptr psl_node_make_extended_next(NodeMgr_ptr nodemgr, PslOp_t op, PslNode_ptr expr,
                                        PslNode_ptr when, PslNode_ptr condition) {
  return psl_new_node(nodemgr, op, expr, psl_new_node(nodemgr, COLON, when, condition));
}

PslNode_ptr psl_node_make_case(NodeMgr_ptr nodemgr, PslNode_ptr cond, PslNode_ptr then,
                               PslNode_ptr next) {
  return psl_new_node(nodemgr, CASE, psl_new_node(nodemgr, COLON, cond, then), next);
}

PslNode_ptr psl_node_make_failure(KavloEnv_ptr env, const char* message, int kind) {
  /* line 0: the right child stays empty */
  return ErrorMgr_failure_make(ErrorMgr_get(env), message, kind, 0);
}

PslNode_ptr psl_node_make_cons(NodeMgr_ptr nodemgr, PslNode_ptr head, PslNode_ptr tail) {
  return psl_new_node(nodemgr, CONS, head, tail);
}

PslNode_ptr psl_node_make_cons_new(NodeMgr_ptr nodemgr, PslNode_ptr head, PslNode_ptr tail) {
  return NodeMgr_new_node(nodemgr, CONS, head, tail);
}

/* --------------------------------------------------------------- accessors */

static boolean is_op(PslNode_ptr e, PslOp_t op) {
  return e != Nil && psl_node_get_op(e) == op;
}

/* The node inside PSL_SERE wrappers. */
static PslNode_ptr strip_braces(PslNode_ptr e) {
  while (is_op(e, PSL_SERE) && psl_node_get_left(e) != Nil &&
         psl_node_is_sere(psl_node_get_left(e))) {
    e = psl_node_get_left(e);
  }
  return e;
}

/* One PSL_SERE wrapper that directly holds a node of the kind is skipped. */
static PslNode_ptr skip_one_brace(PslNode_ptr e, PslOp_t op) {
  if (is_op(e, PSL_SERE) && is_op(psl_node_get_left(e), op)) return psl_node_get_left(e);
  return e;
}

PslNode_ptr psl_node_sere_repeated_get_expr(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_left(strip_braces(e)));
}

PslNode_ptr psl_node_sere_star_get_expr(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_left(e));
}

PslNode_ptr psl_node_sere_repeated_get_count(PslNode_ptr e) {
  return psl_node_get_right(strip_braces(e));
}

PslNode_ptr psl_node_sere_star_get_count(PslNode_ptr e) { return psl_node_get_right(e); }

PslOp_t psl_node_sere_repeated_get_op(PslNode_ptr e) {
  return psl_node_get_op(psl_node_get_left(strip_braces(e)));
}

PslNode_ptr psl_node_sere_compound_get_left(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_left(strip_braces(e)));
}

PslNode_ptr psl_node_sere_compound_get_right(PslNode_ptr e) {
  return psl_node_get_right(psl_node_get_left(strip_braces(e)));
}

PslNode_ptr psl_node_suffix_implication_get_premise(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_left(e));
}

PslNode_ptr psl_node_suffix_implication_get_consequence(PslNode_ptr e) {
  return psl_node_get_right(psl_node_get_left(e));
}

PslNode_ptr psl_node_sere_concat_get_left(PslNode_ptr e) {
  return psl_node_get_left(skip_one_brace(e, PSL_SERE_CONCAT));
}

PslNode_ptr psl_node_sere_concat_get_right(PslNode_ptr e) {
  return psl_node_get_right(skip_one_brace(e, PSL_SERE_CONCAT));
}

PslNode_ptr psl_node_sere_fusion_get_left(PslNode_ptr e) {
  return psl_node_get_left(skip_one_brace(e, PSL_SERE_FUSION));
}

PslNode_ptr psl_node_sere_fusion_get_right(PslNode_ptr e) {
  return psl_node_get_right(skip_one_brace(e, PSL_SERE_FUSION));
}

PslNode_ptr psl_node_cons_get_element(PslNode_ptr e) { return psl_node_get_left(e); }
PslNode_ptr psl_node_cons_get_next(PslNode_ptr e) { return psl_node_get_right(e); }

PslNode_ptr psl_node_get_ite_cond(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_left(e));
}
PslNode_ptr psl_node_get_ite_then(PslNode_ptr e) {
  return psl_node_get_right(psl_node_get_left(e));
}
PslNode_ptr psl_node_get_ite_else(PslNode_ptr e) { return psl_node_get_right(e); }

PslNode_ptr psl_node_get_case_cond(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_left(e));
}
PslNode_ptr psl_node_get_case_then(PslNode_ptr e) {
  return psl_node_get_right(psl_node_get_left(e));
}
PslNode_ptr psl_node_get_case_next(PslNode_ptr e) { return psl_node_get_right(e); }

PslNode_ptr psl_node_range_get_low(PslNode_ptr e) { return psl_node_get_left(e); }
PslNode_ptr psl_node_range_get_high(PslNode_ptr e) { return psl_node_get_right(e); }

int psl_node_number_get_value(PslNode_ptr e) { return NODE_TO_INT(psl_node_get_left(e)); }

PslNode_ptr psl_node_extended_next_get_expr(PslNode_ptr e) { return psl_node_get_left(e); }

PslNode_ptr psl_node_extended_next_get_when(PslNode_ptr e) {
  PslNode_ptr r = psl_node_get_right(e);
  return r != Nil ? psl_node_get_left(r) : Nil;
}

PslNode_ptr psl_node_extended_next_get_condition(PslNode_ptr e) {
  PslNode_ptr r = psl_node_get_right(e);
  return r != Nil ? psl_node_get_right(r) : Nil;
}

PslNode_ptr psl_node_repl_prop_get_replicator(PslNode_ptr e) { return psl_node_get_left(e); }
PslNode_ptr psl_node_repl_prop_get_property(PslNode_ptr e) { return psl_node_get_right(e); }
PslNode_ptr psl_node_get_replicator_id(PslNode_ptr e) { return psl_node_get_left(e); }
PslNode_ptr psl_node_get_replicator_range(PslNode_ptr e) {
  return psl_node_get_left(psl_node_get_right(e));
}
PslNode_ptr psl_node_get_replicator_value_set(PslNode_ptr e) {
  return psl_node_get_right(psl_node_get_right(e));
}

/* ---------------------------------------------------------- kind predicates */

boolean psl_node_is_true(PslNode_ptr e) { return is_op(e, TRUEEXP); }
boolean psl_node_is_false(PslNode_ptr e) { return is_op(e, FALSEEXP); }

boolean psl_node_is_sere(PslNode_ptr e) {
  return e != Nil && psl_node_get_op(e) >= PSL_SERE && psl_node_get_op(e) <= PSL_SERE_REPEATED;
}

boolean psl_node_is_sere_braces(PslNode_ptr e) { return is_op(e, PSL_SERE); }
boolean psl_node_is_sere_repeated(PslNode_ptr e) {
  return is_op(strip_braces(e), PSL_SERE_REPEATED);
}

static boolean is_repetition_with(PslNode_ptr e, PslOp_t op) {
  return psl_node_is_sere_repeated(e) && psl_node_sere_repeated_get_op(e) == op;
}

boolean psl_node_is_sere_star(PslNode_ptr e) { return is_repetition_with(e, PSL_REP_STAR); }
boolean psl_node_is_sere_equal_rep(PslNode_ptr e) { return is_repetition_with(e, PSL_REP_EQUAL); }
boolean psl_node_is_sere_goto(PslNode_ptr e) { return is_repetition_with(e, PSL_REP_GOTO); }
boolean psl_node_is_sere_plus(PslNode_ptr e) { return is_repetition_with(e, PSL_REP_PLUS); }

boolean psl_node_is_sere_star_count(PslNode_ptr e) {
  return psl_node_is_sere_star(e) && psl_node_sere_repeated_get_count(e) != Nil;
}

boolean psl_node_is_sere_star_count_zero(PslNode_ptr e) {
  if (!psl_node_is_sere_star_count(e)) return false;
  PslNode_ptr count = psl_node_sere_repeated_get_count(e);
  return psl_node_is_number(count) && psl_node_number_get_value(count) == 0;
}

boolean psl_node_is_sere_star_void(PslNode_ptr e) {
  return psl_node_is_sere_star(e) && psl_node_sere_repeated_get_expr(e) == Nil;
}

boolean psl_node_is_sere_plus_void(PslNode_ptr e) {
  return psl_node_is_sere_plus(e) && psl_node_sere_repeated_get_expr(e) == Nil;
}

boolean psl_node_is_sere_star_of_propositional(PslNode_ptr e) {
  return psl_node_is_sere_star(e) &&
         psl_node_is_propositional(psl_node_sere_repeated_get_expr(e));
}

boolean psl_node_is_sere_compound(PslNode_ptr e) {
  return is_op(strip_braces(e), PSL_SERE_COMPOUND);
}

boolean psl_node_is_sere_compound_or(PslNode_ptr e) {
  return psl_node_is_sere_compound(e) && is_op(psl_node_get_left(strip_braces(e)), OR);
}

boolean psl_node_is_sere_2ampersand(PslNode_ptr e) {
  return psl_node_is_sere_compound(e) &&
         is_op(psl_node_get_left(strip_braces(e)), PSL_AND_AND);
}

boolean psl_node_is_sere_concat(PslNode_ptr e) {
  return is_op(skip_one_brace(e, PSL_SERE_CONCAT), PSL_SERE_CONCAT);
}

boolean psl_node_is_sere_fusion(PslNode_ptr e) {
  return is_op(skip_one_brace(e, PSL_SERE_FUSION), PSL_SERE_FUSION);
}

boolean psl_node_is_suffix_implication(PslNode_ptr e) {
  return is_op(e, PSL_SUFFIX_OVERLAP) || is_op(e, PSL_SUFFIX_NEXT);
}

boolean psl_node_is_suffix_implication_weak(PslNode_ptr e) {
  return psl_node_is_suffix_implication(e) && psl_node_get_right(e) == Nil;
}

boolean psl_node_is_suffix_implication_strong(PslNode_ptr e) {
  return psl_node_is_suffix_implication(e) && is_op(psl_node_get_right(e), NOT);
}

boolean psl_node_is_cons(PslNode_ptr e) { return is_op(e, CONS); }
boolean psl_node_is_ite(PslNode_ptr e) {
  return is_op(e, PSL_ITE) && is_op(psl_node_get_left(e), COLON);
}
boolean psl_node_is_case(PslNode_ptr e) {
  return is_op(e, CASE) && is_op(psl_node_get_left(e), COLON);
}
boolean psl_node_is_range(PslNode_ptr e) { return is_op(e, PSL_RANGE); }
boolean psl_node_is_number(PslNode_ptr e) { return is_op(e, NUMBER); }
boolean psl_node_is_word_number(PslNode_ptr e) {
  return is_op(e, NUMBER_UNSIGNED_WORD) || is_op(e, NUMBER_SIGNED_WORD);
}

boolean psl_node_is_extended_next(PslNode_ptr e) {
  if (e == Nil) return false;
  PslOp_t op = psl_node_get_op(e);
  return (op >= PSL_NEXT_EVENT_A_STRONG && op <= PSL_NEXT) || op == PSL_X_STRONG || op == PSL_X;
}

boolean psl_node_is_boolean_type(PslNode_ptr e) { return is_op(e, BOOLEAN); }
boolean psl_node_is_infinite(PslNode_ptr e) { return is_op(e, PSL_INF); }
boolean psl_node_is_id(PslNode_ptr e) {
  return is_op(e, ATOM) || is_op(e, DOT) || is_op(e, ARRAY);
}

boolean psl_node_is_leaf(PslNode_ptr e) {
  if (e == Nil) return true;
  switch (psl_node_get_op(e)) {
    case FAILURE: case FALSEEXP: case TRUEEXP: case ATOM: case NUMBER:
    case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
    case NUMBER_REAL: case NUMBER_EXP:
      return true;
    default:
      return false;
  }
}

boolean psl_node_is_replicated_property(PslNode_ptr e) { return is_op(e, PSL_REPLICATED_PROP); }

boolean psl_node_is_replicator(PslNode_ptr e) {
  return (is_op(e, PSL_FORALL) || is_op(e, PSL_FORANY)) && is_op(psl_node_get_right(e), SETIN);
}

/* ------------------------------------------------------ fragment predicates */

static boolean is_comparison_or_arith(PslOp_t op) { return op >= EQUAL && op <= DIVIDE; }

boolean psl_node_is_boolean_expr(PslNode_ptr e, boolean next_allowed) {
  while (true) {
    if (psl_node_is_leaf(e) || psl_node_is_id(e)) return true;
    PslOp_t op = psl_node_get_op(e);
    if (op == EQDEF || is_comparison_or_arith(op) || op == PSL_EQ_EQ) return true;
    switch (op) {
      case CASE:
        if (!psl_node_is_boolean_expr(psl_node_get_case_cond(e), next_allowed) ||
            !psl_node_is_boolean_expr(psl_node_get_case_then(e), next_allowed)) {
          return false;
        }
        e = psl_node_get_case_next(e);
        break;
      case IMPLIES: case IFF: case OR: case XOR: case AND: case PSL_OR_WORD: case PSL_CARET:
        if (!psl_node_is_boolean_expr(psl_node_get_left(e), next_allowed)) return false;
        e = psl_node_get_right(e);
        break;
      case CONTEXT:
        e = psl_node_get_right(e);
        break;
      case NOT: case PSL_TILDE:
        e = psl_node_get_left(e);
        break;
      case PSL_REPLICATED_PROP:
        e = psl_node_repl_prop_get_property(e);
        break;
      case PSL_ITE:
        if (!psl_node_is_boolean_expr(psl_node_get_ite_cond(e), next_allowed) ||
            !psl_node_is_boolean_expr(psl_node_get_ite_then(e), next_allowed)) {
          return false;
        }
        e = psl_node_get_ite_else(e);
        break;
      case NEXT:
        if (!next_allowed) return false;
        /* fall through */
      case SMALLINIT:
        e = psl_node_get_left(e);
        next_allowed = false;
        break;
      default:
        return false;
    }
  }
}

boolean psl_node_is_propositional(PslNode_ptr e) { return psl_node_is_boolean_expr(e, false); }

boolean psl_node_is_next_propositional(PslNode_ptr e) { return psl_node_is_boolean_expr(e, true); }

boolean psl_node_has_next(PslNode_ptr e) {
  if (psl_node_is_leaf(e) || psl_node_is_id(e)) return false;
  switch (psl_node_get_op(e)) {
    case NEXT:
      return true;
    case CASE:
      return psl_node_has_next(psl_node_get_case_cond(e)) ||
             psl_node_has_next(psl_node_get_case_then(e)) ||
             psl_node_has_next(psl_node_get_case_next(e));
    case PSL_ITE:
      return psl_node_has_next(psl_node_get_ite_cond(e)) ||
             psl_node_has_next(psl_node_get_ite_then(e)) ||
             psl_node_has_next(psl_node_get_ite_else(e));
    case IMPLIES: case IFF: case OR: case XOR: case AND: case EQUAL: case NOTEQUAL:
    case LT: case GT: case LE: case GE: case UNION: case SETIN: case MOD: case TIMES:
    case DIVIDE: case PSL_OR_WORD: case PSL_CARET: case PSL_EQ_EQ:
      return psl_node_has_next(psl_node_get_left(e)) ||
             psl_node_has_next(psl_node_get_right(e));
    case NOT: case PLUS: case MINUS: case PSL_TILDE:
      return psl_node_has_next(psl_node_get_left(e));
    case CONTEXT:
      return psl_node_has_next(psl_node_get_right(e));
    case PSL_REPLICATED_PROP:
      return psl_node_has_next(psl_node_repl_prop_get_property(e));
    default:
      return false;
  }
}

boolean psl_node_is_obe(PslNode_ptr e) {
  if (e == Nil) return true;
  PslOp_t op = psl_node_get_op(e);
  if (op == OP_NEXT || op == OP_GLOBAL || op == OP_FUTURE || op == UNTIL || op == PSL_NEXT ||
      op == PSL_X || op == PSL_X_STRONG || op == PSL_W ||
      (op >= PSL_ALWAYS && op <= PSL_EVENTUALLY_STRONG) ||
      (op >= PSL_WHILENOT_STRONG && op <= PSL_ABORT)) {
    return false;
  }
  switch (op) {
    case FAILURE: case ARRAY: case FALSEEXP: case TRUEEXP: case ATOM: case NUMBER:
    case DOT: case PSL_EQ_EQ:
      return true;
    case IMPLIES: case IFF: case OR: case XOR: case AND: case EU: case AU:
    case PSL_OR_WORD: case PSL_CARET:
      return psl_node_is_obe(psl_node_get_left(e)) && psl_node_is_obe(psl_node_get_right(e));
    case EX: case AX: case EF: case AF: case EG: case AG: case NOT: case PSL_TILDE:
      return psl_node_is_obe(psl_node_get_left(e));
    case CONTEXT:
      return psl_node_is_obe(psl_node_get_right(e));
    case CASE:
      return psl_node_is_obe(psl_node_get_case_cond(e)) &&
             psl_node_is_obe(psl_node_get_case_then(e)) &&
             psl_node_is_obe(psl_node_get_case_next(e));
    case PSL_ITE:
      return psl_node_is_obe(psl_node_get_ite_cond(e)) &&
             psl_node_is_obe(psl_node_get_ite_then(e)) &&
             psl_node_is_obe(psl_node_get_ite_else(e));
    case PSL_REPLICATED_PROP:
      return psl_node_is_obe(psl_node_repl_prop_get_property(e));
    default:
      return is_comparison_or_arith(op);
  }
}

boolean psl_node_is_sere_free(PslNode_ptr e) {
  if (e == Nil) return true;
  PslOp_t op = psl_node_get_op(e);
  switch (op) {
    case EX: case AX: case EF: case AF: case EG: case AG: case EU: case AU:
      return false;
    case FAILURE: case ARRAY: case FALSEEXP: case TRUEEXP: case ATOM: case NUMBER:
    case DOT: case PSL_EQ_EQ:
      return true;
    case CASE:
      return psl_node_is_sere_free(psl_node_get_case_cond(e)) &&
             psl_node_is_sere_free(psl_node_get_case_then(e)) &&
             psl_node_is_sere_free(psl_node_get_case_next(e));
    case PSL_ITE:
      return psl_node_is_sere_free(psl_node_get_ite_cond(e)) &&
             psl_node_is_sere_free(psl_node_get_ite_then(e)) &&
             psl_node_is_sere_free(psl_node_get_ite_else(e));
    case CONTEXT:
      return psl_node_is_sere_free(psl_node_get_right(e));
    case IMPLIES: case IFF: case OR: case XOR: case AND: case UNTIL: case PSL_W:
    case PSL_OR_WORD: case PSL_CARET:
      return psl_node_is_sere_free(psl_node_get_left(e)) &&
             psl_node_is_sere_free(psl_node_get_right(e));
    case NOT: case OP_GLOBAL: case OP_FUTURE: case PSL_ALWAYS: case PSL_NEVER:
    case PSL_EVENTUALLY_STRONG: case PSL_TILDE:
      return psl_node_is_sere_free(psl_node_get_left(e));
    case PSL_REPLICATED_PROP:
      return psl_node_is_sere_free(psl_node_repl_prop_get_property(e));
    default:
      break;
  }
  if (op >= PSL_BEFORE_STRONG && op <= PSL_UNTIL_INCL) {
    return psl_node_is_sere_free(psl_node_get_left(e)) &&
           psl_node_is_sere_free(psl_node_get_right(e));
  }
  if (op == OP_NEXT || psl_node_is_extended_next(e)) {
    if (!psl_node_is_sere_free(psl_node_extended_next_get_expr(e))) return false;
    if (op == OP_NEXT) return true;
    PslNode_ptr cond = psl_node_extended_next_get_condition(e);
    if (cond != Nil && !psl_node_is_sere_free(cond)) return false;
    PslNode_ptr when = psl_node_extended_next_get_when(e);
    return when == Nil || psl_node_is_range(when) || psl_node_is_sere_free(when);
  }
  return is_comparison_or_arith(op);
}

PslNode_ptr psl_node_propositional_sere_get_expr(PslNode_ptr e) {
  while (is_op(e, PSL_SERE) && is_op(psl_node_get_left(e), PSL_SERE)) e = psl_node_get_left(e);
  return psl_node_get_left(e);
}

boolean psl_node_is_propositional_sere(PslNode_ptr e) {
  return is_op(e, PSL_SERE) &&
         psl_node_is_propositional(psl_node_propositional_sere_get_expr(e));
}

boolean psl_node_is_next_propositional_sere(PslNode_ptr e) {
  return is_op(e, PSL_SERE) &&
         psl_node_is_next_propositional(psl_node_propositional_sere_get_expr(e));
}

/* Chains of Boolean steps; plain chains exclude the special steps. */
static boolean is_chain(PslNode_ptr e, boolean plain) {
  while (is_op(e, PSL_SERE) && psl_node_is_sere(psl_node_get_left(e))) e = psl_node_get_left(e);
  if (is_op(e, PSL_SERE)) {
    if (!plain) return true;
    PslNode_ptr content = psl_node_get_left(e);
    return !(is_op(content, PSL_UNTIL_STRONG) || is_op(content, PSL_X_STRONG) ||
             is_op(content, PSL_EVENTUALLY_STRONG));
  }
  if (is_op(e, PSL_SERE_CONCAT) || is_op(e, PSL_SERE_FUSION)) {
    return is_chain(psl_node_get_left(e), plain) && is_chain(psl_node_get_right(e), plain);
  }
  return false;
}

boolean psl_node_is_sere_prop_chain(PslNode_ptr e) { return is_chain(e, false); }
boolean psl_node_is_sere_plain_chain(PslNode_ptr e) { return is_chain(e, true); }

boolean psl_node_is_sere_plain_concat(PslNode_ptr e) {
  if (is_op(e, PSL_SERE_CONCAT)) {
    return psl_node_is_sere_plain_concat(psl_node_get_left(e)) &&
           psl_node_is_sere_plain_concat(psl_node_get_right(e));
  }
  if (is_op(e, PSL_SERE)) {
    if (!psl_node_is_sere(psl_node_get_left(e))) return true;
    return psl_node_is_sere_plain_chain(psl_node_get_left(e));
  }
  return false;
}

boolean psl_node_sere_is_nonempty(PslNode_ptr e) {
  if (e == Nil || psl_node_is_leaf(e) || psl_node_is_id(e)) return true;
  if (is_op(e, PSL_SERE_REPEATED)) {
    PslOp_t rep = psl_node_get_op(psl_node_get_left(e));
    if (rep == PSL_REP_PLUS) return true;
    if (rep == PSL_REP_STAR) return psl_node_get_right(e) != Nil;
  }
  if (is_op(e, PSL_SERE_CONCAT)) {
    return psl_node_sere_is_nonempty(psl_node_get_left(e)) ||
           psl_node_sere_is_nonempty(psl_node_get_right(e));
  }
  return psl_node_sere_is_nonempty(psl_node_get_left(e)) &&
         psl_node_sere_is_nonempty(psl_node_get_right(e));
}

boolean psl_node_sere_has_no_repetition(PslNode_ptr e) {
  if (e == Nil || psl_node_is_leaf(e)) return true;
  if (is_op(e, PSL_SERE_REPEATED)) return false;
  return psl_node_sere_has_no_repetition(psl_node_get_left(e)) &&
         psl_node_sere_has_no_repetition(psl_node_get_right(e));
}

boolean psl_node_sere_equal_modulo_braces(PslNode_ptr a, PslNode_ptr b) {
  while (a != b) {
    if (a == Nil || b == Nil) return false;
    if (is_op(a, PSL_SERE) && !psl_node_is_propositional(psl_node_get_left(a))) {
      a = psl_node_get_left(a);
    } else if (is_op(b, PSL_SERE) && !psl_node_is_propositional(psl_node_get_left(b))) {
      b = psl_node_get_left(b);
    } else {
      return false;
    }
  }
  return true;
}

PslNode_ptr psl_node_sere_remove_leaf(NodeMgr_ptr nodemgr, PslNode_ptr tree,
                                      PslNode_ptr leaf) {
  if (psl_node_sere_equal_modulo_braces(tree, leaf)) return Nil;
  if (tree == Nil || psl_node_is_propositional_sere(tree) || psl_node_is_leaf(tree) ||
      psl_node_is_id(tree)) {
    return tree;
  }
  PslNode_ptr left = psl_node_get_left(tree);
  PslNode_ptr right = psl_node_get_right(tree);
  if (psl_node_sere_equal_modulo_braces(left, leaf)) return right;
  if (psl_node_sere_equal_modulo_braces(right, leaf)) return left;
  return psl_new_node(nodemgr, psl_node_get_op(tree),
                      psl_node_sere_remove_leaf(nodemgr, left, leaf),
                      psl_node_sere_remove_leaf(nodemgr, right, leaf));
}

/* ------------------------------------------------- concatenation chains */

PslNode_ptr psl_node_sere_concat_get_leftmost(PslNode_ptr e) {
  while (psl_node_is_sere_concat(e)) e = psl_node_sere_concat_get_left(e);
  return e;
}

PslNode_ptr psl_node_sere_concat_get_rightmost(PslNode_ptr e) {
  while (psl_node_is_sere_concat(e)) e = psl_node_sere_concat_get_right(e);
  return e;
}

static void concat_elements(PslNode_ptr e, std::vector<PslNode_ptr>* elements) {
  if (psl_node_is_sere_concat(e)) {
    concat_elements(psl_node_sere_concat_get_left(e), elements);
    concat_elements(psl_node_sere_concat_get_right(e), elements);
  } else {
    elements->push_back(e);
  }
}

PslNode_ptr psl_node_sere_concat_cut_leftmost(NodeMgr_ptr nodemgr, PslNode_ptr e) {
  std::vector<PslNode_ptr> elements;
  concat_elements(e, &elements);
  if (elements.size() < 2) return Nil;
  PslNode_ptr chain = elements[1];
  for (size_t i = 2; i < elements.size(); ++i) {
    chain = psl_node_make_sere_concat(nodemgr, chain, elements[i]);
  }
  return chain;
}

/* --------------------------------------------------------- identifiers */

boolean psl_node_is_id_equal(PslNode_ptr a, PslNode_ptr b) {
  if (a == Nil || b == Nil) return a == b;
  if (psl_node_get_op(a) != psl_node_get_op(b)) return false;
  switch (psl_node_get_op(a)) {
    case ATOM:
    case NUMBER:
      /* interned names and integer values compare by identity */
      return psl_node_get_left(a) == psl_node_get_left(b);
    case ARRAY:
      return psl_node_is_id_equal(psl_node_get_left(a), psl_node_get_left(b)) &&
             psl_node_is_id_equal(psl_node_get_right(a), psl_node_get_right(b));
    case DOT:
      if (!psl_node_is_id_equal(psl_node_get_left(a), psl_node_get_left(b))) return false;
      if (psl_node_get_right(a) == Nil && psl_node_get_right(b) == Nil) return true;
      return psl_node_is_id_equal(psl_node_get_right(a), psl_node_get_right(b));
    default:
      printf("psl_node_is_id_equal: operator type not supported \"%d\"\n",
             psl_node_get_op(a));
      fflush(stdout);
      error_unreachable_code();
  }
}

PslNode_ptr psl_node_cons_reverse(PslNode_ptr list) { return node_list_reverse(list); }
