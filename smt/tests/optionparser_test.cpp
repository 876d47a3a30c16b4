/* The option parser: registration and sections, the texts each type
   accepts and the values it keeps, precedence levels, the getters, and
   the splitting of command-line arguments. */
#include <gtest/gtest.h>

#include <string>

#include "smt/OptionParser.h"

namespace {

using tblt::OptionParser;

/* The message of the error that the call raises, or "" if none. */
template <class F>
std::string error_of(F call)
{
  try {
    call();
  } catch (const OptionParser::error& e) {
    return e.what();
  }
  return "";
}

TEST(OptionParser, ErrorText)
{
  EXPECT_STREQ(OptionParser::error("bad value for option", "verbosity", "abc", "").what(),
               "bad value for option: verbosity, value: abc");
  const OptionParser::error e("unknown option", "foo", "3", "-foo=3");
  EXPECT_STREQ(e.what(), "unknown option: foo, value: 3, command-line: -foo=3");
  EXPECT_EQ(e.option, "foo");
  EXPECT_EQ(e.value, "3");
  EXPECT_EQ(e.command_line, "-foo=3");
}

TEST(OptionParser, AcceptedTexts)
{
  struct Case {
    int type;
    std::string text;
    bool accepted;
  } cases[] = {
      {OptionParser::OPT_BOOL, "true", true},
      {OptionParser::OPT_BOOL, "false", true},
      {OptionParser::OPT_BOOL, "True", false},
      {OptionParser::OPT_BOOL, "1", false},
      {OptionParser::OPT_BOOL, "yes", false},
      {OptionParser::OPT_BOOL, "", false},
      {OptionParser::OPT_UINT, "0", true},
      {OptionParser::OPT_UINT, "007", true},
      {OptionParser::OPT_UINT, "-5", false},
      {OptionParser::OPT_UINT, "5-", false},
      {OptionParser::OPT_UINT, "", false},
      {OptionParser::OPT_UINT, "+5", false},
      {OptionParser::OPT_UINT, " 5", false},
      /* beyond a 32-bit int the value would wrap */
      {OptionParser::OPT_UINT, "2147483647", true},
      {OptionParser::OPT_UINT, "2147483648", false},
      {OptionParser::OPT_UINT, "4294967299", false},
      {OptionParser::OPT_UINT, "99999999999999999999999", false},
      {OptionParser::OPT_INT, "-5", true},
      {OptionParser::OPT_INT, "-", true},
      {OptionParser::OPT_INT, "5-", false},
      {OptionParser::OPT_INT, "--5", false},
      {OptionParser::OPT_INT, "+5", false},
      {OptionParser::OPT_INT, "-2147483648", true},
      {OptionParser::OPT_INT, "-2147483649", false},
      {OptionParser::OPT_INT, "2147483648", false},
      {OptionParser::OPT_FLOAT, ".5", true},
      {OptionParser::OPT_FLOAT, "5.", true},
      {OptionParser::OPT_FLOAT, ".", true},
      {OptionParser::OPT_FLOAT, "", false},
      {OptionParser::OPT_FLOAT, "1.5.2", false},
      {OptionParser::OPT_FLOAT, "-1.0", false},
      {OptionParser::OPT_FLOAT, "1e5", false},
      {OptionParser::OPT_FLOAT, std::string(60, '9'), false},  // no float holds it
      {OptionParser::OPT_STR, "", true},
      {OptionParser::OPT_STR, "any = thing", true},
      {OptionParser::OPT_NOVALUE, "", true},
      {OptionParser::OPT_NOVALUE, "x", false},
      {OptionParser::OPT_ENUM, "a", false},  // no value names registered
  };
  for (const Case& c : cases) {
    OptionParser p(2, false);
    ASSERT_TRUE(p.add_option("o", c.type, "help"));
    const std::string err = error_of([&] { p.set_option("o", c.text, 1); });
    if (c.accepted) {
      EXPECT_EQ(err, "") << "type " << c.type << " text '" << c.text << "'";
      EXPECT_TRUE(p.is_given("o"));
    } else {
      EXPECT_EQ(err, "bad value for option: o, value: " + c.text)
          << "type " << c.type << " text '" << c.text << "'";
      EXPECT_FALSE(p.is_given("o"));
    }
  }
}

TEST(OptionParser, StoredValues)
{
  OptionParser p(2, false);
  p.add_option("b", OptionParser::OPT_BOOL, "");
  p.add_option("u", OptionParser::OPT_UINT, "");
  p.add_option("i", OptionParser::OPT_INT, "");
  p.add_option("f", OptionParser::OPT_FLOAT, "");
  p.add_option("s", OptionParser::OPT_STR, "");
  p.add_option("n", OptionParser::OPT_NOVALUE, "");
  p.add_option("e", OptionParser::OPT_ENUM, "");
  EXPECT_TRUE(p.add_enum_value("e", "low", 7, "slow"));
  EXPECT_TRUE(p.add_enum_value("e", "high", 9, "fast"));
  EXPECT_FALSE(p.add_enum_value("e", "low", 1, "again"));
  EXPECT_FALSE(p.add_enum_value("u", "x", 1, "not an enumeration"));
  EXPECT_FALSE(p.add_enum_value("none", "x", 1, ""));

  p.set_option("b", "true", 0);
  p.set_option("u", "2147483647", 0);
  p.set_option("i", "-", 0);
  p.set_option("f", "0.001", 0);
  p.set_option("s", "two words", 0);
  p.set_option("n", "", 0);
  p.set_option("e", "high", 0);
  EXPECT_EQ(error_of([&] { p.set_option("e", "HIGH", 0); }),
            "bad value for option: e, value: HIGH");

  bool b = false;
  int n = 0;
  float f = 0;
  std::string s;
  EXPECT_TRUE(p.get_bool("b", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(p.get_int("u", n));
  EXPECT_EQ(n, 2147483647);
  EXPECT_TRUE(p.get_int("i", n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(p.get_float("f", f));
  EXPECT_EQ(f, 0.001f);  // kept in single precision
  EXPECT_TRUE(p.get_string("s", s));
  EXPECT_EQ(s, "two words");
  EXPECT_TRUE(p.get_int("e", n));
  EXPECT_EQ(n, 9);
  /* a flag without value: given, its value stays zero */
  b = true;
  EXPECT_TRUE(p.get_bool("n", b));
  EXPECT_FALSE(b);

  /* the empty text is a string value of its own */
  p.set_option("s", "", 0);
  EXPECT_TRUE(p.get_string("s", s));
  EXPECT_EQ(s, "");
}

TEST(OptionParser, GettersOfOptionsWithoutValue)
{
  OptionParser p(2, false);
  p.add_option("s", OptionParser::OPT_STR, "");
  p.add_option("u", OptionParser::OPT_UINT, "");
  bool b = true;
  int n = 42;
  float f = 2.5f;
  std::string s = "keep";
  for (const char* name : {"s", "u", "unknown"}) {
    EXPECT_FALSE(p.get_bool(name, b));
    EXPECT_FALSE(p.get_int(name, n));
    EXPECT_FALSE(p.get_float(name, f));
    EXPECT_FALSE(p.get_string(name, s));
    EXPECT_FALSE(p.is_given(name));
  }
  EXPECT_TRUE(b);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(error_of([&] { p.set_option("nope", "1", 0); }),
            "unknown option: nope, value: 1");
}

TEST(OptionParser, PrecedenceLevels)
{
  OptionParser p(2, false);
  p.add_option("n", OptionParser::OPT_UINT, "");
  int v = 0;
  p.set_option("n", "1", 1);
  p.set_option("n", "2", 2);  // a larger level loses
  ASSERT_TRUE(p.get_int("n", v));
  EXPECT_EQ(v, 1);
  /* ...yet its text is still checked */
  EXPECT_EQ(error_of([&] { p.set_option("n", "x", 2); }), "bad value for option: n, value: x");
  p.set_option("n", "3", 1);  // the later value at an equal level wins
  p.get_int("n", v);
  EXPECT_EQ(v, 3);
  p.set_option("n", "4", 0);
  p.set_option("n", "5", 1);
  p.get_int("n", v);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(p.find_option("n")->level, 0);

  /* a losing string value keeps the stored text */
  p.add_option("s", OptionParser::OPT_STR, "");
  std::string s;
  p.set_option("s", "first", 0);
  p.set_option("s", "second", 3);
  p.get_string("s", s);
  EXPECT_EQ(s, "first");
}

TEST(OptionParser, RegistrationAndSections)
{
  OptionParser p(2, false);
  EXPECT_TRUE(p.add_option("early", OptionParser::OPT_UINT, "before any section"));
  p.begin_section("First:");
  EXPECT_TRUE(p.add_option("a", OptionParser::OPT_BOOL, "help a"));
  p.begin_section("Second:");
  EXPECT_TRUE(p.add_option("b", OptionParser::OPT_INT, "help b"));
  p.begin_section("First:");  // current again, no new number
  EXPECT_TRUE(p.add_option("c", OptionParser::OPT_STR, "help c"));
  p.set_option("a", "true", 0);
  EXPECT_FALSE(p.add_option("a", OptionParser::OPT_STR, "other"));

  EXPECT_EQ(p.section_count(), 2);
  EXPECT_EQ(p.section_title(1), "First:");
  EXPECT_EQ(p.section_title(2), "Second:");
  EXPECT_EQ(p.section_title(5), "");
  const OptionParser::Option* a = p.find_option("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, OptionParser::OPT_BOOL);
  EXPECT_EQ(a->help, "help a");
  EXPECT_EQ(a->order, 2);
  EXPECT_EQ(a->section, 1);
  EXPECT_TRUE(a->given);
  EXPECT_EQ(p.find_option("early")->section, 0);
  EXPECT_EQ(p.find_option("c")->section, 1);
  EXPECT_EQ(p.find_option("c")->order, 4);

  int type = -1;
  EXPECT_TRUE(p.get_option_type("b", &type));
  EXPECT_EQ(type, OptionParser::OPT_INT);
  EXPECT_TRUE(p.get_option_type("b", nullptr));
  EXPECT_FALSE(p.get_option_type("zz", &type));
  EXPECT_TRUE(p.set_option_help("b", "new help"));
  EXPECT_EQ(p.get_option_help("b"), "new help");
  EXPECT_FALSE(p.set_option_help("zz", "x"));
  EXPECT_EQ(p.get_option_help("zz"), "");

  tblt::HashTable<std::string, void, tblt::StringHash> given;
  given.insert(std::string("a"));
  p.set_option("c", "x", 0);
  p.get_given_options(given);
  EXPECT_EQ(given.size(), 2u);
  EXPECT_NE(given.find("c"), nullptr);

  EXPECT_TRUE(p.remove_option("a"));
  EXPECT_FALSE(p.remove_option("a"));
  EXPECT_EQ(p.find_option("a"), nullptr);

  p.clear();
  EXPECT_EQ(p.option_count(), 0u);
  EXPECT_EQ(p.section_count(), 0);
  p.begin_section("Again:");
  p.add_option("z", OptionParser::OPT_BOOL, "");
  EXPECT_EQ(p.find_option("z")->order, 1);
  EXPECT_EQ(p.find_option("z")->section, 1);
  EXPECT_EQ(p.bool_syntax(), 2);
}

TEST(OptionParser, RecordsCopyWhatTheyOwn)
{
  OptionParser p(2, false);
  p.add_option("s", OptionParser::OPT_STR, "");
  p.add_option("e", OptionParser::OPT_ENUM, "");
  p.add_enum_value("e", "v", 1, "d");
  p.set_option("s", "text", 0);
  OptionParser::Option copy(*p.find_option("s"));
  OptionParser::Option enum_copy(*p.find_option("e"));
  p.set_option("s", "changed", 0);
  p.add_enum_value("e", "w", 2, "d2");
  EXPECT_STREQ(copy.value.s, "text");
  EXPECT_EQ(enum_copy.enum_values->size(), 1u);
  copy = *p.find_option("e");
  EXPECT_EQ(copy.type, OptionParser::OPT_ENUM);
  EXPECT_EQ(copy.enum_values->size(), 2u);
}

TEST(OptionParser, SplitArgument)
{
  struct Case {
    int syntax;
    std::string argument, name, value, prefix;
  } cases[] = {
      {0, "-no_verbose", "verbose", "", "no_"},
      {0, "-no_", "", "", "no_"},
      {0, "-a=b=c", "a", "b=c", ""},
      {0, "-no", "no", "", ""},
      {2, "-no_x", "no_x", "", ""},
      {1, "+depth=3", "depth", "3", ""},
      {2, "-", "", "", ""},
  };
  for (const Case& c : cases) {
    OptionParser p(c.syntax, false);
    std::string name = "?", value = "?", prefix = "?";
    p.split_argument(c.argument, name, value, prefix);
    EXPECT_EQ(name, c.name) << c.argument;
    EXPECT_EQ(value, c.value) << c.argument;
    EXPECT_EQ(prefix, c.prefix) << c.argument;
  }
}

}  // namespace
