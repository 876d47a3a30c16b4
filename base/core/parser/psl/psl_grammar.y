%{
/* The PSL grammar.  Every reduction builds its node through a builder of
   pslExpr.h, which checks the coarse types of the operands.  Operator
   tokens carry their own token code, which the builders convert into node
   types; the codes are part of the conversion table (pslConv.cpp). */
#include <stdlib.h>

#include "base/core/parser/parser_int.h"
#include "base/core/parser/psl/pslExpr.h"

int psl_lex(void);
static void psl_error(const char* msg) { psl_parse_error("%s", msg); }

#define YYMAXDEPTH 10000
#define YYINITDEPTH 200

#define yyoverflow(msg, ss, ss_bytes, vs, vs_bytes, stack_size)               \
  do {                                                                       \
    long psl_size_ = (long)*(stack_size);                                    \
    if (!parser_grow_stacks((void**)(ss), (size_t)(ss_bytes), sizeof(**(ss)), \
                            (void**)(vs), (size_t)(vs_bytes), sizeof(**(vs)), \
                            &psl_size_, (long)YYMAXDEPTH))                   \
      YYNOMEM;                                                               \
    *(stack_size) = psl_size_;                                               \
  } while (0)

#define ENV parser_reader.env
%}

%define api.prefix {psl_}

%code requires {
#include "base/core/parser/psl/pslExpr.h"
}

%code provides {
#define PSL_STYPE_IS_TRIVIAL 1
}

%union {
  PslExpr psl;
  int ival;
  const char* text;
}

