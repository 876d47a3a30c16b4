#include "smt/laz/SolverValues.h"

#include "smt/Term.h"
#include "smt/la/NumberUtil.h"

namespace tblt {
namespace laz {

namespace {

Number q_half() { return Number(1) / Number(2); }

}  // namespace

Number round_model_value(const Number& v)
{
  Number f = v.floor();
  if (q_half() < v - f) f += 1L;
  return f;
}

la::DeltaValue round_delta_value(const la::DeltaValue& v)
{
  const Number& r = v.value();
  const Number& k = v.delta();
  Number f;
  if (!la::is_integer(r))
    f = r.floor();
  else if (la::is_negative(k))
    f = r - Number(1);
  else
    f = r;
  const la::DeltaValue d = v - la::DeltaValue(f);
  if (la::DeltaValue(q_half()) < d) f += 1L;
  return la::DeltaValue(f);
}

la::Solver* SolverValues::make_bb_simplex() { return new la::Solver(false, 0); }

bool SolverValues::has_int_term(int32_t var) const
{
  const Term* t = mapper_->get_term(var);
  return t != nullptr && t->get_type() == term_manager_->int_type;
}

bool SolverValues::get_bb_model_value(int32_t var, Number& out) const
{
  if (!bb_simplex_->get_model_value(var, out)) return false;
  if (model_state_ != 3 && !la::is_integer(out) && (dioph_->is_fresh_var(var, true) || has_int_term(var)))
    out = round_model_value(out);
  return true;
}

bool SolverValues::get_bb_delta_value(int32_t var, la::DeltaValue& out) const
{
  if (!abstract_group_values_.empty()) {
    if (const auto* fixed = abstract_group_values_.find(var)) {
      out = la::DeltaValue(fixed->value);
      return true;
    }
  }
  if (!bb_simplex_->get_value(var, out)) return false;
  if (model_state_ == 3 || out.is_infinite()) return true;
  if (la::is_integer(out.value()) && la::is_zero(out.delta())) return true;
  if (dioph_->is_fresh_var(var, false) || has_int_term(var)) out = round_delta_value(out);
  return true;
}

la::LinearRelation& SolverValues::get_relation(int32_t id)
{
  auto slot = relations_.find_or_insert(id);
  if (slot.second) {
    try {
      slot.first->value = mapper_->get_constraint(id);
    } catch (...) {
      relations_.erase(id);
      throw;
    }
  }
  return slot.first->value;
}

bool SolverValues::is_integral_definition(int32_t var)
{
  const Term* t = mapper_->get_term(var);
  if (t != nullptr && t->arity() == 2)
    return t->arg(0)->get_type() == term_manager_->int_type && t->arg(1)->get_type() == term_manager_->int_type;
  const la::LinearRelation& r = get_relation(var);
  if (!la::is_integer(r.rhs)) return false;
  for (const la::LinearConstraint::Entry& e : r.lhs.entries) {
    if (!has_int_term(e.var)) return false;
    if (!la::is_integer(e.coef)) return false;
  }
  return true;
}

int32_t SolverValues::lookup_substitution(int32_t id) const
{
  const auto* e = subst_cache_.find(id);
  return e == nullptr ? -1 : e->value;
}

Term* SolverValues::get_numeral(const Number& value)
{
  if (const auto* e = numerals_.find(value)) return e->value;
  Term* t = term_manager_->make_number(value);
  numerals_.insert({value, t});
  return t;
}

}  // namespace laz
}  // namespace tblt
