/* The LA theory solver: conflicts, implied literals and explanations,
   lemmas, models and interface terms, statistics and proof hooks. */
#include <map>
#include <sstream>

#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/la/LaProof.h"
#include "smt/la/NumberUtil.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/LaSolverInterface.h"

namespace tblt {

// ---------------------------------------------------------------------------
// conflicts and explanations

void LaSolverInterface::expand_id(int32_t c, TermLitList& out, proof::Proof* premise,
                                  proof::TheoryCombinationChain*& chain, bool reuse)
{
  if (auto* e = itf_eq_by_id_.find(c)) {
    TermLitList t;
    proof::Proof* p = nullptr;
    if (e->value->explain(t, proofs() ? &p : nullptr)) {
      out.insert(out.end(), t.begin(), t.end());
      if (proofs()) {
        if (reuse) {
          proof::Proof::release(p);
          return;
        }
        auto* step = dynamic_cast<dpll::proof::TheoryProof*>(p);
        if (p != nullptr && step == nullptr) {
          proof::Proof::release(p);
          throw error("la: the explanation of an interface equality is not a theory proof");
        }
        if (chain == nullptr) {
          if (premise != nullptr) premise->acquire();
          chain = new proof::TheoryCombinationChain(new dpll::proof::TheoryProof(this, premise));
        }
        chain->add_step(e->value->clone(), step);
        proof::Proof::release(p);
      }
      return;
    }
  }
  uintptr_t lit = mapper_.get_definition(c);
  if (lit == 0) {
    // an interface equality has no definition: its own equality stands
    // for it
    if (auto* e = itf_eq_by_id_.find(c)) lit = make_term_lit(term_manager->make_equal(e->value->lhs, e->value->rhs), false);
  }
  if (lit != 0) out.push_back(lit);
}

void LaSolverInterface::get_conflict(TermLitList& out)
{
  set_last_proof(nullptr);
  if (pending_conflict_ != nullptr) {
    TheoryEq* q = pending_conflict_;
    pending_conflict_ = nullptr;
    out.clear();
    proof::Proof* p = nullptr;
    q->explain(out, proofs() ? &p : nullptr);
    q->release();
    if (proofs()) set_last_proof(p);
    return;
  }
  std::vector<int32_t> ids;
  proof::Proof* p = nullptr;
  if (laz_conflict_ && laz_ && laz_->take_conflict(ids)) {
    laz_conflict_ = false;
    p = laz_->take_proof();
    if (!proofs()) {
      proof::Proof::release(p);
      p = nullptr;
    }
  } else {
    ids.swap(la_solver_->conflict_);
    p = proofs() ? la_solver_->get_conflict_proof() : nullptr;
  }
  out.clear();
  out.reserve(ids.size());
  last_proof_ = p;
  proof::TheoryCombinationChain* chain = nullptr;
  for (int32_t c : ids) expand_id(c, out, p, chain);
  if (chain != nullptr) set_last_proof(chain);
  if (log_on()) {
    log() << "get_conflict(Q): [ ";
    for (TermLit l : out) {
      log_lit(l);
      *logger << " ";
    }
    *logger << "]" << Logger::endl;
  }
}

proof::Proof* LaSolverInterface::get_conflict_proof()
{
  if (last_proof_ != nullptr) last_proof_->acquire();
  return last_proof_;
}

TermLit LaSolverInterface::get_next_implied()
{
  const la::Solver::ImpliedEntry* e = la_solver_->get_next_implied();
  if (e == nullptr) {
    last_implied_ = 0;
    return 0;
  }
  const int32_t id = e->constraint_index;
  if (la_solver_->debug_level_ > 0) *la_solver_->debug_out_ << "LA - get_next_implied: " << id << "\n";
  last_implied_ = id;
  if (id == 0) return 0;
  const uintptr_t lit = mapper_.get_definition(id);
  if (log_on()) {
    log() << "get_next_implied: ";
    log_lit(lit);
    *logger << Logger::endl;
  }
  return lit;
}

bool LaSolverInterface::get_explanation(TermLit implied, bool needed, TermLitList& out)
{
  const int32_t id = mapper_.get_constraint_id(implied);
  ExplanationEntry* entry;
  if (id == last_implied_ && id != 0) {
    entry = &expl_cache_.find_or_insert(id).first->value;
    // the record of id: from just before the cursor to the end, then
    // from the start
    std::vector<la::Solver::ImpliedEntry>& q = la_solver_->implied_;
    const size_t end = la_solver_->implied_count_;
    const size_t start = la_solver_->implied_pos_ > 0 ? la_solver_->implied_pos_ - 1 : 0;
    la::Solver::ImpliedEntry* found = nullptr;
    for (size_t i = start; i < end && found == nullptr; ++i)
      if (q[i].constraint_index == id) found = &q[i];
    for (size_t i = 0; i < start && i < end && found == nullptr; ++i)
      if (q[i].constraint_index == id) found = &q[i];
    if (found != nullptr) {
      found->explanation.swap(entry->ids);
      if (la_solver_->debug_level_ > 0) {
        std::ostream& d = *la_solver_->debug_out_;
        d << "LA - get_explanation: ";
        for (int32_t x : entry->ids) d << x << " ";
        d << "-> " << id << "\n";
      }
    }
    if (proofs()) {
      proof::Proof::release(entry->proof);
      entry->proof = la_solver_->get_implication_proof(id);
    }
  } else {
    auto* e = expl_cache_.find(id);
    if (e == nullptr) throw error("no explanation of a literal that was not implied");
    entry = &e->value;
  }
  const uint32_t threshold = config_->lazy_expl_threshold;
  if (!needed && threshold < entry->ids.size()) return false;
  out.clear();
  out.reserve(entry->ids.size());
  set_last_proof(nullptr);
  // a cached explanation asked for again already has its chain
  const bool reuse = dynamic_cast<proof::TheoryCombinationChain*>(entry->proof) != nullptr;
  proof::TheoryCombinationChain* chain = nullptr;
  for (int32_t c : entry->ids) {
    expand_id(c, out, entry->proof, chain, reuse);
    if (!needed && threshold < out.size()) {
      proof::Proof::release(chain);
      return false;
    }
  }
  if (chain != nullptr) {
    proof::Proof::release(entry->proof);
    entry->proof = chain;
  }
  return true;
}

proof::Proof* LaSolverInterface::get_explanation_proof(TermLit implied)
{
  auto* e = expl_cache_.find(mapper_.get_constraint_id(implied));
  if (e == nullptr) return nullptr;
  if (e->value.proof != nullptr) e->value.proof->acquire();
  return e->value.proof;
}

// ---------------------------------------------------------------------------
// lemmas

LemmaRecord LaSolverInterface::get_lemma(TermLitList& out)
{
  set_last_proof(nullptr);
  out.clear();
  LemmaRecord r;
  if (!unit_lemmas_.empty()) {
    const TermLit u = unit_lemmas_.back();
    unit_lemmas_.pop_back();
    out.push_back(u);
    if (proofs()) last_proof_ = new la::LaUnitLemma(u);
    r.handle = nullptr;  // a unit lemma is never given back
    r.flags = 0;
    r.related_term = term_lit_atom(u);
    return r;
  }
  if (split_queue_.empty() && !laz_lemma_.empty()) {
    // a branch-and-bound lemma of the integer solver
    for (Term* t : laz_lemma_) {
      if (t->symbol == term_manager->not_symbol) out.push_back(make_term_lit(t->arg(0), true));
      else out.push_back(make_term_lit(t, false));
    }
    laz_lemma_.clear();
    ++num_laz_lemmas_;
    if (proofs())
      last_proof_ = new laz::LaZBBLemma(out[0], out.size() > 1 ? out[1] : 0, out.size() > 2 ? out[2] : 0);
    r.handle = nullptr;
    // the branch atoms are new: while interpolating, each joins the
    // interpolation groups whose vocabulary covers it, so that the
    // propositional system labels it by the side its terms give it (an
    // atom over shared constants only is in both groups)
    r.flags = 8;
    r.related_term = nullptr;
    return r;
  }
  if (split_queue_.empty()) throw error("no lemma is pending");
  Term* e = split_queue_.back();
  split_queue_.pop_back();
  ++num_eq_split_;
  TermManager* tm = term_manager;
  Term* x = e->arg(0);
  Term* y = e->arg(1);
  const bool simplification = tm->simplification;
  tm->simplification = false;
  Term* a;
  Term* b;
  try {
    a = tm->make_leq(x, y);
    b = tm->make_leq(y, x);
  } catch (...) {
    tm->simplification = simplification;
    throw;
  }
  tm->simplification = simplification;
  for (Term* s : {a, b}) {
    if (mapper_.is_mapped_atom(s)) continue;
    la_atoms_.find_or_insert(s);
    eq_atom_flags_.find_or_insert(s).first->value = reinterpret_cast<uintptr_t>(e);
  }
  out.push_back(make_term_lit(e, false));
  out.push_back(make_term_lit(a, true));
  out.push_back(make_term_lit(b, true));
  if (proofs()) last_proof_ = new la::LaEqSplitLemma(e, a, b);
  r.handle = e;
  r.flags = 15;
  r.related_term = e;
  return r;
}

proof::Proof* LaSolverInterface::get_lemma_proof(void*)
{
  proof::Proof* p = last_proof_;
  last_proof_ = nullptr;
  return p;
}

void LaSolverInterface::retract_lemma(void* handle)
{
  // unit lemmas record no term
  if (handle == nullptr) return;
  Term* t = static_cast<Term*>(handle);
  if (term_manager->equal_symbols.find(t->symbol) == nullptr) return;
  split_queue_.insert(t);
}

// ---------------------------------------------------------------------------
// models

namespace la {

Number floor(const DeltaValue& v)
{
  const Number& q = v.value();
  if (!is_integer(q)) return q.floor();
  return is_negative(v.delta()) ? q - Number(1) : q;
}

bool column_ints_integral(Solver& s, const Tableau::Column& column, TermManager* tm, LinearTermMapper& mapper)
{
  for (int32_t e : column.entries) {
    if (e & 1) continue;
    const int32_t id = e >> 1;
    Term* t = mapper.get_term(id);
    if (t == nullptr || t->get_type() != tm->int_type) continue;
    if (static_cast<size_t>(id) >= s.cur_beta_.size()) s.cur_beta_.resize(static_cast<size_t>(id) + 1);
    const DeltaValue& v = s.cur_beta_[id];
    if (!is_zero(v.delta()) || !is_integer(v.value())) return false;
  }
  return true;
}

}  // namespace la

namespace {

struct DeltaLess {
  bool operator()(const la::DeltaValue& a, const la::DeltaValue& b) const
  {
    return la::DeltaValue::compare(a, b) < 0;
  }
};

}  // namespace

void LaSolverInterface::diversify_interface_values(la::Solver& s, TermManager* tm, la::LinearTermMapper& mapper)
{
  la::diversify_values(s, [&](int32_t v) {
    Term* t = mapper.get_term(v);
    return t != nullptr && t->get_type() == tm->int_type;
  });
}

namespace la {

void diversify_values(Solver& s, const std::function<bool(int32_t)>& is_int)
{
  using la::DeltaValue;
  la::Tableau& tab = s.tableau();
  auto value = [&](int32_t v) -> DeltaValue& {
    if (static_cast<size_t>(v) >= s.cur_beta_.size()) s.cur_beta_.resize(static_cast<size_t>(v) + 1);
    return s.cur_beta_[v];
  };
  const std::vector<int32_t> members = s.interface_vars_.ids();
  std::vector<int32_t> candidates;
  for (int32_t v : members)
    if (!tab.is_basic(v) && !tab.is_eliminated(v)) candidates.push_back(v);

  // 1. the interval in which each candidate may move
  const DeltaValue minus_inf = DeltaValue::minus_inf();
  const DeltaValue plus_inf = DeltaValue::plus_inf();
  std::map<int32_t, std::pair<DeltaValue, DeltaValue>> intervals;
  for (int32_t v : candidates) {
    const la::Solver::BoundRecord own = s.bounds(v).back();
    const DeltaValue x = value(v);
    bool has_l = false, has_u = false;
    DeltaValue l, u;
    if (la::Tableau::Column* col = tab.find_column(v)) {
      for (int32_t r : col->ids()) {
        const la::Solver::BoundRecord br = s.bounds(r).back();
        const Number a = tab.row(r)->coef_of(v);
        if (la::is_zero(a)) continue;
        const Number inv = Number::inverse(a);
        if (!br.lower.is_infinite() || !br.upper.is_infinite()) s.pivot_inverse_ = inv;
        const DeltaValue rv = value(r);
        if (!br.upper.is_infinite()) {
          const DeltaValue c = x + (br.upper - rv) * inv;
          if (!la::is_negative(a)) {
            if (!has_u || DeltaValue::compare_finite(c, u) < 0) u = c, has_u = true;
          } else {
            if (!has_l || DeltaValue::compare_finite(c, l) > 0) l = c, has_l = true;
          }
        }
        if (!br.lower.is_infinite()) {
          const DeltaValue c = x + (br.lower - rv) * inv;
          if (!la::is_negative(a)) {
            if (!has_l || DeltaValue::compare_finite(c, l) > 0) l = c, has_l = true;
          } else {
            if (!has_u || DeltaValue::compare_finite(c, u) < 0) u = c, has_u = true;
          }
        }
      }
    }
    if (!own.lower.is_infinite()) {
      if (!has_l || l < own.lower) l = own.lower, has_l = true;
    } else if (!has_l) {
      l = minus_inf, has_l = true;
    }
    if (!own.upper.is_infinite()) {
      if (!has_u || u > own.upper) u = own.upper, has_u = true;
    } else if (!has_u) {
      u = plus_inf, has_u = true;
    }
    if (is_int(v)) {
      if (!l.is_infinite() && !(la::is_integer(l.value()) && la::is_zero(l.delta())))
        l = DeltaValue(la::floor(l) + Number(1));
      if (!u.is_infinite() && !(la::is_integer(u.value()) && la::is_zero(u.delta()))) u = DeltaValue(la::floor(u));
    }
    intervals[v] = std::make_pair(l, u);
  }

  // 2. value classes and extremes
  std::map<DeltaValue, la::LazyIdSet, DeltaLess> classes;
  DeltaValue lo = plus_inf, hi = minus_inf;
  for (int32_t v : members) {
    const DeltaValue x = value(v);
    classes[x].insert(v);
    if (x < lo) lo = x;
    if (x > hi) hi = x;
  }
  if (members.empty()) return;
  // 3. widen to integers
  lo = DeltaValue(la::floor(lo));
  hi = DeltaValue(la::floor(hi) + Number(1));

  // 4. moves
  bool moved = false;
  auto accept = [&](int32_t v) {
    if (!s.violated_basic_.empty()) return false;
    la::Tableau::Column* col = tab.find_column(v);
    if (col == nullptr) return true;
    for (int32_t e : col->entries) {
      if (e & 1) continue;
      const int32_t id = e >> 1;
      if (!is_int(id)) continue;
      const DeltaValue& x = value(id);
      if (!is_zero(x.delta()) || !is_integer(x.value())) return false;
    }
    return true;
  };
  auto relocate = [&](int32_t v, const DeltaValue& from, const DeltaValue& to) {
    classes[from].mark_removed(v);
    classes[to].insert(v);
    moved = true;
  };
  for (int32_t v : candidates) {
    const DeltaValue old = value(v);
    if (classes[old].live <= 1) continue;
    const std::pair<DeltaValue, DeltaValue>& lu = intervals[v];
    const DeltaValue& l = lu.first;
    const DeltaValue& u = lu.second;
    if (l.is_infinite() || u.is_infinite()) {
      const bool down = l.is_infinite();
      const DeltaValue n = down ? lo - DeltaValue(Number(1)) : hi + DeltaValue(Number(1));
      s.update(v, n, s.cur_beta_);
      if (accept(v)) {
        (down ? lo : hi) = n;
        relocate(v, old, n);
      } else {
        s.update(v, old, s.cur_beta_);
      }
      continue;
    }
    const DeltaValue step = is_int(v) ? DeltaValue(Number(1)) : DeltaValue(Number(0), Number(1));
    DeltaValue c = l;
    for (int k = 0; k < 100 && !(c > u); ++k, c = c + step) {
      if (classes.count(c) != 0) continue;
      s.update(v, c, s.cur_beta_);
      if (accept(v)) {
        relocate(v, old, c);
        break;
      }
      s.update(v, old, s.cur_beta_);
    }
  }

  // 5. commit
  for (int32_t x : s.changed_vars_) {
    if (static_cast<size_t>(x) >= s.saved_beta_.size()) s.saved_beta_.resize(static_cast<size_t>(x) + 1);
    s.saved_beta_[x] = value(x);
  }
  s.changed_vars_.clear();
  if (moved) s.clear_value_cache();
}

}  // namespace la

void LaSolverInterface::build_abstract_model()
{
  nonzero_terms_.clear();
  if (euf_fragment_) return;
  if (laz_ && laz_->model_state_ != 0) {
    std::vector<Term*> terms;
    for (auto it = itf_terms_.begin(); it != itf_terms_.end(); ++it) terms.push_back(it->key);
    laz_->build_abstract_model(terms);
    return;
  }
  if (la_solver_->interface_vars_.live > 0) {
    diversify_interface_values(*la_solver_, term_manager, mapper_);
    la_solver_->satisfy_disequalities();
  }
}

Term* LaSolverInterface::evaluate_linear_term(Term* t)
{
  la::LinearRelation r;
  if (!mapper_.try_make_relation(t, r)) return nullptr;
  Number value = -r.rhs;
  for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
    Number x;
    if (model_value_of(e.var, x)) value += e.coef * x;
  }
  return term_manager->make_number(value);
}

