/* The services of the symbol table, type checker and model compiler, used
   through the routines the model compiler installs when it starts. */
#include "base/core/wff/wffServices.h"

#include "base/core/utils/EnvObject.h"

static const WffServices* wff_services = NULL;

void wff_set_services(const WffServices* services) { wff_services = services; }

/* The installed services; none installed is an impossible case. */
static const WffServices* wff_services_get(void)
{
  if (wff_services == NULL) error_unreachable_code();
  return wff_services;
}

KavloEnv_ptr wff_services_get_environment(SymbTable_ptr st)
{
  return EnvObject_get_environment(ENV_OBJECT(st));
}

boolean wff_services_is_wellformed(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return wff_services_get()->is_wellformed(st, expr, context);
}

boolean wff_services_is_typed(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return wff_services_get()->is_typed(st, expr, context);
}

boolean wff_services_has_boolean_type(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return wff_services_get()->has_boolean_type(st, expr, context);
}

boolean wff_services_is_input_var(SymbTable_ptr st, node_ptr name)
{
  return wff_services_get()->is_input_var(st, name);
}

boolean wff_services_is_state_var(SymbTable_ptr st, node_ptr name)
{
  return wff_services_get()->is_state_var(st, name);
}

boolean wff_services_is_frozen_var(SymbTable_ptr st, node_ptr name)
{
  return wff_services_get()->is_frozen_var(st, name);
}

boolean wff_services_is_constant(SymbTable_ptr st, node_ptr name)
{
  return wff_services_get()->is_constant(st, name);
}

node_ptr wff_services_get_fresh_symbol_name(SymbTable_ptr st, const char* prefix)
{
  return wff_services_get()->get_fresh_symbol_name(st, prefix);
}

void wff_services_declare_boolean_state_var(KavloEnv_ptr env, SymbLayer_ptr layer, node_ptr name)
{
  wff_services_get()->declare_boolean_state_var(env, layer, name);
}

node_ptr wff_services_flatten_expanding_defines(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return wff_services_get()->flatten_expanding_defines(st, expr, context);
}

boolean wff_services_depends_on_inputs_or_next(SymbTable_ptr st, node_ptr expr)
{
  return wff_services_get()->depends_on_inputs_or_next(st, expr);
}

FlatHierarchy_ptr wff_services_fh_create(SymbTable_ptr st)
{
  return wff_services_get()->fh_create(st);
}

void wff_services_fh_destroy(FlatHierarchy_ptr fh)
{
  wff_services_get()->fh_destroy(fh);
}

SymbTable_ptr wff_services_fh_get_symb_table(FlatHierarchy_ptr fh)
{
  return wff_services_get()->fh_get_symb_table(fh);
}

void wff_services_fh_add_var(FlatHierarchy_ptr fh, node_ptr name)
{
  wff_services_get()->fh_add_var(fh, name);
}

void wff_services_fh_add_init(FlatHierarchy_ptr fh, node_ptr expr)
{
  wff_services_get()->fh_add_init(fh, expr);
}

void wff_services_fh_add_invar(FlatHierarchy_ptr fh, node_ptr expr)
{
  wff_services_get()->fh_add_invar(fh, expr);
}

void wff_services_fh_add_trans(FlatHierarchy_ptr fh, node_ptr expr)
{
  wff_services_get()->fh_add_trans(fh, expr);
}

void wff_services_fh_mergeinto(FlatHierarchy_ptr fh, FlatHierarchy_ptr other)
{
  wff_services_get()->fh_mergeinto(fh, other);
}
