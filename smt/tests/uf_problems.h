/* Random QF_UF vocabularies and atoms for the equality tests: one or two
   uninterpreted sorts, constants, functions and predicates, terms to a
   given depth, and a naive congruence closure to compare with. */
#ifndef TESK_SMT_TESTS_UF_PROBLEMS_H
#define TESK_SMT_TESTS_UF_PROBLEMS_H

#include <stdint.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "smt/TermManager.h"

namespace uf_problems {

using tblt::Symbol;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::Type;

struct Vocabulary {
  std::vector<Type*> sorts;
  std::vector<std::vector<Term*>> constants; /* per sort */
  std::vector<Symbol*> functions;            /* of arity 1 or 2 */
  std::vector<Symbol*> predicates;           /* of arity 1 or 2 */
};

struct Shape {
  int sorts = 1;
  int constants = 5;
  int functions = 2;
  int predicates = 1;
  int depth = 2;
  /* declare the sorts as enumerations of this many values (0: uninterpreted) */
  int enum_values = 0;
};

inline Type* sort_type(const Vocabulary& v, std::mt19937& rng)
{
  return v.sorts[rng() % v.sorts.size()];
}

inline Vocabulary make_vocabulary(TermManager& tm, const Shape& shape, std::mt19937& rng,
                                  const std::string& prefix = "")
{
  Vocabulary v;
  for (int s = 0; s < shape.sorts; ++s) {
    const std::string name = prefix + "S" + std::to_string(s);
    if (shape.enum_values > 0) {
      std::vector<std::string> values;
      for (int i = 0; i < shape.enum_values; ++i) values.push_back(name + "v" + std::to_string(i));
      v.sorts.push_back(tm.declare_enum_type(name, values));
    } else {
      v.sorts.push_back(tm.get_simple_type(name));
    }
    v.constants.emplace_back();
  }
  for (int c = 0; c < shape.constants; ++c) {
    const size_t s = c % v.sorts.size();
    Symbol* sym = tm.declare_symbol(prefix + "c" + std::to_string(c), v.sorts[s]);
    v.constants[s].push_back(tm.make_constant(sym));
  }
  for (int f = 0; f < shape.functions; ++f) {
    const int arity = 1 + static_cast<int>(rng() % 2);
    tblt::TypeList args;
    for (int i = 0; i < arity; ++i) args.push_back(sort_type(v, rng));
    v.functions.push_back(
        tm.declare_symbol(prefix + "f" + std::to_string(f), tm.get_function_type(args, sort_type(v, rng))));
  }
  for (int p = 0; p < shape.predicates; ++p) {
    const int arity = 1 + static_cast<int>(rng() % 2);
    tblt::TypeList args;
    for (int i = 0; i < arity; ++i) args.push_back(sort_type(v, rng));
    v.predicates.push_back(
        tm.declare_symbol(prefix + "p" + std::to_string(p), tm.get_function_type(args, tm.bool_type)));
  }
  return v;
}

inline Type* arg_type(TermManager& tm, Symbol* s, size_t i)
{
  tblt::TypeList args;
  Type* result = nullptr;
  tm.is_function_type(s->type, &args, &result);
  return args[i];
}

/* A random term of the sort, of depth at most depth. */
inline Term* random_term(TermManager& tm, const Vocabulary& v, Type* sort, int depth,
                         std::mt19937& rng)
{
  const size_t s = std::find(v.sorts.begin(), v.sorts.end(), sort) - v.sorts.begin();
  std::vector<Symbol*> candidates;
  if (depth > 0) {
    for (Symbol* f : v.functions)
      if (f->get_output_type() == sort) candidates.push_back(f);
  }
  if (candidates.empty() || v.constants[s].empty() || rng() % 3 == 0) {
    if (!v.constants[s].empty() || candidates.empty())
      return v.constants[s][rng() % v.constants[s].size()];
  }
  Symbol* f = candidates[rng() % candidates.size()];
  TermList args;
  for (size_t i = 0; i < f->arity; ++i)
    args.push_back(random_term(tm, v, arg_type(tm, f, i), depth - 1, rng));
  return tm.make_uninterpreted_function(f, args);
}

/* A random atom: an equality of two terms of one sort or a predicate
   application. */
inline Term* random_atom(TermManager& tm, const Vocabulary& v, int depth, std::mt19937& rng)
{
  if (!v.predicates.empty() && rng() % 4 == 0) {
    Symbol* p = v.predicates[rng() % v.predicates.size()];
    TermList args;
    for (size_t i = 0; i < p->arity; ++i)
      args.push_back(random_term(tm, v, arg_type(tm, p, i), depth - 1, rng));
    return tm.make_uninterpreted_function(p, args);
  }
  Type* sort = sort_type(v, rng);
  for (int tries = 0; tries < 8; ++tries) {
    Term* a = random_term(tm, v, sort, depth, rng);
    Term* b = random_term(tm, v, sort, depth, rng);
    if (a != b) return tm.make_equal(a, b);
  }
  Term* a = random_term(tm, v, sort, depth, rng);
  return tm.make_equal(a, random_term(tm, v, sort, depth, rng));
}

/* Evaluates the formula under the atoms' values. */
inline bool evaluate(TermManager& tm, Term* f, const std::function<bool(Term*)>& atom_value)
{
  if (f == tm.true_term) return true;
  if (f == tm.false_term) return false;
  if (f->symbol == tm.not_symbol) return !evaluate(tm, f->arg(0), atom_value);
  if (f->symbol == tm.and_symbol) {
    for (size_t i = 0; i < f->arity(); ++i)
      if (!evaluate(tm, f->arg(i), atom_value)) return false;
    return true;
  }
  if (f->symbol == tm.or_symbol) {
    for (size_t i = 0; i < f->arity(); ++i)
      if (evaluate(tm, f->arg(i), atom_value)) return true;
    return false;
  }
  if (f->symbol == tm.iff_symbol) return evaluate(tm, f->arg(0), atom_value) == evaluate(tm, f->arg(1), atom_value);
  return atom_value(f);
}

inline void collect_atoms(TermManager& tm, Term* f, std::vector<Term*>& out, std::set<Term*>& seen)
{
  if (!seen.insert(f).second) return;
  Symbol* s = f->symbol;
  if (s == tm.not_symbol || s == tm.and_symbol || s == tm.or_symbol || s == tm.iff_symbol) {
    for (size_t i = 0; i < f->arity(); ++i) collect_atoms(tm, f->arg(i), out, seen);
    return;
  }
  if (f != tm.true_term && f != tm.false_term) out.push_back(f);
}

/* A conjunction of clauses of one or two random literals. */
inline Term* random_formula(TermManager& tm, const uf_problems::Vocabulary& v, int clauses, std::mt19937& rng)
{
  Term* f = tm.true_term;
  for (int i = 0; i < clauses; ++i) {
    Term* c = tm.false_term;
    const int width = 1 + static_cast<int>(rng() % 2);
    for (int k = 0; k < width; ++k) {
      Term* atom = random_atom(tm, v, 1 + static_cast<int>(rng() % 3), rng);
      Term* lit = rng() % 2 == 0 ? tm.make_not(atom) : atom;
      c = c == tm.false_term ? lit : tm.make_or(c, lit);
    }
    f = f == tm.true_term ? c : tm.make_and(f, c);
  }
  return f;
}

/* Congruence closure by fixpoint over a closed set of terms. */
class NaiveClosure {
 public:
  explicit NaiveClosure(TermManager& tm) : tm_(tm) {}

