#include "smt/preproc/ToplevelPropagator.h"

#include <algorithm>

#include "smt/Logger.h"
#include "smt/TerminationTest.h"
#include "smt/preproc/ClearTable.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {

namespace {

/* Sets a flag for the life of the object and restores its earlier value,
   also on exceptions. */
class FlagGuard {
 public:
  FlagGuard(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagGuard() { flag_ = saved_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

ToplevelPropagator::ToplevelPropagator(TermManager* tm, RewriteTrail* trail, bool model_generation,
                                       bool register_default_kinds, bool keep_divisions)
    : tm_(tm),
      trail_(trail),
      model_generation_(model_generation),
      logger_(new Logger()),
      owns_logger_(true),
      keep_divisions_(keep_divisions)
{
  if (register_default_kinds) register_subst_kinds();
}

ToplevelPropagator::~ToplevelPropagator()
{
  if (owns_logger_) delete logger_;
  for (auto& e : subst_funs_) {
    for (subst_check_fun* k : e.value) delete k;
  }
}

void ToplevelPropagator::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  owns_logger_ = false;
  logger_ = logger;
}

void ToplevelPropagator::add_subst_check_fun(int tag, subst_check_fun* kind)
{
  std::vector<subst_check_fun*>& list = subst_funs_.find_or_insert(tag).first->value;
  try {
    list.push_back(kind);
  } catch (...) {
    delete kind;
    throw;
  }
}

void ToplevelPropagator::register_subst_kinds()
{
  const int eq = (int)SymbolTag::EQ, neg = (int)SymbolTag::NOT, iff = (int)SymbolTag::IFF;
  add_subst_check_fun(eq, new tpsubst::EqSubst());
  add_subst_check_fun(eq, new tpsubst::RatPolyEqSubst());
  add_subst_check_fun(iff, new tpsubst::IffSubst());
  add_subst_check_fun(neg, new tpsubst::NotIffSubst());
  add_subst_check_fun(0, new tpsubst::BoolConstSubst());
  add_subst_check_fun(neg, new tpsubst::NegBoolConstSubst());
  add_subst_check_fun(eq, new tpsubst::BVZextEqSubst());
  add_subst_check_fun(eq, new tpsubst::BVSextEqSubst());
  add_subst_check_fun(eq, new tpsubst::BVSelectEqSubst());
  add_subst_check_fun(neg, new tpsubst::BVDiseqOneSubst());
}

Logger& ToplevelPropagator::log(int level)
{
  return logger_->section("TOPLEVELPROP").level(level) << "TOPLEVELPROP - ";
}

Term* ToplevelPropagator::get_substitution(Term* t)
{
  const auto* e = subst_map_.find(t);
  if (e == nullptr) return nullptr;
  return apply_substitution_fixpoint(e->value, subst_map_);
}

Term* ToplevelPropagator::lookup_substitution(Term* var) const
{
  const auto* e = subst_map_.find(var);
  return e == nullptr ? nullptr : e->value;
}

void ToplevelPropagator::pop_backtrack_point()
{
  while (!committed_trail_.empty()) {
    Term* t = committed_trail_.back();
    committed_trail_.pop_back();
    if (t == nullptr) break;
    committed_vars_.erase(t);
  }
}

Term* ToplevelPropagator::apply_substitution(Term* root, TermMap& map)
{
  std::vector<Term*> stack(1, root);
  TermList args;
  while (!stack.empty()) {
    Term* a = stack.back();
    if (subst_cache_.find(a) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (const auto* m = map.find(a)) {
      subst_cache_.find_or_insert(a).first->value = m->value;
      stack.pop_back();
      continue;
    }
    bool pushed = false;
    for (size_t i = 0; i < a->arity(); ++i) {
      if (subst_cache_.find(a->arg(i)) == nullptr) {
        stack.push_back(a->arg(i));
        pushed = true;
      }
    }
    if (pushed) continue;
    if (termination_test_ != nullptr) termination_test_->check();
    args.clear();
    bool changed = false;
    for (size_t i = 0; i < a->arity(); ++i) {
      Term* r = subst_cache_.find(a->arg(i))->value;
      changed = changed || r != a->arg(i);
      args.push_back(r);
    }
    Term* result = changed ? tm_->build_term(a->symbol, args) : a;
    subst_cache_.find_or_insert(a).first->value = result;
    stack.pop_back();
  }
  return subst_cache_.find(root)->value;
}

Term* ToplevelPropagator::apply_substitution_fixpoint(Term* t, TermMap& map)
{
  for (;;) {
    clear_table(subst_cache_);
    Term* r = apply_substitution(t, map);
    if (r == t) return r;
    t = r;
  }
}

void ToplevelPropagator::collect_variables(Term* root, TermSet& out)
{
  TermSet seen;
  std::vector<Term*> stack(1, root);
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (tm_->is_variable(t->symbol) && !tm_->is_enum_constant(t->symbol)) out.insert(t);
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
}

bool ToplevelPropagator::occurs(Term* lhs, Term* rhs)
{
  if (collecting_) return false;
  if (rhs->id < lhs->id) return false;
  const bool pruning = lhs->arity() == 0;
  /* (term, arguments done) */
  std::vector<std::pair<Term*, bool> > stack(1, std::make_pair(rhs, false));
  TermSet seen;
  while (!stack.empty()) {
    Term* t = stack.back().first;
    if (!stack.back().second) {
      if (t == lhs) return true;
      stack.back().second = true;
      if (!seen.insert(t).second) {
        stack.pop_back();
        continue;
      }
      const auto* range = range_cache_.find(t);
      const bool skip =
          pruning && range != nullptr && (lhs->id < range->value.first || lhs->id > range->value.second);
      if (!skip) {
        for (size_t i = 0; i < t->arity(); ++i) {
          if (seen.find(t->arg(i)) == nullptr) stack.push_back(std::make_pair(t->arg(i), false));
        }
      }
      continue;
    }
    stack.pop_back();
    if (range_cache_.find(t) != nullptr) continue;
    if (t->arity() == 0) {
      range_cache_.find_or_insert(t).first->value = std::make_pair(t->id, t->id);
      continue;
    }
    uint64_t lo = UINT64_MAX, hi = 0;
    bool all = true;
    for (size_t i = 0; i < t->arity() && all; ++i) {
      const auto* r = range_cache_.find(t->arg(i));
      if (r == nullptr) {
        all = false;
      } else {
        lo = std::min(lo, r->value.first);
        hi = std::max(hi, r->value.second);
      }
    }
    if (all) range_cache_.find_or_insert(t).first->value = std::make_pair(lo, hi);
  }
  return false;
}

bool ToplevelPropagator::find_substitution(Term* conjunct, Term*& var, Term*& value, bool& keep)
{
  const int tag = (int)tm_->get_decl_tag(conjunct->symbol);
  const auto* list = subst_funs_.find(tag);
  if (list == nullptr) return false;
  for (subst_check_fun* kind : list->value) {
    if (!all_kinds_ && kind->first_iteration_only()) continue;
    keep = false;
    if (kind->check_keep(this, tm_, conjunct, var, value, keep)) return true;
  }
  return false;
}

bool ToplevelPropagator::contains_division(Term* root)
{
  if (!keep_divisions_) return false;
  TermSet seen;
  std::vector<Term*> stack(1, root);
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (tm_->get_decl_tag(t->symbol) == SymbolTag::DIVIDE) return true;
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  return false;
}

void ToplevelPropagator::collect_dependencies(Term* var, Term* value, DepMap& deps)
{
  std::vector<Term*>& entry = deps.find_or_insert(var).first->value;
  TermSet seen;
  std::vector<Term*> stack(1, value);
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (candidate_vars_.find(t) != nullptr) entry.push_back(t);
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
}

void ToplevelPropagator::collect_candidates(Term* formula, std::vector<Candidate>& candidates,
                                            DepMap& deps)
{
  clear_table(subst_cache_);
  protected_snapshot_ = protected_terms_;
  FlagGuard guard(collecting_, true);
  clear_table(visited_);
  clear_table(candidate_vars_);
  stack_.clear();
  stack_.push_back(formula);
  while (!stack_.empty()) {
    Term* t = stack_.back();
    stack_.pop_back();
    if (!visited_.insert(t).second) continue;
    if (t->symbol == tm_->and_symbol) {
      for (size_t i = t->arity(); i-- > 0;) stack_.push_back(t->arg(i));
      continue;
    }
    Term* var = nullptr;
    Term* value = nullptr;
    bool keep = false;
    if (find_substitution(t, var, value, keep) && candidate_vars_.insert(var).second) {
      if (!keep && model_generation_) keep = contains_division(value);
      candidates.push_back(Candidate{var, value, keep});
      log(2) << "candidate: " << TermRef(tm_, var) << " --> " << TermRef(tm_, value)
             << Logger::endl;
    }
  }
  for (const Candidate& c : candidates) collect_dependencies(c.var, c.value, deps);
}

void ToplevelPropagator::build_substitution(std::vector<Candidate>& candidates, DepMap& deps)
{
  clear_table(finish_order_);
  TermSet& erased = visited_;
  clear_table(erased);
  stack_.clear();
  int counter = 1;
  for (size_t k = candidates.size(); k-- > 0;) {
    Term* v = candidates[k].var;
    if (finish_order_.find(v) != nullptr) continue;
    stack_.push_back(v);
    while (!stack_.empty()) {
      Term* w = stack_.back();
      const auto* n = finish_order_.find(w);
      if (n != nullptr && n->value != 0) {
        stack_.pop_back();
        continue;
      }
      finish_order_.find_or_insert(w).first->value = 0;
      bool pushed = false;
      if (const auto* d = deps.find(w)) {
        for (Term* x : d->value) {
          const auto* dn = finish_order_.find(x);
          if (dn == nullptr) {
            stack_.push_back(x);
            pushed = true;
          } else if (dn->value == 0) {
            erased.insert(x);
            log(2) << "erased: " << TermRef(tm_, x) << Logger::endl;
          }
        }
      }
      if (pushed) continue;
      stack_.pop_back();
      finish_order_.find_or_insert(w).first->value = counter++;
    }
  }
  clear_table(iter_subst_);
  auto number = [this](Term* v) { return finish_order_.find_or_insert(v).first->value; };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&number](const Candidate& a, const Candidate& b) {
                     return number(a.var) < number(b.var);
                   });
  clear_table(subst_cache_);
  for (const Candidate& c : candidates) {
    if (erased.find(c.var) != nullptr) continue;
    Term* value = c.value;
    const auto* d = deps.find(c.var);
    if (d != nullptr && !d->value.empty()) value = apply_substitution(value, iter_subst_);
    iter_subst_.find_or_insert(c.var).first->value = value;
    log(2) << "subst: " << TermRef(tm_, c.var) << " --> " << TermRef(tm_, value) << Logger::endl;
    if (c.keep) {
      keep_substs_.push_back(std::make_pair(c.var, value));
    } else if (trail_ != nullptr) {
      trail_->record(ToplevelpropRewriteStep(this, c.var));
    }
  }
}

Term* ToplevelPropagator::propagate(Term* formula, int limit)
{
  FlagGuard checking(tm_->type_checking, false);
  /* nothing of an interrupted call may act on this one */
  clear_table(iter_subst_);
  keep_substs_.clear();
  clear_table(current_vars_);
  Term* f = apply_substitution_fixpoint(formula, subst_map_);
  collect_variables(f, current_vars_);
  all_kinds_ = true;
  f = propagate_iterations(f, limit);
  clear_table(iter_subst_);
  for (auto& v : current_vars_) {
    if (committed_vars_.insert(v.key).second) committed_trail_.push_back(v.key);
  }
  clear_table(range_cache_);
  stack_.clear();
  clear_table(visited_);
  clear_table(candidate_vars_);
  clear_table(finish_order_);
  clear_table(current_vars_);
  return f;
}

Term* ToplevelPropagator::propagate_iterations(Term* f, int limit)
{
  const bool unlimited = limit <= 0;
  std::vector<Term*> redefine;
  for (int i = 0; unlimited || i < limit;) {
    log(2) << "iter: " << i << Logger::endl;
    std::vector<Candidate> candidates;
    DepMap deps;
    clear_table(subst_cache_);
    collect_candidates(f, candidates, deps);
    build_substitution(candidates, deps);
    Term* t = apply_substitution(f, iter_subst_);
    for (size_t k = keep_substs_.size(); k-- > 0;) {
      Term* var = keep_substs_[k].first;
      Term* value = keep_substs_[k].second;
      iter_subst_.erase(var);
      Term* e = apply_substitution_fixpoint(var, iter_subst_);
      Term* eq = value->get_type() == tm_->bool_type ? tm_->make_iff(e, value)
                                                     : tm_->make_equal(e, value);
      t = tm_->make_and(t, eq);
      protect_term(e);
    }
    keep_substs_.clear();
    all_kinds_ = false;
    for (auto& e : iter_subst_) {
      if (committed_vars_.find(e.key) != nullptr) redefine.push_back(e.key);
      if (subst_map_.find(e.key) != nullptr) {
        log(2) << "BAD: " << TermRef(tm_, e.key) << Logger::endl;
        log(2) << "PREVIOUS SUBST:" << Logger::endl;
        for (auto& p : subst_map_) {
          log(2) << TermRef(tm_, p.key) << " --> " << TermRef(tm_, p.value) << Logger::endl;
        }
      }
      subst_map_.find_or_insert(e.key).first->value = e.value;
    }
    ++i;
    if (t == f) break;
    f = t;
  }
  for (Term* q : redefine) {
    Term* b = apply_substitution_fixpoint(subst_map_.find(q)->value, subst_map_);
    f = tm_->make_and(f, q->get_type() == tm_->bool_type ? tm_->make_iff(q, b)
                                                         : tm_->make_equal(q, b));
  }
  return f;
}

}  // namespace tblt
