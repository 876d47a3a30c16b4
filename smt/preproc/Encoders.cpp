#include "smt/preproc/Encoders.h"

#include <string>

#include "smt/IEEEFloat.h"
#include "smt/TerminationTest.h"
#include "smt/preproc/ClearTable.h"

namespace tblt {

namespace {

Term* num(TermManager* tm, long n) { return tm->make_number(Number(n)); }

Term* fresh_int_constant(TermManager* tm, std::ostringstream& name, const char* prefix,
                         uint64_t id, TermSet& fresh)
{
  name.str("");
  name.clear();
  name << "." << prefix << id;
  Term* c = tm->make_constant(tm->declare_symbol(name.str(), tm->int_type));
  fresh.insert(c);
  return c;
}

}  // namespace

/* ---- term-level if-then-else ---- */

TermIteEncoder::TermIteEncoder(TermManager* tm, bool ite_minimization, int64_t call_limit,
                               bool term_ite_simplification)
    : tm_(tm),
      ite_minimization_(ite_minimization),
      call_limit_((uint64_t)call_limit),
      term_ite_simplification_(term_ite_simplification),
      walker_(this)
{
}

bool TermIteEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                 TermSet&)
{
  Term* c = t->arg(0);
  constraints.push_back(mgr->make_or(mgr->make_not(c), mgr->make_equal(t, t->arg(1))));
  constraints.push_back(mgr->make_or(c, mgr->make_equal(t, t->arg(2))));
  return true;
}

void TermIteEncoder::poll()
{
  if (termination_test_ != nullptr) termination_test_->check();
}

bool TermIteEncoder::is_connective(const Symbol* s) const
{
  return s == tm_->and_symbol || s == tm_->or_symbol || s == tm_->not_symbol ||
         s == tm_->iff_symbol || s == tm_->true_symbol || s == tm_->false_symbol;
}

Term* TermIteEncoder::simplify(Term* phi)
{
  if (ite_minimization_) {
    clear_table(assumed_);
    clear_table(unchanged_);
    calls_ = 0;
    bool changed = false;
    phi = minimise(phi, changed);
  }
  if (!term_ite_simplification_) return phi;
  if (!tm_->simplification) {
    throw ConstraintEncoder::error(
        "can't perform Term-ITE simplifications because they are not enabled in the "
        "TermManager");
  }
  mode_ = 0;
  walker_.walk(phi, true);
  return rebuilt_.find(phi)->value;
}

Term* TermIteEncoder::minimise(Term* t, bool& changed)
{
  if (call_limit_ != 0 && calls_++ >= call_limit_) return t;
  if (unchanged_.find(t) != nullptr) {
    changed = false;
    return t;
  }
  if (tm_->is_term_ite(t->symbol)) {
    Term* c = t->arg(0);
    bool assumed = assumed_.find(c) != nullptr;
    Term* c2 = c;
    if (!assumed) {
      bool ignored = false;
      c2 = minimise(c, ignored);
      assumed = assumed_.find(c2) != nullptr;
    }
    if (!assumed) {
      assumed_.insert(c2);
      bool ignored = false;
      Term* a2;
      try {
        a2 = minimise(t->arg(1), ignored);
      } catch (...) {
        assumed_.erase(c2);
        throw;
      }
      assumed_.erase(c2);
      changed = true;
      return tm_->make_term_ite(c2, a2, t->arg(2));
    }
    bool f = false;
    Term* r = minimise(t->arg(1), f);
    changed = f;
    if (!f) unchanged_.insert(r);
    return r;
  }
  TermList args;
  bool any = false;
  for (size_t i = 0; i < t->arity(); ++i) {
    bool f = false;
    args.push_back(minimise(t->arg(i), f));
    any = any || f;
  }
  changed = any;
  Term* t2 = t->arity() == 0 ? t : tm_->make_term(t->symbol, args);
  if (!any) unchanged_.insert(t2);
  return t2;
}

