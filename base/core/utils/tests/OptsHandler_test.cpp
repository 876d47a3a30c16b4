/* Tests of the option table. */
#include "base/core/utils/OptsHandler.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/core/utils/KavloEnv.h"

namespace {

/* What the recording triggers saw, one "tag:name=value/action" a call. */
struct TriggerLog {
  std::vector<std::string> calls;
  bool answer = true;
  std::string tag;
};

boolean record(OptsHandler_ptr, const char* name, const char* value, Trigger_action action,
               void* arg)
{
  TriggerLog* log = (TriggerLog*)arg;
  log->calls.push_back(log->tag + ":" + name + "=" + (value ? value : "(null)") + "/" +
                       std::to_string((int)action));
  return log->answer;
}

boolean other_trigger(OptsHandler_ptr, const char*, const char*, Trigger_action, void*)
{
  return true;
}

/* Output of a printing call as a string. */
template <typename F>
std::string print_to_string(F fn)
{
  char* buf = NULL;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  fn(f);
  fclose(f);
  std::string out(buf, len);
  free(buf);
  return out;
}

std::string take(char* text)
{
  std::string s(text);
  Mem_free(text);
  return s;
}

class OptsHandlerTest : public testing::Test {
 protected:
  void SetUp() override { h = OptsHandler_create(); }
  void TearDown() override { OptsHandler_destroy(h); }
  OptsHandler_ptr h;
};

const Opts_EnumRec abc[] = {{"a", 1}, {"b", 2}, {"c", 3}};

}  // namespace

/* ------------------------------------------------------------ registration */

TEST_F(OptsHandlerTest, RegistrationKindsAndQueries)
{
  ASSERT_TRUE(OptsHandler_register_option(h, "str", "x", true));
  ASSERT_TRUE(OptsHandler_register_user_option(h, "usr", "u"));
  ASSERT_TRUE(OptsHandler_register_int_option(h, "num", 7, false));
  ASSERT_TRUE(OptsHandler_register_enum_option(h, "en", "b", abc, 3, true));
  ASSERT_TRUE(OptsHandler_register_bool_option(h, "flag", true, false));

  struct Row {
    const char* name;
    bool pub, user, boolean, integer, enumerative, generic;
  } rows[] = {
      {"str", 1, 0, 0, 0, 0, 1}, {"usr", 1, 1, 0, 0, 0, 0},  {"num", 0, 0, 0, 1, 0, 0},
      {"en", 1, 0, 0, 0, 1, 0},  {"flag", 0, 0, 1, 0, 0, 0}, {"none", 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(OptsHandler_is_option_registered(h, r.name), strcmp(r.name, "none") != 0);
    EXPECT_EQ(OptsHandler_is_option_public(h, r.name), r.pub) << r.name;
    EXPECT_EQ(OptsHandler_is_user_option(h, r.name), r.user) << r.name;
    EXPECT_EQ(OptsHandler_is_bool_option(h, r.name), r.boolean) << r.name;
    EXPECT_EQ(OptsHandler_is_int_option(h, r.name), r.integer) << r.name;
    EXPECT_EQ(OptsHandler_is_enum_option(h, r.name), r.enumerative) << r.name;
    EXPECT_EQ(OptsHandler_is_generic_option(h, r.name), r.generic) << r.name;
  }

  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "x");
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "usr"), "u");
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "num"), 7);
  EXPECT_EQ(OptsHandler_get_enum_option_value(h, "en"), 2);
  EXPECT_TRUE(OptsHandler_get_bool_option_value(h, "flag"));
  EXPECT_EQ(take(OptsHandler_get_string_representation_option_value(h, "flag")), "1");
}

TEST_F(OptsHandlerTest, SecondRegistrationOfANameFails)
{
  ASSERT_TRUE(OptsHandler_register_option(h, "o", "first", true));
  EXPECT_FALSE(OptsHandler_register_option(h, "o", "second", true));
  EXPECT_FALSE(OptsHandler_register_int_option(h, "o", 3, true));
  EXPECT_FALSE(OptsHandler_register_enum_option(h, "o", "a", abc, 3, true));
  EXPECT_FALSE(OptsHandler_register_bool_option(h, "o", false, true));
  EXPECT_FALSE(OptsHandler_register_user_option(h, "o", "u"));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "o"), "first");
  EXPECT_TRUE(OptsHandler_is_generic_option(h, "o"));
}

