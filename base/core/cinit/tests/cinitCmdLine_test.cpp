/* Tests of the command line: the wrapping of the usage texts, the table of
   rows, and reading a command line with its rules. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/cinit/cinit.h"
#include "tests/support/core_env.h"

namespace {

std::string wrapped(const char* text, int indent)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  KavloCore_print_wrapped(f, text, indent);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

TEST(CmdLineWrapping, BlanksNewlinesAndTheEnd)
{
  struct Case {
    const char* text;
    int indent;
    const char* expected;
  } cases[] = {
      {"two  blanks   here", 3, "   two blanks here\n"},
      {" leading blank", 6, "      leading blank\n"},
      {"trailing blanks  ", 0, "trailing blanks\n"},
      {"a\nb", 6, "      a\n      b\n"},
      {"a\n\n\nb\n\n", 3, "   a\n   b\n"},
      {"", 3, "   \n"},
      {"line\n indented next", 3, "   line\n   indented next\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.indent), c.expected) << c.text;
}

TEST(CmdLineWrapping, BreaksAfterTheFirstBlankPastColumn69)
{
  /* Non-blank characters count from the indentation; blanks do not count.
     With indentation 6, 64 letters bring the counter to 70, above 69. */
  std::string first(32, 'x'), second(32, 'y');
  std::string text = first + " " + second + " tail";
  EXPECT_EQ(wrapped(text.c_str(), 6),
            "      " + first + " " + second + " \n      tail\n");
  /* One letter less stays at 69: no break. */
  text = first + " " + second.substr(1) + " tail";
  EXPECT_EQ(wrapped(text.c_str(), 6), "      " + text + "\n");
}

class CmdLineTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    KavloCore_set_tool_name("Tesk");
    KavloCore_register_cmd_line_options(env);
  }
  void TearDown() override
  {
    KavloCore_free_tool_data();
    CoreEnvTest::TearDown();
  }

  /* Reads the words (argv[0] added) and gives the answer and status. */
  boolean read(std::vector<const char*> words, int* status)
  {
    std::vector<char*> argv{const_cast<char*>("tesk")};
    for (const char* w : words) argv.push_back(const_cast<char*>(w));
    return KavloCore_read_cmd_line(env, (int)argv.size(), argv.data(), status);
  }
};

TEST_F(CmdLineTest, ConflictsAreInternedOnceInOrder)
{
  KavloCore_add_env_cmd_line_option("-x", "help", NULL, VERBOSE_LEVEL, true, false, NULL,
                                    "  -a   -b -a  -c ");
  CmdLineOpt_ptr row = KavloCore_get_cmd_line_option("-x");
  ASSERT_NE(row, nullptr);
  std::vector<std::string> names;
  for (Oiter it = Olist_first(row->conflicts); !Oiter_is_end(it); it = Oiter_next(it)) {
    names.push_back(UStringMgr_get_string_text((UString_ptr)Oiter_element(it)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"-a", "-b", "-c"}));

  /* A row of the same name replaces the old one. */
  KavloCore_add_env_cmd_line_option("-x", "other", "v", VERBOSE_LEVEL, false, true, "-y", NULL);
  row = KavloCore_get_cmd_line_option("-x");
  EXPECT_STREQ(row->help_msg, "other");
  EXPECT_STREQ(row->parameter, "v");
  EXPECT_TRUE(Olist_is_empty(row->conflicts));
  EXPECT_STREQ(UStringMgr_get_string_text(row->dependency), "-y");
}

