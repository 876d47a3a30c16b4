/* The ZDL reader: module lists, sections, expressions and formula classes,
   syntax errors, scanner errors, reading modes and preprocessors. */
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/node/node.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/tests/parser_fixture.h"
#include "base/core/utils/LargeStack.h"

namespace {

/* The body of MODULE main holding the given sections, as text. */
class ParserModelTest : public ParserReaderTest {
 protected:
  std::string body(const std::string& sections) {
    int result = read_model_text("MODULE main\n" + sections + "\n");
    if (result != 0) return "failed: " + take_err();
    node_ptr modules = Parser_get_parsed_tree(env);
    return tree_text(node_get_right(node_get_left(modules)));
  }

  /* The formula of a command read from a string, without its CONTEXT. */
  std::string formula(const char* head, const char* text) {
    node_ptr tree = Nil;
    int result = guarded_cmd_read(env, head, text, &tree);
    if (result != 0) return "failed: " + take_err();
    return tree_text(node_get_right(node_get_left(tree)));
  }
};

TEST_F(ParserModelTest, ModuleListAndBodiesHoldTheLastElementFirst) {
  ASSERT_EQ(0, read_model_text("MODULE m(a, b)\nVAR x : boolean; y : 0..3;\n"
                               "ASSIGN init(x) := a; next(x) := b;\n"
                               "MODULE main\nVAR s : m(TRUE, FALSE);\n"));
  EXPECT_EQ(
      "(CONS (MODULE (MODTYPE main) (CONS (VAR (CONS (COLON s (MODTYPE m (CONS FALSE "
      "(CONS TRUE)))))))) (CONS (MODULE (MODTYPE m (CONS b (CONS a))) (CONS (ASSIGN (AND "
      "(AND nil (EQDEF (SMALLINIT x) a)) (EQDEF (NEXT x) b))) (CONS (VAR (CONS (COLON y "
      "(TWODOTS 0 3)) (CONS (COLON x (BOOLEAN))))))))))",
      modules_text());
  EXPECT_EQ(0, current_line_number);
}

TEST_F(ParserModelTest, SectionsBuildTheirTrees) {
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"ISA other", "(CONS (ISA other))"},
      {"VAR", "(CONS (VAR))"},
      {"VAR p : process m; w : signed word[8]; u : unsigned word[4]; e : {a, 1, -2, b.c};",
       "(CONS (VAR (CONS (COLON e (SCALAR (CONS (DOT b c) (CONS -2 (CONS 1 (CONS a)))))) "
       "(CONS (COLON u (UNSIGNED_WORD 4)) (CONS (COLON w (SIGNED_WORD 8)) (CONS (COLON p "
       "(PROCESS (MODTYPE m)))))))))"},
      {"VAR a : array 0..2 of array word[3] of boolean; c : real noncontinuous;",
       "(CONS (VAR (CONS (COLON c (NON_CONTINUOUS (REAL))) (CONS (COLON a (ARRAY_TYPE "
       "(TWODOTS 0 2) (WORDARRAY_TYPE 3 (BOOLEAN))))))))"},
      {"VAR i : integer; j : array integer of boolean; k : 1+n..2*n;",
       "(CONS (VAR (CONS (COLON k (TWODOTS (PLUS 1 n) (TIMES 2 n))) (CONS (COLON j "
       "(INTARRAY_TYPE (BOOLEAN))) (CONS (COLON i (INTEGER)))))))"},
      {"FROZENVAR f : boolean; IVAR i : 0..1;",
       "(CONS (IVAR (CONS (COLON i (TWODOTS 0 1)))) (CONS (FROZENVAR (CONS (COLON f "
       "(BOOLEAN))))))"},
      {"FUN f : boolean * integer -> real;",
       "(CONS (FUN (CONS (COLON f (NFUNCTION_TYPE (CONS (BOOLEAN) (CONS (INTEGER))) "
       "(REAL))))))"},
      {"DEFINE d := x; a[1] := [[1, 2], [3]];",
       "(CONS (DEFINE (CONS (EQDEF (ARRAY a 1) (ARRAY_DEF (CONS (ARRAY_DEF (CONS 1 (CONS "
       "2))) (CONS (ARRAY_DEF (CONS 3)))))) (CONS (EQDEF d x)))))"},
      {"MDEFINE m := [1];", "(CONS (DEFINE (CONS (EQDEF m (ARRAY_DEF (CONS 1))))))"},
      {"ASSIGN x := y;", "(CONS (ASSIGN (AND nil (EQDEF x y))))"},
      {"INIT a INVAR b; TRANS next(c) URGENT d;",
       "(CONS (URGENT d) (CONS (TRANS (NEXT c)) (CONS (INVAR b) (CONS (INIT a)))))"},
      {"FAIRNESS p JUSTICE p", "(CONS (JUSTICE p) (CONS (JUSTICE p)))"},
      {"COMPASSION (p, q)", "(CONS (COMPASSION (CONS p q)))"},
      {"INVARSPEC NAME n := p IN m.s[1]",
       "(CONS (INVARSPEC (CONTEXT (ARRAY (DOT m s) 1) p) n))"},
      {"SPEC AG p CTLSPEC NAME c := EF q;", "(CONS (SPEC (EF q) c) (CONS (SPEC (AG p))))"},
      {"LTLSPEC G p", "(CONS (LTLSPEC (OP_GLOBAL p)))"},
      {"COMPUTE MIN [p, q] COMPUTE NAME c := MAX [p, q]",
       "(CONS (COMPUTE (MAXU p q) c) (CONS (COMPUTE (MINU p q))))"},
      {"CONSTANTS a, b.c; CONSTANTS ;",
       "(CONS (CONSTANTS) (CONS (CONSTANTS (CONS (DOT b c) (CONS a)))))"},
      {"PRED p = 1 PRED [2] q PRED <n> := r PRED [3] <m> := s; PRED o := t",
       "(CONS (PRED (EQDEF o t) 0) (CONS (PRED (EQDEF m s) 3) (CONS (PRED (EQDEF n r) 0) "
       "(CONS (PRED (EQDEF nil q) 2) (CONS (PRED (EQDEF nil (EQUAL p 1)) 0))))))"},
      {"MIRROR x.y", "(CONS (MIRROR (DOT x y)))"},
      {"DEFINE_PROPERTY p := INITIALLY_OCCURS(a, 1, 2)",
       "(CONS (DEFINE_PROPERTY (INITIALLY_OCCURS a (CONS 1 2)) p))"},
      {"DEFINE_PROPERTY p := ALWAYS_HOLDS_AFTER(a, b, DELAY_EVENT(c, 3), d)",
       "(CONS (DEFINE_PROPERTY (ALWAYS_HOLDS_AFTER (CONS a b) (CONS (DELAY_EVENT c 3) d)) "
       "p))"},
      {"PARSYNTH s := {a, b | SAT G p, MAX(x), MONOPOS}",
       "(CONS (PSYNTH_PROB (PSYNTH_PROB_BODY (COLON (PSYNTH_PROB_SAT (CONS b (CONS a)) "
       "(OP_GLOBAL p)) (CONS (MONOPOS) (CONS (MAXU x)))) s)))"},
      {"PARSYNTH s := {a | F p}",
       "(CONS (PSYNTH_PROB (PSYNTH_PROB_BODY (COLON (PSYNTH_PROB_VALID (CONS a) "
       "(OP_FUTURE p))) s)))"},
      {"KLTLPROBLEM k := { RECALL 2; AGENT g := x, y; SPEC K[g] p }",
       "(CONS (KLTL_PROB (EQDEF k (KLTL_PROB_BODY 2 (CONS (CONS (KLTL_AGENT g (CONS x "
       "(CONS y)))) (K p g))))))"},
      {"PSLSPEC always (a -> next b);\nINIT c",
       "(CONS (INIT c) (CONS (PSLSPEC (PSL1014 (IMPLIES a (PSL1036 b))))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tree, body(c.text)) << c.text;
}

TEST_F(ParserModelTest, ExpressionsFollowPrecedenceAndRewritings) {
  struct Case {
    const char* head;
    const char* text;
    const char* tree;
  } cases[] = {
      {"LTLWFF ", "a V b", "(NOT (UNTIL (NOT a) (NOT b)))"},
      {"LTLWFF ", "a T [1, +oo) b",
       "(NOT (BOUNDED_SINCE (SINCE (NOT a) (NOT b)) (TWODOTS 1 (PLUS_INFINITY))))"},
      {"LTLWFF ", "a U [0, 5] b", "(BOUNDED_UNTIL (UNTIL a b) (TWODOTS 0 5))"},
      {"SIMPWFF ", "abs(x)", "(IFTHENELSE (COLON (GE x 0) x) (UMINUS x))"},
      {"SIMPWFF ", "min(a, b) + max(a, b)",
       "(PLUS (IFTHENELSE (COLON (LT a b) a) b) (IFTHENELSE (COLON (LT a b) b) a))"},
      {"SIMPWFF ", "!a = b", "(EQUAL (NOT a) b)"},
      {"LTLWFF ", "X a = b & c", "(AND (OP_NEXT (EQUAL a b)) c)"},
      {"SIMPWFF ", "-a :: b", "(CONCATENATION (UMINUS a) b)"},
      {"SIMPWFF ", "- !a", "(UMINUS (NOT a))"},
      {"SIMPWFF ", "a -> b -> c <-> d", "(IMPLIES a (IMPLIES b (IFF c d)))"},
      {"SIMPWFF ", "c ? t : e", "(IFTHENELSE (COLON c t) e)"},
      {"SIMPWFF ", "x in {1, 2, 3} union -1..2",
       "(SETIN x (UNION (UNION (UNION 1 2) 3) (TWODOTS -1 2)))"},
      {"SIMPWFF ", "case a : 1; esac", "(CASE (COLON a 1) FAILURE)"},
      {"SIMPWFF ", "f(x, 1)", "(NFUNCTION f (CONS x (CONS 1)))"},
      {"SIMPWFF ", "w[3:0][1]", "(ARRAY (BIT_SELECTION w (COLON 3 0)) 1)"},
      {"SIMPWFF ", "self.a[i].2", "(DOT (ARRAY (DOT (SELF) a) i) 2)"},
      {"SIMPWFF ", "signed word[8](x)", "(CAST_SIGNED (CAST_TO_UNSIGNED_WORD x 8))"},
      {"SIMPWFF ", "WRITE(a, 1, 2)", "(WAWRITE a (WAWRITE 1 2))"},
      {"SIMPWFF ", "count(a, b)", "(COUNT (CONS a (CONS b)))"},
      {"SIMPWFF ", "pow(x, 2) + PI", "(PLUS (POW_FUN x 2) (PI))"},
      {"SIMPWFF ", "1.5 + 1.5e-3 + F'1/3 + 0uh8_ff",
       "(PLUS (PLUS (PLUS 1.5 1.5e-3) f'1/3) UWORD)"},
      {"CTLWFF ", "A [a U b] & E [a BU 1..2 b]",
       "(AND (AU a b) (EBU (EU a b) (TWODOTS 1 2)))"},
      {"CTLWFF ", "AG (a -> EF b)", "(AG (IMPLIES a (EF b)))"},
      {"CTLWFF ", "EBF 0..3 p", "(EBF p (TWODOTS 0 3))"},
      {"LTLWFF ", "a at next b", "(AT_NEXT a b)"},
      {"LTLWFF ", "G [1, 2] p", "(OP_GLOBAL p (TWODOTS 1 2))"},
      {"NEXTWFF ", "next(x) = x + 1", "(EQUAL (NEXT x) (PLUS x 1))"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tree, formula(c.head, c.text)) << c.text;
}

TEST_F(ParserModelTest, FormulaClassViolationsFailWithTheirMessage) {
  struct Case {
    const char* sections;
    const char* message;
  } cases[] = {
      {"INIT next(x)", "unexpected 'next' operator"},
      {"TRANS next(next(x))", "unexpected 'next' operator"},
      {"LTLSPEC X (a = X b)", "unexpected LTL operator (1)"},
      {"SPEC AG (x = EF b)", "unexpected CTL operator"},
      {"SPEC G p", "unexpected LTL operator (1)"},
      {"LTLSPEC AG p", "unexpected CTL operator"},
      {"INVAR a U b", "unexpected LTL operator (2)"},
      {"INVAR a at next b", "unexpected 'at next' operator"},
      {"INIT time_until(x)", "unexpected 'time_until' operator"},
      {"LTLSPEC K[a] p", "unexpected KLTL operator"},
      {"INIT a[1](x)", "incorrect DOT expression"},
      {"VAR v : array 0..2 of m;", "array of modules is no supported"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(1, read_model_text(std::string("MODULE main\n") + c.sections + "\n"))
        << c.sections;
    EXPECT_EQ(std::string(c.message) + "\n", syntax_errors()) << c.sections;
    EXPECT_NE(std::string::npos, take_err().find(c.message)) << c.sections;
  }
  EXPECT_EQ(0, read_model_text("MODULE main\nTRANS next(x) = x\n"));
}

TEST_F(ParserModelTest, SyntaxErrorsAreRecordedPrintedAndListedInOrder) {
  std::string path = write_file("m.zdl", "MODULE main\nVAR a : boolean;\nINIT x y\n");
  set_option("input_file", path.c_str());
  EXPECT_EQ(1, guarded_model_read(env, path.c_str()));
  EXPECT_EQ("\nfile " + path + ": line 3: at token \"y\": syntax error\n", take_err());

  set_option("input_file", "m.zdl");
  parser_free_syntax_errors(env);
  parser_add_syntax_error(env, "m.zdl", 3, "x", "syntax error");
  parser_add_syntax_error(env, NULL, 4, "y", "second");
  TempFile file;
  FILE* out = file.open();
  for (int pass = 0; pass < 2; ++pass) {
    node_ptr list = Parser_get_syntax_errors_list(env);
    ASSERT_EQ(2, node_list_length(list));
    rewind(out);
    for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
      Parser_print_syntax_error(node_get_left(l), out);
    }
  }
  long size = ftell(out);
  std::string text((size_t)size, '\0');
  rewind(out);
  ASSERT_EQ((size_t)size, fread(&text[0], 1, (size_t)size, out));
  fclose(out);
  EXPECT_EQ("file m.zdl: line 3: at token \"x\": syntax error\n"
            "file stdin: line 4: at token \"y\": second\n",
            text);
}

TEST_F(ParserModelTest, LaxModeKeepsTheGoodSectionsAroundAnError) {
  set_lax(true);
  ASSERT_EQ(0, read_model_text("MODULE main\nVAR a : boolean;\nINIT ( ;\nINVAR a;\n"));
  EXPECT_EQ("(CONS (INVAR a) (CONS (VAR (CONS (COLON a (BOOLEAN))))))",
            tree_text(node_get_right(node_get_left(Parser_get_parsed_tree(env)))));
  EXPECT_EQ("syntax error\n", syntax_errors());
  EXPECT_EQ("", take_err());
}

TEST_F(ParserModelTest, BatchModeEndsTheReadAtTheFirstError) {
  set_option("batch", "1");
  EXPECT_EQ(RAISED, read_model_text("MODULE main\nINIT x y\nINVAR z w\n"));
  std::string errors = take_err();
  EXPECT_NE(std::string::npos, errors.find("line 2: at token \"y\": syntax error\n"));
  EXPECT_NE(std::string::npos, errors.find("Parser error\n"));
  EXPECT_EQ("syntax error\n", syntax_errors());
  EXPECT_EQ(0, frame_depth(env));
}

TEST_F(ParserModelTest, ReadingModesRejectTheOtherStarts) {
  EXPECT_EQ(1, read_model_text(""));
  EXPECT_EQ("unexpected expression encountered during parsing\n", syntax_errors());
  EXPECT_EQ(1, read_model_text("INIT x;"));
  EXPECT_EQ("unexpected command encountered during parsing\n", syntax_errors());
  node_ptr tree;
  EXPECT_EQ(1, guarded_cmd_read(env, "", "MODULE main", &tree));
  EXPECT_EQ("unexpected MODULE definition encountered during parsing\n", syntax_errors());
}

TEST_F(ParserModelTest, ScannerErrorsRaiseWithTheirMessages) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"INIT x = 2147483648", "illegal integer: \"2147483648\""},
      {"INIT x = $", "illegal character : \"$\""},
      {"INIT x = 0d_5", "decimal Word constant without width specifier"},
      {"INIT x\n#define y\n", "Unexpected preprocessor directive:\n #define y\n"},
      {"INIT x = 1 # 2", "illegal character : \"#\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RAISED, read_model_text(std::string("MODULE main\n") + c.text)) << c.text;
    std::string errors = take_err();
    EXPECT_NE(std::string::npos, errors.find(c.message)) << errors;
    EXPECT_NE(std::string::npos, errors.find("Parser error")) << errors;
  }
  EXPECT_EQ(0, read_model_text("MODULE main\nINIT x = 2147483647"));
}

