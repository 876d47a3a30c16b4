/* The specification rewriter. */
#include "base/core/wff/rewriters/MasterWffRewriter.h"

#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Slist.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/rewriters/MasterWffRewriter_private.h"
#include "base/core/wff/rewriters/WffRewriterBase_private.h"
#include "base/core/wff/wffInt.h"
#include "base/core/wff/wffServices.h"

/* Prefix of the names of monitor variables. */
#define WFF_MONITOR_PREFIX "__WFF_MONITOR_"

/* Invariant shapes of LTL formulas (master_wff_rewriter_get_ltl2invar_kind). */
enum {
  LTL2INVAR_PROPOSITIONAL = 0,
  LTL2INVAR_INVARIANT = 1,           /* G p */
  LTL2INVAR_CONJUNCTION = 2,         /* propositions and invariants */
  LTL2INVAR_PROP_IMPLIES_INVAR = 3,  /* p -> G q */
  LTL2INVAR_INVAR_IMPLIES_INVAR = 4, /* G p -> G q */
  LTL2INVAR_CONJ_IMPLIES_INVAR = 5,  /* (p & G r) -> G q */
  LTL2INVAR_OTHER = 6
};
/* Modes of the classification: at the top level, and inside G. */
enum { LTL2INVAR_MODE_TOP = 6, LTL2INVAR_MODE_GLOBALLY = 1 };

static void master_wff_rewriter_finalize(Object_ptr object, void* dummy);

MasterWffRewriter_ptr MasterWffRewriter_create(const KavloEnv_ptr env) {
  MasterWffRewriter_ptr self = ALLOC(MasterWffRewriter, 1);
  MASTER_WFF_REWRITER_CHECK_INSTANCE(self);
  master_wff_rewriter_init(self, env);
  return self;
}

