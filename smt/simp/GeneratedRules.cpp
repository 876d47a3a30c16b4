/* The generated bit-vector rewrite rules of the standard simplifier.

   Each rule is one class, named after its description text; apply tests
   the pattern and the conditions before it builds anything, then builds
   its result through the simplifying constructors, last argument first,
   so that the result is itself simplified. */
#include <string>

#include "smt/TermManager.h"
#include "smt/simp/StdTermSimplifier.h"

namespace tblt {

namespace {

bool is_num(TermManager* tm, const Term* t) { return tm->is_number(t->symbol); }
bool value_of(TermManager* tm, const Term* t, Number& v) { return tm->is_number(t->symbol, &v); }
bool value_is(TermManager* tm, const Term* t, long k)
{
  Number v;
  return tm->is_number(t->symbol, &v) && v == Number(k);
}
bool width_of(TermManager* tm, const Term* t, uint64_t& w) { return tm->is_bv_type(t->get_type(), &w); }
/* A numeral whose value is 2^w - 1 for the width w of its own type. */
bool all_ones(TermManager* tm, const Term* t)
{
  Number v;
  uint64_t w = 0;
  return tm->is_number(t->symbol, &v) && width_of(tm, t, w) && v == bv_all_ones(w);
}
bool positive(TermManager* tm, const Term* t)
{
  Number v;
  return tm->is_number(t->symbol, &v) && Number(0L) < v;
}
bool power_of_two(TermManager* tm, const Term* t, uint64_t& n)
{
  Number v;
  return tm->is_number(t->symbol, &v) && bv_is_pow2(v, &n);
}
/* The numeral k (-1, 0, 1, 2, or a small amount) of width w. */
Term* num(TermManager* tm, long k, uint64_t w)
{
  Number v(k);
  if (k < 0) v += Number::pow2((unsigned long)w);
  return tm->make_bv_number(v, w);
}
/* The numeral k of the rewritten term's own width. */
bool own(TermManager* tm, Term* t, long k, Term*& out)
{
  uint64_t w = 0;
  if (!width_of(tm, t, w)) return false;
  out = num(tm, k, w);
  return true;
}
/* (x == 0) with the 0 of width w. */
bool eq_zero(TermManager* tm, Term* x, uint64_t w, Term*& out)
{
  Term* z = num(tm, 0, w);
  out = tm->make_equal(x, z);
  return true;
}
/* A shift by at least the width: 0. */
bool shift_out(TermManager* tm, Term* t, Term*& out)
{
  Number v;
  uint64_t w = 0;
  if (!value_of(tm, t->arg(1), v) || !width_of(tm, t->arg(0), w)) return false;
  if (!(v == Number((long)w)) && !(Number((long)w) < v)) return false;
  return own(tm, t, 0, out);
}
/* The amount of a rotation by n > w bits after one step: n - w, but never
   more than w + (n mod w), so that a huge amount is reduced in two steps
   rather than n / w nested ones. */
uint64_t reduced_amount(uint64_t n, uint64_t w)
{
  const uint64_t d = n - w;
  return d >= w ? w + n % w : d;
}
/* n1 + n2, reduced modulo w when the sum does not fit 64 bits. */
uint64_t amount_sum(uint64_t n1, uint64_t n2, uint64_t w)
{
  const uint64_t s = n1 + n2;
  if (s >= n1 || w == 0) return s;
  return n1 % w + n2 % w;
}

typedef Term* (TermManager::*Maker)(Term*, Term*);
typedef bool (TermManager::*Test)(const Symbol*, uint64_t*) const;
#define TESK_IS(name) static_cast<Test>(&TermManager::name)

/* op(concat(t1, t2), concat(t3, t4)) with w(t1) = w(t3):
   concat(op(t1, t3), op(t2, t4)). */
bool concat_pair(TermManager* tm, Term* t, Term*& out, Maker op)
{
  Term* a = t->arg(0);
  Term* b = t->arg(1);
  uint64_t w1 = 0, w3 = 0;
  if (!tm->is_bv_concat(a->symbol) || !tm->is_bv_concat(b->symbol)) return false;
  if (!width_of(tm, a->arg(0), w1) || !width_of(tm, b->arg(0), w3) || w1 != w3) return false;
  Term* low = (tm->*op)(a->arg(1), b->arg(1));
  Term* high = (tm->*op)(a->arg(0), b->arg(0));
  out = tm->make_bv_concat(high, low);
  return true;
}

/* extract(m, l, op(t1, t2)): op(extract(m, l, t1), extract(m, l, t2)). */
bool extract_pair(TermManager* tm, Term* t, Term*& out, Maker op, Test test)
{
  uint64_t m = 0, l = 0;
  Term* a = t->arg(0);
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !(tm->*test)(a->symbol, nullptr)) return false;
  Term* e2 = tm->make_bv_extract(m, l, a->arg(1));
  Term* e1 = tm->make_bv_extract(m, l, a->arg(0));
  out = (tm->*op)(e1, e2);
  return true;
}

/* Two products of the same three factors: a = t1 * (t2 * t3) (or
   (t1 * t2) * t3 with a_left), b = (u0 * u1) * u2 (or u0 * (u1 * u2)
   with b_right), u0, u1, u2 being the factors i0, i1, i2 of a. */
bool products(TermManager* tm, Term* t, Term*& out, bool a_left, bool b_right, int i0, int i1,
              int i2)
{
  Term* a = t->arg(0);
  Term* b = t->arg(1);
  if (!tm->is_bv_mul(a->symbol) || !tm->is_bv_mul(b->symbol)) return false;
  Term* s = a->arg(a_left ? 0 : 1);
  Term* r = b->arg(b_right ? 1 : 0);
  if (!tm->is_bv_mul(s->symbol) || !tm->is_bv_mul(r->symbol)) return false;
  Term* ts[3];
  Term* us[3];
  if (a_left) {
    ts[0] = s->arg(0), ts[1] = s->arg(1), ts[2] = a->arg(1);
  } else {
    ts[0] = a->arg(0), ts[1] = s->arg(0), ts[2] = s->arg(1);
  }
  if (b_right) {
    us[0] = b->arg(0), us[1] = r->arg(0), us[2] = r->arg(1);
  } else {
    us[0] = r->arg(0), us[1] = r->arg(1), us[2] = b->arg(1);
  }
  if (us[0] != ts[i0] || us[1] != ts[i1] || us[2] != ts[i2]) return false;
  out = tm->true_term;
  return true;
}

}  // namespace

#define A0 (t->arg(0))
#define A1 (t->arg(1))
#define NUM(x) is_num(tm, x)
#define VALUE(x, v) value_of(tm, x, v)
#define ZERO(x) value_is(tm, x, 0)
#define ONE(x) value_is(tm, x, 1)
#define ONES(x) all_ones(tm, x)
#define POSITIVE(x) positive(tm, x)
#define POW2(x, n) power_of_two(tm, x, n)
#define WIDTH(x, w) width_of(tm, x, w)
#define NEG(x) tm->is_bv_neg((x)->symbol)
#define NOT(x) tm->is_bv_not((x)->symbol)
#define ADD(x) tm->is_bv_add((x)->symbol)
#define MUL(x) tm->is_bv_mul((x)->symbol)
#define AND(x) tm->is_bv_and((x)->symbol)
#define OR(x) tm->is_bv_or((x)->symbol)
#define XOR(x) tm->is_bv_xor((x)->symbol)
#define LSHR(x) tm->is_bv_lshr((x)->symbol)
#define CONCAT(x) tm->is_bv_concat((x)->symbol)
#define ZEXT(x) tm->is_bv_zext((x)->symbol)
#define SEXT(x) tm->is_bv_sext((x)->symbol)

#define RULE(NAME, TAG, TEXT)                                                 \
  class NAME : public TermNormalizer::norm_fun {                              \
   public:                                                                    \
    int get_kind() const override { return (int)SymbolTag::TAG; }            \
    bool apply(TermManager* tm, Term* t, Term*& out) override;                \
    std::string get_name() const override { return TEXT; }                   \
    int get_equality_kind() const override { return 2; }                      \
  };                                                                          \
  bool NAME::apply([[maybe_unused]] TermManager* tm, Term* t, Term*& out)

/* 1. first is a bvneg; result is its operand */
RULE(GeneratedRewriteRule_bvneg_bvneg_t___WITH__TO_t, BV_NEG,
     "rewrite(bvneg(bvneg(t)), ) >> t")
{
  if (!NEG(A0)) return false;
  out = A0->arg(0);
  return true;
}

/* 2. first is a bvnot; result is its operand */
RULE(GeneratedRewriteRule_bvnot_bvnot_t___WITH__TO_t, BV_NOT,
     "rewrite(bvnot(bvnot(t)), ) >> t")
{
  if (!NOT(A0)) return false;
  out = A0->arg(0);
  return true;
}

/* 3. second is a numeral of value 0; result false */
RULE(GeneratedRewriteRule_bvult_t_0__WITH__TO_FALSE, BV_ULT,
     "rewrite(bvult(t, 0), (0 == 0)) >> false")
{
  if (!ZERO(A1)) return false;
  out = tm->false_term;
  return true;
}

/* 4. first is a numeral of value 0; w = w(second); result not(second = 0_w); builds 0_w, the equality, the negation */
RULE(GeneratedRewriteRule_bvult_0_t__WITH__TO_NOT__t_EQ_0__, BV_ULT,
     "rewrite(bvult(0, t), (0 == 0)) >> ~((t == 0))")
{
  uint64_t w = 0;
  if (!ZERO(A0) || !WIDTH(A1, w)) return false;
  Term* z = num(tm, 0, w);
  out = tm->make_not(tm->make_equal(A1, z));
  return true;
}

/* 5. second is a numeral of value 1; w = w(first); result (first = 0_w) */
RULE(GeneratedRewriteRule_bvult_t_1__WITH__TO__t_EQ_0_, BV_ULT,
     "rewrite(bvult(t, 1), (1 == 1)) >> (t == 0)")
{
  uint64_t w = 0;
  if (!ONE(A1) || !WIDTH(A0, w)) return false;
  Term* z = num(tm, 0, w);
  out = tm->make_equal(A0, z);
  return true;
}

/* 6. first is a numeral of value 2^w − 1 with w = w(first); result false */
RULE(GeneratedRewriteRule_bvult_ALL1_t__WITH__TO_FALSE, BV_ULT,
     "rewrite(bvult(-1, t), (-1 == -1)) >> false")
{
  if (!ONES(A0)) return false;
  out = tm->false_term;
  return true;
}

/* 7. second is a numeral of value 2^w − 1 with w = w(second); then v = w(first); result not(first = (2^v − 1)_v) */
RULE(GeneratedRewriteRule_bvult_t_ALL1__WITH__TO_NOT__t_EQ_ALL1__, BV_ULT,
     "rewrite(bvult(t, -1), (-1 == -1)) >> ~((t == -1))")
{
  uint64_t v = 0;
  if (!ONES(A1) || !WIDTH(A0, v)) return false;
  Term* m = num(tm, -1, v);
  out = tm->make_not(tm->make_equal(A0, m));
  return true;
}

/* 8. first and second are the same term; result false */
RULE(GeneratedRewriteRule_bvult_t_t_0__WITH_t_ID_t_0_TO_FALSE, BV_ULT,
     "rewrite(bvult(t, t_0), identity(t, t_0)) >> false")
{
  if (A0 != A1) return false;
  out = tm->false_term;
  return true;
}

/* 9. first and second are the same term; result true */
RULE(GeneratedRewriteRule_bvule_t_t_0__WITH_t_ID_t_0_TO_TRUE, BV_ULE,
     "rewrite(bvule(t, t_0), identity(t, t_0)) >> true")
{
  if (A0 != A1) return false;
  out = tm->true_term;
  return true;
}

/* 10. no test; result not(bvult(second, first)) */
RULE(GeneratedRewriteRule_bvule_t1_t2__WITH__TO_NOT_bvult_t2_t1__, BV_ULE,
     "rewrite(bvule(t1, t2), ) >> ~(bvult(t2, t1))")
{
  out = tm->make_not(tm->make_bv_ult(A1, A0));
  return true;
}

/* 11. same term; result false */
RULE(GeneratedRewriteRule_bvslt_t_t_0__WITH_t_ID_t_0_TO_FALSE, BV_SLT,
     "rewrite(bvslt(t, t_0), identity(t, t_0)) >> false")
{
  if (A0 != A1) return false;
  out = tm->false_term;
  return true;
}

/* 12. second is a numeral of value 0; w = w(first); result (extract(w − 1, w − 1, first) = 1_1); builds the one-bit numeral 1, then the extraction, then the equality */
RULE(GeneratedRewriteRule_bvslt_t_0__WITH___TO__extract_msb_msb_t__EQ_1_, BV_SLT,
     "rewrite(bvslt(t, 0), (0 == 0), msb=_size(t) - 1_) >> (extract(msb, msb, t) == 1)")
{
  uint64_t w = 0;
  if (!ZERO(A1) || !WIDTH(A0, w)) return false;
  Term* one = num(tm, 1, 1);
  Term* bit = tm->make_bv_extract(w - 1, w - 1, A0);
  out = tm->make_equal(bit, one);
  return true;
}

/* 13. same term; result true */
RULE(GeneratedRewriteRule_bvsle_t_t_0__WITH_t_ID_t_0_TO_TRUE, BV_SLE,
     "rewrite(bvsle(t, t_0), identity(t, t_0)) >> true")
{
  if (A0 != A1) return false;
  out = tm->true_term;
  return true;
}

/* 14. no test; result not(bvslt(second, first)) */
RULE(GeneratedRewriteRule_bvsle_t1_t2__WITH__TO_NOT_bvslt_t2_t1__, BV_SLE,
     "rewrite(bvsle(t1, t2), ) >> ~(bvslt(t2, t1))")
{
  out = tm->make_not(tm->make_bv_slt(A1, A0));
  return true;
}

/* 15. second is a numeral and first is not; result bvadd(second, first) */
RULE(GeneratedRewriteRule_bvadd_t_c__WITH___TO_bvadd_c_t_, BV_ADD,
     "rewrite(bvadd(t, c), const(c), ~const(t)) >> bvadd(c, t)")
{
  if (!NUM(A1) || NUM(A0)) return false;
  out = tm->make_bv_add(A1, A0);
  return true;
}

/* 16. first is not a numeral and id(second) < id(first); result bvadd(second, first) */
RULE(GeneratedRewriteRule_bvadd_t1_t2__WITH___TO_bvadd_t2_t1_, BV_ADD,
     "rewrite(bvadd(t1, t2), ~const(t1), prec(t2, t1)) >> bvadd(t2, t1)")
{
  if (NUM(A0) || !(A1->id < A0->id)) return false;
  out = tm->make_bv_add(A1, A0);
  return true;
}

/* 17. first is a numeral of value 0; result second */
RULE(GeneratedRewriteRule_bvadd_0_t__WITH__TO_t, BV_ADD,
     "rewrite(bvadd(0, t), (0 == 0)) >> t")
{
  if (!ZERO(A0)) return false;
  out = A1;
  return true;
}

/* 18. first is a bvneg whose operand is the same term as second; result 0 of own width */
RULE(GeneratedRewriteRule_bvadd_bvneg_t__t_0__WITH_t_ID_t_0_TO_0, BV_ADD,
     "rewrite(bvadd(bvneg(t), t_0), identity(t, t_0)) >> 0")
{
  if (!NEG(A0) || A0->arg(0) != A1) return false;
  return own(tm, t, 0, out);
}

