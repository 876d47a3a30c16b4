/* Declaring the symbols of hierarchy nodes; context and name utilities;
   the symbol sets of a localisation. */
#include "base/core/compile/hrcSymbTable.h"

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/node/node.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/utils.h"

/* ------------------------------------------------------------- helpers */

static KavloEnv_ptr hrc_st_env(SymbTable_ptr st) { return EnvObject_get_environment(ENV_OBJECT(st)); }

static node_ptr hrc_normalize(const KavloEnv_ptr env, node_ptr n)
{
  if (n == Nil) return Nil;
  return MasterNormalizer_normalize_node(MasterNormalizer_get(env), n);
}

static node_ptr hrc_resolved_name(SymbTable_ptr st, node_ptr name, node_ptr context)
{
  return NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, name, context));
}

[[noreturn]] static void hrc_redeclaration(SymbTable_ptr st, node_ptr name)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(hrc_st_env(st));
  if (SymbTable_is_symbol_parameter(st, name)) ErrorMgr_error_redeclared_parameter(errmgr, name);
  ErrorMgr_error_multiple_declaration(errmgr, name);
}

/* --------------------------------------------------------- declarations */

void hrc_symb_table_utils_declare_array_define(SymbTable_ptr st, SymbLayer_ptr layer,
                                               node_ptr name, node_ptr context, node_ptr body)
{
  KavloEnv_ptr env = hrc_st_env(st);
  if (!SymbLayer_can_declare_define(layer, name)) {
    ErrorMgr_error_multiple_declaration(ErrorMgr_get(env), name);
  }
  if (body == Nil || node_get_type(body) != ARRAY_DEF) {
    SymbLayer_declare_define(layer, name, context, body);
    return;
  }
  SymbLayer_declare_array_define(layer, name, context, body);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  int index = 0;
  for (node_ptr l = node_get_left(body); l != Nil; l = node_get_right(l), ++index) {
    node_ptr element = NodeMgr_find_node(nodes, ARRAY, name,
                                         NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(index), Nil));
    hrc_symb_table_utils_declare_array_define(st, layer, element, context, node_get_left(l));
  }
}

void hrc_symb_table_utils_declare_variables(SymbTable_ptr st, SymbLayer_ptr layer,
                                            Olist_ptr variables, node_ptr context, int kind,
                                            boolean skip_declared)
{
  KavloEnv_ptr env = hrc_st_env(st);
  const boolean keep_single = opt_keep_single_value_vars(OptsHandler_get(env));
  for (Oiter it = Olist_first(variables); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr cell = NODE_PTR(Oiter_element(it));
    node_ptr name = hrc_normalize(env, node_get_left(cell));
    node_ptr type = node_get_right(cell);
    if (type != Nil && node_get_type(type) == PROCESS) {
      StreamMgr_print_error(StreamMgr_get(env), "%s\n",
                            "Processes are not yet supported by the HRC hierarchy");
      error_unreachable_code_msg_fn("hrc_symb_table_utils_declare_variables");
    }
    node_ptr resolved = hrc_resolved_name(st, name, context);
    if (skip_declared &&
        (SymbTable_is_symbol_var(st, resolved) || SymbTable_is_symbol_variable_array(st, resolved) ||
         (!keep_single && SymbTable_is_symbol_define(st, resolved)))) {
      continue;
    }
    /* declared under the resolved name, as module instantiation does */
    Compile_DeclareVariable(st, layer, resolved,
                            Compile_InstantiateType(st, layer, resolved, type, context), context,
                            kind);
  }
}

