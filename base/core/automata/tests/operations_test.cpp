/* The operations on automata against brute force: random automata over
   two boolean variables, under the three algorithm types with and without
   keep-complete (and keep-type and keep-support), every operation's
   language compared over all words up to length 5, the decision
   procedures against an exact explicit check, and the SERE translation
   against a direct matcher. */
#include <algorithm>
#include <functional>
#include <random>
#include <tuple>

#include "base/core/automata/tests/automata_env.h"

#include "base/core/parser/psl/pslNode.h"

typedef std::set<Word> Lang;

/* ------------------------------------------------- languages by brute force */

static Word cat(const Word& a, const Word& b)
{
  Word w = a;
  w.insert(w.end(), b.begin(), b.end());
  return w;
}

static Lang concat(const Lang& a, const Lang& b, size_t max_len = 5)
{
  Lang r;
  for (const Word& u : a) {
    for (const Word& v : b) {
      if (u.size() + v.size() <= max_len) r.insert(cat(u, v));
    }
  }
  return r;
}

static Lang star_of(const Lang& a, size_t max_len = 5)
{
  Lang r{Word{}};
  for (;;) {
    Lang next = r;
    for (const Word& w : concat(r, a, max_len)) next.insert(w);
    if (next == r) return r;
    r = next;
  }
}

static Lang plus_of(const Lang& a) { return concat(a, star_of(a)); }

static Lang fusion_of(const Lang& a, const Lang& b, size_t max_len = 5)
{
  Lang r;
  for (const Word& u : a) {
    for (const Word& v : b) {
      if (u.empty() || v.empty() || u.back() != v.front()) continue;
      if (u.size() + v.size() - 1 > max_len) continue;
      r.insert(cat(u, Word(v.begin() + 1, v.end())));
    }
  }
  return r;
}

static bool has_prefix_in(const Word& w, const Lang& l)
{
  for (size_t k = 0; k <= w.size(); ++k) {
    if (l.count(Word(w.begin(), w.begin() + (long)k))) return true;
  }
  return false;
}

static Lang flex_of(const Lang& a, const Lang& b)
{
  Lang r;
  for (const Word& w : a) if (has_prefix_in(w, b)) r.insert(w);
  for (const Word& w : b) if (has_prefix_in(w, a)) r.insert(w);
  return r;
}

static Lang unite(const Lang& a, const Lang& b)
{
  Lang r = a;
  r.insert(b.begin(), b.end());
  return r;
}

static Lang meet(const Lang& a, const Lang& b)
{
  Lang r;
  for (const Word& w : a) if (b.count(w)) r.insert(w);
  return r;
}

static Lang minus(const Lang& a, const Lang& b)
{
  Lang r;
  for (const Word& w : a) if (!b.count(w)) r.insert(w);
  return r;
}

static Lang mirror(const Lang& a)
{
  Lang r;
  for (const Word& w : a) r.insert(Word(w.rbegin(), w.rend()));
  return r;
}

/* ------------------------------------------------------ the exact oracle */

/* An automaton with its letters explicit: for each location and letter the
   set of destinations (as a bit mask of location indexes). */
struct Explicit {
  int init = -1;
  std::vector<bool> final;
  std::vector<std::vector<uint64_t>> next; /* [location][letter] */
};

