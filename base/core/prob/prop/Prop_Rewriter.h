/* The property rewriter: turns one LTL or invariant property that mentions
   input variables or next values (or, with the "always" kind, any of them)
   into an equivalent property over fresh monitor variables, declared in a
   symbol layer committed to the encodings, and builds for the rewritten
   property the FSMs the checker needs: the product of the property's FSMs
   with the monitor hierarchy. It runs no check itself.

   Every checker follows the same protocol: create, optionally set
   options, rewrite, check the rewritten property,
   Prop_Rewriter_update_original_property, destroy. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROP_REWRITER_H
#define TESK_BASE_CORE_PROB_PROP_PROP_REWRITER_H

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/prob/prop/Prop.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/wff/rewriters/WffRewriterBase.h"

typedef struct Prop_Rewriter_TAG* Prop_Rewriter_ptr;
#define PROP_REWRITER(x) ((Prop_Rewriter_ptr)(x))
#define PROP_REWRITER_CHECK_INSTANCE(x) core_assert(PROP_REWRITER(x) != NULL)

/* The FSMs to build for the rewritten property (a mask). */
#define PROP_REWRITER_FSM_SEXP 1
#define PROP_REWRITER_FSM_BOOL 2
#define PROP_REWRITER_FSM_BDD 4
#define PROP_REWRITER_FSM_BE 8

/* A rewriter for the property with its own layer (created when a rewriting
   needs it). method and kind are passed to the master wff rewriter;
   fsm_kinds is a mask of PROP_REWRITER_FSM_; enc is the encoding the layer
   is committed to (a BddEnc for the BDD kinds). The property is made to
   have the FSMs the kinds need first. */
Prop_Rewriter_ptr Prop_Rewriter_create(const KavloEnv_ptr env, Prop_ptr prop,
                                       WffRewriteMethod method, WffRewritingType kind,
                                       int fsm_kinds, BaseEnc_ptr enc);
/* The same with a layer chosen by the caller (not null: an external layer,
   which the rewriter never removes). */
Prop_Rewriter_ptr Prop_Rewriter_create_with_layer(const KavloEnv_ptr env, Prop_ptr prop,
                                                  WffRewriteMethod method,
                                                  WffRewritingType kind, int fsm_kinds,
                                                  BaseEnc_ptr enc, SymbLayer_ptr layer);
/* Destroys the rewriter, its rewritten property and monitor hierarchy, and
   removes the layer it made from the encodings and the symbol table.
   A rewriter with an external layer is left to its creator. Destroying a
   rewriter that was not updated stops the program. */
void Prop_Rewriter_destroy(Prop_Rewriter_ptr self);

/* The rewritten property (owned by the rewriter; index -1, status
   Prop_Unchecked). */
Prop_ptr Prop_Rewriter_rewrite(Prop_Rewriter_ptr self);
/* Copies the trace number and then the status of the rewritten property
   to the original; must follow a rewrite. */
void Prop_Rewriter_update_original_property(Prop_Rewriter_ptr self);

/* The monitor's flat hierarchy: null before the rewriting and when no
   rewriting was needed. */
FlatHierarchy_ptr Prop_Rewriter_get_flat_hierarchy(Prop_Rewriter_ptr self);
Prop_ptr Prop_Rewriter_get_original_property(Prop_Rewriter_ptr self);

/* Options, read when rewriting. */
void Prop_Rewriter_use_model_class(Prop_Rewriter_ptr self);
void Prop_Rewriter_use_artifacts_class(Prop_Rewriter_ptr self);
void Prop_Rewriter_set_initially_true(Prop_Rewriter_ptr self);
void Prop_Rewriter_set_initially_false(Prop_Rewriter_ptr self);
void Prop_Rewriter_set_negation(Prop_Rewriter_ptr self);
void Prop_Rewriter_unset_negation(Prop_Rewriter_ptr self);

#endif
