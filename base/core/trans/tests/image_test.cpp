/* Images through the partitioned relation agree, for every partitioning
   method, with images through the monolithic relation computed directly
   with the manager; the schedules quantify each variable only after its
   last use. */
#include "base/core/trans/bdd/BddTrans_private.h"
#include "base/core/trans/bdd/Cluster_private.h"
#include "base/core/trans/tests/trans_env.h"

namespace {

struct Method {
  const char* name;
  TransType kind;
  int threshold;    /* conj_part_threshold */
  int cluster_size; /* image_cluster_size */
  bool affinity;
  bool append;
  bool preorder;
};

const Method methods[] = {
    {"monolithic", TRANS_MONOLITHIC, 1000, 1000, true, true, false},
    {"threshold 0, plain, appended", TRANS_THRESHOLD, 0, 1000, false, true, false},
    {"threshold 0, plain, prepended", TRANS_THRESHOLD, 0, 1000, false, false, false},
    {"threshold 12, plain", TRANS_THRESHOLD, 12, 1000, false, true, false},
    {"threshold 0, affinity", TRANS_THRESHOLD, 0, 1000, true, true, false},
    {"threshold 12, affinity, prepended", TRANS_THRESHOLD, 12, 1000, true, false, false},
    {"threshold 1000, affinity", TRANS_THRESHOLD, 1000, 1000, true, true, false},
    {"iwls95, size 0", TRANS_IWLS95CP, 1000, 0, false, true, false},
    {"iwls95, size 0, preorder", TRANS_IWLS95CP, 1000, 0, false, true, true},
    {"iwls95, size 10, affinity", TRANS_IWLS95CP, 1000, 10, true, true, false},
    {"iwls95, size 1000, affinity, preorder", TRANS_IWLS95CP, 1000, 1000, true, false, true},
};

const char* const models[] = {
    /* a counter with an enable input */
    "MODULE main\n"
    "VAR b0 : boolean; b1 : boolean; b2 : boolean;\n"
    "IVAR en : boolean;\n"
    "TRANS next(b0) = (en ? !b0 : b0)\n"
    "TRANS next(b1) = (en & b0 ? !b1 : b1)\n"
    "TRANS next(b2) = (en & b0 & b1 ? !b2 : b2)\n",
    /* scalars and words, with a nondeterministic conjunct */
    "MODULE main\n"
    "VAR s : {idle, busy, done}; w : unsigned word[3]; f : boolean;\n"
    "IVAR req : boolean;\n"
    "TRANS s = idle -> next(s) = (req ? busy : idle)\n"
    "TRANS s = busy -> next(s) in {busy, done}\n"
    "TRANS s = done -> next(s) = idle\n"
    "TRANS next(w) = (s = done ? w + 0ud3_1 : w)\n"
    "TRANS next(f) -> next(w) != 0ud3_0\n",
    /* relations sharing support, a repeated conjunct, a variable (e) that
       no conjunct mentions and an input used by one conjunct only */
    "MODULE main\n"
    "VAR a : boolean; b : boolean; c : boolean; d : boolean; e : boolean;\n"
    "IVAR i : boolean; j : boolean;\n"
    "TRANS next(a) | next(b)\n"
    "TRANS next(b) -> c\n"
    "TRANS next(c) = (a xor d)\n"
    "TRANS next(d) = (d & i)\n"
    "TRANS next(a) | next(b)\n"
    "TRANS next(a) -> (j | b)\n",
    /* a relation with deadlocks */
    "MODULE main\n"
    "VAR x : 0..5; y : boolean;\n"
    "TRANS x < 5 -> next(x) = x + 1\n"
    "TRANS x = 5 -> y\n"
    "TRANS next(y) = !y\n",
};

}  // namespace

class ImageTest : public TransTest, public ::testing::WithParamInterface<int> {
 protected:
  bdd_ptr S = nullptr, I = nullptr, N = nullptr, SI = nullptr, NI = nullptr;
  std::vector<int> state_vars, input_vars, next_vars;