/* 19. second is a bvneg whose operand is the same term as first; result 0 of own width */
RULE(GeneratedRewriteRule_bvadd_t_bvneg_t_0___WITH_t_ID_t_0_TO_0, BV_ADD,
     "rewrite(bvadd(t, bvneg(t_0)), identity(t, t_0)) >> 0")
{
  if (!NEG(A1) || A1->arg(0) != A0) return false;
  return own(tm, t, 0, out);
}

/* 20. second is a bvadd; first and the first operand of second are numerals; builds bvadd(c1, c2), then the sum with t */
RULE(GeneratedRewriteRule_bvadd_c1_bvadd_c2_t___WITH___TO_bvadd_bvadd_c1_c2__t_, BV_ADD,
     "rewrite(bvadd(c1, bvadd(c2, t)), const(c1), const(c2)) >> bvadd(bvadd(c1, c2), t)")
{
  if (!ADD(A1) || !NUM(A0) || !NUM(A1->arg(0))) return false;
  Term* c = tm->make_bv_add(A0, A1->arg(0));
  out = tm->make_bv_add(c, A1->arg(1));
  return true;
}

/* 21. first is a bvadd whose first operand is a numeral; t1 is its second operand, t2 is second */
RULE(GeneratedRewriteRule_bvadd_bvadd_c_t1__t2__WITH__TO_bvadd_c_bvadd_t1_t2__, BV_ADD,
     "rewrite(bvadd(bvadd(c, t1), t2), const(c)) >> bvadd(c, bvadd(t1, t2))")
{
  if (!ADD(A0) || !NUM(A0->arg(0))) return false;
  Term* s = tm->make_bv_add(A0->arg(1), A1);
  out = tm->make_bv_add(A0->arg(0), s);
  return true;
}

/* 22. second is a bvadd whose first operand is a numeral; t1 is its second operand, t2 is first */
RULE(GeneratedRewriteRule_bvadd_t2_bvadd_c_t1___WITH__TO_bvadd_c_bvadd_t1_t2__, BV_ADD,
     "rewrite(bvadd(t2, bvadd(c, t1)), const(c)) >> bvadd(c, bvadd(t1, t2))")
{
  if (!ADD(A1) || !NUM(A1->arg(0))) return false;
  Term* s = tm->make_bv_add(A1->arg(1), A0);
  out = tm->make_bv_add(A1->arg(0), s);
  return true;
}

/* 23. first and second are the same term and w(first) > 1; result bvmul(2_w, first) */
RULE(GeneratedRewriteRule_bvadd_t_t_0__WITH_t_ID_t_0__TO_bvmul_2_t_, BV_ADD,
     "rewrite(bvadd(t, t_0), identity(t, t_0), (size(t) > 1)) >> bvmul(2, t)")
{
  uint64_t w = 0;
  if (A0 != A1 || !WIDTH(A0, w) || w <= 1) return false;
  Term* two = num(tm, 2, w);
  out = tm->make_bv_mul(two, A0);
  return true;
}

/* 24. both operands are bvmul terms; the first operand of each is a numeral, and the two first operands are the same term */
RULE(GeneratedRewriteRule_bvadd_bvmul_c1_t1__bvmul_c2_t2___WITH___c1_ID_c2_TO_bvmul_c1_bvadd_t1_t2__, BV_ADD,
     "rewrite(bvadd(bvmul(c1, t1), bvmul(c2, t2)), const(c1), const(c2), identity(c1, c2)) >> bvmul(c1, bvadd(t1, t2))")
{
  if (!MUL(A0) || !MUL(A1) || !NUM(A0->arg(0)) || !NUM(A1->arg(0)) || A0->arg(0) != A1->arg(0))
    return false;
  Term* s = tm->make_bv_add(A0->arg(1), A1->arg(1));
  out = tm->make_bv_mul(A0->arg(0), s);
  return true;
}

/* 25. both operands are bvmul terms with numeral first operands and the same second operand; builds bvadd(c1, c2), then the product */
RULE(GeneratedRewriteRule_bvadd_bvmul_c1_t__bvmul_c2_t_0___WITH___t_ID_t_0_TO_bvmul_bvadd_c1_c2__t_, BV_ADD,
     "rewrite(bvadd(bvmul(c1, t), bvmul(c2, t_0)), const(c1), const(c2), identity(t, t_0)) >> bvmul(bvadd(c1, c2), t)")
{
  if (!MUL(A0) || !MUL(A1) || !NUM(A0->arg(0)) || !NUM(A1->arg(0)) || A0->arg(1) != A1->arg(1))
    return false;
  Term* c = tm->make_bv_add(A0->arg(0), A1->arg(0));
  out = tm->make_bv_mul(c, A0->arg(1));
  return true;
}

/* 26. both operands are bvmul terms; first operand of the first product is the same term as first operand of the second */
RULE(GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t_0_t3___WITH_t1_ID_t_0_TO_bvmul_t1_bvadd_t2_t3__, BV_ADD,
     "rewrite(bvadd(bvmul(t1, t2), bvmul(t_0, t3)), identity(t1, t_0)) >> bvmul(t1, bvadd(t2, t3))")
{
  if (!MUL(A0) || !MUL(A1) || A0->arg(0) != A1->arg(0)) return false;
  Term* s = tm->make_bv_add(A0->arg(1), A1->arg(1));
  out = tm->make_bv_mul(A0->arg(0), s);
  return true;
}

/* 27. as 26, with the second product's second operand */
RULE(GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t3_t_0___WITH_t1_ID_t_0_TO_bvmul_t1_bvadd_t2_t3__, BV_ADD,
     "rewrite(bvadd(bvmul(t1, t2), bvmul(t3, t_0)), identity(t1, t_0)) >> bvmul(t1, bvadd(t2, t3))")
{
  if (!MUL(A0) || !MUL(A1) || A0->arg(0) != A1->arg(1)) return false;
  Term* s = tm->make_bv_add(A0->arg(1), A1->arg(0));
  out = tm->make_bv_mul(A0->arg(0), s);
  return true;
}

/* 28. as 26, with the first product's second operand and the second product's first */
RULE(GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t_0_t3___WITH_t2_ID_t_0_TO_bvmul_t2_bvadd_t1_t3__, BV_ADD,
     "rewrite(bvadd(bvmul(t1, t2), bvmul(t_0, t3)), identity(t2, t_0)) >> bvmul(t2, bvadd(t1, t3))")
{
  if (!MUL(A0) || !MUL(A1) || A0->arg(1) != A1->arg(0)) return false;
  Term* s = tm->make_bv_add(A0->arg(0), A1->arg(1));
  out = tm->make_bv_mul(A0->arg(1), s);
  return true;
}

/* 29. as 26, with both second operands */
RULE(GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t3_t_0___WITH_t2_ID_t_0_TO_bvmul_t2_bvadd_t1_t3__, BV_ADD,
     "rewrite(bvadd(bvmul(t1, t2), bvmul(t3, t_0)), identity(t2, t_0)) >> bvmul(t2, bvadd(t1, t3))")
{
  if (!MUL(A0) || !MUL(A1) || A0->arg(1) != A1->arg(1)) return false;
  Term* s = tm->make_bv_add(A0->arg(0), A1->arg(0));
  out = tm->make_bv_mul(A0->arg(1), s);
  return true;
}

/* 30. w(first) = 1; result bvxor(first, second) */
RULE(GeneratedRewriteRule_bvadd_t1_t2__WITH__TO_bvxor_t1_t2_, BV_ADD,
     "rewrite(bvadd(t1, t2), (size(t1) == 1)) >> bvxor(t1, t2)")
{
  uint64_t w = 0;
  if (!WIDTH(A0, w) || w != 1) return false;
  out = tm->make_bv_xor(A0, A1);
  return true;
}

/* 31. first and second are the same term; result 0 of own width */
RULE(GeneratedRewriteRule_bvsub_t_t_0__WITH_t_ID_t_0_TO_0, BV_SUB,
     "rewrite(bvsub(t, t_0), identity(t, t_0)) >> 0")
{
  if (A0 != A1) return false;
  return own(tm, t, 0, out);
}

/* 32. no test; result bvadd(first, bvneg(second)) */
RULE(GeneratedRewriteRule_bvsub_t1_t2__WITH__TO_bvadd_t1_bvneg_t2__, BV_SUB,
     "rewrite(bvsub(t1, t2), ) >> bvadd(t1, bvneg(t2))")
{
  Term* n = tm->make_bv_neg(A1);
  out = tm->make_bv_add(A0, n);
  return true;
}

/* 33. second is a numeral and first is not; result bvmul(second, first) */
RULE(GeneratedRewriteRule_bvmul_t_c__WITH___TO_bvmul_c_t_, BV_MUL,
     "rewrite(bvmul(t, c), const(c), ~const(t)) >> bvmul(c, t)")
{
  if (!NUM(A1) || NUM(A0)) return false;
  out = tm->make_bv_mul(A1, A0);
  return true;
}

/* 34. first is not a numeral and id(second) < id(first); result bvmul(second, first) */
RULE(GeneratedRewriteRule_bvmul_t1_t2__WITH___TO_bvmul_t2_t1_, BV_MUL,
     "rewrite(bvmul(t1, t2), ~const(t1), prec(t2, t1)) >> bvmul(t2, t1)")
{
  if (NUM(A0) || !(A1->id < A0->id)) return false;
  out = tm->make_bv_mul(A1, A0);
  return true;
}

/* 35. first is a numeral of value 0; result 0 of own width */
RULE(GeneratedRewriteRule_bvmul_0_t__WITH__TO_0, BV_MUL,
     "rewrite(bvmul(0, t), (0 == 0)) >> 0")
{
  if (!ZERO(A0)) return false;
  return own(tm, t, 0, out);
}

/* 36. first is a numeral of value 1; result second */
RULE(GeneratedRewriteRule_bvmul_1_t__WITH__TO_t, BV_MUL,
     "rewrite(bvmul(1, t), (1 == 1)) >> t")
{
  if (!ONE(A0)) return false;
  out = A1;
  return true;
}

/* 37. first is a numeral of value 2^w − 1 with w = w(first); result bvneg(second) */
RULE(GeneratedRewriteRule_bvmul_ALL1_t__WITH__TO_bvneg_t_, BV_MUL,
     "rewrite(bvmul(-1, t), (-1 == -1)) >> bvneg(t)")
{
  if (!ONES(A0)) return false;
  out = tm->make_bv_neg(A1);
  return true;
}

/* 38. second is a numeral of value 2^w − 1 with w = w(second); result bvneg(first) */
RULE(GeneratedRewriteRule_bvmul_t_ALL1__WITH__TO_bvneg_t_, BV_MUL,
     "rewrite(bvmul(t, -1), (-1 == -1)) >> bvneg(t)")
{
  if (!ONES(A1)) return false;
  out = tm->make_bv_neg(A0);
  return true;
}

/* 39. first is a numeral of value 2^n (n ≥ 0); w = w(second); result bvlshl(second, n_w) */
RULE(GeneratedRewriteRule_bvmul_t1_t2__WITH__TO_bvlshl_t2_n_, BV_MUL,
     "rewrite(bvmul(t1, t2), pow2(t1, n)) >> bvlshl(t2, n)")
{
  uint64_t n = 0, w = 0;
  if (!POW2(A0, n) || !WIDTH(A1, w)) return false;
  Term* k = num(tm, (long)n, w);
  out = tm->make_bv_lshl(A1, k);
  return true;
}

/* 40. second is a numeral of value 2^n; w = w(first); result bvlshl(first, n_w) */
RULE(GeneratedRewriteRule_bvmul_t1_t2__WITH__TO_bvlshl_t1_n_, BV_MUL,
     "rewrite(bvmul(t1, t2), pow2(t2, n)) >> bvlshl(t1, n)")
{
  uint64_t n = 0, w = 0;
  if (!POW2(A1, n) || !WIDTH(A0, w)) return false;
  Term* k = num(tm, (long)n, w);
  out = tm->make_bv_lshl(A0, k);
  return true;
}

/* 41. second is a bvadd; first and the first operand of second are numerals; builds bvmul(c1, t), then bvmul(c1, c2), then the sum */
RULE(GeneratedRewriteRule_bvmul_c1_bvadd_c2_t___WITH___TO_bvadd_bvmul_c1_c2__bvmul_c1_t__, BV_MUL,
     "rewrite(bvmul(c1, bvadd(c2, t)), const(c1), const(c2)) >> bvadd(bvmul(c1, c2), bvmul(c1, t))")
{
  if (!ADD(A1) || !NUM(A0) || !NUM(A1->arg(0))) return false;
  Term* p2 = tm->make_bv_mul(A0, A1->arg(1));
  Term* p1 = tm->make_bv_mul(A0, A1->arg(0));
  out = tm->make_bv_add(p1, p2);
  return true;
}

/* 42. second is a bvmul; first and the first operand of second are numerals */
RULE(GeneratedRewriteRule_bvmul_c1_bvmul_c2_t___WITH___TO_bvmul_bvmul_c1_c2__t_, BV_MUL,
     "rewrite(bvmul(c1, bvmul(c2, t)), const(c1), const(c2)) >> bvmul(bvmul(c1, c2), t)")
{
  if (!MUL(A1) || !NUM(A0) || !NUM(A1->arg(0))) return false;
  Term* c = tm->make_bv_mul(A0, A1->arg(0));
  out = tm->make_bv_mul(c, A1->arg(1));
  return true;
}

/* 43. second is a bvmul whose first operand is a numeral; t1 is first, t2 the second operand of second */
RULE(GeneratedRewriteRule_bvmul_t1_bvmul_c_t2___WITH__TO_bvmul_c_bvmul_t1_t2__, BV_MUL,
     "rewrite(bvmul(t1, bvmul(c, t2)), const(c)) >> bvmul(c, bvmul(t1, t2))")
{
  if (!MUL(A1) || !NUM(A1->arg(0))) return false;
  Term* p = tm->make_bv_mul(A0, A1->arg(1));
  out = tm->make_bv_mul(A1->arg(0), p);
  return true;
}

/* 44. first is a bvmul whose first operand is a numeral; t2 is its second operand, t1 is second */
RULE(GeneratedRewriteRule_bvmul_bvmul_c_t2__t1__WITH__TO_bvmul_c_bvmul_t1_t2__, BV_MUL,
     "rewrite(bvmul(bvmul(c, t2), t1), const(c)) >> bvmul(c, bvmul(t1, t2))")
{
  if (!MUL(A0) || !NUM(A0->arg(0))) return false;
  Term* p = tm->make_bv_mul(A1, A0->arg(1));
  out = tm->make_bv_mul(A0->arg(0), p);
  return true;
}

/* 45. second is a numeral of value 1; result first */
RULE(GeneratedRewriteRule_bvudiv_t_1__WITH__TO_t, BV_UDIV,
     "rewrite(bvudiv(t, 1), (1 == 1)) >> t")
{
  if (!ONE(A1)) return false;
  out = A0;
  return true;
}

/* 46. second is a numeral of value 2^n; w = w(first); result bvlshr(first, n_w) */
RULE(GeneratedRewriteRule_bvudiv_t1_t2__WITH__TO_bvlshr_t1_n_, BV_UDIV,
     "rewrite(bvudiv(t1, t2), pow2(t2, n)) >> bvlshr(t1, n)")
{
  uint64_t n = 0, w = 0;
  if (!POW2(A1, n) || !WIDTH(A0, w)) return false;
  Term* k = num(tm, (long)n, w);
  out = tm->make_bv_lshr(A0, k);
  return true;
}

