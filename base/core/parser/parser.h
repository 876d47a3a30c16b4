/* The model reader: the entry of the ZDL front end.

   It feeds a model, a command or an expression to the ZDL scanner and
   parser, runs the preprocessors named by the option "pp_list", keeps the
   syntax errors of the last read, and fronts the PSL parser for properties
   given as text or files.  The reader is not re-entrant: one read runs at a
   time, and the PSL parser runs inside a ZDL read on the same state.

   Every reader returns 0 on success and 1 on failure unless said
   otherwise; out trees receive Nil before the read and the tree after it. */
#ifndef TESK_BASE_CORE_PARSER_PARSER_H
#define TESK_BASE_CORE_PARSER_PARSER_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Which start alternative the grammar accepts. */
typedef enum ReaderMode_TAG {
  READ_MODEL = 0,
  READ_COMMAND = 1,
  READ_EXPRESSION = 2
} ReaderMode;

/* Package set-up: clears the syntax-error list and registers the boolean
   option "parser_is_lax" (default false). */
void Parser_init(KavloEnv_ptr env);
/* Clears the syntax-error list. */
void Parser_quit(KavloEnv_ptr env);

/* Reads a whole model from the file, or from standard input when the name
   is null, through the preprocessor chain when "pp_list" is not empty.
   The list of MODULE trees (last module first) is left in the environment
   and read back with Parser_get_parsed_tree. */
int Parser_read_model(KavloEnv_ptr env, const char* filename);

/* The parsed tree of the environment's last read (Nil before any parse). */
node_ptr Parser_get_parsed_tree(KavloEnv_ptr env);

/* One command: head, the argument words 1 to argc-1 each followed by a
   blank, then tail (argument 0 is ignored). */
int Parser_read_cmd_from_string(KavloEnv_ptr env, int argc, const char** argv,
                                const char* head, const char* tail,
                                node_ptr* pc);
int Parser_read_simple_expr_from_string(KavloEnv_ptr env, const char* str_expr,
                                        node_ptr* res);
int Parser_read_next_expr_from_string(KavloEnv_ptr env, const char* str_expr,
                                      node_ptr* res);
int Parser_read_type_from_string(KavloEnv_ptr env, const char* str_type,
                                 node_ptr* res);
int Parser_ReadIdentifierExprFromString(KavloEnv_ptr env, const char* str_expr,
                                        node_ptr* res);

/* One command (or one expression) from a file, or from standard input when
   the name is null, without preprocessors.  Result of the parser: 0
   accepted, 1 rejected, 2 parser stack exhausted. */
int Parser_read_cmd_from_file(KavloEnv_ptr env, const char* filename,
                              node_ptr* res);
int Parser_read_ltl_expr_from_file(KavloEnv_ptr env, const char* filename);

/* PSL properties: the non-null texts 0 to argc-1 each followed by a blank,
   then ";"; or a whole file, which must hold nothing after the property. */
int Parser_read_psl_from_string(KavloEnv_ptr env, int argc, const char** argv,
                                node_ptr* res);
int Parser_read_psl_from_file(KavloEnv_ptr env, const char* filename,
                              node_ptr* res);

/* Syntax errors of the last read, oldest first (Nil when none). */
node_ptr Parser_get_syntax_errors_list(KavloEnv_ptr env);
/* Splits one entry of that list; each out parameter may be null.  The file
   name is null for standard input, the token null when unknown. */
void Parser_get_syntax_error(node_ptr error, const char** out_filename,
                             int* out_lineno, const char** out_token,
                             const char** out_message);
/* "file %s: line %d: at token \"%s\": %s\n" (or "file stdin: ", and no
   token part when none is known). */
void Parser_print_syntax_error(node_ptr error, FILE* out);

/* Hand-over between the ZDL and the PSL scanners on a shared stream. */
void Parser_switch_to_psl(void);
void Parser_switch_to_zdl(void);

#endif
