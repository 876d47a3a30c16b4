/* Constants shared by the units of the solver: truth values, literal
   markers, marker words and the numbers zero and one. */
#ifndef TESK_SMT_CONSTANTS_H
#define TESK_SMT_CONSTANTS_H

#include <stdint.h>

#include "smt/Number.h"

namespace tblt {

/* A three-valued truth value in one byte: 0 true, 1 false, and any value
   with bit 1 set undefined. Applying a literal's sign is an exclusive or
   with the sign bit, which swaps true and false and keeps an undefined value
   undefined. */
class TruthValue {
 public:
  constexpr TruthValue() : value_(2) {}
  constexpr explicit TruthValue(uint8_t value) : value_(value) {}

  constexpr uint8_t value() const { return value_; }
  constexpr bool is_undef() const { return (value_ & 2) != 0; }

  /* Two undefined values are equal whatever their other bits; otherwise
     the bytes are compared. */
  constexpr bool operator==(TruthValue other) const
  {
    return (is_undef() && other.is_undef()) || value_ == other.value_;
  }
  constexpr bool operator!=(TruthValue other) const { return !(*this == other); }

  constexpr TruthValue operator^(bool sign) const
  {
    return TruthValue((uint8_t)(value_ ^ (uint8_t)sign));
  }

 private:
  uint8_t value_;
};

inline constexpr TruthValue l_True(0);
inline constexpr TruthValue l_False(1);
inline constexpr TruthValue l_Undef(2);

/* DPLL literals are variable * 2 + sign. NO_LITERAL answers "no further
   literal" and fills literal tables; PLACEHOLDER_LITERAL holds the entry
   reserved at the front of a clause being learnt. */
inline constexpr int32_t NO_LITERAL = -2;
inline constexpr int32_t PLACEHOLDER_LITERAL = -1;

/* A word with every bit set: clears per-variable entries and marks the
   absence of a value in 8-byte slots. */
inline constexpr uint64_t NONE_WORD = ~(uint64_t)0;

/* 0/1 and 1/1, in place before main runs: an inline variable is initialised
   before the later variables of every unit that includes this header. */
inline const Number NUMBER_ZERO(0L);
inline const Number NUMBER_ONE(1L);

}  // namespace tblt

#endif
