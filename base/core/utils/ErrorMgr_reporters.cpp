/* The error and warning reporters of the core: one routine per message.

   Every text goes to the error stream; expressions are printed with the
   environment's expression printer.  How a reporter ends:
   - error with location: the location, the text, then ErrorMgr_finish_error
     (a newline, the definition contexts, exit status 1);
   - immediate error: the location, the text and a newline, then
     ErrorMgr_exit with status 1 (no definition contexts);
   - error without location: the text, then ErrorMgr_exit with status 1;
   - warning block: the streams flushed, the framed text; returns;
   - printed only: the text; returns. */
#include <stdarg.h>
#include <stdio.h>

#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"

static const char* const reporter_warning_header = "\n********   WARNING   ********\n";
static const char* const reporter_warning_footer = "******** END WARNING ********\n";

/* ---------------------------------------------------------------------- */
/* Building blocks                                                         */

static StreamMgr_ptr reporter_streams(ErrorMgr_ptr self) {
  return STREAM_MGR(ErrorMgr_get_stream_manager(self));
}

static FILE* reporter_err(ErrorMgr_ptr self) {
  return StreamMgr_get_error_stream(reporter_streams(self));
}

static void reporter_printf(ErrorMgr_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

static void reporter_printf(ErrorMgr_ptr self, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vfprintf(reporter_err(self), fmt, args);
  va_end(args);
}

static void reporter_text(ErrorMgr_ptr self, const char* text) {
  fputs(text, reporter_err(self));
}

/* before, the node, after */
static void reporter_text_node(ErrorMgr_ptr self, const char* before, node_ptr node,
                               const char* after) {
  reporter_text(self, before);
  ErrorMgr_print_node(self, node);
  reporter_text(self, after);
}

/* Error with location: before, the node, after. */
[[noreturn]] static void reporter_error_node(ErrorMgr_ptr self, const char* before,
                                             node_ptr node, const char* after) {
  ErrorMgr_print_error_location(self);
  reporter_text_node(self, before, node, after);
  ErrorMgr_finish_error(self);
}

/* Error with location: a plain text. */
[[noreturn]] static void reporter_error_text(ErrorMgr_ptr self, const char* text) {
  ErrorMgr_print_error_location(self);
  reporter_text(self, text);
  ErrorMgr_finish_error(self);
}

/* Immediate error: before and the node, then a newline. */
[[noreturn]] static void reporter_error_node_exit(ErrorMgr_ptr self, const char* before,
                                                  node_ptr node) {
  ErrorMgr_print_error_location(self);
  reporter_text_node(self, before, node, "\n");
  ErrorMgr_exit(self, 1);
}

static void reporter_warning_open(ErrorMgr_ptr self) {
  StreamMgr_flush_streams(reporter_streams(self));
  reporter_text(self, reporter_warning_header);
}

static void reporter_warning_close(ErrorMgr_ptr self) {
  reporter_text(self, reporter_warning_footer);
}

/* A warning block whose text names one expression. */
static void reporter_warning_node(ErrorMgr_ptr self, const char* before, node_ptr node,
                                  const char* after) {
  reporter_warning_open(self);
  reporter_text_node(self, before, node, after);
  reporter_warning_close(self);
}

static void reporter_warning_text(ErrorMgr_ptr self, const char* text) {
  reporter_warning_open(self);
  reporter_text(self, text);
  reporter_warning_close(self);
}

/* ---------------------------------------------------------------------- */
/* Expressions and evaluation                                              */

void ErrorMgr_error_multiple_substitution(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "Multiple substitution for ", node, "");
}

void ErrorMgr_error_array_out_of_bounds(ErrorMgr_ptr self, int index, int low, int high) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self, "array index has value %d which is outside of allowed range [%d, %d]\n",
                  index, low, high);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_error_lhs_of_index_is_not_array(ErrorMgr_ptr self) {
  reporter_error_text(self, "left hand side of index sub-scripting is not an array");
}

void ErrorMgr_error_div_by_zero(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "Division by zero: ", node, "");
}

void ErrorMgr_error_div_by_nonconst(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "Division by non constant expression: ", node, "");
}

void ErrorMgr_error_div_by_nonword(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "Division by non word expression: ", node, "");
}

void ErrorMgr_error_type_error(ErrorMgr_ptr self, node_ptr value) {
  reporter_error_node(self, "type error: value = ", value, "");
}

