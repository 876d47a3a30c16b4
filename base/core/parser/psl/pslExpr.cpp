/* The builders of PSL expressions and their parse-time type checks. */
#include "base/core/parser/psl/pslExpr.h"

#include <stdarg.h>
#include <stdio.h>

#include "base/core/parser/parser_int.h"
#include "base/core/parser/psl/pslConv.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "psl_grammar.hpp"

static const char* const type_names[] = {
    "Numeric", "Boolean", "Word", "Identifier", "Numeric or Boolean or Word",
    "Numeric or Boolean", "Boolean or Word", "Numeric or Word", "Property",
    "FL Property", "OBE Property", "Sequence", "Replicator", "None", "Range", "List",
    "Numeric or Range"};

void psl_expr_print_type(FILE* file, int type) {
  if (type >= 0 && type < (int)(sizeof(type_names) / sizeof(type_names[0]))) {
    fputs(type_names[type], file);
  } else {
    fputs("Unknown", file);
  }
}

static PslExpr expr_of(int type, PslNode_ptr node) {
  PslExpr e;
  e.type = type;
  e.psl_node = node;
  return e;
}

static PslNode_ptr new_node(KavloEnv_ptr env, int kind, PslNode_ptr l, PslNode_ptr r) {
  return psl_new_node(NodeMgr_get(env), kind, l, r);
}

static int psl_kind(int token) { return psl_conv_op(CONV_TOKEN_TO_PSL, token); }

/* ------------------------------------------------------------ parse errors */

static int psl_line(void) { return psl_scanner_get_lineno() + current_line_number - 1; }

void psl_parse_error(const char* fmt, ...) {
  FILE* err = parser_error_stream();
  fprintf(err, "PSL parse error line %d: ", psl_line());
  va_list args;
  va_start(args, fmt);
  vfprintf(err, fmt, args);
  va_end(args);
  fprintf(err, "\n");
}

void psl_parse_error_recovery(void) {
  fprintf(parser_error_stream(), "PSL parse error line %d: \n", psl_line());
}

/* --------------------------------------------------------------- type checks */

static boolean is_boolean_like(int type) {
  switch (type) {
    case SC_BOOL_EXPR: case SC_IDENTIFIER: case SC_NUM_BOOL_WORD_EXPR: case SC_NUM_BOOL_EXPR:
    case SC_BOOL_WORD_EXPR: case SC_PROPERTY: case SC_FL_PROPERTY: case SC_OBE_PROPERTY:
      return true;
    default:
      return false;
  }
}

static boolean is_zero_one(PslNode_ptr node) {
  if (!psl_node_is_number(node)) return false;
  int value = psl_node_number_get_value(node);
  return value == 0 || value == 1;
}

static boolean type_accepted(int type, PslNode_ptr node, int expected) {
  switch (expected) {
    case SC_NUM_EXPR:
      return type == SC_NUM_EXPR || type == SC_IDENTIFIER;
    case SC_BOOL_EXPR:
      return is_boolean_like(type) || is_zero_one(node);
    case SC_WORD_EXPR:
      return type == SC_WORD_EXPR || type == SC_IDENTIFIER || type == SC_NUM_WORD_EXPR;
    case SC_IDENTIFIER: case SC_REPLICATOR: case SC_RANGE: case SC_LIST:
      return type == expected;
    case SC_NUM_BOOL_WORD_EXPR:
      return (type >= SC_NUM_EXPR && type <= SC_OBE_PROPERTY) || is_zero_one(node);
    case SC_NUM_BOOL_EXPR:
      return type == SC_NUM_EXPR || is_boolean_like(type) || is_zero_one(node);
    case SC_BOOL_WORD_EXPR:
      return (type >= SC_BOOL_EXPR && type <= SC_OBE_PROPERTY) || is_zero_one(node);
    case SC_NUM_WORD_EXPR:
      return type == SC_NUM_EXPR || type == SC_WORD_EXPR || type == SC_IDENTIFIER ||
             type == SC_BOOL_WORD_EXPR || type == SC_NUM_WORD_EXPR;
    case SC_PROPERTY:
      return type == SC_BOOL_EXPR || type == SC_IDENTIFIER || type == SC_BOOL_WORD_EXPR ||
             type == SC_PROPERTY || type == SC_FL_PROPERTY || type == SC_OBE_PROPERTY;
    case SC_FL_PROPERTY:
      return type == SC_BOOL_EXPR || type == SC_IDENTIFIER || type == SC_BOOL_WORD_EXPR ||
             type == SC_FL_PROPERTY || type == SC_SEQUENCE;
    case SC_OBE_PROPERTY:
      return type == SC_BOOL_EXPR || type == SC_IDENTIFIER || type == SC_BOOL_WORD_EXPR ||
             type == SC_OBE_PROPERTY;
    case SC_SEQUENCE:
      return type == SC_SEQUENCE ||
             ((is_boolean_like(type) || is_zero_one(node)) && psl_node_is_propositional(node));
    case SC_NUM_RANGE:
      return type == SC_NUM_EXPR || type == SC_IDENTIFIER || type == SC_RANGE ||
             type == SC_NUM_RANGE;
    default:
      return false;
  }
}

