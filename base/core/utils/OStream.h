/* An output stream over a stdio FILE, with indentation and "%N". */
#ifndef TESK_BASE_CORE_UTILS_OSTREAM_H
#define TESK_BASE_CORE_UTILS_OSTREAM_H

#include <stdarg.h>
#include <stdio.h>

#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/defs.h"

typedef struct OStream_TAG* OStream_ptr;

#define OSTREAM(x) ((OStream_ptr)(x))
#define OSTREAM_CHECK_INSTANCE(x) core_assert(OSTREAM(x) != NULL)

/* Indent 0, newlines followed by indentation, at the start of a line. */
OStream_ptr OStream_create(FILE* stream);
/* Opens the file for appending or writing and wraps it; a file that cannot
   be opened ends the run ("Unable to create file %s", exit code 4). */
OStream_ptr OStream_create_file(const char* fname, boolean append);
/* A new OStream on the same FILE with the same indent and flags. */
OStream_ptr OStream_copy(const OStream_ptr self);
/* Flushes the FILE, closes it unless it is stdout or stderr, frees self. */
void OStream_destroy(OStream_ptr self);
/* Flushes the FILE and frees self without closing the FILE. */
void OStream_destroy_safe(OStream_ptr self);

FILE* OStream_get_stream(const OStream_ptr self);
/* Installs another FILE: when it differs from the current one, the current
   one is flushed and closed unless it is stdout or stderr. */
void OStream_set_stream(OStream_ptr self, FILE* stream);
/* Returns the FILE and leaves self without one (nothing flushed or closed);
   a stream without a FILE prints nothing. */
FILE* OStream_release_stream(OStream_ptr self);
void OStream_flush(const OStream_ptr self);

/* Printing; the n-forms take the printer used for "%N". */
void OStream_printf(OStream_ptr self, const char* fmt, ...);
void OStream_vprintf(OStream_ptr self, const char* fmt, va_list args);
void OStream_nprintf(OStream_ptr self, MasterPrinter_ptr printer,
                     const char* fmt, ...);
void OStream_nvprintf(OStream_ptr self, MasterPrinter_ptr printer,
                      const char* fmt, va_list args);

/* Indentation: two blanks per level written at the start of each line. */
void OStream_inc_indent(OStream_ptr self);
void OStream_dec_indent(OStream_ptr self);
int OStream_get_indent(const OStream_ptr self);
void OStream_reset_indent(OStream_ptr self);
void OStream_set_indent(OStream_ptr self, int indent);

/* When true (the default) each newline of a format is followed by the
   indentation; when false a format is printed in one piece. */
void OStream_set_split_newline(OStream_ptr self, boolean split);

#endif
