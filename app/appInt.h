/* Helpers shared by the files of the start-up library. */
#ifndef TESK_APP_APPINT_H
#define TESK_APP_APPINT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

static inline StreamMgr_ptr app_streams(KavloEnv_ptr env)
{
  return StreamMgr_get(env);
}

static inline Logger_ptr app_logger(KavloEnv_ptr env)
{
  return Logger_get(env);
}

#endif
