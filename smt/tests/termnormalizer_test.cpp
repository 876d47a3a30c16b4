/* The term normaliser: its fixed-point pass, cache and dispatch, the rule
   sets it installs, and their soundness against a reference evaluator. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/RewriteTrail.h"
#include "smt/TermSimplifier.h"
#include "smt/TermManager.h"
#include "smt/TermNormalizer.h"
#include "smt/norm/NormRules.h"
#include "term_eval.h"

namespace {

using tblt::Configuration;
using tblt::Number;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::TermNormalizer;
using tblt::Type;
using term_eval::Evaluator;

/* A rule of a chosen kind that maps one term to another and counts its
   calls. */
struct MapRule : TermNormalizer::norm_fun {
  MapRule(int kind, Term* from, Term* to, int* calls, int eq_kind = 0)
      : kind(kind), from(from), to(to), calls(calls), eq_kind(eq_kind)
  {
  }
  int get_kind() const override { return kind; }
  bool apply(TermManager*, Term* t, Term*& out) override
  {
    ++*calls;
    if (t != from) return false;
    out = to;
    return true;
  }
  std::string get_name() const override { return "map"; }
  int get_equality_kind() const override { return eq_kind; }
  int kind;
  Term *from, *to;
  int* calls;
  int eq_kind;
};

struct Session : TermNormalizer::session_fun {
  explicit Session(std::string* log, char id) : log(log), id(id) {}
  void begin_session() override { *log += std::string("b") + id; }
  void end_session() override { *log += std::string("e") + id; }
  std::string* log;
  char id;
};

/* Folds an equality of a term with itself to true and one of two distinct
   numerals to false, as the term simplifier does. */
struct EqualityFolder : tblt::TermSimplifier {
  explicit EqualityFolder(TermManager& tm) : tm(tm) {}
  Term* simplify(tblt::Symbol* s, TermList& args) override
  {
    if (tm.get_decl_tag(s) != SymbolTag::EQ) return nullptr;
    if (args[0] == args[1]) return tm.true_term;
    if (tm.is_number(args[0]->symbol) && tm.is_number(args[1]->symbol)) return tm.false_term;
    return nullptr;
  }
  TermManager& tm;
};

/* Folds sums and products of two numerals and equalities as the term
   simplifier does, so that coefficients stay numerals. */
struct NumeralFolder : EqualityFolder {
  explicit NumeralFolder(TermManager& tm) : EqualityFolder(tm) {}
  Term* simplify(tblt::Symbol* s, TermList& args) override
  {
    const SymbolTag tag = tm.get_decl_tag(s);
    Number x, y;
    if ((tag == SymbolTag::PLUS || tag == SymbolTag::TIMES) &&
        tm.is_number(args[0]->symbol, &x) && tm.is_number(args[1]->symbol, &y)) {
      if (tag == SymbolTag::PLUS)
        x += y;
      else
        x *= y;
      return tm.make_number(x);
    }
    return EqualityFolder::simplify(s, args);
  }
};

class NormalizerTest : public ::testing::Test {
 protected:
  NormalizerTest()
  {
    bv8 = tm.get_bv_type(8);
    p = constant("p", tm.bool_type);
    q = constant("q", tm.bool_type);
    r = constant("r", tm.bool_type);
    x = constant("x", bv8);
    y = constant("y", bv8);
    z = constant("z", bv8);
    i = constant("i", tm.int_type);
    j = constant("j", tm.int_type);
    k = constant("k", tm.int_type);
    log.verbosity = 4;
    log.out = &log_text;
    log.add_section("NORM");
  }
  Term* constant(const std::string& name, Type* type)
  {
    Term* t = tm.make_constant(tm.declare_symbol(name, type));
    eval.declare(t);
    return t;
  }
  Term* bv(long v, uint64_t w = 8) { return tm.make_bv_number(Number(v), w); }
  Term* num(long v) { return tm.make_number(Number(v)); }
  Term* ite01(Term* c) { return tm.make_term_ite(c, num(1), num(0)); }

  /* Equal values on n random assignments. */
  void expect_equivalent(Term* a, Term* b, int n, uint64_t seed = 1)
  {
    std::mt19937_64 rng(seed);
    for (int round = 0; round < n; ++round) {
      eval.randomize(rng);
      ASSERT_TRUE(eval.eval(a) == eval.eval(b))
          << tblt::term_to_string(a) << "\n  vs " << tblt::term_to_string(b);
    }
  }

  TermManager tm;
  Evaluator eval{tm};
  Type* bv8;
  Term *p, *q, *r, *x, *y, *z, *i, *j, *k;
  tblt::Logger log;
  std::ostringstream log_text;
};

TEST_F(NormalizerTest, NoRuleLeavesTermsAloneAndCachesThem)
{
  TermNormalizer n(&tm);
  Term* f = tm.make_and(p, tm.make_bv_ult(x, y));
  EXPECT_EQ(n.normalize(f), f);
  EXPECT_EQ(n.resolve(f), f);
  EXPECT_EQ(n.normalize_top(f), f);
}

TEST_F(NormalizerTest, ResultsAreFixedPointsAndTheCacheAnswersAgain)
{
  /* x+y -> y+x would loop; use a chain a -> b -> c over bvnot terms. */
  Term* a = tm.make_bv_not(x);
  Term* b = tm.make_bv_not(y);
  Term* c = tm.make_bv_not(z);
  int calls = 0;
  TermNormalizer n(&tm);
  n.add_rule(new MapRule((int)SymbolTag::BV_NOT, a, b, &calls));
  n.add_rule(new MapRule((int)SymbolTag::BV_NOT, b, c, &calls));
  Term* f = tm.make_bv_ult(a, x);
  Term* g = n.normalize(f);
  EXPECT_EQ(g, tm.make_bv_ult(c, x));
  EXPECT_EQ(n.resolve(g), g);
  EXPECT_EQ(n.normalize_top(a), c);
  const int before = calls;
  EXPECT_EQ(n.normalize(f), g);
  EXPECT_EQ(calls, before) << "the second call must be answered by the cache";
}

