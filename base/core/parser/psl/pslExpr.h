/* PSL expressions while they are parsed: a node together with its coarse
   parse-time type.  The PSL grammar builds every node through the builders
   below, which check the types of the operands. */
#ifndef TESK_BASE_CORE_PARSER_PSL_PSLEXPR_H
#define TESK_BASE_CORE_PARSER_PSL_PSLEXPR_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/parser/psl/pslNode.h"

typedef enum PslExprType_TAG {
  SC_NUM_EXPR = 0,
  SC_BOOL_EXPR = 1,
  SC_WORD_EXPR = 2,
  SC_IDENTIFIER = 3,
  SC_NUM_BOOL_WORD_EXPR = 4,
  SC_NUM_BOOL_EXPR = 5,
  SC_BOOL_WORD_EXPR = 6,
  SC_NUM_WORD_EXPR = 7,
  SC_PROPERTY = 8,
  SC_FL_PROPERTY = 9,
  SC_OBE_PROPERTY = 10,
  SC_SEQUENCE = 11,
  SC_REPLICATOR = 12,
  SC_NONE = 13,
  SC_RANGE = 14,
  SC_LIST = 15,
  SC_NUM_RANGE = 16
} PslExprType;

typedef struct PslExpr_TAG {
  int type; /* a PslExprType, or a token code for operator tokens */
  PslNode_ptr psl_node;
} PslExpr;

void psl_expr_print_type(FILE* file, int type);
/* Returns when the operand may stand where the expected type is required;
   otherwise reports the type error (does not return). */
void psl_expr_check_type(KavloEnv_ptr env, int type, PslNode_ptr node, int expected);
void psl_expr_check_eq_operands(KavloEnv_ptr env, int op, PslExpr left, PslExpr right);

PslExpr psl_expr_make_unary_op(KavloEnv_ptr env, PslExpr operand, int op, int expected,
                               int result);
PslExpr psl_expr_make_binary_op(KavloEnv_ptr env, PslExpr left, int op, PslExpr right,
                                int expected, int result);
PslExpr psl_expr_make_binary_mixed_op(KavloEnv_ptr env, PslExpr left, int op,
                                      PslExpr right, int expected_left,
                                      int expected_right, int result);
PslExpr psl_expr_make_replicator(KavloEnv_ptr env, int quantifier, PslExpr id,
                                 PslExpr range, PslExpr value_set);
PslExpr psl_expr_make_replicated_property(KavloEnv_ptr env, PslExpr replicator,
                                          PslExpr property);
PslExpr psl_expr_make_atom(KavloEnv_ptr env, const char* text);
PslExpr psl_expr_make_id(KavloEnv_ptr env, PslExpr prefix, PslExpr name);
PslExpr psl_expr_make_id_array(KavloEnv_ptr env, PslExpr id, PslExpr index);
PslExpr psl_expr_make_context(KavloEnv_ptr env, PslExpr context, PslExpr property);
PslExpr psl_expr_make_empty(void);
PslExpr psl_expr_make_extended_next(KavloEnv_ptr env, int op, PslExpr operand,
                                    PslExpr when, PslExpr condition);
PslExpr psl_expr_make_true(KavloEnv_ptr env);
PslExpr psl_expr_make_false(KavloEnv_ptr env);
PslExpr psl_expr_make_boolean(KavloEnv_ptr env, boolean value);
PslExpr psl_expr_make_inf(KavloEnv_ptr env);
PslExpr psl_expr_make_boolean_type(KavloEnv_ptr env);
PslExpr psl_expr_make_failure(KavloEnv_ptr env, const char* message, int kind);
PslExpr psl_expr_make_number(KavloEnv_ptr env, int value);
PslExpr psl_expr_make_real_number(KavloEnv_ptr env, const char* text);
PslExpr psl_expr_make_word_number(KavloEnv_ptr env, const char* text);
PslExpr psl_expr_make_range(KavloEnv_ptr env, PslExpr low, PslExpr high);
PslExpr psl_expr_make_case(KavloEnv_ptr env, PslExpr cond, PslExpr value, PslExpr rest);
PslExpr psl_expr_make_ite(KavloEnv_ptr env, PslExpr cond, PslExpr then, PslExpr other);
PslExpr psl_expr_make_suffix_implication_weak(KavloEnv_ptr env, PslExpr premise, int op,
                                              PslExpr consequence);
PslExpr psl_expr_make_suffix_implication_strong(KavloEnv_ptr env, PslExpr premise, int op,
                                                PslExpr consequence);
PslExpr psl_expr_make_within(KavloEnv_ptr env, int op, PslExpr start, PslExpr end,
                             PslExpr sere);
PslExpr psl_expr_make_whilenot(KavloEnv_ptr env, int op, PslExpr condition, PslExpr sere);
PslExpr psl_expr_make_abort(KavloEnv_ptr env, PslExpr property, PslExpr condition);
PslExpr psl_expr_make_sere(KavloEnv_ptr env, PslExpr expr);
PslExpr psl_expr_make_sere_concat(KavloEnv_ptr env, PslExpr a, PslExpr b);
PslExpr psl_expr_make_sere_fusion(KavloEnv_ptr env, PslExpr a, PslExpr b);
PslExpr psl_expr_make_sere_compound(KavloEnv_ptr env, PslExpr a, int op, PslExpr b);
PslExpr psl_expr_make_repeated_sere(KavloEnv_ptr env, int op, PslExpr operand,
                                    PslExpr count);
PslExpr psl_expr_make_cons(KavloEnv_ptr env, PslExpr element, PslExpr list);
PslExpr psl_expr_make_cons_new(KavloEnv_ptr env, PslExpr element, PslExpr list);
PslExpr psl_expr_make_concatenation(KavloEnv_ptr env, PslExpr list);
PslExpr psl_expr_make_multiple_concatenation(KavloEnv_ptr env, PslExpr count,
                                             PslExpr list);
PslExpr psl_expr_make_obe_unary(KavloEnv_ptr env, int op, PslExpr operand);
PslExpr psl_expr_make_obe_binary(KavloEnv_ptr env, PslExpr left, int op, PslExpr right);
PslExpr psl_expr_make_bit_selection(KavloEnv_ptr env, PslExpr word, PslExpr high,
                                    PslExpr low);
PslExpr psl_expr_make_word_concatenation(KavloEnv_ptr env, PslExpr left, PslExpr right);
/* Not available: stops with the reached-invalid-code exit. */
int psl_expr_base_num_to_val(const char* text);

/* "PSL parse error line %d: " with the PSL line, the message and a newline
   on the error stream. */
void psl_parse_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void psl_parse_error_recovery(void);

/* The context of "p IN c" as a name in the empty outer context. */
PslNode_ptr psl_node_context_to_main_context(NodeMgr_ptr nodemgr, PslNode_ptr context);

#endif
