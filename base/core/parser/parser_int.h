/* Package-private interface of the model reader: the reader state shared by
   the ZDL and PSL scanners and parsers, the helpers that the grammar actions
   call, and the error reporting of the reader. */
#ifndef TESK_BASE_CORE_PARSER_PARSER_INT_H
#define TESK_BASE_CORE_PARSER_PARSER_INT_H

#include <stddef.h>
#include <stdio.h>

#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/defs.h"

/* ------------------------------------------------------------ reader state */

typedef struct ParserReader_TAG {
  KavloEnv_ptr env;     /* environment of the read in progress */
  int mode;             /* a ReaderMode */
  FILE* input;          /* the stream both scanners read */
  node_ptr psl_parsed_property; /* the PSL parser's last property */
  node_ptr psl_property_name;   /* the name given with NAME, or Nil */
  boolean psl_embedded; /* the PSL scanner took over the ZDL stream */
} ParserReader;

extern ParserReader parser_reader;

/* Sets the environment of the reads that follow. */
void parser_set_environment(KavloEnv_ptr env);
/* Sets the result of the last parse, kept in the reader's environment
   under the key below. */
void parser_set_parsed_tree(node_ptr tree);
#define PARSER_PARSED_TREE "parser_parsed_tree"

/* ------------------------------------------------------- error reporting
   Errors go through the error manager of the reader's environment: a
   reported error unwinds (by exception) to the innermost guarded block, or
   ends the process with status 1 when there is none.  Whatever a reader
   holds while an error may unwind through it is released by a ParserCleanup
   (or an explicit guard), so nothing is left behind on either path. */

/* The error manager of the reader's environment. */
ErrorMgr_ptr parser_errmgr(void);
/* The error stream of the reader's environment (stderr without one). */
FILE* parser_error_stream(void);

/* Runs a function when the scope ends, also while an error unwinds; the
   function must not report errors itself. */
template <typename F>
class ParserCleanup {
 public:
  explicit ParserCleanup(F fun) : fun_(fun), armed_(true) {}
  ~ParserCleanup() { run(); }
  /* Runs the function now (once). */
  void run() {
    if (armed_) {
      armed_ = false;
      fun_();
    }
  }
  ParserCleanup(const ParserCleanup&) = delete;
  ParserCleanup& operator=(const ParserCleanup&) = delete;

 private:
  F fun_;
  bool armed_;
};

/* ----------------------------------------------------------------- options */

/* A boolean option, false when it is not registered. */
boolean parser_opt_bool(const char* name);
/* A string option, null when it is unset or not registered. */
const char* parser_opt_string(const char* name);
int parser_opt_verbose_level(void);
/* Sets "input_file" to a copy of the text, or back to unset for null. */
void parser_set_input_file(const char* name);

/* ------------------------------------------------------------------- nodes */

/* The deepest nesting of nodes a read accepts: every recursive walk of a
   tree this deep fits the stack the program's work runs on
   (LARGE_STACK_DEFAULT_SIZE), also under the address sanitizer. */
#define PARSER_MAX_NESTING_DEPTH 200000

/* Forgets the depths recorded by the nodes constructors below (at the
   start and the end of every read). */
void parser_depth_reset(void);

NodeMgr_ptr parser_node_mgr(void);
node_ptr parser_new(int type, node_ptr left, node_ptr right);
node_ptr parser_new_lined(int type, node_ptr left, node_ptr right, int line);
node_ptr parser_find(int type, node_ptr left, node_ptr right);
node_ptr parser_cons(node_ptr head, node_ptr tail);
/* node_list_reverse for the lists the reader builds. */
node_ptr parser_list_reverse(node_ptr list);
/* Gives a plain node back to the node manager. */
void parser_free_node(node_ptr n);
/* The interned string record of a text. */
node_ptr parser_intern(const char* text);
/* A new ATOM node of the interned text. */
node_ptr parser_new_atom(const char* text);
/* The hash-consed copy of a parse tree; the plain nodes of names (ATOM,
   NUMBER, DOT, ARRAY and the Boolean constants) are given back. */
