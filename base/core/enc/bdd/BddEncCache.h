/* The store of one BDD encoding: the ADD leaf of every constant of the
   committed layers (with the number of committed layers declaring it), the
   ADD projection variable of every boolean variable and of every NEXT
   copy, and the memoised results of expression evaluation (ADD arrays,
   one ADD per bit of a word). */
#ifndef TESK_BASE_CORE_ENC_BDD_BDDENCCACHE_H
#define TESK_BASE_CORE_ENC_BDD_BDDENCCACHE_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/array.h"

typedef struct BddEncCache_TAG* BddEncCache_ptr;
#define BDD_ENC_CACHE(x) ((BddEncCache_ptr)(x))
#define BDD_ENC_CACHE_CHECK_INSTANCE(x) core_assert(BDD_ENC_CACHE(x) != NULL)

/* The result stored under a symbol while it is being evaluated. */
#define BDD_ENC_CACHE_EVALUATING ((array_t*)(intptr_t)-1)

BddEncCache_ptr BddEncCache_create(SymbTable_ptr symb_table, DDMgr_ptr dd);
void BddEncCache_destroy(BddEncCache_ptr self);

/* Constants: one count per committed layer that declares them. */
void BddEncCache_store_constant(BddEncCache_ptr self, node_ptr constant, add_ptr add);
void BddEncCache_release_constant(BddEncCache_ptr self, node_ptr constant);
boolean BddEncCache_knows_constant(const BddEncCache_ptr self, node_ptr constant);
/* A new reference, or null. */
add_ptr BddEncCache_fetch_constant(const BddEncCache_ptr self, node_ptr constant);

/* Variables and NEXT nodes of declared variables. */
void BddEncCache_store_var(BddEncCache_ptr self, node_ptr var, add_ptr add);
void BddEncCache_drop_var(BddEncCache_ptr self, node_ptr var);
boolean BddEncCache_knows_var(const BddEncCache_ptr self, node_ptr var);
/* A new reference, or null. */
add_ptr BddEncCache_fetch_var(const BddEncCache_ptr self, node_ptr var);

/* Evaluation results, keyed by symbols and CONTEXT(context, expression)
   nodes. A stored array belongs to the cache; the one given to put is
   taken over (and freed at once when caching is off). */
void BddEncCache_put_result(BddEncCache_ptr self, node_ptr key, array_t* vec);
/* A new copy of the stored array, or null, or BDD_ENC_CACHE_EVALUATING. */
array_t* BddEncCache_get_result(const BddEncCache_ptr self, node_ptr key);
void BddEncCache_drop_result(BddEncCache_ptr self, node_ptr key);
/* Drops every result that depends on one of the symbols. */
void BddEncCache_drop_results_on_symbols(BddEncCache_ptr self, const NodeList_ptr symbols);
void BddEncCache_drop_all_results(BddEncCache_ptr self);

#endif
