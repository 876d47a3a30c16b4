#include "smt/theory/EqItpMap.h"

#include <iostream>

#include "smt/TermManager.h"
#include "smt/itp/TermClassifier.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {

Term* EqItpMap::a_equality(const Split& s) const
{
  return make_interface_equality(term_manager, s.a, s.middle);
}

Term* EqItpMap::b_equality(const Split& s) const
{
  return make_interface_equality(term_manager, s.b, s.middle);
}

void EqItpMap::teach(const Split& s)
{
  classifier->add_term_to_a(a_equality(s));
  classifier->add_term_to_b(b_equality(s));
}

void EqItpMap::set_classifier(itp::TermClassifier* c)
{
  if (c == classifier) return;
  classifier = c;
  if (classifier == nullptr) return;
  for (auto& e : entries) teach(e.value);
}

void EqItpMap::insert(Term* eq, const Split& split)
{
  entries.find_or_insert(eq).first->value = split;
  if (classifier != nullptr) teach(split);
}

const EqItpMap::Split* EqItpMap::find(Term* eq) const
{
  auto* e = entries.find(eq);
  return e != nullptr ? &e->value : nullptr;
}

void EqItpMap::dump(std::ostream& out) const
{
  out << "BEGING EQ ITP MAP\n";
  for (auto& e : entries) {
    out << TermRef(term_manager, e.key) << " ->"
        << "\n    A: " << TermRef(term_manager, e.value.a)
        << "\n    B: " << TermRef(term_manager, e.value.b)
        << "\n    C: " << TermRef(term_manager, e.value.middle) << "\n";
  }
  out << "END EQ ITP MAP" << std::endl;
}

void EqItpMap::dump() const { dump(std::cout); }

}  // namespace tblt
