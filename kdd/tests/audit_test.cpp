/* The reference audit and the deferred-release ring queries. */
#include "kdd/tests/kdd_fixture.h"

namespace kddtest {
namespace {

TEST_F(KddTest, AuditOfAFreshKernelIsZero) { EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0); }

TEST_F(KddTest, RingQueries)
{
  ASSERT_GE(k->defer_depth, 4);
  DdEdge f = keep(Kdd_bddDisj(k, x(4), x(5)));
  /* A vertex parked by its last release is found; the audit releases it. */
  Kdd_DecRefDeferred(k, f);
  EXPECT_EQ(kddDeferQueueCount(k, f), 1);
  EXPECT_GE(kddDeferQueueFind(k, f), 0);
  EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0);
  EXPECT_EQ(kddDeferQueueFind(k, f), -1);
  /* Held at two positions: the lower one is found, both are counted. */
  DdVertex* saved[4];
  for (int i = 0; i < 4; i++) saved[i] = k->defer_queue[i];
  k->defer_queue[1] = Kdd_Regular(x(3));
  k->defer_queue[3] = Kdd_Regular(x(3));
  EXPECT_EQ(kddDeferQueueFind(k, Kdd_Not(x(3))), 1);
  EXPECT_EQ(kddDeferQueueCount(k, x(3)), 2);
  for (int i = 0; i < 4; i++) k->defer_queue[i] = saved[i];
  EXPECT_EQ(kddDeferQueueCount(k, x(3)), 0);
}

/* Reordering leaves no reference behind: the audit reads 0 after every
   method once the functions are released. */
TEST_F(KddTest, AuditAfterReorderingIsZero)
{
  const int methods[] = {DD_REORDER_SIFT, DD_REORDER_SYMM_SIFT_CONV, DD_REORDER_RANDOM};
  for (int m : methods) {
    DdEdge f = build(k, random_table(rng));
    DdEdge g = build(k, random_table(rng));
    ASSERT_EQ(Kdd_ReorderVariables(k, m, 0), 1);
    drop(f);
    drop(g);
    EXPECT_EQ(Kdd_CountUnexpectedRefs(k), 0) << m;
  }
}

}  // namespace
}  // namespace kddtest
