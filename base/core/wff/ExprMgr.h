/* The expression manager: the simplifying constructors through which the
   system builds expressions, the whole-expression simplifier and the
   analyses of time points and NEXT.

   Every constructor takes hash-consed operands, never changes them, and
   returns the hash-consed node of the result, simplified as far as the
   operands allow (constants folded, identities applied); when no rule
   applies the plain node of the operator over the operands is returned.
   Integer constants (NUMBER) fold with signed 32-bit wrap-around
   arithmetic, word constants (NUMBER_UNSIGNED_WORD, NUMBER_SIGNED_WORD)
   through the word-number manager.

   The environment's manager is stored under ENV_EXPR_MANAGER
   ("+'_expr_manager").  A symbol-table argument may be null wherever it is
   accepted: the rules that need the table are then skipped. */
#ifndef TESK_BASE_CORE_WFF_EXPRMGR_H
#define TESK_BASE_CORE_WFF_EXPRMGR_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct ExprMgr_TAG* ExprMgr_ptr;
#define EXPR_MGR(x) ((ExprMgr_ptr)(x))
#define EXPR_MGR_CHECK_INSTANCE(x) core_assert(EXPR_MGR(x) != NULL)

/* The layered symbol table of a model (symbol-table package). */
typedef struct SymbTable_TAG* SymbTable_ptr;

/* The questions the simplifying constructors ask of a symbol table (see
   ExprMgr_private.h). The symbol-table package, above this one, installs
   its answers when it starts (SymbTablePkg_init); a question asked before
   is an impossible case. */
typedef struct ExprMgrSymbolQueries_TAG {
  boolean (*is_boolean)(SymbTable_ptr st, node_ptr e);
  boolean (*is_integer)(SymbTable_ptr st, node_ptr e);
  boolean (*is_word)(SymbTable_ptr st, node_ptr e);
  boolean (*is_set)(SymbTable_ptr st, node_ptr e);
  int (*unsigned_word_width)(SymbTable_ptr st, node_ptr e);
  int (*word_width)(SymbTable_ptr st, node_ptr e);
  boolean (*is_constant)(SymbTable_ptr st, node_ptr e);
  int (*category)(SymbTable_ptr st, node_ptr e);
  boolean (*is_frozen)(SymbTable_ptr st, node_ptr e);
  node_ptr (*flatten_to_constant)(SymbTable_ptr st, node_ptr e);
  hash_ptr (*simplifier_memo)(SymbTable_ptr st);
} ExprMgrSymbolQueries;
void ExprMgr_set_symbol_queries(const ExprMgrSymbolQueries* queries);

/* Time values: a step (>= 0) or one of these marks. */
#define EXPR_TIME_NONE (-3)    /* no time: null, frozen, made of such parts */
#define EXPR_TIME_CURRENT (-2) /* constants and variables without time point */
#define EXPR_TIME_NEXT (-1)    /* the step after the current one */

/* ------------------------------------------------- creation, constants */

/* Takes the node, error and word-number managers of the environment. */
ExprMgr_ptr ExprMgr_create(KavloEnv_ptr env);
void ExprMgr_destroy(ExprMgr_ptr self);
/* The environment's expression manager, or null when none is stored. */
ExprMgr_ptr ExprMgr_get(const KavloEnv_ptr env);
NodeMgr_ptr ExprMgr_get_node_manager(const ExprMgr_ptr self);

Expr_ptr ExprMgr_true(const ExprMgr_ptr self);
Expr_ptr ExprMgr_false(const ExprMgr_ptr self);
/* Any TRUEEXP (FALSEEXP) node; expr must not be null. */
boolean ExprMgr_is_true(const ExprMgr_ptr self, const Expr_ptr expr);
boolean ExprMgr_is_false(const ExprMgr_ptr self, const Expr_ptr expr);
/* CONS(FALSE, CONS(TRUE, Nil)), and the test for that very node. */
Expr_ptr ExprMgr_boolean_range(const ExprMgr_ptr self);
boolean ExprMgr_is_boolean_range(const ExprMgr_ptr self, Expr_ptr expr);
Expr_ptr ExprMgr_number(const ExprMgr_ptr self, int value);
boolean ExprMgr_is_number(const ExprMgr_ptr self, const Expr_ptr expr, int value);

