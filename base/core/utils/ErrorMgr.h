/* The error manager: how the core reports errors and recovers from them.

   A reported error prints where it happened (input file and line), the
   message and the chain of definitions being expanded, and then ends:
   control returns to the innermost guarded block, or, when no block is
   guarded, the process exits with status 1.

   Guarded blocks are written with ErrorMgr_guard:

     if (!ErrorMgr_guard(errmgr, [&] { ...guarded code... })) {
       ...recovery: an error or an interrupt ended the guarded code...
     }

   Ending an error unwinds the C++ stack with an ErrorMgrJump exception that
   the guard of the innermost frame catches, so destructors of the unwound
   frames run. At most ERROR_MGR_MAX_FRAMES frames are taken at once. */
#ifndef TESK_BASE_CORE_UTILS_ERRORMGR_H
#define TESK_BASE_CORE_UTILS_ERRORMGR_H

#include <stdarg.h>
#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

typedef struct ErrorMgr_TAG* ErrorMgr_ptr;
#define ERROR_MGR(x) ((ErrorMgr_ptr)(x))
#define ERROR_MGR_CHECK_INSTANCE(x) core_assert(ERROR_MGR(x) != NULL)

#define ERROR_MGR_MAX_FRAMES 20

/* Thrown by ErrorMgr_long_jmp; caught by the guard owning that frame. */
struct ErrorMgrJump {
  int frame;
};

ErrorMgr_ptr ErrorMgr_create(const KavloEnv_ptr env);
void ErrorMgr_destroy(ErrorMgr_ptr self);
void error_pkg_init(const KavloEnv_ptr env);
void error_pkg_quit(const KavloEnv_ptr env);

/* The error manager of an environment. */
ErrorMgr_ptr ErrorMgr_get(const KavloEnv_ptr env);

/* The problem-report line that internal errors print ("" until one is
   installed): the tool data installs its KavloCore_get_bug_report_message
   at start-up. */
typedef const char* (*ErrorMgr_bug_report_fun)(void);
void ErrorMgr_set_bug_report_hook(ErrorMgr_bug_report_fun fun);

void* ErrorMgr_get_stream_manager(const ErrorMgr_ptr self);
void* ErrorMgr_get_string_manager(const ErrorMgr_ptr self);
void* ErrorMgr_get_options_handler(const ErrorMgr_ptr self);
node_ptr ErrorMgr_get_current_node(const ErrorMgr_ptr self);
void ErrorMgr_set_current_node(ErrorMgr_ptr self, node_ptr node);

/* Jump frames. push returns the number of the frame taken; taking more than
   ERROR_MGR_MAX_FRAMES is an internal error. */
int ErrorMgr_push_jmp_frame(ErrorMgr_ptr self);
void ErrorMgr_pop_jmp_frame(ErrorMgr_ptr self);
void ErrorMgr_reset_jmp_frames(ErrorMgr_ptr self);
int ErrorMgr_get_jmp_depth(const ErrorMgr_ptr self);
/* Unwinds to the innermost frame; returns only when no frame is taken. */
void ErrorMgr_long_jmp(ErrorMgr_ptr self);

/* Runs body inside a guarded block. True when body ran to its end; false
   when an error (or an interrupt raised at a safe point) ended it. The
   frame is released on every way out. */
template <typename Body>
boolean ErrorMgr_guard(ErrorMgr_ptr self, Body&& body)
{
  const int frame = ErrorMgr_push_jmp_frame(self);
  try {
    body();
  }
  catch (const ErrorMgrJump& jump) {
    if (jump.frame != frame) throw;
    return false; /* the frame was released by the jump */
  }
  catch (...) {
    ErrorMgr_pop_jmp_frame(self);
    throw;
  }
  ErrorMgr_pop_jmp_frame(self);
  return true;
}

/* Interrupts: a signal handler only records the request; long-running code
   calls ErrorMgr_check_interrupt at safe points, which unwinds to the
   innermost frame when an interrupt is pending. */
void ErrorMgr_request_interrupt(void);
boolean ErrorMgr_interrupt_pending(void);
void ErrorMgr_clear_interrupt(void);
void ErrorMgr_check_interrupt(ErrorMgr_ptr self);

