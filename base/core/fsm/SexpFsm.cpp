/* The scalar FSM: per-variable constraint triples, the model's INIT, INVAR
   and TRANS rebuilt from them, copies sharing the triples, and the
   synchronous product. */
#include "base/core/fsm/SexpFsm.h"

#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/symb_table/SymbCache.h"
#include "base/core/fsm/SexpFsm_private.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/sexp/SexpInliner.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

static void sexp_fsm_finalize(Object_ptr object, void* dummy);
static Object_ptr sexp_fsm_copy(const Object_ptr object);

/* ---------------------------------------------------------------------- */
/* Triples                                                                 */

static node_ptr triple_make(NodeMgr_ptr nodes, node_ptr init, node_ptr invar, node_ptr trans)
{
  return NodeMgr_cons(nodes, init, NodeMgr_cons(nodes, invar, trans));
}

static node_ptr triple_init(node_ptr triple) { return node_get_left(triple); }
static node_ptr triple_invar(node_ptr triple) { return node_get_left(node_get_right(triple)); }
static node_ptr triple_trans(node_ptr triple) { return node_get_right(node_get_right(triple)); }

static void triple_free(NodeMgr_ptr nodes, node_ptr triple)
{
  if (triple == Nil) return;
  NodeMgr_free_node(nodes, node_get_right(triple));
  NodeMgr_free_node(nodes, triple);
}

/* A new triple, the part-wise conjunction of the two (either may be Nil). */
static node_ptr triple_merge(ExprMgr_ptr exprs, NodeMgr_ptr nodes, node_ptr a, node_ptr b)
{
  if (a == Nil && b == Nil) {
    const node_ptr t = ExprMgr_true(exprs);
    return triple_make(nodes, t, t, t);
  }
  if (a == Nil || b == Nil) {
    const node_ptr only = a != Nil ? a : b;
    return triple_make(nodes, triple_init(only), triple_invar(only), triple_trans(only));
  }
  return triple_make(nodes, ExprMgr_and_nil(exprs, triple_init(a), triple_init(b)),
                     ExprMgr_and_nil(exprs, triple_invar(a), triple_invar(b)),
                     ExprMgr_and_nil(exprs, triple_trans(a), triple_trans(b)));
}

static node_ptr sexp_fsm_var_triple(const SexpFsm_ptr self, node_ptr var)
{
  auto it = self->var_triples->find(var);
  return it != self->var_triples->end() ? it->second : Nil;
}

/* ---------------------------------------------------------------------- */
/* Building                                                                */

/* Removes from a conjunction the conjuncts already met for the same kind
   of constraint: each node met (conjunctions included) is remembered with
   its kind, and a node met again with the same kind reads TRUE. */
class SexpFsmConjunctFilter {
 public:
  explicit SexpFsmConjunctFilter(ExprMgr_ptr exprs) : exprs_(exprs) {}

  node_ptr simplify(node_ptr expr, int kind)
  {
    if (expr == Nil) return ExprMgr_true(exprs_);
    auto it = seen_.find(expr);
    if (it != seen_.end() && it->second == kind) return ExprMgr_true(exprs_);
    node_ptr result = expr;
    if (node_get_type(expr) == AND) {
      node_ptr left = simplify(node_get_left(expr), kind);
      node_ptr right = simplify(node_get_right(expr), kind);
      result = ExprMgr_and(exprs_, left, right);
    }
    seen_[expr] = kind;
    return result;
  }

 private:
  ExprMgr_ptr exprs_;
  std::unordered_map<node_ptr, int> seen_;
};

/* TRUE and the constraints attached to key, conjoined with the definition
   key := assigned when the key has an assignment. */
static node_ptr sexp_fsm_var_part(SexpFsm_ptr self, node_ptr key)
{
  ExprMgr_ptr exprs = sexp_fsm_get_expr_manager(self);
  node_ptr result = ExprMgr_and(exprs, ExprMgr_true(exprs),
                                FlatHierarchy_get_var_constraints(self->hierarchy, key));
  node_ptr assigned = FlatHierarchy_lookup_assign(self->hierarchy, key);
  if (assigned != Nil) {
    const int32_t saved_line = current_line_number;
    current_line_number = node_get_lineno(assigned);
    node_ptr def = NodeMgr_find_node(sexp_fsm_get_node_manager(self), EQDEF, key, assigned);
    current_line_number = saved_line;
    result = ExprMgr_and(exprs, result, def);
  }
  return result;
}

