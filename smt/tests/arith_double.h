/* A small arithmetic theory solver for the tests of theory combination,
   standing where the linear-arithmetic solver stands in the theory
   manager (index 1, named "la"). It decides linear constraints over Int
   terms whose leaves (Int constants and uninterpreted applications) range
   over 0 .. domain - 1, by a backtracking search over the leaves' values:
   sums, numerals and products by numerals are evaluated, anything else of
   type Int is a leaf. It takes the atoms (<= s t) and (= s t) over Int,
   takes the equalities the other solvers derive (the exchange hub), and
   answers the model queries of the combination from the first model found
   in the leaves' order. A conflict is every asserted literal with the
   explanations of the received equalities.

   With fixed values (set_fixed), it answers the model queries from them
   instead, so that a test can state what the arithmetic model says. */
#ifndef TESK_SMT_TESTS_ARITH_DOUBLE_H
#define TESK_SMT_TESTS_ARITH_DOUBLE_H

#include <stdint.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "smt/Number.h"
#include "smt/TermManager.h"
#include "smt/theory/TheorySolver.h"

namespace arith_double {

using namespace tblt;

class ArithDouble : public TheorySolver {
 public:
  ArithDouble(TermManager* tm, int64_t domain = 3) : TheorySolver(tm), domain(domain) {}
  ~ArithDouble() override
  {
    for (Received& r : received_) r.eq->release();
  }

  std::string name() const override { return "la"; }

  /* ---- what the tests look at */
  int64_t domain;
  std::map<Term*, int64_t> fixed;   /* model values given by the test */
  std::set<Term*> interface;        /* terms the manager made interface terms */
  std::set<std::pair<Term*, Term*>> interesting;  /* pairs answered interesting */
  std::map<Term*, int64_t> model;   /* leaf values of the last model */
  int abstract_models = 0, prepared_models = 0, value_queries = 0, level_queries = 0;
  int interface_calls = 0;
  int64_t value_level = -1;
  bool throw_on_value = false;
  Term* last_alien = nullptr;  /* the last term is_alien was asked about */

  void set_fixed(Term* t, int64_t v) { fixed[t] = v; }

  bool is_int(Term* t) const { return t->get_type() == term_manager->int_type; }

  /* The value of an Int term under leaf values; false when a leaf has no
     value. */
  bool evaluate(Term* t, const std::map<Term*, int64_t>& leaves, int64_t& out) const
  {
    TermManager* tm = term_manager;
    Number n;
    if (tm->is_number(t->symbol, &n)) {
      out = std::stoll(n.to_str());
      return true;
    }
    if (t->symbol == tm->int_plus_symbol || t->symbol == tm->int_times_symbol) {
      int64_t a, b;
      if (!evaluate(t->arg(0), leaves, a) || !evaluate(t->arg(1), leaves, b)) return false;
      out = t->symbol == tm->int_plus_symbol ? a + b : a * b;
      return true;
    }
    auto it = leaves.find(t);
    if (it == leaves.end()) return false;
    out = it->second;
    return true;
  }

