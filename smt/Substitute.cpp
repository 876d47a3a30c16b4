/* Substitution: the term with given subterms replaced and everything above
   them rebuilt through build_term. */
#include <algorithm>

#include "smt/TermManager.h"

namespace tblt {

namespace {

/* Clears the marks of the entered terms and restores the type-checking
   switch, on every way out of a walk. */
class WalkGuard {
 public:
  WalkGuard(std::vector<bool>& marks, bool& type_checking)
      : marks(marks), type_checking_(type_checking), saved_(type_checking)
  {
  }
  ~WalkGuard()
  {
    for (const Term* t : entered) {
      marks[2 * t->id] = false;
      marks[2 * t->id + 1] = false;
    }
    type_checking_ = saved_;
  }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

  /* Makes room for both marks of the id. */
  void reserve(uint64_t id)
  {
    const size_t need = static_cast<size_t>(2 * id + 2);
    if (marks.size() < need) marks.resize(std::max(2 * marks.size(), need), false);
  }

  std::vector<bool>& marks;
  std::vector<const Term*> entered;

 private:
  bool& type_checking_;
  bool saved_;
};

}  // namespace

void TermManager::add_substitution(TermMap& map, Term* key, Term* value)
{
  if (type_checking && !type_universe->is_subtype(value->get_type(), key->get_type()))
    throw error("substitution between terms of incompatible types");
  map.find_or_insert(key).first->value = value;
}

Term* TermManager::substitute_map(Term* r, TermMap& map, std::vector<bool>& marks, bool check)
{
  if (check) {
    for (TermMap::iterator i = map.begin(); i != map.end(); ++i) {
      if (!type_universe->is_subtype(i->value->get_type(), i->key->get_type()))
        throw error("substitution between terms of incompatible types");
    }
  }
  WalkGuard guard(marks, type_checking);
  type_checking = check;
  std::vector<Term*> stack(1, r);
  TermList images;
  while (!stack.empty()) {
    Term* t = stack.back();
    const uint64_t i = t->id;
    guard.reserve(i);
    if (marks[2 * i]) {
      stack.pop_back();
      continue;
    }
    if (!marks[2 * i + 1]) {
      const bool replaced = map.find(t) != nullptr;
      guard.entered.push_back(t);
      marks[2 * i + 1] = true;
      if (!replaced) {
        bool pushed = false;
        for (size_t k = 0; k < t->arity(); ++k) {
          Term* a = t->arg(k);
          guard.reserve(a->id);
          if (!marks[2 * a->id]) {
            stack.push_back(a);
            pushed = true;
          }
        }
        if (pushed) continue;
      }
    }
    if (map.find(t) == nullptr) {
      images.clear();
      for (size_t k = 0; k < t->arity(); ++k) images.push_back(map.find(t->arg(k))->value);
      Term* image = build_term(t->symbol, images);
      map.insert(TermMap::Entry(t, image));
    }
    marks[2 * i] = true;
    stack.pop_back();
  }
  return map.find(r)->value;
}

Term* TermManager::substitute(Term* t, const TermList& keys, const TermList& values, TermMap& map,
                              std::vector<bool>& marks)
{
  if (keys.size() != values.size()) throw error("Incompatible arguments to substitute");
  return substitute_range(t, keys.begin(), keys.end(), values.begin(), values.end(), map, marks);
}

Term* TermManager::substitute(Term* t, const TermList& keys, const TermList& values)
{
  TermMap map;
  return substitute(t, keys, values, map, substitution_marks);
}

}  // namespace tblt
