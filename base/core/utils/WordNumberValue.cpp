#include "base/core/utils/WordNumberValue.h"

#include <ctype.h>
#include <limits.h>

#include <functional>

struct WordNumberValue_TAG {
  union {
    int64_t num; /* inline form */
    mpq_ptr q;   /* GMP form */
  };
  int64_t den; /* 1 in inline form, 0 marks the GMP form */
};

static inline bool value_is_inline(WordNumberValue v) { return v->den != 0; }

/* Inline values leave out -2^63, so that negation and absolute value of an
   inline value never overflow. */
static inline bool int_fits_inline(int64_t x) { return x != INT64_MIN; }

static WordNumberValue value_alloc(void)
{
  WordNumberValue v = ALLOC(struct WordNumberValue_TAG, 1);
  v->num = 0;
  v->den = 1;
  return v;
}

static WordNumberValue value_inline(int64_t x)
{
  WordNumberValue v = value_alloc();
  v->num = x;
  return v;
}

/* Keeps the integer inline when it fits, otherwise in a GMP rational over
   1. Every value is made through here or value_inline, so a value fits
   inline exactly when it is inline. */
WordNumberValue WordNumberValue_from_mpz(mpz_srcptr z)
{
  if (mpz_fits_slong_p(z) && int_fits_inline(mpz_get_si(z))) {
    return value_inline(mpz_get_si(z));
  }
  WordNumberValue v = value_alloc();
  v->q = ALLOC(__mpq_struct, 1);
  mpq_init(v->q);
  mpz_set(mpq_numref(v->q), z);
  v->den = 0;
  return v;
}

/* A read-only GMP view of any value: the GMP numerator, or a temporary
   integer holding the inline numerator. */
class ZView {
 public:
  explicit ZView(WordNumberValue v)
  {
    if (value_is_inline(v)) {
      mpz_init_set_si(tmp_, v->num);
      z_ = tmp_;
      owned_ = true;
    }
    else {
      z_ = mpq_numref(v->q);
    }
  }
  ~ZView()
  {
    if (owned_) mpz_clear(tmp_);
  }
  ZView(const ZView&) = delete;
  ZView& operator=(const ZView&) = delete;
  mpz_srcptr get() const { return z_; }

 private:
  mpz_t tmp_;
  mpz_srcptr z_ = nullptr;
  bool owned_ = false;
};

/* A GMP integer that is turned into a value and cleared. */
class ZResult {
 public:
  ZResult() { mpz_init(z_); }
  ~ZResult() { mpz_clear(z_); }
  ZResult(const ZResult&) = delete;
  ZResult& operator=(const ZResult&) = delete;
  mpz_ptr get() { return z_; }
  WordNumberValue value() const { return WordNumberValue_from_mpz(z_); }

 private:
  mpz_t z_;
};

typedef void (*mpz_binop)(mpz_ptr, mpz_srcptr, mpz_srcptr);

static WordNumberValue value_gmp_binop(mpz_binop op, WordNumberValue a,
                                       WordNumberValue b)
{
  ZView za(a), zb(b);
  ZResult r;
  op(r.get(), za.get(), zb.get());
  return r.value();
}

WordNumberValue WordNumberValue_from_signed(int64_t value)
{
  if (int_fits_inline(value)) return value_inline(value);
  ZResult r;
  mpz_set_si(r.get(), value);
  return r.value();
}

WordNumberValue WordNumberValue_from_unsigned(uint64_t value)
{
  if (value <= (uint64_t)INT64_MAX) return value_inline((int64_t)value);
  ZResult r;
  mpz_set_ui(r.get(), (unsigned long)value);
  return r.value();
}

WordNumberValue WordNumberValue_from_string(const char* digits, int base)
{
  core_assert(base >= 2 && base <= 36);
  if (digits == NULL || digits[0] == '\0') return NULL;
  for (const char* p = digits; *p != '\0'; ++p) {
    int c = toupper((unsigned char)*p);
    int d = isdigit(c) ? c - '0' : (isupper(c) ? c - 'A' + 10 : base);
    if (d >= base) return NULL;
  }
  ZResult r;
  if (mpz_set_str(r.get(), digits, base) != 0) return NULL;
  return r.value();
}

WordNumberValue WordNumberValue_pow2(int n)
{
  core_assert(n >= 0);
  if (n < 63) return value_inline((int64_t)1 << n);
  ZResult r;
  mpz_setbit(r.get(), (mp_bitcnt_t)n);
  return r.value();
}

WordNumberValue WordNumberValue_all_ones(int n)
{
  WordNumberValue p = WordNumberValue_pow2(n);
  WordNumberValue one = value_inline(1);
  WordNumberValue res = WordNumberValue_sub(p, one);
  WordNumberValue_free(one);
  WordNumberValue_free(p);
  return res;
}

WordNumberValue WordNumberValue_copy(WordNumberValue value)
{
  if (value_is_inline(value)) return value_inline(value->num);
  return WordNumberValue_from_mpz(mpq_numref(value->q));
}