%token <ival> TKNUMBER 262
%token <text> TKREALNUMBER 263
%token <ival> TKTRUE 266
%token <ival> TKFALSE 267
%token TKUWORDNUMBER 268
%token TKSWORDNUMBER 269
%token TKSERE 273
%token TKSERECONCAT 274
%token TKSEREFUSION 275
%token TKSERECOMPOUND 276
%token TKSEREREPEATED 277
%token TKCONS 278
%token TKCONCATENATION 279
%token TKREPLPROP 280
%token TKARRAY 281
%token TKCONTEXT 282
%token <text> TKATOM 283
%token TKFAILURE 284
%token TKITE 285
%token TKINF 339
%token <ival> TKFORALL 351
%token <ival> TKFORANY 352
%token <ival> TKBOOLEAN 357
%token <ival> TKCASE 358
%token TKRANGE 369
%token <ival> TKPIPEMINUSGT 370
%token <ival> TKPIPEEQGT 371
%token TKDOTNODE 372
%token <ival> TKCOMMA 380
%token <ival> TKALWAYS 385
%token <ival> TKNEVER 386
%token <ival> TKEVENTUALLYBANG 387
%token <ival> TKWITHINBANG 388
%token <ival> TKWITHIN 389
%token <ival> TKWITHINBANG_ 390
%token <ival> TKWITHIN_ 391
%token <ival> TKWHILENOTBANG 392
%token <ival> TKWHILENOT 393
%token <ival> TKWHILENOTBANG_ 394
%token <ival> TKWHILENOT_ 395
%token <ival> TKNEXT_EVENT_ABANG 396
%token <ival> TKNEXT_EVENT_A 397
%token <ival> TKNEXT_EVENT_EBANG 398
%token <ival> TKNEXT_EVENT_E 399
%token <ival> TKNEXT_EVENTBANG 400
%token <ival> TKNEXT_EVENT 401
%token <ival> TKNEXT_ABANG 402
%token <ival> TKNEXT_EBANG 403
%token <ival> TKNEXT_A 404
%token <ival> TKNEXT_E 405
%token <ival> TKNEXTBANG 406
%token <ival> TKNEXT 407
%token <ival> TKBEFOREBANG 409
%token <ival> TKBEFORE 410
%token <ival> TKBEFOREBANG_ 411
%token <ival> TKBEFORE_ 412
%token <ival> TKUNTILBANG 413
%token <ival> TKUNTIL 414
%token <ival> TKUNTILBANG_ 415
%token <ival> TKUNTIL_ 416
%token <ival> TKABORT 417
%token <ival> TKG 421
%token <ival> TKXBANG 422
%token <ival> TKX 423
%token <ival> TKF 424
%token <ival> TKU 425
%token <ival> TKW 426
%token <ival> TKEG 427
%token <ival> TKEX 428
%token <ival> TKEF 429
%token <ival> TKAG 430
%token <ival> TKAX 431
%token <ival> TKAF 432
%token <ival> TKA 433
%token <ival> TKE 434
%token <ival> TKIN 435
%token <ival> TKUNION 436
%token <ival> TKCOLON 438
%token <ival> TKPIPEPIPE 440
%token <ival> TKAMPERSANDAMPERSAND 441
%token <ival> TKMINUSGT 442
%token <ival> TKLTMINUSGT 443
%token <ival> TKPIPE 444
%token <ival> TKOR 446
%token <ival> TKCARET 449
%token <ival> TKXOR 450
%token <ival> TKXNOR 451
%token <ival> TKAMPERSAND 454
%token <ival> TKEQEQ 456
%token <ival> TKBANGEQUAL 457
%token <ival> TKEQUAL 460
%token <ival> TKGT 461
%token <ival> TKGE 462
%token <ival> TKLT 463
%token <ival> TKLE 464
%token <ival> TKLTLT 465
%token <ival> TKGTGT 466
%token <ival> TKSELECT 467
%token <ival> TKPLUS 470
%token <ival> TKMINUS 471
%token <ival> TKSTAR 472
%token <ival> TKSLASH 473
%token <ival> TKMOD 474
%token <ival> TKBANG 476
%token <ival> TKTILDE 477
%token <ival> TKLBSTAR 478
%token <ival> TKLBEQUAL 479
%token <ival> TKLBMINUSGT 480
%token <ival> TKLBPLUSRB 481
%token <ival> TKBOOL 483
%token <ival> TKRESIZE 484
%token <ival> TKSIZEOF 485
%token <ival> TKTOINT 486
%token <ival> TKUWCONST 487
%token TKBITSELECTION 488
%token TKUMINUS 489
%token <ival> TKSWCONST 490
%token <ival> TKWORD1 491
%token <ival> TKSIGNED 492
%token <ival> TKUNSIGNED 493
%token <ival> TKEXTEND 494
%token <ival> TKCONTEXTIN 500
%token <ival> TKEQDEF 501
%token <ival> TKNAME 502
%token <ival> TKLTLTLT 503
%token <ival> TKGTGTGT 504
%token <ival> TKTILDEPIPE 505
%token <ival> TKTILDECARET 506
%token <ival> TKTILDEAMPERSAND 507
%token <ival> TKCARETTILDE 508
%token <ival> TKEQEQEQ 509
%token <ival> TKBANGEQEQ 510
%token <ival> TKSTARSTAR 511
%token <ival> TKPOSEDGE 512
%token <ival> TKNEGEDGE 513
%token <ival> TKPROPERTY 514
%token <ival> TKSEQUENCE 515
%token <ival> TKGRSEQUENCE 516
%token <ival> TKPSLSPEC 517
%token <ival> TKESAC 518
%token <ival> TKLP 519
%token <ival> TKRP 520
%token <ival> TKLB 521
%token <ival> TKRB 522
%token <ival> TKLCB 523
%token <ival> TKRCB 524
%token <ival> TKQUESTIONMARK 525
%token <ival> TKSEMI 526
%token <ival> TKDOT 527
%token <text> TKWORDNUMBER 528
%token <ival> TKCOLONCOLON 529
%token <ival> TKEOF 530

%type <psl> psl_property_decl psl_property_with_context psl_expr psl_primary
%type <psl> psl_identifier psl_expr_list psl_sere psl_sere_body psl_sere_or_expr
%type <psl> psl_count_opt psl_count psl_range psl_range_bound psl_case_list
%type <psl> psl_replicator_range_opt psl_value_set psl_value_list psl_value
%type <ival> psl_replicator_quantifier next_op next_a_op next_event_op
%type <ival> next_event_range_op within_op whilenot_op fl_until_op fl_before_op
%type <ival> obe_unary_op

