#include "smt/NnfConverter.h"

#include "smt/TermManager.h"

namespace tblt {

bool NnfConverter::is_connective(const Term* t) const
{
  const Symbol* s = t->symbol;
  return s == tm_->and_symbol || s == tm_->or_symbol || s == tm_->not_symbol ||
         s == tm_->iff_symbol;
}

Term* NnfConverter::expand(Term* t, TermList& args, bool keep_iff)
{
  if (t->symbol == tm_->iff_symbol) {
    Term* a = args[0];
    Term* b = args[1];
    if (keep_iff) return tm_->make_iff(a, b);
    return tm_->make_and(tm_->make_or(tm_->make_not(a), b), tm_->make_or(tm_->make_not(b), a));
  }
  return tm_->build_term(t->symbol, args);
}

Term* NnfConverter::expand_iffs(Term* t) { return expand_pass(t, false); }

Term* NnfConverter::expand_iffs_partial(Term* t) { return expand_pass(t, true); }

Term* NnfConverter::expand_pass(Term* root, bool partial)
{
  /* In the partial expansion an equivalence is kept only where it stands
     at a top-level position, so a term met both at such a position and
     elsewhere gets one result for each. */
  HashTable<Key, Term*, KeyHash> fresh;
  expansion_memo_.swap(fresh);
  stack_.clear();
  flags_.clear();
  stack_.push_back(root);
  flags_.push_back(partial);
  while (!stack_.empty()) {
    Term* t = stack_.back();
    const bool top = flags_.back();
    if (expansion_memo_.find(Key{t, top}) != nullptr) {
      stack_.pop_back();
      flags_.pop_back();
      continue;
    }
    if (!is_connective(t)) {
      stack_.pop_back();
      flags_.pop_back();
      expansion_memo_.find_or_insert(Key{t, top}).first->value = t;
      continue;
    }
    const bool child_top = top && t->symbol == tm_->and_symbol;
    bool pushed = false;
    for (size_t i = 0; i < t->arity(); ++i) {
      if (expansion_memo_.find(Key{t->arg(i), child_top}) == nullptr) {
        stack_.push_back(t->arg(i));
        flags_.push_back(child_top);
        pushed = true;
      }
    }
    if (pushed) continue;
    stack_.pop_back();
    flags_.pop_back();
    args_.clear();
    for (size_t i = 0; i < t->arity(); ++i)
      args_.push_back(expansion_memo_.find(Key{t->arg(i), child_top})->value);
    bool keep = false;
    if (top && t->symbol == tm_->iff_symbol)
      keep = tm_->is_variable(args_[0]->symbol) || tm_->is_variable(args_[1]->symbol);
    Term* r = expand(t, args_, keep);
    expansion_memo_.find_or_insert(Key{t, top}).first->value = r;
  }
  return expansion_memo_.find(Key{root, partial})->value;
}

Term* NnfConverter::push_negations(Term* root)
{
  HashTable<Key, Term*, KeyHash> fresh;
  polarity_memo_.swap(fresh);
  stack_.clear();
  flags_.clear();
  stack_.push_back(root);
  flags_.push_back(false);
  auto result = [this](Term* t, bool neg) { return polarity_memo_.find(Key{t, neg})->value; };
  Key needed[4];
  while (!stack_.empty()) {
    Term* t = stack_.back();
    const bool neg = flags_.back();
    if (polarity_memo_.find(Key{t, neg}) != nullptr) {
      stack_.pop_back();
      flags_.pop_back();
      continue;
    }
    size_t n = 0;
    const Symbol* s = t->symbol;
    if (s == tm_->not_symbol) {
      needed[n++] = Key{t->arg(0), !neg};
    } else if (s == tm_->and_symbol || s == tm_->or_symbol ||
               (s == tm_->iff_symbol && !neg)) {
      needed[n++] = Key{t->arg(0), neg};
      needed[n++] = Key{t->arg(1), neg};
    } else if (s == tm_->iff_symbol) {
      /* A negated equivalence that an earlier expansion kept: expanded
         here, which needs both polarities of its sides. */
      needed[n++] = Key{t->arg(0), 0};
      needed[n++] = Key{t->arg(0), 1};
      needed[n++] = Key{t->arg(1), 0};
      needed[n++] = Key{t->arg(1), 1};
    }
    bool pushed = false;
    for (size_t i = 0; i < n; ++i) {
      if (polarity_memo_.find(needed[i]) == nullptr) {
        stack_.push_back(needed[i].term);
        flags_.push_back(needed[i].negated != 0);
        pushed = true;
      }
    }
    if (pushed) continue;
    stack_.pop_back();
    flags_.pop_back();
    Term* r;
    if (s == tm_->not_symbol) {
      r = result(t->arg(0), !neg);
    } else if (s == tm_->and_symbol || s == tm_->or_symbol) {
      Term* a = result(t->arg(0), neg);
      Term* b = result(t->arg(1), neg);
      if (!neg) {
        args_ = {a, b};
        r = tm_->build_term(t->symbol, args_);
      } else {
        r = s == tm_->and_symbol ? tm_->make_or(a, b) : tm_->make_and(a, b);
      }
    } else if (s == tm_->iff_symbol && !neg) {
      args_ = {result(t->arg(0), false), result(t->arg(1), false)};
      r = tm_->build_term(t->symbol, args_);
    } else if (s == tm_->iff_symbol) {
      Term* a = result(t->arg(0), false);
      Term* na = result(t->arg(0), true);
      Term* b = result(t->arg(1), false);
      Term* nb = result(t->arg(1), true);
      r = tm_->make_or(tm_->make_and(a, nb), tm_->make_and(b, na));
    } else {
      r = neg ? tm_->make_not(t) : t;
    }
    polarity_memo_.find_or_insert(Key{t, neg}).first->value = r;
  }
  return result(root, false);
}

}  // namespace tblt