TEST_F(OptsHandlerTest, PossibleValuesAreListedNewestFirst)
{
  OptsHandler_register_enum_option(h, "en", "a", abc, 3, true);
  OptsHandler_register_bool_option(h, "flag", false, true);
  OptsHandler_register_option(h, "str", "", true);
  struct Case {
    const char* name;
    std::vector<std::string> values;
  } cases[] = {{"en", {"c", "b", "a"}}, {"flag", {"1", "0"}}, {"str", {}}, {"none", {}}};
  for (const Case& c : cases) {
    char** values = NULL;
    int count = -1;
    OptsHandler_get_enum_option_values(h, c.name, &values, &count);
    ASSERT_NE(values, nullptr);
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i) {
      got.push_back(values[i]);
      Mem_free(values[i]);
    }
    Mem_free(values);
    EXPECT_EQ(got, c.values) << c.name;
  }
}

namespace {

/* A stand-in for the compiler's builder of value nodes: records each call
   and answers with the number of calls so far as the new list. */
std::vector<std::pair<std::string, uintptr_t>> value_node_calls;

node_ptr record_value_node(const KavloEnv_ptr, const char* value, node_ptr rest)
{
  value_node_calls.emplace_back(value, (uintptr_t)rest);
  return (node_ptr)(uintptr_t)value_node_calls.size();
}

}  // namespace

TEST_F(OptsHandlerTest, PossibleValuesAsNodesComeInRegistrationOrder)
{
  OptsHandler_register_enum_option(h, "en", "a", abc, 3, true);
  OptsHandler_register_option(h, "str", "", true);
  OptsHandler_set_value_node_builder(record_value_node);
  value_node_calls.clear();
  int count = -1;
  /* Each value goes in front of the list made so far, the last
     registered first, so the list reads a, b, c. */
  EXPECT_EQ((node_ptr)3, OptsHandler_get_enum_option_values_as_nodes(h, NULL, "en", &count));
  EXPECT_EQ(3, count);
  const std::vector<std::pair<std::string, uintptr_t>> expected = {{"c", 0}, {"b", 1}, {"a", 2}};
  EXPECT_EQ(expected, value_node_calls);
  for (const char* name : {"str", "none"}) {
    count = -1;
    EXPECT_EQ(Nil, OptsHandler_get_enum_option_values_as_nodes(h, NULL, name, &count)) << name;
    EXPECT_EQ(0, count) << name;
  }
  OptsHandler_set_value_node_builder(NULL);
  /* Without a builder, an option without values still answers. */
  EXPECT_EQ(Nil, OptsHandler_get_enum_option_values_as_nodes(h, NULL, "str", &count));
  EXPECT_EXIT(OptsHandler_get_enum_option_values_as_nodes(h, NULL, "en", &count),
              testing::ExitedWithCode(4),
              "OptsHandler_get_enum_option_values_as_nodes: reached invalid code");
}

TEST_F(OptsHandlerTest, UnregisterAndRegisterAgain)
{
  OptsHandler_register_enum_option(h, "en", "a", abc, 3, true);
  EXPECT_TRUE(OptsHandler_unregister_option(h, "en"));
  EXPECT_FALSE(OptsHandler_unregister_option(h, "en"));
  EXPECT_FALSE(OptsHandler_is_option_registered(h, "en"));
  EXPECT_FALSE(OptsHandler_set_option_value(h, "en", "a"));
  EXPECT_TRUE(OptsHandler_register_int_option(h, "en", 4, true));
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "en"), 4);
}

/* ----------------------------------------------------------------- setting */

