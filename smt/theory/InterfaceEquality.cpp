#include "smt/theory/InterfaceEquality.h"

#include <utility>

#include "smt/TermManager.h"

namespace tblt {

Term* InterfaceEqSimplifier::simplify(Symbol* s, TermList& args)
{
  TermManager* tm = term_manager;
  if (tm->equal_symbols.find(s) == nullptr) return tm->make_term(s, args);
  Term* x = args[0];
  Term* y = args[1];
  if (x == y) return tm->true_term;
  Number vx, vy;
  const bool nx = tm->is_number(x->symbol, &vx);
  const bool ny = tm->is_number(y->symbol, &vy);
  if (nx && ny) return vx == vy ? tm->true_term : tm->false_term;
  const bool ix = tm->is_interpreted(x->symbol);
  const bool iy = tm->is_interpreted(y->symbol);
  TermList ordered(2);
  if (nx && !iy) {
    ordered[0] = y;
    ordered[1] = x;
  } else if (ny && !ix) {
    ordered[0] = x;
    ordered[1] = y;
  } else if (x->id <= y->id) {
    ordered[0] = x;
    ordered[1] = y;
  } else {
    ordered[0] = y;
    ordered[1] = x;
  }
  return tm->make_term(s, ordered);
}

Term* make_interface_equality(TermManager* tm, Term* a, Term* b)
{
  InterfaceEqSimplifier local(tm);
  TermSimplifier* saved = tm->simplifier;
  const bool saved_on = tm->simplification;
  tm->simplifier = &local;
  tm->simplification = true;
  try {
    Term* e = tm->make_equal(a, b);
    tm->simplifier = saved;
    tm->simplification = saved_on;
    return e;
  } catch (...) {
    tm->simplifier = saved;
    tm->simplification = saved_on;
    throw;
  }
}

}  // namespace tblt
