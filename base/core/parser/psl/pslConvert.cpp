/* PSL properties as core expressions: the supported fragment, the LTL
   translation of the PSL temporal operators, the CTL translation of OBE
   formulas and the entry point that chooses between them. */
#include <stdio.h>

#include "base/core/parser/psl/pslConv.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/parser/psl/psl_int.h"
#include "base/core/utils/ErrorMgr.h"

static boolean is_op(PslNode_ptr e, PslOp_t op) { return e != Nil && psl_node_get_op(e) == op; }

static boolean is_ctl_op(PslOp_t op) {
  switch (op) {
    case EX: case AX: case EF: case AF: case EG: case AG: case EU: case AU:
      return true;
    default:
      return false;
  }
}

/* ----------------------------------------------------------- identifiers */

PslNode_ptr PslNode_convert_id(KavloEnv_ptr env, PslNode_ptr id, int direction) {
  if (id == Nil) return Nil;
  PslOp_t op = psl_node_get_op(id);
  PslOp_t converted = psl_conv_op_env(env, direction, op);
  PslOp_t shape =
      direction == CONV_TOKEN_TO_PSL || direction == CONV_TOKEN_TO_CORE ? converted : op;
  NodeMgr_ptr nm = NodeMgr_get(env);
  switch (shape) {
    case ARRAY:
    case DOT:
      return psl_new_node(nm, converted, PslNode_convert_id(env, psl_node_get_left(id), direction),
                          PslNode_convert_id(env, psl_node_get_right(id), direction));
    case ATOM:
    case NUMBER:
      return psl_new_node(nm, converted, psl_node_get_left(id), psl_node_get_right(id));
    default:
      fprintf(psl_error_stream(env), "PslNode_convert_id: operator type not supported \"%d\"\n",
              op);
      ErrorMgr_internal_error(ErrorMgr_get(env), "Invalid op");
  }
}

/* ---------------------------------------------------- supported fragment */

/* Prints why the node is not supported; false. */
static boolean unsupported(KavloEnv_ptr env, PslNode_ptr node, const char* reason) {
  psl_print_with_node(env, "In PSL expression '", node, "'\n");
  fprintf(psl_error_stream(env), "%s\n", reason);
  return false;
}

/* A count that must be a number: anything else is reported. */
static void expect_number(KavloEnv_ptr env, PslNode_ptr count, PslNode_ptr where) {
  if (psl_node_is_number(count)) return;
  psl_print_with_node(env, "In expression ", where, "");
  ErrorMgr_error_expected_number(ErrorMgr_get(env));
}

/* True when every repetition below e is a star with a count (which must
   be a number). */
static boolean psl_node_check_star_counts(KavloEnv_ptr env, PslNode_ptr e) {
  if (e == Nil || psl_node_is_leaf(e) || psl_node_is_id(e)) return true;
  if (is_op(e, PSL_SERE_REPEATED)) {
    if (!psl_node_is_sere_star_count(e)) return false;
    expect_number(env, psl_node_sere_repeated_get_count(e), e);
    return psl_node_check_star_counts(env, psl_node_sere_repeated_get_expr(e));
  }
  return psl_node_check_star_counts(env, psl_node_get_left(e)) &&
         psl_node_check_star_counts(env, psl_node_get_right(e));
}

/* The operand of a repetition is a Boolean, or a step around one. */
static boolean is_boolean_operand(PslNode_ptr operand) {
  return operand == Nil || psl_node_is_propositional(operand) ||
         psl_node_is_propositional_sere(operand);
}

static boolean psl_node_is_handled_sere(KavloEnv_ptr env, PslNode_ptr s, boolean top);

