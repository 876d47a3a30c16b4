/* Layout of AutomataLabel and the routines of derived label classes. */
#ifndef TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATALABEL_PRIVATE_H
#define TESK_BASE_CORE_AUTOMATA_LABELS_AUTOMATALABEL_PRIVATE_H

#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/utils/Object_private.h"

typedef struct AutomataLabel_TAG {
  Object __parent__;

  int label_type;
  node_ptr expr; /* the label's expression, or null */

  void (*set_expr)(AutomataLabel_ptr self, node_ptr expr);
  node_ptr (*get_expr)(AutomataLabel_ptr self);
  int (*get_type)(AutomataLabel_ptr self);
  boolean (*is_sat)(AutomataLabel_ptr self);
  boolean (*is_model)(AutomataLabel_ptr self, node_ptr expr);
  boolean (*is_true)(AutomataLabel_ptr self);
  boolean (*is_equivalent)(AutomataLabel_ptr self, AutomataLabel_ptr other);
  boolean (*is_contained)(AutomataLabel_ptr self, AutomataLabel_ptr other);
  AutomataLabel_ptr (*intersection)(AutomataLabel_ptr self, AutomataLabel_ptr other);
  AutomataLabel_ptr (*union_)(AutomataLabel_ptr self, AutomataLabel_ptr other);
  AutomataLabel_ptr (*complement)(AutomataLabel_ptr self);
  Set_t (*get_support)(AutomataLabel_ptr self);
  AutomataLabel_ptr (*copy)(AutomataLabel_ptr self);
  void (*print)(AutomataLabel_ptr self, KavloEnv_ptr env, FILE* file);
} AutomataLabel;

/* Fills the base record (type -1 until a derived class sets it, no
   expression) with the default operations. */
void automata_label_init(AutomataLabel_ptr self);
void automata_label_deinit(AutomataLabel_ptr self);

/* The default operations. */
void automata_label_set_expr(AutomataLabel_ptr self, node_ptr expr);
node_ptr automata_label_get_expr(AutomataLabel_ptr self);
int automata_label_get_type(AutomataLabel_ptr self);
void automata_label_print(AutomataLabel_ptr self, KavloEnv_ptr env, FILE* file);

#endif
