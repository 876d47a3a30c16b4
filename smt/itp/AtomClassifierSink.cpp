#include "smt/itp/AtomClassifierSink.h"

#include "smt/Exception.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"

namespace tblt {
namespace itp {

AtomClassifierSink::AtomClassifierSink(TermManager* tm, AtomClassifier* classifier,
                                       DpllClauseSink* dpll_sink)
    : term_manager_(tm), classifier_(classifier), dpll_sink_(dpll_sink)
{
}

void AtomClassifierSink::begin_clause(bool flag) { dpll_sink_->begin_clause(flag); }

void AtomClassifierSink::new_var(Term* t) { dpll_sink_->new_var(t); }

void AtomClassifierSink::add_literal(Term* t, bool negated)
{
  Term* atom = t;
  while (atom->symbol == term_manager_->not_symbol) atom = atom->arg(0);
  const int32_t g = classifier_->current_group_;
  DpllSolver* engine = classifier_->dpll_;
  const uint32_t known = engine->find_var(atom);
  const bool fresh = known == 0xFFFFFFFFu;
  // the new atom is registered under the index its variable is about to
  // receive, before the variable exists
  if (fresh) classifier_->add_atom_no_undo(static_cast<int32_t>(engine->num_vars()), -1);
  const int32_t lit = dpll_sink_->add_literal(t, negated);
  if (fresh || !classifier_->is_atom_in_group(lit >> 1, g)) classifier_->add_atom(lit >> 1, -1);
}

dpll::Clause* AtomClassifierSink::end_clause()
{
  dpll::Clause* c = dpll_sink_->end_clause();
  if (!c) return nullptr;
  classifier_->add_clause(c, -1);
  return c;
}

}  // namespace itp

}  // namespace tblt