/* Nesting up to the bound is read (the reader's own checks recurse, so on
   the program's large stack); one level more stops the read with a model
   error before anything walks the tree. Lists of expressions count in
   full. */
TEST_F(ParserModelTest, NestingDepthIsBounded) {
  struct Case {
    std::string model;
    bool accepted;
  };
  const int bound = PARSER_MAX_NESTING_DEPTH;
  std::string args = "x";
  for (int i = 0; i < bound; ++i) args += ", x";
  const Case cases[] = {
      {"MODULE main\nINIT " + std::string(bound - 8, '!') + "x\n", true},
      {"MODULE main\nINIT " + std::string(bound, '!') + "x\n", false},
      {"MODULE main\nINIT count(" + args + ") = 1\n", false},
  };
  for (const Case& c : cases) {
    struct Call {
      std::function<int()> read;
      int result;
    } call{[&] { return read_model_text(c.model); }, 0};
    LargeStack_run(
        LARGE_STACK_DEFAULT_SIZE,
        [](void* data) {
          Call* call = static_cast<Call*>(data);
          call->result = call->read();
          return 0;
        },
        &call);
    const std::string errors = take_err();
    if (c.accepted) {
      EXPECT_EQ(0, call.result) << errors;
    } else {
      EXPECT_EQ(RAISED, call.result);
      EXPECT_NE(std::string::npos,
                errors.find("expression nesting too deep (more than 200000 levels)\n"))
          << errors;
    }
  }
}

