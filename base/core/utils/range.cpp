/* Range checks of evaluated values against the ranges of variables. */
#include "base/core/utils/range.h"

#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"
#include "base/core/utils/ErrorMgr.h"

void Utils_set_range_check_data(KavloEnv_ptr env, node_ptr variable, node_ptr range)
{
  KavloEnv_set_or_replace_value(env, ENV_RANGE_CHECK_VARIABLE, variable);
  KavloEnv_set_or_replace_value(env, ENV_RANGE_CHECK_RANGE, range);
}

void Utils_set_range_check_mode(KavloEnv_ptr env, boolean is_fatal)
{
  KavloEnv_set_flag(env, ENV_RANGE_CHECK_IS_FATAL, is_fatal);
}

static boolean range_contains(node_ptr range, node_ptr value)
{
  for (node_ptr iter = range; iter != Nil; iter = node_get_right(iter)) {
    if (node_get_left(iter) == value) return true;
  }
  return false;
}

/* A single value passes when it is a FAILURE node or in the range. */
static boolean range_accepts(node_ptr range, node_ptr value)
{
  return node_get_type(value) == FAILURE || range_contains(range, value);
}

static void range_check_one(ErrorMgr_ptr errmgr, boolean is_fatal, node_ptr variable,
                            node_ptr range, node_ptr value)
{
  if (range_accepts(range, value)) return;
  if (is_fatal) ErrorMgr_range_error(errmgr, value, variable);
  ErrorMgr_range_warning(errmgr, value, variable);
}

void Utils_range_check(KavloEnv_ptr env, node_ptr value)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  node_ptr variable = NODE_PTR(KavloEnv_get_value(env, ENV_RANGE_CHECK_VARIABLE));
  node_ptr range = NODE_PTR(KavloEnv_get_value(env, ENV_RANGE_CHECK_RANGE));
  const boolean is_fatal = !KavloEnv_has_flag(env, ENV_RANGE_CHECK_IS_FATAL) ||
                           KavloEnv_get_flag(env, ENV_RANGE_CHECK_IS_FATAL);

  if (value == Nil) ErrorMgr_internal_error(errmgr, "Utils_range_check: n == Nil");

  if (node_get_type(value) != CONS) {
    range_check_one(errmgr, is_fatal, variable, range, value);
    return;
  }
  for (node_ptr iter = value; iter != Nil; iter = node_get_right(iter)) {
    range_check_one(errmgr, is_fatal, variable, range, node_get_left(iter));
  }
}

void Utils_check_failure_node(KavloEnv_ptr env, node_ptr node)
{
  if (node != Nil && node_get_type(node) == FAILURE) {
    ErrorMgr_error_failure_node(ErrorMgr_get(env), node);
  }
}

boolean Utils_is_value_in_range(node_ptr value, node_ptr range)
{
  if (range == Nil) return false;
  if (value == Nil || node_get_type(value) != CONS) return range_contains(range, value);
  for (node_ptr iter = value; iter != Nil; iter = node_get_right(iter)) {
    if (!range_contains(range, node_get_left(iter))) return false;
  }
  return true;
}

/* The two bounds of TWODOTS(NUMBER lo, NUMBER hi); false otherwise. */
static boolean subrange_bounds(node_ptr subrange, int* lo, int* hi)
{
  if (subrange == Nil || node_get_type(subrange) != TWODOTS) return false;
  node_ptr low = node_get_left(subrange);
  node_ptr high = node_get_right(subrange);
  if (low == Nil || high == Nil || node_get_type(low) != NUMBER ||
      node_get_type(high) != NUMBER) {
    return false;
  }
  *lo = NODE_TO_INT(node_get_left(low));
  *hi = NODE_TO_INT(node_get_left(high));
  return true;
}

boolean Utils_is_valid_subrange(node_ptr subrange)
{
  int lo = 0, hi = 0;
  return subrange_bounds(subrange, &lo, &hi) && lo <= hi;
}

boolean Utils_is_valid_natural_subrange(node_ptr subrange)
{
  int lo = 0, hi = 0;
  return subrange_bounds(subrange, &lo, &hi) && lo >= 0 && lo <= hi;
}
