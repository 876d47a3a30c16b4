/* Written models read back: small models with random nested CTL, LTL and
   PSL formulas and expressions are read, flattened and written; the text
   read again, flattened and written gives the same text. The generator is
   seeded, so a failure names the model that shows it. */
#include <stdio.h>

#include <random>
#include <string>
#include <vector>

#include "base/core/compile/compileWrite.h"
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/opt/opt.h"

namespace {

/* Random formulas over the variables of DECLARATIONS. Every operand is
   parenthesised as the grammar wants it; the printer decides how the
   written text puts it. */
class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned int seed) : random_(seed) {}

  static const char* declarations()
  {
    return "VAR b0 : boolean; b1 : boolean; b2 : boolean; e : {idle, busy, done};\n"
           "  x : 0..7; w : unsigned word[3]; s : signed word[4]; a : array 0..2 of boolean;\n"
           "  wa : array word[2] of unsigned word[3];\n";
  }

  /* A term without temporal operators: relations over arithmetic, word,
     set, case and conditional terms. */
  std::string simple(int depth)
  {
    if (depth <= 0) return pick({"b0", "b1", "!b2", "TRUE", "FALSE", "e = done", "x > 3", "e != idle"});
    switch (below(18)) {
      case 14: return pick({"a[1]", "a[x mod 3]", "(count(b0, b1, a[2]) > 1)", "(x in 1..3)", "bool(w[0 : 0])",
                            "(word1(b0) = 0ud1_1)"});
      case 15: return "(" + number(depth - 1) + pick({" < ", " = "}) + "toint(" + signed_word(depth - 1) + "))";
      case 16: return "(READ(wa, 0ud2_1) = " + word(depth - 1) + ")";
      case 17: return "(" + signed_word(depth - 1) + pick({" < ", " >= ", " != "}) + signed_word(depth - 1) + ")";
      case 0: return "(" + simple(depth - 1) + " & " + simple(depth - 1) + ")";
      case 1: return "(" + simple(depth - 1) + " | " + simple(depth - 1) + ")";
      case 2: return "(" + simple(depth - 1) + " -> " + simple(depth - 1) + ")";
      case 3: return "(" + simple(depth - 1) + " <-> " + simple(depth - 1) + ")";
      case 4: return "(" + simple(depth - 1) + pick({" xor ", " xnor "}) + simple(depth - 1) + ")";
      case 5: return "!(" + simple(depth - 1) + ")";
      case 6: return "(" + number(depth - 1) + pick({" = ", " != ", " < ", " <= ", " > ", " >= "}) +
                     number(depth - 1) + ")";
      case 7: return "(" + word(depth - 1) + pick({" = ", " < ", " >= "}) + word(depth - 1) + ")";
      case 8: return "(" + simple(depth - 1) + " ? " + simple(depth - 1) + " : " + simple(depth - 1) + ")";
      case 9: return "case " + simple(depth - 1) + " : " + simple(depth - 1) + "; TRUE : " +
                     simple(depth - 1) + "; esac";
      case 10: return "(x in {1, 3, 5})";
      case 11: return "(e in {idle, done})";
      case 12: return "(s" + pick({" < ", " >= "}) + pick({"-0sd4_3", "0sd4_2", "s - 0sd4_1"}) + ")";
      default: return "(" + number(depth - 1) + " = " + number(depth - 1) + ")";
    }
  }

  /* An integer term. */
  std::string number(int depth)
  {
    if (depth <= 0) return pick({"x", "1", "2", "7", "-1", "toint(b0)"});
    switch (below(8)) {
      case 0: return "(" + number(depth - 1) + " + " + number(depth - 1) + ")";
      case 1: return "(" + number(depth - 1) + " - " + number(depth - 1) + ")";
      case 2: return "(" + number(depth - 1) + " * " + number(depth - 1) + ")";
      case 3: return "(" + number(depth - 1) + " mod 3)";
      case 4: return "(" + number(depth - 1) + " / 2)";
      case 5: return "-(" + number(depth - 1) + ")";
      case 6: return "(" + simple(depth - 1) + " ? " + number(depth - 1) + " : " + number(depth - 1) + ")";
      default: return "toint(" + word(depth - 1) + ")";
    }
  }

  /* An unsigned word[3] term. */
  std::string word(int depth)
  {
    if (depth <= 0) return pick({"w", "0ud3_5", "0ub3_101", "0uh3_2"});
    switch (below(12)) {
      case 9: return "READ(WRITE(wa, 0ud2_0, " + word(depth - 1) + "), 0ud2_" + pick({"0", "3"}) + ")";
      case 10: return "uwconst(" + pick({"3", "5"}) + ", 3)";
      case 11: return "(" + word(depth - 1) + pick({" xor ", " | ", " xnor "}) + word(depth - 1) + ")";
      case 0: return "(" + word(depth - 1) + " + " + word(depth - 1) + ")";
      case 1: return "(" + word(depth - 1) + " & " + word(depth - 1) + ")";
      case 2: return "!(" + word(depth - 1) + ")";
      case 3: return "(" + word(depth - 1) + " << 1)";
      case 4: return "(" + word(depth - 1) + " >> " + pick({"1", "2"}) + ")";
      case 5: return "(w[1 : 0] :: w[2 : 2])";
      case 6: return "resize(" + word(depth - 1) + ", 3)";
      case 7: return "unsigned(s)[2 : 0]";
      default: return "extend(w[1 : 0], 1)";
    }
  }

  /* A signed word[4] term. */
  std::string signed_word(int depth)
  {
    if (depth <= 0) return pick({"s", "-0sd4_3", "0sd4_5", "swconst(-2, 4)", "signed(w :: 0ud1_1)"});
    switch (below(7)) {
      case 0: return "(" + signed_word(depth - 1) + " - " + signed_word(depth - 1) + ")";
      case 1: return "(" + signed_word(depth - 1) + " * " + signed_word(depth - 1) + ")";
      case 2: return "-(" + signed_word(depth - 1) + ")";
      case 3: return "(" + signed_word(depth - 1) + " mod 0sd4_3)";
      case 4: return "(" + signed_word(depth - 1) + " >> 1)";
      case 5: return "extend(" + signed_word(depth - 1) + ", 0)";
      default: return "signed(" + word(depth - 1) + " :: " + pick({"0ud1_0", "word1(b1)"}) + ")";
    }
  }

  std::string ctl(int depth)
  {
    if (depth <= 0 || below(5) == 0) return simple(below(2));
    const std::string f = ctl(depth - 1);
    switch (below(16)) {
      case 0: return pick({"EX", "AX", "EF", "AF", "EG", "AG"}) + std::string(" (") + f + ")";
      case 1: return pick({"EX ", "AX ", "EF ", "AF ", "EG ", "AG "}) + f;
      case 2: return std::string(pick({"A", "E"})) + " [ (" + f + ") U (" + ctl(depth - 1) + ") ]";
      case 3: return std::string(pick({"A", "E"})) + " [ " + f + " U " + ctl(depth - 1) + " ]";
      case 4: return std::string(pick({"A", "E"})) + " [ (" + f + ") BU " + pick({"0..2", "1..3"}) +
                     " (" + ctl(depth - 1) + ") ]";
      case 5: return std::string(pick({"EBF ", "ABF ", "EBG ", "ABG "})) + pick({"0..2", "1..3"}) +
                     " (" + f + ")";
      case 6: return "!(" + f + ")";
      case 7: return "!" + f;
      case 8: return "((" + f + ") & (" + ctl(depth - 1) + "))";
      case 9: return "((" + f + ") | (" + ctl(depth - 1) + "))";
      case 10: return "((" + f + ") -> (" + ctl(depth - 1) + "))";
      case 11: return "((" + f + ") <-> (" + ctl(depth - 1) + "))";
      case 12: return "((" + f + ") xor (" + ctl(depth - 1) + "))";
      case 13: return f + " & " + ctl(depth - 1);
      case 14: return f + " -> " + ctl(depth - 1);
      default: return "(" + f + ")";
    }
  }

  std::string ltl(int depth)
  {
    if (depth <= 0 || below(5) == 0) {
      return below(4) == 0 ? pick({"next(b0)", "next(x) > x", "(next(e) = busy)"}) : simple(below(2));
    }
    const std::string f = ltl(depth - 1);
    switch (below(17)) {
      case 0: return pick({"X", "Y", "Z", "G", "F", "H", "O"}) + std::string(" (") + f + ")";
      case 1: return pick({"X ", "Y ", "Z ", "G ", "F ", "H ", "O "}) + f;
      case 2: return pick({"G", "F", "H", "O"}) + std::string(" ") + pick({"[1, 3]", "[0, 2]"}) + " (" + f +
                     ")";
      case 3: return std::string(pick({"G", "F"})) + " [2, 4] " + f;
      case 4: return "((" + f + ")" + pick({" U ", " S ", " V ", " T "}) + "(" + ltl(depth - 1) + "))";
      case 5: return "(" + f + pick({" U ", " S ", " V ", " T "}) + ltl(depth - 1) + ")";
      case 6: return "((" + f + ")" + pick({" U ", " S "}) + pick({"[1, 2]", "[0, 3]"}) + " (" +
                     ltl(depth - 1) + "))";
      case 7: return "((" + f + ") V [0, 2] (" + ltl(depth - 1) + "))";
      case 8: return "!(" + f + ")";
      case 9: return "!" + f;
      case 10: return "((" + f + ") & (" + ltl(depth - 1) + "))";
      case 11: return "((" + f + ") | (" + ltl(depth - 1) + "))";
      case 12: return "((" + f + ") -> (" + ltl(depth - 1) + "))";
      case 13: return "((" + f + ") <-> (" + ltl(depth - 1) + "))";
      case 14: return f + " & " + ltl(depth - 1);
      case 15: return "X " + f + " U " + ltl(depth - 1);
      default: return "(" + f + ")";
    }
  }

  /* A PSL property: an optional-branching CTL operator over a Boolean
     term, or FL operators over Boolean terms and SEREs. */
  std::string psl_property(int depth)
  {
    if (below(8) == 0) {
      switch (below(3)) {
        case 0: return pick({"AG", "AF", "AX", "EG", "EF", "EX"}) + std::string(" (") + psl_boolean() + ")";
        case 1: return pick({"AG ", "EX "}) + psl_boolean();
        default: return pick({"A", "E"}) + " [" + psl_boolean() + " U " + psl_boolean() + "]";
      }
    }
    return psl(depth);
  }

  std::string psl(int depth)
  {
    if (depth <= 0 || below(5) == 0) return psl_boolean();
    const std::string f = psl(depth - 1);
    switch (below(14)) {
      case 0: return pick({"always", "never", "eventually!", "next", "next!", "X", "X!", "F", "G"}) +
                     std::string(" (") + f + ")";
      case 1: return "(" + f + ")" + pick({" until ", " until! ", " until_ ", " until!_ ", " before ",
                                           " before! ", " before_ ", " before!_ "}) +
                     "(" + psl(depth - 1) + ")";
      case 2: return "[(" + f + ")" + pick({" U ", " W "}) + "(" + psl(depth - 1) + ")]";
      case 3: return std::string(pick({"next", "next!", "X", "X!"})) + " [2] (" + f + ")";
      case 4: return std::string(pick({"next_a", "next_a!", "next_e", "next_e!"})) + " [1 : 3] (" + f + ")";
      case 5: return std::string(pick({"next_event", "next_event!"})) + " (" + psl_boolean() + ") (" + f + ")";
      case 6: return std::string(pick({"next_event", "next_event!"})) + " (" + psl_boolean() + ") [2] (" +
                     f + ")";
      case 7: return std::string(pick({"next_event_a", "next_event_a!", "next_event_e", "next_event_e!"})) +
                     " (" + psl_boolean() + ") [1 : 2] (" + f + ")";
      case 8: return sere() + pick({" |-> ", " |=> "}) + sere() + pick({"", "!"});
      case 9: return sere() + " (" + f + ")";
      case 10: return std::string(pick({"always ", "never ", "eventually! "})) + sere();
      case 11: return std::string(pick({"within", "within!", "within_", "within!_"})) + " (" + sere() +
                      ", " + psl_boolean() + ") " + sere();
      case 12: return std::string(pick({"whilenot", "whilenot!", "whilenot_", "whilenot!_"})) + " (" +
                      psl_boolean() + ") " + sere();
      default: return "(" + f + ") abort (" + psl_boolean() + ")";
    }
  }

 private:
  std::mt19937 random_;

  int below(int n) { return (int)(random_() % (unsigned int)n); }
  std::string pick(std::initializer_list<const char*> options)
  {
    return options.begin()[below((int)options.size())];
  }

  std::string psl_boolean()
  {
    switch (below(10)) {
      case 8: return "case b0 : b1; x > 2 : b2; TRUE : FALSE; esac";
      case 9: return "(select(w, 1, 0) = 0ud2_1)";
      case 0: return "b0";
      case 1: return "!b1";
      case 2: return "(b0 & b1)";
      case 3: return "(b0 | b2)";
      case 4: return "(x > 3)";
      case 5: return "(e = done)";
      case 6: return "(b1 -> b2)";
      default: return "(x + 1 = 4)";
    }
  }

  std::string sere()
  {
    switch (below(9)) {
      case 0: return "{" + psl_boolean() + "}";
      case 1: return "{" + psl_boolean() + " ; " + psl_boolean() + "}";
      case 2: return "{" + psl_boolean() + "[*]}";
      case 3: return "{" + psl_boolean() + "[*2]}";
      case 4: return "{" + psl_boolean() + "[+]}";
      case 5: return "{" + psl_boolean() + " ; " + psl_boolean() + "[*1:3]}";
      case 6: return "{" + psl_boolean() + "[=2]}";
      case 7: return "{" + psl_boolean() + "[->]}";
      default: return "{{" + psl_boolean() + "} " + pick({"&&", "&", "|", ":"}) + " {" + psl_boolean() +
                      "}}";
    }
  }
};

