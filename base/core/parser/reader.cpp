/* The model reader: reading modes, inputs, the hand-over between the ZDL and
   PSL scanners, and the package set-up.

   Errors raised while a parser runs unwind to a guarded block of the reader
   (a model read, a PSL file) or pass on to the caller's block (commands,
   PSL text).  Either way the input, the scanner buffers, the parser stacks,
   the preprocessor chain and the option "input_file" are released or
   restored on the way out. */
#include <stdlib.h>
#include <string.h>

#include "base/core/node/node.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/parser/parser.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/preprocess.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"

/* ----------------------------------------------------------- guarded runs */

/* Runs the parser in a guarded block: false when an error ended it (the
   result is then 1).  The parser stacks are released on every way out. */
static boolean parse_guarded(int (*parse)(void), int* result) {
  ParserCleanup release([] {
    parser_release_stacks();
    parser_depth_reset();
  });
  *result = 1;
  return ErrorMgr_guard(parser_errmgr(), [&] { *result = parse(); });
}

/* Starts a read: environment, no tree, no errors, the mode. */
static void begin_read(KavloEnv_ptr env, int mode) {
  parser_set_environment(env);
  parser_set_parsed_tree(Nil);
  parser_free_syntax_errors(env);
  parser_reader.mode = mode;
  parser_depth_reset();
}

static char* copy_or_null(const char* text) { return text != NULL ? Mem_strdup(text) : NULL; }

/* Sets "input_file" to the text for the life of the object. */
class InputFileOverride {
 public:
  explicit InputFileOverride(const char* name)
      : saved_(copy_or_null(parser_opt_string("input_file"))) {
    parser_set_input_file(name);
  }
  ~InputFileOverride() {
    parser_set_input_file(saved_);
    Mem_free(saved_);
  }
  InputFileOverride(const InputFileOverride&) = delete;
  InputFileOverride& operator=(const InputFileOverride&) = delete;

 private:
  char* saved_;
};

static boolean is_blank_text(const char* text) {
  if (text == NULL) return true;
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n') return false;
  }
  return true;
}

/* --------------------------------------------------------------- models */

/* Opens the direct input of a read ("cannot open input file %s"). */
static FILE* open_input(const char* filename) {
  if (filename == NULL) {
    current_line_number = 0;
    return stdin;
  }
  FILE* stream = Utils_file_open_for_reading(filename);
  if (stream == NULL) {
    ErrorMgr_report_error(parser_errmgr(), "cannot open input file %s", filename);
  }
  current_line_number = 1;
  return stream;
}

static void close_input(FILE* stream) {
  parser_zdl_delete_buffer();
  psl_scanner_delete_current_buffer();
  parser_reader.input = NULL;
  parser_reader.psl_embedded = false;
  if (stream != NULL && stream != stdin) fclose(stream);
}

static void start_scanner(FILE* stream) {
  parser_reader.input = stream;
  parser_reader.psl_embedded = false;
  parser_zdl_restart(stream);
}

int Parser_read_model(KavloEnv_ptr env, const char* filename) {
  parser_set_environment(env);
  ErrorMgr_ptr errmgr = parser_errmgr();
  const char* pp_list = parser_opt_string("pp_list");
  boolean preprocess = !is_blank_text(pp_list);

  /* whatever the chain started is stopped and removed if an error unwinds */
  PreprocChain chain;
  parser_preproc_init(&chain);
  ParserCleanup abandon_chain([&] { parser_preproc_abandon(&chain); });

  FILE* stream;
  if (preprocess) {
    if (!parser_preproc_start(env, &chain, pp_list, filename)) {
      ErrorMgr_report_error(errmgr, "%s", parser_preproc_error());
    }
    stream = chain.output;
  } else {
    stream = open_input(filename);
  }
  ParserCleanup close([&] { close_input(preprocess ? NULL : stream); });
  start_scanner(stream);
  begin_read(env, READ_MODEL);

  int result;
  boolean ok = parse_guarded(zdl_parse, &result);
  if (ok && result == 0) current_line_number = 0;
  close.run();

  if (preprocess) {
    boolean finished = parser_preproc_finish(&chain, ok && result == 0);
    if (!ok) ErrorMgr_report_error(errmgr, "Parser error");
    if (!finished) ErrorMgr_report_error(errmgr, "%s", parser_preproc_error());
  } else if (!ok) {
    ErrorMgr_report_error(errmgr, "Parser error");
  }
  return result != 0 ? 1 : 0;
}

/* ------------------------------------------------------------- commands */

