// The error and warning reporters of the core: exact texts and how each
// one ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/node/NodeMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/UStringMgr.h"
#include "tests/support/core_env.h"

namespace {

const std::string kLoc = "\nfile m.zdl: line 4: ";
const std::string kWarn = "\n********   WARNING   ********\n";
const std::string kEndWarn = "******** END WARNING ********\n";

struct ReporterCase {
  const char* name;
  std::function<void()> call;
  bool ends;  // the reporter ends the error (unwinds to the guard)
  std::string expected;
};

class ErrorMgrReportersTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    set_input_file(opts(), "m.zdl");
    nodes = NodeMgr_get(env);
    x = atom("x");
    y = atom("y");
  }
  void TearDown() override
  {
    current_line_number = 1;
    CoreEnvTest::TearDown();
  }

  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = UStringMgr_get(env);
    return NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, name)), Nil);
  }
  node_ptr find(int type, node_ptr l, node_ptr r = Nil)
  {
    return NodeMgr_find_node(nodes, type, l, r);
  }

  // Runs every case at line 4 inside a guarded block and checks the text
  // written on the error stream and whether the reporter ended the error.
  void check(const std::vector<ReporterCase>& cases)
  {
    for (const ReporterCase& c : cases) {
      current_line_number = 4;
      const boolean returned = ErrorMgr_guard(errmgr(), c.call);
      EXPECT_EQ(c.ends, !returned) << c.name;
      EXPECT_EQ(c.expected, take_err()) << c.name;
    }
  }

  ErrorMgr_ptr em() { return errmgr(); }

  NodeMgr_ptr nodes = nullptr;
  node_ptr x = Nil, y = Nil;
};

TEST_F(ErrorMgrReportersTest, ErrorsOnExpressions)
{
  node_ptr xy = find(AND, x, y);
  check({
      {"multiple_substitution", [&] { ErrorMgr_error_multiple_substitution(em(), x); }, true,
       kLoc + "Multiple substitution for x\n"},
      {"array_out_of_bounds", [&] { ErrorMgr_error_array_out_of_bounds(em(), 5, 0, 3); }, true,
       kLoc + "array index has value 5 which is outside of allowed range [0, 3]\n\n"},
      {"lhs_of_index", [&] { ErrorMgr_error_lhs_of_index_is_not_array(em()); }, true,
       kLoc + "left hand side of index sub-scripting is not an array\n"},
      {"div_by_zero", [&] { ErrorMgr_error_div_by_zero(em(), xy); }, true,
       kLoc + "Division by zero: (x & y)\n"},
      {"div_by_nonconst", [&] { ErrorMgr_error_div_by_nonconst(em(), x); }, true,
       kLoc + "Division by non constant expression: x\n"},
      {"div_by_nonword", [&] { ErrorMgr_error_div_by_nonword(em(), x); }, true,
       kLoc + "Division by non word expression: x\n"},
      {"type_error", [&] { ErrorMgr_error_type_error(em(), x); }, true,
       kLoc + "type error: value = x\n"},
      {"range_error", [&] { ErrorMgr_range_error(em(), x, y); }, true,
       kLoc + "cannot assign value x to variable y\n"},
      {"range_warning", [&] { ErrorMgr_range_warning(em(), x, y); }, false,
       "Warning: cannot assign value x to variable y\n"},
      {"multiply_assigned", [&] { ErrorMgr_error_multiply_assigned(em(), x); }, true,
       kLoc + "multiply assigned: x\n"},
      {"empty_range", [&] { ErrorMgr_error_empty_range(em(), x, 3, 1); }, true,
       kLoc + "empty range type 3..1 for x\n"},
      {"not_word_sizeof", [&] { ErrorMgr_error_not_word_sizeof(em(), x); }, true,
       kLoc + "sizeof operator applied to a non-word operand: x\n"},
      {"non_constant_extend", [&] { ErrorMgr_error_non_constant_extend(em(), x); }, true,
       kLoc + "extend expression with non constant size specifier: x\n"},
      {"non_constant_resize", [&] { ErrorMgr_error_non_constant_resize(em(), x); }, true,
       kLoc + "resize expression with non constant size specifier: x\n"},
      {"non_constant_toint", [&] { ErrorMgr_error_non_constant_toint(em(), x); }, true,
       kLoc + "toint expression with non constant argument: x\n"},
      {"width_word", [&] { ErrorMgr_error_not_constant_width_of_word_type(em(), x); }, true,
       kLoc + "the width of a word variable x is not a constant\n"},
      {"width_word_array",
       [&] { ErrorMgr_error_not_constant_width_of_word_array_type(em(), x); }, true,
       kLoc + "at least one of the width of the Word Array variable x is not a constant\n"},
      {"width_array", [&] { ErrorMgr_error_not_constant_width_of_array_type(em(), x); }, true,
       kLoc + "at least one of the width of the Array variable x is not a constant\n"},
      {"not_constant_number", [&] { ErrorMgr_error_not_constant_number(em(), xy); }, true,
       kLoc + "the expression (x & y) is not a constant number expression\n"},
      {"generic", [&] { ErrorMgr_error_generic(em(), "bad thing", x); }, true,
       kLoc + "Error: bad thing\nx\n"},
      {"reassigned", [&] { ErrorMgr_error_reassigned(em(), x, y, 12, 30); }, true,
       "\nfile m.zdl: line 12: assigned x, line 30: assigned y\n"},
      {"not_suitable_constant", [&] { ErrorMgr_error_not_suitable_constant(em(), "+", x); },
       true, kLoc + "not suitable constant for operator '+' : x\n"},
      {"not_suitable_constants",
       [&] { ErrorMgr_error_not_suitable_constants(em(), "*", x, y); }, true,
       kLoc + "not suitable constants for operator '*' : x and y\n"},
  });
}

