/* The CTL and quantitative checks through the property verify operation:
   verdict lines, statuses, numbers and counterexample traces. */
#include <string>

#include "tests/support/model_check_env.h"

static const char* const MODE_MODEL =
    "MODULE main\n"
    "VAR mode : {idle, busy, done, fail};\n"
    "ASSIGN\n"
    "  init(mode) := idle;\n"
    "  next(mode) := case\n"
    "    mode = idle : {idle, busy};\n"
    "    mode = busy : {done, fail};\n"
    "    TRUE : mode;\n"
    "  esac;\n"
    "SPEC AG (mode != fail)\n"
    "SPEC EF (mode = done)\n"
    "COMPUTE MIN [ mode = idle, mode = done ]\n"
    "COMPUTE MAX [ mode = idle, mode = done ]\n";

class CtlCheckTest : public ModelCheckTest {};

TEST_F(CtlCheckTest, ModeModelVerdicts)
{
  ASSERT_TRUE(load_and_build(MODE_MODEL)) << take_err();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(verify(prop_at(i))) << take_err();
  EXPECT_EQ(
      "-- specification AG mode != fail  is false\n"
      "-- as demonstrated by the following execution sequence\n"
      "Trace Description:  Counterexample \n"
      "Trace Type: Counterexample \n"
      "  -> State: 1.1 <-\n"
      "    mode = idle\n"
      "  -> State: 1.2 <-\n"
      "    mode = busy\n"
      "  -> State: 1.3 <-\n"
      "    mode = fail\n"
      "-- specification EF mode = done  is true\n"
      "-- the result of MIN [ mode = idle , mode = done ]  is 2\n"
      "-- the result of MAX [ mode = idle , mode = done ]  is infinity\n",
      take_out());
  EXPECT_EQ(Prop_False, Prop_get_status(prop_at(0)));
  EXPECT_EQ(1, Prop_get_trace(prop_at(0)));
  EXPECT_EQ(Prop_True, Prop_get_status(prop_at(1)));
  EXPECT_EQ(0, Prop_get_trace(prop_at(1)));
  EXPECT_EQ(Prop_Number, Prop_get_status(prop_at(2)));
  EXPECT_EQ(2, Prop_get_number(prop_at(2)));
  EXPECT_EQ(PROP_NUMBER_INFINITE, Prop_get_number(prop_at(3)));
}
