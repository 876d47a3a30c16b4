/* Sets over node lists, with copy on write for frozen (shared) sets. */
#include "base/core/utils/Set.h"

#include <stdint.h>

#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"

typedef struct Set_TAG {
  NodeList_ptr members; /* no element twice; null when never needed */
  int32_t* holders;     /* null unless frozen: the number of holders */
} Set;

/* The process-wide empty list of Set_to_node_list. */
static NodeList_ptr set_empty_list = NULL;
static int set_init_count = 0;

void Set_init(void) {
  if (set_init_count++ == 0) set_empty_list = NodeList_create();
}

void Set_quit(void) {
  if (set_init_count == 0) return;
  if (--set_init_count == 0) {
    NodeList_destroy(set_empty_list);
    set_empty_list = NULL;
  }
}

/* ---------------------------------------------------------------------- */
/* Records                                                                 */

static Set_t set_create(NodeList_ptr members) {
  Set_t self = ALLOC(Set, 1);
  core_assert(self != NULL);
  self->members = members;
  self->holders = NULL;
  return self;
}

static void set_destroy(Set_t self) {
  if (self->members != NULL) NodeList_destroy(self->members);
  FREE(self->holders);
  FREE(self);
}

/* The set to change in place: the set itself when it is not frozen, else a
   private copy (the frozen set loses the caller as a holder and is freed
   when nobody else holds it). */
static Set_t set_for_change(Set_t set) {
  if (set->holders == NULL) {
    if (set->members == NULL) set->members = NodeList_create();
    return set;
  }
  Set_t copy = set_create(set->members != NULL ? NodeList_copy(set->members)
                                               : NodeList_create());
  if (--*set->holders == 0) set_destroy(set);
  return copy;
}

/* The set, or the empty set (the record released) when nothing is left. */
static Set_t set_release_if_empty(Set_t set) {
  if (!Set_is_empty(set)) return set;
  Set_release(set);
  return NULL;
}

/* ---------------------------------------------------------------------- */
/* Making and releasing                                                    */

Set_t Set_make_empty(void) { return NULL; }

Set_t Set_make_singleton(node_ptr element) {
  return set_create(NodeList_create_from_element(element));
}

Set_t Set_make_from_cons_list(node_ptr list) {
  Set_t set = Set_make_empty();
  for (; list != Nil; list = node_get_right(list)) {
    set = Set_add_member(set, node_get_left(list));
  }
  return set;
}

static Set_t set_add_union_leaves(Set_t set, NodeMgr_ptr nodemgr, node_ptr expr) {
  if (expr == Nil) return set;
  if (node_get_type(expr) == UNION) {
    set = set_add_union_leaves(set, nodemgr, node_get_left(expr));
    return set_add_union_leaves(set, nodemgr, node_get_right(expr));
  }
  node_ptr lo = node_get_left(expr);
  node_ptr hi = node_get_right(expr);
  if (node_get_type(expr) == TWODOTS && lo != Nil && hi != Nil &&
      node_get_type(lo) == NUMBER && node_get_type(hi) == NUMBER) {
    const int64_t last = NODE_TO_INT(node_get_left(hi));
    for (int64_t i = NODE_TO_INT(node_get_left(lo)); i <= last; ++i) {
      set = Set_add_member(set, node_record_find_node(nodemgr, NUMBER, NODE_FROM_INT((int)i), Nil));
    }
    return set;
  }
  return Set_add_member(set, expr);
}

Set_t Set_make_from_union(NodeMgr_ptr nodemgr, node_ptr expr) {
  return set_add_union_leaves(Set_make_empty(), nodemgr, expr);
}

Set_t Set_make_from_iter(Set_t set, SetIter iter) {
  Set_t result = Set_make_empty();
  for (; !SetIter_is_end(iter); iter = SetIter_next(iter)) {
    result = Set_add_member(result, Set_get_member_at(set, iter));
  }
  return result;
}

Set_t Set_copy(const Set_t set) {
  if (Set_is_empty(set)) return Set_make_empty();
  if (set->holders != NULL) {
    *set->holders += 1;
    return set;
  }
  return set_create(NodeList_copy(set->members));
}

Set_t Set_freeze(Set_t set) {
  if (!Set_is_empty(set) && set->holders == NULL) {
    set->holders = ALLOC(int32_t, 1);
    core_assert(set->holders != NULL);
    *set->holders = 1;
  }
  return set;
}

boolean Set_is_frozen(const Set_t set) { return set != NULL && set->holders != NULL; }

void Set_release(Set_t set) {
  if (set == NULL) return;
  if (set->holders != NULL && *set->holders > 1) {
    *set->holders -= 1;
    return;
  }
  set_destroy(set);
}

void Set_release_set_of_sets(Set_t set) {
  for (SetIter i = Set_get_first_iter(set); !SetIter_is_end(i); i = SetIter_next(i)) {
    Set_release(SET(Set_get_member_at(set, i)));
  }
  Set_release(set);
}

/* ---------------------------------------------------------------------- */
/* Queries                                                                 */

boolean Set_is_empty(const Set_t set) {
  return set == NULL || set->members == NULL || NodeList_is_empty(set->members);
}

int Set_get_size(const Set_t set) {
  return Set_is_empty(set) ? 0 : NodeList_get_length(set->members);
}

boolean Set_is_singleton(const Set_t set) {
  core_assert(set != NULL);
  return Set_get_size(set) == 1;
}

