#include "base/core/bmc/sbmc/sbmcUtils.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/core/bmc/bmc.h"
#include "base/core/bmc/bmcUtils.h"
#include "base/core/bmc/check/bmcCheck.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bool/BitValues.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/sat/sat.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/node_types.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/wff.h"

#define SBMC_HAS_LOOP_VAR "esbmchlv"
#define SBMC_LOOP_VAR "esbmclv"
#define SBMC_LOOP_LAYER_ADDED "esbmclovaad"

/* ---------------------------------------------------------------------- */
/* Encoded times                                                          */

int sbmc_time_L(void) { return 0; }
int sbmc_time_E(void) { return 1; }
int sbmc_real_to_time(int t) { return t + 2; }
int sbmc_time_to_real(int code) { return code - 2; }

char* sbmc_time_name(int code)
{
  char* buf = (char*)malloc(32);
  if (code == sbmc_time_L()) snprintf(buf, 32, "L");
  else if (code == sbmc_time_E()) snprintf(buf, 32, "E");
  else snprintf(buf, 32, "%d", sbmc_time_to_real(code));
  return buf;
}

/* ---------------------------------------------------------------------- */
/* Fresh variables                                                        */

node_ptr sbmc_add_new_state_variable(KavloEnv_ptr env, SymbLayer_ptr layer, const char* name)
{
  NodeMgr_ptr nm = NodeMgr_get(env);
  const size_t size = strlen(name) + 10;
  std::vector<char> buf(size);
  const int n = snprintf(buf.data(), size, "%d_%s", sbmc_get_unique_id(env), name);
  if (n < 0 || (size_t)n >= size) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Unable to create unique string", __FILE__,
                            __LINE__);
  }
  node_ptr var = NodeMgr_find_node(nm, DOT, Nil,
                                   NodeMgr_find_node(nm, ATOM, (node_ptr)UStringMgr_find_string(
                                                                   UStringMgr_get(env), buf.data()),
                                                     Nil));
  if (!SymbLayer_can_declare_var(layer, var)) {
    ErrorMgr_error_multiple_declaration(ErrorMgr_get(env), var);
  }
  SymbLayer_declare_state_var(layer, var, SymbTablePkg_boolean_type(env));
  return var;
}

node_ptr sbmc_1_fresh_state_var(KavloEnv_ptr env, SymbLayer_ptr layer, unsigned int* counter)
{
  char buf[16];
  const int n = snprintf(buf, sizeof(buf), "#LTL_t%u", *counter);
  if (n >= (int)sizeof(buf)) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", __FILE__, __LINE__,
            "sbmc_1_fresh_state_var");
    exit(5);
  }
  ++*counter;
  return sbmc_add_new_state_variable(env, layer, buf);
}

node_ptr* sbmc_fresh_state_var_array(KavloEnv_ptr env, SymbLayer_ptr layer, unsigned int n,
                                     unsigned int* counter)
{
  node_ptr* array = (node_ptr*)calloc(n > 0 ? n : 1, sizeof(node_ptr));
  for (unsigned int i = 0; i < n; ++i) array[i] = sbmc_1_fresh_state_var(env, layer, counter);
  return array;
}

/* ---------------------------------------------------------------------- */
/* Loop variable of the one-problem encoding                              */

void sbmc_set_loop_var(KavloEnv_ptr env, node_ptr loop_var)
{
  if (loop_var == Nil) {
    KavloEnv_set_flag(env, SBMC_HAS_LOOP_VAR, false);
    return;
  }
  KavloEnv_set_flag(env, SBMC_HAS_LOOP_VAR, true);
  KavloEnv_set_or_replace_value(env, SBMC_LOOP_VAR, loop_var);
}

node_ptr sbmc_get_loop_var(KavloEnv_ptr env)
{
  if (!KavloEnv_has_flag(env, SBMC_HAS_LOOP_VAR) || !KavloEnv_get_flag(env, SBMC_HAS_LOOP_VAR)) {
    return Nil;
  }
  return (node_ptr)KavloEnv_get_value(env, SBMC_LOOP_VAR);
}

