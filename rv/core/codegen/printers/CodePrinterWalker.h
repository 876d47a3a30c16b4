/* The expression walker shared by the C and Python printers of the monitor
   code generators. The two languages print the core kinds alike except for
   a few spellings and precedences, which each printer gives in a
   CodePrinterDialect. */
#ifndef TESK_RV_CORE_CODEGEN_PRINTERS_CODEPRINTERWALKER_H
#define TESK_RV_CORE_CODEGEN_PRINTERS_CODEPRINTERWALKER_H

#include "base/core/node/printers/PrinterBase.h"
#include "base/core/utils/KavloEnv.h"

struct CodePrinterDialect {
  const char* or_op;       /* the infix "or", with its spaces */
  const char* and_op;      /* the infix "and", with its spaces */
  const char* true_text;   /* the constant true, also printed for an empty conjunction */
  const char* false_text;  /* the constant false */
  const char* not_op;      /* the prefix negation */
  int not_threshold;       /* context precedence above which a negation is bracketed */
  int mod_precedence;      /* the precedence at which the operands of "%" are printed */
  const char* signed_suffix;    /* after the value of a signed word constant */
  const char* unsigned_suffix;  /* after the value of an unsigned word constant */
  const char* source;           /* the printer's source, named in a fatal formatting error */
  const char* print_node_name;  /* the printer's entry point, named in its errors */
  void (*log_dot)(KavloEnv_ptr env, node_ptr n);  /* the trace of a printed dot */
};

/* Prints n in a context of the given precedence in dialect d; the
   contract of the printers' print_node functions. */
int code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority,
                            const CodePrinterDialect& d);

#endif
