/* Operations building automata from automata: letter automata, union,
   intersections, concatenation, repetition, plus and star, fusion,
   reversal, copy, trim and the emptiness test. */
#include <vector>

#include "base/core/automata/AutomataAlgoChooser.h"
#include "base/core/automata/automaton_build.h"
#include "base/core/automata/utils/AutomataLocListTable.h"
#include "base/core/automata/utils/AutomataLocPairMap.h"
#include "base/core/automata/utils/AutomataLocTriple.h"

/* -------------------------------------------------------- letter automata */

Automaton_ptr Automaton_create_from_expr(AutomataManager_ptr manager, node_ptr expr)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  Automaton_ptr r = b.result;
  AutomataLabel_ptr label = automaton_build_label(&b, expr);
  if (!AutomataLabel_is_sat(label)) {
    AutomataLabel_destroy(label);
    automaton_build_deinit(&b);
    return r;
  }
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr final = automaton_build_new_loc(&b, true);
  AutomataLabel_ptr rest = NULL;
  if (AutomataManager_get_keep_complete(manager)) rest = AutomataLabel_complement(label);
  automaton_build_add(&b, init, final, label);
  if (rest != NULL) {
    AutomataLoc_ptr sink = automaton_create_sink(manager, r);
    AbstractAutomaton_add_loc(ABSTRACT_AUTOMATON(r), sink);
    AbstractAutomaton_set_sink(ABSTRACT_AUTOMATON(r), sink);
    if (AutomataLabel_is_sat(rest)) automaton_build_add(&b, init, sink, rest);
    else AutomataLabel_destroy(rest);
    automaton_build_add(&b, final, sink, automaton_build_label(&b, ExprMgr_true(b.exprs)));
    for (AutomataLoc_ptr loc : {init, final, sink}) {
      loc->complete = true;
      loc->type = AUTOMATA_DETERMINISTIC;
    }
    r->complete = true;
  }
  ABSTRACT_AUTOMATON(r)->type = AUTOMATA_DETERMINISTIC;
  automaton_build_deinit(&b);
  return r;
}

Automaton_ptr Automaton_create_star_from_expr(AutomataManager_ptr manager, node_ptr expr)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLabel_ptr label = automaton_build_label(&b, expr);
  if (AutomataLabel_is_sat(label)) automaton_build_add(&b, init, init, label);
  else AutomataLabel_destroy(label);
  automaton_build_set_final(&b, init, true);
  automaton_build_deinit(&b);
  return b.result;
}

Automaton_ptr Automaton_create_epsilon(AutomataManager_ptr manager)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  automaton_build_set_final(&b, automaton_build_initial(&b), true);
  automaton_build_deinit(&b);
  return b.result;
}

/* ------------------------------------------------------------------ union */

Automaton_ptr automaton_union(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  AutomataLoc_ptr ic = Automaton_get_initial_loc(c);
  automaton_build_set_final(&b, automaton_build_initial(&b),
                            (ia != NULL && ia->final) || (ic != NULL && ic->final));
  automaton_build_two_operand_flags(&b, a, c);
  AutomataLocMap_ptr map = AutomataLocMap_create();
  automaton_build_copy_from_initial(&b, a, map, true);
  automaton_build_copy_from_initial(&b, c, map, true);
  automaton_build_finish(&b, automaton_build_initial(&b));
  AutomataLocMap_destroy(map);
  automaton_build_deinit(&b);
  return b.result;
}

/* ----------------------------------------------------------- intersection */

namespace {

struct Product {
  AutomatonBuild* b;
  Automaton_ptr a;
  Automaton_ptr c;
  AutomataLocPairMap_ptr pairs;
};

/* The result location of a pair of operand locations. */
AutomataLoc_ptr product_loc(Product& p, AutomataLoc_ptr x, AutomataLoc_ptr y)
{
  AbstractAutomaton_ptr r = ABSTRACT_AUTOMATON(p.b->result);
  const bool sink_pair = x == ABSTRACT_AUTOMATON(p.a)->sink || y == ABSTRACT_AUTOMATON(p.c)->sink;
  if (sink_pair && r->sink != NULL) return r->sink;
  AutomataLoc_ptr found = AUTOMATA_LOC(AutomataLocPairMap_get(p.pairs, x, y));
  if (found != NULL) return found;
  AutomataLoc_ptr loc = automaton_build_new_loc(p.b, x->final && y->final);
  if (sink_pair) AbstractAutomaton_set_sink(r, loc);
  AutomataLocPairMap_set(p.pairs, x, y, loc);
  Slist_push(p.b->worklist, AutomataLocTriple_create(x, y, loc));
  return loc;
}

}  // namespace

