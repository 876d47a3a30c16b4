/* Top-level propagation, constraint encoding with its encoders and
   free-input propagation: the cases of each stage. Soundness on random
   formulas is checked by preprocsound_test. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "preproc_folding.h"
#include "smt/IEEEFloat.h"
#include "smt/Logger.h"
#include "smt/RewriteTrail.h"
#include "smt/TermManager.h"
#include "smt/TerminationTest.h"
#include "smt/preproc/ConstraintEncoder.h"
#include "smt/preproc/Encoders.h"
#include "smt/preproc/FreeCoder.h"
#include "smt/preproc/ToplevelPropagator.h"

namespace {

using tblt::ConstraintEncoder;
using tblt::EncoderFlags;
using tblt::FreeCoder;
using tblt::Number;
using tblt::RewriteTrail;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::ToplevelPropagator;

/* Throws at its n-th poll. */
struct StopAt : tblt::TerminationTest {
  explicit StopAt(int n) : left(n) {}
  bool active() const override { return true; }
  void check() override
  {
    if (--left == 0) throw terminated("stop");
  }
  int left;
};

class PreprocTest : public ::testing::Test {
 protected:
  PreprocTest()
  {
    bv8 = tm.get_bv_type(8);
    x = var("x", tm.int_type);
    y = var("y", tm.int_type);
    z = var("z", tm.int_type);
    p = var("p", tm.bool_type);
    q = var("q", tm.bool_type);
    r = var("r", tm.real_type);
    s = var("s", tm.real_type);
  }
  Term* var(const std::string& name, tblt::Type* t)
  {
    return tm.make_constant(tm.declare_symbol(name, t));
  }
  Term* n(long v) { return tm.make_number(Number(v)); }
  Term* bvn(long v, uint64_t w) { return tm.make_bv_number(Number(v), w); }
  Term* lt(Term* a, Term* b) { return tm.make_not(tm.make_leq(b, a)); }
  std::string text(Term* t) { return tblt::term_to_string(t); }

  TermManager tm;
  tblt::Type* bv8;
  Term *x, *y, *z, *p, *q, *r, *s;
};

/* ---- top-level propagation ---- */

TEST_F(PreprocTest, DefinitionPersistsAndRewritesLaterBatches)
{
  preproc_folding::Folding fold(tm);
  std::ostringstream out;
  tblt::Logger logger;
  logger.out = &out;
  logger.verbosity = 2;
  logger.add_section("TOPLEVELPROP");
  RewriteTrail trail;
  ToplevelPropagator prop(&tm, &trail, false, true, true);
  prop.set_logger(&logger);
  Term* f = prop.propagate(tm.make_and(tm.make_equal(x, n(5)), lt(x, y)), 0);
  EXPECT_EQ(f, lt(n(5), y));
  EXPECT_EQ(prop.lookup_substitution(x), n(5));
  EXPECT_NE(out.str().find("TOPLEVELPROP - iter: 0\n"), std::string::npos);
  EXPECT_NE(out.str().find("TOPLEVELPROP - iter: 1\n"), std::string::npos);
  EXPECT_EQ(prop.propagate(tm.make_leq(x, z), 0), tm.make_leq(n(5), z));
  /* the step of x reads back its value */
  ASSERT_EQ(trail.entry_count(), 1u);
  EXPECT_EQ((*trail.begin())->get_lhs(), x);
  EXPECT_EQ((*trail.begin())->get_rhs(), n(5));
}

TEST_F(PreprocTest, IterationLimit)
{
  preproc_folding::Folding fold(tm);
  /* p is defined only once x := 5 has folded the disjunction */
  Term* f = tm.make_and(tm.make_equal(x, n(5)), tm.make_or(tm.make_not(tm.make_equal(x, n(5))), p));
  auto iterations = [](const std::string& log) {
    size_t count = 0;
    for (size_t at = log.find("TOPLEVELPROP - iter: "); at != std::string::npos;
         at = log.find("TOPLEVELPROP - iter: ", at + 1))
      ++count;
    return count;
  };
  for (int limit : {1, 0, -3}) {
    std::ostringstream out;
    tblt::Logger logger;
    logger.out = &out;
    logger.verbosity = 2;
    logger.add_section("TOPLEVELPROP");
    ToplevelPropagator prop(&tm, nullptr, false, true, true);
    prop.set_logger(&logger);
    EXPECT_EQ(prop.propagate(f, limit), limit == 1 ? p : tm.true_term) << limit;
    /* the fixed point takes a third iteration that changes nothing */
    EXPECT_EQ(iterations(out.str()), limit == 1 ? 1u : 3u) << limit;
  }
  /* the lines are of level 2 */
  std::ostringstream quiet;
  tblt::Logger logger;
  logger.out = &quiet;
  logger.verbosity = 1;
  logger.add_section("TOPLEVELPROP");
  ToplevelPropagator prop(&tm, nullptr, false, true, true);
  prop.set_logger(&logger);
  prop.propagate(f, 0);
  EXPECT_EQ(quiet.str(), "");
}

