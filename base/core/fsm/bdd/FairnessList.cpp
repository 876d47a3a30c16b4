/* Justice and compassion constraints of a BDD FSM, kept as CONS lists of
   BDD nodes. */
#include "base/core/fsm/bdd/FairnessList.h"

#include "base/core/dd/DDMgr_private.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Object_private.h"
#include "kdd/util/util.h"

typedef struct BddFairnessList_TAG {
  Object __parent__;
  node_ptr list; /* CONS cells, null when empty */
  DDMgr_ptr dd;
} BddFairnessList;

static NodeMgr_ptr list_nm(const BddFairnessList_ptr self)
{
  return NodeMgr_get(dd_env(self->dd));
}

static node_ptr bdd_node(NodeMgr_ptr nm, bdd_ptr b)
{
  return NodeMgr_new_node(nm, BDD, (node_ptr)b, Nil);
}

static bdd_ptr bdd_of_node(node_ptr n) { return (bdd_ptr)node_get_left(n); }

[[noreturn]] static void fairness_list_unexpected(BddFairnessList_ptr self, const char* where,
                                                  node_ptr n)
{
  ErrorMgr_internal_error(ErrorMgr_get(dd_env(self->dd)), "%s: unexpected  %d-type node.", where,
                          node_get_type(n));
}

/* Checks that an element or a list is made of CONS cells and BDD nodes
   only, before anything is copied or freed; any other node is reported
   as met by the operation named. */
static void fairness_list_check(BddFairnessList_ptr self, node_ptr n, const char* where)
{
  while (n != Nil) {
    switch (node_get_type(n)) {
      case BDD:
        return;
      case CONS:
        fairness_list_check(self, node_get_left(n), where);
        n = node_get_right(n);
        break;
      default:
        fairness_list_unexpected(self, where, n);
    }
  }
}

/* A copy of a checked element or list: new cells, new BDD nodes holding
   new references to the same BDDs. A chain of CONS cells is walked in a
   loop, the children of each cell recursively. */
static node_ptr fairness_list_copy_aux(BddFairnessList_ptr self, node_ptr n)
{
  if (n == Nil) return Nil;
  NodeMgr_ptr nm = list_nm(self);
  switch (node_get_type(n)) {
    case BDD:
      return bdd_node(nm, bdd_dup(bdd_of_node(n)));
    case CONS: {
      node_ptr head = Nil;
      node_ptr last = Nil;
      node_ptr c = n;
      for (; c != Nil && node_get_type(c) == CONS; c = node_get_right(c)) {
        node_ptr cell = NodeMgr_cons(nm, fairness_list_copy_aux(self, node_get_left(c)), Nil);
        if (last == Nil)
          head = cell;
        else
          node_set_right(last, cell);
        last = cell;
      }
      node_set_right(last, fairness_list_copy_aux(self, c));
      return head;
    }
    default:
      error_unreachable_code();
  }
}

/* Frees the BDDs, nodes and cells of a checked element or list. */
static void fairness_list_deinit_aux(BddFairnessList_ptr self, node_ptr n)
{
  NodeMgr_ptr nm = list_nm(self);
  while (n != Nil) {
    switch (node_get_type(n)) {
      case BDD:
        bdd_free(self->dd, bdd_of_node(n));
        NodeMgr_free_node(nm, n);
        return;
      case CONS: {
        node_ptr rest = node_get_right(n);
        fairness_list_deinit_aux(self, node_get_left(n));
        NodeMgr_free_node(nm, n);
        n = rest;
        break;
      }
      default:
        error_unreachable_code();
    }
  }
}

static void fairness_list_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  BddFairnessList_ptr self = BDD_FAIRNESS_LIST(object);
  fairness_list_check(self, self->list, "fairness_list_deinit_aux");
  fairness_list_deinit_aux(self, self->list);
  self->list = Nil;
  object_deinit(object);
  FREE(self);
}

static Object_ptr fairness_list_copy(const Object_ptr object)
{
  BddFairnessList_ptr self = BDD_FAIRNESS_LIST(object);
  fairness_list_check(self, self->list, "fairness_list_copy_aux");
  BddFairnessList_ptr copy = ALLOC(BddFairnessList, 1);
  object_copy_aux(object, OBJECT(copy));
  copy->dd = self->dd;
  copy->list = fairness_list_copy_aux(self, self->list);
  return OBJECT(copy);
}