int Parser_read_cmd_from_string(KavloEnv_ptr env, int argc, const char** argv,
                                const char* head, const char* tail, node_ptr* pc) {
  *pc = Nil;
  size_t size = strlen(head) + strlen(tail) + 2;
  for (int i = 1; i < argc; ++i) size += strlen(argv[i]) + 1;
  char* buffer = (char*)Mem_alloc(size);
  ParserCleanup free_buffer([&] { Mem_free(buffer); });
  char* p = buffer;
  p = stpcpy(p, head);
  for (int i = 1; i < argc; ++i) {
    p = stpcpy(p, argv[i]);
    *p++ = ' ';
  }
  p = stpcpy(p, tail);
  p[0] = '\0';
  p[1] = '\0';

  parser_set_environment(env);
  if (parser_opt_verbose_level() > 3) fprintf(parser_error_stream(), "%s\n", buffer);
  begin_read(env, READ_COMMAND);
  parser_reader.input = NULL;

  /* no guarded block: an error of the scanner reaches the caller's block,
     after the option and the scanner are restored */
  int result;
  {
    InputFileOverride input_file("<command-line>");
    ParserCleanup release([] {
      parser_release_stacks();
      parser_zdl_delete_buffer();
      parser_depth_reset();
    });
    parser_zdl_scan_buffer(buffer, size);
    result = zdl_parse();
  }
  *pc = Parser_get_parsed_tree(env);
  return result != 0 ? 1 : 0;
}

static int read_wrapped(KavloEnv_ptr env, const char* head, const char* text,
                        node_ptr* res) {
  const char* argv[2] = {"", text};
  return Parser_read_cmd_from_string(env, 2, argv, head, ";\n", res);
}

int Parser_read_simple_expr_from_string(KavloEnv_ptr env, const char* str_expr,
                                        node_ptr* res) {
  return read_wrapped(env, "SIMPWFF ", str_expr, res);
}

int Parser_read_next_expr_from_string(KavloEnv_ptr env, const char* str_expr,
                                      node_ptr* res) {
  return read_wrapped(env, "NEXTWFF ", str_expr, res);
}

int Parser_read_type_from_string(KavloEnv_ptr env, const char* str_type, node_ptr* res) {
  return read_wrapped(env, "ITYPE ", str_type, res);
}

int Parser_ReadIdentifierExprFromString(KavloEnv_ptr env, const char* str_expr,
                                        node_ptr* res) {
  return read_wrapped(env, "COMPID ", str_expr, res);
}

/* One command or expression from a file, without preprocessors.  Errors
   pass on to the caller's block once the input is closed and "input_file"
   restored. */
static int read_from_file(KavloEnv_ptr env, const char* filename, int mode) {
  parser_set_environment(env);
  parser_set_parsed_tree(Nil);
  InputFileOverride input_file(filename != NULL ? filename : "<stdin>");
  begin_read(env, mode);

  FILE* stream = open_input(filename);
  ParserCleanup close([&] {
    parser_release_stacks();
    parser_depth_reset();
    close_input(stream);
  });
  start_scanner(stream);
  return zdl_parse();
}

int Parser_read_cmd_from_file(KavloEnv_ptr env, const char* filename, node_ptr* res) {
  *res = Nil;
  int result = read_from_file(env, filename, READ_COMMAND);
  *res = Parser_get_parsed_tree(env);
  return result;
}

int Parser_read_ltl_expr_from_file(KavloEnv_ptr env, const char* filename) {
  return read_from_file(env, filename, READ_EXPRESSION);
}

/* -------------------------------------------------------------------- PSL */

static void begin_psl_read(KavloEnv_ptr env) {
  parser_set_environment(env);
  parser_reader.psl_property_name = Nil;
  parser_free_syntax_errors(env);
  parser_reader.psl_parsed_property = Nil;
  parser_reader.psl_embedded = false;
}

int Parser_read_psl_from_string(KavloEnv_ptr env, int argc, const char** argv,
                                node_ptr* res) {
  *res = Nil;
  size_t size = 3;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] != NULL) size += strlen(argv[i]) + 1;
  }
  char* buffer = (char*)Mem_alloc(size);
  ParserCleanup free_buffer([&] { Mem_free(buffer); });
  char* p = buffer;
  for (int i = 0; i < argc; ++i) {
    if (argv[i] == NULL) continue;
    p = stpcpy(p, argv[i]);
    *p++ = ' ';
  }
  *p++ = ';';
  p[0] = '\0';
  p[1] = '\0';

  begin_psl_read(env);
  /* lines in messages count from the start of the text */
  current_line_number = 1;
  psl_scanner_set_lineno(1);
  int result;
  {
    ParserCleanup release([] {
      parser_release_stacks();
      psl_scanner_delete_current_buffer();
    });
    psl_scanner_scan_buffer(buffer, size);
    result = psl_parse();
  }
  *res = parser_reader.psl_parsed_property;
  return result != 0 ? 1 : 0;
}

