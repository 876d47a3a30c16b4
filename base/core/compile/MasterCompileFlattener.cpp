/* The master flattener, the flattener base class, the flattener package
   and the flattening entry points. */
#include "base/core/compile/MasterCompileFlattener.h"

#include <vector>

#include "base/core/compile/FlattenerBase_private.h"
#include "base/core/compile/FlattenerCore.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/node.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"

typedef struct MasterCompileFlattener_TAG {
  MasterNodeWalker __parent__;
  std::vector<node_ptr*>* element_arrays;
} MasterCompileFlattener;

/* Marks a DEFINE whose body is being flattened. */
static node_rec compile_flatten_marker_rec;
#define COMPILE_FLATTEN_MARKER (&compile_flatten_marker_rec)

/* --------------------------------------------------------------------- master */

static void master_compile_flattener_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  MasterCompileFlattener_ptr self = MASTER_COMPILE_FLATTENER(object);
  for (node_ptr* elements : *self->element_arrays) FREE(elements);
  delete self->element_arrays;
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
  FREE(self);
}

MasterCompileFlattener_ptr MasterCompileFlattener_create(const KavloEnv_ptr env)
{
  MasterCompileFlattener_ptr self = ALLOC(MasterCompileFlattener, 1);
  master_node_walker_init(MASTER_NODE_WALKER(self), env);
  OBJECT(self)->finalize = master_compile_flattener_finalize;
  self->element_arrays = new std::vector<node_ptr*>();
  return self;
}

void MasterCompileFlattener_destroy(MasterCompileFlattener_ptr self)
{
  Object_destroy(OBJECT(self), NULL);
}

MasterCompileFlattener_ptr MasterCompileFlattener_get(const KavloEnv_ptr env)
{
  MasterCompileFlattener_ptr self =
      MASTER_COMPILE_FLATTENER(KavloEnv_get_value(env, ENV_FLATTENER));
  core_assert(self != NULL);
  return self;
}

node_ptr* master_compile_flattener_alloc_elements(MasterCompileFlattener_ptr self, int count)
{
  node_ptr* elements = ALLOC(node_ptr, count > 0 ? count : 1);
  for (int i = 0; i < count; ++i) elements[i] = Nil;
  self->element_arrays->push_back(elements);
  return elements;
}

node_ptr MasterCompileFlattener_flatten(MasterCompileFlattener_ptr self, SymbTable_ptr st,
                                        hash_ptr def_hash, node_ptr expr, node_ptr context,
                                        MasterCompileFlattener_def_mode mode)
{
  NodeWalker_ptr walker = master_node_walker_get_handler(MASTER_NODE_WALKER(self), expr);
  if (walker == NULL) {
    KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
    StreamMgr_ptr streams = StreamMgr_get(env);
    StreamMgr_print_error(streams, "Error: no compatible flattener found for expression:\n");
    StreamMgr_nprint_error(streams, MasterPrinter_get(env),
                           "%N", expr);
    StreamMgr_print_error(streams, "\n");
    StreamMgr_nprint_error(streams, MasterPrinter_get_sexp(env),
                           "%N", expr);
    ErrorMgr_exit(ErrorMgr_get(env), 1);
  }
  FlattenerBase_ptr flattener = FLATTENER_BASE(walker);
  return flattener->flatten(flattener, st, def_hash, expr, context, mode);
}

