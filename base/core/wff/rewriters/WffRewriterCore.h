/* The core wff rewriter ("Wff rewriter core"): handles every core node
   type (100 to 270) and Nil. */
#ifndef TESK_BASE_CORE_WFF_REWRITERS_WFFREWRITERCORE_H
#define TESK_BASE_CORE_WFF_REWRITERS_WFFREWRITERCORE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/wff/rewriters/WffRewriterBase.h"

/* A new core rewriter; the factory that the wff package registers. */
WffRewriterBase_ptr WffRewriterCore_create(KavloEnv_ptr env);

#endif
