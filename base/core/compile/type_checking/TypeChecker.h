/* The type checker of a symbol table.

   Every symbol table owns one type checker. It gives the canonical type
   (symb_table.h) of an expression in a context (a module-instance path, or
   Nil), reports ill-typed expressions on the error stream, and checks what a
   model declares: the types of variables, the DEFINEs, the constraint
   sections and the properties.

   The checker is a master node walker: the rules live in checkers
   (checkers/CheckerBase.h) registered by node-kind range. Every computed
   type is memoized under the expression (or under the shared node
   CONTEXT(context, expression)); the memo is emptied on the first type error
   seen by a well-formedness query and on every redeclaration of a symbol. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPECHECKER_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPECHECKER_H

#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/utils/defs.h"

#define TYPE_CHECKER(x) ((TypeChecker_ptr)(x))
#define TYPE_CHECKER_CHECK_INSTANCE(x) core_assert(TYPE_CHECKER(x) != NULL)

/* Kinds of type violations (1 to 17). */
typedef enum TypeViolation_TAG {
  VIOLATION_UNDEFINED_IDENTIFIER = 1,
  VIOLATION_AMBIGUOUS_IDENTIFIER = 2,
  VIOLATION_ILLEGAL_TYPES = 3,
  VIOLATION_BACKWARD_COMPATIBLE = 4,
  VIOLATION_TYPE_WARNING = 5,
  VIOLATION_WORD_INDEX_RANGE = 6,
  VIOLATION_WORD_WIDTH = 7,
  VIOLATION_WORDARRAY_OPERAND_WIDTH = 8,
  VIOLATION_WORDARRAY_WIDTH = 9,
  VIOLATION_DUPLICATE_CONSTANTS = 10,
  VIOLATION_NESTED_ATTIME = 11,
  VIOLATION_ATTIME_TIME = 12,
  VIOLATION_PARAMETER_COUNT = 13,
  VIOLATION_PARAMETER_TYPE = 14,
  VIOLATION_NOT_CONSTANT = 15,
  VIOLATION_INVALID_RANGE = 16,
  VIOLATION_CLOCK_USAGE = 17
} TypeViolation;

boolean type_violation_is_valid(int violation);

/* ---------------------------------------------------------------- life cycle */

/* The checker of the table, with the core, statement and PSL checkers and
   the core type-in-expression walker registered. */
TypeChecker_ptr TypeChecker_create(SymbTable_ptr table);
/* A checker for the copied table: the same walkers, an empty memo. */
TypeChecker_ptr TypeChecker_copy(TypeChecker_ptr self, SymbTable_ptr table);
void TypeChecker_destroy(TypeChecker_ptr self);

SymbTable_ptr TypeChecker_get_symb_table(const TypeChecker_ptr self);
/* The master walker of the type-in-expression walkers (kept by the
   checker). */
MasterNodeWalker_ptr TypeChecker_get_type_in_expr_walker(const TypeChecker_ptr self);

/* -------------------------------------------------------------------- typing */

/* The type of the expression in the context (Nil for none): the memo first,
   else the checkers. Reports violations on the error stream. */
SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context);
/* The checkers' answer, without the search for clocks. */
SymbType_ptr TypeChecker_get_expression_type(TypeChecker_ptr self, node_ptr expr,
                                             node_ptr context);
/* The checkers' answer; unless skip_clock_search, an expression whose left
   operand holds a clock is a violation. */
SymbType_ptr type_checker_get_expression_type(TypeChecker_ptr self, node_ptr expr,
                                              node_ptr context, boolean skip_clock_search);

boolean TypeChecker_is_expression_wellformed(TypeChecker_ptr self, node_ptr expr);
/* A null expression is well formed. */
boolean TypeChecker_is_expression_wellformed_in_context(TypeChecker_ptr self, node_ptr expr,
                                                        node_ptr context);

/* Whether the memo holds a type for the expression in the context (nothing
   is computed). */
boolean TypeChecker_is_type_memoized(TypeChecker_ptr self, node_ptr expr, node_ptr context);
/* The same query under its other name. */
boolean type_checker_is_expression_typed(TypeChecker_ptr self, node_ptr expr, node_ptr context);

/* The memo, by key (the expression or CONTEXT(context, expression)). Null
   while memoizing is off. */
SymbType_ptr TypeChecker_get_memoized_type(TypeChecker_ptr self, node_ptr key);
/* Stores the type (only while memoizing is on) and returns it. */
SymbType_ptr TypeChecker_memoize_type(TypeChecker_ptr self, node_ptr key, SymbType_ptr type);
/* false turns memoizing off one more level; true turns one level back on. */
void TypeChecker_enable_memoizing(TypeChecker_ptr self, boolean enabled);
boolean type_checker_is_memoizing_enabled(const TypeChecker_ptr self);

/* The outermost, leftmost sub-expression of the type, or Nil. */
node_ptr TypeChecker_find_type_in_expr(TypeChecker_ptr self, node_ptr expr, node_ptr context,
                                       SymbType_ptr type);

/* ------------------------------------------------------ model declarations */

/* The declared type of the variable name is well formed (reports
   violations). */
boolean TypeChecker_is_type_wellformed(TypeChecker_ptr self, SymbType_ptr type, node_ptr name);
boolean TypeChecker_check_layer(TypeChecker_ptr self, SymbLayer_ptr layer);
boolean TypeChecker_check_all_layers(TypeChecker_ptr self);
/* Each argument is the expression of one section of a flattened model; all
   are checked, the result is their conjunction. */
boolean TypeChecker_check_constraints(TypeChecker_ptr self, node_ptr init, node_ptr trans,
                                      node_ptr invar, node_ptr assign, node_ptr urgent,
                                      node_ptr justice, node_ptr compassion);
/* The formula of a property of the statement kind SPEC, LTLSPEC, PSLSPEC,
   INVARSPEC or COMPUTE. */
boolean type_checker_check_property_formula(TypeChecker_ptr self, int statement_kind,
                                            node_ptr formula);

/* ----------------------------------------------------------------- reports */

/* "\nTYPE ERROR " or "\nTYPE WARNING ", the file, the line of the
   expression (when not 0) and " : ", on the error stream. */
void TypeChecker_print_error_message(TypeChecker_ptr self, node_ptr expr, boolean is_error);
/* The handler of the violations found in declarations: true for an
   error. */
boolean type_checker_viol_handler(TypeChecker_ptr self, TypeViolation violation, node_ptr expr);

#endif
