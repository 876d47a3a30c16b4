#include "smt/dpll/pre/DpllPreprocessor.h"

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>

#include <algorithm>
#include <sstream>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/dpll/DpllSolver.h"

namespace tblt {

namespace {

inline int32_t var_of(int32_t lit) { return lit >> 1; }
inline int32_t neg(int32_t lit) { return lit ^ 1; }

inline uint32_t* words(DpllPreprocessor::Clause* c) { return reinterpret_cast<uint32_t*>(c); }
inline const uint32_t* words(const DpllPreprocessor::Clause* c)
{
  return reinterpret_cast<const uint32_t*>(c);
}

const uint32_t state_mask = 0x3FFFFFFFu;
const uint32_t queued_mark = 0x80000000u;
/* A variable with more clauses than this on both sides is not eliminated. */
const int32_t occurrence_cutoff = 20;

inline uint32_t& state_word(DpllPreprocessor::Clause* c) { return words(c)[c->size() + 4]; }

bool queued(const DpllPreprocessor::Clause* c)
{
  return c->extended() && (words(c)[c->size() + 4] & queued_mark) != 0;
}

void set_queued(DpllPreprocessor::Clause* c, bool on)
{
  if (!c->extended()) return;
  uint32_t& w = state_word(c);
  w = on ? (w | queued_mark) : (w & ~queued_mark);
}

double cpu_seconds()
{
  struct rusage u;
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void release_all(std::vector<DpllPreprocessor::Clause*>& list)
{
  for (DpllPreprocessor::Clause* c : list) c->release();
  list.clear();
}

}  // namespace

// ---------------------------------------------------------------- clause words

uint32_t DpllPreprocessor::state_of(const Clause* c)
{
  return c->extended() ? (words(c)[c->size() + 4] & state_mask) : static_cast<uint32_t>(active);
}

void DpllPreprocessor::set_state(Clause* c, uint32_t state)
{
  if (!c->extended()) return;
  uint32_t& w = state_word(c);
  w = (w & ~state_mask) | (state & state_mask);
}

const char* DpllPreprocessor::state_letter(const Clause* c)
{
  switch (state_of(c)) {
    case active:
      return "A";
    case eliminated:
      return "N";
    case inactive:
      return "I";
    case locked:
      return "L";
    case deleted:
      return "D";
    default:
      return "";
  }
}

std::string DpllPreprocessor::clause_text(const Clause* c)
{
  std::ostringstream out;
  out << 'C' << c->id();
  if (c->learnt()) out << 'L';
  if (c->theory_lemma()) out << 'T';
  out << '(';
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t l = (*c)[i];
    if (i) out << ' ';
    if (l & 1) out << '~';
    out << (l >> 1);
  }
  out << " S:" << state_letter(c) << " L:" << label_of(c) << " lrnt:" << (c->learnt() ? 1 : 0)
      << ')';
  return out.str();
}

// ---------------------------------------------------------------- lifecycle

DpllPreprocessor::VariableEliminationStep::~VariableEliminationStep()
{
  for (Clause* r : resolvents_) r->release();
}

DpllPreprocessor::DpllPreprocessor(const DpllPreprocessorConfig* settings, DpllSolver* solver)
    : settings_(settings),
      solver_(solver),
      stat_reeliminated_(0),
      stat_not_reeliminated_(0),
      stat_not_reappeared_(0),
      stat_eliminated_vars_(0),
      stat_elim_calls_(0),
      stat_reelim_calls_(0),
      stat_removed_clauses_(0),
      stat_added_clauses_(0),
      stat_strengthened_(0),
      stat_subsumed_(0),
      stat_subsumption_checks_(0),
      stat_subsumption_skips_(0),
      sat_trail_head_(0),
      reappeared_first_(-1),
      reappeared_last_(-1),
      recent_var_base_(-1),
      grow_limit_(settings->elimination_grow_limit),
      clause_size_limit_(settings->clause_size_limit),
      subsumption_size_limit_(settings->subsumption_size_limit)
{
  level_clauses_.emplace_back();
}

DpllPreprocessor::~DpllPreprocessor()
{
  release_all(subsumption_queue_);
  for (auto& list : occurs_) release_all(list);
  for (VariableEliminationStep* s : all_steps_) delete s;
  for (auto& list : elim_pos_clauses_) release_all(list);
  for (auto& list : elim_neg_clauses_) release_all(list);
  for (auto& list : level_clauses_) release_all(list);
}

// ---------------------------------------------------------------- engine hooks

void DpllPreprocessor::on_new_var()
{
  const int32_t v = static_cast<int32_t>(occ_counts_.size() / 2);
  occurs_.emplace_back();
  occurs_.emplace_back();
  dirty_.push_back(0);
  dirty_.push_back(0);
  occ_counts_.push_back(0);
  occ_counts_.push_back(0);
  elim_pos_clauses_.emplace_back();
  elim_neg_clauses_.emplace_back();
  elim_step_index_.push_back(-1);
  frozen_vars_.push_back(false);
  elim_skip_.push_back(false);
  touched_.push_back(false);
  if (heap_pos_.size() <= static_cast<size_t>(v)) heap_pos_.resize(v + 1, -1);
  update_candidate(v);
}

void DpllPreprocessor::on_var_removed()
{
  clean_all();
  const int32_t v = static_cast<int32_t>(occ_counts_.size() / 2) - 1;
  if (v < 0) return;
  if (in_candidate_heap(v)) heap_remove(v);
  release_all(occurs_[2 * v + 1]);
  release_all(occurs_[2 * v]);
  occurs_.resize(2 * v);
  dirty_.resize(2 * v);
  occ_counts_.resize(2 * v);
  release_all(elim_pos_clauses_[v]);
  release_all(elim_neg_clauses_[v]);
  elim_pos_clauses_.pop_back();
  elim_neg_clauses_.pop_back();
  frozen_vars_.pop_back();
  elim_skip_.pop_back();
  touched_.pop_back();
  heap_pos_.resize(v);
  if (elim_step_index_[v] != -1) rewrite_trail_[elim_step_index_[v]]->active_ = false;
  elim_step_index_.pop_back();
  if (reappeared_first_ == v) reappeared_first_ = -1;
  if (reappeared_last_ == v) reappeared_last_ = -1;
  recent_var_base_ = v;
}

void DpllPreprocessor::set_frozen_var(int32_t var, bool flag)
{
  frozen_vars_[var] = flag;
  if (!flag) update_candidate(var);
}

bool DpllPreprocessor::is_frozen_var(int32_t var) const { return frozen_vars_[var]; }

void DpllPreprocessor::note_reappeared(int32_t var)
{
  if (!is_eliminated(var)) return;
  const int32_t pos = elim_step_index_[var];
  if (reappeared_first_ == -1 || !is_eliminated(reappeared_first_) ||
      elim_step_index_[reappeared_first_] > pos)
    reappeared_first_ = var;
  if (reappeared_last_ == -1 || !is_eliminated(reappeared_last_) ||
      elim_step_index_[reappeared_last_] < pos)
    reappeared_last_ = var;
}

void DpllPreprocessor::on_clause_added(Clause* c)
{
  if (c->learnt()) return;
  set_state(c, active);
  register_clause(c);
}

void DpllPreprocessor::on_clause_removed(Clause* c)
{
  if (c->learnt()) return;
  const bool was_active = state_of(c) == active;
  set_state(c, deleted);
  if (was_active) note_removal(c);
}

// ---------------------------------------------------------------- occurrence lists

void DpllPreprocessor::clean(int32_t lit)
{
  if (!dirty_[lit]) return;
  std::vector<Clause*>& list = occurs_[lit];
  size_t j = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Clause* c = list[i];
    if (removed(c))
      c->release();
    else
      list[j++] = c;
  }
  list.resize(j);
  dirty_[lit] = 0;
}