class RoundTripTest : public CompileModelTest {
 protected:
  std::string write()
  {
    array_t* names = array_alloc(sizeof(char*), 0);
    array_insert_last(const char*, names, "model");
    const std::string text = written_by([&](FILE* f) {
      Compile_write_flattened_model_dag(env, f, st, names, "MODULE main", fh, true);
    });
    array_free(names);
    return text;
  }

  /* The text written for the model on a fresh core (with or without the
     daggifier); empty when the model is not read (the reader's messages are
     then in error). */
  std::string written(const std::string& model, std::string& error, bool daggified = false)
  {
    TearDown();
    fh = nullptr;
    SetUp();
    if (!daggified) unset_daggifier_enabled(opts());
    bool read = false;
    if (fails([&] { read = flatten(model); }) || !read) {
      error = take_err();
      return "";
    }
    take_err();
    return write();
  }

  /* Written once, read back and written again: the same text. The text
     written with the daggifier (as -ofm writes by default) reads back too. */
  void expect_round_trip(const std::string& model)
  {
    std::string error;
    const std::string first = written(model, error);
    ASSERT_NE(first, "") << "the generated model is not read:\n" << error << model;
    const std::string second = written(first, error);
    ASSERT_NE(second, "") << "the written model is not read back:\n" << error << first;
    EXPECT_EQ(first, second) << "written from:\n" << model;
    const std::string daggified = written(model, error, true);
    ASSERT_NE(written(daggified, error), "") << "the daggified model is not read back:\n"
                                             << error << daggified;
  }
};

}  // namespace