TEST_F(ErrorMgrReportersTest, ErrorsOnDeclarationsAndAssignments)
{
  check({
      {"ambiguous", [&] { ErrorMgr_error_ambiguous(em(), x); }, true,
       kLoc + "\"x\" ambiguous\n"},
      {"undefined", [&] { ErrorMgr_error_undefined(em(), x); }, true,
       kLoc + "\"x\" undefined\n"},
      {"redeclared_parameter", [&] { ErrorMgr_error_redeclared_parameter(em(), x); }, true,
       kLoc + "multiple declaration of identifier (previously declared as parameter): x\n"},
      {"multiple_declaration", [&] { ErrorMgr_error_multiple_declaration(em(), x); }, true,
       kLoc + "multiple declaration of identifier: x\n"},
      {"operational_symbol", [&] { ErrorMgr_error_redefining_operational_symbol(em(), x); },
       true, kLoc + "operational symbol \"x\" is redefined by a user\n"},
      {"redefining_input_var", [&] { ErrorMgr_error_redefining_input_var(em(), x); }, true,
       kLoc + "redefining or assigning input variable \"x\"\n"},
      {"assigned_twice", [&] { ErrorMgr_error_var_assigned_twice(em(), x); }, true,
       kLoc + "variable is assigned more than once: x\n"},
      {"input_init",
       [&] { ErrorMgr_error_assign_to_input_variable(em(), find(SMALLINIT, x)); }, true,
       kLoc + "illegal assignment of initial value to input variable \"x\"\n"},
      {"input_next", [&] { ErrorMgr_error_assign_to_input_variable(em(), find(NEXT, x)); },
       true, kLoc + "illegal assignment of next value to input variable \"x\"\n"},
      {"input_plain", [&] { ErrorMgr_error_assign_to_input_variable(em(), x); }, true,
       kLoc + "illegal assignment of value to input variable \"x\"\n"},
      {"frozen_next", [&] { ErrorMgr_error_assign_to_frozen_variable(em(), find(NEXT, x)); },
       true,
       kLoc + "illegal assignment to frozen variable \"x\". Assignment of an initial value "
              "only is allowed.\n"},
      {"frozen_plain", [&] { ErrorMgr_error_assign_to_frozen_variable(em(), x); }, true,
       kLoc + "illegal assignment to frozen variable \"x\". Assignment of an initial value "
              "only is allowed.\n"},
      {"lhs_not_variable", [&] { ErrorMgr_error_lhs_not_variable(em(), x); }, true,
       kLoc + "A variable is expected in left-hand-side of assignment:\nx\n"},
      {"recursively_defined", [&] { ErrorMgr_error_recursively_defined(em(), x); }, true,
       kLoc + "recursively defined: x\n"},
      {"too_many_variables", [&] { ErrorMgr_error_too_many_variables(em()); }, true,
       kLoc + "too many variables\n"},
      {"invalid_subrange", [&] { ErrorMgr_error_invalid_subrange(em(), x); }, true,
       kLoc + "Invalid subrange: x\n"},
      {"bool_cast", [&] { ErrorMgr_error_invalid_bool_cast(em(), x); }, true,
       kLoc + "Invalid boolean cast (Expected word1, boolean or integer expression): x\n"},
      {"toint_cast", [&] { ErrorMgr_error_invalid_toint_cast(em(), x); }, true,
       kLoc + "Invalid word to int cast. (Max word width is 32 for signed words, 31 for "
              "unsigned words): x\n"},
      {"int_cast", [&] { ErrorMgr_error_invalid_int_cast(em(), x); }, true,
       kLoc + "Invalid integer cast (Expected word, boolean or integer expression): x\n"},
      {"count_not_boolean", [&] { ErrorMgr_error_count_not_boolean(em(), x); }, true,
       kLoc + "Expected boolean expressions in count operator: x\n"},
      {"enum_value", [&] { ErrorMgr_error_invalid_enum_value(em(), x); }, true,
       kLoc + "Invalid enumerative value: x\n"},
      {"game_definition",
       [&] { ErrorMgr_error_game_definition_contains_input_vars(em(), x); }, true,
       kLoc + "The game difinition contains an input variable: x\n"},
      {"assign_input_vars", [&] { ErrorMgr_error_assign_contains_input_vars(em(), x); }, true,
       kLoc + "Assignment of x contains input variables, which is not allowed.\n"},
      {"next_input_vars", [&] { ErrorMgr_error_next_contains_input_vars(em(), x); }, true,
       kLoc + "\"next\" expression contains input variables:\nx\n"},
      {"invar_input_vars", [&] { ErrorMgr_error_invar_contains_input_vars(em(), x); }, true,
       kLoc + "INVAR expression contains input variables:\nx\n"},
      {"init_input_vars", [&] { ErrorMgr_error_init_contains_input_vars(em(), x); }, true,
       kLoc + "INIT expression contains input variables:\nx\n"},
      {"second_player", [&] { ErrorMgr_error_second_player_var(em(), x); }, true,
       kLoc + "Prohibited use of a variable of the second player in the expressions of the "
              "first player : x\n"},
      {"second_player_next", [&] { ErrorMgr_error_second_player_next_var(em(), x); }, true,
       kLoc + "Prohibited use of a (next-state) variable of the second player in the "
              "expressions of the first player : x\n"},
  });
}

