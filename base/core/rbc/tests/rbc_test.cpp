/* Circuits: the simplifications of the constructors, sharing, the walk,
   collection, and random formulas against their truth tables. */
#include "base/core/rbc/tests/rbc_env.h"

namespace {

TEST_F(RbcTest, ConjunctionSimplifications)
{
  const Rbc_t x = var(1), a = var(2), b = var(3);
  EXPECT_EQ(AND(x, NOT(x)), F());
  EXPECT_EQ(AND(x, x), x);
  EXPECT_EQ(AND(T(), x), x);
  EXPECT_EQ(AND(x, F()), F());
  EXPECT_EQ(AND(AND(a, b), NOT(a)), F());
  EXPECT_EQ(AND(NOT(a), AND(a, b)), F());
  EXPECT_EQ(AND(AND(a, b), b), AND(a, b));
  /* subsumption and substitution under a negated conjunction */
  EXPECT_EQ(AND(NOT(AND(a, b)), NOT(a)), NOT(a));
  EXPECT_EQ(AND(NOT(AND(a, b)), a), AND(a, NOT(b)));
  EXPECT_EQ(AND(b, NOT(AND(a, b))), AND(NOT(a), b));
  /* resolution */
  EXPECT_EQ(AND(NOT(AND(a, b)), NOT(AND(a, NOT(b)))), NOT(a));
  EXPECT_EQ(AND(NOT(AND(a, b)), NOT(AND(NOT(a), b))), NOT(b));
  /* two conjunctions */
  EXPECT_EQ(AND(AND(a, b), AND(NOT(a), x)), F());
  EXPECT_EQ(AND(AND(a, b), AND(a, x)), AND(AND(a, b), x));
  EXPECT_EQ(AND(NOT(AND(a, b)), AND(NOT(a), x)), AND(NOT(a), x));
  EXPECT_EQ(AND(a, b), AND(b, a));
  EXPECT_EQ(Rbc_MakeAnd(m, a, b, 1), NOT(AND(a, b)));
  EXPECT_EQ(OR(a, b), NOT(AND(NOT(a), NOT(b))));
}

TEST_F(RbcTest, EquivalenceAndIfThenElse)
{
  const Rbc_t a = var(1), b = var(2), c = var(3), e = var(4);
  EXPECT_EQ(IFF(a, a), T());
  EXPECT_EQ(IFF(a, NOT(a)), F());
  EXPECT_EQ(IFF(F(), a), NOT(a));
  EXPECT_EQ(IFF(a, T()), a);
  EXPECT_EQ(IFF(NOT(a), b), IFF(a, NOT(b)));
  EXPECT_EQ(IFF(NOT(a), b), NOT(IFF(a, b)));
  EXPECT_EQ(IFF(b, a), IFF(a, b));
  EXPECT_EQ(IFF(NOT(a), NOT(b)), IFF(a, b));
  EXPECT_EQ(Rbc_MakeXor(m, a, b, 0), NOT(IFF(a, b)));
  EXPECT_FALSE(Rbc_IsComplemented(Rbc_GetLeftOpnd(IFF(NOT(a), b))));
  EXPECT_EQ(ITE(c, a, NOT(a)), IFF(c, a));
  EXPECT_EQ(ITE(c, c, e), OR(c, e));
  EXPECT_EQ(ITE(T(), a, b), a);
  EXPECT_EQ(ITE(F(), a, b), b);
  EXPECT_EQ(ITE(c, T(), e), OR(c, e));
  EXPECT_EQ(ITE(c, a, F()), AND(c, a));
  EXPECT_EQ(ITE(c, a, a), a);
  EXPECT_EQ(ITE(c, a, c), AND(c, a));
  EXPECT_EQ(ITE(c, NOT(c), e), AND(NOT(c), e));
  const Rbc_t ite = ITE(c, a, b);
  EXPECT_TRUE(Rbc_IsIte(ite));
  EXPECT_EQ(Rbc_GetLeftOpnd(ite), c);
  EXPECT_EQ(Rbc_GetRightOpnd(ite), b);
  EXPECT_EQ(Rbc_MakeIte(m, c, a, b, 1), NOT(ite));
  EXPECT_EQ(ITE(c, a, b), ite);
}

TEST_F(RbcTest, VariablesAndManager)
{
  EXPECT_EQ(Rbc_ManagerCreate(env, -1), nullptr);
  EXPECT_EQ(Rbc_ManagerCapacity(m), 4);
  const Rbc_t x = var(10);
  EXPECT_EQ(Rbc_ManagerCapacity(m), 11);
  EXPECT_EQ(var(10), x);
  EXPECT_EQ(Rbc_GetVarIndex(x), 10);
  EXPECT_EQ(Rbc_GetVarIndex(NOT(x)), 10);
  EXPECT_EQ(Rbc_GetVarIndex(AND(x, var(1))), -1);
  EXPECT_EQ(Rbc_GetLeftOpnd(x), x);
  EXPECT_EQ(Rbc_GetRightOpnd(NOT(x)), NOT(x));
  EXPECT_EQ(Rbc_ManagerNumVars(m), 2);
  Rbc_ManagerReserve(m, 5);
  EXPECT_EQ(Rbc_ManagerCapacity(m), 11);
  Rbc_ManagerReserve(m, 20);
  EXPECT_EQ(Rbc_ManagerCapacity(m), 20);
  EXPECT_TRUE(Rbc_IsConstant(m, T()));
  EXPECT_TRUE(Rbc_IsConstant(m, F()));
  EXPECT_FALSE(Rbc_IsConstant(m, x));
  EXPECT_EQ(F(), NOT(T()));
  EXPECT_TRUE(Rbc_IsTop(F()));
}

TEST_F(RbcTest, MarksAndCollection)
{
  const Rbc_t a = var(1), b = var(2), c = var(3);
  const Rbc_t ab = AND(a, b);
  EXPECT_EQ(Rbc_Unmark(m, ab), 0);
  EXPECT_EQ(Rbc_Unmark(m, ab), 0);
  Rbc_Mark(m, ab);
  const Rbc_t gone = AND(ab, c); /* unreferenced root */
  (void)gone;
  DagManager_ptr dag = Rbc_GetDagManager(m);
  const int freed = Dag_ManagerFreedCount(dag);
  Rbc_ManagerGC(m);
  EXPECT_EQ(Dag_ManagerFreedCount(dag), freed + 1);
  /* the marked conjunction survives and is still the shared vertex */
  EXPECT_EQ(AND(b, a), ab);
  EXPECT_EQ(Rbc_Unmark(m, ab), 0);
  Rbc_ManagerGC(m);
  EXPECT_EQ(Dag_ManagerFreedCount(dag), freed + 2);
  /* variables and the constant are never collected */
  EXPECT_EQ(var(1), a);
  EXPECT_EQ(AND(T(), a), a);
}

/* Counts the arrivals and entries of a walk. */
struct WalkCount {
  int set_result;
  int entered = 0;
  int backs = 0;
  int lasts = 0;
};

int count_set(DagVertex*, void* p, int) { return ((WalkCount*)p)->set_result; }
void count_first(DagVertex*, void* p, int) { ((WalkCount*)p)->entered++; }
void count_back(DagVertex*, void* p, int) { ((WalkCount*)p)->backs++; }
void count_last(DagVertex*, void* p, int) { ((WalkCount*)p)->lasts++; }

TEST_F(RbcTest, WalkEntersSharedVertexOnceOrEveryTime)
{
  const Rbc_t a = var(1), b = var(2), c = var(3);
  const Rbc_t shared = AND(a, b);
  const Rbc_t f = IFF(AND(shared, c), OR(shared, NOT(c)));
  const DagDfsFunctions fn = {count_set, count_first, count_back, count_last};
  WalkCount once{0};
  Rbc_Dfs(f, &fn, &once, m);
  /* f, the two operands, shared, a, b, c */
  EXPECT_EQ(once.entered, 7);
  EXPECT_EQ(once.lasts, 7);
  EXPECT_EQ(once.backs, 8); /* one for each edge below f, the edges of its operands */
  WalkCount every{-1};
  Rbc_Dfs(f, &fn, &every, m);
  EXPECT_EQ(every.entered, 1 + 2 + 2 * 3 + 2);
  WalkCount none{1};
  Rbc_Dfs(f, &fn, &none, m);
  EXPECT_EQ(none.entered, 0);
}

TEST_F(RbcTest, DeepGraphsAreWalkedWithoutRecursion)
{
  Rbc_t f = var(0);
  for (int i = 1; i < 100000; i++) f = (i % 2) ? AND(f, var(1 + i % 7)) : IFF(f, var(1 + i % 5));
  Slist_ptr vars = Rbc_GetVars(m, f, 1);
  EXPECT_EQ(Slist_get_size(vars), 8u);
  Slist_destroy(vars);
}

TEST_F(RbcTest, VariablesOfAFormula)
{
  const Rbc_t f = AND(IFF(var(1), var(2)), OR(var(2), var(3)));
  Slist_ptr vars = Rbc_GetVars(m, f, 1);
  std::set<int> seen;
  for (SlistIter it = Slist_first(vars); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const Rbc_t v = (Rbc_t)SlistIter_element(it);
    EXPECT_FALSE(Rbc_IsComplemented(v));
    EXPECT_TRUE(seen.insert(Rbc_GetVarIndex(v)).second);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  Slist_destroy(vars);
  Slist_ptr none = Rbc_GetVars(m, T(), 1);
  EXPECT_TRUE(Slist_is_empty(none));
  Slist_destroy(none);
}

TEST_F(RbcTest, RandomFormulasHaveTheirTruthTablesAndOneHandle)
{
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; round++) {
    const int n = 1 + (int)(rng() % 10);
    const Formula f = random_formula(rng, n, 2 + (int)(rng() % 5));
    const Rbc_t h = build(m, f);
    ASSERT_EQ(table_of(h, n), table_of(f, n)) << "round " << round;
    EXPECT_EQ(build(m, f), h);
  }
}

TEST_F(RbcTest, Statistics)
{
  AND(var(1), var(2));
  IFF(var(1), var(3));
  const std::string s = written_by([&](FILE* out) { Rbc_PrintStats(m, 0, out); });
  EXPECT_TRUE(contains(s, "Total             2\n")) << s;
  EXPECT_TRUE(contains(s, "Mean          0.000\n")) << s;
  EXPECT_TRUE(contains(s, "Min               0\n")) << s;
  EXPECT_TRUE(contains(s, "Shared            0\n")) << s;
  EXPECT_TRUE(contains(s, "Variance ")) << s;
  /* groups of 10000 bins: six full groups and the rest */
  const std::string g = written_by([&](FILE* out) { Rbc_PrintStats(m, 10000, out); });
  int lines = 0, sum = 0;
  std::istringstream in(g);
  std::string line;
  while (std::getline(in, line) && line.rfind("Mean", 0) != 0) {
    lines++;
    sum += std::stoi(line);
    EXPECT_EQ(line.size(), 6u);
  }
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(sum, 2);
}

}  // namespace

