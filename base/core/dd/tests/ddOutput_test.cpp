/* Decision-diagram output: DOT (rendered by graphviz when it is
   installed), daVinci, BLIF, node equations, factored forms, the vertex and
   minterm listings and the version line. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/dd/tests/dd_env.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/kddOutput.h"

namespace {

class DdOutputTest : public DdEnvTest {
 protected:
  bdd_ptr x = nullptr, y = nullptr, z = nullptr;

  void SetUp() override
  {
    DdEnvTest::SetUp();
    x = bdd_new_var_with_index(dd, 0);
    y = bdd_new_var_with_index(dd, 1);
    z = bdd_new_var_with_index(dd, 2);
  }
  void TearDown() override
  {
    for (bdd_ptr v : {x, y, z}) bdd_free(dd, v);
    DdEnvTest::TearDown();
  }
  /* Runs a writer on a memory stream; its text and result. */
  template <typename Writer>
  std::string written(Writer writer, int* result = nullptr)
  {
    char* buf = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&buf, &len);
    const int r = writer(fp);
    fclose(fp);
    std::string s(buf, len);
    free(buf);
    if (result != nullptr) *result = r;
    return s;
  }
  static int count(const std::string& s, const std::string& what)
  {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
    return n;
  }
};

TEST_F(DdOutputTest, DotOfOneVariableWithoutNames)
{
  int ok = 0;
  const std::string dot = written([&](FILE* fp) { return dd_dump_dot(dd, 1, &x, nullptr, nullptr, fp); }, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dot.rfind("digraph \"DD\" {\nsize = \"7.5,10\"\ncenter = true;\nedge [dir = none];\n", 0), 0u);
  EXPECT_NE(dot.find("\" 0 \" -> \"CONST NODES\"; \n}\n"), std::string::npos);
  EXPECT_NE(dot.find("\"F0\"; }\n"), std::string::npos);
  EXPECT_NE(dot.find("{ rank = same; \" 0 \";\n"), std::string::npos);
  EXPECT_NE(dot.find("\"F0\" -> \""), std::string::npos);
  EXPECT_NE(dot.find("[style = solid];\n"), std::string::npos);
  /* x's else edge is the complemented constant. */
  EXPECT_NE(dot.find("[style = dotted];\n"), std::string::npos);
  /* The one leaf is labelled twice. */
  EXPECT_EQ(count(dot, "[label = \"TRUE\"];\n"), 2);
  EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
}

TEST_F(DdOutputTest, DotRendersWithGraphviz)
{
  if (system("command -v dot > /dev/null 2>&1") != 0) GTEST_SKIP() << "graphviz is not installed";
  bdd_ptr f = bdd_ite(dd, x, y, z);
  bdd_ptr g = bdd_not(dd, f);
  bdd_ptr outs[2] = {f, g};
  const char* in[3] = {"a", "b", "c"};
  const char* on[2] = {"f", "nf"};
  const std::string dot = written([&](FILE* fp) { return dd_dump_dot(dd, 2, outs, in, on, fp); });
  TempDir dir;
  const std::string src = dir.write("dd.dot", dot), svg = dir.file("dd.svg");
  EXPECT_EQ(system(("dot -Tsvg " + src + " -o " + svg + " 2>/dev/null").c_str()), 0) << dot;
  const std::string rendered = file_text(svg);
  EXPECT_NE(rendered.find("<svg"), std::string::npos);
  for (const char* label : {"> a <", "> b <", "> c <", "f &#160;<", "nf &#160;<", ">TRUE<"}) {
    EXPECT_NE(rendered.find(label), std::string::npos) << label;
  }
  bdd_free(dd, f);
  bdd_free(dd, g);
}

