%{
/* The ZDL grammar: models, modules, sections, declarations, types, names,
   commands and the expression grammar with its formula classes.

   Parse trees are built of plain (unshared) nodes unless a construct asks
   for shared ones; lists built while reading a sequence hold the last
   element first unless the construct keeps the text's order. */
#include <stdlib.h>
#include <string.h>

#include "base/core/node/node.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/symbols.h"

/* Syntax errors found by the parser itself ("syntax error", "memory
   exhausted"). */
static void zdl_error(const char* msg) { parser_syntax_error(msg); }
int zdl_lex(void);

#define YYMAXDEPTH 2147483647
#define YYINITDEPTH 200

/* The stacks grow under the reader's control, so that an error unwinding
   out of the parser leaves no stack behind. */
#define yyoverflow(msg, ss, ss_bytes, vs, vs_bytes, stack_size)               \
  do {                                                                       \
    long zdl_size_ = (long)*(stack_size);                                    \
    if (!parser_grow_stacks((void**)(ss), (size_t)(ss_bytes), sizeof(**(ss)), \
                            (void**)(vs), (size_t)(vs_bytes), sizeof(**(vs)), \
                            &zdl_size_, (long)YYMAXDEPTH))                   \
      YYNOMEM;                                                               \
    *(stack_size) = zdl_size_;                                               \
  } while (0)

/* Shorthands of the node constructors. */
#define NEW(t, l, r) parser_new((t), (l), (r))
#define NEWL(t, l, r, line) parser_new_lined((t), (l), (r), (line))
#define CONS(h, t) parser_cons((h), (t))

#define CHECK_CLASS(dst, e, flags)                        \
  do {                                                  \
    if (!parser_check_formula_class((e), (flags))) YYABORT; \
    (dst) = (e);                                        \
  } while (0)

/* Checks the reading mode of a start alternative. */
#define CHECK_MODE(m, msg)            \
  do {                                \
    if (parser_reader.mode != (m)) {  \
      parser_syntax_error(msg);       \
      YYABORT;                        \
    }                                 \
  } while (0)

/* A body in an optional "IN" context. */
static node_ptr zdl_in_context(node_ptr context, node_ptr body) {
  return context == Nil ? body : NEW(CONTEXT, context, body);
}

/* The sign of an integer where an integer is required: folded into the
   scanner's NUMBER node. */
static node_ptr zdl_negate(node_ptr number, int line) {
  node_set_left(number, NODE_FROM_INT(-NODE_TO_INT(node_get_left(number))));
  number->line = line;
  return number;
}

/* a V b and a T b: NOT(op(NOT(a), NOT(b))), optionally bounded. */
static node_ptr zdl_dual(int op, int bounded_op, node_ptr a, node_ptr bound,
                         node_ptr b, int line) {
  node_ptr na = NEWL(NOT, a, Nil, node_get_lineno(a));
  node_ptr nb = NEWL(NOT, b, Nil, node_get_lineno(b));
  node_ptr inner = NEWL(op, na, nb, line);
  if (bound != Nil) inner = NEWL(bounded_op, inner, bound, line);
  return NEWL(NOT, inner, Nil, line);
}

/* PRED(EQDEF(name, e), index), with the name generated when none is
   written and the index 0 when absent. */
static node_ptr zdl_pred(int line, node_ptr name, node_ptr expr, node_ptr index) {
  if (name == Nil) name = parser_pred_default_name(expr);
  if (index == Nil) index = NEWL(NUMBER, NODE_FROM_INT(0), Nil, line);
  return NEWL(PRED, NEWL(EQDEF, name, expr, line), index, line);
}

/* A bound of a temporal operator carries the operator's line. */
static node_ptr zdl_bound(node_ptr bound, int line) {
  bound->line = line;
  return bound;
}
%}

%define api.prefix {zdl_}

%union {
  node_ptr node;
  int lineno;
}

%code provides {
#define YYSTYPE_IS_TRIVIAL 1
}

%token <lineno> TOK_TIME_DOMAIN TOK_MODULE TOK_PROCESS TOK_DEFINE TOK_MDEFINE
%token <lineno> TOK_VAR TOK_FUN TOK_FROZENVAR TOK_IVAR TOK_INIT TOK_TRANS TOK_INVAR
%token <lineno> TOK_URGENT TOK_SPEC TOK_CTLSPEC TOK_LTLSPEC TOK_PSLSPEC TOK_COMPUTE
%token <lineno> TOK_INVARSPEC TOK_NAME TOK_CONSTRAINT TOK_ITYPE TOK_CONSTANTS
%token <lineno> TOK_SIMPWFF TOK_NEXTWFF TOK_CTLWFF TOK_LTLWFF TOK_COMPWFF TOK_COMPID
%token <lineno> TOK_IN TOK_FAIRNESS TOK_JUSTICE TOK_COMPASSION TOK_ISA TOK_ASSIGN
%token <lineno> TOK_ARRAY TOK_BOOL TOK_OF TOK_BOOLEAN TOK_INTEGER TOK_REAL TOK_CLOCK
%token <lineno> TOK_WORD1 TOK_WORD TOK_NONCONTINUOUS TOK_SIGNED TOK_UNSIGNED
%token <lineno> TOK_EXTEND TOK_UWCONST TOK_SWCONST TOK_WRESIZE TOK_WSIZEOF TOK_WTOINT
%token <lineno> TOK_COUNT TOK_FLOOR TOK_READ TOK_WRITE
%token <lineno> TOK_EX TOK_AX TOK_EF TOK_AF TOK_EG TOK_AG TOK_EE TOK_AA
%token <lineno> TOK_OP_FUTURE TOK_OP_ONCE TOK_OP_GLOBAL TOK_OP_HISTORICAL
%token <lineno> TOK_OP_NEXT TOK_OP_PREC TOK_OP_NOTPRECNOT TOK_OP_TIMED_NEXT
%token <lineno> TOK_OP_TIMED_PREC TOK_UNTIL TOK_SINCE TOK_RELEASES TOK_TRIGGERED
%token <lineno> TOK_BUNTIL TOK_EBF TOK_ABF TOK_EBG TOK_ABG TOK_KNOWS TOK_MMIN TOK_MMAX
%token <lineno> TOK_LP TOK_RP TOK_LB TOK_RB TOK_LCB TOK_RCB
%token <lineno> TOK_TIME_UNTIL TOK_TIME_SINCE TOK_AT_NEXT TOK_AT_LAST
%token <lineno> TOK_CASE TOK_ESAC TOK_EQDEF TOK_PLUS TOK_MINUS TOK_TIMES TOK_DIVIDE
%token <lineno> TOK_MOD TOK_LSHIFT TOK_RSHIFT TOK_LROTATE TOK_RROTATE
%token <lineno> TOK_EQUAL TOK_NOTEQUAL TOK_LE TOK_GE TOK_LT TOK_GT
%token <lineno> TOK_NEXT TOK_SMALLINIT TOK_SELF TOK_UNION TOK_SETIN TOK_ABS TOK_MIN
%token <lineno> TOK_MAX TOK_TWODOTS TOK_DOT TOK_IMPLIES TOK_IFF TOK_OR TOK_AND
%token <lineno> TOK_XOR TOK_XNOR TOK_NOT TOK_QUESTIONMARK TOK_COMMA TOK_COLON TOK_SEMI
%token <lineno> TOK_CONCATENATION
%token <lineno> TOK_SIN TOK_COS TOK_TAN TOK_LN TOK_EXP TOK_POW TOK_ASIN TOK_ACOS
%token <lineno> TOK_ATAN TOK_SQRT
%token <lineno> TOK_PRED TOK_PREDSLIST TOK_MIRROR TOK_DEFINE_PROPERTY
%token <lineno> TOK_INITIALLY_OCCURS TOK_INITIALLY_HOLDS TOK_INITIALLY_OCCURS_AFTER
%token <lineno> TOK_INITIALLY_HOLDS_AFTER TOK_ALWAYS_OCCURS_AFTER
%token <lineno> TOK_ALWAYS_HOLDS_AFTER TOK_DELAY_EVENT
%token <lineno> TOK_PARSYNTH TOK_MONOPOS TOK_MONONEG TOK_VALID TOK_SAT
%token <lineno> TOK_KLTLPROBLEM TOK_RECALL TOK_AGENT TOK_CONSTARRAY TOK_TYPEOF

