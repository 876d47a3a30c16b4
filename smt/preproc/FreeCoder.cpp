#include "smt/preproc/FreeCoder.h"

#include <gmp.h>

#include <sstream>
#include <string>

#include "smt/Logger.h"
#include "smt/preproc/ClearTable.h"

namespace tblt {

FreeCoder::FreeCoder(TermManager* tm, RewriteTrail* trail)
    : tm_(tm), owns_logger_(true), logger_(new Logger()), trail_(trail)
{
  try {
    tests_.push_back(nullptr);
    tests_.back() = new BVFreeCoderTest(tm, this);
    tests_.push_back(nullptr);
    tests_.back() = new BoolFreeCoderTest(tm, this);
    tests_.push_back(nullptr);
    tests_.back() = new ArrayFreeCoderTest(tm, this);
  } catch (...) {
    for (test_fun* t : tests_) delete t;
    delete logger_;
    throw;
  }
}

FreeCoder::~FreeCoder()
{
  for (test_fun* t : tests_) delete t;
  if (owns_logger_) delete logger_;
}

void FreeCoder::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  owns_logger_ = false;
  logger_ = logger;
}

Logger& FreeCoder::log() { return logger_->section("FREECODER").level(2) << "FREECODER - "; }

Term* FreeCoder::proxied_term(Term* v) const
{
  const auto* e = proxies_.find(v);
  return e == nullptr ? nullptr : e->value;
}

Term* FreeCoder::responsible_for(Term* t) const
{
  const auto* e = responsible_.find(t);
  return e == nullptr ? nullptr : e->value;
}

bool FreeCoder::is_free_leaf(Term* t) const
{
  if (tm_->is_variable(t->symbol)) return used_.find(t) == nullptr;
  return replaced_.find(t) != nullptr;
}

bool FreeCoder::unique_active_parent(Term* t, Term*& parent)
{
  parent = nullptr;
  ParentFlags& flags = parents_.find_or_insert(t).first->value;
  for (auto& p : flags) {
    if (!p.value) continue;
    if (parent != nullptr) {
      parent = nullptr;
      return false;
    }
    parent = p.key;
  }
  return true;
}

bool FreeCoder::is_active_parent(Term* child, Term* parent)
{
  return parents_.find_or_insert(child).first->value.find_or_insert(parent).first->value;
}

void FreeCoder::deactivate_parent(Term* child, Term* parent)
{
  parents_.find_or_insert(child).first->value.find_or_insert(parent).first->value = false;
}

bool FreeCoder::is_free_child(Term* t)
{
  if (!is_free_leaf(t)) return false;
  Term* parent = nullptr;
  if (!unique_active_parent(t, parent) || parent == nullptr) return false;
  if (tm_->is_variable(t->symbol) && proxies_.find(t) == nullptr)
    proxies_.find_or_insert(t).first->value = t;
  return true;
}

bool FreeCoder::is_responsible_child(Term* child, Term* t) const
{
  const auto* e = responsible_.find(child);
  if (e == nullptr || restored_.find(child) != nullptr) return false;
  return e->value == t || (recheck_proxy_ != nullptr && e->value == recheck_proxy_);
}

bool FreeCoder::is_unconstrained_input(Term* t) const
{
  /* a later formula that mentions t restores it, a pop of the replacement
     removes its proxy, and a restored proxy brings t back into the formula */
  const auto* r = responsible_.find(t);
  if (r == nullptr || restored_.find(t) != nullptr) return false;
  return proxies_.find(r->value) != nullptr && restored_.find(r->value) == nullptr;
}

bool FreeCoder::is_free(Term* t)
{
  if (tm_->is_variable(t->symbol)) return is_free_child(t);
  /* array values cannot be completed for a proxy */
  if (tm_->is_array_type(t->get_type())) return false;
  return any_test(t, true);
}

bool FreeCoder::any_test(Term* t, bool candidate)
{
  for (test_fun* test : tests_) {
    if (test->check(t, candidate)) return true;
  }
  return false;
}

void FreeCoder::enqueue(Term* t)
{
  queue_.push_back(t);
  queued_.insert(t);
}

