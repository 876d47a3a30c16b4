/* The weak-equivalence engine: construction, registration of the array
   vocabulary, the queries the lemma stages share, lemma records and their
   delivery, models and the dump. */
#include "smt/arr/WeakEqSolver.h"

#include <ostream>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/ModelComputer.h"
#include "smt/euf/EGraph.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace arr {

namespace {

bool counted_insert(WeakEqSolver::CountedSet& s, Term* t) { return s[t]++ == 0; }

/* Drops one count of t; whether t is now absent. */
bool counted_erase(WeakEqSolver::CountedSet& s, Term* t)
{
  auto e = s.find(t);
  if (e == s.end()) return true;
  if (--e->second > 0) return false;
  s.erase(e);
  return true;
}

}  // namespace

WeakEqSolver::WeakEqSolver(const ArrayConfig* options, TermManager* tm, euf::Solver* egraph)
    : options_(options),
      mgr_(tm),
      egraph_(egraph),
      logger_(new Logger()),
      owns_logger_(true),
      termination_test_(nullptr),
      model_computer_(nullptr),
      model_builder_(nullptr),
      itp_groups_(nullptr),
      colorable_only_(false),
      abstract_model_built_(false),
      polarity_checker_(nullptr),
      last_lemma_proof_(nullptr),
      write_lemmas_added_(0),
      row_lemmas_added_(0),
      ext_lemmas_added_(0),
      const_lemmas_added_(0)
{
}

WeakEqSolver::~WeakEqSolver()
{
  proof::Proof::release(last_lemma_proof_);
  for (Lemma& l : pending_lemmas_) proof::Proof::release(l.proof);
  delete model_builder_;
  if (owns_logger_) delete logger_;
}

void WeakEqSolver::set_logger(Logger* logger)
{
  if (owns_logger_) delete logger_;
  logger_ = logger;
  owns_logger_ = false;
  if (model_builder_ != nullptr) model_builder_->set_logger(logger);
}

bool WeakEqSolver::proofs_on() const
{
  return options_->owner != nullptr && options_->owner->owner != nullptr &&
         options_->owner->owner->proof_generation;
}

bool WeakEqSolver::interpolation_on() const
{
  return options_->owner != nullptr && options_->owner->owner != nullptr &&
         options_->owner->owner->interpolation;
}

bool WeakEqSolver::is_array(Term* t) const { return mgr_->is_array_type(t->get_type()); }

Term* WeakEqSolver::rep(Term* t) const { return egraph_->get_representative(t); }

void WeakEqSolver::poll()
{
  if (termination_test_ != nullptr && termination_test_->active()) termination_test_->check();
}

bool WeakEqSolver::log_on(int level) const
{
  return logger_ != nullptr && level <= logger_->verbosity && logger_->section_enabled("ARR");
}

Logger& WeakEqSolver::log(int level) { return logger_->section("ARR").level(level) << "ARR - "; }

std::pair<uint64_t, uint64_t> WeakEqSolver::pair_key(Term* a, Term* b)
{
  const uint64_t x = a != nullptr ? a->id : 0;
  const uint64_t y = b != nullptr ? b->id : 0;
  return std::make_pair(x, y);
}

// ---------------------------------------------------------------------------
// registration

bool WeakEqSolver::walk_atom(Term* atom, bool tell)
{
  // children before parents, each distinct subterm once; the arguments of
  // a term-level if-then-else are not walked
  std::set<Term*, TermIdLess> entered, done;
  std::vector<Term*> stack(1, atom);
  bool result = false;
  while (!stack.empty()) {
    Term* t = stack.back();
    if (done.count(t) != 0) {
      stack.pop_back();
      continue;
    }
    if (entered.insert(t).second) {
      bool pushed = false;
      if (!mgr_->is_term_ite(t->symbol)) {
        for (size_t i = 0; i < t->arity(); ++i) {
          if (done.count(t->arg(i)) == 0) {
            stack.push_back(t->arg(i));
            pushed = true;
          }
        }
      }
      if (pushed) continue;
    }
    if (tell ? tell_term(t) : remove_term(t)) result = true;
    done.insert(t);
    stack.pop_back();
  }
  return result;
}

bool WeakEqSolver::tell_atom(Term* atom)
{
  const bool r = walk_atom(atom, true);
  if (log_on(5))
    log(5) << "tell_atom: " << TermRef(mgr_, atom) << ": " << (r ? "taken" : "passed") << Logger::endl;
  return r;
}