%token <node> TOK_ATOM TOK_NUMBER TOK_NUMBER_WORD TOK_NUMBER_REAL TOK_NUMBER_FRAC
%token <node> TOK_NUMBER_EXP TOK_FALSEEXP TOK_TRUEEXP TOK_TIME TOK_PI
%token <node> TOK_PLUS_INFINITY

%type <node> model module_list module module_sign module_params declarations
%type <node> declaration var_decl_list var_decl itype_decl_list itype_decl
%type <node> fun_decl_list fun_decl fun_arg_types define_list define_item
%type <node> mdefine_list mdefine_item array_def next_expr_list array_def_list
%type <node> assign_list assignment compute_expr in_opt context constants_list
%type <node> complex_atom_list complex_atom pred_index psynth_opts_opt
%type <node> pattern event psynth_problem psynth_query psynth_opts psynth_opt
%type <node> kltl_problem kltl_agents kltl_agent decl_var_id_list
%type <node> command preds_mirrors pred_or_mirror pred mirror
%type <node> itype range_type var_type module_type enum_list enum_value integer
%type <node> decl_var_id var_id range_int
%type <node> r_shift r_add r_mul r_concat r_uminus r_not
%type <node> simple_expr next_expr ctl_expr ltl_expr kltl_expr
%type <node> expr implies_expr iff_expr ite_expr or_expr and_expr temporal_expr
%type <node> ltl_term ltl_op ctl_term ctl_op ctl_and ctl_or ctl_iff ctl_implies
%type <node> rel_expr rel_operand rel_op in_expr union_expr set_expr set_list shift_expr add_expr
%type <node> mul_expr concat_expr uminus_expr not_expr func_expr call_args
%type <node> primary postfix_primary base_primary constant case_items case_item
%type <node> bound

/* Shift/reduce conflicts, all resolved by shifting: three are the "*"
   after a range bound in the argument types of a FUN declaration ("*"
   continues the bound); six are a relational operator after a temporal
   operator that is itself the right operand of a relational operator
   (a = X b = c reads a = X (b = c)). */
%expect 9

%start begin

%%

/* ------------------------------------------------------------------ start */

begin
  : { CHECK_MODE(READ_MODEL,
                 "unexpected MODULE definition encountered during parsing"); }
    model { parser_set_parsed_tree($2); }
  | { CHECK_MODE(READ_COMMAND, "unexpected command encountered during parsing"); }
    command { parser_set_parsed_tree($2); }
  | { CHECK_MODE(READ_EXPRESSION,
                 "unexpected expression encountered during parsing"); }
    ltl_expr { parser_set_parsed_tree($2); }
  ;

/* ------------------------------------------------------------------ model */

model
  : time_domain module_list { $$ = $2; }
  ;

time_domain
  : %empty { parser_set_time_domain(Nil); }
  | TOK_TIME_DOMAIN TOK_ATOM { parser_set_time_domain($2); }
  ;

module_list
  : module { $$ = CONS($1, Nil); }
  | module_list module { $$ = CONS($2, $1); }
  ;

module
  : TOK_MODULE module_sign declarations { $$ = NEWL(MODULE, $2, $3, $1); }
  ;

module_sign
  : TOK_ATOM { $$ = NEW(MODTYPE, $1, Nil); }
  | TOK_ATOM TOK_LP TOK_RP { $$ = NEW(MODTYPE, $1, Nil); }
  | TOK_ATOM TOK_LP module_params TOK_RP { $$ = NEW(MODTYPE, $1, $3); }
  ;

module_params
  : TOK_ATOM { $$ = CONS(parser_share($1), Nil); }
  | module_params TOK_COMMA TOK_ATOM { $$ = CONS(parser_share($3), $1); }
  ;

declarations
  : %empty { $$ = Nil; }
  | declarations declaration { $$ = CONS($2, $1); }
  | declarations error optsemi {
      if (!parser_opt_bool("parser_is_lax")) YYABORT;
      $$ = $1;
    }
  ;

optsemi
  : %empty
  | TOK_SEMI
  ;

