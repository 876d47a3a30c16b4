#include "base/core/enc/be/BeEnc.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/core/enc/tests/enc_env.h"

namespace {

/* A layer of the reference model: its variables by kind, in declaration
   order. */
struct RefLayer {
  std::string name;
  std::vector<node_ptr> state, frozen, input;
};

class BeEncTest : public EncTest {
 protected:
  BeEnc_ptr be = nullptr;
  std::vector<RefLayer> layers; /* in commit order */
  int counter = 0;

  void SetUp() override
  {
    EncTest::SetUp();
    be = BeEnc_create(st, bool_enc());
  }
  void TearDown() override
  {
    BeEnc_destroy(be);
    EncTest::TearDown();
  }

  void commit_layer(int s, int f, int i)
  {
    RefLayer r;
    r.name = "l" + std::to_string(counter++);
    SymbLayer_ptr l = layer(r.name.c_str());
    for (int k = 0; k < s + f + i; ++k) {
      node_ptr v = var((r.name + "_v" + std::to_string(k)).c_str());
      if (k < s) {
        SymbLayer_declare_state_var(l, v, boolean_type());
        r.state.push_back(v);
      }
      else if (k < s + f) {
        SymbLayer_declare_frozen_var(l, v, boolean_type());
        r.frozen.push_back(v);
      }
      else {
        SymbLayer_declare_input_var(l, v, boolean_type());
        r.input.push_back(v);
      }
    }
    BaseEnc_commit_layer(BASE_ENC(bool_enc()), r.name.c_str());
    BaseEnc_commit_layer(BASE_ENC(be), r.name.c_str());
    layers.push_back(r);
  }

  void remove_layer(size_t k)
  {
    const std::string name = layers[k].name;
    BaseEnc_remove_layer(BASE_ENC(be), name.c_str());
    BaseEnc_remove_layer(BASE_ENC(bool_enc()), name.c_str());
    SymbTable_remove_layer(st, SymbTable_get_layer(st, name.c_str()));
    layers.erase(layers.begin() + (long)k);
  }

  std::vector<node_ptr> all(std::vector<node_ptr> RefLayer::*kind)
  {
    std::vector<node_ptr> v;
    for (const RefLayer& r : layers) v.insert(v.end(), (r.*kind).begin(), (r.*kind).end());
    return v;
  }

  std::vector<int> iterate(int mask)
  {
    std::vector<int> v;
    for (int i = BeEnc_first_index_of_kinds(be, mask); BeEnc_index_is_valid(be, i);
         i = BeEnc_next_index_of_kinds(be, i, mask)) {
      v.push_back(i);
    }
    return v;
  }

  std::vector<int> indices(const std::vector<node_ptr>& names, bool next_state = false)
  {
    std::vector<int> v;
    for (node_ptr n : names) BeEnc_index_of_name(be, next_state ? next(n) : n);
    for (node_ptr n : names) v.push_back(BeEnc_index_of_name(be, next_state ? next(n) : n));
    return v;
  }
};

TEST_F(BeEncTest, TheEncodingsPackageHoldsTheGlobalEncoding)
{
  set_verbose_level(opts(), 2);
  take_log();
  Enc_init_be_encoding(env);
  EXPECT_EQ(take_log(), "\nInitializing global BE encoding...\nGlobal BE encoding initialized.\n");
  ASSERT_NE(BeEnc_get(env), nullptr);
  EXPECT_EQ(BeEnc_count_untimed_vars(BeEnc_get(env)), 0);
  set_verbose_level(opts(), 1);
  Enc_quit_encodings(env);
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_BE_ENCODER));
  EXPECT_FALSE(KavloEnv_has_value(env, ENV_BOOL_ENCODER));
  Enc_init_bool_encoding(env);
  Enc_init_be_encoding(env);
  EXPECT_EQ(take_log(), "");
}

TEST_F(BeEncTest, EmptyEncoding)
{
  EXPECT_EQ(BeEnc_first_index_of_kinds(be, 15), -1);
  EXPECT_FALSE(BeEnc_index_is_untimed(be, 1));
  EXPECT_FALSE(BeEnc_index_is_state(be, 0));
  commit_layer(0, 0, 0);
  EXPECT_EQ(BeEnc_count_untimed_vars(be), 0);
  EXPECT_EQ(BeEnc_max_time(be), -1);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be);
  EXPECT_TRUE(Be_is_true(mgr, BeEnc_timed_conjunction(be, Be_false(mgr), 2, 1)));
  EXPECT_TRUE(Be_is_false(mgr, BeEnc_timed_disjunction(be, Be_true(mgr), 2, 1)));
}

