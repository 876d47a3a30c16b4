/* Chained hash tables over pooled nodes.

   A MemPool hands out nodes of one size from chunks that grow
   geometrically (16, 32, ... up to 8192 nodes a chunk); a released node
   goes onto the pool's free list and is reused before any new chunk is
   taken; memory returns to the system only when the pool is destroyed.

   A HashTable keeps its entries in chains hanging from a bucket array
   whose size is always one of hash_primes; it moves to the next prime
   when, before an insertion, it holds more than 0.7 entries a bucket.
   HashTable<Key, void> is a set of keys, HashTable<Key, Value> a map. The
   order of iteration follows the buckets, so it depends only on the hash
   values of the keys and on the order of the insertions. */
#ifndef TESK_SMT_HASHTABLE_H
#define TESK_SMT_HASHTABLE_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tblt {

/* malloc that never answers null: a size of 0 counts as 1, failure throws
   std::bad_alloc. */
void* checked_malloc(size_t bytes);

/* The bucket counts of every hash table, from the smallest up. */
enum { HASH_PRIMES_COUNT = 28 };
extern const uint64_t hash_primes[HASH_PRIMES_COUNT];

/* The smallest of hash_primes that is at least n, or the largest one. */
uint64_t hash_prime_at_least(uint64_t n);

class MemPool {
 public:
  /* A pool of nodes of the given size (rounded up to a multiple of 8, at
     least 8: a free node holds the link to the next one). */
  explicit MemPool(size_t node_size);
  ~MemPool();
  MemPool(const MemPool&) = delete;
  MemPool& operator=(const MemPool&) = delete;

  void* allocate()
  {
    if (free_list == nullptr) free_list = grow();
    void* node = free_list;
    free_list = *static_cast<void**>(node);
    return node;
  }
  void release(void* node)
  {
    *static_cast<void**>(node) = free_list;
    free_list = node;
  }

  /* Allocates the next chunk and returns its nodes linked in address
     order, the last one's link null; throws std::bad_alloc, leaving the
     pool as it was, when there is no memory. */
  void* grow();

  /* The number of chunks allocated so far. */
  size_t chunk_count() const;
  size_t node_size() const { return node_size_; }

  void swap(MemPool& other);

  uint64_t chunk_nodes;      /* nodes of the next chunk */
  float growth;              /* factor applied to chunk_nodes after a chunk */
  uint64_t max_chunk_nodes;  /* bound of chunk_nodes; 0: none */
  void* chunks;              /* every chunk, newest first */
  void* free_list;

 private:
  size_t node_size_;
};

/* The solver's string hash: h = 5 h + c over the bytes taken as signed
   characters, up to the first NUL. */
inline uint64_t string_hash(const char* p)
{
  uint64_t h = 0;
  for (; *p != '\0'; ++p) h = 5 * h + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*p)));
  return h;
}

template <class Key, class Value>
struct HashEntry {
  HashEntry(const Key& k, const Value& v) : key(k), value(v) {}
  explicit HashEntry(const Key& k) : key(k), value() {}
  Key key;
  Value value;
};

template <class Key>
struct HashEntry<Key, void> {
  HashEntry(const Key& k) : key(k) {}
  Key key;
};

template <class Key, class Value = void, class Hash = std::hash<Key>,
          class Equal = std::equal_to<Key> >
class HashTable {
 public:
  typedef HashEntry<Key, Value> Entry;

 private:
  struct Node {
    Node* next;
    Entry entry;
  };
  static_assert(alignof(Node) <= 8, "hash table entries need at most 8-byte alignment");

 public:
  class iterator {
   public:
    typedef std::forward_iterator_tag iterator_category;
    typedef Entry value_type;
    typedef ptrdiff_t difference_type;
    typedef Entry* pointer;
    typedef Entry& reference;

    iterator() : buckets_(nullptr), count_(0), index_(0), node_(nullptr) {}
    Entry& operator*() const { return node_->entry; }
    Entry* operator->() const { return &node_->entry; }
    iterator& operator++()
    {
      node_ = node_->next;
      if (node_ == nullptr) {
        ++index_;
        seek();
      }
      return *this;
    }
    iterator operator++(int)
    {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& o) const { return node_ == o.node_ && index_ == o.index_; }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    friend class HashTable;
    iterator(Node* const* buckets, size_t count, size_t index)
        : buckets_(buckets), count_(count), index_(index), node_(nullptr)
    {
      seek();
    }
    void seek()
    {
      while (index_ < count_ && buckets_[index_] == nullptr) ++index_;
      node_ = index_ < count_ ? buckets_[index_] : nullptr;
    }
    Node* const* buckets_;
    size_t count_;
    size_t index_;
    Node* node_;
  };

  HashTable() : pool_(sizeof(Node)), buckets_(hash_primes[0], nullptr), size_(0) {}

