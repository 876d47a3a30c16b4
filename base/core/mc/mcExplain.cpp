/* Witnesses and counterexamples: a path starting in a given state is
   extended into a witness of a formula. Searches move whole frontier sets
   forward and pick single states and inputs only on the way back, so that
   every finished path holds single states and inputs forming real
   transitions. */
#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/mc/mcInt.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

void mc_free_path_until(DDMgr_ptr dd, NodeMgr_ptr nodes, node_ptr path, node_ptr stop)
{
  while (path != Nil && path != stop) {
    node_ptr next = node_get_right(path);
    bdd_ptr b = (bdd_ptr)node_get_left(path);
    if (b != NULL) bdd_free(dd, b);
    NodeMgr_free_node(nodes, path);
    path = next;
  }
}

namespace {

/* What the explanation functions of one FSM share. */
struct Ex {
  BddFsm_ptr fsm;
  BddEnc_ptr enc;
  KavloEnv_ptr env;
  DDMgr_ptr dd;
  NodeMgr_ptr nodes;
  ErrorMgr_ptr errmgr;
  boolean use_fair;

  Ex(BddFsm_ptr f, BddEnc_ptr e)
      : fsm(f),
        enc(e),
        env(mc_env_of(f)),
        dd(BddEnc_get_dd_manager(e)),
        nodes(NodeMgr_get(env)),
        errmgr(ErrorMgr_get(env)),
        use_fair(opt_use_fair_states(OptsHandler_get(env)))
  {
  }

  BddRef ref(bdd_ptr b) const { return BddRef(dd, b); }
  BddRef dup(bdd_ptr b) const { return BddRef(dd, bdd_dup(b)); }

  static bdd_ptr head(node_ptr path) { return (bdd_ptr)node_get_left(path); }
  /* Replaces the BDD of the cell (the reference of value is taken over). */
  void set(node_ptr cell, bdd_ptr value) const
  {
    bdd_free(dd, head(cell));
    node_set_left(cell, (node_ptr)value);
  }
  /* Puts a new cell in front (the reference of value is taken over). */
  node_ptr push(node_ptr path, bdd_ptr value) const
  {
    return NodeMgr_cons(nodes, (node_ptr)value, path);
  }
  void free_until(node_ptr path, node_ptr stop) const
  {
    mc_free_path_until(dd, nodes, path, stop);
  }

  /* The set cut down to the fair states when use_fair_states is on. */
  BddRef target(bdd_ptr set) const
  {
    BddRef t = dup(set);
    if (use_fair) {
      BddRef fair = ref(BddFsm_get_fair_states(fsm));
      bdd_and_accumulate(dd, t.slot(), fair.get());
    }
    return t;
  }

  bdd_ptr pick_state(bdd_ptr set) const { return BddEnc_pick_one_state(enc, set); }
  bdd_ptr pick_input(bdd_ptr set) const { return BddEnc_pick_input(enc, set); }
  /* One input leading from the state from into the state to. */
  bdd_ptr input_between(bdd_ptr from, bdd_ptr to) const
  {
    BddRef inputs = ref(BddFsm_states_to_states_get_inputs(fsm, from, to));
    return pick_input(inputs.get());
  }
  /* One state of backward(state, inputs) and the other sets. */
  bdd_ptr pick_predecessor(bdd_ptr state, bdd_ptr inputs, bdd_ptr within,
                           bdd_ptr also = NULL) const
  {
    BddRef pre = ref(BddFsm_get_constrained_backward_image(fsm, state, inputs));
    bdd_and_accumulate(dd, pre.slot(), within);
    if (also != NULL) bdd_and_accumulate(dd, pre.slot(), also);
    return pick_state(pre.get());
  }

  node_ptr current() const { return ErrorMgr_get_current_node(errmgr); }
  void searching() const
  {
    mc_log_above(env, 1, "searching (counter)example for %N\n", current());
  }
  void iteration_line(const char* fmt, int i, bdd_ptr set) const
  {
    if (mc_verbose_gt(env, 1)) {
      mc_log_above(env, 1, fmt, i, BddEnc_count_states_of_bdd(enc, set), bdd_size(dd, set));
    }
  }

  void check_state_reachable(bdd_ptr state, const char* caller) const;