void DpllPreprocessor::clean_all()
{
  for (int32_t l : dirty_list_)
    if (static_cast<size_t>(l) < dirty_.size() && dirty_[l]) clean(l);
  dirty_list_.clear();
}

void DpllPreprocessor::queue_for_subsumption(Clause* c)
{
  if (clause_size_limit_ != 0 && static_cast<int64_t>(c->size()) >= subsumption_size_limit_) return;
  c->retain();
  subsumption_queue_.push_back(c);
}

void DpllPreprocessor::register_clause(Clause* c)
{
  queue_for_subsumption(c);
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t l = (*c)[i];
    const int32_t v = var_of(l);
    c->retain();
    occurs_[l].push_back(c);
    ++occ_counts_[l];
    touched_[v] = true;
    if (is_eliminated(v)) note_reappeared(v);
    update_candidate(v);
  }
}

void DpllPreprocessor::note_removal(Clause* c)
{
  ++stat_removed_clauses_;
  for (uint32_t i = 0; i < c->size(); ++i) {
    const int32_t l = (*c)[i];
    const int32_t v = var_of(l);
    --occ_counts_[l];
    update_candidate(v);
    if (!dirty_[l]) {
      dirty_[l] = 1;
      dirty_list_.push_back(l);
    }
    elim_skip_[v] = false;
  }
}

// ---------------------------------------------------------------- candidate heap

/* The number of resolvents an elimination may build, in 64 bits: the
   product of two counts overflows 32. */
int64_t DpllPreprocessor::key(int32_t v) const
{
  return static_cast<int64_t>(occ_counts_[2 * v]) * static_cast<int64_t>(occ_counts_[2 * v + 1]);
}

void DpllPreprocessor::heap_up(int64_t i)
{
  const int32_t x = elim_heap_[i];
  const int64_t k = key(x);
  while (i > 0) {
    const int64_t parent = (i - 1) / 2;
    if (!(k < key(elim_heap_[parent]))) break;
    elim_heap_[i] = elim_heap_[parent];
    heap_pos_[elim_heap_[i]] = i;
    i = parent;
  }
  elim_heap_[i] = x;
  heap_pos_[x] = i;
}

void DpllPreprocessor::heap_down(int64_t i)
{
  const int32_t x = elim_heap_[i];
  const int64_t k = key(x);
  const int64_t n = static_cast<int64_t>(elim_heap_.size());
  while (2 * i + 1 < n) {
    int64_t child = 2 * i + 1;
    if (child + 1 < n && key(elim_heap_[child + 1]) < key(elim_heap_[child])) ++child;
    if (!(key(elim_heap_[child]) < k)) break;
    elim_heap_[i] = elim_heap_[child];
    heap_pos_[elim_heap_[i]] = i;
    i = child;
  }
  elim_heap_[i] = x;
  heap_pos_[x] = i;
}

void DpllPreprocessor::heap_put(int32_t v)
{
  if (in_candidate_heap(v)) {
    heap_up(heap_pos_[v]);
    heap_down(heap_pos_[v]);
    return;
  }
  heap_pos_[v] = static_cast<int64_t>(elim_heap_.size());
  elim_heap_.push_back(v);
  heap_up(heap_pos_[v]);
}

int32_t DpllPreprocessor::heap_pop()
{
  const int32_t top = elim_heap_[0];
  const int32_t last = elim_heap_.back();
  elim_heap_.pop_back();
  heap_pos_[top] = -1;
  if (!elim_heap_.empty()) {
    elim_heap_[0] = last;
    heap_pos_[last] = 0;
    heap_down(0);
  }
  return top;
}

void DpllPreprocessor::heap_remove(int32_t v)
{
  const int64_t i = heap_pos_[v];
  const int32_t last = elim_heap_.back();
  elim_heap_.pop_back();
  heap_pos_[v] = -1;
  if (last == v) return;
  elim_heap_[i] = last;
  heap_pos_[last] = i;
  heap_up(i);
  heap_down(heap_pos_[last]);
}

void DpllPreprocessor::update_candidate(int32_t v)
{
  if (in_candidate_heap(v)) {
    heap_up(heap_pos_[v]);
    heap_down(heap_pos_[v]);
    return;
  }
  if (!frozen_vars_[v] && !is_eliminated(v) && solver_->assigns_[v] == l_Undef && !elim_skip_[v])
    heap_put(v);
}

// ---------------------------------------------------------------- clause judgements

bool DpllPreprocessor::is_locked(const Clause* c) const
{
  const uint32_t n = c->size();
  return n > 0 && (solver_->locked(c, 0) || (n == 2 && solver_->locked(c, 1)));
}

int32_t DpllPreprocessor::label_level(const Clause* c) const
{
  const int32_t label = label_of(c);
  return label < 0 ? 0 : solver_->level_[label];
}

