/* The start-up of the tool: core initialisation, reset and shut-down, the
   core main routine, batch mode and model reading, and the tool's own
   data and banner. These routines call every package of the tool, so they
   live above all of them, in this library; the tool data record, the
   command-line table and the preprocessors are in base/core/cinit. */
#ifndef TESK_APP_APP_H
#define TESK_APP_APP_H

#include <stdio.h>

#include "base/core/cinit/cinit.h"

/* Fills the tool data record with the core defaults (the core batch
   routine included); called once, before anything else. */
void KavloCore_init_data(void);

/* Brings the core packages up, then the shell's tables, then the front
   end's init/quit pairs ([0] init, [1] quit) in array order; a copy of the
   pairs is kept for KavloCore_quit and KavloCore_reset. */
void KavloCore_init(KavloEnv_ptr env, FP_V_E funs[][2], int num_funs);
/* Quits the pairs in reverse order, removes the shell's tables, quits the
   core packages and frees the tool data with its command-line table. */
void KavloCore_quit(KavloEnv_ptr env);
/* Restarts the model-dependent packages and the front end's pairs,
   keeping streams, logger, strings, options, error manager, timers, the
   shell's tables and the tool data. */
void KavloCore_reset(KavloEnv_ptr env);

/* The core add-ons, the first pair of the entry point. */
void KavloCore_addons_init(KavloEnv_ptr env);
void KavloCore_addons_quit(KavloEnv_ptr env);

/* The core main routine: reads the command line, then runs batch or
   interactive mode. Stores the exit status; true when the caller must shut
   the core down with KavloCore_quit. */
boolean KavloCore_main(KavloEnv_ptr env, int argc, char** argv, int* status);

/* The core batch routine (the default of the tool data) and the tool's,
   which also refuses models with infinite domains. Every failure ends the
   process with exit status 1. */
void KavloCore_batch(KavloEnv_ptr env);
void tesk_batch(KavloEnv_ptr env);

/* The tool: its values over the core defaults of the tool data, and its
   banner. */
void tesk_init_tool_data(void);
void tesk_print_banner(FILE* file);

#endif
