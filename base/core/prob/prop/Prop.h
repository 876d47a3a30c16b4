/* A property: one specification to be checked against the model (CTL,
   LTL, PSL, invariant or quantitative), with its verification status, its
   numeric result, the number of its counterexample trace, an optional
   name, its cone of influence and the finite-state machines on which it is
   checked.

   A property is a Problem; the property database (PropDbAccessor.h) gives
   it its index. Its formula is, as a rule, a CONTEXT node whose left child
   is the module-instance context (Nil for the main module) and whose right
   child is the formula body. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROP_H
#define TESK_BASE_CORE_PROB_PROP_PROP_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/prob/prop/Problem.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

typedef struct Prop_TAG* Prop_ptr;

#define PROP(x) ((Prop_ptr)(x))
#define PROP_CHECK_INSTANCE(x) core_assert(PROP(x) != NULL)

/* The finite-state machines a property is checked on. */
typedef struct SexpFsm_TAG* SexpFsm_ptr;
typedef struct BoolSexpFsm_TAG* BoolSexpFsm_ptr;
typedef struct BddFsm_TAG* BddFsm_ptr;
typedef struct BeFsm_TAG* BeFsm_ptr;

/* Property types; the first value only marks the start of the range. */
typedef enum Prop_Type_TAG : int {
  Prop_Prop_Type_First = 100,
  Prop_NoType = 101,
  Prop_Ctl = 102,
  Prop_Ltl = 103,
  Prop_Psl = 104,
  Prop_Invar = 105,
  Prop_Compute = 106,
  Prop_CompId = 107
} Prop_Type;

typedef enum Prop_Status_TAG : int {
  Prop_NoStatus = 0,
  Prop_Unchecked = 1,
  Prop_True = 2,
  Prop_False = 3,
  Prop_Number = 4
} Prop_Status;

/* Values of the number of a quantitative property besides its result. */
#define PROP_NUMBER_UNDEFINED -3
#define PROP_NUMBER_UNCHECKED -2
#define PROP_NUMBER_INFINITE -1

/* Print formats of Prop_print (the option prop_print_method). */
#define PROP_PRINT_FMT_FORMULA 0
#define PROP_PRINT_FMT_FORMULA_TRUNC 1
#define PROP_PRINT_FMT_INDEX 2
#define PROP_PRINT_FMT_NAME 3

/* Formats of Prop_print_db and of the property database's listings. */
#define PROP_DB_PRINT_FMT_TABULAR 0
#define PROP_DB_PRINT_FMT_XML 1

/* ---------------------------------------------------- creation and copy */

/* Index 0, formula and name Nil, empty cone, type Prop_NoType, status
   Prop_NoStatus, number PROP_NUMBER_UNCHECKED, trace 0, no FSMs. */
Prop_ptr Prop_create(const KavloEnv_ptr env);
/* Prop_create, then index -1, the formula and the type, status
   Prop_Unchecked. */
Prop_ptr Prop_create_partial(const KavloEnv_ptr env, node_ptr formula, Prop_Type type);
/* The property parsed from the text as a formula of the type (index 0,
   status Prop_NoStatus), or null after a message on the error stream.
   Types Prop_NoType and Prop_CompId are impossible requests (exit 4). */
Prop_ptr Prop_create_from_string(const KavloEnv_ptr env, const char* text, Prop_Type type);
/* A new Set holding one Prop_create_partial property of the type per
   element of the CONS list of formulas. */
Set_t prop_create_set_from_list(const KavloEnv_ptr env, node_ptr list, Prop_Type type);
/* A new property with every field of this one (holder count 0). */
Prop_ptr Prop_copy(const Prop_ptr self);
/* Destroys the property unless a database still holds it. */
void Prop_destroy(Prop_ptr self);

KavloEnv_ptr Prop_get_environment(const Prop_ptr self);

/* ------------------------------------------------------------ accessors */

