/* Word booleanisation: constant folding, shift and rotation networks with
   their out-of-range failures, word conditionals and resizings. */
#include "base/core/compile/bool/tests/booleanize_env.h"
#include "base/core/enc/operators.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR\n"
    "  b : boolean; c : boolean;\n"
    "  j : -1..5; r : {3, 4};\n"
    "  u : unsigned word[4]; v : unsigned word[4];\n"
    "  a2 : unsigned word[2]; a3 : unsigned word[3];\n"
    "  s8 : signed word[8]; t : signed word[4];\n";

class BooleanizeWordTest : public BooleanizeTest {
 protected:
  void SetUp() override
  {
    BooleanizeTest::SetUp();
    encode(kModel);
  }
  /* The error text of booleanising e. */
  std::string error_of(node_ptr e)
  {
    return reported([&] { Compile_expr_to_bexpr(enc, e); });
  }
  /* The shared node of a parsed constant (parsed nodes carry their line). */
  node_ptr shared(node_ptr e)
  {
    if (e == Nil || (node_get_type(e) != NUMBER_UNSIGNED_WORD && node_get_type(e) != NUMBER_SIGNED_WORD)) {
      return e;
    }
    return n(node_get_type(e), node_get_left(e), node_get_right(e));
  }
  /* The message of the first failure node inside e, or "". */
  std::string failure_message(node_ptr e)
  {
    if (e == Nil) return "";
    switch (node_get_type(e)) {
      case FAILURE: return ErrorMgr_failure_get_message(errmgr(), e);
      case NUMBER: case ATOM: case BIT: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: return "";
      default: {
        const std::string left = failure_message(node_get_left(e));
        return left.empty() ? failure_message(node_get_right(e)) : left;
      }
    }
  }
  /* The booleanised rotation (the language has no syntax for it). */
  node_ptr rotate(int kind, node_ptr w, node_ptr amount)
  {
    return Compile_expr_to_bexpr(enc, n(kind, w, amount));
  }
  /* The n bits of a word expression, least significant first. */
  std::vector<node_ptr> bits(node_ptr w)
  {
    std::vector<node_ptr> result;
    for (node_ptr l = node_get_left(w); l != Nil; l = node_get_right(l)) {
      result.insert(result.begin(), node_get_left(l));
    }
    return result;
  }
};