TEST_F(RoundTripTest, CtlLtlAndExpressions)
{
  FormulaGenerator gen(20260101);
  for (int model = 0; model < 25; ++model) {
    std::string text = std::string("MODULE main\n") + FormulaGenerator::declarations();
    text += "DEFINE d0 := " + gen.simple(3) + ";\n  n0 := " + gen.number(3) + ";\n  w0 := " +
            gen.word(3) + ";\n";
    text += "ASSIGN next(x) := case " + gen.simple(2) + " : " + gen.number(2) + " mod 8; TRUE : x; esac;\n";
    text += "TRANS " + gen.simple(2) + " -> next(b1) = " + gen.simple(1) + "\n";
    for (int i = 0; i < 6; ++i) text += "CTLSPEC " + gen.ctl(4) + "\n";
    text += "CTLSPEC NAME c" + std::to_string(model) + " := " + gen.ctl(3) + "\n";
    text += "COMPUTE MIN [ " + gen.ctl(2) + ", " + gen.ctl(2) + " ]\n";
    for (int i = 0; i < 6; ++i) text += "LTLSPEC " + gen.ltl(4) + "\n";
    text += "INVARSPEC " + gen.simple(3) + "\n";
    expect_round_trip(text);
    if (HasFailure()) return;
  }
}

