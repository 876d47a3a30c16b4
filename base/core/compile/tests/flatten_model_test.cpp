// Module instantiation, type instantiation and the semantic checks, on
// small models read by the model reader and flattened from module main.
#include "compile_model_env.h"

#include <vector>

#include "base/core/opt/opt.h"

namespace {

class FlattenModelTest : public CompileModelTest {};

struct RejectedModel {
  const char* what;
  const char* model;
  const char* message; /* a part of the error text */
};

class RejectedModelTest : public FlattenModelTest,
                          public testing::WithParamInterface<RejectedModel> {};

TEST_P(RejectedModelTest, FailsWithItsMessage)
{
  const RejectedModel& c = GetParam();
  EXPECT_FALSE(flatten(c.model)) << c.what;
  EXPECT_NE(std::string::npos, take_err().find(c.message)) << c.what;
}

const RejectedModel rejected_models[] = {
    {"main_parameters", "MODULE main(a)\nVAR x : boolean;\n",
     "module 'main' cannot have formal parameters"},
    {"recursive_module", "MODULE m\nVAR s : n;\nMODULE n\nVAR t : m;\nMODULE main\nVAR a : m;\n",
     "module \"m\" is recursively defined"},
    {"undefined_module", "MODULE main\nVAR a : nothere;\n", "\"nothere\" undefined"},
    {"too_few_actuals", "MODULE m(p, q)\nMODULE main\nVAR a : m(1);\n",
     "While creating instance a\nfile"},
    {"too_many_actuals", "MODULE m(p)\nMODULE main\nVAR a : m(1, 2);\n", "too many actual parameters"},
    {"assigned_twice", "MODULE main\nVAR x : boolean;\nASSIGN\nx := TRUE;\nx := FALSE;\n",
     "line 5: variable is assigned more than once: x"},
    {"init_twice", "MODULE main\nVAR x : boolean;\nASSIGN\ninit(x) := TRUE;\ninit(x) := FALSE;\n",
     "variable is assigned more than once: x"},
    {"nested_next_through_define",
     "MODULE main\nVAR x : boolean;\nDEFINE d := next(x);\nTRANS next(d)\n", "Nested next operator.\n"},
    {"unexpected_next_in_init", "MODULE main\nVAR x : boolean;\nDEFINE d := next(x);\nINIT d\n",
     "Unexpected next operator.\n"},
    {"direct_and_next_assignment", "MODULE main\nVAR x : boolean;\nASSIGN\nx := TRUE;\nnext(x) := FALSE;\n",
     "line 4: assigned x, line 5: assigned next(x)"},
    {"direct_and_init_assignment", "MODULE main\nVAR x : boolean;\nASSIGN\ninit(x) := TRUE;\nx := FALSE;\n",
     "line 5: assigned x, line 4: assigned init(x)"},
    {"next_of_input", "MODULE main\nIVAR i : boolean;\nASSIGN\nnext(i) := TRUE;\n",
     "illegal assignment of next value to input variable \"i\""},
    {"init_of_input", "MODULE main\nIVAR i : boolean;\nASSIGN\ninit(i) := TRUE;\n",
     "illegal assignment of initial value to input variable \"i\""},
    {"frozen_assigned", "MODULE main\nFROZENVAR f : boolean;\nASSIGN\nf := TRUE;\n",
     "illegal assignment to frozen variable \"f\". Assignment of an initial value only is allowed."},
    {"frozen_next_assigned", "MODULE main\nFROZENVAR f : boolean;\nASSIGN\nnext(f) := TRUE;\n",
     "illegal assignment to frozen variable \"f\""},
    {"circular_next",
     "MODULE main\nVAR a : boolean; b : boolean;\nASSIGN\nnext(a) := next(b);\nnext(b) := next(a);\n",
     "recursively defined: next(a)\nin definition of next(b) at line 5\nin definition of next(a) at line 4\n"},
    {"circular_current", "MODULE main\nVAR a : boolean; b : boolean;\nASSIGN\na := b;\nb := a;\n",
     "recursively defined: a\n"},
    {"circular_through_define",
     "MODULE main\nVAR a : boolean;\nDEFINE d := a;\nASSIGN\na := d;\n", "recursively defined: a"},
    {"init_with_input", "MODULE main\nVAR x : boolean;\nIVAR i : boolean;\nINIT x = i\n",
     "INIT expression contains input variables:\n"},
    {"invar_with_input", "MODULE main\nVAR x : boolean;\nIVAR i : boolean;\nINVAR x = i\n",
     "INVAR expression contains input variables:\n"},
    {"next_of_input_in_trans",
     "MODULE main\nVAR x : boolean;\nIVAR i : boolean;\nDEFINE d := next(i);\nTRANS x = d\n",
     "\"next\" expression contains input variables:\n"},
    {"assignment_with_input", "MODULE main\nVAR x : boolean;\nIVAR i : boolean;\nASSIGN\ninit(x) := i;\n",
     "Assignment of init(x) contains input variables, which is not allowed."},
    {"property_name_twice", "MODULE main\nVAR x : boolean;\nLTLSPEC NAME p := G x;\nLTLSPEC NAME p := F x;\n",
     "multiple declaration of identifier: p"},
    {"urgent_untimed", "MODULE main\nVAR x : boolean;\nURGENT x\n", "URGENT is not allowed in untimed models"},
    {"variable_twice", "MODULE main\nVAR x : boolean;\nVAR x : boolean;\n",
     "multiple declaration of identifier: x"},
    {"variable_over_parameter", "MODULE m(p)\nVAR p : boolean;\nMODULE main\nVAR a : m(TRUE);\n",
     "previously declared as parameter"},
    {"empty_range", "MODULE main\nVAR x : 3..1;\n", "empty range type 3..1 for x"},
    {"enum_with_true", "MODULE main\nVAR x : {a, TRUE};\n", "Invalid enumerative value"},
    {"dotted_enum_value", "MODULE main\nVAR x : {a, b.c};\n", "unexpected \".\" in a costant name"},
    {"empty_array", "MODULE main\nVAR x : array 2..1 of boolean;\n",
     "Unexpected empty array index range for variable 'x': 2..1\nfile"},
    {"function_enum_result", "MODULE main\nFUN f : boolean -> {a, b};\n",
     "Declaration of function 'f':\nError: Currently allowed return types are boolean, integer, real "
     "and (un)signed words\n"},
    {"function_enum_argument", "MODULE main\nFUN f : {a, b} * boolean -> boolean;\n",
     "Error: Currently allowed arguments types are boolean, integer, real and (un)signed words\n"},
    {"noncontinuous_untimed", "MODULE main\nVAR x : integer noncontinuous;\n",
     "`noncontinuous` can be used only in timed models"},
    /* constructs that only the extension layer types and prints */
    {"real_constant", "MODULE main\nVAR x : real;\nASSIGN init(x) := 1.5;\n",
     "line 3: real constant 1.5 is not supported by this build"},
    {"huge_real_constant", "MODULE main\nVAR x : real;\nASSIGN init(x) := 1e400;\n",
     "real constant 1e400 is not supported by this build"},
    {"fraction_constant", "MODULE main\nVAR x : real;\nINVAR x = f'1/2;\n",
     "real constant f'1/2 is not supported by this build"},
    {"function_call", "MODULE main\nVAR x : boolean;\nFUN f : boolean -> boolean;\nINVAR f(x);\n",
     "line 4: function call f(...) is not supported by this build"},
    {"timed_next", "MODULE main\nVAR x : boolean;\nLTLSPEC X~ x;\n",
     "timed operator X~ is not supported by this build"},
    {"first_in_line_order",
     "MODULE main\nVAR x : real;\nDEFINE d := sin(x);\nINVAR x = 2.5;\nDEFINE e := PI;\n",
     "line 3: function sin is not supported by this build"},
    {"floor_of_real", "MODULE main\nVAR x : real;\nINVAR floor(x) = 1;\n",
     "function floor is not supported by this build"},
};

INSTANTIATE_TEST_SUITE_P(Models, RejectedModelTest, testing::ValuesIn(rejected_models),
                         [](const testing::TestParamInfo<RejectedModel>& info) {
                           return std::string(info.param.what);
                         });

TEST_F(FlattenModelTest, AcceptsInitialValueOfFrozenAndSameNameInTwoInstances)
{
  EXPECT_TRUE(flatten("MODULE m\nVAR x : boolean;\nLTLSPEC NAME p := G x;\n"
                      "MODULE main\nFROZENVAR f : boolean;\nVAR a : m; b : m;\n"
                      "ASSIGN init(f) := TRUE;\n"))
      << take_err();
  node_ptr specs = FlatHierarchy_get_ltlspec(fh);
  ASSERT_EQ(2, node_list_length(specs));
  EXPECT_EQ("a.p", str(node_get_right(node_get_left(specs))));
  EXPECT_EQ("b.p", str(node_get_right(node_get_left(node_get_right(specs)))));
}

TEST_F(FlattenModelTest, ArrayDeclaresElementsAndIndexConstants)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR a : array 1..3 of boolean;\n")) << take_err();
  EXPECT_TRUE(SymbTable_is_symbol_variable_array(st, var("a")));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(SymbTable_is_symbol_state_var(st, n(ARRAY, var("a"), num(i))));
    EXPECT_TRUE(SymbTable_is_symbol_constant(st, num(i)));
  }
  EXPECT_EQ("a[1], a[2], a[3]", members(Set_copy(FlatHierarchy_get_vars(fh))));
}

