#include "base/core/utils/OAHash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

inline void* W(uintptr_t i) { return (void*)i; }

struct FreeLog {
  std::vector<std::pair<void*, void*>> calls;
};

void log_free(void* key, void* value, void* data)
{
  ((FreeLog*)data)->calls.emplace_back(key, value);
}

std::vector<void*> iter_keys(OAHash_ptr t)
{
  std::vector<void*> keys;
  for (OAHashIter it = OAHash_get_first_iter(t); !OAHash_iter_is_end(t, it);
       it = OAHash_iter_next(t, it)) {
    void* k = NULL;
    OAHash_iter_get(t, it, &k, NULL);
    keys.push_back(k);
  }
  return keys;
}

size_t smallest_power_above(size_t t)
{
  size_t size = 8;
  while (size <= t) size <<= 1;
  return size;
}

TEST(OAHash, FreshTableIsEmptyAndInline)
{
  OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, NULL);
  EXPECT_EQ(OAHash_get_size(t), 0u);
  EXPECT_FALSE(OAHash_has_key(t, W(8)));
  EXPECT_EQ(OAHash_lookup(t, W(8)), nullptr);
  EXPECT_FALSE(OAHash_remove(t, W(8)));
  EXPECT_EQ(OAHash_get_first_iter(t), 8u);
  EXPECT_TRUE(OAHash_iter_is_end(t, OAHash_get_first_iter(t)));
  EXPECT_EQ(t->table, t->inline_table);
  OAHash_destroy(t);
}

TEST(OAHash, SixthKeyLeavesTheInlineArray)
{
  OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, NULL);
  for (uintptr_t k = 1; k <= 5; ++k) EXPECT_FALSE(OAHash_insert(t, W(k * 8), W(k)));
  EXPECT_EQ(t->table, t->inline_table);
  EXPECT_EQ(t->fill, 5u);
  EXPECT_EQ(t->mask, 7u);
  EXPECT_FALSE(OAHash_insert(t, W(48), W(6)));
  EXPECT_NE(t->table, t->inline_table);
  EXPECT_EQ(t->mask, 31u); /* 6 * 4 = 24 -> 32 entries */
  EXPECT_EQ(t->fill, 6u);
  EXPECT_EQ(OAHash_get_size(t), 6u);
  for (uintptr_t k = 1; k <= 6; ++k) EXPECT_EQ(OAHash_lookup(t, W(k * 8)), W(k));
  OAHash_destroy(t);
}

TEST(OAHash, GrowthByFourThenByTwo)
{
  OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, NULL);
  size_t resizes = 0;
  for (uintptr_t k = 1; k <= 70000; ++k) {
    size_t mask = t->mask;
    OAHash_insert(t, W(k * 16), W(k));
    if (t->mask != mask) {
      ++resizes;
      size_t used = t->used;
      ASSERT_EQ(t->mask + 1, smallest_power_above(used <= 50000 ? used * 4 : used * 2)) << k;
    }
    ASSERT_LT(t->fill * 3, (t->mask + 1) * 2);
  }
  EXPECT_GT(resizes, 5u);
  EXPECT_EQ(OAHash_get_size(t), 70000u);
  for (uintptr_t k = 1; k <= 70000; ++k) ASSERT_EQ(OAHash_lookup(t, W(k * 16)), W(k));
  OAHash_destroy(t);
}

TEST(OAHash, ReplacingCallsFreeOnTheOldPair)
{
  FreeLog log;
  OAHash_ptr t = OAHash_create(OAHash_string_eq_fun, OAHash_string_hash_fun, log_free, &log);
  std::string k1 = "name", k2 = "name";
  EXPECT_FALSE(OAHash_insert(t, k1.c_str(), W(1)));
  EXPECT_TRUE(OAHash_insert(t, k2.c_str(), W(2)));
  EXPECT_EQ(t->used, 1u);
  EXPECT_EQ(t->fill, 1u);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].first, (void*)k1.c_str());
  EXPECT_EQ(log.calls[0].second, W(1));
  /* The table now holds the new key. */
  void* stored = NULL;
  OAHash_iter_get(t, OAHash_get_first_iter(t), &stored, NULL);
  EXPECT_EQ(stored, (void*)k2.c_str());
  EXPECT_EQ(OAHash_lookup(t, "name"), W(2));
  EXPECT_TRUE(OAHash_has_key(t, std::string("name").c_str()));
  EXPECT_FALSE(OAHash_has_key(t, "nam"));

  EXPECT_TRUE(OAHash_remove(t, "name"));
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1].first, (void*)k2.c_str());
  EXPECT_EQ(log.calls[1].second, W(2));
  OAHash_destroy(t);
  EXPECT_EQ(log.calls.size(), 2u);
}