bool LaSolverInterface::model_value_of(int32_t var, Number& x)
{
  return laz_ && laz_->model_state_ != 0 ? laz_->get_model_value(var, x)
                                         : la_solver_->get_model_value(var, x);
}

Term* LaSolverInterface::get_model_value(Term* t)
{
  TermManager* tm = term_manager;
  Type* type = t->get_type();
  if (euf_fragment_ || (type != tm->real_type && type != tm->int_type)) return nullptr;
  const int32_t v = mapper_.get_var(t, true);
  if (v == 0) return evaluate_linear_term(t);
  Number x;
  if (!model_value_of(v, x)) x = Number();
  return tm->make_number(x);
}

int LaSolverInterface::are_equal_in_model(Term* a, Term* b)
{
  if (euf_fragment_) return MODEL_UNDEF;
  const int32_t va = mapper_.get_var(a, true);
  const int32_t vb = mapper_.get_var(b, true);
  // the integer solver's model, when it has one, is the model
  laz::Solver* z = laz_ && laz_->model_state_ != 0 ? laz_.get() : nullptr;
  if (va != 0 && vb != 0)
    return (z ? z->values_equal(va, vb) : la_solver_->values_equal(va, vb)) ? MODEL_TRUE : MODEL_FALSE;
  TermManager* tm = term_manager;
  Type* type = a->get_type();
  if (type != tm->real_type && type != tm->int_type) return MODEL_UNDEF;
  Term* e = tm->make_equal(a, b);
  if (e == tm->true_term) return MODEL_TRUE;
  if (e == tm->false_term) return MODEL_FALSE;
  la::LinearRelation r;
  if (!mapper_.try_make_relation(e, r)) return MODEL_TRUE;
  la::DeltaValue sum;
  for (const la::LinearConstraint::Entry& en : r.lhs.entries) {
    la::DeltaValue x;
    if (!(z ? z->get_value(en.var, x) : la_solver_->get_value(en.var, x)) || x.is_infinite()) return MODEL_TRUE;
    sum += x * en.coef;
  }
  if (la::DeltaValue::compare(sum, la::DeltaValue(r.rhs)) == 0) return MODEL_TRUE;
  la::LinearConstraint c(r.lhs);
  const Number k = c.constant() - r.rhs;
  if (la::is_zero(k)) {
    if (c.has_constant()) c.set_constant(Number());
  } else {
    c.set_constant(k);
  }
  nonzero_terms_.push_back(std::move(c));
  return MODEL_FALSE;
}