static boolean psl_node_is_handled_sere_repeated(KavloEnv_ptr env, PslNode_ptr s, boolean top) {
  PslOp_t rep = psl_node_sere_repeated_get_op(s);
  PslNode_ptr operand = psl_node_sere_repeated_get_expr(s);
  PslNode_ptr count = psl_node_sere_repeated_get_count(s);
  if (rep == PSL_REP_STAR && count != Nil) {
    expect_number(env, count, s);
    return psl_node_number_get_value(count) > 0 && psl_node_is_handled_sere(env, operand, top);
  }
  if (rep == PSL_REP_EQUAL || rep == PSL_REP_GOTO) return false;
  if (rep == PSL_REP_STAR && top) return false;
  return is_boolean_operand(operand);
}

static boolean psl_node_is_handled_sere(KavloEnv_ptr env, PslNode_ptr s, boolean top) {
  if (psl_node_is_propositional(s)) return true;
  switch (psl_node_get_op(s)) {
    case PSL_SERE:
      return psl_node_is_handled_sere(env, psl_node_get_left(s), top);
    case PSL_SERE_CONCAT: {
      PslNode_ptr l = psl_node_get_left(s);
      PslNode_ptr r = psl_node_get_right(s);
      if (top && !psl_node_sere_is_nonempty(l) && !psl_node_sere_is_nonempty(r)) return false;
      return psl_node_is_handled_sere(env, l, false) && psl_node_is_handled_sere(env, r, false);
    }
    case PSL_SERE_FUSION: {
      PslNode_ptr l = psl_node_get_left(s);
      PslNode_ptr r = psl_node_get_right(s);
      return psl_node_is_handled_sere(env, l, false) && psl_node_is_handled_sere(env, r, false) &&
             psl_node_sere_is_nonempty(l) && psl_node_sere_is_nonempty(r);
    }
    case PSL_SERE_COMPOUND: {
      PslOp_t op = psl_node_get_op(psl_node_get_left(s));
      PslNode_ptr l = psl_node_sere_compound_get_left(s);
      PslNode_ptr r = psl_node_sere_compound_get_right(s);
      if (op == AND || op == PSL_AND_AND) {
        return psl_node_sere_has_no_repetition(l) && psl_node_sere_has_no_repetition(r) &&
               psl_node_is_handled_sere(env, l, top) && psl_node_is_handled_sere(env, r, top);
      }
      if (op != OR) return false;
      if (top && (!psl_node_sere_is_nonempty(l) || !psl_node_sere_is_nonempty(r))) return false;
      return psl_node_is_handled_sere(env, l, top) && psl_node_is_handled_sere(env, r, top);
    }
    case PSL_SERE_REPEATED:
      return psl_node_is_handled_sere_repeated(env, s, top);
    default:
      return false;
  }
}

boolean psl_node_is_handled_psl(KavloEnv_ptr env, PslNode_ptr e) {
  while (true) {
    if (e == Nil || psl_node_is_propositional(e)) return true;
    PslOp_t op = psl_node_get_op(e);
    if (is_ctl_op(op)) return false;
    if (psl_node_is_suffix_implication_weak(e)) {
      return unsupported(env, e, "Weak suffix implications are not currently supported.");
    }
    if ((op >= PSL_WITHIN_STRONG && op <= PSL_WHILENOT_INCL) || op == PSL_ABORT) {
      return unsupported(env, e, "PSL operator not currently supported.");
    }
    if (psl_node_is_extended_next(e)) {
      PslNode_ptr condition = psl_node_extended_next_get_condition(e);
      if (!psl_node_is_handled_psl(env, psl_node_extended_next_get_expr(e)) ||
          (condition != Nil && !psl_node_is_propositional(condition))) {
        return unsupported(env, e, "PSL next expression contains an unsupported feature.");
      }
      PslNode_ptr when = psl_node_extended_next_get_when(e);
      if (psl_node_is_range(when)) {
        expect_number(env, psl_node_range_get_low(when), when);
        expect_number(env, psl_node_range_get_high(when), when);
      }
      /* the operand passed: the bounds and the condition are left */
      e = psl_node_get_right(e);
      continue;
    }
    if (psl_node_is_suffix_implication_strong(e)) {
      PslNode_ptr premise = psl_node_suffix_implication_get_premise(e);
      if (!psl_node_check_star_counts(env, premise)) {
        return unsupported(env, e,
                           "Premise in suffix implication contains an unsupported feature.");
      }
      if (!psl_node_is_handled_psl(env, premise)) return false;
      e = psl_node_suffix_implication_get_consequence(e);
      continue;
    }
    if (psl_node_is_sere(e)) {
      if (psl_node_is_handled_sere(env, e, true)) return true;
      return unsupported(env, e, "PSL SERE expression contains an unsupported feature.");
    }
    if (!psl_node_is_handled_psl(env, psl_node_get_left(e))) return false;
    e = psl_node_get_right(e);
  }
}

