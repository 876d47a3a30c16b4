/* Layout of HrcDumper and the routines of derived dumpers.

   Every piece of text a dumper writes is preceded by hrc_dumper_indent (the
   first piece of a line carries the indentation), and every line ends with
   hrc_dumper_nl. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPER_PRIVATE_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPER_PRIVATE_H

#include <stdint.h>

#include "base/core/hrc/dumpers/HrcDumper.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/EnvObject_private.h"

typedef void (*HrcDumper_dump_snippet_fn)(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                          const HrcDumperInfo* info);
typedef void (*HrcDumper_dump_text_fn)(HrcDumper_ptr self, const char* text);
typedef void (*HrcDumper_dump_node_fn)(HrcDumper_ptr self, node_ptr node);
typedef void (*HrcDumper_dump_annotations_fn)(HrcDumper_ptr self);

typedef struct HrcDumper_TAG {
  EnvObject __parent__;

  MasterPrinter_ptr printer;
  FILE* output;
  boolean use_indentation;
  int32_t indent_level;
  uint64_t indent_size;
  boolean at_line_start;
  int32_t columns;
  boolean use_mod_suffix;

  /* virtual operations */
  HrcDumper_dump_snippet_fn dump_snippet;
  HrcDumper_dump_text_fn dump_comment;
  HrcDumper_dump_text_fn dump_header;
  HrcDumper_dump_node_fn dump_node;
  HrcDumper_dump_node_fn dump_type;
  HrcDumper_dump_annotations_fn dump_annotations;
} HrcDumper;

void hrc_dumper_init(HrcDumper_ptr self, const KavloEnv_ptr env, FILE* output);
void hrc_dumper_deinit(HrcDumper_ptr self);
void hrc_dumper_finalize(Object_ptr object, void* dummy);

/* Default virtual operations. */
void hrc_dumper_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                             const HrcDumperInfo* info);
void hrc_dumper_dump_comment(HrcDumper_ptr self, const char* text);
void hrc_dumper_dump_header(HrcDumper_ptr self, const char* text);
void hrc_dumper_dump_node(HrcDumper_ptr self, node_ptr node);
void hrc_dumper_dump_type(HrcDumper_ptr self, node_ptr type);
void hrc_dumper_dump_annotations(HrcDumper_ptr self);

/* Indentation when at the start of a line (and indentation is on). */
void hrc_dumper_indent(HrcDumper_ptr self);
/* Ends the line. */
void hrc_dumper_nl(HrcDumper_ptr self);

/* A piece of text, after hrc_dumper_indent. */
void hrc_dumper_print(HrcDumper_ptr self, const char* text);
/* A formatted piece of text, after hrc_dumper_indent. */
void hrc_dumper_printf(HrcDumper_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
/* A node through the dumper's dump_node, after hrc_dumper_indent. */
void hrc_dumper_print_node(HrcDumper_ptr self, node_ptr node);
/* "_hrc" when the suffix is on and the module is not the root. */
void hrc_dumper_print_mod_suffix(HrcDumper_ptr self, boolean is_root);

/* The dumper's environment. */
KavloEnv_ptr hrc_dumper_env(const HrcDumper_ptr self);
/* Internal error of the dumper, which ends the dump. */
[[noreturn]] void hrc_dumper_internal_error(const HrcDumper_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

#endif
