/* The SMT-LIB v1 benchmark grammar. */
%require "3.6"
%language "c++"
%define api.namespace {tblt::smt1}
%define api.parser.class {Grammar}
%define api.value.type variant
%define api.token.constructor
%define api.token.prefix {TOK_}
%parse-param {tblt::SmtLib1Parser& reader} {smt1_scan_t scanner}
%lex-param {smt1_scan_t scanner}
%expect 1

%code requires {
#include <stdint.h>

#include <string>
#include <vector>

#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/Type.h"
#include "smt/parser/Smt1Scan.h"
#include "smt/parser/SmtLib1Parser.h"
}

%code {
#define YY_DECL tblt::smt1::Grammar::symbol_type smt1_lex(smt1_scan_t yyscanner)
YY_DECL;
#define yylex smt1_lex

namespace {

/* The leading decimal digits of the text, modulo 2^32. */
uint32_t to_u32(const std::string& s)
{
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10u + (uint32_t)(c - '0');
  }
  return v;
}

}  // namespace
}

%token LPAREN "(" RPAREN ")" LBRACKET "[" RBRACKET "]" COLON ":"
  ASSUMPTION ":assumption" FORMULA ":formula" EXTRAFUNS ":extrafuns"
  EXTRAPREDS ":extrapreds" EXTRASORTS ":extrasorts" LOGIC ":logic" STATUS ":status"
  LET "let" FLET "flet"
%token <std::string> IDENTIFIER VAR FVAR BVDECCONSTANT BVBINCONSTANT BVHEXCONSTANT NUMERAL
  STRING USER_VALUE SYMBOL ATTRIBUTE

%type <std::string> bench_name logic_name status_name term_symbol term_var
%type <tblt::Term*> an_term
%type <tblt::TermList> an_term_list
%type <tblt::Type*> sort_symb
%type <tblt::TypeList> sort_list

%start start

%%

start: benchmark YYEOF
;

benchmark: "(" IDENTIFIER bench_name bench_attribute_list ")"
    { if ($2 != "benchmark") reader.error("syntax error"); }
;

bench_name: IDENTIFIER { $$ = $1; } | SYMBOL { $$ = $1; }
;

bench_attribute_list: bench_attribute | bench_attribute_list bench_attribute
;

bench_attribute: ":logic" logic_name { reader.set_logic($2); }
  | ":status" status_name { reader.set_status($2); }
  | ":assumption" an_term { reader.add_assumption($2); }
  | ":formula" an_term { reader.set_formula($2); }
  | ":extrasorts" "(" extra_sort_list ")"
  | ":extrafuns" "(" func_decl_list ")"
  | ":extrapreds" "(" pred_decl_list ")"
  | ATTRIBUTE STRING { reader.set_attribute($1, $2); }
  | ATTRIBUTE USER_VALUE { reader.set_attribute($1, $2); }
;

logic_name: IDENTIFIER { $$ = $1; }
  | IDENTIFIER "[" NUMERAL "]" { $$ = $1 + "[" + $3 + "]"; }
;

status_name: IDENTIFIER { $$ = $1; }
;

an_term: "(" begin_define_namespace define_decl an_term ")"
    {
      $$ = $4;
      reader.end_define_namespace();
    }
  | term_var { $$ = reader.make_term($1); }
  | NUMERAL { $$ = reader.make_numeral($1); }
  | BVDECCONSTANT "[" NUMERAL "]" { $$ = reader.make_bv_constant($1.substr(2), to_u32($3), 10); }
  | BVBINCONSTANT { $$ = reader.make_bv_constant($1.substr(5), $1.size() - 5, 2); }
  | BVHEXCONSTANT { $$ = reader.make_bv_constant($1.substr(5), 4 * ($1.size() - 5), 16); }
  | "(" term_symbol an_term_list ")" { $$ = reader.make_application($2, $3); }
  | "(" term_symbol "[" NUMERAL "]" an_term_list ")"
    {
      const std::vector<tblt::Number> indices{tblt::Number::from_str($4)};
      $$ = reader.make_indexed_application($2, indices, $6);
    }
  | "(" term_symbol "[" NUMERAL ":" NUMERAL "]" an_term_list ")"
    {
      const std::vector<tblt::Number> indices{tblt::Number::from_str($4),
                                              tblt::Number::from_str($6)};
      $$ = reader.make_indexed_application($2, indices, $8);
    }
  | "(" an_term ")" { $$ = $2; }
;

term_symbol: IDENTIFIER { $$ = $1; } | VAR { $$ = $1; } | FVAR { $$ = $1; }
  | SYMBOL { $$ = $1; }
;

term_var: IDENTIFIER { $$ = $1; } | VAR { $$ = $1; } | FVAR { $$ = $1; }
;

an_term_list: an_term { $$.push_back($1); }
  | an_term_list an_term
    {
      $$ = std::move($1);
      $$.push_back($2);
    }
;

begin_define_namespace: "let" { reader.begin_define_namespace(); }
  | "flet" { reader.begin_define_namespace(); }
;

define_decl: "(" VAR an_term ")" { reader.bind_name($2, $3); }
  | "(" FVAR an_term ")" { reader.bind_name($2, $3); }
;

extra_sort_list: IDENTIFIER { reader.declare_sort($1); }
  | extra_sort_list IDENTIFIER { reader.declare_sort($2); }
;

func_decl_list: func_decl | func_decl_list func_decl
;

func_decl: "(" IDENTIFIER sort_symb ")" { reader.declare_fun($2, $3); }
  | "(" IDENTIFIER sort_list ")" { reader.declare_fun($2, reader.make_function_type($3)); }
;

sort_list: sort_symb { $$.push_back($1); }
  | sort_list sort_symb
    {
      $$ = std::move($1);
      $$.push_back($2);
    }
;

sort_symb: IDENTIFIER { $$ = reader.get_sort($1); }
  | IDENTIFIER "[" NUMERAL "]" { $$ = reader.get_bv_sort($1, to_u32($3)); }
  | IDENTIFIER "[" NUMERAL ":" NUMERAL "]"
    { $$ = reader.get_array_sort($1, to_u32($3), to_u32($5)); }
;

pred_decl_list: pred_decl | pred_decl_list pred_decl
;

pred_decl: "(" IDENTIFIER sort_list ")"
    {
      $3.push_back(reader.get_bool_type());
      reader.declare_fun($2, reader.make_function_type($3));
    }
  | "(" IDENTIFIER ")" { reader.declare_fun($2, reader.get_bool_type()); }
;

%%

namespace tblt {
namespace smt1 {

void Grammar::error(const std::string& message) { reader.error(message); }

}  // namespace smt1
}  // namespace tblt
