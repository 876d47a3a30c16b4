#include "smt/euf/EufSolver.h"

#include <algorithm>
#include <sstream>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/dpll/DpllProof.h"
#include "smt/euf/Interpolator.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/EqExchange.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {

namespace {

/* An equality that EUF derived, handed to the other solvers; explained
   by the e-graph when a receiver needs its reasons. */
class EufEq : public TheoryEq {
 public:
  EufEq(EufSolverInterface* solver, Term* lhs, Term* rhs) : TheoryEq(lhs, rhs), solver(solver) {}
  bool explain(TermLitList& out, proof::Proof** proof) override
  {
    return solver->explain_equality(lhs, rhs, out, proof);
  }
  TheoryEq* clone() const override
  {
    if (rhs->id < lhs->id) return new EufEq(solver, rhs, lhs);
    return new EufEq(solver, lhs, rhs);
  }
  void release() override { delete this; }

  EufSolverInterface* solver;
};

class EufEqPropagator : public euf::EqPropagator {
 public:
  EufEqPropagator(EufSolverInterface* solver, EqExchange* hub) : solver(solver), hub(hub) {}
  void propagate(Term* a, Term* b, uint64_t) override
  {
    EufEq eq(solver, b->id < a->id ? b : a, b->id < a->id ? a : b);
    hub->propagate(solver, eq);
  }

  EufSolverInterface* solver;
  EqExchange* hub;
};

bool proof_generation_of(const EufConfig& config)
{
  return config.owner != nullptr && config.owner->owner != nullptr &&
         config.owner->owner->proof_generation;
}

}  // namespace

EufSolverInterface::EufSolverInterface(const EufConfig& config, TermManager* tm)
    : TheorySolver(tm),
      accept_all_atoms(false),
      config_(&config),
      egraph_(nullptr),
      eq_propagator_(nullptr),
      decision_level_(0),
      push_depth_(0),
      last_proof_(nullptr),
      next_lemma_handle_(1),
      active_lemmas_(0),
      second_lemma_handle_(0),
      lemmas_generated_(0),
      lemmas_deleted_(0),
      explained_back_(false),
      interpolator_(nullptr)
{
  egraph_ = new euf::Solver(tm);
  egraph_->retell_terms = true;
  egraph_->proofs_enabled = proof_generation_of(config);
  egraph_->record_congruences = config.dyn_ack > 0;
  egraph_->set_logger(logger);
}

EufSolverInterface::~EufSolverInterface()
{
  delete interpolator_;
  delete eq_propagator_;
  proof::Proof::release(last_proof_);
  delete egraph_;
  for (auto& e : foreign_eqs_) e.value->release();
}

void EufSolverInterface::set_logger(Logger* l)
{
  TheorySolver::set_logger(l);
  egraph_->set_logger(l);
}

bool EufSolverInterface::log_on(int level) const
{
  return logger != nullptr && level <= logger->verbosity && logger->section_enabled("EUF");
}

Logger& EufSolverInterface::log(int level)
{
  return logger->section("EUF").level(level) << "EUF" << " - ";
}

void EufSolverInterface::write_lit(TermLit lit)
{
  Term* a = term_lit_atom(lit);
  if (term_lit_negated(lit))
    *logger << "(not " << TermRef(term_manager, a) << ")";
  else
    *logger << TermRef(term_manager, a);
}

euf::EqPropagator* EufSolverInterface::create_eq_propagator(EqExchange* hub)
{
  delete eq_propagator_;
  eq_propagator_ = nullptr;
  eq_propagator_ = new EufEqPropagator(this, hub);
  egraph_->set_eq_propagator(eq_propagator_);
  return eq_propagator_;
}

uint16_t EufSolverInterface::tell_atom(Term* atom)
{
  TermManager* tm = term_manager;
  Symbol* s = atom->symbol;
  const bool is_eq = tm->equal_symbols.find(s) != nullptr;
  bool euf_atom;
  if (!tm->is_interpreted(s)) {
    euf_atom = true;
  } else if (is_eq) {
    auto plain = [tm](Term* side) {
      return side->symbol->arity == 0 || tm->is_interpreted(side->symbol);
    };
    euf_atom = !(plain(atom->arg(0)) && plain(atom->arg(1)));
  } else {
    euf_atom = false;
  }
  const bool taken = euf_atom || accept_all_atoms || is_eq;
  if (log_on(4)) log(4) << "tell_atom: " << TermRef(tm, atom) << Logger::endl;
  egraph_->add_term(atom);
  return static_cast<uint16_t>((taken ? 0x100 : 0) | (euf_atom ? 1 : 0));
}