TEST_F(BeEncTest, ShiftsFollowTheLayout)
{
  commit_layer(2, 1, 1);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be);
  const RefLayer& r = layers[0];
  be_ptr s0 = BeEnc_var_of_name(be, r.state[0]), s1 = BeEnc_var_of_name(be, r.state[1]);
  be_ptr n1 = BeEnc_var_of_name(be, next(r.state[1]));
  be_ptr f = BeEnc_var_of_name(be, r.frozen[0]), in = BeEnc_var_of_name(be, r.input[0]);
  EXPECT_EQ(BeEnc_next_var_of_curr(be, s1), n1);
  EXPECT_EQ(BeEnc_curr_var_of_next(be, n1), s1);
  EXPECT_EQ(BeEnc_name_of_var(be, n1), next(r.state[1]));

  be_ptr e = Be_and(mgr, Be_and(mgr, s0, n1), Be_or(mgr, f, in));
  be_ptr at2 = BeEnc_untimed_expr_to_timed(be, e, 2);
  EXPECT_EQ(BeEnc_max_time(be), 3);
  be_ptr expected =
      Be_and(mgr, Be_and(mgr, BeEnc_timed_var_of_var(be, s0, 2), BeEnc_timed_var_of_var(be, s1, 3)),
             Be_or(mgr, f, BeEnc_timed_var_of_var(be, in, 2)));
  EXPECT_EQ(at2, expected);
  EXPECT_EQ(BeEnc_timed_var_of_var(be, f, 3), f);
  EXPECT_EQ(BeEnc_time_of_index(be, BeEnc_index_of_var(be, f)), -1);
  EXPECT_EQ(BeEnc_untimed_expr_to_timed(be, Be_true(mgr), 1), Be_true(mgr));

  /* class by class: current at 1, frozen as is, input at 0, next untimed
     current */
  be_ptr shifted = be_enc_shift_exp_at_times(be, e, 1, BE_TIME_AS_IS, 0, BE_TIME_CURRENT_UNTIMED);
  EXPECT_EQ(shifted, Be_and(mgr, Be_and(mgr, BeEnc_timed_var_of_var(be, s0, 1), s1),
                            Be_or(mgr, f, BeEnc_timed_var_of_var(be, in, 0))));
  EXPECT_EQ(BeEnc_untimed_curr_to_next(be, Be_and(mgr, s1, f)), Be_and(mgr, n1, f));
  EXPECT_EQ(BeEnc_timed_conjunction(be, s0, 1, 1),
            Be_and(mgr, Be_true(mgr), BeEnc_timed_var_of_var(be, s0, 1)));
  EXPECT_EXIT(be_enc_shift_exp_at_times(be, e, 0, BE_TIME_NEXT_UNTIMED, 0, 0),
              testing::ExitedWithCode(4), "be_enc_shift_exp_at_times: reached invalid code");
}

TEST_F(BeEncTest, FreedIndicesAreReusedOldestFirst)
{
  commit_layer(0, 2, 0);
  const std::vector<int> freed = indices(layers[0].frozen);
  commit_layer(1, 0, 0);
  const int state = BeEnc_index_of_name(be, layers[1].state[0]);
  remove_layer(0);
  EXPECT_EQ(BeEnc_index_of_name(be, layers[0].state[0]), state);
  commit_layer(0, 0, 2);
  EXPECT_EQ(indices(layers[1].input), freed);
}

/* Random commits, removals and timed queries against the reference
   layout: the iteration order of every kind, the physical indices of the
   timed variables built so far, the next-state and frozen rules. */
