/* The option commands set and unset. */
#include "base/core/compile/cmp_struct.h"
#include "base/core/opt/opt.h"
#include "base/shell/cmd/tests/shell_fixture.h"

namespace {

static boolean refuse_blue(OptsHandler_ptr, const char*, const char* value, Trigger_action action,
                           void*)
{
  return !(action == ACTION_SET && value != NULL && strcmp(value, "blue") == 0);
}

static boolean keep_num(OptsHandler_ptr, const char*, const char*, Trigger_action action, void*)
{
  return action != ACTION_RESET;
}

class OptCmdTest : public ShellTest {
 protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    static const Opts_EnumRec colors[] = {{"red", 0}, {"green", 1}, {"blue", 2}};
    OptsHandler_register_enum_option(opts(), "color", "red", colors, 3, true);
    OptsHandler_add_option_trigger(opts(), "color", refuse_blue, NULL);
    OptsHandler_register_int_option(opts(), "num", 4, true);
    OptsHandler_register_bool_option(opts(), "flag", false, true);
    OptsHandler_register_option(opts(), "text", "t", true);
    OptsHandler_register_option(opts(), "secret", "s", false);
  }
  std::string value(const char* name)
  {
    char* v = OptsHandler_get_string_representation_option_value(opts(), name);
    std::string s(v);
    Mem_free(v);
    return s;
  }
};