boolean Set_is_member(const Set_t set, node_ptr element) {
  return !Set_is_empty(set) && NodeList_belongs_to(set->members, element);
}

boolean Set_contains(const Set_t set, const Set_t other) {
  if (set == other || Set_is_empty(other)) return true;
  if (Set_get_size(set) < Set_get_size(other)) return false;
  for (SetIter i = Set_get_first_iter(other); !SetIter_is_end(i); i = SetIter_next(i)) {
    if (!Set_is_member(set, Set_get_member_at(other, i))) return false;
  }
  return true;
}

boolean Set_equals(const Set_t set, const Set_t other) {
  if (set == other) return true;
  return Set_get_size(set) == Set_get_size(other) && Set_contains(set, other);
}

boolean Set_intersects(const Set_t set, const Set_t other) {
  if (Set_is_empty(set) || Set_is_empty(other)) return false;
  if (set == other) return true;
  for (SetIter i = Set_get_first_iter(set); !SetIter_is_end(i); i = SetIter_next(i)) {
    if (Set_is_member(other, Set_get_member_at(set, i))) return true;
  }
  return false;
}

SetIter Set_get_first_iter(const Set_t set) {
  return Set_is_empty(set) ? NodeList_end_iter() : NodeList_get_first_iter(set->members);
}

SetIter SetIter_next(const SetIter iter) { return NodeListIter_get_next(iter); }

boolean SetIter_is_end(const SetIter iter) { return NodeListIter_is_end(iter); }

node_ptr Set_get_member_at(const Set_t set, SetIter iter) {
  core_assert(set != NULL);
  return NodeList_get_elem_at(set->members, iter);
}

NodeList_ptr Set_to_node_list(const Set_t set) {
  if (set == NULL) return set_empty_list;
  if (set->members == NULL) set->members = NodeList_create();
  return set->members;
}

node_ptr Set_to_cons_list(const Set_t set, NodeMgr_ptr nodemgr) {
  node_ptr list = Nil;
  for (SetIter i = Set_get_first_iter(set); !SetIter_is_end(i); i = SetIter_next(i)) {
    list = node_record_cons(nodemgr, Set_get_member_at(set, i), list);
  }
  return list;
}

node_ptr Set_to_union(const Set_t set, NodeMgr_ptr nodemgr) {
  node_ptr result = Nil;
  for (SetIter i = Set_get_first_iter(set); !SetIter_is_end(i); i = SetIter_next(i)) {
    node_ptr member = Set_get_member_at(set, i);
    result = result == Nil ? member : node_record_find_node(nodemgr, UNION, member, result);
  }
  return result;
}

void Set_print(MasterPrinter_ptr printer, FILE* out, const Set_t set,
               Set_print_member_fn callback, void* arg) {
  fprintf(out, "{");
  for (SetIter i = Set_get_first_iter(set); !SetIter_is_end(i); i = SetIter_next(i)) {
    if (i != Set_get_first_iter(set)) fprintf(out, ", ");
    node_ptr member = Set_get_member_at(set, i);
    if (callback != NULL) callback(out, member, arg);
    else UtilsIO_fprint_node(printer, out, member);
  }
  fprintf(out, "}");
}

/* ---------------------------------------------------------------------- */
/* Changing operations                                                     */

Set_t Set_add_member(Set_t set, node_ptr element) {
  if (Set_is_empty(set)) {
    Set_release(set);
    return Set_make_singleton(element);
  }
  if (Set_is_member(set, element)) return set;
  set = set_for_change(set);
  NodeList_append(set->members, element);
  return set;
}

Set_t Set_add_members_from_list(Set_t set, const NodeList_ptr list) {
  for (NodeListIter i = NodeList_get_first_iter(list); !NodeListIter_is_end(i);
       i = NodeListIter_get_next(i)) {
    set = Set_add_member(set, NodeList_get_elem_at(list, i));
  }
  return set;
}

Set_t Set_remove_member(Set_t set, node_ptr element) {
  if (!Set_is_member(set, element)) return set;
  set = set_for_change(set);
  NodeList_remove_elem_at(set->members, NodeList_search(set->members, NULL, element));
  return set_release_if_empty(set);
}

Set_t Set_union(Set_t set, const Set_t other) {
  if (Set_is_empty(set)) {
    Set_release(set);
    return Set_copy(other);
  }
  if (Set_contains(set, other)) return set;
  set = set_for_change(set);
  for (SetIter i = Set_get_first_iter(other); !SetIter_is_end(i); i = SetIter_next(i)) {
    node_ptr member = Set_get_member_at(other, i);
    if (!NodeList_belongs_to(set->members, member)) NodeList_append(set->members, member);
  }
  return set;
}

Set_t Set_difference(Set_t set, const Set_t other) {
  if (!Set_intersects(set, other)) return set;
  if (set == other) {
    Set_release(set);
    return Set_make_empty();
  }
  set = set_for_change(set);
  NodeList_remove_elems(set->members, other->members, NULL, NULL);
  return set_release_if_empty(set);
}

Set_t Set_intersection(Set_t set, const Set_t other) {
  if (Set_is_empty(set) || Set_is_empty(other)) {
    Set_release(set);
    return Set_make_empty();
  }
  /* set minus (set minus other): the members of set that are in other, in
     set's order. */
  Set_t outside = Set_difference(Set_copy(set), other);
  if (Set_is_empty(outside)) return set;
  set = Set_difference(set, outside);
  Set_release(outside);
  return set;
}