static boolean sbmc_loop_layer_added(KavloEnv_ptr env)
{
  return KavloEnv_has_flag(env, SBMC_LOOP_LAYER_ADDED) &&
         KavloEnv_get_flag(env, SBMC_LOOP_LAYER_ADDED);
}

void sbmc_create_loop_var_layer(BddEnc_ptr bdd_enc, BeFsm_ptr be_fsm)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(bdd_enc));
  if (sbmc_loop_layer_added(env)) sbmc_remove_loop_var_layer(bdd_enc, be_fsm);
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  SymbLayer_ptr layer = SymbTable_create_layer(st, SBMC_LOOPVAR_LAYER_NAME, LAYER_INSERT_LAST);
  sbmc_increment_unique_id(env);
  sbmc_set_loop_var(env, sbmc_add_new_state_variable(env, layer, "#SBMC_LTL_l"));
  BaseEnc_commit_layer(BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(bdd_enc))),
                       SBMC_LOOPVAR_LAYER_NAME);
  BaseEnc_commit_layer(BASE_ENC(be_enc), SBMC_LOOPVAR_LAYER_NAME);
  BaseEnc_commit_layer(BASE_ENC(bdd_enc), SBMC_LOOPVAR_LAYER_NAME);
  KavloEnv_set_flag(env, SBMC_LOOP_LAYER_ADDED, true);
}

void sbmc_remove_loop_var_layer(BddEnc_ptr bdd_enc, BeFsm_ptr be_fsm)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(bdd_enc));
  BeEnc_ptr be_enc = BeFsm_get_be_encoding(be_fsm);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  BaseEnc_ptr bool_enc = BASE_ENC(BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(bdd_enc)));
  const char* name = SBMC_LOOPVAR_LAYER_NAME;
  if (BaseEnc_layer_occurs(BASE_ENC(bdd_enc), name)) BaseEnc_remove_layer(BASE_ENC(bdd_enc), name);
  if (BaseEnc_layer_occurs(BASE_ENC(be_enc), name)) BaseEnc_remove_layer(BASE_ENC(be_enc), name);
  if (BaseEnc_layer_occurs(bool_enc, name)) BaseEnc_remove_layer(bool_enc, name);
  if (SymbTable_has_layer(st, name)) SymbTable_remove_layer(st, SymbTable_get_layer(st, name));
  sbmc_set_loop_var(env, Nil);
  KavloEnv_set_flag(env, SBMC_LOOP_LAYER_ADDED, false);
}

/* ---------------------------------------------------------------------- */
/* State variables of one incremental check                               */

struct SbmcStateVars_TAG {
  KavloEnv_ptr env;
  lsList transition_state_vars;
  lsList translation_vars_pd0;
  lsList translation_vars_pdx;
  lsList translation_vars_aux;
  node_ptr l_var;
  node_ptr LoopExists_var;
  node_ptr LastState_var;
  lsList formula_state_vars;
  lsList formula_input_vars;
  lsList simple_path_system_vars;
};

SbmcStateVars_ptr SbmcStateVars_create(KavloEnv_ptr env)
{
  SbmcStateVars_ptr self = new SbmcStateVars_TAG();
  self->env = env;
  self->transition_state_vars = lsCreate();
  self->translation_vars_pd0 = lsCreate();
  self->translation_vars_pdx = lsCreate();
  self->translation_vars_aux = lsCreate();
  self->l_var = Nil;
  self->LoopExists_var = Nil;
  self->LastState_var = Nil;
  self->formula_state_vars = lsCreate();
  self->formula_input_vars = lsCreate();
  self->simple_path_system_vars = lsCreate();
  sbmc_increment_unique_id(env);
  return self;
}

static void sbmc_replace_list(lsList* field, lsList list)
{
  if (*field != list && *field != NULL) lsDestroy(*field, NULL);
  *field = list;
}

