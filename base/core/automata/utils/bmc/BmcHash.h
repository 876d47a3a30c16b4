/* An open-addressing table from an expression node to an integer (keys are
   compared by identity; a key keeps the first value stored for it). */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_BMC_BMCHASH_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_BMC_BMCHASH_H

#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"

typedef struct Bmc_Hash_TAG* Bmc_Hash_ptr;

#define BMC_HASH_INITIAL_SIZE 127

/* A table of 127 empty slots. */
Bmc_Hash_ptr Bmc_Hash_new_htable(const KavloEnv_ptr env);
/* The value stored for the node, or -1. */
int Bmc_Hash_find(Bmc_Hash_ptr self, node_ptr node);
/* Stores the value unless the node is already a key. */
void Bmc_Hash_insert(Bmc_Hash_ptr self, node_ptr node, int value);
/* The number of keys. */
int Bmc_Hash_size(Bmc_Hash_ptr self);
/* The number of slots (the table always keeps one empty). */
int Bmc_Hash_get_slots(Bmc_Hash_ptr self);
void Bmc_Hash_delete(Bmc_Hash_ptr self);

#endif