void EufSolverInterface::retract_atom(Term* atom)
{
  if (egraph_->find_node(atom) == nullptr) return;
  if (log_on(4)) log(4) << "retract_atom: " << TermRef(term_manager, atom) << Logger::endl;
  egraph_->retract_term(atom);
  size_t kept = 0;
  for (const auto& e : asserted_log_)
    if (term_lit_atom(e.first) != atom) asserted_log_[kept++] = e;
  asserted_log_.resize(kept);
}

void EufSolverInterface::new_decision_level()
{
  if (log_on(3)) log(3) << "new decision level: " << Logger::endl;
  egraph_->push_level();
  ++decision_level_;
}

void EufSolverInterface::replay_after_explanation(uint32_t target)
{
  explained_back_ = false;
  const uint32_t lowered = static_cast<uint32_t>(egraph_->get_level());
  auto assert_level = [this](uint32_t level) {
    for (const auto& e : asserted_log_) {
      if (e.second != level) continue;
      Term* atom = term_lit_atom(e.first);
      if (egraph_->find_node(atom) == nullptr) egraph_->add_term(atom);
      egraph_->assert_atom(atom, !term_lit_negated(e.first));
    }
  };
  if (target < lowered) {
    // the level that the explanation cut short goes away anyway
    egraph_->pop_levels(lowered - target);
  } else {
    // replace the cut level and assert again what the search still holds
    if (lowered > 0)
      egraph_->pop_levels(1);
    else
      assert_level(0);
    for (uint32_t level = std::max<uint32_t>(lowered, 1); level <= target; ++level) {
      egraph_->push_level();
      assert_level(level);
    }
  }
  decision_level_ = target;
  size_t kept = 0;
  for (const auto& e : asserted_log_)
    if (e.second <= target) asserted_log_[kept++] = e;
  asserted_log_.resize(kept);
}

void EufSolverInterface::cancel_until(uint32_t target)
{
  if (log_on(3)) log(3) << "canceling until: " << target << Logger::endl;
  if (explained_back_ && decision_level_ >= target) {
    replay_after_explanation(target);
    pending_lits_.clear();
    return;
  }
  if (decision_level_ >= target) {
    if (egraph_->get_level() < decision_level_)
      decision_level_ = static_cast<uint32_t>(egraph_->get_level());
    if (target < decision_level_) {
      egraph_->pop_levels(decision_level_ - target);
      decision_level_ = target;
    }
  }
  size_t kept = 0;
  for (const auto& e : asserted_log_)
    if (e.second <= decision_level_) asserted_log_[kept++] = e;
  asserted_log_.resize(kept);
  pending_lits_.clear();
}

void EufSolverInterface::push()
{
  ++push_depth_;
  egraph_->set_retell_bound(push_depth_);
}

void EufSolverInterface::pop()
{
  if (push_depth_ > 0) --push_depth_;
  egraph_->set_retell_bound(push_depth_);
}

bool EufSolverInterface::assume_lit(TermLit lit)
{
  if (log_on(4)) {
    log(4) << "assume lit: ";
    write_lit(lit);
    *logger << Logger::endl;
  }
  pending_lits_.push_back(lit);
  if (auto* e = foreign_eqs_.find(lit)) {
    e->value->release();
    foreign_eqs_.erase(lit);
  }
  return true;
}

bool EufSolverInterface::assume_eq(TheoryEq& eq)
{
  Term* e = make_interface_equality(term_manager, eq.lhs, eq.rhs);
  if (log_on(4)) log(4) << "assume eq: " << TermRef(term_manager, e) << Logger::endl;
  if (egraph_->find_node(e) != nullptr) return true;
  egraph_->add_term(e);
  const TermLit lit = make_term_lit(e, false);
  auto r = foreign_eqs_.find_or_insert(lit);
  if (r.first->value != nullptr) r.first->value->release();
  r.first->value = nullptr;
  r.first->value = eq.clone();
  pending_lits_.push_back(lit);
  return true;
}

