/* Layout of WffRewriterBase and the routines of derived rewriters. */
#ifndef TESK_BASE_CORE_WFF_REWRITERS_WFFREWRITERBASE_PRIVATE_H
#define TESK_BASE_CORE_WFF_REWRITERS_WFFREWRITERBASE_PRIVATE_H

#include "base/core/node/NodeWalker_private.h"
#include "base/core/wff/rewriters/WffRewriterBase.h"

typedef WffRewriteFormulaKind (*WffRewriterBase_rewrite_formula_fn)(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs);

typedef boolean (*WffRewriterBase_is_rewriting_needed_fn)(
    WffRewriterBase_ptr self, SymbTable_ptr st, WffRewritingType rewrite_type,
    node_ptr wff, node_ptr context);

typedef struct WffRewriterBase_TAG {
  NodeWalker __parent__;

  /* Virtual operations, empty in the base class. */
  WffRewriterBase_rewrite_formula_fn rewrite_formula;
  WffRewriterBase_is_rewriting_needed_fn is_rewriting_needed;
} WffRewriterBase;

void wff_rewriter_base_init(WffRewriterBase_ptr self, const KavloEnv_ptr env,
                            const char* name, int first, int count,
                            boolean handle_nil);
void wff_rewriter_base_deinit(WffRewriterBase_ptr self);
void wff_rewriter_base_finalize(Object_ptr object, void* dummy);
/* Copies the walker part and the operation slots. */
void wff_rewriter_base_copy_aux(const WffRewriterBase_ptr self, WffRewriterBase_ptr copy);

/* The rewriter's own operation when it handles the sub-formula, otherwise
   its master's. */
WffRewriteFormulaKind wff_rewriter_base_throw_rewrite_formula(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs);
boolean wff_rewriter_base_throw_is_rewriting_needed(
    WffRewriterBase_ptr self, SymbTable_ptr st, WffRewritingType rewrite_type,
    node_ptr wff, node_ptr context);

#endif