/* 47. second is a numeral of value 1; result first */
RULE(GeneratedRewriteRule_bvsdiv_t_1__WITH__TO_t, BV_SDIV,
     "rewrite(bvsdiv(t, 1), (1 == 1)) >> t")
{
  if (!ONE(A1)) return false;
  out = A0;
  return true;
}

/* 48. second is a numeral of value 1; result 0 of own width */
RULE(GeneratedRewriteRule_bvurem_t_1__WITH__TO_0, BV_UREM,
     "rewrite(bvurem(t, 1), (1 == 1)) >> 0")
{
  if (!ONE(A1)) return false;
  return own(tm, t, 0, out);
}

/* 49. second is a numeral of value 1; result 0 of own width */
RULE(GeneratedRewriteRule_bvsrem_t_1__WITH__TO_0, BV_SREM,
     "rewrite(bvsrem(t, 1), (1 == 1)) >> 0")
{
  if (!ONE(A1)) return false;
  return own(tm, t, 0, out);
}

/* 50. first is a numeral of value 0; result 0 of own width */
RULE(GeneratedRewriteRule_bvlshl_0_t__WITH__TO_0, BV_LSHL,
     "rewrite(bvlshl(0, t), (0 == 0)) >> 0")
{
  if (!ZERO(A0)) return false;
  return own(tm, t, 0, out);
}

/* 51. second is a numeral of value 0; result first */
RULE(GeneratedRewriteRule_bvlshl_t_0__WITH__TO_t, BV_LSHL,
     "rewrite(bvlshl(t, 0), (0 == 0)) >> t")
{
  if (!ZERO(A1)) return false;
  out = A0;
  return true;
}

/* 52. second is a numeral of value v; w = w(first); w = v or w < v, compared as `tblt::Number` values; result 0 of own width */
RULE(GeneratedRewriteRule_bvlshl_t1_t2__WITH__TO_0, BV_LSHL,
     "rewrite(bvlshl(t1, t2), (size(t1) <= t2)) >> 0")
{
  return shift_out(tm, t, out);
}

/* 53. first is a bvor and second a numeral; builds bvlshl(t2, c), then bvlshl(t1, c), then their bvor */
RULE(GeneratedRewriteRule_bvlshl_bvor_t1_t2__c__WITH__TO_bvor_bvlshl_t1_c__bvlshl_t2_c__, BV_LSHL,
     "rewrite(bvlshl(bvor(t1, t2), c), const(c)) >> bvor(bvlshl(t1, c), bvlshl(t2, c))")
{
  if (!OR(A0) || !NUM(A1)) return false;
  Term* r2 = tm->make_bv_lshl(A0->arg(1), A1);
  Term* r1 = tm->make_bv_lshl(A0->arg(0), A1);
  out = tm->make_bv_or(r1, r2);
  return true;
}

/* 54. first is a bvand and second a numeral; same build order */
RULE(GeneratedRewriteRule_bvlshl_bvand_t1_t2__c__WITH__TO_bvand_bvlshl_t1_c__bvlshl_t2_c__, BV_LSHL,
     "rewrite(bvlshl(bvand(t1, t2), c), const(c)) >> bvand(bvlshl(t1, c), bvlshl(t2, c))")
{
  if (!AND(A0) || !NUM(A1)) return false;
  Term* r2 = tm->make_bv_lshl(A0->arg(1), A1);
  Term* r1 = tm->make_bv_lshl(A0->arg(0), A1);
  out = tm->make_bv_and(r1, r2);
  return true;
}

/* 55. first is a numeral of value 0; result 0 of own width */
RULE(GeneratedRewriteRule_bvlshr_0_t__WITH__TO_0, BV_LSHR,
     "rewrite(bvlshr(0, t), (0 == 0)) >> 0")
{
  if (!ZERO(A0)) return false;
  return own(tm, t, 0, out);
}

/* 56. second is a numeral of value 0; result first */
RULE(GeneratedRewriteRule_bvlshr_t_0__WITH__TO_t, BV_LSHR,
     "rewrite(bvlshr(t, 0), (0 == 0)) >> t")
{
  if (!ZERO(A1)) return false;
  out = A0;
  return true;
}

/* 57. as 52 */
RULE(GeneratedRewriteRule_bvlshr_t1_t2__WITH__TO_0, BV_LSHR,
     "rewrite(bvlshr(t1, t2), (size(t1) <= t2)) >> 0")
{
  return shift_out(tm, t, out);
}

/* 58. first is a bvor and second a numeral */
RULE(GeneratedRewriteRule_bvlshr_bvor_t1_t2__c__WITH__TO_bvor_bvlshr_t1_c__bvlshr_t2_c__, BV_LSHR,
     "rewrite(bvlshr(bvor(t1, t2), c), const(c)) >> bvor(bvlshr(t1, c), bvlshr(t2, c))")
{
  if (!OR(A0) || !NUM(A1)) return false;
  Term* r2 = tm->make_bv_lshr(A0->arg(1), A1);
  Term* r1 = tm->make_bv_lshr(A0->arg(0), A1);
  out = tm->make_bv_or(r1, r2);
  return true;
}

/* 59. first is a bvand and second a numeral */
RULE(GeneratedRewriteRule_bvlshr_bvand_t1_t2__c__WITH__TO_bvand_bvlshr_t1_c__bvlshr_t2_c__, BV_LSHR,
     "rewrite(bvlshr(bvand(t1, t2), c), const(c)) >> bvand(bvlshr(t1, c), bvlshr(t2, c))")
{
  if (!AND(A0) || !NUM(A1)) return false;
  Term* r2 = tm->make_bv_lshr(A0->arg(1), A1);
  Term* r1 = tm->make_bv_lshr(A0->arg(0), A1);
  out = tm->make_bv_and(r1, r2);
  return true;
}

/* 60. first is a bvxor and second a numeral */
RULE(GeneratedRewriteRule_bvlshr_bvxor_t1_t2__c__WITH__TO_bvxor_bvlshr_t1_c__bvlshr_t2_c__, BV_LSHR,
     "rewrite(bvlshr(bvxor(t1, t2), c), const(c)) >> bvxor(bvlshr(t1, c), bvlshr(t2, c))")
{
  if (!XOR(A0) || !NUM(A1)) return false;
  Term* r2 = tm->make_bv_lshr(A0->arg(1), A1);
  Term* r1 = tm->make_bv_lshr(A0->arg(0), A1);
  out = tm->make_bv_xor(r1, r2);
  return true;
}

/* 61. first is a numeral of value 0; result 0 of own width */
RULE(GeneratedRewriteRule_bvashr_0_t__WITH__TO_0, BV_ASHR,
     "rewrite(bvashr(0, t), (0 == 0)) >> 0")
{
  if (!ZERO(A0)) return false;
  return own(tm, t, 0, out);
}

/* 62. first is a numeral of value 2^w − 1 with w = w(first); result the all-ones numeral of own width */
RULE(GeneratedRewriteRule_bvashr_ALL1_t__WITH__TO_ALL1, BV_ASHR,
     "rewrite(bvashr(-1, t), (-1 == -1)) >> -1")
{
  if (!ONES(A0)) return false;
  return own(tm, t, -1, out);
}

/* 63. second is a numeral of value 0; result first */
RULE(GeneratedRewriteRule_bvashr_t_0__WITH__TO_t, BV_ASHR,
     "rewrite(bvashr(t, 0), (0 == 0)) >> t")
{
  if (!ZERO(A1)) return false;
  out = A0;
  return true;
}

/* 64. first is a bvashr; its second operand c1 and second c2 are numerals; w = w(t), t being the first operand of first; s = value(c1) + value(c2) by exact Number addition; the condition holds when s < 2^w, tested as: for s held in a machine word, w > 63 or s shifted right logically by w bits is 0; for s in arbitrary precision, w is at least the number of base-2 digits of s; builds bvadd(c1, c2), then bvashr(t, that sum) */
RULE(GeneratedRewriteRule_bvashr_bvashr_t_c1__c2__WITH____TO_bvashr_t_bvadd_c1_c2__, BV_ASHR,
     "rewrite(bvashr(bvashr(t, c1), c2), const(c1), const(c2), fits(size(t), _c1 + c2_)) >> bvashr(t, bvadd(c1, c2))")
{
  Number c1, c2;
  uint64_t w = 0;
  if (!tm->is_bv_ashr(A0->symbol) || !VALUE(A0->arg(1), c1) || !VALUE(A1, c2)) return false;
  if (!WIDTH(A0->arg(0), w) || bv_bit_length(c1 + c2) > w) return false;
  Term* s = tm->make_bv_add(A0->arg(1), A1);
  out = tm->make_bv_ashr(A0->arg(0), s);
  return true;
}

/* 65. t's symbol is a left rotation with amount 0; result its operand */
RULE(GeneratedRewriteRule_bvrol_n_1_t__WITH__TO_t, BV_ROL,
     "rewrite(bvrol(n_1, t), (n_1 == 0)) >> t")
{
  uint64_t n = 0;
  if (!tm->is_bv_rol(t->symbol, &n) || n != 0) return false;
  out = A0;
  return true;
}

/* 66. t's symbol is a left rotation with amount n, and n = w(operand) as unsigned 64-bit numbers; result the operand */
RULE(GeneratedRewriteRule_bvrol_n_t__WITH__TO_t, BV_ROL,
     "rewrite(bvrol(n, t), (n == size(t))) >> t")
{
  uint64_t n = 0, w = 0;
  if (!tm->is_bv_rol(t->symbol, &n) || !WIDTH(A0, w) || n != w) return false;
  out = A0;
  return true;
}

/* 67. amount n and w = w(operand) with w < n; result the left rotation of the operand by n − w */
RULE(GeneratedRewriteRule_bvrol_n_t__WITH___TO_bvrol_w2_t_, BV_ROL,
     "rewrite(bvrol(n, t), (size(t) < n), w2=_n - size(t)_) >> bvrol(w2, t)")
{
  uint64_t n = 0, w = 0;
  if (!tm->is_bv_rol(t->symbol, &n) || !WIDTH(A0, w) || !(w < n)) return false;
  out = tm->make_bv_rotate_left(reduced_amount(n, w), A0);
  return true;
}

/* 68. t's symbol is a left rotation and so is its operand's symbol; result the left rotation of the inner operand by the sum of the two amounts */
RULE(GeneratedRewriteRule_bvrol_n1_bvrol_n2_t___WITH__TO_bvrol_w_t_, BV_ROL,
     "rewrite(bvrol(n1, bvrol(n2, t)), w=_n1 + n2_) >> bvrol(w, t)")
{
  uint64_t n1 = 0, n2 = 0, w = 0;
  if (!tm->is_bv_rol(t->symbol, &n1) || !tm->is_bv_rol(A0->symbol, &n2, &w)) return false;
  out = tm->make_bv_rotate_left(amount_sum(n1, n2, w), A0->arg(0));
  return true;
}

/* 69. as 65, right rotation */
RULE(GeneratedRewriteRule_bvror_n_2_t__WITH__TO_t, BV_ROR,
     "rewrite(bvror(n_2, t), (n_2 == 0)) >> t")
{
  uint64_t n = 0;
  if (!tm->is_bv_ror(t->symbol, &n) || n != 0) return false;
  out = A0;
  return true;
}

/* 70. as 66, right rotation */
RULE(GeneratedRewriteRule_bvror_n_t__WITH__TO_t, BV_ROR,
     "rewrite(bvror(n, t), (n == size(t))) >> t")
{
  uint64_t n = 0, w = 0;
  if (!tm->is_bv_ror(t->symbol, &n) || !WIDTH(A0, w) || n != w) return false;
  out = A0;
  return true;
}

/* 71. as 67, right rotation */
RULE(GeneratedRewriteRule_bvror_n_t__WITH___TO_bvror_w2_t_, BV_ROR,
     "rewrite(bvror(n, t), (size(t) < n), w2=_n - size(t)_) >> bvror(w2, t)")
{
  uint64_t n = 0, w = 0;
  if (!tm->is_bv_ror(t->symbol, &n) || !WIDTH(A0, w) || !(w < n)) return false;
  out = tm->make_bv_rotate_right(reduced_amount(n, w), A0);
  return true;
}

/* 72. as 68, right rotation */
RULE(GeneratedRewriteRule_bvror_n1_bvror_n2_t___WITH__TO_bvror_w_t_, BV_ROR,
     "rewrite(bvror(n1, bvror(n2, t)), w=_n1 + n2_) >> bvror(w, t)")
{
  uint64_t n1 = 0, n2 = 0, w = 0;
  if (!tm->is_bv_ror(t->symbol, &n1) || !tm->is_bv_ror(A0->symbol, &n2, &w)) return false;
  out = tm->make_bv_rotate_right(amount_sum(n1, n2, w), A0->arg(0));
  return true;
}

/* 73. second a numeral, first not: bvand(second, first) */
RULE(GeneratedRewriteRule_bvand_t_c__WITH___TO_bvand_c_t_, BV_AND,
     "rewrite(bvand(t, c), const(c), ~const(t)) >> bvand(c, t)")
{
  if (!NUM(A1) || NUM(A0)) return false;
  out = tm->make_bv_and(A1, A0);
  return true;
}

/* 74. first not a numeral and id(second) < id(first): the operands swapped */
RULE(GeneratedRewriteRule_bvand_t1_t2__WITH___TO_bvand_t2_t1_, BV_AND,
     "rewrite(bvand(t1, t2), ~const(t1), prec(t2, t1)) >> bvand(t2, t1)")
{
  if (NUM(A0) || !(A1->id < A0->id)) return false;
  out = tm->make_bv_and(A1, A0);
  return true;
}

/* 75. first is the numeral 0: the numeral 0 of the term's width */
RULE(GeneratedRewriteRule_bvand_0_t__WITH__TO_0, BV_AND,
     "rewrite(bvand(0, t), (0 == 0)) >> 0")
{
  if (!ZERO(A0)) return false;
  return own(tm, t, 0, out);
}

/* 76. first is all ones in its own width: the second operand */
RULE(GeneratedRewriteRule_bvand_ALL1_t__WITH__TO_t, BV_AND,
     "rewrite(bvand(-1, t), (-1 == -1)) >> t")
{
  if (!ONES(A0)) return false;
  out = A1;
  return true;
}

/* 77. both operands the same term: that term */
RULE(GeneratedRewriteRule_bvand_t_t_0__WITH_t_ID_t_0_TO_t, BV_AND,
     "rewrite(bvand(t, t_0), identity(t, t_0)) >> t")
{
  if (A0 != A1) return false;
  out = A0;
  return true;
}

/* 78. second is bvnot of the first: the numeral 0 of the term's width */
RULE(GeneratedRewriteRule_bvand_t_bvnot_t_0___WITH_t_ID_t_0_TO_0, BV_AND,
     "rewrite(bvand(t, bvnot(t_0)), identity(t, t_0)) >> 0")
{
  if (!NOT(A1) || A1->arg(0) != A0) return false;
  return own(tm, t, 0, out);
}

/* 79. first is bvnot of the second: the numeral 0 of the term's width */
RULE(GeneratedRewriteRule_bvand_bvnot_t__t_0__WITH_t_ID_t_0_TO_0, BV_AND,
     "rewrite(bvand(bvnot(t), t_0), identity(t, t_0)) >> 0")
{
  if (!NOT(A0) || A0->arg(0) != A1) return false;
  return own(tm, t, 0, out);
}

