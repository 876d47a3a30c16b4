/* The Farkas check of LA proofs: the hypotheses of a proof, weighted by
   its non-negative coefficients and with the slack variables replaced by
   their definitions, must sum to a constant contradiction. */
#ifndef TESK_SMT_TESTS_LA_FARKAS_H
#define TESK_SMT_TESTS_LA_FARKAS_H

#include <map>
#include <string>

#include "smt/Number.h"
#include "smt/la/LaProof.h"
#include "smt/la/LinearConstraint.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"

namespace la_farkas {

using tblt::Number;
using namespace tblt::la;

/* sum coefs * x + q + d*delta >= 0 */
struct Form {
  std::map<int32_t, Number> coefs;
  Number q, d;
  void add(const Form& o, const Number& k)
  {
    for (auto& e : o.coefs) coefs[e.first] += e.second * k;
    q += o.q * k;
    d += o.d * k;
  }
};

class FarkasChecker {
 public:
  FarkasChecker(Solver& s, SlackManager& sm) : solver_(s), slacks_(sm) {}

  /* Whether the proof of a conflict sums to a constant contradiction. */
  bool conflict(LaProof* p, std::string& why) { return refutes(p, nullptr, why); }
  /* Whether the proof of the implication of constraint c, with c negated,
     sums to a constant contradiction. */
  bool implication(LaProof* p, std::string& why)
  {
    auto* imp = dynamic_cast<LaCombImp*>(p);
    if (!imp) {
      why = "not an implication node";
      return false;
    }
    Form neg = negation(imp->id);
    return refutes(imp->premise, &neg, why);
  }

 private:
  bool refutes(LaProof* p, const Form* extra, std::string& why)
  {
    if (auto* n = dynamic_cast<LaNeq*>(p)) {
      return refutes(n->case1, extra, why) && refutes(n->case2, extra, why);
    }
    Form f;
    if (!form(p, f, why)) return false;
    if (extra) f.add(*extra, Number(1));
    substitute_slacks(f);
    for (auto& e : f.coefs) {
      if (!(e.second == Number())) {
        why = "variable x" + std::to_string(e.first) + " does not cancel";
        return false;
      }
    }
    if (f.q < Number() || (f.q == Number() && f.d < Number())) return true;
    why = "constant <" + f.q.to_str() + "," + f.d.to_str() + "> is not negative";
    return false;
  }

  Form bound_form(int32_t index, bool lower, bool strict_diseq)
  {
    const Solver::ConstraintRecord& r = solver_.find_constraint(index);
    Form f;
    Number bq = r.bound.value(), bd = r.bound.delta();
    if (strict_diseq) bd += lower ? Number(1) : Number(-1);
    if (lower) {
      f.coefs[r.var] = Number(1);
      f.q = -bq;
      f.d = -bd;
    } else {
      f.coefs[r.var] = Number(-1);
      f.q = bq;
      f.d = bd;
    }
    return f;
  }

  Form negation(int32_t c)
  {
    const Solver::ConstraintRecord& r = solver_.find_constraint(c);
    /* not (x <= b) is x >= b + delta; not (x >= b) is x <= b - delta */
    Form f = bound_form(c, r.kind() == Solver::UPPER, false);
    f.d += Number(-1);
    return f;
  }

  bool form(LaProof* p, Form& out, std::string& why)
  {
    if (auto* h = dynamic_cast<LaHyp*>(p)) {
      const Solver::ConstraintRecord& r = solver_.find_constraint(h->constraint_index);
      const int kind = r.kind();
      if (h->sign == 0 && (kind == Solver::EQUALITY || kind == Solver::DISEQUALITY)) {
        why = "sign 0 on an equality";
        return false;
      }
      const bool lower = h->sign == 0 ? kind == Solver::LOWER : h->sign == 1;
      out = bound_form(h->constraint_index, lower, kind == Solver::DISEQUALITY);
      return true;
    }
    if (auto* c = dynamic_cast<LaComb*>(p)) {
      Form a, b;
      if (!form(c->premise1, a, why) || !form(c->premise2, b, why)) return false;
      const Number k1 = c->coeff1 ? *c->coeff1 : Number(1);
      const Number k2 = c->coeff2 ? *c->coeff2 : Number(1);
      if (k1 < Number() || k2 < Number()) {
        why = "negative coefficient";
        return false;
      }
      out.add(a, k1);
      out.add(b, k2);
      return true;
    }
    why = "unexpected proof node";
    return false;
  }

  void substitute_slacks(Form& f)
  {
    Form g;
    g.q = f.q;
    g.d = f.d;
    for (auto& e : f.coefs) {
      if (slacks_.is_slack(e.first)) {
        for (const LinearConstraint::Entry& d : slacks_.get_definition(e.first).entries)
          g.coefs[d.var] += d.coef * e.second;
      } else {
        g.coefs[e.first] += e.second;
      }
    }
    f = g;
  }

  Solver& solver_;
  SlackManager& slacks_;
};

}  // namespace la_farkas

#endif