bool WeakEqSolver::remove_atom(Term* atom)
{
  const bool r = walk_atom(atom, false);
  if (log_on(5))
    log(5) << "remove_atom: " << TermRef(mgr_, atom) << ": " << (r ? "removed" : "passed") << Logger::endl;
  return r;
}

bool WeakEqSolver::tell_term(Term* t)
{
  bool result = false;
  if (is_array(t)) {
    counted_insert(array_terms_, t);
    if (log_on(5)) log(5) << "tell_term: take array output: " << TermRef(mgr_, t) << "." << Logger::endl;
    result = true;
  }
  Symbol* s = t->symbol;
  if (mgr_->is_array_write(s)) {
    Term* a = t->arg(0);
    Term* j = t->arg(1);
    const bool is_new = counted_insert(writes_, t);
    if (counted_insert(writes_over_[a], t) && model_computer_ != nullptr) model_computer_->add_shared_term(j);
    Term* r = make_read(t, j);
    if (counted_insert(reads_of_[t], r)) {
      if (model_computer_ != nullptr) model_computer_->add_shared_term(j);
      reads_.emplace(r, t);
    }
    if (log_on(5)) log(5) << "tell_term: take array write:" << TermRef(mgr_, t) << "." << Logger::endl;
    if (is_new) {
      queue_lemma(make_write_lemma(t, j));
      write_lemma_done_.insert(t);
    }
    return true;
  }
  if (mgr_->is_array_read(s)) {
    Term* a = t->arg(0);
    if (counted_insert(reads_of_[a], t)) {
      if (model_computer_ != nullptr) model_computer_->add_shared_term(t->arg(1));
      reads_.emplace(t, a);
    }
    if (log_on(5)) log(5) << "tell_term: take array read:" << TermRef(mgr_, t) << "." << Logger::endl;
    return true;
  }
  if (mgr_->is_array_const(s)) {
    if (log_on(5)) log(5) << "tell_term: added const array" << Logger::endl;
    counted_insert(const_arrays_, t);
    return true;
  }
  if (mgr_->is_uninterpreted_function(s)) {
    for (size_t k = 0; k < t->arity(); ++k) {
      Term* x = t->arg(k);
      if (!is_array(x)) continue;
      fun_arg_arrays_[x][t] = static_cast<uint32_t>(k);
      if (log_on(5))
        log(5) << "tell_term: take function argument array output: " << TermRef(mgr_, x) << "."
               << Logger::endl;
      result = true;
    }
  }
  return result;
}

bool WeakEqSolver::remove_term(Term* t)
{
  bool result = false;
  Symbol* s = t->symbol;
  auto erase_read = [this](Term* array, Term* r) {
    auto e = reads_of_.find(array);
    if (e == reads_of_.end()) return;
    const bool gone = counted_erase(e->second, r);
    if (e->second.empty()) reads_of_.erase(e);
    if (gone) reads_.erase(r);
  };
  if (mgr_->is_array_write(s)) {
    Term* a = t->arg(0);
    auto over = writes_over_.find(a);
    if (over != writes_over_.end()) {
      counted_erase(over->second, t);
      if (over->second.empty()) writes_over_.erase(over);
    }
    counted_erase(writes_, t);
    erase_read(t, make_read(t, t->arg(1)));
    if (log_on(5)) log(5) << "remove_term: remove array write:" << TermRef(mgr_, t) << "." << Logger::endl;
    result = true;
  } else if (mgr_->is_array_read(s)) {
    erase_read(t->arg(0), t);
    if (log_on(5)) log(5) << "remove_term: remove array read:" << TermRef(mgr_, t) << "." << Logger::endl;
    result = true;
  } else if (mgr_->is_array_const(s)) {
    counted_erase(const_arrays_, t);
    result = true;
  } else if (mgr_->is_uninterpreted_function(s)) {
    for (size_t k = 0; k < t->arity(); ++k) {
      Term* x = t->arg(k);
      if (!is_array(x)) continue;
      auto e = fun_arg_arrays_.find(x);
      if (e == fun_arg_arrays_.end()) continue;
      e->second.erase(t);
      if (e->second.empty()) fun_arg_arrays_.erase(e);
      if (log_on(5))
        log(5) << "remove_term: remove function argument array output: " << TermRef(mgr_, x) << "."
               << Logger::endl;
      result = true;
    }
  }
  if (is_array(t)) {
    counted_erase(array_terms_, t);
    if (log_on(5)) log(5) << "remove_term: remove array output: " << TermRef(mgr_, t) << "." << Logger::endl;
    return true;
  }
  return result;
}

// ---------------------------------------------------------------------------
// shared queries

