/* The expression inliner: learning of equalities and assignments from the
   conjunctive structure of an expression, ordering of the candidates by
   their dependencies, loop breaking, and substitution to a fixpoint. */
#include "base/core/sexp/SexpInliner.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

/* Times of sexp_inliner_move_time_to_leaves. */
#define SEXP_TIME_CURRENT (-2)
#define SEXP_TIME_NEXT (-1)

/* Entries of the single-valued memo. */
#define SEXP_SINGLE_VALUED 1
#define SEXP_NOT_SINGLE_VALUED 2

typedef struct SexpInliner_TAG {
  EnvObject __parent__;
  SymbTable_ptr st;
  hash_ptr var2expr;  /* user equivalences */
  hash_ptr var2invar; /* invariant values */
  Set_t invars;       /* invariant equalities */
  uint64_t fixpoint_limit;
  Set_t blacklist;    /* excluded variables */
  hash_ptr hash_timed2leaves;
  hash_ptr hash_subst;
  hash_ptr hash_extract;
  hash_ptr hash_is_single_valued;
  /* Expressions whose cached result is being substituted again: a cached
     chain that comes back to one of them is not followed again. Set by the
     outermost such substitution, null outside it. */
  std::unordered_set<node_ptr>* resubstituting;
} SexpInliner;

/* What one SexpInliner_inline call learns. */
struct LearningContext {
  KavloEnv_ptr env;
  OptsHandler_ptr opts;
  NodeMgr_ptr nodes;
  ErrorMgr_ptr errors;
  ExprMgr_ptr exprs;
  Logger_ptr logger;
  MasterPrinter_ptr printer;
  Set_t equals;    /* learned equalities */
  Set_t invars;    /* learned assignments x := v */
  Set_t vars;      /* learned variables */
};

/* A candidate equality var rel value with the number of the value's
   dependencies; an emptied position has a null equality. */
struct CandidateEq {
  node_ptr equality;
  int deps;
};

static void sexp_inliner_finalize(Object_ptr object, void* dummy);
static Object_ptr sexp_inliner_copy_object(const Object_ptr object);

/* ---------------------------------------------------------------------- */
/* Environment access                                                     */

static KavloEnv_ptr inliner_env(const SexpInliner_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static ExprMgr_ptr inliner_exprs(const SexpInliner_ptr self)
{
  return ExprMgr_get(inliner_env(self));
}

static NodeMgr_ptr inliner_nodes(const SexpInliner_ptr self)
{
  return NodeMgr_get(inliner_env(self));
}

static OptsHandler_ptr inliner_opts(const SexpInliner_ptr self)
{
  return OptsHandler_get(inliner_env(self));
}

static Logger_ptr inliner_logger(const SexpInliner_ptr self)
{
  return Logger_get(inliner_env(self));
}

static MasterPrinter_ptr inliner_printer(const SexpInliner_ptr self)
{
  return MasterPrinter_get(inliner_env(self));
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                             */

static void sexp_inliner_init(SexpInliner_ptr self, SymbTable_ptr st, uint64_t fixpoint_limit)
{
  env_object_init(ENV_OBJECT(self), EnvObject_get_environment(ENV_OBJECT(st)));
  OBJECT(self)->finalize = sexp_inliner_finalize;
  OBJECT(self)->copy = sexp_inliner_copy_object;
  self->st = st;
  self->var2expr = new_assoc();
  self->var2invar = new_assoc();
  self->invars = Set_make_empty();
  self->fixpoint_limit = fixpoint_limit;
  self->blacklist = Set_make_empty();
  self->hash_timed2leaves = new_assoc();
  self->hash_subst = new_assoc();
  self->hash_extract = new_assoc();
  self->hash_is_single_valued = new_assoc();
  self->resubstituting = nullptr;
}

SexpInliner_ptr SexpInliner_create(SymbTable_ptr st, uint64_t fixpoint_limit)
{
  SexpInliner_ptr self = ALLOC(SexpInliner, 1);
  SEXP_INLINER_CHECK_INSTANCE(self);
  sexp_inliner_init(self, st, fixpoint_limit);
  return self;
}

static void sexp_inliner_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  SexpInliner_ptr self = SEXP_INLINER(object);
  free_assoc(self->hash_is_single_valued);
  free_assoc(self->hash_extract);
  free_assoc(self->hash_subst);
  free_assoc(self->hash_timed2leaves);
  Set_release(self->blacklist);
  Set_release(self->invars);
  free_assoc(self->var2invar);
  free_assoc(self->var2expr);
  env_object_deinit(ENV_OBJECT(self));
  Mem_free(self);
}

void SexpInliner_destroy(SexpInliner_ptr self)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

SexpInliner_ptr SexpInliner_copy(const SexpInliner_ptr self)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  SexpInliner_ptr copy = SexpInliner_create(self->st, self->fixpoint_limit);
  free_assoc(copy->var2expr);
  free_assoc(copy->var2invar);
  copy->var2expr = copy_assoc(self->var2expr);
  copy->var2invar = copy_assoc(self->var2invar);
  core_assert(copy->var2expr != NULL && copy->var2invar != NULL);
  copy->invars = Set_copy(self->invars);
  copy->blacklist = Set_copy(self->blacklist);
  return copy;
}

static Object_ptr sexp_inliner_copy_object(const Object_ptr object)
{
  return OBJECT(SexpInliner_copy(SEXP_INLINER(object)));
}

