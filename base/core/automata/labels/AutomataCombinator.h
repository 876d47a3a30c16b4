/* Combinators split the labels leaving a set of locations into disjoint
   cells. The input is a set of pairs CONS(label, destination location)
   (nodes made with NodeMgr_new_node, left to the caller); the result is a
   new set of new pairs CONS(label, AutomataLocSet) whose labels are
   pairwise disjoint, cover every letter of some input label, and carry
   exactly the destinations whose labels contain them; the cell outside
   all labels carries the empty location set. The caller frees the result
   pairs (NodeMgr_free_node), their labels and their sets. */
#ifndef TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATACOMBINATOR_H
#define TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATACOMBINATOR_H

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/Set.h"

typedef struct AutomataCombinator_TAG* AutomataCombinator_ptr;
#define AUTOMATA_COMBINATOR(x) ((AutomataCombinator_ptr)(x))

AutomataCombinator_ptr AutomataCombinator_create(KavloEnv_ptr env);
AutomataCombinator_ptr AutomataBddCombinator_create(KavloEnv_ptr env);
void AutomataCombinator_destroy(AutomataCombinator_ptr self);
/* -1 for the base combinator, 0 for the BDD one. */
int AutomataCombinator_get_type(AutomataCombinator_ptr self);
Set_t AutomataCombinator_combine(AutomataCombinator_ptr self, Set_t pairs);

/* The combinator of a label type: type 0 a BDD combinator over the
   encoding's environment; type 1 is not available (ends the process);
   any other type is an internal error. */
AutomataCombinator_ptr automata_create_combinator(int label_type, BddEnc_ptr enc);

#endif