TEST_F(ErrorMgrReportersTest, OrderingFilesAndWarningBlocks)
{
  NodeList_ptr none = NodeList_create();
  NodeList_ptr one = NodeList_create_from_element(x);
  NodeList_ptr two = NodeList_create_from_element(x);
  NodeList_append(two, y);
  const std::string missing_tail =
      "\nhas not been specified in the ordering file.\n"
      "It has been positioned at the end of the ordering.\n" + kEndWarn;
  const std::string untrustable = "This might make results of model checking not trustable.\n";
  check({
      {"unknown_var", [&] { ErrorMgr_error_unknown_var_in_order_file(em(), x); }, true,
       kLoc + "unknown variable in order file :x\n"},
      {"twice_error", [&] { ErrorMgr_error_var_appears_twice_in_order_file(em(), x); }, true,
       kLoc + "variable appears twice in order file:x\n"},
      {"twice_warning", [&] { ErrorMgr_warning_var_appears_twice_in_order_file(em(), x); },
       false, kWarn + "variable appears twice in order file:x"},
      {"id_twice", [&] { ErrorMgr_warning_id_appears_twice_in_idlist_file(em(), x); }, false,
       kWarn + "ID appears twice in id list file :x\n"},
      {"not_in_order_file", [&] { ErrorMgr_error_var_not_in_order_file(em(), x); }, true,
       kLoc + "not in order file: x\n"},
      {"not_declared", [&] { ErrorMgr_warning_variable_not_declared(em(), x); }, false,
       kWarn + "The variable: x\nhas not been declared in the source file,\n"
               "but it appear in the input ordering file.\nIgnoring it.\n" + kEndWarn},
      {"missing", [&] { ErrorMgr_warning_missing_variable(em(), x); }, false,
       kWarn + "The variable: x" + missing_tail},
      {"missing_none", [&] { ErrorMgr_warning_missing_variables(em(), none); }, false,
       kWarn + "The variable: " + missing_tail},
      {"missing_one", [&] { ErrorMgr_warning_missing_variables(em(), one); }, false,
       kWarn + "The variable: x" + missing_tail},
      {"missing_two", [&] { ErrorMgr_warning_missing_variables(em(), two); }, false,
       kWarn + "The variables: x y \nhave not been specified in the ordering file.\n"
               "They have been positioned at the end of the ordering.\n" + kEndWarn},
      {"ag_only", [&] { ErrorMgr_warning_ag_only_without_reachables(em()); }, false,
       kWarn + "AG-only requires the calculation of reachable states to be effective.\n"
               "Since reeachable states have not been computed, the standard algorithm\n"
               "will be used instead. \n" + kEndWarn},
      {"init_empty", [&] { ErrorMgr_warning_fsm_init_empty(em()); }, false,
       kWarn + "The initial states set of the finite state machine is empty.\n" + untrustable +
           kEndWarn},
      {"invar_empty", [&] { ErrorMgr_warning_fsm_invar_empty(em()); }, false,
       kWarn + "The states set of the finite state machine is empty.\n" + untrustable +
           kEndWarn},
      {"fairness_empty", [&] { ErrorMgr_warning_fsm_fairness_empty(em()); }, false,
       kWarn + "Fair states set of the finite state machine is empty.\n" + untrustable +
           kEndWarn},
      {"init_and_fairness", [&] { ErrorMgr_warning_fsm_init_and_fairness_empty(em()); }, false,
       kWarn + "The intersection of initial set of states and the set of fair states of the "
               "finite state machine is empty.\n" + untrustable + kEndWarn},
  });
  NodeList_destroy(none);
  NodeList_destroy(one);
  NodeList_destroy(two);

  // The warning on empty initial states has a switch.
  ErrorMgr_disable_warning(em(), "fsm_init_empty");
  ErrorMgr_warning_fsm_init_empty(em());
  EXPECT_EQ("", take_err());
  ErrorMgr_enable_warning(em(), "fsm_init_empty");
  ErrorMgr_warning_fsm_init_empty(em());
  EXPECT_NE("", take_err());
}

