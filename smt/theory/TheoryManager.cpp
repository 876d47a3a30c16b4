#include "smt/theory/TheoryManager.h"

#include <fstream>
#include <sstream>

#include "smt/Logger.h"
#include "smt/arr/ArrSolverInterface.h"
#include "smt/PolarityChecker.h"
#include "smt/TerminationTest.h"
#include "smt/bv/BVSolverInterface.h"
#include "smt/dpll/DpllProof.h"
#include "smt/euf/EufSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/CardinalityChecker.h"
#include "smt/theory/EqExchange.h"
#include "smt/theory/ModelComputer.h"
#include "smt/theory/LaSolverInterface.h"

namespace tblt {

TheoryManager::TheoryManager(const TheoryConfig& config, TermManager* tm, TheoryEngine* engine,
                             const SolverFactory& factory)
    : config_(&config),
      term_manager_(tm),
      engine_(engine),
      logger_(nullptr),
      owns_logger_(true),
      termination_test_(nullptr),
      polarity_checker_(nullptr),
      eq_exchange_(nullptr),
      conflict_solver_(-1),
      implied_cursor_(0),
      next_lemma_id_(1),
      lemma_source_(nullptr),
      lemma_source_set_(false),
      dump_counter_(1),
      skip_interface_analysis_(false),
      atoms_removed_(true),
      batch_limit_(0),
      necessary_interface_eqs_(0),
      extra_interface_eqs_(0),
      itp_groups_(nullptr),
      cardinality_checker_(nullptr),
      model_computer_(nullptr)
{
  try {
    logger_ = new Logger();
    solvers_.reserve(SOLVER_COUNT);
    solvers_.push_back(new EufSolverInterface(config.euf, tm));
    solvers_.push_back(new LaSolverInterface(config.la, tm));
    solvers_.push_back(new BVSolverInterface(&config.bv, tm, engine != nullptr ? engine->dpll_solver() : nullptr));
    solvers_.push_back(new UnavailableTheorySolver(tm, "fp"));
    solvers_.push_back(new ArrSolverInterface(config.arr, tm, euf_solver()));
    solvers_.push_back(new UnavailableTheorySolver(tm, "na"));
    for (size_t i = 1; factory && i < solvers_.size(); ++i) {
      if (TheorySolver* s = factory(i, tm)) {
        delete solvers_[i];
        solvers_[i] = s;
      }
    }
    // the array solver's model builder reads the other theories' models
    // through the computer
    model_computer_ = new TManagerModelComputer(this, ARR);
    if (auto* arrays = dynamic_cast<ArrSolverInterface*>(solvers_[ARR])) arrays->set_model_computer(model_computer_);
    enabled_ = {config.euf.enabled, config.la.enabled, config.bv.enabled,
                config.fp.enabled,  config.arr.enabled, config.na.enabled};
    stats_.resize(SOLVER_COUNT);
    if (config.eq_propagation) eq_exchange_ = new EqExchange();
    if (config.arr.enabled) {
      euf_solver()->add_ack_kind(static_cast<uint32_t>(SymbolTag::ARRAY_READ));
      euf_solver()->add_ack_kind(static_cast<uint32_t>(SymbolTag::ARRAY_WRITE));
    }
    if (eq_exchange_ != nullptr) {
      for (size_t i = 0; i < SOLVER_COUNT; ++i) {
        if (!enabled_[i]) continue;
        solvers_[i]->create_eq_propagator(eq_exchange_);
        eq_exchange_->add_solver(solvers_[i]);
      }
    }
    if (enabled_[EUF]) {
      cardinality_checker_ = new CardinalityChecker(euf_solver()->get_egraph());
      for (size_t i = 1; i < SOLVER_COUNT; ++i)
        if (enabled_[i]) cardinality_checker_->add_value_solver(solvers_[i]);
    }
    batch_limit_ = config.interface_eq_batch_size == 0
                       ? ~uint64_t(0)
                       : static_cast<uint64_t>(config.interface_eq_batch_size);
  } catch (...) {
    delete cardinality_checker_;
    delete model_computer_;
    for (TheorySolver* s : solvers_) delete s;
    delete eq_exchange_;
    delete logger_;
    throw;
  }
}

TheoryManager::~TheoryManager()
{
  delete cardinality_checker_;
  delete model_computer_;
  for (TheorySolver* s : solvers_) delete s;
  delete eq_exchange_;
  if (owns_logger_) delete logger_;
}

EufSolverInterface* TheoryManager::euf_solver() const
{
  return static_cast<EufSolverInterface*>(solvers_[EUF]);
}

void TheoryManager::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  owns_logger_ = false;
  logger_ = logger;
  for (TheorySolver* s : solvers_) s->set_logger(logger);
  if (cardinality_checker_ != nullptr) cardinality_checker_->set_logger(logger);
}