static void reporter_range_text(ErrorMgr_ptr self, node_ptr value, node_ptr variable) {
  reporter_text_node(self, "cannot assign value ", value, " to variable ");
  ErrorMgr_print_node(self, variable);
}

void ErrorMgr_range_error(ErrorMgr_ptr self, node_ptr value, node_ptr variable) {
  ErrorMgr_print_error_location(self);
  reporter_range_text(self, value, variable);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_range_warning(ErrorMgr_ptr self, node_ptr value, node_ptr variable) {
  reporter_text(self, "Warning: ");
  reporter_range_text(self, value, variable);
  reporter_text(self, "\n");
}

void ErrorMgr_error_multiply_assigned(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "multiply assigned: ", node, "");
}

void ErrorMgr_error_empty_range(ErrorMgr_ptr self, node_ptr variable, int low, int high) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self, "empty range type %d..%d for ", low, high);
  ErrorMgr_print_node(self, variable);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_error_not_word_sizeof(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node_exit(self, "sizeof operator applied to a non-word operand: ", node);
}

void ErrorMgr_error_non_constant_extend(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node_exit(self, "extend expression with non constant size specifier: ", node);
}

void ErrorMgr_error_non_constant_resize(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node_exit(self, "resize expression with non constant size specifier: ", node);
}

void ErrorMgr_error_non_constant_toint(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node_exit(self, "toint expression with non constant argument: ", node);
}

void ErrorMgr_error_not_constant_width_of_word_type(ErrorMgr_ptr self, node_ptr variable) {
  reporter_error_node(self, "the width of a word variable ", variable, " is not a constant");
}

void ErrorMgr_error_not_constant_width_of_word_array_type(ErrorMgr_ptr self,
                                                          node_ptr variable) {
  reporter_error_node(self, "at least one of the width of the Word Array variable ", variable,
                      " is not a constant");
}

void ErrorMgr_error_not_constant_width_of_array_type(ErrorMgr_ptr self, node_ptr variable) {
  reporter_error_node(self, "at least one of the width of the Array variable ", variable,
                      " is not a constant");
}

void ErrorMgr_error_not_constant_number(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "the expression ", node, " is not a constant number expression");
}

void ErrorMgr_error_generic(ErrorMgr_ptr self, const char* text, node_ptr node) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self, "Error: %s\n", text);
  ErrorMgr_print_node(self, node);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_error_reassigned(ErrorMgr_ptr self, node_ptr first, node_ptr second,
                               int first_line, int second_line) {
  current_line_number = first_line;
  ErrorMgr_print_error_location(self);
  reporter_text_node(self, "assigned ", first, "");
  reporter_printf(self, ", line %d: assigned ", second_line);
  ErrorMgr_print_node(self, second);
  ErrorMgr_finish_error(self);
}

/* ---------------------------------------------------------------------- */
/* Ordering files                                                          */

void ErrorMgr_error_unknown_var_in_order_file(ErrorMgr_ptr self, node_ptr name) {
  reporter_error_node(self, "unknown variable in order file :", name, "");
}

static const char* const reporter_missing_variable_tail =
    "\nhas not been specified in the ordering file.\n"
    "It has been positioned at the end of the ordering.\n";

void ErrorMgr_warning_variable_not_declared(ErrorMgr_ptr self, node_ptr variable) {
  reporter_warning_node(self, "The variable: ", variable,
                        "\nhas not been declared in the source file,\n"
                        "but it appear in the input ordering file.\n"
                        "Ignoring it.\n");
}

void ErrorMgr_warning_missing_variable(ErrorMgr_ptr self, node_ptr variable) {
  reporter_warning_node(self, "The variable: ", variable, reporter_missing_variable_tail);
}

void ErrorMgr_warning_missing_variables(ErrorMgr_ptr self, NodeList_ptr variables) {
  reporter_warning_open(self);
  if (NodeList_get_length(variables) < 2) {
    reporter_text(self, "The variable: ");
    for (NodeListIter i = NodeList_get_first_iter(variables); !NodeListIter_is_end(i);
         i = NodeListIter_get_next(i)) {
      ErrorMgr_print_node(self, NodeList_get_elem_at(variables, i));
    }
    reporter_text(self, reporter_missing_variable_tail);
  }
  else {
    KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
    reporter_text(self, "The variables: ");
    NodeList_print_nodes(variables, (MasterPrinter_ptr)KavloEnv_get_value(env, ENV_WFF_PRINTER),
                         reporter_err(self));
    reporter_text(self,
                  "\nhave not been specified in the ordering file.\n"
                  "They have been positioned at the end of the ordering.\n");
  }
  reporter_warning_close(self);
}

