/* PSL properties as expression nodes.  A PslNode is a node_ptr seen through
   the PSL vocabulary: its type is a core type (AND, NOT, ATOM, CASE ...) or
   one of the PSL types 1001 to 1061 of node_types.h.  Every node built here
   is hash-consed unless said otherwise. */
#ifndef TESK_BASE_CORE_PARSER_PSL_PSLNODE_H
#define TESK_BASE_CORE_PARSER_PSL_PSLNODE_H

#include "base/core/cinit/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/node_types.h"
#include "base/core/utils/defs.h"

typedef node_ptr PslNode_ptr;
typedef int PslOp_t;

static inline PslNode_ptr PslNode_from_node(node_ptr n) { return n; }
static inline node_ptr PslNode_to_node(PslNode_ptr n) { return n; }

/* ------------------------------------------------------------ constructors */

PslNode_ptr psl_new_node(NodeMgr_ptr nodemgr, PslOp_t op, PslNode_ptr left,
                         PslNode_ptr right);
PslNode_ptr PslNode_new_context(NodeMgr_ptr nodemgr, PslNode_ptr context,
                                PslNode_ptr expr);
PslNode_ptr psl_node_make_true(NodeMgr_ptr nodemgr);
PslNode_ptr psl_node_make_false(NodeMgr_ptr nodemgr);
PslNode_ptr psl_node_make_number(NodeMgr_ptr nodemgr, int value);
PslNode_ptr psl_node_make_sere(NodeMgr_ptr nodemgr, PslNode_ptr expr);
PslNode_ptr psl_node_make_sere_concat(NodeMgr_ptr nodemgr, PslNode_ptr a, PslNode_ptr b);
PslNode_ptr psl_node_make_sere_star(NodeMgr_ptr nodemgr, PslNode_ptr expr);
PslNode_ptr psl_node_make_sere_compound(NodeMgr_ptr nodemgr, PslNode_ptr a, PslOp_t op,
                                        PslNode_ptr b);
PslNode_ptr psl_node_make_sere_2ampersand(NodeMgr_ptr nodemgr, PslNode_ptr a,
                                          PslNode_ptr b);
PslNode_ptr psl_node_make_extended_next(NodeMgr_ptr nodemgr, PslOp_t op, PslNode_ptr expr,
                                        PslNode_ptr when, PslNode_ptr condition);
PslNode_ptr psl_node_make_case(NodeMgr_ptr nodemgr, PslNode_ptr cond, PslNode_ptr then,
                               PslNode_ptr next);
/* FAILURE(COLON(interned message, kind)); the environment's strings intern
   the message. */
PslNode_ptr psl_node_make_failure(KavloEnv_ptr env, const char* message, int kind);
PslNode_ptr psl_node_make_cons(NodeMgr_ptr nodemgr, PslNode_ptr head, PslNode_ptr tail);
/* An unshared cell, given back with NodeMgr_free_node. */
PslNode_ptr psl_node_make_cons_new(NodeMgr_ptr nodemgr, PslNode_ptr head, PslNode_ptr tail);

/* --------------------------------------------------------------- accessors */

static inline PslOp_t psl_node_get_op(PslNode_ptr n) { return (PslOp_t)node_get_type(n); }
static inline PslNode_ptr psl_node_get_left(PslNode_ptr n) { return node_get_left(n); }
static inline PslNode_ptr psl_node_get_right(PslNode_ptr n) { return node_get_right(n); }
/* Only on unshared list cells. */
static inline void psl_node_set_left(PslNode_ptr n, PslNode_ptr v) { node_set_left(n, v); }
static inline void psl_node_set_right(PslNode_ptr n, PslNode_ptr v) { node_set_right(n, v); }

