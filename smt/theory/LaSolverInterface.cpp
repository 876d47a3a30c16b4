/* The LA theory solver: construction, atoms and assumptions, checks and
   backtracking. */
#include "smt/theory/LaSolverInterface.h"

#include <algorithm>
#include <sstream>

#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {

// ---------------------------------------------------------------------------
// OrderedTermSet

bool OrderedTermSet::insert(Term* t)
{
  if (!set_.find_or_insert(t).second) return false;
  terms_.push_back(t);
  return true;
}

void OrderedTermSet::pop_back()
{
  set_.erase(terms_.back());
  terms_.pop_back();
}

bool OrderedTermSet::erase(Term* t)
{
  if (!set_.erase(t)) return false;
  for (size_t i = terms_.size(); i > 0; --i) {
    if (terms_[i - 1] == t) {
      terms_.erase(terms_.begin() + static_cast<long>(i - 1));
      break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// construction

LaSolverInterface::LaSolverInterface(const LaConfig& config, TermManager* tm)
    : TheorySolver(tm),
      config_(&config),
      la_solver_(nullptr),
      mapper_(tm),
      slack_manager_(&mapper_),
      num_level_constraints_(0),
      has_int_atoms_(false),
      last_check_result_(true),
      last_implied_(0),
      num_eq_split_(0),
      pending_conflict_(nullptr),
      has_alien_terms_(false),
      alien_terms_id_(-1),
      num_delayed_levels_(0),
      euf_fragment_(true),
      euf_breaker_id_(-1),
      num_euf_levels_(0),
      last_proof_(nullptr)
{
  la_solver_ = new la::Solver(proofs(), 0);
  la_solver_->deduction_level_ = 2 * (config.deduction_enabled ? 1 : 0);
  la_solver_->pivoting_greedy_threshold_ = static_cast<int64_t>(config.pivoting_greedy_threshold);
  mapper_.set_logger(logger);
  if (!config.detect_euf_fragment) euf_fragment_ = false;
  slack_manager_.set_proof_mode(proofs());
}

LaSolverInterface::~LaSolverInterface()
{
  laz_.reset();
  proof::Proof::release(last_proof_);
  for (auto it = expl_cache_.begin(); it != expl_cache_.end(); ++it) proof::Proof::release(it->value.proof);
  delete la_solver_;
  std::vector<TheoryEq*> eqs;
  for (auto it = itf_eq_by_id_.begin(); it != itf_eq_by_id_.end(); ++it) eqs.push_back(it->value);
  HashTable<int32_t, TheoryEq*>().swap(itf_eq_by_id_);
  for (TheoryEq* e : eqs) e->release();
  if (pending_conflict_ != nullptr) pending_conflict_->release();
}

void LaSolverInterface::set_logger(Logger* l)
{
  TheorySolver::set_logger(l);
  mapper_.set_logger(l);
  if (laz_) laz_->set_logger(l);
}

void LaSolverInterface::set_termination_test(TerminationTest* test)
{
  TheorySolver::set_termination_test(test);
  la_solver_->set_termination_test(test);
  if (laz_) laz_->set_termination_test(test);
}

bool LaSolverInterface::proofs() const
{
  const TheoryConfig* t = config_->owner;
  return t != nullptr && t->owner != nullptr && t->owner->proof_generation;
}

bool LaSolverInterface::pure_filtering() const
{
  const TheoryConfig* t = config_->owner;
  return config_->pure_equality_filtering || (t != nullptr && t->pure_literal_filtering);
}

bool LaSolverInterface::polarity_is_positive_only(Term* atom) const
{
  return polarity_checker != nullptr && polarity_checker->get_polarity(atom) == 2;
}

// ---------------------------------------------------------------------------
// logging

bool LaSolverInterface::log_on() const
{
  return logger != nullptr && 4 <= logger->verbosity && logger->section_enabled("LA");
}

Logger& LaSolverInterface::log() { return logger->section("LA").level(4) << "LA - "; }

void LaSolverInterface::log_lit(TermLit lit)
{
  std::ostringstream s;
  if (term_lit_negated(lit)) s << "(not ";
  s << TermRef(term_manager, term_lit_atom(lit));
  if (term_lit_negated(lit)) s << ")";
  *logger << s.str();
}

// ---------------------------------------------------------------------------
// helpers

bool LaSolverInterface::is_equality(Term* atom) const
{
  return term_manager->equal_symbols.find(atom->symbol) != nullptr;
}

bool LaSolverInterface::is_la_atom(Term* atom) const
{
  TermManager* tm = term_manager;
  Symbol* s = atom->symbol;
  if (s == tm->real_leq_symbol || s == tm->int_leq_symbol) return true;
  if (!is_equality(atom) || atom->arity() != 2) return false;
  Type* t = atom->arg(0)->get_type();
  return t == tm->real_type || t == tm->int_type;
}

bool LaSolverInterface::is_var_or_ite(Term* t) const
{
  return term_manager->is_variable(t->symbol) || term_manager->is_term_ite(t->symbol);
}

bool LaSolverInterface::has_int_terms(const la::LinearRelation& r) const
{
  TermManager* tm = term_manager;
  for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
    Term* t = mapper_.get_term(e.var);
    if (t == nullptr || t->get_type() != tm->int_type) continue;
    if (tm->is_term_ite(t->symbol) && tm->is_number(t->arg(1)->symbol) && tm->is_number(t->arg(2)->symbol))
      continue;
    return true;
  }
  return false;
}

LaSolverInterface::EqKey LaSolverInterface::key_of(Term* a, Term* b) const
{
  return b->id < a->id ? EqKey{b, a} : EqKey{a, b};
}

bool LaSolverInterface::eq_flags(Term* atom, uint64_t& word) const
{
  auto* e = eq_atom_flags_.find(atom);
  if (e == nullptr) return false;
  word = e->value;
  return true;
}

void LaSolverInterface::set_last_proof(proof::Proof* p)
{
  proof::Proof::release(last_proof_);
  last_proof_ = p;
}

// ---------------------------------------------------------------------------
// constraint assertion, LA(Z) start, EUF fragment

bool LaSolverInterface::assume_constraint(int32_t c)
{
  ++num_level_constraints_;
  if (log_on()) {
    const uintptr_t lit = mapper_.get_definition(c);
    if (lit != 0) {
      log() << "assume: ";
      log_lit(lit);
      *logger << Logger::endl;
    }
  }
  const bool ok = la_solver_->push_constraint(c);
  laz_push_done(c, ok);
  return ok;
}

void LaSolverInterface::ensure_laz_solver()
{
  if (laz_ || !has_int_atoms_ || !config_->laz_enabled) return;
  laz_.reset(new laz::Solver(config_, term_manager, logger, la_solver_, &mapper_, &slack_manager_));
  for (int i = 0; i < 8; ++i) laz_->stats_[i] = laz_stats_[i];
  laz_->set_termination_test(termination_test);
  itf_var_checker_.simplex = la_solver_;
  laz_->set_interface_term_checker(&itf_var_checker_);
  // interface equalities have no atom the mapper could rebuild them from
  for (auto it = itf_eq_relations_.begin(); it != itf_eq_relations_.end(); ++it)
    if (itf_eq_by_id_.find(it->key) != nullptr) laz_->add_relation(it->key, it->value);
}

void LaSolverInterface::drop_laz_solver()
{
  if (!laz_) return;
  for (int i = 0; i < 8; ++i) laz_stats_[i] = laz_->stats_[i];
  laz_.reset();
  laz_lemma_.clear();
  laz_conflict_ = false;
}

void LaSolverInterface::laz_push_done(int32_t c, bool)
{
  if (laz_) laz_->notify_assumption(c);
}

void LaSolverInterface::laz_popped(int32_t c)
{
  if (laz_) laz_->notify_pop(c);
}

void LaSolverInterface::leave_euf_fragment()
{
  while (!euf_delayed_.empty()) {
    const int32_t x = euf_delayed_.front();
    euf_delayed_.pop_front();
    if (x < 0) {
      new_decision_level();
    } else {
      ++num_level_constraints_;
      laz_push_done(x, la_solver_->push_constraint(x));
    }
  }
  num_euf_levels_ = 0;
  for (const auto& told : told_atoms_) {
    auto* e = eq_atom_flags_.find(told.first);
    if (e == nullptr || (e->value & 3) != 3) continue;
    if (polarity_is_positive_only(told.first)) continue;
    split_queue_.insert(told.first);
    e->value &= ~uint64_t(2);
  }
}

void LaSolverInterface::schedule_postponed_splits()
{
  bool scheduled = false;
  for (auto it = eq_atom_flags_.begin(); it != eq_atom_flags_.end(); ++it) {
    // the words of split inequality atoms are terms, not flags
    if (!is_equality(it->key) || (it->value & 3) != 3) continue;
    if (polarity_is_positive_only(it->key)) continue;
    split_queue_.insert(it->key);
    it->value &= ~uint64_t(2);
    scheduled = true;
  }
  if (scheduled) return;
  if (!has_int_atoms_ || !config_->laz_enabled) return;
  std::vector<Term*> keep;
  for (Term* a : diseq_atoms_) {
    if (!config_->interpolation_laz_split_mixed_eq && itp_groups != nullptr && itp_groups->is_mixed_atom(a)) {
      keep.push_back(a);
      continue;
    }
    eq_atom_flags_.find_or_insert(a).first->value = 3;
  }
  diseq_atoms_.swap(keep);
}

// ---------------------------------------------------------------------------
// atoms

uint16_t LaSolverInterface::tell_atom(Term* atom)
{
  if (!is_la_atom(atom)) return 0;
  TermManager* tm = term_manager;
  if (log_on()) log() << "tell_atom: " << TermRef(tm, atom) << Logger::endl;
  told_atoms_.push_back(std::make_pair(atom, mapper_.next_var));
  la::LinearRelation r;
  const int32_t c = mapper_.map_atom(atom, false, &r, true);
  if (r.is_trivially_true())
    unit_lemmas_.push_back(make_term_lit(atom, false));
  else if (r.is_trivially_false())
    unit_lemmas_.push_back(make_term_lit(atom, true));
  slack_manager_.push_atom(*la_solver_, c, r);
  la_solver_->find_constraint(c).flags &= static_cast<uint8_t>(~la::Solver::INTERNAL);

  const bool equality = is_equality(atom);
  enum { SPLIT, RECORDED, PLAIN } mode = PLAIN;
  if (!equality) {
    if (!has_int_atoms_) has_int_atoms_ = has_int_terms(r);
  } else {
    const bool i = has_int_terms(r);
    const bool h = has_int_atoms_;
    if (!h) has_int_atoms_ = i;
    const bool z = config_->laz_enabled;
    const bool s = config_->split_rat_eq;
    const bool wanted = (h && (z || s)) || (!h && i && (z || s)) || (!h && !i && s);
    if (!wanted)
      mode = i ? RECORDED : PLAIN;
    else if (itp_groups != nullptr && itp_groups->is_mixed_atom(atom))
      mode = (i || s) ? RECORDED : PLAIN;
    else
      mode = SPLIT;
  }
  if (mode != SPLIT) {
    la::LinearRelation rn;
    const int32_t n = mapper_.map_atom(atom, true, &rn, true);
    slack_manager_.push_atom(*la_solver_, n, rn);
    la_solver_->find_constraint(n).flags &= static_cast<uint8_t>(~la::Solver::INTERNAL);
    if (mode == RECORDED) diseq_atoms_.push_back(atom);
  } else {
    uint64_t& word = eq_atom_flags_.find_or_insert(atom).first->value;
    word = 3;
    const bool filtering = pure_filtering() && polarity_is_positive_only(atom);
    if (!filtering && !euf_fragment_) {
      word = 1;
      split_queue_.insert(atom);
    }
  }
  if (!has_alien_terms_) {
    for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
      Term* t = mapper_.get_term(e.var);
      if (t != nullptr && !is_var_or_ite(t)) {
        has_alien_terms_ = true;
        alien_terms_id_ = c;
        break;
      }
    }
  }
  if (euf_fragment_) {
    bool ends = atom->symbol == tm->real_leq_symbol || atom->symbol == tm->int_leq_symbol;
    if (!ends && equality) {
      for (size_t k = 0; k < 2 && !ends; ++k) {
        Term* side = atom->arg(k);
        ends = !tm->is_number(side->symbol) && mapper_.get_var(side, true) == 0;
      }
    }
    if (ends) {
      euf_fragment_ = false;
      euf_breaker_id_ = c;
      if (mode == SPLIT) {
        eq_atom_flags_.find_or_insert(atom).first->value = 1;
        split_queue_.insert(atom);
      }
      leave_euf_fragment();
    }
  }
  if (equality && itf_eq_ids_.find(key_of(atom->arg(0), atom->arg(1))) != nullptr)
    itf_eq_atom_ids_.find_or_insert(c);
  return 0x0101;
}

void LaSolverInterface::forget_constraints_above(int32_t a)
{
  drop_laz_solver();
  for (int32_t i = mapper_.next_constraint_id - 1; i > a; --i) {
    if (auto* e = itf_eq_by_id_.find(i)) {
      TheoryEq* q = e->value;
      itf_eq_ids_.erase(key_of(q->lhs, q->rhs));
      itf_eq_by_id_.erase(i);
      slack_manager_.retract_atom(la_solver_, i);
      mapper_.unmap_theory_eq(q->lhs, q->rhs);
      q->release();
    } else {
      slack_manager_.retract_atom(la_solver_, i);
      mapper_.release_constraint_id(i);
    }
  }
}

void LaSolverInterface::drop_asserted_from(int32_t first)
{
  // constraints of the ids from first upward that are still asserted
  // (at the levels the DPLL engine keeps when it removes atoms) leave the
  // simplex; the ones asserted after them are asserted again
  const std::vector<la::Solver::StackEntry> stack = la_solver_->constraint_stack();
  size_t count = 0;
  for (const auto& e : stack)
    if (e.constraint_index >= first) ++count;
  for (std::deque<int32_t>* q : {&pending_, &delayed_, &euf_delayed_}) {
    q->erase(std::remove_if(q->begin(), q->end(), [&](int32_t x) { return x >= first; }), q->end());
  }
  if (count == 0) return;
  std::vector<uint32_t> counts(level_sizes_.begin(), level_sizes_.end());
  counts.push_back(num_level_constraints_);
  std::vector<std::pair<size_t, int32_t>> popped;
  size_t level = counts.size() - 1;
  size_t size = stack.size();
  while (count > 0 && size > 0) {
    while (counts[level] == 0 && level > 0) --level;
    const int32_t id = la_solver_->pop_constraint();
    laz_popped(id);
    const size_t now = la_solver_->constraint_stack().size();
    for (size_t k = now; k < size; ++k)
      if (stack[k].constraint_index >= first) --count;
    size = now;
    --counts[level];
    popped.push_back(std::make_pair(level, id));
  }
  for (auto it = popped.rbegin(); it != popped.rend(); ++it) {
    if (it->second >= first) continue;
    ++counts[it->first];
    laz_push_done(it->second, la_solver_->push_constraint(it->second));
  }
  for (size_t k = 0; k < level_sizes_.size(); ++k) level_sizes_[k] = counts[k];
  num_level_constraints_ = counts.back();
}

void LaSolverInterface::retract_atom(Term* atom)
{
  if (log_on()) log() << "retract_atom: " << TermRef(term_manager, atom) << Logger::endl;
  drop_laz_solver();
  const int32_t p = mapper_.get_constraint_id(make_term_lit(atom, false));
  if (p > 0) drop_asserted_from(p);
  auto* flags = eq_atom_flags_.find(atom);
  if (flags != nullptr && is_equality(atom) && (flags->value & 1)) {
    forget_constraints_above(p);
    slack_manager_.retract_atom(la_solver_, p);
    eq_atom_flags_.erase(atom);
  } else {
    const int32_t n = mapper_.get_constraint_id(make_term_lit(atom, true));
    forget_constraints_above(n > 0 ? n : p);
    if (n > 0) slack_manager_.retract_atom(la_solver_, n);
    slack_manager_.retract_atom(la_solver_, p);
    if (flags != nullptr) {
      Term* e = reinterpret_cast<Term*>(flags->value);
      eq_atom_flags_.erase(atom);
      if (!eq_atom_flags_.empty())
        if (auto* w = eq_atom_flags_.find(e)) w->value |= 2;
      la_atoms_.erase(atom);
    }
  }
  mapper_.unmap_term(atom);
  if (!told_atoms_.empty()) {
    const int32_t v = told_atoms_.back().second;
    told_atoms_.pop_back();
    if (v <= mapper_.next_var - 1) mapper_.pop_vars(v);
    slack_manager_.prune_atom_vars(v);
  }
  if (has_alien_terms_ && alien_terms_id_ == p) {
    has_alien_terms_ = false;
    alien_terms_id_ = -1;
  }
  if (!euf_fragment_ && euf_breaker_id_ == p) {
    euf_fragment_ = true;
    euf_breaker_id_ = -1;
  }
  if (is_equality(atom)) split_queue_.erase(atom);
  itf_eq_atom_ids_.erase(p);
  if (!diseq_atoms_.empty() && diseq_atoms_.back() == atom) diseq_atoms_.pop_back();
  for (size_t i = unit_lemmas_.size(); i > 0; --i)
    if (term_lit_atom(unit_lemmas_[i - 1]) == atom) unit_lemmas_.erase(unit_lemmas_.begin() + static_cast<long>(i - 1));
}

bool LaSolverInterface::is_alien(Term* t)
{
  TermManager* tm = term_manager;
  Symbol* s = t->symbol;
  if (s == tm->real_leq_symbol || s == tm->int_leq_symbol) return false;
  if (tm->equal_symbols.find(s) != nullptr) return is_alien(t->arg(0)) || is_alien(t->arg(1));
  Type* type = t->get_type();
  if (type != tm->real_type && type != tm->int_type) return !tm->is_int_modular_congruence(s);
  if (tm->is_term_ite(s) || tm->is_variable(s)) return false;
  if (tm->is_interpreted(s)) {
    const SymbolTag tag = tm->get_decl_tag(s);
    return tag == SymbolTag::ARRAY_READ || tag == SymbolTag::EXP || tag == SymbolTag::SIN || tag == SymbolTag::LOG;
  }
  return true;
}

// ---------------------------------------------------------------------------
// assumptions

bool LaSolverInterface::assume_lit(TermLit lit)
{
  Term* atom = term_lit_atom(lit);
  auto* flags = eq_atom_flags_.find(atom);
  if (flags != nullptr && is_equality(atom) && (flags->value & 1) && term_lit_negated(lit)) {
    if (log_on()) {
      log() << "ignoring: ";
      log_lit(lit);
      *logger << Logger::endl;
    }
    if (!euf_fragment_ && (flags->value & 2) && !polarity_is_positive_only(atom)) {
      split_queue_.insert(atom);
      flags->value &= ~uint64_t(2);
    }
    return true;
  }
  bool delayed = false;
  if (config_->delay_alien && is_equality(atom)) {
    Term* l = atom->arg(0);
    Term* r = atom->arg(1);
    const bool a = is_alien(l);
    const bool b = is_alien(r);
    if (a && b)
      delayed = true;
    else if (a)
      delayed = is_var_or_ite(r);
    else if (b)
      delayed = is_var_or_ite(l);
  }
  const int32_t d = mapper_.get_constraint_id(lit);
  if (d == 0) return true;  // a literal of an atom that is not ours
  if (itf_eq_atom_ids_.find(d) != nullptr) {
    if (auto* e = itf_eq_ids_.find(key_of(atom->arg(0), atom->arg(1)))) e->value &= ~uint64_t(1);
  }
  // in the EUF fragment nothing reaches the simplex before the fragment
  // ends: its levels are only markers, which a backtrack could not undo
  if (euf_fragment_) {
    euf_delayed_.push_back(d);
    return true;
  }
  if (!delayed) return assume_constraint(d);
  delayed_.push_back(d);
  return true;
}

bool LaSolverInterface::assume_eq(TheoryEq& eq)
{
  if (!has_alien_terms_) return true;
  if (la_solver_->in_conflict()) return false;
  std::deque<int32_t>& target = euf_fragment_ ? euf_delayed_ : (config_->delay_alien ? delayed_ : pending_);
  if (auto* e = itf_eq_ids_.find(key_of(eq.lhs, eq.rhs))) {
    if (e->value & 1) target.push_back(static_cast<int32_t>(e->value / 2));
    return true;
  }
  TermManager* tm = term_manager;
  Type* type = eq.lhs->get_type();
  if (type != tm->real_type && type != tm->int_type) return true;
  Term* e = tm->make_equal(eq.lhs, eq.rhs);
  if (e == tm->true_term) return true;
  if (e == tm->false_term) {
    if (pending_conflict_ != nullptr) pending_conflict_->release();
    pending_conflict_ = eq.clone();
    return false;
  }
  if (log_on()) log() << "assume theory eq: " << TermRef(tm, e) << Logger::endl;
  ensure_laz_solver();
  TheoryEq* q = eq.clone();
  la::LinearRelation r;
  int32_t g;
  try {
    g = mapper_.map_theory_eq(q->lhs, q->rhs, &r);
    itf_eq_relations_.find_or_insert(g).first->value = r;
    if (laz_) laz_->add_relation(g, r);
    itf_eq_ids_.find_or_insert(key_of(q->lhs, q->rhs)).first->value = 2 * static_cast<uint64_t>(g) + 1;
    auto slot = itf_eq_by_id_.find_or_insert(g);
    if (!slot.second && slot.first->value != nullptr) slot.first->value->release();
    slot.first->value = q;
  } catch (...) {
    q->release();
    throw;
  }
  slack_manager_.push_atom(*la_solver_, g, r);
  la_solver_->find_constraint(g).flags |= la::Solver::INTERNAL;
  if (!config_->delay_alien) return assume_constraint(g);
  (euf_fragment_ ? euf_delayed_ : delayed_).push_back(g);
  return true;
}

// ---------------------------------------------------------------------------
// levels

void LaSolverInterface::new_decision_level()
{
  if (euf_fragment_) {
    euf_delayed_.push_back(-1);
    ++num_euf_levels_;
    return;
  }
  level_sizes_.push_back(num_level_constraints_);
  num_level_constraints_ = 0;
  if (config_->delay_alien) {
    delayed_.push_back(-1);
    ++num_delayed_levels_;
  }
}

void LaSolverInterface::restore_itf_eq(int32_t c)
{
  if (itf_eq_atom_ids_.find(c) == nullptr) return;
  const uintptr_t lit = mapper_.get_definition(c);
  if (lit == 0) return;
  Term* atom = term_lit_atom(lit);
  if (auto* e = itf_eq_ids_.find(key_of(atom->arg(0), atom->arg(1)))) e->value |= 1;
}

void LaSolverInterface::cancel_until(uint32_t level)
{
  nonzero_terms_.clear();
  if (euf_fragment_) {
    while (num_euf_levels_ > 0 && level < level_sizes_.size() + num_euf_levels_) {
      while (!euf_delayed_.empty()) {
        const int32_t x = euf_delayed_.back();
        euf_delayed_.pop_back();
        if (x < 0) break;
      }
      --num_euf_levels_;
    }
  }
  bool removed = false;
  while (level < level_sizes_.size()) {
    removed = true;
    for (uint32_t k = 0; k < num_level_constraints_; ++k) {
      const int32_t c = la_solver_->pop_constraint();
      laz_popped(c);
      if (auto* e = itf_eq_by_id_.find(c)) {
        TheoryEq* q = e->value;
        if (itf_eq_ids_.find(key_of(q->lhs, q->rhs)) == nullptr) itf_eq_by_id_.erase(c);
      }
      restore_itf_eq(c);
    }
    num_level_constraints_ = level_sizes_.back();
    level_sizes_.pop_back();
  }
  if (removed) {
    while (!pending_.empty()) {
      restore_itf_eq(pending_.back());
      pending_.pop_back();
    }
  }
  while (level < num_delayed_levels_) {
    while (!delayed_.empty()) {
      const int32_t x = delayed_.back();
      delayed_.pop_back();
      if (x < 0) break;
      restore_itf_eq(x);
    }
    --num_delayed_levels_;
  }
  if (pending_conflict_ != nullptr) {
    pending_conflict_->release();
    pending_conflict_ = nullptr;
  }
}

void LaSolverInterface::push() { la_solver_->activate(); }

// ---------------------------------------------------------------------------
// checks

void LaSolverInterface::drain_pending(bool& result, bool& activity)
{
  while (result && !pending_.empty()) {
    const int32_t d = pending_.front();
    activity = true;
    ++num_level_constraints_;
    if (log_on()) {
      const uintptr_t lit = mapper_.get_definition(d);
      if (lit != 0) {
        log() << "assume: ";
        log_lit(lit);
        *logger << Logger::endl;
      }
    }
    result = la_solver_->push_constraint(d);
    laz_push_done(d, result);
    pending_.pop_front();
  }
}

bool LaSolverInterface::check(bool approximate)
{
  if (pending_conflict_ != nullptr) return false;
  bool result = true;
  bool activity = false;
  uint32_t temporaries = 0;
  drain_pending(result, activity);
  if (result) {
    result = la_solver_->full_check(approximate);
    if (result && !approximate) {
      for (int32_t e : delayed_) {
        if (e < 0) continue;
        activity = true;
        ++temporaries;
        if (log_on()) {
          const uintptr_t lit = mapper_.get_definition(e);
          if (lit != 0) {
            log() << "assume: ";
            log_lit(lit);
            *logger << Logger::endl;
          }
        }
        result = la_solver_->push_constraint(e);
        laz_push_done(e, result);
        if (!result) break;
      }
    }
    if (result) result = la_solver_->full_check(approximate);
  }
  if (log_on()) log() << "check(" << (approximate ? 1 : 0) << "): " << (result ? 1 : 0) << Logger::endl;
  last_check_result_ = result;
  ensure_laz_solver();
  laz_conflict_ = false;
  if (laz_ && result && !approximate && split_queue_.empty() && unit_lemmas_.empty() && laz_lemma_.empty() &&
      !laz_->check_model()) {
    laz::Answer a = laz::Answer::UNDEF;
    if (slack_manager_.atom_vars().size() <= 9999)
      a = !laz_->check_equations() ? laz::Answer::FALSE_ : laz_->eliminate_and_branch(la_atoms_, !approximate);
    if (a == laz::Answer::FALSE_) {
      result = false;
      laz_conflict_ = true;
    } else if (a == laz::Answer::UNDEF) {
      laz_->branch_and_bound();
      laz_->take_lemma(laz_lemma_, laz_lemma_extended_);
    }
  }
  last_check_result_ = result;
  if (!approximate) {
    if (activity) nonzero_terms_.clear();
    if (result && !itf_terms_.empty()) schedule_postponed_splits();
  }
  for (uint32_t k = 0; k < temporaries; ++k) laz_popped(la_solver_->pop_constraint());
  return result;
}

bool LaSolverInterface::has_lemma()
{
  return last_check_result_ && (!split_queue_.empty() || !unit_lemmas_.empty() || !laz_lemma_.empty());
}

void LaSolverInterface::prepare_model()
{
  if (euf_fragment_) return;
  if (laz_) {
    if (laz_->model_state_ == 0) laz_->check_model();
    laz_->build_model(nonzero_terms_);
    return;
  }
  la_solver_->build_model(nonzero_terms_);
}

}  // namespace tblt