node_ptr MasterCompileFlattener_get_definition(MasterCompileFlattener_ptr self,
                                               SymbTable_ptr st, hash_ptr def_hash,
                                               node_ptr name,
                                               MasterCompileFlattener_def_mode mode)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (SymbTable_is_symbol_var(st, name) || SymbTable_is_symbol_constant(st, name)) return name;

  if (SymbTable_is_symbol_define(st, name)) {
    node_ptr body = find_assoc(def_hash, name);
    if (body == COMPILE_FLATTEN_MARKER) ErrorMgr_error_recursively_defined(errmgr, name);
    if (body == Nil) {
      insert_assoc(def_hash, name, COMPILE_FLATTEN_MARKER);
      ErrorMgr_io_atom_push(errmgr, name);
      body = MasterCompileFlattener_flatten(self, st, def_hash, SymbTable_get_define_body(st, name),
                                            SymbTable_get_define_context(st, name),
                                            Flattener_Expand_Def_Mode);
      ErrorMgr_io_atom_pop(errmgr);
      insert_assoc(def_hash, name, body);
    }
    if (mode == Flattener_Expand_Def_Mode ||
        (body != Nil && node_get_type(body) == INTERNAL_ARRAY_STRUCT)) {
      return body;
    }
    return name;
  }

  if (SymbTable_is_symbol_array_define(st, name) || SymbTable_is_symbol_variable_array(st, name) ||
      SymbTable_is_symbol_function(st, name)) {
    return name;
  }
  ErrorMgr_error_undefined(errmgr, name);
}

/* ------------------------------------------------------------------------ base */

static node_ptr flattener_base_pure_flatten(FlattenerBase_ptr self, SymbTable_ptr st,
                                            hash_ptr def_hash, node_ptr expr, node_ptr context,
                                            MasterCompileFlattener_def_mode mode)
{
  UNUSED_PARAM(st);
  UNUSED_PARAM(def_hash);
  UNUSED_PARAM(expr);
  UNUSED_PARAM(context);
  UNUSED_PARAM(mode);
  ErrorMgr_internal_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                          "FlattenerBase: Pure virtual method flatten not implemented\n");
}

static void flattener_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  FlattenerBase_deinit(FLATTENER_BASE(object));
  FREE(object);
}

void FlattenerBase_init(FlattenerBase_ptr self, const KavloEnv_ptr env, const char* name,
                        int low, size_t num, boolean can_handle_null)
{
  node_walker_init(NODE_WALKER(self), env, name, low, num, can_handle_null);
  OBJECT(self)->finalize = flattener_base_finalize;
  self->flatten = flattener_base_pure_flatten;
}

void FlattenerBase_deinit(FlattenerBase_ptr self) { node_walker_deinit(NODE_WALKER(self)); }

FlattenerBase_ptr FlattenerBase_create(const KavloEnv_ptr env, const char* name, int low,
                                       size_t num, boolean can_handle_null)
{
  FlattenerBase_ptr self = ALLOC(FlattenerBase, 1);
  FLATTENER_BASE_CHECK_INSTANCE(self);
  FlattenerBase_init(self, env, name, low, num, can_handle_null);
  return self;
}

node_ptr FlattenerBase_flatten(FlattenerBase_ptr self, SymbTable_ptr st, hash_ptr def_hash,
                               node_ptr expr, node_ptr context,
                               MasterCompileFlattener_def_mode mode)
{
  if (NodeWalker_can_handle(NODE_WALKER(self), expr)) {
    return self->flatten(self, st, def_hash, expr, context, mode);
  }
  return MasterCompileFlattener_flatten(MASTER_COMPILE_FLATTENER(NODE_WALKER(self)->master), st,
                                        def_hash, expr, context, mode);
}

/* --------------------------------------------------------------------- package */

static boolean flattener_pkg_verbose(const KavloEnv_ptr env)
{
  return opt_verbose_level_gt(OptsHandler_get(env), 4);
}

void FlattenerPkg_init(const KavloEnv_ptr env)
{
  if (flattener_pkg_verbose(env)) {
    Logger_log(Logger_get(env),
               "Instantiating the Flattener instance within the given environment...\n");
  }
  MasterCompileFlattener_ptr master = MasterCompileFlattener_create(env);
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master),
                                   NODE_WALKER(FlattenerCore_create(env, "Flattener core")));
  KavloEnv_set_value(env, ENV_FLATTENER, master);
}

void FlattenerPkg_quit(const KavloEnv_ptr env)
{
  MasterCompileFlattener_ptr master =
      MASTER_COMPILE_FLATTENER(KavloEnv_remove_value(env, ENV_FLATTENER));
  if (flattener_pkg_verbose(env)) {
    Logger_log(Logger_get(env),
               "Clearing the Flattener instance in the given environment...\n");
  }
  if (master != NULL) MasterCompileFlattener_destroy(master);
}