void TheoryManager::set_termination_test(TerminationTest* test)
{
  termination_test_ = test;
  for (TheorySolver* s : solvers_) s->set_termination_test(test);
}

void TheoryManager::set_polarity_checker(PolarityChecker* checker)
{
  polarity_checker_ = checker;
  for (TheorySolver* s : solvers_) s->set_polarity_checker(checker);
}

void TheoryManager::set_itp_groups(itp::AtomClassifier* groups)
{
  itp_groups_ = groups;
  for (TheorySolver* s : solvers_) s->set_itp_groups(groups);
}

TheorySolver* TheoryManager::solver_by_name(const std::string& name) const
{
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i] && solvers_[i]->name() == name) return solvers_[i];
  return nullptr;
}

// ---------------------------------------------------------------------------
// logging and literals

bool TheoryManager::log_on(int level) const
{
  return logger_ != nullptr && level <= logger_->verbosity && logger_->section_enabled("TMANAGER");
}

Logger& TheoryManager::log(int level)
{
  return logger_->section("TMANAGER").level(level) << "TMANAGER - ";
}

Term* TheoryManager::var_atom(int32_t var) const
{
  return var >= 0 && static_cast<size_t>(var) < var_atoms_.size() ? var_atoms_[var] : nullptr;
}

TermLit TheoryManager::term_lit(int32_t lit) const
{
  Term* atom = var_atom(lit >> 1);
  return atom == nullptr ? 0 : make_term_lit(atom, (lit & 1) != 0);
}

int32_t TheoryManager::dpll_lit(TermLit lit) const
{
  const int32_t v = engine_->find_var(term_lit_atom(lit));
  return 2 * v + (term_lit_negated(lit) ? 1 : 0);
}

bool TheoryManager::is_boolean_var(int32_t var) const
{
  return var >= 0 && static_cast<size_t>(var) < boolean_vars_.size() && boolean_vars_[var];
}

// ---------------------------------------------------------------------------
// atoms

void TheoryManager::tell_atom(Term* atom, int32_t v)
{
  if (static_cast<size_t>(v) >= boolean_vars_.size()) {
    const size_t n = std::max<size_t>(v + 1, 2 * boolean_vars_.size());
    boolean_vars_.resize(n, false);
    var_marks_.resize(n, 255);
    owners_.resize(n, 0);
    var_atoms_.resize(n, nullptr);
  }
  var_atoms_[v] = atom;
  TermManager* tm = term_manager_;
  if (atom->arity() == 0 && atom->get_type() == tm->bool_type) {
    boolean_vars_[v] = true;
    return;
  }
  Symbol* s = atom->symbol;
  const bool connective = s == tm->true_symbol || s == tm->false_symbol || s == tm->and_symbol ||
                          s == tm->or_symbol || s == tm->not_symbol || s == tm->iff_symbol;
  if (atom->get_type() != tm->bool_type || connective) {
    boolean_vars_[v] = true;
    return;
  }
  boolean_vars_[v] = false;
  owners_[v] = 0;
  for (size_t i = 0; i < solvers_.size(); ++i) {
    if (!enabled_[i]) continue;
    if (solvers_[i]->tell_atom(atom) > 255) owners_[v] |= static_cast<uint8_t>(1u << i);
  }
  trail_.push_back(TrailRecord{VAR_MARK, v, nullptr, nullptr, 0});
  if (skip_interface_analysis_ || interface_eq_vars_.find(v) != nullptr) return;
  collect_interface_terms(atom, owners_[v]);
}

void TheoryManager::remove_atom(Term* atom, int32_t v)
{
  const size_t keep = static_cast<size_t>(v) + 1;
  if (boolean_vars_.size() > keep) {
    boolean_vars_.resize(keep);
    var_marks_.resize(keep);
    owners_.resize(keep);
    var_atoms_.resize(keep);
  }
  if (static_cast<size_t>(v) < boolean_vars_.size() && !boolean_vars_[v]) {
    if (enabled_[EUF]) solvers_[EUF]->retract_atom(atom);
    for (size_t i = 1; i < solvers_.size(); ++i)
      if (owners_[v] & (1u << i)) solvers_[i]->retract_atom(atom);
    undo_trail(v);
  }
  if (static_cast<size_t>(v) < boolean_vars_.size()) {
    boolean_vars_.resize(v);
    var_marks_.resize(v);
    owners_.resize(v);
    var_atoms_.resize(v);
  }
  atoms_removed_ = true;
}

