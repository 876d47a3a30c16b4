/* The hierarchy package, the dump walk, the dumper base, and the ZDL and
   debug dumpers. */
#include <fcntl.h>

#include "base/core/hrc/dumpers/HrcDumperDebug.h"
#include "base/core/hrc/dumpers/HrcDumperXml.h"
#include "base/core/hrc/dumpers/HrcDumperZdl.h"
#include "base/core/hrc/dumpers/HrcDumper_private.h"
#include "base/core/hrc/tests/hrc_fixture.h"

namespace {

const std::string RULE = "-- " + std::string(79, '=') + "\n";

/* A header with its title at the given indentation. */
std::string header(const std::string& title, const std::string& indent = "")
{
  std::string s = "\n" + indent + RULE;
  if (title.empty()) return s;
  const int spaces = (79 - (int)title.size() - 3) / 2 - 1;
  return s + indent + "-- " + std::string(spaces, ' ') + title + "\n" + indent + RULE;
}

const char* const counter_model =
    "MODULE counter(enable)\n"
    "VAR c : 0..3;\n"
    "ASSIGN init(c) := 0; next(c) := c + 1;\n"
    "MODULE main\n"
    "VAR a : counter(TRUE); b : counter(FALSE);\n"
    "CONSTANTS red, green;\n"
    "INVARSPEC NAME low := a.c < 3;\n";

using HrcDumpTest = HrcTest;

TEST_F(HrcDumpTest, PackageHoldsAnEmptyRootAndTheFactories)
{
  HrcNode_ptr root = hierarchy();
  ASSERT_NE(nullptr, root);
  EXPECT_TRUE(HrcNode_is_leaf(root));
  EXPECT_EQ(Nil, HrcNode_get_name(root));

  auto factories = HrcDumperFactories_get(env);
  EXPECT_EQ(HrcDumperZdl_create, HrcDumperFactories_get_factory(factories, HDF_ZDL));
  EXPECT_EQ(HrcDumperXml_create, HrcDumperFactories_get_factory(factories, HDF_XML));
  EXPECT_EQ(HrcDumperDebug_create, HrcDumperFactories_get_factory(factories, HDF_DEBUG));

  /* quit destroys the hierarchy, whatever it holds by then */
  HrcNode_ptr c = HrcNode_create(env);
  HrcNode_attach_child(root, c);
  hrc_pkg_quit(env);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_HRC_HIERARCHY));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_HRC_DUMPER_FACTORIES));
  hrc_pkg_init(env);
  ASSERT_NE(nullptr, hierarchy());
  EXPECT_TRUE(HrcNode_is_leaf(hierarchy()));
}

TEST_F(HrcDumpTest, Formats)
{
  const struct {
    const char* text;
    HrcDumperFormat format;
  } cases[] = {{"debug", HDF_DEBUG}, {"zdl", HDF_ZDL}, {"xml", HDF_XML}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.format, HrcDumperFormat_from_string(c.text));
    EXPECT_STREQ(c.text, HrcDumperFormat_to_string(c.format));
  }
  for (const char* bad : {"XML", "zdl ", "", "smv"}) {
    EXPECT_EQ(HDF_INVALID, HrcDumperFormat_from_string(bad)) << bad;
  }
  EXPECT_EQ(nullptr, HrcDumperFormat_to_string(HDF_INVALID));
  EXPECT_STREQ("debug, zdl, xml", HrcDumperFormat_get_available());

  HrcDumperFactories_ptr f = HrcDumperFactories_create();
  EXPECT_EQ(nullptr, HrcDumperFactories_get_factory(f, HDF_XML));
  HrcDumperFactories_set_factory(f, HrcDumperDebug_create, HDF_XML);
  EXPECT_EQ(HrcDumperDebug_create, HrcDumperFactories_get_factory(f, HDF_XML));
  EXPECT_EXIT(HrcDumperFactories_set_factory(f, HrcDumperZdl_create, HDF_INVALID),
              testing::ExitedWithCode(4), "HrcDumperFactories_set_factory: reached invalid code");
  EXPECT_EXIT(HrcDumperFactories_get_factory(f, (HrcDumperFormat)9), testing::ExitedWithCode(4),
              "HrcDumperFactories_get_factory: reached invalid code");
  HrcDumperFactories_destroy(f);
  HrcDumperFactories_destroy(NULL);
}

