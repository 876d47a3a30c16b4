/* The clustering parameters of a transition relation, read once from the
   options. */
#ifndef TESK_BASE_CORE_TRANS_BDD_CLUSTEROPTIONS_H
#define TESK_BASE_CORE_TRANS_BDD_CLUSTEROPTIONS_H

#include <stdio.h>

#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/defs.h"

typedef struct ClusterOptions_TAG* ClusterOptions_ptr;
#define CLUSTER_OPTIONS(x) ((ClusterOptions_ptr)(x))
#define CLUSTER_OPTIONS_CHECK_INSTANCE(x) core_assert(CLUSTER_OPTIONS(x) != NULL)

/* Reads "conj_part_threshold", "affinity", "iwls95preorder",
   "append_clusters", "image_cluster_size" and, when registered,
   "image_W1" to "image_W4" (else 6, 1, 1, 2). */
ClusterOptions_ptr ClusterOptions_create(OptsHandler_ptr options);
void ClusterOptions_destroy(ClusterOptions_ptr self);

int ClusterOptions_get_threshold(const ClusterOptions_ptr self);
boolean ClusterOptions_is_affinity(const ClusterOptions_ptr self);
boolean ClusterOptions_is_iwls95_preorder(const ClusterOptions_ptr self);
boolean ClusterOptions_clusters_appended(const ClusterOptions_ptr self);
int ClusterOptions_get_cluster_size(const ClusterOptions_ptr self);
int ClusterOptions_get_w1(const ClusterOptions_ptr self);
int ClusterOptions_get_w2(const ClusterOptions_ptr self);
int ClusterOptions_get_w3(const ClusterOptions_ptr self);
int ClusterOptions_get_w4(const ClusterOptions_ptr self);

/* Prints the options and how to change them. */
void ClusterOptions_print(const ClusterOptions_ptr self, FILE* file);

#endif
