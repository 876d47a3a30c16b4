#include "smt/bv/eager/EagerBVSolverInterface.h"

#include "smt/Logger.h"
#include "smt/bv/AigWordClausifier.h"
#include "smt/bv/BvOptSearch.h"
#include "smt/bv/ModelEvaluator.h"
#include "smt/bv/WordClausifier.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/simp/StdTermSimplifier.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {
namespace bv {

bool is_bv_comparison(TermManager* tm, Term* atom)
{
  switch (tm->get_decl_tag(atom->symbol)) {
    case SymbolTag::EQ:
      return atom->arity() == 2 && tm->is_bv_type(atom->arg(0)->get_type());
    case SymbolTag::BV_ULT:
    case SymbolTag::BV_SLT:
    case SymbolTag::BV_ULE:
    case SymbolTag::BV_SLE:
      return true;
    default:
      return false;
  }
}

bool is_bv_alien(TermManager* tm, Term* t, bool bool_atoms)
{
  const int tag = static_cast<int>(tm->get_decl_tag(t->symbol));
  if (bool_atoms && tag >= 3 && tag <= 6) return false;
  if (tag == static_cast<int>(SymbolTag::EQ) && t->arity() == 2)
    return is_bv_alien(tm, t->arg(0), bool_atoms) || is_bv_alien(tm, t->arg(1), bool_atoms);
  if ((tag >= 15 && tag <= 40) || (tag >= 60 && tag <= 62) || tag == 73) return false;
  if (!tm->is_bv_type(t->get_type())) return true;
  return !(tm->is_variable(t->symbol) || tm->is_term_ite(t->symbol) || tm->is_number(t->symbol));
}

WordClausifierInterface* make_clausifier(TermManager* tm, const BvConfig* config)
{
  if (config->bit_blast_mode == 0) return new WordClausifier(tm, config);
  return new AigWordClausifier(tm, config);
}

bool proofs_enabled(const BvConfig* config)
{
  return config->owner != nullptr && config->owner->owner != nullptr && config->owner->owner->proof_generation;
}

bool number_bit(const Number& n, unsigned long i)
{
  const Number q = n.div_pow2(static_cast<unsigned>(i));
  return !(q == q.div_pow2(1) * Number(2));
}

void apply_opt_hint(void* search, WordClausifierInterface& clausifier, DpllSolver& engine, bool phase_hints,
                    bool preferred)
{
  auto* s = dynamic_cast<opt::BvOptSearch*>(static_cast<opt::OptSearch*>(search));
  if (s == nullptr || (!phase_hints && !preferred)) return;
  Term* objective = nullptr;
  Number bound;
  s->get_objective_state(objective, bound);
  std::vector<Lit> bits;
  if (objective == nullptr || !clausifier.get_bits(objective, bits)) return;
  for (size_t i = bits.size(); i-- > 0;) {
    const Lit l = bits[i];
    if (l == lit_true || l == lit_false || l == lit_undef) continue;
    const int32_t x = bv::var_of(l);
    const lbool phase = number_bit(bound, i) ? l_True : l_False;
    if (!preferred || phase_hints) {
      engine.set_user_polarity(x, phase);
      engine.set_initial_phase(x, phase);
    }
    if (preferred) engine.add_preferred_var(x);
  }
}

namespace eager {

EagerBVSolverInterface::EagerBVSolverInterface(const BvConfig* config, TermManager* tm, DpllSolver* dpll)
    : TheorySolver(tm),
      config_(config),
      dpll_(dpll),
      sink_(dpll),
      conflict_eq_(nullptr),
      conflict_lit_(0),
      next_lemma_id_(1),
      interface_eqs_enabled_(false),
      enabling_atom_(nullptr),
      last_told_(nullptr),
      decision_level_(0)
{
  clausifier_.reset(make_clausifier(tm, config));
  clausifier_->set_logger(logger);
}

EagerBVSolverInterface::~EagerBVSolverInterface()
{
  for (auto it = pending_eqs_.begin(); it != pending_eqs_.end(); ++it) it->value->release();
  if (conflict_eq_ != nullptr) conflict_eq_->release();
}

Logger& EagerBVSolverInterface::log(int level)
{
  return logger->section("BV").level(level) << "BV:Interface - ";
}

void EagerBVSolverInterface::require_dpll() const
{
  if (dpll_ == nullptr) throw Exception("eager bv solver: no DPLL engine to bit-blast into");
}

int32_t EagerBVSolverInterface::var_of(Term* atom) const
{
  const uint32_t v = dpll_->find_var(atom);
  return v == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(v);
}

void EagerBVSolverInterface::set_logger(Logger* l)
{
  TheorySolver::set_logger(l);
  clausifier_->set_logger(l);
}

void EagerBVSolverInterface::set_termination_test(TerminationTest* test)
{
  clausifier_->set_termination_test(test);
}

uint16_t EagerBVSolverInterface::tell_atom(Term* atom)
{
  if (!is_bv_comparison(term_manager, atom)) {
    if (logger->section_enabled("BV") && logger->verbosity >= 4)
      log(4) << "don't have to handle this!: " << *atom->get_type() << Logger::endl;
    return 0;
  }
  if (proofs_enabled(config_)) throw Exception("eager bv solver does not support proof generation");
  require_dpll();
  last_told_ = atom;
  if (clausifier_->is_clausified(atom)) return 0x101;
  const Lit l = clausifier_->clausify(atom, &sink_);
  if (l == lit_false)
    units_.push_back(Unit(make_term_lit(atom, true), false));
  else if (l == lit_true)
    units_.push_back(Unit(make_term_lit(atom, false), false));
  return 0x101;
}

void EagerBVSolverInterface::retract_atom(Term* atom)
{
  clausifier_->pop_to(atom);
  last_told_ = nullptr;
  if (atom == enabling_atom_) {
    enabling_atom_ = nullptr;
    interface_eqs_enabled_ = false;
  }
}

void EagerBVSolverInterface::cancel_until(uint32_t level)
{
  if (static_cast<int64_t>(level) < decision_level_) {
    eq_queue_.clear();
    clear_conflict();
  }
  decision_level_ = level;
}

void EagerBVSolverInterface::push() { clausifier_->push(); }

void EagerBVSolverInterface::pop()
{
  clausifier_->pop();
  std::deque<Unit> kept;
  for (const Unit& u : units_) {
    Term* atom = term_lit_atom(u.first);
    const bool live = u.second ? clausifier_->is_clausified(atom->arg(0)) && clausifier_->is_clausified(atom->arg(1))
                               : clausifier_->is_clausified(atom);
    if (live) kept.push_back(u);
  }
  units_.swap(kept);
}

void EagerBVSolverInterface::set_conflict_eq(TheoryEq& eq)
{
  if (conflict_eq_ != nullptr) conflict_eq_->release();
  conflict_eq_ = eq.clone();
}

void EagerBVSolverInterface::clear_conflict()
{
  if (conflict_eq_ != nullptr) conflict_eq_->release();
  conflict_eq_ = nullptr;
  conflict_lit_ = 0;
}

void EagerBVSolverInterface::add_interface_term(Term* t)
{
  if (!term_manager->is_bv_type(t->get_type())) return;
  require_dpll();
  clausifier_->get_word(t, &sink_);
  freeze_value_bits(t);
  if (!interface_eqs_enabled_) {
    interface_eqs_enabled_ = true;
    enabling_atom_ = last_told_;
  }
}

/* The value of a shared term is compared during the search with the
   current assignment (are_equal_in_model); a bit that the DPLL
   preprocessor eliminates only gets its value when the model is extended,
   so the comparison could disagree with the final model. Freeze every bit
   that the model evaluator reads for t: t's own bits, or, for a term
   evaluated over its arguments, the bits of the subterms it reaches. */
void EagerBVSolverInterface::freeze_value_bits(Term* root)
{
  TermSet seen;
  std::vector<Term*> stack(1, root);
  std::vector<Lit> bits;
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (seen.find(u) != nullptr) continue;
    seen.insert(u);
    bits.clear();
    if (clausifier_->get_bits(u, bits)) {
      for (const Lit l : bits)
        if (l != lit_true && l != lit_false && l != lit_undef) dpll_->freeze_var(bv::var_of(l), true);
      continue;
    }
    if (clausifier_->is_leaf_symbol(u)) continue;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
}

bool EagerBVSolverInterface::assume_eq(TheoryEq& eq)
{
  Term* a = eq.lhs;
  Term* b = eq.rhs;
  if (!interface_eqs_enabled_ || !term_manager->is_bv_type(a->get_type())) return true;
  if (!check(false)) return false;
  Term* e = term_manager->make_equal(a, b);
  if (e == term_manager->true_term) {
    units_.push_back(Unit(make_term_lit(make_interface_equality(term_manager, a, b), false), true));
    return true;
  }
  if (e == term_manager->false_term) {
    set_conflict_eq(eq);
    return false;
  }
  Term* q = make_interface_equality(term_manager, a, b);
  Term* x = nullptr;
  bool fresh = false;
  if (auto* entry = eq_atoms_.find(q)) {
    x = entry->value;
  } else {
    Symbol* s = term_manager->declare_fresh_symbol(".bvteq" + std::to_string(q->id), term_manager->bool_type);
    x = term_manager->make_constant(s);
    eq_atoms_.insert(TermMap::Entry(q, x));
    fresh = true;
  }
  if (fresh || var_of(x) < 0) {
    Lit l = lit_undef;
    sink_.get_atom_lit(x, l);
    const int32_t v = l - 2;
    dpll_->freeze_var(v, true);
    if (!clausifier_->encode_equality(l, a, b, &sink_)) {
      set_conflict_eq(eq);
      return false;
    }
    dpll_->set_decision_var(v, false);
  }
  const TermLit xl = make_term_lit(x, false);
  if (auto* p = pending_eqs_.find(xl)) {
    p->value->release();
    pending_eqs_.erase(xl);
  }
  if (dpll_->value(2 * var_of(x)) == l_False) {
    set_conflict_eq(eq);
    conflict_lit_ = xl;
    return true;
  }
  pending_eqs_.insert(HashTable<TermLit, TheoryEq*, TermLitHash>::Entry(xl, eq.clone()));
  eq_queue_.push_back(xl);
  return true;
}

TermLit EagerBVSolverInterface::get_next_implied()
{
  while (!eq_queue_.empty()) {
    const TermLit x = eq_queue_.front();
    eq_queue_.pop_front();
    auto* p = pending_eqs_.find(x);
    // the same equality assumed twice stands twice in the queue
    if (p == nullptr) continue;
    TheoryEq* eq = p->value;
    TermLitList& why = explanations_.find_or_insert(x).first->value;
    why.clear();
    TermLit answer = 0;
    if (dpll_->value(2 * var_of(term_lit_atom(x))) == l_False) {
      if (conflict_lit_ == 0) {
        conflict_lit_ = x;
        set_conflict_eq(*eq);
      }
    } else {
      answer = x;
      eq->explain(why, nullptr);
    }
    pending_eqs_.erase(x);
    eq->release();
    return answer;
  }
  return 0;
}

bool EagerBVSolverInterface::get_explanation(TermLit implied, bool needed, TermLitList& out)
{
  if (!needed && config_->delay_propagated_eqs) return false;
  auto* e = explanations_.find(implied);
  if (e == nullptr) return false;
  out.swap(e->value);
  explanations_.erase(implied);
  return true;
}

bool EagerBVSolverInterface::check(bool)
{
  if (conflict_eq_ == nullptr) return true;
  if (conflict_lit_ == 0) return false;
  if (dpll_->value(2 * var_of(term_lit_atom(conflict_lit_))) == l_False) return false;
  clear_conflict();
  return true;
}

void EagerBVSolverInterface::get_conflict(TermLitList& out)
{
  if (conflict_eq_ != nullptr) conflict_eq_->explain(out, nullptr);
  if (conflict_lit_ != 0) out.push_back(negate_term_lit(conflict_lit_));
  clear_conflict();
}

LemmaRecord EagerBVSolverInterface::get_lemma(TermLitList& out)
{
  const Unit u = units_.front();
  out.clear();
  out.push_back(u.first);
  uint32_t id = 0;
  if (clausifier_->get_level() != 0) {
    if (!free_lemma_ids_.empty()) {
      id = free_lemma_ids_.back();
      free_lemma_ids_.pop_back();
    } else {
      id = next_lemma_id_++;
    }
    given_lemmas_.find_or_insert(id).first->value = u;
  }
  units_.pop_front();
  LemmaRecord r;
  r.handle = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  r.flags = 1;
  return r;
}

proof::Proof* EagerBVSolverInterface::get_lemma_proof(void*)
{
  throw Exception("EagerBVSolverInterface does not support proof generation");
}

void EagerBVSolverInterface::retract_lemma(void* handle)
{
  const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  if (id == 0) return;
  auto* e = given_lemmas_.find(id);
  if (e == nullptr) return;
  units_.push_back(e->value);
  free_lemma_ids_.push_back(id);
  given_lemmas_.erase(id);
}

void EagerBVSolverInterface::prepare_model()
{
  if (dpll_ != nullptr) dpll_->copy_model();
}

void EagerBVSolverInterface::build_abstract_model()
{
  if (dpll_ != nullptr && dpll_->preprocessor() != nullptr) dpll_->copy_model();
}

Term* EagerBVSolverInterface::get_model_value(Term* t)
{
  ModelEvaluator ev(term_manager, clausifier_.get(), &sink_, config_->div_by_zero_mode, &spare_simplifier_);
  return ev.evaluate(t, true, true, false);
}

int EagerBVSolverInterface::are_equal_in_model(Term* a, Term* b)
{
  ModelEvaluator ev(term_manager, clausifier_.get(), &sink_, config_->div_by_zero_mode, &spare_simplifier_);
  Term* x = ev.evaluate(a, true, false, false);
  if (x == nullptr) return MODEL_UNDEF;
  Term* y = ev.evaluate(b, true, false, false);
  if (y == nullptr) return MODEL_UNDEF;
  return x == y ? MODEL_TRUE : MODEL_FALSE;
}

int64_t EagerBVSolverInterface::get_value_level(Term* t)
{
  if (!term_manager->is_bv_type(t->get_type())) return -1;
  std::vector<Lit> bits;
  if (!clausifier_->get_bits(t, bits)) return -1;
  int64_t level = 0;
  for (Lit l : bits) {
    if (l == lit_true || l == lit_false || l == lit_undef) continue;
    level = std::max<int64_t>(level, dpll_->var_level(bv::var_of(l)));
  }
  return level;
}

bool EagerBVSolverInterface::attach_opt_search(void* search)
{
  if (dpll_ != nullptr) apply_opt_hint(search, *clausifier_, *dpll_, config_->extra_flag_a, config_->extra_flag_b);
  return true;
}

void EagerBVSolverInterface::set_fp_variable_encoder(FpBvCombination* encoder)
{
  clausifier_->set_fp_variable_encoder(encoder);
}

void EagerBVSolverInterface::tell_fp_bv_term(Term* t)
{
  require_dpll();
  clausifier_->get_word(t, &sink_);
}

void EagerBVSolverInterface::get_fp_bv_term_bits(Term* t, std::vector<int32_t>& out)
{
  require_dpll();
  out.clear();
  clausifier_->make_bit_copies(t, out, &sink_);
}

}  // namespace eager
}  // namespace bv
}  // namespace tblt
