/* A node of the module hierarchy. */
#include "base/core/hrc/HrcNode.h"

#include "base/core/hrc/HrcNode_private.h"
#include "base/core/node/node.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

/* ---------------------------------------------------------------------- */
/* The lists of a node                                                     */

typedef Olist_ptr HrcNode::*HrcNodeList;

/* Whether the node owns the cells of a list. The PRED and MIRROR nodes are
   parse-tree nodes that the hierarchy only refers to, like the constraint
   and specification nodes. */
enum HrcListOwnership { HRC_LIST_REFERS = 0, HRC_LIST_OWNS = 1 };

static const struct {
  HrcNodeList field;
  HrcListOwnership ownership;
} hrc_node_lists[] = {
    {&HrcNode::formal_parameters, HRC_LIST_OWNS},
    {&HrcNode::actual_parameters, HRC_LIST_OWNS},
    {&HrcNode::state_variables, HRC_LIST_OWNS},
    {&HrcNode::input_variables, HRC_LIST_OWNS},
    {&HrcNode::frozen_variables, HRC_LIST_OWNS},
    {&HrcNode::functions, HRC_LIST_OWNS},
    {&HrcNode::defines, HRC_LIST_OWNS},
    {&HrcNode::array_defines, HRC_LIST_OWNS},
    {&HrcNode::init_exprs, HRC_LIST_REFERS},
    {&HrcNode::init_assigns, HRC_LIST_OWNS},
    {&HrcNode::invar_exprs, HRC_LIST_REFERS},
    {&HrcNode::invar_assigns, HRC_LIST_OWNS},
    {&HrcNode::trans_exprs, HRC_LIST_REFERS},
    {&HrcNode::next_assigns, HRC_LIST_OWNS},
    {&HrcNode::urgent_exprs, HRC_LIST_REFERS},
    {&HrcNode::urgent_assigns, HRC_LIST_OWNS},
    {&HrcNode::justice, HRC_LIST_REFERS},
    {&HrcNode::compassion, HRC_LIST_OWNS},
    {&HrcNode::constants, HRC_LIST_REFERS},
    {&HrcNode::preds, HRC_LIST_REFERS},
    {&HrcNode::mirrors, HRC_LIST_REFERS},
    {&HrcNode::invar_specs, HRC_LIST_REFERS},
    {&HrcNode::ctl_specs, HRC_LIST_REFERS},
    {&HrcNode::ltl_specs, HRC_LIST_REFERS},
    {&HrcNode::psl_specs, HRC_LIST_REFERS},
    {&HrcNode::compute_specs, HRC_LIST_REFERS},
    {&HrcNode::psynth_problems, HRC_LIST_REFERS},
    {&HrcNode::kltl_problems, HRC_LIST_REFERS},
    {&HrcNode::define_properties, HRC_LIST_REFERS},
};

static KavloEnv_ptr hrc_node_env(const HrcNode_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static NodeMgr_ptr hrc_node_nodes(const HrcNode_ptr self)
{
  return NodeMgr_get(hrc_node_env(self));
}

/* Gives every element of the list back to the node manager. */
static void hrc_node_release_elements(const HrcNode_ptr self, Olist_ptr list)
{
  NodeMgr_ptr nodes = hrc_node_nodes(self);
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr element = NODE_PTR(Oiter_element(it));
    if (element != Nil) NodeMgr_free_node(nodes, element);
  }
}

/* Releases every kind cell of the assignment table and empties it. */
static int hrc_node_free_kind_cell(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  NodeMgr_free_node(NODE_MGR(arg), NODE_PTR(value));
  return GENHASH_CONTINUE;
}

static void hrc_node_clear_assigns_hash(HrcNode_ptr self)
{
  assoc_foreach(self->assigns_hash, hrc_node_free_kind_cell, (void*)hrc_node_nodes(self));
  clear_assoc(self->assigns_hash);
}

/* Destroys the old list (releasing its elements when asked) and stores the
   new one. A null new list stands for an empty one. */
