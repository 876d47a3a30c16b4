/* Renamings (substitution and shifting, plain and logical) and the
   writers. */
#include <limits.h>

#include "base/core/rbc/tests/rbc_env.h"

namespace {

TEST_F(RbcTest, ShiftAndSubstitution)
{
  const Rbc_t x1 = var(1), x2 = var(2);
  const Rbc_t f = AND(x1, NOT(x2));
  EXPECT_EQ(Rbc_Shift(m, f, 3), AND(var(4), NOT(var(5))));
  EXPECT_EQ(Rbc_Shift(m, T(), 3), T());
  EXPECT_EQ(Rbc_Shift(m, NOT(f), 1), NOT(AND(var(2), NOT(var(3)))));
  int same[6] = {0, 3, 3, 3, 4, 5};
  EXPECT_EQ(Rbc_Subst(m, f, same), F());
  const Rbc_t ab = AND(var(3), var(4));
  Rbc_t subst_rbc[5] = {var(0), ab, x2, var(3), var(4)};
  EXPECT_EQ(Rbc_SubstRbc(m, x1, subst_rbc), ab);
  EXPECT_EQ(Rbc_SubstRbc(m, NOT(x2), subst_rbc), NOT(x2));
  EXPECT_EQ(Rbc_SubstRbc(m, F(), subst_rbc), F());
}

TEST_F(RbcTest, LogicalRenamings)
{
  /* physical 5..8 are logical 0..3 */
  const int phy2log[9] = {-1, -1, -1, -1, -1, 0, 1, 2, 3};
  const int log2phy[6] = {5, 6, 7, 8, 9, 10};
  const Rbc_t f = IFF(var(5), AND(var(6), NOT(var(7))));
  EXPECT_EQ(Rbc_LogicalShift(m, f, 2, log2phy, phy2log), IFF(var(7), AND(var(8), NOT(var(9)))));
  const int subst[4] = {3, 0, 1, 2};
  EXPECT_EQ(Rbc_LogicalSubst(m, f, subst, log2phy, phy2log),
            IFF(var(8), AND(var(5), NOT(var(6)))));
  Rbc_t by_log[4] = {T(), var(1), var(2), var(3)};
  EXPECT_EQ(Rbc_LogicalSubstRbc(m, f, by_log, phy2log), AND(var(1), NOT(var(2))));
}

TEST_F(RbcTest, InvalidIndexStopsTheSubstitution)
{
  const Rbc_t f = AND(var(1), var(2));
  int subst[3] = {0, 1, INT_MAX};
  EXPECT_EXIT_1(Rbc_Subst(m, f, subst), "SubstLast: Tried to substitute an invalid index");
  const int phy2log[3] = {0, 1, 2};
  const int log2phy[3] = {0, 1, 2};
  EXPECT_EXIT_1(Rbc_LogicalSubst(m, f, subst, log2phy, phy2log),
                "LogicalSubstLast: Tried to substitute an invalid index");
}

TEST_F(RbcTest, RandomRenamingsKeepTheTruthTable)
{
  std::mt19937 rng(777);
  for (int round = 0; round < 120; round++) {
    const int n = 1 + (int)(rng() % 10);
    const Formula f = random_formula(rng, n, 2 + (int)(rng() % 5));
    const Rbc_t h = build(m, f);
    const int shift = (int)(rng() % 7);
    const auto shifted = [&](int i) { return i + shift; };
    ASSERT_EQ(table_of(Rbc_Shift(m, h, shift), n, shifted), table_of(f, n));
    /* a permutation of the variables */
    std::vector<int> perm(16);
    for (int i = 0; i < 16; i++) perm[(size_t)i] = i;
    std::shuffle(perm.begin(), perm.begin() + n, rng);
    const auto permuted = [&](int i) { return perm[(size_t)i]; };
    ASSERT_EQ(table_of(Rbc_Subst(m, h, perm.data()), n, permuted), table_of(f, n));
    /* every variable replaced by a random formula over other variables */
    std::vector<Formula> defs;
    std::vector<Rbc_t> subst_rbc;
    for (int i = 0; i < Rbc_ManagerCapacity(m); i++) {
      defs.push_back(random_formula(rng, 3, 2));
      subst_rbc.push_back(build(m, defs.back(), [](int j) { return 20 + j; }));
    }
    const Rbc_t g = Rbc_SubstRbc(m, h, subst_rbc.data());
    Formula composed = f;
    std::function<void(Formula&)> replace = [&](Formula& x) {
      if (x.op == 'v') {
        x = defs[(size_t)x.var];
        return;
      }
      for (Formula& k : x.kids) replace(k);
    };
    replace(composed);
    const auto outer = [](int j) { return 20 + j; };
    ASSERT_EQ(table_of(g, 3, outer), table_of(composed, 3)) << "round " << round;
  }
}

TEST_F(RbcTest, SexprWriter)
{
  EXPECT_EQ(sexpr(AND(var(1), NOT(var(2)))) == "(AND X1 (NOT X2))" ||
                sexpr(AND(var(1), NOT(var(2)))) == "(AND (NOT X2) X1)",
            true);
  EXPECT_EQ(sexpr(ITE(var(1), var(2), var(3))), "(ITE X1 X2 X3)");
  EXPECT_EQ(sexpr(NOT(ITE(var(1), var(2), var(3)))), "(NOT (ITE X1 X2 X3))");
  EXPECT_EQ(sexpr(NOT(var(3))), "(NOT X3)");
  EXPECT_EQ(sexpr(T()), "TRUE");
  EXPECT_EQ(sexpr(F()), "FALSE");
  /* a shared operand is written at each occurrence */
  const Rbc_t s = IFF(var(1), var(2));
  const std::string text = sexpr(ITE(var(3), s, NOT(s)));
  EXPECT_TRUE(text == "(IFF X3 (IFF X1 X2))" || text == "(IFF (IFF X1 X2) X3)" ||
              text == "(IFF X3 (IFF X2 X1))" || text == "(IFF (IFF X2 X1) X3)")
      << text;
  const Rbc_t t = AND(var(3), OR(var(1), var(2)));
  const std::string twice = sexpr(ITE(var(0), t, AND(t, var(2))));
  EXPECT_EQ(std::count(twice.begin(), twice.end(), 'X'), 8) << twice;
}

TEST_F(RbcTest, GdlWriter)
{
  const Rbc_t inner = AND(var(1), var(2));
  const Rbc_t f = AND(inner, var(3));
  const std::string g = written_by([&](FILE* out) { Rbc_OutputGdl(m, f, out); });
  EXPECT_EQ(g.rfind("graph: {\n", 0), 0u);
  EXPECT_EQ(g.back(), '}');
  EXPECT_TRUE(contains(g, "    node: { title: \"and_1\" }\n")) << g;
  EXPECT_TRUE(contains(g, "edge: { sourcename: \"and_1\" targetname: \"x3\" }\n")) << g;
  EXPECT_TRUE(contains(g, "edge: { sourcename: \"and_1\" targetname: \"and_")) << g;
  EXPECT_TRUE(contains(g, "    node: { title: \"x1\" }\n")) << g;
  EXPECT_EQ(std::count(g.begin(), g.end(), '\n'), 1 + 5 + 4) << g;
  /* a shared vertex: one node line, two edges */
  const Rbc_t s = IFF(var(1), var(2));
  const Rbc_t d = IFF(AND(s, var(3)), AND(s, var(0)));
  const std::string gs = written_by([&](FILE* out) { Rbc_OutputGdl(m, d, out); });
  size_t iff_nodes = 0, pos = 0;
  while ((pos = gs.find("node: { title: \"iff_", pos)) != std::string::npos) {
    iff_nodes++;
    pos++;
  }
  EXPECT_EQ(iff_nodes, 2u) << gs;
}

TEST_F(RbcTest, DaVinciWriter)
{
  EXPECT_EQ(written_by([&](FILE* out) { Rbc_OutputDaVinci(m, var(2), out); }),
            "[ l(\"root\",n(\"\",[a(\"OBJECT\",\"\"),a(\"_GO\",\"box\")],[ "
            "l(\"e_1\",e(\"\",[a(\"EDGECOLOR\",\"blue\")],"
            "l(\"x2\",n(\"\",[a(\"OBJECT\",\"x2\"),a(\"COLOR\",\"#FFDDDD\"),a(\"BORDER\",\"double\"),"
            "a(\"_GO\",\"box\")],[]))))"
            "])) ]");
  const Rbc_t s = AND(var(1), var(2));
  const Rbc_t f = IFF(s, AND(s, var(3)));
  const std::string d = written_by([&](FILE* out) { Rbc_OutputDaVinci(m, f, out); });
  EXPECT_TRUE(contains(d, "l(\"iff_1\",n(\"\",[a(\"OBJECT\",\"<-->\"),a(\"COLOR\",\"#CCCCD7\"),"
                          "a(\"FONTFAMILY\",\"lucida\"),a(\"_GO\",\"ellipse\")],["))
      << d;
  EXPECT_TRUE(contains(d, "a(\"OBJECT\",\"/\\\"),a(\"COLOR\",\"#EEEEFF\")")) << d;
  /* the shared conjunction is written once and referenced once */
  size_t defs = 0, pos = 0;
  while ((pos = d.find("l(\"and_", pos)) != std::string::npos) {
    defs++;
    pos++;
  }
  EXPECT_EQ(defs, 2u) << d;
  EXPECT_TRUE(contains(d, "r(\"and_")) << d;
  EXPECT_EQ(std::count(d.begin(), d.end(), '('), std::count(d.begin(), d.end(), ')'));
  EXPECT_EQ(std::count(d.begin(), d.end(), '['), std::count(d.begin(), d.end(), ']'));
  /* complemented edges are dashed */
  const std::string n = written_by([&](FILE* out) { Rbc_OutputDaVinci(m, NOT(var(1)), out); });
  EXPECT_TRUE(contains(n, "a(\"EDGECOLOR\",\"#e0e0e0\"),a(\"EDGEPATTERN\",\"dashed\")")) << n;
}

}  // namespace
