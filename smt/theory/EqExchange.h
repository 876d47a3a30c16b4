/* The hub through which a theory solver hands the equalities it derives
   to all the other solvers. While the manager backtracks its solvers the
   hub holds new equalities back and delivers them, in order, once all
   have backtracked. */
#ifndef TESK_SMT_THEORY_EQEXCHANGE_H
#define TESK_SMT_THEORY_EQEXCHANGE_H

#include <stddef.h>

#include <utility>
#include <vector>

namespace tblt {

class TheorySolver;
class TheoryEq;

class EqExchange {
 public:
  EqExchange() : held_(false) {}
  /* Gives back every pending copy. */
  ~EqExchange();
  EqExchange(const EqExchange&) = delete;
  EqExchange& operator=(const EqExchange&) = delete;

  void add_solver(TheorySolver* s) { solvers_.push_back(s); }
  /* Delivers eq to every solver but origin, stopping at the first false
     answer; queues a clone instead while held or while anything is
     pending. */
  bool propagate(TheorySolver* origin, TheoryEq& eq);
  void hold() { held_ = true; }
  /* Delivers everything pending, also what arrives meanwhile, to every
     solver but the origin; false when any receiver answered false. */
  bool flush();

  size_t pending_count() const { return pending_.size(); }
  bool held() const { return held_; }

 private:
  std::vector<TheorySolver*> solvers_;
  std::vector<std::pair<TheorySolver*, TheoryEq*>> pending_;
  bool held_;
};

}  // namespace tblt

#endif
