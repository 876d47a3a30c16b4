// Least-recently-used cache (eviction order, release callback, clear and
// removal) and the two-way map (insertion order, both directions, cache).
#include "base/core/utils/LRUCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/core/utils/BiMap.h"

namespace {

// Keys and values are small integers stored in the words.
void* W(int i) { return PTR_FROM_INT(void*, i); }

struct Released {
  std::vector<std::pair<int, int>> pairs;
};

void record_release(void* key, void* value, void* data)
{
  static_cast<Released*>(data)->pairs.emplace_back(PTR_TO_INT(key), PTR_TO_INT(value));
}

class LRUCacheTest : public testing::Test {
 protected:
  Released released;
  LRUCache_ptr cache = nullptr;

  void make(size_t capacity)
  {
    cache = LRUCache_create(capacity, OAHash_pointer_eq_fun, OAHash_pointer_hash_fun,
                            record_release, &released);
  }
  void TearDown() override
  {
    if (cache != nullptr) LRUCache_destroy(cache);
  }
  int get(int key) { return PTR_TO_INT(LRUCache_get(cache, W(key))); }
  std::vector<std::pair<int, int>> contents()
  {
    std::vector<std::pair<int, int>> v;
    OAHash_ptr h = OA_HASH(cache);
    for (OAHashIter it = OAHash_get_first_iter(h); !OAHash_iter_is_end(h, it);
         it = OAHash_iter_next(h, it)) {
      void* k = nullptr;
      void* val = nullptr;
      LRUCache_iter_get(cache, it, &k, &val);
      v.emplace_back(PTR_TO_INT(k), PTR_TO_INT(val));
    }
    std::sort(v.begin(), v.end());
    return v;
  }
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(LRUCacheTest, EvictsTheLeastRecentlyUsedKey)
{
  make(2);
  EXPECT_FALSE(LRUCache_put(cache, W(1), W(10)));
  EXPECT_FALSE(LRUCache_put(cache, W(2), W(20)));
  EXPECT_EQ(10, get(1));  // 1 becomes the most recently used
  EXPECT_FALSE(LRUCache_put(cache, W(3), W(30)));
  EXPECT_EQ((Pairs{{2, 20}}), released.pairs);
  EXPECT_EQ(0, get(2));
  EXPECT_EQ((Pairs{{1, 10}, {3, 30}}), contents());

  // Without a get in between, the oldest put goes first.
  EXPECT_FALSE(LRUCache_put(cache, W(4), W(40)));
  EXPECT_EQ((Pairs{{2, 20}, {1, 10}}), released.pairs);
  EXPECT_EQ((Pairs{{3, 30}, {4, 40}}), contents());
}

TEST_F(LRUCacheTest, PuttingAPresentKeyReleasesTheOldPairAndRefreshesIt)
{
  make(2);
  LRUCache_put(cache, W(1), W(10));
  LRUCache_put(cache, W(2), W(20));
  EXPECT_TRUE(LRUCache_put(cache, W(1), W(11)));
  EXPECT_EQ((Pairs{{1, 10}}), released.pairs);
  EXPECT_EQ(11, get(1));
  LRUCache_put(cache, W(3), W(30));  // 2 is now the oldest
  EXPECT_EQ((Pairs{{1, 10}, {2, 20}}), released.pairs);
  EXPECT_EQ((Pairs{{1, 11}, {3, 30}}), contents());
}

TEST_F(LRUCacheTest, RemoveClearAndDestroyReleaseEachPairOnce)
{
  make(3);
  EXPECT_FALSE(LRUCache_remove(cache, W(9)));
  EXPECT_TRUE(released.pairs.empty());
  for (int i = 1; i <= 3; ++i) LRUCache_put(cache, W(i), W(10 * i));
  EXPECT_TRUE(LRUCache_remove(cache, W(1)));  // the head leaves the list
  EXPECT_EQ((Pairs{{1, 10}}), released.pairs);
  LRUCache_put(cache, W(4), W(40));
  LRUCache_put(cache, W(5), W(50));  // evicts 2, the oldest left
  EXPECT_EQ((Pairs{{1, 10}, {2, 20}}), released.pairs);
  EXPECT_TRUE(LRUCache_remove(cache, W(5)));  // the tail leaves the list
  LRUCache_put(cache, W(6), W(60));
  EXPECT_EQ((Pairs{{3, 30}, {4, 40}, {6, 60}}), contents());

  released.pairs.clear();
  LRUCache_clear(cache);
  std::sort(released.pairs.begin(), released.pairs.end());
  EXPECT_EQ((Pairs{{3, 30}, {4, 40}, {6, 60}}), released.pairs);
  EXPECT_TRUE(contents().empty());

  released.pairs.clear();
  LRUCache_put(cache, W(7), W(70));
  LRUCache_put(cache, W(8), W(80));
  EXPECT_EQ(70, get(7));
  LRUCache_destroy(cache);
  cache = nullptr;
  std::sort(released.pairs.begin(), released.pairs.end());
  EXPECT_EQ((Pairs{{7, 70}, {8, 80}}), released.pairs);
}

TEST_F(LRUCacheTest, CapacityOneKeepsOnlyTheLastKey)
{
  make(1);
  for (int i = 1; i <= 50; ++i) LRUCache_put(cache, W(i), W(i + 100));
  EXPECT_EQ((Pairs{{50, 150}}), contents());
  EXPECT_EQ(49u, released.pairs.size());
}

node_ptr N(int i) { return PTR_FROM_INT(node_ptr, i); }

TEST(BiMapTest, PairsReadInBothDirectionsInInsertionOrder)
{
  BiMap_ptr map = BiMap_create();
  EXPECT_TRUE(BiMap_is_empty(map));
  EXPECT_EQ(Nil, BiMap_get(map, N(1)));
  EXPECT_FALSE(BiMap_has_key(map, N(1)));
  EXPECT_FALSE(BiMap_has_value(map, N(1)));

  const std::vector<std::pair<int, int>> pairs = {{5, 50}, {1, 10}, {3, 30}, {2, 20}};
  for (auto& p : pairs) BiMap_put(map, N(p.first), N(p.second));
  EXPECT_EQ(4u, BiMap_size(map));

  std::vector<std::pair<int, int>> seen;
  BiMapIter it;
  for (BiMap_gen_iter(map, &it); !BiMapIter_is_end(map, &it); BiMapIter_next(map, &it)) {
    seen.emplace_back(PTR_TO_INT(BiMap_iter_get_key(map, &it)),
                      PTR_TO_INT(BiMap_iter_get_value(map, &it)));
  }
  EXPECT_EQ(pairs, seen);

  for (auto& p : pairs) {
    EXPECT_EQ(N(p.second), BiMap_get(map, N(p.first)));
    EXPECT_EQ(N(p.first), BiMap_inverse_get(map, N(p.second)));
    EXPECT_TRUE(BiMap_has_key(map, N(p.first)));
    EXPECT_TRUE(BiMap_has_value(map, N(p.second)));
    // A value is no key and a key no value.
    EXPECT_EQ(Nil, BiMap_inverse_get(map, N(p.first)));
    EXPECT_EQ(Nil, BiMap_get(map, N(p.second)));
  }
  EXPECT_EQ(4, NodeList_get_length(BiMap_keys(map)));
  EXPECT_EQ(N(50), find_assoc(BiMap_get_map(map), N(5)));
  EXPECT_EQ(N(5), find_assoc(BiMap_get_inverse_map(map), N(50)));

  // A miss caches half a pair; its empty side must not answer a lookup
  // of Nil with the missed key or value.
  EXPECT_EQ(Nil, BiMap_get(map, N(99)));
  EXPECT_EQ(Nil, BiMap_inverse_get(map, Nil));
  EXPECT_FALSE(BiMap_has_value(map, Nil));
  EXPECT_EQ(Nil, BiMap_inverse_get(map, N(990)));
  EXPECT_EQ(Nil, BiMap_get(map, Nil));
  EXPECT_FALSE(BiMap_has_key(map, Nil));

  BiMap_clear(map);
  EXPECT_TRUE(BiMap_is_empty(map));
  EXPECT_EQ(Nil, BiMap_get(map, N(5)));  // the cache is gone too
  EXPECT_EQ(Nil, BiMap_inverse_get(map, N(20)));
  BiMap_put(map, N(7), N(70));
  EXPECT_EQ(N(70), BiMap_get(map, N(7)));
  BiMap_destroy(map);
}

TEST(BiMapTest, InverseLookupOfTheLastValueUsesTheCache)
{
  BiMap_ptr map = BiMap_create();
  BiMap_put(map, N(1), N(10));
  BiMap_put(map, N(2), N(20));
  EXPECT_EQ(N(10), BiMap_get(map, N(1)));
  // Emptying the inverse table shows that the answer came from the cache.
  clear_assoc(BiMap_get_inverse_map(map));
  EXPECT_EQ(N(1), BiMap_inverse_get(map, N(10)));
  EXPECT_EQ(Nil, BiMap_inverse_get(map, N(20)));
  BiMap_destroy(map);
}

}  // namespace