/* 80. second is a concatenation of t1 (high) and t2 (low), first a numeral c; with the bit-vector widths of c and of t2 known: concat(bvand(extract(size(c) − 1, size(t2), c), t1), bvand(extract(size(t2) − 1, 0, c), t2)); n_3 is 0 */
RULE(GeneratedRewriteRule_bvand_c_concat_t1_t2___WITH_____TO_concat_bvand_extract_w_w2_c__t1__bvand_extract_w3_n_3_c__t2__, BV_AND,
     "rewrite(bvand(c, concat(t1, t2)), const(c), w=_size(c) - 1_, w2=size(t2), w3=_size(t2) - 1_) >> concat(bvand(extract(w, w2, c), t1), bvand(extract(w3, n_3, c), t2))")
{
  uint64_t wc = 0, w2 = 0;
  if (!CONCAT(A1) || !NUM(A0) || !WIDTH(A0, wc) || !WIDTH(A1->arg(1), w2)) return false;
  Term* low_c = tm->make_bv_extract(w2 - 1, 0, A0);
  Term* low = tm->make_bv_and(low_c, A1->arg(1));
  Term* high_c = tm->make_bv_extract(wc - 1, w2, A0);
  Term* high = tm->make_bv_and(high_c, A1->arg(0));
  out = tm->make_bv_concat(high, low);
  return true;
}

/* 81. tested in this order: second is a bvor, its first operand a bvand, its second operand a bvand, then c1, c2 and c3 numerals; the result as the text, so the numeral products c1 AND c2 and c1 AND c3 are folded when built */
RULE(GeneratedRewriteRule_bvand_c1_bvor_bvand_c2_t1__bvand_c3_t2____WITH____TO_bvor_bvand_bvand_c1_c2__t1__bvand_bvand_c1_c3__t2__, BV_AND,
     "rewrite(bvand(c1, bvor(bvand(c2, t1), bvand(c3, t2))), const(c1), const(c2), const(c3)) >> bvor(bvand(bvand(c1, c2), t1), bvand(bvand(c1, c3), t2))")
{
  if (!OR(A1) || !AND(A1->arg(0)) || !AND(A1->arg(1)) || !NUM(A0) || !NUM(A1->arg(0)->arg(0)) ||
      !NUM(A1->arg(1)->arg(0)))
    return false;
  Term* c13 = tm->make_bv_and(A0, A1->arg(1)->arg(0));
  Term* r2 = tm->make_bv_and(c13, A1->arg(1)->arg(1));
  Term* c12 = tm->make_bv_and(A0, A1->arg(0)->arg(0));
  Term* r1 = tm->make_bv_and(c12, A1->arg(0)->arg(1));
  out = tm->make_bv_or(r1, r2);
  return true;
}

/* 82. second is a bvand, first a numeral, the second's first operand a numeral: bvand of the folded numeral and t */
RULE(GeneratedRewriteRule_bvand_c1_bvand_c2_t___WITH___TO_bvand_bvand_c1_c2__t_, BV_AND,
     "rewrite(bvand(c1, bvand(c2, t)), const(c1), const(c2)) >> bvand(bvand(c1, c2), t)")
{
  if (!AND(A1) || !NUM(A0) || !NUM(A1->arg(0))) return false;
  Term* c = tm->make_bv_and(A0, A1->arg(0));
  out = tm->make_bv_and(c, A1->arg(1));
  return true;
}

/* 83. both operands concatenations, t1 and t3 of bit-vector types of equal width: as the text */
RULE(GeneratedRewriteRule_bvand_concat_t1_t2__concat_t3_t4___WITH__TO_concat_bvand_t1_t3__bvand_t2_t4__, BV_AND,
     "rewrite(bvand(concat(t1, t2), concat(t3, t4)), (size(t1) == size(t3))) >> concat(bvand(t1, t3), bvand(t2, t4))")
{
  return concat_pair(tm, t, out, &TermManager::make_bv_and);
}

/* 84. as rule 73 with bvor */
RULE(GeneratedRewriteRule_bvor_t_c__WITH___TO_bvor_c_t_, BV_OR,
     "rewrite(bvor(t, c), const(c), ~const(t)) >> bvor(c, t)")
{
  if (!NUM(A1) || NUM(A0)) return false;
  out = tm->make_bv_or(A1, A0);
  return true;
}

/* 85. as rule 74 with bvor */
RULE(GeneratedRewriteRule_bvor_t1_t2__WITH___TO_bvor_t2_t1_, BV_OR,
     "rewrite(bvor(t1, t2), ~const(t1), prec(t2, t1)) >> bvor(t2, t1)")
{
  if (NUM(A0) || !(A1->id < A0->id)) return false;
  out = tm->make_bv_or(A1, A0);
  return true;
}

/* 86. first is the numeral 0: the second operand */
RULE(GeneratedRewriteRule_bvor_0_t__WITH__TO_t, BV_OR,
     "rewrite(bvor(0, t), (0 == 0)) >> t")
{
  if (!ZERO(A0)) return false;
  out = A1;
  return true;
}

/* 87. first is all ones in its own width: the all-ones numeral of the term's width */
RULE(GeneratedRewriteRule_bvor_ALL1_t__WITH__TO_ALL1, BV_OR,
     "rewrite(bvor(-1, t), (-1 == -1)) >> -1")
{
  if (!ONES(A0)) return false;
  return own(tm, t, -1, out);
}

/* 88. both operands the same term: that term */
RULE(GeneratedRewriteRule_bvor_t_t_0__WITH_t_ID_t_0_TO_t, BV_OR,
     "rewrite(bvor(t, t_0), identity(t, t_0)) >> t")
{
  if (A0 != A1) return false;
  out = A0;
  return true;
}

/* 89. as rule 82 with bvor */
RULE(GeneratedRewriteRule_bvor_c1_bvor_c2_t___WITH___TO_bvor_bvor_c1_c2__t_, BV_OR,
     "rewrite(bvor(c1, bvor(c2, t)), const(c1), const(c2)) >> bvor(bvor(c1, c2), t)")
{
  if (!OR(A1) || !NUM(A0) || !NUM(A1->arg(0))) return false;
  Term* c = tm->make_bv_or(A0, A1->arg(0));
  out = tm->make_bv_or(c, A1->arg(1));
  return true;
}

/* 90. second is bvnot of the first: the all-ones numeral of the term's width */
RULE(GeneratedRewriteRule_bvor_t_bvnot_t_0___WITH_t_ID_t_0_TO_ALL1, BV_OR,
     "rewrite(bvor(t, bvnot(t_0)), identity(t, t_0)) >> -1")
{
  if (!NOT(A1) || A1->arg(0) != A0) return false;
  return own(tm, t, -1, out);
}

/* 91. first is bvnot of the second: the all-ones numeral of the term's width */
RULE(GeneratedRewriteRule_bvor_bvnot_t__t_0__WITH_t_ID_t_0_TO_ALL1, BV_OR,
     "rewrite(bvor(bvnot(t), t_0), identity(t, t_0)) >> -1")
{
  if (!NOT(A0) || A0->arg(0) != A1) return false;
  return own(tm, t, -1, out);
}

/* 92. as rule 83 with bvor */
RULE(GeneratedRewriteRule_bvor_concat_t1_t2__concat_t3_t4___WITH__TO_concat_bvor_t1_t3__bvor_t2_t4__, BV_OR,
     "rewrite(bvor(concat(t1, t2), concat(t3, t4)), (size(t1) == size(t3))) >> concat(bvor(t1, t3), bvor(t2, t4))")
{
  return concat_pair(tm, t, out, &TermManager::make_bv_or);
}

/* 93. see Left to the implementer */
RULE(GeneratedRewriteRule_bvor_c1_concat_t_c2___WITH______TO_concat_t_bvor_extract_w_n_4_c1__c2__, BV_OR,
     "rewrite(bvor(c1, concat(t, c2)), const(c1), const(c2), (c2 == 1), (c2 == 0), w=_size(c2) - 1_) >> concat(t, bvor(extract(w, n_4, c1), c2))")
{
  /* requires its numeral to be 1 and 0 at once: never applies */
  (void)tm;
  (void)t;
  (void)out;
  return false;
}

/* 94. first is a zero extension of t1, second a concatenation of t2 (high) and c (low) with c a numeral; c and t1 of bit-vector types of equal width and c of value 0: concat(t2, t1) */
RULE(GeneratedRewriteRule_bvor_zext_n_t1__concat_t2_c___WITH____TO_concat_t2_t1_, BV_OR,
     "rewrite(bvor(zext(n, t1), concat(t2, c)), const(c), (size(c) == size(t1)), (c == 0)) >> concat(t2, t1)")
{
  uint64_t wc = 0, w1 = 0;
  if (!ZEXT(A0) || !CONCAT(A1) || !NUM(A1->arg(1))) return false;
  if (!WIDTH(A1->arg(1), wc) || !WIDTH(A0->arg(0), w1) || wc != w1 || !ZERO(A1->arg(1)))
    return false;
  out = tm->make_bv_concat(A1->arg(0), A0->arg(0));
  return true;
}

/* 95. as rule 73 with bvxor */
RULE(GeneratedRewriteRule_bvxor_t_c__WITH___TO_bvxor_c_t_, BV_XOR,
     "rewrite(bvxor(t, c), const(c), ~const(t)) >> bvxor(c, t)")
{
  if (!NUM(A1) || NUM(A0)) return false;
  out = tm->make_bv_xor(A1, A0);
  return true;
}

/* 96. as rule 74 with bvxor */
RULE(GeneratedRewriteRule_bvxor_t1_t2__WITH___TO_bvxor_t2_t1_, BV_XOR,
     "rewrite(bvxor(t1, t2), ~const(t1), prec(t2, t1)) >> bvxor(t2, t1)")
{
  if (NUM(A0) || !(A1->id < A0->id)) return false;
  out = tm->make_bv_xor(A1, A0);
  return true;
}

/* 97. first is the numeral 0: the second operand */
RULE(GeneratedRewriteRule_bvxor_0_t__WITH__TO_t, BV_XOR,
     "rewrite(bvxor(0, t), (0 == 0)) >> t")
{
  if (!ZERO(A0)) return false;
  out = A1;
  return true;
}

/* 98. first is all ones in its own width: bvnot of the second operand */
RULE(GeneratedRewriteRule_bvxor_ALL1_t__WITH__TO_bvnot_t_, BV_XOR,
     "rewrite(bvxor(-1, t), (-1 == -1)) >> bvnot(t)")
{
  if (!ONES(A0)) return false;
  out = tm->make_bv_not(A1);
  return true;
}

/* 99. both operands the same term: the numeral 0 of the term's width */
RULE(GeneratedRewriteRule_bvxor_t_t_0__WITH_t_ID_t_0_TO_0, BV_XOR,
     "rewrite(bvxor(t, t_0), identity(t, t_0)) >> 0")
{
  if (A0 != A1) return false;
  return own(tm, t, 0, out);
}

/* 100. second is bvnot of the first: the all-ones numeral of the term's width */
RULE(GeneratedRewriteRule_bvxor_t_bvnot_t_0___WITH_t_ID_t_0_TO_ALL1, BV_XOR,
     "rewrite(bvxor(t, bvnot(t_0)), identity(t, t_0)) >> -1")
{
  if (!NOT(A1) || A1->arg(0) != A0) return false;
  return own(tm, t, -1, out);
}

/* 101. first is bvnot of the second: the all-ones numeral of the term's width */
RULE(GeneratedRewriteRule_bvxor_bvnot_t__t_0__WITH_t_ID_t_0_TO_ALL1, BV_XOR,
     "rewrite(bvxor(bvnot(t), t_0), identity(t, t_0)) >> -1")
{
  if (!NOT(A0) || A0->arg(0) != A1) return false;
  return own(tm, t, -1, out);
}

/* 102. E1: a = bvnot(t) => bvnot(extract(m, l, t)) */
RULE(GeneratedRewriteRule_extract_m_l_bvnot_t___WITH__TO_bvnot_extract_m_l_t__, BV_EXTRACT,
     "rewrite(extract(m, l, bvnot(t)), ) >> bvnot(extract(m, l, t))")
{
  uint64_t m = 0, l = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !NOT(A0)) return false;
  out = tm->make_bv_not(tm->make_bv_extract(m, l, A0->arg(0)));
  return true;
}

/* 103. E2: a = bvand(t1, t2) => bvand(extract(m, l, t1), extract(m, l, t2)); the extraction of t2 is built before that of t1 */
RULE(GeneratedRewriteRule_extract_m_l_bvand_t1_t2___WITH__TO_bvand_extract_m_l_t1__extract_m_l_t2__, BV_EXTRACT,
     "rewrite(extract(m, l, bvand(t1, t2)), ) >> bvand(extract(m, l, t1), extract(m, l, t2))")
{
  return extract_pair(tm, t, out, &TermManager::make_bv_and, TESK_IS(is_bv_and));
}

/* 104. E3: a = bvor(t1, t2) => as E2 with bvor */
RULE(GeneratedRewriteRule_extract_m_l_bvor_t1_t2___WITH__TO_bvor_extract_m_l_t1__extract_m_l_t2__, BV_EXTRACT,
     "rewrite(extract(m, l, bvor(t1, t2)), ) >> bvor(extract(m, l, t1), extract(m, l, t2))")
{
  return extract_pair(tm, t, out, &TermManager::make_bv_or, TESK_IS(is_bv_or));
}

/* 105. E4: a = bvxor(t1, t2) => as E2 with bvxor */
RULE(GeneratedRewriteRule_extract_m_l_bvxor_t1_t2___WITH__TO_bvxor_extract_m_l_t1__extract_m_l_t2__, BV_EXTRACT,
     "rewrite(extract(m, l, bvxor(t1, t2)), ) >> bvxor(extract(m, l, t1), extract(m, l, t2))")
{
  return extract_pair(tm, t, out, &TermManager::make_bv_xor, TESK_IS(is_bv_xor));
}

/* 106. E5: l = 0; a has a bit-vector type; w(a) - 1 = m => a itself; nothing is built */
RULE(GeneratedRewriteRule_extract_m_l_t__WITH___TO_t, BV_EXTRACT,
     "rewrite(extract(m, l, t), (l == 0), (m == _size(t) - 1_)) >> t")
{
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || l != 0 || !WIDTH(A0, w) || w - 1 != m) return false;
  out = A0;
  return true;
}

/* 107. E6: a = extract(m2, l2, t) (m1, l1 are x's m and l) => extract(m1 + l2, l1 + l2, t); m2 is not used */
RULE(GeneratedRewriteRule_extract_m1_l1_extract_m2_l2_t___WITH___TO_extract_mm_ll_t_, BV_EXTRACT,
     "rewrite(extract(m1, l1, extract(m2, l2, t)), ll=_l1 + l2_, mm=_m1 + l2_) >> extract(mm, ll, t)")
{
  uint64_t m1 = 0, l1 = 0, m2 = 0, l2 = 0;
  if (!tm->is_bv_extract(t->symbol, &m1, &l1) || !tm->is_bv_extract(A0->symbol, &m2, &l2))
    return false;
  out = tm->make_bv_extract(m1 + l2, l1 + l2, A0->arg(0));
  return true;
}

/* 108. E7: a = concat(t1, t2); w(t2) - 1 >= m => extract(m, l, t2) */
RULE(GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH__TO_extract_m_l_t2_, BV_EXTRACT,
     "rewrite(extract(m, l, concat(t1, t2)), (m <= _size(t2) - 1_)) >> extract(m, l, t2)")
{
  uint64_t m = 0, l = 0, w2 = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !CONCAT(A0) || !WIDTH(A0->arg(1), w2) ||
      !(m <= w2 - 1))
    return false;
  out = tm->make_bv_extract(m, l, A0->arg(1));
  return true;
}