Term* WeakEqSolver::make_read(Term* a, Term* i)
{
  if (mgr_->is_array_const(a->symbol)) return a->arg(0);
  NoSimplification guard(mgr_);
  return mgr_->make_array_read(a, i);
}

Term* WeakEqSolver::weak_class_of(Term* t) const
{
  auto e = weak_class_of_.find(t);
  return e != weak_class_of_.end() ? e->second : nullptr;
}

bool WeakEqSolver::ext_arg_holds(Term* a, Term* b)
{
  if (fun_arg_arrays_by_class_.empty()) return false;
  auto ea = fun_arg_arrays_by_class_.find(a);
  auto eb = fun_arg_arrays_by_class_.find(b);
  if (ea == fun_arg_arrays_by_class_.end() || eb == fun_arg_arrays_by_class_.end()) return false;
  for (const auto& fa : ea->second) {
    for (const auto& fb : eb->second) {
      Term* f1 = fa.first;
      Term* f2 = fb.first;
      uint64_t s1 = 0, s2 = 0;
      if (!egraph_->get_symbol_key(f1, s1)) s1 = 0;
      if (!egraph_->get_symbol_key(f2, s2)) s2 = 0;
      if (s1 != s2 || fa.second != fb.second || f1->arity() != f2->arity()) continue;
      bool all = true;
      for (size_t i = 0; i < f1->arity() && all; ++i) {
        if (i == fa.second) continue;
        if (weak_class_of(f1->arg(i)) != weak_class_of(f2->arg(i))) all = false;
      }
      if (all) return true;
    }
  }
  return false;
}

bool WeakEqSolver::ext_polarity_holds(Term* a, Term* b)
{
  if (!options_->enable_ext_polarity || polarity_checker_ == nullptr) return false;
  TermList atoms;
  egraph_->get_diseq_reasons(a, b, atoms);
  for (Term* atom : atoms)
    if (polarity_checker_->get_polarity(atom) != 2) return false;
  return true;
}

bool WeakEqSolver::pick_colorable_member(Term* x, Term* y, Term** out)
{
  if (out != nullptr) *out = y;
  if (!colorable_only_) return true;
  if (itp_groups_ == nullptr || itp_groups_->have_common_group(x, y, false)) return true;
  if (out == nullptr) return false;
  for (auto it = egraph_->class_begin(y); it != egraph_->class_end(); ++it) {
    Term* q = *it;
    if (q != y && itp_groups_->have_common_group(x, q, false)) {
      *out = q;
      return true;
    }
  }
  return false;
}

bool WeakEqSolver::pick_colorable_pair(Term* x, Term* y, Term** out_x, Term** out_y)
{
  *out_x = x;
  *out_y = y;
  if (!colorable_only_ || itp_groups_ == nullptr || itp_groups_->have_common_group(x, y, false))
    return true;
  if (pick_colorable_member(x, y, out_y)) return true;
  for (auto it = egraph_->class_begin(x); it != egraph_->class_end(); ++it) {
    Term* m = *it;
    if (m == x) continue;
    if (pick_colorable_member(m, y, out_y)) {
      *out_x = m;
      return true;
    }
  }
  *out_y = y;
  return false;
}

// ---------------------------------------------------------------------------
// lemma records and their delivery

WeakEqSolver::Lemma WeakEqSolver::make_write_lemma(Term* w, Term* j)
{
  Lemma l;
  Term* r = make_read(w, j);
  l.literals.push_back(make_term_lit(mgr_->make_equal(r, w->arg(2)), false));
  if (proofs_on()) l.proof = new WriteProof(w, j);
  l.origin = w;
  ++write_lemmas_added_;
  return l;
}

WeakEqSolver::Lemma WeakEqSolver::make_ext_lemma(Term* a, Term* b)
{
  Lemma l;
  Type* index = nullptr;
  mgr_->is_array_type(a->get_type(), &index);
  Term* eq = mgr_->make_equal(a, b);
  l.origin = eq;
  Symbol* s = mgr_->declare_symbol(".idx" + std::to_string(eq->id), index);
  Term* k = mgr_->make_constant(s);
  Term* g = mgr_->make_equal(make_read(a, k), make_read(b, k));
  if (eq != mgr_->false_term) l.literals.push_back(make_term_lit(eq, false));
  if (g != mgr_->true_term) l.literals.push_back(make_term_lit(g, true));
  if (proofs_on()) l.proof = new ExtProof(a, b, k);
  ++ext_lemmas_added_;
  return l;
}

