/* The specification rewriter.

   Turns a property that mentions input variables or next values into an
   equivalent one over fresh boolean monitor variables ("__WFF_MONITOR_"
   followed by a number): each problematic sub-formula is replaced by a
   monitor variable, declared in the caller's layer, and a constraint added
   to the caller's flat hierarchy ties the variable to the sub-formula.
   With WFF_REWRITE_LTL_TO_INVARIANT, LTL properties of the shapes G p,
   p -> G q and (G p) -> (G q) also become invariant properties, their
   assumption moving into the model.

   A master is made for one rewriting from the factories of the
   environment's rewriter list (wff_pkg_add_rewriter) and destroyed after
   it. */
#ifndef TESK_BASE_CORE_WFF_REWRITERS_MASTERWFFREWRITER_H
#define TESK_BASE_CORE_WFF_REWRITERS_MASTERWFFREWRITER_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/utils/Pair.h"
#include "base/core/wff/rewriters/WffRewriterBase.h"

typedef struct MasterWffRewriter_TAG* MasterWffRewriter_ptr;
#define MASTER_WFF_REWRITER(x) ((MasterWffRewriter_ptr)(x))
#define MASTER_WFF_REWRITER_CHECK_INSTANCE(x) core_assert(MASTER_WFF_REWRITER(x) != NULL)

/* A master with one rewriter of each factory of the environment's list, in
   the list's order. */
MasterWffRewriter_ptr MasterWffRewriter_create(const KavloEnv_ptr env);
/* Destroys the master and its rewriters. */
void MasterWffRewriter_destroy(MasterWffRewriter_ptr self);

/* Rewrites the specification spec of type spec_type (SPEC, LTLSPEC,
   PSLSPEC, INVARSPEC or COMPUTE).  Returns a new Pair (formula, type as an
   integer) that the caller destroys, or null for a null spec.  Monitor
   variables are declared in layer and their constraints added to outfh;
   with the delayed method a monitor starts as initialValue.  negate asks
   for the negation of the invariant that an LTL property turns into. */
Pair_ptr MasterWffRewriter_rewrite_formula(MasterWffRewriter_ptr self,
                                           WffRewriteMethod method,
                                           WffRewritingType rewrite_type,
                                           SymbLayer_ptr layer, FlatHierarchy_ptr outfh,
                                           node_ptr spec, short spec_type,
                                           boolean initialValue, boolean negate);

#endif
