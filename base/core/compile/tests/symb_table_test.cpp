// Symbol table, layers and symbol cache: layer order and classes,
// declarations, removals, counters, triggers, iteration order, compaction,
// fresh names, handled hashes, copies, variable arrays and categories.
#include "base/core/compile/symb_table/SymbTable.h"

#include "base/core/compile/symb_table/SymbTable_private.h"

#include <vector>

#include "compile_test_env.h"

namespace {

class SymbTableTest : public CompileTest {
 protected:
  std::vector<std::string> layer_names()
  {
    std::vector<std::string> names;
    NodeList_ptr layers = SymbTable_get_layers(st);
    for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      names.push_back(SymbLayer_get_name(SYMB_LAYER(NodeList_get_elem_at(layers, it))));
    }
    return names;
  }
  std::vector<std::string> class_names(const char* class_name)
  {
    std::vector<std::string> names;
    array_t* a = SymbTable_get_class_layer_names(st, class_name);
    for (int i = 0; a != NULL && i < array_n(a); ++i) names.push_back(array_fetch(char*, a, i));
    return names;
  }
  std::vector<node_ptr> iterate(unsigned int mask)
  {
    std::vector<node_ptr> result;
    SymbTableIter iter;
    for (SymbTable_gen_iter(st, &iter, mask); !SymbTable_iter_is_end(st, &iter);
         SymbTable_iter_next(st, &iter)) {
      result.push_back(SymbTable_iter_get_symbol(st, &iter));
    }
    return result;
  }
  std::vector<node_ptr> to_vector(NodeList_ptr list)
  {
    std::vector<node_ptr> result;
    for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      result.push_back(NodeList_get_elem_at(list, it));
    }
    NodeList_destroy(list);
    return result;
  }
  node_ptr var_i(int i)
  {
    return var(("v" + std::to_string(i)).c_str());
  }
};

/* Records every trigger call as "action:name". */
std::vector<std::string>* trigger_log = nullptr;
void record_trigger(const SymbTable_ptr table, const node_ptr sym, SymbTriggerAction action, void* arg)
{
  UNUSED_PARAM(table);
  UNUSED_PARAM(arg);
  const char* names[] = {"add", "remove", "redeclare"};
  trigger_log->push_back(std::string(names[action]) + ":" +
                         UStringMgr_get_string_text((UString_ptr)node_get_left(node_get_right(sym))));
}

TEST_F(SymbTableTest, LayerNamesAndInsertionOrder)
{
  SymbTable_create_layer(st, NULL, LAYER_INSERT_DEFAULT);
  SymbTable_create_layer_extended(st, "pfx", LAYER_INSERT_LAST, true);
  SymbTable_create_layer(st, NULL, LAYER_INSERT_LAST);
  EXPECT_EQ((std::vector<std::string>{"__TempLayer_0", "pfx1", "__TempLayer_2"}), layer_names());

  SymbTable_create_layer(st, "P1", LAYER_INSERT_FIRST_ALWAYS);
  SymbTable_create_layer(st, "F1", LAYER_INSERT_FIRST);
  SymbTable_create_layer(st, "F2", LAYER_INSERT_FIRST);
  SymbTable_create_layer(st, "P2", LAYER_INSERT_FIRST_ALWAYS);
  SymbTable_create_layer(st, "D", LAYER_INSERT_DEFAULT);
  EXPECT_EQ((std::vector<std::string>{"P2", "P1", "F2", "F1", "__TempLayer_0", "pfx1",
                                      "__TempLayer_2", "D"}),
            layer_names());
  EXPECT_TRUE(SymbTable_has_layer(st, "F1"));
  EXPECT_EQ(LAYER_INSERT_LAST, SymbLayer_get_insert_policy(SymbTable_get_layer(st, "D")));
  EXPECT_EQ(nullptr, SymbTable_get_layer(st, NULL));
}

