%{
/* The grammar of variable-ordering files. Names are kept in the reading
   and given to the reader only at the end of the file. The list of names is
   left-recursive, so the parser's stack does not grow with the file. */
#include <stdio.h>

#include "base/core/node/node.h"
#include "base/core/parser/ord/ord_int.h"

int parser_ord_lex(void);
void parser_ord_error(const char* message);

static node_ptr ord_node(int type, node_ptr left, node_ptr right)
{
  return ord_find_node(parser_ord_current->env, type, left, right);
}
%}

%define api.prefix {parser_ord_}
%define api.value.type {node_ptr}

%token TOK_DOT TOK_MINUS TOK_LB TOK_RB TOK_NAME TOK_NUMBER TOK_ILLEGAL

%%

input
  : names
  ;

names
  : %empty
  | names name            { parser_ord_current->names.push_back($2); }
  ;

name
  : TOK_NAME              { $$ = ord_node(DOT, Nil, $1); }
  | name TOK_DOT TOK_NAME { $$ = ord_node(DOT, $1, $3); }
  | name TOK_DOT TOK_NUMBER { $$ = ord_node(BIT, $1, $3); }
  | name TOK_LB TOK_NUMBER TOK_RB
                          { $$ = ord_node(ARRAY, $1, ord_node(NUMBER, $3, Nil)); }
  | name TOK_LB TOK_MINUS TOK_NUMBER TOK_RB
                          { $$ = ord_node(ARRAY, $1, ord_node(NUMBER, NODE_FROM_INT(-NODE_TO_INT($4)), Nil)); }
  ;

%%
