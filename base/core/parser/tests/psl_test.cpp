/* The PSL reader: properties embedded in models, given as text and read
   from files; their trees, types and errors. */
#include "base/core/node/node.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/psl/pslConv.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/parser/tests/parser_fixture.h"

namespace {

class ParserPslTest : public ParserReaderTest {
 protected:
  /* The property read from a text, or the error output. */
  std::string property(const char* text) {
    node_ptr tree = Nil;
    int result = guarded_psl_string_read(env, text, &tree);
    if (result != 0) return "failed: " + take_err();
    return tree_text(tree);
  }
};

TEST_F(ParserPslTest, PropertiesBuildPslNodes) {
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"always (a -> next b)", "(PSL1014 (IMPLIES a (PSL1036 b)))"},
      {"always a -> b", "(PSL1014 (IMPLIES a b))"},
      {"next a -> b", "(IMPLIES (PSL1036 a) b)"},
      {"next a until b", "(PSL1036 (PSL1042 a b))"},
      {"X a until b", "(PSL1042 (PSL1047 a) b)"},
      {"a until b before c", "(PSL1038 (PSL1042 a b) c)"},
      {"a ? b : c ? d : e", "(PSL1060 (COLON a b) (PSL1060 (COLON c d) e))"},
      {"a || b ? c : d", "(PSL1060 (COLON (OR a b) c) d)"},
      {"a->b", "(GT a- b)"},
      {"{a} |-> {b}", "(PSL1011 (COLON (PSL1001 a) (PSL1001 b)))"},
      {"{a}(b)", "(PSL1011 (COLON (PSL1001 a) b) (NOT))"},
      {"always {a ; b[*2]}",
       "(PSL1014 (PSL1002 (PSL1001 a) (PSL1005 (PSL1053 (PSL1001 b)) 2)))"},
      {"always {a ; b ; c}",
       "(PSL1014 (PSL1002 (PSL1001 a) (PSL1002 (PSL1001 b) (PSL1001 c))))"},
      {"always {a[*1:inf]}", "(PSL1014 (PSL1005 (PSL1053 (PSL1001 a)) (PSL1059 1 inf)))"},
      {"a in {b, c}", "(SETIN a (CONCATENATION (CONS c (CONS b))))"},
      {"sequence {b}", "(PSL1001 b)"},
      {"forall i in {1, 2, 5} : p",
       "(PSL1007 (PSL1009 i (SETIN nil (CONS 5 (CONS 2 (CONS 1))))) p)"},
      {"forall i in boolean : p", "(PSL1007 (PSL1009 i (SETIN nil (BOOLEAN))) p)"},
      {"next_a[2:4](p)", "(PSL1033 p (COLON (PSL1059 2 4)))"},
      {"next_event(b)[2](p)", "(PSL1030 p (COLON 2 b))"},
      {"AG (a -> AX b)", "(AG (IMPLIES a (AX b)))"},
      {"p IN m.s", "(CONTEXT (DOT (DOT nil m) s) p)"},
      {"toint(w) = 3", "(EQUAL (CAST_TOINT w) 3)"},
      {"case a : b; esac", "(CASE (COLON a b) FAILURE)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tree, property(c.text)) << c.text;
}

TEST_F(ParserPslTest, NodesAreSharedAndNamesAreRecorded) {
  node_ptr a = Nil;
  node_ptr b = Nil;
  const char* text[] = {"NAME", "p1", ":=", "always", "a"};
  ASSERT_EQ(0, Parser_read_psl_from_string(env, 5, text, &a));
  EXPECT_EQ("p1", tree_text(parser_reader.psl_property_name));
  ASSERT_EQ(0, Parser_read_psl_from_string(env, 5, text, &b));
  EXPECT_EQ(a, b);
  EXPECT_TRUE(psl_node_is_propositional(node_get_left(a)));
  EXPECT_FALSE(psl_node_is_propositional(a));
  EXPECT_FALSE(psl_node_is_obe(a));
  EXPECT_TRUE(psl_node_is_sere_free(a));
}

TEST_F(ParserPslTest, TypeAndSyntaxErrorsAreReported) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{a, b} -> p", "Type error: expected 'Boolean or Word', got 'List' instead."},
      {"always {X a}", "Type error: expected 'Sequence', got 'FL Property' instead."},
      {"x = (a until b)", "Type error: unexpected expression type 'FL Property', used with "
                          "operator '=' or '!=' or '=='."},
      {"toint(w) + 1", "Type error: expected 'Numeric or Word', got 'Boolean' instead."},
      {"a ~ b", "PSL parse error line 1: syntax error"},
      {"a ** b", "PSL parse error line 1: syntax error"},
      {"a in {b}", "PSL parse error line 1: syntax error"},
      {"{b}", "PSL parse error line 1: syntax error"},
      {"x = 2147483648", "illegal integer: \"2147483648\""},
  };
  for (const Case& c : cases) {
    std::string errors = property(c.text);
    EXPECT_NE(std::string::npos, errors.find(c.message)) << c.text << ": " << errors;
  }
  EXPECT_EQ("(EQUAL x 2147483647)", property("x = 2147483647"));
  EXPECT_EQ("(EQUAL x y)", property("x = $y"));
  EXPECT_EQ("PSL parse error line 1: Invalid character: $\n", take_err());
  EXPECT_EQ("(IMPLIES 1 a)", property("1 -> a"));
  EXPECT_NE(std::string::npos,
            property("2 -> a").find("expected 'Boolean or Word', got 'Numeric' instead."));
}