  HashTable(const HashTable& other)
      : pool_(sizeof(Node)), buckets_(other.buckets_.size(), nullptr), size_(0)
  {
    try {
      for (size_t i = 0; i < other.buckets_.size(); ++i) {
        Node** tail = &buckets_[i];
        for (const Node* n = other.buckets_[i]; n != nullptr; n = n->next) {
          Node* copy = static_cast<Node*>(pool_.allocate());
          new (&copy->entry) Entry(n->entry);
          copy->next = nullptr;
          *tail = copy;
          tail = &copy->next;
          ++size_;
        }
      }
    } catch (...) {
      destroy_entries();
      throw;
    }
  }

  HashTable& operator=(const HashTable& other)
  {
    if (this != &other) {
      HashTable copy(other);
      swap(copy);
    }
    return *this;
  }

  ~HashTable() { destroy_entries(); }

  void swap(HashTable& other)
  {
    pool_.swap(other.pool_);
    buckets_.swap(other.buckets_);
    std::swap(size_, other.size_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t bucket_count() const { return buckets_.size(); }
  const MemPool& pool() const { return pool_; }

  /* The entry of the key, or null. */
  Entry* find(const Key& key) const
  {
    for (Node* n = buckets_[bucket_of(key)]; n != nullptr; n = n->next) {
      if (Equal()(n->entry.key, key)) return &n->entry;
    }
    return nullptr;
  }

  /* Adds the entry unless its key is present; answers the entry of the
     key and whether it was added. */
  std::pair<Entry*, bool> insert(const Entry& entry)
  {
    grow_if_loaded();
    Node** head = &buckets_[bucket_of(entry.key)];
    for (Node* n = *head; n != nullptr; n = n->next) {
      if (Equal()(n->entry.key, entry.key)) return std::make_pair(&n->entry, false);
    }
    Node* node = static_cast<Node*>(pool_.allocate());
    try {
      new (&node->entry) Entry(entry);
    } catch (...) {
      pool_.release(node);
      throw;
    }
    return std::make_pair(&link(head, node)->entry, true);
  }

  /* The entry of the key, added with a default value when absent; answers
     whether it was added. */
  std::pair<Entry*, bool> find_or_insert(const Key& key)
  {
    grow_if_loaded();
    Node** head = &buckets_[bucket_of(key)];
    for (Node* n = *head; n != nullptr; n = n->next) {
      if (Equal()(n->entry.key, key)) return std::make_pair(&n->entry, false);
    }
    Node* node = static_cast<Node*>(pool_.allocate());
    try {
      new (&node->entry) Entry(key);
    } catch (...) {
      pool_.release(node);
      throw;
    }
    return std::make_pair(&link(head, node)->entry, true);
  }

  /* Removes the entry of the key; answers whether there was one. */
  bool erase(const Key& key)
  {
    for (Node** p = &buckets_[bucket_of(key)]; *p != nullptr; p = &(*p)->next) {
      Node* n = *p;
      if (Equal()(n->entry.key, key)) {
        *p = n->next;
        n->entry.~Entry();
        pool_.release(n);
        --size_;
        return true;
      }
    }
    return false;
  }

  iterator begin() const { return iterator(buckets_.data(), buckets_.size(), 0); }
  iterator end() const { return iterator(buckets_.data(), buckets_.size(), buckets_.size()); }

 private:
  size_t bucket_of(const Key& key) const
  {
    return static_cast<size_t>(Hash()(key) % buckets_.size());
  }

  Node* link(Node** head, Node* node)
  {
    node->next = *head;
    *head = node;
    ++size_;
    return node;
  }

  void grow_if_loaded()
  {
    const float load = static_cast<float>(size_) / static_cast<float>(buckets_.size());
    if (load > 0.7f) rehash(hash_prime_at_least(buckets_.size() + 1));
  }

  /* Moves every node into a new bucket array of the given size; when the
     array cannot be allocated, std::bad_alloc leaves the table as it was. */
  void rehash(size_t count)
  {
    std::vector<Node*> fresh(count, nullptr);
    for (size_t i = 0; i < buckets_.size(); ++i) {
      Node* n = buckets_[i];
      while (n != nullptr) {
        Node* next = n->next;
        Node** head = &fresh[static_cast<size_t>(Hash()(n->entry.key) % count)];
        n->next = *head;
        *head = n;
        n = next;
      }
    }
    buckets_.swap(fresh);
  }

  void destroy_entries()
  {
    for (size_t i = 0; i < buckets_.size(); ++i) {
      Node* n = buckets_[i];
      while (n != nullptr) {
        Node* next = n->next;
        if (!std::is_trivially_destructible<Entry>::value) n->entry.~Entry();
        pool_.release(n);
        n = next;
      }
      buckets_[i] = nullptr;
    }
    size_ = 0;
  }

  MemPool pool_;
  std::vector<Node*> buckets_;
  size_t size_;
};

}  // namespace tblt

#endif