void LaSolverInterface::register_term(Term* t) { mapper_.make_relation(t, false); }

void LaSolverInterface::add_interface_term(Term* t)
{
  TermManager* tm = term_manager;
  Type* type = t->get_type();
  if (type != tm->real_type && type != tm->int_type) return;
  register_term(t);
  const SymbolTag tag = tm->get_decl_tag(t->symbol);
  const bool numeral = tm->is_number(t->symbol);
  if (tag != SymbolTag::PLUS && tag != SymbolTag::TIMES && !numeral)
    la_solver_->interface_vars_.insert(mapper_.get_var(t));
  itf_terms_.find_or_insert(t);
  if (euf_fragment_ && !numeral) {
    euf_fragment_ = false;
    leave_euf_fragment();
  }
}

void LaSolverInterface::remove_interface_term(Term* t) { itf_terms_.erase(t); }

bool LaSolverInterface::is_interesting_equality(Term* a, Term* b)
{
  TermManager* tm = term_manager;
  Type* type = a->get_type();
  if (type != tm->real_type && type != tm->int_type) return false;
  auto unary_app = [&](Term* t) { return t->arity() == 1 && tm->is_uninterpreted_function(t->symbol); };
  if (tm->is_number(a->symbol) && unary_app(b)) return true;
  return tm->is_number(b->symbol) && unary_app(a);
}

// ---------------------------------------------------------------------------
// statistics and proof hooks

TheorySolver::Statistics LaSolverInterface::get_statistics()
{
  Statistics out;
  out.push_back(std::make_pair(std::string("num equalities split"), std::to_string(num_eq_split_)));
  la_solver_->get_stats(out);
  if (laz_) laz_->get_stats(out);
  return out;
}

}  // namespace tblt