static void hrc_node_replace_list(HrcNode_ptr self, HrcNodeList field, Olist_ptr list,
                                  boolean release)
{
  Olist_ptr old = self->*field;
  if (release) hrc_node_release_elements(self, old);
  Olist_destroy(old);
  self->*field = list != NULL ? list : Olist_create();
}

static void hrc_node_append_unique(Olist_ptr list, node_ptr element)
{
  if (!Olist_contains(list, element)) Olist_append(list, element);
}

/* ---------------------------------------------------------------------- */
/* The assignment table                                                    */

static int hrc_node_kind_first(node_ptr cell) { return NODE_TO_INT(node_get_left(cell)); }

/* Enters an assignment of the kind to the variable. */
static void hrc_node_insert_assign_hash(HrcNode_ptr self, node_ptr var, int kind)
{
  node_ptr cell = find_assoc(self->assigns_hash, var);
  if (kind == NEXT || kind == SMALLINIT) {
    if (cell != Nil) {
      node_set_right(cell, NODE_FROM_INT(kind));
      return;
    }
  }
  else if (cell != Nil) {
    /* a plain or urgent assignment must be the only one of its variable:
       builders ask HrcNode_can_declare_assign first */
    error_unreachable_code_msg_fn("hrc_node_insert_assign_hash");
  }
  insert_assoc(self->assigns_hash, var,
               NodeMgr_cons(hrc_node_nodes(self), NODE_FROM_INT(kind), Nil));
}

/* Takes an assignment of the kind away from the variable's cell. */
static void hrc_node_remove_assign_hash(HrcNode_ptr self, node_ptr var, int kind)
{
  node_ptr cell = find_assoc(self->assigns_hash, var);
  if (cell == Nil) return;
  if (hrc_node_kind_first(cell) == kind) {
    if (node_get_right(cell) != Nil) {
      node_set_left(cell, node_get_right(cell));
      node_set_right(cell, Nil);
    }
    else {
      remove_assoc(self->assigns_hash, var);
      NodeMgr_free_node(hrc_node_nodes(self), cell);
    }
  }
  else {
    node_set_right(cell, Nil);
  }
}

static void hrc_node_add_assign(HrcNode_ptr self, HrcNodeList field, node_ptr assign, int kind)
{
  Olist_ptr list = self->*field;
  if (Olist_contains(list, assign)) return;
  hrc_node_insert_assign_hash(self, node_get_left(assign), kind);
  Olist_append(list, assign);
}

static void hrc_node_set_assigns(HrcNode_ptr self, HrcNodeList field, Olist_ptr list, int kind)
{
  Olist_ptr old = self->*field;
  Olist_ptr placeholder = Olist_create();
  self->*field = placeholder;

  NodeMgr_ptr nodes = hrc_node_nodes(self);
  for (Oiter it = Olist_first(old); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr assign = NODE_PTR(Oiter_element(it));
    hrc_node_remove_assign_hash(self, node_get_left(assign), kind);
    NodeMgr_free_node(nodes, assign);
  }
  Olist_destroy(old);

  if (list == NULL) list = Olist_create();
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    hrc_node_insert_assign_hash(self, node_get_left(NODE_PTR(Oiter_element(it))), kind);
  }
  Olist_destroy(placeholder);
  self->*field = list;
}

/* ---------------------------------------------------------------------- */
/* Creation, copy, destruction                                             */

HrcNode_ptr HrcNode_create(const KavloEnv_ptr env)
{
  HrcNode_ptr self = ALLOC(HrcNode, 1);
  HRC_NODE_CHECK_INSTANCE(self);
  hrc_node_init(self, env);
  return self;
}

