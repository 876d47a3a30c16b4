#include "kdd/st/GenHash.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kdd/util/util.h"

namespace {

inline void* W(intptr_t i) { return (void*)i; }
inline intptr_t I(const void* p) { return (intptr_t)p; }

/* Keys of a walk, in walk order. */
std::vector<intptr_t> walk_keys(GenHash_ptr t)
{
  std::vector<intptr_t> keys;
  GenHashIter_ptr it = GenHashIter_create(t);
  void* k;
  while (GenHashIter_next(it, &k, NULL)) keys.push_back(I(k));
  EXPECT_EQ(GenHashIter_next(it, &k, NULL), 0); /* stays at the end */
  GenHashIter_free(it);
  return keys;
}

int record_key(void* key, void* value, void* arg)
{
  (void)value;
  ((std::vector<intptr_t>*)arg)->push_back(I(key));
  return GENHASH_CONTINUE;
}

std::vector<intptr_t> foreach_keys(GenHash_ptr t)
{
  std::vector<intptr_t> keys;
  EXPECT_EQ(GenHash_foreach(t, record_key, &keys), 1);
  return keys;
}

/* Caller-given functions, evaluated through the function fields. */
int mod_hash(const void* key, int n) { return (int)((uintptr_t)key % (uintptr_t)n); }
int word_compare(const void* a, const void* b) { return a == b ? 0 : -1; }
int text_compare(const void* a, const void* b) { return strcmp((const char*)a, (const char*)b); }

TEST(GenHash, CreateTakesNonPositiveSizeAsOne)
{
  for (int size : {0, -5, 1}) {
    GenHash_ptr t = GenHash_create(GenHash_ptr_compare, GenHash_ptr_hash, size, 3, 1.5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->num_bins, 1);
    EXPECT_EQ(t->num_entries, 0);
    EXPECT_EQ(t->max_density, 3);
    EXPECT_DOUBLE_EQ(t->grow_factor, 1.5);
    EXPECT_EQ(t->bins[0], nullptr);
    GenHash_free(t);
  }
  GenHash_ptr d = GenHash_create_default(GenHash_num_compare, GenHash_num_hash);
  EXPECT_EQ(d->num_bins, 11);
  EXPECT_EQ(d->max_density, 5);
  EXPECT_DOUBLE_EQ(d->grow_factor, 2.0);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(d->bins[i], nullptr);
  GenHash_free(d);
}

TEST(GenHash, BuiltInFunctions)
{
  EXPECT_EQ(GenHash_ptr_hash(W(0x1008), 11), (0x1008 >> 3) % 11);
  /* Only the low 32 bits of the shifted key count. */
  EXPECT_EQ(GenHash_ptr_hash(W((intptr_t)1 << 35), 11), 0);
  EXPECT_EQ(GenHash_num_hash(W(-13), 11), 2);
  EXPECT_EQ(GenHash_num_hash(W(INTPTR_MIN), 11), 8); /* 2^63 mod 11 */
  EXPECT_EQ(GenHash_word_hash(W(-1), 7), (int)(UINT64_MAX % 7));
  EXPECT_EQ(GenHash_str_hash("", 11), 0);
  EXPECT_EQ(GenHash_str_hash("ab", 11), (97 * 997 + 98) % 11);
  EXPECT_EQ(GenHash_str_hash("\xff", 11), 1); /* bytes are signed: h = -1 */
  for (int n : {1, 2, 97, 1 << 30}) {
    int b = GenHash_str_hash("a rather long text that overflows 32 bits", n);
    EXPECT_GE(b, 0);
    EXPECT_LT(b, n);
  }
  EXPECT_EQ(GenHash_ptr_compare(W(4), W(4)), 0);
  EXPECT_EQ(GenHash_ptr_compare(W(4), W(5)), 1);
  EXPECT_EQ(GenHash_num_compare(W(-4), W(-4)), 0);
  EXPECT_EQ(GenHash_num_compare(W(-4), W(4)), 1);
}

TEST(GenHash, InsertReplacesAndLookupFinds)
{
  GenHash_ptr t = GenHash_create_default(GenHash_ptr_compare, GenHash_ptr_hash);
  EXPECT_EQ(GenHash_insert(t, W(8), W(100)), 0);
  EXPECT_EQ(GenHash_insert(t, W(16), W(-7)), 0);
  EXPECT_EQ(GenHash_insert(t, W(8), W(200)), 1);
  EXPECT_EQ(t->num_entries, 2);

  void* v = NULL;
  EXPECT_EQ(GenHash_lookup(t, W(8), &v), 1);
  EXPECT_EQ(I(v), 200);
  EXPECT_EQ(GenHash_lookup(t, W(8), NULL), 1);
  int iv = 0;
  EXPECT_EQ(GenHash_lookup_int(t, W(16), &iv), 1);
  EXPECT_EQ(iv, -7);
  v = W(55);
  iv = 55;
  EXPECT_EQ(GenHash_lookup(t, W(24), &v), 0);
  EXPECT_EQ(GenHash_lookup_int(t, W(24), &iv), 0);
  EXPECT_EQ(I(v), 55);
  EXPECT_EQ(iv, 55);
  GenHash_free(t);
}

/* Growth happens before adding, when entries / buckets reaches the density:
   11 -> 23 -> 47 with the defaults, whatever the functions. */
struct FnCase {
  const char* name;
  GenHash_compare_fn compare;
  GenHash_hash_fn hash;
};

TEST(GenHash, GrowthIsTheSameForEveryKindOfFunction)
{
  const FnCase cases[] = {
      {"ptr", GenHash_ptr_compare, GenHash_ptr_hash},
      {"num", GenHash_num_compare, GenHash_num_hash},
      {"word", GenHash_ptr_compare, GenHash_word_hash},
      {"ptr hash, called compare", word_compare, GenHash_ptr_hash},
      {"called hash, built-in compare", GenHash_num_compare, mod_hash},
      {"called both", word_compare, mod_hash},
  };
  for (const FnCase& c : cases) {
    SCOPED_TRACE(c.name);
    GenHash_ptr t = GenHash_create_default(c.compare, c.hash);
    std::vector<int> bins_after; /* bucket count after each key */
    for (intptr_t k = 1; k <= 200; ++k) {
      ASSERT_EQ(GenHash_insert(t, W(k * 8), W(k)), 0);
      bins_after.push_back(t->num_bins);
    }
    EXPECT_EQ(bins_after[55 - 1], 11);
    EXPECT_EQ(bins_after[56 - 1], 23);
    EXPECT_EQ(bins_after[115 - 1], 23);
    EXPECT_EQ(bins_after[116 - 1], 47);
    EXPECT_EQ(t->num_entries, 200);
    for (intptr_t k = 1; k <= 200; ++k) {
      int v = 0;
      ASSERT_EQ(GenHash_lookup_int(t, W(k * 8), &v), 1);
      EXPECT_EQ(v, k);
    }
    EXPECT_EQ(GenHash_lookup(t, W(201 * 8), NULL), 0);
    EXPECT_EQ(walk_keys(t).size(), 200u);
    GenHash_free(t);
  }
}

TEST(GenHash, WalkOrderIsBucketsThenNewestFirst)
{
  GenHash_ptr t = GenHash_create_default(GenHash_num_compare, GenHash_num_hash);
  for (intptr_t k : {1, 12, 0, 23, 2}) GenHash_insert(t, W(k), W(k));
  const std::vector<intptr_t> expected = {0, 23, 12, 1, 2};
  EXPECT_EQ(walk_keys(t), expected);
  EXPECT_EQ(foreach_keys(t), expected);

  /* A copy holds each chain in reverse. */
  GenHash_ptr c = GenHash_copy(t);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->num_bins, 11);
  EXPECT_EQ(c->num_entries, 5);
  EXPECT_EQ(c->compare, t->compare);
  EXPECT_EQ(c->hash, t->hash);
  EXPECT_EQ(walk_keys(c), (std::vector<intptr_t>{0, 1, 12, 23, 2}));
  /* Entries are the copy's own. */
  GenHash_insert(c, W(12), W(99));
  int v = 0;
  GenHash_lookup_int(t, W(12), &v);
  EXPECT_EQ(v, 12);
  GenHash_free(c);
  GenHash_free(t);
}

