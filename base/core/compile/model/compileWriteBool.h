/* The boolean model of a boolean FSM written as ZDL text, with the
   conventions of the flattened-model writers (compileWrite.h). */
#ifndef TESK_BASE_CORE_COMPILE_MODEL_COMPILEWRITEBOOL_H
#define TESK_BASE_CORE_COMPILE_MODEL_COMPILEWRITEBOOL_H

#include <stdio.h>

#include "base/core/compile/compileWrite.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"

/* --------------------------------------------------------- boolean models */

/* The boolean model of the FSM over the layers of the list (SymbLayer_ptr
   elements): boolean variables declared, scalar and word variables written
   as DEFINEs of their bit encoding, the FSM's constraints, and the
   specifications of its hierarchy booleanised, with the introduced DEFINEs
   and DAG statistics. A determinisation layer is created for the call,
   appended to the list and removed (destroyed) at the end: the caller must
   not use the list's last element afterwards. */
void Compile_write_boolean_model(const KavloEnv_ptr env, FILE* out, BddEnc_ptr enc,
                                 NodeList_ptr layers, const char* fsm_name, BoolSexpFsm_ptr fsm,
                                 boolean force_flattening);

/* Declarations and constraints of the boolean FSM only, without the
   daggifier. */
void Compile_write_boolean_fsm(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                               NodeList_ptr layers, const char* fsm_name, BoolSexpFsm_ptr fsm,
                               boolean force_flattening);

#endif