  void add(Term* t)
  {
    if (index_.count(t)) return;
    for (size_t i = 0; i < t->arity(); ++i) add(t->arg(i));
    index_[t] = parent_.size();
    terms_.push_back(t);
    parent_.push_back(parent_.size());
  }
  size_t find(size_t i)
  {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  size_t find(Term* t) { return find(index_.at(t)); }
  void unite(Term* a, Term* b) { parent_[find(a)] = find(b); }
  /* Asserts the atom with the polarity (terms must have been added). */
  void assert_atom(Term* atom, bool positive)
  {
    add(atom);
    add(tm_.true_term);
    add(tm_.false_term);
    unite(atom, positive ? tm_.true_term : tm_.false_term);
    if (tm_.equal_symbols.find(atom->symbol) != nullptr) {
      if (positive)
        unite(atom->arg(0), atom->arg(1));
      else
        diseqs_.emplace_back(atom->arg(0), atom->arg(1));
    }
  }
  void close()
  {
    bool changed = true;
    while (changed) {
      changed = false;
      for (size_t i = 0; i < terms_.size(); ++i) {
        for (size_t j = i + 1; j < terms_.size(); ++j) {
          Term* a = terms_[i];
          Term* b = terms_[j];
          if (a->symbol != b->symbol || a->arity() == 0 || find(i) == find(j)) continue;
          bool same = true;
          for (size_t k = 0; k < a->arity() && same; ++k) same = find(a->arg(k)) == find(b->arg(k));
          if (same) {
            parent_[find(i)] = find(j);
            changed = true;
          }
        }
      }
    }
  }
  bool consistent()
  {
    close();
    if (index_.count(tm_.true_term) && index_.count(tm_.false_term) &&
        find(tm_.true_term) == find(tm_.false_term))
      return false;
    for (auto& d : diseqs_)
      if (find(d.first) == find(d.second)) return false;
    return true;
  }
  const std::vector<Term*>& terms() const { return terms_; }
  bool has(Term* t) const { return index_.count(t) != 0; }

 private:
  TermManager& tm_;
  std::map<Term*, size_t> index_;
  std::vector<Term*> terms_;
  std::vector<size_t> parent_;
  std::vector<std::pair<Term*, Term*>> diseqs_;
};

}  // namespace uf_problems

#endif
