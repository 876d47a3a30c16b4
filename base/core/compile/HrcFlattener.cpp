/* The hierarchy flattener. */
#include "base/core/compile/HrcFlattener.h"

#include <string>

#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/compile/hrcSymbTable.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/array.h"

typedef void (*HrcFlattener_flatten_node_fn)(HrcFlattener_ptr self, HrcNode_ptr node,
                                             node_ptr context);

typedef struct HrcFlattener_TAG {
  EnvObject __parent__;
  FlatHierarchy_ptr hierarchy;
  SymbTable_ptr st;
  SymbLayer_ptr layer;
  HrcNode_ptr root;
  boolean build;
  boolean declare;
  boolean skip_declared;
  HrcFlattener_flatten_node_fn flatten_node; /* virtual */
} HrcFlattener;

#define HRC_FLATTENER_MODEL_LAYER "model"

static KavloEnv_ptr hrc_flattener_env(const HrcFlattener_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static NodeMgr_ptr hrc_flattener_nodes(const HrcFlattener_ptr self)
{
  return NodeMgr_get(hrc_flattener_env(self));
}

/* The conjunction AND(e_n, ... AND(e_1, Nil)) of the list, contextualised. */
static node_ptr hrc_flattener_conjunction(HrcFlattener_ptr self, Olist_ptr list, node_ptr context)
{
  NodeMgr_ptr nodes = hrc_flattener_nodes(self);
  node_ptr result = Nil;
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    result = NodeMgr_find_node(nodes, AND, NODE_PTR(Oiter_element(it)), result);
  }
  return hrc_utils_contextualize_expr(hrc_flattener_env(self), result, context);
}

/* Adds the assignments of the list as EQDEF(kind(v), e) (v alone for
   kind 0) to the conjunction. */
static node_ptr hrc_flattener_assignments(HrcFlattener_ptr self, Olist_ptr list, int kind,
                                          node_ptr conjunction)
{
  NodeMgr_ptr nodes = hrc_flattener_nodes(self);
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr assign = NODE_PTR(Oiter_element(it));
    node_ptr var = node_get_left(assign);
    node_ptr lhs = kind == 0 ? var : NodeMgr_find_node(nodes, kind, var, Nil);
    conjunction = NodeMgr_find_node(
        nodes, AND, NodeMgr_find_node(nodes, EQDEF, lhs, node_get_right(assign)), conjunction);
  }
  return conjunction;
}

/* The specifications of one kind, last first, in front of those gathered
   earlier. */
static node_ptr hrc_flattener_specs(HrcFlattener_ptr self, Olist_ptr specs, int kind,
                                    node_ptr context, node_ptr flat)
{
  KavloEnv_ptr env = hrc_flattener_env(self);
  NodeMgr_ptr nodes = hrc_flattener_nodes(self);
  for (Oiter it = Olist_first(specs); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr spec = NODE_PTR(Oiter_element(it));
    node_ptr name = node_get_right(spec);
    if (name != Nil) {
      name = NameResolution_get_resolved_name(SymbTable_resolve_symbol(self->st, name, context));
      if (!FlatHierarchy_add_property_name(self->hierarchy, name)) {
        char* text = MasterPrinter_sprint_node(
            MasterPrinter_get(env), name);
        std::string copy = text != NULL ? text : "";
        FREE(text);
        ErrorMgr_internal_error(ErrorMgr_get(env), "Property named %s already declared",
                                copy.c_str());
      }
    }
    node_ptr formula = hrc_utils_contextualize_expr(env, node_get_left(spec), context);
    flat = NodeMgr_cons(nodes, NodeMgr_new_lined_node(nodes, kind, formula, name,
                                                      node_get_lineno(spec)),
                        flat);
  }
  return flat;
}

/* Puts each pair of the list, contextualised, in front of the flat list. */
static node_ptr hrc_flattener_prepend_pairs(HrcFlattener_ptr self, Olist_ptr pairs,
                                            node_ptr context, node_ptr flat)
{
  KavloEnv_ptr env = hrc_flattener_env(self);
  NodeMgr_ptr nodes = hrc_flattener_nodes(self);
  for (Oiter it = Olist_first(pairs); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr pair = NODE_PTR(Oiter_element(it));
    flat = NodeMgr_cons(nodes,
                        NodeMgr_cons(nodes, hrc_utils_contextualize_expr(env, node_get_left(pair), context),
                                     hrc_utils_contextualize_expr(env, node_get_right(pair), context)),
                        flat);
  }
  return flat;
}

