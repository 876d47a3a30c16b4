/* Reordering control of the decision-diagram manager: automatic reordering
   on and off, forced reorderings, method names, and the bodies of the
   dynamic-ordering, parameter and statistics commands. */
#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

#include "base/core/dd/DDMgr_private.h"
#include "base/core/dd/dd.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/StreamMgr.h"

/* Source path named by the impossible-case messages of this package. */
#define DD_SOURCE_PATH "core/dd/dd"

/* ------------------------------------------------------------------ */
/* Reordering state                                                    */
/* ------------------------------------------------------------------ */

int dd_set_order(DDMgr_ptr dd, const int* order) { return Kdd_SetVariableOrder(dd->dd, order); }

void dd_enable_dynamic_reordering(DDMgr_ptr dd, int method) { Kdd_AutoReorderOn(dd->dd, method); }
void dd_disable_dynamic_reordering(DDMgr_ptr dd) { Kdd_AutoReorderOff(dd->dd); }

int dd_reordering_status(DDMgr_ptr dd, int* method)
{
  return Kdd_AutoReorderStatus(dd->dd, method);
}

int dd_get_reorder_method(DDMgr_ptr dd)
{
  int method;
  Kdd_AutoReorderStatus(dd->dd, &method);
  return method;
}

void dd_reorder(DDMgr_ptr dd, int method, int minsize)
{
  if (Kdd_ReorderVariables(dd->dd, method, minsize) == 0) {
    ErrorMgr_report_error(dd_errmgr(dd), "dd_reorder: reordering of ADD/BDD fails.");
  }
}

/* ------------------------------------------------------------------ */
/* Names                                                               */
/* ------------------------------------------------------------------ */

static const struct {
  const char* name;
  int method;
} dd_methods[] = {{"random", DD_REORDER_RANDOM},
                  {"random_pivot", DD_REORDER_RANDOM_PIVOT},
                  {"sift", DD_REORDER_SIFT},
                  {"sift_converge", DD_REORDER_SIFT_CONVERGE},
                  {"symmetry_sift", DD_REORDER_SYMM_SIFT},
                  {"symmetry_sift_converge", DD_REORDER_SYMM_SIFT_CONV},
                  {"window2", DD_REORDER_WINDOW2},
                  {"window3", DD_REORDER_WINDOW3},
                  {"window4", DD_REORDER_WINDOW4},
                  {"window2_converge", DD_REORDER_WINDOW2_CONV},
                  {"window3_converge", DD_REORDER_WINDOW3_CONV},
                  {"window4_converge", DD_REORDER_WINDOW4_CONV},
                  {"group_sift", DD_REORDER_GROUP_SIFT},
                  {"group_sift_converge", DD_REORDER_GROUP_SIFT_CONV},
                  {"annealing", DD_REORDER_ANNEALING},
                  {"genetic", DD_REORDER_GENETIC},
                  {"exact", DD_REORDER_EXACT},
                  {"linear", DD_REORDER_LINEAR},
                  {"linear_converge", DD_REORDER_LINEAR_CONVERGE},
                  {"same", DD_REORDER_SAME}};

int dd_reorder_method_from_string(const char* text)
{
  if (text == NULL) return DD_REORDER_NONE;
  for (const auto& m : dd_methods) {
    if (strcmp(text, m.name) == 0) return m.method;
  }
  return DD_REORDER_NONE;
}

const char* dd_reorder_method_to_string(int method)
{
  if (method == DD_REORDER_NONE) return "";
  for (const auto& m : dd_methods) {
    if (m.method == method) return m.name;
  }
  fprintf(stderr, "Fatal error: file %s, line %d\n%s\n", DD_SOURCE_PATH, __LINE__,
          "unrecognized method");
  fflush(stdout);
  abort();
}

static const char* const dd_commands[] = {"disable_dyn_var_order", "enable_dyn_var_order",
                                          "force_dyn_var_order"};

int dd_reorder_command_from_string(const char* text)
{
  for (int i = 0; i < 3; i++) {
    if (text != NULL && strcmp(text, dd_commands[i]) == 0) return i + 1;
  }
  return -1;
}

const char* dd_reorder_command_to_string(int kind)
{
  return kind >= 1 && kind <= 3 ? dd_commands[kind - 1] : NULL;
}

/* ------------------------------------------------------------------ */
/* Commands                                                            */
/* ------------------------------------------------------------------ */

