/* Package-private services of the PSL conversions: the node manager and
   error stream of an environment, nodes in messages, and the list of the
   replicator variables in scope. */
#ifndef TESK_BASE_CORE_PARSER_PSL_PSL_INT_H
#define TESK_BASE_CORE_PARSER_PSL_PSL_INT_H

#include <stdio.h>

#include <memory>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

/* The error stream of env. */
FILE* psl_error_stream(KavloEnv_ptr env);
/* Writes the text, the node (with the expression printer) and the suffix
   on the error stream. */
void psl_print_with_node(KavloEnv_ptr env, const char* prefix, node_ptr node,
                         const char* suffix);

struct PslNodeListDeleter {
  void operator()(NodeList_ptr list) const { NodeList_destroy(list); }
};
/* A node list owned by a scope: the replicator variables in scope while a
   formula is walked, innermost first.  It is destroyed also when an error
   unwinds through the walk. */
typedef std::unique_ptr<NodeList, PslNodeListDeleter> PslScopeIds;

#endif
