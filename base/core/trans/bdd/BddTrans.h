/* The partitioned transition relation of a BDD FSM: a cluster list
   scheduled for forward images and one scheduled for backward images.

   Images return new referenced BDDs. A forward image is over the
   next-state variables (and the inputs, for the _input variants); a
   backward image is over the current-state variables (and the inputs).
   Renaming between current and next-state variables is the caller's. */
#ifndef TESK_BASE_CORE_TRANS_BDD_BDDTRANS_H
#define TESK_BASE_CORE_TRANS_BDD_BDDTRANS_H

#include <stdio.h>

#include "base/core/dd/DDMgr.h"
#include "base/core/trans/TransBase.h"
#include "base/core/trans/TransType.h"
#include "base/core/trans/bdd/ClusterList.h"
#include "base/core/trans/bdd/ClusterOptions.h"

typedef struct BddTrans_TAG* BddTrans_ptr;
#define BDD_TRANS(x) ((BddTrans_ptr)(x))
#define BDD_TRANS_CHECK_INSTANCE(x) core_assert(BDD_TRANS(x) != NULL)

/* Partitions the clusters by the kind and schedules both lists. The
   cluster list and the cubes stay the caller's. An invalid kind is an
   impossible case (exit status 4). */
BddTrans_ptr BddTrans_create(DDMgr_ptr dd, const ClusterList_ptr clusters,
                             bdd_ptr state_vars_cube, bdd_ptr input_vars_cube,
                             bdd_ptr next_state_vars_cube, const TransType trans_type,
                             const ClusterOptions_ptr cl_options);
void BddTrans_destroy(BddTrans_ptr self);
/* Copies the kind and both lists, cluster by cluster. */
BddTrans_ptr BddTrans_copy(const BddTrans_ptr self);

/* Forward: states (or state-input pairs) over current variables -> their
   successors over next-state variables. */
bdd_ptr BddTrans_get_forward_image_state(const BddTrans_ptr self, bdd_ptr s);
bdd_ptr BddTrans_get_forward_image_state_input(const BddTrans_ptr self, bdd_ptr s);
/* Backward: a set over next-state (and input) variables -> the states (or
   state-input pairs) with a transition into it. */
bdd_ptr BddTrans_get_backward_image_state(const BddTrans_ptr self, bdd_ptr s);
bdd_ptr BddTrans_get_backward_image_state_input(const BddTrans_ptr self, bdd_ptr s);

/* Counting images: the points with at least k transitions into s. */
bdd_ptr BddTrans_get_k_forward_image_state(const BddTrans_ptr self, bdd_ptr s, int k);
bdd_ptr BddTrans_get_k_forward_image_state_input(const BddTrans_ptr self, bdd_ptr s, int k);
bdd_ptr BddTrans_get_k_backward_image_state(const BddTrans_ptr self, bdd_ptr s, int k);
bdd_ptr BddTrans_get_k_backward_image_state_input(const BddTrans_ptr self, bdd_ptr s, int k);

/* The conjunction of all forward clusters (new BDD). */
bdd_ptr BddTrans_get_monolithic_bdd(const BddTrans_ptr self);
/* A copy of the forward cluster list, owned by the caller. */
ClusterList_ptr BddTrans_get_forward_clusters(const BddTrans_ptr self);

/* This relation becomes the product of both: the other's forward and
   backward clusters are appended to this relation's lists. */
void BddTrans_apply_synchronous_product(BddTrans_ptr self, const BddTrans_ptr other);

/* The BDD sizes of the forward and backward clusters. */
void BddTrans_print_short_info(const BddTrans_ptr self, FILE* file);

#endif
