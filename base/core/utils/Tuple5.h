/* Fixed record of 5 pointers, usable as a key of the generic hash tables
   (compare and hash below). The record never owns its members. */
#ifndef TESK_BASE_CORE_UTILS_TUPLE5_H
#define TESK_BASE_CORE_UTILS_TUPLE5_H

#include "base/core/utils/defs.h"

typedef struct Tuple5_TAG {
  void* first;
  void* second;
  void* third;
  void* fourth;
  void* fifth;
  boolean frozen; /* set once the record serves as a key; then it must not change */
} Tuple5;
typedef Tuple5* Tuple5_ptr;

#define TUPLE5(x) ((Tuple5_ptr)(x))

Tuple5_ptr Tuple5_create(void* first, void* second, void* third, void* fourth, void* fifth);
void Tuple5_init(Tuple5_ptr self, void* first, void* second, void* third, void* fourth, void* fifth);
/* A null record is ignored. */
void Tuple5_destroy(Tuple5_ptr self);
void Tuple5_freeze(Tuple5_ptr self);
boolean Tuple5_is_frozen(const Tuple5_ptr self);
void* Tuple5_get_first(const Tuple5_ptr self);
void* Tuple5_get_second(const Tuple5_ptr self);
void* Tuple5_get_third(const Tuple5_ptr self);
void* Tuple5_get_fourth(const Tuple5_ptr self);
void* Tuple5_get_fifth(const Tuple5_ptr self);
void Tuple5_set_first(Tuple5_ptr self, void* first);
void Tuple5_set_second(Tuple5_ptr self, void* second);
void Tuple5_set_third(Tuple5_ptr self, void* third);
void Tuple5_set_fourth(Tuple5_ptr self, void* fourth);
void Tuple5_set_fifth(Tuple5_ptr self, void* fifth);
void Tuple5_set_values(Tuple5_ptr self, void* first, void* second, void* third, void* fourth, void* fifth);

/* 0 for the same record or equal members; otherwise the difference of the
   first differing members (second record's minus first's). */
int Tuple5_compare(const void* a, const void* b);
/* (first + 2*second + 4*third + 8*fourth + 16*fifth + 31) mod size. */
int Tuple5_hash(const void* self, int size);

#endif
