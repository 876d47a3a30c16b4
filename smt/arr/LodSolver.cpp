/* The lemmas-on-demand array engine: state, backtracking, registration of
   array terms and the lemma queues. The check and the lemma construction
   are in LodCheck.cpp. */
#include "smt/arr/LodSolver.h"

#include <algorithm>
#include <string>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/ModelComputer.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EufSolver.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace arr {

namespace {

}  // namespace

LodSolver::LodSolver(const ArrayConfig* options, TermManager* tm, EufSolverInterface* euf)
    : options_(options),
      mgr_(tm),
      model_computer_(nullptr),
      logger_(new Logger()),
      owns_logger_(true),
      termination_test_(nullptr),
      num_levels_(0),
      euf_(euf),
      owns_euf_(false),
      egraph_(nullptr),
      euf_conflict_(false),
      color_state_(0),
      next_lemma_id_(1),
      model_builder_(nullptr),
      itp_groups_(nullptr),
      color_restricted_(false),
      last_proof_(nullptr),
      write_lemmas_(0),
      ext_lemmas_(0),
      refinement_lemmas_(0),
      euf_conflicts_(0),
      dirty_(true)
{
  try {
    egraph_ = new euf::Solver(tm);
    const bool euf_enabled = options->owner == nullptr || options->owner->euf.enabled;
    if (!euf_enabled || euf == nullptr) {
      euf_ = new EufSolverInterface(private_config_.theory.euf, tm);
      owns_euf_ = true;
      euf_->set_logger(logger_);
    }
  } catch (...) {
    delete egraph_;
    delete logger_;
    throw;
  }
}

LodSolver::~LodSolver()
{
  proof::Proof::release(last_proof_);
  delete model_builder_;
  if (owns_euf_) delete euf_;
  delete egraph_;
  if (owns_logger_) delete logger_;
}

bool LodSolver::log_on(int level) const
{
  return logger_ != nullptr && level <= logger_->verbosity && logger_->section_enabled("ARR");
}

Logger& LodSolver::log(int level) { return logger_->section("ARR").level(level) << "ARR - "; }

void LodSolver::write_clause(const TermLitList& clause)
{
  *logger_ << "[ ";
  for (TermLit l : clause) {
    if (term_lit_negated(l))
      *logger_ << "(not " << TermRef(mgr_, term_lit_atom(l)) << ")";
    else
      *logger_ << TermRef(mgr_, term_lit_atom(l));
    *logger_ << " ";
  }
  *logger_ << "]";
}

bool LodSolver::is_array_type(const Type* t) const { return mgr_->is_array_type(t); }

bool LodSolver::is_array_eq(const Term* t) const
{
  Type* type = nullptr;
  return mgr_->is_equal(t->symbol, &type) && t->arity() == 2 &&
         is_array_type(t->arg(0)->get_type());
}

bool LodSolver::proofs() const
{
  return options_->owner != nullptr && options_->owner->owner != nullptr &&
         options_->owner->owner->proof_generation;
}

bool LodSolver::is_true(Term* t) const { return t == mgr_->true_term; }
bool LodSolver::is_false(Term* t) const { return t == mgr_->false_term; }

// ---------------------------------------------------------------------------
// forwarded operations and backtracking

void LodSolver::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  owns_logger_ = false;
  logger_ = logger;
  if (owns_euf_) euf_->set_logger(logger);
  if (model_builder_ != nullptr) model_builder_->set_logger(logger);
}

void LodSolver::new_decision_level()
{
  trail_.push_back(0);
  ++num_levels_;
  if (owns_euf_) euf_->new_decision_level();
}

void LodSolver::cancel_until(uint32_t level)
{
  euf_conflict_ = false;
  clause_.clear();
  if (owns_euf_) euf_->cancel_until(level);
  if (level >= num_levels_) return;
  while (num_levels_ > level) {
    while (!trail_.empty() && trail_.back() != 0) trail_.pop_back();
    if (!trail_.empty()) trail_.pop_back();
    --num_levels_;
  }
  dirty_ = true;
}

void LodSolver::push_backtrack_point()
{
  if (owns_euf_) euf_->push();
}

void LodSolver::pop_backtrack_point()
{
  candidates_.clear();
  clause_.clear();
  euf_conflict_ = false;
  for (size_t i = 0; i < write_queue_.size();) {
    if (registered_writes_.find(write_queue_[i]) == nullptr) {
      write_queue_[i] = write_queue_.back();
      write_queue_.pop_back();
    } else {
      ++i;
    }
  }
  for (size_t i = 0; i < ext_queue_.size();) {
    if (registered_array_eqs_.find(ext_queue_[i].second) == nullptr) {
      ext_queue_[i] = ext_queue_.back();
      ext_queue_.pop_back();
    } else {
      ++i;
    }
  }
  if (owns_euf_) euf_->pop();
  dirty_ = true;
}

bool LodSolver::assume_lit(TermLit lit)
{
  trail_.push_back(lit);
  dirty_ = true;
  if (owns_euf_ && is_array_eq(term_lit_atom(lit))) euf_->assume_lit(lit);
  return true;
}

