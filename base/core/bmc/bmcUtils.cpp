#include "base/core/bmc/bmcUtils.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <utility>
#include <vector>

#include "base/core/be/BeCnf.h"
#include "base/core/bmc/conv/bmcConv.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/bool/BitValues.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/node_types.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/PtrVector.h"
#include "base/core/utils/utils.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

#define BMC_NO_LOOP ((int)0x80000002)
#define BMC_ALL_LOOPS ((int)0x80000003)

/* ---------------------------------------------------------------- loops */

int Bmc_Utils_GetNoLoopback(void) { return BMC_NO_LOOP; }
int Bmc_Utils_GetAllLoopbacks(void) { return BMC_ALL_LOOPS; }
boolean Bmc_Utils_IsNoLoopback(int l) { return l == BMC_NO_LOOP; }
boolean Bmc_Utils_IsAllLoopbacks(int l) { return l == BMC_ALL_LOOPS; }
boolean Bmc_Utils_IsSingleLoopback(int l) { return l != BMC_NO_LOOP && l != BMC_ALL_LOOPS; }
boolean Bmc_Utils_is_no_loopback_text(const char* s) { return s != NULL && strcmp(s, "X") == 0; }
boolean Bmc_Utils_is_all_loopbacks_text(const char* s) { return s != NULL && strcmp(s, "*") == 0; }
const char* Bmc_Utils_all_loopbacks_text(void) { return "*"; }

int Bmc_Utils_ConvertLoopFromString(const char* s, int* status)
{
  int value = 0;
  int ok = BMC_ERROR;
  if (s == NULL) {
    value = 0;
  }
  else if (Bmc_Utils_is_all_loopbacks_text(s)) {
    value = BMC_ALL_LOOPS;
    ok = BMC_OK;
  }
  else if (Bmc_Utils_is_no_loopback_text(s)) {
    value = BMC_NO_LOOP;
    ok = BMC_OK;
  }
  else {
    /* the reader refuses leading blanks only through the number itself */
    const boolean bad = s[0] == ' ' || s[0] == '\t' || Utils_str_to_int(s, &value) != 0;
    ok = (bad || value == BMC_ALL_LOOPS || value == BMC_NO_LOOP) ? BMC_ERROR : BMC_OK;
  }
  if (status != NULL) *status = ok;
  return value;
}

void Bmc_Utils_ConvertLoopFromInteger(int l, char* buffer, int size)
{
  core_assert(buffer != NULL && size > 1);
  int n;
  if (Bmc_Utils_IsAllLoopbacks(l)) n = snprintf(buffer, (size_t)(size - 1), "%s", "*");
  else if (Bmc_Utils_IsNoLoopback(l)) n = snprintf(buffer, (size_t)(size - 1), "%s", "X");
  else n = snprintf(buffer, (size_t)(size - 1), "%d", l);
  buffer[size - 1] = '\0';
  if (n < 0) {
    fprintf(stderr, "%s:%d:%s: Error in buffer writing", __FILE__, __LINE__,
            "Bmc_Utils_ConvertLoopFromInteger");
    exit(5);
  }
  if (n >= size - 1) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", __FILE__, __LINE__,
            "Bmc_Utils_ConvertLoopFromInteger");
    exit(5);
  }
}

int Bmc_Utils_RelativeToAbsoluteLoop(int l, int k)
{
  if (l == BMC_NO_LOOP || l == BMC_ALL_LOOPS) return l;
  if (l < 0) return l + k;
  return l;
}

int Bmc_Utils_loop_fits_bound(int k, int l)
{
  if (k < 0) return BMC_ERROR;
  if (l == BMC_NO_LOOP || l == BMC_ALL_LOOPS) return BMC_OK;
  return (l >= 0 && l < k) ? BMC_OK : BMC_ERROR;
}

int Bmc_Utils_next_time(int t, int k, int l)
{
  if (t < k - 1) return t + 1;
  if (t == k - 1) return l == BMC_NO_LOOP ? k : l;
  return l;
}

/* ----------------------------------------------------------- loop vars */

static PtrVector_ptr bmc_loops(KavloEnv_ptr env)
{
  return (PtrVector_ptr)KavloEnv_get_value(env, ENV_BMC_LTL_TABLEAU_LOOPS);
}

static KavloEnv_ptr bmc_env_of(BeEnc_ptr be_enc) { return EnvObject_get_environment(ENV_OBJECT(be_enc)); }

