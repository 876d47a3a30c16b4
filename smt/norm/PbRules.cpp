/* The pseudo-Boolean rule (bounds on sums of 0/1 if-then-else terms become
   at-most-k networks) and the global rules on top-level conjunctions. */
#include <gmp.h>

#include <algorithm>
#include <utility>

#include "smt/HashTable.h"
#include "smt/TermManager.h"
#include "smt/norm/NormRules.h"

namespace tblt {
namespace norm {

namespace {

bool is_sum(TermManager* tm, const Term* t)
{
  return t->symbol == tm->int_plus_symbol || t->symbol == tm->real_plus_symbol;
}

bool has_value(TermManager* tm, const Term* t, long v)
{
  Number n;
  return tm->is_number(t->symbol, &n) && n == Number(v);
}

/* The value of a numeral when it is an integer within 64 bits. */
bool integer_bound(TermManager* tm, const Term* t, bool* numeral, int64_t* k)
{
  Number n;
  *numeral = tm->is_number(t->symbol, &n);
  if (!*numeral || !(n.denominator() == Number(1L))) return false;
  mpz_t z;
  mpz_init(z);
  n.get_mpz(z);
  const bool fits = mpz_fits_slong_p(z) != 0;
  if (fits) *k = (int64_t)mpz_get_si(z);
  mpz_clear(z);
  return fits;
}

}  // namespace

int RewriteRule_pb_ite_sum::get_kind() const { return (int)SymbolTag::LEQ; }

bool RewriteRule_pb_ite_sum::collect_ite_sum(TermManager* tm, Term* s, TermList& conditions)
{
  conditions.clear();
  TermList stack{s};
  while (!stack.empty()) {
    Term* n = stack.back();
    stack.pop_back();
    if (is_sum(tm, n)) {
      stack.push_back(n->arg(0));
      stack.push_back(n->arg(1));
    } else if (tm->is_term_ite(n->symbol) && has_value(tm, n->arg(1), 1) &&
               has_value(tm, n->arg(2), 0)) {
      conditions.push_back(n->arg(0));
    } else {
      return false;
    }
  }
  return true;
}

bool RewriteRule_pb_ite_sum::apply(TermManager* tm, Term* t, Term*& out)
{
  TermList conditions;
  bool numeral = false;
  int64_t k = 0;
  if (collect_ite_sum(tm, t->arg(0), conditions) && tm->is_number(t->arg(1)->symbol)) {
    if (!integer_bound(tm, t->arg(1), &numeral, &k)) return false;
    out = k < 0 ? tm->false_term : AtMostK_builder(tm, conditions).build(k);
    return true;
  }
  if (tm->is_number(t->arg(0)->symbol) && collect_ite_sum(tm, t->arg(1), conditions)) {
    if (!integer_bound(tm, t->arg(0), &numeral, &k)) return false;
    out = k <= 0 ? tm->true_term : tm->make_not(AtMostK_builder(tm, conditions).build(k - 1));
    return true;
  }
  return false;
}

Term* AtMostK_builder::build(int64_t k)
{
  if (k == 0) {
    Term* r = tm_->true_term;
    for (Term* c : conditions_) r = tm_->make_and(r, tm_->make_not(c));
    return r;
  }
  if (k < 0) return tm_->false_term;
  if ((uint64_t)k >= conditions_.size()) return tm_->true_term;
  TermList s = odd_even_sort(tm_, conditions_);
  return tm_->make_not(s[(size_t)k]);
}

TermList odd_even_sort(TermManager* tm, const TermList& terms)
{
  if (terms.size() <= 1) return terms;
  if (terms.size() == 2) return {tm->make_or(terms[0], terms[1]), tm->make_and(terms[0], terms[1])};
  const size_t h = terms.size() / 2;
  TermList a = odd_even_sort(tm, TermList(terms.begin(), terms.begin() + (long)h));
  TermList b = odd_even_sort(tm, TermList(terms.begin() + (long)h, terms.end()));
  return odd_even_merge(tm, a, b);
}

TermList odd_even_merge(TermManager* tm, const TermList& a_in, const TermList& b_in)
{
  if (a_in.size() == 1 && b_in.size() == 1)
    return {tm->make_or(a_in[0], b_in[0]), tm->make_and(a_in[0], b_in[0])};
  if (a_in.empty()) return b_in;
  if (b_in.empty()) return a_in;
  const TermList* a = &a_in;
  const TermList* b = &b_in;
  if (a->size() % 2 == 1 && b->size() % 2 == 0) std::swap(a, b);
  TermList ae, ao, be, bo;
  for (size_t i = 0; i < a->size(); ++i) (i % 2 == 0 ? ae : ao).push_back((*a)[i]);
  for (size_t i = 0; i < b->size(); ++i) (i % 2 == 0 ? be : bo).push_back((*b)[i]);
  TermList v = odd_even_merge(tm, ae, be);
  TermList w = odd_even_merge(tm, ao, bo);
  const bool both_odd = a->size() % 2 == 1 && b->size() % 2 == 1;
  const bool both_even = a->size() % 2 == 0 && b->size() % 2 == 0;
  TermList out;
  out.push_back(v[0]);
  const size_t m = both_odd ? v.size() - 1 : v.size();
  for (size_t i = 1; i < m; ++i) {
    out.push_back(tm->make_or(w[i - 1], v[i]));
    out.push_back(tm->make_and(w[i - 1], v[i]));
  }
  if (both_odd) out.push_back(v.back());
  if (both_even) out.push_back(w.back());
  return out;
}

int GlobalRewriteRule_contradiction_and::get_kind() const { return (int)SymbolTag::AND; }

bool GlobalRewriteRule_contradiction_and::apply(TermManager* tm, Term* t, Term*& out)
{
  struct Key {
    Term* term;
    uint64_t negated;
    bool operator==(const Key& o) const { return term == o.term && negated == o.negated; }
  };
  struct KeyHash {
    uint64_t operator()(const Key& k) const { return (k.term->id << 1) | k.negated; }
  };
  HashTable<Key, void, KeyHash> seen;
  TermList stack{t};
  while (!stack.empty()) {
    Term* n = stack.back();
    stack.pop_back();
    if (n->symbol == tm->and_symbol) {
      if (!seen.insert(Key{n, 0}).second) continue;
      for (size_t i = 0; i < n->arity(); ++i) stack.push_back(n->arg(i));
      continue;
    }
    uint64_t p = 0;
    while (n->symbol == tm->not_symbol) {
      n = n->arg(0);
      p ^= 1;
    }
    if (seen.find(Key{n, 1 - p}) != nullptr) {
      out = tm->false_term;
      return true;
    }
    seen.insert(Key{n, p});
  }
  return false;
}

int GlobalRewriteRule_leq_geq_eq::get_kind() const { return (int)SymbolTag::AND; }

bool GlobalRewriteRule_leq_geq_eq::apply(TermManager* tm, Term* t, Term*& out)
{
  HashTable<Term*, void, TermHash> visited;
  HashTable<Term*, TermList, TermHash> bounds;
  std::vector<Term*> order; /* keys of bounds in first-insertion order */
  Term* acc = tm->true_term;
  bool changed = false;
  TermList stack{t};
  while (!stack.empty()) {
    Term* g = stack.back();
    stack.pop_back();
    if (!visited.insert(g).second) continue;
    if (g->symbol == tm->and_symbol) {
      for (size_t i = 0; i < g->arity(); ++i) stack.push_back(g->arg(i));
    } else if (g->symbol == tm->int_leq_symbol || g->symbol == tm->real_leq_symbol) {
      Term* u = g->arg(0);
      Term* v = g->arg(1);
      auto* e = bounds.find(v);
      auto it = e == nullptr ? TermList::iterator() : std::find(e->value.begin(), e->value.end(), u);
      if (e != nullptr && it != e->value.end()) {
        *it = nullptr;
        acc = tm->make_and(acc, tm->make_equal(u, v));
        changed = true;
      } else {
        auto ins = bounds.find_or_insert(u);
        if (ins.second) order.push_back(u);
        ins.first->value.push_back(v);
      }
    } else {
      acc = tm->make_and(acc, g);
    }
  }
  if (!changed) return false;
  out = acc;
  const bool checking = tm->type_checking;
  const bool simplifying = tm->simplification;
  tm->type_checking = false;
  tm->simplification = false;
  try {
    for (Term* u : order) {
      for (Term* v : bounds.find(u)->value) {
        if (v != nullptr) out = tm->make_and(out, tm->make_leq(u, v));
      }
    }
  } catch (...) {
    tm->type_checking = checking;
    tm->simplification = simplifying;
    throw;
  }
  tm->type_checking = checking;
  tm->simplification = simplifying;
  return true;
}

void add_pb_rules(TermNormalizer& normalizer) { normalizer.add_rule(new RewriteRule_pb_ite_sum()); }

void add_global_rules(TermNormalizer& normalizer)
{
  normalizer.add_global_rule(new GlobalRewriteRule_contradiction_and());
  normalizer.add_global_rule(new GlobalRewriteRule_leq_geq_eq());
}

}  // namespace norm
}  // namespace tblt
