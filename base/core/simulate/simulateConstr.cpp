/* Reading constraints given as text on the command line. */
#include <string>

#include "base/core/compile/FormulaDependency.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/simulate/simulate.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"

#define SIMULATE_NOT_SIMPLE "Parsing error: constraints must be \"simple expressions\".\n"

namespace {

/* Sets "input_file" to "<command-line>" and gives the earlier value back
   when leaving, on every path. */
class InputFileGuard {
 public:
  explicit InputFileGuard(OptsHandler_ptr opts) : opts_(opts)
  {
    const char* current = get_input_file(opts);
    had_value_ = current != NULL;
    if (had_value_) saved_ = current;
    set_input_file(opts, "<command-line>");
  }
  ~InputFileGuard()
  {
    if (had_value_) set_input_file(opts_, saved_.c_str());
    else reset_input_file(opts_);
  }
  InputFileGuard(const InputFileGuard&) = delete;
  InputFileGuard& operator=(const InputFileGuard&) = delete;

 private:
  OptsHandler_ptr opts_;
  bool had_value_ = false;
  std::string saved_;
};

struct SetOwner {
  Set_t set = NULL;
  ~SetOwner()
  {
    if (set != NULL) Set_release(set);
  }
};

}  // namespace

bdd_ptr simulate_get_constraints_from_string(const KavloEnv_ptr env, const char* text,
                                             BddEnc_ptr enc, boolean allow_nexts,
                                             boolean allow_inputs)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc));
  InputFileGuard input_file(opts);

  node_ptr parsed = Nil;
  int parse_status = 1;
  const boolean parsed_ok = ErrorMgr_guard(errmgr, [&] {
    parse_status = Parser_read_next_expr_from_string(env, text, &parsed);
  });
  if (!parsed_ok || parse_status != 0 || parsed == Nil || node_get_type(parsed) != NEXTWFF) {
    StreamMgr_print_error(streams, SIMULATE_NOT_SIMPLE);
    return (bdd_ptr)NULL;
  }
  node_ptr e = node_get_left(parsed);
  if (!TypeChecker_is_expression_wellformed_in_context(SymbTable_get_type_checker(st), e, Nil)) {
    return (bdd_ptr)NULL;
  }

  SetOwner deps;
  deps.set = Compile_get_expression_dependencies_of_kinds(st, e, Nil, DEP_ALL_VARS, true);

  bdd_ptr result = (bdd_ptr)NULL;
  const boolean converted = ErrorMgr_guard(errmgr, [&] {
    boolean has_input = false;
    boolean has_next = false;
    for (SetIter it = Set_get_first_iter(deps.set); !SetIter_is_end(it); it = SetIter_next(it)) {
      node_ptr dep = (node_ptr)Set_get_member_at(deps.set, it);
      if (node_get_type(dep) == NEXT) has_next = true;
      else if (SymbTable_is_symbol_input_var(st, dep)) has_input = true;
    }
    if (!allow_inputs && has_input) {
      StreamMgr_print_error(streams, "Parsing error: constraints cannot contain input variables.\n");
    }
    else if (!allow_nexts && has_next) {
      StreamMgr_print_error(streams, SIMULATE_NOT_SIMPLE);
    }
    else {
      result = BddEnc_expr_to_bdd(enc, e, Nil);
    }
  });
  if (!converted) {
    StreamMgr_print_error(streams, SIMULATE_NOT_SIMPLE);
    ErrorMgr_error_type_system_violation(errmgr);
  }
  return result;
}
