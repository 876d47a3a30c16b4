/* The PSL checker: type rules of the PSL operators, their violation reports
   and operator texts. */
#include "base/core/compile/type_checking/checkers/CheckerPsl.h"

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/checkers/CheckerCore_private.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/psl/pslExpr.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/utils/ErrorMgr.h"

namespace {

boolean is_bool(SymbType_ptr t) { return SymbType_is_boolean(t); }
boolean is_error(SymbType_ptr t) { return SymbType_is_error(t); }
boolean is_compatible(SymbType_ptr t) { return SymbType_is_backward_compatible(t); }

boolean is_within(int kind) { return kind >= PSL_WITHIN_STRONG && kind <= PSL_WITHIN_INCL; }
boolean is_next_family(int kind)
{
  return (kind >= PSL_NEXT_EVENT_A_STRONG && kind <= PSL_NEXT) || kind == PSL_X_STRONG ||
         kind == PSL_X;
}
boolean is_binary(int kind)
{
  return (kind >= PSL_WHILENOT_STRONG && kind <= PSL_WHILENOT_INCL) ||
         (kind >= PSL_BEFORE_STRONG && kind <= PSL_ABORT) ||
         (kind >= PSL_W && kind <= PSL_CARET) || kind == PSL_TILDE || kind == PSL_EQ_EQ ||
         kind == PSL_SERE_CONCAT || kind == PSL_SERE_FUSION;
}

/* The value of a NUMBER node. */
boolean number_value(node_ptr n, int* value)
{
  if (n == Nil || node_get_type(n) != NUMBER) return false;
  *value = psl_node_number_get_value(n);
  return true;
}

/* A range low:high of NUMBERs, high not inf, low >= min_low, high >= low. */
boolean is_finite_range(node_ptr when, int min_low)
{
  int low, high;
  if (when == Nil || node_get_type(when) != PSL_RANGE) return false;
  if (!number_value(psl_node_range_get_low(when), &low)) return false;
  if (!number_value(psl_node_range_get_high(when), &high)) return false;
  return low >= min_low && high >= low;
}

/* Restores the memoizing level of the checker on every exit. */
class MemoizingLevel {
 public:
  explicit MemoizingLevel(TypeChecker_ptr checker)
      : checker_(checker), saved_(checker->memoizing_counter)
  {
  }
  ~MemoizingLevel() { checker_->memoizing_counter = saved_; }
  MemoizingLevel(const MemoizingLevel&) = delete;
  MemoizingLevel& operator=(const MemoizingLevel&) = delete;

 private:
  TypeChecker_ptr checker_;
  int saved_;
};

/* A temporary layer of the symbol table, removed on every exit. */
class TemporaryLayer {
 public:
  explicit TemporaryLayer(SymbTable_ptr st)
      : st_(st), layer_(SymbTable_create_layer(st, NULL, LAYER_INSERT_DEFAULT))
  {
  }
  ~TemporaryLayer() { SymbTable_remove_layer(st_, layer_); }
  TemporaryLayer(const TemporaryLayer&) = delete;
  TemporaryLayer& operator=(const TemporaryLayer&) = delete;
  SymbLayer_ptr get() const { return layer_; }

 private:
  SymbTable_ptr st_;
  SymbLayer_ptr layer_;
};

/* A list of unshared cells, freed on every exit. */
class OwnedCells {
 public:
  OwnedCells(NodeMgr_ptr nodes, node_ptr list) : nodes_(nodes), list_(list) {}
  ~OwnedCells()
  {
    while (list_ != Nil) {
      node_ptr next = node_get_right(list_);
      NodeMgr_free_node(nodes_, list_);
      list_ = next;
    }
  }
  OwnedCells(const OwnedCells&) = delete;
  OwnedCells& operator=(const OwnedCells&) = delete;
  node_ptr get() const { return list_; }

 private:
  NodeMgr_ptr nodes_;
  node_ptr list_;
};

class PslRules : public CheckerRules {
 public:
  using CheckerRules::CheckerRules;

