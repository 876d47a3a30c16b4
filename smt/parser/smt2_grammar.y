/* The SMT-LIB v2 command grammar: one call of parse reads one command and
   carries it out through the operations of the reader. */
%require "3.6"
%language "c++"
%define api.namespace {tblt::smt2}
%define api.parser.class {Grammar}
%define api.value.type variant
%define api.token.constructor
%define parse.error custom
%define api.token.prefix {TOK_}
%parse-param {tblt::SmtLib2Parser& reader} {smt2_scan_t scanner}
%lex-param {smt2_scan_t scanner}

%code requires {
#include <stdint.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/Type.h"
#include "smt/parser/Smt2Scan.h"
#include "smt/parser/SmtLib2Parser.h"

namespace tblt {
namespace smt2 {
/* The head of a term: its name, its indices, its sort when qualified. */
struct QualifiedIdentifier {
  std::string name;
  bool indexed = false;
  std::vector<Number> indices;
  Type* sort = nullptr;
};
}  // namespace smt2
}  // namespace tblt
}

%code {
#define YY_DECL tblt::smt2::Grammar::symbol_type smt2_lex(smt2_scan_t yyscanner)
YY_DECL;
#define yylex smt2_lex

namespace {

using tblt::smt2::TextPieces;

/* A name without the bars of a quoted symbol. */
std::string unbar(const std::string& s)
{
  if (!s.empty() && s[0] == '|') return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
  return s;
}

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

/* The same, saturated at 2^64 - 1. */
uint64_t to_u64(const std::string& s)
{
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    const uint64_t d = (uint64_t)(c - '0');
    if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
    v = v * 10 + d;
  }
  return v;
}

TextPieces leaf(std::string s)
{
  TextPieces p;
  p.push_back(std::move(s));
  return p;
}

/* "(" and the elements joined by blanks and ")". */
TextPieces join_list(std::vector<TextPieces>& items)
{
  TextPieces r;
  r.push_back("(");
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) r.push_back(" ");
    r.splice(r.end(), items[i]);
  }
  r.push_back(")");
  return r;
}

std::string flatten(const TextPieces& p)
{
  size_t n = 0;
  for (const auto& s : p) n += s.size();
  std::string r;
  r.reserve(n);
  for (const auto& s : p) r += s;
  return r;
}

std::string index_form(const std::string& symbol, const std::vector<tblt::Number>& nums)
{
  std::string r = "(_ " + symbol;
  for (const auto& n : nums) r += " " + n.to_str();
  return r + ")";
}

}  // namespace
}

%token <std::string> BINCONSTANT "BINCONSTANT" HEXCONSTANT "HEXCONSTANT"
  RATCONSTANT "RATCONSTANT" NUMERAL "NUMERAL" STRING "STRING" SYMBOL "SYMBOL"
  KEYWORD "KEYWORD"
%token AS "as" UNDERSCORE "_" LET "let" BANG "!" FORALL "forall" EXISTS "exists"
  SET_LOGIC "set-logic" DECLARE_SORT "declare-sort" DECLARE_ENUM_SORT "declare-enum-sort"
  DECLARE_DATATYPES "declare-datatypes" DEFINE_SORT "define-sort" DECLARE_FUN "declare-fun"
  DECLARE_CONST "declare-const" DEFINE_FUN "define-fun" DEFINE_CONST "define-const"
  PUSH "push" POP "pop" ASSERT "assert" CHECK_SAT "check-sat"
  GET_ASSERTIONS "get-assertions" GET_UNSAT_CORE "get-unsat-core" GET_PROOF "get-proof"
  SET_OPTION "set-option" GET_INFO "get-info" SET_INFO "set-info"
  GET_ASSIGNMENT "get-assignment" GET_MODEL "get-model" GET_VALUE "get-value" EXIT "exit"
  CHECK_SAT_ASSUMPTIONS "TK_CHECK_SAT_ASSUMPTIONS"
  GET_UNSAT_ASSUMPTIONS "get-unsat-assumptions" RESET_ASSERTIONS "reset-assertions"
  GET_INTERPOLANT "get-interpolant" CHECK_ALLSAT "check-allsat"
  INTERNAL_PARSE_TERMS ".internal-parse-terms" MINIMIZE "minimize" MAXIMIZE "maximize"
  MINMAX "minmax" MAXMIN "maxmin" ASSERT_SOFT "assert-soft" GET_OBJECTIVES "get-objectives"
  LOAD_OBJECTIVE_MODEL "load-objective-model" OPT_ID ":id" OPT_SIGNED ":signed"
  OPT_WEIGHT ":weight" OPT_DWEIGHT ":dweight"
  LPAREN "'('" RPAREN "')'"