int TermIteEncoder::visit(Term* t, bool pre)
{
  if (mode_ == 1) {
    if (expanded_.find(t) != nullptr) return 1;
    if (pre) {
      if (t->symbol->get_output_type() == tm_->bool_type && !is_connective(t->symbol) &&
          t->arity() == 2 && tm_->is_interpreted(t->symbol)) {
        Term* r = push_into_ites(t->symbol, t->arg(0), t->arg(1));
        expanded_.find_or_insert(t).first->value = r;
        return 1;
      }
      return 2;
    }
    poll();
    Term* r = t;
    if (t->arity() > 0) {
      TermList args;
      for (size_t i = 0; i < t->arity(); ++i) args.push_back(expanded_.find(t->arg(i))->value);
      r = tm_->build_term(t->symbol, args);
    }
    expanded_.find_or_insert(t).first->value = r;
    return 2;
  }
  if (pre) return 2;
  poll();
  Term* t2 = t;
  if (t->arity() > 0) {
    TermList args;
    for (size_t i = 0; i < t->arity(); ++i) args.push_back(rebuilt_.find(t->arg(i))->value);
    t2 = tm_->build_term(t->symbol, args);
  }
  if (const auto* known = rebuilt_.find(t2)) {
    Term* r = known->value;
    rebuilt_.find_or_insert(t).first->value = r;
    return 2;
  }
  Term* r;
  if (tm_->is_term_ite(t2->symbol)) {
    r = collapse_ite(t2);
    rebuilt_.find_or_insert(t2).first->value = r;
  } else if (t2->symbol->get_output_type() == tm_->bool_type && !is_connective(t2->symbol)) {
    r = expand_atom(t2);
  } else {
    r = t2;
  }
  rebuilt_.find_or_insert(t).first->value = r;
  return 2;
}

Term* TermIteEncoder::collapse_ite(Term* t)
{
  Term* c = t->arg(0);
  Term* a = t->arg(1);
  Term* b = t->arg(2);
  Term* n = tm_->make_not(c);
  Term* result = t;
  Term* then_branch = a;
  if (tm_->is_term_ite(a->symbol)) {
    if (a->arg(0) == c) {
      then_branch = a->arg(1);
      result = tm_->make_term_ite(c, then_branch, b);
    } else if (a->arg(0) == n) {
      then_branch = a->arg(2);
      result = tm_->make_term_ite(c, then_branch, b);
    }
  }
  if (tm_->is_term_ite(b->symbol)) {
    if (b->arg(0) == n) return tm_->make_term_ite(c, then_branch, b->arg(1));
    if (b->arg(0) == c) return tm_->make_term_ite(c, then_branch, b->arg(2));
  }
  return result;
}

Term* TermIteEncoder::expand_atom(Term* t)
{
  if (t->arity() != 2) return t;
  TermSet seen;
  TermList stack{t->arg(0), t->arg(1)};
  while (!stack.empty()) {
    Term* s = stack.back();
    stack.pop_back();
    if (!seen.insert(s).second) continue;
    if (tm_->is_term_ite(s->symbol)) {
      stack.push_back(s->arg(1));
      stack.push_back(s->arg(2));
      continue;
    }
    if (s->arity() > 0) return t;
    if (!tm_->is_number(s->symbol) && s != tm_->true_term && s != tm_->false_term) return t;
  }
  const int saved = mode_;
  mode_ = 1;
  try {
    TermWalker<TermIteEncoder> walker(this);
    walker.walk(t, false);
  } catch (...) {
    mode_ = saved;
    throw;
  }
  mode_ = saved;
  return expanded_.find(t)->value;
}

Term* TermIteEncoder::push_into_ites(Symbol* p, Term* x, Term* y)
{
  const PredKey key{p, x, y};
  if (const auto* e = pred_memo_.find(key)) return e->value;
  poll();
  Term* r;
  if (tm_->is_term_ite(x->symbol)) {
    Term* c = x->arg(0);
    Term* a = push_into_ites(p, x->arg(1), y);
    Term* b = push_into_ites(p, x->arg(2), y);
    r = bool_ite(c, a, b);
  } else if (tm_->is_term_ite(y->symbol)) {
    Term* c = y->arg(0);
    Term* a = push_into_ites(p, x, y->arg(1));
    Term* b = push_into_ites(p, x, y->arg(2));
    r = bool_ite(c, a, b);
  } else {
    TermList args{x, y};
    r = tm_->build_term(p, args);
  }
  pred_memo_.find_or_insert(key).first->value = r;
  return r;
}