[[noreturn]] static void type_error(int expected, int got) {
  FILE* err = parser_error_stream();
  fprintf(err, "\nType error: expected '");
  psl_expr_print_type(err, expected);
  fprintf(err, "', got '");
  psl_expr_print_type(err, got);
  fprintf(err, "' instead.\n");
  psl_parse_error("wrong type.");
  ErrorMgr_exit(parser_errmgr(), 1);
}

void psl_expr_check_type(KavloEnv_ptr env, int type, PslNode_ptr node, int expected) {
  (void)env;
  if (!type_accepted(type, node, expected)) type_error(expected, type);
}

void psl_expr_check_eq_operands(KavloEnv_ptr env, int op, PslExpr left, PslExpr right) {
  (void)env;
  if (op != TKEQEQ && op != TKBANGEQUAL && op != TKEQUAL) return;
  if (left.type == SC_FL_PROPERTY || right.type == SC_FL_PROPERTY) {
    fprintf(parser_error_stream(),
            "\nType error: unexpected expression type '%s', used with operator '=' or "
            "'!=' or '=='.",
            type_names[SC_FL_PROPERTY]);
    ErrorMgr_exit(parser_errmgr(), 1);
  }
}

static void check(KavloEnv_ptr env, PslExpr e, int expected) {
  psl_expr_check_type(env, e.type, e.psl_node, expected);
}

/* kind(left, right) after checking each operand against its type. */
static PslExpr checked_binary(KavloEnv_ptr env, int kind, PslExpr left, int expected_left,
                              PslExpr right, int expected_right, int result) {
  check(env, left, expected_left);
  check(env, right, expected_right);
  return expr_of(result, new_node(env, kind, left.psl_node, right.psl_node));
}

/* ---------------------------------------------------------------- builders */

PslExpr psl_expr_make_unary_op(KavloEnv_ptr env, PslExpr operand, int op, int expected,
                               int result) {
  check(env, operand, expected);
  if (op == TKPLUS) return expr_of(result, operand.psl_node);
  int kind = op == TKMINUS ? UMINUS : psl_kind(op);
  return expr_of(result, new_node(env, kind, operand.psl_node, Nil));
}

PslExpr psl_expr_make_binary_op(KavloEnv_ptr env, PslExpr left, int op, PslExpr right,
                                int expected, int result) {
  return psl_expr_make_binary_mixed_op(env, left, op, right, expected, expected, result);
}

PslExpr psl_expr_make_binary_mixed_op(KavloEnv_ptr env, PslExpr left, int op,
                                      PslExpr right, int expected_left,
                                      int expected_right, int result) {
  check(env, left, expected_left);
  check(env, right, expected_right);
  psl_expr_check_eq_operands(env, op, left, right);
  return expr_of(result, new_node(env, psl_kind(op), left.psl_node, right.psl_node));
}

PslExpr psl_expr_make_replicator(KavloEnv_ptr env, int quantifier, PslExpr id,
                                 PslExpr range, PslExpr value_set) {
  PslNode_ptr set = new_node(env, SETIN, range.psl_node, value_set.psl_node);
  return expr_of(SC_REPLICATOR, new_node(env, psl_kind(quantifier), id.psl_node, set));
}

PslExpr psl_expr_make_replicated_property(KavloEnv_ptr env, PslExpr replicator,
                                          PslExpr property) {
  check(env, replicator, SC_REPLICATOR);
  check(env, property, SC_PROPERTY);
  return expr_of(property.type, new_node(env, PSL_REPLICATED_PROP, replicator.psl_node,
                                         property.psl_node));
}