void ErrorMgr_error_var_appears_twice_in_order_file(ErrorMgr_ptr self, node_ptr name) {
  reporter_error_node(self, "variable appears twice in order file:", name, "");
}

void ErrorMgr_warning_var_appears_twice_in_order_file(ErrorMgr_ptr self, node_ptr name) {
  reporter_warning_open(self);
  reporter_text_node(self, "variable appears twice in order file:", name, "");
}

void ErrorMgr_warning_id_appears_twice_in_idlist_file(ErrorMgr_ptr self, node_ptr name) {
  reporter_warning_open(self);
  reporter_text_node(self, "ID appears twice in id list file :", name, "\n");
}

void ErrorMgr_error_var_not_in_order_file(ErrorMgr_ptr self, node_ptr name) {
  reporter_error_node(self, "not in order file: ", name, "");
}

/* ---------------------------------------------------------------------- */
/* Finite-state machines                                                   */

static const char* const reporter_untrustable =
    "This might make results of model checking not trustable.\n";

/* A warning on an empty set of states: subject, then the common tail. */
static void reporter_warning_empty_states(ErrorMgr_ptr self, const char* subject) {
  reporter_warning_open(self);
  reporter_text(self, subject);
  reporter_text(self, reporter_untrustable);
  reporter_warning_close(self);
}

void ErrorMgr_warning_ag_only_without_reachables(ErrorMgr_ptr self) {
  reporter_warning_text(self,
                        "AG-only requires the calculation of reachable states to be effective.\n"
                        "Since reeachable states have not been computed, the standard algorithm\n"
                        "will be used instead. \n");
}

void ErrorMgr_warning_fsm_init_empty(ErrorMgr_ptr self) {
  if (!ErrorMgr_warning_enabled(self, "fsm_init_empty")) return;
  reporter_warning_empty_states(
      self, "The initial states set of the finite state machine is empty.\n");
}

void ErrorMgr_warning_fsm_invar_empty(ErrorMgr_ptr self) {
  reporter_warning_empty_states(self, "The states set of the finite state machine is empty.\n");
}

void ErrorMgr_warning_fsm_fairness_empty(ErrorMgr_ptr self) {
  reporter_warning_empty_states(self,
                                "Fair states set of the finite state machine is empty.\n");
}

void ErrorMgr_warning_fsm_init_and_fairness_empty(ErrorMgr_ptr self) {
  reporter_warning_empty_states(
      self,
      "The intersection of initial set of states and the set of fair states"
      " of the finite state machine is empty.\n");
}

/* ---------------------------------------------------------------------- */
/* Declarations, assignments and types                                     */

void ErrorMgr_error_not_suitable_constant(ErrorMgr_ptr self, const char* op,
                                          node_ptr constant) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self, "not suitable constant for operator '%s' : ", op);
  ErrorMgr_print_node(self, constant);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_error_not_suitable_constants(ErrorMgr_ptr self, const char* op, node_ptr first,
                                           node_ptr second) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self, "not suitable constants for operator '%s' : ", op);
  reporter_text_node(self, "", first, " and ");
  ErrorMgr_print_node(self, second);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_error_ambiguous(ErrorMgr_ptr self, node_ptr identifier) {
  reporter_error_node(self, "\"", identifier, "\" ambiguous");
}

void ErrorMgr_error_undefined(ErrorMgr_ptr self, node_ptr identifier) {
  reporter_error_node(self, "\"", identifier, "\" undefined");
}

void ErrorMgr_error_redeclared_parameter(ErrorMgr_ptr self, node_ptr identifier) {
  reporter_error_node(self,
                      "multiple declaration of identifier (previously declared as parameter): ",
                      identifier, "");
}

void ErrorMgr_error_multiple_declaration(ErrorMgr_ptr self, node_ptr identifier) {
  reporter_error_node(self, "multiple declaration of identifier: ", identifier, "");
}