void WordNumberValue_free(WordNumberValue value)
{
  if (value == NULL) return;
  if (!value_is_inline(value)) {
    mpq_clear(value->q);
    Mem_free(value->q);
  }
  Mem_free(value);
}

WordNumberValue WordNumberValue_add(WordNumberValue a, WordNumberValue b)
{
  int64_t r;
  if (value_is_inline(a) && value_is_inline(b) &&
      !__builtin_add_overflow(a->num, b->num, &r) && int_fits_inline(r)) {
    return value_inline(r);
  }
  return value_gmp_binop(mpz_add, a, b);
}

WordNumberValue WordNumberValue_sub(WordNumberValue a, WordNumberValue b)
{
  int64_t r;
  if (value_is_inline(a) && value_is_inline(b) &&
      !__builtin_sub_overflow(a->num, b->num, &r) && int_fits_inline(r)) {
    return value_inline(r);
  }
  return value_gmp_binop(mpz_sub, a, b);
}

WordNumberValue WordNumberValue_mul(WordNumberValue a, WordNumberValue b)
{
  int64_t r;
  if (value_is_inline(a) && value_is_inline(b) &&
      !__builtin_mul_overflow(a->num, b->num, &r) && int_fits_inline(r)) {
    return value_inline(r);
  }
  return value_gmp_binop(mpz_mul, a, b);
}

void WordNumberValue_div_mod(WordNumberValue a, WordNumberValue b,
                             WordNumberValue* quotient, WordNumberValue* remainder)
{
  core_assert(!WordNumberValue_is_zero(b));
  if (value_is_inline(a) && value_is_inline(b)) {
    /* floor division; inline values are never -2^63, so no overflow */
    int64_t q = a->num / b->num;
    int64_t r = a->num % b->num;
    if (r != 0 && ((r < 0) != (b->num < 0))) {
      q -= 1;
      r += b->num;
    }
    if (quotient != NULL) *quotient = value_inline(q);
    if (remainder != NULL) *remainder = value_inline(r);
    return;
  }
  ZView za(a), zb(b);
  ZResult q, r;
  mpz_fdiv_qr(q.get(), r.get(), za.get(), zb.get());
  if (quotient != NULL) *quotient = q.value();
  if (remainder != NULL) *remainder = r.value();
}

WordNumberValue WordNumberValue_mod_pow2(WordNumberValue a, int n)
{
  core_assert(n >= 0);
  if (value_is_inline(a) && n < 63) {
    return value_inline(a->num & (((int64_t)1 << n) - 1));
  }
  if (value_is_inline(a) && a->num >= 0) return value_inline(a->num);
  ZView za(a);
  ZResult r;
  mpz_fdiv_r_2exp(r.get(), za.get(), (mp_bitcnt_t)n);
  return r.value();
}

WordNumberValue WordNumberValue_mul_pow2(WordNumberValue a, int n)
{
  core_assert(n >= 0);
  if (value_is_inline(a) && n < 62) {
    int64_t limit = INT64_MAX >> n;
    if (a->num <= limit && a->num >= -limit) return value_inline(a->num * ((int64_t)1 << n));
  }
  ZView za(a);
  ZResult r;
  mpz_mul_2exp(r.get(), za.get(), (mp_bitcnt_t)n);
  return r.value();
}

WordNumberValue WordNumberValue_div_pow2(WordNumberValue a, int n)
{
  core_assert(n >= 0);
  if (value_is_inline(a)) {
    if (n >= 64) return value_inline(a->num < 0 ? -1 : 0);
    return value_inline(a->num >> n);
  }
  ZView za(a);
  ZResult r;
  mpz_fdiv_q_2exp(r.get(), za.get(), (mp_bitcnt_t)n);
  return r.value();
}

WordNumberValue WordNumberValue_add_pow2_if_negative(WordNumberValue a, int n)
{
  if (!WordNumberValue_less(a, NULL)) return WordNumberValue_copy(a);
  WordNumberValue p = WordNumberValue_pow2(n);
  WordNumberValue res = WordNumberValue_add(p, a);
  WordNumberValue_free(p);
  return res;
}

WordNumberValue WordNumberValue_and(WordNumberValue a, WordNumberValue b)
{
  if (value_is_inline(a) && value_is_inline(b)) return value_inline(a->num & b->num);
  return value_gmp_binop(mpz_and, a, b);
}

WordNumberValue WordNumberValue_or(WordNumberValue a, WordNumberValue b)
{
  if (value_is_inline(a) && value_is_inline(b)) return value_inline(a->num | b->num);
  return value_gmp_binop(mpz_ior, a, b);
}

WordNumberValue WordNumberValue_xor(WordNumberValue a, WordNumberValue b)
{
  if (value_is_inline(a) && value_is_inline(b)) return value_inline(a->num ^ b->num);
  return value_gmp_binop(mpz_xor, a, b);
}

