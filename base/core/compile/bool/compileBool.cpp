/* The booleaniser: the recursion over expressions, names, assignments,
   conditionals, boolean and scalar operators, the route of scalar atoms
   through the BDD encoding, and time points. The word operators are in
   compileWordBool.cpp. */
#include <string.h>

#include <functional>

#include "base/core/compile/compile.h"
#include "base/core/compile/bool/compileBoolInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/operators.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/range.h"
#include "base/core/wff/wff.h"

/* ----------------------------------------------------------- small helpers */

BoolEval::BoolEval(BddEnc_ptr e, SymbLayer_ptr layer)
    : enc(e), det_layer(layer), memo(NULL)
{
  st = BaseEnc_get_symb_table(BASE_ENC(enc));
  env = EnvObject_get_environment(ENV_OBJECT(st));
  nodes = NodeMgr_get(env);
  exprs = ExprMgr_get(env);
  words = WordNumberMgr_get(env);
  errmgr = ErrorMgr_get(env);
  streams = StreamMgr_get(env);
  memo = compile_beval_get_handled_hash(st, COMPILE_BEVAL_HASH);
}

SymbType_ptr BoolEval::type_of(node_ptr expr, node_ptr context) const
{
  return compile_type_of_expression(st, expr, context);
}

boolean compile_bool_is_valid_type(SymbType_ptr type)
{
  return type != NULL && !SymbType_is_error(type);
}

boolean compile_bool_is_word_constant(node_ptr expr)
{
  return expr != Nil &&
         (node_get_type(expr) == NUMBER_UNSIGNED_WORD || node_get_type(expr) == NUMBER_SIGNED_WORD);
}

boolean compile_bool_is_conditional(node_ptr expr)
{
  return expr != Nil && (node_get_type(expr) == CASE || node_get_type(expr) == IFTHENELSE);
}

boolean compile_bool_is_failure(node_ptr expr) { return expr != Nil && node_get_type(expr) == FAILURE; }

namespace {

node_ptr car(node_ptr n) { return node_get_left(n); }
node_ptr cdr(node_ptr n) { return node_get_right(n); }

/* ------------------------------------------------------------ the memo */

node_ptr memo_key(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  node_ptr inner = context != Nil ? b.find(CONTEXT, context, expr) : expr;
  const int flags = (in_next ? 1 : 0) + 2 * (b.det_layer != NULL ? 1 : 0);
  return b.find(CONTEXT, inner, NODE_FROM_INT(flags));
}

/* ---------------------------------------------------- the BDD encoding */

/* A scalar expression through the BDD encoding and back. */
node_ptr expr2bexpr_via_add(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  LineNumberGuard line;
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(b.enc));
  BaseEnc_commit_layer_list(BASE_ENC(b.enc), BaseEnc_get_committed_layers(BASE_ENC(bool_enc)));

  node_ptr e = in_next ? b.find(NEXT, expr) : expr;
  DDMgr_ptr dd = BddEnc_get_dd_manager(b.enc);
  AddRef add(dd, BddEnc_expr_to_add(b.enc, e, context));
  current_line_number = node_get_lineno(expr);
  node_ptr result = BddEnc_add_to_expr(b.enc, add.get(), b.det_layer);
  add.reset();
  /* the encoding has already said which decision variable it misses */
  if (result == Nil) ErrorMgr_internal_error(b.errmgr, "expr2bexpr_via_add: no expression for the ADD");
  return result;
}

/* --------------------------------------------------------------- names */

