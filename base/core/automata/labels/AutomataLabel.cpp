/* The abstract label and the dispatchers of the label operations. */
#include "base/core/automata/labels/AutomataLabel_private.h"

#include "base/core/automata/automata.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/automata/labels/AutomataHybridLabel.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

#define LABEL_SOURCE "core/automata/labels/AutomataLabel"

static void automata_label_finalize(Object_ptr object, void* dummy);
static boolean automata_label_is_sat(AutomataLabel_ptr self);
static boolean automata_label_is_model(AutomataLabel_ptr self, node_ptr expr);
static boolean automata_label_is_true(AutomataLabel_ptr self);
static boolean automata_label_is_equivalent(AutomataLabel_ptr self, AutomataLabel_ptr other);
static boolean automata_label_is_contained(AutomataLabel_ptr self, AutomataLabel_ptr other);
static AutomataLabel_ptr automata_label_intersection(AutomataLabel_ptr self,
                                                     AutomataLabel_ptr other);
static AutomataLabel_ptr automata_label_union(AutomataLabel_ptr self, AutomataLabel_ptr other);
static AutomataLabel_ptr automata_label_complement(AutomataLabel_ptr self);
static Set_t automata_label_get_support(AutomataLabel_ptr self);
static AutomataLabel_ptr automata_label_copy(AutomataLabel_ptr self);

AutomataLabel_ptr AutomataLabel_create_abstract(void)
{
  AutomataLabel_ptr self = ALLOC(AutomataLabel, 1);
  automata_label_init(self);
  return self;
}

AutomataLabel_ptr AutomataLabel_create_abstract_with_expr(node_ptr expr)
{
  AutomataLabel_ptr self = AutomataLabel_create_abstract();
  self->expr = expr;
  return self;
}

void AutomataLabel_destroy(AutomataLabel_ptr self)
{
  AUTOMATA_LABEL_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void AutomataLabel_set_expr(AutomataLabel_ptr self, node_ptr expr) { self->set_expr(self, expr); }
node_ptr AutomataLabel_get_expr(AutomataLabel_ptr self) { return self->get_expr(self); }
int AutomataLabel_get_type(AutomataLabel_ptr self) { return self->get_type(self); }
boolean AutomataLabel_is_sat(AutomataLabel_ptr self) { return self->is_sat(self); }
boolean AutomataLabel_is_model(AutomataLabel_ptr self, node_ptr expr)
{
  return self->is_model(self, expr);
}
boolean AutomataLabel_is_true(AutomataLabel_ptr self) { return self->is_true(self); }
boolean AutomataLabel_is_equivalent(AutomataLabel_ptr self, AutomataLabel_ptr other)
{
  return self->is_equivalent(self, other);
}
boolean AutomataLabel_is_contained(AutomataLabel_ptr self, AutomataLabel_ptr other)
{
  return self->is_contained(self, other);
}
AutomataLabel_ptr AutomataLabel_intersection(AutomataLabel_ptr self, AutomataLabel_ptr other)
{
  return self->intersection(self, other);
}
AutomataLabel_ptr AutomataLabel_union(AutomataLabel_ptr self, AutomataLabel_ptr other)
{
  return self->union_(self, other);
}
AutomataLabel_ptr AutomataLabel_complement(AutomataLabel_ptr self) { return self->complement(self); }
Set_t AutomataLabel_get_support(AutomataLabel_ptr self) { return self->get_support(self); }
AutomataLabel_ptr AutomataLabel_copy(AutomataLabel_ptr self) { return self->copy(self); }
void AutomataLabel_print(AutomataLabel_ptr self, KavloEnv_ptr env, FILE* file)
{
  self->print(self, env, file);
}

AutomataLabel_ptr automata_label_new_by_type(int label_type, BddEnc_ptr enc)
{
  switch (label_type) {
  case AUTOMATA_BDD_LABEL: return AUTOMATA_LABEL(AutomataBddLabel_create(enc));
  case AUTOMATA_HYBRID_LABEL: return AUTOMATA_LABEL(AutomataHybridLabel_create());
  default:
    if (enc == NULL) AUTOMATA_UNREACHABLE("core/automata/automata_label_creator",
                                          "automata_label_new_by_type");
    automata_error_unknown_label_type(
        ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(enc))), label_type);
  }
}

AutomataLabel_ptr AutomataLabel_create(int label_type, BddEnc_ptr enc, node_ptr expr)
{
  AutomataLabel_ptr self = automata_label_new_by_type(label_type, enc);
  AutomataLabel_set_expr(self, expr);
  return self;
}

/* ---------------------------------------------------------------- private */

void automata_label_init(AutomataLabel_ptr self)
{
  object_init(OBJECT(self));
  OBJECT(self)->finalize = automata_label_finalize;
  self->label_type = -1;
  self->expr = Nil;
  self->set_expr = automata_label_set_expr;
  self->get_expr = automata_label_get_expr;
  self->get_type = automata_label_get_type;
  self->is_sat = automata_label_is_sat;
  self->is_model = automata_label_is_model;
  self->is_true = automata_label_is_true;
  self->is_equivalent = automata_label_is_equivalent;
  self->is_contained = automata_label_is_contained;
  self->intersection = automata_label_intersection;
  self->union_ = automata_label_union;
  self->complement = automata_label_complement;
  self->get_support = automata_label_get_support;
  self->copy = automata_label_copy;
  self->print = automata_label_print;
}

void automata_label_deinit(AutomataLabel_ptr self)
{
  self->expr = Nil;
  object_deinit(OBJECT(self));
}

void automata_label_set_expr(AutomataLabel_ptr self, node_ptr expr) { self->expr = expr; }
node_ptr automata_label_get_expr(AutomataLabel_ptr self) { return self->expr; }
int automata_label_get_type(AutomataLabel_ptr self) { return self->label_type; }

void automata_label_print(AutomataLabel_ptr self, KavloEnv_ptr env, FILE* file)
{
  if (file == NULL) automata_error_null_file(ErrorMgr_get(env));
  MasterPrinter_fprint_node(MasterPrinter_get(env), file, AutomataLabel_get_expr(self));
}

static void automata_label_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataLabel_ptr self = AUTOMATA_LABEL(object);
  automata_label_deinit(self);
  FREE(self);
}

static boolean automata_label_is_sat(AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_is_sat");
}
static boolean automata_label_is_model(AutomataLabel_ptr, node_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_is_model");
}
static boolean automata_label_is_true(AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_is_true");
}
static boolean automata_label_is_equivalent(AutomataLabel_ptr, AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_is_equivalent");
}
static boolean automata_label_is_contained(AutomataLabel_ptr, AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_is_contained");
}
static AutomataLabel_ptr automata_label_intersection(AutomataLabel_ptr, AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_intersection");
}
static AutomataLabel_ptr automata_label_union(AutomataLabel_ptr, AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_union");
}
static AutomataLabel_ptr automata_label_complement(AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_complement");
}
static Set_t automata_label_get_support(AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_get_support");
}
static AutomataLabel_ptr automata_label_copy(AutomataLabel_ptr)
{
  AUTOMATA_UNREACHABLE(LABEL_SOURCE, "automata_label_copy");
}