void SbmcStateVars_destroy(SbmcStateVars_ptr self)
{
  if (self == NULL) return;
  lsList* lists[] = {&self->transition_state_vars, &self->translation_vars_pd0,
                     &self->translation_vars_pdx,  &self->translation_vars_aux,
                     &self->formula_state_vars,    &self->formula_input_vars,
                     &self->simple_path_system_vars};
  for (lsList* l : lists) sbmc_replace_list(l, NULL);
  delete self;
}

void SbmcStateVars_print(SbmcStateVars_ptr self, FILE* out)
{
  struct {
    const char* title;
    lsList list;
  } rows[] = {{"transition_state_vars", self->transition_state_vars},
              {"translation_vars_pd0", self->translation_vars_pd0},
              {"translation_vars_pdx", self->translation_vars_pdx},
              {"translation_vars_aux", self->translation_vars_aux},
              {"formula_state_vars", self->formula_state_vars},
              {"formula_input_vars", self->formula_input_vars},
              {"simple_path_system_vars", self->simple_path_system_vars}};
  for (const auto& row : rows) {
    fprintf(out, "%s: ", row.title);
    sbmc_print_node_list(self->env, out, row.list);
    fprintf(out, "\n");
  }
  sbmc_print_node(self->env, out, "l_var: ", self->l_var, "\n");
  sbmc_print_node(self->env, out, "LoopExists_var: ", self->LoopExists_var, "\n");
  sbmc_print_node(self->env, out, "LastState_var: ", self->LastState_var, "\n");
}

#define SBMC_LIST_FIELD(Getter, Setter, field)                                         \
  lsList SbmcStateVars_get_##Getter(const SbmcStateVars_ptr self) { return self->field; } \
  void SbmcStateVars_set_##Setter(SbmcStateVars_ptr self, lsList list)                  \
  {                                                                                    \
    sbmc_replace_list(&self->field, list);                                             \
  }
SBMC_LIST_FIELD(trans_state_vars, trans_state_vars, transition_state_vars)
SBMC_LIST_FIELD(translation_vars_pd0, translation_vars_pd0, translation_vars_pd0)
SBMC_LIST_FIELD(translation_vars_pdx, translation_vars_pdx, translation_vars_pdx)
SBMC_LIST_FIELD(translation_vars_aux, translation_vars_aux, translation_vars_aux)
SBMC_LIST_FIELD(formula_state_vars, formula_state_vars, formula_state_vars)
SBMC_LIST_FIELD(formula_input_vars, formula_input_vars, formula_input_vars)
SBMC_LIST_FIELD(simple_path_system_vars, simple_path_system_vars, simple_path_system_vars)
#undef SBMC_LIST_FIELD

node_ptr SbmcStateVars_get_l_var(const SbmcStateVars_ptr self) { return self->l_var; }
void SbmcStateVars_set_l_var(SbmcStateVars_ptr self, node_ptr var) { self->l_var = var; }
node_ptr SbmcStateVars_get_LoopExists_var(const SbmcStateVars_ptr self)
{
  return self->LoopExists_var;
}
void SbmcStateVars_set_LoopExists_var(SbmcStateVars_ptr self, node_ptr var)
{
  self->LoopExists_var = var;
}
node_ptr SbmcStateVars_get_LastState_var(const SbmcStateVars_ptr self)
{
  return self->LastState_var;
}
void SbmcStateVars_set_LastState_var(SbmcStateVars_ptr self, node_ptr var)
{
  self->LastState_var = var;
}

/* ---------------------------------------------------------------------- */
/* Per-subformula information                                             */

SbmcNodeInfo* SbmcNodeInfo_create(int past_depth)
{
  SbmcNodeInfo* info = (SbmcNodeInfo*)calloc(1, sizeof(SbmcNodeInfo));
  info->past_depth = past_depth;
  info->trans_bes = (be_ptr**)calloc(1, sizeof(be_ptr*));
  info->trans_bes_size = 1;
  return info;
}

