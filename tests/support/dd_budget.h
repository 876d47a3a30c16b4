/* Running the decision-diagram package out of vertices. with_vertex_budget()
   runs a body guarded while the package can make only `budget` more
   vertices: the free vertex records beyond them are set aside and no room
   may be added, so the next vertex asked for makes the operation report
   its failure. Everything is put back afterwards. Raising the budget from
   0 until the body runs to its end makes a computation fail at each of its
   steps in turn. */
#ifndef TESK_TESTS_SUPPORT_DD_BUDGET_H
#define TESK_TESTS_SUPPORT_DD_BUDGET_H

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/ErrorMgr.h"

/* True when body ran to its end, false when an error ended it. */
template <typename Body>
bool with_vertex_budget(DDMgr_ptr dd, ErrorMgr_ptr errmgr, unsigned budget, Body body)
{
  DdKernel* k = DDMgr_get_dd_manager(dd);
  DdVertex** cut = &k->free_list;
  for (unsigned i = 0; i < budget && *cut != nullptr; ++i) cut = &(*cut)->chain;
  DdVertex* rest = *cut;
  *cut = nullptr;
  const unsigned limit = Kdd_GetLiveLimit(k);
  Kdd_SetLiveLimit(k, 0);
  const bool done = ErrorMgr_guard(errmgr, body);
  Kdd_SetLiveLimit(k, limit);
  DdVertex** end = &k->free_list;
  while (*end != nullptr) end = &(*end)->chain;
  *end = rest;
  return done;
}

/* Runs body with budgets 0, 1, 2 ... until it runs to its end (at most
   `most` attempts); the number of attempts that failed, -1 when none ran
   to its end. */
template <typename Body>
int failures_until_done(DDMgr_ptr dd, ErrorMgr_ptr errmgr, Body body, unsigned most = 5000)
{
  for (unsigned budget = 0; budget < most; ++budget) {
    if (with_vertex_budget(dd, errmgr, budget, body)) return (int)budget;
  }
  return -1;
}

#endif