int Prop_get_index(const Prop_ptr self);
void Prop_set_index(Prop_ptr self, int index);
Prop_Type Prop_get_type(const Prop_ptr self);
Prop_Status Prop_get_status(const Prop_ptr self);
void Prop_set_status(Prop_ptr self, Prop_Status status);
int Prop_get_number(const Prop_ptr self);
void Prop_set_number(Prop_ptr self, int number);
void Prop_set_number_infinite(Prop_ptr self);
void Prop_set_number_undefined(Prop_ptr self);
int Prop_get_trace(const Prop_ptr self);
void Prop_set_trace(Prop_ptr self, int trace);
node_ptr Prop_get_name(const Prop_ptr self);
void Prop_set_name(Prop_ptr self, node_ptr name);
/* The cone is shared with copies and never released by the property. */
Set_t Prop_get_cone(const Prop_ptr self);
void Prop_set_cone(Prop_ptr self, Set_t cone);
SexpFsm_ptr Prop_get_scalar_sexp_fsm(const Prop_ptr self);
BoolSexpFsm_ptr Prop_get_bool_sexp_fsm(const Prop_ptr self);
BddFsm_ptr Prop_get_bdd_fsm(const Prop_ptr self);
BeFsm_ptr Prop_get_be_fsm(const Prop_ptr self);

/* ---------------------------------------------------------------- texts */

/* New strings, freed by the caller. */
char* Prop_get_name_as_string(const Prop_ptr self);
char* Prop_get_number_as_string(const Prop_ptr self);
/* The context printed, or "Main" without one. */
char* Prop_get_context_text(const Prop_ptr self);
/* The formula body without its context. */
char* Prop_get_text(const Prop_ptr self);
/* Constant strings. */
const char* Prop_get_status_as_string(const Prop_ptr self);
const char* Prop_get_type_as_string(const Prop_ptr self);

const char* PropType_to_string(const Prop_Type type);
int PropType_to_node_type(const Prop_Type type);
const char* PropType_to_parsing_string(const Prop_Type type);

/* ------------------------------------------------------- formula views */

node_ptr Prop_get_expr(const Prop_ptr self);
/* PSL converted to its LTL or CTL core, bounded operators unrolled, then
   simplified. */
node_ptr Prop_get_expr_core(const Prop_ptr self);
/* The same without unrolling the bounded operators. */
node_ptr Prop_get_simplified_expr_core(const Prop_ptr self);
/* The formula simplified; PSL only has its replicators expanded. */
node_ptr Prop_get_simplified_expr(const Prop_ptr self);
/* Prop_get_expr_core with a CONTEXT body flattened in its context. */
node_ptr Prop_get_flat_expr(const Prop_ptr self, SymbTable_ptr symb_table);
boolean Prop_is_psl_ltl(const Prop_ptr self);
boolean Prop_is_psl_ctl(const Prop_ptr self);

/* ------------------------------------------------------------- printing */

/* One of the PROP_PRINT_FMT_ formats. */
void Prop_print(const Prop_ptr self, OStream_ptr stream, int format);
void prop_print_to_file(FILE* file, const Prop_ptr self, int format);
/* PROP_DB_PRINT_FMT_TABULAR or PROP_DB_PRINT_FMT_XML. */
void Prop_print_db(const Prop_ptr self, OStream_ptr stream, int format);

/* ------------------------------------------------------------ FSMs */

/* Store a copy of the FSM (null clears the slot); the caller keeps its
   own. The FSM held before is destroyed. */
void Prop_set_scalar_sexp_fsm(Prop_ptr self, SexpFsm_ptr fsm);
void Prop_set_bool_sexp_fsm(Prop_ptr self, BoolSexpFsm_ptr fsm);
void Prop_set_bdd_fsm(Prop_ptr self, BddFsm_ptr fsm);
/* The same, taking the FSM itself when duplicate is false (the property
   then owns it). */
void prop_set_scalar_sexp_fsm(Prop_ptr self, SexpFsm_ptr fsm, boolean duplicate);
void prop_set_bool_sexp_fsm(Prop_ptr self, BoolSexpFsm_ptr fsm, boolean duplicate);
void prop_set_bdd_fsm(Prop_ptr self, BddFsm_ptr fsm, boolean duplicate);
void prop_set_be_fsm(Prop_ptr self, BeFsm_ptr fsm, boolean duplicate);
void Prop_set_be_fsm(Prop_ptr self, BeFsm_ptr fsm);
/* Stores a copy of each FSM of the environment that exists: the scalar,
   the boolean and the BDD FSM of the model. */