static void sexp_fsm_build_triples(SexpFsm_ptr self, SexpFsmConjunctFilter& filter)
{
  NodeMgr_ptr nodes = sexp_fsm_get_node_manager(self);
  for (SetIter it = Set_get_first_iter(self->vars_set); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(self->vars_set, it);
    const int32_t saved_line = current_line_number;
    node_ptr init = sexp_fsm_var_part(self, NodeMgr_find_node(nodes, SMALLINIT, var, Nil));
    node_ptr invar = sexp_fsm_var_part(self, var);
    node_ptr trans = sexp_fsm_var_part(self, NodeMgr_find_node(nodes, NEXT, var, Nil));
    init = filter.simplify(init, INIT);
    invar = filter.simplify(invar, INVAR);
    trans = filter.simplify(trans, TRANS);
    current_line_number = saved_line;
    (*self->var_triples)[var] = triple_make(nodes, init, invar, trans);
  }

  ExprMgr_ptr exprs = sexp_fsm_get_expr_manager(self);
  auto constant = [&](int kind) {
    node_ptr c = FlatHierarchy_get_constant_constraints(self->hierarchy, kind);
    return c != Nil ? c : ExprMgr_true(exprs);
  };
  node_ptr invar = filter.simplify(constant(INVAR), INVAR);
  node_ptr init = filter.simplify(constant(INIT), INIT);
  node_ptr trans = filter.simplify(constant(TRANS), TRANS);
  self->const_triple = triple_make(nodes, init, invar, trans);
}

/* INIT, INVAR and TRANS of the hierarchy: the conjuncts not met in the
   triples, then the triple of no variable, then each variable's triple. */
static void sexp_fsm_rebuild_constraints(SexpFsm_ptr self, SexpFsmConjunctFilter& filter)
{
  ExprMgr_ptr exprs = sexp_fsm_get_expr_manager(self);
  FlatHierarchy_ptr fh = self->hierarchy;
  node_ptr init = filter.simplify(FlatHierarchy_get_init(fh), INIT);
  node_ptr invar = filter.simplify(FlatHierarchy_get_invar(fh), INVAR);
  node_ptr trans = filter.simplify(FlatHierarchy_get_trans(fh), TRANS);

  init = ExprMgr_and_nil(exprs, init, triple_init(self->const_triple));
  invar = ExprMgr_and_nil(exprs, invar, triple_invar(self->const_triple));
  trans = ExprMgr_and_nil(exprs, trans, triple_trans(self->const_triple));
  for (SetIter it = Set_get_first_iter(self->vars_set); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    node_ptr triple = sexp_fsm_var_triple(self, Set_get_member_at(self->vars_set, it));
    init = ExprMgr_and_nil(exprs, init, triple_init(triple));
    invar = ExprMgr_and_nil(exprs, invar, triple_invar(triple));
    trans = ExprMgr_and_nil(exprs, trans, triple_trans(triple));
  }
  FlatHierarchy_set_init(fh, init);
  FlatHierarchy_set_invar(fh, invar);
  FlatHierarchy_set_trans(fh, trans);
}

/* Inlines INVAR and INIT, then TRANS with what INVAR taught. */
static void sexp_fsm_inline_constraints(SexpFsm_ptr self)
{
  FlatHierarchy_ptr fh = self->hierarchy;
  SexpInliner_ptr inliner = SexpInliner_create(self->st, 0);
  SexpInlineResult_ptr invar = SexpInliner_inline(inliner, FlatHierarchy_get_invar(fh), NULL);
  SexpInlineResult_ptr init = SexpInliner_inline(inliner, FlatHierarchy_get_init(fh), NULL);
  SexpInliner_clear_user_equivalences(inliner);
  SexpInliner_clear_invariants(inliner);
  SexpInliner_add_user_equivalences(inliner, SexpInlineResult_get_equalities(invar));
  SexpInliner_add_invariants(inliner, SexpInlineResult_get_invariants(invar));
  SexpInlineResult_ptr trans = SexpInliner_inline(inliner, FlatHierarchy_get_trans(fh), NULL);

  FlatHierarchy_set_invar(fh, SexpInlineResult_get_conjunction(invar));
  FlatHierarchy_set_init(fh, SexpInlineResult_get_conjunction(init));
  FlatHierarchy_set_trans(fh, SexpInlineResult_get_conjunction(trans));
  SexpInlineResult_destroy(invar);
  SexpInlineResult_destroy(init);
  SexpInlineResult_destroy(trans);
  SexpInliner_destroy(inliner);
}

