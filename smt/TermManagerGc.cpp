/* Garbage collection of the term manager, and the value queries. */
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/TermWalker.h"
#include "smt/simp/StdTermSimplifier.h"

namespace tblt {

namespace {

/* The type and, the first time, its components. */
void keep_type(TypeSet& types, Type* t)
{
  std::vector<Type*> stack(1, t);
  while (!stack.empty()) {
    Type* u = stack.back();
    stack.pop_back();
    if (u == nullptr || !types.insert(TypeSet::Entry(u)).second) continue;
    for (Type* c : u->components) stack.push_back(c);
  }
}

struct Marker {
  std::vector<bool>& terms;
  SymbolSet& symbols;
  TypeSet& types;
  int visit(Term* t, bool entering)
  {
    if (!entering) return 2;
    if (terms.size() <= t->id) terms.resize(2 * (size_t)t->id + 2, false);
    terms[t->id] = true;
    if (symbols.insert(SymbolSet::Entry(t->symbol)).second) keep_type(types, t->symbol->type);
    return 2;
  }
};

/* Removes the entries of a table whose key or value is not kept. */
template <class Table, class Keep>
void purge(Table& table, Keep keep)
{
  std::vector<typename Table::Entry*> gone;
  for (auto i = table.begin(); i != table.end(); ++i)
    if (!keep(*i)) gone.push_back(&*i);
  std::vector<decltype(gone.front()->key)> keys;
  for (auto* e : gone) keys.push_back(e->key);
  for (const auto& k : keys) table.erase(k);
}

}  // namespace

void TermManager::collect_garbage(const TermList& roots, const std::vector<Symbol*>& extra_symbols,
                                  const TypeList& extra_types)
{
  std::vector<bool> kept_terms;
  SymbolSet kept_symbols;
  TypeSet kept_types;

  for (Type* t : {bool_type, real_type, int_type, array_ctor_type, bitvec_ctor_type,
                  fprounding_type, fp_ctor_type, type_universe->get_application_type()})
    keep_type(kept_types, t);
  auto keep_symbol = [&](Symbol* s) {
    if (s != nullptr && kept_symbols.insert(SymbolSet::Entry(s)).second) keep_type(kept_types, s->type);
  };
  for (Symbol* s :
       {true_symbol, false_symbol, and_symbol, or_symbol, not_symbol, iff_symbol, real_equal_symbol,
        real_leq_symbol, real_plus_symbol, real_times_symbol, real_divide_symbol, int_equal_symbol,
        int_leq_symbol, int_plus_symbol, int_times_symbol, floor_symbol, fprounding_even_symbol,
        fprounding_zero_symbol, fprounding_plus_inf_symbol, fprounding_minus_inf_symbol, pi_symbol,
        exp_symbol, sin_symbol, log_symbol, pow_symbol, asin_symbol})
    keep_symbol(s);
  Marker marker{kept_terms, kept_symbols, kept_types};
  marker.visit(true_term, true);
  marker.visit(false_term, true);
  {
    TermWalker<Marker> walk(&marker);
    for (Term* r : roots) walk.walk(r, false);
  }
  for (Symbol* s : extra_symbols) keep_symbol(s);
  for (Type* t : extra_types) keep_type(kept_types, t);
  /* an enumeration keeps all its constants: its table of constants must
     not refer to deleted symbols */
  for (auto i = enum_constants_by_type.begin(); i != enum_constants_by_type.end(); ++i) {
    if (kept_types.find(i->key) == nullptr) continue;
    for (auto c = i->value.begin(); c != i->value.end(); ++c) keep_symbol(c->key);
  }

  auto type_kept = [&](Type* t) { return kept_types.find(t) != nullptr; };
  auto symbol_kept = [&](Symbol* s) { return kept_symbols.find(s) != nullptr; };
  purge(numeral_type_by_value, [&](const auto& e) { return type_kept(e.value); });
  purge(numeral_value_by_type, [&](const auto& e) { return type_kept(e.key); });
  purge(fp_type_by_widths, [&](const auto& e) { return type_kept(e.value); });
  purge(fp_widths_by_type, [&](const auto& e) { return type_kept(e.key); });
  purge(simple_type_by_name, [&](const auto& e) { return type_kept(e.value); });
  purge(enum_constants_by_type, [&](const auto& e) { return type_kept(e.key); });
  purge(symbol_tags, [&](const auto& e) { return symbol_kept(e.key); });
  auto by_symbol = [&](const auto& e) { return symbol_kept(e.key); };
  auto to_symbol = [&](const auto& e) { return symbol_kept(e.value); };
  purge(equal_symbols, by_symbol);
  purge(equal_symbol_by_type, to_symbol);
  purge(ite_symbols, by_symbol);
  purge(ite_symbol_by_type, to_symbol);
  purge(numeral_by_symbol, by_symbol);
  purge(congruence_symbol_by_modulus, to_symbol);
  purge(modulus_by_congruence_symbol, by_symbol);
  auto purge_family = [&](auto& family) {
    purge(family.by_symbol, by_symbol);
    purge(family.by_params, to_symbol);
  };
  purge_family(bv_concat_);
  purge_family(bv_extract_);
  for (auto& f : width_families_) purge_family(f);
  for (auto& f : amount_width_families_) purge_family(f);
  for (auto& f : format_families_) purge_family(f);
  for (auto& f : quad_families_) purge_family(f);
  purge(array_read_symbol_by_type, to_symbol);
  purge(array_write_symbol_by_type, to_symbol);
  purge(array_const_symbol_by_type, to_symbol);
  purge(forall_symbols, by_symbol);
  purge(exists_symbols, by_symbol);
  purge(forall_symbol_by_type, to_symbol);
  purge(exists_symbol_by_type, to_symbol);
  HashTable<Number, Term*, NumberHash>().swap(numeral_term_by_value);

  term_store->collect_garbage(kept_terms);
  signature->collect(kept_symbols);
  type_universe->collect_garbage(kept_types);
}

bool TermManager::is_value(Term* t, bool accept_marked) const
{
  return termsimpl::is_value(const_cast<TermManager*>(this), t, accept_marked);
}

bool TermManager::is_equal(const Symbol* s, Type** type) const
{
  if (equal_symbols.find(const_cast<Symbol*>(s)) == nullptr) return false;
  if (type != nullptr) *type = s->type->get_component(1);
  return true;
}

}  // namespace tblt
