/* The predicate package: set-up and shut-down of the predicate extractor
   and of the predicate normaliser (their factory lists in the
   environment). Run by the compile package's set-up and shut-down. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PNE_H
#define TESK_BASE_CORE_COMPILE_PNE_PNE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/pne/PredicateExtractor.h"
#include "base/core/compile/pne/PredicateNormaliser.h"

/* Registers the extractor core, then the normaliser core. */
void PnePkg_init(const KavloEnv_ptr env);
/* Clears the extractor's list, then the normaliser's. */
void PnePkg_quit(const KavloEnv_ptr env);

#endif