%type <std::string> info_argument logic_name
%type <TextPieces> attribute_value verbatim_term
%type <std::vector<TextPieces>> attribute_value_list
%type <std::vector<std::string>> verbatim_term_list
%type <tblt::Term*> a_term annotated_term plain_term term_num_constant
%type <tblt::smt2::QualifiedIdentifier> term_symbol term_unqualified_symbol
%type <tblt::SmtLib2Parser::Attribute> term_attribute
%type <tblt::SmtLib2Parser::AttributeList> term_attribute_list
%type <std::vector<tblt::Number>> num_list
%type <std::vector<uint32_t>> int_list
%type <tblt::TermList> term_list define_fun_arg_list quantifier_bound_var_list
%type <tblt::Type*> a_sort a_sort_param
%type <tblt::TypeList> sort_list sort_param_list
%type <tblt::SmtLib2Parser::ObjectiveAttributes> opt_attributes

%start single_command

%%

single_command: command { YYACCEPT; }
;

command: cmd_set_logic | cmd_declare_sort | cmd_declare_enum_sort | cmd_define_sort
  | cmd_declare_fun | cmd_define_fun | cmd_push | cmd_pop | cmd_assert | cmd_check_sat
  | cmd_minimize | cmd_maximize | cmd_minmax | cmd_maxmin | cmd_assert_soft
  | cmd_get_objectives | cmd_load_objective_model | cmd_get_assertions
  | cmd_get_unsat_core | cmd_get_proof | cmd_set_option | cmd_get_info | cmd_set_info
  | cmd_get_assignment | cmd_get_model | cmd_get_value | cmd_exit | cmd_get_interpolant
  | cmd_check_allsat | cmd_check_sat_assumptions | cmd_get_unsat_assumptions
  | cmd_reset_assertions | cmd_internal_parse_term | cmd_generic | cmd_error
;

cmd_error: %empty { YYABORT; }
;

cmd_set_logic: "'('" "set-logic" logic_name "')'" { reader.set_logic($3); }
;

logic_name: SYMBOL { $$ = $1; }
;

cmd_declare_sort: "'('" "declare-sort" SYMBOL NUMERAL "')'"
    { reader.declare_sort(unbar($3), to_u64($4)); }
;

cmd_declare_enum_sort: cmd_declare_enum_sort_native | cmd_declare_enum_sort_datatypes
;

cmd_declare_enum_sort_native:
    "'('" "declare-enum-sort" SYMBOL "'('" verbatim_term_list "')'" "')'"
    {
      std::vector<std::string> values;
      for (const auto& v : $5) values.push_back(unbar(v));
      reader.declare_enum_sort(unbar($3), values);
    }
;

cmd_declare_enum_sort_datatypes:
    "'('" "declare-datatypes" "'('" "'('" SYMBOL datatype_arity "')'" "')'"
    "'('" "'('" verbatim_term_list "')'" "')'" "')'"
    {
      std::vector<std::string> values;
      for (const auto& v : $11) {
        if (v.size() < 2 || v.front() != '(' || v.back() != ')')
          reader.error("bad constructor format in declare-datatypes");
        values.push_back(unbar(v.substr(1, v.size() - 2)));
      }
      reader.declare_enum_sort(unbar($5), values);
    }
;

datatype_arity: NUMERAL { if ($1 != "0") reader.error("unsupported datatypes declaration"); }
;

cmd_define_sort: "'('" "define-sort" SYMBOL "'('" "')'" a_sort "')'"
    { reader.define_sort(unbar($3), tblt::TypeList(), $6); }
  | "'('" "define-sort" SYMBOL "'('" sort_param_list "')'" a_sort "')'"
    { reader.define_sort(unbar($3), $5, $7); }
;

cmd_declare_fun: "'('" "declare-fun" SYMBOL "'('" "')'" a_sort "')'"
    { reader.declare_fun(unbar($3), $6); }
  | "'('" "declare-const" SYMBOL a_sort "')'" { reader.declare_fun(unbar($3), $4); }
  | "'('" "declare-fun" SYMBOL "'('" sort_list "')'" a_sort "')'"
    {
      $5.push_back($7);
      reader.declare_fun(unbar($3), reader.make_function_type($5));
    }
;

