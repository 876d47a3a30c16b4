/* The base of the flatteners: a node walker with the virtual operation
   flatten, registered in the master flattener (MasterCompileFlattener.h)
   for a range of node kinds. */
#ifndef TESK_BASE_CORE_COMPILE_FLATTENERBASE_H
#define TESK_BASE_CORE_COMPILE_FLATTENERBASE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/compile.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct FlattenerBase_TAG* FlattenerBase_ptr;
#define FLATTENER_BASE(x) ((FlattenerBase_ptr)(x))
#define FLATTENER_BASE_CHECK_INSTANCE(x) core_assert(FLATTENER_BASE(x) != NULL)

/* A walker whose flatten is the pure virtual one (an internal error). */
FlattenerBase_ptr FlattenerBase_create(const KavloEnv_ptr env, const char* name, int low,
                                       size_t num, boolean can_handle_null);

/* The walker's own flatten when it handles the kind of expr, else the
   master's. */
node_ptr FlattenerBase_flatten(FlattenerBase_ptr self, SymbTable_ptr st, hash_ptr def_hash,
                               node_ptr expr, node_ptr context,
                               MasterCompileFlattener_def_mode mode);

#endif
