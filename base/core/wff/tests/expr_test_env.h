/* A fixture with the core up to the expression package (word numbers,
   the expression manager), and short builders for expressions. */
#ifndef TESK_BASE_CORE_WFF_TESTS_EXPR_TEST_ENV_H
#define TESK_BASE_CORE_WFF_TESTS_EXPR_TEST_ENV_H

#include <gtest/gtest.h>

#include <limits.h>
#include <stdint.h>

#include <string>

#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "tests/support/core_env.h"

/* The statement ends the process with status 1 (an internal error),
   printing the text on the error stream, here the real one. */
#define EXPECT_INTERNAL_ERROR(statement, text) EXPECT_EXIT_1(statement, text)

class ExprTest : public CoreEnvTest {
 protected:
  ExprMgr_ptr em = nullptr;
  NodeMgr_ptr nm = nullptr;
  WordNumberMgr_ptr wm = nullptr;
  node_ptr T = Nil, F = Nil;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Exprs>();
    em = ExprMgr_get(env);
    nm = ExprMgr_get_node_manager(em);
    wm = WordNumberMgr_get(env);
    T = ExprMgr_true(em);
    F = ExprMgr_false(em);
  }

  node_ptr num(int v) { return ExprMgr_number(em, v); }
  /* Unsigned and signed word constants of the value cut to the width. */
  node_ptr uw(int64_t v, int width)
  {
    return n(NUMBER_UNSIGNED_WORD,
             NODE_PTR(WordNumberMgr_signed_integer_to_word_number(wm, v, width)));
  }
  node_ptr sw(int64_t v, int width)
  {
    return n(NUMBER_SIGNED_WORD,
             NODE_PTR(WordNumberMgr_signed_integer_to_word_number(wm, v, width)));
  }
  node_ptr colon(node_ptr a, node_ptr b) { return n(COLON, a, b); }
  node_ptr ite(node_ptr c, node_ptr t, node_ptr e) { return n(CASE, colon(c, t), e); }
};

#endif