SymbTable_ptr SexpInliner_get_symb_table(const SexpInliner_ptr self) { return self->st; }
hash_ptr SexpInliner_get_user_equivalences(const SexpInliner_ptr self) { return self->var2expr; }
hash_ptr SexpInliner_get_invariant_values(const SexpInliner_ptr self) { return self->var2invar; }

/* ---------------------------------------------------------------------- */
/* Node classes                                                           */

static boolean sexp_is_constant(node_ptr e)
{
  switch (node_get_type(e)) {
    case FALSEEXP: case TRUEEXP: case NUMBER: case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP:
    case UWCONST: case SWCONST: case FAILURE:
      return true;
    default:
      return false;
  }
}

static boolean sexp_is_identifier(node_ptr e)
{
  switch (node_get_type(e)) {
    case ATOM: case DOT: case ARRAY: case BIT:
      return true;
    default:
      return false;
  }
}

static boolean sexp_is_bounded_temporal(node_ptr e)
{
  switch (node_get_type(e)) {
    case EBU: case ABU: case EBF: case EBG: case ABF: case ABG:
      return true;
    default:
      return false;
  }
}

static boolean sexp_inliner_is_var(const SexpInliner_ptr self, node_ptr e)
{
  return e != Nil && sexp_is_identifier(e) && SymbTable_is_symbol_var(self->st, e);
}

/* A variable, or NEXT, init or ATTIME of a variable. */
static boolean sexp_inliner_is_timed_var(const SexpInliner_ptr self, node_ptr e,
                                         boolean with_init)
{
  if (e == Nil) return false;
  switch (node_get_type(e)) {
    case SMALLINIT:
      if (!with_init) return false;
      /* fall through */
    case NEXT: case ATTIME:
      return sexp_inliner_is_var(self, node_get_left(e));
    default:
      return sexp_inliner_is_var(self, e);
  }
}

[[noreturn]] static void sexp_inliner_context_error(const SexpInliner_ptr self,
                                                 const char* where)
{
  ErrorMgr_internal_error(ErrorMgr_get(inliner_env(self)), "%s", where);
}

/* ---------------------------------------------------------------------- */
/* Single-valued expressions                                              */

static boolean sexp_inliner_is_single_valued(SexpInliner_ptr self, node_ptr e)
{
  if (e == Nil || sexp_is_constant(e) || sexp_is_identifier(e)) return true;
  if (node_get_type(e) == TWODOTS || node_get_type(e) == UNION) return false;

  const int cached = NODE_TO_INT(find_assoc(self->hash_is_single_valued, e));
  if (cached == SEXP_SINGLE_VALUED) return true;
  if (cached == SEXP_NOT_SINGLE_VALUED) return false;
  if (cached != 0) ErrorMgr_internal_error(ErrorMgr_get(inliner_env(self)), "impossible code");

  const boolean result = sexp_inliner_is_single_valued(self, node_get_left(e)) &&
                         sexp_inliner_is_single_valued(self, node_get_right(e));
  insert_assoc(self->hash_is_single_valued, e,
               NODE_FROM_INT(result ? SEXP_SINGLE_VALUED : SEXP_NOT_SINGLE_VALUED));
  return result;
}

/* ---------------------------------------------------------------------- */
/* Moving time to the leaves                                              */

static node_ptr sexp_inliner_move_time_to_leaves(SexpInliner_ptr self, node_ptr e, int time);

/* A resolved name at the time. */
static node_ptr sexp_inliner_name_at_time(SexpInliner_ptr self, node_ptr e, int time)
{
  NameResolution_ptr resolution = SymbTable_resolve_symbol(self->st, e, Nil);
  node_ptr name = NameResolution_get_resolved_name(resolution);
  if (name == Nil) name = e;

  if (NameResolution_is_define(resolution)) {
    return sexp_inliner_move_time_to_leaves(
        self, SymbTable_get_define_flatten_body(self->st, name), time);
  }
  if (NameResolution_is_parameter(resolution)) {
    node_ptr actual = SymbTable_get_flatten_actual_parameter(self->st, name);
    /* The actual comes in its context: flatten it there. */
    if (actual != Nil && node_get_type(actual) == CONTEXT) {
      actual = Compile_flatten_expression(self->st, node_get_right(actual),
                                          node_get_left(actual));
    }
    return sexp_inliner_move_time_to_leaves(self, actual, time);
  }
  if (NameResolution_is_constant(resolution) || time == SEXP_TIME_CURRENT) return name;
  if (time == SEXP_TIME_NEXT) return ExprMgr_next(inliner_exprs(self), name, self->st);
  return ExprMgr_attime(inliner_exprs(self), name, time, self->st);
}

