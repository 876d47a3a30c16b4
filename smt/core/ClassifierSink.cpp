#include "smt/core/ClassifierSink.h"

#include "smt/core/UnsatCoreStore.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/itp/AtomClassifierSink.h"

namespace tblt {

Environment::ClassifierSink::ClassifierSink(DpllClauseSink* d, UnsatCoreStore* s)
    : dpll_sink(d), classifier_sink(nullptr), core_store(s)
{
}

Environment::ClassifierSink::ClassifierSink(TermManager* tm, itp::AtomClassifier* classifier,
                                            DpllClauseSink* d, UnsatCoreStore* s)
    : dpll_sink(d), classifier_sink(nullptr), core_store(s)
{
  if (classifier) classifier_sink = new itp::AtomClassifierSink(tm, classifier, d);
}

Environment::ClassifierSink::~ClassifierSink() { delete classifier_sink; }

void Environment::ClassifierSink::begin_clause(bool flag)
{
  if (classifier_sink)
    classifier_sink->begin_clause(flag);
  else
    dpll_sink->begin_clause(flag);
}

void Environment::ClassifierSink::new_var(Term* t)
{
  if (classifier_sink)
    classifier_sink->new_var(t);
  else
    dpll_sink->new_var(t);
}

void Environment::ClassifierSink::add_literal(Term* t, bool negated)
{
  if (classifier_sink)
    classifier_sink->add_literal(t, negated);
  else
    dpll_sink->add_literal(t, negated);
}

dpll::Clause* Environment::ClassifierSink::end_clause()
{
  // the classifier takes its own reference on the records it files
  dpll::Clause* c = classifier_sink ? classifier_sink->end_clause() : dpll_sink->end_clause();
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