Term* TermIteEncoder::bool_ite(Term* c, Term* t, Term* e)
{
  if (t == e) return t;
  if (t == tm_->true_term && e == tm_->false_term) return c;
  if (t == tm_->false_term && e == tm_->true_term) return tm_->make_not(c);
  if (e->symbol == tm_->not_symbol && e->arg(0) == t) return tm_->make_iff(c, t);
  if (t->symbol == tm_->not_symbol && t->arg(0) == e) return tm_->make_not(tm_->make_iff(c, e));
  return tm_->make_or(tm_->make_and(c, t), tm_->make_and(tm_->make_not(c), e));
}

/* ---- arithmetic ---- */

bool FloorEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints, TermSet&)
{
  Term* x = t->arg(0);
  constraints.push_back(mgr->make_leq(t, x));
  constraints.push_back(mgr->make_not(mgr->make_leq(mgr->make_plus(t, num(mgr, 1)), x)));
  return true;
}

bool LogEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints, TermSet&)
{
  Term* x = t->arg(0);
  constraints.push_back(
      mgr->make_or(mgr->make_leq(x, num(mgr, 0)), mgr->make_equal(mgr->make_exp(t), x)));
  return true;
}

bool ASinEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints, TermSet&)
{
  Term* x = t->arg(0);
  Term* in_range = mgr->make_and(mgr->make_leq(num(mgr, -1), x), mgr->make_leq(x, num(mgr, 1)));
  constraints.push_back(
      mgr->make_or(mgr->make_not(in_range), mgr->make_equal(mgr->make_sin(t), x)));
  return true;
}

bool TimesZeroLineEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                       TermSet&)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  if (mgr->is_number(x->symbol) || mgr->is_number(y->symbol)) return false;
  Term* zero = num(mgr, 0);
  auto pos = [mgr, zero](Term* a) { return mgr->make_not(mgr->make_leq(a, zero)); };
  auto neg = [mgr, zero](Term* a) { return mgr->make_not(mgr->make_leq(zero, a)); };
  constraints.push_back(mgr->make_iff(
      mgr->make_or(mgr->make_equal(x, zero), mgr->make_equal(y, zero)), mgr->make_equal(t, zero)));
  constraints.push_back(mgr->make_iff(
      pos(t), mgr->make_or(mgr->make_and(pos(x), pos(y)), mgr->make_and(neg(x), neg(y)))));
  if (x == y) return true;
  constraints.push_back(mgr->make_iff(
      neg(t), mgr->make_or(mgr->make_and(pos(x), neg(y)), mgr->make_and(neg(x), pos(y)))));
  return true;
}

bool TimesIteEncoder::collect_ite_leaves(TermManager* mgr, Term* r, TermList& conditions,
                                         TermList& leaves)
{
  std::vector<std::pair<Term*, Term*> > stack;
  TermSet visited;
  Term* c = r->arg(0);
  stack.push_back(std::make_pair(r->arg(1), c));
  stack.push_back(std::make_pair(r->arg(2), mgr->make_not(c)));
  while (!stack.empty()) {
    Term* s = stack.back().first;
    Term* g = stack.back().second;
    if (mgr->is_term_ite(s->symbol)) {
      if (!visited.insert(s).second) return false;
      Term* c2 = s->arg(0);
      stack.back() = std::make_pair(s->arg(1), mgr->make_and(g, c2));
      stack.push_back(std::make_pair(s->arg(2), mgr->make_and(g, mgr->make_not(c2))));
    } else if (mgr->is_number(s->symbol)) {
      conditions.push_back(g);
      leaves.push_back(s);
      stack.pop_back();
    } else {
      return false;
    }
  }
  return true;
}

void TimesIteEncoder::add_case_constraints(TermManager* mgr, Term* t, Term* other,
                                           const TermList& conditions, const TermList& leaves,
                                           TermList& constraints)
{
  for (size_t i = 0; i < conditions.size(); ++i) {
    constraints.push_back(mgr->make_or(mgr->make_not(conditions[i]),
                                       mgr->make_equal(t, mgr->make_times(leaves[i], other))));
  }
}

bool TimesIteEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                  TermSet&)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  const bool x_ite = mgr->is_term_ite(x->symbol);
  Term* r = x_ite ? x : y;
  Term* o = x_ite ? y : x;
  if (!mgr->is_term_ite(r->symbol)) return false;
  TermList conditions, leaves;
  if (!collect_ite_leaves(mgr, r, conditions, leaves)) return false;
  add_case_constraints(mgr, t, o, conditions, leaves, constraints);
  if (mgr->is_term_ite(o->symbol)) {
    conditions.clear();
    leaves.clear();
    if (collect_ite_leaves(mgr, o, conditions, leaves))
      add_case_constraints(mgr, t, r, conditions, leaves, constraints);
  }
  return false;
}