  SymbType_ptr run()
  {
    const int kind = node_get_type(e_);
    node_ptr l = node_get_left(e_);
    node_ptr r = node_get_right(e_);
    switch (kind) {
      case PSL_SERE:
      case PSL_SERE_COMPOUND:
        return boolean_operands(l, Nil, Nil);
      case PSL_SERE_REPEATED:
        return repeated();
      case PSL_BRACED_LIST:
        return braced_list();
      case PSL_REPLICATED_PROP:
        return forall();
      case PSL_INF:
      case PSL_RANGE:
        return SymbTablePkg_integer_set_type(env_);
      case PSL_SUFFIX_OVERLAP:
      case PSL_SUFFIX_NEXT:
        return boolean_operands(psl_node_suffix_implication_get_premise(e_),
                                psl_node_suffix_implication_get_consequence(e_), Nil);
      case PSL_ALWAYS:
      case PSL_NEVER:
      case PSL_EVENTUALLY_STRONG:
        return boolean_operands(l, Nil, Nil);
      case PSL_ITE:
        return ite();
      case PSL_SELECT:
        return checker_core_type_bit_selection(self_, e_, l, node_get_left(r), node_get_right(r),
                                               ctx_);
      default:
        break;
    }
    if (is_within(kind)) return within();
    if (is_binary(kind)) return boolean_operands(l, r, Nil);
    if (is_next_family(kind)) return next();
    ErrorMgr_internal_error(ErrorMgr_get(env_), "checker_psl_check_expr: not supported type");
  }

 private:
  /* Every present operand boolean, else V of them. */
  SymbType_ptr boolean_operands(node_ptr a, node_ptr b, node_ptr c)
  {
    SymbType_ptr types[3] = {NULL, NULL, NULL};
    const node_ptr operands[3] = {a, b, c};
    boolean all_boolean = true;
    boolean all_compatible = true;
    for (int i = 0; i < 3; ++i) {
      if (operands[i] == Nil) continue;
      types[i] = T(operands[i]);
      if (is_error(types[i])) return error();
      all_boolean = all_boolean && is_bool(types[i]);
      all_compatible = all_compatible && is_compatible(types[i]);
    }
    if (all_boolean) return bool_type();
    return report(all_compatible ? VIOLATION_BACKWARD_COMPATIBLE : VIOLATION_ILLEGAL_TYPES,
                  bool_type());
  }

  SymbType_ptr within()
  {
    node_ptr pair = node_get_left(e_);
    return boolean_operands(node_get_left(pair), node_get_right(pair), node_get_right(e_));
  }

  SymbType_ptr repeated()
  {
    node_ptr count = node_get_right(e_);
    node_ptr operand = node_get_left(node_get_left(e_));
    if (count != Nil) {
      SymbType_ptr t = T(count);
      if (is_error(t)) return error();
      const boolean range = node_get_type(count) == PSL_RANGE;
      if (!(SymbType_is_integer(t) || is_bool(t) || range) &&
          is_error(report(VIOLATION_ILLEGAL_TYPES, bool_type()))) {
        return error();
      }
    }
    if (operand != Nil && is_error(T(operand))) return error();
    return bool_type();
  }

  SymbType_ptr braced_list()
  {
    node_ptr right = node_get_right(e_);
    if (right != Nil) {
      SymbType_ptr t = boolean_operands(right, Nil, Nil);
      if (is_error(t)) return t;
    }
    for (node_ptr it = node_get_left(e_); it != Nil; it = node_get_right(it)) {
      SymbType_ptr t = boolean_operands(node_get_left(it), Nil, Nil);
      if (is_error(t)) return t;
    }
    return bool_type();
  }

  SymbType_ptr ite()
  {
    SymbType_ptr c = T(psl_node_get_ite_cond(e_));
    SymbType_ptr a = T(psl_node_get_ite_then(e_));
    SymbType_ptr b = T(psl_node_get_ite_else(e_));
    if (is_error(c) || is_error(a) || is_error(b)) return error();
    if (!is_bool(c) && is_error(report(checker_base_violation_of(c, NULL), a))) return error();
    SymbType_ptr merged = checker_core_merge_branches(a, b);
    if (merged != NULL) return merged;
    return report(checker_base_violation_of(a, b), a);
  }

  boolean when_is_valid(int kind, node_ptr when, SymbType_ptr w)
  {
    if (when == Nil) return true;
    int count;
    switch (kind) {
      case PSL_NEXT_EVENT_A_STRONG: case PSL_NEXT_EVENT_A: case PSL_NEXT_EVENT_E_STRONG:
      case PSL_NEXT_EVENT_E:
        return SymbType_get_tag(w) == SYMB_TAG_INTEGER_SET && is_finite_range(when, 1);
      case PSL_NEXT_A_STRONG: case PSL_NEXT_E_STRONG: case PSL_NEXT_A: case PSL_NEXT_E:
        return SymbType_get_tag(w) == SYMB_TAG_INTEGER_SET && is_finite_range(when, 0);
      case PSL_NEXT_EVENT_STRONG: case PSL_NEXT_EVENT:
        return (SymbType_is_integer(w) || SymbType_is_pure_int_enum(w) || is_bool(w)) &&
               number_value(when, &count) && count > 0;
      default: /* next!, next, X!, X */
        return (SymbType_is_integer(w) || SymbType_is_pure_int_enum(w) || is_bool(w)) &&
               number_value(when, &count) && count >= 0;
    }
  }

