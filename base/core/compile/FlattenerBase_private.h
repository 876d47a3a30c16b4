/* Layout of FlattenerBase and the routines of derived flatteners. */
#ifndef TESK_BASE_CORE_COMPILE_FLATTENERBASE_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_FLATTENERBASE_PRIVATE_H

#include "base/core/compile/FlattenerBase.h"
#include "base/core/node/NodeWalker_private.h"

typedef node_ptr (*FlattenerBase_flatten_fn)(FlattenerBase_ptr self, SymbTable_ptr st,
                                             hash_ptr def_hash, node_ptr expr, node_ptr context,
                                             MasterCompileFlattener_def_mode mode);

typedef struct FlattenerBase_TAG {
  NodeWalker __parent__;
  FlattenerBase_flatten_fn flatten; /* virtual */
} FlattenerBase;

void FlattenerBase_init(FlattenerBase_ptr self, const KavloEnv_ptr env, const char* name,
                        int low, size_t num, boolean can_handle_null);
void FlattenerBase_deinit(FlattenerBase_ptr self);

#endif
