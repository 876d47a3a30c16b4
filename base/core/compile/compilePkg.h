/* The compile package: the compilation status, the symbol-table package,
   the flattener, the formula dependencies and the table of node kinds
   that are not booleanizable ("+A_booleanize_hash"). */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEPKG_H
#define TESK_BASE_CORE_COMPILE_COMPILEPKG_H

#include "base/core/cinit/KavloEnv.h"

/* Creates a compilation status and makes it the current one (cmps), then
   the compiler's services. */
void CompilePkg_init(const KavloEnv_ptr env);
/* Destroys the flat hierarchy and the compiler's services, then the
   current compilation status. */
void CompilePkg_quit(const KavloEnv_ptr env);

#endif
