/* The simplex solver: state, registration, activation, values, bound
   assertion and backtracking, conflicts, accessors and debug output. */
#include "smt/la/Solver.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "smt/la/NumberUtil.h"

namespace tblt {
namespace la {

Solver::Solver(bool proofs_enabled, int32_t debug_level)
    : debug_level_(debug_level),
      model_integral_(true),
      activated_(false),
      in_conflict_(false),
      deduction_level_(0),
      pivoting_greedy_threshold_(0),
      var_count_estimate_(20),
      num_pushed_(0),
      var_constraints_count_(0),
      implied_pos_(0),
      implied_count_(0),
      num_pivots_(0),
      remove_unconstrained_(true),
      proofs_enabled_(proofs_enabled),
      conflict_proof_(nullptr),
      termination_test_(nullptr),
      debug_out_(&std::cerr)
{
}

Solver::~Solver() { release_proofs(); }

void Solver::release_proofs()
{
  tblt::proof::Proof::release(conflict_proof_);
  conflict_proof_ = nullptr;
  for (auto it = hyp_proofs_.begin(); it != hyp_proofs_.end(); ++it) tblt::proof::Proof::release(it->value);
  HashTable<int32_t, LaProof*>().swap(hyp_proofs_);
  for (auto& p : implied_proofs_) tblt::proof::Proof::release(p.second);
  implied_proofs_.clear();
}

int Solver::set_opt_search(void*, int32_t) { return 0; }
int Solver::clear_opt_search() { return 0; }
int Solver::opt_search_hook(void*, int32_t) { return 0; }
void Solver::after_check(bool*) {}
bool Solver::after_disequality_check(bool, Assignment*, std::vector<int32_t>&) { return true; }
bool Solver::explain_bound(int32_t, Assignment&, bool, bool) { return true; }
void Solver::adjust_model_delta(Number*) {}

DeltaValue& Solver::val(Assignment& a, int32_t x)
{
  const size_t n = a.size();
  if (static_cast<size_t>(x) >= n) a.resize(std::max(2 * n, static_cast<size_t>(x) + 1));
  return a[x];
}

Solver::BoundStack& Solver::bounds(int32_t x)
{
  const size_t n = var_bounds.size();
  if (static_cast<size_t>(x) >= n) {
    const size_t m = std::max(2 * n, static_cast<size_t>(x) + 1);
    var_bounds.reserve(m);
    while (var_bounds.size() < m)
      var_bounds.push_back(BoundStack(1, BoundRecord{-1, false, DeltaValue::minus_inf(), DeltaValue::plus_inf()}));
  }
  return var_bounds[x];
}

bool Solver::out_of_bounds(int32_t x, const DeltaValue& v)
{
  const BoundRecord& t = bounds(x).back();
  return DeltaValue::compare(v, t.lower) < 0 || DeltaValue::compare(v, t.upper) > 0;
}

int32_t Solver::bound_index(int32_t x, bool upper)
{
  const BoundStack& s = bounds(x);
  for (size_t i = s.size(); i-- > 0;)
    if (s[i].is_upper == upper) return s[i].constraint_index;
  throw error(std::string("internal error: no bound record on variable ") + std::to_string(x));
}

Solver::ConstraintRecord& Solver::record_of(int32_t index)
{
  auto* e = constraints_.find(index);
  if (!e) throw error(std::string("internal error: no record of constraint ") + std::to_string(index));
  return e->value;
}

void Solver::set_conflict_proof(LaProof* p)
{
  tblt::proof::Proof::release(conflict_proof_);
  conflict_proof_ = p;
}

/* ---- registration ---- */

Solver::ConstraintRecord& Solver::find_constraint(int32_t index)
{
  auto r = constraints_.find_or_insert(index);
  return r.first->value;
}

std::vector<int32_t>& Solver::get_var_constraints(int32_t x)
{
  const size_t n = var_constraints_.size();
  if (static_cast<size_t>(x) >= n) {
    const size_t m = std::max(2 * n, static_cast<size_t>(x) + 1);
    var_constraints_.resize(m);
    var_constraints_present_.resize(m, 0);
  }
  if (!var_constraints_present_[x]) {
    var_constraints_present_[x] = 1;
    ++var_constraints_count_;
  }
  return var_constraints_[x];
}

void Solver::add_constraint(int32_t index, int32_t x, const DeltaValue& b, int kind)
{
  ConstraintRecord& r = find_constraint(index);
  r.var = x;
  r.bound = b;
  r.flags = static_cast<uint8_t>(kind | INACTIVE);
  get_var_constraints(x).push_back(index);
  if (tableau_.is_eliminated(x)) {
    std::vector<int32_t> restored;
    tableau_.restore_eliminated_row(x, &restored);
    recompute_row_values(*tableau_.row(x), restored);
  }
}

void Solver::remove_constraint(int32_t index)
{
  ConstraintRecord& r = record_of(index);
  const int32_t x = r.var;
  std::vector<int32_t>& list = get_var_constraints(x);
  if (!list.empty()) list.pop_back();
  if (list.empty()) {
    std::vector<int32_t>().swap(list);
    var_constraints_present_[x] = 0;
    --var_constraints_count_;
    if (!tableau_.is_basic(x)) set_nonbasic_values(x, DeltaValue(), DeltaValue());
  }
  constraints_.erase(index);
  if (proofs_enabled_) {
    if (auto* h = hyp_proofs_.find(index)) {
      tblt::proof::Proof::release(h->value);
      hyp_proofs_.erase(index);
    }
  }
}

void Solver::tell_equation(int32_t id, const LinearConstraint& row)
{
  if (debug_level_ > 0)
    *debug_out_ << "LA - tell_equation: " << id << ", " << LinearConstraint::to_string(row, true) << "\n";
  /* An equation told while the solver is in conflict is stored as well:
     nobody tells it again once the conflict is popped. */
  if (!told_equations_.insert(id).second) return;
  std::vector<int32_t> restored;
  tableau_.store_row(row, activated_, &restored);
  if (activated_) recompute_row_values(row, restored);
}

void Solver::remove_equation(int32_t id, int32_t d)
{
  /* A row kept aside for an eliminated variable may depend on this
     equation (d occurs in it): it comes back first, so that the pivot
     below takes the equation out of every row that depends on it. */
  if (tableau_.has_eliminated()) {
    std::vector<int32_t> back;
    for (const auto& e : tableau_.eliminated())
      if (tableau_.is_eliminated(e.first) && e.second && e.second->find(d) >= 0 && !tableau_.is_eliminated(d))
        back.push_back(e.first);
    for (int32_t x : back) {
      if (!tableau_.is_eliminated(x)) continue;
      std::vector<int32_t> restored;
      tableau_.restore_eliminated_row(x, &restored);
      recompute_row_values(*tableau_.row(x), restored);
    }
  }
  const int32_t c = tableau_.remove_variable(d);
  erase_sorted(violated_basic_, d);
  if (c >= 1) {
    erase_sorted(violated_basic_, c);
    const BoundRecord top = bounds(c).back();
    DeltaValue v = val(cur_beta_, c);
    DeltaValue w = val(saved_beta_, c);
    bool changed = false;
    if (v < top.lower) {
      v = top.lower;
      changed = true;
    } else if (v > top.upper) {
      v = top.upper;
      changed = true;
    }
    if (w < top.lower) {
      w = top.lower;
      changed = true;
    } else if (w > top.upper) {
      w = top.upper;
      changed = true;
    }
    if (changed) set_nonbasic_values(c, v, w);
  }
  told_equations_.erase(id);
  val(cur_beta_, d) = DeltaValue();
  val(saved_beta_, d) = DeltaValue();
}

bool Solver::activate()
{
  if (activated_) return true;
  activated_ = true;
  tableau_.ensure_installed();
  std::vector<int32_t> vars;
  tableau_.variables(vars);
  const size_t n = vars.size();
  bounds(static_cast<int32_t>(n));
  val(cur_beta_, static_cast<int32_t>(n));
  val(saved_beta_, static_cast<int32_t>(n));
  LazyIdSet unconstrained;
  if (remove_unconstrained_) {
    for (int32_t v : vars) {
      if (get_var_constraints(v).empty()) {
        if (debug_level_ > 0) *debug_out_ << "LA - removing unconstrained var " << v << "\n";
        unconstrained.insert(v);
      }
    }
  }
  var_count_estimate_ = std::max<int64_t>(static_cast<int32_t>(n - unconstrained.live), 20);
  tableau_.eliminate_variables(unconstrained);
  return true;
}

/* ---- values ---- */

DeltaValue Solver::evaluate_row(const LinearConstraint& row, const Assignment& a, bool skip) const
{
  const int32_t d = skip ? row.defined_var() : -1;
  DeltaValue sum;
  for (const LinearConstraint::Entry& e : row.entries) {
    if (e.var == d) continue;
    if (e.var < 0 || static_cast<size_t>(e.var) >= a.size()) continue;
    const DeltaValue& x = a[e.var];
    if (x.is_infinite()) continue;
    if (is_zero(x.value()) && is_zero(x.delta())) continue;
    sum += x * e.coef;
  }
  return sum;
}

void Solver::set_nonbasic_values(int32_t x, const DeltaValue& v, const DeltaValue& w)
{
  val(cur_beta_, x) = v;
  val(saved_beta_, x) = w;
  if (Tableau::Column* c = tableau_.find_column(x)) {
    const std::vector<int32_t> rows = c->ids();
    for (int32_t r : rows) {
      const LinearConstraint& row = *tableau_.row(r);
      DeltaValue cv = evaluate_row(row, cur_beta_, true);
      DeltaValue sv = evaluate_row(row, saved_beta_, true);
      if (model_integral_) model_integral_ = is_zero(sv.delta()) && is_integer(sv.value());
      val(cur_beta_, r) = cv;
      val(saved_beta_, r) = sv;
      if (out_of_bounds(r, cv)) insert_sorted_unique(violated_basic_, r);
    }
  }
}

bool Solver::get_value(int32_t x, DeltaValue& out)
{
  if (auto* e = eliminated_values_.find(x)) {
    out = e->value;
    return true;
  }
  if (tableau_.is_eliminated(x)) {
    DeltaValue sum;
    const LinearConstraint& row = *tableau_.eliminated_row(x);
    for (const LinearConstraint::Entry& e : row.entries) {
      if (e.var == x) continue;
      DeltaValue t;
      if (get_value(e.var, t) && !t.is_infinite()) sum += t * e.coef;
    }
    eliminated_values_.find_or_insert(x).first->value = sum;
    out = sum;
    return true;
  }
  if (x >= 0 && static_cast<size_t>(x) < cur_beta_.size()) {
    out = cur_beta_[x];
    return true;
  }
  return false;
}

bool Solver::values_equal(int32_t a, int32_t b)
{
  DeltaValue x, y;
  if (!get_value(a, x) || !get_value(b, y)) return false;
  return DeltaValue::compare(x, y) == 0;
}

bool Solver::floor_value(int32_t x, Number& out)
{
  // the stored value of a basic variable may be out of date: ask for the
  // current one
  DeltaValue v;
  if (!get_value(x, v)) return false;
  const Number& q = v.value();
  if (!is_integer(q))
    out = q.floor();
  else
    out = is_negative(v.delta()) ? q - Number(1) : q;
  return true;
}

bool Solver::get_model_value(int32_t x, Number& out) const
{
  if (auto* e = model_values_.find(x)) {
    out = e->value;
    return true;
  }
  return false;
}

/* ---- assertion and backtracking ---- */

bool Solver::push_constraint(int32_t index)
{
  ConstraintRecord& r = record_of(index);
  ++num_pushed_;
  switch (r.kind()) {
    case LOWER: return push_lower_bound(index, nullptr, false);
    case EQUALITY: return push_equality_bound(index);
    case UPPER: return push_upper_bound(index, nullptr, false);
    case DISEQUALITY: return push_diseq_bound(index);
    default:
      --num_pushed_;
      throw error(std::string("internal error: constraint ") + std::to_string(index) + " has the unknown kind " + std::to_string(r.kind()));
  }
}

bool Solver::push_lower_bound(int32_t index, const DeltaValue* override_bound, bool no_trail)
{
  return push_bound(index, override_bound, no_trail, false);
}

bool Solver::push_upper_bound(int32_t index, const DeltaValue* override_bound, bool no_trail)
{
  return push_bound(index, override_bound, no_trail, true);
}

bool Solver::push_bound(int32_t index, const DeltaValue* override_bound, bool no_trail, bool upper)
{
  const char* name = upper ? "push_upper_bound" : "push_lower_bound";
  if (in_conflict_ || !activate()) {
    if (!no_trail) constraint_stack_.push_back(StackEntry{index, -1});
    return false;
  }
  ConstraintRecord& r = record_of(index);
  r.flags &= static_cast<uint8_t>(~INACTIVE);
  const int32_t x = r.var;
  if (debug_level_ == 1) {
    *debug_out_ << "LA - " << name << ": " << index << "\n";
  } else if (debug_level_ >= 2) {
    const BoundRecord& t = bounds(x).back();
    *debug_out_ << "LA - " << name << ": " << index << ", var: " << x << ", bound: " << r.bound
                << ", old: " << (upper ? t.upper : t.lower) << ", value: " << val(cur_beta_, x) << "\n";
  }
  if (deduction_level_ != 0 && (r.flags & IMPLIED)) {
    if (!no_trail) constraint_stack_.push_back(StackEntry{index, -1});
    return true;
  }
  const DeltaValue b = override_bound ? *override_bound : r.bound;
  const BoundRecord top = bounds(x).back();
  if (upper ? b >= top.upper : b <= top.lower) {
    if (!no_trail) constraint_stack_.push_back(StackEntry{index, -1});
    return true;
  }
  if (upper ? b < top.lower : b > top.upper) {
    in_conflict_ = true;
    const int32_t j = bound_index(x, !upper);
    if (debug_level_ >= 2)
      *debug_out_ << "LA - " << name << ": conflict!\nvar: " << x << ", c: " << b << ", constraint_index: " << index
                  << "\n         l: " << (upper ? top.lower : top.upper) << ", stored constraint_index: " << j
                  << "\n";
    conflict_.clear();
    conflict_.push_back(j);
    conflict_.push_back(index);
    if (proofs_enabled_) {
      LaProof* h1 = get_hypothesis(j, upper);
      LaProof* h2 = get_hypothesis(index, !upper);
      set_conflict_proof(new LaComb(nullptr, h1, nullptr, h2, 0, 0, 0));
    }
    r.flags |= INACTIVE;
    if (!no_trail) constraint_stack_.push_back(StackEntry{index, -1});
    return false;
  }
  bounds(x).push_back(BoundRecord{index, upper, upper ? top.lower : b, upper ? b : top.upper});
  bool moved = false;
  const DeltaValue cur = val(cur_beta_, x);
  if (upper ? cur > b : cur < b) {
    if (tableau_.is_basic(x)) {
      insert_sorted_unique(violated_basic_, x);
    } else {
      update(x, b, cur_beta_);
      moved = true;
    }
  }
  if (!no_trail) constraint_stack_.push_back(StackEntry{index, x});
  if (deduction_level_ != 0) {
    try_trivial_implications(index, r, upper);
    if (moved && deduction_level_ > 1) {
      if (Tableau::Column* c = tableau_.find_column(x)) c->for_each([&](int32_t row) { touched_vars_.insert(row); });
    }
  }
  return true;
}

bool Solver::push_equality_bound(int32_t index)
{
  if (push_lower_bound(index, nullptr, false)) return push_upper_bound(index, nullptr, false);
  constraint_stack_.push_back(StackEntry{index, -1});
  return false;
}

bool Solver::push_diseq_bound(int32_t index)
{
  if (debug_level_ > 0) *debug_out_ << "LA- push_diseq_bound: " << index << "\n";
  record_of(index).flags &= static_cast<uint8_t>(~INACTIVE);
  constraint_stack_.push_back(StackEntry{index, -1});
  diseqs_.push_back(index);
  return !in_conflict_;
}

void Solver::pop_bound_stack(int32_t x, int32_t index)
{
  BoundStack& s = bounds(x);
  while (s.size() > 1) {
    const int32_t i = s.back().constraint_index;
    s.pop_back();
    if (i == index) break;
  }
}

int32_t Solver::pop_constraint()
{
  const StackEntry top = constraint_stack_.back();
  const int32_t i = top.constraint_index;
  if (debug_level_ > 0) *debug_out_ << "LA - pop_constraint: " << i << "\n";
  if (top.var > 0) pop_bound_stack(top.var, i);
  constraint_stack_.pop_back();
  if (!told_equations_.find(i)) {
    if (auto* e = constraints_.find(i)) {
      ConstraintRecord& r = e->value;
      if (r.kind() == DISEQUALITY && !diseqs_.empty()) diseqs_.pop_back();
      r.flags |= INACTIVE;
      if (r.kind() == EQUALITY && !constraint_stack_.empty()) {
        const StackEntry other = constraint_stack_.back();
        if (other.var > 0) pop_bound_stack(other.var, i);
        constraint_stack_.pop_back();
      }
    }
  }
  in_conflict_ = false;
  while (implied_count_ > 0 && implied_[implied_count_ - 1].depth >= constraint_stack_.size()) {
    if (auto* e = constraints_.find(implied_[implied_count_ - 1].constraint_index))
      e->value.flags &= static_cast<uint8_t>(~IMPLIED);
    --implied_count_;
    if (proofs_enabled_ && !implied_proofs_.empty()) {
      tblt::proof::Proof::release(implied_proofs_.back().second);
      implied_proofs_.pop_back();
    }
  }
  if (implied_pos_ > implied_count_) implied_pos_ = implied_count_;
  --num_pushed_;
  return i;
}

void Solver::explain_conflict(int32_t b, const DeltaValue& v, Assignment& a)
{
  conflict_.clear();
  if (proofs_enabled_) set_conflict_proof(nullptr);
  const BoundRecord top = bounds(b).back();
  const int side = v < top.lower ? 1 : 2;
  const int32_t own = bound_index(b, side == 2);
  conflict_.push_back(own);
  if (proofs_enabled_) set_conflict_proof(get_hypothesis(own, side == 1));
  const LinearConstraint row = *tableau_.row(b);
  for (const LinearConstraint::Entry& e : row.entries) {
    if (e.var == b || is_zero(e.coef)) continue;
    const bool positive = !is_negative(e.coef);
    const bool uses_upper = side == 1 ? positive : !positive;
    const int32_t idx = bound_index(e.var, uses_upper);
    if (explain_bound(e.var, a, uses_upper, positive)) conflict_.push_back(idx);
    if (proofs_enabled_) {
      const DeltaValue& yv = val(a, e.var);
      const int ysign = yv.is_infinite() ? 0 : DeltaValue::compare_finite(yv, DeltaValue());
      LaProof* h = get_hypothesis(idx, !uses_upper);
      LaProof* prev = conflict_proof_;
      conflict_proof_ = nullptr;
      set_conflict_proof(new LaComb(nullptr, prev, new Number(abs_of(e.coef)), h, side, positive ? 1 : -1, ysign));
    }
  }
}

LaProof* Solver::get_hypothesis(int32_t index, bool lower_side)
{
  int32_t key = index;
  int32_t sign = 0;
  const int kind = record_of(index).kind();
  if (kind == EQUALITY || kind == DISEQUALITY) {
    if (lower_side) {
      key = -index;
      sign = 1;
    } else {
      sign = -1;
    }
  }
  if (auto* e = hyp_proofs_.find(key)) {
    e->value->acquire();
    return e->value;
  }
  LaHyp* h = new LaHyp(index < 0 ? -index : index, sign);
  try {
    hyp_proofs_.insert(HashTable<int32_t, LaProof*>::Entry(key, h));
  } catch (...) {
    delete h;
    throw;
  }
  h->acquire();
  return h;
}

/* ---- accessors ---- */

LaProof* Solver::get_conflict_proof()
{
  if (conflict_proof_) conflict_proof_->acquire();
  return conflict_proof_;
}

LaProof* Solver::get_implication_proof(int32_t id)
{
  LaProof* p = nullptr;
  if (id >= 0) {
    for (auto& e : implied_proofs_) {
      if (e.first == id) {
        p = e.second;
        break;
      }
    }
  } else if (implied_pos_ >= 1 && implied_pos_ - 1 < implied_proofs_.size()) {
    p = implied_proofs_[implied_pos_ - 1].second;
  }
  if (p) p->acquire();
  return p;
}

void Solver::clear_value_cache() { HashTable<int32_t, DeltaValue>().swap(eliminated_values_); }

const Solver::ImpliedEntry* Solver::get_next_implied()
{
  if (implied_pos_ >= implied_count_) return nullptr;
  return &implied_[implied_pos_++];
}

std::string bounds_to_string(const Solver::BoundStack& stack)
{
  std::string s = "{ ";
  for (size_t i = stack.size(); i-- > 0;) {
    const Solver::BoundRecord& r = stack[i];
    std::ostringstream t;
    t << "<" << r.constraint_index << "," << static_cast<unsigned>(r.is_upper ? 1 : 0) << "," << r.lower << ","
      << r.upper << "> ; ";
    s += t.str();
  }
  s[s.size() - 2] = '}';
  return s;
}

/* ---- statistics and debug output ---- */

void Solver::print_stats(std::ostream& out)
{
  std::vector<int32_t> vars, basics;
  tableau_.variables(vars);
  tableau_.basic_variables(basics);
  const uint64_t r = basics.size();
  const uint64_t n = vars.size();
  out << "Num of rows in the tableau: " << r << "\nNum of variables: " << n << std::endl;
  if (r == 0) return;
  double sum = 0;
  size_t max = 0;
  for (int32_t b : basics) {
    const size_t len = tableau_.row(b)->entries.size();
    sum += static_cast<double>(len);
    max = std::max(max, len);
  }
  out << "Avg num of variables in a row: " << sum / static_cast<double>(r)
      << "\nMax num of variables in a row: " << max << std::endl;
  out << "Problem density: " << (n > 0 ? sum / (static_cast<double>(n) * static_cast<double>(r)) : 0.0)
      << std::endl;
  out << "Num of pivot operations: " << num_pivots_ << std::endl;
}

void Solver::get_stats(std::vector<std::pair<std::string, std::string>>& out)
{
  std::vector<int32_t> vars, basics;
  tableau_.variables(vars);
  tableau_.basic_variables(basics);
  auto text = [](auto v) {
    std::ostringstream s;
    s << v;
    return s.str();
  };
  out.push_back(std::make_pair("num tableau rows", text(basics.size())));
  out.push_back(std::make_pair("num tableau variables", text(vars.size())));
  if (basics.empty()) return;
  double sum = 0;
  size_t max = 0;
  for (int32_t b : basics) {
    const size_t len = tableau_.row(b)->entries.size();
    sum += static_cast<double>(len);
    max = std::max(max, len);
  }
  out.push_back(std::make_pair("avg tableau row length", text(sum / static_cast<double>(basics.size()))));
  out.push_back(std::make_pair("max tableau row length", text(max)));
  out.push_back(std::make_pair("num pivot operations", text(num_pivots_)));
}

void Solver::dump_smtlib(std::ostream& out)
{
  std::vector<int32_t> vars;
  tableau_.variables(vars);
  out << "(set-logic QF_LRA)\n";
  for (int32_t v : vars) out << "(declare-const x" << v << " Real)\n";
  out << "(declare-const epsilon Real)\n(assert (> epsilon 0))\n";
  for (int32_t v : vars) {
    if (!tableau_.is_basic(v)) continue;
    out << "(assert (= x" << v << " (+";
    for (const LinearConstraint::Entry& e : tableau_.row(v)->entries) {
      if (e.var == v) continue;
      out << " (* ";
      print_smtlib_rational(out, e.coef);
      out << " x" << e.var << ")";
    }
    out << ")))\n";
  }
  for (int32_t v : vars) {
    const BoundRecord top = bounds(v).back();
    const DeltaValue* b[2] = {&top.lower, &top.upper};
    const char* op[2] = {">=", "<="};
    for (int i = 0; i < 2; ++i) {
      if (b[i]->is_infinite()) continue;
      out << "(assert (" << op[i] << " x" << v << " (+ ";
      print_smtlib_rational(out, b[i]->value());
      out << " (* epsilon ";
      print_smtlib_rational(out, b[i]->delta());
      out << "))))\n";
    }
  }
  out << "(check-sat)" << std::endl;
}

void Solver::dump_smtlib() { dump_smtlib(*debug_out_); }

void Solver::print_debug_status(std::ostream& out)
{
  std::vector<int32_t> vars;
  tableau_.variables(vars);
  out << "\n\nLA SOLVER, BEGIN DEBUG STATUS\nTABLEAU:\n" << tableau_.to_string() << "\n";
  out << "\nVAR VALUES:\nBASIC:\n";
  for (int32_t v : vars)
    if (tableau_.is_basic(v))
      out << "x" << v << ": " << val(cur_beta_, v) << ", saved: " << val(saved_beta_, v) << "\n";
  out << "\nPARAMETRIC:\n";
  for (int32_t v : vars)
    if (!tableau_.is_basic(v))
      out << "x" << v << ": " << val(cur_beta_, v) << ", saved: " << val(saved_beta_, v) << "\n";
  out << "\nVAR BOUNDS:\nBASIC:\n";
  for (int32_t v : vars)
    if (tableau_.is_basic(v)) out << "x" << v << ": " << bounds_to_string(bounds(v)) << "\n";
  out << "\nPARAMETRIC:\n";
  for (int32_t v : vars)
    if (!tableau_.is_basic(v)) out << "x" << v << ": " << bounds_to_string(bounds(v)) << "\n";
  out << "\nCONSTRAINTS ON STACK:\n";
  for (size_t i = constraint_stack_.size(); i-- > 0;)
    out << constraint_stack_[i].constraint_index << ", " << constraint_stack_[i].var << "\n";
  out << "\nLA SOLVER, END DEBUG STATUS\n" << std::endl;
}

void Solver::print_debug_status() { print_debug_status(*debug_out_); }

}  // namespace la
}  // namespace tblt