TEST(OAHash, RemovedEntriesAreReusedOnTheProbePath)
{
  FreeLog log;
  OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, log_free, &log);
  /* 8 and 16 start at entry 0; 16 probes on to 5 * 0 + 16 + 1 = 17 -> 1. */
  OAHash_insert(t, W(8), W(1));
  OAHash_insert(t, W(16), W(2));
  EXPECT_EQ(iter_keys(t), (std::vector<void*>{W(8), W(16)}));

  EXPECT_TRUE(OAHash_remove(t, W(8)));
  EXPECT_FALSE(OAHash_remove(t, W(8)));
  EXPECT_EQ(t->fill, 2u);
  EXPECT_EQ(t->used, 1u);
  EXPECT_EQ(OAHash_lookup(t, W(16)), W(2)); /* found past the dummy */
  EXPECT_FALSE(OAHash_has_key(t, W(8)));

  /* 24 starts at the dummy entry 0 and takes it. */
  EXPECT_FALSE(OAHash_insert(t, W(24), W(3)));
  EXPECT_EQ(t->fill, 2u);
  EXPECT_EQ(iter_keys(t), (std::vector<void*>{W(24), W(16)}));

  /* Removing 16 and inserting it again reuses its own entry. */
  EXPECT_TRUE(OAHash_remove(t, W(16)));
  EXPECT_FALSE(OAHash_insert(t, W(16), W(4)));
  EXPECT_EQ(t->fill, 2u);
  EXPECT_EQ(iter_keys(t), (std::vector<void*>{W(24), W(16)}));
  EXPECT_EQ(log.calls.size(), 2u);
  OAHash_destroy(t);
  EXPECT_EQ(log.calls.size(), 4u); /* 24 and 16 at destruction */
}

/* Inserts and removes fresh consecutive keys (which start their probes all
   over the array) until an insertion resizes the table; answers the key
   whose insertion did, or 0 when none did. */
uintptr_t churn_until_resize(OAHash_ptr t, uintptr_t first)
{
  for (uintptr_t k = first; k < first + 100000; ++k) {
    const size_t fill = t->fill;
    OAHash_insert(t, W(k), W(k));
    if (t->fill < fill) return k; /* the dummies were dropped */
    OAHash_remove(t, W(k));
  }
  return 0;
}

TEST(OAHash, ResizeDropsDummiesAndMayShrink)
{
  OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, NULL);
  for (uintptr_t k = 1; k <= 1000; ++k) OAHash_insert(t, W(k * 8), W(k));
  EXPECT_EQ(t->mask, 2047u);
  for (uintptr_t k = 2; k <= 1000; ++k) ASSERT_TRUE(OAHash_remove(t, W(k * 8)));
  EXPECT_EQ(t->used, 1u);
  uintptr_t last = churn_until_resize(t, 100001);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(t->mask, 15u); /* 2 active keys: t = 8 -> 16 entries */
  EXPECT_EQ(t->fill, 2u);
  EXPECT_EQ(OAHash_lookup(t, W(8)), W(1));
  EXPECT_EQ(OAHash_lookup(t, W(last)), W(last));
  EXPECT_EQ(iter_keys(t).size(), 2u);
  OAHash_destroy(t);

  /* In the inline array: the dummies are dropped in place. */
  t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, NULL);
  last = churn_until_resize(t, 1);
  ASSERT_NE(last, 0u);
  EXPECT_EQ(t->table, t->inline_table);
  EXPECT_EQ(t->mask, 7u);
  EXPECT_EQ(t->fill, 1u);
  EXPECT_EQ(iter_keys(t), (std::vector<void*>{W(last)}));
  OAHash_destroy(t);
}

