#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "smt/HashTable.h"

namespace {

/* Keys hash to themselves, so bucket positions are predictable. */
struct IdentityHash {
  size_t operator()(uint64_t k) const { return static_cast<size_t>(k); }
};

typedef tblt::HashTable<uint64_t, void, IdentityHash> Set;
typedef tblt::HashTable<uint64_t, uint64_t, IdentityHash> Map;

TEST(MemPool, ChunksDoubleUpToTheBound)
{
  tblt::MemPool pool(24);
  EXPECT_EQ(0u, pool.chunk_count());
  uint64_t expected = 16;
  for (int chunk = 1; chunk <= 12; ++chunk) {
    EXPECT_EQ(expected, pool.chunk_nodes);
    for (uint64_t i = 0; i < expected; ++i) pool.allocate();
    EXPECT_EQ(static_cast<size_t>(chunk), pool.chunk_count());
    EXPECT_EQ(nullptr, pool.free_list);
    expected = std::min<uint64_t>(expected * 2, 8192);
  }
  EXPECT_EQ(8192u, pool.chunk_nodes);
}

TEST(MemPool, ReleasedNodesAreReusedFirst)
{
  tblt::MemPool pool(16);
  void* a = pool.allocate();
  void* b = pool.allocate();
  pool.release(a);
  pool.release(b);
  EXPECT_EQ(b, pool.allocate());
  EXPECT_EQ(a, pool.allocate());
  EXPECT_EQ(1u, pool.chunk_count());
}

TEST(MemPool, FailedChunkLeavesThePoolAsItWas)
{
  tblt::MemPool pool(16);
  void* a = pool.allocate();
  for (int i = 1; i < 16; ++i) pool.allocate();
  pool.chunk_nodes = uint64_t(1) << 61;  // more bytes than can be asked for
  EXPECT_THROW(pool.allocate(), std::bad_alloc);
  EXPECT_EQ(1u, pool.chunk_count());
  pool.release(a);
  EXPECT_EQ(a, pool.allocate());
  pool.chunk_nodes = 16;
  EXPECT_NE(nullptr, pool.allocate());
  EXPECT_EQ(2u, pool.chunk_count());
  EXPECT_THROW(tblt::checked_malloc(SIZE_MAX), std::bad_alloc);
  void* one = tblt::checked_malloc(0);
  EXPECT_NE(nullptr, one);
  free(one);
}

TEST(HashTable, NodeSizes)
{
  EXPECT_EQ(16u, tblt::HashTable<void*>().pool().node_size());
  EXPECT_EQ(24u, (tblt::HashTable<void*, void*>().pool().node_size()));
}

TEST(HashTable, BucketsGrowThroughThePrimes)
{
  Set set;
  EXPECT_EQ(31u, set.bucket_count());
  EXPECT_EQ(0u, set.pool().chunk_count());
  set.insert({1});
  EXPECT_EQ(1u, set.pool().chunk_count());
  for (uint64_t k = 2; k <= 16; ++k) set.insert({k});
  EXPECT_EQ(1u, set.pool().chunk_count());
  set.insert({17});
  EXPECT_EQ(2u, set.pool().chunk_count());
  for (uint64_t k = 18; k <= 22; ++k) set.insert({k});
  EXPECT_EQ(31u, set.bucket_count());  // the 22nd insertion found 21/31
  // the 23rd finds 22/31 > 0.7 and resizes even though the key is present
  EXPECT_FALSE(set.insert({5}).second);
  EXPECT_EQ(73u, set.bucket_count());
  EXPECT_EQ(22u, set.size());

  std::vector<uint64_t> seen;
  for (uint64_t k = 23; k <= 2000; ++k) set.insert({k});
  for (const auto& e : set) seen.push_back(e.key);
  EXPECT_EQ(2000u, seen.size());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));  // identity hash, count > keys
  for (uint64_t k = 1; k <= 2000; ++k) ASSERT_NE(nullptr, set.find(k));
  EXPECT_EQ(nullptr, set.find(2001));
  EXPECT_EQ(5233u, set.bucket_count());  // 2000 > 0.7 * 2593
  for (int i = 0; i < tblt::HASH_PRIMES_COUNT; ++i) {
    EXPECT_EQ(tblt::hash_primes[i], tblt::hash_prime_at_least(tblt::hash_primes[i]));
  }
  EXPECT_EQ(4294867387u, tblt::hash_prime_at_least(4294867387u + 1));
}

TEST(HashTable, ErasedNodesAreReinsertedWithoutNewChunks)
{
  Map map;
  for (uint64_t k = 0; k < 1000; ++k) map.insert({k, k * k});
  const size_t chunks = map.pool().chunk_count();
  for (uint64_t k = 0; k < 1000; k += 2) EXPECT_TRUE(map.erase(k));
  EXPECT_FALSE(map.erase(0));
  EXPECT_EQ(500u, map.size());
  for (uint64_t k = 5000; k < 5500; ++k) map.insert({k, 1});
  EXPECT_EQ(chunks, map.pool().chunk_count());
  EXPECT_EQ(1000u, map.size());
  EXPECT_EQ(81u, map.find(9)->value);
  EXPECT_EQ(nullptr, map.find(8));

  auto r = map.find_or_insert(8);
  EXPECT_TRUE(r.second);
  EXPECT_EQ(0u, r.first->value);
  r.first->value = 64;
  EXPECT_FALSE(map.find_or_insert(8).second);
  EXPECT_EQ(64u, map.find(8)->value);
}

TEST(HashTable, CopiesKeepChainsAndOwnValues)
{
  tblt::HashTable<std::string, std::string> map;
  for (int i = 0; i < 100; ++i) {
    map.insert({"key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26))});
  }
  tblt::HashTable<std::string, std::string> copy(map);
  EXPECT_EQ(map.bucket_count(), copy.bucket_count());
  EXPECT_EQ(map.size(), copy.size());
  auto a = map.begin();
  for (auto b = copy.begin(); b != copy.end(); ++a, ++b) {
    EXPECT_EQ(a->key, b->key);
    EXPECT_EQ(a->value, b->value);
  }
  EXPECT_TRUE(a == map.end());
  copy.erase("key3");
  copy.find("key4")->value = "changed";
  EXPECT_NE(nullptr, map.find("key3"));
  EXPECT_EQ(std::string(40, 'e'), map.find("key4")->value);
  map = copy;
  EXPECT_EQ(99u, map.size());
  EXPECT_EQ("changed", map.find("key4")->value);
}

}  // namespace