TEST_F(FlattenModelTest, SingleValueVariableBecomesConstantUnlessKept)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR x : 0..0;\nVAR y : boolean;\n"));
  EXPECT_TRUE(SymbTable_is_symbol_define(st, var("x")));
  EXPECT_EQ("WARNING: single-value variable 'x' has been stored as a constant\n", take_err());
  EXPECT_EQ("y", members(Set_copy(FlatHierarchy_get_vars(fh))));
}

TEST_F(FlattenModelTest, SingleValueVariableKept)
{
  set_keep_single_value_vars(opts());
  ASSERT_TRUE(flatten("MODULE main\nVAR x : 0..0;\n"));
  EXPECT_TRUE(SymbTable_is_symbol_state_var(st, var("x")));
  EXPECT_EQ("", take_err());
}

TEST_F(FlattenModelTest, ExpandedWordArrays)
{
  set_expand_wordarrays(opts());
  EXPECT_FALSE(flatten("MODULE main\nVAR w : array word[32] of boolean;\n"));
  EXPECT_NE(std::string::npos,
            take_err().find("Size of wordarray too large: 32 bits\nMaximum allowed value for "
                            "expansion is 31 bits (0-2^31)"));
}

TEST_F(FlattenModelTest, ExpandedSmallWordArrayIsAnArrayOfFour)
{
  set_expand_wordarrays(opts());
  ASSERT_TRUE(flatten("MODULE main\nVAR w : array word[2] of boolean;\n")) << take_err();
  SymbType_ptr type = SymbTable_get_variable_array_type(st, var("w"));
  ASSERT_TRUE(SymbType_is_array(type));
  EXPECT_EQ(0, SymbType_get_array_lower_bound(type));
  EXPECT_EQ(3, SymbType_get_array_upper_bound(type));
  EXPECT_EQ(4, Set_get_size(FlatHierarchy_get_vars(fh)));
}