/* 109. E8: a = concat(t1, t2); m >= w(t2); l < w(t2) => concat(extract(m - w(t2), 0, t1), extract(w(t2) - 1, l, t2)): the n_5 of the text is the constant 0; the extraction of t2 is built first, then that of t1, then the concatenation */
RULE(GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH_____TO_concat_extract_w1_n_5_t1__extract_w2_l_t2__, BV_EXTRACT,
     "rewrite(extract(m, l, concat(t1, t2)), (size(t2) <= m), (l < size(t2)), w1=_m - size(t2)_, w2=_size(t2) - 1_) >> concat(extract(w1, n_5, t1), extract(w2, l, t2))")
{
  uint64_t m = 0, l = 0, w2 = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !CONCAT(A0) || !WIDTH(A0->arg(1), w2) ||
      !(w2 <= m) || !(l < w2))
    return false;
  Term* low = tm->make_bv_extract(w2 - 1, l, A0->arg(1));
  Term* high = tm->make_bv_extract(m - w2, 0, A0->arg(0));
  out = tm->make_bv_concat(high, low);
  return true;
}

/* 110. E9: a = concat(t1, t2); m < w(t2) => extract(m, l, t2); same effect as E7, which precedes it, so E9 never decides an outcome */
RULE(GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH___TO_extract_m_l_t2_, BV_EXTRACT,
     "rewrite(extract(m, l, concat(t1, t2)), (m < size(t2)), w2=size(t2)) >> extract(m, l, t2)")
{
  uint64_t m = 0, l = 0, w2 = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !CONCAT(A0) || !WIDTH(A0->arg(1), w2) || !(m < w2))
    return false;
  out = tm->make_bv_extract(m, l, A0->arg(1));
  return true;
}

/* 111. E10: a = concat(t1, t2); l >= w(t2) => extract(m - w(t2), l - w(t2), t1) */
RULE(GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH____TO_extract_w2_w1_t1_, BV_EXTRACT,
     "rewrite(extract(m, l, concat(t1, t2)), (size(t2) <= l), w1=_l - size(t2)_, w2=_m - size(t2)_) >> extract(w2, w1, t1)")
{
  uint64_t m = 0, l = 0, w2 = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !CONCAT(A0) || !WIDTH(A0->arg(1), w2) || !(w2 <= l))
    return false;
  out = tm->make_bv_extract(m - w2, l - w2, A0->arg(0));
  return true;
}

/* 112. Q1: a = extract(m, l, s), with m and l from `tblt::TermManager::is_bv_extract`; s = bvlshr(t, c1); c1 is a numeral; b is a numeral; value(b) = 1 and m = l; t has a bit-vector type and w(t) - 1 = m; value(c1) > 0 => false */
RULE(GeneratedRewriteRule__extract_m_l_bvlshr_t_c1___EQ_1__WITH______TO_FALSE, EQ,
     "rewrite((extract(m, l, bvlshr(t, c1)) == 1), const(c1), (1 == 1), (m == l), (m == _size(t) - 1_), (c1 > 0)) >> false")
{
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(A0->symbol, &m, &l)) return false;
  Term* s = A0->arg(0);
  Number c1;
  if (!LSHR(s) || !VALUE(s->arg(1), c1) || !ONE(A1) || m != l) return false;
  if (!WIDTH(s->arg(0), w) || w - 1 != m || !(Number(0L) < c1)) return false;
  out = tm->false_term;
  return true;
}

/* 113. E11: a = zext(n, t); m < w(t) => extract(m, l, t) */
RULE(GeneratedRewriteRule_extract_m_l_zext_n_t___WITH__TO_extract_m_l_t_, BV_EXTRACT,
     "rewrite(extract(m, l, zext(n, t)), (m < size(t))) >> extract(m, l, t)")
{
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !ZEXT(A0) || !WIDTH(A0->arg(0), w) || !(m < w))
    return false;
  out = tm->make_bv_extract(m, l, A0->arg(0));
  return true;
}

/* 114. E12: a = zext(n, t); l = 0; m >= w(t) => zext(m - w(t) + 1, t) */
RULE(GeneratedRewriteRule_extract_m_l_zext_n_t___WITH____TO_zext_mm_t_, BV_EXTRACT,
     "rewrite(extract(m, l, zext(n, t)), (l == 0), (size(t) <= m), mm=__m - size(t)_ + 1_) >> zext(mm, t)")
{
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !ZEXT(A0) || l != 0 || !WIDTH(A0->arg(0), w) ||
      !(w <= m))
    return false;
  out = tm->make_bv_zero_extend(m - w + 1, A0->arg(0));
  return true;
}

/* 115. E13: a = sext(n, t); m < w(t) => extract(m, l, t) */
RULE(GeneratedRewriteRule_extract_m_l_sext_n_t___WITH__TO_extract_m_l_t_, BV_EXTRACT,
     "rewrite(extract(m, l, sext(n, t)), (m < size(t))) >> extract(m, l, t)")
{
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !SEXT(A0) || !WIDTH(A0->arg(0), w) || !(m < w))
    return false;
  out = tm->make_bv_extract(m, l, A0->arg(0));
  return true;
}

/* 116. E14: a = sext(n, t); l = 0; m >= w(t) => sext(m - w(t) + 1, t) */
RULE(GeneratedRewriteRule_extract_m_l_sext_n_t___WITH____TO_sext_mm_t_, BV_EXTRACT,
     "rewrite(extract(m, l, sext(n, t)), (l == 0), (size(t) <= m), mm=__m - size(t)_ + 1_) >> sext(mm, t)")
{
  uint64_t m = 0, l = 0, w = 0;
  if (!tm->is_bv_extract(t->symbol, &m, &l) || !SEXT(A0) || l != 0 || !WIDTH(A0->arg(0), w) ||
      !(w <= m))
    return false;
  out = tm->make_bv_sign_extend(m - w + 1, A0->arg(0));
  return true;
}

/* 117. C1: b = concat(c2, t); a is a numeral; c2 is a numeral; t is not a numeral => concat(concat(a, c2), t), inner concatenation first */
RULE(GeneratedRewriteRule_concat_c1_concat_c2_t___WITH____TO_concat_concat_c1_c2__t_, BV_CONCAT,
     "rewrite(concat(c1, concat(c2, t)), const(c1), const(c2), ~const(t)) >> concat(concat(c1, c2), t)")
{
  if (!CONCAT(A1) || !NUM(A0) || !NUM(A1->arg(0)) || NUM(A1->arg(1))) return false;
  Term* c = tm->make_bv_concat(A0, A1->arg(0));
  out = tm->make_bv_concat(c, A1->arg(1));
  return true;
}

/* 118. C2: a = concat(t1, t2); t1 is not a numeral; t2 is not a numeral => concat(t1, concat(t2, b)), inner concatenation first */
RULE(GeneratedRewriteRule_concat_concat_t1_t2__t3__WITH___TO_concat_t1_concat_t2_t3__, BV_CONCAT,
     "rewrite(concat(concat(t1, t2), t3), ~const(t1), ~const(t2)) >> concat(t1, concat(t2, t3))")
{
  if (!CONCAT(A0) || NUM(A0->arg(0)) || NUM(A0->arg(1))) return false;
  Term* low = tm->make_bv_concat(A0->arg(1), A1);
  out = tm->make_bv_concat(A0->arg(0), low);
  return true;
}

/* 119. C3: a = concat(t1, t2); t1 is not a numeral; t2 is a numeral; b is a numeral => concat(t1, concat(t2, b)), inner concatenation first */
RULE(GeneratedRewriteRule_concat_concat_t1_t2__t3__WITH____TO_concat_t1_concat_t2_t3__, BV_CONCAT,
     "rewrite(concat(concat(t1, t2), t3), ~const(t1), const(t2), const(t3)) >> concat(t1, concat(t2, t3))")
{
  if (!CONCAT(A0) || NUM(A0->arg(0)) || !NUM(A0->arg(1)) || !NUM(A1)) return false;
  Term* low = tm->make_bv_concat(A0->arg(1), A1);
  out = tm->make_bv_concat(A0->arg(0), low);
  return true;
}

/* 120. S1: n = 0 => a itself */
RULE(GeneratedRewriteRule_sext_n_t__WITH__TO_t, BV_SEXT,
     "rewrite(sext(n, t), (n == 0)) >> t")
{
  uint64_t n = 0;
  if (!tm->is_bv_sext(t->symbol, &n) || n != 0) return false;
  out = A0;
  return true;
}

/* 121. S2: a = sext(n2, t) (n1 is x's n) => sext(n1 + n2, t) */
RULE(GeneratedRewriteRule_sext_n1_sext_n2_t___WITH__TO_sext_s_t_, BV_SEXT,
     "rewrite(sext(n1, sext(n2, t)), s=_n1 + n2_) >> sext(s, t)")
{
  uint64_t n1 = 0, n2 = 0;
  if (!tm->is_bv_sext(t->symbol, &n1) || !tm->is_bv_sext(A0->symbol, &n2)) return false;
  out = tm->make_bv_sign_extend(n1 + n2, A0->arg(0));
  return true;
}

/* 122. S3: a = concat(t2, t); t2 is a numeral whose value equals 0; t2 has a bit-vector type => zext(n + w(t2), t): a zero extension, not a sign extension */
RULE(GeneratedRewriteRule_sext_n_concat_t2_t___WITH___TO_zext_w_t_, BV_SEXT,
     "rewrite(sext(n, concat(t2, t)), varvalue(t2, 0), w=_n + size(t2)_) >> zext(w, t)")
{
  uint64_t n = 0, k = 0;
  if (!tm->is_bv_sext(t->symbol, &n) || !CONCAT(A0) || !ZERO(A0->arg(0)) ||
      !tm->is_bv_type(A0->arg(0)->get_type(), &k))
    return false;
  out = tm->make_bv_zero_extend(n + k, A0->arg(1));
  return true;
}

/* 123. Z1: n = 0 => a itself */
RULE(GeneratedRewriteRule_zext_n_t__WITH__TO_t, BV_ZEXT,
     "rewrite(zext(n, t), (n == 0)) >> t")
{
  uint64_t n = 0;
  if (!tm->is_bv_zext(t->symbol, &n) || n != 0) return false;
  out = A0;
  return true;
}

/* 124. Z2: a = zext(n2, t) (n1 is x's n) => zext(n1 + n2, t) */
RULE(GeneratedRewriteRule_zext_n1_zext_n2_t___WITH__TO_zext_s_t_, BV_ZEXT,
     "rewrite(zext(n1, zext(n2, t)), s=_n1 + n2_) >> zext(s, t)")
{
  uint64_t n1 = 0, n2 = 0;
  if (!tm->is_bv_zext(t->symbol, &n1) || !tm->is_bv_zext(A0->symbol, &n2)) return false;
  out = tm->make_bv_zero_extend(n1 + n2, A0->arg(0));
  return true;
}

/* 125. Z3: a = concat(t2, t); t2 is a numeral whose value equals 0; t2 has a bit-vector type => zext(n + w(t2), t) */
RULE(GeneratedRewriteRule_zext_n_concat_t2_t___WITH___TO_zext_w_t_, BV_ZEXT,
     "rewrite(zext(n, concat(t2, t)), varvalue(t2, 0), w=_n + size(t2)_) >> zext(w, t)")
{
  uint64_t n = 0, k = 0;
  if (!tm->is_bv_zext(t->symbol, &n) || !CONCAT(A0) || !ZERO(A0->arg(0)) ||
      !tm->is_bv_type(A0->arg(0)->get_type(), &k))
    return false;
  out = tm->make_bv_zero_extend(n + k, A0->arg(1));
  return true;
}

/* 126. Q2: a = bvadd(t1, t2); b is t1; t2 has a bit-vector type => (t2 == 0) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_t_0__WITH_t1_ID_t_0_TO__t2_EQ_0_, EQ,
     "rewrite((bvadd(t1, t2) == t_0), identity(t1, t_0)) >> (t2 == 0)")
{
  uint64_t w = 0;
  if (!ADD(A0) || A1 != A0->arg(0) || !WIDTH(A0->arg(1), w)) return false;
  return eq_zero(tm, A0->arg(1), w, out);
}

/* 127. Q3: b = bvadd(u, t2); a is u; t2 has a bit-vector type => (t2 == 0) */
RULE(GeneratedRewriteRule__t1_EQ_bvadd_t_0_t2___WITH_t1_ID_t_0_TO__t2_EQ_0_, EQ,
     "rewrite((t1 == bvadd(t_0, t2)), identity(t1, t_0)) >> (t2 == 0)")
{
  uint64_t w = 0;
  if (!ADD(A1) || A0 != A1->arg(0) || !WIDTH(A1->arg(1), w)) return false;
  return eq_zero(tm, A1->arg(1), w, out);
}

/* 128. Q4: a = bvadd(t1, t2); b is t2; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_t_0__WITH_t2_ID_t_0_TO__t1_EQ_0_, EQ,
     "rewrite((bvadd(t1, t2) == t_0), identity(t2, t_0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!ADD(A0) || A1 != A0->arg(1) || !WIDTH(A0->arg(0), w)) return false;
  return eq_zero(tm, A0->arg(0), w, out);
}

/* 129. Q5: b = bvadd(t1, u); a is u; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__t2_EQ_bvadd_t1_t_0___WITH_t2_ID_t_0_TO__t1_EQ_0_, EQ,
     "rewrite((t2 == bvadd(t1, t_0)), identity(t2, t_0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!ADD(A1) || A0 != A1->arg(1) || !WIDTH(A1->arg(0), w)) return false;
  return eq_zero(tm, A1->arg(0), w, out);
}

/* 130. Q6: b = bvadd(c2, t); a is a numeral; c2 is a numeral => (t == bvsub(a, c2)) */
RULE(GeneratedRewriteRule__c1_EQ_bvadd_c2_t___WITH___TO__t_EQ_bvsub_c1_c2__, EQ,
     "rewrite((c1 == bvadd(c2, t)), const(c1), const(c2)) >> (t == bvsub(c1, c2))")
{
  if (!ADD(A1) || !NUM(A0) || !NUM(A1->arg(0))) return false;
  Term* d = tm->make_bv_sub(A0, A1->arg(0));
  out = tm->make_equal(A1->arg(1), d);
  return true;
}

/* 131. Q7: a = bvadd(c2, t); c2 is a numeral; b is a numeral => (t == bvsub(b, c2)) */
RULE(GeneratedRewriteRule__bvadd_c2_t__EQ_c1__WITH___TO__t_EQ_bvsub_c1_c2__, EQ,
     "rewrite((bvadd(c2, t) == c1), const(c2), const(c1)) >> (t == bvsub(c1, c2))")
{
  if (!ADD(A0) || !NUM(A0->arg(0)) || !NUM(A1)) return false;
  Term* d = tm->make_bv_sub(A1, A0->arg(0));
  out = tm->make_equal(A0->arg(1), d);
  return true;
}

/* 132. Q8: a = bvadd(t1, t2); b is a numeral of value 0 => (t1 == bvneg(t2)) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_t3__WITH__TO__t1_EQ_bvneg_t2__, EQ,
     "rewrite((bvadd(t1, t2) == t3), (t3 == 0)) >> (t1 == bvneg(t2))")
{
  if (!ADD(A0) || !ZERO(A1)) return false;
  Term* n = tm->make_bv_neg(A0->arg(1));
  out = tm->make_equal(A0->arg(0), n);
  return true;
}

/* 133. Q9: b = bvadd(t1, t2); a is a numeral of value 0 => (t1 == bvneg(t2)) */
RULE(GeneratedRewriteRule__t3_EQ_bvadd_t1_t2___WITH__TO__t1_EQ_bvneg_t2__, EQ,
     "rewrite((t3 == bvadd(t1, t2)), (t3 == 0)) >> (t1 == bvneg(t2))")
{
  if (!ADD(A1) || !ZERO(A0)) return false;
  Term* n = tm->make_bv_neg(A1->arg(1));
  out = tm->make_equal(A1->arg(0), n);
  return true;
}

