/* The node-to-integer table: linear probing from the slot given by the
   node's address, doubled when one more key would leave no empty slot. */
#include "base/core/automata/utils/bmc/BmcHash.h"

#include <stdint.h>
#include <stdlib.h>

#include "base/core/utils/ErrorMgr.h"

typedef struct Bmc_HashSlot_TAG {
  node_ptr key;
  int value;
} Bmc_HashSlot;

typedef struct Bmc_Hash_TAG {
  KavloEnv_ptr env;
  int size;
  int count;
  Bmc_HashSlot* slots;
} Bmc_Hash;

/* A cleared array of size slots, or null. */
static Bmc_HashSlot* bmc_hash_new_slots(int size)
{
  return static_cast<Bmc_HashSlot*>(calloc((size_t)size, sizeof(Bmc_HashSlot)));
}

/* The slot of the node, or the empty slot where its probe ends. */
static int bmc_hash_probe(const Bmc_HashSlot* slots, int size, node_ptr node)
{
  int i = (int)((uint64_t)(uintptr_t)node % (uint64_t)size);
  while (slots[i].key != Nil && slots[i].key != node) i = (i + 1) % size;
  return i;
}

Bmc_Hash_ptr Bmc_Hash_new_htable(const KavloEnv_ptr env)
{
  Bmc_Hash_ptr self = static_cast<Bmc_Hash_ptr>(malloc(sizeof(Bmc_Hash)));
  Bmc_HashSlot* slots = bmc_hash_new_slots(BMC_HASH_INITIAL_SIZE);
  if (self == NULL || slots == NULL) {
    free(self);
    free(slots);
    ErrorMgr_internal_error(ErrorMgr_get(env), "Bmc_Hash_new_htable: Out of Memory\n");
  }
  self->env = env;
  self->size = BMC_HASH_INITIAL_SIZE;
  self->count = 0;
  self->slots = slots;
  return self;
}

int Bmc_Hash_find(Bmc_Hash_ptr self, node_ptr node)
{
  const int i = bmc_hash_probe(self->slots, self->size, node);
  return self->slots[i].key == Nil ? -1 : self->slots[i].value;
}

/* Doubles the table, placing the keys again from the last slot down. */
static void bmc_hash_grow(Bmc_Hash_ptr self)
{
  const int size = self->size * 2;
  Bmc_HashSlot* slots = bmc_hash_new_slots(size);
  if (slots == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(self->env), "Bmc_Hash_insert: Out of Memory\n");
  }
  for (int i = self->size - 1; i >= 0; --i) {
    if (self->slots[i].key == Nil) continue;
    const int j = bmc_hash_probe(slots, size, self->slots[i].key);
    slots[j] = self->slots[i];
  }
  free(self->slots);
  self->slots = slots;
  self->size = size;
}

void Bmc_Hash_insert(Bmc_Hash_ptr self, node_ptr node, int value)
{
  for (;;) {
    const int i = bmc_hash_probe(self->slots, self->size, node);
    if (self->slots[i].key != Nil) return;
    if (self->count + 1 < self->size) {
      self->slots[i].key = node;
      self->slots[i].value = value;
      ++self->count;
      return;
    }
    bmc_hash_grow(self);
  }
}

int Bmc_Hash_size(Bmc_Hash_ptr self) { return self->count; }

int Bmc_Hash_get_slots(Bmc_Hash_ptr self) { return self->size; }

void Bmc_Hash_delete(Bmc_Hash_ptr self)
{
  free(self->slots);
  free(self);
}