TEST_F(FlattenModelTest, InstancesParametersAndSections)
{
  ASSERT_TRUE(flatten("MODULE m(p)\nVAR x : boolean;\nDEFINE d := x & p;\n"
                      "ASSIGN init(x) := p;\nINIT x\nTRANS next(x) = d\nJUSTICE x\n"
                      "MODULE main\nVAR y : boolean;\na : m(y);\n"))
      << take_err();
  EXPECT_TRUE(SymbTable_is_symbol_parameter(st, dot(var("a"), "p")));
  EXPECT_TRUE(SymbTable_is_symbol_define(st, dot(var("a"), "d")));
  EXPECT_EQ("y, a.x", members(Set_copy(FlatHierarchy_get_vars(fh))));
  node_ptr init_section = FlatHierarchy_get_init(fh);
  EXPECT_EQ(Nil, node_get_left(init_section)); /* the first AND has an empty left operand */
  EXPECT_EQ("a.x", str(node_get_right(init_section)));
  EXPECT_EQ("y", str(FlatHierarchy_lookup_assign(fh, init(dot(var("a"), "x")))));
  EXPECT_EQ(1, node_list_length(FlatHierarchy_get_justice(fh)));
  /* the variables' constraints: TRANS attached to next(a.x) and next(y) */
  EXPECT_NE(Nil, FlatHierarchy_get_var_constraints(fh, next(dot(var("a"), "x"))));
  EXPECT_NE(Nil, FlatHierarchy_get_var_constraints(fh, next(var("y"))));
}

TEST_F(FlattenModelTest, ProcessesGetSelectorRunningAndNestedCases)
{
  ASSERT_TRUE(flatten("MODULE p(v)\nASSIGN next(v) := !v;\n"
                      "MODULE main\nVAR x : boolean;\na : process p(x);\nb : process p(x);\n"))
      << take_err();
  node_ptr selector = var("_process_selector_");
  ASSERT_TRUE(SymbTable_is_symbol_input_var(st, selector));
  EXPECT_EQ("{main, b, a}", str(SymbType_to_node(SymbTable_get_var_type(st, selector), nm)));
  EXPECT_EQ("_process_selector_ = main", str(SymbTable_get_define_body(st, var("running"))));
  EXPECT_EQ("_process_selector_ = a", str(SymbTable_get_define_body(st, dot(var("a"), "running"))));
  EXPECT_EQ("case\nb.running : !x;\na.running : !x;\nTRUE : x;\nesac",
            str(FlatHierarchy_lookup_assign(fh, next(var("x")))));
  /* processes last met first, main last */
  node_ptr assign = FlatHierarchy_get_assign(fh);
  ASSERT_EQ(3, node_list_length(assign));
  EXPECT_EQ("b", str(node_get_left(node_get_left(assign))));
  EXPECT_EQ(Nil, node_get_left(node_get_left(node_get_right(node_get_right(assign)))));
  EXPECT_NE(std::string::npos, take_err().find("Processes are still supported, but deprecated."));
}

