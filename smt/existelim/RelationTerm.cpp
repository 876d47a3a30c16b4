#include "smt/existelim/RelationTerm.h"

#include "smt/TermManager.h"

namespace tblt {
namespace existelim {

Term* relation_term(TermManager* tm, const la::LinearTermMapper& mapper, const la::LinearRelation& r)
{
  typedef la::LinearRelation LinearRelation;
  Term* sum = tm->make_number(Number());
  for (const la::LinearConstraint::Entry& e : r.lhs.entries)
    sum = tm->make_plus(sum, tm->make_times(tm->make_number(e.coef), mapper.get_term(e.var)));
  Term* k = tm->make_number(r.rhs);
  switch (r.kind) {
    case LinearRelation::LT: return tm->make_not(tm->make_leq(k, sum));
    case LinearRelation::LE: return tm->make_leq(sum, k);
    case LinearRelation::EQ: return tm->make_equal(sum, k);
    case LinearRelation::NE: return tm->make_not(tm->make_equal(sum, k));
    case LinearRelation::GE: return tm->make_leq(k, sum);
    case LinearRelation::GT: return tm->make_not(tm->make_leq(sum, k));
    default: return nullptr;
  }
}

}  // namespace existelim
}  // namespace tblt
