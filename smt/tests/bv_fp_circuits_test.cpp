/* The floating-point to bit-vector conversion circuits of both
   bit-blasters against tblt::IEEEFloat: every finite pattern of small
   formats, under the four rounding-mode constants and a rounding-mode
   term, truncated to the result width. */
#include "bv_circuit_check.h"
#include "smt/IEEEFloat.h"

namespace {

using namespace bv_circuit_check;
using tblt::Number;
using tblt::Term;
using tblt::TermManager;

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
    // Signed into a narrow and a wide word, unsigned in between.
    const struct {
      int sbv;
      unsigned w;
    } targets[] = {{1, 3}, {1, 7}, {0, 5}};
    for (const auto& target : targets) {
      const int sbv = target.sbv;
      const unsigned w = target.w;
      {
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

INSTANTIATE_TEST_SUITE_P(Modes, Circuits, ::testing::Values(0, 1, 2), mode_name);

}  // namespace