bool DivideEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints, TermSet&)
{
  if (function_ == nullptr) {
    function_ = mgr->declare_symbol(".uf." + symbol_tag_name(SymbolTag::DIVIDE),
                                    mgr->get_function_type({mgr->real_type}, mgr->real_type));
  }
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  Term* zero = num(mgr, 0);
  Term* y_zero = mgr->make_equal(y, zero);
  constraints.push_back(mgr->make_or(y_zero, mgr->make_equal(mgr->make_times(y, t), x)));
  if (!unspecified_) {
    constraints.push_back(mgr->make_or(mgr->make_not(y_zero), mgr->make_equal(t, zero)));
  } else if (y_zero != mgr->false_term) {
    TermList args{x};
    Term* fx = mgr->make_uninterpreted_function(function_, args);
    constraints.push_back(mgr->make_or(mgr->make_not(y_zero), mgr->make_equal(t, fx)));
  }
  return false;
}

bool IntModCongrEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                     TermSet& fresh)
{
  mgr->is_int_modular_congruence(t->symbol, &modulus_);
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  Term* k = fresh_int_constant(mgr, name_, "int_mod_x_", t->id, fresh);
  Term* r = fresh_int_constant(mgr, name_, "int_mod_y_", t->id, fresh);
  Term* e = mgr->make_plus(y, mgr->make_times(mgr->make_number(modulus_), k));
  constraints.push_back(mgr->make_or(mgr->make_not(t), mgr->make_equal(x, e)));
  constraints.push_back(mgr->make_or(t, mgr->make_equal(x, mgr->make_plus(r, e))));
  Term* low = mgr->make_leq(num(mgr, 1), r);
  Term* high = mgr->make_leq(r, mgr->make_number(modulus_ - Number(1)));
  if (modulus_ == Number(1)) {
    /* no residue lies in [1, 0]: unguarded, the bounds would make every
       congruence modulo 1, which always holds, unsatisfiable */
    low = mgr->make_or(t, low);
    high = mgr->make_or(t, high);
  }
  constraints.push_back(low);
  constraints.push_back(high);
  return true;
}

bool PowEncoder::encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                             TermSet& fresh)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  Number value;
  if (mgr->is_number(y->symbol, &value) && value.numerator() == Number(1) &&
      value.denominator() <= Number(max_root_product)) {
    long a = 1;
    for (Number d = value.denominator(); Number(a) < d;) ++a;
    Term* p = t;
    for (long i = 1; i < a; ++i) p = mgr->make_times(p, t);
    if (a % 2 == 0) {
      constraints.push_back(mgr->make_or(mgr->make_not(mgr->make_leq(num(mgr, 0), x)),
                                         mgr->make_equal(x, p)));
    } else {
      constraints.push_back(mgr->make_equal(x, p));
    }
    return true;
  }
  LogEncoder log_encoder;
  IntModCongrEncoder congruence_encoder;
  Term* zero = num(mgr, 0);
  Term* n = mgr->make_times(num(mgr, -1), x);
  /* y is even; a real exponent is an even integer only as a numeral */
  Term* e;
  if (y->get_type() == mgr->int_type) {
    e = mgr->make_int_modular_congruence(Number(2), y, zero);
  } else if (mgr->is_number(y->symbol, &value)) {
    Number half = value / Number(2);
    e = half.denominator() == Number(1) ? mgr->true_term : mgr->false_term;
  } else {
    e = mgr->false_term;
  }
  constraints.push_back(mgr->make_or(
      mgr->make_not(mgr->make_and(mgr->make_equal(x, zero), mgr->make_not(mgr->make_equal(y, zero)))),
      mgr->make_equal(t, zero)));
  Term* log_x = mgr->make_log(x);
  if (mgr->get_decl_tag(log_x->symbol) == SymbolTag::LOG)
    log_encoder.encode_term(mgr, log_x, out, constraints, fresh);
  constraints.push_back(
      mgr->make_or(mgr->make_not(mgr->make_not(mgr->make_leq(x, zero))),
                   mgr->make_equal(t, mgr->make_exp(mgr->make_times(log_x, y)))));
  if (mgr->get_decl_tag(e->symbol) == SymbolTag::INT_MOD_CONGR)
    congruence_encoder.encode_term(mgr, e, out, constraints, fresh);
  Term* log_n = mgr->make_log(n);
  if (mgr->get_decl_tag(log_n->symbol) == SymbolTag::LOG)
    log_encoder.encode_term(mgr, log_n, out, constraints, fresh);
  Term* negative = mgr->make_not(mgr->make_leq(zero, x));
  Term* power_n = mgr->make_exp(mgr->make_times(log_n, y));
  constraints.push_back(mgr->make_or(mgr->make_not(mgr->make_and(negative, e)),
                                     mgr->make_equal(t, power_n)));
  constraints.push_back(
      mgr->make_or(mgr->make_not(mgr->make_and(negative, mgr->make_not(e))),
                   mgr->make_equal(t, mgr->make_times(num(mgr, -1), power_n))));
  constraints.push_back(mgr->make_or(
      mgr->make_not(mgr->make_and(mgr->make_not(mgr->make_equal(x, zero)), mgr->make_equal(y, zero))),
      mgr->make_equal(t, num(mgr, 1))));
  Term* q = x;
  for (long i = 1; i <= 5; ++i) {
    constraints.push_back(
        mgr->make_or(mgr->make_not(mgr->make_equal(y, num(mgr, i))), mgr->make_equal(t, q)));
    q = mgr->make_times(q, x);
  }
  return true;
}