node_ptr expr2bexpr_name(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  NameResolution_ptr res = SymbTable_resolve_symbol(b.st, expr, context);
  node_ptr name = NameResolution_get_resolved_name(res);

  if (NameResolution_is_parameter(res)) {
    return expr2bexpr_recur(b, SymbTable_get_flatten_actual_parameter(b.st, name), Nil, in_next);
  }
  if (NameResolution_is_define(res)) {
    node_ptr body = SymbTable_get_define_flatten_body(b.st, name);
    if (body == Nil) ErrorMgr_error_undefined(b.errmgr, name);
    return expr2bexpr_recur(b, body, Nil, in_next);
  }
  if (!NameResolution_is_var(res)) {
    StreamMgr_nprint_error(b.streams, MasterPrinter_get_sexp(b.env), "%N", expr);
    ErrorMgr_report_error(b.errmgr, "Unexpected data structure");
  }
  SymbType_ptr type = SymbTable_get_var_type(b.st, name);
  if (SymbType_is_boolean(type)) return in_next ? b.find(NEXT, name) : name;
  if (SymbType_is_word(type)) {
    BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(b.enc));
    node_ptr word = BoolEnc_get_var_encoding(bool_enc, name);
    return in_next ? node_word_map_unary(word, NEXT, b.env) : word;
  }
  ErrorMgr_report_error(b.errmgr, "Unexpected non boolean variable");
}

/* ---------------------------------------------------------- assignments */

node_ptr expr2bexpr_recur_binary(const BoolEval& b, node_ptr expr, node_ptr context,
                                 boolean in_next);

/* The determinised integer set of a boolean assignment: its 0 and 1
   leaves read as FALSE and TRUE, so that the equivalence stays boolean. */
node_ptr truth_of_numbers(const BoolEval& b, node_ptr e)
{
  if (e == Nil) return e;
  if (node_get_type(e) == NUMBER && (car(e) == NODE_FROM_INT(0) || car(e) == NODE_FROM_INT(1))) {
    return b.truth(car(e) == NODE_FROM_INT(1));
  }
  if (compile_bool_is_conditional(e)) {
    return ExprMgr_ite(b.exprs, car(car(e)), truth_of_numbers(b, cdr(car(e))),
                       truth_of_numbers(b, cdr(e)), b.st);
  }
  return e;
}

node_ptr expr2bexpr_assignment(const BoolEval& b, node_ptr expr, node_ptr context,
                               boolean in_next)
{
  node_ptr left = car(expr);
  node_ptr right = cdr(expr);
  const int left_kind = node_get_type(left);
  node_ptr var = (left_kind == NEXT || left_kind == SMALLINIT) ? car(left) : left;

  SymbType_ptr left_type = b.type_of(left, context);
  SymbType_ptr right_type = b.type_of(right, context);

  NameResolution_ptr res = SymbTable_resolve_symbol(b.st, var, context);
  if (!NameResolution_is_var(res)) {
    ErrorMgr_report_error(b.errmgr, "Unexpected data structure, variable was expected");
  }
  node_ptr name = NameResolution_get_resolved_name(res);

  /* ill-typed sides are refused by the binary step */
  const boolean typed = compile_bool_is_valid_type(left_type) && compile_bool_is_valid_type(right_type);
  if (typed && SymbType_is_boolean(left_type) &&
      (SymbType_is_boolean(right_type) || SymbType_get_tag(right_type) == SYMB_TAG_INTEGER_SET)) {
    if (b.det_layer == NULL && !SymbType_is_boolean(right_type)) {
      StreamMgr_print_error(b.streams, "Attempting to booleanize the formula: '");
      StreamMgr_nprint_error(b.streams, MasterPrinter_get(b.env), "%N", expr);
      StreamMgr_print_error(b.streams, "'");
      ErrorMgr_internal_error(
          b.errmgr, "Unexpected non-deterministic formula: determinization layer not specified");
    }
    node_ptr target = left_kind == NEXT ? b.find(NEXT, name) : name;
    node_ptr value = expr2bexpr_recur(b, right, context, in_next);
    if (!SymbType_is_boolean(right_type)) value = truth_of_numbers(b, value);
    return ExprMgr_iff(b.exprs, target, value);
  }
  if (left_kind == SMALLINIT) left = var;
  return expr2bexpr_recur_binary(b, b.find(EQDEF, left, right), context, in_next);
}

/* --------------------------------------------------------- conditionals */

