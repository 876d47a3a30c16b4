/* Inlining: the conjunction set of a formula's top-level definitions, the
   inlined formula, the cache, and random conjunctions whose inlined form
   conjoined with the definitions keeps the truth table. */
#include "base/core/opt/opt.h"
#include "base/core/rbc/tests/rbc_env.h"

namespace {

class InlineTest : public RbcTest {
 protected:
  /* The truth table over variables 0..n-1. */
  std::vector<bool> table(Rbc_t f, int n) { return table_of(f, n); }
};

TEST_F(InlineTest, DefinitionsAreSubstituted)
{
  const Rbc_t x = var(0), y = var(1), a = var(2), b = var(3), c = var(4);
  const Rbc_t ab = AND(a, b);
  const Rbc_t f = AND(AND(x, IFF(y, ab)), OR(y, c));
  InlineResult_ptr ir = RbcInline_apply(m, f);
  ConjSet_ptr set = InlineResult_get_conj_set(ir);
  EXPECT_EQ(ConjSet_get_size(set), 2);
  EXPECT_EQ(ConjSet_get_assignment(set, x), T());
  EXPECT_EQ(ConjSet_get_assignment(set, y), ab);
  EXPECT_EQ(InlineResult_get_original_f(ir), f);
  EXPECT_EQ(InlineResult_get_inlined_f(ir), OR(ab, c));
  EXPECT_EQ(InlineResult_get_c(ir), AND(x, IFF(y, ab)));
  EXPECT_EQ(table(InlineResult_get_inlined_f_and_c(ir), 5), table(f, 5));
  EXPECT_EQ(InlineResult_get_inlined_f_and_c(ir), InlineResult_get_inlined_f_and_c(ir));
  const std::string printed = written_by([&](FILE* out) { ConjSet_print(set, out); });
  EXPECT_EQ(printed.rfind("ConjSet:\n", 0), 0u);
  EXPECT_TRUE(contains(printed, "X0 := TRUE\n(flat) := TRUE\n")) << printed;
  EXPECT_TRUE(contains(printed, "X1 := (AND ")) << printed;
  InlineResult_release(ir);
}

TEST_F(InlineTest, NegatedConjunctAndNegatedEquivalence)
{
  const Rbc_t x = var(0), y = var(1), a = var(2), b = var(3);
  const Rbc_t f = AND(AND(NOT(x), NOT(IFF(y, OR(a, b)))), OR(x, a));
  InlineResult_ptr ir = RbcInline_apply(m, f);
  ConjSet_ptr set = InlineResult_get_conj_set(ir);
  EXPECT_EQ(ConjSet_get_assignment(set, x), F());
  EXPECT_EQ(ConjSet_get_assignment(set, y), NOT(OR(a, b)));
  /* the simplified formula holds a as a conjunct as well */
  EXPECT_EQ(ConjSet_get_assignment(set, a), T());
  EXPECT_EQ(InlineResult_get_inlined_f(ir), T());
  EXPECT_EQ(table(InlineResult_get_inlined_f_and_c(ir), 4), table(f, 4));
  InlineResult_release(ir);
}

TEST_F(InlineTest, TheDefinitionWithFewerVariablesStays)
{
  const Rbc_t y = var(0), a = var(1), b = var(2), c = var(3), d = var(4);
  const Rbc_t abc = AND(AND(a, b), c);
  for (int order = 0; order < 2; order++) {
    ConjSet_ptr set = ConjSet_create(m);
    ConjSet_add_var_assignment(set, y, order == 0 ? abc : d);
    ConjSet_add_var_assignment(set, y, order == 0 ? d : abc);
    EXPECT_EQ(ConjSet_get_assignment(set, y), d);
    EXPECT_EQ(ConjSet_get_size(set), 1);
    ConjSet_ptr copy = ConjSet_copy(set);
    ConjSet_ptr other = ConjSet_create(m);
    ConjSet_add_var_assignment(other, y, abc);
    ConjSet_add_var_assignment(other, a, c);
    ConjSet_inherit_from(copy, other);
    EXPECT_EQ(ConjSet_get_assignment(copy, y), d);
    EXPECT_EQ(ConjSet_get_assignment(copy, a), c);
    EXPECT_EQ(ConjSet_get_assignment(set, a), nullptr);
    ConjSet_destroy(other);
    ConjSet_destroy(copy);
    ConjSet_destroy(set);
  }
}

TEST_F(InlineTest, CyclesTerminate)
{
  const Rbc_t y = var(0), z = var(1), w = var(2);
  ConjSet_ptr set = ConjSet_create(m);
  ConjSet_add_var_assignment(set, y, NOT(z));
  ConjSet_add_var_assignment(set, z, y);
  ConjSet_add_var_assignment(set, w, AND(y, z));
  ConjSet_flattenize(set);
  /* z is flattened inside y's flattening and keeps y; y becomes ¬y */
  EXPECT_EQ(ConjSet_substitute(set, z), y);
  EXPECT_EQ(ConjSet_substitute(set, y), NOT(y));
  EXPECT_EQ(ConjSet_substitute(set, w), F());
  /* the definitions cannot all hold */
  EXPECT_EQ(ConjSet_conjoin(set, T()), F());
  ConjSet_destroy(set);
}

TEST_F(InlineTest, SecondApplicationIsCachedAndSilent)
{
  capture_log();
  OptsHandler_set_int_option_value(opts(), VERBOSE_LEVEL, 3);
  const Rbc_t f = AND(var(0), IFF(var(1), OR(var(2), var(3))));
  InlineResult_ptr first = RbcInline_apply(m, f);
  EXPECT_EQ(take_log(), "Rbc: starting inlining ... \nRBC: end of inlining\n");
  InlineResult_ptr second = RbcInline_apply(m, f);
  EXPECT_EQ(second, first);
  EXPECT_EQ(take_log(), "");
  InlineResult_ptr copy = InlineResult_copy(first);
  EXPECT_NE(copy, first);
  EXPECT_EQ(InlineResult_get_inlined_f(copy), InlineResult_get_inlined_f(first));
  InlineResult_release(copy);
  InlineResult_release(second);
  InlineResult_release(first);
  /* a formula holding the cached one as a conjunct reuses its definitions */
  const Rbc_t g = AND(f, OR(var(1), var(4)));
  InlineResult_ptr ir = RbcInline_apply(m, g);
  EXPECT_EQ(ConjSet_get_assignment(InlineResult_get_conj_set(ir), var(0)), T());
  EXPECT_EQ(table(InlineResult_get_inlined_f_and_c(ir), 5), table(g, 5));
  InlineResult_release(ir);
  OptsHandler_set_int_option_value(opts(), VERBOSE_LEVEL, 0);
}

TEST_F(InlineTest, RandomConjunctionsKeepTheirTruthTable)
{
  std::mt19937 rng(99);
  for (int round = 0; round < 300; round++) {
    const int n = 2 + (int)(rng() % 9);
    /* conjuncts: literals, definitions of variables and other formulas */
    Formula f{'T', 0, {}};
    const int k = 1 + (int)(rng() % 6);
    for (int i = 0; i < k; i++) {
      Formula conj;
      const int kind = (int)(rng() % 3);
      const Formula v{'v', (int)(rng() % (unsigned)n), {}};
      if (kind == 0) conj = rng() % 2 ? v : Formula{'!', 0, {v}};
      else if (kind == 1) conj = Formula{'=', 0, {v, random_formula(rng, n, 3)}};
      else conj = random_formula(rng, n, 3);
      f = Formula{'&', 0, {f, conj}};
    }
    const Rbc_t h = build(m, f);
    if (Rbc_IsConstant(m, h)) continue;
    InlineResult_ptr ir = RbcInline_apply(m, h);
    ASSERT_EQ(table(InlineResult_get_inlined_f_and_c(ir), n), table_of(f, n)) << round;
    /* the inlined formula holds wherever the original does */
    const std::vector<bool> orig = table_of(f, n);
    const std::vector<bool> inl = table(InlineResult_get_inlined_f(ir), n);
    for (size_t a = 0; a < orig.size(); a++) {
      if (orig[a]) {
        ASSERT_TRUE(inl[a]) << round;
      }
    }
    InlineResult_release(ir);
  }
}

}  // namespace