/* Lowest first.  The prefix operators take the precedence of the level just
   below the loosest infix operator that they extend over. */
%precedence PREC_ALWAYS
%left TKMINUSGT TKLTMINUSGT
%left TKBEFOREBANG TKBEFORE TKBEFOREBANG_ TKBEFORE_
%left TKUNTILBANG TKUNTIL TKUNTILBANG_ TKUNTIL_
%left TKABORT
%left TKIN TKUNION
%right TKQUESTIONMARK TKCOLON
%left TKPIPEPIPE
%left TKAMPERSANDAMPERSAND
%left TKPIPE
%left TKCARET TKXOR TKXNOR
%left TKAMPERSAND
%left TKEQUAL TKEQEQ TKBANGEQUAL
%left TKLT TKLE TKGT TKGE
%left TKLTLT TKGTGT
%left TKPLUS TKMINUS
%left TKSTAR TKSLASH TKMOD TKCOLONCOLON
%right TKSEMI
%precedence TKLBSTAR TKLBPLUSRB

/* The one reduce/reduce conflict is {a}: it reads as a SERE rather than as
   a one-element concatenation (the SERE rule comes first). */

%start psl_input

%%

psl_input
  : TKPSLSPEC psl_property_decl TKSEMI TKEOF {
      parser_reader.psl_parsed_property = $2.psl_node;
      YYACCEPT;
    }
  | TKGRSEQUENCE psl_sere TKSEMI TKEOF {
      parser_reader.psl_parsed_property = $2.psl_node;
      YYACCEPT;
    }
  | psl_property_decl TKSEMI {
      parser_reader.psl_parsed_property = $1.psl_node;
      Parser_switch_to_zdl();
      YYACCEPT;
    }
  | psl_property_decl TKEOF {
      psl_parse_error("Unexpected end of file (did you forget a semicolon ';' ?)\n");
      Parser_switch_to_zdl();
      YYABORT;
    }
  ;

psl_property_decl
  : psl_property_with_context { $$ = $1; }
  | TKNAME psl_identifier TKEQDEF psl_property_with_context {
      parser_reader.psl_property_name = $2.psl_node;
      $$ = $4;
    }
  ;

psl_property_with_context
  : psl_expr { $$ = $1; }
  | psl_expr TKCONTEXTIN psl_identifier { $$ = psl_expr_make_context(ENV, $3, $1); }
  | TKSEQUENCE psl_sere { $$ = $2; }
  ;

psl_replicator_quantifier
  : TKFORALL { $$ = $1; }
  | TKFORANY { $$ = $1; }
  ;

psl_replicator_range_opt
  : %empty { $$ = psl_expr_make_empty(); }
  | TKLB psl_range TKRB { $$ = $2; }
  | TKLB error TKRB { psl_parse_error_recovery(); $$ = psl_expr_make_empty(); }
  ;

psl_value_set
  : TKLCB psl_value_list psl_value TKRCB { $$ = psl_expr_make_cons(ENV, $3, $2); }
  | TKLCB psl_value_list error TKRCB { psl_parse_error_recovery(); $$ = $2; }
  | TKBOOLEAN { $$ = psl_expr_make_boolean_type(ENV); }
  ;

psl_value_list
  : %empty { $$ = psl_expr_make_empty(); }
  | psl_value_list psl_value TKCOMMA { $$ = psl_expr_make_cons(ENV, $2, $1); }
  | psl_value_list error TKCOMMA { psl_parse_error_recovery(); $$ = $1; }
  ;

psl_value
  : psl_expr { $$ = $1; }
  | psl_range { $$ = $1; }
  ;

next_op
  : TKNEXT { $$ = $1; }
  | TKNEXTBANG { $$ = $1; }
  ;

next_a_op
  : TKNEXT_A { $$ = $1; }
  | TKNEXT_ABANG { $$ = $1; }
  | TKNEXT_E { $$ = $1; }
  | TKNEXT_EBANG { $$ = $1; }
  ;

