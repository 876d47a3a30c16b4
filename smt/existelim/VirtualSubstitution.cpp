#include "smt/existelim/VirtualSubstitution.h"

#include <algorithm>
#include <unordered_set>

#include "smt/Configuration.h"
#include "smt/NnfConverter.h"
#include "smt/env/Environment.h"
#include "smt/existelim/NumberOps.h"
#include "smt/existelim/RelationTerm.h"
#include "smt/la/NumberUtil.h"

namespace tblt {
namespace existelim {

using la::LinearConstraint;
using la::LinearRelation;

namespace {

Term* literal_term(uintptr_t lit) { return reinterpret_cast<Term*>(lit & ~static_cast<uintptr_t>(1)); }

/* x - D floor(x / D): the representative of x modulo D in [0, D). */
Number modulo(const Number& x, const Number& d)
{
  return x - d * (x / d).floor();
}

struct TypeCheckOff {
  explicit TypeCheckOff(TermManager* tm) : tm_(tm), saved_(tm->type_checking) { tm->type_checking = false; }
  ~TypeCheckOff() { tm_->type_checking = saved_; }
  TermManager* tm_;
  bool saved_;
};

}  // namespace

/* ---- values under a model ---- */

bool ModelEvaluator::number(Term* t, Number& out)
{
  auto it = numbers_.find(t);
  if (it != numbers_.end()) {
    out = it->second.second;
    return it->second.first;
  }
  bool known = false;
  Number v;
  if (auto* e = model_->find(t)) {
    known = tm_->is_number(e->value->symbol, &v);
  } else if (tm_->is_number(t->symbol, &v)) {
    known = true;
  } else {
    const SymbolTag tag = tm_->get_decl_tag(t->symbol);
    Number a;
    switch (tag) {
      case SymbolTag::PLUS:
        known = true;
        for (size_t i = 0; i < t->arity() && known; ++i)
          if ((known = number(t->arg(i), a))) v += a;
        break;
      case SymbolTag::TIMES:
        known = true;
        v = Number(1);
        for (size_t i = 0; i < t->arity() && known; ++i)
          if ((known = number(t->arg(i), a))) v *= a;
        break;
      case SymbolTag::DIVIDE:
        if (t->arity() == 2 && number(t->arg(0), v) && number(t->arg(1), a) && !la::is_zero(a)) {
          v /= a;
          known = true;
        }
        break;
      case SymbolTag::ITE:
        if (t->arity() == 3) {
          const int c = truth(t->arg(0));
          if (c >= 0) known = number(t->arg(c ? 1 : 2), v);
        }
        break;
      default:
        break;
    }
  }
  if (!known) v = Number();
  numbers_[t] = std::make_pair(known, v);
  out = v;
  return known;
}

int ModelEvaluator::truth(Term* t)
{
  auto it = truths_.find(t);
  if (it != truths_.end()) return it->second;
  int r = -1;
  if (t == tm_->true_term) {
    r = 1;
  } else if (t == tm_->false_term) {
    r = 0;
  } else if (auto* e = model_->find(t)) {
    r = e->value == tm_->true_term ? 1 : (e->value == tm_->false_term ? 0 : -1);
  } else {
    Symbol* s = t->symbol;
    Number modulus, a, b;
    Type* type = nullptr;
    if (s == tm_->not_symbol) {
      const int v = truth(t->arg(0));
      r = v < 0 ? -1 : 1 - v;
    } else if (s == tm_->and_symbol || s == tm_->or_symbol) {
      /* the absorbing value decides even beside unknown arguments */
      const int absorbing = s == tm_->and_symbol ? 0 : 1;
      r = 1 - absorbing;
      for (size_t i = 0; i < t->arity(); ++i) {
        const int v = truth(t->arg(i));
        if (v == absorbing) {
          r = absorbing;
          break;
        }
        if (v < 0) r = -1;
      }
    } else if (s == tm_->iff_symbol) {
      const int u = truth(t->arg(0)), v = truth(t->arg(1));
      r = u < 0 || v < 0 ? -1 : (u == v ? 1 : 0);
    } else if (s == tm_->real_leq_symbol || s == tm_->int_leq_symbol) {
      if (number(t->arg(0), a) && number(t->arg(1), b)) r = a <= b ? 1 : 0;
    } else if (tm_->is_int_modular_congruence(s, &modulus)) {
      if (number(t->arg(0), a) && number(t->arg(1), b)) {
        const Number d = (a - b) / modulus;
        r = la::is_integer(d) ? 1 : 0;
      }
    } else if (tm_->is_equal(s, &type) && t->arity() == 2) {
      if (type == tm_->bool_type) {
        const int u = truth(t->arg(0)), v = truth(t->arg(1));
        r = u < 0 || v < 0 ? -1 : (u == v ? 1 : 0);
      } else if (number(t->arg(0), a) && number(t->arg(1), b)) {
        r = a == b ? 1 : 0;
      }
    } else if (tm_->get_decl_tag(s) == SymbolTag::ITE && t->arity() == 3) {
      const int c = truth(t->arg(0));
      if (c >= 0) r = truth(t->arg(c ? 1 : 2));
    }
  }
  truths_[t] = r;
  return r;
}

/* ---- the projection object ---- */

VirtualSubstitutionElim::VirtualSubstitutionElim(TermManager* tm, Term* formula, const std::vector<Term*>& variables)
    : tm_(tm), formula_(formula), mapper_(tm)
{
  std::unordered_set<Term*> seen;
  for (Term* v : variables)
    if (seen.insert(v).second) variables_.push_back(v);
}

VirtualSubstitutionElim::VirtualSubstitutionElim(Environment* env, Term* formula, const std::vector<Term*>& variables)
    : VirtualSubstitutionElim(env->get_term_manager(), formula, variables)
{
  env_ = env;
}

VirtualSubstitutionElim::~VirtualSubstitutionElim() {}

bool VirtualSubstitutionElim::is_linear_atom(Term* t) const
{
  Symbol* s = t->symbol;
  if (s == tm_->real_leq_symbol || s == tm_->int_leq_symbol) return true;
  Type* type = nullptr;
  return t->arity() == 2 && tm_->is_equal(s, &type) && (type == tm_->int_type || type == tm_->real_type);
}

bool VirtualSubstitutionElim::is_congruence(Term* t, Number* modulus) const
{
  return tm_->is_int_modular_congruence(t->symbol, modulus);
}

bool VirtualSubstitutionElim::occurs(Term* x, Term* t)
{
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{t};
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (u == x) return true;
    if (!seen.insert(u).second) continue;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
  return false;
}

size_t VirtualSubstitutionElim::dag_size(TermManager*, Term* t)
{
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{t};
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (!seen.insert(u).second) continue;
    for (size_t i = 0; i < u->arity(); ++i) stack.push_back(u->arg(i));
  }
  return seen.size();
}

Number VirtualSubstitutionElim::coefficient_of(Term* x, const LinearRelation& r)
{
  const int32_t id = mapper_.get_var(x, true);
  return id == 0 ? Number() : r.lhs.coef_of(id);
}

/* ---- bound collection ---- */

void VirtualSubstitutionElim::collect_linear(Term* x, Term* atom, bool negated, VariableBounds& b)
{
  LinearRelation r = mapper_.make_relation(atom, negated);
  const Number a = coefficient_of(x, r);
  if (la::is_zero(a)) return;
  if (is_integer(x)) {
    b.L = lcm(b.L, a);
    if (!la::is_negative(a)) {
      r.lhs.multiply(Number(-1));
      r.rhs.negate();
      r.kind = la::reverse_kind(r.kind);
    }
  } else {
    const Number f = Number(-1) / a;
    r.lhs.multiply(f);
    r.rhs *= f;
    if (la::is_negative(f)) r.kind = la::reverse_kind(r.kind);
  }
  const bool integer = is_integer(x);
  auto file = [&](std::vector<LinearRelation>& list, int kind, const Number& shift) {
    list.push_back(r);
    list.back().kind = kind;
    list.back().rhs += shift;
  };
  switch (r.kind) {
    case LinearRelation::LT:
      b.lower.push_back(r);
      break;
    case LinearRelation::LE:
      if (integer) {
        file(b.lower, LinearRelation::LT, Number(1));
      } else {
        file(b.equalities, LinearRelation::EQ, Number());
        file(b.lower, LinearRelation::LT, Number());
      }
      break;
    case LinearRelation::EQ:
      b.equalities.push_back(r);
      break;
    case LinearRelation::NE:
      file(b.upper, LinearRelation::GT, Number());
      file(b.lower, LinearRelation::LT, Number());
      break;
    case LinearRelation::GE:
      if (integer) {
        file(b.upper, LinearRelation::GT, Number(-1));
      } else {
        file(b.equalities, LinearRelation::EQ, Number());
        file(b.upper, LinearRelation::GT, Number());
      }
      break;
    case LinearRelation::GT:
      b.upper.push_back(r);
      break;
    default:
      break;
  }
}

void VirtualSubstitutionElim::collect_congruence(Term* x, Term* atom, VariableBounds& b)
{
  Number modulus;
  is_congruence(atom, &modulus);
  const LinearRelation a0 = mapper_.make_relation(atom->arg(0), false);
  const LinearRelation a1 = mapper_.make_relation(atom->arg(1), false);
  const Number c = coefficient_of(x, a0) - coefficient_of(x, a1);
  b.M = lcm(b.M, modulus);
  if (la::is_zero(c)) return;
  b.L = lcm(b.L, c);
  b.congruences.push_back(std::make_pair(modulus, c));
}

void VirtualSubstitutionElim::collect_atom(Term* x, Term* atom, bool negated, VariableBounds& b)
{
  if (is_congruence(atom))
    collect_congruence(x, atom, b);
  else
    collect_linear(x, atom, negated, b);
}

bool VirtualSubstitutionElim::collect_bounds(Term* x, Term* formula, VariableBounds& b)
{
  b.L = Number(1);
  b.M = Number(1);
  bool found = false;
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{formula};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    Term* w = t;
    bool negated = false;
    if (t->symbol == tm_->not_symbol) {
      w = t->arg(0);
      negated = true;
    }
    if (is_congruence(w) || is_linear_atom(w)) {
      if (occurs(x, w)) {
        found = true;
        collect_atom(x, w, negated, b);
      }
      continue;
    }
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  return found;
}

/* ---- test points ---- */

Term* VirtualSubstitutionElim::rest_term(Term* x, const LinearRelation& r)
{
  const int32_t xid = mapper_.get_var(x, true);
  Term* t = tm_->make_number(-r.rhs);
  for (const LinearConstraint::Entry& e : r.lhs.entries) {
    if (e.var == xid) continue;
    t = tm_->make_plus(t, tm_->make_times(tm_->make_number(e.coef), mapper_.get_term(e.var)));
  }
  return t;
}

Term* VirtualSubstitutionElim::scaled_rest_term(Term* x, const LinearRelation& r, const Number& L)
{
  Term* t = rest_term(x, r);
  const Number f = L / -coefficient_of(x, r);
  return f == Number(1) ? t : tm_->make_times(tm_->make_number(f), t);
}

Term* VirtualSubstitutionElim::divisibility_constraint(const Number& L, const TestPoint& point)
{
  if (point.kind != TestPoint::EXACT && point.kind != TestPoint::PLUS_INFINITY_RESIDUE &&
      point.kind != TestPoint::MINUS_INFINITY_RESIDUE)
    return nullptr;
  if (L == Number(1)) return tm_->true_term;
  Number v;
  if (tm_->is_number(point.term->symbol, &v)) return la::is_integer(v / L) ? tm_->true_term : tm_->false_term;
  return tm_->make_int_modular_congruence(L, point.term, tm_->make_number(Number()));
}

TestPoint VirtualSubstitutionElim::choose_test_point(bool lower, Term* x, const Number& m, const VariableBounds& b,
                                                     const ModelMap& model)
{
  ModelEvaluator eval(tm_, &model);
  const int32_t xid = mapper_.get_var(x, true);
  const bool integer = is_integer(x);
  /* the value of the rest term of a bound, and alpha */
  auto rest_value = [&](const LinearRelation& r, Number& value, Number& alpha) {
    value = -r.rhs;
    alpha = Number();
    for (const LinearConstraint::Entry& e : r.lhs.entries) {
      if (e.var == xid) {
        alpha = -e.coef;
        continue;
      }
      Number u;
      if (!eval.number(mapper_.get_term(e.var), u)) return false;
      value += e.coef * u;
    }
    return !la::is_zero(alpha);
  };
  TestPoint p;
  Number value, alpha;
  for (const LinearRelation& r : b.equalities) {
    if (!rest_value(r, value, alpha) || !(alpha * m == value)) continue;
    p.kind = TestPoint::EXACT;
    p.term = scaled_rest_term(x, r, b.L);
    return p;
  }
  const std::vector<LinearRelation>& list = lower ? b.lower : b.upper;
  const LinearRelation* best = nullptr;
  Number best_value;
  for (const LinearRelation& r : list) {
    if (!rest_value(r, value, alpha)) continue;
    const bool satisfied = lower ? value < alpha * m : alpha * m < value;
    if (!satisfied) continue;
    const Number v = b.L / alpha * value;
    if (!best || (lower ? best_value < v : v < best_value)) {
      best = &r;
      best_value = v;
    }
  }
  /* the period of the integer test terms: L and every congruence modulus
     scaled with its coefficient to L x, so the test term's value agrees
     with L m modulo each of them */
  Number period = b.L;
  for (const auto& c : b.congruences) period = lcm(period, c.first * b.L / la::abs_of(c.second));
  const Number target = b.L * m;
  if (best) {
    if (!integer) {
      p.kind = lower ? TestPoint::PLUS_EPSILON : TestPoint::MINUS_EPSILON;
      p.term = rest_term(x, *best);
      return p;
    }
    Term* v = scaled_rest_term(x, *best, b.L);
    p.kind = TestPoint::EXACT;
    if (lower) {
      const Number r = modulo(target - (best_value + Number(1)), period);
      p.term = tm_->make_plus(v, tm_->make_number(Number(1) + r));
    } else {
      const Number r = modulo(best_value - Number(1) - target, period);
      p.term = tm_->make_plus(v, tm_->make_number(Number(-1) - r));
    }
    return p;
  }
  if (!integer) {
    p.kind = lower ? TestPoint::MINUS_INFINITY : TestPoint::PLUS_INFINITY;
    return p;
  }
  p.kind = lower ? TestPoint::MINUS_INFINITY_RESIDUE : TestPoint::PLUS_INFINITY_RESIDUE;
  p.term = tm_->make_number(modulo(target, period));
  return p;
}

/* ---- substitution ---- */

Term* VirtualSubstitutionElim::rebuild(Term* t, TermList& args)
{
  TypeCheckOff off(tm_);
  return tm_->build_term(t->symbol, args);
}

/* The atom sum c_u u REL k of a relation; the atom itself when nothing
   cancelled in it. */
Term* VirtualSubstitutionElim::relation_atom(const LinearRelation& r)
{
  if (r.kind != LinearRelation::NONE) return relation_term(tm_, mapper_, r);
  // a relation without kind reads as GT here
  LinearRelation gt = r;
  gt.kind = LinearRelation::GT;
  return relation_term(tm_, mapper_, gt);
}

Term* VirtualSubstitutionElim::linear_rule(Term* atom, Term* x, const TestPoint& point, const Number& L)
{
  const LinearRelation r = mapper_.make_relation(atom, false);
  const Number c = coefficient_of(x, r);
  if (la::is_zero(c)) return relation_atom(r);
  const bool positive = !la::is_negative(c);
  int kind = r.kind;
  auto constant = [&](bool v) { return v ? tm_->true_term : tm_->false_term; };
  const bool below = kind == LinearRelation::LT || kind == LinearRelation::LE;
  switch (point.kind) {
    case TestPoint::PLUS_INFINITY:
    case TestPoint::PLUS_INFINITY_RESIDUE:
      if (kind == LinearRelation::EQ || kind == LinearRelation::NE) return constant(kind == LinearRelation::NE);
      return constant(below ? !positive : positive);
    case TestPoint::MINUS_INFINITY:
    case TestPoint::MINUS_INFINITY_RESIDUE:
      if (kind == LinearRelation::EQ || kind == LinearRelation::NE) return constant(kind == LinearRelation::NE);
      return constant(below ? positive : !positive);
    case TestPoint::PLUS_EPSILON:
      if (kind == LinearRelation::EQ || kind == LinearRelation::NE) return constant(kind == LinearRelation::NE);
      if (below)
        kind = positive ? LinearRelation::LT : LinearRelation::LE;
      else
        kind = positive ? LinearRelation::GE : LinearRelation::GT;
      break;
    case TestPoint::MINUS_EPSILON:
      if (kind == LinearRelation::EQ || kind == LinearRelation::NE) return constant(kind == LinearRelation::NE);
      if (below)
        kind = positive ? LinearRelation::LE : LinearRelation::LT;
      else
        kind = positive ? LinearRelation::GT : LinearRelation::GE;
      break;
    default:
      break;
  }
  Term* w = point.term;
  Term* X;
  if (is_integer(x))
    X = positive ? w : tm_->make_times(tm_->make_number(Number(-1)), w);
  else
    X = c == Number(1) ? w : tm_->make_times(tm_->make_number(c), w);
  const int32_t xid = mapper_.get_var(x, true);
  Term* R = tm_->make_number(r.rhs);
  for (const LinearConstraint::Entry& e : r.lhs.entries) {
    if (e.var == xid) continue;
    R = tm_->make_plus(R, tm_->make_times(tm_->make_number(-e.coef), mapper_.get_term(e.var)));
  }
  if (!(L == Number(1))) {
    const Number f = la::abs_of(L / c);
    if (!(f == Number(1))) R = tm_->make_times(tm_->make_number(f), R);
  }
  switch (kind) {
    case LinearRelation::LT: return tm_->make_not(tm_->make_leq(R, X));
    case LinearRelation::LE: return tm_->make_leq(X, R);
    case LinearRelation::EQ: return tm_->make_equal(X, R);
    case LinearRelation::NE: return tm_->make_not(tm_->make_equal(X, R));
    case LinearRelation::GE: return tm_->make_leq(R, X);
    default: return tm_->make_not(tm_->make_leq(X, R));
  }
}

Term* VirtualSubstitutionElim::congruence_rule(Term* atom, Term* x, const TestPoint& point, const Number& L)
{
  if (point.kind != TestPoint::EXACT && point.kind != TestPoint::PLUS_INFINITY_RESIDUE &&
      point.kind != TestPoint::MINUS_INFINITY_RESIDUE)
    return atom;
  Number modulus;
  is_congruence(atom, &modulus);
  /* a0 - a1 = sum d_u u - k */
  LinearRelation d = mapper_.make_relation(atom->arg(0), false);
  const LinearRelation a1 = mapper_.make_relation(atom->arg(1), false);
  for (const LinearConstraint::Entry& e : a1.lhs.entries) d.lhs.add_to(e.var, -e.coef);
  d.rhs -= a1.rhs;
  const Number c = coefficient_of(x, d);
  if (la::is_zero(c)) {
    /* x cancels: the congruence over what is left */
    Term* sum = tm_->make_number(Number());
    for (const LinearConstraint::Entry& e : d.lhs.entries)
      sum = tm_->make_plus(sum, tm_->make_times(tm_->make_number(e.coef), mapper_.get_term(e.var)));
    return tm_->make_int_modular_congruence(modulus, sum, tm_->make_number(d.rhs));
  }
  const Number f = la::abs_of(L / c);
  d.lhs.multiply(f);
  d.rhs *= f;
  const int32_t xid = mapper_.get_var(x, true);
  Term* X = la::is_negative(c) ? tm_->make_times(tm_->make_number(Number(-1)), point.term) : point.term;
  for (const LinearConstraint::Entry& e : d.lhs.entries) {
    if (e.var == xid) continue;
    X = tm_->make_plus(X, tm_->make_times(tm_->make_number(e.coef), mapper_.get_term(e.var)));
  }
  return tm_->make_int_modular_congruence(modulus * f, X, tm_->make_number(d.rhs));
}

Term* VirtualSubstitutionElim::substitute_atom(Term* atom, Term* x, const TestPoint& point, const Number& L)
{
  return is_congruence(atom) ? congruence_rule(atom, x, point, L) : linear_rule(atom, x, point, L);
}

Term* VirtualSubstitutionElim::substitute(Term* formula, Term* x, const TestPoint& point, const Number& L)
{
  std::unordered_map<Term*, Term*> done;
  std::vector<std::pair<Term*, bool>> stack{{formula, false}};
  TermList args;
  while (!stack.empty()) {
    Term* t = stack.back().first;
    const bool expanded = stack.back().second;
    if (!expanded && done.count(t)) {
      stack.pop_back();
      continue;
    }
    if (!expanded) {
      if (is_linear_atom(t) || is_congruence(t)) {
        done[t] = occurs(x, t) ? substitute_atom(t, x, point, L) : t;
        stack.pop_back();
        continue;
      }
      if (t->arity() == 0) {
        done[t] = t;
        stack.pop_back();
        continue;
      }
      stack.back().second = true;
      for (size_t i = 0; i < t->arity(); ++i)
        if (!done.count(t->arg(i))) stack.push_back(std::make_pair(t->arg(i), false));
      continue;
    }
    stack.pop_back();
    if (done.count(t)) continue;
    args.clear();
    bool changed = false;
    for (size_t i = 0; i < t->arity(); ++i) {
      Term* a = done.at(t->arg(i));
      changed = changed || a != t->arg(i);
      args.push_back(a);
    }
    done[t] = changed ? rebuild(t, args) : t;
  }
  return done.at(formula);
}

/* ---- projections ---- */

Term* VirtualSubstitutionElim::model_value(Term* x, const ModelMap& model)
{
  auto* e = model.find(x);
  if (!e) throw Exception(std::string("variable ") + x->symbol->name + " not in model");
  return e->value;
}

Term* VirtualSubstitutionElim::nnf(Term* t)
{
  NnfConverter converter(tm_);
  return converter.to_nnf(t);
}

Term* VirtualSubstitutionElim::project_formula(std::vector<Term*>& variables, Term* formula, const ModelMap& model)
{
  std::unordered_map<Term*, int> keys;
  for (Term* x : variables) keys[x] = occurs(x, formula) ? 1 : 0;
  std::sort(variables.begin(), variables.end(), [&](Term* a, Term* b) {
    if (keys[a] != keys[b]) return keys[a] > keys[b];
    return a->id > b->id;
  });
  Term* current = formula;
  for (Term* x : variables) {
    Term* e = model_value(x, model);
    if (is_bool(x)) {
      current = tm_->substitute(current, TermList{x}, TermList{e});
      continue;
    }
    Number m;
    if (!tm_->is_number(e->symbol, &m))
      throw Exception(std::string("model value of variable ") + x->symbol->name + " is not a number");
    VariableBounds b;
    if (!collect_bounds(x, current, b)) continue;
    TestPoint chosen = choose_test_point(true, x, m, b, model);
    Term* next = substitute(current, x, chosen, b.L);
    if (chosen.kind != TestPoint::EXACT) {
      const TestPoint up = choose_test_point(false, x, m, b, model);
      Term* other = substitute(current, x, up, b.L);
      if (dag_size(tm_, other) < dag_size(tm_, next)) {
        next = other;
        chosen = up;
      }
    }
    current = next;
    if (is_integer(x)) {
      Term* d = divisibility_constraint(b.L, chosen);
      if (d && d != tm_->true_term) current = tm_->make_and(current, d);
    }
  }
  return current;
}

Term* VirtualSubstitutionElim::project_cube(std::vector<Term*>& variables, std::vector<uintptr_t>& cube,
                                            const ModelMap& model)
{
  std::sort(variables.begin(), variables.end(), [](Term* a, Term* b) { return a->id < b->id; });
  for (Term* x : variables) {
    Term* e = model_value(x, model);
    if (is_bool(x)) {
      cube.erase(std::remove_if(cube.begin(), cube.end(), [&](uintptr_t l) { return literal_term(l) == x; }),
                 cube.end());
      continue;
    }
    Number m;
    if (!tm_->is_number(e->symbol, &m))
      throw Exception(std::string("model value of variable ") + x->symbol->name + " is not a number");
    VariableBounds b;
    b.L = Number(1);
    b.M = Number(1);
    std::vector<size_t> positions;
    for (size_t i = 0; i < cube.size(); ++i) {
      Term* atom = literal_term(cube[i]);
      if (!occurs(x, atom)) continue;
      positions.push_back(i);
      collect_atom(x, atom, (cube[i] & 1) != 0, b);
    }
    if (positions.empty()) continue;
    const TestPoint point = choose_test_point(true, x, m, b, model);
    for (size_t i : positions) {
      Term* t = substitute_atom(literal_term(cube[i]), x, point, b.L);
      uintptr_t bit = cube[i] & 1;
      while (t->symbol == tm_->not_symbol) {
        t = t->arg(0);
        bit ^= 1;
      }
      cube[i] = reinterpret_cast<uintptr_t>(t) | bit;
    }
    if (is_integer(x)) {
      Term* d = divisibility_constraint(b.L, point);
      if (d && d != tm_->true_term) cube.push_back(reinterpret_cast<uintptr_t>(d));
    }
  }
  Term* result = tm_->true_term;
  for (uintptr_t l : cube) {
    Term* t = literal_term(l);
    result = tm_->make_and(result, (l & 1) ? tm_->make_not(t) : t);
  }
  return result;
}

Term* VirtualSubstitutionElim::project_model(const ModelMap& model)
{
  for (Term* x : variables_) model_value(x, model);
  ModelMap local(model);
  Term* normal = nnf(formula_);
  std::vector<Term*> conjuncts;
  std::unordered_set<Term*> seen;
  std::vector<Term*> stack{normal};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (t->symbol == tm_->and_symbol) {
      for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
      continue;
    }
    conjuncts.push_back(t);
  }
  std::vector<Term*> vars(variables_);
  std::vector<uintptr_t> cube;
  for (Term* c : conjuncts) {
    uintptr_t bit = 0;
    while (c->symbol == tm_->not_symbol) {
      c = c->arg(0);
      bit ^= 1;
    }
    Symbol* s = c->symbol;
    if (s->get_output_type() != tm_->bool_type || s == tm_->and_symbol || s == tm_->or_symbol ||
        s == tm_->not_symbol || s == tm_->iff_symbol || s == tm_->true_symbol || s == tm_->false_symbol)
      return project_formula(vars, normal, local);
    cube.push_back(reinterpret_cast<uintptr_t>(c) | bit);
  }
  return project_cube(vars, cube, local);
}

