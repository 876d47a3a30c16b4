/* Package-private services of flattening, instantiation and the semantic
   checks. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEFLATTENINT_H
#define TESK_BASE_CORE_COMPILE_COMPILEFLATTENINT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/node.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/defs.h"

static inline KavloEnv_ptr compile_st_environment(const SymbTable_ptr st)
{
  return EnvObject_get_environment(ENV_OBJECT(st));
}

static inline boolean compile_is_kind(node_ptr n, int kind)
{
  return n != Nil && node_get_type(n) == kind;
}

/* The table's type checker: the layer's declarations, and the constraints
   of a flattened model. True when they are well typed. */
boolean compile_type_check_layer(const SymbTable_ptr st, SymbLayer_ptr layer);
boolean compile_type_check_constraints(const SymbTable_ptr st, node_ptr init, node_ptr trans,
                                       node_ptr invar, node_ptr assign, node_ptr urgent,
                                       node_ptr justice, node_ptr compassion);

/* The conjunction of the assignments of all processes of the list of
   pairs (process name . assignments), or Nil. */
node_ptr compile_assignments_of_processes(const KavloEnv_ptr env, node_ptr assign_list);

#endif
