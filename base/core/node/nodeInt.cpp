/* Reporting and logging helpers of the node package. */
#include "base/core/node/nodeInt.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

static StreamMgr_ptr node_pkg_streams(KavloEnv_ptr env) {
  return env != NULL ? StreamMgr_get(env) : NULL;
}

static FILE* node_pkg_error_file(KavloEnv_ptr env) {
  StreamMgr_ptr streams = node_pkg_streams(env);
  FILE* err = streams != NULL ? StreamMgr_get_error_stream(streams) : NULL;
  return err != NULL ? err : stderr;
}

std::string node_pkg_vformat(const char* fmt, va_list args) {
  va_list again;
  va_copy(again, args);
  const int length = vsnprintf(NULL, 0, fmt, args);
  std::string text(length > 0 ? (size_t)length : 0, '\0');
  if (length > 0) vsnprintf(&text[0], (size_t)length + 1, fmt, again);
  va_end(again);
  return text;
}

void node_pkg_report_error(KavloEnv_ptr env, boolean internal, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = node_pkg_vformat(fmt, args);
  va_end(args);

  ErrorMgr_ptr errmgr = env != NULL ? ErrorMgr_get(env) : NULL;
  if (errmgr != NULL) {
    if (internal) ErrorMgr_internal_error(errmgr, "%s", text.c_str());
    ErrorMgr_report_error(errmgr, "%s", text.c_str());
  }

  StreamMgr_ptr streams = node_pkg_streams(env);
  if (streams != NULL) StreamMgr_flush_streams(streams);
  fflush(stdout);
  FILE* err = node_pkg_error_file(env);
  fprintf(err, internal ? "\n\n*** internal error *** \n%s" : "\n%s", text.c_str());
  fflush(err);
  exit(1);
}

boolean node_pkg_verbose_level_gt(KavloEnv_ptr env, int level) {
  if (env == NULL) return false;
  OptsHandler_ptr opts = OptsHandler_get(env);
  return opts != NULL && opt_verbose_level_gt(opts, level);
}

void node_pkg_log(KavloEnv_ptr env, const char* fmt, ...) {
  if (env == NULL) return;
  Logger_ptr logger = Logger_get(env);
  if (logger == NULL) return;
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(Logger_get_ostream(logger), fmt, args);
  va_end(args);
}

void node_pkg_print_error(KavloEnv_ptr env, const char* fmt, ...) {
  StreamMgr_ptr streams = node_pkg_streams(env);
  va_list args;
  va_start(args, fmt);
  if (streams != NULL) {
    OStream_vprintf(StreamMgr_get_error_ostream(streams), fmt, args);
  }
  else {
    vfprintf(stderr, fmt, args);
  }
  va_end(args);
}
