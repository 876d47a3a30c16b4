/* Range checks: the values that an evaluation assigns to a variable must
   lie in the variable's range.

   The variable under evaluation, its range (a CONS list of the allowed
   value nodes) and the reporting mode are kept in the environment under
   the keys below while an evaluation runs. Values are hash-consed nodes
   compared by identity; a value may also be a CONS list of alternative
   values; a FAILURE node is never out of range. */
#ifndef TESK_BASE_CORE_UTILS_RANGE_H
#define TESK_BASE_CORE_UTILS_RANGE_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* The variable being checked, its range, and the mode flag (true or never
   set: an out-of-range value is an error; false: a warning). */
#define ENV_RANGE_CHECK_VARIABLE "eucrv"
#define ENV_RANGE_CHECK_RANGE "eucrr"
#define ENV_RANGE_CHECK_IS_FATAL "eucrif"

/* Stores the variable and its range, replacing what was there. */
void Utils_set_range_check_data(KavloEnv_ptr env, node_ptr variable, node_ptr range);
/* true: errors; false: warnings. */
void Utils_set_range_check_mode(KavloEnv_ptr env, boolean is_fatal);
/* Checks the value (or each value of a CONS list of values, in order)
   against the stored range. An out-of-range value is reported as the error
   "cannot assign value V to variable X", which does not return, or in
   warning mode as a warning, after which the check goes on. A Nil value is
   an internal error. */
void Utils_range_check(KavloEnv_ptr env, node_ptr value);
/* Reports a FAILURE node as an error (does not return); any other node
   passes. */
void Utils_check_failure_node(KavloEnv_ptr env, node_ptr node);
/* False for a Nil range; otherwise whether the value (every value of a
   CONS list of values) belongs to the range. */
boolean Utils_is_value_in_range(node_ptr value, node_ptr range);
/* For TWODOTS(NUMBER lo, NUMBER hi): lo <= hi (false for other operands). */
boolean Utils_is_valid_subrange(node_ptr subrange);
/* The same, and lo >= 0. */
boolean Utils_is_valid_natural_subrange(node_ptr subrange);

#endif
