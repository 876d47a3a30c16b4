#include "base/core/trans/bdd/BddTrans.h"

#include "base/core/trans/bdd/BddTrans_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

static void bdd_trans_finalize(Object_ptr object, void* arg);
static Object_ptr bdd_trans_copy(const Object_ptr object);

/* ---------------------------------------------------------------------- */
/* Operations on the pair of cluster lists                                 */

static BddTransClusters* bdd_trans_clusters_create(ClusterList_ptr forward,
                                                   ClusterList_ptr backward)
{
  BddTransClusters* self = ALLOC(BddTransClusters, 1);
  core_assert(self != NULL);
  self->forward = forward;
  self->backward = backward;
  return self;
}

static BddTransClusters* bdd_trans_clusterlist_copy(const BddTransClusters* transition)
{
  return bdd_trans_clusters_create(ClusterList_copy(transition->forward),
                                   ClusterList_copy(transition->backward));
}

static void bdd_trans_clusterlist_destroy(BddTransClusters* transition)
{
  ClusterList_destroy(transition->forward);
  ClusterList_destroy(transition->backward);
  FREE(transition);
}

[[noreturn]] static void bdd_trans_bad_image_kind(const BddTransClusters* transition)
{
  KavloEnv_ptr env =
      EnvObject_get_environment(ENV_OBJECT(ClusterList_get_dd_manager(transition->forward)));
  ErrorMgr_internal_error(ErrorMgr_get(env),
                          "impossible code in bdd_trans_clusterlist_compute_image");
}

/* The list an image kind runs on, and whether it quantifies the inputs. */
static ClusterList_ptr bdd_trans_list_of_kind(const BddTransClusters* transition, int kind,
                                              boolean* with_inputs)
{
  switch (kind) {
    case BDD_TRANS_FORWARD_STATE:
    case BDD_TRANS_BACKWARD_STATE:
      *with_inputs = true;
      break;
    case BDD_TRANS_FORWARD_STATE_INPUT:
    case BDD_TRANS_BACKWARD_STATE_INPUT:
      *with_inputs = false;
      break;
    default:
      bdd_trans_bad_image_kind(transition);
  }
  return (kind == BDD_TRANS_FORWARD_STATE || kind == BDD_TRANS_FORWARD_STATE_INPUT)
             ? transition->forward
             : transition->backward;
}

bdd_ptr bdd_trans_clusterlist_compute_image(const BddTransClusters* transition, bdd_ptr s,
                                            int kind)
{
  boolean with_inputs;
  ClusterList_ptr list = bdd_trans_list_of_kind(transition, kind, &with_inputs);
  return with_inputs ? ClusterList_get_image_state(list, s)
                     : ClusterList_get_image_state_input(list, s);
}

bdd_ptr bdd_trans_clusterlist_compute_k_image(const BddTransClusters* transition, bdd_ptr s,
                                              int k, int kind)
{
  boolean with_inputs;
  ClusterList_ptr list = bdd_trans_list_of_kind(transition, kind, &with_inputs);
  return with_inputs ? ClusterList_get_k_image_state(list, s, k)
                     : ClusterList_get_k_image_state_input(list, s, k);
}

static bdd_ptr bdd_trans_clusterlist_get_monolithic_bdd(const BddTransClusters* transition)
{
  return ClusterList_get_monolithic_bdd(transition->forward);
}

static ClusterList_ptr bdd_trans_clusterlist_copy_forward(const BddTransClusters* transition)
{
  return ClusterList_copy(transition->forward);
}

static void bdd_trans_clusterlist_synchronous_product(BddTransClusters* transition,
                                                      const BddTransClusters* other)
{
  ClusterList_apply_synchronous_product(transition->forward, other->forward);
  ClusterList_apply_synchronous_product(transition->backward, other->backward);
}

static void bdd_trans_clusterlist_print_short_info(const BddTransClusters* transition, FILE* file)
{
  fprintf(file, "Forward Partitioning Schedule BDD cluster size (#nodes):\n");
  ClusterList_print_short_info(transition->forward, file);
  fprintf(file, "Backward Partitioning Schedule BDD cluster size (#nodes):\n");
  ClusterList_print_short_info(transition->backward, file);
}

static const BddTransOps bdd_trans_clusterlist_ops = {
    bdd_trans_clusterlist_copy,
    bdd_trans_clusterlist_destroy,
    bdd_trans_clusterlist_compute_image,
    bdd_trans_clusterlist_compute_k_image,
    bdd_trans_clusterlist_get_monolithic_bdd,
    bdd_trans_clusterlist_copy_forward,
    bdd_trans_clusterlist_synchronous_product,
    bdd_trans_clusterlist_print_short_info,
};

/* An empty conjunction is the relation TRUE: a list left without clusters
   gets one, so that its schedule still quantifies every variable. */
static void bdd_trans_ensure_cluster(DDMgr_ptr dd, ClusterList_ptr list)
{
  if (ClusterList_length(list) == 0) ClusterList_append_cluster(list, Cluster_create(dd));
}

/* ---------------------------------------------------------------------- */
/* The relation                                                            */