/* Up to 49 characters of non-blank text left after a property, or none. */
static boolean psl_text_left(FILE* stream, char* left, size_t size) {
  const char* unread;
  size_t count = psl_scanner_unread_text(&unread);
  size_t n = 0;
  boolean seen = false;
  for (size_t i = 0; i < count && n + 1 < size; ++i) {
    char c = unread[i];
    if (!seen && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')) continue;
    seen = true;
    left[n++] = c;
  }
  int c;
  while (n + 1 < size && (c = getc(stream)) != EOF) {
    if (!seen && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')) continue;
    seen = true;
    left[n++] = (char)c;
  }
  left[n] = '\0';
  return seen;
}

/* The PSL parse of a file and the check of what follows the property. */
static FILE* psl_file_stream;

static int psl_parse_whole_file(void) {
  int result = psl_parse();
  if (result != 0) return result;
  char left[50];
  if (psl_text_left(psl_file_stream, left, sizeof(left))) {
    ErrorMgr_report_error(parser_errmgr(),
                          "unexpected text left after parsing done : \"%s\".", left);
  }
  return 0;
}

int Parser_read_psl_from_file(KavloEnv_ptr env, const char* filename, node_ptr* res) {
  *res = Nil;
  begin_psl_read(env);
  FILE* stream = Utils_file_open_for_reading(filename);
  if (stream == NULL) {
    ErrorMgr_report_error(parser_errmgr(), "cannot open input file %s", filename);
  }
  current_line_number = 1;
  psl_scanner_set_lineno(1);

  int result;
  boolean ok;
  {
    InputFileOverride input_file(filename);
    ParserCleanup close([&] {
      psl_scanner_delete_current_buffer();
      fclose(stream);
    });
    psl_scanner_switch_to_buffer(psl_scanner_create_buffer(stream, 16384));
    psl_file_stream = stream;
    ok = parse_guarded(psl_parse_whole_file, &result);
  }
  if (!ok) return 1;
  if (result == 0) *res = parser_reader.psl_parsed_property;
  return result;
}

/* -------------------------------------------------------------- hand-over */

void Parser_switch_to_psl(void) {
  if (parser_reader.input == NULL) return;
  char* unread = NULL;
  size_t size = parser_zdl_unread_text(&unread);
  psl_scanner_restart(parser_reader.input);
  psl_scanner_set_lineno(1);
  psl_scanner_push_pending(unread, size);
  free(unread);
  parser_reader.psl_embedded = true;
}

void Parser_switch_to_zdl(void) {
  if (!parser_reader.psl_embedded) return;
  parser_reader.psl_embedded = false;
  /* the lines of the property belong to the model */
  current_line_number += psl_scanner_get_lineno() - 1;
  /* the text stays in the PSL scanner's hands until its next request */
  const char* unread;
  size_t size = psl_scanner_unread_text(&unread);
  parser_zdl_restart(parser_reader.input);
  parser_zdl_push_pending(unread, size);
}

int parser_read_embedded_psl(node_ptr* property, node_ptr* name) {
  *property = Nil;
  *name = Nil;
  if (!parser_reader.psl_embedded) return 1;
  parser_reader.psl_property_name = Nil;
  int result = psl_parse();
  if (result != 0) return result;
  *property = parser_reader.psl_parsed_property;
  *name = parser_reader.psl_property_name;
  return 0;
}

/* ---------------------------------------------------------------- set-up */

void Parser_init(KavloEnv_ptr env) {
  parser_set_environment(env);
  parser_free_syntax_errors(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opts != NULL && !OptsHandler_is_option_registered(opts, "parser_is_lax")) {
    OptsHandler_register_bool_option(opts, "parser_is_lax", false, true);
  }
}

void Parser_quit(KavloEnv_ptr env) {
  parser_free_syntax_errors(env);
  parser_zdl_destroy();
  psl_scanner_destroy();
  parser_release_stacks();
  KavloEnv_remove_value(env, PARSER_PARSED_TREE);
  parser_reader.psl_parsed_property = Nil;
  parser_reader.psl_property_name = Nil;
  parser_reader.input = NULL;
  parser_reader.psl_embedded = false;
  if (parser_reader.env == env) parser_reader.env = NULL;
}
