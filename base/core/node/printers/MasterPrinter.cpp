/* The master printer: dispatch of nodes to the printer walkers and the
   output channel with column and indentation tracking. */
#include "base/core/node/printers/MasterPrinter.h"

#include <string.h>

#include "base/core/node/nodeInt.h"
#include "base/core/node/printers/MasterPrinter_private.h"
#include "base/core/node/printers/PrinterBase_private.h"

static void master_printer_finalize(Object_ptr object, void* dummy);
static Object_ptr master_printer_copy(const Object_ptr object);

static KavloEnv_ptr master_printer_env(const MasterPrinter_ptr self) {
  return EnvObject_get_environment(ENV_OBJECT(self));
}

/* The stream manager's output (or error) FILE; null without a manager. */
static FILE* master_printer_std_file(const MasterPrinter_ptr self, boolean error) {
  if (self->stream_mgr == NULL) return NULL;
  return error ? StreamMgr_get_error_stream(self->stream_mgr)
               : StreamMgr_get_output_stream(self->stream_mgr);
}

static void master_printer_clear_buffer(MasterPrinter_ptr self) {
  self->buffer[0] = '\0';
  self->length = 0;
}

/* Appends k characters to the string, growing it as needed; 0 when the
   string could not grow. */
static int master_printer_append(MasterPrinter_ptr self, const char* text,
                                 unsigned long long k) {
  if (k == 0) return 1;
  const unsigned long long length = self->length + k;
  if (length >= self->capacity) {
    self->grow_count += 1;
    self->grow_total += length;
    const unsigned long long capacity =
        length + self->grow_total / (unsigned long long)self->grow_count + 1;
    char* grown = REALLOC(char, self->buffer, capacity);
    if (grown == NULL) return 0;
    self->buffer = grown;
    self->capacity = capacity;
  }
  memcpy(self->buffer + self->length, text, (size_t)k);
  self->length = length;
  self->buffer[length] = '\0';
  return 1;
}

/* One write of a piece of text (without newlines) to the current
   channel; 0 when it failed. */
static int master_printer_write(MasterPrinter_ptr self, const char* piece) {
  switch (self->stream_type) {
    case PRINTER_STREAM_DEFAULT:
    case PRINTER_STREAM_OUTPUT:
    case PRINTER_STREAM_ERROR:
    case PRINTER_STREAM_FILE:
      if (piece[0] == '\0') return 1;
      if (self->stream.file == NULL) return 0;
      return fprintf(self->stream.file, "%s", piece) > 0;
    case PRINTER_STREAM_STRING:
      return master_printer_append(self, piece, strlen(piece));
    case PRINTER_STREAM_FUNCTION:
      return self->stream.func(piece, self->func_arg) != 0;
    default:
      node_pkg_report_error(master_printer_env(self), true,
                            "MasterPrinter::print_string: Invalid stream type\n");
  }
}

MasterPrinter_ptr MasterPrinter_create(const KavloEnv_ptr env) {
  MasterPrinter_ptr self = ALLOC(MasterPrinter, 1);
  MASTER_PRINTER_CHECK_INSTANCE(self);
  master_node_walker_init(MASTER_NODE_WALKER(self), env);

  self->stream_mgr = StreamMgr_get(env);
  self->stream_type = PRINTER_STREAM_DEFAULT;
  self->stream.file = master_printer_std_file(self, false);
  self->func_arg = NULL;
  self->indent_stack = NULL;
  self->indent_count = 0;
  self->indent_capacity = 0;
  self->column = 0;
  self->buffer = ALLOC(char, 1);
  core_assert(self->buffer != NULL);
  self->capacity = 1;
  self->grow_total = 0;
  self->grow_count = 0;
  master_printer_clear_buffer(self);

  OBJECT(self)->finalize = master_printer_finalize;
  OBJECT(self)->copy = master_printer_copy;
  return self;
}

MasterPrinter_ptr MasterPrinter_get(const KavloEnv_ptr env) {
  return MASTER_PRINTER(KavloEnv_get_value(env, ENV_WFF_PRINTER));
}

