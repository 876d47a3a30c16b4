#include "base/core/trans/bdd/PrioHeap.h"

#include "kdd/util/util.h"

typedef struct PrioHeapEntry_TAG {
  float priority;
  void* item;
} PrioHeapEntry;

typedef struct PrioHeap_TAG {
  int capacity;
  int count;
  PrioHeapEntry* entries;
} PrioHeap;

#define PRIO_HEAP_INITIAL_CAPACITY 31

PrioHeap_ptr PrioHeap_create(void)
{
  PrioHeap_ptr self = ALLOC(PrioHeap, 1);
  core_assert(self != NULL);
  self->capacity = PRIO_HEAP_INITIAL_CAPACITY;
  self->count = 0;
  self->entries = ALLOC(PrioHeapEntry, self->capacity);
  core_assert(self->entries != NULL);
  return self;
}

void PrioHeap_destroy(PrioHeap_ptr self)
{
  core_assert(self != NULL);
  FREE(self->entries);
  FREE(self);
}

void PrioHeap_add(PrioHeap_ptr self, void* item, float priority)
{
  core_assert(self != NULL);
  if (self->count == self->capacity) {
    self->capacity = 2 * self->capacity + 1;
    self->entries = REALLOC(PrioHeapEntry, self->entries, self->capacity);
    core_assert(self->entries != NULL);
  }
  int i = self->count++;
  PrioHeapEntry entry = {priority, item};
  while (i > 0) {
    int parent = (i - 1) / 2;
    if (!(self->entries[parent].priority < priority)) break;
    self->entries[i] = self->entries[parent];
    i = parent;
  }
  self->entries[i] = entry;
}

boolean PrioHeap_is_empty(const PrioHeap_ptr self)
{
  core_assert(self != NULL);
  return self->count == 0;
}

void* PrioHeap_pop_max(PrioHeap_ptr self)
{
  core_assert(self != NULL && self->count > 0);
  void* result = self->entries[0].item;
  PrioHeapEntry last = self->entries[--self->count];
  int n = self->count;
  int i = 0;
  for (;;) {
    int left = 2 * i + 1;
    if (left >= n) break;
    int right = left + 1;
    int child = left;
    if (right < n && self->entries[right].priority > self->entries[left].priority) child = right;
    if (!(self->entries[child].priority > last.priority)) break;
    self->entries[i] = self->entries[child];
    i = child;
  }
  if (n > 0) self->entries[i] = last;
  return result;
}