TEST_F(OptsHandlerTest, SetFromTextChecksByType)
{
  OptsHandler_register_option(h, "str", NULL, true);
  OptsHandler_register_int_option(h, "num", 5, true);
  OptsHandler_register_enum_option(h, "en", "a", abc, 3, true);
  OptsHandler_register_bool_option(h, "flag", false, true);
  struct Case {
    const char* name;
    const char* text;
    bool accepted;
    const char* reads; /* string representation afterwards */
  } cases[] = {
      {"str", "anything", true, "anything"},
      {"str", NULL, true, "NULL"},
      {"num", "12", true, "12"},
      {"num", "  -3", true, "  -3"},
      {"num", "12abc", false, "  -3"},
      {"num", "1.5", false, "  -3"},
      {"num", NULL, false, "  -3"},
      {"num", "2147483648", false, "  -3"},
      {"num", "-99999999999999999999", false, "  -3"},
      {"num", "-9999", false, "  -3"},
      {"num", "", true, ""},
      {"en", "c", true, "c"},
      {"en", "d", false, "c"},
      {"en", NULL, false, "c"},
      {"flag", "1", true, "1"},
      {"flag", "true", false, "1"},
      {"none", "x", false, NULL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptsHandler_set_option_value(h, c.name, c.text), c.accepted)
        << c.name << " " << (c.text ? c.text : "(null)");
    if (c.reads != NULL) {
      EXPECT_EQ(take(OptsHandler_get_string_representation_option_value(h, c.name)), c.reads);
    }
  }
  /* The empty text reads as 0. */
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "num"), 0);
  EXPECT_EQ(OptsHandler_get_enum_option_value(h, "en"), 3);
  EXPECT_TRUE(OptsHandler_set_enum_option_value(h, "en", "a"));
  EXPECT_EQ(OptsHandler_get_enum_option_value(h, "en"), 1);
}

TEST_F(OptsHandlerTest, IntegerSettersAndNegativeValues)
{
  OptsHandler_register_int_option(h, "num", 0, true);
  EXPECT_TRUE(OptsHandler_set_int_option_value(h, "num", -1));
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "num"), -1);
  EXPECT_TRUE(OptsHandler_set_int_option_value(h, "num", INT32_MIN));
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "num"), INT32_MIN);
  /* The reserved value is refused as a bad value instead of ending the run
     at the next read. */
  EXPECT_FALSE(OptsHandler_set_int_option_value(h, "num", OPTS_VALUE_ERROR));
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "num"), INT32_MIN);
  /* A default of -9999 is not checked; it still reads back. */
  OptsHandler_register_int_option(h, "odd", OPTS_VALUE_ERROR, true);
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "odd"), OPTS_VALUE_ERROR);
}

TEST_F(OptsHandlerTest, SettingTheStoredTextItself)
{
  OptsHandler_register_option(h, "str", "same", true);
  char* stored = OptsHandler_get_string_option_value(h, "str");
  EXPECT_TRUE(OptsHandler_set_option_value(h, "str", stored));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "same");
}

TEST_F(OptsHandlerTest, BooleanSetterSkipsTheCheck)
{
  OptsHandler_register_bool_option(h, "flag", false, true);
  OptsHandler_register_option(h, "str", "x", true);
  TriggerLog log;
  OptsHandler_add_option_trigger(h, "flag", record, &log);
  EXPECT_TRUE(OptsHandler_set_bool_option_value(h, "flag", true));
  EXPECT_EQ(take(OptsHandler_get_string_representation_option_value(h, "flag")), "1");
  EXPECT_TRUE(OptsHandler_get_bool_option_value(h, "flag"));
  EXPECT_FALSE(OptsHandler_get_bool_option_default_value(h, "flag"));
  /* Any option takes it, as there is no check. */
  EXPECT_TRUE(OptsHandler_set_bool_option_value(h, "str", false));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "0");
  EXPECT_FALSE(OptsHandler_set_bool_option_value(h, "none", true));

  log.answer = false;
  EXPECT_FALSE(OptsHandler_set_bool_option_value(h, "flag", false));
  EXPECT_TRUE(OptsHandler_get_bool_option_value(h, "flag"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{":flag=1/0", ":flag=1/2", ":flag=1/2",
                                                 ":flag=1/2", ":flag=0/0", ":flag=1/2"}));
}

/* ---------------------------------------------------------------- triggers */

TEST_F(OptsHandlerTest, TriggersRunNewestFirstAndAllOfThemRun)
{
  OptsHandler_register_option(h, "str", "old", true);
  TriggerLog first, second, third;
  first.tag = "1";
  second.tag = "2";
  third.tag = "3";
  std::vector<std::string> order;
  ASSERT_TRUE(OptsHandler_add_option_trigger(h, "str", record, &first));
  ASSERT_TRUE(OptsHandler_add_option_trigger(h, "str", record, &second));
  ASSERT_TRUE(OptsHandler_add_option_trigger(h, "str", record, &third));
  second.answer = false; /* the second added rejects */

  EXPECT_FALSE(OptsHandler_set_option_value(h, "str", "new"));
  /* Every trigger ran, even after the rejection; the value stays. */
  EXPECT_EQ(third.calls, std::vector<std::string>{"3:str=new/0"});
  EXPECT_EQ(second.calls, std::vector<std::string>{"2:str=new/0"});
  EXPECT_EQ(first.calls, std::vector<std::string>{"1:str=new/0"});
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "old");

  second.answer = true;
  EXPECT_TRUE(OptsHandler_set_option_value(h, "str", "new"));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "new");
}

