// The predicate normaliser: conditionals lifted out of predicates, the
// predicates of normalised expressions, the memo, the factory list.
#include "pne_env.h"

#include "base/core/compile/pne/PredicateNormaliser_private.h"

namespace {

const char* const normaliser_model =
    "MODULE main\n"
    "VAR x : 0..3; y : 0..3; c : boolean; b : boolean;\n"
    "    w : unsigned word[2]; v : unsigned word[1];\n"
    "    arr : array 0..1 of 0..3; i : 0..1;\n"
    "DEFINE d := case c : 1; TRUE : 2; esac;\n";

class NormaliserTest : public PneTest {
 protected:
  MasterCompilePredicateNormaliser_ptr master = nullptr;

  void SetUp() override
  {
    PneTest::SetUp();
    ASSERT_TRUE(flatten(normaliser_model)) << take_err();
    master = MasterCompilePredicateNormaliser_create(st);
  }
  void TearDown() override
  {
    if (master != nullptr) MasterCompilePredicateNormaliser_destroy(master);
    PneTest::TearDown();
  }

  node_ptr normalise(const char* text, boolean expand = true)
  {
    return MasterCompilePredicateNormaliser_normalise_expr(master, expr(text), expand);
  }
  std::string predicates(node_ptr normalised)
  {
    Set_t preds = Set_make_empty();
    MasterCompilePredicateNormaliser_get_predicates_only(master, &preds, normalised);
    return members(preds);
  }
  /* No conditional below an atom of the normalised expression. */
  bool atoms_free_of_conditionals(node_ptr e, bool below_atom = false)
  {
    if (e == Nil) return true;
    const int kind = node_get_type(e);
    if (below_atom && (kind == CASE || kind == IFTHENELSE)) return false;
    const bool atom = (EQUAL <= kind && kind <= GE) || kind == SETIN || kind == EQDEF;
    if (kind == ATOM || kind == NUMBER || kind == NUMBER_UNSIGNED_WORD || kind == FAILURE) return true;
    return atoms_free_of_conditionals(node_get_left(e), below_atom || atom) &&
           atoms_free_of_conditionals(node_get_right(e), below_atom || atom);
  }
  /* The original and its normal form agree under every assignment of x,
     c, b, the next values of x and c, and v. */
  void expect_equivalent(const char* text)
  {
    node_ptr original = flat(text);
    node_ptr normalised = normalise(text);
    EXPECT_TRUE(atoms_free_of_conditionals(normalised)) << text << " -> " << str(normalised);
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    for (int xv = 0; xv < 4; ++xv) {
      for (int bits = 0; bits < 32; ++bits) {
        std::map<node_ptr, node_ptr> values = {
            {var("x"), num(xv)},
            {next(var("x")), num(3 - xv)},
            {var("c"), boolean_value(bits & 1)},
            {var("b"), boolean_value(bits & 2)},
            {next(var("c")), boolean_value(bits & 4)},
            {next(var("b")), boolean_value(bits & 8)},
            {var("v"), n(NUMBER_UNSIGNED_WORD,
                         NODE_PTR(WordNumberMgr_integer_to_word_number(words, (bits >> 4) & 1, 1)))}};
        node_ptr expected = evaluate(original, values);
        node_ptr got = evaluate(normalised, values);
        ASSERT_EQ(str(expected), str(got)) << text << " -> " << str(normalised) << " at x=" << xv
                                           << " bits=" << bits;
      }
    }
  }
};

TEST_F(NormaliserTest, LiftsConditionalsAboveAtoms)
{
  node_ptr e = normalise("x = (case c : 1; TRUE : 2; esac)");
  EXPECT_EQ(CASE, node_get_type(e));
  EXPECT_EQ("c", str(node_get_left(node_get_left(e))));
  EXPECT_EQ("x = 1", str(node_get_right(node_get_left(e))));
  EXPECT_EQ("x = 2", str(node_get_right(e)));
  EXPECT_EQ("x = 1, x = 2", predicates(e));
}

TEST_F(NormaliserTest, IfThenElseBecomesCase)
{
  node_ptr e = normalise("(c ? x : y) < 2");
  ASSERT_EQ(CASE, node_get_type(e));
  EXPECT_EQ("x < 2", str(node_get_right(node_get_left(e))));
  EXPECT_EQ("y < 2", str(node_get_right(e)));
  EXPECT_EQ(CASE, node_get_type(normalise("c ? b : c")));
}

TEST_F(NormaliserTest, NextPrimesConditionsAndValues)
{
  node_ptr e = normalise("next(case c : x; TRUE : y; esac) = 1");
  ASSERT_EQ(CASE, node_get_type(e)) << str(e);
  EXPECT_EQ("next(c)", str(node_get_left(node_get_left(e))));
  EXPECT_EQ("next(x) = 1", str(node_get_right(node_get_left(e))));
  EXPECT_EQ("next(y) = 1", str(node_get_right(e)));
}

TEST_F(NormaliserTest, BooleanInWordConcatenationIsLifted)
{
  node_ptr e = normalise("(word1(b) :: v) = 0ud2_3");
  ASSERT_EQ(CASE, node_get_type(e)) << str(e);
  EXPECT_EQ("b", str(node_get_left(node_get_left(e))));
  EXPECT_TRUE(atoms_free_of_conditionals(e)) << str(e);
}

TEST_F(NormaliserTest, DefinitionsExpandedOnlyWhenAsked)
{
  EXPECT_EQ("x = d", str(normalise("x = d", false)));
  node_ptr e = normalise("x = d", true);
  EXPECT_EQ(CASE, node_get_type(e));
  EXPECT_EQ("x = 1, x = 2", predicates(e));
}

TEST_F(NormaliserTest, ArrayAccessWithVariableIndex)
{
  node_ptr e = normalise("arr[i] = 2");
  EXPECT_TRUE(atoms_free_of_conditionals(e)) << str(e);
  EXPECT_EQ("i = 0, arr[0] = 2, i = 1, arr[1] = 2", predicates(e));
}

TEST_F(NormaliserTest, NormalFormsAreEquivalent)
{
  const char* const cases[] = {
      "x = (case c : 1; TRUE : 2; esac)",
      "(case c : x; b : 3; TRUE : 0; esac) + 1 = (case b : 2; TRUE : x; esac)",
      "next(case c : x; TRUE : 2; esac) = 1",
      "x + (c ? 1 : 0) >= 2 & !b",
      "(x = 1 | b) -> (case c : x; TRUE : 1; esac) = 1",
      "x in (c ? 1 : 2) union 3",
      "bool(case c : v; TRUE : 0ud1_1; esac)",
      "(word1(b) :: v) = 0ud2_3",
      "x = d",
  };
  for (const char* text : cases) expect_equivalent(text);
}

TEST_F(NormaliserTest, PredicatesCollectedOncePerMaster)
{
  node_ptr e = normalise("x = d & (x = 1 | bool(v))");
  EXPECT_EQ("x = 1, x = 2, v = 0ud1_1", predicates(e));
  /* The visited expressions are skipped by the same master ... */
  EXPECT_EQ("", predicates(e));
  /* ... but a new master collects them again. */
  MasterCompilePredicateNormaliser_ptr other = MasterCompilePredicateNormaliser_create(st);
  Set_t preds = Set_make_empty();
  MasterCompilePredicateNormaliser_get_predicates_only(other, &preds, e);
  EXPECT_EQ("x = 1, x = 2, v = 0ud1_1", members(preds));
  MasterCompilePredicateNormaliser_destroy(other);
}

TEST_F(NormaliserTest, PrintsEachPredicate)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  MasterCompilePredicateNormaliser_print_predicates(master, f, normalise("x = d"));
  fclose(f);
  EXPECT_EQ("x = 1\n\nx = 2\n\n", std::string(buf, len));
  free(buf);
}

