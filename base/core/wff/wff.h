/* The wff package: the services the expression layer adds to the
   environment (expression manager, master logic recognizer, the list of
   wff rewriter factories), plain constructors of temporal formulas, the
   negation normal form (NNF) of a formula, its temporal depth and the test
   for propositional formulas. */
#ifndef TESK_BASE_CORE_WFF_WFF_H
#define TESK_BASE_CORE_WFF_WFF_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

/* The layered symbol table of a model (symbol-table package). */
typedef struct SymbTable_TAG* SymbTable_ptr;

/* The services of the symbol table, its type checker and the model
   compiler that formulas and the specification rewriters use (see
   wffServices.h). The model compiler, above this package, installs them
   when its symbol-table package starts (SymbTablePkg_init); a service used
   before is an impossible case. */
typedef struct SymbLayer_TAG* SymbLayer_ptr;
typedef struct FlatHierarchy_TAG* FlatHierarchy_ptr;
typedef struct WffServices_TAG {
  boolean (*is_wellformed)(SymbTable_ptr st, node_ptr expr, node_ptr context);
  boolean (*is_typed)(SymbTable_ptr st, node_ptr expr, node_ptr context);
  boolean (*has_boolean_type)(SymbTable_ptr st, node_ptr expr, node_ptr context);
  boolean (*is_input_var)(SymbTable_ptr st, node_ptr name);
  boolean (*is_state_var)(SymbTable_ptr st, node_ptr name);
  boolean (*is_frozen_var)(SymbTable_ptr st, node_ptr name);
  boolean (*is_constant)(SymbTable_ptr st, node_ptr name);
  node_ptr (*get_fresh_symbol_name)(SymbTable_ptr st, const char* prefix);
  void (*declare_boolean_state_var)(KavloEnv_ptr env, SymbLayer_ptr layer, node_ptr name);
  node_ptr (*flatten_expanding_defines)(SymbTable_ptr st, node_ptr expr, node_ptr context);
  boolean (*depends_on_inputs_or_next)(SymbTable_ptr st, node_ptr expr);
  FlatHierarchy_ptr (*fh_create)(SymbTable_ptr st);
  void (*fh_destroy)(FlatHierarchy_ptr fh);
  SymbTable_ptr (*fh_get_symb_table)(FlatHierarchy_ptr fh);
  void (*fh_add_var)(FlatHierarchy_ptr fh, node_ptr name);
  void (*fh_add_init)(FlatHierarchy_ptr fh, node_ptr expr);
  void (*fh_add_invar)(FlatHierarchy_ptr fh, node_ptr expr);
  void (*fh_add_trans)(FlatHierarchy_ptr fh, node_ptr expr);
  void (*fh_mergeinto)(FlatHierarchy_ptr fh, FlatHierarchy_ptr other);
} WffServices;
void wff_set_services(const WffServices* services);

/* Key of the Slist of wff rewriter factories. */
#define ENV_WFF_REWRITER_LIST "ENV_WFF_REWRITER_LIST"
/* Key of the NNF memo, a handled hash of the environment. */
#define ENV_WFF_NNF_HASH "ewnh"

/* A wff rewriter (rewriters/WffRewriterBase.h) and the factories of the
   rewriter list: each returns a new rewriter for the environment. */
typedef struct WffRewriterBase_TAG* WffRewriterBase_ptr;
typedef WffRewriterBase_ptr (*WffRewriterFactory)(KavloEnv_ptr env);

/* Stores the expression manager, the master logic recognizer and the
   rewriter list (with the core rewriter's factory) in the environment. */
void wff_pkg_init(KavloEnv_ptr env);
/* Empties the NNF memo and removes and destroys what wff_pkg_init stored. */
void wff_pkg_quit(KavloEnv_ptr env);
/* Adds the factory (once) to the front of the rewriter list. */
void wff_pkg_add_rewriter(KavloEnv_ptr env, WffRewriterFactory factory);
void wff_pkg_remove_rewriter(KavloEnv_ptr env, WffRewriterFactory factory);

/* Plain constructors: only Wff_make_and and Wff_make_or simplify (by the
   truth constants); the others just find the node. */
node_ptr Wff_make_truth(NodeMgr_ptr nodemgr);
node_ptr Wff_make_falsity(NodeMgr_ptr nodemgr);
node_ptr Wff_make_not(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_and(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_or(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_implies(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_iff(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_next(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_opnext(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_opprec(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_opnotprecnot(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_globally(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_historically(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_eventually(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_once(NodeMgr_ptr nodemgr, node_ptr arg);
node_ptr Wff_make_until(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_since(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_releases(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
node_ptr Wff_make_triggered(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2);
/* arg under count OP_NEXT operators (count >= 0). */
node_ptr Wff_make_opnext_times(NodeMgr_ptr nodemgr, node_ptr arg, int count);

/* The NNF of the formula (Nil for Nil), memoised in the environment.
   Operators that have no place in a formula are an internal error. */
node_ptr Wff_to_nnf(KavloEnv_ptr env, node_ptr wff);
/* The number of nested LTL operators of a formula in NNF. */
int Wff_get_depth(KavloEnv_ptr env, node_ptr wff);
/* True when the formula is well formed and boolean in the context (Nil for
   none) and needs no temporal operator; NEXT is accepted only when
   allow_next is set. */
boolean Wff_is_propositional(SymbTable_ptr symb_table, node_ptr wff,
                             node_ptr context, boolean allow_next);

/* The NNF of wff, or of its negation when polarity is 0, memoised in
   memo under CONS(wff, polarity). */
node_ptr w2w_wff_mk_nnf(hash_ptr memo, NodeMgr_ptr nodemgr, node_ptr wff,
                        int polarity);
/* A CASE or IFTHENELSE formula as conjunctions and disjunctions; a FAILURE
   node is reported and taken as TRUE; any other node is returned. */
node_ptr w2w_wff_expand_case(KavloEnv_ptr env, node_ptr wff);

#endif
