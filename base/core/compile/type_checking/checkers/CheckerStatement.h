/* The statement checker "Statements ZDL Type Checker" (node kinds 100 to
   131): the statement nodes that wrap a constraint, an assignment list, a
   DEFINE or a specification. Derived from the core checker. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERSTATEMENT_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERSTATEMENT_H

#include "base/core/compile/type_checking/checkers/CheckerBase.h"

typedef struct CheckerStatement_TAG* CheckerStatement_ptr;
#define CHECKER_STATEMENT(x) ((CheckerStatement_ptr)(x))

CheckerStatement_ptr CheckerStatement_create(const KavloEnv_ptr env);

SymbType_ptr checker_statement_check_expr(CheckerBase_ptr self, node_ptr expr, node_ptr context);
boolean checker_statement_viol_handler(CheckerBase_ptr self, TypeViolation violation,
                                       node_ptr expr);
void checker_statement_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr);

#endif