/* ------------------------------------------ boolean and conditional */

/* a and b may be null: and(null, null) is TRUE, and(null, b) is b. */
Expr_ptr ExprMgr_and(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* A null operand is dropped; both null give TRUE. */
Expr_ptr ExprMgr_and_nil(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* The conjunction of a CONS or AND chain (null gives TRUE); any other node
   is rebuilt through ExprMgr_build_simplified. */
Expr_ptr ExprMgr_and_from_list(const ExprMgr_ptr self, node_ptr list, SymbTable_ptr st);
Expr_ptr ExprMgr_not(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_or(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* A null operand is dropped; both null give FALSE. */
Expr_ptr ExprMgr_or_nil(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_xor(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_xnor(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_iff(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* ExprMgr_iff, and TRUE for equal operands that are not words. */
Expr_ptr ExprMgr_simplify_iff(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a,
                              const Expr_ptr b);
/* Never builds IMPLIES: the fall-back is or(not(a), b). */
Expr_ptr ExprMgr_implies(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* CASE(COLON(cond, t), e) after simplification; never builds IFTHENELSE. */
Expr_ptr ExprMgr_ite(const ExprMgr_ptr self, const Expr_ptr cond, const Expr_ptr t,
                     const Expr_ptr e, SymbTable_ptr st);
Expr_ptr ExprMgr_next(const ExprMgr_ptr self, const Expr_ptr e, SymbTable_ptr st);
/* ATTIME(e, NUMBER(time)), or e when it does not depend on time. */
Expr_ptr ExprMgr_attime(const ExprMgr_ptr self, const Expr_ptr e, int time, SymbTable_ptr st);
int ExprMgr_attime_get_time(const ExprMgr_ptr self, const Expr_ptr e);
Expr_ptr ExprMgr_attime_get_untimed(const ExprMgr_ptr self, const Expr_ptr e);

/* ------------------------------------------------------- comparisons */

Expr_ptr ExprMgr_equal(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                       SymbTable_ptr st);
Expr_ptr ExprMgr_notequal(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                          SymbTable_ptr st);
Expr_ptr ExprMgr_lt(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_simplify_lt(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a,
                             const Expr_ptr b);
Expr_ptr ExprMgr_gt(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_simplify_gt(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a,
                             const Expr_ptr b);
Expr_ptr ExprMgr_le(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                    SymbTable_ptr st);
Expr_ptr ExprMgr_ge(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                    SymbTable_ptr st);

/* -------------------------------------------------------- arithmetic */

Expr_ptr ExprMgr_plus(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_minus(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_times(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* An integer division by 0 warns and stays a DIVIDE node; a word division
   by zero is an error. */
Expr_ptr ExprMgr_divide(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
/* A constant remainder by zero is an error. */
Expr_ptr ExprMgr_mod(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_unary_minus(const ExprMgr_ptr self, const Expr_ptr a);

/* ------------------------------------------------------------- words */

/* Shifts and rotations of a word constant by a constant amount from 0 to
   the width; a larger amount is an error. */
Expr_ptr ExprMgr_left_shift(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n);
Expr_ptr ExprMgr_right_shift(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n);
Expr_ptr ExprMgr_left_rotate(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n);
Expr_ptr ExprMgr_right_rotate(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr n);
/* range is COLON(high, low). */
Expr_ptr ExprMgr_bit_selection(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr range);
Expr_ptr ExprMgr_simplify_bit_selection(const ExprMgr_ptr self, SymbTable_ptr st,
                                        const Expr_ptr w, const Expr_ptr range);
Expr_ptr ExprMgr_concatenation(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_cast_bool(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_cast_word1(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_cast_signed(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_cast_unsigned(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_extend(const ExprMgr_ptr self, const Expr_ptr w, const Expr_ptr amount,
                        SymbTable_ptr st);
Expr_ptr ExprMgr_simplify_extend(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr w,
                                 const Expr_ptr amount);
Expr_ptr ExprMgr_simplify_wresize(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr w,
                                  const Expr_ptr width);
/* op is UWCONST or SWCONST. */
Expr_ptr ExprMgr_simplify_word_constant(const ExprMgr_ptr self, SymbTable_ptr st, int op,
                                        const Expr_ptr value, const Expr_ptr width);
Expr_ptr ExprMgr_wsizeof(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_cast_toint(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_floor(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_simplify_floor(const ExprMgr_ptr self, SymbTable_ptr st, const Expr_ptr a);

/* -------------------------------------------------------------- sets */

Expr_ptr ExprMgr_union(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b);
Expr_ptr ExprMgr_range(const ExprMgr_ptr self, const Expr_ptr low, const Expr_ptr high);
Expr_ptr ExprMgr_setin(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr b,
                       SymbTable_ptr st);

/* ---------------------------------------------------- plain builders */

Expr_ptr ExprMgr_wordarray_read(const ExprMgr_ptr self, const Expr_ptr array,
                                const Expr_ptr index);
Expr_ptr ExprMgr_wordarray_write(const ExprMgr_ptr self, const Expr_ptr array,
                                 const Expr_ptr index, const Expr_ptr value);
Expr_ptr ExprMgr_function(const ExprMgr_ptr self, const Expr_ptr fun, const Expr_ptr args);
/* CAST_TO_UNSIGNED_WORD(e, width): the operands swap places. */
Expr_ptr ExprMgr_cast_to_unsigned_word(const ExprMgr_ptr self, const Expr_ptr width,
                                       const Expr_ptr e);

/* ---------------------------------------------- helpers on constants */

/* kind is NUMBER_UNSIGNED_WORD or NUMBER_SIGNED_WORD; null for any other. */
Expr_ptr ExprMgr_word_max_value(const ExprMgr_ptr self, int width, int kind);
/* NUMBER or word constant, plus or minus one (words modulo 2^width). */
Expr_ptr ExprMgr_plus_one(const ExprMgr_ptr self, const Expr_ptr a);
Expr_ptr ExprMgr_minus_one(const ExprMgr_ptr self, const Expr_ptr a);
/* a NUMBER or word constant plus the integer of the NUMBER n. */
Expr_ptr ExprMgr_plus_number(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr n);
/* a must be a NUMBER or a word constant (anything else exits, code 4). */
boolean ExprMgr_is_equal_to_zero(const ExprMgr_ptr self, const Expr_ptr a);
boolean ExprMgr_is_ge_to_number(const ExprMgr_ptr self, const Expr_ptr a, const Expr_ptr n);

/* ------------------------------------------------------- simplifier */

/* The expression (type, left, right) through its simplifying constructor;
   any type without one gives the plain node. */
Expr_ptr ExprMgr_build_simplified(const ExprMgr_ptr self, SymbTable_ptr st, int type,
                                  const Expr_ptr left, const Expr_ptr right);
/* Rebuilds the expression bottom-up through ExprMgr_build_simplified.  The
   memo lives in the symbol table (emptied when a symbol is removed); with
   no table a memo private to the call is used.  An error raised inside is
   reported again as "An error occurred during Expr_simplify". */
Expr_ptr Expr_simplify(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr);

/* ------------------------------------------------- time and NEXT */

boolean ExprMgr_time_is_none(const ExprMgr_ptr self, int time);
boolean ExprMgr_time_is_current(const ExprMgr_ptr self, int time);
boolean ExprMgr_time_is_next(const ExprMgr_ptr self, int time);

/* Without a table no symbol is taken as frozen. */
int ExprMgr_get_time(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr);
/* A new array {earliest, latest}; the caller frees it with Mem_free. */
int* ExprMgr_get_time_interval(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr);
Expr_ptr ExprMgr_timed_to_untimed(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr,
                                  int curr_time);
Expr_ptr ExprMgr_untime(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr);
/* An ATTIME node occurs outside NEXT.  memo may be null. */
boolean ExprMgr_is_timed(const ExprMgr_ptr self, Expr_ptr expr, hash_ptr memo);
/* Over flattened expressions (the table is required): NEXT pushed down to
   the state variables, or removed. */
Expr_ptr ExprMgr_move_next_to_leaves(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr);
Expr_ptr ExprMgr_remove_next(const ExprMgr_ptr self, SymbTable_ptr st, Expr_ptr expr);

/* Class 0 state formula, 1 transition formula, 2 LTL, 3 CTL. */
boolean expr_check_formula_class(Expr_ptr expr, int formula_class);

#endif
