/* The Tesk package: the runtime-verification commands with the functions
   it installs into their hook slots. */
#ifndef TESK_RV_TESK_TESK_H
#define TESK_RV_TESK_TESK_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "rv/core/rvsynth/rv.h"

/* Registers the commands and installs the package's hooks. */
void Tesk_Init(KavloEnv_ptr env);
/* Removes the commands and puts every hook back to its default. */
void Tesk_Quit(KavloEnv_ptr env);
void Tesk_reset(KavloEnv_ptr env);

/* The code-generation hook: writes the monitor in the target language
   (compared without regard to case). The writer's result (0 on success;
   a failure is reported on the error stream), or -1 for a language this
   package does not know. */
int Tesk_generate_code(const char* language, RV_monitor_ptr monitor, const char* package,
                       const char* file, int level, boolean partial, bdd_ptr cube,
                       boolean booleanize);

#endif
