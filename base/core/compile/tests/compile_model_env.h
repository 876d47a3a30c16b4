/* A fixture with the compile package up (compilation status, symbol
   table, flattener, formula dependencies) and the model reader, which
   reads a model text and flattens it from module main. */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_COMPILE_MODEL_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_COMPILE_MODEL_ENV_H

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/compilePkg.h"
#include "base/core/compile/compileSemantic.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/wff.h"
#include "tests/support/core_env.h"

class CompileModelTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;
  ExprMgr_ptr em = nullptr;
  SymbTable_ptr st = nullptr;
  SymbLayer_ptr layer = nullptr;
  FlatHierarchy_ptr fh = nullptr;
  TempFile model_file; /* the model text read() reads */

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Compile>();
    nm = node_mgr();
    em = ExprMgr_get(env);
    st = SymbTable_get(env);
  }

  void TearDown() override
  {
    if (fh != nullptr) FlatHierarchy_destroy(fh);
    CoreEnvTest::TearDown();
    current_line_number = 0;
  }

  /* Reads the model text; false when the reader fails. */
  bool read(const std::string& text)
  {
    model_file.write(text);
    return Parser_read_model(env, model_file.path.c_str()) == 0 && Parser_get_syntax_errors_list(env) == Nil;
  }

  /* Reads and flattens the model into fh; false when an error ended the
     flattening (its text is then on the captured error stream). */
  bool flatten(const std::string& text, boolean calc_constraints = true)
  {
    if (!read(text)) return false;
    CompileFlatten_init_flattener(env);
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    return ErrorMgr_guard(errmgr(), [&] {
      fh = Compile_FlattenHierarchy(env, st, layer, Compile_atom_from_string(env, "main"), Nil, Nil,
                                    true, calc_constraints, NULL);
    });
  }

  /* flatten(), then the flat hierarchy handed to the environment (the
     compile package frees it at its quit). */
  bool flatten_into_env(const std::string& text)
  {
    if (!flatten(text)) return false;
    KavloEnv_set_value(env, ENV_FLAT_HIERARCHY, fh);
    fh = nullptr;
    return true;
  }

  node_ptr num(int v) { return n(NUMBER, NODE_FROM_INT(v)); }
  node_ptr dot(node_ptr context, const char* name) { return n(DOT, context, atom(name)); }
  node_ptr next(node_ptr e) { return n(NEXT, e); }
  node_ptr init(node_ptr e) { return n(SMALLINIT, e); }

  /* The members of a set, printed and joined by ", ", in member order;
     the set is released. */
  std::string members(Set_t set)
  {
    std::string result;
    for (SetIter it = Set_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it)) {
      if (!result.empty()) result += ", ";
      result += str(Set_get_member_at(set, it));
    }
    Set_release(set);
    return result;
  }

  /* Parses a next-expression written in the model's top context. */
  node_ptr expr(const char* text)
  {
    node_ptr e = Nil;
    EXPECT_EQ(0, Parser_read_next_expr_from_string(env, text, &e)) << text;
    while (e != Nil && (node_get_type(e) == SIMPWFF || node_get_type(e) == NEXTWFF)) e = node_get_left(e);
    if (e != Nil && node_get_type(e) == CONTEXT) e = node_get_right(e);
    return e;
  }
};

#endif