namespace {

TEST_F(RbcTest, VertexStoreRejectsBadRequests)
{
  EXPECT_EQ(Dag_VertexInsert(nullptr, RBCAND, 0, nullptr, 0), nullptr);
  EXPECT_EQ(Dag_VertexNew(Rbc_GetDagManager(m), -1, 0, nullptr, 0), nullptr);
  Rbc_ManagerDestroy(nullptr);
}

/* A vertex of a symbol no circuit operation knows stops every walk that
   meets it. */
TEST_F(RbcTest, UnknownSymbolsStopTheWalks)
{
  Rbc_t* children = (Rbc_t*)malloc(2 * sizeof(Rbc_t));
  children[0] = var(1);
  children[1] = var(2);
  const Rbc_t bad = Dag_VertexInsert(Rbc_GetDagManager(m), 7, 0, children, 2);
  const Rbc_t f = AND(bad, var(3));
  int ids[4] = {0, 1, 2, 3};
  Rbc_t rbcs[4] = {var(0), var(1), var(2), var(3)};
  EXPECT_EXIT_1(Rbc_Subst(m, f, ids), "SubstLast: unknown RBC symbol");
  EXPECT_EXIT_1(Rbc_Shift(m, f, 1), "ShiftLast: unknown RBC symbol");
  EXPECT_EXIT_1(Rbc_SubstRbc(m, f, rbcs), "SubstRbcLast: unknown RBC symbol");
  EXPECT_EXIT_1(Rbc_LogicalShift(m, f, 0, ids, ids), "LogicalShiftLast: unknown RBC symbol");
  Slist_ptr c = Slist_create();
  Slist_ptr v = Slist_create();
  int lit;
  EXPECT_EXIT_1(Rbc_Convert2Cnf(m, f, 1, RBC_TSEITIN_CONVERSION, c, v, &lit),
                "CnfLast: unkown RBC symbol");
  EXPECT_EXIT_1(Rbc_Convert2Cnf(m, f, 1, RBC_SHERIDAN_CONVERSION, c, v, &lit),
                "rbcCnf: unexpected node 7");
  Slist_destroy(c);
  Slist_destroy(v);
  EXPECT_EXIT(InlineResult_release(RbcInline_apply(m, AND(var(0), bad))),
              testing::ExitedWithCode(4), "reached invalid code");
}

}  // namespace

