/* Simplification of temporal formulas and the unrolling of bounded
   temporal operators. */
#include "base/core/compile/compile.h"
#include "base/core/compile/compileInt.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"

namespace {

struct Rewriter {
  NodeMgr_ptr nodes;

  node_ptr find(int kind, node_ptr l, node_ptr r) { return NodeMgr_find_node(nodes, kind, l, r); }
};

/* Kinds that both rewritings leave as they are. */
boolean compile_temporal_is_leaf(node_ptr e)
{
  switch (node_get_type(e)) {
    case FAILURE: case BOOLEAN: case ARRAY: case FALSEEXP: case TRUEEXP: case SELF: case ATOM:
    case NUMBER: case DOT: case BIT: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD:
    case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case UWCONST: case SWCONST: case TIME:
      return true;
    default:
      return false;
  }
}

boolean compile_is_unbounded(node_ptr e, boolean g_like)
{
  if (e == Nil || node_get_left(e) == Nil || node_get_right(e) != Nil) return false;
  switch (node_get_type(e)) {
    case OP_GLOBAL: case AG: case OP_HISTORICAL: return g_like;
    case OP_FUTURE: case AF: case OP_ONCE: return !g_like;
    default: return false;
  }
}

/* X a with X of the kind, unbounded: a; else Nil. */
node_ptr compile_strip(node_ptr e, int kind)
{
  if (e != Nil && node_get_type(e) == kind && node_get_left(e) != Nil && node_get_right(e) == Nil) {
    return node_get_left(e);
  }
  return Nil;
}

struct Simplifier : Rewriter {
  /* The rules applied to a node whose children are simplified. */
  node_ptr apply(node_ptr n)
  {
    while (true) {
      const int kind = node_get_type(n);
      const boolean g_like = compile_is_unbounded(n, true);
      const boolean f_like = compile_is_unbounded(n, false);
      if (g_like || f_like) {
        node_ptr body = node_get_left(n);
        /* X X a */
        if (compile_strip(body, kind) != Nil) {
          n = body;
          continue;
        }
        /* X (X a & X b), X (X a & b), X (a & X b) */
        const int join = g_like ? AND : OR;
        if (node_get_type(body) == join) {
          node_ptr a = compile_strip(node_get_left(body), kind);
          node_ptr b = compile_strip(node_get_right(body), kind);
          if (a != Nil || b != Nil) {
            node_ptr inner = apply(find(join, a != Nil ? a : node_get_left(body),
                                        b != Nil ? b : node_get_right(body)));
            n = find(kind, inner, Nil);
            continue;
          }
        }
        return n;
      }
      /* X a & X b, X a | X b */
      if (kind == AND || kind == OR) {
        node_ptr l = node_get_left(n);
        node_ptr r = node_get_right(n);
        if (l != Nil && r != Nil && node_get_type(l) == node_get_type(r) &&
            compile_is_unbounded(l, kind == AND) && compile_is_unbounded(r, kind == AND)) {
          n = find(node_get_type(l), apply(find(kind, node_get_left(l), node_get_left(r))), Nil);
          continue;
        }
      }
      return n;
    }
  }

  node_ptr recur(node_ptr e)
  {
    if (e == Nil || compile_temporal_is_leaf(e)) return e;
    if (node_get_type(e) == CONTEXT) return find(CONTEXT, node_get_left(e), recur(node_get_right(e)));
    return apply(find(node_get_type(e), recur(node_get_left(e)), recur(node_get_right(e))));
  }
};

struct BoundedRewriter : Rewriter {
  node_ptr recur(node_ptr e)
  {
    if (e == Nil || compile_temporal_is_leaf(e)) return e;
    const int kind = node_get_type(e);
    if (kind == CONTEXT) return find(CONTEXT, node_get_left(e), recur(node_get_right(e)));
    node_ptr range = node_get_right(e);
    const boolean bounded = range != Nil && node_get_type(range) == TWODOTS &&
                            node_get_left(range) != Nil && node_get_type(node_get_left(range)) == NUMBER;
    if (bounded && (kind == OP_GLOBAL || kind == OP_FUTURE || kind == OP_HISTORICAL || kind == OP_ONCE)) {
      const int step = kind == OP_HISTORICAL ? OP_NOTPRECNOT : (kind == OP_ONCE ? OP_PREC : OP_NEXT);
      const int join = (kind == OP_GLOBAL || kind == OP_HISTORICAL) ? AND : OR;
      node_ptr q = recur(node_get_left(e));
      const int lower = NODE_TO_INT(node_get_left(node_get_left(range)));
      node_ptr high = node_get_right(range);
      node_ptr core;
      if (high != Nil && node_get_type(high) == NUMBER) {
        core = q;
        for (int i = lower; i < NODE_TO_INT(node_get_left(high)); ++i) {
          core = find(join, q, find(step, core, Nil));
        }
      }
      else {
        core = find(kind, q, Nil);
      }
      for (int i = 0; i < lower; ++i) core = find(step, core, Nil);
      return core;
    }
    if (bounded && (kind == BOUNDED_UNTIL || kind == BOUNDED_SINCE) && node_get_left(e) != Nil &&
        node_get_right(range) != Nil && node_get_type(node_get_right(range)) == NUMBER) {
      const int step = kind == BOUNDED_UNTIL ? OP_NEXT : OP_PREC;
      node_ptr a = recur(node_get_left(node_get_left(e)));
      node_ptr b = recur(node_get_right(node_get_left(e)));
      const int lower = NODE_TO_INT(node_get_left(node_get_left(range)));
      const int upper = NODE_TO_INT(node_get_left(node_get_right(range)));
      node_ptr core = b;
      for (int i = lower; i < upper; ++i) core = find(OR, b, find(AND, a, find(step, core, Nil)));
      for (int i = 0; i < lower; ++i) core = find(AND, a, find(step, core, Nil));
      return core;
    }
    return find(kind, recur(node_get_left(e)), recur(node_get_right(e)));
  }
};

/* Runs the rewriter over the formula and logs the outcome. */
template <typename R>
node_ptr compile_temporal_run(const KavloEnv_ptr env, node_ptr formula, const char* unchanged,
                              const char* changed)
{
  R rewriter;
  rewriter.nodes = NodeMgr_get(env);
  node_ptr result = rewriter.recur(formula);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_verbose_level_gt(opts, 6)) {
    Logger_ptr logger = Logger_get(env);
    if (result == formula) Logger_log(logger, "%s", unchanged);
    else Logger_nlog(logger, MasterPrinter_get(env), changed, result);
  }
  return result;
}

}  // namespace

node_ptr Compile_simplify_formula(const KavloEnv_ptr env, node_ptr formula)
{
  return compile_temporal_run<Simplifier>(env, formula, "-- No simplification occured\n",
                                          "-- The simplified formula is: \"%N\"\n");
}

node_ptr Compile_rewrite_bounded_operators(const KavloEnv_ptr env, node_ptr formula)
{
  return compile_temporal_run<BoundedRewriter>(env, formula,
                                               "-- No bounded operators have been rewritten\n",
                                               "-- The rewritten formula is: \"%N\"\n");
}
