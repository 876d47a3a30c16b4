#include "smt/bv/lazy/LazyClauseSink.h"

namespace tblt {
namespace bv {
namespace lazy {

void LazyClauseSink::add_clause()
{
  translated_.clear();
  for (Lit l : clause) {
    if (l == lit_true) {
      clause.clear();
      translated_.clear();
      return;
    }
    if (l == lit_false) continue;
    translated_.push_back(to_dpll_lit(l));
  }
  solver_->add_clause(translated_);
  translated_.clear();
  clause.clear();
  ++clause_count;
}

}  // namespace lazy
}  // namespace bv
}  // namespace tblt