/* ---------------------------------------------------------------------- */
/* Package-private                                                         */

void sexp_fsm_init(SexpFsm_ptr self, const FlatHierarchy_ptr hierarchy, const Set_t vars_set)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = sexp_fsm_finalize;
  OBJECT(self)->copy = sexp_fsm_copy;

  self->st = FlatHierarchy_get_symb_table(hierarchy);
  self->hierarchy = FlatHierarchy_copy(hierarchy);
  self->vars_set = Set_copy(vars_set);
  self->symbols = NULL;
  self->var_triples = new SexpFsmVarTable();
  self->const_triple = Nil;
  self->triples_ref = ALLOC(int, 1);
  *self->triples_ref = 1;
  self->inlining = opt_sexp_inlining(OptsHandler_get(sexp_fsm_get_environment(self)));
  self->is_boolean = false;

  try {
    SexpFsmConjunctFilter filter(sexp_fsm_get_expr_manager(self));
    sexp_fsm_build_triples(self, filter);
    sexp_fsm_rebuild_constraints(self, filter);
    if (self->inlining) sexp_fsm_inline_constraints(self);
  }
  catch (...) {
    sexp_fsm_deinit(self);
    throw;
  }
}

void sexp_fsm_deinit(SexpFsm_ptr self)
{
  NodeMgr_ptr nodes = sexp_fsm_get_node_manager(self);
  *self->triples_ref -= 1;
  triple_free(nodes, self->const_triple);
  if (*self->triples_ref == 0) {
    for (auto& entry : *self->var_triples) triple_free(nodes, entry.second);
    FREE(self->triples_ref);
  }
  delete self->var_triples;
  FlatHierarchy_destroy(self->hierarchy);
  Set_release(self->vars_set);
  if (self->symbols != NULL) NodeList_destroy(self->symbols);
  object_deinit(OBJECT(self));
}

void sexp_fsm_copy_aux(const SexpFsm_ptr self, SexpFsm_ptr copy)
{
  object_copy_aux(OBJECT(self), OBJECT(copy));
  copy->st = self->st;
  copy->hierarchy = FlatHierarchy_copy(self->hierarchy);
  copy->vars_set = Set_copy(self->vars_set);
  copy->symbols = NULL;
  copy->var_triples = new SexpFsmVarTable(*self->var_triples);
  node_ptr c = self->const_triple;
  copy->const_triple = triple_make(sexp_fsm_get_node_manager(self), triple_init(c), triple_invar(c),
                                   triple_trans(c));
  copy->triples_ref = self->triples_ref;
  *copy->triples_ref += 1;
  copy->inlining = self->inlining;
  copy->is_boolean = self->is_boolean;
}

KavloEnv_ptr sexp_fsm_get_environment(const SexpFsm_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->st));
}

ExprMgr_ptr sexp_fsm_get_expr_manager(const SexpFsm_ptr self)
{
  return ExprMgr_get(sexp_fsm_get_environment(self));
}

NodeMgr_ptr sexp_fsm_get_node_manager(const SexpFsm_ptr self)
{
  return NodeMgr_get(sexp_fsm_get_environment(self));
}

static boolean sexp_fsm_has_infinite_precision_var(const SymbTable_ptr st, const Set_t vars,
                                                   boolean with_arrays)
{
  for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(vars, it);
    if (!SymbTable_is_symbol_var(st, var)) continue;
    SymbType_ptr type = SymbTable_get_var_type(st, var);
    if (SymbType_is_infinite_precision(type)) return true;
    if (with_arrays && (SymbType_is_wordarray(type) || SymbType_is_intarray(type))) return true;
  }
  return false;
}