bool EufSolverInterface::check(bool approximate)
{
  if (!pending_lits_.empty() && termination_test != nullptr && termination_test->active())
    termination_test->check();
  bool consistent = egraph_->is_consistent();
  while (consistent && !pending_lits_.empty()) {
    const TermLit lit = pending_lits_.front();
    if (log_on(4)) {
      log(4) << "assume: ";
      write_lit(lit);
      *logger << Logger::endl;
    }
    Term* atom = term_lit_atom(lit);
    if (egraph_->find_node(atom) == nullptr) egraph_->add_term(atom);
    egraph_->assert_atom(atom, !term_lit_negated(lit));
    asserted_log_.emplace_back(lit, decision_level_);
    pending_lits_.pop_front();
    consistent = egraph_->is_consistent();
  }
  if (log_on(4))
    log(4) << "check(" << (approximate ? 1 : 0) << "): " << (consistent ? 1 : 0) << Logger::endl;
  if (!consistent && approximate && config_->dyn_ack != 0) collect_ack_candidates();
  return consistent;
}

void EufSolverInterface::expand_foreign(TermLit lit, TermLitList& out)
{
  auto* e = foreign_eqs_.find(lit);
  if (e == nullptr) {
    out.push_back(lit);
    return;
  }
  TermLitList scratch;
  e->value->explain(scratch, nullptr);
  out.insert(out.end(), scratch.begin(), scratch.end());
}

void EufSolverInterface::fill_output(const TermList& atoms, bool first_negated, TermLitList& out)
{
  out.clear();
  out.reserve(atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (i == 0 && first_negated)
      out.push_back(make_term_lit(atoms[0], true));
    else
      expand_foreign(make_term_lit(atoms[i], false), out);
  }
}

void EufSolverInterface::get_conflict(TermLitList& out)
{
  out.clear();
  scratch_atoms_.clear();
  proof::Proof::release(last_proof_);
  last_proof_ = nullptr;
  bool first_negated = false;
  last_proof_ = egraph_->get_conflict(scratch_atoms_, first_negated);
  fill_output(scratch_atoms_, first_negated, out);
  if (log_on(4)) {
    log(4) << "get_conflict: " << "[ ";
    for (TermLit l : out) {
      write_lit(l);
      *logger << " ";
    }
    *logger << "]" << Logger::endl;
  }
}

proof::Proof* EufSolverInterface::get_conflict_proof()
{
  if (last_proof_ != nullptr) last_proof_->acquire();
  return last_proof_;
}

TermLit EufSolverInterface::get_next_implied()
{
  Term* t = nullptr;
  bool negated = false;
  uint64_t stamp = 0;
  while (egraph_->next_implied(t, negated, &stamp)) {
    const TermLit lit = make_term_lit(t, negated);
    if (foreign_eqs_.find(lit) != nullptr) continue;
    implied_stamps_.find_or_insert(t).first->value = stamp;
    if (log_on(4)) {
      log(4) << "get_next_implied: ";
      write_lit(lit);
      *logger << Logger::endl;
    }
    return lit;
  }
  return 0;
}

bool EufSolverInterface::get_explanation(TermLit implied, bool needed, TermLitList& out)
{
  if (!needed) return false;
  Term* atom = term_lit_atom(implied);
  auto* e = implied_stamps_.find(atom);
  const uint64_t stamp = e != nullptr ? e->value : egraph_->trail().size();
  scratch_atoms_.clear();
  proof::Proof::release(last_proof_);
  last_proof_ = nullptr;
  bool first_negated = false;
  if (stamp < egraph_->trail().size()) explained_back_ = true;
  last_proof_ = egraph_->explain_implied_at(atom, static_cast<size_t>(stamp),
                                            term_lit_negated(implied), scratch_atoms_,
                                            first_negated);
  fill_output(scratch_atoms_, first_negated, out);
  return true;
}

proof::Proof* EufSolverInterface::get_explanation_proof(TermLit) { return get_conflict_proof(); }

Term* EufSolverInterface::get_root(Term* t) const
{
  Term* r = egraph_->get_representative(t);
  return r != nullptr ? r : t;
}

int EufSolverInterface::are_equal_in_model(Term* a, Term* b)
{
  Term* ra = egraph_->get_representative(a);
  Term* rb = egraph_->get_representative(b);
  if (ra == nullptr || rb == nullptr) return MODEL_UNDEF;
  return ra == rb ? MODEL_TRUE : MODEL_FALSE;
}

