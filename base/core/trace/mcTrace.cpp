/* Traces from BDD paths of states and inputs. */
#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/enc/AddArray.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/enc.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/opt/opt.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

namespace {

SymbTable_ptr enc_symb_table(BddEnc_ptr enc) { return BaseEnc_get_symb_table(BASE_ENC(enc)); }

} // namespace

Trace_ptr Mc_create_trace_from_bdd_state_input_list(const BddEnc_ptr bdd_enc,
                                                    const NodeList_ptr symbols, const char* desc,
                                                    const TraceType type, node_ptr path)
{
  if (path == Nil) return NULL;
  Trace_ptr trace = Trace_create(enc_symb_table(bdd_enc), desc, type, symbols, false);
  return Mc_fill_trace_from_bdd_state_input_list(bdd_enc, trace, path);
}

Trace_ptr Mc_fill_trace_from_bdd_state_input_list(const BddEnc_ptr bdd_enc, Trace_ptr trace,
                                                  node_ptr path)
{
  core_assert(Trace_is_empty(trace));
  if (path == Nil) return trace;
  Mc_trace_step_put_state_from_bdd(trace, Trace_first_iter(trace), bdd_enc,
                                   (bdd_ptr)node_get_left(path));
  for (node_ptr p = node_get_right(path); p != Nil && node_get_right(p) != Nil;
       p = node_get_right(node_get_right(p))) {
    TraceIter step = Trace_append_step(trace);
    Mc_trace_step_put_input_from_bdd(trace, step, bdd_enc, (bdd_ptr)node_get_left(p));
    Mc_trace_step_put_state_from_bdd(trace, step, bdd_enc,
                                     (bdd_ptr)node_get_left(node_get_right(p)));
  }
  return trace;
}

void Mc_trace_step_put_state_from_bdd(Trace_ptr trace, TraceIter step, BddEnc_ptr bdd_enc,
                                      bdd_ptr bdd)
{
  mc_trace_step_put_values(trace, step, bdd_enc, bdd, Trace_get_state_frozen_vars(trace));
}

void Mc_trace_step_put_input_from_bdd(Trace_ptr trace, TraceIter step, BddEnc_ptr bdd_enc,
                                      bdd_ptr bdd)
{
  mc_trace_step_put_values(trace, step, bdd_enc, bdd, Trace_get_input_vars(trace));
}

void mc_trace_step_put_values(Trace_ptr trace, TraceIter step, BddEnc_ptr bdd_enc, bdd_ptr bdd,
                              NodeList_ptr symbols)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(bdd_enc);
  SymbTable_ptr st = enc_symb_table(bdd_enc);
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  const boolean keep_single = opt_keep_single_value_vars(
      OptsHandler_get(env));

  bdd_ptr one = bdd_get_one_cube(dd, bdd);
  add_ptr cube = bdd_to_add(dd, one);
  bdd_free(dd, one);
  add_ptr support = add_support(dd, cube);

  for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr f = NodeList_get_elem_at(symbols, it);
    node_ptr g = node_get_type(f) == NEXT ? node_get_left(f) : f;
    SymbType_ptr type;
    if (SymbTable_is_symbol_var(st, g)) {
      type = SymbTable_get_var_type(st, g);
    }
    else if (SymbTable_is_symbol_define(st, g)) {
      type = TypeChecker_get_expression_type_in_context(SymbTable_get_type_checker(st), g, Nil);
    }
    else {
      error_unreachable_code_msg_fn("mc_trace_step_put_values");
    }
    if (!Compile_is_expr_booleanizable(st, g, false, NULL)) continue;
    if (!keep_single && !BddEnc_expr_depends_on_cube(bdd_enc, f, support)) continue;

    AddVec_ptr bits = BddEnc_expr_to_add_array(bdd_enc, f, Nil);
    node_ptr value;
    if (SymbType_is_word(type)) {
      const int width = AddVec_get_size(bits);
      WordNumber_ptr w = WordNumberMgr_integer_to_word_number(words, 0, width);
      WordNumber_ptr unit = WordNumberMgr_integer_to_word_number(words, 1, width);
      for (int k = width - 1; k >= 0; --k) {
        add_ptr restricted = add_if_then(dd, cube, AddVec_get_n(bits, k));
        node_ptr leaf = add_first_defined_leaf(dd, restricted);
        add_free(dd, restricted);
        if (width != 1) w = WordNumberMgr_left_shift(words, w, 1);
        if (leaf == ExprMgr_true(ExprMgr_get(env))) {
          w = WordNumberMgr_plus(words, w, unit);
        }
      }
      value = NodeMgr_find_node(nodes, SymbType_is_signed_word(type) ? NUMBER_SIGNED_WORD : NUMBER_UNSIGNED_WORD,
                                (node_ptr)w, Nil);
    }
    else {
      add_ptr restricted = add_if_then(dd, cube, AddVec_get_add(bits));
      value = add_first_defined_leaf(dd, restricted);
      add_free(dd, restricted);
    }
    Trace_step_put_value(trace, step, f, value);
    AddVec_destroy(dd, bits);
  }
  add_free(dd, cube);
  add_free(dd, support);
}
