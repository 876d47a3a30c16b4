/* Layout of CheckerStatement and the routines of derived checkers. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERSTATEMENT_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERSTATEMENT_PRIVATE_H

#include "base/core/compile/type_checking/checkers/CheckerCore_private.h"
#include "base/core/compile/type_checking/checkers/CheckerStatement.h"

typedef struct CheckerStatement_TAG {
  CheckerBase __parent__;
  boolean inside_attime; /* while the operand of an ATTIME is typed */
} CheckerStatement;

void checker_statement_init(CheckerStatement_ptr self, const KavloEnv_ptr env, const char* name,
                            int low, size_t num);
void checker_statement_deinit(CheckerStatement_ptr self);
void checker_statement_copy_aux(const CheckerStatement_ptr self, CheckerStatement_ptr copy);

#endif
