/* A fixture with the core packages and the wff package initialised, and
   short builders for formulas. */
#ifndef TESK_BASE_CORE_WFF_TESTS_WFF_TEST_ENV_H
#define TESK_BASE_CORE_WFF_TESTS_WFF_TEST_ENV_H

#include <gtest/gtest.h>

#include <string>

#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/wff.h"
#include "tests/support/core_env.h"

class WffTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;
  node_ptr T = Nil, F = Nil;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Exprs>();
    nm = node_mgr();
    T = Wff_make_truth(nm);
    F = Wff_make_falsity(nm);
  }

  /* For death tests: the error stream back on the process's stderr. */
  void errors_to_stderr() { StreamMgr_set_error_stream(streams(), stderr); }

  node_ptr num(int value) { return n(NUMBER, NODE_FROM_INT(value)); }
  node_ptr no(node_ptr a) { return n(NOT, a); }
  node_ptr and_(node_ptr a, node_ptr b) { return n(AND, a, b); }
  node_ptr or_(node_ptr a, node_ptr b) { return n(OR, a, b); }
  node_ptr next(node_ptr a) { return n(NEXT, a); }
  node_ptr G(node_ptr a) { return n(OP_GLOBAL, a); }
  node_ptr Fut(node_ptr a) { return n(OP_FUTURE, a); }
  node_ptr X(node_ptr a) { return n(OP_NEXT, a); }
  node_ptr eq(node_ptr a, node_ptr b) { return n(EQUAL, a, b); }
};

#endif
