/* Package-private services of the model compiler. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEINT_H
#define TESK_BASE_CORE_COMPILE_COMPILEINT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/defs.h"

/* The hash-consed equal of an expression (the environment's normaliser). */
node_ptr compile_normalize_node(const KavloEnv_ptr env, node_ptr n);

/* The canonical type of an expression in its context, by the table's type
   checker (violations are reported on the error stream and give the error
   type). */
SymbType_ptr compile_type_of_expression(const SymbTable_ptr st, node_ptr expr, node_ptr context);

/* The error of an assignment to a bit selection: "Bit selection '", the
   key, "':\n" and the explanation; ends as a reported error. */
[[noreturn]] void compile_flatten_error_bit_selection(const KavloEnv_ptr env, node_ptr key);

/* The name under which the flattener keeps its definition cache. */
#define COMPILE_FLATTEN_DEF_HASH "compile_flatten_def_hash"

/* Install the symbol table's answers to the expression manager's queries
   and the services of the wff package (ExprMgr.h, wff.h); the
   symbol-table package calls them when it starts. */
void compile_install_expr_queries(void);
void compile_install_wff_services(void);

#endif