/* ----------------------------------------------------- shared by both */

namespace {

/* One translation in progress: the environment, the conversion direction
   (-1 keeps every kind, as the CTL translation does) and the replicator
   variables in scope. */
struct Translation {
  KavloEnv_ptr env;
  NodeMgr_ptr nm;
  int direction;
  NodeList_ptr ids;

  PslOp_t kind(PslOp_t op) const {
    return direction < 0 ? op : psl_conv_op_env(env, direction, op);
  }
  PslNode_ptr make(PslOp_t op, PslNode_ptr left, PslNode_ptr right = Nil) const {
    return psl_new_node(nm, op, left, right);
  }
  PslNode_ptr G(PslNode_ptr x) const { return make(kind(PSL_ALWAYS), x); }
  PslNode_ptr X(PslNode_ptr x) const { return make(kind(PSL_X_STRONG), x); }
  PslNode_ptr U(PslNode_ptr x, PslNode_ptr y) const { return make(kind(UNTIL), x, y); }
  PslNode_ptr Or(PslNode_ptr x, PslNode_ptr y) const { return make(kind(OR), x, y); }
  PslNode_ptr And(PslNode_ptr x, PslNode_ptr y) const { return make(kind(AND), x, y); }
  PslNode_ptr Not(PslNode_ptr x) const { return make(kind(NOT), x); }
};

typedef PslNode_ptr (*TranslateFn)(const Translation& t, PslNode_ptr n);

/* A replicated property: the variable must not be in scope already; the
   property is expanded into the join of its instances and translated. */
PslNode_ptr translate_replicated(const Translation& t, PslNode_ptr n, TranslateFn translate) {
  PslNode_ptr replicator = psl_node_repl_prop_get_replicator(n);
  PslNode_ptr id = psl_node_get_replicator_id(replicator);
  if (NodeList_belongs_to(t.ids, id)) ErrorMgr_error_nested_forall_reuses_id(ErrorMgr_get(t.env));
  NodeList_prepend(t.ids, id);
  PslNode_ptr expanded =
      psl_node_expand_replicator(t.env, replicator, psl_node_repl_prop_get_property(n),
                                 psl_node_get_replicator_join_op(replicator));
  PslNode_ptr result = translate(t, expanded);
  NodeList_remove_elem_at(t.ids, NodeList_get_first_iter(t.ids));
  return result;
}

/* c ? a : b as a case whose second arm cannot fail. */
PslNode_ptr translate_ite(const Translation& t, PslNode_ptr n) {
  PslNode_ptr failure = psl_node_make_failure(t.env, "Impossible failure", 3);
  PslNode_ptr rest = psl_node_make_case(t.nm, psl_node_make_true(t.nm), psl_node_get_ite_else(n),
                                        failure);
  return psl_node_make_case(t.nm, psl_node_get_ite_cond(n), psl_node_get_ite_then(n), rest);
}

/* ------------------------------------------------------------------- LTL */

boolean is_ltl_converted_kind(PslOp_t op) {
  switch (op) {
    case CONTEXT: case ARRAY: case CASE: case COLON: case IMPLIES: case IFF: case OR:
    case XOR: case XNOR: case AND: case NOT: case UNTIL: case OP_GLOBAL: case OP_FUTURE:
    case DOT: case LSHIFT: case RSHIFT: case BIT_SELECTION: case CONCATENATION:
    case PSL_ALWAYS: case PSL_EVENTUALLY_STRONG: case PSL_OR_WORD: case PSL_CARET:
    case PSL_TILDE:
    /* the element lists of sets in Boolean expressions */
    case CONS:
      return true;
    default:
      return (op >= EQUAL && op <= UMINUS) || (op >= CAST_BOOL && op <= EXTEND) ||
             (op >= UWCONST && op <= CAST_TOINT);
  }
}

/* The PSL operators that the LTL translation rewrites. */
boolean is_ltl_temporal_kind(PslOp_t op) {
  return op == PSL_NEVER || (op >= PSL_NEXT_EVENT_A_STRONG && op <= PSL_UNTIL_INCL) ||
         op == PSL_X_STRONG || op == PSL_X || op == PSL_W;
}

/* The value of a count or range bound of the next family. */
int next_bound(const Translation& t, PslNode_ptr bound, PslNode_ptr n) {
  if (!psl_node_is_number(bound)) {
    psl_print_with_node(t.env, "In PSL expression '", n, "'\n");
    ErrorMgr_error_next_star_not_constant(ErrorMgr_get(t.env));
  }
  return psl_node_number_get_value(bound);
}

boolean is_strong_event(PslOp_t op) {
  return op == PSL_NEXT_EVENT_A_STRONG || op == PSL_NEXT_EVENT_E_STRONG ||
         op == PSL_NEXT_EVENT_STRONG;
}

/* z at the next occurrence of the event b: U(!b, b & z), or for the weak
   forms also G(!b). */
PslNode_ptr at_event(const Translation& t, PslOp_t op, PslNode_ptr b, PslNode_ptr z) {
  PslNode_ptr until = t.U(t.Not(b), t.And(b, z));
  return is_strong_event(op) ? until : t.Or(until, t.G(t.Not(b)));
}

PslNode_ptr ltl(const Translation& t, PslNode_ptr n);

PslNode_ptr ltl_next(const Translation& t, PslNode_ptr n, PslNode_ptr l) {
  PslNode_ptr when = psl_node_extended_next_get_when(n);
  PslOp_t op = t.kind(psl_node_get_op(n));
  if (when == Nil) return t.make(op, l);
  int count = next_bound(t, when, n);
  for (int i = 0; i < count; ++i) l = t.make(op, l);
  return l;
}

/* next_a[lo:hi] and next_e[lo:hi]. */
PslNode_ptr ltl_next_range(const Translation& t, PslNode_ptr n, PslNode_ptr l, boolean all) {
  PslNode_ptr range = psl_node_extended_next_get_when(n);
  int lo = next_bound(t, psl_node_range_get_low(range), n);
  int hi = next_bound(t, psl_node_range_get_high(range), n);
  if (hi < lo) {
    ErrorMgr_error_invalid_numeric_value(
        ErrorMgr_get(t.env), hi,
        "Next operators expect ranges with high bound greater than low bound.");
  }
  PslNode_ptr e = l;
  for (int i = 0; i < hi - lo; ++i) e = all ? t.And(l, t.X(e)) : t.Or(l, t.X(e));
  for (int i = 0; i < lo; ++i) e = t.X(e);
  return e;
}

PslNode_ptr ltl_next_event(const Translation& t, PslNode_ptr n, PslNode_ptr l) {
  PslOp_t op = psl_node_get_op(n);
  PslNode_ptr b = ltl(t, psl_node_extended_next_get_condition(n));
  PslNode_ptr when = psl_node_extended_next_get_when(n);
  PslNode_ptr e = at_event(t, op, b, l);
  if (when == Nil) return e;
  int count = next_bound(t, when, n);
  if (count < 1) {
    psl_print_with_node(t.env, "Error in: ", n, "\n");
    ErrorMgr_error_invalid_numeric_value(ErrorMgr_get(t.env), count,
                                         "Next event operators expect a positive integer.");
  }
  for (int i = 1; i < count; ++i) e = at_event(t, op, b, t.X(e));
  return e;
}

/* next_event_a(b)[lo:hi] and next_event_e(b)[lo:hi]. */
PslNode_ptr ltl_next_event_range(const Translation& t, PslNode_ptr n, PslNode_ptr l,
                                 boolean all) {
  PslOp_t op = psl_node_get_op(n);
  PslNode_ptr b = ltl(t, psl_node_extended_next_get_condition(n));
  PslNode_ptr range = psl_node_extended_next_get_when(n);
  int lo = next_bound(t, psl_node_range_get_low(range), n);
  int hi = next_bound(t, psl_node_range_get_high(range), n);
  const char* positive = "Next event operators expect a positive range.";
  if (lo < 1) ErrorMgr_error_invalid_numeric_value(ErrorMgr_get(t.env), lo, positive);
  if (hi < 1) ErrorMgr_error_invalid_numeric_value(ErrorMgr_get(t.env), hi, positive);
  if (hi < lo) {
    ErrorMgr_error_invalid_numeric_value(
        ErrorMgr_get(t.env), hi,
        "Next event operators expect ranges with high bound greater than low bound.");
  }
  PslNode_ptr e = at_event(t, op, b, l);
  for (int i = 1; i < lo; ++i) e = at_event(t, op, b, t.X(e));
  PslNode_ptr o = e;
  for (int i = 0; i < hi - lo; ++i) {
    o = at_event(t, op, b, t.X(o));
    e = all ? t.And(e, o) : t.Or(e, o);
  }
  return e;
}

PslNode_ptr ltl(const Translation& t, PslNode_ptr n) {
  if (n == Nil) return Nil;
  PslOp_t op = psl_node_get_op(n);
  if (psl_node_is_leaf(n)) return t.make(op, psl_node_get_left(n), psl_node_get_right(n));
  if (is_ltl_converted_kind(op)) {
    return t.make(t.kind(op), ltl(t, psl_node_get_left(n)), ltl(t, psl_node_get_right(n)));
  }
  switch (op) {
    case PSL_REPLICATED_PROP: return translate_replicated(t, n, ltl);
    case PSL_ITE: return translate_ite(t, n);
    case PSL_SELECT: return t.make(BIT_SELECTION, psl_node_get_left(n), psl_node_get_right(n));
    default: break;
  }
  if (!is_ltl_temporal_kind(op)) {
    fprintf(psl_error_stream(t.env), "psl_node_pslltl2ltl: operator type not supported \"%d\"\n",
            op);
    error_unreachable_code();
  }
  PslNode_ptr l = ltl(t, psl_node_get_left(n));
  switch (op) {
    case PSL_NEVER: return t.G(t.Not(l));
    case PSL_NEXT: case PSL_NEXT_STRONG: case PSL_X: case PSL_X_STRONG:
      return ltl_next(t, n, l);
    case PSL_NEXT_A: case PSL_NEXT_A_STRONG: return ltl_next_range(t, n, l, true);
    case PSL_NEXT_E: case PSL_NEXT_E_STRONG: return ltl_next_range(t, n, l, false);
    case PSL_NEXT_EVENT: case PSL_NEXT_EVENT_STRONG: return ltl_next_event(t, n, l);
    case PSL_NEXT_EVENT_A: case PSL_NEXT_EVENT_A_STRONG:
      return ltl_next_event_range(t, n, l, true);
    case PSL_NEXT_EVENT_E: case PSL_NEXT_EVENT_E_STRONG:
      return ltl_next_event_range(t, n, l, false);
    default: break;
  }
  PslNode_ptr r = ltl(t, psl_node_get_right(n));
  switch (op) {
    case PSL_BEFORE_STRONG: return t.U(t.Not(r), t.And(l, t.Not(r)));
    case PSL_BEFORE: return t.Or(t.U(t.Not(r), t.And(l, t.Not(r))), t.G(t.Not(r)));
    case PSL_BEFORE_STRONG_INCL: return t.U(t.Not(r), l);
    case PSL_BEFORE_INCL: return t.Or(t.U(t.Not(r), l), t.G(t.Not(r)));
    case PSL_UNTIL_STRONG: return t.U(l, r);
    case PSL_UNTIL: case PSL_W: return t.Or(t.U(l, r), t.G(l));
    case PSL_UNTIL_STRONG_INCL: return t.U(l, t.And(l, r));
    case PSL_UNTIL_INCL: return t.Or(t.U(l, t.And(l, r)), t.G(l));
    default: error_unreachable_code();
  }
}

/* ------------------------------------------------------------------- CTL */

boolean is_ctl_kept_kind(PslOp_t op) {
  switch (op) {
    case CONTEXT: case EU: case AU: case ARRAY: case CASE: case COLON: case IMPLIES:
    case IFF: case OR: case XOR: case AND: case NOT: case EX: case AX: case EF: case AF:
    case EG: case AG: case DOT: case PSL_OR_WORD: case PSL_CARET: case PSL_TILDE:
    case PSL_EQ_EQ:
    /* the operands of atoms, which the OBE test does not look into */
    case XNOR: case UMINUS: case CONS: case LSHIFT: case RSHIFT: case BIT_SELECTION:
    case CONCATENATION:
      return true;
    default:
      return (op >= EQUAL && op <= DIVIDE) || (op >= CAST_BOOL && op <= EXTEND) ||
             (op >= UWCONST && op <= CAST_TOINT);
  }
}

PslNode_ptr ctl(const Translation& t, PslNode_ptr n) {
  if (n == Nil) return Nil;
  PslOp_t op = psl_node_get_op(n);
  if (psl_node_is_leaf(n)) return t.make(op, psl_node_get_left(n), psl_node_get_right(n));
  if (is_ctl_kept_kind(op)) {
    return t.make(op, ctl(t, psl_node_get_left(n)), ctl(t, psl_node_get_right(n)));
  }
  switch (op) {
    case PSL_REPLICATED_PROP: return translate_replicated(t, n, ctl);
    case PSL_ITE: return translate_ite(t, n);
    case PSL_SELECT: return t.make(BIT_SELECTION, psl_node_get_left(n), psl_node_get_right(n));
    default:
      fprintf(psl_error_stream(t.env), "psl_node_pslobe2ctl: operator type not supported \"%d\"\n",
              op);
      error_unreachable_code();
  }
}

}  // namespace

