/* The fairness constraints that the bounded encodings accept: propositional
   formulas only. */
#ifndef TESK_BASE_CORE_BMC_CHECK_BMCCHECK_H
#define TESK_BASE_CORE_BMC_CHECK_BMCCHECK_H

#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"

/* A new list of the propositional formulas of the CONS list, in their
   order; the others are dropped (with a warning above verbose level 0).
   The given list is not changed. */
node_ptr Bmc_CheckFairnessListForPropositionalFormulae(KavloEnv_ptr env, node_ptr list);

/* The walk of a list: the test is called with each element and its
   position (from 0); an element for which it answers false is failing. */
typedef boolean (*BmcCheckFilterTest)(KavloEnv_ptr env, node_ptr formula, int position,
                                      void* data);
typedef void (*BmcCheckFilterAction)(KavloEnv_ptr env, node_ptr formula, int position,
                                     void* data);

/* The number of failing elements, at most max (-1: no limit; 0, a null
   list or a value below -1 give 0). The action, when given, is called on
   each failing element; the positions, when given, receive the failing
   positions, terminated by -1 (room for the count plus one: a first walk
   without positions and action counts them). */
int bmc_check_filter_list(KavloEnv_ptr env, node_ptr list, BmcCheckFilterTest test,
                          void* test_data, int max, int* positions,
                          BmcCheckFilterAction action, void* action_data);

boolean bmc_check_is_propositional(KavloEnv_ptr env, node_ptr formula, int position, void* data);
/* True when the position is in the -1-terminated array (data); positions
   below -1 count as listed. */
boolean bmc_check_index_is_listed(KavloEnv_ptr env, node_ptr formula, int position, void* data);
/* Puts the formula at the head of the list that data points to. */
void bmc_check_collect_formula(KavloEnv_ptr env, node_ptr formula, int position, void* data);

#endif