DpllPreprocessor::Classification DpllPreprocessor::classify_clause(const Clause* c) const
{
  Classification r{0, solver_->decision_level() + 1, lit_Undef};
  const int32_t la = label_level(c);
  const uint32_t n = c->size();
  if (n == 0) return r;
  uint32_t unassigned = 0, falses = 0;
  int32_t remembered = lit_Undef;
  bool any_true = false;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t x = (*c)[i];
    const lbool val = solver_->value(x);
    if (val == l_Undef) {
      ++unassigned;
      remembered = x;
    } else if (val == l_False) {
      ++falses;
    } else {
      any_true = true;
      r.level = std::min(r.level, solver_->level_[var_of(x)]);
    }
    // a clause with complementary literals holds for good (a repeated
    // literal is no reason to drop it)
    for (uint32_t j = i + 1; j < n; ++j)
      if ((*c)[j] == neg(x)) {
        r.kind = 4;
        return r;
      }
  }
  if (unassigned == 1 && falses == n - 1) r.unit = remembered;
  if (!any_true) return r;
  if (is_locked(c)) {
    r.kind = 3;
    return r;
  }
  r.kind = la < r.level ? 2 : 4;
  return r;
}

bool DpllPreprocessor::is_unit(const Clause* c) const
{
  if (state_of(c) != active) return false;
  uint32_t unassigned = 0;
  for (uint32_t i = 0; i < c->size(); ++i) {
    const lbool val = solver_->value((*c)[i]);
    if (val == l_True) return false;
    if (val == l_Undef && ++unassigned > 1) return false;
  }
  return unassigned == 1;
}

// ---------------------------------------------------------------- filing clauses

void DpllPreprocessor::set_aside_inactive(Clause* c, int32_t level, bool release)
{
  if (c->size() > 1) solver_->detach_clause(c);
  level = std::max(0, std::min(level, static_cast<int32_t>(level_clauses_.size()) - 1));
  level_clauses_[level].push_back(c);
  set_state(c, inactive);
  note_removal(c);
  if (release) c->release();
}

void DpllPreprocessor::set_aside_locked(Clause* c, int32_t level, bool release)
{
  level = std::max(0, std::min(level, static_cast<int32_t>(level_clauses_.size()) - 1));
  level_clauses_[level].push_back(c);
  set_state(c, locked);
  note_removal(c);
  if (release) c->release();
}

void DpllPreprocessor::keep_inactive(Clause* c, int32_t level)
{
  level = std::max(0, std::min(level, static_cast<int32_t>(level_clauses_.size()) - 1));
  level_clauses_[level].push_back(c);
  set_state(c, inactive);
}

void DpllPreprocessor::delete_clause(Clause* c, bool release)
{
  if (c->size() > 1) solver_->detach_clause(c);
  set_state(c, deleted);
  note_removal(c);
  if (release) c->release();
}

void DpllPreprocessor::drop_clause(Clause* c)
{
  set_state(c, deleted);
  c->release();
}

void DpllPreprocessor::sort_watch_order(Clause* c) const
{
  const std::vector<lbool>& assigns = solver_->assigns_;
  const std::vector<int32_t>& level = solver_->level_;
  // unassigned literals, then true ones, then false ones
  auto rank = [&](int32_t l) {
    const lbool a = assigns[var_of(l)];
    return a == l_Undef ? 0 : (a ^ (l & 1)) == l_True ? 1 : 2;
  };
  std::sort(c->lits(), c->lits() + c->size(), [&](int32_t a, int32_t b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (ra != 0) {
      const int32_t la = level[var_of(a)], lb = level[var_of(b)];
      if (la != lb) return la > lb;
    }
    return a < b;
  });
}

void DpllPreprocessor::install_clause(Clause* c)
{
  sort_watch_order(c);
  if (is_unit(c)) {
    if (c->size() > 1 && solver_->level_[var_of((*c)[1])] > 0)
      level_units_.push_back(c);
    else
      root_units_.push_back(c);
  }
  ++stat_added_clauses_;
  if (c->size() >= 2) solver_->attach_clause(c);
  solver_->clauses_.push_back(c);
}

bool DpllPreprocessor::propagate_ok()
{
  Clause* confl = solver_->propagate();
  if (!confl) return true;
  confl->release();
  return false;
}

// ---------------------------------------------------------------- preprocessing run

bool DpllPreprocessor::preprocess()
{
  if (solver_->num_btpoints() != solver_->decision_level()) return true;
  if (solver_->log_on(2))
    solver_->log(2) << "starting preprocessing with " << elim_heap_.size() << " candidates"
                    << Logger::endl;
  const double start = cpu_seconds();
  bool ok = run_passes();
  // a pass may have gone below the backtrack-point levels
  if (ok && solver_->decision_level() < solver_->num_btpoints()) ok = restore_levels();
  compact_clauses();
  remove_obsolete_learnts();
  const double elapsed = cpu_seconds() - start;
  const int32_t phase = std::max(1, settings_->elimination_phase);
  if ((stat_eliminated_vars_ || stat_subsumed_ || stat_strengthened_ || stat_removed_clauses_) &&
      solver_->stat_solves_ % static_cast<uint64_t>(phase) == 0)
    print_stats(!ok, elapsed);
  recent_var_base_ = static_cast<int32_t>(solver_->num_vars());
  return ok;
}

bool DpllPreprocessor::run_passes()
{
  if (!restore_levels()) return false;
  clean_all();
  reset_stats();
  if (!backward_subsumption()) return false;
  if (!reeliminate()) return false;
  const int32_t phase = std::max(1, settings_->elimination_phase);
  if (solver_->stat_solves_ % static_cast<uint64_t>(phase) != 0) return true;
  if (!eliminate_candidates()) return false;
  rebuild_var_order();
  return true;
}

void DpllPreprocessor::rebuild_var_order()
{
  std::vector<int32_t> keep;
  for (int32_t v : solver_->heap_)
    if (static_cast<uint32_t>(v) < solver_->num_vars() && solver_->assigns_[v] == l_Undef &&
        solver_->decision_[v])
      keep.push_back(v);
  solver_->heap_rebuild(keep);
}

void DpllPreprocessor::sweep_satisfied()
{
  std::vector<int32_t>& trail = solver_->trail_;
  std::vector<Clause*> list;
  while (sat_trail_head_ < trail.size()) {
    const int32_t a = trail[sat_trail_head_];
    list.clear();
    list.swap(occurs_[a]);
    std::vector<Clause*> keep;
    for (Clause* c : list) {
      if (state_of(c) != active) {
        c->release();
        continue;
      }
      const Classification cl = classify_clause(c);
      switch (cl.kind) {
        case 3:
          set_aside_locked(c, cl.level, true);
          break;
        case 4:
          delete_clause(c, true);
          break;
        case 2:
          set_aside_inactive(c, cl.level, true);
          break;
        default:
          keep.push_back(c);
          break;
      }
    }
    occurs_[a].swap(keep);
    touched_[var_of(a)] = true;
    ++sat_trail_head_;
  }
}