static node_ptr sexp_inliner_move_time_to_leaves(SexpInliner_ptr self, node_ptr e, int time)
{
  if (e == Nil || sexp_is_constant(e)) return e;

  node_ptr key = NodeMgr_find_node(inliner_nodes(self), COLON, e, NODE_FROM_INT(time));
  node_ptr cached = find_assoc(self->hash_timed2leaves, key);
  if (cached != Nil) return cached;

  ExprMgr_ptr exprs = inliner_exprs(self);
  node_ptr result = Nil;
  switch (node_get_type(e)) {
    case ATTIME:
      result = sexp_inliner_move_time_to_leaves(self, node_get_left(e),
                                                NODE_TO_INT(node_get_left(node_get_right(e))));
      break;
    case NEXT:
      result = sexp_inliner_move_time_to_leaves(self, node_get_left(e), time + 1);
      break;
    case ATOM: case DOT: case ARRAY: case BIT:
      result = sexp_inliner_name_at_time(self, e, time);
      break;
    case CONTEXT:
      sexp_inliner_context_error(self, "SexpInliner::mode_time_to_leaves: CONTEXT in "
                                       "expression assumed to be already flattened");
    default:
      if (sexp_is_bounded_temporal(e)) {
        result = ExprMgr_build_simplified(
            exprs, self->st, node_get_type(e),
            sexp_inliner_move_time_to_leaves(self, node_get_left(e), time), node_get_right(e));
      }
      else {
        node_ptr right = sexp_inliner_move_time_to_leaves(self, node_get_right(e), time);
        node_ptr left = sexp_inliner_move_time_to_leaves(self, node_get_left(e), time);
        result = ExprMgr_build_simplified(exprs, self->st, node_get_type(e), left, right);
      }
  }
  insert_assoc(self->hash_timed2leaves, key, result);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Dependencies and types                                                 */

/* The number of dependencies of the value; *has_var tells whether var is
   one of them. */
static int sexp_inliner_deps(SexpInliner_ptr self, node_ptr value, node_ptr var, boolean* has_var)
{
  Set_t deps = Compile_get_expression_dependencies_of_kinds(self->st, value, Nil,
                                                            DEP_ALL_VARS, true);
  const int count = Set_get_size(deps);
  *has_var = Set_is_member(deps, var);
  Set_release(deps);
  return count;
}

static boolean sexp_inliner_depends_on(SexpInliner_ptr self, node_ptr value, node_ptr var)
{
  boolean has_var = false;
  sexp_inliner_deps(self, value, var, &has_var);
  return has_var;
}

static SymbType_ptr sexp_inliner_type_of(SexpInliner_ptr self, node_ptr e)
{
  return TypeChecker_get_expression_type_in_context(SymbTable_get_type_checker(self->st), e,
                                                    Nil);
}

/* ---------------------------------------------------------------------- */
/* Substitution                                                           */

/* The value of the key in the table (may be null), or Nil. */
static node_ptr sexp_lookup(hash_ptr table, node_ptr key)
{
  return table != NULL ? find_assoc(table, key) : Nil;
}

static void sexp_set_flag(boolean* flag)
{
  if (flag != NULL) *flag = true;
}

static node_ptr sexp_inliner_substitute(SexpInliner_ptr self, node_ptr e, hash_ptr map,
                                        hash_ptr extra, boolean* changed);

static node_ptr sexp_inliner_substitute_cached(SexpInliner_ptr self, node_ptr e,
                                               node_ptr cached, hash_ptr map, hash_ptr extra,
                                               boolean* changed)
{
  node_ptr result = node_get_left(cached);
  if (result == e) return e;

  /* Marks e while its cached result is substituted again; the outermost
     call owns the set. Undone on every way out, errors included. */
  struct Resubstitution {
    std::unordered_set<node_ptr>*& marked;
    node_ptr e;
    boolean outermost;
    boolean entered;
    ~Resubstitution()
    {
      if (entered) marked->erase(e);
      if (outermost) marked = nullptr;
    }
  };
  std::unordered_set<node_ptr> guard;
  Resubstitution scope{self->resubstituting, e, self->resubstituting == nullptr, false};
  if (scope.outermost) self->resubstituting = &guard;
  scope.entered = self->resubstituting->insert(e).second;
  if (!scope.entered) return result;

  boolean again = false;
  node_ptr fresh = sexp_inliner_substitute(self, result, map, extra, &again);
  insert_assoc(self->hash_subst, e,
               NodeMgr_find_node(inliner_nodes(self), COLON, fresh, NODE_FROM_INT(fresh != e)));
  if (again) sexp_set_flag(changed);
  return fresh;
}

static node_ptr sexp_inliner_substitute_id(SexpInliner_ptr self, node_ptr e, hash_ptr map,
                                           hash_ptr extra, boolean* changed)
{
  node_ptr value = sexp_lookup(map, e);
  if (value == Nil) value = find_assoc(self->var2expr, e);
  if (value == Nil) value = sexp_lookup(extra, e);
  if (value == Nil) value = find_assoc(self->var2invar, e);
  if (value == Nil) return e;
  if (value != e) sexp_set_flag(changed);
  return value;
}

/* A timed node looked up whole in the map and the user equivalences. */
static node_ptr sexp_inliner_lookup_timed(SexpInliner_ptr self, node_ptr timed, hash_ptr map)
{
  node_ptr value = sexp_lookup(map, timed);
  return value != Nil ? value : find_assoc(self->var2expr, timed);
}

/* The value of an untimed variable known through the extra map or the
   invariant values, or Nil. */
static node_ptr sexp_inliner_invariant_value(SexpInliner_ptr self, node_ptr var, hash_ptr extra)
{
  node_ptr value = sexp_lookup(extra, var);
  return value != Nil ? value : find_assoc(self->var2invar, var);
}

static node_ptr sexp_inliner_substitute(SexpInliner_ptr self, node_ptr e, hash_ptr map,
                                        hash_ptr extra, boolean* changed)
{
  if (e == Nil) return Nil;

  node_ptr cached = find_assoc(self->hash_subst, e);
  if (cached != Nil) return sexp_inliner_substitute_cached(self, e, cached, map, extra, changed);

  if (sexp_is_constant(e)) return e;
  if (sexp_is_identifier(e)) return sexp_inliner_substitute_id(self, e, map, extra, changed);

  ExprMgr_ptr exprs = inliner_exprs(self);
  const int type = node_get_type(e);
  node_ptr result = Nil;
  switch (type) {
    case NEXT: {
      node_ptr operand = node_get_left(e);
      node_ptr rebuilt = ExprMgr_next(exprs, operand, self->st);
      node_ptr value = sexp_inliner_lookup_timed(self, rebuilt, map);
      if (value == Nil) {
        node_ptr invariant = sexp_inliner_invariant_value(self, operand, extra);
        if (invariant != Nil) {
          value = sexp_inliner_move_time_to_leaves(
              self, ExprMgr_next(exprs, invariant, self->st), SEXP_TIME_CURRENT);
          if (invariant != operand) sexp_set_flag(changed);
          return value;
        }
        return rebuilt;
      }
      if (value != e) sexp_set_flag(changed);
      return value;
    }

    case ATTIME: {
      node_ptr value = sexp_inliner_lookup_timed(self, e, map);
      if (value == Nil) {
        node_ptr operand = node_get_left(e);
        node_ptr invariant = sexp_inliner_invariant_value(self, operand, extra);
        if (invariant == Nil) return e;
        /* The known value of the variable, at the node's time. */
        value = sexp_inliner_move_time_to_leaves(
            self, invariant, NODE_TO_INT(node_get_left(node_get_right(e))));
        if (invariant != operand) sexp_set_flag(changed);
        return value;
      }
      if (value != e) sexp_set_flag(changed);
      return value;
    }

    case EQDEF:
      result = NodeMgr_find_node(inliner_nodes(self), EQDEF, node_get_left(e),
                                 sexp_inliner_substitute(self, node_get_right(e), map, extra,
                                                         changed));
      break;

    case AND: {
      node_ptr right = sexp_inliner_substitute(self, node_get_right(e), map, extra, changed);
      node_ptr left = sexp_inliner_substitute(self, node_get_left(e), map, extra, changed);
      result = ExprMgr_and(exprs, left, right);
      break;
    }

    case CONTEXT:
      sexp_inliner_context_error(
          self, "SexpInliner::substitute: CONTEXT in expression assumed to be already flattened");

    default:
      if (sexp_is_bounded_temporal(e)) {
        result = ExprMgr_build_simplified(
            exprs, self->st, type,
            sexp_inliner_substitute(self, node_get_left(e), map, extra, changed),
            node_get_right(e));
      }
      else {
        node_ptr right = sexp_inliner_substitute(self, node_get_right(e), map, extra, changed);
        node_ptr left = sexp_inliner_substitute(self, node_get_left(e), map, extra, changed);
        result = ExprMgr_build_simplified(exprs, self->st, type, left, right);
      }
  }
  insert_assoc(self->hash_subst, e,
               NodeMgr_find_node(inliner_nodes(self), COLON, result, NODE_FROM_INT(result != e)));
  return result;
}

/* ---------------------------------------------------------------------- */
/* Learning                                                               */

static boolean sexp_verbose(const LearningContext& ctx, int level)
{
  return opt_verbose_level_gt(ctx.opts, level);
}

/* x := v as x in v (init(x) := v as x in v, next(x) := v as next(x) in v). */
static node_ptr sexp_inliner_invariant_as_setin(SexpInliner_ptr self, node_ptr assignment)
{
  node_ptr var = node_get_left(assignment);
  if (node_get_type(var) == SMALLINIT) var = node_get_left(var);
  return ExprMgr_setin(inliner_exprs(self), var, node_get_right(assignment), self->st);
}

static boolean sexp_type_is_int(SymbType_ptr type)
{
  return type != NULL && (SymbType_is_integer(type) || SymbType_is_pure_int_enum(type));
}

static boolean sexp_type_is_real(SymbType_ptr type)
{
  return type != NULL && (SymbType_is_real(type) || SymbType_is_continuous(type));
}

static node_ptr sexp_inliner_learn_equality(SexpInliner_ptr self, LearningContext& ctx,
                                            node_ptr equality, boolean positive)
{
  int relation = node_get_type(equality);
  if (relation == NOTEQUAL && !positive) relation = EQUAL;

  node_ptr left = node_get_left(equality);
  node_ptr right = node_get_right(equality);
  const boolean left_timed = sexp_inliner_is_timed_var(self, left, true);
  const boolean right_timed = sexp_inliner_is_timed_var(self, right, true);

  node_ptr var = Nil;
  node_ptr value = Nil;
  if (left_timed && right_timed) {
    if (left == right) return equality;
    var = left;
    value = right;
  }
  else if (left_timed) {
    var = left;
    value = right;
  }
  else if (right_timed) {
    var = right;
    value = left;
  }
  else {
    return equality;
  }
  if (node_get_type(var) == SMALLINIT) var = node_get_left(var);
  if (value == Nil) return equality;

  if (sexp_type_is_int(sexp_inliner_type_of(self, var)) &&
      sexp_type_is_real(sexp_inliner_type_of(self, value))) {
    /* An integer cannot take a real value: the real variable takes the
       integer one instead. */
    if (!(left_timed && right_timed)) return equality;
    std::swap(var, value);
    if (node_get_type(var) == SMALLINIT) var = node_get_left(var);
  }

  if (Set_is_member(self->blacklist, var) || !sexp_inliner_is_single_valued(self, value) ||
      find_assoc(self->var2invar, var) != Nil || find_assoc(self->var2expr, var) != Nil) {
    return equality;
  }

  ctx.vars = Set_add_member(ctx.vars, var);
  node_ptr learned = NodeMgr_find_node(ctx.nodes, relation, var, value);
  ctx.equals = Set_add_member(ctx.equals, learned);
  if (sexp_verbose(ctx, 6)) {
    Logger_nlog(ctx.logger, ctx.printer, "SexpInliner: acquiring equality '%N'\n", learned);
  }
  return positive ? ExprMgr_true(ctx.exprs) : ExprMgr_false(ctx.exprs);
}

static node_ptr sexp_inliner_auto_learn_equals(SexpInliner_ptr self, LearningContext& ctx,
                                               node_ptr e, boolean positive);

/* An assignment x := v (x not timed). */
static node_ptr sexp_inliner_learn_invariant(SexpInliner_ptr self, LearningContext& ctx,
                                             node_ptr assignment)
{
  node_ptr var = node_get_left(assignment);
  if (find_assoc(self->var2invar, var) != Nil || find_assoc(self->var2expr, var) != Nil ||
      !sexp_inliner_is_single_valued(self, node_get_right(assignment))) {
    return sexp_inliner_invariant_as_setin(self, assignment);
  }
  ctx.invars = Set_add_member(ctx.invars, assignment);
  if (sexp_verbose(ctx, 6)) {
    Logger_nlog(ctx.logger, ctx.printer, "SexpInliner: acquiring invar '%N'\n", assignment);
  }
  return ExprMgr_true(ctx.exprs);
}

static node_ptr sexp_inliner_learn_walk(SexpInliner_ptr self, LearningContext& ctx, node_ptr e,
                                        boolean positive)
{
  const int type = node_get_type(e);
  node_ptr left = node_get_left(e);
  node_ptr right = node_get_right(e);
  switch (type) {
    case AND:
      if (!positive) break;
      right = sexp_inliner_auto_learn_equals(self, ctx, right, true);
      left = sexp_inliner_auto_learn_equals(self, ctx, left, true);
      return ExprMgr_and(ctx.exprs, left, right);
    case OR:
      if (positive) break;
      right = sexp_inliner_auto_learn_equals(self, ctx, right, false);
      left = sexp_inliner_auto_learn_equals(self, ctx, left, false);
      return ExprMgr_or(ctx.exprs, left, right);
    case IMPLIES:
      if (positive) break;
      right = sexp_inliner_auto_learn_equals(self, ctx, right, false);
      left = sexp_inliner_auto_learn_equals(self, ctx, left, true);
      return ExprMgr_implies(ctx.exprs, left, right);
    case NOT:
      return ExprMgr_not(ctx.exprs, sexp_inliner_auto_learn_equals(self, ctx, left, !positive));
    case EQUAL: case IFF:
      if (!positive) break;
      return sexp_inliner_learn_equality(self, ctx, e, true);
    case NOTEQUAL:
      if (positive) break;
      return sexp_inliner_learn_equality(self, ctx, e, false);
    case EQDEF:
      if (!positive) break;
      if (node_get_type(left) == NEXT || node_get_type(left) == SMALLINIT) {
        return sexp_inliner_learn_equality(self, ctx, e, true);
      }
      return sexp_inliner_learn_invariant(self, ctx, e);
    case CONTEXT:
      sexp_inliner_context_error(self, "SexpInliner::auto_learn_equals: CONTEXT in expression  "
                                       "assumed to be already flattened");
    default:
      break;
  }

  if (sexp_inliner_is_timed_var(self, e, false)) {
    /* A boolean variable standing alone: p <-> TRUE, or p <-> FALSE under
       a negation. When nothing is learned the variable stays as it is. */
    node_ptr truth = positive ? ExprMgr_true(ctx.exprs) : ExprMgr_false(ctx.exprs);
    node_ptr iff = NodeMgr_find_node(ctx.nodes, IFF, e, truth);
    node_ptr result = sexp_inliner_learn_equality(self, ctx, iff, positive);
    return result == iff ? e : result;
  }
  if (sexp_is_constant(e) || sexp_is_identifier(e)) return e;
  return ExprMgr_build_simplified(ctx.exprs, self->st, type, left, right);
}

static node_ptr sexp_inliner_auto_learn_equals(SexpInliner_ptr self, LearningContext& ctx,
                                               node_ptr e, boolean positive)
{
  if (e == Nil) return Nil;
  node_ptr key = positive ? e : NodeMgr_find_node(ctx.nodes, NOT, e, Nil);
  node_ptr cached = find_assoc(self->hash_extract, key);
  if (cached != Nil) return cached;
  node_ptr result = sexp_inliner_learn_walk(self, ctx, e, positive);
  insert_assoc(self->hash_extract, key, result);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Candidates                                                             */

static void sexp_inliner_print_equalities_array(SexpInliner_ptr self,
                                                const std::vector<CandidateEq>& array)
{
  StreamMgr_ptr streams = StreamMgr_get(inliner_env(self));
  FILE* err = StreamMgr_get_error_stream(streams);
  MasterPrinter_ptr printer = inliner_printer(self);
  fprintf(err, "The ordered equalities array is:\n");
  fprintf(err, "pos:deps:equality\n");
  for (size_t i = 0; i < array.size(); ++i) {
    if (array[i].equality == Nil) {
      fprintf(err, "%d: : REMOVED", (int)i);
    }
    else {
      fprintf(err, "%d:%d:", (int)i, array[i].deps);
      MasterPrinter_fprint_node(printer, err, array[i].equality);
    }
    fprintf(err, "\n");
  }
  fprintf(err, "\n");
}

/* The best candidate of every learned variable (the one whose value has
   the fewest dependencies), ordered by that number; every other learned
   equality goes to reintroduced. */
static std::vector<CandidateEq> sexp_inliner_extract_candidate_equals(
    SexpInliner_ptr self, const LearningContext& ctx, hash_ptr invar_map, Set_t* reintroduced)
{
  std::vector<CandidateEq> candidates;          /* in order of their variables */
  std::unordered_map<node_ptr, size_t> position; /* variable -> candidate */
  for (SetIter it = Set_get_first_iter(ctx.equals); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr equality = Set_get_member_at(ctx.equals, it);
    node_ptr var = node_get_left(equality);
    if (find_assoc(invar_map, var) != Nil) {
      *reintroduced = Set_add_member(*reintroduced, equality);
      continue;
    }
    boolean depends = false;
    const int count = sexp_inliner_deps(self, node_get_right(equality), var, &depends);
    if (depends) {
      *reintroduced = Set_add_member(*reintroduced, equality);
      continue;
    }
    auto found = position.find(var);
    if (found == position.end()) {
      position.emplace(var, candidates.size());
      candidates.push_back(CandidateEq{equality, count});
    }
    else if (count < candidates[found->second].deps) {
      *reintroduced = Set_add_member(*reintroduced, candidates[found->second].equality);
      candidates[found->second] = CandidateEq{equality, count};
    }
    else {
      *reintroduced = Set_add_member(*reintroduced, equality);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const CandidateEq& a, const CandidateEq& b) { return a.deps < b.deps; });
  if (sexp_verbose(ctx, 6)) {
    Logger_log(ctx.logger, "In sexp_inliner_extract_candidate_equals:\n");
    sexp_inliner_print_equalities_array(self, candidates);
  }
  return candidates;
}

/* The invariant map (the first learned assignment of each variable); every
   further assignment of a variable goes to reintroduced as x in v. */
static hash_ptr sexp_inliner_build_invariant_map(SexpInliner_ptr self, const LearningContext& ctx,
                                                 Set_t* reintroduced)
{
  hash_ptr map = new_assoc();
  for (SetIter it = Set_get_first_iter(ctx.invars); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr assignment = Set_get_member_at(ctx.invars, it);
    node_ptr var = node_get_left(assignment);
    if (find_assoc(map, var) == Nil) {
      insert_assoc(map, var, node_get_right(assignment));
    }
    else {
      *reintroduced =
          Set_add_member(*reintroduced, sexp_inliner_invariant_as_setin(self, assignment));
    }
  }
  return map;
}

/* The forward pass: each candidate's value is substituted with the
   definitions before it; one that then depends on its own variable closes
   a loop and goes to reintroduced. */
static void sexp_inliner_break_loops(SexpInliner_ptr self, std::vector<CandidateEq>& array,
                                     hash_ptr subst, hash_ptr invar_map, Set_t* reintroduced)
{
  for (size_t i = 0; i < array.size(); ++i) {
    if (array[i].equality == Nil) continue;
    insert_assoc(subst, node_get_left(array[i].equality), node_get_right(array[i].equality));
    for (size_t j = i + 1; j < array.size(); ++j) {
      node_ptr equality = array[j].equality;
      if (equality == Nil) continue;
      node_ptr var = node_get_left(equality);
      node_ptr value = sexp_inliner_substitute(self, node_get_right(equality), subst, invar_map,
                                               NULL);
      if (sexp_inliner_depends_on(self, value, var)) {
        *reintroduced = Set_add_member(*reintroduced, equality);
        array[j].equality = Nil;
      }
      else {
        array[j].equality =
            NodeMgr_find_node(inliner_nodes(self), node_get_type(equality), var, value);
      }
    }
  }
}

/* The backward pass: each kept definition is substituted with the ones
   after it and added to the kept equalities and to the map. */
static void sexp_inliner_keep_definitions(SexpInliner_ptr self, std::vector<CandidateEq>& array,
                                          hash_ptr subst, hash_ptr invar_map, Set_t* kept)
{
  for (size_t k = array.size(); k-- > 0;) {
    node_ptr equality = array[k].equality;
    if (equality == Nil) continue;
    node_ptr var = node_get_left(equality);
    if (k + 1 != array.size()) {
      boolean changed = false;
      node_ptr value = sexp_inliner_substitute(self, node_get_right(equality), subst, invar_map,
                                               &changed);
      if (changed) {
        equality = NodeMgr_find_node(inliner_nodes(self), node_get_type(equality), var, value);
        array[k].equality = equality;
      }
    }
    *kept = Set_add_member(*kept, equality);
    insert_assoc(subst, var, node_get_right(equality));
  }
}

/* ---------------------------------------------------------------------- */
/* Inlining                                                               */

static boolean sexp_inliner_another_pass(const SexpInliner_ptr self, boolean changed,
                                         uint64_t passes)
{
  return changed && (self->fixpoint_limit == 0 || passes <= self->fixpoint_limit);
}

/* One pass over e: learn, choose the definitions, substitute. */
static node_ptr sexp_inliner_pass(SexpInliner_ptr self, LearningContext& ctx, node_ptr e,
                                  Set_t* kept, boolean* changed)
{
  node_ptr learned = sexp_inliner_auto_learn_equals(self, ctx, e, true);
  if (sexp_verbose(ctx, 7)) {
    Logger_nlog(ctx.logger, ctx.printer,
                "\nSexpInliner: before inlining (before re-introduction):\n%N", learned);
  }

  Set_t reintroduced = Set_make_empty();
  hash_ptr invar_map = sexp_inliner_build_invariant_map(self, ctx, &reintroduced);
  std::vector<CandidateEq> array =
      sexp_inliner_extract_candidate_equals(self, ctx, invar_map, &reintroduced);

  hash_ptr subst = new_assoc();
  sexp_inliner_break_loops(self, array, subst, invar_map, &reintroduced);
  if (sexp_verbose(ctx, 7)) {
    Logger_log(ctx.logger, "Removing loops: after first traversal:\n");
    sexp_inliner_print_equalities_array(self, array);
  }
  clear_assoc(subst);
  sexp_inliner_keep_definitions(self, array, subst, invar_map, kept);
  if (sexp_verbose(ctx, 7)) {
    Logger_log(ctx.logger, "Removing loops, after re-traversing bottom-up:\n");
    sexp_inliner_print_equalities_array(self, array);
  }

  if (sexp_verbose(ctx, 6)) {
    Logger_log(ctx.logger, "\nSexpInliner: re-introduced equals are:\n");
    for (SetIter it = Set_get_first_iter(reintroduced); !SetIter_is_end(it);
         it = SetIter_next(it)) {
      Logger_nlog(ctx.logger, ctx.printer, "%N\n", Set_get_member_at(reintroduced, it));
    }
  }
  node_ptr with_reintroduced = learned;
  for (SetIter it = Set_get_first_iter(reintroduced); !SetIter_is_end(it);
       it = SetIter_next(it)) {
    with_reintroduced =
        ExprMgr_and(ctx.exprs, with_reintroduced, Set_get_member_at(reintroduced, it));
  }
  if (sexp_verbose(ctx, 7)) {
    Logger_nlog(ctx.logger, ctx.printer,
                "\nSexpInliner: before inlining (after re-introduction):\n%N", with_reintroduced);
  }

  *changed = false;
  node_ptr result = sexp_inliner_substitute(self, with_reintroduced, subst, invar_map, changed);

  Set_release(reintroduced);
  free_assoc(subst);
  free_assoc(invar_map);
  return result;
}

static void sexp_inliner_log_set(const LearningContext& ctx, Set_t set)
{
  for (SetIter it = Set_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it)) {
    Logger_nlog(ctx.logger, ctx.printer, "%N\n", Set_get_member_at(set, it));
  }
}

/* Memos that depend on what was learned or substituted before: a new
   inlining starts without them. */
static void sexp_inliner_forget_learning(SexpInliner_ptr self)
{
  clear_assoc(self->hash_extract);
  clear_assoc(self->hash_subst);
}

SexpInlineResult_ptr SexpInliner_inline(SexpInliner_ptr self, Expr_ptr expr, boolean* changed)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  LearningContext ctx = {inliner_env(self), inliner_opts(self),  inliner_nodes(self),
                         ErrorMgr_get(inliner_env(self)),       inliner_exprs(self),
                         inliner_logger(self), inliner_printer(self), Set_make_empty(),
                         Set_make_empty(),     Set_make_empty()};
  if (sexp_verbose(ctx, 5)) Logger_log(ctx.logger, "SexpInliner: Applying inlining...\n");
  sexp_inliner_forget_learning(self);

  node_ptr e = sexp_inliner_move_time_to_leaves(self, expr, SEXP_TIME_CURRENT);
  Set_t kept = Set_make_empty();
  uint64_t passes = 0;
  boolean pass_changed = false;
  do {
    e = sexp_inliner_pass(self, ctx, e, &kept, &pass_changed);
    if (pass_changed && changed != NULL) *changed = true;
    passes += 1;
  } while (sexp_inliner_another_pass(self, pass_changed, passes));

  if (sexp_verbose(ctx, 7)) {
    Logger_nlog(ctx.logger, ctx.printer,
                "\nSexpInliner: Inlined expression was:\n%N\nSexpInliner: After inlining "
                "is:\n%N\nSexpInliner: Kept equalities are:\n",
                expr, e);
    sexp_inliner_log_set(ctx, kept);
    Logger_log(ctx.logger, "\nSexpInliner: Extracted invariants are:\n");
    sexp_inliner_log_set(ctx, ctx.invars);
  }

  Set_t invariants = Set_union(Set_copy(ctx.invars), self->invars);
  SexpInlineResult_ptr result = sexp_inline_result_create(ctx.env, expr, e, kept, invariants);
  Set_release(ctx.equals);
  Set_release(ctx.invars);
  Set_release(ctx.vars);
  return result;
}

