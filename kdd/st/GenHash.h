/* General chained hash table with pointer-width keys and values.

   Keys and values are opaque words (a pointer, a string, or a small integer
   stored in the word); the table never owns nor frees them. Buckets hold
   singly linked chains, new entries go to the front of their chain, and the
   table grows by its growth factor when the average chain length reaches
   its maximum density.

   The pointer and number hashes and comparisons below (and the word hash
   used by the node-keyed assoc tables) are recognised by identity when a
   table is created and evaluated in place, without a call. */
#ifndef TESK_KDD_ST_GENHASH_H
#define TESK_KDD_ST_GENHASH_H

#include <stdint.h>

/* Result of an operation whose allocation failed (the out-of-memory hook
   returned). */
#define GENHASH_OUT_OF_MEMORY -10000

/* Answers of a function given to GenHash_foreach. */
enum GenHash_walk_code {
  GENHASH_CONTINUE = 0,
  GENHASH_STOP = 1,
  GENHASH_DELETE = 2
};

/* 0 when the keys are equal, anything else when different. */
typedef int (*GenHash_compare_fn)(const void* key1, const void* key2);
/* Bucket index in [0, bucket count). */
typedef int (*GenHash_hash_fn)(const void* key, int bucket_count);
/* Walk function: answers one of the GenHash_walk_code values. */
typedef int (*GenHash_foreach_fn)(void* key, void* value, void* arg);

typedef struct GenHashEntry {
  void* key;
  void* value;
  struct GenHashEntry* next;
} GenHashEntry;

typedef struct GenHash {
  GenHash_compare_fn compare;
  GenHash_hash_fn hash;
  int32_t num_bins;    /* bucket count, at least 1 */
  int32_t num_entries;
  int32_t max_density; /* average chain length at which the table grows */
  double grow_factor;
  GenHashEntry** bins; /* num_bins chain heads */
  int32_t kind;        /* which built-in functions are evaluated in place */
} GenHash;
typedef GenHash* GenHash_ptr;

typedef struct GenHashIter {
  GenHash_ptr table;
  GenHashEntry* entry; /* entry returned last, null before a bucket scan */
  int32_t index;       /* next bucket to scan */
} GenHashIter;
typedef GenHashIter* GenHashIter_ptr;

#define GENHASH_DEFAULT_SIZE 11
#define GENHASH_DEFAULT_MAX_DENSITY 5
#define GENHASH_DEFAULT_GROW_FACTOR 2.0

/* Built-in functions. */
int GenHash_ptr_hash(const void* key, int bucket_count);
int GenHash_num_hash(const void* key, int bucket_count);
int GenHash_ptr_compare(const void* key1, const void* key2);
int GenHash_num_compare(const void* key1, const void* key2);
/* The key word read as an unsigned number, modulo the bucket count. */
int GenHash_word_hash(const void* key, int bucket_count);
/* Hash of a zero-terminated string (called like any other function). */
int GenHash_str_hash(const void* key, int bucket_count);

GenHash_ptr GenHash_create(GenHash_compare_fn compare, GenHash_hash_fn hash,
                           int size, int max_density, double grow_factor);
GenHash_ptr GenHash_create_default(GenHash_compare_fn compare,
                                   GenHash_hash_fn hash);
void GenHash_free(GenHash_ptr table);

int GenHash_lookup(GenHash_ptr table, const void* key, void** value);
int GenHash_lookup_int(GenHash_ptr table, const void* key, int* value);
int GenHash_insert(GenHash_ptr table, const void* key, const void* value);
int GenHash_add_direct(GenHash_ptr table, const void* key, const void* value);
int GenHash_find_or_add(GenHash_ptr table, const void* key, void*** slot);
int GenHash_find(GenHash_ptr table, const void* key, void*** slot);
GenHash_ptr GenHash_copy(GenHash_ptr table);
int GenHash_delete(GenHash_ptr table, void** key, void** value);
int GenHash_delete_int(GenHash_ptr table, void** key, int* value);
int GenHash_foreach(GenHash_ptr table, GenHash_foreach_fn fn, void* arg);

GenHashIter_ptr GenHashIter_create(GenHash_ptr table);
int GenHashIter_next(GenHashIter_ptr iter, void** key, void** value);
int GenHashIter_next_int(GenHashIter_ptr iter, void** key, int* value);
void GenHashIter_free(GenHashIter_ptr iter);

#endif