/* The properties of the PSL comments of a written model, one text each
   (the comment marks of its lines taken away). */
static std::vector<std::string> commented_psl(const std::string& text)
{
  std::vector<std::string> properties;
  const std::string mark = "-- PSLSPEC\n";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    std::string property;
    size_t line = at + mark.size();
    while (text.compare(line, 5, "--   ") == 0) {
      const size_t end = text.find('\n', line);
      if (!property.empty()) property += "\n";
      property += text.substr(line + 5, end - line - 5);
      line = end + 1;
    }
    properties.push_back(property);
  }
  return properties;
}

/* PSL properties are written as comments: the model reads back, and the
   commented texts, read as properties again, are written the same. */
TEST_F(RoundTripTest, PslProperties)
{
  FormulaGenerator gen(20260102);
  const std::string head = std::string("MODULE main\n") + FormulaGenerator::declarations();
  for (int model = 0; model < 20; ++model) {
    std::string text = head;
    for (int i = 0; i < 10; ++i) text += "PSLSPEC " + gen.psl_property(3) + ";\n";
    std::string error;
    const std::string first = written(text, error);
    ASSERT_NE(first, "") << "the generated properties are not read:\n" << error << text;
    /* The comments keep every line of a property: the model reads back. */
    ASSERT_NE(written(first, error), "") << "the written model is not read back:\n" << error << first;
    std::string again = head;
    const std::vector<std::string> properties = commented_psl(first);
    ASSERT_EQ(properties.size(), 10u) << first;
    for (const std::string& p : properties) again += "PSLSPEC " + p + ";\n";
    const std::string second = written(again, error);
    ASSERT_NE(second, "") << "the written properties are not read back:\n" << error << again;
    EXPECT_EQ(first, second) << "written from:\n" << text;
    if (HasFailure()) return;
  }
}
