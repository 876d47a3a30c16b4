/* The equality interpolator on hand-made conflict proofs: partial
   interpolants by the side of the disequality, congruence graph
   construction and normalisation, proof splitting over mixed equalities,
   the debugging views, and the errors of each step. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "smt/euf/Interpolator.h"
#include "smt/simp/StdTermSimplifier.h"
#include "smt/theory/EqItpMap.h"
#include "smt/theory/InterfaceEquality.h"
#include "smt/tests/euf_itp_support.h"
#include "tests/support/temp_file.h"

namespace {

using namespace euf_itp;
using tblt::EqItpMap;
using tblt::euf::CongruenceGraph;
using tblt::euf::Interpolator;
using tblt::itp::TermClassifier;

struct Fx : Vocab {
  Interpolator itp{&tm, nullptr};
  Term* interpolate(tblt::proof::Proof* p) { return itp.get_interpolant(classifier.get(), p); }
  std::string error_of(std::function<void()> f)
  {
    try {
      f();
    } catch (const Interpolator::error& e) {
      return e.what();
    }
    return "(no error)";
  }
};

/* x, y, s, t, z constants; the table lists which atoms are in A and B,
   the disequality atom and the proof, and the expected interpolant. */
TEST(EufInterpolator, InterpolantsOfConstantChains)
{
  struct Case {
    const char* name;
    std::function<Term*(Fx&, Held&)> run; /* sets up, returns the expected interpolant */
  };
  const Case cases[] = {
      {"B disequality, A chain through a local term",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s");
         f.in_a({f.eq(x, s), f.eq(s, y)});
         f.in_b({f.eq(x, y)});
         p.p = new EqNeq(f.eq(x, y), trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, y))}), nullptr);
         return f.eq(x, y);
       }},
      {"A disequality, B chain",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *z = f.k("z");
         f.in_a({f.eq(x, y)});
         f.in_b({f.eq(x, z), f.eq(z, y)});
         p.p = new EqNeq(f.eq(x, y), trans(x, y, {hyp(f.eq(x, z)), hyp(f.eq(z, y))}), nullptr);
         return f.tm.make_not(f.eq(x, y));
       }},
      {"A disequality, B edge in the middle",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s"), *t = f.k("t");
         f.in_a({f.eq(x, y), f.eq(x, s), f.eq(t, y)});
         f.in_b({f.eq(s, t)});
         p.p = new EqNeq(f.eq(x, y),
                         trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, t)), hyp(f.eq(t, y))}), nullptr);
         return f.tm.make_not(f.eq(s, t));
       }},
      {"steps stated right to left",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s"), *t = f.k("t");
         f.in_a({f.eq(x, y), f.eq(s, x), f.eq(y, t)});
         f.in_b({f.eq(t, s)});
         p.p = new EqNeq(f.eq(x, y),
                         trans(x, y, {hyp(f.eq(s, x)), hyp(f.eq(t, s)), hyp(f.eq(y, t))}), nullptr);
         return f.tm.make_not(f.eq(s, t));
       }},
      {"A disequality, B premise of an A congruence",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *a = f.k("a"), *b = f.k("b");
         Term *fa = f.app("f", {a}), *fb = f.app("f", {b});
         f.in_a({f.eq(x, y), f.eq(x, fa), f.eq(y, fb)});
         f.in_b({f.eq(a, b)});
         p.p = new EqNeq(f.eq(x, y),
                         trans(x, y, {hyp(f.eq(x, fa)), congr(fa, fb, {hyp(f.eq(a, b))}), hyp(f.eq(y, fb))}),
                         nullptr);
         return f.tm.make_not(f.eq(a, b));
       }},
      {"B disequality, A congruence over a B premise",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *a = f.k("a"), *b = f.k("b");
         Term *fa = f.app("f", {a}), *fb = f.app("f", {b});
         f.in_a({f.eq(x, fa), f.eq(y, fb)});
         f.in_b({f.eq(x, y), f.eq(a, b)});
         p.p = new EqNeq(f.eq(x, y),
                         trans(x, y, {hyp(f.eq(x, fa)), congr(fa, fb, {hyp(f.eq(a, b))}), hyp(f.eq(y, fb))}),
                         nullptr);
         return f.tm.make_or(f.tm.make_not(f.eq(a, b)), f.eq(x, y));
       }},
      {"B disequality, A argument of a B congruence",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *c = f.k("c"), *d = f.k("d");
         Term *gc = f.app("g", {c}), *gd = f.app("g", {d});
         f.in_b({f.eq(x, y), f.eq(x, gc), f.eq(y, gd)});
         f.in_a({f.eq(c, d)});
         p.p = new EqNeq(f.eq(x, y),
                         trans(x, y, {hyp(f.eq(x, gc)), congr(gc, gd, {hyp(f.eq(c, d))}), hyp(f.eq(y, gd))}),
                         nullptr);
         return f.eq(c, d);
       }},
      {"shared disequality counts as B",
       [](Fx& f, Held& p) {
         Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s");
         f.in_a({f.eq(x, y), f.eq(x, s), f.eq(s, y)});
         f.in_b({f.eq(x, y)});
         p.p = new EqNeq(f.eq(x, y), trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, y))}), nullptr);
         return f.eq(x, y);
       }},
      {"reflexive conflict in B",
       [](Fx& f, Held& p) {
         Term* x = f.k("x");
         Term* xx = f.tm.make_term(f.tm.get_equal_symbol(f.u), {x, x});
         f.in_b({xx});
         p.p = new EqNeq(xx, trans(x, x, {}), nullptr);
         return f.tm.true_term;
       }},
      {"reflexive conflict in A",
       [](Fx& f, Held& p) {
         Term* x = f.k("x");
         Term* xx = f.tm.make_term(f.tm.get_equal_symbol(f.u), {x, x});
         f.in_a({xx});
         p.p = new EqNeq(xx, trans(x, x, {}), nullptr);
         return f.tm.false_term;
       }},
      {"numerals: A side by their colours",
       [](Fx& f, Held& p) {
         Term* x = f.tm.make_constant(f.tm.declare_symbol("x", f.tm.int_type));
         Term* one = f.tm.make_number(tblt::Number(1));
         Term* two = f.tm.make_number(tblt::Number(2));
         f.in_a({f.eq(x, one)});
         f.in_b({f.eq(x, two)});
         p.p = new tblt::euf::EqNumericNeq(one, two, trans(one, two, {hyp(f.eq(x, one)), hyp(f.eq(x, two))}));
         return f.tm.make_not(f.eq(x, two));
       }},
      {"numerals: B side when both occur in B",
       [](Fx& f, Held& p) {
         Term* x = f.tm.make_constant(f.tm.declare_symbol("x", f.tm.int_type));
         Term* one = f.tm.make_number(tblt::Number(1));
         Term* two = f.tm.make_number(tblt::Number(2));
         f.in_a({f.eq(x, one)});
         f.in_b({f.eq(x, two), f.eq(x, one)});
         p.p = new tblt::euf::EqNumericNeq(one, two, trans(one, two, {hyp(f.eq(x, one)), hyp(f.eq(x, two))}));
         /* x = 1 is shared, so a B edge: nothing of A is needed */
         return f.tm.true_term;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fx f;
    Held p;
    Term* expected = c.run(f, p);
    Term* got = f.interpolate(p.p);
    EXPECT_TRUE(equivalent(f.tm, got, expected)) << tblt::term_to_string(got);
    EXPECT_EQ(f.classifier->compute_color(got, false), TermClassifier::AB_COMMON);
    EXPECT_EQ(p.p->ref_count, 1);
  }
}

