/* PSL properties as expression nodes.  A PslNode is a node_ptr seen through
   the PSL vocabulary: its type is a core type (AND, NOT, ATOM, CASE ...) or
   one of the PSL types 1001 to 1061 of node_types.h.  Every node built here
   is hash-consed unless said otherwise. */
#ifndef TESK_BASE_CORE_PARSER_PSL_PSLNODE_H
#define TESK_BASE_CORE_PARSER_PSL_PSLNODE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_types.h"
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
/* FAILURE(COLON(interned message, kind)), made by the environment's error
   manager (without a line). */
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
/* Strips from a, else from b, one PSL_SERE wrapper around a content that is
   not propositional, until both are the same node. */
boolean psl_node_sere_equal_modulo_braces(PslNode_ptr a, PslNode_ptr b);
/* The tree without the leaf (Nil when the tree is the leaf); a braced
   Boolean step is kept; equality is modulo braces. */
PslNode_ptr psl_node_sere_remove_leaf(NodeMgr_ptr nodemgr, PslNode_ptr tree,
                                      PslNode_ptr leaf);

/* ------------------------------------------------- concatenation chains */

/* First and last element of a chain of (wrapped) concatenations. */
PslNode_ptr psl_node_sere_concat_get_leftmost(PslNode_ptr e);
PslNode_ptr psl_node_sere_concat_get_rightmost(PslNode_ptr e);
/* The chain without its first element, rebuilt left-nested (Nil when the
   chain has one element). */
PslNode_ptr psl_node_sere_concat_cut_leftmost(NodeMgr_ptr nodemgr, PslNode_ptr e);

/* --------------------------------------------------------- identifiers */

/* Structural equality of ATOM, NUMBER, DOT and ARRAY names; any other kind
   is an internal fault. */
boolean psl_node_is_id_equal(PslNode_ptr a, PslNode_ptr b);
/* Reverses a list of unshared cells in place; returns the new head. */
PslNode_ptr psl_node_cons_reverse(PslNode_ptr list);

/* --------------------------------------------------------- replicators */

/* AND for forall, OR for forany. */
PslOp_t psl_node_get_replicator_join_op(PslNode_ptr replicator);
/* The values of the replicator's set in expansion order, as a list of
   unshared cells that the caller frees with NodeMgr_free_node.  Ranges are
   expanded; "boolean" gives FALSE, TRUE. */
PslNode_ptr psl_node_get_replicator_normalized_value_set(KavloEnv_ptr env,
                                                         PslNode_ptr replicator);
/* The expression with the identifier replaced by the value; field names
   (right of a DOT) and replicators are not touched. */
PslNode_ptr psl_node_subst_id(NodeMgr_ptr nodemgr, PslNode_ptr expr, PslNode_ptr id,
                              PslNode_ptr value, boolean replace);
/* The join (left-nested, in value order) of the instances of the property,
   one for each value of the replicator; Nil for an empty set or property. */
PslNode_ptr psl_node_expand_replicator(KavloEnv_ptr env, PslNode_ptr replicator,
                                       PslNode_ptr property, PslOp_t join);
/* The formula with every replicated property expanded. */
PslNode_ptr psl_node_expand_replicators(KavloEnv_ptr env, PslNode_ptr formula);

/* ------------------------------------------------------ SERE normalisation
   Rewrites a formula that passed psl_node_is_handled_psl into one without
   SERE kinds.  Each pass returns the rewritten tree and sets *changed when
   it rewrote something (the flag is never cleared). */

PslNode_ptr psl_node_sere_normalize(KavloEnv_ptr env, PslNode_ptr formula);
PslNode_ptr psl_node_sere_expand_star_counts(NodeMgr_ptr nodemgr, PslNode_ptr e);
PslNode_ptr psl_node_sere_rewrite_plus(NodeMgr_ptr nodemgr, PslNode_ptr e, boolean tail);
PslNode_ptr psl_node_remove_suffix_implication(NodeMgr_ptr nodemgr, PslNode_ptr e);
PslNode_ptr psl_node_sere_drop_trailing_star(NodeMgr_ptr nodemgr, PslNode_ptr e,
                                             boolean* changed);
PslNode_ptr psl_node_sere_rewrite_star(NodeMgr_ptr nodemgr, PslNode_ptr e, boolean tail,
                                       boolean* changed);
PslNode_ptr psl_node_sere_remove_ampersand(NodeMgr_ptr nodemgr, PslNode_ptr e,
                                           boolean* changed);
PslNode_ptr psl_node_sere_remove_2ampersand(NodeMgr_ptr nodemgr, PslNode_ptr e,
                                            boolean* changed);
PslNode_ptr psl_node_sere_remove_fusion(NodeMgr_ptr nodemgr, PslNode_ptr e,
                                        boolean* changed);
PslNode_ptr psl_node_sere_distribute_or(NodeMgr_ptr nodemgr, PslNode_ptr e,
                                        boolean* changed);
PslNode_ptr psl_node_sere_translate(NodeMgr_ptr nodemgr, PslNode_ptr e);
/* A chain of steps as nested conjunctions and strong nexts ending in the
   continuation (Nil for none). */
PslNode_ptr psl_node_sere_chain_to_ltl(NodeMgr_ptr nodemgr, PslNode_ptr chain,
                                       PslNode_ptr continuation);
/* The expression with the continuation attached to its special steps;
   *attached tells whether one took it. */
PslNode_ptr psl_node_attach_continuation(NodeMgr_ptr nodemgr, PslNode_ptr e,
                                         PslNode_ptr continuation, boolean* attached);
/* The first and the last step of a chain of concatenations and fusions. */
PslNode_ptr psl_node_sere_leftmost_leaf(PslNode_ptr e);
PslNode_ptr psl_node_sere_rightmost_leaf(PslNode_ptr e);

#endif