TEST_F(BeEncTest, RandomLayersKeepTheLayoutAndThePhysicalIndices)
{
  std::mt19937 rng(17);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  std::map<std::pair<node_ptr, int>, int> built; /* (name, time) -> physical index */
  BeMgr_ptr mgr = BeEnc_get_be_manager(be);
  for (int step = 0; step < 60; ++step) {
    const int action = pick(5);
    if (action <= 1 || layers.empty()) {
      commit_layer(pick(3), pick(3), pick(3));
    }
    else if (action == 2) {
      const size_t k = (size_t)pick((int)layers.size());
      for (std::vector<node_ptr> RefLayer::*kind : {&RefLayer::state, &RefLayer::frozen, &RefLayer::input}) {
        for (node_ptr n : layers[k].*kind) {
          for (auto it = built.begin(); it != built.end();) {
            it = it->first.first == n ? built.erase(it) : std::next(it);
          }
        }
      }
      remove_layer(k);
    }
    else {
      const int t = pick(4);
      for (node_ptr n : all(&RefLayer::state)) {
        built.emplace(std::make_pair(n, t),
                      BeEnc_index_of_var(be, BeEnc_timed_var_of_name(be, n, t)));
      }
      for (node_ptr n : all(&RefLayer::input)) {
        built.emplace(std::make_pair(n, t),
                      BeEnc_index_of_var(be, BeEnc_timed_var_of_name(be, n, t)));
      }
    }
    const std::vector<node_ptr> S = all(&RefLayer::state), F = all(&RefLayer::frozen),
                                I = all(&RefLayer::input);
    ASSERT_EQ(BeEnc_count_state_vars(be), (int)S.size());
    ASSERT_EQ(BeEnc_count_frozen_vars(be), (int)F.size());
    ASSERT_EQ(BeEnc_count_input_vars(be), (int)I.size());
    ASSERT_EQ(iterate(BE_KIND_CURRENT), indices(S)) << "step " << step;
    ASSERT_EQ(iterate(BE_KIND_FROZEN), indices(F)) << "step " << step;
    ASSERT_EQ(iterate(BE_KIND_INPUT), indices(I)) << "step " << step;
    ASSERT_EQ(iterate(BE_KIND_NEXT), indices(S, true)) << "step " << step;
    std::vector<int> cfi = indices(S);
    for (int i : indices(F)) cfi.push_back(i);
    for (int i : indices(I)) cfi.push_back(i);
    ASSERT_EQ(iterate(7), cfi);

    for (const auto& b : built) {
      ASSERT_EQ(BeEnc_index_of_var(be, BeEnc_timed_var_of_name(be, b.first.first, b.first.second)),
                b.second)
          << "step " << step;
    }
    const int M = BeEnc_max_time(be);
    std::set<int> owned;
    for (int t = 0; t <= M; ++t) {
      for (node_ptr n : S) {
        be_ptr cur = BeEnc_timed_var_of_name(be, n, t);
        const int ci = BeEnc_index_of_var(be, cur);
        ASSERT_EQ(BeEnc_time_of_index(be, ci), t);
        ASSERT_TRUE(BeEnc_index_is_state(be, ci));
        ASSERT_EQ(BeEnc_untimed_index_of_index(be, ci), BeEnc_index_of_name(be, n));
        ASSERT_TRUE(owned.insert(ci).second);
        if (t < M) {
          ASSERT_EQ(BeEnc_untimed_expr_to_timed(be, BeEnc_var_of_name(be, next(n)), t),
                    BeEnc_timed_var_of_name(be, n, t + 1));
        }
      }
      for (node_ptr n : I) {
        const int ii = BeEnc_index_of_var(be, BeEnc_timed_var_of_name(be, n, t));
        ASSERT_TRUE(BeEnc_index_is_input(be, ii));
        ASSERT_TRUE(owned.insert(ii).second);
      }
      for (node_ptr n : F) {
        ASSERT_EQ(BeEnc_timed_var_of_name(be, n, t), BeEnc_var_of_name(be, n));
      }
    }
    for (node_ptr n : S) {
      ASSERT_TRUE(owned.insert(BeEnc_index_of_name(be, n)).second);
      ASSERT_TRUE(owned.insert(BeEnc_index_of_name(be, next(n))).second);
      ASSERT_TRUE(BeEnc_index_is_untimed_next(be, BeEnc_index_of_name(be, next(n))));
    }
    for (node_ptr n : F) {
      ASSERT_TRUE(owned.insert(BeEnc_index_of_name(be, n)).second);
      ASSERT_TRUE(BeEnc_index_is_frozen(be, BeEnc_index_of_name(be, n)));
    }
    for (node_ptr n : I) ASSERT_TRUE(owned.insert(BeEnc_index_of_name(be, n)).second);
    UNUSED_PARAM(mgr);
  }
}

}  // namespace