TEST(EufInterpolator, ErrorsLeaveTheInterpolatorUsable)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *a = f.k("a"), *b = f.k("b"), *s = f.k("s");
  f.in_a({f.eq(x, s), f.eq(a, s)});
  f.in_b({f.eq(s, y), f.eq(b, s)});
  Term* mixed = f.eq(a, b); /* A-only and B-only symbols, never registered */
  Term* xy = f.eq(x, y);
  struct Case {
    const char* expected;
    std::function<tblt::proof::Proof*()> make;
  };
  const Case cases[] = {
      {"AB-mixed term in get_interpolant",
       [&] { return new EqNeq(mixed, trans(a, b, {hyp(f.eq(a, s)), hyp(f.eq(b, s))}), nullptr); }},
      {"AB-mixed term in get_interpolant", /* never registered */
       [&] { return new EqNeq(xy, trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, y))}), nullptr); }},
      {"EqNumericRel unsupported",
       [&] { return new tblt::euf::EqNumericRel(x, y, xy, nullptr, nullptr); }},
      {"unrecognized proof", [&] { return new tblt::euf::EqDynAck(x, y); }},
      {"unrecognized proof", [&]() -> tblt::proof::Proof* { return nullptr; }},
      {"AB-mixed or UNKNOWN basic edge",
       [&] {
         f.in_b({xy});
         return new EqNeq(xy, trans(x, y, {hyp(f.eq(x, s)), hyp(mixed), hyp(f.eq(s, y))}), nullptr);
       }},
      {"Unrecognized proof step",
       [&] { return new EqNeq(xy, trans(x, y, {hyp(f.eq(x, s)), nullptr}), nullptr); }},
      {"Unrecognized proof step",
       [&] { return new EqNeq(xy, trans(x, y, {new tblt::euf::EqDynAck(x, s)}), nullptr); }},
  };
  for (const Case& c : cases) {
    Held p(c.make());
    EXPECT_EQ(f.error_of([&] { f.interpolate(p.p); }), c.expected);
  }
  f.in_b({xy});
  Held ok(new EqNeq(xy, trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, y))}), nullptr));
  /* x = s in A, s = y in B, x = y in B: the A run x -- s summarises to x = s */
  EXPECT_TRUE(equivalent(f.tm, f.interpolate(ok.p), f.eq(x, s)));
}

