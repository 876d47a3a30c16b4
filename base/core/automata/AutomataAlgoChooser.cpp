/* The chooser of the combining algorithm. */
#include "base/core/automata/AutomataAlgoChooser.h"

#include <math.h>

#include "base/core/automata/automata.h"
#include "kdd/util/util.h"

AutomataAlgoChooser_ptr AutomataAlgoChooser_create(AutomataManager_ptr manager)
{
  AutomataAlgoChooser_ptr self = ALLOC(AutomataAlgoChooser, 1);
  self->manager = manager;
  self->initialised = 0;
  self->count = 0;
  self->extra_support = Set_make_empty();
  self->support = Set_make_empty();
  return self;
}

void AutomataAlgoChooser_destroy(AutomataAlgoChooser_ptr self)
{
  Set_release(self->support);
  Set_release(self->extra_support);
  FREE(self);
}

static bool computes_support(AutomataAlgoChooser_ptr self)
{
  const int t = AutomataManager_get_algorithm_type(self->manager);
  return t == AUTOMATA_ALGO_ALPHABET || t == AUTOMATA_ALGO_HEURISTIC;
}

void AutomataAlgoChooser_fix_location(AutomataAlgoChooser_ptr self, AutomataLoc_ptr loc)
{
  if (!computes_support(self)) return;
  Set_release(self->extra_support);
  self->extra_support = Set_copy(AutomataLoc_get_support(loc));
  self->count = AutomataLoc_get_transitions_num(loc);
  self->initialised = 1;
}

/* Starts a new support from the fixed one. */
static void support_restart(AutomataAlgoChooser_ptr self)
{
  Set_release(self->support);
  self->support = Set_make_empty();
  if (self->initialised) self->support = Set_union(self->support, self->extra_support);
}

static int decide(AutomataAlgoChooser_ptr self, double threshold)
{
  const int t = AutomataManager_get_algorithm_type(self->manager);
  if (t != AUTOMATA_ALGO_HEURISTIC) return t;
  const double minterms = pow(2.0, (double)Set_get_size(self->support));
  return minterms > threshold ? AUTOMATA_ALGO_TRANSITIONS : AUTOMATA_ALGO_ALPHABET;
}

int AutomataAlgoChooser_choose_pair(AutomataAlgoChooser_ptr self, AutomataLoc_ptr a, AutomataLoc_ptr b)
{
  if (!computes_support(self)) return decide(self, 0.0);
  support_restart(self);
  self->support = Set_union(self->support, AutomataLoc_get_support(a));
  self->support = Set_union(self->support, AutomataLoc_get_support(b));
  double n = self->initialised ? (double)self->count + 1.0
                               : (double)(AutomataLoc_get_transitions_num(a) +
                                          AutomataLoc_get_transitions_num(b));
  return decide(self, n * n);
}

int AutomataAlgoChooser_choose_set(AutomataAlgoChooser_ptr self, AutomataLocSet_ptr locs)
{
  if (!computes_support(self)) return decide(self, 0.0);
  support_restart(self);
  int count = 0;
  for (SetIter it = AutomataLocSet_get_first_iter(locs); !SetIter_is_end(it); it = SetIter_next(it)) {
    AutomataLoc_ptr loc = AutomataLocSet_get_loc_at(locs, it);
    self->support = Set_union(self->support, AutomataLoc_get_support(loc));
    count += AutomataLoc_get_transitions_num(loc);
  }
  double n = self->initialised ? (double)self->count + 1.0 : (double)count;
  return decide(self, n * n);
}

int AutomataAlgoChooser_choose_transition(AutomataAlgoChooser_ptr self, AutomataTransition_ptr t)
{
  if (!computes_support(self)) return decide(self, 0.0);
  support_restart(self);
  Set_t label_support = AutomataLabel_get_support(AutomataTransition_get_label(t));
  self->support = Set_union(self->support, label_support);
  Set_release(label_support);
  double threshold = 1.0;
  if (self->initialised) threshold = ((double)self->count + 1.0) * ((double)self->count + 1.0);
  return decide(self, threshold);
}

Set_t AutomataAlgoChooser_get_support(AutomataAlgoChooser_ptr self) { return self->support; }