  /* ---- the solver */
  bool is_alien(Term* t) override
  {
    last_alien = t;
    TermManager* tm = term_manager;
    if (t->symbol == tm->int_leq_symbol) return false;
    if (tm->equal_symbols.find(t->symbol) != nullptr) return !is_int(t->arg(0));
    if (!is_int(t)) return true;
    return !(t->symbol->arity == 0 || t->symbol == tm->int_plus_symbol || t->symbol == tm->int_times_symbol);
  }
  uint16_t tell_atom(Term* atom) override
  {
    TermManager* tm = term_manager;
    const bool mine = atom->symbol == tm->int_leq_symbol ||
                      (tm->equal_symbols.find(atom->symbol) != nullptr && is_int(atom->arg(0)));
    return mine ? 0x100 : 0;
  }
  void retract_atom(Term*) override {}
  void new_decision_level() override { ++level_; }
  void cancel_until(uint32_t level) override
  {
    while (!asserted_.empty() && asserted_.back().second > level) asserted_.pop_back();
    while (!received_.empty() && received_.back().level > level) {
      received_.back().eq->release();
      received_.pop_back();
    }
    level_ = level;
    stale_ = true;
  }
  bool assume_lit(TermLit lit) override
  {
    asserted_.emplace_back(lit, level_);
    stale_ = true;
    return true;
  }
  bool assume_eq(TheoryEq& eq) override
  {
    if (!is_int(eq.lhs)) return true;
    received_.push_back(Received{eq.clone(), level_});
    stale_ = true;
    return true;
  }
  bool check(bool approximate) override
  {
    if (approximate) return true;  // only complete checks search
    if (!stale_) return consistent_;
    stale_ = false;
    consistent_ = search();
    return consistent_;
  }
  /* A minimal set of the asserted literals and received equalities
     without a model, by deletion. */
  void get_conflict(TermLitList& out) override
  {
    std::vector<Constraint> core = constraints();
    for (size_t k = core.size(); k-- > 0;) {
      std::vector<Constraint> without = core;
      without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
      std::map<Term*, int64_t> values;
      if (!solve(without, values)) core.swap(without);
    }
    out.clear();
    for (const Constraint& c : core) {
      if (c.lit != 0) {
        out.push_back(c.lit);
      } else {
        TermLitList because;
        c.eq->explain(because, nullptr);
        out.insert(out.end(), because.begin(), because.end());
      }
    }
  }
  void build_abstract_model() override { ++abstract_models; }
  void prepare_model() override { ++prepared_models; }
  Term* get_model_value(Term* t) override
  {
    ++value_queries;
    if (throw_on_value) throw error("no value");
    int64_t v;
    if (!is_int(t) || !value_of(t, v)) return nullptr;
    return term_manager->make_number(Number(v));
  }
  int64_t get_value_level(Term*) override
  {
    ++level_queries;
    return value_level;
  }
  int are_equal_in_model(Term* a, Term* b) override
  {
    int64_t x, y;
    if (!is_int(a) || !is_int(b) || !value_of(a, x) || !value_of(b, y)) return MODEL_UNDEF;
    return x == y ? MODEL_TRUE : MODEL_FALSE;
  }
  void add_interface_term(Term* t) override
  {
    ++interface_calls;
    interface.insert(t);
  }
  void remove_interface_term(Term* t) override { interface.erase(t); }
  bool is_interesting_equality(Term* a, Term* b) override
  {
    return interesting.count(std::make_pair(a, b)) != 0 || interesting.count(std::make_pair(b, a)) != 0;
  }

 private:
  struct Received {
    TheoryEq* eq;
    uint32_t level;
  };
  struct Constraint {
    TermLit lit;       /* or 0 for a received equality */
    TheoryEq* eq;
    Term* lhs;
    Term* rhs;
    int kind;          /* 0 <=, 1 >, 2 =, 3 != */
  };
  /* lhs - rhs as a sum of leaf slots times coefficients plus a constant;
     tested once its last leaf has a value. */
  struct Linear {
    std::vector<std::pair<size_t, int64_t>> terms;
    int64_t constant = 0;
    int kind = 0;
    size_t last_leaf = 0;
  };

