// The propositional test, the invariant shapes of LTL formulas and the
// specification rewriter, over a small fake model: a symbol table with a
// few declared names, a layer and flat hierarchies that record what they
// receive.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/Set.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/rewriters/MasterWffRewriter_private.h"
#include "base/core/wff/rewriters/WffRewriterCore.h"
#include "base/core/wff/tests/wff_test_env.h"

/* ----------------------------------------------------------- fake model */

typedef struct TypeChecker_TAG* TypeChecker_ptr;
typedef struct SymbType_TAG* SymbType_ptr;
enum SymbTypeTag_TAG : int32_t;

struct SymbTable_TAG {
  EnvObject base;
};
struct SymbLayer_TAG {
  std::vector<node_ptr> declared;
};
struct FlatHierarchy_TAG {
  SymbTable_ptr st;
  std::vector<node_ptr> vars, init, invar, trans;
};

namespace {

struct FakeModel {
  KavloEnv_ptr env;
  std::set<node_ptr> inputs, states, frozen, constants;
  std::set<node_ptr> integers;   // terms whose type is not boolean
  std::set<node_ptr> ill_formed; // expressions that do not type-check
  int fresh_counter = 0;
};
FakeModel* model = nullptr;

char boolean_type_tag, integer_type_tag;
SymbType_ptr const BOOLEAN_TYPE = reinterpret_cast<SymbType_ptr>(&boolean_type_tag);
SymbType_ptr const INTEGER_TYPE = reinterpret_cast<SymbType_ptr>(&integer_type_tag);

bool is_name(node_ptr e)
{
  const int t = node_get_type(e);
  return t == ATOM || t == DOT || t == ARRAY;
}

// Whether e reads an input variable or a next value.
bool reads_inputs_or_next(node_ptr e)
{
  if (e == Nil) return false;
  if (node_get_type(e) == NEXT) return true;
  if (is_name(e)) return model->inputs.count(e) != 0;
  if (node_get_type(e) == BIT) return reads_inputs_or_next(node_get_left(e));
  if (node_get_type(e) == NUMBER || node_is_leaf(e)) return false;
  return reads_inputs_or_next(node_get_left(e)) || reads_inputs_or_next(node_get_right(e));
}

}  // namespace

