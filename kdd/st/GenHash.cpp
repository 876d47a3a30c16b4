#include "kdd/st/GenHash.h"

#include <limits.h>
#include <string.h>

#include "kdd/util/util.h"

/* ---------------------------------------------------------------------- */
/* Built-in functions                                                       */
/* ---------------------------------------------------------------------- */

static inline int ptr_hash(const void* key, int n)
{
  uint32_t bits = (uint32_t)((uintptr_t)key >> 3);
  return (int)(bits % (uint32_t)n);
}

static inline int num_hash(const void* key, int n)
{
  int64_t v = (int64_t)(intptr_t)key;
  uint64_t mag = v < 0 ? (uint64_t)0 - (uint64_t)v : (uint64_t)v;
  return (int)(mag % (uint64_t)n);
}

static inline int word_hash(const void* key, int n)
{
  return (int)((uint64_t)(uintptr_t)key % (uint64_t)n);
}

int GenHash_ptr_hash(const void* key, int bucket_count) { return ptr_hash(key, bucket_count); }
int GenHash_num_hash(const void* key, int bucket_count) { return num_hash(key, bucket_count); }
int GenHash_word_hash(const void* key, int bucket_count) { return word_hash(key, bucket_count); }
int GenHash_ptr_compare(const void* key1, const void* key2) { return key1 != key2; }
int GenHash_num_compare(const void* key1, const void* key2) { return key1 != key2; }

int GenHash_str_hash(const void* key, int bucket_count)
{
  uint32_t h = 0;
  for (const signed char* s = (const signed char*)key; *s != 0; ++s) {
    h = h * 997u + (uint32_t)(int32_t)*s;
  }
  int32_t sh = (int32_t)h;
  uint32_t mag = sh < 0 ? 0u - h : h;
  return (int)(mag % (uint32_t)bucket_count);
}

/* ---------------------------------------------------------------------- */
/* Policies: how a table computes buckets and compares keys                 */
/* ---------------------------------------------------------------------- */

