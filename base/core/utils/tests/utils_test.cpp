/* Tests of the string, number, path, file and option-scanning utilities. */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/core/utils/StringMacro.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/utils.h"
#include "tests/support/temp_file.h"

namespace {

/* Runs Utils_getopt to the end and records what each call returned. */
struct ScanResult {
  std::string trace; /* "a b=x ? -1" */
  int optind;
  std::string err;
};

ScanResult scan(std::vector<std::string> words, const char* optstring)
{
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(&w[0]);
  Utils_getopt_state st;
  Utils_getopt_state_init(&st);
  ScanResult r;
  testing::internal::CaptureStderr();
  for (int guard = 0; guard < 20; ++guard) {
    int c = Utils_getopt(&st, (int)argv.size(), argv.data(), optstring);
    if (!r.trace.empty()) r.trace += ' ';
    if (c == -1) {
      r.trace += "-1";
      break;
    }
    r.trace += (char)c;
    if (st.optarg != NULL) r.trace += std::string("=") + st.optarg;
  }
  r.err = testing::internal::GetCapturedStderr();
  r.optind = st.optind;
  return r;
}

}  // namespace

/* ------------------------------------------------------------ Utils_getopt */

TEST(UtilsGetopt, ScansTableOfCommandLines)
{
  struct Case {
    std::vector<std::string> words;
    const char* optstring;
    const char* trace;
    int optind;
    const char* err;
  } cases[] = {
      {{"cmd", "-a", "-bx", "-b", "y", "z"}, "ab:", "a b=x b=y -1", 5, ""},
      {{"cmd", "-ab", "file"}, "ab", "a b -1", 2, ""},
      {{"cmd", "-a", "--", "-b"}, "ab", "a -1", 3, ""},
      {{"cmd", "-a", "-", "-b"}, "ab", "a -1", 2, ""},
      {{"cmd"}, "ab", "-1", 1, ""},
      {{"cmd", "-ax", "-b"}, "ab", "a ? b -1", 3, "cmd: unknown option x\n"},
      {{"cmd", "-:"}, "a:", "? -1", 2, "cmd: unknown option :\n"},
      {{"cmd", "-a"}, "a:", "? -1", 2, "cmd: a requires an argument\n"},
      {{"cmd", "-a", "-b"}, "a:b", "a=-b -1", 3, ""},
  };
  for (const Case& c : cases) {
    ScanResult r = scan(c.words, c.optstring);
    EXPECT_EQ(r.trace, c.trace) << c.optstring << " " << c.words.size();
    EXPECT_EQ(r.optind, c.optind) << c.trace;
    EXPECT_EQ(r.err, c.err) << c.trace;
  }
}

TEST(UtilsGetopt, StateInitAndRestart)
{
  Utils_getopt_state st;
  st.optarg = (char*)"x";
  st.optind = 7;
  st.nextchar = (char*)"y";
  EXPECT_EQ(Utils_getopt_state_init(&st), &st);
  EXPECT_EQ(st.optarg, nullptr);
  EXPECT_EQ(st.optind, 0);
  EXPECT_EQ(st.nextchar, nullptr);
}

/* ------------------------------------------------------------------ numbers */

TEST(UtilsNumbers, StrToIntTable)
{
  struct Case {
    const char* text;
    int result;
    int value; /* the int after the call; it starts as 77 */
  } cases[] = {
      {"12", 0, 12},
      {"-5", 0, -5},
      {"  42", 0, 42},
      {"42 ", 0, 42},
      {"42\t \t", 0, 42},
      {"12abc", 1, 77},
      {"12 abc", 1, 77},
      {"1.5", 1, 77},
      {"", 1, 77},
      {"   ", 1, 77},
      {"abc", 1, 77},
      {"2147483647", 0, INT_MAX},
      {"-2147483648", 0, INT_MIN},
      {"4294967296", 1, 0},
      {"2147483648", 1, INT_MIN},
      {"99999999999999999999", 1, -1},
  };
  for (const Case& c : cases) {
    int v = 77;
    EXPECT_EQ(Utils_str_to_int(c.text, &v), c.result) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
  }
  int v = 77;
  EXPECT_EQ(Utils_str_to_int(NULL, &v), 1);
  EXPECT_EQ(v, 77);
}

TEST(UtilsNumbers, StrToLong)
{
  long v = 7;
  EXPECT_EQ(Utils_str_to_long("4294967296", &v), 0);
  EXPECT_EQ(v, 4294967296L);
  EXPECT_EQ(Utils_str_to_long("-3 \t", &v), 0);
  EXPECT_EQ(v, -3);
  v = 7;
  EXPECT_EQ(Utils_str_to_long("3x", &v), 1);
  EXPECT_EQ(Utils_str_to_long("", &v), 1);
  EXPECT_EQ(Utils_str_to_long("99999999999999999999999", &v), 1);
  EXPECT_EQ(v, 7);
}

