/* Truncated, mutated and random models and properties: every read ends with
   a result or a reported error, never a crash, a hang or a leak. */
#include <random>
#include <string>

#include "base/core/parser/parser_int.h"
#include "base/core/parser/tests/parser_fixture.h"

namespace {

const char* const kModel =
    "MODULE counter(inc)\n"
    "VAR c : 0..7; w : unsigned word[4];\n"
    "ASSIGN init(c) := 0; next(c) := case inc & c < 7 : c + 1; TRUE : c; esac;\n"
    "DEFINE full := c = 7; arr := [1, 2, 3];\n"
    "MODULE main\n"
    "VAR a : boolean; k : counter(a); e : {red, green};\n"
    "IVAR i : boolean; FROZENVAR f : -3..3;\n"
    "INIT !a INVAR k.c >= 0 TRANS next(a) = !a\n"
    "FAIRNESS a COMPASSION (a, !a)\n"
    "SPEC NAME s := AG (a -> EF k.full) IN k\n"
    "LTLSPEC G (a -> X !a) & F [0, 3] a V a\n"
    "INVARSPEC k.w[3:0] != 0uh4_f\n"
    "PSLSPEC always {a ; !a[*2]} |=> {k.full}!;\n"
    "COMPUTE MIN [a, k.full]\n"
    "/-- a comment --/ -- another\n";

const char* const kTokens[] = {
    "MODULE", "main", "VAR", "x", ":", "boolean", ";", "INIT", "(", ")", "[", "]",
    "{", "}", "case", "esac", "->", "&", "|", "X", "G", "U", "V", "AG", "EF", "A",
    "E", "next", "PSLSPEC", "always", "1", "0..3", "0ub4_1", "2147483648", ",",
    ":=", "=", "?", "@TIME_DOMAIN", "NAME", "IN", "\"q\"", "/--", "--", "#", "\n", " "};

class ParserFuzzTest : public ParserReaderTest {
 protected:
  void expect_ended(int result, const std::string& input) {
    EXPECT_TRUE(result == 0 || result == 1 || result == RAISED) << input;
    EXPECT_EQ(0, frame_depth(env)) << input;
    take_err();
  }
};

TEST_F(ParserFuzzTest, TheWholeModelParses) {
  ASSERT_EQ(0, read_model_text(kModel)) << take_err();
  EXPECT_EQ(2, node_list_length(Parser_get_parsed_tree(env)));
}

TEST_F(ParserFuzzTest, TruncatedModelsEndWithAResultOrAnError) {
  std::string model = kModel;
  for (size_t cut = 0; cut < model.size(); cut += 3) {
    std::string prefix = model.substr(0, cut);
    set_lax(cut % 2 == 0);
    expect_ended(read_model_text(prefix), prefix);
  }
}

TEST_F(ParserFuzzTest, MutatedModelsEndWithAResultOrAnError) {
  std::mt19937 random(20240611);
  std::string model = kModel;
  for (int round = 0; round < 150; ++round) {
    std::string text = model;
    int edits = 1 + (int)(random() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = (char)(random() % 256); break;
        case 1: text.erase(at, 1 + random() % 8); break;
        default: text.insert(at, kTokens[random() % (sizeof(kTokens) / sizeof(*kTokens))]);
      }
      if (text.empty()) text = "MODULE";
    }
    set_lax(round % 3 == 0);
    set_option("batch", round % 5 == 0 ? "1" : "0");
    expect_ended(read_model_text(text), text);
  }
}

TEST_F(ParserFuzzTest, RandomTokenSoupIsRejected) {
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    std::string text = round % 2 == 0 ? "MODULE main\n" : "";
    int length = 1 + (int)(random() % 30);
    for (int t = 0; t < length; ++t) {
      text += kTokens[random() % (sizeof(kTokens) / sizeof(*kTokens))];
      text += ' ';
    }
    set_lax(round % 2 == 1);
    expect_ended(read_model_text(text), text);

    node_ptr tree = Nil;
    expect_ended(guarded_psl_string_read(env, text.c_str(), &tree), text);
    expect_ended(guarded_cmd_read(env, "LTLWFF ", text.c_str(), &tree), text);
  }
  set_lax(false);
  EXPECT_NE(0, read_model_text("MODULE main VAR VAR : ;"));
}

TEST_F(ParserFuzzTest, DeepNestingGrowsTheParserStack) {
  std::string open(5000, '(');
  std::string close(5000, ')');
  ASSERT_EQ(0, read_model_text("MODULE main\nINIT " + open + "a" + close + "\n"))
      << take_err();
  std::string property = std::string(20000, '(') + "a" + std::string(20000, ')');
  node_ptr tree = Nil;
  EXPECT_EQ(1, guarded_psl_string_read(env, property.c_str(), &tree));
  EXPECT_NE(std::string::npos, take_err().find("memory exhausted"));
}

}  // namespace