node_ptr expr2bexpr_conditional(const BoolEval& b, node_ptr expr, node_ptr context,
                                boolean in_next)
{
  SymbType_ptr type = b.type_of(expr, context);
  if (type != NULL && SymbType_is_word(type)) {
    return expr2bexpr_word_conditional(b, expr, context, in_next);
  }
  node_ptr cond = expr2bexpr_recur(b, car(car(expr)), context, in_next);
  if (ExprMgr_is_true(b.exprs, cond)) return expr2bexpr_recur(b, cdr(car(expr)), context, in_next);
  if (ExprMgr_is_false(b.exprs, cond)) return expr2bexpr_recur(b, cdr(expr), context, in_next);
  node_ptr rest = expr2bexpr_recur(b, cdr(expr), context, in_next);
  node_ptr value = expr2bexpr_recur(b, cdr(car(expr)), context, in_next);
  return ExprMgr_ite(b.exprs, cond, value, rest, b.st);
}

/* -------------------------------------------------------------- unary */

node_ptr expr2bexpr_recur_unary(const BoolEval& b, node_ptr expr, node_ptr context,
                                boolean in_next)
{
  SymbType_ptr type = b.type_of(car(expr), context);
  if (!compile_bool_is_valid_type(type)) {
    ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur_unary: operand has invalid type");
  }
  if (SymbType_is_word(type)) return expr2bexpr_word_unary(b, expr, context, in_next);
  node_ptr operand = expr2bexpr_recur(b, car(expr), context, in_next);
  if (node_get_type(expr) == NOT) return ExprMgr_not(b.exprs, operand);
  return b.find(node_get_type(expr), operand);
}

/* ------------------------------------------------------------- binary */

/* An operand with DEFINE and parameter names followed and flattened; a
   NEXT around it is kept. */
node_ptr follow_operand(const BoolEval& b, node_ptr operand, node_ptr context)
{
  if (operand != Nil && node_get_type(operand) == NEXT) {
    return b.find(NEXT, Compile_follow_definitions(b.st, car(operand), context));
  }
  return Compile_follow_definitions(b.st, operand, context);
}

/* The equality pushed into the branches of a conditional: op(v, other)
   when cond_on_left, op(other, v) otherwise; a failing end stays. */
node_ptr push_into_conditional(const BoolEval& b, int op, node_ptr cond, node_ptr other,
                               boolean cond_on_left)
{
  auto apply = [&](node_ptr v) {
    return cond_on_left ? b.find(op, v, other) : b.find(op, other, v);
  };
  std::vector<std::pair<node_ptr, node_ptr>> branches;
  node_ptr rest = cond;
  for (; compile_bool_is_conditional(rest); rest = cdr(rest)) {
    branches.emplace_back(car(car(rest)), apply(cdr(car(rest))));
  }
  node_ptr result = compile_bool_is_failure(rest) ? rest : apply(rest);
  for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
    result = b.find(CASE, b.find(COLON, it->first, it->second), result);
  }
  return result;
}

/* The equivalence, bit by bit, of a scalar variable read at two times. */
node_ptr attime_equality(const BoolEval& b, node_ptr left, node_ptr right)
{
  node_ptr var = ExprMgr_attime_get_untimed(b.exprs, left);
  /* comparing the bits of one variable says nothing about another one */
  if (ExprMgr_attime_get_untimed(b.exprs, right) != var) {
    ErrorMgr_internal_error(
        b.errmgr, "Equality between different variables at two time points is not supported.\n");
  }
  const int t1 = ExprMgr_attime_get_time(b.exprs, left);
  const int t2 = ExprMgr_attime_get_time(b.exprs, right);
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(b.enc));
  NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, var);
  node_ptr result = ExprMgr_true(b.exprs);
  for (NodeListIter it = NodeList_get_first_iter(bits); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr bit = NodeList_get_elem_at(bits, it);
    result = ExprMgr_and(b.exprs, result,
                         ExprMgr_iff(b.exprs, ExprMgr_attime(b.exprs, bit, t1, b.st),
                                     ExprMgr_attime(b.exprs, bit, t2, b.st)));
  }
  NodeList_destroy(bits);
  return result;
}

/* The atom through the BDD encoding, out-of-range values meanwhile only
   warned about. */
