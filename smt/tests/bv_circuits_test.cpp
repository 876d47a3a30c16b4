/* Exactness of the bit-blasters' circuits: for every encoder, both
   bit-blasters (clauses directly, and the graph with its Tseitin and its
   cut-based CNF) and all operand values at widths 1 to 5, the clauses with
   the operand bits fixed admit exactly the reference result (any result
   for a zero divisor under the unconstrained division mode). */
#include "bv_circuit_check.h"

namespace {

using namespace bv_circuit_check;
using tblt::Number;
using tblt::Term;
using tblt::TermManager;

struct BinOp {
  const char* name;
  Term* (TermManager::*make)(Term*, Term*);
  /* the result for x, y at width w; ANY for any result */
  std::function<int64_t(uint64_t, uint64_t, unsigned)> ref;
  bool division;
};

std::vector<BinOp> binary_ops()
{
  return {
      {"bvand", &TermManager::make_bv_and, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x & y); }, false},
      {"bvor", &TermManager::make_bv_or, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x | y); }, false},
      {"bvxor", &TermManager::make_bv_xor, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x ^ y); }, false},
      {"bvadd", &TermManager::make_bv_add, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x + y); }, false},
      {"bvsub", &TermManager::make_bv_sub, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x - y); }, false},
      {"bvmul", &TermManager::make_bv_mul, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x * y); }, false},
      {"bvcomp", &TermManager::make_bv_comp, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x == y); }, false},
      {"bvult", &TermManager::make_bv_ult, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x < y); }, false},
      {"bvule", &TermManager::make_bv_ule, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x <= y); }, false},
      {"bvslt", &TermManager::make_bv_slt, [](uint64_t x, uint64_t y, unsigned w) { return int64_t(sval(x, w) < sval(y, w)); }, false},
      {"bvsle", &TermManager::make_bv_sle, [](uint64_t x, uint64_t y, unsigned w) { return int64_t(sval(x, w) <= sval(y, w)); }, false},
      {"=", &TermManager::make_equal, [](uint64_t x, uint64_t y, unsigned) { return int64_t(x == y); }, false},
      {"bvshl", &TermManager::make_bv_lshl, [](uint64_t x, uint64_t y, unsigned w) { return y >= w ? 0 : int64_t(x << y); }, false},
      {"bvlshr", &TermManager::make_bv_lshr, [](uint64_t x, uint64_t y, unsigned w) { return y >= w ? 0 : int64_t(x >> y); }, false},
      {"bvashr", &TermManager::make_bv_ashr, [](uint64_t x, uint64_t y, unsigned w) { return int64_t(sval(x, w) >> (y >= w ? w - 1 : y)); }, false},
      {"bvudiv", &TermManager::make_bv_udiv, [](uint64_t x, uint64_t y, unsigned w) { return y == 0 ? int64_t(mask(w)) : int64_t(x / y); }, true},
      {"bvurem", &TermManager::make_bv_urem, [](uint64_t x, uint64_t y, unsigned) { return y == 0 ? int64_t(x) : int64_t(x % y); }, true},
      {"bvsdiv", &TermManager::make_bv_sdiv,
       [](uint64_t x, uint64_t y, unsigned w) {
         const int64_t a = sval(x, w), b = sval(y, w);
         if (b == 0) return a < 0 ? int64_t(1) : int64_t(mask(w));
         return a / b;
       },
       true},
      {"bvsrem", &TermManager::make_bv_srem,
       [](uint64_t x, uint64_t y, unsigned w) {
         const int64_t a = sval(x, w), b = sval(y, w);
         return b == 0 ? a : a % b;
       },
       true},
  };
}