void HrcNode_destroy(HrcNode_ptr self)
{
  HRC_NODE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

HrcNode_ptr HrcNode_get(const KavloEnv_ptr env)
{
  return HRC_NODE(KavloEnv_get_value(env, ENV_HRC_HIERARCHY));
}

void HrcNode_destroy_recur(HrcNode_ptr self)
{
  HRC_NODE_CHECK_INSTANCE(self);
  for (SlistIter it = Slist_first(self->child_hrc_nodes); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    HrcNode_destroy_recur(HRC_NODE(SlistIter_element(it)));
  }
  HrcNode_destroy(self);
}

void HrcNode_cleanup(HrcNode_ptr self)
{
  HRC_NODE_CHECK_INSTANCE(self);
  self->symbol_table = NULL;
  self->lineno = 0;
  self->name = Nil;
  self->instance_name = Nil;
  self->parent = NULL;
  for (const auto& l : hrc_node_lists) {
    hrc_node_replace_list(self, l.field, Olist_create(), l.ownership == HRC_LIST_OWNS);
  }
  hrc_node_clear_assigns_hash(self);
  for (SlistIter it = Slist_first(self->child_hrc_nodes); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    HrcNode_destroy_recur(HRC_NODE(SlistIter_element(it)));
  }
  Slist_clear(self->child_hrc_nodes);
  self->undef = NULL;
}

HrcNode_ptr HrcNode_copy(const HrcNode_ptr self)
{
  HRC_NODE_CHECK_INSTANCE(self);
  return HRC_NODE(Object_copy(OBJECT(self)));
}

HrcNode_ptr HrcNode_copy_rename(const HrcNode_ptr self, node_ptr new_name)
{
  HrcNode_ptr copy = HrcNode_copy(self);
  HrcNode_set_name(copy, new_name);
  return copy;
}

HrcNode_ptr HrcNode_recursive_copy(const HrcNode_ptr self)
{
  HrcNode_ptr copy = HrcNode_copy(self);
  /* oldest child first, each pushed at the head: the order is kept */
  Slist_ptr reversed = Slist_copy_reversed(self->child_hrc_nodes);
  for (SlistIter it = Slist_first(reversed); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    HrcNode_ptr child_copy = HrcNode_recursive_copy(HRC_NODE(SlistIter_element(it)));
    HrcNode_set_parent(child_copy, copy);
    Slist_push(copy->child_hrc_nodes, child_copy);
  }
  Slist_destroy(reversed);
  return copy;
}

void hrc_node_init(HrcNode_ptr self, const KavloEnv_ptr env)
{
  env_object_init(ENV_OBJECT(self), env);
  self->symbol_table = NULL;
  self->lineno = 0;
  self->name = Nil;
  self->instance_name = Nil;
  self->parent = NULL;
  for (const auto& l : hrc_node_lists) self->*(l.field) = Olist_create();
  self->child_hrc_nodes = Slist_create();
  self->assigns_hash = new_assoc();
  self->undef = NULL;

  OBJECT(self)->finalize = hrc_node_finalize;
  OBJECT(self)->copy = hrc_node_copy;
}

void hrc_node_deinit(HrcNode_ptr self)
{
  for (const auto& l : hrc_node_lists) {
    if (l.ownership == HRC_LIST_OWNS) hrc_node_release_elements(self, self->*(l.field));
    Olist_destroy(self->*(l.field));
    self->*(l.field) = NULL;
  }
  hrc_node_clear_assigns_hash(self);
  free_assoc(self->assigns_hash);
  self->assigns_hash = NULL;
  Slist_destroy(self->child_hrc_nodes);
  self->child_hrc_nodes = NULL;
  self->symbol_table = NULL;
  self->lineno = 0;
  self->name = Nil;
  self->instance_name = Nil;
  self->parent = NULL;
  self->undef = NULL;
  env_object_deinit(ENV_OBJECT(self));
}

void hrc_node_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  HrcNode_ptr self = HRC_NODE(object);
  hrc_node_deinit(self);
  FREE(self);
}

Object_ptr hrc_node_copy(const Object_ptr object)
{
  HrcNode_ptr copy = ALLOC(HrcNode, 1);
  HRC_NODE_CHECK_INSTANCE(copy);
  hrc_node_copy_aux(HRC_NODE(object), copy);
  return OBJECT(copy);
}

/* Rebuilds a kind cell of the source table in the copy's table. */
static int hrc_node_copy_kind_cell(void* key, void* value, void* arg)
{
  HrcNode_ptr copy = HRC_NODE(arg);
  node_ptr cell = NODE_PTR(value);
  insert_assoc(copy->assigns_hash, key,
               NodeMgr_cons(hrc_node_nodes(copy), node_get_left(cell), node_get_right(cell)));
  return GENHASH_CONTINUE;
}

