/* The tokenizer: separators never merged, the split limit, and the end of
   a walk. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smt/str/Tokenizer.h"

namespace {

using tblt::str::Tokenizer;

std::vector<std::string> walk(Tokenizer& t)
{
  std::vector<std::string> out;
  for (Tokenizer::iterator i = t.begin(); i != t.end(); ++i) out.push_back(*i);
  return out;
}

typedef std::vector<std::string> Tokens;

TEST(Tokenizer, WhiteSpaceWithoutLimit)
{
  struct Case {
    std::string text;
    Tokens tokens;
  } cases[] = {
      {"a b", {"a", "b"}},
      {"a  b", {"a", "", "b"}},
      {"a ", {"a", ""}},
      {" a", {"", "a"}},
      {"", {""}},
      {"abc", {"abc"}},
      {"x\ty\nz\rw", {"x", "y", "z", "w"}},
  };
  for (const Case& c : cases) {
    Tokenizer t(c.text, 0);
    EXPECT_EQ(walk(t), c.tokens) << "text '" << c.text << "'";
  }
}

TEST(Tokenizer, DelimitersAndLimit)
{
  struct Case {
    std::string text;
    std::string delims;
    uint64_t max_tokens;
    Tokens tokens;
  } cases[] = {
      {"x=1", "=", 1, {"x", "1"}},
      {"x=1=2", "=", 1, {"x", "1=2"}},
      {"x", "=", 1, {"x"}},
      {"=1", "=", 1, {"", "1"}},
      {"x=", "=", 1, {"x", ""}},
      {"a,b;c,", ",;", 0, {"a", "b", "c", ""}},
      {"a,,b", ",", 0, {"a", "", "b"}},
      {"a b c d", " ", 2, {"a", "b", "c d"}},
  };
  for (const Case& c : cases) {
    Tokenizer t(c.text, c.delims, c.max_tokens);
    EXPECT_EQ(walk(t), c.tokens) << "text '" << c.text << "'";
  }
}

TEST(Tokenizer, AfterTheEnd)
{
  const std::string text = "a b";
  Tokenizer t(text, 0);
  Tokenizer::iterator i = t.begin();
  EXPECT_EQ(*i, "a");
  EXPECT_EQ(t.next(), 2);  // where "b" starts
  EXPECT_EQ(t.token(), "b");
  EXPECT_EQ(t.next(), -1);
  EXPECT_EQ(t.next(), -1);
  EXPECT_EQ(t.token(), "b");
}

}  // namespace