TEST_F(HrcDumpTest, DebugTraceOfAnEmptyModule)
{
  HrcNode_set_name(hierarchy(), atom("main"));
  std::string lists;
  for (const char* l : {"LIST_SYMBOLS", "LIST_SYMBOLS", "LIST_SYMBOLS", "LIST_SYMBOLS",
                        "LIST_SYMBOLS", "LIST_SYMBOLS", "LIST_SYMBOLS", "LIST_ASSIGNS",
                        "LIST_CONSTRAINTS", "LIST_FAIRNESS", "LIST_SPECS"}) {
    lists += std::string("    Begin HDS_") + l + "\n    End HDS_" + l + "\n";
  }
  EXPECT_EQ("Begin HDS_HRC_TOP\n"
            "Begin HDS_LIST_MODS\n"
            "Begin HDS_MOD\n"
            "    Begin End HDS_MOD_NAME\n"
            "    Begin HDS_LIST_MOD_FORMAL_PARAMS\n"
            "    End HDS_LIST_MOD_FORMAL_PARAMS\n"
            "    Begin HDS_LIST_MOD_INSTANCES\n"
            "    End HDS_LIST_MOD_INSTANCES\n" +
                lists +
                "End HDS_MOD\n"
                "End HDS_LIST_MODS\n"
                "Begin HDS_COMPILER_INFO\n"
                "    Begin HDS_LIST_SYNTAX_ERRORS\n"
                "    End HDS_LIST_SYNTAX_ERRORS\n"
                "End HDS_COMPILER_INFO\n"
                "End HDS_HRC_TOP\n",
            dump(HDF_DEBUG));
}

TEST_F(HrcDumpTest, DebugTraceOfItemsAndExtensionDeclarations)
{
  build_from_model(hierarchy(),
                   "MODULE main\nVAR x : boolean;\nPRED x;\nMIRROR x;\nJUSTICE x;\n");
  ASSERT_EQ(1, Olist_get_size(HrcNode_get_preds(hierarchy())));
  const std::string trace = dump(HDF_DEBUG);
  EXPECT_NE(std::string::npos,
            trace.find("    Begin HDS_LIST_SYMBOLS\n        Begin End HDS_SYMBOL\n"
                       "    End HDS_LIST_SYMBOLS\n"));
  EXPECT_NE(std::string::npos, trace.find("    Begin End HDS_JUSTICE\n"));
  EXPECT_EQ(std::string::npos, trace.find("PRED"));

  /* the ZDL dumper leaves the extension declarations out too */
  const std::string zdl = dump(HDF_ZDL);
  EXPECT_EQ(std::string::npos, zdl.find("PRED"));
  EXPECT_NE(std::string::npos, zdl.find("    JUSTICE x;\n\n"));
}

TEST_F(HrcDumpTest, ZdlLayoutWithModuleSuffix)
{
  build_from_model(hierarchy(), counter_model);
  EXPECT_EQ(header("") + header("") +
                "MODULE main\n"
                "    VAR\n"
                "        a : counter_hrc(TRUE);\n"
                "        b : counter_hrc(FALSE);\n"
                "    CONSTANTS red, green;\n"
                "\n"
                "    INVARSPEC NAME low := a.c < 3;\n"
                "\n" +
                header("End of module") + header("") +
                "MODULE counter_hrc(enable)\n"
                "    VAR\n"
                "        c : 0 .. 3;\n"
                "\n"
                "    ASSIGN\n"
                "        init(c) := 0;\n"
                "        next(c) := c + 1;\n"
                "\n" +
                header("End of module"),
            dump(HDF_ZDL, true));
}

TEST_F(HrcDumpTest, ZdlWithoutIndentationAndAnEmptyModule)
{
  build_from_model(hierarchy(), counter_model);
  const std::string flat = dump(HDF_ZDL, false, false);
  EXPECT_NE(std::string::npos, flat.find("\nVAR\nc : 0 .. 3;\n"));
  EXPECT_NE(std::string::npos, flat.find("\nASSIGN\ninit(c) := 0;\n"));
  EXPECT_EQ(std::string::npos, flat.find("\n "));

  HrcNode_cleanup(hierarchy());
  HrcNode_set_name(hierarchy(), atom("main"));
  EXPECT_EQ(header("") + header("") + "MODULE main\n" + header("End of module"), dump(HDF_ZDL));
}

TEST_F(HrcDumpTest, ZdlSyntaxErrorsFollowTheModules)
{
  HrcNode_set_name(hierarchy(), atom("main"));
  EXPECT_EQ(Nil, read_model("MODULE main\nVAR x : boolean;\nINIT x & ;\n"));
  take_err();
  const std::string text = dump(HDF_ZDL);
  const std::string tail = header("Syntactic Errors", "    ") +
                           "        -- File " + first_error_file() +
                           ": line 3: at token \";\": syntax error\n" +
                           header("End of Syntactic Errors", "    ");
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
}

