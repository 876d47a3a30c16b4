/* The map of split AB-mixed interface equalities. */
#include "smt/theory/EqItpMap.h"

#include "smt/itp/TermClassifier.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {

void EqItpMap::register_halves(const Entry& entry)
{
  classifier->add_term_to_a(make_interface_equality(term_manager, entry.a_side, entry.shared));
  classifier->add_term_to_b(make_interface_equality(term_manager, entry.b_side, entry.shared));
}

void EqItpMap::set_classifier(itp::TermClassifier* c)
{
  if (c == classifier) return;
  classifier = c;
  if (classifier == nullptr) return;
  for (const auto& e : entries_) register_halves(e.value);
}

void EqItpMap::set(Term* atom, const Entry& entry)
{
  entries_.find_or_insert(atom).first->value = entry;
  if (classifier != nullptr) register_halves(entry);
}

const EqItpMap::Entry* EqItpMap::find(Term* atom) const
{
  auto* e = entries_.find(atom);
  return e == nullptr ? nullptr : &e->value;
}

}  // namespace tblt
