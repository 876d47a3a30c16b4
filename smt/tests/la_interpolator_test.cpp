/* The LA interpolator on hand-made proofs: the interpolation mapper's ids,
   the constraint arithmetic, the hypothesis, combination and disequality
   rules with their summaries, the lemma tables, the modes and the
   errors. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "smt/la/LaProof.h"
#include "smt/laz/LaZProof.h"
#include "smt/tests/la_itp_fixture.h"
#include "smt/theory/InterfaceEquality.h"

namespace {

using namespace la_itp_test;
using tblt::la::Interpolator;
using tblt::la::LaComb;
using tblt::la::LaCombImp;
using tblt::la::LaEqSplitLemma;
using tblt::la::LaFakeHyp;
using tblt::la::LaHyp;
using tblt::la::LaNeq;
using tblt::la::LinearConstraint;
using tblt::la::LinearTermMapper;
using tblt::proof::Proof;

uintptr_t lit(Term* atom, bool negated = false) { return LinearTermMapper::literal(atom, negated); }

TEST(LaItpMapperTest, LocalIdsAndLookups)
{
  LaItpEnv env;
  Term* x = env.var("x");
  Term* y = env.var("y");
  Term* k = env.var("k");
  tblt::la::LaItpMapper& m = env.mapper;
  EXPECT_EQ(m.new_var(x), -2);
  EXPECT_EQ(m.new_var(y), -3);
  EXPECT_EQ(m.new_var(x), -2);
  EXPECT_EQ(m.new_var(k), -4);  // no id was used up by the repeated request
  EXPECT_EQ(m.get_term(-3), y);
  EXPECT_EQ(m.get_var(x, true), -2);
  EXPECT_EQ(m.get_var(x, false), 0);  // local ids only on request

  Term* eq = env.tm.make_equal(x, k);
  EXPECT_EQ(m.new_constraint(lit(eq)), -2);
  EXPECT_EQ(m.new_constraint(lit(eq)), -3);
  EXPECT_EQ(m.get_constraint_id(lit(eq)), -3);
  EXPECT_EQ(m.get_atom(-2), lit(eq));
  EXPECT_EQ(m.get_atom(-1), 0u);
  EXPECT_EQ(error_of([&] { m.get_relation(-1); }), "unknown constraint in the ItpMapper");
  EXPECT_EQ(m.delta_var(), -1);
  EXPECT_EQ(m.true_constraint_id(), -1);

  /* the solver's own atoms */
  Term* le = env.tm.make_leq(x, env.num(3));
  const int32_t id = env.id_of(le, true);
  EXPECT_EQ(m.get_atom(id), lit(le, true));
  EXPECT_EQ(m.get_constraint_id(lit(le, true)), id);
  EXPECT_EQ(m.get_relation(id).kind, tblt::la::LinearRelation::GT);
  EXPECT_GT(m.get_var(x, false), 0);

  /* an interface equality known only to the solver's table */
  env.interface_eqs.find_or_insert(77).first->value = LinearTermMapper::TermPair{x, y};
  Term* ieq = tblt::make_interface_equality(&env.tm, x, y);
  EXPECT_EQ(m.get_atom(77), lit(ieq));
  EXPECT_EQ(m.get_relation(77).kind, tblt::la::LinearRelation::EQ);
  EXPECT_EQ(m.get_constraint_id(lit(ieq)), 0);
}

/* constant, coefficient of x, coefficient of the strictness variable */
struct Form {
  long constant, x, delta;
};
Form form_of(const LinearConstraint& c, int32_t x)
{
  auto whole = [](const Number& n) { return std::stol(n.to_str()); };
  return Form{whole(c.constant()), whole(c.coef_of(x)), whole(c.coef_of(-1))};
}

TEST(LaItpArithmeticTest, HypothesisConstraints)
{
  LaItpEnv env;
  Term* x = env.var("x");
  Term* three = env.num(3);
  const int32_t xv = env.lm.get_var(x);
  struct Case {
    Term* atom;
    bool negated;
    int32_t sign;
    Form expected;
  } cases[] = {
      {env.tm.make_leq(x, three), false, 0, {3, -1, 0}},   // x <= 3: 3 - x
      {env.tm.make_leq(x, three), true, 0, {-3, 1, -1}},   // x > 3: x - 3 - e
      {env.tm.make_leq(three, x), false, 0, {-3, 1, 0}},   // x >= 3: x - 3
      {env.tm.make_leq(three, x), true, 0, {3, -1, -1}},   // x < 3: 3 - x - e
      {env.tm.make_equal(x, three), false, -1, {3, -1, 0}},
      {env.tm.make_equal(x, three), false, 1, {-3, 1, 0}},
      {env.tm.make_equal(x, three), true, -1, {3, -1, -1}},
      {env.tm.make_equal(x, three), true, 1, {-3, 1, -1}},
  };
  for (const Case& c : cases) {
    const int32_t id = env.id_of(c.atom, c.negated);
    const Form f = form_of(*env.itp->hyp_constraint(id, c.sign), xv);
    EXPECT_EQ(f.constant, c.expected.constant) << id;
    EXPECT_EQ(f.x, c.expected.x) << id;
    EXPECT_EQ(f.delta, c.expected.delta) << id;
  }
  EXPECT_EQ(env.itp->hyp_constraint(-1, 0), env.itp->get_zero_constraint());
}

