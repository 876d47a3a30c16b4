/* Interpolation by equality substitution: projections of one side onto
   shared terms, the fall-back to the negated projection of the other
   side, the passes that learn rewritten equalities, and the choice of
   class representatives (numerals, then shared terms). */
#include <gtest/gtest.h>

#include <functional>

#include "smt/itp/EqSubstInterpolator.h"
#include "smt/tests/euf_itp_support.h"

namespace {

using namespace euf_itp;
using tblt::TermLit;
using tblt::TermLitList;
using tblt::make_term_lit;
using tblt::itp::EqSubstInterpolator;
using tblt::itp::TermClassifier;

/* Int constants: x, y A-local; s, t, c, u shared; b B-local; f shared. */
struct Fx : Vocab {
  Term *x, *y, *s, *t, *c, *u, *b, *one, *two, *five;
  Symbol* f;
  Fx()
  {
    auto k = [this](const char* n) {
      return tm.make_constant(tm.declare_symbol(n, tm.int_type));
    };
    x = k("x");
    y = k("y");
    s = k("s");
    t = k("t");
    c = k("c");
    u = k("u");
    b = k("b");
    f = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
    one = tm.make_number(tblt::Number(1));
    two = tm.make_number(tblt::Number(2));
    five = tm.make_number(tblt::Number(5));
    in_a({x, y, s, t, c, u, fx(s)});
    in_b({s, t, c, u, b, fx(s)});
  }
  Term* fx(Term* a)
  {
    TermList args{a};
    return tm.make_uninterpreted_function(f, args);
  }
  TermLit pos(Term* a) { return make_term_lit(a, false); }
  TermLit neg(Term* a) { return make_term_lit(a, true); }
  bool mentions(Term* root, Term* sub)
  {
    std::vector<Term*> stack{root};
    while (!stack.empty()) {
      Term* t = stack.back();
      stack.pop_back();
      if (t == sub) return true;
      for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
    }
    return false;
  }
  /* the conjuncts of a left-nested conjunction, true dropped */
  std::vector<Term*> conjuncts(Term* r)
  {
    std::vector<Term*> out;
    while (r->symbol == tm.and_symbol) {
      if (r->arg(1) != tm.true_term) out.insert(out.begin(), r->arg(1));
      r = r->arg(0);
    }
    if (r != tm.true_term) out.insert(out.begin(), r);
    return out;
  }
};

TEST(EqSubstInterpolator, ProjectionsOfOneSide)
{
  Fx fx;
  EqSubstInterpolator itp(&fx.tm, fx.classifier.get());
  TermManager& tm = fx.tm;

  EXPECT_EQ(itp.project({}), tm.true_term);

  /* x = s, x <= c: x is replaced by s everywhere */
  Term* xs = tm.make_equal(fx.x, fx.s);
  Term* xc = tm.make_leq(fx.x, fx.c);
  Term* r = itp.project({fx.pos(xs), fx.pos(xc)});
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(fx.conjuncts(r),
            (std::vector<Term*>{tm.make_equal(fx.s, fx.s), tm.make_leq(fx.s, fx.c)}));

  /* a negated equality is rewritten and conjoined, but never asserted */
  Term* xt = tm.make_equal(fx.x, fx.t);
  r = itp.project({fx.pos(xs), fx.neg(xt)});
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(fx.conjuncts(r),
            (std::vector<Term*>{tm.make_equal(fx.s, fx.s), tm.make_not(tm.make_equal(fx.s, fx.t))}));

  /* a literal that stays local makes the side fail */
  EXPECT_EQ(itp.project({fx.neg(tm.make_equal(fx.x, fx.s))}), nullptr);
  EXPECT_EQ(itp.project({fx.pos(xs), fx.pos(tm.make_leq(fx.y, fx.c))}), nullptr);

  /* contradictory equalities project to false */
  EXPECT_EQ(itp.project({fx.pos(tm.make_equal(fx.x, fx.one)), fx.pos(tm.make_equal(fx.x, fx.two))}),
            tm.false_term);

  /* f(x) = y rewrites to the new equality f(s) = y, which a second pass
     asserts; then y is replaced by f(s) */
  Term* fxy = tm.make_equal(fx.fx(fx.x), fx.y);
  r = itp.project({fx.pos(xs), fx.pos(fxy)});
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(fx.mentions(r, fx.x));
  EXPECT_FALSE(fx.mentions(r, fx.y));
  EXPECT_EQ(fx.classifier->compute_color(r, false), TermClassifier::AB_COMMON);
}

TEST(EqSubstInterpolator, RepresentativesAreNumeralsThenSharedTerms)
{
  Fx fx;
  EqSubstInterpolator itp(&fx.tm, fx.classifier.get());
  TermManager& tm = fx.tm;
  /* s, t, u merged first, the numeral last: it still represents them */
  Term* r = itp.project({fx.pos(tm.make_equal(fx.s, fx.t)), fx.pos(tm.make_equal(fx.t, fx.u)),
                         fx.pos(tm.make_equal(fx.u, fx.five))});
  ASSERT_NE(r, nullptr);
  std::vector<Term*> cs = fx.conjuncts(r);
  ASSERT_GE(cs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(tm.is_equal(cs[i]->symbol)) << tblt::term_to_string(cs[i]);
    EXPECT_EQ(cs[i]->arg(0), fx.five) << tblt::term_to_string(cs[i]);
  }
  /* a shared term represents a class with local members: x becomes s */
  r = itp.project({fx.pos(tm.make_equal(fx.x, fx.y)), fx.pos(tm.make_equal(fx.y, fx.s)),
                   fx.pos(tm.make_leq(fx.y, fx.c))});
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(fx.conjuncts(r).back(), tm.make_leq(fx.s, fx.c));
}

TEST(EqSubstInterpolator, InterpolateTriesASideThenNegatedBSide)
{
  Fx fx;
  EqSubstInterpolator itp(&fx.tm, fx.classifier.get());
  TermManager& tm = fx.tm;
  Term* xs = tm.make_equal(fx.x, fx.s);
  Term* bs = tm.make_equal(fx.b, fx.s);
  Term* bt = tm.make_equal(fx.b, fx.t);
  struct Case {
    const char* name;
    TermLitList a, b;
    Term* expected; /* null: no interpolant */
  };
  const Case cases[] = {
      {"A projects", {fx.pos(xs), fx.pos(tm.make_leq(fx.x, fx.c))}, {fx.pos(tm.make_leq(fx.c, fx.b))},
       tm.make_and(tm.make_and(tm.true_term, tm.make_equal(fx.s, fx.s)), tm.make_leq(fx.s, fx.c))},
      {"A inconsistent by itself",
       {fx.pos(tm.make_equal(fx.x, fx.one)), fx.pos(tm.make_equal(fx.x, fx.two))}, {}, tm.false_term},
      {"B inconsistent by itself", {fx.neg(xs)},
       {fx.pos(tm.make_equal(fx.b, fx.one)), fx.pos(tm.make_equal(fx.b, fx.two))},
       tm.make_not(tm.false_term)},
      {"B projects", {fx.neg(xs)}, {fx.pos(bs), fx.pos(bt)},
       tm.make_not(itp.project({fx.pos(bs), fx.pos(bt)}))},
      {"neither projects", {fx.neg(xs)}, {fx.neg(bs)}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Term* r = itp.interpolate(c.a, c.b);
    EXPECT_EQ(r, c.expected) << (r != nullptr ? tblt::term_to_string(r) : "null");
    if (r != nullptr) {
      EXPECT_EQ(fx.classifier->compute_color(r, false), TermClassifier::AB_COMMON);
    }
  }
}

TEST(EqSubstInterpolator, OnlyConstantsAndIfThenElsesAreSubstitutable)
{
  Fx fx;
  EqSubstInterpolator itp(&fx.tm, fx.classifier.get());
  Term* p = fx.tm.make_constant(fx.tm.declare_symbol("p", fx.tm.bool_type));
  EXPECT_TRUE(itp.is_substitutable(fx.x));
  EXPECT_TRUE(itp.is_substitutable(fx.tm.make_term_ite(p, fx.x, fx.s)));
  EXPECT_FALSE(itp.is_substitutable(fx.fx(fx.x)));
  EXPECT_FALSE(itp.is_substitutable(fx.five));
  EXPECT_FALSE(itp.is_acceptable(nullptr, {}));
  EXPECT_TRUE(itp.is_acceptable(fx.tm.true_term, {}));
}

}  // namespace
