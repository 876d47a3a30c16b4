/* The DPLL engine's side of the theory hand-off: literals passed to the
   theory manager, theory propagation with eager or lazy explanations,
   theory conflict clauses and lemmas; All-SAT enumeration, the model
   minimisation and the clause removals called from outside. */
#include <algorithm>
#include <ostream>

#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/dpll/DpllGhostFilter.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/TheoryManagerInterface.h"
#include "smt/dpll/pre/DpllPreprocessor.h"

namespace tblt {

namespace {

inline int32_t var_of(int32_t lit) { return lit >> 1; }
inline int32_t neg(int32_t lit) { return lit ^ 1; }

struct LitText {
  int32_t lit;
};
std::ostream& operator<<(std::ostream& out, LitText l)
{
  if (l.lit & 1) out << '~';
  return out << (l.lit >> 1);
}

}  // namespace

bool AllSatModelFoundHook::model_found(const std::vector<uintptr_t>&) { return true; }
bool AllSatModelFoundHook::has_clauses() { return false; }
void AllSatModelFoundHook::next_clause(std::vector<uintptr_t>& out) { out.clear(); }

// ---------------------------------------------------------------- theory checks

bool DpllSolver::theory_check(bool partial)
{
  if (!theory_manager_) return false;
  for (uint64_t i = theory_head_; i < trail_.size(); ++i)
    if (theory_manager_->is_theory_var(var_of(trail_[i]))) theory_manager_->assert_literal(trail_[i], true);
  theory_head_ = trail_.size();
  return partial ? theory_manager_->partial_check() : theory_manager_->complete_check();
}

/* Appends the activation literal of the innermost backtrack point older
   than the newest variable of the list, so that popping that point
   retracts the clause. */
void DpllSolver::tag_with_btpoint(std::vector<int32_t>& lits) const
{
  if (btpoints_.empty()) return;
  int32_t w = 0;
  for (int32_t l : lits) w = std::max(w, var_of(l));
  for (size_t i = btpoints_.size(); i-- > 0;)
    if (var_of(btpoints_[i]) < w) {
      lits.push_back(btpoints_[i]);
      return;
    }
}

bool DpllSolver::theory_propagate()
{
  if (!theory_manager_ || decision_level() < num_btpoints()) return false;
  int32_t lit = theory_manager_->next_implied_literal();
  if (lit == lit_Undef) return false;
  do {
    Clause* c = explain(lit, false);
    enqueue(lit, c ? c : lazy_reason_);
    ++stat_theory_propagations_;
    lit = theory_manager_->next_implied_literal();
  } while (lit != lit_Undef);
  return true;
}

DpllSolver::Clause* DpllSolver::explain(int32_t lit, bool must)
{
  lemma_buf_.clear();
  if (!theory_manager_->explain_literal(lit, must, lemma_buf_)) return nullptr;
  std::vector<int32_t> lits(lemma_buf_);
  lits.push_back(lit);
  tag_with_btpoint(lits);
  sort_lits(lits.data(), static_cast<uint32_t>(lits.size()), trail_pos_);
  // lit is unassigned, or the latest of the true literals
  size_t j = 1;
  for (size_t i = 1; i < lits.size(); ++i) {
    const int32_t x = neg(lits[i]);
    if (x == lits[j - 1]) continue;
    lits[j++] = x;
  }
  lits.resize(j);
  Clause* c = new_clause(lits.data(), static_cast<uint32_t>(lits.size()), true, true);
  const int32_t saved = level_[var_of(lit)];
  if (saved < 0) level_[var_of(lit)] = decision_level();
  c->set_lbd(static_cast<uint32_t>(std::min<uint64_t>(compute_lbd(c->lits(), c->size()), 255)));
  level_[var_of(lit)] = saved;
  learnts_.push_back(c);
  // an explanation by nothing at all is a fact: kept, but not watched
  if (c->size() > 1) {
    attach_clause(c);
    ++num_tlemma_learnts_;
  }
  cla_bump(c);
  if (proofs_) {
    c->retain();
    set_clause_proof(c, new dpll::proof::TheoryLemma(c, theory_manager_->explanation_proof(lit)));
  }
  if (config_->store_tlemmas) {
    c->retain();
    stored_tlemmas_.push_back(c);
  }
  return c;
}

DpllSolver::Clause* DpllSolver::theory_conflict_clause()
{
  std::vector<int32_t> lits;
  theory_manager_->get_conflict(lits);
  tag_with_btpoint(lits);
  if (!lits.empty()) sort_lits(lits.data(), static_cast<uint32_t>(lits.size()), trail_pos_);
  size_t j = 0;
  for (size_t i = 0; i < lits.size(); ++i) {
    const int32_t x = neg(lits[i]);
    if (j > 0 && x == lits[j - 1]) continue;
    lits[j++] = x;
  }
  lits.resize(j);
  Clause* c = new_clause(lits.data(), static_cast<uint32_t>(lits.size()), true, true);
  c->set_lbd(static_cast<uint32_t>(std::min<uint64_t>(compute_lbd(c->lits(), c->size()), 255)));
  if (c->size() >= 2) {
    c->retain();
    learnts_.push_back(c);
    attach_clause(c);
    cla_bump(c);
    ++num_tlemma_learnts_;
  } else if (proofs_) {
    // the list keeps a reference of its own: the caller's is consumed by
    // the learning
    c->retain();
    hyp_clauses_.push_back(c);
  }
  if (config_->store_tlemmas) {
    c->retain();
    stored_tlemmas_.push_back(c);
  }
  if (proofs_) {
    c->retain();
    set_clause_proof(c, new dpll::proof::TheoryLemma(c, theory_manager_->conflict_proof()));
  }
  ++stat_theory_conflicts_;
  return c;
}

bool DpllSolver::learn_theory_conflict(const char* what)
{
  Clause* c = theory_conflict_clause();
  if (log_on(3)) {
    Logger& l = log(3) << what;
    for (uint32_t i = 0; i < c->size(); ++i) l << " " << LitText{(*c)[i]};
    l << Logger::endl;
  }
  if (c->size() == 0) {
    // the theories refute themselves whatever the assignment
    cancel_until(0);
    analyze_root_conflict(c);
    c->release();
    ++stat_conflicts_;
    ++search_conflicts_;
    unsat_level_ = 0;
    return false;
  }
  return learn_from_conflict(c);
}

// ---------------------------------------------------------------- lemmas

bool DpllSolver::has_pending_lemmas()
{
  if (theory_manager_ && theory_manager_->has_lemmas()) return true;
  return allsat_callback_ && allsat_callback_->has_clauses();
}

int32_t DpllSolver::next_lemma(std::vector<int32_t>& out, bool& indexed, bool& permanent)
{
  if (theory_manager_ && theory_manager_->has_lemmas())
    return theory_manager_->get_lemma(out, indexed, permanent);
  out.clear();
  std::vector<uintptr_t> terms;
  allsat_callback_->next_clause(terms);
  for (uintptr_t t : terms) {
    int32_t v;
    get_var(reinterpret_cast<Term*>(t & ~uintptr_t(1)), v);
    out.push_back(2 * v + static_cast<int32_t>(t & 1));
  }
  indexed = true;
  permanent = false;
  return 0;
}

lbool DpllSolver::add_theory_lemmas()
{
  if ((!theory_manager_ && !allsat_callback_) || decision_level() < num_btpoints()) return l_Undef;
  lbool r = l_Undef;
  int32_t back = -1;
  std::vector<Clause*> conflicting;
  std::vector<int32_t> lits;
  bool unsat = false;
  while (has_pending_lemmas()) {
    bool indexed = false, permanent = false;
    lits.clear();
    const int32_t id = next_lemma(lits, indexed, permanent);
    if (!btpoints_.empty()) {
      int32_t m = 0;
      for (int32_t l : lits) m = std::max(m, var_of(l));
      int32_t guard = lit_Undef;
      if (indexed && ghost_filter_) {
        guard = btpoints_.back();
      } else {
        for (size_t i = btpoints_.size(); i-- > 0;)
          if (var_of(btpoints_[i]) < m) {
            guard = btpoints_[i];
            break;
          }
      }
      if (guard != lit_Undef) lits.push_back(neg(guard));
    }
    if (lits.size() > 1) sort_lits(lits.data(), static_cast<uint32_t>(lits.size()), trail_pos_);
    Clause* c = new_clause(lits.data(), static_cast<uint32_t>(lits.size()), !permanent, true);
    if (id != 0) tlemma_ids_[c->id()] = id;
    if (log_on(3)) {
      Logger& l = log(3) << "adding theory lemma:";
      for (uint32_t i = 0; i < c->size(); ++i) l << " " << LitText{(*c)[i]};
      l << Logger::endl;
    }
    if (proofs_) {
      c->retain();
      if (id != 0)
        set_clause_proof(c, new dpll::proof::TheoryLemma(c, theory_manager_->lemma_proof(id)));
      else
        set_clause_proof(c, new proof::AllSatNewClause(c));
    }
    for (size_t i = lits.size(); i-- > 0;) {
      const int32_t l = lits[i];
      const lbool val = value(l);
      if (val == l_True || (val == l_False && ghost_filter_ && ghost_filter_->is_ghost_lit(neg(l), true))) {
        const int32_t L = level_[var_of(l)];
        if (back == -1 || L <= back) back = std::max(L - 1, 0);
        break;
      }
    }
    if (permanent) {
      clauses_.push_back(c);
      if (preprocessor_) preprocessor_->on_clause_added(c);
    } else {
      learnts_.push_back(c);
    }
    if (indexed && ghost_filter_) {
      ghost_filter_->add_clause(c);
      for (int32_t x : skipped_ghosts_)
        if (decision_[x] && !heap_contains(x)) heap_insert(x);
      skipped_ghosts_.clear();
    }
    if (config_->store_tlemmas) {
      c->retain();
      stored_tlemmas_.push_back(c);
    }
    if (c->size() == 0) {
      // nothing guards it: the clause set is refuted
      unsat_level_ = 0;
      cancel_until(0);
      analyze_root_conflict(c);
      r = l_False;
      unsat = true;
      break;
    }
    if (c->size() == 1) {
      if (log_on(3)) log(3) << "unit lemma, backtracking to level zero" << Logger::endl;
      pending_clauses_.push_back(c);
      r = l_True;
      continue;
    }
    attach_clause(c);
    const lbool v0 = value((*c)[0]);
    bool rest_false = true;
    for (uint32_t k = 1; k < c->size() && rest_false; ++k) rest_false = value((*c)[k]) == l_False;
    r = l_True;
    if (v0 == l_True) continue;
    if (v0 == l_Undef) {
      if (value((*c)[1]) != l_Undef && rest_false) {
        if (log_on(3)) log(3) << "unit lemma, adding to pending" << Logger::endl;
        pending_clauses_.push_back(c);
      }
      continue;
    }
    if (!rest_false) continue;
    if (log_on(3)) log(3) << "conflict lemma!" << Logger::endl;
    if (level_[var_of((*c)[0])] != 0) {
      conflicting.push_back(c);
      continue;
    }
    unsat_level_ = 0;
    cancel_until(0);
    analyze_root_conflict(c);
    r = l_False;
    unsat = true;
    break;
  }
  if (!unsat && !conflicting.empty()) {
    Clause* c = conflicting[0];
    for (Clause* o : conflicting)
      if (trail_pos_[var_of((*o)[0])] < trail_pos_[var_of((*c)[0])]) c = o;
    const int32_t l0 = (*c)[0], l1 = (*c)[1];
    const int32_t L = level_[var_of(l0)];
    if (L == level_[var_of(l1)]) {
      if (L - 1 < num_btpoints()) {
        // refuted at the backtrack-point levels: no assumption of the
        // call is to blame
        conflict_.clear();
        analyze_root_conflict(c);
        unsat_level_ = L;
        return l_False;
      }
      if (log_on(3)) log(3) << "backtracking to level " << (L - 1) << Logger::endl;
      cancel_until(L - 1);
    } else {
      const int32_t L1 = level_[var_of(l1)];
      if (log_on(3)) log(3) << "backtracking to level " << L1 << Logger::endl;
      cancel_until(L1);
      enqueue(l0, c);
    }
  }
  if (back != -1 && back < decision_level()) cancel_until(back);
  // a lemma over eliminated variables brings them back: eliminate them again
  // over the clauses as they are now
  if (preprocessor_ && preprocessor_->has_reappeared()) {
    if (!pending_clauses_.empty()) process_pending_clauses();
    cancel_until(num_btpoints());
    preprocessor_->sweep_satisfied();
    preprocessor_->clean_all();
    const bool ok = preprocessor_->reeliminate();
    preprocessor_->compact_clauses();
    if (!ok) {
      if (unsat_level_ < 0) unsat_level_ = num_btpoints();
      return l_False;
    }
  }
  const uint64_t n = clauses_.size();
  const uint64_t floor = n <= 2999 ? 50000 : (n / 3) * 50;
  if (max_learnts_ < floor) max_learnts_ = floor;
  return r;
}

void DpllSolver::add_derived_var(int32_t derived, int32_t base)
{
  set_decision_var(derived, decision_[base] != 0);
  if (derived_vars_[base].insert(derived).second) derived_trail_.emplace_back(base, derived);
}

void DpllSolver::decide_derived_of_assigned_bases()
{
  for (const auto& e : derived_vars_) {
    if (!decision_[e.first] && assigns_[e.first] == l_Undef) continue;
    for (int32_t d : e.second)
      if (!decision_[d] && assigns_[d] == l_Undef) set_decision_var(d, true);
  }
}

// ---------------------------------------------------------------- models

uint32_t DpllSolver::minimize_model()
{
  if (!ghost_filter_) return 0;
  // literals of level 0, of the backtrack points and of the assumptions stay
  const int32_t fixed = num_btpoints() + static_cast<int32_t>(assumptions_.size());
  uint32_t count = 0;
  for (uint32_t v = 0; v < model_.size() && v < num_vars(); ++v) {
    const lbool b = model_[v];
    if (b == l_Undef || level_[v] <= fixed) continue;
    model_[v] = l_Undef;
    const std::vector<Clause*>* occ = ghost_filter_->occurrences(2 * static_cast<int32_t>(v) + b);
    bool needed = false;
    if (occ)
      for (const Clause* c : *occ) {
        bool sat = false;
        for (uint32_t k = 0; k < c->size() && !sat; ++k) {
          const int32_t l = (*c)[k];
          sat = model_[var_of(l)] == static_cast<lbool>(l & 1);
        }
        if (!sat) {
          needed = true;
          break;
        }
      }
    if (needed)
      model_[v] = b;
    else
      ++count;
  }
  return count;
}

int DpllSolver::all_sat(AllSatModelFoundHook* callback, const std::vector<int32_t>& important,
                        lbool polarity)
{
  allsat_important_ = important;
  allsat_polarity_ = polarity;
  allsat_callback_ = callback;
  allsat_ = true;
  allsat_models_ = 0;
  auto reset = [this]() {
    allsat_ = false;
    allsat_models_ = 0;
    allsat_callback_ = nullptr;
  };
  int result = -2;
  if (num_vars() == 0) {
    allsat_important_.clear();
    reset();
    return result;
  }
  try {
    const bool sat = solve();
    allsat_important_.clear();
    result = sat ? -2 : allsat_models_;
  } catch (...) {
    allsat_important_.clear();
    reset();
    throw;
  }
  reset();
  return result;
}

bool DpllSolver::allsat_model_found()
{
  ++allsat_models_;
  std::vector<int32_t> block;
  auto project = [&](int32_t v) {
    if (static_cast<size_t>(v) >= var_terms_.size() || !var_terms_[v]) return;
    const lbool a = assigns_[v];
    if (a == l_Undef || (allsat_polarity_ != l_Undef && allsat_polarity_ != a)) return;
    block.push_back(a == l_True ? 2 * v + 1 : 2 * v);
  };
  if (allsat_important_.empty()) {
    for (int32_t v = 0; v < static_cast<int32_t>(num_vars()); ++v) project(v);
  } else {
    for (int32_t v : allsat_important_)
      if (v >= 0 && static_cast<uint32_t>(v) < num_vars()) project(v);
  }
  if (config_->allsat_minimize_model && ghost_filter_) {
    model_.assign(assigns_.begin(), assigns_.end());
    const size_t n_orig = block.size();
    size_t j = 0;
    for (size_t i = 0; i < block.size(); ++i) {
      const int32_t f = block[i];
      const int32_t v = var_of(f);
      const int32_t m = neg(f);
      bool keep = level_[v] <= num_btpoints();
      if (!keep) {
        model_[v] = l_Undef;
        const std::vector<Clause*>* occ = ghost_filter_->occurrences(m);
        if (occ)
          for (const Clause* c : *occ) {
            bool sat = false;
            for (uint32_t k = 0; k < c->size() && !sat; ++k) {
              const int32_t l = (*c)[k];
              sat = model_[var_of(l)] == static_cast<lbool>(l & 1);
            }
            if (!sat) {
              model_[v] = assigns_[v];
              keep = true;
              break;
            }
          }
      }
      if (keep) block[j++] = f;
    }
    block.resize(j);
    if (log_on(4))
      log(4) << "allsat minimization, orig: " << static_cast<uint64_t>(n_orig)
             << ", now: " << static_cast<uint64_t>(j) << Logger::endl;
  }
  if (allsat_callback_) {
    allsat_model_buf_.clear();
    for (int32_t f : block) {
      const int32_t v = var_of(f);
      Term* t = static_cast<size_t>(v) < var_terms_.size() ? var_terms_[v] : nullptr;
      allsat_model_buf_.push_back(reinterpret_cast<uintptr_t>(t) | static_cast<uintptr_t>((f & 1) == 0));
    }
    if (!allsat_callback_->model_found(allsat_model_buf_))
      throw interrupted("AllSat hook returned false, aborting");
  }
  if (!btpoints_.empty()) block.push_back(neg(btpoints_.back()));
  if (block.size() > 1) sort_lits(block.data(), static_cast<uint32_t>(block.size()), trail_pos_);
  if (block.empty()) return false;
  Clause* c = new_clause(block.data(), static_cast<uint32_t>(block.size()), true, false);
  if (!config_->allsat_allow_duplicates) {
    c->retain();
    clauses_.push_back(c);
    if (proofs_) add_clause_hyp(c);
    if (c->size() >= 2) attach_clause(c);
    if (config_->allsat_minimize_model && ghost_filter_) ghost_filter_->add_clause(c);
  }
  return learn_from_conflict(c);
}

// ---------------------------------------------------------------- removal from outside

uint64_t DpllSolver::remove_clauses(const std::unordered_set<Clause*>& set)
{
  uint64_t count = 0;
  size_t j = 0;
  for (size_t i = 0; i < clauses_.size(); ++i) {
    Clause* c = clauses_[i];
    const bool is_locked = c->size() > 0 && (locked(c, 0) || (c->size() == 2 && locked(c, 1)));
    if (!set.count(c) || is_locked) {
      clauses_[j++] = c;
      continue;
    }
    remove_clause(c, true);
    ++count;
  }
  clauses_.resize(j);
  return count;
}

uint64_t DpllSolver::remove_learnts()
{
  // the reasons of the backtrack-point levels go with the clauses: those
  // levels are assumed again by the next search
  cancel_until(0);
  uint64_t count = 0;
  for (Clause* c : learnts_) {
    // no assignment may keep a removed clause as its reason
    for (uint32_t k = 0; k < c->size(); ++k)
      if (reason_[var_of((*c)[k])] == c) reason_[var_of((*c)[k])] = nullptr;
    remove_clause(c, true);
    ++count;
  }
  learnts_.clear();
  return count;
}

}  // namespace tblt