TEST(LaItpArithmeticTest, SumsAndTerms)
{
  LaItpEnv env;
  Interpolator& itp = *env.itp;
  Term* x = env.var("x");
  const int32_t xv = env.lm.get_var(x);
  LinearConstraint c;
  Interpolator::add_term(c, Number(2), xv);
  Interpolator::add_term(c, Number(0), 5);
  EXPECT_EQ(c.entries.size(), 1u);
  Interpolator::add_term(c, Number(-2), xv);
  EXPECT_TRUE(c.entries.empty());
  Interpolator::add_constant(c, Number(4));
  Interpolator::add_constant(c, Number(-4));
  EXPECT_FALSE(c.has_constant());

  LinearConstraint d;
  Interpolator::add_term(d, Number(1), xv);
  Interpolator::add_constant(d, Number(-1));
  Number three(3);
  LinearConstraint* z = itp.get_zero_constraint();
  const Form f = form_of(*itp.combine(nullptr, z, &three, &d), xv);
  EXPECT_EQ(f.constant, -3);
  EXPECT_EQ(f.x, 3);
  EXPECT_TRUE(itp.combine(nullptr, z, nullptr, z)->entries.empty());
  LinearConstraint e(d);
  Interpolator::subtract(e, d);
  EXPECT_TRUE(e.entries.empty() && !e.has_constant());

  /* terms of constraints */
  tblt::TermManager& tm = env.tm;
  EXPECT_EQ(itp.constraint_to_term(LinearConstraint(), true), tm.true_term);
  EXPECT_EQ(itp.constraint_to_term(LinearConstraint(), false), env.num(0));
  LinearConstraint strict_only;
  Interpolator::add_term(strict_only, Number(-1), -1);
  EXPECT_EQ(itp.constraint_to_term(strict_only, true), tm.false_term);
  LinearConstraint loose;
  Interpolator::add_term(loose, Number(1), -1);
  Interpolator::add_constant(loose, Number(3));
  EXPECT_EQ(itp.constraint_to_term(loose, true), tm.true_term);
  EXPECT_EQ(itp.constraint_to_term(d, true), tm.make_leq(env.num(0), tm.make_plus(tm.make_times(env.num(1), x), env.num(-1))));
  Interpolator::add_term(d, Number(-1), -1);
  EXPECT_EQ(itp.constraint_to_term(d, true),
            tm.make_not(tm.make_leq(tm.make_plus(tm.make_times(env.num(1), x), env.num(-1)), env.num(0))));

  /* the linear form of a term */
  LinearConstraint lf;
  itp.add_linear_form(tm.make_plus(tm.make_times(env.num(2), x), tm.make_plus(x, env.num(5))), lf);
  EXPECT_EQ(form_of(lf, xv).x, 3);
  EXPECT_EQ(form_of(lf, xv).constant, 5);
}

/* A: a <= s, B: s + 1 <= b, b <= a... spread over small proofs. */
TEST(LaItpRulesTest, FarkasSumOfTheASide)
{
  /* A: x <= s (x A-local), B: s >= 1 and the conflict: x >= 2 in A.
     A alone gives 2 <= s; the interpolant must say so. */
  for (int mode : {0, 1, 2}) {
    LaItpEnv env(mode);
    Term* x = env.var("x");
    Term* s = env.var("s");
    Term* b = env.var("b");
    Term* a1 = env.tm.make_leq(x, s);                      // x <= s
    Term* a2 = env.tm.make_leq(env.num(2), x);             // x >= 2
    Term* b1 = env.tm.make_leq(env.tm.make_plus(s, b), env.num(1));  // s + b <= 1
    Term* b2 = env.tm.make_leq(env.num(0), b);             // b >= 0
    env.to_a(a1);
    env.to_a(a2);
    env.to_b(b1);
    env.to_b(b2);
    Proof* root = new LaComb(nullptr, new LaComb(nullptr, new LaHyp(env.id_of(a1), 0), nullptr,
                                                 new LaHyp(env.id_of(a2), 0), 0, 0, 0),
                             nullptr,
                             new LaComb(nullptr, new LaHyp(env.id_of(b1), 0), nullptr, new LaHyp(env.id_of(b2), 0), 0,
                                        0, 0),
                             0, 0, 0);
    Held h(root);
    Term* i = env.interpolate(root);
    const std::string text = env.text(i);
    EXPECT_EQ(text.find("x"), std::string::npos) << mode << " " << text;
    EXPECT_EQ(text.find("b"), std::string::npos) << mode << " " << text;
    EXPECT_NE(text.find("s"), std::string::npos) << mode << " " << text;
  }
}

TEST(LaItpRulesTest, CombinationWeightsEveryPairAndAddsRepeatedConstraints)
{
  LaItpEnv env;
  Interpolator& itp = *env.itp;
  Term* a1 = env.var("a1");
  Term* a2 = env.var("a2");
  Term* s1 = env.var("s1");
  Term* s2 = env.var("s2");
  Term* h1 = env.tm.make_leq(a1, s1);  // s1 - a1
  Term* h2 = env.tm.make_leq(a2, s2);  // s2 - a2
  Term* h3 = env.tm.make_leq(s2, a1);  // a1 - s2
  for (Term* t : {h1, h2, h3}) env.to_a(t);
  const int32_t i1 = env.id_of(h1), i2 = env.id_of(h2), i3 = env.id_of(h3);

  /* 2 (h1 + h2): both constraints stay apart (no shared A variable) and
     both carry the weight 2 */
  Proof* p = new LaComb(new Number(2), new LaComb(nullptr, new LaHyp(i1, 0), nullptr, new LaHyp(i2, 0), 0, 0, 0),
                        nullptr, new LaHyp(-1, 0), 0, 0, 0);
  Held hp(p);
  Term* got = env.interpolate(p);
  Number two(2);
  LinearConstraint* want = itp.combine(&two, itp.hyp_constraint(i1, 0), &two, itp.hyp_constraint(i2, 0));
  EXPECT_EQ(got, itp.constraint_to_term(*want, true)) << env.text(got);

  /* (2 h1 + 3 h1) + h3: the repeated hypothesis counts 5 times before it
     is merged with h3 over a1 */
  LaHyp* shared = new LaHyp(i1, 0);
  shared->acquire();
  Proof* q = new LaComb(nullptr, new LaComb(new Number(2), shared, new Number(3), shared, 0, 0, 0), nullptr,
                        new LaHyp(i3, 0), 0, 0, 0);
  Held hq(q);
  got = env.interpolate(q);
  Number five(5);
  want = itp.combine(&five, itp.hyp_constraint(i1, 0), nullptr, itp.hyp_constraint(i3, 0));
  EXPECT_EQ(got, itp.constraint_to_term(*want, true)) << env.text(got);
  itp.reset();
}

