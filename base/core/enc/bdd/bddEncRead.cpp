/* Reading decision diagrams back: ADDs as expressions, paths as
   assignments, counts and picks over the variables of each kind. */
#include <math.h>
#include <stdint.h>

#include <unordered_map>

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/dd/DdRef.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/bdd/BddEnc_private.h"
#include "base/core/enc/bdd/BddEnc_read.h"
#include "base/core/enc/encInt.h"
#include "base/core/utils/WordNumberMgr.h"

/* ------------------------------------------------------------ expressions */

namespace {

typedef std::unordered_map<add_ptr, node_ptr> AddMemo;

/* The expression of a leaf value. */
node_ptr bdd_enc_leaf_to_expr(BddEnc_ptr self, SymbLayer_ptr layer, node_ptr value, boolean raw)
{
  KavloEnv_ptr env = bdd_enc_env(self);
  if (value == Nil || node_get_type(value) != CONS) return value;
  if (node_get_right(value) == Nil) return node_get_left(value);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  if (layer == NULL) {
    node_ptr result = node_get_left(value);
    for (node_ptr l = node_get_right(value); l != Nil; l = node_get_right(l)) result = ExprMgr_union(exprs, node_get_left(l), result);
    return result;
  }
  Set_t bits = Set_make_empty();
  node_ptr result = BoolEnc_encode_value_set(bdd_enc_bool_enc(self), value, &bits);
  if (!raw) result = Expr_simplify(exprs, bdd_enc_st(self), result);
  SymbType_ptr boolean_type = SymbTablePkg_boolean_type(env);
  for (SetIter it = Set_get_first_iter(bits); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr bit = Set_get_member_at(bits, it);
    if (SymbLayer_can_declare_var(layer, bit)) SymbLayer_declare_state_var(layer, bit, boolean_type);
  }
  Set_release(bits);
  return result;
}

node_ptr bdd_enc_add2expr_recur(BddEnc_ptr self, SymbLayer_ptr layer, add_ptr add, AddMemo& memo,
                                boolean raw)
{
  DDMgr_ptr dd = self->manager;
  if (add_is_leaf(add)) return bdd_enc_leaf_to_expr(self, layer, add_get_leaf(dd, add), raw);
  auto hit = memo.find(add);
  if (hit != memo.end()) return hit->second;
  node_ptr t = bdd_enc_add2expr_recur(self, layer, add_then(dd, add), memo, raw);
  if (t == Nil) return Nil;
  node_ptr e = bdd_enc_add2expr_recur(self, layer, add_else(dd, add), memo, raw);
  if (e == Nil) return Nil;
  const int index = add_index(dd, add);
  node_ptr var = BddEnc_is_index_in_range(self, index) ? BddEnc_var_at_index(self, index) : Nil;
  KavloEnv_ptr env = bdd_enc_env(self);
  if (var == Nil) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "bdd_enc_add2expr_recur: No variable associated to BDD variable %d\n", index);
    return Nil;
  }
  ExprMgr_ptr exprs = ExprMgr_get(env);
  node_ptr result = Expr_simplify(exprs, bdd_enc_st(self), ExprMgr_ite(exprs, var, t, e, bdd_enc_st(self)));
  memo[add] = result;
  return result;
}

node_ptr bdd_enc_add_to_expr(BddEnc_ptr self, add_ptr add, SymbLayer_ptr layer, boolean raw)
{
  AddMemo memo;
  bdd_enc_suspend_reordering(self);
  node_ptr result = Nil;
  try {
    result = bdd_enc_add2expr_recur(self, layer, add, memo, raw);
  } catch (...) {
    bdd_enc_resume_reordering(self);
    throw;
  }
  bdd_enc_resume_reordering(self);
  return result;
}

}  // namespace

node_ptr BddEnc_add_to_expr(BddEnc_ptr self, add_ptr add, SymbLayer_ptr layer)
{
  return bdd_enc_add_to_expr(self, add, layer, false);
}

node_ptr BddEnc_add_to_expr_raw(BddEnc_ptr self, add_ptr add, SymbLayer_ptr layer)
{
  return bdd_enc_add_to_expr(self, add, layer, true);
}

node_ptr BddEnc_bdd_to_expr(BddEnc_ptr self, bdd_ptr bdd)
{
  AddRef add(self->manager, bdd_to_add(self->manager, bdd));
  return BddEnc_add_to_expr(self, add.get(), NULL);
}

/* ------------------------------------------------------------ assignments */

SymbType_ptr bdd_enc_symbol_type(BddEnc_ptr self, node_ptr symbol, const char* caller)
{
  SymbTable_ptr st = bdd_enc_st(self);
  node_ptr plain = node_get_type(symbol) == NEXT ? node_get_left(symbol) : symbol;
  if (SymbTable_is_symbol_var(st, plain)) return SymbTable_get_var_type(st, plain);
  if (!SymbTable_is_symbol_define(st, plain)) {
    fprintf(stderr, "%s:%d:%s: reached invalid code\n", "core/enc/bdd/BddEnc", __LINE__, caller);
    exit(4);
  }
  return TypeChecker_get_expression_type_in_context(self->checker, plain, Nil);
}