TEST(UtilsNumbers, StrToIntWithEnd)
{
  char* end = NULL;
  int v = 0;
  const char* text = "123,rest";
  EXPECT_EQ(Utils_strtoint(text, &end, &v), 0);
  EXPECT_EQ(v, 123);
  EXPECT_EQ(end, text + 3);
  v = 5;
  EXPECT_EQ(Utils_strtoint("3000000000", NULL, &v), 1);
  EXPECT_EQ(Utils_strtoint("-99999999999999999999", NULL, &v), 1);
  EXPECT_EQ(v, 5);
}

TEST(UtilsNumbers, IntToStrAndTextSize)
{
  for (int n : {0, 1, 9, 10, 99, 100, 12345, -1, -10, -12345, INT_MAX, INT_MIN}) {
    char* text = Utils_int_to_str(n);
    EXPECT_EQ(std::string(text), std::to_string(n));
    EXPECT_GE(Utils_int_text_size(n), (int)strlen(text) + 1) << n;
    Mem_free(text);
  }
  EXPECT_EQ(Utils_int_text_size(1), 2);
  EXPECT_EQ(Utils_int_text_size(10), 3);
  EXPECT_EQ(Utils_int_text_size(11), 4);
  EXPECT_EQ(Utils_int_text_size(0), 2);
  EXPECT_EQ(Utils_int_text_size(-100), 5);
}

TEST(UtilsNumbers, BitLengthAndCompare)
{
  const std::pair<uint64_t, int> cases[] = {
      {0, 1}, {1, 1}, {2, 2}, {3, 2}, {255, 8}, {256, 9}, {UINT64_MAX, 64}};
  for (auto& c : cases) EXPECT_EQ(Utils_bit_length(c.first), c.second) << c.first;
  int v[] = {5, 2, 9, 2};
  qsort(v, 4, sizeof(int), Utils_int_ptr_compare);
  EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{2, 2, 5, 9}));
}

TEST(UtilsNumbers, BufferChecksExitWithCode5)
{
  EXPECT_EXIT(SNPRINTF_CHECK(10, 10), testing::ExitedWithCode(5),
              ":[0-9]+:.*: String buffer overflow$");
  EXPECT_EXIT(SNPRINTF_CHECK(-1, 10), testing::ExitedWithCode(5),
              ":[0-9]+:.*: Error in buffer writing$");
  SNPRINTF_CHECK(9, 10); /* fits: returns */
}

/* -------------------------------------------------------------------- texts */

TEST(UtilsTexts, CaseAndEmptiness)
{
  char text[] = "Mixed_case 1z";
  EXPECT_STREQ(Utils_str_toupper(text), "MIXED_CASE 1Z");
  EXPECT_EQ(Utils_strcasecmp("abc", "ABC"), 0);
  EXPECT_LT(Utils_strcasecmp("A", "b"), 0);
  EXPECT_TRUE(Utils_is_string_null_or_empty(NULL));
  EXPECT_TRUE(Utils_is_string_null_or_empty(""));
  EXPECT_FALSE(Utils_is_string_null_or_empty(" "));
}

TEST(UtilsTexts, XmlEscaping)
{
  char* buf = NULL;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  Utils_fprint_xml_escaped("a b\n\t!\"&'<>#z\x7f", f);
  Utils_fprint_xml_escaped(NULL, f);
  fclose(f);
  EXPECT_STREQ(buf, "a&#032;b&#010;&#009;&#033;&quot;&amp;&apos;&lt;&gt;#z\x7f");
  free(buf);
}

/* ------------------------------------------------------------------- paths */

TEST(UtilsPaths, StripAndDirname)
{
  struct Case {
    const char* path;
    const char* stripped;
    const char* no_ext;
    const char* dir;
  } cases[] = {
      {"/a/b/model.zdl", "model.zdl", "model", "/a/b"},
      {"model.tar.gz", "model.tar.gz", "model.tar", ""},
      {"/model", "model", "model", ""},
      {"dir/.hidden", ".hidden", "", "dir"},
      {"a.b/c", "c", "c", "a.b"},
      {"dir/", "", "", "dir"},
  };
  for (const Case& c : cases) {
    char buf[64];
    EXPECT_STREQ(Utils_strip_path(c.path), c.stripped) << c.path;
    Utils_strip_path_and_extension(c.path, buf, sizeof(buf));
    EXPECT_STREQ(buf, c.no_ext) << c.path;
    Utils_get_dirname(c.path, buf, sizeof(buf));
    EXPECT_STREQ(buf, c.dir) << c.path;
  }
}

