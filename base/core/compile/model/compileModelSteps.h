/* The model-building steps: reading the model, and turning the flattened
   model into the objects the model checkers use: the encodings of the
   variables, the scalar FSM, the boolean FSM and the BDD FSM (flattening is
   the compiler's: compileFlatten.h). Each stores its result in the
   environment and marks its step done in the compilation status; none
   checks its preconditions (the commands do, with the checks of
   cmp_struct.h). */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_COMPILEMODELSTEPS_H
#define TESK_BASE_CORE_COMPILE_MODEL_COMPILEMODELSTEPS_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/trans/TransType.h"
#include "base/core/utils/defs.h"

/* Name of the layer in which booleanisation declares the variables that
   determinise the boolean model. */
#define DETERM_LAYER_NAME "determ"

/* Reads the model file (the option input_file when the name is null, else
   the name, which is stored in input_file), prints the syntax errors the
   parser recorded, and returns 0; a failing parse ends the error with
   status 1. */
int App_read_model(KavloEnv_ptr env, const char* filename);

/* Creates the boolean encoding ("+9_bool_enc") and the BDD encoding
   ("+:_bdd_enc", initial order from the file when one is named) and
   commits the layer "model" to both; with only_if_enums, to the BDD
   encoding only when the model has an enumerative variable or a constant.
   Errors travel to the caller's frame once what the call did is undone
   (the encodings it created destroyed, its commit withdrawn), so that it
   can be tried again. Returns 0. */
int Compile_encode_variables(KavloEnv_ptr env, const char* input_order_file_name,
                             boolean only_if_enums);

/* Builds the scalar FSM of the flat hierarchy over the state, input and
   frozen variables of the layer "model" and stores it under
   "+5_sexp_fsm". Errors travel to the caller's frame. Returns 0. */
int Compile_create_flat_model(KavloEnv_ptr env);

/* Builds the boolean FSM of the scalar FSM in a new layer "determ" and
   stores it under "+6_bool_fsm"; dynamic reordering is off meanwhile.
   On an error the layer is removed, reordering restored and the error
   raised again. A later (forced) call reuses the layer "determ" of the
   first; an error then leaves it as it was. Returns 0. */
int Compile_create_boolean_model(KavloEnv_ptr env);

/* Builds the BDD FSM (the scalar FSM first when none is stored) and stores
   it under "+7_bdd_fsm". A partition method other than TRANS_TYPE_INVALID
   is stored in the option "partition_method" first. Returns 0, or 1 when
   the construction raised an error (reported where it was raised). */
int Compile_build_model(KavloEnv_ptr env, TransType partition_method);

#endif
