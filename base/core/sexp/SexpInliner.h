/* The expression inliner: simplifies a flattened boolean expression (an
   INIT, INVAR or TRANS constraint, or a conjunction of them) by learning,
   from its top-level conjunctive structure, equalities variable = value and
   assignments variable := value, and substituting the learned values for
   the variables everywhere in the expression. The equalities used are
   removed from the expression and handed back separately in the result
   (SexpInlineResult.h). Equivalences and invariants given by the user are
   substituted too, and inlining can run without learning.

   Expressions must be flattened (a CONTEXT node is an internal error);
   everything is rebuilt through the simplifying constructors of the
   expression manager, so substitution also folds constants. */
#ifndef TESK_BASE_CORE_SEXP_SEXPINLINER_H
#define TESK_BASE_CORE_SEXP_SEXPINLINER_H

#include <stdint.h>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/sexp/SexpInlineResult.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct SexpInliner_TAG* SexpInliner_ptr;
#define SEXP_INLINER(x) ((SexpInliner_ptr)(x))
#define SEXP_INLINER_CHECK_INSTANCE(x) core_assert(SEXP_INLINER(x) != NULL)

/* An inliner in the table's environment (the table is not owned). With a
   pass bound of 0 passes repeat until nothing changes, with n > 0 at most
   n + 1 passes run. */
SexpInliner_ptr SexpInliner_create(SymbTable_ptr st, uint64_t fixpoint_limit);
void SexpInliner_destroy(SexpInliner_ptr self);
/* Same table, bound, user equivalences, invariants and excluded variables;
   empty memos. */
SexpInliner_ptr SexpInliner_copy(const SexpInliner_ptr self);

SymbTable_ptr SexpInliner_get_symb_table(const SexpInliner_ptr self);
/* The tables themselves: variable -> expression. */
hash_ptr SexpInliner_get_user_equivalences(const SexpInliner_ptr self);
hash_ptr SexpInliner_get_invariant_values(const SexpInliner_ptr self);

/* True when accepted: the expression is single-valued and does not depend
   on the variable. */
boolean SexpInliner_add_user_equivalence(SexpInliner_ptr self, node_ptr var, Expr_ptr expr);
/* Each member is an equality var = expr; true when any was accepted. */
boolean SexpInliner_add_user_equivalences(SexpInliner_ptr self, Set_t equivalences);
/* True when accepted (as above, and not the value already stored). */
boolean SexpInliner_add_invariant(SexpInliner_ptr self, node_ptr var, Expr_ptr expr);
/* Each member is an assignment var := expr; true when any was accepted. */
boolean SexpInliner_add_invariants(SexpInliner_ptr self, Set_t invariants);
/* The variable is never learned as a substitution. */
void SexpInliner_exclude_variable(SexpInliner_ptr self, node_ptr var);
void SexpInliner_clear_user_equivalences(SexpInliner_ptr self);
void SexpInliner_clear_invariants(SexpInliner_ptr self);
void SexpInliner_clear_excluded(SexpInliner_ptr self);

/* A new result owned by the caller. changed (may be null) is set to true
   when the last substitution of a pass changed the expression; it is never
   cleared. */
SexpInlineResult_ptr SexpInliner_inline(SexpInliner_ptr self, Expr_ptr expr, boolean* changed);
/* The expression with only the user equivalences and the invariant values
   substituted; changed (may be null) is cleared first. */
Expr_ptr SexpInliner_inline_no_learning(SexpInliner_ptr self, Expr_ptr expr, boolean* changed);

#endif