void SbmcNodeInfo_destroy(SbmcNodeInfo* info)
{
  if (info == NULL) return;
  free(info->trans_vars);
  for (int t = 0; t < info->trans_bes_size; ++t) free(info->trans_bes[t]);
  free(info->trans_bes);
  free(info->aux_F_trans_bes);
  free(info->aux_G_trans_bes);
  free(info);
}

void SbmcNodeInfo_assure_time_slot(SbmcNodeInfo* info, int time)
{
  if (time < info->trans_bes_size) return;
  const int size = time + 1;
  info->trans_bes = (be_ptr**)realloc(info->trans_bes, (size_t)size * sizeof(be_ptr*));
  for (int t = info->trans_bes_size; t < size; ++t) info->trans_bes[t] = NULL;
  info->trans_bes_size = size;
}

struct SbmcNodeInfoMap_TAG {
  std::unordered_map<node_ptr, SbmcNodeInfo*> records;
};

SbmcNodeInfoMap_ptr SbmcNodeInfoMap_create(void) { return new SbmcNodeInfoMap_TAG(); }

void SbmcNodeInfoMap_destroy(SbmcNodeInfoMap_ptr* map)
{
  if (map == NULL || *map == NULL) return;
  for (auto& entry : (*map)->records) SbmcNodeInfo_destroy(entry.second);
  delete *map;
  *map = NULL;
}

void SbmcNodeInfoMap_insert(SbmcNodeInfoMap_ptr map, node_ptr node, SbmcNodeInfo* info)
{
  auto it = map->records.find(node);
  if (it != map->records.end() && it->second != info) SbmcNodeInfo_destroy(it->second);
  map->records[node] = info;
}

SbmcNodeInfo* SbmcNodeInfoMap_lookup(SbmcNodeInfoMap_ptr map, node_ptr node)
{
  auto it = map->records.find(node);
  return it == map->records.end() ? NULL : it->second;
}

void sbmc_node_info_alloc_trans_vars(KavloEnv_ptr env, SbmcNodeInfo* info, SymbLayer_ptr layer,
                                     lsList list_pd0, lsList list_pdx, unsigned int* counter)
{
  const unsigned int n = (unsigned int)info->past_depth + 1;
  info->trans_vars = sbmc_fresh_state_var_array(env, layer, n, counter);
  lsPrepend(list_pd0, (lsGeneric)info->trans_vars[0], NULL);
  for (unsigned int d = 1; d < n; ++d) lsPrepend(list_pdx, (lsGeneric)info->trans_vars[d], NULL);
}

/* ---------------------------------------------------------------------- */
/* Group solver                                                           */

struct SbmcGroupSolver_TAG {
  BeEnc_ptr be_enc;
  boolean using_volatile_group;
  SatIncSolver_ptr solver;
  SatSolverGroup permanent_group;
  SatSolverGroup volatile_group;
};

SbmcGroupSolver_ptr SbmcGroupSolver_create(BeEnc_ptr be_enc)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(be_enc));
  const char* name = get_sat_solver(OptsHandler_get(env));
  SatIncSolver_ptr solver = Sat_create_incremental_solver(env, name);
  if (solver == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Incremental sat solver '%s' is not available.\n",
                          name);
    return NULL;
  }
  SbmcGroupSolver_ptr self = new SbmcGroupSolver_TAG();
  self->be_enc = be_enc;
  self->using_volatile_group = false;
  self->solver = solver;
  self->permanent_group = SatSolver_get_permanent_group(SAT_SOLVER_PTR(solver));
  self->volatile_group = self->permanent_group;
  return self;
}

void SbmcGroupSolver_destroy(SbmcGroupSolver_ptr self)
{
  if (self == NULL) return;
  SatIncSolver_destroy(self->solver);
  delete self;
}

void SbmcGroupSolver_create_volatile_group(SbmcGroupSolver_ptr self)
{
  self->volatile_group = SatIncSolver_create_group(self->solver);
}

void SbmcGroupSolver_destroy_volatile_group(SbmcGroupSolver_ptr self)
{
  SatIncSolver_destroy_group(self->solver, self->volatile_group);
  self->volatile_group = self->permanent_group;
  self->using_volatile_group = false;
}

