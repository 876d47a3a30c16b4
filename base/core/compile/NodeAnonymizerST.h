/* The node anonymizer that resolves identifiers in a symbol table and names
   them by symbol category and type: the first boolean state variable
   becomes sb_0, the first 8-bit word input variable iw8_0, the first
   boolean define db_0, and so on (one counter per category). Identifiers
   that the table does not know are left unchanged. */
#ifndef TESK_BASE_CORE_COMPILE_NODEANONYMIZERST_H
#define TESK_BASE_CORE_COMPILE_NODEANONYMIZERST_H

#include <stddef.h>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/anonymizers/NodeAnonymizerDot.h"

typedef struct NodeAnonymizerST_TAG* NodeAnonymizerST_ptr;
#define NODE_ANONYMIZER_ST(x) ((NodeAnonymizerST_ptr)(x))
#define NODE_ANONYMIZER_ST_CHECK_INSTANCE(x) core_assert(NODE_ANONYMIZER_ST(x) != NULL)

/* The table is not owned. */
NodeAnonymizerST_ptr NodeAnonymizerST_create(const KavloEnv_ptr env, const char* default_prefix,
                                             size_t memoization_size, SymbTable_ptr symb_table);
void NodeAnonymizerST_destroy(NodeAnonymizerST_ptr self);

#endif