TypeChecker_ptr SymbTable_get_type_checker(SymbTable_ptr self)
{
  return reinterpret_cast<TypeChecker_ptr>(self);
}
boolean TypeChecker_is_expression_wellformed_in_context(TypeChecker_ptr, node_ptr expr, node_ptr)
{
  return model->ill_formed.count(expr) == 0;
}
boolean type_checker_is_expression_typed(TypeChecker_ptr, node_ptr, node_ptr) { return false; }
SymbType_ptr TypeChecker_get_expression_type_in_context(TypeChecker_ptr, node_ptr expr, node_ptr)
{
  const int t = node_get_type(expr);
  if (t == PLUS || t == NUMBER || model->integers.count(expr)) return INTEGER_TYPE;
  return BOOLEAN_TYPE;
}
boolean SymbType_is_boolean(SymbType_ptr self) { return self == BOOLEAN_TYPE; }
SymbType_ptr SymbType_create(KavloEnv_ptr, SymbTypeTag_TAG tag, node_ptr)
{
  return tag == 2 ? BOOLEAN_TYPE : INTEGER_TYPE;
}
boolean SymbTable_is_symbol_input_var(SymbTable_ptr, node_ptr name)
{
  return model->inputs.count(name) != 0;
}
boolean SymbTable_is_symbol_state_var(SymbTable_ptr, node_ptr name)
{
  return model->states.count(name) != 0;
}
boolean SymbTable_is_symbol_frozen_var(SymbTable_ptr, node_ptr name)
{
  return model->frozen.count(name) != 0;
}
boolean SymbTable_is_symbol_constant(SymbTable_ptr, node_ptr name)
{
  return model->constants.count(name) != 0;
}
node_ptr SymbTable_get_fresh_symbol_name(SymbTable_ptr, const char* prefix)
{
  std::string name = std::string(prefix) + std::to_string(model->fresh_counter++);
  UStringMgr_ptr strings = USTRING_MGR(KavloEnv_get_value(model->env, ENV_STRING_MGR));
  NodeMgr_ptr nodes = NODE_MGR(KavloEnv_get_value(model->env, ENV_NODE_MGR));
  return NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, name.c_str())),
                           Nil);
}
void SymbLayer_declare_state_var(SymbLayer_ptr self, node_ptr name, SymbType_ptr type)
{
  EXPECT_EQ(type, BOOLEAN_TYPE);
  self->declared.push_back(name);
  model->states.insert(name);
}
node_ptr Compile_flatten_expression_expanding_defines(SymbTable_ptr, node_ptr expr, node_ptr)
{
  return expr;
}
Set_t Compile_get_expression_dependencies_of_kinds(SymbTable_ptr, node_ptr expr, node_ptr,
                                                   int kinds, boolean)
{
  EXPECT_EQ(kinds, 6);
  return reads_inputs_or_next(expr) ? Set_make_singleton(expr) : Set_make_empty();
}
FlatHierarchy_ptr FlatHierarchy_create(SymbTable_ptr st)
{
  FlatHierarchy_ptr fh = new FlatHierarchy_TAG();
  fh->st = st;
  return fh;
}
void FlatHierarchy_destroy(FlatHierarchy_ptr self) { delete self; }
SymbTable_ptr FlatHierarchy_get_symb_table(FlatHierarchy_ptr self) { return self->st; }
void FlatHierarchy_add_var(FlatHierarchy_ptr self, node_ptr name) { self->vars.push_back(name); }
void FlatHierarchy_add_init(FlatHierarchy_ptr self, node_ptr e) { self->init.push_back(e); }
void FlatHierarchy_add_invar(FlatHierarchy_ptr self, node_ptr e) { self->invar.push_back(e); }
void FlatHierarchy_add_trans(FlatHierarchy_ptr self, node_ptr e) { self->trans.push_back(e); }
void FlatHierarchy_mergeinto(FlatHierarchy_ptr self, FlatHierarchy_ptr other)
{
  for (auto list : {&FlatHierarchy_TAG::vars, &FlatHierarchy_TAG::init,
                     &FlatHierarchy_TAG::invar, &FlatHierarchy_TAG::trans}) {
    (self->*list).insert((self->*list).end(), (other->*list).begin(), (other->*list).end());
  }
}

namespace {

typedef std::vector<node_ptr> Nodes;

class RewriterTest : public WffTest {
 protected:
  FakeModel fake;
  SymbTable_TAG table;
  SymbTable_ptr st = &table;
  SymbLayer_TAG layer;
  FlatHierarchy_ptr fh = nullptr;
  MasterWffRewriter_ptr master = nullptr;
  ExprMgr_ptr em = nullptr;
  node_ptr s = Nil, t = Nil, i = Nil, x = Nil, y = Nil;

  void SetUp() override
  {
    WffTest::SetUp();
    fake.env = env;
    model = &fake;
    env_object_init(&table.base, env);
    fh = FlatHierarchy_create(st);
    em = EXPR_MGR(KavloEnv_get_value(env, ENV_EXPR_MANAGER));
    s = var("s"), t = var("t"), i = var("i"), x = var("x"), y = var("y");
    fake.states = {s, t, y};
    fake.inputs = {i};
    fake.frozen = {var("f")};
    fake.constants = {atom("c")};
    fake.integers = {x, y};
    fake.states.insert(x);
    master = MasterWffRewriter_create(env);
  }

  void TearDown() override
  {
    if (master != nullptr) MasterWffRewriter_destroy(master);
    FlatHierarchy_destroy(fh);
    env_object_deinit(&table.base);
    model = nullptr;
    WffTest::TearDown();
  }

