/* A set of proof literals: a sorted vector shared copy-on-write between
   handles. The null handle is the empty set. */
#ifndef TESK_SMT_PROOF_LITERALSET_H
#define TESK_SMT_PROOF_LITERALSET_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace tblt {
namespace proof {

class LiteralSet {
 public:
  LiteralSet() : rec_(nullptr) {}
  LiteralSet(const LiteralSet& other) : rec_(other.rec_)
  {
    if (rec_) ++rec_->holders;
  }
  LiteralSet& operator=(const LiteralSet& other)
  {
    if (rec_ == other.rec_) return *this;
    drop();
    rec_ = other.rec_;
    if (rec_) ++rec_->holders;
    return *this;
  }
  ~LiteralSet() { drop(); }
  void swap(LiteralSet& other)
  {
    Record* r = rec_;
    rec_ = other.rec_;
    other.rec_ = r;
  }

  bool contains(int32_t lit) const;
  bool empty() const { return !rec_ || rec_->literals.empty(); }
  size_t size() const { return rec_ ? rec_->literals.size() : 0; }
  const std::vector<int32_t>* literals() const { return rec_ ? &rec_->literals : nullptr; }
  /* The number of handles sharing the storage (0 for the null handle). */
  uint64_t holders() const { return rec_ ? rec_->holders : 0; }

  void insert(int32_t lit);
  void remove(int32_t lit);
  void clear();
  void union_with(const LiteralSet& other);
  /* Keeps the members that are in other or equal to extra. */
  void intersect_with(const LiteralSet& other, int32_t extra);
  /* Gives the handle storage of its own; true when the storage moved. */
  bool make_unique();

 private:
  struct Record {
    std::vector<int32_t> literals;
    uint64_t holders;
  };
  void drop()
  {
    if (rec_ && --rec_->holders == 0) delete rec_;
    rec_ = nullptr;
  }
  Record* rec_;
};

}  // namespace proof
}  // namespace tblt

#endif