void sexp_fsm_check_finite(const SymbTable_ptr st, const Set_t vars, boolean with_arrays,
                           const char* kind)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(st)));
  if (sexp_fsm_has_infinite_precision_var(st, vars, with_arrays)) {
    ErrorMgr_report_error(errmgr, "Impossible to build a %s FSM with infinite precision variables",
                          kind);
  }
  if (SymbTable_contains_functions(st)) {
    ErrorMgr_report_error(errmgr, "Impossible to build a %s FSM with uninterpreted functions",
                          kind);
  }
}

static void sexp_fsm_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  SexpFsm_ptr self = SEXP_FSM(object);
  sexp_fsm_deinit(self);
  delete self;
}

static Object_ptr sexp_fsm_copy(const Object_ptr object)
{
  SexpFsm_ptr copy = new SexpFsm();
  sexp_fsm_copy_aux(SEXP_FSM(object), copy);
  return OBJECT(copy);
}

/* ---------------------------------------------------------------------- */
/* Public                                                                  */

SexpFsm_ptr SexpFsm_create(const FlatHierarchy_ptr hierarchy, const Set_t vars_set)
{
  SexpFsm_ptr self = new SexpFsm();
  try {
    sexp_fsm_init(self, hierarchy, vars_set);
  }
  catch (...) {
    delete self;
    throw;
  }
  return self;
}

SexpFsm_ptr SexpFsm_copy(const SexpFsm_ptr self)
{
  SEXP_FSM_CHECK_INSTANCE(self);
  return SEXP_FSM(Object_copy(OBJECT(self)));
}