void TheoryManager::undo_record(const TrailRecord& r)
{
  switch (r.kind) {
    case INTERFACE:
      for (TheorySolver* s : solvers_) s->remove_interface_term(r.term);
      interface_terms_.erase(r.term);
      break;
    case OWNER_BIT: {
      auto* e = term_groups_.find(r.term);
      if (e != nullptr && (e->value.mask & (1u << r.number))) {
        e->value.mask &= static_cast<uint16_t>(~(1u << r.number));
        if (--e->value.count == 0) term_groups_.erase(r.term);
      }
      break;
    }
    case POSITION: {
      auto* e = argument_positions_.find(r.term);
      if (e != nullptr) {
        e->value.erase(std::make_pair(r.symbol, r.number));
        if (e->value.empty()) argument_positions_.erase(r.term);
      }
      break;
    }
    case VAR_EQ:
      variable_equalities_.erase(r.term);
      for (size_t side = 0; side < 2; ++side) {
        auto* e = equalities_of_term_.find(r.term->arg(side));
        if (e == nullptr) continue;
        e->value.erase(r.term);
        if (e->value.empty()) equalities_of_term_.erase(r.term->arg(side));
      }
      break;
    default:
      break;
  }
}

void TheoryManager::undo_trail(int64_t payload)
{
  interface_eq_vars_.erase(static_cast<int32_t>(payload));
  while (!trail_.empty()) {
    const TrailRecord r = trail_.back();
    undo_record(r);
    trail_.pop_back();
    if (r.kind == VAR_MARK && r.payload == payload) break;
  }
}

void TheoryManager::push()
{
  trail_.push_back(TrailRecord{VAR_MARK, -1, nullptr, nullptr, 0});
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i]) solvers_[i]->push();
}

void TheoryManager::pop()
{
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i]) solvers_[i]->pop();
  undo_trail(-1);
}

// ---------------------------------------------------------------------------
// interface terms

bool TheoryManager::is_var_term(Term* t) const
{
  return term_manager_->is_variable(t->symbol) || term_manager_->is_term_ite(t->symbol);
}

void TheoryManager::make_interface(Term* c)
{
  if (!interface_terms_.insert(c).second) return;
  new_terms_.push_back(c);
  trail_.push_back(TrailRecord{INTERFACE, 0, c, nullptr, 0});
}

void TheoryManager::give_owner_bit(Term* c, int32_t bit)
{
  OwnerRecord& r = term_groups_.find_or_insert(c).first->value;
  if (r.mask & (1u << bit)) return;
  r.mask |= static_cast<uint16_t>(1u << bit);
  ++r.count;
  trail_.push_back(TrailRecord{OWNER_BIT, 0, c, nullptr, bit});
}

uint16_t TheoryManager::owner_count(Term* c) const
{
  auto* e = term_groups_.find(c);
  return e != nullptr ? e->value.count : 0;
}

void TheoryManager::record_position(Term* c, Symbol* s, int32_t position)
{
  PositionSet& set = argument_positions_.find_or_insert(c).first->value;
  if (set.insert(std::make_pair(s, position)).second)
    trail_.push_back(TrailRecord{POSITION, 0, c, s, position});
}

void TheoryManager::record_variable_equality(Term* eq)
{
  if (!variable_equalities_.insert(eq).second) return;
  trail_.push_back(TrailRecord{VAR_EQ, 0, eq, nullptr, 0});
  new_variable_equalities_.push_back(eq);
  equalities_of_term_.find_or_insert(eq->arg(0)).first->value.insert(eq);
  equalities_of_term_.find_or_insert(eq->arg(1)).first->value.insert(eq);
}

bool TheoryManager::owned_by_group(size_t g, Term* t, TheorySolver** owner)
{
  for (TheorySolver* s : groups_[g]) {
    if (!s->is_alien(t)) {
      if (owner != nullptr) *owner = s;
      return true;
    }
  }
  return false;
}

