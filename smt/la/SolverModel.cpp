/* Rational models of the simplex assignment: a value for delta that keeps
   every bound, separates distinct symbolic values and keeps the caller's
   non-zero terms non-zero. */
#include <map>

#include "smt/la/NumberUtil.h"
#include "smt/la/Solver.h"

namespace tblt {
namespace la {

namespace {

struct DeltaLess {
  bool operator()(const DeltaValue& a, const DeltaValue& b) const { return DeltaValue::compare(a, b) < 0; }
};

}  // namespace

void Solver::build_model(const std::vector<LinearConstraint>& terms)
{
  HashTable<int32_t, Number>().swap(model_values_);
  model_temp_bounds_.clear();
  if (!push_disequality_sides(terms, model_temp_bounds_))
    throw error("build_model: the asserted disequalities cannot all be satisfied");
  /* every variable with a value gets a bound stack */
  if (!cur_beta_.empty()) bounds(static_cast<int32_t>(cur_beta_.size()) - 1);
  const int32_t n = static_cast<int32_t>(var_bounds.size());

  std::vector<bool> zero(terms.size(), false);
  for (size_t i = 0; i < terms.size(); ++i) {
    const DeltaValue v = evaluate_row(terms[i], cur_beta_, false);
    zero[i] = is_zero(v.delta()) && is_zero(v.value() + terms[i].constant());
  }

  Number delta(1);
  bool have = false;
  for (int32_t x = 1; x < n; ++x) {
    const DeltaValue v = val(cur_beta_, x);
    const BoundRecord& top = var_bounds[x].back();
    const Number& c = v.value();
    const Number& k = v.delta();
    if (!top.lower.is_infinite()) {
      const Number& cl = top.lower.value();
      const Number& kl = top.lower.delta();
      if (cl < c && k < kl) {
        const Number cand = (c - cl) / (kl - k);
        if (!have || cand < delta) delta = cand;
        have = true;
      }
    }
    if (!top.upper.is_infinite()) {
      const Number& cu = top.upper.value();
      const Number& ku = top.upper.delta();
      if (c < cu && ku < k) {
        const Number cand = (cu - c) / (k - ku);
        if (!have || cand < delta) delta = cand;
        have = true;
      }
    }
  }
  adjust_model_delta(&delta);
  for (int32_t x : model_temp_bounds_) bounds(x).pop_back();
  model_temp_bounds_.clear();

  std::map<DeltaValue, std::vector<int32_t>, DeltaLess> groups;
  for (int32_t x = 1; x < n; ++x) {
    DeltaValue v;
    if (get_value(x, v)) groups[v].push_back(x);
  }
  const auto& elim = tableau_.eliminated();
  if (tableau_.has_eliminated()) {
    for (size_t i = elim.size(); i-- > 0;) {
      if (!tableau_.is_eliminated(elim[i].first)) continue;
      DeltaValue v;
      if (get_value(elim[i].first, v)) groups[v].push_back(elim[i].first);
    }
  }
  std::vector<int32_t> firsts;
  for (auto& g : groups)
    if (!g.second.empty()) firsts.push_back(g.second.front());

  const int64_t limit = std::max<int64_t>(100, static_cast<int64_t>(var_bounds.size()));
  auto model = [&](int32_t x) -> Number& { return model_values_.find_or_insert(x).first->value; };
  for (int64_t attempt = 1;; ++attempt) {
    for (int32_t x = 1; x < n; ++x) {
      const DeltaValue& v = cur_beta_[x];
      model(x) = v.value() + v.delta() * delta;
    }
    if (tableau_.has_eliminated()) {
      for (size_t i = elim.size(); i-- > 0;) {
        const int32_t e = elim[i].first;
        if (!tableau_.is_eliminated(e)) continue;
        Number sum;
        for (const LinearConstraint::Entry& en : elim[i].second->entries) {
          if (en.var == e) continue;
          if (auto* m = model_values_.find(en.var)) sum += en.coef * m->value;
        }
        model(e) = sum;
      }
    }
    bool failed = false;
    for (size_t a = 0; a < firsts.size() && !failed; ++a) {
      const Number va = model(firsts[a]);
      for (size_t b = a + 1; b < firsts.size(); ++b) {
        if (va == model(firsts[b])) {
          failed = true;
          break;
        }
      }
    }
    for (size_t i = 0; i < terms.size() && !failed; ++i) {
      if (zero[i]) continue;
      Number s;
      for (const LinearConstraint::Entry& en : terms[i].entries) s += en.coef * model(en.var);
      if (-s == terms[i].constant()) failed = true;
    }
    if (!failed) return;
    if (limit < attempt) throw error(std::string("build_model") + ": too many iterations");
    HashTable<int32_t, Number>().swap(model_values_);
    delta *= Number::inverse(Number(2));
  }
}

}  // namespace la
}  // namespace tblt