void hrc_node_copy_aux(const HrcNode_ptr self, HrcNode_ptr copy)
{
  env_object_copy_aux(ENV_OBJECT(self), ENV_OBJECT(copy));
  copy->symbol_table = self->symbol_table;
  copy->lineno = self->lineno;
  copy->name = self->name;
  copy->instance_name = self->instance_name;
  copy->undef = self->undef;
  copy->parent = NULL;
  copy->child_hrc_nodes = Slist_create();

  NodeMgr_ptr nodes = hrc_node_nodes(self);
  for (const auto& l : hrc_node_lists) {
    Olist_ptr source = self->*(l.field);
    if (l.ownership == HRC_LIST_REFERS) {
      copy->*(l.field) = Olist_copy(source);
      continue;
    }
    Olist_ptr target = Olist_create();
    for (Oiter it = Olist_first(source); !Oiter_is_end(it); it = Oiter_next(it)) {
      node_ptr cell = NODE_PTR(Oiter_element(it));
      Olist_append(target, cell == Nil ? Nil
                                       : NodeMgr_new_node(nodes, node_get_type(cell),
                                                          node_get_left(cell),
                                                          node_get_right(cell)));
    }
    copy->*(l.field) = target;
  }

  copy->assigns_hash = new_assoc();
  assoc_foreach(self->assigns_hash, hrc_node_copy_kind_cell, (void*)copy);
}

/* ---------------------------------------------------------------------- */
/* Scalar fields                                                           */

void HrcNode_set_symbol_table(HrcNode_ptr self, SymbTable_ptr st) { self->symbol_table = st; }
SymbTable_ptr HrcNode_get_symbol_table(const HrcNode_ptr self) { return self->symbol_table; }
void HrcNode_set_lineno(HrcNode_ptr self, int lineno) { self->lineno = lineno; }
int HrcNode_get_lineno(const HrcNode_ptr self) { return self->lineno; }
void HrcNode_set_name(HrcNode_ptr self, node_ptr name) { self->name = name; }

node_ptr HrcNode_get_name(const HrcNode_ptr self)
{
  return NodeMgr_normalize_node(hrc_node_nodes(self), self->name);
}

node_ptr HrcNode_get_crude_name(const HrcNode_ptr self) { return self->name; }
void HrcNode_set_instance_name(HrcNode_ptr self, node_ptr name) { self->instance_name = name; }
node_ptr HrcNode_get_instance_name(const HrcNode_ptr self) { return self->instance_name; }
void HrcNode_set_parent(HrcNode_ptr self, const HrcNode_ptr parent) { self->parent = parent; }
HrcNode_ptr HrcNode_get_parent(const HrcNode_ptr self) { return self->parent; }
void HrcNode_set_undef(HrcNode_ptr self, void* undef) { self->undef = undef; }
void* HrcNode_get_undef(const HrcNode_ptr self) { return self->undef; }
boolean HrcNode_is_root(const HrcNode_ptr self) { return self->parent == NULL; }

HrcNode_ptr HrcNode_get_root(const HrcNode_ptr self)
{
  HrcNode_ptr node = self;
  while (node->parent != NULL) node = node->parent;
  return node;
}

node_ptr HrcNode_get_flattened_instance_name(const HrcNode_ptr self)
{
  KavloEnv_ptr env = hrc_node_env(self);
  NodeMgr_ptr nodes = hrc_node_nodes(self);
  /* the names from the node up to the root, prepended: root first */
  node_ptr names = Nil;
  for (HrcNode_ptr node = self; node != NULL; node = node->parent) {
    names = NodeMgr_cons(nodes, node->instance_name, names);
  }
  node_ptr flat = Nil;
  for (node_ptr l = names; l != Nil; l = node_get_right(l)) {
    node_ptr name = node_get_left(l);
    if (name == Nil) continue;
    flat = Compile_join_context_and_name(env, flat, NodeMgr_normalize_node(nodes, name));
  }
  NodeMgr_free_list(nodes, names);
  return flat;
}