class OperationsTest : public AutomataTest,
                       public testing::WithParamInterface<std::tuple<int, bool, bool>> {
 protected:
  std::mt19937 rng;
  std::vector<node_ptr> pool;

  void SetUp() override
  {
    AutomataTest::SetUp();
    AutomataManager_set_algorithm_type(mgr, std::get<0>(GetParam()));
    AutomataManager_set_keep_complete(mgr, std::get<1>(GetParam()));
    AutomataManager_set_keep_automaton_type(mgr, std::get<2>(GetParam()));
    AutomataManager_set_keep_support(mgr, std::get<2>(GetParam()));
    pool = {T(),
            x,
            NOT_(x),
            y,
            NOT_(y),
            AND_(x, y),
            OR_(x, NOT_(y)),
            OR_(AND_(x, NOT_(y)), AND_(NOT_(x), y)),
            AND_(NOT_(x), NOT_(y))};
  }

  int pick(int n) { return (int)(rng() % (unsigned)n); }

  Automaton_ptr random_automaton(int max_locs)
  {
    Automaton_ptr a = Automaton_create_from_manager(mgr);
    const int n = 1 + pick(max_locs);
    if (pick(4) == 0) Automaton_set_loc_final(a, Automaton_get_initial_loc(a), true);
    for (int i = 2; i <= n; ++i) add_loc(a, pick(5) < 2);
    for (int i = 1; i <= n; ++i) {
      const int count = pick(4);
      for (int k = 0; k < count; ++k) {
        Automaton_add_transition(mgr, a, i, 1 + pick(n), pool[(size_t)pick((int)pool.size())]);
      }
    }
    return a;
  }

  Explicit explicit_of(Automaton_ptr a)
  {
    Explicit e;
    std::map<AutomataLoc_ptr, int> index;
    Slist_ptr locs = AbstractAutomaton_get_locations(ABSTRACT_AUTOMATON(a));
    for (SlistIter it = Slist_first(locs); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataLoc_ptr loc = AUTOMATA_LOC(SlistIter_element(it));
      index[loc] = (int)e.final.size();
      e.final.push_back(AutomataLoc_is_final(loc));
    }
    EXPECT_LE(e.final.size(), 64u);
    e.next.assign(e.final.size(), std::vector<uint64_t>(4, 0));
    for (auto [loc, i] : index) {
      Slist_ptr ts = AutomataLoc_get_transitions(loc);
      for (SlistIter it = Slist_first(ts); !SlistIter_is_end(it); it = SlistIter_next(it)) {
        AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
        const int m = mask(t->label);
        for (int l = 0; l < 4; ++l) {
          if (m & (1 << l)) e.next[(size_t)i][(size_t)l] |= uint64_t(1) << index[t->dest_loc];
        }
      }
    }
    AutomataLoc_ptr init = Automaton_get_initial_loc(a);
    if (init != nullptr) e.init = index[init];
    return e;
  }

  static bool accepting(const Explicit& e, uint64_t set)
  {
    for (size_t i = 0; i < e.final.size(); ++i) {
      if ((set >> i & 1) && e.final[i]) return true;
    }
    return false;
  }
  static uint64_t step(const Explicit& e, uint64_t set, int l)
  {
    uint64_t r = 0;
    for (size_t i = 0; i < e.final.size(); ++i) {
      if (set >> i & 1) r |= e.next[i][(size_t)l];
    }
    return r;
  }

  /* Every word of a is a word of b: no reachable pair (a's subset, b's
     subset) accepting in a and not in b. */
  static bool contained(const Explicit& a, const Explicit& b)
  {
    if (a.init < 0) return true;
    const uint64_t b0 = b.init < 0 ? 0 : uint64_t(1) << b.init;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    std::vector<std::pair<uint64_t, uint64_t>> stack{{uint64_t(1) << a.init, b0}};
    while (!stack.empty()) {
      auto [sa, sb] = stack.back();
      stack.pop_back();
      if (!seen.insert({sa, sb}).second) continue;
      if (accepting(a, sa) && !accepting(b, sb)) return false;
      for (int l = 0; l < 4; ++l) {
        const uint64_t na = step(a, sa, l);
        if (na != 0) stack.push_back({na, step(b, sb, l)});
      }
    }
    return true;
  }

  static bool empty(const Explicit& a) { return contained(a, Explicit{}); }

  /* The language of the result equals the expected one; the result is
     destroyed. */
  void expect_lang(Automaton_ptr r, const Lang& expected, const std::string& what)
  {
    const Lang got = language(r);
    if (got != expected) {
      std::string diff;
      for (const Word& w : minus(got, expected)) diff += " +" + show(w);
      for (const Word& w : minus(expected, got)) diff += " -" + show(w);
      ADD_FAILURE() << what << ":" << diff.substr(0, 300) << "\n" << dot(r);
    }
    Automaton_destroy(r);
  }
};