  /* Node builders. */
  node_ptr node(int type, node_ptr l, node_ptr r = Nil) const
  {
    return NodeMgr_find_node(nodes, type, l, r);
  }
  node_ptr not_(node_ptr a) const { return ExprMgr_not(ExprMgr_get(env), a); }
  node_ptr and_(node_ptr a, node_ptr b) const { return ExprMgr_and(ExprMgr_get(env), a, b); }
  node_ptr or_(node_ptr a, node_ptr b) const { return ExprMgr_or(ExprMgr_get(env), a, b); }
  node_ptr true_() const { return ExprMgr_true(ExprMgr_get(env)); }
  node_ptr number(int v) const { return ExprMgr_number(ExprMgr_get(env), v); }
  node_ptr range(int lo, int hi) const { return node(TWODOTS, number(lo), number(hi)); }
};

void Ex::check_state_reachable(bdd_ptr state, const char* caller) const
{
  boolean bad = bdd_is_false(dd, state);
  if (!bad && opt_use_reachable_states(OptsHandler_get(env))) {
    BddRef reach = ref(BddFsm_get_reachable_states(fsm));
    BddRef meet = ref(bdd_and(dd, state, reach.get()));
    bad = bdd_is_false(dd, meet.get());
  }
  if (!bad) return;
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "Error: The following state is not reachable:\n");
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc));
  SymbTableIter iter;
  SymbTable_gen_iter(st, &iter, SYMB_KIND_VARS);
  NodeList_ptr vars = SymbTable_iter_to_list(st, iter);
  BddEnc_push_print_frame(enc, vars, false);
  BddEnc_print_minterm(enc, state, NULL, StreamMgr_get_error_ostream(streams), NULL);
  BddEnc_pop_print_frame(enc);
  NodeList_destroy(vars);
  ErrorMgr_internal_error(errmgr, "%s: state not reachable", caller);
}

node_ptr explain_formula(const Ex& x, node_ptr path, node_ptr n, node_ptr context);

/* ---------------------------------------------------------------------- */
/* The searches                                                            */

node_ptr ex_explain(const Ex& x, node_ptr path, bdd_ptr f)
{
  if (path == Nil) return Nil;
  bdd_ptr s = Ex::head(path);
  BddRef t = x.target(f);
  BddRef image = x.ref(BddFsm_get_forward_image(x.fsm, s));
  bdd_and_accumulate(x.dd, t.slot(), image.get());
  image.reset();
  if (bdd_is_false(x.dd, t.get())) return Nil;
  BddRef next = x.ref(x.pick_state(t.get()));
  BddRef input = x.ref(x.input_between(s, next.get()));
  node_ptr r = x.push(path, input.release());
  return x.push(r, next.release());
}

/* From the head down to the cell stop, makes the frontier cells single
   states: each state picked among the predecessors of the newer one
   through the input cell between them, within the frontier (and also). */
void concretise_back(const Ex& x, node_ptr from, node_ptr stop, bdd_ptr also, const char* caller)
{
  node_ptr cell = from;
  while (cell != stop) {
    bdd_ptr a = Ex::head(cell);
    if (caller != NULL) x.check_state_reachable(a, caller);
    node_ptr input_cell = node_get_right(cell);
    node_ptr older = node_get_right(input_cell);
    BddRef q = x.ref(x.pick_predecessor(a, Ex::head(input_cell), Ex::head(older), also));
    x.set(input_cell, x.input_between(q.get(), a));
    x.set(older, q.release());
    cell = older;
  }
}

