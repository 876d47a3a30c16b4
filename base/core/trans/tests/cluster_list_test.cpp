/* Cluster lists, schedules, groupings, the heap, the options and the
   relation object, on variables of a bare decision-diagram manager:
   x0..x3 current state (indices 0..3), y0..y3 next state (4..7), i an
   input (8). */
#include <stdio.h>

#include "base/core/trans/bdd/BddTrans_private.h"
#include "base/core/trans/bdd/ClusterList_private.h"
#include "base/core/trans/bdd/Cluster_private.h"
#include "base/core/trans/bdd/PrioHeap.h"
#include "base/core/trans/tests/trans_env.h"

class ClusterListTest : public TransTest {
 protected:
  bdd_ptr x[4], y[4], i = nullptr;
  bdd_ptr Q = nullptr, N = nullptr, I = nullptr;

  void SetUp() override
  {
    TransTest::SetUp();
    for (int k = 0; k < 4; ++k) x[k] = keep(bdd_new_var_with_index(dd, k));
    for (int k = 0; k < 4; ++k) y[k] = keep(bdd_new_var_with_index(dd, 4 + k));
    i = keep(bdd_new_var_with_index(dd, 8));
    Q = conjunction({x[0], x[1], x[2], x[3]});
    N = conjunction({y[0], y[1], y[2], y[3]});
    I = i;
  }

  bdd_ptr AND(bdd_ptr a, bdd_ptr b) { return keep(bdd_and(dd, a, b)); }
  bdd_ptr OR(bdd_ptr a, bdd_ptr b) { return keep(bdd_or(dd, a, b)); }
  bdd_ptr IFF(bdd_ptr a, bdd_ptr b) { return keep(bdd_iff(dd, a, b)); }
  bdd_ptr NOT(bdd_ptr a) { return keep(bdd_not(dd, a)); }

  std::vector<Cluster_ptr> clusters(ClusterList_ptr list)
  {
    std::vector<Cluster_ptr> result;
    for (auto it = ClusterList_begin(list); !ClusterListIterator_is_end(it);
         it = ClusterListIterator_next(it)) {
      result.push_back(ClusterList_get_cluster(list, it));
    }
    return result;
  }
  std::vector<bdd_ptr> relations(ClusterList_ptr list)
  {
    std::vector<bdd_ptr> result;
    for (Cluster_ptr c : clusters(list)) result.push_back(c->trans);
    return result;
  }
  /* A list's relations, then the list destroyed. */
  std::vector<bdd_ptr> take_relations(ClusterList_ptr list)
  {
    std::vector<bdd_ptr> result;
    for (Cluster_ptr c : clusters(list)) result.push_back(keep(Cluster_get_trans(c)));
    ClusterList_destroy(list);
    return result;
  }

  ClusterOptions_ptr options(int threshold, bool affinity, bool append, int cluster_size = 1000,
                             bool preorder = false)
  {
    set_conj_part_threshold(opts(), threshold);
    set_image_cluster_size(opts(), cluster_size);
    if (affinity) set_affinity(opts());
    else unset_affinity(opts());
    if (append) set_append_clusters(opts());
    else unset_append_clusters(opts());
    if (preorder) set_iwls95preorder(opts());
    else unset_iwls95preorder(opts());
    return ClusterOptions_create(opts());
  }
};