Term* FreeCoder::dequeue()
{
  Term* t = queue_.front();
  queue_.pop_front();
  queued_.erase(t);
  return t;
}

Term* FreeCoder::make_free_var(Term* t)
{
  std::ostringstream name;
  name << ".free_" << t->id << "_";
  Symbol* s = tm_->signature->lookup(name.str());
  if (s == nullptr) s = tm_->declare_symbol(name.str(), t->symbol->get_output_type());
  return tm_->make_constant(s);
}

void FreeCoder::replace(Term* t)
{
  log() << term_to_shallow_string(t) << " (" << t->id << ") is replaceable " << Logger::endl;
  replaced_.insert(t);
  Term* v = make_free_var(t);
  replaced_now_.find_or_insert(t).first->value = v;
  originals_.find_or_insert(v).first->value = t;
  TermList& children = free_children_.find_or_insert(t).first->value;
  children.clear();
  for (size_t i = 0; i < t->arity(); ++i) {
    Term* c = t->arg(i);
    if (is_free_child(c)) {
      log() << term_to_shallow_string(c) << " is a free child responsible for this .."
            << Logger::endl;
      children.push_back(c);
    }
  }
  new_proxies_.push_back(v);
  if (trail_ != nullptr) trail_->record(FreeCodeRewriteStep(this, v));
  new_inputs_.insert(v);
  bt_trail_.push_back(TrailEntry(PROXY, v));
}

Term* FreeCoder::propagate(Term* root)
{
  while (!queue_.empty()) {
    Term* p = dequeue();
    Term* parent = nullptr;
    if (!is_free_leaf(p) && is_free(p)) {
      replace(p);
      for (size_t i = 0; i < p->arity(); ++i) {
        Term* c = p->arg(i);
        if (is_free_child(c)) continue;
        if (is_active_parent(c, p)) {
          deactivate_parent(c, p);
          Term* ignored = nullptr;
          if (unique_active_parent(c, ignored) && !is_queued(c)) enqueue(c);
        }
      }
    } else if (unique_active_parent(p, parent) && parent == nullptr && p != root) {
      for (size_t i = 0; i < p->arity(); ++i) {
        Term* c = p->arg(i);
        if (is_active_parent(c, p)) {
          deactivate_parent(c, p);
          if (!is_queued(c)) enqueue(c);
        }
      }
    }
    if (is_free_child(p)) {
      Term* q = nullptr;
      unique_active_parent(p, q);
      if (!is_free_leaf(q) && !is_queued(q)) enqueue(q);
    }
  }
  return substitute(root);
}

Term* FreeCoder::substitute(Term* root)
{
  TermMap cache;
  std::vector<Term*> stack(1, root);
  while (!stack.empty()) {
    Term* x = stack.back();
    if (cache.find(x) != nullptr) {
      stack.pop_back();
      continue;
    }
    bool pushed = false;
    for (size_t i = 0; i < x->arity(); ++i) {
      if (cache.find(x->arg(i)) == nullptr) {
        stack.push_back(x->arg(i));
        pushed = true;
      }
    }
    if (pushed) continue;
    child_buf_.clear();
    bool changed = false;
    for (size_t i = 0; i < x->arity(); ++i) {
      Term* r = cache.find(x->arg(i))->value;
      changed = changed || r != x->arg(i);
      child_buf_.push_back(r);
    }
    Term* x2 = changed ? tm_->build_term(x->symbol, child_buf_) : x;
    if (!tm_->is_variable(x->symbol) && replaced_.find(x) != nullptr) {
      Term* v = make_free_var(x);
      cache.find_or_insert(x).first->value = v;
      proxies_.find_or_insert(v).first->value = x2;
      if (const auto* children = free_children_.find(x)) {
        for (Term* c : children->value)
          responsible_.find_or_insert(cache.find(c)->value).first->value = v;
      }
    } else {
      cache.find_or_insert(x).first->value = x2;
    }
  }
  return cache.find(root)->value;
}