TEST_F(NormaliserTest, MemoSharedByMastersAndClearedOnRemoval)
{
  node_ptr e = expr("x = d");
  node_ptr first = MasterCompilePredicateNormaliser_normalise_expr(master, e, true);
  hash_ptr memo = SymbTable_get_handled_hash_ptr(st, "___predicate_normalizer_core_hash___", NULL,
                                                 NULL, NULL, NULL, NULL, NULL);
  node_ptr key = n(EU, Nil, e);
  EXPECT_EQ(first, find_assoc(memo, key));
  MasterCompilePredicateNormaliser_destroy(master);
  master = MasterCompilePredicateNormaliser_create(st);
  EXPECT_EQ(first, find_assoc(memo, key)); /* survives the master */

  SymbLayer_ptr extra = SymbTable_create_layer(st, "extra", LAYER_INSERT_DEFAULT);
  SymbLayer_declare_state_var(extra, var("fresh"), SymbTablePkg_boolean_type(env));
  SymbTable_remove_layer(st, extra);
  EXPECT_EQ(Nil, find_assoc(memo, key));
  EXPECT_EQ(first, MasterCompilePredicateNormaliser_normalise_expr(master, e, true));
}

TEST_F(NormaliserTest, SpecificationIsNormalisedAndChecked)
{
  node_ptr e = Nil;
  bool ok = ErrorMgr_guard(errmgr(), [&] { e = MasterCompilePredicateNormaliser_normalise_specification(master, n(AG, expr("x = d"))); });
  ASSERT_TRUE(ok) << take_err();
  ASSERT_EQ(AG, node_get_type(e));
  EXPECT_EQ(CASE, node_get_type(node_get_left(e)));
  EXPECT_EQ("", take_err());
}

