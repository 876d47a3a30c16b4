/* The clause sink of the lazy engine: feeds its inner DPLL engine and
   counts the clauses passed on. Atoms keep their circuits' own output
   literals. */
#ifndef TESK_SMT_BV_LAZY_LAZYCLAUSESINK_H
#define TESK_SMT_BV_LAZY_LAZYCLAUSESINK_H

#include <stdint.h>

#include <vector>

#include "smt/bv/ClauseSink.h"
#include "smt/dpll/DpllSolver.h"

namespace tblt {
namespace bv {
namespace lazy {

class LazyClauseSink : public ClauseSink {
 public:
  explicit LazyClauseSink(DpllSolver* solver) : solver_(solver), clause_count(0) {}

  Lit new_var() override { return solver_->new_var() + 2; }
  bool get_atom_lit(Term*, Lit&) override { return false; }
  using ClauseSink::add_clause;
  void add_clause() override;

 private:
  DpllSolver* solver_;
  std::vector<int32_t> translated_;

 public:
  uint64_t clause_count;
};

}  // namespace lazy
}  // namespace bv
}  // namespace tblt

#endif
