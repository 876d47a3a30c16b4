// The anonymised copy of a symbol table, on a model read and flattened from
// module main, with both anonymizers: the copy has the same layers and
// symbols of the same kinds under consistent anonymous names, its enum
// values and bodies name only what it declares, and the names left out
// are not in it.
#include "compile_model_env.h"

#include <set>
#include <vector>

#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/anonymizers/NodeAnonymizerDot.h"
#include "base/core/compile/NodeAnonymizerST.h"

namespace {

const char* const MODEL =
    "MODULE m(p)\n"
    "VAR y : {lo, hi};\n"
    "DEFINE e := y = hi & p; arr := [y = lo, p];\n"
    "ASSIGN next(y) := case p : hi; TRUE : lo; esac;\n"
    "MODULE main\n"
    "VAR x : {a, b, c}; v : array 0..1 of boolean; s : m(v[0]); w : unsigned word[3];\n"
    "IVAR i : boolean;\n"
    "FROZENVAR f : boolean; g : 0..2;\n"
    "FUN fn : boolean -> boolean;\n"
    "DEFINE d := x = a & v[1] & s.e; d2 := d | i; dw := w + 0ud3_1;\n";

/* The kinds of a symbol, one bit each. */
int kinds(SymbTable_ptr st, node_ptr s)
{
  return SymbTable_is_symbol_state_var(st, s) << 0 | SymbTable_is_symbol_frozen_var(st, s) << 1 |
         SymbTable_is_symbol_input_var(st, s) << 2 | SymbTable_is_symbol_constant(st, s) << 3 |
         SymbTable_is_symbol_define(st, s) << 4 | SymbTable_is_symbol_array_define(st, s) << 5 |
         SymbTable_is_symbol_parameter(st, s) << 6 | SymbTable_is_symbol_variable_array(st, s) << 7 |
         SymbTable_is_symbol_function(st, s) << 8;
}

class SymbTableAnonymizeTest : public CompileModelTest {
 protected:
  std::vector<node_ptr> symbols(SymbTable_ptr table)
  {
    std::vector<node_ptr> result;
    SymbTableIter iter;
    for (SymbTable_gen_iter(table, &iter, SYMB_KIND_ALL); !SymbTable_iter_is_end(table, &iter);
         SymbTable_iter_next(table, &iter)) {
      result.push_back(SymbTable_iter_get_symbol(table, &iter));
    }
    return result;
  }

  /* Every identifier of the expression names a symbol of the table. */
  void expect_declared_identifiers(SymbTable_ptr table, node_ptr e, node_ptr owner)
  {
    if (e == Nil || node_is_leaf(e)) return;
    if (node_get_type(e) == ATOM || node_get_type(e) == DOT || node_get_type(e) == ARRAY) {
      node_ptr resolved = NameResolution_get_resolved_name(SymbTable_resolve_symbol(table, e, Nil));
      EXPECT_TRUE(SymbTable_is_symbol_declared(table, resolved))
          << str(e) << " in the body of " << str(owner);
      return;
    }
    expect_declared_identifiers(table, node_get_left(e), owner);
    expect_declared_identifiers(table, node_get_right(e), owner);
  }