declaration
  : TOK_ISA TOK_ATOM { $$ = NEW(ISA, $2, Nil); }
  | TOK_VAR var_decl_list { $$ = NEWL(VAR, $2, Nil, $1); }
  | TOK_FROZENVAR itype_decl_list { $$ = NEWL(FROZENVAR, $2, Nil, $1); }
  | TOK_IVAR itype_decl_list { $$ = NEWL(IVAR, $2, Nil, $1); }
  | TOK_FUN fun_decl_list { $$ = NEWL(FUN, $2, Nil, $1); }
  | TOK_DEFINE define_list { $$ = NEWL(DEFINE, $2, Nil, $1); }
  | TOK_MDEFINE mdefine_list { $$ = NEWL(DEFINE, $2, Nil, $1); }
  | TOK_ASSIGN assign_list { $$ = NEWL(ASSIGN, $2, Nil, $1); }
  | TOK_INIT simple_expr optsemi { $$ = NEWL(INIT, $2, Nil, $1); }
  | TOK_INVAR simple_expr optsemi { $$ = NEWL(INVAR, $2, Nil, $1); }
  | TOK_TRANS next_expr optsemi { $$ = NEWL(TRANS, $2, Nil, $1); }
  | TOK_URGENT next_expr optsemi { $$ = NEWL(URGENT, $2, Nil, $1); }
  | TOK_FAIRNESS simple_expr optsemi { $$ = NEWL(JUSTICE, $2, Nil, $1); }
  | TOK_JUSTICE simple_expr optsemi { $$ = NEWL(JUSTICE, $2, Nil, $1); }
  | TOK_COMPASSION TOK_LP simple_expr TOK_COMMA simple_expr TOK_RP optsemi {
      $$ = NEWL(COMPASSION, CONS($3, $5), Nil, $1);
    }
  | TOK_INVARSPEC next_expr in_opt optsemi {
      $$ = NEWL(INVARSPEC, zdl_in_context($3, $2), Nil, $1);
    }
  | TOK_INVARSPEC TOK_NAME var_id TOK_EQDEF next_expr in_opt optsemi {
      $$ = NEWL(INVARSPEC, zdl_in_context($6, $5), $3, $1);
    }
  | TOK_SPEC ctl_expr in_opt optsemi { $$ = NEWL(SPEC, zdl_in_context($3, $2), Nil, $1); }
  | TOK_SPEC TOK_NAME var_id TOK_EQDEF ctl_expr in_opt optsemi {
      $$ = NEWL(SPEC, zdl_in_context($6, $5), $3, $1);
    }
  | TOK_CTLSPEC ctl_expr in_opt optsemi {
      $$ = NEWL(SPEC, zdl_in_context($3, $2), Nil, $1);
    }
  | TOK_CTLSPEC TOK_NAME var_id TOK_EQDEF ctl_expr in_opt optsemi {
      $$ = NEWL(SPEC, zdl_in_context($6, $5), $3, $1);
    }
  | TOK_LTLSPEC ltl_expr in_opt optsemi {
      $$ = NEWL(LTLSPEC, zdl_in_context($3, $2), Nil, $1);
    }
  | TOK_LTLSPEC TOK_NAME var_id TOK_EQDEF ltl_expr in_opt optsemi {
      $$ = NEWL(LTLSPEC, zdl_in_context($6, $5), $3, $1);
    }
  | TOK_COMPUTE compute_expr in_opt optsemi {
      $$ = NEWL(COMPUTE, zdl_in_context($3, $2), Nil, $1);
    }
  | TOK_COMPUTE TOK_NAME var_id TOK_EQDEF compute_expr in_opt optsemi {
      $$ = NEWL(COMPUTE, zdl_in_context($6, $5), $3, $1);
    }
  | TOK_PSLSPEC {
      node_ptr property = Nil;
      node_ptr name = Nil;
      if (parser_read_embedded_psl(&property, &name) != 0) YYABORT;
      $$ = NEWL(PSLSPEC, property, name, $1);
      parser_reader.psl_property_name = Nil;
    }
  | TOK_CONSTANTS constants_list TOK_SEMI { $$ = NEWL(CONSTANTS, $2, Nil, $1); }
  | pred { $$ = $1; }
  | mirror { $$ = $1; }
  | TOK_DEFINE_PROPERTY var_id TOK_EQDEF pattern optsemi {
      $$ = NEW(DEFINE_PROPERTY, $4, $2);
    }
  | TOK_PARSYNTH psynth_problem in_opt optsemi {
      $$ = NEWL(PSYNTH_PROB, zdl_in_context($3, $2), Nil, $1);
    }
  | TOK_KLTLPROBLEM kltl_problem in_opt optsemi {
      $$ = NEWL(KLTL_PROB, zdl_in_context($3, $2), Nil, $1);
    }
  ;

/* ----------------------------------------------------------- declarations */

var_decl_list
  : %empty { $$ = Nil; }
  | var_decl_list var_decl { $$ = CONS($2, $1); }
  ;

var_decl
  : decl_var_id TOK_COLON var_type TOK_SEMI { $$ = NEWL(COLON, $1, $3, $2); }
  | decl_var_id TOK_COLON itype TOK_NONCONTINUOUS TOK_SEMI {
      $$ = NEWL(COLON, $1, NEWL(NON_CONTINUOUS, $3, Nil, $5), $2);
    }
  ;

itype_decl_list
  : %empty { $$ = Nil; }
  | itype_decl_list itype_decl { $$ = CONS($2, $1); }
  ;

itype_decl
  : decl_var_id TOK_COLON itype TOK_SEMI { $$ = NEWL(COLON, $1, $3, $2); }
  ;

fun_decl_list
  : %empty { $$ = Nil; }
  | fun_decl_list fun_decl { $$ = CONS($2, $1); }
  ;

fun_decl
  : decl_var_id TOK_COLON fun_arg_types TOK_IMPLIES itype TOK_SEMI {
      $$ = NEWL(COLON, $1, NEWL(NFUNCTION_TYPE, parser_list_reverse($3), $5, $4), $2);
    }
  ;

fun_arg_types
  : itype { $$ = CONS($1, Nil); }
  | fun_arg_types TOK_TIMES itype { $$ = CONS($3, $1); }
  ;

define_list
  : %empty { $$ = Nil; }
  | define_list define_item { $$ = CONS($2, $1); }
  ;

define_item
  : decl_var_id TOK_EQDEF next_expr TOK_SEMI { $$ = NEWL(EQDEF, $1, $3, $2); }
  | decl_var_id TOK_EQDEF array_def TOK_SEMI { $$ = NEWL(EQDEF, $1, $3, $2); }
  ;

mdefine_list
  : %empty { $$ = Nil; }
  | mdefine_list mdefine_item { $$ = CONS($2, $1); }
  ;

mdefine_item
  : decl_var_id TOK_EQDEF array_def TOK_SEMI { $$ = NEWL(EQDEF, $1, $3, $2); }
  ;

array_def
  : TOK_LB next_expr_list TOK_RB {
      $$ = NEWL(ARRAY_DEF, parser_list_reverse($2), Nil, $1);
    }
  | TOK_LB array_def_list TOK_RB {
      $$ = NEWL(ARRAY_DEF, parser_list_reverse($2), Nil, $1);
    }
  ;

next_expr_list
  : next_expr { $$ = CONS($1, Nil); }
  | next_expr_list TOK_COMMA next_expr { $$ = CONS($3, $1); }
  ;

array_def_list
  : array_def { $$ = CONS($1, Nil); }
  | array_def_list TOK_COMMA array_def { $$ = CONS($3, $1); }
  ;

assign_list
  : %empty { $$ = Nil; }
  | assign_list assignment { $$ = NEW(AND, $1, $2); }
  ;

assignment
  : var_id TOK_EQDEF simple_expr TOK_SEMI { $$ = NEWL(EQDEF, $1, $3, $2); }
  | TOK_SMALLINIT TOK_LP var_id TOK_RP TOK_EQDEF simple_expr TOK_SEMI {
      $$ = NEWL(EQDEF, NEWL(SMALLINIT, $3, Nil, $1), $6, $5);
    }
  | TOK_NEXT TOK_LP simple_expr TOK_RP TOK_EQDEF next_expr TOK_SEMI {
      $$ = NEWL(EQDEF, NEWL(NEXT, $3, Nil, $1), $6, $5);
    }
  ;

compute_expr
  : TOK_MMIN TOK_LB ctl_expr TOK_COMMA ctl_expr TOK_RB {
      $$ = NEWL(MINU, $3, $5, $1);
    }
  | TOK_MMAX TOK_LB ctl_expr TOK_COMMA ctl_expr TOK_RB {
      $$ = NEWL(MAXU, $3, $5, $1);
    }
  ;

in_opt
  : %empty { $$ = Nil; }
  | TOK_IN context { $$ = $2; }
  ;

context
  : TOK_ATOM { $$ = parser_share($1); }
  | context TOK_DOT TOK_ATOM { $$ = parser_find(DOT, $1, parser_share($3)); }
  | context TOK_LB simple_expr TOK_RB { $$ = parser_find(ARRAY, $1, $3); }
  ;