WeakEqSolver::Lemma WeakEqSolver::make_const_lemma(Term* x, Term* y)
{
  Lemma l;
  if (x != mgr_->true_term) l.literals.push_back(make_term_lit(x, true));
  if (y != mgr_->false_term) l.literals.push_back(make_term_lit(y, false));
  if (proofs_on()) l.proof = new ConstProof(x, y);
  ++const_lemmas_added_;
  return l;
}

WeakEqSolver::Lemma WeakEqSolver::make_row_lemma(Term* w, Term* i)
{
  Lemma l;
  Term* p = make_read(w, i);
  l.origin = p;
  l.literals.push_back(make_term_lit(mgr_->make_equal(i, w->arg(1)), false));
  l.literals.push_back(make_term_lit(mgr_->make_equal(make_read(w->arg(0), i), p), false));
  if (proofs_on()) l.proof = new RoWProof(l.literals);
  ++row_lemmas_added_;
  return l;
}

std::pair<Term*, uint32_t> WeakEqSolver::get_lemma(TermLitList& out)
{
  Lemma& l = pending_lemmas_.front();
  out.swap(l.literals);
  proof::Proof::release(last_lemma_proof_);
  last_lemma_proof_ = l.proof;
  l.proof = nullptr;
  Term* origin = l.origin;
  pending_lemmas_.pop_front();
  if (log_on(4)) {
    log(4) << "LEMMA: " << "[ ";
    for (TermLit lit : out) {
      if (term_lit_negated(lit))
        *logger_ << "(not " << TermRef(mgr_, term_lit_atom(lit)) << ")";
      else
        *logger_ << TermRef(mgr_, term_lit_atom(lit));
      *logger_ << " ";
    }
    *logger_ << "]" << Logger::endl;
  }
  return std::make_pair(origin, colorable_only_ ? 9u : 1u);
}

proof::Proof* WeakEqSolver::get_lemma_proof()
{
  proof::Proof* p = last_lemma_proof_;
  last_lemma_proof_ = nullptr;
  return p;
}

void WeakEqSolver::retract_lemmas(Term* t)
{
  if (t == nullptr) return;
  if (mgr_->is_equal(t->symbol)) {
    Term* a = t->arg(0);
    Term* b = t->arg(1);
    if (b->id < a->id) std::swap(a, b);
    ext_pairs_.erase(pair_key(a, b));
    return;
  }
  if (row_lemma_done_.erase(t) == 0) write_lemma_done_.erase(t);
}

// ---------------------------------------------------------------------------
// models and the dump

void WeakEqSolver::build_abstract_model()
{
  if (log_on(5)) log(5) << "build_abstract_model()" << Logger::endl;
  if (model_computer_ == nullptr) return;
  delete model_builder_;
  model_builder_ = nullptr;
  model_builder_ = new ModelBuilder(mgr_, model_computer_, egraph_);
  model_builder_->set_logger(logger_);
}

void WeakEqSolver::build_model()
{
  if (log_on(5)) log(5) << "build_model()" << Logger::endl;
  if (model_builder_ != nullptr) model_builder_->build_model();
}

Term* WeakEqSolver::get_model_value(Term* t)
{
  return model_builder_ != nullptr ? model_builder_->get_model_value(t) : nullptr;
}

bool WeakEqSolver::check_equality(Term* a, Term* b) { return rep(a) == rep(b); }

void WeakEqSolver::dump(std::ostream& out)
{
  out << "BEGIN ARRAY DUMP\n";
  out << "ARRAYS:\n";
  for (auto& e : array_terms_) out << "  " << TermRef(mgr_, e.first) << "\n";
  out << "BOWTIE:\n";
  for (auto& e : writes_) out << "  " << TermRef(mgr_, e.first) << "\n";
  out << "READS:\n";
  for (auto& e : reads_of_) {
    out << "  " << TermRef(mgr_, e.first) << ":\n";
    for (auto& r : e.second) out << "    " << TermRef(mgr_, r.first) << "\n";
  }
  out << "END ARRAY DUMP" << std::endl;
}

TheorySolver::Statistics WeakEqSolver::collect_stats() const
{
  TheorySolver::Statistics s;
  s.emplace_back("write lemmas added", std::to_string(write_lemmas_added_));
  s.emplace_back("row lemmas added", std::to_string(row_lemmas_added_));
  s.emplace_back("ext lemmas added", std::to_string(ext_lemmas_added_));
  s.emplace_back("const lemmas added", std::to_string(const_lemmas_added_));
  return s;
}

}  // namespace arr
}  // namespace tblt