node_ptr eu_explain(const Ex& x, node_ptr path, bdd_ptr f, bdd_ptr g)
{
  if (path == Nil) return Nil;
  x.searching();
  BddRef y = x.dup(Ex::head(path));
  BddRef z = x.ref(bdd_and(x.dd, y.get(), f));
  BddRef goal = x.target(g);

  BddRef meet = x.ref(bdd_and(x.dd, y.get(), goal.get()));
  if (bdd_isnot_false(x.dd, meet.get())) {
    x.set(path, x.pick_state(meet.get()));
    return path;
  }
  meet.reset();
  y.reset(bdd_dup(z.get()));
  if (bdd_is_false(x.dd, y.get())) return Nil;

  node_ptr head = path;
  for (int i = 0;; ++i) {
    ErrorMgr_check_interrupt(x.errmgr);
    x.iteration_line("eu_explain: iteration %d: states = %g, BDD nodes = %d\n", i, z.get());
    y.reset(BddFsm_get_forward_image(x.fsm, y.get()));
    meet.reset(bdd_and(x.dd, y.get(), goal.get()));
    if (bdd_isnot_false(x.dd, meet.get())) break;
    meet.reset();
    BddRef not_z = x.ref(bdd_not(x.dd, z.get()));
    bdd_and_accumulate(x.dd, y.slot(), f);
    bdd_and_accumulate(x.dd, y.slot(), not_z.get());
    not_z.reset();
    bdd_or_accumulate(x.dd, z.slot(), y.get());
    if (bdd_is_false(x.dd, y.get())) {
      x.free_until(head, path);
      return Nil;
    }
    BddRef inputs = x.ref(BddFsm_states_to_states_get_inputs(x.fsm, Ex::head(head), y.get()));
    head = x.push(head, inputs.release());
    head = x.push(head, bdd_dup(y.get()));
  }

  BddRef h = x.ref(x.pick_state(meet.get()));
  BddRef inputs = x.ref(BddFsm_states_to_states_get_inputs(x.fsm, Ex::head(head), h.get()));
  head = x.push(head, inputs.release());
  head = x.push(head, h.release());
  concretise_back(x, head, path, NULL, "eu_explain");
  return head;
}

node_ptr eg_explain_reach_constraint(const Ex& x, node_ptr path, bdd_ptr through,
                                     bdd_ptr target_pairs, bdd_ptr next_states)
{
  BddRef t = x.ref(BddFsm_states_inputs_to_states(x.fsm, target_pairs));
  node_ptr r = eu_explain(x, path, through, t.get());
  if (r != Nil && target_pairs != t.get()) {
    bdd_ptr h = Ex::head(r);
    BddRef p = x.ref(bdd_and(x.dd, h, target_pairs));
    if (p.get() != h) {
      BddRef inputs = x.ref(BddFsm_states_inputs_to_inputs(x.fsm, p.get()));
      BddRef i = x.ref(x.pick_input(inputs.get()));
      BddRef image = x.ref(BddFsm_get_constrained_forward_image(x.fsm, h, i.get()));
      bdd_and_accumulate(x.dd, image.slot(), next_states);
      BddRef s = x.ref(x.pick_state(image.get()));
      r = x.push(r, i.release());
      r = x.push(r, s.release());
    }
  }
  return r;
}

node_ptr eg_explain(const Ex& x, node_ptr path, bdd_ptr g)
{
  if (path == Nil) return Nil;
  BddRef e = x.ref(eg_si(x.fsm, g));
  BddRef egs = x.ref(eg(x.fsm, g));
  if (!bdd_entailed(x.dd, Ex::head(path), egs.get())) return Nil;
  BddRef fair_pairs = x.ref(BddFsm_get_fair_states_inputs(x.fsm));
  BddJusticeList_ptr justice = BddFsm_get_justice(x.fsm);
  node_ptr given = path;

  for (;;) {
    ErrorMgr_check_interrupt(x.errmgr);
    BddRef loop = x.dup(Ex::head(path));
    BddRef es = x.ref(BddFsm_states_inputs_to_states(x.fsm, e.get()));
    if (justice != NULL) {
      for (FairnessListIterator_ptr it = BddFairnessList_begin(BDD_FAIRNESS_LIST(justice));
           !BddFairnessListIterator_is_end(it); it = BddFairnessListIterator_next(it)) {
        BddRef j = x.ref(BddJusticeList_get_p(justice, it));
        bdd_and_accumulate(x.dd, j.slot(), e.get());
        bdd_and_accumulate(x.dd, j.slot(), fair_pairs.get());
        node_ptr reached = eg_explain_reach_constraint(x, path, es.get(), j.get(), es.get());
        if (reached == Nil) {
          x.free_until(path, given);
          ErrorMgr_internal_error(x.errmgr, "eg_explain: witness_path == Nil");
        }
        path = reached;
      }
    }
    BddRef back = x.ref(ex(x.fsm, loop.get()));
    bdd_and_accumulate(x.dd, back.slot(), egs.get());
    node_ptr to_back = eu_explain(x, path, egs.get(), back.get());
    node_ptr w = ex_explain(x, to_back, loop.get());
    if (w != Nil) return w;
    if (to_back != Nil) x.free_until(to_back, path);
    node_ptr step = ex_explain(x, path, egs.get());
    if (step == Nil) {
      x.free_until(path, given);
      ErrorMgr_internal_error(x.errmgr, "eg_explain: witness_path == Nil");
    }
    path = step;
  }
}

