/* Fixed record of 3 pointers, usable as a key of the generic hash tables
   (compare and hash below). The record never owns its members. */
#ifndef TESK_BASE_CORE_UTILS_TRIPLE_H
#define TESK_BASE_CORE_UTILS_TRIPLE_H

#include "base/core/utils/defs.h"

typedef struct Triple_TAG {
  void* first;
  void* second;
  void* third;
  boolean frozen; /* set once the record serves as a key; then it must not change */
} Triple;
typedef Triple* Triple_ptr;

#define TRIPLE(x) ((Triple_ptr)(x))

Triple_ptr Triple_create(void* first, void* second, void* third);
void Triple_init(Triple_ptr self, void* first, void* second, void* third);
/* A null record is ignored. */
void Triple_destroy(Triple_ptr self);
void Triple_freeze(Triple_ptr self);
boolean Triple_is_frozen(const Triple_ptr self);
void* Triple_get_first(const Triple_ptr self);
void* Triple_get_second(const Triple_ptr self);
void* Triple_get_third(const Triple_ptr self);
void Triple_set_first(Triple_ptr self, void* first);
void Triple_set_second(Triple_ptr self, void* second);
void Triple_set_third(Triple_ptr self, void* third);
void Triple_set_values(Triple_ptr self, void* first, void* second, void* third);

/* 0 for the same record or equal members; otherwise the difference of the
   first differing members (second record's minus first's). */
int Triple_compare(const void* a, const void* b);
/* (first + 2*second + 4*third + 31) mod size. */
int Triple_hash(const void* self, int size);

#endif