/* ---- conversions ---- */

bool IntToBvEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                 TermSet& fresh)
{
  Term* x = t->arg(0);
  uint64_t w = 0;
  mgr->is_bv_type(t->get_type(), &w);
  Term* zero = num(mgr, 0);
  Term* p = mgr->make_leq(zero, x);
  Term* k = fresh_int_constant(mgr, name_, "int2bv_y_", t->id, fresh);
  constraints.push_back(mgr->make_leq(zero, k));
  Term* v = make_bv_to_int_sum(mgr, t, w, constraints, fresh);
  Term* v_neg = make_bv_to_int_sum(mgr, mgr->make_bv_neg(t), w, constraints, fresh);
  Term* nk = mgr->make_times(mgr->make_number(Number::pow2(w)), k);
  if (p != mgr->false_term)
    constraints.push_back(
        mgr->make_or(mgr->make_not(p), mgr->make_equal(x, mgr->make_plus(v, nk))));
  if (p != mgr->true_term)
    constraints.push_back(mgr->make_or(
        p, mgr->make_equal(mgr->make_times(num(mgr, -1), x), mgr->make_plus(v_neg, nk))));
  return true;
}

bool IntFromBvEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                   TermSet& fresh)
{
  Term* x = t->arg(0);
  uint64_t w = 0;
  mgr->is_bv_type(x->get_type(), &w);
  if (tag_ == (int)SymbolTag::INT_FROM_UBV) {
    Term* v = make_bv_to_int_sum(mgr, x, w, constraints, fresh);
    constraints.push_back(mgr->make_equal(t, v));
    constraints.push_back(mgr->make_leq(num(mgr, 0), t));
    constraints.push_back(mgr->make_leq(t, mgr->make_number(Number::pow2(w) - Number(1))));
    return true;
  }
  Term* s = mgr->make_equal(mgr->make_bv_extract(w - 1, w - 1, x), mgr->make_bv_number(Number(1), 1));
  Term* v = make_bv_to_int_sum(mgr, x, w, constraints, fresh);
  Term* v_neg = make_bv_to_int_sum(mgr, mgr->make_bv_neg(x), w, constraints, fresh);
  if (s != mgr->true_term) constraints.push_back(mgr->make_or(s, mgr->make_equal(t, v)));
  if (s != mgr->false_term)
    constraints.push_back(mgr->make_or(
        mgr->make_not(s), mgr->make_equal(t, mgr->make_times(num(mgr, -1), v_neg))));
  const Number half = Number::pow2(w - 1);
  constraints.push_back(mgr->make_leq(mgr->make_number(-half), t));
  constraints.push_back(mgr->make_leq(t, mgr->make_number(half - Number(1))));
  return true;
}