constants_list
  : %empty { $$ = Nil; }
  | complex_atom_list { $$ = $1; }
  ;

complex_atom_list
  : complex_atom { $$ = CONS($1, Nil); }
  | complex_atom_list TOK_COMMA complex_atom { $$ = CONS($3, $1); }
  ;

complex_atom
  : TOK_ATOM { $$ = $1; }
  | complex_atom TOK_DOT TOK_ATOM { $$ = NEWL(DOT, $1, $3, $2); }
  ;

/* -------------------------------------------------- predicates and mirrors */

pred
  : TOK_PRED simple_expr optsemi { $$ = zdl_pred($1, Nil, $2, Nil); }
  | TOK_PRED pred_index simple_expr optsemi { $$ = zdl_pred($1, Nil, $3, $2); }
  | TOK_PRED TOK_LT var_id TOK_GT TOK_EQDEF simple_expr optsemi {
      $$ = zdl_pred($1, $3, $6, Nil);
    }
  | TOK_PRED pred_index TOK_LT var_id TOK_GT TOK_EQDEF simple_expr optsemi {
      $$ = zdl_pred($1, $4, $7, $2);
    }
  | TOK_PRED var_id TOK_EQDEF simple_expr optsemi { $$ = zdl_pred($1, $2, $4, Nil); }
  ;

pred_index
  : TOK_LB TOK_NUMBER TOK_RB { $$ = $2; }
  ;

mirror
  : TOK_MIRROR decl_var_id optsemi { $$ = NEWL(MIRROR, $2, Nil, $1); }
  ;

/* ------------------------------------------------------- property patterns */

pattern
  : TOK_INITIALLY_OCCURS TOK_LP next_expr TOK_COMMA integer TOK_COMMA integer TOK_RP {
      $$ = NEWL(INITIALLY_OCCURS, $3, CONS($5, $7), $1);
    }
  | TOK_INITIALLY_HOLDS TOK_LP next_expr TOK_COMMA integer TOK_COMMA integer TOK_RP {
      $$ = NEWL(INITIALLY_HOLDS, $3, CONS($5, $7), $1);
    }
  | TOK_INITIALLY_OCCURS_AFTER TOK_LP next_expr TOK_COMMA next_expr TOK_COMMA integer
    TOK_COMMA integer TOK_RP {
      $$ = NEWL(INITIALLY_OCCURS_AFTER, CONS($3, $5), CONS($7, $9), $1);
    }
  | TOK_INITIALLY_HOLDS_AFTER TOK_LP next_expr TOK_COMMA next_expr TOK_COMMA integer
    TOK_COMMA integer TOK_RP {
      $$ = NEWL(INITIALLY_HOLDS_AFTER, CONS($3, $5), CONS($7, $9), $1);
    }
  | TOK_ALWAYS_OCCURS_AFTER TOK_LP next_expr TOK_COMMA next_expr TOK_COMMA event
    TOK_COMMA event TOK_RP {
      $$ = NEWL(ALWAYS_OCCURS_AFTER, CONS($3, $5), CONS($7, $9), $1);
    }
  | TOK_ALWAYS_HOLDS_AFTER TOK_LP next_expr TOK_COMMA next_expr TOK_COMMA event
    TOK_COMMA event TOK_RP {
      $$ = NEWL(ALWAYS_HOLDS_AFTER, CONS($3, $5), CONS($7, $9), $1);
    }
  ;

event
  : next_expr { $$ = $1; }
  | TOK_DELAY_EVENT TOK_LP next_expr TOK_COMMA integer TOK_RP {
      $$ = NEWL(DELAY_EVENT, $3, $5, $1);
    }
  ;

/* ---------------------------------------------------- parameter synthesis */

psynth_problem
  : var_id TOK_EQDEF TOK_LCB enum_list TOK_OR psynth_query ltl_expr psynth_opts_opt
    TOK_RCB {
      int line = node_get_lineno($6) < 0 ? $5 : node_get_lineno($6);
      node_ptr query = NEWL(node_get_type($6), $4, $7, line);
      parser_free_node($6);
      $$ = NEWL(PSYNTH_PROB_BODY, NEWL(COLON, query, $8, $5), $1, $2);
    }
  ;

/* A scratch node carrying the query kind and its line (-1: none written). */
psynth_query
  : %empty { $$ = NEWL(PSYNTH_PROB_VALID, Nil, Nil, -1); }
  | TOK_SAT { $$ = NEWL(PSYNTH_PROB_SAT, Nil, Nil, $1); }
  | TOK_VALID { $$ = NEWL(PSYNTH_PROB_VALID, Nil, Nil, $1); }
  ;

psynth_opts_opt
  : %empty { $$ = Nil; }
  | psynth_opts { $$ = $1; }
  ;

psynth_opts
  : TOK_COMMA psynth_opt { $$ = CONS($2, Nil); }
  | psynth_opts TOK_COMMA psynth_opt { $$ = NEWL(CONS, $3, $1, $2); }
  ;

psynth_opt
  : TOK_MMAX TOK_LP simple_expr TOK_RP { $$ = NEWL(MAXU, $3, Nil, $1); }
  | TOK_MMIN TOK_LP simple_expr TOK_RP { $$ = NEWL(MINU, $3, Nil, $1); }
  | TOK_MONOPOS { $$ = NEWL(MONOPOS, Nil, Nil, $1); }
  | TOK_MONONEG { $$ = NEWL(MONONEG, Nil, Nil, $1); }
  ;

/* ---------------------------------------------------------- k-LTL problems */

kltl_problem
  : decl_var_id TOK_EQDEF TOK_LCB TOK_RECALL integer TOK_SEMI kltl_agents TOK_SPEC
    kltl_expr optsemi TOK_RCB {
      $$ = NEW(EQDEF, $1, NEW(KLTL_PROB_BODY, $5, NEW(CONS, parser_list_reverse($7), $9)));
    }
  ;

kltl_agents
  : kltl_agent { $$ = CONS($1, Nil); }
  | kltl_agents kltl_agent { $$ = CONS($2, $1); }
  ;

kltl_agent
  : TOK_AGENT decl_var_id TOK_EQDEF decl_var_id_list TOK_SEMI {
      $$ = NEW(KLTL_AGENT, $2, parser_list_reverse($4));
    }
  ;

decl_var_id_list
  : decl_var_id { $$ = CONS($1, Nil); }
  | decl_var_id_list TOK_COMMA decl_var_id { $$ = CONS($3, $1); }
  ;

/* ---------------------------------------------------------------- commands */

