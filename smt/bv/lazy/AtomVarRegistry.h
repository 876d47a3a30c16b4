/* The lazy engine's record of which inner literal stands for which
   bit-vector atom and which atom owns which inner variable, with one saved
   high-water mark per open backtrack point, so that popping a point
   forgets the atoms encoded inside it. */
#ifndef TESK_SMT_BV_LAZY_ATOMVARREGISTRY_H
#define TESK_SMT_BV_LAZY_ATOMVARREGISTRY_H

#include <stdint.h>

#include <vector>

#include "smt/HashTable.h"
#include "smt/Term.h"
#include "smt/bv/ClauseSink.h"

namespace tblt {

class Logger;

namespace bv {
namespace lazy {

class AtomVarRegistry {
 public:
  AtomVarRegistry() : max_var(0), logger_(nullptr) {}
  AtomVarRegistry(const AtomVarRegistry&) = delete;
  AtomVarRegistry& operator=(const AtomVarRegistry&) = delete;

  /* Records the atom's literal. An atom already registered with another
     literal keeps its first one (the clash is logged). */
  void register_atom(Term* atom, Lit literal);
  void retract_atom(Term* atom);
  void push_level();
  void pop_level();

  /* The atom's literal, or lit_undef when it has none. */
  Lit literal_of(Term* atom) const;
  bool has_atom(Term* atom) const { return atom_literal.find(atom) != nullptr; }
  /* The atom that owns the variable, or null. */
  Term* atom_of_var(int32_t var) const;
  bool empty() const { return atom_literal.empty(); }
  size_t size() const { return atom_literal.size(); }
  int32_t highest_var() const { return max_var; }
  size_t level_count() const { return levels.size(); }
  /* Where clashes are reported (section "BV", level 1); none: silent. */
  void set_logger(Logger* logger) { logger_ = logger; }

  /* The names the engine's other callers use. */
  void add(Term* atom, Lit literal) { register_atom(atom, literal); }
  void remove(Term* atom) { retract_atom(atom); }

 private:
  struct IntHash {
    uint64_t operator()(int32_t v) const { return static_cast<uint64_t>(static_cast<uint32_t>(v)) * 0x9E3779B97F4A7C15ull; }
  };

  HashTable<Term*, Lit, TermHash> atom_literal;
  HashTable<int32_t, Term*, IntHash> var_atom;
  std::vector<int32_t> levels;
  int32_t max_var;
  Logger* logger_;
};

typedef AtomVarRegistry AtomMap;

}  // namespace lazy
}  // namespace bv
}  // namespace tblt

#endif
