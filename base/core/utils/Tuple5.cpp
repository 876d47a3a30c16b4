#include "base/core/utils/Tuple5.h"

#include "base/core/utils/tuple_common.h"

Tuple5_ptr Tuple5_create(void* first, void* second, void* third, void* fourth, void* fifth)
{
  Tuple5_ptr self = ALLOC(Tuple5, 1);
  Tuple5_init(self, first, second, third, fourth, fifth);
  return self;
}

void Tuple5_init(Tuple5_ptr self, void* first, void* second, void* third, void* fourth, void* fifth)
{
  self->frozen = false;
  Tuple5_set_values(self, first, second, third, fourth, fifth);
}

TUPLE_DEFINE_RECORD_OPS(Tuple5)

TUPLE_DEFINE_MEMBER(Tuple5, first)
TUPLE_DEFINE_MEMBER(Tuple5, second)
TUPLE_DEFINE_MEMBER(Tuple5, third)
TUPLE_DEFINE_MEMBER(Tuple5, fourth)
TUPLE_DEFINE_MEMBER(Tuple5, fifth)

void Tuple5_set_values(Tuple5_ptr self, void* first, void* second, void* third, void* fourth, void* fifth)
{
  self->first = first;
  self->second = second;
  self->third = third;
  self->fourth = fourth;
  self->fifth = fifth;
}

int Tuple5_compare(const void* a, const void* b)
{
  if (a == b) return 0;
  const Tuple5* x = (const Tuple5*)a;
  const Tuple5* y = (const Tuple5*)b;
  void* const mx[5] = {x->first, x->second, x->third, x->fourth, x->fifth};
  void* const my[5] = {y->first, y->second, y->third, y->fourth, y->fifth};
  return tuple_compare_members(mx, my, 5);
}

int Tuple5_hash(const void* self, int size)
{
  const Tuple5* t = (const Tuple5*)self;
  void* const m[5] = {t->first, t->second, t->third, t->fourth, t->fifth};
  return tuple_hash_members(m, 5, size);
}
