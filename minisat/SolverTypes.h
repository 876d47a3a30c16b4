/* The basic types of the SAT solver: variables, literals, three-valued
   booleans, the growable vector of the interface, the memory-exhaustion
   exception and the clause store. */
#ifndef TESK_MINISAT_SOLVERTYPES_H
#define TESK_MINISAT_SOLVERTYPES_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Minisat {

/* Raised whenever the solver cannot get the memory it needs; the solver is
   left in a state that can be destroyed but should not be used further. */
class OutOfMemoryException : public std::exception {
 public:
  const char* what() const noexcept override { return "Minisat: out of memory"; }
};

/* Variables are numbered from 0. */
typedef int Var;
constexpr Var var_Undef = -1;

/* A literal is 2 * variable, plus 1 for the negative literal. */
struct Lit {
  int x;
  bool operator==(Lit p) const { return x == p.x; }
  bool operator!=(Lit p) const { return x != p.x; }
  bool operator<(Lit p) const { return x < p.x; }
};

inline Lit mkLit(Var var, bool sign = false)
{
  Lit p;
  p.x = var + var + (int)sign;
  return p;
}
inline Lit operator~(Lit p)
{
  Lit q;
  q.x = p.x ^ 1;
  return q;
}
inline Lit operator^(Lit p, bool b)
{
  Lit q;
  q.x = p.x ^ (int)b;
  return q;
}
inline bool sign(Lit p) { return p.x & 1; }
inline int var(Lit p) { return p.x >> 1; }
inline int toInt(Lit p) { return p.x; }
inline Lit toLit(int i)
{
  Lit p;
  p.x = i;
  return p;
}

constexpr Lit lit_Undef = {-2};
constexpr Lit lit_Error = {-1};

/* A three-valued boolean: true, false or undefined. */
class lbool {
  uint8_t value;

 public:
  constexpr lbool() : value(2) {}
  explicit constexpr lbool(uint8_t v) : value(v) {}
  explicit constexpr lbool(bool x) : value(!x) {}

  /* Undefined is 2 or 3 (it stays undefined under ^). */
  bool operator==(lbool b) const
  {
    return ((value | b.value) & 2) ? (value & b.value & 2) != 0 : value == b.value;
  }
  bool operator!=(lbool b) const { return !(*this == b); }
  /* Negates a defined value when b holds; undefined stays undefined. */
  lbool operator^(bool b) const { return lbool((uint8_t)(value ^ (uint8_t)b)); }

  friend int toInt(lbool l);
};
inline int toInt(lbool l) { return l.value & 2 ? 2 : l.value; }

constexpr lbool l_True((uint8_t)0);
constexpr lbool l_False((uint8_t)1);
constexpr lbool l_Undef((uint8_t)2);

/* The growable vector of the interface (literal lists, the model, the final
   conflict). Growth that fails raises OutOfMemoryException. */
template <class T>
class vec {
  std::vector<T> v_;

  template <class F>
  void guard(F f)
  {
    try {
      f();
    } catch (const std::bad_alloc&) {
      throw OutOfMemoryException();
    } catch (const std::length_error&) {
      throw OutOfMemoryException();
    }
  }

 public:
  vec() {}
  explicit vec(int size) { growTo(size); }
  vec(int size, const T& pad) { growTo(size, pad); }

  int size() const { return (int)v_.size(); }
  int capacity() const { return (int)v_.capacity(); }
  void capacity(int min_cap)
  {
    guard([&] { v_.reserve(min_cap); });
  }
  /* Removes the last n elements. */
  void shrink(int n) { v_.resize(v_.size() - n); }
  void shrink_(int n) { shrink(n); }
  void growTo(int size)
  {
    if (size > (int)v_.size()) guard([&] { v_.resize(size); });
  }
  void growTo(int size, const T& pad)
  {
    if (size > (int)v_.size()) guard([&] { v_.resize(size, pad); });
  }
  void clear(bool dealloc = false)
  {
    v_.clear();
    if (dealloc) v_.shrink_to_fit();
  }

