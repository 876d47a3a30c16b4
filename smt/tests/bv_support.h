/* Helpers of the bit-blaster tests: a sink that records clauses, and a
   small exact solver over them (unit propagation with backtracking) to
   decide what the clauses admit once some literals are fixed. */
#ifndef TESK_SMT_TESTS_BV_SUPPORT_H
#define TESK_SMT_TESTS_BV_SUPPORT_H

#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "smt/bv/ClauseSink.h"

namespace bv_support {

using tblt::Term;
using tblt::bv::Lit;
using tblt::bv::lit_false;
using tblt::bv::lit_true;
using tblt::bv::lit_undef;

/* Numbers variables from 0, drops satisfied clauses and false literals as
   the real sinks do. With atoms on, every atom gets a fresh literal. */
class RecordingSink : public tblt::bv::ClauseSink {
 public:
  Lit new_var() override { return 2 + nvars++; }
  bool get_atom_lit(Term*, Lit& out) override
  {
    if (!atoms) return false;
    out = new_var();
    return true;
  }
  using ClauseSink::add_clause;
  void add_clause() override
  {
    std::vector<Lit> c;
    for (Lit l : clause) {
      if (l == lit_true) {
        clause.clear();
        return;
      }
      if (l == lit_undef) abort();
      if (l != lit_false) c.push_back(l);
    }
    clauses.push_back(c);
    clause.clear();
  }

  int nvars = 0;
  bool atoms = false;
  std::vector<std::vector<Lit>> clauses;
};

/* Satisfiability of the recorded clauses under fixed literals. */
class Solver {
 public:
  explicit Solver(const RecordingSink& s) : n_(s.nvars), clauses_(s.clauses), occ_(s.nvars)
  {
    for (size_t i = 0; i < clauses_.size(); ++i) {
      for (Lit l : clauses_[i]) occ_[var(l)].push_back(i);
      if (clauses_[i].size() <= 1) short_.push_back(i);
    }
  }

  /* The value of a literal after propagate: 1, 0, or -1 when open. */
  int value(Lit l) const
  {
    if (l == lit_true) return 1;
    if (l == lit_false) return 0;
    const int v = val_[var(l)];
    if (v < 0) return -1;
    return l > 0 ? v : 1 - v;
  }
  /* Fixes the literals and propagates; false on a conflict. */
  bool propagate(const std::vector<Lit>& fixed)
  {
    val_.assign(n_, -1);
    trail_.clear();
    for (Lit l : fixed)
      if (!assign(l)) return false;
    // Only clauses of at most one literal can propagate before anything
    // is assigned; the others are reached through the assigned variables.
    for (size_t i : short_)
      if (!check_clause(i)) return false;
    return run(0);
  }
  bool all_assigned() const { return trail_.size() == static_cast<size_t>(n_); }
  /* Whether some model extends the fixed literals (and satisfies the
     extra clause when it is not empty). */
  bool sat(const std::vector<Lit>& fixed, const std::vector<Lit>& extra = {})
  {
    if (!extra.empty()) {
      clauses_.push_back(extra);
      for (Lit l : extra)
        if (l != lit_true && l != lit_false) occ_[var(l)].push_back(clauses_.size() - 1);
      if (extra.size() <= 1) short_.push_back(clauses_.size() - 1);
    }
    bool r = propagate(fixed) && search();
    if (!extra.empty()) {
      for (Lit l : extra)
        if (l != lit_true && l != lit_false) occ_[var(l)].pop_back();
      if (extra.size() <= 1) short_.pop_back();
      clauses_.pop_back();
    }
    return r;
  }

 private:
  static int var(Lit l) { return (l < 0 ? -l : l) - 2; }
  bool assign(Lit l)
  {
    const int v = value(l);
    if (v == 0) return false;
    if (v == 1) return true;
    val_[var(l)] = l > 0 ? 1 : 0;
    trail_.push_back(var(l));
    return true;
  }
  bool check_clause(size_t i)
  {
    Lit open = lit_undef;
    int n_open = 0;
    for (Lit l : clauses_[i]) {
      const int v = value(l);
      if (v == 1) return true;
      if (v < 0) {
        ++n_open;
        open = l;
      }
    }
    if (n_open == 0) return false;
    if (n_open == 1) return assign(open);
    return true;
  }
  bool run(size_t head)
  {
    while (head < trail_.size()) {
      const int v = trail_[head++];
      for (size_t c : occ_[v])
        if (!check_clause(c)) return false;
    }
    return true;
  }
  bool search()
  {
    int pick = -1;
    for (int v = 0; v < n_; ++v)
      if (val_[v] < 0) {
        pick = v;
        break;
      }
    if (pick < 0) return true;
    for (int phase = 1; phase >= 0; --phase) {
      const size_t mark = trail_.size();
      if (assign(phase ? pick + 2 : -(pick + 2)) && run(mark) && search()) return true;
      while (trail_.size() > mark) {
        val_[trail_.back()] = -1;
        trail_.pop_back();
      }
    }
    return false;
  }

  int n_;
  std::vector<std::vector<Lit>> clauses_;
  std::vector<std::vector<size_t>> occ_;
  std::vector<size_t> short_;
  std::vector<int> val_;
  std::vector<int> trail_;
};

}  // namespace bv_support

#endif
