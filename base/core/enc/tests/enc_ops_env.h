/* Fixture of the operator and ADD-array tests: the core packages, word
   numbers, the expression manager and the decision-diagram services, with
   helpers to build constants and words. Every test ends with a zero
   reference audit of the decision-diagram manager. */
#ifndef TESK_BASE_CORE_ENC_TESTS_ENC_OPS_ENV_H
#define TESK_BASE_CORE_ENC_TESTS_ENC_OPS_ENV_H

#include <string>

#include "base/core/dd/dd.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "tests/support/core_env.h"

class EncOpsTest : public CoreEnvTest {
 protected:
  ExprMgr_ptr exprs = nullptr;
  NodeMgr_ptr nm = nullptr;
  node_ptr T = Nil, F = Nil;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Dd>();
    exprs = ExprMgr_get(env);
    nm = node_mgr();
    T = ExprMgr_true(exprs);
    F = ExprMgr_false(exprs);
  }

  node_ptr num(int v) { return ExprMgr_number(exprs, v); }
  node_ptr boolc(bool v) { return v ? T : F; }
  node_ptr failure(const char* msg, int kind) { return ErrorMgr_failure_make(errmgr(), msg, kind, 7); }
  bool is_failure_of_kind(node_ptr n, int kind)
  {
    return n != Nil && node_is_failure(n) && ErrorMgr_failure_get_kind(errmgr(), n) == kind;
  }
  std::string failure_message(node_ptr n) { return ErrorMgr_failure_get_message(errmgr(), n); }
  WordNumber_ptr word_number(unsigned value, int width)
  {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    return WordNumberMgr_integer_to_word_number(words, value, width);
  }
};

#endif
