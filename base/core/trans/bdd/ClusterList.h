/* An ordered list of clusters: the partitioned form of a transition
   relation, with its early-quantification schedule and the image
   operations over it.

   The list owns its clusters. Operations that build a new list from a
   list (copy, grouping, ordering) leave the given list unchanged and
   return a new list owned by the caller. BDDs returned are referenced
   and owned by the caller; BDD arguments are borrowed. */
#ifndef TESK_BASE_CORE_TRANS_BDD_CLUSTERLIST_H
#define TESK_BASE_CORE_TRANS_BDD_CLUSTERLIST_H

#include <stdio.h>

#include "base/core/dd/DDMgr.h"
#include "base/core/trans/bdd/Cluster.h"
#include "base/core/trans/bdd/ClusterOptions.h"
#include "base/core/utils/defs.h"

typedef struct ClusterList_TAG* ClusterList_ptr;
#define CLUSTER_LIST(x) ((ClusterList_ptr)(x))
#define CLUSTER_LIST_CHECK_INSTANCE(x) core_assert(CLUSTER_LIST(x) != NULL)

/* An iterator is a cell of the list; the end is null. */
typedef node_ptr ClusterListIterator_ptr;

/* ---- Creation and upkeep ---- */
ClusterList_ptr ClusterList_create(DDMgr_ptr dd);
/* Destroys every cluster and the list. */
void ClusterList_destroy(ClusterList_ptr self);
/* A new list with a copy of every cluster, in the same order. */
ClusterList_ptr ClusterList_copy(const ClusterList_ptr self);
DDMgr_ptr ClusterList_get_dd_manager(const ClusterList_ptr self);
int ClusterList_length(const ClusterList_ptr self);
/* The list takes over the cluster. */
void ClusterList_append_cluster(ClusterList_ptr self, Cluster_ptr cluster);
void ClusterList_prepend_cluster(ClusterList_ptr self, Cluster_ptr cluster);
void ClusterList_reverse(ClusterList_ptr self);
/* Unlinks every cell whose cluster is equal (same relation) to the given
   one; the clusters are not destroyed. Returns how many cells went. */
int ClusterList_remove_cluster(ClusterList_ptr self, Cluster_ptr cluster);

/* ---- Iteration ---- */
ClusterListIterator_ptr ClusterList_begin(const ClusterList_ptr self);
ClusterListIterator_ptr ClusterListIterator_next(const ClusterListIterator_ptr iter);
boolean ClusterListIterator_is_end(const ClusterListIterator_ptr iter);
/* The cluster of a cell (lent). */
Cluster_ptr ClusterList_get_cluster(const ClusterList_ptr self, const ClusterListIterator_ptr iter);
/* Stores a cluster in a cell; the list takes it over. The cluster held
   before is not destroyed: it goes back to the caller. */
void ClusterList_set_cluster(ClusterList_ptr self, const ClusterListIterator_ptr iter,
                             Cluster_ptr cluster);

/* ---- Partitioning ---- */
/* One cluster: the conjunction of every relation. */
ClusterList_ptr ClusterList_apply_monolithic(const ClusterList_ptr self);
/* Clusters grouped up to the "conj_part_threshold" size (by affinity when
   the list has at most 100 clusters and affinity is on). */
ClusterList_ptr ClusterList_apply_threshold(const ClusterList_ptr self,
                                            const ClusterOptions_ptr cl_options);
/* IWLS95 partitioning: optional preordering, grouping up to
   "image_cluster_size", then ordering by benefit. q_cube holds the
   variables to quantify, i_cube the inputs, o_cube the other variables
   (next-state variables for a forward schedule, state variables for a
   backward one). */
ClusterList_ptr ClusterList_apply_iwls95_partition(const ClusterList_ptr self, bdd_ptr q_cube,
                                                   bdd_ptr i_cube, bdd_ptr o_cube,
                                                   const ClusterOptions_ptr cl_options);
/* The clusters as Iwls95Clusters in order of benefit; clusters with the
   same relation are kept once. */
ClusterList_ptr ClusterList_apply_iwls95_ordering(const ClusterList_ptr self, bdd_ptr q_cube,
                                                  bdd_ptr i_cube, bdd_ptr o_cube,
                                                  const ClusterOptions_ptr cl_options);
/* Fills every cluster's cubes: each variable of q_cube (and of i_cube,
   for ex_state_input) is quantified after the last cluster mentioning it,
   or after the first cluster when none does. */
void ClusterList_build_schedule(ClusterList_ptr self, bdd_ptr q_cube, bdd_ptr i_cube);

/* ---- Images ---- */
/* s conjoined with the clusters in order, quantifying each cluster's
   ex_state_input (or ex_state, keeping the inputs) right after it. */
bdd_ptr ClusterList_get_image_state(const ClusterList_ptr self, bdd_ptr s);
bdd_ptr ClusterList_get_image_state_input(const ClusterList_ptr self, bdd_ptr s);
/* The points with at least k assignments of the quantified variables
   that satisfy s and the clusters. */
bdd_ptr ClusterList_get_k_image_state(const ClusterList_ptr self, bdd_ptr s, int k);
bdd_ptr ClusterList_get_k_image_state_input(const ClusterList_ptr self, bdd_ptr s, int k);

/* ---- Queries ---- */
bdd_ptr ClusterList_get_monolithic_bdd(const ClusterList_ptr self);
/* The cube of every variable the clusters mention. */
bdd_ptr ClusterList_get_support(const ClusterList_ptr self);
/* True when both lists denote the same relation. */
boolean ClusterList_check_equality(const ClusterList_ptr self, const ClusterList_ptr other);
/* One line "cluster %d\t:\tsize %d\n" per cluster. */
void ClusterList_print_short_info(const ClusterList_ptr self, FILE* file);

/* Appends copies of the other's clusters and rebuilds the schedule from
   the cubes both lists quantified. */
void ClusterList_apply_synchronous_product(ClusterList_ptr self, const ClusterList_ptr other);

#endif