TEST(LaItpRulesTest, MergeKeepsKeptAndDisjointVariablesApart)
{
  LaItpEnv env;
  Interpolator& itp = *env.itp;
  Term* x = env.var("x");
  Term* y = env.var("y");
  Term* z = env.var("z");
  const int32_t xv = env.lm.get_var(x), yv = env.lm.get_var(y), zv = env.lm.get_var(z);
  auto con = [&](std::vector<std::pair<int32_t, long>> es) {
    LinearConstraint* c = itp.new_scratch();
    for (auto& e : es) c->add_to(e.first, Number(e.second));
    return c;
  };
  LinearConstraint* c1 = con({{xv, 1}, {yv, 1}});
  LinearConstraint* c2 = con({{xv, 1}, {zv, 1}});
  LinearConstraint* c3 = con({{xv, 2}});
  LinearConstraint* k = itp.new_scratch();
  Interpolator::add_constant(*k, Number(-1));
  Number two(2), three(3);
  Interpolator::TermSet kept;
  using SP = Interpolator::SummaryPair;

  /* disjoint: both kept as they are */
  Interpolator::Summary out;
  itp.merge_summaries({SP{&two, c1}}, {SP{&three, con({{zv, 1}})}}, out, kept);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].constraint, c1);
  EXPECT_EQ(out[0].coeff, &two);

  /* x shared by three constraints, one constant-only: one sum remains */
  out.clear();
  itp.merge_summaries({SP{nullptr, c1}, SP{nullptr, k}}, {SP{nullptr, c2}, SP{nullptr, c3}}, out, kept);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].coeff, nullptr);
  EXPECT_EQ(form_of(*out[0].constraint, xv).x, 4);
  EXPECT_EQ(out[0].constraint->coef_of(yv), Number(1));
  EXPECT_EQ(out[0].constraint->coef_of(zv), Number(1));
  EXPECT_EQ(out[1].constraint, k);

  /* x among the kept terms: no merge */
  kept.insert(Interpolator::TermSet::Entry(x));
  out.clear();
  itp.merge_summaries({SP{nullptr, c1}}, {SP{nullptr, c2}}, out, kept);
  EXPECT_EQ(out.size(), 2u);

  /* zero constraints only */
  out.clear();
  itp.merge_summaries({SP{nullptr, itp.get_zero_constraint()}}, {SP{&two, itp.get_zero_constraint()}}, out, kept);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].constraint, itp.get_zero_constraint());
  EXPECT_EQ(out[0].coeff, nullptr);
  itp.reset();
}

TEST(LaItpRulesTest, SingleHypothesesAndModes)
{
  for (int mode : {0, 1, 2}) {
    LaItpEnv env(mode);
    Term* x = env.var("x");
    Term* s = env.var("s");
    Term* y = env.var("y");
    Term* a = env.tm.make_leq(x, s);
    Term* sb = env.tm.make_leq(s, env.num(4));  // shared atom: counts as B
    Term* b = env.tm.make_leq(y, s);
    env.to_a(a);
    env.to_a(sb);
    env.to_b(sb);
    env.to_b(b);
    LaHyp* ha = new LaHyp(env.id_of(a), 0);
    Held h1(ha);
    LaHyp* hs = new LaHyp(env.id_of(sb), 0);
    Held h2(hs);
    /* entries in the order of the variable ids: s was mapped first */
    Term* atom_a = env.tm.make_leq(env.num(0), env.tm.make_plus(env.tm.make_times(env.num(1), s),
                                                                   env.tm.make_times(env.num(-1), x)));
    Term* ia = env.interpolate(ha);
    Term* is = env.interpolate(hs);
    if (mode == 0) {
      EXPECT_EQ(ia, atom_a) << env.text(ia) << " " << env.text(atom_a);
      EXPECT_EQ(is, env.tm.true_term);
    } else if (mode == 1) {
      EXPECT_EQ(ia, env.tm.make_and(env.tm.true_term, atom_a));
      EXPECT_EQ(is, env.tm.make_and(env.tm.true_term, env.tm.true_term));
    } else {
      /* the sides exchanged: the A hypothesis is now on the B side; the
         shared one still counts as B */
      EXPECT_EQ(ia, env.tm.make_not(env.tm.true_term));
      EXPECT_EQ(is, env.tm.make_not(env.tm.true_term));
    }
  }
}

TEST(LaItpRulesTest, DisequalityRoot)
{
  for (int color : {0, 2}) {
    LaItpEnv env;
    Term* x = env.var("x");
    Term* s = env.var("s");
    Term* neq_atom = env.tm.make_equal(x, s);
    Term* c1 = env.tm.make_leq(x, env.num(1));
    Term* c2 = env.tm.make_leq(env.num(2), s);
    env.to_a(neq_atom);
    if (color == 2) env.to_b(neq_atom);
    env.to_a(c1);
    env.to_a(c2);
    const int32_t nid = env.id_of(neq_atom, true);
    LaNeq* root = new LaNeq();
    root->id = nid;
    root->case1 = new LaComb(nullptr, new LaHyp(nid, -1), nullptr, new LaHyp(env.id_of(c1), 0), 0, 0, 0);
    root->case2 = new LaComb(nullptr, new LaHyp(nid, 1), nullptr, new LaHyp(env.id_of(c2), 0), 0, 0, 0);
    Held h(root);
    Term* i = env.interpolate(root);
    const tblt::SymbolTag tag = env.tm.get_decl_tag(i->symbol);
    EXPECT_EQ(tag, color == 2 ? tblt::SymbolTag::AND : tblt::SymbolTag::OR) << env.text(i);
  }
}