PslExpr psl_expr_make_atom(KavloEnv_ptr env, const char* text) {
  UStringMgr_ptr strings = UStringMgr_get(env);
  return expr_of(SC_IDENTIFIER,
                 new_node(env, ATOM, (node_ptr)UStringMgr_find_string(strings, text), Nil));
}

PslExpr psl_expr_make_id(KavloEnv_ptr env, PslExpr prefix, PslExpr name) {
  return expr_of(SC_IDENTIFIER, new_node(env, DOT, prefix.psl_node, name.psl_node));
}

PslExpr psl_expr_make_id_array(KavloEnv_ptr env, PslExpr id, PslExpr index) {
  check(env, id, SC_IDENTIFIER);
  check(env, index, SC_NUM_WORD_EXPR);
  return expr_of(SC_IDENTIFIER, new_node(env, ARRAY, id.psl_node, index.psl_node));
}

PslExpr psl_expr_make_context(KavloEnv_ptr env, PslExpr context, PslExpr property) {
  if (context.type != SC_IDENTIFIER) type_error(SC_IDENTIFIER, context.type);
  PslNode_ptr name = psl_node_context_to_main_context(NodeMgr_get(env), context.psl_node);
  return expr_of(SC_IDENTIFIER, new_node(env, CONTEXT, name, property.psl_node));
}

PslExpr psl_expr_make_empty(void) { return expr_of(SC_NONE, Nil); }

PslExpr psl_expr_make_extended_next(KavloEnv_ptr env, int op, PslExpr operand,
                                    PslExpr when, PslExpr condition) {
  if (condition.psl_node != Nil) check(env, condition, SC_BOOL_EXPR);
  PslNode_ptr node = psl_node_make_extended_next(NodeMgr_get(env), psl_kind(op),
                                                 operand.psl_node, when.psl_node,
                                                 condition.psl_node);
  return expr_of(operand.type, node);
}

PslExpr psl_expr_make_true(KavloEnv_ptr env) {
  return expr_of(SC_BOOL_EXPR, psl_node_make_true(NodeMgr_get(env)));
}

PslExpr psl_expr_make_false(KavloEnv_ptr env) {
  return expr_of(SC_BOOL_EXPR, psl_node_make_false(NodeMgr_get(env)));
}

PslExpr psl_expr_make_boolean(KavloEnv_ptr env, boolean value) {
  return value ? psl_expr_make_true(env) : psl_expr_make_false(env);
}

PslExpr psl_expr_make_inf(KavloEnv_ptr env) {
  return expr_of(SC_NUM_EXPR, new_node(env, PSL_INF, Nil, Nil));
}

PslExpr psl_expr_make_boolean_type(KavloEnv_ptr env) {
  return expr_of(SC_NONE, new_node(env, BOOLEAN, Nil, Nil));
}

PslExpr psl_expr_make_failure(KavloEnv_ptr env, const char* message, int kind) {
  return expr_of(SC_BOOL_EXPR, psl_node_make_failure(env, message, kind));
}

PslExpr psl_expr_make_number(KavloEnv_ptr env, int value) {
  return expr_of(SC_NUM_EXPR, psl_node_make_number(NodeMgr_get(env), value));
}

PslExpr psl_expr_make_real_number(KavloEnv_ptr env, const char* text) {
  UStringMgr_ptr strings = UStringMgr_get(env);
  return expr_of(SC_NUM_EXPR, new_node(env, NUMBER_REAL,
                                       (node_ptr)UStringMgr_find_string(strings, text), Nil));
}

PslExpr psl_expr_make_word_number(KavloEnv_ptr env, const char* text) {
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  const char* error = NULL;
  WordNumber_ptr w = WordNumberMgr_parsed_string_to_word_number(words, text, &error);
  if (w == NULL)
    ErrorMgr_report_error(parser_errmgr(), "%s", error != NULL ? error : "illegal word constant");
  int kind = text[1] == 's' ? NUMBER_SIGNED_WORD : NUMBER_UNSIGNED_WORD;
  return expr_of(SC_WORD_EXPR, new_node(env, kind, (node_ptr)w, Nil));
}

PslExpr psl_expr_make_range(KavloEnv_ptr env, PslExpr low, PslExpr high) {
  return checked_binary(env, PSL_RANGE, low, SC_NUM_EXPR, high, SC_NUM_EXPR, SC_RANGE);
}

