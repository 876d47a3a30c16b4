#include "base/core/utils/array.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

/* The growth-failure test needs failed allocations to come back as null
   under the address sanitizer too, also when run outside the test driver. */
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

std::vector<int> items(array_t* a)
{
  std::vector<int> v;
  for (int i = 0; i < array_n(a); ++i) v.push_back(array_fetch(int, a, i));
  return v;
}

array_t* make(std::initializer_list<int> xs)
{
  array_t* a = array_alloc(sizeof(int), 0);
  for (int x : xs) array_insert_last(int, a, x);
  return a;
}

TEST(Array, AllocCapacity)
{
  for (int n : {0, 1, 3}) {
    array_t* a = array_alloc(sizeof(long), n);
    EXPECT_EQ(a->n_size, 3);
    EXPECT_EQ(array_n(a), 0);
    EXPECT_EQ(a->index, -(int)sizeof(long));
    array_free(a);
  }
  array_t* a = array_alloc(sizeof(char), 40);
  EXPECT_EQ(a->n_size, 40);
  array_free(a);
  array_free(NULL);
}

TEST(Array, InsertGrowsAndZeroFills)
{
  array_t* a = array_alloc(sizeof(int), 0);
  EXPECT_EQ(array_insert(int, a, 10, 7), 1);
  EXPECT_EQ(a->n_size, 11);
  EXPECT_EQ(array_n(a), 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(array_fetch(int, a, i), 0);
  EXPECT_EQ(array_fetch(int, a, 10), 7);
  array_insert(int, a, 11, 8);
  EXPECT_EQ(a->n_size, 22);
  array_insert(int, a, 3, 5);
  EXPECT_EQ(array_n(a), 12) << "a write below num leaves num";
  EXPECT_EQ(array_fetch(int, a, 3), 5);
  EXPECT_EQ(a->index, -(int)sizeof(int)) << "idle again";
  array_free(a);
}

TEST(Array, DupDataJoinAppend)
{
  array_t* a = make({1, 2});
  array_t* b = make({3});
  array_t* j = array_join(a, b);
  EXPECT_EQ(items(j), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(j->n_size, 3);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2}));

  EXPECT_EQ(array_append(a, b), 1);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(array_append(a, a), 1);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 1, 2, 3}));

  int* data = (int*)array_data(b);
  EXPECT_EQ(data[0], 3);
  Mem_free(data);

  array_t* d = array_dup(a);
  EXPECT_EQ(items(d), items(a));
  EXPECT_EQ(d->n_size, 6);

  array_t* empty = array_alloc(sizeof(int), 5);
  array_t* e = array_dup(empty);
  EXPECT_EQ(e->n_size, 0);
  array_insert_last(int, e, 9);
  EXPECT_EQ(e->n_size, 1);
  EXPECT_EQ(items(e), (std::vector<int>{9}));
  for (array_t* x : {a, b, j, d, empty, e}) array_free(x);
}

int int_cmp(const void* x, const void* y) { return *(const int*)x - *(const int*)y; }
std::vector<int> g_freed;
void note_free(void* slot) { g_freed.push_back(*(int*)slot); }

TEST(Array, SortAndUniq)
{
  array_t* a = make({3, 1, 3, 2, 1, 3});
  array_sort(a, int_cmp);
  EXPECT_EQ(items(a), (std::vector<int>{1, 1, 2, 3, 3, 3}));
  /* the last of every run survives: the dropped slots are the earlier ones */
  g_freed.clear();
  array_uniq(a, int_cmp, note_free);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g_freed, (std::vector<int>{1, 3, 3}));
  array_free(a);

  array_t* b = make({1, 2, 2});
  array_uniq(b, int_cmp, NULL);
  EXPECT_EQ(items(b), (std::vector<int>{1, 2}));
  array_free(b);
}

TEST(Array, GrowthFailureIsReported)
{
  Mem_oom_hook saved = Mem_out_of_memory_hook;
  Mem_out_of_memory_hook = NULL;
  /* 2^20-byte elements: a buffer for 2^21 slots cannot be had */
  array_t* a = array_alloc(1 << 20, 1);
  ASSERT_NE(a, nullptr);
  struct Big {
    char bytes[1 << 20];
  };
  Big* big = new Big();
  big->bytes[0] = 1;
  EXPECT_EQ(array_insert(Big, a, 1 << 21, *big), ARRAY_OUT_OF_MEMORY);
  EXPECT_EQ(a->growth_result, ARRAY_OUT_OF_MEMORY);
  EXPECT_EQ(a->n_size, 3) << "capacity restored";
  EXPECT_EQ(array_n(a), 0) << "nothing written";
  EXPECT_EQ(array_resize(a, 1 << 22), ARRAY_OUT_OF_MEMORY);
  EXPECT_EQ(array_insert(Big, a, 2, *big), 1) << "the array stays usable";
  EXPECT_EQ(array_n(a), 3);
  delete big;
  Mem_out_of_memory_hook = saved;
  array_free(a);
}

/* The abort message goes to standard output: the death statements route it
   to standard error so that it can be matched. */
#define EXPECT_ARRAY_ABORT(stmt, text)                                                  \
  EXPECT_EXIT({ dup2(2, 1); stmt; }, testing::ExitedWithCode(4),                        \
              text "(.|\n)*array_abort: reached invalid code")

TEST(ArrayDeathTest, MisuseAborts)
{
  array_t* a = make({1, 2, 3, 4, 5});
  array_t* longs = array_alloc(sizeof(long), 0);
  EXPECT_ARRAY_ABORT(array_fetch(int, a, 5), "array_t: fetch index 5 not in \\[0,4\\]");
  EXPECT_ARRAY_ABORT(array_fetch(int, a, -1), "array_t: fetch index -1 not in \\[0,4\\]");
  EXPECT_ARRAY_ABORT(array_insert(int, a, -2, 0), "array_t: insert of -2");
  EXPECT_ARRAY_ABORT(array_insert(int, longs, 0, 1), "array_t: object size mismatch");
  EXPECT_ARRAY_ABORT(array_append(a, longs), "array_t: append undefined for arrays of different sizes");
  EXPECT_ARRAY_ABORT(array_join(a, longs), "array_t: join not defined for arrays of different sizes");
  EXPECT_ARRAY_ABORT(array_abort(a, 9), "array_t: unknown error");
  a->index = 2; /* as seen from inside an insertion */
  EXPECT_ARRAY_ABORT(array_free(a), "array_t: nested insert, append, or free operations");
  EXPECT_ARRAY_ABORT(array_append(a, a), "array_t: nested insert, append, or free operations");
  a->index = -(int)sizeof(int);
  array_free(a);
  array_free(longs);
}

}  // namespace
