/* Name resolution: a name written in a module instance (its context) turned
   into the fully resolved name under which the symbol table keeps symbols,
   with formal parameters followed to what they are bound to, and what the
   resolved name is in the table.

   A symbol table owns one record, which every resolution overwrites: read
   what you need before the next resolution. */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_NAMERESOLUTION_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_NAMERESOLUTION_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/defs.h"

typedef struct SymbTable_TAG* SymbTable_ptr;
typedef struct NameResolution_TAG* NameResolution_ptr;
#define NAME_RESOLUTION(x) ((NameResolution_ptr)(x))

NameResolution_ptr NameResolution_create(void);
void NameResolution_destroy(NameResolution_ptr self);

/* The resolved name (also kept in the record), or Nil when the name cannot
   be resolved. */
node_ptr NameResolution_resolve(NameResolution_ptr self, SymbTable_ptr st, node_ptr name,
                                node_ptr context);

node_ptr NameResolution_get_resolved_name(const NameResolution_ptr self);
boolean NameResolution_is_var(const NameResolution_ptr self);
boolean NameResolution_is_define(const NameResolution_ptr self);
boolean NameResolution_is_array_define(const NameResolution_ptr self);
boolean NameResolution_is_variable_array(const NameResolution_ptr self);
boolean NameResolution_is_parameter(const NameResolution_ptr self);
boolean NameResolution_is_function(const NameResolution_ptr self);
/* Exactly one of the two constant readings holds. */
boolean NameResolution_is_constant(const NameResolution_ptr self);
boolean NameResolution_is_undefined(const NameResolution_ptr self);
boolean NameResolution_is_defined(const NameResolution_ptr self);
boolean NameResolution_is_ambiguous(const NameResolution_ptr self);
boolean NameResolution_is_error(const NameResolution_ptr self);

/* A new text (freed by the caller), or null when the record is in no
   error. */
char* NameResolution_get_error_message(const NameResolution_ptr self, MasterPrinter_ptr printer);
void NameResolution_print_error_message(const NameResolution_ptr self, MasterPrinter_ptr printer,
                                        FILE* out);
/* Raises the error message through the error manager; does not return. */
[[noreturn]] void NameResolution_throw_error(const NameResolution_ptr self, const KavloEnv_ptr env);

#endif
