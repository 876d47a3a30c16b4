/* Layout of the scalar FSM and the routines of the classes derived from
   it (the boolean FSM). */
#ifndef TESK_BASE_CORE_FSM_SEXPFSM_PRIVATE_H
#define TESK_BASE_CORE_FSM_SEXPFSM_PRIVATE_H

#include <unordered_map>

#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/Object_private.h"
#include "base/core/wff/ExprMgr.h"

/* A triple is the list CONS(init, CONS(invar, trans)) made of two fresh
   cells; its parts are shared expressions. */
typedef std::unordered_map<node_ptr, node_ptr> SexpFsmVarTable;

typedef struct SexpFsm_TAG {
  Object __parent__;

  SymbTable_ptr st;
  FlatHierarchy_ptr hierarchy;  /* the FSM's own copy */
  Set_t vars_set;               /* shared by reference */
  NodeList_ptr symbols;         /* built on first request, or null */
  SexpFsmVarTable* var_triples; /* variable -> triple */
  node_ptr const_triple;        /* the triple of no variable */
  int* triples_ref;             /* FSMs sharing the triples of var_triples */
  boolean inlining;
  boolean is_boolean;
} SexpFsm;

/* Fills the scalar part from a hierarchy (copied) and a variable set
   (shared), as SexpFsm_create does. When an error ends it, what it made is
   released and the error passes on; the record stays the caller's. */
void sexp_fsm_init(SexpFsm_ptr self, const FlatHierarchy_ptr hierarchy, const Set_t vars_set);
/* Releases everything the scalar part owns (not the record). */
void sexp_fsm_deinit(SexpFsm_ptr self);
/* Fills copy from self (the scalar part only). */
void sexp_fsm_copy_aux(const SexpFsm_ptr self, SexpFsm_ptr copy);

/* The environment of the FSM and the managers it builds with. */
KavloEnv_ptr sexp_fsm_get_environment(const SexpFsm_ptr self);
ExprMgr_ptr sexp_fsm_get_expr_manager(const SexpFsm_ptr self);
NodeMgr_ptr sexp_fsm_get_node_manager(const SexpFsm_ptr self);

/* Reports "Impossible to build a <kind> FSM with infinite precision
   variables" when a variable of the set has an infinite-precision type
   (integer, real, continuous, clock) or, with arrays, is a word- or
   integer-indexed array; then "Impossible to build a <kind> FSM with
   uninterpreted functions" when the table declares a function. */
void sexp_fsm_check_finite(const SymbTable_ptr st, const Set_t vars, boolean with_arrays,
                           const char* kind);

#endif