TEST_F(HrcDumpTest, ZdlErrorLineWithoutFileAndToken)
{
  char* buf = nullptr;
  size_t len = 0;
  HrcDumper_ptr zdl = HrcDumperZdl_create(env, open_memstream(&buf, &len));
  HrcDumperInfo info = HrcDumperInfo();
  info.stage = HRC_STAGE_BEGIN | HRC_STAGE_END;
  info.error_lineno = 4;
  info.error_message = "unexpected end of file";
  HrcDumper_dump_snippet(zdl, HDS_ERROR, &info);
  HrcDumper_destroy(zdl);
  EXPECT_EQ("-- File stdin: line 4: : unexpected end of file\n", std::string(buf, len));
  free(buf);
}

/* A base dumper on a memory stream, for the operations of the base. */
class HrcDumperBaseTest : public HrcTest {
 protected:
  char* buf = nullptr;
  size_t len = 0;
  HrcDumper_ptr dumper = nullptr;

  void SetUp() override
  {
    HrcTest::SetUp();
    dumper = HrcDumper_create(env, open_memstream(&buf, &len));
  }
  void TearDown() override
  {
    if (dumper != nullptr) HrcDumper_destroy(dumper);
    free(buf);
    HrcTest::TearDown();
  }
  std::string text()
  {
    fflush(dumper->output);
    return std::string(buf, len);
  }
  node_ptr type_of(const char* decl)
  {
    node_ptr modules = read_model(std::string("MODULE main VAR v : ") + decl + ";");
    EXPECT_NE(Nil, modules) << decl;
    if (modules == Nil) return Nil;
    node_ptr var_decl = node_get_left(node_get_right(node_get_left(modules)));
    return node_get_right(node_get_left(node_get_left(var_decl)));
  }
};

TEST_F(HrcDumperBaseTest, DeclaredTypes)
{
  const struct {
    const char* decl;
    const char* text;
  } cases[] = {
      {"boolean", "boolean"},
      {"0..3", "0 .. 3"},
      {"{a, b, c}", "{a, b, c}"},
      {"{1, x, FALSE}", "{1, x, FALSE}"},
      {"unsigned word[8]", "unsigned word[8]"},
      {"signed word[4]", "signed word[4]"},
      {"array 0..3 of unsigned word[8]", "array 0 .. 3 of unsigned word[8]"},
      {"array word[2] of array 1..2 of boolean", "array word[2] of array 1 .. 2 of boolean"},
  };
  for (const auto& c : cases) {
    const size_t before = text().size();
    HrcDumper_dump_type(dumper, type_of(c.decl));
    EXPECT_EQ(c.text, text().substr(before)) << c.decl;
  }

  node_ptr integer = type_of("integer");
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { HrcDumper_dump_type(dumper, integer); }));
  EXPECT_NE(std::string::npos, take_err().find("Type 222 not supported by hrc emitter."));
}

TEST_F(HrcDumperBaseTest, IndentationAndSnippets)
{
  HrcDumper_inc_indent(dumper);
  HrcDumper_inc_indent(dumper);
  hrc_dumper_nl(dumper);
  hrc_dumper_print(dumper, "a");
  hrc_dumper_print(dumper, "b");
  hrc_dumper_nl(dumper);
  HrcDumper_inc_indent(dumper);
  HrcDumper_enable_indentation(dumper, false);
  hrc_dumper_print(dumper, "c");
  EXPECT_EQ("\n        ab\nc", text());

  HrcDumperInfo info = HrcDumperInfo();
  info.stage = HRC_STAGE_BEGIN;
  for (int kind : {1, 18, 20, 38}) {
    EXPECT_TRUE(ErrorMgr_guard(errmgr(), [&] {
      HrcDumper_dump_snippet(dumper, (HrcDumperSnippet)kind, &info);
    })) << kind;
  }
  for (int kind : {0, 19, 39}) {
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
      HrcDumper_dump_snippet(dumper, (HrcDumperSnippet)kind, &info);
    })) << kind;
    EXPECT_NE(std::string::npos, take_err().find("Unexpected node " + std::to_string(kind)));
  }
  EXPECT_EXIT(dumper->dump_comment(dumper, "x"), testing::ExitedWithCode(4),
              "hrc_dumper_dump_comment: reached invalid code");
}

