/* Lists of CONS cells. */
#include "base/core/node/node.h"

/* Builds lists front to back: each new cell is linked after the last. */
namespace {
class ListBuilder {
 public:
  explicit ListBuilder(NodeMgr_ptr mgr) : mgr_(mgr), head_(Nil), tail_(&head_) {}
  void add(node_ptr elem) {
    node_ptr cell = NodeMgr_cons(mgr_, elem, Nil);
    *tail_ = cell;
    tail_ = &cell->right;
  }
  node_ptr list() const { return head_; }

 private:
  NodeMgr_ptr mgr_;
  node_ptr head_;
  node_ptr* tail_;
};
}  // namespace

node_ptr node_list_new(void) { return Nil; }

boolean node_list_is_empty(node_ptr list) { return list == Nil; }

boolean node_is_list(node_ptr n) {
  for (; n != Nil; n = n->right) {
    if (n->type != CONS) return false;
  }
  return true;
}

node_ptr node_list_prepend(NodeMgr_ptr mgr, node_ptr list, node_ptr elem) {
  return NodeMgr_cons(mgr, elem, list);
}

int node_list_length(node_ptr list) {
  int length = 0;
  for (; list != Nil; list = list->right) ++length;
  return length;
}

int node_list_contains(node_ptr elem, node_ptr list) {
  for (; list != Nil; list = list->right) {
    if (list->left == elem) return 1;
  }
  return 0;
}

node_ptr node_list_last(node_ptr list) {
  core_assert(list != Nil);
  while (list->right != Nil) list = list->right;
  return list->left;
}

node_ptr node_list_append(node_ptr first, node_ptr second) {
  if (first == Nil) return second;
  node_ptr last = first;
  while (last->right != Nil) last = last->right;
  last->right = second;
  return first;
}

node_ptr node_list_reverse(node_ptr list) {
  node_ptr reversed = Nil;
  while (list != Nil) {
    node_ptr rest = list->right;
    list->right = reversed;
    reversed = list;
    list = rest;
  }
  return reversed;
}

node_ptr node_list_copy(NodeMgr_ptr mgr, node_ptr list) {
  ListBuilder result(mgr);
  for (; list != Nil; list = list->right) result.add(list->left);
  return result.list();
}

node_ptr node_list_reverse_copy(NodeMgr_ptr mgr, node_ptr list) {
  node_ptr result = Nil;
  for (; list != Nil; list = list->right) result = NodeMgr_cons(mgr, list->left, result);
  return result;
}

node_ptr node_list_append_copy(NodeMgr_ptr mgr, node_ptr first, node_ptr second) {
  ListBuilder result(mgr);
  for (; first != Nil; first = first->right) result.add(first->left);
  for (; second != Nil; second = second->right) result.add(second->left);
  return result.list();
}

node_ptr node_list_map(NodeMgr_ptr mgr, NPFN fun, node_ptr list) {
  ListBuilder result(mgr);
  for (; list != Nil; list = list->right) result.add(fun(list->left));
  return result.list();
}

node_ptr node_list_map_with_data(NodeMgr_ptr mgr, NPFND fun, node_ptr list, void* data) {
  ListBuilder result(mgr);
  for (; list != Nil; list = list->right) result.add(fun(list->left, data));
  return result.list();
}

node_ptr node_list_map2(NodeMgr_ptr mgr, NPFNN fun, node_ptr first, node_ptr second) {
  ListBuilder result(mgr);
  for (; first != Nil; first = first->right, second = second->right) {
    core_assert(second != Nil); /* second shorter than first */
    result.add(fun(first->left, second->left));
  }
  return result.list();
}

void node_list_walk(VPFN fun, node_ptr list) {
  for (; list != Nil; list = list->right) fun(list->left);
}

/* The elements at the positions of the given parity (0 even, 1 odd). */
static node_ptr node_list_elements_of_parity(NodeMgr_ptr mgr, node_ptr list, int parity) {
  ListBuilder result(mgr);
  for (int pos = 0; list != Nil; list = list->right, ++pos) {
    if (pos % 2 == parity) result.add(list->left);
  }
  return result.list();
}

node_ptr node_list_even_elements(NodeMgr_ptr mgr, node_ptr list) {
  return node_list_elements_of_parity(mgr, list, 0);
}

node_ptr node_list_odd_elements(NodeMgr_ptr mgr, node_ptr list) {
  return node_list_elements_of_parity(mgr, list, 1);
}

node_ptr node_list_difference(NodeMgr_ptr mgr, node_ptr removed, node_ptr list) {
  ListBuilder result(mgr);
  for (; list != Nil; list = list->right) {
    if (!node_list_contains(list->left, removed)) result.add(list->left);
  }
  return result.list();
}

node_ptr node_list_delete_elem(NodeMgr_ptr mgr, node_ptr list, node_ptr elem) {
  node_ptr removed = NodeMgr_cons(mgr, elem, Nil);
  node_ptr result = node_list_difference(mgr, removed, list);
  NodeMgr_free_list(mgr, list);
  NodeMgr_free_node(mgr, removed);
  return result;
}