TEST(LaItpRulesTest, Errors)
{
  LaItpEnv env;
  Term* x = env.var("x");
  Term* y = env.var("y");
  Term* a = env.tm.make_leq(x, env.num(1));
  Term* b = env.tm.make_leq(y, env.num(1));
  Term* mixed = env.tm.make_leq(x, y);
  env.to_a(a);
  env.to_b(b);
  const int32_t ia = env.id_of(a), im = env.id_of(mixed);

  EXPECT_EQ(error_of([&] { env.interpolate(nullptr); }), "Unrecognized proof rule: ");
  Held mixed_hyp(new LaHyp(im, 0));
  EXPECT_EQ(error_of([&] { env.interpolate(mixed_hyp.p); }), "AB-mixed term in LaHyp");
  Held unknown(new LaHyp(9999, 0));
  EXPECT_EQ(error_of([&] { env.interpolate(unknown.p); }), "unknown constraint in LaHyp");

  /* root-only rules below the root */
  Held below(new LaComb(nullptr, new LaHyp(ia, 0), nullptr, new LaEqSplitLemma(a, a, a), 0, 0, 0));
  EXPECT_EQ(error_of([&] { env.interpolate(below.p); }),
            std::string("Unrecognized proof rule: ") + typeid(LaEqSplitLemma).name());
  LaNeq* inner = new LaNeq();
  inner->id = ia;
  inner->case1 = new LaHyp(ia, 0);
  inner->case2 = new LaHyp(ia, 0);
  Held neq_below(new LaComb(nullptr, new LaHyp(ia, 0), nullptr, inner, 0, 0, 0));
  EXPECT_EQ(error_of([&] { env.interpolate(neq_below.p); }),
            std::string("Unrecognized proof rule: ") + typeid(LaNeq).name());

  /* a root disequality over an AB-mixed atom */
  LaNeq* root = new LaNeq();
  root->id = im;
  root->case1 = new LaHyp(ia, 0);
  root->case2 = new LaHyp(ia, 0);
  Held neq_root(root);
  EXPECT_EQ(error_of([&] { env.interpolate(root); }), "AB-mixed neq in a LaNeq rule");
  LaFakeHyp* fake = new LaFakeHyp();
  fake->id = im;
  fake->constraint = new LinearConstraint();
  Held fake_hyp(fake);
  EXPECT_EQ(error_of([&] { env.interpolate(fake); }), "AB-mixed term in LaFakeHyp");
  Held imp(new LaCombImp(im, 0, new LaHyp(ia, 0)));
  EXPECT_EQ(error_of([&] { env.interpolate(imp.p); }), "AB-mixed term in LaCombImp");

  /* the interpolator stays usable */
  Held ok(new LaHyp(ia, 0));
  EXPECT_NE(env.interpolate(ok.p), nullptr);
}

TEST(LaItpLemmaTest, EqualitySplitTable)
{
  LaItpEnv env;
  tblt::TermManager& tm = env.tm;
  Term* xa = env.var("xa");
  Term* ya = env.var("ya");
  Term* xb = env.var("xb");
  Term* yb = env.var("yb");
  /* side of eq, le_xy, le_yx -> expected result (as text) */
  struct Case {
    bool eq_a, le_a, ge_a;
    int result;  // 0 false, 1 eq, 2 not le, 3 ge, 4 not ge, 5 le, 6 not eq, 7 true
  } cases[] = {{true, true, true, 0},  {false, true, true, 1},  {true, false, true, 2},  {false, false, true, 3},
               {true, true, false, 4}, {false, true, false, 5}, {true, false, false, 6}, {false, false, false, 7}};
  for (const Case& c : cases) {
    /* an A atom over A symbols, a B atom over B symbols */
    Term* eq = c.eq_a ? tm.make_equal(xa, ya) : tm.make_equal(xb, yb);
    Term* le = c.le_a ? tm.make_leq(xa, ya) : tm.make_leq(xb, yb);
    Term* ge = c.ge_a ? tm.make_leq(ya, xa) : tm.make_leq(yb, xb);
    LaItpEnv* e = &env;
    e->classifier.reset(new tblt::itp::TermClassifier(&e->atoms));
    (c.eq_a ? e->to_a(eq) : e->to_b(eq));
    (c.le_a ? e->to_a(le) : e->to_b(le));
    (c.ge_a ? e->to_a(ge) : e->to_b(ge));
    Term* expected[] = {tm.false_term,     eq, tm.make_not(le), ge, tm.make_not(ge), le, tm.make_not(eq),
                        tm.true_term};
    Held lemma(new LaEqSplitLemma(eq, le, ge));
    EXPECT_EQ(env.interpolate(lemma.p), expected[c.result]) << c.result;
  }
  /* a shared equality with two B-local inequalities: the shared atom
     counts as A here */
  Term* eq = tm.make_equal(xa, ya);
  env.classifier.reset(new tblt::itp::TermClassifier(&env.atoms));
  env.to_a(eq);
  env.to_b(eq);
  env.to_b(tm.make_leq(xb, yb));
  env.to_b(tm.make_leq(yb, xb));
  Held lemma(new LaEqSplitLemma(eq, tm.make_leq(xb, yb), tm.make_leq(yb, xb)));
  EXPECT_EQ(env.interpolate(lemma.p), tm.make_not(eq));
  Term* za = env.var("za");
  env.to_a(tm.make_leq(za, env.num(0)));
  Held mixed(new LaEqSplitLemma(tm.make_equal(za, yb), tm.make_leq(xb, yb), tm.make_leq(yb, xb)));
  EXPECT_EQ(error_of([&] { env.interpolate(mixed.p); }), "AB-mixed term in LaEqSplitLemma");
}

TEST(LaItpLemmaTest, BranchAndBoundLemma)
{
  for (int mode : {0, 2}) {
    LaItpEnv env(mode);
    tblt::TermManager& tm = env.tm;
    Term* x = env.var("x");
    Term* y = env.var("y");
    Term* p = tm.make_leq(x, env.num(1));
    Term* q = tm.make_leq(env.num(2), x);
    Term* r = tm.make_leq(y, env.num(1));
    env.to_a(p);
    env.to_a(q);
    env.to_b(r);
    auto run = [&](uintptr_t l1, uintptr_t l2, uintptr_t l3) {
      Held lemma(new tblt::laz::LaZBBLemma(l1, l2, l3));
      return env.interpolate(lemma.p);
    };
    /* mode 2 exchanges the sides and negates the result */
    auto expect = [&](Term* mode0, Term* mode2) { return mode == 0 ? mode0 : tm.make_not(mode2); };
    EXPECT_EQ(run(lit(p), lit(q), 0), expect(tm.false_term, tm.true_term));
    EXPECT_EQ(run(lit(r), lit(r, true), 0), expect(tm.true_term, tm.false_term));
    EXPECT_EQ(run(lit(p), lit(r), 0), expect(tm.make_not(p), tm.make_not(r)));
    EXPECT_EQ(run(lit(p, true), lit(r), 0), expect(p, tm.make_not(r)));
    EXPECT_EQ(run(lit(p), lit(q), lit(r, true)), expect(tm.make_not(r), r));
    Term* mixed = tm.make_leq(x, y);
    EXPECT_EQ(error_of([&] { run(lit(p), lit(mixed), 0); }), "AB-mixed term in LaZBBLemma");
  }
}

}  // namespace

