/* The keys of an assoc table as a list of nodes. Kept apart from the rest
   of the assoc layer so that only its callers link the node manager. */
#include "base/core/utils/node_record.h"
#include "base/core/utils/assoc.h"

namespace {

struct AssocKeysWalk {
  NodeMgr_ptr nodemgr;
  boolean ignore_nils;
  node_ptr keys;
};

int assoc_collect_key(void* key, void* value, void* arg)
{
  AssocKeysWalk* walk = (AssocKeysWalk*)arg;
  if (!walk->ignore_nils || value != NULL) {
    walk->keys = node_record_cons(walk->nodemgr, (node_ptr)key, walk->keys);
  }
  return GENHASH_CONTINUE;
}

} // namespace

node_ptr assoc_get_keys(hash_ptr table, NodeMgr_ptr nodemgr, boolean ignore_nils)
{
  AssocKeysWalk walk = {nodemgr, ignore_nils, Nil};
  GenHash_foreach(table, assoc_collect_key, &walk);
  return walk.keys;
}