TEST_F(SymbTableTest, LastAlwaysLayerStaysLast)
{
  SymbTable_create_layer(st, "L", LAYER_INSERT_LAST_ALWAYS);
  SymbTable_create_layer(st, "M", LAYER_INSERT_LAST);
  SymbTable_create_layer(st, "F", LAYER_INSERT_FIRST);
  EXPECT_EQ((std::vector<std::string>{"F", "M", "L"}), layer_names());
}

TEST_F(SymbTableTest, ClassesKeepOrderWhenALayerGoes)
{
  for (const char* name : {"a", "b", "c"}) {
    SymbTable_create_layer(st, name, LAYER_INSERT_DEFAULT);
    SymbTable_layer_add_to_class(st, name, "K1");
  }
  SymbTable_layer_add_to_class(st, "b", "K2");
  SymbTable_layer_add_to_class(st, "c", "K2");
  SymbTable_layer_add_to_class(st, "b", "K2"); /* already there */
  EXPECT_EQ((std::vector<std::string>{"b", "c"}), class_names("K2"));
  EXPECT_STREQ("K1", SymbTable_get_class_of_layer(st, "b"));

  SymbTable_remove_layer(st, SymbTable_get_layer(st, "b"));
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), class_names("K1"));
  EXPECT_EQ((std::vector<std::string>{"c"}), class_names("K2"));
  EXPECT_FALSE(SymbTable_has_layer(st, "b"));

  SymbTable_set_default_layers_class_name(st, "K2");
  EXPECT_TRUE(SymbTable_is_layer_in_class(st, "c", NULL));
  SymbTable_rename_layer(st, "c", "z");
  EXPECT_EQ((std::vector<std::string>{"a", "z"}), class_names("K1"));
  EXPECT_TRUE(SymbTable_has_layer(st, "z"));
  EXPECT_FALSE(SymbTable_has_layer(st, "c"));
}

TEST_F(SymbTableTest, DeclarationsCountersAndDeclarationOrder)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  SymbLayer_ptr b = SymbTable_create_layer(st, "B", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(b, var("x"), boolean_type());
  SymbLayer_declare_input_var(a, var("i"), enum_type({atom("r"), atom("g")}));
  SymbLayer_declare_frozen_var(b, var("f"), boolean_type());
  SymbLayer_declare_define(a, var("d"), Nil, n(AND, var("x"), var("f")));
  SymbLayer_declare_constant(a, atom("r"));
  SymbLayer_declare_constant(b, atom("r"));
  SymbLayer_declare_parameter(a, var("p"), Nil, var("x"));

  EXPECT_EQ((std::vector<node_ptr>{var("x"), var("i"), var("f"), var("d"), atom("r"), var("p")}),
            iterate(SYMB_KIND_ALL));
  EXPECT_EQ((std::vector<node_ptr>{var("x"), var("f")}), iterate(SYMB_KIND_STATE_FROZEN_VARS));
  EXPECT_EQ(3, SymbTable_get_vars_num(st));
  EXPECT_EQ(1, SymbTable_get_constants_num(st));
  EXPECT_EQ(6, SymbTable_get_symbols_num(st));
  EXPECT_EQ(1, SymbLayer_get_constants_num(a));
  EXPECT_EQ(1, SymbLayer_get_constants_num(b));
  EXPECT_EQ(1, SymbLayer_get_bool_state_vars_num(b));
  EXPECT_EQ(1, SymbLayer_get_bool_frozen_vars_num(b));
  EXPECT_EQ(0, SymbLayer_get_bool_input_vars_num(a));
  EXPECT_TRUE(SymbTable_contains_enum_vars(st));
  EXPECT_TRUE(SymbTable_is_symbol_bool_var(st, var("x")));
  EXPECT_EQ(a, SymbTable_get_layer_of_symbol(st, atom("r")));
  EXPECT_EQ(b, SymbTable_get_layer_of_var(st, var("x")));
  EXPECT_EQ(nullptr, SymbTable_get_layer_of_define(st, var("x")));

  SymbLayer_redeclare_state_as_frozen_var(b, var("x"));
  EXPECT_TRUE(SymbTable_is_symbol_frozen_var(st, var("x")));
  EXPECT_EQ(2, SymbLayer_get_bool_frozen_vars_num(b));
  EXPECT_EQ(0, SymbLayer_get_state_vars_num(b));

  /* The constant stays declared until the last layer holding it goes. */
  SymbTable_remove_layer(st, a);
  EXPECT_TRUE(SymbTable_is_symbol_constant(st, atom("r")));
  EXPECT_FALSE(SymbTable_is_symbol_declared(st, var("i")));
  SymbTable_remove_layer(st, b);
  EXPECT_FALSE(SymbTable_is_symbol_declared(st, atom("r")));
  EXPECT_EQ(0, SymbTable_get_symbols_num(st));
}

