/* Layout of BddTrans and the image steps over its pair of cluster
   lists. */
#ifndef TESK_BASE_CORE_TRANS_BDD_BDDTRANS_PRIVATE_H
#define TESK_BASE_CORE_TRANS_BDD_BDDTRANS_PRIVATE_H

#include "base/core/trans/TransBase_private.h"
#include "base/core/trans/bdd/BddTrans.h"

/* The relation proper: the forward and the backward schedule. */
typedef struct BddTransClusters_TAG {
  ClusterList_ptr forward;
  ClusterList_ptr backward;
} BddTransClusters;

/* Image kinds. */
enum {
  BDD_TRANS_FORWARD_STATE = 0,       /* forward list, ex_state_input */
  BDD_TRANS_FORWARD_STATE_INPUT = 1, /* forward list, ex_state */
  BDD_TRANS_BACKWARD_STATE = 2,      /* backward list, ex_state_input */
  BDD_TRANS_BACKWARD_STATE_INPUT = 3 /* backward list, ex_state */
};

/* The operations on the relation, fixed at creation and shared by
   copies. */
typedef struct BddTransOps_TAG {
  BddTransClusters* (*copy)(const BddTransClusters* transition);
  void (*destroy)(BddTransClusters* transition);
  bdd_ptr (*compute_image)(const BddTransClusters* transition, bdd_ptr s, int kind);
  bdd_ptr (*compute_k_image)(const BddTransClusters* transition, bdd_ptr s, int k, int kind);
  bdd_ptr (*get_monolithic_bdd)(const BddTransClusters* transition);
  ClusterList_ptr (*copy_forward_clusters)(const BddTransClusters* transition);
  void (*synchronous_product)(BddTransClusters* transition, const BddTransClusters* other);
  void (*print_short_info)(const BddTransClusters* transition, FILE* file);
} BddTransOps;

typedef struct BddTrans_TAG {
  TransBase __parent__;
  BddTransClusters* transition;
  const BddTransOps* ops;
} BddTrans;

/* Images over the pair of lists; any kind other than 0 to 3 is an
   internal error. */
bdd_ptr bdd_trans_clusterlist_compute_image(const BddTransClusters* transition, bdd_ptr s,
                                            int kind);
bdd_ptr bdd_trans_clusterlist_compute_k_image(const BddTransClusters* transition, bdd_ptr s,
                                              int k, int kind);

#endif