namespace {

/* The split equalities of a test. */
class TestSplits : public tblt::la::SplitEqualityMap {
 public:
  struct Entry {
    Term *a, *b, *shared;
  };
  bool empty() const override { return entries.empty(); }
  bool find(Term* eq, Term** a, Term** b, Term** shared) const override
  {
    auto it = entries.find(eq->id);
    if (it == entries.end()) return false;
    *a = it->second.a;
    *b = it->second.b;
    *shared = it->second.shared;
    return true;
  }
  void set(Term* eq, Term* a, Term* b, Term* shared) override { entries[eq->id] = Entry{a, b, shared}; }
  std::map<uint64_t, Entry> entries;
};

/* x A-local, y B-local, both pinned to 0, and the conflict of x != y:
   case1 (x < y) with x >= 0 and y <= 0, case2 (x > y) with x <= 0 and
   y >= 0. */
struct SplitFixture {
  SplitFixture()
  {
    tblt::TermManager& tm = env.tm;
    x = env.var("x");
    y = env.var("y");
    Term* zero = env.num(0);
    x_ge = tm.make_leq(zero, x);
    x_le = tm.make_leq(x, zero);
    y_ge = tm.make_leq(zero, y);
    y_le = tm.make_leq(y, zero);
    eq = tm.make_equal(x, y);
    for (Term* t : {x_ge, x_le}) env.to_a(t);
    for (Term* t : {y_ge, y_le}) env.to_b(t);
    neq_id = env.id_of(eq, true);
  }
  LaNeq* conflict()
  {
    LaNeq* root = new LaNeq();
    root->id = neq_id;
    root->case1 = new LaComb(nullptr, new LaComb(nullptr, new LaHyp(neq_id, -1), nullptr, new LaHyp(env.id_of(x_ge), 0), 0, 0, 0),
                             nullptr, new LaHyp(env.id_of(y_le), 0), 0, 0, 0);
    root->case2 = new LaComb(nullptr, new LaComb(nullptr, new LaHyp(neq_id, 1), nullptr, new LaHyp(env.id_of(x_le), 0), 0, 0, 0),
                             nullptr, new LaHyp(env.id_of(y_ge), 0), 0, 0, 0);
    return root;
  }
  /* The uninterpreted constants of the atoms of every hypothesis below p. */
  std::set<std::string> hyp_symbols(Proof* p)
  {
    std::set<std::string> out;
    std::vector<Proof*> stack{p};
    while (!stack.empty()) {
      Proof* n = stack.back();
      stack.pop_back();
      int32_t id = 0;
      if (auto* c = dynamic_cast<LaComb*>(n)) {
        stack.push_back(c->premise1);
        stack.push_back(c->premise2);
        continue;
      }
      if (auto* q = dynamic_cast<LaNeq*>(n)) {
        stack.push_back(q->case1);
        stack.push_back(q->case2);
        id = q->id;
      } else if (auto* h = dynamic_cast<LaHyp*>(n)) {
        id = h->constraint_index;
      } else if (auto* f = dynamic_cast<LaFakeHyp*>(n)) {
        id = f->id;
      }
      if (id == -1) continue;
      std::vector<Term*> terms{LinearTermMapper::literal_atom(env.mapper.get_atom(id))};
      while (!terms.empty()) {
        Term* t = terms.back();
        terms.pop_back();
        if (t->arity() == 0 && !env.tm.is_interpreted(t->symbol)) out.insert(env.text(t));
        for (size_t i = 0; i < t->arity(); ++i) terms.push_back(t->arg(i));
      }
    }
    return out;
  }
  LaItpEnv env;
  Term *x, *y, *x_ge, *x_le, *y_ge, *y_le, *eq;
  int32_t neq_id;
  TestSplits splits;
};

TEST(LaItpSplitTest, NothingToSplit)
{
  SplitFixture f;
  Held leaf(new LaHyp(f.env.id_of(f.x_ge), 0));
  auto r = f.env.itp->split_proof(f.env.classifier.get(), leaf.p, &f.splits);
  EXPECT_EQ(r.first, leaf.p);
  EXPECT_EQ(r.second, nullptr);
  EXPECT_EQ(leaf.p->ref_count, 2);
  Proof::release(r.first);

  /* a disequality over a one-sided atom: a new node over the same cases */
  Term* x_eq = f.env.tm.make_equal(f.x, f.env.num(3));
  f.env.to_a(x_eq);
  LaNeq* root = new LaNeq();
  root->id = f.env.id_of(x_eq, true);
  root->case1 = new LaHyp(f.env.id_of(f.x_ge), 0);
  root->case2 = new LaHyp(f.env.id_of(f.x_le), 0);
  Held held(root);
  r = f.env.itp->split_proof(f.env.classifier.get(), root, &f.splits);
  auto* copy = dynamic_cast<LaNeq*>(r.first);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, root);
  EXPECT_EQ(copy->case1, root->case1);
  EXPECT_EQ(copy->case2, root->case2);
  EXPECT_EQ(r.second, nullptr);
  Proof::release(r.first);

  /* an AB-mixed atom that is no equality */
  Term* mixed = f.env.tm.make_leq(f.x, f.y);
  LaNeq* bad = new LaNeq();
  bad->id = f.env.id_of(mixed, true);
  bad->case1 = new LaHyp(f.env.id_of(f.x_ge), 0);
  bad->case2 = new LaHyp(f.env.id_of(f.x_le), 0);
  Held held_bad(bad);
  EXPECT_EQ(error_of([&] { f.env.itp->split_proof(f.env.classifier.get(), bad, &f.splits); }),
            "Only AB-mixed equalities can be split");
}

