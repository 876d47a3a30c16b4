#include "smt/laz/DiophantineTableau.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "smt/la/NumberUtil.h"
#include "smt/laz/ConstraintOps.h"

namespace tblt {
namespace laz {

namespace {

/* Whether entry a is popped before entry b. */
bool before(const DiophantineTableau::QueueEntry& a, const DiophantineTableau::QueueEntry& b)
{
  const Number abs_a = la::abs_of(a.coeff);
  const Number abs_b = la::abs_of(b.coeff);
  if (abs_a < abs_b) return true;
  if (abs_b < abs_a) return false;
  if (a.var != b.var) return a.var < b.var;
  return a.eq_id < b.eq_id;
}

/* The comparison of the standard heap functions (a max-heap): the entry
   popped first sits at the front. */
bool heap_less(const DiophantineTableau::QueueEntry& a, const DiophantineTableau::QueueEntry& b)
{
  return before(b, a);
}

/* Substitutes, in w, the first variable with a nonzero coefficient that
   has a definition, and starts again, until none is left; whether any
   substitution was made. */
template <class Lookup>
bool substitute_repeatedly(LinearConstraint& w, Lookup definition_of)
{
  bool any = false;
  for (;;) {
    const LinearConstraint* def = nullptr;
    int32_t var = 0;
    for (const LinearConstraint::Entry& t : w.entries) {
      if (t.var <= 0 || la::is_zero(t.coef)) continue;
      def = definition_of(t.var);
      if (def != nullptr) {
        var = t.var;
        break;
      }
    }
    if (def == nullptr) return any;
    substitute(w, var, *def);
    any = true;
  }
}

/* Empties a table. */
template <class Table>
void clear_table(Table& t)
{
  Table empty;
  t.swap(empty);
}

}  // namespace

DiophantineTableau::DiophantineTableau(FreshVarProvider* p, bool inc)
    : provider(p), consistent(true), incremental(inc), retraction_position(0), termination_test(nullptr)
{
}

DiophantineTableau::~DiophantineTableau() {}

bool DiophantineTableau::add_equation(int32_t id, const LinearConstraint& c)
{
  LinearConstraint& eq = equations.find_or_insert(id).first->value;
  if (incremental) {
    LinearConstraint rewritten;
    apply_substitutions(c, rewritten);
    eq = std::move(rewritten);
  } else {
    eq = c;
  }
  add_term(eq, -id, Number(1));
  if (incremental) {
    retraction_position = equations_stack.size();
    equations_stack.push_back(id);
    fresh_stack.push_back(-id);
    if (id < 0) fresh_vars.insert(-id);
  }
  consistent = !has_no_integer_solution(eq);
  if (!consistent) {
    conflict = eq;
    return false;
  }
  if (!incremental) return true;
  queue_equation(eq, id);
  consistent = process_var_queue();
  return consistent;
}

bool DiophantineTableau::solve()
{
  if (!incremental) build_var_queue();
  return process_var_queue();
}

int32_t DiophantineTableau::last_equation_id() const
{
  return retraction_position < equations_stack.size() ? equations_stack[retraction_position] : 0;
}

void DiophantineTableau::forget_equation(int32_t id)
{
  equations.erase(id);
  if (const auto* e = substituted_eqs.find(id)) {
    substituted_vars.erase(e->value);
    substituted_eqs.erase(id);
  }
}

int32_t DiophantineTableau::retract_last_equation()
{
  if (retraction_position >= equations_stack.size()) return 0;  // nothing to undo
  // A stop inside the elimination may have left entries behind.
  var_queue.clear();
  const int32_t r = equations_stack[retraction_position];
  while (equations_stack.back() != r) {
    forget_equation(equations_stack.back());
    equations_stack.pop_back();
  }
  while (!fresh_stack.empty()) {
    const int32_t v = fresh_stack.back();
    fresh_stack.pop_back();
    if (v < 1) break;
    fresh_vars.erase(v);
    provider->release_var(v);
  }
  forget_equation(r);
  equations_stack.pop_back();
  // equations are only added to a consistent tableau, so what is left
  // after undoing the last one is consistent again
  consistent = true;
  conflict = LinearConstraint();
  retraction_position = 0;
  for (size_t i = equations_stack.size(); i-- > 0;) {
    if (equations_stack[i] > 0) {
      retraction_position = i;
      break;
    }
  }
  return r;
}

void DiophantineTableau::reset()
{
  consistent = true;
  conflict = LinearConstraint();
  clear_table(equations);
  var_queue.clear();
  clear_table(substituted_vars);
  clear_table(substituted_eqs);
  while (!fresh_stack.empty()) {
    const int32_t v = fresh_stack.back();
    fresh_stack.pop_back();
    provider->release_var(v);
  }
}

bool DiophantineTableau::is_fresh_var(int32_t var, bool use_saved) const
{
  if (var <= 0) return false;
  if (!use_saved) return fresh_vars.find(var) != nullptr;
  return !saved_fresh_vars.empty() && saved_fresh_vars.find(var) != nullptr;
}

void DiophantineTableau::push_entry(const Number& coeff, int32_t var, int32_t id)
{
  var_queue.push_back(QueueEntry{coeff, var, id});
  std::push_heap(var_queue.begin(), var_queue.end(), heap_less);
}

void DiophantineTableau::queue_equation(const LinearConstraint& eq, int32_t id)
{
  const LinearConstraint::Entry* best = nullptr;
  Number best_abs;
  for (const LinearConstraint::Entry& t : eq.entries) {
    if (t.var < 0 || la::is_zero(t.coef)) continue;
    Number a = la::abs_of(t.coef);
    if (best == nullptr || a < best_abs) {
      best = &t;
      best_abs = std::move(a);
    }
  }
  if (best != nullptr) push_entry(best->coef, best->var, id);
}

void DiophantineTableau::build_var_queue()
{
  for (const auto& e : equations) {
    const LinearConstraint::Entry* best = nullptr;
    for (const LinearConstraint::Entry& t : e.value.entries) {
      if (t.var < 0 || la::is_zero(t.coef)) continue;
      if (best == nullptr || la::abs_of(t.coef) < la::abs_of(best->coef)) best = &t;
    }
    if (best != nullptr) var_queue.push_back(QueueEntry{best->coef, best->var, e.key});
  }
  std::make_heap(var_queue.begin(), var_queue.end(), heap_less);
}

bool DiophantineTableau::process_var_queue()
{
  if (var_queue.empty()) {
    consistent = true;
    return true;
  }
  bool failed = false;
  while (!var_queue.empty()) {
    if (termination_test != nullptr) termination_test->check();
    std::pop_heap(var_queue.begin(), var_queue.end(), heap_less);
    const int32_t x = var_queue.back().var;
    const int32_t e = var_queue.back().eq_id;
    var_queue.pop_back();
    if (substituted_vars.find(x) != nullptr || substituted_eqs.find(e) != nullptr) continue;
    auto* stored = equations.find(e);
    if (stored == nullptr) continue;
    LinearConstraint& E = stored->value;
    const long pos = E.find(x);
    if (pos < 0 || la::is_zero(E.entries[pos].coef)) continue;
    int32_t fresh = 0;
    LinearConstraint R = make_definition(x, E, fresh);
    if (fresh != 0) {
      LinearConstraint& slot = equations.find_or_insert(-fresh).first->value;
      slot = std::move(R);
      queue_equation(slot, -fresh);
      if (incremental) equations_stack.push_back(-fresh);
    }
    if (!eliminate_var(x, e, E)) {
      var_queue.clear();
      failed = true;
    }
  }
  consistent = !failed;
  return consistent;
}

LinearConstraint DiophantineTableau::make_definition(int32_t x, LinearConstraint& E, int32_t& fresh)
{
  const Number a = E.coef_of(x);
  fresh = 0;
  if (a == Number(-1)) return LinearConstraint();
  const Number m = -a;
  LinearConstraint R;
  for (LinearConstraint::Entry& t : E.entries) {
    if (la::is_zero(t.coef)) continue;
    Number f = t.coef / m;
    t.coef = split_integer_part(f);
    if (!la::is_zero(f)) add_term(R, t.var, f);
  }
  if (E.has_constant()) {
    const Number k = E.constant();
    add_to_constant(E, -k);
    Number f = k / m;
    const Number q = split_integer_part(f);
    if (!la::is_zero(q)) add_to_constant(E, q);
    if (!la::is_zero(f)) add_to_constant(R, f);
  }
  bool has_variable = false;
  for (const LinearConstraint::Entry& t : R.entries) has_variable = has_variable || t.var >= 0;
  if (!has_variable) {
    for (const LinearConstraint::Entry& t : R.entries) add_term(E, t.var, t.coef);
    return LinearConstraint();
  }
  const int32_t s = provider->new_var();
  fresh_stack.push_back(s);
  if (s > 0) fresh_vars.insert(s);
  fresh = s;
  add_term(E, s, Number(1));
  add_term(R, s, Number(-1));
  R.multiply(m);
  return R;
}

bool DiophantineTableau::eliminate_var(int32_t x, int32_t e, const LinearConstraint& E)
{
  substituted_vars.find_or_insert(x).first->value = e;
  substituted_eqs.find_or_insert(e).first->value = x;
  for (auto& entry : equations) {
    if (substituted_eqs.find(entry.key) != nullptr) continue;
    LinearConstraint& F = entry.value;
    const long pos = F.find(x);
    if (pos < 0 || la::is_zero(F.entries[pos].coef)) continue;
    substitute(F, x, E);
    if (has_no_integer_solution(F)) {
      conflict = F;
      return false;
    }
    queue_equation(F, entry.key);
  }
  return true;
}

void DiophantineTableau::get_conflict_explanation(std::vector<int32_t>& ids, std::vector<Number>* coeffs) const
{
  for (const LinearConstraint::Entry& t : conflict.entries) {
    if (t.var >= 0 || la::is_zero(t.coef)) continue;
    ids.push_back(-t.var);
    if (coeffs != nullptr) coeffs->push_back(t.coef);
  }
}

bool DiophantineTableau::apply_substitutions(const LinearConstraint& in, LinearConstraint& out) const
{
  out = in;
  return substitute_repeatedly(out, [this](int32_t v) -> const LinearConstraint* {
    const auto* s = substituted_vars.find(v);
    if (s == nullptr) return nullptr;
    const auto* eq = equations.find(s->value);
    return eq == nullptr ? nullptr : &eq->value;
  });
}

bool DiophantineTableau::substitute_and_normalize(const LinearConstraint& in, LinearConstraint& out,
                                                  std::vector<int32_t>& ids, Number* gcd_out,
                                                  std::vector<Number>* coeffs) const
{
  LinearConstraint w;
  const bool any = apply_substitutions(in, w);
  ids.clear();
  Number g;
  for (const LinearConstraint::Entry& t : w.entries) {
    if (la::is_zero(t.coef)) continue;
    if (t.var < 0) {
      ids.push_back(-t.var);
      if (coeffs != nullptr) coeffs->push_back(t.coef);
    } else {
      add_term(out, t.var, t.coef);
      g = rational_gcd(g, t.coef);
    }
  }
  if (gcd_out != nullptr) *gcd_out = g;
  if (w.has_constant()) add_to_constant(out, w.constant());
  if (!la::is_zero(g)) out.multiply(Number::inverse(g));
  return any;
}

void DiophantineTableau::save_substitutions()
{
  clear_table(saved_definitions);
  for (const auto& s : substituted_vars) {
    const auto* eq = equations.find(s.value);
    if (eq != nullptr) saved_definitions.find_or_insert(s.key).first->value = eq->value;
  }
  saved_fresh_vars = fresh_vars;
}

bool DiophantineTableau::apply_saved_substitutions(LinearConstraint& c) const
{
  LinearConstraint w(c);
  const bool any = substitute_repeatedly(w, [this](int32_t v) -> const LinearConstraint* {
    const auto* d = saved_definitions.find(v);
    return d == nullptr ? nullptr : &d->value;
  });
  c = LinearConstraint();
  for (const LinearConstraint::Entry& t : w.entries)
    if (t.var >= 0 && !la::is_zero(t.coef)) add_term(c, t.var, t.coef);
  if (w.has_constant()) add_to_constant(c, w.constant());
  return any;
}

bool DiophantineTableau::get_saved_definition(int32_t var, LinearConstraint& out) const
{
  const auto* d = saved_definitions.find(var);
  if (d == nullptr) return false;
  LinearConstraint w(d->value);
  add_term(w, var, Number(1));
  substitute_repeatedly(w, [this](int32_t v) -> const LinearConstraint* {
    const auto* s = saved_definitions.find(v);
    return s == nullptr ? nullptr : &s->value;
  });
  for (const LinearConstraint::Entry& t : w.entries)
    if (t.var >= 0 && !la::is_zero(t.coef)) add_term(out, t.var, t.coef);
  if (w.has_constant()) add_to_constant(out, w.constant());
  return true;
}

std::ostream& DiophantineTableau::print(std::ostream& out) const
{
  out << "BEGIN DIOPHANTINE TABLEAU\n"
      << "equations:\n";
  for (const auto& e : equations) out << e.key << " : " << to_string(e.value) << "\n";
  out << "\nsubstituted_vars:\n";
  for (const auto& e : substituted_vars) out << e.key << " : " << e.value << "\n";
  out << "\nsubstituted_eqs:\n";
  for (const auto& e : substituted_eqs) out << e.key << " : " << e.value << "\n";
  out << "\nvar_queue:\n";
  for (const QueueEntry& q : var_queue)
    out << "var: " << q.var << ", coeff: " << q.coeff << ", eq_id: " << q.eq_id << "\n";
  out << "\nequations_stack:\n";
  for (int32_t id : equations_stack) out << id << "\n";
  out << "END DIOPHANTINE TABLEAU" << std::endl;
  return out;
}

void DiophantineTableau::dump() const { print(std::cout); }

}  // namespace laz
}  // namespace tblt
