/* Labels held as BDDs of the model's BDD encoding (label type 0). The
   label keeps its expression beside the BDD; a label made from a BDD alone
   computes its expression when first asked. */
#ifndef TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATABDDLABEL_H
#define TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATABDDLABEL_H

#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/bdd/BddEnc.h"

typedef struct AutomataBddLabel_TAG* AutomataBddLabel_ptr;
#define AUTOMATA_BDD_LABEL_PTR(x) ((AutomataBddLabel_ptr)(x))
#define AUTOMATA_BDD_LABEL_CHECK_INSTANCE(x) core_assert(AUTOMATA_BDD_LABEL_PTR(x) != NULL)

/* No expression and no BDD; the encoding is not owned. */
AutomataBddLabel_ptr AutomataBddLabel_create(BddEnc_ptr enc);
AutomataBddLabel_ptr AutomataBddLabel_create_from_expr(BddEnc_ptr enc, node_ptr expr);
/* Holds a new reference of the BDD. */
AutomataBddLabel_ptr AutomataBddLabel_create_from_bdd(BddEnc_ptr enc, bdd_ptr bdd);
/* Releases the held BDD and holds a new reference of the given one; the
   expression stays. */
void AutomataBddLabel_set_bdd(AutomataBddLabel_ptr self, bdd_ptr bdd);
/* A new reference of the held BDD (the label must hold one), freed by the
   caller with bdd_free. */
bdd_ptr AutomataBddLabel_get_bdd(AutomataBddLabel_ptr self);
BddEnc_ptr AutomataBddLabel_get_enc(AutomataBddLabel_ptr self);

#endif
