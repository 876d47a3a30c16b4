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
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/assoc.h"

/* The option table's builder of value nodes: the atom of the value in
   front of the list. */
static node_ptr compile_pkg_value_node(const KavloEnv_ptr env, const char* value, node_ptr rest)
{
  return NodeMgr_cons(NODE_MGR(KavloEnv_get_value(env, ENV_NODE_MGR)),
                      Compile_atom_from_string(env, value), rest);
}

void CompilePkg_init(const KavloEnv_ptr env)
{
  OptsHandler_set_value_node_builder(compile_pkg_value_node);
  /* a second set-up without shut-down starts again from a fresh record */
  cmp_struct_ptr earlier =
      CMP_STRUCT(KavloEnv_set_or_replace_value(env, ENV_COMPILE_STATUS, cmp_struct_create()));
  cmp_struct_destroy(earlier);
  KavloEnv_set_value(env, ENV_FSM_BUILDER, FsmBuilder_create(env));
  KavloEnv_set_value(env, ENV_BOOLEANIZE_HASH, new_assoc());
  SymbTablePkg_init(env);
  FlattenerPkg_init(env);
  DependencyPkg_init(env);
  PnePkg_init(env);
}

/* Removes the FSM stored under the key and destroys it, logging the text
   first above verbose level 1. */
template <typename Destroy>
static void compile_pkg_destroy_fsm(KavloEnv_ptr env, const char* key, const char* text,
                                    Destroy destroy)
{
  void* fsm = KavloEnv_remove_value(env, key);
  if (fsm == NULL) return;
  if (opt_verbose_level_gt(opt_get_handler(env), 1)) {
    Logger_log(LOGGER(KavloEnv_get_value(env, ENV_LOGGER)), "%s", text);
  }
  destroy(fsm);
}

void CompilePkg_quit(const KavloEnv_ptr env)
{
  if (opt_verbose_level_gt(opt_get_handler(env), 2)) {
    Logger_log(LOGGER(KavloEnv_get_value(env, ENV_LOGGER)), "Shutting down the compiler...\n");
  }
  hash_ptr booleanize = (hash_ptr)KavloEnv_remove_value(env, ENV_BOOLEANIZE_HASH);
  if (booleanize != NULL) free_assoc(booleanize);

  compile_pkg_destroy_fsm(env, ENV_BDD_FSM,
                          "Forcing destruction of previoulsy created BDD FSM...\n",
                          [](void* fsm) { BddFsm_destroy(BDD_FSM(fsm)); });
  compile_pkg_destroy_fsm(env, ENV_BOOL_FSM,
                          "Forcing destruction of previoulsy created BOOL FSM...\n",
                          [](void* fsm) { BoolSexpFsm_destroy(BOOL_SEXP_FSM(fsm)); });
  compile_pkg_destroy_fsm(env, ENV_SEXP_FSM,
                          "Forcing destruction of previoulsy created SEXP FSM...\n",
                          [](void* fsm) { SexpFsm_destroy(SEXP_FSM(fsm)); });

  FlatHierarchy_ptr fh = FLAT_HIERARCHY(KavloEnv_remove_value(env, ENV_FLAT_HIERARCHY));
  if (fh != NULL) FlatHierarchy_destroy(fh);
  FsmBuilder_ptr builder = FSM_BUILDER(KavloEnv_remove_value(env, ENV_FSM_BUILDER));
  if (builder != NULL) FsmBuilder_destroy(builder);

  DependencyPkg_quit(env);
  FlattenerPkg_quit(env);
  SymbTable_ptr st = SYMB_TABLE(KavloEnv_get_value(env, ENV_SYMB_TABLE));
  if (st != NULL) compile_cone_clear_caches(st);
  SymbTablePkg_quit(env);
  PnePkg_quit(env);
  CompileFlatten_quit_flattener(env);

  cmp_struct_destroy(CMP_STRUCT(KavloEnv_remove_value(env, ENV_COMPILE_STATUS)));
}