next_event_op
  : TKNEXT_EVENT { $$ = $1; }
  | TKNEXT_EVENTBANG { $$ = $1; }
  ;

next_event_range_op
  : TKNEXT_EVENT_A { $$ = $1; }
  | TKNEXT_EVENT_ABANG { $$ = $1; }
  | TKNEXT_EVENT_E { $$ = $1; }
  | TKNEXT_EVENT_EBANG { $$ = $1; }
  ;

fl_until_op
  : TKUNTILBANG { $$ = $1; }
  | TKUNTIL { $$ = $1; }
  | TKUNTILBANG_ { $$ = $1; }
  | TKUNTIL_ { $$ = $1; }
  ;

fl_before_op
  : TKBEFOREBANG { $$ = $1; }
  | TKBEFORE { $$ = $1; }
  | TKBEFOREBANG_ { $$ = $1; }
  | TKBEFORE_ { $$ = $1; }
  ;

within_op
  : TKWITHINBANG { $$ = $1; }
  | TKWITHIN { $$ = $1; }
  | TKWITHINBANG_ { $$ = $1; }
  | TKWITHIN_ { $$ = $1; }
  ;

whilenot_op
  : TKWHILENOTBANG { $$ = $1; }
  | TKWHILENOT { $$ = $1; }
  | TKWHILENOTBANG_ { $$ = $1; }
  | TKWHILENOT_ { $$ = $1; }
  ;

obe_unary_op
  : TKAX { $$ = $1; }
  | TKAG { $$ = $1; }
  | TKAF { $$ = $1; }
  | TKEX { $$ = $1; }
  | TKEG { $$ = $1; }
  | TKEF { $$ = $1; }
  ;

psl_sere_or_expr
  : psl_sere { $$ = $1; }
  | psl_expr { $$ = $1; }
  ;

psl_sere
  : TKLCB psl_sere_body TKRCB { $$ = $2; }
  ;

psl_sere_body
  : psl_expr { $$ = psl_expr_make_sere(ENV, $1); }
  | psl_sere { $$ = psl_expr_make_sere(ENV, $1); }
  | psl_sere_body TKSEMI psl_sere_body { $$ = psl_expr_make_sere_concat(ENV, $1, $3); }
  | psl_sere TKCOLON psl_sere { $$ = psl_expr_make_sere_fusion(ENV, $1, $3); }
  | psl_sere TKAMPERSANDAMPERSAND psl_sere {
      $$ = psl_expr_make_sere_compound(ENV, $1, $2, $3);
    }
  | psl_sere TKAMPERSAND psl_sere { $$ = psl_expr_make_sere_compound(ENV, $1, $2, $3); }
  | psl_sere TKPIPE psl_sere { $$ = psl_expr_make_sere_compound(ENV, $1, $2, $3); }
  | psl_sere_body TKLBSTAR psl_count_opt TKRB {
      $$ = psl_expr_make_repeated_sere(ENV, $2, $1, $3);
    }
  | TKLBSTAR psl_count_opt TKRB {
      $$ = psl_expr_make_repeated_sere(ENV, $1, psl_expr_make_empty(), $2);
    }
  | psl_sere_body TKLBPLUSRB {
      $$ = psl_expr_make_repeated_sere(ENV, $2, $1, psl_expr_make_empty());
    }
  | TKLBPLUSRB {
      $$ = psl_expr_make_repeated_sere(ENV, $1, psl_expr_make_empty(), psl_expr_make_empty());
    }
  | psl_expr TKLBEQUAL psl_count TKRB { $$ = psl_expr_make_repeated_sere(ENV, $2, $1, $3); }
  | psl_expr TKLBMINUSGT psl_count_opt TKRB {
      $$ = psl_expr_make_repeated_sere(ENV, $2, $1, $3);
    }
  ;

psl_count_opt
  : %empty { $$ = psl_expr_make_empty(); }
  | psl_count { $$ = $1; }
  ;