TEST(EufInterpolator, ConsecutiveCallsUseTheirOwnClassifier)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s");
  f.in_a({f.eq(x, s), f.eq(s, y)});
  f.in_b({f.eq(x, y)});
  TermClassifier swapped(*f.classifier, TermClassifier::swapped_t());
  Held p(new EqNeq(f.eq(x, y), trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, y))}), nullptr));
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(equivalent(f.tm, f.interpolate(p.p), f.eq(x, y)));
    EXPECT_TRUE(equivalent(f.tm, f.itp.get_interpolant(&swapped, p.p), f.tm.make_not(f.eq(x, y))));
  }
}

/* f(a) -- f(b) with f shared, a in A only, b in B only, proved through
   the shared c: split into f(a) -- f(c) (A) and f(c) -- f(b) (B). */
TEST(EufCongruenceGraph, MixedCongruenceIsSplitThroughASharedArgument)
{
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "argument path from b to a" : "argument path from a to b");
    Fx f;
    Term *x = f.k("x"), *y = f.k("y"), *a = f.k("a"), *b = f.k("b"), *c = f.k("c");
    Term *fa = f.app("f", {a}), *fb = f.app("f", {b}), *fc = f.app("f", {c});
    f.in_a({f.eq(x, fa), f.eq(a, c), f.eq(x, y)});
    f.in_b({f.eq(y, fb), f.eq(c, b), f.eq(x, y)});
    EqProof* arg = reversed ? trans(b, a, {hyp(f.eq(c, b)), hyp(f.eq(a, c))})
                            : trans(a, b, {hyp(f.eq(a, c)), hyp(f.eq(c, b))});
    Held p(trans(x, y, {hyp(f.eq(x, fa)), congr(fa, fb, {arg}), hyp(f.eq(y, fb))}));
    f.itp.set_classifier(f.classifier.get());
    CongruenceGraph g;
    f.itp.build_graph(f.eq(x, y), static_cast<EqProof*>(p.p), g);
    std::unique_ptr<CongruenceGraph> n = f.itp.normalize_graph(g);
    EXPECT_EQ(f.itp.path_to_string(n->path),
              "[ (x -- (f a)) ((f a) -- (f c)) ((f c) -- (f b)) ((f b) -- y) ]");
    const std::string ac = reversed ? "[ (c -- a) ]" : "[ (a -- c) ]";
    const std::string cb = reversed ? "[ (b -- c) ]" : "[ (c -- b) ]";
    ASSERT_NE(n->find_parents({fa, fc}), nullptr);
    ASSERT_NE(n->find_parents({fc, fb}), nullptr);
    EXPECT_EQ(f.itp.path_to_string(n->find_parents({fa, fc})->at(0)), ac);
    EXPECT_EQ(f.itp.path_to_string(n->find_parents({fc, fb})->at(0)), cb);
    EXPECT_FALSE(n->is_b_edge({fa, fc}));
    EXPECT_TRUE(n->is_b_edge({fc, fb}));
    /* and the whole conflict interpolates with shared terms only */
    Held q(new EqNeq(f.eq(x, y), static_cast<EqProof*>(p.p), nullptr));
    p.p->acquire();
    Term* i = f.interpolate(q.p);
    EXPECT_EQ(f.classifier->compute_color(i, false), TermClassifier::AB_COMMON)
        << tblt::term_to_string(i);
  }
}