  bool value_of(Term* t, int64_t& v) const
  {
    if (!fixed.empty()) {
      auto it = fixed.find(t);
      if (it == fixed.end()) return false;
      v = it->second;
      return true;
    }
    std::map<Term*, int64_t> leaves = model;
    collect_leaves(t, leaves);  // leaves outside the model are 0
    return evaluate(t, leaves, v);
  }
  void collect_leaves(Term* t, std::map<Term*, int64_t>& leaves) const
  {
    TermManager* tm = term_manager;
    if (tm->is_number(t->symbol)) return;
    if (t->symbol == tm->int_plus_symbol || t->symbol == tm->int_times_symbol) {
      collect_leaves(t->arg(0), leaves);
      collect_leaves(t->arg(1), leaves);
      return;
    }
    leaves.emplace(t, 0);
  }
  void linearize(Term* t, int64_t coefficient, Linear& out, std::map<Term*, size_t>& slots,
                 std::vector<Term*>& order) const
  {
    TermManager* tm = term_manager;
    Number n;
    if (tm->is_number(t->symbol, &n)) {
      out.constant += coefficient * std::stoll(n.to_str());
      return;
    }
    if (t->symbol == tm->int_plus_symbol) {
      linearize(t->arg(0), coefficient, out, slots, order);
      linearize(t->arg(1), coefficient, out, slots, order);
      return;
    }
    if (t->symbol == tm->int_times_symbol) {
      for (size_t k = 0; k < 2; ++k) {
        if (tm->is_number(t->arg(k)->symbol, &n)) {
          linearize(t->arg(1 - k), coefficient * std::stoll(n.to_str()), out, slots, order);
          return;
        }
      }
    }
    auto slot = slots.emplace(t, order.size());
    if (slot.second) order.push_back(t);
    out.terms.emplace_back(slot.first->second, coefficient);
    out.last_leaf = std::max(out.last_leaf, slot.first->second);
  }
  std::vector<Constraint> constraints() const
  {
    std::vector<Constraint> out;
    for (auto& a : asserted_) {
      Term* atom = term_lit_atom(a.first);
      const bool neg = term_lit_negated(a.first);
      const bool leq = atom->symbol == term_manager->int_leq_symbol;
      out.push_back(Constraint{a.first, nullptr, atom->arg(0), atom->arg(1), leq ? (neg ? 1 : 0) : (neg ? 3 : 2)});
    }
    for (const Received& r : received_) out.push_back(Constraint{0, r.eq, r.eq->lhs, r.eq->rhs, 2});
    return out;
  }
  /* Leaf values satisfying the constraints, the leaves tried in order of
     first occurrence. */
  bool solve(const std::vector<Constraint>& cs, std::map<Term*, int64_t>& values) const
  {
    std::map<Term*, size_t> slots;
    std::vector<Term*> order;
    std::vector<Linear> linear;
    for (const Constraint& c : cs) {
      Linear l;
      l.kind = c.kind;
      linearize(c.lhs, 1, l, slots, order);
      linearize(c.rhs, -1, l, slots, order);
      linear.push_back(l);
    }
    std::vector<std::vector<const Linear*>> at(order.size() + 1);
    for (const Linear& l : linear) at[l.terms.empty() ? 0 : l.last_leaf].push_back(&l);
    for (const Linear* l : at[0])
      if (l->terms.empty() && !holds(*l, std::vector<int64_t>())) return false;
    std::vector<int64_t> v(order.size(), 0);
    if (!assign(0, at, v)) return false;
    values.clear();
    for (size_t k = 0; k < order.size(); ++k) values[order[k]] = v[k];
    return true;
  }
  static bool holds(const Linear& l, const std::vector<int64_t>& v)
  {
    int64_t d = l.constant;
    for (auto& t : l.terms) d += t.second * v[t.first];
    switch (l.kind) {
      case 0: return d <= 0;
      case 1: return d > 0;
      case 2: return d == 0;
      default: return d != 0;
    }
  }
  bool assign(size_t i, const std::vector<std::vector<const Linear*>>& at, std::vector<int64_t>& v) const
  {
    if (i + 1 >= at.size()) return true;
    for (int64_t x = 0; x < domain; ++x) {
      v[i] = x;
      bool ok = true;
      for (const Linear* l : at[i])
        if (!l->terms.empty() && !holds(*l, v)) ok = false;
      if (ok && assign(i + 1, at, v)) return true;
    }
    return false;
  }
  bool search()
  {
    std::map<Term*, int64_t> values;
    const bool found = solve(constraints(), values);
    model.clear();
    if (found) model = values;
    return found;
  }

  std::vector<std::pair<TermLit, uint32_t>> asserted_;
  std::vector<Received> received_;
  uint32_t level_ = 0;
  bool stale_ = true;
  bool consistent_ = true;
};

}  // namespace arith_double

#endif