PslExpr psl_expr_make_case(KavloEnv_ptr env, PslExpr cond, PslExpr value, PslExpr rest) {
  check(env, cond, SC_BOOL_EXPR);
  check(env, value, SC_NUM_BOOL_WORD_EXPR);
  return expr_of(value.type, psl_node_make_case(NodeMgr_get(env), cond.psl_node,
                                                value.psl_node, rest.psl_node));
}

PslExpr psl_expr_make_ite(KavloEnv_ptr env, PslExpr cond, PslExpr then, PslExpr other) {
  check(env, cond, SC_BOOL_EXPR);
  check(env, then, SC_NUM_BOOL_WORD_EXPR);
  check(env, other, SC_NUM_BOOL_WORD_EXPR);
  PslNode_ptr colon = new_node(env, COLON, cond.psl_node, then.psl_node);
  return expr_of(then.type, new_node(env, PSL_ITE, colon, other.psl_node));
}

static PslExpr suffix_implication(KavloEnv_ptr env, PslExpr premise, int op,
                                  PslExpr consequence, PslNode_ptr strength) {
  check(env, premise, SC_SEQUENCE);
  check(env, consequence, SC_FL_PROPERTY);
  PslNode_ptr colon = new_node(env, COLON, premise.psl_node, consequence.psl_node);
  return expr_of(SC_FL_PROPERTY, new_node(env, psl_kind(op), colon, strength));
}

PslExpr psl_expr_make_suffix_implication_weak(KavloEnv_ptr env, PslExpr premise, int op,
                                              PslExpr consequence) {
  return suffix_implication(env, premise, op, consequence, Nil);
}

PslExpr psl_expr_make_suffix_implication_strong(KavloEnv_ptr env, PslExpr premise, int op,
                                                PslExpr consequence) {
  return suffix_implication(env, premise, op, consequence, new_node(env, NOT, Nil, Nil));
}

PslExpr psl_expr_make_within(KavloEnv_ptr env, int op, PslExpr start, PslExpr end,
                             PslExpr sere) {
  check(env, start, SC_SEQUENCE);
  check(env, end, SC_BOOL_EXPR);
  check(env, sere, SC_SEQUENCE);
  PslNode_ptr comma = new_node(env, COMMA, start.psl_node, end.psl_node);
  return expr_of(SC_FL_PROPERTY, new_node(env, psl_kind(op), comma, sere.psl_node));
}

PslExpr psl_expr_make_whilenot(KavloEnv_ptr env, int op, PslExpr condition, PslExpr sere) {
  return checked_binary(env, psl_kind(op), condition, SC_BOOL_EXPR, sere, SC_SEQUENCE,
                        SC_FL_PROPERTY);
}

PslExpr psl_expr_make_abort(KavloEnv_ptr env, PslExpr property, PslExpr condition) {
  return checked_binary(env, PSL_ABORT, property, SC_FL_PROPERTY, condition, SC_BOOL_EXPR,
                        SC_FL_PROPERTY);
}

PslExpr psl_expr_make_sere(KavloEnv_ptr env, PslExpr expr) {
  boolean ok = expr.type == SC_SEQUENCE;
  if (!ok && psl_node_is_propositional(expr.psl_node)) {
    ok = (expr.type <= SC_OBE_PROPERTY && expr.type != SC_NUM_EXPR &&
          expr.type != SC_WORD_EXPR && expr.type != SC_NUM_WORD_EXPR) ||
         is_zero_one(expr.psl_node);
  }
  if (!ok) type_error(SC_SEQUENCE, expr.type);
  return expr_of(SC_SEQUENCE, psl_node_make_sere(NodeMgr_get(env), expr.psl_node));
}

PslExpr psl_expr_make_sere_concat(KavloEnv_ptr env, PslExpr a, PslExpr b) {
  return checked_binary(env, PSL_SERE_CONCAT, a, SC_SEQUENCE, b, SC_SEQUENCE, SC_SEQUENCE);
}

PslExpr psl_expr_make_sere_fusion(KavloEnv_ptr env, PslExpr a, PslExpr b) {
  return checked_binary(env, PSL_SERE_FUSION, a, SC_SEQUENCE, b, SC_SEQUENCE, SC_SEQUENCE);
}

PslExpr psl_expr_make_sere_compound(KavloEnv_ptr env, PslExpr a, int op, PslExpr b) {
  check(env, a, SC_SEQUENCE);
  check(env, b, SC_SEQUENCE);
  return expr_of(SC_SEQUENCE, psl_node_make_sere_compound(NodeMgr_get(env), a.psl_node,
                                                          psl_kind(op), b.psl_node));
}