TEST(EufCongruenceGraph, ReversedStepsAreTurnedAround)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s"), *t = f.k("t");
  f.in_a({f.eq(s, x), f.eq(t, s), f.eq(y, t)});
  /* x = y by (s = x), then the nested chain t .. s stated backwards, then (y = t) */
  Held p(trans(x, y, {hyp(f.eq(s, x)), trans(t, s, {hyp(f.eq(t, s))}), hyp(f.eq(y, t))}));
  f.itp.set_classifier(f.classifier.get());
  CongruenceGraph g;
  f.itp.build_graph(nullptr, static_cast<EqProof*>(p.p), g);
  EXPECT_EQ(f.itp.path_to_string(g.path), "[ (x -- s) (s -- t) (t -- y) ]");
}

TEST(EufCongruenceGraph, CongruencesOverUnknownTermsAreProvedAgain)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *a = f.k("a"), *b = f.k("b"), *c = f.k("c");
  Term *fa = f.app("f", {a}), *fb = f.app("f", {b}), *fc = f.app("f", {c});
  f.in_a({f.eq(x, y), f.eq(x, fa), f.eq(y, fb), f.eq(b, c)});
  f.in_b({f.eq(a, b)});
  /* x = f(a) = f(c) = f(b) = y: f(c) occurs in no atom */
  Held p(trans(x, y, {hyp(f.eq(x, fa)),
                      congr(fa, fc, {trans(a, c, {hyp(f.eq(a, b)), hyp(f.eq(b, c))})}),
                      congr(fc, fb, {hyp(f.eq(b, c))}), hyp(f.eq(y, fb))}));
  f.itp.set_classifier(f.classifier.get());
  CongruenceGraph g;
  EXPECT_FALSE(f.itp.try_build_graph(f.eq(x, y), static_cast<EqProof*>(p.p), g, nullptr));
  EXPECT_TRUE(g.parent_entries().empty());
  EXPECT_TRUE(g.color_entries().empty());
  f.itp.build_graph(f.eq(x, y), static_cast<EqProof*>(p.p), g);
  EXPECT_EQ(f.itp.path_to_string(g.path).find("(f c)"), std::string::npos);
  EXPECT_EQ(f.itp.derivation_egraph.get_level(), 0u);
  Held q(new EqNeq(f.eq(x, y), static_cast<EqProof*>(p.p), nullptr));
  p.p->acquire();
  EXPECT_TRUE(equivalent(f.tm, f.interpolate(q.p), f.tm.make_not(f.eq(a, b))));
}

