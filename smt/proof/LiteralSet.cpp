#include "smt/proof/LiteralSet.h"

#include <algorithm>

namespace tblt {
namespace proof {

bool LiteralSet::contains(int32_t lit) const
{
  if (!rec_) return false;
  auto it = std::lower_bound(rec_->literals.begin(), rec_->literals.end(), lit);
  return it != rec_->literals.end() && *it == lit;
}

bool LiteralSet::make_unique()
{
  if (!rec_) {
    rec_ = new Record{{}, 1};
    return true;
  }
  if (rec_->holders == 1) return false;
  --rec_->holders;
  Record* copy = new Record{{}, 1};
  copy->literals.reserve(rec_->literals.size());
  copy->literals = rec_->literals;
  rec_ = copy;
  return true;
}

void LiteralSet::insert(int32_t lit)
{
  if (contains(lit)) return;
  make_unique();
  auto& v = rec_->literals;
  v.insert(std::lower_bound(v.begin(), v.end(), lit), lit);
}

void LiteralSet::remove(int32_t lit)
{
  if (!contains(lit)) return;
  make_unique();
  auto& v = rec_->literals;
  v.erase(std::lower_bound(v.begin(), v.end(), lit));
}

void LiteralSet::clear()
{
  if (empty()) return;
  make_unique();
  rec_->literals.clear();
}

void LiteralSet::union_with(const LiteralSet& other)
{
  if (empty()) {
    *this = other;
    return;
  }
  if (other.empty()) return;
  const std::vector<int32_t>& a = rec_->literals;
  const std::vector<int32_t>& b = other.rec_->literals;
  std::vector<int32_t> merged;
  merged.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
  make_unique();
  rec_->literals.swap(merged);
}

void LiteralSet::intersect_with(const LiteralSet& other, int32_t extra)
{
  if (empty()) return;
  make_unique();
  std::vector<int32_t>& v = rec_->literals;
  static const std::vector<int32_t> none;
  const std::vector<int32_t>& o = other.rec_ ? other.rec_->literals : none;
  size_t i = 0, j = 0, k = 0;
  while (i < v.size()) {
    const int32_t d = v[i];
    while (j < o.size() && o[j] < d) ++j;
    if (j < o.size() && o[j] == d) {
      v[k++] = d;
      ++i;
      ++j;
    } else {
      if (d == extra) v[k++] = d;
      ++i;
    }
  }
  v.resize(k);
}

}  // namespace proof
}  // namespace tblt
