/* The result of inlining an expression (SexpInliner.h): the input, the
   inlined expression, the equalities kept out of it and the invariants.
   The inlined expression together with the kept equalities and the
   invariants is equivalent to the input. The result owns its two sets;
   the expressions are shared nodes. */
#ifndef TESK_BASE_CORE_SEXP_SEXPINLINERESULT_H
#define TESK_BASE_CORE_SEXP_SEXPINLINERESULT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

typedef struct SexpInlineResult_TAG* SexpInlineResult_ptr;
#define SEXP_INLINE_RESULT(x) ((SexpInlineResult_ptr)(x))
#define SEXP_INLINE_RESULT_CHECK_INSTANCE(x) core_assert(SEXP_INLINE_RESULT(x) != NULL)

void SexpInlineResult_destroy(SexpInlineResult_ptr self);

/* The expressions, TRUE when null. */
Expr_ptr SexpInlineResult_get_input(const SexpInlineResult_ptr self);
Expr_ptr SexpInlineResult_get_inlined(const SexpInlineResult_ptr self);
/* The sets themselves (owned by the result). */
Set_t SexpInlineResult_get_equalities(const SexpInlineResult_ptr self);
Set_t SexpInlineResult_get_invariants(const SexpInlineResult_ptr self);
/* TRUE conjoined with every member of the set, in set order. */
Expr_ptr SexpInlineResult_get_equalities_expr(const SexpInlineResult_ptr self);
Expr_ptr SexpInlineResult_get_invariants_expr(const SexpInlineResult_ptr self);
/* inlined & (equalities & invariants). */
Expr_ptr SexpInlineResult_get_conjunction(const SexpInlineResult_ptr self);
/* inlined & the conjuncts of the equalities and invariants in address
   order, so that equal results give the same node. */
Expr_ptr SexpInlineResult_get_sorted_conjunction(const SexpInlineResult_ptr self);

/* Package-private: takes over the two sets. */
SexpInlineResult_ptr sexp_inline_result_create(const KavloEnv_ptr env, Expr_ptr input,
                                               Expr_ptr inlined, Set_t equalities,
                                               Set_t invariants);

#endif
