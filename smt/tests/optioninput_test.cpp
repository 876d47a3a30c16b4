/* The option parser's readers: command lines in the three boolean
   syntaxes, and files of "name = value" lines. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smt/OptionParser.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::OptionParser;

/* A parser with one option of each type used below. */
struct Parser : OptionParser {
  Parser(int syntax, bool keep = false) : OptionParser(syntax, keep)
  {
    add_option("verbose", OPT_BOOL, "");
    add_option("depth", OPT_UINT, "");
    add_option("shift", OPT_INT, "");
    add_option("ratio", OPT_FLOAT, "");
    add_option("name", OPT_STR, "");
    add_option("no_cache", OPT_BOOL, "");
  }

  /* Parses the arguments after a program name; answers the error text
     ("" when none) and fills rest. */
  std::string parse(std::vector<std::string> args, std::vector<std::string>& rest,
                    int priority = 1)
  {
    std::vector<const char*> argv(1, "prog");
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
      parse_command_line(static_cast<int>(argv.size()), argv.data(), rest, priority);
    } catch (const OptionParser::error& e) {
      return e.what();
    }
    return "";
  }
  std::string parse(std::vector<std::string> args)
  {
    std::vector<std::string> rest;
    return parse(args, rest);
  }

  std::string text_of(const std::string& option)
  {
    const Option* o = find_option(option);
    if (!o->given) return "<none>";
    switch (o->type) {
      case OPT_BOOL:
        return o->value.b ? "true" : "false";
      case OPT_UINT:
      case OPT_INT:
        return std::to_string(o->value.i);
      case OPT_FLOAT:
        return std::to_string(o->value.f);
      default:
        return o->value.s;
    }
  }
};

TEST(CommandLine, ArgumentsByBooleanSyntax)
{
  struct Case {
    int syntax;
    std::string argument;
    std::string option;  // the option it sets, or "" when it fails
    std::string value;   // the value set, or the error text
  } cases[] = {
      {0, "-verbose", "verbose", "true"},
      {0, "-no_verbose", "verbose", "false"},
      {0, "-verbose=true", "", "bad option format: verbose, value: true, command-line: -verbose=true"},
      {0, "-no_verbose=false", "",
       "bad option format: verbose, value: false, command-line: -no_verbose=false"},
      {0, "-no_depth", "", "bad option format: depth, value: , command-line: -no_depth"},
      {0, "-no_cache", "", "unknown option: cache, value: , command-line: -no_cache"},
      {0, "-depth=12", "depth", "12"},
      {0, "-depth=", "", "bad option format: depth, value: , command-line: -depth="},
      {0, "-depth=-1", "", "bad option format: depth, value: -1, command-line: -depth=-1"},
      {0, "-depth=4294967299", "",
       "bad option format: depth, value: 4294967299, command-line: -depth=4294967299"},
      {0, "-shift=-", "shift", "0"},
      {0, "-shift=+5", "", "bad option format: shift, value: +5, command-line: -shift=+5"},
      {0, "-ratio=.", "ratio", "0.000000"},
      {0, "-ratio=1e5", "", "bad option format: ratio, value: 1e5, command-line: -ratio=1e5"},
      {0, "-name=", "name", ""},
      {0, "-name=a=b", "name", "a=b"},
      {0, "-name", "name", ""},
      {1, "+verbose", "verbose", "true"},
      {1, "-verbose", "verbose", "false"},
      {1, "+verbose=true", "", "bad option format: verbose, value: true, command-line: +verbose=true"},
      {1, "-verbose=false", "",
       "bad option format: verbose, value: false, command-line: -verbose=false"},
      {1, "+depth=5", "depth", "5"},
      {1, "-depth=5", "", "bad option format: depth, value: 5, command-line: -depth=5"},
      {2, "-verbose=TRUE", "verbose", "true"},
      {2, "-verbose=False", "verbose", "false"},
      {2, "-verbose", "", "bad option format: verbose, value: , command-line: -verbose"},
      {2, "-verbose=yes", "", "bad option format: verbose, value: yes, command-line: -verbose=yes"},
      {2, "-no_cache=true", "no_cache", "true"},
      {2, "-", "", "unknown option: , value: , command-line: -"},
      {2, "--verbose=true", "", "unknown option: -verbose, value: true, command-line: --verbose=true"},
  };
  for (const Case& c : cases) {
    Parser p(c.syntax);
    const std::string err = p.parse({c.argument});
    if (c.option.empty()) {
      EXPECT_EQ(err, c.value) << "syntax " << c.syntax << ": " << c.argument;
    } else {
      EXPECT_EQ(err, "") << "syntax " << c.syntax << ": " << c.argument;
      EXPECT_EQ(p.text_of(c.option), c.value) << "syntax " << c.syntax << ": " << c.argument;
    }
  }
}