void LodSolver::get_conflict(TermLitList& out) { euf_->get_conflict(out); }

bool LodSolver::has_lemma() const
{
  return !refinement_queue_.empty() || !write_queue_.empty() || !ext_queue_.empty();
}

void LodSolver::build_model()
{
  if (model_builder_ == nullptr) return;
  // A constant array bounds every array of its class, and a write shares
  // the base of the array it writes into: spread the bases of the classes
  // along the registered writes, both ways, so that an array that is only
  // read at a few indices still agrees with the constant elsewhere.
  euf::Solver* graph = euf_->get_egraph();
  auto rep = [graph](Term* t) {
    Term* r = graph->get_representative(t);
    return r != nullptr ? r : t;
  };
  HashTable<Term*, Term*, TermHash> bases;
  TermList order;
  for (const auto& e : const_bases_) {
    auto r = bases.find_or_insert(rep(e.key));
    if (r.second) {
      r.first->value = e.value;
      order.push_back(r.first->key);
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& w : registered_writes_) {
      Term* up = rep(w.key);
      Term* down = rep(w.key->arg(0));
      auto* bu = bases.find(up);
      auto* bd = bases.find(down);
      if ((bu == nullptr) == (bd == nullptr)) continue;
      Term* from_base = bu != nullptr ? bu->value : bd->value;
      Term* to = bu != nullptr ? down : up;
      bases.find_or_insert(to).first->value = from_base;
      order.push_back(to);
      changed = true;
    }
  }
  for (Term* r : order) model_builder_->add_base_value(bases.find(r)->value, r);
  model_builder_->build_model();
}

Term* LodSolver::get_model_value(Term* t)
{
  return model_builder_ != nullptr ? model_builder_->get_model_value(t) : nullptr;
}

TheorySolver::Statistics LodSolver::get_statistics() const
{
  TheorySolver::Statistics out;
  out.emplace_back("write lemmas added", std::to_string(write_lemmas_));
  out.emplace_back("ext lemmas added", std::to_string(ext_lemmas_));
  out.emplace_back("refinement lemmas added", std::to_string(refinement_lemmas_));
  out.emplace_back("euf conflicts", std::to_string(euf_conflicts_));
  return out;
}

// ---------------------------------------------------------------------------
// registration

Term* LodSolver::make_read(Term* a, Term* i, bool fold)
{
  if (fold && mgr_->is_array_const(a->symbol)) return a->arg(0);
  NoSimplification plain(mgr_);
  return mgr_->make_array_read(a, i);
}

Term* LodSolver::witness_constant(Term* eq)
{
  const std::string name = ".array_witness" + std::to_string(eq->id);
  Type* index_type = eq->arg(0)->get_type()->components[1];
  Symbol* s = mgr_->signature->lookup(name);
  if (s == nullptr) s = mgr_->declare_symbol(name, index_type);
  return mgr_->make_constant(s);
}

void LodSolver::register_index(Term* t)
{
  if (model_computer_ != nullptr) model_computer_->add_shared_term(t);
}

uint16_t LodSolver::tell_atom(Term* atom)
{
  bool owned = false;
  walk(atom, true, owned);
  told_atoms_.insert(atom);
  dirty_ = true;
  return static_cast<uint16_t>(0x100 | (owned ? 1 : 0));
}

void LodSolver::retract_atom(Term* atom)
{
  if (owns_euf_) euf_->retract_atom(atom);
  bool owned = false;
  walk(atom, false, owned);
  told_atoms_.erase(atom);
  dirty_ = true;
}

void LodSolver::walk(Term* atom, bool tell, bool& owned)
{
  // post-order, each distinct subterm once; the arguments of a term-level
  // if-then-else are not entered
  Set visited;
  std::vector<std::pair<Term*, bool>> stack{{atom, false}};
  while (!stack.empty()) {
    auto top = stack.back();
    stack.pop_back();
    Term* t = top.first;
    if (top.second) {
      if (tell) {
        if (register_term(t, atom)) owned = true;
      } else {
        unregister_term(t, atom);
      }
      continue;
    }
    if (!visited.insert(t).second) continue;
    stack.emplace_back(t, true);
    if (mgr_->is_term_ite(t->symbol)) continue;
    for (size_t i = t->arity(); i-- > 0;)
      if (visited.find(t->arg(i)) == nullptr) stack.emplace_back(t->arg(i), false);
  }
}

