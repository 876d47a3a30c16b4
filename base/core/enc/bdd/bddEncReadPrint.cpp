/* Printing sets of states, inputs and state-input pairs through print
   frames, and listing every assignment of a BDD. */
#include <limits.h>
#include <math.h>

#include <unordered_map>
#include <vector>

#include "base/core/compile/compileDaggify.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/encInt.h"

namespace {

/* A print frame: the symbols to print (the caller's), whether only changed
   values are printed and the value printed last for each symbol. */
struct PrintFrame {
  NodeList_ptr symbols;
  boolean changes_only;
  std::unordered_map<node_ptr, node_ptr> last;
};

PrintFrame* top_frame(BddEnc_ptr self)
{
  NodeList_ptr frames = self->print_frames;
  core_assert(NodeList_get_length(frames) > 0);
  return (PrintFrame*)NodeList_get_elem_at(frames, NodeList_get_first_iter(frames));
}

/* The most states or pairs a set may have to be printed. */
const double BDD_ENC_PRINT_LIMIT = 65536.0;

/* Whether the set is too large to print (the warning is then printed). */
boolean too_many(BddEnc_ptr self, double n, const char* what)
{
  if (n <= BDD_ENC_PRINT_LIMIT) return false;
  StreamMgr_print_error(StreamMgr_get(bdd_enc_env(self)),
                        "\nwarning: the %s are more than 2^16: they will not be printed\n", what);
  return true;
}

/* Minterms collected by one of the collect operations, freed on scope
   exit; empty when collecting failed. The collect operations take an int
   count: a larger set (inputs have no printing limit) cannot be
   collected and is taken as a failure. */
class Minterms {
 public:
  Minterms(BddEnc_ptr self, bdd_ptr bdd, double n,
           boolean (*collect)(BddEnc_ptr, bdd_ptr, bdd_ptr*, int))
  {
    std::vector<bdd_ptr> found(n > 0 && n <= INT_MAX ? (size_t)n : 0, (bdd_ptr)NULL);
    if (found.empty() || collect(self, bdd, found.data(), (int)found.size())) return;
    terms_.reserve(found.size());
    for (bdd_ptr t : found) terms_.emplace_back(self->manager, t);
  }
  size_t size() const { return terms_.size(); }
  bdd_ptr at(size_t i) const { return terms_[i].get(); }

 private:
  std::vector<BddRef> terms_;
};

/* The symbols of the table of the kinds in the mask that the filter
   accepts, definitions only when with_defines, never bits. */
NodeList_ptr table_symbols(BddEnc_ptr self, unsigned int mask, SymbTableIterFilterFun filter, boolean committed_only,
                           boolean with_defines)
{
  SymbTable_ptr st = bdd_enc_st(self);
  NodeList_ptr committed = BaseEnc_get_committed_layers(BASE_ENC(self));
  NodeList_ptr result = NodeList_create();
  SymbTableIter iter;
  SymbTable_gen_iter(st, &iter, mask);
  if (filter != NULL) SymbTable_iter_set_filter(st, &iter, filter, NULL);
  for (; !SymbTable_iter_is_end(st, &iter); SymbTable_iter_next(st, &iter)) {
    node_ptr sym = SymbTable_iter_get_symbol(st, &iter);
    if (node_get_type(sym) == BIT) continue;
    if (!with_defines && SymbTable_is_symbol_define(st, sym)) continue;
    if (committed_only &&
        !NodeList_belongs_to(committed, NODE_PTR(SymbTable_get_layer_of_symbol(st, sym)))) {
      continue;
    }
    NodeList_append(result, sym);
  }
  return result;
}

void print_heading(OStream_ptr stream, const char* fmt, size_t i) { OStream_printf(stream, fmt, (int)i); }

/* Prints each minterm under its numbered heading in a frame of the
   symbols, indented, then the closing rule. */
void print_set(BddEnc_ptr self, const Minterms& terms, NodeList_ptr symbols, boolean changes_only,
               const char* heading, BddEncPrintFn print_fn, OStream_ptr stream, void* user_data)
{
  BddEnc_push_print_frame(self, symbols, changes_only);
  OStream_inc_indent(stream);
  for (size_t i = 0; i < terms.size(); ++i) {
    print_heading(stream, heading, i + 1);
    BddEnc_print_minterm(self, terms.at(i), print_fn, stream, user_data);
  }
  OStream_printf(stream, "-------------------------\n");
  OStream_dec_indent(stream);
  BddEnc_pop_print_frame(self);
  NodeList_destroy(symbols);
}

}  // namespace

void BddEnc_push_print_frame(BddEnc_ptr self, NodeList_ptr symbols, boolean changes_only)
{
  PrintFrame* frame = new PrintFrame();
  frame->symbols = symbols;
  frame->changes_only = changes_only;
  NodeList_prepend(self->print_frames, (node_ptr)frame);
}

