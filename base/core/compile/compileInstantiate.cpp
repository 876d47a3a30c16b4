/* Types of declarations, and the declarations of variables and functions
   in a layer. */
#include <stdint.h>

#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/WordNumberMgr.h"

namespace {

struct Instantiation {
  SymbTable_ptr st;
  SymbLayer_ptr layer;
  KavloEnv_ptr env;
  NodeMgr_ptr nodes;
  ErrorMgr_ptr errmgr;
  StreamMgr_ptr streams;
  MasterPrinter_ptr printer;

  Instantiation(SymbTable_ptr table, SymbLayer_ptr l)
      : st(table), layer(l), env(compile_st_environment(table)), nodes(NodeMgr_get(env)),
        errmgr(ErrorMgr_get(env)),
        streams(StreamMgr_get(env)),
        printer(MasterPrinter_get(env))
  {
  }

  void print(const char* text) { StreamMgr_print_error(streams, "%s", text); }
  void print_node(node_ptr n) { StreamMgr_nprint_error(streams, printer, "%N", n); }

  /* A bound or width: a NUMBER, or a word constant with its unsigned value;
     Nil when the expression is not constant. */
  node_ptr constant_number(node_ptr expr, node_ptr context)
  {
    node_ptr c = Compile_flatten_to_constant_number(st, expr, context);
    if (c == Nil || node_get_type(c) == NUMBER) return c;
    const uint64_t value = WordNumber_get_unsigned_value(WORD_NUMBER(node_get_left(c)));
    return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT((int)value), Nil);
  }

  /* Declares a value of an enumeration as a constant of the layer. */
  void declare_constant(node_ptr value)
  {
    if (SymbTable_is_symbol_constant(st, value)) return;
    if (!SymbLayer_can_declare_constant(layer, value)) ErrorMgr_error_multiple_declaration(errmgr, value);
    SymbLayer_declare_constant(layer, value);
  }

  boolean is_process_selector(node_ptr name)
  {
    node_ptr selector = NODE_PTR(KavloEnv_get_value(env, COMPILE_PROC_SELECTOR_VNAME));
    return selector != Nil && selector == name;
  }

  SymbType_ptr scalar(node_ptr name, node_ptr type)
  {
    std::vector<node_ptr> values;
    for (node_ptr l = node_get_left(type); l != Nil; l = node_get_right(l)) {
      values.push_back(compile_normalize_node(env, node_get_left(l)));
    }
    node_ptr list = Nil; /* source order: the parsed list is last first */
    for (node_ptr value : values) {
      const int kind = node_get_type(value);
      if (kind == DOT && !is_process_selector(name)) {
        ErrorMgr_report_error(errmgr, "unexpected \".\" in a costant name \n");
      }
      if (kind == TRUEEXP || kind == FALSEEXP) ErrorMgr_error_invalid_enum_value(errmgr, value);
      declare_constant(value);
      list = NodeMgr_find_node(nodes, CONS, value, list);
    }
    return SymbType_create(env, SYMB_TAG_ENUM, list);
  }