Expr_ptr SexpInliner_inline_no_learning(SexpInliner_ptr self, Expr_ptr expr, boolean* changed)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  const OptsHandler_ptr opts = inliner_opts(self);
  Logger_ptr logger = inliner_logger(self);
  if (opt_verbose_level_gt(opts, 5)) {
    Logger_log(logger, "\nSexpInliner: Applying inlining (no learning)...\n");
  }
  if (changed != NULL) *changed = false;
  clear_assoc(self->hash_subst);

  hash_ptr empty = new_assoc();
  node_ptr e = sexp_inliner_move_time_to_leaves(self, expr, SEXP_TIME_CURRENT);
  uint64_t passes = 0;
  boolean pass_changed = false;
  do {
    pass_changed = false;
    e = sexp_inliner_substitute(self, e, empty, NULL, &pass_changed);
    if (pass_changed && changed != NULL) *changed = true;
    if (opt_verbose_level_gt(opts, 6)) Logger_log(logger, "SexpInliner: Done inlining iteration...\n");
    passes += 1;
  } while (sexp_inliner_another_pass(self, pass_changed, passes));
  free_assoc(empty);

  if (opt_verbose_level_gt(opts, 7)) {
    Logger_nlog(logger, inliner_printer(self),
                "\nSexpInliner: Inlined expression was:\n%N\nSexpInliner: After inlining is:\n%N\n",
                expr, e);
  }
  return e;
}