void DpllPreprocessor::compact_clauses()
{
  std::vector<Clause*>& list = solver_->clauses_;
  size_t j = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Clause* c = list[i];
    const uint32_t s = state_of(c);
    if (s == active) {
      list[j++] = c;
    } else if (s == deleted) {
      c->release();
    }
  }
  list.resize(j);
}

void DpllPreprocessor::remove_obsolete_learnts()
{
  std::vector<Clause*>& list = solver_->learnts_;
  size_t j = 0;
  uint64_t count = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Clause* c = list[i];
    bool remove = false;
    if (c->lbd() != 1 && c->lbd() != 2 && !is_locked(c)) {
      for (uint32_t k = 0; k < c->size() && !remove; ++k) {
        const int32_t l = (*c)[k];
        remove = solver_->value(l) == l_True || is_eliminated(var_of(l));
      }
    }
    if (remove) {
      solver_->remove_clause(c, true);
      ++count;
    } else {
      list[j++] = c;
    }
  }
  list.resize(j);
  if (solver_->log_on(4))
    solver_->log(4) << "We could remove " << count << " learnt clauses that now have become obsolete .."
                    << Logger::endl;
}

void DpllPreprocessor::reset_stats()
{
  stat_reeliminated_ = stat_eliminated_vars_ = stat_elim_calls_ = stat_removed_clauses_ = 0;
  stat_added_clauses_ = stat_strengthened_ = stat_subsumed_ = 0;
  stat_subsumption_checks_ = stat_subsumption_skips_ = 0;
}

void DpllPreprocessor::print_stats(bool unsat, double seconds)
{
  if (!solver_->log_on(2)) return;
  solver_->log(2) << "number of calls to the elimination method: " << stat_elim_calls_ << Logger::endl;
  solver_->log(2) << "number of eliminated vars: " << stat_eliminated_vars_ << Logger::endl;
  solver_->log(2) << "subsumption calls: " << (stat_subsumption_skips_ + stat_subsumption_checks_)
                  << " (" << stat_subsumption_skips_ << " half, " << stat_subsumption_checks_
                  << " full)" << Logger::endl;
  solver_->log(2) << "number of subsumptions: " << stat_subsumed_ << Logger::endl;
  solver_->log(2) << "strengthened clauses: " << stat_strengthened_ << Logger::endl;
  solver_->log(2) << "clauses added: " << stat_added_clauses_ << Logger::endl;
  solver_->log(2) << "clauses removed: " << stat_removed_clauses_ << Logger::endl;
  char buf[64];
  snprintf(buf, sizeof buf, "%.3f", seconds);
  solver_->log(2) << "elapsed time: " << buf << " s" << Logger::endl;
  solver_->log(2) << "result: " << solver_->heap_.size() << " vars, " << solver_->clauses_.size()
                  << " clauses" << Logger::endl;
  if (unsat) solver_->log(2) << "simplification resulted in UNSAT classification" << Logger::endl;
}

// ---------------------------------------------------------------- subsumption

bool DpllPreprocessor::backward_subsumption()
{
  const std::vector<int32_t>& level = solver_->level_;
  for (size_t qi = 0; qi < subsumption_queue_.size(); ++qi) {
    Clause* c = subsumption_queue_[qi];
    if (c->refs() <= 1 || state_of(c) != active || c->size() == 0) {
      c->release();
      continue;
    }
    c->release();  // others hold it while it is active
    // the rarest variable; not the label, which a subsumed clause of an
    // older point does not contain
    const int32_t lc = label_of(c);
    int32_t pivot = -1;
    int64_t best = 0;
    for (uint32_t i = 0; i < c->size(); ++i) {
      const int32_t v = var_of((*c)[i]);
      if (v == lc && c->size() > 1) continue;
      const int64_t n = occ_counts_[2 * v] + occ_counts_[2 * v + 1];
      if (pivot < 0 || n < best) {
        best = n;
        pivot = v;
      }
    }
    clean(2 * pivot + 1);
    clean(2 * pivot);
    const int32_t level_c = lc < 0 ? 0 : level[lc];
    const int32_t scans[2] = {2 * pivot + 1, 2 * pivot};
    for (int32_t scan : scans) {
      std::vector<Clause*>& list = occurs_[scan];
      for (size_t k = 0; k < list.size();) {
        Clause* d = list[k];
        if ((clause_size_limit_ != 0 && static_cast<int64_t>(d->size()) >= subsumption_size_limit_) ||
            state_of(d) != active || d == c || is_locked(d)) {
          ++k;
          continue;
        }
        if (d->size() < c->size() || static_cast<int64_t>(d->size()) > subsumption_size_limit_ ||
            d->size() == 1) {
          ++stat_subsumption_skips_;
          ++k;
          continue;
        }
        ++stat_subsumption_checks_;
        const int32_t ld = label_of(d);
        const bool may_strengthen = lc <= ld;
        int32_t t = lit_Undef;
        bool match = true;
        for (uint32_t i = 0; i < c->size() && match; ++i) {
          const int32_t x = (*c)[i];
          if (var_of(x) == lc) continue;
          if (solver_->value(x) == l_False && level[var_of(x)] <= level_c) continue;
          bool found = false, found_neg = false;
          for (uint32_t j = 0; j < d->size(); ++j) {
            if ((*d)[j] == x) {
              found = true;
              break;
            }
            if ((*d)[j] == neg(x)) found_neg = true;
          }
          if (found) continue;
          if (t == lit_Undef && may_strengthen && found_neg) {
            t = x;
            continue;
          }
          match = false;
        }
        if (!match) {
          ++k;
          continue;
        }
        if (ld < lc) t = 2 * lc;
        if (t == lit_Undef) {
          ++stat_subsumed_;
          delete_clause(d, false);
          ++k;
        } else if (var_of(t) == lc) {
          // d holds while c's backtrack point lasts
          set_aside_inactive(d, solver_->decision_level(), false);
          ++k;
        } else {
          ++stat_strengthened_;
          if (!strengthen(d, neg(t))) {
            for (size_t r = qi + 1; r < subsumption_queue_.size(); ++r) subsumption_queue_[r]->release();
            subsumption_queue_.clear();
            return false;
          }
          if (neg(t) != scan) ++k;
        }
      }
    }
  }
  subsumption_queue_.clear();
  if (!restore_levels()) return false;
  sweep_satisfied();
  return true;
}

