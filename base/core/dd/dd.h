/* The decision-diagram services of an environment: the manager (under
   "+2_dd_manager") and the variables handler (under "+3_dd_vars_hand"),
   the option triggers that follow dynamic reordering, and the bodies of the
   commands on reordering, package parameters and statistics. */
#ifndef TESK_BASE_CORE_DD_DD_H
#define TESK_BASE_CORE_DD_DD_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/dd/VarsHandler.h"
#include "base/core/utils/OptsHandler.h"

/* Creates the manager and the handler and stores them; registers the
   dynamic-reordering triggers of enable_reorder, dynamic_reorder and
   reorder_method on the environment's option handler. */
void Dd_init(KavloEnv_ptr env);
/* Removes the triggers, then destroys the handler and the manager. */
void Dd_quit(KavloEnv_ptr env);
void dd_pkg_init(void);
void dd_pkg_quit(void);

/* Option triggers (the environment as argument). */
boolean opt_dynamic_reorder_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                    Trigger_action action, void* arg);
boolean opt_reorder_method_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                   Trigger_action action, void* arg);

/* The dynamic-ordering command: kind DD_REORDER_DISABLE, _ENABLE or
   _FORCE with a validated method. Returns 0. */
int Dd_dynamic_var_ordering(KavloEnv_ptr env, DDMgr_ptr dd, int method, int kind);
/* Copies every option "BDD.<parameter>" into the package; with show set,
   prints the statistics. 0, or 1 when the table could not be made. */
int Dd_set_bdd_parameters(KavloEnv_ptr env, DDMgr_ptr dd, boolean show);
int dd_apply_bdd_options(DDMgr_ptr dd, OptsHandler_ptr opts, FILE* out);
int dd_print_stats(KavloEnv_ptr env, DDMgr_ptr dd, FILE* out);

#endif
