/* Fixture of the FSM tests: the compiler's model fixture with the
   decision-diagram manager and the logger captured. A model text is read
   and flattened as flatten_hierarchy does it (layer "model", flat
   hierarchy in the environment); encode() encodes the layer "model" as
   encode_variables does. FSMs
   stored in the environment are destroyed before the encodings and the
   manager; FSMs a test makes itself are the test's to destroy. Every test
   ends with a zero reference audit of the manager. */
#ifndef TESK_BASE_CORE_FSM_TESTS_FSM_ENV_H
#define TESK_BASE_CORE_FSM_TESTS_FSM_ENV_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/enc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"

class FsmTest : public CompileModelTest {
 protected:
  void SetUp() override
  {
    CompileModelTest::SetUp();
    bring_up_core<CorePart::Fsm>();
    capture_log();
    capture_output();
    bring_up_core<CorePart::Enc>();
    /* The BDD FSM holds decision diagrams: it goes before the encodings
       and the manager. */
    at_teardown([this] {
      void* fsm = KavloEnv_remove_value(env, ENV_BDD_FSM);
      if (fsm != NULL) BddFsm_destroy(BDD_FSM(fsm));
    });
  }

  void TearDown() override
  {
    /* the packages' quit messages would go to the real logger */
    set_verbose_level(opts(), 0);
    CompileModelTest::TearDown();
  }

  /* Reads and flattens the model into the environment. */
  void load(const std::string& text)
  {
    ASSERT_TRUE(read(text)) << take_err();
    ASSERT_EQ(0, Compile_flatten_model(env, true)) << take_err();
  }
  /* load(), then the boolean and BDD encodings of the layer "model". */
  void encode(const std::string& text)
  {
    ASSERT_NO_FATAL_FAILURE(load(text));
    encode_layer("model");
  }

  FlatHierarchy_ptr hierarchy()
  {
    return FlatHierarchy_get(env);
  }
  FsmBuilder_ptr builder() { return FsmBuilder_get(env); }
  BddEnc_ptr bdd_enc() { return BddEnc_get(env); }
  SexpFsm_ptr stored_scalar() { return SexpFsm_get(env); }
  BoolSexpFsm_ptr stored_boolean() { return BoolSexpFsm_get(env); }
  BddFsm_ptr stored_bdd() { return BddFsm_get(env); }

  /* The set of the named top-level variables, frozen (release it). */
  Set_t vars(std::initializer_list<const char*> names)
  {
    Set_t set = Set_make_empty();
    for (const char* name : names) set = Set_add_member(set, var(name));
    return Set_freeze(set);
  }
  /* A scalar FSM of the model's hierarchy over the named variables. */
  SexpFsm_ptr scalar_over(std::initializer_list<const char*> names)
  {
    Set_t set = vars(names);
    SexpFsm_ptr fsm = FsmBuilder_create_scalar_fsm(builder(), hierarchy(), set);
    Set_release(set);
    return fsm;
  }

  /* The conjuncts of an AND tree, printed, left to right. */
  std::vector<std::string> conjuncts(node_ptr e)
  {
    std::vector<std::string> result;
    if (e == Nil) return result;
    if (node_get_type(e) == AND) {
      for (node_ptr side : {node_get_left(e), node_get_right(e)}) {
        std::vector<std::string> part = conjuncts(side);
        result.insert(result.end(), part.begin(), part.end());
      }
    }
    else {
      result.push_back(str(e));
    }
    return result;
  }
  /* How many conjuncts of e print as text. */
  int count_conjunct(node_ptr e, const std::string& text)
  {
    int count = 0;
    for (const std::string& c : conjuncts(e)) count += c == text;
    return count;
  }

  /* Whether the expressions have the same BDD. */
  bool same_bdd(node_ptr a, node_ptr b)
  {
    bdd_ptr x = BddEnc_expr_to_bdd(bdd_enc(), a, Nil);
    bdd_ptr y = BddEnc_expr_to_bdd(bdd_enc(), b, Nil);
    const bool same = x == y;
    bdd_free(dd, x);
    bdd_free(dd, y);
    return same;
  }
  /* Whether the BDD is the one of the expression. */
  bool is_bdd_of(bdd_ptr b, node_ptr e)
  {
    bdd_ptr x = BddEnc_expr_to_bdd(bdd_enc(), e, Nil);
    const bool same = x == b;
    bdd_free(dd, x);
    return same;
  }
};

#endif
