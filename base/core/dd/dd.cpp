/* Set-up of the decision-diagram services of an environment and the
   option triggers that keep dynamic reordering in step with the options. */
#include "base/core/dd/dd.h"

#include "base/core/opt/opt.h"

boolean opt_dynamic_reorder_trigger(OptsHandler_ptr opts, const char*, const char*,
                                    Trigger_action action, void* env)
{
  DDMgr_ptr dd = DDMgr_get(KAVLO_ENV(env));
  if (dd == NULL) return true;
  if (action == ACTION_SET) dd_enable_dynamic_reordering(dd, get_reorder_method(opts));
  else if (action == ACTION_RESET) dd_disable_dynamic_reordering(dd);
  return true;
}

boolean opt_reorder_method_trigger(OptsHandler_ptr opts, const char*, const char* value,
                                   Trigger_action action, void* env)
{
  DDMgr_ptr dd = DDMgr_get(KAVLO_ENV(env));
  if (dd == NULL || action != ACTION_SET) return true;
  dd_enable_dynamic_reordering(dd, dd_reorder_method_from_string(value));
  if (!opt_dynamic_reorder(opts)) dd_disable_dynamic_reordering(dd);
  return true;
}

void Dd_init(KavloEnv_ptr env)
{
  DDMgr_ptr dd = DDMgr_create(env);
  VarsHandler_ptr handler = VarsHandler_create(dd);
  KavloEnv_set_value(env, ENV_DD_MGR, dd);
  KavloEnv_set_value(env, ENV_DD_VARS_HANDLER, handler);
  OptsHandler_ptr opts = OptsHandler_get(env);
  OptsHandler_add_option_trigger(opts, ENABLE_REORDER, opt_dynamic_reorder_trigger, env);
  OptsHandler_add_option_trigger(opts, REORDER_METHOD, opt_reorder_method_trigger, env);
  OptsHandler_add_option_trigger(opts, DYNAMIC_REORDER, opt_dynamic_reorder_trigger, env);
}

void Dd_quit(KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  OptsHandler_remove_option_trigger(opts, ENABLE_REORDER, opt_dynamic_reorder_trigger);
  OptsHandler_remove_option_trigger(opts, REORDER_METHOD, opt_reorder_method_trigger);
  OptsHandler_remove_option_trigger(opts, DYNAMIC_REORDER, opt_dynamic_reorder_trigger);
  DDMgr_ptr dd = DD_MGR(KavloEnv_remove_value(env, ENV_DD_MGR));
  VarsHandler_destroy(VARS_HANDLER(KavloEnv_remove_value(env, ENV_DD_VARS_HANDLER)));
  DDMgr_destroy(dd);
}

void dd_pkg_init(void) {}
void dd_pkg_quit(void) {}