BddTrans_ptr BddTrans_create(DDMgr_ptr dd, const ClusterList_ptr clusters,
                             bdd_ptr state_vars_cube, bdd_ptr input_vars_cube,
                             bdd_ptr next_state_vars_cube, const TransType trans_type,
                             const ClusterOptions_ptr cl_options)
{
  CLUSTER_LIST_CHECK_INSTANCE(clusters);
  ClusterList_ptr forward = NULL;
  ClusterList_ptr backward = NULL;
  switch (trans_type) {
    case TRANS_THRESHOLD:
      forward = ClusterList_apply_threshold(clusters, cl_options);
      backward = ClusterList_copy(forward);
      break;
    case TRANS_IWLS95CP:
      forward = ClusterList_apply_iwls95_partition(clusters, state_vars_cube, input_vars_cube,
                                                   next_state_vars_cube, cl_options);
      backward = ClusterList_apply_iwls95_partition(clusters, next_state_vars_cube,
                                                    input_vars_cube, state_vars_cube, cl_options);
      break;
    case TRANS_MONOLITHIC:
      forward = ClusterList_apply_monolithic(clusters);
      backward = ClusterList_copy(forward);
      break;
    default:
      error_unreachable_code();
  }
  bdd_trans_ensure_cluster(dd, forward);
  bdd_trans_ensure_cluster(dd, backward);
  ClusterList_build_schedule(forward, state_vars_cube, input_vars_cube);
  ClusterList_build_schedule(backward, next_state_vars_cube, input_vars_cube);

  BddTrans_ptr self = ALLOC(BddTrans, 1);
  BDD_TRANS_CHECK_INSTANCE(self);
  trans_base_init(TRANS_BASE(self), EnvObject_get_environment(ENV_OBJECT(dd)), trans_type);
  OBJECT(self)->finalize = bdd_trans_finalize;
  OBJECT(self)->copy = bdd_trans_copy;
  self->transition = bdd_trans_clusters_create(forward, backward);
  self->ops = &bdd_trans_clusterlist_ops;
  return self;
}

void BddTrans_destroy(BddTrans_ptr self)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

BddTrans_ptr BddTrans_copy(const BddTrans_ptr self)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  return BDD_TRANS(Object_copy(OBJECT(self)));
}

static bdd_ptr bdd_trans_image(const BddTrans_ptr self, bdd_ptr s, int kind)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  return self->ops->compute_image(self->transition, s, kind);
}

static bdd_ptr bdd_trans_k_image(const BddTrans_ptr self, bdd_ptr s, int k, int kind)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  return self->ops->compute_k_image(self->transition, s, k, kind);
}

bdd_ptr BddTrans_get_forward_image_state(const BddTrans_ptr self, bdd_ptr s)
{
  return bdd_trans_image(self, s, BDD_TRANS_FORWARD_STATE);
}

bdd_ptr BddTrans_get_forward_image_state_input(const BddTrans_ptr self, bdd_ptr s)
{
  return bdd_trans_image(self, s, BDD_TRANS_FORWARD_STATE_INPUT);
}

bdd_ptr BddTrans_get_backward_image_state(const BddTrans_ptr self, bdd_ptr s)
{
  return bdd_trans_image(self, s, BDD_TRANS_BACKWARD_STATE);
}

bdd_ptr BddTrans_get_backward_image_state_input(const BddTrans_ptr self, bdd_ptr s)
{
  return bdd_trans_image(self, s, BDD_TRANS_BACKWARD_STATE_INPUT);
}

bdd_ptr BddTrans_get_k_forward_image_state(const BddTrans_ptr self, bdd_ptr s, int k)
{
  return bdd_trans_k_image(self, s, k, BDD_TRANS_FORWARD_STATE);
}

bdd_ptr BddTrans_get_k_forward_image_state_input(const BddTrans_ptr self, bdd_ptr s, int k)
{
  return bdd_trans_k_image(self, s, k, BDD_TRANS_FORWARD_STATE_INPUT);
}

bdd_ptr BddTrans_get_k_backward_image_state(const BddTrans_ptr self, bdd_ptr s, int k)
{
  return bdd_trans_k_image(self, s, k, BDD_TRANS_BACKWARD_STATE);
}

bdd_ptr BddTrans_get_k_backward_image_state_input(const BddTrans_ptr self, bdd_ptr s, int k)
{
  return bdd_trans_k_image(self, s, k, BDD_TRANS_BACKWARD_STATE_INPUT);
}

bdd_ptr BddTrans_get_monolithic_bdd(const BddTrans_ptr self)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  return self->ops->get_monolithic_bdd(self->transition);
}

ClusterList_ptr BddTrans_get_forward_clusters(const BddTrans_ptr self)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  return self->ops->copy_forward_clusters(self->transition);
}

void BddTrans_apply_synchronous_product(BddTrans_ptr self, const BddTrans_ptr other)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  BDD_TRANS_CHECK_INSTANCE(other);
  self->ops->synchronous_product(self->transition, other->transition);
}

void BddTrans_print_short_info(const BddTrans_ptr self, FILE* file)
{
  BDD_TRANS_CHECK_INSTANCE(self);
  self->ops->print_short_info(self->transition, file);
}

static void bdd_trans_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  BddTrans_ptr self = BDD_TRANS(object);
  self->ops->destroy(self->transition);
  trans_base_deinit(TRANS_BASE(self));
  FREE(self);
}

static Object_ptr bdd_trans_copy(const Object_ptr object)
{
  BddTrans_ptr self = BDD_TRANS(object);
  BddTrans_ptr copy = ALLOC(BddTrans, 1);
  BDD_TRANS_CHECK_INSTANCE(copy);
  trans_base_copy_aux(TRANS_BASE(self), TRANS_BASE(copy));
  copy->transition = self->ops->copy(self->transition);
  copy->ops = self->ops;
  return OBJECT(copy);
}