  /* Anonymises the flattened model's table without f and checks the copy
     against the table. */
  void check(NodeAnonymizerBase_ptr anon)
  {
    SymbTable_layer_add_to_class(st, "model", MODEL_LAYERS_CLASS);
    SymbTable_set_default_layers_class_name(st, MODEL_LAYERS_CLASS);
    node_ptr left_out = var("f");
    Set_t blacklist = Set_make_singleton(left_out);
    const std::vector<node_ptr> old_symbols = symbols(st);
    SymbTable_ptr copy = nullptr;
    ASSERT_TRUE(ErrorMgr_guard(errmgr(), [&] { copy = SymbTable_anonymize(st, blacklist, anon); }))
        << take_err();
    Set_release(blacklist);
    struct Destroy {
      SymbTable_ptr t;
      ~Destroy() { SymbTable_destroy(t); }
    } destroy{copy};

    EXPECT_STREQ(MODEL_LAYERS_CLASS, SymbTable_get_default_layers_class_name(copy));
    EXPECT_STREQ(MODEL_LAYERS_CLASS, SymbTable_get_class_of_layer(copy, "model"));
    EXPECT_EQ(old_symbols, symbols(st)) << "the table itself is left alone";
    EXPECT_EQ(SymbTable_get_symbols_num(st) - 1, SymbTable_get_symbols_num(copy));

    /* Symbol by symbol, in the same order: the anonymous name, whose map
       leads back to the old name, with the same kinds. */
    const std::vector<node_ptr> new_symbols = symbols(copy);
    std::vector<node_ptr> expected_order;
    std::set<node_ptr> names;
    for (node_ptr s : old_symbols) {
      if (s == left_out) continue;
      node_ptr image = SymbTable_is_symbol_parameter(st, s) ? NodeAnonymizerBase_translate_id(anon, s, "p")
                                                             : NodeAnonymizerBase_map_expr(anon, s);
      /* Declared as the name that the image resolves to. */
      node_ptr name = NameResolution_get_resolved_name(SymbTable_resolve_symbol(copy, image, Nil));
      expected_order.push_back(name);
      names.insert(name);
      ASSERT_TRUE(SymbTable_is_symbol_declared(copy, name)) << str(s) << " as " << str(name);
      EXPECT_EQ(kinds(st, s), kinds(copy, name)) << str(s);
      if (node_get_type(s) != NUMBER) {
        EXPECT_NE(str(s), str(name)) << "not anonymised";
        EXPECT_EQ(s, NodeAnonymizerBase_map_back(anon, image)) << str(s);
      }
      if (SymbTable_is_symbol_var(st, s)) {
        SymbType_ptr old_type = SymbTable_get_var_type(st, s);
        SymbType_ptr new_type = SymbTable_get_var_type(copy, name);
        EXPECT_EQ(SymbType_get_tag(old_type), SymbType_get_tag(new_type)) << str(s);
        if (SymbType_is_enum(old_type)) {
          node_ptr values = SymbType_get_enum_type_values(new_type);
          EXPECT_EQ(NodeAnonymizerBase_map_expr(anon, SymbType_get_enum_type_values(old_type)), values);
          for (node_ptr l = values; l != Nil; l = node_get_right(l)) {
            EXPECT_TRUE(SymbTable_is_symbol_constant(copy, node_get_left(l))) << str(node_get_left(l));
          }
        }
        else {
          EXPECT_TRUE(SymbType_equals(old_type, new_type)) << str(s);
        }
      }
      if (SymbTable_is_symbol_define(st, s)) {
        expect_declared_identifiers(copy, SymbTable_get_define_body(copy, name), s);
        /* The copy types its DEFINEs by its own declarations. */
        SymbType_ptr old_type = SymbTable_get_symbol_type(st, s);
        SymbType_ptr new_type = nullptr;
        EXPECT_TRUE(ErrorMgr_guard(errmgr(), [&] { new_type = SymbTable_get_symbol_type(copy, name); }))
            << str(s) << " as " << str(name) << ": " << take_err();
        ASSERT_NE(nullptr, new_type) << str(s) << take_err();
        EXPECT_EQ(SymbType_get_tag(old_type), SymbType_get_tag(new_type)) << str(s);
      }
      if (SymbTable_is_symbol_array_define(st, s)) {
        expect_declared_identifiers(copy, SymbTable_get_array_define_body(copy, name), s);
      }
      if (SymbTable_is_symbol_parameter(st, s)) {
        expect_declared_identifiers(copy, SymbTable_get_actual_parameter(copy, name), s);
      }
    }
    EXPECT_EQ(expected_order, new_symbols);
    EXPECT_EQ(new_symbols.size(), names.size()) << "two symbols share a name";
    /* The name left out is not there under any name. */
    EXPECT_FALSE(NodeAnonymizerBase_is_id_translated(anon, left_out));
    EXPECT_FALSE(SymbTable_is_symbol_declared(copy, left_out));
  }
};

TEST_F(SymbTableAnonymizeTest, BySymbolCategory)
{
  ASSERT_TRUE(flatten(MODEL)) << take_err();
  NodeAnonymizerST_ptr anon = NodeAnonymizerST_create(env, NULL, 1000, st);
  check(NODE_ANONYMIZER_BASE(anon));
  /* The names tell category and type. */
  EXPECT_EQ(atom("ss_0"), NodeAnonymizerBase_map_expr(NODE_ANONYMIZER_BASE(anon), var("x")));
  EXPECT_EQ(atom("ib_0"), NodeAnonymizerBase_map_expr(NODE_ANONYMIZER_BASE(anon), var("i")));
  EXPECT_EQ(atom("sw3_0"), NodeAnonymizerBase_map_expr(NODE_ANONYMIZER_BASE(anon), var("w")));
  EXPECT_EQ(atom("c_0"), NodeAnonymizerBase_map_expr(NODE_ANONYMIZER_BASE(anon), atom("a")));
  EXPECT_EQ("f_0", str(NodeAnonymizerBase_map_expr(NODE_ANONYMIZER_BASE(anon), var("fn"))));
  EXPECT_EQ("dw3_3", str(NodeAnonymizerBase_map_expr(NODE_ANONYMIZER_BASE(anon), var("dw"))));
  NodeAnonymizerST_destroy(anon);
}

TEST_F(SymbTableAnonymizeTest, ByDottedNames)
{
  ASSERT_TRUE(flatten(MODEL)) << take_err();
  NodeAnonymizerDot_ptr anon = NodeAnonymizerDot_create(env, NULL, 1000);
  check(NODE_ANONYMIZER_BASE(anon));
  NodeAnonymizerDot_destroy(anon);
}

TEST_F(SymbTableAnonymizeTest, VariableArrayTypesTakeTheAnonymousValues)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR q : array 1..2 of {on, off};\n")) << take_err();
  NodeAnonymizerST_ptr anon = NodeAnonymizerST_create(env, NULL, 1000, st);
  NodeAnonymizerBase_ptr base = NODE_ANONYMIZER_BASE(anon);
  Set_t none = Set_make_empty();
  SymbTable_ptr copy = SymbTable_anonymize(st, none, base);
  Set_release(none);
  node_ptr q = var(str(NodeAnonymizerBase_map_expr(base, var("q"))).c_str());
  ASSERT_TRUE(SymbTable_is_symbol_variable_array(copy, q));
  node_ptr old_values = SymbType_get_enum_type_values(
      SymbType_get_array_subtype(SymbTable_get_variable_array_type(st, var("q"))));
  node_ptr values = SymbType_get_enum_type_values(
      SymbType_get_array_subtype(SymbTable_get_variable_array_type(copy, q)));
  EXPECT_EQ(NodeAnonymizerBase_map_expr(base, old_values), values);
  EXPECT_EQ(values, SymbType_get_enum_type_values(SymbTable_get_var_type(copy, n(ARRAY, q, num(1)))));
  SymbTable_destroy(copy);
  NodeAnonymizerST_destroy(anon);
}

}  // namespace
