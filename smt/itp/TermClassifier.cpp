#include "smt/itp/TermClassifier.h"

#include <algorithm>
#include <iostream>

#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"

namespace tblt {
namespace itp {

const int32_t TermClassifier::A_LOCAL, TermClassifier::B_LOCAL, TermClassifier::AB_COMMON,
    TermClassifier::AB_MIXED, TermClassifier::UNKNOWN;

TermClassifier::TermClassifier(AtomClassifier* classifier) : classifier_(classifier)
{
  add_term_to_a(tm()->true_term);
  add_term_to_b(tm()->true_term);
}

TermClassifier::TermClassifier(const TermClassifier& source, swapped_t)
    : TermClassifier(source.classifier_)
{
  symbols_a_ = source.symbols_b_;
  terms_a_ = source.terms_b_;
  symbols_b_ = source.symbols_a_;
  terms_b_ = source.terms_a_;
}

TermManager* TermClassifier::tm() const
{
  return static_cast<TermManager*>(classifier_->dpll_->term_manager());
}

Term* TermClassifier::atom_of(int32_t var) const { return classifier_->dpll_->var_term(var); }

bool TermClassifier::is_ite(const Term* t) const { return tm()->is_term_ite(t->symbol); }

void TermClassifier::add_term(Term* t, SymbolSet& symbols, TermSet& terms)
{
  visited_.clear();
  work_stack_.clear();
  work_stack_.push_back(t);
  while (!work_stack_.empty()) {
    Term* u = work_stack_.back();
    work_stack_.pop_back();
    if (!visited_.insert(u).second) continue;
    terms.insert(u);
    if (is_ite(u)) continue;
    symbols.insert(u->symbol);
    for (size_t i = 0; i < u->arity(); ++i) work_stack_.push_back(u->arg(i));
  }
}

void TermClassifier::add_term_to_a(Term* t)
{
  add_term(t, symbols_a_, terms_a_);
  const uint32_t v = classifier_->dpll_->find_var(t);
  if (v != 0xFFFFFFFFu) classifier_->mark_atom_a(static_cast<int32_t>(v));
}

void TermClassifier::add_term_to_b(Term* t)
{
  add_term(t, symbols_b_, terms_b_);
  const uint32_t v = classifier_->dpll_->find_var(t);
  if (v != 0xFFFFFFFFu) classifier_->mark_atom_b(static_cast<int32_t>(v));
}

void TermClassifier::classify_var(int32_t v, std::vector<Term*>* collect)
{
  Term* t = atom_of(v);
  if (!t) return;  // a variable without an atom has nothing to place
  if (shared_atoms_in_a && classifier_->is_atom_in_a(v)) {
    add_term(t, symbols_a_, terms_a_);
    return;
  }
  if (classifier_->is_atom_in_b(v)) {
    add_term(t, symbols_b_, terms_b_);
    return;
  }
  if (classifier_->is_atom_in_a(v)) {
    add_term(t, symbols_a_, terms_a_);
    return;
  }
  const bool ia = classifier_->is_term_in_a(t);
  const bool ib = classifier_->is_term_in_b(t);
  if (ib) {
    add_term(t, symbols_b_, terms_b_);
    return;
  }
  if (ia) {
    add_term(t, symbols_a_, terms_a_);
    return;
  }
  if (!collect) return;
  visited_.clear();
  work_stack_.clear();
  work_stack_.push_back(t);
  while (!work_stack_.empty()) {
    Term* u = work_stack_.back();
    work_stack_.pop_back();
    if (!visited_.insert(u).second) continue;
    collect->push_back(u);
    if (is_ite(u)) continue;
    for (size_t i = 0; i < u->arity(); ++i) work_stack_.push_back(u->arg(i));
  }
}

bool TermClassifier::split_interface_equality(int32_t v)
{
  Term* t = atom_of(v);
  if (!t || t->arity() != 2) return false;
  if (classifier_->is_atom_in_a(v) || classifier_->is_atom_in_b(v)) return false;
  if (classifier_->is_term_in_a(t) || classifier_->is_term_in_b(t)) return false;
  Term* l = t->arg(0);
  Term* r = t->arg(1);
  if (classifier_->is_term_in_a(l)) {
    add_term(l, symbols_a_, terms_a_);
    add_term(r, symbols_b_, terms_b_);
  } else {
    add_term(r, symbols_a_, terms_a_);
    add_term(l, symbols_b_, terms_b_);
  }
  return true;
}

void TermClassifier::classify_lemma(const dpll::Clause* clause, bool split_equalities)
{
  std::vector<Term*> collected;
  for (uint32_t i = 0; i < clause->size(); ++i) {
    const int32_t v = (*clause)[i] >> 1;
    if (classifier_->is_btpoint_var(v)) continue;
    classify_var(v, &collected);
  }
  std::sort(collected.begin(), collected.end(),
            [](const Term* x, const Term* y) { return x->id < y->id; });
  for (Term* u : collected) {
    const bool recorded =
        is_ite(u) ? (terms_a_.count(u) || terms_b_.count(u))
                  : (symbols_a_.count(u->symbol) || symbols_b_.count(u->symbol));
    if (recorded) continue;
    if (classifier_->is_term_in_a(u) && classifier_->is_term_in_b(u)) {
      add_term(u, symbols_a_, terms_a_);
      add_term(u, symbols_b_, terms_b_);
    }
  }
  if (!split_equalities) return;
  for (uint32_t i = 0; i < clause->size(); ++i) {
    const int32_t l = (*clause)[i];
    const int32_t v = l >> 1;
    if (classifier_->is_btpoint_var(v)) continue;
    Term* t = atom_of(v);
    if (!(l & 1) && t && tm()->get_decl_tag(t->symbol) == SymbolTag::EQ)
      split_interface_equality(v);
  }
}

int32_t TermClassifier::get_color(Term* t) const
{
  const bool a = terms_a_.count(t) != 0, b = terms_b_.count(t) != 0;
  return a && b ? AB_COMMON : a ? A_LOCAL : b ? B_LOCAL : UNKNOWN;
}

int32_t TermClassifier::compute_color(Term* t, bool all_symbols)
{
  bool in_a = true, in_b = true;
  visited_.clear();
  work_stack_.clear();
  work_stack_.push_back(t);
  while (!work_stack_.empty()) {
    Term* u = work_stack_.back();
    work_stack_.pop_back();
    if (!visited_.insert(u).second) continue;
    if (is_ite(u)) {
      const bool a = terms_a_.count(u) != 0, b = terms_b_.count(u) != 0;
      if (!a && !b) return UNKNOWN;
      in_a = in_a && a;
      in_b = in_b && b;
      continue;
    }
    if (all_symbols || !tm()->is_interpreted(u->symbol)) {
      const bool a = symbols_a_.count(u->symbol) != 0, b = symbols_b_.count(u->symbol) != 0;
      if (!a && !b) return UNKNOWN;
      in_a = in_a && a;
      in_b = in_b && b;
    }
    for (size_t i = 0; i < u->arity(); ++i) work_stack_.push_back(u->arg(i));
  }
  return in_a && in_b ? AB_COMMON : in_a ? A_LOCAL : in_b ? B_LOCAL : AB_MIXED;
}

const char* TermClassifier::color_name(int32_t color)
{
  switch (color) {
    case A_LOCAL: return "A_LOCAL";
    case B_LOCAL: return "B_LOCAL";
    case AB_COMMON: return "AB_COMMON";
    case AB_MIXED: return "AB_MIXED";
    default: return "UNKNOWN";
  }
}

int32_t TermClassifier::join_colors(int32_t x, int32_t y)
{
  if (x == AB_MIXED || y == AB_MIXED) return AB_MIXED;
  if (x == UNKNOWN || y == UNKNOWN) return UNKNOWN;
  if (x == AB_COMMON) return y;
  if (x == y || y == AB_COMMON) return x;
  return UNKNOWN;
}

void TermClassifier::dump()
{
  // members in id order, so that the text does not depend on addresses
  auto symbols = [](const SymbolSet& s) {
    std::vector<Symbol*> v(s.begin(), s.end());
    std::sort(v.begin(), v.end(), [](const Symbol* x, const Symbol* y) { return x->id < y->id; });
    for (Symbol* x : v) std::cout << "  " << x->name << "\n";
  };
  auto terms = [](const TermSet& s) {
    std::vector<Term*> v(s.begin(), s.end());
    std::sort(v.begin(), v.end(), [](const Term* x, const Term* y) { return x->id < y->id; });
    for (Term* x : v) std::cout << "  <" << x->id << ">  " << term_to_string(x) << "\n";
  };
  std::cout << "BEGIN TCLASSIFIER DUMP\n"
            << "SYMBOLS OF A:\n";
  symbols(symbols_a_);
  std::cout << "TERMS OF A:\n";
  terms(terms_a_);
  std::cout << "\nSYMBOLS OF B:\n";
  symbols(symbols_b_);
  std::cout << "TERMS OF B:\n";
  terms(terms_b_);
  std::cout << "END TCLASSIFIER DUMP" << std::endl;
}

}  // namespace itp
}  // namespace tblt
