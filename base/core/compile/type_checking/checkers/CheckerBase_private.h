/* Layout of CheckerBase and the routines of derived checkers. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERBASE_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERBASE_PRIVATE_H

#include "base/core/compile/type_checking/checkers/CheckerBase.h"
#include "base/core/node/NodeWalker_private.h"

typedef SymbType_ptr (*CheckerBase_check_expression_fn)(CheckerBase_ptr self, node_ptr expr,
                                                        node_ptr context);
typedef boolean (*CheckerBase_viol_handler_fn)(CheckerBase_ptr self, TypeViolation violation,
                                               node_ptr expr);
typedef void (*CheckerBase_print_operator_fn)(CheckerBase_ptr self, FILE* out, node_ptr expr);

typedef struct CheckerBase_TAG {
  NodeWalker __parent__;
  CheckerBase_check_expression_fn check_expression; /* virtual */
  CheckerBase_viol_handler_fn viol_handler;         /* virtual */
  CheckerBase_print_operator_fn print_operator;     /* virtual */
} CheckerBase;

void CheckerBase_init(CheckerBase_ptr self, const KavloEnv_ptr env, const char* name, int low,
                      size_t num);
void CheckerBase_deinit(CheckerBase_ptr self);
void checker_base_copy_aux(const CheckerBase_ptr self, CheckerBase_ptr copy);

/* The type of an operand: by the checker itself when it covers the kind,
   else through the type checker's chain. */
SymbType_ptr checker_base_type_of(CheckerBase_ptr self, node_ptr expr, node_ptr context);
/* Reports the violation for expr (wrapped as CONTEXT(context, expr) when
   a context is given); true when it is an error. */
boolean checker_base_report(CheckerBase_ptr self, TypeViolation violation, node_ptr expr,
                            node_ptr context);
/* The violation for wrong operand types: backward compatible when every
   given type (null ones ignored) is boolean, enumerative or integer. */
TypeViolation checker_base_violation_of(SymbType_ptr a, SymbType_ptr b);

/* The common decision of the handlers for the operator violations: -1 when
   nothing is to be printed (a warning that is off), else 1 for an error and
   0 for a warning; *prefix receives "illegal " or "potentially incorrect ". */
int checker_base_operator_violation_mode(CheckerBase_ptr self, TypeViolation violation,
                                         const char** prefix);
/* The same decision; unless it is -1, the header and the prefix are
   printed on the error stream. */
int checker_base_begin_operator_report(CheckerBase_ptr self, TypeViolation violation,
                                       node_ptr expr);
/* The expression of a reported node, its context (or Nil) in *context. */
node_ptr checker_base_unwrap(node_ptr reported, node_ptr* context);

/* What a violation handler works with: the environment, the type checker,
   the error stream, and the reported expression with its context (or Nil). */
struct CheckerViolation {
  KavloEnv_ptr env;
  TypeChecker_ptr checker;
  FILE* err;
  node_ptr expr;
  node_ptr context;
};
CheckerViolation checker_base_violation(CheckerBase_ptr self, node_ptr reported);

#endif
