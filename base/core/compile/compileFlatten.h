/* Flattening a module hierarchy: the instantiation of modules from module
   main into one layer of the symbol table and one flat hierarchy, the
   declarations of types, variables and functions, and the flattener's
   module table. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEFLATTEN_H
#define TESK_BASE_CORE_COMPILE_COMPILEFLATTEN_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/utils/defs.h"

typedef struct HrcNode_TAG* HrcNode_ptr;

/* Environment entries of the flattener. */
#define COMPILE_MODULE_HASH "compile_module_hash"
#define COMPILE_MODULE_STACK "module_stack"
#define COMPILE_PROC_SELECTOR_VNAME "proc_selector_vname"
#define COMPILE_VARIABLE_INSTANTIATE_MODE "compile_variable_instantiate_mode"
#define COMPILE_FUNCTION_INSTANTIATE_MODE "compile_function_instantiate_mode"
#define COMPILE_FLATTENER_INITIALIZED "flattener_initialized"

/* Variable instantiation modes (the declaration kind is the mode minus 5). */
#define COMPILE_MODE_STATE 5
#define COMPILE_MODE_FROZEN 6
#define COMPILE_MODE_INPUT 7

/* ---------------------------------------------------- the read model */

/* Flattens the read model from module main: the layer "model" in the class
   "Model Class", the flat hierarchy "+._flat_hierarchy" and the property
   database. 0 on success; 1 on failure (after an error the core is
   reset). */
int CompileFlatten_flatten_zdl(const KavloEnv_ptr env, boolean calc_vars_constrains);
/* The same entry under the name the commands and batch mode use. */
int Compile_flatten_model(const KavloEnv_ptr env, boolean calc_vars_constrains);

/* How flattening fills the property database "+/_prop_dba" with the
   specifications of the flat hierarchy (1 when a property cannot be added)
   and empties it again: the property package, above the compiler,
   installs these when it starts (PropPkg_init). */
typedef int (*CompileFlatten_fill_props_fun)(void* prop_db, SymbTable_ptr st, node_ptr ctl_specs,
                                             node_ptr compute_specs, node_ptr ltl_specs,
                                             node_ptr psl_specs, node_ptr invar_specs);
typedef void (*CompileFlatten_clean_props_fun)(void* prop_db);
void CompileFlatten_set_prop_db_hooks(CompileFlatten_fill_props_fun fill,
                                      CompileFlatten_clean_props_fun clean);

/* How flattening registers the layer "model" with the trace manager
   "+4_trace_mgr", so that traces show its symbols: the trace package,
   above the compiler, installs it when it starts (TracePkg_init). */
typedef void (*CompileFlatten_register_trace_layer_fun)(const KavloEnv_ptr env,
                                                         const char* layer_name);
void CompileFlatten_set_trace_layer_hook(CompileFlatten_register_trace_layer_fun fun);

/* A new flat hierarchy (owned by the caller) of one instance of the
   module, its symbols declared in the layer. */
FlatHierarchy_ptr Compile_FlattenHierarchy(const KavloEnv_ptr env, const SymbTable_ptr st,
                                           SymbLayer_ptr layer, node_ptr module_name,
                                           node_ptr instance_name, node_ptr actuals,
                                           boolean create_process_variables,
                                           boolean calc_vars_constrains, HrcNode_ptr hrc_result);

/* Completes a flat hierarchy gathered outside module instantiation (the
   hierarchy flattener): the process selector, the flattening of every
   constraint and list in the context, the assignment table, the
   variables' constraints and the checks of the model. */
void Compile_flatten_hierarchy_finish(const KavloEnv_ptr env, const SymbTable_ptr st,
                                      SymbLayer_ptr layer, FlatHierarchy_ptr hierarchy,
                                      node_ptr context, boolean create_process_variables,
                                      boolean calc_vars_constrains);

/* ------------------------------------------------------ module table */

/* Creates the module table from the parsed modules. */
void CompileFlatten_init_flattener(const KavloEnv_ptr env);
/* Frees the flattener's tables; nothing when it is not initialised. */
void CompileFlatten_quit_flattener(const KavloEnv_ptr env);
/* Stores a MODULE under its name (a taken name is a multiple
   declaration); the module's section list is reversed in place. */
void CompileFlatten_hash_module(const KavloEnv_ptr env, node_ptr module);
/* The definition LAMBDA(formals, sections) of the module, or Nil. */
node_ptr CompileFlatten_lookup_module(const KavloEnv_ptr env, node_ptr name);
void CompileFlatten_set_module_definition(const KavloEnv_ptr env, node_ptr name,
                                          node_ptr definition);
/* Forgets the name in the module table and in the flattener's definition
   cache. */
void CompileFlatten_forget_name(const KavloEnv_ptr env, node_ptr name);

/* ------------------------------------------ types and declarations */

/* A new type (owned by the caller until declared) for the type node
   written for the variable in the context. */
SymbType_ptr Compile_InstantiateType(const SymbTable_ptr st, SymbLayer_ptr layer, node_ptr name,
                                     node_ptr type, node_ptr context);
/* Declares a variable of the kind (0 state, 1 frozen, 2 input); arrays are
   declared with their elements. False when a single-value variable became
   a constant DEFINE. */
boolean Compile_DeclareVariable(const SymbTable_ptr st, SymbLayer_ptr layer, node_ptr name,
                                SymbType_ptr type, node_ptr context, int kind);
/* Declares a function (mode 1). */
boolean Compile_DeclareFunction(const SymbTable_ptr st, SymbLayer_ptr layer, node_ptr name,
                                SymbType_ptr type, node_ptr context, int mode);

#endif
