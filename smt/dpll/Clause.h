/* The clause record of the DPLL engine: one malloc'd block of 32-bit words.

     word 0        bits 0-23 literal count n, bits 24-31 the LBD (0 at creation)
     words 1..n    the literals
     word n+1      bit 0 extended, bits 1-31 the clause id (signed)
     word n+2      bits 0-29 reference count, bit 30 learnt, bit 31 theory lemma
     word n+3      learnt: activity (float); otherwise the abstraction mask
     word n+4      extended only: preprocessor state
     word n+5      extended only: label variable, -1 for none

   The engine, its proof nodes and the clause sink share records by
   reference count; the last release frees the block. */
#ifndef TESK_SMT_DPLL_CLAUSE_H
#define TESK_SMT_DPLL_CLAUSE_H

#include <stdint.h>
#include <string.h>

#include <vector>

namespace tblt {
namespace dpll {

class Clause {
 public:
  static const uint32_t max_size = 16777215u;

  /* A new record with reference count 1. Throws tblt::Exception for more
     than max_size literals and std::bad_alloc when memory runs out. */
  static Clause* alloc(bool extended, int32_t id, const std::vector<int32_t>& lits, bool learnt,
                       bool theory_lemma);
  static Clause* alloc(bool extended, int32_t id, const int32_t* lits, uint32_t n, bool learnt,
                       bool theory_lemma);

  uint32_t size() const { return w()[0] & 0xFFFFFFu; }
  uint32_t lbd() const { return w()[0] >> 24; }
  void set_lbd(uint32_t v) { w()[0] = (w()[0] & 0xFFFFFFu) | ((v > 255 ? 255u : v) << 24); }

  int32_t* lits() { return reinterpret_cast<int32_t*>(w() + 1); }
  const int32_t* lits() const { return reinterpret_cast<const int32_t*>(w() + 1); }
  int32_t& operator[](uint32_t i) { return lits()[i]; }
  int32_t operator[](uint32_t i) const { return lits()[i]; }

  bool extended() const { return (w()[size() + 1] & 1u) != 0; }
  int32_t id() const { return static_cast<int32_t>(w()[size() + 1]) >> 1; }

  uint32_t refs() const { return w()[size() + 2] & 0x3FFFFFFFu; }
  bool learnt() const { return (w()[size() + 2] >> 30) & 1u; }
  bool theory_lemma() const { return (w()[size() + 2] >> 31) & 1u; }
  void set_theory_lemma(bool on)
  {
    uint32_t& x = w()[size() + 2];
    x = on ? (x | 0x80000000u) : (x & 0x7FFFFFFFu);
  }
  void retain() { ++w()[size() + 2]; }
  /* Drops one reference and frees the record with the last one. */
  void release();

  float activity() const
  {
    float f;
    memcpy(&f, &w()[size() + 3], sizeof f);
    return f;
  }
  void set_activity(float f) { memcpy(&w()[size() + 3], &f, sizeof f); }
  uint32_t abstraction() const { return w()[size() + 3]; }

  /* Extended records only. */
  uint32_t pp_state() const { return w()[size() + 4]; }
  int32_t label_var() const { return static_cast<int32_t>(w()[size() + 5]); }
  /* Stores the label variable and recomputes the abstraction without it. */
  void set_label_var(int32_t v);

  /* Bytes taken by the record. */
  size_t bytes() const { return 4u * (size() + (extended() ? 6u : 4u)); }

 private:
  Clause() = delete;
  uint32_t* w() { return &header_; }
  const uint32_t* w() const { return &header_; }
  void compute_abstraction(int32_t excluded);

  uint32_t header_;
};

}  // namespace dpll
}  // namespace tblt

#endif
