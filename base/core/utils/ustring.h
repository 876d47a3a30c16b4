/* The string package: the run's shared string manager, stored in the
   environment under "+#_ustring_manager". */
#ifndef TESK_BASE_CORE_UTILS_USTRING_H
#define TESK_BASE_CORE_UTILS_USTRING_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/UStringMgr.h"

void ustring_pkg_init(KavloEnv_ptr env);
void ustring_pkg_quit(KavloEnv_ptr env);

#endif
