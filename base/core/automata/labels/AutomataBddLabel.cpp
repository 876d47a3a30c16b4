/* BDD labels. */
#include "base/core/automata/labels/AutomataBddLabel.h"

#include "base/core/automata/automata.h"
#include "base/core/automata/labels/AutomataLabel_private.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

typedef struct AutomataBddLabel_TAG {
  AutomataLabel __parent__;
  BddEnc_ptr enc; /* not owned */
  bdd_ptr bdd;    /* owned, null until set */
} AutomataBddLabel;

static void automata_bdd_label_finalize(Object_ptr object, void* dummy);
static void automata_bdd_label_set_expr(AutomataLabel_ptr self, node_ptr expr);
static node_ptr automata_bdd_label_get_expr(AutomataLabel_ptr self);
static boolean automata_bdd_label_is_sat(AutomataLabel_ptr self);
static boolean automata_bdd_label_is_model(AutomataLabel_ptr self, node_ptr expr);
static boolean automata_bdd_label_is_true(AutomataLabel_ptr self);
static boolean automata_bdd_label_is_equivalent(AutomataLabel_ptr self, AutomataLabel_ptr other);
static boolean automata_bdd_label_is_contained(AutomataLabel_ptr self, AutomataLabel_ptr other);
static AutomataLabel_ptr automata_bdd_label_intersection(AutomataLabel_ptr self,
                                                         AutomataLabel_ptr other);
static AutomataLabel_ptr automata_bdd_label_union(AutomataLabel_ptr self,
                                                  AutomataLabel_ptr other);
static AutomataLabel_ptr automata_bdd_label_complement(AutomataLabel_ptr self);
static Set_t automata_bdd_label_get_support(AutomataLabel_ptr self);
static AutomataLabel_ptr automata_bdd_label_copy(AutomataLabel_ptr self);
static void automata_bdd_label_print(AutomataLabel_ptr self, KavloEnv_ptr env, FILE* file);

static KavloEnv_ptr label_env(AutomataBddLabel_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->enc));
}
static DDMgr_ptr label_dd(AutomataBddLabel_ptr self) { return BddEnc_get_dd_manager(self->enc); }
static ExprMgr_ptr label_exprs(AutomataBddLabel_ptr self) { return ExprMgr_get(label_env(self)); }

AutomataBddLabel_ptr AutomataBddLabel_create(BddEnc_ptr enc)
{
  AutomataBddLabel_ptr self = ALLOC(AutomataBddLabel, 1);
  AutomataLabel_ptr base = AUTOMATA_LABEL(self);
  automata_label_init(base);
  OBJECT(self)->finalize = automata_bdd_label_finalize;
  base->label_type = AUTOMATA_BDD_LABEL;
  base->set_expr = automata_bdd_label_set_expr;
  base->get_expr = automata_bdd_label_get_expr;
  base->is_sat = automata_bdd_label_is_sat;
  base->is_model = automata_bdd_label_is_model;
  base->is_true = automata_bdd_label_is_true;
  base->is_equivalent = automata_bdd_label_is_equivalent;
  base->is_contained = automata_bdd_label_is_contained;
  base->intersection = automata_bdd_label_intersection;
  base->union_ = automata_bdd_label_union;
  base->complement = automata_bdd_label_complement;
  base->get_support = automata_bdd_label_get_support;
  base->copy = automata_bdd_label_copy;
  base->print = automata_bdd_label_print;
  self->enc = enc;
  self->bdd = NULL;
  return self;
}

AutomataBddLabel_ptr AutomataBddLabel_create_from_expr(BddEnc_ptr enc, node_ptr expr)
{
  AutomataBddLabel_ptr self = AutomataBddLabel_create(enc);
  AutomataLabel_set_expr(AUTOMATA_LABEL(self), expr);
  return self;
}

AutomataBddLabel_ptr AutomataBddLabel_create_from_bdd(BddEnc_ptr enc, bdd_ptr bdd)
{
  AutomataBddLabel_ptr self = AutomataBddLabel_create(enc);
  AutomataBddLabel_set_bdd(self, bdd);
  return self;
}

void AutomataBddLabel_set_bdd(AutomataBddLabel_ptr self, bdd_ptr bdd)
{
  if (self->bdd != NULL) bdd_free(label_dd(self), self->bdd);
  self->bdd = bdd_dup(bdd);
}

bdd_ptr AutomataBddLabel_get_bdd(AutomataBddLabel_ptr self)
{
  core_assert(self->bdd != NULL);
  return bdd_dup(self->bdd);
}

BddEnc_ptr AutomataBddLabel_get_enc(AutomataBddLabel_ptr self) { return self->enc; }

/* ---------------------------------------------------------------- private */

static void automata_bdd_label_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(object);
  if (self->bdd != NULL) bdd_free(label_dd(self), self->bdd);
  self->bdd = NULL;
  automata_label_deinit(AUTOMATA_LABEL(self));
  FREE(self);
}

