/* Package-private helpers of the node package. */
#ifndef TESK_BASE_CORE_NODE_NODEINT_H
#define TESK_BASE_CORE_NODE_NODEINT_H

#include "base/core/cinit/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Ends the run on an error met by the node package: writes the message on
   the error stream ("*** internal error ***" framed when internal is true)
   and exits with status 1.  Stands in for the error manager's
   report_error/internal_error until that service exists. */
[[noreturn]] void node_pkg_report_error(KavloEnv_ptr env, boolean internal,
                                        const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

/* True when the environment's option verbose_level is above level (false
   when the environment has no option handler). */
boolean node_pkg_verbose_level_gt(KavloEnv_ptr env, int level);

/* Writes on the environment's logger (nothing without a logger). */
void node_pkg_log(KavloEnv_ptr env, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

/* Writes on the stream manager's error stream (stderr without one). */
void node_pkg_print_error(KavloEnv_ptr env, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

#endif