TEST(EufCongruenceGraph, SplitPointsAndMiddleTerms)
{
  Fx f;
  Term *a = f.k("a"), *b = f.k("b"), *c = f.k("c");
  f.itp.set_classifier(f.classifier.get());
  /* a numeral that neither side registers is a split point */
  Term* x = f.tm.make_constant(f.tm.declare_symbol("xi", f.tm.int_type));
  Term* z = f.tm.make_constant(f.tm.declare_symbol("zi", f.tm.int_type));
  Term* five = f.tm.make_number(tblt::Number(5));
  f.classifier->add_term_to_a(x);
  f.classifier->add_term_to_b(z);
  tblt::euf::Path w{{x, five}, {five, z}};
  tblt::euf::Path *before = nullptr, *after = nullptr;
  EXPECT_EQ(f.itp.split_path(w, before, after), five);
  EXPECT_EQ(f.itp.path_to_string(before), "[ (xi -- 5) ]");
  EXPECT_EQ(f.itp.path_to_string(after), "[ (5 -- zi) ]");
  delete before;
  delete after;
  /* the last term is the split point only when nothing earlier is */
  f.in_a({f.eq(a, c)});
  f.in_b({f.eq(c, b)});
  tblt::euf::Path v{{a, c}};
  EXPECT_EQ(f.itp.split_path(v, before, after), c);
  EXPECT_EQ(f.itp.path_to_string(before), "[ (a -- c) ]");
  EXPECT_EQ(after, nullptr);
  delete before;
  tblt::euf::Path none{{a, b}};
  EXPECT_EQ(f.error_of([&] { f.itp.split_path(none, before, after); }),
            "could not split AB-mixed path");
  tblt::euf::Path empty;
  EXPECT_EQ(f.error_of([&] { f.itp.split_path(empty, before, after); }),
            "could not split AB-mixed path");
  /* an Int and a Real argument of + make the rational sum */
  Term* r = f.tm.make_constant(f.tm.declare_symbol("r", f.tm.real_type));
  TermList args{x, r};
  Term* m = f.itp.make_middle_term(f.tm.int_plus_symbol, args);
  EXPECT_EQ(m->symbol, f.tm.real_plus_symbol);
  /* an end of unknown colour cannot be coloured */
  EXPECT_EQ(f.error_of([&] { f.itp.is_colorable_edge(a, f.k("unseen")); }),
            "UKNOWN reported by the classifier");
  EXPECT_FALSE(f.itp.is_colorable_edge(a, b));
  EXPECT_TRUE(f.itp.is_colorable_edge(a, c));
}

/* (+ a 0) -- (+ b 0) is split through the raw middle term (+ c 0); the
   interpolant names its simplified form c only. */
TEST(EufCongruenceGraph, MiddleTermsAreSimplifiedInTheInterpolant)
{
  Fx f;
  tblt::StdTermSimplifier simplifier(&f.tm);
  f.tm.simplifier = &simplifier;
  auto k = [&f](const char* n) { return f.tm.make_constant(f.tm.declare_symbol(n, f.tm.int_type)); };
  Term *a = k("a"), *b = k("b"), *c = k("c"), *x = k("x"), *y = k("y");
  Term* zero = f.tm.make_number(tblt::Number(0));
  TermList pa{a, zero}, pb{b, zero}, pc{c, zero};
  Term* a0 = f.tm.make_term(f.tm.int_plus_symbol, pa);
  Term* b0 = f.tm.make_term(f.tm.int_plus_symbol, pb);
  Term* c0 = f.tm.make_term(f.tm.int_plus_symbol, pc);
  f.in_a({f.eq(x, a0), f.eq(a, c), y});
  f.in_b({f.eq(x, y), f.eq(y, b0), f.eq(c, b)});
  Held p(new EqNeq(f.eq(x, y),
                   trans(x, y, {hyp(f.eq(x, a0)),
                                congr(a0, b0, {trans(a, b, {hyp(f.eq(a, c)), hyp(f.eq(c, b))}), nullptr}),
                                hyp(f.eq(y, b0))}),
                   nullptr));
  f.tm.simplification = true;
  Term* i = f.interpolate(p.p);
  f.tm.simplification = false;
  std::vector<Term*> stack{i};
  bool has_c = false;
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    EXPECT_NE(t, c0) << tblt::term_to_string(i);
    has_c = has_c || t == c;
    for (size_t j = 0; j < t->arity(); ++j) stack.push_back(t->arg(j));
  }
  EXPECT_TRUE(has_c) << tblt::term_to_string(i);
  EXPECT_EQ(f.classifier->compute_color(i, false), TermClassifier::AB_COMMON);
}