/* 134. Q10: a = bvadd(t1, s); s = bvneg(t2); b is t2 => (t1 == bvadd(t2, t2)) */
RULE(GeneratedRewriteRule__bvadd_t1_bvneg_t2___EQ_t_0__WITH_t2_ID_t_0_TO__t1_EQ_bvadd_t2_t2__, EQ,
     "rewrite((bvadd(t1, bvneg(t2)) == t_0), identity(t2, t_0)) >> (t1 == bvadd(t2, t2))")
{
  if (!ADD(A0) || !NEG(A0->arg(1)) || A1 != A0->arg(1)->arg(0)) return false;
  Term* s = tm->make_bv_add(A1, A1);
  out = tm->make_equal(A0->arg(0), s);
  return true;
}

/* 135. Q11: b = bvadd(t1, s); s = bvneg(u); a is u => (t1 == bvadd(a, a)) */
RULE(GeneratedRewriteRule__t2_EQ_bvadd_t1_bvneg_t_0____WITH_t2_ID_t_0_TO__t1_EQ_bvadd_t2_t2__, EQ,
     "rewrite((t2 == bvadd(t1, bvneg(t_0))), identity(t2, t_0)) >> (t1 == bvadd(t2, t2))")
{
  if (!ADD(A1) || !NEG(A1->arg(1)) || A0 != A1->arg(1)->arg(0)) return false;
  Term* s = tm->make_bv_add(A0, A0);
  out = tm->make_equal(A1->arg(0), s);
  return true;
}

/* 136. Q12: a = bvadd(t1, t2); b = bvadd(u, t3); u is t1 => (t2 == t3) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t_0_t3___WITH_t1_ID_t_0_TO__t2_EQ_t3_, EQ,
     "rewrite((bvadd(t1, t2) == bvadd(t_0, t3)), identity(t1, t_0)) >> (t2 == t3)")
{
  if (!ADD(A0) || !ADD(A1) || A1->arg(0) != A0->arg(0)) return false;
  out = tm->make_equal(A0->arg(1), A1->arg(1));
  return true;
}

/* 137. Q13: a = bvadd(t1, t2); b = bvadd(t3, u); u is t1 => (t2 == t3) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t3_t_0___WITH_t1_ID_t_0_TO__t2_EQ_t3_, EQ,
     "rewrite((bvadd(t1, t2) == bvadd(t3, t_0)), identity(t1, t_0)) >> (t2 == t3)")
{
  if (!ADD(A0) || !ADD(A1) || A1->arg(1) != A0->arg(0)) return false;
  out = tm->make_equal(A0->arg(1), A1->arg(0));
  return true;
}

/* 138. Q14: a = bvadd(t1, t2); b = bvadd(u, t3); u is t2 => (t1 == t3) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t_0_t3___WITH_t2_ID_t_0_TO__t1_EQ_t3_, EQ,
     "rewrite((bvadd(t1, t2) == bvadd(t_0, t3)), identity(t2, t_0)) >> (t1 == t3)")
{
  if (!ADD(A0) || !ADD(A1) || A1->arg(0) != A0->arg(1)) return false;
  out = tm->make_equal(A0->arg(0), A1->arg(1));
  return true;
}

/* 139. Q15: a = bvadd(t1, t2); b = bvadd(t3, u); u is t2 => (t1 == t3) */
RULE(GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t3_t_0___WITH_t2_ID_t_0_TO__t1_EQ_t3_, EQ,
     "rewrite((bvadd(t1, t2) == bvadd(t3, t_0)), identity(t2, t_0)) >> (t1 == t3)")
{
  if (!ADD(A0) || !ADD(A1) || A1->arg(1) != A0->arg(1)) return false;
  out = tm->make_equal(A0->arg(0), A1->arg(0));
  return true;
}

/* 140. Q16: a = bvadd(t1, s); s = bvneg(t2); b = bvadd(t3, r); r = bvneg(u); u is t1 => (t3 == bvsub(bvadd(t1, t1), t2)) */
RULE(GeneratedRewriteRule__bvadd_t1_bvneg_t2___EQ_bvadd_t3_bvneg_t_0____WITH_t1_ID_t_0_TO__t3_EQ_bvsub_bvadd_t1_t1__t2__, EQ,
     "rewrite((bvadd(t1, bvneg(t2)) == bvadd(t3, bvneg(t_0))), identity(t1, t_0)) >> (t3 == bvsub(bvadd(t1, t1), t2))")
{
  if (!ADD(A0) || !NEG(A0->arg(1)) || !ADD(A1) || !NEG(A1->arg(1)) ||
      A1->arg(1)->arg(0) != A0->arg(0))
    return false;
  Term* t1 = A0->arg(0);
  Term* twice = tm->make_bv_add(t1, t1);
  Term* d = tm->make_bv_sub(twice, A0->arg(1)->arg(0));
  out = tm->make_equal(A1->arg(0), d);
  return true;
}

/* 141. Q17: a = bvadd(c1, t1); b = bvadd(c2, t2); c1 is a numeral; c2 is a numeral => (t1 == bvadd(bvsub(c2, c1), t2)) */
RULE(GeneratedRewriteRule__bvadd_c1_t1__EQ_bvadd_c2_t2___WITH___TO__t1_EQ_bvadd_bvsub_c2_c1__t2__, EQ,
     "rewrite((bvadd(c1, t1) == bvadd(c2, t2)), const(c1), const(c2)) >> (t1 == bvadd(bvsub(c2, c1), t2))")
{
  if (!ADD(A0) || !ADD(A1) || !NUM(A0->arg(0)) || !NUM(A1->arg(0))) return false;
  Term* d = tm->make_bv_sub(A1->arg(0), A0->arg(0));
  Term* s = tm->make_bv_add(d, A1->arg(1));
  out = tm->make_equal(A0->arg(1), s);
  return true;
}

/* 142. Q18: a = bvmul(t1, s); s = bvmul(t2, t3); b = bvmul(r, u2); r = bvmul(u0, u1); u0 is t1, u1 is t2, u2 is t3 => true */
RULE(GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t1_ID_t_0_t2_ID_t_1_t3_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t1, t_0), identity(t2, t_1), identity(t3, t_2)) >> true")
{
  return products(tm, t, out, false, false, 0, 1, 2);
}

/* 143. Q19: shapes as Q18; u0 is t2, u1 is t1, u2 is t3 => true */
RULE(GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t2_ID_t_0_t1_ID_t_1_t3_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t2, t_0), identity(t1, t_1), identity(t3, t_2)) >> true")
{
  return products(tm, t, out, false, false, 1, 0, 2);
}

/* 144. Q20: shapes as Q18; u0 is t3, u1 is t1, u2 is t2 => true */
RULE(GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t3_ID_t_0_t1_ID_t_1_t2_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t3, t_0), identity(t1, t_1), identity(t2, t_2)) >> true")
{
  return products(tm, t, out, false, false, 2, 0, 1);
}

/* 145. Q21: shapes as Q18; u0 is t1, u1 is t3, u2 is t2 => true */
RULE(GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t1_ID_t_0_t3_ID_t_1_t2_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(bvmul(t_0, t_1), t_2)), identity(t1, t_0), identity(t3, t_1), identity(t2, t_2)) >> true")
{
  return products(tm, t, out, false, false, 0, 2, 1);
}

/* 146. Q22: a = bvmul(t1, s); s = bvmul(t2, t3); b = bvmul(u0, r); r = bvmul(u1, u2); u0 is t3, u1 is t1, u2 is t2 => true */
RULE(GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_t_0_bvmul_t_1_t_2____WITH_t3_ID_t_0_t1_ID_t_1_t2_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(t_0, bvmul(t_1, t_2))), identity(t3, t_0), identity(t1, t_1), identity(t2, t_2)) >> true")
{
  return products(tm, t, out, false, true, 2, 0, 1);
}

/* 147. Q23: shapes as Q22; u0 is t3, u1 is t2, u2 is t1 => true */
RULE(GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_t_0_bvmul_t_1_t_2____WITH_t3_ID_t_0_t2_ID_t_1_t1_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(t1, bvmul(t2, t3)) == bvmul(t_0, bvmul(t_1, t_2))), identity(t3, t_0), identity(t2, t_1), identity(t1, t_2)) >> true")
{
  return products(tm, t, out, false, true, 2, 1, 0);
}

/* 148. Q24: a = bvmul(s, t3); s = bvmul(t1, t2); b = bvmul(u0, r); r = bvmul(u1, u2); u0 is t1, u1 is t2, u2 is t3 => true */
RULE(GeneratedRewriteRule__bvmul_bvmul_t1_t2__t3__EQ_bvmul_t_0_bvmul_t_1_t_2____WITH_t1_ID_t_0_t2_ID_t_1_t3_ID_t_2_TO_TRUE, EQ,
     "rewrite((bvmul(bvmul(t1, t2), t3) == bvmul(t_0, bvmul(t_1, t_2))), identity(t1, t_0), identity(t2, t_1), identity(t3, t_2)) >> true")
{
  return products(tm, t, out, true, true, 0, 1, 2);
}

/* 149. Q25: a = bvmul(k, t1); k is all-ones; b is a numeral of value 0; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__bvmul_ALL1_t1__EQ_t2__WITH___TO__t1_EQ_0_, EQ,
     "rewrite((bvmul(-1, t1) == t2), (-1 == -1), (t2 == 0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!MUL(A0) || !ONES(A0->arg(0)) || !ZERO(A1) || !WIDTH(A0->arg(1), w)) return false;
  return eq_zero(tm, A0->arg(1), w, out);
}

/* 150. Q26: b = bvmul(k, t1); k is all-ones; a is a numeral of value 0; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__t2_EQ_bvmul_ALL1_t1___WITH___TO__t1_EQ_0_, EQ,
     "rewrite((t2 == bvmul(-1, t1)), (-1 == -1), (t2 == 0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!MUL(A1) || !ONES(A1->arg(0)) || !ZERO(A0) || !WIDTH(A1->arg(1), w)) return false;
  return eq_zero(tm, A1->arg(1), w, out);
}

/* 151. Q27: a = bvmul(t1, s); s = bvadd(k, t2); k is all-ones; b is a numeral of value 0 => (t1 == bvmul(t1, t2)) */
RULE(GeneratedRewriteRule__bvmul_t1_bvadd_ALL1_t2___EQ_0__WITH___TO__t1_EQ_bvmul_t1_t2__, EQ,
     "rewrite((bvmul(t1, bvadd(-1, t2)) == 0), (-1 == -1), (0 == 0)) >> (t1 == bvmul(t1, t2))")
{
  if (!MUL(A0) || !ADD(A0->arg(1)) || !ONES(A0->arg(1)->arg(0)) || !ZERO(A1)) return false;
  Term* t1 = A0->arg(0);
  Term* p = tm->make_bv_mul(t1, A0->arg(1)->arg(1));
  out = tm->make_equal(t1, p);
  return true;
}

/* 152. Q28: a = bvmul(s, t1); s = bvadd(k, t2); k is all-ones; b is a numeral of value 0 => (t1 == bvmul(t1, t2)) */
RULE(GeneratedRewriteRule__bvmul_bvadd_ALL1_t2__t1__EQ_0__WITH___TO__t1_EQ_bvmul_t1_t2__, EQ,
     "rewrite((bvmul(bvadd(-1, t2), t1) == 0), (-1 == -1), (0 == 0)) >> (t1 == bvmul(t1, t2))")
{
  if (!MUL(A0) || !ADD(A0->arg(0)) || !ONES(A0->arg(0)->arg(0)) || !ZERO(A1)) return false;
  Term* t1 = A0->arg(1);
  Term* p = tm->make_bv_mul(t1, A0->arg(0)->arg(1));
  out = tm->make_equal(t1, p);
  return true;
}

/* 153. Q29: a = bvadd(s, t2); s = bvmul(k, t1); k is all-ones; b is a numeral of value 0 => (t1 == t2) */
RULE(GeneratedRewriteRule__bvadd_bvmul_ALL1_t1__t2__EQ_0__WITH___TO__t1_EQ_t2_, EQ,
     "rewrite((bvadd(bvmul(-1, t1), t2) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)")
{
  if (!ADD(A0) || !MUL(A0->arg(0)) || !ONES(A0->arg(0)->arg(0)) || !ZERO(A1)) return false;
  out = tm->make_equal(A0->arg(0)->arg(1), A0->arg(1));
  return true;
}

/* 154. Q30: a = bvadd(t2, s); s = bvmul(k, t1); k is all-ones; b is a numeral of value 0 => (t1 == t2) */
RULE(GeneratedRewriteRule__bvadd_t2_bvmul_ALL1_t1___EQ_0__WITH___TO__t1_EQ_t2_, EQ,
     "rewrite((bvadd(t2, bvmul(-1, t1)) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)")
{
  if (!ADD(A0) || !MUL(A0->arg(1)) || !ONES(A0->arg(1)->arg(0)) || !ZERO(A1)) return false;
  out = tm->make_equal(A0->arg(1)->arg(1), A0->arg(0));
  return true;
}

/* 155. Q31: a = bvadd(t1, s); s = bvmul(k, t2); k is all-ones; b is a numeral of value 0 => (t1 == t2) */
RULE(GeneratedRewriteRule__bvadd_t1_bvmul_ALL1_t2___EQ_0__WITH___TO__t1_EQ_t2_, EQ,
     "rewrite((bvadd(t1, bvmul(-1, t2)) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)")
{
  if (!ADD(A0) || !MUL(A0->arg(1)) || !ONES(A0->arg(1)->arg(0)) || !ZERO(A1)) return false;
  out = tm->make_equal(A0->arg(0), A0->arg(1)->arg(1));
  return true;
}

/* 156. Q32: a = bvadd(s, t1); s = bvmul(k, t2); k is all-ones; b is a numeral of value 0 => (t1 == t2) */
RULE(GeneratedRewriteRule__bvadd_bvmul_ALL1_t2__t1__EQ_0__WITH___TO__t1_EQ_t2_, EQ,
     "rewrite((bvadd(bvmul(-1, t2), t1) == 0), (-1 == -1), (0 == 0)) >> (t1 == t2)")
{
  if (!ADD(A0) || !MUL(A0->arg(0)) || !ONES(A0->arg(0)->arg(0)) || !ZERO(A1)) return false;
  out = tm->make_equal(A0->arg(1), A0->arg(0)->arg(1));
  return true;
}

/* 157. Q33: a = bvor(c1, t); c1 is a numeral; b is a numeral; value(b) < value(c1) => false */
RULE(GeneratedRewriteRule__bvor_c1_t__EQ_c2__WITH____TO_FALSE, EQ,
     "rewrite((bvor(c1, t) == c2), const(c1), const(c2), (c1 > c2)) >> false")
{
  Number c1, c2;
  if (!OR(A0) || !VALUE(A0->arg(0), c1) || !VALUE(A1, c2) || !(c2 < c1)) return false;
  out = tm->false_term;
  return true;
}