Term* VirtualSubstitutionElim::eliminate()
{
  if (!env_) throw Exception("existential elimination: the exact elimination needs a solver environment");
  Configuration config(env_->get_configuration());
  config.model_generation = true;
  Environment env(config, tm_, false);
  Term* result = tm_->false_term;
  Term* normal = nnf(formula_);
  std::vector<Term*> vars(variables_);
  /* the free constants of the formula, so that every projection can be
     evaluated under its model */
  std::vector<Term*> constants;
  {
    std::unordered_set<Term*> seen;
    std::vector<Term*> stack{formula_};
    while (!stack.empty()) {
      Term* t = stack.back();
      stack.pop_back();
      if (!seen.insert(t).second) continue;
      if (tm_->is_variable(t->symbol)) constants.push_back(t);
      for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
    }
    for (Term* x : vars)
      if (!seen.count(x)) constants.push_back(x);
  }
  env.assert_formula(formula_);
  for (;;) {
    const int answer = env.solve();
    if (answer == 0) break;
    if (answer != 1) throw Exception("existential elimination: a check of the formula ended undecided");
    ModelMap model;
    for (ModelStore::iterator it = env.model_begin(); it != env.model_end(); ++it) {
      const ModelStore::Entry e = *it;
      model.find_or_insert(e.first).first->value = e.second;
    }
    for (Term* c : constants)
      if (!model.find(c)) model.find_or_insert(c).first->value = env.get_model_value(c);
    Term* q = project_formula(vars, normal, model);
    ModelEvaluator eval(tm_, &model);
    if (eval.truth(q) != 1)
      throw Exception("existential elimination: a projection does not hold in the model it was made from");
    result = tm_->make_or(result, q);
    env.assert_formula(tm_->make_not(q));
  }
  return result;
}

}  // namespace existelim
}  // namespace tblt
