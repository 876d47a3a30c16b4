/* Output files, the pager, output redirection and opening files for
   reading along a search path. */
#include <sys/stat.h>

#include "base/core/opt/opt.h"
#include "base/shell/cmd/tests/shell_fixture.h"

namespace {

class IoTest : public ShellTest {};

TEST_F(IoTest, FileOpenDash)
{
  const struct {
    const char* mode;
    FILE* file;
    const char* name;
  } cases[] = {{"r", stdin, "stdin"}, {"w", stdout, "stdout"}, {"a", stdin, "stdin"}};
  for (auto& c : cases) {
    char* name = NULL;
    EXPECT_EQ(Cmd_file_open(env, "-", c.mode, &name, true), c.file) << c.mode;
    EXPECT_STREQ(name, c.name);
    Mem_free(name);
  }
}

TEST_F(IoTest, FileOpenSearchesOpenPathForReading)
{
  ASSERT_EQ(mkdir(path("lib").c_str(), 0700), 0);
  write_file("lib/script", "x");
  ASSERT_TRUE(OptsHandler_set_option_value(opts(), OPEN_PATH, ("nowhere:" + path("lib")).c_str()));
  char* name = NULL;
  FILE* f = Cmd_file_open(env, "script", "r", &name, false);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(name), path("lib") + "/script");
  fclose(f);
  Mem_free(name);

  /* writing does not search */
  EXPECT_EQ(Cmd_file_open(env, path("no/such").c_str(), "w", NULL, true), nullptr);
  EXPECT_EQ(take_err(), "");
}

TEST_F(IoTest, FileSearchOrder)
{
  ASSERT_EQ(mkdir(path("a").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(path("b").c_str(), 0700), 0);
  write_file("b/x", "");
  write_file("a/y", "");
  std::string list = path("a") + "::" + path("b");
  char* found = Utils_file_search("x", list.c_str(), "r");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found), path("b") + "/x");
  Mem_free(found);
  found = Utils_file_search("y", list.c_str(), "r");
  EXPECT_EQ(std::string(found), path("a") + "/y");
  Mem_free(found);
  EXPECT_EQ(Utils_file_search("z", list.c_str(), "e"), nullptr);

  /* "." stands for the name itself and comes first */
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  write_file("x", "");
  found = Utils_file_search("x", ".:b", "r");
  EXPECT_STREQ(found, "x");
  Mem_free(found);
  found = Utils_file_search("x", NULL, "e");
  EXPECT_STREQ(found, "x");
  Mem_free(found);
  ASSERT_EQ(chdir("/"), 0);

  found = Utils_path_search("sh");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found).substr(std::string(found).size() - 3), "/sh");
  Mem_free(found);
}

TEST_F(IoTest, OutputFilesAndRedirection)
{
  EXPECT_EQ(CmdOpenFile(env, NULL), nullptr);
  EXPECT_EQ(take_err(), "CmdOpenFile: file name is NULL\n");
  EXPECT_EQ(CmdOpenFile(env, path("no/file").c_str()), nullptr);
  EXPECT_EQ(take_err(), "Unable to open file \"" + path("no/file") + "\".\n");

  FILE* previous = NULL;
  std::string file = path("r.txt");
  ASSERT_EQ(Cmd_redirect_output_keep_previous(env, file.c_str(), &previous), 0);
  EXPECT_EQ(previous, out);
  run("echo redirected");
  Cmd_restore_output(env, true, previous);
  run("echo back");
  EXPECT_EQ(read_file(file), "redirected \n");
  EXPECT_EQ(take_out(), "back \n");
  EXPECT_EQ(Cmd_redirect_output_keep_previous(env, path("no/file").c_str(), &previous), 1);
  EXPECT_EQ(previous, nullptr);
  take_err();

  setenv("PAGER", ("cat > " + path("paged")).c_str(), 1);
  ASSERT_EQ(Cmd_redirect_output_keep_previous(env, NULL, &previous), 0);
  run("echo paged");
  Cmd_restore_output(env, false, previous);
  unsetenv("PAGER");
  EXPECT_EQ(read_file(path("paged")), "paged \n");
}

}  // namespace
