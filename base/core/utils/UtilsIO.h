/* printf-style output with "%N", the conversion that prints an expression
   node through a master printer. Every other conversion is handed, one at a
   time and with the one argument it consumes, to the standard formatted
   output; widths and precisions must be written as digits ("*" would need a
   second argument). */
#ifndef TESK_BASE_CORE_UTILS_UTILSIO_H
#define TESK_BASE_CORE_UTILS_UTILSIO_H

#include <stdarg.h>
#include <stdio.h>

#include "base/core/utils/defs.h"

/* Master printer of expressions (defined by the node package). */
typedef struct MasterPrinter_TAG* MasterPrinter_ptr;

/* Conversion classes of UtilsIO_get_param_len. */
enum {
  UTILS_IO_PARAM_INT = 1,     /* d i o u x X */
  UTILS_IO_PARAM_CHAR = 2,    /* c */
  UTILS_IO_PARAM_STRING = 4,  /* s */
  UTILS_IO_PARAM_POINTER = 8, /* p */
  UTILS_IO_PARAM_DOUBLE = 16  /* e f g E F G */
};

/* Length modifiers of UtilsIO_get_param_len. */
enum {
  UTILS_IO_MOD_NONE = 64,
  UTILS_IO_MOD_SIZE = 128,       /* z */
  UTILS_IO_MOD_SHORT = 256,      /* h */
  UTILS_IO_MOD_CHAR = 512,       /* hh */
  UTILS_IO_MOD_LONG = 1024,      /* l */
  UTILS_IO_MOD_LONG_LONG = 2048, /* ll */
  UTILS_IO_MOD_LONG_DOUBLE = 4096 /* L */
};

/* Classifies the conversion that starts at the "%" of fmt: stores its class
   and length modifier and returns its length from the "%" through the
   conversion character. "N", "j", "n" or the end of the text before a
   conversion character are impossible cases (exit code 4). */
int UtilsIO_get_param_len(const char* fmt, int* param_class, int* modifier);

/* Writes the formatted output to the FILE; returns the sum of the counts of
   the individual writes. The printer is needed only for "%N". */
int UtilsIO_node_vfprintf(MasterPrinter_ptr printer, FILE* stream,
                          const char* fmt, va_list args);
int UtilsIO_node_fprintf(MasterPrinter_ptr printer, FILE* stream,
                         const char* fmt, ...);

/* Writes the formatted output into the buffer, cut to size - 1 characters
   and always terminated (nothing is written when size is 0); returns the
   length of the complete output. */
int UtilsIO_node_vsnprintf(MasterPrinter_ptr printer, char* buf, size_t size,
                           const char* fmt, va_list args);
int UtilsIO_node_snprintf(MasterPrinter_ptr printer, char* buf, size_t size,
                          const char* fmt, ...);

/* How "%N" turns a node into text: a new text (Mem_alloc, freed by the
   caller) or null when printing failed. The node package installs its
   MasterPrinter_sprint_node here; until then "%N" is an internal error. */
typedef char* (*UtilsIO_SprintNode)(MasterPrinter_ptr printer, node_ptr node);
void UtilsIO_set_sprint_node_hook(UtilsIO_SprintNode hook);
UtilsIO_SprintNode UtilsIO_get_sprint_node_hook(void);

/* How the utilities print a node on a FILE: the printer's routine for
   files (MasterPrinter_fprint_node), which the node package installs
   beside the "%N" one. UtilsIO_fprint_node returns what it returns; before
   the installation it is an internal error. */
typedef int (*UtilsIO_FprintNode)(MasterPrinter_ptr printer, FILE* out, node_ptr node);
void UtilsIO_set_fprint_node_hook(UtilsIO_FprintNode hook);
int UtilsIO_fprint_node(MasterPrinter_ptr printer, FILE* out, node_ptr node);

#endif
