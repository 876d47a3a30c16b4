#include "smt/la/DeltaValue.h"

#include <new>
#include <ostream>
#include <sstream>

#include "smt/HashTable.h"

namespace tblt {
namespace la {

namespace {

/* The pool of Reps: 16384 Reps a chunk, never shrinking. It is made on
   first use and kept until the process ends, so that values released
   during the exit of the program still find it. */
MemPool& rep_pool()
{
  static MemPool* pool = [] {
    MemPool* p = new MemPool(sizeof(DeltaValue::Rep));
    p->chunk_nodes = 16384;
    p->growth = 1.0f;
    p->max_chunk_nodes = 0;
    return p;
  }();
  return *pool;
}

struct Constants {
  Constants()
  {
    rep_pool();
    plus = DeltaValue::alloc_rep(1, 0, 1);
    minus = DeltaValue::alloc_rep(0L, 0, 1);
  }
  DeltaValue::Rep* plus;
  DeltaValue::Rep* minus;
};

Constants& constants()
{
  static Constants c;
  return c;
}

}  // namespace

DeltaValue::Rep& DeltaValue::zero_rep()
{
  static Rep zero{Number(), Number(), 2};
  return zero;
}

const DeltaValue& DeltaValue::plus_inf()
{
  static const DeltaValue v = [] {
    DeltaValue d{NoRep()};
    d.word_ = reinterpret_cast<uintptr_t>(constants().plus) | 1;
    return d;
  }();
  return v;
}

const DeltaValue& DeltaValue::minus_inf()
{
  static const DeltaValue v = [] {
    DeltaValue d{NoRep()};
    d.word_ = reinterpret_cast<uintptr_t>(constants().minus) | 1;
    return d;
  }();
  return v;
}

DeltaValue::Rep* DeltaValue::alloc_rep(const Number& value, long delta, int32_t count)
{
  void* node = rep_pool().allocate();
  Rep* r = new (node) Rep{Number(), Number(), 1};
  try {
    r->value = value;
    r->delta = Number(delta);
  } catch (...) {
    free_rep(r);
    throw;
  }
  r->refcount = count;
  return r;
}

DeltaValue::Rep* DeltaValue::alloc_rep(long value, long delta, int32_t count)
{
  return alloc_rep(Number(value), delta, count);
}

void DeltaValue::free_rep(Rep* r)
{
  r->~Rep();
  rep_pool().release(r);
}

DeltaValue::DeltaValue(const Number& value, const Number& delta) : DeltaValue(NoRep())
{
  Rep* r = alloc_rep(value, 0, 1);
  try {
    r->delta = delta;
  } catch (...) {
    free_rep(r);
    throw;
  }
  word_ = reinterpret_cast<uintptr_t>(r);
}

DeltaValue::DeltaValue(const Number& value) : DeltaValue(NoRep())
{
  word_ = reinterpret_cast<uintptr_t>(alloc_rep(value, 0, 1));
}

void DeltaValue::release()
{
  if (!counted()) return;
  Rep* r = rep();
  if (--r->refcount > 0) return;
  free_rep(r);
}

int DeltaValue::compare(const DeltaValue& a, const DeltaValue& b)
{
  const bool ia = a.is_infinite();
  const bool ib = b.is_infinite();
  if (ia != ib) {
    if (ia) return a.is_plus_inf() ? 1 : -1;
    return b.is_plus_inf() ? -1 : 1;
  }
  if (a.word_ == b.word_) return 0;
  if (ia) {
    const bool pa = a.is_plus_inf();
    const bool pb = b.is_plus_inf();
    return pa == pb ? 0 : (pa ? 1 : -1);
  }
  return compare_finite(a, b);
}

int DeltaValue::compare_finite(const DeltaValue& a, const DeltaValue& b)
{
  if (a.word_ == b.word_) return 0;
  const Rep* x = a.rep();
  const Rep* y = b.rep();
  if (x->value < y->value) return -1;
  if (!(x->value == y->value)) return 1;
  if (x->delta < y->delta) return -1;
  return x->delta == y->delta ? 0 : 1;
}

DeltaValue& DeltaValue::operator+=(const DeltaValue& b)
{
  if (is_infinite()) return *this;
  if (b.is_infinite()) {
    *this = b;
    return *this;
  }
  Rep* r = rep();
  if (r->refcount < 2) {
    r->value += b.rep()->value;
    r->delta += b.rep()->delta;
    return *this;
  }
  *this = DeltaValue(r->value + b.rep()->value, r->delta + b.rep()->delta);
  return *this;
}

DeltaValue operator+(const DeltaValue& a, const DeltaValue& b)
{
  if (a.is_infinite()) return a;
  if (b.is_infinite()) return b;
  return DeltaValue(a.value() + b.value(), a.delta() + b.delta());
}

DeltaValue operator-(const DeltaValue& a, const DeltaValue& b)
{
  if (a.is_infinite()) return a;
  if (b.is_infinite()) return b;
  return DeltaValue(a.value() - b.value(), a.delta() - b.delta());
}

DeltaValue operator*(const DeltaValue& a, const Number& q)
{
  if (a.is_infinite()) return a;
  return DeltaValue(a.value() * q, a.delta() * q);
}

std::string DeltaValue::to_string() const
{
  if (is_infinite()) {
    const Rep* p = plus_inf().rep();
    if (word_ == plus_inf().word_ || (rep()->value == p->value && rep()->delta == p->delta))
      return "+INF";
    return "-INF";
  }
  std::ostringstream s;
  s << "<" << rep()->value << "," << rep()->delta << ">";
  return s.str();
}

uint64_t DeltaValue::pool_chunks() { return rep_pool().chunk_count(); }

std::ostream& operator<<(std::ostream& out, const DeltaValue& v) { return out << v.to_string(); }

void print_smtlib_rational(std::ostream& out, const Number& q)
{
  const bool neg = q < Number();
  Number num = q.numerator();
  if (neg) num.negate();
  if (neg) out << "(- ";
  out << "(/ " << num << " " << q.denominator() << ")";
  if (neg) out << ")";
}

}  // namespace la
}  // namespace tblt