TEST_F(PreprocTest, ProtectedKeepAndRedefinedVariables)
{
  preproc_folding::Folding fold(tm);
  ToplevelPropagator prop(&tm, nullptr, false, true, true);
  prop.protect_term(x);
  Term* f = tm.make_and(tm.make_equal(x, n(5)), tm.make_leq(x, y));
  EXPECT_EQ(prop.propagate(f, 0), f);
  EXPECT_FALSE(prop.has_substitution(x));

  /* a definition holding a division keeps its equation when models are
     asked for, and records no step */
  RewriteTrail trail;
  ToplevelPropagator keep(&tm, &trail, true, true, true);
  Term* half = tm.make_divide(s, n(2));
  Term* g = keep.propagate(tm.make_and(tm.make_equal(r, half), tm.make_leq(r, s)), 0);
  EXPECT_EQ(g, tm.make_and(tm.make_leq(half, s), tm.make_equal(r, half)));
  EXPECT_EQ(trail.entry_count(), 0u);

  /* a variable of an earlier batch gets its definition conjoined */
  ToplevelPropagator later(&tm, nullptr, false, true, true);
  later.propagate(tm.make_leq(y, z), 0);
  EXPECT_EQ(later.propagate(tm.make_and(tm.make_equal(y, n(3)), tm.make_leq(z, n(9))), 0),
            tm.make_and(tm.make_leq(z, n(9)), tm.make_equal(y, n(3))));
}

TEST_F(PreprocTest, CyclesOrderAndResolvedValues)
{
  std::ostringstream out;
  tblt::Logger logger;
  logger.out = &out;
  logger.verbosity = 2;
  logger.add_section("TOPLEVELPROP");
  /* x := y + 1 (found first) and y := x + 2 close a cycle: y is erased */
  ToplevelPropagator prop(&tm, nullptr, false, true, true);
  prop.set_logger(&logger);
  Term* y1 = tm.make_plus(y, n(1));
  Term* f = prop.propagate(
      tm.make_and(tm.make_equal(x, y1), tm.make_equal(y, tm.make_plus(x, n(2)))), 1);
  EXPECT_EQ(f, tm.make_and(tm.make_equal(y1, y1), tm.make_equal(y, tm.make_plus(y1, n(2)))));
  EXPECT_FALSE(prop.has_substitution(y));
  EXPECT_NE(out.str().find("TOPLEVELPROP - erased: y\n"), std::string::npos);

  /* a chain is resolved in one iteration; two definitions of one variable
     give one candidate */
  ToplevelPropagator chain(&tm, nullptr, false, true, true);
  chain.propagate(tm.make_and(tm.make_and(tm.make_equal(x, tm.make_plus(y, n(1))),
                                                    tm.make_equal(y, tm.make_plus(z, n(2)))),
                                        tm.make_equal(z, n(3))),
                            1);
  EXPECT_EQ(chain.lookup_substitution(x), tm.make_plus(tm.make_plus(n(3), n(2)), n(1)));
  ToplevelPropagator twice(&tm, nullptr, false, true, true);
  EXPECT_EQ(twice.propagate(tm.make_and(tm.make_equal(x, n(1)), tm.make_equal(x, n(2))), 1),
            tm.make_and(tm.make_equal(n(1), n(1)), tm.make_equal(n(1), n(2))));

  /* get_substitution resolves the stored value against later ones */
  ToplevelPropagator later(&tm, nullptr, false, true, true);
  later.propagate(tm.make_equal(x, tm.make_plus(y, n(1))), 0);
  EXPECT_EQ(later.get_substitution(z), nullptr);
  later.propagate(tm.make_equal(y, n(3)), 0);
  EXPECT_EQ(later.lookup_substitution(x), tm.make_plus(y, n(1)));
  EXPECT_EQ(later.get_substitution(x), tm.make_plus(n(3), n(1)));
  tblt::ToplevelpropRewriteStep step(&later, x);
  std::unique_ptr<tblt::RewriteStep> copy(step.clone());
  EXPECT_EQ(copy->get_lhs(), x);
  EXPECT_EQ(copy->get_rhs(), tm.make_plus(y, n(1)));
  copy->undo();
  EXPECT_FALSE(later.has_substitution(x));
}

TEST_F(PreprocTest, PushBatchPop)
{
  RewriteTrail trail;
  ToplevelPropagator prop(&tm, &trail, false, true, true);
  prop.propagate(tm.make_leq(x, y), 0);
  trail.push_marker();
  prop.push_backtrack_point();
  prop.propagate(tm.make_and(tm.make_equal(z, n(1)), tm.make_leq(s, r)), 0);
  EXPECT_TRUE(prop.has_substitution(z));
  EXPECT_TRUE(prop.committed_vars().find(s) != nullptr);
  trail.pop_to_marker();
  prop.pop_backtrack_point();
  EXPECT_FALSE(prop.has_substitution(z));
  EXPECT_TRUE(prop.committed_vars().find(s) == nullptr);
  EXPECT_TRUE(prop.committed_vars().find(x) != nullptr);
}