TEST(EufProofSplitting, MixedDisequalityIsSplitAtTheFirstSharedTerm)
{
  for (bool two_shared : {false, true}) {
    Fx f;
    Term *x = f.k("x"), *y = f.k("y"), *s1 = f.k("s1"), *s2 = f.k("s2");
    Held p;
    if (two_shared) {
      f.in_a({f.eq(x, s1), f.eq(s1, s2)});
      f.in_b({f.eq(s2, y), f.eq(s1, s2)});
      p.p = new EqNeq(f.eq(x, y),
                      trans(x, y, {hyp(f.eq(x, s1)), hyp(f.eq(s1, s2)), hyp(f.eq(s2, y))}), nullptr);
    } else {
      f.in_a({f.eq(x, s1)});
      f.in_b({f.eq(s1, y)});
      p.p = new EqNeq(f.eq(x, y), trans(x, y, {hyp(f.eq(x, s1)), hyp(f.eq(s1, y))}), nullptr);
    }
    EqItpMap map(&f.tm);
    auto parts = f.itp.split_proof(f.classifier.get(), p.p, &map);
    Held first(parts.first), second(parts.second);
    ASSERT_NE(parts.second, nullptr);
    const EqItpMap::Split* e = map.find(f.eq(x, y));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->a, x);
    EXPECT_EQ(e->b, y);
    EXPECT_EQ(e->middle, s1);
    auto* pa = dynamic_cast<EqNeq*>(parts.first);
    auto* pb = dynamic_cast<EqNeq*>(parts.second);
    ASSERT_TRUE(pa != nullptr && pb != nullptr);
    EXPECT_EQ(pa->atom, f.eq(x, s1));
    EXPECT_EQ(pb->atom, f.eq(y, s1));
    EXPECT_EQ(f.classifier->get_color(pa->atom), TermClassifier::A_LOCAL);
    EXPECT_EQ(f.classifier->get_color(pb->atom), TermClassifier::B_LOCAL);
    /* both halves interpolate */
    Term* ia = f.interpolate(pa);
    Term* ib = f.interpolate(pb);
    EXPECT_EQ(f.classifier->compute_color(ia, false), TermClassifier::AB_COMMON);
    EXPECT_EQ(f.classifier->compute_color(ib, false), TermClassifier::AB_COMMON);
    EXPECT_EQ(f.itp.splitting_egraph.get_level(), 0u);
  }
}