Automaton_ptr automaton_intersection(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  automaton_build_check_algorithm(manager);
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  automaton_build_two_operand_flags(&b, a, c);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  AutomataLoc_ptr ic = Automaton_get_initial_loc(c);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  if (ia == NULL || ic == NULL) {
    automaton_build_deinit(&b);
    return b.result;
  }
  automaton_build_set_final(&b, init, ia->final && ic->final);
  Product p = {&b, a, c, AutomataLocPairMap_create(b.env)};
  AutomataLocPairMap_set(p.pairs, ia, ic, init);
  Slist_push(b.worklist, AutomataLocTriple_create(ia, ic, init));
  AutomataAlgoChooser_ptr chooser = AutomataAlgoChooser_create(manager);
  while (!Slist_is_empty(b.worklist)) {
    AutomataLocTriple_ptr triple = (AutomataLocTriple_ptr)Slist_pop(b.worklist);
    AutomataLoc_ptr x = triple->first;
    AutomataLoc_ptr y = triple->second;
    AutomataLoc_ptr e = triple->third;
    AutomataLocTriple_destroy(triple);
    if (x->transitions_num > 0 && y->transitions_num > 0) {
      const int algo = AutomataAlgoChooser_choose_pair(chooser, x, y);
      if (algo == AUTOMATA_ALGO_TRANSITIONS) {
        AutomataLocPairMap_ptr made = AutomataLocPairMap_create(b.env);
        for (SlistIter v = Slist_first(x->transitions); !SlistIter_is_end(v); v = SlistIter_next(v)) {
          AutomataTransition_ptr tv = AUTOMATA_TRANSITION(SlistIter_element(v));
          for (SlistIter w = Slist_first(y->transitions); !SlistIter_is_end(w); w = SlistIter_next(w)) {
            AutomataTransition_ptr tw = AUTOMATA_TRANSITION(SlistIter_element(w));
            AutomataLabel_ptr both = AutomataLabel_intersection(tv->label, tw->label);
            if (!AutomataLabel_is_sat(both)) {
              AutomataLabel_destroy(both);
              continue;
            }
            AutomataLoc_ptr target = product_loc(p, tv->dest_loc, tw->dest_loc);
            AutomataTransition_ptr known = AUTOMATA_TRANSITION(AutomataLocPairMap_get(made, e, target));
            if (known != NULL) {
              AutomataLabel_ptr joined = AutomataLabel_union(known->label, both);
              automaton_build_note_support(e, both);
              AutomataLabel_destroy(known->label);
              AutomataLabel_destroy(both);
              known->label = joined;
            }
            else {
              AutomataLocPairMap_set(made, e, target, automaton_build_add(&b, e, target, both));
            }
          }
        }
        AutomataLocPairMap_destroy(made);
      }
      else if (algo == AUTOMATA_ALGO_ALPHABET) {
        Set_t minterms = AutomataManager_get_minterms(manager, AutomataAlgoChooser_get_support(chooser));
        for (SetIter m = Set_get_first_iter(minterms); !SetIter_is_end(m); m = SetIter_next(m)) {
          node_ptr letter = Set_get_member_at(minterms, m);
          for (SlistIter v = Slist_first(x->transitions); !SlistIter_is_end(v); v = SlistIter_next(v)) {
            AutomataTransition_ptr tv = AUTOMATA_TRANSITION(SlistIter_element(v));
            if (!AutomataLabel_is_model(tv->label, letter)) continue;
            for (SlistIter w = Slist_first(y->transitions); !SlistIter_is_end(w); w = SlistIter_next(w)) {
              AutomataTransition_ptr tw = AUTOMATA_TRANSITION(SlistIter_element(w));
              if (!AutomataLabel_is_model(tw->label, letter)) continue;
              automaton_build_add(&b, e, product_loc(p, tv->dest_loc, tw->dest_loc),
                                  automaton_build_label(&b, letter));
            }
          }
        }
        Set_release(minterms);
      }
      else {
        automata_error_unknown_algorithm(b.errmgr, algo);
      }
    }
    automaton_build_finish(&b, e);
  }
  AutomataAlgoChooser_destroy(chooser);
  AutomataLocPairMap_destroy(p.pairs);
  return automaton_build_end_trimmed(&b);
}

