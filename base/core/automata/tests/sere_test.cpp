/* The translation of SEREs against a direct matcher, and the edge cases of
   determinisation, complement and reduction. */
#include <functional>
#include <random>
#include <tuple>

#include "base/core/automata/tests/automata_env.h"

#include "base/core/parser/psl/pslNode.h"

class SereTest : public AutomataTest, public testing::WithParamInterface<std::tuple<int, bool, bool>> {
 protected:
  std::mt19937 rng;
  std::map<node_ptr, int> masks; /* letters of the propositional leaves */

  void SetUp() override
  {
    AutomataTest::SetUp();
    AutomataManager_set_algorithm_type(mgr, std::get<0>(GetParam()));
    AutomataManager_set_keep_complete(mgr, std::get<1>(GetParam()));
    AutomataManager_set_keep_automaton_type(mgr, std::get<1>(GetParam()));
    AutomataManager_set_minimize(mgr, std::get<2>(GetParam()));
  }

  int pick(int n) { return (int)(rng() % (unsigned)n); }

  node_ptr braces(node_ptr r) { return psl_node_make_sere(nm, r); }
  node_ptr seq(node_ptr a, node_ptr b) { return psl_node_make_sere_concat(nm, a, b); }
  node_ptr fuse(node_ptr a, node_ptr b) { return psl_new_node(nm, PSL_SERE_FUSION, a, b); }
  node_ptr compound(node_ptr a, int op, node_ptr b) { return psl_node_make_sere_compound(nm, a, op, b); }
  node_ptr star(node_ptr r) { return psl_node_make_sere_star(nm, r); }
  node_ptr plus(node_ptr r)
  {
    return psl_new_node(nm, PSL_SERE_REPEATED, psl_new_node(nm, PSL_REP_PLUS, r, Nil), Nil);
  }

  node_ptr random_leaf()
  {
    static const int choices = 6;
    switch (pick(choices)) {
    case 0: return x;
    case 1: return y;
    case 2: return NOT_(x);
    case 3: return OR_(x, y);
    case 4: return T();
    default: return AND_(x, NOT_(y));
    }
  }

  node_ptr random_sere(int depth)
  {
    if (depth == 0 || pick(4) == 0) return braces(random_leaf());
    switch (pick(9)) {
    case 0: return seq(random_sere(depth - 1), random_sere(depth - 1));
    case 1: return fuse(random_sere(depth - 1), random_sere(depth - 1));
    case 2: return compound(random_sere(depth - 1), OR, random_sere(depth - 1));
    case 3: return compound(random_sere(depth - 1), AND, random_sere(depth - 1));
    case 4: return compound(random_sere(depth - 1), PSL_AND_AND, random_sere(depth - 1));
    case 5: return star(pick(3) == 0 ? Nil : random_sere(depth - 1));
    case 6: return plus(pick(3) == 0 ? Nil : random_sere(depth - 1));
    case 7: return braces(random_sere(depth - 1));
    default: return seq(random_sere(depth - 1), random_leaf());
    }
  }

  int leaf_mask(node_ptr b)
  {
    auto found = masks.find(b);
    if (found != masks.end()) return found->second;
    AutomataLabel_ptr label = AutomataLabel_create(AUTOMATA_BDD_LABEL, enc, b);
    const int m = mask(label);
    AutomataLabel_destroy(label);
    masks[b] = m;
    return m;
  }

  /* Whether the SERE matches the letters i..j-1 of the word. */
  bool match(node_ptr r, const Word& w, int i, int j)
  {
    if (r == Nil) return true;
    const int op = psl_node_get_op(r);
    if (op == FALSEEXP) return false;
    if (op != PSL_SERE && op != PSL_SERE_CONCAT && op != PSL_SERE_FUSION && op != PSL_SERE_COMPOUND &&
        op != PSL_SERE_REPEATED) {
      return j == i + 1 && (leaf_mask(r) & (1 << w[(size_t)i])) != 0;
    }
    node_ptr l = psl_node_get_left(r), rr = psl_node_get_right(r);
    switch (op) {
    case PSL_SERE: return match(l, w, i, j);
    case PSL_SERE_CONCAT:
      for (int k = i; k <= j; ++k) {
        if (match(l, w, i, k) && match(rr, w, k, j)) return true;
      }
      return false;
    case PSL_SERE_FUSION:
      for (int k = i + 1; k <= j; ++k) {
        if (match(l, w, i, k) && match(rr, w, k - 1, j)) return true;
      }
      return false;
    case PSL_SERE_COMPOUND: {
      node_ptr a = psl_node_get_left(l), b = psl_node_get_right(l);
      switch (psl_node_get_op(l)) {
      case OR: return match(a, w, i, j) || match(b, w, i, j);
      case PSL_AND_AND: return match(a, w, i, j) && match(b, w, i, j);
      default: {
        auto prefix = [&](node_ptr s) {
          for (int k = i; k <= j; ++k) {
            if (match(s, w, i, k)) return true;
          }
          return false;
        };
        return (match(a, w, i, j) && prefix(b)) || (match(b, w, i, j) && prefix(a));
      }
      }
    }
    default: { /* PSL_SERE_REPEATED */
      node_ptr body = psl_node_get_left(l);
      if (psl_node_get_op(l) == PSL_REP_PLUS) {
        if (body == Nil) return j > i;
        for (int k = i; k <= j; ++k) {
          if (match(body, w, i, k) && match(star(body), w, k, j)) return true;
        }
        return false;
      }
      if (i == j) return true;
      if (body == Nil) return true;
      for (int k = i + 1; k <= j; ++k) {
        if (match(body, w, i, k) && match(r, w, k, j)) return true;
      }
      return false;
    }
    }
  }

