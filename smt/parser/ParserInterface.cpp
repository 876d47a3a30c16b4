#include "smt/parser/ParserInterface.h"

#include <istream>

namespace tblt {

ParserInterface::~ParserInterface() {}

size_t read_stream_chunk(std::istream& in, char* buf, size_t max)
{
  if (max == 0) return 0;
  std::streamsize got = in.readsome(buf, (std::streamsize)max);
  if (got > 0 || in.eof()) return got > 0 ? (size_t)got : 0;
  const int c = in.get();
  if (in.fail() || in.bad() || c == std::char_traits<char>::eof()) return 0;
  buf[0] = (char)c;
  /* what came with that character, without waiting for more */
  got = max > 1 ? in.readsome(buf + 1, (std::streamsize)(max - 1)) : 0;
  return 1 + (got > 0 ? (size_t)got : 0);
}

void check_reader_bv_width(uint64_t width)
{
  if (width > kMaxReaderBitWidth) {
    throw ParserInterface::error("bit-vector width " + std::to_string(width) +
                                 " is beyond the limit of " + std::to_string(kMaxReaderBitWidth) +
                                 " bits");
  }
}

void check_reader_fp_format(uint64_t exponent, uint64_t significand)
{
  if (exponent < 2 || significand < 3) {
    throw ParserInterface::error(
        "too small exponent and/or mantissa width for FP numbers: " + std::to_string(exponent) +
        ", " + std::to_string(significand) + " (min is 2, 3)");
  }
  if (exponent > kMaxReaderExponentWidth || significand > kMaxReaderBitWidth) {
    throw ParserInterface::error("floating-point format " + std::to_string(exponent) + " " +
                                 std::to_string(significand) + " is beyond the limits of " +
                                 std::to_string(kMaxReaderExponentWidth) + " exponent and " +
                                 std::to_string(kMaxReaderBitWidth) + " significand bits");
  }
}

}  // namespace tblt