/* Ending errors. */
[[noreturn]] void ErrorMgr_exit(ErrorMgr_ptr self, int status);
void ErrorMgr_print_error_location(ErrorMgr_ptr self);
void ErrorMgr_print_definition_contexts(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_finish_error(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_report_error(ErrorMgr_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void ErrorMgr_report_error_with_node(ErrorMgr_ptr self, node_ptr node,
                                                  const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void ErrorMgr_internal_error(ErrorMgr_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
void ErrorMgr_warning(ErrorMgr_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
void ErrorMgr_print_error_message(ErrorMgr_ptr self, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

/* Prints a node on the error stream with the environment's expression
   printer. */
void ErrorMgr_print_node(ErrorMgr_ptr self, node_ptr node);

/* Definition contexts, innermost on top. */
void ErrorMgr_io_atom_push(ErrorMgr_ptr self, node_ptr atom);
node_ptr ErrorMgr_io_atom_pop(ErrorMgr_ptr self);
node_ptr ErrorMgr_io_atom_head(ErrorMgr_ptr self);
boolean ErrorMgr_io_atom_is_empty(ErrorMgr_ptr self);

/* Warning switches. */
void ErrorMgr_disable_warning(ErrorMgr_ptr self, const char* name);
void ErrorMgr_enable_warning(ErrorMgr_ptr self, const char* name);
/* False only when the switch exists and is off. */
boolean ErrorMgr_warning_enabled(ErrorMgr_ptr self, const char* name);

/* Failure nodes. */
node_ptr ErrorMgr_failure_make(ErrorMgr_ptr self, const char* msg, int kind, int lineno);
const char* ErrorMgr_failure_get_message(ErrorMgr_ptr self, node_ptr failure);
int ErrorMgr_failure_get_kind(ErrorMgr_ptr self, node_ptr failure);
int ErrorMgr_failure_get_lineno(ErrorMgr_ptr self, node_ptr failure);
[[noreturn]] void ErrorMgr_error_failure_node(ErrorMgr_ptr self, node_ptr failure);
void ErrorMgr_warning_failure_node(ErrorMgr_ptr self, node_ptr failure);
void ErrorMgr_warning_case_not_exhaustive(ErrorMgr_ptr self, node_ptr failure);
void ErrorMgr_warning_possible_div_by_zero(ErrorMgr_ptr self, node_ptr failure);
void ErrorMgr_warning_possible_array_out_of_bounds(ErrorMgr_ptr self, node_ptr failure);

/* Out of memory. error_out_of_memory is the core's allocation hook. */
[[noreturn]] void error_out_of_memory(uint64_t size);
[[noreturn]] void ErrorMgr_out_of_memory(ErrorMgr_ptr self, uint64_t size);

/* ---------------------------------------------------------------------- */
/* Reporters: one routine per message of the core, so that a situation is
   always reported in the same words and ends the same way.  Expressions
   are printed with the environment's expression printer.  Unless said
   otherwise a reporter is an error with location (the location, the text,
   the definition contexts, exit status 1 or the innermost guarded block). */

[[noreturn]] void ErrorMgr_error_multiple_substitution(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_array_out_of_bounds(ErrorMgr_ptr self, int index, int low,
                                                     int high);
[[noreturn]] void ErrorMgr_error_lhs_of_index_is_not_array(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_error_div_by_zero(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_div_by_nonconst(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_div_by_nonword(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_type_error(ErrorMgr_ptr self, node_ptr value);
[[noreturn]] void ErrorMgr_range_error(ErrorMgr_ptr self, node_ptr value, node_ptr variable);
/* Printed only, without location. */
void ErrorMgr_range_warning(ErrorMgr_ptr self, node_ptr value, node_ptr variable);
[[noreturn]] void ErrorMgr_error_multiply_assigned(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_empty_range(ErrorMgr_ptr self, node_ptr variable, int low,
                                             int high);
/* These four end at once, without the definition contexts. */
[[noreturn]] void ErrorMgr_error_not_word_sizeof(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_non_constant_extend(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_non_constant_resize(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_non_constant_toint(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_not_constant_width_of_word_type(ErrorMgr_ptr self,
                                                                 node_ptr variable);
[[noreturn]] void ErrorMgr_error_not_constant_width_of_word_array_type(ErrorMgr_ptr self,
                                                                       node_ptr variable);
[[noreturn]] void ErrorMgr_error_not_constant_width_of_array_type(ErrorMgr_ptr self,
                                                                  node_ptr variable);
[[noreturn]] void ErrorMgr_error_not_constant_number(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_generic(ErrorMgr_ptr self, const char* text, node_ptr node);
/* The location shows first_line; second_line is part of the text. */
[[noreturn]] void ErrorMgr_error_reassigned(ErrorMgr_ptr self, node_ptr first, node_ptr second,
                                            int first_line, int second_line);
[[noreturn]] void ErrorMgr_error_unknown_var_in_order_file(ErrorMgr_ptr self, node_ptr name);

/* Warning blocks, framed by "********   WARNING   ********" and
   "******** END WARNING ********"; they return. */
void ErrorMgr_warning_variable_not_declared(ErrorMgr_ptr self, node_ptr variable);
void ErrorMgr_warning_missing_variable(ErrorMgr_ptr self, node_ptr variable);
void ErrorMgr_warning_missing_variables(ErrorMgr_ptr self, NodeList_ptr variables);
void ErrorMgr_warning_ag_only_without_reachables(ErrorMgr_ptr self);
/* Silent when the warning switch "fsm_init_empty" is off. */
void ErrorMgr_warning_fsm_init_empty(ErrorMgr_ptr self);
void ErrorMgr_warning_fsm_invar_empty(ErrorMgr_ptr self);
void ErrorMgr_warning_fsm_fairness_empty(ErrorMgr_ptr self);
void ErrorMgr_warning_fsm_init_and_fairness_empty(ErrorMgr_ptr self);
void ErrorMgr_warning_psl_not_supported_feature(ErrorMgr_ptr self, node_ptr formula, int index);

[[noreturn]] void ErrorMgr_error_var_appears_twice_in_order_file(ErrorMgr_ptr self,
                                                                 node_ptr name);
/* Printed only: the warning header and the text, no closing line. */
void ErrorMgr_warning_var_appears_twice_in_order_file(ErrorMgr_ptr self, node_ptr name);
void ErrorMgr_warning_id_appears_twice_in_idlist_file(ErrorMgr_ptr self, node_ptr name);
[[noreturn]] void ErrorMgr_error_var_not_in_order_file(ErrorMgr_ptr self, node_ptr name);

[[noreturn]] void ErrorMgr_error_not_suitable_constant(ErrorMgr_ptr self, const char* op,
                                                       node_ptr constant);
[[noreturn]] void ErrorMgr_error_not_suitable_constants(ErrorMgr_ptr self, const char* op,
                                                        node_ptr first, node_ptr second);
[[noreturn]] void ErrorMgr_error_ambiguous(ErrorMgr_ptr self, node_ptr identifier);
[[noreturn]] void ErrorMgr_error_undefined(ErrorMgr_ptr self, node_ptr identifier);
[[noreturn]] void ErrorMgr_error_redeclared_parameter(ErrorMgr_ptr self, node_ptr identifier);
[[noreturn]] void ErrorMgr_error_multiple_declaration(ErrorMgr_ptr self, node_ptr identifier);
[[noreturn]] void ErrorMgr_error_redefining_operational_symbol(ErrorMgr_ptr self,
                                                               node_ptr symbol);
[[noreturn]] void ErrorMgr_error_redefining_input_var(ErrorMgr_ptr self, node_ptr variable);
[[noreturn]] void ErrorMgr_error_var_assigned_twice(ErrorMgr_ptr self, node_ptr variable);
/* lhs: the left-hand side as written (init(v), next(v) or v). */
[[noreturn]] void ErrorMgr_error_assign_to_input_variable(ErrorMgr_ptr self, node_ptr lhs);
[[noreturn]] void ErrorMgr_error_assign_to_frozen_variable(ErrorMgr_ptr self, node_ptr lhs);
[[noreturn]] void ErrorMgr_error_lhs_not_variable(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_recursively_defined(ErrorMgr_ptr self, node_ptr symbol);
[[noreturn]] void ErrorMgr_error_too_many_variables(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_error_invalid_subrange(ErrorMgr_ptr self, node_ptr range);
[[noreturn]] void ErrorMgr_error_invalid_bool_cast(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_invalid_toint_cast(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_invalid_int_cast(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_count_not_boolean(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_invalid_enum_value(ErrorMgr_ptr self, node_ptr value);
[[noreturn]] void ErrorMgr_error_game_definition_contains_input_vars(ErrorMgr_ptr self,
                                                                     node_ptr node);
[[noreturn]] void ErrorMgr_error_assign_contains_input_vars(ErrorMgr_ptr self,
                                                            node_ptr variable);
[[noreturn]] void ErrorMgr_error_next_contains_input_vars(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_invar_contains_input_vars(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_init_contains_input_vars(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_second_player_var(ErrorMgr_ptr self, node_ptr node);
[[noreturn]] void ErrorMgr_error_second_player_next_var(ErrorMgr_ptr self, node_ptr node);

/* Errors without location. */
[[noreturn]] void ErrorMgr_error_unknown_preprocessor(ErrorMgr_ptr self, const char* name);
/* Returns when warning_only is true. */
void ErrorMgr_error_preprocessor_file_missing(ErrorMgr_ptr self, const char* path,
                                              boolean warning_only);

/* The location has no line. */
[[noreturn]] void ErrorMgr_error_type_system_violation(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_error_psl_not_supported_feature(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_error_next_star_not_constant(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_error_unsupported_feature(ErrorMgr_ptr self, const char* text);
[[noreturn]] void ErrorMgr_error_expected_number(ErrorMgr_ptr self);
[[noreturn]] void ErrorMgr_error_nested_forall_reuses_id(ErrorMgr_ptr self);

/* Printed only. */
void ErrorMgr_error_not_an_integer(ErrorMgr_ptr self, const char* text);
void ErrorMgr_error_multiple_properties_selected(ErrorMgr_ptr self);
/* The loopback is a BMC loopback value ("X" no loop, "*" all loops). */
void ErrorMgr_error_bmc_length_loopback_incompatible(ErrorMgr_ptr self, int length,
                                                     int loopback);
void ErrorMgr_warning_processes_deprecated(ErrorMgr_ptr self);

[[noreturn]] void ErrorMgr_error_invalid_numeric_value(ErrorMgr_ptr self, int value,
                                                       const char* text);
[[noreturn]] void ErrorMgr_error_file_not_found(ErrorMgr_ptr self, const char* path);
[[noreturn]] void ErrorMgr_error_file_clobbering(ErrorMgr_ptr self, const char* path);

#endif
