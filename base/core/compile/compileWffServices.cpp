/* The services the wff package uses from the symbol table, its type
   checker, the flattener, the formula dependencies and flat hierarchies of
   the model compiler. */
#include "base/core/compile/compileInt.h"
#include "base/core/wff/wff.h"

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Set.h"

static boolean compile_wff_is_wellformed(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return TypeChecker_is_expression_wellformed_in_context(SymbTable_get_type_checker(st), expr,
                                                         context);
}

static boolean compile_wff_is_typed(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return TypeChecker_is_type_memoized(SymbTable_get_type_checker(st), expr, context);
}

static boolean compile_wff_has_boolean_type(SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  SymbType_ptr type =
      TypeChecker_get_expression_type_in_context(SymbTable_get_type_checker(st), expr, context);
  return type != nullptr && SymbType_is_boolean(type);
}

static boolean compile_wff_is_input_var(SymbTable_ptr st, node_ptr name)
{
  return SymbTable_is_symbol_input_var(st, name);
}

static boolean compile_wff_is_state_var(SymbTable_ptr st, node_ptr name)
{
  return SymbTable_is_symbol_state_var(st, name);
}

static boolean compile_wff_is_frozen_var(SymbTable_ptr st, node_ptr name)
{
  return SymbTable_is_symbol_frozen_var(st, name);
}

static boolean compile_wff_is_constant(SymbTable_ptr st, node_ptr name)
{
  return SymbTable_is_symbol_constant(st, name);
}

static node_ptr compile_wff_get_fresh_symbol_name(SymbTable_ptr st, const char* prefix)
{
  return SymbTable_get_fresh_symbol_name(st, prefix);
}

static void compile_wff_declare_boolean_state_var(KavloEnv_ptr env, SymbLayer_ptr layer,
                                                  node_ptr name)
{
  SymbLayer_declare_state_var(layer, name, SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
}

static node_ptr compile_wff_flatten_expanding_defines(SymbTable_ptr st, node_ptr expr,
                                                     node_ptr context)
{
  return Compile_flatten_expression_expanding_defines(st, expr, context);
}

static boolean compile_wff_depends_on_inputs_or_next(SymbTable_ptr st, node_ptr expr)
{
  Set_t deps = Compile_get_expression_dependencies_of_kinds(st, expr, Nil,
                                                            DEP_STATE_NEXT | DEP_INPUT, true);
  const boolean depends = !Set_is_empty(deps);
  Set_release(deps);
  return depends;
}

static FlatHierarchy_ptr compile_wff_fh_create(SymbTable_ptr st)
{
  return FlatHierarchy_create(st);
}

static void compile_wff_fh_destroy(FlatHierarchy_ptr fh) { FlatHierarchy_destroy(fh); }

static SymbTable_ptr compile_wff_fh_get_symb_table(FlatHierarchy_ptr fh)
{
  return FlatHierarchy_get_symb_table(fh);
}

static void compile_wff_fh_add_var(FlatHierarchy_ptr fh, node_ptr name)
{
  FlatHierarchy_add_var(fh, name);
}

static void compile_wff_fh_add_init(FlatHierarchy_ptr fh, node_ptr expr)
{
  FlatHierarchy_add_init(fh, expr);
}

static void compile_wff_fh_add_invar(FlatHierarchy_ptr fh, node_ptr expr)
{
  FlatHierarchy_add_invar(fh, expr);
}

static void compile_wff_fh_add_trans(FlatHierarchy_ptr fh, node_ptr expr)
{
  FlatHierarchy_add_trans(fh, expr);
}

static void compile_wff_fh_mergeinto(FlatHierarchy_ptr fh, FlatHierarchy_ptr other)
{
  FlatHierarchy_mergeinto(fh, other);
}

void compile_install_wff_services(void)
{
  static const WffServices services = {
      compile_wff_is_wellformed,
      compile_wff_is_typed,
      compile_wff_has_boolean_type,
      compile_wff_is_input_var,
      compile_wff_is_state_var,
      compile_wff_is_frozen_var,
      compile_wff_is_constant,
      compile_wff_get_fresh_symbol_name,
      compile_wff_declare_boolean_state_var,
      compile_wff_flatten_expanding_defines,
      compile_wff_depends_on_inputs_or_next,
      compile_wff_fh_create,
      compile_wff_fh_destroy,
      compile_wff_fh_get_symb_table,
      compile_wff_fh_add_var,
      compile_wff_fh_add_init,
      compile_wff_fh_add_invar,
      compile_wff_fh_add_trans,
      compile_wff_fh_mergeinto};
  wff_set_services(&services);
}
