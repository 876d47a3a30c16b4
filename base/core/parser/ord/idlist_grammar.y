%{
/* The grammar of identifier-list files. Names are kept in the reading and
   given to the reader only at the end of the file; the list is
   left-recursive, so the parser's stack does not grow with the file. */
#include <stdio.h>

#include "base/core/node/node.h"
#include "base/core/parser/ord/ord_int.h"

int parser_idlist_lex(void);
void parser_idlist_error(const char* message);

static node_ptr idlist_node(int type, node_ptr left, node_ptr right)
{
  return ord_find_node(parser_idlist_current->env, type, left, right);
}
%}

%define api.prefix {parser_idlist_}
%define api.value.type {node_ptr}

%token TOK_DOT TOK_LB TOK_RB TOK_NAME TOK_NUMBER TOK_ILLEGAL

%%

input
  : names
  ;

names
  : %empty
  | names name            { parser_idlist_current->names.push_back($2); }
  ;

name
  : TOK_NAME              { $$ = $1; }
  | name TOK_DOT TOK_NAME { $$ = idlist_node(DOT, $1, $3); }
  | name TOK_DOT TOK_NUMBER
                          { $$ = idlist_node(DOT, $1, idlist_node(NUMBER, $3, Nil)); }
  | name TOK_LB TOK_NUMBER TOK_RB
                          { $$ = idlist_node(ARRAY, $1, idlist_node(NUMBER, $3, Nil)); }
  ;

%%
