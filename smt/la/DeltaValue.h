/* Values of the simplex: q + d*delta with exact rationals q and d and a
   positive infinitesimal delta, or one of the two infinities.

   A DeltaValue is one word: a pointer to a shared, reference-counted Rep
   taken from a pool, the address of the shared zero Rep (never counted),
   or a Rep pointer with the low bit set for an infinity (never counted;
   its standard part is non-zero for +INF and zero for -INF). The zero Rep,
   the two infinite Reps and the pool are made on first use, the pool
   first, so that values may be built during static initialisation. */
#ifndef TESK_SMT_LA_DELTAVALUE_H
#define TESK_SMT_LA_DELTAVALUE_H

#include <stdint.h>

#include <iosfwd>
#include <string>

#include "smt/Number.h"

namespace tblt {

class MemPool;

namespace la {

class DeltaValue {
 public:
  struct Rep {
    Number value;
    Number delta;
    int32_t refcount;
  };

  DeltaValue() : word_(reinterpret_cast<uintptr_t>(&zero_rep())) {}
  /* value + delta*d */
  DeltaValue(const Number& value, const Number& delta);
  explicit DeltaValue(const Number& value);
  DeltaValue(const DeltaValue& other) : word_(other.word_) { acquire(); }
  DeltaValue(DeltaValue&& other) noexcept : word_(other.word_)
  {
    other.word_ = reinterpret_cast<uintptr_t>(&zero_rep());
  }
  ~DeltaValue() { release(); }
  DeltaValue& operator=(const DeltaValue& other)
  {
    other.acquire();
    release();
    word_ = other.word_;
    return *this;
  }
  DeltaValue& operator=(DeltaValue&& other) noexcept
  {
    if (this != &other) {
      release();
      word_ = other.word_;
      other.word_ = reinterpret_cast<uintptr_t>(&zero_rep());
    }
    return *this;
  }

  /* The shared constants. */
  static const DeltaValue& plus_inf();
  static const DeltaValue& minus_inf();
  static Rep& zero_rep();

  /* A Rep from the pool with the given parts and count (a handle is made
     from it with adopt). */
  static Rep* alloc_rep(const Number& value, long delta, int32_t count);
  static Rep* alloc_rep(long value, long delta, int32_t count);
  /* A handle taking over one count of rep. */
  static DeltaValue adopt(Rep* rep)
  {
    DeltaValue v{NoRep()};
    v.word_ = reinterpret_cast<uintptr_t>(rep);
    return v;
  }

  bool is_infinite() const { return (word_ & 1) != 0; }
  bool is_plus_inf() const { return is_infinite() && !(rep()->value == Number()); }
  bool is_minus_inf() const { return is_infinite() && rep()->value == Number(); }
  /* The parts of a finite value. */
  const Number& value() const { return rep()->value; }
  const Number& delta() const { return rep()->delta; }
  uintptr_t word() const { return word_; }
  /* The reference count of the Rep (2 for zero, 0 for an infinity). */
  int32_t refcount() const { return is_infinite() ? 0 : rep()->refcount; }

  /* -1, 0 or 1; lexicographic on (value, delta), -INF below and +INF
     above every finite value. */
  static int compare(const DeltaValue& a, const DeltaValue& b);
  /* The same for two finite values. */
  static int compare_finite(const DeltaValue& a, const DeltaValue& b);

  bool operator<(const DeltaValue& o) const { return compare(*this, o) < 0; }
  bool operator>(const DeltaValue& o) const { return compare(*this, o) > 0; }
  bool operator<=(const DeltaValue& o) const { return compare(*this, o) <= 0; }
  bool operator>=(const DeltaValue& o) const { return compare(*this, o) >= 0; }
  bool operator==(const DeltaValue& o) const { return compare(*this, o) == 0; }
  bool operator!=(const DeltaValue& o) const { return compare(*this, o) != 0; }

  /* In place; an infinite operand passes through (this stays infinite,
     or takes the other's infinity). The Rep is changed in place only
     when this handle is its only holder. */
  DeltaValue& operator+=(const DeltaValue& b);

  std::string to_string() const;

  /* The number of Reps the pool holds in all its chunks (tests). */
  static uint64_t pool_chunks();

 private:
  struct NoRep {};
  explicit DeltaValue(NoRep) : word_(reinterpret_cast<uintptr_t>(&zero_rep())) {}
  Rep* rep() const { return reinterpret_cast<Rep*>(word_ & ~static_cast<uintptr_t>(1)); }
  bool counted() const { return (word_ & 1) == 0 && rep() != &zero_rep(); }
  void acquire() const
  {
    if (counted()) ++rep()->refcount;
  }
  void release();
  static void free_rep(Rep* r);

  uintptr_t word_;
};

DeltaValue operator+(const DeltaValue& a, const DeltaValue& b);
DeltaValue operator-(const DeltaValue& a, const DeltaValue& b);
DeltaValue operator*(const DeltaValue& a, const Number& q);

std::ostream& operator<<(std::ostream& out, const DeltaValue& v);

/* A rational in SMT-LIB syntax: (/ 5 1), (- (/ 3 4)). */
void print_smtlib_rational(std::ostream& out, const Number& q);

}  // namespace la
}  // namespace tblt

#endif