Term* FreeCoder::code(Term* formula)
{
  clear_table(parents_);
  clear_table(replaced_now_);
  clear_table(free_children_);
  new_proxies_.clear();
  if (pass_calls_ == 0 && !responsible_.empty()) formula = substitute(formula);

  /* the parents of every subterm */
  uint64_t visits = 0;
  {
    std::vector<bool> marks;
    auto bit = [&marks](Term* t, size_t k) {
      const size_t i = 2 * (size_t)t->id + k;
      return i < marks.size() && marks[i];
    };
    auto set = [&marks](Term* t, size_t k) {
      const size_t i = 2 * (size_t)t->id + k;
      if (i >= marks.size()) marks.resize(2 * i + 2, false);
      marks[i] = true;
    };
    auto visit = [this, &visits](Term* t) {
      for (size_t i = 0; i < t->arity(); ++i)
        parents_.find_or_insert(t->arg(i)).first->value.find_or_insert(t).first->value = true;
      ++visits;
    };
    std::vector<Term*> stack(1, formula);
    while (!stack.empty()) {
      Term* t = stack.back();
      if (bit(t, 0)) {
        stack.pop_back();
      } else if (bit(t, 1)) {
        visit(t);
        set(t, 0);
        stack.pop_back();
      } else {
        visit(t);
        set(t, 1);
        bool pushed = false;
        for (size_t i = 0; i < t->arity(); ++i) {
          if (!bit(t->arg(i), 0)) {
            stack.push_back(t->arg(i));
            pushed = true;
          }
        }
        if (!pushed) {
          visit(t);
          set(t, 0);
          stack.pop_back();
        }
      }
    }
  }

  /* the inputs of the formula: every variable under some parent, and the
     formula itself when it is a lone variable (asserting it constrains it
     as much as any parent would) */
  TermList inputs;
  for (auto& e : parents_) {
    if (tm_->is_variable(e.key->symbol)) inputs.push_back(e.key);
  }
  if (tm_->is_variable(formula->symbol) && parents_.find(formula) == nullptr)
    inputs.push_back(formula);
  TermList candidates, responsible_inputs;
  for (Term* x : inputs) {
    if (used_.find(x) == nullptr) {
      new_inputs_.insert(x);
      if (is_free_child(x)) {
        Term* parent = nullptr;
        unique_active_parent(x, parent);
        candidates.push_back(parent);
      }
    }
    if (responsible_.find(x) != nullptr) responsible_inputs.push_back(x);
  }
  if (pass_calls_ == 0) {
    for (Term* x : responsible_inputs) {
      if (!is_queued(x) && restored_.find(x) == nullptr) enqueue(x);
    }
    restored_constraints_ = restore_constraints();
  }
  for (Term* c : candidates) {
    if (!is_queued(c)) enqueue(c);
  }
  Term* result = propagate(formula);
  log() << "We can replace " << replaced_now_.size() << " / " << visits << " .." << Logger::endl;
  log() << "We can replace: " << Logger::endl;
  for (Term* v : new_proxies_) {
    log() << term_to_string(v) << " <== " << term_to_shallow_string(proxies_.find(v)->value)
          << Logger::endl;
  }
  ++pass_calls_;
  return result;
}

void FreeCoder::begin_pass()
{
  pass_calls_ = 0;
  restored_constraints_ = tm_->true_term;
}

void FreeCoder::take_restored_constraints(Term*& out)
{
  if (restored_constraints_ == nullptr) restored_constraints_ = tm_->true_term;
  out = restored_constraints_;
  log() << "Restoring the following constraints: " << term_to_shallow_string(out) << " .."
        << Logger::endl;
  restored_constraints_ = nullptr;
  for (auto& e : new_inputs_) {
    used_.insert(e.key);
    bt_trail_.push_back(TrailEntry(USED, e.key));
  }
  clear_table(new_inputs_);
}

void FreeCoder::push_backtrack_point()
{
  log() << "pushing bt point " << Logger::endl;
  bt_trail_.push_back(TrailEntry(BT_POINT, nullptr));
}