  SymbType_ptr range(node_ptr name, node_ptr type, node_ptr context)
  {
    node_ptr lo = constant_number(node_get_left(type), context);
    node_ptr hi = constant_number(node_get_right(type), context);
    if (lo == Nil || hi == Nil) ErrorMgr_error_invalid_subrange(errmgr, type);
    const int low = NODE_TO_INT(node_get_left(lo));
    const int high = NODE_TO_INT(node_get_left(hi));
    if (low > high) ErrorMgr_error_empty_range(errmgr, name, low, high);
    node_ptr list = Nil;
    for (int64_t i = high; i >= low; --i) {
      node_ptr value = NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT((int)i), Nil);
      declare_constant(value);
      list = NodeMgr_find_node(nodes, CONS, value, list);
    }
    return SymbType_create(env, SYMB_TAG_ENUM, list);
  }

  SymbType_ptr word(node_ptr name, node_ptr type, node_ptr context)
  {
    node_ptr width = constant_number(node_get_left(type), context);
    if (width == Nil) ErrorMgr_error_not_constant_width_of_word_type(errmgr, name);
    const int w = NODE_TO_INT(node_get_left(width));
    return node_get_type(type) == UNSIGNED_WORD ? SymbTablePkg_unsigned_word_type(env, w)
                                                : SymbTablePkg_signed_word_type(env, w);
  }

  int array_bound(node_ptr bound, node_ptr context)
  {
    node_ptr n = constant_number(bound, context);
    if (n == Nil) {
      print("Unexpected value at token '");
      print_node(bound);
      print("'\n");
      ErrorMgr_error_expected_number(errmgr);
    }
    return NODE_TO_INT(node_get_left(n));
  }

  SymbType_ptr array(node_ptr name, node_ptr type, node_ptr context)
  {
    node_ptr bounds = node_get_left(type);
    const int low = array_bound(node_get_left(bounds), context);
    const int high = array_bound(node_get_right(bounds), context);
    if (high < low) {
      print("Unexpected empty array index range for variable '");
      print_node(name);
      StreamMgr_print_error(streams, "': %d..%d", low, high);
      ErrorMgr_report_error(errmgr, "Lower bound must be lower or equal to the upper bound.");
    }
    node_ptr element = NodeMgr_find_node(nodes, ARRAY, name,
                                         NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(low), Nil));
    SymbType_ptr sub = instantiate(element, node_get_right(type), context);
    return SymbType_create_array(sub, low, high);
  }

  SymbType_ptr wordarray(node_ptr name, node_ptr type, node_ptr context)
  {
    node_ptr width = constant_number(node_get_left(type), context);
    if (width == Nil) ErrorMgr_error_not_constant_width_of_word_array_type(errmgr, name);
    const int w = NODE_TO_INT(node_get_left(width));
    SymbType_ptr sub = instantiate(name, node_get_right(type), context);
    if (SymbType_is_enum(sub) || opt_expand_wordarrays(OptsHandler_get(env))) {
      if (w > 31 || w < 0) {
        SymbType_destroy(sub);
        ErrorMgr_report_error(errmgr,
                              "Size of wordarray too large: %d bits\nMaximum allowed value for "
                              "expansion is %d bits (0-2^31)",
                              w, 31);
      }
      return SymbType_create_array(sub, 0, (int)((UINT64_C(1) << w) - 1));
    }
    SymbType_ptr shared = SymbType_make_memory_shared(sub);
    SymbType_destroy(sub);
    return SymbTablePkg_wordarray_type(env, w, shared);
  }

  SymbType_ptr intarray(node_ptr type, node_ptr context, node_ptr name)
  {
    SymbType_ptr sub = instantiate(name, node_get_left(type), context);
    if (SymbType_is_enum(sub)) {
      SymbType_destroy(sub);
      print("Enum/Range as element type for unbounded arrays not supported '");
      print_node(type);
      print("'\n");
      ErrorMgr_error_unsupported_feature(errmgr, "Enum/Range as element type for unbounded arrays");
    }
    SymbType_ptr shared = SymbType_make_memory_shared(sub);
    SymbType_destroy(sub);
    return SymbTablePkg_intarray_type(env, shared);
  }

  /* The function-type check of one instantiated type. */
  void check_function_type(node_ptr name, SymbType_ptr type, const char* what)
  {
    if (SymbType_is_boolean(type) || SymbType_is_integer(type) || SymbType_is_real(type) ||
        SymbType_is_word(type)) {
      return;
    }
    ErrorMgr_print_error_location(errmgr);
    print("Declaration of function '");
    print_node(name);
    print("':\n");
    print(what);
    ErrorMgr_finish_error(errmgr);
  }

  SymbType_ptr function(node_ptr name, node_ptr type, node_ptr context)
  {
    std::vector<SymbType_ptr> args;
    struct Release {
      std::vector<SymbType_ptr>& types;
      ~Release()
      {
        for (SymbType_ptr t : types) SymbType_destroy(t);
      }
    } release{args};
    SymbType_ptr result = instantiate(name, node_get_right(type), context);
    args.push_back(result);
    check_function_type(name, result,
                        "Error: Currently allowed return types are boolean, integer, real and "
                        "(un)signed words\n");
    for (node_ptr l = node_get_left(type); l != Nil; l = node_get_right(l)) {
      SymbType_ptr arg = instantiate(name, node_get_left(l), context);
      args.push_back(arg);
      check_function_type(name, arg,
                          "Error: Currently allowed arguments types are boolean, integer, real "
                          "and (un)signed words\n");
    }
    SymbFunctionSignature_ptr signature = SymbFunctionSignature_create(
        (int)args.size() - 1, args.data() + 1, result);
    return SymbType_create_function(env, signature);
  }

  SymbType_ptr instantiate(node_ptr name, node_ptr type, node_ptr context)
  {
    current_line_number = node_get_lineno(type);
    if (node_get_type(type) == NON_CONTINUOUS) type = node_get_left(type);
    switch (node_get_type(type)) {
      case BOOLEAN: return SymbTablePkg_boolean_type(env);
      case INTEGER: return SymbTablePkg_integer_type(env);
      case REAL: return SymbTablePkg_real_type(env);
      case CONTINUOUS: return SymbTablePkg_continuous_type(env);
      case CLOCK: return SymbTablePkg_clock_type(env);
      case SCALAR: return scalar(name, type);
      case TWODOTS: return range(name, type, context);
      case UNSIGNED_WORD: case SIGNED_WORD: return word(name, type, context);
      case ARRAY_TYPE: return array(name, type, context);
      case WORDARRAY_TYPE: return wordarray(name, type, context);
      case INTARRAY_TYPE: return intarray(type, context, name);
      case NFUNCTION_TYPE: return function(name, type, context);
      default:
        ErrorMgr_internal_error(errmgr, "Compile_InstantiateType: type = %d", node_get_type(type));
    }
  }

  /* The checks before a declaration: a top-level name whose last part is a
     constant of the layer is ambiguous; a name the layer cannot take is a
     redeclaration. */
  void check_declarable(node_ptr name, boolean can_declare)
  {
    if (name != Nil && node_get_type(name) == DOT && node_get_left(name) == Nil) {
      node_ptr last = node_get_right(name);
      if (SymbLayer_is_symbol_in_layer(layer, last) && SymbTable_is_symbol_constant(st, last)) {
        ErrorMgr_error_ambiguous(errmgr, name);
      }
    }
    if (!can_declare) {
      if (SymbTable_is_symbol_parameter(st, name)) ErrorMgr_error_redeclared_parameter(errmgr, name);
      ErrorMgr_error_multiple_declaration(errmgr, name);
    }
  }

  void declare_scalar_var(node_ptr name, SymbType_ptr type, int kind)
  {
    switch (kind) {
      case 0: SymbLayer_declare_state_var(layer, name, type); break;
      case 1: SymbLayer_declare_frozen_var(layer, name, type); break;
      case 2: SymbLayer_declare_input_var(layer, name, type); break;
      default: error_unreachable_code();
    }
  }

  boolean declare_variable(node_ptr name, SymbType_ptr type, node_ptr context, int kind)
  {
    check_declarable(name, SymbLayer_can_declare_var(layer, name));
    OptsHandler_ptr opts = OptsHandler_get(env);

    if (SymbType_is_enum(type) && node_list_length(SymbType_get_enum_type_values(type)) == 1 &&
        !opt_keep_single_value_vars(opts)) {
      SymbLayer_declare_define(layer, name, context,
                               node_get_left(SymbType_get_enum_type_values(type)));
      print("WARNING: single-value variable '");
      print_node(name);
      print("' has been stored as a constant\n");
      SymbType_destroy(type);
      return false;
    }

    if (SymbType_is_wordarray(type) && opt_expand_wordarrays(opts)) {
      WordNumberMgr_ptr words = WordNumberMgr_get(env);
      const int width = SymbType_get_wordarray_awidth(type);
      SymbType_ptr sub = SymbType_get_wordarray_subtype(type);
      SymbLayer_declare_variable_array(layer, name, type);
      const uint64_t count = width >= 63 ? UINT64_MAX : (UINT64_C(1) << width);
      for (uint64_t i = 0; i < count; ++i) {
        node_ptr index = NodeMgr_find_node(
            nodes, NUMBER_UNSIGNED_WORD,
            NODE_PTR(WordNumberMgr_integer_to_word_number(words, i, width)), Nil);
        declare_variable(NodeMgr_find_node(nodes, ARRAY, name, index), SymbType_copy(sub), context,
                         kind);
      }
      return true;
    }

    if (SymbType_is_array(type)) {
      SymbType_ptr sub = SymbType_get_array_subtype(type);
      const int low = SymbType_get_array_lower_bound(type);
      const int high = SymbType_get_array_upper_bound(type);
      SymbLayer_declare_variable_array(layer, name, type);
      for (int64_t i = low; i <= high; ++i) {
        node_ptr index = NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT((int)i), Nil);
        if (SymbLayer_can_declare_constant(layer, index)) SymbLayer_declare_constant(layer, index);
        declare_variable(NodeMgr_find_node(nodes, ARRAY, name, index), SymbType_copy(sub), context,
                         kind);
      }
      return true;
    }

    switch (SymbType_get_tag(type)) {
      case SYMB_TAG_BOOLEAN: case SYMB_TAG_ENUM: case SYMB_TAG_INTEGER: case SYMB_TAG_REAL:
      case SYMB_TAG_CONTINUOUS: case SYMB_TAG_CLOCK: case SYMB_TAG_SIGNED_WORD:
      case SYMB_TAG_UNSIGNED_WORD: case SYMB_TAG_WORDARRAY: case SYMB_TAG_INTARRAY:
        declare_scalar_var(name, type, kind);
        return true;
      default:
        error_unreachable_code();
    }
  }
};

}  // namespace

SymbType_ptr Compile_InstantiateType(const SymbTable_ptr st, SymbLayer_ptr layer, node_ptr name,
                                     node_ptr type, node_ptr context)
{
  Instantiation inst(st, layer);
  return inst.instantiate(name, type, context);
}

boolean Compile_DeclareVariable(const SymbTable_ptr st, SymbLayer_ptr layer, node_ptr name,
                                SymbType_ptr type, node_ptr context, int kind)
{
  Instantiation inst(st, layer);
  return inst.declare_variable(name, type, context, kind);
}

boolean Compile_DeclareFunction(const SymbTable_ptr st, SymbLayer_ptr layer, node_ptr name,
                                SymbType_ptr type, node_ptr context, int mode)
{
  Instantiation inst(st, layer);
  inst.check_declarable(name, true);
  if (!SymbLayer_can_declare_function(layer, name)) ErrorMgr_error_ambiguous(inst.errmgr, name);
  if (mode != 1) error_unreachable_code();
  SymbLayer_declare_function(layer, name, context, type);
  return true;
}
