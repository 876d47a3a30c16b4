/* The flat hierarchy. */
#include "base/core/compile/FlatHierarchy.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/FormulaDependency.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

typedef struct FlatHierarchy_TAG {
  SymbTable_ptr st;
  boolean vars_constr_built;
  NodeMgr_ptr nodes;
  node_ptr init;
  node_ptr invar;
  node_ptr trans;
  node_ptr input;
  node_ptr assign;
  node_ptr urgent;
  node_ptr justice;
  node_ptr compassion;
  node_ptr spec;
  node_ptr ltlspec;
  node_ptr invarspec;
  node_ptr pslspec;
  node_ptr compute;
  node_ptr preds;
  node_ptr mirrors;
  node_ptr define_properties;
  node_ptr psynth_problems;
  node_ptr kltl_problems;
  Set_t vars;
  hash_ptr assign_hash;   /* key to the cell (assignment . constraints) */
  hash_ptr constr_hash;   /* NODE_FROM_INT(kind) to the constraint */
  hash_ptr property_hash; /* name to 1 */
} FlatHierarchy;

/* ---------------------------------------------------------------- helpers */

static KavloEnv_ptr fh_env(const FlatHierarchy_ptr self)
{
  return compile_st_environment(self->st);
}

static ExprMgr_ptr fh_exprs(const FlatHierarchy_ptr self)
{
  return ExprMgr_get(fh_env(self));
}

static boolean fh_verbose(const FlatHierarchy_ptr self, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(fh_env(self)), level);
}

static Logger_ptr fh_logger(const FlatHierarchy_ptr self)
{
  return Logger_get(fh_env(self));
}

static int fh_free_cell(void* key, void* value, void* arg)
{
  UNUSED_PARAM(key);
  NodeMgr_free_node(NODE_MGR(arg), NODE_PTR(value));
  return GENHASH_DELETE;
}

/* The cell of a key, created when missing. */
static node_ptr fh_cell(FlatHierarchy_ptr self, node_ptr key)
{
  node_ptr cell = find_assoc(self->assign_hash, key);
  if (cell == Nil) {
    cell = NodeMgr_new_node(self->nodes, CONS, Nil, Nil);
    insert_assoc(self->assign_hash, key, cell);
  }
  return cell;
}

/* Attaches a constraint to a key: AND (OR for URGENT) with what is there. */
static void fh_attach(FlatHierarchy_ptr self, node_ptr key, node_ptr constraint, int junction)
{
  node_ptr cell = fh_cell(self, key);
  node_ptr old = node_get_right(cell);
  node_set_right(cell, old == Nil ? constraint
                                  : NodeMgr_find_node(self->nodes, junction, old, constraint));
}

static void fh_init_fields(FlatHierarchy_ptr self, SymbTable_ptr st)
{
  *self = FlatHierarchy{};
  self->st = st;
  self->vars_constr_built = false;
  self->nodes = NodeMgr_get(compile_st_environment(st));
  self->vars = Set_make_empty();
  self->assign_hash = new_assoc();
  self->constr_hash = new_assoc();
  self->property_hash = new_assoc();
}

/* ------------------------------------------------------------- life cycle */

FlatHierarchy_ptr FlatHierarchy_create(SymbTable_ptr st)
{
  FlatHierarchy_ptr self = ALLOC(FlatHierarchy, 1);
  FLAT_HIERARCHY_CHECK_INSTANCE(self);
  fh_init_fields(self, st);
  return self;
}

FlatHierarchy_ptr FlatHierarchy_create_from_members(SymbTable_ptr st, node_ptr init,
                                                    node_ptr invar, node_ptr trans,
                                                    node_ptr urgent, node_ptr input,
                                                    node_ptr justice, node_ptr compassion)
{
  FlatHierarchy_ptr self =
      FlatHierarchy_create_from_members_without_urgent(st, init, invar, trans, input, justice,
                                                       compassion);
  FlatHierarchy_set_urgent(self, urgent);
  return self;
}

