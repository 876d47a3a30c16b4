/* The printer of anonymizer map entries: identifiers made of ATOM, NUMBER
   and DOT nodes written so that they can be read back: ATOM as its name
   (and "_N" when it carries an index), DOT(l, r) as ".", l, "," unless r is
   a DOT, then r; Nil prints nothing. Thus DOT(Nil, a) prints as .,a and
   DOT(DOT(Nil, a), b) as ..,a,b. */
#ifndef TESK_BASE_CORE_NODE_ANONYMIZERS_PRINTERANONMAPENTRY_H
#define TESK_BASE_CORE_NODE_ANONYMIZERS_PRINTERANONMAPENTRY_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/defs.h"

typedef struct PrinterAnonMapEntry_TAG* PrinterAnonMapEntry_ptr;
#define PRINTER_ANON_MAP_ENTRY(x) ((PrinterAnonMapEntry_ptr)(x))
#define PRINTER_ANON_MAP_ENTRY_CHECK_INSTANCE(x) core_assert(PRINTER_ANON_MAP_ENTRY(x) != NULL)

/* A printer for the types ATOM to DOT that handles Nil; any other type of
   that range is an internal error. */
PrinterAnonMapEntry_ptr PrinterAnonMapEntry_create(const KavloEnv_ptr env);
void PrinterAnonMapEntry_destroy(PrinterAnonMapEntry_ptr self);

#endif
