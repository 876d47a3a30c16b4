/* Sets of expression nodes (or of other pointer-width words).

   A set keeps its members in the order in which they were first added and
   answers membership with one hash lookup.  The empty set is the null
   handle.  Sets are used in a functional style: every operation that
   changes a set takes the caller's set and returns the set to use from then
   on (the same handle, a new one, or null); the handle passed in must not
   be used again unless it is the one returned.

   A frozen set is shared by reference counting: Set_copy hands out the same
   handle with one more holder, Set_release drops one, and a change made
   through any holder works on a private copy.  Sets never own their
   members. */
#ifndef TESK_BASE_CORE_UTILS_SET_H
#define TESK_BASE_CORE_UTILS_SET_H

#include <stdio.h>

#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

/* The node manager of the node package (opaque here). */
typedef struct NodeMgr_TAG* NodeMgr_ptr;

typedef struct Set_TAG* Set_t;
typedef Set_t Set_ptr;
#define SET(x) ((Set_t)(x))

/* Iteration follows member order; the end iterator is null. */
typedef NodeListIter SetIter;

/* Writes one member of a set for Set_print. */
typedef void (*Set_print_member_fn)(FILE* out, node_ptr member, void* arg);

/* The process-wide empty list handed out by Set_to_node_list for the empty
   set.  Nested initialisations are counted. */
void Set_init(void);
void Set_quit(void);

/* Making and releasing */
Set_t Set_make_empty(void);
Set_t Set_make_singleton(node_ptr element);
/* The left children of a chain of CONS cells, in order (Nil: empty). */
Set_t Set_make_from_cons_list(node_ptr list);
/* The leaves of an expression: UNION nodes contribute their operands' leaves
   (left first), a TWODOTS of the integers lo and hi the NUMBER nodes lo to
   hi, any other node itself, Nil nothing. */
Set_t Set_make_from_union(NodeMgr_ptr nodemgr, node_ptr expr);
/* The members from the iterator to the end, as a new set. */
Set_t Set_make_from_iter(Set_t set, SetIter iter);
/* The same handle with one more holder for a frozen set, a new set with the
   same members otherwise. */
Set_t Set_copy(const Set_t set);
/* A non-empty set becomes frozen with one holder; returns it. */
Set_t Set_freeze(Set_t set);
boolean Set_is_frozen(const Set_t set);
/* Drops one holder of a frozen set; frees the set with its last holder (an
   unfrozen set at once). */
void Set_release(Set_t set);
/* Releases every member as a set, then the set. */
void Set_release_set_of_sets(Set_t set);

/* Queries */
boolean Set_is_empty(const Set_t set);
int Set_get_size(const Set_t set);
/* set must not be the empty set. */
boolean Set_is_singleton(const Set_t set);
boolean Set_is_member(const Set_t set, node_ptr element);
/* True when every member of other is a member of set. */
boolean Set_contains(const Set_t set, const Set_t other);
boolean Set_equals(const Set_t set, const Set_t other);
boolean Set_intersects(const Set_t set, const Set_t other);

SetIter Set_get_first_iter(const Set_t set);
SetIter SetIter_next(const SetIter iter);
boolean SetIter_is_end(const SetIter iter);
node_ptr Set_get_member_at(const Set_t set, SetIter iter);

/* The set's own member list (not a copy); for the empty set the shared
   empty list, or null when the set package is not initialised. */
NodeList_ptr Set_to_node_list(const Set_t set);
/* A new CONS list of the members in reverse member order. */
node_ptr Set_to_cons_list(const Set_t set, NodeMgr_ptr nodemgr);
/* Nil for the empty set; otherwise the members joined by UNION nodes, the
   last member outermost. */
node_ptr Set_to_union(const Set_t set, NodeMgr_ptr nodemgr);
/* "{a, b}": each member written by callback(out, member, arg), or by the
   printer when no callback is given. */
void Set_print(MasterPrinter_ptr printer, FILE* out, const Set_t set,
               Set_print_member_fn callback, void* arg);

/* Changing operations: each returns the set to use afterwards. */
Set_t Set_add_member(Set_t set, node_ptr element);
Set_t Set_add_members_from_list(Set_t set, const NodeList_ptr list);
Set_t Set_remove_member(Set_t set, node_ptr element);
Set_t Set_union(Set_t set, const Set_t other);
Set_t Set_difference(Set_t set, const Set_t other);
Set_t Set_intersection(Set_t set, const Set_t other);

#endif