  SymbType_ptr next()
  {
    node_ptr operand = psl_node_extended_next_get_expr(e_);
    node_ptr when = psl_node_extended_next_get_when(e_);
    node_ptr condition = psl_node_extended_next_get_condition(e_);
    SymbType_ptr o = T(operand);
    if (is_error(o)) return error();
    SymbType_ptr w = when != Nil ? T(when) : NULL;
    if (w != NULL && is_error(w)) return error();
    SymbType_ptr cd = condition != Nil ? T(condition) : NULL;
    if (cd != NULL && is_error(cd)) return error();

    if (is_bool(o) && (cd == NULL || is_bool(cd))) {
      if (when_is_valid(node_get_type(e_), when, w)) return bool_type();
      return report(w != NULL && is_compatible(w) ? VIOLATION_BACKWARD_COMPATIBLE
                                                  : VIOLATION_ILLEGAL_TYPES,
                    bool_type());
    }
    if (!is_compatible(o) || (w != NULL && !is_compatible(w))) {
      return report(VIOLATION_ILLEGAL_TYPES, bool_type());
    }
    if (cd != NULL) return report(checker_base_violation_of(cd, NULL), bool_type());
    return report(VIOLATION_BACKWARD_COMPATIBLE, bool_type());
  }

  /* forall v in S : p, typed once for each value of S. */
  SymbType_ptr forall()
  {
    SymbTable_ptr st = st_;
    NodeMgr_ptr nodes = NodeMgr_get(env_);
    node_ptr replicator = psl_node_repl_prop_get_replicator(e_);
    node_ptr property = psl_node_repl_prop_get_property(e_);
    node_ptr id = psl_node_get_replicator_id(replicator);
    node_ptr name = NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, id, ctx_));
    OwnedCells values(nodes, psl_node_get_replicator_normalized_value_set(env_, replicator));

    if (!psl_node_is_boolean_type(psl_node_get_replicator_value_set(replicator))) {
      node_ptr list = Nil;
      for (node_ptr it = node_list_reverse_copy(nodes, values.get()), cell; it != Nil; it = cell) {
        cell = node_get_right(it);
        list = NodeMgr_find_node(nodes, CONS, node_get_left(it), list);
        NodeMgr_free_node(nodes, it);
      }
      SymbType_ptr type = SymbType_create(env_, SYMB_TAG_ENUM, list);
      const boolean ok = TypeChecker_is_type_wellformed(tc_, type, name);
      SymbType_destroy(type);
      if (!ok) return error();
    }

    MemoizingLevel level(tc_);
    boolean first = true;
    for (node_ptr it = values.get(); it != Nil; it = node_get_right(it)) {
      TemporaryLayer layer(st);
      if (!SymbLayer_can_declare_define(layer.get(), name)) {
        checker_base_report(self_, VIOLATION_AMBIGUOUS_IDENTIFIER, id, ctx_);
        return error();
      }
      SymbLayer_declare_define(layer.get(), name, ctx_, node_get_left(it));
      SymbType_ptr t = T(property);
      if (is_error(t)) return error();
      if (!is_bool(t) && is_error(report(checker_base_violation_of(t, NULL), bool_type()))) {
        return error();
      }
      if (first) TypeChecker_enable_memoizing(tc_, false);
      first = false;
    }
    return bool_type();
  }
};

}  // namespace

SymbType_ptr checker_psl_check_expr(CheckerBase_ptr self, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  TypeChecker_ptr checker = CheckerBase_get_type_checker(self);
  node_ptr key = context == Nil ? expr
                                : PslNode_new_context(
                                      nodes, psl_node_context_to_main_context(nodes, context), expr);
  SymbType_ptr type = TypeChecker_get_memoized_type(checker, key);
  if (type != NULL) return type;
  return TypeChecker_memoize_type(checker, key, PslRules(self, expr, context).run());
}

/* ------------------------------------------------------------------ reports */