void SbmcGroupSolver_enter_volatile_group(SbmcGroupSolver_ptr self)
{
  SbmcGroupSolver_create_volatile_group(self);
  self->using_volatile_group = true;
}

void SbmcGroupSolver_leave_volatile_group(SbmcGroupSolver_ptr self)
{
  SbmcGroupSolver_destroy_volatile_group(self);
}

void SbmcGroupSolver_use_permanent_group(SbmcGroupSolver_ptr self)
{
  self->using_volatile_group = false;
}

void SbmcGroupSolver_use_volatile_group(SbmcGroupSolver_ptr self)
{
  self->using_volatile_group = true;
}

void SbmcGroupSolver_force_true(SbmcGroupSolver_ptr self, be_ptr be, int cnf_algorithm)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(self->be_enc);
  be_ptr simplified = Bmc_Utils_simplify_for_inc_solver(mgr, be);
  BeCnf_ptr cnf = Be_ConvertToCnf(mgr, simplified, 1, cnf_algorithm);
  const SatSolverGroup group =
      self->using_volatile_group ? self->volatile_group : self->permanent_group;
  SatSolver_add(SAT_SOLVER_PTR(self->solver), cnf, group);
  SatSolver_set_polarity(SAT_SOLVER_PTR(self->solver), cnf, 1, group);
  BeCnf_destroy(cnf);
}

void SbmcGroupSolver_force_list(SbmcGroupSolver_ptr self, lsList list, int cnf_algorithm)
{
  lsGenerator gen = lsGenCreate(list);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    SbmcGroupSolver_force_true(self, (be_ptr)data, cnf_algorithm);
  }
  lsGenFree(gen);
}

SatSolverResult SbmcGroupSolver_solve(SbmcGroupSolver_ptr self)
{
  return SatSolver_solve_all_groups(SAT_SOLVER_PTR(self->solver));
}

SatSolverResult SbmcGroupSolver_solve_assume(SbmcGroupSolver_ptr self, Slist_ptr literals)
{
  return SatSolver_solve_all_groups_assume(SAT_SOLVER_PTR(self->solver), literals);
}

Slist_ptr SbmcGroupSolver_get_model(SbmcGroupSolver_ptr self)
{
  return SatSolver_get_model(SAT_SOLVER_PTR(self->solver));
}

Slist_ptr SbmcGroupSolver_get_conflicts(SbmcGroupSolver_ptr self)
{
  return SatSolver_get_conflicts(SAT_SOLVER_PTR(self->solver));
}

SatSolver_ptr SbmcGroupSolver_get_solver(SbmcGroupSolver_ptr self)
{
  return SAT_SOLVER_PTR(self->solver);
}

/* ---------------------------------------------------------------------- */
/* Formulas and variables                                                 */

node_ptr sbmc_build_check_formula(BddEnc_ptr bdd_enc, Prop_ptr prop)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(bdd_enc));
  ExprMgr_ptr exprs = ExprMgr_get(env);
  NodeMgr_ptr nm = NodeMgr_get(env);
  node_ptr f = ExprMgr_not(exprs, Compile_expr_to_bexpr(bdd_enc, Prop_get_expr_core(prop)));

  BoolSexpFsm_ptr bfsm = Prop_get_bool_sexp_fsm(prop);
  if (bfsm == NULL) bfsm = BoolSexpFsm_get(env);
  node_ptr justice = bfsm == NULL ? Nil : SexpFsm_get_justice(SEXP_FSM(bfsm));
  node_ptr compassion = bfsm == NULL ? Nil : SexpFsm_get_compassion(SEXP_FSM(bfsm));
  node_ptr filtered = Bmc_CheckFairnessListForPropositionalFormulae(env, justice);
  for (node_ptr l = filtered; l != Nil; l = node_get_right(l)) {
    node_ptr j = node_get_left(l);
    f = ExprMgr_and(exprs, f,
                    NodeMgr_find_node(nm, OP_GLOBAL, NodeMgr_find_node(nm, OP_FUTURE, j, Nil), Nil));
  }
  if (compassion != Nil) {
    NodeMgr_free_list(nm, filtered);
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Compassion not handled", __FILE__,
                            __LINE__);
  }
  NodeMgr_free_list(nm, filtered);
  return Wff_to_nnf(env, f);
}