/* 158. Q34: b = bvor(c1, t); a is a numeral; c1 is a numeral; value(a) < value(c1) => false */
RULE(GeneratedRewriteRule__c2_EQ_bvor_c1_t___WITH____TO_FALSE, EQ,
     "rewrite((c2 == bvor(c1, t)), const(c2), const(c1), (c1 > c2)) >> false")
{
  Number c1, c2;
  if (!OR(A1) || !VALUE(A0, c2) || !VALUE(A1->arg(0), c1) || !(c2 < c1)) return false;
  out = tm->false_term;
  return true;
}

/* 159. Q35: a = bvneg(t1); b = bvneg(t2) => (t1 == t2) */
RULE(GeneratedRewriteRule__bvneg_t1__EQ_bvneg_t2___WITH__TO__t1_EQ_t2_, EQ,
     "rewrite((bvneg(t1) == bvneg(t2)), ) >> (t1 == t2)")
{
  if (!NEG(A0) || !NEG(A1)) return false;
  out = tm->make_equal(A0->arg(0), A1->arg(0));
  return true;
}

/* 160. Q36: a = bvneg(t); b is t; t has a bit-vector type and w(t) = 1 => true */
RULE(GeneratedRewriteRule__bvneg_t__EQ_t_0__WITH_t_ID_t_0__TO_TRUE, EQ,
     "rewrite((bvneg(t) == t_0), identity(t, t_0), (size(t) == 1)) >> true")
{
  uint64_t w = 0;
  if (!NEG(A0) || A1 != A0->arg(0) || !WIDTH(A1, w) || w != 1) return false;
  out = tm->true_term;
  return true;
}

/* 161. Q37: b = bvneg(u); a is u; a has a bit-vector type and w(a) = 1 => true */
RULE(GeneratedRewriteRule__t_EQ_bvneg_t_0___WITH_t_ID_t_0__TO_TRUE, EQ,
     "rewrite((t == bvneg(t_0)), identity(t, t_0), (size(t) == 1)) >> true")
{
  uint64_t w = 0;
  if (!NEG(A1) || A0 != A1->arg(0) || !WIDTH(A0, w) || w != 1) return false;
  out = tm->true_term;
  return true;
}

/* 162. Q38: a = bvneg(t); b is a numeral => (t == bvneg(b)) */
RULE(GeneratedRewriteRule__bvneg_t__EQ_c__WITH__TO__t_EQ_bvneg_c__, EQ,
     "rewrite((bvneg(t) == c), const(c)) >> (t == bvneg(c))")
{
  if (!NEG(A0) || !NUM(A1)) return false;
  Term* n = tm->make_bv_neg(A1);
  out = tm->make_equal(A0->arg(0), n);
  return true;
}

/* 163. Q39: b = bvneg(t); a is a numeral => (t == bvneg(a)) */
RULE(GeneratedRewriteRule__c_EQ_bvneg_t___WITH__TO__t_EQ_bvneg_c__, EQ,
     "rewrite((c == bvneg(t)), const(c)) >> (t == bvneg(c))")
{
  if (!NEG(A1) || !NUM(A0)) return false;
  Term* n = tm->make_bv_neg(A0);
  out = tm->make_equal(A1->arg(0), n);
  return true;
}

/* 164. Q40: a = bvnot(t); b is a numeral => (t == bvnot(b)) */
RULE(GeneratedRewriteRule__bvnot_t__EQ_c__WITH__TO__t_EQ_bvnot_c__, EQ,
     "rewrite((bvnot(t) == c), const(c)) >> (t == bvnot(c))")
{
  if (!NOT(A0) || !NUM(A1)) return false;
  Term* n = tm->make_bv_not(A1);
  out = tm->make_equal(A0->arg(0), n);
  return true;
}

/* 165. Q41: b = bvnot(t); a is a numeral => (t == bvnot(a)) */
RULE(GeneratedRewriteRule__c_EQ_bvnot_t___WITH__TO__t_EQ_bvnot_c__, EQ,
     "rewrite((c == bvnot(t)), const(c)) >> (t == bvnot(c))")
{
  if (!NOT(A1) || !NUM(A0)) return false;
  Term* n = tm->make_bv_not(A0);
  out = tm->make_equal(A1->arg(0), n);
  return true;
}

/* 166. Q42: a = bvnot(t1); b = bvnot(t2) => (t1 == t2) */
RULE(GeneratedRewriteRule__bvnot_t1__EQ_bvnot_t2___WITH__TO__t1_EQ_t2_, EQ,
     "rewrite((bvnot(t1) == bvnot(t2)), ) >> (t1 == t2)")
{
  if (!NOT(A0) || !NOT(A1)) return false;
  out = tm->make_equal(A0->arg(0), A1->arg(0));
  return true;
}

/* 167. Q43: a = bvnot(t); b is t => false */
RULE(GeneratedRewriteRule__bvnot_t__EQ_t_0__WITH_t_ID_t_0_TO_FALSE, EQ,
     "rewrite((bvnot(t) == t_0), identity(t, t_0)) >> false")
{
  if (!NOT(A0) || A1 != A0->arg(0)) return false;
  out = tm->false_term;
  return true;
}

/* 168. Q44: b = bvnot(u); a is u => false */
RULE(GeneratedRewriteRule__t_EQ_bvnot_t_0___WITH_t_ID_t_0_TO_FALSE, EQ,
     "rewrite((t == bvnot(t_0)), identity(t, t_0)) >> false")
{
  if (!NOT(A1) || A0 != A1->arg(0)) return false;
  out = tm->false_term;
  return true;
}

/* 169. Q45: a = bvxor(t1, t2); b is a numeral of value 0 => (t1 == t2) */
RULE(GeneratedRewriteRule__bvxor_t1_t2__EQ_t3__WITH__TO__t1_EQ_t2_, EQ,
     "rewrite((bvxor(t1, t2) == t3), (t3 == 0)) >> (t1 == t2)")
{
  if (!XOR(A0) || !ZERO(A1)) return false;
  out = tm->make_equal(A0->arg(0), A0->arg(1));
  return true;
}

/* 170. Q46: b = bvxor(t1, t2); a is a numeral of value 0 => (t1 == t2) */
RULE(GeneratedRewriteRule__t3_EQ_bvxor_t1_t2___WITH__TO__t1_EQ_t2_, EQ,
     "rewrite((t3 == bvxor(t1, t2)), (t3 == 0)) >> (t1 == t2)")
{
  if (!XOR(A1) || !ZERO(A0)) return false;
  out = tm->make_equal(A1->arg(0), A1->arg(1));
  return true;
}

/* 171. Q47: a = bvxor(t1, t2); b is all-ones (w = w(b)) => (bvnot(t1) == t2) */
RULE(GeneratedRewriteRule__bvxor_t1_t2__EQ_t3__WITH__TO__bvnot_t1__EQ_t2_, EQ,
     "rewrite((bvxor(t1, t2) == t3), (t3 == -1)) >> (bvnot(t1) == t2)")
{
  if (!XOR(A0) || !ONES(A1)) return false;
  Term* n = tm->make_bv_not(A0->arg(0));
  out = tm->make_equal(n, A0->arg(1));
  return true;
}

/* 172. Q48: b = bvxor(t1, t2); a is all-ones (w = w(a)) => (bvnot(t1) == t2) */
RULE(GeneratedRewriteRule__t3_EQ_bvxor_t1_t2___WITH__TO__bvnot_t1__EQ_t2_, EQ,
     "rewrite((t3 == bvxor(t1, t2)), (t3 == -1)) >> (bvnot(t1) == t2)")
{
  if (!XOR(A1) || !ONES(A0)) return false;
  Term* n = tm->make_bv_not(A1->arg(0));
  out = tm->make_equal(n, A1->arg(1));
  return true;
}

/* 173. Q49: a = zext(n, t1); b is a numeral of value 0; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__zext_n_t1__EQ_t2__WITH__TO__t1_EQ_0_, EQ,
     "rewrite((zext(n, t1) == t2), (t2 == 0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!ZEXT(A0) || !ZERO(A1) || !WIDTH(A0->arg(0), w)) return false;
  return eq_zero(tm, A0->arg(0), w, out);
}

/* 174. Q50: b = zext(n, t1); a is a numeral of value 0; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__t2_EQ_zext_n_t1___WITH__TO__t1_EQ_0_, EQ,
     "rewrite((t2 == zext(n, t1)), (t2 == 0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!ZEXT(A1) || !ZERO(A0) || !WIDTH(A1->arg(0), w)) return false;
  return eq_zero(tm, A1->arg(0), w, out);
}

/* 175. Q51: a = zext(n, t); b is all-ones (w = w(b)); value(b) > 0; n is not examined => false */
RULE(GeneratedRewriteRule__zext_n_t__EQ_t2__WITH___TO_FALSE, EQ,
     "rewrite((zext(n, t) == t2), (t2 == -1), (t2 > 0)) >> false")
{
  /* a zero extension by 0 bits can equal all ones: the amount must be
     positive */
  uint64_t n = 0;
  if (!tm->is_bv_zext(A0->symbol, &n) || !ONES(A1) || !POSITIVE(A1) || n == 0) return false;
  out = tm->false_term;
  return true;
}

/* 176. Q52: b = zext(n, t); a is all-ones (w = w(a)); value(a) > 0; n is not examined => false */
RULE(GeneratedRewriteRule__t2_EQ_zext_n_t___WITH___TO_FALSE, EQ,
     "rewrite((t2 == zext(n, t)), (t2 == -1), (t2 > 0)) >> false")
{
  uint64_t n = 0;
  if (!tm->is_bv_zext(A1->symbol, &n) || !ONES(A0) || !POSITIVE(A0) || n == 0) return false;
  out = tm->false_term;
  return true;
}

/* 177. Q53: a = sext(n, t1); b is a numeral of value 0; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__sext_n_t1__EQ_t2__WITH__TO__t1_EQ_0_, EQ,
     "rewrite((sext(n, t1) == t2), (t2 == 0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!SEXT(A0) || !ZERO(A1) || !WIDTH(A0->arg(0), w)) return false;
  return eq_zero(tm, A0->arg(0), w, out);
}

/* 178. Q54: b = sext(n, t1); a is a numeral of value 0; t1 has a bit-vector type => (t1 == 0) */
RULE(GeneratedRewriteRule__t2_EQ_sext_n_t1___WITH__TO__t1_EQ_0_, EQ,
     "rewrite((t2 == sext(n, t1)), (t2 == 0)) >> (t1 == 0)")
{
  uint64_t w = 0;
  if (!SEXT(A1) || !ZERO(A0) || !WIDTH(A1->arg(0), w)) return false;
  return eq_zero(tm, A1->arg(0), w, out);
}

/* 179. Q55: a = sext(n, t1); b is all-ones (w = w(b)); t1 has a bit-vector type => (t1 == -1), with the all-ones numeral of width w(t1) */
RULE(GeneratedRewriteRule__sext_n_t1__EQ_t2__WITH__TO__t1_EQ_ALL1_, EQ,
     "rewrite((sext(n, t1) == t2), (t2 == -1)) >> (t1 == -1)")
{
  uint64_t w = 0;
  if (!SEXT(A0) || !ONES(A1) || !WIDTH(A0->arg(0), w)) return false;
  Term* m = num(tm, -1, w);
  out = tm->make_equal(A0->arg(0), m);
  return true;
}

/* 180. Q56: b = sext(n, t1); a is all-ones (w = w(a)); t1 has a bit-vector type => (t1 == -1), with the all-ones numeral of width w(t1) */
RULE(GeneratedRewriteRule__t2_EQ_sext_n_t1___WITH__TO__t1_EQ_ALL1_, EQ,
     "rewrite((t2 == sext(n, t1)), (t2 == -1)) >> (t1 == -1)")
{
  uint64_t w = 0;
  if (!SEXT(A1) || !ONES(A0) || !WIDTH(A1->arg(0), w)) return false;
  Term* m = num(tm, -1, w);
  out = tm->make_equal(A1->arg(0), m);
  return true;
}