PslNode_ptr psl_node_sere_repeated_get_expr(PslNode_ptr e);
PslNode_ptr psl_node_sere_star_get_expr(PslNode_ptr e);
PslNode_ptr psl_node_sere_repeated_get_count(PslNode_ptr e);
PslNode_ptr psl_node_sere_star_get_count(PslNode_ptr e);
PslOp_t psl_node_sere_repeated_get_op(PslNode_ptr e);
PslNode_ptr psl_node_sere_compound_get_left(PslNode_ptr e);
PslNode_ptr psl_node_sere_compound_get_right(PslNode_ptr e);
PslNode_ptr psl_node_suffix_implication_get_premise(PslNode_ptr e);
PslNode_ptr psl_node_suffix_implication_get_consequence(PslNode_ptr e);
PslNode_ptr psl_node_sere_concat_get_left(PslNode_ptr e);
PslNode_ptr psl_node_sere_concat_get_right(PslNode_ptr e);
PslNode_ptr psl_node_sere_fusion_get_left(PslNode_ptr e);
PslNode_ptr psl_node_sere_fusion_get_right(PslNode_ptr e);
PslNode_ptr psl_node_cons_get_element(PslNode_ptr e);
PslNode_ptr psl_node_cons_get_next(PslNode_ptr e);
PslNode_ptr psl_node_get_ite_cond(PslNode_ptr e);
PslNode_ptr psl_node_get_ite_then(PslNode_ptr e);
PslNode_ptr psl_node_get_ite_else(PslNode_ptr e);
PslNode_ptr psl_node_get_case_cond(PslNode_ptr e);
PslNode_ptr psl_node_get_case_then(PslNode_ptr e);
PslNode_ptr psl_node_get_case_next(PslNode_ptr e);
PslNode_ptr psl_node_range_get_low(PslNode_ptr e);
PslNode_ptr psl_node_range_get_high(PslNode_ptr e);
int psl_node_number_get_value(PslNode_ptr e);
PslNode_ptr psl_node_extended_next_get_expr(PslNode_ptr e);
PslNode_ptr psl_node_extended_next_get_when(PslNode_ptr e);
PslNode_ptr psl_node_extended_next_get_condition(PslNode_ptr e);
PslNode_ptr psl_node_repl_prop_get_replicator(PslNode_ptr e);
PslNode_ptr psl_node_repl_prop_get_property(PslNode_ptr e);
PslNode_ptr psl_node_get_replicator_id(PslNode_ptr e);
PslNode_ptr psl_node_get_replicator_range(PslNode_ptr e);
PslNode_ptr psl_node_get_replicator_value_set(PslNode_ptr e);

/* ---------------------------------------------------------- kind predicates */

boolean psl_node_is_true(PslNode_ptr e);
boolean psl_node_is_false(PslNode_ptr e);
boolean psl_node_is_sere(PslNode_ptr e);
boolean psl_node_is_sere_braces(PslNode_ptr e);
boolean psl_node_is_sere_repeated(PslNode_ptr e);
boolean psl_node_is_sere_star(PslNode_ptr e);
boolean psl_node_is_sere_equal_rep(PslNode_ptr e);
boolean psl_node_is_sere_goto(PslNode_ptr e);
boolean psl_node_is_sere_plus(PslNode_ptr e);
boolean psl_node_is_sere_star_count(PslNode_ptr e);
boolean psl_node_is_sere_star_count_zero(PslNode_ptr e);
boolean psl_node_is_sere_star_void(PslNode_ptr e);
boolean psl_node_is_sere_plus_void(PslNode_ptr e);
boolean psl_node_is_sere_star_of_propositional(PslNode_ptr e);
boolean psl_node_is_sere_compound(PslNode_ptr e);
boolean psl_node_is_sere_compound_or(PslNode_ptr e);
boolean psl_node_is_sere_2ampersand(PslNode_ptr e);
boolean psl_node_is_sere_concat(PslNode_ptr e);
boolean psl_node_is_sere_fusion(PslNode_ptr e);
boolean psl_node_is_suffix_implication(PslNode_ptr e);
boolean psl_node_is_suffix_implication_weak(PslNode_ptr e);
boolean psl_node_is_suffix_implication_strong(PslNode_ptr e);
boolean psl_node_is_cons(PslNode_ptr e);
boolean psl_node_is_ite(PslNode_ptr e);
boolean psl_node_is_case(PslNode_ptr e);
boolean psl_node_is_range(PslNode_ptr e);
boolean psl_node_is_number(PslNode_ptr e);
boolean psl_node_is_word_number(PslNode_ptr e);
boolean psl_node_is_extended_next(PslNode_ptr e);
boolean psl_node_is_boolean_type(PslNode_ptr e);
boolean psl_node_is_infinite(PslNode_ptr e);
boolean psl_node_is_id(PslNode_ptr e);
boolean psl_node_is_leaf(PslNode_ptr e);
boolean psl_node_is_replicated_property(PslNode_ptr e);
boolean psl_node_is_replicator(PslNode_ptr e);

/* ------------------------------------------------------ fragment predicates */

boolean psl_node_is_boolean_expr(PslNode_ptr e, boolean next_allowed);
boolean psl_node_is_propositional(PslNode_ptr e);
boolean psl_node_is_next_propositional(PslNode_ptr e);
boolean psl_node_has_next(PslNode_ptr e);
boolean psl_node_is_obe(PslNode_ptr e);
boolean psl_node_is_sere_free(PslNode_ptr e);
boolean psl_node_is_propositional_sere(PslNode_ptr e);
boolean psl_node_is_next_propositional_sere(PslNode_ptr e);
PslNode_ptr psl_node_propositional_sere_get_expr(PslNode_ptr e);
boolean psl_node_is_sere_prop_chain(PslNode_ptr e);
boolean psl_node_is_sere_plain_chain(PslNode_ptr e);
boolean psl_node_is_sere_plain_concat(PslNode_ptr e);
boolean psl_node_sere_is_nonempty(PslNode_ptr e);
boolean psl_node_sere_has_no_repetition(PslNode_ptr e);

#endif