  void push()
  {
    guard([&] { v_.emplace_back(); });
  }
  void push(const T& elem)
  {
    guard([&] { v_.push_back(elem); });
  }
  void push_(const T& elem) { push(elem); }
  void pop() { v_.pop_back(); }

  const T& last() const { return v_.back(); }
  T& last() { return v_.back(); }
  const T& operator[](int index) const { return v_[index]; }
  T& operator[](int index) { return v_[index]; }
  const T* data() const { return v_.data(); }
  T* data() { return v_.data(); }

  void copyTo(vec<T>& copy) const { copy.guard([&] { copy.v_ = v_; }); }
  void moveTo(vec<T>& dest)
  {
    dest.v_ = std::move(v_);
    v_.clear();
  }
};

/* A reference to a clause: its offset in the clause store. */
typedef uint32_t CRef;
constexpr CRef CRef_Undef = UINT32_MAX;

/* A clause in the store: one header word, the literals, and for learnt
   clauses or in a store with the extra field one more word (the activity of
   a learnt clause, the variable abstraction of an original one). */
class Clause {
  unsigned mark_ : 2;
  unsigned learnt_ : 1;
  unsigned has_extra_ : 1;
  unsigned reloced_ : 1;
  unsigned size_ : 27;

  friend class ClauseAllocator;

  uint32_t* words() { return reinterpret_cast<uint32_t*>(this) + 1; }
  const uint32_t* words() const { return reinterpret_cast<const uint32_t*>(this) + 1; }

 public:
  int size() const { return size_; }
  bool learnt() const { return learnt_; }
  bool has_extra() const { return has_extra_; }
  unsigned mark() const { return mark_; }
  void mark(unsigned m) { mark_ = m; }
  bool reloced() const { return reloced_; }
  CRef relocation() const { return words()[0]; }
  void relocate(CRef c)
  {
    reloced_ = 1;
    words()[0] = c;
  }

  Lit* lits() { return reinterpret_cast<Lit*>(words()); }
  const Lit* lits() const { return reinterpret_cast<const Lit*>(words()); }
  Lit& operator[](int i) { return lits()[i]; }
  Lit operator[](int i) const { return lits()[i]; }
  Lit last() const { return lits()[size_ - 1]; }

  float& activity() { return *reinterpret_cast<float*>(words() + size_); }
  float activity() const { return *reinterpret_cast<const float*>(words() + size_); }
  uint32_t abstraction() const { return words()[size_]; }
  void calcAbstraction()
  {
    uint32_t abstraction = 0;
    for (int i = 0; i < size(); i++) abstraction |= 1u << (var(lits()[i]) & 31);
    words()[size_] = abstraction;
  }

  /* Drops the last n literals (the extra field moves along). */
  void shrink(int n)
  {
    if (n <= 0) return;
    if (has_extra_) words()[size_ - n] = words()[size_];
    size_ -= n;
  }
  /* Removes literal p (which must occur). */
  void strengthen(Lit p)
  {
    Lit* ls = lits();
    int i = 0;
    while (ls[i] != p) i++;
    for (; i < size() - 1; i++) ls[i] = ls[i + 1];
    shrink(1);
    if (has_extra_ && !learnt_) calcAbstraction();
  }

  /* lit_Undef when this clause subsumes other; a literal p of this clause
     when removing ~p from other makes it subsumed (self-subsumption);
     lit_Error otherwise. Needs the abstractions. */
  Lit subsumes(const Clause& other) const
  {
    if (other.size() < size() || (abstraction() & ~other.abstraction()) != 0) return lit_Error;
    Lit ret = lit_Undef;
    const Lit* c = lits();
    const Lit* d = other.lits();
    for (int i = 0; i < size(); i++) {
      bool found = false;
      for (int j = 0; j < other.size(); j++) {
        if (c[i] == d[j]) {
          found = true;
          break;
        }
        if (ret == lit_Undef && c[i] == ~d[j]) {
          ret = c[i];
          found = true;
          break;
        }
      }
      if (!found) return lit_Error;
    }
    return ret;
  }
};

