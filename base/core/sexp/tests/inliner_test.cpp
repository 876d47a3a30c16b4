// The expression inliner: learning, ordering and loop breaking, user
// equivalences and invariants, pass bounds, results, and errors. Results
// are compared as printed by the wff printer.
#include "base/core/sexp/SexpInliner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/tests/compile_test_env.h"
#include "base/core/opt/opt.h"

namespace {

using Strings = std::set<std::string>;

class InlinerTest : public CompileTest {
 public:
  SymbLayer_ptr layer = nullptr;
  SexpInliner_ptr inliner = nullptr;

  void SetUp() override
  {
    CompileTest::SetUp();
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    for (const char* name : {"x", "y", "z", "k"}) declare(name, SYMB_TAG_INTEGER);
    for (const char* name : {"p", "q", "r"}) declare(name, SYMB_TAG_BOOLEAN);
    declare("re", SYMB_TAG_REAL);
    SymbLayer_declare_define(layer, var("d"), Nil, n(PLUS, var("y"), num(2)));
    inliner = SexpInliner_create(st, 0);
  }
  void TearDown() override
  {
    if (inliner != nullptr) SexpInliner_destroy(inliner);
    CompileTest::TearDown();
  }

  using CompileTest::n;
  using CompileTest::num;
  using CompileTest::str;
  using CompileTest::var;
  void declare(const char* name, SymbTypeTag tag)
  {
    SymbLayer_declare_state_var(layer, var(name), SymbType_create(env, tag, Nil));
  }
  node_ptr eq(node_ptr a, node_ptr b) { return n(EQUAL, a, b); }
  node_ptr conj(node_ptr a, node_ptr b) { return n(AND, a, b); }
  node_ptr next(node_ptr a) { return n(NEXT, a); }
  Strings strs(Set_t set)
  {
    Strings out;
    for (SetIter i = Set_get_first_iter(set); !SetIter_is_end(i); i = SetIter_next(i)) {
      out.insert(str(Set_get_member_at(set, i)));
    }
    return out;
  }
  Set_t make(std::initializer_list<node_ptr> members)
  {
    Set_t s = Set_make_empty();
    for (node_ptr m : members) s = Set_add_member(s, m);
    return s;
  }
};

struct InlineCase {
  const char* name;
  std::function<node_ptr(InlinerTest&)> input;
  const char* inlined;
  Strings equalities;
  Strings invariants;
};

TEST_F(InlinerTest, LearnsAndInlinesTable)
{
  const std::vector<InlineCase> cases = {
      {"chain of definitions",
       [](InlinerTest& t) {
         return t.conj(t.eq(t.var("x"), t.num(3)), t.eq(t.var("y"), t.n(PLUS, t.var("x"), t.num(1))));
       },
       "TRUE", {"x = 3", "y = 4"}, {}},
      {"boolean conjunct and what it implies",
       [](InlinerTest& t) {
         return t.conj(t.var("p"), t.n(IMPLIES, t.var("p"), t.eq(t.var("x"), t.num(1))));
       },
       "TRUE", {"(p <-> TRUE)", "x = 1"}, {}},
      {"a loop is broken and re-introduced",
       [](InlinerTest& t) {
         return t.conj(t.eq(t.var("x"), t.var("y")), t.eq(t.var("y"), t.var("x")));
       },
       "TRUE", {"y = x"}, {}},
      {"a set of values is not learned",
       [](InlinerTest& t) {
         return t.conj(t.eq(t.var("x"), t.n(UNION, t.num(1), t.num(2))), t.eq(t.var("y"), t.num(0)));
       },
       "x = 1 union 2", {"y = 0"}, {}},
      {"a range is not learned",
       [](InlinerTest& t) { return t.eq(t.var("x"), t.n(TWODOTS, t.num(1), t.num(3))); },
       "x = (1 .. 3)", {}, {}},
      {"negated inequality",
       [](InlinerTest& t) { return t.n(NOT, t.n(NOTEQUAL, t.var("x"), t.var("y"))); },
       "TRUE", {"x = y"}, {}},
      {"negated disjunction of booleans",
       [](InlinerTest& t) { return t.n(NOT, t.n(OR, t.var("p"), t.var("q"))); },
       "TRUE", {"(p <-> FALSE)", "(q <-> FALSE)"}, {}},
      {"an integer equal to a real variable: the real one is defined",
       [](InlinerTest& t) { return t.eq(t.var("k"), t.var("re")); },
       "TRUE", {"re = k"}, {}},
      {"an integer equal to a real expression is not learned",
       [](InlinerTest& t) { return t.eq(t.var("k"), t.n(PLUS, t.var("re"), t.num(1))); },
       "k = re + 1", {}, {}},
      {"two assignments of one variable: the first in set order is used",
       [](InlinerTest& t) {
         return t.conj(t.n(EQDEF, t.var("x"), t.num(1)), t.n(EQDEF, t.var("x"), t.num(2)));
       },
       "2 in 1", {}, {"x := 1", "x := 2"}},
      {"next values are learned",
       [](InlinerTest& t) {
         return t.conj(t.eq(t.next(t.var("x")), t.num(3)), t.n(LT, t.var("z"), t.next(t.var("x"))));
       },
       "z < 3", {"next(x) = 3"}, {}},
      {"defines are expanded before learning",
       [](InlinerTest& t) { return t.conj(t.eq(t.var("y"), t.num(1)), t.eq(t.var("x"), t.var("d"))); },
       "TRUE", {"y = 1", "x = 3"}, {}},
  };
  for (const InlineCase& c : cases) {
    SexpInliner_ptr in = SexpInliner_create(st, 0);
    node_ptr input = c.input(*this);
    SexpInlineResult_ptr res = SexpInliner_inline(in, input, nullptr);
    EXPECT_EQ(c.inlined, str(SexpInlineResult_get_inlined(res))) << c.name;
    EXPECT_EQ(c.equalities, strs(SexpInlineResult_get_equalities(res))) << c.name;
    EXPECT_EQ(c.invariants, strs(SexpInlineResult_get_invariants(res))) << c.name;
    EXPECT_EQ(input, SexpInlineResult_get_input(res)) << c.name;
    SexpInlineResult_destroy(res);
    SexpInliner_destroy(in);
  }
}

TEST_F(InlinerTest, PassBoundAndChangedFlag)
{
  // Each pass learns the variable that the previous one exposed.
  node_ptr e = conj(var("p"), conj(n(IMPLIES, var("p"), var("q")),
                                   n(IMPLIES, conj(var("p"), var("q")), var("r"))));
  struct Case {
    uint64_t bound;
    const char* inlined;
    Strings equalities;
  };
  for (const Case& c : {Case{1, "r", {"(p <-> TRUE)", "(q <-> TRUE)"}},
                        Case{0, "TRUE", {"(p <-> TRUE)", "(q <-> TRUE)", "(r <-> TRUE)"}}}) {
    SexpInliner_ptr in = SexpInliner_create(st, c.bound);
    boolean changed = false;
    SexpInlineResult_ptr res = SexpInliner_inline(in, e, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(c.inlined, str(SexpInlineResult_get_inlined(res))) << c.bound;
    EXPECT_EQ(c.equalities, strs(SexpInlineResult_get_equalities(res))) << c.bound;
    SexpInlineResult_destroy(res);
    SexpInliner_destroy(in);
  }

  // A sub-expression met again in a later pass keeps the substitution it
  // had in this call.
  SexpInlineResult_ptr stale = SexpInliner_inline(
      inliner, conj(var("p"), conj(n(IMPLIES, var("p"), var("q")), n(IMPLIES, var("q"), var("r")))),
      nullptr);
  EXPECT_EQ("(!q | r)", str(SexpInlineResult_get_inlined(stale)));
  EXPECT_EQ((Strings{"(p <-> TRUE)", "(q <-> TRUE)"}), strs(SexpInlineResult_get_equalities(stale)));
  SexpInlineResult_destroy(stale);

  // Nothing to learn: the flag is left as it was.
  boolean changed = true;
  SexpInlineResult_ptr res = SexpInliner_inline(inliner, n(LT, var("x"), var("y")), &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ("x < y", str(SexpInlineResult_get_inlined(res)));
  SexpInlineResult_destroy(res);
  res = SexpInliner_inline(inliner, Nil, nullptr);
  EXPECT_EQ("TRUE", str(SexpInlineResult_get_inlined(res)));
  EXPECT_EQ("TRUE", str(SexpInlineResult_get_input(res)));
  EXPECT_EQ("TRUE", str(SexpInlineResult_get_conjunction(res)));
  SexpInlineResult_destroy(res);
}

TEST_F(InlinerTest, LaterInliningsLearnAfresh)
{
  node_ptr shared = eq(var("x"), num(3));
  SexpInlineResult_ptr first = SexpInliner_inline(inliner, conj(shared, n(LT, var("y"), var("x"))), nullptr);
  EXPECT_EQ("y < 3", str(SexpInlineResult_get_inlined(first)));
  // Another constraint with the same equality, and one where x is unknown.
  SexpInlineResult_ptr second = SexpInliner_inline(inliner, conj(shared, var("p")), nullptr);
  EXPECT_EQ("TRUE", str(SexpInlineResult_get_inlined(second)));
  EXPECT_EQ((Strings{"x = 3", "(p <-> TRUE)"}), strs(SexpInlineResult_get_equalities(second)));
  SexpInlineResult_ptr third = SexpInliner_inline(inliner, n(LT, var("y"), var("x")), nullptr);
  EXPECT_EQ("y < x", str(SexpInlineResult_get_inlined(third)));

  // The conjunctions hold everything; the sorted one takes the conjuncts in
  // the order of their text, whatever the order of the sets and wherever
  // the nodes lie.
  EXPECT_EQ("(y < 3 & x = 3)", str(SexpInlineResult_get_conjunction(first)));
  EXPECT_EQ(SexpInlineResult_get_sorted_conjunction(second),
            ExprMgr_and(em, ExprMgr_true(em),
                        ExprMgr_and(em, ExprMgr_and(em, ExprMgr_true(em), n(IFF, var("p"), ExprMgr_true(em))),
                                    eq(var("x"), num(3)))));
  for (SexpInlineResult_ptr r : {first, second, third}) SexpInlineResult_destroy(r);
}

TEST_F(InlinerTest, ExcludedVariablesAreNotLearned)
{
  SexpInliner_exclude_variable(inliner, var("x"));
  SexpInliner_exclude_variable(inliner, var("p"));
  SexpInlineResult_ptr res =
      SexpInliner_inline(inliner, conj(eq(var("x"), num(3)), conj(eq(var("y"), var("x")), n(NOT, var("p")))), nullptr);
  EXPECT_EQ("(x = 3 & !p)", str(SexpInlineResult_get_inlined(res)));
  EXPECT_EQ((Strings{"y = x"}), strs(SexpInlineResult_get_equalities(res)));
  SexpInlineResult_destroy(res);

  SexpInliner_clear_excluded(inliner);
  res = SexpInliner_inline(inliner, conj(eq(var("x"), num(3)), n(NOT, var("p"))), nullptr);
  EXPECT_EQ("TRUE", str(SexpInlineResult_get_inlined(res)));
  SexpInlineResult_destroy(res);
}

TEST_F(InlinerTest, UserEquivalencesAndInvariants)
{
  EXPECT_FALSE(SexpInliner_add_user_equivalence(inliner, var("x"), n(PLUS, var("x"), num(1))));
  EXPECT_FALSE(SexpInliner_add_user_equivalence(inliner, var("x"), n(UNION, num(1), num(2))));
  EXPECT_TRUE(SexpInliner_add_user_equivalence(inliner, var("x"), n(PLUS, var("y"), num(1))));
  EXPECT_EQ("y + 1", str(find_assoc(SexpInliner_get_user_equivalences(inliner), var("x"))));

  boolean changed = true;
  EXPECT_EQ("y + 1 < 3", str(SexpInliner_inline_no_learning(inliner, n(LT, var("x"), num(3)), &changed)));
  EXPECT_TRUE(changed);
  EXPECT_EQ("z < 3", str(SexpInliner_inline_no_learning(inliner, n(LT, var("z"), num(3)), &changed)));
  EXPECT_FALSE(changed);
  // A variable with a user equivalence is not learned again.
  SexpInlineResult_ptr res = SexpInliner_inline(inliner, eq(var("x"), var("z")), nullptr);
  EXPECT_EQ((Strings{"z = y + 1"}), strs(SexpInlineResult_get_equalities(res)));
  SexpInlineResult_destroy(res);
  SexpInliner_clear_user_equivalences(inliner);
  EXPECT_EQ("x < 3", str(SexpInliner_inline_no_learning(inliner, n(LT, var("x"), num(3)), nullptr)));

  EXPECT_TRUE(SexpInliner_add_invariant(inliner, var("z"), num(5)));
  EXPECT_FALSE(SexpInliner_add_invariant(inliner, var("z"), num(5)));
  EXPECT_FALSE(SexpInliner_add_invariant(inliner, var("k"), n(MINUS, var("k"), num(1))));
  EXPECT_EQ("5 = y", str(SexpInliner_inline_no_learning(inliner, eq(next(var("z")), var("y")), nullptr)));
  EXPECT_EQ("y = 6", str(SexpInliner_inline_no_learning(inliner, eq(var("y"), n(PLUS, var("z"), num(1))), nullptr)));
  // A known value at an absolute time is that value at the time.
  SexpInliner_add_invariant(inliner, var("k"), var("y"));
  EXPECT_EQ("@2{y} = 1",
            str(SexpInliner_inline_no_learning(inliner, eq(n(ATTIME, var("k"), num(2)), num(1)), nullptr)));
  res = SexpInliner_inline(inliner, n(LT, var("x"), var("z")), nullptr);
  EXPECT_EQ("x < 5", str(SexpInlineResult_get_inlined(res)));
  EXPECT_EQ((Strings{"z = 5", "k = y"}), strs(SexpInlineResult_get_invariants(res)));
  SexpInlineResult_destroy(res);

  // A copy keeps the tables; clearing the original leaves the copy alone.
  SexpInliner_ptr copy = SexpInliner_copy(inliner);
  SexpInliner_clear_invariants(inliner);
  EXPECT_EQ("z < 1", str(SexpInliner_inline_no_learning(inliner, n(LT, var("z"), num(1)), nullptr)));
  EXPECT_EQ("FALSE", str(SexpInliner_inline_no_learning(copy, n(LT, var("z"), num(1)), nullptr)));
  SexpInliner_destroy(copy);

  Set_t equivalences = make({eq(var("x"), num(7)), eq(var("y"), var("y"))});
  EXPECT_TRUE(SexpInliner_add_user_equivalences(inliner, equivalences));
  Set_release(equivalences);
  Set_t assignments = make({n(EQDEF, var("z"), n(TWODOTS, num(1), num(2)))});
  EXPECT_FALSE(SexpInliner_add_invariants(inliner, assignments));
  Set_release(assignments);
  EXPECT_EQ("FALSE", str(SexpInliner_inline_no_learning(inliner, eq(var("x"), num(6)), nullptr)));
}

TEST_F(InlinerTest, ContextNodesAreInternalErrors)
{
  node_ptr e = n(CONTEXT, Nil, eq(var("x"), num(1)));
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    SexpInlineResult_destroy(SexpInliner_inline(inliner, e, nullptr));
  }));
  EXPECT_NE(std::string::npos,
            take_err().find("SexpInliner::mode_time_to_leaves: CONTEXT in expression assumed to be "
                            "already flattened"));
}

