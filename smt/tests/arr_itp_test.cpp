/* The array interpolator on hand-coloured lemmas: the constant
   interpolants of one-sided write, constant-array and read-over-write
   lemmas, A/B-mixed lemmas through equality substitution (with the
   negations of their literals), and the errors; the array solver
   interpolates through it. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "smt/arr/ArrSolverInterface.h"
#include "smt/arr/Interpolator.h"
#include "smt/arr/LemmaProof.h"
#include "smt/euf/EufSolver.h"
#include "smt/tests/euf_itp_support.h"

namespace {

using namespace euf_itp;
using tblt::TermLitList;
using tblt::make_term_lit;
using tblt::arr::ConstProof;
using tblt::arr::ExtProof;
using tblt::arr::Interpolator;
using tblt::arr::RoWProof;
using tblt::arr::WriteProof;

/* Sides an atom is recorded on. */
enum Side { A, B, AB, NONE };

/* Arrays from U to U: a A-local, b B-local, s shared. The atoms of the
   lemmas are recorded on the side each case names. */
struct Fx : Vocab {
  Type* arr;
  Term *a, *b, *s, *i, *e;
  Interpolator itp;
  Fx() : itp(&tm)
  {
    arr = tm.get_array_type(u, u);
    a = tm.make_constant(tm.declare_symbol("a", arr));
    b = tm.make_constant(tm.declare_symbol("b", arr));
    s = tm.make_constant(tm.declare_symbol("s", arr));
    i = k("i");
    e = k("e");
  }
  void put(Term* atom, Side side)
  {
    if (side == A || side == AB) in_a({atom});
    if (side == B || side == AB) in_b({atom});
  }
  /* read(w, i) = e of w = write(s, i, e), built as the engines build it */
  Term* write_atom(Term* w)
  {
    const bool saved = tm.simplification;
    tm.simplification = false;
    Term* r = tm.make_array_read(w, i);
    tm.simplification = saved;
    return tm.make_equal(r, e);
  }
  /* The interpolant, or the error text after "error: ". */
  std::string run(tblt::proof::Proof* p)
  {
    Held h(p);
    try {
      return tblt::term_to_string(itp.interpolate(classifier.get(), p));
    } catch (const Interpolator::error& x) {
      return std::string("error: ") + x.what();
    }
  }
};

const char* const uncolored = "error: uncolored atom found in Array proof";
const char* const uncolorable = "error: uncolorable Array proof";

TEST(ArrItpTest, WriteLemmasByTheSideOfTheirAtom)
{
  const struct {
    Side side;
    const char* expect;
  } cases[] = {{A, "`false`"}, {B, "`true`"}, {AB, "`false`"}, {NONE, uncolored}};
  for (const auto& c : cases) {
    Fx f;
    Term* w = f.tm.make_array_write(f.s, f.i, f.e);
    f.put(f.write_atom(w), c.side);
    f.tm.simplification = true;
    EXPECT_EQ(f.run(new WriteProof(w, f.i)), c.expect) << c.side;
    EXPECT_TRUE(f.tm.simplification) << "the flag is restored";
  }
}

/* Two atoms over shared terms x = (read(s, i) = e), y = (i = e), given as
   the constant-array lemma (not x) or y and as the read-over-write clause
   of the same literals. */
TEST(ArrItpTest, OneSidedLemmasGiveConstants)
{
  const struct {
    Side x, y;
    const char* expect;
  } cases[] = {
      {A, A, "`false`"}, {B, B, "`true`"}, {AB, AB, "`false`"}, {A, AB, "`false`"},
      {AB, B, "`true`"}, {B, NONE, nullptr}, {NONE, AB, nullptr},
  };
  for (const auto& c : cases) {
    for (bool as_clause : {false, true}) {
      Fx f;
      Term* x = f.tm.make_equal(f.tm.make_array_read(f.s, f.i), f.e);
      Term* y = f.tm.make_equal(f.i, f.e);
      f.put(x, c.x);
      f.put(y, c.y);
      tblt::proof::Proof* p;
      if (as_clause)
        p = new RoWProof(TermLitList{make_term_lit(x, true), make_term_lit(y, false)});
      else
        p = new ConstProof(x, y);
      const std::string expect = c.expect ? c.expect : as_clause ? uncolorable : uncolored;
      EXPECT_EQ(f.run(p), expect) << c.x << " " << c.y << (as_clause ? " clause" : " const");
    }
  }
}

/* (not x) or y with x = (p = q) over A-local constants, which projects to
   nothing, and y = (t1 = t2) B-local over shared constants: the A part is
   x and the B part not y, so the interpolant must be y itself (with y
   unnegated in the B part it would be its negation). A literal that is
   local to neither side makes the lemma uncolorable. */