TEST_F(ErrorMgrReportersTest, FilesFeaturesAndPlainMessages)
{
  const std::string psl = "The specified PSL property requires features that are not "
                          "implemented yet.\n";
  check({
      {"unknown_preprocessor", [&] { ErrorMgr_error_unknown_preprocessor(em(), "m4"); }, true,
       "Unknown preprocessor: m4\n"},
      {"pp_missing", [&] { ErrorMgr_error_preprocessor_file_missing(em(), "/p", false); },
       true, "Preprocessor file /p does not exist.\n"},
      {"pp_missing_warning",
       [&] { ErrorMgr_error_preprocessor_file_missing(em(), "/p", true); }, false,
       "Preprocessor file /p does not exist.\n"},
      {"file_not_found", [&] { ErrorMgr_error_file_not_found(em(), "a.zdl"); }, true,
       "Error: file 'a.zdl' not found.\n"},
      {"file_clobbering", [&] { ErrorMgr_error_file_clobbering(em(), "a.zdl"); }, true,
       "Error: will not overwrite file 'a.zdl'.\n"},
      {"type_system_violation", [&] { ErrorMgr_error_type_system_violation(em()); }, true,
       "\nfile m.zdl: Type System Violation detected\n\n"},
      {"psl_not_supported", [&] { ErrorMgr_error_psl_not_supported_feature(em()); }, true,
       kLoc + psl + "\n"},
      {"next_star", [&] { ErrorMgr_error_next_star_not_constant(em()); }, true,
       "expr in next*[expr] must be a constant positive integer number.\n" + kLoc + psl +
           "\n"},
      {"unsupported_feature", [&] { ErrorMgr_error_unsupported_feature(em(), "clocks"); },
       true,
       kLoc + "Error: unsupported feature.\nThe requested feature has not been implemented "
              "yet:\n clocks\n\n"},
      {"expected_number", [&] { ErrorMgr_error_expected_number(em()); }, true,
       kLoc + "A number was expected but not found.\n\n"},
      {"psl_warning",
       [&] { ErrorMgr_warning_psl_not_supported_feature(em(), find(AND, x, y), 3); }, false,
       kWarn + "The following PSL property:\n(x & y)\nrequires features that are not yet "
               "available.\nThe property will be inserted in the properties database at "
               "index 3,\nbut the user will be not allowed to perform any model checking on "
               "it.\nFurthermore, no type nor definitions checking will be performed\non "
               "this property.\n" + kEndWarn},
      {"nested_forall", [&] { ErrorMgr_error_nested_forall_reuses_id(em()); }, true,
       kLoc + "Nested forall contains an ID that is already used by an outer forall.\n\n"},
      {"not_an_integer", [&] { ErrorMgr_error_not_an_integer(em(), "1x"); }, false,
       "Error: string \"1x\" is not valid. An integer was expected.\n"},
      {"not_an_integer_null", [&] { ErrorMgr_error_not_an_integer(em(), NULL); }, false,
       "Error: you have given an empty string when integer was expected.\n"},
      {"multiple_properties", [&] { ErrorMgr_error_multiple_properties_selected(em()); },
       false,
       "Error: It is not possible to specify multiple properties to be checked \n"
       "      using \"-p <formula>\" and/or \"-n <property_idx>\" options\n\n"},
      {"numeric_value", [&] { ErrorMgr_error_invalid_numeric_value(em(), 7, "use 0..5"); },
       true, kLoc + "Error: invalid numeric value: 7\nuse 0..5\n\n"},
      {"numeric_value_no_text", [&] { ErrorMgr_error_invalid_numeric_value(em(), -2, NULL); },
       true, kLoc + "Error: invalid numeric value: -2\n\n"},
      {"processes", [&] { ErrorMgr_warning_processes_deprecated(em()); }, false,
       "WARNING *** Processes are still supported, but deprecated.      ***\n"
       "WARNING *** In the future processes may be no longer supported. ***\n\n"},
  });
}

