/* Assoc tables: the core's usual hash maps, a thin layer over GenHash.

   Node-keyed tables compare keys by identity and hash the key word itself;
   string-keyed tables compare and hash the texts. Every table has a maximum
   density of 5 and a growth factor of 2. A table never owns nor frees its
   keys and values. */
#ifndef TESK_BASE_CORE_UTILS_ASSOC_H
#define TESK_BASE_CORE_UTILS_ASSOC_H

#include "base/core/utils/defs.h"
#include "kdd/st/GenHash.h"

typedef GenHash_ptr hash_ptr;

/* Forward declaration of the node manager (base/core/node/NodeMgr.h). */
typedef struct NodeMgr_TAG* NodeMgr_ptr;

#define ASSOC_HASH_SIZE 127

/* Constructors never return null: running out of memory ends the process
   (status 4). */
hash_ptr new_assoc(void);
hash_ptr new_assoc_with_size(int size);
hash_ptr new_assoc_with_params(GenHash_compare_fn compare, GenHash_hash_fn hash);
hash_ptr new_assoc_string_key(void);

/* A table with the same entries (keys and values shared), null when out of
   memory. */
hash_ptr copy_assoc(hash_ptr table);
/* A new empty table with the settings of the source, filled by a walk of
   the source with fn, which receives the new table as its argument and
   inserts what it wants. Null when the new table cannot be made. */
hash_ptr copy_assoc_with_fn(hash_ptr table, GenHash_foreach_fn fn);

/* The value of the key, or null when absent (so an absent key and a null
   value cannot be told apart: use GenHash_lookup for that). */
node_ptr find_assoc(hash_ptr table, const void* key);
/* Stores or replaces: GenHash_insert. */
int insert_assoc(hash_ptr table, const void* key, const void* value);
/* Removes the key; the value it had, or null when absent. */
node_ptr remove_assoc(hash_ptr table, const void* key);

/* The keys as a list of CONS cells made by the node manager, in the reverse
   of the walk order; with ignore_nils, keys with a null value are left out. */
node_ptr assoc_get_keys(hash_ptr table, NodeMgr_ptr nodemgr, boolean ignore_nils);

void free_assoc(hash_ptr table);
/* Removes every entry; the bucket count stays. */
void clear_assoc(hash_ptr table);
int assoc_foreach(hash_ptr table, GenHash_foreach_fn fn, void* arg);
int assoc_foreach_simple(hash_ptr table, GenHash_foreach_fn fn);

#endif
