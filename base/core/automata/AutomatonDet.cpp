/* Operations on the shape of automata that keep or complement their
   language: determinisation with completion, complement, difference,
   containment and equivalence, Brzozowski minimisation, the reduction by
   mutual simulation, and the translation of PSL SEREs. */
#include "base/core/automata/AutomataAlgoChooser.h"
#include "base/core/automata/automaton_build.h"
#include "base/core/automata/labels/AutomataCombinator.h"
#include "base/core/automata/utils/AutomataLocSet.h"
#include "base/core/automata/utils/AutomataLocSetHash.h"
#include "base/core/automata/utils/AutomataSimRel.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/utils/node_types.h"

/* ---------------------------------------------------------- determinize */

namespace {

struct Subsets {
  AutomatonBuild* b;
  AutomataLocSetHash_ptr hash;
  NodeMgr_ptr nodes;
};

/* The result location standing for the set, which it takes over. */
AutomataLoc_ptr subset_loc(Subsets& s, AutomataLocSet_ptr set)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(s.b->result);
  const boolean empty = AutomataLocSet_is_empty(set);
  if (empty && r->sink != NULL) {
    AutomataLocSet_destroy(set);
    return r->sink;
  }
  AutomataLoc_ptr found = AutomataLocSetHash_find(s.hash, set);
  if (found != NULL) {
    AutomataLocSet_destroy(set);
    return found;
  }
  boolean final = false;
  for (SetIter it = AutomataLocSet_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it)) {
    if (AutomataLoc_is_final(AutomataLocSet_get_loc_at(set, it))) final = true;
  }
  AutomataLoc_ptr loc = automaton_build_new_loc(s.b, final);
  if (empty) AbstractAutomaton_set_sink(r, loc);
  AutomataLocSetHash_insert(s.hash, set, loc);
  Slist_push(s.b->worklist, NodeMgr_new_node(s.nodes, CONS, NODE_PTR(set), NODE_PTR(loc)));
  return loc;
}

}  // namespace

