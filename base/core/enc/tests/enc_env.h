/* Fixture of the encoding tests: the compiler's fixture (symbol table,
   expression manager, builders of names and types) with the decision-
   diagram services, and builders of layers and encodings. Every test ends
   with a zero reference audit of the manager. */
#ifndef TESK_BASE_CORE_ENC_TESTS_ENC_ENV_H
#define TESK_BASE_CORE_ENC_TESTS_ENC_ENV_H

#include <stdio.h>

#include <string>
#include <vector>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/pne/pne.h"
#include "base/core/compile/tests/compile_test_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/bool/BoolEnc_private.h"
#include "base/core/enc/enc.h"

class EncTest : public CompileTest {
 protected:
  void SetUp() override
  {
    CompileTest::SetUp();
    capture_log();
    capture_output();
    bring_up_core<CorePart::Enc>();
  }

  VarsHandler_ptr handler() { return VarsHandler_get(env); }

  SymbLayer_ptr layer(const char* name, LayerInsertPolicy policy = LAYER_INSERT_DEFAULT)
  {
    return SymbTable_create_layer(st, name, policy);
  }
  /* The environment's boolean and BDD encodings (the BDD one with the
     given order, or none). */
  BoolEnc_ptr bool_enc()
  {
    if (!KavloEnv_has_value(env, ENV_BOOL_ENCODER)) Enc_init_bool_encoding(env);
    return BoolEnc_get(env);
  }
  BddEnc_ptr bdd_enc(VarOrderGroups_ptr order = nullptr)
  {
    if (!KavloEnv_has_value(env, ENV_BDD_ENCODER)) {
      KavloEnv_set_value(env, ENV_BDD_ENCODER, BddEnc_create(st, bool_enc(), handler(), order));
    }
    return BddEnc_get(env);
  }
  /* Commits the layer to the boolean encoding, then to the BDD one. */
  void commit(const char* name)
  {
    BaseEnc_commit_layer(BASE_ENC(bool_enc()), name);
    BaseEnc_commit_layer(BASE_ENC(bdd_enc()), name);
  }
  void remove(const char* name)
  {
    BaseEnc_remove_layer(BASE_ENC(bdd_enc()), name);
    BaseEnc_remove_layer(BASE_ENC(bool_enc()), name);
  }

  node_ptr next(node_ptr v) { return n(NEXT, v); }
  node_ptr bit(node_ptr v, int i) { return n(BIT, v, NODE_FROM_INT(i)); }
  int level_of(node_ptr v)
  {
    return dd_get_level_at_index(dd, BddEnc_lookup_var_index(bdd_enc(), v));
  }
  /* The printed names of a list. */
  std::vector<std::string> names(NodeList_ptr list)
  {
    std::vector<std::string> result;
    for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      result.push_back(str(NodeList_get_elem_at(list, it)));
    }
    return result;
  }
  /* The gaps as (first, length) pairs. */
  std::vector<std::pair<int, int>> gaps()
  {
    std::vector<std::pair<int, int>> result;
    NodeList_ptr list = bdd_enc()->gaps;
    for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr g = NodeList_get_elem_at(list, it);
      result.emplace_back(NODE_TO_INT(node_get_left(g)), NODE_TO_INT(node_get_right(g)));
    }
    return result;
  }
  /* The variables in the current order (bits kept). */
  std::vector<std::string> order()
  {
    NodeList_ptr list = BddEnc_var_order_list(bdd_enc(), 1);
    std::vector<std::string> result = names(list);
    NodeList_destroy(list);
    return result;
  }
};

/* The small model of the evaluation and read-back tests: state variables
   b (boolean), e (in {0, 1, 2}) and w (a 3-bit word) in layer "model". */
class SmallModelEncTest : public EncTest {
 protected:
  node_ptr b = Nil, e = Nil, w = Nil;

  void SetUp() override
  {
    EncTest::SetUp();
    b = var("b");
    e = var("e");
    w = var("w");
    SymbLayer_ptr model = layer("model");
    SymbLayer_declare_state_var(model, b, boolean_type());
    SymbLayer_declare_state_var(model, e, enum_type({num(0), num(1), num(2)}));
    SymbLayer_declare_state_var(model, w, word_type(3));
    commit("model");
  }
  node_ptr eq(node_ptr l, node_ptr r) { return n(EQUAL, l, r); }
};

#endif
