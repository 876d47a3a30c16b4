/* The integer solver: lifecycle, integrality checks, model values,
   equational conflicts and branch-and-bound lemmas. */
#include "smt/laz/Solver.h"

#include <algorithm>
#include <sstream>

#include "smt/Exception.h"
#include "smt/la/LaProof.h"
#include "smt/la/NumberUtil.h"
#include "smt/laz/ConstraintOps.h"
#include "smt/laz/LaZProof.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/LaSolverInterface.h"
#include "smt/proof/Proof.h"

namespace tblt {
namespace laz {

namespace {

bool is_integral_value(const la::DeltaValue& v)
{
  return !v.is_infinite() && la::is_zero(v.delta()) && la::is_integer(v.value());
}

// the greatest integer not above c + d*delta (delta a positive infinitesimal)
Number integer_floor(const la::DeltaValue& v)
{
  Number f = v.value().floor();
  if (la::is_integer(v.value()) && la::is_negative(v.delta())) f = f - Number(1);
  return f;
}

// the least integer not below c + d*delta
Number integer_ceil(const la::DeltaValue& v)
{
  Number c = la::ceil_of(v.value());
  if (la::is_integer(v.value()) && Number() < v.delta()) c = c + Number(1);
  return c;
}

const char* const STAT_NAMES[8] = {"num equational conflicts",
                                   "num equality elimination + tightening conflicts",
                                   "num internal branch and bound calls",
                                   "num internal branch and bound timeouts",
                                   "num internal branch and bound conflicts",
                                   "num internal branch and bound branches",
                                   "num normal branch and bound lemmas",
                                   "num extended branch and bound lemmas"};

}  // namespace

uint64_t lcg_next(uint64_t& seed)
{
  seed = seed * 25214903917ULL + 11ULL;
  seed &= ~(uint64_t(1) << 49);
  return seed;
}

static uint32_t draw_index(uint64_t& seed, uint32_t n)
{
  lcg_next(seed);
  return (static_cast<uint32_t>(seed) >> 16) % n;
}

bool IntVarContext::is_integer_var(int32_t x) const
{
  if (dioph->is_substituted(x)) return false;
  if (dioph->is_fresh_var(x, false)) return true;
  Term* t = mapper->get_term(x);
  return t != nullptr && t->get_type() == term_manager->int_type;
}

// ---------------------------------------------------------------------------
// lifecycle

Solver::Solver(const LaConfig* config, TermManager* tm, Logger* logger, la::Solver* la_solver,
               la::LinearTermMapper* mapper, la::SlackManager* slack_manager)
    : config_(config),
      term_manager_(tm),
      logger_(logger),
      la_solver_(la_solver),
      mapper_(mapper),
      slack_manager_(slack_manager),
      fresh_var_provider_(new TermMapperFreshVarProvider(mapper)),
      termination_test_(nullptr),
      proofs_enabled_(config->owner != nullptr && config->owner->owner != nullptr &&
                      config->owner->owner->proof_generation),
      conflict_proof_(nullptr),
      has_conflict_proof_(false),
      dioph_(fresh_var_provider_.get(), true),
      dioph_changed_(false),
      elim_pos_(-1),
      cuts_countdown_(1),
      cuts_period_(2),
      def_dioph_(fresh_var_provider_.get(), false),
      pending_lemma_extended_(false),
      stats_{0, 0, 0, 0, 0, 0, 0, 0},
      rng_seed_(config->owner != nullptr && config->owner->owner != nullptr
                    ? static_cast<uint64_t>(static_cast<uint32_t>(config->owner->owner->random_seed))
                    : 0),
      values_(tm, mapper, &dioph_),
      model_state_(values_.model_state_),
      numerals_(values_.numerals_),
      relations_(values_.relations_),
      subst_cache_(values_.subst_cache_),
      abstract_group_values_(values_.abstract_group_values_)
{
}

Solver::~Solver()
{
  teardown_bb();
  if (conflict_proof_ != nullptr) proof::Proof::release(conflict_proof_);
  for (auto it = int_forms_.begin(); it != int_forms_.end(); ++it) delete it->value;
  // the tableaux hand their fresh variables back to the provider, which
  // must still exist then
  dioph_.reset();
  def_dioph_.reset();
}

void Solver::set_termination_test(TerminationTest* test)
{
  termination_test_ = test;
  dioph_.set_termination_test(test);
}

void Solver::add_relation(int32_t id, const la::LinearRelation& r)
{
  relations_.find_or_insert(id).first->value = r;
}

// ---------------------------------------------------------------------------
// debug output

bool Solver::log_on() const
{
  return logger_ != nullptr && 4 <= logger_->verbosity && logger_->section_enabled("LAZ");
}

Logger& Solver::log() { return logger_->section("LAZ").level(4) << "LAZ - "; }

void Solver::log_lit(Term* t)
{
  std::ostringstream s;
  s << TermRef(term_manager_, t);
  *logger_ << s.str();
}

void Solver::log_pending_lemma()
{
  if (!log_on()) return;
  log() << "B&B clause is: ";
  for (size_t i = 0; i < pending_lemma_.size(); ++i) {
    if (i > 0) *logger_ << " | ";
    log_lit(pending_lemma_[i]);
  }
  *logger_ << Logger::endl;
}

template <typename F>
void Solver::for_each_stack_id(la::Solver& s, F f)
{
  const std::vector<la::Solver::StackEntry>& st = s.constraint_stack();
  for (size_t i = 0; i < st.size(); ++i) {
    const int32_t id = st[i].constraint_index;
    if (!f(id)) return;
    if (i + 1 < st.size() && st[i + 1].constraint_index == id) ++i;
  }
}

// ---------------------------------------------------------------------------
// notifications

void Solver::notify_pop(int32_t id)
{
  if (id != 0 && dioph_.last_equation_id() == id) {
    dioph_.retract_last_equation();
    dioph_changed_ = true;
  }
  if (elim_pos_ >= 0 && static_cast<size_t>(elim_pos_) >= la_solver_->constraint_stack().size()) --elim_pos_;
  subst_cache_.erase(id);
}

void Solver::notify_assumption(int32_t id)
{
  if (la_solver_->in_conflict() || dioph_changed_) {
    model_state_ = 0;
    return;
  }
  if (model_state_ != 0 && !model_satisfies(id)) model_state_ = 0;
}

// ---------------------------------------------------------------------------
// integrality

bool Solver::is_integer_var(int32_t x) const
{
  IntVarContext c{term_manager_, mapper_, &dioph_};
  return c.is_integer_var(x);
}

bool Solver::check_model()
{
  // the internal search's model is kept while it satisfies everything
  // asserted: the theory combination has agreed on the values it gave the
  // interface terms, and a new run would hand out others
  if (model_state_ > 2 && kept_bb_model_holds()) return true;
  // the simplex's flag only says no check has committed a fractional
  // value; a value moved outside a check (a rollback onto a fractional
  // bound) is not covered, so the assignment is looked at as well
  if (la_solver_->model_integral_ && la_solver_->tableau().eliminated_integral() && check_integrality(true))
    return true;
  if (!redundant_groups_.empty()) return false;
  return check_integrality(true);
}

bool Solver::check_integrality(bool final)
{
  if (!final && model_state_ != 0) return true;
  violated_vars_.clear();
  candidate_eqs_.clear();
  model_state_ = 0;
  bool fresh_seen = false;
  auto int_term = [&](int32_t x) {
    Term* t = mapper_->get_term(x);
    return t != nullptr && t->get_type() == term_manager_->int_type;
  };
  la::DeltaValue v;
  for (int32_t x : slack_manager_->atom_vars()) {
    if (!final && dioph_.is_substituted(x)) continue;
    if (is_ignored_var(x)) continue;
    if (!la_solver_->get_value(x, v) || is_integral_value(v)) continue;
    if (dioph_.is_fresh_var(x, false)) {
      if (!final) fresh_seen = true;
    } else if (int_term(x)) {
      violated_vars_.push_back(x);
    }
  }
  if (final) {
    if (!violated_vars_.empty()) return false;
    model_state_ = 2;
    return true;
  }
  for (int32_t s : slack_manager_->slack_vars()) {
    if (is_ignored_var(s)) continue;
    if (!la_solver_->get_value(s, v) || !has_integer_definition(s) || is_integral_value(v)) continue;
    if (logger_ != nullptr && 3 <= logger_->verbosity && logger_->section_enabled("LAZ"))
      logger_->section("LAZ").level(3) << "LAZ - " << "CANDIDATE EQUATION: " << s << Logger::endl;
    candidate_eqs_.push_back(s);
  }
  if (!violated_vars_.empty()) return false;
  if (!fresh_seen) {
    model_state_ = 1;
    return true;
  }
  model_state_ = 2;
  for (int32_t x : slack_manager_->atom_vars()) {
    if (is_ignored_var(x)) continue;
    if (!la_solver_->get_value(x, v) || is_integral_value(v)) continue;
    if (int_term(x) && !dioph_.is_fresh_var(x, false)) violated_vars_.push_back(x);
  }
  if (violated_vars_.empty()) return true;
  model_state_ = 0;
  return false;
}

bool Solver::has_integer_definition(int32_t s)
{
  for (const la::LinearConstraint::Entry& e : slack_manager_->get_definition(s).entries) {
    if (e.var == s) continue;
    if (dioph_.is_substituted(e.var)) return false;
    Term* t = mapper_->get_term(e.var);
    if (t == nullptr || t->get_type() != term_manager_->int_type) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// models

bool Solver::model_satisfies(int32_t id)
{
  const la::LinearRelation& r = get_relation(id);
  Number s;
  try {
    for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
      Number v;
      if (!get_model_value(e.var, v, false)) return false;
      s += e.coef * v;
    }
  } catch (const Exception&) {
    return false;
  }
  const Number& k = r.rhs;
  switch (r.kind) {
    case la::LinearRelation::LT: return s < k;
    case la::LinearRelation::LE: return s == k || s < k;
    case la::LinearRelation::EQ: return s == k;
    case la::LinearRelation::NE: return !(s == k);
    case la::LinearRelation::GE: return s == k || k < s;
    case la::LinearRelation::GT: return k < s;
    default: return false;
  }
}

bool Solver::bb_value(int32_t x, Number& out, bool concrete)
{
  if (values_.bb_simplex_ == nullptr || x >= bb_first_var_) return false;
  if (concrete) return values_.get_bb_model_value(x, out);
  la::DeltaValue v;
  if (!values_.get_bb_delta_value(x, v) || v.is_infinite()) return false;
  out = v.value();
  return true;
}

bool Solver::get_model_value(int32_t x, Number& out, bool accept_unknown)
{
  if (model_state_ == 0) throw Exception("unexpected call to laz::Solver::get_model_value()");
  if (model_state_ == 2) return la_solver_->get_model_value(x, out);
  auto integer_check = [&]() {
    if (!la::is_integer(out)) {
      Term* t = mapper_->get_term(x);
      if (t != nullptr && t->get_type() == term_manager_->int_type) throw Exception("non-integer model value");
    }
  };
  la::LinearConstraint sub;
  if ((model_state_ < 3 || bb_substituted_) && dioph_.get_saved_definition(x, sub)) {
    out = sub.has_constant() ? sub.constant() : Number();
    for (const la::LinearConstraint::Entry& e : sub.entries) {
      Number v;
      if (model_state_ < 3) {
        if (!la_solver_->get_model_value(e.var, v)) v = Number();
      } else if (const auto* g = group_values_.find(e.var)) {
        v = g->value;
      } else if (!bb_value(e.var, v, true)) {
        v = Number();
      }
      out += e.coef * v;
    }
    integer_check();
    return true;
  }
  if (model_state_ == 1) return la_solver_->get_model_value(x, out);
  if (const auto* g = group_values_.find(x)) {
    out = g->value;
    return true;
  }
  if (bb_value(x, out, true)) {
    integer_check();
    return true;
  }
  if (!accept_unknown) return false;
  if (la_solver_->tableau().is_basic(x) || la_solver_->tableau().find_column(x) != nullptr) {
    out = Number();
    return true;
  }
  return false;
}

bool Solver::get_value(int32_t x, la::DeltaValue& out)
{
  if (model_state_ == 2) return la_solver_->get_value(x, out);
  auto value_of = [&](int32_t y, la::DeltaValue& v) {
    if (model_state_ < 3) return la_solver_->get_value(y, v);
    if (values_.bb_simplex_ == nullptr || y >= bb_first_var_) return false;
    return values_.get_bb_delta_value(y, v);
  };
  la::LinearConstraint sub;
  if ((model_state_ < 3 || bb_substituted_) && dioph_.get_saved_definition(x, sub)) {
    if (sub.has_constant()) out = la::DeltaValue(sub.constant());
    else out = la::DeltaValue(Number());
    for (const la::LinearConstraint::Entry& e : sub.entries) {
      la::DeltaValue v;
      if (!value_of(e.var, v)) continue;
      out += v * e.coef;
    }
    return true;
  }
  return value_of(x, out);
}

bool Solver::values_equal(int32_t a, int32_t b)
{
  la::DeltaValue va, vb;
  if (!get_value(a, va) || !get_value(b, vb)) return false;
  return la::DeltaValue::compare(va, vb) == 0;
}

void Solver::compute_group_values(HashTable<int32_t, Number>& out, bool abstract)
{
  for (size_t k = redundant_groups_.size(); k > 0; --k) {
    RedundantGroup& g = redundant_groups_[k - 1];
    const int32_t d = g.var < 0 ? -1 : 1;
    const int32_t v = g.var < 0 ? -g.var : g.var;
    if (abstract) {
      std::vector<int32_t> kept;
      for (int32_t id : g.ids)
        if (mapper_->get_definition(id) != 0 || relations_.find(id) != nullptr) kept.push_back(id);
      g.ids.swap(kept);
    }
    bool first = true;
    Number u;
    for (int32_t id : g.ids) {
      const la::LinearRelation rel = get_relation(id);
      Number acc = -rel.rhs;
      Number av;
      for (const la::LinearConstraint::Entry& e : rel.lhs.entries) {
        if (e.var == v) {
          av = la::is_negative(e.coef) ? -e.coef : e.coef;
          continue;
        }
        Number val;
        bool known;
        if (const auto* f = out.find(e.var)) {
          val = f->value;
          known = true;
        } else if (abstract) {
          la::DeltaValue dv;
          known = get_value(e.var, dv) && !dv.is_infinite();
          if (known) val = dv.value();
        } else {
          try {
            known = get_model_value(e.var, val, false);
          } catch (const Exception&) {
            known = false;
          }
        }
        if (known) acc += e.coef * val;
      }
      if (la::is_zero(av)) continue;
      if (rel.kind == la::LinearRelation::GE) acc = -acc;
      Number q = d > 0 ? (-acc / av).floor() : (acc / av).floor() + Number(1);
      if (first || (d > 0 ? q < u : u < q)) u = q;
      first = false;
    }
    out.find_or_insert(v).first->value = u;
  }
}

void Solver::build_model(const std::vector<la::LinearConstraint>& terms)
{
  if (model_state_ == 0) throw Exception("unexpected call to laz::Solver::build_model()");
  if (model_state_ == 2) {
    la_solver_->build_model(terms);
    return;
  }
  // states 1, 3 and 4 read the tableau's solutions as they were when the
  // model was found (saved then): a later pop may undo an equation
  if (model_state_ == 1) {
    la_solver_->build_model(terms);
    return;
  }
  if (values_.bb_simplex_ == nullptr) throw Exception("laz: the internal branch and bound's model is gone");
  std::vector<la::LinearConstraint> copies(terms);
  if (bb_substituted_)
    for (la::LinearConstraint& c : copies) dioph_.apply_saved_substitutions(c);
  HashTable<int32_t, Number>().swap(abstract_group_values_);
  HashTable<int32_t, Number>().swap(group_values_);
  bb_simplex_->build_model(copies);
  HashTable<int32_t, Number> values;
  compute_group_values(values, false);
  group_values_.swap(values);
}

void Solver::build_abstract_model(const std::vector<Term*>& itf_terms)
{
  if (model_state_ == 0) throw Exception("unexpected call to laz::Solver::build_abstract_model()");
  if (model_state_ > 2 && values_.bb_simplex_ == nullptr)
    throw Exception("laz: the internal branch and bound's model is gone");
  const bool use_sub = model_state_ == 1 || (model_state_ > 2 && bb_substituted_);
  for (Term* t : itf_terms) {
    const int32_t v = mapper_->get_var(t, true);
    if (v == 0) continue;
    la::LinearConstraint sub;
    if (use_sub && dioph_.get_saved_definition(v, sub)) {
      la_solver_->interface_vars_.mark_removed(v);
      if (model_state_ > 2) bb_simplex_->interface_vars_.mark_removed(v);
      for (const la::LinearConstraint::Entry& e : sub.entries) {
        la_solver_->interface_vars_.insert(e.var);
        if (model_state_ > 2) bb_simplex_->interface_vars_.insert(e.var);
      }
    } else {
      la_solver_->interface_vars_.insert(v);
      if (model_state_ > 2) bb_simplex_->interface_vars_.insert(v);
    }
  }
  la::Solver& w = model_state_ > 2 ? *bb_simplex_ : *la_solver_;
  if (w.interface_vars_.live > 0) {
    spread_model_values(w, IntVarContext{term_manager_, mapper_, &dioph_});
    w.satisfy_disequalities();
  }
  if (model_state_ > 2) {
    HashTable<int32_t, Number>().swap(abstract_group_values_);
    HashTable<int32_t, Number> values;
    compute_group_values(values, true);
    abstract_group_values_.swap(values);
  }
}

// ---------------------------------------------------------------------------
// equational conflicts

const la::LinearConstraint* Solver::get_integer_form(int32_t id)
{
  if (const auto* e = int_forms_.find(id)) return e->value;
  const la::LinearRelation& r = get_relation(id);
  la::LinearConstraint* result = nullptr;
  if (r.kind != la::LinearRelation::NE && !r.lhs.entries.empty()) {
    std::unique_ptr<la::LinearConstraint> f(new la::LinearConstraint());
    Number lcm(1);
    bool ok = true;
    for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
      Term* t = mapper_->get_term(e.var);
      if (t == nullptr || t->get_type() != term_manager_->int_type) {
        ok = false;
        break;
      }
      add_term(*f, e.var, e.coef);
      const Number d = e.coef.denominator();
      lcm = lcm * d / rational_gcd(lcm, d);
    }
    if (ok) {
      if (!(lcm == Number(1))) f->multiply(lcm);
      Number k = lcm * r.rhs;
      // a strict bound on an integer combination moves to the next
      // integer inside it
      if (r.kind == la::LinearRelation::LT) k = la::ceil_of(k) - Number(1);
      else if (r.kind == la::LinearRelation::GT) k = k.floor() + Number(1);
      Number c = -k;
      const Number d = c.denominator();
      if (!(d == Number(1))) {
        f->multiply(d);
        c = c * d;
      }
      add_to_constant(*f, c);
      result = f.release();
    }
  }
  int_forms_.find_or_insert(id).first->value = result;
  return result;
}

bool Solver::check_equations()
{
  if (model_state_ != 0 || !equality_elimination_enabled()) return true;
  bool result = true;
  if (dioph_.is_consistent()) {
    bool failed = false;
    for_each_stack_id(*la_solver_, [&](int32_t id) {
      if (get_relation(id).kind != la::LinearRelation::EQ) return true;
      const la::LinearConstraint* f = get_integer_form(id);
      if (f == nullptr || dioph_.has_equation(id)) return true;
      dioph_changed_ = true;
      if (!dioph_.add_equation(id, *f)) {
        failed = true;
        return false;
      }
      return true;
    });
    result = !failed && dioph_.is_consistent();
  } else {
    result = false;
  }
  if (!result) {
    conflict_.clear();
    conflict_coeffs_.clear();
    dioph_.get_conflict_explanation(conflict_, proofs_enabled_ ? &conflict_coeffs_ : nullptr);
    if (proofs_enabled_) {
      if (conflict_proof_ != nullptr) proof::Proof::release(conflict_proof_);
      conflict_proof_ = new LaZEqSubProof(conflict_, conflict_coeffs_);
      has_conflict_proof_ = true;
    }
    ++stats_[EQ_CONFLICTS];
    if (log_on()) log() << "equational conflict of size " << conflict_.size() << Logger::endl;
  }
  if (dioph_changed_) {
    elim_pos_ = -1;
    {
      HashTable<int32_t, int32_t> empty;
      subst_cache_.swap(empty);
    }
  }
  dioph_changed_ = false;
  return result;
}

// ---------------------------------------------------------------------------
// handover

bool Solver::take_lemma(std::vector<Term*>& out, bool& extended)
{
  if (pending_lemma_.empty()) return false;
  out.swap(pending_lemma_);
  pending_lemma_.clear();
  extended = pending_lemma_extended_;
  return true;
}

bool Solver::take_conflict(std::vector<int32_t>& out)
{
  if (conflict_.empty()) return false;
  out.swap(conflict_);
  conflict_.clear();
  if (proofs_enabled_ && !has_conflict_proof_) {
    if (conflict_proof_ != nullptr) proof::Proof::release(conflict_proof_);
    conflict_proof_ = new LaZConflict(out);
  }
  return true;
}

proof::Proof* Solver::take_proof()
{
  proof::Proof* p = conflict_proof_;
  conflict_proof_ = nullptr;
  has_conflict_proof_ = false;
  return p;
}

void Solver::get_stats(Statistics& out) const
{
  for (int i = 0; i < 8; ++i) out.push_back(std::make_pair(std::string(STAT_NAMES[i]), std::to_string(stats_[i])));
}

// ---------------------------------------------------------------------------
// branch-and-bound lemmas

bool Solver::branch_and_bound()
{
  // the non-final test leaves out the eliminated variables; their values
  // come from the tableau's solutions, which must then satisfy every
  // asserted constraint, or every integer variable is tested
  if (check_integrality(false) && (model_state_ != 1 || state_one_model_holds())) {
    if (log_on()) log() << "found integral model" << Logger::endl;
    return true;
  }
  if (violated_vars_.empty() && check_integrality(true)) {
    if (log_on()) log() << "found integral model" << Logger::endl;
    return true;
  }
  if (log_on()) log() << "non-integral solution found," << " determining constraints for B&B" << Logger::endl;
  const int32_t mode = config_->laz_cuts_from_proofs_mode;
  bool tried = false;
  if (mode != 0 && cuts_countdown_ != 0 && --cuts_countdown_ == 0) {
    cuts_countdown_ = cuts_period_;
    find_defining_constraints(*la_solver_);
    if (defining_constraints_infeasible() && build_def_unsat_proof()) {
      bool has_inequality = false;
      for (auto it = def_constraints_.begin(); it != def_constraints_.end(); ++it)
        if (get_relation(it->key).kind != la::LinearRelation::EQ) has_inequality = true;
      if (mode != 3) {
        make_proof_bb_lemma();
      } else if (has_inequality) {
        make_extended_bb_lemma();
      } else {
        // the extended lemma needs a tight inequality; with only
        // equalities the normal lemma is built
        tried = true;
      }
      if (!tried) {
        ++stats_[EXTENDED_LEMMAS];
        def_dioph_.reset();
        return true;
      }
    } else {
      tried = true;
    }
  }
  if (make_bounded_sum_lemma()) {
    ++stats_[EXTENDED_LEMMAS];
    if (tried) def_dioph_.reset();
    return true;
  }
  make_bb_lemma();
  ++stats_[NORMAL_LEMMAS];
  if (tried) def_dioph_.reset();
  return true;
}

bool Solver::asserted_sum_bounds(int32_t s, Number& lo, Number& hi)
{
  if (is_ignored_var(s)) return false;
  for (const la::LinearConstraint::Entry& e : slack_manager_->get_definition(s).entries) {
    if (e.var == s) continue;
    Term* t = mapper_->get_term(e.var);
    if (t == nullptr || t->get_type() != term_manager_->int_type || !la::is_integer(e.coef)) return false;
  }
  return integer_bounds(s, lo, hi);
}

bool Solver::integer_bounds(int32_t x, Number& lo, Number& hi)
{
  la::DeltaValue l, u;
  la_solver_->get_lower_bound(x, l);
  la_solver_->get_upper_bound(x, u);
  if (l.is_infinite() || u.is_infinite()) return false;
  // x is integral: a strict bound excludes its own value when that is an
  // integer
  lo = integer_ceil(l);
  hi = integer_floor(u);
  return true;
}

bool Solver::make_bounded_sum_lemma()
{
  la::DeltaValue l, u;
  for (int32_t x : violated_vars_) {
    la_solver_->get_lower_bound(x, l);
    la_solver_->get_upper_bound(x, u);
    if (!l.is_infinite() && !u.is_infinite()) return false;
  }
  std::vector<int32_t> slacks = slack_manager_->slack_vars();
  std::sort(slacks.begin(), slacks.end());
  const Number max_width(256);
  bool found = false;
  la::LinearConstraint best;
  Number best_width;
  la::DeltaValue best_value;
  // sum lies in [lo, hi] and has value v: its primitive form (the
  // coefficients divided by their gcd, as the lemma's atoms come out)
  // with the bounds earlier splits asserted on it
  auto consider = [&](la::LinearConstraint sum, Number lo, Number hi, la::DeltaValue v) {
    Number g;
    for (const la::LinearConstraint::Entry& e : sum.entries) g = rational_gcd(g, e.coef);
    if (la::is_zero(g)) return;
    const Number inv = Number::inverse(g);
    sum.multiply(inv);
    v = v * inv;
    lo = la::ceil_of(lo * inv);
    hi = (hi * inv).floor();
    const bool unit = sum.entries.size() == 1;
    const int32_t own = unit ? sum.entries[0].var : slack_manager_->find_slack(sum);
    if (own != 0) {
      la::DeltaValue ol, ou;
      la_solver_->get_lower_bound(own < 0 ? -own : own, ol);
      la_solver_->get_upper_bound(own < 0 ? -own : own, ou);
      const Number c = unit ? sum.entries[0].coef : Number(own < 0 ? -1 : 1);
      if (la::is_negative(c)) std::swap(ol, ou);
      if (!ol.is_infinite()) {
        const Number b = integer_ceil(ol * c);
        if (lo < b) lo = b;
      }
      if (!ou.is_infinite()) {
        const Number b = integer_floor(ou * c);
        if (b < hi) hi = b;
      }
    }
    const Number width = hi - lo;
    if (la::is_negative(width) || max_width < width) return;
    if (is_integral_value(v) && la::is_zero(width)) return;
    if (!found || width < best_width) {
      found = true;
      best = sum;
      best_width = width;
      best_value = v;
    }
  };
  for (int32_t s : slacks) {
    Number lo, hi;
    if (!asserted_sum_bounds(s, lo, hi)) continue;
    la::DeltaValue v;
    if (!la_solver_->get_value(s, v) || v.is_infinite()) continue;
    la::LinearConstraint sum;
    for (const la::LinearConstraint::Entry& e : slack_manager_->get_definition(s).entries)
      if (e.var != s) sum.entries.push_back(e);
    consider(sum, lo, hi, v);
    // the part of the sum over variables without two bounds of their own
    // is bounded too, by the bounds of the rest: the residues beside the
    // unbounded multiples of an encoded congruence
    la::LinearConstraint open;
    Number open_lo = lo, open_hi = hi;
    bool split = false, ok = true;
    for (const la::LinearConstraint::Entry& e : sum.entries) {
      Number xl, xh;
      if (!integer_bounds(e.var, xl, xh)) {
        open.entries.push_back(e);
        continue;
      }
      split = true;
      if (la::is_negative(e.coef)) std::swap(xl, xh);
      open_lo = open_lo - e.coef * xh;
      open_hi = open_hi - e.coef * xl;
    }
    if (!split || open.entries.empty()) continue;
    la::DeltaValue ov;
    for (const la::LinearConstraint::Entry& e : open.entries) {
      la::DeltaValue xv;
      if (!la_solver_->get_value(e.var, xv) || xv.is_infinite()) ok = false;
      if (!ok) break;
      ov += xv * e.coef;
    }
    if (ok) consider(open, open_lo, open_hi, ov);
  }
  if (!found) return false;
  if (log_on()) log() << "building B&B clause from bounded sum: " << to_string(best) << Logger::endl;
  const Number k = integer_floor(best_value);
  Term* t = sum_term(best, nullptr);
  pending_lemma_.clear();
  pending_lemma_.push_back(term_manager_->make_leq(t, get_numeral(k - Number(1))));
  pending_lemma_.push_back(term_manager_->make_equal(t, get_numeral(k)));
  pending_lemma_.push_back(term_manager_->make_leq(get_numeral(k + Number(1)), t));
  log_pending_lemma();
  pending_lemma_extended_ = true;
  for (Term* lit : pending_lemma_) register_lemma_atom(lit);
  violated_vars_.clear();
  return true;
}

void Solver::spread_model_values(la::Solver& s, const IntVarContext& ctx)
{
  la::diversify_values(s, [&](int32_t v) { return ctx.is_integer_var(v); });
}

bool Solver::built_model_holds()
{
  std::vector<la::LinearConstraint> none;
  build_model(none);
  bool ok = true;
  for_each_stack_id(*la_solver_, [&](int32_t id) {
    ok = model_satisfies(id);
    return ok;
  });
  return ok;
}

bool Solver::kept_bb_model_holds()
{
  if (values_.bb_simplex_ == nullptr || la_solver_->in_conflict() || dioph_changed_) return false;
  return built_model_holds();
}

bool Solver::state_one_model_holds()
{
  dioph_.save_substitutions();
  return built_model_holds();
}

Term* Solver::sum_term(const la::LinearConstraint& c, Term* start)
{
  Term* s = start;
  for (const la::LinearConstraint::Entry& e : c.entries) {
    Term* t = mapper_->get_term(e.var);
    if (t == nullptr) throw Exception("laz: a lemma needs the term of variable " + std::to_string(e.var));
    Term* p = term_manager_->make_times(get_numeral(e.coef), t);
    s = s == nullptr ? p : term_manager_->make_plus(s, p);
  }
  if (s == nullptr) s = get_numeral(Number());
  return s;
}

Term* Solver::var_term(int32_t x)
{
  if (slack_manager_->is_slack(x)) {
    la::LinearConstraint rest;
    for (const la::LinearConstraint::Entry& e : slack_manager_->get_definition(x).entries)
      if (e.var != x) rest.entries.push_back(e);
    return sum_term(rest, nullptr);
  }
  return mapper_->get_term(x);
}

void Solver::make_bb_lemma()
{
  if (log_on()) log() << "building B&B clause from violated int var" << Logger::endl;
  const int32_t x = violated_vars_[draw_index(rng_seed_, static_cast<uint32_t>(violated_vars_.size()))];
  Term* t = var_term(x);
  if (log_on()) {
    log() << "found violated var: " << x << ", term: ";
    log_lit(t);
    *logger_ << Logger::endl;
  }
  // the floor of the current value, read through get_value (the simplex's
  // floor_value reads the stored value, which is stale for a basic
  // variable until it is recomputed)
  la::DeltaValue v;
  la_solver_->get_value(x, v);
  const Number f = integer_floor(v);
  pending_lemma_.clear();
  pending_lemma_.push_back(term_manager_->make_leq(t, get_numeral(f)));
  pending_lemma_.push_back(term_manager_->make_leq(get_numeral(f + Number(1)), t));
  lcg_next(rng_seed_);
  if ((rng_seed_ >> 16) & 1) std::swap(pending_lemma_[0], pending_lemma_[1]);
  log_pending_lemma();
  pending_lemma_extended_ = false;
  for (Term* l : pending_lemma_) {
    for (bool negated : {false, true}) {
      if (l == term_manager_->true_term || l == term_manager_->false_term) continue;
      bb_atoms_.find_or_insert(mapper_->map_atom(l, negated, nullptr, true));
    }
  }
  violated_vars_.clear();
}

bool Solver::is_tight(la::Solver& simplex, const la::LinearConstraint& f)
{
  la::DeltaValue s(f.constant());
  for (const la::LinearConstraint::Entry& e : f.entries) {
    la::DeltaValue v;
    if (!simplex.get_value(e.var, v)) return false;
    s += v * e.coef;
  }
  return !s.is_infinite() && la::is_zero(s.value()) && la::is_zero(s.delta());
}

void Solver::find_defining_constraints(la::Solver& simplex)
{
  def_dioph_.reset();
  {
    HashTable<int32_t, const la::LinearConstraint*> empty;
    def_constraints_.swap(empty);
  }
  alpha_ = Number();
  int64_t n = 0;
  for_each_stack_id(simplex, [&](int32_t id) {
    const la::LinearConstraint* f = get_integer_form(id);
    if (f == nullptr || bb_atoms_.find(id) != nullptr) return true;
    if (ext_bb_atoms_.find(id) == nullptr) {
      ++n;
      for (const la::LinearConstraint::Entry& e : f->entries) {
        const Number a = e.coef < Number() ? -e.coef : e.coef;
        if (alpha_ < a) alpha_ = a;
      }
    }
    if (is_tight(simplex, *f)) {
      def_constraints_.find_or_insert(id).first->value = f;
      if (log_on()) log() << "found defining constraint: " << id << ", eq: " << to_string(*f) << Logger::endl;
    }
    return true;
  });
  alpha_ = alpha_ * Number(100) * Number(static_cast<long>(n));
  if (log_on()) log() << "alpha = " << alpha_ << " (on " << n << " constraints)" << Logger::endl;
}

bool Solver::defining_constraints_infeasible()
{
  for (auto it = def_constraints_.begin(); it != def_constraints_.end(); ++it)
    if (!def_dioph_.add_equation(it->key, *it->value)) return false;
  return !def_dioph_.solve();
}

bool Solver::build_def_unsat_proof()
{
  def_conflict_.clear();
  std::vector<Number> m;
  def_dioph_.get_conflict_explanation(def_conflict_, &m);
  if (log_on()) log() << "defining constraints infeasible, conflict of size " << def_conflict_.size() << Logger::endl;
  def_proof_ = la::LinearConstraint();
  for (size_t i = 0; i < def_conflict_.size(); ++i) {
    const auto* e = def_constraints_.find(def_conflict_[i]);
    if (e == nullptr) throw Exception("laz: unknown defining constraint " + std::to_string(def_conflict_[i]));
    add_scaled(def_proof_, *e->value, m[i]);
  }
  if (log_on()) log() << "def_unsat_proof: " << to_string(def_proof_) << Logger::endl;
  def_proof_gcd_ = Number();
  for (const la::LinearConstraint::Entry& e : def_proof_.entries) def_proof_gcd_ = rational_gcd(def_proof_gcd_, e.coef);
  const Number threshold = def_proof_gcd_ * alpha_;
  if (log_on()) log() << "threshold: " << threshold << Logger::endl;
  if (def_proof_.entries.empty()) return false;
  for (const la::LinearConstraint::Entry& e : def_proof_.entries) {
    const Number a = e.coef < Number() ? -e.coef : e.coef;
    if (threshold < a) return false;
  }
  return true;
}

void Solver::register_lemma_atom(Term* t)
{
  if (t == term_manager_->true_term || t == term_manager_->false_term) return;
  if (mapper_->is_mapped_atom(t)) return;
  ext_bb_atoms_.find_or_insert(mapper_->map_atom(t, false, nullptr, true));
  ext_bb_atoms_.find_or_insert(mapper_->map_atom(t, true, nullptr, true));
}

void Solver::make_proof_bb_lemma()
{
  if (log_on()) log() << "building B&B clause from unsat proof: " << to_string(def_proof_) << Logger::endl;
  def_proof_.multiply(Number::inverse(def_proof_gcd_));
  Term* p = sum_term(def_proof_, nullptr);
  const Number f = (-def_proof_.constant()).floor();
  pending_lemma_.clear();
  pending_lemma_.push_back(term_manager_->make_leq(p, get_numeral(f)));
  pending_lemma_.push_back(term_manager_->make_leq(get_numeral(f + Number(1)), p));
  log_pending_lemma();
  pending_lemma_extended_ = true;
  register_lemma_atom(pending_lemma_[0]);
  register_lemma_atom(pending_lemma_[1]);
}

void Solver::make_extended_bb_lemma()
{
  if (log_on()) log() << "building extended B&B clause from defining constraint" << Logger::endl;
  std::vector<int32_t> ineqs;
  for (auto it = def_constraints_.begin(); it != def_constraints_.end(); ++it)
    if (get_relation(it->key).kind != la::LinearRelation::EQ) ineqs.push_back(it->key);
  const int32_t b = ineqs[draw_index(rng_seed_, static_cast<uint32_t>(ineqs.size()))];
  const la::LinearRelation r = get_relation(b);
  Term* s = sum_term(r.lhs, get_numeral(Number()));
  Number k = r.rhs;
  Term* e;
  Term* bt;
  switch (r.kind) {
    case la::LinearRelation::LT:
    case la::LinearRelation::LE:
      if (r.kind == la::LinearRelation::LT) k = k - Number(1);
      e = term_manager_->make_equal(s, get_numeral(k));
      bt = term_manager_->make_leq(s, get_numeral(k - Number(1)));
      break;
    default:
      if (r.kind == la::LinearRelation::GT) k = k + Number(1);
      e = term_manager_->make_equal(s, get_numeral(k));
      bt = term_manager_->make_leq(get_numeral(k + Number(1)), s);
      break;
  }
  const uintptr_t def = mapper_->get_definition(b);
  Term* atom = reinterpret_cast<Term*>(def & ~uintptr_t(1));
  if (atom == nullptr) throw Exception("laz: constraint " + std::to_string(b) + " has no atom");
  Term* n = (def & 1) ? atom : term_manager_->make_not(atom);
  pending_lemma_.clear();
  pending_lemma_.push_back(n);
  pending_lemma_.push_back(e);
  pending_lemma_.push_back(bt);
  log_pending_lemma();
  pending_lemma_extended_ = true;
  register_lemma_atom(e);
  register_lemma_atom(bt);
  violated_vars_.clear();
}

}  // namespace laz
}  // namespace tblt