/* ---------------------------------------------------------------------- */
/* User equivalences and invariants                                       */

static void sexp_inliner_log_accepted(SexpInliner_ptr self, const char* what, node_ptr var,
                                      node_ptr value)
{
  if (!opt_verbose_level_gt(inliner_opts(self), 6)) return;
  Logger_nlog(inliner_logger(self), inliner_printer(self), "SexpInliner: accepted %s '%N ==> %N'\n",
              what, var, value);
}

/* The expression moved to the leaves, or Nil when it cannot stand for the
   variable (not single-valued, or depending on the variable). */
static node_ptr sexp_inliner_acceptable_value(SexpInliner_ptr self, node_ptr var, Expr_ptr expr)
{
  node_ptr moved = sexp_inliner_move_time_to_leaves(self, expr, SEXP_TIME_CURRENT);
  if (!sexp_inliner_is_single_valued(self, moved)) return Nil;
  if (sexp_inliner_depends_on(self, moved, var)) return Nil;
  return moved;
}

boolean SexpInliner_add_user_equivalence(SexpInliner_ptr self, node_ptr var, Expr_ptr expr)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  node_ptr value = sexp_inliner_acceptable_value(self, var, expr);
  if (value == Nil) return false;
  insert_assoc(self->var2expr, var, value);
  sexp_inliner_log_accepted(self, "user-provided equivalence", var, value);
  clear_assoc(self->hash_subst);
  return true;
}