bool DpllPreprocessor::strengthen(Clause* d, int32_t lit)
{
  const int32_t lv = var_of(lit);
  if (is_locked(d) && solver_->reason_[lv] == d) return false;
  queue_for_subsumption(d);
  if (d->size() > 1) solver_->detach_clause(d);
  // drop the literal, keeping the order of the others and the words after them
  const uint32_t n = d->size();
  uint32_t pos = 0;
  while (pos < n && (*d)[pos] != lit) ++pos;
  if (pos < n) {
    uint32_t* w = words(d);
    const uint32_t extra = d->extended() ? 5u : 3u;
    memmove(w + 1 + pos, w + 2 + pos, (n - 1 - pos + extra) * sizeof(uint32_t));
    w[0] = (w[0] & 0xFF000000u) | (n - 1);
    if (d->extended() && !d->learnt()) d->set_label_var(d->label_var());
  }
  {
    std::vector<Clause*>& list = occurs_[lit];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == d) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        d->release();
        break;
      }
  }
  --occ_counts_[lit];
  update_candidate(lv);
  elim_skip_[lv] = false;
  if (d->size() == 0) return false;
  if (d->size() == 1) {
    const int32_t u = (*d)[0];
    if (solver_->decision_level() > 0) {
      if (solver_->btpoint_vars_.count(var_of(u))) return false;
      root_units_.push_back(d);
      return true;
    }
    const lbool val = solver_->value(u);
    if (val == l_Undef) {
      solver_->enqueue(u, nullptr);
      return propagate_ok();
    }
    return val == l_True;
  }
  sort_watch_order(d);
  solver_->attach_clause(d);
  if (solver_->value((*d)[0]) == l_False) return false;  // every literal is false (true ones sort first)
  if (!is_unit(d)) return true;
  const int32_t g = solver_->level_[var_of((*d)[1])];
  if (g != solver_->decision_level()) {
    if (g > 0)
      level_units_.push_back(d);
    else
      root_units_.push_back(d);
    return true;
  }
  solver_->enqueue((*d)[0], d);
  return propagate_ok();
}

void DpllPreprocessor::gather_touched()
{
  const int32_t nv = static_cast<int32_t>(solver_->num_vars());
  for (int32_t v = 0; v < nv; ++v) {
    if (!touched_[v] || is_eliminated(v)) continue;
    for (int32_t lit : {2 * v, 2 * v + 1})
      for (Clause* c : occurs_[lit])
        if (state_of(c) == active && !queued(c)) {
          queue_for_subsumption(c);
          set_queued(c, true);
        }
    touched_[v] = false;
  }
  for (Clause* c : subsumption_queue_) set_queued(c, false);
}

bool DpllPreprocessor::restore_levels()
{
  const bool units = !root_units_.empty() || !level_units_.empty();
  if (!units && solver_->decision_level() >= solver_->num_btpoints()) return true;
  bool ok = true;
  if (units) {
    solver_->cancel_until(0);
    for (Clause* c : root_units_) {
      if (state_of(c) != active) continue;
      int32_t open = lit_Undef;
      uint32_t unassigned = 0;
      bool satisfied = false;
      for (uint32_t i = 0; i < c->size() && !satisfied; ++i) {
        const lbool val = solver_->value((*c)[i]);
        if (val == l_True) satisfied = true;
        if (val == l_Undef && unassigned++ == 0) open = (*c)[i];
      }
      if (satisfied) continue;
      if (unassigned == 0) {
        ok = false;
        break;
      }
      if (unassigned == 1) solver_->enqueue(open, c);
    }
  }
  root_units_.clear();
  level_units_.clear();
  if (!ok) return false;
  for (;;) {
    if (!propagate_ok()) return false;
    const int32_t d = solver_->decision_level();
    if (d >= solver_->num_btpoints()) break;
    const int32_t a = solver_->btpoints_[d];
    const lbool val = solver_->value(a);
    if (val == l_False) return false;
    solver_->new_decision_level();
    if (val == l_Undef) solver_->enqueue(a, nullptr);
  }
  return true;
}

// ---------------------------------------------------------------- elimination

bool DpllPreprocessor::eliminate_candidates()
{
  if (!backward_subsumption()) return false;
  const bool recent_only = settings_->elimination_recent_vars_only;
  for (;;) {
    while (!elim_heap_.empty()) {
      if (!backward_subsumption()) return false;
      if (elim_heap_.empty()) break;
      const int32_t v = heap_pop();
      if (static_cast<uint32_t>(v) >= solver_->num_vars() || is_eliminated(v) ||
          solver_->assigns_[v] != l_Undef || frozen_vars_[v] || elim_skip_[v])
        continue;
      if (recent_only && v < recent_var_base_) continue;
      bool root_unit = false;
      for (const Clause* c : root_units_)
        if (c->size() > 0 && var_of((*c)[0]) == v) root_unit = true;
      if (root_unit) continue;
      if (!eliminate_var(v)) return false;
    }
    if (subsumption_queue_.empty()) gather_touched();
    if (subsumption_queue_.empty()) break;
    if (!backward_subsumption()) return false;
  }
  return true;
}

bool DpllPreprocessor::resolvent_size(const Clause* p, const Clause* n, int32_t v,
                                      uint64_t& size) const
{
  const Clause* b = p->size() >= n->size() ? p : n;
  const Clause* s = b == p ? n : p;
  size = b->size() > 0 ? b->size() - 1 : 0;
  for (uint32_t i = 0; i < s->size(); ++i) {
    const int32_t x = (*s)[i];
    if (var_of(x) == v) continue;
    bool found = false;
    for (uint32_t j = 0; j < b->size(); ++j)
      if (var_of((*b)[j]) == var_of(x)) {
        if ((*b)[j] == neg(x)) return false;
        found = true;
        break;
      }
    if (!found) ++size;
  }
  return true;
}

int DpllPreprocessor::resolve(const Clause* p, const Clause* n, int32_t v,
                              std::vector<int32_t>& out) const
{
  out.clear();
  const Clause* b = p->size() >= n->size() ? p : n;
  const Clause* s = b == p ? n : p;
  for (uint32_t i = 0; i < s->size(); ++i) {
    const int32_t x = (*s)[i];
    if (var_of(x) == v) continue;
    bool skip = false;
    for (uint32_t j = 0; j < b->size(); ++j)
      if (var_of((*b)[j]) == var_of(x)) {
        if ((*b)[j] == neg(x)) return 4;
        skip = true;
        break;
      }
    if (!skip) out.push_back(x);
  }
  for (uint32_t j = 0; j < b->size(); ++j)
    if (var_of((*b)[j]) != v) out.push_back((*b)[j]);
  for (int32_t x : out)
    if (solver_->value(x) == l_True) return 2;
  return 0;
}