TEST_F(ParserPslTest, EmbeddedPropertiesHandTheStreamBackToTheModel) {
  ASSERT_EQ(0, read_model_text("MODULE main\nPSLSPEC\n  always (a ->\n next b);\n"
                               "INVAR c\nPSLSPEC NAME p := never d;INIT e\n"))
      << take_err();
  EXPECT_EQ(
      "(CONS (MODULE (MODTYPE main) (CONS (INIT e) (CONS (PSLSPEC (PSL1015 d) p) (CONS "
      "(INVAR c) (CONS (PSLSPEC (PSL1014 (IMPLIES a (PSL1036 b))))))))))",
      modules_text());

  set_lax(true);
  ASSERT_EQ(0, read_model_text("MODULE main\nPSLSPEC always a;\n\nINIT x y\n"));
  int line = 0;
  Parser_get_syntax_error(node_get_left(Parser_get_syntax_errors_list(env)), NULL, &line,
                          NULL, NULL);
  EXPECT_EQ(4, line);
  set_lax(false);

  EXPECT_EQ(1, read_model_text("MODULE main\nPSLSPEC always a"));
  EXPECT_EQ("PSL parse error line 2: Unexpected end of file (did you forget a semicolon "
            "';' ?)\n\n",
            take_err());
  EXPECT_EQ(1, read_model_text("MODULE main\nVAR a : boolean;\nPSLSPEC\nalways a ~ b;\n"));
  EXPECT_EQ("PSL parse error line 4: syntax error\n", take_err());
}

TEST_F(ParserPslTest, PropertiesFromFiles) {
  node_ptr tree = Nil;
  std::string path = write_file("p.psl", "PSLSPEC always (a -> b);\n");
  ASSERT_EQ(0, guarded_psl_file_read(env, path.c_str(), &tree)) << take_err();
  EXPECT_EQ("(PSL1014 (IMPLIES a b))", tree_text(tree));

  path = write_file("q.psl", "never a;\n\n");
  ASSERT_EQ(0, guarded_psl_file_read(env, path.c_str(), &tree)) << take_err();
  EXPECT_EQ("(PSL1015 a)", tree_text(tree));

  path = write_file("r.psl", "never a; never b;\n");
  EXPECT_EQ(1, guarded_psl_file_read(env, path.c_str(), &tree));
  EXPECT_NE(std::string::npos,
            take_err().find("unexpected text left after parsing done : \"never b;\n\"."));

  EXPECT_EQ(RAISED, guarded_psl_file_read(env, (dir.path + "/none.psl").c_str(), &tree));
  EXPECT_NE(std::string::npos, take_err().find("cannot open input file"));
}

TEST_F(ParserPslTest, OperatorCodesConvertBothWays) {
  EXPECT_EQ(PSL_ALWAYS, psl_conv_op(CONV_TOKEN_TO_PSL, 385));
  EXPECT_EQ(OP_GLOBAL, psl_conv_op(CONV_TOKEN_TO_CORE, 385));
  EXPECT_EQ(OP_GLOBAL, psl_conv_op(CONV_PSL_TO_CORE, PSL_ALWAYS));
  EXPECT_EQ(-1, psl_conv_op(CONV_PSL_TO_CORE, PSL_NEVER));
  EXPECT_EQ(460, psl_conv_op(CONV_PSL_TO_TOKEN, EQUAL));
  EXPECT_EQ(425, psl_conv_op(CONV_PSL_TO_TOKEN, UNTIL));
  EXPECT_EQ(413, psl_conv_op(CONV_PSL_TO_TOKEN, PSL_UNTIL_STRONG));
  EXPECT_EQ(279, psl_conv_op(CONV_PSL_TO_TOKEN, PSL_BRACED_LIST));
  EXPECT_EQ(TWODOTS, psl_conv_op(CONV_PSL_TO_CORE, PSL_RANGE));
}

}  // namespace