static void hrc_flattener_flatten_node(HrcFlattener_ptr self, HrcNode_ptr node, node_ptr context)
{
  KavloEnv_ptr env = hrc_flattener_env(self);
  NodeMgr_ptr nodes = hrc_flattener_nodes(self);
  FlatHierarchy_ptr fh = self->hierarchy;

  node_ptr init = hrc_flattener_conjunction(self, HrcNode_get_init_exprs(node), context);
  if (init != Nil) FlatHierarchy_set_init(fh, NodeMgr_find_node(nodes, AND, init, FlatHierarchy_get_init(fh)));
  node_ptr invar = hrc_flattener_conjunction(self, HrcNode_get_invar_exprs(node), context);
  if (invar != Nil) FlatHierarchy_set_invar(fh, NodeMgr_find_node(nodes, AND, invar, FlatHierarchy_get_invar(fh)));
  node_ptr trans = hrc_flattener_conjunction(self, HrcNode_get_trans_exprs(node), context);
  if (trans != Nil) FlatHierarchy_set_trans(fh, NodeMgr_find_node(nodes, AND, trans, FlatHierarchy_get_trans(fh)));
  /* URGENT is a disjunction: a node without URGENT expressions adds no
     empty disjunct (the model written from it could not be read back). */
  node_ptr urgent = hrc_flattener_conjunction(self, HrcNode_get_urgent_exprs(node), context);
  if (urgent != Nil) FlatHierarchy_set_urgent(fh, NodeMgr_find_node(nodes, OR, urgent, FlatHierarchy_get_urgent(fh)));

  FlatHierarchy_set_compassion(
      fh, hrc_flattener_prepend_pairs(self, HrcNode_get_compassion(node), context,
                                      FlatHierarchy_get_compassion(fh)));
  node_ptr justice = FlatHierarchy_get_justice(fh);
  for (Oiter it = Olist_first(HrcNode_get_justice(node)); !Oiter_is_end(it); it = Oiter_next(it)) {
    justice = NodeMgr_cons(nodes, hrc_utils_contextualize_expr(env, NODE_PTR(Oiter_element(it)), context),
                           justice);
  }
  FlatHierarchy_set_justice(fh, justice);

  node_ptr assigns = hrc_flattener_assignments(self, HrcNode_get_init_assigns(node), SMALLINIT, Nil);
  assigns = hrc_flattener_assignments(self, HrcNode_get_next_assigns(node), NEXT, assigns);
  assigns = hrc_flattener_assignments(self, HrcNode_get_invar_assigns(node), 0, assigns);
  assigns = hrc_flattener_assignments(self, HrcNode_get_urgent_assigns(node), URGENT, assigns);
  if (assigns != Nil) {
    node_ptr main_pair = node_get_left(FlatHierarchy_get_assign(fh));
    node_set_right(main_pair, NodeMgr_find_node(nodes, AND,
                                                hrc_utils_contextualize_expr(env, assigns, context),
                                                node_get_right(main_pair)));
  }

  FlatHierarchy_set_ltlspec(fh, hrc_flattener_specs(self, HrcNode_get_ltl_specs(node), LTLSPEC,
                                                    context, FlatHierarchy_get_ltlspec(fh)));
  FlatHierarchy_set_invarspec(fh, hrc_flattener_specs(self, HrcNode_get_invar_specs(node), INVARSPEC,
                                                      context, FlatHierarchy_get_invarspec(fh)));
  FlatHierarchy_set_spec(fh, hrc_flattener_specs(self, HrcNode_get_ctl_specs(node), SPEC, context,
                                                 FlatHierarchy_get_spec(fh)));
  FlatHierarchy_set_pslspec(fh, hrc_flattener_specs(self, HrcNode_get_psl_specs(node), PSLSPEC,
                                                    context, FlatHierarchy_get_pslspec(fh)));
  FlatHierarchy_set_compute(fh, hrc_flattener_specs(self, HrcNode_get_compute_specs(node), COMPUTE,
                                                    context, FlatHierarchy_get_compute(fh)));
}

/* hrc_flattener_flatten_recur */
static void hrc_flattener_walk(HrcFlattener_ptr self, HrcNode_ptr node, node_ptr context)
{
  if (self->declare) {
    hrc_symb_table_utils_declare_symbols(self->st, self->layer, node, context, self->skip_declared);
  }
  if (self->build) self->flatten_node(self, node, context);
  Slist_ptr children = HrcNode_get_child_hrc_nodes(node);
  for (SlistIter it = Slist_first(children); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    HrcNode_ptr child = HRC_NODE(SlistIter_element(it));
    hrc_flattener_walk(self, child,
                       hrc_utils_join_context_and_name(hrc_flattener_env(self), context,
                                                       HrcNode_get_instance_name(child)));
  }
}

/* -------------------------------------------------------------- life cycle */

