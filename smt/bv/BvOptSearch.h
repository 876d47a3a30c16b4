/* What the bit-vector engines read of an optimisation search: a search
   over a bit-vector objective exposes its current objective term and the
   bound it currently tries to reach. */
#ifndef TESK_SMT_BV_BVOPTSEARCH_H
#define TESK_SMT_BV_BVOPTSEARCH_H

#include "smt/Number.h"

namespace tblt {

class Term;

namespace opt {

class OptSearch {
 public:
  virtual ~OptSearch() {}
};

class BvOptSearch : public OptSearch {
 public:
  BvOptSearch(Term* objective, const Number& bound) : objective_(objective), bound_(bound) {}

  /* The objective term and the current bound. */
  virtual void get_objective_state(Term*& objective, Number& bound) const
  {
    objective = objective_;
    bound = bound_;
  }
  void set_bound(const Number& bound) { bound_ = bound; }

 private:
  Term* objective_;
  Number bound_;
};

}  // namespace opt
}  // namespace tblt

#endif