TEST(LaItpSplitTest, SplitsAMixedDisequalityAndRebuildsLaterUses)
{
  SplitFixture f;
  Held root(f.conflict());
  auto r = f.env.itp->split_proof(f.env.classifier.get(), root.p, &f.splits);
  Held a_side(r.first), b_side(r.second);
  ASSERT_NE(dynamic_cast<LaNeq*>(r.first), nullptr);
  ASSERT_NE(dynamic_cast<LaNeq*>(r.second), nullptr);
  ASSERT_EQ(f.splits.entries.size(), 1u);
  const TestSplits::Entry e = f.splits.entries.begin()->second;
  EXPECT_EQ(e.a, f.x);
  EXPECT_EQ(e.b, f.y);
  const std::string k = f.env.text(e.shared);
  EXPECT_EQ(k.find('y'), std::string::npos) << k;
  std::set<std::string> a_symbols = f.hyp_symbols(r.first), b_symbols = f.hyp_symbols(r.second);
  EXPECT_TRUE(a_symbols.count("x") && !a_symbols.count("y")) << k;
  EXPECT_TRUE(b_symbols.count("y") && !b_symbols.count("x")) << k;
  /* both halves interpolate */
  EXPECT_NE(f.env.interpolate(r.first), nullptr);
  EXPECT_NE(f.env.interpolate(r.second), nullptr);

  /* a later conflict using x = y: rebuilt over its two halves */
  const int32_t eq_id = f.env.id_of(f.eq);
  Held later(new LaComb(nullptr, new LaHyp(eq_id, -1), nullptr, new LaHyp(f.env.id_of(f.x_ge), 0), 0, 0, 0));
  auto rebuilt = f.env.itp->split_proof(f.env.classifier.get(), later.p, &f.splits);
  Held rebuilt_held(rebuilt.first);
  EXPECT_EQ(rebuilt.second, nullptr);
  auto* top = dynamic_cast<LaComb*>(rebuilt.first);
  ASSERT_NE(top, nullptr);
  auto* halves = dynamic_cast<LaComb*>(top->premise1);
  ASSERT_NE(halves, nullptr);
  EXPECT_NE(dynamic_cast<LaFakeHyp*>(halves->premise1), nullptr);
  EXPECT_NE(dynamic_cast<LaFakeHyp*>(halves->premise2), nullptr);
  EXPECT_EQ(top->premise2, later.p == nullptr ? nullptr : static_cast<LaComb*>(later.p)->premise2);

  /* a negated use fails; a LaCombImp is copied when rebuilding */
  Held negated(new LaComb(nullptr, new LaHyp(f.neq_id, -1), nullptr, new LaHyp(f.env.id_of(f.x_ge), 0), 0, 0, 0));
  EXPECT_EQ(error_of([&] { f.env.itp->split_proof(f.env.classifier.get(), negated.p, &f.splits); }),
            "can't handle negated AB-mixed equality");
  Held imp(new LaComb(nullptr, new LaCombImp(f.env.id_of(f.x_ge), 0, new LaHyp(f.env.id_of(f.x_le), 0)), nullptr,
                      new LaHyp(f.env.id_of(f.x_ge), 0), 0, 0, 0));
  auto copied = f.env.itp->split_proof(f.env.classifier.get(), imp.p, &f.splits);
  Held copied_held(copied.first);
  auto* copied_top = dynamic_cast<LaComb*>(copied.first);
  ASSERT_NE(copied_top, nullptr);
  EXPECT_NE(dynamic_cast<LaCombImp*>(copied_top->premise1), nullptr);
}

TEST(LaItpSplitTest, Errors)
{
  SplitFixture f;
  /* a LaCombImp below a split root */
  LaNeq* root = f.conflict();
  Held held(root);
  LaComb* case1 = static_cast<LaComb*>(root->case1);
  tblt::proof::Proof* old = case1->premise2;
  case1->premise2 = new LaCombImp(f.env.id_of(f.y_le), 0, static_cast<LaHyp*>(old));
  EXPECT_EQ(error_of([&] { f.env.itp->split_proof(f.env.classifier.get(), root, &f.splits); }),
            "can't split a LaCombImp");

  /* a split root below which one case hypothesis is missing */
  LaNeq* lone = f.conflict();
  Held held_lone(lone);
  Proof::release(lone->case1);
  lone->case1 = new LaHyp(f.env.id_of(f.x_ge), 0);
  EXPECT_EQ(error_of([&] { f.env.itp->split_proof(f.env.classifier.get(), lone, &f.splits); }),
            std::string("Unexpected proof rule to split: ") + typeid(LaNeq).name());
  EXPECT_TRUE(f.splits.entries.empty());

  /* a rule outside the vocabulary */
  Held lemma(new LaEqSplitLemma(f.eq, f.x_le, f.x_ge));
  /* nothing to split: handed back as it is */
  auto same = f.env.itp->split_proof(f.env.classifier.get(), lemma.p, &f.splits);
  EXPECT_EQ(same.first, lemma.p);
  Proof::release(same.first);
  f.splits.set(f.eq, f.x, f.y, f.env.num(0));
  EXPECT_EQ(error_of([&] { f.env.itp->split_proof(f.env.classifier.get(), lemma.p, &f.splits); }),
            std::string("Unexpected proof rule to split: ") + typeid(LaEqSplitLemma).name());
  EXPECT_EQ(error_of([&] { f.env.itp->split_proof(f.env.classifier.get(), nullptr, &f.splits); }),
            "Unexpected proof rule to split: ");
}

}  // namespace

