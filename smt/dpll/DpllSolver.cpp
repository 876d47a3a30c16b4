#include "smt/dpll/DpllSolver.h"

#include <limits.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

#include "smt/Logger.h"
#include "smt/TermStore.h"
#include "smt/TerminationTest.h"
#include "smt/dpll/DpllGhostFilter.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/TheoryManagerInterface.h"
#include "smt/dpll/pre/DpllPreprocessor.h"
#include "smt/proof/ProofSimplifier.h"

namespace tblt {

namespace {

inline int32_t var_of(int32_t lit) { return lit >> 1; }
inline int32_t neg(int32_t lit) { return lit ^ 1; }

const double agility_decay_default = 0.9999;

/* "~3" for the negated literal of variable 3. */
struct LitText {
  int32_t lit;
};
std::ostream& operator<<(std::ostream& out, LitText l)
{
  if (l.lit < 0) return out << l.lit;
  if (l.lit & 1) out << '~';
  return out << (l.lit >> 1);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

DpllSolver::DpllSolver(const DpllConfig& config, void* term_manager)
    : config_(&config),
      whole_(config.owner),
      reduce_base_(20000),
      reduce_inc_(500),
      reduce_round_(1),
      reduce_fraction_(0.5),
      max_learnts_(0),
      max_learnts_growth_(1.1),
      restart_strategy_(config.restart_strategy),
      restart_limit_(0),
      luby_index_(0),
      luby_unit_(0),
      agility_(0),
      lbd_queue_count_(0),
      lbd_queue_next_(0),
      lbd_queue_sum_(0),
      stat_solves_(0),
      stat_restarts_(0),
      stat_decisions_(0),
      stat_random_decisions_(0),
      stat_propagations_(0),
      stat_watches_visited_(0),
      stat_binary_watches_visited_(0),
      stat_conflicts_(0),
      clauses_literals_(0),
      learnts_literals_(0),
      stat_max_literals_(0),
      stat_tot_literals_(0),
      search_conflicts_(0),
      search_propagations_(0),
      search_decisions_(0),
      unsat_level_(-1),
      cla_inc_(1.0),
      var_inc_(1.0),
      qhead_(0),
      simp_db_assigns_(-1),
      simp_db_props_(0),
      random_state_(0),
      remove_satisfied_(true),
      next_clause_id_(0),
      proofs_(false),
      learnt_proof_(nullptr),
      refutation_(nullptr),
      refutation_simplified_(false),
      theory_manager_(nullptr),
      term_manager_(term_manager),
      logger_(nullptr),
      owns_logger_(false),
      log_section_("DPLL"),
      termination_test_(nullptr),
      searched_(false),
      lazy_reason_(nullptr),
      budget_active_(false),
      conflict_budget_(0),
      decision_budget_(0),
      propagation_budget_(0),
      lbd_stamp_(1),
      lbd_value_(0),
      preprocessor_(nullptr),
      preprocessed_(false)
{
  check_settings();
  logger_ = new Logger();
  owns_logger_ = true;
  if (config.ghost_filtering || config.minimize_model || config.allsat_minimize_model)
    ghost_filter_ = new DpllGhostFilter(this, config.minimize_model || config.allsat_minimize_model);
  // ---- SAT preprocessor: it removes satisfied clauses itself, and every
  // clause carries its state and label words
  if (config.preprocessor.mode != 0) {
    remove_satisfied_ = false;
    preprocessor_ = new DpllPreprocessor(&config.preprocessor, this);
  }
  // ---- end SAT preprocessor
  lazy_reason_ = Clause::alloc(preprocessor_ != nullptr, -1, nullptr, 0, false, false);
  random_state_ = static_cast<uint64_t>(static_cast<int64_t>(whole_ ? whole_->random_seed : 91648253));
  proofs_ = whole_ && whole_->proof_generation;
}

void DpllSolver::check_settings() const
{
  const bool proofs = whole_ && whole_->proof_generation;
  if (config_->preprocessor.mode != 0 && proofs)
    throw Exception("proof generation is not compatible with SAT-level preprocessing");
  if (config_->restart_strategy < 0 || config_->restart_strategy > 3)
    throw Exception("dpll.restart_strategy must be between 0 and 3 (got ")
        << config_->restart_strategy << ")";
}

DpllSolver::~DpllSolver()
{
  delete preprocessor_;
  for (Clause* c : stored_tlemmas_) c->release();
  for (Clause* c : learnts_) c->release();
  for (Clause* c : clauses_) c->release();
  for (Clause* c : hyp_clauses_) c->release();
  proof::Proof::release(refutation_);
  proof::Proof::release(learnt_proof_);
  for (auto& e : clause_proofs_) proof::Proof::release(e.second);
  lazy_reason_->release();
  delete ghost_filter_;
  if (owns_logger_) delete logger_;
}

void DpllSolver::unimplemented_1() { throw Exception("unimplemented"); }
void DpllSolver::unimplemented_2() { throw Exception("unimplemented"); }
void DpllSolver::unimplemented_3() { throw Exception("unimplemented"); }
void DpllSolver::unimplemented_4() { throw Exception("unimplemented"); }

// ---------------------------------------------------------------- logging

bool DpllSolver::log_on(int level) const
{
  return logger_->verbosity >= level && logger_->section_enabled(log_section_.c_str());
}

Logger& DpllSolver::log(int level)
{
  return logger_->section(log_section_.c_str()).level(level) << log_prefix_;
}

void DpllSolver::set_logger(Logger* logger, const std::string& section, const std::string& prefix)
{
  if (owns_logger_) delete logger_;
  logger_ = logger;
  owns_logger_ = false;
  log_section_ = section;
  log_prefix_ = prefix;
}

void DpllSolver::set_theory_manager(TheoryManagerInterface* tm)
{
  theory_manager_ = tm;
  if (ghost_filter_) ghost_filter_->set_theory_manager(tm);
}

// ---------------------------------------------------------------- variables

uint32_t DpllSolver::num_vars() const { return static_cast<uint32_t>(assigns_.size()); }

int32_t DpllSolver::new_var()
{
  const int32_t v = static_cast<int32_t>(assigns_.size());
  watches_.emplace_back();
  watches_.emplace_back();
  reason_.push_back(nullptr);
  assigns_.push_back(l_Undef);
  polarity_.push_back(config_->branching_initial_phase == 1 ? 0 : 1);
  level_.push_back(-1);
  activity_.push_back(0.0);
  seen_.push_back(0);
  user_polarity_.push_back(l_Undef);
  decision_.push_back(1);
  trail_pos_.push_back(-1);
  if (frozen_.size() <= static_cast<size_t>(v)) frozen_.resize(v + 1, false);
  frozen_[v] = false;
  heap_insert(v);
  if (preprocessor_) preprocessor_->on_new_var();
  return v;
}

uint32_t DpllSolver::delete_last_var()
{
  if (preprocessor_) preprocessor_->on_var_removed();
  trail_pos_.pop_back();
  decision_.pop_back();
  user_polarity_.pop_back();
  seen_.pop_back();
  activity_.pop_back();
  level_.pop_back();
  polarity_.pop_back();
  assigns_.pop_back();
  reason_.pop_back();
  watches_.pop_back();
  watches_.pop_back();
  return static_cast<uint32_t>(assigns_.size());
}

void DpllSolver::freeze_var(int32_t var, bool flag)
{
  if (preprocessor_) preprocessor_->set_frozen_var(var, flag);
}

void DpllSolver::set_frozen(int32_t var, bool flag)
{
  if (frozen_.size() <= static_cast<size_t>(var)) frozen_.resize(var + 1, false);
  frozen_[var] = flag;
  if (flag) set_decision_var(var, true);
}

bool DpllSolver::is_frozen(int32_t var) const
{
  return static_cast<size_t>(var) < frozen_.size() && frozen_[var];
}

void DpllSolver::set_decision_var(int32_t var, bool on)
{
  decision_[var] = on ? 1 : 0;
  if (on && assigns_[var] == l_Undef && !heap_contains(var)) heap_insert(var);
}

void DpllSolver::set_initial_phase(int32_t var, lbool value) { polarity_[var] = value == l_False ? 1 : 0; }

void DpllSolver::erase_var_term(int32_t var)
{
  if (static_cast<size_t>(var) < var_terms_.size() && var_terms_[var]) {
    term_vars_.erase(var_terms_[var]);
    var_terms_[var] = nullptr;
  }
}

bool DpllSolver::get_var(Term* term, int32_t& var)
{
  auto it = term_vars_.find(term);
  if (it != term_vars_.end()) {
    var = it->second;
    return false;
  }
  const int32_t v = new_var();
  if (var_terms_.size() < static_cast<size_t>(v) + 1)
    var_terms_.resize(std::max(var_terms_.size() * 2, static_cast<size_t>(v) + 1), nullptr);
  var_terms_[v] = term;
  term_vars_[term] = v;
  if (log_on(4)) log(4) << "proxied term: " << term->id << ", with var: " << v << Logger::endl;
  if (theory_manager_) theory_manager_->add_atom(term, v);
  var = v;
  return true;
}

uint32_t DpllSolver::find_var(Term* term) const
{
  auto it = term_vars_.find(term);
  return it == term_vars_.end() ? 0xFFFFFFFFu : static_cast<uint32_t>(it->second);
}

// ---------------------------------------------------------------- heap

void DpllSolver::heap_up(int64_t i)
{
  const int32_t x = heap_[i];
  while (i > 0) {
    const int64_t parent = (i - 1) / 2;
    if (!heap_before(x, heap_[parent])) break;
    heap_[i] = heap_[parent];
    heap_pos_[heap_[i]] = i;
    i = parent;
  }
  heap_[i] = x;
  heap_pos_[x] = i;
}

void DpllSolver::percolate_down(int64_t i)
{
  const int32_t x = heap_[i];
  const int64_t n = static_cast<int64_t>(heap_.size());
  while (2 * i + 1 < n) {
    int64_t child = 2 * i + 1;
    if (child + 1 < n && heap_before(heap_[child + 1], heap_[child])) ++child;
    if (!heap_before(heap_[child], x)) break;
    heap_[i] = heap_[child];
    heap_pos_[heap_[i]] = i;
    i = child;
  }
  heap_[i] = x;
  heap_pos_[x] = i;
}

void DpllSolver::heap_insert(int32_t v)
{
  if (heap_pos_.size() <= static_cast<size_t>(v)) heap_pos_.resize(v + 1, -1);
  heap_pos_[v] = static_cast<int64_t>(heap_.size());
  heap_.push_back(v);
  heap_up(heap_pos_[v]);
}

int32_t DpllSolver::heap_pop()
{
  const int32_t top = heap_[0];
  const int32_t last = heap_.back();
  heap_.pop_back();
  heap_pos_[top] = -1;
  if (!heap_.empty()) {
    heap_[0] = last;
    heap_pos_[last] = 0;
    percolate_down(0);
  }
  return top;
}

/* Keeps the listed variables in their current heap order and restores the
   heap property bottom-up. */
void DpllSolver::heap_rebuild(const std::vector<int32_t>& vars)
{
  for (int32_t v : heap_)
    if (static_cast<size_t>(v) < heap_pos_.size()) heap_pos_[v] = -1;
  heap_ = vars;
  if (heap_pos_.size() < assigns_.size()) heap_pos_.resize(assigns_.size(), -1);
  for (size_t i = 0; i < heap_.size(); ++i) heap_pos_[heap_[i]] = static_cast<int64_t>(i);
  for (int64_t i = static_cast<int64_t>(heap_.size()) / 2 - 1; i >= 0; --i) percolate_down(i);
}

void DpllSolver::var_bump(int32_t v)
{
  if ((activity_[v] += var_inc_) > 1e100) {
    for (double& a : activity_) a *= 1e-100;
    var_inc_ *= 1e-100;
  }
  if (heap_contains(v)) heap_up(heap_pos_[v]);
}

void DpllSolver::cla_bump(Clause* c)
{
  const float a = c->activity() + static_cast<float>(cla_inc_);
  c->set_activity(a);
  if (a > 1e20f) {
    for (Clause* l : learnts_) l->set_activity(l->activity() * 1e-20f);
    cla_inc_ *= 1e-20;
  }
}

// ---------------------------------------------------------------- literal order

bool DpllSolver::lit_less(int32_t a, int32_t b, const std::vector<int32_t>& key) const
{
  const lbool va = value(a), vb = value(b);
  if (va == vb) {
    const int32_t ka = key[var_of(a)], kb = key[var_of(b)];
    return ka > kb || (ka == kb && a < b);
  }
  if (va != l_Undef && vb != l_Undef) return false;
  return va == l_Undef;
}

void DpllSolver::sort_lits(int32_t* lits, uint32_t n, const std::vector<int32_t>& key) const
{
  if (n <= 15) {
    for (uint32_t i = 0; i + 1 < n; ++i) {
      uint32_t best = i;
      for (uint32_t j = i + 1; j < n; ++j)
        if (lit_less(lits[j], lits[best], key)) best = j;
      std::swap(lits[i], lits[best]);
    }
    return;
  }
  // Unassigned literals first, then assigned ones by decreasing key; the
  // two groups are sorted apart so that the order is a strict weak one.
  int32_t* mid = std::stable_partition(lits, lits + n, [&](int32_t l) { return value(l) == l_Undef; });
  auto by_key = [&](int32_t a, int32_t b) {
    const int32_t ka = key[var_of(a)], kb = key[var_of(b)];
    return ka > kb || (ka == kb && a < b);
  };
  std::sort(lits, mid, by_key);
  std::sort(mid, lits + n, by_key);
}

// ---------------------------------------------------------------- clauses

DpllSolver::Clause* DpllSolver::new_clause(const int32_t* lits, uint32_t n, bool learnt,
                                           bool theory_lemma)
{
  Clause* c = Clause::alloc(preprocessor_ != nullptr, next_clause_id_, lits, n, learnt, theory_lemma);
  ++next_clause_id_;
  return c;
}

void DpllSolver::release_clause(Clause* c) { c->release(); }

void DpllSolver::attach_clause(Clause* c)
{
  const uintptr_t ref = reinterpret_cast<uintptr_t>(c) | (c->size() == 2 ? 1u : 0u);
  watches_[neg((*c)[0])].push_back(Watcher{(*c)[1], ref});
  watches_[neg((*c)[1])].push_back(Watcher{(*c)[0], ref});
  if (c->learnt())
    learnts_literals_ += c->size();
  else
    clauses_literals_ += c->size();
}

void DpllSolver::detach_clause(Clause* c)
{
  for (int k = 0; k < 2; ++k) {
    std::vector<Watcher>& ws = watches_[neg((*c)[k])];
    for (size_t i = 0; i < ws.size(); ++i)
      if (ws[i].clause() == c) {
        ws.erase(ws.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  if (c->learnt())
    learnts_literals_ -= c->size();
  else
    clauses_literals_ -= c->size();
  if (c->learnt() && c->theory_lemma() && num_tlemma_learnts_ > 0) --num_tlemma_learnts_;
}

bool DpllSolver::locked(const Clause* c, uint32_t i) const
{
  const int32_t v = var_of((*c)[i]);
  return reason_[v] == c && (proofs_ || value((*c)[i]) == l_True);
}

DpllSolver::Clause* DpllSolver::add_clause(std::vector<int32_t>& lits, bool theory_lemma, bool ghost)
{
  if (log_on(3)) {
    Logger& l = log(3) << "adding clause (size " << lits.size() << "):";
    for (int32_t x : lits) l << ' ' << LitText{x};
    l << Logger::endl;
  }
  for (int32_t x : lits)
    if (x < 0 || static_cast<uint32_t>(var_of(x)) >= num_vars())
      throw Exception("invalid literal ") << x << " in a clause (the engine has " << num_vars()
                                          << " variables)";
  // ---- SAT preprocessor: an eliminated variable of the clause takes values
  // again from now on, so that the clause's own unit is not lost
  if (preprocessor_)
    for (int32_t x : lits) preprocessor_->note_reappeared(var_of(x));
  // ---- end SAT preprocessor
  if (!btpoints_.empty()) lits.push_back(neg(btpoints_.back()));
  Clause* c = nullptr;
  if (decision_level() <= num_btpoints()) {
    add_clause_internal(lits, c, !theory_lemma);
  } else if (!lits.empty()) {
    if (lits.size() > 1) sort_lits(lits.data(), static_cast<uint32_t>(lits.size()), trail_pos_);
    c = Clause::alloc(preprocessor_ != nullptr, next_clause_id_, lits, false, false);
    ++next_clause_id_;
    if (lits.size() == 1) {
      pending_clauses_.push_back(c);
      clauses_.push_back(c);
    } else {
      attach_clause(c);
      clauses_.push_back(c);
      if (value((*c)[0]) == l_Undef) {
        pending_clauses_.push_back(c);
      } else if (value((*c)[1]) != l_Undef) {
        bool all_false = true;
        for (uint32_t i = 1; i < c->size() && all_false; ++i) all_false = value((*c)[i]) == l_False;
        if (all_false) pending_clauses_.push_back(c);
      }
    }
    if (proofs_) add_clause_hyp(c);
  } else {
    // nothing to add: an empty clause while a search is open makes the
    // clause set unsatisfiable at the current backtrack points
    unsat_level_ = num_btpoints();
  }
  if (!c) return nullptr;
  // ---- SAT preprocessor: the clause belongs to the newest backtrack point
  if (preprocessor_ && !btpoints_.empty()) c->set_label_var(var_of(btpoints_.back()));
  // ---- end SAT preprocessor
  if (theory_lemma) {
    c->set_theory_lemma(true);
    if (config_->store_tlemmas) {
      c->retain();
      stored_tlemmas_.push_back(c);
    }
  }
  if (ghost && ghost_filter_) ghost_filter_->add_clause(c);
  if (preprocessor_) preprocessor_->on_clause_added(c);
  return c;
}

bool DpllSolver::add_clause_internal(std::vector<int32_t>& lits, Clause*& out_clause,
                                     bool remove_false)
{
  const bool drop_false = remove_false && !proofs_ && decision_level() == 0 &&
                          (!whole_ || whole_->unsat_core_generation == 0);
  if (unsat_level_ >= 0) return false;
  std::sort(lits.begin(), lits.end());
  size_t j = 0;
  int32_t prev = lit_Undef;
  for (size_t i = 0; i < lits.size(); ++i) {
    const int32_t l = lits[i];
    const lbool v = value(l);
    if (v == l_True || l == neg(prev)) return true;
    if (l == prev || (v == l_False && drop_false)) continue;
    lits[j++] = l;
    prev = l;
  }
  lits.resize(j);
  if (lits.empty()) {
    unsat_level_ = num_btpoints();
    if (proofs_) {
      Clause* c = new_clause(nullptr, 0, false, false);
      out_clause = c;
      clauses_.push_back(c);
      add_clause_hyp(c);
      analyze_root_conflict(c);
    }
    return false;
  }
  Clause* created = nullptr;
  Clause* conflict = nullptr;
  bool enqueued = false;
  if (lits.size() == 1) {
    const int32_t l = lits[0];
    // the model minimisations need the unit clause in the index
    const bool keep_unit =
        proofs_ || (ghost_filter_ && (config_->allsat_minimize_model || config_->minimize_model));
    if (keep_unit || !remove_satisfied_) {
      created = new_clause(lits.data(), 1, false, false);
      out_clause = created;
      clauses_.push_back(created);
    }
    if (value(l) != l_False) {
      enqueue(l, keep_unit ? created : nullptr);
      if (keep_unit && ghost_filter_) ghost_filter_->add_clause(created);
      enqueued = true;
    } else {
      if (!created) {
        created = new_clause(lits.data(), 1, false, false);
        out_clause = created;
        clauses_.push_back(created);
      }
      unsat_level_ = num_btpoints();
      conflict = created;
    }
  } else if (drop_false) {
    created = new_clause(lits.data(), static_cast<uint32_t>(lits.size()), false, false);
    out_clause = created;
    clauses_.push_back(created);
    attach_clause(created);
    if (proofs_) add_clause_hyp(created);
    return true;
  } else {
    for (size_t pos = 0; pos < 2; ++pos)
      if (value(lits[pos]) == l_False)
        for (size_t k = pos + 1; k < lits.size(); ++k)
          if (value(lits[k]) != l_False) {
            std::swap(lits[pos], lits[k]);
            break;
          }
    // among the false literals, the latest ones are watched
    if (value(lits[1]) == l_False) {
      size_t from = value(lits[0]) == l_False ? 0 : 1;
      for (size_t pos = from; pos < 2 && pos < lits.size(); ++pos) {
        size_t best = pos;
        for (size_t k = pos + 1; k < lits.size(); ++k)
          if (trail_pos_[var_of(lits[k])] > trail_pos_[var_of(lits[best])]) best = k;
        std::swap(lits[pos], lits[best]);
      }
    }
    created = new_clause(lits.data(), static_cast<uint32_t>(lits.size()), false, false);
    out_clause = created;
    clauses_.push_back(created);
    if (value(lits[0]) == l_False) {
      if (proofs_) add_clause_hyp(created);
      attach_clause(created);
      analyze_root_conflict(created);
      unsat_level_ = num_btpoints();
      return false;
    }
    attach_clause(created);
    if (value(lits[1]) == l_False) {
      enqueue(lits[0], created);
      enqueued = true;
    } else {
      if (proofs_) add_clause_hyp(created);
      return true;
    }
  }
  if (proofs_ && created) add_clause_hyp(created);
  if (enqueued) {
    Clause* confl = propagate();
    if (confl) {
      unsat_level_ = num_btpoints();
      conflict = confl;
      analyze_root_conflict(confl);
      confl->release();
      conflict = nullptr;
    }
  }
  if (conflict) analyze_root_conflict(conflict);
  return unsat_level_ < 0;
}

bool DpllSolver::remove_clause(Clause* c, bool strict)
{
  if (c->size() > 1) detach_clause(c);
  if (c->theory_lemma() && !tlemma_ids_.empty()) {
    auto it = tlemma_ids_.find(c->id());
    if (it != tlemma_ids_.end()) {
      if (strict) {
        if (theory_manager_) theory_manager_->release_lemma(it->second);
        if (ghost_filter_) ghost_filter_->remove_clause(c);
      } else if (decision_level() > 0) {
        if (c->size() > 1) {
          attach_clause(c);
          if (c->learnt()) ++num_tlemma_learnts_;
        }
        return false;
      }
      tlemma_ids_.erase(it);
    }
  }
  if (preprocessor_ && !c->learnt()) preprocessor_->on_clause_removed(c);
  if (proofs_) erase_clause_proof(c);
  c->release();
  return true;
}

void DpllSolver::remove_satisfied(std::vector<Clause*>& list, int32_t var)
{
  const int32_t p = var < 0 ? -1 : trail_pos_[var];
  size_t j = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Clause* c = list[i];
    bool keep = false;
    if (c->size() > 0 && (locked(c, 0) || (c->size() == 2 && locked(c, 1)))) keep = true;
    if (!keep) {
      bool sat = false;
      for (uint32_t k = 0; k < c->size() && !sat; ++k) {
        const int32_t l = (*c)[k];
        sat = value(l) == l_True && (p < 0 || trail_pos_[var_of(l)] <= p);
      }
      if (!sat) keep = true;
    }
    if (!keep && var != -1) {
      bool all_below = true;
      for (uint32_t k = 0; k < c->size() && all_below; ++k) all_below = var_of((*c)[k]) < var;
      if (all_below) keep = true;
    }
    if (!keep && !remove_clause(c, false)) keep = true;
    if (keep) list[j++] = c;
  }
  list.resize(j);
}

void DpllSolver::remove_clauses_containing(int32_t v)
{
  if (log_on(4)) log(4) << "removing clauses containing: " << v << Logger::endl;
  int32_t b = -1;
  if (!btpoints_.empty() && var_of(btpoints_.back()) == v) b = btpoint_clause_ids_.back();
  uint64_t count = 0;
  auto has_var = [v](const Clause* c) {
    for (uint32_t k = 0; k < c->size(); ++k)
      if (var_of((*c)[k]) == v) return true;
    return false;
  };
  {
    size_t j = 0;
    for (size_t i = 0; i < pending_clauses_.size(); ++i) {
      Clause* c = pending_clauses_[i];
      if (c->id() < b || !has_var(c)) pending_clauses_[j++] = c;
    }
    pending_clauses_.resize(j);
  }
  std::vector<Clause*>* lists[3] = {&clauses_, &learnts_, &hyp_clauses_};
  for (std::vector<Clause*>* list : lists) {
    size_t j = 0;
    for (size_t i = 0; i < list->size(); ++i) {
      Clause* c = (*list)[i];
      if (c->id() < b || !has_var(c)) {
        (*list)[j++] = c;
        continue;
      }
      // no assignment may keep a removed clause as its reason
      for (uint32_t k = 0; k < c->size(); ++k)
        if (reason_[var_of((*c)[k])] == c) reason_[var_of((*c)[k])] = nullptr;
      if (list == &hyp_clauses_) {
        if (proofs_) erase_clause_proof(c);
        c->release();
      } else {
        remove_clause(c, true);
      }
      ++count;
    }
    list->resize(j);
  }
  if (log_on(4))
    log(4) << "removed " << count << ", clauses; clauses_ = " << clauses_.size()
           << ", learnts_ = " << learnts_.size() << Logger::endl;
}

// ---------------------------------------------------------------- proofs

void DpllSolver::set_clause_proof(const Clause* c, proof::Proof* p) { clause_proofs_[c->id()] = p; }

proof::Proof* DpllSolver::clause_proof_entry(const Clause* c) { return clause_proofs_[c->id()]; }

proof::Proof* DpllSolver::clause_proof(const Clause* c) const
{
  auto it = clause_proofs_.find(c->id());
  return it == clause_proofs_.end() ? nullptr : it->second;
}

void DpllSolver::add_clause_hyp(Clause* c)
{
  c->retain();
  set_clause_proof(c, new dpll::proof::ClauseHyp(c));
}

void DpllSolver::add_assumption_hyp(int32_t lit)
{
  Clause* c = new_clause(&lit, 1, false, false);
  hyp_clauses_.push_back(c);
  c->retain();
  set_clause_proof(c, new dpll::proof::AssumptionHyp(c));
  reason_[var_of(lit)] = c;
}

void DpllSolver::erase_clause_proof(const Clause* c)
{
  auto it = clause_proofs_.find(c->id());
  if (it == clause_proofs_.end()) return;
  proof::Proof* p = it->second;
  clause_proofs_.erase(it);
  proof::Proof::release(p);
}

proof::Proof* DpllSolver::get_proof()
{
  if (config_->proof_simplification && !refutation_simplified_ && refutation_) {
    proof::ProofSimplifier simplifier;
    proof::Proof* simplified = simplifier.simplify(refutation_);
    proof::Proof::release(refutation_);
    refutation_ = simplified;
    refutation_simplified_ = true;
  }
  return refutation_;
}

// ---------------------------------------------------------------- propagation

void DpllSolver::enqueue(int32_t lit, Clause* reason)
{
  const int32_t v = var_of(lit);
  // eliminated variables take their values from the model extension
  if (preprocessor_ && !preprocessor_->has_reappeared() && preprocessor_->is_eliminated(v)) return;
  assigns_[v] = static_cast<lbool>(lit & 1);
  level_[v] = decision_level();
  reason_[v] = reason;
  trail_pos_[v] = static_cast<int32_t>(trail_.size());
  trail_.push_back(lit);
}

DpllSolver::Clause* DpllSolver::propagate()
{
  theory_propagate();
  Clause* confl = nullptr;
  uint64_t processed = 0, visited = 0, binary_visited = 0;
  const bool agility = restart_strategy_ == 2;
  const double g = agility_decay_default;
  auto agility_update = [&](int32_t lit) {
    const int32_t v = var_of(lit);
    if ((polarity_[v] & 2) == 0) {
      agility_ *= g;
      if (assigns_[v] != polarity_[v]) agility_ += 1 - g;
    }
  };
  while (qhead_ < trail_.size() && !confl) {
    const int32_t p = trail_[qhead_++];
    ++processed;
    const int32_t false_lit = neg(p);
    std::vector<Watcher>& ws = watches_[p];
    Watcher* i = ws.data();
    Watcher* j = ws.data();
    Watcher* const end = ws.data() + ws.size();
    while (i != end) {
      if (value(i->blocker) == l_True) {
        *j++ = *i++;
        continue;
      }
      if (i->binary()) {
        ++visited;
        ++binary_visited;
        *j++ = *i;
        const int32_t other = i->blocker;
        Clause* c = i->clause();
        ++i;
        if (value(other) == l_False) {
          c->retain();
          confl = c;
          qhead_ = trail_.size();
          if ((*c)[0] == false_lit) std::swap((*c)[0], (*c)[1]);
          while (i != end) *j++ = *i++;
          break;
        }
        enqueue(other, c);
        if (agility) agility_update(other);
        continue;
      }
      Clause& c = *i->clause();
      if (c[0] == false_lit) std::swap(c[0], c[1]);
      const int32_t first = c[0];
      if (first != i->blocker && value(first) == l_True) {
        j->blocker = first;
        j->cref = i->cref | (c.size() == 2 ? 1u : 0u);
        ++j;
        ++i;
        continue;
      }
      ++visited;
      bool moved = false;
      const uint32_t n = c.size();
      for (uint32_t k = 2; k < n; ++k)
        if (value(c[k]) != l_False) {
          c[1] = c[k];
          c[k] = false_lit;
          watches_[neg(c[1])].push_back(Watcher{first, i->cref});
          moved = true;
          break;
        }
      if (moved) {
        ++i;
        continue;
      }
      *j++ = *i++;
      if (value(first) == l_False) {
        Clause* cc = &c;
        cc->retain();
        confl = cc;
        qhead_ = trail_.size();
        while (i != end) *j++ = *i++;
        break;
      }
      enqueue(first, &c);
      if (agility) agility_update(first);
    }
    ws.resize(static_cast<size_t>(j - ws.data()));
  }
  stat_propagations_ += processed;
  search_propagations_ += processed;
  simp_db_props_ -= static_cast<int64_t>(processed);
  stat_watches_visited_ += visited;
  stat_binary_watches_visited_ += binary_visited;
  return confl;
}

// ---------------------------------------------------------------- learning

uint64_t DpllSolver::compute_lbd(const int32_t* lits, uint32_t n)
{
  ++lbd_stamp_;
  uint64_t count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t l = level_[var_of(lits[i])];
    if (l < 0) continue;
    if (static_cast<size_t>(l) >= level_stamps_.size())
      level_stamps_.resize(std::max(level_stamps_.size() * 2, static_cast<size_t>(l) + 1), 0);
    if (level_stamps_[l] != lbd_stamp_) {
      level_stamps_[l] = lbd_stamp_;
      ++count;
    }
  }
  lbd_value_ = count;
  return count;
}

bool DpllSolver::learn_from_conflict(Clause* confl)
{
  if (confl->size() > 0) {
    int32_t m = level_[var_of((*confl)[0])];
    if (confl->size() > 1) m = std::max(m, level_[var_of((*confl)[1])]);
    if (m < decision_level()) {
      cancel_until(m);
      if (confl->size() > 1) {
        // an attached clause keeps its watches on the literals it is
        // watched by: it is taken off the lists around the sort (a
        // blocking clause of All-SAT may be unattached)
        bool attached = false;
        for (const Watcher& w : watches_[neg((*confl)[0])]) attached = attached || w.clause() == confl;
        if (attached) detach_clause(confl);
        sort_lits(confl->lits(), confl->size(), trail_pos_);
        if (attached) {
          attach_clause(confl);
          if (confl->learnt() && confl->theory_lemma()) ++num_tlemma_learnts_;
        }
      }
    }
  }
  ++stat_conflicts_;
  ++search_conflicts_;
  if (decision_level() == 0) {
    analyze_root_conflict(confl);
    confl->release();
    unsat_level_ = 0;
    return false;
  }
  int32_t asserting;
  if (confl->size() == 1) {
    if (log_on(3)) log(3) << "unit conflict, backtracking to level zero" << Logger::endl;
    cancel_until(0);
    asserting = (*confl)[0];
    if (proofs_) {
      // the reason must outlive the caller's reference
      confl->retain();
      hyp_clauses_.push_back(confl);
      enqueue(asserting, confl);
    } else {
      enqueue(asserting, nullptr);
    }
  } else {
    learnt_clause_.clear();
    int32_t btlevel = 0;
    analyze(confl, learnt_clause_, btlevel);
    const uint64_t lbd = compute_lbd(learnt_clause_.data(), static_cast<uint32_t>(learnt_clause_.size()));
    if (config_->glucose_var_activity) {
      for (int32_t q : last_level_lits_) {
        Clause* r = reason_[var_of(q)];
        if (r && r->lbd() < lbd) var_bump(var_of(q));
      }
      last_level_lits_.clear();
    }
    cancel_until(btlevel);
    if (log_on(3)) {
      log(3) << "backtracking to level " << btlevel << Logger::endl;
      Logger& l = log(3) << "learnt clause:";
      for (int32_t x : learnt_clause_) l << ' ' << LitText{x};
      l << Logger::endl;
    }
    if (restart_strategy_ == 3) {
      const uint32_t v = static_cast<uint32_t>(std::min<uint64_t>(lbd, 0xFFFFFFFFu));
      if (lbd_queue_count_ == lbd_queue_.size()) {
        lbd_queue_sum_ -= lbd_queue_[lbd_queue_next_];
      } else {
        ++lbd_queue_count_;
      }
      lbd_queue_[lbd_queue_next_] = v;
      lbd_queue_sum_ += v;
      lbd_queue_next_ = (lbd_queue_next_ + 1) % static_cast<uint32_t>(lbd_queue_.size());
      restart_limit_ += static_cast<double>(lbd);
    }
    asserting = learnt_clause_[0];
    const uint32_t n = static_cast<uint32_t>(learnt_clause_.size());
    if (n > 1 || proofs_) {
      Clause* c = new_clause(learnt_clause_.data(), n, true, false);
      c->set_lbd(static_cast<uint32_t>(std::min<uint64_t>(lbd, 255)));
      if (n == 1) {
        hyp_clauses_.push_back(c);
      } else {
        learnts_.push_back(c);
        attach_clause(c);
        cla_bump(c);
      }
      enqueue(asserting, c);
      if (proofs_) {
        set_clause_proof(c, learnt_proof_);
        learnt_proof_ = nullptr;
      }
    } else if (allsat_ && config_->allsat_minimize_model) {
      Clause* c = new_clause(learnt_clause_.data(), n, true, false);
      c->set_lbd(static_cast<uint32_t>(std::min<uint64_t>(lbd, 255)));
      learnts_.push_back(c);
      enqueue(asserting, c);
    } else {
      enqueue(asserting, nullptr);
    }
  }
  if (restart_strategy_ == 2) {
    const int32_t v = var_of(asserting);
    if ((polarity_[v] & 2) == 0) {
      const double g = agility_decay_default;
      agility_ *= g;
      if (assigns_[v] != polarity_[v]) agility_ += 1 - g;
    }
  }
  if (confl->size() != 1) {
    var_inc_ *= config_->var_activity_factor;
    cla_inc_ *= config_->clause_activity_factor;
  }
  confl->release();
  return true;
}

void DpllSolver::analyze(Clause* confl, std::vector<int32_t>& out_learnt, int32_t& out_btlevel)
{
  out_learnt.push_back(lit_Error);
  out_btlevel = 0;
  int pathC = 0;
  int32_t p = lit_Undef;
  int64_t index = static_cast<int64_t>(trail_.size()) - 1;
  const bool skip_level0 = !proofs_ && !config_->store_tlemmas;
  const int32_t current = decision_level();
  dpll::proof::BooleanResolutionChain* chain = nullptr;
  if (proofs_) {
    proof::Proof* cp = clause_proof_entry(confl);
    if (cp) cp->acquire();
    chain = new dpll::proof::BooleanResolutionChain(cp);
  }
  Clause* c = confl;
  bool first_clause = true;
  for (;;) {
    if (p != lit_Undef && c->size() == 2 && var_of((*c)[0]) != var_of(p)) std::swap((*c)[0], (*c)[1]);
    if (c->learnt()) cla_bump(c);
    for (uint32_t k = first_clause ? 0 : 1; k < c->size(); ++k) {
      const int32_t q = (*c)[k];
      const int32_t v = var_of(q);
      if (seen_[v] == 0 && (level_[v] > 0 || !skip_level0)) {
        var_bump(v);
        seen_[v] = 1;
        if (level_[v] < current) {
          out_learnt.push_back(q);
        } else {
          ++pathC;
          if (config_->glucose_var_activity && reason_[v] && reason_[v]->learnt())
            last_level_lits_.push_back(q);
        }
      }
    }
    first_clause = false;
    while (!seen_[var_of(trail_[index])]) --index;
    p = trail_[index];
    --index;
    if (pathC < 2) break;
    --pathC;
    c = reason_[var_of(p)];
    // a theory implication explained only now; the slot keeps the sentinel
    if (c == lazy_reason_) c = explain(p, true);
    seen_[var_of(p)] = 0;
    if (chain && c) {
      proof::Proof* rp = clause_proof_entry(c);
      if (rp) rp->acquire();
      chain->add_step(p, rp);
    }
  }
  seen_[var_of(p)] = 0;
  out_learnt[0] = neg(p);

  // minimisation
  uint32_t abstract_levels = 0;
  bool has_level0 = false;
  for (size_t i = 1; i < out_learnt.size(); ++i) {
    abstract_levels |= 1u << (level_[var_of(out_learnt[i])] & 31);
    has_level0 = has_level0 || level_[var_of(out_learnt[i])] == 0;
  }
  // stored lemmas must not lean on level-0 literals that no explanation backs
  bool allow_level0 = true;
  if (has_level0 && config_->store_tlemmas) {
    const int64_t end = trail_lim_.empty() ? static_cast<int64_t>(trail_.size()) : trail_lim_[0];
    for (int64_t i = 0; i < end && allow_level0; ++i) allow_level0 = reason_[var_of(trail_[i])] != lazy_reason_;
  }
  if (proofs_)
    analyze_toclear_.clear();
  else
    analyze_toclear_ = out_learnt;
  size_t j = 1;
  for (size_t i = 1; i < out_learnt.size(); ++i) {
    const int32_t q = out_learnt[i];
    Clause* r = reason_[var_of(q)];
    if (r && r != lazy_reason_ && (allow_level0 || level_[var_of(q)] != 0) &&
        lit_redundant(q, abstract_levels)) {
      if (proofs_) analyze_toclear_.push_back(q);
    } else {
      out_learnt[j++] = q;
    }
  }
  stat_max_literals_ += out_learnt.size();
  out_learnt.resize(j);
  stat_tot_literals_ += out_learnt.size();

  if (chain) {
    std::sort(analyze_toclear_.begin(), analyze_toclear_.end(), [this](int32_t a, int32_t b) {
      return trail_pos_[var_of(a)] > trail_pos_[var_of(b)];
    });
    for (int32_t q : analyze_toclear_) {
      Clause* r = reason_[var_of(q)];
      proof::Proof* rp = clause_proof_entry(r);
      if (rp) rp->acquire();
      chain->add_step((*r)[0], rp);
    }
    for (int32_t q : out_learnt) analyze_toclear_.push_back(q);
  }

  if (config_->glucose_learnt_minimization && !proofs_ && out_learnt.size() <= 30 &&
      compute_lbd(out_learnt.data(), static_cast<uint32_t>(out_learnt.size())) <= 6) {
    for (size_t i = 1; i < out_learnt.size(); ++i) {
      seen_[var_of(out_learnt[i])] = 3;
      analyze_toclear_.push_back(out_learnt[i]);
    }
    uint32_t k = 0;
    for (const Watcher& w : watches_[p]) {
      if (!w.binary()) continue;
      const int32_t t = w.blocker;
      if (value(t) == l_True && seen_[var_of(t)] == 3) {
        seen_[var_of(t)] = 4;
        ++k;
      }
    }
    if (k > 0) {
      size_t last = out_learnt.size() - 1;
      for (size_t i = 1; i < out_learnt.size() - k; ++i) {
        if (seen_[var_of(out_learnt[i])] == 4) {
          while (last > i && seen_[var_of(out_learnt[last])] == 4) --last;
          std::swap(out_learnt[i], out_learnt[last]);
          --last;
        }
      }
      out_learnt.resize(out_learnt.size() - k);
    }
  }

  if (out_learnt.size() == 1) {
    out_btlevel = 0;
  } else {
    size_t max_i = 1;
    for (size_t i = 2; i < out_learnt.size(); ++i)
      if (level_[var_of(out_learnt[i])] > level_[var_of(out_learnt[max_i])]) max_i = i;
    std::swap(out_learnt[1], out_learnt[max_i]);
    out_btlevel = level_[var_of(out_learnt[1])];
  }
  for (int32_t q : analyze_toclear_) seen_[var_of(q)] = 0;

  if (chain) {
    if (chain->steps.empty()) {
      proof::Proof* cp = clause_proof_entry(confl);
      if (cp) cp->acquire();
      learnt_proof_ = cp;
      proof::Proof::release(chain);
    } else {
      learnt_proof_ = chain;
    }
  }
}

bool DpllSolver::lit_redundant(int32_t q, uint32_t abstract_levels)
{
  analyze_stack_.clear();
  analyze_stack_.push_back(q);
  const size_t top = analyze_toclear_.size();
  while (!analyze_stack_.empty()) {
    const int32_t u = analyze_stack_.back();
    analyze_stack_.pop_back();
    Clause* h = reason_[var_of(u)];
    if (h->size() < 2) continue;
    if (h->size() == 2 && var_of((*h)[0]) != var_of(u)) std::swap((*h)[0], (*h)[1]);
    for (uint32_t k = 1; k < h->size(); ++k) {
      const int32_t o = (*h)[k];
      const int32_t ov = var_of(o);
      if (seen_[ov] || (!proofs_ && level_[ov] <= 0)) continue;
      Clause* orr = reason_[ov];
      if (orr && orr != lazy_reason_ && ((1u << (level_[ov] & 31)) & abstract_levels) != 0) {
        seen_[ov] = 1;
        analyze_stack_.push_back(o);
        analyze_toclear_.push_back(o);
      } else {
        for (size_t i = top; i < analyze_toclear_.size(); ++i) seen_[var_of(analyze_toclear_[i])] = 0;
        analyze_toclear_.resize(top);
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------- root conflicts

int DpllSolver::assume_next_btpoint()
{
  while (decision_level() < num_btpoints()) {
    const int32_t d = decision_level();
    const int32_t a = btpoints_[d];
    const lbool v = value(a);
    if (v == l_True) {
      new_decision_level();
    } else if (v == l_False) {
      analyze_final(neg(a), conflict_);
      fail_assumption(a);
      unsat_level_ = d + 1;
      return 1;
    } else {
      new_decision_level();
      enqueue(a, nullptr);
      return 0;
    }
  }
  return 2;
}

void DpllSolver::analyze_final(int32_t p, std::vector<int32_t>& out_conflict)
{
  out_conflict.clear();
  if (!btpoint_vars_.count(var_of(p))) out_conflict.push_back(p);
  if (decision_level() == 0) return;
  seen_[var_of(p)] = 1;
  for (int64_t i = static_cast<int64_t>(trail_.size()) - 1; i >= trail_lim_[0]; --i) {
    const int32_t x = trail_[i];
    const int32_t v = var_of(x);
    if (!seen_[v]) continue;
    Clause* r = reason_[v];
    if (r == lazy_reason_) {
      // explain the lazy implications from the end of the trail down to
      // this one, so that no later one is left without its clause
      for (int64_t j = static_cast<int64_t>(trail_.size()) - 1; j > i; --j)
        if (reason_[var_of(trail_[j])] == lazy_reason_) reason_[var_of(trail_[j])] = explain(trail_[j], true);
      r = reason_[v] = explain(x, true);
    }
    if (!r) {
      if (!btpoint_vars_.count(v)) {
        out_conflict.push_back(neg(x));
        if (proofs_) add_assumption_hyp(x);
      }
    } else {
      if (r->size() == 2 && var_of((*r)[0]) != v) std::swap((*r)[0], (*r)[1]);
      for (uint32_t k = 1; k < r->size(); ++k)
        if (level_[var_of((*r)[k])] > 0) seen_[var_of((*r)[k])] = 1;
    }
    seen_[v] = 0;
  }
  seen_[var_of(p)] = 0;
}

void DpllSolver::fail_assumption(int32_t a)
{
  Clause* c = new_clause(&a, 1, false, false);
  if (proofs_) {
    hyp_clauses_.push_back(c);
    c->retain();
    set_clause_proof(c, new dpll::proof::AssumptionHyp(c));
  }
  analyze_root_conflict(c);
  if (!proofs_) c->release();
}

void DpllSolver::analyze_root_conflict(Clause* confl)
{
  if (!proofs_ && !config_->store_tlemmas) return;
  // the backtrack-point literals become hypotheses of the proof only; without
  // proofs they must stay decisions, or learnt clauses would lose their guards
  std::vector<int32_t> hyps;
  for (int32_t b : btpoints_) {
    const int32_t v = var_of(b);
    if (proofs_ && !reason_[v] && value(b) != l_Undef) {
      add_assumption_hyp(b);
      hyps.push_back(b);
    }
  }
  std::vector<uint8_t> mark(num_vars(), 0);
  dpll::proof::BooleanResolutionChain* chain = nullptr;
  if (proofs_) {
    proof::Proof* cp = clause_proof_entry(confl);
    if (cp) cp->acquire();
    chain = new dpll::proof::BooleanResolutionChain(cp);
  }
  for (uint32_t k = 0; k < confl->size(); ++k) mark[var_of((*confl)[k])] = 1;
  for (int64_t i = static_cast<int64_t>(trail_.size()) - 1; i >= 0; --i) {
    const int32_t x = trail_[i];
    const int32_t v = var_of(x);
    if (!mark[v]) continue;
    mark[v] = 0;
    Clause* r = reason_[v];
    if (r == lazy_reason_) r = reason_[v] = explain(x, true);
    if (!r) continue;
    if (chain) {
      proof::Proof* rp = clause_proof_entry(r);
      if (rp) rp->acquire();
      chain->add_step(x, rp);
    }
    if (r->size() == 2 && var_of((*r)[0]) != v) std::swap((*r)[0], (*r)[1]);
    for (uint32_t k = 0; k < r->size(); ++k)
      if (var_of((*r)[k]) != v) mark[var_of((*r)[k])] = 1;
  }
  if (!chain) return;
  proof::Proof::release(refutation_);
  refutation_ = chain;
  refutation_simplified_ = false;
  for (auto it = hyps.rbegin(); it != hyps.rend(); ++it) {
    reason_[var_of(*it)] = nullptr;
    Clause* c = hyp_clauses_.back();
    hyp_clauses_.pop_back();
    erase_clause_proof(c);
    c->release();
  }
}

bool DpllSolver::process_pending_clauses()
{
  cancel_until(0);
  for (size_t i = 0; i < pending_clauses_.size(); ++i) {
    Clause* c = pending_clauses_[i];
    if (c->size() == 0) continue;
    const int32_t l0 = (*c)[0];
    bool rest_false = true;
    for (uint32_t k = 1; k < c->size() && rest_false; ++k) rest_false = value((*c)[k]) == l_False;
    if (!rest_false) continue;
    const lbool v = value(l0);
    if (v == l_Undef) {
      enqueue(l0, (proofs_ || c->size() > 1) ? c : nullptr);
    } else if (v == l_False) {
      analyze_root_conflict(c);
      unsat_level_ = 0;
      pending_clauses_.clear();
      return false;
    }
  }
  pending_clauses_.clear();
  return true;
}

// ---------------------------------------------------------------- levels

void DpllSolver::new_decision_level()
{
  // one saved head per level, so that the levels stay aligned with the
  // trail even when the theory manager comes later
  theory_head_lim_.push_back(theory_head_);
  if (theory_manager_) theory_manager_->new_decision_level();
  trail_lim_.push_back(static_cast<int32_t>(trail_.size()));
}

void DpllSolver::cancel_until(int32_t level)
{
  const int32_t d = decision_level();
  if (d > level) {
    // the theories forget what they heard above the level, also the
    // literals of lower levels that reached them late: those are handed
    // over again
    theory_head_ = std::min<uint64_t>(theory_head_, theory_head_lim_[level]);
    theory_head_lim_.resize(level);
  }
  if (theory_manager_) theory_manager_->cancel_until(level);
  if (!skipped_ghosts_.empty()) {
    for (int32_t x : skipped_ghosts_)
      if (static_cast<uint32_t>(x) < num_vars() && decision_[x] && !heap_contains(x)) heap_insert(x);
    skipped_ghosts_.clear();
  }
  if (level >= d) return;
  const int32_t mode = config_->branching_cache_phase;
  const int32_t last_lim = trail_lim_.back();
  const uint8_t initial = config_->branching_initial_phase == 1 ? 0 : 1;
  for (int64_t i = static_cast<int64_t>(trail_.size()) - 1; i >= trail_lim_[level]; --i) {
    const int32_t x = var_of(trail_[i]);
    if (mode == 2 || (mode == 1 && i > last_lim))
      polarity_[x] = polarity_[x] == 4 ? initial : assigns_[x];
    assigns_[x] = l_Undef;
    trail_pos_[x] = -1;
    reason_[x] = nullptr;
    if (decision_[x] && !heap_contains(x)) heap_insert(x);
  }
  qhead_ = static_cast<uint64_t>(trail_lim_[level]);
  trail_.resize(trail_lim_[level]);
  trail_lim_.resize(level);
}

int32_t DpllSolver::push_backtrack_point()
{
  if (searched_) cancel_until(std::max(num_btpoints() - 1, 0));
  searched_ = false;
  const int32_t v = new_var();
  btpoints_.push_back(2 * v);
  btpoint_vars_.insert(v);
  btpoint_clause_ids_.push_back(next_clause_id_);
  derived_trail_.emplace_back(-1, -1);
  // ---- SAT preprocessor
  if (preprocessor_) {
    preprocessor_->set_frozen_var(v, true);
    preprocessor_->on_push();
  }
  // ---- end SAT preprocessor
  if (unsat_level_ == -1) {
    for (int32_t i = decision_level(); i <= num_btpoints() - 2; ++i) {
      if (value(btpoints_[i]) != l_Undef) break;
      new_decision_level();
      enqueue(btpoints_[i], nullptr);
    }
  }
  if (config_->store_tlemmas) stored_tlemmas_lim_.push_back(stored_tlemmas_.size());
  if (ghost_filter_) ghost_filter_->push();
  if (theory_manager_) theory_manager_->push_backtrack_point();
  if (unsat_level_ == -1) {
    if (decision_level() == num_btpoints() - 1) {
      new_decision_level();
      enqueue(btpoints_.back(), nullptr);
    }
  }
  return v;
}

int32_t DpllSolver::pop_backtrack_point()
{
  if (btpoints_.empty()) throw Exception("no backtrack point to pop");
  const int32_t n = num_btpoints();
  const int32_t a = btpoints_.back();
  const int32_t v = var_of(a);
  cancel_until(n - 1);
  bool refuted_at_root = false;
  if (value(a) == l_False) {
    const int32_t L = level_[v];
    if (L >= 1) {
      cancel_until(L - 1);
    } else {
      cancel_until(0);
      refuted_at_root = true;
    }
  }
  if (preprocessor_) preprocessor_->on_pop();
  remove_clauses_containing(v);
  while (num_vars() > static_cast<uint32_t>(v) + 1) {
    const int32_t w = static_cast<int32_t>(delete_last_var());
    if (theory_manager_ && static_cast<size_t>(w) < var_terms_.size() && var_terms_[w])
      theory_manager_->remove_atom(var_terms_[w], w);
    erase_var_term(w);
  }
  delete_last_var();
  erase_var_term(v);
  const int32_t nv = static_cast<int32_t>(num_vars());
  if (config_->pop_btpoint_reset_var_order) {
    std::vector<int32_t> all;
    for (int32_t x = 0; x < nv; ++x) {
      activity_[x] = 0.0;
      all.push_back(x);
    }
    heap_rebuild(all);
  } else {
    std::vector<int32_t> keep;
    for (int32_t x : heap_)
      if (x < nv) keep.push_back(x);
    heap_rebuild(keep);
  }
  if (heap_pos_.size() > static_cast<size_t>(nv)) heap_pos_.resize(nv);
  if (frozen_.size() > static_cast<size_t>(nv)) frozen_.resize(nv);
  if (preprocessor_) preprocessor_->purge_steps();
  {
    size_t j = 0;
    for (int32_t x : preferred_vars_)
      if (x < nv) preferred_vars_[j++] = x;
    preferred_vars_.resize(j);
  }
  if (refuted_at_root) {
    replay_.clear();
    while (!trail_.empty()) {
      const int32_t lit = trail_.back();
      trail_.pop_back();
      const int32_t x = var_of(lit);
      if (x == v) break;
      if (x >= nv) continue;
      replay_.emplace_back(lit, reason_[x]);
      assigns_[x] = l_Undef;
      trail_pos_[x] = -1;
      reason_[x] = nullptr;
    }
    qhead_ = trail_.size();
    // the theories hear the replayed literals again: their pop takes back
    // what was asserted since the push
    theory_head_ = std::min<uint64_t>(theory_head_, trail_.size());
    for (auto it = replay_.rbegin(); it != replay_.rend(); ++it) {
      const int32_t l = it->first;
      Clause* c = it->second;
      if (value(l) != l_Undef) continue;
      if (!c) {
        // a unit learnt without a clause: it follows from clauses that
        // do not depend on the popped point
        enqueue(l, nullptr);
        continue;
      }
      if (c->size() == 2 && var_of((*c)[0]) != var_of(l)) std::swap((*c)[0], (*c)[1]);
      bool forced = true;
      for (uint32_t k = 1; k < c->size() && forced; ++k) forced = value((*c)[k]) == l_False;
      if (c->size() <= 1 || forced) enqueue(l, c);
    }
    replay_.clear();
  } else {
    qhead_ = trail_.size();
  }
  if (config_->store_tlemmas && !stored_tlemmas_lim_.empty()) {
    const size_t from = stored_tlemmas_lim_.back();
    stored_tlemmas_lim_.pop_back();
    size_t j = from;
    for (size_t i = from; i < stored_tlemmas_.size(); ++i) {
      Clause* c = stored_tlemmas_[i];
      bool guarded = false;
      for (uint32_t k = 0; k < c->size() && !guarded; ++k) guarded = (*c)[k] == neg(a);
      if (guarded)
        c->release();
      else
        stored_tlemmas_[j++] = c;
    }
    stored_tlemmas_.resize(j);
  }
  btpoint_vars_.erase(v);
  btpoint_clause_ids_.pop_back();
  btpoints_.pop_back();
  if (unsat_level_ >= 0 && num_btpoints() < unsat_level_) unsat_level_ = -1;
  while (!derived_trail_.empty()) {
    const std::pair<int32_t, int32_t> e = derived_trail_.back();
    derived_trail_.pop_back();
    if (e.first == -1) break;
    auto it = derived_vars_.find(e.first);
    if (it != derived_vars_.end()) {
      it->second.erase(e.second);
      if (it->second.empty()) derived_vars_.erase(it);
    }
  }
  if (theory_manager_) theory_manager_->pop_backtrack_point();
  if (unsat_level_ < 0) {
    for (int32_t i = decision_level(); i < num_btpoints(); ++i) {
      if (value(btpoints_[i]) != l_Undef) break;
      new_decision_level();
      enqueue(btpoints_[i], nullptr);
    }
  }
  if (ghost_filter_) ghost_filter_->pop();
  searched_ = false;
  simp_db_assigns_ = -1;
  return v;
}

// ---------------------------------------------------------------- branching

uint32_t DpllSolver::next_random()
{
  random_state_ = random_state_ * 25214903917ull + 11ull;
  random_state_ &= ~(1ull << 49);
  return static_cast<uint32_t>(random_state_ >> 16);
}

int32_t DpllSolver::pick_branch_lit()
{
  auto sign_of = [this](int32_t v) -> int32_t {
    if (user_polarity_[v] != l_Undef) return user_polarity_[v] == l_True ? 0 : 1;
    const uint8_t b = polarity_[v];
    return ((b & 2) != 0 || b == 1) ? 1 : 0;
  };
  auto eliminated = [this](int32_t v) { return preprocessor_ && preprocessor_->is_eliminated(v); };
  for (int32_t v : preferred_vars_)
    if (assigns_[v] == l_Undef && !eliminated(v)) return 2 * v + sign_of(v);
  int32_t cand = -1;
  bool random_sign = false;
  const uint32_t x = next_random();
  if (config_->branching_random_frequency > (x % 2147483647u) / 2147483647.0 && !heap_.empty()) {
    const uint32_t y = next_random();
    const int32_t r = heap_[y % static_cast<uint32_t>(heap_.size())];
    if (r >= 0 && static_cast<uint32_t>(r) < num_vars() && assigns_[r] == l_Undef && decision_[r] &&
        !eliminated(r)) {
      cand = r;
      random_sign = config_->branching_random_ignore_polarity;
      ++stat_random_decisions_;
      if (config_->branching_random_invalidate_phase_cache) polarity_[r] = 4;
    }
  }
  const bool ghosts = config_->ghost_filtering && ghost_filter_;
  for (;;) {
    if (cand < 0) {
      for (;;) {
        if (heap_.empty()) return lit_Undef;
        const int32_t v = heap_pop();
        if (static_cast<uint32_t>(v) < num_vars() && assigns_[v] == l_Undef && decision_[v] &&
            !eliminated(v)) {
          cand = v;
          break;
        }
      }
    }
    // a variable whose every clause is satisfied is put aside
    if (!ghosts || !ghost_filter_->is_ghost_var(cand)) break;
    skipped_ghosts_.push_back(cand);
    cand = -1;
  }
  int32_t sign;
  if (user_polarity_[cand] != l_Undef) {
    sign = user_polarity_[cand] == l_True ? 0 : 1;
  } else if (random_sign) {
    next_random();
    sign = static_cast<int32_t>((random_state_ >> 16) & 1u);
  } else {
    sign = sign_of(cand);
  }
  if (log_on(3)) {
    Term* t = static_cast<size_t>(cand) < var_terms_.size() ? var_terms_[cand] : nullptr;
    if (t) {
      log(3) << "branching on: " << LitText{2 * cand + sign} << Logger::flush;
      if (log_on(4)) log(4) << " (" << term_text(t) << ")" << Logger::endl;
    } else {
      log(3) << "branching on: " << LitText{2 * cand + sign} << Logger::endl;
    }
  }
  return 2 * cand + sign;
}

// ---------------------------------------------------------------- database

uint64_t DpllSolver::reduce_db()
{
  const size_t L = learnts_.size();
  if (L == 0) return 0;
  const double extra_lim = cla_inc_ / static_cast<double>(L);
  auto key = [](const Clause* c) -> float {
    if (c->size() <= 2) return std::numeric_limits<float>::infinity();
    return c->theory_lemma() ? c->activity() * 1.6f : c->activity();
  };
  std::stable_sort(learnts_.begin(), learnts_.end(),
                   [&](const Clause* a, const Clause* b) { return key(a) < key(b); });
  const size_t n = static_cast<size_t>(static_cast<double>(L) * reduce_fraction_);
  size_t j = 0;
  for (size_t i = 0; i < L; ++i) {
    Clause* c = learnts_[i];
    bool keep;
    if (c->lbd() == 1 || c->lbd() == 2)
      keep = true;
    else if (c->size() > 0 && (locked(c, 0) || (c->size() == 2 && locked(c, 1))))
      keep = true;
    else if (i < n)
      keep = false;
    else
      keep = !(extra_lim > c->activity());
    if (keep)
      learnts_[j++] = c;
    else
      remove_clause(c, true);
  }
  learnts_.resize(j);
  if (log_on(2))
    log(2) << "reduced clause db (removed " << (L - j) << " / " << L << " learnt clauses)"
           << Logger::endl;
  return L - j;
}

void DpllSolver::reduce_check()
{
  const uint64_t k = search_conflicts_;
  const uint64_t L = learnts_.size();
  if (k >= reduce_base_ * reduce_round_) {
    if (max_learnts_ != 0 && max_learnts_ < L) {
      max_learnts_ = static_cast<uint64_t>(static_cast<double>(max_learnts_) * max_learnts_growth_);
    } else {
      reduce_round_ = k / reduce_base_ + 1;
      reduce_base_ += reduce_inc_;
    }
    reduce_db();
  } else if (max_learnts_ != 0 && max_learnts_ < L) {
    max_learnts_ = static_cast<uint64_t>(static_cast<double>(max_learnts_) * max_learnts_growth_);
    reduce_db();
  }
}

bool DpllSolver::simplify()
{
  if (unsat_level_ >= 0) return false;
  if (decision_level() == 0) {
    Clause* confl = propagate();
    if (confl) {
      analyze_root_conflict(confl);
      confl->release();
      unsat_level_ = num_btpoints();
      return false;
    }
  }
  const size_t nC = clauses_.size(), nL = learnts_.size(), nH = heap_.size();
  // an eliminated variable in a new clause must be dealt with before a
  // model is taken, whatever the other reasons to wait
  const bool reappeared = preprocessor_ && preprocessor_->has_reappeared();
  if (!reappeared &&
      (static_cast<int64_t>(trail_.size()) == simp_db_assigns_ || simp_db_props_ > 0 || nH > nC + nL))
    return true;
  const int32_t d = decision_level();
  const int32_t b = d == 0 ? -1 : var_of(btpoints_[d - 1]);
  remove_satisfied(learnts_, b);
  if (remove_satisfied_) remove_satisfied(clauses_, b);
  // ---- SAT preprocessor: once per search (mode 1) or at every call (mode 2);
  // a refutation holds at the current backtrack points
  if (preprocessor_ && (config_->preprocessor.mode == 2 || !preprocessed_ || reappeared)) {
    preprocessed_ = true;
    if (!preprocessor_->preprocess()) {
      if (unsat_level_ < 0) unsat_level_ = num_btpoints();
      return false;
    }
  }
  // ---- end SAT preprocessor
  if (d == 0 && !heap_.empty()) {
    std::vector<int32_t> keep;
    for (int32_t v : heap_)
      if (assigns_[v] == l_Undef && decision_[v]) keep.push_back(v);
    heap_rebuild(keep);
  }
  simp_db_assigns_ = static_cast<int64_t>(trail_.size());
  simp_db_props_ = static_cast<int64_t>(clauses_literals_ + learnts_literals_);
  if (log_on(2))
    log(2) << "simplified clause db (removed " << (nC - clauses_.size()) << " / " << nC
           << " orig clauses, " << (nL - learnts_.size()) << " / " << nL << " learnt, "
           << (nH - heap_.size()) << " / " << nH << " vars)" << Logger::endl;
  logger_->spin();
  return true;
}

// ---------------------------------------------------------------- theory hand-off

void DpllSolver::copy_model()
{
  model_.assign(assigns_.begin(), assigns_.end());
  if (preprocessor_) preprocessor_->extend_model();
}

lbool DpllSolver::model_value(int32_t var) const
{
  return var >= 0 && static_cast<size_t>(var) < model_.size() ? model_[var] : l_Undef;
}

bool DpllSolver::model_satisfies_clauses(bool lenient) const
{
  for (const Clause* c : clauses_) {
    bool sat = false;
    for (uint32_t k = 0; k < c->size() && !sat; ++k) {
      const int32_t l = (*c)[k];
      const lbool m = model_value(var_of(l));
      if (m == l_Undef)
        sat = lenient && !decision_[var_of(l)];
      else
        sat = (m ^ (l & 1)) == l_True;
    }
    if (!sat) return false;
  }
  return true;
}

void DpllSolver::get_btpoint_vars(std::vector<int32_t>& out) const
{
  out.clear();
  for (int32_t b : btpoints_) out.push_back(var_of(b));
}

// ---------------------------------------------------------------- search

uint32_t DpllSolver::luby(uint32_t i)
{
  for (;;) {
    uint32_t k = 1;
    while (k < 32 && (1ull << k) - 1 < i) ++k;
    if ((1ull << k) - 1 == i) return 1u << (k - 1);
    // 2^(k-1) <= i < 2^k - 1
    i = i - (1u << (k - 1)) + 1;
  }
}

bool DpllSolver::solve() { return solve(false); }
bool DpllSolver::solve(bool keep_trail) { return solve(std::vector<int32_t>(), keep_trail); }
bool DpllSolver::solve(const std::vector<int32_t>& assumptions) { return solve(assumptions, false); }

bool DpllSolver::solve(const std::vector<int32_t>& assumptions, bool keep_trail)
{
  budget_active_ = false;
  conflict_budget_ = decision_budget_ = propagation_budget_ = 0;
  return search(assumptions, keep_trail) == 0;
}

int DpllSolver::solve_limited(const std::vector<int32_t>& assumptions, uint64_t conflict_budget,
                              uint64_t propagation_budget, uint64_t decision_budget, bool keep_trail)
{
  conflict_budget_ = conflict_budget;
  propagation_budget_ = propagation_budget;
  decision_budget_ = decision_budget;
  budget_active_ = conflict_budget || propagation_budget || decision_budget;
  return search(assumptions, keep_trail);
}

bool DpllSolver::budget_reached() const
{
  return budget_active_ && ((conflict_budget_ && search_conflicts_ >= conflict_budget_) ||
                            (decision_budget_ && search_decisions_ >= decision_budget_) ||
                            (propagation_budget_ && search_propagations_ >= propagation_budget_));
}

int DpllSolver::search(const std::vector<int32_t>& assumptions, bool keep_trail)
{
  if (unsat_level_ >= 0) {
    // the clauses alone are unsatisfiable: no assumption is to blame, and
    // the conflict of an earlier call must not be reported for this one
    conflict_.clear();
    return 1;
  }
  for (int32_t a : assumptions)
    if (a < 0 || static_cast<uint32_t>(var_of(a)) >= num_vars())
      throw Exception("invalid assumption literal ") << a;
  ++stat_solves_;
  searched_ = true;
  // ---- SAT preprocessor: the assumptions' variables keep their clauses
  // during the call; an eliminated one is put back by the next run
  preprocessed_ = false;
  struct Unfreeze {
    DpllPreprocessor* pre;
    std::vector<int32_t> vars;
    ~Unfreeze()
    {
      for (int32_t v : vars) pre->set_frozen_var(v, false);
    }
  } unfreeze{preprocessor_, {}};
  if (preprocessor_)
    for (int32_t a : assumptions) {
      const int32_t v = var_of(a);
      if (!preprocessor_->is_frozen_var(v)) {
        preprocessor_->set_frozen_var(v, true);
        unfreeze.vars.push_back(v);
      }
      preprocessor_->note_reappeared(v);
    }
  // ---- end SAT preprocessor
  model_.clear();
  conflict_.clear();
  if (refutation_) {
    proof::Proof::release(refutation_);
    refutation_ = nullptr;
    refutation_simplified_ = false;
  }
  assumptions_ = assumptions;
  if (log_on(2)) {
    log(2) << std::string(77, '=') << Logger::endl;
    logger_->spin();
    log(2) << "searching (vars: " << heap_.size() << ", clauses: " << clauses_.size() << ")"
           << Logger::endl;
  }
  search_decisions_ = search_conflicts_ = search_propagations_ = 0;
  const uint64_t N = clauses_.size();
  if (N <= 2999) {
    reduce_base_ = 3000;
    max_learnts_ = 50000;
    reduce_inc_ = 500;
  } else {
    reduce_base_ = N;
    max_learnts_ = (N / 3) * 50;
    reduce_inc_ = N <= 4999 ? 500 : N / 10;
  }
  const int32_t initial = config_->restart_initial;
  switch (restart_strategy_) {
    case 0:
      restart_limit_ = initial;
      break;
    case 1:
    case 2:
      luby_index_ = 1;
      luby_unit_ = initial;
      restart_limit_ = initial;
      break;
    default:
      restart_limit_ = 0;
      lbd_queue_.assign(100, 0);
      lbd_queue_count_ = lbd_queue_next_ = 0;
      lbd_queue_sum_ = 0;
      break;
  }
  int r = 2;
  try {
    for (;;) {
      if (log_on(2)) {
        Logger& l = log(2) << "restarting (after " << search_conflicts_ << " conflicts";
        if (restart_strategy_ == 2) {
          std::ostringstream a;
          a.precision(3);
          a << agility_;
          l << ", with agility " << a.str() << " and luby unit " << luby_unit_;
        }
        l << ")" << Logger::endl;
      }
      r = search_interval();
      switch (restart_strategy_) {
        case 0:
          restart_limit_ *= config_->restart_geometric_factor;
          break;
        case 1:
        case 2: {
          if (restart_strategy_ == 2) {
            if (agility_ >= config_->agility_upper_threshold)
              luby_unit_ = luby_unit_ > INT32_MAX / 2 ? INT32_MAX : luby_unit_ * 2;
            else if (agility_ <= config_->agility_lower_threshold)
              luby_unit_ = std::max(luby_unit_ / 2, initial);
          }
          if (luby_index_ < INT32_MAX) ++luby_index_;
          const int64_t limit = static_cast<int64_t>(luby_unit_) * luby(static_cast<uint32_t>(luby_index_));
          restart_limit_ = static_cast<double>(std::min<int64_t>(limit, INT32_MAX));
          break;
        }
        default:
          lbd_queue_count_ = lbd_queue_next_ = 0;
          lbd_queue_sum_ = 0;
          break;
      }
      if (budget_reached()) break;
      if (r != 2) break;
    }
  } catch (...) {
    // an interrupted search leaves only the backtrack-point levels, so that
    // the next search assumes its literals at the right levels
    cancel_until(num_btpoints());
    throw;
  }
  if (log_on(2)) log(2) << std::string(77, '=') << Logger::endl;
  if (keep_trail) return r;
  if (r == 0) {
    copy_model();
    if (config_->minimize_model) minimize_model();
  }
  cancel_until(num_btpoints());
  return r;
}

int DpllSolver::search_interval()
{
  ++stat_restarts_;
  uint64_t k = 0;
  const int32_t nb = num_btpoints();
  for (;;) {
    if (termination_test_ && k % 100 == 0 && termination_test_->active()) termination_test_->check();
    if (budget_reached()) {
      cancel_until(nb);
      return 2;
    }
    bool restart;
    if (restart_strategy_ == 3) {
      restart = lbd_queue_count_ == 100 && search_conflicts_ != 0 &&
                static_cast<uint32_t>(lbd_queue_sum_ / 100) * 0.7 >
                    restart_limit_ / static_cast<double>(search_conflicts_);
    } else {
      restart = static_cast<double>(k) >= restart_limit_;
    }
    if (restart) {
      cancel_until(nb);
      return 2;
    }
    if (!pending_clauses_.empty() && !process_pending_clauses()) return 1;
    Clause* confl = propagate();
    if (confl) {
      if (log_on(3)) {
        Logger& l = log(3) << "boolean conflict:";
        for (uint32_t i = 0; i < confl->size(); ++i) l << ' ' << LitText{(*confl)[i]};
        l << Logger::endl;
      }
      if (!learn_from_conflict(confl)) return 1;
      ++k;
      continue;
    }
    const int a = assume_next_btpoint();
    if (a == 1) return 1;
    if (a == 0) continue;
    theory_check(true);
    if (theory_manager_ && theory_manager_->has_conflict()) {
      if (!learn_theory_conflict("theory conflict:")) return 1;
      ++k;
      continue;
    }
    const lbool l = add_theory_lemmas();
    if (l == l_False) return 1;
    const bool t = theory_propagate();
    if (l == l_True || t) continue;
    if (decision_level() <= nb && !simplify()) return 1;
    reduce_check();
    int32_t next = lit_Undef;
    while (decision_level() - nb < static_cast<int32_t>(assumptions_.size())) {
      const int32_t p = assumptions_[decision_level() - nb];
      const lbool v = value(p);
      if (v == l_True) {
        new_decision_level();
      } else if (v == l_False) {
        analyze_final(neg(p), conflict_);
        fail_assumption(p);
        return 1;
      } else {
        next = p;
        break;
      }
    }
    if (next == lit_Undef) {
      ++search_decisions_;
      ++stat_decisions_;
      if (stat_decisions_ % 100 == 0) logger_->spin();
      next = pick_branch_lit();
    }
    if (next != lit_Undef) {
      new_decision_level();
      enqueue(next, nullptr);
      continue;
    }
    // every decision variable is assigned: the complete check
    theory_check(false);
    if (theory_manager_ && theory_manager_->has_conflict()) {
      if (!learn_theory_conflict("theory complete conflict:")) return 1;
      continue;
    }
    lbool tl = add_theory_lemmas();
    if (tl == l_False) return 1;
    if (tl == l_True || theory_propagate()) continue;
    if (theory_manager_) {
      const int32_t back = theory_manager_->check_model();
      if (back >= 0) {
        cancel_until(back);
        continue;
      }
    }
    // an atom derived from a base that was no decision variable then (an
    // extra interface equality's split) must be decided once the base is
    // one or has a value, or its lemma could stay unsatisfied
    decide_derived_of_assigned_bases();
    next = pick_branch_lit();
    if (next != lit_Undef) {
      new_decision_level();
      enqueue(next, nullptr);
      continue;
    }
    if (!pending_clauses_.empty()) continue;
    theory_check(false);
    if (theory_manager_ && theory_manager_->has_conflict()) {
      if (!learn_theory_conflict("theory complete conflict:")) return 1;
      continue;
    }
    tl = add_theory_lemmas();
    if (!pending_clauses_.empty()) continue;
    if (tl == l_False) return 1;
    if (tl == l_True || theory_propagate()) continue;
    if (allsat_) {
      if (!allsat_model_found()) return 1;
      continue;
    }
    log_model();
    if (whole_ && whole_->model_generation && theory_manager_) theory_manager_->compute_models();
    return 0;
  }
}

}  // namespace tblt