void TheoryManager::scan_arguments(Term* t, size_t g, bool positions)
{
  TermManager* tm = term_manager_;
  for (size_t i = 0; i < t->arity(); ++i) {
    Term* c = t->arg(i);
    if (owned_by_group(g, c, nullptr)) {
      if (is_var_term(c)) {
        give_owner_bit(c, static_cast<int32_t>(g));
        if (owner_count(c) >= 2) make_interface(c);
      }
    } else {
      if (log_on(4))
        log(4) << "child " << TermRef(tm, c) << " is alien, so it is " << "an interface term"
               << Logger::endl;
      make_interface(c);
      if (g == 1)
        for (size_t k = 0; k < c->arity(); ++k) make_interface(c->arg(k));
    }
    if (positions) {
      if (tm->get_type_cardinality(c->get_type()))
        make_interface(c);
      else if (config_->owner != nullptr && config_->owner->model_generation &&
               tm->is_array_read(c->symbol))
        make_interface(c);
      record_position(c, t->symbol, static_cast<int32_t>(i));
    }
  }
}

int TheoryManager::visit(Term* t)
{
  TermManager* tm = term_manager_;
  const bool is_eq = tm->equal_symbols.find(t->symbol) != nullptr;
  if (is_eq && is_var_term(t->arg(0)) && is_var_term(t->arg(1))) {
    record_variable_equality(t);
    return 1;
  }
  const bool ite = tm->is_term_ite(t->symbol);
  bool owned = false;
  for (size_t g = 0; g < 2; ++g) {
    TheorySolver* owner = nullptr;
    if (!owned_by_group(g, t, &owner)) continue;
    owned = true;
    if (log_on(4)) log(4) << TermRef(tm, t) << " is owned by: " << owner->name() << Logger::endl;
    if (g == 0) {
      if (t->arity() == 0 || ite) continue;
      scan_arguments(t, 0, !is_eq);
      if (is_eq) {
        bool applied = false;
        for (size_t side = 0; side < 2; ++side) {
          Term* c = t->arg(side);
          Term* d = t->arg(1 - side);
          if (d->arity() == 0) continue;
          if (owned_by_group(0, c, nullptr)) {
            record_position(c, d->symbol, -1);
            applied = true;
          }
        }
        if (applied && variable_equalities_.find(t) == nullptr) {
          if (log_on(4)) log(4) << "considering extra const eq " << TermRef(tm, t) << Logger::endl;
          record_variable_equality(t);
        }
      }
    } else {
      if (ite) return 1;
      if (t->arity() == 0) continue;
      scan_arguments(t, 1, false);
    }
  }
  if (ite) return 1;
  if (owned || !is_eq) return 2;
  bool variable_side = false;
  for (size_t side = 0; side < 2; ++side) {
    Term* c = t->arg(side);
    if (is_var_term(c))
      variable_side = true;
    else if (config_->owner != nullptr && config_->owner->model_generation &&
             tm->is_array_read(c->symbol))
      make_interface(c);
  }
  if (!variable_side) {
    if (log_on(4))
      log(4) << TermRef(tm, t) << " is a mixed equality, so both children "
             << "are interface terms" << Logger::endl;
    make_interface(t->arg(0));
    make_interface(t->arg(1));
  }
  return 2;
}

void TheoryManager::propagate_owners(size_t trail_mark)
{
  for (Term* e : new_variable_equalities_) {
    for (size_t side = 0; side < 2; ++side) {
      Term* receiver = e->arg(side);
      Term* source = e->arg(1 - side);
      auto* src = term_groups_.find(source);
      for (int32_t g = 0; g < 2; ++g)
        if (src != nullptr && (src->value.mask & (1u << g))) give_owner_bit(receiver, g);
      if (owner_count(receiver) >= 2) make_interface(receiver);
    }
  }
  for (size_t i = trail_mark; i < trail_.size(); ++i) {
    if (trail_[i].kind != OWNER_BIT) continue;
    Term* v = trail_[i].term;
    const int32_t g = trail_[i].number;
    auto* eqs = equalities_of_term_.find(v);
    if (eqs == nullptr) continue;
    TermList list;
    for (auto& e : eqs->value) list.push_back(e.key);
    for (Term* e : list) {
      Term* w = e->arg(0) == v ? e->arg(1) : e->arg(0);
      give_owner_bit(w, g);
      if (owner_count(w) >= 2) make_interface(w);
    }
  }
}

