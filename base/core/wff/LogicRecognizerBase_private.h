/* Layout of LogicRecognizerBase and the routines of derived recognizers. */
#ifndef TESK_BASE_CORE_WFF_LOGICRECOGNIZERBASE_PRIVATE_H
#define TESK_BASE_CORE_WFF_LOGICRECOGNIZERBASE_PRIVATE_H

#include "base/core/node/NodeWalker_private.h"
#include "base/core/wff/LogicRecognizerBase.h"

typedef LogicType (*LogicRecognizerBase_recognize_fn)(
    LogicRecognizerBase_ptr self, node_ptr expression, node_ptr context);

typedef struct LogicRecognizerBase_TAG {
  NodeWalker __parent__;

  /* Virtual: the logic kind of the expression in the context. */
  LogicRecognizerBase_recognize_fn recognize;
} LogicRecognizerBase;

void logic_recognizer_base_init(LogicRecognizerBase_ptr self,
                                const KavloEnv_ptr env, const char* name,
                                int first, int count, boolean handle_nil);
void logic_recognizer_base_deinit(LogicRecognizerBase_ptr self);
void logic_recognizer_base_finalize(Object_ptr object, void* dummy);

/* Default recognize: an internal error, every recognizer provides its
   own. */
LogicType logic_recognizer_base_recognize(LogicRecognizerBase_ptr self,
                                          node_ptr expression, node_ptr context);

#endif