  std::string sere_text(node_ptr r) { return str(r); }
};

TEST_P(SereTest, TranslationsAgreeWithADirectMatcher)
{
  for (unsigned seed = 0; seed < 10; ++seed) {
    rng.seed(100 + seed);
    node_ptr sere = random_sere(3);
    Automaton_ptr a = Automaton_create_from_sere(mgr, sere);
    const std::set<Word> got = language(a, 4);
    for (const Word& w : all_words(4)) {
      EXPECT_EQ(got.count(w) == 1, match(sere, w, 0, (int)w.size()))
          << "seed " << seed << " " << sere_text(sere) << " on " << show(w) << "\n" << dot(a);
    }
    Automaton_destroy(a);
  }
}

TEST_P(SereTest, EquivalenceAndContainmentOfTranslations)
{
  node_ptr ab = braces(seq(braces(x), braces(y)));
  Automaton_ptr t1 = Automaton_create_from_sere(mgr, ab);
  Automaton_ptr t2 = Automaton_create_from_sere(mgr, ab);
  EXPECT_TRUE(Automaton_is_equivalent(mgr, t1, t2));
  Automaton_ptr a = Automaton_create_from_sere(mgr, braces(x));
  Automaton_ptr a_or_b = Automaton_create_from_sere(mgr, compound(braces(x), OR, braces(y)));
  EXPECT_TRUE(Automaton_is_contained(mgr, a, a_or_b));
  EXPECT_FALSE(Automaton_is_contained(mgr, a_or_b, a));
  for (Automaton_ptr m : {t1, t2, a, a_or_b}) Automaton_destroy(m);
}

TEST_P(SereTest, FusionOfTwoSequences)
{
  node_ptr z = AND_(x, y); /* a third condition over the two variables */
  node_ptr sere = fuse(braces(seq(braces(x), braces(y))), braces(seq(braces(y), braces(z))));
  Automaton_ptr a = Automaton_create_from_sere(mgr, sere);
  std::set<Word> expected;
  for (const Word& w : all_words(3)) {
    if (w.size() == 3 && (w[0] & 2) && (w[1] & 1) && w[2] == 3) expected.insert(w);
  }
  EXPECT_EQ(language(a), expected);
  Automaton_destroy(a);
}

TEST_P(SereTest, UnknownOperatorsAreInternalErrors)
{
  node_ptr counted = psl_new_node(nm, PSL_SERE_REPEATED, psl_new_node(nm, PSL_REP_STAR, braces(x), Nil),
                                  n(NUMBER, NODE_FROM_INT(2)));
  std::string err = reported([&] { Automaton_create_from_sere(mgr, counted); });
  EXPECT_TRUE(contains(err, "Unknown operator in sere: 1005 ")) << err;
  err = reported([&] { Automaton_create_from_sere(mgr, compound(braces(x), XOR, braces(y))); });
  EXPECT_TRUE(contains(err, "Unknown operator in sere: " + std::to_string(XOR))) << err;
}

INSTANTIATE_TEST_SUITE_P(Settings, SereTest,
                         testing::Combine(testing::Values(AUTOMATA_ALGO_ALPHABET,
                                                          AUTOMATA_ALGO_TRANSITIONS,
                                                          AUTOMATA_ALGO_HEURISTIC),
                                          testing::Bool(), testing::Bool()));

/* ------------------------------------------------ determinisation and reduction */

class ShapeTest : public AutomataTest {
 protected:
  /* The transitions of a location as (letters, destination number). */
  std::set<std::pair<int, int>> edges(AutomataLoc_ptr loc)
  {
    std::set<std::pair<int, int>> r;
    Slist_ptr ts = AutomataLoc_get_transitions(loc);
    for (SlistIter it = Slist_first(ts); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
      r.insert({mask(t->label), AutomataLoc_get_id(t->dest_loc)});
    }
    return r;
  }
};