TEST_P(Circuits, BinaryOperatorsAllValuesAllWidths)
{
  for (const BinOp& op : binary_ops()) {
    for (int div_mode = 0; div_mode <= (op.division ? 1 : 0); ++div_mode) {
      config.div_by_zero_mode = div_mode;
      for (unsigned w = 1; w <= 5; ++w) {
        SCOPED_TRACE(std::string(op.name) + " width " + std::to_string(w) + " div mode " +
                     std::to_string(div_mode));
        Term* t = (tm.*op.make)(bv("x", w), bv("y", w));
        const bool boolean = t->get_type() == tm.bool_type;
        for (int atoms = 0; atoms <= (boolean ? 1 : 0); ++atoms) {
          check(t, {bv("x", w), bv("y", w)},
                [&](const std::vector<uint64_t>& v) -> int64_t {
                  if (div_mode == 1 && v[1] == 0) return ANY;
                  return op.ref(v[0], v[1], w);
                },
                atoms != 0);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
  config.div_by_zero_mode = 0;
}

TEST_P(Circuits, UnaryAndParameterisedOperators)
{
  for (unsigned w = 1; w <= 5; ++w) {
    Term* x = bv("x", w);
    Term* y = bv("y", w);
    SCOPED_TRACE("width " + std::to_string(w));
    check(tm.make_bv_not(x), {x}, [&](const std::vector<uint64_t>& v) { return int64_t(~v[0] & mask(w)); });
    check(tm.make_bv_neg(x), {x}, [&](const std::vector<uint64_t>& v) { return int64_t(-v[0] & mask(w)); });
    for (unsigned msb = 0; msb < w; ++msb)
      for (unsigned lsb = 0; lsb <= msb; ++lsb)
        check(tm.make_bv_extract(msb, lsb, x), {x},
              [&](const std::vector<uint64_t>& v) { return int64_t((v[0] >> lsb) & mask(msb - lsb + 1)); });
    for (unsigned k = 0; k <= w + 1; ++k) {
      check(tm.make_bv_rotate_left(k, x), {x}, [&](const std::vector<uint64_t>& v) {
        const unsigned r = k % w;
        return int64_t(((v[0] << r) | (v[0] >> (w - r))) & mask(w));
      });
      check(tm.make_bv_rotate_right(k, x), {x}, [&](const std::vector<uint64_t>& v) {
        const unsigned r = k % w;
        return int64_t(((v[0] >> r) | (v[0] << (w - r))) & mask(w));
      });
    }
    for (unsigned k = 0; k <= 2; ++k) {
      check(tm.make_bv_zero_extend(k, x), {x}, [&](const std::vector<uint64_t>& v) { return int64_t(v[0]); });
      check(tm.make_bv_sign_extend(k, x), {x}, [&](const std::vector<uint64_t>& v) { return sval(v[0], w); });
    }
    for (unsigned w2 = 1; w2 + w <= 6; ++w2) {
      Term* z = bv("z", w2);
      check(tm.make_bv_concat(x, z), {x, z}, [&](const std::vector<uint64_t>& v) { return int64_t((v[0] << w2) | v[1]); });
    }
    // Numeral amounts and factors are wired or folded by the encoders.
    for (uint64_t k = 0; k <= w + 1 && k <= mask(w); ++k) {
      check(tm.make_bv_lshl(x, num(k, w)), {x}, [&](const std::vector<uint64_t>& v) { return k >= w ? 0 : int64_t(v[0] << k); });
      check(tm.make_bv_lshr(x, num(k, w)), {x}, [&](const std::vector<uint64_t>& v) { return k >= w ? 0 : int64_t(v[0] >> k); });
      check(tm.make_bv_ashr(x, num(k, w)), {x}, [&](const std::vector<uint64_t>& v) { return sval(v[0], w) >> (k >= w ? w - 1 : k); });
    }
    for (uint64_t c = 0; c <= mask(w); ++c) {
      check(tm.make_bv_mul(num(c, w), y), {y}, [&](const std::vector<uint64_t>& v) { return int64_t(c * v[0]); });
      check(tm.make_bv_mul(y, num(c, w)), {y}, [&](const std::vector<uint64_t>& v) { return int64_t(c * v[0]); });
    }
    if (HasFatalFailure()) return;
  }
  // An amount beyond every machine word shifts everything out.
  Term* x = bv("x", 4);
  Term* huge = tm.make_bv_number(Number::pow2(80) + Number(3), 100);
  Term* x100 = tm.make_bv_zero_extend(96, x);
  check(tm.make_bv_extract(3, 0, tm.make_bv_lshl(x100, huge)), {x}, [](const std::vector<uint64_t>&) { return int64_t(0); });
  check(tm.make_bv_extract(99, 96, tm.make_bv_ashr(tm.make_bv_sign_extend(96, x), huge)), {x},
        [](const std::vector<uint64_t>& v) { return (v[0] & 8) ? int64_t(15) : int64_t(0); });
}

TEST_P(Circuits, BooleanConnectives)
{
  Term* a = var("a", tm.bool_type);
  Term* b = var("b", tm.bool_type);
  const std::vector<Term*> in = {a, b};
  check(tm.true_term, {}, [](const std::vector<uint64_t>&) { return int64_t(1); });
  check(tm.false_term, {}, [](const std::vector<uint64_t>&) { return int64_t(0); });
  check(tm.make_and(a, b), in, [](const std::vector<uint64_t>& v) { return int64_t(v[0] & v[1]); });
  check(tm.make_or(a, b), in, [](const std::vector<uint64_t>& v) { return int64_t(v[0] | v[1]); });
  check(tm.make_not(a), in, [](const std::vector<uint64_t>& v) { return int64_t(!v[0]); });
  check(tm.make_iff(a, b), in, [](const std::vector<uint64_t>& v) { return int64_t(v[0] == v[1]); });
  // Shared subterms and nested atoms.
  Term* x = bv("x", 3);
  Term* y = bv("y", 3);
  Term* s = tm.make_bv_add(x, y);
  Term* f = tm.make_and(tm.make_bv_ult(s, x), tm.make_not(tm.make_equal(s, tm.make_bv_mul(x, s))));
  for (int atoms = 0; atoms <= 1; ++atoms)
    check(f, {x, y}, [](const std::vector<uint64_t>& v) {
      const uint64_t sum = (v[0] + v[1]) & 7;
      return int64_t(sum < v[0] && sum != ((v[0] * sum) & 7));
    }, atoms != 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, Circuits, ::testing::Values(0, 1, 2), mode_name);

}  // namespace