PslExpr psl_expr_make_repeated_sere(KavloEnv_ptr env, int op, PslExpr operand,
                                    PslExpr count) {
  if (operand.type != SC_NONE) check(env, operand, SC_SEQUENCE);
  if (count.type != SC_NONE) check(env, count, SC_NUM_RANGE);
  PslNode_ptr rep = new_node(env, psl_kind(op), operand.psl_node, Nil);
  return expr_of(SC_SEQUENCE, new_node(env, PSL_SERE_REPEATED, rep, count.psl_node));
}

PslExpr psl_expr_make_cons(KavloEnv_ptr env, PslExpr element, PslExpr list) {
  return expr_of(SC_LIST, psl_node_make_cons(NodeMgr_get(env), element.psl_node, list.psl_node));
}

PslExpr psl_expr_make_cons_new(KavloEnv_ptr env, PslExpr element, PslExpr list) {
  return expr_of(SC_LIST,
                 psl_node_make_cons_new(NodeMgr_get(env), element.psl_node, list.psl_node));
}

PslExpr psl_expr_make_concatenation(KavloEnv_ptr env, PslExpr list) {
  if (list.type != SC_LIST) type_error(SC_LIST, list.type);
  return expr_of(SC_LIST, new_node(env, CONCATENATION, list.psl_node, Nil));
}

PslExpr psl_expr_make_multiple_concatenation(KavloEnv_ptr env, PslExpr count,
                                             PslExpr list) {
  check(env, list, SC_LIST);
  return expr_of(SC_LIST, new_node(env, CONCATENATION, list.psl_node, count.psl_node));
}

PslExpr psl_expr_make_obe_unary(KavloEnv_ptr env, int op, PslExpr operand) {
  int t = operand.type;
  if (t != SC_BOOL_EXPR && t != SC_IDENTIFIER && t != SC_BOOL_WORD_EXPR &&
      t != SC_OBE_PROPERTY) {
    type_error(SC_OBE_PROPERTY, t);
  }
  return expr_of(SC_OBE_PROPERTY, new_node(env, psl_kind(op), operand.psl_node, Nil));
}

PslExpr psl_expr_make_obe_binary(KavloEnv_ptr env, PslExpr left, int op, PslExpr right) {
  return checked_binary(env, psl_kind(op), left, SC_OBE_PROPERTY, right, SC_OBE_PROPERTY,
                        SC_OBE_PROPERTY);
}

PslExpr psl_expr_make_bit_selection(KavloEnv_ptr env, PslExpr word, PslExpr high,
                                    PslExpr low) {
  check(env, word, SC_WORD_EXPR);
  check(env, high, SC_NUM_WORD_EXPR);
  check(env, low, SC_NUM_WORD_EXPR);
  PslNode_ptr colon = new_node(env, COLON, high.psl_node, low.psl_node);
  return expr_of(SC_WORD_EXPR, new_node(env, PSL_SELECT, word.psl_node, colon));
}

PslExpr psl_expr_make_word_concatenation(KavloEnv_ptr env, PslExpr left, PslExpr right) {
  return checked_binary(env, CONCATENATION, left, SC_WORD_EXPR, right, SC_NUM_WORD_EXPR,
                        SC_WORD_EXPR);
}

int psl_expr_base_num_to_val(const char* text) {
  (void)text;
  error_unreachable_code();
}

/* ----------------------------------------------------------------- contexts */

PslNode_ptr psl_node_context_to_main_context(NodeMgr_ptr nodemgr, PslNode_ptr context) {
  if (context == Nil) return Nil;
  switch (psl_node_get_op(context)) {
    case ATOM:
      return psl_new_node(nodemgr, DOT, Nil, context);
    case DOT:
      return psl_new_node(nodemgr, DOT,
                          psl_node_context_to_main_context(nodemgr, psl_node_get_left(context)),
                          psl_node_get_right(context));
    case ARRAY:
      return psl_new_node(nodemgr, ARRAY,
                          psl_node_context_to_main_context(nodemgr, psl_node_get_left(context)),
                          psl_node_get_right(context));
    default:
      printf("psl_node_context_to_mainc_ontext: undefined token \"%d\"\n",
             psl_node_get_op(context));
      error_unreachable_code();
  }
}