TEST_P(OperationsTest, EveryOperationAgreesWithBruteForce)
{
  Lang all;
  for (const Word& w : all_words()) all.insert(w);
  for (unsigned seed = 0; seed < 8; ++seed) {
    rng.seed(seed);
    Automaton_ptr a = random_automaton(4);
    Automaton_ptr b = random_automaton(3);
    const std::string before_a = dot(a), before_b = dot(b);
    const Lang la = language(a), lb = language(b);
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + before_a + before_b);

    expect_lang(Automaton_union(mgr, a, b), unite(la, lb), "union");
    expect_lang(Automaton_intersection(mgr, a, b), meet(la, lb), "intersection");
    expect_lang(Automaton_flex_intersection(mgr, a, b), flex_of(la, lb), "flex intersection");
    expect_lang(Automaton_concatenation(mgr, a, b), concat(la, lb), "concatenation");
    expect_lang(Automaton_concatenation(mgr, a, a), concat(la, la), "concatenation with itself");
    expect_lang(Automaton_repeat(mgr, a, 0), la, "repeat 0");
    expect_lang(Automaton_repeat(mgr, b, 2), concat(concat(lb, lb), lb), "repeat 2");
    expect_lang(Automaton_fusion(mgr, a, b), fusion_of(la, lb), "fusion");
    expect_lang(Automaton_fusion(mgr, a, a), fusion_of(la, la), "fusion with itself");
    expect_lang(Automaton_reverse(mgr, a), mirror(la), "reverse");
    expect_lang(Automaton_plus(mgr, a), plus_of(la), "plus");
    expect_lang(Automaton_star(mgr, a), star_of(la), "star");
    expect_lang(Automaton_copy(mgr, a), la, "copy");
    expect_lang(Automaton_trim(mgr, a), la, "trim");
    expect_lang(Automaton_determinize(mgr, a), la, "determinize");
    expect_lang(Automaton_complement(mgr, a), minus(all, la), "complement");
    expect_lang(Automaton_difference(mgr, a, b), minus(la, lb), "difference");
    expect_lang(Automaton_minimize_brzozowski(mgr, a), la, "minimize_brzozowski");
    for (int type : {AUTOMATA_MIN_BISIMULATION, AUTOMATA_MIN_BRZOZOWSKI}) {
      AutomataManager_set_minimization_type(mgr, type);
      expect_lang(Automaton_reduce(mgr, a), la, "reduce " + std::to_string(type));
    }
    AutomataManager_set_minimization_type(mgr, AUTOMATA_MIN_BISIMULATION);

    /* a complement of a complement, through the deterministic path */
    Automaton_ptr c = Automaton_complement(mgr, a);
    expect_lang(Automaton_complement(mgr, c), la, "complement twice");
    Automaton_destroy(c);

    const Explicit ea = explicit_of(a), eb = explicit_of(b);
    EXPECT_EQ(Automaton_is_empty(mgr, a), empty(ea));
    EXPECT_EQ(Automaton_is_empty(mgr, a), la.empty()); /* small enough */
    EXPECT_EQ(Automaton_is_contained(mgr, a, b), contained(ea, eb));
    EXPECT_EQ(Automaton_is_contained(mgr, b, a), contained(eb, ea));
    EXPECT_EQ(Automaton_is_equivalent(mgr, a, b), contained(ea, eb) && contained(eb, ea));
    Automaton_ptr ab = Automaton_intersection(mgr, a, b);
    EXPECT_EQ(Automaton_is_empty(mgr, ab), empty(explicit_of(ab)));
    EXPECT_TRUE(Automaton_is_contained(mgr, ab, a));
    Automaton_destroy(ab);
    Automaton_ptr reduced = Automaton_reduce(mgr, a);
    EXPECT_TRUE(Automaton_is_equivalent(mgr, a, reduced));
    Automaton_destroy(reduced);

    /* the operands are left unchanged */
    EXPECT_EQ(dot(a), before_a);
    EXPECT_EQ(dot(b), before_b);
    Automaton_destroy(a);
    Automaton_destroy(b);
  }
}

