#include "smt/FreeVariables.h"

#include "smt/TermManager.h"
#include "smt/TermWalker.h"

namespace tblt {

namespace {

class FreeVariablesVisitor {
 public:
  FreeVariablesVisitor(TermManager& tm, FreeVariablesMap& map) : tm_(tm), map_(map) {}

  int visit(Term* t, bool entering)
  {
    if (map_.find(t) != nullptr) return 1;
    if (entering) return 2;
    SymbolSet working;
    if (tm_.is_internal_constant(t->symbol)) {
      working.insert(SymbolSet::Entry(t->symbol));
    } else if (tm_.is_quantifier(t->symbol)) {
      const SymbolSet& body = map_.find(t->arg(1))->value;
      for (auto i = body.begin(); i != body.end(); ++i)
        if (i->key != t->arg(0)->symbol) working.insert(SymbolSet::Entry(i->key));
    } else {
      for (size_t k = 0; k < t->arity(); ++k) {
        const SymbolSet& a = map_.find(t->arg(k))->value;
        for (auto i = a.begin(); i != a.end(); ++i) working.insert(SymbolSet::Entry(i->key));
      }
    }
    map_.find_or_insert(t).first->value = working;
    return 2;
  }

 private:
  TermManager& tm_;
  FreeVariablesMap& map_;
};

}  // namespace

FreeVariablesMap get_free_variables_map(TermManager& tm, Term* t)
{
  FreeVariablesMap map;
  FreeVariablesVisitor visitor(tm, map);
  TermWalker<FreeVariablesVisitor> walk(&visitor);
  walk.walk(t, false);
  return map;
}

FreeVariablesLists get_free_variables_lists(TermManager& tm, Term* t)
{
  const FreeVariablesMap map = get_free_variables_map(tm, t);
  FreeVariablesLists lists;
  for (auto i = map.begin(); i != map.end(); ++i) {
    std::vector<Symbol*> list;
    for (auto s = i->value.begin(); s != i->value.end(); ++s) list.push_back(s->key);
    lists.find_or_insert(i->key).first->value = list;
  }
  return lists;
}

}  // namespace tblt
