#include "smt/dpll/DpllClauseSink.h"

#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"

namespace tblt {

DpllClauseSink::DpllClauseSink(TermManager* tm, DpllSolver* engine, PolarityChecker* polarity,
                               bool keep_unstored)
    : term_manager_(tm),
      engine_(engine),
      polarity_(polarity),
      keep_unstored_(keep_unstored),
      new_vars_(0),
      literals_added_(0),
      clauses_begun_(0)
{
}

DpllClauseSink::~DpllClauseSink() {}

void DpllClauseSink::begin_clause(bool)
{
  buffer_.clear();
  ++clauses_begun_;
}

int32_t DpllClauseSink::resolve(Term* t, bool count_literal)
{
  int32_t v = 0;
  if (engine_->get_var(t, v)) {
    ++new_vars_;
    if (polarity_ && engine_->initial_phase_setting() == 2)
      engine_->set_initial_phase(v, polarity_->get_polarity(t) == 1 ? l_False : l_True);
  }
  if (count_literal) ++literals_added_;
  engine_->set_frozen(v, true);
  return v;
}

int32_t DpllClauseSink::add_literal(Term* t, bool negated)
{
  while (t->symbol == term_manager_->not_symbol) {
    t = t->arg(0);
    negated = !negated;
  }
  const int32_t lit = 2 * resolve(t, true) + (negated ? 1 : 0);
  buffer_.push_back(lit);
  return lit;
}

int32_t DpllClauseSink::new_var(Term* t) { return resolve(t, false); }

dpll::Clause* DpllClauseSink::end_clause()
{
  std::vector<int32_t> lits = buffer_;
  last_standalone_ = false;
  if (dpll::Clause* c = engine_->add_clause(lits, false, true)) return c;
  if (keep_unstored_ && !buffer_.empty()) {
    dpll::Clause* c = dpll::Clause::alloc(true, 0, buffer_, false, false);
    last_standalone_ = true;
    return c;
  }
  return nullptr;
}

}  // namespace tblt