bool LodSolver::register_term(Term* t, Term* owner)
{
  Symbol* s = t->symbol;
  if (is_array_eq(t) && registered_array_eqs_.find(t) == nullptr) {
    registered_array_eqs_.insert(t);
    NoSimplification plain(mgr_);
    Term* k = witness_constant(t);
    Term* ra = make_read(t->arg(0), k, true);
    Term* rb = make_read(t->arg(1), k, true);
    Term* e = mgr_->make_equal(rb, ra);
    witness_reads_.find_or_insert(rb).first->value = t;
    witness_reads_.find_or_insert(ra).first->value = t;
    ext_queue_.emplace_back(e, t);
    register_index(k);
    return true;
  }
  if ((mgr_->is_variable(s) || mgr_->is_term_ite(s)) && is_array_type(t->get_type())) return true;
  if (mgr_->is_array_write(s)) {
    if (registered_writes_.find(t) != nullptr) return false;
    registered_writes_.insert({t, owner});
    write_parents_.find_or_insert(t->arg(0)).first->value.insert(t);
    write_queue_.push_back(t);
    register_index(t->arg(1));
    if (auto* base = const_bases_.find(t->arg(0))) {
      Term* c = base->value;
      const_bases_.find_or_insert(t).first->value = c;
    }
    return true;
  }
  if (mgr_->is_array_read(s)) {
    Set& atoms = read_atoms_.find_or_insert(t).first->value;
    if (atoms.empty()) register_index(t->arg(1));
    atoms.insert(owner);
    return true;
  }
  if (mgr_->is_array_const(s)) {
    ++const_array_refs_.find_or_insert(t).first->value;
    const_bases_.find_or_insert(t).first->value = t;
    register_index(t->arg(0));
    return true;
  }
  if (mgr_->is_uninterpreted_function(s)) {
    for (size_t k = 0; k < t->arity(); ++k) {
      if (!is_array_type(t->arg(k)->get_type())) continue;
      ++fun_apps_.find_or_insert(t).first->value;
      break;
    }
  }
  return false;
}

void LodSolver::unregister_term(Term* t, Term* owner)
{
  Symbol* s = t->symbol;
  if (is_array_eq(t) && registered_array_eqs_.find(t) != nullptr) {
    NoSimplification plain(mgr_);
    Term* k = witness_constant(t);
    Term* ra = make_read(t->arg(0), k, true);
    Term* rb = make_read(t->arg(1), k, true);
    witness_reads_.erase(rb);
    witness_reads_.erase(ra);
    registered_array_eqs_.erase(t);
    return;
  }
  if (mgr_->is_array_write(s)) {
    auto* e = registered_writes_.find(t);
    if (e == nullptr || e->value != owner) return;
    if (auto* parents = write_parents_.find(t->arg(0))) parents->value.erase(t);
    registered_writes_.erase(t);
    const_bases_.erase(t);
    return;
  }
  if (mgr_->is_array_read(s)) {
    auto* e = read_atoms_.find(t);
    if (e == nullptr) return;
    e->value.erase(owner);
    if (e->value.empty()) read_atoms_.erase(t);
    return;
  }
  if (mgr_->is_array_const(s)) {
    auto* e = const_array_refs_.find(t);
    if (e == nullptr) return;
    if (--e->value == 0) {
      const_array_refs_.erase(t);
      const_bases_.erase(t);
    }
    return;
  }
  if (auto* e = fun_apps_.find(t)) {
    if (--e->value == 0) fun_apps_.erase(t);
  }
}

// ---------------------------------------------------------------------------
// delivery

LemmaRecord LodSolver::get_lemma(TermLitList& out)
{
  out.clear();
  LemmaProof* proof = nullptr;
  if (!write_queue_.empty()) {
    Term* w = write_queue_.back();
    write_queue_.pop_back();
    Term* l = mgr_->make_equal(make_read(w, w->arg(1), true), w->arg(2));
    out.push_back(make_term_lit(l, false));
    if (log_on(4))
      log(4) << "Generate Write Lemma: " << TermRef(mgr_, l) << " ==> " << l->id << Logger::endl;
    ++write_lemmas_;
    if (proofs()) proof = new WriteProof(w, w->arg(1));
  } else if (!ext_queue_.empty()) {
    const std::pair<Term*, Term*> entry = ext_queue_.back();
    ext_queue_.pop_back();
    out.push_back(make_term_lit(entry.first, true));
    out.push_back(make_term_lit(entry.second, false));
    if (log_on(4)) {
      log(4) << "Generate Ext Lemm: ";
      write_clause(out);
      *logger_ << " ==> " << entry.first->id << ", " << entry.second->id << Logger::endl;
    }
    ++ext_lemmas_;
    // the engine names no index: the witness stays out of the proof
    if (proofs()) proof = new ExtProof(entry.second->arg(0), entry.second->arg(1), nullptr);
  } else if (!refinement_queue_.empty()) {
    out.swap(refinement_queue_.front());
    refinement_queue_.pop_front();
    ++refinement_lemmas_;
    if (log_on(4)) {
      log(4) << "Generate Refinement Lemma: ";
      write_clause(out);
      *logger_ << " .." << Logger::endl;
    }
    if (proofs()) proof = new RoWProof(out);
  } else {
    throw TheorySolver::error("array lemma requested while none is queued");
  }
  if (proof != nullptr) {
    proof::Proof::release(last_proof_);
    last_proof_ = proof;
  }
  LemmaRecord r;
  r.handle = reinterpret_cast<void*>(static_cast<uintptr_t>(next_lemma_id_));
  r.flags = 1;
  ++next_lemma_id_;
  return r;
}

proof::Proof* LodSolver::get_lemma_proof()
{
  proof::Proof* p = last_proof_;
  last_proof_ = nullptr;
  return p;
}

}  // namespace arr
}  // namespace tblt
