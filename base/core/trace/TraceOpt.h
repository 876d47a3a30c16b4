/* The printing options handed to a trace plugin with the trace to print:
   the output, the slice of states, whether defines are shown, name
   obfuscation, and the two filters that hide symbols (a hiding prefix and
   an extended regular expression). */
#ifndef TESK_BASE_CORE_TRACE_TRACEOPT_H
#define TESK_BASE_CORE_TRACE_TRACEOPT_H

#include <regex.h>
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/defs.h"

typedef struct TraceOpt_TAG* TraceOpt_ptr;

#define TRACE_OPT(x) ((TraceOpt_ptr)(x))
#define TRACE_OPT_CHECK_INSTANCE(x) core_assert(TRACE_OPT(x) != NULL)

/* Defaults: no obfuscation, defines shown (also those with next), no
   slice, output over the stream manager's output FILE, no filters. */
TraceOpt_ptr TraceOpt_create(StreamMgr_ptr streams);
/* A new record refreshed from the environment's options; an expression
   of "traces_regexp" that does not compile is an internal error. */
TraceOpt_ptr trace_opt_update_from_env(const KavloEnv_ptr env);
/* Frees the output OStream without closing its FILE. */
void TraceOpt_destroy(TraceOpt_ptr self);

boolean TraceOpt_obfuscate(TraceOpt_ptr self);
void TraceOpt_set_obfuscate(TraceOpt_ptr self, boolean obfuscate);
boolean TraceOpt_show_defines(TraceOpt_ptr self);
void TraceOpt_set_show_defines(TraceOpt_ptr self, boolean show_defines);
boolean TraceOpt_show_defines_with_next(TraceOpt_ptr self);
void TraceOpt_set_show_defines_with_next(TraceOpt_ptr self, boolean show_defines_with_next);
int TraceOpt_from_here(TraceOpt_ptr self);
void TraceOpt_set_from_here(TraceOpt_ptr self, int index);
int TraceOpt_to_here(TraceOpt_ptr self);
void TraceOpt_set_to_here(TraceOpt_ptr self, int index);
OStream_ptr TraceOpt_output_stream(TraceOpt_ptr self);
/* Detaches the current FILE (not closed) and attaches out. */
void TraceOpt_set_output_stream(TraceOpt_ptr self, FILE* out);
const char* TraceOpt_hiding_prefix(TraceOpt_ptr self);
/* Stores a copy. */
void TraceOpt_set_hiding_prefix(TraceOpt_ptr self, const char* hiding_prefix);
/* The compiled expression or null. */
regex_t* TraceOpt_regexp(TraceOpt_ptr self);

#endif