node_ptr scalar_equality_via_add(const BoolEval& b, node_ptr expr, node_ptr context,
                                 boolean in_next)
{
  /* warnings only while it runs, errors again on every way out */
  struct RangeWarningsOnly {
    KavloEnv_ptr env;
    explicit RangeWarningsOnly(KavloEnv_ptr e) : env(e) { Utils_set_range_check_mode(env, false); }
    ~RangeWarningsOnly() { Utils_set_range_check_mode(env, true); }
  };
  node_ptr result = Nil;
  boolean done = false;
  {
    RangeWarningsOnly scope(b.env);
    done = ErrorMgr_guard(b.errmgr, [&] { result = expr2bexpr_via_add(b, expr, context, in_next); });
  }
  if (!done) ErrorMgr_exit(b.errmgr, 1);
  return result;
}

node_ptr scalar_equality(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  const int op = node_get_type(expr);
  node_ptr left = follow_operand(b, car(expr), context);
  node_ptr right = follow_operand(b, cdr(expr), context);
  if (compile_bool_is_conditional(right)) {
    return expr2bexpr_recur(b, push_into_conditional(b, op, right, left, false), Nil, in_next);
  }
  if (compile_bool_is_conditional(left)) {
    return expr2bexpr_recur(b, push_into_conditional(b, op, left, right, true), Nil, in_next);
  }
  if (node_get_type(left) == ATTIME && node_get_type(right) == ATTIME) {
    return attime_equality(b, left, right);
  }
  return scalar_equality_via_add(b, expr, context, in_next);
}

node_ptr boolean_binary(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  ExprMgr_ptr em = b.exprs;
  const int op = node_get_type(expr);
  switch (op) {
    case CONS: {
      node_ptr r = expr2bexpr_recur(b, cdr(expr), context, in_next);
      return b.find(CONS, expr2bexpr_recur(b, car(expr), context, in_next), r);
    }
    case MOD:
    case PLUS:
    case MINUS:
    case TIMES:
    case DIVIDE:
      return expr2bexpr_via_add(b, expr, context, in_next);
    case CONCATENATION:
      return expr2bexpr_recur(
          b, b.find(CONCATENATION, b.find(CAST_WORD1, car(expr)), b.find(CAST_WORD1, cdr(expr))),
          context, in_next);
    default:
      break;
  }
  /* the left operand first; the right one only when it matters */
  node_ptr l = expr2bexpr_recur(b, car(expr), context, in_next);
  if (op == IMPLIES && ExprMgr_is_false(em, l)) return ExprMgr_true(em);
  if ((op == OR && ExprMgr_is_true(em, l)) || (op == AND && ExprMgr_is_false(em, l))) return l;
  node_ptr r = expr2bexpr_recur(b, cdr(expr), context, in_next);
  switch (op) {
    case EQDEF:
    case IFF:
    case EQUAL:
    case SETIN: return ExprMgr_iff(em, l, r);
    case IMPLIES: return ExprMgr_implies(em, l, r);
    case OR: return ExprMgr_or(em, l, r);
    case AND: return ExprMgr_and(em, l, r);
    case XOR: return ExprMgr_xor(em, l, r);
    case XNOR: return ExprMgr_xnor(em, l, r);
    case NOTEQUAL: return ExprMgr_not(em, ExprMgr_iff(em, l, r));
    case LT: return ExprMgr_and(em, ExprMgr_not(em, l), r);
    case GT: return ExprMgr_and(em, l, ExprMgr_not(em, r));
    case LE: return ExprMgr_or(em, ExprMgr_not(em, l), r);
    case GE: return ExprMgr_or(em, l, ExprMgr_not(em, r));
    default: ErrorMgr_internal_error(b.errmgr, "impossible code location");
  }
}