FlatHierarchy_ptr FlatHierarchy_create_from_members_without_urgent(SymbTable_ptr st,
                                                                   node_ptr init, node_ptr invar,
                                                                   node_ptr trans, node_ptr input,
                                                                   node_ptr justice,
                                                                   node_ptr compassion)
{
  FlatHierarchy_ptr self = FlatHierarchy_create(st);
  FlatHierarchy_set_init(self, init);
  FlatHierarchy_set_invar(self, invar);
  FlatHierarchy_set_trans(self, trans);
  FlatHierarchy_set_input(self, input);
  FlatHierarchy_set_justice(self, justice);
  FlatHierarchy_set_compassion(self, compassion);
  return self;
}

void FlatHierarchy_destroy(FlatHierarchy_ptr self)
{
  FLAT_HIERARCHY_CHECK_INSTANCE(self);
  Set_release(self->vars);
  assoc_foreach(self->assign_hash, fh_free_cell, self->nodes);
  free_assoc(self->assign_hash);
  free_assoc(self->constr_hash);
  free_assoc(self->property_hash);
  FREE(self);
}

FlatHierarchy_ptr FlatHierarchy_get(const KavloEnv_ptr env)
{
  return FLAT_HIERARCHY(KavloEnv_get_value(env, ENV_FLAT_HIERARCHY));
}

static int fh_copy_cell(void* key, void* value, void* arg)
{
  FlatHierarchy_ptr copy = FLAT_HIERARCHY(arg);
  node_ptr cell = NODE_PTR(value);
  insert_assoc(copy->assign_hash, key,
               NodeMgr_new_node(copy->nodes, CONS, node_get_left(cell), node_get_right(cell)));
  return GENHASH_CONTINUE;
}

FlatHierarchy_ptr FlatHierarchy_copy(const FlatHierarchy_ptr self)
{
  FLAT_HIERARCHY_CHECK_INSTANCE(self);
  FlatHierarchy_ptr copy = ALLOC(FlatHierarchy, 1);
  FLAT_HIERARCHY_CHECK_INSTANCE(copy);
  *copy = *self;
  copy->vars = Set_copy(self->vars);
  copy->assign_hash = new_assoc();
  assoc_foreach(self->assign_hash, fh_copy_cell, copy);
  copy->constr_hash = copy_assoc(self->constr_hash);
  copy->property_hash = copy_assoc(self->property_hash);
  return copy;
}

SymbTable_ptr FlatHierarchy_get_symb_table(const FlatHierarchy_ptr self) { return self->st; }
void FlatHierarchy_set_symb_table(FlatHierarchy_ptr self, SymbTable_ptr st) { self->st = st; }
KavloEnv_ptr FlatHierarchy_get_environment(const FlatHierarchy_ptr self) { return fh_env(self); }

/* ---------------------------------------------------------------- members */

/* The constraints whose change makes the per-variable constraints stale. */
#define FH_CONSTRAINT(field)                                                 \
  node_ptr FlatHierarchy_get_##field(const FlatHierarchy_ptr self)          \
  {                                                                          \
    return self->field;                                                      \
  }                                                                          \
  void FlatHierarchy_set_##field(FlatHierarchy_ptr self, node_ptr n)        \
  {                                                                          \
    if (self->field != n) self->vars_constr_built = false;                   \
    self->field = n;                                                         \
  }
FH_CONSTRAINT(init)
FH_CONSTRAINT(invar)
FH_CONSTRAINT(trans)
FH_CONSTRAINT(urgent)
#undef FH_CONSTRAINT

#define FH_ADD_CONSTRAINT(field)                                             \
  void FlatHierarchy_add_##field(FlatHierarchy_ptr self, node_ptr n)        \
  {                                                                          \
    FlatHierarchy_set_##field(self, ExprMgr_and_nil(fh_exprs(self), self->field, n)); \
  }
FH_ADD_CONSTRAINT(init)
FH_ADD_CONSTRAINT(invar)
FH_ADD_CONSTRAINT(trans)
#undef FH_ADD_CONSTRAINT

#define FH_MEMBER(field)                                                     \
  node_ptr FlatHierarchy_get_##field(const FlatHierarchy_ptr self)          \
  {                                                                          \
    return self->field;                                                      \
  }                                                                          \
  void FlatHierarchy_set_##field(FlatHierarchy_ptr self, node_ptr n) { self->field = n; }