/* Advances the frontier head of the path to the images of (head and
   within) for up to count steps, filling up to count frontiers at a
   fixpoint; the iteration counter runs on. False when an image is empty
   (the cells added stay on the path for the caller to release). */
boolean advance(const Ex& x, node_ptr& head, bdd_ptr within, bdd_ptr cut, int count,
                int& counter, const char* line, boolean on_error_stream)
{
  for (int k = 0; k < count; ++k) {
    ErrorMgr_check_interrupt(x.errmgr);
    bdd_ptr s = Ex::head(head);
    if (mc_verbose_gt(x.env, 1)) {
      if (on_error_stream) {
        StreamMgr_print_error(StreamMgr_get(x.env), line, counter,
                              BddEnc_count_states_of_bdd(x.enc, s), bdd_size(x.dd, s));
      }
      else {
        x.iteration_line(line, counter, s);
      }
    }
    ++counter;
    BddRef from = x.dup(s);
    if (within != NULL) bdd_and_accumulate(x.dd, from.slot(), within);
    BddRef next = x.ref(BddFsm_get_forward_image(x.fsm, from.get()));
    from.reset();
    if (cut != NULL) bdd_and_accumulate(x.dd, next.slot(), cut);
    if (bdd_is_false(x.dd, next.get())) return false;
    BddRef inputs = x.ref(BddFsm_states_to_states_get_inputs(x.fsm, s, next.get()));
    const boolean fixpoint = next.get() == s;
    head = x.push(head, bdd_dup(inputs.get()));
    head = x.push(head, next.release());
    if (fixpoint) {
      for (++k; k < count; ++k) {
        head = x.push(head, bdd_dup(inputs.get()));
        head = x.push(head, bdd_dup(s));
      }
      break;
    }
  }
  return true;
}

node_ptr ebu_explain(const Ex& x, node_ptr path, bdd_ptr f, bdd_ptr g, int inf, int sup)
{
  if (path == Nil) return Nil;
  x.searching();
  node_ptr junction = path;
  if (inf > 0) {
    int counter = 0;
    if (!advance(x, junction, f, NULL, inf, counter,
                 "ebu: iteration %d: states = %g, BDD nodes = %d\n", false)) {
      x.free_until(junction, path);
      return Nil;
    }
  }
  node_ptr r = eu_explain(x, junction, f, g);
  if (r != Nil) {
    int count = 0;
    for (node_ptr c = r; c != junction; ++count) {
      if (c == Nil || node_get_right(c) == Nil) {
        ErrorMgr_internal_error(x.errmgr, "ebu_explain: cannot get back to witness_path");
      }
      c = node_get_right(node_get_right(c));
    }
    if (sup - inf >= count) {
      concretise_back(x, junction, path, f, "ebu_explain");
      return r;
    }
    x.free_until(r, junction);
  }
  x.free_until(junction, path);
  return Nil;
}

node_ptr ebg_explain(const Ex& x, node_ptr path, bdd_ptr g, int inf, int sup)
{
  if (path == Nil) return Nil;
  x.searching();
  node_ptr head = path;
  int counter = 0;
  if (inf >= 1 && !advance(x, head, NULL, NULL, inf, counter,
                           "ebg: iteration %d: states = %g, BDD nodes = %d\n", false)) {
    x.free_until(head, path);
    return Nil;
  }
  node_ptr junction = head;
  BddRef goal = x.target(g);
  if (inf < sup && !advance(x, head, goal.get(), goal.get(), sup - inf, counter,
                            "ebg: iteration %d: states = %g, BDD nodes = %d\n", true)) {
    x.free_until(head, path);
    return Nil;
  }
  BddRef first = x.ref(bdd_and(x.dd, Ex::head(head), goal.get()));
  if (bdd_is_false(x.dd, first.get())) {
    x.free_until(head, path);
    return Nil;
  }
  x.set(head, x.pick_state(first.get()));
  first.reset();
  concretise_back(x, head, junction, goal.get(), NULL);
  concretise_back(x, junction, path, NULL, NULL);
  return head;
}

/* ---------------------------------------------------------------------- */
/* Conjunctions and the walk over formulas                                 */

