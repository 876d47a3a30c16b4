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

#include "base/core/cinit/KavloEnv.h"
#include "base/core/utils/EnvObject.h"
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

#endif