void TheoryManager::collect_interface_terms(Term* atom, uint8_t owners)
{
  new_terms_.clear();
  new_variable_equalities_.clear();
  groups_[0].clear();
  groups_[1].clear();
  const size_t trail_mark = trail_.size();
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i]) groups_[solvers_[i]->uses_egraph() ? 0 : 1].push_back(solvers_[i]);
  if (groups_[0].empty() || groups_[1].empty()) {
    if (log_on(3))
      log(3) << "theory combination not needed because some theory solvers "
             << "are not enabled, not collecting interface terms" << Logger::endl;
    return;
  }
  // the walk: depth first with entered (bit 1) and done (bit 2) marks
  std::vector<Term*> visited;
  std::vector<Term*> stack(1, atom);
  auto mark = [this](Term* t) -> uint8_t& {
    if (t->id >= walk_marks_.size()) walk_marks_.resize(std::max<size_t>(t->id + 1, 2 * walk_marks_.size()), 0);
    return walk_marks_[t->id];
  };
  try {
    bool stop = false;
    while (!stack.empty() && !stop) {
      Term* t = stack.back();
      uint8_t& m = mark(t);
      if (m & 2) {
        stack.pop_back();
        continue;
      }
      bool post = (m & 1) != 0;
      if (!post) {
        const int res = visit(t);
        mark(t) |= 1;
        visited.push_back(t);
        if (res == 0) break;
        if (res == 2) {
          bool pushed = false;
          for (size_t i = 0; i < t->arity(); ++i) {
            if (!(mark(t->arg(i)) & 2)) {
              stack.push_back(t->arg(i));
              pushed = true;
            }
          }
          if (pushed) continue;
        }
        post = true;
      }
      mark(t) |= 2;
      // the post-visit does nothing and always continues
      stack.pop_back();
    }
  } catch (...) {
    for (Term* t : visited) walk_marks_[t->id] = 0;
    throw;
  }
  for (Term* t : visited) walk_marks_[t->id] = 0;
  // an equality of two terms foreign to a solver that still took it: the
  // solver gives both sides values of its own, so they are shared
  if (term_manager_->equal_symbols.find(atom->symbol) != nullptr) {
    for (size_t i = 0; i < solvers_.size(); ++i) {
      if (!enabled_[i] || solvers_[i]->uses_egraph() || !(owners & (1u << i))) continue;
      if (!solvers_[i]->is_alien(atom)) continue;
      make_interface(atom->arg(0));
      make_interface(atom->arg(1));
    }
  }
  propagate_owners(trail_mark);
  for (Term* t : new_terms_)
    for (size_t i = 0; i < solvers_.size(); ++i)
      if (enabled_[i]) solvers_[i]->add_interface_term(t);
}

// ---------------------------------------------------------------------------
// search

void TheoryManager::new_decision_level()
{
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i]) solvers_[i]->new_decision_level();
}

void TheoryManager::cancel_until(int32_t level)
{
  if (eq_exchange_ != nullptr) eq_exchange_->hold();
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (enabled_[i]) solvers_[i]->cancel_until(static_cast<uint32_t>(level));
  conflict_solver_ = -1;
  if (eq_exchange_ != nullptr) eq_exchange_->flush();
}

void TheoryManager::write_dpll_lit(int32_t lit)
{
  if (lit & 1) *logger_ << "~";
  *logger_ << (lit >> 1);
}

bool TheoryManager::filtered(int32_t lit, Term* atom) const
{
  const int32_t v = lit >> 1;
  if (engine_->ghost_filtering() && engine_->reason_is_learnt(v) && engine_->is_ghost(lit, true))
    return true;
  if (config_->pure_literal_filtering && polarity_checker_ != nullptr) {
    const int p = polarity_checker_->get_polarity(atom);
    if ((p == 1 && !(lit & 1)) || (p == 2 && (lit & 1))) return true;
  }
  return false;
}

void TheoryManager::assign(int32_t lit, bool filter)
{
  const TermLit t = term_lit(lit);
  if (t == 0) return;
  const int32_t v = lit >> 1;
  if (filter && engine_->var_level(v) != 0 && filtered(lit, term_lit_atom(t))) {
    if (log_on(2)) {
      log(2) << "filtering out ";
      if (term_lit_negated(t))
        *logger_ << "(not " << TermRef(term_manager_, term_lit_atom(t)) << ")";
      else
        *logger_ << TermRef(term_manager_, term_lit_atom(t));
      *logger_ << Logger::endl;
    }
    return;
  }
  for (size_t i = 0; i < solvers_.size() && conflict_solver_ == -1; ++i) {
    if (!(owners_[v] & (1u << i))) continue;
    if (!solvers_[i]->assume_lit(t)) {
      ++stats_[i].conflicts;
      conflict_solver_ = static_cast<int32_t>(i);
    }
  }
}

