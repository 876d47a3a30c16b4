/* The printing options of trace plugins. */
#include <string.h>

#include "base/core/opt/opt.h"
#include "base/core/trace/TraceOpt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OptsHandler.h"
#include "kdd/util/util.h"

typedef struct TraceOpt_TAG {
  StreamMgr_ptr stream_mgr;
  boolean obfuscate;
  boolean show_defines;
  boolean show_defines_with_next;
  int from_here;
  int to_here;
  OStream_ptr output;
  char* hiding_prefix; /* owned copy */
  regex_t* regexp;     /* owned, compiled */
} TraceOpt;

TraceOpt_ptr TraceOpt_create(StreamMgr_ptr streams)
{
  TraceOpt_ptr self = ALLOC(TraceOpt, 1);
  self->stream_mgr = streams;
  self->obfuscate = false;
  self->show_defines = true;
  self->show_defines_with_next = true;
  self->from_here = 0;
  self->to_here = 0;
  self->output = OStream_create(StreamMgr_get_output_stream(streams));
  self->hiding_prefix = NULL;
  self->regexp = NULL;
  return self;
}

static void trace_opt_free_regexp(TraceOpt_ptr self)
{
  if (self->regexp == NULL) return;
  regfree(self->regexp);
  FREE(self->regexp);
  self->regexp = NULL;
}

void TraceOpt_destroy(TraceOpt_ptr self)
{
  TRACE_OPT_CHECK_INSTANCE(self);
  OStream_destroy_safe(self->output);
  trace_opt_free_regexp(self);
  FREE(self->hiding_prefix);
  FREE(self);
}

TraceOpt_ptr trace_opt_update_from_env(const KavloEnv_ptr env)
{
  TraceOpt_ptr self = TraceOpt_create(StreamMgr_get(env));
  OptsHandler_ptr opts = OptsHandler_get(env);
  self->show_defines = opt_traces_show_defines(opts);
  self->show_defines_with_next =
      opt_backward_compatibility(opts) ? false : opt_traces_show_defines_with_next(opts);
  TraceOpt_set_hiding_prefix(self, get_traces_hiding_prefix(opts));

  trace_opt_free_regexp(self);
  const char* re = get_traces_regexp(opts);
  if (re != NULL) {
    self->regexp = ALLOC(regex_t, 1);
    if (regcomp(self->regexp, re, REG_EXTENDED | REG_NOSUB) != 0) {
      FREE(self->regexp);
      self->regexp = NULL;
      TraceOpt_destroy(self);
      ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d:%s: processing regular expression: %s",
                              __FILE__, __LINE__, "trace_opt_update_from_env", re);
    }
  }
  return self;
}

boolean TraceOpt_obfuscate(TraceOpt_ptr self) { return self->obfuscate; }
void TraceOpt_set_obfuscate(TraceOpt_ptr self, boolean obfuscate) { self->obfuscate = obfuscate; }
boolean TraceOpt_show_defines(TraceOpt_ptr self) { return self->show_defines; }
void TraceOpt_set_show_defines(TraceOpt_ptr self, boolean show_defines)
{
  self->show_defines = show_defines;
}
boolean TraceOpt_show_defines_with_next(TraceOpt_ptr self) { return self->show_defines_with_next; }
void TraceOpt_set_show_defines_with_next(TraceOpt_ptr self, boolean show_defines_with_next)
{
  self->show_defines_with_next = show_defines_with_next;
}
int TraceOpt_from_here(TraceOpt_ptr self) { return self->from_here; }
void TraceOpt_set_from_here(TraceOpt_ptr self, int index) { self->from_here = index; }
int TraceOpt_to_here(TraceOpt_ptr self) { return self->to_here; }
void TraceOpt_set_to_here(TraceOpt_ptr self, int index) { self->to_here = index; }
OStream_ptr TraceOpt_output_stream(TraceOpt_ptr self) { return self->output; }

void TraceOpt_set_output_stream(TraceOpt_ptr self, FILE* out)
{
  /* the old FILE is detached, not closed */
  OStream_destroy_safe(self->output);
  self->output = OStream_create(out);
}

const char* TraceOpt_hiding_prefix(TraceOpt_ptr self) { return self->hiding_prefix; }

void TraceOpt_set_hiding_prefix(TraceOpt_ptr self, const char* hiding_prefix)
{
  FREE(self->hiding_prefix);
  self->hiding_prefix = hiding_prefix != NULL ? Mem_strdup(hiding_prefix) : NULL;
}

regex_t* TraceOpt_regexp(TraceOpt_ptr self) { return self->regexp; }
