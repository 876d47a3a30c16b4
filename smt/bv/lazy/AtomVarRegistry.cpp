#include "smt/bv/lazy/AtomVarRegistry.h"

#include <algorithm>

#include "smt/Exception.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"

namespace tblt {
namespace bv {
namespace lazy {

void AtomVarRegistry::register_atom(Term* atom, Lit a)
{
  if (auto* e = atom_literal.find(atom)) {
    if (e->value != a && logger_ != nullptr)
      logger_->section("BV").level(1) << "Atom : " << term_to_shallow_string(atom)
                                      << ": already seen with a different clausification" << Logger::endl;
    return;
  }
  const int32_t v = var_of(a);
  if (var_atom.find(v) != nullptr)
    throw Exception("bit-vector atom registry: variable " + std::to_string(v) +
                    " already belongs to another atom");
  atom_literal.insert(HashTable<Term*, Lit, TermHash>::Entry(atom, a));
  var_atom.insert(HashTable<int32_t, Term*, IntHash>::Entry(v, atom));
  max_var = std::max(max_var, v);
}

void AtomVarRegistry::retract_atom(Term* atom)
{
  auto* e = atom_literal.find(atom);
  const int32_t v = var_of(e != nullptr ? e->value : 0);
  auto* owner = var_atom.find(v);
  if (owner != nullptr && owner->value == atom) var_atom.erase(v);
  if (e != nullptr) atom_literal.erase(atom);
}

void AtomVarRegistry::push_level() { levels.push_back(max_var); }

void AtomVarRegistry::pop_level()
{
  if (levels.empty()) throw Exception("bit-vector atom registry: no level to pop");
  const int32_t m = levels.back();
  levels.pop_back();
  max_var = m;
  std::vector<int32_t> above;
  for (auto it = var_atom.begin(); it != var_atom.end(); ++it)
    if (it->key > m) above.push_back(it->key);
  for (int32_t v : above) {
    atom_literal.erase(var_atom.find(v)->value);
    var_atom.erase(v);
  }
}

Lit AtomVarRegistry::literal_of(Term* atom) const
{
  auto* e = atom_literal.find(atom);
  return e != nullptr ? e->value : lit_undef;
}

Term* AtomVarRegistry::atom_of_var(int32_t var) const
{
  auto* e = var_atom.find(var);
  return e != nullptr ? e->value : nullptr;
}

}  // namespace lazy
}  // namespace bv
}  // namespace tblt