lsList sbmc_collect_formula_vars(KavloEnv_ptr env, node_ptr formula)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (opt_verbose_level_ge(opts, 5)) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env), "Finding vars occurring in %N\n",
                formula);
  }
  lsList result = lsCreate();
  if (formula == Nil) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Should not happen", __FILE__, __LINE__);
  }
  std::vector<node_ptr> stack{formula};
  std::unordered_set<node_ptr> finished;
  auto done = [&](node_ptr n) { return n == Nil || finished.count(n) > 0; };
  while (!stack.empty()) {
    node_ptr n = stack.back();
    if (done(n)) {
      stack.pop_back();
      continue;
    }
    switch (node_get_type(n)) {
    case ARRAY: case ATOM: case DOT: case BIT:
      lsPrepend(result, (lsGeneric)n, NULL);
      stack.pop_back();
      finished.insert(n);
      break;
    case FALSEEXP: case TRUEEXP:
      stack.pop_back();
      finished.insert(n);
      break;
    case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND:
    case SINCE: case UNTIL: case TRIGGERED: case RELEASES: {
      node_ptr l = node_get_left(n), r = node_get_right(n);
      const bool lf = done(l), rf = done(r);
      if (!lf) stack.push_back(l);
      if (!rf) stack.push_back(r);
      if (lf && rf) {
        stack.pop_back();
        finished.insert(n);
      }
      break;
    }
    case NOT: case OP_NEXT: case OP_GLOBAL: case OP_FUTURE:
    case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE: {
      node_ptr a = node_get_left(n);
      if (!done(a)) stack.push_back(a);
      else {
        stack.pop_back();
        finished.insert(n);
      }
      break;
    }
    default:
      lsDestroy(result, NULL);
      StreamMgr_nprint_error(StreamMgr_get(env), MasterPrinter_get(env), "%N", n);
      ErrorMgr_internal_error(ErrorMgr_get(env), "%s:%d: Something not implemented", __FILE__,
                              __LINE__);
    }
  }
  return result;
}

static void sbmc_append_unique(lsList list, std::unordered_set<node_ptr>& seen, lsList from)
{
  lsGenerator gen = lsGenCreate(from);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    if (seen.insert((node_ptr)data).second) lsAppend(list, data, NULL);
  }
  lsGenFree(gen);
}

void sbmc_update_formula_vars(SbmcStateVars_ptr svars, BeFsm_ptr be_fsm, node_ptr formula)
{
  KavloEnv_ptr env = svars->env;
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(BeFsm_get_be_encoding(be_fsm)));
  lsList state_vars = lsCreate(), input_vars = lsCreate();
  lsList vars = sbmc_collect_formula_vars(env, formula);
  lsGenerator gen = lsGenCreate(vars);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    node_ptr v = (node_ptr)data;
    if (SymbTable_is_symbol_state_var(st, v)) lsAppend(state_vars, data, NULL);
    else if (SymbTable_is_symbol_input_var(st, v)) lsAppend(input_vars, data, NULL);
    else if (!SymbTable_is_symbol_frozen_var(st, v)) {
      lsGenFree(gen);
      lsDestroy(vars, NULL);
      lsDestroy(state_vars, NULL);
      lsDestroy(input_vars, NULL);
      ErrorMgr_internal_error(ErrorMgr_get(env),
                              "%s:%d: Unknown variable type (nor state nor input nor frozen)",
                              __FILE__, __LINE__);
    }
  }
  lsGenFree(gen);
  lsDestroy(vars, NULL);
  sbmc_replace_list(&svars->formula_state_vars, state_vars);
  sbmc_replace_list(&svars->formula_input_vars, input_vars);
  lsList path = lsCreate();
  std::unordered_set<node_ptr> seen;
  sbmc_append_unique(path, seen, svars->transition_state_vars);
  sbmc_append_unique(path, seen, state_vars);
  sbmc_append_unique(path, seen, input_vars);
  sbmc_replace_list(&svars->simple_path_system_vars, path);
}