MasterPrinter_ptr MasterPrinter_get_iwff(const KavloEnv_ptr env) {
  return MASTER_PRINTER(KavloEnv_get_value(env, ENV_IWFF_PRINTER));
}

MasterPrinter_ptr MasterPrinter_get_sexp(const KavloEnv_ptr env) {
  return MASTER_PRINTER(KavloEnv_get_value(env, ENV_SEXP_PRINTER));
}

void MasterPrinter_set_stream_type(MasterPrinter_ptr self, StreamType type,
                                   const StreamTypeArg* arg) {
  switch (type) {
    case PRINTER_STREAM_DEFAULT:
    case PRINTER_STREAM_OUTPUT:
      self->stream.file = master_printer_std_file(self, false);
      break;
    case PRINTER_STREAM_ERROR:
      self->stream.file = master_printer_std_file(self, true);
      break;
    case PRINTER_STREAM_STRING:
      if (self->stream_type != PRINTER_STREAM_STRING) {
        master_printer_clear_buffer(self);
      }
      break;
    case PRINTER_STREAM_FILE:
      core_assert(arg != NULL);
      self->stream.file = arg->file;
      break;
    case PRINTER_STREAM_FUNCTION:
      core_assert(arg != NULL);
      self->stream.func = arg->function.func;
      self->func_arg = arg->function.argument;
      break;
    default:
      node_pkg_report_error(master_printer_env(self), true,
                            "MasterPrinter::set_stream_type: Invalid stream type\n");
  }
  self->stream_type = type;
}

StreamType MasterPrinter_get_stream_type(const MasterPrinter_ptr self) {
  return self->stream_type;
}

void MasterPrinter_reset_stream(MasterPrinter_ptr self, int start_column) {
  if ((unsigned)self->stream_type > PRINTER_STREAM_FUNCTION) {
    error_unreachable_code_msg_fn("MasterPrinter_reset_stream");
  }
  self->column = start_column < 0 ? 0 : start_column;
  self->indent_count = 0;
  if (self->stream_type == PRINTER_STREAM_STRING) master_printer_clear_buffer(self);
}

void MasterPrinter_close_stream(MasterPrinter_ptr self) {
  switch (self->stream_type) {
    case PRINTER_STREAM_STRING:
      master_printer_clear_buffer(self);
      break;
    case PRINTER_STREAM_FILE:
      if (self->stream.file != NULL &&
          self->stream.file != master_printer_std_file(self, false) &&
          self->stream.file != master_printer_std_file(self, true)) {
        fclose(self->stream.file);
      }
      self->stream.file = NULL;
      break;
    case PRINTER_STREAM_DEFAULT:
    case PRINTER_STREAM_OUTPUT:
    case PRINTER_STREAM_ERROR:
    case PRINTER_STREAM_FUNCTION:
      break;
    default:
      error_unreachable_code_msg_fn("MasterPrinter_close_stream");
  }
  MasterPrinter_set_stream_type(self, PRINTER_STREAM_DEFAULT, NULL);
}

int MasterPrinter_flush_stream(MasterPrinter_ptr self) {
  switch (self->stream_type) {
    case PRINTER_STREAM_OUTPUT:
    case PRINTER_STREAM_ERROR:
    case PRINTER_STREAM_FILE:
      return self->stream.file != NULL && fflush(self->stream.file) == 0;
    case PRINTER_STREAM_DEFAULT:
    case PRINTER_STREAM_STRING:
    case PRINTER_STREAM_FUNCTION:
      return 1;
    default:
      error_unreachable_code_msg_fn("MasterPrinter_flush_stream");
  }
}

int MasterPrinter_print_string(MasterPrinter_ptr self, const char* str) {
  /* Cut a copy of the text at each newline: every newline is followed by
     the indentation of the top of the stack. */
  char* copy = Mem_strdup(str);
  core_assert(copy != NULL);
  int result = 1;
  char* piece = copy;

  while (result) {
    char* newline = strchr(piece, '\n');
    if (newline != NULL) *newline = '\0';

    result = master_printer_write(self, piece);
    if (!result) break;
    self->column += (int)strlen(piece);
    if (newline == NULL) break;

    const int indent =
        self->indent_count > 0 ? self->indent_stack[self->indent_count - 1] : 0;
    result = master_printer_write(self, "\n");
    for (int i = 0; result && i < indent; ++i) result = master_printer_write(self, " ");
    self->column = indent;
    piece = newline + 1;
  }

  Mem_free(copy);
  return result;
}

