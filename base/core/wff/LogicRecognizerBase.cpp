/* The base class of the logic recognizers. */
#include "base/core/wff/LogicRecognizerBase.h"

#include "base/core/utils/ErrorMgr.h"
#include "base/core/wff/LogicRecognizerBase_private.h"

LogicType LogicRecognizerBase_recognize(LogicRecognizerBase_ptr self,
                                        node_ptr expression, node_ptr context) {
  LOGIC_RECOGNIZER_BASE_CHECK_INSTANCE(self);
  return self->recognize(self, expression, context);
}

void logic_recognizer_base_init(LogicRecognizerBase_ptr self,
                                const KavloEnv_ptr env, const char* name,
                                int first, int count, boolean handle_nil) {
  node_walker_init(NODE_WALKER(self), env, name, first,
                   (unsigned long long)(long long)count, handle_nil);
  OBJECT(self)->finalize = logic_recognizer_base_finalize;
  self->recognize = logic_recognizer_base_recognize;
}

void logic_recognizer_base_deinit(LogicRecognizerBase_ptr self) {
  node_walker_deinit(NODE_WALKER(self));
}

void logic_recognizer_base_finalize(Object_ptr object, void* dummy) {
  LogicRecognizerBase_ptr self = LOGIC_RECOGNIZER_BASE(object);
  UNUSED_PARAM(dummy);
  logic_recognizer_base_deinit(self);
  Mem_free(self);
}

LogicType logic_recognizer_base_recognize(LogicRecognizerBase_ptr self,
                                          node_ptr expression, node_ptr context) {
  UNUSED_PARAM(expression);
  UNUSED_PARAM(context);
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  ErrorMgr_internal_error(ErrorMgr_get(env), "%s: Pure virtual method\n",
                          "logic_recognizer_base_recognize");
}
