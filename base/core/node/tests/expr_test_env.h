// A core environment (streams, options, error manager, nodes, word
// numbers) with small constructors of expressions for the printer and
// normaliser tests.
#ifndef TESK_BASE_CORE_NODE_TESTS_EXPR_TEST_ENV_H
#define TESK_BASE_CORE_NODE_TESTS_EXPR_TEST_ENV_H

#include <gtest/gtest.h>

#include <string>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "tests/support/core_env.h"

class ExprEnvTest : public CoreEnvTest {
 protected:
  void SetUp() override {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Words>();
    nodes_ = node_mgr();
    a = atom("a");
    b = atom("b");
    c = atom("c");
  }

  node_ptr find(int type, node_ptr l = Nil, node_ptr r = Nil) { return n(type, l, r); }
  node_ptr num(int i) { return find(NUMBER, NODE_FROM_INT(i)); }
  // A CONS list of the given elements, in order.
  node_ptr list(std::initializer_list<node_ptr> elems) {
    node_ptr l = Nil;
    for (auto it = elems.end(); it != elems.begin();) l = find(CONS, *--it, l);
    return l;
  }
  node_ptr signed_word(int64_t value, int width) {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    return find(NUMBER_SIGNED_WORD,
                NODE_PTR(WordNumberMgr_signed_integer_to_word_number(words, value, width)));
  }
  node_ptr unsigned_word(uint64_t value, int width) {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    return find(NUMBER_UNSIGNED_WORD,
                NODE_PTR(WordNumberMgr_integer_to_word_number(words, value, width)));
  }

  MasterPrinter_ptr printer(const char* key) {
    return MASTER_PRINTER(KavloEnv_get_value(env, key));
  }
  // The text of n printed by the master printer stored under key.
  std::string print(const char* key, node_ptr n) {
    char* text = MasterPrinter_sprint_node(printer(key), n);
    EXPECT_NE(nullptr, text);
    std::string s = text != nullptr ? text : "<failed>";
    Mem_free(text);
    return s;
  }
  std::string wff(node_ptr n) { return print(ENV_WFF_PRINTER, n); }

  NodeMgr_ptr nodes_ = nullptr;
  node_ptr a = Nil, b = Nil, c = Nil;  // the atoms a, b and c
};

#endif
