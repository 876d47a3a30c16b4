/* A fixture with the core up to the compiler (symbol table, flattener,
   expression manager, word numbers), and short builders for names and
   expressions. */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_COMPILE_TEST_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_COMPILE_TEST_ENV_H

#include <gtest/gtest.h>

#include <string>

#include "base/core/compile/MasterCompileFlattener.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/wff.h"
#include "tests/support/core_env.h"

class CompileTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;
  WordNumberMgr_ptr wm = nullptr;
  ExprMgr_ptr em = nullptr;
  SymbTable_ptr st = nullptr;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Compile>();
    nm = node_mgr();
    wm = WordNumberMgr_get(env);
    em = ExprMgr_get(env);
    st = SymbTable_get(env);
  }

  void TearDown() override
  {
    CoreEnvTest::TearDown();
    current_line_number = 0;
  }

  node_ptr fresh(int type, node_ptr l = Nil, node_ptr r = Nil)
  {
    return NodeMgr_new_node(nm, type, l, r);
  }
  node_ptr num(int v) { return n(NUMBER, NODE_FROM_INT(v)); }
  /* context.name */
  node_ptr dot(node_ptr context, const char* name) { return n(DOT, context, atom(name)); }
  node_ptr uw(uint64_t v, int width)
  {
    return n(NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(wm, v, width)));
  }
  node_ptr sw(int64_t v, int width)
  {
    return n(NUMBER_SIGNED_WORD, NODE_PTR(WordNumberMgr_signed_integer_to_word_number(wm, v, width)));
  }
  node_ptr T() { return ExprMgr_true(em); }
  node_ptr F() { return ExprMgr_false(em); }

  SymbType_ptr boolean_type() { return SymbType_create(env, SYMB_TAG_BOOLEAN, Nil); }
  SymbType_ptr enum_type(std::initializer_list<node_ptr> values)
  {
    node_ptr list = Nil;
    for (auto it = values.end(); it != values.begin();) {
      --it;
      list = n(CONS, *it, list);
    }
    return SymbType_create(env, SYMB_TAG_ENUM, list);
  }
  SymbType_ptr word_type(int width, boolean is_signed = false)
  {
    return SymbType_create(env, is_signed ? SYMB_TAG_SIGNED_WORD : SYMB_TAG_UNSIGNED_WORD, num(width));
  }
};

#endif
