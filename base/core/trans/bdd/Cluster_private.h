/* Layout of Cluster and Iwls95Cluster. */
#ifndef TESK_BASE_CORE_TRANS_BDD_CLUSTER_PRIVATE_H
#define TESK_BASE_CORE_TRANS_BDD_CLUSTER_PRIVATE_H

#include "base/core/trans/bdd/Cluster.h"
#include "base/core/utils/Object_private.h"

typedef struct Cluster_TAG {
  Object __parent__;
  bdd_ptr trans;          /* the cluster's relation */
  bdd_ptr ex_state_input; /* quantified after this cluster (with inputs) */
  bdd_ptr ex_state;       /* quantified after this cluster (no inputs) */
} Cluster;

typedef struct Iwls95Cluster_TAG {
  Cluster __parent__;
  double benefit;
} Iwls95Cluster;

void cluster_init(Cluster_ptr self, DDMgr_ptr dd);
/* Frees the three BDDs. */
void cluster_deinit(Cluster_ptr self, DDMgr_ptr dd);
/* object_copy_aux and new references to the three BDDs. */
void cluster_copy_aux(const Cluster_ptr self, Cluster_ptr copy);

#endif
