/* Wff rewriters: the walkers of the specification rewriter
   (MasterWffRewriter.h).  A rewriter handles a range of node types and
   hands any other sub-formula back to its master. */
#ifndef TESK_BASE_CORE_WFF_REWRITERS_WFFREWRITERBASE_H
#define TESK_BASE_CORE_WFF_REWRITERS_WFFREWRITERBASE_H

#include "base/core/node/NodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"
#include "base/core/wff/wff.h"

typedef struct SymbLayer_TAG* SymbLayer_ptr;
typedef struct FlatHierarchy_TAG* FlatHierarchy_ptr;

#define WFF_REWRITER_BASE(x) ((WffRewriterBase_ptr)(x))
#define WFF_REWRITER_BASE_CHECK_INSTANCE(x) core_assert(WFF_REWRITER_BASE(x) != NULL)

/* How a monitor variable v is tied to the sub-formula e it replaces. */
typedef enum WffRewriteMethod_TAG : int {
  /* TRANS v <-> e */
  WFF_REWRITE_METHOD_STANDARD = 0,
  /* INIT v (or !v) and TRANS next(v) <-> e: v holds e one step late, and
     the formula reads X v in e's place (v in invariant specifications) */
  WFF_REWRITE_METHOD_DELAYED = 1
} WffRewriteMethod;

/* Which properties are rewritten. */
typedef enum WffRewritingType_TAG : int {
  /* only properties over input variables or next values */
  WFF_REWRITE_INPUTS_AND_NEXT = 0,
  /* every property; LTL properties of invariant shape become invariants */
  WFF_REWRITE_LTL_TO_INVARIANT = 1
} WffRewritingType;

/* What a rewritten (sub-)formula holds; kinds combine bitwise. */
typedef enum WffRewriteFormulaKind_TAG : int {
  WFF_REWRITE_FORMULA_KIND_STATE = 1,      /* state and frozen variables, constants */
  WFF_REWRITE_FORMULA_KIND_INPUT = 2,      /* an input variable */
  WFF_REWRITE_FORMULA_KIND_NEXT = 4,       /* NEXT */
  WFF_REWRITE_FORMULA_KIND_INPUT_NEXT = 6, /* both */
  /* a temporal operator, whose problematic operands have been replaced */
  WFF_REWRITE_FORMULA_KIND_TEMP = 8
} WffRewriteFormulaKind;

/* True for the kinds 2, 4 and 6 (a sub-formula that must be replaced). */
#define WFF_REWRITE_KIND_IS_PROBLEMATIC(kind) \
  ((kind) == WFF_REWRITE_FORMULA_KIND_INPUT || (kind) == WFF_REWRITE_FORMULA_KIND_NEXT || \
   (kind) == WFF_REWRITE_FORMULA_KIND_INPUT_NEXT)

/* Rewrites *expr in place: each problematic sub-formula below a temporal
   operator is replaced by a monitor variable, the pair (variable,
   sub-formula) being appended to new_var_exprs.  Returns the kind of the
   formula. */
WffRewriteFormulaKind WffRewriterBase_rewrite_formula(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs);

/* True when the formula needs rewriting of that type in the context. */
boolean WffRewriterBase_is_rewriting_needed(WffRewriterBase_ptr self,
                                            SymbTable_ptr st,
                                            WffRewritingType rewrite_type,
                                            node_ptr wff, node_ptr context);

#endif