command
  : TOK_INIT simple_expr TOK_SEMI { $$ = NEWL(INIT, $2, Nil, $1); }
  | TOK_FAIRNESS simple_expr TOK_SEMI { $$ = NEWL(JUSTICE, $2, Nil, $1); }
  | TOK_TRANS next_expr TOK_SEMI { $$ = NEWL(TRANS, $2, Nil, $1); }
  | TOK_CONSTRAINT simple_expr TOK_SEMI { $$ = NEWL(CONSTRAINT, $2, Nil, $1); }
  | TOK_ITYPE itype TOK_SEMI { $$ = NEWL(ITYPE, $2, Nil, $1); }
  | TOK_SIMPWFF simple_expr in_opt optsemi {
      $$ = NEWL(SIMPWFF, parser_command_body(zdl_in_context($3, $2)), Nil, $1);
    }
  | TOK_NEXTWFF next_expr in_opt optsemi {
      $$ = NEWL(NEXTWFF, parser_command_body(zdl_in_context($3, $2)), Nil, $1);
    }
  | TOK_CTLWFF ctl_expr in_opt optsemi {
      $$ = NEWL(CTLWFF, parser_command_body(zdl_in_context($3, $2)), Nil, $1);
    }
  | TOK_LTLWFF ltl_expr in_opt optsemi {
      $$ = NEWL(LTLWFF, parser_command_body(zdl_in_context($3, $2)), Nil, $1);
    }
  | TOK_COMPWFF compute_expr in_opt optsemi {
      $$ = NEWL(COMPWFF, parser_command_body(zdl_in_context($3, $2)), Nil, $1);
    }
  | TOK_COMPID var_id TOK_SEMI { $$ = NEWL(COMPID, $2, Nil, $1); }
  | TOK_PREDSLIST preds_mirrors { $$ = NEWL(PREDS_LIST, $2, Nil, $1); }
  | TOK_PARSYNTH psynth_problem in_opt optsemi {
      $$ = NEW(PSYNTH_PROB, zdl_in_context($3, $2), Nil);
    }
  | error optsemi { YYABORT; }
  ;

preds_mirrors
  : pred_or_mirror { $$ = CONS($1, Nil); }
  | preds_mirrors pred_or_mirror { $$ = CONS($2, $1); }
  ;

pred_or_mirror
  : pred { $$ = $1; }
  | mirror { $$ = $1; }
  ;

/* ------------------------------------------------------------------- types */

itype
  : TOK_BOOLEAN { $$ = NEW(BOOLEAN, Nil, Nil); }
  | TOK_INTEGER { $$ = NEW(INTEGER, Nil, Nil); }
  | TOK_REAL { $$ = NEW(REAL, Nil, Nil); }
  | TOK_CLOCK { $$ = NEW(CLOCK, Nil, Nil); }
  | TOK_WORD TOK_LB simple_expr TOK_RB { $$ = NEWL(UNSIGNED_WORD, $3, Nil, $1); }
  | TOK_UNSIGNED TOK_WORD TOK_LB simple_expr TOK_RB {
      $$ = NEWL(UNSIGNED_WORD, $4, Nil, $1);
    }
  | TOK_SIGNED TOK_WORD TOK_LB simple_expr TOK_RB { $$ = NEWL(SIGNED_WORD, $4, Nil, $1); }
  | range_type { $$ = $1; }
  | TOK_LCB enum_list TOK_RCB { $$ = NEWL(SCALAR, $2, Nil, $1); }
  | TOK_ARRAY TOK_WORD TOK_LB simple_expr TOK_RB TOK_OF itype {
      $$ = NEWL(WORDARRAY_TYPE, $4, $7, $1);
    }
  | TOK_ARRAY range_type TOK_OF itype { $$ = NEWL(ARRAY_TYPE, $2, $4, $1); }
  | TOK_ARRAY TOK_INTEGER TOK_OF itype { $$ = NEWL(INTARRAY_TYPE, $4, Nil, $1); }
  ;

range_type
  : r_shift TOK_TWODOTS r_shift { $$ = NEWL(TWODOTS, $1, $3, $2); }
  ;

var_type
  : itype { $$ = $1; }
  | module_type { $$ = $1; }
  | TOK_PROCESS module_type { $$ = NEWL(PROCESS, $2, Nil, $1); }
  ;

module_type
  : TOK_ATOM { $$ = NEW(MODTYPE, $1, Nil); }
  | TOK_ATOM TOK_LP TOK_RP { $$ = NEW(MODTYPE, $1, Nil); }
  | TOK_ATOM TOK_LP next_expr_list TOK_RP {
      $$ = NEWL(MODTYPE, $1, $3, node_get_lineno($1));
    }
  | TOK_ARRAY range_type TOK_OF module_type {
      parser_syntax_error_at_line("array of modules is no supported", $1);
      YYABORT;
    }
  ;

enum_list
  : enum_value { $$ = CONS(parser_share($1), Nil); }
  | enum_list TOK_COMMA enum_value { $$ = CONS(parser_share($3), $1); }
  ;

enum_value
  : complex_atom { $$ = $1; }
  | integer { $$ = $1; }
  | TOK_FALSEEXP { $$ = $1; }
  | TOK_TRUEEXP { $$ = $1; }
  ;

integer
  : TOK_NUMBER { $$ = $1; }
  | TOK_PLUS TOK_NUMBER { $$ = $2; }
  | TOK_MINUS TOK_NUMBER { $$ = zdl_negate($2, $1); }
  ;

/* Bounds of range types: levels 14 to 19 over names and primaries. */
r_shift
  : r_add { $$ = $1; }
  | r_shift TOK_LSHIFT r_add { $$ = NEWL(LSHIFT, $1, $3, $2); }
  | r_shift TOK_RSHIFT r_add { $$ = NEWL(RSHIFT, $1, $3, $2); }
  ;

r_add
  : r_mul { $$ = $1; }
  | r_add TOK_PLUS r_mul { $$ = NEWL(PLUS, $1, $3, $2); }
  | r_add TOK_MINUS r_mul { $$ = NEWL(MINUS, $1, $3, $2); }
  ;

r_mul
  : r_concat { $$ = $1; }
  | r_mul TOK_TIMES r_concat { $$ = NEWL(TIMES, $1, $3, $2); }
  | r_mul TOK_DIVIDE r_concat { $$ = NEWL(DIVIDE, $1, $3, $2); }
  | r_mul TOK_MOD r_concat { $$ = NEWL(MOD, $1, $3, $2); }
  ;

r_concat
  : r_uminus { $$ = $1; }
  | r_concat TOK_CONCATENATION r_uminus { $$ = NEWL(CONCATENATION, $1, $3, $2); }
  ;

r_uminus
  : r_not { $$ = $1; }
  | TOK_MINUS r_not { $$ = NEWL(UMINUS, $2, Nil, $1); }
  ;

r_not
  : primary { $$ = $1; }
  | TOK_NOT r_not { $$ = NEWL(NOT, $2, Nil, $1); }
  ;

/* ------------------------------------------------------------------- names */

decl_var_id
  : TOK_ATOM { $$ = $1; }
  | decl_var_id TOK_DOT TOK_ATOM { $$ = NEW(DOT, $1, $3); }
  | decl_var_id TOK_DOT TOK_NUMBER { $$ = NEW(DOT, $1, $3); }
  | decl_var_id TOK_LB TOK_NUMBER TOK_RB { $$ = NEW(ARRAY, $1, $3); }
  | decl_var_id TOK_LB TOK_MINUS TOK_NUMBER TOK_RB {
      $$ = NEW(ARRAY, $1, zdl_negate($4, $3));
    }
  ;