TEST_F(FlattenModelTest, SyntacticChecksCanBeSkipped)
{
  set_disable_syntactic_checks(opts());
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* out = open_memstream(&out_buf, &out_len);
  StreamMgr_set_output_stream(streams(), out);
  EXPECT_TRUE(flatten("MODULE main\nVAR x : boolean;\nASSIGN\nx := TRUE;\nnext(x) := FALSE;\n"));
  fflush(out);
  EXPECT_EQ("WARNING *** Input model well-formance check skipped ***\n", std::string(out_buf, out_len));
  StreamMgr_set_output_stream(streams(), stdout); /* closes the memory stream */
  free(out_buf);
}

TEST_F(FlattenModelTest, CaseCheckWarnsOnlyForOpenConditions)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR x : 0..3;\nDEFINE\nd := case x = 1 : 2; TRUE : 3; esac;\n"
                      "e := case x = 1 : 2; x = 3 : 3; esac;\n"));
  take_err();
  Compile_check_case(st, Compile_flatten_expression_expanding_defines(st, var("d"), Nil));
  EXPECT_EQ("", take_err());
  Compile_check_case(st, Compile_flatten_expression_expanding_defines(st, var("e"), Nil));
  EXPECT_NE(std::string::npos,
            take_err().find("CASE expression might contain not exhaustive conditions.\n"));
}

/* The compiler installs the option table's builder of value nodes when it
   starts: an enumerative option's values come as the model's atoms. */
TEST_F(FlattenModelTest, OptionValuesAsAtoms)
{
  const Opts_EnumRec values[] = {{"low", 0}, {"mid", 1}, {"high", 2}};
  OptsHandler_ptr opts = OptsHandler_get(env);
  ASSERT_TRUE(OptsHandler_register_enum_option(opts, "test_level", "low", values, 3, false));
  int count = 0;
  node_ptr list = OptsHandler_get_enum_option_values_as_nodes(opts, env, "test_level", &count);
  EXPECT_EQ(3, count);
  std::vector<node_ptr> got;
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) got.push_back(node_get_left(l));
  EXPECT_EQ((std::vector<node_ptr>{atom("low"), atom("mid"), atom("high")}), got);
  EXPECT_EQ(Nil, OptsHandler_get_enum_option_values_as_nodes(opts, env, "no_such_option", &count));
  EXPECT_EQ(0, count);
}

/* A module declared twice stops the module table half filled; the table
   is still freed by the flattener's clean-up, and a new attempt reports
   the same error. */
TEST_F(FlattenModelTest, ModuleDeclaredTwiceLeavesNoTable)
{
  ASSERT_TRUE(read("MODULE main\nVAR x : boolean;\nMODULE main\nVAR y : boolean;\n"));
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { CompileFlatten_init_flattener(env); }));
    EXPECT_NE(std::string::npos, take_err().find("multiple declaration of identifier: main"));
    CompileFlatten_quit_flattener(env);
    EXPECT_EQ(Nil, CompileFlatten_lookup_module(env, atom("main")));
  }
}

/* A constant array over an array type flattens to an array structure,
   whose element list the input and case checks walk as elements. */
TEST_F(FlattenModelTest, ConstantArrayOverArrayPassesTheChecks)
{
  ASSERT_TRUE(flatten("MODULE main\nVAR x : array 0..0 of boolean;\nIVAR i : boolean;\n"
                      "DEFINE d := CONSTARRAY(typeof(x), case x[0] : i; esac);\n"
                      "TRANS d[0] = x[0];\n"))
      << take_err();
  Compile_check_case(st, SymbTable_get_define_flatten_body(st, var("d")));
  EXPECT_NE(std::string::npos,
            take_err().find("CASE expression might contain not exhaustive conditions.\n"));
}

TEST_F(FlattenModelTest, ConstantArrayElementsAreCheckedForNextOfInputs)
{
  EXPECT_FALSE(flatten("MODULE main\nVAR x : array 0..1 of boolean;\nIVAR i : boolean;\n"
                       "DEFINE d := CONSTARRAY(typeof(x), next(i));\nTRANS d[0] = x[0];\n"));
  EXPECT_NE(std::string::npos, take_err().find("\"next\" expression contains input variables:\n"));
}

}  // namespace