static void hrc_flattener_finalize(Object_ptr object, void* arg)
{
  UNUSED_PARAM(arg);
  env_object_deinit(ENV_OBJECT(object));
  FREE(object);
}

HrcFlattener_ptr HrcFlattener_create(const KavloEnv_ptr env, HrcNode_ptr root, SymbTable_ptr st,
                                     SymbLayer_ptr layer)
{
  HrcFlattener_ptr self = ALLOC(HrcFlattener, 1);
  HRC_FLATTENER_CHECK_INSTANCE(self);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = hrc_flattener_finalize;
  OBJECT(self)->copy = NULL;
  self->root = root;
  self->st = st;
  if (layer == NULL) {
    layer = SymbTable_create_layer(st, HRC_FLATTENER_MODEL_LAYER, LAYER_INSERT_DEFAULT);
    SymbTable_layer_add_to_class(st, HRC_FLATTENER_MODEL_LAYER, MODEL_LAYERS_CLASS);
    SymbTable_set_default_layers_class_name(st, MODEL_LAYERS_CLASS);
  }
  self->layer = layer;
  self->hierarchy = NULL;
  self->build = true;
  self->declare = true;
  self->skip_declared = false;
  self->flatten_node = hrc_flattener_flatten_node;
  return self;
}

void HrcFlattener_destroy(HrcFlattener_ptr self)
{
  HRC_FLATTENER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void HrcFlattener_flatten_hierarchy(HrcFlattener_ptr self)
{
  KavloEnv_ptr env = hrc_flattener_env(self);
  NodeMgr_ptr nodes = hrc_flattener_nodes(self);
  self->build = true;
  self->hierarchy = FlatHierarchy_create(self->st);
  FlatHierarchy_set_assign(self->hierarchy,
                           NodeMgr_cons(nodes, NodeMgr_cons(nodes, Nil, Nil), Nil));
  hrc_flattener_walk(self, self->root, Nil);

  SymbTableIter iter;
  for (SymbLayer_gen_iter(self->layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(self->layer, &iter);
       SymbLayer_iter_next(self->layer, &iter)) {
    FlatHierarchy_add_var(self->hierarchy, SymbLayer_iter_get_symbol(self->layer, &iter));
  }
  Compile_flatten_hierarchy_finish(env, self->st, self->layer, self->hierarchy, Nil, true, true);
}

void HrcFlattener_populate_symb_table(HrcFlattener_ptr self)
{
  self->build = false;
  self->declare = true;
  hrc_flattener_walk(self, self->root, Nil);
}

void HrcFlattener_skip_declared_symbols(HrcFlattener_ptr self) { self->skip_declared = true; }

void HrcFlattener_write_flattened_model(HrcFlattener_ptr self, FILE* out)
{
  KavloEnv_ptr env = hrc_flattener_env(self);
  if (self->hierarchy == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env),
                            "HrcFlattener_write_flattened_model: no flat hierarchy to write");
  }
  const array_t* names = SymbTable_get_class_layer_names(self->st, NULL);
  /* A table without a default class: the layer that was flattened into. */
  array_t* own = NULL;
  if (names == NULL) {
    own = array_alloc(sizeof(const char*), 1);
    array_insert_last(const char*, own, SymbLayer_get_name(self->layer));
    names = own;
  }
  struct Free {
    array_t* a;
    ~Free() { if (a != NULL) array_free(a); }
  } free_own{own};
  Compile_write_flattened_model_dag(env, out, self->st, names, "MODULE main", self->hierarchy,
                                    true);
}

FlatHierarchy_ptr HrcFlattener_get_flat_hierarchy(const HrcFlattener_ptr self)
{
  return self->hierarchy;
}

SymbTable_ptr HrcFlattener_get_symbol_table(const HrcFlattener_ptr self) { return self->st; }

SymbLayer_ptr HrcFlattener_get_layer(const HrcFlattener_ptr self) { return self->layer; }

FlatHierarchy_ptr Hrc_flatten_hierarchy(const KavloEnv_ptr env, HrcNode_ptr root,
                                        SymbTable_ptr st, SymbLayer_ptr layer)
{
  HrcFlattener_ptr flattener = HrcFlattener_create(env, root, st, layer);
  struct Destroy {
    HrcFlattener_ptr f;
    ~Destroy() { HrcFlattener_destroy(f); }
  } destroy{flattener};
  try {
    HrcFlattener_flatten_hierarchy(flattener);
  }
  catch (...) {
    /* The caller never gets the half-built hierarchy. */
    if (flattener->hierarchy != NULL) FlatHierarchy_destroy(flattener->hierarchy);
    throw;
  }
  return HrcFlattener_get_flat_hierarchy(flattener);
}