static const char* checker_psl_operator_text(int kind)
{
  switch (kind) {
    case OR: return "|";
    case AND: return "&";
    case PSL_SERE_CONCAT: return ";";
    case PSL_SERE_FUSION: return ":";
    case PSL_REPLICATED_PROP: case PSL_FORALL: return "forall";
    case PSL_INF: return "inf";
    case PSL_SUFFIX_OVERLAP: return "|->";
    case PSL_SUFFIX_NEXT: return "|=>";
    case PSL_ALWAYS: return "always";
    case PSL_NEVER: return "never";
    case PSL_EVENTUALLY_STRONG: return "eventually!";
    case PSL_WITHIN_STRONG: return "within!";
    case PSL_WITHIN: return "within";
    case PSL_WITHIN_STRONG_INCL: return "within!_";
    case PSL_WITHIN_INCL: return "within_";
    case PSL_WHILENOT_STRONG: return "whilenot!";
    case PSL_WHILENOT: return "whilenot";
    case PSL_WHILENOT_STRONG_INCL: return "whilenot!_";
    case PSL_WHILENOT_INCL: return "whilenot_";
    case PSL_NEXT_EVENT_A_STRONG: return "next_event_a!";
    case PSL_NEXT_EVENT_A: return "next_event_a";
    case PSL_NEXT_EVENT_E_STRONG: return "next_event_e!";
    case PSL_NEXT_EVENT_E: return "next_event_e";
    case PSL_NEXT_EVENT_STRONG: return "next_event!";
    case PSL_NEXT_EVENT: return "next_event";
    case PSL_NEXT_A_STRONG: return "next_a!";
    case PSL_NEXT_E_STRONG: return "next_e!";
    case PSL_NEXT_A: return "next_a";
    case PSL_NEXT_E: return "next_e";
    case PSL_NEXT_STRONG: return "next!";
    case PSL_NEXT: return "next";
    case PSL_BEFORE_STRONG: return "before!";
    case PSL_BEFORE: return "before";
    case PSL_BEFORE_STRONG_INCL: return "before!_";
    case PSL_BEFORE_INCL: return "before_";
    case PSL_UNTIL_STRONG: return "until!";
    case PSL_UNTIL: return "until";
    case PSL_UNTIL_STRONG_INCL: return "until!_";
    case PSL_UNTIL_INCL: return "until_";
    case PSL_ABORT: return "abort";
    case PSL_X_STRONG: return "X!";
    case PSL_X: return "X";
    case PSL_W: return "W";
    case PSL_OR_OR: return "||";
    case PSL_AND_AND: return "&&";
    case PSL_OR_WORD: return "or";
    case PSL_CARET: return "^";
    case PSL_REP_STAR: return "[*";
    case PSL_REP_EQUAL: return "[=";
    case PSL_REP_GOTO: return "[->";
    case PSL_REP_PLUS: return "[+";
    case PSL_TILDE: return "~";
    case PSL_EQ_EQ: return "==";
    case PSL_ITE: return "ITE";
    default: return NULL;
  }
}

static void checker_psl_print_operator(FILE* out, node_ptr expr)
{
  const char* text = checker_psl_operator_text(node_get_type(expr));
  if (text == NULL) {
    fflush(out);
    printf("\n%d\n", node_get_type(expr));
    error_unreachable_code();
  }
  fputs(text, out);
}

