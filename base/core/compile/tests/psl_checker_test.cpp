// PSL properties through the type checker, and the readers that parse and
// type-check a formula in one call.
#include "base/core/compile/type_checking/TypeChecker.h"

#include "base/core/parser/parser.h"
#include "type_checker_test_env.h"

namespace {

class PslCheckerTest : public TypeCheckerTest {
 protected:
  node_ptr psl(const char* text)
  {
    const char* argv[1] = {text};
    node_ptr tree = Nil;
    EXPECT_EQ(0, Parser_read_psl_from_string(env, 1, argv, &tree)) << text;
    return tree;
  }
  bool wellformed(node_ptr e) { return TypeChecker_is_expression_wellformed(checker(), e); }
  int layers() { return NodeList_get_length(SymbTable_get_layers(st)); }
};

TEST_F(PslCheckerTest, WellTypedProperties)
{
  const char* cases[] = {
      "always (b -> next! c)",
      "always b until! c",
      "{b ; c[*2]} |-> {c}",
      "{b[*] ; c} |=> {c}",
      "never {b[*] ; c}",
      "always ({b ; c} |-> {b[+] ; c})",
      "eventually! (i = 3)",
      "next_a![0:2](b)",
      "next_event_a!(b)[1:2](c)",
      "next_event!(b)[1](c)",
      "next![0](b)",
      "X! X c",
      "b before! c",
      "always (w8 = 0ud8_3 -> b)",
      "forall k in {1, 2, 3} : always (i = k)",
      "forall q in boolean : (q -> b)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    node_ptr p = psl(text);
    EXPECT_EQ("boolean", type_text(p));
    EXPECT_TRUE(wellformed(n(PSLSPEC, p, Nil)));
    EXPECT_EQ("", take_err());
  }
}

TEST_F(PslCheckerTest, IllTypedPropertiesAreReported)
{
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"always i", "illegal operand types of \"always\" : integer\n"},
      {"always w8", "illegal operand types of \"always\" : unsigned word[8]\n"},
      {"b until! i", "illegal operand types of \"until!\" : boolean and integer\n"},
      {"{b ; w8} |-> {c}", "illegal sere type of {w8} : unsigned word[8]\n"},
      {"next_event_a!(b)[0:2](c)", "illegal operand types of \"next_event_a!\" :  (boolean) "
                                   "[integer-set] (boolean)\n"},
      {"next_event!(b)[0](c)", "illegal operand types of \"next_event!\" :  (boolean) [integer] "
                               "(boolean)\n"},
      {"next_a![0:2](i)", "illegal operand types of \"next_a!\" :  [integer-set] (integer)\n"},
      {"always (b + i = 1)", "illegal operand types of \"+\" : boolean and integer\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_FALSE(wellformed(psl(k.text)));
    const std::string text = take_err();
    EXPECT_NE(std::string::npos, text.find(k.message)) << text;
    EXPECT_EQ(1u, count_reports(text)) << text;
  }
}

TEST_F(PslCheckerTest, ForallTypesItsPropertyForEachValue)
{
  const int before = layers();
  // every value is tried: the second makes the comparison wrong
  node_ptr p = psl("forall k in {1, e1} : always (i = k)");
  EXPECT_FALSE(wellformed(p));
  std::string text = take_err();
  EXPECT_NE(std::string::npos, text.find("illegal operand types of \"=\" : integer and symbolic-enum\n"))
      << text;
  EXPECT_EQ(1u, count_reports(text));
  EXPECT_EQ(before, layers());
  EXPECT_FALSE(SymbTable_is_symbol_declared(st, var("k")));

  // a value listed twice
  EXPECT_FALSE(wellformed(psl("forall k in {1, 2, 1} : always (i = k)")));
  text = take_err();
  EXPECT_NE(std::string::npos, text.find("duplicate constants in the enum type of variable 'k'\n"))
      << text;

  // a variable that is already a symbol
  EXPECT_FALSE(wellformed(psl("forall b in {1, 2} : always (i = b)")));
  text = take_err();
  EXPECT_NE(std::string::npos, text.find("identifier 'b' is ambiguous\n")) << text;
  EXPECT_EQ(before, layers());
  EXPECT_TRUE(type_checker_is_memoizing_enabled(checker()));
}

TEST_F(PslCheckerTest, UnsupportedPslKindOnItsOwn)
{
  EXPECT_EXIT((StreamMgr_set_error_stream(streams(), stderr), type_of(n(PSL_REP_STAR, var("b")))),
              testing::ExitedWithCode(1), "checker_psl_check_expr: not supported type");
}

/* --------------------------------------------------------- checked readers */

TEST_F(PslCheckerTest, CheckedReaders)
{
  EXPECT_EQ(T(), Compile_compile_simpwff_from_string(env, st, NULL));
  EXPECT_EQ(T(), Compile_parse_next_expression(env, st, NULL));
  EXPECT_EQ(T(), Compile_parse_property_expression(env, st, NULL, 103));

  node_ptr e = Compile_compile_simpwff_from_string(env, st, "b & c");
  ASSERT_NE(Nil, e);
  EXPECT_EQ("boolean", type_text(e));
  EXPECT_NE(Nil, Compile_parse_next_expression(env, st, "next(i) = i + 1"));
  EXPECT_NE(Nil, Compile_parse_property_expression(env, st, "AG (b -> EF c)", 102));
  EXPECT_NE(Nil, Compile_parse_property_expression(env, st, "G (b -> F c)", 103));
  EXPECT_NE(Nil, Compile_parse_property_expression(env, st, "always (b -> next! c)", 104));
  EXPECT_NE(Nil, Compile_parse_property_expression(env, st, "b | c", 105));
  EXPECT_EQ("", take_err());

  EXPECT_EQ(Nil, Compile_compile_simpwff_from_string(env, st, "b + i"));
  std::string text = take_err();
  EXPECT_NE(std::string::npos, text.find("\nType System Violation\n")) << text;
  EXPECT_EQ(Nil, Compile_parse_property_expression(env, st, "G i", 103));
  EXPECT_NE(std::string::npos, take_err().find("Type System Violation\n"));

  EXPECT_EQ(Nil, Compile_compile_simpwff_from_string(env, st, "b &"));
  text = take_err();
  EXPECT_NE(std::string::npos, text.find("Parsing error: formula must be \"simple expression\".\n"))
      << text;
  EXPECT_EQ(Nil, Compile_parse_next_expression(env, st, "next("));
  EXPECT_NE(std::string::npos,
            take_err().find("Parsing error: formula must be \"next expression\".\n"));
  EXPECT_EQ(Nil, Compile_parse_property_expression(env, st, "always (", 104));
  EXPECT_NE(std::string::npos, take_err().find("Parsing error: expected a \"PSL\" expression.\n"));
  EXPECT_EQ(Nil, Compile_parse_property_expression(env, st, "AG (", 102));
  EXPECT_NE(std::string::npos, take_err().find("Parsing error: expected a \"CTL\" expression.\n"));
}

}  // namespace