void BddEnc_pop_print_frame(BddEnc_ptr self)
{
  PrintFrame* frame = top_frame(self);
  NodeList_remove_elem_at(self->print_frames, NodeList_get_first_iter(self->print_frames));
  NodeMgr_ptr nodes = NodeMgr_get(bdd_enc_env(self));
  for (auto& entry : frame->last) NodeMgr_free_node(nodes, entry.second);
  delete frame;
}

int BddEnc_print_minterm(BddEnc_ptr self, bdd_ptr bdd, BddEncPrintFn print_fn, OStream_ptr stream,
                         void* user_data)
{
  if (bdd_is_false(self->manager, bdd)) {
    OStream_printf(stream, "FALSE\n");
    return 0;
  }
  KavloEnv_ptr env = bdd_enc_env(self);
  PrintFrame* frame = top_frame(self);
  node_ptr assignments = BddEnc_assign_symbols(self, bdd, frame->symbols, false, NULL);
  int count = 0;
  for (node_ptr l = assignments; l != Nil; l = node_get_right(l)) {
    node_ptr symbol = node_get_left(node_get_left(l));
    node_ptr value = node_get_right(node_get_left(l));
    if (frame->changes_only) {
      auto it = frame->last.find(symbol);
      if (it != frame->last.end() && it->second == value) continue;
      frame->last[symbol] = value;
    }
    if (print_fn != NULL) {
      print_fn(self, stream, symbol, value, user_data);
    }
    else {
      OStream_nprintf(stream, MasterPrinter_get(env), "%N = %N\n", symbol, value);
    }
    ++count;
  }
  NodeMgr_free_list(NodeMgr_get(env), assignments);
  return count;
}

void BddEnc_print_states(BddEnc_ptr self, bdd_ptr bdd, boolean changes_only, boolean with_defines,
                         BddEncPrintFn print_fn, OStream_ptr stream, void* user_data)
{
  const double n = BddEnc_count_states_of_bdd(self, bdd);
  if (too_many(self, n, "states")) return;
  Minterms terms(self, bdd, n, BddEnc_collect_state_minterms);
  NodeList_ptr symbols = table_symbols(self, SYMB_KIND_VARS | SYMB_KIND_DEFINE,
                                       symb_table_filter_state_frozen_symbols, true, with_defines);
  print_set(self, terms, symbols, changes_only, "------- State %4.d ------\n", print_fn, stream, user_data);
}

void BddEnc_print_inputs(BddEnc_ptr self, bdd_ptr bdd, boolean changes_only, BddEncPrintFn print_fn,
                         OStream_ptr stream, void* user_data)
{
  const double n = BddEnc_count_input_assignments(self, bdd);
  Minterms terms(self, bdd, n, BddEnc_collect_input_minterms);
  NodeList_ptr symbols = table_symbols(self, SYMB_KIND_INPUT_VAR, NULL, false, false);
  print_set(self, terms, symbols, changes_only, "------- Input %4.d ------\n", print_fn, stream, user_data);
}

void BddEnc_print_state_input_pairs(BddEnc_ptr self, bdd_ptr bdd, boolean changes_only,
                                    BddEncPrintFn print_fn, OStream_ptr stream, void* user_data)
{
  const double n = BddEnc_count_minterms_of_bdd(self, bdd);
  if (too_many(self, n, "transitions")) return;
  Minterms terms(self, bdd, n, BddEnc_collect_state_input_minterms);
  NodeList_ptr states = table_symbols(self, SYMB_KIND_STATE_FROZEN_VARS, NULL, false, false);
  NodeList_ptr inputs = table_symbols(self, SYMB_KIND_INPUT_VAR, NULL, false, false);
  OStream_inc_indent(stream);
  BddEnc_push_print_frame(self, states, changes_only);
  for (size_t i = 0; i < terms.size(); ++i) {
    print_heading(stream, "------- State-Input Pair %4.d ------\n", i + 1);
    BddEnc_print_minterm(self, terms.at(i), print_fn, stream, user_data);
    OStream_inc_indent(stream);
    BddEnc_push_print_frame(self, inputs, changes_only);
    BddEnc_print_minterm(self, terms.at(i), print_fn, stream, user_data);
    BddEnc_pop_print_frame(self);
    OStream_dec_indent(stream);
  }
  OStream_printf(stream, "-------------------------\n");
  OStream_dec_indent(stream);
  BddEnc_pop_print_frame(self);
  NodeList_destroy(inputs);
  NodeList_destroy(states);
}