void FreeCoder::pop_backtrack_point()
{
  log() << "poping bt point " << Logger::endl;
  while (!bt_trail_.empty()) {
    const TrailEntry e = bt_trail_.back();
    bt_trail_.pop_back();
    if (e.first == BT_POINT) break;
    Term* x = e.second;
    if (e.first == PROXY) {
      if (const auto* t = proxies_.find(x)) replaced_.erase(t->value);
      /* the term as it stood in the formula may differ from its rebuilt
         form; it must not stay replaced by a proxy that is gone */
      if (const auto* o = originals_.find(x)) replaced_.erase(o->value);
      originals_.erase(x);
      proxies_.erase(x);
      responsible_.erase(x);
      log() << "The term proxied by " << term_to_string(x) << " is no longer replacable .."
            << Logger::endl;
    } else if (e.first == RESTORED) {
      restored_.erase(x);
      log() << "The constraints corresponding to " << term_to_string(x)
            << " are no longer restored .." << Logger::endl;
    } else {
      used_.erase(x);
      log() << term_to_string(x) << " will be considered a fresh var again .." << Logger::endl;
    }
  }
}

void FreeCoder::restore_constraint(Term* x, Term*& conjunction)
{
  restored_.insert(x);
  const auto* e = proxies_.find(x);
  Term* t = e == nullptr ? x : e->value;
  if (t != x) {
    Term* d = x->get_type() == tm_->bool_type ? tm_->make_iff(t, x) : tm_->make_equal(t, x);
    log() << "restoring the constraint for " << term_to_string(x) << " <== "
          << term_to_shallow_string(d) << Logger::endl;
    conjunction = tm_->make_and(conjunction, d);
  }
  bt_trail_.push_back(TrailEntry(RESTORED, x));
}

Term* FreeCoder::restore_constraints()
{
  Term* conjunction = tm_->true_term;
  while (!queue_.empty()) {
    Term* x = dequeue();
    restore_constraint(x, conjunction);
    if (const auto* r = responsible_.find(x)) {
      Term* w = r->value;
      const auto* proxy = proxies_.find(w);
      /* a proxy undone by a pop is skipped */
      if (proxy != nullptr) {
        recheck_proxy_ = w;
        bool still_free;
        try {
          still_free = any_test(proxy->value, false);
        } catch (...) {
          recheck_proxy_ = nullptr;
          throw;
        }
        recheck_proxy_ = nullptr;
        if (!still_free && !is_queued(w) && restored_.find(w) == nullptr) enqueue(w);
      }
    }
    const auto* p = proxies_.find(x);
    Term* t2 = p == nullptr ? x : p->value;
    TermSet seen;
    std::vector<Term*> stack(1, t2);
    while (!stack.empty()) {
      Term* y = stack.back();
      stack.pop_back();
      if (!seen.insert(y).second) continue;
      for (size_t i = 0; i < y->arity(); ++i) stack.push_back(y->arg(i));
      if (!tm_->is_variable(y->symbol)) continue;
      const auto* ry = responsible_.find(y);
      if (ry != nullptr && ry->value != x && !is_queued(y) && restored_.find(y) == nullptr)
        enqueue(y);
    }
  }
  return conjunction;
}

/* ---- the operator tests ---- */

namespace {

bool arg_free(FreeCoder* coder, TermManager* tm, Term* t, size_t i, bool candidate)
{
  Term* a = t->arg(i);
  if (candidate) return coder->is_free_child(a);
  return tm->is_variable(a->symbol) && coder->is_responsible_child(a, t);
}

bool is_odd(const Number& n)
{
  mpz_t z;
  mpz_init(z);
  n.numerator().get_mpz(z);
  const bool odd = mpz_odd_p(z) != 0;
  mpz_clear(z);
  return odd;
}

}  // namespace