node_ptr parser_share(node_ptr n);

/* ------------------------------------------------------------ syntax errors */

void parser_syntax_error(const char* message);
void parser_syntax_error_at_line(const char* message, int line);
void parser_add_syntax_error(KavloEnv_ptr env, const char* filename, int line,
                             const char* token, const char* message);
void parser_free_syntax_errors(KavloEnv_ptr env);

/* ----------------------------------------------------------- grammar hooks */

/* Formula classes: bits of the flags of parser_check_formula_class. */
enum {
  PARSER_CLASS_SIMPLE = 1,
  PARSER_CLASS_NEXT = 2,
  PARSER_CLASS_TIMED = 4,
  PARSER_CLASS_LTL = 8,
  PARSER_CLASS_CTL = 16,
  PARSER_CLASS_KLTL = 32
};
/* False (after reporting the violation, when it has a message) when the
   formula uses an operator outside the class. */
boolean parser_check_formula_class(node_ptr expr, int flags);

/* Processes "@TIME_DOMAIN" name (Nil when the model declares none). */
void parser_set_time_domain(node_ptr name);
/* Runs the PSL parser on the model stream after "PSLSPEC"; 0 on success. */
int parser_read_embedded_psl(node_ptr* property, node_ptr* name);
/* The condition of a case item, with the deprecated "1" handled. */
node_ptr parser_case_condition(node_ptr cond, int colon_line);
/* The shared CONTEXT around the body of a formula command. */
node_ptr parser_command_body(node_ptr body);
/* The name child of a PRED without a written name. */
node_ptr parser_pred_default_name(node_ptr expr);

/* Parser stacks, grown by doubling up to a limit and owned by the reader
   so that an unwinding error leaves nothing behind. */
boolean parser_grow_stacks(void** states, size_t states_bytes, size_t state_size,
                           void** values, size_t values_bytes, size_t value_size,
                           long* stack_size, long max_size);
void parser_release_stacks(void);

/* ------------------------------------------------------------- ZDL scanner */

int zdl_parse(void);
/* Makes the scanner read the stream from a fresh 16384-byte buffer. */
void parser_zdl_restart(FILE* stream);
/* Scans a text in memory (ending in two NUL bytes, included in size). */
void parser_zdl_scan_buffer(char* text, size_t size);
/* Frees the current string or stream buffer. */
void parser_zdl_delete_buffer(void);
/* Text of the last lexeme. */
const char* parser_zdl_token_text(void);
/* Text that the scanner reads before going back to its stream. */
void parser_zdl_push_pending(const char* text, size_t size);
/* A new copy (malloc) of the characters read but not consumed, pending
   text included; returns their number. */
size_t parser_zdl_unread_text(char** text);
/* Frees every buffer and resets the scanner. */
void parser_zdl_destroy(void);

/* ------------------------------------------------------------- PSL scanner */

int psl_parse(void);
void psl_scanner_restart(FILE* stream);
void psl_scanner_scan_string(const char* text);
void psl_scanner_scan_buffer(char* text, size_t size);
void* psl_scanner_create_buffer(FILE* stream, int size);
void psl_scanner_switch_to_buffer(void* buffer);
void psl_scanner_delete_buffer(void* buffer);
/* Frees the current buffer of the PSL scanner. */
void psl_scanner_delete_current_buffer(void);
int psl_scanner_get_lineno(void);
void psl_scanner_set_lineno(int line);
/* The characters the PSL scanner has read but not consumed, pending text
   included (valid until the scanner reads again). */
size_t psl_scanner_unread_text(const char** text);
/* Text that the PSL scanner reads before going back to its stream. */
void psl_scanner_push_pending(const char* text, size_t size);
void psl_scanner_destroy(void);

#endif