TEST_F(SymbTableTest, RefusedDeclarationEndsTheRun)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  SymbLayer_ptr b = SymbTable_create_layer(st, "B", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(a, var("x"), boolean_type());
  EXPECT_FALSE(SymbLayer_can_declare_var(b, var("x")));
  EXPECT_EXIT_1(SymbLayer_declare_input_var(b, var("x"), boolean_type()),
                "Error: Cannot declare input variable 'x'\n(.|\n)*internal error(.|\n)*Symbol already declared");
  EXPECT_EXIT_1(SymbLayer_declare_define(b, var("x"), Nil, num(1)),
                "Cannot declare DEFINE 'x'(.|\n)*SymbLayer_declare_define: name already declared");
}

TEST_F(SymbTableTest, TriggersOnAddRemoveAndRedeclare)
{
  std::vector<std::string> log;
  trigger_log = &log;
  SymbTable_add_trigger(st, record_trigger, SYMB_TRIGGER_ADD, NULL, false);
  SymbTable_add_trigger(st, record_trigger, SYMB_TRIGGER_REMOVE, NULL, false);
  SymbTable_add_trigger(st, record_trigger, SYMB_TRIGGER_REDECLARE, NULL, false);
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(a, var("x"), boolean_type());
  SymbLayer_remove_var(a, var("x"));
  SymbLayer_declare_input_var(a, var("x"), boolean_type());
  EXPECT_EQ((std::vector<std::string>{"add:x", "remove:x", "add:x", "redeclare:x"}), log);

  /* Removing the last trigger of an action ends its calls. */
  SymbTable_remove_trigger(st, record_trigger, SYMB_TRIGGER_REMOVE);
  SymbTable_remove_trigger(st, record_trigger, SYMB_TRIGGER_REMOVE);
  log.clear();
  SymbLayer_remove_symbol(a, var("x"));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(SymbTable_is_symbol_declared(st, var("x")));
  trigger_log = nullptr;
}

TEST_F(SymbTableTest, CacheCompactsOnlyAboveThreeQuartersHoles)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  for (int i = 0; i < 200; ++i) SymbLayer_declare_state_var(a, var_i(i), boolean_type());
  ASSERT_EQ(256u, symb_cache_get_capacity(st->cache));
  /* Remove all but every 30th of the first 200 (7 remain: 0, 30, ..., 180). */
  int removed = 0;
  for (int i = 0; i < 200 && removed < 192; ++i) {
    if (i % 30 == 0) continue;
    SymbLayer_remove_var(a, var_i(i));
    ++removed;
  }
  EXPECT_EQ(8, SymbTable_get_vars_num(st));
  /* 192 holes in 256 slots (the cache's and the layer's): not compacted
     yet; the 193rd compacts both. */
  EXPECT_EQ(256u, symb_cache_get_capacity(st->cache));
  EXPECT_EQ(256u, symb_layer_get_capacity(a));
  SymbLayer_remove_var(a, var_i(199));
  EXPECT_EQ(128u, symb_cache_get_capacity(st->cache));
  EXPECT_EQ(128u, symb_layer_get_capacity(a));
  std::vector<node_ptr> expected;
  for (int i = 0; i < 200; i += 30) expected.push_back(var_i(i));
  EXPECT_EQ(expected, iterate(SYMB_KIND_ALL));
  SymbTableIter iter;
  SymbLayer_gen_iter(a, &iter, SYMB_KIND_ALL);
  EXPECT_EQ(expected, to_vector(SymbLayer_iter_to_list(a, iter)));
}

