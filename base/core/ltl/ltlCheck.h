/* LTL checking with the tableau: the negation of the formula is
   translated into a tableau module, flattened into a symbol layer of its
   own ("Artifacts Class") and composed with the property's BDD FSM; the
   property holds exactly when the product has no fair initial state. A
   failing property gets a lasso counterexample "LTL Counterexample" over
   the model's symbols.

   Protocol: Ltl_StructCheckLtlSpec_create, the setters, Ltl_CheckLtlSpec,
   Ltl_StructCheckLtlSpec_check, Ltl_StructCheckLtlSpec_print_result,
   Ltl_StructCheckLtlSpec_explain when the property fails,
   Ltl_StructCheckLtlSpec_destroy. Ltl_check_property runs it for one
   property. */
#ifndef TESK_BASE_CORE_LTL_LTLCHECK_H
#define TESK_BASE_CORE_LTL_LTLCHECK_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/ltl/ltl.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/trace/Trace.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/OStream.h"

typedef struct Ltl_StructCheckLtlSpec_TAG* Ltl_StructCheckLtlSpec_ptr;
#define LTL_STRUCTCHECKLTLSPEC(x) ((Ltl_StructCheckLtlSpec_ptr)(x))
#define LTL_STRUCTCHECKLTLSPEC_CHECK_INSTANCE(x) core_assert(LTL_STRUCTCHECKLTLSPEC(x) != NULL)

/* Checks the property, prints the verdict and, when it fails and the
   option counter_examples is on, the counterexample. Errors unwind to the
   caller's frame. */
void Ltl_check_property(const KavloEnv_ptr env, Prop_ptr prop);

/* A check of the property: its BDD FSM and a new tableau layer. */
Ltl_StructCheckLtlSpec_ptr Ltl_StructCheckLtlSpec_create(const KavloEnv_ptr env, Prop_ptr prop);
/* Removes the layer if still there, destroys the product FSM, the tableau
   boolean FSM and the rewriter (which needs the check to have run). */
void Ltl_StructCheckLtlSpec_destroy(Ltl_StructCheckLtlSpec_ptr self);

/* Builds the tableau and the product FSM. */
void Ltl_CheckLtlSpec(Ltl_StructCheckLtlSpec_ptr self);
/* Computes the fair initial states s0 of the product; sets the status. */
void Ltl_StructCheckLtlSpec_check(Ltl_StructCheckLtlSpec_ptr self);
/* The verdict line on the output stream. */
void Ltl_StructCheckLtlSpec_print_result(Ltl_StructCheckLtlSpec_ptr self);
/* A new counterexample over the symbols, owned by the caller. */
Trace_ptr Ltl_StructCheckLtlSpec_build_counter_example(Ltl_StructCheckLtlSpec_ptr self,
                                                       NodeList_ptr symbols);
/* Builds, registers and prints the counterexample; records its number in
   the property. */
void Ltl_StructCheckLtlSpec_explain(Ltl_StructCheckLtlSpec_ptr self, NodeList_ptr symbols);

/* Setters, effective between creation and Ltl_CheckLtlSpec. */
void Ltl_StructCheckLtlSpec_set_tableau_builder(Ltl_StructCheckLtlSpec_ptr self,
                                                Ltl_TableauBuilder builder);
void Ltl_StructCheckLtlSpec_set_second_tableau_builder(Ltl_StructCheckLtlSpec_ptr self,
                                                       Ltl_TableauBuilder builder);
void Ltl_StructCheckLtlSpec_set_negate_formula(Ltl_StructCheckLtlSpec_ptr self, boolean negate);
void Ltl_StructCheckLtlSpec_set_do_rewriting(Ltl_StructCheckLtlSpec_ptr self, boolean rewrite);

/* Getters; the objects stay the check's. */
bdd_ptr Ltl_StructCheckLtlSpec_get_s0(Ltl_StructCheckLtlSpec_ptr self);
node_ptr Ltl_StructCheckLtlSpec_get_spec_formula(Ltl_StructCheckLtlSpec_ptr self);
SymbTable_ptr Ltl_StructCheckLtlSpec_get_symb_table(Ltl_StructCheckLtlSpec_ptr self);
BddFsm_ptr Ltl_StructCheckLtlSpec_get_fsm(Ltl_StructCheckLtlSpec_ptr self);
BddEnc_ptr Ltl_StructCheckLtlSpec_get_bdd_enc(Ltl_StructCheckLtlSpec_ptr self);
BoolSexpFsm_ptr Ltl_StructCheckLtlSpec_get_tableau_bool_fsm(Ltl_StructCheckLtlSpec_ptr self);
/* A new BDD: s0 with the tableau variables quantified away. */
bdd_ptr Ltl_StructCheckLtlSpec_get_fair_model_states(Ltl_StructCheckLtlSpec_ptr self);

/* "LTL specification " and the property in the format. */
void Ltl_print_spec(OStream_ptr stream, Prop_ptr prop, int format);

/* BDD helpers (new references; the arguments are borrowed). */
/* States reachable from from under trans (a relation over current, input
   and next variables), from included. */
bdd_ptr ltl_forward_reachable(BddEnc_ptr enc, bdd_ptr from, bdd_ptr trans);
/* States that reach to under trans, to included. */
bdd_ptr ltl_backward_reachable(BddEnc_ptr enc, bdd_ptr trans, bdd_ptr to);
/* A CONS list of single states (first at the head, referenced) from a
   state of from to a state of to under trans; Nil when there is none. */
node_ptr ltl_build_path(BddEnc_ptr enc, bdd_ptr from, bdd_ptr to, bdd_ptr trans);
/* The fair states under justice and compassion, from the initial states. */
bdd_ptr ltl_compute_fair_states_compassion(BddFsm_ptr fsm, BddEnc_ptr enc);
/* A lasso through the fair states s0 as a state-input path, first state
   at the head (referenced); Nil when s0 is empty. */
node_ptr ltl_witness_compassion(BddFsm_ptr fsm, BddEnc_ptr enc, bdd_ptr s0);

/* Installs the LTL checker into the property verify operation; quit
   leaves it there (the slot serves every environment of the process). */
void Ltl_init(const KavloEnv_ptr env);
void Ltl_quit(const KavloEnv_ptr env);

#endif