PslNode_ptr psl_node_pslltl2ltl(KavloEnv_ptr env, PslNode_ptr formula, int direction,
                                NodeList_ptr ids) {
  Translation t = {env, NodeMgr_get(env), direction, ids};
  return ltl(t, formula);
}

PslNode_ptr PslNode_pslltl2ltl(KavloEnv_ptr env, PslNode_ptr formula, int direction) {
  PslScopeIds ids(NodeList_create());
  return psl_node_pslltl2ltl(env, formula, direction, ids.get());
}

PslNode_ptr psl_node_pslobe2ctl(KavloEnv_ptr env, PslNode_ptr formula, NodeList_ptr ids) {
  Translation t = {env, NodeMgr_get(env), -1, ids};
  return ctl(t, formula);
}

PslNode_ptr PslNode_pslobe2ctl(KavloEnv_ptr env, PslNode_ptr formula) {
  PslScopeIds ids(NodeList_create());
  return psl_node_pslobe2ctl(env, formula, ids.get());
}

/* ------------------------------------------------------------ entry point */

PslNode_ptr PslNode_convert_to_core(KavloEnv_ptr env, PslNode_ptr formula) {
  PslNode_ptr f = psl_node_expand_replicators(env, formula);
  if (psl_node_is_handled_psl(env, f)) {
    if (!psl_node_is_sere_free(f)) f = psl_node_sere_normalize(env, f);
    return PslNode_pslltl2ltl(env, f, CONV_PSL_TO_CORE);
  }
  if (psl_node_is_obe(f)) return PslNode_pslobe2ctl(env, f);
  ErrorMgr_error_psl_not_supported_feature(ErrorMgr_get(env));
}