TEST_F(NormalizerTest, RuleReturningItsInputIsPassedOver)
{
  Term* a = tm.make_bv_not(x);
  Term* b = tm.make_bv_not(y);
  int first = 0, second = 0;
  TermNormalizer n(&tm);
  n.add_rule(new MapRule((int)SymbolTag::BV_NOT, a, a, &first));
  n.add_rule(new MapRule((int)SymbolTag::BV_NOT, a, b, &second));
  n.set_logger(&log);
  EXPECT_EQ(n.normalize(a), b);
  EXPECT_GE(first, 1);
  EXPECT_GE(second, 1);
  EXPECT_NE(log_text.str().find("TermNormalizer - normalizing with map\n"), std::string::npos);
}

TEST_F(NormalizerTest, EqualitiesAreDispatchedByTheirOperandFamily)
{
  Type* arr = tm.get_array_type(tm.int_type, tm.int_type);
  Term* a1 = constant("a1", arr);
  Term* a2 = constant("a2", arr);
  Term* u1 = constant("u1", tm.get_simple_type("U"));
  Term* u2 = constant("u2", tm.get_simple_type("U"));
  Term* r1 = constant("r1", tm.real_type);
  Term* f1 = constant("f1", tm.get_fp_type(8, 23));
  TermNormalizer n(&tm);
  struct Case {
    Term* eq;
    int family;
  } cases[] = {{tm.make_equal(u1, u2), 0},
               {tm.make_equal(tm.make_fp_roundingmode_nearest_even(),
                              tm.make_fp_roundingmode_zero()), 0},
               {tm.make_equal(i, j), 1},   {tm.make_equal(r1, r1), 1},
               {tm.make_equal(x, y), 2},   {tm.make_equal(f1, f1), 2},
               {tm.make_equal(a1, a2), 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(n.get_equality_kind(c.eq), c.family) << tblt::term_to_string(c.eq);
    int calls[4] = {0, 0, 0, 0};
    TermNormalizer m(&tm);
    for (int f = 0; f < 4; ++f)
      m.add_rule(new MapRule((int)SymbolTag::EQ, nullptr, nullptr, &calls[f], f));
    m.normalize(c.eq);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(calls[f], f == c.family ? 1 : 0);
  }
  /* A term without a kind tag meets only the rules of kind 0. */
  Type* fun = tm.get_function_type({tm.int_type}, tm.int_type);
  TermList app_args{i};
  Term* app = tm.make_uninterpreted_function(tm.declare_symbol("g", fun), app_args);
  int zero = 0, other = 0;
  TermNormalizer m(&tm);
  m.add_rule(new MapRule(0, nullptr, nullptr, &zero));
  m.add_rule(new MapRule((int)SymbolTag::PLUS, nullptr, nullptr, &other));
  m.normalize(app);
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(NormalizerTest, GlobalRulesRunOnceOnATopLevelConjunctionWithSessionsAround)
{
  std::string sessions;
  TermNormalizer n(&tm);
  n.add_session_handler(new Session(&sessions, '1'));
  n.add_session_handler(new Session(&sessions, '2'));
  tblt::norm::add_global_rules(n);
  Term* contradiction = tm.make_and(p, tm.make_not(tm.make_not(tm.make_not(p))));
  EXPECT_EQ(n.normalize(contradiction), tm.false_term);
  EXPECT_EQ(sessions, "b1b2e2e1");
  /* Below a disjunction the global rules do not look. */
  Term* inner = tm.make_or(q, contradiction);
  EXPECT_EQ(n.normalize(inner), inner);
  EXPECT_EQ(sessions, "b1b2e2e1b1b2e2e1");
}

TEST_F(NormalizerTest, InstallRulesRegistersTheGroupsOfTheMask)
{
  struct Case {
    int mask;
    size_t local, global;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 36, 0}, {4, 4, 0}, {8, 0, 2}, {16, 10, 0}, {32, 1, 0}, {55, 51, 0}, {63, 51, 2}};
  for (const Case& c : cases) {
    Configuration config;
    config.preprocessor.simplification = c.mask;
    TermNormalizer n(&tm);
    TermNormalizer::install_rules(config, n, nullptr);
    EXPECT_EQ(n.rule_count(), c.local) << c.mask;
    EXPECT_EQ(n.global_rule_count(), c.global) << c.mask;
    EXPECT_EQ(n.session_handler_count(), (c.mask & 16) ? 1u : 0u) << c.mask;
  }
  Configuration config;
  TermNormalizer n(&tm);
  TermNormalizer::install_rules(config, n, nullptr);
  const auto& udiv = n.rules_of_kind((int)SymbolTag::BV_UDIV);
  ASSERT_EQ(udiv.size(), 4u);
  EXPECT_EQ(udiv[0]->get_name(), "rewrite(bvudiv(t, 0), (0 == 0)) >> -1");
  EXPECT_EQ(n.rules_of_kind((int)SymbolTag::LEQ).size(), 2u);
}

/* Every rule fires on its case (its name in the level-3 log line) and the
   result has the value of the input. */
TEST_F(NormalizerTest, EveryRuleFiresSoundly)
{
  Term* a3 = constant("a3", tm.get_bv_type(3));
  Term* b5 = constant("b5", tm.get_bv_type(5));
  struct Case {
    int mode;
    std::string rule; /* a unique part of the rule's name */
    Term* input;
  };
  auto ite = [&](Term* c, Term* t, Term* e) { return tm.make_term_ite(c, t, e); };
  /* The array rules see hidden writes only when equal indices fold. */
  NumeralFolder folder(tm);
  tm.simplifier = &folder;
  tm.simplification = true;
  Type* arr = tm.get_array_type(tm.int_type, tm.int_type);
  Term* ar = constant("ar", arr);
  Term* br = constant("br", arr);
  Term* w2 = tm.make_array_write(tm.make_array_write(ar, i, j), i, k);
  Type* fun = tm.get_function_type({arr}, tm.int_type);
  TermList fargs{w2};
  Term* f_of_w2 = tm.make_uninterpreted_function(tm.declare_symbol("f", fun), fargs);
  const std::string write_rule = "(store (store a i v) ...) >> (store a i v)";
  std::vector<Case> cases = {
      {0, write_rule, tm.make_equal(w2, br)},
      {0, write_rule, tm.make_leq(f_of_w2, num(1))},
      {0, write_rule, tm.make_leq(tm.make_array_read(ite(p, w2, br), j), i)},
      {0, "(select (store a i v) ...) >> (select a i)",
       tm.make_leq(tm.make_array_read(tm.make_array_write(ar, num(2), j), i), k)},
      {0, "(* (* (* c a) d) b) >> (* (* a b) (* c d))",
       tm.make_leq(tm.make_times(tm.make_times(j, num(3)), i), k)},
      {0, "(* (+ a b) (+ c d)) >> (+ (* a c) (* b c) (* a d) (* b d))",
       tm.make_leq(tm.make_times(tm.make_plus(i, j), k), num(4))},
      {0, "rewrite(bvneg(ite(t1, t2, t3))", tm.make_bv_neg(ite(p, x, y))},
      {0, "rewrite(bvadd(c1, ite(t1, c2, c3))", tm.make_bv_add(bv(3), ite(p, bv(1), bv(2)))},
      {0, "rewrite(bvmul(c1, ite(t, c2, c3))", tm.make_bv_mul(bv(3), ite(p, bv(1), bv(2)))},
      {0, "rewrite(bvmul(ite(t1, c1, c2), ite(t2",
       tm.make_bv_mul(ite(p, bv(1), bv(2)), ite(q, bv(3), bv(4)))},
      {0, "rewrite(bvudiv(t, 0)", tm.make_bv_udiv(x, bv(0))},
      {1, "rewrite(bvudiv(0, t)", tm.make_bv_udiv(bv(0), bv(5))},
      {0, "rewrite(bvudiv(ite(t1", tm.make_bv_udiv(ite(p, bv(7), bv(9)), bv(2))},
      {0, "rewrite(bvudiv(c1, ite", tm.make_bv_udiv(bv(100), ite(p, bv(3), bv(0)))},
      {0, "rewrite(bvsdiv(0, t)", tm.make_bv_sdiv(bv(0), bv(5))},
      {1, "rewrite(bvsdiv(t, t_0)", tm.make_bv_sdiv(bv(7), bv(7))},
      {0, "rewrite(bvsdiv(ite(t1", tm.make_bv_sdiv(ite(p, bv(7), bv(200)), bv(3))},
      {0, "rewrite(bvsdiv(c1, ite", tm.make_bv_sdiv(bv(200), ite(p, bv(3), bv(0)))},
      {0, "rewrite(bvlshl(ite", tm.make_bv_lshl(ite(p, bv(1), bv(2)), bv(3))},
      {0, "rewrite(bvlshr(ite", tm.make_bv_lshr(ite(p, bv(128), bv(64)), bv(3))},
      {0, "rewrite(bvashr(ite", tm.make_bv_ashr(ite(p, bv(128), bv(64)), bv(3))},
      {0, "rewrite(bvand(c1", tm.make_bv_and(bv(12), ite(p, bv(10), bv(5)))},
      {0, "rewrite(bvor(c1", tm.make_bv_or(bv(12), ite(p, bv(10), bv(5)))},
      {0, "rewrite(extract(m, l", tm.make_bv_extract(3, 0, ite(p, x, y))},
      {0, "rewrite(concat(c, ite", tm.make_bv_concat(bv(9, 4), ite(p, x, y))},
      {0, "rewrite((concat(t1, t2) == c)",
       tm.make_equal(tm.make_bv_concat(a3, b5), bv(0xF0))},
      {0, "rewrite(ite(t1, bvadd(c1, ite(t2, c2, t3)), t4)",
       ite(p, tm.make_bv_add(bv(1), ite(q, bv(2), x)), y)},
      {0, "rewrite(ite(t1, bvadd(c1, ite(t2, bvadd(c2, t3), t4)), t5)",
       ite(p, tm.make_bv_add(bv(1), ite(q, tm.make_bv_add(bv(2), x), y)), z)},
      {0, "(<= (+ (ite t1 1 0)",
       tm.make_leq(tm.make_plus(ite01(p), tm.make_plus(ite01(q), ite01(r))), num(1))},
      {0, "(and ... t ... (not t)) >> false", tm.make_and(p, tm.make_and(q, tm.make_not(p)))},
      {0, "(and (>= t) (<= t)) >> (= t)",
       tm.make_and(tm.make_leq(i, j), tm.make_and(q, tm.make_leq(j, i)))},
  };
  using MakeBin = Term* (TermManager::*)(Term*, Term*);
  const struct {
    const char* name;
    MakeBin make;
  } rems[] = {{"bvurem", &TermManager::make_bv_urem}, {"bvsrem", &TermManager::make_bv_srem}};
  for (const auto& op : rems) {
    const std::string o = op.name;
    auto mk = [&](Term* a, Term* b) { return (tm.*op.make)(a, b); };
    cases.push_back({0, "rewrite(" + o + "(t, 0), (0 == 0)) >> t", mk(x, bv(0))});
    cases.push_back({0, "rewrite(" + o + "(0, t), (0 == 0)) >> 0", mk(bv(0), x)});
    cases.push_back({1, "rewrite(" + o + "(0, t), (0 == 0), ~(t == 0)) >> 0", mk(bv(0), bv(5))});
    cases.push_back({0, "rewrite(" + o + "(t, t_0), identity(t, t_0)) >> 0", mk(x, x)});
    cases.push_back(
        {1, "rewrite(" + o + "(t, t_0), identity(t, t_0), ~(t == 0)) >> 0", mk(bv(7), bv(7))});
    cases.push_back({0, "rewrite(" + o + "(ite(t1", mk(ite(p, bv(7), bv(9)), bv(4))});
    cases.push_back({0, "rewrite(" + o + "(c1, ite", mk(bv(9), ite(p, bv(4), bv(0)))});
  }
  for (const Case& c : cases) {
    Configuration config;
    config.preprocessor.simplification = 63;
    config.theory.bv.div_by_zero_mode = c.mode;
    TermNormalizer n(&tm);
    TermNormalizer::install_rules(config, n, nullptr);
    log_text.str("");
    n.set_logger(&log);
    Term* out = n.normalize(c.input);
    EXPECT_NE(out, c.input) << c.rule;
    EXPECT_NE(log_text.str().find("TermNormalizer - normalizing with " + c.rule), std::string::npos)
        << c.rule << "\nlog:\n" << log_text.str();
    expect_equivalent(c.input, out, 64);
  }
  tm.simplification = false;
  tm.simplifier = nullptr;
}

TEST_F(NormalizerTest, DivisionByZeroFollowsTheMode)
{
  struct Case {
    Term* input;
    long mode0, mode1; /* the numeral expected, -2 for unchanged, -3 for x */
  } cases[] = {
      {tm.make_bv_udiv(x, bv(0)), 255, -2},         {tm.make_bv_udiv(bv(0), bv(0)), 255, -2},
      {tm.make_bv_udiv(bv(0), x), -2, -2},          {tm.make_bv_udiv(bv(7), bv(7)), -2, -2},
      {tm.make_bv_sdiv(x, bv(0)), -2, -2},          {tm.make_bv_sdiv(bv(0), bv(0)), -2, -2},
      {tm.make_bv_sdiv(x, x), -2, -2},              {tm.make_bv_urem(x, bv(0)), -3, -2},
      {tm.make_bv_urem(bv(0), x), 0, -2},           {tm.make_bv_urem(x, x), 0, -2},
      {tm.make_bv_srem(bv(0), x), 0, -2},           {tm.make_bv_srem(x, x), 0, -2},
      {tm.make_bv_srem(bv(5), bv(5)), 0, 0},        {tm.make_bv_urem(bv(0), bv(3)), 0, 0},
  };
  for (int mode = 0; mode < 2; ++mode) {
    Configuration config;
    config.theory.bv.div_by_zero_mode = mode;
    TermNormalizer n(&tm);
    TermNormalizer::install_rules(config, n, nullptr);
    for (const Case& c : cases) {
      const long want = mode == 0 ? c.mode0 : c.mode1;
      Term* expected = want == -2 ? c.input : want == -3 ? x : bv(want);
      EXPECT_EQ(n.normalize(c.input), expected) << mode << " " << tblt::term_to_string(c.input);
    }
  }
  /* Without settings the guarded rules act as under mode 0. */
  TermNormalizer n(&tm);
  tblt::norm::add_bv_rules(n, nullptr);
  EXPECT_EQ(n.normalize(tm.make_bv_urem(x, bv(0))), x);
}

TEST_F(NormalizerTest, PseudoBooleanBoundsBecomeCardinalityFormulas)
{
  Term* sum2 = tm.make_plus(ite01(p), ite01(q));
  TermNormalizer n(&tm);
  tblt::norm::add_pb_rules(n);
  Term* at_most_0 = tm.make_and(tm.make_and(tm.true_term, tm.make_not(q)), tm.make_not(p));
  EXPECT_EQ(n.normalize(tm.make_leq(sum2, num(0))), at_most_0);
  EXPECT_EQ(n.normalize(tm.make_leq(sum2, num(2))), tm.true_term);
  EXPECT_EQ(n.normalize(tm.make_leq(sum2, num(-1))), tm.false_term);
  EXPECT_EQ(n.normalize(tm.make_leq(num(1), sum2)), tm.make_not(at_most_0));
  EXPECT_EQ(n.normalize(tm.make_leq(num(0), sum2)), tm.true_term);
  EXPECT_EQ(n.normalize(tm.make_leq(num(3), sum2)), tm.make_not(tm.true_term));
  Term* sum3 = tm.make_plus(ite01(p), tm.make_plus(ite01(q), ite01(r)));
  EXPECT_EQ(n.normalize(tm.make_leq(sum3, tm.make_number(Number::pow2(40)))), tm.true_term);
  /* Not matched: a fractional bound, a 2-valued summand, a plain constant. */
  Term* unchanged[] = {
      tm.make_leq(sum2, tm.make_number(Number(5L) / Number(2L))),
      tm.make_leq(tm.make_plus(ite01(p), tm.make_term_ite(q, num(2), num(0))), num(1)),
      tm.make_leq(tm.make_plus(ite01(p), i), num(1)),
  };
  for (Term* t : unchanged) EXPECT_EQ(n.normalize(t), t) << tblt::term_to_string(t);
}

TEST_F(NormalizerTest, AtMostKEqualsItsTruthTable)
{
  TermList conds;
  for (int v = 0; v < 8; ++v) conds.push_back(constant("c" + std::to_string(v), tm.bool_type));
  for (size_t n = 1; n <= 8; ++n) {
    TermList cs(conds.begin(), conds.begin() + (long)n);
    for (int64_t k = 0; k <= (int64_t)n + 1; ++k) {
      Term* f = tblt::norm::AtMostK_builder(&tm, cs).build(k);
      for (uint32_t bits = 0; bits < (1u << n); ++bits) {
        for (size_t v = 0; v < n; ++v) {
          term_eval::Value val;
          val.b = (bits >> v) & 1;
          eval.set(cs[v], val);
        }
        ASSERT_EQ(eval.eval(f).b, __builtin_popcount(bits) <= k) << n << " " << k << " " << bits;
      }
    }
  }
}

TEST_F(NormalizerTest, GlobalRulesOnConjunctions)
{
  TermNormalizer n(&tm);
  tblt::norm::add_global_rules(n);
  Term* c = q;
  struct Case {
    Term* input;
    Term* expected;
  } cases[] = {
      {tm.make_and(p, tm.make_not(tm.make_not(p))), nullptr},
      {tm.make_and(tm.make_not(tm.make_and(p, q)), tm.make_and(p, q)), tm.false_term},
      {tm.make_and(tm.make_and(p, q), tm.make_not(tm.make_and(p, q))), nullptr},
      {tm.make_and(tm.make_leq(i, j), tm.make_and(c, tm.make_leq(j, i))),
       tm.make_and(tm.make_and(tm.true_term, c), tm.make_equal(i, j))},
      {tm.make_and(tm.make_leq(i, j), tm.make_and(c, tm.make_leq(i, j))), nullptr},
      {tm.make_and(tm.make_leq(i, j), tm.make_leq(i, k)), nullptr},
      {tm.make_and(tm.make_leq(i, j), tm.make_and(tm.make_leq(j, i), tm.make_leq(i, k))),
       tm.make_and(tm.make_and(tm.true_term, tm.make_equal(i, j)), tm.make_leq(i, k))},
  };
  for (const Case& cs : cases) {
    Term* want = cs.expected == nullptr ? cs.input : cs.expected;
    Term* got = n.normalize(cs.input);
    EXPECT_EQ(got, want) << tblt::term_to_string(cs.input) << "\n got " << tblt::term_to_string(got);
    expect_equivalent(cs.input, got, 32);
  }
}

/* Random formulas over bit-vectors and 0/1 sums normalise to equivalent
   formulas under both division-by-zero modes. */
class RandomFormulas {
 public:
  RandomFormulas(TermManager& tm, Evaluator& eval, uint64_t seed) : tm(tm), eval(eval), rng(seed)
  {
    for (int v = 0; v < 3; ++v) {
      Term* b = tm.make_constant(tm.declare_fresh_symbol("b", tm.bool_type));
      bools.push_back(b);
      eval.declare(b);
    }
  }
  Term* var(uint64_t w, int n)
  {
    Term* t = tm.make_constant(tm.declare_fresh_symbol("v", tm.get_bv_type(w)));
    eval.declare(t);
    (void)n;
    return t;
  }
  Term* numeral(uint64_t w)
  {
    const int pick = (int)(rng() % 4);
    Number v = pick == 0 ? Number(0L) : pick == 1 ? Number(1L) : pick == 2
                   ? tblt::bv_unsigned_value(Number(-1L), w)
                   : Number((long)(rng() % 256)) ;
    if (!(v < Number::pow2((unsigned long)w))) v = Number(1L);
    return tm.make_bv_number(v, w);
  }
  Term* bool_atom() { return bools[rng() % bools.size()]; }
  Term* bv_term(uint64_t w, const TermList& vars, int depth)
  {
    if (depth == 0 || rng() % 5 == 0)
      return rng() % 2 ? vars[rng() % vars.size()] : numeral(w);
    auto sub = [&] { return bv_term(w, vars, depth - 1); };
    auto leaf_ite = [&] { return tm.make_term_ite(bool_atom(), numeral(w), numeral(w)); };
    switch (rng() % 16) {
      case 0: return tm.make_bv_neg(tm.make_term_ite(bool_atom(), sub(), sub()));
      case 1: return tm.make_bv_add(numeral(w), rng() % 2 ? leaf_ite() : sub());
      case 2: return tm.make_bv_mul(rng() % 2 ? leaf_ite() : numeral(w), leaf_ite());
      case 3: return tm.make_bv_udiv(rng() % 2 ? leaf_ite() : sub(), rng() % 2 ? numeral(w) : sub());
      case 4: return tm.make_bv_sdiv(rng() % 2 ? numeral(w) : sub(), rng() % 2 ? leaf_ite() : numeral(w));
      case 5: {
        Term* s = sub();
        return tm.make_bv_urem(rng() % 2 ? s : numeral(w), rng() % 2 ? s : numeral(w));
      }
      case 6: {
        Term* s = sub();
        return tm.make_bv_srem(rng() % 2 ? s : leaf_ite(), rng() % 2 ? s : numeral(w));
      }
      case 7: return tm.make_bv_lshl(leaf_ite(), numeral(w));
      case 8: return tm.make_bv_lshr(leaf_ite(), numeral(w));
      case 9: return tm.make_bv_ashr(leaf_ite(), numeral(w));
      case 10: return tm.make_bv_and(numeral(w), leaf_ite());
      case 11: return tm.make_bv_or(numeral(w), leaf_ite());
      case 12: {
        Term* inner = tm.make_term_ite(bool_atom(), rng() % 2 ? numeral(w) : tm.make_bv_add(numeral(w), sub()), sub());
        return tm.make_term_ite(bool_atom(), tm.make_bv_add(numeral(w), inner), sub());
      }
      case 13:
        if (w >= 2) {
          Term* e = tm.make_bv_extract(w - 1, 1, tm.make_term_ite(bool_atom(), sub(), sub()));
          return tm.make_bv_concat(tm.make_bv_number(Number((long)(rng() % 2)), 1), e);
        }
        return sub();
      case 14: return tm.make_bv_sub(sub(), sub());
      default: return tm.make_term_ite(bool_atom(), sub(), sub());
    }
  }
  Term* bv_formula(uint64_t w, const TermList& vars)
  {
    Term* a = bv_term(w, vars, 3);
    Term* b = rng() % 3 == 0 ? numeral(w) : bv_term(w, vars, 3);
    Term* atom;
    switch (rng() % 4) {
      case 0: atom = tm.make_equal(a, b); break;
      case 1: atom = tm.make_bv_ult(a, b); break;
      case 2: atom = tm.make_bv_sle(a, b); break;
      default:
        if (w >= 2) {
          Term* hi = tm.make_bv_extract(w - 1, w / 2, a);
          Term* lo = tm.make_bv_extract(w / 2 - 1, 0, b);
          atom = tm.make_equal(tm.make_bv_concat(hi, lo), numeral(w));
        } else {
          atom = tm.make_equal(a, b);
        }
    }
    return rng() % 2 ? tm.make_or(tm.make_not(bool_atom()), atom) : atom;
  }
  Term* pb_formula(Type* type, Term* int_var)
  {
    Term* one = tm.make_number(Number(1L));
    Term* zero = tm.make_number(Number(0L));
    if (type == tm.real_type) {
      one = tm.make_number(Number(3L) / Number(3L));
    }
    (void)zero;
    const size_t n = 1 + rng() % 3;
    Term* sum = nullptr;
    for (size_t v = 0; v < n; ++v) {
      Term* s = tm.make_term_ite(bools[rng() % bools.size()], one, tm.make_number(Number(0L)));
      if (type == tm.real_type) s = tm.make_term_ite(s->arg(0), tm.make_number(Number(1L)), tm.make_number(Number(0L)));
      sum = sum == nullptr ? s : tm.make_plus(sum, s);
    }
    if (sum->symbol != tm.int_plus_symbol && sum->symbol != tm.real_plus_symbol && rng() % 2)
      sum = tm.make_plus(sum, tm.make_term_ite(bools[0], one, tm.make_number(Number(0L))));
    Term* bound = tm.make_number(Number((long)(rng() % 6) - 1));
    Term* leq = rng() % 2 ? tm.make_leq(sum, bound) : tm.make_leq(bound, sum);
    Term* pair = tm.make_and(tm.make_leq(int_var, bound), tm.make_leq(bound, int_var));
    return rng() % 3 == 0 ? tm.make_and(leq, pair) : leq;
  }

  TermManager& tm;
  Evaluator& eval;
  std::mt19937_64 rng;
  TermList bools;
};

TEST_F(NormalizerTest, RandomFormulasKeepTheirValues)
{
  RandomFormulas gen(tm, eval, 42);
  const uint64_t widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 64, 65};
  for (int mode = 0; mode < 2; ++mode) {
    Configuration config;
    config.preprocessor.simplification = 63;
    config.theory.bv.div_by_zero_mode = mode;
    TermNormalizer n(&tm);
    TermNormalizer::install_rules(config, n, nullptr);
    for (uint64_t w : widths) {
      TermList vars{gen.var(w, 0), gen.var(w, 1)};
      for (int f = 0; f < (w >= 64 ? 3 : 4); ++f) {
        Term* formula = gen.bv_formula(w, vars);
        Term* out = n.normalize(formula);
        /* Small widths: every assignment of the two variables and the
           three Booleans; wide ones: random assignments. */
        if (w <= 3) {
          for (uint32_t bits = 0; bits < (1u << (2 * w + 3)); ++bits) {
            term_eval::Value v;
            for (int b = 0; b < 3; ++b) {
              v.b = (bits >> (2 * w + b)) & 1;
              eval.set(gen.bools[b], v);
            }
            v.b = false;
            v.bv = bits & ((1u << w) - 1);
            eval.set(vars[0], v);
            v.bv = (bits >> w) & ((1u << w) - 1);
            eval.set(vars[1], v);
            ASSERT_TRUE(eval.eval(formula) == eval.eval(out))
                << "mode " << mode << "\n" << tblt::term_to_string(formula) << "\n"
                << tblt::term_to_string(out);
          }
        } else {
          expect_equivalent(formula, out, w >= 64 ? 1000 : 100, (uint64_t)f);
        }
      }
    }
  }
  Configuration config;
  config.preprocessor.simplification = 63;
  TermNormalizer n(&tm);
  TermNormalizer::install_rules(config, n, nullptr);
  for (Type* type : {tm.int_type, tm.real_type}) {
    for (int f = 0; f < 20; ++f) {
      Term* formula = gen.pb_formula(type, i);
      Term* out = n.normalize(formula);
      expect_equivalent(formula, out, 64, (uint64_t)f);
    }
  }
}

}  // namespace

