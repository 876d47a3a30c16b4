/* The monitor code writers run through generate_monitor on small models:
   the ZDL module read back into a model that instantiates it, built and
   checked for its invariant over the reachable states; the refusals of
   the command's targets. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "base/core/mc/mcInvar.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/StreamMgr.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/shell/rvCmd.h"

namespace {

/* Two booleans that the property watches, a counter it does not. */
const char* const kModel =
    "MODULE main\n"
    "VAR a : boolean; b : boolean; c : 0..2;\n"
    "ASSIGN init(a) := FALSE;\n"
    "  next(a) := case c = 2 : TRUE; TRUE : {a, b}; esac;\n"
    "  init(c) := 0; next(c) := c < 2 ? c + 1 : 0;\n"
    "LTLSPEC G (a -> F b)\n";

class RvCodegenTest : public testing::Test {
 protected:
  KavloEnv_ptr env = nullptr;
  std::string dir;
  std::string cwd;
  FILE* out = nullptr;
  char* out_buf = nullptr;
  size_t out_len = 0;
  FILE* err = nullptr;
  char* err_buf = nullptr;
  size_t err_len = 0;

  void SetUp() override
  {
    char name[] = "/tmp/rv_codegen_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    dir = name;
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof(here)));
    cwd = here;
    /* The writers put their files in the current directory. */
    ASSERT_EQ(0, chdir(dir.c_str()));
    KavloCore_init_data();
    env = KavloEnv_create();
    FP_V_E pairs[][2] = {{TeskLite_Init, TeskLite_Quit},
                         {KavloCmd_init, KavloCmd_quit},
                         {Tesk_Init, Tesk_Quit}};
    KavloCore_init(env, pairs, 3);
    out = open_memstream(&out_buf, &out_len);
    StreamMgr_set_output_stream(StreamMgr_get(env), out);
    err = open_memstream(&err_buf, &err_len);
    StreamMgr_set_error_stream(StreamMgr_get(env), err);
  }

  void TearDown() override
  {
    KavloCore_quit(env);
    KavloEnv_destroy(env);
    free(out_buf);
    free(err_buf);
    if (chdir(cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << cwd;
    std::vector<std::string> names = list_dir();
    for (const std::string& f : names) unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
  }

  std::vector<std::string> list_dir()
  {
    std::vector<std::string> names;
    for (const char* f : {"m.zdl", "i.zdl", "mon.zdl", "mon.dot", "mon.c", "mon.h", "mon.py",
                          "libmon.so", "drive.py", "trace.txt", "obs.txt"}) {
      names.push_back(f);
    }
    return names;
  }

  std::string take(FILE* f, char*& buf, size_t& len)
  {
    fflush(f);
    std::string s(buf, len);
    fseek(f, 0, SEEK_SET);
    len = 0;
    return s;
  }
  std::string take_err() { return take(err, err_buf, err_len); }
  std::string take_out() { return take(out, out_buf, out_len); }

  void write_file(const std::string& name, const std::string& text)
  {
    FILE* f = fopen(name.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs(text.c_str(), f);
    fclose(f);
  }

  int run(const std::string& line) { return Cmd_execute_command_line(env, line.c_str()); }

  void load_and_monitor(const char* model, const std::string& build_options = "-n 0")
  {
    write_file("m.zdl", model);
    ASSERT_EQ(0, run("read_model -i m.zdl"));
    ASSERT_EQ(0, run("go"));
    ASSERT_EQ(0, run("build_monitor " + build_options));
  }
};

std::string read_file(const std::string& path)
{
  std::string text;
  FILE* f = fopen(path.c_str(), "r");
  if (f == NULL) return "<missing>";
  int c;
  while ((c = fgetc(f)) != EOF) text += (char)c;
  fclose(f);
  return text;
}

bool has(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(RvCodegenTest, TheZdlModuleReadsBackBuildsAndHasExactlyOneVerdict)
{
  for (int level : {1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    KavloCore_reset(env);
    /* The module's parameters are the observables: the booleans. */
    write_file("obs.txt", "a\nb\n");
    ASSERT_NO_FATAL_FAILURE(load_and_monitor(kModel, "-n 0 -C obs.txt"));
    ASSERT_EQ(0, run("generate_monitor -n 0 -L ZDL -l " + std::to_string(level) + " -o mon"))
        << take_err();
    const std::string module = read_file("mon.zdl");
    if (level > 2) {
      EXPECT_EQ(0u, module.find("MODULE mon (a, b, _reset)\n\nVAR\n  _loc     : 0 .. ")) << module;
      EXPECT_TRUE(has(module, "  _rloc := _reset ? case\n")) << module;
      EXPECT_TRUE(has(module, "  init(_loc) := 1;\n  next(_loc) := case\n    ((_rloc = "))
          << module;
      EXPECT_TRUE(has(module, "INVARSPEC\n  count(_true, _false, _unknown, _error) = 1;\n"));
    } else {
      EXPECT_EQ(0u, module.find("MODULE mon (a, b)\n\nVAR\n  _loc     : 0 .. ")) << module;
      EXPECT_FALSE(has(module, "_rloc")) << module;
      EXPECT_TRUE(has(module, "  init(_loc) := case\n    (TRUE & ")) << module;
      EXPECT_FALSE(has(module, "INVARSPEC")) << module;
    }
    EXPECT_TRUE(has(module, "  _error   := (_loc = 0);\n"));

    /* A model that feeds the module free inputs. */
    write_file("i.zdl", std::string("MODULE main\nVAR x : boolean; y : boolean; r : boolean;\n") +
                            (level > 2 ? "  m : mon(x, y, r);\n" : "  m : mon(x, y);\n") +
                            "INVARSPEC m._valid | m._error\n"
                            /* free inputs leave the model: the error location is reached */
                            "INVARSPEC !m._error\n" + module);
    KavloCore_reset(env);
    take_err();
    ASSERT_EQ(0, run("read_model -i i.zdl")) << take_err();
    ASSERT_EQ(0, run("go")) << take_err();
    PropDbAccessor_ptr props = PropDbAccessor_get(env);
    int count = 0;
    while (PropDbAccessor_get_prop_at_index(props, count) != NULL) ++count;
    ASSERT_EQ(level > 2 ? 3 : 2, count);
    for (int i = 0; i < count; ++i) {
      Prop_ptr prop = PropDbAccessor_get_prop_at_index(props, i);
      Mc_check_invar_with_strategy(env, prop, FORWARD, NULL, false);
      EXPECT_EQ(i == count - 1 ? Prop_False : Prop_True, Prop_get_status(prop)) << i << take_out();
    }
  }
}

TEST_F(RvCodegenTest, TheZdlWriterTakesOnlyTheObservableCube)
{
  ASSERT_NO_FATAL_FAILURE(load_and_monitor(kModel));
  take_err();
  /* A cube of other variables than the observables is refused. */
  EXPECT_EQ(1, run("generate_monitor -n 0 -L zdl -v \"a & b & c = 0\" -o mon"));
  EXPECT_EQ("The zdl target takes the monitor's observable variables only.\n"
            "Code generation failed for unknown reasons.\n",
            take_err());
  EXPECT_EQ("<missing>", read_file("mon.zdl"));
  EXPECT_EQ(0, run("generate_monitor -n 0 -L zdl -o mon"));
  EXPECT_EQ("", take_err());
}

TEST_F(RvCodegenTest, DotAndUnknownTargets)
{
  ASSERT_NO_FATAL_FAILURE(load_and_monitor(kModel));
  take_err();
  EXPECT_EQ(0, run("generate_monitor -n 0 -L dot -o mon"));
  EXPECT_EQ(0u, read_file("mon.dot").find("digraph {\n"));
  EXPECT_EQ(1, run("generate_monitor -n 0 -L xyz -o mon"));
  const std::string text = take_err();
  EXPECT_EQ(0u, text.find("Invalid target language: xyz\nusage: generate_monitor [-h]")) << text;
}
