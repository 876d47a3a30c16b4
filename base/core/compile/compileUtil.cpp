/* Compile utilities: names, ranges, words as integers, temporal formula
   rewritings, variable ordering and the helpers of the model writers. */
#include <string.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"

/* ------------------------------------------------------------------- names */

node_ptr Compile_Util_symbol_from_expr(const KavloEnv_ptr env, node_ptr expr, const char* prefix,
                                       const char* suffix)
{
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  char* printed = MasterPrinter_sprint_node(printer, expr);
  std::string text = printed != NULL ? printed : "";
  FREE(printed);
  if (prefix == NULL) prefix = "";
  if (suffix == NULL) suffix = "";

  boolean quoted = false;
  if ((prefix[0] != '\0' || suffix[0] != '\0') && !text.empty() && text[0] == '"') {
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    quoted = true;
  }
  std::string name = std::string(prefix) + text + suffix;
  if (quoted) name = "\"" + name + "\"";
  return Compile_atom_from_string(env, name.c_str());
}

boolean sym_names_are_equal(const KavloEnv_ptr env, node_ptr name1, node_ptr name2)
{
  if (name1 == name2) return true;
  if (name1 == Nil || name2 == Nil) return false;
  if (node_get_type(name1) != node_get_type(name2)) return false;
  switch (node_get_type(name1)) {
    case ARRAY:
    case DOT:
    case BIT:
      return sym_names_are_equal(env, node_get_left(name1), node_get_left(name2)) &&
             sym_names_are_equal(env, node_get_right(name1), node_get_right(name2));
    case ATOM:
      return node_get_left(name1) == node_get_left(name2) ||
             strcmp(UStringMgr_get_string_text((UString_ptr)node_get_left(name1)),
                    UStringMgr_get_string_text((UString_ptr)node_get_left(name2))) == 0;
    case NUMBER:
      return NODE_TO_INT(node_get_left(name1)) == NODE_TO_INT(node_get_left(name2));
    default:
      ErrorMgr_internal_error(ErrorMgr_get(env), "Invalid case %d in sym_names_are_equal",
                              node_get_type(name1));
  }
}

node_ptr CompileFlatten_expand_range(const KavloEnv_ptr env, int lower, int upper)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr result = Nil;
  for (long long k = upper; k >= lower; --k) {
    result = NodeMgr_cons(nodes, NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT((int)k), Nil), result);
  }
  return result;
}

/* ------------------------------------------------------------ words as ints */

node_ptr Compile_word_to_int_expression(const KavloEnv_ptr env, node_ptr expr, SymbType_ptr type)
{
  if (type == NULL || !SymbType_is_word(type)) return Nil;
  NodeMgr_ptr nodes = NodeMgr_get(env);
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  const int width = SymbType_get_word_width(type);
  const boolean is_signed = SymbType_is_signed_word(type);
  if ((is_signed && width > 32) || (!is_signed && width >= 32)) {
    ErrorMgr_error_invalid_toint_cast(ErrorMgr_get(env), expr);
  }

  auto number = [&](int n) { return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(n), Nil); };
  auto word1 = [&](int v) {
    return NodeMgr_find_node(nodes, NUMBER_UNSIGNED_WORD,
                             NODE_PTR(WordNumberMgr_integer_to_word_number(words, (uint64_t)v, 1)), Nil);
  };
  auto bit = [&](int i) {
    return NodeMgr_new_node(nodes, BIT_SELECTION, expr,
                            NodeMgr_new_node(nodes, COLON, number(i), number(i)));
  };
  /* ITE(bit i (=|!=) 0ud1_1, 2^i, 0) */
  auto term = [&](int i, int op) {
    node_ptr cond = NodeMgr_new_node(nodes, op, bit(i), word1(1));
    return NodeMgr_new_node(nodes, IFTHENELSE, NodeMgr_new_node(nodes, COLON, cond, number(1 << i)),
                            number(0));
  };
  auto sum = [&](int last, int op) {
    node_ptr result = term(0, op);
    for (int i = 1; i <= last; ++i) result = NodeMgr_new_node(nodes, PLUS, result, term(i, op));
    return result;
  };

  if (!is_signed) return sum(width - 1, EQUAL);
  const int last = width <= 2 ? 0 : width - 2;
  node_ptr sign_clear = NodeMgr_new_node(nodes, EQUAL, bit(width - 1), word1(0));
  node_ptr positive = sum(last, EQUAL);
  node_ptr negative = NodeMgr_new_node(
      nodes, UMINUS, NodeMgr_new_node(nodes, PLUS, sum(last, NOTEQUAL), number(1)), Nil);
  return NodeMgr_new_node(nodes, CASE, NodeMgr_new_node(nodes, COLON, sign_clear, positive), negative);
}

