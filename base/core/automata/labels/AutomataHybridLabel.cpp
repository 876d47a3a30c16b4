/* Hybrid labels. */
#include "base/core/automata/labels/AutomataHybridLabel.h"

#include <stdio.h>

#include "base/core/automata/automata.h"
#include "base/core/automata/labels/AutomataLabel_private.h"
#include "base/core/utils/node_types.h"
#include "kdd/util/util.h"

typedef struct AutomataHybridLabel_TAG {
  AutomataLabel __parent__; /* its expression caches the conjunction */
  node_ptr base_expr;
  Olist_ptr conjuncts;
  Olist_ptr extra_conjuncts;
} AutomataHybridLabel;

static void automata_hybrid_label_finalize(Object_ptr object, void* dummy);
static void automata_hybrid_label_set_expr(AutomataLabel_ptr self, node_ptr expr);

AutomataHybridLabel_ptr AutomataHybridLabel_create(void)
{
  AutomataHybridLabel_ptr self = ALLOC(AutomataHybridLabel, 1);
  AutomataLabel_ptr base = AUTOMATA_LABEL(self);
  automata_label_init(base);
  OBJECT(self)->finalize = automata_hybrid_label_finalize;
  base->label_type = AUTOMATA_HYBRID_LABEL;
  base->set_expr = automata_hybrid_label_set_expr;
  self->base_expr = Nil;
  self->conjuncts = Olist_create();
  self->extra_conjuncts = Olist_create();
  return self;
}

void AutomataHybridLabel_set_base_expr(AutomataHybridLabel_ptr self, node_ptr expr)
{
  AUTOMATA_LABEL(self)->expr = Nil;
  self->base_expr = expr;
}

void AutomataHybridLabel_add_conjunct(AutomataHybridLabel_ptr self, node_ptr expr)
{
  AUTOMATA_LABEL(self)->expr = Nil;
  Olist_append(self->conjuncts, expr);
}

void AutomataHybridLabel_add_extra_conjunct(AutomataHybridLabel_ptr self, node_ptr expr)
{
  AUTOMATA_LABEL(self)->expr = Nil;
  Olist_append(self->extra_conjuncts, expr);
}

node_ptr AutomataHybridLabel_get_base_expr(AutomataHybridLabel_ptr self) { return self->base_expr; }
Olist_ptr AutomataHybridLabel_get_conjuncts(AutomataHybridLabel_ptr self) { return self->conjuncts; }
Olist_ptr AutomataHybridLabel_get_extra_conjuncts(AutomataHybridLabel_ptr self)
{
  return self->extra_conjuncts;
}

node_ptr AutomataHybridLabel_get_expr(AutomataHybridLabel_ptr self, NodeMgr_ptr nodemgr)
{
  AutomataLabel_ptr base = AUTOMATA_LABEL(self);
  if (base->expr != Nil) return base->expr;
  node_ptr e = self->base_expr;
  for (Oiter it = Olist_first(self->conjuncts); !Oiter_is_end(it); it = Oiter_next(it)) {
    e = NodeMgr_find_node(nodemgr, AND, e, NODE_PTR(Oiter_element(it)));
  }
  for (Oiter it = Olist_first(self->extra_conjuncts); !Oiter_is_end(it); it = Oiter_next(it)) {
    e = NodeMgr_find_node(nodemgr, AND, e, NODE_PTR(Oiter_element(it)));
  }
  base->expr = e;
  return e;
}

static void automata_hybrid_label_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataHybridLabel_ptr self = AUTOMATA_HYBRID_LABEL_PTR(object);
  Olist_destroy(self->conjuncts);
  Olist_destroy(self->extra_conjuncts);
  automata_label_deinit(AUTOMATA_LABEL(self));
  FREE(self);
}

static void automata_hybrid_label_set_expr(AutomataLabel_ptr, node_ptr)
{
  fprintf(stdout, "expression member of an Hybrid Label must not be set directly.\n");
  AUTOMATA_UNREACHABLE("core/automata/labels/AutomataHybridLabel",
                       "automata_hybrid_label_set_expr");
}