DpllPreprocessor::Clause* DpllPreprocessor::build_resolvent(const Clause* p, const Clause* n,
                                                             int32_t v, bool& conflict)
{
  const int r = resolve(p, n, v, scratch_);
  if (r == 4) return nullptr;
  const int32_t id = solver_->next_clause_id_++;
  Clause* c = Clause::alloc(true, id, scratch_, false, false);
  c->set_label_var(std::max(label_of(p), label_of(n)));
  set_state(c, r == 2 ? inactive : active);
  if (r != 2) {
    bool all_false = true;
    for (int32_t x : scratch_) all_false = all_false && solver_->value(x) == l_False;
    if (all_false) conflict = true;  // the empty resolvent included
  }
  return c;
}

void DpllPreprocessor::add_resolvent(Clause* r)
{
  if (r->size() == 0) return;  // nothing to watch: the caller reports the conflict
  if (r->size() == 1) {
    // the engine asserts it at its next propagation; it stays a problem
    // clause so that withdrawing it later finds it registered
    r->retain();
    solver_->pending_clauses_.push_back(r);
    solver_->clauses_.push_back(r);
    ++stat_added_clauses_;
    register_clause(r);
    return;
  }
  if (state_of(r) == inactive) {
    r->retain();
    level_clauses_.back().push_back(r);
    return;
  }
  r->retain();
  install_clause(r);
  register_clause(r);
}

void DpllPreprocessor::eliminate_clause(Clause* c, bool release)
{
  if (c->size() > 1) solver_->detach_clause(c);
  set_state(c, eliminated);
  note_removal(c);
  if (release) c->release();
}

bool DpllPreprocessor::eliminate_var(int32_t v)
{
  ++stat_elim_calls_;
  if (occ_counts_[2 * v] > occurrence_cutoff && occ_counts_[2 * v + 1] > occurrence_cutoff) {
    elim_skip_[v] = true;
    return true;
  }
  clean(2 * v);
  clean(2 * v + 1);
  const std::vector<Clause*> pos = occurs_[2 * v];
  const std::vector<Clause*> negs = occurs_[2 * v + 1];
  const int64_t limit =
      static_cast<int64_t>(occ_counts_[2 * v]) + occ_counts_[2 * v + 1] + grow_limit_;
  int64_t count = 0;
  for (const Clause* p : pos)
    for (const Clause* n : negs) {
      uint64_t size = 0;
      if (!resolvent_size(p, n, v, size)) continue;
      if (++count > limit ||
          (clause_size_limit_ != 0 && size > static_cast<uint64_t>(clause_size_limit_))) {
        elim_skip_[v] = true;
        return true;
      }
    }
  ++stat_eliminated_vars_;
  auto* step = new VariableEliminationStep(this, v, solver_->decision_[v] != 0);
  rewrite_trail_.push_back(step);
  all_steps_.push_back(step);
  bool conflict = false;
  for (const Clause* p : pos)
    for (const Clause* n : negs) {
      Clause* r = build_resolvent(p, n, v, conflict);
      if (!r) continue;
      add_resolvent(r);
      step->resolvents_.push_back(r);  // the creator's reference
    }
  for (Clause* c : negs) {
    eliminate_clause(c, true);
    elim_neg_clauses_[v].push_back(c);
  }
  for (Clause* c : pos) {
    eliminate_clause(c, true);
    elim_pos_clauses_[v].push_back(c);
  }
  occurs_[2 * v].clear();
  occurs_[2 * v + 1].clear();
  elim_step_index_[v] = static_cast<int32_t>(rewrite_trail_.size()) - 1;
  if (conflict) return false;
  solver_->set_decision_var(v, false);
  return true;
}

// ---------------------------------------------------------------- model extension

void DpllPreprocessor::extend_model()
{
  for (size_t i = all_steps_.size(); i-- > 0;)
    if (all_steps_[i]->active_) all_steps_[i]->extend_model();
}

void DpllPreprocessor::VariableEliminationStep::extend_model()
{
  const int32_t v = var_;
  DpllSolver* s = owner_->solver_;
  std::vector<lbool>& model = s->model_;
  if (static_cast<size_t>(v) >= model.size()) return;
  const std::vector<Clause*>& negs = owner_->elim_neg_clauses_[v];
  const std::vector<Clause*>& pos = owner_->elim_pos_clauses_[v];
  const bool use_neg = negs.size() < pos.size();
  const std::vector<Clause*>& store = use_neg ? negs : pos;
  const int32_t lit = use_neg ? 2 * v + 1 : 2 * v;
  // the value is chosen here: one the search left behind does not count
  model[v] = l_Undef;
  for (const Clause* c : store) {
    bool sat = false;
    for (uint32_t k = 0; k < c->size() && !sat; ++k) {
      const int32_t x = (*c)[k];
      const size_t xv = static_cast<size_t>(var_of(x));
      sat = xv < model.size() && model[xv] != l_Undef && (model[xv] ^ (x & 1)) == l_True;
    }
    if (s->log_on(3))
      s->log(3) << "Checking: " << clause_text(c) << " satisfied:" << (sat ? 1 : 0) << " .."
                << Logger::endl;
    if (!sat) {
      model[v] = static_cast<lbool>(lit & 1);
      return;
    }
  }
  model[v] = static_cast<lbool>(neg(lit) & 1);
}

// ---------------------------------------------------------------- re-elimination