FH_MEMBER(input)
FH_MEMBER(assign)
FH_MEMBER(justice)
FH_MEMBER(compassion)
FH_MEMBER(spec)
FH_MEMBER(ltlspec)
FH_MEMBER(invarspec)
FH_MEMBER(pslspec)
FH_MEMBER(compute)
FH_MEMBER(preds)
FH_MEMBER(mirrors)
FH_MEMBER(define_properties)
FH_MEMBER(psynth_problems)
FH_MEMBER(kltl_problems)
#undef FH_MEMBER

#define FH_ADD_ELEMENT(name, field)                                          \
  void FlatHierarchy_add_##name(FlatHierarchy_ptr self, node_ptr n)         \
  {                                                                          \
    self->field = NodeMgr_cons(self->nodes, n, self->field);                 \
  }
FH_ADD_ELEMENT(pred, preds)
FH_ADD_ELEMENT(mirror, mirrors)
FH_ADD_ELEMENT(define_property, define_properties)
FH_ADD_ELEMENT(psynth_problem, psynth_problems)
FH_ADD_ELEMENT(kltl_problem, kltl_problems)
#undef FH_ADD_ELEMENT

Set_t FlatHierarchy_get_vars(const FlatHierarchy_ptr self) { return self->vars; }

void FlatHierarchy_add_var(FlatHierarchy_ptr self, node_ptr var)
{
  self->vars = Set_add_member(self->vars, var);
}

void FlatHierarchy_remove_var(FlatHierarchy_ptr self, node_ptr var)
{
  self->vars = Set_remove_member(self->vars, var);
}

hash_ptr FlatHierarchy_get_assign_hash(const FlatHierarchy_ptr self) { return self->assign_hash; }

void FlatHierarchy_set_assign_hash(FlatHierarchy_ptr self, hash_ptr h)
{
  if (h == self->assign_hash) return;
  assoc_foreach(self->assign_hash, fh_free_cell, self->nodes);
  free_assoc(self->assign_hash);
  self->assign_hash = h;
}

void FlatHierarchy_clear_assign_hash(FlatHierarchy_ptr self)
{
  assoc_foreach(self->assign_hash, fh_free_cell, self->nodes);
}

hash_ptr FlatHierarchy_get_constr_hash(const FlatHierarchy_ptr self) { return self->constr_hash; }

void FlatHierarchy_set_constr_hash(FlatHierarchy_ptr self, hash_ptr h)
{
  if (h == self->constr_hash) return;
  free_assoc(self->constr_hash);
  self->constr_hash = h;
}

void FlatHierarchy_clear_constr_hash(FlatHierarchy_ptr self) { clear_assoc(self->constr_hash); }

/* ---------------------------------------------- assignments and constraints */

static boolean fh_is_bit_selection_key(node_ptr key)
{
  if (key == Nil) return false;
  if (node_get_type(key) == SMALLINIT || node_get_type(key) == NEXT) key = node_get_left(key);
  return key != Nil && node_get_type(key) == BIT_SELECTION;
}

node_ptr FlatHierarchy_lookup_assign(FlatHierarchy_ptr self, node_ptr key)
{
  if (fh_is_bit_selection_key(key)) compile_flatten_error_bit_selection(fh_env(self), key);
  node_ptr cell = find_assoc(self->assign_hash, key);
  return cell != Nil ? node_get_left(cell) : Nil;
}

void FlatHierarchy_insert_assign(FlatHierarchy_ptr self, node_ptr key, node_ptr value)
{
  node_set_left(fh_cell(self, key), value);
}

boolean FlatHierarchy_add_property_name(FlatHierarchy_ptr self, node_ptr name)
{
  if (find_assoc(self->property_hash, name) != Nil) return false;
  insert_assoc(self->property_hash, name, NODE_FROM_INT(1));
  return true;
}

static const char* constr_type_to_string(int kind)
{
  switch (kind) {
    case INIT: return "INIT";
    case INVAR: return "INVAR";
    case TRANS: return "TRANS";
    case URGENT: return "URGENT";
    default: error_unreachable_code();
  }
}