void MasterWffRewriter_destroy(MasterWffRewriter_ptr self) {
  MASTER_WFF_REWRITER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void master_wff_rewriter_init(MasterWffRewriter_ptr self, const KavloEnv_ptr env) {
  master_node_walker_init(MASTER_NODE_WALKER(self), env);
  OBJECT(self)->finalize = master_wff_rewriter_finalize;

  Slist_ptr factories = SLIST(KavloEnv_get_value(env, ENV_WFF_REWRITER_LIST));
  core_assert(factories != NULL);
  for (SlistIter it = Slist_first(factories); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    WffRewriterFactory factory =
        reinterpret_cast<WffRewriterFactory>(SlistIter_element(it));
    MasterNodeWalker_register_walker(MASTER_NODE_WALKER(self), NODE_WALKER(factory(env)));
  }
}

void master_wff_rewriter_deinit(MasterWffRewriter_ptr self) {
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
}

static void master_wff_rewriter_finalize(Object_ptr object, void* dummy) {
  MasterWffRewriter_ptr self = MASTER_WFF_REWRITER(object);
  UNUSED_PARAM(dummy);
  master_wff_rewriter_deinit(self);
  Mem_free(self);
}

static KavloEnv_ptr master_wff_rewriter_env(MasterWffRewriter_ptr self) {
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static NodeMgr_ptr master_wff_rewriter_nodes(MasterWffRewriter_ptr self) {
  return NodeMgr_get(master_wff_rewriter_env(self));
}

static ExprMgr_ptr master_wff_rewriter_exprs(MasterWffRewriter_ptr self) {
  return ExprMgr_get(master_wff_rewriter_env(self));
}

/* The registered rewriter that handles wff; a formula that none handles
   ends the program. */
static WffRewriterBase_ptr master_wff_rewriter_get_handler(MasterWffRewriter_ptr self,
                                                           node_ptr wff) {
  NodeWalker_ptr handler = master_node_walker_get_handler(MASTER_NODE_WALKER(self), wff);
  if (handler != NULL) return WFF_REWRITER_BASE(handler);

  const KavloEnv_ptr env = master_wff_rewriter_env(self);
  wff_print_expression_report(env, "Error: no compatible wff rewriter found for expression:\n",
                              wff);
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

WffRewriteFormulaKind master_wff_rewriter_throw_rewrite_formula(
    MasterWffRewriter_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs) {
  return WffRewriterBase_rewrite_formula(master_wff_rewriter_get_handler(self, *expr), method,
                                         layer, outfh, expr, spec_type, new_var_exprs);
}

boolean master_wff_rewriter_throw_is_rewriting_needed(
    MasterWffRewriter_ptr self, SymbTable_ptr st, WffRewritingType rewrite_type,
    node_ptr wff, node_ptr context) {
  if (rewrite_type == WFF_REWRITE_LTL_TO_INVARIANT) return true;
  return WffRewriterBase_is_rewriting_needed(master_wff_rewriter_get_handler(self, wff), st,
                                             rewrite_type, wff, context);
}

/* ------------------------------------------------------------ rewriting */

static Pair_ptr master_wff_rewriter_rewrite_ltl2invar(
    MasterWffRewriter_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr spec, short spec_type, boolean initialValue,
    boolean negate);

Pair_ptr MasterWffRewriter_rewrite_formula(MasterWffRewriter_ptr self,
                                           WffRewriteMethod method,
                                           WffRewritingType rewrite_type,
                                           SymbLayer_ptr layer, FlatHierarchy_ptr outfh,
                                           node_ptr spec, short spec_type,
                                           boolean initialValue, boolean negate) {
  MASTER_WFF_REWRITER_CHECK_INSTANCE(self);

  switch (spec_type) {
    case SPEC: case LTLSPEC: case PSLSPEC: case INVARSPEC: case COMPUTE:
      break;
    default:
      WFF_UNREACHABLE("Unrecognized specification type");
  }

  if (spec == Nil) return NULL;

  SymbTable_ptr st = wff_services_fh_get_symb_table(outfh);
  if (!master_wff_rewriter_throw_is_rewriting_needed(self, st, rewrite_type, spec, Nil)) {
    return Pair_create(spec, PTR_FROM_INT(void*, spec_type));
  }

  switch (rewrite_type) {
    case WFF_REWRITE_INPUTS_AND_NEXT:
      return master_wff_rewriter_fill_layer_and_hierarchy(self, method, layer, outfh, spec,
                                                          spec_type, initialValue);
    case WFF_REWRITE_LTL_TO_INVARIANT:
      if (spec_type == INVARSPEC) {
        return master_wff_rewriter_fill_layer_and_hierarchy(self, method, layer, outfh,
                                                            spec, spec_type, initialValue);
      }
      return master_wff_rewriter_rewrite_ltl2invar(self, method, layer, outfh, spec,
                                                   spec_type, initialValue, negate);
    default:
      WFF_UNREACHABLE("Unrecognized rewriting of expected input property");
  }
}

/* The invariant of a formula of invariant shape (kind 1): G is stripped
   and the invariants of a conjunction are conjoined, so G p gives p,
   G (p & G q) and (G p) & (G q) give p & q.  Other nodes are returned. */
static node_ptr master_wff_rewriter_strip_globally(MasterWffRewriter_ptr self,
                                                   node_ptr wff) {
  switch (node_get_type(wff)) {
    case OP_GLOBAL:
      return master_wff_rewriter_strip_globally(self, node_get_left(wff));
    case AND: {
      node_ptr left = master_wff_rewriter_strip_globally(self, node_get_left(wff));
      node_ptr right = master_wff_rewriter_strip_globally(self, node_get_right(wff));
      if (left == node_get_left(wff) && right == node_get_right(wff)) return wff;
      return ExprMgr_and(master_wff_rewriter_exprs(self), left, right);
    }
    default:
      return wff;
  }
}

/* Splits a flattened implication of kind 3 to 5 into its assumption and
   the invariant of its consequent.  A disjunction !a | c (or c | !a) is
   the implication a -> c. */
static node_ptr master_wff_rewriter_split_implication(MasterWffRewriter_ptr self,
                                                      node_ptr wff, node_ptr* assumption) {
  node_ptr left = node_get_left(wff);
  node_ptr right = node_get_right(wff);
  node_ptr consequent;
  if (node_get_type(wff) == IMPLIES) {
    *assumption = left;
    consequent = right;
  }
  else if (node_get_type(wff) == OR && node_get_type(left) == NOT) {
    *assumption = node_get_left(left);
    consequent = right;
  }
  else if (node_get_type(wff) == OR && node_get_type(right) == NOT) {
    *assumption = node_get_left(right);
    consequent = left;
  }
  else {
    WFF_UNREACHABLE_IN("Unexpected expression structure",
                       "master_wff_rewriter_rewrite_ltl2invar");
  }
  return master_wff_rewriter_strip_globally(self, consequent);
}

static Pair_ptr master_wff_rewriter_rewrite_ltl2invar(
    MasterWffRewriter_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr spec, short spec_type, boolean initialValue,
    boolean negate) {
  SymbTable_ptr st = wff_services_fh_get_symb_table(outfh);
  ExprMgr_ptr exprs = master_wff_rewriter_exprs(self);

  const int kind = master_wff_rewriter_get_ltl2invar_kind(st, spec, Nil, LTL2INVAR_MODE_TOP);
  switch (kind) {
    case LTL2INVAR_PROPOSITIONAL:
    case LTL2INVAR_CONJUNCTION: /* p & G q is no invariant: kept as it is */
    case LTL2INVAR_OTHER:
      if (master_wff_rewriter_throw_is_rewriting_needed(self, st, WFF_REWRITE_INPUTS_AND_NEXT,
                                                        spec, Nil)) {
        return master_wff_rewriter_fill_layer_and_hierarchy(self, method, layer, outfh,
                                                            spec, spec_type, initialValue);
      }
      return Pair_create(NodeMgr_normalize_node(master_wff_rewriter_nodes(self), spec),
                         PTR_FROM_INT(void*, spec_type));

    case LTL2INVAR_INVARIANT: {
      node_ptr flat = wff_services_flatten_expanding_defines(st, spec, Nil);
      node_ptr invariant = master_wff_rewriter_strip_globally(self, flat);
      if (negate) invariant = ExprMgr_not(exprs, invariant);
      return master_wff_rewriter_fill_layer_and_hierarchy(self, method, layer, outfh,
                                                          invariant, INVARSPEC, initialValue);
    }

    case LTL2INVAR_PROP_IMPLIES_INVAR:
    case LTL2INVAR_INVAR_IMPLIES_INVAR:
    case LTL2INVAR_CONJ_IMPLIES_INVAR: {
      node_ptr flat = wff_services_flatten_expanding_defines(st, spec, Nil);
      node_ptr assumption = Nil;
      node_ptr invariant = master_wff_rewriter_split_implication(self, flat, &assumption);

      FlatHierarchy_ptr assumptions = wff_services_fh_create(st);
      master_wff_rewriter_init_invariant_process_members(st, assumption, assumptions, false);

      if (negate) invariant = ExprMgr_not(exprs, invariant);
      Pair_ptr result;
      if (master_wff_rewriter_throw_is_rewriting_needed(self, st, WFF_REWRITE_INPUTS_AND_NEXT,
                                                        invariant, Nil)) {
        result = master_wff_rewriter_fill_layer_and_hierarchy(
            self, method, layer, outfh, invariant, INVARSPEC, initialValue);
      }
      else {
        result = Pair_create(invariant, PTR_FROM_INT(void*, INVARSPEC));
      }
      wff_services_fh_mergeinto(outfh, assumptions);
      wff_services_fh_destroy(assumptions);
      return result;
    }

    default:
      WFF_UNREACHABLE_IN("Unexpected expression kind", "master_wff_rewriter_rewrite_ltl2invar");
  }
}

Pair_ptr master_wff_rewriter_fill_layer_and_hierarchy(MasterWffRewriter_ptr self,
                                                      WffRewriteMethod method,
                                                      SymbLayer_ptr layer,
                                                      FlatHierarchy_ptr outfh,
                                                      node_ptr spec, short spec_type,
                                                      boolean initialValue) {
  const KavloEnv_ptr env = master_wff_rewriter_env(self);
  NodeMgr_ptr nodes = master_wff_rewriter_nodes(self);
  ExprMgr_ptr exprs = master_wff_rewriter_exprs(self);
  SymbTable_ptr st = wff_services_fh_get_symb_table(outfh);

  NodeList_ptr new_var_exprs = NodeList_create();
  node_ptr wff = wff_services_flatten_expanding_defines(st, spec, Nil);

  WffRewriteFormulaKind kind;
  if (spec_type == INVARSPEC) {
    /* An invariant is rewritten as G of itself, so that its problematic
       parts are replaced like those below a temporal operator. */
    node_ptr globally = NodeMgr_new_node(nodes, OP_GLOBAL, wff, Nil);
    node_ptr rewritten = globally;
    kind = master_wff_rewriter_throw_rewrite_formula(self, method, layer, outfh, &rewritten,
                                                     spec_type, new_var_exprs);
    wff = node_get_left(rewritten);
    NodeMgr_free_node(nodes, rewritten);
    if (rewritten != globally) NodeMgr_free_node(nodes, globally);
  }
  else {
    kind = master_wff_rewriter_throw_rewrite_formula(self, method, layer, outfh, &wff,
                                                     spec_type, new_var_exprs);
  }

  if (WFF_REWRITE_KIND_IS_PROBLEMATIC(kind)) {
    wff = master_wff_rewriter_create_substitution(self, method, outfh, wff, spec_type,
                                                  new_var_exprs);
  }

  for (NodeListIter it = NodeList_get_first_iter(new_var_exprs); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    Pair_ptr pair = PAIR(NodeList_get_elem_at(new_var_exprs, it));
    node_ptr var = NODE_PTR(Pair_get_first(pair));
    node_ptr expr = NODE_PTR(Pair_get_second(pair));

    wff_services_declare_boolean_state_var(env, layer, var);
    wff_services_fh_add_var(outfh, var);

    switch (method) {
      case WFF_REWRITE_METHOD_STANDARD:
        wff_services_fh_add_trans(outfh, ExprMgr_iff(exprs, var, expr));
        break;
      case WFF_REWRITE_METHOD_DELAYED:
        wff_services_fh_add_init(outfh, initialValue ? var : ExprMgr_not(exprs, var));
        wff_services_fh_add_trans(outfh, ExprMgr_iff(exprs, ExprMgr_next(exprs, var, st), expr));
        break;
      default:
        error_unreachable_code();
    }
    Pair_destroy(pair);
  }
  NodeList_destroy(new_var_exprs);

  return Pair_create(wff, PTR_FROM_INT(void*, spec_type));
}

node_ptr master_wff_rewriter_create_substitution(MasterWffRewriter_ptr self,
                                                 WffRewriteMethod method,
                                                 FlatHierarchy_ptr outfh, node_ptr expr,
                                                 short spec_type,
                                                 NodeList_ptr new_var_exprs) {
  SymbTable_ptr st = wff_services_fh_get_symb_table(outfh);
  node_ptr var = wff_services_get_fresh_symbol_name(st, WFF_MONITOR_PREFIX);
  NodeList_append(new_var_exprs, NODE_PTR(Pair_create(var, expr)));

  switch (method) {
    case WFF_REWRITE_METHOD_STANDARD:
      return var;
    case WFF_REWRITE_METHOD_DELAYED:
      if (spec_type == INVARSPEC) return var;
      return Wff_make_opnext(master_wff_rewriter_nodes(self), var);
    default:
      error_unreachable_code();
  }
}

/* ------------------------------------------ LTL properties to invariants */

int master_wff_rewriter_get_ltl2invar_kind(SymbTable_ptr st, node_ptr wff,
                                           node_ptr context, int mode) {
  for (;;) {
    if (Wff_is_propositional(st, wff, context, true)) return LTL2INVAR_PROPOSITIONAL;

    switch (node_get_type(wff)) {
      case CONTEXT:
        context = node_get_left(wff);
        wff = node_get_right(wff);
        continue;

      case OP_GLOBAL: {
        const int k = master_wff_rewriter_get_ltl2invar_kind(st, node_get_left(wff), context,
                                                             LTL2INVAR_MODE_GLOBALLY);
        return k == LTL2INVAR_PROPOSITIONAL || k == LTL2INVAR_INVARIANT ? LTL2INVAR_INVARIANT
                                                                         : LTL2INVAR_OTHER;
      }

      case AND: {
        const int a = master_wff_rewriter_get_ltl2invar_kind(st, node_get_left(wff), context, mode);
        if (a > LTL2INVAR_CONJUNCTION) return LTL2INVAR_OTHER;
        const int b = master_wff_rewriter_get_ltl2invar_kind(st, node_get_right(wff), context, mode);
        if (a == LTL2INVAR_INVARIANT && b == LTL2INVAR_INVARIANT) return LTL2INVAR_INVARIANT;
        if (a <= LTL2INVAR_INVARIANT && b <= LTL2INVAR_INVARIANT) {
          return mode == LTL2INVAR_MODE_GLOBALLY ? LTL2INVAR_INVARIANT : LTL2INVAR_CONJUNCTION;
        }
        if (b <= LTL2INVAR_CONJUNCTION) {
          return mode == LTL2INVAR_MODE_TOP ? LTL2INVAR_CONJUNCTION : LTL2INVAR_OTHER;
        }
        return LTL2INVAR_OTHER;
      }

      case IMPLIES: {
        if (mode != LTL2INVAR_MODE_TOP) return LTL2INVAR_OTHER;
        const int a = master_wff_rewriter_get_ltl2invar_kind(st, node_get_left(wff), context,
                                                             LTL2INVAR_MODE_TOP);
        if (a > LTL2INVAR_CONJUNCTION) return LTL2INVAR_OTHER;
        const int b = master_wff_rewriter_get_ltl2invar_kind(st, node_get_right(wff), context,
                                                             LTL2INVAR_MODE_TOP);
        if (b == LTL2INVAR_INVARIANT) {
          if (a == LTL2INVAR_PROPOSITIONAL) return LTL2INVAR_PROP_IMPLIES_INVAR;
          if (a == LTL2INVAR_INVARIANT) return LTL2INVAR_INVAR_IMPLIES_INVAR;
          return LTL2INVAR_CONJ_IMPLIES_INVAR;
        }
        if (a == LTL2INVAR_PROPOSITIONAL && b == LTL2INVAR_PROPOSITIONAL) {
          return LTL2INVAR_PROPOSITIONAL;
        }
        return LTL2INVAR_OTHER;
      }

      case OR: {
        if (mode != LTL2INVAR_MODE_TOP) return LTL2INVAR_OTHER;
        node_ptr negated;
        node_ptr other;
        if (node_get_type(node_get_left(wff)) == NOT) {
          negated = node_get_left(node_get_left(wff));
          other = node_get_right(wff);
        }
        else if (node_get_type(node_get_right(wff)) == NOT) {
          negated = node_get_left(node_get_right(wff));
          other = node_get_left(wff);
        }
        else {
          return LTL2INVAR_OTHER;
        }
        const int a = master_wff_rewriter_get_ltl2invar_kind(st, negated, context,
                                                             LTL2INVAR_MODE_TOP);
        if (a > LTL2INVAR_INVARIANT) return LTL2INVAR_OTHER;
        const int b = master_wff_rewriter_get_ltl2invar_kind(st, other, context,
                                                             LTL2INVAR_MODE_TOP);
        if (a == LTL2INVAR_PROPOSITIONAL && b == LTL2INVAR_PROPOSITIONAL) {
          return LTL2INVAR_PROPOSITIONAL;
        }
        if (b == LTL2INVAR_INVARIANT) {
          return a == LTL2INVAR_PROPOSITIONAL ? LTL2INVAR_PROP_IMPLIES_INVAR
                                              : LTL2INVAR_INVAR_IMPLIES_INVAR;
        }
        return LTL2INVAR_OTHER;
      }

      default:
        return LTL2INVAR_OTHER;
    }
  }
}

void master_wff_rewriter_init_invariant_process_members(SymbTable_ptr st, node_ptr wff,
                                                        FlatHierarchy_ptr outfh,
                                                        boolean inside_g) {
  while (!Wff_is_propositional(st, wff, Nil, true)) {
    switch (node_get_type(wff)) {
      case CONTEXT:
        WFF_UNREACHABLE("Expression expected to be already flattened");
      case IMPLIES: case OR: case AND:
        master_wff_rewriter_init_invariant_process_members(st, node_get_left(wff), outfh,
                                                           inside_g);
        wff = node_get_right(wff);
        break;
      case OP_GLOBAL:
        wff = node_get_left(wff);
        inside_g = true;
        break;
      default:
        WFF_UNREACHABLE("Unexpected expression structure");
    }
  }

  if (!inside_g) {
    wff_services_fh_add_init(outfh, wff);
  }
  else if (!wff_services_depends_on_inputs_or_next(st, wff)) {
    wff_services_fh_add_invar(outfh, wff);
  }
  else {
    wff_services_fh_add_trans(outfh, wff);
  }
}