TEST_F(ShapeTest, DeterminisingSplitsOverlappingLabels)
{
  for (bool keep : {false, true}) {
    AutomataManager_set_keep_complete(mgr, keep);
    Automaton_ptr a = Automaton_create_from_manager(mgr);
    add_loc(a, true);  /* L1 */
    add_loc(a, false); /* L2 */
    Automaton_add_transition(mgr, a, 1, 2, x);
    Automaton_add_transition(mgr, a, 1, 3, T());
    Automaton_ptr d = Automaton_determinize(mgr, a);
    /* x (letters 2 and 3) to {L1, L2}, !x to {L2} */
    std::set<std::pair<int, int>> got = edges(Automaton_get_initial_loc(d));
    ASSERT_EQ(got.size(), 2u);
    int both = -1, second = -1;
    for (auto [m, id] : got) (m == 12 ? both : second) = id;
    ASSERT_NE(both, -1);
    EXPECT_TRUE(AutomataLoc_is_final(Automaton_get_loc_by_id(d, both)));
    EXPECT_FALSE(AutomataLoc_is_final(Automaton_get_loc_by_id(d, second)));
    Automaton_destroy(d);
    Automaton_destroy(a);

    /* x alone: NOT x goes to the sink, the subset {} */
    a = Automaton_create_from_manager(mgr);
    add_loc(a, true);
    Automaton_add_transition(mgr, a, 1, 2, x);
    d = Automaton_determinize(mgr, a);
    AutomataLoc_ptr sink = AbstractAutomaton_get_sink(ABSTRACT_AUTOMATON(d));
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(edges(Automaton_get_initial_loc(d)).count({3, AutomataLoc_get_id(sink)}));
    EXPECT_EQ(edges(sink), (std::set<std::pair<int, int>>{{15, AutomataLoc_get_id(sink)}}));
    Automaton_destroy(d);
    Automaton_destroy(a);
  }
}

TEST_F(ShapeTest, ComplementFlipsADeterministicCompleteAutomaton)
{
  AutomataManager_set_keep_complete(mgr, true);
  AutomataManager_set_keep_automaton_type(mgr, true);
  Automaton_ptr a = Automaton_create_from_expr(mgr, x); /* 1 -x-> 2, sink 3 */
  Automaton_ptr c = Automaton_complement(mgr, a);
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(c)), 3);
  EXPECT_EQ(AbstractAutomaton_get_sink(ABSTRACT_AUTOMATON(c)), nullptr);
  EXPECT_TRUE(AutomataLoc_is_final(Automaton_get_initial_loc(c)));
  int finals = 0;
  Slist_ptr locs = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(c));
  for (SlistIter it = Slist_first(locs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    finals += AutomataLoc_is_final(AUTOMATA_LOC(SlistIter_element(it))) ? 1 : 0;
  }
  EXPECT_EQ(finals, 2);
  EXPECT_EQ((int)Slist_get_size(Automaton_get_final_locs(c)), 2);
  Automaton_destroy(c);

  /* a nondeterministic one is determinised first */
  Automaton_ptr n = Automaton_create_from_manager(mgr);
  add_loc(n, true);
  add_loc(n, false);
  Automaton_add_transition(mgr, n, 1, 2, x);
  Automaton_add_transition(mgr, n, 1, 3, T());
  c = Automaton_complement(mgr, n);
  std::set<Word> expected;
  for (const Word& w : all_words()) {
    if (!(w.size() == 1 && (w[0] & 2))) expected.insert(w);
  }
  EXPECT_EQ(language(c), expected);
  Automaton_destroy(c);
  Automaton_destroy(n);
  Automaton_destroy(a);
}

TEST_F(ShapeTest, ReductionMergesDeadLocationsOfTheSameFinality)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  add_loc(a, false); /* 2, dead */
  add_loc(a, false); /* 3, dead */
  add_loc(a, true);  /* 4, dead and final */
  Automaton_add_transition(mgr, a, 1, 2, x);
  Automaton_add_transition(mgr, a, 1, 3, NOT_(x));
  Automaton_add_transition(mgr, a, 1, 4, y);
  Automaton_ptr r = Automaton_reduce(mgr, a);
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(r)), 3);
  /* x and NOT x join into one transition to the image of 2 */
  std::set<std::pair<int, int>> got = edges(Automaton_get_initial_loc(r));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got.count({15, 2}) || got.count({15, 3})) << got.size();
  EXPECT_TRUE(Automaton_is_equivalent(mgr, a, r));
  Automaton_destroy(r);
  AutomataManager_set_minimization_type(mgr, 5);
  std::string err = reported([&] { Automaton_reduce(mgr, a); });
  EXPECT_TRUE(contains(err, "Unknown type of reduction algorithm: 5 ")) << err;
  AutomataManager_set_algorithm_type(mgr, 9);
  err = reported([&] { Automaton_determinize(mgr, a); });
  EXPECT_TRUE(contains(err, "Unknown type of algorithm: 9 ")) << err;
  Automaton_destroy(a);
}

TEST_F(ShapeTest, AutomatonWithoutLocations)
{
  Automaton_ptr a = Automaton_create();
  EXPECT_TRUE(Automaton_is_empty(mgr, a));
  Automaton_ptr c = Automaton_complement(mgr, a);
  EXPECT_EQ(language(c, 3).size(), all_words(3).size());
  Automaton_ptr u = Automaton_union(mgr, a, c);
  EXPECT_TRUE(Automaton_is_equivalent(mgr, u, c));
  for (Automaton_ptr m : {a, c, u}) Automaton_destroy(m);
}