void hrc_symb_table_utils_declare_symbols(SymbTable_ptr st, SymbLayer_ptr layer, HrcNode_ptr node,
                                          node_ptr context, boolean skip_declared)
{
  KavloEnv_ptr env = hrc_st_env(st);

  /* parameters: as many formals as there are actuals */
  Oiter formal = Olist_first(HrcNode_get_formal_parameters(node));
  for (Oiter actual = Olist_first(HrcNode_get_actual_parameters(node)); !Oiter_is_end(actual);
       actual = Oiter_next(actual), formal = Oiter_next(formal)) {
    if (Oiter_is_end(formal)) {
      ErrorMgr_internal_error(ErrorMgr_get(env),
                              "more actual than formal parameters in a hierarchy node");
    }
    node_ptr f = node_get_left(NODE_PTR(Oiter_element(formal)));
    node_ptr a = node_get_left(NODE_PTR(Oiter_element(actual)));
    node_ptr name = hrc_utils_join_context_and_name(env, context, f);
    if (skip_declared && SymbTable_is_symbol_parameter(st, hrc_resolved_name(st, f, context))) {
      continue;
    }
    SymbLayer_declare_parameter(layer, name, hrc_utils_parent_context(env, context), a);
  }

  hrc_symb_table_utils_declare_variables(st, layer, HrcNode_get_state_variables(node), context, 0,
                                         skip_declared);
  hrc_symb_table_utils_declare_variables(st, layer, HrcNode_get_frozen_variables(node), context, 1,
                                         skip_declared);
  hrc_symb_table_utils_declare_variables(st, layer, HrcNode_get_input_variables(node), context, 2,
                                         skip_declared);

  for (Oiter it = Olist_first(HrcNode_get_functions(node)); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr cell = NODE_PTR(Oiter_element(it));
    node_ptr name = hrc_resolved_name(st, node_get_left(cell), context);
    if (skip_declared && SymbTable_is_symbol_function(st, name)) continue;
    if (!SymbLayer_can_declare_function(layer, name)) hrc_redeclaration(st, name);
    SymbLayer_declare_function(layer, name, context,
                               Compile_InstantiateType(st, layer, name, node_get_right(cell), context));
  }

  for (Oiter it = Olist_first(HrcNode_get_defines(node)); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr cell = NODE_PTR(Oiter_element(it));
    node_ptr name = hrc_resolved_name(st, node_get_left(cell), context);
    if (skip_declared && SymbTable_is_symbol_define(st, name)) continue;
    if (!SymbLayer_can_declare_define(layer, name)) hrc_redeclaration(st, name);
    SymbLayer_declare_define(layer, name, context, node_get_right(cell));
  }

  for (Oiter it = Olist_first(HrcNode_get_array_defines(node)); !Oiter_is_end(it);
       it = Oiter_next(it)) {
    node_ptr cell = NODE_PTR(Oiter_element(it));
    node_ptr name = hrc_resolved_name(st, node_get_left(cell), context);
    if (skip_declared && SymbTable_is_symbol_array_define(st, name)) continue;
    hrc_symb_table_utils_declare_array_define(st, layer, name, context, node_get_right(cell));
  }

  for (Oiter it = Olist_first(HrcNode_get_constants(node)); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr constant = hrc_normalize(env, NODE_PTR(Oiter_element(it)));
    if (SymbLayer_can_declare_constant(layer, constant)) SymbLayer_declare_constant(layer, constant);
  }
}

/* ------------------------------------------------------------ contexts */

node_ptr hrc_utils_join_context_and_name(const KavloEnv_ptr env, node_ptr context, node_ptr name)
{
  return Compile_join_context_and_name(env, context, name);
}

node_ptr hrc_utils_parent_context(const KavloEnv_ptr env, node_ptr context)
{
  return Compile_get_name_context(env, context);
}

node_ptr hrc_utils_contextualize_expr(const KavloEnv_ptr env, node_ptr expr, node_ptr context)
{
  if (expr == Nil) return Nil;
  NodeMgr_ptr nodes = NodeMgr_get(env);
  if (node_get_type(expr) == CONTEXT) {
    return NodeMgr_find_node(nodes, CONTEXT,
                             hrc_utils_join_context_and_name(env, context, node_get_left(expr)),
                             node_get_right(expr));
  }
  return NodeMgr_find_node(nodes, CONTEXT, context, expr);
}

/* ---------------------------------------------------------------- names */

boolean HrcUtils_is_in_context(node_ptr context, node_ptr name)
{
  if (context == Nil) return true;
  for (node_ptr n = name; n != Nil; n = node_get_left(n)) {
    if (n == context) return true;
    if (node_is_leaf(n) || node_get_type(n) == ATOM) return false;
  }
  return false;
}

Set_t HrcUtils_filter_names_by_context(Set_t names, node_ptr context)
{
  Set_t result = Set_make_empty();
  for (SetIter it = Set_get_first_iter(names); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr name = Set_get_member_at(names, it);
    if (name != Nil && HrcUtils_is_in_context(context, node_get_left(name))) {
      result = Set_add_member(result, name);
    }
  }
  return result;
}

node_ptr HrcUtils_join_contexts(NodeMgr_ptr nodemgr, node_ptr context, node_ptr name)
{
  if (name == Nil) return context;
  if (node_get_type(name) == DOT || node_get_type(name) == CONTEXT) {
    node_ptr left = HrcUtils_join_contexts(nodemgr, context, node_get_left(name));
    return NodeMgr_find_node(nodemgr, DOT, left, NodeMgr_normalize_node(nodemgr, node_get_right(name)));
  }
  return NodeMgr_find_node(nodemgr, DOT, context, NodeMgr_normalize_node(nodemgr, name));
}