TEST_F(CmdLineTest, AcceptedCommandLines)
{
  int status = 7;
  EXPECT_TRUE(read({"-v", "2", "-v", "3", "m.zdl"}, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(get_verbose_level(opts()), 2);
  EXPECT_STREQ(get_input_file(opts()), "m.zdl");
  EXPECT_STREQ(get_program_path(opts()), "tesk");
  EXPECT_EQ(take_err(),
            "Warning: Option \"-v\" given more than once.\n"
            "Warning: Only the first occurrence will be taken into account\n");

  EXPECT_TRUE(read({"-cp", "10", "-source", "s.cmd", "-sin", "on", "-df", "-pre", "m4"}, &status));
  EXPECT_EQ(get_conj_part_threshold(opts()), 10);
  EXPECT_TRUE(is_threshold(opts()));
  EXPECT_FALSE(opt_batch(opts())); /* -source implies interactive mode */
  EXPECT_TRUE(opt_sexp_inlining(opts()));
  EXPECT_FALSE(opt_forward_search(opts()));
  EXPECT_STREQ(get_pp_list(opts()), "m4");
  EXPECT_EQ(take_err(), "Warning: -cp is deprecated\n");
}

TEST_F(CmdLineTest, RefusedCommandLines)
{
  struct Case {
    std::vector<const char*> words;
    const char* message;
  } cases[] = {
      {{"model.zdl", "-coi"}, "The command line option \"model.zdl\" is unknown\n"},
      {{"-coi", "-v"}, "The \"-v\" command line option requires an argument.\n"},
      {{"-v", "high", "f"}, "Cannot set value \"high\" to option \"-v\"\n"},
      {{"-sin", "maybe"}, "Cannot set value \"maybe\" to option \"-sin\"\n"},
      {{"-dp"},
       "WARNING: Disjunctive partitioning is no longer supported.\n"
       "Cannot use option \"-dp\"\n"},
      {{"-mono", "-iwls95", "4", "-thresh", "8", "f"},
       "Option -mono cannot be used with options -thresh -iwls95\n"},
      {{"-df", "-f"},
       "Warning: -f is deprecated\nOption -df cannot be used with option -f\n"},
  };
  for (const Case& c : cases) {
    int status = 0;
    EXPECT_FALSE(read(c.words, &status)) << c.message;
    EXPECT_EQ(status, -1) << c.message;
    EXPECT_EQ(take_err(), c.message);
  }
}

TEST_F(CmdLineTest, RulesAreCheckedForEveryOption)
{
  KavloCore_add_env_cmd_line_option("-needs", "help", NULL, COUNTER_EXAMPLES, true, false,
                                    "-coi", NULL);
  int status = 0;
  EXPECT_FALSE(read({"-needs", "-load", "s", "-source", "t"}, &status));
  EXPECT_EQ(status, -1);
  EXPECT_EQ(take_err(),
            "Warning: -load is deprecated\n"
            "Option \"-needs\" requires option \"-coi\"\n"
            "Option -load cannot be used with option -source\n");
  /* Given with what it needs, the row is accepted. */
  EXPECT_TRUE(read({"-coi", "-needs"}, &status));
}

TEST_F(CmdLineTest, HelpStopsWithStatusTwoAfterEarlierWords)
{
  int status = 0;
  set_quiet_mode(opts());
  EXPECT_FALSE(read({"-v", "3", "-h", "-unknown"}, &status));
  EXPECT_EQ(status, 2);
  EXPECT_EQ(get_verbose_level(opts()), 3);
  std::string usage = take_err();
  EXPECT_EQ(usage.rfind("Usage:  Tesk [-h | -help] [options]* [input_file]\n", 0), 0u);
  /* Rows by name ignoring case, private rows left out. */
  EXPECT_LT(usage.find("   -AG\n"), usage.find("   -bdd_soh heuristics\n"));
  EXPECT_EQ(usage.find("-quiet"), std::string::npos);
  EXPECT_EQ(usage.find("-dp"), std::string::npos);
  EXPECT_NE(usage.find("   -bmc_length k\n      sets bmc_length variable, used by BMC\n"
                       "      NOTE: Requires option \"-bmc\"\n"),
            std::string::npos);
}

TEST_F(CmdLineTest, EveryRowSetsARegisteredOptionOrLeavesLoudly)
{
  /* The options of bounded model checking join with that package; until
     then their rows are refused instead of touching a missing option. */
  int status = 0;
  EXPECT_FALSE(read({"-bmc"}, &status));
  EXPECT_EQ(take_err(), "Cannot use option \"-bmc\"\n");

  struct Unregistered {
    OptsHandler_ptr opts;
    std::vector<std::string> names;
  } unregistered{opts(), {}};
  assoc_foreach(
      KavloCore_get_cmd_line_options(),
      [](void*, void* data, void* arg) -> int {
        CmdLineOpt_ptr row = (CmdLineOpt_ptr)data;
        auto* u = (Unregistered*)arg;
        if (row->env_option != NULL && !OptsHandler_is_option_registered(u->opts, row->env_option)) {
          u->names.push_back(row->env_option);
        }
        return 0;
      },
      &unregistered);
  std::sort(unregistered.names.begin(), unregistered.names.end());
  EXPECT_EQ(unregistered.names, (std::vector<std::string>{"bmc_length", "bmc_mode"}));
}

TEST(ScannerHelpers, CommentsAndIntegerOrder)
{
  static std::string input;
  static size_t pos;
  auto reader = []() -> int { return pos < input.size() ? input[pos++] : -1; };

  input = "a - -/ ---/rest";
  pos = 0;
  EXPECT_EQ(parser_skip_multiline_comment(reader), 0);
  EXPECT_EQ(input.substr(pos), "rest");

  input = "open comment";
  pos = 0;
  testing::internal::CaptureStdout();
  parser_skip_multiline_comment(reader);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n Warning: There is no terminator for multiline comment!\n");

  input = "to the end\nnext";
  pos = 0;
  EXPECT_EQ(parser_skip_line_comment(reader), 0);
  EXPECT_EQ(input.substr(pos), "next");

  int a = -5, b = 7;
  EXPECT_EQ(int_compare(&a, &b), -1);
  EXPECT_EQ(int_compare(&b, &a), 1);
  EXPECT_EQ(int_compare(&a, &a), 0);
}

}  // namespace