var_id
  : TOK_ATOM { $$ = $1; }
  | TOK_SELF { $$ = NEW(SELF, Nil, Nil); }
  | var_id TOK_DOT TOK_ATOM { $$ = NEW(DOT, $1, $3); }
  | var_id TOK_DOT TOK_NUMBER { $$ = NEW(DOT, $1, $3); }
  | var_id TOK_LB next_expr TOK_RB { $$ = NEW(ARRAY, $1, $3); }
  | var_id TOK_LB simple_expr TOK_COLON simple_expr TOK_RB {
      $$ = NEWL(BIT_SELECTION, $1, NEWL(COLON, $3, $5, $4), $2);
    }
  ;

/* ------------------------------------------------------ formula classes */

simple_expr : expr { CHECK_CLASS($$, $1, PARSER_CLASS_SIMPLE); } ;
next_expr : expr { CHECK_CLASS($$, $1, PARSER_CLASS_NEXT); } ;
ctl_expr : expr { CHECK_CLASS($$, $1, PARSER_CLASS_CTL | PARSER_CLASS_SIMPLE); } ;
ltl_expr
  : expr {
      CHECK_CLASS($$, $1, PARSER_CLASS_LTL | PARSER_CLASS_TIMED | PARSER_CLASS_NEXT);
    }
  ;
kltl_expr : expr { CHECK_CLASS($$, $1, PARSER_CLASS_KLTL); } ;

/* ------------------------------------------------------------- expressions */

expr
  : implies_expr { $$ = $1; }
  | implies_expr TOK_AT_NEXT expr { $$ = NEWL(AT_NEXT, $1, $3, $2); }
  | implies_expr TOK_AT_LAST expr { $$ = NEWL(AT_LAST, $1, $3, $2); }
  ;

implies_expr
  : iff_expr { $$ = $1; }
  | iff_expr TOK_IMPLIES implies_expr { $$ = NEWL(IMPLIES, $1, $3, $2); }
  ;

iff_expr
  : ite_expr { $$ = $1; }
  | iff_expr TOK_IFF ite_expr { $$ = NEWL(IFF, $1, $3, $2); }
  ;

ite_expr
  : or_expr { $$ = $1; }
  | or_expr TOK_QUESTIONMARK expr TOK_COLON ite_expr {
      $$ = NEWL(IFTHENELSE, NEWL(COLON, $1, $3, $2), $5, $2);
    }
  ;

or_expr
  : and_expr { $$ = $1; }
  | or_expr TOK_OR and_expr { $$ = NEWL(OR, $1, $3, $2); }
  | or_expr TOK_XOR and_expr { $$ = NEWL(XOR, $1, $3, $2); }
  | or_expr TOK_XNOR and_expr { $$ = NEWL(XNOR, $1, $3, $2); }
  ;

and_expr
  : temporal_expr { $$ = $1; }
  | and_expr TOK_AND temporal_expr { $$ = NEWL(AND, $1, $3, $2); }
  ;

temporal_expr
  : ltl_term { $$ = $1; }
  | temporal_expr TOK_UNTIL ltl_term { $$ = NEWL(UNTIL, $1, $3, $2); }
  | temporal_expr TOK_SINCE ltl_term { $$ = NEWL(SINCE, $1, $3, $2); }
  | temporal_expr TOK_UNTIL bound ltl_term {
      $$ = NEWL(BOUNDED_UNTIL, NEWL(UNTIL, $1, $4, $2), zdl_bound($3, $2), $2);
    }
  | temporal_expr TOK_SINCE bound ltl_term {
      $$ = NEWL(BOUNDED_SINCE, NEWL(SINCE, $1, $4, $2), zdl_bound($3, $2), $2);
    }
  | temporal_expr TOK_RELEASES ltl_term {
      $$ = zdl_dual(UNTIL, BOUNDED_UNTIL, $1, Nil, $3, $2);
    }
  | temporal_expr TOK_RELEASES bound ltl_term {
      $$ = zdl_dual(UNTIL, BOUNDED_UNTIL, $1, zdl_bound($3, $2), $4, $2);
    }
  | temporal_expr TOK_TRIGGERED ltl_term {
      $$ = zdl_dual(SINCE, BOUNDED_SINCE, $1, Nil, $3, $2);
    }
  | temporal_expr TOK_TRIGGERED bound ltl_term {
      $$ = zdl_dual(SINCE, BOUNDED_SINCE, $1, zdl_bound($3, $2), $4, $2);
    }
  ;

bound
  : TOK_LB expr TOK_COMMA expr TOK_RB { $$ = NEWL(TWODOTS, $2, $4, $1); }
  | TOK_LB expr TOK_COMMA TOK_PLUS_INFINITY TOK_RP { $$ = NEWL(TWODOTS, $2, $4, $1); }
  ;

ltl_term
  : ctl_term { $$ = $1; }
  | ltl_op { $$ = $1; }
  ;

ltl_op
  : TOK_OP_NEXT ltl_term { $$ = NEWL(OP_NEXT, $2, Nil, $1); }
  | TOK_OP_PREC ltl_term { $$ = NEWL(OP_PREC, $2, Nil, $1); }
  | TOK_OP_NOTPRECNOT ltl_term { $$ = NEWL(OP_NOTPRECNOT, $2, Nil, $1); }
  | TOK_OP_TIMED_NEXT ltl_term { $$ = NEWL(OP_TIMED_NEXT, $2, Nil, $1); }
  | TOK_OP_TIMED_PREC ltl_term { $$ = NEWL(OP_TIMED_PREC, $2, Nil, $1); }
  | TOK_OP_GLOBAL ltl_term { $$ = NEWL(OP_GLOBAL, $2, Nil, $1); }
  | TOK_OP_HISTORICAL ltl_term { $$ = NEWL(OP_HISTORICAL, $2, Nil, $1); }
  | TOK_OP_FUTURE ltl_term { $$ = NEWL(OP_FUTURE, $2, Nil, $1); }
  | TOK_OP_ONCE ltl_term { $$ = NEWL(OP_ONCE, $2, Nil, $1); }
  | TOK_OP_GLOBAL bound ltl_term { $$ = NEWL(OP_GLOBAL, $3, zdl_bound($2, $1), $1); }
  | TOK_OP_HISTORICAL bound ltl_term {
      $$ = NEWL(OP_HISTORICAL, $3, zdl_bound($2, $1), $1);
    }
  | TOK_OP_FUTURE bound ltl_term { $$ = NEWL(OP_FUTURE, $3, zdl_bound($2, $1), $1); }
  | TOK_OP_ONCE bound ltl_term { $$ = NEWL(OP_ONCE, $3, zdl_bound($2, $1), $1); }
  | TOK_KNOWS TOK_LB decl_var_id TOK_RB ltl_term {
      $$ = NEWL(K, $5, parser_share($3), $1);
    }
  | TOK_NOT ltl_op { $$ = NEWL(NOT, $2, Nil, $1); }
  ;

ctl_term
  : rel_expr { $$ = $1; }
  | ctl_op { $$ = $1; }
  ;

