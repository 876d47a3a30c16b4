/* The anonymizer of ATOM and DOT identifiers. */
#include "base/core/node/anonymizers/NodeAnonymizerDot.h"

#include "base/core/node/anonymizers/NodeAnonymizerDot_private.h"
#include "base/core/node/node.h"
#include "kdd/util/util.h"

NodeAnonymizerDot_ptr NodeAnonymizerDot_create(const KavloEnv_ptr env,
                                               const char* default_prefix,
                                               size_t memoization_size)
{
  NodeAnonymizerDot_ptr self = ALLOC(NodeAnonymizerDot, 1);
  NODE_ANONYMIZER_DOT_CHECK_INSTANCE(self);
  node_anonymizer_dot_init(self, env, default_prefix, memoization_size);
  return self;
}

void NodeAnonymizerDot_destroy(NodeAnonymizerDot_ptr self)
{
  NODE_ANONYMIZER_DOT_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void node_anonymizer_dot_init(NodeAnonymizerDot_ptr self, const KavloEnv_ptr env,
                              const char* default_prefix, size_t memoization_size)
{
  node_anonymizer_base_init(NODE_ANONYMIZER_BASE(self), env, default_prefix, memoization_size);
  NODE_ANONYMIZER_BASE(self)->is_id = node_anonymizer_dot_is_id;
}

void node_anonymizer_dot_deinit(NodeAnonymizerDot_ptr self)
{
  node_anonymizer_base_deinit(NODE_ANONYMIZER_BASE(self));
}

boolean node_anonymizer_dot_is_id(NodeAnonymizerBase_ptr self, node_ptr n)
{
  UNUSED_PARAM(self);
  return n != Nil && (node_get_type(n) == DOT || node_get_type(n) == ATOM);
}