namespace termsimpl {

void add_generated_rules(StdTermSimplifier* s)
{
  s->add_rule(new GeneratedRewriteRule_bvneg_bvneg_t___WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvnot_bvnot_t___WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvult_t_0__WITH__TO_FALSE);
  s->add_rule(new GeneratedRewriteRule_bvult_0_t__WITH__TO_NOT__t_EQ_0__);
  s->add_rule(new GeneratedRewriteRule_bvult_t_1__WITH__TO__t_EQ_0_);
  s->add_rule(new GeneratedRewriteRule_bvult_ALL1_t__WITH__TO_FALSE);
  s->add_rule(new GeneratedRewriteRule_bvult_t_ALL1__WITH__TO_NOT__t_EQ_ALL1__);
  s->add_rule(new GeneratedRewriteRule_bvult_t_t_0__WITH_t_ID_t_0_TO_FALSE);
  s->add_rule(new GeneratedRewriteRule_bvule_t_t_0__WITH_t_ID_t_0_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule_bvule_t1_t2__WITH__TO_NOT_bvult_t2_t1__);
  s->add_rule(new GeneratedRewriteRule_bvslt_t_t_0__WITH_t_ID_t_0_TO_FALSE);
  s->add_rule(new GeneratedRewriteRule_bvslt_t_0__WITH___TO__extract_msb_msb_t__EQ_1_);
  s->add_rule(new GeneratedRewriteRule_bvsle_t_t_0__WITH_t_ID_t_0_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule_bvsle_t1_t2__WITH__TO_NOT_bvslt_t2_t1__);
  s->add_rule(new GeneratedRewriteRule_bvadd_t_c__WITH___TO_bvadd_c_t_);
  s->add_rule(new GeneratedRewriteRule_bvadd_t1_t2__WITH___TO_bvadd_t2_t1_);
  s->add_rule(new GeneratedRewriteRule_bvadd_0_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvneg_t__t_0__WITH_t_ID_t_0_TO_0);
  s->add_rule(new GeneratedRewriteRule_bvadd_t_bvneg_t_0___WITH_t_ID_t_0_TO_0);
  s->add_rule(new GeneratedRewriteRule_bvadd_c1_bvadd_c2_t___WITH___TO_bvadd_bvadd_c1_c2__t_);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvadd_c_t1__t2__WITH__TO_bvadd_c_bvadd_t1_t2__);
  s->add_rule(new GeneratedRewriteRule_bvadd_t2_bvadd_c_t1___WITH__TO_bvadd_c_bvadd_t1_t2__);
  s->add_rule(new GeneratedRewriteRule_bvadd_t_t_0__WITH_t_ID_t_0__TO_bvmul_2_t_);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvmul_c1_t1__bvmul_c2_t2___WITH___c1_ID_c2_TO_bvmul_c1_bvadd_t1_t2__);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvmul_c1_t__bvmul_c2_t_0___WITH___t_ID_t_0_TO_bvmul_bvadd_c1_c2__t_);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t_0_t3___WITH_t1_ID_t_0_TO_bvmul_t1_bvadd_t2_t3__);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t3_t_0___WITH_t1_ID_t_0_TO_bvmul_t1_bvadd_t2_t3__);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t_0_t3___WITH_t2_ID_t_0_TO_bvmul_t2_bvadd_t1_t3__);
  s->add_rule(new GeneratedRewriteRule_bvadd_bvmul_t1_t2__bvmul_t3_t_0___WITH_t2_ID_t_0_TO_bvmul_t2_bvadd_t1_t3__);
  s->add_rule(new GeneratedRewriteRule_bvadd_t1_t2__WITH__TO_bvxor_t1_t2_);
  s->add_rule(new GeneratedRewriteRule_bvsub_t_t_0__WITH_t_ID_t_0_TO_0);
  s->add_rule(new GeneratedRewriteRule_bvsub_t1_t2__WITH__TO_bvadd_t1_bvneg_t2__);
  s->add_rule(new GeneratedRewriteRule_bvmul_t_c__WITH___TO_bvmul_c_t_);
  s->add_rule(new GeneratedRewriteRule_bvmul_t1_t2__WITH___TO_bvmul_t2_t1_);
  s->add_rule(new GeneratedRewriteRule_bvmul_0_t__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvmul_1_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvmul_ALL1_t__WITH__TO_bvneg_t_);
  s->add_rule(new GeneratedRewriteRule_bvmul_t_ALL1__WITH__TO_bvneg_t_);
  s->add_rule(new GeneratedRewriteRule_bvmul_t1_t2__WITH__TO_bvlshl_t2_n_);
  s->add_rule(new GeneratedRewriteRule_bvmul_t1_t2__WITH__TO_bvlshl_t1_n_);
  s->add_rule(new GeneratedRewriteRule_bvmul_c1_bvadd_c2_t___WITH___TO_bvadd_bvmul_c1_c2__bvmul_c1_t__);
  s->add_rule(new GeneratedRewriteRule_bvmul_c1_bvmul_c2_t___WITH___TO_bvmul_bvmul_c1_c2__t_);
  s->add_rule(new GeneratedRewriteRule_bvmul_t1_bvmul_c_t2___WITH__TO_bvmul_c_bvmul_t1_t2__);
  s->add_rule(new GeneratedRewriteRule_bvmul_bvmul_c_t2__t1__WITH__TO_bvmul_c_bvmul_t1_t2__);
  s->add_rule(new GeneratedRewriteRule_bvudiv_t_1__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvudiv_t1_t2__WITH__TO_bvlshr_t1_n_);
  s->add_rule(new GeneratedRewriteRule_bvsdiv_t_1__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvurem_t_1__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvsrem_t_1__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvlshl_0_t__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvlshl_t_0__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvlshl_t1_t2__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvlshl_bvor_t1_t2__c__WITH__TO_bvor_bvlshl_t1_c__bvlshl_t2_c__);
  s->add_rule(new GeneratedRewriteRule_bvlshl_bvand_t1_t2__c__WITH__TO_bvand_bvlshl_t1_c__bvlshl_t2_c__);
  s->add_rule(new GeneratedRewriteRule_bvlshr_0_t__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvlshr_t_0__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvlshr_t1_t2__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvlshr_bvor_t1_t2__c__WITH__TO_bvor_bvlshr_t1_c__bvlshr_t2_c__);
  s->add_rule(new GeneratedRewriteRule_bvlshr_bvand_t1_t2__c__WITH__TO_bvand_bvlshr_t1_c__bvlshr_t2_c__);
  s->add_rule(new GeneratedRewriteRule_bvlshr_bvxor_t1_t2__c__WITH__TO_bvxor_bvlshr_t1_c__bvlshr_t2_c__);
  s->add_rule(new GeneratedRewriteRule_bvashr_0_t__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvashr_ALL1_t__WITH__TO_ALL1);
  s->add_rule(new GeneratedRewriteRule_bvashr_t_0__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvashr_bvashr_t_c1__c2__WITH____TO_bvashr_t_bvadd_c1_c2__);
  s->add_rule(new GeneratedRewriteRule_bvrol_n_1_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvrol_n_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvrol_n_t__WITH___TO_bvrol_w2_t_);
  s->add_rule(new GeneratedRewriteRule_bvrol_n1_bvrol_n2_t___WITH__TO_bvrol_w_t_);
  s->add_rule(new GeneratedRewriteRule_bvror_n_2_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvror_n_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvror_n_t__WITH___TO_bvror_w2_t_);
  s->add_rule(new GeneratedRewriteRule_bvror_n1_bvror_n2_t___WITH__TO_bvror_w_t_);
  s->add_rule(new GeneratedRewriteRule_bvand_t_c__WITH___TO_bvand_c_t_);
  s->add_rule(new GeneratedRewriteRule_bvand_t1_t2__WITH___TO_bvand_t2_t1_);
  s->add_rule(new GeneratedRewriteRule_bvand_0_t__WITH__TO_0);
  s->add_rule(new GeneratedRewriteRule_bvand_ALL1_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvand_t_t_0__WITH_t_ID_t_0_TO_t);
  s->add_rule(new GeneratedRewriteRule_bvand_t_bvnot_t_0___WITH_t_ID_t_0_TO_0);
  s->add_rule(new GeneratedRewriteRule_bvand_bvnot_t__t_0__WITH_t_ID_t_0_TO_0);
  s->add_rule(new GeneratedRewriteRule_bvand_c_concat_t1_t2___WITH_____TO_concat_bvand_extract_w_w2_c__t1__bvand_extract_w3_n_3_c__t2__);
  s->add_rule(new GeneratedRewriteRule_bvand_c1_bvor_bvand_c2_t1__bvand_c3_t2____WITH____TO_bvor_bvand_bvand_c1_c2__t1__bvand_bvand_c1_c3__t2__);
  s->add_rule(new GeneratedRewriteRule_bvand_c1_bvand_c2_t___WITH___TO_bvand_bvand_c1_c2__t_);
  s->add_rule(new GeneratedRewriteRule_bvand_concat_t1_t2__concat_t3_t4___WITH__TO_concat_bvand_t1_t3__bvand_t2_t4__);
  s->add_rule(new GeneratedRewriteRule_bvor_t_c__WITH___TO_bvor_c_t_);
  s->add_rule(new GeneratedRewriteRule_bvor_t1_t2__WITH___TO_bvor_t2_t1_);
  s->add_rule(new GeneratedRewriteRule_bvor_0_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvor_ALL1_t__WITH__TO_ALL1);
  s->add_rule(new GeneratedRewriteRule_bvor_t_t_0__WITH_t_ID_t_0_TO_t);
  s->add_rule(new GeneratedRewriteRule_bvor_c1_bvor_c2_t___WITH___TO_bvor_bvor_c1_c2__t_);
  s->add_rule(new GeneratedRewriteRule_bvor_t_bvnot_t_0___WITH_t_ID_t_0_TO_ALL1);
  s->add_rule(new GeneratedRewriteRule_bvor_bvnot_t__t_0__WITH_t_ID_t_0_TO_ALL1);
  s->add_rule(new GeneratedRewriteRule_bvor_concat_t1_t2__concat_t3_t4___WITH__TO_concat_bvor_t1_t3__bvor_t2_t4__);
  s->add_rule(new GeneratedRewriteRule_bvor_c1_concat_t_c2___WITH______TO_concat_t_bvor_extract_w_n_4_c1__c2__);
  s->add_rule(new GeneratedRewriteRule_bvor_zext_n_t1__concat_t2_c___WITH____TO_concat_t2_t1_);
  s->add_rule(new GeneratedRewriteRule_bvxor_t_c__WITH___TO_bvxor_c_t_);
  s->add_rule(new GeneratedRewriteRule_bvxor_t1_t2__WITH___TO_bvxor_t2_t1_);
  s->add_rule(new GeneratedRewriteRule_bvxor_0_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_bvxor_ALL1_t__WITH__TO_bvnot_t_);
  s->add_rule(new GeneratedRewriteRule_bvxor_t_t_0__WITH_t_ID_t_0_TO_0);
  s->add_rule(new GeneratedRewriteRule_bvxor_t_bvnot_t_0___WITH_t_ID_t_0_TO_ALL1);
  s->add_rule(new GeneratedRewriteRule_bvxor_bvnot_t__t_0__WITH_t_ID_t_0_TO_ALL1);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_bvnot_t___WITH__TO_bvnot_extract_m_l_t__);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_bvand_t1_t2___WITH__TO_bvand_extract_m_l_t1__extract_m_l_t2__);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_bvor_t1_t2___WITH__TO_bvor_extract_m_l_t1__extract_m_l_t2__);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_bvxor_t1_t2___WITH__TO_bvxor_extract_m_l_t1__extract_m_l_t2__);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_t__WITH___TO_t);
  s->add_rule(new GeneratedRewriteRule_extract_m1_l1_extract_m2_l2_t___WITH___TO_extract_mm_ll_t_);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH__TO_extract_m_l_t2_);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH_____TO_concat_extract_w1_n_5_t1__extract_w2_l_t2__);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH___TO_extract_m_l_t2_);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_concat_t1_t2___WITH____TO_extract_w2_w1_t1_);
  s->add_rule(new GeneratedRewriteRule__extract_m_l_bvlshr_t_c1___EQ_1__WITH______TO_FALSE);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_zext_n_t___WITH__TO_extract_m_l_t_);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_zext_n_t___WITH____TO_zext_mm_t_);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_sext_n_t___WITH__TO_extract_m_l_t_);
  s->add_rule(new GeneratedRewriteRule_extract_m_l_sext_n_t___WITH____TO_sext_mm_t_);
  s->add_rule(new GeneratedRewriteRule_concat_c1_concat_c2_t___WITH____TO_concat_concat_c1_c2__t_);
  s->add_rule(new GeneratedRewriteRule_concat_concat_t1_t2__t3__WITH___TO_concat_t1_concat_t2_t3__);
  s->add_rule(new GeneratedRewriteRule_concat_concat_t1_t2__t3__WITH____TO_concat_t1_concat_t2_t3__);
  s->add_rule(new GeneratedRewriteRule_sext_n_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_sext_n1_sext_n2_t___WITH__TO_sext_s_t_);
  s->add_rule(new GeneratedRewriteRule_sext_n_concat_t2_t___WITH___TO_zext_w_t_);
  s->add_rule(new GeneratedRewriteRule_zext_n_t__WITH__TO_t);
  s->add_rule(new GeneratedRewriteRule_zext_n1_zext_n2_t___WITH__TO_zext_s_t_);
  s->add_rule(new GeneratedRewriteRule_zext_n_concat_t2_t___WITH___TO_zext_w_t_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_t_0__WITH_t1_ID_t_0_TO__t2_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__t1_EQ_bvadd_t_0_t2___WITH_t1_ID_t_0_TO__t2_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_t_0__WITH_t2_ID_t_0_TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_bvadd_t1_t_0___WITH_t2_ID_t_0_TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__c1_EQ_bvadd_c2_t___WITH___TO__t_EQ_bvsub_c1_c2__);
  s->add_rule(new GeneratedRewriteRule__bvadd_c2_t__EQ_c1__WITH___TO__t_EQ_bvsub_c1_c2__);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_t3__WITH__TO__t1_EQ_bvneg_t2__);
  s->add_rule(new GeneratedRewriteRule__t3_EQ_bvadd_t1_t2___WITH__TO__t1_EQ_bvneg_t2__);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_bvneg_t2___EQ_t_0__WITH_t2_ID_t_0_TO__t1_EQ_bvadd_t2_t2__);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_bvadd_t1_bvneg_t_0____WITH_t2_ID_t_0_TO__t1_EQ_bvadd_t2_t2__);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t_0_t3___WITH_t1_ID_t_0_TO__t2_EQ_t3_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t3_t_0___WITH_t1_ID_t_0_TO__t2_EQ_t3_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t_0_t3___WITH_t2_ID_t_0_TO__t1_EQ_t3_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_t2__EQ_bvadd_t3_t_0___WITH_t2_ID_t_0_TO__t1_EQ_t3_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_bvneg_t2___EQ_bvadd_t3_bvneg_t_0____WITH_t1_ID_t_0_TO__t3_EQ_bvsub_bvadd_t1_t1__t2__);
  s->add_rule(new GeneratedRewriteRule__bvadd_c1_t1__EQ_bvadd_c2_t2___WITH___TO__t1_EQ_bvadd_bvsub_c2_c1__t2__);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t1_ID_t_0_t2_ID_t_1_t3_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t2_ID_t_0_t1_ID_t_1_t3_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t3_ID_t_0_t1_ID_t_1_t2_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_bvmul_t_0_t_1__t_2___WITH_t1_ID_t_0_t3_ID_t_1_t2_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_t_0_bvmul_t_1_t_2____WITH_t3_ID_t_0_t1_ID_t_1_t2_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvmul_t2_t3___EQ_bvmul_t_0_bvmul_t_1_t_2____WITH_t3_ID_t_0_t2_ID_t_1_t1_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_bvmul_t1_t2__t3__EQ_bvmul_t_0_bvmul_t_1_t_2____WITH_t1_ID_t_0_t2_ID_t_1_t3_ID_t_2_TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvmul_ALL1_t1__EQ_t2__WITH___TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_bvmul_ALL1_t1___WITH___TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__bvmul_t1_bvadd_ALL1_t2___EQ_0__WITH___TO__t1_EQ_bvmul_t1_t2__);
  s->add_rule(new GeneratedRewriteRule__bvmul_bvadd_ALL1_t2__t1__EQ_0__WITH___TO__t1_EQ_bvmul_t1_t2__);
  s->add_rule(new GeneratedRewriteRule__bvadd_bvmul_ALL1_t1__t2__EQ_0__WITH___TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t2_bvmul_ALL1_t1___EQ_0__WITH___TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvadd_t1_bvmul_ALL1_t2___EQ_0__WITH___TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvadd_bvmul_ALL1_t2__t1__EQ_0__WITH___TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvor_c1_t__EQ_c2__WITH____TO_FALSE);
  s->add_rule(new GeneratedRewriteRule__c2_EQ_bvor_c1_t___WITH____TO_FALSE);
  s->add_rule(new GeneratedRewriteRule__bvneg_t1__EQ_bvneg_t2___WITH__TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvneg_t__EQ_t_0__WITH_t_ID_t_0__TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__t_EQ_bvneg_t_0___WITH_t_ID_t_0__TO_TRUE);
  s->add_rule(new GeneratedRewriteRule__bvneg_t__EQ_c__WITH__TO__t_EQ_bvneg_c__);
  s->add_rule(new GeneratedRewriteRule__c_EQ_bvneg_t___WITH__TO__t_EQ_bvneg_c__);
  s->add_rule(new GeneratedRewriteRule__bvnot_t__EQ_c__WITH__TO__t_EQ_bvnot_c__);
  s->add_rule(new GeneratedRewriteRule__c_EQ_bvnot_t___WITH__TO__t_EQ_bvnot_c__);
  s->add_rule(new GeneratedRewriteRule__bvnot_t1__EQ_bvnot_t2___WITH__TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvnot_t__EQ_t_0__WITH_t_ID_t_0_TO_FALSE);
  s->add_rule(new GeneratedRewriteRule__t_EQ_bvnot_t_0___WITH_t_ID_t_0_TO_FALSE);
  s->add_rule(new GeneratedRewriteRule__bvxor_t1_t2__EQ_t3__WITH__TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__t3_EQ_bvxor_t1_t2___WITH__TO__t1_EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__bvxor_t1_t2__EQ_t3__WITH__TO__bvnot_t1__EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__t3_EQ_bvxor_t1_t2___WITH__TO__bvnot_t1__EQ_t2_);
  s->add_rule(new GeneratedRewriteRule__zext_n_t1__EQ_t2__WITH__TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_zext_n_t1___WITH__TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__zext_n_t__EQ_t2__WITH___TO_FALSE);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_zext_n_t___WITH___TO_FALSE);
  s->add_rule(new GeneratedRewriteRule__sext_n_t1__EQ_t2__WITH__TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_sext_n_t1___WITH__TO__t1_EQ_0_);
  s->add_rule(new GeneratedRewriteRule__sext_n_t1__EQ_t2__WITH__TO__t1_EQ_ALL1_);
  s->add_rule(new GeneratedRewriteRule__t2_EQ_sext_n_t1___WITH__TO__t1_EQ_ALL1_);
}

}  // namespace termsimpl
}  // namespace tblt