TEST(CommandLine, RestAndUnknownOptions)
{
  Parser p(0);
  std::vector<std::string> rest(1, "kept");
  EXPECT_EQ(p.parse({"model.zdl", "", "+depth=3", "-depth=7", "last"}, rest), "");
  EXPECT_EQ(rest, (std::vector<std::string>{"kept", "model.zdl", "", "+depth=3", "last"}));
  EXPECT_EQ(p.text_of("depth"), "7");

  Parser keep(2, true);
  rest.clear();
  EXPECT_EQ(keep.parse({"-foo=3", "-depth=1", "-"}, rest), "");
  EXPECT_EQ(rest, (std::vector<std::string>{"-foo=3", "-"}));
  Parser strict(2);
  EXPECT_EQ(strict.parse({"-foo=3"}), "unknown option: foo, value: 3, command-line: -foo=3");

  /* argc of 0 or 1 reads nothing */
  rest.clear();
  const char* argv[] = {"prog", "-foo"};
  strict.parse_command_line(0, argv, rest, 0);
  strict.parse_command_line(1, argv, rest, 0);
  EXPECT_TRUE(rest.empty());
}

TEST(CommandLine, PriorityAndNoRollBack)
{
  Parser p(2);
  EXPECT_EQ(p.parse({"-depth=1", "-depth=2"}), "");
  EXPECT_EQ(p.text_of("depth"), "2");
  std::vector<std::string> rest;
  EXPECT_EQ(p.parse({"-depth=3"}, rest, 0), "");
  EXPECT_EQ(p.parse({"-depth=4"}, rest, 1), "");
  EXPECT_EQ(p.text_of("depth"), "3");
  /* a bad text loses on priority yet is reported */
  EXPECT_EQ(p.parse({"-depth=x"}, rest, 5), "bad option format: depth, value: x, command-line: -depth=x");
  /* the arguments before a failure keep their values */
  EXPECT_EQ(p.parse({"-name=set", "-verbose"}, rest, 0),
            "bad option format: verbose, value: , command-line: -verbose");
  EXPECT_EQ(p.text_of("name"), "set");
}

/* Reads the text as a configuration file; answers the error text. */
std::string read_file(Parser& p, const std::string& text, std::string* path = nullptr)
{
  TempFile f(text);
  if (path != nullptr) *path = f.path;
  try {
    p.parse_config_file(f.path, 2);
  } catch (const tblt::Exception& e) {
    return e.what();
  }
  return "";
}

TEST(ConfigFile, Lines)
{
  struct Case {
    std::string text;
    std::string option;
    std::string value;
  } cases[] = {
      {"name = b = c\n", "name", "b = c"},
      {"name =\n", "name", ""},
      {"name = 1 # note\n", "name", "1 # note"},
      {"  \t# comment\nname=x\n", "name", "x"},
      {"name = a \\\n  1\n", "name", "a 1"},
      {"name =\\\n1\n", "name", "1"},
      {"name = a\\\n# comment\n\n  b\n", "name", "a b"},
      {"name = end\\", "name", "end"},
      {"name = crlf\r\ndepth = 3\r\n", "depth", "3"},
      {"verbose = true", "verbose", "true"},
      {"\n\n# nothing\n", "name", "<none>"},
  };
  for (const Case& c : cases) {
    Parser p(0);
    EXPECT_EQ(read_file(p, c.text), "") << c.text;
    EXPECT_EQ(p.text_of(c.option), c.value) << c.text;
    if (p.is_given(c.option)) {
      EXPECT_EQ(p.find_option(c.option)->level, 2);
    }
  }
}

TEST(ConfigFile, Errors)
{
  struct Case {
    std::string text;
    std::string error;  // after "invalid line "
  } cases[] = {
      {"[section]\n", "1 in config file: %"},
      {"depth = 1\n\n# c\nname 1\n", "4 in config file: %"},
      {"a\\\n\nb\\\nc\n", "4 in config file: %"},
      {"\n\n\n\n\n\nfoo = 3\n", "7 in config file: % (unknown option: foo, value: 3)"},
      {"verbose = True\n", "1 in config file: % (bad value for option: verbose, value: True)"},
      {"depth = 2147483648\n", "1 in config file: % (bad value for option: depth, value: 2147483648)"},
  };
  for (const Case& c : cases) {
    Parser p(0);
    std::string path;
    const std::string err = read_file(p, c.text, &path);
    std::string expected = "invalid line " + c.error;
    expected.replace(expected.find('%'), 1, path);
    EXPECT_EQ(err, expected) << c.text;
  }
}

TEST(ConfigFile, ErrorKeepsEarlierLinesAndMissingFile)
{
  Parser p(0);
  std::string path;
  const std::string err = read_file(p, "depth = 1\nname = n\nratio = x\nshift = 4\n", &path);
  EXPECT_EQ(err, "invalid line 3 in config file: " + path +
                     " (bad value for option: ratio, value: x)");
  EXPECT_EQ(p.text_of("depth"), "1");
  EXPECT_EQ(p.text_of("name"), "n");
  EXPECT_EQ(p.text_of("shift"), "<none>");

  try {
    p.parse_config_file("/nonexistent/dir/a.cfg", 2);
    FAIL() << "no error";
  } catch (const tblt::Exception& e) {
    EXPECT_STREQ(e.what(), "unable to open config file: /nonexistent/dir/a.cfg");
  }
}

}  // namespace