void TheoryManager::visit_solver_check(size_t i, bool complete)
{
  if (conflict_solver_ != -1 || !enabled_[i]) return;
  ++stats_[i].total_calls;
  if (complete) ++stats_[i].complete_calls;
  if (!solvers_[i]->check(!complete)) {
    ++stats_[i].conflicts;
    conflict_solver_ = static_cast<int32_t>(i);
  }
}

void TheoryManager::check()
{
  const bool low = config_->euf.low_priority;
  if (low)
    for (size_t i = 1; i < solvers_.size(); ++i) visit_solver_check(i, false);
  for (size_t i = 0; i < solvers_.size(); ++i) visit_solver_check(i, false);
  implied_cursor_ = low ? 1 : 0;
}

bool TheoryManager::complete_check()
{
  for (size_t i = 0; i < solvers_.size(); ++i) visit_solver_check(i, true);
  implied_cursor_ = config_->euf.low_priority ? 1 : 0;
  return !in_conflict();
}

void TheoryManager::get_conflict(std::vector<int32_t>& out)
{
  lit_buffer_.clear();
  solvers_[conflict_solver_]->get_conflict(lit_buffer_);
  out.clear();
  for (TermLit l : lit_buffer_) out.push_back(dpll_lit(l));
  if (log_on(1) && !out.empty()) {
    log(1) << "Conflict: ";
    for (size_t i = 0; i + 1 < out.size(); ++i) {
      write_dpll_lit(out[i]);
      *logger_ << " ";
    }
    write_dpll_lit(out.back());
    *logger_ << " .." << Logger::endl;
  }
  if (config_->owner != nullptr && config_->owner->debug.dump_theory_lemmas)
    dump_theory_lemma(0, lit_buffer_, false);
}

dpll::proof::TheoryProof* TheoryManager::get_conflict_proof()
{
  TheorySolver* s = solvers_[conflict_solver_];
  return new dpll::proof::TheoryProof(s, s->get_conflict_proof());
}

int32_t TheoryManager::get_next_implied()
{
  for (;;) {
    if (implied_cursor_ >= solvers_.size()) return -2;
    if (!enabled_[implied_cursor_]) {
      ++implied_cursor_;
      continue;
    }
    const TermLit lit = solvers_[implied_cursor_]->get_next_implied();
    if (lit == 0) {
      ++implied_cursor_;
      continue;
    }
    const int32_t v = engine_->find_var(term_lit_atom(lit));
    if (v < 0) continue;
    const int32_t l = 2 * v + (term_lit_negated(lit) ? 1 : 0);
    if (engine_->value(l) != 2) continue;
    if (engine_->var_level(v) != 0 && filtered(l, term_lit_atom(lit))) continue;
    ++stats_[implied_cursor_].implications;
    implied_by_.find_or_insert(lit).first->value = static_cast<int32_t>(implied_cursor_);
    return l;
  }
}

bool TheoryManager::get_explanation(int32_t lit, bool needed, std::vector<int32_t>& out)
{
  const TermLit t = term_lit(lit);
  auto* e = implied_by_.find(t);
  if (e == nullptr) throw error("no theory solver implied the literal");
  const int32_t i = e->value;
  lit_buffer_.clear();
  if (!solvers_[i]->get_explanation(t, needed, lit_buffer_)) return false;
  ++stats_[i].explanations;
  out.clear();
  for (TermLit l : lit_buffer_) out.push_back(dpll_lit(l));
  if (config_->owner != nullptr && config_->owner->debug.dump_theory_lemmas)
    dump_theory_lemma(t, lit_buffer_, false);
  return true;
}

dpll::proof::TheoryProof* TheoryManager::get_explanation_proof(int32_t lit)
{
  const TermLit t = term_lit(lit);
  auto* e = implied_by_.find(t);
  if (e == nullptr) throw error("no theory solver implied the literal");
  TheorySolver* s = solvers_[e->value];
  return new dpll::proof::TheoryProof(s, s->get_explanation_proof(t));
}

