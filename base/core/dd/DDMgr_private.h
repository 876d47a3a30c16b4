/* Layout of DDMgr and the helpers its wrappers share. */
#ifndef TESK_BASE_CORE_DD_DDMGR_PRIVATE_H
#define TESK_BASE_CORE_DD_DDMGR_PRIVATE_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"

typedef struct DDMgr_TAG {
  EnvObject __parent__;
  DdKernel* dd;
} DDMgr;

static inline KavloEnv_ptr dd_env(DDMgr_ptr dd) { return EnvObject_get_environment(ENV_OBJECT(dd)); }

static inline ErrorMgr_ptr dd_errmgr(DDMgr_ptr dd)
{
  return ErrorMgr_get(dd_env(dd));
}

/* Writes a formatted line to the logger when "verbose_level" is above
   the level. */
void dd_log_above(DDMgr_ptr dd, int level, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

/* Reports a failed package operation; ends the command. */
[[noreturn]] static inline void dd_fail(DDMgr_ptr dd, const char* message)
{
  ErrorMgr_report_error(dd_errmgr(dd), "%s", message);
}

/* A package result handed to the caller: referenced, or reported when
   null. */
static inline DdEdge dd_result(DDMgr_ptr dd, DdEdge r, const char* message)
{
  if (r == NULL) dd_fail(dd, message);
  Kdd_IncRef(r);
  return r;
}

/* The same for a result computed from an intermediate the wrapper holds:
   the intermediate is released (after the result is referenced) whether
   or not the result could be made. */
static inline DdEdge dd_result_after(DDMgr_ptr dd, DdEdge r, DdEdge held, const char* message)
{
  if (r != NULL) Kdd_IncRef(r);
  Kdd_DecRefRecursive(dd->dd, held);
  if (r == NULL) dd_fail(dd, message);
  return r;
}

/* Runs op(acc, b) and replaces the referenced accumulator by its result. */
template <typename Op>
static inline void dd_accumulate(DDMgr_ptr dd, DdEdge* acc, DdEdge b, Op op, const char* message)
{
  DdEdge r = dd_result(dd, op(dd->dd, *acc, b), message);
  Kdd_DecRefRecursive(dd->dd, *acc);
  *acc = r;
}

#endif