void ErrorMgr_error_redefining_operational_symbol(ErrorMgr_ptr self, node_ptr symbol) {
  reporter_error_node(self, "operational symbol \"", symbol, "\" is redefined by a user");
}

void ErrorMgr_error_redefining_input_var(ErrorMgr_ptr self, node_ptr variable) {
  reporter_error_node(self, "redefining or assigning input variable \"", variable, "\"");
}

void ErrorMgr_error_var_assigned_twice(ErrorMgr_ptr self, node_ptr variable) {
  reporter_error_node(self, "variable is assigned more than once: ", variable, "");
}

void ErrorMgr_error_assign_to_input_variable(ErrorMgr_ptr self, node_ptr lhs) {
  const int type = lhs != Nil ? node_get_type(lhs) : 0;
  if (type == SMALLINIT) {
    reporter_error_node(self, "illegal assignment of initial value to input variable \"",
                        node_get_left(lhs), "\"");
  }
  if (type == NEXT) {
    reporter_error_node(self, "illegal assignment of next value to input variable \"",
                        node_get_left(lhs), "\"");
  }
  reporter_error_node(self, "illegal assignment of value to input variable \"", lhs, "\"");
}

void ErrorMgr_error_assign_to_frozen_variable(ErrorMgr_ptr self, node_ptr lhs) {
  node_ptr variable = lhs != Nil && node_get_type(lhs) == NEXT ? node_get_left(lhs) : lhs;
  reporter_error_node(self, "illegal assignment to frozen variable \"", variable,
                      "\". Assignment of an initial value only is allowed.");
}

void ErrorMgr_error_lhs_not_variable(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "A variable is expected in left-hand-side of assignment:\n", node,
                      "");
}

void ErrorMgr_error_recursively_defined(ErrorMgr_ptr self, node_ptr symbol) {
  reporter_error_node(self, "recursively defined: ", symbol, "");
}

void ErrorMgr_error_too_many_variables(ErrorMgr_ptr self) {
  reporter_error_text(self, "too many variables");
}

void ErrorMgr_error_invalid_subrange(ErrorMgr_ptr self, node_ptr range) {
  reporter_error_node(self, "Invalid subrange: ", range, "");
}

void ErrorMgr_error_invalid_bool_cast(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(
      self, "Invalid boolean cast (Expected word1, boolean or integer expression): ", node, "");
}

void ErrorMgr_error_invalid_toint_cast(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self,
                      "Invalid word to int cast. (Max word width is 32 for signed words, 31 "
                      "for unsigned words): ",
                      node, "");
}

void ErrorMgr_error_invalid_int_cast(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(
      self, "Invalid integer cast (Expected word, boolean or integer expression): ", node, "");
}

void ErrorMgr_error_count_not_boolean(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "Expected boolean expressions in count operator: ", node, "");
}

void ErrorMgr_error_invalid_enum_value(ErrorMgr_ptr self, node_ptr value) {
  reporter_error_node(self, "Invalid enumerative value: ", value, "");
}

void ErrorMgr_error_game_definition_contains_input_vars(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "The game difinition contains an input variable: ", node, "");
}

void ErrorMgr_error_assign_contains_input_vars(ErrorMgr_ptr self, node_ptr variable) {
  reporter_error_node(self, "Assignment of ", variable,
                      " contains input variables, which is not allowed.");
}

void ErrorMgr_error_next_contains_input_vars(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "\"next\" expression contains input variables:\n", node, "");
}

void ErrorMgr_error_invar_contains_input_vars(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "INVAR expression contains input variables:\n", node, "");
}

void ErrorMgr_error_init_contains_input_vars(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self, "INIT expression contains input variables:\n", node, "");
}

void ErrorMgr_error_second_player_var(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self,
                      "Prohibited use of a variable of the second player in the expressions "
                      "of the first player : ",
                      node, "");
}

void ErrorMgr_error_second_player_next_var(ErrorMgr_ptr self, node_ptr node) {
  reporter_error_node(self,
                      "Prohibited use of a (next-state) variable of the second player in the "
                      "expressions of the first player : ",
                      node, "");
}

/* ---------------------------------------------------------------------- */
/* Preprocessors and files                                                 */

void ErrorMgr_error_unknown_preprocessor(ErrorMgr_ptr self, const char* name) {
  reporter_printf(self, "Unknown preprocessor: %s\n", name);
  ErrorMgr_exit(self, 1);
}

