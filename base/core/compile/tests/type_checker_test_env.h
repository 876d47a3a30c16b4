/* A fixture for the type checker: the compile fixture with the model
   reader and a small model declared in the layer "model", with short
   helpers to parse, type and print. */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_TYPE_CHECKER_TEST_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_TYPE_CHECKER_TEST_ENV_H

#include <string>

#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/parser/parser.h"
#include "compile_test_env.h"

class TypeCheckerTest : public CompileTest {
 protected:
  SymbLayer_ptr layer = nullptr;

  void SetUp() override
  {
    CompileTest::SetUp();
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    state("b", boolean_type());
    state("c", boolean_type());
    state("i", SymbType_create(env, SYMB_TAG_INTEGER, Nil));
    state("r", SymbType_create(env, SYMB_TAG_REAL, Nil));
    state("w8", word_type(8));
    state("v4", word_type(4));
    state("w1", word_type(1));
    state("s6", word_type(6, true));
    SymbLayer_declare_constant(layer, atom("e1"));
    SymbLayer_declare_constant(layer, atom("e2"));
    state("e", enum_type({atom("e1"), atom("e2")}));
    state("n", enum_type({num(0), num(1), num(2), num(3)}));
    SymbLayer_declare_variable_array(layer, var("a"), SymbType_create_array(boolean_type(), 0, 2));
    for (int k = 0; k <= 2; ++k) SymbLayer_declare_state_var(layer, n(ARRAY, var("a"), num(k)), boolean_type());
    state("wa", SymbType_copy(SymbTablePkg_wordarray_type(env, 4, SymbTablePkg_unsigned_word_type(env, 8))));
    state("ia", SymbType_copy(SymbTablePkg_intarray_type(env, SymbTablePkg_integer_type(env))));
    SymbLayer_declare_define(layer, var("d"), Nil, parse("b & a[1]"));
    SymbLayer_declare_define(layer, var("KW"), Nil, num(3));
  }
  void state(const char* name, SymbType_ptr type) { SymbLayer_declare_state_var(layer, var(name), type); }
  TypeChecker_ptr checker() { return SymbTable_get_type_checker(st); }

  static node_ptr unwrap(node_ptr e)
  {
    while (e != Nil && (node_get_type(e) == SIMPWFF || node_get_type(e) == NEXTWFF)) e = node_get_left(e);
    return e;
  }
  node_ptr parse(const char* text)
  {
    node_ptr e = Nil;
    EXPECT_EQ(0, Parser_read_next_expr_from_string(env, text, &e)) << text;
    return unwrap(e);
  }

  SymbType_ptr type_of(node_ptr e) { return TypeChecker_get_expression_type_in_context(checker(), e, Nil); }
  SymbType_ptr type_in(node_ptr e, node_ptr context)
  {
    return TypeChecker_get_expression_type_in_context(checker(), e, context);
  }
  std::string text_of(SymbType_ptr type)
  {
    if (type == NULL) return "<none>";
    char* text = SymbType_sprint(type, MasterPrinter_get(env));
    std::string result = text;
    FREE(text);
    return result;
  }
  std::string type_text(node_ptr e) { return text_of(type_of(e)); }

  /* The number of type errors and warnings in the text. */
  static size_t count_reports(const std::string& text)
  {
    size_t count = 0;
    for (const char* header : {"\nTYPE ERROR ", "\nTYPE WARNING "}) {
      for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) ++count;
    }
    return count;
  }
};

#endif
