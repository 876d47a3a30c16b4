/* A fixture with the core packages, the word numbers, the expression
   manager, the symbol-table package and the flattener, and short builders
   for names and expressions. */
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

/* The statement ends the process with status 1, printing the text on the
   error stream, here the real one. */
#define EXPECT_EXIT_1(statement, text)                 \
  EXPECT_EXIT(                                         \
      {                                                \
        StreamMgr_set_error_stream(streams(), stderr); \
        statement;                                     \
      },                                               \
      testing::ExitedWithCode(1), text)

class CompileTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;
  WordNumberMgr_ptr wm = nullptr;
  ExprMgr_ptr em = nullptr;
  SymbTable_ptr st = nullptr;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    Set_init();
    words_pkg_init(env);
    wff_pkg_init(env);
    SymbTablePkg_init(env);
    FlattenerPkg_init(env);
    nm = NODE_MGR(KavloEnv_get_value(env, ENV_NODE_MGR));
    wm = WORD_NUMBER_MGR(KavloEnv_get_value(env, ENV_WORD_NUMBER_MGR));
    em = EXPR_MGR(KavloEnv_get_value(env, ENV_EXPR_MANAGER));
    st = SYMB_TABLE(KavloEnv_get_value(env, ENV_SYMB_TABLE));
  }

  void TearDown() override
  {
    FlattenerPkg_quit(env);
    SymbTablePkg_quit(env);
    wff_pkg_quit(env);
    words_pkg_quit(env);
    Set_quit();
    CoreEnvTest::TearDown();
    current_line_number = 0;
  }

  node_ptr n(int type, node_ptr l = Nil, node_ptr r = Nil) { return NodeMgr_find_node(nm, type, l, r); }
  node_ptr fresh(int type, node_ptr l = Nil, node_ptr r = Nil)
  {
    return NodeMgr_new_node(nm, type, l, r);
  }
  node_ptr num(int v) { return n(NUMBER, NODE_FROM_INT(v)); }
  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = USTRING_MGR(KavloEnv_get_value(env, ENV_STRING_MGR));
    return n(ATOM, NODE_PTR(UStringMgr_find_string(strings, name)));
  }
  /* The top-level name x: DOT(Nil, x). */
  node_ptr var(const char* name) { return n(DOT, Nil, atom(name)); }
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

  /* The expression printed by the wff printer. */
  std::string str(node_ptr e)
  {
    char* text = MasterPrinter_sprint_node(MASTER_PRINTER(KavloEnv_get_value(env, ENV_WFF_PRINTER)), e);
    std::string result = text != NULL ? text : "<null>";
    FREE(text);
    return result;
  }

  /* Runs body guarded; true when it ended with an error. */
  template <typename Body>
  bool fails(Body body)
  {
    return !ErrorMgr_guard(errmgr(), body);
  }
};

#endif
