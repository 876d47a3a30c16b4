/* Placing tableaux into flat hierarchies; the AG-only fragment test. */
#include "base/core/ltl/ltl.h"

#include <string>

#include "base/core/compile/compileFlatten.h"
#include "base/core/ltl/ltl2zdl.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/node_types.h"

unsigned int Ltl_get_next_spec_number(const KavloEnv_ptr env)
{
  if (!KavloEnv_has_value(env, LTL_SPEC_COUNTER)) return 0;
  return (unsigned int)((uintptr_t)KavloEnv_get_value(env, LTL_SPEC_COUNTER) - 2);
}

void Ltl_spec_to_hierarchy(const KavloEnv_ptr env, node_ptr formula, node_ptr context,
                           Ltl_TableauBuilder builder, SymbLayer_ptr layer,
                           FlatHierarchy_ptr flat_hierarchy)
{
  SymbTable_ptr st = FlatHierarchy_get_symb_table(flat_hierarchy);
  const unsigned int n = Ltl_get_next_spec_number(env);
  if (formula != Nil && node_get_type(formula) == TRUEEXP) return;

  /* The name is sized for any counter. */
  std::string name = std::string(LTL2ZDL_MODULE_PREFIX) + std::to_string(n);
  KavloEnv_set_or_replace_value(env, LTL_SPEC_COUNTER, (void*)((uintptr_t)n + 3));

  node_ptr module = builder(st, n, formula);
  Ltl_flatten_tableau(env, module, name.c_str(), layer, context, flat_hierarchy);
}

void Ltl_flatten_tableau(const KavloEnv_ptr env, node_ptr module, const char* name,
                         SymbLayer_ptr layer, node_ptr context, FlatHierarchy_ptr flat_hierarchy)
{
  SymbTable_ptr st = FlatHierarchy_get_symb_table(flat_hierarchy);
  CompileFlatten_hash_module(env, module);

  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(Logger_get(env), "Flattening the generated tableau....");
  }

  NodeMgr_ptr nodes = NodeMgr_get(env);
  UStringMgr_ptr strings = UStringMgr_get(env);
  node_ptr module_name =
      NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, name)), Nil);
  FlatHierarchy_ptr tableau =
      Compile_FlattenHierarchy(env, st, layer, module_name, context, Nil, false, true, NULL);
  FlatHierarchy_mergeinto(flat_hierarchy, tableau);
  FlatHierarchy_destroy(tableau);
}
