/* Test support for reordering: functions built by variable index (so that a
   reordering in the middle does not change what is built) and kept with
   their truth tables, checked after every reordering. */
#ifndef TESK_KDD_TESTS_REORDER_FIXTURE_H
#define TESK_KDD_TESTS_REORDER_FIXTURE_H

#include <vector>

#include "kdd/tests/kdd_fixture.h"

namespace kddtest {

class ReorderFixture : public KddTest {
 protected:
  std::vector<DdEdge> fs;
  std::vector<TT> tts;

  void TearDown() override
  {
    for (DdEdge f : fs) drop(f);
    fs.clear();
    KddTest::TearDown();
  }
  /* Referenced BDD of a table, expanded by variable index so that a
     reordering in the middle does not change what is built. */
  DdEdge build_by_index(const TT& t, int index, unsigned fixed)
  {
    if (index == kVars) return keep(t[fixed] ? one() : zero());
    DdEdge hi = build_by_index(t, index + 1, fixed | (1u << index));
    DdEdge lo = build_by_index(t, index + 1, fixed);
    DdEdge r = keep(Kdd_bddIfThenElse(k, x(index), hi, lo));
    drop(hi);
    drop(lo);
    return r;
  }
  void add(const TT& t)
  {
    fs.push_back(build_by_index(t, 0, 0));
    tts.push_back(t);
  }
  /* Builds functions and operates on them with automatic reordering by
     the method, which must have run at least once. */
  void operate_with_auto_reorder(int method, int randoms)
  {
    Kdd_AutoReorderOn(k, method);
    Kdd_SetNextReorder(k, k->node_total - k->dead_total + 10);
    const int count = Kdd_GetReorderCount(k);
    add(pairs_table());
    add_random(randoms);
    for (int i = 0; i + 1 < (int)fs.size(); i++) {
      DdEdge g = keep(Kdd_bddExor(k, fs[i], fs[i + 1]));
      EXPECT_EQ(table_of(k, g), tts[i] ^ tts[i + 1]);
      drop(g);
    }
    EXPECT_GT(Kdd_GetReorderCount(k), count) << method;
    Kdd_AutoReorderOff(k);
  }
  /* The size measure with nothing dead and the isolated count fresh. */
  int64_t measure()
  {
    kddGarbageCollect(k, 0);
    k->isolated_count = 0;
    for (int i = 0; i < k->var_count; i++) k->isolated_count += kddIsolated(k, i);
    return kddSizeMeasure(k);
  }
  void add_random(int n)
  {
    for (int i = 0; i < n; i++) add(random_table(rng));
  }
  /* x0 x5 + x1 x6 + ... + x4 x9: large in the order 0..9, small when the
     pairs are adjacent. */
  TT pairs_table()
  {
    TT t;
    for (unsigned a = 0; a < kRows; a++) {
      bool v = false;
      for (int i = 0; i < 5; i++) v = v || (((a >> i) & 1) && ((a >> (i + 5)) & 1));
      t[a] = v;
    }
    return t;
  }
  void expect_functions_kept(const char* what)
  {
    for (size_t i = 0; i < fs.size(); i++) {
      EXPECT_EQ(table_of(k, fs[i]), tts[i]) << what << " function " << i;
    }
    for (int i = 0; i < k->var_count; i++) {
      EXPECT_EQ(k->var_at_level[k->level_of_var[i]], i) << what;
    }
    EXPECT_EQ(kddCheckTables(k), 0) << what;
    EXPECT_EQ(count_marked(k), 0) << what;
  }
  /* What the driver does before the first swap. */
  void prepare()
  {
    kddMemoFlush(k);
    kddGarbageCollect(k, 0);
    k->isolated_count = 0;
    for (int i = 0; i < k->var_count; i++) k->isolated_count += kddIsolated(k, i);
    ASSERT_EQ(kddBuildInteractionMatrix(k), 1);
  }
  long live() { return (long)(k->node_total - k->dead_total); }
  std::vector<int> order()
  {
    return std::vector<int>(k->var_at_level, k->var_at_level + k->var_count);
  }
};

}  // namespace kddtest

#endif
