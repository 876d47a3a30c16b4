/* The scalar FSM: the constraints of a flattened model over the model's
   own variables.

   The FSM works on its own copy of a flat hierarchy: its INIT, INVAR,
   TRANS, INPUT, URGENT, JUSTICE and COMPASSION are the FSM's. Beside it
   the FSM keeps, for every variable, the triple of its INIT, INVAR and
   TRANS parts (the constraints on init(v), v and next(v) together with
   the assignments to them), and the triple of the constraints that belong
   to no variable. Copies share the per-variable triples through a shared
   counter; the last FSM destroyed frees them.

   Every create or copy operation returns a new FSM that the caller
   destroys with SexpFsm_destroy. Expressions are hash-consed nodes; an
   absent constraint reads TRUE in the triples. */
#ifndef TESK_BASE_CORE_FSM_SEXPFSM_H
#define TESK_BASE_CORE_FSM_SEXPFSM_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

typedef struct SexpFsm_TAG* SexpFsm_ptr;
typedef struct MasterCompilePredicateNormaliser_TAG* MasterCompilePredicateNormaliser_ptr;
#define SEXP_FSM(x) ((SexpFsm_ptr)(x))
#define SEXP_FSM_CHECK_INSTANCE(x) core_assert(SEXP_FSM(x) != NULL)

/* ---- Life cycle ---- */
/* A new scalar FSM over a copy of the hierarchy; the variable set is shared
   by reference (Set_copy). */
SexpFsm_ptr SexpFsm_create(const FlatHierarchy_ptr hierarchy, const Set_t vars_set);
/* A copy through the FSM's virtual copy (a BoolSexpFsm copies as one). */
SexpFsm_ptr SexpFsm_copy(const SexpFsm_ptr self);
/* Destroys through the virtual finalize. */
void SexpFsm_destroy(SexpFsm_ptr self);
/* The environment's scalar FSM of the model, or null when none is stored. */
SexpFsm_ptr SexpFsm_get(const KavloEnv_ptr env);

/* A copy whose INIT, INVAR, TRANS, INPUT, JUSTICE and COMPASSION are each
   normalised by the master predicate normaliser. */
SexpFsm_ptr SexpFsm_create_predicate_normalised_copy(
    const SexpFsm_ptr self, MasterCompilePredicateNormaliser_ptr normaliser);

/* ---- Queries (the FSM's own objects, lent) ---- */
boolean SexpFsm_is_boolean(const SexpFsm_ptr self);
SymbTable_ptr SexpFsm_get_symb_table(const SexpFsm_ptr self);
FlatHierarchy_ptr SexpFsm_get_hierarchy(const SexpFsm_ptr self);
Set_t SexpFsm_get_vars(const SexpFsm_ptr self);
/* The node list behind the variable set (owned by the set). */
NodeList_ptr SexpFsm_get_vars_list(const SexpFsm_ptr self);
/* The FSM's variables followed by every DEFINE of the symbol table; built
   on first request and kept by the FSM. */
NodeList_ptr SexpFsm_get_symbols_list(const SexpFsm_ptr self);

node_ptr SexpFsm_get_init(const SexpFsm_ptr self);
node_ptr SexpFsm_get_invar(const SexpFsm_ptr self);
node_ptr SexpFsm_get_trans(const SexpFsm_ptr self);
node_ptr SexpFsm_get_input(const SexpFsm_ptr self);
node_ptr SexpFsm_get_urgent(const SexpFsm_ptr self);
/* A CONS list of expressions. */
node_ptr SexpFsm_get_justice(const SexpFsm_ptr self);
/* A CONS list of CONS(p, q) pairs. */
node_ptr SexpFsm_get_compassion(const SexpFsm_ptr self);

/* The parts of the variable's triple; TRUE for a variable the FSM does not
   hold. */
node_ptr SexpFsm_get_var_init(const SexpFsm_ptr self, node_ptr var_name);
node_ptr SexpFsm_get_var_invar(const SexpFsm_ptr self, node_ptr var_name);
node_ptr SexpFsm_get_var_trans(const SexpFsm_ptr self, node_ptr var_name);
/* TRUE, always. */
node_ptr SexpFsm_get_var_input(const SexpFsm_ptr self, node_ptr var_name);

/* True when INIT, INVAR, TRANS and INPUT are each absent or TRUE and
   JUSTICE and COMPASSION are empty. */
boolean SexpFsm_is_syntactically_universal(SexpFsm_ptr self);

/* ---- Changes ---- */
/* Merges the other FSM into this one: the variable sets are united, the
   triples conjoined part-wise, the hierarchies merged. Afterwards this FSM
   owns every triple it holds; the other stays the caller's. */
void SexpFsm_apply_synchronous_product(SexpFsm_ptr self, SexpFsm_ptr other);

/* The hierarchy's self-check, then every variable of the hierarchy must be
   one of the FSM's; otherwise an internal error "SexpFsm failed
   self-check.". */
void SexpFsm_self_check(const SexpFsm_ptr self);

#endif