static void automata_bdd_label_set_expr(AutomataLabel_ptr base, node_ptr expr)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  base->expr = expr;
  if (self->bdd != NULL) bdd_free(label_dd(self), self->bdd);
  self->bdd = BddEnc_expr_to_bdd(self->enc, expr, Nil);
}

static node_ptr automata_bdd_label_get_expr(AutomataLabel_ptr base)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  if (base->expr == Nil && self->bdd != NULL) {
    base->expr = BddEnc_bdd_to_expr(self->enc, self->bdd);
  }
  return base->expr;
}

static boolean automata_bdd_label_is_sat(AutomataLabel_ptr base)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  return bdd_isnot_false(label_dd(self), self->bdd) ? true : false;
}

static boolean automata_bdd_label_is_model(AutomataLabel_ptr base, node_ptr expr)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  DDMgr_ptr dd = label_dd(self);
  bdd_ptr e = BddEnc_expr_to_bdd(self->enc, expr, Nil);
  bdd_ptr both = bdd_and(dd, e, self->bdd);
  const boolean result = bdd_isnot_false(dd, both) ? true : false;
  bdd_free(dd, both);
  bdd_free(dd, e);
  return result;
}

static boolean automata_bdd_label_is_true(AutomataLabel_ptr base)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  return bdd_is_true(label_dd(self), self->bdd) ? true : false;
}

static boolean automata_bdd_label_is_equivalent(AutomataLabel_ptr base, AutomataLabel_ptr other)
{
  return AUTOMATA_BDD_LABEL_PTR(base)->bdd == AUTOMATA_BDD_LABEL_PTR(other)->bdd;
}

static boolean automata_bdd_label_is_contained(AutomataLabel_ptr base, AutomataLabel_ptr other)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  return bdd_entailed(label_dd(self), self->bdd, AUTOMATA_BDD_LABEL_PTR(other)->bdd) ? true
                                                                                      : false;
}

/* A new label over the encoding holding the expression and taking the
   reference of the BDD. */
static AutomataLabel_ptr bdd_label_make(AutomataBddLabel_ptr self, node_ptr expr, bdd_ptr bdd)
{
  AutomataBddLabel_ptr result = AutomataBddLabel_create(self->enc);
  AUTOMATA_LABEL(result)->expr = expr;
  result->bdd = bdd;
  return AUTOMATA_LABEL(result);
}

/* The combined expressions are made from the operands' expressions; an
   operand made from a BDD alone gets its expression from the BDD first. */
static AutomataLabel_ptr automata_bdd_label_intersection(AutomataLabel_ptr base,
                                                         AutomataLabel_ptr other)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  node_ptr expr = ExprMgr_and(label_exprs(self), AutomataLabel_get_expr(base),
                              AutomataLabel_get_expr(other));
  return bdd_label_make(self, expr,
                        bdd_and(label_dd(self), self->bdd, AUTOMATA_BDD_LABEL_PTR(other)->bdd));
}

static AutomataLabel_ptr automata_bdd_label_union(AutomataLabel_ptr base, AutomataLabel_ptr other)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  node_ptr expr = ExprMgr_or(label_exprs(self), AutomataLabel_get_expr(base),
                             AutomataLabel_get_expr(other));
  return bdd_label_make(self, expr,
                        bdd_or(label_dd(self), self->bdd, AUTOMATA_BDD_LABEL_PTR(other)->bdd));
}

static AutomataLabel_ptr automata_bdd_label_complement(AutomataLabel_ptr base)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  node_ptr expr = ExprMgr_not(label_exprs(self), AutomataLabel_get_expr(base));
  return bdd_label_make(self, expr, bdd_not(label_dd(self), self->bdd));
}

static void support_walk(node_ptr expr, Set_t* support)
{
  if (expr == Nil) return;
  switch (node_get_type(expr)) {
  case TRUEEXP:
  case FALSEEXP: return;
  case AND:
    support_walk(node_get_left(expr), support);
    support_walk(node_get_right(expr), support);
    return;
  default: /* a variable, its whole name: m.x is not x */
    *support = Set_add_member(*support, expr);
  }
}

static Set_t automata_bdd_label_get_support(AutomataLabel_ptr base)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  Set_t support = Set_make_empty();
  if (self->bdd == NULL) return support;
  DDMgr_ptr dd = label_dd(self);
  bdd_ptr cube = bdd_support(dd, self->bdd);
  node_ptr expr = BddEnc_bdd_to_expr(self->enc, cube);
  bdd_free(dd, cube);
  support_walk(expr, &support);
  return support;
}

static AutomataLabel_ptr automata_bdd_label_copy(AutomataLabel_ptr base)
{
  AutomataBddLabel_ptr self = AUTOMATA_BDD_LABEL_PTR(base);
  return bdd_label_make(self, base->expr, self->bdd != NULL ? bdd_dup(self->bdd) : NULL);
}

static void automata_bdd_label_print(AutomataLabel_ptr base, KavloEnv_ptr env, FILE* file)
{
  automata_label_print(base, env, file);
}