  // The rewritten formula and specification type; the pair is freed.
  std::pair<node_ptr, int> rewrite(node_ptr spec, int spec_type,
                                   WffRewriteMethod method = WFF_REWRITE_METHOD_STANDARD,
                                   WffRewritingType type = WFF_REWRITE_INPUTS_AND_NEXT,
                                   bool initial = true, bool negate = false)
  {
    Pair_ptr pair = MasterWffRewriter_rewrite_formula(master, method, type, &layer, fh, spec,
                                                      (short)spec_type, initial, negate);
    EXPECT_NE(pair, nullptr);
    if (pair == nullptr) return {Nil, 0};
    std::pair<node_ptr, int> result(NODE_PTR(Pair_get_first(pair)),
                                    PTR_TO_INT(Pair_get_second(pair)));
    Pair_destroy(pair);
    return result;
  }

  node_ptr monitor(int k)
  {
    return atom(("__WFF_MONITOR_" + std::to_string(k)).c_str());
  }
  node_ptr iff(node_ptr a, node_ptr b) { return n(IFF, a, b); }
  node_ptr implies(node_ptr a, node_ptr b) { return n(IMPLIES, a, b); }
  void expect_model_untouched()
  {
    EXPECT_TRUE(layer.declared.empty());
    EXPECT_TRUE(fh->vars.empty() && fh->init.empty() && fh->invar.empty() && fh->trans.empty());
  }
};

/* ---------------------------------------------------- propositional test */

TEST_F(RewriterTest, PropositionalFormulas)
{
  node_ptr p = eq(s, t);
  node_ptr bad = and_(s, t);
  fake.ill_formed.insert(bad);
  const struct {
    const char* what;
    node_ptr formula;
    bool allow_next;
    bool propositional;
  } cases[] = {
      {"s = t", p, false, true},
      {"next(x) = y with next", eq(next(x), y), true, true},
      {"next(x) = y without next", eq(next(x), y), false, false},
      {"G p", G(p), true, false},
      {"AG p", n(AG, p), true, false},
      {"x + 1 (not boolean)", n(PLUS, x, num(1)), true, false},
      {"ill formed", bad, true, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Wff_is_propositional(st, k.formula, Nil, k.allow_next), k.propositional) << k.what;
  }
}

/* ----------------------------------------------------- invariant shapes */

TEST_F(RewriterTest, Ltl2InvarKinds)
{
  node_ptr p = eq(s, t), q = no(t), r = s;
  const struct {
    const char* what;
    node_ptr formula;
    int kind;
  } cases[] = {
      {"p", p, 0},
      {"G p", G(p), 1},
      {"G G p", G(G(p)), 1},
      {"G (p & G q)", G(and_(p, G(q))), 1},
      {"G p & G q", and_(G(p), G(q)), 1},
      {"p & G q", and_(p, G(q)), 2},
      {"p -> G q", implies(p, G(q)), 3},
      {"G p -> G q", implies(G(p), G(q)), 4},
      {"(r & G p) -> G q", implies(and_(r, G(p)), G(q)), 5},
      {"!p | G q", or_(no(p), G(q)), 3},
      {"G q | !(G p)", or_(G(q), no(G(p))), 4},
      {"G p -> q", implies(G(p), q), 6},
      {"p | G q", or_(p, G(q)), 6},
      {"G F p", G(Fut(p)), 6},
      {"G (p -> G q)", G(implies(p, G(q))), 6},
      {"m.(G p)", n(CONTEXT, atom("m"), G(p)), 1},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(master_wff_rewriter_get_ltl2invar_kind(st, k.formula, Nil, 6), k.kind) << k.what;
  }
}

TEST_F(RewriterTest, AssumptionMembersGoToInitInvarOrTrans)
{
  node_ptr p = eq(s, t);
  master_wff_rewriter_init_invariant_process_members(
      st, and_(s, and_(G(p), G(and_(i, G(next(s)))))), fh, false);
  EXPECT_EQ(fh->init, Nodes({s}));
  EXPECT_EQ(fh->invar, Nodes({p}));
  EXPECT_EQ(fh->trans, Nodes({i, next(s)}));
}

/* ------------------------------------------------- inputs and next values */

TEST_F(RewriterTest, StateInvariantIsKeptAsItIs)
{
  node_ptr p = and_(s, or_(t, and_(var("f"), eq(s, atom("c")))));
  auto result = rewrite(p, INVARSPEC);
  EXPECT_EQ(result.first, p);
  EXPECT_EQ(result.second, INVARSPEC);
  expect_model_untouched();
}

TEST_F(RewriterTest, InvariantOverAnInputBecomesAMonitor)
{
  node_ptr p = eq(i, s);
  auto result = rewrite(p, INVARSPEC);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, v);
  EXPECT_EQ(result.second, INVARSPEC);
  EXPECT_EQ(layer.declared, Nodes({v}));
  EXPECT_EQ(fh->vars, Nodes({v}));
  EXPECT_EQ(fh->trans, Nodes({iff(v, p)}));
  EXPECT_TRUE(fh->init.empty());
}