ctl_op
  : TOK_EX ctl_term { $$ = NEWL(EX, $2, Nil, $1); }
  | TOK_AX ctl_term { $$ = NEWL(AX, $2, Nil, $1); }
  | TOK_EF ctl_term { $$ = NEWL(EF, $2, Nil, $1); }
  | TOK_AF ctl_term { $$ = NEWL(AF, $2, Nil, $1); }
  | TOK_EG ctl_term { $$ = NEWL(EG, $2, Nil, $1); }
  | TOK_AG ctl_term { $$ = NEWL(AG, $2, Nil, $1); }
  | TOK_EBF range_int ctl_term { $$ = NEWL(EBF, $3, $2, $1); }
  | TOK_ABF range_int ctl_term { $$ = NEWL(ABF, $3, $2, $1); }
  | TOK_EBG range_int ctl_term { $$ = NEWL(EBG, $3, $2, $1); }
  | TOK_ABG range_int ctl_term { $$ = NEWL(ABG, $3, $2, $1); }
  | TOK_AA TOK_LB ctl_implies TOK_UNTIL ctl_implies TOK_RB {
      $$ = NEWL(AU, $3, $5, $1);
    }
  | TOK_EE TOK_LB ctl_implies TOK_UNTIL ctl_implies TOK_RB {
      $$ = NEWL(EU, $3, $5, $1);
    }
  | TOK_AA TOK_LB ctl_implies TOK_BUNTIL range_int ctl_implies TOK_RB {
      $$ = NEWL(ABU, NEWL(AU, $3, $6, $1), $5, $1);
    }
  | TOK_EE TOK_LB ctl_implies TOK_BUNTIL range_int ctl_implies TOK_RB {
      $$ = NEWL(EBU, NEWL(EU, $3, $6, $1), $5, $1);
    }
  | TOK_NOT ctl_op { $$ = NEWL(NOT, $2, Nil, $1); }
  ;

/* Boolean combinations of CTL terms inside the path forms. */
ctl_and
  : ctl_term { $$ = $1; }
  | ctl_and TOK_AND ctl_term { $$ = NEWL(AND, $1, $3, $2); }
  ;

ctl_or
  : ctl_and { $$ = $1; }
  | ctl_or TOK_OR ctl_and { $$ = NEWL(OR, $1, $3, $2); }
  | ctl_or TOK_XOR ctl_and { $$ = NEWL(XOR, $1, $3, $2); }
  | ctl_or TOK_XNOR ctl_and { $$ = NEWL(XNOR, $1, $3, $2); }
  ;

ctl_iff
  : ctl_or { $$ = $1; }
  | ctl_iff TOK_IFF ctl_or { $$ = NEWL(IFF, $1, $3, $2); }
  ;

ctl_implies
  : ctl_iff { $$ = $1; }
  | ctl_iff TOK_IMPLIES ctl_implies { $$ = NEWL(IMPLIES, $1, $3, $2); }
  ;

range_int
  : integer TOK_TWODOTS integer { $$ = NEWL(TWODOTS, $1, $3, $2); }
  ;

/* The right operand of a relational operator may also be a temporal
   operator application (a = X b); the formula classes reject what the
   context does not allow. */
rel_expr
  : in_expr { $$ = $1; }
  | rel_expr rel_op rel_operand { $$ = NEWL(node_get_type($2), $1, $3, node_get_lineno($2)); parser_free_node($2); }
  ;

rel_operand
  : in_expr { $$ = $1; }
  | ctl_op { $$ = $1; }
  | ltl_op { $$ = $1; }
  ;

/* A scratch node carrying the operator kind and its line. */
rel_op
  : TOK_EQUAL { $$ = NEWL(EQUAL, Nil, Nil, $1); }
  | TOK_NOTEQUAL { $$ = NEWL(NOTEQUAL, Nil, Nil, $1); }
  | TOK_LT { $$ = NEWL(LT, Nil, Nil, $1); }
  | TOK_GT { $$ = NEWL(GT, Nil, Nil, $1); }
  | TOK_LE { $$ = NEWL(LE, Nil, Nil, $1); }
  | TOK_GE { $$ = NEWL(GE, Nil, Nil, $1); }
  ;

in_expr
  : union_expr { $$ = $1; }
  | in_expr TOK_SETIN union_expr { $$ = NEWL(SETIN, $1, $3, $2); }
  ;

union_expr
  : set_expr { $$ = $1; }
  | union_expr TOK_UNION set_expr { $$ = NEWL(UNION, $1, $3, $2); }
  ;

set_expr
  : shift_expr { $$ = $1; }
  | range_int { $$ = $1; }
  | TOK_LCB set_list TOK_RCB { $$ = $2; }
  ;

set_list
  : expr { $$ = $1; }
  | set_list TOK_COMMA expr { $$ = NEWL(UNION, $1, $3, $2); }
  ;

shift_expr
  : add_expr { $$ = $1; }
  | shift_expr TOK_LSHIFT add_expr { $$ = NEWL(LSHIFT, $1, $3, $2); }
  | shift_expr TOK_RSHIFT add_expr { $$ = NEWL(RSHIFT, $1, $3, $2); }
  ;

add_expr
  : mul_expr { $$ = $1; }
  | add_expr TOK_PLUS mul_expr { $$ = NEWL(PLUS, $1, $3, $2); }
  | add_expr TOK_MINUS mul_expr { $$ = NEWL(MINUS, $1, $3, $2); }
  ;

mul_expr
  : concat_expr { $$ = $1; }
  | mul_expr TOK_TIMES concat_expr { $$ = NEWL(TIMES, $1, $3, $2); }
  | mul_expr TOK_DIVIDE concat_expr { $$ = NEWL(DIVIDE, $1, $3, $2); }
  | mul_expr TOK_MOD concat_expr { $$ = NEWL(MOD, $1, $3, $2); }
  ;

concat_expr
  : uminus_expr { $$ = $1; }
  | concat_expr TOK_CONCATENATION uminus_expr { $$ = NEWL(CONCATENATION, $1, $3, $2); }
  ;

uminus_expr
  : not_expr { $$ = $1; }
  | TOK_MINUS not_expr { $$ = NEWL(UMINUS, $2, Nil, $1); }
  ;

not_expr
  : func_expr { $$ = $1; }
  | TOK_NOT not_expr { $$ = NEWL(NOT, $2, Nil, $1); }
  ;

func_expr
  : primary { $$ = $1; }
  | TOK_SIN TOK_LP expr TOK_RP { $$ = NEWL(SIN_FUN, $3, Nil, $2); }
  | TOK_COS TOK_LP expr TOK_RP { $$ = NEWL(COS_FUN, $3, Nil, $2); }
  | TOK_TAN TOK_LP expr TOK_RP { $$ = NEWL(TAN_FUN, $3, Nil, $2); }
  | TOK_LN TOK_LP expr TOK_RP { $$ = NEWL(LN_FUN, $3, Nil, $2); }
  | TOK_EXP TOK_LP expr TOK_RP { $$ = NEWL(EXP_FUN, $3, Nil, $2); }
  | TOK_ASIN TOK_LP expr TOK_RP { $$ = NEWL(ASIN_FUN, $3, Nil, $2); }
  | TOK_ACOS TOK_LP expr TOK_RP { $$ = NEWL(ACOS_FUN, $3, Nil, $2); }
  | TOK_ATAN TOK_LP expr TOK_RP { $$ = NEWL(ATAN_FUN, $3, Nil, $2); }
  | TOK_SQRT TOK_LP expr TOK_RP { $$ = NEWL(SQRT_FUN, $3, Nil, $2); }
  | TOK_POW TOK_LP expr TOK_COMMA simple_expr TOK_RP { $$ = NEWL(POW_FUN, $3, $5, $2); }
  | primary TOK_LP call_args TOK_RP {
      int type = node_get_type($1);
      if (type != ATOM && type != DOT && type != SELF) {
        parser_syntax_error_at_line("incorrect DOT expression", $2);
        YYABORT;
      }
      $$ = NEWL(NFUNCTION, $1, parser_list_reverse($3), $2);
    }
  ;

