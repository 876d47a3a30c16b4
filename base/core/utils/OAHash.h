/* Open-addressing hash table from pointer-sized keys to pointer-sized
   values.

   All entries live in one power-of-two array probed with a perturbed
   sequence; removed entries leave a dummy marker; the first eight entries
   live inside the record, so small tables allocate nothing more. Keys are
   never null nor the all-ones word. The table owns only its array: keys and
   values belong to the caller, who can release them through the free
   callback, called whenever an entry leaves the table or is overwritten. */
#ifndef TESK_BASE_CORE_UTILS_OAHASH_H
#define TESK_BASE_CORE_UTILS_OAHASH_H

#include <stddef.h>

#include "base/core/utils/defs.h"

/* True when the key in the table and the key sought are equal. */
typedef boolean (*OAHashEqFun)(const void* table_key, const void* key, void* data);
typedef size_t (*OAHashHashFun)(const void* key, void* data);
/* Receives the key and value of an entry leaving the table. */
typedef void (*OAHashFreeFun)(void* key, void* value, void* data);

#define OA_HASH_INLINE_SIZE 8

typedef struct OAHashEntry {
  size_t hash;
  void* key;   /* null: never used; the all-ones word: dummy */
  void* value;
} OAHashEntry;

typedef struct OAHash_TAG {
  size_t fill; /* entries not never-used: active plus dummy */
  size_t used; /* active entries */
  size_t mask; /* entries of the current array minus 1 */
  OAHashEntry* table;
  OAHashEntry inline_table[OA_HASH_INLINE_SIZE];
  void* compare_data;
  void* free_data;
  OAHashEqFun compare;
  OAHashHashFun hash;
  OAHashFreeFun free;
} OAHash;
typedef OAHash* OAHash_ptr;

#define OA_HASH(x) ((OAHash_ptr)(x))
#define OA_HASH_CHECK_INSTANCE(x) core_assert(OA_HASH(x) != NULL)

/* An iterator is an entry index; past the end it exceeds the mask. */
typedef size_t OAHashIter;

boolean OAHash_pointer_eq_fun(const void* table_key, const void* key, void* data);
size_t OAHash_pointer_hash_fun(const void* key, void* data);
boolean OAHash_string_eq_fun(const void* table_key, const void* key, void* data);
size_t OAHash_string_hash_fun(const void* key, void* data);

OAHash_ptr OAHash_create(OAHashEqFun compare, OAHashHashFun hash, OAHashFreeFun free_fun,
                         void* user_data);
void OAHash_destroy(OAHash_ptr self);
OAHash_ptr OAHash_copy(const OAHash_ptr self);

void oa_hash_init(OAHash_ptr self, OAHashEqFun compare, OAHashHashFun hash,
                  OAHashFreeFun free_fun, void* user_data);
void oa_hash_deinit(OAHash_ptr self);

/* Inserts or replaces; true when the key was already present. */
boolean OAHash_insert(OAHash_ptr self, const void* key, void* value);
/* The value of the key, or null when absent. */
void* OAHash_lookup(const OAHash_ptr self, const void* key);
boolean OAHash_has_key(const OAHash_ptr self, const void* key);
/* True when the key was present; its entry becomes a dummy. */
boolean OAHash_remove(OAHash_ptr self, const void* key);
/* Releases every entry and returns to the empty inline state. */
void OAHash_clear(OAHash_ptr self);
size_t OAHash_get_size(const OAHash_ptr self);

OAHashIter OAHash_get_first_iter(const OAHash_ptr self);
OAHashIter OAHash_iter_next(const OAHash_ptr self, OAHashIter iter);
boolean OAHash_iter_is_end(const OAHash_ptr self, OAHashIter iter);
void OAHash_iter_get(const OAHash_ptr self, OAHashIter iter, void** key, void** value);

#endif