boolean bdd_enc_is_type_booleanizable(SymbType_ptr type)
{
  return type != NULL && (SymbType_is_boolean(type) || SymbType_is_enum(type) || SymbType_is_word(type));
}

node_ptr bdd_enc_value_on_cube(BddEnc_ptr self, add_ptr cube_add, add_ptr add)
{
  DDMgr_ptr dd = self->manager;
  add_ptr restricted = add_if_then(dd, cube_add, add);
  node_ptr value = add_first_defined_leaf(dd, restricted);
  add_free(dd, restricted);
  return value;
}

node_ptr BddEnc_assign_symbols(BddEnc_ptr self, bdd_ptr bdd, NodeList_ptr symbols, boolean only_required,
                               bdd_ptr* out_bdd)
{
  DDMgr_ptr dd = self->manager;
  KavloEnv_ptr env = bdd_enc_env(self);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  WordNumberMgr_ptr words = WordNumberMgr_get(env);

  BddRef cube(dd, bdd_pick_one_path_cube(dd, bdd));
  AddRef cube_add(dd, bdd_to_add(dd, cube.get()));
  cube.reset();
  AddRef support(dd, only_required ? add_support(dd, cube_add.get()) : NULL);
  BddRef conjunction(dd, out_bdd != NULL ? bdd_true(dd) : NULL);

  node_ptr result = Nil;
  for (NodeListIter it = NodeList_get_first_iter(symbols); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr symbol = NodeList_get_elem_at(symbols, it);
    SymbType_ptr type = bdd_enc_symbol_type(self, symbol, "BddEnc_assign_symbols");
    if (!bdd_enc_is_type_booleanizable(type)) continue;
    if (only_required && !BddEnc_expr_depends_on_cube(self, symbol, support.get())) continue;

    AddVecRef vec(dd, bdd_enc_eval_plain(self, symbol));
    node_ptr value;
    if (SymbType_is_word(type)) {
      const int width = AddVec_get_size(vec.get());
      uint64_t bits = 0;
      for (int i = width - 1; i >= 0; --i) {
        bits <<= 1;
        if (ExprMgr_is_true(exprs, bdd_enc_value_on_cube(self, cube_add.get(), AddVec_get_n(vec.get(), i)))) bits |= 1;
      }
      value = NodeMgr_find_node(nodes, SymbType_is_signed_word(type) ? NUMBER_SIGNED_WORD : NUMBER_UNSIGNED_WORD,
                                NODE_PTR(WordNumberMgr_integer_to_word_number(words, bits, width)), Nil);
    }
    else {
      value = bdd_enc_value_on_cube(self, cube_add.get(), AddVec_get_add(vec.get()));
    }
    vec.reset();

    node_ptr eq = NodeMgr_find_node(nodes, EQUAL, symbol, value);
    result = NodeMgr_new_node(nodes, AND, eq, result);
    TypeChecker_is_expression_wellformed_in_context(self->checker, eq, Nil);
    if (out_bdd != NULL) {
      BddRef a(dd, BddEnc_expr_to_bdd(self, eq, Nil));
      bdd_and_accumulate(dd, conjunction.slot(), a.get());
    }
  }
  support.reset();
  cube_add.reset();
  if (out_bdd != NULL) *out_bdd = conjunction.release();

  node_ptr reversed = Nil;
  while (result != Nil) {
    node_ptr rest = node_get_right(result);
    node_set_right(result, reversed);
    reversed = result;
    result = rest;
  }
  return reversed;
}

/* ---------------------------------------------------------------- counting */

/* Counts are doubles rounded down: sets of 2^64 states and more are
   counted as well as small ones. */
static int bdd_enc_state_count(BddEnc_ptr self) { return self->state_count / 2 + self->frozen_count; }

double BddEnc_count_states_of_bdd(BddEnc_ptr self, bdd_ptr bdd)
{
  return floor(bdd_count_minterm(self->manager, bdd, bdd_enc_state_count(self)));
}

double BddEnc_count_states_of_add(BddEnc_ptr self, add_ptr add)
{
  return add_count_minterm(self->manager, add, bdd_enc_state_count(self));
}

double BddEnc_count_input_assignments(BddEnc_ptr self, bdd_ptr bdd)
{
  return floor(bdd_count_minterm(self->manager, bdd, self->input_count));
}

double BddEnc_count_state_input_pairs(BddEnc_ptr self, bdd_ptr bdd)
{
  return floor(bdd_count_minterm(self->manager, bdd, bdd_enc_state_count(self) + self->input_count));
}