node_ptr explain_restrict_head(const Ex& x, node_ptr path, node_ptr n, node_ptr context)
{
  BddRef s = x.ref(eval_ctl_spec(x.fsm, x.enc, n, context));
  BddRef v = x.ref(bdd_and(x.dd, Ex::head(path), s.get()));
  if (bdd_is_false(x.dd, v.get())) return Nil;
  x.set(path, v.release());
  return path;
}

node_ptr explain_and(const Ex& x, node_ptr path, node_ptr n, node_ptr context)
{
  node_ptr p = explain_restrict_head(x, path, n, context);
  if (p == Nil) return Nil;
  node_ptr tail = node_get_right(p);
  node_ptr a = x.push(tail, bdd_dup(Ex::head(p)));
  node_ptr d = x.push(tail, bdd_dup(Ex::head(p)));
  node_ptr b = Mc_explain(x.fsm, x.enc, a, node_get_left(n), context);
  node_ptr r = Mc_explain(x.fsm, x.enc, d, node_get_right(n), context);
  const boolean b_same = b == a;
  const boolean r_same = r == d;

  node_ptr result;
  node_ptr dropped; /* the copy (and its extension) not returned */
  if (b_same && r_same) {
    x.free_until(a, tail);
    x.free_until(d, tail);
    return p;
  }
  if (!b_same && b != Nil && r_same) {
    result = b;
    dropped = d;
  }
  else if (b_same && !r_same && r != Nil) {
    result = r;
    dropped = a;
  }
  else {
    if (mc_verbose_gt(x.env, 2)) {
      mc_log_above(x.env, 2,
                   "Warning: Witness generation terminated at branch point.\n"
                   "Warning: Branch due to a conjunction.\nWarning: %N\n"
                   "(Considering only extension of the right conjunct)\n",
                   n);
    }
    /* the copy of the left conjunct goes, extended or not */
    x.free_until(b != Nil ? b : a, tail);
    if (r == Nil) {
      /* no witness: the caller keeps its path as it was */
      x.free_until(d, tail);
      return Nil;
    }
    result = r;
    dropped = Nil;
  }
  if (dropped != Nil) x.free_until(dropped, tail);
  /* the head cell of p is replaced by the copy in the result */
  x.free_until(p, tail);
  return result;
}

/* The identifier n resolved: the formula it stands for (n and context
   updated) or false when there is nothing to explain. */
boolean explain_identifier(const Ex& x, node_ptr& n, node_ptr& context)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(x.enc));
  NameResolution_ptr res = SymbTable_resolve_symbol(st, n, context);
  if (NameResolution_is_ambiguous(res)) {
    char* msg = NameResolution_get_error_message(res, MasterPrinter_get(x.env));
    std::string text = msg != NULL ? msg : "";
    FREE(msg);
    ErrorMgr_report_error(x.errmgr, "%s", text.c_str());
  }
  node_ptr name = NameResolution_get_resolved_name(res);
  if (SymbTable_is_symbol_parameter(st, name)) {
    n = SymbTable_get_flatten_actual_parameter(st, name);
    context = Nil;
    return true;
  }
  if (SymbTable_is_symbol_define(st, name)) {
    n = SymbTable_get_define_body(st, name);
    context = SymbTable_get_define_context(st, name);
    return true;
  }
  if (NameResolution_is_constant(res)) return false;
  if (!SymbTable_is_symbol_declared(st, name)) {
    if (node_get_type(n) == ARRAY) {
      n = Compile_flatten_expression(st, n, context);
      context = Nil;
      return true;
    }
    ErrorMgr_error_undefined(x.errmgr, n);
  }
  return false;
}

