// The expression daggifier: which subexpressions are counted and replaced
// by introduced names under the thresholds, and how the introduced DEFINEs
// and the statistics are written.
#include "compile_model_env.h"
#include "write_env.h"

#include "base/core/compile/compileDaggify.h"
#include <regex>

#include "base/core/opt/opt.h"

namespace {

class DaggifierTest : public CompileModelTest {
 protected:
  hash_ptr info = nullptr;
  hash_ptr defines = nullptr;

  void SetUp() override
  {
    CompileModelTest::SetUp();
    info = new_assoc();
    defines = new_assoc();
    Compile_reset_dag_hits(env);
  }
  void TearDown() override
  {
    Compile_destroy_dag_info(env, info, defines);
    free_assoc(info);
    free_assoc(defines);
    CompileModelTest::TearDown();
  }

  /* Counts the expressions, then rewrites each; the rewritten texts joined
     by " ; ". */
  std::string daggify(const std::vector<node_ptr>& exprs)
  {
    for (node_ptr e : exprs) Compile_make_dag_info(env, e, info);
    std::string result;
    for (node_ptr e : exprs) {
      if (!result.empty()) result += " ; ";
      result += str(Compile_convert_to_dag(env, st, e, info, defines));
    }
    return result;
  }

  std::string written_defines()
  {
    return written_by([&](FILE* f) { Compile_write_dag_defines(env, f, defines); });
  }

  node_ptr eq(const char* a, const char* b) { return n(EQUAL, var(a), var(b)); }
};

TEST_F(DaggifierTest, SharedSubexpressionsUnderTheDefaultThresholds)
{
  node_ptr x_y = eq("x", "y");
  node_ptr deep = n(AND, x_y, var("z"));
  node_ptr ag = n(AG, n(AND, var("a"), var("b")));
  struct Run {
    const char* what;
    std::vector<node_ptr> exprs;
    const char* text;
    int introduced;
  };
  const Run runs[] = {
      {"depth 1 twice stays", {n(NOT, x_y), n(OR, x_y, var("w"))}, "!(x = y) ; (x = y | w)", 0},
      {"depth 1 three times", {n(NOT, x_y), n(OR, x_y, var("w")), n(IMPLIES, x_y, var("w"))},
       "!__expr@ ; (__expr@ | w) ; (__expr@ -> w)", 1},
      {"depth 2 twice", {n(NOT, deep), n(OR, deep, var("w"))}, "!__expr@ ; (__expr@ | w)", 1},
      {"temporal operator kept, operand shared", {ag, n(NOT, ag), n(OR, ag, var("w"))},
       "AG __expr@ ; !(AG __expr@) ; (AG __expr@ | w)", 1},
      {"leaves never", {var("x"), var("x"), var("x"), n(TRUEEXP)}, "x ; x ; x ; TRUE", 0},
  };
  for (const Run& r : runs) {
    Compile_destroy_dag_info(env, info, defines);
    const std::string text = std::regex_replace(daggify(r.exprs), std::regex("__expr[0-9]+"), "__expr@");
    EXPECT_EQ(r.text, text) << r.what;
    int entries = 0;
    assoc_foreach(defines, [](void*, void*, void* c) { ++*(int*)c; return 0; }, &entries);
    EXPECT_EQ(r.introduced, entries) << r.what;
  }
}

TEST_F(DaggifierTest, OptionsChangeTheThresholds)
{
  node_ptr x_y = eq("x", "y");
  set_daggifier_counter_threshold(opts(), 2);
  EXPECT_NE(std::string::npos, daggify({n(NOT, x_y), n(OR, x_y, var("w"))}).find("__expr"));
}

TEST_F(DaggifierTest, WithoutTablesOnlyNormalises)
{
  node_ptr e = NodeMgr_new_node(nm, AND, var("a"), var("b"));
  node_ptr r = Compile_convert_to_dag(env, st, e, nullptr, defines);
  EXPECT_EQ(n(AND, var("a"), var("b")), r);
}

TEST_F(DaggifierTest, IntroducedDefinesHitsAndStatistics)
{
  node_ptr shared = n(AND, eq("x", "y"), var("z"));
  const std::string text = daggify({n(NOT, shared), n(OR, shared, var("w")), n(IFF, shared, var("w"))});
  EXPECT_EQ(2u, Compile_get_dag_hits(env)); /* the name reused twice after its introduction */

  set_verbose_level(opts(), 1);
  testing::internal::CaptureStderr();
  const std::string written = written_defines();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(written, std::regex("-- Symbols introduced by the dumper:\n"
                                                   "DEFINE __expr[0-9]+ := \\(x = y & z\\) ;\n\n")))
      << written;
  EXPECT_NE(std::string::npos, log.find("-- occurrences: 4\n")) << log;

  take_err();
  Compile_print_dag_stats(env, defines);
  const std::string stars(80, '*');
  EXPECT_EQ(stars + "\n DAG Statistics:\n\tNumber of introduced defines: 1\n\tNumber of hits: 2\n" + stars +
                "\n",
            take_err());

  SymbLayer_ptr layer = SymbTable_create_layer(st, "dag", LAYER_INSERT_DEFAULT);
  Compile_declare_dag_defines(layer, defines);
  EXPECT_EQ(1, SymbLayer_get_defines_num(layer));
}

TEST_F(DaggifierTest, NothingIntroducedWritesNothing)
{
  daggify({eq("x", "y")});
  EXPECT_EQ("", written_defines());
}

TEST_F(DaggifierTest, RecordsCountOccurrencesAndDepth)
{
  node_ptr shared = n(AND, eq("x", "y"), var("z"));
  node_ptr record = Nil;
  for (int i = 0; i < 3; ++i) record = Compile_make_dag_info(env, shared, info);
  ASSERT_NE(Nil, record);
  EXPECT_EQ(3u, Compile_dag_info_get_count(record));
  EXPECT_EQ(2u, Compile_dag_info_get_depth(record));
  EXPECT_TRUE(Compile_dag_info_is_shareable(record));
  /* the inner comparison is counted once for all repetitions */
  EXPECT_EQ(1u, Compile_dag_info_get_count(find_assoc(info, eq("x", "y"))));
  EXPECT_EQ(Nil, Compile_make_dag_info(env, n(AG, shared), info));
  EXPECT_EQ(Nil, Compile_make_dag_info(env, var("x"), info));
}

}  // namespace