/* ---------------------------------------------------------------------- */
/* Lists                                                                   */

#define HRC_NODE_LIST_GETTER(field)                                   \
  Olist_ptr HrcNode_get_##field(const HrcNode_ptr self)                 \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    return self->field;                                                 \
  }

#define HRC_NODE_LIST_COUNT(field)                                    \
  int HrcNode_get_##field##_num(const HrcNode_ptr self)                 \
  {                                                                     \
    return Olist_get_size(self->field);                                 \
  }

/* Setters: release = whether the old list's cells are given back. */
#define HRC_NODE_LIST_SETTER(field, release)                          \
  void HrcNode_set_##field(HrcNode_ptr self, Olist_ptr list)            \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    hrc_node_replace_list(self, &HrcNode::field, list, release);        \
  }

#define HRC_NODE_ASSIGN_SETTER(field, kind)                           \
  void HrcNode_set_##field(HrcNode_ptr self, Olist_ptr list)            \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    hrc_node_set_assigns(self, &HrcNode::field, list, kind);            \
  }

#define HRC_NODE_APPENDER(adder, field)                               \
  void HrcNode_add_##adder(HrcNode_ptr self, node_ptr element)          \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    Olist_append(self->field, element);                                 \
  }

#define HRC_NODE_UNIQUE_ADDER(adder, field)                           \
  void HrcNode_add_##adder(HrcNode_ptr self, node_ptr element)          \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    hrc_node_append_unique(self->field, element);                       \
  }

#define HRC_NODE_ASSIGN_ADDER(adder, field, kind)                     \
  void HrcNode_add_##adder(HrcNode_ptr self, node_ptr assign)           \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    hrc_node_add_assign(self, &HrcNode::field, assign, kind);           \
  }

#define HRC_NODE_REMOVER(remover, field)                              \
  boolean HrcNode_remove_##remover(HrcNode_ptr self, node_ptr element)  \
  {                                                                     \
    HRC_NODE_CHECK_INSTANCE(self);                                      \
    return Olist_remove(self->field, element);                          \
  }

/* A declaration list: owned cells, appended, counted. */
#define HRC_NODE_DECLARATIONS(field, adder) \
  HRC_NODE_LIST_GETTER(field)               \
  HRC_NODE_LIST_SETTER(field, true)         \
  HRC_NODE_APPENDER(adder, field)           \
  HRC_NODE_LIST_COUNT(field)

/* A list of parse-tree elements, each added once. */
#define HRC_NODE_REFERENCES(field, adder) \
  HRC_NODE_LIST_GETTER(field)             \
  HRC_NODE_LIST_SETTER(field, false)      \
  HRC_NODE_UNIQUE_ADDER(adder, field)

/* An assignment list of the kind. */
#define HRC_NODE_ASSIGNMENTS(field, adder, kind) \
  HRC_NODE_LIST_GETTER(field)                    \
  HRC_NODE_ASSIGN_SETTER(field, kind)            \
  HRC_NODE_ASSIGN_ADDER(adder, field, kind)

HRC_NODE_DECLARATIONS(formal_parameters, formal_parameter)
HRC_NODE_DECLARATIONS(actual_parameters, actual_parameter)
HRC_NODE_DECLARATIONS(state_variables, state_variable)
HRC_NODE_DECLARATIONS(input_variables, input_variable)
HRC_NODE_DECLARATIONS(frozen_variables, frozen_variable)
HRC_NODE_DECLARATIONS(functions, function)
HRC_NODE_DECLARATIONS(defines, define)
HRC_NODE_DECLARATIONS(array_defines, array_define)
HRC_NODE_REMOVER(state_variable, state_variables)
HRC_NODE_REMOVER(input_variable, input_variables)
HRC_NODE_REMOVER(frozen_variable, frozen_variables)
HRC_NODE_REMOVER(function, functions)