/* Attaches each conjunct (disjunct for URGENT) of the expression. */
static void flat_hierarchy_calc_var_const_recur(FlatHierarchy_ptr self, node_ptr expr, int kind)
{
  if (expr == Nil) return;
  const int junction = kind == URGENT ? OR : AND;
  if (node_get_type(expr) == junction) {
    for (node_ptr operand : {node_get_left(expr), node_get_right(expr)}) {
      LineNumberGuard line(operand);
      flat_hierarchy_calc_var_const_recur(self, operand, kind);
    }
    return;
  }

  Set_t deps = Compile_get_expression_dependencies(self->st, expr, Nil);
  if (Set_is_empty(deps)) {
    const boolean talk = fh_verbose(self, 1);
    if (talk) {
      Logger_log(fh_logger(self), "Constant expression found in a %s statement in",
                 constr_type_to_string(kind));
      ErrorMgr_print_error_location(ErrorMgr_get(fh_env(self)));
      Logger_nlog(fh_logger(self), MasterPrinter_get(fh_env(self)),
                  " The expression is \"%N\"", expr);
    }
    if (ExprMgr_is_true(fh_exprs(self), expr)) {
      if (talk) Logger_log(fh_logger(self), " (Skipped)\n");
    }
    else {
      if (talk) Logger_log(fh_logger(self), "\n");
      FlatHierarchy_add_constant_constraints(self, expr, kind);
    }
    return;
  }

  for (SetIter it = Set_get_first_iter(deps); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(deps, it);
    node_ptr key;
    switch (kind) {
      case INIT: key = NodeMgr_find_node(self->nodes, SMALLINIT, var, Nil); break;
      case TRANS: key = NodeMgr_find_node(self->nodes, NEXT, var, Nil); break;
      case INVAR: case URGENT: key = var; break;
      default: {
        StreamMgr_print_error(StreamMgr_get(fh_env(self)),
                              "flat_hierarchy_calc_var_const_recur: Unknown expr type\n");
        ErrorMgr_exit(ErrorMgr_get(fh_env(self)), 1);
      }
    }
    fh_attach(self, key, expr, junction);
  }
  Set_release(deps);
}

void FlatHierarchy_calculate_vars_constraints(FlatHierarchy_ptr self)
{
  if (fh_verbose(self, 1)) {
    Logger_log(fh_logger(self), "FlatHierarchy: calculating vars constraints...\n");
  }
  const int kinds[] = {INIT, INVAR, TRANS, URGENT};
  const node_ptr exprs[] = {self->init, self->invar, self->trans, self->urgent};
  for (int i = 0; i < 4; ++i) {
    if (exprs[i] == Nil) continue;
    LineNumberGuard line(exprs[i]);
    flat_hierarchy_calc_var_const_recur(self, exprs[i], kinds[i]);
  }
  self->vars_constr_built = true;
  if (fh_verbose(self, 1)) {
    Logger_log(fh_logger(self), "FlatHierarchy: vars constraints calculated\n");
  }
}

static void fh_ensure_constraints(FlatHierarchy_ptr self)
{
  if (self->vars_constr_built) return;
  if (fh_verbose(self, 1)) {
    Logger_log(fh_logger(self), "Triggering postponed calculation of vars constraints\n");
  }
  FlatHierarchy_calculate_vars_constraints(self);
}

node_ptr FlatHierarchy_get_var_constraints(FlatHierarchy_ptr self, node_ptr key)
{
  fh_ensure_constraints(self);
  node_ptr cell = find_assoc(self->assign_hash, key);
  return cell != Nil ? node_get_right(cell) : Nil;
}

node_ptr FlatHierarchy_get_constant_constraints(FlatHierarchy_ptr self, int kind)
{
  fh_ensure_constraints(self);
  return find_assoc(self->constr_hash, NODE_FROM_INT(kind));
}

void FlatHierarchy_add_constant_constraints(FlatHierarchy_ptr self, node_ptr expr, int kind)
{
  node_ptr old = find_assoc(self->constr_hash, NODE_FROM_INT(kind));
  node_ptr result = expr;
  if (old != Nil) {
    switch (kind) {
      case INIT: case INVAR: case TRANS: result = ExprMgr_and(fh_exprs(self), old, expr); break;
      case URGENT: result = ExprMgr_or_nil(fh_exprs(self), old, expr); break;
      default: error_unreachable_code();
    }
  }
  insert_assoc(self->constr_hash, NODE_FROM_INT(kind), result);
}

