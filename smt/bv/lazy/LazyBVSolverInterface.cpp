#include "smt/bv/lazy/LazyBVSolverInterface.h"

#include <sstream>

#include "smt/Logger.h"
#include "smt/bv/BvOptSearch.h"
#include "smt/bv/ModelEvaluator.h"
#include "smt/bv/eager/EagerBVSolverInterface.h"
#include "smt/dpll/DpllProof.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/simp/StdTermSimplifier.h"

namespace tblt {
namespace bv {
namespace lazy {

namespace {

std::string lit_text(TermLit l)
{
  const std::string atom = term_to_string(term_lit_atom(l));
  return term_lit_negated(l) ? "(not " + atom + ")" : atom;
}

}  // namespace

LazyBVSolverInterface::LazyBVSolverInterface(const BvConfig* config, TermManager* tm)
    : TheorySolver(tm),
      config_(config),
      pending_conflict_eq_(nullptr),
      conflict_proof_(nullptr),
      iterm_flag_(false),
      flag_atom_(nullptr),
      last_told_(nullptr),
      bool_atoms_(false),
      log_section_("BV")
{
  clausifier_.reset(make_clausifier(tm, config));
  clausifier_->set_logger(logger);
  own_config_.dpll = config->lazydpll;
  inner_.reset(new DpllSolver(own_config_.dpll, tm));
  inner_->set_logger(logger, "BV", log_section_.empty() ? "" : log_section_ + ": ");
  sink_.reset(new LazyClauseSink(inner_.get()));
  atoms_.set_logger(logger);
  const Lit t = clausifier_->clausify(tm->true_term, sink_.get());
  sink_->clause.clear();
  sink_->clause.push_back(t);
  sink_->add_clause();
}

LazyBVSolverInterface::~LazyBVSolverInterface()
{
  for (TheoryEq* eq : ieqs_) eq->release();
  proof::Proof::release(conflict_proof_);
  if (pending_conflict_eq_ != nullptr) pending_conflict_eq_->release();
}

bool LazyBVSolverInterface::log_on(int level) const
{
  return logger->verbosity >= level && logger->section_enabled(log_section_.c_str());
}

Logger& LazyBVSolverInterface::log(int level)
{
  return logger->section(log_section_.c_str()).level(level) << log_section_ << " - ";
}

void LazyBVSolverInterface::set_logger(Logger* l)
{
  TheorySolver::set_logger(l);
  inner_->set_logger(l, log_section_, "");
  clausifier_->set_logger(l);
  atoms_.set_logger(l);
}

void LazyBVSolverInterface::set_termination_test(TerminationTest* test)
{
  TheorySolver::set_termination_test(test);
  clausifier_->set_termination_test(test);
  inner_->set_termination_test(test);
}

void LazyBVSolverInterface::set_log_section(Logger* l, const std::string& name)
{
  log_section_ = name;
  set_logger(l);
}

bool LazyBVSolverInterface::is_bv_atom(Term* atom)
{
  const int tag = static_cast<int>(term_manager->get_decl_tag(atom->symbol));
  if (tag >= 1 && tag <= 6) return bool_atoms_;
  return is_bv_comparison(term_manager, atom);
}

bool LazyBVSolverInterface::is_alien(Term* t) { return is_bv_alien(term_manager, t, bool_atoms_); }

uint16_t LazyBVSolverInterface::tell_atom(Term* atom)
{
  if (log_on(4)) log(4) << "tell_atom: " << term_to_string(atom) << Logger::endl;
  if (!is_bv_atom(atom)) {
    if (log_on(4)) log(4) << "don't have to handle this!: " << *atom->get_type() << Logger::endl;
    return 0;
  }
  last_told_ = atom;
  if (atoms_.has_atom(atom))
    told_.push_back(atom);
  else
    encode_atom(atom);
  return 0x101;
}

void LazyBVSolverInterface::encode_atom(Term* atom)
{
  if (atoms_.has_atom(atom)) return;
  Lit l = clausifier_->clausify(atom, sink_.get());
  if (log_on(4)) {
    Logger& g = log(4) << "   is represented by ";
    if (l == 0)
      g << "?";
    else if (l == lit_true)
      g << "T";
    else if (l == lit_false)
      g << "F";
    else
      g << (l < 0 ? "~" : "") << var_of(l);
    g << ": " << var_of(l) << Logger::endl;
  }
  if (atoms_.atom_of_var(var_of(l)) != nullptr) {
    const Lit c = sink_->new_var();
    sink_->add_clause(-c, l);
    sink_->add_clause(c, -l);
    l = c;
  }
  atoms_.register_atom(atom, l);
}

void LazyBVSolverInterface::retract_atom(Term* atom)
{
  if (log_on(4)) log(4) << "retract_atom: " << term_to_shallow_string(atom) << Logger::endl;
  if (!atoms_.has_atom(atom)) return;
  if (!told_.empty() && told_.back() == atom) {
    told_.pop_back();
  } else {
    atoms_.retract_atom(atom);
    clausifier_->pop_to(atom);
  }
  last_told_ = nullptr;
  if (atom == flag_atom_) {
    iterm_flag_ = false;
    flag_atom_ = nullptr;
  }
}

void LazyBVSolverInterface::new_decision_level()
{
  if (log_on(2)) log(2) << "creating new level: " << Logger::endl;
  levels_.push_back(assumptions_.size());
}

void LazyBVSolverInterface::cancel_until(uint32_t level)
{
  if (log_on(2)) log(2) << "canceling until: " << level << Logger::endl;
  if (levels_.size() <= level) return;
  const size_t target = levels_[level];
  while (assumptions_.size() > target) {
    if (assumptions_.back() == 0) {
      TheoryEq* eq = ieqs_.back();
      Term* e = make_interface_equality(term_manager, eq->lhs, eq->rhs);
      eq_map_.erase(e);
      ieqs_.pop_back();
      eq->release();
    }
    assumptions_.pop_back();
  }
  levels_.resize(level);
}

bool LazyBVSolverInterface::assume_lit(TermLit lit)
{
  if (log_on(2))
    log(2) << "Assumming: (" << term_lit_atom(lit)->id << ") " << lit_text(lit) << "\n" << Logger::endl;
  assumptions_.push_back(lit);
  return true;
}

void LazyBVSolverInterface::push()
{
  atoms_.push_level();
  clausifier_->push();
  inner_->push_backtrack_point();
}

void LazyBVSolverInterface::pop()
{
  inner_->pop_backtrack_point();
  clausifier_->pop();
  atoms_.pop_level();
}

void LazyBVSolverInterface::add_interface_term(Term* t)
{
  if (!term_manager->is_bv_type(t->get_type())) return;
  clausifier_->get_word(t, sink_.get());
  if (!iterm_flag_) {
    iterm_flag_ = true;
    flag_atom_ = last_told_;
  }
}

void LazyBVSolverInterface::assert_literal(TermLit lit)
{
  Term* atom = term_lit_atom(lit);
  encode_atom(atom);
  const Lit l = atoms_.literal_of(atom);
  sink_->clause.clear();
  sink_->clause.push_back(term_lit_negated(lit) ? -l : l);
  sink_->add_clause();
}

void LazyBVSolverInterface::insert_eq(Term* atom, TheoryEq* eq)
{
  eq_map_.find_or_insert(atom).first->value = eq;
}

bool LazyBVSolverInterface::assume_eq(TheoryEq& eq)
{
  if (!iterm_flag_) return true;
  if (!term_manager->is_bv_type(eq.lhs->get_type())) {
    if (log_on(2)) log(2) << "not my problem .." << Logger::endl;
    return true;
  }
  if (log_on(2)) log(2) << "Asserting theory eq: " << eq.lhs->id << " = " << eq.rhs->id << Logger::endl;
  Term* e = make_interface_equality(term_manager, eq.lhs, eq.rhs);
  auto fail = [&]() {
    if (pending_conflict_eq_ != nullptr) pending_conflict_eq_->release();
    pending_conflict_eq_ = eq.clone();
    return false;
  };
  if (e == term_manager->true_term) return true;
  if (e == term_manager->false_term) return fail();
  encode_atom(e);
  const Lit l = atoms_.literal_of(e);
  if (l == lit_true) return true;
  if (l == lit_false) return fail();
  TheoryEq* copy = eq.clone();
  ieqs_.push_back(copy);
  assumptions_.push_back(0);
  if (config_->delay_propagated_eqs) return true;
  insert_eq(e, copy);
  if (log_on(2)) {
    log(2) << "Assuming the following tlit:" << Logger::endl;
    log(2) << "\tTheoryLit: " << term_to_string(e) << Logger::endl;
    log(2) << "\tSatlit: " << var_of(l) << Logger::endl;
  }
  return true;
}

bool LazyBVSolverInterface::check(bool approximate)
{
  if (log_on(2)) log(2) << "Checking theory, approximation:" << (approximate ? 1 : 0) << Logger::endl;
  if (pending_conflict_eq_ != nullptr) return false;
  if (approximate || atoms_.empty()) return true;
  conflict_lits_.clear();
  inner_assumptions_.clear();
  const bool delay = config_->delay_propagated_eqs;
  // the inner literal of a theory literal; false when it is the conflict
  auto add = [&](TermLit lit) {
    Lit l = atoms_.literal_of(term_lit_atom(lit));
    if (term_lit_negated(lit)) l = -l;
    if (l == lit_false) {
      conflict_lits_.push_back(lit);
      return false;
    }
    if (l != lit_true) inner_assumptions_.push_back(inner_lit(l));
    return true;
  };
  bool consistent = true;
  size_t eq_index = 0;
  for (TermLit lit : assumptions_) {
    if (lit == 0) {
      TheoryEq* eq = ieqs_[eq_index++];
      if (delay) continue;
      lit = make_term_lit(make_interface_equality(term_manager, eq->lhs, eq->rhs), false);
    }
    if (!add(lit)) {
      consistent = false;
      break;
    }
  }
  if (consistent) consistent = inner_->solve(inner_assumptions_);
  if (consistent && delay && !ieqs_.empty()) {
    eq_index = 0;
    for (TermLit lit : assumptions_) {
      if (lit != 0) continue;
      TheoryEq* eq = ieqs_[eq_index++];
      Term* e = make_interface_equality(term_manager, eq->lhs, eq->rhs);
      insert_eq(e, eq);
      if (!add(make_term_lit(e, false))) {
        consistent = false;
        break;
      }
    }
    if (consistent) consistent = inner_->solve(inner_assumptions_);
  }
  if (consistent) return true;
  if (log_on(2)) log(2) << "Found conflict" << Logger::endl;
  if (conflict_lits_.empty()) {
    for (int32_t x : inner_->conflict()) {
      Term* a = atoms_.atom_of_var(x >> 1);
      if (a == nullptr) throw Exception("lazy bv solver: conflict on a variable without atom");
      bool negated = (x & 1) != 0;
      if (atoms_.literal_of(a) < 0) negated = !negated;
      conflict_lits_.push_back(negate_term_lit(make_term_lit(a, negated)));
    }
  }
  return false;
}

void LazyBVSolverInterface::get_conflict(TermLitList& out)
{
  proof::Proof::release(conflict_proof_);
  conflict_proof_ = nullptr;
  const bool proofs = proofs_enabled(config_);
  if (pending_conflict_eq_ != nullptr) {
    proof::Proof* why = nullptr;
    pending_conflict_eq_->explain(out, proofs ? &why : nullptr);
    conflict_proof_ = why;
    pending_conflict_eq_->release();
    pending_conflict_eq_ = nullptr;
    return;
  }
  out.clear();
  BvProof* bv_proof = proofs ? new BvProof(conflict_lits_) : nullptr;
  conflict_proof_ = bv_proof;
  proof::TheoryCombinationChain* chain = nullptr;
  TermLitList scratch;
  for (TermLit b : conflict_lits_) {
    auto* entry = term_lit_negated(b) ? nullptr : eq_map_.find(term_lit_atom(b));
    if (entry == nullptr) {
      out.push_back(b);
      continue;
    }
    scratch.clear();
    proof::Proof* why = nullptr;
    if (!entry->value->explain(scratch, proofs ? &why : nullptr)) {
      out.push_back(b);
      continue;
    }
    out.insert(out.end(), scratch.begin(), scratch.end());
    if (proofs) {
      if (chain == nullptr) {
        chain = new proof::TheoryCombinationChain(new dpll::proof::TheoryProof(this, bv_proof));
        conflict_proof_ = chain;
      }
      // the step keeps its own reference; equality explanations come as
      // theory proofs
      auto* step = dynamic_cast<dpll::proof::TheoryProof*>(why);
      if (why != nullptr && step == nullptr) {
        proof::Proof::release(why);
        throw error("bv: an equality explanation is not a theory proof");
      }
      chain->add_step(entry->value->clone(), step);
      proof::Proof::release(why);
    }
  }
  if (config_->delay_propagated_eqs) {
    HashTable<Term*, TheoryEq*, TermHash> empty;
    eq_map_.swap(empty);
  }
}

proof::Proof* LazyBVSolverInterface::get_conflict_proof()
{
  proof::Proof* p = conflict_proof_;
  conflict_proof_ = nullptr;
  return p;
}

Term* LazyBVSolverInterface::model_value(Term* t, bool evaluate)
{
  uint64_t width = 0;
  if (!term_manager->is_bv_type(t->get_type(), &width)) return nullptr;
  std::vector<Lit> bits;
  if (clausifier_->get_bits(t, bits)) {
    Number v(0);
    for (size_t i = bits.size(); i-- > 0;) {
      const Lit l = bits[i];
      bool holds = l == lit_true;
      if (l != lit_true && l != lit_false && l != lit_undef) {
        const lbool val = inner_->model_value(var_of(l));
        holds = l > 0 ? val == l_True : val == l_False;
      }
      if (holds) v += Number::pow2(i);
    }
    return term_manager->make_bv_number(v, bits.size());
  }
  if (evaluate && !clausifier_->is_leaf_symbol(t)) return evaluate_term(t);
  return term_manager->is_number(t->symbol) ? t : nullptr;
}

Term* LazyBVSolverInterface::evaluate_term(Term* root)
{
  FoldingScope folding(term_manager, spare_simplifier_);

  TermMap memo;
  TermSet entered;
  std::vector<Term*> stack;
  stack.push_back(root);
  while (!stack.empty()) {
    Term* u = stack.back();
    if (memo.find(u) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (entered.find(u) == nullptr) {
      entered.insert(u);
      if (Term* v = model_value(u, false)) {
        memo.insert(TermMap::Entry(u, v));
        stack.pop_back();
        continue;
      }
      if (u->arity() > 0 && !is_alien(u) && !term_manager->is_term_ite(u->symbol)) {
        for (size_t i = u->arity(); i-- > 0;)
          if (memo.find(u->arg(i)) == nullptr) stack.push_back(u->arg(i));
        continue;
      }
      // a free constant without bits, an alien application or an
      // if-then-else without bits counts as 0; a term of another sort
      // without a value leaves the whole term without one (a numeral of
      // another sort would make the rebuilt term ill-typed)
      uint64_t w = 0;
      if (!term_manager->is_bv_type(u->get_type(), &w)) return nullptr;
      memo.insert(TermMap::Entry(u, term_manager->make_bv_number(Number(0), w)));
      stack.pop_back();
      continue;
    }
    stack.pop_back();
    TermList args;
    for (size_t i = 0; i < u->arity(); ++i) args.push_back(memo.find(u->arg(i))->value);
    Term* v = config_->div_by_zero_mode == 0 ? fold_division_by_zero(term_manager, u->symbol, args) : nullptr;
    memo.insert(TermMap::Entry(u, v != nullptr ? v : term_manager->build_term(u->symbol, args)));
  }
  Term* r = memo.find(root)->value;
  return term_manager->is_number(r->symbol) ? r : nullptr;
}

int LazyBVSolverInterface::are_equal_in_model(Term* a, Term* b)
{
  Term* x = model_value(a, true);
  if (x == nullptr) return MODEL_UNDEF;
  Term* y = model_value(b, true);
  if (y == nullptr) return MODEL_UNDEF;
  return x == y ? MODEL_TRUE : MODEL_FALSE;
}

TheorySolver::Statistics LazyBVSolverInterface::get_statistics()
{
  DpllStatistics s;
  inner_->get_statistics(s);
  auto text = [](uint64_t v) {
    std::ostringstream o;
    o << v;
    return o.str();
  };
  Statistics out;
  out.emplace_back("num sat vars", text(inner_->num_vars()));
  out.emplace_back("num sat clauses", text(sink_->clause_count));
  out.emplace_back("dpll restarts", text(s.restarts));
  out.emplace_back("dpll decisions", text(s.decisions));
  out.emplace_back("dpll propagations", text(s.propagations));
  out.emplace_back("dpll conflicts", text(s.conflicts));
  return out;
}

bool LazyBVSolverInterface::attach_opt_search(void* search)
{
  apply_opt_hint(search, *clausifier_, *inner_, config_->extra_flag_a, config_->extra_flag_b);
  return true;
}

void LazyBVSolverInterface::set_fp_variable_encoder(FpBvCombination* encoder)
{
  clausifier_->set_fp_variable_encoder(encoder);
}

void LazyBVSolverInterface::tell_fp_bv_term(Term*) { throw Exception("unsupported"); }
void LazyBVSolverInterface::retract_fp_bv_term(Term*) { throw Exception("unsupported"); }
void LazyBVSolverInterface::get_fp_bv_term_bits(Term*, std::vector<int32_t>&) { throw Exception("unsupported"); }

}  // namespace lazy
}  // namespace bv
}  // namespace tblt