TEST_F(ParserModelTest, ScannerEdgeCases) {
  EXPECT_EQ("(CONS (VAR (CONS (COLON TRUE1 (MODTYPE MODULE1)) (CONS (COLON INTEGER "
            "(MODTYPE Boolean))))))",
            body("VAR INTEGER : Boolean; TRUE1 : MODULE1;"));
  EXPECT_EQ("(CONS (INIT (GT a- b)))", body("INIT a->b"));
  EXPECT_EQ("(CONS (INIT x--y))", body("INIT x--y"));
  EXPECT_EQ("(CONS (INIT (TWODOTS 1 5)))", body("INIT 1..5"));
  EXPECT_EQ("(CONS (LTLSPEC (OP_TIMED_NEXT p)))", body("LTLSPEC X~ p"));
  EXPECT_EQ("(CONS (VAR (CONS (COLON clock (BOOLEAN)) (CONS (COLON time (BOOLEAN))))))",
            body("VAR time : boolean; clock : boolean;"));
  EXPECT_EQ("(CONS (INIT \"a\nb\"))", body("INIT \"a\nb\""));
  set_lax(true);
  EXPECT_EQ("(CONS (INIT \"a\nb\"))", body("INIT \"a\nb\"\nINVAR )"));
  int line = 0;
  Parser_get_syntax_error(node_get_left(Parser_get_syntax_errors_list(env)), NULL, &line,
                          NULL, NULL);
  EXPECT_EQ(4, line) << "a quoted identifier counts its lines";
  set_lax(false);
  EXPECT_NE(std::string::npos, body("INIT at  next(x)").find("failed"));
  EXPECT_NE(std::string::npos, body("LTLSPEC a = X b").find("unexpected LTL operator (1)"));
  EXPECT_EQ("(CONS (INIT a) (CONS (INIT b)))", body("INIT b /--/ INIT c --/ INIT a"));
}

