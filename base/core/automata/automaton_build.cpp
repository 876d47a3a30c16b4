/* The steps shared by the operations building automata. */
#include "base/core/automata/automaton_build.h"

void automaton_build_init(AutomatonBuild* b, AutomataManager_ptr manager)
{
  b->manager = manager;
  b->env = AutomataManager_get_environment(manager);
  b->errmgr = ErrorMgr_get(b->env);
  b->exprs = ExprMgr_get(b->env);
  b->enc = AutomataManager_get_bdd_enc(manager);
  b->result = Automaton_create_from_manager(manager);
  b->worklist = Slist_create();
}

void automaton_build_deinit(AutomatonBuild* b)
{
  Slist_destroy(b->worklist);
  b->worklist = NULL;
}

Automaton_ptr automaton_build_end_trimmed(AutomatonBuild* b)
{
  automaton_build_deinit(b);
  Automaton_ptr trimmed = Automaton_trim(b->manager, b->result);
  Automaton_destroy(b->result);
  return trimmed;
}

AutomataLoc_ptr automaton_build_initial(AutomatonBuild* b)
{
  return Automaton_get_initial_loc(b->result);
}

void automaton_build_set_final(AutomatonBuild* b, AutomataLoc_ptr loc, boolean final)
{
  Automaton_set_loc_final(b->result, loc, final);
}

AutomataLabel_ptr automaton_build_label(AutomatonBuild* b, node_ptr expr)
{
  return AutomataLabel_create(ABSTRACT_AUTOMATON(b->result)->label_type, b->enc, expr);
}

AutomataTransition_ptr automaton_build_add(AutomatonBuild* b, AutomataLoc_ptr from,
                                           AutomataLoc_ptr to, AutomataLabel_ptr label)
{
  return AutomataLoc_add_transition(from, to, label, b->errmgr);
}

AutomataLoc_ptr automaton_build_new_loc(AutomatonBuild* b, boolean final)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(b->result);
  AutomataLoc_ptr loc = r->new_location(r->label_type, b->result->keep_support);
  loc->final = final;
  AbstractAutomaton_add_loc(r, loc);
  return loc;
}

static AutomataLoc_ptr new_loc_like(AutomatonBuild* b, AutomataLoc_ptr x)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(b->result);
  AutomataLoc_ptr loc = AutomataLoc_create_like(x, true, r->label_type, b->result->keep_support);
  AbstractAutomaton_add_loc(r, loc);
  return loc;
}

boolean automaton_build_has_image(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                  AutomataLoc_ptr x)
{
  if (x == ABSTRACT_AUTOMATON(operand)->sink) return ABSTRACT_AUTOMATON(b->result)->sink != NULL;
  return AutomataLocMap_has(map, x);
}

AutomataLoc_ptr automaton_build_image(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                      AutomataLoc_ptr x)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(b->result);
  if (x == ABSTRACT_AUTOMATON(operand)->sink) {
    if (r->sink == NULL) AbstractAutomaton_set_sink(r, new_loc_like(b, x));
    return r->sink;
  }
  AutomataLoc_ptr image = AutomataLocMap_get(map, x);
  if (image == NULL) {
    image = new_loc_like(b, x);
    AutomataLocMap_set(map, x, image);
  }
  return image;
}

void automaton_build_copy_transition(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                     AutomataTransition_ptr t, AutomataLoc_ptr y)
{
  AutomataLoc_ptr d = t->dest_loc;
  if (!automaton_build_has_image(b, operand, map, d)) {
    AutomataLoc_ptr image = automaton_build_image(b, operand, map, d);
    image->type = d->type;
    image->complete = d->complete;
    Slist_push(b->worklist, d);
  }
  automaton_build_add(b, y, automaton_build_image(b, operand, map, d), AutomataLabel_copy(t->label));
}