bool BoolFreeCoderTest::check(Term* t, bool candidate)
{
  const SymbolTag tag = tm->get_decl_tag(t->symbol);
  auto f = [this, t, candidate](size_t i) { return arg_free(coder, tm, t, i, candidate); };
  switch (tag) {
    case SymbolTag::AND:
    case SymbolTag::OR: {
      const bool f0 = f(0);
      const bool f1 = f(1);
      return f0 && f1;
    }
    case SymbolTag::NOT: return f(0);
    case SymbolTag::EQ: {
      /* (= x x) is always true, whatever x */
      if (t->arg(0) == t->arg(1)) return false;
      if (!tm->is_bv_type(t->arg(0)->symbol->get_output_type())) return false;
      const bool f0 = f(0);
      const bool f1 = f(1);
      return f0 || f1;
    }
    case SymbolTag::ITE: {
      /* the condition is Boolean and the branches are not, so only the two
         branches can be one term: ite(c, x, x) is x */
      const int n = (f(0) ? 1 : 0) + (f(1) ? 1 : 0) + (f(2) ? 1 : 0);
      return n >= 2;
    }
    default: return false;
  }
}

bool BVFreeCoderTest::check(Term* t, bool candidate)
{
  const int tag = (int)tm->get_decl_tag(t->symbol);
  if (tag < (int)SymbolTag::BV_CONCAT || tag > (int)SymbolTag::BV_ROR) return false;
  auto f = [this, t, candidate](size_t i) { return arg_free(coder, tm, t, i, candidate); };
  const bool distinct = t->arity() < 2 || t->arg(0) != t->arg(1);
  switch ((SymbolTag)tag) {
    case SymbolTag::BV_EXTRACT:
    case SymbolTag::BV_NOT:
    case SymbolTag::BV_NEG:
    case SymbolTag::BV_ROL:
    case SymbolTag::BV_ROR: return f(0);
    case SymbolTag::BV_AND:
    case SymbolTag::BV_OR: return f(0) && f(1);
    case SymbolTag::BV_CONCAT:
    case SymbolTag::BV_UDIV:
    case SymbolTag::BV_SDIV:
    case SymbolTag::BV_LSHL:
    case SymbolTag::BV_LSHR:
    case SymbolTag::BV_ASHR: return distinct && f(0) && f(1);
    case SymbolTag::BV_XOR:
    case SymbolTag::BV_COMP:
    case SymbolTag::BV_ADD:
    case SymbolTag::BV_SUB: {
      if (!distinct) return false;
      const bool f0 = f(0);
      const bool f1 = f(1);
      return f0 || f1;
    }
    case SymbolTag::BV_ULT:
    case SymbolTag::BV_SLT:
    case SymbolTag::BV_ULE:
    case SymbolTag::BV_SLE: {
      /* x < x is always false; a comparison with the extreme numeral of
         its order (x <u 0, 0 <=u x, ...) is constant */
      if (!distinct) return false;
      const bool f0 = f(0);
      const bool f1 = f(1);
      if (f0 && f1) return true;
      uint64_t w = 0;
      tm->is_bv_type(t->arg(0)->get_type(), &w);
      const Number zero(0), max = Number::pow2(w) - Number(1), smin = Number::pow2(w - 1),
                   smax = Number::pow2(w - 1) - Number(1);
      const SymbolTag op = (SymbolTag)tag;
      /* the numeral that makes "free < K" (resp. "K < free") constant */
      const Number& low = op == SymbolTag::BV_ULT   ? zero
                          : op == SymbolTag::BV_ULE ? max
                          : op == SymbolTag::BV_SLT ? smin
                                                    : smax;
      const Number& high = op == SymbolTag::BV_ULT   ? max
                           : op == SymbolTag::BV_ULE ? zero
                           : op == SymbolTag::BV_SLT ? smax
                                                     : smin;
      Number k;
      if (f0 && tm->is_number(t->arg(1)->symbol, &k)) return !(k == low);
      if (f1 && tm->is_number(t->arg(0)->symbol, &k)) return !(k == high);
      return false;
    }
    case SymbolTag::BV_MUL: {
      if (!distinct) {
        return false;
      }
      const bool f0 = f(0);
      const bool f1 = f(1);
      if (f0 && f1) return true;
      Number k;
      if (f0 && tm->is_number(t->arg(1)->symbol, &k) && is_odd(k)) return true;
      if (f1 && tm->is_number(t->arg(0)->symbol, &k) && is_odd(k)) return true;
      return false;
    }
    default: return false;
  }
}

}  // namespace tblt