TEST_F(ParserModelTest, LineDirectivesAndCommentsKeepLineNumbers) {
  set_lax(true);
  ASSERT_EQ(0, read_model_text("MODULE main\n# 40 \"orig.zdl\"\n/-- two\nlines --/\n"
                               "-- comment\nINIT x y\n"));
  const char* file;
  int line;
  Parser_get_syntax_error(node_get_left(Parser_get_syntax_errors_list(env)), &file, &line,
                          NULL, NULL);
  EXPECT_EQ(43, line);
}

TEST_F(ParserModelTest, TimeDomainNeedsTheTimedOption) {
  EXPECT_EQ(RAISED, read_model_text("@TIME_DOMAIN discrete\nMODULE main\n"));
  EXPECT_NE(std::string::npos,
            take_err().find("The current model is untimed since no command line option "
                               "-time has been specified."));
  EXPECT_EQ(RAISED, read_model_text("@TIME_DOMAIN sometimes\nMODULE main\n"));
  EXPECT_EQ("Unknown time domain (valid values are: none, discrete, continuous)\n",
            syntax_errors());

  OptsHandler_register_bool_option(opts(), "timed_enabled", true, true);
  EXPECT_EQ(RAISED, read_model_text("@TIME_DOMAIN none\nMODULE main\n"));
  EXPECT_NE(std::string::npos,
            take_err().find("The current model is untimed but command line option -time "
                               "has been specified."));
  ASSERT_EQ(0, read_model_text("@TIME_DOMAIN continuous\nMODULE main\nVAR c : clock;\n"))
      << take_err();
  EXPECT_EQ("(CONS (VAR (CONS (COLON c (CLOCK)))))",
            tree_text(node_get_right(node_get_left(Parser_get_parsed_tree(env)))));
}