double BddEnc_count_minterms_of_bdd(BddEnc_ptr self, bdd_ptr bdd)
{
  return floor(bdd_count_minterm(self->manager, bdd, self->all_vars_num));
}

double BddEnc_count_minterms_of_add(BddEnc_ptr self, add_ptr add)
{
  return add_count_minterm(self->manager, add, self->all_vars_num);
}

/* ----------------------------------------------------------------- picking */

bdd_ptr BddEnc_pick_one_state(BddEnc_ptr self, bdd_ptr states)
{
  return bdd_pick_one_minterm(self->manager, states, self->state_frozen_vars, self->state_frozen_vars_num);
}

bdd_ptr BddEnc_pick_input(BddEnc_ptr self, bdd_ptr inputs)
{
  return bdd_pick_one_minterm(self->manager, inputs, self->input_vars, self->input_vars_num);
}

bdd_ptr BddEnc_pick_state_input(BddEnc_ptr self, bdd_ptr pairs)
{
  return bdd_pick_one_minterm(self->manager, pairs, self->all_vars, self->all_vars_num);
}

bdd_ptr BddEnc_pick_state_at_random(BddEnc_ptr self, bdd_ptr states)
{
  return bdd_pick_one_minterm_rand(self->manager, states, self->state_frozen_vars, self->state_frozen_vars_num);
}

bdd_ptr BddEnc_pick_input_at_random(BddEnc_ptr self, bdd_ptr inputs)
{
  return bdd_pick_one_minterm_rand(self->manager, inputs, self->input_vars, self->input_vars_num);
}

bdd_ptr BddEnc_pick_state_input_at_random(BddEnc_ptr self, bdd_ptr pairs)
{
  return bdd_pick_one_minterm_rand(self->manager, pairs, self->all_vars, self->all_vars_num);
}

boolean BddEnc_collect_state_minterms(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr* out, int max)
{
  if (self->state_frozen_vars_num == 0) {
    for (int i = 0; i < max; ++i) out[i] = bdd_true(self->manager);
    return false;
  }
  return bdd_pick_all_terms(self->manager, bdd, self->state_frozen_vars, self->state_frozen_vars_num, out, max) != 0;
}

boolean BddEnc_collect_input_minterms(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr* out, int max)
{
  if (self->input_vars_num == 0) return true;
  return bdd_pick_all_terms(self->manager, bdd, self->input_vars, self->input_vars_num, out, max) != 0;
}

boolean BddEnc_collect_state_input_minterms(BddEnc_ptr self, bdd_ptr bdd, bdd_ptr* out, int max)
{
  if (self->input_vars_num == 0 || self->all_vars_num == 0) return true;
  return bdd_pick_all_terms(self->manager, bdd, self->all_vars, self->all_vars_num, out, max) != 0;
}

/* ----------------------------------------------------------- cube contents */

NodeList_ptr BddEnc_cube_vars_of_nodelist(BddEnc_ptr self, bdd_ptr cube, NodeList_ptr variables,
                                          boolean with_next)
{
  DDMgr_ptr dd = self->manager;
  NodeMgr_ptr nodes = NodeMgr_get(bdd_enc_env(self));
  add_ptr cube_add = bdd_to_add(dd, cube);
  NodeList_ptr result = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(variables); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(variables, it);
    if (BddEnc_expr_depends_on_cube(self, var, cube_add)) NodeList_append(result, var);
    if (with_next) {
      node_ptr nxt = NodeMgr_find_node(nodes, NEXT, var, Nil);
      if (BddEnc_expr_depends_on_cube(self, nxt, cube_add)) NodeList_append(result, nxt);
    }
  }
  add_free(dd, cube_add);
  return result;
}

NodeList_ptr BddEnc_cube_vars_of_list(BddEnc_ptr self, bdd_ptr cube, node_ptr variables, boolean with_next)
{
  NodeList_ptr list = NodeList_create_from_cons_list(variables);
  NodeList_ptr result = BddEnc_cube_vars_of_nodelist(self, cube, list, with_next);
  NodeList_destroy(list);
  return result;
}

void BddEnc_print_cube_vars(BddEnc_ptr self, bdd_ptr cube, node_ptr variables, OStream_ptr stream)
{
  MasterPrinter_ptr printer = MasterPrinter_get(bdd_enc_env(self));
  NodeList_ptr touched = BddEnc_cube_vars_of_list(self, cube, variables, true);
  OStream_printf(stream, "Current VARS:\n");
  for (int pass = 0; pass < 2; ++pass) {
    for (NodeListIter it = NodeList_get_first_iter(touched); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      node_ptr var = NodeList_get_elem_at(touched, it);
      if ((node_get_type(var) == NEXT) == (pass == 1)) OStream_nprintf(stream, printer, "%N ", var);
    }
    OStream_printf(stream, pass == 0 ? "\nNext VARS:\n" : "\n");
  }
  NodeList_destroy(touched);
}
