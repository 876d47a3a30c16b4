/* The core logic recognizer ("Core WFF Logic Recognizer"): handles every
   expression node type of the core (133 to 269), not Nil. */
#ifndef TESK_BASE_CORE_WFF_LOGICRECOGNIZERCORE_H
#define TESK_BASE_CORE_WFF_LOGICRECOGNIZERCORE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/wff/LogicRecognizerBase.h"

typedef struct LogicRecognizerCore_TAG* LogicRecognizerCore_ptr;
#define LOGIC_RECOGNIZER_CORE(x) ((LogicRecognizerCore_ptr)(x))
#define LOGIC_RECOGNIZER_CORE_CHECK_INSTANCE(x) \
  core_assert(LOGIC_RECOGNIZER_CORE(x) != NULL)

LogicRecognizerCore_ptr LogicRecognizerCore_create(const KavloEnv_ptr env);

#endif
