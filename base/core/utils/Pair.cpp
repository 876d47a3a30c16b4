#include "base/core/utils/Pair.h"

#include "base/core/utils/tuple_common.h"

Pair_ptr Pair_create(void* first, void* second)
{
  Pair_ptr self = ALLOC(Pair, 1);
  Pair_init(self, first, second);
  return self;
}

void Pair_init(Pair_ptr self, void* first, void* second)
{
  self->frozen = false;
  Pair_set_values(self, first, second);
}

TUPLE_DEFINE_RECORD_OPS(Pair)

TUPLE_DEFINE_MEMBER(Pair, first)
TUPLE_DEFINE_MEMBER(Pair, second)

void Pair_set_values(Pair_ptr self, void* first, void* second)
{
  self->first = first;
  self->second = second;
}

int Pair_compare(const void* a, const void* b)
{
  if (a == b) return 0;
  const Pair* x = (const Pair*)a;
  const Pair* y = (const Pair*)b;
  void* const mx[2] = {x->first, x->second};
  void* const my[2] = {y->first, y->second};
  return tuple_compare_members(mx, my, 2);
}

int Pair_hash(const void* self, int size)
{
  const Pair* t = (const Pair*)self;
  void* const m[2] = {t->first, t->second};
  return tuple_hash_members(m, 2, size);
}