TEST_F(PreprocTest, SubstitutionKinds)
{
  Term* x4 = var("x4", tm.get_bv_type(4));
  Term* x16 = var("x16", tm.get_bv_type(16));
  Term* b1 = var("b1", tm.get_bv_type(1));
  Term* m1 = n(-1);
  Term* ext = tm.make_bv_extract(7, 4, x16);
  struct Case {
    Term* conjunct;
    Term* var;
    std::function<Term*()> value;
  };
  const std::vector<Case> cases = {
      {tm.make_equal(x, y), x, [&] { return y; }},
      {tm.make_equal(x, r), r, [&] { return x; }},
      {p, p, [&] { return tm.true_term; }},
      {tm.make_not(p), p, [&] { return tm.false_term; }},
      {tm.make_not(tm.make_iff(p, q)), p, [&] { return tm.make_not(q); }},
      {tm.make_equal(tm.make_bv_zero_extend(4, x4), bvn(15, 8)), x4,
       [&] { return tm.make_bv_extract(3, 0, bvn(15, 8)); }},
      {tm.make_equal(bvn(15, 8), tm.make_bv_sign_extend(4, x4)), x4,
       [&] { return tm.make_bv_extract(3, 0, bvn(15, 8)); }},
      {tm.make_not(tm.make_equal(b1, bvn(0, 1))), b1, [&] { return bvn(1, 1); }},
      {tm.make_equal(tm.make_plus(tm.make_plus(x, tm.make_times(m1, y)), z), n(7)), z,
       [&] {
         return tm.make_plus(tm.make_plus(tm.make_times(m1, x), tm.make_times(m1, tm.make_times(m1, y))),
                             n(7));
       }},
      {tm.make_equal(ext, bvn(10, 4)), x16,
       [&] {
         const std::string id = std::to_string(ext->id);
         Term* h = tm.make_constant(tm.signature->lookup(".ruw" + id + "_15_8"));
         Term* l = tm.make_constant(tm.signature->lookup(".ruw" + id + "_3_0"));
         return tm.make_bv_concat(tm.make_bv_concat(h, bvn(10, 4)), l);
       }},
  };
  for (const Case& c : cases) {
    ToplevelPropagator prop(&tm, nullptr, false, true, true);
    prop.propagate(c.conjunct, 1);
    ASSERT_TRUE(prop.has_substitution(c.var)) << text(c.conjunct);
    EXPECT_EQ(prop.lookup_substitution(c.var), c.value()) << text(c.conjunct);
  }
  /* refusals: a width of 2, an Int variable solved as a Real value, a
     variable that occurs in its own value */
  Term* b2 = var("b2", tm.get_bv_type(2));
  for (Term* c : {tm.make_not(tm.make_equal(b2, bvn(0, 2))),
                  tm.make_equal(tm.make_plus(x, tm.make_times(n(2), r)), n(1)),
                  tm.make_equal(x, tm.make_plus(x, n(1))),
                  /* solving x + x = 4 for one x leaves x in the value */
                  tm.make_equal(tm.make_plus(x, x), n(4))}) {
    ToplevelPropagator prop(&tm, nullptr, false, true, true);
    EXPECT_EQ(prop.propagate(c, 0), c) << text(c);
  }
}

TEST_F(PreprocTest, PropagateStoppedAndResumed)
{
  Term* f = tm.make_and(tm.make_equal(x, tm.make_plus(y, n(1))),
                        tm.make_and(tm.make_equal(y, n(2)), tm.make_leq(x, z)));
  ToplevelPropagator fresh(&tm, nullptr, false, true, true);
  Term* expected = fresh.propagate(f, 0);
  for (int at = 1; at < 12; ++at) {
    ToplevelPropagator prop(&tm, nullptr, false, true, true);
    StopAt stop(at);
    prop.set_termination_test(&stop);
    bool stopped = false;
    try {
      prop.propagate(f, 0);
    } catch (const tblt::TerminationTest::terminated&) {
      stopped = true;
    }
    EXPECT_TRUE(tm.type_checking);
    if (!stopped) break;
    prop.set_termination_test(nullptr);
    EXPECT_EQ(prop.propagate(f, 0), expected) << at;
  }
}

/* ---- constraint encoding ---- */

/* The constraints one encoder appends for a term, and its answer. */
struct Encoded {
  TermList constraints;
  tblt::TermSet fresh;
  Term* out = nullptr;
  bool defined = false;
};
Encoded run(ConstraintEncoder::enc_fun& e, TermManager& tm, Term* t)
{
  Encoded r;
  r.defined = e.encode_term(&tm, t, r.out, r.constraints, r.fresh);
  return r;
}

