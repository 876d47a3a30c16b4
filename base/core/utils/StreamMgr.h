/* The stream manager: the output stream, the error stream and the input
   FILE of a run. Results go to the output stream, errors and warnings to
   the error stream.

   Redirection: take the current FILE with StreamMgr_release_output_file,
   install the new one with StreamMgr_set_output_stream; to restore, release
   the redirected FILE, close it, and install the FILE held. Releasing first
   keeps StreamMgr_set_output_stream from closing the FILE to reinstall. */
#ifndef TESK_BASE_CORE_UTILS_STREAMMGR_H
#define TESK_BASE_CORE_UTILS_STREAMMGR_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/defs.h"

typedef struct StreamMgr_TAG* StreamMgr_ptr;

#define STREAM_MGR(x) ((StreamMgr_ptr)(x))
#define STREAM_MGR_CHECK_INSTANCE(x) core_assert(STREAM_MGR(x) != NULL)

/* Error OStream on stderr, output OStream on stdout, input stdin. */
StreamMgr_ptr StreamMgr_create(void);
/* Destroys both OStreams (closing their FILEs unless stdout or stderr),
   closes the input FILE unless it is stdin, frees the manager. */
void StreamMgr_destroy(StreamMgr_ptr self);

/* Creates a manager and stores it under ENV_STREAM_MANAGER. */
void stream_pkg_init(const KavloEnv_ptr env);
/* Removes the manager from the environment and destroys it. */
void stream_pkg_quit(const KavloEnv_ptr env);
/* The environment's stream manager, or null when none is stored. */
StreamMgr_ptr StreamMgr_get(const KavloEnv_ptr env);

/* A FILE other than the current one replaces it; the current one is
   flushed and closed unless it is stdout or stderr. */
void StreamMgr_set_error_stream(StreamMgr_ptr self, FILE* err);
void StreamMgr_set_output_stream(StreamMgr_ptr self, FILE* out);
/* Replaces the input FILE; the old one is neither flushed nor closed. */
void StreamMgr_set_input_stream(StreamMgr_ptr self, FILE* in);

/* Return the FILE and leave the stream without one, closing nothing. */
FILE* StreamMgr_release_output_file(StreamMgr_ptr self);
FILE* StreamMgr_release_error_file(StreamMgr_ptr self);

FILE* StreamMgr_get_error_stream(const StreamMgr_ptr self);
FILE* StreamMgr_get_output_stream(const StreamMgr_ptr self);
FILE* StreamMgr_get_input_stream(const StreamMgr_ptr self);
OStream_ptr StreamMgr_get_output_ostream(const StreamMgr_ptr self);
OStream_ptr StreamMgr_get_error_ostream(const StreamMgr_ptr self);

void StreamMgr_print_output(const StreamMgr_ptr self, const char* fmt, ...);
void StreamMgr_nprint_output(const StreamMgr_ptr self,
                             MasterPrinter_ptr printer, const char* fmt, ...);
void StreamMgr_print_error(const StreamMgr_ptr self, const char* fmt, ...);
void StreamMgr_nprint_error(const StreamMgr_ptr self,
                            MasterPrinter_ptr printer, const char* fmt, ...);

/* Flushes the error stream, then the output stream. */
void StreamMgr_flush_streams(const StreamMgr_ptr self);

/* Indentation of both streams, output first; the size read is the output
   stream's. */
void StreamMgr_inc_indent_size(StreamMgr_ptr self);
void StreamMgr_dec_indent_size(StreamMgr_ptr self);
void StreamMgr_reset_indent_size(StreamMgr_ptr self);
void StreamMgr_set_indent_size(StreamMgr_ptr self, int indent);
int StreamMgr_get_indent_size(const StreamMgr_ptr self);

#endif