TEST_F(DdOutputTest, ComplementedOutputInEveryFormat)
{
  bdd_ptr f = bdd_and(dd, x, y);
  bdd_ptr nf = bdd_not(dd, f);
  const char* in[3] = {"a", "b", "c"};
  EXPECT_NE(written([&](FILE* fp) { return dd_dump_dot(dd, 1, &nf, in, nullptr, fp); })
                .find("\"F0\" -> \"" ),
            std::string::npos);
  EXPECT_NE(written([&](FILE* fp) { return dd_dump_dot(dd, 1, &nf, in, nullptr, fp); })
                .find("[style = dotted];\n"),
            std::string::npos);
  const std::string dv = written([&](FILE* fp) { return dd_dump_davinci(dd, 1, &nf, in, nullptr, fp); });
  EXPECT_EQ(dv.rfind("[l(\"f0\",n(\"root\",[a(\"OBJECT\",\"f0\")],[e(\"edge\",[a(\"EDGECOLOR\",\"red\"),", 0), 0u);
  EXPECT_EQ(dv.substr(dv.size() - 6), ")]))]\n");
  EXPECT_NE(dv.find("a(\"OBJECT\",\"a\"),a(\"_GO\",\"ellipse\")]"), std::string::npos);
  /* The else edge of b's vertex (the complemented constant) is red; the
     shared TRUE leaf is written once, then referenced. */
  EXPECT_EQ(count(dv, "n(\"constant\""), 1);
  EXPECT_EQ(count(dv, "r(\""), 2);

  /* BLIF, exactly (identifiers number the vertices in the order they are
     met: a's vertex, b's vertex, the constant). */
  DdKernel* k = kernel();
  const std::string blif = written([&](FILE* fp) { return dd_dump_blif(dd, 1, &nf, in, nullptr, nullptr, fp); });
  const std::string expected = ".model DD\n.inputs a b\n.outputs f0\n"
                               ".names 2\n1\n"
                               ".names b 2 2 1\n11- 1\n0-0 1\n"
                               ".names a 1 2 0\n11- 1\n0-0 1\n"
                               ".names 0 f0\n0 1\n"
                               ".end\n";
  EXPECT_EQ(blif, expected);

  const std::string eq = written([&](FILE* fp) { return Kdd_WriteNodeEquations(k, 1, &nf, in, nullptr, fp); });
  EXPECT_EQ(eq.rfind("a * b * \n", 0), 0u);
  EXPECT_NE(eq.find("f0 = n"), std::string::npos);
  EXPECT_NE(eq.find("'\n[f0]\n"), std::string::npos);
  EXPECT_NE(eq.find(" = TRUE\n"), std::string::npos);

  const std::string ff = written([&](FILE* fp) { return Kdd_WriteFactoredForm(k, 1, &nf, in, nullptr, fp); });
  EXPECT_EQ(ff, "f0 = !(a * (b))");
  bdd_free(dd, f);
  bdd_free(dd, nf);
}

/* Every format writes the same text for the same diagram wherever its
   vertices lie: on fresh managers in which other diagrams took the memory
   first. */
TEST_F(DdOutputTest, SameTextWhereverTheVerticesLie)
{
  const char* in[6] = {"a", "b", "c", "d", "e", "g"};
  std::string first;
  for (int round = 0; round < 4; ++round) {
    if (round > 0) {
      TearDown();
      SetUp();
    }
    std::vector<bdd_ptr> others;
    for (int i = 0; i < 3 + 7 * round; ++i) {
      bdd_ptr u = bdd_new_var_with_index(dd, 3 + i % 3);
      bdd_ptr v = bdd_new_var_with_index(dd, 3 + (i + 1) % 3);
      others.push_back(i % 2 == 0 ? bdd_and(dd, u, v) : bdd_xor(dd, u, v));
      bdd_free(dd, u);
      bdd_free(dd, v);
    }
    bdd_ptr yz = bdd_xor(dd, y, z);
    bdd_ptr ny = bdd_not(dd, y);
    bdd_ptr f = bdd_ite(dd, x, yz, ny);
    bdd_ptr outs[2] = {f, yz};
    std::string text = written([&](FILE* fp) { return dd_dump_dot(dd, 2, outs, in, nullptr, fp); }) +
                       written([&](FILE* fp) { return dd_dump_davinci(dd, 2, outs, in, nullptr, fp); }) +
                       written([&](FILE* fp) { return dd_dump_blif(dd, 2, outs, in, nullptr, nullptr, fp); }) +
                       written([&](FILE* fp) { return Kdd_WriteNodeEquations(kernel(), 2, outs, in, nullptr, fp); });
    char* buf = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&buf, &len);
    FILE* saved = Kdd_GetReportStream(kernel());
    Kdd_SetReportStream(kernel(), fp);
    kddPrintNodeGraph(kernel(), f);
    Kdd_SetReportStream(kernel(), saved);
    fclose(fp);
    std::string listing(buf, len);
    free(buf);
    /* The values of the leaves are their expressions' addresses. */
    text += std::regex_replace(listing, std::regex("= !?[0-9.]+e\\+[0-9]+"), "= leaf");
    if (round == 0) first = text;
    else EXPECT_EQ(first, text) << "round " << round;
    for (bdd_ptr b : others) bdd_free(dd, b);
    for (bdd_ptr b : {f, yz, ny}) bdd_free(dd, b);
  }
}