  void encode_model(const char* model)
  {
    encode(model);
    S = state_cube();
    I = input_cube();
    N = next_cube();
    SI = cube_and(S, I);
    NI = cube_and(N, I);
    state_vars = indices_of(S);
    input_vars = indices_of(I);
    next_vars = indices_of(N);
  }

  void set_options(const Method& m)
  {
    set_conj_part_threshold(opts(), m.threshold);
    set_image_cluster_size(opts(), m.cluster_size);
    if (m.affinity) set_affinity(opts());
    else unset_affinity(opts());
    if (m.append) set_append_clusters(opts());
    else unset_append_clusters(opts());
    if (m.preorder) set_iwls95preorder(opts());
    else unset_iwls95preorder(opts());
  }

  BddTrans_ptr build(const Method& m, const std::vector<bdd_ptr>& parts)
  {
    set_options(m);
    ClusterOptions_ptr options = ClusterOptions_create(opts());
    ClusterList_ptr list = list_of(parts);
    BddTrans_ptr trans = BddTrans_create(dd, list, S, I, N, m.kind, options);
    ClusterList_destroy(list);
    ClusterOptions_destroy(options);
    return trans;
  }

  /* No variable quantified after a cluster is mentioned by a later one;
     every variable of q and i is quantified after some cluster. */
  void expect_sound_schedule(ClusterList_ptr list, bdd_ptr q, bdd_ptr qi)
  {
    std::vector<Cluster_ptr> clusters;
    for (auto it = ClusterList_begin(list); !ClusterListIterator_is_end(it);
         it = ClusterListIterator_next(it)) {
      clusters.push_back(ClusterList_get_cluster(list, it));
    }
    ASSERT_FALSE(clusters.empty());
    bdd_ptr all = keep(bdd_true(dd));
    for (size_t i = 0; i < clusters.size(); ++i) {
      EXPECT_TRUE(bdd_leq(dd, q, clusters[i]->ex_state) || bdd_leq(dd, clusters[i]->ex_state, q));
      bdd_ptr quantified = clusters[i]->ex_state_input;
      all = keep(bdd_and(dd, all, quantified));
      for (size_t j = i + 1; j < clusters.size(); ++j) {
        bdd_ptr later = keep(bdd_support(dd, clusters[j]->trans));
        bdd_ptr shared = keep(bdd_cube_intersection(dd, quantified, later));
        EXPECT_TRUE(bdd_is_true(dd, shared)) << "cluster " << i << " vs " << j;
      }
    }
    EXPECT_EQ(all, qi);
  }
};

