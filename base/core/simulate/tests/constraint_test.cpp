/* The constraint reader: refusals of next-state and input variables, texts
   that are no simple expressions, type errors, and the option "input_file"
   restored on every path. */
#include "base/core/opt/opt.h"
#include "base/core/simulate/simulate.h"
#include "base/core/trans/tests/trans_env.h"

namespace {

class ConstraintTest : public TransTest {
 protected:
  void SetUp() override
  {
    TransTest::SetUp();
    encode("MODULE main VAR x : 0..3; b : boolean; IVAR i : boolean;");
    set_input_file(opts(), "model.zdl");
  }

  /* The constraint's BDD (kept) or null, read under an error frame as a
     command reads it; unwound tells whether an error reached the frame. */
  bool unwound = false;
  bdd_ptr read(const char* text, boolean nexts, boolean inputs)
  {
    bdd_ptr b = NULL;
    unwound = !ErrorMgr_guard(errmgr(), [&] {
      b = simulate_get_constraints_from_string(env, text, enc, nexts, inputs);
    });
    return b == NULL ? b : keep(b);
  }

  std::string input_file() { return get_input_file(opts()); }
};

const char* const kNotSimple = "Parsing error: constraints must be \"simple expressions\".\n";

TEST_F(ConstraintTest, Refusals)
{
  struct Case { const char* text; boolean nexts, inputs; const char* message; };
  const std::vector<Case> cases = {
      {"next(b)", false, true, kNotSimple},
      {"i & b", false, false, "Parsing error: constraints cannot contain input variables.\n"},
      {"x = ", false, false, kNotSimple},
  };
  for (const Case& c : cases) {
    take_err();
    EXPECT_EQ(nullptr, read(c.text, c.nexts, c.inputs)) << c.text;
    std::string err = take_err();
    EXPECT_NE(std::string::npos, err.find(c.message)) << c.text << ": " << err;
    EXPECT_EQ("model.zdl", input_file());
  }
}

TEST_F(ConstraintTest, AllowedTextsGiveTheirBdd)
{
  EXPECT_EQ(bdd_of("x = 2 & b"), read("x = 2 & b", false, false));
  EXPECT_EQ(bdd_of("i & b"), read("i & b", false, true));
  EXPECT_NE(nullptr, read("next(b) & b", true, false));
  EXPECT_EQ("model.zdl", input_file());
}

TEST_F(ConstraintTest, TypeErrorsNameTheCommandLine)
{
  take_err();
  EXPECT_EQ(nullptr, read("x + b", false, false));
  std::string err = take_err();
  EXPECT_NE(std::string::npos, err.find("<command-line>")) << err;
  EXPECT_EQ("model.zdl", input_file());

  /* a parse error names the command line too */
  EXPECT_EQ(nullptr, read("x = (", false, false));
  err = take_err();
  EXPECT_NE(std::string::npos, err.find("<command-line>")) << err;
  EXPECT_EQ("model.zdl", input_file());
}

}  // namespace