void FlatHierarchy_add_var_constraint(FlatHierarchy_ptr self, node_ptr key, node_ptr expr)
{
  fh_attach(self, key, expr, AND);
}

/* ------------------------------------------------------------------ merge */

void FlatHierarchy_mergeinto(FlatHierarchy_ptr self, const FlatHierarchy_ptr other)
{
  ExprMgr_ptr exprs = fh_exprs(self);
  NodeMgr_ptr nodes = self->nodes;

  FlatHierarchy_set_init(self, ExprMgr_and_nil(exprs, self->init, other->init));
  FlatHierarchy_set_invar(self, ExprMgr_and_nil(exprs, self->invar, other->invar));
  FlatHierarchy_set_trans(self, ExprMgr_and_nil(exprs, self->trans, other->trans));
  FlatHierarchy_set_input(self, ExprMgr_and_nil(exprs, self->input, other->input));
  FlatHierarchy_set_urgent(self, ExprMgr_or_nil(exprs, self->urgent, other->urgent));

  /* the other's assignments per process, in the order of its list */
  std::vector<node_ptr> names;
  std::unordered_map<node_ptr, node_ptr> other_assigns;
  for (node_ptr l = other->assign; l != Nil; l = node_get_right(l)) {
    node_ptr pair = node_get_left(l);
    node_ptr assigns = node_get_right(pair);
    if (assigns == Nil || ExprMgr_is_true(exprs, assigns)) continue;
    node_ptr name = node_get_left(pair);
    auto found = other_assigns.find(name);
    if (found == other_assigns.end()) {
      names.push_back(name);
      other_assigns[name] = assigns;
    }
    else {
      found->second = ExprMgr_and_nil(exprs, found->second, assigns);
    }
  }
  std::vector<node_ptr> pairs;
  std::unordered_set<node_ptr> own_names;
  for (node_ptr l = self->assign; l != Nil; l = node_get_right(l)) {
    node_ptr pair = node_get_left(l);
    node_ptr name = node_get_left(pair);
    own_names.insert(name);
    auto found = other_assigns.find(name);
    pairs.push_back(found == other_assigns.end()
                        ? pair
                        : NodeMgr_cons(nodes, name,
                                       ExprMgr_and_nil(exprs, node_get_right(pair), found->second)));
  }
  node_ptr assign = Nil;
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) assign = NodeMgr_cons(nodes, *it, assign);
  for (node_ptr name : names) {
    if (own_names.count(name) == 0) {
      assign = NodeMgr_cons(nodes, NodeMgr_cons(nodes, name, other_assigns[name]), assign);
    }
  }
  self->assign = assign;

  for (int kind : {INIT, INVAR, TRANS, URGENT}) {
    node_ptr constant = FlatHierarchy_get_constant_constraints(other, kind);
    if (constant != Nil) FlatHierarchy_add_constant_constraints(self, constant, kind);
  }

  node_ptr* const own_lists[] = {&self->justice, &self->compassion, &self->spec,
                                 &self->ltlspec, &self->invarspec, &self->pslspec,
                                 &self->compute, &self->preds, &self->mirrors,
                                 &self->define_properties, &self->psynth_problems,
                                 &self->kltl_problems};
  const node_ptr other_lists[] = {other->justice, other->compassion, other->spec,
                                  other->ltlspec, other->invarspec, other->pslspec,
                                  other->compute, other->preds, other->mirrors,
                                  other->define_properties, other->psynth_problems,
                                  other->kltl_problems};
  for (size_t i = 0; i < sizeof(other_lists) / sizeof(other_lists[0]); ++i) {
    *own_lists[i] = node_list_append_copy(nodes, *own_lists[i], node_list_copy(nodes, other_lists[i]));
  }

  self->vars = Set_union(self->vars, other->vars);
  for (SetIter it = Set_get_first_iter(other->vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(other->vars, it);
    const node_ptr keys[] = {var, NodeMgr_find_node(nodes, SMALLINIT, var, Nil),
                             NodeMgr_find_node(nodes, NEXT, var, Nil)};
    for (node_ptr key : keys) {
      node_ptr cell = find_assoc(other->assign_hash, key);
      if (cell == Nil) continue;
      if (node_get_left(cell) != Nil) FlatHierarchy_insert_assign(self, key, node_get_left(cell));
      if (node_get_right(cell) != Nil) fh_attach(self, key, node_get_right(cell), AND);
    }
  }

  GenHashIter_ptr iter = GenHashIter_create(other->property_hash);
  void* name = NULL;
  void* value = NULL;
  while (GenHashIter_next(iter, &name, &value)) FlatHierarchy_add_property_name(self, NODE_PTR(name));
  GenHashIter_free(iter);
}

