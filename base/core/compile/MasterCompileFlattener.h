/* The master flattener ("+=_flattener"): the flatteners registered by node
   kind range, asked in registration order. */
#ifndef TESK_BASE_CORE_COMPILE_MASTERCOMPILEFLATTENER_H
#define TESK_BASE_CORE_COMPILE_MASTERCOMPILEFLATTENER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/compile.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct MasterCompileFlattener_TAG* MasterCompileFlattener_ptr;
#define MASTER_COMPILE_FLATTENER(x) ((MasterCompileFlattener_ptr)(x))

MasterCompileFlattener_ptr MasterCompileFlattener_create(const KavloEnv_ptr env);
/* Destroys the master with its walkers and its array structures. */
void MasterCompileFlattener_destroy(MasterCompileFlattener_ptr self);
/* The environment's master flattener; it must be there. */
MasterCompileFlattener_ptr MasterCompileFlattener_get(const KavloEnv_ptr env);

node_ptr MasterCompileFlattener_flatten(MasterCompileFlattener_ptr self, SymbTable_ptr st,
                                        hash_ptr def_hash, node_ptr expr, node_ptr context,
                                        MasterCompileFlattener_def_mode mode);
node_ptr MasterCompileFlattener_get_definition(MasterCompileFlattener_ptr self,
                                               SymbTable_ptr st, hash_ptr def_hash,
                                               node_ptr name,
                                               MasterCompileFlattener_def_mode mode);

/* Element arrays of array structures: owned by the master. */
node_ptr* master_compile_flattener_alloc_elements(MasterCompileFlattener_ptr self, int count);

/* The flattener package: "+=_flattener" with "Flattener core". */
void FlattenerPkg_init(const KavloEnv_ptr env);
void FlattenerPkg_quit(const KavloEnv_ptr env);

#endif
