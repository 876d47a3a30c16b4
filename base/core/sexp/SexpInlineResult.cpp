/* Results of the expression inliner. */
#include "base/core/sexp/SexpInlineResult.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

typedef struct SexpInlineResult_TAG {
  KavloEnv_ptr environment;
  Expr_ptr input;
  Expr_ptr inlined;
  Set_t equalities;
  Set_t invariants;
} SexpInlineResult;

static ExprMgr_ptr result_exprs(const SexpInlineResult_ptr self)
{
  return ExprMgr_get(self->environment);
}

SexpInlineResult_ptr sexp_inline_result_create(const KavloEnv_ptr env, Expr_ptr input,
                                               Expr_ptr inlined, Set_t equalities,
                                               Set_t invariants)
{
  SexpInlineResult_ptr self = ALLOC(SexpInlineResult, 1);
  SEXP_INLINE_RESULT_CHECK_INSTANCE(self);
  self->environment = env;
  self->input = input;
  self->inlined = inlined;
  self->equalities = equalities;
  self->invariants = invariants;
  return self;
}

void SexpInlineResult_destroy(SexpInlineResult_ptr self)
{
  SEXP_INLINE_RESULT_CHECK_INSTANCE(self);
  Set_release(self->equalities);
  Set_release(self->invariants);
  Mem_free(self);
}

Expr_ptr SexpInlineResult_get_input(const SexpInlineResult_ptr self)
{
  return self->input != Nil ? self->input : ExprMgr_true(result_exprs(self));
}

Expr_ptr SexpInlineResult_get_inlined(const SexpInlineResult_ptr self)
{
  return self->inlined != Nil ? self->inlined : ExprMgr_true(result_exprs(self));
}

Set_t SexpInlineResult_get_equalities(const SexpInlineResult_ptr self)
{
  return self->equalities;
}

Set_t SexpInlineResult_get_invariants(const SexpInlineResult_ptr self)
{
  return self->invariants;
}

static Expr_ptr result_set_conjunction(const SexpInlineResult_ptr self, Set_t set)
{
  ExprMgr_ptr exprs = result_exprs(self);
  Expr_ptr result = ExprMgr_true(exprs);
  for (SetIter it = Set_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it)) {
    result = ExprMgr_and_nil(exprs, result, Set_get_member_at(set, it));
  }
  return result;
}

Expr_ptr SexpInlineResult_get_equalities_expr(const SexpInlineResult_ptr self)
{
  return result_set_conjunction(self, self->equalities);
}

Expr_ptr SexpInlineResult_get_invariants_expr(const SexpInlineResult_ptr self)
{
  return result_set_conjunction(self, self->invariants);
}

Expr_ptr SexpInlineResult_get_conjunction(const SexpInlineResult_ptr self)
{
  ExprMgr_ptr exprs = result_exprs(self);
  return ExprMgr_and(exprs, SexpInlineResult_get_inlined(self),
                     ExprMgr_and(exprs, SexpInlineResult_get_equalities_expr(self),
                                 SexpInlineResult_get_invariants_expr(self)));
}

/* The left operand of every AND on the right spine, then the last node. */
static void result_split_conjuncts(Expr_ptr expr, std::vector<Expr_ptr>& conjuncts)
{
  while (expr != Nil && node_get_type(expr) == AND) {
    conjuncts.push_back(node_get_left(expr));
    expr = node_get_right(expr);
  }
  conjuncts.push_back(expr);
}

Expr_ptr SexpInlineResult_get_sorted_conjunction(const SexpInlineResult_ptr self)
{
  ExprMgr_ptr exprs = result_exprs(self);
  std::vector<Expr_ptr> conjuncts;
  result_split_conjuncts(SexpInlineResult_get_equalities_expr(self), conjuncts);
  result_split_conjuncts(SexpInlineResult_get_invariants_expr(self), conjuncts);
  /* Ordered by their text, which does not depend on where the nodes lie
     (equal texts keep the order of the sets). */
  MasterPrinter_ptr printer = MasterPrinter_get(self->environment);
  std::vector<std::pair<std::string, Expr_ptr>> keyed;
  for (Expr_ptr c : conjuncts) {
    char* text = MasterPrinter_sprint_node(printer, c);
    keyed.emplace_back(text != NULL ? text : "", c);
    FREE(text);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) conjuncts[i] = keyed[i].second;
  Expr_ptr sorted = ExprMgr_true(exprs);
  for (Expr_ptr c : conjuncts) sorted = ExprMgr_and(exprs, sorted, c);
  return ExprMgr_and(exprs, SexpInlineResult_get_inlined(self), sorted);
}
