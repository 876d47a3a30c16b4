/* The logger of the environment. */
#include "base/core/utils/Logger.h"

#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"

typedef struct Logger_TAG {
  OStream_ptr stream; /* owned */
} Logger;

/* Whether messages of the given level are printed: the option verbose_level
   of the table is at least the level. Without a table, or before the option
   is registered, the verbose level is 0. */
static boolean logger_verbose_level_ge(const OptsHandler_ptr opts, int level) {
  static const char* const name = "verbose_level";
  int verbose = 0;
  if (opts != NULL && OptsHandler_is_option_registered(opts, name)) {
    verbose = OptsHandler_get_int_option_value(opts, name);
  }
  return verbose >= level;
}

Logger_ptr Logger_create(FILE* stream) {
  Logger_ptr self = ALLOC(Logger, 1);
  LOGGER_CHECK_INSTANCE(self);
  self->stream = OStream_create(stream);
  return self;
}

void Logger_destroy(Logger_ptr self) {
  OStream_destroy(self->stream);
  FREE(self);
}

void logger_pkg_init(const KavloEnv_ptr env) {
  StreamMgr_ptr streams = StreamMgr_get(env);
  STREAM_MGR_CHECK_INSTANCE(streams);
  KavloEnv_set_value(env, ENV_LOGGER,
                     Logger_create(StreamMgr_get_error_stream(streams)));
}

void logger_pkg_quit(const KavloEnv_ptr env) {
  Logger_ptr self = LOGGER(KavloEnv_remove_value(env, ENV_LOGGER));
  if (self != NULL) Logger_destroy(self);
}

Logger_ptr Logger_get(const KavloEnv_ptr env) {
  return LOGGER(KavloEnv_get_value(env, ENV_LOGGER));
}

void Logger_log(const Logger_ptr self, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(self->stream, fmt, args);
  va_end(args);
}

void Logger_nlog(const Logger_ptr self, MasterPrinter_ptr printer,
                 const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OStream_nvprintf(self->stream, printer, fmt, args);
  va_end(args);
}

void Logger_log_at_level(const Logger_ptr self, const OptsHandler_ptr opts,
                         int level, const char* fmt, ...) {
  if (!logger_verbose_level_ge(opts, level)) return;
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(self->stream, fmt, args);
  va_end(args);
}

void Logger_nlog_at_level(const Logger_ptr self, MasterPrinter_ptr printer,
                          const OptsHandler_ptr opts, int level,
                          const char* fmt, ...) {
  if (!logger_verbose_level_ge(opts, level)) return;
  va_list args;
  va_start(args, fmt);
  OStream_nvprintf(self->stream, printer, fmt, args);
  va_end(args);
}

FILE* Logger_get_stream(const Logger_ptr self) {
  return OStream_get_stream(self->stream);
}

OStream_ptr Logger_get_ostream(const Logger_ptr self) { return self->stream; }

void Logger_inc_indent(Logger_ptr self) { OStream_inc_indent(self->stream); }
void Logger_dec_indent(Logger_ptr self) { OStream_dec_indent(self->stream); }
int Logger_get_indent(const Logger_ptr self) {
  return OStream_get_indent(self->stream);
}
void Logger_reset_indent(Logger_ptr self) { OStream_reset_indent(self->stream); }
void Logger_set_indent(Logger_ptr self, int indent) {
  OStream_set_indent(self->stream, indent);
}
