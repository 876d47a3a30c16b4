/* The PSL checker "PSL Type Checker" (node kinds 1000 to 1061): the types of
   PSL properties; their core operands are typed through the type checker's
   chain. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERPSL_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERPSL_H

#include "base/core/compile/type_checking/checkers/CheckerBase.h"

CheckerBase_ptr CheckerPsl_create(const KavloEnv_ptr env);

SymbType_ptr checker_psl_check_expr(CheckerBase_ptr self, node_ptr expr, node_ptr context);
boolean checker_psl_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr expr);

#endif
