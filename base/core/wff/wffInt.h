/* Package-private routines of the wff package. */
#ifndef TESK_BASE_CORE_WFF_WFFINT_H
#define TESK_BASE_CORE_WFF_WFFINT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/node.h"

/* Prints message on the error stream, then the expression with the wff
   printer, a newline and the expression with the sexp printer. */
void wff_print_expression_report(KavloEnv_ptr env, const char* message, node_ptr expr);

/* Prints message on the standard output, then "<file>:<line>:<func>:
   reached invalid code" on the standard error, and exits with status 4. */
[[noreturn]] void wff_unreachable(const char* message, const char* file, int line,
                                  const char* func);
#define WFF_UNREACHABLE(message) wff_unreachable(message, __FILE__, __LINE__, __func__)
#define WFF_UNREACHABLE_IN(message, func) wff_unreachable(message, __FILE__, __LINE__, func)

#endif
