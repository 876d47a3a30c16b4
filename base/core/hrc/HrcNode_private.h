/* Layout of HrcNode and the routines of derived classes. */
#ifndef TESK_BASE_CORE_HRC_HRCNODE_PRIVATE_H
#define TESK_BASE_CORE_HRC_HRCNODE_PRIVATE_H

#include "base/core/hrc/HrcNode.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/assoc.h"

typedef struct HrcNode_TAG {
  EnvObject __parent__;

  SymbTable_ptr symbol_table; /* not owned */
  int32_t lineno;
  node_ptr name;
  node_ptr instance_name;
  HrcNode_ptr parent; /* not owned */
  Olist_ptr formal_parameters;
  Olist_ptr actual_parameters;
  Olist_ptr state_variables;
  Olist_ptr input_variables;
  Olist_ptr frozen_variables;
  Olist_ptr functions;
  Olist_ptr defines;
  Olist_ptr array_defines;
  Olist_ptr init_exprs;
  Olist_ptr init_assigns;
  Olist_ptr invar_exprs;
  Olist_ptr invar_assigns;
  Olist_ptr trans_exprs;
  Olist_ptr next_assigns;
  Olist_ptr urgent_exprs;
  Olist_ptr urgent_assigns;
  Olist_ptr justice;
  Olist_ptr compassion;
  Olist_ptr constants;
  Olist_ptr preds;
  Olist_ptr mirrors;
  Olist_ptr invar_specs;
  Olist_ptr ctl_specs;
  Olist_ptr ltl_specs;
  Olist_ptr psl_specs;
  Olist_ptr compute_specs;
  Olist_ptr psynth_problems;
  Olist_ptr kltl_problems;
  Olist_ptr define_properties;
  Slist_ptr child_hrc_nodes; /* the list is owned, the children are not */
  hash_ptr assigns_hash;     /* variable name -> kind cell */
  void* undef;               /* not owned */
} HrcNode;

void hrc_node_init(HrcNode_ptr self, const KavloEnv_ptr env);
void hrc_node_deinit(HrcNode_ptr self);
void hrc_node_finalize(Object_ptr object, void* dummy);
Object_ptr hrc_node_copy(const Object_ptr object);
void hrc_node_copy_aux(const HrcNode_ptr self, HrcNode_ptr copy);

#endif