TEST_F(OptsHandlerTest, RejectedCheckRunsNoTrigger)
{
  OptsHandler_register_int_option(h, "num", 1, true);
  TriggerLog log;
  OptsHandler_add_option_trigger(h, "num", record, &log);
  EXPECT_FALSE(OptsHandler_set_option_value(h, "num", "12abc"));
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(OptsHandlerTest, ResetAndGetPassTheCurrentValue)
{
  OptsHandler_register_option(h, "str", "dflt", true);
  OptsHandler_set_option_value(h, "str", "current");
  TriggerLog log;
  OptsHandler_add_option_trigger(h, "str", record, &log);

  EXPECT_STREQ(OptsHandler_get_string_option_default_value(h, "str"), "dflt");
  log.answer = false;
  EXPECT_FALSE(OptsHandler_reset_option_value(h, "str"));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "current");
  log.answer = true;
  EXPECT_TRUE(OptsHandler_reset_option_value(h, "str"));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "str"), "dflt");
  EXPECT_EQ(log.calls, (std::vector<std::string>{":str=current/2", ":str=current/1",
                                                 ":str=current/2", ":str=current/1",
                                                 ":str=dflt/2"}));
  EXPECT_FALSE(OptsHandler_reset_option_value(h, "none"));
}

TEST_F(OptsHandlerTest, RemovingTriggers)
{
  OptsHandler_register_option(h, "str", "x", true);
  TriggerLog a, b;
  a.tag = "a";
  b.tag = "b";
  EXPECT_FALSE(OptsHandler_remove_option_trigger(h, "str", record));
  EXPECT_FALSE(OptsHandler_add_option_trigger(h, "none", record, &a));
  EXPECT_FALSE(OptsHandler_remove_option_trigger(h, "none", record));
  OptsHandler_add_option_trigger(h, "str", record, &a);
  OptsHandler_add_option_trigger(h, "str", record, &b);
  EXPECT_FALSE(OptsHandler_remove_option_trigger(h, "str", other_trigger));
  /* The most recently added record with that function goes first. */
  EXPECT_TRUE(OptsHandler_remove_option_trigger(h, "str", record));
  OptsHandler_set_option_value(h, "str", "y");
  EXPECT_TRUE(b.calls.empty());
  EXPECT_EQ(a.calls.size(), 1u);
  EXPECT_TRUE(OptsHandler_remove_option_trigger(h, "str", record));
  EXPECT_FALSE(OptsHandler_remove_option_trigger(h, "str", record));
}

namespace {
/* A trigger that sets another option and removes itself. */
boolean chained(OptsHandler_ptr self, const char*, const char* value, Trigger_action action,
                void*)
{
  if (action == ACTION_SET) {
    OptsHandler_set_option_value(self, "mirror", value);
    OptsHandler_remove_option_trigger(self, "str", chained);
  }
  return true;
}
}  // namespace

TEST_F(OptsHandlerTest, TriggersMayChangeTheHandler)
{
  OptsHandler_register_option(h, "str", "x", true);
  OptsHandler_register_option(h, "mirror", "x", true);
  TriggerLog log;
  OptsHandler_add_option_trigger(h, "str", record, &log);
  OptsHandler_add_option_trigger(h, "str", chained, NULL);
  EXPECT_TRUE(OptsHandler_set_option_value(h, "str", "v"));
  EXPECT_STREQ(OptsHandler_get_string_option_value(h, "mirror"), "v");
  EXPECT_EQ(log.calls, std::vector<std::string>{":str=v/0"});
  EXPECT_FALSE(OptsHandler_remove_option_trigger(h, "str", chained));
}

/* ----------------------------------------------------------------- reading */

namespace {
int last_arg_seen = 0;
boolean check_even(OptsHandler_ptr, const char* value, void* arg)
{
  last_arg_seen = *(int*)arg;
  return value != NULL && atoi(value) % 2 == 0;
}
void* convert_half(OptsHandler_ptr, const char* value, void* arg)
{
  last_arg_seen = *(int*)arg;
  return PTR_FROM_INT(void*, atoi(value) / 2);
}
}  // namespace

