/* A free list of word objects carved from malloc'd chunks of 1024. A
   released word gives its storage back; its object is reused. */
#ifndef TESK_SMT_BV_WORDPOOL_H
#define TESK_SMT_BV_WORDPOOL_H

#include <stddef.h>
#include <stdlib.h>

#include <new>
#include <vector>

namespace tblt {
namespace bv {

template <class W>
class BasicWordPool {
 public:
  BasicWordPool() = default;
  BasicWordPool(const BasicWordPool&) = delete;
  BasicWordPool& operator=(const BasicWordPool&) = delete;
  ~BasicWordPool()
  {
    for (W* c : chunks_) {
      for (size_t i = 0; i < CHUNK; ++i) c[i].~W();
      free(c);
    }
  }

  W* alloc_word(size_t width)
  {
    W* w = take();
    w->assign(width, typename W::value_type());
    return w;
  }
  W* copy_word(const W& bits)
  {
    W* w = take();
    w->assign(bits.begin(), bits.end());
    return w;
  }
  void release_word(W* w)
  {
    W().swap(*w);
    free_.push_back(w);
  }

 private:
  enum { CHUNK = 1024 };
  W* take()
  {
    if (free_.empty()) {
      W* c = static_cast<W*>(malloc(sizeof(W) * CHUNK));
      if (c == nullptr) throw std::bad_alloc();
      chunks_.push_back(c);
      for (size_t i = CHUNK; i-- > 0;) {
        new (&c[i]) W();
        free_.push_back(&c[i]);
      }
    }
    W* w = free_.back();
    free_.pop_back();
    return w;
  }

  std::vector<W*> free_;
  std::vector<W*> chunks_;
};

}  // namespace bv
}  // namespace tblt

#endif
