/* The interpolation groups of a solver: the group from which every atom
   (DPLL variable) and every clause of the DPLL engine comes, following the
   backtrack points with an undo trail, and the split of the groups into
   the A and B parts of an interpolation query.

   Atom colours: bit 0 the atom occurs in an A group, bit 1 in a B group.
   Term partition: 0 A, 1 B, 2 mixed. */
#ifndef TESK_SMT_ITP_ATOMCLASSIFIER_H
#define TESK_SMT_ITP_ATOMCLASSIFIER_H

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "smt/Exception.h"
#include "smt/Term.h"
#include "smt/dpll/Clause.h"

namespace tblt {

class DpllSolver;
class TermManager;

namespace itp {

class AtomClassifier {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  typedef dpll::Clause Clause;
  typedef std::unordered_set<Symbol*, SymbolHash> SymbolSet;

  struct Group {
    std::unordered_set<int32_t> atoms;
    std::unordered_set<Clause*> clauses;
    std::unordered_map<Symbol*, int32_t, SymbolHash> symbol_counts;
  };

  struct UndoEntry {
    uint64_t payload;
    int32_t group : 31;
    uint32_t is_atom : 1;
  };

  AtomClassifier();
  ~AtomClassifier();
  AtomClassifier(const AtomClassifier&) = delete;
  AtomClassifier& operator=(const AtomClassifier&) = delete;

  // ---- groups, membership and backtracking
  int32_t create_group();
  void add_atom(int32_t var, int32_t group);
  void add_atom_no_undo(int32_t var, int32_t group);
  void do_add_atom(int32_t var, int32_t group, bool no_undo);
  void add_atom_like(int32_t new_var, int32_t old_var);
  void add_clause(Clause* c, int32_t group);
  void add_btpoint_var(int32_t var);
  void push_backtrack_point();
  void pop_backtrack_point();
  void reset_group(int32_t group);
  const SymbolSet& collect_symbols(Term* t);
  void update_symbol_counts(int32_t group, int32_t var, bool add);
  bool is_atom_in_group(int32_t var, int32_t group) const;
  bool has_group(int32_t var) const;
  bool term_has_group(Term* t) const;
  bool is_btpoint_var(int32_t var) const { return btpoint_vars_.count(var) != 0; }
  int32_t num_groups() const { return static_cast<int32_t>(groups_.size()); }

  // ---- A/B classification and queries
  void set_a_groups(const std::vector<int32_t>& ids);
  void set_a_groups_up_to(int32_t last);
  void classify();
  void reset_classification(bool purge);
  void mark_atom_a(int32_t var) { a_marked_atoms_.insert(var); }
  void mark_atom_b(int32_t var) { b_marked_atoms_.insert(var); }
  void clear_atom_marks();
  bool is_atom_in_a(int32_t var) const;
  bool is_atom_in_b(int32_t var) const;
  bool is_clause_in_a(Clause* c) const;
  bool is_clause_in_b(Clause* c) const;
  bool is_shared_symbol(Symbol* s, bool strict) const;
  bool is_term_covered(Term* t, const SymbolSet& symbols);
  bool is_term_in_a(Term* t) { return is_term_covered(t, a_symbols_); }
  bool is_term_in_b(Term* t) { return is_term_covered(t, b_symbols_); }
  bool is_mixed_term(Term* t) { return !is_term_in_a(t) && !is_term_in_b(t); }
  int32_t term_partition(Term* t);
  bool is_term_in_group(Term* t, int32_t group, bool strict);
  std::vector<int32_t> groups_of_term(Term* t, bool strict);
  bool have_common_group(Term* t1, Term* t2, bool strict);
  bool is_mixed_atom(Term* t);
  void dump();

  /* The printed form of a clause used in the error messages. */
  static std::string clause_text(const Clause* c);

  std::vector<Group> groups_;
  std::unordered_set<int32_t> btpoint_vars_;
  std::unordered_set<int32_t> a_marked_atoms_;
  std::unordered_set<int32_t> b_marked_atoms_;
  std::unordered_set<int32_t> a_groups_;
  int32_t current_group_;
  bool classified_;
  SymbolSet a_symbols_;
  SymbolSet b_symbols_;
  std::vector<uint8_t> colors_;
  std::vector<Term*> term_stack_;
  SymbolSet found_symbols_;
  std::vector<bool> visit_marks_;
  DpllSolver* dpll_;
  std::vector<UndoEntry> undo_trail_;

 private:
  TermManager* term_manager() const;
  bool contributes_symbols(int32_t var) const;
  /* The walk shared by the coverage tests: every distinct subterm of t
     passes the test. */
  template <class Test>
  bool walk_all(Term* t, Test test);
  void record(uint64_t payload, int32_t group, bool is_atom);
  void grow_to(int32_t group);
  bool is_a_group(int32_t g) const { return a_groups_.count(g) != 0; }
  std::vector<bool> walk_marks_;
  std::vector<Term*> walk_seen_;
};

}  // namespace itp
}  // namespace tblt

#endif