/* The clause store: one array of 32-bit words, clauses referred to by
   offset; freed clauses are only counted until the store is compacted into
   a fresh one. */
class ClauseAllocator {
  uint32_t* mem_ = nullptr;
  uint32_t size_ = 0;
  uint32_t cap_ = 0;
  uint32_t wasted_ = 0;

  static uint32_t words(int size, bool extra) { return 1 + (uint32_t)size + (uint32_t)extra; }

  void reserve(uint64_t min_cap)
  {
    if (min_cap <= cap_) return;
    uint64_t cap = cap_ ? cap_ : 1024;
    while (cap < min_cap) cap += (cap >> 1) + 8;
    if (cap >= (uint64_t)UINT32_MAX) {
      if (min_cap >= (uint64_t)UINT32_MAX) throw OutOfMemoryException();
      cap = UINT32_MAX - 1;
    }
    void* p = realloc(mem_, cap * sizeof(uint32_t));
    if (p == nullptr) throw OutOfMemoryException();
    mem_ = static_cast<uint32_t*>(p);
    cap_ = (uint32_t)cap;
  }

 public:
  /* Original clauses carry the extra word (their abstraction) too. */
  bool extra_clause_field = false;

  ClauseAllocator() {}
  explicit ClauseAllocator(uint32_t start_cap) { reserve(start_cap); }
  ~ClauseAllocator() { ::free(mem_); }
  ClauseAllocator(const ClauseAllocator&) = delete;
  ClauseAllocator& operator=(const ClauseAllocator&) = delete;

  uint32_t size() const { return size_; }
  uint32_t wasted() const { return wasted_; }

  template <class Lits>
  CRef alloc(const Lits& ps, bool learnt)
  {
    const int n = ps.size();
    const bool extra = learnt || extra_clause_field;
    reserve((uint64_t)size_ + words(n, extra));
    const CRef cr = size_;
    size_ += words(n, extra);
    Clause& c = (*this)[cr];
    c.mark_ = 0;
    c.learnt_ = learnt;
    c.has_extra_ = extra;
    c.reloced_ = 0;
    c.size_ = n;
    for (int i = 0; i < n; i++) c.lits()[i] = ps[i];
    if (learnt)
      c.activity() = 0;
    else if (extra)
      c.calcAbstraction();
    return cr;
  }

  Clause& operator[](CRef r) { return *reinterpret_cast<Clause*>(mem_ + r); }
  const Clause& operator[](CRef r) const { return *reinterpret_cast<const Clause*>(mem_ + r); }

  void free(CRef cr)
  {
    const Clause& c = (*this)[cr];
    wasted_ += words(c.size(), c.has_extra());
  }

  /* Copies the clause of cr into to (once) and updates cr. */
  void reloc(CRef& cr, ClauseAllocator& to)
  {
    Clause& c = (*this)[cr];
    if (c.reloced()) {
      cr = c.relocation();
      return;
    }
    const int n = c.size();
    const uint32_t w = words(n, c.has_extra());
    to.reserve((uint64_t)to.size_ + w);
    const CRef nr = to.size_;
    memcpy(to.mem_ + nr, mem_ + cr, w * sizeof(uint32_t));
    to.size_ += w;
    c.relocate(nr);
    cr = nr;
  }

  void moveTo(ClauseAllocator& to)
  {
    free_memory(to);
    to.mem_ = mem_;
    to.size_ = size_;
    to.cap_ = cap_;
    to.wasted_ = wasted_;
    to.extra_clause_field = extra_clause_field;
    mem_ = nullptr;
    size_ = cap_ = wasted_ = 0;
  }

 private:
  static void free_memory(ClauseAllocator& a)
  {
    ::free(a.mem_);
    a.mem_ = nullptr;
  }
};

}  // namespace Minisat

#endif
