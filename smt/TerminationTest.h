/* The hook through which a long computation is stopped from outside: the
   search polls check(), and a test that wants the computation to stop
   throws terminated from it. The base class never stops anything. */
#ifndef TESK_SMT_TERMINATIONTEST_H
#define TESK_SMT_TERMINATIONTEST_H

#include "smt/Exception.h"

namespace tblt {

class TerminationTest {
 public:
  class terminated : public Exception {
   public:
    explicit terminated(const std::string& message) : Exception(message) {}
  };

  virtual ~TerminationTest() {}
  /* Whether check() is overridden; the base's empty check need not be
     called at all. */
  virtual bool active() const { return false; }
  virtual void check() {}
};

}  // namespace tblt

#endif