TEST_F(SymbTableTest, LayerOfSixteenSlotsCompactsAtThirteenthHole)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  for (int i = 0; i < 16; ++i) SymbLayer_declare_state_var(a, var_i(i), boolean_type());
  ASSERT_EQ(16u, symb_layer_get_capacity(a));
  for (int i = 0; i < 12; ++i) SymbLayer_remove_var(a, var_i(i));
  EXPECT_EQ(16u, symb_layer_get_capacity(a));
  SymbLayer_remove_var(a, var_i(12));
  EXPECT_EQ(8u, symb_layer_get_capacity(a));
  SymbTableIter iter;
  SymbLayer_gen_iter(a, &iter, SYMB_KIND_ALL);
  EXPECT_EQ((std::vector<node_ptr>{var_i(13), var_i(14), var_i(15)}), to_vector(SymbLayer_iter_to_list(a, iter)));
}

TEST_F(SymbTableTest, FreshAndDeterminizationNames)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  node_ptr first = SymbTable_get_fresh_symbol_name(st, NULL);
  std::string text = str(first);
  ASSERT_EQ(0u, text.rfind("__fresh_var_", 0)) << text;
  const int counter = std::stoi(text.substr(12));
  /* Declaring the next name makes the table skip it. */
  SymbLayer_declare_state_var(a, var(("__fresh_var_" + std::to_string(counter + 1)).c_str()), boolean_type());
  EXPECT_EQ("__fresh_var_" + std::to_string(counter + 2), str(SymbTable_get_fresh_symbol_name(st, NULL)));
  EXPECT_EQ(0u, str(SymbTable_get_fresh_symbol_name(st, "pre_")).rfind("pre_", 0));

  SymbLayer_declare_state_var(a, var("__det_0"), boolean_type());
  EXPECT_EQ(var("__det_1"), SymbTable_get_determinization_var_name(st));
  EXPECT_EQ(var("__det_2"), SymbTable_get_determinization_var_name(st));
}

TEST_F(SymbTableTest, FreshNamesAreCountedPerEnvironment)
{
  /* each environment numbers from 0; its tables, copies included, share
     one count */
  EXPECT_EQ("__fresh_var_0", str(SymbTable_get_fresh_symbol_name(st, NULL)));
  SymbTable_ptr copy = SymbTable_copy(st, NULL);
  EXPECT_EQ("__fresh_var_1", str(SymbTable_get_fresh_symbol_name(copy, NULL)));
  EXPECT_EQ("__expr2", str(SymbTable_get_fresh_symbol_name(st, "__expr")));
  SymbTable_destroy(copy);
}

TEST_F(SymbTableTest, HandledHashIsSharedAndEmptiedByRemovals)
{
  hash_ptr h1 = SymbTable_get_handled_hash_ptr(st, "fdh", NULL, NULL, SymbTablePkg_delete_entry, NULL,
                                               symb_table_handled_hash_clear_trigger, NULL);
  hash_ptr h2 = SymbTable_get_handled_hash_ptr(st, "fdh", NULL, NULL, NULL, NULL, NULL, NULL);
  EXPECT_EQ(h1, h2);
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(a, var("x"), boolean_type());
  insert_assoc(h1, var("x"), num(1));
  insert_assoc(h1, var("y"), num(2));
  SymbLayer_remove_var(a, var("x"));
  EXPECT_EQ(0, h1->num_entries);

  hash_ptr plain = SymbTable_get_handled_hash_ptr(st, "plain", NULL, NULL, NULL, NULL,
                                                  symb_table_handled_hash_clear_trigger, NULL);
  insert_assoc(plain, var("y"), num(2));
  SymbLayer_declare_state_var(a, var("x"), boolean_type());
  SymbLayer_remove_var(a, var("x"));
  EXPECT_EQ(0, plain->num_entries);
}