TEST_F(OptsHandlerTest, GenericOptionGetsItsArgument)
{
  int arg = 42;
  ASSERT_TRUE(OptsHandler_register_generic_option(h, "even", "4", check_even, convert_half,
                                                  true, OPTION_INTEGER, &arg));
  EXPECT_TRUE(OptsHandler_is_int_option(h, "even"));
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "even"), 2);
  EXPECT_EQ(last_arg_seen, 42);
  EXPECT_FALSE(OptsHandler_set_option_value(h, "even", "3"));
  EXPECT_TRUE(OptsHandler_set_int_option_value(h, "even", 10));
  EXPECT_EQ(OptsHandler_get_int_option_value(h, "even"), 5);
  EXPECT_EQ(OptsHandler_get_int_option_default_value(h, "even"), 2);
}

TEST_F(OptsHandlerTest, NullTextsAndDefaults)
{
  OptsHandler_register_option(h, "str", NULL, true);
  OptsHandler_register_int_option(h, "num", 3, true);
  OptsHandler_register_enum_option(h, "en", "c", abc, 3, true);
  EXPECT_EQ(OptsHandler_get_string_option_value(h, "str"), nullptr);
  EXPECT_EQ(OptsHandler_get_string_option_default_value(h, "str"), nullptr);
  EXPECT_EQ(take(OptsHandler_get_string_representation_option_value(h, "str")), "NULL");
  EXPECT_EQ(take(OptsHandler_get_string_representation_option_default_value(h, "str")),
            "NULL");
  OptsHandler_set_option_value(h, "num", "8");
  OptsHandler_set_option_value(h, "en", "a");
  EXPECT_EQ(OptsHandler_get_int_option_default_value(h, "num"), 3);
  EXPECT_EQ(OptsHandler_get_enum_option_default_value(h, "en"), 3);
  EXPECT_EQ(take(OptsHandler_get_string_representation_option_default_value(h, "num")), "3");
}

TEST(OptsHandlerDeath, ReadingAMissingOptionEndsTheRun)
{
  typedef void (*Getter)(OptsHandler_ptr);
  struct Case {
    Getter get;
    const char* name;
  } cases[] = {
#define GETTER_CASE(fn) {[](OptsHandler_ptr h) { (void)fn(h, "none"); }, #fn}
      GETTER_CASE(OptsHandler_get_string_option_value),
      GETTER_CASE(OptsHandler_get_string_option_default_value),
      GETTER_CASE(OptsHandler_get_enum_option_value),
      GETTER_CASE(OptsHandler_get_enum_option_default_value),
      GETTER_CASE(OptsHandler_get_int_option_value),
      GETTER_CASE(OptsHandler_get_int_option_default_value),
      GETTER_CASE(OptsHandler_get_bool_option_value),
      GETTER_CASE(OptsHandler_get_bool_option_default_value),
      GETTER_CASE(OptsHandler_get_string_representation_option_value),
      GETTER_CASE(OptsHandler_get_string_representation_option_default_value),
#undef GETTER_CASE
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          OptsHandler_ptr h = OptsHandler_create();
          c.get(h);
        },
        testing::ExitedWithCode(4), std::string(":") + c.name + ": reached invalid code")
        << c.name;
  }
}

TEST(OptsHandlerDeath, BooleanWithNullTextEndsTheRun)
{
  EXPECT_EXIT(
      {
        OptsHandler_ptr h = OptsHandler_create();
        OptsHandler_register_generic_option(h, "b", NULL, opts_check_enum, opts_convert_enum,
                                            true, OPTION_BOOLEAN, NULL);
        OptsHandler_get_bool_option_value(h, "b");
      },
      testing::ExitedWithCode(4), "OptsHandler_get_bool_option_value: reached invalid code");
}

/* --------------------------------------------------------------- iteration */