TEST(UtilsPaths, CopiesAreCutToTheBuffer)
{
  char buf[5];
  memset(buf, 'z', sizeof(buf));
  Utils_strip_path_and_extension("/x/abcdefgh.c", buf, sizeof(buf));
  EXPECT_STREQ(buf, "abcd");
  Utils_get_dirname("/longdirectory/f", buf, sizeof(buf));
  EXPECT_STREQ(buf, "/lon");
}

/* ------------------------------------------------------------------- files */

TEST(UtilsFiles, Queries)
{
  TempDir d;
  std::string f = d.write("data.txt", "x");
  std::string hard = d.path + "/hard";
  ASSERT_EQ(link(f.c_str(), hard.c_str()), 0);

  EXPECT_TRUE(Utils_file_exists(f.c_str()));
  EXPECT_FALSE(Utils_file_exists((d.path + "/none").c_str()));
  EXPECT_FALSE(Utils_file_is_executable(f.c_str()));
  chmod(f.c_str(), 0700);
  EXPECT_TRUE(Utils_file_is_executable(f.c_str()));

  std::string created = d.path + "/created";
  EXPECT_TRUE(Utils_file_is_writable(created.c_str()));
  EXPECT_TRUE(Utils_file_exists(created.c_str()));
  EXPECT_FALSE(Utils_file_is_writable((d.path + "/no/such").c_str()));

  EXPECT_TRUE(Utils_files_are_the_same(f.c_str(), hard.c_str()));
  EXPECT_FALSE(Utils_files_are_the_same(f.c_str(), created.c_str()));
  EXPECT_FALSE(Utils_files_are_the_same(f.c_str(), (d.path + "/none").c_str()));

  EXPECT_TRUE(Utils_dir_contains_file("data.txt", d.path.c_str()));
  EXPECT_FALSE(Utils_dir_contains_file("data", d.path.c_str()));
  EXPECT_FALSE(Utils_dir_contains_file("data.txt", (d.path + "/none").c_str()));

  std::string list = "/nonexistent:;" + d.path + ";/also/none";
  EXPECT_TRUE(Utils_path_list_contains_file("data.txt", list.c_str(), ":;"));
  EXPECT_FALSE(Utils_path_list_contains_file("other", list.c_str(), ":;"));
  EXPECT_FALSE(Utils_path_list_contains_file("data.txt", "", ":"));
}