node_ptr explain_formula(const Ex& x, node_ptr path, node_ptr n, node_ptr context)
{
  LineNumberGuard saved;
  for (;;) {
    if (n == Nil) return Nil;
    current_line_number = node_get_lineno(n);
    switch (node_get_type(n)) {
      case CONTEXT:
        context = node_get_left(n);
        n = node_get_right(n);
        continue;
      case EU: {
        BddRef f = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_left(n), context));
        BddRef g = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_right(n), context));
        ErrorMgr_set_current_node(x.errmgr, n);
        node_ptr p = eu_explain(x, path, f.get(), g.get());
        if (p == Nil) return Nil;
        node_ptr r = explain_formula(x, p, node_get_right(n), context);
        return r != Nil ? r : p;
      }
      case AU: {
        node_ptr f = node_get_left(n);
        node_ptr g = node_get_right(n);
        node_ptr eu_part = x.node(EU, x.not_(g), x.and_(x.not_(f), x.not_(g)));
        n = x.not_(x.or_(eu_part, x.node(EG, x.not_(g))));
        continue;
      }
      case EBU: {
        node_ptr until = node_get_left(n);
        node_ptr range = node_get_right(n);
        BddRef f = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_left(until), context));
        BddRef g = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_right(until), context));
        const int inf = BddEnc_eval_num(x.enc, node_get_left(range), context);
        const int sup = BddEnc_eval_num(x.enc, node_get_right(range), context);
        ErrorMgr_set_current_node(x.errmgr, n);
        node_ptr p = ebu_explain(x, path, f.get(), g.get(), inf, sup);
        if (p == Nil) return Nil;
        node_ptr r = explain_formula(x, p, node_get_right(until), context);
        return r != Nil ? r : p;
      }
      case ABU: {
        node_ptr until = node_get_left(n);
        node_ptr range = node_get_right(n);
        node_ptr f = node_get_left(until);
        node_ptr g = node_get_right(until);
        const int inf = BddEnc_eval_num(x.enc, node_get_left(range), context);
        const int sup = BddEnc_eval_num(x.enc, node_get_right(range), context);
        node_ptr nf = x.not_(f);
        node_ptr ng = x.not_(g);
        node_ptr early = x.node(EBF, nf, x.range(0, inf - 1));
        node_ptr stay = x.node(EBG, ng, x.range(0, sup - inf));
        node_ptr leave = x.node(EBU, x.node(EU, ng, x.and_(nf, ng)), x.range(0, sup - inf));
        node_ptr late = x.node(EBG, x.or_(stay, leave), x.range(inf, inf));
        n = x.not_(x.or_(early, late));
        continue;
      }
      case ARRAY:
      case ATOM:
      case DOT:
        if (!explain_identifier(x, n, context)) return Nil;
        continue;
      case IMPLIES:
      case IFF:
      case OR:
      case NOT: {
        node_ptr r = explain_formula(x, path, node_get_left(n), context);
        if (r != Nil) return r;
        n = node_get_type(n) == NOT ? Nil : node_get_right(n);
        continue;
      }
      case AND: return explain_and(x, path, n, context);
      case EX: {
        BddRef f = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_left(n), context));
        ErrorMgr_set_current_node(x.errmgr, n);
        node_ptr p = ex_explain(x, path, f.get());
        if (p == Nil) return Nil;
        node_ptr r = explain_formula(x, p, node_get_left(n), context);
        return r != Nil ? r : p;
      }
      case AX: n = x.not_(x.node(EX, x.not_(node_get_left(n)))); continue;
      case EF: n = x.node(EU, x.true_(), node_get_left(n)); continue;
      case AF: n = x.not_(x.node(EG, x.not_(node_get_left(n)))); continue;
      case EG: {
        BddRef g = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_left(n), context));
        ErrorMgr_set_current_node(x.errmgr, n);
        return eg_explain(x, path, g.get());
      }
      case AG: n = x.not_(x.node(EU, x.true_(), x.not_(node_get_left(n)))); continue;
      case EBF:
        n = x.node(EBU, x.node(EU, x.true_(), node_get_left(n)), node_get_right(n));
        continue;
      case EBG: {
        node_ptr range = node_get_right(n);
        BddRef g = x.ref(eval_ctl_spec(x.fsm, x.enc, node_get_left(n), context));
        const int inf = BddEnc_eval_num(x.enc, node_get_left(range), context);
        const int sup = BddEnc_eval_num(x.enc, node_get_right(range), context);
        ErrorMgr_set_current_node(x.errmgr, n);
        return ebg_explain(x, path, g.get(), inf, sup);
      }
      case ABF: n = x.not_(x.node(EBG, x.not_(node_get_left(n)), node_get_right(n))); continue;
      case ABG: n = x.not_(x.node(EBF, x.not_(node_get_left(n)), node_get_right(n))); continue;
      default: return Nil;
    }
  }
}

}  // namespace

node_ptr Mc_explain(BddFsm_ptr fsm, BddEnc_ptr enc, node_ptr path, node_ptr formula,
                    node_ptr context)
{
  Ex x(fsm, enc);
  return explain_formula(x, path, formula, context);
}
