/* Theory combination: the candidate pairs of interface terms, the
   equalities that the theories' models ask for, and their creation as
   atoms of the DPLL engine at the final check. */
#include <vector>

#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/euf/EufSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

namespace {

/* Candidates above this many are paired by model value, not all pairs. */
const size_t ALL_PAIRS_LIMIT = 500;

}  // namespace

// ---------------------------------------------------------------------------
// candidate pairs

TheoryManager::InterfacePairIterator::InterfacePairIterator(TheoryManager* manager)
    : manager_(manager),
      table_(&manager->candidate_terms_),
      outer_(table_->end()),
      inner_(table_->end()),
      current_(nullptr, nullptr)
{
}

TheoryManager::InterfacePairIterator TheoryManager::InterfacePairIterator::begin(TheoryManager* manager)
{
  InterfacePairIterator it(manager);
  it.outer_ = it.table_->begin();
  it.inner_ = it.outer_;
  if (it.outer_ != it.table_->end()) it.advance();
  return it;
}

TheoryManager::InterfacePairIterator TheoryManager::InterfacePairIterator::end(TheoryManager* manager)
{
  return InterfacePairIterator(manager);
}

TheoryManager::InterfacePairIterator& TheoryManager::InterfacePairIterator::operator++()
{
  advance();
  return *this;
}

void TheoryManager::InterfacePairIterator::advance()
{
  const TermSet::iterator end = table_->end();
  for (;;) {
    if (inner_ != end) {
      ++inner_;
      if (inner_ != end) {
        current_ = manager_->log_interface_equality(outer_->key, inner_->key);
        if (current_.first != nullptr) return;
        continue;
      }
    }
    if (outer_ != end) ++outer_;
    if (outer_ == end) {
      inner_ = end;
      current_ = std::pair<Term*, Term*>(nullptr, nullptr);
      return;
    }
    inner_ = outer_;
  }
}

std::pair<Term*, Term*> TheoryManager::log_interface_equality(Term* a, Term* b)
{
  TermManager* tm = term_manager_;
  Type* ta = a->get_type();
  Type* tb = b->get_type();
  if (!tm->is_subtype(ta, tb) && !tm->is_subtype(tb, ta)) return std::pair<Term*, Term*>(nullptr, nullptr);
  if (tm->is_number(a->symbol) && tm->is_number(b->symbol)) return std::pair<Term*, Term*>(nullptr, nullptr);
  if (log_on(3))
    log(3) << "creating interface equality: " << "[" << a->id << ":" << b->id << "] " << TermRef(tm, a)
           << " <-> " << TermRef(tm, b) << Logger::endl;
  return std::pair<Term*, Term*>(a, b);
}

bool TheoryManager::seen_as_arguments_together(Term* a, Term* b)
{
  if (!config_->pairwise_interface_eq) return true;
  EufSolverInterface* euf = euf_solver();
  for (auto x = euf->class_begin(a); x != euf->class_end(a); ++x) {
    if (*x == nullptr || x.node()->kind != euf::Solver::TERM) continue;
    auto* px = argument_positions_.find(*x);
    if (px == nullptr) continue;
    for (auto y = euf->class_begin(b); y != euf->class_end(b); ++y) {
      if (*y == nullptr || y.node()->kind != euf::Solver::TERM) continue;
      auto* py = argument_positions_.find(*y);
      if (py == nullptr) continue;
      for (auto& p : px->value) {
        if (p.key.second < 0 || py->value.find(p.key) == nullptr) continue;
        if (log_on(4))
          log(4) << "terms " << TermRef(term_manager_, *x) << " and " << TermRef(term_manager_, *y)
                 << " arguments of " << p.key.first->name << " in position " << p.key.second
                 << Logger::endl;
        return true;
      }
    }
  }
  return false;
}

