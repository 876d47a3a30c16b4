/* The base of the checkers of a type checker: a node walker for a range of
   node kinds with three virtual operations, check_expression (the type of
   an expression in a context), viol_handler (reports a violation; true when
   it is an error) and print_operator (the operator text of the
   messages). */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERBASE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERBASE_H

#include <stdio.h>

#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeWalker.h"

typedef struct CheckerBase_TAG* CheckerBase_ptr;
#define CHECKER_BASE(x) ((CheckerBase_ptr)(x))
#define CHECKER_BASE_CHECK_INSTANCE(x) core_assert(CHECKER_BASE(x) != NULL)

/* A checker whose operations are the pure virtual ones (internal errors). */
CheckerBase_ptr CheckerBase_create(const KavloEnv_ptr env, const char* name, int low,
                                   size_t num);

SymbType_ptr CheckerBase_check_expression(CheckerBase_ptr self, node_ptr expr, node_ptr context);
boolean CheckerBase_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr expr);
void CheckerBase_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr);

/* The type checker the checker is registered in. */
TypeChecker_ptr CheckerBase_get_type_checker(const CheckerBase_ptr self);

/* Prints the type of the expression in the context (for messages). */
void check_base_print_type(CheckerBase_ptr self, FILE* out, node_ptr expr, node_ptr context);

#endif