TEST_F(HrcDumperBaseTest, OutputStreamsStayOpenOtherFilesAreClosed)
{
  FILE* out = StreamMgr_get_output_stream(streams());
  HrcDumper_ptr on_output = HrcDumperZdl_create(env, out);
  HrcDumper_destroy(on_output);
  EXPECT_GE(fprintf(out, "%s", ""), 0);
  EXPECT_NE(-1, fcntl(fileno(out), F_GETFD));

  TempFile scratch;
  FILE* file = scratch.open();
  const int fd = fileno(file);
  HrcDumper_destroy(HrcDumperXml_create(env, file));
  EXPECT_EQ(-1, fcntl(fd, F_GETFD));
}

/* Dumps that fail: the result is 1, the error is reported, what was
   written stays written. */
TEST_F(HrcDumpTest, FailingDumps)
{
  const struct {
    const char* model;
    HrcDumperFormat format;
    const char* message;
  } cases[] = {
      {"MODULE main\nFUN f : boolean -> boolean;\n", HDF_ZDL,
       "Unexpected type of list of symbols"},
      {"MODULE main\nFUN f : boolean -> boolean;\n", HDF_XML,
       "Unexpected type of list of symbols"},
      {"MODULE main\nVAR x : integer;\n", HDF_ZDL, "Type 222 not supported by hrc emitter."},
      {"MODULE main\nVAR x : real;\n", HDF_XML, "Type 223 not supported by hrc emitter."},
  };
  for (const auto& c : cases) {
    HrcNode_cleanup(hierarchy());
    node_ptr modules = read_model(c.model);
    ASSERT_NE(Nil, modules) << c.model;
    node_ptr decl = node_get_left(node_get_right(node_get_left(modules)));
    node_ptr item = node_get_left(node_get_left(decl));
    HrcNode_set_name(hierarchy(), atom("main"));
    if (node_get_type(decl) == FUN) HrcNode_add_function(hierarchy(), cons(node_get_left(item), node_get_right(item)));
    else HrcNode_add_state_variable(hierarchy(), cons(node_get_left(item), node_get_right(item)));

    std::string text;
    EXPECT_EQ(1, dump_model(c.format, text)) << c.model;
    EXPECT_NE(std::string::npos, take_err().find(c.message)) << c.model;
    EXPECT_FALSE(text.empty());
  }

  /* urgent assignments: left to the extension layer by the ZDL and debug
     dumpers, written by the XML one */
  HrcNode_cleanup(hierarchy());
  HrcNode_set_name(hierarchy(), atom("main"));
  HrcNode_add_urgent_assign(hierarchy(), assign(atom("x"), number(1)));
  std::string text;
  EXPECT_EQ(1, dump_model(HDF_ZDL, text));
  EXPECT_NE(std::string::npos, take_err().find("Unexpected node 19"));
  EXPECT_EQ(1, dump_model(HDF_DEBUG, text));
  take_err();
  EXPECT_EQ(0, dump_model(HDF_XML, text));
  EXPECT_NE(std::string::npos, text.find("<UrgentAssign lineno="));
}

TEST_F(HrcDumpTest, ModuleTypeDumpedOnceAtItsFirstInstance)
{
  build_from_model(hierarchy(),
                   "MODULE leaf VAR b : boolean;\n"
                   "MODULE pair VAR l : leaf; r : leaf;\n"
                   "MODULE main VAR p : pair; q : leaf; s : pair;\n");
  const std::string trace = dump(HDF_ZDL);
  const size_t main_at = trace.find("MODULE main");
  const size_t pair_at = trace.find("MODULE pair");
  const size_t leaf_at = trace.find("MODULE leaf");
  EXPECT_LT(main_at, pair_at);
  EXPECT_LT(pair_at, leaf_at);
  EXPECT_EQ(trace.rfind("MODULE leaf"), leaf_at);
  EXPECT_EQ(trace.rfind("MODULE pair"), pair_at);
  EXPECT_NE(std::string::npos, trace.find("        p : pair;\n        q : leaf;\n        s : pair;\n"));
}

TEST_F(HrcDumpTest, VerboseDumpLogsDone)
{
  HrcNode_set_name(hierarchy(), atom("main"));
  OptsHandler_set_option_value(opts(), "verbose_level", "1");
  char* logged = nullptr;
  size_t logged_len = 0;
  FILE* log = open_memstream(&logged, &logged_len);
  void* previous = KavloEnv_set_or_replace_value(env, ENV_LOGGER, Logger_create(log));
  dump(HDF_DEBUG);
  Logger_destroy(LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, previous))); /* closes log */
  EXPECT_EQ("  done.\n", std::string(logged, logged_len));
  free(logged);
}

}  // namespace