be_ptr sbmc_vars_equal(BeEnc_ptr be_enc, lsList vars, int c1, int c2)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  be_ptr result = Be_true(mgr);
  lsGenerator gen = lsGenCreate(vars);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    node_ptr v = (node_ptr)data;
    result = Be_and(mgr, result,
                    Be_iff(mgr, BeEnc_timed_var_of_name(be_enc, v, c1),
                           BeEnc_timed_var_of_name(be_enc, v, c2)));
  }
  lsGenFree(gen);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Counterexamples                                                        */

Trace_ptr sbmc_create_counterexample(BeEnc_ptr be_enc, SbmcGroupSolver_ptr gs, node_ptr l_name,
                                     int k, const char* description, NodeList_ptr symbols)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  Trace_ptr trace = Trace_create(st, description, TRACE_TYPE_CNTEXAMPLE, symbols, false);
  sbmc_fill_counterexample(be_enc, gs, l_name, k, trace);
  return trace;
}

Trace_ptr sbmc_create_and_print_counterexample(BeEnc_ptr be_enc, TraceMgr_ptr trace_mgr,
                                               SbmcGroupSolver_ptr gs, node_ptr l_name, int k,
                                               const char* description, NodeList_ptr symbols)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(be_enc));
  Trace_ptr trace = sbmc_create_counterexample(be_enc, gs, l_name, k, description, symbols);
  StreamMgr_print_output(StreamMgr_get(env),
                         "-- as demonstrated by the following execution sequence\n");
  TraceMgr_register_trace(trace_mgr, trace);
  TraceMgr_execute_plugin(trace_mgr, NULL, -1, -1);
  return trace;
}

