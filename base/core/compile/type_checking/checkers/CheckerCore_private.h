/* The routines of the checkers derived from the core checker. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERCORE_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_CHECKERS_CHECKERCORE_PRIVATE_H

#include "base/core/compile/type_checking/checkers/CheckerBase_private.h"
#include "base/core/compile/type_checking/checkers/CheckerCore.h"

void checker_core_init(CheckerBase_ptr self, const KavloEnv_ptr env, const char* name, int low,
                       size_t num);
void checker_core_deinit(CheckerBase_ptr self);

/* The bit selection word[high:low] of the expression expr (reported on
   expr through the checker's handler): an unsigned word of width
   high - low + 1. */
SymbType_ptr checker_core_type_bit_selection(CheckerBase_ptr self, node_ptr expr, node_ptr word,
                                             node_ptr high, node_ptr low, node_ptr context);

/* The result of a rule after a report: the error type when the handler
   called it an error, else the fallback. */
SymbType_ptr checker_core_after_report(CheckerBase_ptr self, TypeViolation violation,
                                       node_ptr expr, node_ptr context, SymbType_ptr fallback);

/* The merged type of the two branches of a conditional (sets absorb value
   types), or null. */
SymbType_ptr checker_core_merge_branches(SymbType_ptr a, SymbType_ptr b);

/* What every rule of a checker works with: the checker, its environment,
   type checker and symbol table, and the expression in its context. */
class CheckerRules {
 public:
  CheckerRules(CheckerBase_ptr self, node_ptr expr, node_ptr context);

 protected:
  /* The type of an operand in the context. */
  SymbType_ptr T(node_ptr x) { return checker_base_type_of(self_, x, ctx_); }
  SymbType_ptr error() const;
  SymbType_ptr bool_type() const;
  /* Reports for the whole expression; the error type or the fallback. */
  SymbType_ptr report(TypeViolation v, SymbType_ptr fallback)
  {
    return checker_core_after_report(self_, v, e_, ctx_, fallback);
  }

  CheckerBase_ptr self_;
  KavloEnv_ptr env_;
  TypeChecker_ptr tc_;
  SymbTable_ptr st_;
  node_ptr e_;
  node_ptr ctx_;
};

#endif