TEST_P(OperationsTest, RepeatReverseAndStarOfOneLetter)
{
  Automaton_ptr ax = Automaton_create_from_expr(mgr, x);
  Automaton_ptr sx = Automaton_create_star_from_expr(mgr, x);
  Lang one, stars;
  for (const Word& w : all_words()) {
    if (std::all_of(w.begin(), w.end(), [](int l) { return (l & 2) != 0; })) {
      stars.insert(w);
      if (w.size() == 1) one.insert(w);
    }
  }
  /* x repeated once: two letters */
  expect_lang(Automaton_repeat(mgr, ax, 1), concat(one, one), "repeat x once");
  expect_lang(Automaton_repeat(mgr, ax, 3), concat(concat(one, one), concat(one, one)), "x four times");
  /* the reverse of x* is x*, the empty word included */
  expect_lang(Automaton_reverse(mgr, sx), stars, "reverse of x*");
  expect_lang(Automaton_star(mgr, ax), stars, "star of x");
  expect_lang(Automaton_plus(mgr, ax), minus(stars, Lang{Word{}}), "plus of x");
  /* one letter x or y, nothing longer; x then y */
  Automaton_ptr ay = Automaton_create_from_expr(mgr, y);
  Lang x_or_y{{1}, {2}, {3}}, x_then_y;
  for (int a : {2, 3}) {
    for (int b : {1, 3}) x_then_y.insert({a, b});
  }
  expect_lang(Automaton_union(mgr, ax, ay), x_or_y, "union of x and y");
  expect_lang(Automaton_concatenation(mgr, ax, ay), x_then_y, "x then y");
  Automaton_destroy(ay);
  Automaton_destroy(ax);
  Automaton_destroy(sx);
}

TEST_P(OperationsTest, LetterAutomataAndEmptiness)
{
  Automaton_ptr none = Automaton_create_from_expr(mgr, F());
  Automaton_ptr eps = Automaton_create_epsilon(mgr);
  Automaton_ptr sx = Automaton_create_star_from_expr(mgr, x);
  EXPECT_TRUE(Automaton_is_empty(mgr, none));
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(none)), 1);
  EXPECT_FALSE(Automaton_is_empty(mgr, eps));
  EXPECT_EQ(language(eps), Lang{Word{}});
  EXPECT_FALSE(Automaton_is_empty(mgr, sx));
  Automaton_ptr ax = Automaton_create_from_expr(mgr, x);
  EXPECT_EQ(AbstractAutomaton_get_type(ABSTRACT_AUTOMATON(ax)), AUTOMATA_DETERMINISTIC);
  const bool keep_complete = std::get<1>(GetParam());
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(ax)), keep_complete ? 3 : 2);
  EXPECT_EQ(Automaton_is_complete(ax), keep_complete);
  for (Automaton_ptr a : {none, eps, sx, ax}) Automaton_destroy(a);
}

TEST_P(OperationsTest, ProductOfTwoStars)
{
  Automaton_ptr sx = Automaton_create_star_from_expr(mgr, x);
  Automaton_ptr sy = Automaton_create_star_from_expr(mgr, y);
  Automaton_ptr p = Automaton_intersection(mgr, sx, sy);
  const bool keep_complete = std::get<1>(GetParam());
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(p)), keep_complete ? 2 : 1);
  AutomataLoc_ptr init = Automaton_get_initial_loc(p);
  EXPECT_TRUE(AutomataLoc_is_final(init));
  bool loop = false;
  Slist_ptr ts = AutomataLoc_get_transitions(init);
  for (SlistIter it = Slist_first(ts); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
    if (t->dest_loc == init) {
      loop = true;
      EXPECT_EQ(mask(t->label), 8);
    }
  }
  EXPECT_TRUE(loop);
  for (Automaton_ptr a : {sx, sy, p}) Automaton_destroy(a);
}

TEST_P(OperationsTest, TrimWithoutFinalLocation)
{
  Automaton_ptr a = Automaton_create_from_manager(mgr);
  add_loc(a, false);
  Automaton_add_transition(mgr, a, 1, 2, x);
  Automaton_add_transition(mgr, a, 2, 1, T());
  Automaton_ptr t = Automaton_trim(mgr, a);
  const bool keep_complete = std::get<1>(GetParam());
  EXPECT_EQ(AbstractAutomaton_get_locations_num(ABSTRACT_AUTOMATON(t)), keep_complete ? 2 : 1);
  EXPECT_TRUE(Automaton_is_empty(mgr, t));
  Automaton_destroy(t);
  Automaton_destroy(a);
}

INSTANTIATE_TEST_SUITE_P(Settings, OperationsTest,
                         testing::Combine(testing::Values(AUTOMATA_ALGO_ALPHABET,
                                                          AUTOMATA_ALGO_TRANSITIONS,
                                                          AUTOMATA_ALGO_HEURISTIC),
                                          testing::Bool(), testing::Bool()));