namespace {


class ArrayRulesTest : public NormalizerTest {
 protected:
  ArrayRulesTest() : folder(tm)
  {
    arr = tm.get_array_type(tm.int_type, tm.int_type);
    a = constant("a", arr);
    b = constant("b", arr);
    c = constant("c", tm.bool_type);
    u = constant("u", tm.int_type);
    v = constant("v", tm.int_type);
    tm.simplifier = &folder;
    tm.simplification = true;
  }
  ~ArrayRulesTest() override
  {
    tm.simplification = false;
    tm.simplifier = nullptr;
  }
  Term* store(Term* x, Term* idx, Term* val) { return tm.make_array_write(x, idx, val); }
  Term* select(Term* x, Term* idx) { return tm.make_array_read(x, idx); }

  EqualityFolder folder;
  Type* arr;
  Term *a, *b, *c, *u, *v;
};

TEST_F(ArrayRulesTest, WriteChainsAndReads)
{
  tblt::RewriteTrail trail;
  TermNormalizer n(&tm);
  tblt::norm::add_array_rules(n, &trail);
  Type* fun = tm.get_function_type({arr}, tm.int_type);
  tblt::Symbol* f = tm.declare_symbol("f", fun);
  auto apply_f = [&](Term* x) {
    TermList args{x};
    return tm.make_uninterpreted_function(f, args);
  };
  struct Case {
    Term* input;
    Term* expected;
  } cases[] = {
      {tm.make_equal(store(a, i, u), store(a, i, v)), tm.make_equal(u, v)},
      {tm.make_equal(store(store(a, i, u), i, v), b), tm.make_equal(store(a, i, v), b)},
      {tm.make_equal(store(a, i, v), b), nullptr},
      {tm.make_equal(store(a, i, v), store(b, j, u)), nullptr},
      {tm.make_term_ite(c, store(store(a, i, u), i, v), b), tm.make_term_ite(c, store(a, i, v), b)},
      {apply_f(store(store(a, i, u), i, v)), apply_f(store(a, i, v))},
      {select(store(a, j, u), i), nullptr},
      {select(store(a, num(5), u), i),
       tm.make_term_ite(tm.make_equal(i, num(5)), u, select(a, i))},
      {select(tm.make_term_ite(c, a, b), i),
       tm.make_term_ite(c, select(a, i), select(b, i))},
      {select(tm.make_term_ite(c, store(a, j, u), b), i), nullptr},
  };
  for (const Case& cs : cases) {
    Term* want = cs.expected == nullptr ? cs.input : cs.expected;
    EXPECT_EQ(n.normalize(cs.input), want) << tblt::term_to_string(cs.input);
  }
  /* Only the rewritten reads were recorded: the numeral-index read and
     the read through the if-then-else. */
  std::vector<Term*> lhs;
  for (tblt::RewriteStep* s : trail) lhs.push_back(s->get_lhs());
  EXPECT_EQ(lhs, (std::vector<Term*>{cases[7].input, cases[8].input}));

  Term* read = select(store(store(a, num(1), u), num(2), v), num(1));
  EXPECT_EQ(n.normalize(read), u);
  auto it = trail.begin();
  ++it;
  ++it;
  ASSERT_TRUE(it != trail.end());
  EXPECT_EQ((*it)->get_lhs(), read);
  EXPECT_EQ((*it)->get_rhs(), u);
  EXPECT_FALSE((*it)->solves_rhs());

  /* Without a trail the rule records nothing and still rewrites. */
  TermNormalizer m(&tm);
  tblt::norm::add_array_rules(m, nullptr);
  Term* other = select(store(store(a, num(3), u), num(2), v), num(3));
  EXPECT_EQ(m.normalize(other), u);
  EXPECT_EQ(trail.entry_count(), 3u);
}

TEST_F(ArrayRulesTest, RandomReadsOverNumeralWritesKeepTheirValues)
{
  Configuration config;
  TermNormalizer n(&tm);
  tblt::RewriteTrail trail;
  TermNormalizer::install_rules(config, n, &trail);
  std::mt19937_64 rng(17);
  TermList ints{i, j, u, v};
  for (int round = 0; round < 40; ++round) {
    Term* x = rng() % 2 ? a : b;
    for (int d = 0; d < 4; ++d) {
      if (rng() % 4 == 0)
        x = tm.make_term_ite(c, x, rng() % 2 ? a : store(b, num((long)(rng() % 3)), ints[rng() % 4]));
      else
        x = store(x, num((long)(rng() % 3)), rng() % 2 ? ints[rng() % 4] : num((long)(rng() % 5)));
    }
    Term* idx = rng() % 2 ? num((long)(rng() % 3)) : ints[rng() % 4];
    Term* f = tm.make_leq(select(x, idx), tm.make_plus(ite01(p), ints[rng() % 4]));
    Term* out = n.normalize(f);
    expect_equivalent(f, out, 60, (uint64_t)round);
  }
  EXPECT_GT(trail.entry_count(), 0u);
}

}  // namespace