/* ------------------------------------------------------------------ ordering */

Set_t Compile_make_sorted_vars_set_from_order(const SymbTable_ptr st, NodeList_ptr vars,
                                              NodeList_ptr order)
{
  auto resolve = [st](node_ptr n) {
    return NameResolution_get_resolved_name(SymbTable_resolve_symbol(st, n, Nil));
  };
  Set_t resolved_vars = Set_make_empty();
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    resolved_vars = Set_add_member(resolved_vars, resolve(NodeList_get_elem_at(vars, it)));
  }
  Set_t result = Set_make_empty();
  for (NodeListIter it = NodeList_get_first_iter(order); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr name = resolve(NodeList_get_elem_at(order, it));
    if (Set_is_member(resolved_vars, name)) result = Set_add_member(result, name);
  }
  for (SetIter it = Set_get_first_iter(resolved_vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    result = Set_add_member(result, Set_get_member_at(resolved_vars, it));
  }
  Set_release(resolved_vars);
  return result;
}

boolean Compile_is_array_define_element(const SymbTable_ptr st, node_ptr expr)
{
  if (!compile_is_kind(expr, ARRAY)) return false;
  node_ptr array = node_get_left(expr);
  node_ptr index = node_get_right(expr);
  if (!SymbTable_is_symbol_array_define(st, array) || !compile_is_kind(index, NUMBER)) return false;
  node_ptr body = SymbTable_get_array_define_body(st, array);
  const int length = compile_is_kind(body, ARRAY_DEF) ? node_list_length(node_get_left(body))
                                                      : node_list_length(body);
  const int k = NODE_TO_INT(node_get_left(index));
  return k >= 0 && k < length;
}

/* ------------------------------------------------------------- writer helpers */

boolean compile_write_constants(const SymbTable_ptr st, FILE* out)
{
  KavloEnv_ptr env = compile_st_environment(st);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  boolean written = false;
  SymbTableIter iter;
  for (SymbTable_gen_iter(st, &iter, SYMB_KIND_CONSTANT); !SymbTable_iter_is_end(st, &iter);
       SymbTable_iter_next(st, &iter)) {
    node_ptr c = SymbTable_iter_get_symbol(st, &iter);
    if (!compile_is_kind(c, ATOM) && !compile_is_kind(c, DOT)) continue;
    fprintf(out, written ? ", " : "CONSTANTS\n ");
    MasterPrinter_fprint_node(printer, out, c);
    written = true;
  }
  if (written) fprintf(out, " ;\n");
  return written;
}

boolean compile_symbol_set_filter(const SymbLayer_ptr layer, const node_ptr symbol, void* arg)
{
  UNUSED_PARAM(layer);
  return Set_is_member((Set_t)arg, symbol);
}

int compile_free_pair_cell(void* key, void* value, void* nodemgr)
{
  UNUSED_PARAM(key);
  node_ptr cell = NODE_PTR(value);
  if (cell != Nil) {
    if (node_get_left(cell) != Nil) NodeMgr_free_node(NODE_MGR(nodemgr), node_get_left(cell));
    NodeMgr_free_node(NODE_MGR(nodemgr), cell);
  }
  return GENHASH_DELETE;
}

/* ------------------------------------------------------------------ errors */

void compile_flatten_error_bit_selection(const KavloEnv_ptr env, node_ptr key)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  ErrorMgr_print_error_location(errmgr);
  StreamMgr_nprint_error(streams, printer, "Bit selection '%N':\n", key);
  StreamMgr_print_error(streams, "Error: Current version does not support assignment of bit selections.\n");
  ErrorMgr_finish_error(errmgr);
}