bool TheoryManager::has_lemma()
{
  lemma_source_ = nullptr;
  lemma_source_set_ = false;
  for (size_t i = 0; i < solvers_.size(); ++i) {
    if (enabled_[i] && solvers_[i]->has_lemma()) {
      lemma_source_ = solvers_[i];
      lemma_source_set_ = true;
      return true;
    }
  }
  return cardinality_checker_ != nullptr && cardinality_checker_->has_clauses();
}

int32_t TheoryManager::get_lemma(std::vector<int32_t>& out, bool& first_flag, bool& second_flag)
{
  lit_buffer_.clear();
  int32_t id;
  if (!free_lemma_ids_.empty()) {
    id = free_lemma_ids_.back();
    free_lemma_ids_.pop_back();
  } else {
    id = next_lemma_id_++;
  }
  LemmaRecord record;
  LemmaEntry entry;
  if (lemma_source_set_) {
    record = lemma_source_->get_lemma(lit_buffer_);
    entry.solver = lemma_source_;
  } else {
    TermList clause;
    record = cardinality_checker_->pop_clause(clause);
    for (Term* a : clause) lit_buffer_.push_back(make_term_lit(a, false));
    entry.solver = nullptr;
  }
  entry.handle = record.handle;
  lemmas_.find_or_insert(id).first->value = entry;
  first_flag = (record.flags & 1) != 0;
  second_flag = (record.flags & 1) != 0 && (record.flags & 16) == 0;
  int32_t related = -1;
  if ((record.flags & 4) && record.related_term != nullptr)
    related = engine_->find_var(record.related_term);
  out.clear();
  for (TermLit l : lit_buffer_) {
    Term* atom = term_lit_atom(l);
    skip_interface_analysis_ = (record.flags & 2) != 0;
    int32_t v = -1;
    bool created;
    try {
      if (polarity_checker_ != nullptr) polarity_checker_->add_literal(atom, term_lit_negated(l));
      created = engine_->get_or_create_var(atom, v);
    } catch (...) {
      skip_interface_analysis_ = false;
      throw;
    }
    skip_interface_analysis_ = false;
    if (created) {
      if (record.flags & 2) interface_eq_vars_.insert(v);
      if (related != -1) engine_->link_var(v, related);
      if (itp_groups_ != nullptr && (record.flags & 8)) {
        // the new atom joins the interpolation groups of the atom it came
        // from, or else those whose vocabulary covers it
        const int32_t from = record.related_term == nullptr ? -1
                             : related != -1               ? related
                                                           : engine_->find_var(record.related_term);
        if (record.related_term != nullptr) {
          if (from != -1) itp_groups_->add_atom_like(v, from);
        } else {
          for (int32_t g : itp_groups_->groups_of_term(atom, false)) itp_groups_->add_atom(v, g);
        }
      }
      if ((record.flags & 32) && config_->owner != nullptr && config_->owner->model_generation)
        engine_->set_frozen(v, true);
    }
    out.push_back(2 * v + (term_lit_negated(l) ? 1 : 0));
  }
  if (config_->owner != nullptr && config_->owner->debug.dump_theory_lemmas)
    dump_theory_lemma(0, lit_buffer_, true);
  return id;
}

dpll::proof::TheoryProof* TheoryManager::get_lemma_proof(int32_t id)
{
  auto* e = lemmas_.find(id);
  if (e == nullptr) throw error("unknown lemma id " + std::to_string(id));
  if (e->value.solver == nullptr) return new dpll::proof::TheoryProof(nullptr, cardinality_checker_->pop_proof());
  return new dpll::proof::TheoryProof(e->value.solver, e->value.solver->get_lemma_proof(e->value.handle));
}

void TheoryManager::retract_lemma(int32_t id)
{
  auto* e = lemmas_.find(id);
  if (e == nullptr) throw error("unknown lemma id " + std::to_string(id));
  if (e->value.solver != nullptr)
    e->value.solver->retract_lemma(e->value.handle);
  else
    cardinality_checker_->retract_clause();
  free_lemma_ids_.push_back(id);
  lemmas_.erase(id);
}

// ---------------------------------------------------------------------------
// final check and models

int32_t TheoryManager::final_check()
{
  if (termination_test_ != nullptr && termination_test_->active()) termination_test_->check();
  bool generated = false;
  const int32_t r = generate_interface_equalities(generated);
  if (r < 0 && model_computer_ != nullptr) model_computer_->set_models_stale();
  if (generated || !enabled_[EUF]) return r;
  if (log_on(2)) log(2) << "checking cardinality..." << Logger::endl;
  prepare_model();
  const bool found = cardinality_checker_->check();
  if (log_on(2)) log(2) << (found ? "    FOUND" : "    no violation") << Logger::endl;
  return r;
}