bool EufSolverInterface::alien(Term* t, bool top)
{
  TermManager* tm = term_manager;
  Symbol* s = t->symbol;
  if (tm->equal_symbols.find(s) != nullptr) return alien(t->arg(0), false) || alien(t->arg(1), false);
  if (tm->is_term_ite(s)) return tm->get_type_cardinality(t->get_type());
  const SymbolTag tag = tm->get_decl_tag(s);
  if (top && (tag == SymbolTag::DIVIDE || tag == SymbolTag::EXP || tag == SymbolTag::SIN ||
              tag == SymbolTag::LOG))
    return false;
  if (tm->is_enum_type(s->get_output_type())) return false;
  if (tm->is_interpreted(s)) return true;
  if (s->arity > 0) return false;
  return tm->get_type_cardinality(t->get_type());
}

bool EufSolverInterface::is_alien(Term* t) { return alien(t, true); }

bool EufSolverInterface::explain_equality(Term* lhs, Term* rhs, TermLitList& out,
                                          proof::Proof** proof)
{
  Term* rl = egraph_->get_representative(lhs);
  Term* rr = egraph_->get_representative(rhs);
  if (rl == nullptr || rr == nullptr || rl != rr) return false;
  out.clear();
  TermList atoms;
  euf::EqProof* p = egraph_->explain_terms(lhs, rhs, atoms);
  out.reserve(atoms.size());
  for (Term* a : atoms) expand_foreign(make_term_lit(a, false), out);
  if (proof != nullptr) {
    euf::EqProof* node = p;
    if (lhs->get_type() != term_manager->bool_type)
      node = new euf::EqNeq(make_interface_equality(term_manager, lhs, rhs), p, nullptr);
    *proof = new dpll::proof::TheoryProof(this, node);
  } else {
    proof::Proof::release(p);
  }
  return true;
}

// ---------------------------------------------------------------------------
// dynamic Ackermann lemmas

void EufSolverInterface::collect_ack_candidates()
{
  if (config_->dyn_ack_limit != 0 && active_lemmas_ >= config_->dyn_ack_limit) return;
  const auto& pairs = egraph_->congruence_pairs;
  size_t count = pairs.size();
  if (config_->dyn_ack == 1) count = (!pairs.empty() && egraph_->congruence_atomless) ? 1 : 0;
  for (size_t i = 0; i < count; ++i) {
    const auto& pr = pairs[i];
    AckEntry& entry = ack_pairs_.find_or_insert(pr).first->value;
    if (entry.active) continue;
    ++entry.count;
    if (entry.count != config_->dyn_ack_threshold) continue;
    Symbol* f = pr.first->symbol;
    if (term_manager->is_uninterpreted_function(f)) {
      ack_queue_.push_back(pr);
    } else {
      const uint64_t kind = static_cast<uint64_t>(term_manager->get_decl_tag(f));
      if (ack_kinds_.find(kind) != nullptr) ack_queue_.push_back(pr);
    }
  }
}

bool EufSolverInterface::has_lemma() { return !ack_queue_.empty() || !second_lemma_.empty(); }

LemmaRecord EufSolverInterface::get_lemma(TermLitList& out)
{
  uint64_t handle;
  if (!second_lemma_.empty()) {
    out.swap(second_lemma_);
    second_lemma_.clear();
    handle = second_lemma_handle_;
    second_lemma_handle_ = 0;
  } else {
    if (ack_queue_.empty()) throw error("no dynamic Ackermann lemma is pending");
    const auto pr = ack_queue_.front();
    Term* a = pr.first;
    Term* b = pr.second;
    handle = next_lemma_handle_++;
    AckEntry& ea = ack_pairs_.find_or_insert(pr).first->value;
    ea.active = true;
    const uint64_t count = ea.count;
    ack_lemmas_.find_or_insert(handle).first->value = pr;
    for (size_t i = 0; i < a->arity(); ++i) {
      Term* e = term_manager->make_equal(a->arg(i), b->arg(i));
      if (e == term_manager->true_term) continue;
      out.push_back(make_term_lit(e, true));
    }
    if (a->get_type() != term_manager->bool_type) {
      out.push_back(make_term_lit(term_manager->make_equal(a, b), false));
    } else {
      second_lemma_ = out;
      const uint64_t h2 = next_lemma_handle_++;
      second_lemma_handle_ = h2;
      out.push_back(make_term_lit(a, true));
      out.push_back(make_term_lit(b, false));
      second_lemma_.push_back(make_term_lit(b, true));
      second_lemma_.push_back(make_term_lit(a, false));
      AckEntry& eb = ack_pairs_.find_or_insert(std::make_pair(b, a)).first->value;
      eb.active = true;
      eb.count = count;
      ack_lemmas_.find_or_insert(h2).first->value = std::make_pair(b, a);
    }
    ack_queue_.pop_front();
  }
  ++lemmas_generated_;
  ++active_lemmas_;
  if (active_lemmas_ >= config_->dyn_ack_limit) ack_queue_.clear();
  LemmaRecord r;
  r.handle = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  r.flags = 2;
  r.related_term = nullptr;
  return r;
}