TEST(GenHash, GrowthMovesEachChainFromItsHead)
{
  /* One bucket, density 1: 1 -> 3 -> 7 buckets. 1 and 22 share bucket 1
     both with 3 and with 7 buckets; moving the chain (22 1) head first puts
     1 in front of 22. */
  GenHash_ptr t = GenHash_create(GenHash_num_compare, GenHash_num_hash, 1, 1, 2.0);
  GenHash_insert(t, W(1), NULL);
  GenHash_insert(t, W(22), NULL);
  EXPECT_EQ(t->num_bins, 3);
  EXPECT_EQ(walk_keys(t), (std::vector<intptr_t>{22, 1}));
  GenHash_insert(t, W(3), NULL);
  GenHash_insert(t, W(6), NULL);
  EXPECT_EQ(t->num_bins, 7);
  EXPECT_EQ(walk_keys(t), (std::vector<intptr_t>{1, 22, 3, 6}));
  GenHash_free(t);
}

TEST(GenHash, FindOrAddGivesTheValueSlot)
{
  GenHash_ptr t = GenHash_create_default(GenHash_ptr_compare, GenHash_ptr_hash);
  void** slot = NULL;
  EXPECT_EQ(GenHash_find(t, W(8), &slot), 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(GenHash_find_or_add(t, W(8), &slot), 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  *slot = W(42);
  void** again = NULL;
  EXPECT_EQ(GenHash_find_or_add(t, W(8), &again), 1);
  EXPECT_EQ(again, slot);
  EXPECT_EQ(GenHash_find(t, W(8), &again), 1);
  EXPECT_EQ(again, slot);
  int v = 0;
  EXPECT_EQ(GenHash_lookup_int(t, W(8), &v), 1);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(GenHash_find_or_add(t, W(16), NULL), 0);
  EXPECT_EQ(t->num_entries, 2);
  GenHash_free(t);
}

TEST(GenHash, AddDirectDoesNotLookFirst)
{
  GenHash_ptr t = GenHash_create_default(GenHash_ptr_compare, GenHash_ptr_hash);
  EXPECT_EQ(GenHash_add_direct(t, W(8), W(1)), 1);
  EXPECT_EQ(GenHash_add_direct(t, W(8), W(2)), 1);
  EXPECT_EQ(t->num_entries, 2);
  int v = 0;
  GenHash_lookup_int(t, W(8), &v);
  EXPECT_EQ(v, 2); /* the newest entry is found first */
  GenHash_free(t);
}

TEST(GenHash, DeleteWritesBackTheStoredKey)
{
  GenHash_ptr t = GenHash_create_default(text_compare, GenHash_str_hash);
  char stored[] = "name";
  char other[] = "name";
  GenHash_insert(t, stored, W(5));

  char absent[] = "none";
  void* key = absent;
  void* value = W(77);
  EXPECT_EQ(GenHash_delete(t, &key, &value), 0);
  EXPECT_EQ(key, (void*)absent);
  EXPECT_EQ(I(value), 77);

  key = other;
  EXPECT_EQ(GenHash_delete(t, &key, &value), 1);
  EXPECT_EQ(key, (void*)stored);
  EXPECT_EQ(I(value), 5);
  EXPECT_EQ(t->num_entries, 0);

  GenHash_insert(t, stored, W(-3));
  key = other;
  int iv = 0;
  EXPECT_EQ(GenHash_delete_int(t, &key, &iv), 1);
  EXPECT_EQ(iv, -3);
  EXPECT_EQ(GenHash_delete(t, &key, NULL), 0);
  GenHash_free(t);
}

int delete_all(void*, void*, void* arg)
{
  ++*(int*)arg;
  return GENHASH_DELETE;
}
int stop_at_once(void*, void*, void* arg)
{
  ++*(int*)arg;
  return GENHASH_STOP;
}
int delete_even(void* key, void*, void*)
{
  return I(key) % 2 == 0 ? GENHASH_DELETE : GENHASH_CONTINUE;
}
int bad_code(void*, void*, void*) { return 7; }

TEST(GenHash, ForeachActsOnTheWalkCodes)
{
  GenHash_ptr t = GenHash_create_default(GenHash_num_compare, GenHash_num_hash);
  for (intptr_t k = 0; k < 40; ++k) GenHash_insert(t, W(k), W(k));

  int calls = 0;
  EXPECT_EQ(GenHash_foreach(t, stop_at_once, &calls), 0);
  EXPECT_EQ(calls, 1);

  EXPECT_EQ(GenHash_foreach(t, delete_even, NULL), 1);
  EXPECT_EQ(t->num_entries, 20);
  for (intptr_t k = 0; k < 40; ++k) EXPECT_EQ(GenHash_lookup(t, W(k), NULL), k % 2) << k;

  calls = 0;
  EXPECT_EQ(GenHash_foreach(t, delete_all, &calls), 1);
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(t->num_entries, 0);
  EXPECT_EQ(t->num_bins, 11);
  EXPECT_TRUE(walk_keys(t).empty());
  calls = 0;
  EXPECT_EQ(GenHash_foreach(t, stop_at_once, &calls), 1);
  EXPECT_EQ(calls, 0);
  GenHash_free(t);
}

TEST(GenHashDeath, UnknownWalkCodeIsAnImpossibleCase)
{
  EXPECT_EXIT(
      {
        GenHash_ptr t = GenHash_create_default(GenHash_ptr_compare, GenHash_ptr_hash);
        GenHash_insert(t, W(8), NULL);
        GenHash_foreach(t, bad_code, NULL);
      },
      testing::ExitedWithCode(4), ":[0-9]+:GenHash_foreach: reached invalid code");
}

TEST(GenHash, IteratorValues)
{
  GenHash_ptr t = GenHash_create_default(GenHash_num_compare, GenHash_num_hash);
  GenHashIter_ptr it = GenHashIter_create(t);
  EXPECT_EQ(GenHashIter_next(it, NULL, NULL), 0);
  GenHashIter_free(it);

  GenHash_insert(t, W(3), W(-30));
  GenHash_insert(t, W(1), W(10));
  it = GenHashIter_create(t);
  void* k = NULL;
  void* v = NULL;
  int iv = 0;
  EXPECT_EQ(GenHashIter_next(it, &k, &v), 1);
  EXPECT_EQ(I(k), 1);
  EXPECT_EQ(I(v), 10);
  EXPECT_EQ(GenHashIter_next_int(it, &k, &iv), 1);
  EXPECT_EQ(I(k), 3);
  EXPECT_EQ(iv, -30);
  EXPECT_EQ(GenHashIter_next_int(it, &k, &iv), 0);
  GenHashIter_free(it);
  GenHashIter_free(NULL);
  GenHash_free(t);
}

/* Caps the address space so that large requests fail, with an
   out-of-memory hook that returns. */
class AddressSpaceCap {
public:
  AddressSpaceCap()
  {
    getrlimit(RLIMIT_AS, &saved_);
    unsigned long pages = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f != NULL) {
      if (fscanf(f, "%lu", &pages) != 1) pages = 0;
      fclose(f);
    }
    struct rlimit cap = saved_;
    cap.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + ((rlim_t)256 << 20);
    setrlimit(RLIMIT_AS, &cap);
    hook_ = Mem_out_of_memory_hook;
    Mem_out_of_memory_hook = NULL;
  }
  ~AddressSpaceCap()
  {
    setrlimit(RLIMIT_AS, &saved_);
    Mem_out_of_memory_hook = hook_;
  }

private:
  struct rlimit saved_;
  Mem_oom_hook hook_;
};

TEST(GenHash, OutOfMemoryLeavesTheTableAsItWas)
{
  GenHash_ptr t = GenHash_create(GenHash_ptr_compare, GenHash_ptr_hash, 1, 1, 3e8);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GenHash_insert(t, W(8), W(1)), 0);
  {
    AddressSpaceCap cap;
    EXPECT_EQ(GenHash_create(GenHash_ptr_compare, GenHash_ptr_hash, 1 << 28, 5, 2.0),
              nullptr);
    /* The second key needs 300,000,001 buckets. */
    EXPECT_EQ(GenHash_insert(t, W(16), W(2)), GENHASH_OUT_OF_MEMORY);
    EXPECT_EQ(GenHash_add_direct(t, W(16), W(2)), GENHASH_OUT_OF_MEMORY);
    void** slot = NULL;
    EXPECT_EQ(GenHash_find_or_add(t, W(16), &slot), GENHASH_OUT_OF_MEMORY);
    EXPECT_EQ(slot, nullptr);
  }
  EXPECT_EQ(t->num_bins, 1);
  EXPECT_EQ(t->num_entries, 1);
  EXPECT_EQ(GenHash_lookup(t, W(16), NULL), 0);
  EXPECT_EQ(GenHash_insert(t, W(8), W(3)), 1); /* no growth needed */
  GenHash_free(t);
}

TEST(GenHash, TablesNeverShrink)
{
  /* A growth factor below one keeps the bucket count. */
  GenHash_ptr t = GenHash_create(GenHash_ptr_compare, GenHash_ptr_hash, 5, 1, 0.5);
  for (intptr_t k = 1; k <= 30; ++k) ASSERT_EQ(GenHash_insert(t, W(k * 8), NULL), 0);
  EXPECT_EQ(t->num_bins, 5);
  EXPECT_EQ(walk_keys(t).size(), 30u);
  GenHash_free(t);
}

} // namespace