node_ptr HrcUtils_get_name_context(node_ptr name)
{
  for (node_ptr n = name; n != Nil; n = node_get_left(n)) {
    if (node_get_type(n) == DOT || node_get_type(n) == CONTEXT) return node_get_left(n);
    if (node_is_leaf(n) || node_get_type(n) == ATOM) return Nil;
  }
  return Nil;
}

node_ptr HrcUtils_remove_context(NodeMgr_ptr nodemgr, node_ptr name, node_ptr context)
{
  if (name == Nil) return Nil;
  if (node_get_left(name) == context) return node_get_right(name);
  if (node_is_leaf(name) || node_get_type(name) == ATOM) return name;
  return NodeMgr_find_node(nodemgr, DOT, HrcUtils_remove_context(nodemgr, node_get_left(name), context),
                           node_get_right(name));
}

node_ptr HrcUtils_make_module_name(HrcNode_ptr node, node_ptr suffix)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(node));
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  char* module = MasterPrinter_sprint_node(printer, HrcNode_get_name(node));
  std::string text = module != NULL ? module : "";
  FREE(module);
  if (suffix != Nil) {
    char* printed = MasterPrinter_sprint_node(printer, suffix);
    text += "_";
    text += printed != NULL ? printed : "";
    FREE(printed);
  }
  const boolean quoted = !text.empty() && text[0] == '"';
  for (char& c : text) {
    if (c == '.' || c == '"') c = '_';
  }
  if (quoted) text = "\"" + text + "\"";
  UStringMgr_ptr strings = UStringMgr_get(env);
  return NodeMgr_find_node(NodeMgr_get(env), ATOM,
                           NODE_PTR(UStringMgr_find_string(strings, text.c_str())), Nil);
}

/* ---------------------------------------------------------- symbol sets */

typedef struct HrcDependencySets_TAG {
  NodeMgr_ptr nodemgr;
  Set_t variables;
  Set_t defines;
  Set_t formal_parameters;
  Set_t actual_parameters;
} HrcDependencySets;

HrcDependencySets_ptr HrcDependencySets_create(NodeMgr_ptr nodemgr)
{
  HrcDependencySets_ptr self = ALLOC(HrcDependencySets, 1);
  core_assert(self != NULL);
  self->nodemgr = nodemgr;
  self->variables = Set_make_empty();
  self->defines = Set_make_empty();
  self->formal_parameters = Set_make_empty();
  self->actual_parameters = Set_make_empty();
  return self;
}

void HrcDependencySets_destroy(HrcDependencySets_ptr self)
{
  Set_release(self->variables);
  Set_release(self->defines);
  Set_release(self->formal_parameters);
  Set_release(self->actual_parameters);
  FREE(self);
}

NodeMgr_ptr HrcDependencySets_get_node_manager(const HrcDependencySets_ptr self)
{
  return self->nodemgr;
}

void HrcDependencySets_add_variable(HrcDependencySets_ptr self, node_ptr name)
{
  self->variables = Set_add_member(self->variables, name);
}

void HrcDependencySets_add_define(HrcDependencySets_ptr self, node_ptr name)
{
  self->defines = Set_add_member(self->defines, name);
}

void HrcDependencySets_add_parameter(HrcDependencySets_ptr self, node_ptr formal, node_ptr actual)
{
  self->formal_parameters =
      Set_add_member(self->formal_parameters, NodeMgr_normalize_node(self->nodemgr, formal));
  self->actual_parameters = Set_add_member(self->actual_parameters, actual);
}

Set_t HrcDependencySets_get_variables(const HrcDependencySets_ptr self) { return self->variables; }
Set_t HrcDependencySets_get_defines(const HrcDependencySets_ptr self) { return self->defines; }
Set_t HrcDependencySets_get_formal_parameters(const HrcDependencySets_ptr self)
{
  return self->formal_parameters;
}
Set_t HrcDependencySets_get_actual_parameters(const HrcDependencySets_ptr self)
{
  return self->actual_parameters;
}

boolean HrcDependencySets_has_formal_parameter(const HrcDependencySets_ptr self, node_ptr name)
{
  return Set_is_member(self->formal_parameters, NodeMgr_normalize_node(self->nodemgr, name));
}
