/* Layout of MasterWffRewriter and the routines its rewriters use. */
#ifndef TESK_BASE_CORE_WFF_REWRITERS_MASTERWFFREWRITER_PRIVATE_H
#define TESK_BASE_CORE_WFF_REWRITERS_MASTERWFFREWRITER_PRIVATE_H

#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/wff/rewriters/MasterWffRewriter.h"

typedef struct MasterWffRewriter_TAG {
  MasterNodeWalker __parent__;
} MasterWffRewriter;

/* Registers one rewriter made by each factory of the rewriter list. */
void master_wff_rewriter_init(MasterWffRewriter_ptr self, const KavloEnv_ptr env);
void master_wff_rewriter_deinit(MasterWffRewriter_ptr self);

/* The kind from the first registered rewriter that handles *expr; a
   formula no rewriter handles ends the program. */
WffRewriteFormulaKind master_wff_rewriter_throw_rewrite_formula(
    MasterWffRewriter_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs);
/* True for WFF_REWRITE_LTL_TO_INVARIANT; otherwise the answer of the first
   registered rewriter that handles the formula. */
boolean master_wff_rewriter_throw_is_rewriting_needed(
    MasterWffRewriter_ptr self, SymbTable_ptr st, WffRewritingType rewrite_type,
    node_ptr wff, node_ptr context);

/* A fresh monitor variable v for expr, the pair (v, expr) appended to
   new_var_exprs; returns what replaces expr (v, or X v with the delayed
   method outside invariant specifications). */
node_ptr master_wff_rewriter_create_substitution(MasterWffRewriter_ptr self,
                                                 WffRewriteMethod method,
                                                 FlatHierarchy_ptr outfh, node_ptr expr,
                                                 short spec_type,
                                                 NodeList_ptr new_var_exprs);

/* Rewrites the flattened spec, declares the monitor variables in layer and
   adds their constraints to outfh; a new Pair (formula, spec_type). */
Pair_ptr master_wff_rewriter_fill_layer_and_hierarchy(MasterWffRewriter_ptr self,
                                                      WffRewriteMethod method,
                                                      SymbLayer_ptr layer,
                                                      FlatHierarchy_ptr outfh,
                                                      node_ptr spec, short spec_type,
                                                      boolean initialValue);

/* The invariant shape of an LTL formula, in mode 6 (top level) or 1
   (inside G): 0 propositional, 1 an invariant G p, 2 a conjunction of
   propositions and invariants, 3 p -> G q, 4 G p -> G q, 5 (p & G r) ->
   G q, 6 anything else. */
int master_wff_rewriter_get_ltl2invar_kind(SymbTable_ptr st, node_ptr wff,
                                           node_ptr context, int mode);
/* Adds the members of an assumption to outfh: propositions outside G to
   INIT, inside G to INVAR (to TRANS when they read inputs or next
   values). */
void master_wff_rewriter_init_invariant_process_members(SymbTable_ptr st, node_ptr wff,
                                                        FlatHierarchy_ptr outfh,
                                                        boolean inside_g);

#endif
