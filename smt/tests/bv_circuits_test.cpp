/* Exactness of the bit-blasters' circuits: for every encoder, both
   bit-blasters (clauses directly, and the graph with its Tseitin and its
   cut-based CNF) and all operand values at widths 1 to 5, the clauses with
   the operand bits fixed admit exactly the reference result (any result
   for a zero divisor under the unconstrained division mode). The
   floating-point conversions are compared with tblt::IEEEFloat on every
   finite pattern of small formats. */
#include <gtest/gtest.h>
#include <stdint.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bv_support.h"
#include "smt/Configuration.h"
#include "smt/IEEEFloat.h"
#include "smt/TermManager.h"
#include "smt/bv/AigWordClausifier.h"
#include "smt/bv/WordClausifier.h"

namespace {

using bv_support::RecordingSink;
using bv_support::Solver;
using tblt::BvConfig;
using tblt::Number;
using tblt::Term;
using tblt::TermManager;
using tblt::Type;
using tblt::bv::AigWordClausifier;
using tblt::bv::Lit;
using tblt::bv::lit_false;
using tblt::bv::lit_true;
using tblt::bv::lit_undef;
using tblt::bv::WordClausifier;
using tblt::bv::WordClausifierInterface;

/* The reference: the result for the operand values (two's complement),
   ANY for "any result", SKIP outside its domain. */
const int64_t ANY = INT64_MIN;
const int64_t SKIP = INT64_MIN + 1;
typedef std::function<int64_t(const std::vector<uint64_t>&)> Ref;

uint64_t mask(unsigned w) { return w >= 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1; }
int64_t sval(uint64_t v, unsigned w) { return (v >> (w - 1)) & 1 ? int64_t(v) - (int64_t(1) << w) : int64_t(v); }

class Circuits : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<WordClausifierInterface> make_clausifier()
  {
    config.bit_blast_mode = GetParam();
    if (GetParam() == 0) return std::unique_ptr<WordClausifierInterface>(new WordClausifier(&tm, &config));
    return std::unique_ptr<WordClausifierInterface>(new AigWordClausifier(&tm, &config));
  }
  Term* var(const std::string& name, Type* type)
  {
    auto it = vars.find(name);
    if (it != vars.end()) return it->second;
    Term* t = tm.make_constant(tm.declare_symbol(name, type));
    vars[name] = t;
    return t;
  }
  Term* bv(const std::string& name, unsigned w) { return var(name + std::to_string(w), tm.get_bv_type(w)); }
  Term* num(uint64_t v, unsigned w) { return tm.make_bv_number(Number(static_cast<long>(v)), w); }

  /* Bit-blasts t over the inputs and checks every assignment of them. */
  void check(Term* t, const std::vector<Term*>& inputs, const Ref& ref, bool atoms = false)
  {
    SCOPED_TRACE(tblt::term_to_string(t));
    auto c = make_clausifier();
    RecordingSink sink;
    sink.atoms = atoms;
    std::vector<Lit> out;
    uint64_t wout = 1;
    if (t->get_type() == tm.bool_type) {
      out.push_back(c->clausify(t, &sink));
    } else {
      c->clausify(t, &sink);
      ASSERT_TRUE(tm.is_bv_type(t->get_type(), &wout));
      ASSERT_TRUE(c->make_bit_copies(t, out, &sink));
    }
    std::vector<std::vector<Lit>> in;
    std::vector<unsigned> widths;
    unsigned total = 0;
    for (Term* x : inputs) {
      std::vector<Lit> bits;
      if (!c->get_bits(x, bits)) bits.clear();  // never reached by the cone
      uint64_t w = 1;
      tm.is_bv_type(x->get_type(), &w);
      if (x->get_type() == tm.get_fprounding_type()) w = 2;
      uint64_t e = 0, m = 0;
      if (tm.is_fp_type(x->get_type(), &e, &m)) w = e + m + 1;
      bits.resize(w, lit_undef);
      in.push_back(bits);
      widths.push_back(static_cast<unsigned>(w));
      total += static_cast<unsigned>(w);
    }
    Solver solver(sink);
    for (uint64_t a = 0; a < (uint64_t(1) << total); ++a) {
      std::vector<uint64_t> values;
      std::vector<Lit> fixed;
      unsigned shift = 0;
      for (size_t i = 0; i < in.size(); ++i) {
        const uint64_t v = (a >> shift) & mask(widths[i]);
        shift += widths[i];
        values.push_back(v);
        for (unsigned b = 0; b < widths[i]; ++b) {
          const Lit l = in[i][b];
          if (l == lit_undef) continue;
          fixed.push_back(((v >> b) & 1) ? l : -l);
        }
      }
      const int64_t expect = ref(values);
      if (expect == SKIP) continue;
      if (expect == ANY) {
        for (uint64_t r = 0; r <= mask(static_cast<unsigned>(wout)); ++r) {
          std::vector<Lit> f = fixed;
          for (size_t b = 0; b < out.size(); ++b) f.push_back(((r >> b) & 1) ? out[b] : -out[b]);
          ASSERT_TRUE(solver.sat(f)) << "operands " << a << ": result " << r << " refused";
        }
        continue;
      }
      const uint64_t e = static_cast<uint64_t>(expect) & mask(static_cast<unsigned>(wout));
      ASSERT_TRUE(solver.propagate(fixed)) << "operands " << a << ": no model";
      bool decided = true;
      for (size_t b = 0; b < out.size(); ++b) {
        const int v = solver.value(out[b]);
        if (v < 0) {
          decided = false;
          continue;
        }
        ASSERT_EQ(v, static_cast<int>((e >> b) & 1)) << "operands " << a << " bit " << b;
      }
      std::vector<Lit> f = fixed, differ;
      for (size_t b = 0; b < out.size(); ++b) {
        const Lit l = ((e >> b) & 1) ? out[b] : -out[b];
        f.push_back(l);
        differ.push_back(-l);
      }
      if (!solver.all_assigned()) {
        ASSERT_TRUE(solver.sat(f)) << "operands " << a;
      }
      if (!decided) {
        ASSERT_FALSE(solver.sat(fixed, differ)) << "operands " << a << ": other result";
      }
    }
  }