TEST_F(ParserModelTest, CommandStringsAreWrappedAndRestoreTheInputFile) {
  node_ptr a = Nil;
  node_ptr b = Nil;
  ASSERT_EQ(0, Parser_read_simple_expr_from_string(env, "x & y IN m.s", &a));
  ASSERT_EQ(0, Parser_read_simple_expr_from_string(env, "x & y IN m.s", &b));
  EXPECT_EQ(SIMPWFF, node_get_type(a));
  EXPECT_EQ(node_get_left(node_get_left(a)), node_get_left(node_get_left(b)))
      << "the context is a shared name";
  EXPECT_EQ("(CONTEXT (DOT (DOT nil m) s) (AND x y))", tree_text(node_get_left(a)));

  node_ptr t = Nil;
  ASSERT_EQ(0, Parser_read_type_from_string(env, "word[4]", &t));
  EXPECT_EQ("(ITYPE (UNSIGNED_WORD 4))", tree_text(t));
  ASSERT_EQ(0, Parser_ReadIdentifierExprFromString(env, "a.b", &t));
  EXPECT_EQ("(COMPID (DOT a b))", tree_text(t));

  set_lax(true);
  EXPECT_EQ(1, Parser_read_next_expr_from_string(env, "x y", &t));
  const char* file;
  Parser_get_syntax_error(node_get_left(Parser_get_syntax_errors_list(env)), &file, NULL,
                          NULL, NULL);
  EXPECT_STREQ("<command-line>", file);
  EXPECT_EQ(NULL, OptsHandler_get_string_option_value(opts(), "input_file"));

  set_option("input_file", "model.zdl");
  EXPECT_EQ(RAISED, guarded_cmd_read(env, "SIMPWFF ", "x = 99999999999", &t));
  EXPECT_STREQ("model.zdl", OptsHandler_get_string_option_value(opts(), "input_file"));
}

