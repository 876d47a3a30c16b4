/* Layout of NodeAnonymizerDot and the routines of derived anonymizers. */
#ifndef TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERDOT_PRIVATE_H
#define TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERDOT_PRIVATE_H

#include "base/core/node/anonymizers/NodeAnonymizerBase_private.h"
#include "base/core/node/anonymizers/NodeAnonymizerDot.h"

typedef struct NodeAnonymizerDot_TAG {
  NodeAnonymizerBase __parent__;
} NodeAnonymizerDot;

void node_anonymizer_dot_init(NodeAnonymizerDot_ptr self, const KavloEnv_ptr env,
                              const char* default_prefix, size_t memoization_size);
void node_anonymizer_dot_deinit(NodeAnonymizerDot_ptr self);
/* A non-null ATOM or DOT node. */
boolean node_anonymizer_dot_is_id(NodeAnonymizerBase_ptr self, node_ptr n);

#endif
