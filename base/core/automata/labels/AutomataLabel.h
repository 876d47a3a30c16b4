/* Labels of automaton transitions: a boolean condition over the variables
   of the model that the letter read on the transition must satisfy.

   AutomataLabel is abstract; the BDD label implements every operation with
   the BDD encoding of the model, the hybrid label only holds a conjunction
   of expressions. Each operation returning a label returns a new one owned
   by the caller; get_support returns a new set owned by the caller. */
#ifndef TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATALABEL_H
#define TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATALABEL_H

#include <stdio.h>

#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/defs.h"

typedef struct AutomataLabel_TAG* AutomataLabel_ptr;
#define AUTOMATA_LABEL(x) ((AutomataLabel_ptr)(x))
#define AUTOMATA_LABEL_CHECK_INSTANCE(x) core_assert(AUTOMATA_LABEL(x) != NULL)

/* Abstract labels: the default operations, the pure ones ending the
   process. */
AutomataLabel_ptr AutomataLabel_create_abstract(void);
AutomataLabel_ptr AutomataLabel_create_abstract_with_expr(node_ptr expr);
void AutomataLabel_destroy(AutomataLabel_ptr self);

void AutomataLabel_set_expr(AutomataLabel_ptr self, node_ptr expr);
node_ptr AutomataLabel_get_expr(AutomataLabel_ptr self);
int AutomataLabel_get_type(AutomataLabel_ptr self);
/* Some letter satisfies the label. */
boolean AutomataLabel_is_sat(AutomataLabel_ptr self);
/* The label and the expression have a common letter. */
boolean AutomataLabel_is_model(AutomataLabel_ptr self, node_ptr expr);
/* Every letter satisfies the label. */
boolean AutomataLabel_is_true(AutomataLabel_ptr self);
boolean AutomataLabel_is_equivalent(AutomataLabel_ptr self, AutomataLabel_ptr other);
/* Every letter of the label satisfies other. */
boolean AutomataLabel_is_contained(AutomataLabel_ptr self, AutomataLabel_ptr other);
AutomataLabel_ptr AutomataLabel_intersection(AutomataLabel_ptr self, AutomataLabel_ptr other);
AutomataLabel_ptr AutomataLabel_union(AutomataLabel_ptr self, AutomataLabel_ptr other);
AutomataLabel_ptr AutomataLabel_complement(AutomataLabel_ptr self);
Set_t AutomataLabel_get_support(AutomataLabel_ptr self);
AutomataLabel_ptr AutomataLabel_copy(AutomataLabel_ptr self);
/* The expression with the wff printer; a null file is an internal error. */
void AutomataLabel_print(AutomataLabel_ptr self, KavloEnv_ptr env, FILE* file);

/* A label of the type (0 BDD over the encoding, 1 hybrid); any other type
   is an internal error. */
AutomataLabel_ptr automata_label_new_by_type(int label_type, BddEnc_ptr enc);
/* automata_label_new_by_type, then set_expr (which ends the process for a
   hybrid label). */
AutomataLabel_ptr AutomataLabel_create(int label_type, BddEnc_ptr enc, node_ptr expr);

#endif
