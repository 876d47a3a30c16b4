/* The arithmetic rules: one normal form for every chain of products, and
   products of sums multiplied out into sums of normalised monomials. */
#include <algorithm>

#include "smt/TermManager.h"
#include "smt/norm/NormRules.h"

namespace tblt {
namespace norm {

namespace {

bool is_product(TermManager* tm, const Term* t)
{
  return t->symbol == tm->int_times_symbol || t->symbol == tm->real_times_symbol;
}

bool is_sum(TermManager* tm, const Term* t)
{
  return t->symbol == tm->int_plus_symbol || t->symbol == tm->real_plus_symbol;
}

/* A product is a chain root unless it scales a non-product by a numeral. */
bool is_chain_root(TermManager* tm, const Term* t)
{
  return is_product(tm, t) && !(tm->is_number(t->arg(0)->symbol) && !is_product(tm, t->arg(1)));
}

void sort_by_id(TermList& terms)
{
  std::sort(terms.begin(), terms.end(), [](const Term* a, const Term* b) { return a->id < b->id; });
}

template <class Table>
void empty_table(Table& table)
{
  Table fresh;
  table.swap(fresh);
}

}  // namespace

void collect_factors(TermManager* tm, Term* p, TermList& factors, TermList& stack)
{
  factors.clear();
  stack.clear();
  stack.push_back(p);
  while (!stack.empty()) {
    Term* n = stack.back();
    stack.pop_back();
    for (size_t k = 0; k < 2; ++k) {
      Term* a = n->arg(k);
      if (is_product(tm, a))
        stack.push_back(a);
      else
        factors.push_back(a);
    }
  }
}

Term* RewriteRule_mult_chain::normal_form(TermManager* tm, Term* p)
{
  TermList& f = state_->factors;
  collect_factors(tm, p, f, state_->stack);
  Number c(1L);
  size_t kept = 0;
  for (size_t k = 0; k < f.size(); ++k) {
    Number v;
    if (tm->is_number(f[k]->symbol, &v))
      c *= v;
    else
      f[kept++] = f[k];
  }
  f.resize(kept);
  if (f.empty()) return tm->make_number(c);
  sort_by_id(f);
  bool changed = true;
  while (f.size() >= 2 && changed) {
    changed = false;
    size_t last = 0;
    for (size_t k = 1; k < f.size(); ++k) {
      if (f[k] == f[last]) {
        f[last] = tm->make_times(f[last], f[k]);
        changed = true;
      } else {
        f[++last] = f[k];
      }
    }
    f.resize(last + 1);
  }
  while (f.size() > 1) {
    sort_by_id(f);
    size_t n = 0;
    for (size_t k = 0; k + 1 < f.size(); k += 2) f[n++] = tm->make_times(f[k], f[k + 1]);
    if (f.size() % 2 == 1) f[n++] = f.back();
    f.resize(n);
  }
  Term* product = f[0];
  if (c == Number(1L)) return product;
  return tm->make_times(tm->make_number(c), product);
}

bool RewriteRule_mult_chain::apply(TermManager* tm, Term* t, Term*& out)
{
  if (t->arity() == 0) return false;
  MultChain_state& s = *state_;
  s.factors.clear();
  s.roots.clear();
  empty_table(s.visited);
  s.factors.push_back(t);
  while (!s.factors.empty()) {
    Term* n = s.factors.back();
    s.factors.pop_back();
    if (is_chain_root(tm, n)) {
      s.roots.push_back(n);
      continue;
    }
    for (size_t k = 0; k < n->arity(); ++k) {
      if (s.visited.insert(n->arg(k)).second) s.factors.push_back(n->arg(k));
    }
  }
  if (s.roots.empty()) return false;
  TermList roots;
  roots.swap(s.roots);
  for (Term* p : roots) {
    if (s.normal_forms.find(p) == nullptr) {
      Term* nf = normal_form(tm, p);
      s.normal_forms.find_or_insert(p).first->value = nf;
    }
  }
  roots.swap(s.roots);
  Term* result = tm->substitute_map(t, s.normal_forms, s.substitution_marks, false);
  if (result == t) return false;
  out = result;
  return true;
}

void MultChain_session_handler::end_session() { empty_table(state_->normal_forms); }

void RewriteRule_mult_distributivity::add_monomial(TermManager* tm, Term* p)
{
  Term* q = p;
  if (!chain_.apply(tm, p, q)) q = p;
  Term* k;
  Term* m;
  if (is_product(tm, q) && tm->is_number(q->arg(0)->symbol)) {
    k = q->arg(0);
    m = q->arg(1);
  } else {
    k = tm->make_number(Number(1L));
    m = q;
  }
  auto e = monomials_.find_or_insert(m);
  if (e.second) {
    e.first->value = k;
    monomial_order_.push_back(m);
  } else {
    e.first->value = tm->make_plus(k, e.first->value);
  }
}

bool RewriteRule_mult_distributivity::apply(TermManager* tm, Term* t, Term*& out)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  if (!is_sum(tm, x) && !is_sum(tm, y)) return false;
  TermList lists[2];
  Term* operands[2] = {x, y};
  for (int side = 0; side < 2; ++side) {
    TermList stack{operands[side]};
    while (!stack.empty()) {
      Term* n = stack.back();
      stack.pop_back();
      if (is_sum(tm, n)) {
        stack.push_back(n->arg(1));
        stack.push_back(n->arg(0));
      } else {
        lists[side].push_back(n);
      }
    }
  }
  Term* zero = tm->make_number(Number(0L));
  empty_table(monomials_);
  monomial_order_.clear();
  for (Term* a : lists[0]) {
    for (Term* b : lists[1]) add_monomial(tm, tm->make_times(a, b));
  }
  monomial_terms_.clear();
  for (Term* m : monomial_order_)
    monomial_terms_.push_back(tm->make_times(m, monomials_.find(m)->value));
  sort_by_id(monomial_terms_);
  Term* result = zero;
  for (Term* m : monomial_terms_) result = tm->make_plus(result, m);
  out = result;
  return true;
}

void add_arith_rules(TermNormalizer& normalizer)
{
  auto state = std::make_shared<MultChain_state>();
  normalizer.add_rule(new RewriteRule_mult_chain_EQ(state));
  normalizer.add_rule(new RewriteRule_mult_chain_LEQ(state));
  normalizer.add_rule(new RewriteRule_mult_chain_ITE(state));
  normalizer.add_rule(new RewriteRule_mult_chain_FLOOR(state));
  normalizer.add_rule(new RewriteRule_mult_chain_INT_MOD_CONGR(state));
  normalizer.add_rule(new RewriteRule_mult_chain_UNKNOWN(state));
  normalizer.add_rule(new RewriteRule_mult_chain_ARRAY_READ(state));
  normalizer.add_rule(new RewriteRule_mult_chain_ARRAY_WRITE(state));
  normalizer.add_rule(new RewriteRule_mult_chain_ARRAY_CONST(state));
  normalizer.add_session_handler(new MultChain_session_handler(state));
  normalizer.add_rule(new RewriteRule_mult_distributivity(state));
}

}  // namespace norm
}  // namespace tblt