be_ptr Bmc_Utils_add_loop_vars(BeEnc_ptr be_enc, int k, int l, be_ptr expr)
{
  if (Bmc_Utils_IsNoLoopback(l)) return expr;
  PtrVector_ptr loops = bmc_loops(bmc_env_of(be_enc));
  if (loops == NULL) return expr;
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  int n = BeEnc_max_phy_index(be_enc);
  const int len = (int)loops->size;
  for (int i = 0; i < k && i < len; i++) {
    be_ptr entry = (be_ptr)loops->data[i];
    if (entry == NULL) continue;
    n += 1;
    be_ptr v = Be_Index_to_Var(mgr, n);
    expr = Be_and(mgr, expr, Be_iff(mgr, v, entry));
    loops->data[i] = (void*)v;
  }
  return expr;
}

void Bmc_Utils_clear_loop_vars(BeEnc_ptr be_enc)
{
  PtrVector_ptr loops = bmc_loops(bmc_env_of(be_enc));
  if (loops != NULL) {
    PtrVector_clear(loops);
  }
}

/* ----------------------------------------------------- traces of models */

namespace {

/* The values collected from a model: plain values per (step, name), and
   bit records per (step, scalar variable), each in the order of first
   appearance. */
struct ModelValues {
  BoolEnc_ptr bool_enc;
  std::vector<std::pair<int, std::pair<node_ptr, node_ptr>>> values;
  std::map<std::pair<int, node_ptr>, size_t> bit_index;
  std::vector<std::pair<int, BitValues_ptr>> bits;

  explicit ModelValues(BoolEnc_ptr enc) : bool_enc(enc) {}
  ~ModelValues()
  {
    for (auto& b : bits) BitValues_destroy(b.second);
  }

  BitValues_ptr record(int step, node_ptr var)
  {
    const auto key = std::make_pair(step, var);
    auto it = bit_index.find(key);
    if (it != bit_index.end()) return bits[it->second].second;
    BitValues_ptr bv = BitValues_create(bool_enc, var);
    bit_index.emplace(key, bits.size());
    bits.emplace_back(step, bv);
    return bv;
  }

  /* Records the literal of the name (untimed variable) at the step. */
  void put(ExprMgr_ptr exprs, node_ptr name, int step, boolean positive)
  {
    if (BoolEnc_is_var_bit(bool_enc, name)) {
      node_ptr var = BoolEnc_get_scalar_var_from_bit(bool_enc, name);
      BitValues_set(record(step, var), BoolEnc_get_index_from_bit(bool_enc, name),
                    positive ? 1 : 0);
    }
    else {
      values.emplace_back(step, std::make_pair(name, positive ? ExprMgr_true(exprs)
                                                              : ExprMgr_false(exprs)));
    }
  }
};

}  // namespace

Trace_ptr Bmc_Trace_fill_from_model(BeEnc_ptr be_enc, Slist_ptr model, int k, Trace_ptr trace,
                                    boolean with_loops)
{
  core_assert(Trace_is_empty(trace));
  KavloEnv_ptr env = bmc_env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc));
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  ExprMgr_ptr exprs = ExprMgr_get(env);

  std::vector<TraceIter> steps;
  steps.push_back(Trace_first_iter(trace));
  for (int i = 1; i <= k; i++) steps.push_back(Trace_append_step(trace));

  /* the CNF variables of the loop variables, by loop position + 1 */
  std::map<int, int> loop_table;
  boolean has_loop_table = false;
  PtrVector_ptr loops = bmc_loops(env);
  if (with_loops && loops != NULL && (int)loops->size >= k) {
    has_loop_table = true;
    for (int i = 0; i < k; i++) {
      be_ptr entry = (be_ptr)loops->data[i];
      if (entry == NULL) continue;
      const int index = Be_Var_to_Index(mgr, entry);
      if (index < 0) continue;
      const int cnf = Be_Index_to_CnfLiteral(mgr, index);
      if (cnf != 0) loop_table[cnf] = i + 1;
    }
  }

  const int max_index = BeEnc_max_phy_index(be_enc);
  int loop_mark = 0;
  ModelValues collected(bool_enc);
  for (SlistIter it = Slist_first(model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int cnf = PTR_TO_INT(SlistIter_element(it));
    const int lit = Be_CnfLiteral_to_BeLiteral(mgr, cnf);
    if (lit == 0) continue;
    const int e = Be_BeLiteral_to_Index(mgr, lit);
    if (e > max_index) {
      if (has_loop_table && cnf > 0) {
        auto found = loop_table.find(cnf);
        if (found != loop_table.end() && found->second > loop_mark) loop_mark = found->second;
      }
      continue;
    }
    const int u = BeEnc_untimed_index_of_index(be_enc, e);
    const int t = BeEnc_time_of_index(be_enc, e);
    node_ptr name = BeEnc_name_of_index(be_enc, u);
    int s = SymbTable_is_symbol_input_var(st, name) ? t + 1 : t;
    if (BeEnc_index_is_untimed(be_enc, e)) s = -1;
    if (s > k) continue;
    if (s < 0) s = 0;
    collected.put(exprs, name, s, cnf > 0);
  }

  for (auto& v : collected.values) {
    Trace_step_put_value(trace, steps[(size_t)v.first], v.second.first, v.second.second);
  }
  for (auto& b : collected.bits) {
    Trace_step_put_value(trace, steps[(size_t)b.first], BitValues_get_scalar_var(b.second),
                         BoolEnc_get_value_from_var_bits(bool_enc, b.second));
  }

  if (with_loops) Bmc_Trace_fill_defaults(trace, bool_enc);
  if (loop_mark > 0) {
    Trace_freeze(trace);
    Trace_step_force_loopback(trace, Trace_ith_iter(trace, (unsigned int)loop_mark));
  }
  return trace;
}