TEST_F(RewriterTest, DelayedMethodStartsTheMonitorAtItsInitialValue)
{
  node_ptr p = eq(i, s);
  auto result = rewrite(p, INVARSPEC, WFF_REWRITE_METHOD_DELAYED,
                        WFF_REWRITE_INPUTS_AND_NEXT, /*initial=*/false);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, v);  // no X in invariants
  EXPECT_EQ(fh->init, Nodes({no(v)}));
  EXPECT_EQ(fh->trans, Nodes({iff(next(v), p)}));
}

TEST_F(RewriterTest, NextBelowGloballyWithTheDelayedMethod)
{
  node_ptr p = eq(next(x), y);
  auto result = rewrite(G(p), LTLSPEC, WFF_REWRITE_METHOD_DELAYED);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, G(X(v)));
  EXPECT_EQ(result.second, LTLSPEC);
  EXPECT_EQ(fh->init, Nodes({v}));
  EXPECT_EQ(fh->trans, Nodes({iff(next(v), p)}));
}

TEST_F(RewriterTest, InputBesideATemporalOperandIsReplaced)
{
  auto result = rewrite(and_(Fut(s), i), LTLSPEC);
  node_ptr v = monitor(0);
  EXPECT_EQ(result.first, and_(Fut(s), v));
  EXPECT_EQ(fh->trans, Nodes({iff(v, i)}));
}

TEST_F(RewriterTest, EveryProblematicOperandGetsItsOwnMonitor)
{
  // (i U next(s)) | G (s & F i): three monitors, in the order met.
  node_ptr f = or_(n(UNTIL, i, next(s)), G(and_(s, Fut(i))));
  auto result = rewrite(f, LTLSPEC);
  node_ptr v0 = monitor(0), v1 = monitor(1), v2 = monitor(2);
  EXPECT_EQ(result.first, or_(n(UNTIL, v0, v1), G(and_(s, Fut(v2)))));
  EXPECT_EQ(fh->vars, Nodes({v0, v1, v2}));
  EXPECT_EQ(fh->trans, Nodes({iff(v0, i), iff(v1, next(s)), iff(v2, i)}));
}

TEST_F(RewriterTest, WholeProblematicPropertyIsOneMonitor)
{
  // No temporal operator: the whole formula is replaced (X v when delayed).
  node_ptr p = eq(next(x), y);
  auto result = rewrite(p, LTLSPEC, WFF_REWRITE_METHOD_DELAYED);
  EXPECT_EQ(result.first, X(monitor(0)));
  EXPECT_EQ(fh->trans, Nodes({iff(next(monitor(0)), p)}));
}

