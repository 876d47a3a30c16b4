/* Layout of PropDbAccessor and the routines of derived classes. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROPDBACCESSOR_PRIVATE_H
#define TESK_BASE_CORE_PROB_PROP_PROPDBACCESSOR_PRIVATE_H

#include "base/core/prob/prop/ProblemDbAccessor_private.h"
#include "base/core/prob/prop/PropDbAccessor.h"

typedef struct PropDbAccessor_TAG {
  ProblemDbAccessor __parent__;
  int print_fmt; /* PROP_DB_PRINT_FMT_TABULAR or PROP_DB_PRINT_FMT_XML */
  int (*prop_create_and_add)(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                             node_ptr formula, Prop_Type type);
  void (*verify_all)(const PropDbAccessor_ptr self);
} PropDbAccessor;

void prop_db_accessor_init(PropDbAccessor_ptr self, ProblemDB_ptr db);
void prop_db_accessor_deinit(PropDbAccessor_ptr self);
int prop_db_accessor_prop_create_and_add(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                         node_ptr formula, Prop_Type type);
void prop_db_accessor_verify_all(const PropDbAccessor_ptr self);

#endif
