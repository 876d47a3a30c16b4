/* Layout of ClusterList and the grouping steps shared with the
   transition relation. */
#ifndef TESK_BASE_CORE_TRANS_BDD_CLUSTERLIST_PRIVATE_H
#define TESK_BASE_CORE_TRANS_BDD_CLUSTERLIST_PRIVATE_H

#include "base/core/trans/bdd/ClusterList.h"

typedef struct ClusterList_TAG {
  node_ptr first; /* CONS cells whose left child is a Cluster */
  node_ptr last;
  DDMgr_ptr dd;
} ClusterList;

/* Lists with at most this many clusters are grouped by affinity (when the
   option asks for it); longer ones by plain grouping. */
#define CLUSTER_LIST_AFFINITY_MAX_LENGTH 100

/* Groups consecutive clusters while both the group and the next cluster
   have at most `threshold` BDD nodes; groups are appended, or prepended
   when `append` is false. */
ClusterList_ptr cluster_list_apply_threshold(const ClusterList_ptr self, int threshold,
                                             boolean append);
/* Groups by repeatedly merging the pair of clusters of greatest support
   affinity while the merged relation stays within `threshold` nodes. */
ClusterList_ptr cluster_list_apply_threshold_affinity(const ClusterList_ptr self, int threshold,
                                                      boolean append);

#endif
