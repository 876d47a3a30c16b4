/* The common face of the SMT-LIB readers.

   A reader turns a stream into one formula of its term manager and tells
   the logic and the expected status the input declared. Every component of
   the readers reports failures with ParserInterface::error (or passes the
   term manager's errors through); callers catch tblt::Exception.

   Numbers from the input that become widths reach arbitrary-precision
   powers of two; the readers refuse them beyond the bounds below where they
   enter, with a clear error, rather than let an allocation fail deep in the
   number library. */
#ifndef TESK_SMT_PARSER_PARSERINTERFACE_H
#define TESK_SMT_PARSER_PARSERINTERFACE_H

#include <stddef.h>
#include <stdint.h>

#include <iosfwd>
#include <string>

#include "smt/Exception.h"
#include "smt/Term.h"

namespace tblt {

/* The widest bit-vector (and floating-point significand) the readers
   accept, in bits. */
constexpr uint64_t kMaxReaderBitWidth = uint64_t(1) << 24;
/* The largest count of a bit-vector repeat the readers accept: each
   repetition is one concatenation term. */
constexpr uint64_t kMaxReaderRepeat = uint64_t(1) << 16;
/* The widest floating-point exponent the readers accept, in bits. */
constexpr uint64_t kMaxReaderExponentWidth = 20;

class ParserInterface {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  virtual ~ParserInterface();
  /* The formula of the whole input; throws on every failure. */
  virtual Term* parse(std::istream& in) = 0;
  /* The logic name the last parse read; empty when none. */
  virtual std::string get_logic() = 0;
  /* 0 unknown, 1 unsat, 2 sat. */
  virtual int get_status() = 0;
};

/* Stores at most max characters of the stream into buf and returns how
   many: everything already buffered, or, when nothing is, waits for one
   character and then takes what is buffered after it, without waiting
   again. 0 at the end of the input or on a failed stream. */
size_t read_stream_chunk(std::istream& in, char* buf, size_t max);

/* Refuses a bit-vector width beyond kMaxReaderBitWidth. */
void check_reader_bv_width(uint64_t width);
/* Refuses a floating-point format, given in SMT-LIB widths (the
   significand with its hidden bit), below 2 and 3 bits or beyond the
   bounds: throws ParserInterface::error. */
void check_reader_fp_format(uint64_t exponent, uint64_t significand);

}  // namespace tblt

#endif