TEST(OAHash, ClearReturnsToTheInlineState)
{
  FreeLog log;
  OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, log_free, &log);
  for (uintptr_t k = 1; k <= 20; ++k) OAHash_insert(t, W(k * 8), W(k));
  OAHash_remove(t, W(8));
  log.calls.clear();
  OAHash_clear(t);
  EXPECT_EQ(log.calls.size(), 19u);
  EXPECT_EQ(t->table, t->inline_table);
  EXPECT_EQ(t->fill, 0u);
  EXPECT_EQ(t->used, 0u);
  EXPECT_EQ(t->mask, 7u);
  EXPECT_FALSE(OAHash_has_key(t, W(16)));
  OAHash_insert(t, W(16), W(2));
  EXPECT_EQ(OAHash_lookup(t, W(16)), W(2));
  OAHash_destroy(t);
}

TEST(OAHash, CopyIteratesInTheSameOrder)
{
  for (uintptr_t n : {3u, 40u}) { /* inline and allocated arrays */
    OAHash_ptr t = OAHash_create(OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, W(7));
    for (uintptr_t k = 1; k <= n; ++k) OAHash_insert(t, W(k * 24), W(k));
    OAHash_remove(t, W(24));
    OAHash_ptr c = OAHash_copy(t);
    EXPECT_EQ(c->fill, t->fill);
    EXPECT_EQ(c->used, t->used);
    EXPECT_EQ(c->mask, t->mask);
    EXPECT_EQ(c->compare_data, W(7));
    EXPECT_EQ(c->table == c->inline_table, t->table == t->inline_table);
    EXPECT_EQ(iter_keys(c), iter_keys(t));
    OAHash_insert(c, W(48), W(100));
    EXPECT_EQ(OAHash_lookup(t, W(48)), W(2));
    OAHash_destroy(c);
    OAHash_destroy(t);
  }
}

TEST(OAHash, StringCallbacks)
{
  EXPECT_EQ(OAHash_string_hash_fun("", NULL), 0u);
  EXPECT_EQ(OAHash_string_hash_fun("a", NULL), (size_t)0x6ca2e9442ULL);
  EXPECT_EQ(OAHash_string_hash_fun("name", NULL), (size_t)0xf333e58266ced114ULL);
  EXPECT_EQ(OAHash_string_hash_fun("\xe9", NULL), (size_t)0x9c1b8001a482c8ffULL);
  std::string a = "x", b = "x";
  EXPECT_TRUE(OAHash_string_eq_fun(a.c_str(), b.c_str(), NULL));
  EXPECT_FALSE(OAHash_string_eq_fun("x", "y", NULL));
  EXPECT_TRUE(OAHash_pointer_eq_fun(W(8), W(8), NULL));
  EXPECT_FALSE(OAHash_pointer_eq_fun(W(8), W(16), NULL));
  EXPECT_EQ(OAHash_pointer_hash_fun(W(12345), NULL), 12345u);
}

TEST(OAHash, EmbeddedRecord)
{
  OAHash h;
  oa_hash_init(&h, OAHash_pointer_eq_fun, OAHash_pointer_hash_fun, NULL, NULL);
  for (uintptr_t k = 1; k <= 10; ++k) OAHash_insert(&h, W(k * 8), W(k));
  EXPECT_EQ(OAHash_get_size(&h), 10u);
  oa_hash_deinit(&h);
}

TEST(OAHashDeath, DummyKeyIsRefused)
{
  EXPECT_EXIT(
      {
        dup2(2, 1);
        OAHash_ptr t =
            OAHash_create(OAHash_string_eq_fun, OAHash_string_hash_fun, NULL, NULL);
        OAHash_insert(t, (void*)~(uintptr_t)0, NULL);
      },
      testing::ExitedWithCode(4),
      "^Inserting key that conflicts with dummy value.*:oa_hash_insert: reached invalid code");
}

} // namespace
