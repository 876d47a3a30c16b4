#include "base/core/bmc/check/bmcCheck.h"

#include <string>
#include <vector>

#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/node_record.h"
#include "base/core/wff/MasterLogicRecognizer.h"

int bmc_check_filter_list(KavloEnv_ptr env, node_ptr list, BmcCheckFilterTest test,
                          void* test_data, int max, int* positions,
                          BmcCheckFilterAction action, void* action_data)
{
  int failing = 0;
  if (list != Nil && max != 0 && max >= -1) {
    int position = 0;
    for (node_ptr l = list; l != Nil && (max == -1 || failing < max); l = node_get_right(l)) {
      node_ptr formula = node_get_left(l);
      if (!test(env, formula, position, test_data)) {
        if (action != NULL) action(env, formula, position, action_data);
        if (positions != NULL) positions[failing] = position;
        ++failing;
      }
      ++position;
    }
  }
  if (positions != NULL) positions[failing] = -1;
  return failing;
}

boolean bmc_check_is_propositional(KavloEnv_ptr env, node_ptr formula, int position, void* data)
{
  UNUSED_PARAM(position);
  UNUSED_PARAM(data);
  return MasterLogicRecognizer_recognize(MasterLogicRecognizer_get(env), formula, Nil) ==
         LOGIC_PROPOSITIONAL;
}

boolean bmc_check_index_is_listed(KavloEnv_ptr env, node_ptr formula, int position, void* data)
{
  UNUSED_PARAM(env);
  UNUSED_PARAM(formula);
  if (position < -1) return true;
  for (const int* p = (const int*)data; *p != -1; ++p) {
    if (*p == position) return true;
  }
  return false;
}

void bmc_check_collect_formula(KavloEnv_ptr env, node_ptr formula, int position, void* data)
{
  UNUSED_PARAM(position);
  node_ptr* result = (node_ptr*)data;
  *result = NodeMgr_cons(NodeMgr_get(env), formula, *result);
}

/* Every formula of the list is looked at: there is no bound on the number
   of constraints or of offending ones. */
node_ptr Bmc_CheckFairnessListForPropositionalFormulae(KavloEnv_ptr env, node_ptr list)
{
  const int offending =
      bmc_check_filter_list(env, list, bmc_check_is_propositional, NULL, -1, NULL, NULL, NULL);
  std::vector<int> positions((size_t)offending + 1);
  bmc_check_filter_list(env, list, bmc_check_is_propositional, NULL, -1, positions.data(), NULL,
                        NULL);

  node_ptr result = Nil;
  bmc_check_filter_list(env, list, bmc_check_index_is_listed, positions.data(), -1, NULL,
                        bmc_check_collect_formula, &result);
  result = node_list_reverse(result);

  if (offending > 0 && opt_verbose_level_gt(OptsHandler_get(env), 0)) {
    std::string text;
    for (int i = 0; i < offending; ++i) {
      if (i > 0) text += ", ";
      text += std::to_string(positions[(size_t)i]);
    }
    Logger_ptr logger = Logger_get(env);
    if (offending == 1) {
      Logger_log(logger,
                 "Warning!\n  One offending fairness formula contains one or more temporal "
                 "operators.\n  The offending formula has been found at index [%s] into the "
                 "fairness list.\n  (The first formula is located at index zero.)\n  The "
                 "invalid formula will be ignored.\n",
                 text.c_str());
    }
    else {
      Logger_log(logger,
                 "Warning!\n  %d offending fairness formulae contain one or more temporal "
                 "operators.\n  The offending formulae have been found at indexes [%s] into "
                 "the fairness list.\n  (The first formula is located at index zero.)\n  All "
                 "invalid formulae will be ignored.\n",
                 offending, text.c_str());
    }
  }
  return result;
}
