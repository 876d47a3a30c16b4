/* The floating-point to integer conversion circuit, written once over the
   gates and word circuits of either bit-blaster (Ops supplies them, with
   bits of type B in words W = std::vector<B>).

   The value x (E exponent bits, F fraction bits, sign on top) is rounded
   to an integer under the rounding mode and placed, two's complement, in
   m bits; values that do not fit keep their low m bits. rm is the
   rounding-mode constant 0 to 3, or -1 with the two-bit word rm_word of a
   rounding-mode term. */
#ifndef TESK_SMT_BV_FPTOBV_H
#define TESK_SMT_BV_FPTOBV_H

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "smt/Number.h"

namespace tblt {
namespace bv {

template <class Ops>
typename Ops::W* fp_to_bv_circuit(Ops& o, uint64_t E, uint64_t F, const typename Ops::W& x, int rm,
                                  const typename Ops::W* rm_word, uint64_t m)
{
  typedef typename Ops::W W;
  typedef typename Ops::B B;
  const B T = o.tru(), Fl = o.fal();
  const uint64_t Wd = std::max(E, F + 1);
  const uint64_t W2 = std::max(Wd, m);
  std::vector<W*> temps;
  auto keep = [&](W* w) {
    temps.push_back(w);
    return w;
  };

  // Unpacking.
  W expo(x.begin() + F, x.begin() + F + E);
  W frac(x.begin(), x.begin() + F);
  const B sign = x[F + E];
  const B z = o.equal(expo, W(E, Fl));
  expo.resize(Wd, Fl);
  W* bias = keep(o.constant(Number::pow2(E - 1) - Number(1), Wd));
  W* nbias = keep(o.neg(*bias));
  W* e1 = keep(o.add(expo, *nbias));
  W d(Wd, Fl);
  d[0] = z;
  W* e = keep(o.add(*e1, d));
  const B se = (*e)[Wd - 1];
  W mant(frac);
  mant.push_back(o.not_(z));
  mant.resize(Wd, Fl);
  W pe(Wd);
  for (uint64_t i = 0; i < Wd; ++i) pe[i] = o.ite(se, Fl, (*e)[i]);

  // Integer part and the bits shifted out.
  W* cf = keep(o.constant(Number(static_cast<long>(F)), Wd));
  W* ne = keep(o.neg(*e));
  W* a = keep(o.add(*cf, *ne));
  const B sa = (*a)[Wd - 1];
  W* c = keep(o.constant(Number(static_cast<long>(F + 1)), Wd));
  const B lt = o.slt(*c, *a);
  W sr(Wd);
  for (uint64_t i = 0; i < Wd; ++i) {
    B u = o.ite(lt, (*c)[i], (*a)[i]);
    u = o.ite(sa, Fl, u);
    sr[i] = o.ite(se, (*c)[i], u);
  }
  W* ip = keep(o.shr(mant, sr));
  W* one = keep(o.constant(Number(1), Wd));
  W* ipp = keep(o.add(*ip, *one));
  ipp->push_back(Fl);
  W* lo = keep(o.shl(*ip, sr));
  lo->push_back(Fl);
  sr.push_back(Fl);
  W* hi = keep(o.shl(*ipp, sr));
  W m2(mant);
  m2.push_back(Fl);
  W lo_low(lo->begin(), lo->begin() + (F + 1));
  W mant_low(mant.begin(), mant.begin() + (F + 1));
  const B inexact = o.not_(o.equal(lo_low, mant_low));

  // Rounding increments.
  auto rne = [&]() {
    W* nm2 = keep(o.neg(m2));
    W* up = keep(o.add(*hi, *nm2));
    W* nlo = keep(o.neg(*lo));
    W* dn = keep(o.add(m2, *nlo));
    W* minus_one = keep(o.constant(Number::pow2(Wd) - Number(1), Wd));
    const B em1 = o.equal(*e, *minus_one);
    W* h = keep(o.constant(Number::pow2(F), Wd));
    const B eq_mh = o.equal(mant, *h);
    const B lhs = o.and_(em1, eq_mh);
    const B eq_ud = o.equal(*up, *dn);
    const B tie = o.ite(se, lhs, eq_ud);
    const B gt = o.and_(em1, o.slt(*h, mant));
    const B closer = o.ite(se, gt, o.ult(*up, *dn));
    const B r = o.ite(tie, (*ip)[0], closer);
    return o.and_(inexact, r);
  };
  auto rtp = [&]() { return o.and_(inexact, o.not_(sign)); };
  auto rtn = [&]() { return o.and_(inexact, sign); };
  B inc;
  switch (rm) {
    case 0:
      inc = rne();
      break;
    case 1:
      inc = Fl;
      break;
    case 2:
      inc = rtp();
      break;
    case 3:
      inc = rtn();
      break;
    default: {
      const B vne = rne();
      const B vtp = rtp();
      const B vtn = rtn();
      B q[4];
      for (int k = 0; k < 4; ++k) q[k] = o.equal(*rm_word, o.rm_word(k));
      B sel = o.ite(q[3], vtn, Fl);
      sel = o.ite(q[2], vtp, sel);
      sel = o.ite(q[1], Fl, sel);
      inc = o.ite(q[0], vne, sel);
      break;
    }
  }

  // Rounding and renormalising. The carry of the rounding lands just
  // above the significand, at bit F + 1 of rv.
  W rv(Wd + 1);
  for (uint64_t i = 0; i <= Wd; ++i) rv[i] = o.ite(inc, (*hi)[i], (*lo)[i]);
  const B top = rv[F + 1];
  W sig(F + 1);
  for (uint64_t i = 0; i <= F; ++i) sig[i] = o.ite(top, i + 1 <= Wd ? rv[i + 1] : Fl, rv[i]);
  const B bump = o.and_(top, o.not_(se));
  W* pe1 = keep(o.add(pe, *one));
  W ea(Wd);
  for (uint64_t i = 0; i < Wd; ++i) ea[i] = o.ite(bump, (*pe1)[i], pe[i]);

  // Placing the integer.
  sig.resize(W2, Fl);
  ea.resize(W2, ea[Wd - 1]);
  W* off = keep(o.constant(Number::pow2(W2) - Number(static_cast<long>(F)), W2));
  W* k = keep(o.add(ea, *off));
  W* nk = keep(o.neg(*k));
  const B negk = o.slt(*k, W(W2, Fl));
  W* L = keep(o.shl(sig, *k));
  W* R = keep(o.shr(sig, *nk));
  W mag(m);
  for (uint64_t i = 0; i < m; ++i) mag[i] = o.ite(negk, (*R)[i], (*L)[i]);
  W* nmag = keep(o.neg(mag));
  W* result = o.alloc(m);
  for (uint64_t i = 0; i < m; ++i) (*result)[i] = o.ite(sign, (*nmag)[i], mag[i]);
  for (W* w : temps) o.release(w);
  (void)T;
  return result;
}

}  // namespace bv
}  // namespace tblt

#endif
