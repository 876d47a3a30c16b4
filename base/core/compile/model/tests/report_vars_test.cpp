/* The variables report of show_vars: summaries, type texts, bits. */
#include <initializer_list>
#include <string>

#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/model/tests/report_model_env.h"
#include "base/core/utils/StreamMgr.h"

/* The options of show_vars. */
struct Flags {
  boolean total_only = false;
  boolean defines_only = false;
  boolean vars_only = false;
  boolean verbose = false;
  boolean state = true;
  boolean frozen = true;
  boolean input = true;

  /* These flags with the given ones set to the value. */
  Flags with(std::initializer_list<boolean Flags::*> fields, boolean value = true) const
  {
    Flags f = *this;
    for (boolean Flags::*field : fields) f.*field = value;
    return f;
  }
};

class ShowVarsTest : public ReportModelTest {
 protected:
  std::string show(Flags f = Flags())
  {
    take_out();
    Compile_show_vars(env, f.total_only, f.defines_only, f.vars_only, f.state, f.frozen, f.input,
                      StreamMgr_get_output_ostream(streams()), f.verbose);
    return take_out();
  }

  /* The values v00, v01, ... of an enumeration of n values. */
  static std::string values(int n, int shown = -1)
  {
    if (shown < 0) shown = n;
    std::string text;
    for (int i = 0; i < shown; ++i) {
      text += (i > 0 ? ", v" : "v") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    }
    return text;
  }
};

TEST_F(ShowVarsTest, BooleanStateVariables)
{
  ASSERT_TRUE(load("MODULE main\nVAR a : boolean; b : boolean; c : boolean;\n"));
  EXPECT_EQ(show(),
            "Number of Input Variables: 0\n"
            "Number of State Variables: 3\n"
            "    3: boolean\n"
            "Number of Frozen Variables: 0\n"
            "  a : boolean\n"
            "  b : boolean\n"
            "  c : boolean\n"
            "Number of bits: 3 (0 frozen, 0 input, 3 state)\n");
}

TEST_F(ShowVarsTest, TypesAndBitsOfEveryKind)
{
  set_keep_single_value_vars(opts());
  ASSERT_TRUE(load("MODULE main\n"
                   "IVAR i : boolean;\n"
                   "VAR e : {a, b, c}; s : {only}; w : unsigned word[8]; r : 0..5;\n"
                   "    e2 : {a, b, c}; m : array word[3] of unsigned word[2];\n"
                   "FROZENVAR f : signed word[4];\n"));
  EXPECT_EQ(show(),
            "Number of Input Variables: 1\n"
            "    1: boolean\n"
            "Number of State Variables: 6\n"
            "    2: {a, b, c}\n"
            "    1: {only}\n"
            "    1: unsigned word[8]\n"
            "    1: {0, 1, 2, 3, 4, 5}\n"
            "    1: array word[3] of unsigned word[2]\n"
            "Number of Frozen Variables: 1\n"
            "    1: signed word[4]\n"
            "  i : boolean\n"
            "  e : {a, b, c}\n"
            "  s : {only}\n"
            "  w : unsigned word[8]\n"
            "  r : {0, 1, 2, 3, 4, 5}\n"
            "  e2 : {a, b, c}\n"
            "  m : array word[3] of unsigned word[2]\n"
            "  f : signed word[4]\n"
            /* e, e2: 2 bits each; s: 1; w: 8; r: 3; m: 3 * 2 */
            "Number of bits: 27 (4 frozen, 1 input, 22 state)\n");
}

TEST_F(ShowVarsTest, SelectionsAndPartialReports)
{
  ASSERT_TRUE(load("MODULE main\nIVAR i : boolean;\nVAR a : boolean; b : {x, y};\n"
                   "FROZENVAR f : boolean;\n"));
  EXPECT_EQ(show(Flags().with({&Flags::vars_only})),
            "  i : boolean\n  a : boolean\n  b : {x, y}\n  f : boolean\n");

  EXPECT_EQ(show(Flags().with({&Flags::total_only}).with({&Flags::frozen, &Flags::input}, false)),
            "Number of all selected variables: 2\n    1: boolean\n    1: {x, y}\n");

  /* Only the selected variables are listed; summaries and bits cover all. */
  const std::string text = show(Flags().with({&Flags::state, &Flags::input}, false));
  EXPECT_TRUE(contains(text, "Number of Frozen Variables: 1\n    1: boolean\n  f : boolean\n"
                             "Number of bits: 4 (1 frozen, 1 input, 2 state)\n"))
      << text;
  EXPECT_FALSE(contains(text, "  a : ")) << text;
}

TEST_F(ShowVarsTest, DefinesWithTheirTypes)
{
  ASSERT_TRUE(load("MODULE main\nVAR a : boolean; w : unsigned word[4];\n"
                   "DEFINE d := !a; n := w + 0ud4_1;\n"));
  EXPECT_EQ(show(Flags().with({&Flags::defines_only})), "  d : boolean\n  n : unsigned word[4]\n");
}

TEST_F(ShowVarsTest, LongEnumerationsAreCut)
{
  /* 40 values of 3 characters: the running width passes 71 at the 15th
     value and comes back to 52 or less after leaving out 5; on the line
     of e (limit 76) it passes at the 16th and 5 are left out as well. */
  ASSERT_TRUE(load("MODULE main\nVAR e : {" + values(40) + "};\n"));
  const std::string text = show();
  EXPECT_TRUE(contains(text, "    1: {" + values(10) + ", (other 30 values)}\n")) << text;
  EXPECT_TRUE(contains(text, "  e : {" + values(11) + ", (other 29 values)}\n")) << text;

  EXPECT_TRUE(contains(show(Flags().with({&Flags::verbose})), "  e : {" + values(40) + "}\n"));
}

TEST_F(ShowVarsTest, EnumerationsOfLongNames)
{
  /* A name of 60 characters leaves 17: exactly one value goes when the
     limit is passed. A name of 77 or more leaves no room to cut at: the
     type is written whole. */
  const std::string name60(60, 'n');
  const std::string name80(80, 'm');
  ASSERT_TRUE(load("MODULE main\nVAR " + name60 + " : {" + values(40) + "};\n" + name80 + " : {" +
                   values(40) + "};\n"));
  const std::string text = show();
  EXPECT_TRUE(contains(text, "  " + name60 + " : {" + values(3) + ", (other 37 values)}\n")) << text;
  EXPECT_TRUE(contains(text, "  " + name80 + " : {" + values(40) + "}\n")) << text;
}

TEST_F(ShowVarsTest, TypesWithoutBits)
{
  ASSERT_TRUE(load("MODULE main\nVAR a : boolean; k : integer;\n"));
  take_err();
  EXPECT_TRUE(contains(show(), "    1: integer\n"));
  EXPECT_TRUE(contains(show(), "Number of bits: 1 (0 frozen, 0 input, 1 state)\n"));
  EXPECT_EQ(take_err(), "");

  set_verbose_level(opts(), 1);
  show();
  EXPECT_EQ(take_err(), "**WARNING** For type integer not possible to compute bits.\n");
}

TEST_F(ShowVarsTest, UnsupportedTypeIsAnError)
{
  ASSERT_TRUE(load("MODULE main\nVAR a : boolean;\n"));
  SymbLayer_declare_state_var(SymbTable_get_layer(st, "model"), var("t"),
                              SymbType_create(env, SYMB_TAG_CONTINUOUS, Nil));
  EXPECT_TRUE(contains(reported([&] { show(); }), "Unsupported type found."));
}
