/* A cluster of a partitioned transition relation: a conjunct of the
   relation with the cubes of the variables that can be quantified away
   right after it has been conjoined in an image computation. In a
   forward schedule the cubes hold state (and input) variables; in a
   backward schedule next-state (and input) variables.

   Clusters are Objects: Object_destroy (cluster, dd manager) frees one,
   Object_copy duplicates one (an Iwls95Cluster copies as an
   Iwls95Cluster). */
#ifndef TESK_BASE_CORE_TRANS_BDD_CLUSTER_H
#define TESK_BASE_CORE_TRANS_BDD_CLUSTER_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

typedef struct Cluster_TAG* Cluster_ptr;
#define CLUSTER(x) ((Cluster_ptr)(x))
#define CLUSTER_CHECK_INSTANCE(x) core_assert(CLUSTER(x) != NULL)

typedef struct Iwls95Cluster_TAG* Iwls95Cluster_ptr;
#define IWLS95_CLUSTER(x) ((Iwls95Cluster_ptr)(x))
#define IWLS95_CLUSTER_CHECK_INSTANCE(x) core_assert(IWLS95_CLUSTER(x) != NULL)

/* A new cluster holding TRUE as relation and as both cubes. */
Cluster_ptr Cluster_create(DDMgr_ptr dd);
/* Frees the cluster (Object_destroy with the manager). */
void Cluster_destroy(Cluster_ptr self, DDMgr_ptr dd);
/* The virtual copy. */
Cluster_ptr Cluster_copy(const Cluster_ptr self);

/* True when both relations are the same BDD. */
boolean Cluster_is_equal(const Cluster_ptr self, const Cluster_ptr other);

/* Referenced copies of the fields (null when the field is null). */
bdd_ptr Cluster_get_trans(const Cluster_ptr self);
bdd_ptr Cluster_get_ex_state_input(const Cluster_ptr self);
bdd_ptr Cluster_get_ex_state(const Cluster_ptr self);

/* Free the old BDD and keep a referenced copy of the new one (a null
   argument leaves the field null). */
void Cluster_set_trans(Cluster_ptr self, DDMgr_ptr dd, bdd_ptr current);
void Cluster_set_ex_state_input(Cluster_ptr self, DDMgr_ptr dd, bdd_ptr ex_state_input);
void Cluster_set_ex_state(Cluster_ptr self, DDMgr_ptr dd, bdd_ptr ex_state);

/* A cluster of the IWLS95 ordering, carrying the benefit it was chosen
   by. It is a Cluster: every Cluster_ operation applies. */
Iwls95Cluster_ptr Iwls95Cluster_create(DDMgr_ptr dd, double benefit);
double Iwls95Cluster_get_benefit(const Iwls95Cluster_ptr self);

#endif
