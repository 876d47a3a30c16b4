/* Co-simulation units written by generate_monitor -L fmu / fmu3: their
   directory and files, the model identifier, the refusals, and the
   generated C compiled against small FMI headers (fmi/) and driven
   beside the C monitor of the same monitor. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "rv/core/codegen/codegen.h"
#include "rv/tesk/tesk.h"
#include "tests/support/run_program.h"
#include "tests/support/tool_env.h"

namespace {

const char* const kModel2 =
    "MODULE main\n"
    "VAR a : boolean; mode : {idle, busy, done}; w : unsigned word[3];\n"
    "ASSIGN init(mode) := idle;\n"
    "  next(mode) := case mode = idle : {idle, busy}; mode = busy : {busy, done};\n"
    "                     TRUE : idle; esac;\n"
    "LTLSPEC a U mode = done\n";

const char* const kModel3 =
    "MODULE main\n"
    "VAR arr : array 0..2 of boolean; b : boolean; mode : {idle, busy, done};\n"
    "LTLSPEC (arr[0] | mode = busy) U b\n";

class FmuTest : public ToolEnvTest {
 protected:
  std::string headers; /* the directory of the FMI test headers */

  void SetUp() override
  {
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    bring_up("fmu", pairs, 3);
    enter_dir();
    headers = entered_from + "/tests/fmi";
  }

  void load(const char* model)
  {
    write_file("m.zdl", model);
    ASSERT_EQ(0, run("read_model -i m.zdl"));
    ASSERT_EQ(0, run("go"));
    ASSERT_EQ(0, run("build_monitor -n 0"));
    take_err();
  }

  static std::string text(const std::string& path)
  {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }

  /* The text between the first "key" and the next quote. */
  static std::string attribute(const std::string& text, const std::string& key)
  {
    const size_t at = text.find(key + "=\"");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find('"', from) - from);
  }

  /* The numbers of the line "verdicts u t f e" of a driver. */
  static std::vector<int> verdicts(const std::string& output)
  {
    std::vector<int> counts(4);
    const size_t at = output.find("verdicts ");
    if (at == std::string::npos ||
        sscanf(output.c_str() + at, "verdicts %d %d %d %d", &counts[0], &counts[1], &counts[2],
               &counts[3]) != 4) {
      counts.clear();
    }
    return counts;
  }

  static mode_t mode_of(const std::string& path)
  {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
  }

  /* Compiles the unit as a shared library and the driver with the C
     monitor cmon beside it, runs the driver with the GUID; its output. */
  void drive(const std::string& version, const std::string& guid, std::string& output)
  {
    const std::string include = "-I" + headers;
    ASSERT_EQ(0, run_program({"cc", "-fPIC", "-shared", "-Wno-array-bounds", include,
                              "unit/sources/all.c", "-o", "libunit.so"}));
    ASSERT_EQ(0, run_program({"cc", "-Wno-array-bounds", include, "-I.",
                              headers + "/fmu" + version + "_driver.c", "cmon.c", "libunit.so",
                              "-Wl,-rpath," + dir, "-o", "driver"}));
    const int status = run_program({"./driver", guid}, &output);
    EXPECT_EQ(0, status) << output;
  }
};

