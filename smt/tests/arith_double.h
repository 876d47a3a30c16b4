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
    if (approximate || !stale_) return consistent_;
    stale_ = false;
    consistent_ = search();
    return consistent_;
  }
  void get_conflict(TermLitList& out) override
  {
    out.clear();
    for (auto& a : asserted_) out.push_back(a.first);
    for (Received& r : received_) {
      TermLitList because;
      r.eq->explain(because, nullptr);
      out.insert(out.end(), because.begin(), because.end());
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
    Term* lhs;
    Term* rhs;
    int kind;          /* 0 <=, 1 >, 2 =, 3 != */
    size_t last_leaf;  /* the constraint is tested once this leaf has a value */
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
  bool holds(const Constraint& c, const std::map<Term*, int64_t>& values) const
  {
    int64_t a, b;
    if (!evaluate(c.lhs, values, a) || !evaluate(c.rhs, values, b)) return true;
    switch (c.kind) {
      case 0: return a <= b;
      case 1: return a > b;
      case 2: return a == b;
      default: return a != b;
    }
  }
  bool search()
  {
    std::vector<Constraint> constraints;
    std::map<Term*, int64_t> slots;
    std::vector<Term*> order;
    auto add = [&](TermLit lit, Term* lhs, Term* rhs, int kind) {
      std::map<Term*, int64_t> leaves;
      collect_leaves(lhs, leaves);
      collect_leaves(rhs, leaves);
      size_t last = 0;
      for (auto& l : leaves) {
        if (slots.emplace(l.first, static_cast<int64_t>(order.size())).second) order.push_back(l.first);
        last = std::max(last, static_cast<size_t>(slots[l.first]));
      }
      constraints.push_back(Constraint{lit, lhs, rhs, kind, last});
    };
    for (auto& a : asserted_) {
      Term* atom = term_lit_atom(a.first);
      const bool neg = term_lit_negated(a.first);
      const bool leq = atom->symbol == term_manager->int_leq_symbol;
      add(a.first, atom->arg(0), atom->arg(1), leq ? (neg ? 1 : 0) : (neg ? 3 : 2));
    }
    for (Received& r : received_) add(0, r.eq->lhs, r.eq->rhs, 2);
    std::map<Term*, int64_t> values;
    const bool found = assign(0, order, constraints, values);
    model.clear();
    if (found) model = values;
    return found;
  }
  bool assign(size_t i, const std::vector<Term*>& order, const std::vector<Constraint>& constraints,
              std::map<Term*, int64_t>& values)
  {
    if (i == order.size()) {
      for (const Constraint& c : constraints)
        if (order.empty() && !holds(c, values)) return false;
      return true;
    }
    for (int64_t v = 0; v < domain; ++v) {
      values[order[i]] = v;
      bool ok = true;
      for (const Constraint& c : constraints)
        if (c.last_leaf == i && !holds(c, values)) ok = false;
      if (ok && assign(i + 1, order, constraints, values)) return true;
    }
    values.erase(order[i]);
    return false;
  }

  std::vector<std::pair<TermLit, uint32_t>> asserted_;
  std::vector<Received> received_;
  uint32_t level_ = 0;
  bool stale_ = true;
  bool consistent_ = true;
};

}  // namespace arith_double

#endif