TEST_F(ParserModelTest, CommandsAndExpressionsFromFiles) {
  std::string cmd = write_file("c.txt", "INIT x = 1;\n");
  node_ptr t = Nil;
  ASSERT_EQ(0, Parser_read_cmd_from_file(env, cmd.c_str(), &t));
  EXPECT_EQ("(INIT (EQUAL x 1))", tree_text(t));
  std::string expr = write_file("e.txt", "G (a -> F b)\n");
  ASSERT_EQ(0, Parser_read_ltl_expr_from_file(env, expr.c_str()));
  EXPECT_EQ("(OP_GLOBAL (IMPLIES a (OP_FUTURE b)))", tree_text(Parser_get_parsed_tree(env)));
}

TEST_F(ParserModelTest, ErrorsUnwindThroughTheReadersAndRestoreTheirState) {
  set_option("input_file", "model.zdl");
  std::string cmd = write_file("bad.txt", "INIT x = $;\n");
  node_ptr t = Nil;
  EXPECT_EQ(RAISED, guarded(env, [&] { return Parser_read_cmd_from_file(env, cmd.c_str(), &t); }));
  std::string errors = take_err();
  EXPECT_NE(std::string::npos, errors.find("file " + cmd + ": line 1: illegal character : \"$\"\n"))
      << errors;
  EXPECT_STREQ("model.zdl", OptsHandler_get_string_option_value(opts(), "input_file"));

  EXPECT_EQ(RAISED, guarded(env, [&] {
              return Parser_read_ltl_expr_from_file(env, (dir.path + "/none.txt").c_str());
            }));
  EXPECT_NE(std::string::npos, take_err().find("cannot open input file"));
  EXPECT_STREQ("model.zdl", OptsHandler_get_string_option_value(opts(), "input_file"));

  std::string psl = write_file("p.psl", "never a; never b;\n");
  EXPECT_EQ(1, guarded_psl_file_read(env, psl.c_str(), &t));
  take_err();
  EXPECT_STREQ("model.zdl", OptsHandler_get_string_option_value(opts(), "input_file"));

  /* the readers still work afterwards */
  EXPECT_EQ(0, Parser_read_cmd_from_file(env, write_file("ok.txt", "INIT x;\n").c_str(), &t));
  EXPECT_EQ("(INIT x)", tree_text(t));
  EXPECT_EQ(0, frame_depth(env));
}