/* --------------------------------------------------------- ordered variables */

/* The entries (key, cell) of the assignment table in an order that does
   not depend on where the keys lie: the keys of each variable of the set
   (the variable, its init, its next) in set order, then any other key in
   the order of its text. */
static std::vector<std::pair<node_ptr, node_ptr>> fh_assign_entries_in_order(const FlatHierarchy_ptr self)
{
  std::vector<std::pair<node_ptr, node_ptr>> entries;
  std::unordered_set<node_ptr> taken;
  for (SetIter it = Set_get_first_iter(self->vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(self->vars, it);
    for (node_ptr key : {var, NodeMgr_find_node(self->nodes, SMALLINIT, var, Nil),
                         NodeMgr_find_node(self->nodes, NEXT, var, Nil)}) {
      node_ptr cell = find_assoc(self->assign_hash, key);
      if (cell != Nil && taken.insert(key).second) entries.emplace_back(key, cell);
    }
  }
  struct Rest {
    const std::unordered_set<node_ptr>* taken;
    MasterPrinter_ptr printer;
    std::vector<std::pair<std::string, std::pair<node_ptr, node_ptr>>> entries;
  } rest = {&taken, MasterPrinter_get(fh_env(self)), {}};
  assoc_foreach(
      self->assign_hash,
      [](void* key, void* cell, void* arg) {
        Rest* r = (Rest*)arg;
        if (cell == NULL || r->taken->count(NODE_PTR(key)) != 0) return (int)GENHASH_CONTINUE;
        char* text = MasterPrinter_sprint_node(r->printer, NODE_PTR(key));
        r->entries.emplace_back(text != NULL ? text : "", std::make_pair(NODE_PTR(key), NODE_PTR(cell)));
        FREE(text);
        return (int)GENHASH_CONTINUE;
      },
      &rest);
  std::stable_sort(rest.entries.begin(), rest.entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& e : rest.entries) entries.push_back(e.second);
  return entries;
}

NodeList_ptr FlatHierarchy_get_ordered_vars(const FlatHierarchy_ptr self, hash_ptr* out_deps)
{
  KavloEnv_ptr env = fh_env(self);
  NodeMgr_ptr nodes = self->nodes;
  std::vector<node_ptr> order;                       /* the node set, in set order */
  std::unordered_map<node_ptr, Set_t> successors;    /* node to its dependents */
  auto add_node = [&](node_ptr n) {
    if (successors.emplace(n, Set_make_empty()).second) order.push_back(n);
  };
  auto add_edge = [&](node_ptr from, node_ptr to) {
    add_node(from);
    add_node(to);
    if (from != to) successors[from] = Set_add_member(successors[from], to);
  };

  for (const auto& entry : fh_assign_entries_in_order(self)) {
    node_ptr key = entry.first;
    node_ptr cell = entry.second;
    Set_t deps = Set_make_empty();
    for (node_ptr e : {node_get_left(cell), node_get_right(cell)}) {
      Set_t d = Compile_get_expression_dependencies_of_kinds(
          self->st, compile_normalize_node(env, e), Nil, DEP_ALL_VARS, true);
      deps = Set_union(deps, d);
      Set_release(d);
    }
    std::vector<node_ptr> targets;
    if (node_get_type(key) == SMALLINIT) {
      targets.push_back(node_get_left(key));
    }
    else if (node_get_type(key) == NEXT) {
      targets.push_back(key);
    }
    else {
      targets.push_back(key);
      targets.push_back(NodeMgr_find_node(nodes, NEXT, key, Nil));
    }
    for (node_ptr t : targets) add_node(t);
    for (SetIter it = Set_get_first_iter(deps); !SetIter_is_end(it); it = SetIter_next(it)) {
      for (node_ptr t : targets) add_edge(Set_get_member_at(deps, it), t);
    }
    Set_release(deps);
  }

  NodeList_ptr result = NodeList_create();
  std::unordered_set<node_ptr> visited;
  /* depth first, iteratively: a node is prepended once its successors are */
  for (node_ptr start : order) {
    if (!visited.insert(start).second) continue;
    std::vector<std::pair<node_ptr, SetIter>> stack;
    stack.emplace_back(start, Set_get_first_iter(successors[start]));
    while (!stack.empty()) {
      auto& top = stack.back();
      if (SetIter_is_end(top.second)) {
        NodeList_prepend(result, top.first);
        stack.pop_back();
        continue;
      }
      node_ptr next = Set_get_member_at(successors[top.first], top.second);
      top.second = SetIter_next(top.second);
      if (visited.insert(next).second) stack.emplace_back(next, Set_get_first_iter(successors[next]));
    }
  }

  if (out_deps != NULL) {
    *out_deps = new_assoc();
    for (node_ptr n : order) insert_assoc(*out_deps, n, NODE_PTR(successors[n]));
  }
  else {
    for (auto& entry : successors) Set_release(entry.second);
  }
  return result;
}

/* ---------------------------------------------------------------- checks */

/* The expressions a self check covers: the specification nodes stand for
   their formulas, the process pairs for their assignments. */
static node_ptr fh_checked_expression(const FlatHierarchy_ptr self, node_ptr expr, boolean pairs)
{
  if (expr == Nil || node_get_type(expr) != CONS) return expr;
  node_ptr element = node_get_left(expr);
  if (pairs && element != Nil) element = node_get_right(element);
  else if (element != Nil && node_get_type(element) >= SPEC && node_get_type(element) <= COMPUTE) {
    element = node_get_left(element);
  }
  node_ptr rest = fh_checked_expression(self, node_get_right(expr), pairs);
  return NodeMgr_find_node(self->nodes, CONS, element, rest);
}

void FlatHierarchy_self_check(const FlatHierarchy_ptr self)
{
  KavloEnv_ptr env = fh_env(self);
  const node_ptr exprs[] = {self->init, self->invar, self->trans, self->input,
                            fh_checked_expression(self, self->assign, true), self->urgent,
                            self->justice, self->compassion,
                            fh_checked_expression(self, self->spec, false),
                            fh_checked_expression(self, self->ltlspec, false),
                            fh_checked_expression(self, self->invarspec, false),
                            fh_checked_expression(self, self->compute, false)};
  for (node_ptr expr : exprs) {
    Set_t deps = Compile_get_expression_dependencies(self->st, expr, Nil);
    const boolean contained = Set_contains(self->vars, deps);
    if (!contained) {
      StreamMgr_ptr streams = StreamMgr_get(env);
      MasterPrinter_ptr printer = MasterPrinter_get(env);
      FILE* err = StreamMgr_get_error_stream(streams);
      StreamMgr_nprint_error(streams, printer, "The dependency set of expr\n%N\n", expr);
      Set_print(printer, err, deps, NULL, NULL);
      StreamMgr_print_error(streams, "is not cointained in the set of vars of the flat hierarchy");
      Set_print(printer, err, self->vars, NULL, NULL);
      Set_release(deps);
      ErrorMgr_internal_error(ErrorMgr_get(env), "FlatHierachy failed self-check.");
    }
    Set_release(deps);
  }
}

boolean FlatHierarchy_type_check(const FlatHierarchy_ptr self)
{
  KavloEnv_ptr env = fh_env(self);
  boolean ok = true;
  NodeList_ptr layers = SymbTable_get_layers(self->st);
  for (NodeListIter it = NodeList_get_first_iter(layers); ok && !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    ok = compile_type_check_layer(self->st, SYMB_LAYER(NodeList_get_elem_at(layers, it)));
  }
  if (ok) {
    ok = compile_type_check_constraints(self->st, self->init, self->trans, self->invar,
                                        compile_assignments_of_processes(env, self->assign),
                                        self->urgent, self->justice, self->compassion);
  }
  if (!ok) ErrorMgr_error_type_system_violation(ErrorMgr_get(env));
  return true;
}