node_ptr scalar_binary(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  switch (node_get_type(expr)) {
    case EQDEF:
    case EQUAL:
      return scalar_equality(b, expr, context, in_next);
    case NOTEQUAL:
      return expr2bexpr_recur(b, b.find(NOT, b.find(EQUAL, car(expr), cdr(expr))), context, in_next);
    case LT:
    case GT:
    case LE:
    case GE:
    case UNION:
    case SETIN:
    case MOD:
    case PLUS:
    case MINUS:
    case TIMES:
    case DIVIDE:
      return expr2bexpr_via_add(b, expr, context, in_next);
    case IMPLIES:
    case IFF:
    case OR:
    case XOR:
    case XNOR:
    case AND:
    case CONCATENATION:
      ErrorMgr_internal_error(b.errmgr,
                              "Only booleans can have above operators,but here are scalars");
    default:
      ErrorMgr_internal_error(b.errmgr, "Unexpected operators");
  }
}

node_ptr expr2bexpr_recur_binary(const BoolEval& b, node_ptr expr, node_ptr context,
                                 boolean in_next)
{
  SymbType_ptr left_type = b.type_of(car(expr), context);
  SymbType_ptr right_type = b.type_of(cdr(expr), context);
  if (!compile_bool_is_valid_type(left_type) || !compile_bool_is_valid_type(right_type)) {
    ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur_binary: operands have invalid types");
  }
  if (SymbType_is_word(left_type) || SymbType_is_word(right_type)) {
    return expr2bexpr_word_binary(b, expr, context, in_next, left_type, right_type);
  }
  if (SymbType_is_boolean(left_type) && SymbType_is_boolean(right_type)) {
    return boolean_binary(b, expr, context, in_next);
  }
  return scalar_binary(b, expr, context, in_next);
}

/* --------------------------------------------------------- time points */

/* The error of a number, a real constant or a time where a boolean is
   expected. */
[[noreturn]] void report_not_boolean(const BoolEval& b, int kind)
{
  switch (kind) {
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
      ErrorMgr_report_error(b.errmgr, "Real constant cannot be casted to boolean");
    case TIME:
      ErrorMgr_report_error(b.errmgr, "time can not be casted to boolean");
    default:
      ErrorMgr_report_error(b.errmgr, "Number can not be casted to boolean");
  }
}

/* A time point inside the formula is an internal error; the memo keeps
   the sub-formulas found free of them (1). */
void check_no_attime(const BoolEval& b, hash_ptr memo, node_ptr expr)
{
  if (expr == Nil) return;
  switch (node_get_type(expr)) {
    case ARRAY:
    case DOT:
    case BIT:
    case TRUEEXP:
    case FALSEEXP:
    case TIME:
      return;
    case ATTIME:
      ErrorMgr_internal_error(b.errmgr, "Nested attime expressions are not supported. \n");
    default:
      break;
  }
  if (find_assoc(memo, expr) != Nil) return;
  check_no_attime(b, memo, car(expr));
  check_no_attime(b, memo, cdr(expr));
  insert_assoc(memo, expr, NODE_FROM_INT(1));
}

node_ptr apply_time_on_expr(const BoolEval& b, node_ptr expr, int time)
{
  ExprMgr_ptr em = b.exprs;
  auto sub = [&](node_ptr e) { return apply_time_on_expr(b, e, time); };
  switch (node_get_type(expr)) {
    case FAILURE:
    case TRUEEXP:
    case FALSEEXP:
      return expr;
    case ARRAY:
    case DOT:
    case BIT:
      return ExprMgr_attime(em, expr, time, b.st);
    case IMPLIES: return ExprMgr_implies(em, sub(car(expr)), sub(cdr(expr)));
    case IFF: return ExprMgr_iff(em, sub(car(expr)), sub(cdr(expr)));
    case OR: return ExprMgr_or(em, sub(car(expr)), sub(cdr(expr)));
    case XOR: return ExprMgr_xor(em, sub(car(expr)), sub(cdr(expr)));
    case XNOR: return ExprMgr_xnor(em, sub(car(expr)), sub(cdr(expr)));
    case AND: return ExprMgr_and(em, sub(car(expr)), sub(cdr(expr)));
    case NOT: return ExprMgr_not(em, sub(car(expr)));
    case NEXT: return apply_time_on_expr(b, car(expr), time + 1);
    case NUMBER:
    case UWCONST:
    case SWCONST:
    case WSIZEOF:
    case CAST_TOINT:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
    case TIME:
      report_not_boolean(b, node_get_type(expr));
    default:
      ErrorMgr_internal_error(b.errmgr, "apply_time_on_expr type = %d\n", node_get_type(expr));
  }
}