namespace {


class ArithRulesTest : public NormalizerTest {
 protected:
  ArithRulesTest() : folder(tm)
  {
    a = constant("a", tm.int_type);
    b = constant("b", tm.int_type);
    c = constant("c", tm.int_type);
    d = constant("d", tm.int_type);
    ra = constant("ra", tm.real_type);
    rb = constant("rb", tm.real_type);
  }
  Term* mul(Term* l, Term* r) { return tm.make_times(l, r); }
  Term* add(Term* l, Term* r) { return tm.make_plus(l, r); }
  Term* zero_leq(Term* t) { return tm.make_leq(t, num(0)); }
  NumeralFolder folder;
  Term *a, *b, *c, *d, *ra, *rb;
};

TEST_F(ArithRulesTest, ChainsGetOneNormalForm)
{
  auto state = std::make_shared<tblt::norm::MultChain_state>();
  tblt::norm::RewriteRule_mult_chain_LEQ rule(state);
  /* The normal form orders by term id: make the products in that order. */
  Term* ab = mul(a, b);
  Term* cd = mul(c, d);
  Term* aa = mul(a, a);
  struct Case {
    Term* product;
    Term* normal; /* null: left alone */
  } cases[] = {
      {mul(num(3), a), nullptr},
      {mul(a, num(3)), mul(num(3), a)},
      {mul(a, num(1)), a},
      {mul(num(0), a), nullptr},
      {mul(a, num(0)), mul(num(0), a)},
      {mul(mul(mul(c, a), d), b), mul(ab, cd)},
      {mul(a, mul(a, mul(a, a))), mul(aa, aa)},
      {mul(mul(a, num(2)), num(3)), mul(num(6), a)},
      {mul(num(2), mul(num(3), num(4))), num(24)},
      {mul(mul(b, a), num(5)), mul(num(5), ab)},
  };
  for (const Case& cs : cases) {
    Term* atom = zero_leq(cs.product);
    Term* out = nullptr;
    const bool changed = rule.apply(&tm, atom, out);
    EXPECT_EQ(changed, cs.normal != nullptr) << tblt::term_to_string(cs.product);
    if (changed) {
      EXPECT_EQ(out, zero_leq(cs.normal)) << tblt::term_to_string(out);
      expect_equivalent(atom, out, 16);
    }
  }
  /* A chain nested inside a factor is not looked into; a term with no
     chain root is not matched. */
  Term* inner = add(mul(b, a), num(1));
  Term* nested = zero_leq(mul(inner, c));
  Term* out = nullptr;
  EXPECT_TRUE(rule.apply(&tm, nested, out));
  EXPECT_EQ(out, zero_leq(mul(c, inner)));
  EXPECT_FALSE(rule.apply(&tm, zero_leq(add(a, b)), out));
  EXPECT_TRUE(rule.apply(&tm, zero_leq(add(mul(b, a), c)), out));
  EXPECT_EQ(out, zero_leq(add(mul(a, b), c)));
}

TEST_F(ArithRulesTest, EqualProductsBecomeOneTermAndSumsAreMultipliedOut)
{
  tm.simplifier = &folder;
  tm.simplification = true;
  Configuration config;
  config.preprocessor.simplification = 16;
  TermNormalizer n(&tm);
  TermNormalizer::install_rules(config, n, nullptr);
  EXPECT_EQ(n.normalize(tm.make_equal(mul(a, b), mul(b, a))), tm.true_term);
  Term* f = zero_leq(mul(add(a, b), add(c, d)));
  Term* g = n.normalize(f);
  expect_equivalent(f, g, 64);
  /* (+ (+ (+ (+ 0 m1) m2) m3) m4) */
  Term* sum = g->arg(0);
  int terms = 0;
  while (sum->symbol == tm.int_plus_symbol) {
    ++terms;
    sum = sum->arg(0);
  }
  EXPECT_EQ(terms, 4);
  EXPECT_EQ(sum, num(0));
  Term* twice = zero_leq(mul(add(a, a), b));
  Term* h = n.normalize(twice);
  expect_equivalent(twice, h, 64);
  EXPECT_EQ(h, zero_leq(add(num(0), mul(num(2), mul(a, b))))) << tblt::term_to_string(h);
  tm.simplification = false;
  tm.simplifier = nullptr;
}

TEST_F(ArithRulesTest, RandomProductsAndSumsKeepTheirValues)
{
  tm.simplifier = &folder;
  tm.simplification = true;
  Configuration config;
  config.preprocessor.simplification = 63;
  TermNormalizer n(&tm);
  TermNormalizer::install_rules(config, n, nullptr);
  std::mt19937_64 rng(23);
  for (Type* type : {tm.int_type, tm.real_type}) {
    TermList leaves = type == tm.int_type ? TermList{a, b, c, num(2), num(-1)}
                                          : TermList{ra, rb, tm.make_number(Number(1L) / Number(3L))};
    std::function<Term*(int)> gen = [&](int depth) -> Term* {
      if (depth == 0 || rng() % 4 == 0) {
        if (rng() % 5 == 0) return tm.make_term_ite(p, leaves[rng() % leaves.size()], num(0));
        return leaves[rng() % leaves.size()];
      }
      return rng() % 2 ? mul(gen(depth - 1), gen(depth - 1)) : add(gen(depth - 1), gen(depth - 1));
    };
    for (int round = 0; round < 30; ++round) {
      Term* f = rng() % 2 ? tm.make_leq(gen(3), gen(2)) : tm.make_equal(gen(3), gen(2));
      if (rng() % 3 == 0) f = tm.make_and(f, tm.make_leq(gen(1), gen(2)));
      Term* g = n.normalize(f);
      expect_equivalent(f, g, 50, (uint64_t)round);
    }
  }
  tm.simplification = false;
  tm.simplifier = nullptr;
}

}  // namespace