TEST_F(SymbTableTest, CopyKeepsLayersClassesAndSymbolsButIsIndependent)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  SymbLayer_ptr f = SymbTable_create_layer(st, "F", LAYER_INSERT_FIRST);
  SymbTable_layer_add_to_class(st, "A", MODEL_LAYERS_CLASS);
  SymbLayer_declare_state_var(a, var("s"), enum_type({atom("r"), atom("g")}));
  SymbLayer_declare_input_var(f, var("i"), boolean_type());
  SymbLayer_declare_define(a, var("d"), Nil, n(NOT, var("s")));
  SymbLayer_declare_state_var(a, var("gone"), boolean_type());
  SymbTable_set_noncontinuous_var(st, var("s"));

  Set_t blacklist = Set_make_singleton(var("gone"));
  SymbTable_ptr copy = SymbTable_copy(st, blacklist);
  Set_release(blacklist);

  SymbLayer_ptr ca = SymbTable_get_layer(copy, "A");
  ASSERT_NE(nullptr, ca);
  EXPECT_STREQ(MODEL_LAYERS_CLASS, SymbTable_get_class_of_layer(copy, "A"));
  EXPECT_TRUE(SymbTable_is_symbol_state_var(copy, var("s")));
  EXPECT_TRUE(SymbTable_is_symbol_constant(copy, atom("g")));
  EXPECT_TRUE(SymbTable_is_symbol_input_var(copy, var("i")));
  EXPECT_TRUE(SymbTable_is_symbol_define(copy, var("d")));
  EXPECT_FALSE(SymbTable_is_symbol_declared(copy, var("gone")));
  EXPECT_TRUE(SymbTable_is_noncontinuous_var(copy, var("s")));
  EXPECT_TRUE(SymbType_equals(SymbTable_get_var_type(st, var("s")), SymbTable_get_var_type(copy, var("s"))));
  /* layer by layer: F's symbols first */
  SymbTableIter iter;
  SymbTable_gen_iter(copy, &iter, SYMB_KIND_VARS);
  EXPECT_EQ(var("i"), SymbTable_iter_get_symbol(copy, &iter));

  SymbLayer_remove_var(ca, var("s"));
  EXPECT_FALSE(SymbTable_is_symbol_declared(copy, var("s")));
  EXPECT_TRUE(SymbTable_is_symbol_state_var(st, var("s")));
  EXPECT_TRUE(SymbTable_is_noncontinuous_var(st, var("s")));
  EXPECT_FALSE(SymbTable_is_noncontinuous_var(copy, var("s")));
  SymbTable_destroy(copy);
}

