/* Output streams with indentation. */
#include "base/core/utils/OStream.h"

#include <string.h>

#include "base/core/utils/UtilsIO_private.h"

typedef struct OStream_TAG {
  FILE* stream;          /* null once released: nothing is printed */
  int indent;            /* two blanks per level; not bounded below */
  boolean split_newline; /* indent after each newline of a format */
  boolean at_line_start; /* the last character written was a newline */
} OStream;

static boolean ostream_is_std(FILE* stream) {
  return stream == stdout || stream == stderr;
}

/* Flushes the FILE (when there is one) and closes it unless standard. */
static void ostream_flush_and_close(FILE* stream) {
  if (stream == NULL) return;
  fflush(stream);
  if (!ostream_is_std(stream)) fclose(stream);
}

static void ostream_write_indent(OStream_ptr self) {
  for (int i = 0; i < self->indent; ++i) fputs("  ", self->stream);
}

OStream_ptr OStream_create(FILE* stream) {
  OStream_ptr self = ALLOC(OStream, 1);
  OSTREAM_CHECK_INSTANCE(self);
  self->stream = stream;
  self->indent = 0;
  self->split_newline = true;
  self->at_line_start = true;
  return self;
}

OStream_ptr OStream_create_file(const char* fname, boolean append) {
  FILE* stream = fopen(fname, append ? "a" : "w");
  if (stream == NULL) {
    printf("Unable to create file %s", fname);
    fflush(stdout);
    error_unreachable_code_msg_fn("OStream_create_file");
  }
  return OStream_create(stream);
}

OStream_ptr OStream_copy(const OStream_ptr self) {
  OStream_ptr copy = OStream_create(self->stream);
  copy->indent = self->indent;
  copy->split_newline = self->split_newline;
  copy->at_line_start = self->at_line_start;
  return copy;
}

void OStream_destroy(OStream_ptr self) {
  ostream_flush_and_close(self->stream);
  FREE(self);
}

void OStream_destroy_safe(OStream_ptr self) {
  if (self->stream != NULL) fflush(self->stream);
  FREE(self);
}

FILE* OStream_get_stream(const OStream_ptr self) { return self->stream; }

void OStream_set_stream(OStream_ptr self, FILE* stream) {
  if (stream == self->stream) return;
  ostream_flush_and_close(self->stream);
  self->stream = stream;
}

FILE* OStream_release_stream(OStream_ptr self) {
  FILE* res = self->stream;
  self->stream = NULL;
  return res;
}

void OStream_flush(const OStream_ptr self) {
  if (self->stream != NULL) fflush(self->stream);
}

namespace {

/* Writes a format piece by piece, indenting every line it starts. */
struct SplitSink {
  OStream_ptr os;

  void start_piece() {
    if (os->at_line_start) {
      ostream_write_indent(os);
      os->at_line_start = false;
    }
  }
  void put_char(char c) {
    start_piece();
    fputc(c, os->stream);
    if (c == '\n') os->at_line_start = true;
  }
  void put_percent() {
    start_piece();
    fputc('%', os->stream);
  }
  void put_text(const char* text) {
    start_piece();
    if (text != NULL) fputs(text, os->stream);
  }
  void put_conversion(const char* conv, int cls, int mod, va_list* args,
                      const char* caller) {
    (void)utils_io_print_arg(cls, mod, args, caller, [&](auto v) {
      start_piece();
      return fprintf(os->stream, conv, v);
    });
  }
};

} /* namespace */

/* The body of the four print operations. */
static void print_splitted_node(OStream_ptr self, MasterPrinter_ptr printer,
                                const char* fmt, va_list args) {
  if (self->stream == NULL || fmt[0] == '\0') return;

  va_list ap;
  va_copy(ap, args);
  if (!self->split_newline) {
    if (self->at_line_start) ostream_write_indent(self);
    if (printer != NULL) UtilsIO_node_vfprintf(printer, self->stream, fmt, ap);
    else vfprintf(self->stream, fmt, ap);
    self->at_line_start = fmt[strlen(fmt) - 1] == '\n';
  }
  else {
    SplitSink sink{self};
    utils_io_walk(printer, fmt, &ap, "print_splitted_node", sink);
  }
  va_end(ap);
}

void OStream_printf(OStream_ptr self, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  print_splitted_node(self, NULL, fmt, args);
  va_end(args);
}

void OStream_vprintf(OStream_ptr self, const char* fmt, va_list args) {
  print_splitted_node(self, NULL, fmt, args);
}

void OStream_nprintf(OStream_ptr self, MasterPrinter_ptr printer,
                     const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  print_splitted_node(self, printer, fmt, args);
  va_end(args);
}

void OStream_nvprintf(OStream_ptr self, MasterPrinter_ptr printer,
                      const char* fmt, va_list args) {
  print_splitted_node(self, printer, fmt, args);
}

void OStream_inc_indent(OStream_ptr self) { self->indent += 1; }
void OStream_dec_indent(OStream_ptr self) { self->indent -= 1; }
int OStream_get_indent(const OStream_ptr self) { return self->indent; }
void OStream_reset_indent(OStream_ptr self) { self->indent = 0; }
void OStream_set_indent(OStream_ptr self, int indent) { self->indent = indent; }

void OStream_set_split_newline(OStream_ptr self, boolean split) {
  self->split_newline = split;
}