TEST_F(InlinerTest, VerboseLoggingShowsTheSteps)
{
  set_verbose_level(opts(), 8);
  testing::internal::CaptureStderr();  // the logger writes there
  SexpInlineResult_ptr res = SexpInliner_inline(
      inliner, conj(eq(var("x"), num(3)), eq(var("y"), n(PLUS, var("x"), num(1)))), nullptr);
  SexpInlineResult_destroy(res);
  const std::string logged = testing::internal::GetCapturedStderr();
  const std::string arrays = take_err();
  for (const char* expected :
       {"SexpInliner: Applying inlining...", "SexpInliner: acquiring equality 'y = x + 1'",
        "In sexp_inliner_extract_candidate_equals:", "Removing loops: after first traversal:",
        "SexpInliner: Kept equalities are:\n", "SexpInliner: Extracted invariants are:"}) {
    EXPECT_NE(std::string::npos, logged.find(expected)) << expected << "\n---\n" << logged;
  }
  EXPECT_EQ(0u, arrays.find("The ordered equalities array is:\npos:deps:equality\n0:0:x = 3\n"
                            "1:1:y = x + 1\n\n"))
      << arrays;
  EXPECT_NE(std::string::npos, arrays.find("0:0:x = 3\n1:1:y = 4\n\n")) << arrays;
}

}  // namespace