TEST_F(SymbTableTest, VariableArrays)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  /* m : array 1..2 of array 0..1 of boolean */
  SymbType_ptr inner = SymbType_create_array(boolean_type(), 0, 1);
  SymbLayer_declare_variable_array(a, var("m"), SymbType_create_array(inner, 1, 2));
  for (int i = 1; i <= 2; ++i) {
    node_ptr row = n(ARRAY, var("m"), num(i));
    SymbLayer_declare_variable_array(a, row, SymbType_create_array(boolean_type(), 0, 1));
    for (int j = 0; j <= 1; ++j) SymbLayer_declare_input_var(a, n(ARRAY, row, num(j)), boolean_type());
  }
  node_ptr m1_0 = n(ARRAY, n(ARRAY, var("m"), num(1)), num(0));
  EXPECT_TRUE(SymbTable_is_variable_array_element(st, n(ARRAY, var("m"), num(2))));
  EXPECT_FALSE(SymbTable_is_variable_array_element(st, n(ARRAY, var("m"), num(3))));
  EXPECT_TRUE(SymbTable_is_variable_array_element(st, m1_0));
  EXPECT_TRUE(SymbTable_is_not_variable_array_element(st, var("m")));
  EXPECT_EQ(var("m"), SymbTable_get_variable_array_root(st, m1_0));
  EXPECT_EQ(m1_0, SymbTable_get_variable_array_first_element(st, var("m")));
  EXPECT_EQ(n(ARRAY, n(ARRAY, var("m"), num(2)), num(1)), SymbTable_get_variable_array_last_element(st, var("m")));
  EXPECT_TRUE(SymbTable_is_input_variable_array(st, var("m")));
  EXPECT_FALSE(SymbTable_is_state_variable_array(st, var("m")));
  EXPECT_TRUE(SymbTable_contains_variable_arrays(st));

  SymbTableIter iter;
  SymbLayer_gen_iter(a, &iter, SYMB_KIND_ALL);
  SymbLayer_iter_set_filter(a, &iter, symb_table_filter_layer_not_array_elements, st);
  EXPECT_EQ(1u, SymbLayer_iter_count(a, iter));
}

TEST_F(SymbTableTest, CategoriesOfDefines)
{
  SymbLayer_ptr a = SymbTable_create_layer(st, "A", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(a, var("x"), boolean_type());
  SymbLayer_declare_input_var(a, var("i"), boolean_type());
  SymbLayer_declare_define(a, var("d"), Nil, n(AND, atom("x"), atom("i")));
  SymbLayer_declare_define(a, var("e"), Nil, n(NEXT, atom("x")));
  SymbLayer_declare_define(a, var("f"), Nil, n(AND, atom("d"), n(NEXT, atom("x"))));
  SymbLayer_declare_define(a, var("k"), Nil, n(PLUS, num(3), num(5)));
  SymbLayer_declare_array_define(a, var("ad"), Nil, n(ARRAY_DEF, n(CONS, atom("x"), n(CONS, atom("x"), Nil))));

  struct Case {
    node_ptr name;
    SymbCategory category;
    const char* text;
  };
  std::vector<Case> cases = {{var("x"), SYMBOL_STATE_VAR, "state variable"},
                             {var("i"), SYMBOL_INPUT_VAR, "input variable"},
                             {var("d"), SYMBOL_STATE_INPUT_DEFINE, "state input define"},
                             {var("e"), SYMBOL_NEXT_DEFINE, "next define"},
                             {var("f"), SYMBOL_STATE_INPUT_NEXT_DEFINE, "state input next define"},
                             {var("k"), SYMBOL_CONSTANT, "constant"},
                             {n(ARRAY, var("ad"), num(1)), SYMBOL_STATE_DEFINE, "state define"},
                             {var("nothing"), SYMBOL_INVALID, "invalid"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.category, SymbTable_get_symbol_category(st, c.name)) << c.text;
    EXPECT_STREQ(c.text, SymbTable_sprint_category(st, c.name));
  }
  EXPECT_TRUE(symb_table_filter_state_frozen_symbols(st, var("k"), NULL));
  EXPECT_FALSE(symb_table_filter_state_frozen_symbols(st, var("d"), NULL));
  EXPECT_TRUE(symb_table_filter_state_input_symbols(st, var("d"), NULL));

  array_t* names = array_alloc(sizeof(char*), 1);
  array_insert_last(const char*, names, "A");
  EXPECT_EQ((std::vector<node_ptr>{var("x"), var("k")}), to_vector(SymbTable_get_layers_state_symbols(st, names)));
  EXPECT_EQ((std::vector<node_ptr>{var("i")}), to_vector(SymbTable_get_layers_input_symbols(st, names)));
  EXPECT_EQ((std::vector<node_ptr>{var("x"), var("i")}), to_vector(SymbTable_get_layers_vars(st, names)));
  array_free(names);
}

}  // namespace
