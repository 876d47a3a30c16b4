/* The translation between terms and the numbered variables and
   constraints of linear arithmetic.

   Arithmetic terms that the flattening does not look into become LA
   variables (ids from 1 upward, shared with slack and fresh variables);
   literals of arithmetic atoms (the atom's address, bit 0 set for the
   negation) and interface equalities become constraint ids (from 1
   upward). Both counters behave as stack heights: ids are handed back in
   the reverse order of creation. The mapper also builds the linear
   relation of a term, a literal or a constraint id, and logs in the
   section "MAPPER" at level 2. */
#ifndef TESK_SMT_LA_LINEARTERMMAPPER_H
#define TESK_SMT_LA_LINEARTERMMAPPER_H

#include <stdint.h>

#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/la/LinearRelation.h"

namespace tblt {

class TermManager;

namespace la {

class LinearTermMapper {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  explicit LinearTermMapper(TermManager* tm);
  ~LinearTermMapper();
  LinearTermMapper(const LinearTermMapper&) = delete;
  LinearTermMapper& operator=(const LinearTermMapper&) = delete;

  void set_logger(Logger* logger);
  Logger* get_logger() const { return logger; }
  TermManager* get_term_manager() const { return term_manager; }
  /* Starts a log line of the section at that level ("MAPPER - "). */
  Logger& log(int level);
  /* Whether a line of that level would be shown (the texts of terms are
     only built then). */
  bool logging(int level) const;

  int32_t get_var(Term* t, bool lookup_only = false);
  Term* get_term(int32_t v) const;
  void set_var(int32_t v, Term* t);
  void pop_vars(int32_t first);
  void add_fresh_var(int32_t v);
  void remove_fresh_var(int32_t v);
  bool is_fresh_var(int32_t v) const;

  int32_t get_atom_id(Term* atom, bool negated, LinearRelation* out);
  int32_t map_atom(Term* atom, bool negated, LinearRelation* out, bool define);
  /* The constraint id of the interface equality a = b (the pair is
     ordered). */
  int32_t map_theory_eq(Term* a, Term* b, LinearRelation* out);
  void unmap_term(Term* atom);
  void unmap_theory_eq(Term* a, Term* b);
  void release_constraint_id(int32_t c);
  bool is_mapped_atom(Term* atom) const { return atom_ids.find(atom) != nullptr; }
  uintptr_t get_definition(int32_t c) const
  {
    return c >= 0 && static_cast<size_t>(c) < definitions.size() ? definitions[c] : 0;
  }
  void set_definition(int32_t c, uintptr_t literal);
  int32_t get_constraint_id(uintptr_t literal) const;

  int get_relation_kind(Term* t);
  LinearRelation make_relation(Term* t, bool negated);
  LinearRelation get_constraint(int32_t c);
  bool try_make_relation(Term* t, LinearRelation& out);

  static uintptr_t literal(Term* atom, bool negated)
  {
    return reinterpret_cast<uintptr_t>(atom) | (negated ? 1 : 0);
  }
  static Term* literal_atom(uintptr_t lit) { return reinterpret_cast<Term*>(lit & ~static_cast<uintptr_t>(1)); }

  struct TermPair {
    Term* a;
    Term* b;
    bool operator==(const TermPair& o) const { return a == o.a && b == o.b; }
  };
  struct TermPairHash {
    uint64_t operator()(const TermPair& p) const { return (p.a->id << 32) + p.b->id; }
  };
  struct IdPair {
    int32_t positive = 0;
    int32_t negative = 0;
  };

  TermManager* term_manager;
  Logger* logger;
  bool owns_logger;
  int32_t next_constraint_id;
  int32_t next_var;
  HashTable<Term*, int32_t, TermHash> term_vars;
  HashTable<int32_t, Term*> var_terms;
  HashTable<Term*, IdPair, TermHash> atom_ids;
  HashTable<TermPair, int32_t, TermPairHash> eq_ids;
  std::vector<uintptr_t> definitions;
  HashTable<uintptr_t, int32_t> definition_ids;
  std::vector<int32_t> product_vars;
  std::vector<int32_t> fresh_vars;

 private:
  void write_literal(uintptr_t lit);
  void add_coefficient(LinearConstraint& lhs, int32_t x, const Number& c);
};

}  // namespace la
}  // namespace tblt

#endif
