#include "smt/HashTable.h"

#include <stdlib.h>

namespace tblt {

const uint64_t hash_primes[HASH_PRIMES_COUNT] = {
    31ul,        73ul,        151ul,        313ul,        643ul,        1291ul,
    2593ul,      5233ul,      10501ul,      21013ul,      42073ul,      84181ul,
    168451ul,    337219ul,    674701ul,     1349473ul,    2699299ul,    5398891ul,
    10798093ul,  21596719ul,  43193641ul,   86387383ul,   172775299ul,  345550609ul,
    691101253ul, 1382202559ul, 2764405229ul, 4294867387ul};

uint64_t hash_prime_at_least(uint64_t n)
{
  for (int i = 0; i < HASH_PRIMES_COUNT; ++i) {
    if (hash_primes[i] >= n) return hash_primes[i];
  }
  return hash_primes[HASH_PRIMES_COUNT - 1];
}

void* checked_malloc(size_t bytes)
{
  void* p = malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

MemPool::MemPool(size_t node_size)
    : chunk_nodes(16),
      growth(2.0f),
      max_chunk_nodes(8192),
      chunks(nullptr),
      free_list(nullptr),
      node_size_(node_size < 8 ? 8 : (node_size + 7) / 8 * 8)
{
}

MemPool::~MemPool()
{
  void* chunk = chunks;
  while (chunk != nullptr) {
    void* previous = *static_cast<void**>(chunk);
    free(chunk);
    chunk = previous;
  }
}

void* MemPool::grow()
{
  const uint64_t n = chunk_nodes;
  if (n == 0 || n > (SIZE_MAX - 8) / node_size_) throw std::bad_alloc();
  char* chunk = static_cast<char*>(malloc(8 + n * node_size_));
  if (chunk == nullptr) throw std::bad_alloc();
  *reinterpret_cast<void**>(chunk) = chunks;
  chunks = chunk;
  uint64_t next = static_cast<uint64_t>(static_cast<float>(n) * growth);
  if (max_chunk_nodes != 0 && max_chunk_nodes < next) next = max_chunk_nodes;
  chunk_nodes = next;
  char* first = chunk + 8;
  for (uint64_t i = 0; i + 1 < n; ++i) {
    *reinterpret_cast<void**>(first + i * node_size_) = first + (i + 1) * node_size_;
  }
  *reinterpret_cast<void**>(first + (n - 1) * node_size_) = nullptr;
  return first;
}

size_t MemPool::chunk_count() const
{
  size_t count = 0;
  for (void* c = chunks; c != nullptr; c = *static_cast<void**>(c)) ++count;
  return count;
}

void MemPool::swap(MemPool& other)
{
  std::swap(chunk_nodes, other.chunk_nodes);
  std::swap(growth, other.growth);
  std::swap(max_chunk_nodes, other.max_chunk_nodes);
  std::swap(chunks, other.chunks);
  std::swap(free_list, other.free_list);
  std::swap(node_size_, other.node_size_);
}

}  // namespace tblt
