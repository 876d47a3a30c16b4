/* The master printer: a master walker of printer walkers together with an
   output channel (the output or error stream, a FILE, a growing string or a
   caller's function).  It keeps the current column and a stack of
   indentation columns, so that every printed newline is followed by the
   current indentation.

   The environment holds three of them: "+(_wff_printer" (the default way to
   show an expression), "+)_iwff_printer" (with indentation) and
   "+*_sexp_printer" (the structure dump). */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_MASTERPRINTER_H
#define TESK_BASE_CORE_NODE_PRINTERS_MASTERPRINTER_H

#include <stdint.h>
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/defs.h"

typedef struct MasterPrinter_TAG* MasterPrinter_ptr;
#define MASTER_PRINTER(x) ((MasterPrinter_ptr)(x))
#define MASTER_PRINTER_CHECK_INSTANCE(x) core_assert(MASTER_PRINTER(x) != NULL)

/* Where the text goes. */
typedef enum StreamType_TAG : uint32_t {
  PRINTER_STREAM_DEFAULT = 0,  /* the output stream, nothing flushed */
  PRINTER_STREAM_OUTPUT = 1,   /* the output stream */
  PRINTER_STREAM_ERROR = 2,    /* the error stream */
  PRINTER_STREAM_STRING = 3,   /* the printer's own growing string */
  PRINTER_STREAM_FILE = 4,     /* a FILE given by the caller */
  PRINTER_STREAM_FUNCTION = 5  /* a function called with each piece of text */
} StreamType;

/* Called with each piece of text and the caller's argument; zero means the
   write failed. */
typedef int (*PrinterStreamFunction)(const char* text, void* arg);

/* The argument of a stream type: the FILE of PRINTER_STREAM_FILE, the
   function and its argument of PRINTER_STREAM_FUNCTION. */
typedef union StreamTypeArg_TAG {
  FILE* file;
  struct {
    PrinterStreamFunction func;
    void* argument;
  } function;
} StreamTypeArg;

MasterPrinter_ptr MasterPrinter_create(const KavloEnv_ptr env);
/* The environment's wff printer, or null when none is stored. */
MasterPrinter_ptr MasterPrinter_get(const KavloEnv_ptr env);
/* The environment's indenting wff printer, or null when none is stored. */
MasterPrinter_ptr MasterPrinter_get_iwff(const KavloEnv_ptr env);
/* The environment's s-expression printer, or null when none is stored. */
MasterPrinter_ptr MasterPrinter_get_sexp(const KavloEnv_ptr env);

/* Invalid types are an internal error.  Switching to PRINTER_STREAM_STRING
   clears the string unless the printer already is in string mode. */
void MasterPrinter_set_stream_type(MasterPrinter_ptr self, StreamType type,
                                   const StreamTypeArg* arg);
StreamType MasterPrinter_get_stream_type(const MasterPrinter_ptr self);
/* Column = start_column (0 when negative), no indentation; clears the
   string in string mode. */
void MasterPrinter_reset_stream(MasterPrinter_ptr self, int start_column);
/* Clears the string, or closes a caller's FILE; back to the default type. */
void MasterPrinter_close_stream(MasterPrinter_ptr self);
int MasterPrinter_flush_stream(MasterPrinter_ptr self);

/* Non-zero on success, 0 when a write failed. */
int MasterPrinter_print_string(MasterPrinter_ptr self, const char* str);
/* The collected string (not a copy; valid until the next change). */
const char* MasterPrinter_get_streamed_string(const MasterPrinter_ptr self);

int MasterPrinter_push_indent(MasterPrinter_ptr self);
int MasterPrinter_pop_indent(MasterPrinter_ptr self);

/* Prints to the current stream. */
int MasterPrinter_print_node(MasterPrinter_ptr self, node_ptr n);
/* Print to a FILE from the given column (the printer stays in FILE mode). */
int MasterPrinter_fprint_node(MasterPrinter_ptr self, FILE* out, node_ptr n);
int MasterPrinter_fprint_node_at(MasterPrinter_ptr self, FILE* out, node_ptr n,
                                 int start_column);
int MasterPrinter_fprint_node_at_start(MasterPrinter_ptr self, FILE* out, node_ptr n);
/* Print into a new text (freed by the caller), or null when printing
   failed. */
char* MasterPrinter_sprint_node(MasterPrinter_ptr self, node_ptr n);
char* MasterPrinter_sprint_node_at(MasterPrinter_ptr self, node_ptr n,
                                   int start_column);
char* MasterPrinter_sprint_node_at_start(MasterPrinter_ptr self, node_ptr n);

#endif
