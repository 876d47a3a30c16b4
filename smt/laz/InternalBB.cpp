/* The integer solver's own search: equality substitution and tightening
   of the asserted inequalities, the internal branch and bound on a copy
   of the constraints (the sub-simplex) with its unit-cube test, and the
   translation of the sub-simplex's proofs. */
#include <algorithm>
#include <map>
#include <sstream>

#include "smt/Exception.h"
#include "smt/la/LaProof.h"
#include "smt/la/NumberUtil.h"
#include "smt/laz/ConstraintOps.h"
#include "smt/laz/LaZProof.h"
#include "smt/laz/Solver.h"
#include "smt/proof/Proof.h"

namespace tblt {
namespace laz {

namespace {

typedef HashTable<Term*, void, TermHash> IgnoreSet;

Number coef_of(const la::LinearConstraint& c, int32_t v)
{
  for (const la::LinearConstraint::Entry& e : c.entries)
    if (e.var == v) return e.coef;
  return Number();
}

int sign_of_number(const Number& n) { return la::is_zero(n) ? 0 : (la::is_negative(n) ? -1 : 1); }

/* The distinct ids of a simplex's constraint stack, in stack order. */
std::vector<int32_t> stack_ids(const la::Solver& s)
{
  std::vector<int32_t> out;
  const std::vector<la::Solver::StackEntry>& st = s.constraint_stack();
  for (size_t i = 0; i < st.size(); ++i) {
    const int32_t id = st[i].constraint_index;
    out.push_back(id);
    if (i + 1 < st.size() && st[i + 1].constraint_index == id) ++i;
  }
  return out;
}

}  // namespace

double BranchStats::score() const
{
  const bool has_l = count_left != 0, has_r = count_right != 0;
  const double l = has_l ? -static_cast<double>(sum_left) / static_cast<double>(count_left) : 0.0;
  const double r = has_r ? -static_cast<double>(sum_right) / static_cast<double>(count_right) : 0.0;
  if (has_l && has_r) return std::max(l, r);
  if (has_l) return l;
  if (has_r) return r;
  return 0.0;
}

// ---------------------------------------------------------------------------
// helpers

bool Solver::relation_is_integral(const la::LinearRelation& r)
{
  if (r.term != nullptr && r.term->arity() == 2)
    return r.term->arg(0)->get_type() == term_manager_->int_type &&
           r.term->arg(1)->get_type() == term_manager_->int_type;
  if (!la::is_integer(r.rhs)) return false;
  for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
    if (!la::is_integer(e.coef)) return false;
    if (dioph_.is_fresh_var(e.var, false)) continue;
    Term* t = mapper_->get_term(e.var);
    if (t == nullptr || t->get_type() != term_manager_->int_type) return false;
  }
  return true;
}

bool Solver::ignored_constraint(const IgnoreSet& ignore, int32_t id)
{
  if (ignore.empty() || id <= 0) return false;
  const uintptr_t def = mapper_->get_definition(id);
  if (def == 0 || (def & 1) != 0) return false;
  return ignore.find(reinterpret_cast<Term*>(def)) != nullptr;
}

/* Derived ids are replaced by the ids they stand for; an id met twice
   (an equation behind two derived constraints) is kept once. */
void Solver::translate_conflict(const std::vector<int32_t>& in, std::vector<int32_t>& out)
{
  out.clear();
  std::set<int32_t> seen;
  auto add = [&](int32_t id) {
    if (seen.insert(id).second) out.push_back(id);
  };
  for (int32_t id : in) {
    if (const auto* e = expl_map_.find(id))
      for (int32_t x : e->value) add(x);
    else
      add(id);
  }
}

void Solver::take_bb_conflict()
{
  std::vector<int32_t> c;
  c.swap(bb_simplex_->conflict_);
  translate_conflict(c, conflict_);
}

void Solver::release_bb_proofs()
{
  for (auto& e : bb_proofs_) proof::Proof::release(e.second);
  bb_proofs_.clear();
}

proof::Proof* Solver::make_bb_proof(int32_t left, int32_t right)
{
  auto l = bb_proofs_.find(left);
  auto r = bb_proofs_.find(right);
  proof::Proof* lp = l == bb_proofs_.end() ? nullptr : l->second;
  if (r == bb_proofs_.end()) {
    if (lp != nullptr) lp->acquire();
    return lp;
  }
  return new LaZInternalBBProof(lp, r->second, left, right, get_relation(left), get_relation(right));
}

// ---------------------------------------------------------------------------
// equality substitution and tightening

Answer Solver::eliminate_and_branch(const IgnoreSet& ignore, bool final)
{
  if (model_state_ != 0) return Answer::TRUE_;
  std::vector<int32_t> new_ids;
  const std::vector<int32_t> ids = stack_ids(*la_solver_);
  auto register_main = [&](int32_t d) {
    const la::LinearRelation rel = get_relation(d);
    slack_manager_->push_atom_bounds(*la_solver_, d, rel, true);
    la_solver_->find_constraint(d).flags |= la::Solver::INTERNAL;
    new_ids.push_back(d);
  };
  auto rewriting_conflict = [&]() {
    ++stats_[ELIM_CONFLICTS];
    if (log_on()) log() << "conflict found while substituting equalities" << Logger::endl;
    return Answer::FALSE_;
  };
  for (size_t pos = 0; pos < ids.size(); ++pos) {
    const int32_t g = ids[pos];
    if (ignored_constraint(ignore, g)) {
      if (log_on()) log() << "ignoring constraint: " << g << " (linear: " << get_relation(g) << ")" << Logger::endl;
      continue;
    }
    if (static_cast<int64_t>(pos) <= elim_pos_) {
      const int32_t s = values_.lookup_substitution(g);
      if (s < 0) continue;
      if (s == 0) {
        conflict_ = expl_map_.find(0)->value;
        return rewriting_conflict();
      }
      if (log_on()) log() << "substitution found in cache: " << get_relation(g) << " --> " << get_relation(s) << Logger::endl;
      if (get_relation(s).is_trivially_true()) continue;
      register_main(s);
      continue;
    }
    elim_pos_ = static_cast<int32_t>(pos);
    const int kind = get_relation(g).kind;
    if (kind == la::LinearRelation::EQ) continue;
    const la::LinearConstraint* form = get_integer_form(g);
    if (form == nullptr) continue;
    la::LinearConstraint r;
    std::vector<int32_t> used;
    Number m;
    std::vector<Number> coeffs;
    if (!dioph_.substitute_and_normalize(*form, r, used, &m, proofs_enabled_ ? &coeffs : nullptr)) {
      subst_cache_.erase(g);
      continue;
    }
    used.push_back(g);
    if (log_on()) log() << "substitution: " << to_string(*form) << " --> " << to_string(r) << Logger::endl;
    // the integer form of a strict relation is already the non-strict one
    // on the integer grid: the derived relation is non-strict too
    la::LinearRelation d;
    d.kind = kind == la::LinearRelation::LT ? la::LinearRelation::LE
                                            : (kind == la::LinearRelation::GT ? la::LinearRelation::GE : kind);
    for (const la::LinearConstraint::Entry& e : r.entries)
      if (!la::is_zero(e.coef)) d.lhs.entries.push_back(e);
    const Number k = r.has_constant() ? r.constant() : Number();
    const Number mk = -k;
    d.rhs = mk.floor();
    if (d.kind == la::LinearRelation::GE && !la::is_integer(mk)) d.rhs = d.rhs + Number(1);
    if (d.is_trivially_false()) {
      conflict_ = used;
      expl_map_.find_or_insert(0).first->value = used;
      subst_cache_.find_or_insert(g).first->value = 0;
      return rewriting_conflict();
    }
    const int32_t id = mapper_->next_constraint_id++;
    relations_.find_or_insert(id).first->value = d;
    expl_map_.find_or_insert(id).first->value = used;
    if (proofs_enabled_) tightening_data_.find_or_insert(id).first->value = std::make_pair(m, coeffs);
    if (!d.is_trivially_true()) register_main(id);
    subst_cache_.find_or_insert(g).first->value = id;
  }

  // a lower and an upper tightened bound on the same sum that meet make an
  // equation the rewriting above never sees: the integer grid can rule it
  // out together with others (sums stepping by a common factor), which the
  // branching alone may chase forever on unbounded variables
  if (implied_equations_conflict(new_ids)) return rewriting_conflict();

  Answer result = Answer::UNDEF;
  size_t pushed = 0;
  auto pop_pushed = [&]() {
    for (; pushed > 0; --pushed) {
      const int32_t i = la_solver_->pop_constraint();
      if (la_solver_->has_constraint(i)) la_solver_->find_constraint(i).flags &= ~uint8_t(la::Solver::INACTIVE);
    }
  };
  try {
    for (int32_t d : new_ids) {
      la_solver_->push_constraint(d);
      ++pushed;
      if (!la_solver_->full_check(false)) {
        ++stats_[ELIM_CONFLICTS];
        std::vector<int32_t> c;
        c.swap(la_solver_->conflict_);
        if (proofs_enabled_) {
          proof::Proof* p = translate_bb_proof(la_solver_->get_conflict_proof());
          if (conflict_proof_ != nullptr) proof::Proof::release(conflict_proof_);
          conflict_proof_ = p;
          has_conflict_proof_ = true;
        }
        translate_conflict(c, conflict_);
        result = Answer::FALSE_;
        break;
      }
    }
    if (result == Answer::UNDEF && final && config_->laz_internal_branch_and_bound) {
      uint32_t limit = static_cast<uint32_t>(config_->laz_internal_branch_and_bound_limit);
      if (limit == 1) {
        const size_t n = slack_manager_->atom_vars().size();
        limit = n <= 100 ? 100 : (n <= 1000 ? static_cast<uint32_t>(n) : 1000);
      }
      const int32_t r = internal_branch_and_bound(ignore, limit);
      if (r == 1 || r == 2) {
        model_state_ = r == 1 ? 3 : 4;
        result = Answer::TRUE_;
      } else if (r == -1) {
        ++stats_[IBB_CONFLICTS];
        result = Answer::FALSE_;
      }
    }
  } catch (...) {
    model_state_ = 0;
    pop_pushed();
    throw;
  }
  pop_pushed();
  // the sub-simplex's model stands for the problem only when it satisfies
  // every asserted constraint (dropped and ignored ones included)
  if (result == Answer::TRUE_ && !bb_model_holds()) {
    if (log_on()) log() << "internal BB: model rejected" << Logger::endl;
    model_state_ = 0;
    result = Answer::UNDEF;
  }
  return result;
}

bool Solver::implied_equations_conflict(const std::vector<int32_t>& derived)
{
  struct Bounds {
    la::LinearConstraint sum;
    int32_t upper = 0, lower = 0;
    Number up, low;
  };
  std::map<std::vector<std::pair<int32_t, Number>>, Bounds> by_sum;
  for (int32_t id : derived) {
    const la::LinearRelation& r = get_relation(id);
    if (r.kind != la::LinearRelation::LE && r.kind != la::LinearRelation::GE) continue;
    if (r.lhs.entries.empty()) continue;
    std::vector<std::pair<int32_t, Number>> key;
    for (const la::LinearConstraint::Entry& e : r.lhs.entries) key.emplace_back(e.var, e.coef);
    std::sort(key.begin(), key.end(),
              [](const std::pair<int32_t, Number>& a, const std::pair<int32_t, Number>& b) { return a.first < b.first; });
    // the sign is fixed by the first coefficient
    const bool flip = key.front().second < Number();
    if (flip)
      for (auto& k : key) k.second = -k.second;
    const bool upper = (r.kind == la::LinearRelation::LE) != flip;
    const Number bound = flip ? -r.rhs : r.rhs;
    Bounds& b = by_sum[key];
    if (b.sum.entries.empty())
      for (const auto& k : key) b.sum.entries.push_back(la::LinearConstraint::Entry{k.first, k.second});
    if (upper && (b.upper == 0 || bound < b.up)) {
      b.upper = id;
      b.up = bound;
    } else if (!upper && (b.lower == 0 || b.low < bound)) {
      b.lower = id;
      b.low = bound;
    }
  }
  std::vector<const Bounds*> eqs;
  def_dioph_.reset();
  bool feasible = true;
  for (const auto& kv : by_sum) {
    const Bounds& b = kv.second;
    if (b.upper == 0 || b.lower == 0 || !(b.up == b.low)) continue;
    la::LinearConstraint c = b.sum;
    c.set_constant(-b.up);
    eqs.push_back(&b);
    if (!def_dioph_.add_equation(static_cast<int32_t>(eqs.size()), c)) {
      feasible = false;
      break;
    }
  }
  if (feasible && eqs.size() > 1) feasible = def_dioph_.solve();
  if (feasible) {
    def_dioph_.reset();
    return false;
  }
  std::vector<int32_t> which;
  def_dioph_.get_conflict_explanation(which, nullptr);
  def_dioph_.reset();
  std::vector<int32_t> ids;
  for (int32_t k : which) {
    if (k < 1 || k > static_cast<int32_t>(eqs.size())) throw Exception("laz: unknown implied equation");
    ids.push_back(eqs[k - 1]->upper);
    ids.push_back(eqs[k - 1]->lower);
  }
  translate_conflict(ids, conflict_);
  return true;
}

bool Solver::bb_model_holds()
{
  dioph_.save_substitutions();
  std::vector<la::LinearConstraint> none;
  build_model(none);
  for (int32_t id : stack_ids(*la_solver_))
    if (!model_satisfies(id)) return false;
  return true;
}

void Solver::forget_constraint(int32_t id)
{
  if (auto* e = int_forms_.find(id)) {
    delete e->value;
    int_forms_.erase(id);
  }
  bb_atoms_.erase(id);
  ext_bb_atoms_.erase(id);
  relations_.erase(id);
  HashTable<int32_t, int32_t>().swap(subst_cache_);
  elim_pos_ = -1;
  expl_map_.erase(id);
  if (model_state_ > 2) {
    std::vector<RedundantGroup> kept;
    for (RedundantGroup& g : redundant_groups_) {
      g.ids.erase(std::remove(g.ids.begin(), g.ids.end(), id), g.ids.end());
      if (!g.ids.empty()) kept.push_back(g);
    }
    redundant_groups_.swap(kept);
  }
}

// ---------------------------------------------------------------------------
// internal branch and bound: preparation

void Solver::teardown_bb()
{
  values_.bb_simplex_ = nullptr;
  bb_simplex_.reset();
  bb_slacks_.reset();
  if (bb_var_mark_ >= 0 && bb_var_mark_ < mapper_->next_var) mapper_->pop_vars(bb_var_mark_);
  bb_var_mark_ = -1;
  redundant_groups_.clear();
  release_bb_proofs();
  cube_ids_.clear();
  cube_blocked_ = false;
}

Answer Solver::internal_bb_init(const IgnoreSet& ignore)
{
  teardown_bb();
  HashTable<int32_t, Number>().swap(group_values_);
  HashTable<int32_t, Number>().swap(abstract_group_values_);
  if (log_on()) log() << "initializing internal Branch&Bound" << Logger::endl;
  bb_var_mark_ = mapper_->next_var;
  bb_first_var_ = bb_var_mark_;
  bb_slacks_.reset(new la::SlackManager(mapper_));
  bb_simplex_.reset(make_bb_simplex());
  values_.bb_simplex_ = bb_simplex_.get();
  bb_simplex_->deduction_level_ = 0;
  if (!bb_simplex_->activated_) bb_simplex_->remove_unconstrained_ = false;
  bb_simplex_->set_termination_test(termination_test_);
  bb_simplex_->proofs_enabled_ = proofs_enabled_;
  bb_slacks_->set_proof_mode(proofs_enabled_);

  const bool elim = equality_elimination_enabled();
  bb_substituted_ = elim && !proofs_enabled_;
  const std::vector<int32_t> ids = stack_ids(*la_solver_);
  auto substituted = [&](int32_t g) {
    if (proofs_enabled_) return g;
    const int32_t s = values_.lookup_substitution(g);
    return s > 0 ? s : g;
  };
  std::set<int32_t> skip;
  for (int32_t g : ids) {
    if (ignored_constraint(ignore, g)) {
      skip.insert(g);
      continue;
    }
    const int32_t gp = substituted(g);
    const la::LinearRelation rel = get_relation(gp);
    if (rel.is_trivially_true()) {
      skip.insert(gp);
      continue;
    }
    if (bb_substituted_ && relation_is_integral(rel)) {
      if (rel.kind == la::LinearRelation::EQ && dioph_.has_equation(gp)) {
        if (log_on())
          log() << (gp == g ? "original " : "") << "constraint " << gp << ", (linear: " << rel << ")"
                << " redundant because EQ" << Logger::endl;
        skip.insert(gp);
      } else if (rel.kind == la::LinearRelation::NE) {
        if (log_on()) log() << "not checking NE constraint " << gp << Logger::endl;
      }
    }
  }

  // variables the equations of eliminated variables will mention: their
  // constraints stay, or the equations would be checked against values
  // the redundant constraints do not see
  std::set<int32_t> pinned;
  if (bb_substituted_) {
    for (int32_t v : slack_manager_->atom_vars()) {
      if (!dioph_.is_substituted(v)) continue;
      la::LinearConstraint in, out;
      add_term(in, v, Number(1));
      std::vector<int32_t> used;
      dioph_.substitute_and_normalize(in, out, used, nullptr, nullptr);
      for (const la::LinearConstraint::Entry& e : out.entries) pinned.insert(e.var);
    }
  }
  uint64_t tot = 0;
  for (;;) {
    uint64_t found = 0;
    for (int32_t v : slack_manager_->atom_vars()) {
      if (!proofs_enabled_ && dioph_.is_substituted(v)) continue;
      if (itf_checker_ != nullptr && itf_checker_->is_interface_var(v)) continue;
      if (pinned.count(v) != 0) continue;
      int dir = 0;
      bool give_up = false;
      std::vector<int32_t> collected;
      for (int32_t g : ids) {
        const int32_t gp = substituted(g);
        if (skip.count(gp) != 0) continue;
        const la::LinearRelation& rel = get_relation(gp);
        if (rel.kind != la::LinearRelation::LE && rel.kind != la::LinearRelation::GE) {
          give_up = true;
          break;
        }
        const int s = sign_of_number(coef_of(rel.lhs, v));
        if (s == 0) continue;
        const int d = rel.kind == la::LinearRelation::LE ? s : -s;
        if (dir != 0 && d != dir) {
          give_up = true;
          break;
        }
        dir = d;
        if (std::find(collected.begin(), collected.end(), gp) == collected.end()) collected.push_back(gp);
      }
      if (give_up || collected.empty()) continue;
      if (log_on()) {
        log() << "found " << collected.size() << " redundant constraints " << "because of var: " << dir * v
              << Logger::endl;
        for (int32_t id : collected) log() << "   " << id << Logger::endl;
      }
      for (int32_t id : collected) skip.insert(id);
      redundant_groups_.push_back(RedundantGroup{dir * v, collected});
      found += collected.size();
    }
    tot += found;
    if (found == 0) break;
  }

  bb_assert_ids_.clear();
  bool needs_equations = false;
  for (int32_t g : ids) {
    const int32_t gp = substituted(g);
    const la::LinearRelation rel = get_relation(gp);
    const bool integral = gp != g ? true : relation_is_integral(rel);
    if (skip.count(gp) != 0) {
      if (log_on())
        log() << "skipping redundant " << (gp == g ? "original " : "") << "constraint: " << gp << ", linear: " << rel
              << Logger::endl;
      continue;
    }
    if (!bb_slacks_->push_atom_bounds(*bb_simplex_, gp, rel, integral)) continue;
    bb_assert_ids_.push_back(gp);
    if (log_on())
      log() << "adding simplified constraint: " << gp << " (original: " << g << ")" << ", linear: " << rel
            << Logger::endl;
    la::LinearRelation copy = rel;
    add_unit_cube_constraint(gp, copy, integral);
    if (bb_substituted_)
      for (const la::LinearConstraint::Entry& e : rel.lhs.entries)
        if (dioph_.is_substituted(e.var)) needs_equations = true;
  }
  if (needs_equations) {
    if (log_on()) log() << "internal BB: adding equations " << "in the diophantine tableau" << Logger::endl;
    for (int32_t v : slack_manager_->atom_vars()) {
      if (!dioph_.is_substituted(v)) continue;
      la::LinearConstraint in, e;
      add_term(in, v, Number(1));
      std::vector<int32_t> used;
      Number m;
      dioph_.substitute_and_normalize(in, e, used, &m, nullptr);
      la::LinearRelation rel;
      rel.kind = la::LinearRelation::EQ;
      for (const la::LinearConstraint::Entry& t : e.entries)
        if (!la::is_zero(t.coef)) add_term(rel.lhs, t.var, t.coef);
      add_term(rel.lhs, v, la::is_zero(m) ? Number(-1) : -Number::inverse(m));
      rel.rhs = e.has_constant() ? -e.constant() : Number();
      const int32_t id = mapper_->next_constraint_id++;
      bb_fresh_ids_.push_back(id);
      relations_.find_or_insert(id).first->value = rel;
      bb_slacks_->push_atom_bounds(*bb_simplex_, id, rel, true);
      bb_assert_ids_.push_back(id);
      expl_map_.find_or_insert(id).first->value = used;
      if (log_on()) log() << "  adding diophantine equation: " << id << ", linear: " << rel << Logger::endl;
      add_unit_cube_constraint(id, rel, true);
    }
  }

  Answer result = Answer::UNDEF;
  for (int32_t id : bb_assert_ids_) {
    if (!bb_simplex_->push_constraint(id)) {
      result = Answer::FALSE_;
      break;
    }
  }
  if (result == Answer::UNDEF && !bb_simplex_->full_check(false)) result = Answer::FALSE_;
  if (result == Answer::FALSE_) take_bb_conflict();
  if (log_on()) log() << "internal BB: tot_redundant: " << tot << Logger::endl;
  seen_proofs_.clear();
  if (result == Answer::UNDEF && config_->laz_unit_cube_test && !cube_blocked_) {
    size_t asserted = 0;
    bool ok = true;
    for (int32_t id : cube_ids_) {
      ++asserted;
      if (!bb_simplex_->push_constraint(id)) {
        ok = false;
        break;
      }
    }
    if (ok) ok = bb_simplex_->full_check(false);
    if (ok) {
      result = Answer::TRUE_;
    } else {
      for (; asserted > 0; --asserted) bb_simplex_->pop_constraint();
      bb_simplex_->conflict_.clear();
      // the failed check left an assignment of the copies: the search
      // starts from a checked one
      if (!bb_simplex_->full_check(false)) {
        result = Answer::FALSE_;
        take_bb_conflict();
      }
    }
  }
  cube_ids_.clear();
  return result;
}

void Solver::add_unit_cube_constraint(int32_t, la::LinearRelation& rel, bool integer)
{
  if (!config_->laz_unit_cube_test) return;
  // a disequality has no tightened copy: rounding can land on its value
  if (rel.kind == la::LinearRelation::NE) {
    cube_blocked_ = true;
    return;
  }
  const Number b = rel.rhs;
  const int kind = rel.kind;
  Number h;
  for (const la::LinearConstraint::Entry& e : rel.lhs.entries) h += la::is_negative(e.coef) ? -e.coef : e.coef;
  h = h / Number(2);
  auto reg = [&]() {
    const int32_t id = mapper_->next_constraint_id++;
    bb_fresh_ids_.push_back(id);
    relations_.find_or_insert(id).first->value = rel;
    bb_slacks_->push_atom_bounds(*bb_simplex_, id, rel, integer);
    cube_ids_.push_back(id);
  };
  if (kind == la::LinearRelation::EQ) {
    rel.kind = la::LinearRelation::LE;
    rel.rhs = b - h;
    reg();
    rel.kind = la::LinearRelation::GE;
    rel.rhs = b + h;
    reg();
  } else if (kind == la::LinearRelation::GE || kind == la::LinearRelation::GT) {
    rel.rhs = b + h;
    reg();
  } else {
    rel.rhs = b - h;
    reg();
  }
  rel.rhs = b;
  rel.kind = kind;
}

void Solver::reset_internal_bb()
{
  while (!bb_fresh_ids_.empty()) {
    const int32_t i = bb_fresh_ids_.back();
    bb_fresh_ids_.pop_back();
    relations_.erase(i);
    if (bb_slacks_) bb_slacks_->retract_atom(nullptr, i);
    mapper_->release_constraint_id(i);
    expl_map_.erase(i);
    // the id goes back to the mapper: nothing cached under it may stay
    if (auto* e = int_forms_.find(i)) {
      delete e->value;
      int_forms_.erase(i);
    }
  }
  bb_frames_.clear();
  release_bb_proofs();
  def_dioph_.reset();
  if (bb_var_mark_ >= 0) {
    if (bb_var_mark_ < mapper_->next_var) mapper_->pop_vars(bb_var_mark_);
    bb_var_mark_ = -1;
  }
}

// ---------------------------------------------------------------------------
// internal branch and bound: the search

bool Solver::collect_violated_vars()
{
  for (int round = 0; round < 2; ++round) {
    violated_vars_.clear();
    std::vector<int32_t> vars;
    bb_simplex_->tableau().variables(vars);
    vars.insert(vars.end(), bb_slacks_->atom_vars().begin(), bb_slacks_->atom_vars().end());
    std::sort(vars.begin(), vars.end());
    vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
    la::DeltaValue v;
    for (int32_t x : vars) {
      if (is_ignored_var(x)) continue;
      if (!bb_simplex_->get_value(x, v)) continue;
      if (!v.is_infinite() && la::is_zero(v.delta()) && la::is_integer(v.value())) continue;
      if (dioph_.is_substituted(x) || is_integer_var(x)) violated_vars_.push_back(x);
    }
    if (!violated_vars_.empty() || bb_simplex_->diseqs_.empty() || round == 1) break;
    if (!bb_simplex_->satisfy_disequalities()) break;
  }
  return violated_vars_.empty();
}

int32_t Solver::choose_branch_var()
{
  int32_t best = 0;
  double best_score = 0;
  if (!branch_stats_.empty()) {
    for (int32_t x : violated_vars_) {
      auto it = branch_stats_.find(x);
      if (it == branch_stats_.end()) continue;
      if (proofs_enabled_ && dioph_.is_substituted(x)) continue;
      if (is_ignored_var(x)) continue;
      const double s = it->second.score();
      if (best == 0 || s > best_score) {
        best = x;
        best_score = s;
      }
    }
  }
  if (best != 0) return best;
  lcg_next(rng_seed_);
  const uint32_t n = static_cast<uint32_t>(violated_vars_.size());
  const int32_t x = violated_vars_[(static_cast<uint32_t>(rng_seed_) >> 16) % n];
  if (!proofs_enabled_ || !dioph_.is_substituted(x)) return x;
  for (int32_t y : violated_vars_)
    if (!dioph_.is_substituted(y)) return y;
  return violated_vars_.back();
}

bool Solver::build_bb_frame(bool cuts)
{
  if (log_on()) log() << "internal BB: building BBFrame" << Logger::endl;
  auto reg = [&](const la::LinearRelation& r) {
    const int32_t id = mapper_->next_constraint_id++;
    relations_.find_or_insert(id).first->value = r;
    bb_slacks_->push_atom_bounds(*bb_simplex_, id, r, true);
    bb_fresh_ids_.push_back(id);
    return id;
  };
  auto push_frame = [&](int32_t var, int32_t id1, int32_t id2) {
    lcg_next(rng_seed_);
    BBFrame f;
    f.var = var;
    if ((rng_seed_ >> 16) & 1) {
      f.left = id2;
      f.right = id1;
    } else {
      f.left = id1;
      f.right = id2;
    }
    bb_frames_.push_back(f);
  };
  if (cuts) {
    find_defining_constraints(*bb_simplex_);
    if (defining_constraints_infeasible() && build_def_unsat_proof()) {
      if (log_on()) log() << "internal BB: branching on unsat proof: " << to_string(def_proof_) << Logger::endl;
      def_proof_.multiply(Number::inverse(def_proof_gcd_));
      bool seen = false;
      for (const la::LinearConstraint& c : seen_proofs_)
        if (c.entries.size() == def_proof_.entries.size() && to_string(c) == to_string(def_proof_)) seen = true;
      if (seen) {
        const Number c = def_proof_.has_constant() ? def_proof_.constant() : Number();
        const Number f = (-c).floor();
        la::LinearRelation r1;
        r1.kind = la::LinearRelation::LE;
        for (const la::LinearConstraint::Entry& e : def_proof_.entries) add_term(r1.lhs, e.var, e.coef);
        r1.rhs = f;
        la::LinearRelation r2 = r1;
        r2.kind = la::LinearRelation::GE;
        r2.rhs = f + Number(1);
        const int32_t id1 = reg(r1);
        const int32_t id2 = reg(r2);
        push_frame(0, id1, id2);
        return true;
      }
      seen_proofs_.push_back(def_proof_);
    }
  }
  const int32_t x = choose_branch_var();
  if (x == 0) return false;
  Number f;
  bb_simplex_->floor_value(x, f);
  violated_vars_.clear();
  la::LinearRelation r1;
  r1.kind = la::LinearRelation::LE;
  add_term(r1.lhs, x, Number(1));
  r1.rhs = f;
  la::LinearRelation r2 = r1;
  r2.kind = la::LinearRelation::GE;
  r2.rhs = f + Number(1);
  const int32_t id1 = reg(r1);
  const int32_t id2 = reg(r2);
  push_frame(x, id1, id2);
  return true;
}

int32_t Solver::internal_branch_and_bound(const IgnoreSet& ignore, uint32_t limit)
{
  ++stats_[IBB_CALLS];
  proof::Proof* final_proof = nullptr;
  uint32_t branches = 0;
  int32_t result = 0;
  try {
    const Answer r = internal_bb_init(ignore);
    if (r != Answer::UNDEF) {
      reset_internal_bb();
      return r == Answer::FALSE_ ? -1 : 2;
    }
    bb_frames_.clear();
    conflict_.clear();
    size_t depth = 0;
    const bool use_proof_branch = config_->laz_cuts_from_proofs_mode == 1;
    auto branch = [&](int32_t id, const char* side) {
      if (log_on()) log() << "internal BB: going " << side << ", constraint: " << id << ", " << get_relation(id) << Logger::endl;
      ++branches;
      bb_simplex_->push_constraint(id);
      ++depth;
      return bb_simplex_->full_check(false);
    };
    auto branch_failed = [&](BBFrame& top, int32_t id) {
      take_bb_conflict();
      if (proofs_enabled_) {
        proof::Proof* p = translate_bb_proof(bb_simplex_->get_conflict_proof());
        auto it = bb_proofs_.find(id);
        if (it != bb_proofs_.end()) proof::Proof::release(it->second);
        bb_proofs_[id] = p;
        if (log_on()) log() << "internal BB: attached proof to " << "constraint: " << id << Logger::endl;
      }
      top.conflict_set.insert(conflict_.begin(), conflict_.end());
      bb_simplex_->pop_constraint();
      --depth;
    };
    auto timeout = [&](const char* why) {
      if (log_on()) log() << why << Logger::endl;
      violated_vars_.clear();
      conflict_.clear();
      bb_frames_.clear();
      ++stats_[IBB_TIMEOUTS];
      reset_internal_bb();
      result = 0;
    };
    // gives up once the branch limit is spent
    auto out_of_branches = [&]() {
      if (!(limit - 1 < branches)) return false;
      timeout("internal BB: reached limit on branches");
      return true;
    };
    bool done = false;
    while (!done) {
      // a new node: the current assignment
      if (collect_violated_vars()) {
        if (log_on()) log() << "internal BB: found integral model" << Logger::endl;
        for (; depth > 0; --depth) bb_simplex_->pop_constraint();
        bb_frames_.clear();
        reset_internal_bb();
        result = 1;
        break;
      }
      if (log_on()) log() << "internal BB: non-integral solution found," << " determining constraints for B&B" << Logger::endl;
      if (!bb_frames_.empty()) {
        BranchStats& st = branch_stats_[bb_frames_.back().var];
        if (bb_frames_.back().left != 0) {
          st.sum_left += violated_vars_.size();
          ++st.count_left;
        } else {
          st.sum_right += violated_vars_.size();
          ++st.count_right;
        }
      }
      if (!build_bb_frame(use_proof_branch)) {
        timeout("internal BB: couldn't find a suitable variable for branching");
        break;
      }
      violated_vars_.clear();
      // the frames: try the branches of the top one, backtrack when both
      // failed
      for (;;) {
        BBFrame& top = bb_frames_.back();
        bool descend = false;
        bool backtrack = false;
        if (top.left > 0) {
          if (out_of_branches()) {
            done = true;
            break;
          }
          const int32_t id = top.left;
          top.left = -top.left;
          if (branch(id, "left")) {
            descend = true;
          } else {
            if (log_on()) log() << "internal BB: conflict left!" << Logger::endl;
            branch_failed(bb_frames_.back(), id);
          }
        } else {
          // back from a deeper search: this frame's constraint is asserted
          bb_simplex_->pop_constraint();
          --depth;
          if (bb_frames_.back().right <= 0) backtrack = true;
        }
        if (descend) break;
        BBFrame& t = bb_frames_.back();
        if (!backtrack && t.right > 0) {
          if (out_of_branches()) {
            done = true;
            break;
          }
          const int32_t id = t.right;
          t.right = -t.right;
          if (branch(id, "right")) break;
          if (log_on()) log() << "internal BB: conflict right!" << Logger::endl;
          branch_failed(bb_frames_.back(), id);
        }
        // both branches of the top frame failed
        BBFrame& f = bb_frames_.back();
        const int32_t l = -f.left, rr = f.right < 0 ? -f.right : f.right;
        if (bb_frames_.size() == 1) {
          if (log_on()) log() << "internal BB: final conflict!" << Logger::endl;
          std::vector<int32_t> set;
          for (int32_t x : f.conflict_set) {
            if (x == l || x == rr) continue;
            if (log_on()) log() << " BB: constr: " << x << Logger::endl;
            set.push_back(x);
          }
          translate_conflict(set, conflict_);
          if (proofs_enabled_) final_proof = make_bb_proof(l, rr);
        } else {
          BBFrame& prev = bb_frames_[bb_frames_.size() - 2];
          f.conflict_set.erase(l);
          f.conflict_set.erase(rr);
          const int32_t pl = prev.left < 0 ? -prev.left : prev.left;
          if (prev.right < 1 || f.conflict_set.count(pl) != 0) {
            const int32_t target = prev.right < 1 ? -prev.right : pl;
            if (proofs_enabled_) {
              proof::Proof* p = make_bb_proof(l, rr);
              auto it = bb_proofs_.find(target);
              if (it != bb_proofs_.end()) proof::Proof::release(it->second);
              bb_proofs_[target] = p;
              if (log_on()) log() << "internal BB: " << "attached proof to constraint: " << target << Logger::endl;
            }
            prev.conflict_set.insert(f.conflict_set.begin(), f.conflict_set.end());
          } else {
            if (log_on()) log() << "internal BB: backjumping over " << "constraint: " << prev.right << Logger::endl;
            prev.right = -prev.right;
            if (proofs_enabled_) {
              proof::Proof* p = make_bb_proof(l, rr);
              auto it = bb_proofs_.find(pl);
              if (it != bb_proofs_.end()) proof::Proof::release(it->second);
              bb_proofs_[pl] = p;
            }
            prev.conflict_set = f.conflict_set;
          }
        }
        if (log_on()) log() << "internal BB: backtracking" << Logger::endl;
        bb_frames_.pop_back();
        if (bb_frames_.empty()) {
          reset_internal_bb();
          result = -1;
          done = true;
          break;
        }
      }
    }
  } catch (...) {
    proof::Proof::release(final_proof);
    violated_vars_.clear();
    conflict_.clear();
    reset_internal_bb();
    teardown_bb();
    throw;
  }
  if (result == 0 || result == 1) conflict_.clear();
  stats_[IBB_BRANCHES] += branches;
  if (proofs_enabled_ && final_proof != nullptr) {
    if (conflict_proof_ != nullptr) proof::Proof::release(conflict_proof_);
    conflict_proof_ = final_proof;
    has_conflict_proof_ = true;
  } else {
    proof::Proof::release(final_proof);
  }
  return result;
}

// ---------------------------------------------------------------------------
// proofs

proof::Proof* Solver::translate_bb_proof(proof::Proof* p)
{
  if (p == nullptr) return nullptr;
  proof_memo_.clear();
  const int32_t v0 = mapper_->next_var;
  std::vector<proof::Proof*> stack{p};
  auto memo = [&](proof::Proof* q) -> proof::Proof* {
    auto it = proof_memo_.find(q);
    return it == proof_memo_.end() ? nullptr : it->second;
  };
  auto done_all = [&]() {
    for (auto& e : proof_memo_) proof::Proof::release(e.second);
    proof_memo_.clear();
  };
  try {
    while (!stack.empty()) {
      proof::Proof* q = stack.back();
      if (proof_memo_.count(q) != 0) {
        stack.pop_back();
        continue;
      }
      if (auto* c = dynamic_cast<la::LaComb*>(q)) {
        proof::Proof* t1 = c->premise1 ? memo(c->premise1) : nullptr;
        proof::Proof* t2 = c->premise2 ? memo(c->premise2) : nullptr;
        const bool ready1 = c->premise1 == nullptr || t1 != nullptr;
        const bool ready2 = c->premise2 == nullptr || t2 != nullptr;
        if (ready1 && ready2) {
          if (t1) t1->acquire();
          if (t2) t2->acquire();
          proof_memo_[q] = new la::LaComb(c->coeff1 ? new Number(*c->coeff1) : nullptr, static_cast<la::LaProof*>(t1),
                                          c->coeff2 ? new Number(*c->coeff2) : nullptr, static_cast<la::LaProof*>(t2),
                                          c->annotation1, c->annotation2, c->annotation3);
          stack.pop_back();
        } else {
          if (!ready1) stack.push_back(c->premise1);
          if (!ready2) stack.push_back(c->premise2);
        }
      } else if (auto* h = dynamic_cast<la::LaHyp*>(q)) {
        const auto* e = expl_map_.find(h->constraint_index);
        if (e != nullptr) {
          std::pair<Number, std::vector<Number>> data;
          if (const auto* d = tightening_data_.find(h->constraint_index)) data = d->value;
          const int32_t id = mapper_->next_var++;
          proof_memo_[q] = new LaZTighteningProof(e->value, data.second, data.first, id);
        } else {
          q->acquire();
          proof_memo_[q] = q;
        }
        stack.pop_back();
      } else if (auto* n = dynamic_cast<la::LaNeq*>(q)) {
        proof::Proof* t1 = n->case1 ? memo(n->case1) : nullptr;
        proof::Proof* t2 = n->case2 ? memo(n->case2) : nullptr;
        const bool ready1 = n->case1 == nullptr || t1 != nullptr;
        const bool ready2 = n->case2 == nullptr || t2 != nullptr;
        if (ready1 && ready2) {
          la::LaNeq* m = new la::LaNeq();
          m->id = n->id;
          if (t1) t1->acquire();
          if (t2) t2->acquire();
          m->case1 = static_cast<la::LaProof*>(t1);
          m->case2 = static_cast<la::LaProof*>(t2);
          proof_memo_[q] = m;
          stack.pop_back();
        } else {
          if (!ready1) stack.push_back(n->case1);
          if (!ready2) stack.push_back(n->case2);
        }
      } else if (auto* ci = dynamic_cast<la::LaCombImp*>(q)) {
        // implied bounds of the main simplex: the premise is translated
        proof::Proof* t = ci->premise ? memo(ci->premise) : nullptr;
        if (ci->premise == nullptr || t != nullptr) {
          if (t) t->acquire();
          proof_memo_[q] = new la::LaCombImp(ci->id, ci->eq_coeff, static_cast<la::LaProof*>(t));
          stack.pop_back();
        } else {
          stack.push_back(ci->premise);
        }
      } else if (dynamic_cast<la::LaProof*>(q) != nullptr) {
        // the other arithmetic leaves hold no constraint of this run
        q->acquire();
        proof_memo_[q] = q;
        stack.pop_back();
      } else {
        throw Exception(std::string("Unrecognized proof rule: ") + "PN4tblt5proof5ProofE");
      }
    }
  } catch (...) {
    if (mapper_->next_var > v0) mapper_->pop_vars(v0);
    done_all();
    proof::Proof::release(p);
    throw;
  }
  if (mapper_->next_var > v0) mapper_->pop_vars(v0);
  proof::Proof* result = proof_memo_[p];
  result->acquire();
  done_all();
  proof::Proof::release(p);
  return result;
}

}  // namespace laz
}  // namespace tblt