node_ptr expr2bexpr_attime(const BoolEval& b, node_ptr expr)
{
  const int time = ExprMgr_attime_get_time(b.exprs, expr);
  node_ptr formula = Compile_expr_to_bexpr(b.enc, car(expr));
  /* checked before the normal form, which has no rule for time points */
  check_no_attime(b, compile_beval_get_handled_hash(b.st, COMPILE_BEVAL_NO_ATTIME_HASH), formula);
  return apply_time_on_expr(b, Wff_to_nnf(b.env, formula), time);
}

/* ------------------------------------------------------------ dispatch */

node_ptr expr2bexpr_dispatch(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  auto recur = [&](node_ptr e) { return expr2bexpr_recur(b, e, context, in_next); };
  const int kind = node_get_type(expr);
  switch (kind) {
    case FAILURE:
    case TRUEEXP:
    case FALSEEXP:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
      return expr;

    case SPEC:
    case LTLSPEC:
    case PSLSPEC:
    case INVARSPEC:
    case COMPUTE: {
      node_ptr body = car(expr);
      if (body != Nil && node_get_type(body) == CONTEXT) {
        return expr2bexpr_recur(b, cdr(body), car(body), in_next);
      }
      return expr2bexpr_recur(b, body, Nil, in_next);
    }
    case CONTEXT:
      return expr2bexpr_recur(b, cdr(expr), car(expr), in_next);
    case NEXT:
      return expr2bexpr_recur(b, car(expr), context, true);

    case EU:
    case AU:
    case MINU:
    case MAXU:
    case CONS:
    case SINCE:
    case UNTIL:
    case TRIGGERED:
    case RELEASES: {
      node_ptr r = recur(cdr(expr));
      return b.find(kind, recur(car(expr)), r);
    }

    case EBU: case ABU: case EBF: case EBG: case ABF: case ABG:
    case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE:
    case EX: case AX: case EF: case AF: case EG: case AG:
    case BOUNDED_SINCE: case BOUNDED_UNTIL:
      return b.find(kind, recur(car(expr)), cdr(expr));

    case ATOM:
    case DOT:
      return expr2bexpr_name(b, expr, context, in_next);
    case ARRAY:
      if (!NameResolution_is_undefined(SymbTable_resolve_symbol(b.st, expr, context))) {
        return expr2bexpr_name(b, expr, context, in_next);
      }
      /* an index that names no symbol */
      [[fallthrough]];
    case CAST_BOOL:
      return expr2bexpr_recur(b, Compile_flatten_expression(b.st, expr, context), Nil, in_next);
    case BIT: {
      node_ptr name =
          NameResolution_get_resolved_name(SymbTable_resolve_symbol(b.st, expr, context));
      return in_next ? b.find(NEXT, name) : name;
    }

    case EQDEF:
      return expr2bexpr_assignment(b, expr, context, in_next);
    case CASE:
    case IFTHENELSE:
      return expr2bexpr_conditional(b, expr, context, in_next);

    case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND:
    case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE:
    case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE: case CONCATENATION:
      return expr2bexpr_recur_binary(b, expr, context, in_next);
    case NOT:
    case UMINUS:
      return expr2bexpr_recur_unary(b, expr, context, in_next);
    case UNION:
    case SETIN:
      return expr2bexpr_via_add(b, expr, context, in_next);

    case LSHIFT:
    case RSHIFT:
      return expr2bexpr_shift(b, expr, context, in_next);
    case LROTATE:
    case RROTATE:
      return expr2bexpr_rotate(b, expr, context, in_next);
    case BIT_SELECTION: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED:
    case EXTEND: case WRESIZE: case UWCONST: case SWCONST: case CAST_TOINT: case COUNT:
      return expr2bexpr_word_operation(b, expr, context, in_next);

    case ATTIME:
      return expr2bexpr_attime(b, expr);

    case NUMBER:
    case WSIZEOF:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
    case TIME:
      report_not_boolean(b, kind);
    case TWODOTS:
      ErrorMgr_report_error(b.errmgr, "Unexpected TWODOTS node");
    default:
      ErrorMgr_internal_error(b.errmgr, "expr2bexpr_recur: type = %d\n", kind);
  }
}

