/* Fixture of the model-checking package's tests: the model-check fixture
   with helpers that turn expressions into BDDs kept until the tear-down,
   and an explicit view of the built model. */
#ifndef TESK_BASE_CORE_MC_TESTS_MC_ENV_H
#define TESK_BASE_CORE_MC_TESTS_MC_ENV_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/mc/mcInt.h"
#include "tests/support/explicit_model.h"
#include "tests/support/model_check_env.h"

class McTest : public ModelCheckTest {
 protected:
  std::vector<bdd_ptr> kept;
  std::unique_ptr<ExplicitModel> model;

  void SetUp() override
  {
    ModelCheckTest::SetUp();
    at_teardown([this] {
      model.reset();
      for (bdd_ptr b : kept) bdd_free(BddEnc_get_dd_manager(enc()), b);
      kept.clear();
    });
  }

  /* Loads and builds the model and enumerates it. */
  void build_model(const std::string& text)
  {
    ASSERT_TRUE(load_and_build(text)) << take_err();
    model.reset(new ExplicitModel(fsm(), enc()));
  }

  DDMgr_ptr ddm() { return BddEnc_get_dd_manager(enc()); }
  bdd_ptr keep(bdd_ptr b)
  {
    kept.push_back(b);
    return b;
  }
  /* The BDD of an expression of the model, kept. */
  bdd_ptr b(const char* text) { return keep(BddEnc_expr_to_bdd(enc(), expr(text), Nil)); }
  /* The values of the reachable states of a BDD (kept), sorted and
     joined by ", ". */
  std::string states(bdd_ptr set)
  {
    keep(set);
    Bits in = model->holds(set);
    std::set<std::string> values;
    for (int s = 0; s < model->size(); ++s) {
      if (in[(size_t)s]) values.insert(model->describe(s));
    }
    std::string r;
    for (const std::string& v : values) r += (r.empty() ? "" : ", ") + v;
    return r;
  }
  bool is_true(bdd_ptr set) { return bdd_is_true(ddm(), keep(set)); }
  bool is_false(bdd_ptr set) { return bdd_is_false(ddm(), keep(set)); }
  bool same(bdd_ptr a, bdd_ptr b2)
  {
    keep(a);
    keep(b2);
    return a == b2;
  }
};

#endif