TEST_F(PreprocTest, ArithmeticEncoders)
{
  Term* t;
  auto eq = [this](Term* a, Term* b) { return tm.make_equal(a, b); };
  auto imp = [this](Term* a, Term* b) { return tm.make_or(tm.make_not(a), b); };

  t = tm.make_term_ite(p, x, y);
  tblt::TermIteEncoder ite(&tm, false, 0, false);
  Encoded e = run(ite, tm, t);
  EXPECT_TRUE(e.defined);
  EXPECT_EQ(e.constraints, (TermList{imp(p, eq(t, x)), tm.make_or(p, eq(t, y))}));

  t = tm.make_floor(r);
  tblt::FloorEncoder floor;
  e = run(floor, tm, t);
  EXPECT_EQ(e.constraints,
            (TermList{tm.make_leq(t, r), tm.make_not(tm.make_leq(tm.make_plus(t, n(1)), r))}));

  /* x / y under both division-by-zero settings */
  t = tm.make_divide(r, s);
  for (bool unspecified : {false, true}) {
    tblt::DivideEncoder div(unspecified);
    e = run(div, tm, t);
    EXPECT_FALSE(e.defined);
    Term* z0 = eq(s, n(0));
    Term* first = tm.make_or(z0, eq(tm.make_times(s, t), r));
    Term* fx = nullptr;
    if (unspecified) {
      TermList args{r};
      fx = tm.make_uninterpreted_function(tm.signature->lookup(".uf.SymbolTag::DIVIDE"), args);
    }
    EXPECT_EQ(e.constraints, (TermList{first, imp(z0, eq(t, unspecified ? fx : n(0)))}));
  }

  tblt::IntModCongrEncoder congr;
  t = tm.make_int_modular_congruence(Number(3), x, y);
  e = run(congr, tm, t);
  Term* k = tm.make_constant(tm.signature->lookup(".int_mod_x_" + std::to_string(t->id)));
  Term* rr = tm.make_constant(tm.signature->lookup(".int_mod_y_" + std::to_string(t->id)));
  Term* sum = tm.make_plus(y, tm.make_times(n(3), k));
  EXPECT_EQ(e.constraints,
            (TermList{imp(t, eq(x, sum)), tm.make_or(t, eq(x, tm.make_plus(rr, sum))),
                      tm.make_leq(n(1), rr), tm.make_leq(rr, n(2))}));
  EXPECT_EQ(e.fresh.size(), 2u);

  tblt::PowEncoder pow;
  t = tm.make_pow(r, tm.make_number(Number(1) / Number(2)));
  e = run(pow, tm, t);
  EXPECT_EQ(e.constraints,
            (TermList{imp(tm.make_leq(n(0), r), eq(r, tm.make_times(t, t)))}));
  t = tm.make_pow(r, tm.make_number(Number(1) / Number(3)));
  EXPECT_EQ(run(pow, tm, t).constraints,
            (TermList{eq(r, tm.make_times(tm.make_times(t, t), t))}));
  /* a large root takes the general case instead of a product of a
     billion factors */
  t = tm.make_pow(r, tm.make_number(Number(1) / Number(1000000000L)));
  e = run(pow, tm, t);
  EXPECT_TRUE(e.defined);
  EXPECT_EQ(e.constraints.size(), 12u);
  t = tm.make_pow(r, x);
  EXPECT_EQ(run(pow, tm, t).constraints.size(), 16u);
}

/* The encoders not covered above: each a term, the constraints it appends
   in order and its answer. */