namespace {

/* A proof graph that writes every node out as text. */
struct TestGraph {
  explicit TestGraph(LaItpEnv* e) : env(e) {}
  struct Node {
    std::string text;
  };
  Node* find(Proof* p)
  {
    auto it = memo.find(p);
    return it == memo.end() ? nullptr : it->second;
  }
  void record(Proof* p, Node* n) { memo[p] = n; }
  Node* make_hyp(Term* t)
  {
    nodes.emplace_back(new Node{env->text(t)});
    return nodes.back().get();
  }
  Node* make_node(const char* name, const std::vector<Node*>& children)
  {
    std::string text = std::string("(") + name;
    for (Node* c : children) text += " " + c->text;
    nodes.emplace_back(new Node{text + ")"});
    ++rules_made;
    return nodes.back().get();
  }
  LaItpEnv* env;
  std::map<Proof*, Node*> memo;
  std::vector<std::unique_ptr<Node>> nodes;
  int rules_made = 0;
};

TEST(LaItpProofTest, RuleNamesAndChildren)
{
  LaItpEnv env;
  tblt::TermManager& tm = env.tm;
  Term* x = env.var("x");
  Term* p = tm.make_leq(x, env.num(1));
  Term* q = tm.make_equal(x, env.num(2));
  const int32_t ip = env.id_of(p), iq = env.id_of(q), inq = env.id_of(q, true);
  TestGraph g(&env);
  auto text = [&](Proof* proof) {
    TestGraph::Node* n = env.itp->make_proof(&g, proof);
    return n ? n->text : std::string("null");
  };
  const std::string P = env.text(p), Q = env.text(q);

  Held comb(new LaComb(nullptr, new LaHyp(ip, 0), new Number(3), new LaHyp(iq, -1), 0, 0, 0));
  EXPECT_EQ(text(comb.p), "(la-comb 1 (la-hyp " + P + ") 3 (la-hyp-eq (- 1) " + Q + "))");
  Held imp(new LaCombImp(iq, 1, new LaHyp(ip, 0)));
  EXPECT_EQ(text(imp.p), "(la-comb 1 (la-hyp-eq (- 1) (not " + Q + ")) 1 (la-hyp " + P + "))");
  LaNeq* neq = new LaNeq();
  neq->id = inq;
  neq->case1 = new LaHyp(inq, -1);
  neq->case2 = new LaHyp(inq, 1);
  Held held_neq(neq);
  EXPECT_EQ(text(neq), "(la-neq (not " + Q + ") (la-hyp-eq (- 1) (not " + Q + ")) (la-hyp-eq 1 (not " + Q + ")))");
  Held split(new LaEqSplitLemma(q, p, p));
  EXPECT_EQ(text(split.p), "(la-spliteq " + Q + " " + P + " " + P + ")");
  Held unit(new tblt::la::LaUnitLemma(lit(p, true)));
  EXPECT_EQ(text(unit.p), "(la-unit (not " + P + "))");
  Held bb2(new tblt::laz::LaZBBLemma(lit(p), lit(q, true), 0));
  EXPECT_EQ(text(bb2.p), "(la-branch-and-bound-lemma " + P + " (not " + Q + "))");
  Held bb3(new tblt::laz::LaZBBLemma(lit(p), lit(q), lit(p, true)));
  EXPECT_EQ(text(bb3.p), "(la-branch-and-bound-lemma " + P + " " + Q + " (not " + P + "))");

  /* a second translation is the node of the first, built once */
  const int made = g.rules_made;
  TestGraph::Node* again = env.itp->make_proof(&g, comb.p);
  EXPECT_EQ(again, g.memo[comb.p]);
  EXPECT_EQ(g.rules_made, made);

  /* what cannot be translated */
  Held bad_bb(new tblt::laz::LaZBBLemma(1, lit(q), 0));
  EXPECT_EQ(text(bad_bb.p), "null");
  Held unmapped(new LaComb(nullptr, new LaHyp(9999, 0), nullptr, new LaHyp(ip, 0), 0, 0, 0));
  EXPECT_EQ(text(unmapped.p), "null");
  LaFakeHyp* fake = new LaFakeHyp();
  fake->id = ip;
  fake->constraint = new LinearConstraint();
  Held held_fake(new LaComb(nullptr, new LaHyp(ip, 0), nullptr, fake, 0, 0, 0));
  EXPECT_EQ(text(held_fake.p), "null");
  EXPECT_EQ(text(nullptr), "null");
}

TEST(LaItpProofTest, IntegerRules)
{
  LaItpEnv env;
  tblt::TermManager& tm = env.tm;
  Term* x = env.var("x");
  Term* p = tm.make_leq(x, env.num(1));
  Term* q = tm.make_equal(x, env.num(2));
  const int32_t ip = env.id_of(p), iq = env.id_of(q);
  TestGraph g(&env);
  auto text = [&](Proof* proof) {
    TestGraph::Node* n = env.itp->make_proof(&g, proof);
    return n ? n->text : std::string("null");
  };
  const std::string P = env.text(p), Q = env.text(q);

  /* the main premise, the last id, shows 1 */
  Held tight(new tblt::laz::LaZTighteningProof({iq, ip}, {Number(-2)}, Number(3), 900));
  EXPECT_EQ(text(tight.p), "(la-tight 3 (- 2) " + Q + " 1 " + P + ")");
  Held dioph(new tblt::laz::LaZEqSubProof({iq, ip}, {Number(1) / Number(2), Number(5)}));
  EXPECT_EQ(text(dioph.p), "(la-dioph (/ 1 2) " + Q + " 5 " + P + ")");

  /* the branch atoms are built from the bounds */
  tblt::la::LinearRelation le, ge;
  le.lhs.add_to(env.lm.get_var(x), Number(1));
  ge.lhs = le.lhs;
  le.kind = tblt::la::LinearRelation::LE;
  ge.kind = tblt::la::LinearRelation::GE;
  ge.rhs = Number(1);
  Proof* left = new LaHyp(5000, 0);
  Proof* right = new LaHyp(5001, 0);
  Held bb(new tblt::laz::LaZInternalBBProof(left, right, 5000, 5001, le, ge));
  Proof::release(left);
  Proof::release(right);
  Term* zero = env.num(0);
  Term* sum = tm.make_plus(zero, tm.make_times(env.num(1), x));
  const std::string L = env.text(tm.make_leq(sum, zero)), G = env.text(tm.make_leq(env.num(1), sum));
  EXPECT_EQ(text(bb.p), "(la-branch-and-bound " + L + " (la-hyp " + L + ") " + G + " (la-hyp " + G + "))");
  const int made = g.rules_made;
  EXPECT_EQ(env.itp->make_proof(&g, bb.p), g.memo[bb.p]);
  EXPECT_EQ(g.rules_made, made);

  /* a conflict by its ids alone is not translated, nor anything above it */
  Held conflict(new tblt::laz::LaZConflict({ip, iq}));
  EXPECT_EQ(text(conflict.p), "null");
  Proof* c2 = new tblt::laz::LaZConflict({ip});
  Held above(new tblt::laz::LaZInternalBBProof(c2, right, 5000, 5001, le, ge));
  Proof::release(c2);
  EXPECT_EQ(text(above.p), "null");
}

TEST(LaItpDebugTest, TextsCollapseAndDumps)
{
  LaItpEnv env;
  tblt::TermManager& tm = env.tm;
  Interpolator& itp = *env.itp;
  Term* x = env.var("x");
  Term* y = env.var("y");
  Term* p = tm.make_leq(x, env.num(1));
  Term* r = tm.make_leq(y, env.num(2));
  env.to_a(p);
  env.to_b(r);
  const int32_t ip = env.id_of(p), ir = env.id_of(r);
  itp.classifier = env.classifier.get();
  auto text_of = [](const LinearConstraint& c) { return LinearConstraint::to_string(c, true); };

  /* summaries as text, and collapsed into one constraint (consumed) */
  LinearConstraint* c1 = itp.hyp_constraint(ip, 0);
  LinearConstraint* c2 = itp.hyp_constraint(ir, 0);
  Interpolator::Summary s{{nullptr, c1}, {itp.new_number(Number(1) / Number(2)), c2}};
  EXPECT_EQ(Interpolator::summary_text(s), "{ <NULL>, " + text_of(*c1) + " }{ 1/2, " + text_of(*c2) + " }");
  LinearConstraint expected(*c2);
  expected.multiply(Number(1) / Number(2));
  Interpolator::add_scaled(expected, Number(1), *c1);
  EXPECT_EQ(text_of(*itp.collapse_summary(s)), text_of(expected));
  EXPECT_TRUE(s.empty());

  /* a proof as indented text; printing leaves no scratch constraint */
  Held proof(new LaComb(new Number(3), new LaHyp(ip, 0), nullptr,
                        new tblt::laz::LaZTighteningProof({ir, ip}, {Number(2)}, Number(3), 900), 0, 0, 0));
  const size_t scratch = itp.scratch_constraints.size();
  std::ostringstream out;
  itp.print_proof(proof.p, 1, out);
  EXPECT_EQ(itp.scratch_constraints.size(), scratch);
  const std::string color = tblt::itp::TermClassifier::color_name(env.classifier->compute_color(p, false));
  EXPECT_EQ(out.str(), " (LACOMB: 3 1\n  (LAHYP: " + std::to_string(ip) + " 0 -> " + text_of(*c1) + " " + env.text(p) + " " +
                           color + ")\n  (LATIGHTHYP: " + std::to_string(ip) + " 2*" + std::to_string(ir) + "))");

  /* the five query files, numbered by the dump counter */
  char dir[] = "/tmp/tesk_la_dump_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  Held comb(new LaComb(nullptr, new LaHyp(ip, 0), nullptr, new LaHyp(ir, 0), 0, 0, 0));
  itp.dump_query(comb.p, p, dir);
  itp.dump_query(comb.p, p, dir);
  for (const char* name : {"la_a_imp_itp", "la_b_and_itp", "la_a", "la_b", "la_itp"}) {
    for (const char* n : {"001", "002"}) {
      const std::string path = std::string(dir) + "/" + name + "." + n + ".smt2";
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_NE(text.str().find("(check-sat)\n"), std::string::npos) << path;
      std::remove(path.c_str());
    }
  }
  EXPECT_EQ(itp.dump_counter, 3);
  rmdir(dir);
}

}  // namespace

