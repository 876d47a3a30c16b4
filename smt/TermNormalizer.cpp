#include "smt/TermNormalizer.h"

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/norm/NormRules.h"

namespace tblt {

namespace {
const std::vector<TermNormalizer::norm_fun*> no_rules;
}

TermNormalizer::TermNormalizer(TermManager* tm)
    : tm_(tm), logger_(new Logger()), owns_logger_(true), rules_by_eq_kind_(4)
{
}

TermNormalizer::~TermNormalizer()
{
  if (owns_logger_) delete logger_;
  for (auto& v : rules_by_kind_) {
    for (norm_fun* r : v) delete r;
  }
  for (global_norm_fun* r : global_rules_) delete r;
  for (session_fun* s : sessions_) delete s;
}

void TermNormalizer::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  logger_ = logger;
  owns_logger_ = false;
}

void TermNormalizer::add_rule(norm_fun* rule)
{
  const int kind = rule->get_kind();
  const size_t k = kind < 0 ? 0 : (size_t)kind;
  if (rules_by_kind_.size() <= k) rules_by_kind_.resize(k + 1);
  rules_by_kind_[k].push_back(rule);
  if (kind == (int)SymbolTag::EQ) {
    const int e = rule->get_equality_kind();
    if (e >= 0 && e < 4) rules_by_eq_kind_[(size_t)e].push_back(rule);
  }
}

void TermNormalizer::add_global_rule(global_norm_fun* rule) { global_rules_.push_back(rule); }

void TermNormalizer::add_session_handler(session_fun* handler) { sessions_.push_back(handler); }

size_t TermNormalizer::rule_count() const
{
  size_t n = 0;
  for (const auto& v : rules_by_kind_) n += v.size();
  return n;
}

const std::vector<TermNormalizer::norm_fun*>& TermNormalizer::rules_of_kind(int kind) const
{
  if (kind < 0 || (size_t)kind >= rules_by_kind_.size()) return no_rules;
  return rules_by_kind_[(size_t)kind];
}

int TermNormalizer::get_kind(const Term* t) const { return (int)tm_->get_decl_tag(t->symbol); }

int TermNormalizer::get_equality_kind(const Term* t) const
{
  if (t->arity() == 0) return 0;
  const Type* type = t->arg(0)->get_type();
  if (type == tm_->int_type || type == tm_->real_type) return 1;
  if (tm_->is_bv_type(type) || tm_->is_fp_type(type)) return 2;
  if (tm_->is_array_type(type)) return 3;
  return 0;
}

Logger& TermNormalizer::log(int level)
{
  Logger& l = logger_->section("NORM").level(level);
  return l << "TermNormalizer - ";
}

Term* TermNormalizer::apply_rules(Term* t)
{
  if (t->arity() == 0) return t;
  const int kind = get_kind(t);
  const std::vector<norm_fun*>* rules;
  if (kind == (int)SymbolTag::EQ)
    rules = &rules_by_eq_kind_[(size_t)get_equality_kind(t)];
  else
    rules = &rules_of_kind(kind);
  Term* out = nullptr;
  for (norm_fun* r : *rules) {
    if (r->apply(tm_, t, out) && out != nullptr && out != t) {
      log(3) << "normalizing with " << r->get_name() << "\n"
             << term_to_string(t) << " ===> " << term_to_string(out) << Logger::endl;
      return out;
    }
  }
  return t;
}

Term* TermNormalizer::resolve(Term* t) const
{
  for (;;) {
    const auto* e = cache_.find(t);
    if (e == nullptr || e->value == t) return t;
    t = e->value;
  }
}

Term* TermNormalizer::normalize_top(Term* t)
{
  if (cache_.find(t) != nullptr) return resolve(t);
  Term* r = apply_rules(t);
  if (r != t) cache_.find_or_insert(t).first->value = r;
  return r;
}

Term* TermNormalizer::normalize(Term* t)
{
  log(4) << "normalizing ..." << Logger::endl;
  for (session_fun* s : sessions_) s->begin_session();
  Term* result;
  try {
    result = normalize_pass(t);
  } catch (...) {
    end_sessions();
    throw;
  }
  end_sessions();
  log(4) << "done normalizing" << Logger::endl;
  return result;
}

void TermNormalizer::end_sessions()
{
  for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) (*it)->end_session();
}

Term* TermNormalizer::normalize_pass(Term* t)
{

  for (global_norm_fun* g : global_rules_) {
    if (g->get_kind() != get_kind(t)) continue;
    Term* out = nullptr;
    if (g->apply(tm_, t, out) && out != nullptr) {
      log(3) << "normalizing with " << g->get_name() << Logger::endl;
      log(4) << " :=\n" << term_to_string(t) << " ===> " << term_to_string(out) << Logger::endl;
      t = out;
    }
  }

  stack_.clear();
  stack_.push_back(t);
  while (!stack_.empty()) {
    Term* u = stack_.back();
    if (cache_.find(u) != nullptr) {
      stack_.pop_back();
      continue;
    }
    const size_t n = u->arity();
    bool pushed = false;
    for (size_t i = 0; i < n; ++i) {
      if (cache_.find(u->arg(i)) == nullptr) {
        stack_.push_back(u->arg(i));
        pushed = true;
      }
    }
    if (pushed) continue;
    args_.clear();
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
      Term* a = resolve(u->arg(i));
      changed = changed || a != u->arg(i);
      args_.push_back(a);
    }
    Term* v = u;
    if (changed) v = tm_->build_term(u->symbol, args_);
    Term* r = apply_rules(v);
    cache_.find_or_insert(u).first->value = r;
    stack_.push_back(r);
  }
  return resolve(t);
}

void TermNormalizer::install_rules(const Configuration& config, TermNormalizer& normalizer,
                                   RewriteTrail* trail)
{
  const int32_t bits = config.preprocessor.simplification;
  if (bits & 2) norm::add_bv_rules(normalizer, &config.theory.bv);
  if (bits & 4) norm::add_array_rules(normalizer, trail);
  if (bits & 16) norm::add_arith_rules(normalizer);
  if (bits & 32) norm::add_pb_rules(normalizer);
  if (bits & 8) norm::add_global_rules(normalizer);
}

}  // namespace tblt