cmd_define_fun: "'('" "define-fun" SYMBOL "'('" "')'" a_sort a_term "')'"
    { reader.define_const(unbar($3), $6, $7); }
  | "'('" "define-fun" SYMBOL "'('" define_fun_arg_list "')'" a_sort a_term "')'"
    {
      reader.end_define_namespace(true);
      reader.define_fun(unbar($3), $5, $7, $8);
    }
  | "'('" "define-const" SYMBOL a_sort a_term "')'" { reader.define_const(unbar($3), $4, $5); }
;

cmd_push: "'('" "push" NUMERAL "')'" { reader.push(to_u32($3)); }
;
cmd_pop: "'('" "pop" NUMERAL "')'" { reader.pop(to_u32($3)); }
;
cmd_assert: "'('" "assert" a_term "')'" { reader.assert_formula($3); }
;
cmd_check_sat: "'('" "check-sat" "')'" { reader.check_sat(); }
;
cmd_get_assertions: "'('" "get-assertions" "')'" { reader.get_assertions(); }
;
cmd_get_unsat_core: "'('" "get-unsat-core" "')'" { reader.get_unsat_core(); }
;
cmd_get_proof: "'('" "get-proof" "')'" { reader.get_proof(); }
;

cmd_set_option: "'('" "set-option" KEYWORD NUMERAL "')'"
    { reader.set_option($3, (int32_t)to_u32($4)); }
  | "'('" "set-option" KEYWORD RATCONSTANT "')'"
    { reader.set_option($3, std::strtod($4.c_str(), nullptr)); }
  | "'('" "set-option" KEYWORD SYMBOL "')'"
    {
      if ($4 == "true") reader.set_option($3, (int32_t)1);
      else if ($4 == "false") reader.set_option($3, (int32_t)0);
      else if ($4 == "none") reader.set_option($3, 0.0);
      else reader.set_option($3, $4);
    }
  | "'('" "set-option" KEYWORD STRING "')'" { reader.set_option($3, $4); }
;

cmd_get_info: "'('" "get-info" KEYWORD "')'" { reader.get_info($3); }
;
cmd_set_info: "'('" "set-info" KEYWORD info_argument "')'" { reader.set_info($3, $4); }
;

info_argument: NUMERAL { $$ = $1; } | RATCONSTANT { $$ = $1; } | SYMBOL { $$ = $1; }
  | STRING { $$ = $1; } | BINCONSTANT { $$ = $1; } | HEXCONSTANT { $$ = $1; }
;

cmd_get_assignment: "'('" "get-assignment" "')'" { reader.get_assignment(); }
;
cmd_get_model: "'('" "get-model" "')'" { reader.get_model(); }
;
cmd_get_value: "'('" "get-value" "'('" verbatim_term_list "')'" "')'" { reader.get_value($4); }
;
cmd_exit: "'('" "exit" "')'" { reader.exit(); }
;
cmd_get_interpolant: "'('" "get-interpolant" "'('" "')'" "')'"
    { reader.get_interpolant(std::vector<std::string>()); }
  | "'('" "get-interpolant" "'('" verbatim_term_list "')'" "')'" { reader.get_interpolant($4); }
;
cmd_check_allsat: "'('" "check-allsat" "'('" "')'" "')'" { reader.check_allsat(tblt::TermList()); }
  | "'('" "check-allsat" "'('" term_list "')'" "')'" { reader.check_allsat($4); }
;
cmd_check_sat_assumptions: "'('" "TK_CHECK_SAT_ASSUMPTIONS" "'('" term_list "')'" "')'"
    { reader.check_sat_assumptions($4); }
;
cmd_get_unsat_assumptions: "'('" "get-unsat-assumptions" "')'" { reader.get_unsat_assumptions(); }
;
cmd_reset_assertions: "'('" "reset-assertions" "')'" { reader.reset_assertions(); }
;
cmd_generic: "'('" SYMBOL "')'" { reader.generic_command($2); }
  | "'('" SYMBOL verbatim_term_list "')'" { reader.generic_command($2, $3); }
;
cmd_internal_parse_term: "'('" ".internal-parse-terms" "'('" term_list "')'" "')'"
    { reader.set_parsed_terms($4); }
  | "'('" ".internal-parse-terms" "'('" "')'" "')'" { reader.set_parsed_terms(tblt::TermList()); }
;

