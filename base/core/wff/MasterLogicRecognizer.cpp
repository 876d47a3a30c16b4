/* The master logic recognizer. */
#include "base/core/wff/MasterLogicRecognizer.h"

#include "base/core/wff/LogicRecognizerCore.h"
#include "base/core/wff/MasterLogicRecognizer_private.h"
#include "base/core/wff/wffInt.h"

static void master_logic_recognizer_finalize(Object_ptr object, void* dummy);

MasterLogicRecognizer_ptr MasterLogicRecognizer_create(const KavloEnv_ptr env) {
  MasterLogicRecognizer_ptr self = MasterLogicRecognizer_create_empty(env);
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(self),
                                   NODE_WALKER(LogicRecognizerCore_create(env)));
  return self;
}

MasterLogicRecognizer_ptr MasterLogicRecognizer_create_empty(const KavloEnv_ptr env) {
  MasterLogicRecognizer_ptr self = ALLOC(MasterLogicRecognizer, 1);
  MASTER_LOGIC_RECOGNIZER_CHECK_INSTANCE(self);
  master_logic_recognizer_init(self, env);
  return self;
}

void MasterLogicRecognizer_destroy(MasterLogicRecognizer_ptr self) {
  MASTER_LOGIC_RECOGNIZER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

MasterLogicRecognizer_ptr MasterLogicRecognizer_get(const KavloEnv_ptr env) {
  return MASTER_LOGIC_RECOGNIZER(KavloEnv_get_value(env, ENV_MASTER_LOGIC_RECOGNIZER));
}

LogicType MasterLogicRecognizer_recognize(MasterLogicRecognizer_ptr self,
                                          node_ptr expression, node_ptr context) {
  MASTER_LOGIC_RECOGNIZER_CHECK_INSTANCE(self);
  const LogicType cached = master_logic_recognizer_lookup(self, expression, context);
  if (cached != 0) return cached;
  return master_logic_recognizer_recognize_uncached(self, expression, context);
}

LogicType MasterLogicRecognizer_merge(MasterLogicRecognizer_ptr self,
                                      LogicType a, LogicType b) {
  UNUSED_PARAM(self);
  return a > b ? a : b;
}

void master_logic_recognizer_init(MasterLogicRecognizer_ptr self,
                                  const KavloEnv_ptr env) {
  master_node_walker_init(MASTER_NODE_WALKER(self), env);
  OBJECT(self)->finalize = master_logic_recognizer_finalize;
  /* The cache cannot be shared between two masters. */
  OBJECT(self)->copy = object_copy;
  self->cache = new_assoc();
  core_assert(self->cache != NULL);
}

void master_logic_recognizer_deinit(MasterLogicRecognizer_ptr self) {
  free_assoc(self->cache);
  self->cache = NULL;
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
}

static void master_logic_recognizer_finalize(Object_ptr object, void* dummy) {
  MasterLogicRecognizer_ptr self = MASTER_LOGIC_RECOGNIZER(object);
  UNUSED_PARAM(dummy);
  master_logic_recognizer_deinit(self);
  Mem_free(self);
}

/* The cache key of the expression in the context. */
static node_ptr master_logic_recognizer_key(MasterLogicRecognizer_ptr self,
                                            node_ptr expression, node_ptr context) {
  if (context == Nil) return expression;
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  return NodeMgr_find_node(nodes, CONTEXT, context, expression);
}

LogicType master_logic_recognizer_lookup(MasterLogicRecognizer_ptr self,
                                         node_ptr expression, node_ptr context) {
  node_ptr key = master_logic_recognizer_key(self, expression, context);
  return (LogicType)NODE_TO_INT(find_assoc(self->cache, key));
}

void master_logic_recognizer_insert(MasterLogicRecognizer_ptr self,
                                    node_ptr expression, node_ptr context,
                                    LogicType kind) {
  node_ptr key = master_logic_recognizer_key(self, expression, context);
  insert_assoc(self->cache, key, NODE_FROM_INT(kind));
}

LogicType master_logic_recognizer_recognize_uncached(
    MasterLogicRecognizer_ptr self, node_ptr expression, node_ptr context) {
  NodeWalker_ptr handler =
      master_node_walker_get_handler(MASTER_NODE_WALKER(self), expression);
  if (handler != NULL) {
    return LogicRecognizerBase_recognize(LOGIC_RECOGNIZER_BASE(handler),
                                         expression, context);
  }

  wff_print_expression_report(
      EnvObject_get_environment(ENV_OBJECT(self)),
      "Warning: no compatible logic recognizer found for expression:\n", expression);
  return LOGIC_NONE;
}