Automaton_ptr automaton_determinize(AutomataManager_ptr manager, Automaton_ptr a)
{
  automaton_build_check_algorithm(manager);
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  Subsets s = {&b, NULL, NodeMgr_get(b.env)};
  s.hash = AutomataLocSetHash_create(AutomataManager_get_bool_enc(manager),
                                     ABSTRACT_AUTOMATON(a)->locations_num);
  AutomataCombinator_ptr combinator =
      automata_create_combinator(ABSTRACT_AUTOMATON(b.result)->label_type, b.enc);
  AutomataLocSet_ptr first = AutomataLocSet_create(b.env);
  if (ia != NULL) {
    automaton_build_set_final(&b, init, ia->final);
    AutomataLocSet_add_loc(first, ia);
  }
  Slist_push(b.worklist, NodeMgr_new_node(s.nodes, CONS, NODE_PTR(first), NODE_PTR(init)));
  while (!Slist_is_empty(b.worklist)) {
    node_ptr pair = NODE_PTR(Slist_pop(b.worklist));
    AutomataLocSet_ptr d = AUTOMATA_LOC_SET(node_get_left(pair));
    AutomataLoc_ptr e = AUTOMATA_LOC(node_get_right(pair));
    AutomataAlgoChooser_ptr chooser = AutomataAlgoChooser_create(manager);
    const int algo = AutomataAlgoChooser_choose_set(chooser, d);
    if (algo == AUTOMATA_ALGO_TRANSITIONS) {
      Set_t labels = Set_make_empty();
      for (SetIter it = AutomataLocSet_get_first_iter(d); !SetIter_is_end(it); it = SetIter_next(it)) {
        AutomataLoc_ptr x = AutomataLocSet_get_loc_at(d, it);
        for (SlistIter t = Slist_first(x->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
          AutomataTransition_ptr tr = AUTOMATA_TRANSITION(SlistIter_element(t));
          labels = Set_add_member(labels, NodeMgr_new_node(s.nodes, CONS, NODE_PTR(tr->label),
                                                           NODE_PTR(tr->dest_loc)));
        }
      }
      Set_t cells = AutomataCombinator_combine(combinator, labels);
      for (SetIter it = Set_get_first_iter(labels); !SetIter_is_end(it); it = SetIter_next(it)) {
        NodeMgr_free_node(s.nodes, Set_get_member_at(labels, it));
      }
      Set_release(labels);
      if (Set_is_empty(cells)) {
        AutomataLoc_ptr target = subset_loc(s, AutomataLocSet_create(b.env));
        automaton_build_add(&b, e, target, automaton_build_label(&b, ExprMgr_true(b.exprs)));
      }
      for (SetIter it = Set_get_first_iter(cells); !SetIter_is_end(it); it = SetIter_next(it)) {
        node_ptr cell = Set_get_member_at(cells, it);
        AutomataLabel_ptr label = (AutomataLabel_ptr)node_get_left(cell);
        AutomataLoc_ptr target = subset_loc(s, AUTOMATA_LOC_SET(node_get_right(cell)));
        automaton_build_add(&b, e, target, AutomataLabel_copy(label));
        AutomataLabel_destroy(label);
        NodeMgr_free_node(s.nodes, cell);
      }
      Set_release(cells);
    }
    else if (algo == AUTOMATA_ALGO_ALPHABET) {
      Set_t minterms = AutomataManager_get_minterms(manager, AutomataAlgoChooser_get_support(chooser));
      for (SetIter m = Set_get_first_iter(minterms); !SetIter_is_end(m); m = SetIter_next(m)) {
        node_ptr letter = Set_get_member_at(minterms, m);
        AutomataLocSet_ptr next = AutomataLocSet_create(b.env);
        for (SetIter it = AutomataLocSet_get_first_iter(d); !SetIter_is_end(it); it = SetIter_next(it)) {
          AutomataLoc_ptr x = AutomataLocSet_get_loc_at(d, it);
          for (SlistIter t = Slist_first(x->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
            AutomataTransition_ptr tr = AUTOMATA_TRANSITION(SlistIter_element(t));
            if (AutomataLabel_is_model(tr->label, letter)) AutomataLocSet_add_loc(next, tr->dest_loc);
          }
        }
        automaton_build_add(&b, e, subset_loc(s, next), automaton_build_label(&b, letter));
      }
      Set_release(minterms);
      e->type = AUTOMATA_DETERMINISTIC;
      e->complete = true;
    }
    else {
      automata_error_unknown_algorithm(b.errmgr, algo);
    }
    AutomataAlgoChooser_destroy(chooser);
    NodeMgr_free_node(s.nodes, pair);
    AutomataLocSet_destroy(d);
  }
  AutomataCombinator_destroy(combinator);
  AutomataLocSetHash_destroy(s.hash);
  b.result->complete = true;
  automaton_build_deinit(&b);
  return b.result;
}

/* ------------------------------------------------- complement and friends */

/* Every location of A is deterministic and has a transition for every
   letter (the flags of an automaton may claim more than its locations
   give). */
static bool automaton_is_deterministic_and_complete(AutomatonBuild& b, Automaton_ptr a)
{
  for (SlistIter it = Slist_first(ABSTRACT_AUTOMATON(a)->locations); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    AutomataLoc_ptr x = AUTOMATA_LOC(SlistIter_element(it));
    AutomataLabel_ptr join = automaton_build_label(&b, ExprMgr_false(b.exprs));
    bool overlap = false;
    for (SlistIter t = Slist_first(x->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
      AutomataLabel_ptr label = AUTOMATA_TRANSITION(SlistIter_element(t))->label;
      AutomataLabel_ptr both = AutomataLabel_intersection(join, label);
      overlap = AutomataLabel_is_sat(both);
      AutomataLabel_destroy(both);
      AutomataLabel_ptr joined = AutomataLabel_union(join, label);
      AutomataLabel_destroy(join);
      join = joined;
      if (overlap) break;
    }
    const bool covers = AutomataLabel_is_true(join);
    AutomataLabel_destroy(join);
    if (overlap || !covers) return false;
  }
  return true;
}

Automaton_ptr automaton_complement(AutomataManager_ptr manager, Automaton_ptr a)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  Automaton_ptr r = NULL;
  if (ABSTRACT_AUTOMATON(a)->type != AUTOMATA_DETERMINISTIC || !a->complete || ia == NULL ||
      !automaton_is_deterministic_and_complete(b, a)) {
    r = Automaton_determinize(manager, a);
    Automaton_destroy(b.result);
  }
  else {
    r = b.result;
    automaton_build_copy_all(&b, a);
  }
  automaton_build_deinit(&b);
  Slist_clear(r->final_locations);
  for (SlistIter it = Slist_first(ABSTRACT_AUTOMATON(r)->locations); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    AutomataLoc_ptr x = AUTOMATA_LOC(SlistIter_element(it));
    x->final = !x->final;
  }
  /* the list keeps the order of the location list */
  Slist_ptr reversed = Slist_copy_reversed(ABSTRACT_AUTOMATON(r)->locations);
  for (SlistIter it = Slist_first(reversed); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    if (AUTOMATA_LOC(SlistIter_element(it))->final) Slist_push(r->final_locations, SlistIter_element(it));
  }
  Slist_destroy(reversed);
  AbstractAutomaton_set_sink(ABSTRACT_AUTOMATON(r), NULL);
  return r;
}

Automaton_ptr automaton_difference(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  Automaton_ptr not_c = Automaton_complement(manager, c);
  Automaton_ptr r = Automaton_intersection(manager, a, not_c);
  Automaton_destroy(not_c);
  return r;
}

boolean automaton_is_contained(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  Automaton_ptr diff = Automaton_difference(manager, a, c);
  const boolean result = Automaton_is_empty(manager, diff);
  Automaton_destroy(diff);
  return result;
}

boolean automaton_is_equivalent(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  return Automaton_is_contained(manager, a, c) && Automaton_is_contained(manager, c, a);
}

Automaton_ptr automaton_minimize_brzozowski(AutomataManager_ptr manager, Automaton_ptr a)
{
  Automaton_ptr r1 = Automaton_reverse(manager, a);
  Automaton_ptr r2 = Automaton_determinize(manager, r1);
  Automaton_ptr r3 = Automaton_reverse(manager, r2);
  Automaton_ptr r4 = Automaton_determinize(manager, r3);
  Automaton_destroy(r1);
  Automaton_destroy(r2);
  Automaton_destroy(r3);
  return r4;
}

/* ---------------------------------------------------------------- reduce */

/* s simulates q: same final flag, and every transition of q is covered by
   the transitions of s whose destinations simulate its destination. */
static bool reduce_simulates(AutomataSimRel_ptr rel, AutomataLoc_ptr s, AutomataLoc_ptr q)
{
  for (SlistIter it = Slist_first(q->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
    AutomataLabel_ptr join = NULL;
    bool matched = false;
    bool covered = false;
    bool ended = false;
    for (SlistIter u = Slist_first(s->transitions); !SlistIter_is_end(u); u = SlistIter_next(u)) {
      AutomataTransition_ptr tu = AUTOMATA_TRANSITION(SlistIter_element(u));
      if (!AutomataSimRel_is_in(rel, tu->dest_loc, t->dest_loc)) continue;
      matched = true;
      if (AutomataLabel_is_true(tu->label)) {
        covered = (join == NULL) || AutomataLabel_is_contained(t->label, join);
        ended = true;
        break;
      }
      if (join == NULL) {
        join = AutomataLabel_copy(tu->label);
      }
      else {
        AutomataLabel_ptr joined = AutomataLabel_union(join, tu->label);
        AutomataLabel_destroy(join);
        join = joined;
      }
    }
    if (!ended && matched) covered = AutomataLabel_is_contained(t->label, join);
    if (join != NULL) AutomataLabel_destroy(join);
    if (!matched || !covered) return false;
  }
  return true;
}

static Automaton_ptr automaton_reduce_by_simulation(AutomataManager_ptr manager, Automaton_ptr a)
{
  AbstractAutomaton_ptr base = ABSTRACT_AUTOMATON(a);
  AutomataSimRel_ptr rel = AutomataSimRel_create(base->locations_num);
  Slist_ptr dead_final = Slist_create();
  Slist_ptr dead_other = Slist_create();
  AutomataLoc_ptr least_final = NULL;
  AutomataLoc_ptr least_other = NULL;
  for (SlistIter it = Slist_first(base->locations); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataLoc_ptr d = AUTOMATA_LOC(SlistIter_element(it));
    if (d->transitions_num > 0) {
      AutomataSimRel_add(rel, d, d);
    }
    else if (d->final) {
      Slist_push(dead_final, d);
      if (least_final == NULL || d->id < least_final->id) least_final = d;
    }
    else {
      Slist_push(dead_other, d);
      if (least_other == NULL || d->id < least_other->id) least_other = d;
    }
  }
  if (least_final != NULL) AutomataSimRel_add_class(rel, dead_final, least_final);
  if (least_other != NULL) AutomataSimRel_add_class(rel, dead_other, least_other);
  Slist_destroy(dead_final);
  Slist_destroy(dead_other);

  /* the reflexive pairs are in already: adding one again would make a
     location merged before its own representative again */
  for (SlistIter i = Slist_first(base->locations); !SlistIter_is_end(i); i = SlistIter_next(i)) {
    AutomataLoc_ptr q = AUTOMATA_LOC(SlistIter_element(i));
    for (SlistIter j = Slist_first(base->locations); !SlistIter_is_end(j); j = SlistIter_next(j)) {
      AutomataLoc_ptr s = AUTOMATA_LOC(SlistIter_element(j));
      if (s == q || s->final != q->final) continue;
      if (reduce_simulates(rel, s, q)) AutomataSimRel_add(rel, s, q);
    }
  }

  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  AutomataLocMap_ptr map = AutomataLocMap_create();
  if (ia != NULL) {
    automaton_build_set_final(&b, init, ia->final);
    AutomataLocMap_set(map, AutomataSimRel_get_representative(rel, ia), init);
    Set_t reps = AutomataSimRel_get_representatives(rel);
    for (SetIter it = Set_get_first_iter(reps); !SetIter_is_end(it); it = SetIter_next(it)) {
      AutomataLoc_ptr l = AUTOMATA_LOC(Set_get_member_at(reps, it));
      AutomataLoc_ptr image = automaton_build_image(&b, a, map, l);
      for (SlistIter t = Slist_first(l->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
        AutomataTransition_ptr tr = AUTOMATA_TRANSITION(SlistIter_element(t));
        AutomataLoc_ptr rd = AutomataSimRel_get_representative(rel, tr->dest_loc);
        if (!automaton_build_has_image(&b, a, map, rd)) {
          AutomataLoc_ptr fresh = automaton_build_image(&b, a, map, rd);
          fresh->type = rd->type;
          fresh->complete = rd->complete;
        }
        automaton_build_add(&b, image, automaton_build_image(&b, a, map, rd),
                            AutomataLabel_copy(tr->label));
      }
      AutomataLoc_merge_parallel_transitions(image);
    }
    Set_release(reps);
  }
  AutomataLocMap_destroy(map);
  AutomataSimRel_destroy(rel);
  automaton_build_deinit(&b);
  return b.result;
}

Automaton_ptr automaton_reduce(AutomataManager_ptr manager, Automaton_ptr a)
{
  const int type = AutomataManager_get_minimization_type(manager);
  if (type == AUTOMATA_MIN_BRZOZOWSKI) return Automaton_minimize_brzozowski(manager, a);
  if (type != AUTOMATA_MIN_BISIMULATION) automata_error_unknown_reduction(automaton_errmgr(manager), type);
  return automaton_reduce_by_simulation(manager, a);
}

/* ------------------------------------------------------------------ SEREs */

/* Raises the error of the first operator the translation does not know,
   before anything is built. */
static void sere_check(ErrorMgr_ptr errmgr, node_ptr sere)
{
  const PslOp_t op = psl_node_get_op(sere);
  if (op == FALSEEXP || op == TRUEEXP || psl_node_is_id(sere) || psl_node_is_propositional(sere)) {
    return;
  }
  switch (op) {
  case NOT: sere_check(errmgr, psl_node_get_left(sere)); return;
  case PSL_SERE: {
    node_ptr inner = psl_node_get_left(sere);
    if (!psl_node_is_propositional(inner)) sere_check(errmgr, inner);
    return;
  }
  case PSL_SERE_CONCAT:
  case PSL_SERE_FUSION:
    sere_check(errmgr, psl_node_get_left(sere));
    sere_check(errmgr, psl_node_get_right(sere));
    return;
  case PSL_SERE_COMPOUND: {
    node_ptr inner = psl_node_get_left(sere);
    sere_check(errmgr, psl_node_get_left(inner));
    sere_check(errmgr, psl_node_get_right(inner));
    const PslOp_t inner_op = psl_node_get_op(inner);
    if (inner_op != AND && inner_op != PSL_AND_AND && inner_op != OR) {
      automata_error_unknown_sere_operator(errmgr, inner_op);
    }
    return;
  }
  case PSL_SERE_REPEATED: {
    node_ptr rep = psl_node_get_left(sere);
    node_ptr expr = psl_node_get_left(rep);
    const PslOp_t rep_op = psl_node_get_op(rep);
    const bool star = rep_op == PSL_REP_STAR && psl_node_get_right(sere) == Nil;
    if (!star && rep_op != PSL_REP_PLUS) automata_error_unknown_sere_operator(errmgr, op);
    if (expr != Nil && !(star && psl_node_is_propositional(expr))) sere_check(errmgr, expr);
    return;
  }
  default: automata_error_unknown_sere_operator(errmgr, op);
  }
}

static Automaton_ptr automaton_from_sere(AutomataManager_ptr manager, node_ptr sere);

Automaton_ptr Automaton_create_from_sere(AutomataManager_ptr manager, node_ptr sere)
{
  sere_check(automaton_errmgr(manager), sere);
  return automaton_from_sere(manager, sere);
}

static Automaton_ptr automaton_from_sere(AutomataManager_ptr manager, node_ptr sere)
{
  KavloEnv_ptr env = AutomataManager_get_environment(manager);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  const PslOp_t op = psl_node_get_op(sere);
  if (op == FALSEEXP) return Automaton_create_from_manager(manager);
  if (op == TRUEEXP) return Automaton_create_from_expr(manager, ExprMgr_true(exprs));
  if (psl_node_is_id(sere) || psl_node_is_propositional(sere)) {
    return Automaton_create_from_expr(manager, sere);
  }
  switch (op) {
  case NOT: {
    Automaton_ptr operand = automaton_from_sere(manager, psl_node_get_left(sere));
    Automaton_ptr r = Automaton_complement(manager, operand);
    Automaton_destroy(operand);
    return r;
  }
  case PSL_SERE: {
    node_ptr inner = psl_node_get_left(sere);
    if (psl_node_is_propositional(inner)) return Automaton_create_from_expr(manager, inner);
    return automaton_from_sere(manager, inner);
  }
  case PSL_SERE_CONCAT:
  case PSL_SERE_FUSION: {
    Automaton_ptr left = automaton_from_sere(manager, psl_node_get_left(sere));
    Automaton_ptr right = automaton_from_sere(manager, psl_node_get_right(sere));
    Automaton_ptr r = (op == PSL_SERE_CONCAT) ? Automaton_concatenation(manager, left, right)
                                              : Automaton_fusion(manager, left, right);
    Automaton_destroy(left);
    Automaton_destroy(right);
    return r;
  }
  case PSL_SERE_COMPOUND: {
    node_ptr inner = psl_node_get_left(sere);
    Automaton_ptr left = automaton_from_sere(manager, psl_node_get_left(inner));
    Automaton_ptr right = automaton_from_sere(manager, psl_node_get_right(inner));
    Automaton_ptr r = NULL;
    switch (psl_node_get_op(inner)) {
    case AND: r = Automaton_flex_intersection(manager, left, right); break;
    case PSL_AND_AND: r = Automaton_intersection(manager, left, right); break;
    case OR: r = Automaton_union(manager, left, right); break;
    default:
      Automaton_destroy(left);
      Automaton_destroy(right);
      automata_error_unknown_sere_operator(errmgr, psl_node_get_op(inner));
    }
    Automaton_destroy(left);
    Automaton_destroy(right);
    if (AutomataManager_get_minimize(manager)) {
      Automaton_ptr reduced = Automaton_reduce(manager, r);
      Automaton_destroy(r);
      r = reduced;
    }
    return r;
  }
  case PSL_SERE_REPEATED: {
    node_ptr rep = psl_node_get_left(sere);
    node_ptr expr = psl_node_get_left(rep);
    const PslOp_t rep_op = psl_node_get_op(rep);
    if (rep_op == PSL_REP_STAR && psl_node_get_right(sere) == Nil) {
      if (expr == Nil) return Automaton_create_star_from_expr(manager, ExprMgr_true(exprs));
      if (psl_node_is_propositional(expr)) return Automaton_create_star_from_expr(manager, expr);
      Automaton_ptr operand = automaton_from_sere(manager, expr);
      Automaton_ptr r = Automaton_star(manager, operand);
      Automaton_destroy(operand);
      return r;
    }
    if (rep_op == PSL_REP_PLUS) {
      Automaton_ptr operand = (expr == Nil) ? Automaton_create_from_expr(manager, ExprMgr_true(exprs))
                                            : automaton_from_sere(manager, expr);
      Automaton_ptr r = Automaton_plus(manager, operand);
      Automaton_destroy(operand);
      return r;
    }
    automata_error_unknown_sere_operator(errmgr, op);
  }
  default: automata_error_unknown_sere_operator(errmgr, op);
  }
}