TEST_F(OptsHandlerTest, IterationVisitsEveryOption)
{
  OptsHandler_register_option(h, "one", "1", true);
  OptsHandler_register_option(h, "two", NULL, false);
  OptsHandler_register_int_option(h, "three", 3, true);
  std::vector<std::string> seen;
  char* name;
  char* value;
  Opts_Gen_init(h);
  while (Opts_Gen_next(h, &name, &value)) {
    seen.push_back(std::string(name) + "=" + (value ? value : "NULL"));
    if (strcmp(name, "one") == 0) OptsHandler_unregister_option(h, "one");
  }
  Opts_Gen_deinit(h);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"one=1", "three=3", "two=NULL"}));

  /* A new iteration replaces an unfinished one. */
  Opts_Gen_init(h);
  ASSERT_TRUE(Opts_Gen_next(h, &name, &value));
  Opts_Gen_init(h);
  int n = 0;
  while (Opts_Gen_next(h, &name, &value)) ++n;
  Opts_Gen_quit(h);
  EXPECT_EQ(n, 2);
}

/* ----------------------------------------------------------------- listing */

TEST_F(OptsHandlerTest, ListingIsSortedAndAligned)
{
  OptsHandler_register_option(h, "b", "vb", true);
  OptsHandler_register_option(h, "A", NULL, true);
  OptsHandler_register_option(h, "longername", "long", true);
  OptsHandler_register_option(h, "hidden", "h", false);
  std::string shown =
      print_to_string([&](FILE* f) { OptsHandler_print_all_options(h, f, false); });
  EXPECT_EQ(shown,
            "A            NULL\n"
            "b            \"vb\"\n"
            "longername   \"long\"\n");
  std::string all = print_to_string([&](FILE* f) { OptsHandler_print_all_options(h, f, true); });
  EXPECT_NE(all.find("hidden       \"h\"\n"), std::string::npos) << all;

  /* The width never shrinks. */
  OptsHandler_unregister_option(h, "longername");
  shown = print_to_string([&](FILE* f) { OptsHandler_print_all_options(h, f, false); });
  EXPECT_EQ(shown.substr(0, 13), "A            ");
}

TEST_F(OptsHandlerTest, SetCommandCases)
{
  OptsHandler_register_option(h, "str", "", true);
  OptsHandler_register_int_option(h, "num", 1, true);
  OptsHandler_register_bool_option(h, "flag", false, true);
  OptsHandler_register_enum_option(h, "en", "a", abc, 2, true);
  OptsHandler_register_option(h, "pp_list", "", true);
  OptsHandler_register_option(h, "bmc_loopback", "0", true);
  OptsHandler_register_user_option(h, "mine", "1");
  OptsHandler_register_option(h, "private", "", false);

  std::string set =
      print_to_string([&](FILE* f) { OptsHandler_print_set_command_cases(h, f, false); });
  EXPECT_EQ(set,
            "COMMAND set\n"
            "MODELS nomodelneeded\n"
            "OPTS {\"-h\", FAIL[usage: set]}\n"
            "OPTS "
            " {str \"\", PASS[]}\n|"
            " {str \"custom_string\", PASS[]}\n|"
            " {num 1, PASS[]}\n|"
            " {num 2, PASS[]}\n|"
            " {num 3, PASS[]}\n|"
            " {num NaN, FAIL[]}\n|"
            " {flag, PASS[]}\n|"
            " {flag 1, PASS[]}\n|"
            " {flag 0, PASS[]}\n|"
            " {flag 2, FAIL[]}\n|"
            " {en b, PASS[]}\n|"
            " {en a, PASS[]}\n|"
            " {en __i_am_not_valid__, FAIL[]}\n|"
            " {pp_list m4, PASS[]}\n|"
            " {pp_list \"m4 cpp\", PASS[]}\n|"
            " {pp_list \"cpp\", PASS[]}\n|"
            " {bmc_loopback \"*\", PASS[]}\n|");

  std::string unset =
      print_to_string([&](FILE* f) { OptsHandler_print_set_command_cases(h, f, true); });
  EXPECT_EQ(unset,
            "COMMAND unset\n"
            "MODELS nomodelneeded\n"
            "OPTS {\"-h\", FAIL[usage: unset]}\n"
            "OPTS "
            " {str, PASS[]}\n|"
            " {num, PASS[]}\n|"
            " {flag, PASS[]}\n|"
            " {en, PASS[]}\n|"
            " {pp_list, PASS[]}\n|"
            " {bmc_loopback, PASS[]}\n|"
            " {mine, PASS[]}\n|");
}