TEST(TransTypeTest, NamesAndNumbers)
{
  const struct {
    int number;
    const char* name;
  } cases[] = {{0, "Monolithic"}, {1, "Threshold"}, {2, "Iwls95CP"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(TransType_to_string((TransType)c.number), c.name);
    EXPECT_EQ(TransType_from_string(c.name), c.number);
  }
  EXPECT_STREQ(TransType_to_string((TransType)3), "Unknown");
  EXPECT_STREQ(TransType_to_string(TRANS_TYPE_INVALID), "Unknown");
  for (const char* bad : {"monolithic", "THRESHOLD", "iwls95cp", "", "Monolithic "}) {
    EXPECT_EQ(TransType_from_string(bad), TRANS_TYPE_INVALID) << bad;
  }
  EXPECT_EQ(TransType_from_string(NULL), TRANS_TYPE_INVALID);
}

TEST(PrioHeapTest, PopsInDecreasingPriorityAcrossGrowth)
{
  PrioHeap_ptr heap = PrioHeap_create();
  EXPECT_TRUE(PrioHeap_is_empty(heap));
  std::vector<int> values(100);
  for (int k = 0; k < 100; ++k) {
    values[k] = (k * 37) % 100; /* a permutation of 0..99 */
    PrioHeap_add(heap, &values[k], (float)values[k] / 7.0f);
  }
  for (int expected = 99; expected >= 0; --expected) {
    ASSERT_FALSE(PrioHeap_is_empty(heap));
    EXPECT_EQ(*(int*)PrioHeap_pop_max(heap), expected);
  }
  EXPECT_TRUE(PrioHeap_is_empty(heap));
  PrioHeap_destroy(heap);
}

TEST_F(ClusterListTest, OptionsComeFromTheOptionTable)
{
  ClusterOptions_ptr o = options(7, true, false, 33, true);
  EXPECT_EQ(ClusterOptions_get_threshold(o), 7);
  EXPECT_EQ(ClusterOptions_get_cluster_size(o), 33);
  EXPECT_TRUE(ClusterOptions_is_affinity(o));
  EXPECT_FALSE(ClusterOptions_clusters_appended(o));
  EXPECT_TRUE(ClusterOptions_is_iwls95_preorder(o));
  /* the weights are not registered options: their defaults */
  EXPECT_EQ(ClusterOptions_get_w1(o), 6);
  EXPECT_EQ(ClusterOptions_get_w2(o), 1);
  EXPECT_EQ(ClusterOptions_get_w3(o), 1);
  EXPECT_EQ(ClusterOptions_get_w4(o), 2);
  EXPECT_EQ(written_by([&](FILE* f) { ClusterOptions_print(o, f); }),
            "Printing cluster options:\n"
            "   Threshold Value of Bdd Size For Creating Clusters = 33\n"
            "   Affinity = enabled\n"
            "   Preorder = enabled\n"
            "   W1 =  6\n"
            "   W2 = 1\n"
            "   W3 = 1\n"
            "   W4 = 2\n"
            "Use \"set image_cluster_size value\" to set this to desired value.\n"
            "Use \"set image_verbosity value\" to set this to desired value.\n"
            "Use \"set image_W? value\" to set these to the desired values.\n");
  ClusterOptions_destroy(o);

  /* registered weights are read from their text; a text that is no number
     keeps the default */
  ASSERT_TRUE(OptsHandler_register_option(opts(), "image_W1", "10", true));
  ASSERT_TRUE(OptsHandler_register_option(opts(), "image_W3", "-4", true));
  ASSERT_TRUE(OptsHandler_register_option(opts(), "image_W4", "many", true));
  o = ClusterOptions_create(opts());
  EXPECT_EQ(ClusterOptions_get_w1(o), 10);
  EXPECT_EQ(ClusterOptions_get_w2(o), 1);
  EXPECT_EQ(ClusterOptions_get_w3(o), -4);
  EXPECT_EQ(ClusterOptions_get_w4(o), 2);
  ClusterOptions_destroy(o);
}

TEST_F(ClusterListTest, ClustersHoldReferencedCopies)
{
  Cluster_ptr c = Cluster_create(dd);
  EXPECT_TRUE(bdd_is_true(dd, keep(Cluster_get_trans(c))));
  EXPECT_TRUE(bdd_is_true(dd, keep(Cluster_get_ex_state(c))));
  EXPECT_TRUE(bdd_is_true(dd, keep(Cluster_get_ex_state_input(c))));
  Cluster_set_trans(c, dd, x[0]);
  Cluster_set_ex_state(c, dd, NULL);
  EXPECT_EQ(Cluster_get_ex_state(c), nullptr);
  Cluster_ptr copy = Cluster_copy(c);
  Cluster_set_trans(c, dd, x[1]);
  EXPECT_EQ(keep(Cluster_get_trans(copy)), x[0]);
  EXPECT_FALSE(Cluster_is_equal(c, copy));
  Cluster_set_trans(c, dd, x[0]);
  EXPECT_TRUE(Cluster_is_equal(c, copy));
  Cluster_destroy(c, dd);
  Cluster_destroy(copy, dd);

  Iwls95Cluster_ptr w = Iwls95Cluster_create(dd, 2.5);
  Cluster_ptr wc = Cluster_copy(CLUSTER(w));
  EXPECT_EQ(Iwls95Cluster_get_benefit(IWLS95_CLUSTER(wc)), 2.5);
  Cluster_destroy(CLUSTER(w), dd);
  Cluster_destroy(wc, dd);
}

TEST_F(ClusterListTest, ListUpkeepKeepsBothEnds)
{
  ClusterList_ptr list = list_of({x[0], x[1], x[0], x[2]});
  Cluster_ptr front = Cluster_create(dd);
  Cluster_set_trans(front, dd, x[3]);
  ClusterList_prepend_cluster(list, front);
  EXPECT_EQ(relations(list), (std::vector<bdd_ptr>{x[3], x[0], x[1], x[0], x[2]}));
  ClusterList_reverse(list);
  EXPECT_EQ(relations(list), (std::vector<bdd_ptr>{x[2], x[0], x[1], x[0], x[3]}));

  /* removing every cell equal to a cluster, the last cell included */
  std::vector<Cluster_ptr> cs = clusters(list);
  EXPECT_EQ(ClusterList_remove_cluster(list, cs[1]), 2);
  Cluster_destroy(cs[1], dd);
  Cluster_destroy(cs[3], dd);
  EXPECT_EQ(ClusterList_remove_cluster(list, cs[4]), 1);
  Cluster_destroy(cs[4], dd);
  EXPECT_EQ(relations(list), (std::vector<bdd_ptr>{x[2], x[1]}));
  Cluster_ptr tail = Cluster_create(dd);
  ClusterList_append_cluster(list, tail); /* goes after the new last cell */
  EXPECT_EQ(ClusterList_length(list), 3);
  EXPECT_TRUE(bdd_is_true(dd, relations(list)[2]));
  EXPECT_EQ(ClusterList_remove_cluster(list, cs[2]), 1);
  Cluster_destroy(cs[2], dd);
  EXPECT_EQ(ClusterList_remove_cluster(list, cs[0]), 1);
  Cluster_destroy(cs[0], dd);
  EXPECT_EQ(ClusterList_remove_cluster(list, tail), 1);
  Cluster_destroy(tail, dd);
  EXPECT_EQ(ClusterList_length(list), 0);
  EXPECT_TRUE(ClusterListIterator_is_end(ClusterList_begin(list)));
  ClusterList_append_cluster(list, Cluster_create(dd));
  EXPECT_EQ(ClusterList_length(list), 1);

  /* set_cluster hands the replaced cluster back */
  Cluster_ptr other = Cluster_create(dd);
  Cluster_set_trans(other, dd, y[0]);
  Cluster_ptr old = ClusterList_get_cluster(list, ClusterList_begin(list));
  ClusterList_set_cluster(list, ClusterList_begin(list), other);
  Cluster_destroy(old, dd);
  ClusterList_ptr copy = ClusterList_copy(list);
  ClusterList_destroy(list);
  EXPECT_EQ(take_relations(copy), (std::vector<bdd_ptr>{y[0]}));
}

TEST_F(ClusterListTest, QueriesAndShortInfo)
{
  ClusterList_ptr list = list_of({IFF(y[0], x[0]), IFF(y[1], AND(x[1], i))});
  EXPECT_EQ(keep(ClusterList_get_monolithic_bdd(list)), AND(IFF(y[0], x[0]), IFF(y[1], AND(x[1], i))));
  EXPECT_EQ(keep(ClusterList_get_support(list)), conjunction({x[0], x[1], y[0], y[1], i}));
  ClusterList_ptr mono = ClusterList_apply_monolithic(list);
  EXPECT_EQ(ClusterList_length(mono), 1);
  EXPECT_TRUE(ClusterList_check_equality(list, mono));
  EXPECT_EQ(written_by([&](FILE* f) { ClusterList_print_short_info(list, f); }),
            "cluster 1\t:\tsize 3\ncluster 2\t:\tsize 5\n");
  ClusterList_ptr empty = ClusterList_create(dd);
  EXPECT_FALSE(ClusterList_check_equality(list, empty));
  EXPECT_EQ(take_relations(ClusterList_apply_monolithic(empty)), (std::vector<bdd_ptr>{keep(bdd_true(dd))}));
  ClusterList_destroy(empty);
  ClusterList_destroy(mono);
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, ScheduleQuantifiesAfterTheLastUse)
{
  /* x2 and x3 occur in no cluster: quantified from the first step on */
  ClusterList_ptr list = list_of({IFF(y[0], x[0]), IFF(y[1], AND(x[1], i)), IFF(y[2], x[1])});
  ClusterList_build_schedule(list, Q, I);
  std::vector<Cluster_ptr> cs = clusters(list);
  EXPECT_EQ(cs[0]->ex_state, conjunction({x[0], x[2], x[3]}));
  EXPECT_EQ(cs[0]->ex_state_input, conjunction({x[0], x[2], x[3]}));
  EXPECT_EQ(cs[1]->ex_state, conjunction({x[0], x[2], x[3]}));
  EXPECT_EQ(cs[1]->ex_state_input, conjunction({x[0], x[2], x[3], i}));
  EXPECT_EQ(cs[2]->ex_state, Q);
  EXPECT_EQ(cs[2]->ex_state_input, AND(Q, I));

  bdd_ptr from = AND(x[0], NOT(x[1]));
  EXPECT_EQ(keep(ClusterList_get_image_state(list, from)), AND(y[0], NOT(OR(y[1], y[2]))));
  EXPECT_EQ(keep(ClusterList_get_image_state_input(list, from)),
            AND(y[0], AND(NOT(y[1]), NOT(y[2]))));
  EXPECT_EQ(keep(ClusterList_get_image_state_input(list, x[1])),
            AND(y[2], IFF(y[1], i)));
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, PlainGroupingBySize)
{
  const std::vector<bdd_ptr> parts = {x[0], x[1], AND(x[2], x[3]), y[0]};
  ClusterList_ptr list = list_of(parts);
  /* threshold 0: every group holds one cluster; prepending reverses */
  EXPECT_EQ(take_relations(cluster_list_apply_threshold(list, 0, true)), parts);
  EXPECT_EQ(take_relations(cluster_list_apply_threshold(list, 0, false)),
            (std::vector<bdd_ptr>{y[0], AND(x[2], x[3]), x[1], x[0]}));
  /* threshold 2: x0 & x1 (3 nodes) closes; x2 & x3 (3 nodes) starts alone */
  EXPECT_EQ(take_relations(cluster_list_apply_threshold(list, 2, true)),
            (std::vector<bdd_ptr>{AND(x[0], x[1]), AND(x[2], x[3]), y[0]}));
  EXPECT_EQ(take_relations(cluster_list_apply_threshold(list, 100, true)),
            (std::vector<bdd_ptr>{conjunction(parts)}));
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, AffinityGroupingMergesSharedSupportFirst)
{
  /* plain grouping with threshold 2 merges the neighbours x0 and x2; by
     affinity x0 & x1 goes out at once (3 nodes), then x0 and x2, the only
     pair left, merge */
  const std::vector<bdd_ptr> parts = {x[0], x[2], AND(x[0], x[1])};
  ClusterList_ptr list = list_of(parts);
  ClusterOptions_ptr plain = options(2, false, true);
  ClusterOptions_ptr affinity = options(2, true, true);
  EXPECT_EQ(take_relations(ClusterList_apply_threshold(list, plain)),
            (std::vector<bdd_ptr>{AND(x[0], x[2]), AND(x[0], x[1])}));
  EXPECT_EQ(take_relations(ClusterList_apply_threshold(list, affinity)),
            (std::vector<bdd_ptr>{AND(x[0], x[1]), AND(x[0], x[2])}));
  ClusterList_destroy(list);

  /* the pairs of greatest affinity (same support) merge first: by
     affinity x0 & x1 absorbs x0 | x1, x2 & x3 absorbs x2 | x3, and the
     two results merge past the threshold; plain grouping pairs the
     neighbours */
  const std::vector<bdd_ptr> shared = {AND(x[0], x[1]), AND(x[2], x[3]), OR(x[0], x[1]),
                                       OR(x[2], x[3])};
  list = list_of(shared);
  EXPECT_EQ(take_relations(cluster_list_apply_threshold_affinity(list, 4, true)),
            (std::vector<bdd_ptr>{conjunction({x[0], x[1], x[2], x[3]})}));
  EXPECT_EQ(take_relations(cluster_list_apply_threshold(list, 4, true)),
            (std::vector<bdd_ptr>{conjunction({x[0], x[1], x[2], x[3]}), AND(shared[2], shared[3])}));
  ClusterList_destroy(list);

  /* clusters over the threshold go out at once, in list order */
  list = list_of({x[0], OR(x[1], y[1]), x[3], AND(x[1], y[1])});
  EXPECT_EQ(take_relations(cluster_list_apply_threshold_affinity(list, 2, true)),
            (std::vector<bdd_ptr>{OR(x[1], y[1]), AND(x[1], y[1]), AND(x[0], x[3])}));
  EXPECT_EQ(take_relations(cluster_list_apply_threshold_affinity(list, 2, false)),
            (std::vector<bdd_ptr>{AND(x[0], x[3]), AND(x[1], y[1]), OR(x[1], y[1])}));
  ClusterList_destroy(list);

  ClusterList_ptr empty = ClusterList_create(dd);
  EXPECT_EQ(take_relations(cluster_list_apply_threshold_affinity(empty, 3, true)).size(), 0u);
  ClusterList_destroy(empty);
  ClusterOptions_destroy(plain);
  ClusterOptions_destroy(affinity);
}

TEST_F(ClusterListTest, Iwls95OrderingByBenefit)
{
  /* S = {x0, x1, x2, x3}, O = {y0}. A = x0 | x1 frees x0 (benefit
     6*1/2 + 2/3 + 2*m/MC with m = MC = index of x1), B = (x1 <-> y0) frees
     nothing and mentions y0 (1/3 - 1/2 + 2): A goes first. */
  bdd_ptr A = OR(x[0], x[1]), B = IFF(x[1], y[0]);
  ClusterList_ptr list = list_of({B, A, B});
  ClusterOptions_ptr o = options(100, false, true);
  ClusterList_ptr ordered = ClusterList_apply_iwls95_ordering(list, Q, I, y[0], o);
  std::vector<Cluster_ptr> cs = clusters(ordered);
  ASSERT_EQ(cs.size(), 2u); /* the repeated B is kept once */
  EXPECT_EQ(cs[0]->trans, A);
  EXPECT_EQ(cs[1]->trans, B);
  EXPECT_DOUBLE_EQ(Iwls95Cluster_get_benefit(IWLS95_CLUSTER(cs[0])), 3.0 + 2.0 / 3.0 + 2.0);
  EXPECT_EQ(cs[0]->ex_state_input, x[0]);
  /* alone in the second round, B frees x1 */
  EXPECT_DOUBLE_EQ(Iwls95Cluster_get_benefit(IWLS95_CLUSTER(cs[1])), 6.0 + 0.5 - 0.5 + 2.0);
  EXPECT_EQ(cs[1]->ex_state_input, x[1]);
  ClusterList_destroy(ordered);
  ClusterOptions_destroy(o);
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, OneClusterUnderEveryKind)
{
  ClusterList_ptr list = list_of({IFF(y[0], AND(x[0], i))});
  for (int kind = 0; kind <= 2; ++kind) {
    for (bool affinity : {false, true}) {
      ClusterOptions_ptr o = options(0, affinity, true, 0, true);
      BddTrans_ptr trans = BddTrans_create(dd, list, Q, I, N, (TransType)kind, o);
      EXPECT_EQ(ClusterList_length(trans->transition->forward), 1);
      EXPECT_EQ(ClusterList_length(trans->transition->backward), 1);
      EXPECT_EQ(written_by([&](FILE* f) { BddTrans_print_short_info(trans, f); }),
                "Forward Partitioning Schedule BDD cluster size (#nodes):\n"
                "cluster 1\t:\tsize 5\n"
                "Backward Partitioning Schedule BDD cluster size (#nodes):\n"
                "cluster 1\t:\tsize 5\n");
      BddTrans_destroy(trans);
      ClusterOptions_destroy(o);
    }
  }
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, EmptyListIsTheTrueRelation)
{
  /* with no cluster at all, every state still has every successor */
  ClusterList_ptr list = ClusterList_create(dd);
  for (int kind = 0; kind <= 2; ++kind) {
    ClusterOptions_ptr o = options(0, true, true, 0, false);
    BddTrans_ptr trans = BddTrans_create(dd, list, Q, I, N, (TransType)kind, o);
    EXPECT_TRUE(bdd_is_true(dd, keep(BddTrans_get_forward_image_state(trans, x[0])))) << kind;
    EXPECT_TRUE(bdd_is_true(dd, keep(BddTrans_get_backward_image_state(trans, y[0])))) << kind;
    EXPECT_TRUE(bdd_is_false(dd, keep(BddTrans_get_forward_image_state(trans, keep(bdd_false(dd))))));
    BddTrans_destroy(trans);
    ClusterOptions_destroy(o);
  }
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, CopiesAndSynchronousProduct)
{
  ClusterOptions_ptr o = options(0, false, true, 0, false);
  /* a: y0 <-> x0 ^ i ; b: y1 <-> x0 & x1, y1 -> y0 */
  bdd_ptr a = IFF(y[0], keep(bdd_xor(dd, x[0], i)));
  bdd_ptr b1 = IFF(y[1], AND(x[0], x[1])), b2 = OR(NOT(y[1]), y[0]);
  ClusterList_ptr la = list_of({a}), lb = list_of({b1, b2});
  BddTrans_ptr ta = BddTrans_create(dd, la, Q, I, N, TRANS_THRESHOLD, o);
  BddTrans_ptr tb = BddTrans_create(dd, lb, Q, I, N, TRANS_IWLS95CP, o);
  ClusterList_destroy(la);
  ClusterList_destroy(lb);

  BddTrans_ptr copy = BddTrans_copy(ta);
  EXPECT_EQ(TransBase_get_type(TRANS_BASE(copy)), TRANS_THRESHOLD);
  BddTrans_apply_synchronous_product(ta, tb);
  BddTrans_destroy(tb);

  const bdd_ptr T = conjunction({a, b1, b2});
  EXPECT_EQ(keep(BddTrans_get_monolithic_bdd(ta)), T);
  EXPECT_EQ(keep(BddTrans_get_monolithic_bdd(copy)), a); /* the copy is untouched */
  ClusterList_ptr fwd = BddTrans_get_forward_clusters(ta);
  EXPECT_EQ(ClusterList_length(fwd), 3);
  ClusterList_destroy(fwd);

  const bdd_ptr QI = AND(Q, I), NI = AND(N, I);
  for (bdd_ptr s : {x[0], AND(x[1], NOT(i)), keep(bdd_true(dd))}) {
    EXPECT_EQ(keep(BddTrans_get_forward_image_state(ta, s)), keep(bdd_and_abstract(dd, s, T, QI)));
    EXPECT_EQ(keep(BddTrans_get_forward_image_state_input(ta, s)), keep(bdd_and_abstract(dd, s, T, Q)));
  }
  for (bdd_ptr s : {y[1], AND(y[0], i), NOT(y[0])}) {
    EXPECT_EQ(keep(BddTrans_get_backward_image_state(ta, s)), keep(bdd_and_abstract(dd, s, T, NI)));
    EXPECT_EQ(keep(BddTrans_get_backward_image_state_input(ta, s)), keep(bdd_and_abstract(dd, s, T, N)));
  }
  BddTrans_destroy(ta);
  BddTrans_destroy(copy);
  ClusterOptions_destroy(o);

  TransBase_ptr base = TransBase_create(env, TRANS_IWLS95CP);
  TransBase_ptr base_copy = TransBase_copy(base);
  EXPECT_EQ(TransBase_get_type(base_copy), TRANS_IWLS95CP);
  TransBase_destroy(base);
  TransBase_destroy(base_copy);
}

using ClusterListDeathTest = ClusterListTest;

TEST_F(ClusterListDeathTest, InvalidKindsEndTheRun)
{
  ClusterList_ptr list = list_of({x[0]});
  ClusterOptions_ptr o = options(0, false, true);
  EXPECT_EXIT(BddTrans_create(dd, list, Q, I, N, (TransType)3, o), ::testing::ExitedWithCode(4),
              "BddTrans_create: reached invalid code");
  BddTrans_ptr trans = BddTrans_create(dd, list, Q, I, N, TRANS_MONOLITHIC, o);
  EXPECT_EXIT_1(bdd_trans_clusterlist_compute_image(trans->transition, x[0], 4),
                "impossible code in bdd_trans_clusterlist_compute_image");
  EXPECT_EXIT_1(bdd_trans_clusterlist_compute_k_image(trans->transition, x[0], 1, -1),
                "impossible code in bdd_trans_clusterlist_compute_image");
  BddTrans_destroy(trans);
  ClusterOptions_destroy(o);
  ClusterList_destroy(list);
}

TEST_F(ClusterListTest, VerboseLevelsGateTheLogs)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* log = open_memstream(&buf, &len);
  Logger_ptr saved = LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, Logger_create(log)));
  ClusterList_ptr list = list_of({IFF(y[0], x[0]), IFF(y[1], x[1])});
  ClusterOptions_ptr o = options(0, false, true, 0, true);
  const struct {
    int level;
    const char* text;
  } cases[] = {
      {1, ""},
      {2, "...Performing clusters preordering......done\ndone\nOrdering clusters......done\n"},
      {3, "...Performing clusters preordering......done\nApplying threshold to clusters..."
          "done\nOrdering clusters......done\n"},
  };
  for (const auto& c : cases) {
    set_verbose_level(opts(), c.level);
    ClusterList_destroy(ClusterList_apply_iwls95_partition(list, Q, I, N, o));
    fflush(log);
    EXPECT_EQ(std::string(buf, len), c.text) << c.level;
    rewind(log);
    len = 0;
  }
  set_verbose_level(opts(), 6);
  ClusterList_build_schedule(list, Q, I);
  keep(ClusterList_get_image_state(list, x[0]));
  keep(ClusterList_get_k_image_state(list, x[0], 1));
  fflush(log);
  EXPECT_EQ(std::string(buf, len),
            "          Size of intermediate trans   =          3 (BDD nodes).\n"
            "          Size of intermediate EX vars =          5 (BDD nodes).\n"
            "          Size of intermediate product =          2 (BDD nodes).\n"
            "          Size of intermediate trans   =          3 (BDD nodes).\n"
            "          Size of intermediate EX vars =          6 (BDD nodes).\n"
            "          Size of intermediate product =          2 (BDD nodes).\n"
            "Max. BDD size for intermediate trans   =          3 (BDD nodes)\n"
            "Max. BDD size for intermediate EX vars =          6 (BDD nodes)\n"
            "Max. BDD size for intermediate product =          2 (BDD nodes)\n"
            "          Size of intermediate product =          3 (ADD nodes).\n"
            "          Size of intermediate product =          3 (ADD nodes).\n"
            "Max. ADD size for intermediate product =          3 (ADD nodes)\n");
  set_verbose_level(opts(), 0);
  ClusterOptions_destroy(o);
  ClusterList_destroy(list);
  Logger_destroy(LOGGER(KavloEnv_set_or_replace_value(env, ENV_LOGGER, saved)));
  free(buf);
}
