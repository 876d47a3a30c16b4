/* The simplex search, the full check with commit and rollback, the
   disequalities and the bound implications. */
#include <algorithm>
#include <memory>
#include <ostream>

#include "smt/TerminationTest.h"
#include "smt/la/NumberUtil.h"
#include "smt/la/Solver.h"

namespace tblt {
namespace la {

/* ---- the search ---- */

bool Solver::check(Assignment& a)
{
  if (debug_level_ > 0) *debug_out_ << "LA - check\n";
  if (in_conflict_) return false;
  if (!activated_ && !activate()) {
    in_conflict_ = true;
    return false;
  }
  for (int64_t i = 1;; ++i) {
    if (termination_test_ && termination_test_->active()) termination_test_->check();
    const int32_t b = select_leaving(a, i);
    if (b < 1) {
      in_conflict_ = false;
      return true;
    }
    const DeltaValue vb = val(a, b);
    const BoundRecord top = bounds(b).back();
    int32_t e;
    DeltaValue t;
    if (vb < top.lower) {
      e = select_entering(a, b, true, i);
      t = top.lower;
    } else if (vb > top.upper) {
      e = select_entering(a, b, false, i);
      t = top.upper;
    } else {
      continue;
    }
    if (e < 1) {
      explain_conflict(b, vb, a);
      in_conflict_ = true;
      return false;
    }
    if (deduction_level_ != 0) {
      touched_vars_.insert(e);
      if (deduction_level_ > 1) {
        if (Tableau::Column* c = tableau_.find_column(e)) c->for_each([&](int32_t r) { touched_vars_.insert(r); });
      }
    }
    pivot_and_update(b, e, t, a);
    erase_sorted(violated_basic_, b);
    if (out_of_bounds(e, val(a, e))) insert_sorted_unique(violated_basic_, e);
  }
}

int32_t Solver::select_leaving(Assignment& a, int64_t iteration)
{
  const int64_t threshold = greedy_threshold();
  pruned_.clear();
  int32_t choice = -1;
  size_t choice_len = 0;
  DeltaValue choice_violation;
  const bool bland = iteration >= threshold;
  for (size_t k = 0; k < violated_basic_.size(); ++k) {
    const int32_t x = violated_basic_[k];
    const DeltaValue v = val(a, x);
    const BoundRecord& top = bounds(x).back();
    const bool below = v < top.lower;
    const bool above = !below && v > top.upper;
    if (bland) {
      if (below || above) {
        choice = x;
        break;
      }
      continue;
    }
    if (!below && !above) {
      pruned_.push_back(x);
      continue;
    }
    const DeltaValue violation = below ? top.lower - v : v - top.upper;
    const size_t n = tableau_.is_basic(x) ? tableau_.row(x)->entries.size() : 0;
    if (choice < 0 || n < choice_len || (n == choice_len && violation < choice_violation)) {
      choice = x;
      choice_len = n;
      choice_violation = violation;
    }
  }
  if (!pruned_.empty()) {
    std::vector<int32_t> kept;
    kept.reserve(violated_basic_.size() - pruned_.size());
    std::set_difference(violated_basic_.begin(), violated_basic_.end(), pruned_.begin(), pruned_.end(),
                        std::back_inserter(kept));
    violated_basic_.swap(kept);
  }
  return choice;
}

int32_t Solver::select_entering(Assignment& a, int32_t b, bool increase, int64_t iteration)
{
  const int64_t threshold = greedy_threshold();
  const LinearConstraint& row = *tableau_.row(b);
  if (row.entries.empty()) return -1;
  int32_t choice = -1;
  uint64_t choice_len = 0;
  for (const LinearConstraint::Entry& e : row.entries) {
    const int32_t x = e.var;
    if (x == b) continue;
    if (tableau_.is_basic(x)) {
      /* A broken tableau; the report goes to the debug stream, never to
         the standard output that carries the tool's results. */
      *debug_out_ << "ERROR: x" << x << " IS BASIC!" << std::endl;
      print_debug_status(*debug_out_);
    }
    const DeltaValue v = val(a, x);
    const BoundRecord& top = bounds(x).back();
    const int s = sign_of(e.coef);
    bool eligible;
    if (increase)
      eligible = (s > 0 && v < top.upper) || (s < 0 && v > top.lower);
    else
      eligible = (s < 0 && v < top.upper) || (s > 0 && v > top.lower);
    if (!eligible) continue;
    if (iteration >= threshold) return x;
    const Tableau::Column* c = tableau_.find_column(x);
    const uint64_t len = c ? c->live : 0;
    if (choice < 0 || len < choice_len) {
      choice = x;
      choice_len = len;
    }
  }
  return choice;
}

void Solver::pivot_and_update(int32_t b, int32_t e, const DeltaValue& t, Assignment& a)
{
  ++num_pivots_;
  if (debug_level_ > 1) *debug_out_ << "LA - pivot_and_update: " << b << ", " << e << ", " << t << "\n";
  pivot_inverse_ = Number::inverse(tableau_.row(b)->coef_of(e));
  const DeltaValue theta = (t - val(a, b)) * pivot_inverse_;
  val(a, b) = t;
  changed_vars_.push_back(b);
  val(a, e) += theta;
  changed_vars_.push_back(e);
  if (const Tableau::Column* c = tableau_.find_column(e)) {
    const std::vector<int32_t> rows = c->ids();
    for (int32_t r : rows) {
      if (r == b) continue;
      const Number a_re = tableau_.row(r)->coef_of(e);
      val(a, r) += theta * a_re;
      changed_vars_.push_back(r);
      if (out_of_bounds(r, a[r]))
        insert_sorted_unique(violated_basic_, r);
      else
        erase_sorted(violated_basic_, r);
    }
  }
  tableau_.pivot(b, e);
}

void Solver::update(int32_t x, const DeltaValue& v, Assignment& a)
{
  if (debug_level_ > 1) *debug_out_ << "LA - update: " << x << ", " << v << "\n";
  const DeltaValue diff = v - val(a, x);
  if (const Tableau::Column* c = tableau_.find_column(x)) {
    const std::vector<int32_t> rows = c->ids();
    for (int32_t r : rows) {
      const Number a_rx = tableau_.row(r)->coef_of(x);
      val(a, r) += diff * a_rx;
      changed_vars_.push_back(r);
      if (out_of_bounds(r, a[r]))
        insert_sorted_unique(violated_basic_, r);
      else
        erase_sorted(violated_basic_, r);
    }
  }
  val(a, x) = v;
  changed_vars_.push_back(x);
}

void Solver::recompute_row_values(const LinearConstraint& row, const std::vector<int32_t>& restored)
{
  auto recompute = [&](int32_t y, const LinearConstraint& r) {
    DeltaValue c = evaluate_row(r, cur_beta_, true);
    DeltaValue s = evaluate_row(r, saved_beta_, true);
    val(cur_beta_, y) = c;
    val(saved_beta_, y) = s;
    changed_vars_.push_back(y);
    if (out_of_bounds(y, c)) insert_sorted_unique(violated_basic_, y);
  };
  for (int32_t y : restored)
    if (tableau_.is_basic(y)) recompute(y, *tableau_.row(y));
  const int32_t d = row.defined_var();
  if (d >= 0) recompute(d, row);
  var_count_estimate_ = std::max<int64_t>(var_count_estimate_, static_cast<int64_t>(tableau_.num_variables()));
}

bool Solver::full_check(bool partial)
{
  HashTable<int32_t, DeltaValue>().swap(eliminated_values_);
  bool r = check(cur_beta_);
  bool commit = false;
  if (r && (diseqs_.empty() || partial || do_check_disequalities())) {
    commit = true;
    if (deduction_level_ != 0) {
      const std::vector<int32_t> touched = touched_vars_.ids();
      for (int32_t x : touched) {
        if (!tableau_.is_basic(x)) continue;
        if (!try_range_implications(x)) {
          r = false;
          commit = false;
          break;
        }
      }
    }
  } else {
    r = false;
  }
  if (commit) {
    for (int32_t x : changed_vars_) {
      const DeltaValue& v = val(cur_beta_, x);
      val(saved_beta_, x) = v;
      if (model_integral_) model_integral_ = is_zero(v.delta()) && is_integer(v.value());
    }
    changed_vars_.clear();
  } else {
    std::vector<int32_t> rolled;
    rolled.swap(changed_vars_);
    for (int32_t x : rolled) {
      const DeltaValue s = val(saved_beta_, x);
      val(cur_beta_, x) = s;
    }
    /* The committed values may break bounds asserted since the commit
       (a bound push moves a non-basic variable at once, and the rollback
       takes that move back): non-basic variables go back within their
       bounds, basic ones are marked for the next search. */
    for (int32_t x : rolled) {
      const DeltaValue v = cur_beta_[x];
      const BoundRecord top = bounds(x).back();
      if (v >= top.lower && v <= top.upper) continue;
      if (tableau_.is_basic(x))
        insert_sorted_unique(violated_basic_, x);
      else
        update(x, v < top.lower ? top.lower : top.upper, cur_beta_);
    }
  }
  touched_vars_.clear();
  if (!partial) after_check(&r);
  return r;
}

/* ---- disequalities ---- */

bool Solver::do_check_disequalities()
{
  const DeltaValue delta(Number(0), Number(1));
  std::vector<int32_t> saved_changed;
  saved_changed.swap(changed_vars_);
  if (debug_level_ > 0) *debug_out_ << "LA - do_check_disequalities:\n";
  std::unique_ptr<Assignment> snapshot;
  bool result = true;
  auto restore = [&]() {
    for (int32_t y : changed_vars_) {
      if (static_cast<size_t>(y) < snapshot->size())
        val(cur_beta_, y) = (*snapshot)[y];
      else
        val(cur_beta_, y) = DeltaValue();
    }
    changed_vars_.clear();
  };
  auto pop_temp = [&](int32_t x, size_t before) {
    if (bounds(x).size() > before) bounds(x).pop_back();
  };
  for (size_t k = diseqs_.size(); k-- > 0;) {
    const int32_t c = diseqs_[k];
    const ConstraintRecord rec = record_of(c);
    const int32_t x = rec.var;
    const DeltaValue b = rec.bound;
    if (debug_level_ > 1) *debug_out_ << "disequality is: " << c << ", var: " << x << ", bound: " << b << "\n";
    if (DeltaValue::compare(val(cur_beta_, x), b) != 0) {
      if (debug_level_ > 1)
        *debug_out_ << "  OK, cur_beta_[" << x << "] = " << cur_beta_[x] << ", bound = " << b << "\n";
      continue;
    }
    if (!snapshot) snapshot.reset(new Assignment(cur_beta_));
    DeltaValue v = b - delta;
    conflict_.clear();
    if (debug_level_ > 1) *debug_out_ << "constr: " << c << ", push_upper_bound: " << v << "\n";
    size_t before = bounds(x).size();
    push_upper_bound(c, &v, true);
    if (check(cur_beta_)) {
      pop_temp(x, before);
      continue;
    }
    std::vector<int32_t> e = conflict_;
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    restore();
    LaProof* p1 = conflict_proof_;
    conflict_proof_ = nullptr;
    conflict_.clear();
    if (debug_level_ > 1) {
      *debug_out_ << "conflict for upper bound: ";
      for (int32_t i : e) *debug_out_ << i << " ";
      *debug_out_ << "\nvar_bounds[" << x << "]: " << bounds(x).back().lower << ", " << bounds(x).back().upper
                  << "\n";
    }
    pop_temp(x, before);
    if (debug_level_ > 1)
      *debug_out_ << "restored bounds: " << bounds(x).back().lower << ", " << bounds(x).back().upper << "\n";
    v = b + delta;
    if (debug_level_ > 1) *debug_out_ << "constr: " << c << ", push_lower_bound: " << v << "\n";
    in_conflict_ = false;
    before = bounds(x).size();
    push_lower_bound(c, &v, true);
    if (check(cur_beta_)) {
      pop_temp(x, before);
      tblt::proof::Proof::release(p1);
      continue;
    }
    restore();
    LaProof* p2 = conflict_proof_;
    conflict_proof_ = nullptr;
    if (debug_level_ > 1) {
      *debug_out_ << "conflict for lower bound: ";
      for (int32_t i : e) *debug_out_ << i << " ";
      *debug_out_ << "\nvar_bounds[" << x << "]: " << bounds(x).back().lower << ", " << bounds(x).back().upper
                  << "\n";
    }
    for (int32_t i : conflict_) insert_sorted_unique(e, i);
    conflict_ = e;
    pop_temp(x, before);
    if (debug_level_ > 1)
      *debug_out_ << "restored bounds: " << bounds(x).back().lower << ", " << bounds(x).back().upper << "\n";
    if (proofs_enabled_) {
      LaNeq* n = new LaNeq();
      n->id = c;
      n->case1 = p1;
      n->case2 = p2;
      set_conflict_proof(n);
    } else {
      tblt::proof::Proof::release(p1);
      tblt::proof::Proof::release(p2);
    }
    if (debug_level_ > 0) {
      *debug_out_ << "LA - do_check_disequalities, conflict for disequality " << c << ": ";
      for (int32_t i : conflict_) *debug_out_ << i << " ";
      *debug_out_ << "\n";
    }
    result = false;
    break;
  }
  if (after_disequality_check(result, snapshot.get(), saved_changed) && snapshot) cur_beta_ = *snapshot;
  changed_vars_.swap(saved_changed);
  if (result) {
    in_conflict_ = false;
    conflict_.clear();
  }
  return result;
}

bool Solver::choose_disequality_sides(std::vector<int32_t>& pushed, const DeltaValue& step)
{
  if (diseqs_.empty()) return true;
  struct Frame {
    int32_t var;
    int32_t index;
    DeltaValue bound;
    int side;
    bool pushed;
    int state;
  };
  const int32_t saved_level = deduction_level_;
  deduction_level_ = 0;
  std::vector<Frame> frames;
  size_t k = 0;
  bool want_frame = true;
  bool ok = true;
  auto push_side = [&](Frame& f, bool lower) {
    const size_t before = bounds(f.var).size();
    if (lower) {
      const DeltaValue v = f.bound + step;
      push_lower_bound(f.index, &v, true);
    } else {
      const DeltaValue v = f.bound - step;
      push_upper_bound(f.index, &v, true);
    }
    f.pushed = bounds(f.var).size() > before;
    return full_check(true);
  };
  while (k < diseqs_.size()) {
    if (want_frame) {
      const int32_t c = diseqs_[k];
      const ConstraintRecord rec = record_of(c);
      const int side = val(cur_beta_, rec.var) >= rec.bound ? 1 : 0;
      frames.push_back(Frame{rec.var, c, rec.bound, side, false, -1});
      ++k;
      want_frame = false;
    }
    Frame& f = frames.back();
    bool backtrack = false;
    if (f.state == -1) {
      f.state = 1;
      if (push_side(f, f.side == 1)) {
        want_frame = true;
        continue;
      }
    }
    if (f.state == 1) {
      f.state = 0;
      if (f.pushed) bounds(f.var).pop_back();
      in_conflict_ = false;
      if (push_side(f, f.side != 1)) {
        want_frame = true;
        continue;
      }
      backtrack = true;
    } else {
      backtrack = true;
    }
    if (backtrack) {
      if (f.pushed) bounds(f.var).pop_back();
      in_conflict_ = false;
      frames.pop_back();
      --k;
      if (frames.empty()) {
        /* Even the first disequality has no side left: report it instead of
           backtracking past the bottom of the frames. */
        ok = false;
        break;
      }
    }
  }
  deduction_level_ = saved_level;
  for (size_t i = frames.size(); i-- > 0;)
    if (frames[i].pushed) pushed.push_back(frames[i].var);
  return ok;
}

bool Solver::push_disequality_sides(const std::vector<LinearConstraint>& terms, std::vector<int32_t>& pushed)
{
  pushed.clear();
  DeltaValue step(Number(0), Number(1));
  for (const LinearConstraint& t : terms) {
    const DeltaValue v = evaluate_row(t, cur_beta_, false);
    if (is_zero(v.delta())) continue;
    const Number a = abs_of(v.delta());
    if (a < step.delta()) step = DeltaValue(Number(0), a * Number::inverse(Number(2)));
  }
  return choose_disequality_sides(pushed, step);
}

bool Solver::satisfy_disequalities()
{
  diseq_temp_bounds_.clear();
  const bool ok = push_disequality_sides(std::vector<LinearConstraint>(), diseq_temp_bounds_);
  for (int32_t x : diseq_temp_bounds_) bounds(x).pop_back();
  diseq_temp_bounds_.clear();
  return ok;
}

/* ---- implications ---- */

std::vector<int32_t>& Solver::push_implied(int32_t index, uint64_t depth)
{
  if (implied_count_ < implied_.size()) {
    ImpliedEntry& e = implied_[implied_count_];
    e.constraint_index = index;
    e.explanation.clear();
    e.depth = depth;
  } else {
    implied_.push_back(ImpliedEntry());
    implied_.back().constraint_index = index;
    implied_.back().depth = depth;
  }
  return implied_[implied_count_++].explanation;
}

void Solver::try_trivial_implications(int32_t k, const ConstraintRecord& rec, bool upper_push)
{
  const int g = rec.kind();
  if (g == DISEQUALITY) return;
  const int32_t x = rec.var;
  const DeltaValue h = rec.bound;
  const std::vector<int32_t> list = get_var_constraints(x);
  for (int32_t c : list) {
    if (c == k) continue;
    ConstraintRecord& rc = record_of(c);
    if (!(rc.flags & INACTIVE) || (rc.flags & INTERNAL) || (rc.flags & IMPLIED)) continue;
    const int m = rc.kind();
    const int cmp = DeltaValue::compare(h, rc.bound);
    bool implied = false;
    if (g == EQUALITY) {
      const bool consider = !proofs_enabled_ || (upper_push ? m == LOWER : m == UPPER);
      if (consider) {
        implied = (m == LOWER && cmp >= 0) || (m == UPPER && cmp <= 0) || (m == EQUALITY && cmp == 0) ||
                  (m == DISEQUALITY && cmp != 0);
      }
    } else if (g == LOWER) {
      implied = (m == LOWER && cmp >= 0) || (m == DISEQUALITY && cmp > 0);
    } else if (g == UPPER) {
      implied = (m == UPPER && cmp <= 0) || (m == DISEQUALITY && cmp < 0);
    }
    if (!implied) continue;
    if (proofs_enabled_ && (m == EQUALITY || m == DISEQUALITY)) continue;
    if (debug_level_ > 0) *debug_out_ << "LA - try_trivial_implications: " << k << " -> " << c << "\n";
    push_implied(c, constraint_stack_.size()).push_back(k);
    rc.flags |= IMPLIED;
    if (proofs_enabled_) {
      LaProof* h_proof = get_hypothesis(k, upper_push);
      implied_proofs_.push_back(std::make_pair(c, static_cast<LaProof*>(new LaCombImp(c, 0, h_proof))));
    }
  }
}

bool Solver::try_range_implications(int32_t x)
{
  const LinearConstraint row = *tableau_.row(x);
  DeltaValue max, min;
  bool others = false;
  for (const LinearConstraint::Entry& e : row.entries) {
    if (e.var == x) continue;
    others = true;
    const BoundRecord top = bounds(e.var).back();
    if (!is_negative(e.coef)) {
      if (!max.is_infinite()) max += top.upper * e.coef;
      if (!min.is_infinite()) min += top.lower * e.coef;
    } else {
      if (!max.is_infinite()) max += top.lower * e.coef;
      if (!min.is_infinite()) min += top.upper * e.coef;
    }
  }
  if (max.is_minus_inf()) max = DeltaValue::plus_inf();
  if (min.is_plus_inf()) min = DeltaValue::minus_inf();
  if (!others) {
    *debug_out_ << "ERROR: Equation is: " << LinearConstraint::to_string(row, false) << "\n";
    max = DeltaValue();
    min = DeltaValue();
  }
  if (max.is_infinite() && min.is_infinite()) return true;
  if (debug_level_ > 0)
    *debug_out_ << "LA - try_range_implications, bounds on " << x << ": lower: " << min << ", upper: " << max
                << "\n";
  const BoundRecord top = bounds(x).back();
  const std::vector<int32_t> list = get_var_constraints(x);
  for (int32_t c : list) {
    ConstraintRecord& rc = record_of(c);
    if (!(rc.flags & INACTIVE) || (rc.flags & INTERNAL) || (rc.flags & IMPLIED)) continue;
    const DeltaValue b = rc.bound;
    int mode = 0;
    bool conflict = false;
    switch (rc.kind()) {
      case UPPER:
        if (!max.is_infinite() && max <= b) {
          mode = 3;
          conflict = b < top.lower;
        }
        break;
      case LOWER:
        if (!min.is_infinite() && min >= b) {
          mode = 1;
          conflict = b > top.upper;
        }
        break;
      case EQUALITY:
        if (!proofs_enabled_ && !min.is_infinite() && !max.is_infinite() && min == b && max == b) {
          mode = 2;
          conflict = b < top.lower || b > top.upper;
        }
        break;
      case DISEQUALITY:
        if (proofs_enabled_) break;
        if (!min.is_infinite() && min > b && min <= top.lower)
          mode = 1;
        else if (!max.is_infinite() && max < b && max >= top.upper)
          mode = 3;
        break;
      default:
        break;
    }
    if (mode == 0) continue;
    LaProof* p = nullptr;
    if (conflict) {
      explain_range_implication(row, mode, conflict_, proofs_enabled_ ? &p : nullptr);
      const bool below = b < top.lower;
      const int32_t own = bound_index(x, !below);
      conflict_.push_back(own);
      if (debug_level_ > 0)
        *debug_out_ << "LA - try_range_implications found a conflict: " << c << " is implied by equation "
                    << LinearConstraint::to_string(row, false) << ", but is inconsistent with this state\n";
      in_conflict_ = true;
      if (proofs_enabled_) {
        /* the range combined with the bound of x it contradicts */
        set_conflict_proof(p ? new LaComb(nullptr, p, nullptr, get_hypothesis(own, below), 0, 0, 0) : nullptr);
      }
      return false;
    }
    std::vector<int32_t>& expl = push_implied(c, constraint_stack_.size());
    explain_range_implication(row, mode, expl, proofs_enabled_ ? &p : nullptr);
    rc.flags |= IMPLIED;
    if (debug_level_ > 0) {
      *debug_out_ << "LA - try_range_implications, constraint " << c << " is implied by: ";
      for (int32_t i : expl) *debug_out_ << i << " ";
      *debug_out_ << "\nEquation used: " << LinearConstraint::to_string(row, false) << "\ncur_l: " << top.lower
                  << ", cur_u: " << top.upper << ", x_lower: " << min << ", x_upper: " << max << "\n";
    }
    if (proofs_enabled_) implied_proofs_.push_back(std::make_pair(c, static_cast<LaProof*>(new LaCombImp(c, 0, p))));
  }
  return true;
}

void Solver::explain_range_implication(const LinearConstraint& row, int mode, std::vector<int32_t>& e,
                                       LaProof** p)
{
  expl_seen_.clear();
  e.clear();
  std::vector<std::pair<Number, int32_t>> used;  // (|a|, index), sign in used_lower
  std::vector<bool> used_lower;
  const int32_t d = row.defined_var();
  auto take = [&](int32_t y, const Number& a, bool lower) {
    const int32_t idx = bound_index(y, !lower);
    if (idx < 0) return;
    if (expl_seen_.insert(idx).second) e.push_back(idx);
    used.push_back(std::make_pair(abs_of(a), idx));
    used_lower.push_back(lower);
  };
  for (const LinearConstraint::Entry& en : row.entries) {
    if (en.var == d) continue;
    const BoundRecord top = bounds(en.var).back();
    if (!is_negative(en.coef)) {
      if (mode == 1 || mode == 2) take(en.var, en.coef, true);
      if (mode == 3 || mode == 2) take(en.var, en.coef, false);
    } else {
      if ((mode == 1 || mode == 2) && !top.upper.is_infinite()) take(en.var, en.coef, false);
      if ((mode == 3 || mode == 2) && !top.lower.is_infinite()) take(en.var, en.coef, true);
    }
  }
  if (!p) return;
  *p = nullptr;
  if (used.empty()) return;
  std::vector<LaProof*> hyps;
  for (size_t i = 0; i < used.size(); ++i) hyps.push_back(get_hypothesis(used[i].second, used_lower[i]));
  if (used.size() == 1) {
    if (used[0].first == Number(1)) {
      *p = hyps[0];
    } else {
      hyps[0]->acquire();
      *p = new LaComb(new Number(used[0].first), hyps[0], new Number(0), hyps[0], 0, 0, 0);
    }
    return;
  }
  LaProof* acc = new LaComb(new Number(used[0].first), hyps[0], new Number(used[1].first), hyps[1], 0, 0, 0);
  for (size_t i = 2; i < used.size(); ++i) acc = new LaComb(nullptr, acc, new Number(used[i].first), hyps[i], 0, 0, 0);
  *p = acc;
}

}  // namespace la
}  // namespace tblt
