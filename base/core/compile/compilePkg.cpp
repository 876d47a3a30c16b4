/* Set-up and shut-down of the compile package. */
#include "base/core/compile/compilePkg.h"

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/MasterCompileFlattener.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/pne/pne.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/assoc.h"

/* The option table's builder of value nodes: the atom of the value in
   front of the list. */
static node_ptr compile_pkg_value_node(const KavloEnv_ptr env, const char* value, node_ptr rest)
{
  return NodeMgr_cons(NodeMgr_get(env),
                      Compile_atom_from_string(env, value), rest);
}

void CompilePkg_init(const KavloEnv_ptr env)
{
  OptsHandler_set_value_node_builder(compile_pkg_value_node);
  /* a second set-up without shut-down starts again from a fresh record */
  cmp_struct_ptr earlier =
      CMP_STRUCT(KavloEnv_set_or_replace_value(env, ENV_COMPILE_STATUS, cmp_struct_create()));
  cmp_struct_destroy(earlier);
  KavloEnv_set_value(env, ENV_BOOLEANIZE_HASH, new_assoc());
  SymbTablePkg_init(env);
  FlattenerPkg_init(env);
  DependencyPkg_init(env);
  PnePkg_init(env);
}

static CompilePkg_model_quit_fun compile_pkg_model_quit = NULL;

void CompilePkg_set_model_quit_hook(CompilePkg_model_quit_fun fun) { compile_pkg_model_quit = fun; }

void CompilePkg_quit(const KavloEnv_ptr env)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 2)) {
    Logger_log(Logger_get(env), "Shutting down the compiler...\n");
  }
  hash_ptr booleanize = (hash_ptr)KavloEnv_remove_value(env, ENV_BOOLEANIZE_HASH);
  if (booleanize != NULL) free_assoc(booleanize);

  /* the FSMs built over the model and the FSM builder go first */
  if (compile_pkg_model_quit != NULL) compile_pkg_model_quit(env);

  FlatHierarchy_ptr fh = FLAT_HIERARCHY(KavloEnv_remove_value(env, ENV_FLAT_HIERARCHY));
  if (fh != NULL) FlatHierarchy_destroy(fh);

  DependencyPkg_quit(env);
  FlattenerPkg_quit(env);
  SymbTable_ptr st = SymbTable_get(env);
  if (st != NULL) compile_cone_clear_caches(st);
  SymbTablePkg_quit(env);
  PnePkg_quit(env);
  CompileFlatten_quit_flattener(env);

  cmp_struct_destroy(CMP_STRUCT(KavloEnv_remove_value(env, ENV_COMPILE_STATUS)));
}