namespace {

/* The description after "illegal " or "potentially incorrect ". */
void checker_psl_describe(CheckerBase_ptr self, FILE* out, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  auto type = [&](node_ptr e) { check_base_print_type(self, out, e, context); };
  auto operands_of = [&](node_ptr e) {
    fputs("operand types of \"", out);
    checker_psl_print_operator(out, e);
    fputs("\" : ", out);
  };
  const int kind = node_get_type(expr);
  node_ptr l = node_get_left(expr);
  node_ptr r = node_get_right(expr);
  switch (kind) {
    case PSL_SERE:
    case PSL_SERE_COMPOUND:
      fputs("sere type of {", out);
      type_checking_print_wff(env, out, l);
      fputs("} : ", out);
      type(l);
      break;
    case PSL_SERE_CONCAT:
    case PSL_SERE_FUSION:
      fputs(kind == PSL_SERE_CONCAT ? "operand types of sere concatenation: "
                                    : "operand types of sere fusion: ",
            out);
      type(l);
      fputs(" ", out);
      checker_psl_print_operator(out, expr);
      fputs(" ", out);
      type(r);
      break;
    case PSL_SERE_REPEATED: {
      fputs("operand types of sere repeated: ", out);
      if (node_get_left(l) != Nil) type(node_get_left(l));
      checker_psl_print_operator(out, l);
      fputs(" ", out);
      if (r != Nil) type(r);
      fputs(" ]", out);
      break;
    }
    case PSL_REPLICATED_PROP:
      fputs("operand type of ", out);
      checker_psl_print_operator(out, expr);
      fputs(" property: ", out);
      type(r);
      break;
    case PSL_SUFFIX_OVERLAP:
    case PSL_SUFFIX_NEXT:
      fputs("operand types of suffix implication: ", out);
      type(psl_node_suffix_implication_get_premise(expr));
      fputs(" ", out);
      checker_psl_print_operator(out, expr);
      fputs(" ", out);
      type(psl_node_suffix_implication_get_consequence(expr));
      break;
    case PSL_ALWAYS:
    case PSL_NEVER:
    case PSL_EVENTUALLY_STRONG:
      operands_of(expr);
      type(l);
      break;
    case PSL_ITE:
      fputs("operand types of \"ITE\" : ", out);
      type(psl_node_get_ite_cond(expr));
      fputs(" ? ", out);
      type(psl_node_get_ite_then(expr));
      fputs(" : ", out);
      type(psl_node_get_ite_else(expr));
      break;
    case PSL_SELECT:
      fputs("operand types of \"select\" : ", out);
      type(l);
      fputs(", ", out);
      type(node_get_left(r));
      fputs(" and ", out);
      type(node_get_right(r));
      break;
    default:
      if (is_within(kind)) {
        operands_of(expr);
        fputs("(", out);
        type(node_get_left(l));
        fputs(", ", out);
        type(node_get_right(l));
        fputs(") ", out);
        type(r);
      }
      else if (is_binary(kind)) {
        operands_of(expr);
        type(l);
        fputs(" and ", out);
        type(r);
      }
      else if (is_next_family(kind)) {
        operands_of(expr);
        node_ptr condition = psl_node_extended_next_get_condition(expr);
        node_ptr when = psl_node_extended_next_get_when(expr);
        if (condition != Nil) {
          fputs(" (", out);
          type(condition);
          fputs(")", out);
        }
        if (when != Nil) {
          fputs(" [", out);
          type(when);
          fputs("]", out);
        }
        fputs(" (", out);
        type(psl_node_extended_next_get_expr(expr));
        fputs(")", out);
      }
      else {
        error_unreachable_code();
      }
  }
  fputs("\n", out);
}

}  // namespace

boolean checker_psl_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr reported)
{
  const auto [env, checker, err, expr, context] = checker_base_violation(self, reported);
  switch (violation) {
    case VIOLATION_TYPE_WARNING:
    case VIOLATION_BACKWARD_COMPATIBLE:
    case VIOLATION_ILLEGAL_TYPES: {
      const int mode = checker_base_begin_operator_report(self, violation, expr);
      if (mode < 0) return false;
      checker_psl_describe(self, err, expr, context);
      return mode == 1;
    }
    case VIOLATION_AMBIGUOUS_IDENTIFIER:
    case VIOLATION_NOT_CONSTANT: {
      const boolean ambiguous = violation == VIOLATION_AMBIGUOUS_IDENTIFIER;
      TypeChecker_print_error_message(checker, expr, true);
      fputs(ambiguous ? "identifier '" : "Expected constant expression in '", err);
      type_checking_print_wff(env, err, expr);
      fputs(ambiguous ? "' is ambiguous\n" : "'\n", err);
      return true;
    }
    case VIOLATION_WORD_INDEX_RANGE:
      TypeChecker_print_error_message(checker, expr, true);
      fputs("out of Word's width index or first index smaller than the second one ('select' "
            "operator)\n",
            err);
      return true;
    default:
      error_unreachable_code();
  }
}

static void checker_psl_print_operator_method(CheckerBase_ptr self, FILE* out, node_ptr expr)
{
  UNUSED_PARAM(self);
  checker_psl_print_operator(out, expr);
}

CheckerBase_ptr CheckerPsl_create(const KavloEnv_ptr env)
{
  CheckerBase_ptr self = CheckerBase_create(env, "PSL Type Checker", PSL_OP_FIRST, PSL_OP_TYPE_COUNT);
  self->check_expression = checker_psl_check_expr;
  self->viol_handler = checker_psl_viol_handler;
  self->print_operator = checker_psl_print_operator_method;
  return self;
}
