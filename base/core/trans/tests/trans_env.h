/* Fixture of the transition-relation tests: a model text read, flattened
   and encoded into BDDs, its TRANS cut into one cluster per conjunct, and
   builders of random state sets. Every BDD taken with keep() is freed at
   tear-down, before the zero reference audit of the manager. */
#ifndef TESK_BASE_CORE_TRANS_TESTS_TRANS_ENV_H
#define TESK_BASE_CORE_TRANS_TESTS_TRANS_ENV_H

#include <random>
#include <string>
#include <vector>

#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/enc.h"
#include "base/core/opt/opt.h"
#include "base/core/trans/bdd/BddTrans.h"
#include "base/core/trans/bdd/ClusterList.h"
#include "base/core/trans/bdd/ClusterOptions.h"

class TransTest : public CompileModelTest {
 protected:
  BddEnc_ptr enc = nullptr;
  std::vector<bdd_ptr> kept;
  std::mt19937 rng{20240611u};

  void SetUp() override
  {
    CompileModelTest::SetUp();
    bring_up_core<CorePart::Enc>();
    at_teardown([this] {
      for (bdd_ptr b : kept) bdd_free(dd, b);
      kept.clear();
    });
  }

  /* A BDD freed at tear-down. */
  bdd_ptr keep(bdd_ptr b)
  {
    kept.push_back(b);
    return b;
  }

  /* Reads, flattens and encodes the model (layer "model"). */
  void encode(const std::string& text)
  {
    ASSERT_TRUE(flatten_into_env(text)) << take_err();
    enc = encode_layer("model");
  }

  FlatHierarchy_ptr hierarchy()
  {
    return FlatHierarchy_get(env);
  }

  bdd_ptr bdd_of(const char* text) { return keep(BddEnc_expr_to_bdd(enc, expr(text), Nil)); }
  bdd_ptr state_cube() { return keep(BddEnc_get_state_cube(enc)); }
  bdd_ptr input_cube() { return keep(BddEnc_get_input_cube(enc)); }
  bdd_ptr next_cube() { return keep(BddEnc_get_next_state_cube(enc)); }
  bdd_ptr to_next(bdd_ptr b) { return keep(BddEnc_state_var_to_next_state_var(enc, b)); }

  /* The BDD of every conjunct of an expression, left to right. */
  void conjuncts(node_ptr e, std::vector<bdd_ptr>& out)
  {
    if (e == Nil) return;
    if (node_get_type(e) == AND) {
      conjuncts(node_get_left(e), out);
      conjuncts(node_get_right(e), out);
      return;
    }
    out.push_back(keep(BddEnc_expr_to_bdd(enc, e, Nil)));
  }

  /* One cluster per conjunct of the model's TRANS. */
  std::vector<bdd_ptr> trans_conjuncts()
  {
    std::vector<bdd_ptr> parts;
    conjuncts(FlatHierarchy_get_trans(hierarchy()), parts);
    return parts;
  }

  ClusterList_ptr list_of(const std::vector<bdd_ptr>& relations)
  {
    ClusterList_ptr list = ClusterList_create(dd);
    for (bdd_ptr r : relations) {
      Cluster_ptr c = Cluster_create(dd);
      Cluster_set_trans(c, dd, r);
      ClusterList_append_cluster(list, c);
    }
    return list;
  }

  /* The conjunction of the relations, computed directly. */
  bdd_ptr conjunction(const std::vector<bdd_ptr>& relations)
  {
    bdd_ptr result = bdd_true(dd);
    for (bdd_ptr r : relations) bdd_and_accumulate(dd, &result, r);
    return keep(result);
  }

  /* The variable indices of a positive cube. */
  std::vector<int> indices_of(bdd_ptr cube)
  {
    std::vector<int> result;
    for (bdd_ptr c = cube; !bdd_is_true(dd, c); c = bdd_then(dd, c)) result.push_back(bdd_index(dd, c));
    return result;
  }

  /* A random set over the variables: the union of a few random cubes. */
  bdd_ptr random_set(const std::vector<int>& vars)
  {
    bdd_ptr result = bdd_false(dd);
    const int cubes = 1 + (int)(rng() % 4);
    for (int i = 0; i < cubes; ++i) {
      bdd_ptr cube = bdd_true(dd);
      for (int v : vars) {
        const unsigned pick = rng() % 3; /* 0: left out, 1: positive, 2: negative */
        if (pick == 0) continue;
        bdd_ptr lit = bdd_new_var_with_index(dd, v);
        if (pick == 2) {
          bdd_ptr neg = bdd_not(dd, lit);
          bdd_free(dd, lit);
          lit = neg;
        }
        bdd_and_accumulate(dd, &cube, lit);
        bdd_free(dd, lit);
      }
      bdd_or_accumulate(dd, &result, cube);
      bdd_free(dd, cube);
    }
    return keep(result);
  }

  /* Reference images with the monolithic relation. */
  bdd_ptr exists_and(bdd_ptr a, bdd_ptr b, bdd_ptr cube)
  {
    return keep(bdd_and_abstract(dd, a, b, cube));
  }
  bdd_ptr cube_and(bdd_ptr a, bdd_ptr b) { return keep(bdd_and(dd, a, b)); }
};

#endif