/* Both versions: the directory, its files and a new GUID at each run. */
TEST_F(FmuTest, UnitDirectoryAndFiles)
{
  ASSERT_NO_FATAL_FAILURE(load(kModel2));
  struct Case {
    const char* target;
    const char* token;
    const char* version;
    const char* first_rule;
  };
  for (const Case& c : {Case{"fmu", "guid", "2.0", "linux64:\n\tmkdir -p binaries/linux64\n"},
                        Case{"FMU3", "instantiationToken", "3.0",
                             "x86_64-darwin:\n\tmkdir -p binaries/x86_64-darwin\n"}}) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(0, system("rm -rf out && mkdir out"));
    ASSERT_EQ(0, run(std::string("generate_monitor -n 0 -L ") + c.target + " -o out/2nd-unit/"));
    EXPECT_EQ("", take_err());
    EXPECT_EQ(0775u, mode_of("out/2nd-unit"));
    EXPECT_EQ(0775u, mode_of("out/2nd-unit/sources"));
    for (const char* file : {"sources/monitor.c", "sources/monitor.h", "sources/all.c"}) {
      EXPECT_EQ(0, access((std::string("out/2nd-unit/") + file).c_str(), R_OK)) << file;
    }
    const std::string xml = text("out/2nd-unit/modelDescription.xml");
    EXPECT_EQ(0, run_program({"xmllint", "--noout", "out/2nd-unit/modelDescription.xml"}));
    EXPECT_EQ(0u, xml.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fmiModelDescription"));
    EXPECT_EQ(c.version, attribute(xml, "fmiVersion"));
    EXPECT_EQ("org.tesk.tesk._2nd_unit", attribute(xml, "modelName"));
    EXPECT_EQ("_2nd_unit", attribute(xml, "modelIdentifier"));
    const std::string guid = attribute(xml, c.token);
    ASSERT_EQ(38u, guid.size());
    EXPECT_NE(std::string::npos,
              text("out/2nd-unit/sources/all.c").find("monitor_uuid = \"" + guid + "\";\n"));
    const std::string makefile = text("out/2nd-unit/Makefile");
    EXPECT_EQ(0u, makefile.find(std::string("# -*- Mode: Makefile -*-\n\n") + c.first_rule));
    EXPECT_NE(std::string::npos, makefile.find("\tzip -r ../_2nd_unit.fmu .\n"));

    /* Again on the same path: accepted, with a new GUID. */
    ASSERT_EQ(0, run(std::string("generate_monitor -n 0 -L ") + c.target + " -o out/2nd-unit"));
    const std::string again = attribute(text("out/2nd-unit/modelDescription.xml"), c.token);
    EXPECT_EQ(38u, again.size());
    EXPECT_NE(guid, again);
  }
}

TEST_F(FmuTest, ModelIdentifier)
{
  const struct {
    const char* path;
    const char* id; /* null: none */
  } cases[] = {
      {"monitor", "monitor"}, {"out/unit/", "unit"}, {"a/2nd-unit", "_2nd_unit"},
      {"x.y-z", "x_y_z"},     {"//u//", "u"},        {"/", NULL},
      {"", NULL},             {".", NULL},           {"a/..", NULL},
  };
  for (const auto& c : cases) {
    char* id = fmu_get_model_identifier(c.path);
    if (c.id == NULL) {
      EXPECT_EQ(NULL, id) << c.path;
    } else {
      EXPECT_STREQ(c.id, id) << c.path;
    }
    free(id);
  }
}