TEST_F(RewriterTest, BitsAndBoundedOperatorsKeepTheirPayload)
{
  // The bit index of a BIT and the bounds of a bounded operator are kept.
  node_ptr bit = n(BIT, i, NODE_FROM_INT(2));
  node_ptr bounds = n(TWODOTS, num(1), num(3));
  auto result = rewrite(n(BOUNDED_UNTIL, bit, bounds), LTLSPEC);
  EXPECT_EQ(result.first, n(BOUNDED_UNTIL, monitor(0), bounds));
  EXPECT_EQ(fh->trans, Nodes({iff(monitor(0), bit)}));
}

TEST_F(RewriterTest, NullSpecificationGivesNull)
{
  EXPECT_EQ(MasterWffRewriter_rewrite_formula(master, WFF_REWRITE_METHOD_STANDARD,
                                              WFF_REWRITE_INPUTS_AND_NEXT, &layer, fh, Nil,
                                              LTLSPEC, true, false),
            nullptr);
}

/* ---------------------------------------------- LTL properties to invariants */

TEST_F(RewriterTest, GloballyBecomesAnInvariant)
{
  node_ptr p = eq(s, t);
  auto result = rewrite(G(p), LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, p);
  EXPECT_EQ(result.second, INVARSPEC);
  expect_model_untouched();

  result = rewrite(G(p), LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT,
                   true, /*negate=*/true);
  EXPECT_EQ(result.first, no(p));
  EXPECT_EQ(result.second, INVARSPEC);
}

TEST_F(RewriterTest, ConjoinedInvariantsBecomeOneInvariant)
{
  node_ptr f = var("f");
  auto result = rewrite(and_(G(s), G(and_(t, G(f)))), LTLSPEC, WFF_REWRITE_METHOD_STANDARD,
                        WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, and_(s, and_(t, f)));
  EXPECT_EQ(result.second, INVARSPEC);
}

TEST_F(RewriterTest, ImplicationMovesItsAssumptionIntoTheModel)
{
  const struct {
    const char* what;
    node_ptr formula;
    Nodes init, invar, trans;
  } cases[] = {
      {"s -> G t", implies(s, G(t)), {s}, {}, {}},
      {"G s -> G t", implies(G(s), G(t)), {}, {s}, {}},
      {"G i -> G t", implies(G(i), G(t)), {}, {}, {i}},
      {"G next(s) -> G t", implies(G(next(s)), G(t)), {}, {}, {next(s)}},
      {"!s | G t", or_(no(s), G(t)), {s}, {}, {}},
      {"G t | !(G s)", or_(G(t), no(G(s))), {}, {s}, {}},
  };
  for (const auto& k : cases) {
    FlatHierarchy_destroy(fh);
    fh = FlatHierarchy_create(st);
    auto result = rewrite(k.formula, LTLSPEC, WFF_REWRITE_METHOD_STANDARD,
                          WFF_REWRITE_LTL_TO_INVARIANT);
    EXPECT_EQ(result.first, t) << k.what;
    EXPECT_EQ(result.second, INVARSPEC) << k.what;
    EXPECT_EQ(fh->init, k.init) << k.what;
    EXPECT_EQ(fh->invar, k.invar) << k.what;
    EXPECT_EQ(fh->trans, k.trans) << k.what;
  }
}

TEST_F(RewriterTest, InvariantOverInputsIsMonitoredAfterTheConversion)
{
  auto result = rewrite(implies(s, G(i)), LTLSPEC, WFF_REWRITE_METHOD_STANDARD,
                        WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, monitor(0));
  EXPECT_EQ(result.second, INVARSPEC);
  EXPECT_EQ(fh->init, Nodes({s}));
  EXPECT_EQ(fh->trans, Nodes({iff(monitor(0), i)}));
}