namespace {

enum HashKind { HASH_CALL = 0, HASH_PTR = 1, HASH_NUM = 2, HASH_WORD = 3 };
enum CmpKind { CMP_CALL = 0, CMP_IDENT = 1 };

constexpr int32_t make_kind(int h, int c) { return h * 2 + c; }

struct HashCall {
  static int bucket(const GenHash* t, const void* key)
  {
    int b = t->hash(key, t->num_bins);
    core_assert(b >= 0 && b < t->num_bins);
    return b;
  }
};
struct HashPtr {
  static int bucket(const GenHash* t, const void* key) { return ptr_hash(key, t->num_bins); }
};
struct HashNum {
  static int bucket(const GenHash* t, const void* key) { return num_hash(key, t->num_bins); }
};
struct HashWord {
  static int bucket(const GenHash* t, const void* key) { return word_hash(key, t->num_bins); }
};

struct CmpCall {
  static bool same(const GenHash* t, const void* key, const void* stored)
  {
    return t->compare(key, stored) == 0;
  }
};
struct CmpIdent {
  static bool same(const GenHash*, const void* key, const void* stored) { return key == stored; }
};

template <class H, class C>
struct Policy {
  static int bucket(const GenHash* t, const void* key) { return H::bucket(t, key); }
  static bool same(const GenHash* t, const void* key, const void* stored)
  {
    return C::same(t, key, stored);
  }
};

/* Runs f with the policy of the table: one direct branch, no call through
   the function fields for the built-in functions. */
template <class F>
inline auto dispatch(const GenHash* t, F&& f)
{
  switch (t->kind) {
  case make_kind(HASH_PTR, CMP_IDENT): return f(Policy<HashPtr, CmpIdent>());
  case make_kind(HASH_WORD, CMP_IDENT): return f(Policy<HashWord, CmpIdent>());
  case make_kind(HASH_NUM, CMP_IDENT): return f(Policy<HashNum, CmpIdent>());
  case make_kind(HASH_PTR, CMP_CALL): return f(Policy<HashPtr, CmpCall>());
  case make_kind(HASH_WORD, CMP_CALL): return f(Policy<HashWord, CmpCall>());
  case make_kind(HASH_NUM, CMP_CALL): return f(Policy<HashNum, CmpCall>());
  case make_kind(HASH_CALL, CMP_IDENT): return f(Policy<HashCall, CmpIdent>());
  default: return f(Policy<HashCall, CmpCall>());
  }
}

int32_t kind_of(GenHash_compare_fn compare, GenHash_hash_fn hash)
{
  int h = HASH_CALL;
  if (hash == GenHash_ptr_hash) h = HASH_PTR;
  else if (hash == GenHash_num_hash) h = HASH_NUM;
  else if (hash == GenHash_word_hash) h = HASH_WORD;
  int c = (compare == GenHash_ptr_compare || compare == GenHash_num_compare) ? CMP_IDENT
                                                                            : CMP_CALL;
  return make_kind(h, c);
}

/* The link (bucket head or next field) that points at the entry of the key,
   or at the null ending the chain. */
template <class P>
inline GenHashEntry** find_link(GenHash* t, const void* key, int bucket)
{
  GenHashEntry** link = &t->bins[bucket];
  while (*link != NULL && !P::same(t, key, (*link)->key)) link = &(*link)->next;
  return link;
}

template <class P>
inline GenHashEntry* find_entry(GenHash* t, const void* key)
{
  return *find_link<P>(t, key, P::bucket(t, key));
}

GenHashEntry** alloc_bins(int32_t n)
{
  GenHashEntry** bins = ALLOC(GenHashEntry*, n);
  if (bins != NULL) memset(bins, 0, sizeof(GenHashEntry*) * (size_t)n);
  return bins;
}

/* Grows the table by its growth factor: 1 when grown, 0 when the new size
   would not be larger (tables never shrink), GENHASH_OUT_OF_MEMORY when the
   new bucket array could not be allocated (the table is unchanged). */
template <class P>
int grow(GenHash* t)
{
  double want = (double)t->num_bins * t->grow_factor;
  if (!(want < (double)INT32_MAX)) return 0;
  int32_t n = (int32_t)want;
  if (n % 2 == 0) n += 1;
  if (n <= t->num_bins) return 0;

  GenHashEntry** bins = alloc_bins(n);
  if (bins == NULL) return GENHASH_OUT_OF_MEMORY;
  GenHashEntry** old = t->bins;
  int32_t old_n = t->num_bins;
  t->bins = bins;
  t->num_bins = n;
  for (int32_t i = 0; i < old_n; ++i) {
    GenHashEntry* e = old[i];
    while (e != NULL) {
      GenHashEntry* next = e->next;
      int b = P::bucket(t, e->key);
      e->next = bins[b];
      bins[b] = e;
      e = next;
    }
  }
  Mem_free(old);
  return 1;
}

/* Adds a new entry for the key (known to be absent) in front of its chain,
   growing first when the density is reached. Null when out of memory. */
template <class P>
GenHashEntry* add_entry(GenHash* t, const void* key, const void* value, int bucket)
{
  if (t->num_entries / t->num_bins >= t->max_density) {
    int grown = grow<P>(t);
    if (grown == GENHASH_OUT_OF_MEMORY) return NULL;
    if (grown) bucket = P::bucket(t, key);
  }
  GenHashEntry* e = ALLOC(GenHashEntry, 1);
  if (e == NULL) return NULL;
  e->key = const_cast<void*>(key);
  e->value = const_cast<void*>(value);
  e->next = t->bins[bucket];
  t->bins[bucket] = e;
  t->num_entries += 1;
  return e;
}

/* The _int variants: the value word read as a 32-bit int. */
inline int store_int(int found, void* value, int* out)
{
  if (found && out != NULL) *out = (int)(intptr_t)value;
  return found;
}

void free_chains(GenHashEntry** bins, int32_t n)
{
  for (int32_t i = 0; i < n; ++i) {
    GenHashEntry* e = bins[i];
    while (e != NULL) {
      GenHashEntry* next = e->next;
      Mem_free(e);
      e = next;
    }
  }
}

} // namespace

/* ---------------------------------------------------------------------- */
/* Tables                                                                   */
/* ---------------------------------------------------------------------- */

GenHash_ptr GenHash_create(GenHash_compare_fn compare, GenHash_hash_fn hash, int size,
                           int max_density, double grow_factor)
{
  if (size <= 0) size = 1;
  GenHash_ptr t = ALLOC(GenHash, 1);
  if (t == NULL) return NULL;
  t->compare = compare;
  t->hash = hash;
  t->num_bins = size;
  t->num_entries = 0;
  t->max_density = max_density;
  t->grow_factor = grow_factor;
  t->kind = kind_of(compare, hash);
  t->bins = alloc_bins(size);
  if (t->bins == NULL) {
    Mem_free(t);
    return NULL;
  }
  return t;
}

GenHash_ptr GenHash_create_default(GenHash_compare_fn compare, GenHash_hash_fn hash)
{
  return GenHash_create(compare, hash, GENHASH_DEFAULT_SIZE, GENHASH_DEFAULT_MAX_DENSITY,
                        GENHASH_DEFAULT_GROW_FACTOR);
}

void GenHash_free(GenHash_ptr table)
{
  if (table == NULL) return;
  free_chains(table->bins, table->num_bins);
  Mem_free(table->bins);
  Mem_free(table);
}

int GenHash_lookup(GenHash_ptr table, const void* key, void** value)
{
  GenHashEntry* e = dispatch(table, [&](auto p) { return find_entry<decltype(p)>(table, key); });
  if (e == NULL) return 0;
  if (value != NULL) *value = e->value;
  return 1;
}

int GenHash_lookup_int(GenHash_ptr table, const void* key, int* value)
{
  void* v = NULL;
  const int found = GenHash_lookup(table, key, &v);
  return store_int(found, v, value);
}