void automaton_build_copy_worklist(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map)
{
  while (!Slist_is_empty(b->worklist)) {
    AutomataLoc_ptr p = AUTOMATA_LOC(Slist_pop(b->worklist));
    AutomataLoc_ptr y = automaton_build_image(b, operand, map, p);
    for (SlistIter it = Slist_first(p->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      automaton_build_copy_transition(b, operand, map, AUTOMATA_TRANSITION(SlistIter_element(it)), y);
    }
  }
}

void automaton_build_copy_reachable(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                    AutomataLoc_ptr x)
{
  automaton_build_image(b, operand, map, x);
  Slist_push(b->worklist, x);
  automaton_build_copy_worklist(b, operand, map);
}

void automaton_build_copy_all(AutomatonBuild* b, Automaton_ptr operand)
{
  AutomataLoc_ptr init = automaton_build_initial(b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(operand);
  if (ia == NULL) return;
  automaton_build_set_final(b, init, ia->final);
  AutomataLocMap_ptr map = AutomataLocMap_create();
  AutomataLocMap_set(map, ia, init);
  automaton_build_copy_reachable(b, operand, map, ia);
  AutomataLocMap_destroy(map);
}

void automaton_build_copy_from_initial(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                       boolean link_initial)
{
  AutomataLoc_ptr init = Automaton_get_initial_loc(operand);
  if (init == NULL) return;
  for (SlistIter it = Slist_first(init->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    AutomataTransition_ptr s = AUTOMATA_TRANSITION(SlistIter_element(it));
    const boolean had = automaton_build_has_image(b, operand, map, s->dest_loc);
    AutomataLoc_ptr image = automaton_build_image(b, operand, map, s->dest_loc);
    if (link_initial) {
      automaton_build_add(b, automaton_build_initial(b), image, AutomataLabel_copy(s->label));
    }
    if (!had) automaton_build_copy_reachable(b, operand, map, s->dest_loc);
  }
}

void automaton_build_finish(AutomatonBuild* b, AutomataLoc_ptr e)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(b->result);
  if (AutomataManager_get_keep_automaton_type(b->manager)) {
    if (AutomataLoc_check_nondeterminism(e) == AUTOMATA_NONDETERMINISTIC &&
        r->type == AUTOMATA_DETERMINISTIC) {
      r->type = AUTOMATA_NONDETERMINISTIC;
    }
  }
  else {
    r->type = AUTOMATA_UNDETERMINED;
    e->type = AUTOMATA_UNDETERMINED;
  }
  if (AutomataManager_get_keep_complete(b->manager)) {
    if (r->sink != NULL) {
      AutomataLoc_complete(e, r->sink, b->enc);
    }
    else {
      AutomataLoc_ptr sink = automaton_create_sink(b->manager, b->result);
      if (AutomataLoc_complete(e, sink, b->enc)) {
        AbstractAutomaton_add_loc(r, sink);
        AbstractAutomaton_set_sink(r, sink);
      }
      else {
        AutomataLoc_destroy(sink);
      }
    }
  }
  else {
    e->complete = false;
    b->result->complete = false;
  }
}

void automaton_build_two_operand_flags(AutomatonBuild* b, Automaton_ptr a, Automaton_ptr c)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(b->result);
  if (AutomataManager_get_keep_automaton_type(b->manager)) {
    r->type = (ABSTRACT_AUTOMATON(a)->type == AUTOMATA_NONDETERMINISTIC ||
               ABSTRACT_AUTOMATON(c)->type == AUTOMATA_NONDETERMINISTIC)
                  ? AUTOMATA_NONDETERMINISTIC
                  : AUTOMATA_DETERMINISTIC;
  }
  else {
    b->result->complete = a->complete && c->complete;
  }
}

void automaton_build_note_support(AutomataLoc_ptr loc, AutomataLabel_ptr label)
{
  if (!loc->keep_support) return;
  Set_t support = AutomataLabel_get_support(label);
  loc->support = Set_union(loc->support, support);
  Set_release(support);
}

void automaton_build_check_algorithm(AutomataManager_ptr manager)
{
  const int type = AutomataManager_get_algorithm_type(manager);
  if (type != AUTOMATA_ALGO_ALPHABET && type != AUTOMATA_ALGO_TRANSITIONS &&
      type != AUTOMATA_ALGO_HEURISTIC) {
    automata_error_unknown_algorithm(automaton_errmgr(manager), type);
  }
}
