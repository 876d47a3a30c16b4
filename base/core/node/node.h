/* Expression nodes: the record shape (node_record.h) shared by every
   expression, statement, type description and parse tree of the system,
   the node predicates and the operations on lists of CONS cells.

   Nodes are owned by a node manager (NodeMgr.h).  Hash-consed nodes
   (NodeMgr_find_node) are unique for their (type, left, right) triple and
   must never be changed; plain nodes (NodeMgr_new_node, NodeMgr_cons) are
   not shared and may be changed and given back. */
#ifndef TESK_BASE_CORE_NODE_NODE_H
#define TESK_BASE_CORE_NODE_NODE_H

#include <stdint.h>

#include "base/core/node/NodeMgr.h"
#include "base/core/utils/node_types.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"
#include "base/core/utils/node_record.h"

/* Only for nodes that are not shared. */
static inline void node_set_left(node_ptr n, node_ptr left) { n->left = left; }
static inline void node_set_right(node_ptr n, node_ptr right) { n->right = right; }
static inline void node_set_type(node_ptr n, int type) { n->type = (int16_t)type; }

/* Predicates on the type of a node (which must not be Nil). */
boolean node_is_failure(node_ptr n);
boolean node_is_leaf(node_ptr n);
boolean node_is_name(node_ptr n);
boolean node_is_relational(node_ptr n);
boolean node_is_temporal_op(node_ptr n);

/* Lists of CONS cells.  Results are fresh, unshared cells made with
   NodeMgr_cons unless said otherwise; elements are compared by pointer. */
typedef node_ptr (*NPFN)(node_ptr);
typedef node_ptr (*NPFNN)(node_ptr, node_ptr);
typedef node_ptr (*NPFND)(node_ptr, void*);
typedef void (*VPFN)(node_ptr);

node_ptr node_list_new(void);
boolean node_list_is_empty(node_ptr list);
boolean node_is_list(node_ptr n);
node_ptr node_list_prepend(NodeMgr_ptr mgr, node_ptr list, node_ptr elem);
int node_list_length(node_ptr list);
int node_list_contains(node_ptr elem, node_ptr list);
node_ptr node_list_last(node_ptr list);
/* Destructive: links second after the last cell of first. */
node_ptr node_list_append(node_ptr first, node_ptr second);
/* Destructive reversal in place; returns the new head. */
node_ptr node_list_reverse(node_ptr list);
node_ptr node_list_copy(NodeMgr_ptr mgr, node_ptr list);
node_ptr node_list_reverse_copy(NodeMgr_ptr mgr, node_ptr list);
node_ptr node_list_append_copy(NodeMgr_ptr mgr, node_ptr first, node_ptr second);
node_ptr node_list_map(NodeMgr_ptr mgr, NPFN fun, node_ptr list);
node_ptr node_list_map_with_data(NodeMgr_ptr mgr, NPFND fun, node_ptr list, void* data);
/* Pairs taken in step; stops at the end of first (second must be at least
   as long). */
node_ptr node_list_map2(NodeMgr_ptr mgr, NPFNN fun, node_ptr first, node_ptr second);
void node_list_walk(VPFN fun, node_ptr list);
node_ptr node_list_even_elements(NodeMgr_ptr mgr, node_ptr list);
node_ptr node_list_odd_elements(NodeMgr_ptr mgr, node_ptr list);
node_ptr node_list_difference(NodeMgr_ptr mgr, node_ptr removed, node_ptr list);
/* New list without elem; frees the cells of the old list. */
node_ptr node_list_delete_elem(NodeMgr_ptr mgr, node_ptr list, node_ptr elem);

static inline void node_ptr_swap(node_ptr& a, node_ptr& b) {
  node_ptr tmp = a;
  a = b;
  b = tmp;
}

/* Names. The ATOM of a text (interned first) and of an already interned
   string; the normalised name of name inside context; the context part of
   a name, or Nil. */
node_ptr Compile_atom_from_string(const KavloEnv_ptr env, const char* text);
node_ptr Compile_find_atom(const KavloEnv_ptr env, void* ustring);
node_ptr Compile_join_context_and_name(const KavloEnv_ptr env, node_ptr context, node_ptr name);
node_ptr Compile_get_name_context(const KavloEnv_ptr env, node_ptr name);

/* The node package: the environment's node manager, the master printers
   ("+(_wff_printer", "+)_iwff_printer", "+*_sexp_printer") and the
   normaliser slot ("++_normalizer"). */
void node_pkg_init(KavloEnv_ptr env);
void node_pkg_quit(KavloEnv_ptr env);

/* Debug output on the stream manager's output stream. */
int node_debug_print_wff(KavloEnv_ptr env, node_ptr n);
int node_debug_print_sexp(KavloEnv_ptr env, node_ptr n);
/* Prints the name of the type of n (see node_type_get_name). */
void node_print_type_name(KavloEnv_ptr env, node_ptr n);

#endif