using ParserModelDeathTest = ParserModelTest;

TEST_F(ParserModelDeathTest, AnErrorOutsideAGuardedBlockEndsTheProcessWithStatusOne) {
  EXPECT_EXIT(Parser_read_model(env, (dir.path + "/none.zdl").c_str()),
              testing::ExitedWithCode(1), "");
}

TEST_F(ParserModelTest, BackwardCompatibleCaseConditionWarns) {
  set_option("backward_compatibility", "1");
  EXPECT_EQ("(CONS (INIT (CASE (COLON TRUE a) FAILURE)))", body("INIT case 1 : a; esac"));
  std::string errors = take_err();
  EXPECT_NE(std::string::npos, errors.find("Option backward_compatibility (-old) is deprecate"));
  EXPECT_NE(std::string::npos, errors.find("line 2) : Deprecated use of \"1\" for case condition"));
}

/* ------------------------------------------------------------ preprocessors */

class ParserPreprocessorTest : public ParserModelTest {
 protected:
  /* Files left in the scratch directory besides the given model. */
  int stray_files(const std::string& model) {
    int n = 0;
    for (const char* prefix : {"Kavlo"}) {
      std::string cmd = "ls '" + dir.path + "' | grep -c '^" + prefix + "' > '" + dir.path + "/count'";
      if (system(cmd.c_str()) < 0) return -1;
      FILE* f = fopen((dir.path + "/count").c_str(), "r");
      if (f == NULL) return -1;
      if (fscanf(f, "%d", &n) != 1) n = -1;
      fclose(f);
      unlink((dir.path + "/count").c_str());
    }
    (void)model;
    return n;
  }
};