void BddEnc_print_all_assignments(BddEnc_ptr self, bdd_ptr bdd, OStream_ptr stream)
{
  DDMgr_ptr dd = self->manager;
  if (bdd_is_false(dd, bdd)) {
    OStream_printf(stream, "-- The BDD is the constant 0\n");
    return;
  }
  KavloEnv_ptr env = bdd_enc_env(self);
  SymbTable_ptr st = bdd_enc_st(self);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  /* A table without a default class has no layers to print. */
  array_t* no_layers = NULL;
  array_t* layers = SymbTable_get_class_layer_names(st, NULL);
  if (layers == NULL) layers = no_layers = array_alloc(sizeof(const char*), 0);
  NodeList_ptr symbols = SymbTable_get_layers_vars(st, layers);
  NodeList_ptr state_frozen = SymbTable_get_layers_state_frozen_vars(st, layers);
  if (no_layers != NULL) array_free(no_layers);
  for (NodeListIter it = NodeList_get_first_iter(state_frozen); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(state_frozen, it);
    if (SymbTable_is_symbol_state_var(st, var)) NodeList_append(symbols, NodeMgr_find_node(nodes, NEXT, var, Nil));
  }
  NodeList_destroy(state_frozen);

  bdd_ptr rest = bdd_dup(bdd);
  while (!bdd_is_false(dd, rest)) {
    bdd_ptr assigned = NULL;
    node_ptr list = BddEnc_assign_symbols(self, rest, symbols, true, &assigned);
    for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
      OStream_nprintf(stream, printer, "%N = %N\t", node_get_left(node_get_left(l)),
                      node_get_right(node_get_left(l)));
    }
    OStream_printf(stream, "\n");
    NodeMgr_free_list(nodes, list);
    bdd_ptr not_assigned = bdd_not(dd, assigned);
    bdd_and_accumulate(dd, &rest, not_assigned);
    bdd_free(dd, not_assigned);
    bdd_free(dd, assigned);
  }
  bdd_free(dd, rest);
  NodeList_destroy(symbols);
}

/* ------------------------------------------------------------------------ */
/* Formulas                                                                 */

void BddEnc_print_bdd_wff(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr variables, boolean factor, boolean indented,
                          int indent, OStream_ptr stream)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  node_ptr wff = BddEnc_bdd_to_wff(self, bdd, variables);
  hash_ptr dag_info = NULL;
  hash_ptr defines = NULL;
  if (factor) {
    dag_info = new_assoc();
    defines = new_assoc();
    Compile_make_dag_info(env, wff, dag_info);
    wff = Compile_convert_to_dag(env, bdd_enc_st(self), wff, dag_info, defines);
  }
  FILE* out = OStream_get_stream(stream);
  if (indented) {
    MasterPrinter_fprint_node_at(MasterPrinter_get_iwff(env), out, wff, indent);
  }
  else {
    MasterPrinter_fprint_node(MasterPrinter_get(env), out, wff);
  }
  fprintf(out, "\n");
  if (factor) {
    fprintf(out, "\n");
    Compile_write_dag_defines(env, out, defines);
    Compile_destroy_dag_info(env, dag_info, defines);
    free_assoc(dag_info);
    free_assoc(defines);
  }
}

void BddEnc_print_formula_info(BddEnc_ptr self, node_ptr expr, boolean with_models, boolean with_formula,
                               OStream_ptr stream)
{
  DDMgr_ptr dd = self->manager;
  bdd_ptr b = BddEnc_expr_to_bdd(self, expr, Nil);
  const double models = BddEnc_count_minterms_of_bdd(self, b);
  OStream_printf(stream, "formula models: %g (2^%g)\n", models, log2(models));
  if (with_models) {
    BddEnc_print_all_assignments(self, b, stream);
  }
  else if (with_formula) {
    OStream_printf(stream, "\nFORMULA = \n");
    NodeList_ptr vars = table_symbols(self, SYMB_KIND_VARS, symb_table_filter_state_frozen_symbols, true, false);
    BddEnc_print_bdd_wff(self, b, vars, true, false, 0, stream);
    NodeList_destroy(vars);
  }
  bdd_free(dd, b);
}

void BddEnc_print_formula(const KavloEnv_ptr env, node_ptr expr, boolean with_models, boolean with_formula)
{
  BddEnc_ptr self = BddEnc_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  TypeChecker_ptr checker = BaseEnc_get_type_checker(BASE_ENC(self));
  SymbType_ptr type = TypeChecker_get_expression_type(checker, expr, Nil);
  if (type == NULL || !SymbType_is_boolean(type)) {
    OStream_printf(StreamMgr_get_error_ostream(streams), "expression is not a predicate.\n");
    return;
  }
  static const char rule[] = "######################################################################\n";
  OStream_ptr out = StreamMgr_get_output_ostream(streams);
  OStream_printf(out, "%s", rule);
  BddEnc_print_formula_info(self, expr, with_models, with_formula, out);
  OStream_printf(out, "%s", rule);
}
