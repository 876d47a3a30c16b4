/* The compile package: the compilation status, the symbol-table package,
   the flattener, the formula dependencies, the predicate extractor and
   normaliser, and the table of node kinds that are not booleanizable
   ("+A_booleanize_hash"). */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEPKG_H
#define TESK_BASE_CORE_COMPILE_COMPILEPKG_H

#include "base/core/utils/KavloEnv.h"

/* Creates the compilation status of the environment (replacing one left
   by an earlier set-up), then the compiler's services. */
void CompilePkg_init(const KavloEnv_ptr env);
/* Runs the model quit hook (the FSMs still stored and the FSM builder),
   destroys the flat hierarchy and the compiler's services, then the
   environment's compilation status. Runs after the encodings are destroyed
   and before the decision-diagram manager is. */
void CompilePkg_quit(const KavloEnv_ptr env);

/* What CompilePkg_quit destroys first, after its own message: the FSM
   package, above the compiler, installs the destruction of the FSMs built
   over the model and of the FSM builder when it starts (Fsm_init). */
typedef void (*CompilePkg_model_quit_fun)(const KavloEnv_ptr env);
void CompilePkg_set_model_quit_hook(CompilePkg_model_quit_fun fun);

#endif
