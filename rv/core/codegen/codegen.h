/* The writers of a synthesised monitor automaton. */
#ifndef TESK_RV_CORE_CODEGEN_CODEGEN_H
#define TESK_RV_CORE_CODEGEN_CODEGEN_H

#include "rv/core/rvsynth/rv.h"

/* Writes the monitor automaton of the last synthesis to "<name>.dot", with
   the reset targets when the level is 3. 0, or 1 when there is no
   automaton or the file cannot be opened. */
int RV_generate_dot_code(RV_monitor_ptr monitor, const char* name, int level);

#endif