bool TheoryManager::add_atom_to_itp_groups(int32_t var, Term* eq)
{
  const std::vector<int32_t> left = itp_groups_->groups_of_term(eq->arg(0), false);
  const std::vector<int32_t> right = itp_groups_->groups_of_term(eq->arg(1), false);
  bool added = false;
  size_t i = 0, j = 0;
  while (i < left.size() && j < right.size()) {
    if (left[i] == right[j]) {
      itp_groups_->add_atom(var, left[i]);
      added = true;
      ++i;
      ++j;
    } else if (left[i] < right[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return added;
}

// ---------------------------------------------------------------------------
// equalities by model value

bool TheoryManager::collect_model_equalities(TermList& out, int mode)
{
  bool egraph_solver = false;
  for (size_t i = 1; i < solvers_.size(); ++i)
    if (enabled_[i] && solvers_[i]->uses_egraph()) egraph_solver = true;
  if (egraph_solver)
    euf_solver()->build_model(interface_terms_);
  else
    solvers_[EUF]->build_abstract_model();
  bool result = false;
  typedef HashTable<Term*, TermList, TermHash> Groups;
  for (size_t i = 1; i < solvers_.size(); ++i) {
    if (!enabled_[i]) continue;
    TheorySolver* s = solvers_[i];
    s->prepare_model();
    Groups groups;
    for (auto& c : candidate_terms_)
      if (Term* v = s->get_model_value(c.key)) groups.find_or_insert(v).first->value.push_back(c.key);
    for (auto& g : groups) {
      const TermList& terms = g.value;
      for (size_t j = 0; j < terms.size(); ++j) {
        for (size_t l = j + 1; l < terms.size(); ++l) {
          Term* a = terms[j];
          Term* b = terms[l];
          if (config_->eq_propagation && !seen_as_arguments_together(a, b)) continue;
          if (mode <= 0 && !itp_groups_->have_common_group(a, b, false)) continue;
          Term* e = make_interface_equality(term_manager_, a, b);
          out.push_back(e);
          if (engine_->find_var(e) == -1) result = true;
          if (out.size() > batch_limit_) return result;
        }
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// the generation

void TheoryManager::new_interface_eq_var(int32_t v, Term* e)
{
  engine_->set_polarity(v, true);
  interface_eq_vars_.insert(v);
  if (itp_groups_ != nullptr) add_atom_to_itp_groups(v, e);
  if (polarity_checker_ != nullptr) {
    polarity_checker_->add_literal(e, false);
    polarity_checker_->add_literal(e, true);
  }
}

void TheoryManager::check_existing_interface_eq(int32_t v, Term* e, int32_t& result)
{
  engine_->set_decision_var(v, true);
  const int32_t level = engine_->var_level(v);
  const uint8_t value = engine_->value(2 * v);
  bool revisit = false;
  if (level != 0 && value != MODEL_UNDEF) {
    const bool pure_eq = config_->la.pure_equality_filtering &&
                         term_manager_->is_subtype(e->arg(0)->get_type(), term_manager_->real_type);
    const bool filtering = config_->pure_literal_filtering || config_->la.pure_equality_filtering;
    bool decided = false;
    if ((config_->pure_literal_filtering || pure_eq) && polarity_checker_ != nullptr) {
      const int p = polarity_checker_->get_polarity(e);
      if ((value == MODEL_TRUE && p == 1) || (value == MODEL_FALSE && p == 2)) {
        revisit = true;
        decided = true;
      }
    }
    if (!decided && !(filtering && value == MODEL_TRUE)) {
      const int32_t lit = 2 * v + (value == MODEL_TRUE ? 0 : 1);
      revisit = engine_->ghost_filtering() && engine_->reason_is_learnt(v) && engine_->is_ghost(lit, true);
    }
  }
  if (polarity_checker_ != nullptr) {
    polarity_checker_->add_literal(e, false);
    polarity_checker_->add_literal(e, true);
  }
  if (revisit && (result == -1 || level - 1 < result)) result = level - 1;
}

int32_t TheoryManager::generate_interface_equalities(bool& generated)
{
  generated = false;
  if (!enabled_[EUF]) {
    if (log_on(2))
      log(2) << "not generating interface equalities because the EUF solver" << " is not enabled"
             << Logger::endl;
    return -1;
  }
  const int32_t policy = config_->interface_eq_policy;
  if (policy == 3) {
    if (log_on(2))
      log(2) << "not generating interface equalities because policy is OFF "
             << "in the configuration" << Logger::endl;
    return -1;
  }
  const bool interpolation = config_->owner != nullptr && config_->owner->interpolation;
  if (interpolation && itp_groups_ == nullptr)
    throw error("interpolation is on but no interpolation-group table is set");
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i]) solvers_[i]->build_abstract_model();
  const bool removed = atoms_removed_;
  atoms_removed_ = false;

  // the candidates: one term per EUF class with equality propagation
  TermSet().swap(candidate_terms_);
  for (auto& t : interface_terms_)
    candidate_terms_.insert(config_->eq_propagation ? euf_solver()->get_root(t.key) : t.key);

  // the pairs on which a theory's model and EUF's disagree
  TermList batch;
  for (int mode = interpolation ? 0 : 1;; mode = 1) {
    if (candidate_terms_.size() > ALL_PAIRS_LIMIT) {
      if (collect_model_equalities(batch, mode)) break;
    } else {
      for (size_t i = 0; i < solvers_.size(); ++i)
        if (enabled_[i]) solvers_[i]->build_abstract_model();
      bool new_atom = false;
      const InterfacePairIterator end = InterfacePairIterator::end(this);
      for (InterfacePairIterator it = InterfacePairIterator::begin(this); it != end; ++it) {
        Term* a = (*it).first;
        Term* b = (*it).second;
        if (config_->eq_propagation && !seen_as_arguments_together(a, b)) continue;
        int euf_answer = -1;
        bool qualified = false;
        for (size_t i = 1; i < solvers_.size() && !qualified; ++i) {
          if (!enabled_[i]) continue;
          const int answer = solvers_[i]->are_equal_in_model(a, b);
          if (answer != MODEL_TRUE && (config_->eq_propagation || answer != MODEL_FALSE)) continue;
          if (euf_answer == -1) euf_answer = solvers_[EUF]->are_equal_in_model(a, b);
          qualified = (answer == MODEL_TRUE && euf_answer == MODEL_FALSE) ||
                      (answer == MODEL_FALSE && euf_answer == MODEL_TRUE);
        }
        if (!qualified) continue;
        if (mode == 0 && !itp_groups_->have_common_group(a, b, false)) continue;
        Term* e = make_interface_equality(term_manager_, a, b);
        batch.push_back(e);
        if (engine_->find_var(e) == -1) new_atom = true;
        if (batch.size() > batch_limit_) break;
      }
      if (new_atom) break;
    }
    if (mode == 1) break;
  }

  // the atoms; those made here add no interface terms of their own
  struct RestoreSkip {
    bool& flag;
    bool saved;
    ~RestoreSkip() { flag = saved; }
  } restore{skip_interface_analysis_, skip_interface_analysis_};
  skip_interface_analysis_ = true;
  uint64_t added = 0, extra = 0;
  int32_t result = -1;
  if (policy == 1 || (policy == 2 && removed && interface_terms_.size() <= ALL_PAIRS_LIMIT)) {
    const InterfacePairIterator end = InterfacePairIterator::end(this);
    for (InterfacePairIterator it = InterfacePairIterator::begin(this); it != end; ++it) {
      Term* a = (*it).first;
      Term* b = (*it).second;
      if (policy == 2) {
        bool interesting = false;
        for (size_t i = 1; i < solvers_.size() && !interesting; ++i)
          if (enabled_[i] && solvers_[i]->is_interesting_equality(a, b)) interesting = true;
        if (!interesting) continue;
      }
      Term* e = make_interface_equality(term_manager_, a, b);
      if (engine_->find_var(e) != -1) continue;
      int32_t v = -1;
      if (!engine_->get_or_create_var(e, v)) continue;
      if (log_on(2))
        log(2) << "added interface equality: " << TermRef(term_manager_, e) << " - " << v << Logger::endl;
      new_interface_eq_var(v, e);
      engine_->set_decision_var(v, false);
      ++extra;
    }
  }
  for (Term* e : batch) {
    int32_t v = -1;
    if (engine_->get_or_create_var(e, v)) {
      ++added;
      if (log_on(4)) log(4) << "added interface equality: " << TermRef(term_manager_, e) << Logger::endl;
      new_interface_eq_var(v, e);
    } else {
      check_existing_interface_eq(v, e, result);
    }
    if (engine_->ghost_filtering()) {
      engine_->exempt(v);
      engine_->requeue(v);
    }
  }
  necessary_interface_eqs_ += added;
  extra_interface_eqs_ += extra;
  if (log_on(2)) log(2) << "generated " << added << " interface equalities" << Logger::endl;
  generated = generated || added > 0;
  return result;
}

}  // namespace tblt
