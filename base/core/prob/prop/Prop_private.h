/* Layout of Prop and the routines of derived property classes. */
#ifndef TESK_BASE_CORE_PROB_PROP_PROP_PRIVATE_H
#define TESK_BASE_CORE_PROB_PROP_PROP_PRIVATE_H

#include "base/core/prob/prop/Problem_private.h"
#include "base/core/prob/prop/Prop.h"

typedef struct Prop_TAG {
  Problem __parent__;

  int index;        /* position in the property database, -1 when not stored */
  node_ptr prop;    /* the formula */
  node_ptr name;    /* Nil when unnamed */
  Set_t cone;       /* shared with copies, never released here */
  Set_t own_cone;   /* the cone computed for the cone of influence (frozen,
                       one holder per property), released with it */
  Prop_Type type;
  Prop_Status status;
  int number;       /* result of a quantitative property */
  int trace;        /* counterexample trace, from 1; 0 for none */

  /* owned by the property */
  SexpFsm_ptr scalar_fsm;
  BoolSexpFsm_ptr bool_fsm;
  BddFsm_ptr bdd_fsm;
  BeFsm_ptr be_fsm;

  /* operations, replaced by derived classes */
  node_ptr (*get_expr)(const Prop_ptr self);
  const char* (*get_type_as_string)(const Prop_ptr self);
  void (*print)(const Prop_ptr self, OStream_ptr stream);
  void (*print_truncated)(const Prop_ptr self, OStream_ptr stream);
  void (*print_db_tabular)(const Prop_ptr self, OStream_ptr stream);
  void (*print_db_xml)(const Prop_ptr self, OStream_ptr stream);
  void (*verify)(Prop_ptr self);
  Prop_ptr (*convert_to_invar)(Prop_ptr self);
  void (*set_environment_fsms)(const KavloEnv_ptr env, Prop_ptr self);
} Prop;

void prop_init(Prop_ptr self, const KavloEnv_ptr env);
void prop_deinit(Prop_ptr self);
/* Copies every field and slot of self into copy (holder count 0). */
void prop_copy_aux(const Prop_ptr self, Prop_ptr copy);

/* The default operations. */
node_ptr prop_get_expr(const Prop_ptr self);
const char* prop_get_type_as_string(const Prop_ptr self);
void prop_print(const Prop_ptr self, OStream_ptr stream);
void prop_print_truncated(const Prop_ptr self, OStream_ptr stream);
void prop_print_db_tabular(const Prop_ptr self, OStream_ptr stream);
void prop_print_db_xml(const Prop_ptr self, OStream_ptr stream);
void prop_verify(Prop_ptr self);
Prop_ptr prop_convert_to_invar(Prop_ptr self);
void prop_set_environment_fsms(const KavloEnv_ptr env, Prop_ptr self);

/* Parsing a property text of a type, shared with the property database.
   On success stores the formula and returns 0. A parse error or a type
   outside the table prints its message and returns 1. Types Prop_NoType
   and Prop_CompId print their message and then stop the program when
   stop_on_unparsable_type is set, else return 1. */
int prop_parse_formula(const KavloEnv_ptr env, const char* text, Prop_Type type,
                       boolean stop_on_unparsable_type, node_ptr* formula);

#endif
