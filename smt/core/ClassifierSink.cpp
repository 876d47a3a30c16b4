#include "smt/core/ClassifierSink.h"

#include "smt/core/UnsatCoreStore.h"
#include "smt/dpll/DpllClauseSink.h"

namespace tblt {

Environment::ClassifierSink::ClassifierSink(DpllClauseSink* d, UnsatCoreStore* s)
    : dpll_sink(d), core_store(s)
{
}

void Environment::ClassifierSink::begin_clause(bool flag) { dpll_sink->begin_clause(flag); }

void Environment::ClassifierSink::new_var(Term* t) { dpll_sink->new_var(t); }

void Environment::ClassifierSink::add_literal(Term* t, bool negated)
{
  dpll_sink->add_literal(t, negated);
}

dpll::Clause* Environment::ClassifierSink::end_clause()
{
  dpll::Clause* c = dpll_sink->end_clause();
  if (!c) return nullptr;
  if (!dpll_sink->last_clause_standalone()) {
    if (core_store) core_store->record_clause(c);
    return c;
  }
  // the stand-alone record's own reference is ours: the store takes its
  // own, and without a store nobody keeps the record
  try {
    if (core_store) core_store->record_clause(c);
  } catch (...) {
    c->release();
    throw;
  }
  const bool kept = c->refs() > 1;
  c->release();
  return kept ? c : nullptr;
}

}  // namespace tblt
