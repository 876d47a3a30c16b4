/* The syntax errors of the last read: a list of SYNTAX_ERROR entries kept in
   the environment under "parsUtilParsErr", newest first until the first read
   of the list puts it in reading order (flag "parsUtilErrRev"). */
#include <stdio.h>

#include "base/core/node/node.h"
#include "base/core/parser/parser_int.h"
#include "base/core/utils/UStringMgr.h"

#define PARSER_ERRORS_KEY "parsUtilParsErr"
#define PARSER_ERRORS_REVERSED_FLAG "parsUtilErrRev"

static node_ptr syntax_errors_get(KavloEnv_ptr env) {
  return (node_ptr)KavloEnv_get_value(env, PARSER_ERRORS_KEY);
}

void parser_add_syntax_error(KavloEnv_ptr env, const char* filename, int line,
                             const char* token, const char* message) {
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr list = syntax_errors_get(env);
  if (KavloEnv_get_flag(env, PARSER_ERRORS_REVERSED_FLAG)) {
    /* keep the list newest first while errors are added */
    list = node_list_reverse(list);
    KavloEnv_set_flag(env, PARSER_ERRORS_REVERSED_FLAG, false);
  }
  node_ptr file = Nil;
  if (filename != NULL) {
    UStringMgr_ptr strings = UStringMgr_get(env);
    file = (node_ptr)UStringMgr_find_string(strings, filename);
  }
  node_ptr where = NodeMgr_new_node(nodes, COLON, file, NODE_FROM_INT(line));
  node_ptr what = NodeMgr_new_node(nodes, COLON, (node_ptr)Mem_strdup(token),
                                   (node_ptr)Mem_strdup(message));
  node_ptr entry = NodeMgr_new_node(nodes, SYNTAX_ERROR, where, what);
  KavloEnv_set_value(env, PARSER_ERRORS_KEY, NodeMgr_cons(nodes, entry, list));
}

void parser_free_syntax_errors(KavloEnv_ptr env) {
  node_ptr list = (node_ptr)KavloEnv_remove_value(env, PARSER_ERRORS_KEY);
  KavloEnv_set_flag(env, PARSER_ERRORS_REVERSED_FLAG, false);
  if (list == Nil) return;
  NodeMgr_ptr nodes = NodeMgr_get(env);
  while (list != Nil) {
    node_ptr entry = node_get_left(list);
    node_ptr where = node_get_left(entry);
    node_ptr what = node_get_right(entry);
    Mem_free((void*)node_get_left(what));
    Mem_free((void*)node_get_right(what));
    NodeMgr_free_node(nodes, where);
    NodeMgr_free_node(nodes, what);
    NodeMgr_free_node(nodes, entry);
    node_ptr next = node_get_right(list);
    NodeMgr_free_node(nodes, list);
    list = next;
  }
}

node_ptr Parser_get_syntax_errors_list(KavloEnv_ptr env) {
  node_ptr list = syntax_errors_get(env);
  if (list == Nil) return Nil;
  if (KavloEnv_get_flag(env, PARSER_ERRORS_REVERSED_FLAG)) return list;
  list = node_list_reverse(list);
  KavloEnv_set_value(env, PARSER_ERRORS_KEY, list);
  KavloEnv_set_flag(env, PARSER_ERRORS_REVERSED_FLAG, true);
  return list;
}

void Parser_get_syntax_error(node_ptr error, const char** out_filename,
                             int* out_lineno, const char** out_token,
                             const char** out_message) {
  node_ptr where = node_get_left(error);
  node_ptr what = node_get_right(error);
  if (out_filename != NULL) {
    node_ptr file = node_get_left(where);
    *out_filename = file != Nil ? UStringMgr_get_string_text((UString_ptr)file) : NULL;
  }
  if (out_lineno != NULL) *out_lineno = NODE_TO_INT(node_get_right(where));
  if (out_token != NULL) *out_token = (const char*)node_get_left(what);
  if (out_message != NULL) *out_message = (const char*)node_get_right(what);
}

void Parser_print_syntax_error(node_ptr error, FILE* out) {
  const char* file;
  int line;
  const char* token;
  const char* message;
  Parser_get_syntax_error(error, &file, &line, &token, &message);
  if (file != NULL) {
    fprintf(out, "file %s: ", file);
  } else {
    fprintf(out, "file stdin: ");
  }
  fprintf(out, "line %d: ", line);
  if (token != NULL) fprintf(out, "at token \"%s\"", token);
  fprintf(out, ": %s\n", message);
}

/* Records an error at the current line and, unless lax, prints it; in
   batch mode the error ends the read. */
static void syntax_error_record(const char* message, boolean with_token) {
  KavloEnv_ptr env = parser_reader.env;
  const char* token = parser_zdl_token_text();
  parser_add_syntax_error(env, parser_opt_string("input_file"), current_line_number,
                          token, message);
  if (parser_opt_bool("parser_is_lax")) return;
  ErrorMgr_ptr errmgr = parser_errmgr();
  ErrorMgr_print_error_location(errmgr);
  FILE* err = parser_error_stream();
  if (with_token) {
    fprintf(err, "at token \"%s\": %s\n", token, message);
  } else {
    fprintf(err, "%s\n", message);
  }
  if (parser_opt_bool("batch")) ErrorMgr_finish_error(errmgr);
}

void parser_syntax_error(const char* message) { syntax_error_record(message, true); }

void parser_syntax_error_at_line(const char* message, int line) {
  current_line_number = line;
  syntax_error_record(message, false);
}
