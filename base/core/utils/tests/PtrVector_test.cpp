/* The four typed vectors share one implementation: the behaviour is tested
   once per element type. */
#include "base/core/utils/PtrVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/core/utils/DoubleVector.h"
#include "base/core/utils/IntVector.h"
#include "base/core/utils/LongVector.h"

namespace {

#define VECTOR_OPS(Name, Elem)                                                   \
  struct Name##Ops {                                                             \
    typedef Name V;                                                              \
    typedef Elem T;                                                              \
    static T make(int i) { return (T)(intptr_t)i; }                              \
    static int value(T x) { return (int)(intptr_t)x; }                           \
    static int cmp(T a, T b, void* ud)                                           \
    {                                                                            \
      ++*(int*)ud;                                                               \
      return value(a) - value(b);                                                \
    }                                                                            \
    static V* create() { return Name##_create(); }                               \
    static void destroy(V* v) { Name##_destroy(v); }                             \
    static void push(V* v, T x) { Name##_push(v, x); }                           \
    static void pop(V* v) { Name##_pop(v); }                                     \
    static void reserve(V* v, size_t n) { Name##_reserve(v, n); }                \
    static void append(V* v, V* o) { Name##_append(v, o); }                      \
    static void resize(V* v, size_t n, T f) { Name##_resize(v, n, f); }          \
    static void clear(V* v) { Name##_clear(v); }                                 \
    static void shrink_to(V* v, size_t n) { Name##_shrink_to(v, n); }            \
    static void copy_to(V* v, V* d) { Name##_copy_to(v, d); }                    \
    static void swap(V* a, V* b) { Name##_swap(a, b); }                          \
    static void sort(V* v, void* ud) { Name##_sort(v, cmp, ud); }                \
    static void set_data(V* v, T* a, size_t n) { Name##_set_data(v, a, n); }     \
    static T* release_data(V* v) { return Name##_release_data(v); }              \
  }

VECTOR_OPS(PtrVector, void*);
VECTOR_OPS(IntVector, int32_t);
VECTOR_OPS(DoubleVector, double);
VECTOR_OPS(LongVector, int64_t);

template <class Ops>
class TypedVector : public testing::Test {
 protected:
  typedef typename Ops::V V;
  typedef typename Ops::T T;

  static std::vector<int> items(V* v)
  {
    std::vector<int> r;
    for (size_t i = 0; i < v->size; ++i) r.push_back(Ops::value(v->data[i]));
    return r;
  }
  static V* make(const std::vector<int>& xs)
  {
    V* v = Ops::create();
    for (int x : xs) Ops::push(v, Ops::make(x));
    return v;
  }
};

typedef testing::Types<PtrVectorOps, IntVectorOps, DoubleVectorOps, LongVectorOps> AllVectors;
TYPED_TEST_SUITE(TypedVector, AllVectors);

TYPED_TEST(TypedVector, PushDoublesFromTwo)
{
  typedef TypeParam Ops;
  auto* v = Ops::create();
  EXPECT_EQ(v->data, nullptr);
  const size_t expected[] = {2, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 9; ++i) {
    Ops::push(v, Ops::make(i));
    EXPECT_EQ(v->capacity, expected[i]) << "push " << i + 1;
  }
  Ops::pop(v);
  EXPECT_EQ(v->size, 8u);
  EXPECT_EQ(v->capacity, 16u);
  Ops::reserve(v, 10);
  EXPECT_EQ(v->capacity, 16u) << "reserve never shrinks";
  Ops::reserve(v, 20);
  EXPECT_EQ(v->capacity, 20u) << "reserve takes exactly what is asked";
  Ops::destroy(v);
}

TYPED_TEST(TypedVector, ResizeShrinkClear)
{
  typedef TypeParam Ops;
  auto* v = Ops::create();
  Ops::resize(v, 3, Ops::make(7));
  EXPECT_EQ(this->items(v), (std::vector<int>{7, 7, 7}));
  size_t cap = v->capacity;
  Ops::resize(v, 1, Ops::make(9));
  EXPECT_EQ(this->items(v), (std::vector<int>{7}));
  EXPECT_EQ(v->capacity, cap);
  Ops::resize(v, 4, Ops::make(1));
  EXPECT_EQ(this->items(v), (std::vector<int>{7, 1, 1, 1}));

  Ops::shrink_to(v, 4);
  Ops::shrink_to(v, 9);
  EXPECT_EQ(v->size, 4u);
  EXPECT_EQ(v->capacity, cap < 4 ? 4u : cap) << "n >= size changes nothing";
  Ops::shrink_to(v, 2);
  EXPECT_EQ(this->items(v), (std::vector<int>{7, 1}));
  EXPECT_EQ(v->capacity, 2u);
  Ops::shrink_to(v, 0);
  EXPECT_EQ(v->size, 0u);
  EXPECT_EQ(v->capacity, 0u);
  EXPECT_EQ(v->data, nullptr);
  Ops::push(v, Ops::make(5));
  Ops::clear(v);
  EXPECT_EQ(v->data, nullptr);
  Ops::destroy(v);
}

TYPED_TEST(TypedVector, AppendCopySwapData)
{
  typedef TypeParam Ops;
  auto* a = this->make({1, 2});
  auto* b = this->make({3});
  Ops::append(a, b);
  EXPECT_EQ(this->items(a), (std::vector<int>{1, 2, 3}));
  Ops::append(a, a);
  EXPECT_EQ(this->items(a), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  Ops::copy_to(b, a);
  EXPECT_EQ(this->items(a), (std::vector<int>{3}));
  auto* c = this->make({8, 9});
  Ops::copy_to(c, b);
  EXPECT_EQ(this->items(b), (std::vector<int>{8, 9}));
  Ops::swap(a, c);
  EXPECT_EQ(this->items(a), (std::vector<int>{8, 9}));
  EXPECT_EQ(this->items(c), (std::vector<int>{3}));

  auto* released = Ops::release_data(a);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(a->size, 0u);
  EXPECT_EQ(a->capacity, 0u);
  Ops::push(a, Ops::make(4));
  EXPECT_EQ(this->items(a), (std::vector<int>{4}));
  Ops::set_data(a, released, 2);
  EXPECT_EQ(this->items(a), (std::vector<int>{8, 9}));
  EXPECT_EQ(a->capacity, 2u);
  Ops::destroy(a);
  Ops::destroy(b);
  Ops::destroy(c);
}

TYPED_TEST(TypedVector, SortBothPaths)
{
  typedef TypeParam Ops;
  /* 15 elements take the selection sort, 16 and more the quicksort */
  for (int n : {0, 1, 2, 15, 16, 17, 100, 1000}) {
    std::vector<int> xs;
    unsigned seed = (unsigned)n * 7919u + 1;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      xs.push_back((int)((seed >> 16) % 50));
    }
    auto* v = this->make(xs);
    int calls = 0;
    Ops::sort(v, &calls);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(this->items(v), xs) << n;
    Ops::destroy(v);
  }
  /* already sorted and reversed inputs */
  std::vector<int> up, down;
  for (int i = 0; i < 40; ++i) {
    up.push_back(i);
    down.push_back(39 - i);
  }
  auto* v = this->make(down);
  int calls = 0;
  Ops::sort(v, &calls);
  EXPECT_EQ(this->items(v), up);
  Ops::sort(v, &calls);
  EXPECT_EQ(this->items(v), up);
  Ops::destroy(v);
}

int inconsistent(void*, void*, void* ud)
{
  unsigned* seed = (unsigned*)ud;
  *seed = *seed * 1103515245u + 12345u;
  return (int)((*seed >> 16) % 3) - 1;
}

TEST(PtrVector, InconsistentComparisonStaysInBounds)
{
  PtrVector_ptr v = PtrVector_create();
  for (intptr_t i = 0; i < 200; ++i) PtrVector_push(v, (void*)i);
  unsigned seed = 42;
  PtrVector_sort(v, inconsistent, &seed);
  std::vector<intptr_t> got;
  for (size_t i = 0; i < v->size; ++i) got.push_back((intptr_t)v->data[i]);
  std::sort(got.begin(), got.end());
  for (intptr_t i = 0; i < 200; ++i) EXPECT_EQ(got[i], i) << "a permutation of the input";
  PtrVector_destroy(v);
}

TEST(PtrVectorDeathTest, PopOnEmptyExits)
{
  PtrVector_ptr v = PtrVector_create();
  EXPECT_EXIT(PtrVector_pop(v), testing::ExitedWithCode(4), "reached invalid code");
  PtrVector_destroy(v);
}

}  // namespace