int Dd_dynamic_var_ordering(KavloEnv_ptr env, DDMgr_ptr dd, int method, int kind)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  int current;
  switch (kind) {
  case DD_REORDER_ENABLE:
    dd_enable_dynamic_reordering(dd, method);
    set_reorder_method(opts, method);
    set_dynamic_reorder(opts);
    StreamMgr_print_output(streams, "Dynamic variable ordering is enabled ");
    StreamMgr_print_output(streams, "with method \"%s\".\n", dd_reorder_method_to_string(method));
    break;
  case DD_REORDER_FORCE:
    StreamMgr_print_output(streams, "Dynamic variable ordering forced ");
    StreamMgr_print_output(streams, "with method %s....\n", dd_reorder_method_to_string(method));
    dd_reorder(dd, method, 10);
    break;
  case DD_REORDER_DISABLE:
    if (!dd_reordering_status(dd, &current)) {
      StreamMgr_print_output(streams, "Dynamic variable ordering is already disabled.\n");
    }
    else {
      StreamMgr_print_output(streams, "Dynamic variable ordering is disabled.\n");
      /* Setting the option runs its trigger, which turns reordering on:
         the manager is told last. */
      unset_dynamic_reorder(opts);
      dd_disable_dynamic_reordering(dd);
    }
    break;
  default:
    fprintf(stderr, "%s:%d:%s: reached invalid code\n", DD_SOURCE_PATH, __LINE__,
            "Dd_dynamic_var_ordering");
    exit(4);
  }
  return 0;
}

int dd_print_stats(KavloEnv_ptr, DDMgr_ptr dd, FILE* out)
{
  Kdd_ReportInfo(dd->dd, out);
  fprintf(out, "\n");
  fprintf(out, "\nMore detailed information about the semantics ");
  fprintf(out, "and values of these parameters\n");
  fprintf(out, "can be found in the documentation of the decision-diagram package.\n");
  return 0;
}

int Dd_set_bdd_parameters(KavloEnv_ptr env, DDMgr_ptr dd, boolean show)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  FILE* out = StreamMgr_get_output_stream(StreamMgr_get(env));
  if (dd_apply_bdd_options(dd, opts, out) == 0) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Something went wrong creating the kdd bdd parameters table\n");
    return 1;
  }
  return show ? dd_print_stats(env, dd, out) : 0;
}

/* ------------------------------------------------------------------ */
/* Package parameters                                                  */
/* ------------------------------------------------------------------ */

enum DdParamKind {
  DD_PARAM_UINT,     /* decimal integer, not negative */
  DD_PARAM_INT,      /* decimal integer */
  DD_PARAM_REAL,     /* decimal real */
  DD_PARAM_YES_NO,   /* "yes" or "no" */
  DD_PARAM_METHOD,   /* remembered reordering method */
  DD_PARAM_AUTO      /* automatic reordering on (remembered method) or off */
};

struct DdParamState {
  int bdd_method;
  int zdd_method;
};

struct DdParam {
  const char* name;
  DdParamKind kind;
  bool zdd; /* method and automatic rows: the ZDD side */
  void (*set_int)(DdKernel*, long);
  void (*set_real)(DdKernel*, double);
  void (*on)(DdKernel*);
  void (*off)(DdKernel*);
};

static const DdParam dd_params[] = {
    {"Hard limit for cache size", DD_PARAM_UINT, false,
     [](DdKernel* k, long v) { Kdd_SetMemoHardMax(k, (unsigned)v); }, nullptr, nullptr, nullptr},
    {"Cache hit threshold for resizing", DD_PARAM_UINT, false,
     [](DdKernel* k, long v) { Kdd_SetMemoHitThreshold(k, (unsigned)v); }, nullptr, nullptr,
     nullptr},
    {"Garbage collection enabled", DD_PARAM_YES_NO, false, nullptr, nullptr, Kdd_GcOn, Kdd_GcOff},
    {"Limit for fast unique table growth", DD_PARAM_UINT, false,
     [](DdKernel* k, long v) { Kdd_SetFastGrowthLimit(k, (unsigned)v); }, nullptr, nullptr,
     nullptr},
    {"Maximum number of variables sifted per reordering", DD_PARAM_UINT, false,
     [](DdKernel* k, long v) { Kdd_SetSiftMaxVars(k, (int)v); }, nullptr, nullptr, nullptr},
    {"Maximum number of variable swaps per reordering", DD_PARAM_UINT, false,
     [](DdKernel* k, long v) { Kdd_SetSiftMaxSwaps(k, (int)v); }, nullptr, nullptr, nullptr},
    {"Maximum growth while sifting a variable", DD_PARAM_REAL, false, nullptr, Kdd_SetMaxGrowth,
     nullptr, nullptr},
    {"Dynamic reordering of BDDs enabled", DD_PARAM_AUTO, false, nullptr, nullptr, nullptr,
     Kdd_AutoReorderOff},
    {"Default BDD reordering method", DD_PARAM_METHOD, false, nullptr, nullptr, nullptr, nullptr},
    {"Dynamic reordering of ZDDs enabled", DD_PARAM_AUTO, true, nullptr, nullptr, nullptr,
     Kdd_zddAutoReorderOff},
    {"Default ZDD reordering method", DD_PARAM_METHOD, true, nullptr, nullptr, nullptr, nullptr},
    {"Realignment of ZDDs to BDDs enabled", DD_PARAM_YES_NO, false, nullptr, nullptr,
     Kdd_zddFollowsBddOn, Kdd_zddFollowsBddOff},
    {"Realignment of BDDs to ZDDs enabled", DD_PARAM_YES_NO, false, nullptr, nullptr,
     Kdd_bddFollowsZddOn, Kdd_bddFollowsZddOff},
    {"Dead nodes counted in triggering reordering", DD_PARAM_YES_NO, false, nullptr, nullptr,
     Kdd_CountDeadInTrigger, Kdd_IgnoreDeadInTrigger},
    {"Group checking criterion", DD_PARAM_INT, false,
     [](DdKernel* k, long v) { Kdd_SetGroupCheck(k, (int)v); }, nullptr, nullptr, nullptr},
    {"Recombination threshold", DD_PARAM_INT, false,
     [](DdKernel* k, long v) { Kdd_SetRecombThreshold(k, (int)v); }, nullptr, nullptr, nullptr},
    {"Symmetry violation threshold", DD_PARAM_INT, false,
     [](DdKernel* k, long v) { Kdd_SetSymmViolation(k, (int)v); }, nullptr, nullptr, nullptr},
    {"Arc violation threshold", DD_PARAM_INT, false,
     [](DdKernel* k, long v) { Kdd_SetArcViolation(k, (int)v); }, nullptr, nullptr, nullptr},
    {"GA population size", DD_PARAM_INT, false,
     [](DdKernel* k, long v) { Kdd_SetGaPopulation(k, (int)v); }, nullptr, nullptr, nullptr},
    {"Number of crossovers for GA", DD_PARAM_INT, false,
     [](DdKernel* k, long v) { Kdd_SetGaCrossovers(k, (int)v); }, nullptr, nullptr, nullptr},
};