psl_count
  : TKNUMBER { $$ = psl_expr_make_number(ENV, $1); }
  | psl_range { $$ = $1; }
  | psl_identifier { $$ = $1; }
  ;

psl_range
  : psl_range_bound TKCOLON psl_range_bound { $$ = psl_expr_make_range(ENV, $1, $3); }
  ;

psl_range_bound
  : TKNUMBER { $$ = psl_expr_make_number(ENV, $1); }
  | TKMINUS TKNUMBER { $$ = psl_expr_make_number(ENV, -$2); }
  | psl_identifier { $$ = $1; }
  ;

psl_expr
  : psl_primary { $$ = $1; }
  /* unary */
  | TKPLUS psl_primary {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | TKMINUS psl_primary {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | TKBANG psl_primary {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  | TKBOOL TKLP psl_expr TKRP {
      $$ = psl_expr_make_unary_op(ENV, $3, $1, SC_WORD_EXPR, SC_BOOL_EXPR);
    }
  | TKWORD1 TKLP psl_expr TKRP {
      $$ = psl_expr_make_unary_op(ENV, $3, $1, SC_BOOL_EXPR, SC_WORD_EXPR);
    }
  | TKSIGNED TKLP psl_expr TKRP {
      $$ = psl_expr_make_unary_op(ENV, $3, $1, SC_WORD_EXPR, SC_WORD_EXPR);
    }
  | TKUNSIGNED TKLP psl_expr TKRP {
      $$ = psl_expr_make_unary_op(ENV, $3, $1, SC_WORD_EXPR, SC_WORD_EXPR);
    }
  | TKEXTEND TKLP psl_expr TKCOMMA psl_primary TKRP {
      $$ = psl_expr_make_binary_mixed_op(ENV, $3, $1, $5, SC_WORD_EXPR, SC_NUM_EXPR,
                                         SC_WORD_EXPR);
    }
  | TKRESIZE TKLP psl_expr TKCOMMA psl_primary TKRP {
      $$ = psl_expr_make_binary_mixed_op(ENV, $3, $1, $5, SC_WORD_EXPR, SC_NUM_EXPR,
                                         SC_WORD_EXPR);
    }
  /* infix */
  | psl_expr TKPLUS psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | psl_expr TKMINUS psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | psl_expr TKSTAR psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | psl_expr TKSLASH psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | psl_expr TKMOD psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_NUM_WORD_EXPR);
    }
  | psl_expr TKUNION psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, $1.type, $1.type);
    }
  | psl_expr TKIN psl_expr {
      /* the right operand may also be a braced set of values */
      int right = $3.type == SC_LIST ? SC_LIST : SC_NUM_BOOL_EXPR;
      $$ = psl_expr_make_binary_mixed_op(ENV, $1, $2, $3, SC_NUM_BOOL_EXPR, right,
                                         SC_BOOL_EXPR);
    }
  | psl_expr TKEQUAL psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_BOOL_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKEQEQ psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_BOOL_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKBANGEQUAL psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_BOOL_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKLT psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKLE psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKGT psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKGE psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_NUM_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKAMPERSAND psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  | psl_expr TKPIPE psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  | psl_expr TKAMPERSANDAMPERSAND psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, TKAMPERSAND, $3, SC_BOOL_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKPIPEPIPE psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, TKPIPE, $3, SC_BOOL_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKCARET psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_EXPR, SC_BOOL_EXPR);
    }
  | psl_expr TKXOR psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  | psl_expr TKXNOR psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  | psl_expr TKLTLT psl_expr {
      $$ = psl_expr_make_binary_mixed_op(ENV, $1, $2, $3, SC_WORD_EXPR, SC_NUM_WORD_EXPR,
                                         SC_WORD_EXPR);
    }
  | psl_expr TKGTGT psl_expr {
      $$ = psl_expr_make_binary_mixed_op(ENV, $1, $2, $3, SC_WORD_EXPR, SC_NUM_WORD_EXPR,
                                         SC_WORD_EXPR);
    }
  | TKSELECT TKLP psl_expr TKCOMMA psl_expr TKCOMMA psl_expr TKRP {
      $$ = psl_expr_make_bit_selection(ENV, $3, $5, $7);
    }
  | psl_expr TKCOLONCOLON psl_expr { $$ = psl_expr_make_word_concatenation(ENV, $1, $3); }
  /* conditionals */
  | psl_expr TKQUESTIONMARK psl_expr TKCOLON psl_expr {
      $$ = psl_expr_make_ite(ENV, $1, $3, $5);
    }
  | TKCASE psl_case_list TKESAC { $$ = $2; }
  /* implications */
  | psl_expr TKABORT psl_expr { $$ = psl_expr_make_abort(ENV, $1, $3); }
  | psl_expr TKLTMINUSGT psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  | psl_expr TKMINUSGT psl_expr {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_BOOL_WORD_EXPR, SC_BOOL_WORD_EXPR);
    }
  /* foundation language */
  | TKG psl_expr %prec PREC_ALWAYS {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKALWAYS psl_expr %prec PREC_ALWAYS {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKNEVER psl_expr %prec PREC_ALWAYS {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | next_op psl_expr %prec TKMINUSGT {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKEVENTUALLYBANG psl_expr %prec TKMINUSGT {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKX psl_expr %prec TKABORT {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKXBANG psl_expr %prec TKABORT {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKF psl_expr %prec TKABORT {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKLB psl_expr TKU psl_expr TKRB {
      $$ = psl_expr_make_binary_op(ENV, $2, $3, $4, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKLB psl_expr TKW psl_expr TKRB {
      $$ = psl_expr_make_binary_op(ENV, $2, $3, $4, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | psl_expr fl_until_op psl_expr %prec TKUNTIL {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | psl_expr fl_before_op psl_expr %prec TKBEFORE {
      $$ = psl_expr_make_binary_op(ENV, $1, $2, $3, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKX TKLB psl_expr TKRB TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $6, $3, psl_expr_make_empty());
    }
  | TKXBANG TKLB psl_expr TKRB TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $6, $3, psl_expr_make_empty());
    }
  | next_op TKLB psl_expr TKRB TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $6, $3, psl_expr_make_empty());
    }
  | next_a_op TKLB psl_range TKRB TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $6, $3, psl_expr_make_empty());
    }
  | next_event_op TKLP psl_expr TKRP TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $6, psl_expr_make_empty(), $3);
    }
  | next_event_op TKLP psl_expr TKRP TKLB psl_expr TKRB TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $9, $6, $3);
    }
  | next_event_range_op TKLP psl_expr TKRP TKLB psl_range TKRB TKLP psl_expr TKRP {
      $$ = psl_expr_make_extended_next(ENV, $1, $9, $6, $3);
    }
  | psl_sere TKLP psl_expr TKRP {
      $$ = psl_expr_make_suffix_implication_strong(ENV, $1, TKPIPEMINUSGT, $3);
    }
  | psl_sere TKPIPEMINUSGT psl_sere TKBANG {
      $$ = psl_expr_make_suffix_implication_strong(ENV, $1, $2, $3);
    }
  | psl_sere TKPIPEMINUSGT psl_sere {
      $$ = psl_expr_make_suffix_implication_weak(ENV, $1, $2, $3);
    }
  | psl_sere TKPIPEEQGT psl_sere TKBANG {
      $$ = psl_expr_make_suffix_implication_strong(ENV, $1, $2, $3);
    }
  | psl_sere TKPIPEEQGT psl_sere {
      $$ = psl_expr_make_suffix_implication_weak(ENV, $1, $2, $3);
    }
  | TKALWAYS psl_sere {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKNEVER psl_sere {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | TKEVENTUALLYBANG psl_sere {
      $$ = psl_expr_make_unary_op(ENV, $2, $1, SC_FL_PROPERTY, SC_FL_PROPERTY);
    }
  | within_op TKLP psl_sere_or_expr TKCOMMA psl_expr TKRP psl_sere {
      $$ = psl_expr_make_within(ENV, $1, $3, $5, $7);
    }
  | whilenot_op TKLP psl_expr TKRP psl_sere {
      $$ = psl_expr_make_whilenot(ENV, $1, $3, $5);
    }
  /* optional branching extension */
  | obe_unary_op psl_expr %prec TKABORT { $$ = psl_expr_make_obe_unary(ENV, $1, $2); }
  | TKA TKLB psl_expr TKU psl_expr TKRB {
      $$ = psl_expr_make_obe_binary(ENV, $3, $1, $5);
    }
  | TKE TKLB psl_expr TKU psl_expr TKRB {
      $$ = psl_expr_make_obe_binary(ENV, $3, $1, $5);
    }
  /* replicated properties */
  | psl_replicator_quantifier TKATOM psl_replicator_range_opt TKIN psl_value_set TKCOLON
    psl_expr %prec TKIN {
      PslExpr id = psl_expr_make_atom(ENV, $2);
      PslExpr replicator = psl_expr_make_replicator(ENV, $1, id, $3, $5);
      $$ = psl_expr_make_replicated_property(ENV, replicator, $7);
    }
  ;

psl_case_list
  : %empty { $$ = psl_expr_make_failure(ENV, "case conditions are not exhaustive", 1); }
  | psl_expr TKCOLON psl_expr TKSEMI psl_case_list {
      $$ = psl_expr_make_case(ENV, $1, $3, $5);
    }
  ;

psl_primary
  : TKNUMBER { $$ = psl_expr_make_number(ENV, $1); }
  | TKREALNUMBER { $$ = psl_expr_make_real_number(ENV, $1); }
  | TKTRUE { $$ = psl_expr_make_boolean(ENV, true); }
  | TKFALSE { $$ = psl_expr_make_boolean(ENV, false); }
  | TKWORDNUMBER { $$ = psl_expr_make_word_number(ENV, $1); }
  | TKUWCONST TKLP psl_expr TKCOMMA psl_expr TKRP {
      $$ = psl_expr_make_binary_mixed_op(ENV, $3, $1, $5, SC_NUM_EXPR, SC_NUM_EXPR,
                                         SC_WORD_EXPR);
    }
  | TKSWCONST TKLP psl_expr TKCOMMA psl_expr TKRP {
      $$ = psl_expr_make_binary_mixed_op(ENV, $3, $1, $5, SC_NUM_EXPR, SC_NUM_EXPR,
                                         SC_WORD_EXPR);
    }
  | TKSIZEOF TKLP psl_expr TKRP {
      $$ = psl_expr_make_unary_op(ENV, $3, $1, SC_WORD_EXPR, SC_BOOL_EXPR);
    }
  | TKTOINT TKLP psl_expr TKRP {
      $$ = psl_expr_make_unary_op(ENV, $3, $1, SC_WORD_EXPR, SC_BOOL_EXPR);
    }
  | psl_identifier { $$ = $1; }
  | TKLCB psl_expr_list TKRCB { $$ = psl_expr_make_concatenation(ENV, $2); }
  | TKLCB psl_expr TKLCB psl_expr_list TKRCB TKRCB {
      $$ = psl_expr_make_multiple_concatenation(ENV, $2, $4);
    }
  | TKLP psl_expr TKRP { $$ = $2; }
  ;

psl_identifier
  : TKATOM { $$ = psl_expr_make_atom(ENV, $1); }
  | psl_identifier TKDOT TKATOM { $$ = psl_expr_make_id(ENV, $1, psl_expr_make_atom(ENV, $3)); }
  | psl_identifier TKDOT TKNUMBER {
      $$ = psl_expr_make_id(ENV, $1, psl_expr_make_number(ENV, $3));
    }
  | psl_identifier TKLB psl_expr TKRB { $$ = psl_expr_make_id_array(ENV, $1, $3); }
  ;

psl_expr_list
  : psl_expr { $$ = psl_expr_make_cons(ENV, $1, psl_expr_make_empty()); }
  | psl_expr_list TKCOMMA psl_expr { $$ = psl_expr_make_cons(ENV, $3, $1); }
  ;

%%
