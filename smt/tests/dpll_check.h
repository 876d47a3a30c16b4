/* Checks shared by the DPLL engine tests: truth tables over up to 16
   variables and a replay of resolution proofs. */
#ifndef TESK_SMT_TESTS_DPLL_CHECK_H
#define TESK_SMT_TESTS_DPLL_CHECK_H

#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "smt/dpll/DpllProof.h"

namespace dpll_check {

typedef std::vector<int32_t> Lits;

// ------------------------------------------------------------ truth tables

/* Every assignment of n <= 16 variables as a bit of a word array; bit a is
   the assignment in which variable i is true exactly when bit i of a is. */
class Table {
 public:
  explicit Table(int n) : n_(n), words_(n <= 6 ? 1 : size_t(1) << (n - 6)) {}

  /* Every assignment. */
  std::vector<uint64_t> all() const
  {
    std::vector<uint64_t> m(words_, ~uint64_t(0));
    if (n_ < 6) m[0] = (uint64_t(1) << (1 << n_)) - 1;
    return m;
  }
  /* Keeps in m the assignments that satisfy the clause. */
  void restrict(std::vector<uint64_t>& m, const Lits& clause) const
  {
    uint64_t low = 0, pos = 0, negs = 0;
    for (int32_t l : clause) {
      const int v = l >> 1;
      if (v < 6)
        low |= lit_word(l, 0);
      else if (l & 1)
        negs |= uint64_t(1) << (v - 6);
      else
        pos |= uint64_t(1) << (v - 6);
    }
    uint64_t* words = m.data();
    for (size_t w = 0; w < words_; ++w)
      if ((w & pos) == 0 && (~w & negs) == 0) words[w] &= low;
  }
  /* Keeps in m the assignments that make every literal true. */
  void assume(std::vector<uint64_t>& m, const Lits& units) const
  {
    for (int32_t l : units)
      for (size_t w = 0; w < words_; ++w) m[w] &= lit_word(l, w);
  }
  static bool any(const std::vector<uint64_t>& m)
  {
    for (uint64_t w : m)
      if (w) return true;
    return false;
  }

 private:
  uint64_t lit_word(int32_t l, size_t w) const
  {
    const int v = l >> 1;
    uint64_t bits;
    if (v < 6) {
      static const uint64_t pattern[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull,
                                          0xF0F0F0F0F0F0F0F0ull, 0xFF00FF00FF00FF00ull,
                                          0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
      bits = pattern[v];
    } else {
      bits = ((w >> (v - 6)) & 1) ? ~uint64_t(0) : 0;
    }
    return (l & 1) ? ~bits : bits;
  }
  int n_;
  size_t words_;
};

// ------------------------------------------------------------ proof checker

/* Replays resolution proofs. Every leaf must be an input clause that the
   test added (with its guard literal) or the unit of a live assumption or
   activation literal; every step must resolve on a literal of the running
   clause whose complement is in the premise. */
class ProofChecker {
 public:
  std::set<Lits> inputs;
  std::set<int32_t> assumable;
  /* Whether the theory implies a theory lemma's clause. */
  std::function<bool(const std::set<int32_t>&)> theory_lemma;
  size_t nodes = 0;
  size_t steps = 0;  // resolutions over the distinct chains

  /* The clause that p proves; fails the test on a bad step. */
  bool clause_of(tblt::proof::Proof* root, std::set<int32_t>& out)
  {
    std::vector<tblt::proof::Proof*> stack{root};
    while (!stack.empty()) {
      tblt::proof::Proof* p = stack.back();
      if (memo_.count(p)) {
        stack.pop_back();
        continue;
      }
      if (auto* t = dynamic_cast<tblt::dpll::proof::TheoryLemma*>(p)) {
        std::set<int32_t> s(t->clause->lits(), t->clause->lits() + t->clause->size());
        if (!theory_lemma || !theory_lemma(s)) {
          ADD_FAILURE() << "theory lemma that the theory does not imply";
          return false;
        }
        memo_[p] = s;
        stack.pop_back();
        ++nodes;
        continue;
      }
      if (auto* h = dynamic_cast<tblt::dpll::proof::ClauseHyp*>(p)) {
        std::set<int32_t> s(h->clause->lits(), h->clause->lits() + h->clause->size());
        if (dynamic_cast<tblt::dpll::proof::AssumptionHyp*>(p)) {
          if (s.size() != 1 || !assumable.count(*s.begin())) {
            ADD_FAILURE() << "assumption hypothesis of no live assumption";
            return false;
          }
        } else if (!inputs.count(Lits(s.begin(), s.end()))) {
          ADD_FAILURE() << "clause hypothesis of no input clause";
          return false;
        }
        memo_[p] = s;
        stack.pop_back();
        ++nodes;
        continue;
      }
      auto* c = dynamic_cast<tblt::dpll::proof::BooleanResolutionChain*>(p);
      if (!c || !c->first) {
        ADD_FAILURE() << "unexpected proof node";
        return false;
      }
      bool ready = true;
      if (!memo_.count(c->first)) {
        stack.push_back(c->first);
        ready = false;
      }
      for (auto& s : c->steps) {
        if (!s.second) {
          ADD_FAILURE() << "resolution step without premise";
          return false;
        }
        if (!memo_.count(s.second)) {
          stack.push_back(s.second);
          ready = false;
        }
      }
      if (!ready) continue;
      std::set<int32_t> cur = memo_[c->first];
      for (auto& s : c->steps) {
        const std::set<int32_t>& d = memo_[s.second];
        if (!d.count(s.first) || !cur.count(s.first ^ 1)) {
          ADD_FAILURE() << "resolution on " << s.first << " without its two literals";
          return false;
        }
        cur.erase(s.first ^ 1);
        for (int32_t l : d)
          if (l != s.first) cur.insert(l);
      }
      memo_[p] = cur;
      stack.pop_back();
      ++nodes;
      steps += c->steps.size();
    }
    out = memo_[root];
    return true;
  }

 private:
  std::map<tblt::proof::Proof*, std::set<int32_t>> memo_;
};

}  // namespace dpll_check

#endif