boolean SexpInliner_add_user_equivalences(SexpInliner_ptr self, Set_t equivalences)
{
  boolean any = false;
  for (SetIter it = Set_get_first_iter(equivalences); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr eq = Set_get_member_at(equivalences, it);
    if (SexpInliner_add_user_equivalence(self, node_get_left(eq), node_get_right(eq))) any = true;
  }
  return any;
}

boolean SexpInliner_add_invariant(SexpInliner_ptr self, node_ptr var, Expr_ptr expr)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  node_ptr value = sexp_inliner_acceptable_value(self, var, expr);
  node_ptr old = find_assoc(self->var2invar, var);
  if (value == Nil || value == old) return false;
  ExprMgr_ptr exprs = inliner_exprs(self);
  value = ExprMgr_and_nil(exprs, old, value);
  insert_assoc(self->var2invar, var, value);
  self->invars = Set_add_member(self->invars, ExprMgr_equal(exprs, var, value, self->st));
  sexp_inliner_log_accepted(self, "invariant", var, value);
  clear_assoc(self->hash_subst);
  return true;
}

boolean SexpInliner_add_invariants(SexpInliner_ptr self, Set_t invariants)
{
  boolean any = false;
  for (SetIter it = Set_get_first_iter(invariants); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr assignment = Set_get_member_at(invariants, it);
    if (SexpInliner_add_invariant(self, node_get_left(assignment), node_get_right(assignment))) {
      any = true;
    }
  }
  return any;
}

void SexpInliner_exclude_variable(SexpInliner_ptr self, node_ptr var)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  self->blacklist = Set_add_member(self->blacklist, var);
  clear_assoc(self->hash_subst);
}

void SexpInliner_clear_user_equivalences(SexpInliner_ptr self)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  clear_assoc(self->var2expr);
  clear_assoc(self->hash_subst);
}

void SexpInliner_clear_invariants(SexpInliner_ptr self)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  clear_assoc(self->var2invar);
  Set_release(self->invars);
  self->invars = Set_make_empty();
  clear_assoc(self->hash_subst);
}

void SexpInliner_clear_excluded(SexpInliner_ptr self)
{
  SEXP_INLINER_CHECK_INSTANCE(self);
  Set_release(self->blacklist);
  self->blacklist = Set_make_empty();
  clear_assoc(self->hash_subst);
}