void Bmc_Trace_fill_defaults(Trace_ptr trace, BoolEnc_ptr bool_enc)
{
  SymbTable_ptr st = Trace_get_symb_table(trace);
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  ExprMgr_ptr exprs = ExprMgr_get(env);
  const uint32_t all_vars = TRACE_MASK_FROZEN | TRACE_MASK_STATE | TRACE_MASK_INPUT;

  std::vector<std::pair<node_ptr, node_ptr>> defaults; /* variable, default value */
  TraceSymbolsIter iter = TraceSymbolsIter_init(trace, all_vars);
  node_ptr symbol;
  TRACE_SYMBOLS_FOREACH(iter, symbol)
  {
    if (SymbTable_is_symbol_bool_var(st, symbol)) {
      defaults.emplace_back(symbol, ExprMgr_false(exprs));
    }
    else {
      BitValues_ptr bv = BitValues_create(bool_enc, symbol);
      defaults.emplace_back(symbol, BoolEnc_get_value_from_var_bits(bool_enc, bv));
      BitValues_destroy(bv);
    }
  }

  boolean first = true;
  TraceIter step;
  TRACE_FOREACH(trace, step)
  {
    for (auto& d : defaults) {
      if (first && SymbTable_is_symbol_input_var(st, d.first)) continue;
      if (Trace_step_get_value(trace, step, d.first) == Nil) {
        Trace_step_put_value(trace, step, d.first, d.second);
      }
    }
    first = false;
  }
}

Trace_ptr Bmc_Utils_fill_trace_from_model(BeEnc_ptr be_enc, Slist_ptr model, int k,
                                          Trace_ptr trace)
{
  return Bmc_Trace_fill_from_model(be_enc, model, k, trace, true);
}

Trace_ptr Bmc_Utils_trace_from_model(BeEnc_ptr be_enc, NodeList_ptr symbols,
                                     const char* description, TraceType type, Slist_ptr model,
                                     int k)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  Trace_ptr trace = Trace_create(st, description, type, symbols, false);
  return Bmc_Utils_fill_trace_from_model(be_enc, model, k, trace);
}

Trace_ptr Bmc_Utils_trace_from_solver(BeEnc_ptr be_enc, SatSolver_ptr solver, be_ptr problem,
                                      int k, const char* description, NodeList_ptr symbols)
{
  UNUSED_PARAM(problem);
  return Bmc_Utils_trace_from_model(be_enc, symbols, description, TRACE_TYPE_CNTEXAMPLE,
                                    SatSolver_get_model(solver), k);
}

Trace_ptr Bmc_Utils_print_trace_from_solver(BeEnc_ptr be_enc, TraceMgr_ptr trace_mgr,
                                            SatSolver_ptr solver, be_ptr problem, int k,
                                            const char* description, NodeList_ptr symbols)
{
  Trace_ptr trace = Bmc_Utils_trace_from_solver(be_enc, solver, problem, k, description, symbols);
  KavloEnv_ptr env = bmc_env_of(be_enc);
  StreamMgr_print_output(StreamMgr_get(env),
                         "-- as demonstrated by the following execution sequence\n");
  TraceMgr_register_trace(trace_mgr, trace);
  TraceMgr_execute_plugin(trace_mgr, NULL, -1, -1);
  return trace;
}