namespace {

/* Operands are ordered by creation, so the same construction writes the
   same text in every manager and every run. */
TEST_F(RbcTest, OutputFollowsTheOrderOfConstruction)
{
  const auto build_and_write = [&](RbcManager_ptr mgr) {
    const Rbc_t x2 = Rbc_GetIthVar(mgr, 2);
    const Rbc_t x1 = Rbc_GetIthVar(mgr, 1);
    const Rbc_t f = Rbc_MakeAnd(mgr, x1, Rbc_MakeNot(mgr, Rbc_MakeIff(mgr, x1, x2, 0)), 0);
    const Rbc_t g = Rbc_MakeAnd(mgr, f, Rbc_MakeOr(mgr, x2, Rbc_GetIthVar(mgr, 0), 0), 0);
    std::string text = written_by([&](FILE* out) { Rbc_OutputSexpr(mgr, g, out); });
    Slist_ptr clauses = Slist_create();
    Slist_ptr vars = Slist_create();
    int lit;
    Rbc_Convert2Cnf(mgr, g, 0, RBC_SHERIDAN_CONVERSION, clauses, vars, &lit);
    for (SlistIter it = Slist_first(clauses); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      for (const int* c = (const int*)SlistIter_element(it); *c != 0; c++) {
        text += " " + std::to_string(*c);
      }
      text += " 0";
    }
    Slist_destroy_and_free_elements(clauses, free);
    Slist_destroy(vars);
    return text;
  };
  const std::string first = build_and_write(m);
  EXPECT_EQ(first.rfind("(AND (AND X1 (NOT (IFF X2 X1))) (NOT (AND (NOT X2) (NOT X0))))", 0), 0u)
      << first;
  for (int i = 0; i < 3; i++) {
    RbcManager_ptr other = Rbc_ManagerCreate(env, i);
    EXPECT_EQ(build_and_write(other), first);
    Rbc_ManagerDestroy(other);
  }
}

}  // namespace
