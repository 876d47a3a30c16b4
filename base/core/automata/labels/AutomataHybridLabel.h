/* Hybrid labels (label type 1): a base expression and two lists of
   conjuncts, for the hybrid automata of the extension layer. They offer no
   boolean operation: only the conjunction of their parts. */
#ifndef TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATAHYBRIDLABEL_H
#define TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATAHYBRIDLABEL_H

#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/Olist.h"

typedef struct AutomataHybridLabel_TAG* AutomataHybridLabel_ptr;
#define AUTOMATA_HYBRID_LABEL_PTR(x) ((AutomataHybridLabel_ptr)(x))

AutomataHybridLabel_ptr AutomataHybridLabel_create(void);
/* The setters clear the cached conjunction. */
void AutomataHybridLabel_set_base_expr(AutomataHybridLabel_ptr self, node_ptr expr);
void AutomataHybridLabel_add_conjunct(AutomataHybridLabel_ptr self, node_ptr expr);
void AutomataHybridLabel_add_extra_conjunct(AutomataHybridLabel_ptr self, node_ptr expr);
node_ptr AutomataHybridLabel_get_base_expr(AutomataHybridLabel_ptr self);
/* The lists belong to the label. */
Olist_ptr AutomataHybridLabel_get_conjuncts(AutomataHybridLabel_ptr self);
Olist_ptr AutomataHybridLabel_get_extra_conjuncts(AutomataHybridLabel_ptr self);
/* AND(...AND(AND(base, c1), c2)..., then the extra conjuncts), shared
   nodes without simplification; cached until the next change. */
node_ptr AutomataHybridLabel_get_expr(AutomataHybridLabel_ptr self, NodeMgr_ptr nodemgr);

#endif
