#include "base/core/utils/ErrorMgr.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>

#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Stack.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"

typedef struct ErrorMgr_TAG {
  EnvObject __parent__;

  int depth;                 /* frames taken, 0 to ERROR_MGR_MAX_FRAMES */
  Stack_ptr contexts;        /* definitions being expanded */
  OptsHandler_ptr options;   /* not owned */
  StreamMgr_ptr streams;     /* not owned */
  UStringMgr_ptr strings;    /* not owned */
  node_ptr current_node;     /* not owned */
  std::unordered_map<std::string, boolean>* warning_switches;
} ErrorMgr;

static void error_mgr_finalize(Object_ptr object, void* dummy);

static volatile sig_atomic_t error_mgr_interrupt_request = 0;

static ErrorMgr_bug_report_fun error_mgr_bug_report_fun = NULL;

void ErrorMgr_set_bug_report_hook(ErrorMgr_bug_report_fun fun) { error_mgr_bug_report_fun = fun; }

/* ---------------------------------------------------------------------- */
/* Lifecycle                                                               */

ErrorMgr_ptr ErrorMgr_create(const KavloEnv_ptr env)
{
  ErrorMgr_ptr self = ALLOC(ErrorMgr, 1);
  ERROR_MGR_CHECK_INSTANCE(self);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = error_mgr_finalize;

  self->depth = 0;
  self->contexts = Stack_create();
  self->options = OptsHandler_get(env);
  self->streams = StreamMgr_get(env);
  self->strings = UStringMgr_get(env);
  self->current_node = Nil;
  self->warning_switches = new std::unordered_map<std::string, boolean>();
  return self;
}

