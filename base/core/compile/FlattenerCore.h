/* "Flattener core": the flattener of every core node kind (100 to 270) and
   of the empty node. */
#ifndef TESK_BASE_CORE_COMPILE_FLATTENERCORE_H
#define TESK_BASE_CORE_COMPILE_FLATTENERCORE_H

#include "base/core/compile/FlattenerBase.h"

typedef struct FlattenerCore_TAG* FlattenerCore_ptr;
#define FLATTENER_CORE(x) ((FlattenerCore_ptr)(x))

FlattenerCore_ptr FlattenerCore_create(const KavloEnv_ptr env, const char* name);

/* For flatteners derived from the core one. */
void flattener_core_init(FlattenerBase_ptr self, const KavloEnv_ptr env, const char* name,
                         int low, size_t num);
void flattener_core_deinit(FlattenerBase_ptr self);
node_ptr flattener_core_flatten(FlattenerBase_ptr self, SymbTable_ptr st, hash_ptr def_hash,
                                node_ptr expr, node_ptr context,
                                MasterCompileFlattener_def_mode mode);

#endif
