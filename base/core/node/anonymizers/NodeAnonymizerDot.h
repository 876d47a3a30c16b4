/* The node anonymizer whose identifiers are ATOM and DOT nodes. */
#ifndef TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERDOT_H
#define TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERDOT_H

#include <stddef.h>

#include "base/core/node/anonymizers/NodeAnonymizerBase.h"

typedef struct NodeAnonymizerDot_TAG* NodeAnonymizerDot_ptr;
#define NODE_ANONYMIZER_DOT(x) ((NodeAnonymizerDot_ptr)(x))
#define NODE_ANONYMIZER_DOT_CHECK_INSTANCE(x) core_assert(NODE_ANONYMIZER_DOT(x) != NULL)

/* default_prefix may be null ("x"); each memo keeps half of
   memoization_size expressions. Names made: prefix1, prefix2, ... */
NodeAnonymizerDot_ptr NodeAnonymizerDot_create(const KavloEnv_ptr env,
                                               const char* default_prefix,
                                               size_t memoization_size);
void NodeAnonymizerDot_destroy(NodeAnonymizerDot_ptr self);

#endif