void ErrorMgr_destroy(ErrorMgr_ptr self)
{
  ERROR_MGR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void error_mgr_finalize(Object_ptr object, void* dummy)
{
  ErrorMgr_ptr self = ERROR_MGR(object);
  UNUSED_PARAM(dummy);
  Stack_destroy(self->contexts);
  delete self->warning_switches;
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

void error_pkg_init(const KavloEnv_ptr env)
{
  KavloEnv_set_value(env, ENV_ERROR_MANAGER, ErrorMgr_create(env));
}

void error_pkg_quit(const KavloEnv_ptr env)
{
  ErrorMgr_destroy(ERROR_MGR(KavloEnv_remove_value(env, ENV_ERROR_MANAGER)));
}

ErrorMgr_ptr ErrorMgr_get(const KavloEnv_ptr env)
{
  return ERROR_MGR(KavloEnv_get_value(env, ENV_ERROR_MANAGER));
}

void* ErrorMgr_get_stream_manager(const ErrorMgr_ptr self) { return self->streams; }
void* ErrorMgr_get_string_manager(const ErrorMgr_ptr self) { return self->strings; }
void* ErrorMgr_get_options_handler(const ErrorMgr_ptr self) { return self->options; }
node_ptr ErrorMgr_get_current_node(const ErrorMgr_ptr self) { return self->current_node; }
void ErrorMgr_set_current_node(ErrorMgr_ptr self, node_ptr node) { self->current_node = node; }

/* ---------------------------------------------------------------------- */
/* Frames                                                                  */

int ErrorMgr_push_jmp_frame(ErrorMgr_ptr self)
{
  if (self->depth >= ERROR_MGR_MAX_FRAMES) {
    ErrorMgr_internal_error(self, "too many nested guarded blocks (at most %d)",
                            ERROR_MGR_MAX_FRAMES);
  }
  return self->depth++;
}

void ErrorMgr_pop_jmp_frame(ErrorMgr_ptr self)
{
  core_assert(self->depth > 0);
  self->depth--;
}

void ErrorMgr_reset_jmp_frames(ErrorMgr_ptr self) { self->depth = 0; }

int ErrorMgr_get_jmp_depth(const ErrorMgr_ptr self) { return self->depth; }

void ErrorMgr_long_jmp(ErrorMgr_ptr self)
{
  if (self->depth > 0) {
    self->depth--;
    throw ErrorMgrJump{self->depth};
  }
}

void ErrorMgr_request_interrupt(void) { error_mgr_interrupt_request = 1; }
boolean ErrorMgr_interrupt_pending(void) { return error_mgr_interrupt_request != 0; }
void ErrorMgr_clear_interrupt(void) { error_mgr_interrupt_request = 0; }

void ErrorMgr_check_interrupt(ErrorMgr_ptr self)
{
  if (error_mgr_interrupt_request) {
    error_mgr_interrupt_request = 0;
    ErrorMgr_long_jmp(self);
  }
}

/* ---------------------------------------------------------------------- */
/* Reporting                                                               */

static FILE* error_mgr_err(ErrorMgr_ptr self) { return StreamMgr_get_error_stream(self->streams); }

void ErrorMgr_exit(ErrorMgr_ptr self, int status)
{
  ErrorMgr_long_jmp(self);
  if (OptsHandler_get_int_option_value(self->options, "verbose_level") > 0) {
    const char* prog = OptsHandler_get_string_option_value(self->options, "program_name");
    StreamMgr_print_error(self->streams, "%s: exit(%d)\n", prog ? prog : "(null)", status);
  }
  StreamMgr_flush_streams(self->streams);
  exit(status);
}

void ErrorMgr_print_error_location(ErrorMgr_ptr self)
{
  FILE* err = error_mgr_err(self);
  StreamMgr_flush_streams(self->streams);
  fprintf(err, "\n");
  const char* input = OptsHandler_get_string_option_value(self->options, "input_file");
  if (input != NULL) fprintf(err, "file %s: ", input);
  else fprintf(err, "file stdin: ");
  if (current_line_number > 0) fprintf(err, "line %d: ", current_line_number);
}

void ErrorMgr_print_node(ErrorMgr_ptr self, node_ptr node)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  FILE* err = error_mgr_err(self);
  if (KavloEnv_has_value(env, ENV_WFF_PRINTER)) {
    UtilsIO_fprint_node((MasterPrinter_ptr)KavloEnv_get_value(env, ENV_WFF_PRINTER), err, node);
  }
  else {
    /* Only before the printers are registered at start-up. */
    fprintf(err, "<node of type %d>", node == Nil ? 0 : node_get_type(node));
  }
}

void ErrorMgr_print_definition_contexts(ErrorMgr_ptr self)
{
  FILE* err = error_mgr_err(self);
  while (!Stack_is_empty(self->contexts)) {
    node_ptr ctx = NODE_PTR(Stack_pop(self->contexts));
    fprintf(err, "in definition of ");
    ErrorMgr_print_node(self, ctx);
    if (ctx != Nil && node_get_lineno(ctx) != 0) {
      fprintf(err, " at line %d", node_get_lineno(ctx));
    }
    fprintf(err, "\n");
  }
}

void ErrorMgr_finish_error(ErrorMgr_ptr self)
{
  fprintf(error_mgr_err(self), "\n");
  ErrorMgr_print_definition_contexts(self);
  ErrorMgr_exit(self, 1);
}

void ErrorMgr_report_error(ErrorMgr_ptr self, const char* fmt, ...)
{
  if (fmt != NULL && fmt[0] != '\0') {
    ErrorMgr_print_error_location(self);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(error_mgr_err(self), fmt, ap);
    va_end(ap);
  }
  ErrorMgr_finish_error(self);
}

void ErrorMgr_report_error_with_node(ErrorMgr_ptr self, node_ptr node, const char* fmt, ...)
{
  if (fmt != NULL && fmt[0] != '\0') {
    ErrorMgr_print_error_location(self);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(error_mgr_err(self), fmt, ap);
    va_end(ap);
    ErrorMgr_print_node(self, node);
  }
  ErrorMgr_finish_error(self);
}

void ErrorMgr_internal_error(ErrorMgr_ptr self, const char* fmt, ...)
{
  FILE* err = error_mgr_err(self);
  StreamMgr_flush_streams(self->streams);
  fprintf(err, "\n\n*** internal error *** \n");
  va_list ap;
  va_start(ap, fmt);
  vfprintf(err, fmt, ap);
  va_end(ap);
  const char* bug = error_mgr_bug_report_fun != NULL ? error_mgr_bug_report_fun() : NULL;
  fprintf(err, "\n%s\n", bug ? bug : "");
  fprintf(err, "Send a copy of this output and your input.\n");
  ErrorMgr_exit(self, 1);
}

void ErrorMgr_warning(ErrorMgr_ptr self, const char* fmt, ...)
{
  FILE* err = error_mgr_err(self);
  fprintf(err, "\n\n*** Warning *** \n");
  va_list ap;
  va_start(ap, fmt);
  vfprintf(err, fmt, ap);
  va_end(ap);
  fprintf(err, "\n*** Warning *** \n\n");
}

void ErrorMgr_print_error_message(ErrorMgr_ptr self, const char* fmt, ...)
{
  if (fmt == NULL || fmt[0] == '\0') return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(error_mgr_err(self), fmt, ap);
  va_end(ap);
}

/* ---------------------------------------------------------------------- */
/* Definition contexts                                                     */

void ErrorMgr_io_atom_push(ErrorMgr_ptr self, node_ptr atom) { Stack_push(self->contexts, atom); }

node_ptr ErrorMgr_io_atom_pop(ErrorMgr_ptr self)
{
  if (Stack_is_empty(self->contexts)) ErrorMgr_internal_error(self, "io_atom_pop: stack empty");
  return NODE_PTR(Stack_pop(self->contexts));
}

node_ptr ErrorMgr_io_atom_head(ErrorMgr_ptr self)
{
  if (Stack_is_empty(self->contexts)) ErrorMgr_internal_error(self, "io_atom_pop: stack empty");
  return NODE_PTR(Stack_top(self->contexts));
}

boolean ErrorMgr_io_atom_is_empty(ErrorMgr_ptr self) { return Stack_is_empty(self->contexts); }

/* ---------------------------------------------------------------------- */
/* Warning switches                                                        */

void ErrorMgr_disable_warning(ErrorMgr_ptr self, const char* name)
{
  (*self->warning_switches)[name] = false;
}

void ErrorMgr_enable_warning(ErrorMgr_ptr self, const char* name)
{
  auto it = self->warning_switches->find(name);
  if (it != self->warning_switches->end()) it->second = true;
}

boolean ErrorMgr_warning_enabled(ErrorMgr_ptr self, const char* name)
{
  auto it = self->warning_switches->find(name);
  return it == self->warning_switches->end() || it->second;
}

/* ---------------------------------------------------------------------- */
/* Failure nodes                                                           */

static NodeMgr_ptr error_mgr_nodes(ErrorMgr_ptr self)
{
  return (NodeMgr_ptr)KavloEnv_get_value(EnvObject_get_environment(ENV_OBJECT(self)), ENV_NODE_MGR);
}

node_ptr ErrorMgr_failure_make(ErrorMgr_ptr self, const char* msg, int kind, int lineno)
{
  NodeMgr_ptr nodes = error_mgr_nodes(self);
  node_ptr text = NODE_PTR(UStringMgr_find_string(self->strings, msg));
  return node_record_find_node(nodes, FAILURE,
                               node_record_find_node(nodes, COLON, text, NODE_FROM_INT(kind)),
                               NODE_FROM_INT(lineno));
}

static boolean error_mgr_is_failure(node_ptr failure)
{
  return failure != Nil && node_get_type(failure) == FAILURE && node_get_left(failure) != Nil &&
         node_get_type(node_get_left(failure)) == COLON;
}

const char* ErrorMgr_failure_get_message(ErrorMgr_ptr self, node_ptr failure)
{
  UNUSED_PARAM(self);
  if (!error_mgr_is_failure(failure)) return "Unknown";
  return UStringMgr_get_string_text((UString_ptr)node_get_left(node_get_left(failure)));
}

int ErrorMgr_failure_get_kind(ErrorMgr_ptr self, node_ptr failure)
{
  UNUSED_PARAM(self);
  if (!error_mgr_is_failure(failure)) return 3;
  return NODE_TO_INT(node_get_right(node_get_left(failure)));
}

int ErrorMgr_failure_get_lineno(ErrorMgr_ptr self, node_ptr failure)
{
  UNUSED_PARAM(self);
  return NODE_TO_INT(node_get_right(failure));
}

void ErrorMgr_error_failure_node(ErrorMgr_ptr self, node_ptr failure)
{
  current_line_number = ErrorMgr_failure_get_lineno(self, failure);
  ErrorMgr_print_error_location(self);
  fprintf(error_mgr_err(self), "%s\n", ErrorMgr_failure_get_message(self, failure));
  ErrorMgr_finish_error(self);
}

void ErrorMgr_warning_failure_node(ErrorMgr_ptr self, node_ptr failure)
{
  fprintf(error_mgr_err(self), "WARNING: line: %d: %s\n", ErrorMgr_failure_get_lineno(self, failure),
          ErrorMgr_failure_get_message(self, failure));
}

void ErrorMgr_warning_case_not_exhaustive(ErrorMgr_ptr self, node_ptr failure)
{
  fprintf(error_mgr_err(self),
          "Warning: at line %d CASE expression might contain not exhaustive conditions.\n"
          "Use the BDD-based engine to check all CASEs as current version cannot check\n"
          "exhaustivity of boolean CASEs by using Bounded Model Checking.\n\n",
          ErrorMgr_failure_get_lineno(self, failure));
}

void ErrorMgr_warning_possible_div_by_zero(ErrorMgr_ptr self, node_ptr failure)
{
  fprintf(error_mgr_err(self), "Warning: at line %d expression might contain a division by zero.\n\n",
          ErrorMgr_failure_get_lineno(self, failure));
}

void ErrorMgr_warning_possible_array_out_of_bounds(ErrorMgr_ptr self, node_ptr failure)
{
  fprintf(error_mgr_err(self),
          "Warning: at line %d expression might result in array subscripting out of bounds.\n\n",
          ErrorMgr_failure_get_lineno(self, failure));
}

/* ---------------------------------------------------------------------- */
/* Out of memory                                                           */

static const char* const error_mgr_hashes = "##################################################";

void error_out_of_memory(uint64_t size)
{
  fflush(stdout);
  fprintf(stderr, "\n%s\n", error_mgr_hashes);
  fprintf(stderr, "### Out of memory allocating %lu bytes\n", (unsigned long)size);
  fprintf(stderr, "%s\n", error_mgr_hashes);
  exit(1);
}

void Mem_install_out_of_memory_report(void) { Mem_out_of_memory_hook = error_out_of_memory; }

void ErrorMgr_out_of_memory(ErrorMgr_ptr self, uint64_t size)
{
  StreamMgr_flush_streams(self->streams);
  FILE* err = error_mgr_err(self);
  fprintf(err, "\n%s\n", error_mgr_hashes);
  fprintf(err, "### Out of memory allocating %lu bytes\n", (unsigned long)size);
  fprintf(err, "%s\n", error_mgr_hashes);
  ErrorMgr_exit(self, 1);
}
