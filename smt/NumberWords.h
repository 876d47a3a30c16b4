/* Machine-word arithmetic behind tblt::Number: overflow-tested steps, the
   gcd of words and exact quotients by it. Inline, so that the small-form
   paths of the Number operators compile into their callers. */
#ifndef TESK_SMT_NUMBERWORDS_H
#define TESK_SMT_NUMBERWORDS_H

#include <stdint.h>

namespace tblt {
namespace number_words {

const long kMinWord = -9223372036854775807L - 1;

/* Side of the process-wide gcd memo: pairs of magnitudes up to 1023. */
const uint64_t kMemoSide = 1024;

/* gcd by Euclid's algorithm, for any two magnitudes. */
uint64_t euclid(uint64_t x, uint64_t y);
/* The gcd of two magnitudes of at most 1023 through the memo (y non-zero). */
uint64_t memo_gcd(uint64_t x, uint64_t y);

/* The odd-part loop of the binary gcd: u and v odd and different, both
   below 2^63. Each step replaces the larger by the odd part of the
   difference, which keeps the gcd; the loop ends when the new value meets
   the other (the gcd) or is 1 (coprime). Both differences are formed at
   once and one selected, so a step is three dependent instructions;
   compilers turn the selection into a branch, which mispredicts half the
   time, hence the assembly on x86-64. Returns the gcd. */
inline uint64_t odd_gcd(uint64_t u, uint64_t v)
{
#if defined(__x86_64__) && defined(__GNUC__)
  uint64_t d1, d2, z;
  asm("1:\n\t"
      "mov %[u], %[d1]\n\t"
      "sub %[v], %[d1]\n\t"
      "mov %[v], %[d2]\n\t"
      "sub %[u], %[d2]\n\t"
      "tzcnt %[d1], %%rcx\n\t"
      "cmp %[v], %[u]\n\t"
      "cmovb %[d2], %[d1]\n\t"
      "cmovae %[v], %[u]\n\t"
      "shr %%cl, %[d1]\n\t"
      "mov %[d1], %[v]\n\t"
      "cmp $1, %[v]\n\t"
      "je 2f\n\t"
      "cmp %[u], %[v]\n\t"
      "jne 1b\n\t"
      "2:\n\t"
      : [u] "+r"(u), [v] "+r"(v), [d1] "=&r"(d1), [d2] "=&r"(d2), "=&c"(z)
      :
      : "cc");
#else
  do {
    const uint64_t d = u > v ? u - v : v - u;
    u = u < v ? u : v;
    v = d >> __builtin_ctzll(d);
  } while (v != 1 && v != u);
#endif
  return v;
}

/* The gcd of two odd numbers. */
inline uint64_t odd_gcd_any(uint64_t u, uint64_t v) { return u == v || v == 1 ? v : odd_gcd(u, v); }

/* Binary gcd of two non-zero magnitudes below 2^63. */
inline uint64_t binary_gcd(uint64_t u, uint64_t v)
{
  const int shift = __builtin_ctzll(u | v);
  u >>= __builtin_ctzll(u);
  v >>= __builtin_ctzll(v);
  return odd_gcd_any(u, v) << shift;
}

/* gcd of two magnitudes: pairs of small members through the memo, larger
   ones by one remainder step and the binary algorithm. */
inline uint64_t gcd_magnitudes(uint64_t x, uint64_t y)
{
  if (y == 0) return x;
  if (x < kMemoSide && y < kMemoSide) return memo_gcd(x, y);
  if (x == 1 || y == 1) return 1;
  if (x == 0) return y;
  if (x < y) {
    const uint64_t t = x;
    x = y;
    y = t;
  }
  if (y < kMemoSide || (x >> 16) >= y) {
    // a remainder step brings x below y, into the memo when y is small
    x %= y;
    if (x == 0) return y;
    if (y < kMemoSide) return memo_gcd(y, x);
  }
  if (x >> 63 != 0 || y >> 63 != 0) return euclid(x, y);
  return binary_gcd(x, y);
}

inline uint64_t magnitude(long a)
{
  return a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
}

/* gcd of two words; 2^63 comes back as -2^63. */
inline long word_gcd(long a, long b)
{
  return static_cast<long>(gcd_magnitudes(magnitude(a), magnitude(b)));
}

/* Whether gcd_magnitudes(x, y) would go straight to the binary loop. */
inline bool plain_binary(uint64_t x, uint64_t y)
{
  return x >= kMemoSide && y >= kMemoSide && (x >> 16) < y && (y >> 16) < x && ((x | y) >> 63) == 0;
}

/* Runs the odd-part loops of two gcds side by side until one of them
   ends (as in odd_gcd); u1 != v1 and u2 != v2, all odd. The two chains of
   dependent steps share the time of one. */
inline void odd_gcd_pair(uint64_t& u1, uint64_t& v1, uint64_t& u2, uint64_t& v2)
{
#if defined(__x86_64__) && defined(__GNUC__)
  uint64_t a1, b1, a2, b2, z;
  asm("1:\n\t"
      "mov %[u1], %[a1]\n\t"
      "sub %[v1], %[a1]\n\t"
      "mov %[v1], %[b1]\n\t"
      "sub %[u1], %[b1]\n\t"
      "mov %[u2], %[a2]\n\t"
      "sub %[v2], %[a2]\n\t"
      "mov %[v2], %[b2]\n\t"
      "sub %[u2], %[b2]\n\t"
      "cmp %[v1], %[u1]\n\t"
      "cmovb %[b1], %[a1]\n\t"
      "cmovae %[v1], %[u1]\n\t"
      "cmp %[v2], %[u2]\n\t"
      "cmovb %[b2], %[a2]\n\t"
      "cmovae %[v2], %[u2]\n\t"
      "tzcnt %[a1], %%rcx\n\t"
      "shr %%cl, %[a1]\n\t"
      "mov %[a1], %[v1]\n\t"
      "tzcnt %[a2], %%rcx\n\t"
      "shr %%cl, %[a2]\n\t"
      "mov %[a2], %[v2]\n\t"
      "cmp $1, %[v1]\n\t"
      "je 2f\n\t"
      "cmp %[u1], %[v1]\n\t"
      "je 2f\n\t"
      "cmp $1, %[v2]\n\t"
      "je 2f\n\t"
      "cmp %[u2], %[v2]\n\t"
      "jne 1b\n\t"
      "2:\n\t"
      : [u1] "+r"(u1), [v1] "+r"(v1), [u2] "+r"(u2), [v2] "+r"(v2), [a1] "=&r"(a1),
        [b1] "=&r"(b1), [a2] "=&r"(a2), [b2] "=&r"(b2), "=&c"(z)
      :
      : "cc");
#else
  do {
    const uint64_t d1 = u1 > v1 ? u1 - v1 : v1 - u1;
    const uint64_t d2 = u2 > v2 ? u2 - v2 : v2 - u2;
    u1 = u1 < v1 ? u1 : v1;
    u2 = u2 < v2 ? u2 : v2;
    v1 = d1 >> __builtin_ctzll(d1);
    v2 = d2 >> __builtin_ctzll(d2);
  } while (v1 != 1 && v1 != u1 && v2 != 1 && v2 != u2);
#endif
}

/* gcd(a, b) and gcd(c, d) at once; pairs the binary loop would not take
   go the single way. */
inline void word_gcd_pair(long a, long b, long c, long d, long& g1, long& g2)
{
  uint64_t u1 = magnitude(a), v1 = magnitude(b), u2 = magnitude(c), v2 = magnitude(d);
  if (!plain_binary(u1, v1) || !plain_binary(u2, v2)) {
    g1 = static_cast<long>(gcd_magnitudes(u1, v1));
    g2 = static_cast<long>(gcd_magnitudes(u2, v2));
    return;
  }
  const int s1 = __builtin_ctzll(u1 | v1);
  const int s2 = __builtin_ctzll(u2 | v2);
  u1 >>= __builtin_ctzll(u1);
  v1 >>= __builtin_ctzll(v1);
  u2 >>= __builtin_ctzll(u2);
  v2 >>= __builtin_ctzll(v2);
  if (u1 != v1 && u2 != v2) odd_gcd_pair(u1, v1, u2, v2);
  g1 = static_cast<long>(odd_gcd_any(u1, v1) << s1);
  g2 = static_cast<long>(odd_gcd_any(u2, v2) << s2);
}

/* x / g for a positive divisor g of x: the power of two in g by a shift,
   the odd rest by a division only when it is not 1. */
inline long div_exact(long x, long g)
{
  const int s = __builtin_ctzll(static_cast<uint64_t>(g));
  long odd = g >> s;
  x >>= s;  // exact, so the arithmetic shift divides
  if (odd != 1) {
    // opaque to the compiler, which would otherwise divide by 1 as well
    asm("" : "+r"(odd));
    x /= odd;
  }
  return x;
}

inline bool power_of_two(long g) { return (g & (g - 1)) == 0; }

/* The smaller of the trailing zero counts of x and g, both non-zero. */
inline int min_ctz(long x, long g)
{
  const int zx = __builtin_ctzll(static_cast<uint64_t>(x));
  const int zg = __builtin_ctzll(static_cast<uint64_t>(g));
  return zx < zg ? zx : zg;
}

/* r = x * y when the product lies within +-(2^63 - 1). */
inline bool mul_ok(long x, long y, long& r)
{
  return !__builtin_mul_overflow(x, y, &r) && r != kMinWord;
}
inline bool add_ok(long x, long y, long& r)
{
  return !__builtin_add_overflow(x, y, &r) && r != kMinWord;
}
inline bool sub_ok(long x, long y, long& r)
{
  return !__builtin_sub_overflow(x, y, &r) && r != kMinWord;
}

}  // namespace number_words
}  // namespace tblt

#endif