static BddFairnessList_ptr fairness_list_create(DDMgr_ptr dd)
{
  BddFairnessList_ptr self = ALLOC(BddFairnessList, 1);
  object_init(OBJECT(self));
  OBJECT(self)->finalize = fairness_list_finalize;
  OBJECT(self)->copy = fairness_list_copy;
  self->list = Nil;
  self->dd = dd;
  return self;
}

static void fairness_list_prepend(BddFairnessList_ptr self, node_ptr element)
{
  self->list = NodeMgr_cons(list_nm(self), element, self->list);
}

FairnessListIterator_ptr BddFairnessList_begin(const BddFairnessList_ptr self)
{
  BDD_FAIRNESS_LIST_CHECK_INSTANCE(self);
  return self->list;
}

boolean BddFairnessList_is_empty(const BddFairnessList_ptr self)
{
  BDD_FAIRNESS_LIST_CHECK_INSTANCE(self);
  return self->list == Nil;
}

DDMgr_ptr BddFairnessList_get_dd_manager(const BddFairnessList_ptr self)
{
  BDD_FAIRNESS_LIST_CHECK_INSTANCE(self);
  return self->dd;
}

void BddFairnessList_destroy(BddFairnessList_ptr self)
{
  if (self != NULL) Object_destroy(OBJECT(self), NULL);
}

boolean BddFairnessListIterator_is_end(const FairnessListIterator_ptr self) { return self == Nil; }

FairnessListIterator_ptr BddFairnessListIterator_next(const FairnessListIterator_ptr self)
{
  core_assert(self != Nil);
  return node_get_right(self);
}

/* ---- Justice ---- */

BddJusticeList_ptr BddJusticeList_create(DDMgr_ptr dd)
{
  return BDD_JUSTICE_LIST(fairness_list_create(dd));
}

bdd_ptr BddJusticeList_get_p(const BddJusticeList_ptr self, const FairnessListIterator_ptr iter)
{
  BDD_JUSTICE_LIST_CHECK_INSTANCE(self);
  return bdd_dup(bdd_of_node(node_get_left(iter)));
}

void BddJusticeList_append_p(BddJusticeList_ptr self, bdd_ptr p)
{
  BddFairnessList_ptr list = BDD_FAIRNESS_LIST(self);
  fairness_list_prepend(list, bdd_node(list_nm(list), bdd_dup(p)));
}

void BddJusticeList_apply_synchronous_product(BddJusticeList_ptr self,
                                              const BddJusticeList_ptr other)
{
  for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(other));
       !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
    bdd_ptr p = BddJusticeList_get_p(other, it);
    BddJusticeList_append_p(self, p);
    bdd_free(BDD_FAIRNESS_LIST(self)->dd, p);
  }
}

/* ---- Compassion ---- */

BddCompassionList_ptr BddCompassionList_create(DDMgr_ptr dd)
{
  return BDD_COMPASSION_LIST(fairness_list_create(dd));
}

bdd_ptr BddCompassionList_get_p(const BddCompassionList_ptr self,
                                const FairnessListIterator_ptr iter)
{
  BDD_COMPASSION_LIST_CHECK_INSTANCE(self);
  return bdd_dup(bdd_of_node(node_get_left(node_get_left(iter))));
}

bdd_ptr BddCompassionList_get_q(const BddCompassionList_ptr self,
                                const FairnessListIterator_ptr iter)
{
  BDD_COMPASSION_LIST_CHECK_INSTANCE(self);
  return bdd_dup(bdd_of_node(node_get_right(node_get_left(iter))));
}

void BddCompassionList_append_p_q(BddCompassionList_ptr self, bdd_ptr p, bdd_ptr q)
{
  BddFairnessList_ptr list = BDD_FAIRNESS_LIST(self);
  NodeMgr_ptr nm = list_nm(list);
  node_ptr pair = NodeMgr_cons(nm, bdd_node(nm, bdd_dup(p)), bdd_node(nm, bdd_dup(q)));
  fairness_list_prepend(list, pair);
}

void BddCompassionList_apply_synchronous_product(BddCompassionList_ptr self,
                                                 const BddCompassionList_ptr other)
{
  DDMgr_ptr dd = BDD_FAIRNESS_LIST(self)->dd;
  for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(other));
       !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
    bdd_ptr p = BddCompassionList_get_p(other, it);
    bdd_ptr q = BddCompassionList_get_q(other, it);
    BddCompassionList_append_p_q(self, p, q);
    bdd_free(dd, p);
    bdd_free(dd, q);
  }
}