HRC_NODE_REFERENCES(init_exprs, init_expr)
HRC_NODE_REFERENCES(invar_exprs, invar_expr)
HRC_NODE_REFERENCES(trans_exprs, trans_expr)
HRC_NODE_REFERENCES(urgent_exprs, urgent_expr)
HRC_NODE_ASSIGNMENTS(init_assigns, init_assign, SMALLINIT)
HRC_NODE_ASSIGNMENTS(invar_assigns, invar_assign, INVAR)
HRC_NODE_ASSIGNMENTS(next_assigns, next_assign, NEXT)
HRC_NODE_ASSIGNMENTS(urgent_assigns, urgent_assign, URGENT)

HRC_NODE_REFERENCES(justice, justice)
HRC_NODE_LIST_GETTER(compassion)
HRC_NODE_LIST_SETTER(compassion, true)
HRC_NODE_UNIQUE_ADDER(compassion, compassion)

HRC_NODE_LIST_GETTER(constants)
HRC_NODE_LIST_SETTER(constants, false)
HRC_NODE_LIST_COUNT(constants)

HRC_NODE_REFERENCES(preds, pred)
HRC_NODE_REFERENCES(mirrors, mirror)
HRC_NODE_REFERENCES(invar_specs, invar_spec)
HRC_NODE_REFERENCES(ctl_specs, ctl_spec)
HRC_NODE_REFERENCES(ltl_specs, ltl_spec)
HRC_NODE_REFERENCES(psl_specs, psl_spec)
HRC_NODE_REFERENCES(compute_specs, compute_spec)
HRC_NODE_REFERENCES(psynth_problems, psynth_problem)
HRC_NODE_REFERENCES(kltl_problems, kltl_problem)
HRC_NODE_REFERENCES(define_properties, define_property)

void HrcNode_add_constants(HrcNode_ptr self, node_ptr constants)
{
  HRC_NODE_CHECK_INSTANCE(self);
  for (node_ptr l = constants; l != Nil; l = node_get_right(l)) {
    hrc_node_append_unique(self->constants, node_get_left(l));
  }
}

int HrcNode_get_vars_num(const HrcNode_ptr self)
{
  return HrcNode_get_state_variables_num(self) + HrcNode_get_input_variables_num(self) +
         HrcNode_get_frozen_variables_num(self);
}

int HrcNode_get_symbols_num(const HrcNode_ptr self)
{
  return HrcNode_get_vars_num(self) + HrcNode_get_constants_num(self) +
         HrcNode_get_defines_num(self) + HrcNode_get_array_defines_num(self) +
         HrcNode_get_formal_parameters_num(self) + HrcNode_get_functions_num(self);
}

/* ---------------------------------------------------------------------- */
/* Children and queries                                                    */

Slist_ptr HrcNode_get_child_hrc_nodes(const HrcNode_ptr self) { return self->child_hrc_nodes; }

void HrcNode_set_child_hrc_nodes(HrcNode_ptr self, Slist_ptr list)
{
  Slist_destroy(self->child_hrc_nodes);
  self->child_hrc_nodes = list != NULL ? list : Slist_create();
}

void HrcNode_add_child_hrc_node(HrcNode_ptr self, HrcNode_ptr child)
{
  HRC_NODE_CHECK_INSTANCE(child);
  Slist_push(self->child_hrc_nodes, child);
}

void HrcNode_attach_child(HrcNode_ptr self, HrcNode_ptr child)
{
  HrcNode_set_parent(child, self);
  HrcNode_add_child_hrc_node(self, child);
}

void HrcNode_detach_child(HrcNode_ptr self, HrcNode_ptr child)
{
  child->instance_name = Nil;
  child->parent = NULL;
  Slist_remove(self->child_hrc_nodes, child);
  if (!Olist_is_empty(child->actual_parameters)) {
    HrcNode_set_actual_parameters(child, Olist_create());
  }
}

boolean HrcNode_is_leaf(const HrcNode_ptr self) { return Slist_is_empty(self->child_hrc_nodes); }

/* Pre-order search. With collect, every match goes to found and the search
   does not descend below a match; otherwise the first match is returned. */