TEST_F(BooleanizeWordTest, ConstantsFold)
{
  struct Case {
    const char* text;
    node_ptr expected;
  } cases[] = {
      {"0ud4_5 << 0", uw(5, 4)},
      {"0ud4_5 << 4", uw(0, 4)},
      {"0ud4_5 << 1", uw(10, 4)},
      {"0ud4_12 >> 2", uw(3, 4)},
      {"-0sd4_4 >> 1", sw(-2, 4)},
      {"0ud4_3 < 0ud4_5", T()},
      {"-0sd4_1 < 0sd4_1", T()},
      {"0ud4_15 < 0ud4_1", F()},
      {"0ud4_3 + 0ud4_14", uw(1, 4)},
      {"-0sd4_7 / 0sd4_2", sw(-3, 4)},
      {"0ud2_1 :: 0ud2_2", uw(6, 4)},
      {"!0ud4_5", uw(10, 4)},
      {"-0sd4_3", sw(-3, 4)},
      {"signed(0ud4_15)", sw(-1, 4)},
      {"extend(-0sd4_2, 4)", sw(-2, 8)},
      {"0ud4_6[2:1]", uw(3, 2)},
      {"word1(TRUE)", uw(1, 1)},
      {"uwconst(5, 4)", uw(5, 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(shared(bexpr(c.text)), c.expected) << c.text;
  EXPECT_EQ(rotate(LROTATE, uw(9, 4), num(1)), uw(3, 4));
  EXPECT_EQ(rotate(RROTATE, uw(9, 4), num(1)), uw(12, 4));
  EXPECT_EQ(rotate(RROTATE, uw(9, 4), num(0)), uw(9, 4));
}

TEST_F(BooleanizeWordTest, SignednessFollowsTheLeftOperandOrThePromotedRight)
{
  /* FALSE promoted to a one-bit word; the right operand is signed: 0 < -1 */
  node_ptr minus_one = sw(-1, 1);
  EXPECT_EQ(Compile_expr_to_bexpr(enc, n(LT, F(), minus_one)), F());
  EXPECT_EQ(Compile_expr_to_bexpr(enc, n(LT, F(), uw(1, 1))), T());
}

TEST_F(BooleanizeWordTest, ConstantShiftBeyondTheWidthIsAnError)
{
  const std::string text = error_of(expr("0ud4_5 << 5"));
  EXPECT_NE(text.find("Error: Right operand of shift is out of range"), std::string::npos) << text;
}

TEST_F(BooleanizeWordTest, ShiftAmountsOutOfRangeGiveFailures)
{
  /* a 2-bit amount never exceeds 3: no failure */
  EXPECT_FALSE(contains_failure(bexpr("t >> a2")));
  /* a 3-bit amount can reach 5 to 7; so can an integer amount of -1..5 */
  for (const char* text : {"t >> a3", "t >> j"}) {
    for (node_ptr bit : bits(bexpr(text))) {
      EXPECT_EQ(failure_message(bit), "Right operand of shift operator is out of range")
          << text << ": " << str(bit);
    }
  }
}

TEST_F(BooleanizeWordTest, RotationsAndTheirRange)
{
  node_ptr w = rotate(LROTATE, atom("u"), atom("j"));
  for (node_ptr bit : bits(w)) {
    EXPECT_EQ(failure_message(bit), "Right operand of rotate operation is out of range") << str(bit);
  }
  /* an amount of 4 gives the input back */
  for (int kind : {LROTATE, RROTATE}) {
    node_ptr back = Compile_expr_to_bexpr(
        enc, n(IMPLIES, expr("r = 4"), n(EQUAL, n(kind, atom("u"), atom("r")), atom("u"))));
    EXPECT_TRUE(same_bdd(back, T())) << str(back);
  }
}

TEST_F(BooleanizeWordTest, WordConditionals)
{
  /* a first TRUE condition: the first value's bits */
  EXPECT_EQ(bexpr("(TRUE ? u : v)"), BoolEnc_get_var_encoding(bool_enc, var("u")));
  /* FALSE conditions drop their branches */
  EXPECT_EQ(bexpr("case FALSE : v; b : u; TRUE : v; esac"), bexpr("(b ? u : v)"));
  /* a constant value becomes constant bits */
  node_ptr w = bexpr("(b ? 0ud4_1 : u)");
  EXPECT_EQ(bits(w)[1], ExprMgr_ite(em, var("b"), F(), bit("u", 1), st));

  node_ptr fail = ErrorMgr_failure_make(errmgr(), "case conditions are not exhaustive", 1, 7);
  /* a failing end: every bit defaults to it */
  node_ptr kept = Compile_expr_to_bexpr(enc, n(CASE, n(COLON, var("b"), var("u")), fail));
  for (node_ptr x : bits(kept)) EXPECT_TRUE(contains_failure(x)) << str(x);
  /* all conditions false and a failing end */
  const std::string text = error_of(n(CASE, n(COLON, F(), var("u")), fail));
  EXPECT_NE(text.find("Error: in conditional expression all conditions are false and there is no "
                      "default case :  "),
            std::string::npos)
      << text;
}

TEST_F(BooleanizeWordTest, ResizingSignedWords)
{
  /* keeps the sign bit and the three lowest bits */
  EXPECT_EQ(bits(bexpr("resize(s8, 4)")),
            std::vector<node_ptr>({bit("s8", 0), bit("s8", 1), bit("s8", 2), bit("s8", 7)}));
  /* sign-extends by 4 */
  std::vector<node_ptr> wide = bits(bexpr("resize(s8, 12)"));
  ASSERT_EQ(wide.size(), 12u);
  for (int i = 8; i < 12; ++i) EXPECT_EQ(wide[i], bit("s8", 7));
  /* one bit keeps the sign alone */
  EXPECT_EQ(bits(bexpr("resize(s8, 1)")), std::vector<node_ptr>({bit("s8", 7)}));
}

TEST_F(BooleanizeWordTest, DivisionByZeroIsAFailureOfTheOperation)
{
  for (node_ptr bit : bits(bexpr("u / v"))) EXPECT_EQ(failure_message(bit), "Division by zero");
}

}  // namespace