namespace {

/* x = s + 1 in A and y = s + 1 in B refute x != y: the shared term of the
   split is s + 1, so that A gives x = K and B gives y = K. */
TEST(LaItpSplitTest, SharedTermFollowsTheASide)
{
  LaItpEnv env;
  tblt::TermManager& tm = env.tm;
  Term* x = env.var("x");
  Term* y = env.var("y");
  Term* s = env.var("s");
  Term* s1 = tm.make_plus(s, env.num(1));
  Term* x_ge = tm.make_leq(s1, x);
  Term* x_le = tm.make_leq(x, s1);
  Term* y_ge = tm.make_leq(s1, y);
  Term* y_le = tm.make_leq(y, s1);
  for (Term* t : {x_ge, x_le}) env.to_a(t);
  for (Term* t : {y_ge, y_le}) env.to_b(t);
  const int32_t neq = env.id_of(tm.make_equal(x, y), true);
  LaNeq* root = new LaNeq();
  root->id = neq;
  root->case1 = new LaComb(nullptr, new LaComb(nullptr, new LaHyp(neq, -1), nullptr, new LaHyp(env.id_of(x_ge), 0), 0, 0, 0),
                           nullptr, new LaHyp(env.id_of(y_le), 0), 0, 0, 0);
  root->case2 = new LaComb(nullptr, new LaComb(nullptr, new LaHyp(neq, 1), nullptr, new LaHyp(env.id_of(x_le), 0), 0, 0, 0),
                           nullptr, new LaHyp(env.id_of(y_ge), 0), 0, 0, 0);
  Held held(root);
  TestSplits splits;
  auto r = env.itp->split_proof(env.classifier.get(), root, &splits);
  Held a_side(r.first), b_side(r.second);
  ASSERT_EQ(splits.entries.size(), 1u);
  Term* k = splits.entries.begin()->second.shared;
  LinearConstraint form;
  env.itp->add_linear_form(k, form);
  EXPECT_EQ(form.coef_of(env.lm.get_var(s)), Number(1)) << env.text(k);
  EXPECT_EQ(form.constant(), Number(1)) << env.text(k);
  EXPECT_EQ(form.entries.size(), 1u) << env.text(k);
  /* the two new equalities are on their sides */
  EXPECT_EQ(env.classifier->get_color(tblt::make_interface_equality(&tm, x, k)), tblt::itp::TermClassifier::A_LOCAL);
  EXPECT_EQ(env.classifier->get_color(tblt::make_interface_equality(&tm, y, k)), tblt::itp::TermClassifier::B_LOCAL);
}

}  // namespace