Symbol* BvDivEncoder::get_zero_div_function(TermManager* mgr, uint64_t w)
{
  if (const auto* e = functions_.find(w)) return e->value;
  Type* bv = mgr->get_bv_type(w);
  Symbol* f = mgr->declare_symbol(
      ".uf." + symbol_tag_name((SymbolTag)tag_) + "." + std::to_string(w),
      mgr->get_function_type({bv}, bv));
  functions_.find_or_insert(w).first->value = f;
  return f;
}

bool BvDivEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints, TermSet&)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  uint64_t w = 0;
  mgr->is_bv_type(x->get_type(), &w);
  Term* z = mgr->make_equal(y, mgr->make_bv_number(Number(0), w));
  if (z == mgr->false_term) return false;
  TermList args{x};
  Term* fx = mgr->make_uninterpreted_function(get_zero_div_function(mgr, w), args);
  constraints.push_back(mgr->make_or(mgr->make_not(z), mgr->make_equal(t, fx)));
  return false;
}

bool FpToBvEncoder::encode_term(TermManager* mgr, Term* t, Term*& out, TermList& constraints,
                                TermSet&)
{
  uint64_t e = 0, s = 0, w = 0;
  if (tag_ == (int)SymbolTag::FP_TO_SBV)
    mgr->is_fp_to_sbv(t->symbol, &e, &s, &w);
  else
    mgr->is_fp_to_ubv(t->symbol, &e, &s, &w);
  Term* rm = t->arg(0);
  Term* x = t->arg(1);
  Symbol* f = mgr->declare_symbol(".uf." + symbol_tag_name((SymbolTag)tag_) + "." +
                                      std::to_string(e) + "_" + std::to_string(s) + "_" +
                                      std::to_string(w),
                                  mgr->get_function_type({rm->get_type(), x->get_type()},
                                                         t->get_type()));
  TermList args{rm, x};
  Term* u = mgr->make_uninterpreted_function(f, args);
  Number lo, hi;
  if (tag_ == (int)SymbolTag::FP_TO_SBV) {
    lo = -Number::pow2(w - 1);
    hi = Number::pow2(w - 1);
  } else {
    lo = Number(0);
    hi = Number::pow2(w);
  }
  Term* lo_t = mgr->make_fp_number(IEEEFloat::from_rational(lo, e, s, 0).to_bits(), e, s);
  Term* hi_t = mgr->make_fp_number(IEEEFloat::from_rational(hi, e, s, 0).to_bits(), e, s);
  Term* o = mgr->make_fp_round_to_int(rm, x);
  Term* in_range = mgr->make_and(
      mgr->make_and(mgr->make_and(mgr->make_fp_le(lo_t, o), mgr->make_fp_lt(o, hi_t)),
                    mgr->make_not(mgr->make_fp_isnan(o))),
      mgr->make_not(mgr->make_fp_isinf(o)));
  constraints.push_back(mgr->make_or(mgr->make_not(in_range), mgr->make_equal(u, t)));
  out = u;
  return false;
}

Symbol* FpMinMaxEncoder::get_zero_choice_function(TermManager* mgr, uint64_t e, uint64_t s)
{
  const TermManager::Pair key{e, s};
  if (const auto* entry = functions_.find(key)) return entry->value;
  Type* fp = mgr->get_fp_type(e, s);
  Symbol* f = mgr->declare_symbol(".uf." + symbol_tag_name((SymbolTag)tag_) + "." +
                                      std::to_string(e) + "_" + std::to_string(s),
                                  mgr->get_function_type({fp, fp}, fp));
  functions_.find_or_insert(key).first->value = f;
  return f;
}

bool FpMinMaxEncoder::encode_term(TermManager* mgr, Term* t, Term*&, TermList& constraints,
                                  TermSet&)
{
  Term* x = t->arg(0);
  Term* y = t->arg(1);
  uint64_t e = 0, s = 0;
  mgr->is_fp_type(x->get_type(), &e, &s);
  Term* c = mgr->make_and(mgr->make_not(mgr->make_equal(x, y)),
                          mgr->make_and(mgr->make_fp_iszero(x), mgr->make_fp_iszero(y)));
  if (c == mgr->false_term) return false;
  TermList args{x, y};
  Term* u = mgr->make_uninterpreted_function(get_zero_choice_function(mgr, e, s), args);
  constraints.push_back(mgr->make_or(mgr->make_not(c), mgr->make_equal(t, u)));
  constraints.push_back(mgr->make_fp_iszero(u));
  return true;
}

}  // namespace tblt
