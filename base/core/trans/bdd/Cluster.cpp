#include "base/core/trans/bdd/Cluster.h"

#include "base/core/trans/bdd/Cluster_private.h"
#include "kdd/util/util.h"

static void cluster_finalize(Object_ptr object, void* dd);
static Object_ptr cluster_copy(const Object_ptr object);
static Object_ptr iwls95_cluster_copy(const Object_ptr object);

/* A referenced copy of a field, or null. */
static bdd_ptr cluster_dup_field(bdd_ptr f) { return f != NULL ? bdd_dup(f) : NULL; }

/* Replaces a field by a referenced copy of the new value (or null). */
static void cluster_replace_field(DDMgr_ptr dd, bdd_ptr* field, bdd_ptr value)
{
  bdd_ptr kept = cluster_dup_field(value);
  if (*field != NULL) bdd_free(dd, *field);
  *field = kept;
}

Cluster_ptr Cluster_create(DDMgr_ptr dd)
{
  Cluster_ptr self = ALLOC(Cluster, 1);
  CLUSTER_CHECK_INSTANCE(self);
  cluster_init(self, dd);
  return self;
}

void Cluster_destroy(Cluster_ptr self, DDMgr_ptr dd)
{
  CLUSTER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), dd);
}

Cluster_ptr Cluster_copy(const Cluster_ptr self)
{
  CLUSTER_CHECK_INSTANCE(self);
  return CLUSTER(Object_copy(OBJECT(self)));
}

boolean Cluster_is_equal(const Cluster_ptr self, const Cluster_ptr other)
{
  CLUSTER_CHECK_INSTANCE(self);
  CLUSTER_CHECK_INSTANCE(other);
  return self->trans == other->trans;
}

bdd_ptr Cluster_get_trans(const Cluster_ptr self)
{
  CLUSTER_CHECK_INSTANCE(self);
  return cluster_dup_field(self->trans);
}

bdd_ptr Cluster_get_ex_state_input(const Cluster_ptr self)
{
  CLUSTER_CHECK_INSTANCE(self);
  return cluster_dup_field(self->ex_state_input);
}

bdd_ptr Cluster_get_ex_state(const Cluster_ptr self)
{
  CLUSTER_CHECK_INSTANCE(self);
  return cluster_dup_field(self->ex_state);
}

void Cluster_set_trans(Cluster_ptr self, DDMgr_ptr dd, bdd_ptr current)
{
  CLUSTER_CHECK_INSTANCE(self);
  cluster_replace_field(dd, &self->trans, current);
}

void Cluster_set_ex_state_input(Cluster_ptr self, DDMgr_ptr dd, bdd_ptr ex_state_input)
{
  CLUSTER_CHECK_INSTANCE(self);
  cluster_replace_field(dd, &self->ex_state_input, ex_state_input);
}

void Cluster_set_ex_state(Cluster_ptr self, DDMgr_ptr dd, bdd_ptr ex_state)
{
  CLUSTER_CHECK_INSTANCE(self);
  cluster_replace_field(dd, &self->ex_state, ex_state);
}

Iwls95Cluster_ptr Iwls95Cluster_create(DDMgr_ptr dd, double benefit)
{
  Iwls95Cluster_ptr self = ALLOC(Iwls95Cluster, 1);
  IWLS95_CLUSTER_CHECK_INSTANCE(self);
  cluster_init(CLUSTER(self), dd);
  OBJECT(self)->copy = iwls95_cluster_copy;
  self->benefit = benefit;
  return self;
}

double Iwls95Cluster_get_benefit(const Iwls95Cluster_ptr self)
{
  IWLS95_CLUSTER_CHECK_INSTANCE(self);
  return self->benefit;
}

/* ---------------------------------------------------------------------- */

void cluster_init(Cluster_ptr self, DDMgr_ptr dd)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = cluster_finalize;
  OBJECT(self)->copy = cluster_copy;
  self->trans = bdd_true(dd);
  self->ex_state_input = bdd_true(dd);
  self->ex_state = bdd_true(dd);
}

void cluster_deinit(Cluster_ptr self, DDMgr_ptr dd)
{
  cluster_replace_field(dd, &self->trans, NULL);
  cluster_replace_field(dd, &self->ex_state_input, NULL);
  cluster_replace_field(dd, &self->ex_state, NULL);
  object_deinit(OBJECT(self));
}

void cluster_copy_aux(const Cluster_ptr self, Cluster_ptr copy)
{
  object_copy_aux(OBJECT(self), OBJECT(copy));
  copy->trans = cluster_dup_field(self->trans);
  copy->ex_state_input = cluster_dup_field(self->ex_state_input);
  copy->ex_state = cluster_dup_field(self->ex_state);
}

/* Also the finalize of Iwls95Cluster: the benefit needs no release. */
static void cluster_finalize(Object_ptr object, void* dd)
{
  Cluster_ptr self = CLUSTER(object);
  cluster_deinit(self, DD_MGR(dd));
  FREE(self);
}

static Object_ptr cluster_copy(const Object_ptr object)
{
  Cluster_ptr copy = ALLOC(Cluster, 1);
  CLUSTER_CHECK_INSTANCE(copy);
  cluster_copy_aux(CLUSTER(object), copy);
  return OBJECT(copy);
}

static Object_ptr iwls95_cluster_copy(const Object_ptr object)
{
  Iwls95Cluster_ptr copy = ALLOC(Iwls95Cluster, 1);
  IWLS95_CLUSTER_CHECK_INSTANCE(copy);
  cluster_copy_aux(CLUSTER(object), CLUSTER(copy));
  copy->benefit = IWLS95_CLUSTER(object)->benefit;
  return OBJECT(copy);
}