call_args
  : expr { $$ = CONS($1, Nil); }
  | call_args TOK_COMMA expr { $$ = CONS($3, $1); }
  ;

primary
  : var_id { $$ = $1; }
  | postfix_primary { $$ = $1; }
  ;

postfix_primary
  : base_primary { $$ = $1; }
  | postfix_primary TOK_LB next_expr TOK_RB { $$ = NEW(ARRAY, $1, $3); }
  | postfix_primary TOK_LB simple_expr TOK_COLON simple_expr TOK_RB {
      $$ = NEWL(BIT_SELECTION, $1, NEWL(COLON, $3, $5, $4), $2);
    }
  ;

base_primary
  : constant { $$ = $1; }
  | TOK_LP expr TOK_RP { $$ = $2; }
  | TOK_ABS TOK_LP expr TOK_RP {
      node_ptr zero = NEWL(NUMBER, NODE_FROM_INT(0), Nil, $1);
      node_ptr cond = NEWL(GE, $3, zero, $1);
      $$ = NEWL(IFTHENELSE, NEWL(COLON, cond, $3, $1), NEWL(UMINUS, $3, Nil, $1), $1);
    }
  | TOK_MIN TOK_LP expr TOK_COMMA expr TOK_RP {
      node_ptr cond = NEWL(LT, $3, $5, $1);
      $$ = NEWL(IFTHENELSE, NEWL(COLON, cond, $3, $1), $5, $1);
    }
  | TOK_MAX TOK_LP expr TOK_COMMA expr TOK_RP {
      node_ptr cond = NEWL(LT, $3, $5, $1);
      $$ = NEWL(IFTHENELSE, NEWL(COLON, cond, $5, $1), $3, $1);
    }
  | TOK_FLOOR TOK_LP expr TOK_RP { $$ = NEWL(FLOOR, $3, Nil, $1); }
  | TOK_BOOL TOK_LP expr TOK_RP { $$ = NEWL(CAST_BOOL, $3, Nil, $1); }
  | TOK_NEXT TOK_LP expr TOK_RP { $$ = NEWL(NEXT, $3, Nil, $1); }
  | TOK_TIME_UNTIL TOK_LP expr TOK_RP { $$ = NEWL(TIME_UNTIL, $3, Nil, $1); }
  | TOK_TIME_SINCE TOK_LP expr TOK_RP { $$ = NEWL(TIME_SINCE, $3, Nil, $1); }
  | TOK_WORD1 TOK_LP expr TOK_RP { $$ = NEWL(CAST_WORD1, $3, Nil, $1); }
  | TOK_SIGNED TOK_LP expr TOK_RP { $$ = NEWL(CAST_SIGNED, $3, Nil, $1); }
  | TOK_UNSIGNED TOK_LP expr TOK_RP { $$ = NEWL(CAST_UNSIGNED, $3, Nil, $1); }
  | TOK_EXTEND TOK_LP expr TOK_COMMA expr TOK_RP { $$ = NEWL(EXTEND, $3, $5, $1); }
  | TOK_WRESIZE TOK_LP expr TOK_COMMA expr TOK_RP { $$ = NEWL(WRESIZE, $3, $5, $1); }
  | TOK_UNSIGNED TOK_WORD TOK_LB simple_expr TOK_RB TOK_LP expr TOK_RP {
      $$ = NEWL(CAST_TO_UNSIGNED_WORD, $7, $4, $1);
    }
  | TOK_SIGNED TOK_WORD TOK_LB simple_expr TOK_RB TOK_LP expr TOK_RP {
      $$ = NEWL(CAST_SIGNED, NEWL(CAST_TO_UNSIGNED_WORD, $7, $4, $1), Nil, $1);
    }
  | TOK_CASE case_items TOK_ESAC { $$ = $2; }
  | TOK_READ TOK_LP expr TOK_COMMA expr TOK_RP { $$ = NEWL(WAREAD, $3, $5, $1); }
  | TOK_WRITE TOK_LP expr TOK_COMMA expr TOK_COMMA expr TOK_RP {
      $$ = NEWL(WAWRITE, $3, NEW(WAWRITE, $5, $7), $2);
    }
  | TOK_CONSTARRAY TOK_LP TOK_TYPEOF TOK_LP var_id TOK_RP TOK_COMMA expr TOK_RP {
      $$ = NEWL(CONST_ARRAY, NEW(TYPEOF, $5, Nil), $8, $1);
    }
  | TOK_CONSTARRAY TOK_LP itype TOK_COMMA expr TOK_RP {
      $$ = NEWL(CONST_ARRAY, NEW(ITYPE, $3, Nil), $5, $1);
    }
  | TOK_COUNT TOK_LP call_args TOK_RP {
      $$ = NEWL(COUNT, parser_list_reverse($3), Nil, $2);
    }
  ;

constant
  : TOK_FALSEEXP { $$ = $1; }
  | TOK_TRUEEXP { $$ = $1; }
  | TOK_TIME { $$ = $1; }
  | TOK_PI { $$ = $1; }
  | TOK_NUMBER_WORD { $$ = $1; }
  | TOK_NUMBER_REAL { $$ = $1; }
  | TOK_NUMBER_FRAC { $$ = $1; }
  | TOK_NUMBER_EXP { $$ = $1; }
  | TOK_NUMBER { $$ = $1; }
  | TOK_PLUS TOK_NUMBER { $$ = $2; }
  | TOK_UWCONST TOK_LP simple_expr TOK_COMMA shift_expr TOK_RP {
      $$ = NEWL(UWCONST, $3, $5, $1);
    }
  | TOK_SWCONST TOK_LP simple_expr TOK_COMMA shift_expr TOK_RP {
      $$ = NEWL(SWCONST, $3, $5, $1);
    }
  | TOK_WSIZEOF TOK_LP next_expr TOK_RP { $$ = NEWL(WSIZEOF, $3, Nil, $1); }
  | TOK_WTOINT TOK_LP next_expr TOK_RP { $$ = NEWL(CAST_TOINT, $3, Nil, $1); }
  ;

case_items
  : case_item {
      $$ = NEW(CASE, $1, ErrorMgr_failure_make(parser_errmgr(), "case conditions are not exhaustive", 1,
                                               current_line_number));
    }
  | case_item case_items { $$ = NEW(CASE, $1, $2); }
  ;

case_item
  : expr TOK_COLON expr TOK_SEMI {
      $$ = NEWL(COLON, parser_case_condition($1, $2), $3, $2);
    }
  ;

%%
