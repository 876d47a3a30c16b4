/* The compile package: the compilation status, the FSM builder
   ("+1_fsm_builder"), the symbol-table package, the flattener, the formula
   dependencies, the predicate extractor and normaliser, and the table of
   node kinds that are not booleanizable ("+A_booleanize_hash"). */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEPKG_H
#define TESK_BASE_CORE_COMPILE_COMPILEPKG_H

#include "base/core/utils/KavloEnv.h"

/* Creates a compilation status and makes it the current one (cmps), then
   the compiler's services. */
void CompilePkg_init(const KavloEnv_ptr env);
/* Destroys the BDD, boolean and scalar FSMs still stored, the flat
   hierarchy and the compiler's services, then the current compilation
   status. Runs after the encodings are destroyed and before the
   decision-diagram manager is. */
void CompilePkg_quit(const KavloEnv_ptr env);

#endif
