/* Fixed record of 2 pointers, usable as a key of the generic hash tables
   (compare and hash below). The record never owns its members. */
#ifndef TESK_BASE_CORE_UTILS_PAIR_H
#define TESK_BASE_CORE_UTILS_PAIR_H

#include "base/core/utils/defs.h"

typedef struct Pair_TAG {
  void* first;
  void* second;
  boolean frozen; /* set once the record serves as a key; then it must not change */
} Pair;
typedef Pair* Pair_ptr;

#define PAIR(x) ((Pair_ptr)(x))

Pair_ptr Pair_create(void* first, void* second);
void Pair_init(Pair_ptr self, void* first, void* second);
/* A null record is ignored. */
void Pair_destroy(Pair_ptr self);
void Pair_freeze(Pair_ptr self);
boolean Pair_is_frozen(const Pair_ptr self);
void* Pair_get_first(const Pair_ptr self);
void* Pair_get_second(const Pair_ptr self);
void Pair_set_first(Pair_ptr self, void* first);
void Pair_set_second(Pair_ptr self, void* second);
void Pair_set_values(Pair_ptr self, void* first, void* second);

/* 0 for the same record or equal members; otherwise the difference of the
   first differing members (second record's minus first's). */
int Pair_compare(const void* a, const void* b);
/* (first + 2*second + 31) mod size. */
int Pair_hash(const void* self, int size);

#endif
