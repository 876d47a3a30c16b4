/* The array rules: hidden writes removed from write chains, reads
   resolved through writes whose index equalities decide them, or expanded
   into if-then-else cascades over numeral write indices. */
#include "smt/TermManager.h"
#include "smt/TermWalker.h"
#include "smt/norm/NormRules.h"

namespace tblt {
namespace norm {

namespace {

bool is_write(TermManager* tm, const Term* t) { return tm->is_array_write(t->symbol); }

struct NumeralIndexVisitor {
  TermManager* tm;
  bool ok;
  int visit(Term* t, bool pre)
  {
    if (!pre) return ok ? 2 : 0;
    if (!tm->is_array_type(t->get_type())) return 1;
    if (is_write(tm, t) && !tm->is_number(t->arg(1)->symbol)) {
      ok = false;
      return 0;
    }
    return 2;
  }
};

}  // namespace

Term* simplify_write_chain(TermManager* tm, Term* w, TermList& indices, TermList& kept)
{
  indices.clear();
  kept.clear();
  indices.push_back(w->arg(1));
  Type* type = w->get_type();
  Term* cur = w->arg(0);
  while (cur->get_type() == type && is_write(tm, cur)) {
    Term* j = cur->arg(1);
    bool hidden = false;
    for (Term* k : indices) {
      if (tm->make_equal(k, j) == tm->true_term) {
        hidden = true;
        break;
      }
    }
    if (!hidden) {
      kept.push_back(cur);
      indices.push_back(j);
    }
    cur = cur->arg(0);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    TermList args{cur, (*it)->arg(1), (*it)->arg(2)};
    cur = tm->make_term((*it)->symbol, args);
  }
  return tm->make_array_write(cur, w->arg(1), w->arg(2));
}

bool has_numeral_write_indices(TermManager* tm, Term* r)
{
  NumeralIndexVisitor v{tm, true};
  TermWalker<NumeralIndexVisitor> walker(&v);
  /* the term manager's marks, clear between walks: a walker of its own
     would grow a fresh vector up to the largest id on every call */
  walker.use_marks(&tm->substitution_marks);
  walker.walk(r, true);
  return v.ok;
}

int RewriteRule_array_write_eq::get_kind() const { return (int)SymbolTag::EQ; }

bool RewriteRule_array_write_eq::apply(TermManager* tm, Term* t, Term*& out)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  const bool wx = is_write(tm, x);
  const bool wy = is_write(tm, y);
  if (!wx && !wy) return false;
  if (wx && wy && x->arg(0) == y->arg(0) && x->arg(1) == y->arg(1)) {
    out = tm->make_equal(x->arg(2), y->arg(2));
    return true;
  }
  Term* x2 = wx ? simplify(tm, x) : x;
  Term* y2 = wy ? simplify(tm, y) : y;
  if (x2 == x && y2 == y) return false;
  out = tm->make_equal(x2, y2);
  return true;
}

int RewriteRule_array_write_ite::get_kind() const { return (int)SymbolTag::ITE; }

bool RewriteRule_array_write_ite::apply(TermManager* tm, Term* t, Term*& out)
{
  Term* x = t->arg(1);
  Term* y = t->arg(2);
  if (!is_write(tm, x) && !is_write(tm, y)) return false;
  Term* x2 = is_write(tm, x) ? simplify(tm, x) : x;
  Term* y2 = is_write(tm, y) ? simplify(tm, y) : y;
  if (x2 == x && y2 == y) return false;
  out = tm->make_term_ite(t->arg(0), x2, y2);
  return true;
}

bool RewriteRule_array_write_uf::apply(TermManager* tm, Term* t, Term*& out)
{
  if (!tm->is_uninterpreted_function(t->symbol)) return false;
  bool any = false;
  for (size_t k = 0; k < t->arity(); ++k) any = any || is_write(tm, t->arg(k));
  if (!any) return false;
  args_.clear();
  args_.reserve(t->arity());
  bool changed = false;
  for (size_t k = 0; k < t->arity(); ++k) {
    Term* a = t->arg(k);
    Term* b = is_write(tm, a) ? simplify(tm, a) : a;
    changed = changed || b != a;
    args_.push_back(b);
  }
  if (!changed) return false;
  out = tm->make_term(t->symbol, args_);
  return true;
}

void RewriteRule_array_read::clear_memo()
{
  HashTable<Term*, Term*, TermHash> fresh;
  memo_.swap(fresh);
}

int RewriteRule_array_read::get_kind() const { return (int)SymbolTag::ARRAY_READ; }

Term* RewriteRule_array_read::cached_result(Term* read) const
{
  const auto* e = memo_.find(read);
  return e == nullptr ? nullptr : e->value;
}

Term* RewriteRule_array_read::expand_read(TermManager* tm, Term* a, Term* i)
{
  clear_memo();
  TermList& stack = indices_;
  stack.clear();
  stack.push_back(a);
  while (!stack.empty()) {
    Term* r = stack.back();
    stack.pop_back();
    Term* s = tm->make_array_read(r, i);
    if (cached_result(s) != nullptr) continue;
    Term* value;
    if (!has_numeral_write_indices(tm, r)) {
      value = s;
    } else if (is_write(tm, r)) {
      Term* e = tm->make_equal(i, r->arg(1));
      Term* c = cached_result(tm->make_array_read(r->arg(0), i));
      if (c == nullptr) {
        stack.push_back(r);
        stack.push_back(r->arg(0));
        continue;
      }
      value = tm->make_term_ite(e, r->arg(2), c);
    } else if (tm->is_term_ite(r->symbol)) {
      Term* cx = cached_result(tm->make_array_read(r->arg(1), i));
      Term* cy = cached_result(tm->make_array_read(r->arg(2), i));
      if (cx == nullptr || cy == nullptr) {
        stack.push_back(r);
        if (cx == nullptr) stack.push_back(r->arg(1));
        if (cy == nullptr) stack.push_back(r->arg(2));
        continue;
      }
      value = tm->make_term_ite(r->arg(0), cx, cy);
    } else {
      value = s;
    }
    memo_.find_or_insert(s).first->value = value;
  }
  Term* result = cached_result(tm->make_array_read(a, i));
  clear_memo();
  stack.clear();
  return result;
}

bool RewriteRule_array_read::apply(TermManager* tm, Term* t, Term*& out)
{
  Term* a = t->arg(0);
  Term* i = t->arg(1);
  Term* result = nullptr;
  if (is_write(tm, a)) {
    Term* s = simplify(tm, a);
    while (is_write(tm, s)) {
      Term* e = tm->make_equal(s->arg(1), i);
      if (e == tm->true_term) {
        s = s->arg(2);
        break;
      }
      if (e == tm->false_term) {
        s = s->arg(0);
        continue;
      }
      break;
    }
    if (s->get_type() != a->get_type())
      result = s;
    else if (s != a)
      result = expand_read(tm, s, i);
  }
  if (result == nullptr) {
    result = expand_read(tm, a, i);
    if (result == t) return false;
  }
  if (trail_ != nullptr) trail_->record(ArrayReadRewrite(t, result));
  out = result;
  return true;
}

void add_array_rules(TermNormalizer& normalizer, RewriteTrail* trail)
{
  normalizer.add_rule(new RewriteRule_array_write_eq());
  normalizer.add_rule(new RewriteRule_array_write_uf());
  normalizer.add_rule(new RewriteRule_array_write_ite());
  normalizer.add_rule(new RewriteRule_array_read(trail));
}

}  // namespace norm
}  // namespace tblt