Trace_ptr Bmc_Utils_fill_trace_from_solver(BeEnc_ptr be_enc, SatSolver_ptr solver, int k,
                                           Trace_ptr trace)
{
  return Bmc_Utils_fill_trace_from_model(be_enc, SatSolver_get_model(solver), k, trace);
}

void Bmc_Trace_append_step_from_model(Trace_ptr trace, BeEnc_ptr be_enc, Slist_ptr model)
{
  KavloEnv_ptr env = bmc_env_of(be_enc);
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc));
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  ExprMgr_ptr exprs = ExprMgr_get(env);
  TraceIter step = Trace_append_step(trace);

  /* every variable of the language starts false or all bits undefined */
  std::vector<node_ptr> order;
  std::map<node_ptr, node_ptr> bool_values;
  std::map<node_ptr, BitValues_ptr> bit_values;
  TraceSymbolsIter iter = TraceSymbolsIter_init(trace, TRACE_MASK_STATE | TRACE_MASK_INPUT);
  node_ptr symbol;
  TRACE_SYMBOLS_FOREACH(iter, symbol)
  {
    order.push_back(symbol);
    if (SymbTable_is_symbol_bool_var(st, symbol)) bool_values[symbol] = ExprMgr_false(exprs);
    else bit_values[symbol] = BitValues_create(bool_enc, symbol);
  }

  const int max_index = BeEnc_max_phy_index(be_enc);
  for (SlistIter it = Slist_first(model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int cnf = PTR_TO_INT(SlistIter_element(it));
    const int lit = Be_CnfLiteral_to_BeLiteral(mgr, cnf);
    if (lit == 0) continue;
    const int e = Be_BeLiteral_to_Index(mgr, lit);
    if (e > max_index || BeEnc_index_is_untimed(be_enc, e)) continue;
    const int u = BeEnc_untimed_index_of_index(be_enc, e);
    const int t = BeEnc_time_of_index(be_enc, e);
    const boolean input = BeEnc_index_is_input(be_enc, e);
    if (t + (input ? 1 : 0) != 1) continue;
    if (!input && !BeEnc_index_is_state(be_enc, e)) continue;
    node_ptr name = BeEnc_name_of_index(be_enc, u);
    if (BoolEnc_is_var_bit(bool_enc, name)) {
      node_ptr var = BoolEnc_get_scalar_var_from_bit(bool_enc, name);
      auto found = bit_values.find(var);
      if (found != bit_values.end()) {
        BitValues_set(found->second, BoolEnc_get_index_from_bit(bool_enc, name), cnf > 0 ? 1 : 0);
      }
    }
    else if (bool_values.count(name) != 0) {
      bool_values[name] = cnf > 0 ? ExprMgr_true(exprs) : ExprMgr_false(exprs);
    }
  }

  for (node_ptr var : order) {
    auto b = bool_values.find(var);
    if (b != bool_values.end()) {
      Trace_step_put_value(trace, step, var, b->second);
    }
    else {
      BitValues_ptr bv = bit_values[var];
      Trace_step_put_value(trace, step, var, BoolEnc_get_value_from_var_bits(bool_enc, bv));
      BitValues_destroy(bv);
    }
  }
}

/* ---------------------------------------------------- problems, solvers */

be_ptr Bmc_Utils_simplify_for_solver(BeMgr_ptr be_mgr, be_ptr expr)
{
  OptsHandler_ptr opts = OptsHandler_get(BeMgr_GetEnv(be_mgr));
  if (!opt_rbc_inlining(opts)) return expr;
  const boolean add_equivalences = !opt_rbc_inlining_lazy(opts) && opt_counter_examples(opts);
  return Be_apply_inlining(be_mgr, expr, add_equivalences);
}

be_ptr Bmc_Utils_simplify_for_inc_solver(BeMgr_ptr be_mgr, be_ptr expr)
{
  OptsHandler_ptr opts = OptsHandler_get(BeMgr_GetEnv(be_mgr));
  if (!opt_rbc_inlining(opts)) return expr;
  return Be_apply_inlining(be_mgr, expr, true);
}

void Bmc_Utils_add_permanent_problem(SatSolver_ptr solver, be_ptr expr, BeEnc_ptr be_enc,
                                     int cnf_algorithm)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  BeCnf_ptr cnf = Be_ConvertToCnf(mgr, Bmc_Utils_simplify_for_solver(mgr, expr), 1, cnf_algorithm);
  SatSolver_add(solver, cnf, SatSolver_get_permanent_group(solver));
  SatSolver_set_polarity(solver, cnf, 1, SatSolver_get_permanent_group(solver));
  BeCnf_destroy(cnf);
}