TEST_P(ImageTest, EveryMethodAgreesWithTheMonolithicRelation)
{
  encode_model(models[GetParam()]);
  const std::vector<bdd_ptr> parts = trans_conjuncts();
  ASSERT_GE(parts.size(), 3u);
  const bdd_ptr T = conjunction(parts);

  std::vector<int> current = state_vars, backward = next_vars;
  current.insert(current.end(), input_vars.begin(), input_vars.end());
  backward.insert(backward.end(), input_vars.begin(), input_vars.end());
  std::vector<bdd_ptr> from = {keep(bdd_true(dd)), keep(bdd_false(dd))}, to = from;
  for (int i = 0; i < 6; ++i) {
    from.push_back(random_set(i % 2 ? state_vars : current));
    to.push_back(random_set(i % 2 ? next_vars : backward));
  }

  BddTrans_ptr reference = build(methods[0], parts);
  for (const Method& m : methods) {
    SCOPED_TRACE(m.name);
    BddTrans_ptr trans = build(m, parts);
    EXPECT_EQ(TransBase_get_type(TRANS_BASE(trans)), m.kind);
    EXPECT_EQ(keep(BddTrans_get_monolithic_bdd(trans)), T);
    expect_sound_schedule(trans->transition->forward, S, SI);
    expect_sound_schedule(trans->transition->backward, N, NI);

    for (bdd_ptr x : from) {
      EXPECT_EQ(keep(BddTrans_get_forward_image_state(trans, x)), exists_and(x, T, SI));
      EXPECT_EQ(keep(BddTrans_get_forward_image_state_input(trans, x)), exists_and(x, T, S));
      EXPECT_EQ(keep(BddTrans_get_k_forward_image_state(trans, x, 1)), exists_and(x, T, SI));
      for (int k : {2, 3}) {
        EXPECT_EQ(keep(BddTrans_get_k_forward_image_state(trans, x, k)),
                  keep(BddTrans_get_k_forward_image_state(reference, x, k)));
        EXPECT_EQ(keep(BddTrans_get_k_forward_image_state_input(trans, x, k)),
                  keep(BddTrans_get_k_forward_image_state_input(reference, x, k)));
      }
    }
    for (bdd_ptr y : to) {
      EXPECT_EQ(keep(BddTrans_get_backward_image_state(trans, y)), exists_and(y, T, NI));
      EXPECT_EQ(keep(BddTrans_get_backward_image_state_input(trans, y)), exists_and(y, T, N));
      EXPECT_EQ(keep(BddTrans_get_k_backward_image_state_input(trans, y, 1)),
                exists_and(y, T, N));
      for (int k : {2, 3}) {
        EXPECT_EQ(keep(BddTrans_get_k_backward_image_state(trans, y, k)),
                  keep(BddTrans_get_k_backward_image_state(reference, y, k)));
        EXPECT_EQ(keep(BddTrans_get_k_backward_image_state_input(trans, y, k)),
                  keep(BddTrans_get_k_backward_image_state_input(reference, y, k)));
      }
    }
    BddTrans_destroy(trans);
  }
  BddTrans_destroy(reference);
}

INSTANTIATE_TEST_SUITE_P(Models, ImageTest, ::testing::Range(0, (int)(sizeof(models) / sizeof(models[0]))));

/* The counting images count: with y free, every state has two successors
   (y' = 0 and y' = 1), one of them with y'. */
TEST_F(TransTest, CountingImagesCountSuccessorsAndPredecessors)
{
  encode("MODULE main\n"
         "VAR x : boolean; y : boolean;\n"
         "TRANS next(x) = x\n"
         "TRANS next(x) | !next(x)\n");
  const std::vector<bdd_ptr> parts = trans_conjuncts();
  bdd_ptr S = state_cube(), I = input_cube(), N = next_cube();
  const bdd_ptr all = keep(bdd_true(dd)), none = keep(bdd_false(dd));
  const bdd_ptr next_y = to_next(bdd_of("y"));
  for (TransType kind : {TRANS_MONOLITHIC, TRANS_THRESHOLD, TRANS_IWLS95CP}) {
    SCOPED_TRACE(TransType_to_string(kind));
    set_conj_part_threshold(opts(), 0);
    set_image_cluster_size(opts(), 0);
    ClusterOptions_ptr options = ClusterOptions_create(opts());
    ClusterList_ptr list = list_of(parts);
    BddTrans_ptr trans = BddTrans_create(dd, list, S, I, N, kind, options);
    EXPECT_EQ(keep(BddTrans_get_k_backward_image_state(trans, all, 2)), all);
    EXPECT_EQ(keep(BddTrans_get_k_backward_image_state(trans, all, 3)), none);
    EXPECT_EQ(keep(BddTrans_get_k_backward_image_state(trans, next_y, 1)), all);
    EXPECT_EQ(keep(BddTrans_get_k_backward_image_state(trans, next_y, 2)), none);
    /* every next state has two predecessors: y = 0 and y = 1 */
    EXPECT_EQ(keep(BddTrans_get_k_forward_image_state(trans, all, 2)), all);
    EXPECT_EQ(keep(BddTrans_get_k_forward_image_state(trans, bdd_of("x"), 2)), to_next(bdd_of("x")));
    EXPECT_EQ(keep(BddTrans_get_k_forward_image_state(trans, bdd_of("x & y"), 2)), none);
    BddTrans_destroy(trans);
    ClusterList_destroy(list);
    ClusterOptions_destroy(options);
  }
}