/* ---------------------------------------------------------------- entry points */

static hash_ptr compile_flatten_def_hash(const SymbTable_ptr st)
{
  return SymbTable_get_handled_hash_ptr(st, COMPILE_FLATTEN_DEF_HASH, NULL, NULL, NULL, NULL,
                                        symb_table_handled_hash_clear_trigger, NULL);
}

/* Flattens under an error frame of its own: an error is reported again,
   with the definition contexts, to the caller's frame. */
static node_ptr compile_flatten_guarded(const SymbTable_ptr st, node_ptr expr, node_ptr context,
                                        MasterCompileFlattener_def_mode mode)
{
  KavloEnv_ptr env = compile_st_environment(st);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  MasterCompileFlattener_ptr master = MasterCompileFlattener_get(env);
  hash_ptr def_hash = compile_flatten_def_hash(st);
  node_ptr result = Nil;
  if (!ErrorMgr_guard(errmgr, [&] {
        result = MasterCompileFlattener_flatten(master, st, def_hash, expr, context, mode);
      })) {
    StreamMgr_print_error(StreamMgr_get(env), "\n");
    ErrorMgr_print_definition_contexts(errmgr);
    ErrorMgr_exit(errmgr, 1);
  }
  return result;
}

node_ptr Compile_flatten_expression(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return compile_flatten_guarded(st, expr, context, Flattener_Get_Def_Mode);
}

node_ptr Compile_flatten_expression_expanding_defines(const SymbTable_ptr st, node_ptr expr,
                                                      node_ptr context)
{
  return compile_flatten_guarded(st, expr, context, Flattener_Expand_Def_Mode);
}

node_ptr Compile_flatten_get_definition(const SymbTable_ptr st, node_ptr name, int mode)
{
  KavloEnv_ptr env = compile_st_environment(st);
  return MasterCompileFlattener_get_definition(MasterCompileFlattener_get(env), st,
                                               compile_flatten_def_hash(st), name,
                                               (MasterCompileFlattener_def_mode)mode);
}

/* ------------------------------------------------------------ array structures */

node_ptr CompileFlatten_make_array_struct(const KavloEnv_ptr env, SymbType_ptr type, int lower,
                                          int upper, node_ptr* elements)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr range = NodeMgr_find_node(nodes, TWODOTS,
                                     NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(lower), Nil),
                                     NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(upper), Nil));
  return NodeMgr_new_node(nodes, INTERNAL_ARRAY_STRUCT,
                          NodeMgr_new_node(nodes, TYPEOF, NODE_PTR(type), range),
                          NODE_PTR(elements));
}

SymbType_ptr CompileFlatten_array_struct_get_type(node_ptr array_struct)
{
  return SYMB_TYPE(node_get_left(node_get_left(array_struct)));
}

int CompileFlatten_array_struct_get_lower(node_ptr array_struct)
{
  return NODE_TO_INT(node_get_left(node_get_left(node_get_right(node_get_left(array_struct)))));
}

int CompileFlatten_array_struct_get_upper(node_ptr array_struct)
{
  return NODE_TO_INT(node_get_left(node_get_right(node_get_right(node_get_left(array_struct)))));
}

node_ptr* CompileFlatten_array_struct_get_elements(node_ptr array_struct)
{
  return (node_ptr*)node_get_right(array_struct);
}

int CompileFlatten_get_range_size(node_ptr array_struct)
{
  return CompileFlatten_array_struct_get_upper(array_struct) -
         CompileFlatten_array_struct_get_lower(array_struct) + 1;
}

/* ------------------------------------------------------------------ utilities */

node_ptr compile_normalize_node(const KavloEnv_ptr env, node_ptr n)
{
  if (n == Nil) return Nil;
  MasterNormalizer_ptr normalizer = MasterNormalizer_get(env);
  core_assert(normalizer != NULL);
  return MasterNormalizer_normalize_node(normalizer, n);
}
