/* Fairness constraints of a BDD FSM as lists of BDDs.

   A BddFairnessList is an Object holding a CONS list (null when empty)
   whose elements are nodes of kind BDD, each holding a referenced BDD in
   its left child:
   - BddJusticeList: each element is the BDD node of one constraint p;
   - BddCompassionList: each element is CONS(BDD node of p, BDD node of q).
   Appending puts the new element at the head of the list. Copying
   (Object_copy) rebuilds every cell and node with new references to the
   same BDDs; destroying (Object_destroy(OBJECT(list), NULL)) frees them. */
#ifndef TESK_BASE_CORE_FSM_BDD_FAIRNESSLIST_H
#define TESK_BASE_CORE_FSM_BDD_FAIRNESSLIST_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

typedef struct BddFairnessList_TAG* BddFairnessList_ptr;
#define BDD_FAIRNESS_LIST(x) ((BddFairnessList_ptr)(x))
#define BDD_FAIRNESS_LIST_CHECK_INSTANCE(x) core_assert(BDD_FAIRNESS_LIST(x) != NULL)

typedef struct BddJusticeList_TAG* BddJusticeList_ptr;
#define BDD_JUSTICE_LIST(x) ((BddJusticeList_ptr)(x))
#define BDD_JUSTICE_LIST_CHECK_INSTANCE(x) core_assert(BDD_JUSTICE_LIST(x) != NULL)

typedef struct BddCompassionList_TAG* BddCompassionList_ptr;
#define BDD_COMPASSION_LIST(x) ((BddCompassionList_ptr)(x))
#define BDD_COMPASSION_LIST_CHECK_INSTANCE(x) core_assert(BDD_COMPASSION_LIST(x) != NULL)

/* An iterator is a cell of the list; null at the end. */
typedef node_ptr FairnessListIterator_ptr;

/* ---- Every fairness list ---- */
/* The first cell, null when the list is empty. */
FairnessListIterator_ptr BddFairnessList_begin(const BddFairnessList_ptr self);
boolean BddFairnessList_is_empty(const BddFairnessList_ptr self);
DDMgr_ptr BddFairnessList_get_dd_manager(const BddFairnessList_ptr self);
/* Frees every BDD, node and cell, then the list (Object_destroy). */
void BddFairnessList_destroy(BddFairnessList_ptr self);

boolean BddFairnessListIterator_is_end(const FairnessListIterator_ptr self);
FairnessListIterator_ptr BddFairnessListIterator_next(const FairnessListIterator_ptr self);

/* ---- Justice ---- */
BddJusticeList_ptr BddJusticeList_create(DDMgr_ptr dd);
/* A new reference to the element's BDD. */
bdd_ptr BddJusticeList_get_p(const BddJusticeList_ptr self, const FairnessListIterator_ptr iter);
/* Takes a reference to p; the new element goes at the head. */
void BddJusticeList_append_p(BddJusticeList_ptr self, bdd_ptr p);
/* Adds every constraint of the other list, in its order, each at the head. */
void BddJusticeList_apply_synchronous_product(BddJusticeList_ptr self,
                                              const BddJusticeList_ptr other);

/* ---- Compassion ---- */
BddCompassionList_ptr BddCompassionList_create(DDMgr_ptr dd);
bdd_ptr BddCompassionList_get_p(const BddCompassionList_ptr self,
                                const FairnessListIterator_ptr iter);
bdd_ptr BddCompassionList_get_q(const BddCompassionList_ptr self,
                                const FairnessListIterator_ptr iter);
/* Takes references to p and q; the new pair goes at the head. */
void BddCompassionList_append_p_q(BddCompassionList_ptr self, bdd_ptr p, bdd_ptr q);
void BddCompassionList_apply_synchronous_product(BddCompassionList_ptr self,
                                                 const BddCompassionList_ptr other);

#endif