int GenHash_insert(GenHash_ptr table, const void* key, const void* value)
{
  return dispatch(table, [&](auto p) {
    using P = decltype(p);
    int b = P::bucket(table, key);
    GenHashEntry* e = *find_link<P>(table, key, b);
    if (e != NULL) {
      e->value = const_cast<void*>(value);
      return 1;
    }
    return add_entry<P>(table, key, value, b) != NULL ? 0 : GENHASH_OUT_OF_MEMORY;
  });
}

int GenHash_add_direct(GenHash_ptr table, const void* key, const void* value)
{
  return dispatch(table, [&](auto p) {
    using P = decltype(p);
    return add_entry<P>(table, key, value, P::bucket(table, key)) != NULL
               ? 1
               : GENHASH_OUT_OF_MEMORY;
  });
}

int GenHash_find_or_add(GenHash_ptr table, const void* key, void*** slot)
{
  return dispatch(table, [&](auto p) {
    using P = decltype(p);
    int b = P::bucket(table, key);
    GenHashEntry* e = *find_link<P>(table, key, b);
    int res = 1;
    if (e == NULL) {
      e = add_entry<P>(table, key, NULL, b);
      if (e == NULL) return GENHASH_OUT_OF_MEMORY;
      res = 0;
    }
    if (slot != NULL) *slot = &e->value;
    return res;
  });
}

int GenHash_find(GenHash_ptr table, const void* key, void*** slot)
{
  GenHashEntry* e = dispatch(table, [&](auto p) { return find_entry<decltype(p)>(table, key); });
  if (e == NULL) return 0;
  if (slot != NULL) *slot = &e->value;
  return 1;
}

GenHash_ptr GenHash_copy(GenHash_ptr table)
{
  GenHash_ptr copy = GenHash_create(table->compare, table->hash, table->num_bins,
                                    table->max_density, table->grow_factor);
  if (copy == NULL) return NULL;
  for (int32_t i = 0; i < table->num_bins; ++i) {
    for (GenHashEntry* e = table->bins[i]; e != NULL; e = e->next) {
      GenHashEntry* c = ALLOC(GenHashEntry, 1);
      if (c == NULL) {
        GenHash_free(copy);
        return NULL;
      }
      c->key = e->key;
      c->value = e->value;
      c->next = copy->bins[i];
      copy->bins[i] = c;
      copy->num_entries += 1;
    }
  }
  return copy;
}

int GenHash_delete(GenHash_ptr table, void** key, void** value)
{
  GenHashEntry** link = dispatch(table, [&](auto p) {
    using P = decltype(p);
    return find_link<P>(table, *key, P::bucket(table, *key));
  });
  GenHashEntry* e = *link;
  if (e == NULL) return 0;
  *link = e->next;
  table->num_entries -= 1;
  if (value != NULL) *value = e->value;
  *key = e->key;
  Mem_free(e);
  return 1;
}

int GenHash_delete_int(GenHash_ptr table, void** key, int* value)
{
  void* v = NULL;
  const int found = GenHash_delete(table, key, &v);
  return store_int(found, v, value);
}

int GenHash_foreach(GenHash_ptr table, GenHash_foreach_fn fn, void* arg)
{
  for (int32_t i = 0; i < table->num_bins; ++i) {
    GenHashEntry** link = &table->bins[i];
    while (*link != NULL) {
      GenHashEntry* e = *link;
      switch (fn(e->key, e->value, arg)) {
      case GENHASH_CONTINUE: link = &e->next; break;
      case GENHASH_STOP: return 0;
      case GENHASH_DELETE:
        *link = e->next;
        table->num_entries -= 1;
        Mem_free(e);
        break;
      default: error_unreachable_code();
      }
    }
  }
  return 1;
}

/* ---------------------------------------------------------------------- */
/* Iterators                                                                */
/* ---------------------------------------------------------------------- */

GenHashIter_ptr GenHashIter_create(GenHash_ptr table)
{
  GenHashIter_ptr iter = ALLOC(GenHashIter, 1);
  if (iter == NULL) return NULL;
  iter->table = table;
  iter->entry = NULL;
  iter->index = 0;
  return iter;
}

int GenHashIter_next(GenHashIter_ptr iter, void** key, void** value)
{
  if (iter->entry != NULL) iter->entry = iter->entry->next;
  while (iter->entry == NULL) {
    if (iter->index >= iter->table->num_bins) return 0;
    iter->entry = iter->table->bins[iter->index];
    iter->index += 1;
  }
  if (key != NULL) *key = iter->entry->key;
  if (value != NULL) *value = iter->entry->value;
  return 1;
}

int GenHashIter_next_int(GenHashIter_ptr iter, void** key, int* value)
{
  void* v = NULL;
  const int found = GenHashIter_next(iter, key, &v);
  return store_int(found, v, value);
}

void GenHashIter_free(GenHashIter_ptr iter)
{
  if (iter != NULL) Mem_free(iter);
}
