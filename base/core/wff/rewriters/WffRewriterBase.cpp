/* The base class of the wff rewriters. */
#include "base/core/wff/rewriters/WffRewriterBase.h"

#include "base/core/utils/ErrorMgr.h"
#include "base/core/wff/rewriters/MasterWffRewriter_private.h"
#include "base/core/wff/rewriters/WffRewriterBase_private.h"

/* A rewriter whose slot is empty cannot do the operation. */
[[noreturn]] static void wff_rewriter_base_empty_slot(WffRewriterBase_ptr self,
                                                      const char* operation) {
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  ErrorMgr_internal_error(ErrorMgr_get(env), "%s: Pure virtual method\n", operation);
}

WffRewriteFormulaKind WffRewriterBase_rewrite_formula(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs) {
  WFF_REWRITER_BASE_CHECK_INSTANCE(self);
  if (self->rewrite_formula == NULL) {
    wff_rewriter_base_empty_slot(self, "WffRewriterBase_rewrite_formula");
  }
  return self->rewrite_formula(self, method, layer, outfh, expr, spec_type, new_var_exprs);
}

boolean WffRewriterBase_is_rewriting_needed(WffRewriterBase_ptr self,
                                            SymbTable_ptr st,
                                            WffRewritingType rewrite_type,
                                            node_ptr wff, node_ptr context) {
  WFF_REWRITER_BASE_CHECK_INSTANCE(self);
  if (self->is_rewriting_needed == NULL) {
    wff_rewriter_base_empty_slot(self, "WffRewriterBase_is_rewriting_needed");
  }
  return self->is_rewriting_needed(self, st, rewrite_type, wff, context);
}

void wff_rewriter_base_init(WffRewriterBase_ptr self, const KavloEnv_ptr env,
                            const char* name, int first, int count,
                            boolean handle_nil) {
  node_walker_init(NODE_WALKER(self), env, name, first,
                   (unsigned long long)(long long)count, handle_nil);
  OBJECT(self)->finalize = wff_rewriter_base_finalize;
  self->rewrite_formula = NULL;
  self->is_rewriting_needed = NULL;
}

void wff_rewriter_base_deinit(WffRewriterBase_ptr self) {
  node_walker_deinit(NODE_WALKER(self));
}

void wff_rewriter_base_finalize(Object_ptr object, void* dummy) {
  WffRewriterBase_ptr self = WFF_REWRITER_BASE(object);
  UNUSED_PARAM(dummy);
  wff_rewriter_base_deinit(self);
  Mem_free(self);
}

void wff_rewriter_base_copy_aux(const WffRewriterBase_ptr self, WffRewriterBase_ptr copy) {
  node_walker_copy_aux(NODE_WALKER(self), NODE_WALKER(copy));
  copy->rewrite_formula = self->rewrite_formula;
  copy->is_rewriting_needed = self->is_rewriting_needed;
}

static MasterWffRewriter_ptr wff_rewriter_base_master(WffRewriterBase_ptr self) {
  MasterNodeWalker_ptr master = NODE_WALKER(self)->master;
  core_assert(master != NULL);
  return MASTER_WFF_REWRITER(master);
}

WffRewriteFormulaKind wff_rewriter_base_throw_rewrite_formula(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs) {
  if (NodeWalker_can_handle(NODE_WALKER(self), *expr)) {
    return WffRewriterBase_rewrite_formula(self, method, layer, outfh, expr, spec_type,
                                           new_var_exprs);
  }
  return master_wff_rewriter_throw_rewrite_formula(wff_rewriter_base_master(self), method,
                                                   layer, outfh, expr, spec_type,
                                                   new_var_exprs);
}

boolean wff_rewriter_base_throw_is_rewriting_needed(
    WffRewriterBase_ptr self, SymbTable_ptr st, WffRewritingType rewrite_type,
    node_ptr wff, node_ptr context) {
  if (NodeWalker_can_handle(NODE_WALKER(self), wff)) {
    return WffRewriterBase_is_rewriting_needed(self, st, rewrite_type, wff, context);
  }
  return master_wff_rewriter_throw_is_rewriting_needed(wff_rewriter_base_master(self), st,
                                                       rewrite_type, wff, context);
}
