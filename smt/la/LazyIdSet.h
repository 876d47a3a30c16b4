/* Sorted sets of 32-bit ids with lazy removal: each entry is 2*id, with
   the low bit set once the id is removed; the vector is compacted when
   fewer than a quarter of its entries are live. */
#ifndef TESK_SMT_LA_LAZYIDSET_H
#define TESK_SMT_LA_LAZYIDSET_H

#include <stdint.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tblt {
namespace la {

class LazyIdSet {
 public:
  std::vector<int32_t> entries;
  uint64_t live = 0;

  /* The first position whose id is not below id. */
  size_t lower_bound(int32_t id) const
  {
    return static_cast<size_t>(std::lower_bound(entries.begin(), entries.end(), id,
                                                [](int32_t e, int32_t v) { return (e >> 1) < v; }) -
                               entries.begin());
  }
  bool contains(int32_t id) const
  {
    const size_t p = lower_bound(id);
    return p < entries.size() && (entries[p] >> 1) == id && (entries[p] & 1) == 0;
  }
  /* Adds or revives id; answers the position of the first live entry at
     or after the insertion point and whether the id was added. */
  std::pair<size_t, bool> insert(int32_t id)
  {
    size_t p = lower_bound(id);
    bool added = true;
    if (p < entries.size() && (entries[p] >> 1) == id) {
      if (entries[p] & 1) {
        entries[p] &= ~1;
        ++live;
      } else {
        added = false;
      }
    } else {
      entries.insert(entries.begin() + static_cast<long>(p), 2 * id);
      ++live;
    }
    while (p < entries.size() && (entries[p] & 1)) ++p;
    return std::make_pair(p, added);
  }
  /* Inserts the live ids of a range of another set's entries, from first
     (a live entry) to last. */
  void insert_range(const int32_t* first, const int32_t* storage_end, const int32_t* last)
  {
    while (first != last) {
      insert(*first >> 1);
      ++first;
      while (first != storage_end && first != last && (*first & 1)) ++first;
    }
  }
  /* Marks id removed; compacts when live*4 < entries. */
  void mark_removed(int32_t id)
  {
    const size_t p = lower_bound(id);
    if (p >= entries.size() || (entries[p] >> 1) != id || (entries[p] & 1)) return;
    entries[p] |= 1;
    --live;
    if (live * 4 < entries.size()) compact();
  }
  void compact()
  {
    std::vector<int32_t> fresh;
    fresh.reserve(live);
    for (int32_t e : entries)
      if ((e & 1) == 0) fresh.push_back(e);
    entries.swap(fresh);
  }
  void clear()
  {
    entries.clear();
    live = 0;
  }
  /* The live ids in order. */
  template <class F>
  void for_each(F f) const
  {
    for (int32_t e : entries)
      if ((e & 1) == 0) f(e >> 1);
  }
  std::vector<int32_t> ids() const
  {
    std::vector<int32_t> out;
    out.reserve(live);
    for_each([&](int32_t id) { out.push_back(id); });
    return out;
  }
};

/* Inserts id at its sorted place unless present. */
inline void insert_sorted_unique(std::vector<int32_t>& v, int32_t id)
{
  auto it = std::lower_bound(v.begin(), v.end(), id);
  if (it == v.end() || *it != id) v.insert(it, id);
}

inline void erase_sorted(std::vector<int32_t>& v, int32_t id)
{
  auto it = std::lower_bound(v.begin(), v.end(), id);
  if (it != v.end() && *it == id) v.erase(it);
}

}  // namespace la
}  // namespace tblt

#endif
