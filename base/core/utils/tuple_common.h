/* Package-private: comparison and hash shared by Pair, Triple and Tuple5.
   Members are handed over as arrays of words, in member order. */
#ifndef TESK_BASE_CORE_UTILS_TUPLE_COMMON_H
#define TESK_BASE_CORE_UTILS_TUPLE_COMMON_H

#include "base/core/utils/defs.h"

/* At the first differing member: (member of b - member of a) on machine
   words, truncated to an int. A difference whose low 32 bits vanish still
   answers non-zero, so distinct tuples never compare equal. */
static inline int tuple_compare_members(void* const* a, void* const* b, int n)
{
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      uintptr_t diff = (uintptr_t)b[i] - (uintptr_t)a[i];
      int res = (int)(uint32_t)diff;
      if (res == 0) res = (uintptr_t)b[i] > (uintptr_t)a[i] ? 1 : -1;
      return res;
    }
  }
  return 0;
}

/* (m0 + 2 m1 + 4 m2 + ... + 31) mod size, in unsigned 64-bit arithmetic. */
static inline int tuple_hash_members(void* const* m, int n, int size)
{
  if (size == 0) error_unreachable_code();
  uint64_t h = 31;
  for (int i = 0; i < n; ++i) h += (uint64_t)(uintptr_t)m[i] << i;
  return (int)(h % (uint64_t)(int64_t)size);
}

/* The operations every tuple record has regardless of its arity. */
#define TUPLE_DEFINE_RECORD_OPS(Cls)                                    \
  void Cls##_destroy(Cls##_ptr self)                                    \
  {                                                                     \
    if (self != NULL) Mem_free(self);                                   \
  }                                                                     \
  void Cls##_freeze(Cls##_ptr self) { self->frozen = true; }            \
  boolean Cls##_is_frozen(const Cls##_ptr self) { return self->frozen; }

/* The getter and setter of one member. */
#define TUPLE_DEFINE_MEMBER(Cls, member)                                          \
  void* Cls##_get_##member(const Cls##_ptr self) { return self->member; }        \
  void Cls##_set_##member(Cls##_ptr self, void* member) { self->member = member; }

#endif