TEST_F(ErrorMgrReportersTest, DefinitionContextsOnlyForErrorsThatFinish)
{
  current_line_number = 4;
  node_ptr ctx = find(DOT, Nil, atom("d"));
  ErrorMgr_io_atom_push(em(), ctx);
  EXPECT_FALSE(ErrorMgr_guard(em(), [&] { ErrorMgr_error_not_word_sizeof(em(), x); }));
  EXPECT_EQ(kLoc + "sizeof operator applied to a non-word operand: x\n", take_err());
  EXPECT_FALSE(ErrorMgr_io_atom_is_empty(em()));

  EXPECT_FALSE(ErrorMgr_guard(em(), [&] { ErrorMgr_error_div_by_zero(em(), x); }));
  EXPECT_EQ(kLoc + "Division by zero: x\nin definition of d at line " +
                std::to_string(node_get_lineno(ctx)) + "\n",
            take_err());
  EXPECT_TRUE(ErrorMgr_io_atom_is_empty(em()));
}

TEST_F(ErrorMgrReportersTest, WithoutGuardTheProcessExitsWithStatus1)
{
  EXPECT_EXIT(
      {
        StreamMgr_set_error_stream(streams(), stderr);
        ErrorMgr_error_file_not_found(em(), "gone.zdl");
      },
      ::testing::ExitedWithCode(1), "Error: file 'gone.zdl' not found.");
}

}  // namespace