/* Whole-text conversions of a value. */
static bool dd_parse_long(const char* text, long* v)
{
  if (text == NULL || *text == '\0') return false;
  char* end;
  *v = strtol(text, &end, 10);
  return *end == '\0';
}

static bool dd_parse_real(const char* text, double* v)
{
  if (text == NULL || *text == '\0') return false;
  char* end;
  *v = strtod(text, &end);
  return *end == '\0';
}

static const char* dd_param_type_word(const DdParam& p)
{
  switch (p.kind) {
  case DD_PARAM_UINT: return "unsigned integer";
  case DD_PARAM_REAL: return "real";
  case DD_PARAM_YES_NO:
  case DD_PARAM_AUTO: return "(yes,no)";
  default: return "integer";
  }
}

/* Applies one parameter row; false when the value is not accepted. */
static bool dd_apply_param(DdKernel* k, const DdParam& p, const char* value, DdParamState* state)
{
  long n;
  double r;
  switch (p.kind) {
  case DD_PARAM_UINT:
  case DD_PARAM_INT:
    if (!dd_parse_long(value, &n) || (p.kind == DD_PARAM_UINT && n < 0)) return false;
    p.set_int(k, n);
    return true;
  case DD_PARAM_REAL:
    if (!dd_parse_real(value, &r)) return false;
    p.set_real(k, r);
    return true;
  case DD_PARAM_METHOD: {
    if (!dd_parse_long(value, &n) || (!p.zdd && n < 0)) return false;
    int method;
    if (p.zdd) {
      state->zdd_method = (int)n;
      if (Kdd_zddAutoReorderStatus(k, &method)) Kdd_zddAutoReorderOn(k, state->zdd_method);
    }
    else {
      state->bdd_method = (int)n;
      if (Kdd_AutoReorderStatus(k, &method)) Kdd_AutoReorderOn(k, state->bdd_method);
    }
    return true;
  }
  case DD_PARAM_YES_NO:
  case DD_PARAM_AUTO:
    if (value == NULL || (strcmp(value, "yes") != 0 && strcmp(value, "no") != 0)) return false;
    if (strcmp(value, "no") == 0) {
      p.off(k);
    }
    else if (p.kind == DD_PARAM_YES_NO) {
      p.on(k);
    }
    else if (p.zdd) {
      Kdd_zddAutoReorderOn(k, state->zdd_method);
    }
    else {
      Kdd_AutoReorderOn(k, state->bdd_method);
    }
    return true;
  }
  return false;
}

int dd_apply_bdd_options(DDMgr_ptr dd, OptsHandler_ptr opts, FILE* out)
{
  /* The parameters in the option table's order, so the warnings come in
     the same order in every run. */
  std::vector<std::pair<const char*, const char*>> params;
  char* name;
  char* value;
  Opts_Gen_init(opts);
  while (Opts_Gen_next(opts, &name, &value)) {
    if (strncmp(name, "BDD.", 4) == 0) params.emplace_back(name + 4, value);
  }
  Opts_Gen_quit(opts);

  DdParamState state = {0, 0};
  for (const auto& entry : params) {
    const char* param = entry.first;
    const DdParam* row = NULL;
    for (const DdParam& p : dd_params) {
      if (strcmp(param, p.name) == 0) row = &p;
    }
    if (row == NULL) {
      fprintf(out, "Warning: Parameter %s not recognized.", param);
      fprintf(out, " Ignored.\n");
    }
    else if (!dd_apply_param(dd->dd, *row, entry.second, &state)) {
      fprintf(out, "Warning: In parameter \"%s\"\n", param);
      fprintf(out, "Illegal type detected. %s expected\n", dd_param_type_word(*row));
    }
  }
  return 1;
}
