/* The core checker "Core ZDL Type Checker" (node kinds 133 to 269): the type
   rules of the expressions of the modelling language, the bodies of their
   type-error messages and the operator texts they quote. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERCORE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERCORE_H

#include "base/core/compile/type_checking/checkers/CheckerBase.h"

CheckerBase_ptr CheckerCore_create(const KavloEnv_ptr env);

SymbType_ptr checker_core_check_expr(CheckerBase_ptr self, node_ptr expr, node_ptr context);
boolean checker_core_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr expr);
void checker_core_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr);
/* The text the messages give an operator kind ("&", "EX", "<<<", ...);
   NULL for a kind whose text depends on the node (numbers, words). */
const char* CheckerCore_operator_text(int kind);

#endif