void SexpFsm_destroy(SexpFsm_ptr self)
{
  SEXP_FSM_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

SexpFsm_ptr SexpFsm_get(const KavloEnv_ptr env)
{
  return SEXP_FSM(KavloEnv_get_value(env, ENV_SEXP_FSM));
}

SexpFsm_ptr SexpFsm_create_predicate_normalised_copy(
    const SexpFsm_ptr self, MasterCompilePredicateNormaliser_ptr normaliser)
{
  SexpFsm_ptr copy = SexpFsm_copy(self);
  FlatHierarchy_ptr fh = copy->hierarchy;
  auto normalise = [normaliser](node_ptr e) {
    return MasterCompilePredicateNormaliser_normalise_expr(normaliser, e, true);
  };
  FlatHierarchy_set_init(fh, normalise(FlatHierarchy_get_init(fh)));
  FlatHierarchy_set_invar(fh, normalise(FlatHierarchy_get_invar(fh)));
  FlatHierarchy_set_trans(fh, normalise(FlatHierarchy_get_trans(fh)));
  FlatHierarchy_set_input(fh, normalise(FlatHierarchy_get_input(fh)));
  FlatHierarchy_set_justice(fh, normalise(FlatHierarchy_get_justice(fh)));
  FlatHierarchy_set_compassion(fh, normalise(FlatHierarchy_get_compassion(fh)));
  return copy;
}

boolean SexpFsm_is_boolean(const SexpFsm_ptr self) { return self->is_boolean; }
SymbTable_ptr SexpFsm_get_symb_table(const SexpFsm_ptr self) { return self->st; }
FlatHierarchy_ptr SexpFsm_get_hierarchy(const SexpFsm_ptr self) { return self->hierarchy; }
Set_t SexpFsm_get_vars(const SexpFsm_ptr self) { return self->vars_set; }
NodeList_ptr SexpFsm_get_vars_list(const SexpFsm_ptr self)
{
  return Set_to_node_list(self->vars_set);
}

NodeList_ptr SexpFsm_get_symbols_list(const SexpFsm_ptr self)
{
  if (self->symbols == NULL) {
    self->symbols = NodeList_copy(SexpFsm_get_vars_list(self));
    SymbTableIter iter;
    for (SymbTable_gen_iter(self->st, &iter, SYMB_KIND_DEFINE);
         !SymbTable_iter_is_end(self->st, &iter); SymbTable_iter_next(self->st, &iter)) {
      NodeList_append(self->symbols, SymbTable_iter_get_symbol(self->st, &iter));
    }
  }
  return self->symbols;
}

node_ptr SexpFsm_get_init(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_init(self->hierarchy);
}
node_ptr SexpFsm_get_invar(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_invar(self->hierarchy);
}
node_ptr SexpFsm_get_trans(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_trans(self->hierarchy);
}
node_ptr SexpFsm_get_input(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_input(self->hierarchy);
}
node_ptr SexpFsm_get_urgent(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_urgent(self->hierarchy);
}
node_ptr SexpFsm_get_justice(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_justice(self->hierarchy);
}
node_ptr SexpFsm_get_compassion(const SexpFsm_ptr self)
{
  return FlatHierarchy_get_compassion(self->hierarchy);
}

/* One part of the variable's triple; TRUE when the FSM has no triple for
   it. */
static node_ptr sexp_fsm_var_part_of(const SexpFsm_ptr self, node_ptr var,
                                     node_ptr (*part)(node_ptr))
{
  node_ptr triple = sexp_fsm_var_triple(self, var);
  return triple != Nil ? part(triple) : ExprMgr_true(sexp_fsm_get_expr_manager(self));
}

node_ptr SexpFsm_get_var_init(const SexpFsm_ptr self, node_ptr var_name)
{
  return sexp_fsm_var_part_of(self, var_name, triple_init);
}
node_ptr SexpFsm_get_var_invar(const SexpFsm_ptr self, node_ptr var_name)
{
  return sexp_fsm_var_part_of(self, var_name, triple_invar);
}
node_ptr SexpFsm_get_var_trans(const SexpFsm_ptr self, node_ptr var_name)
{
  return sexp_fsm_var_part_of(self, var_name, triple_trans);
}
node_ptr SexpFsm_get_var_input(const SexpFsm_ptr self, node_ptr var_name)
{
  (void)var_name;
  return ExprMgr_true(sexp_fsm_get_expr_manager(self));
}

boolean SexpFsm_is_syntactically_universal(SexpFsm_ptr self)
{
  ExprMgr_ptr exprs = sexp_fsm_get_expr_manager(self);
  for (node_ptr e : {SexpFsm_get_init(self), SexpFsm_get_invar(self), SexpFsm_get_trans(self),
                     SexpFsm_get_input(self)}) {
    if (e != Nil && !ExprMgr_is_true(exprs, e)) return false;
  }
  return SexpFsm_get_justice(self) == Nil && SexpFsm_get_compassion(self) == Nil;
}

void SexpFsm_apply_synchronous_product(SexpFsm_ptr self, SexpFsm_ptr other)
{
  ExprMgr_ptr exprs = sexp_fsm_get_expr_manager(self);
  NodeMgr_ptr nodes = sexp_fsm_get_node_manager(self);

  self->vars_set = Set_union(self->vars_set, other->vars_set);
  if (self->symbols != NULL) {
    NodeList_destroy(self->symbols);
    self->symbols = NULL;
  }

  node_ptr old_const = self->const_triple;
  self->const_triple = triple_merge(exprs, nodes, old_const, other->const_triple);
  triple_free(nodes, old_const);

  const boolean owned = *self->triples_ref == 1;
  for (SetIter it = Set_get_first_iter(self->vars_set); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(self->vars_set, it);
    node_ptr old = sexp_fsm_var_triple(self, var);
    node_ptr merged = triple_merge(exprs, nodes, old, sexp_fsm_var_triple(other, var));
    if (old != Nil && owned) triple_free(nodes, old);
    (*self->var_triples)[var] = merged;
  }

  FlatHierarchy_mergeinto(self->hierarchy, other->hierarchy);

  if (*self->triples_ref > 1) {
    *self->triples_ref -= 1;
    self->triples_ref = ALLOC(int, 1);
    *self->triples_ref = 1;
  }
}

void SexpFsm_self_check(const SexpFsm_ptr self)
{
  FlatHierarchy_self_check(self->hierarchy);
  Set_t vars = FlatHierarchy_get_vars(self->hierarchy);
  for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    if (!Set_is_member(self->vars_set, Set_get_member_at(vars, it))) {
      ErrorMgr_internal_error(ErrorMgr_get(sexp_fsm_get_environment(self)),
                              "SexpFsm failed self-check.");
    }
  }
}
