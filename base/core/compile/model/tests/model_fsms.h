/* Test support for fixtures that build the FSMs of a read model: building
   them and destroying them before the encodings and the manager go. */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_TESTS_MODEL_FSMS_H
#define TESK_BASE_CORE_COMPILE_MODEL_TESTS_MODEL_FSMS_H

#include <gtest/gtest.h>

#include "base/core/compile/model/compileModelSteps.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/utils/KavloEnv.h"

/* Encodes the variables of the flattened model and builds its scalar and
   BDD FSMs. */
inline void build_model_fsms(KavloEnv_ptr env)
{
  Compile_encode_variables(env, NULL, false);
  Compile_create_flat_model(env);
  ASSERT_EQ(0, Compile_build_model(env, TRANS_TYPE_INVALID));
}

/* Destroys the FSMs the environment holds. They hold decision diagrams:
   a fixture calls this before the encodings and the manager go. */
inline void destroy_model_fsms(KavloEnv_ptr env)
{
  void* fsm = KavloEnv_remove_value(env, ENV_BDD_FSM);
  if (fsm != NULL) BddFsm_destroy(BDD_FSM(fsm));
  fsm = KavloEnv_remove_value(env, ENV_BOOL_FSM);
  if (fsm != NULL) BoolSexpFsm_destroy(BOOL_SEXP_FSM(fsm));
  fsm = KavloEnv_remove_value(env, ENV_SEXP_FSM);
  if (fsm != NULL) SexpFsm_destroy(SEXP_FSM(fsm));
}

#endif
