/* Inclusion test between two lists of expression nodes. */
#ifndef TESK_BASE_CORE_UTILS_NODELIST_INCLUDED_H
#define TESK_BASE_CORE_UTILS_NODELIST_INCLUDED_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* TRUEEXP when every element of a occurs in b (elements compared by
   identity), FALSEEXP otherwise; a FAILURE operand is returned unchanged
   (a first); a node that is not a CONS list counts as a one-element list.
   The result nodes are the shared ones of the environment's node manager. */
node_ptr node_list_included_in(node_ptr a, node_ptr b, const KavloEnv_ptr env);

#endif