static HrcNode_ptr hrc_node_search(const HrcNode_ptr self, node_ptr mod_type, Olist_ptr found)
{
  if (HrcNode_get_name(self) == mod_type) {
    if (found == NULL) return self;
    Olist_append(found, self);
    return NULL;
  }
  for (SlistIter it = Slist_first(self->child_hrc_nodes); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    HrcNode_ptr hit = hrc_node_search(HRC_NODE(SlistIter_element(it)), mod_type, found);
    if (hit != NULL) return hit;
  }
  return NULL;
}

HrcNode_ptr HrcNode_find_hrc_node_by_mod_type(const HrcNode_ptr self, const node_ptr mod_type)
{
  return hrc_node_search(self, mod_type, NULL);
}

Olist_ptr HrcNode_find_hrc_nodes_by_mod_type(const HrcNode_ptr self, const node_ptr mod_type)
{
  Olist_ptr found = Olist_create();
  hrc_node_search(self, mod_type, found);
  return found;
}

static node_ptr hrc_node_normalize(const HrcNode_ptr self, node_ptr name)
{
  MasterNormalizer_ptr normalizer = MasterNormalizer_get(hrc_node_env(self));
  return MasterNormalizer_normalize_node(normalizer, name);
}

static HrcNode_ptr hrc_node_find_instance(const HrcNode_ptr self, node_ptr normalized)
{
  if (hrc_node_normalize(self, self->instance_name) == normalized) return self;
  for (SlistIter it = Slist_first(self->child_hrc_nodes); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    HrcNode_ptr hit = hrc_node_find_instance(HRC_NODE(SlistIter_element(it)), normalized);
    if (hit != NULL) return hit;
  }
  return NULL;
}

HrcNode_ptr HrcNode_find_hrc_node_by_instance_name(const HrcNode_ptr self, node_ptr name)
{
  return hrc_node_find_instance(self, hrc_node_normalize(self, name));
}

/* The cell of the list whose normalised left is the normalised name. */
static node_ptr hrc_node_find_cell(const HrcNode_ptr self, Olist_ptr list, node_ptr name)
{
  node_ptr normalized = hrc_node_normalize(self, name);
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    node_ptr cell = NODE_PTR(Oiter_element(it));
    if (hrc_node_normalize(self, node_get_left(cell)) == normalized) return cell;
  }
  return Nil;
}

node_ptr HrcNode_find_var(const HrcNode_ptr self, node_ptr name, int type)
{
  Olist_ptr list = NULL;
  switch (type) {
    case VAR: list = self->state_variables; break;
    case FROZENVAR: list = self->frozen_variables; break;
    case IVAR: list = self->input_variables; break;
    case FUN: list = self->functions; break;
    default:
      ErrorMgr_internal_error(ErrorMgr_get(hrc_node_env(self)),
                              "HrcNode: %d is not a valid variable type!", type);
  }
  return hrc_node_find_cell(self, list, name);
}

node_ptr HrcNode_find_symbol(const HrcNode_ptr self, node_ptr name)
{
  static const int kinds[] = {VAR, FROZENVAR, IVAR, FUN};
  for (int kind : kinds) {
    node_ptr cell = HrcNode_find_var(self, name, kind);
    if (cell != Nil) return cell;
  }
  return Nil;
}

node_ptr HrcNode_find_formal_parameter(const HrcNode_ptr self, node_ptr name)
{
  return hrc_node_find_cell(self, self->formal_parameters, name);
}

node_ptr HrcNode_find_define(const HrcNode_ptr self, node_ptr name)
{
  return hrc_node_find_cell(self, self->defines, name);
}

boolean HrcNode_can_declare_assign(const HrcNode_ptr self, node_ptr var_name, int assign_type)
{
  node_ptr cell = find_assoc(self->assigns_hash, var_name);
  if (cell == Nil) return true;
  if (node_get_right(cell) != Nil) return false;
  if (assign_type == INVAR) return false;
  if (hrc_node_kind_first(cell) == INVAR) return false;
  return hrc_node_kind_first(cell) != assign_type;
}