void ErrorMgr_error_preprocessor_file_missing(ErrorMgr_ptr self, const char* path,
                                              boolean warning_only) {
  reporter_printf(self, "Preprocessor file %s does not exist.\n", path);
  if (!warning_only) ErrorMgr_exit(self, 1);
}

void ErrorMgr_error_file_not_found(ErrorMgr_ptr self, const char* path) {
  reporter_printf(self, "Error: file '%s' not found.\n", path);
  ErrorMgr_exit(self, 1);
}

void ErrorMgr_error_file_clobbering(ErrorMgr_ptr self, const char* path) {
  reporter_printf(self, "Error: will not overwrite file '%s'.\n", path);
  ErrorMgr_exit(self, 1);
}

/* ---------------------------------------------------------------------- */
/* Properties and features                                                 */

void ErrorMgr_error_type_system_violation(ErrorMgr_ptr self) {
  current_line_number = 0;
  reporter_error_text(self, "Type System Violation detected\n");
}

void ErrorMgr_error_psl_not_supported_feature(ErrorMgr_ptr self) {
  reporter_error_text(
      self, "The specified PSL property requires features that are not implemented yet.\n");
}

void ErrorMgr_error_next_star_not_constant(ErrorMgr_ptr self) {
  reporter_text(self, "expr in next*[expr] must be a constant positive integer number.\n");
  ErrorMgr_error_psl_not_supported_feature(self);
}

void ErrorMgr_error_unsupported_feature(ErrorMgr_ptr self, const char* text) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self,
                  "Error: unsupported feature.\n"
                  "The requested feature has not been implemented yet:\n %s\n",
                  text);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_error_expected_number(ErrorMgr_ptr self) {
  reporter_error_text(self, "A number was expected but not found.\n");
}

void ErrorMgr_warning_psl_not_supported_feature(ErrorMgr_ptr self, node_ptr formula, int index) {
  reporter_warning_open(self);
  reporter_text_node(self, "The following PSL property:\n", formula,
                     "\nrequires features that are not yet available.\n");
  reporter_printf(self,
                  "The property will be inserted in the properties database at index %d,\n"
                  "but the user will be not allowed to perform any model checking on it.\n"
                  "Furthermore, no type nor definitions checking will be performed\n"
                  "on this property.\n",
                  index);
  reporter_warning_close(self);
}

void ErrorMgr_error_nested_forall_reuses_id(ErrorMgr_ptr self) {
  reporter_error_text(self,
                      "Nested forall contains an ID that is already used by an outer forall.\n");
}

void ErrorMgr_error_not_an_integer(ErrorMgr_ptr self, const char* text) {
  if (text == NULL) {
    reporter_text(self, "Error: you have given an empty string when integer was expected.\n");
  }
  else {
    reporter_printf(self, "Error: string \"%s\" is not valid. An integer was expected.\n", text);
  }
}

void ErrorMgr_error_bmc_length_loopback_incompatible(ErrorMgr_ptr self, int length,
                                                     int loopback) {
  /* the texts of the BMC loopback values: no loop, all loops, a position */
  char text[16];
  if (loopback == (int)0x80000002) snprintf(text, sizeof(text), "X");
  else if (loopback == (int)0x80000003) snprintf(text, sizeof(text), "*");
  else snprintf(text, sizeof(text), "%d", loopback);
  reporter_printf(self, "Error: length=%d and loopback=%s are not compatible.\n", length, text);
}

void ErrorMgr_error_multiple_properties_selected(ErrorMgr_ptr self) {
  reporter_text(self,
                "Error: It is not possible to specify multiple properties to be checked \n"
                "      using \"-p <formula>\" and/or \"-n <property_idx>\" options\n\n");
}

void ErrorMgr_error_invalid_numeric_value(ErrorMgr_ptr self, int value, const char* text) {
  ErrorMgr_print_error_location(self);
  reporter_printf(self, "Error: invalid numeric value: %d\n", value);
  if (text != NULL) reporter_printf(self, "%s\n", text);
  ErrorMgr_finish_error(self);
}

void ErrorMgr_warning_processes_deprecated(ErrorMgr_ptr self) {
  reporter_text(self,
                "WARNING *** Processes are still supported, but deprecated.      ***\n"
                "WARNING *** In the future processes may be no longer supported. ***\n\n");
}
