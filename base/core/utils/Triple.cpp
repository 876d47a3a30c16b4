#include "base/core/utils/Triple.h"

#include "base/core/utils/tuple_common.h"

Triple_ptr Triple_create(void* first, void* second, void* third)
{
  Triple_ptr self = ALLOC(Triple, 1);
  Triple_init(self, first, second, third);
  return self;
}

void Triple_init(Triple_ptr self, void* first, void* second, void* third)
{
  self->frozen = false;
  Triple_set_values(self, first, second, third);
}

TUPLE_DEFINE_RECORD_OPS(Triple)

TUPLE_DEFINE_MEMBER(Triple, first)
TUPLE_DEFINE_MEMBER(Triple, second)
TUPLE_DEFINE_MEMBER(Triple, third)

void Triple_set_values(Triple_ptr self, void* first, void* second, void* third)
{
  self->first = first;
  self->second = second;
  self->third = third;
}

int Triple_compare(const void* a, const void* b)
{
  if (a == b) return 0;
  const Triple* x = (const Triple*)a;
  const Triple* y = (const Triple*)b;
  void* const mx[3] = {x->first, x->second, x->third};
  void* const my[3] = {y->first, y->second, y->third};
  return tuple_compare_members(mx, my, 3);
}

int Triple_hash(const void* self, int size)
{
  const Triple* t = (const Triple*)self;
  void* const m[3] = {t->first, t->second, t->third};
  return tuple_hash_members(m, 3, size);
}
