/* Helpers shared by the operators and the ADD arrays of the encodings
   package. */
#ifndef TESK_BASE_CORE_ENC_OPERATORSINT_H
#define TESK_BASE_CORE_ENC_OPERATORSINT_H

#include "base/core/enc/encInt.h"

/* Kinds of FAILURE leaves. */
enum {
  ENC_FAILURE_DIV_BY_ZERO = 0,
  ENC_FAILURE_CASE_NOT_EXHAUSTIVE = 1,
  ENC_FAILURE_ARRAY_OUT_OF_BOUNDS = 2,
  ENC_FAILURE_UNSPECIFIED = 3
};

/* The FAILURE leaf of the message and kind, at the line of the error
   manager's current node (the current line when there is none). */
node_ptr enc_op_failure_here(KavloEnv_ptr env, const char* message, int kind);

#endif
