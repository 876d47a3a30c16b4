/* The core wff rewriter. */
#include "base/core/wff/rewriters/WffRewriterCore.h"

#include <stdio.h>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/rewriters/MasterWffRewriter_private.h"
#include "base/core/wff/rewriters/WffRewriterBase_private.h"
#include "base/core/wff/wffInt.h"
#include "base/core/wff/wffServices.h"

static WffRewriteFormulaKind wff_rewriter_core_rewrite_formula(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs);
static boolean wff_rewriter_core_is_rewriting_needed(WffRewriterBase_ptr self,
                                                     SymbTable_ptr st,
                                                     WffRewritingType rewrite_type,
                                                     node_ptr wff, node_ptr context);
static Object_ptr wff_rewriter_core_copy(const Object_ptr object);

static void wff_rewriter_core_init(WffRewriterBase_ptr self, KavloEnv_ptr env) {
  wff_rewriter_base_init(self, env, "Wff rewriter core", KAVLO_CORE_SYMBOL_FIRST,
                         KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->copy = wff_rewriter_core_copy;
  self->rewrite_formula = wff_rewriter_core_rewrite_formula;
  self->is_rewriting_needed = wff_rewriter_core_is_rewriting_needed;
}

WffRewriterBase_ptr WffRewriterCore_create(KavloEnv_ptr env) {
  WffRewriterBase_ptr self = ALLOC(WffRewriterBase, 1);
  WFF_REWRITER_BASE_CHECK_INSTANCE(self);
  wff_rewriter_core_init(self, env);
  return self;
}

static Object_ptr wff_rewriter_core_copy(const Object_ptr object) {
  WffRewriterBase_ptr self = WFF_REWRITER_BASE(object);
  WffRewriterBase_ptr copy = ALLOC(WffRewriterBase, 1);
  WFF_REWRITER_BASE_CHECK_INSTANCE(copy);
  wff_rewriter_base_copy_aux(self, copy);
  return OBJECT(copy);
}

static boolean wff_rewriter_core_is_rewriting_needed(WffRewriterBase_ptr self,
                                                     SymbTable_ptr st,
                                                     WffRewritingType rewrite_type,
                                                     node_ptr wff, node_ptr context) {
  UNUSED_PARAM(self);
  switch (rewrite_type) {
    case WFF_REWRITE_LTL_TO_INVARIANT:
      return true;
    case WFF_REWRITE_INPUTS_AND_NEXT:
      return wff_services_depends_on_inputs_or_next(
          st, wff_services_flatten_expanding_defines(st, wff, context));
    default:
      WFF_UNREACHABLE("Unrecognized rewriting of expected input property");
  }
}

/* ---------------------------------------------------------- rewriting */

/* The arguments of one rewriting, shared by every sub-formula. */
struct WffRewriteArgs {
  WffRewriterBase_ptr self;
  WffRewriteMethod method;
  SymbLayer_ptr layer;
  FlatHierarchy_ptr outfh;
  short spec_type;
  NodeList_ptr new_var_exprs;

  WffRewriteFormulaKind rewrite(node_ptr* expr) const {
    return wff_rewriter_base_throw_rewrite_formula(self, method, layer, outfh, expr,
                                                   spec_type, new_var_exprs);
  }
  /* Replaces *expr by a monitor variable when its kind is 2, 4 or 6. */
  void substitute_if_problematic(node_ptr* expr, WffRewriteFormulaKind kind) const {
    if (WFF_REWRITE_KIND_IS_PROBLEMATIC(kind)) {
      *expr = master_wff_rewriter_create_substitution(
          MASTER_WFF_REWRITER(NODE_WALKER(self)->master), method, outfh, *expr, spec_type,
          new_var_exprs);
    }
  }
};

static WffRewriteFormulaKind wff_rewriter_core_kind(int kind) {
  return (WffRewriteFormulaKind)kind;
}

/* The kind of a name: input variables give 2, state and frozen variables
   and constants give 1; any other name ends the program. */
static WffRewriteFormulaKind wff_rewriter_core_name_kind(WffRewriterBase_ptr self,
                                                         FlatHierarchy_ptr outfh,
                                                         node_ptr name) {
  SymbTable_ptr st = wff_services_fh_get_symb_table(outfh);
  if (wff_services_is_input_var(st, name)) return WFF_REWRITE_FORMULA_KIND_INPUT;
  if (wff_services_is_state_var(st, name) || wff_services_is_constant(st, name) ||
      wff_services_is_frozen_var(st, name)) {
    return WFF_REWRITE_FORMULA_KIND_STATE;
  }

  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  Logger_ptr logger = Logger_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_log_at_level(logger, opts, 0, "%s: ", "wff_rewriter_core_rewrite_formula");
  Logger_nlog_at_level(logger, MasterPrinter_get(env), opts,
                       0, "Internal error: Unknown identifier %N is met during PROP REWRITE\n",
                       name);
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

[[noreturn]] static void wff_rewriter_core_unexpected(WffRewriterBase_ptr self, int type) {
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "Error: %s:%d:%s: unexpected operator of type %d\n",
                        __FILE__, __LINE__, "wff_rewriter_core_rewrite_formula", type);
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

static WffRewriteFormulaKind wff_rewriter_core_rewrite_formula(
    WffRewriterBase_ptr self, WffRewriteMethod method, SymbLayer_ptr layer,
    FlatHierarchy_ptr outfh, node_ptr* expr, short spec_type,
    NodeList_ptr new_var_exprs) {
  const WffRewriteArgs args = {self, method, layer, outfh, spec_type, new_var_exprs};
  node_ptr wff = *expr;
  if (wff == Nil) return WFF_REWRITE_FORMULA_KIND_STATE;

  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  const int type = node_get_type(wff);
  node_ptr left = node_get_left(wff);
  node_ptr right = node_get_right(wff);
  auto rebuild = [&](node_ptr l, node_ptr r) { *expr = NodeMgr_find_node(nodes, type, l, r); };
  /* Operators over terms: both operands rewritten, their kinds joined. */
  auto rewrite_operands = [&] {
    const WffRewriteFormulaKind l = args.rewrite(&left);
    const WffRewriteFormulaKind r = args.rewrite(&right);
    rebuild(left, right);
    const int kind = (l | r) & WFF_REWRITE_FORMULA_KIND_INPUT_NEXT;
    return kind == 0 ? WFF_REWRITE_FORMULA_KIND_STATE : wff_rewriter_core_kind(kind);
  };

  switch (type) {
    case FAILURE: case FALSEEXP: case TRUEEXP: case NUMBER: case WSIZEOF:
    case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
    case NUMBER_REAL: case NUMBER_EXP: case UWCONST: case SWCONST:
      return WFF_REWRITE_FORMULA_KIND_STATE;

    case ARRAY: case ATOM: case DOT:
      return wff_rewriter_core_name_kind(self, outfh, wff);

    case NEXT:
      rebuild(left, right);
      return WFF_REWRITE_FORMULA_KIND_NEXT;

    case CONTEXT: case NFUNCTION: {
      const WffRewriteFormulaKind kind = args.rewrite(&right);
      rebuild(left, right);
      return kind;
    }

    case NOT: case UMINUS: case CAST_TOINT: case FLOOR: {
      const WffRewriteFormulaKind kind = args.rewrite(&left);
      rebuild(left, Nil);
      return kind;
    }

    /* The bit of a variable: its right child is a bit index, not a node. */
    case WRESIZE: case BIT: {
      const WffRewriteFormulaKind kind = args.rewrite(&left);
      rebuild(left, right);
      return kind;
    }

    case TWODOTS: case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND: {
      const WffRewriteFormulaKind l = args.rewrite(&left);
      const WffRewriteFormulaKind r = args.rewrite(&right);
      /* An operand of kind 2, 4 or 6 beside a temporal one is replaced (the
         left one first). */
      if ((WFF_REWRITE_KIND_IS_PROBLEMATIC(l) && r == WFF_REWRITE_FORMULA_KIND_TEMP) ||
          (WFF_REWRITE_KIND_IS_PROBLEMATIC(r) && l == WFF_REWRITE_FORMULA_KIND_TEMP)) {
        args.substitute_if_problematic(&left, l);
        args.substitute_if_problematic(&right, r);
        rebuild(left, right);
        return WFF_REWRITE_FORMULA_KIND_TEMP;
      }
      rebuild(left, right);
      if (l == r) return l;
      if (l == WFF_REWRITE_FORMULA_KIND_TEMP || r == WFF_REWRITE_FORMULA_KIND_TEMP) {
        return WFF_REWRITE_FORMULA_KIND_TEMP;
      }
      return wff_rewriter_core_kind((l | r) & WFF_REWRITE_FORMULA_KIND_INPUT_NEXT);
    }

    case SINCE: case UNTIL: case TRIGGERED: case RELEASES: {
      const WffRewriteFormulaKind l = args.rewrite(&left);
      const WffRewriteFormulaKind r = args.rewrite(&right);
      args.substitute_if_problematic(&left, l);
      args.substitute_if_problematic(&right, r);
      rebuild(left, right);
      return WFF_REWRITE_FORMULA_KIND_TEMP;
    }

    case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE:
    /* The bounded operators keep their bounds on the right. */
    case BOUNDED_SINCE: case BOUNDED_UNTIL: {
      const WffRewriteFormulaKind l = args.rewrite(&left);
      args.substitute_if_problematic(&left, l);
      rebuild(left, type == BOUNDED_SINCE || type == BOUNDED_UNTIL ? right : Nil);
      return WFF_REWRITE_FORMULA_KIND_TEMP;
    }

    case CONS: case CASE: case COLON: case IFTHENELSE: case LSHIFT: case RSHIFT:
    case WAREAD: case WAWRITE:
      return rewrite_operands();

    default:
      if ((type >= EQUAL && type <= DIVIDE) || (type >= BIT_SELECTION && type <= EXTEND)) {
        return rewrite_operands();
      }
      wff_rewriter_core_unexpected(self, type);
  }
}
