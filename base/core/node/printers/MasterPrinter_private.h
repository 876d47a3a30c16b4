/* Layout of MasterPrinter and its package-private operations. */
#ifndef TESK_BASE_CORE_NODE_PRINTERS_MASTERPRINTER_PRIVATE_H
#define TESK_BASE_CORE_NODE_PRINTERS_MASTERPRINTER_PRIVATE_H

#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/StreamMgr.h"

typedef struct MasterPrinter_TAG {
  MasterNodeWalker __parent__;

  StreamType stream_type;
  union {
    FILE* file;                 /* PRINTER_STREAM_DEFAULT, OUTPUT, ERROR, FILE */
    PrinterStreamFunction func; /* PRINTER_STREAM_FUNCTION */
  } stream;
  void* func_arg;

  int* indent_stack;            /* indentation columns, top last */
  size_t indent_count;
  size_t indent_capacity;
  int column;

  char* buffer;                 /* string mode, always terminated */
  unsigned long long capacity;
  unsigned long long length;
  unsigned long long grow_total;
  int grow_count;

  StreamMgr_ptr stream_mgr;
} MasterPrinter;

/* Hands the node to the first registered printer that handles it; 1 when
   none does (nothing printed). */
int master_printer_print_node(MasterPrinter_ptr self, node_ptr n, int priority);

#endif
