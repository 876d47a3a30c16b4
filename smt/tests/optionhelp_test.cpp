/* The option help printer: entries by type and boolean syntax, the
   three layouts, the sort orders with section headings, and wrapping. */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "smt/OptionParser.h"

namespace {

using tblt::OptionParser;

std::string help(OptionParser& p, int sort_order, int layout, const std::string& header = "")
{
  std::ostringstream out;
  p.print_help(out, header, sort_order, layout);
  return out.str();
}

TEST(OptionHelp, EntriesByType)
{
  struct Case {
    int syntax;
    int type;
    std::string entry;
  } cases[] = {
      {0, OptionParser::OPT_BOOL, " -[no_]opt"},
      {1, OptionParser::OPT_BOOL, " (+|-)opt"},
      {2, OptionParser::OPT_BOOL, " -opt=BOOL"},
      {1, OptionParser::OPT_UINT, " -opt=INT"},
      {0, OptionParser::OPT_INT, " -opt=INT"},
      {0, OptionParser::OPT_FLOAT, " -opt=FLOAT"},
      {0, OptionParser::OPT_STR, " -opt=STR"},
      {0, OptionParser::OPT_NOVALUE, " -opt"},
      {0, OptionParser::OPT_ENUM, " -opt=ENUM"},
  };
  for (const Case& c : cases) {
    OptionParser p(c.syntax, false);
    p.add_option("opt", c.type, "Help.");
    EXPECT_EQ(help(p, 0, 0), c.entry + "\tHelp.\n");
    /* in layout 1 the only entry is the longest: one blank, then the help */
    EXPECT_EQ(help(p, 0, 1), c.entry + " Help.\n");
  }
}

TEST(OptionHelp, Layouts)
{
  OptionParser p(2, false);
  p.add_option("depth", OptionParser::OPT_UINT, "Maximum depth.");
  EXPECT_EQ(help(p, 0, 2), " -depth=INT\n          Maximum depth.\n");
  EXPECT_EQ(help(p, 0, 1), " -depth=INT Maximum depth.\n");
  EXPECT_EQ(help(p, 0, 0, "Usage:"), "Usage:\n -depth=INT\tMaximum depth.\n");

  /* layout 1: the help column one blank after the longest entry, lines
     wrapped at 79 minus its length */
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  p.set_option_help("depth", words);
  p.add_option("b", OptionParser::OPT_STR, "");
  EXPECT_EQ(help(p, 0, 1),
            " -depth=INT one two three four five six seven eight nine ten eleven twelve \n"
            "            thirteen fourteen \n"
            " -b=STR     \n");
  /* layout 2: indent 10, width 70 */
  EXPECT_EQ(help(p, 0, 2),
            " -depth=INT\n"
            "          one two three four five six seven eight nine ten eleven twelve \n"
            "          thirteen fourteen \n"
            " -b=STR\n"
            "          \n");

  /* help lines of its own and the "deprecated" help */
  OptionParser q(2, false);
  q.add_option("old", OptionParser::OPT_BOOL, "deprecated");
  q.add_option("older", OptionParser::OPT_BOOL, "deprecated ");
  q.add_option("lines", OptionParser::OPT_STR, "a\nb\n");
  EXPECT_EQ(help(q, 0, 2),
            " -old=BOOL\n"
            " -older=BOOL\n"
            "          deprecated \n"
            " -lines=STR\n"
            "          a\n"
            "          b\n"
            "          \n");
  EXPECT_EQ(help(q, 0, 0), " -old=BOOL\n -older=BOOL\tdeprecated \n -lines=STR\ta\nb\n\n");
}

TEST(OptionHelp, EnumerationValues)
{
  OptionParser p(2, false);
  p.add_option("mode", OptionParser::OPT_ENUM, "deprecated");
  p.add_enum_value("mode", "b", 2, "y");
  p.add_enum_value("mode", "a", 1, "x");
  EXPECT_EQ(help(p, 0, 2),
            " -mode=ENUM\n"
            "          deprecated\n"
            "          Possible values:\n"
            "          - a : x\n"
            "          - b : y\n");
}

TEST(OptionHelp, SortOrdersAndSections)
{
  OptionParser p(2, false);
  p.add_option("zeta", OptionParser::OPT_STR, "");
  p.begin_section("S1:");
  p.add_option("beta", OptionParser::OPT_UINT, "");
  p.add_option("alpha", OptionParser::OPT_STR, "");
  p.begin_section("S2:");
  p.add_option("ab", OptionParser::OPT_BOOL, "");
  p.add_option("a", OptionParser::OPT_UINT, "");
  auto names = [&](int sort_order) {
    std::istringstream in(help(p, sort_order, 0));
    std::string line, all;
    while (std::getline(in, line)) {
      if (line.compare(0, 2, " -") == 0) {
        all += line.substr(2, line.find_first_of("=\t") - 2) + " ";
      } else {
        all += "[" + line + "] ";
      }
    }
    return all;
  };
  EXPECT_EQ(names(0), "zeta beta alpha ab a ");
  EXPECT_EQ(names(1), "a ab alpha beta zeta ");
  EXPECT_EQ(names(2), "ab beta a zeta alpha ");
  EXPECT_EQ(names(3), "ab a beta alpha zeta ");
  /* the options before any section come under an empty heading */
  EXPECT_EQ(names(4), "[] zeta [] [S1:] alpha beta [] [S2:] a ab ");
}

TEST(OptionHelp, EmptyParser)
{
  OptionParser p(2, false);
  EXPECT_EQ(help(p, 4, 2), "");
  EXPECT_EQ(help(p, 4, 2, "Options:"), "Options:\n");
}

TEST(OptionHelp, WrapText)
{
  typedef std::vector<std::string> Lines;
  struct Case {
    std::string text;
    size_t width;
    Lines lines;
  } cases[] = {
      {"short", 10, {"short"}},
      {"", 10, {""}},
      {"exactly10!", 10, {"exactly10!"}},
      {"abcd efgh ij", 10, {"abcd efgh ", "ij "}},
      {"a\n\nb\n", 10, {"a", "", "b", ""}},
      {"a  b c d e f", 6, {"a  b ", "c d e ", "f "}},
      {" lead and trail ", 9, {" lead ", "and ", "trail  "}},
      {"averyveryverylongword x", 5, {"averyveryverylongword ", "x "}},
      {"a b", 0, {"a ", "b "}},
      {"a\tb\tc", 4, {"a b ", "c "}},
  };
  for (const Case& c : cases) {
    Lines lines(1, "kept");
    OptionParser::wrap_text(c.text, c.width, lines);
    Lines expected(1, "kept");
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << "text '" << c.text << "' width " << c.width;
  }
}

}  // namespace