const char* MasterPrinter_get_streamed_string(const MasterPrinter_ptr self) {
  return self->buffer;
}

int MasterPrinter_push_indent(MasterPrinter_ptr self) {
  if (self->indent_count == self->indent_capacity) {
    self->indent_capacity = self->indent_capacity * 2 + 8;
    self->indent_stack = REALLOC(int, self->indent_stack, self->indent_capacity);
    core_assert(self->indent_stack != NULL);
  }
  self->indent_stack[self->indent_count++] = self->column;
  return 1;
}

int MasterPrinter_pop_indent(MasterPrinter_ptr self) {
  if (self->indent_count == 0) {
    node_pkg_report_error(master_printer_env(self), true,
                          "printout failure: empty indentation stack!");
  }
  self->indent_count -= 1;
  return 1;
}

int master_printer_print_node(MasterPrinter_ptr self, node_ptr n, int priority) {
  /* The no-value mark goes to the printer that takes Nil. */
  NodeWalker_ptr printer = master_node_walker_get_handler(
      MASTER_NODE_WALKER(self), printer_base_is_no_value(n) ? Nil : n);
  if (printer == NULL) return 1;
  return PrinterBase_print_node(PRINTER_BASE(printer), n, priority);
}

int MasterPrinter_print_node(MasterPrinter_ptr self, node_ptr n) {
  return master_printer_print_node(self, n, 0);
}

int MasterPrinter_fprint_node(MasterPrinter_ptr self, FILE* out, node_ptr n) {
  return MasterPrinter_fprint_node_at(self, out, n, 0);
}

int MasterPrinter_fprint_node_at_start(MasterPrinter_ptr self, FILE* out, node_ptr n) {
  return MasterPrinter_fprint_node_at(self, out, n, 0);
}

int MasterPrinter_fprint_node_at(MasterPrinter_ptr self, FILE* out, node_ptr n,
                                 int start_column) {
  StreamTypeArg arg;
  arg.file = out;
  MasterPrinter_set_stream_type(self, PRINTER_STREAM_FILE, &arg);
  MasterPrinter_reset_stream(self, start_column);
  if (!master_printer_print_node(self, n, 0)) return 0;
  return MasterPrinter_flush_stream(self);
}

char* MasterPrinter_sprint_node(MasterPrinter_ptr self, node_ptr n) {
  return MasterPrinter_sprint_node_at(self, n, 0);
}

char* MasterPrinter_sprint_node_at_start(MasterPrinter_ptr self, node_ptr n) {
  return MasterPrinter_sprint_node_at(self, n, 0);
}

char* MasterPrinter_sprint_node_at(MasterPrinter_ptr self, node_ptr n,
                                   int start_column) {
  MasterPrinter_set_stream_type(self, PRINTER_STREAM_STRING, NULL);
  MasterPrinter_reset_stream(self, start_column);
  const int result = master_printer_print_node(self, n, 0);
  MasterPrinter_flush_stream(self);
  if (!result) return NULL;
  char* text = Mem_strdup(self->buffer);
  core_assert(text != NULL);
  return text;
}

static void master_printer_finalize(Object_ptr object, void* dummy) {
  MasterPrinter_ptr self = MASTER_PRINTER(object);
  UNUSED_PARAM(dummy);
  FREE(self->indent_stack);
  FREE(self->buffer);
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
  Mem_free(self);
}

/* The master walker's copy would build a bare master walker with this
   class's finalize: refuse instead. */
static Object_ptr master_printer_copy(const Object_ptr object) {
  UNUSED_PARAM(object);
  error_unreachable_code_msg_fn("master_printer_copy");
}