TEST_F(OptsHandlerTest, SetCommandCasesOfNamedOptions)
{
  OptsHandler_register_int_option(h, "output_word_format", 10, true);
  OptsHandler_register_option(h, "sat_solver", "minisat", true);
  OptsHandler_register_option(h, "bmc_inc_invar_alg", "dual", true);
  OptsHandler_register_option(h, "bmc_invar_alg", "classic", true);
  std::string set =
      print_to_string([&](FILE* f) { OptsHandler_print_set_command_cases(h, f, false); });
  const char* expected_lines[] = {
      " {output_word_format 2, PASS[]}\n|",  " {output_word_format 16, PASS[]}\n|",
      " {output_word_format 7, FAIL[]}\n|",  " {sat_solver minisat, PASS[]}\n|",
      " {sat_solver iamnotasatsolver, FAIL[]}\n|", " {bmc_inc_invar_alg falsification, PASS[]}\n|",
      " {bmc_invar_alg een-sorensson, PASS[]}\n|",
  };
  for (const char* line : expected_lines) EXPECT_NE(set.find(line), std::string::npos) << line;
  EXPECT_EQ(set.find("NaN"), std::string::npos);
  EXPECT_EQ(set.find("custom_string"), std::string::npos);
}

/* ----------------------------------------------------------------- copying */

TEST_F(OptsHandlerTest, CopyOptions)
{
  OptsHandler_ptr dst = OptsHandler_create();
  OptsHandler_register_enum_option(h, "en", "a", abc, 3, false);
  OptsHandler_register_option(h, "str", "s", true);
  OptsHandler_register_option(h, "nul", NULL, true);
  OptsHandler_register_user_option(h, "mine", "u");
  OptsHandler_set_option_value(h, "en", "c");
  TriggerLog src_log;
  OptsHandler_add_option_trigger(h, "str", record, &src_log);

  OptsHandler_register_option(dst, "str", "d", true);
  OptsHandler_register_option(dst, "nul", "keep", true);
  TriggerLog dst_log;
  OptsHandler_add_option_trigger(dst, "str", record, &dst_log);

  OptsHandler_copy_options(h, dst);

  /* A missing option is registered with its list, type, flags and default. */
  EXPECT_TRUE(OptsHandler_is_enum_option(dst, "en"));
  EXPECT_FALSE(OptsHandler_is_option_public(dst, "en"));
  EXPECT_EQ(OptsHandler_get_enum_option_value(dst, "en"), 3);
  EXPECT_EQ(OptsHandler_get_enum_option_default_value(dst, "en"), 1);
  EXPECT_FALSE(OptsHandler_set_option_value(dst, "en", "z"));
  char** values;
  int count;
  OptsHandler_get_enum_option_values(dst, "en", &values, &count);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(values[0], "c");
  EXPECT_STREQ(values[2], "a");
  for (int i = 0; i < count; ++i) Mem_free(values[i]);
  Mem_free(values);
  EXPECT_TRUE(OptsHandler_is_user_option(dst, "mine"));

  /* Values are carried through the destination's set, with its triggers. */
  EXPECT_STREQ(OptsHandler_get_string_option_value(dst, "str"), "s");
  ASSERT_FALSE(dst_log.calls.empty());
  EXPECT_EQ(dst_log.calls[0], ":str=s/0");
  /* A null value is never carried over. */
  EXPECT_STREQ(OptsHandler_get_string_option_value(dst, "nul"), "keep");
  /* No trigger of the source is copied, nor called. */
  EXPECT_TRUE(src_log.calls.empty());
  OptsHandler_set_option_value(dst, "en", "b");
  EXPECT_TRUE(src_log.calls.empty());

  /* Equal texts are not set again. */
  dst_log.calls.clear();
  OptsHandler_copy_options(h, dst);
  EXPECT_TRUE(dst_log.calls.empty());
  OptsHandler_destroy(dst);
}

/* -------------------------------------------------------------- environment */

TEST(OptsHandlerEnv, StoredUnderItsKey)
{
  KavloEnv_ptr env = KavloEnv_create();
  OptsHandler_ptr h = OptsHandler_create();
  KavloEnv_set_value(env, ENV_OPTS_HANDLER, h);
  OptsHandler_ptr found = OptsHandler_get(env);
  EXPECT_EQ(found, h);
  OptsHandler_register_bool_option(found, "batch", true, false);
  EXPECT_TRUE(OptsHandler_get_bool_option_value(h, "batch"));
  OptsHandler_destroy(OPTS_HANDLER(KavloEnv_remove_value(env, ENV_OPTS_HANDLER)));
  KavloEnv_destroy(env);
}