TEST_F(NormaliserTest, UnsupportedOperatorsAreReportedErrors)
{
  int kinds[] = {MINU, MAXU, LROTATE};
  for (int kind : kinds) {
    node_ptr bad = kind == LROTATE ? n(EQUAL, n(LROTATE, var("w"), num(1)), var("w"))
                                   : n(kind, var("c"), var("b"));
    std::string text =
        reported([&] { MasterCompilePredicateNormaliser_normalise_expr(master, bad, true); });
    EXPECT_NE(std::string::npos, text.find(std::string("does not support the operator ") +
                                           node_type_get_name(kind)))
        << text;
  }
}

TEST_F(NormaliserTest, TermsOutsideAtomsAreImpossibleWhenCollecting)
{
  Set_t preds = Set_make_empty();
  EXPECT_EXIT(MasterCompilePredicateNormaliser_get_predicates_only(master, &preds, flat("x + 1")),
              testing::ExitedWithCode(4), "reached invalid code");
}

/* A walker of the base class only: its operations are the pure ones. */
NodeWalker_ptr create_pure_walker(const KavloEnv_ptr env, const char* name)
{
  PredicateNormaliserBase_ptr walker = ALLOC(PredicateNormaliserBase, 1);
  predicate_normaliser_base_init(walker, env, name, KAVLO_CORE_SYMBOL_FIRST,
                                 KAVLO_CORE_WALKER_TYPE_COUNT, true);
  return NODE_WALKER(walker);
}

TEST_F(NormaliserTest, ReplacedWalkersServeNewMastersOnly)
{
  ASSERT_TRUE(PredicateNormaliser_unregister_walker_factory(env, PREDICATE_NORMALISER_CORE_NAME));
  EXPECT_FALSE(PredicateNormaliser_unregister_walker_factory(env, PREDICATE_NORMALISER_CORE_NAME));
  PredicateNormaliser_register_walker_factory(
      env, PredicateWalkerFactory_create("pure", create_pure_walker));

  /* The existing master keeps the core walker. */
  EXPECT_EQ(CASE, node_get_type(normalise("x = d")));

  MasterCompilePredicateNormaliser_ptr replaced = MasterCompilePredicateNormaliser_create(st);
  std::string text = reported(
      [&] { MasterCompilePredicateNormaliser_normalise_expr(replaced, expr("x = 1"), true); });
  EXPECT_NE(std::string::npos,
            text.find("PredicateNormaliserBase: Pure virtual method normalise expr not implemented"))
      << text;
  MasterCompilePredicateNormaliser_destroy(replaced);

  /* Without any walker a master cannot normalise at all. */
  ASSERT_TRUE(PredicateNormaliser_unregister_walker_factory(env, "pure"));
  MasterCompilePredicateNormaliser_ptr empty = MasterCompilePredicateNormaliser_create(st);
  EXPECT_EXIT_1(MasterCompilePredicateNormaliser_normalise_expr(empty, expr("x = 1"), true),
                "Error: no compatible predicate normaliser found for expression:\nx = 1\n");
  MasterCompilePredicateNormaliser_destroy(empty);
}

TEST_F(NormaliserTest, PackageMessagesAtHighVerbosity)
{
  set_verbose_level(opts(), 5);
  testing::internal::CaptureStderr();
  PnePkg_quit(env);
  PnePkg_init(env);
  std::string log = testing::internal::GetCapturedStderr();
  reset_verbose_level(opts());
  const char* const expected[] = {
      "Clearing the Predicate Extractor instance in the given environment...\n"
      "Clearing the Predicate Extractor instance in the given environment...\n"
      "Clearing the Predicate Normaliser instance in the given environment...\n"
      "Clearing the Predicate instance in the given environment...\n",
      "Instantiating the Predicate Extractor instance within the given environment...\n"
      "Initializing the PredicateExtractorCoreWalkers Slist within the given environment...\n"
      "Registering the predicate extractor instance within the given environment...\n"
      "Instantiating the Predicate Normaliser instance within the given environment...\n"
      "Initializing the PredicateNormaliserCoreWalkers Slist within the given environment...\n"
      "Registering the predicate normaliser within the given environment...\n"};
  for (const char* text : expected) EXPECT_NE(std::string::npos, log.find(text)) << log;
}

}  // namespace