cmd_minimize: "'('" "minimize" a_term "')'"
    { reader.minimize($3, tblt::SmtLib2Parser::ObjectiveAttributes()); }
  | "'('" "minimize" a_term opt_attributes "')'" { reader.minimize($3, $4); }
;
cmd_maximize: "'('" "maximize" a_term "')'"
    { reader.maximize($3, tblt::SmtLib2Parser::ObjectiveAttributes()); }
  | "'('" "maximize" a_term opt_attributes "')'" { reader.maximize($3, $4); }
;
cmd_minmax: "'('" "minmax" term_list "')'"
    { reader.minmax($3, tblt::SmtLib2Parser::ObjectiveAttributes()); }
  | "'('" "minmax" term_list opt_attributes "')'" { reader.minmax($3, $4); }
;
cmd_maxmin: "'('" "maxmin" term_list "')'"
    { reader.maxmin($3, tblt::SmtLib2Parser::ObjectiveAttributes()); }
  | "'('" "maxmin" term_list opt_attributes "')'" { reader.maxmin($3, $4); }
;
cmd_assert_soft: "'('" "assert-soft" a_term "')'"
    { reader.assert_soft($3, tblt::SmtLib2Parser::ObjectiveAttributes()); }
  | "'('" "assert-soft" a_term opt_attributes "')'" { reader.assert_soft($3, $4); }
;
cmd_get_objectives: "'('" "get-objectives" "')'" { reader.get_objectives(); }
;
cmd_load_objective_model: "'('" "load-objective-model" info_argument "')'"
    { reader.load_objective_model($3); }
;

opt_attributes: ":id" SYMBOL { $$.id = $2; }
  | ":signed" { $$.is_signed = 1; }
  | ":weight" plain_term { $$.weight = $2; }
  | ":dweight" plain_term { $$.weight = $2; }
  | opt_attributes ":id" SYMBOL { $$ = $1; $$.id = $3; }
  | opt_attributes ":signed" { $$ = $1; $$.is_signed = 1; }
  | opt_attributes ":weight" plain_term { $$ = $1; $$.weight = $3; }
  | opt_attributes ":dweight" plain_term { $$ = $1; $$.weight = $3; }
;

a_term: annotated_term { $$ = $1; } | plain_term { $$ = $1; }
;

annotated_term: "'('" "!" a_term term_attribute_list "')'"
    {
      reader.annotate($3, $4);
      $$ = $3;
    }
;

plain_term: "'('" begin_define_namespace "'('" let_bindings "')'" a_term "')'"
    {
      $$ = $6;
      reader.end_define_namespace(false);
    }
  | "'('" "forall" "'('" quantifier_bound_var_list "')'" a_term "')'"
    { $$ = reader.make_forall($4, $6); }
  | "'('" "exists" "'('" quantifier_bound_var_list "')'" a_term "')'"
    { $$ = reader.make_exists($4, $6); }
  | term_num_constant { $$ = $1; }
  | term_symbol
    {
      if ($1.indexed) $$ = reader.make_indexed_term($1.name, $1.sort, $1.indices);
      else $$ = reader.make_term($1.name, $1.sort);
    }
  | "'('" term_symbol term_list "')'"
    {
      if ($2.indexed) $$ = reader.make_indexed_application($2.name, $2.sort, $2.indices, $3);
      else $$ = reader.make_application($2.name, $2.sort, $3);
    }
;

term_symbol: term_unqualified_symbol { $$ = std::move($1); }
  | "'('" "as" term_unqualified_symbol a_sort "')'"
    {
      $$ = std::move($3);
      $$.sort = $4;
    }
;

term_unqualified_symbol: SYMBOL { $$.name = unbar($1); }
  | "'('" "_" SYMBOL num_list "')'"
    {
      $$.name = unbar($3);
      $$.indexed = true;
      $$.indices = std::move($4);
    }
;

term_num_constant: NUMERAL { $$ = reader.make_numeral($1); }
  | RATCONSTANT { $$ = reader.make_numeral($1); }
  | BINCONSTANT { $$ = reader.make_bv_constant($1.substr(2), $1.size() - 2, 2); }
  | HEXCONSTANT { $$ = reader.make_bv_constant($1.substr(2), 4 * ($1.size() - 2), 16); }
;

num_list: NUMERAL { $$.push_back(tblt::Number::from_str($1)); }
  | num_list NUMERAL
    {
      $$ = std::move($1);
      $$.push_back(tblt::Number::from_str($2));
    }
;

term_list: a_term { $$.push_back($1); }
  | term_list a_term
    {
      $$ = std::move($1);
      $$.push_back($2);
    }