TEST(EufProofSplitting, ProofsOverRecordedEqualitiesAreRebuilt)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s"), *u = f.k("u"), *v = f.k("v");
  f.in_a({f.eq(x, s), f.eq(u, x)});
  f.in_b({f.eq(s, y), f.eq(y, v), f.eq(u, v)});
  EqItpMap map(&f.tm);
  map.set_classifier(f.classifier.get()); /* registers x = s in A, y = s in B */
  map.insert(f.eq(x, y), EqItpMap::Split{x, y, s});
  Term* xs = tblt::make_interface_equality(&f.tm, x, s);
  Term* ys = tblt::make_interface_equality(&f.tm, y, s);
  EXPECT_EQ(f.classifier->get_color(xs), TermClassifier::A_LOCAL);
  EXPECT_EQ(f.classifier->get_color(ys), TermClassifier::B_LOCAL);
  {
    /* a classifier attached later learns the halves of every entry */
    tblt::itp::TermClassifier late(&f.atoms);
    map.set_classifier(&late);
    EXPECT_EQ(late.get_color(xs), TermClassifier::A_LOCAL);
    EXPECT_EQ(late.get_color(ys), TermClassifier::B_LOCAL);
    map.set_classifier(f.classifier.get());
  }
  /* u = x, x = y, y = v refute u != v */
  Held p(new EqNeq(f.eq(u, v), trans(u, v, {hyp(f.eq(u, x)), hyp(f.eq(x, y)), hyp(f.eq(y, v))}), nullptr));
  auto parts = f.itp.split_proof(f.classifier.get(), p.p, &map);
  Held first(parts.first);
  EXPECT_EQ(parts.second, nullptr);
  auto* neq = dynamic_cast<EqNeq*>(parts.first);
  ASSERT_NE(neq, nullptr);
  EXPECT_EQ(neq->atom, f.eq(u, v));
  std::vector<Term*> hyps;
  f.itp.extract_constraints(neq->proof, hyps);
  std::set<Term*> got(hyps.begin(), hyps.end());
  EXPECT_EQ(got, (std::set<Term*>{f.eq(u, x), xs, ys, f.eq(y, v)}));
  EXPECT_TRUE(equivalent(f.tm, f.interpolate(parts.first), f.eq(u, s)));

  /* a conflict of two numerals over a recorded equality gives the
     rebuilt graph's own numeric conflict */
  Term* i = f.tm.make_constant(f.tm.declare_symbol("i", f.tm.int_type));
  Term* j = f.tm.make_constant(f.tm.declare_symbol("j", f.tm.int_type));
  Term* m = f.tm.make_constant(f.tm.declare_symbol("m", f.tm.int_type));
  Term* one = f.tm.make_number(tblt::Number(1));
  Term* two = f.tm.make_number(tblt::Number(2));
  f.in_a({f.eq(i, one), f.eq(i, m)});
  f.in_b({f.eq(j, two), f.eq(j, m)});
  map.insert(f.eq(i, j), EqItpMap::Split{i, j, m});
  Held num(new tblt::euf::EqNumericNeq(
      one, two, trans(one, two, {hyp(f.eq(i, one)), hyp(f.eq(i, j)), hyp(f.eq(j, two))})));
  auto numeric = f.itp.split_proof(f.classifier.get(), num.p, &map);
  Held nfirst(numeric.first);
  EXPECT_EQ(numeric.second, nullptr);
  EXPECT_NE(dynamic_cast<tblt::euf::EqNumericNeq*>(numeric.first), nullptr);
}

TEST(EufProofSplitting, UnsplitProofsAndErrors)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *s = f.k("s"), *a = f.k("a"), *b = f.k("b");
  f.in_a({f.eq(x, s), f.eq(x, y), f.eq(a, s)});
  f.in_b({f.eq(s, y), f.eq(x, y), f.eq(b, s)});
  EqItpMap map(&f.tm);
  Held p(new EqNeq(f.eq(x, y), trans(x, y, {hyp(f.eq(x, s)), hyp(f.eq(s, y))}), nullptr));
  auto same = f.itp.split_proof(f.classifier.get(), p.p, &map);
  EXPECT_EQ(same.first, p.p);
  EXPECT_EQ(same.second, nullptr);
  EXPECT_EQ(p.p->ref_count, 2);
  tblt::proof::Proof::release(same.first);
  EXPECT_EQ(map.entries.size(), 0u);

  /* an atom the classifier can colour but never registered is registered */
  Term* fresh = f.tm.make_term(f.tm.get_equal_symbol(f.u), {s, x});
  ASSERT_EQ(f.classifier->get_color(fresh), TermClassifier::UNKNOWN);
  Held q(new EqNeq(fresh, trans(s, x, {hyp(f.eq(s, y)), hyp(f.eq(x, y))}), nullptr));
  Held r(f.itp.split_proof(f.classifier.get(), q.p, &map).first);
  EXPECT_EQ(f.classifier->get_color(fresh), TermClassifier::B_LOCAL);

  Symbol* pred = f.tm.declare_symbol("p", f.tm.get_function_type({f.u, f.u}, f.tm.bool_type));
  TermList pargs{a, b};
  Term* pab = f.tm.make_uninterpreted_function(pred, pargs);
  f.classifier->symbols_a_.insert(pred);
  struct Case {
    const char* expected;
    std::function<tblt::proof::Proof*()> make;
  };
  const Case cases[] = {
      {"only equalities can be split",
       [&] { return new EqNeq(pab, trans(pab, f.tm.true_term, {}), f.tm.true_term); }},
      {"UNKNOWN status returned by the classifier",
       [&] { return new EqNeq(f.eq(x, f.k("w")), trans(x, x, {}), nullptr); }},
      {"unkown proof step", [&] { return new tblt::euf::EqDynAck(x, y); }},
      {"unexpected proof step in extract_constraints",
       [&] { return new EqNeq(f.eq(x, y), trans(x, y, {new tblt::euf::EqDynAck(x, y)}), nullptr); }},
      {"unexpected conflict in splitting a proof", /* the mixed a = b with a = s, s = b and 1 = 2 */
       [&] {
         Term* one = f.tm.make_number(tblt::Number(1));
         Term* two = f.tm.make_number(tblt::Number(2));
         Term* i = f.tm.make_constant(f.tm.declare_symbol("k", f.tm.int_type));
         f.in_a({f.eq(i, one)});
         f.in_b({f.eq(i, two)});
         return new EqNeq(f.eq(a, b),
                          trans(a, b, {hyp(f.eq(a, s)), hyp(f.eq(b, s)), hyp(f.eq(i, one)), hyp(f.eq(i, two))}),
                          nullptr);
       }},
  };
  for (const Case& c : cases) {
    Held bad(c.make());
    EXPECT_EQ(f.error_of([&] { f.itp.split_proof(f.classifier.get(), bad.p, &map); }), c.expected);
    EXPECT_EQ(f.itp.splitting_egraph.get_level(), 0u);
  }
  EXPECT_EQ(map.entries.size(), 0u);
}

