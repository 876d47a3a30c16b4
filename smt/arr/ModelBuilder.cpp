#include "smt/arr/ModelBuilder.h"

#include <algorithm>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/arr/ModelComputer.h"
#include "smt/euf/EGraph.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace arr {

namespace {

/* Where the builder's traces go before an engine gives it a channel. */
Logger& fallback_logger()
{
  static Logger fallback;
  return fallback;
}

struct TermsText {
  TermManager* tm;
  const TermList* terms;
};

Logger& operator<<(Logger& log, const TermsText& t)
{
  log << "[ ";
  for (Term* x : *t.terms) log << TermRef(t.tm, x) << " ";
  return log << "]";
}

}  // namespace

ModelBuilder::ModelBuilder(TermManager* tm, ModelComputer* computer, euf::Solver* egraph)
    : mgr_(tm), model_computer_(computer), egraph_(egraph), logger_(nullptr)
{
}

bool ModelBuilder::log_on() const
{
  const Logger& l = logger_ != nullptr ? *logger_ : fallback_logger();
  return l.verbosity >= 5 && l.section_enabled("ARR");
}

Logger& ModelBuilder::log()
{
  Logger& l = logger_ != nullptr ? *logger_ : fallback_logger();
  return l.section("ARR").level(5) << "ARR - ModelBuilder - ";
}

bool ModelBuilder::is_array(Term* t) const { return mgr_->is_array_type(t->get_type()); }

void ModelBuilder::add_class_read(Term* r, Term* a) { recorded_reads_[a].push_back(r); }

void ModelBuilder::add_base_value(Term* v, Term* a)
{
  base_values_[a] = v;
  if (log_on() && mgr_->is_variable(a->symbol))
    log() << "add_base_value: " << TermRef(mgr_, v) << " -> " << TermRef(mgr_, a) << Logger::endl;
}

Term* ModelBuilder::class_base(const TermList& members) const
{
  for (Term* m : members) {
    auto b = base_values_.find(m);
    if (b != base_values_.end()) return b->second;
    if (mgr_->is_array_const(m->symbol)) return m;
    if (mgr_->is_array_write(m->symbol)) {
      Term* a = m->arg(0);
      while (mgr_->is_array_write(a->symbol)) a = a->arg(0);
      if (mgr_->is_array_const(a->symbol)) return a;
    }
  }
  return nullptr;
}

void ModelBuilder::build_model()
{
  class_index_.clear();
  classes_.clear();
  class_bases_.clear();
  TermList reps;
  egraph_->get_representatives(reps);
  if (log_on()) log() << "ModelBuilder::build_model" << Logger::endl;
  for (Term* u : reps) {
    if (!is_array(u)) continue;
    const uint32_t k = static_cast<uint32_t>(classes_.size());
    classes_.emplace_back();
    egraph_->get_class_terms(u, classes_.back());
    for (Term* m : classes_.back()) class_index_[m] = k;
    class_bases_.push_back(class_base(classes_.back()));
    if (log_on() && mgr_->is_variable(u->symbol)) {
      log() << "CCLASS[" << k << "]: " << TermsText{mgr_, &classes_[k]} << Logger::endl;
      log() << "BASE: " << TermRef(mgr_, class_bases_[k]) << Logger::endl;
    }
  }
  for (auto& e : recorded_reads_) {
    Term* a = e.first;
    auto c = class_index_.find(a);
    uint32_t k;
    if (c == class_index_.end()) {
      k = static_cast<uint32_t>(classes_.size());
      classes_.push_back(TermList(1, a));
      class_index_[a] = k;
      class_bases_.push_back(class_base(classes_.back()));
    } else {
      k = c->second;
    }
    Term* rep = egraph_->get_representative(a);
    if (log_on() && rep != nullptr && mgr_->is_variable(rep->symbol))
      log() << "READ: " << k << " -> " << TermsText{mgr_, &e.second} << Logger::endl;
  }
}

Term* ModelBuilder::get_model_value(Term* t)
{
  if (model_computer_ == nullptr || !is_array(t) || class_index_.empty()) return nullptr;
  auto c = class_index_.find(t);
  if (c == class_index_.end()) return nullptr;
  const uint32_t k = c->second;
  TermList reads;
  for (Term* m : classes_[k]) {
    auto r = recorded_reads_.find(m);
    if (r != recorded_reads_.end()) reads.insert(reads.end(), r->second.begin(), r->second.end());
  }
  Term* base = class_bases_[k];
  if (base == nullptr) base = model_computer_->get_default_value(t->get_type());
  Term* d = nullptr;
  if (base != nullptr && mgr_->is_array_const(base->symbol)) {
    d = base->arg(0);
    if (!mgr_->is_value(d, false)) {
      Term* v = model_computer_->get_value(d);
      if (v != nullptr) {
        d = v;
        base = mgr_->make_array_const(base->get_type(), d);
      }
    }
  }
  std::vector<std::pair<Term*, Term*>> pairs;
  for (Term* r : reads) {
    Term* i = model_computer_->get_value(r->arg(1));
    Term* e = is_array(r) ? get_model_value(r) : model_computer_->get_value(r);
    if (i != nullptr && e != nullptr && e != d) pairs.emplace_back(i, e);
  }
  std::sort(pairs.begin(), pairs.end(), [](const std::pair<Term*, Term*>& x, const std::pair<Term*, Term*>& y) {
    if (x.first->symbol->id != y.first->symbol->id) return x.first->symbol->id < y.first->symbol->id;
    return x.first->id < y.first->id;
  });
  Term* result = base;
  Term* previous = nullptr;
  for (size_t n = pairs.size(); n > 0; --n) {
    const auto& p = pairs[n - 1];
    if (p.first == previous) continue;
    previous = p.first;
    result = mgr_->make_array_write(result, p.first, p.second);
  }
  return result;
}

int TermEvaluator::visit(Term* t, bool before)
{
  ValueTable& v = *values_;
  if (v.find(t) != v.end()) return 1;
  if (before) return mgr_->is_term_ite(t->symbol) ? 1 : 2;
  if (mgr_->is_number(t->symbol) || t == mgr_->true_term || t == mgr_->false_term) {
    v[t] = t;
    return 2;
  }
  // a term that the other theories name as its own value (a class
  // representative) keeps it: rebuilding it from the values of its
  // arguments would give another term, unknown to them
  Term* m = model_computer_ != nullptr ? model_computer_->get_value(t) : nullptr;
  if (m != nullptr) {
    v[t] = m;
    return 2;
  }
  if (mgr_->is_term_ite(t->symbol)) {
    v[t] = t;
    return 2;
  }
  TermList args;
  for (size_t i = 0; i < t->arity(); ++i) {
    auto a = v.find(t->arg(i));
    if (a == v.end()) {
      v[t->arg(i)] = nullptr;
      args.push_back(nullptr);
    } else {
      args.push_back(a->second);
    }
  }
  // an argument without a value leaves t without one (building over a
  // null argument would crash)
  if (std::find(args.begin(), args.end(), nullptr) != args.end()) {
    v[t] = nullptr;
    return 2;
  }
  scratch_ = args;
  v[t] = mgr_->build_term(t->symbol, scratch_);
  return 2;
}

}  // namespace arr
}  // namespace tblt