TEST_F(ParserPreprocessorTest, ChainOfTwoPreprocessorsRemovesItsTemporaryFile) {
  set_option("pp_list", "cpp m4");
  std::string path = write_file("m.zdl", "#define WIDTH 4\ndefine(`NAME', `main')\n"
                                         "MODULE NAME\nVAR w : word[WIDTH];\n");
  ASSERT_EQ(0, read_model_file(path.c_str())) << take_err();
  EXPECT_EQ("(CONS (MODULE (MODTYPE main) (CONS (VAR (CONS (COLON w (UNSIGNED_WORD 4)))))))",
            modules_text());
  EXPECT_EQ(0, stray_files(path));
  struct stat st;
  EXPECT_EQ(0, stat(path.c_str(), &st)) << "the user's file is kept";
}

TEST_F(ParserPreprocessorTest, FileNamesAreNeverGivenToAShell) {
  set_option("pp_list", "m4");
  std::string name = "q\"$(touch pwned)`touch pwned2`'.zdl";
  std::string path = write_file(name, "MODULE main\n");
  ASSERT_EQ(0, read_model_file(path.c_str())) << take_err();
  struct stat st;
  EXPECT_NE(0, stat((dir.path + "/pwned").c_str(), &st));
  EXPECT_NE(0, stat("pwned", &st));
  EXPECT_NE(0, stat("pwned2", &st));
}

TEST_F(ParserPreprocessorTest, FailuresAreErrorsNotShorterModels) {
  set_option("pp_list", "m4");
  EXPECT_EQ(RAISED, read_model_text("MODULE main\nm4exit(3)\n"));
  EXPECT_NE(std::string::npos, take_err().find("error executing command \"m4 \""));

  set_option("pp_list", "m4 m4");
  EXPECT_EQ(RAISED, read_model_text("MODULE main\nm4exit(3)\n"));
  EXPECT_NE(std::string::npos, take_err().find("error executing command"));
  EXPECT_EQ(0, stray_files(""));

  set_option("pp_list", "cpp frobnicate");
  EXPECT_EQ(RAISED, read_model_text("MODULE main\n"));
  EXPECT_NE(std::string::npos, take_err().find("Unknown preprocessor: frobnicate"));
  EXPECT_EQ(0, stray_files(""));

  /* a lookup that reports an error of its own after the first stage ran */
  set_option("pp_list", "cpp m4");
  set_option("pp_m4_path", (dir.path + "/no-such-m4").c_str());
  EXPECT_EQ(RAISED, read_model_text("MODULE main\n"));
  EXPECT_NE(std::string::npos, take_err().find("no-such-m4 does not exist"));
  EXPECT_EQ(0, stray_files(""));
  set_option("pp_m4_path", NULL);

  set_option("pp_list", "m4");
  EXPECT_EQ(RAISED, read_model_file((dir.path + "/missing.zdl").c_str()));
  EXPECT_NE(std::string::npos, take_err().find("cannot open input file"));

  set_lax(false);
  EXPECT_EQ(1, read_model_text("MODULE main\nINIT ( ;\n"));
  EXPECT_EQ(0, stray_files(""));
}

}  // namespace
