/* The Tesk package over the whole tool: the code-generation hook that it
   installs into generate_monitor and removes again. */
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "rv/shell/rvCmd.h"
#include "rv/tesk/tesk.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModel =
    "MODULE main\n"
    "VAR a : boolean; b : boolean;\n"
    "LTLSPEC G (a -> F b)\n";

class TeskTest : public ToolEnvTest {
 protected:
  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    bring_up("tesk", pairs, 3);
    enter_dir();
    write_file("m.zdl", kModel);
    ASSERT_EQ(0, run("read_model -i m.zdl"));
    ASSERT_EQ(0, run("go"));
    ASSERT_EQ(0, run("build_monitor -n 0"));
    take_err();
  }
};

bool starts_with(const std::string& text, const std::string& head)
{
  return text.compare(0, head.size(), head) == 0;
}

/* Names compare without regard to case; a name the package does not know
   is left to the command, which reports it. */
TEST_F(TeskTest, TargetNamesAreDispatchedWithoutRegardToCase)
{
  EXPECT_EQ(1, run("generate_monitor -n 0 -L XyZ -o mon"));
  EXPECT_TRUE(starts_with(take_err(), "Invalid target language: XyZ\nusage: generate_monitor"));
  /* Known names never reach the invalid-target message. */
  for (const char* name : {"Cpp", "JAVA", "llvm", "Lisp", "prolog", "fmu", "FMU2", "fmU3"}) {
    run(std::string("generate_monitor -n 0 -L ") + name + " -o mon");
    const std::string text = take_err();
    EXPECT_EQ(std::string::npos, text.find("Invalid target language")) << name << ": " << text;
  }
}

/* After the package is quit the command knows only its own targets. */
TEST_F(TeskTest, QuitRemovesTheCodeGenerationHook)
{
  Tesk_Quit(env);
  Tesk_Init(env);
  EXPECT_EQ(-1, Tesk_generate_code("c", NULL, "rvsynth", "mon", 3, false, NULL, false));
  Tesk_Quit(env);
  RvCmd_init(env);
  take_err();
  EXPECT_EQ(1, run("generate_monitor -n 0 -L fmu -o mon"));
  EXPECT_TRUE(starts_with(take_err(), "Invalid target language: fmu\n"));
  RvCmd_quit(env);
  Tesk_Init(env);
}

}  // namespace