TEST_F(OptCmdTest, SetChangesOptionsAndReportsRefusals)
{
  const LineCase cases[] = {
      {"set num 12", 0, "", ""},
      {"set num x", 1, "",
       "The option requires an integer argument\nCannot assign value \"x\" to option \"num\"\n"},
      {"set flag", 0, "", ""},
      {"set text", 0, "", "Please provide a value for option \"text\"\n"},
      {"set text hello", 0, "", ""},
      {"set color green", 0, "", ""},
      {"set secret x", 1, "", "Option \"secret\" is private. Cannot set value for \"secret\"\n"},
  };
  expect_lines(cases);
  EXPECT_EQ(value("num"), "12");
  EXPECT_EQ(value("flag"), "1");
  EXPECT_EQ(value("text"), "hello");
  EXPECT_EQ(value("color"), "green");

  /* a value outside the list, and one that a trigger vetoes */
  for (const char* bad : {"purple", "blue"}) {
    EXPECT_EQ(run(std::string("set color ") + bad), 1);
    std::string err = take_err();
    EXPECT_EQ(err.rfind("Possible values are: \"", 0), 0u) << err;
    EXPECT_NE(err.find("red"), std::string::npos);
    EXPECT_NE(err.find(std::string("\"\nCannot assign value \"") + bad +
                       "\" to option \"color\"\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(value("color"), "green");
  }
  EXPECT_EQ(run("set flag maybe"), 1);
  EXPECT_NE(take_err().find("Cannot assign value \"maybe\" to option \"flag\"\n"),
            std::string::npos);
}

TEST_F(OptCmdTest, SetDefinesAndUnsetRemovesVariables)
{
  EXPECT_EQ(run("set myvar"), 0);
  EXPECT_EQ(take_out(), "Defining new environment variable \"myvar\"\n");
  EXPECT_EQ(value("myvar"), "1");
  EXPECT_TRUE(OptsHandler_is_user_option(opts(), "myvar"));
  EXPECT_EQ(run("set myvar two"), 0);
  EXPECT_EQ(value("myvar"), "two");
  EXPECT_EQ(take_out(), "");

  EXPECT_EQ(run("unset myvar nothing num flag"), 0);
  EXPECT_EQ(take_err(), "Warning: Option \"nothing\" is not registered\n");
  EXPECT_FALSE(OptsHandler_is_option_registered(opts(), "myvar"));
  EXPECT_EQ(value("num"), "4");
  EXPECT_EQ(value("flag"), "0");

  /* a vetoed reset is reported, and the other names are still handled */
  run("set num 9");
  run("set flag");
  OptsHandler_add_option_trigger(opts(), "num", keep_num, NULL);
  EXPECT_EQ(run("unset num flag"), 1);
  EXPECT_EQ(take_err(), "Cannot unset option \"num\"\n");
  EXPECT_EQ(value("num"), "9");
  EXPECT_EQ(value("flag"), "0");

  EXPECT_EQ(run("unset"), 1);
  EXPECT_EQ(take_err(), "usage: unset [-h] variables \n   -h \t\tPrints the command usage.\n");
}

TEST_F(OptCmdTest, SetUsageAndListing)
{
  EXPECT_EQ(run("set -h"), 1);
  EXPECT_EQ(take_out(), "usage: set [-h] [name [value]]\n");
  EXPECT_EQ(take_err(), "   -h \t\tPrints the command usage.\n");
  EXPECT_EQ(run("set a b c"), 1);
  take_out();
  take_err();

  EXPECT_EQ(run("set"), 0);
  std::string listing = take_out();
  EXPECT_NE(listing.find("color "), std::string::npos);
  EXPECT_NE(listing.find(" \"red\"\n"), std::string::npos);
  EXPECT_EQ(listing.find("secret"), std::string::npos);
}

TEST_F(OptCmdTest, StreamNamesRedirectTheShellFiles)
{
  std::string file = path("out.txt");
  EXPECT_EQ(run("set kavlo_stdout " + file), 0);
  out = NULL; /* the memory stream was closed when it was replaced */
  EXPECT_EQ(run("echo into the file"), 0);
  EXPECT_EQ(run("set kavlo_stdout -"), 0);
  EXPECT_EQ(StreamMgr_get_output_stream(streams()), stdout);
  EXPECT_EQ(read_file(file), "Defining new environment variable \"kavlo_stdout\"\ninto the file \n");

  std::string errors = path("err.txt");
  EXPECT_EQ(run("set kavlo_stderr " + errors), 0);
  err = NULL;
  EXPECT_EQ(run("nothing"), 1);
  EXPECT_EQ(run("set kavlo_stderr"), 0);
  EXPECT_EQ(StreamMgr_get_error_stream(streams()), stderr);
  EXPECT_EQ(read_file(errors), "unknown command 'nothing'\n");

  /* keep the fixture's captures valid for its tear-down */
  free(out_buf);
  free(err_buf);
  out = open_memstream(&out_buf, &out_len);
  StreamMgr_set_output_stream(streams(), out);
  err = open_memstream(&err_buf, &err_len);
  StreamMgr_set_error_stream(streams(), err);
}

TEST_F(OptCmdTest, ModelAlreadyReadGuardsTheInputFile)
{
  EXPECT_EQ(run("set input_file a.zdl"), 0);
  EXPECT_EQ(value("input_file"), "a.zdl");

  cmp_struct_ptr cmps = cmp_struct_create();
  cmp_struct_ptr saved = CMP_STRUCT(KavloEnv_set_or_replace_value(env, ENV_COMPILE_STATUS, cmps));
  cmp_struct_set_read_model(cmps);
  EXPECT_EQ(run("set input_file b.zdl"), 1);
  EXPECT_EQ(take_out(),
            "***** Warning: a model is already loaded -- input_file not changed.\n"
            "***** The model should be reset (e.g., using command \"reset\")\n"
            "***** before the input_file can be changed.\n");
  EXPECT_EQ(take_err(), "Cannot assign value \"b.zdl\" to option \"input_file\"\n");
  EXPECT_EQ(value("input_file"), "a.zdl");

  EXPECT_EQ(run("read_model -i b.zdl"), 1);
  EXPECT_EQ(take_err(), "A model appears to be already read from file: a.zdl.\n");
  EXPECT_EQ(run("read_model"), 1);
  take_err();
  KavloEnv_set_value(env, ENV_COMPILE_STATUS, saved);
  cmp_struct_destroy(cmps);

  /* the trigger is attached only while set runs */
  EXPECT_TRUE(OptsHandler_set_option_value(opts(), "input_file", "c.zdl"));
}

}  // namespace