TEST_F(PreprocTest, EncoderTable)
{
  auto eq = [this](Term* a, Term* b) { return tm.make_equal(a, b); };
  auto imp = [this](Term* a, Term* b) { return tm.make_or(tm.make_not(a), b); };
  auto pos = [&](Term* a) { return tm.make_not(tm.make_leq(a, n(0))); };
  auto neg = [&](Term* a) { return tm.make_not(tm.make_leq(n(0), a)); };
  Term* b1 = var("b1", tm.get_bv_type(1));
  tblt::Type* fp = tm.get_fp_type(3, 4);
  Term* u = var("u", fp);
  Term* w = var("w", fp);
  Term* rm = tm.make_fp_roundingmode_zero();
  struct Case {
    const char* name;
    std::function<ConstraintEncoder::enc_fun*()> encoder;
    Term* term;
    std::function<TermList(Term*)> constraints;
    bool defined;
    bool replaced;
  };
  Term* xy = tm.make_times(x, y);
  Term* ite23 = tm.make_term_ite(p, n(2), n(3));
  const std::vector<Case> cases = {
      {"log", [] { return new tblt::LogEncoder(); }, tm.make_log(r),
       [&](Term* t) { return TermList{tm.make_or(tm.make_leq(r, n(0)), eq(tm.make_exp(t), r))}; },
       true, false},
      {"asin", [] { return new tblt::ASinEncoder(); }, tm.make_asin(r),
       [&](Term* t) {
         return TermList{imp(tm.make_and(tm.make_leq(n(-1), r), tm.make_leq(r, n(1))),
                             eq(tm.make_sin(t), r))};
       },
       true, false},
      {"x * y zero line", [] { return new tblt::TimesZeroLineEncoder(); }, xy,
       [&](Term* t) {
         return TermList{
             tm.make_iff(tm.make_or(eq(x, n(0)), eq(y, n(0))), eq(t, n(0))),
             tm.make_iff(pos(t), tm.make_or(tm.make_and(pos(x), pos(y)), tm.make_and(neg(x), neg(y)))),
             tm.make_iff(neg(t), tm.make_or(tm.make_and(pos(x), neg(y)), tm.make_and(neg(x), pos(y))))};
       },
       true, false},
      {"x * x zero line", [] { return new tblt::TimesZeroLineEncoder(); }, tm.make_times(x, x),
       [&](Term* t) {
         return TermList{
             tm.make_iff(tm.make_or(eq(x, n(0)), eq(x, n(0))), eq(t, n(0))),
             tm.make_iff(pos(t), tm.make_or(tm.make_and(pos(x), pos(x)), tm.make_and(neg(x), neg(x))))};
       },
       true, false},
      {"x * 3 zero line", [] { return new tblt::TimesZeroLineEncoder(); }, tm.make_times(x, n(3)),
       [&](Term*) { return TermList{}; }, false, false},
      {"ite(c, 2, 3) * y", [] { return new tblt::TimesIteEncoder(); }, tm.make_times(ite23, y),
       [&](Term* t) {
         return TermList{imp(tm.make_not(p), eq(t, tm.make_times(n(3), y))),
                         imp(p, eq(t, tm.make_times(n(2), y)))};
       },
       false, false},
      {"ite(c, 2, z) * y", [] { return new tblt::TimesIteEncoder(); },
       tm.make_times(tm.make_term_ite(p, n(2), z), y), [&](Term*) { return TermList{}; }, false,
       false},
      {"unsigned value", [] { return new tblt::IntFromBvEncoder((int)tblt::SymbolTag::INT_FROM_UBV); },
       tm.make_int_fromubv(b1),
       [&](Term* t) {
         Term* bit = eq(tm.make_bv_extract(0, 0, b1), bvn(1, 1));
         Term* g = tm.make_term_ite(bit, n(1), n(0));
         return TermList{imp(bit, eq(g, n(1))), tm.make_or(bit, eq(g, n(0))),
                         eq(t, tm.make_plus(n(0), g)), tm.make_leq(n(0), t), tm.make_leq(t, n(1))};
       },
       true, false},
      {"fp.to_ubv", [] { return new tblt::FpToBvEncoder((int)tblt::SymbolTag::FP_TO_UBV); },
       tm.make_fp_to_ubv(4, rm, u),
       [&](Term* t) {
         TermList args{rm, u};
         Term* f = tm.make_uninterpreted_function(tm.signature->lookup(".uf.SymbolTag::FP_TO_UBV.3_4_4"), args);
         Term* o = tm.make_fp_round_to_int(rm, u);
         Term* lo = tm.make_fp_number(tblt::IEEEFloat::from_rational(Number(0), 3, 4, 0).to_bits(), 3, 4);
         Term* hi = tm.make_fp_number(tblt::IEEEFloat::from_rational(Number(16), 3, 4, 0).to_bits(), 3, 4);
         Term* in = tm.make_and(tm.make_and(tm.make_and(tm.make_fp_le(lo, o), tm.make_fp_lt(o, hi)),
                                            tm.make_not(tm.make_fp_isnan(o))),
                                tm.make_not(tm.make_fp_isinf(o)));
         return TermList{imp(in, eq(f, t))};
       },
       false, true},
      {"fp.min", [] { return new tblt::FpMinMaxEncoder((int)tblt::SymbolTag::FP_MIN); },
       tm.make_fp_min(u, w),
       [&](Term* t) {
         TermList args{u, w};
         Term* f = tm.make_uninterpreted_function(tm.signature->lookup(".uf.SymbolTag::FP_MIN.3_4"), args);
         Term* c = tm.make_and(tm.make_not(eq(u, w)),
                               tm.make_and(tm.make_fp_iszero(u), tm.make_fp_iszero(w)));
         return TermList{imp(c, eq(t, f)), tm.make_fp_iszero(f)};
       },
       true, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ConstraintEncoder::enc_fun> e(c.encoder());
    Encoded got = run(*e, tm, c.term);
    EXPECT_EQ(got.constraints, c.constraints(c.term)) << c.name;
    EXPECT_EQ(got.defined, c.defined) << c.name;
    EXPECT_EQ(got.out != nullptr, c.replaced) << c.name;
    EXPECT_TRUE(got.fresh.empty()) << c.name;
  }
}

/* Bit-vector division by zero is encoded only under the uninterpreted
   setting; the product chain runs both product encoders. */
TEST_F(PreprocTest, EncoderRegistration)
{
  Term* a = var("a", bv8);
  Term* b = var("b", bv8);
  Term* f = tm.make_equal(tm.make_bv_udiv(a, b), a);
  EncoderFlags flags;
  ConstraintEncoder hardware(&tm, nullptr, flags);
  EXPECT_EQ(hardware.encode(f), f);
  flags.bv_div_encoders = true;
  ConstraintEncoder unspecified(&tm, nullptr, flags);
  EXPECT_NE(unspecified.encode(f), f);
  ASSERT_NE(tm.signature->lookup(".uf.SymbolTag::BV_UDIV.8"), nullptr);

  Term* g = tm.make_leq(tm.make_times(x, y), z);
  flags.product_chain = true;
  RewriteTrail trail;
  ConstraintEncoder chain(&tm, &trail, flags);
  TermList out;
  EXPECT_EQ(chain.encode_with_constraints(g, out), g);
  EXPECT_EQ(out.size(), 3u);
}

TEST_F(PreprocTest, CongruenceModuloOneStaysSatisfiable)
{
  preproc_folding::Folding fold(tm);
  tblt::IntModCongrEncoder congr;
  Term* t = tm.make_int_modular_congruence(Number(1), x, y);
  Encoded e = run(congr, tm, t);
  Term* rr = tm.make_constant(tm.signature->lookup(".int_mod_y_" + std::to_string(t->id)));
  /* with t true every constraint holds for some residue; with t false the
     bounds [1, 0] are empty */
  ASSERT_EQ(e.constraints.size(), 4u);
  EXPECT_EQ(e.constraints[2], tm.make_or(t, tm.make_leq(n(1), rr)));
  EXPECT_EQ(e.constraints[3], tm.make_or(t, tm.make_leq(rr, n(0))));
}

TEST_F(PreprocTest, ConversionEncoders)
{
  preproc_folding::Folding fold(tm);
  Term* b = var("b", tm.get_bv_type(2));
  Term* t = tm.make_int_to_bv(2, n(5));
  tblt::IntToBvEncoder to_bv;
  Encoded e = run(to_bv, tm, t);
  Term* k = tm.make_constant(tm.signature->lookup(".int2bv_y_" + std::to_string(t->id)));
  EXPECT_TRUE(e.fresh.find(k) != nullptr);
  /* leq(0, k), four bit-sum constraints per sum, and only the guarded
     constraint of a non-negative value */
  ASSERT_EQ(e.constraints.size(), 1u + 8u + 1u);
  EXPECT_EQ(e.constraints.front(), tm.make_leq(n(0), k));
  EXPECT_EQ(run(to_bv, tm, t).fresh.size(), 1u);

  tblt::IntFromBvEncoder sbv((int)tblt::SymbolTag::INT_FROM_SBV);
  Term* b1 = var("b1", tm.get_bv_type(1));
  t = tm.make_int_fromsbv(b1);
  e = run(sbv, tm, t);
  ASSERT_GE(e.constraints.size(), 2u);
  EXPECT_EQ(e.constraints[e.constraints.size() - 2], tm.make_leq(n(-1), t));
  EXPECT_EQ(e.constraints.back(), tm.make_leq(t, n(0)));

  /* division by zero as a function of the dividend, one per operator and
     width */
  tblt::BvDivEncoder udiv((int)tblt::SymbolTag::BV_UDIV), urem((int)tblt::SymbolTag::BV_UREM);
  Term* c = var("c", tm.get_bv_type(2));
  EXPECT_TRUE(run(udiv, tm, tm.make_bv_udiv(b, bvn(3, 2))).constraints.empty());
  t = tm.make_bv_udiv(b, c);
  e = run(udiv, tm, t);
  tblt::Symbol* f = tm.signature->lookup(".uf.SymbolTag::BV_UDIV.2");
  ASSERT_NE(f, nullptr);
  TermList args{b};
  EXPECT_EQ(e.constraints, (TermList{tm.make_or(tm.make_not(tm.make_equal(c, bvn(0, 2))),
                                                tm.make_equal(t, tm.make_uninterpreted_function(f, args)))}));
  EXPECT_EQ(udiv.get_zero_div_function(&tm, 2), f);
  EXPECT_NE(urem.get_zero_div_function(&tm, 2), f);
}

TEST_F(PreprocTest, TermIteSimplification)
{
  EncoderFlags flags;
  flags.term_ite_simplification = true;
  {
    ConstraintEncoder enc(&tm, nullptr, flags);
    try {
      enc.encode(p);
      FAIL() << "no error";
    } catch (const ConstraintEncoder::error& e) {
      EXPECT_STREQ(e.what(),
                   "can't perform Term-ITE simplifications because they are not enabled in the "
                   "TermManager");
    }
  }
  preproc_folding::Folding fold(tm);
  tblt::TermIteEncoder ite(&tm, false, 0, true);
  Term* nested = tm.make_term_ite(p, tm.make_term_ite(tm.make_not(p), n(1), n(2)), n(3));
  EXPECT_EQ(ite.simplify(tm.make_leq(nested, x)),
            tm.make_leq(tm.make_term_ite(p, n(2), n(3)), x));
  EXPECT_EQ(ite.simplify(tm.make_equal(tm.make_term_ite(p, n(1), n(2)), n(1))), p);
  Term* atom = tm.make_equal(tm.make_term_ite(p, x, n(2)), n(1));
  EXPECT_EQ(ite.simplify(atom), atom);

  tblt::TermIteEncoder minimise(&tm, true, 0, false);
  Term* inner = tm.make_term_ite(p, tm.make_term_ite(p, n(1), n(2)), n(3));
  EXPECT_EQ(minimise.simplify(tm.make_leq(inner, x)),
            tm.make_leq(tm.make_term_ite(p, n(1), n(3)), x));
  tblt::TermIteEncoder limited(&tm, true, 1, false);
  EXPECT_EQ(limited.simplify(tm.make_leq(inner, x)), tm.make_leq(inner, x));
}

TEST_F(PreprocTest, EncodeConjoinsConstraintsAndAbstracts)
{
  EncoderFlags flags;
  RewriteTrail trail;
  ConstraintEncoder plain(&tm, &trail, flags);
  Term* f = tm.make_leq(x, y);
  EXPECT_EQ(plain.encode(f), f);
  EXPECT_EQ(trail.entry_count(), 0u);
  Term* fl = tm.make_floor(r);
  Term* g = tm.make_leq(fl, x);
  EXPECT_EQ(plain.encode(g),
            tm.make_and(tm.make_and(g, tm.make_leq(fl, r)),
                        tm.make_not(tm.make_leq(tm.make_plus(fl, n(1)), r))));
  TermList out{p};
  plain.encode_with_constraints(g, out);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(out.front(), p);

  flags.abstraction = true;
  ConstraintEncoder abstracting(&tm, &trail, flags);
  Term* a = abstracting.encode(g);
  Term* c = tm.make_constant(tm.signature->lookup(".constr" + std::to_string(fl->id)));
  EXPECT_EQ(a, tm.make_and(tm.make_and(tm.make_leq(c, x), tm.make_leq(c, r)),
                           tm.make_not(tm.make_leq(tm.make_plus(c, n(1)), r))));
  EXPECT_TRUE(abstracting.get_fresh_constants().find(c) != nullptr);
  EXPECT_EQ(abstracting.encode(g), a);
  abstracting.reset(&trail);
  EXPECT_TRUE(abstracting.get_fresh_constants().empty());
}

TEST_F(PreprocTest, EncodeStoppedAndResumed)
{
  preproc_folding::Folding fold(tm);
  EncoderFlags flags;
  flags.term_ite_simplification = true;
  Term* f = tm.make_and(tm.make_leq(tm.make_floor(r), x),
                        tm.make_leq(tm.make_term_ite(p, y, z), tm.make_floor(s)));
  ConstraintEncoder fresh(&tm, nullptr, flags);
  Term* expected = fresh.encode(f);
  for (int at = 1; at < 40; ++at) {
    ConstraintEncoder enc(&tm, nullptr, flags);
    StopAt stop(at);
    enc.set_termination_test(&stop);
    bool stopped = false;
    try {
      enc.encode(f);
    } catch (const tblt::TerminationTest::terminated&) {
      stopped = true;
    }
    enc.set_termination_test(nullptr);
    EXPECT_EQ(enc.encode(f), expected) << at;
    if (!stopped) break;
  }
}

/* ---- free-input propagation ---- */

TEST_F(PreprocTest, FreeCoderOperatorRules)
{
  tblt::Type* bv4 = tm.get_bv_type(4);
  int fresh_id = 0;
  auto fresh = [&](tblt::Type* t) { return var("v" + std::to_string(fresh_id++), t); };
  struct Case {
    const char* name;
    std::function<Term*()> make;
    bool free;
  };
  const std::vector<Case> cases = {
      {"x + x", [&] { Term* a = fresh(bv4); return tm.make_bv_add(a, a); }, false},
      {"x & x", [&] { Term* a = fresh(bv4); return tm.make_bv_and(a, a); }, true},
      {"x * 3", [&] { return tm.make_bv_mul(fresh(bv4), bvn(3, 4)); }, true},
      {"3 * x", [&] { return tm.make_bv_mul(bvn(3, 4), fresh(bv4)); }, true},
      {"x * 4", [&] { return tm.make_bv_mul(fresh(bv4), bvn(4, 4)); }, false},
      {"x * y", [&] { return tm.make_bv_mul(fresh(bv4), fresh(bv4)); }, true},
      {"x <u 5", [&] { return tm.make_bv_ult(fresh(bv4), bvn(5, 4)); }, true},
      {"5 <u x", [&] { return tm.make_bv_ult(bvn(5, 4), fresh(bv4)); }, true},
      {"x <u 0", [&] { return tm.make_bv_ult(fresh(bv4), bvn(0, 4)); }, false},
      {"0 <=u x", [&] { return tm.make_bv_ule(bvn(0, 4), fresh(bv4)); }, false},
      {"x <=s 7", [&] { return tm.make_bv_sle(fresh(bv4), bvn(7, 4)); }, false},
      {"x <u x", [&] { Term* a = fresh(bv4); return tm.make_bv_ult(a, a); }, false},
      {"x = y bv", [&] { return tm.make_equal(fresh(bv4), fresh(bv4)); }, true},
      {"x = x bv", [&] { Term* a = fresh(bv4); return tm.make_equal(a, a); }, false},
      {"x = y int", [&] { return tm.make_equal(fresh(tm.int_type), fresh(tm.int_type)); }, false},
      {"iff", [&] { return tm.make_iff(fresh(tm.bool_type), fresh(tm.bool_type)); }, false},
      {"urem", [&] { return tm.make_bv_urem(fresh(bv4), fresh(bv4)); }, false},
      {"zext", [&] { return tm.make_bv_zero_extend(2, fresh(bv4)); }, false},
      {"ite(c, x, y)", [&] { return tm.make_term_ite(fresh(tm.bool_type), fresh(tm.int_type), x); }, true},
      {"ite(x <= y, v, v)", [&] { Term* v = fresh(tm.int_type); return tm.make_term_ite(tm.make_leq(x, y), v, v); }, true},
      {"ite(x <= y, v, x)", [&] { return tm.make_term_ite(tm.make_leq(x, y), fresh(tm.int_type), x); }, false},
      {"select", [&] { return tm.make_array_read(fresh(tm.get_array_type(tm.int_type, tm.int_type)), x); }, false},
      {"store", [&] { return tm.make_array_write(fresh(tm.get_array_type(tm.int_type, tm.int_type)), fresh(tm.int_type), x); }, false},
  };
  for (const Case& c : cases) {
    Term* t = c.make();
    /* x occurs elsewhere, so it is never free */
    Term* root = t->get_type() == tm.bool_type ? tm.make_or(t, p) : tm.make_not(tm.make_equal(t, t));
    root = tm.make_and(root, tm.make_leq(x, x));
    FreeCoder coder(&tm, nullptr);
    coder.begin_pass();
    coder.code(root);
    EXPECT_EQ(coder.is_replaced(t), c.free) << c.name;
  }
}

TEST_F(PreprocTest, FreeCoderReplacesRestoresAndBacktracks)
{
  std::ostringstream log;
  tblt::Logger logger;
  logger.out = &log;
  logger.verbosity = 2;
  logger.add_section("FREECODER");
  RewriteTrail trail;
  FreeCoder coder(&tm, &trail);
  coder.set_logger(&logger);
  Term* a = var("a", bv8);
  Term* b = var("b", bv8);
  Term* sum = tm.make_bv_add(a, b);
  Term* neg = tm.make_bv_neg(sum);
  Term* c = var("c", bv8);
  /* a is free: a + b is replaced, then its single parent, the negation; b
     keeps two parents */
  Term* f = tm.make_and(tm.make_bv_ult(neg, b), tm.make_bv_ult(b, c));
  Term* restored = nullptr;
  coder.push_backtrack_point();
  coder.begin_pass();
  Term* g = coder.code(f);
  coder.take_restored_constraints(restored);
  EXPECT_EQ(restored, tm.true_term);
  EXPECT_NE(log.str().find("FREECODER - We can replace 2 / "), std::string::npos);
  EXPECT_NE(log.str().find("FREECODER - Restoring the following constraints: "),
            std::string::npos);
  ASSERT_TRUE(coder.is_replaced(sum));
  ASSERT_TRUE(coder.is_replaced(neg));
  Term* v1 = (*trail.begin())->get_lhs();
  Term* v2 = g->arg(0)->arg(0);
  EXPECT_EQ(g, tm.make_and(tm.make_bv_ult(v2, b), tm.make_bv_ult(b, c)));
  EXPECT_EQ(coder.proxied_term(v1), sum);
  EXPECT_EQ(coder.proxied_term(v2), tm.make_bv_neg(v1));
  EXPECT_TRUE(coder.is_free_input(a) && coder.is_free_input(v1) && coder.is_used(b));
  EXPECT_TRUE((*trail.begin())->solves_rhs());

  /* a occurs again: its proxy's definition comes back */
  coder.begin_pass();
  Term* h = coder.code(tm.make_equal(a, bvn(5, 8)));
  coder.take_restored_constraints(restored);
  EXPECT_EQ(h, tm.make_equal(a, bvn(5, 8)));
  /* restoring v1 brings back v1 itself, so the negation's proxy follows */
  EXPECT_EQ(restored, tm.make_and(tm.make_and(tm.true_term, tm.make_equal(sum, v1)),
                                  tm.make_equal(tm.make_bv_neg(v1), v2)));
  EXPECT_FALSE((*trail.begin())->is_active());

  coder.pop_backtrack_point();
  EXPECT_TRUE(coder.is_free_input(a));
  EXPECT_FALSE(coder.is_replaced(sum));
  EXPECT_FALSE(coder.is_replaced(neg));
  EXPECT_EQ(coder.proxied_term(v1), nullptr);
  EXPECT_FALSE(coder.is_used(b));
  EXPECT_NE(log.str().find("FREECODER - The term proxied by " + tblt::term_to_string(v1)),
            std::string::npos);
  /* the formula is coded afresh: the same terms get the same proxies */
  coder.begin_pass();
  EXPECT_EQ(coder.code(f), g);
}

TEST_F(PreprocTest, FreeCoderSharedInputsAndNestedScopes)
{
  std::ostringstream log;
  tblt::Logger logger;
  logger.out = &log;
  logger.verbosity = 2;
  logger.add_section("FREECODER");
  FreeCoder coder(&tm, nullptr);
  coder.set_logger(&logger);
  Term* a = var("a", bv8);
  Term* b = var("b", bv8);
  /* every variable under two parents: nothing is replaced; 5 distinct
     subterms are visited twice each */
  Term* f = tm.make_and(tm.make_bv_ult(a, b), tm.make_bv_ult(b, a));
  coder.begin_pass();
  EXPECT_EQ(coder.code(f), f);
  EXPECT_NE(log.str().find("FREECODER - We can replace 0 / 10 .."), std::string::npos);
  Term* restored = nullptr;
  coder.take_restored_constraints(restored);

  /* two pushes, one pop: only the inner scope is undone; a Boolean proxy
     comes back as an equivalence */
  Term* c = var("c", bv8);
  Term* d = var("d", bv8);
  Term* e = var("e", bv8);
  coder.push_backtrack_point();
  Term* atom = tm.make_bv_ult(c, d);
  coder.begin_pass();
  Term* g = coder.code(tm.make_and(atom, tm.make_leq(x, x)));
  coder.take_restored_constraints(restored);
  ASSERT_TRUE(coder.is_replaced(atom));
  Term* proxy = g->arg(0);
  coder.push_backtrack_point();
  coder.begin_pass();
  coder.code(tm.make_bv_ult(e, c));
  coder.take_restored_constraints(restored);
  EXPECT_EQ(restored, tm.make_and(tm.true_term, tm.make_iff(atom, proxy)));
  EXPECT_TRUE(coder.is_used(e));
  coder.pop_backtrack_point();
  EXPECT_FALSE(coder.is_used(e));
  EXPECT_FALSE(coder.is_restored(proxy));
  EXPECT_TRUE(coder.is_used(c) && coder.is_replaced(atom));
  coder.pop_backtrack_point();
  EXPECT_FALSE(coder.is_used(c) || coder.is_replaced(atom));
  EXPECT_TRUE(coder.is_used(a));
}

}  // namespace