TEST(UtilsFiles, OpenForReadingRefusesDirectories)
{
  TempDir d;
  std::string f = d.write("data.txt", "x");
  FILE* file = Utils_file_open_for_reading(f.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(fgetc(file), 'x');
  fclose(file);

  errno = 0;
  EXPECT_EQ(Utils_file_open_for_reading(d.path.c_str()), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Utils_file_open_for_reading((d.path + "/none").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST(UtilsFiles, CopyStream)
{
  std::string content(5000, 'q');
  content += "end";
  FILE* in = fmemopen(&content[0], content.size(), "r");
  char* buf = NULL;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  EXPECT_TRUE(Utils_copy_stream(in, out));
  fclose(in);
  fclose(out);
  EXPECT_EQ(std::string(buf, len), content);
  free(buf);

  /* A write that falls short is reported. */
  char small[10];
  FILE* in2 = fmemopen(&content[0], content.size(), "r");
  FILE* out2 = fmemopen(small, sizeof(small), "w");
  setvbuf(out2, NULL, _IONBF, 0);
  EXPECT_FALSE(Utils_copy_stream(in2, out2));
  fclose(in2);
  fclose(out2);
}

TEST(UtilsFiles, TempFileIsCreatedAndKept)
{
  TempDir d;
  std::string dir_slash = d.path + "/";
  char* a = Utils_get_temp_filename_in_dir(dir_slash.c_str(), "tmpXXXXXX");
  char* b = Utils_get_temp_filename_in_dir(d.path.c_str(), "tmpXXXXXX");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(a).rfind(d.path + "/tmp", 0), 0u) << a;
  EXPECT_EQ(strstr(a, "//"), nullptr) << a;
  EXPECT_STRNE(a, b);
  /* The file stays, so the name cannot be taken by anyone else. */
  struct stat st;
  ASSERT_EQ(stat(a, &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(Utils_file_exists(b));
  Mem_free(a);
  Mem_free(b);
}

TEST(UtilsFiles, TempFileDefaultDirAndFallbacks)
{
  TempDir d;
  const char* old = getenv("TEMPDIR");
  std::string saved = old ? old : "";
  setenv("TEMPDIR", d.path.c_str(), 1);
  char* a = Utils_get_temp_filename_in_dir(NULL, "envXXXXXX");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(a).rfind(d.path + "/env", 0), 0u) << a;
  Mem_free(a);
  if (old) setenv("TEMPDIR", saved.c_str(), 1);
  else unsetenv("TEMPDIR");

  /* An unusable directory falls back to the current directory. */
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir(d.path.c_str()), 0);
  char* b = Utils_get_temp_filename_in_dir("/no/such/dir", "cwdXXXXXX");
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(strncmp(b, "cwd", 3), 0) << b;
  EXPECT_TRUE(Utils_file_exists((d.path + "/" + b).c_str()));
  Mem_free(b);

  /* Both attempts failing gives null. */
  EXPECT_EQ(Utils_get_temp_filename_in_dir("/no/such/dir", "no/such/XXXXXX"), nullptr);
  /* A template without XXXXXX is refused by mkstemp. */
  EXPECT_EQ(Utils_get_temp_filename_in_dir(d.path.c_str(), "plain"), nullptr);
}

TEST(UtilsFiles, ExpandHome)
{
  const char* home = getenv("HOME");
  if (home == NULL) GTEST_SKIP() << "HOME not set";
  char* p = Utils_expand_home("~/x");
  EXPECT_EQ(std::string(p), std::string(home) + "/x");
  Mem_free(p);
}

/* ---------------------------------------------------------- macro expansion */

namespace {
StringMacro make_macro(const char* symbol, int kind, const char* format)
{
  StringMacro m;
  m.symbol = symbol;
  m.kind = kind;
  m.format = format;
  return m;
}
StringMacro int_macro(const char* symbol, int value)
{
  StringMacro m = make_macro(symbol, STRING_MACRO_INT, "%d");
  m.value.i = value;
  return m;
}
StringMacro text_macro(const char* symbol, const char* value, int kind = STRING_MACRO_TEXT)
{
  StringMacro m = make_macro(symbol, kind, "%s");
  m.value.s = value;
  return m;
}
}  // namespace

TEST(StringMacro, ExpandsEveryOccurrence)
{
  char buf[64] = "prefix_@k_@k";
  StringMacro k = int_macro("@k", 12);
  apply_string_macro_expansion(&k, buf, sizeof(buf));
  EXPECT_STREQ(buf, "prefix_12_12");

  StringMacro d = make_macro("@d", STRING_MACRO_DOUBLE, "%.2f");
  d.value.d = 1.5;
  char buf2[32] = "@d/@d";
  apply_string_macro_expansion(&d, buf2, sizeof(buf2));
  EXPECT_STREQ(buf2, "1.50/1.50");

  /* Any unknown kind is a text. */
  StringMacro t = text_macro("@f", "model", 3);
  char buf3[32] = "@f_invar_n@n";
  apply_string_macro_expansion(&t, buf3, sizeof(buf3));
  EXPECT_STREQ(buf3, "model_invar_n@n");
}

TEST(StringMacro, InsertedTextIsNotExpandedAgain)
{
  char buf[32] = "a@b@";
  StringMacro m = text_macro("@", "@@");
  apply_string_macro_expansion(&m, buf, sizeof(buf));
  EXPECT_STREQ(buf, "a@@b@@");

  char shrink[32] = "xxAxxBxx";
  StringMacro s = text_macro("xx", "");
  apply_string_macro_expansion(&s, shrink, sizeof(shrink));
  EXPECT_STREQ(shrink, "AB");

  char none[16] = "nothing";
  apply_string_macro_expansion(&m, none, sizeof(none));
  EXPECT_STREQ(none, "nothing");
}

TEST(StringMacro, ExactFitAndOverflow)
{
  char fits[8] = "@k@k";
  StringMacro k = int_macro("@k", 123);
  apply_string_macro_expansion(&k, fits, sizeof(fits)); /* 6 chars + NUL */
  EXPECT_STREQ(fits, "123123");

  char tight[7] = "@k@k";
  StringMacro big = int_macro("@k", 1234);
  EXPECT_EXIT(apply_string_macro_expansion(&big, tight, sizeof(tight)),
              testing::ExitedWithCode(5), "apply_string_macro_expansion: String buffer overflow$");
}

TEST(StringMacro, FormattingLimitsAndForbiddenKind)
{
  std::string long_value(256, 'v');
  char buf[1024] = "@x";
  StringMacro m = text_macro("@x", long_value.c_str());
  EXPECT_EXIT(apply_string_macro_expansion(&m, buf, sizeof(buf)), testing::ExitedWithCode(5),
              "String buffer overflow$");
  std::string ok_value(255, 'v');
  StringMacro ok = text_macro("@x", ok_value.c_str());
  apply_string_macro_expansion(&ok, buf, sizeof(buf));
  EXPECT_EQ(std::string(buf), ok_value);

  char buf2[16] = "@n";
  StringMacro bad = text_macro("@n", "x", STRING_MACRO_NOT_ALLOWED);
  EXPECT_EXIT(apply_string_macro_expansion(&bad, buf2, sizeof(buf2)),
              testing::ExitedWithCode(4), "apply_string_macro_expansion: reached invalid code");
}