void sbmc_fill_counterexample(BeEnc_ptr be_enc, SbmcGroupSolver_ptr gs, node_ptr l_name, int k,
                              Trace_ptr trace)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(be_enc));
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc));
  ExprMgr_ptr exprs = ExprMgr_get(env);

  /* steps[t] is the step of real time t */
  std::vector<TraceIter> steps;
  steps.push_back(Trace_first_iter(trace));
  for (int t = 1; t <= k; ++t) steps.push_back(Trace_append_step(trace));
  auto step_of = [&](int code) {
    return code == -1 ? steps[0] : steps[(size_t)sbmc_time_to_real(code)];
  };

  const int l_index = l_name == Nil ? -1 : BeEnc_index_of_name(be_enc, l_name);
  int loop_start = -1;
  /* bit values per (scalar variable, time), kept in the order of creation */
  std::map<std::pair<node_ptr, int>, size_t> bit_index;
  std::vector<std::pair<BitValues_ptr, int>> bit_records;

  Slist_ptr model = SbmcGroupSolver_get_model(gs);
  for (SlistIter it = Slist_first(model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int cnf_lit = (int)(intptr_t)SlistIter_element(it);
    const int be_lit = Be_CnfLiteral_to_BeLiteral(mgr, cnf_lit);
    if (be_lit == 0) continue;
    const int idx = Be_BeLiteral_to_Index(mgr, be_lit);
    const boolean positive = Be_BeLiteral_is_positive(mgr, be_lit);
    int t = BeEnc_index_is_untimed(be_enc, idx) ? -1 : BeEnc_time_of_index(be_enc, idx);
    const boolean frozen = BeEnc_index_is_frozen(be_enc, idx);
    if (!frozen && !(sbmc_real_to_time(0) <= t && t <= sbmc_real_to_time(k))) continue;
    if (frozen) t = -1;
    const int untimed = BeEnc_index_is_untimed(be_enc, idx)
                            ? idx
                            : BeEnc_untimed_index_of_index(be_enc, idx);
    node_ptr name = BeEnc_name_of_index(be_enc, untimed);
    if (SymbTable_is_symbol_input_var(st, name)) {
      t = t + 1;
      if (sbmc_time_to_real(t) > k) continue;
    }
    if (untimed == l_index) {
      if (positive) loop_start = sbmc_time_to_real(t);
      continue;
    }
    if (BoolEnc_is_var_bit(bool_enc, name)) {
      node_ptr scalar = BoolEnc_get_scalar_var_from_bit(bool_enc, name);
      auto key = std::make_pair(scalar, t);
      auto found = bit_index.find(key);
      size_t pos;
      if (found == bit_index.end()) {
        pos = bit_records.size();
        bit_records.emplace_back(BitValues_create(bool_enc, scalar), t);
        bit_index.emplace(key, pos);
      }
      else pos = found->second;
      BitValues_set(bit_records[pos].first, BoolEnc_get_index_from_bit(bool_enc, name),
                    positive ? 1 : 0);
    }
    else {
      Trace_step_put_value(trace, step_of(t), name,
                           positive ? ExprMgr_true(exprs) : ExprMgr_false(exprs));
    }
  }

  for (auto& record : bit_records) {
    node_ptr value = BoolEnc_get_value_from_var_bits(bool_enc, record.first);
    Trace_step_put_value(trace, step_of(record.second), BitValues_get_scalar_var(record.first),
                         value);
    BitValues_destroy(record.first);
  }

  Bmc_Trace_fill_defaults(trace, bool_enc);
  Trace_freeze(trace);

  StreamMgr_ptr streams = StreamMgr_get(env);
  if (loop_start < 0) StreamMgr_print_output(streams, "   the execution has no loop\n");
  else {
    StreamMgr_print_output(
        streams, "   the loop starts at state %d (that is redundantly printed also as state %d)\n",
        loop_start, k + 1);
    /* the step with 1-based index loop_start */
    if (loop_start >= 1 && loop_start <= k + 1) {
      Trace_step_force_loopback(trace, steps[(size_t)loop_start - 1]);
    }
  }
}

/* ---------------------------------------------------------------------- */
/* Debug printers                                                         */

void sbmc_print_node(KavloEnv_ptr env, FILE* out, const char* prefix, node_ptr node,
                     const char* suffix)
{
  if (prefix != NULL) fprintf(out, "%s", prefix);
  MasterPrinter_fprint_node(MasterPrinter_get(env), out, node);
  if (suffix != NULL) fprintf(out, "%s", suffix);
}

void sbmc_print_node_list(KavloEnv_ptr env, FILE* out, lsList list)
{
  lsGenerator gen = lsGenCreate(list);
  lsGeneric data;
  bool first = true;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) {
    if (!first) fprintf(out, ",");
    first = false;
    MasterPrinter_fprint_node(MasterPrinter_get(env), out, (node_ptr)data);
  }
  lsGenFree(gen);
}

void sbmc_log_trans_vars(KavloEnv_ptr env, node_ptr node, SbmcNodeInfo* info)
{
  if (!opt_verbose_level_ge(OptsHandler_get(env), 2)) return;
  for (int d = 0; d <= info->past_depth; ++d) {
    Logger_nlog(Logger_get(env), MasterPrinter_get(env), "[[%N]]^%u = %N;\n", node,
                (unsigned int)d, info->trans_vars[d]);
  }
}

void sbmc_log_G_var(KavloEnv_ptr env, node_ptr node, node_ptr var)
{
  if (!opt_verbose_level_ge(OptsHandler_get(env), 2)) return;
  Logger_nlog(Logger_get(env), MasterPrinter_get(env), "<<G %N>> = %N;\n", node, var);
}

void sbmc_log_F_var(KavloEnv_ptr env, node_ptr node, node_ptr var)
{
  if (!opt_verbose_level_ge(OptsHandler_get(env), 2)) return;
  Logger_nlog(Logger_get(env), MasterPrinter_get(env), "<<F %N>> = %N;\n", node, var);
}