proof::Proof* EufSolverInterface::get_lemma_proof(void* handle)
{
  auto* e = ack_lemmas_.find(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)));
  if (e == nullptr) throw error("unknown dynamic Ackermann lemma");
  return new euf::EqDynAck(e->value.first, e->value.second);
}

void EufSolverInterface::retract_lemma(void* handle)
{
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  auto* e = ack_lemmas_.find(h);
  if (e == nullptr) throw error("unknown dynamic Ackermann lemma");
  ack_pairs_.erase(e->value);
  ack_lemmas_.erase(h);
  if (active_lemmas_ > 0) --active_lemmas_;
  ++lemmas_deleted_;
}

// ---------------------------------------------------------------------------
// models and statistics

void EufSolverInterface::build_model(const TermSet& interface_terms)
{
  model_reps_ = HashTable<Term*, Term*, TermHash>();
  model_classes_ = HashTable<Term*, TermList, TermHash>();
  TermList roots;
  egraph_->get_representatives(roots);
  if (log_on(2)) log(2) << "build_model - CONGRUENCE CLASSES:" << Logger::endl;
  TermManager* tm = term_manager;
  auto in_s = [&interface_terms](Term* t) { return interface_terms.find(t) != nullptr; };
  auto constant = [](Term* t) { return t->symbol->arity == 0; };
  for (Term* r : roots) {
    if (log_on(2)) log(2) << "---" << TermRef(tm, r) << "---\n" << Logger::endl;
    TermList members;
    egraph_->get_class_terms(r, members);
    Term* rep = r;
    for (Term* m : members) {
      if (in_s(rep) && constant(rep)) break;
      const bool ms = in_s(m);
      const bool rs = in_s(rep);
      if (ms && !rs) {
        rep = m;
      } else if (!ms && rs) {
      } else if (!ms && !rs && constant(rep)) {
      } else if (constant(m) || (tm->is_term_ite(m->symbol) && !tm->is_term_ite(rep->symbol))) {
        rep = m;
      }
    }
    for (Term* m : members) {
      if (log_on(2)) log(2) << TermRef(tm, m) << " " << Logger::endl;
      model_reps_.find_or_insert(m).first->value = rep;
    }
    if (log_on(2)) log(2) << "\n-------------------------" << Logger::endl;
    model_classes_.find_or_insert(r).first->value.swap(members);
  }
}

Term* EufSolverInterface::get_model_value(Term* t)
{
  auto* e = model_reps_.find(t);
  return e != nullptr ? e->value : nullptr;
}

const TermList* EufSolverInterface::get_model_class(Term* root) const
{
  auto* e = model_classes_.find(root);
  return e != nullptr ? &e->value : nullptr;
}

TheorySolver::Statistics EufSolverInterface::get_statistics()
{
  const euf::Solver::Statistics& s = egraph_->statistics();
  Statistics out;
  std::ostringstream text;
  auto add = [&out, &text](const char* name, uint64_t value) {
    text.str("");
    text << value;
    out.emplace_back(name, text.str());
  };
  add("egraph nodes created", s.nodes_created);
  add("egraph nodes deleted", s.nodes_deleted);
  add("num asserted equalities", s.asserted_equalities);
  add("num asserted inequalities", s.asserted_inequalities);
  add("num merges", s.merges);
  add("num merges undone", s.merges_undone);
  add("num atoms retold", s.atoms_retold);
  add("dynamic ackermann lemmas generated", lemmas_generated_);
  add("dynamic ackermann lemmas deleted", lemmas_deleted_);
  return out;
}

euf::Interpolator* EufSolverInterface::get_interpolator()
{
  if (interpolator_ == nullptr) interpolator_ = new euf::Interpolator(term_manager, egraph_);
  return interpolator_;
}

Term* EufSolverInterface::interpolate(itp::TermClassifier* classifier, proof::Proof* theory_proof)
{
  return get_interpolator()->get_interpolant(classifier, theory_proof);
}

std::pair<proof::Proof*, proof::Proof*> EufSolverInterface::split_proof(
    itp::TermClassifier* classifier, proof::Proof* theory_proof, EqItpMap* splits)
{
  return get_interpolator()->split_proof(classifier, theory_proof, splits);
}

}  // namespace tblt