void Bmc_Utils_add_group_problem(SatSolver_ptr solver, SatSolverGroup group, be_ptr expr,
                                 BeEnc_ptr be_enc, int cnf_algorithm)
{
  BeMgr_ptr mgr = BeEnc_get_be_manager(be_enc);
  BeCnf_ptr cnf =
      Be_ConvertToCnf(mgr, Bmc_Utils_simplify_for_inc_solver(mgr, expr), 1, cnf_algorithm);
  SatSolver_add(solver, cnf, group);
  SatSolver_set_polarity(solver, cnf, 1, group);
  BeCnf_destroy(cnf);
}

/* ------------------------------------------------ variables, expressions */

lsList Bmc_Utils_get_state_be_vars(BeEnc_ptr be_enc, BoolSexpFsm_ptr sexp_fsm)
{
  lsList result = lsCreate();
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(be_enc));
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(be_enc));
  NodeList_ptr vars = SexpFsm_get_vars_list(SEXP_FSM(sexp_fsm));
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    if (!SymbTable_is_symbol_state_var(st, var)) continue;
    if (SymbTable_is_symbol_bool_var(st, var)) {
      lsAppend(result, (lsGeneric)BeEnc_var_of_name(be_enc, var), NULL);
    }
    else {
      NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, var);
      for (NodeListIter b = NodeList_get_first_iter(bits); !NodeListIter_is_end(b);
           b = NodeListIter_get_next(b)) {
        lsAppend(result, (lsGeneric)BeEnc_var_of_name(be_enc, NodeList_get_elem_at(bits, b)),
                 NULL);
      }
      NodeList_destroy(bits);
    }
  }
  return result;
}

lsList Bmc_Utils_get_prop_state_be_vars(BeEnc_ptr be_enc, Prop_ptr prop)
{
  return Bmc_Utils_get_state_be_vars(be_enc, Prop_get_bool_sexp_fsm(prop));
}

static be_ptr bmc_utils_expr_to_be(BeEnc_ptr be_enc, BddEnc_ptr enc, const char* text,
                                   boolean next, node_ptr* out)
{
  KavloEnv_ptr env = bmc_env_of(be_enc);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  node_ptr parsed = Nil;
  be_ptr result = (be_ptr)NULL;
  const int status = next ? Parser_read_next_expr_from_string(env, text, &parsed)
                          : Parser_read_simple_expr_from_string(env, text, &parsed);
  if (status == 0 && parsed != Nil && node_get_type(parsed) == (next ? NEXTWFF : SIMPWFF)) {
    node_ptr expr = node_get_left(parsed);
    const boolean done = ErrorMgr_guard(errmgr, [&] {
      TypeChecker_ptr tc = BaseEnc_get_type_checker(BASE_ENC(enc));
      if (!TypeChecker_is_expression_wellformed(tc, expr)) {
        ErrorMgr_error_type_system_violation(errmgr);
      }
      node_ptr bexpr = Compile_expr_to_bexpr(enc, expr);
      result = Bmc_Conv_bexp2be(be_enc, bexpr);
      if (out != NULL) *out = expr;
    });
    if (!done) {
      if (out != NULL) *out = Nil;
      result = (be_ptr)NULL;
    }
  }
  if (result == (be_ptr)NULL) {
    ErrorMgr_report_error(errmgr, "Conversion from expression to BE (aka RBC) failed.");
  }
  return result;
}

be_ptr Bmc_Utils_simple_expr_to_be(BeEnc_ptr be_enc, BddEnc_ptr enc, const char* text,
                                   node_ptr* out)
{
  return bmc_utils_expr_to_be(be_enc, enc, text, false, out);
}

be_ptr Bmc_Utils_next_expr_to_be(BeEnc_ptr be_enc, BddEnc_ptr enc, const char* text,
                                 node_ptr* out)
{
  return bmc_utils_expr_to_be(be_enc, enc, text, true, out);
}

void Bmc_Utils_expand_macros(const char* templ, const StringMacro* macros, int count,
                             char* buffer, size_t size)
{
  if (size == 0) return;
  strncpy(buffer, templ != NULL ? templ : "", size);
  buffer[size - 1] = '\0';
  for (int i = 0; i < count; i++) apply_string_macro_expansion(&macros[i], buffer, size);
}
