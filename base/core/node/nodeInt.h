/* Package-private helpers of the node package. */
#ifndef TESK_BASE_CORE_NODE_NODEINT_H
#define TESK_BASE_CORE_NODE_NODEINT_H

#include <stdarg.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Reports an error met by the node package through the environment's error
   manager: ErrorMgr_internal_error when internal is true, otherwise
   ErrorMgr_report_error; either unwinds to the innermost guarded block or
   ends the process.  An environment without an error manager (early
   start-up) gets the message on its error stream and exit status 1. */
[[noreturn]] void node_pkg_report_error(KavloEnv_ptr env, boolean internal,
                                        const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

/* The text of a printf format with its arguments. */
std::string node_pkg_vformat(const char* fmt, va_list args);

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
