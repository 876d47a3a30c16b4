/* A max-heap of pointers with single-precision priorities, used to pick
   the pair of clusters of greatest affinity. */
#ifndef TESK_BASE_CORE_TRANS_BDD_PRIOHEAP_H
#define TESK_BASE_CORE_TRANS_BDD_PRIOHEAP_H

#include "base/core/utils/defs.h"

typedef struct PrioHeap_TAG* PrioHeap_ptr;
#define PRIO_HEAP(x) ((PrioHeap_ptr)(x))

PrioHeap_ptr PrioHeap_create(void);
/* Frees the heap, not the objects it points to. */
void PrioHeap_destroy(PrioHeap_ptr self);
void PrioHeap_add(PrioHeap_ptr self, void* item, float priority);
boolean PrioHeap_is_empty(const PrioHeap_ptr self);
/* Removes and returns the pointer of greatest priority (the heap must not
   be empty). */
void* PrioHeap_pop_max(PrioHeap_ptr self);

#endif