void Prop_set_environment_fsms(const KavloEnv_ptr env, Prop_ptr self);
/* The FSM the property is checked on (the property's own, not a copy):
   restricted to the cone of influence first when the option
   cone_of_influence is on; the environment's FSMs when the property has
   none of the kind yet. Null when neither exists. */
SexpFsm_ptr Prop_compute_sexp_fsm(const KavloEnv_ptr env, Prop_ptr self);
BddFsm_ptr Prop_compute_bdd_fsm(const KavloEnv_ptr env, Prop_ptr self);
BeFsm_ptr Prop_compute_be_fsm(const KavloEnv_ptr env, Prop_ptr self);
/* Restrict the model to the property's cone of influence: the scalar FSM
   of the cone, then (for the BDD form) its BDD FSM, each built once. */
void Prop_apply_coi_for_sexp(const KavloEnv_ptr env, Prop_ptr self);
void Prop_apply_coi_for_bdd(const KavloEnv_ptr env, Prop_ptr self);
/* Restricts the model to the cone (over a layer of its own for the
   determinisation variables) and builds the BE FSM of the restriction. */
void Prop_apply_coi_for_bmc(const KavloEnv_ptr env, Prop_ptr self);
/* Removes the layer of the restriction from the encodings and the symbol
   table. */
void Prop_destroy_coi_for_bmc(Prop_ptr self);
/* The symbol table of the encoding behind the BDD FSM, else that of the
   scalar FSM, else null. */
SymbTable_ptr Prop_get_symb_table(const Prop_ptr self);

/* ------------------------------------------------ checking, conversion */

/* The checkers of the verify operation. This package does not hold them:
   the model-checking packages above it install one function per slot when
   they start (and may remove it with null). A property whose checker slot
   is empty cannot be verified: Prop_verify then ends with an internal
   error naming the missing checker, the status left Prop_Unchecked.

     PROP_CHECKER_CTL          CTL properties, and PSL ones of the CTL subset
     PROP_CHECKER_CTL_AG_ONLY  the same when the options ag_only_search and
                               forward_search are both on
     PROP_CHECKER_LTL          LTL properties, and PSL ones of the LTL subset
     PROP_CHECKER_INVAR        invariants
     PROP_CHECKER_COMPUTE      quantitative properties

   The slots are shared by every environment of the process: a checker
   takes the environment of the run as its first argument. */
typedef enum Prop_CheckerKind_TAG {
  PROP_CHECKER_CTL = 0,
  PROP_CHECKER_CTL_AG_ONLY,
  PROP_CHECKER_LTL,
  PROP_CHECKER_INVAR,
  PROP_CHECKER_COMPUTE,
  PROP_CHECKER_COUNT
} Prop_CheckerKind;

/* Checks one property: sets its status (and number, trace). */
typedef void (*Prop_checker_fun)(const KavloEnv_ptr env, Prop_ptr prop);

/* Installs the checker of the slot (null empties it). */
void Prop_set_checker(Prop_CheckerKind kind, Prop_checker_fun checker);
/* The checker installed in the slot, or null. */
Prop_checker_fun Prop_get_checker(Prop_CheckerKind kind);

/* Checks the property when it is Prop_Unchecked. */
void Prop_verify(Prop_ptr self);
/* A new invariant property for AG p (CTL) or G p (LTL) with p
   propositional, else null. */
Prop_ptr Prop_convert_to_invar(Prop_ptr self);
/* 0 when the property has the type, else 1 after a message. */
int Prop_check_type(const Prop_ptr self, Prop_Type type);

/* The error of a property that mentions input variables where they are
   not allowed: the location, "Property contains input variables:\n" and
   the property's database line, then the error is raised. */
[[noreturn]] void ErrorMgr_error_property_contains_input_vars(ErrorMgr_ptr errmgr,
                                                              const Prop_ptr prop);

/* True when the formula must be rewritten before checking (it mentions
   input variables or next values where the checkers do not allow them);
   always false for PSL. */
boolean Prop_needs_rewriting(SymbTable_ptr symb_table, const Prop_ptr self);

/* A new Set: the cone of influence in the hierarchy of the variables the
   formula and the hierarchy's fairness constraints depend on. The
   property's own cone is not changed. */
Set_t Prop_compute_cone(const Prop_ptr self, FlatHierarchy_ptr hierarchy,
                        SymbTable_ptr symb_table);

#endif