/* Refusals leave nothing behind and say why. */
TEST_F(FmuTest, Refusals)
{
  ASSERT_NO_FATAL_FAILURE(load(kModel2));
  const std::string failed = "Code generation failed for unknown reasons.\n";
  const struct {
    const char* args;
    std::string message;
  } cases[] = {
      {"-L fmu -o /", "Can't derive an FMU model identifier from /\n"},
      {"-L fmu3 -o ..", "Can't derive an FMU model identifier from ..\n"},
      {"-L fmu2 -o missing/unit", "Can't create FMU base directory missing/unit\n"},
      {"-L fmu3 -w -o unit", "Error: -w needs the booleanizer, which this build does not have.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(1, run(std::string("generate_monitor -n 0 ") + c.args)) << c.args;
    EXPECT_EQ(c.message + failed + failed, take_err()) << c.args;
  }
  EXPECT_NE(0, access("unit", F_OK));
  EXPECT_NE(0, access("missing", F_OK));
}

TEST_F(FmuTest, Fmi2UnitMatchesTheCMonitor)
{
  ASSERT_NO_FATAL_FAILURE(load(kModel2));
  ASSERT_EQ(0, run("generate_monitor -n 0 -L c -o cmon"));
  ASSERT_EQ(0, run("generate_monitor -n 0 -L fmu2 -o unit"));
  const std::string xml = text("unit/modelDescription.xml");
  /* The references the driver relies on. */
  for (const char* variable : {"name=\"a\" valueReference=\"0\"", "name=\"mode\" valueReference=\"1\"",
                               "name=\"w\" valueReference=\"2\"",
                               "name=\"_output\" valueReference=\"3\"",
                               "name=\"_soft_reset\" valueReference=\"4\"",
                               "<Unknown index=\"4\" dependencies=\"\" dependenciesKind=\"\"/>",
                               "<Item name=\"busy\" value=\"0\"/>"}) {
    EXPECT_NE(std::string::npos, xml.find(variable)) << variable << "\n" << xml;
  }
  std::string output;
  ASSERT_NO_FATAL_FAILURE(drive("2", attribute(xml, "guid"), output));
  /* Every verdict was met, out-of-model ones included. */
  const std::vector<int> seen = verdicts(output);
  ASSERT_EQ(4u, seen.size()) << output;
  for (int count : seen) EXPECT_LT(0, count) << output;

  /* Below level 3 the C monitor has no reset table and a soft reset is
     no reset: the unit still builds on it. */
  for (const char* level : {"1", "2"}) {
    ASSERT_EQ(0, run(std::string("generate_monitor -n 0 -L fmu -l ") + level + " -o low"));
    EXPECT_EQ(0, run_program({"cc", "-fsyntax-only", "-Wno-array-bounds", "-I" + headers,
                              "low/sources/all.c"}))
        << level;
  }
}

TEST_F(FmuTest, Fmi3UnitMatchesTheCMonitor)
{
  ASSERT_NO_FATAL_FAILURE(load(kModel3));
  ASSERT_EQ(0, run("generate_monitor -n 0 -L c -o cmon"));
  ASSERT_EQ(0, run("generate_monitor -n 0 -L Fmu3 -o unit"));
  const std::string xml = text("unit/modelDescription.xml");
  for (const char* variable :
       {"<Boolean name=\"arr\" valueReference=\"0\" causality=\"input\" "
        "variability=\"discrete\">\n   <Dimension start=\"3\"/>",
        "<Boolean start=\"false\" name=\"b\" valueReference=\"1\"",
        "<Enumeration declaredType=\"org.tesk.kavlo.enumeration\" start=\"0\" name=\"mode\" "
        "valueReference=\"2\"",
        "<Enumeration name=\"_output\" valueReference=\"3\"",
        "<Boolean name=\"_soft_reset\" valueReference=\"4\"",
        "<Float64 name=\"time\" valueReference=\"5\" causality=\"independent\"/>"}) {
    EXPECT_NE(std::string::npos, xml.find(variable)) << variable << "\n" << xml;
  }
  EXPECT_NE(std::string::npos, text("unit/sources/all.c")
                                   .find("static int dimension_table[] = {3, 1, 1, 1, 1, 1};\n"));
  std::string output;
  ASSERT_NO_FATAL_FAILURE(drive("3", attribute(xml, "instantiationToken"), output));
  const std::vector<int> seen = verdicts(output);
  ASSERT_EQ(4u, seen.size()) << output;
  for (int v = RV_UNKNOWN; v <= RV_FALSE; ++v) EXPECT_LT(0, seen[v]) << output;
}

/* FMI 3 groups the elements of an array: an array of arrays is refused
   with an error, and the tool goes on. */
TEST_F(FmuTest, MultiDimensionalArraysAreRefused)
{
  ASSERT_NO_FATAL_FAILURE(load("MODULE main\n"
                               "VAR m : array 0..1 of array 0..1 of boolean; b : boolean;\n"
                               "LTLSPEC m[0][1] U b\n"));
  EXPECT_EQ(1, run("generate_monitor -n 0 -L fmu3 -o unit"));
  EXPECT_EQ(0u, take_err().find("Multi-dimensional ZDL arrays encountered!\n"));
  EXPECT_NE(0, access("unit/modelDescription.xml", F_OK));
  EXPECT_EQ(0, run("generate_monitor -n 0 -L dot -o mon"));
}

}  // namespace
