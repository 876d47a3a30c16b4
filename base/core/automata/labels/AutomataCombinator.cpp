/* Combinators: the partition of labels into disjoint cells. */
#include "base/core/automata/labels/AutomataCombinator.h"

#include <stdio.h>

#include "base/core/automata/automata.h"
#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/automata/utils/AutomataLocSet.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/node_types.h"
#include "kdd/util/util.h"

typedef struct AutomataCombinator_TAG {
  EnvObject __parent__;
  int type;
  Set_t (*combine)(AutomataCombinator_ptr self, Set_t pairs);
} AutomataCombinator;

static void automata_combinator_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  env_object_deinit(ENV_OBJECT(object));
  FREE(object);
}

static void automata_bdd_combinator_finalize(Object_ptr object, void* dummy)
{
  automata_combinator_finalize(object, dummy);
}

/* The partition of the pairs from the iterator to the end. */
static Set_t partition_from(AutomataCombinator_ptr self, Set_t pairs, SetIter iter)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  Set_t result = Set_make_empty();
  if (SetIter_is_end(iter)) return result;
  node_ptr pair = Set_get_member_at(pairs, iter);
  AutomataLabel_ptr a = (AutomataLabel_ptr)node_get_left(pair);
  AutomataLoc_ptr d = AUTOMATA_LOC(node_get_right(pair));
  SetIter next = SetIter_next(iter);
  if (SetIter_is_end(next)) {
    AutomataLocSet_ptr with_d = AutomataLocSet_create(env);
    AutomataLocSet_add_loc(with_d, d);
    result = Set_add_member(result, NodeMgr_new_node(nodes, CONS, NODE_PTR(AutomataLabel_copy(a)),
                                                     NODE_PTR(with_d)));
    result = Set_add_member(result, NodeMgr_new_node(nodes, CONS, NODE_PTR(AutomataLabel_complement(a)),
                                                     NODE_PTR(AutomataLocSet_create(env))));
    return result;
  }
  Set_t rest = partition_from(self, pairs, next);
  AutomataLabel_ptr not_a = AutomataLabel_complement(a);
  for (SetIter it = Set_get_first_iter(rest); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr cell = Set_get_member_at(rest, it);
    AutomataLabel_ptr label = (AutomataLabel_ptr)node_get_left(cell);
    AutomataLocSet_ptr locs = AUTOMATA_LOC_SET(node_get_right(cell));
    AutomataLabel_ptr i = AutomataLabel_intersection(label, a);
    if (AutomataLabel_is_sat(i)) {
      AutomataLocSet_ptr with_d = AutomataLocSet_copy(locs);
      AutomataLocSet_add_loc(with_d, d);
      result = Set_add_member(result, NodeMgr_new_node(nodes, CONS, NODE_PTR(i), NODE_PTR(with_d)));
    }
    else {
      AutomataLabel_destroy(i);
    }
    AutomataLabel_ptr j = AutomataLabel_intersection(label, not_a);
    if (AutomataLabel_is_sat(j)) {
      result = Set_add_member(result, NodeMgr_new_node(nodes, CONS, NODE_PTR(j), NODE_PTR(locs)));
    }
    else {
      AutomataLabel_destroy(j);
      AutomataLocSet_destroy(locs);
    }
    AutomataLabel_destroy(label);
    NodeMgr_free_node(nodes, cell);
  }
  AutomataLabel_destroy(not_a);
  Set_release(rest);
  return result;
}

static Set_t automata_combinator_combine(AutomataCombinator_ptr self, Set_t pairs)
{
  return partition_from(self, pairs, Set_get_first_iter(pairs));
}

static void automata_combinator_init(AutomataCombinator_ptr self, KavloEnv_ptr env)
{
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = automata_combinator_finalize;
  self->type = -1;
  self->combine = automata_combinator_combine;
}

AutomataCombinator_ptr AutomataCombinator_create(KavloEnv_ptr env)
{
  AutomataCombinator_ptr self = ALLOC(AutomataCombinator, 1);
  automata_combinator_init(self, env);
  return self;
}

AutomataCombinator_ptr AutomataBddCombinator_create(KavloEnv_ptr env)
{
  AutomataCombinator_ptr self = AutomataCombinator_create(env);
  OBJECT(self)->finalize = automata_bdd_combinator_finalize;
  self->type = 0;
  return self;
}

void AutomataCombinator_destroy(AutomataCombinator_ptr self) { Object_destroy(OBJECT(self), NULL); }
int AutomataCombinator_get_type(AutomataCombinator_ptr self) { return self->type; }
Set_t AutomataCombinator_combine(AutomataCombinator_ptr self, Set_t pairs)
{
  return self->combine(self, pairs);
}

AutomataCombinator_ptr automata_create_combinator(int label_type, BddEnc_ptr enc)
{
  if (label_type == AUTOMATA_BDD_LABEL) {
    return AutomataBddCombinator_create(EnvObject_get_environment(ENV_OBJECT(enc)));
  }
  if (label_type == AUTOMATA_HYBRID_LABEL) {
    fprintf(stdout, "Feature not available.\n");
    AUTOMATA_UNREACHABLE("core/automata/automata_label_creator", "automata_create_combinator");
  }
  automata_error_unknown_label_type(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(enc))),
                                    label_type);
}