bool DpllPreprocessor::reeliminate()
{
  if (reappeared_first_ == -1) return true;
  if (!solver_->pending_clauses_.empty() && !solver_->process_pending_clauses()) {
    reappeared_first_ = reappeared_last_ = -1;
    return false;
  }
  stat_not_reappeared_ = stat_reeliminated_ = stat_not_reeliminated_ = stat_reelim_calls_ = 0;
  // a variable noted may have been put back or deleted since
  const size_t first = is_eliminated(reappeared_first_) ? static_cast<size_t>(step_pos(reappeared_first_)) : 0;
  // clauses put back on the way can make later variables reappear: the
  // walk then goes on to them
  size_t stop = is_eliminated(reappeared_last_) ? static_cast<size_t>(step_pos(reappeared_last_))
                                                : rewrite_trail_.size();
  if (solver_->log_on(2))
    solver_->log(2) << "starting an elimination at step " << first << Logger::endl;
  const bool try_again = settings_->try_reelimination;
  bool conflict = false;
  size_t i = first;
  for (; i < rewrite_trail_.size(); ++i) {
    VariableEliminationStep* s = rewrite_trail_[i];
    if (s->active_) {
      const int32_t v = s->var_;
      bool force = solver_->assigns_[v] != l_Undef || frozen_vars_[v];
      for (const Clause* c : root_units_)
        if (c->size() > 0 && var_of((*c)[0]) == v) force = true;
      if (!force) force = !try_again;
      bool c = false;
      if (!reeliminate_step(s, force, c)) conflict = conflict || c;
    }
    if (is_eliminated(reappeared_last_))
      stop = std::max(stop, static_cast<size_t>(step_pos(reappeared_last_)));
    if (i >= stop) break;
  }
  if (solver_->log_on(2)) {
    solver_->log(2) << "stopped @ elimination step " << std::min(i, rewrite_trail_.size()) << " / "
                    << rewrite_trail_.size() << Logger::endl;
    solver_->log(2) << "rewrite trail size: " << rewrite_trail_.size() << Logger::endl;
    solver_->log(2) << "reliminate calls made: " << stat_reelim_calls_ << Logger::endl;
    solver_->log(2) << "did not reappear: " << stat_not_reappeared_ << Logger::endl;
    solver_->log(2) << "reeliminated: " << stat_reeliminated_ << Logger::endl;
    solver_->log(2) << "not_reeliminated: " << stat_not_reeliminated_ << Logger::endl;
    solver_->log(2) << "UNSAT: " << (conflict ? 1 : 0) << Logger::endl;
  }
  reappeared_first_ = reappeared_last_ = -1;
  if (!restore_levels()) return false;
  if (conflict) return false;
  if (!propagate_ok()) return false;
  return backward_subsumption();
}

bool DpllPreprocessor::reeliminate_step(VariableEliminationStep* s, bool force, bool& conflict)
{
  const int32_t v = s->var_;
  const int32_t z = occ_counts_[2 * v] + occ_counts_[2 * v + 1];
  if (z == 0 && !force) {
    ++stat_not_reappeared_;
    return true;
  }
  ++stat_reelim_calls_;
  clean(2 * v);
  clean(2 * v + 1);
  if (!force) {
    const std::vector<Clause*> pos = occurs_[2 * v];
    const std::vector<Clause*> negs = occurs_[2 * v + 1];
    const std::vector<Clause*>& stored_pos = elim_pos_clauses_[v];
    const std::vector<Clause*>& stored_neg = elim_neg_clauses_[v];
    const int64_t total = static_cast<int64_t>(stored_neg.size() + stored_pos.size() + pos.size() + negs.size());
    int64_t count = static_cast<int64_t>(s->resolvents_.size());
    const std::pair<const std::vector<Clause*>*, const std::vector<Clause*>*> pairs[3] = {
        {&pos, &negs}, {&stored_neg, &pos}, {&stored_pos, &negs}};
    bool refuse = false;
    for (const auto& pr : pairs) {
      for (const Clause* a : *pr.first) {
        for (const Clause* b : *pr.second) {
          uint64_t size = 0;
          if (!resolvent_size(a, b, v, size)) continue;
          if (++count > total + grow_limit_ ||
              (clause_size_limit_ != 0 && size > static_cast<uint64_t>(clause_size_limit_))) {
            refuse = true;
            break;
          }
        }
        if (refuse) break;
      }
      if (refuse) break;
    }
    if (!refuse) {
      // built with the same conflict test as a first elimination: a false
      // resolvent must not be attached unnoticed
      bool false_resolvent = false;
      std::vector<Clause*> built;
      for (const auto& pr : pairs)
        for (const Clause* a : *pr.first)
          for (const Clause* b : *pr.second) {
            Clause* r = build_resolvent(a, b, v, false_resolvent);
            if (r) built.push_back(r);
          }
      for (Clause* r : built) {
        add_resolvent(r);
        s->resolvents_.push_back(r);
      }
      ++stat_reeliminated_;
      for (Clause* c : pos) {
        eliminate_clause(c, true);
        elim_pos_clauses_[v].push_back(c);
      }
      for (Clause* c : negs) {
        eliminate_clause(c, true);
        elim_neg_clauses_[v].push_back(c);
      }
      occurs_[2 * v].clear();
      occurs_[2 * v + 1].clear();
      if (false_resolvent) {
        conflict = true;
        return false;
      }
      return true;
    }
  }
  // put the variable back with its clauses
  elim_step_index_[v] = -1;
  if (reintroduce_clauses(v)) conflict = true;
  // it becomes a decision variable again when it was one
  if (s->was_decision_) solver_->set_decision_var(v, true);
  s->active_ = false;
  for (Clause* r : s->resolvents_)
    if (state_of(r) == active && !is_locked(r)) delete_clause(r, false);
  release_all(s->resolvents_);
  elim_skip_[v] = true;
  heap_put(v);
  ++stat_not_reeliminated_;
  return false;
}

bool DpllPreprocessor::reintroduce_clauses(int32_t v)
{
  bool false_found = false;
  std::vector<Clause*>* stores[2] = {&elim_neg_clauses_[v], &elim_pos_clauses_[v]};
  for (std::vector<Clause*>* store : stores) {
    for (Clause* c : *store) {
      if (state_of(c) == deleted) {
        c->release();
        continue;
      }
      const Classification cl = classify_clause(c);
      if (cl.kind == 2) {
        keep_inactive(c, cl.level);
      } else if (cl.kind == 4 || cl.kind == 3) {
        drop_clause(c);
      } else {
        set_state(c, active);
        install_clause(c);
        register_clause(c);
        bool all_false = true;
        for (uint32_t k = 0; k < c->size() && all_false; ++k)
          all_false = solver_->value((*c)[k]) == l_False;
        if (all_false) false_found = true;
      }
    }
    store->clear();
  }
  return false_found;
}

void DpllPreprocessor::compact_trail()
{
  size_t j = 0;
  for (size_t i = 0; i < rewrite_trail_.size(); ++i) {
    VariableEliminationStep* s = rewrite_trail_[i];
    if (!s->active_) continue;
    rewrite_trail_[j] = s;
    elim_step_index_[s->var_] = static_cast<int32_t>(j);
    ++j;
  }
  rewrite_trail_.resize(j);
}