TEST(EufItpPrinting, ProofsGraphsAndCheckFiles)
{
  Fx f;
  Term *x = f.k("x"), *y = f.k("y"), *a = f.k("a");
  Term *g1 = f.app("g", {x, a}), *g2 = f.app("g", {y, a});
  f.in_a({f.eq(x, y)});
  f.in_b({f.eq(g1, g2)});
  Held p(new EqNeq(f.eq(g1, g2), trans(g1, g2, {congr(g1, g2, {hyp(f.eq(x, y)), nullptr})}), nullptr));
  testing::internal::CaptureStdout();
  f.itp.print_proof_line(p.p);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "(EQNEQ: <(g x a) : (g y a)>\n"
            " (EQTRANS: <(g x a) : (g y a)>\n"
            "  (EQCONGR: <(g x a) : (g y a)>\n"
            "   (EQHYP: (= x y))\n"
            "   (REFL))))\n");

  f.itp.set_classifier(f.classifier.get());
  CongruenceGraph plain;
  Held chain(trans(x, y, {hyp(f.eq(x, y))}));
  f.itp.build_graph(nullptr, static_cast<EqProof*>(chain.p), plain);
  EXPECT_EQ(f.itp.graph_to_string(plain),
            "BEGIN GRAPH\n[ (x -- y) ]\nPARENTS\nEDGE COLORS\n(x -- y) A\nEND GRAPH\n");
  CongruenceGraph g;
  f.itp.build_graph(f.eq(g1, g2), static_cast<EqNeq*>(p.p)->proof, g);
  EXPECT_EQ(f.itp.graph_to_string(g),
            "BEGIN GRAPH\n[ ((g x a) -- (g y a)) ]\nPARENTS\n((g x a) -- (g y a)) := {\n"
            "    [ (x -- y) ]\n    [ ]\n  }\nEDGE COLORS\n(x -- y) A\nEND GRAPH\n");

  /* the check files of the first dump are numbered 001 */
  char dir_template[] = "/tmp/euf_itp_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  f.itp.dump_check_files(p.p, f.interpolate(p.p));
  std::ifstream a_file("euf_a_imp_itp.001.smt"), b_file("euf_b_and_itp.001.smt");
  std::stringstream a_text, b_text;
  a_text << a_file.rdbuf();
  b_text << b_file.rdbuf();
  EXPECT_NE(a_text.str().find("QF_UF"), std::string::npos) << a_text.str();
  EXPECT_NE(b_text.str().find("QF_UF"), std::string::npos) << b_text.str();
  unlink("euf_a_imp_itp.001.smt");
  unlink("euf_b_and_itp.001.smt");
  ASSERT_EQ(chdir(old), 0);
  rmdir(dir.c_str());
}

}  // namespace