WordNumberValue WordNumberValue_complement(WordNumberValue a)
{
  /* ~x is -2^63 only for x = 2^63 - 1, which must go to GMP form */
  if (value_is_inline(a) && a->num != INT64_MAX) return value_inline(~a->num);
  ZView za(a);
  ZResult r;
  mpz_com(r.get(), za.get());
  return r.value();
}

void WordNumberValue_set_bit(WordNumberValue a, int n, boolean on)
{
  core_assert(n >= 0);
  if (value_is_inline(a)) {
    if (n <= 62) {
      if (on) a->num |= (int64_t)1 << n;
      else a->num &= ~((int64_t)1 << n);
      if (int_fits_inline(a->num)) return;
    }
    else if (on == (a->num < 0)) {
      return; /* the bit already has that state */
    }
    /* the result leaves the inline range: move to GMP form */
    int64_t x = a->num;
    a->q = ALLOC(__mpq_struct, 1);
    mpq_init(a->q);
    mpz_set_si(mpq_numref(a->q), x);
    a->den = 0;
    if (n <= 62) return;
  }
  if (on) mpz_setbit(mpq_numref(a->q), (mp_bitcnt_t)n);
  else mpz_clrbit(mpq_numref(a->q), (mp_bitcnt_t)n);
  /* keep the canonical form: back inline when the result fits */
  mpz_srcptr z = mpq_numref(a->q);
  if (mpz_fits_slong_p(z) && int_fits_inline(mpz_get_si(z))) {
    int64_t x = mpz_get_si(z);
    mpq_clear(a->q);
    Mem_free(a->q);
    a->num = x;
    a->den = 1;
  }
}

boolean WordNumberValue_test_bit(WordNumberValue a, int n)
{
  core_assert(n >= 0);
  if (value_is_inline(a)) return n < 64 ? ((a->num >> n) & 1) != 0 : a->num < 0;
  return mpz_tstbit(mpq_numref(a->q), (mp_bitcnt_t)n) != 0;
}

boolean WordNumberValue_fits_bits(WordNumberValue a, int64_t n)
{
  if (value_is_inline(a)) {
    if (a->num < 0) return false;
    return n > 63 || (a->num >> n) == 0;
  }
  mpz_srcptr z = mpq_numref(a->q);
  return mpz_sgn(z) >= 0 && (int64_t)mpz_sizeinbase(z, 2) <= n;
}

boolean WordNumberValue_is_zero(WordNumberValue a)
{
  return value_is_inline(a) && a->num == 0;
}

boolean WordNumberValue_equal(WordNumberValue a, WordNumberValue b)
{
  if (value_is_inline(a) && value_is_inline(b)) return a->num == b->num;
  if (value_is_inline(a) != value_is_inline(b)) return false; /* canonical forms */
  return mpz_cmp(mpq_numref(a->q), mpq_numref(b->q)) == 0;
}

/* a < b; a null b stands for 0 */
boolean WordNumberValue_less(WordNumberValue a, WordNumberValue b)
{
  if (b == NULL) return value_is_inline(a) ? a->num < 0 : mpz_sgn(mpq_numref(a->q)) < 0;
  if (value_is_inline(a) && value_is_inline(b)) return a->num < b->num;
  ZView za(a), zb(b);
  return mpz_cmp(za.get(), zb.get()) < 0;
}

uint64_t WordNumberValue_get_unsigned(WordNumberValue a)
{
  if (value_is_inline(a)) return (uint64_t)a->num;
  mpz_srcptr z = mpq_numref(a->q);
  if (mpz_sgn(z) < 0) return 0;
  if (mpz_sizeinbase(z, 2) > 64) return UINT64_MAX;
  uint64_t res = 0;
  mpz_export(&res, NULL, -1, sizeof res, 0, 0, z);
  return res;
}

int64_t WordNumberValue_get_signed(WordNumberValue a)
{
  if (value_is_inline(a)) return a->num;
  /* GMP form lies outside -2^63 + 1 .. 2^63 - 1 */
  return mpz_sgn(mpq_numref(a->q)) < 0 ? INT64_MIN : INT64_MAX;
}

size_t WordNumberValue_hash(WordNumberValue a)
{
  if (value_is_inline(a)) return std::hash<int64_t>()(a->num);
  mpz_srcptr z = mpq_numref(a->q);
  size_t h = (size_t)mpz_sgn(z);
  for (size_t i = 0; i < mpz_size(z); ++i) {
    h = h * 1000003u ^ std::hash<uint64_t>()((uint64_t)mpz_getlimbn(z, (mp_size_t)i));
  }
  return h;
}

char* WordNumberValue_to_string(WordNumberValue a, int base)
{
  core_assert(base >= 2 && base <= 36);
  ZView za(a);
  char* text = ALLOC(char, mpz_sizeinbase(za.get(), base) + 2);
  mpz_get_str(text, base, za.get());
  for (char* p = text; *p != '\0'; ++p) *p = (char)toupper((unsigned char)*p);
  return text;
}
