#include "smt/arr/Interpolator.h"

#include <typeinfo>

#include "smt/TermManager.h"
#include "smt/arr/LemmaProof.h"
#include "smt/itp/EqSubstInterpolator.h"
#include "smt/itp/TermClassifier.h"

namespace tblt {
namespace arr {

using itp::TermClassifier;

namespace {

const char* const uncolored = "uncolored atom found in Array proof";

/* The interpolant of a lemma whose colours combine to k (not UNKNOWN). */
Term* constant_for(TermManager* tm, int32_t k)
{
  return k == TermClassifier::B_LOCAL ? tm->true_term : tm->false_term;
}

}  // namespace

Term* Interpolator::interpolate(TermClassifier* classifier, proof::Proof* p)
{
  if (p == nullptr) throw error("the array interpolator was given no proof");
  if (auto* w = dynamic_cast<WriteProof*>(p)) {
    Term* read;
    {
      NoSimplification plain(term_manager_);
      read = term_manager_->make_array_read(w->w, w->i);
    }
    return one_atom(classifier, term_manager_->make_equal(read, w->w->arg(2)));
  }
  if (auto* c = dynamic_cast<ConstProof*>(p)) return two_atoms(classifier, c->x, c->y);
  if (auto* r = dynamic_cast<RoWProof*>(p)) return clause(classifier, r->literals);
  if (dynamic_cast<ExtProof*>(p)) throw error("unsupported proof type arr::ExtProof");
  const char* name = typeid(*p).name();
  if (*name == '*') ++name;
  throw error(std::string("unknown proof type: ") + name);
}

Term* Interpolator::one_atom(TermClassifier* classifier, Term* atom)
{
  const int32_t c = classifier->get_color(atom);
  if (c == TermClassifier::UNKNOWN) throw error(uncolored);
  return constant_for(term_manager_, c);
}

Term* Interpolator::two_atoms(TermClassifier* classifier, Term* x, Term* y)
{
  const int32_t cx = classifier->get_color(x);
  const int32_t cy = classifier->get_color(y);
  const int32_t k = TermClassifier::join_colors(cx, cy);
  if (k != TermClassifier::UNKNOWN) return constant_for(term_manager_, k);
  // the negations of the literals (not x) and y, by side
  TermLitList a, b;
  const TermLit lits[2] = {make_term_lit(x, false), make_term_lit(y, true)};
  const int32_t colors[2] = {cx, cy};
  for (int i = 0; i < 2; ++i) {
    if (colors[i] == TermClassifier::A_LOCAL) a.push_back(lits[i]);
    else if (colors[i] == TermClassifier::B_LOCAL) b.push_back(lits[i]);
  }
  if (a.size() + b.size() == 2)
    if (Term* t = select(classifier, a, b)) return t;
  throw error(uncolored);
}

Term* Interpolator::clause(TermClassifier* classifier, const TermLitList& literals)
{
  if (literals.empty()) throw error("uncolorable Array proof");
  int32_t k = classifier->get_color(term_lit_atom(literals[0]));
  for (size_t j = 1; j < literals.size() && k != TermClassifier::UNKNOWN; ++j)
    k = TermClassifier::join_colors(k, classifier->get_color(term_lit_atom(literals[j])));
  if (k != TermClassifier::UNKNOWN) return constant_for(term_manager_, k);
  TermLitList a, b;
  for (TermLit l : literals) {
    const int32_t c = classifier->get_color(term_lit_atom(l));
    if (c == TermClassifier::A_LOCAL) a.push_back(negate_term_lit(l));
    else if (c == TermClassifier::B_LOCAL) b.push_back(negate_term_lit(l));
    else throw error("uncolorable Array proof");
  }
  if (Term* t = select(classifier, a, b)) return t;
  throw error("uncolorable Array proof");
}

Term* Interpolator::select(TermClassifier* classifier, const TermLitList& a, const TermLitList& b)
{
  itp::EqSubstInterpolator selector(term_manager_, classifier);
  return selector.interpolate(a, b);
}

}  // namespace arr
}  // namespace tblt
