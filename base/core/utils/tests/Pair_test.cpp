/* Pair, Triple and Tuple5 share their comparison and hash; the family is
   tested here. */
#include "base/core/utils/Pair.h"

#include <gtest/gtest.h>

#include "base/core/utils/Triple.h"
#include "base/core/utils/Tuple5.h"

namespace {

void* W(uintptr_t i) { return (void*)i; }

TEST(Tuples, CreateGetSetFreeze)
{
  Pair_ptr p = Pair_create(W(1), W(2));
  EXPECT_FALSE(Pair_is_frozen(p));
  Pair_set_second(p, W(3));
  EXPECT_EQ(Pair_get_first(p), W(1));
  EXPECT_EQ(Pair_get_second(p), W(3));
  Pair_freeze(p);
  EXPECT_TRUE(Pair_is_frozen(p));
  Pair_init(p, W(4), W(5));
  EXPECT_FALSE(Pair_is_frozen(p));
  EXPECT_EQ(Pair_get_first(p), W(4));
  Pair_destroy(p);
  Pair_destroy(NULL);

  Tuple5_ptr t = Tuple5_create(W(1), W(2), W(3), W(4), W(5));
  Tuple5_set_values(t, W(5), W(4), W(3), W(2), W(1));
  Tuple5_set_fourth(t, W(9));
  EXPECT_EQ(Tuple5_get_first(t), W(5));
  EXPECT_EQ(Tuple5_get_fourth(t), W(9));
  EXPECT_EQ(Tuple5_get_fifth(t), W(1));
  Tuple5_destroy(t);

  Triple tr;
  Triple_init(&tr, W(1), W(2), W(3));
  Triple_set_third(&tr, W(7));
  EXPECT_EQ(Triple_get_third(&tr), W(7));
}

TEST(Tuples, CompareTakesFirstDifferingMember)
{
  Pair a, b;
  Pair_init(&a, W(10), W(20));
  Pair_init(&b, W(10), W(20));
  EXPECT_EQ(Pair_compare(&a, &b), 0);
  EXPECT_EQ(Pair_hash(&a, 97), Pair_hash(&b, 97));
  Pair_set_second(&b, W(25));
  EXPECT_EQ(Pair_compare(&a, &b), 5) << "second's member minus first's";
  EXPECT_EQ(Pair_compare(&b, &a), -5);
  Pair_set_first(&b, W(4));
  EXPECT_EQ(Pair_compare(&a, &b), -6) << "the first member decides";

  Triple x, y;
  Triple_init(&x, W(1), W(2), W(3));
  Triple_init(&y, W(1), W(2), W(10));
  EXPECT_EQ(Triple_compare(&x, &y), 7);
  Tuple5 f, g;
  Tuple5_init(&f, W(1), W(1), W(1), W(1), W(1));
  Tuple5_init(&g, W(1), W(1), W(1), W(1), W(0));
  EXPECT_EQ(Tuple5_compare(&f, &g), -1);
}

TEST(Tuples, DistinctMembersNeverCompareEqual)
{
  /* members that differ by a multiple of 2^32 */
  Pair a, b;
  Pair_init(&a, W(1), W(0));
  Pair_init(&b, W(((uintptr_t)1 << 32) + 1), W(0));
  EXPECT_NE(Pair_compare(&a, &b), 0);
  EXPECT_NE(Pair_compare(&b, &a), 0);
}

TEST(Tuples, SameRecordComparesZeroWithoutReadingMembers)
{
  /* a record pointer that must not be dereferenced */
  const void* bogus = (const void*)0x10;
  EXPECT_EQ(Pair_compare(bogus, bogus), 0);
  EXPECT_EQ(Triple_compare(bogus, bogus), 0);
  EXPECT_EQ(Tuple5_compare(bogus, bogus), 0);
}

TEST(Tuples, HashFormulas)
{
  struct Case {
    int size;
    int pair, triple, tuple5;
  };
  /* members 1..5: pair 1+4+31 = 36, triple 36+12 = 48,
     tuple5 48+32+80 = 160 */
  const Case cases[] = {{1000, 36, 48, 160}, {7, 1, 6, 6}, {1, 0, 0, 0}};
  Pair p;
  Triple t;
  Tuple5 f;
  Pair_init(&p, W(1), W(2));
  Triple_init(&t, W(1), W(2), W(3));
  Tuple5_init(&f, W(1), W(2), W(3), W(4), W(5));
  for (const Case& c : cases) {
    EXPECT_EQ(Pair_hash(&p, c.size), c.pair) << c.size;
    EXPECT_EQ(Triple_hash(&t, c.size), c.triple) << c.size;
    EXPECT_EQ(Tuple5_hash(&f, c.size), c.tuple5) << c.size;
  }
  /* wrap-around in 64 bits: 2^63 * 2 vanishes */
  Pair_init(&p, W(0), W((uintptr_t)1 << 63));
  EXPECT_EQ(Pair_hash(&p, 1000), 31);
}

}  // namespace