  TermManager tm;
  BvConfig config;
  std::map<std::string, Term*> vars;
};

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

/* The reference conversion: the rounded integer, SKIP for NaN and the
   infinities. */
int64_t fp_reference(uint64_t bits, unsigned e, unsigned m, unsigned mode)
{
  tblt::IEEEFloat f = tblt::IEEEFloat::from_bits(Number(static_cast<long>(bits)), e, m);
  if (f.is_nan() || f.is_inf()) return SKIP;
  f.rounding_mode = mode;
  return std::stoll(f.to_integer(0).to_str());
}

TEST_P(Circuits, FloatToBitVectorMatchesIEEEFloat)
{
  // (e, m): the formats asked for, and two with e > m + 1.
  const unsigned formats[][2] = {{2, 2}, {3, 2}, {3, 4}, {4, 2}, {5, 2}};
  Term* modes[4] = {tm.make_fp_roundingmode_nearest_even(), tm.make_fp_roundingmode_zero(),
                    tm.make_fp_roundingmode_plus_inf(), tm.make_fp_roundingmode_minus_inf()};
  Term* rmv = var("rm", tm.get_fprounding_type());
  for (const auto& fm : formats) {
    const unsigned e = fm[0], m = fm[1];
    Term* x = var("f" + std::to_string(e) + "_" + std::to_string(m), tm.get_fp_type(e, m));
    for (unsigned w : {3u, 7u}) {
      for (int sbv = 0; sbv <= 1; ++sbv) {
        SCOPED_TRACE("format " + std::to_string(e) + "," + std::to_string(m) + " width " +
                     std::to_string(w) + (sbv ? " fptosbv" : " fptoubv"));
        for (unsigned k = 0; k < 4; ++k) {
          Term* t = sbv ? tm.make_fp_to_sbv(w, modes[k], x) : tm.make_fp_to_ubv(w, modes[k], x);
          check(t, {x}, [&](const std::vector<uint64_t>& v) {
            const int64_t r = fp_reference(v[0], e, m, k);
            return r == SKIP ? r : int64_t(uint64_t(r) & mask(w));
          });
        }
        // A rounding-mode term selects among the four increments.
        Term* t = sbv ? tm.make_fp_to_sbv(w, rmv, x) : tm.make_fp_to_ubv(w, rmv, x);
        check(t, {x, rmv}, [&](const std::vector<uint64_t>& v) {
          const int64_t r = fp_reference(v[0], e, m, static_cast<unsigned>(v[1]));
          return r == SKIP ? r : int64_t(uint64_t(r) & mask(w));
        });
        if (HasFatalFailure()) return;
      }
    }
  }
  // fpasbv is the operand's own bits.
  Term* x = var("f3_2", tm.get_fp_type(3, 2));
  check(tm.make_fp_as_ieeebv(x), {x}, [](const std::vector<uint64_t>& v) { return int64_t(v[0]); });
}

TEST_P(Circuits, SinglePrecisionConstantsFold)
{
  // (value bits, mode, fptosbv result): ties and carries into a new top
  // bit of the significand.
  const struct {
    uint32_t bits;
    unsigned mode;
    int64_t expect;
  } cases[] = {
      {0x40200000u, 0, 2},  {0x40200000u, 1, 2},   {0x40200000u, 2, 3},  {0x40200000u, 3, 2},
      {0xC0200000u, 0, -2}, {0xC0200000u, 1, -2},  {0xC0200000u, 2, -2}, {0xC0200000u, 3, -3},
      {0x3F000000u, 0, 0},  {0x3F400000u, 0, 1},   {0x3FC00000u, 0, 2},  {0x80000000u, 0, 0},
      {0x00000001u, 2, 1},  {0x80000001u, 3, -1},  {0x00000001u, 0, 0},
  };
  Term* modes[4] = {tm.make_fp_roundingmode_nearest_even(), tm.make_fp_roundingmode_zero(),
                    tm.make_fp_roundingmode_plus_inf(), tm.make_fp_roundingmode_minus_inf()};
  for (const auto& c : cases) {
    Term* x = tm.make_fp_number(Number(static_cast<long>(c.bits)), 8, 23);
    check(tm.make_fp_to_sbv(8, modes[c.mode], x), {}, [&](const std::vector<uint64_t>&) { return c.expect; });
  }
  // fptoubv of 255.0 into 8 bits.
  check(tm.make_fp_to_ubv(8, modes[0], tm.make_fp_number(Number(0x437F0000L), 8, 23)), {},
        [](const std::vector<uint64_t>&) { return int64_t(255); });
}

INSTANTIATE_TEST_SUITE_P(Modes, Circuits, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param == 0 ? std::string("Cnf")
                                               : i.param == 1 ? std::string("AigTseitin")
                                                              : std::string("AigCuts");
                         });

}  // namespace