void DpllPreprocessor::purge_steps()
{
  compact_trail();
  size_t j = 0;
  for (size_t i = 0; i < all_steps_.size(); ++i) {
    VariableEliminationStep* s = all_steps_[i];
    if (s->active_)
      all_steps_[j++] = s;
    else
      delete s;
  }
  all_steps_.resize(j);
}

void DpllPreprocessor::release_clause_vars(const Clause* c)
{
  for (size_t i = 0; i < rewrite_trail_.size(); ++i) {
    VariableEliminationStep* s = rewrite_trail_[i];
    if (!s->active_) continue;
    bool occurs = false;
    for (uint32_t k = 0; k < c->size() && !occurs; ++k) occurs = var_of((*c)[k]) == s->var_;
    bool conflict = false;
    reeliminate_step(s, occurs, conflict);
  }
  compact_trail();
}

// ---------------------------------------------------------------- backtrack points

void DpllPreprocessor::on_push() { level_clauses_.emplace_back(); }

void DpllPreprocessor::on_pop()
{
  if (solver_->btpoints_.empty()) return;
  const int32_t a = var_of(solver_->btpoints_.back());
  auto labelled = [a](const Clause* c) { return label_of(c) == a; };
  level_units_.erase(std::remove_if(level_units_.begin(), level_units_.end(), labelled), level_units_.end());
  root_units_.erase(std::remove_if(root_units_.begin(), root_units_.end(), labelled), root_units_.end());
  auto drop_labelled = [&](std::vector<Clause*>& list, bool inactive_too) {
    size_t j = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      Clause* c = list[i];
      if (labelled(c) || (inactive_too && state_of(c) != active))
        c->release();
      else
        list[j++] = c;
    }
    list.resize(j);
  };
  drop_labelled(subsumption_queue_, false);
  const size_t nv = occurs_.size() / 2;
  for (size_t v = 0; v < nv; ++v) {
    drop_labelled(occurs_[2 * v + 1], true);
    drop_labelled(occurs_[2 * v], true);
  }
  std::fill(dirty_.begin(), dirty_.end(), 0);
  dirty_list_.clear();
  for (VariableEliminationStep* s : all_steps_) drop_labelled(s->resolvents_, false);
  for (auto& store : elim_neg_clauses_) drop_labelled(store, false);
  for (auto& store : elim_pos_clauses_) drop_labelled(store, false);
  pop_level_clauses(a);
  sat_trail_head_ = 0;
}

void DpllPreprocessor::pop_level_clauses(int32_t a)
{
  if (level_clauses_.size() < 2) return;
  std::vector<Clause*> list;
  list.swap(level_clauses_.back());
  level_clauses_.pop_back();
  std::vector<Clause*> kept;
  for (Clause* c : list) {
    const uint32_t s = state_of(c);
    if (label_of(c) == a) {
      if (s == locked && c->size() > 1) solver_->detach_clause(c);
      c->release();
      continue;
    }
    if (s != inactive && s != locked) {
      c->release();
      continue;
    }
    const Classification cl = classify_clause(c);
    if (s == inactive) {
      if (cl.kind == 4) {
        drop_clause(c);
      } else if (cl.kind == 0) {
        set_state(c, active);
        install_clause(c);
        register_clause(c);
      } else {
        kept.push_back(c);
      }
    } else if (cl.kind == 0 && cl.unit == lit_Undef) {
      set_state(c, active);
      solver_->clauses_.push_back(c);
      register_clause(c);
    } else {
      if (cl.kind == 0) solver_->enqueue(cl.unit, c);
      kept.push_back(c);
    }
  }
  std::vector<Clause*>& below = level_clauses_.back();
  below.insert(below.end(), kept.begin(), kept.end());
}

// ---------------------------------------------------------------- debug checks

bool DpllPreprocessor::check_watches()
{
  for (Clause* c : solver_->clauses_) {
    const uint32_t s = state_of(c);
    if ((s != active && s != locked) || c->size() < 2) continue;
    for (int k = 0; k < 2; ++k) {
      bool found = false;
      for (const auto& w : solver_->watches_[neg((*c)[k])]) found = found || w.clause() == c;
      if (!found) {
        if (solver_->log_on(2))
          solver_->log(2) << (k == 0 ? "A-Error: " : "B-Error: ") << clause_text(c)
                          << " watches are corrupt .." << Logger::endl;
        return false;
      }
    }
  }
  return true;
}

bool DpllPreprocessor::check_pending()
{
  for (Clause* c : solver_->clauses_)
    if (state_of(c) == active && is_unit(c)) {
      if (solver_->log_on(2))
        solver_->log(2) << "A-Error: " << clause_text(c) << " is pending .." << Logger::endl;
      return false;
    }
  for (const auto& list : level_clauses_)
    for (Clause* c : list)
      if (state_of(c) == locked && is_unit(c)) {  // is_unit counts only active clauses
        if (solver_->log_on(2))
          solver_->log(2) << "B-Error: " << clause_text(c) << " is pending .." << Logger::endl;
        return false;
      }
  return true;
}

bool DpllPreprocessor::check_resolvents_satisfied(const std::vector<Clause*>& list)
{
  for (Clause* c : list) {
    bool sat = false;
    for (uint32_t k = 0; k < c->size() && !sat; ++k) sat = solver_->value((*c)[k]) == l_True;
    if (sat) continue;
    if (solver_->log_on(2)) {
      solver_->log(2) << "Error: Resolvant " << clause_text(c) << " was not satisfied by original model .."
                      << Logger::endl;
      solver_->log(2) << "Showing status:" << Logger::endl;
      const uint32_t s = state_of(c);
      solver_->log(2) << (s == eliminated ? "I" : s == inactive ? "T" : s == active ? "A" : "")
                      << Logger::endl;
    }
    return false;
  }
  return true;
}

bool DpllPreprocessor::check_stored_satisfied(const VariableEliminationStep& step)
{
  const std::vector<Clause*>* stores[2] = {&elim_pos_clauses_[step.var_], &elim_neg_clauses_[step.var_]};
  for (const std::vector<Clause*>* store : stores)
    for (Clause* c : *store) {
      bool sat = false;
      for (uint32_t k = 0; k < c->size() && !sat; ++k) sat = solver_->value((*c)[k]) == l_True;
      if (sat) continue;
      if (solver_->log_on(2))
        solver_->log(2) << "Error: " << clause_text(c) << " is not satisfied !!" << Logger::endl;
      return false;
    }
  return true;
}

}  // namespace tblt