/* An entry point: the line of the expression while it runs. */
node_ptr run_entry(BddEnc_ptr enc, SymbLayer_ptr det_layer, node_ptr expr,
                   const std::function<node_ptr(const BoolEval&)>& body)
{
  if (expr == Nil) return Nil;
  LineNumberGuard line(expr);
  BoolEval b(enc, det_layer);
  return body(b);
}

}  // namespace

node_ptr expr2bexpr_recur(const BoolEval& b, node_ptr expr, node_ptr context, boolean in_next)
{
  if (expr == Nil) return Nil;
  node_ptr key = memo_key(b, expr, context, in_next);
  node_ptr known = find_assoc(b.memo, key);
  if (known != Nil) return known;
  node_ptr result = expr2bexpr_dispatch(b, expr, context, in_next);
  if (result != Nil) insert_assoc(b.memo, key, result);
  return result;
}

/* -------------------------------------------------------------- entries */

node_ptr Compile_expr2bexpr(BddEnc_ptr enc, SymbLayer_ptr det_layer, node_ptr expr)
{
  return run_entry(enc, det_layer, expr, [&](const BoolEval& b) {
    node_ptr e = expr;
    if (opt_boolean_conversion_uses_predicate_normalization(OptsHandler_get(b.env))) {
      MasterCompilePredicateNormaliser_ptr normaliser = MasterCompilePredicateNormaliser_create(b.st);
      try {
        e = MasterCompilePredicateNormaliser_normalise_expr(normaliser, e, true);
      }
      catch (...) {
        MasterCompilePredicateNormaliser_destroy(normaliser);
        throw;
      }
      MasterCompilePredicateNormaliser_destroy(normaliser);
    }
    return expr2bexpr_recur(b, e, Nil, false);
  });
}

node_ptr Compile_expr_to_bexpr(BddEnc_ptr enc, node_ptr expr)
{
  return run_entry(enc, NULL, expr,
                   [&](const BoolEval& b) { return expr2bexpr_recur(b, expr, Nil, false); });
}

node_ptr Compile_conjunction_to_bexpr(BddEnc_ptr enc, node_ptr expr)
{
  return run_entry(enc, NULL, expr, [&](const BoolEval& b) {
    node_ptr e = expr;
    boolean in_next = false;
    if (node_get_type(e) == NEXT) {
      e = car(e);
      in_next = true;
    }
    std::vector<node_ptr> conjuncts;
    while (e != Nil && (node_get_type(e) == AND || node_get_type(e) == CONS)) {
      conjuncts.push_back(car(e));
      e = cdr(e);
    }
    node_ptr result = expr2bexpr_recur(b, e, Nil, in_next);
    for (auto it = conjuncts.rbegin(); it != conjuncts.rend(); ++it) {
      if (result != Nil && ExprMgr_is_false(b.exprs, result)) break;
      node_ptr conjunct = expr2bexpr_recur(b, *it, Nil, in_next);
      result = result == Nil ? conjunct : ExprMgr_and(b.exprs, conjunct, result);
    }
    return result;
  });
}

hash_ptr compile_beval_get_handled_hash(SymbTable_ptr st, const char* name)
{
  if (strcmp(name, COMPILE_BEVAL_HASH) != 0 && strcmp(name, COMPILE_BEVAL_NO_ATTIME_HASH) != 0) {
    error_unreachable_code();
  }
  return SymbTable_get_handled_hash_ptr(st, name, NULL, NULL, NULL, NULL,
                                        symb_table_handled_hash_clear_trigger, NULL);
}
