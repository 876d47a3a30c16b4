/* The logger: one OStream on the error stream for progress and diagnostic
   messages. It adds nothing to the text (no prefix, level or time stamp). */
#ifndef TESK_BASE_CORE_UTILS_LOGGER_H
#define TESK_BASE_CORE_UTILS_LOGGER_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/defs.h"

typedef struct Logger_TAG* Logger_ptr;

#define LOGGER(x) ((Logger_ptr)(x))
#define LOGGER_CHECK_INSTANCE(x) core_assert(LOGGER(x) != NULL)

Logger_ptr Logger_create(FILE* stream);
/* Destroys the OStream (its FILE is closed unless stdout or stderr). */
void Logger_destroy(Logger_ptr self);

/* Creates the logger on the stream manager's error FILE of the moment and
   stores it under ENV_LOGGER; it keeps that FILE afterwards. */
void logger_pkg_init(const KavloEnv_ptr env);
/* Removes the logger from the environment and destroys it. */
void logger_pkg_quit(const KavloEnv_ptr env);
/* The environment's logger, or null when none is stored. */
Logger_ptr Logger_get(const KavloEnv_ptr env);

void Logger_log(const Logger_ptr self, const char* fmt, ...);
void Logger_nlog(const Logger_ptr self, MasterPrinter_ptr printer,
                 const char* fmt, ...);
/* Print only when the option verbose_level of the table is at least the
   given level (a table without the option counts as level 0). */
void Logger_log_at_level(const Logger_ptr self, const OptsHandler_ptr opts,
                         int level, const char* fmt, ...);
void Logger_nlog_at_level(const Logger_ptr self, MasterPrinter_ptr printer,
                          const OptsHandler_ptr opts, int level,
                          const char* fmt, ...);

FILE* Logger_get_stream(const Logger_ptr self);
OStream_ptr Logger_get_ostream(const Logger_ptr self);

void Logger_inc_indent(Logger_ptr self);
void Logger_dec_indent(Logger_ptr self);
int Logger_get_indent(const Logger_ptr self);
void Logger_reset_indent(Logger_ptr self);
void Logger_set_indent(Logger_ptr self, int indent);

#endif
