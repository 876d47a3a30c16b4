/* The A, B and common terms and symbols of one theory-level interpolation
   step, with the colour of every term, for the theory interpolators. The
   side of an atom follows the atom classifier of the query: the part its
   variable occurs in, else the part whose vocabulary covers its term.

   Colours: 0 A_LOCAL, 1 B_LOCAL, 2 AB_COMMON, 3 AB_MIXED, 4 UNKNOWN. Of
   the two membership tests, is_in_a holds for B_LOCAL and AB_COMMON and
   is_in_b for A_LOCAL and AB_COMMON (the theory interpolators rely on
   exactly these); occurs_in_a and occurs_in_b are the plain readings. */
#ifndef TESK_SMT_ITP_TERMCLASSIFIER_H
#define TESK_SMT_ITP_TERMCLASSIFIER_H

#include <stdint.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "smt/Term.h"
#include "smt/dpll/Clause.h"

namespace tblt {

class TermManager;

namespace itp {

class AtomClassifier;

class TermClassifier {
 public:
  static const int32_t A_LOCAL = 0, B_LOCAL = 1, AB_COMMON = 2, AB_MIXED = 3, UNKNOWN = 4;
  typedef std::unordered_set<Symbol*, SymbolHash> SymbolSet;
  typedef std::unordered_set<Term*, TermHash> TermSet;

  explicit TermClassifier(AtomClassifier* classifier);
  /* The copy of source with the two sides exchanged. */
  struct swapped_t {};
  TermClassifier(const TermClassifier& source, swapped_t);

  void add_term_to_a(Term* t);
  void add_term_to_b(Term* t);
  /* Puts the atom of the variable on one side (an atom of both parts on
     the B side, or on the A side while shared_atoms_in_a is set); when no
     side fits and collect is given, appends its subterms (ite terms
     whole) to it. */
  void classify_var(int32_t var, std::vector<Term*>* collect = nullptr);
  bool split_interface_equality(int32_t var);
  void classify_lemma(const dpll::Clause* clause, bool split_equalities);

  int32_t get_color(Term* t) const;
  int32_t compute_color(Term* t, bool all_symbols);
  static bool is_in_a(int32_t color) { return color == B_LOCAL || color == AB_COMMON; }
  static bool is_in_b(int32_t color) { return color == A_LOCAL || color == AB_COMMON; }
  static bool occurs_in_a(int32_t color) { return color == A_LOCAL || color == AB_COMMON; }
  static bool occurs_in_b(int32_t color) { return color == B_LOCAL || color == AB_COMMON; }
  static const char* color_name(int32_t color);
  static int32_t join_colors(int32_t x, int32_t y);
  void dump();

  AtomClassifier* classifier_;
  /* Set for the inverse McMillan system, which labels an atom of both
     parts as A: a theory interpolant must then take it as A as well. */
  bool shared_atoms_in_a = false;
  SymbolSet symbols_a_;
  TermSet terms_a_;
  SymbolSet symbols_b_;
  TermSet terms_b_;
  std::vector<Term*> work_stack_;
  std::unordered_set<Term*, TermHash> visited_;

 private:
  TermManager* tm() const;
  Term* atom_of(int32_t var) const;
  void add_term(Term* t, SymbolSet& symbols, TermSet& terms);
  bool is_ite(const Term* t) const;
};

}  // namespace itp
}  // namespace tblt

#endif