Automaton_ptr automaton_flex_intersection(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  ExprMgr_ptr exprs = ExprMgr_get(AutomataManager_get_environment(manager));
  Automaton_ptr all = Automaton_create_star_from_expr(manager, ExprMgr_true(exprs));
  Automaton_ptr a_all = Automaton_concatenation(manager, a, all);
  Automaton_ptr r1 = Automaton_intersection(manager, a_all, c);
  Automaton_ptr c_all = Automaton_concatenation(manager, c, all);
  Automaton_ptr r2 = Automaton_intersection(manager, a, c_all);
  Automaton_ptr both = Automaton_union(manager, r1, r2);
  Automaton_ptr result = Automaton_trim(manager, both);
  for (Automaton_ptr x : {all, a_all, r1, c_all, r2, both}) Automaton_destroy(x);
  return result;
}

/* ---------------------------------------------------------- concatenation */

/* Each operand has its own location map, so that an automaton
   concatenated with itself gets two copies. */
Automaton_ptr automaton_concatenation(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  AutomataLoc_ptr ic = Automaton_get_initial_loc(c);
  automaton_build_two_operand_flags(&b, a, c);
  if (ia == NULL) {
    automaton_build_deinit(&b);
    return b.result;
  }
  automaton_build_set_final(&b, init, ia->final);
  AutomataLocMap_ptr map_a = AutomataLocMap_create();
  AutomataLocMap_ptr map_c = AutomataLocMap_create();
  AutomataLocMap_set(map_a, ia, init);
  if (ic != NULL) automaton_build_copy_from_initial(&b, c, map_c, false);
  const boolean keep_complete = AutomataManager_get_keep_complete(manager);
  AutomataLoc_ptr a_sink = ABSTRACT_AUTOMATON(a)->sink;
  Slist_push(b.worklist, ia);
  while (!Slist_is_empty(b.worklist)) {
    AutomataLoc_ptr x = AUTOMATA_LOC(Slist_pop(b.worklist));
    AutomataLoc_ptr y = automaton_build_image(&b, a, map_a, x);
    if (y == ABSTRACT_AUTOMATON(b.result)->sink) continue;
    automaton_build_set_final(&b, y, x->final && ic != NULL && ic->final);
    for (SlistIter it = Slist_first(x->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
      if (x->final && keep_complete && t->dest_loc == a_sink) continue;
      automaton_build_copy_transition(&b, a, map_a, t, y);
    }
    if (!x->final) continue;
    if (ic != NULL) {
      for (SlistIter it = Slist_first(ic->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
        AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
        automaton_build_add(&b, y, automaton_build_image(&b, c, map_c, t->dest_loc),
                            AutomataLabel_copy(t->label));
      }
    }
    automaton_build_finish(&b, y);
  }
  AutomataLocMap_destroy(map_a);
  AutomataLocMap_destroy(map_c);
  automaton_build_deinit(&b);
  return b.result;
}

Automaton_ptr automaton_repeat(AutomataManager_ptr manager, Automaton_ptr a, int n)
{
  if (n <= 0) return Automaton_copy(manager, a);
  Automaton_ptr r = a;
  for (int i = 0; i < n; ++i) {
    Automaton_ptr next = Automaton_concatenation(manager, r, a);
    if (r != a) Automaton_destroy(r);
    r = next;
  }
  return r;
}

/* ------------------------------------------------------------ plus, star */

Automaton_ptr automaton_plus(AutomataManager_ptr manager, Automaton_ptr a)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  Automaton_ptr r = b.result;
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  ABSTRACT_AUTOMATON(r)->type = ABSTRACT_AUTOMATON(a)->type;
  r->complete = a->complete;
  if (ia == NULL) {
    automaton_build_deinit(&b);
    return r;
  }
  automaton_build_set_final(&b, init, ia->final);
  AutomataLocMap_ptr map = AutomataLocMap_create();
  AutomataLocMap_set(map, ia, init);
  Slist_push(b.worklist, ia);
  while (!Slist_is_empty(b.worklist)) {
    AutomataLoc_ptr x = AUTOMATA_LOC(Slist_pop(b.worklist));
    AutomataLoc_ptr y = automaton_build_image(&b, a, map, x);
    for (SlistIter it = Slist_first(x->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
      automaton_build_copy_transition(&b, a, map, t, y);
      if (t->dest_loc->final) {
        automaton_build_add(&b, y, init, AutomataLabel_copy(t->label));
        y->type = AUTOMATA_NONDETERMINISTIC;
        ABSTRACT_AUTOMATON(r)->type = AUTOMATA_NONDETERMINISTIC;
      }
    }
  }
  AutomataLocMap_destroy(map);
  automaton_build_deinit(&b);
  return r;
}

/* Whether some transition of the automaton enters the location. */
static bool automaton_has_entering(Automaton_ptr a, AutomataLoc_ptr loc)
{
  for (SlistIter it = Slist_first(ABSTRACT_AUTOMATON(a)->locations); !SlistIter_is_end(it);
       it = SlistIter_next(it)) {
    AutomataLoc_ptr x = AUTOMATA_LOC(SlistIter_element(it));
    for (SlistIter t = Slist_first(x->transitions); !SlistIter_is_end(t); t = SlistIter_next(t)) {
      if (AUTOMATA_TRANSITION(SlistIter_element(t))->dest_loc == loc) return true;
    }
  }
  return false;
}

/* Making the initial location of the plus final accepts the empty word;
   when a transition of A re-enters its initial location, that location is
   also reached in the middle of a word, so the empty word is added by a
   union with a fresh initial location instead. */
Automaton_ptr automaton_star(AutomataManager_ptr manager, Automaton_ptr a)
{
  Automaton_ptr plus = Automaton_plus(manager, a);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  if (ia != NULL && !ia->final && automaton_has_entering(a, ia)) {
    Automaton_ptr empty = Automaton_create_epsilon(manager);
    Automaton_ptr r = Automaton_union(manager, empty, plus);
    Automaton_destroy(empty);
    Automaton_destroy(plus);
    return r;
  }
  Automaton_set_loc_final(plus, Automaton_get_initial_loc(plus), true);
  return plus;
}

/* ----------------------------------------------------------------- fusion */

Automaton_ptr automaton_fusion(AutomataManager_ptr manager, Automaton_ptr a, Automaton_ptr c)
{
  automaton_build_check_algorithm(manager);
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  AutomataLoc_ptr ic = Automaton_get_initial_loc(c);
  automaton_build_two_operand_flags(&b, a, c);
  if (ia == NULL || ic == NULL) {
    return automaton_build_end_trimmed(&b);
  }
  automaton_build_set_final(&b, init, ia->final);
  AutomataLocMap_ptr map_a = AutomataLocMap_create();
  AutomataLocMap_ptr map_c = AutomataLocMap_create();
  automaton_build_copy_from_initial(&b, c, map_c, false);
  AutomataAlgoChooser_ptr chooser = AutomataAlgoChooser_create(manager);
  AutomataAlgoChooser_fix_location(chooser, ic);
  AutomataLocMap_set(map_a, ia, init);
  Slist_push(b.worklist, ia);
  while (!Slist_is_empty(b.worklist)) {
    AutomataLoc_ptr d = AUTOMATA_LOC(Slist_pop(b.worklist));
    AutomataLoc_ptr e = automaton_build_image(&b, a, map_a, d);
    automaton_build_set_final(&b, e, false);
    for (SlistIter it = Slist_first(d->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataTransition_ptr h = AUTOMATA_TRANSITION(SlistIter_element(it));
      automaton_build_copy_transition(&b, a, map_a, h, e);
      if (!h->dest_loc->final) continue;
      const int algo = AutomataAlgoChooser_choose_transition(chooser, h);
      if (algo == AUTOMATA_ALGO_TRANSITIONS) {
        for (SlistIter u = Slist_first(ic->transitions); !SlistIter_is_end(u); u = SlistIter_next(u)) {
          AutomataTransition_ptr tu = AUTOMATA_TRANSITION(SlistIter_element(u));
          AutomataLabel_ptr both = AutomataLabel_intersection(h->label, tu->label);
          if (AutomataLabel_is_sat(both)) {
            automaton_build_add(&b, e, automaton_build_image(&b, c, map_c, tu->dest_loc), both);
          }
          else {
            AutomataLabel_destroy(both);
          }
        }
      }
      else if (algo == AUTOMATA_ALGO_ALPHABET) {
        Set_t minterms = AutomataManager_get_minterms(manager, AutomataAlgoChooser_get_support(chooser));
        for (SetIter m = Set_get_first_iter(minterms); !SetIter_is_end(m); m = SetIter_next(m)) {
          node_ptr letter = Set_get_member_at(minterms, m);
          if (!AutomataLabel_is_model(h->label, letter)) continue;
          for (SlistIter u = Slist_first(ic->transitions); !SlistIter_is_end(u); u = SlistIter_next(u)) {
            AutomataTransition_ptr tu = AUTOMATA_TRANSITION(SlistIter_element(u));
            if (!AutomataLabel_is_model(tu->label, letter)) continue;
            automaton_build_add(&b, e, automaton_build_image(&b, c, map_c, tu->dest_loc),
                                automaton_build_label(&b, letter));
          }
        }
        Set_release(minterms);
      }
      else {
        automata_error_unknown_algorithm(b.errmgr, algo);
      }
    }
    automaton_build_finish(&b, e);
  }
  AutomataAlgoChooser_destroy(chooser);
  AutomataLocMap_destroy(map_a);
  AutomataLocMap_destroy(map_c);
  return automaton_build_end_trimmed(&b);
}

/* ---------------------------------------------------------------- reverse */

Automaton_ptr automaton_reverse(AutomataManager_ptr manager, Automaton_ptr a)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  AutomataLoc_ptr init = automaton_build_initial(&b);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  if (ia != NULL) {
    automaton_build_set_final(&b, init, ia->final);
    AutomataLocMap_ptr map = AutomataLocMap_create();
    /* the image of A's initial location: the only accepting location
       besides the initial one, never made non-final */
    AutomataLoc_ptr f = automaton_build_new_loc(&b, true);
    AutomataLocMap_set(map, ia, f);
    Slist_push(b.worklist, ia);
    while (!Slist_is_empty(b.worklist)) {
      AutomataLoc_ptr p = AUTOMATA_LOC(Slist_pop(b.worklist));
      AutomataLoc_ptr image = automaton_build_image(&b, a, map, p);
      for (SlistIter it = Slist_first(p->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
        AutomataTransition_ptr e = AUTOMATA_TRANSITION(SlistIter_element(it));
        if (!automaton_build_has_image(&b, a, map, e->dest_loc)) Slist_push(b.worklist, e->dest_loc);
        AutomataLoc_ptr g = automaton_build_image(&b, a, map, e->dest_loc);
        automaton_build_add(&b, g, image, AutomataLabel_copy(e->label));
        if (e->dest_loc->final) {
          automaton_build_add(&b, init, image, AutomataLabel_copy(e->label));
          if (g != f) automaton_build_set_final(&b, g, false);
        }
      }
    }
    AutomataLocMap_destroy(map);
  }
  automaton_build_deinit(&b);
  Automaton_ptr result = Automaton_copy(manager, b.result);
  Automaton_destroy(b.result);
  return result;
}

/* --------------------------------------------------------------- is_empty */

/* The final-location list only shortens the answer: locations made final
   without the list are found by the search all the same. */
boolean automaton_is_empty(AutomataManager_ptr, Automaton_ptr a)
{
  AutomataLoc_ptr init = Automaton_get_initial_loc(a);
  if (init == NULL) return true;
  if (init->final) return false;
  std::vector<char> visited((size_t)ABSTRACT_AUTOMATON(a)->locations_num + 1, 0);
  std::vector<AutomataLoc_ptr> stack{init};
  visited[(size_t)init->id] = 1;
  while (!stack.empty()) {
    AutomataLoc_ptr x = stack.back();
    stack.pop_back();
    for (SlistIter it = Slist_first(x->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataLoc_ptr d = AUTOMATA_TRANSITION(SlistIter_element(it))->dest_loc;
      if (visited[(size_t)d->id]) continue;
      if (d->final) return false;
      visited[(size_t)d->id] = 1;
      stack.push_back(d);
    }
  }
  return true;
}

/* ------------------------------------------------------------- copy, trim */

Automaton_ptr automaton_copy(AutomataManager_ptr manager, Automaton_ptr a)
{
  AutomatonBuild b;
  automaton_build_init(&b, manager);
  automaton_build_copy_all(&b, a);
  automaton_build_deinit(&b);
  return b.result;
}

namespace {

/* Marks x useful and everything the predecessor lists lead back to. */
void trim_propagate(AutomataLocListTable_ptr preds, std::vector<char>& useful, AutomataLoc_ptr x)
{
  std::vector<AutomataLoc_ptr> stack{x};
  useful[(size_t)x->id] = 1;
  while (!stack.empty()) {
    AutomataLoc_ptr y = stack.back();
    stack.pop_back();
    Slist_ptr list = AutomataLocListTable_get_list(preds, y);
    for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
      AutomataLoc_ptr p = AUTOMATA_LOC(SlistIter_element(it));
      if (useful[(size_t)p->id]) continue;
      useful[(size_t)p->id] = 1;
      stack.push_back(p);
    }
  }
}

}  // namespace

Automaton_ptr automaton_trim(AutomataManager_ptr manager, Automaton_ptr a)
{
  const int n = ABSTRACT_AUTOMATON(a)->locations_num;
  std::vector<char> seen((size_t)n + 1, 0);
  std::vector<char> useful((size_t)n + 1, 0);
  AutomataLoc_ptr ia = Automaton_get_initial_loc(a);
  AutomataLocListTable_ptr preds = AutomataLocListTable_create(n);
  if (ia != NULL) {
    std::vector<AutomataLoc_ptr> stack{ia};
    while (!stack.empty()) {
      AutomataLoc_ptr s = stack.back();
      stack.pop_back();
      if (seen[(size_t)s->id]) continue;
      seen[(size_t)s->id] = 1;
      if (s->final && !useful[(size_t)s->id]) trim_propagate(preds, useful, s);
      for (SlistIter it = Slist_first(s->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
        AutomataLoc_ptr d = AUTOMATA_TRANSITION(SlistIter_element(it))->dest_loc;
        if (!seen[(size_t)d->id]) stack.push_back(d);
        else if (useful[(size_t)d->id] && !useful[(size_t)s->id]) trim_propagate(preds, useful, s);
        AutomataLocListTable_add(preds, d, s);
      }
    }
  }

  AutomatonBuild b;
  automaton_build_init(&b, manager);
  Automaton_ptr r = b.result;
  AutomataLoc_ptr init = automaton_build_initial(&b);
  if (ia != NULL) automaton_build_set_final(&b, init, ia->final);
  ABSTRACT_AUTOMATON(r)->type = ABSTRACT_AUTOMATON(a)->type;
  const boolean keep_complete = AutomataManager_get_keep_complete(manager);
  AutomataLoc_ptr sink = NULL;
  if (keep_complete) {
    r->complete = a->complete;
    sink = automaton_create_sink(manager, r);
    AbstractAutomaton_add_loc(ABSTRACT_AUTOMATON(r), sink);
    AbstractAutomaton_set_sink(ABSTRACT_AUTOMATON(r), sink);
  }
  else {
    r->complete = false;
  }
  if (ia != NULL && useful[(size_t)ia->id]) {
    AutomataLocMap_ptr map = AutomataLocMap_create();
    AutomataLocMap_set(map, ia, init);
    Slist_push(b.worklist, ia);
    while (!Slist_is_empty(b.worklist)) {
      AutomataLoc_ptr x = AUTOMATA_LOC(Slist_pop(b.worklist));
      AutomataLoc_ptr y = automaton_build_image(&b, a, map, x);
      AutomataLabel_ptr join = keep_complete ? automaton_build_label(&b, ExprMgr_false(b.exprs)) : NULL;
      for (SlistIter it = Slist_first(x->transitions); !SlistIter_is_end(it); it = SlistIter_next(it)) {
        AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
        if (!useful[(size_t)t->dest_loc->id]) continue;
        automaton_build_copy_transition(&b, a, map, t, y);
        if (join != NULL) {
          AutomataLabel_ptr joined = AutomataLabel_union(join, t->label);
          AutomataLabel_destroy(join);
          join = joined;
        }
      }
      if (join != NULL) {
        AutomataLabel_ptr rest = AutomataLabel_complement(join);
        AutomataLabel_destroy(join);
        if (AutomataLabel_is_sat(rest)) automaton_build_add(&b, y, sink, rest);
        else AutomataLabel_destroy(rest);
      }
    }
    AutomataLocMap_destroy(map);
  }
  else if (keep_complete) {
    /* nothing accepted: the initial location goes to the sink on every
       letter, so that the complete flag tells the truth */
    automaton_build_add(&b, init, sink, automaton_build_label(&b, ExprMgr_true(b.exprs)));
  }
  AutomataLocListTable_destroy(preds);
  automaton_build_deinit(&b);
  return r;
}