TEST(ArrItpTest, MixedLemmasGoToEqualitySubstitution)
{
  for (bool as_clause : {false, true}) {
    Fx f;
    Term* x = f.eq(f.k("p"), f.k("q"));
    Term* y = f.eq(f.k("t1"), f.k("t2"));
    f.put(x, A);
    f.put(y, B);
    f.in_a({f.k("t1"), f.k("t2")});
    tblt::proof::Proof* p;
    if (as_clause)
      p = new RoWProof(TermLitList{make_term_lit(x, true), make_term_lit(y, false)});
    else
      p = new ConstProof(x, y);
    Held h(p);
    Term* t = f.itp.interpolate(f.classifier.get(), p);
    EXPECT_TRUE(equivalent(f.tm, t, y)) << as_clause << " " << tblt::term_to_string(t);
  }
  // the A side projects: p = t1 and p = t2 with p A-local give t1 = t2
  {
    Fx f;
    Term* x = f.eq(f.k("p"), f.k("t1"));
    Term* z = f.eq(f.k("p"), f.k("t2"));
    Term* y = f.eq(f.k("q"), f.k("t1"));
    f.put(x, A);
    f.put(z, A);
    f.put(y, B);
    f.in_b({f.k("t1"), f.k("t2")});
    Held h(new RoWProof(TermLitList{make_term_lit(x, true), make_term_lit(z, true), make_term_lit(y, false)}));
    Term* itp_term = f.itp.interpolate(f.classifier.get(), h.p);
    EXPECT_TRUE(equivalent(f.tm, itp_term, f.eq(f.k("t1"), f.k("t2")))) << tblt::term_to_string(itp_term);
  }
  // a mixed clause with a shared literal, and a mixed one neither side
  // of which projects
  {
    Fx f;
    Term* x = f.eq(f.k("p"), f.k("q"));
    Term* y = f.eq(f.k("r"), f.k("t1"));
    Term* z = f.eq(f.i, f.e);
    f.put(x, A);
    f.put(y, B);
    f.put(z, AB);
    EXPECT_EQ(f.run(new RoWProof(TermLitList{make_term_lit(x, true), make_term_lit(y, false),
                                             make_term_lit(z, false)})),
              uncolorable);
    EXPECT_EQ(f.run(new RoWProof(TermLitList{make_term_lit(x, true), make_term_lit(y, false)})), uncolorable);
    EXPECT_EQ(f.run(new ConstProof(x, y)), uncolored);
  }
}

TEST(ArrItpTest, UnsupportedProofs)
{
  Fx f;
  EXPECT_EQ(f.run(new ExtProof(f.a, f.b, f.i)), "error: unsupported proof type arr::ExtProof");
  EXPECT_EQ(f.run(new ExtProof(f.a, f.b, nullptr)), "error: unsupported proof type arr::ExtProof");
  const std::string other = f.run(new EqHyp(f.i, f.e, f.eq(f.i, f.e)));
  EXPECT_EQ(other.rfind("error: unknown proof type: ", 0), 0u) << other;
  EXPECT_NE(other.find("EqHyp"), std::string::npos) << other;
}

TEST(ArrItpTest, TheArraySolverInterpolatesThroughIt)
{
  for (int mode : {0, 1}) {
    Fx f;
    f.config.theory.arr.mode = mode;
    tblt::EufSolverInterface euf(f.config.theory.euf, &f.tm);
    tblt::ArrSolverInterface solver(f.config.theory.arr, &f.tm, &euf);
    Term* w = f.tm.make_array_write(f.s, f.i, f.e);
    f.put(f.write_atom(w), B);
    Held p(new WriteProof(w, f.i));
    EXPECT_EQ(solver.interpolate(f.classifier.get(), p.p), f.tm.true_term);
    Held q(new ExtProof(f.a, f.b, f.i));
    EXPECT_THROW(solver.interpolate(f.classifier.get(), q.p), Interpolator::error);
  }
}

}  // namespace

namespace {

/* While interpolating, every lemma asks the theory manager to put its new
   atoms into the interpolation groups that cover them (flag 8), also at a
   final check that may mix the sides: an atom left without a group would
   be labelled B by the symmetric and inverse systems whatever its terms. */
TEST(ArrItpTest, LemmaAtomsJoinTheirGroupsWhileInterpolating)
{
  for (bool interpolation : {false, true}) {
    for (bool partial : {true, false}) {
      Fx f;
      f.config.interpolation = interpolation;
      tblt::EufSolverInterface euf(f.config.theory.euf, &f.tm);
      tblt::ArrSolverInterface solver(f.config.theory.arr, &f.tm, &euf);
      Term* w = f.tm.make_array_write(f.s, f.i, f.e);
      Term* atom = f.eq(f.tm.make_array_read(w, f.k("j")), f.e);
      euf.tell_atom(atom);
      solver.tell_atom(atom);
      solver.check(partial);
      ASSERT_TRUE(solver.has_lemma());
      TermLitList lemma;
      const tblt::LemmaRecord record = solver.get_lemma(lemma);
      EXPECT_EQ(record.flags & 8, interpolation ? 8u : 0u) << partial;
      tblt::proof::Proof::release(solver.get_lemma_proof(record.handle));
    }
  }
}

}  // namespace