void TheoryManager::prepare_model()
{
  if (enabled_[EUF]) euf_solver()->build_model(interface_terms_);
  for (size_t i = 1; i < solvers_.size(); ++i)
    if (enabled_[i]) solvers_[i]->prepare_model();
}

void TheoryManager::finish_model()
{
  if (enabled_[EUF]) cardinality_checker_->assert_forced_values();
  prepare_model();
  if (enabled_[EUF]) cardinality_checker_->retract_forced_values();
}

Term* TheoryManager::other_solvers_value(Term* u)
{
  Term* result = nullptr;
  if (interface_terms_.find(u) != nullptr) {
    for (size_t i = 1; i < solvers_.size(); ++i)
      if (enabled_[i])
        if (Term* v = solvers_[i]->get_model_value(u)) result = v;
    return result;
  }
  auto* g = term_groups_.find(u);
  if (g == nullptr) return nullptr;
  for (size_t i = 1; i < solvers_.size(); ++i) {
    if (!enabled_[i]) continue;
    const unsigned bit = solvers_[i]->uses_egraph() ? 1u : 2u;
    if (!(g->value.mask & bit)) continue;
    if (Term* v = solvers_[i]->get_model_value(u)) result = v;
  }
  return result;
}

Term* TheoryManager::get_model_value(Term* t)
{
  if (!enabled_[EUF]) {
    Term* result = nullptr;
    for (size_t i = 1; i < solvers_.size(); ++i)
      if (enabled_[i])
        if (Term* v = solvers_[i]->get_model_value(t)) result = v;
    return result != nullptr ? result : t;
  }
  if (config_->interface_eq_policy == 3) {
    if (Term* v = other_solvers_value(t)) return v;
    return solvers_[EUF]->get_model_value(t);
  }
  Term* r = solvers_[EUF]->get_model_value(t);
  if (r == nullptr) return nullptr;
  if (Term* v = other_solvers_value(r)) return v;
  if (const TermList* members = euf_solver()->get_model_class(r)) {
    for (Term* m : *members)
      if (Term* v = other_solvers_value(m)) return v;
  }
  return r;
}

// ---------------------------------------------------------------------------
// statistics and dumps

std::vector<TheoryManager::StatsSection> TheoryManager::get_statistics()
{
  std::vector<StatsSection> out;
  StatsSection first;
  first.pairs.emplace_back("necessary interface equalities", std::to_string(necessary_interface_eqs_));
  first.pairs.emplace_back("extra interface equalities", std::to_string(extra_interface_eqs_));
  out.push_back(first);
  for (size_t i = 0; i < solvers_.size(); ++i) {
    if (!enabled_[i]) continue;
    StatsSection s;
    s.name = solvers_[i]->name();
    const SolverStats& st = stats_[i];
    s.pairs.emplace_back("total calls", std::to_string(st.total_calls));
    s.pairs.emplace_back("complete calls", std::to_string(st.complete_calls));
    s.pairs.emplace_back("conflicts", std::to_string(st.conflicts));
    s.pairs.emplace_back("implications", std::to_string(st.implications));
    s.pairs.emplace_back("explanations", std::to_string(st.explanations));
    for (auto& p : solvers_[i]->get_statistics()) s.pairs.push_back(p);
    out.push_back(s);
  }
  return out;
}

void TheoryManager::dump_theory_lemma(TermLit head, const TermLitList& literals, bool negate)
{
  TermManager* tm = term_manager_;
  auto literal_term = [tm](TermLit l, bool neg) {
    Term* a = term_lit_atom(l);
    const bool negated = term_lit_negated(l) != neg;
    return negated ? tm->make_not(a) : a;
  };
  Term* f = head == 0 ? tm->true_term : literal_term(head, true);
  for (TermLit l : literals) f = tm->make_and(f, literal_term(l, negate));
  const std::string name = "tlemma_" + std::to_string(dump_counter_) + ".smt2";
  ++dump_counter_;
  std::ofstream out(name.c_str(), std::ios::out | std::ios::trunc);
  if (!out) return;
  SmtLib2TermPrinter printer(tm);
  printer.print_script(out, f);
  out << "(check-sat)\n";
}

}  // namespace tblt