;

quantifier_bound_var_list: "'('" SYMBOL a_sort "')'"
    {
      const std::string name = unbar($2);
      tblt::Term* v = reader.make_bound_variable(name, $3);
      reader.push_bound_variable(name, v);
      $$.push_back(v);
    }
  | quantifier_bound_var_list "'('" SYMBOL a_sort "')'"
    {
      const std::string name = unbar($3);
      tblt::Term* v = reader.make_bound_variable(name, $4);
      reader.push_bound_variable(name, v);
      $$ = std::move($1);
      $$.push_back(v);
    }
;

begin_define_namespace: "let" { reader.begin_define_namespace(false); }
;

let_bindings: let_binding | let_binding let_bindings
;

let_binding: "'('" SYMBOL a_term "')'" { reader.bind_name(unbar($2), $3, false); }
;

define_fun_arg_list: "'('" SYMBOL a_sort "')'"
    {
      reader.begin_define_namespace(true);
      tblt::Term* v = reader.get_fresh_variable($3);
      reader.bind_name(unbar($2), v, true);
      $$.push_back(v);
    }
  | define_fun_arg_list "'('" SYMBOL a_sort "')'"
    {
      tblt::Term* v = reader.get_fresh_variable($4);
      reader.bind_name(unbar($3), v, true);
      $$ = std::move($1);
      $$.push_back(v);
    }
;

term_attribute_list: term_attribute { $$.push_back(std::move($1)); }
  | term_attribute_list term_attribute
    {
      $$ = std::move($1);
      $$.push_back(std::move($2));
    }
;

term_attribute: KEYWORD { $$.keyword = $1; }
  | KEYWORD attribute_value
    {
      $$.keyword = $1;
      $$.value = flatten($2);
    }
;

attribute_value: info_argument { $$ = leaf($1); }
  | "let" { $$ = leaf("let"); }
  | "'('" "')'" { $$ = leaf("()"); }
  | "'('" "_" SYMBOL num_list "')'" { $$ = leaf(index_form($3, $4)); }
  | "'('" attribute_value_list "')'" { $$ = join_list($2); }
;

attribute_value_list: attribute_value { $$.push_back(std::move($1)); }
  | attribute_value_list attribute_value
    {
      $$ = std::move($1);
      $$.push_back(std::move($2));
    }
;

verbatim_term_list: verbatim_term { $$.push_back(flatten($1)); }
  | verbatim_term_list verbatim_term
    {
      $$ = std::move($1);
      $$.push_back(flatten($2));
    }
;

verbatim_term: attribute_value { $$ = std::move($1); } | KEYWORD { $$ = leaf($1); }
;

a_sort: SYMBOL { $$ = reader.get_sort(unbar($1)); }
  | "'('" "_" SYMBOL int_list "')'" { $$ = reader.get_indexed_sort(unbar($3), $4); }
  | "'('" SYMBOL sort_list "')'" { $$ = reader.get_parametric_sort(unbar($2), $3); }
;

sort_list: a_sort { $$.push_back($1); }
  | sort_list a_sort
    {
      $$ = std::move($1);
      $$.push_back($2);
    }
;

int_list: NUMERAL { $$.push_back(to_u32($1)); }
  | int_list NUMERAL
    {
      $$ = std::move($1);
      $$.push_back(to_u32($2));
    }
;

sort_param_list: a_sort_param { $$.push_back($1); }
  | sort_param_list a_sort_param
    {
      $$ = std::move($1);
      $$.push_back($2);
    }
;

a_sort_param: SYMBOL
    {
      const std::string name = unbar($1);
      reader.declare_sort(name, 0);
      $$ = reader.get_sort(name);
    }
;

%%

namespace tblt {
namespace smt2 {

void Grammar::report_syntax_error(const context& ctx) const
{
  std::string message = "syntax error, unexpected ";
  message += symbol_name(ctx.token());
  enum { MAX_EXPECTED = 5 };
  symbol_kind_type expected[MAX_EXPECTED];
  const int n = ctx.expected_tokens(expected, MAX_EXPECTED);
  if (n > 0 && n < MAX_EXPECTED) {
    for (int i = 0; i < n; ++i) {
      message += i == 0 ? ", expecting " : " or ";
      message += symbol_name(expected[i]);
    }
  }
  reader.error(message);
}

void Grammar::error(const std::string& message) { reader.error(message); }

}  // namespace smt2
}  // namespace tblt
