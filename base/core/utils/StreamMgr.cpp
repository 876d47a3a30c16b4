/* The stream manager of the environment. */
#include "base/core/utils/StreamMgr.h"

typedef struct StreamMgr_TAG {
  OStream_ptr err_stream; /* owned */
  OStream_ptr out_stream; /* owned */
  FILE* in_stream;        /* owned unless it is stdin */
} StreamMgr;

StreamMgr_ptr StreamMgr_create(void) {
  StreamMgr_ptr self = ALLOC(StreamMgr, 1);
  STREAM_MGR_CHECK_INSTANCE(self);
  self->err_stream = OStream_create(stderr);
  self->out_stream = OStream_create(stdout);
  self->in_stream = stdin;
  return self;
}

void StreamMgr_destroy(StreamMgr_ptr self) {
  OStream_destroy(self->err_stream);
  OStream_destroy(self->out_stream);
  if (self->in_stream != NULL && self->in_stream != stdin) fclose(self->in_stream);
  FREE(self);
}

void stream_pkg_init(const KavloEnv_ptr env) {
  KavloEnv_set_value(env, ENV_STREAM_MANAGER, StreamMgr_create());
}

void stream_pkg_quit(const KavloEnv_ptr env) {
  StreamMgr_ptr self = STREAM_MGR(KavloEnv_remove_value(env, ENV_STREAM_MANAGER));
  if (self != NULL) StreamMgr_destroy(self);
}

StreamMgr_ptr StreamMgr_get(const KavloEnv_ptr env) {
  return STREAM_MGR(KavloEnv_get_value(env, ENV_STREAM_MANAGER));
}

void StreamMgr_set_error_stream(StreamMgr_ptr self, FILE* err) {
  OStream_set_stream(self->err_stream, err);
}

void StreamMgr_set_output_stream(StreamMgr_ptr self, FILE* out) {
  OStream_set_stream(self->out_stream, out);
}

void StreamMgr_set_input_stream(StreamMgr_ptr self, FILE* in) {
  self->in_stream = in;
}

FILE* StreamMgr_release_output_file(StreamMgr_ptr self) {
  return OStream_release_stream(self->out_stream);
}

FILE* StreamMgr_release_error_file(StreamMgr_ptr self) {
  return OStream_release_stream(self->err_stream);
}

FILE* StreamMgr_get_error_stream(const StreamMgr_ptr self) {
  return OStream_get_stream(self->err_stream);
}

FILE* StreamMgr_get_output_stream(const StreamMgr_ptr self) {
  return OStream_get_stream(self->out_stream);
}

FILE* StreamMgr_get_input_stream(const StreamMgr_ptr self) {
  return self->in_stream;
}

OStream_ptr StreamMgr_get_output_ostream(const StreamMgr_ptr self) {
  return self->out_stream;
}

OStream_ptr StreamMgr_get_error_ostream(const StreamMgr_ptr self) {
  return self->err_stream;
}

void StreamMgr_print_output(const StreamMgr_ptr self, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(self->out_stream, fmt, args);
  va_end(args);
}

void StreamMgr_nprint_output(const StreamMgr_ptr self,
                             MasterPrinter_ptr printer, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OStream_nvprintf(self->out_stream, printer, fmt, args);
  va_end(args);
}

void StreamMgr_print_error(const StreamMgr_ptr self, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OStream_vprintf(self->err_stream, fmt, args);
  va_end(args);
}

void StreamMgr_nprint_error(const StreamMgr_ptr self,
                            MasterPrinter_ptr printer, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OStream_nvprintf(self->err_stream, printer, fmt, args);
  va_end(args);
}

void StreamMgr_flush_streams(const StreamMgr_ptr self) {
  OStream_flush(self->err_stream);
  OStream_flush(self->out_stream);
}

void StreamMgr_inc_indent_size(StreamMgr_ptr self) {
  OStream_inc_indent(self->out_stream);
  OStream_inc_indent(self->err_stream);
}

void StreamMgr_dec_indent_size(StreamMgr_ptr self) {
  OStream_dec_indent(self->out_stream);
  OStream_dec_indent(self->err_stream);
}

void StreamMgr_reset_indent_size(StreamMgr_ptr self) {
  OStream_reset_indent(self->out_stream);
  OStream_reset_indent(self->err_stream);
}

void StreamMgr_set_indent_size(StreamMgr_ptr self, int indent) {
  OStream_set_indent(self->out_stream, indent);
  OStream_set_indent(self->err_stream, indent);
}

int StreamMgr_get_indent_size(const StreamMgr_ptr self) {
  return OStream_get_indent(self->out_stream);
}
