/* Layout of FormulaDependency and of the dependency walkers, and the memo
   services that derived walkers use. */
#ifndef TESK_BASE_CORE_COMPILE_FORMULADEPENDENCY_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_FORMULADEPENDENCY_PRIVATE_H

#include "base/core/compile/FormulaDependency.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/NodeWalker_private.h"
#include "base/core/utils/Tuple5.h"
#include "base/core/utils/assoc.h"

typedef struct FormulaDependency_TAG {
  MasterNodeWalker __parent__;
} FormulaDependency;

typedef struct DependencyBase_TAG* DependencyBase_ptr;
#define DEPENDENCY_BASE(x) ((DependencyBase_ptr)(x))

typedef Set_t (*DependencyBase_get_dependencies_fn)(DependencyBase_ptr self,
                                                    const SymbTable_ptr st, node_ptr formula,
                                                    node_ptr context, int filter,
                                                    boolean preserve_time, int time,
                                                    hash_ptr memo);

typedef struct DependencyBase_TAG {
  NodeWalker __parent__;
  DependencyBase_get_dependencies_fn get_dependencies; /* virtual */
} DependencyBase;

/* Memo values besides frozen sets. */
#define DEPENDENCY_MEMO_IN_PROGRESS ((Set_t)(intptr_t)(-10))
#define DEPENDENCY_MEMO_EMPTY ((Set_t)(intptr_t)(-11))

void DependencyBase_init(DependencyBase_ptr self, const KavloEnv_ptr env, const char* name,
                         int first, size_t count, boolean handles_null);
void DependencyBase_deinit(DependencyBase_ptr self);
/* A walker whose operation is the pure virtual one (an internal error). */
DependencyBase_ptr DependencyBase_create(const KavloEnv_ptr env, const char* name, int first,
                                         size_t count, boolean handles_null);

void dependency_core_init(DependencyBase_ptr self, const KavloEnv_ptr env, const char* name,
                          int first, size_t count, boolean handles_null);
void dependency_core_deinit(DependencyBase_ptr self);
DependencyBase_ptr DependencyCore_create(const KavloEnv_ptr env, const char* name);
DependencyBase_ptr DependencyPsl_create(const KavloEnv_ptr env, const char* name);

/* The key of a query, filled in place. */
void formula_dependency_make_key(Tuple5_ptr key, node_ptr formula, node_ptr context, int filter,
                                 boolean preserve_time, int time);
/* The stored set, DEPENDENCY_MEMO_EMPTY, DEPENDENCY_MEMO_IN_PROGRESS, or
   null when nothing is stored. */
Set_t formula_dependency_lookup(hash_ptr memo, Tuple5_ptr key);
/* Stores the value under a frozen copy of the key (replacing an entry). */
void formula_dependency_store_with_key_copy(hash_ptr memo, Tuple5_ptr key, Set_t value);
/* Stores a computed set: a frozen copy of it, or the empty marker. */
void formula_dependency_store_result(hash_ptr memo, Tuple5_ptr key, Set_t result);

/* The dependencies of an operand: through the walker's own operation when
   it handles the operand (after a memo lookup), otherwise through the
   master. */
Set_t dependency_base_get_child_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                             node_ptr formula, node_ptr context, int filter,
                                             boolean preserve_time, int time, hash_ptr memo);

/* The dispatch of the master for one operand. */
Set_t formula_dependency_dispatch(FormulaDependency_ptr self, const SymbTable_ptr st,
                                  node_ptr formula, node_ptr context, int filter,
                                  boolean preserve_time, int time, hash_ptr memo);

/* The rule of a resolved symbol name. */
Set_t dependency_get_symbol_dependencies(DependencyBase_ptr self, const SymbTable_ptr st,
                                         node_ptr name, int filter, boolean preserve_time,
                                         int time, hash_ptr memo);

/* The operands of a PSL node that dependencies and constants walk into
   (at most three, in ops); -1 for a kind without a rule. */
int dependency_psl_operands(node_ptr formula, node_ptr ops[3]);

#endif