TEST_F(RewriterTest, PropertiesOfOtherShapesStayLtl)
{
  // Rewritten only as far as inputs and next values require.
  node_ptr f = and_(s, G(t));
  auto result = rewrite(f, LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, f);
  EXPECT_EQ(result.second, LTLSPEC);

  result = rewrite(G(Fut(i)), LTLSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, G(Fut(monitor(0))));
  EXPECT_EQ(result.second, LTLSPEC);
}

TEST_F(RewriterTest, InvariantSpecificationWithTheConversionIsFilled)
{
  auto result = rewrite(s, INVARSPEC, WFF_REWRITE_METHOD_STANDARD, WFF_REWRITE_LTL_TO_INVARIANT);
  EXPECT_EQ(result.first, s);
  EXPECT_EQ(result.second, INVARSPEC);
  expect_model_untouched();
}

/* -------------------------------------------------------------- failures */

TEST_F(RewriterTest, CtlOperatorInAPropertyToRewrite)
{
  EXPECT_EXIT((errors_to_stderr(), rewrite(and_(n(EX, s), i), SPEC)),
              testing::ExitedWithCode(1), "Error: .*: unexpected operator of type 176\n");
}

TEST_F(RewriterTest, UnknownIdentifierEndsTheProgram)
{
  EXPECT_EXIT((errors_to_stderr(), rewrite(G(and_(var("nobody"), i)), LTLSPEC)),
              testing::ExitedWithCode(1),
              "wff_rewriter_core_rewrite_formula: Internal error: Unknown identifier nobody "
              "is met during PROP REWRITE\n");
}

TEST_F(RewriterTest, UnexpectedSpecificationTypeOrRewritingType)
{
  EXPECT_EXIT(rewrite(s, TRANS), testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(rewrite(i, LTLSPEC, WFF_REWRITE_METHOD_STANDARD, (WffRewritingType)2),
              testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(rewrite(G(i), LTLSPEC, (WffRewriteMethod)5), testing::ExitedWithCode(4),
              "reached invalid code");
}

TEST_F(RewriterTest, NoRewriterForTheFormula)
{
  MasterWffRewriter_destroy(master);
  wff_pkg_remove_rewriter(env, WffRewriterCore_create);
  master = MasterWffRewriter_create(env);
  wff_pkg_add_rewriter(env, WffRewriterCore_create);
  EXPECT_EXIT((errors_to_stderr(), rewrite(i, LTLSPEC)), testing::ExitedWithCode(1),
              "Error: no compatible wff rewriter found for expression:\ni\n");
}

TEST_F(RewriterTest, CoreRewriterCopy)
{
  WffRewriterBase_ptr core = WffRewriterCore_create(env);
  WffRewriterBase_ptr copy = WFF_REWRITER_BASE(Object_copy(OBJECT(core)));
  EXPECT_STREQ(NodeWalker_get_name(NODE_WALKER(copy)), "Wff rewriter core");
  EXPECT_TRUE(NodeWalker_can_handle(NODE_WALKER(copy), Nil));
  EXPECT_TRUE(NodeWalker_can_handle(NODE_WALKER(copy), n(TRANS)));
  EXPECT_FALSE(NodeWalker_can_handle(NODE_WALKER(copy), n(PSL_SERE)));
  NodeList_ptr list = NodeList_create();
  node_ptr f = and_(s, t);
  EXPECT_EQ(WffRewriterBase_rewrite_formula(copy, WFF_REWRITE_METHOD_STANDARD, &layer, fh, &f,
                                            INVARSPEC, list),
            WFF_REWRITE_FORMULA_KIND_STATE);
  EXPECT_TRUE(WffRewriterBase_is_rewriting_needed(copy, st, WFF_REWRITE_LTL_TO_INVARIANT, f, Nil));
  NodeList_destroy(list);
  NodeWalker_destroy(NODE_WALKER(copy));
  NodeWalker_destroy(NODE_WALKER(core));
}

}  // namespace