TEST_F(DdOutputTest, FactoredFormsAndConstants)
{
  bdd_ptr t = bdd_true(dd), fa = bdd_false(dd);
  bdd_ptr o = bdd_or(dd, x, y);
  bdd_ptr outs[3] = {t, fa, o};
  const char* on[3] = {"t", "f", "o"};
  int ok = 0;
  const std::string ff =
      written([&](FILE* fp) { return Kdd_WriteFactoredForm(kernel(), 3, outs, nullptr, on, fp); }, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(ff, "t = CONST1\nf = CONST0\no = x0 + (x1)");
  for (bdd_ptr g : {t, fa, o}) bdd_free(dd, g);
}

TEST_F(DdOutputTest, LeafOnlyDumpHasIdentifierZero)
{
  bdd_ptr t = bdd_true(dd);
  const std::string dot = written([&](FILE* fp) { return dd_dump_dot(dd, 1, &t, nullptr, nullptr, fp); });
  EXPECT_NE(dot.find("\"F0\" -> \"0\" [style = solid];\n"), std::string::npos);
  EXPECT_EQ(count(dot, "\"0\" [label = \"TRUE\"];\n"), 2);
  const std::string dv = written([&](FILE* fp) { return dd_dump_davinci(dd, 1, &t, nullptr, nullptr, fp); });
  EXPECT_EQ(dv, "[l(\"f0\",n(\"root\",[a(\"OBJECT\",\"f0\")],[e(\"edge\",[a(\"EDGECOLOR\",\"blue\"),"
                "a(\"_DIR\",\"none\")],l(\"0\",n(\"constant\",[a(\"OBJECT\",\"TRUE\")],[])))]))]\n");
  bdd_free(dd, t);
}

TEST_F(DdOutputTest, FormatsWithoutGeneralLeavesRejectThem)
{
  ExprMgr_ptr exprs = ExprMgr_get(env);
  add_ptr ax = add_new_var_with_index(dd, 0);
  add_ptr three = add_leaf(dd, ExprMgr_number(exprs, 3));
  add_ptr f = add_ifthenelse(dd, ax, three, ax);
  int blif = -1, eq = -1, dot = -1;
  written([&](FILE* fp) { return dd_dump_blif(dd, 1, &f, nullptr, nullptr, nullptr, fp); }, &blif);
  written([&](FILE* fp) { return Kdd_WriteNodeEquations(kernel(), 1, &f, nullptr, nullptr, fp); }, &eq);
  const std::string d = written([&](FILE* fp) { return dd_dump_dot(dd, 1, &f, nullptr, nullptr, fp); }, &dot);
  EXPECT_EQ(blif, 0);
  EXPECT_EQ(eq, 0);
  EXPECT_EQ(dot, 1);
  EXPECT_NE(d.find("[label = \"3\"]"), std::string::npos);
  for (add_ptr g : {ax, three, f}) add_free(dd, g);
}

TEST_F(DdOutputTest, MintermListings)
{
  bdd_ptr f = bdd_and(dd, x, y);
  char* buf = nullptr;
  size_t len = 0;
  FILE* fp = open_memstream(&buf, &len);
  FILE* saved = Kdd_GetReportStream(kernel());
  Kdd_SetReportStream(kernel(), fp);
  EXPECT_EQ(dd_print_minterms(dd, f), 1);
  bdd_ptr nf = bdd_not(dd, f);
  EXPECT_EQ(dd_print_minterms(dd, nf), 1);
  bdd_ptr fa = bdd_false(dd);
  EXPECT_EQ(dd_print_minterms(dd, fa), 1);
  EXPECT_EQ(kddPrintNodeGraph(kernel(), f), 1);
  Kdd_SetReportStream(kernel(), saved);
  fclose(fp);
  const std::string s(buf, len);
  free(buf);
  EXPECT_EQ(s.rfind("11- TRUE\n0-- TRUE\n10- TRUE\nID = ", 0), 0u) << s;
  EXPECT_EQ(count(s, "index = "), 2);
  EXPECT_NE(s.find("E = !"), std::string::npos);
  int ok = 0;
  char* text = Kdd_MintermsToText(kernel(), nf, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_STREQ(text, "0-- TRUE\n10- TRUE\n");
  free(text);
  for (bdd_ptr g : {f, nf, fa}) bdd_free(dd, g);
}

TEST_F(DdOutputTest, VersionAndFailedWrites)
{
  EXPECT_EQ(written([](FILE* fp) { return Kdd_PrintPackageVersion(fp); }), "2.4.1\n");
  FILE* full = fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(dd_dump_dot(dd, 1, &x, nullptr, nullptr, full), 0);
  EXPECT_EQ(dd_dump_davinci(dd, 1, &x, nullptr, nullptr, full), 0);
  EXPECT_EQ(dd_dump_blif(dd, 1, &x, nullptr, nullptr, nullptr, full), 0);
  EXPECT_EQ(Kdd_WriteFactoredForm(kernel(), 1, &x, nullptr, nullptr, full), 0);
  fclose(full);
}

}  // namespace
