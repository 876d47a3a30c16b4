/* "Flattener core": the flattening rules of the core node kinds. */
#include "base/core/compile/FlattenerCore.h"

#include <vector>

#include "base/core/compile/FlattenerBase_private.h"
#include "base/core/compile/MasterCompileFlattener.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"

typedef struct FlattenerCore_TAG {
  FlattenerBase __parent__;
} FlattenerCore;

namespace {

/* The shape of an array for indexing. */
enum ArrayKind { ARRAY_KIND_BOUNDED, ARRAY_KIND_WORDARRAY, ARRAY_KIND_INTARRAY, ARRAY_KIND_NONE };

struct ArrayShape {
  ArrayKind kind = ARRAY_KIND_NONE;
  int lower = 0;
  int upper = -1;
  int awidth = 0;          /* word arrays: the address width */
  SymbType_ptr type = NULL; /* the array type, when known */
};


/* One flattening call: the walker, the table, the cache and the mode. */
class Flattener {
 public:
  Flattener(FlattenerBase_ptr self, SymbTable_ptr st, hash_ptr def_hash,
            MasterCompileFlattener_def_mode mode)
      : self_(self), st_(st), def_hash_(def_hash), mode_(mode)
  {
    env_ = EnvObject_get_environment(ENV_OBJECT(self));
    nodes_ = NodeMgr_get(env_);
    errmgr_ = ErrorMgr_get(env_);
    exprs_ = ExprMgr_get(env_);
    words_ = WordNumberMgr_get(env_);
    opts_ = OptsHandler_get(env_);
  }

  node_ptr flatten(node_ptr expr, node_ptr ctx);

 private:
  FlattenerBase_ptr self_;
  SymbTable_ptr st_;
  hash_ptr def_hash_;
  MasterCompileFlattener_def_mode mode_;
  KavloEnv_ptr env_;
  NodeMgr_ptr nodes_;
  ErrorMgr_ptr errmgr_;
  ExprMgr_ptr exprs_;
  WordNumberMgr_ptr words_;
  OptsHandler_ptr opts_;

  /* ------------------------------------------------------------- helpers */
  node_ptr sub(node_ptr e, node_ptr ctx)
  {
    return FlattenerBase_flatten(self_, st_, def_hash_, e, ctx, mode_);
  }
  node_ptr sub_get_mode(node_ptr e, node_ptr ctx)
  {
    return FlattenerBase_flatten(self_, st_, def_hash_, e, ctx, Flattener_Get_Def_Mode);
  }
  node_ptr mk(int kind, node_ptr l, node_ptr r, node_ptr like)
  {
    return NodeMgr_new_lined_node(nodes_, kind, l, r,
                                  like != Nil ? node_get_lineno(like) : current_line_number);
  }
  node_ptr find(int kind, node_ptr l, node_ptr r) { return NodeMgr_find_node(nodes_, kind, l, r); }
  node_ptr number(int n) { return find(NUMBER, NODE_FROM_INT(n), Nil); }
  node_ptr get_def(node_ptr name)
  {
    return MasterCompileFlattener_get_definition(
        MASTER_COMPILE_FLATTENER(NODE_WALKER(self_)->master), st_, def_hash_, name, mode_);
  }
  node_ptr failure()
  {
    return ErrorMgr_failure_make(errmgr_, "array access out of bounds", 2, current_line_number);
  }
  static boolean is_kind(node_ptr n, int kind) { return n != Nil && node_get_type(n) == kind; }
  static boolean is_conditional(node_ptr n) { return is_kind(n, CASE) || is_kind(n, IFTHENELSE); }
  node_ptr wrap_next(boolean next, node_ptr e) { return next ? mk(NEXT, e, Nil, e) : e; }

  node_ptr flatten_name(node_ptr expr, node_ptr ctx);
  node_ptr flatten_property(node_ptr expr, node_ptr ctx);
  node_ptr flatten_bounded_ctl(node_ptr expr, node_ptr ctx);
  node_ptr flatten_problem(node_ptr expr, node_ptr ctx);
  node_ptr flatten_function(node_ptr expr, node_ptr ctx);
  node_ptr flatten_count(node_ptr expr, node_ptr ctx);
  node_ptr flatten_cast_bool(node_ptr expr, node_ptr ctx);
  node_ptr flatten_cast_toint(node_ptr expr, node_ptr ctx);
  node_ptr flatten_sized(node_ptr expr, node_ptr ctx);
  node_ptr flatten_word_constant(node_ptr expr, node_ptr ctx);
  node_ptr flatten_array(node_ptr expr, node_ptr ctx);
  node_ptr flatten_waread(node_ptr expr, node_ptr ctx);
  node_ptr flatten_wawrite(node_ptr expr, node_ptr ctx);
  node_ptr flatten_const_array(node_ptr expr, node_ptr ctx);
  node_ptr flatten_equality(node_ptr expr, node_ptr ctx);
  node_ptr flatten_assignment(node_ptr expr, node_ptr ctx);

  SymbType_ptr type_of(node_ptr e) { return compile_type_of_expression(st_, e, Nil); }
  boolean integer_like(SymbType_ptr t)
  {
    return SymbType_is_infinite_precision(t) || SymbType_is_pure_int_enum(t);
  }
  node_ptr reduce(node_ptr e) { return Compile_flatten_to_constant_number(st_, e, Nil); }
  int array_define_length(node_ptr name);
  ArrayShape array_shape(node_ptr a);
  node_ptr strip_wrapper(node_ptr a, int* wrapper);
  node_ptr rewrap(int wrapper, node_ptr e) { return wrapper == 0 ? e : mk(wrapper, e, Nil, e); }
  boolean is_named_array(node_ptr a);
  node_ptr index_constant(SymbType_ptr index_type, int k);
  node_ptr element_of(node_ptr a, int wrapper, node_ptr index);
  node_ptr variable_index(node_ptr a, node_ptr index, boolean next);
  node_ptr push_access(node_ptr cond_expr, node_ptr index, boolean next);
  node_ptr elementwise(int kind, node_ptr l, node_ptr r);
  boolean is_array_value(node_ptr e);
  node_ptr first_then_branch(node_ptr e);

  /* Rebuilds a chain of conditionals: every then-branch and the final else
     through leaf, the conditions joined by join(cond, then, else). */
  template <typename Leaf, typename Join>
  node_ptr map_branches(node_ptr e, Leaf leaf, Join join)
  {
    std::vector<std::pair<node_ptr, node_ptr>> branches;
    for (; is_conditional(e); e = node_get_right(e)) {
      branches.emplace_back(node_get_left(node_get_left(e)), node_get_right(node_get_left(e)));
    }
    node_ptr result = leaf(e);
    for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
      result = join(it->first, leaf(it->second), result);
    }
    return result;
  }
};

/* ------------------------------------------------------------------- names */

node_ptr Flattener::flatten_name(node_ptr expr, node_ptr ctx)
{
  NameResolution_ptr rn = SymbTable_resolve_symbol(st_, expr, ctx);
  node_ptr name = NameResolution_get_resolved_name(rn);
  if (NameResolution_is_error(rn)) NameResolution_throw_error(rn, env_);
  if (NameResolution_is_constant(rn)) return name;
  if (NameResolution_is_parameter(rn)) {
    return sub(SymbTable_get_actual_parameter(st_, name),
               SymbTable_get_actual_parameter_context(st_, name));
  }
  return get_def(name);
}

/* ------------------------------------------------------------ sections */

node_ptr Flattener::flatten_property(node_ptr expr, node_ptr ctx)
{
  UNUSED_PARAM(ctx);
  node_ptr body = node_get_left(expr);
  node_ptr flat_body = is_kind(body, CONTEXT) ? sub(node_get_right(body), node_get_left(body))
                                              : sub(body, Nil);
  node_ptr name = node_get_right(expr);
  if (node_get_type(expr) != DEFINE_PROPERTY && name != Nil && node_get_type(name) == DOT) {
    name = node_get_right(name);
  }
  return mk(node_get_type(expr), flat_body, name, expr);
}

node_ptr Flattener::flatten_bounded_ctl(node_ptr expr, node_ptr ctx)
{
  node_ptr range = node_get_right(expr);
  boolean valid = range != Nil && is_kind(node_get_left(range), NUMBER) &&
                  is_kind(node_get_right(range), NUMBER);
  if (valid) {
    const int lower = NODE_TO_INT(node_get_left(node_get_left(range)));
    const int upper = NODE_TO_INT(node_get_left(node_get_right(range)));
    valid = lower >= 0 && upper >= lower;
  }
  if (!valid) ErrorMgr_error_invalid_subrange(errmgr_, range);
  return mk(node_get_type(expr), sub(node_get_left(expr), ctx), range, expr);
}

node_ptr Flattener::flatten_problem(node_ptr expr, node_ptr ctx)
{
  node_ptr child = node_get_left(expr);
  /* The body and the context it is flattened in. */
  auto body_in_context = [&](node_ptr body) -> node_ptr {
    if (is_kind(body, CONTEXT)) {
      return sub(node_get_right(body), Compile_join_context_and_name(env_, ctx, node_get_left(body)));
    }
    return sub(body, ctx);
  };
  if (node_get_type(expr) == PSYNTH_PROB) {
    return mk(PSYNTH_PROB, mk(CONTEXT, Nil, body_in_context(child), expr), Nil, expr);
  }
  /* KLTL_PROB(EQDEF(name, e)) */
  node_ptr name = Compile_join_context_and_name(env_, ctx, node_get_left(child));
  node_ptr eqdef = mk(EQDEF, name, body_in_context(node_get_right(child)), child);
  return mk(KLTL_PROB, mk(CONTEXT, Nil, eqdef, expr), Nil, expr);
}

node_ptr Flattener::flatten_function(node_ptr expr, node_ptr ctx)
{
  node_ptr args = sub(node_get_right(expr), ctx);
  NameResolution_ptr rn = SymbTable_resolve_symbol(st_, node_get_left(expr), ctx);
  node_ptr fun = NameResolution_get_resolved_name(rn);
  if (NameResolution_is_parameter(rn)) {
    node_ptr actual = sub(SymbTable_get_actual_parameter(st_, fun),
                          SymbTable_get_actual_parameter_context(st_, fun));
    fun = NameResolution_get_resolved_name(SymbTable_resolve_symbol(st_, actual, Nil));
  }
  return mk(NFUNCTION, fun, args, expr);
}

/* ---------------------------------------------------------------- casts */

node_ptr Flattener::flatten_count(node_ptr expr, node_ptr ctx)
{
  node_ptr sum = Nil;
  for (node_ptr l = node_get_left(expr); l != Nil; l = node_get_right(l)) {
    node_ptr e = node_get_left(l);
    if (!SymbType_is_boolean(compile_type_of_expression(st_, e, ctx))) {
      ErrorMgr_error_count_not_boolean(errmgr_, e);
    }
    node_ptr term = sub(mk(CAST_TOINT, e, Nil, e), ctx);
    sum = sum == Nil ? term : mk(PLUS, sum, term, expr);
  }
  return sum;
}

node_ptr Flattener::flatten_cast_bool(node_ptr expr, node_ptr ctx)
{
  node_ptr e = sub(node_get_left(expr), ctx);
  SymbType_ptr t = type_of(e);
  if (SymbType_is_boolean(t)) return e;
  node_ptr zero;
  if (integer_like(t)) {
    zero = number(0);
  }
  else if (SymbType_is_word_1(t)) {
    zero = find(NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(words_, 0, 1)), Nil);
  }
  else {
    ErrorMgr_error_invalid_bool_cast(errmgr_, e);
  }
  node_ptr falseexp = find(FALSEEXP, Nil, Nil);
  node_ptr trueexp = find(TRUEEXP, Nil, Nil);
  return mk(CASE, mk(COLON, mk(EQUAL, e, zero, expr), falseexp, expr), trueexp, expr);
}

node_ptr Flattener::flatten_cast_toint(node_ptr expr, node_ptr ctx)
{
  node_ptr e = sub(node_get_left(expr), ctx);
  SymbType_ptr t = type_of(e);
  if (integer_like(t)) return e;
  if (SymbType_is_boolean(t)) {
    return mk(IFTHENELSE, mk(COLON, e, number(1), expr), number(0), expr);
  }
  if (SymbType_is_word(t)) return mk(CAST_TOINT, e, Nil, expr);
  ErrorMgr_error_invalid_int_cast(errmgr_, e);
}

/* EXTEND, WRESIZE and WSIZEOF. */
node_ptr Flattener::flatten_sized(node_ptr expr, node_ptr ctx)
{
  const int kind = node_get_type(expr);
  if (kind == WSIZEOF) {
    node_ptr e = sub(node_get_left(expr), ctx);
    SymbType_ptr t = type_of(e);
    if (!SymbType_is_word(t)) ErrorMgr_error_not_word_sizeof(errmgr_, node_get_left(expr));
    return number(SymbType_get_word_width(t));
  }
  node_ptr e = sub(node_get_left(expr), ctx);
  node_ptr n = sub(node_get_right(expr), ctx);
  node_ptr value = reduce(n);
  if (!is_kind(value, NUMBER)) {
    if (kind == EXTEND) ErrorMgr_error_non_constant_extend(errmgr_, node_get_right(expr));
    ErrorMgr_error_non_constant_resize(errmgr_, node_get_right(expr));
  }
  return mk(kind, e, n, expr);
}

node_ptr Flattener::flatten_word_constant(node_ptr expr, node_ptr ctx)
{
  const boolean is_unsigned = node_get_type(expr) == UWCONST;
  node_ptr value = Compile_flatten_to_constant_number(st_, node_get_left(expr), ctx);
  node_ptr width = Compile_flatten_to_constant_number(st_, node_get_right(expr), ctx);

  if (width == Nil) {
    ErrorMgr_report_error(errmgr_, "width specifier of swconst/uwconst operator is not a constant");
  }
  int64_t w;
  switch (node_get_type(width)) {
    case NUMBER:
      w = NODE_TO_INT(node_get_left(width));
      break;
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: {
      WordNumber_ptr wn = (WordNumber_ptr)node_get_left(width);
      w = is_unsigned ? (int64_t)WordNumber_get_unsigned_value(wn) : WordNumber_get_signed_value(wn);
      if (w > INT32_MAX || w < INT32_MIN || (is_unsigned && WordNumber_get_unsigned_value(wn) > INT32_MAX)) {
        ErrorMgr_report_error(errmgr_,
                              "width specifier of swconst/uwconst operator is not representable as int");
      }
      break;
    }
    default:
      ErrorMgr_report_error(errmgr_,
                            "width specifier of swconst/uwconst operator is not an integer or word constant");
  }
  const int max_width = WordNumber_max_width();
  if (w < 1 || w > max_width) {
    ErrorMgr_report_error(errmgr_, "width specifier is out of range [0, %i]", max_width);
  }
  if (!is_kind(value, NUMBER)) {
    ErrorMgr_report_error(errmgr_,
                          "value specifier of swconst/uwconst operator is not an integer constant");
  }
  const int64_t v = NODE_TO_INT(node_get_left(value));
  /* Above 64 bits every 64-bit value is representable; below, the bounds
     2^w and 2^(w-1) fit a 128-bit integer. */
  boolean representable = true;
  if (w <= 64) {
    const __int128 span = ((__int128)1) << w;
    const __int128 half = ((__int128)1) << (w - 1);
    representable = is_unsigned ? ((v >= 0 && (__int128)v < span) || (v < 0 && (__int128)v >= -half))
                                : ((__int128)v >= -half && (__int128)v < half);
  }
  if (!representable) {
    ErrorMgr_report_error(errmgr_,
                          "value specifier of swconst/uwconst operator is not representable with provided width");
  }
  WordNumber_ptr result;
  if (w <= 64) {
    result = is_unsigned ? WordNumberMgr_integer_to_word_number(
                               words_, (uint64_t)v & (w == 64 ? ~(uint64_t)0 : ((((uint64_t)1) << w) - 1)),
                               (int)w)
                         : WordNumberMgr_signed_integer_to_word_number(words_, v, (int)w);
  }
  else if (is_unsigned && v >= 0) {
    result = WordNumberMgr_integer_to_word_number(words_, (uint64_t)v, (int)w);
  }
  else {
    /* the two's-complement pattern of 64 bits, sign-extended to w */
    result = WordNumberMgr_signed_extend(words_, WordNumberMgr_signed_integer_to_word_number(words_, v, 64),
                                         (int)w - 64);
  }
  return find(is_unsigned ? NUMBER_UNSIGNED_WORD : NUMBER_SIGNED_WORD, NODE_PTR(result), Nil);
}

/* ---------------------------------------------------------------- arrays */

int Flattener::array_define_length(node_ptr name)
{
  node_ptr body = SymbTable_get_array_define_body(st_, name);
  if (is_kind(body, ARRAY_DEF)) return node_list_length(node_get_left(body));
  return node_list_length(body);
}

node_ptr Flattener::strip_wrapper(node_ptr a, int* wrapper)
{
  *wrapper = 0;
  if (is_kind(a, NEXT) || is_kind(a, SMALLINIT)) {
    *wrapper = node_get_type(a);
    return node_get_left(a);
  }
  return a;
}

boolean Flattener::is_named_array(node_ptr a)
{
  return SymbTable_is_symbol_variable_array(st_, a) || SymbTable_is_symbol_array_define(st_, a);
}

ArrayShape Flattener::array_shape(node_ptr a)
{
  ArrayShape shape;
  SymbType_ptr type = NULL;
  if (is_kind(a, INTERNAL_ARRAY_STRUCT)) {
    shape.kind = ARRAY_KIND_BOUNDED;
    shape.lower = CompileFlatten_array_struct_get_lower(a);
    shape.upper = CompileFlatten_array_struct_get_upper(a);
    shape.type = CompileFlatten_array_struct_get_type(a);
    return shape;
  }
  if (SymbTable_is_symbol_array_define(st_, a)) {
    shape.kind = ARRAY_KIND_BOUNDED;
    shape.lower = 0;
    shape.upper = array_define_length(a) - 1;
    return shape;
  }
  if (SymbTable_is_symbol_variable_array(st_, a)) type = SymbTable_get_variable_array_type(st_, a);
  else if (SymbTable_is_symbol_var(st_, a)) type = SymbTable_get_var_type(st_, a);
  else if (SymbTable_is_symbol_define(st_, a)) {
    return array_shape(SymbTable_get_define_flatten_body(st_, a));
  }
  else type = type_of(a);

  shape.type = type;
  if (SymbType_is_array(type)) {
    shape.kind = ARRAY_KIND_BOUNDED;
    shape.lower = SymbType_get_array_lower_bound(type);
    shape.upper = SymbType_get_array_upper_bound(type);
  }
  else if (SymbType_is_wordarray(type)) {
    shape.kind = ARRAY_KIND_WORDARRAY;
    shape.awidth = SymbType_get_wordarray_awidth(type);
    if (opt_expand_wordarrays(opts_)) {
      shape.lower = 0;
      shape.upper = shape.awidth < 31 ? (1 << shape.awidth) - 1 : INT32_MAX;
    }
  }
  else if (SymbType_is_intarray(type)) {
    shape.kind = ARRAY_KIND_INTARRAY;
  }
  return shape;
}

/* The constant k typed like the index: a word of its width and sign, or a
   NUMBER. */
node_ptr Flattener::index_constant(SymbType_ptr index_type, int k)
{
  if (index_type != NULL && SymbType_is_unsigned_word(index_type)) {
    return find(NUMBER_UNSIGNED_WORD,
                NODE_PTR(WordNumberMgr_integer_to_word_number(words_, (uint64_t)k,
                                                              SymbType_get_word_width(index_type))),
                Nil);
  }
  if (index_type != NULL && SymbType_is_signed_word(index_type)) {
    return find(NUMBER_SIGNED_WORD,
                NODE_PTR(WordNumberMgr_signed_integer_to_word_number(words_, k,
                                                                     SymbType_get_word_width(index_type))),
                Nil);
  }
  return number(k);
}

/* The element of a at a constant index, wrapped like a was. */
node_ptr Flattener::element_of(node_ptr a, int wrapper, node_ptr index)
{
  if (is_kind(a, INTERNAL_ARRAY_STRUCT)) {
    const int lower = CompileFlatten_array_struct_get_lower(a);
    const int upper = CompileFlatten_array_struct_get_upper(a);
    const int k = is_kind(index, NUMBER) ? NODE_TO_INT(node_get_left(index))
                                         : (int)WordNumber_get_signed_value((WordNumber_ptr)node_get_left(index));
    if (k < lower || k > upper) ErrorMgr_error_array_out_of_bounds(errmgr_, k, lower, upper);
    return rewrap(wrapper, CompileFlatten_array_struct_get_elements(a)[k - lower]);
  }
  return sub(mk(ARRAY, rewrap(wrapper, a), index, a), Nil);
}

node_ptr Flattener::variable_index(node_ptr a, node_ptr index, boolean next)
{
  ArrayShape shape = array_shape(a);
  if (shape.kind == ARRAY_KIND_INTARRAY ||
      (shape.kind == ARRAY_KIND_WORDARRAY && !opt_expand_wordarrays(opts_))) {
    return mk(WAREAD, wrap_next(next, a), index, index);
  }
  if (shape.kind == ARRAY_KIND_NONE) ErrorMgr_error_lhs_of_index_is_not_array(errmgr_);

  SymbType_ptr index_type = type_of(index);
  int64_t lower = shape.lower;
  int64_t upper = shape.upper;
  if (SymbType_is_word(index_type)) {
    const int w = SymbType_get_word_width(index_type);
    const int64_t min = SymbType_is_unsigned_word(index_type) ? 0 : -(((int64_t)1) << (w - 1));
    const int64_t max = SymbType_is_unsigned_word(index_type) ? (((int64_t)1) << w) - 1
                                                              : (((int64_t)1) << (w - 1)) - 1;
    if (w < 63) {
      if (lower < min) lower = min;
      if (upper > max) upper = max;
    }
  }
  if (is_kind(index, NUMBER_SIGNED_WORD) || is_kind(index, NUMBER)) {
    const int64_t k = is_kind(index, NUMBER) ? NODE_TO_INT(node_get_left(index))
                                             : WordNumber_get_signed_value((WordNumber_ptr)node_get_left(index));
    if (k < lower || k > upper) ErrorMgr_error_array_out_of_bounds(errmgr_, (int)k, (int)lower, (int)upper);
  }

  node_ptr result = failure();
  for (int64_t k = upper; k >= lower; --k) {
    node_ptr element;
    if (is_kind(a, INTERNAL_ARRAY_STRUCT)) {
      element = wrap_next(next, CompileFlatten_array_struct_get_elements(a)[k - shape.lower]);
    }
    else {
      element = sub(mk(ARRAY, wrap_next(next, a), number((int)k), a), Nil);
    }
    node_ptr cond = ExprMgr_equal(exprs_, index, index_constant(index_type, (int)k), st_);
    result = ExprMgr_ite(exprs_, cond, element, result, st_);
  }
  return result;
}

node_ptr Flattener::push_access(node_ptr e, node_ptr index, boolean next)
{
  if (is_conditional(e)) {
    node_ptr cond = node_get_left(node_get_left(e));
    node_ptr then_branch = node_get_right(node_get_left(e));
    node_ptr c = next ? mk(NEXT, cond, Nil, cond) : cond;
    return mk(node_get_type(e), mk(COLON, c, push_access(then_branch, index, next), e),
              push_access(node_get_right(e), index, next), e);
  }
  if (is_kind(e, FAILURE)) return e;
  node_ptr access;
  if (!next) access = mk(ARRAY, e, index, e);
  else if (is_kind(index, NUMBER)) access = mk(NEXT, mk(ARRAY, e, index, e), Nil, e);
  else access = mk(ARRAY, mk(NEXT, e, Nil, e), index, e);
  return sub(access, Nil);
}

node_ptr Flattener::flatten_array(node_ptr expr, node_ptr ctx)
{
  NameResolution_ptr rn = SymbTable_resolve_symbol(st_, expr, ctx);
  node_ptr name = NameResolution_get_resolved_name(rn);
  if (name != Nil && !NameResolution_is_error(rn) && SymbTable_is_symbol_declared(st_, name)) {
    return get_def(name);
  }

  node_ptr a = node_get_left(expr);
  boolean next = false;
  if (is_kind(a, NEXT)) {
    next = true;
    a = node_get_left(a);
  }
  node_ptr fa = sub(a, ctx);
  while (true) {
    if (SymbTable_is_symbol_define(st_, fa)) {
      fa = sub(SymbTable_get_define_body(st_, fa), SymbTable_get_define_context(st_, fa));
      continue;
    }
    if (is_kind(fa, NEXT)) {
      if (next) ErrorMgr_report_error(errmgr_, "Nested next operator.\n");
      next = true;
      fa = node_get_left(fa);
      continue;
    }
    break;
  }

  node_ptr index = sub(node_get_right(expr), ctx);
  node_ptr constant = reduce(index);
  if (constant != Nil) index = constant;

  if (is_conditional(fa)) return push_access(fa, index, next);
  if (!is_kind(index, NUMBER) && !is_kind(index, NUMBER_UNSIGNED_WORD)) {
    return variable_index(fa, index, next);
  }

  ArrayShape shape = array_shape(fa);
  const boolean expanded = shape.kind == ARRAY_KIND_WORDARRAY && opt_expand_wordarrays(opts_);
  if (shape.kind == ARRAY_KIND_BOUNDED || expanded) {
    int k;
    if (is_kind(index, NUMBER)) {
      k = NODE_TO_INT(node_get_left(index));
    }
    else {
      WordNumber_ptr w = (WordNumber_ptr)node_get_left(index);
      if (expanded && WordNumber_get_width(w) != shape.awidth) {
        ErrorMgr_report_error(errmgr_, "Word array index of different size:Expected %d found %d",
                              shape.awidth, WordNumber_get_width(w));
      }
      k = (int)WordNumber_get_unsigned_value(w);
    }
    if (k < shape.lower || k > shape.upper) {
      ErrorMgr_error_array_out_of_bounds(errmgr_, k, shape.lower, shape.upper);
    }
    if (is_kind(fa, INTERNAL_ARRAY_STRUCT)) {
      return wrap_next(next, CompileFlatten_array_struct_get_elements(fa)[k - shape.lower]);
    }
    node_ptr element = find(ARRAY, fa, number(k));
    if (mode_ == Flattener_Expand_Def_Mode) element = get_def(element);
    return wrap_next(next, element);
  }
  if (shape.kind == ARRAY_KIND_WORDARRAY || shape.kind == ARRAY_KIND_INTARRAY) {
    node_ptr array = mode_ == Flattener_Expand_Def_Mode ? get_def(fa) : fa;
    return mk(WAREAD, wrap_next(next, array), index, expr);
  }
  ErrorMgr_error_lhs_of_index_is_not_array(errmgr_);
}

node_ptr Flattener::flatten_waread(node_ptr expr, node_ptr ctx)
{
  node_ptr fa = sub(node_get_left(expr), ctx);
  node_ptr index = sub(node_get_right(expr), ctx);

  if (is_conditional(fa)) {
    return map_branches(
        fa,
        [&](node_ptr b) { return is_kind(b, FAILURE) ? failure() : sub(mk(WAREAD, b, index, expr), Nil); },
        [&](node_ptr c, node_ptr t, node_ptr e) { return mk(node_get_type(fa), mk(COLON, c, t, fa), e, fa); });
  }

  int wrapper;
  node_ptr inner = strip_wrapper(fa, &wrapper);
  if (is_named_array(inner)) return sub(mk(ARRAY, fa, index, expr), Nil);
  if (is_kind(inner, INTERNAL_ARRAY_STRUCT)) {
    node_ptr constant = reduce(index);
    if (constant != Nil) return element_of(inner, wrapper, constant);
    const int lower = CompileFlatten_array_struct_get_lower(inner);
    const int upper = CompileFlatten_array_struct_get_upper(inner);
    SymbType_ptr index_type = type_of(index);
    node_ptr result = failure();
    for (int k = upper; k >= lower; --k) {
      node_ptr element = rewrap(wrapper, CompileFlatten_array_struct_get_elements(inner)[k - lower]);
      result = ExprMgr_ite(exprs_, ExprMgr_equal(exprs_, index, index_constant(index_type, k), st_),
                           element, result, st_);
    }
    return result;
  }
  SymbType_ptr type = type_of(fa);
  if (SymbType_is_error(type)) ErrorMgr_exit(errmgr_, 1);
  if (SymbType_is_intarray(type) || SymbType_is_wordarray(type)) {
    return mk(WAREAD, fa, index, expr);
  }
  return variable_index(fa, index, false);
}

node_ptr Flattener::flatten_wawrite(node_ptr expr, node_ptr ctx)
{
  node_ptr fa = sub(node_get_left(expr), ctx);
  node_ptr write = node_get_right(expr);
  node_ptr index = sub(node_get_left(write), ctx);
  node_ptr value = sub(node_get_right(write), ctx);

  if (is_conditional(fa)) {
    return map_branches(
        fa,
        [&](node_ptr b) {
          return is_kind(b, FAILURE) ? b : sub(mk(WAWRITE, b, mk(WAWRITE, index, value, write), expr), Nil);
        },
        [&](node_ptr c, node_ptr t, node_ptr e) { return mk(node_get_type(fa), mk(COLON, c, t, fa), e, fa); });
  }

  int wrapper;
  node_ptr inner = strip_wrapper(fa, &wrapper);
  const boolean structured = is_kind(inner, INTERNAL_ARRAY_STRUCT);
  if (!structured && !is_named_array(inner)) {
    SymbType_ptr type = type_of(fa);
    if (SymbType_is_error(type)) ErrorMgr_exit(errmgr_, 1);
    if (!SymbType_is_intarray(type) && !SymbType_is_wordarray(type)) {
      ErrorMgr_report_error(errmgr_, "Unexpected array type");
    }
    return mk(WAWRITE, fa, mk(WAWRITE, index, value, write), expr);
  }

  ArrayShape shape = array_shape(inner);
  if (shape.kind != ARRAY_KIND_BOUNDED &&
      !(shape.kind == ARRAY_KIND_WORDARRAY && opt_expand_wordarrays(opts_))) {
    ErrorMgr_report_error(errmgr_, "Unexpected array type");
  }
  SymbType_ptr index_type = type_of(index);
  node_ptr constant = reduce(index);
  int written = 0;
  if (constant != Nil) {
    written = is_kind(constant, NUMBER) ? NODE_TO_INT(node_get_left(constant))
                                        : (int)WordNumber_get_unsigned_value((WordNumber_ptr)node_get_left(constant));
    if (written < shape.lower || written > shape.upper) {
      ErrorMgr_error_array_out_of_bounds(errmgr_, written, shape.lower, shape.upper);
    }
  }
  MasterCompileFlattener_ptr master = MASTER_COMPILE_FLATTENER(NODE_WALKER(self_)->master);
  const int size = shape.upper - shape.lower + 1;
  node_ptr* elements = master_compile_flattener_alloc_elements(master, size);
  for (int k = shape.lower; k <= shape.upper; ++k) {
    node_ptr old_element = structured
                               ? rewrap(wrapper, CompileFlatten_array_struct_get_elements(inner)[k - shape.lower])
                               : element_of(inner, wrapper, index_constant(index_type, k));
    node_ptr element;
    if (constant != Nil) element = k == written ? value : old_element;
    else {
      element = ExprMgr_ite(exprs_, ExprMgr_notequal(exprs_, index, index_constant(index_type, k), st_),
                            old_element, value, st_);
    }
    elements[k - shape.lower] = element;
  }
  SymbType_ptr type = SymbTable_is_symbol_variable_array(st_, inner)
                          ? SymbTable_get_variable_array_type(st_, inner)
                          : shape.type;
  return CompileFlatten_make_array_struct(env_, type, shape.lower, shape.upper, elements);
}

node_ptr Flattener::flatten_const_array(node_ptr expr, node_ptr ctx)
{
  node_ptr t = node_get_left(expr);
  SymbType_ptr type = NULL;
  if (is_kind(t, TYPEOF)) {
    NameResolution_ptr rn = SymbTable_resolve_symbol(st_, node_get_left(t), ctx);
    node_ptr name = NameResolution_get_resolved_name(rn);
    if (NameResolution_is_var(rn)) type = SymbTable_get_var_type(st_, name);
    else if (NameResolution_is_variable_array(rn)) type = SymbTable_get_variable_array_type(st_, name);
    else {
      ErrorMgr_report_error_with_node(errmgr_, node_get_left(t),
                                      "Error is neither a variable nor an array: ");
    }
  }
  else {
    type = SymbType_from_node(env_, is_kind(t, ITYPE) ? node_get_left(t) : t);
    if (type == NULL) ErrorMgr_report_error_with_node(errmgr_, t, "Error the type is not a valid type");
  }

  node_ptr value = sub(node_get_right(expr), ctx);
  int lower;
  int upper;
  if (SymbType_is_array(type)) {
    lower = SymbType_get_array_lower_bound(type);
    upper = SymbType_get_array_upper_bound(type);
  }
  else if (SymbType_is_wordarray(type) && opt_expand_wordarrays(opts_) &&
           SymbType_get_wordarray_awidth(type) < 31) {
    lower = 0;
    upper = (1 << SymbType_get_wordarray_awidth(type)) - 1;
  }
  else {
    return mk(CONST_ARRAY, sub(t, ctx), value, expr);
  }
  MasterCompileFlattener_ptr master = MASTER_COMPILE_FLATTENER(NODE_WALKER(self_)->master);
  node_ptr* elements = master_compile_flattener_alloc_elements(master, upper - lower + 1);
  for (int k = 0; k <= upper - lower; ++k) elements[k] = value;
  return CompileFlatten_make_array_struct(env_, type, lower, upper, elements);
}

/* ------------------------------------------------------------ equalities */

boolean Flattener::is_array_value(node_ptr e)
{
  int wrapper;
  node_ptr inner = strip_wrapper(e, &wrapper);
  return SymbTable_is_symbol_variable_array(st_, inner) || is_kind(inner, INTERNAL_ARRAY_STRUCT);
}

node_ptr Flattener::first_then_branch(node_ptr e)
{
  while (is_conditional(e)) e = node_get_right(node_get_left(e));
  return e;
}

node_ptr Flattener::elementwise(int kind, node_ptr l, node_ptr r)
{
  int lwrap;
  int rwrap;
  node_ptr linner = strip_wrapper(l, &lwrap);
  node_ptr rinner = strip_wrapper(r, &rwrap);
  ArrayShape shape = array_shape(linner);
  SymbType_ptr index_type = shape.kind == ARRAY_KIND_WORDARRAY
                                ? SymbTablePkg_unsigned_word_type(env_, shape.awidth)
                                : NULL;
  if (shape.upper < shape.lower) return Nil;
  node_ptr result = Nil;
  for (int k = shape.upper; k >= shape.lower; --k) {
    node_ptr kc = index_constant(index_type, k);
    node_ptr el = rewrap(lwrap, sub(mk(WAREAD, linner, kc, l), Nil));
    node_ptr er = rewrap(rwrap, sub(mk(WAREAD, rinner, kc, r), Nil));
    node_ptr term;
    switch (kind) {
      case EQUAL: term = ExprMgr_equal(exprs_, el, er, st_); break;
      case NOTEQUAL: term = ExprMgr_notequal(exprs_, el, er, st_); break;
      case EQDEF: term = mk(EQDEF, el, er, l); break;
      default: ErrorMgr_report_error(errmgr_, "Unexpected node type: %d", kind);
    }
    if (result == Nil) result = term;
    else if (kind == EQUAL) result = ExprMgr_and(exprs_, term, result);
    else if (kind == NOTEQUAL) result = ExprMgr_or(exprs_, term, result);
    else result = mk(AND, term, result, l);
  }
  return result;
}

node_ptr Flattener::flatten_equality(node_ptr expr, node_ptr ctx)
{
  const int kind = node_get_type(expr);
  node_ptr l = sub(node_get_left(expr), ctx);
  node_ptr r = sub(node_get_right(expr), ctx);
  if (is_array_value(l)) return elementwise(kind, l, r);
  if (is_conditional(l) && is_array_value(first_then_branch(l))) {
    return map_branches(
        l, [&](node_ptr b) { return is_kind(b, FAILURE) ? b : sub(mk(kind, b, r, expr), Nil); },
        [&](node_ptr c, node_ptr t, node_ptr e) { return ExprMgr_ite(exprs_, c, t, e, st_); });
  }
  return mk(kind, l, r, expr);
}

node_ptr Flattener::flatten_assignment(node_ptr expr, node_ptr ctx)
{
  node_ptr lhs = node_get_left(expr);
  int wrapper;
  node_ptr x = strip_wrapper(lhs, &wrapper);
  node_ptr fx = sub(x, ctx);
  if (is_conditional(fx)) {
    ErrorMgr_report_error(errmgr_,
                          "Expressions not allowed in array subscripts on left hand side of assignments");
  }
  node_ptr left = rewrap(wrapper, fx);
  node_ptr right = sub(node_get_right(expr), ctx);
  if (SymbTable_is_symbol_variable_array(st_, fx)) return elementwise(EQDEF, left, right);
  if (is_kind(fx, BIT_SELECTION)) compile_flatten_error_bit_selection(env_, left);
  if (SymbTable_is_symbol_var(st_, fx)) return mk(EQDEF, left, right, expr);
  ErrorMgr_error_lhs_not_variable(errmgr_, lhs);
}

/* ------------------------------------------------------------- dispatch */

node_ptr Flattener::flatten(node_ptr expr, node_ptr ctx)
{
  if (expr == Nil) return Nil;
  LineNumberGuard line(expr);
  const int kind = node_get_type(expr);
  /* Constants are shared as they are; TIME is no constant of a flat
     expression and ends up unhandled. */
  if (kind != TIME && node_is_leaf(expr)) return find(kind, node_get_left(expr), node_get_right(expr));
  switch (kind) {
    case TWODOTS:
    case BIT:
    case INTERNAL_ARRAY_STRUCT:
    case ITYPE:
      return expr;

    case CONTEXT:
      return sub(node_get_right(expr), node_get_left(expr));

    case ATOM:
    case DOT:
      return flatten_name(expr, ctx);

    case SELF: {
      StreamMgr_ptr streams = StreamMgr_get(env_);
      StreamMgr_print_error(streams, "flattener_core_flatten: invalid usage of identifier \"self\"\n");
      ErrorMgr_exit(errmgr_, 1);
    }

    case EU: case AU: case MINU: case MAXU: case CONS: case CASE: case COLON:
    case IFTHENELSE: case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND:
    case LT: case GT: case LE: case GE: case UNION: case SETIN: case MOD: case PLUS:
    case MINUS: case TIMES: case DIVIDE: case LSHIFT: case RSHIFT: case LROTATE:
    case RROTATE: case CONCATENATION: case CAST_TO_UNSIGNED_WORD: case BIT_SELECTION:
    case ARRAY_DEF: case SINCE: case UNTIL: case TRIGGERED: case RELEASES:
      return mk(kind, sub(node_get_left(expr), ctx), sub(node_get_right(expr), ctx), expr);

    case NOT: case EX: case AX: case EF: case AF: case EG: case AG: case UMINUS:
    case NEXT: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED: case TYPEOF:
      return mk(kind, sub(node_get_left(expr), ctx), Nil, expr);

    case BOUNDED_SINCE: case BOUNDED_UNTIL: case OP_NEXT: case OP_GLOBAL: case OP_FUTURE:
    case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
      return mk(kind, sub(node_get_left(expr), ctx),
                node_get_right(expr) != Nil ? sub(node_get_right(expr), ctx) : Nil, expr);

    case EBU: case ABU: case EBF: case EBG: case ABF: case ABG:
      return flatten_bounded_ctl(expr, ctx);

    case SPEC: case LTLSPEC: case PSLSPEC: case INVARSPEC: case COMPUTE: case DEFINE_PROPERTY:
      return flatten_property(expr, ctx);

    case PRED: {
      node_ptr eqdef = node_get_left(expr);
      node_ptr flat_eqdef = mk(EQDEF, node_get_left(eqdef), sub(node_get_right(eqdef), ctx), eqdef);
      return mk(PRED, flat_eqdef, sub(node_get_right(expr), ctx), expr);
    }
    case ATTIME:
      return find(ATTIME, sub(node_get_left(expr), ctx), sub(node_get_right(expr), ctx));
    case MIRROR:
      return mk(MIRROR, sub(node_get_left(expr), ctx), Nil, expr);
    case PSYNTH_PROB:
    case KLTL_PROB:
      return flatten_problem(expr, ctx);
    case NFUNCTION:
      return flatten_function(expr, ctx);
    case FLOOR: {
      node_ptr e = sub(node_get_left(expr), ctx);
      return SymbType_is_integer(type_of(e)) ? e : mk(FLOOR, e, Nil, expr);
    }
    case COUNT:
      return flatten_count(expr, ctx);
    case CAST_BOOL:
      return flatten_cast_bool(expr, ctx);
    case CAST_TOINT:
      return flatten_cast_toint(expr, ctx);
    case EXTEND:
    case WRESIZE:
    case WSIZEOF:
      return flatten_sized(expr, ctx);
    case UWCONST:
    case SWCONST:
      return flatten_word_constant(expr, ctx);
    case ARRAY:
      return flatten_array(expr, ctx);
    case WAREAD:
      return flatten_waread(expr, ctx);
    case WAWRITE:
      return flatten_wawrite(expr, ctx);
    case CONST_ARRAY:
      return flatten_const_array(expr, ctx);
    case EQUAL:
    case NOTEQUAL:
      return flatten_equality(expr, ctx);
    case EQDEF:
      return flatten_assignment(expr, ctx);
    default: {
      StreamMgr_ptr streams = StreamMgr_get(env_);
      StreamMgr_nprint_error(streams, MasterPrinter_get(env_),
                             "flattener_core_flatten: unhandled node %N (of type %d)\n", expr, kind);
      ErrorMgr_exit(errmgr_, 1);
    }
  }
}

}  // namespace

/* ----------------------------------------------------------------- the walker */

node_ptr flattener_core_flatten(FlattenerBase_ptr self, SymbTable_ptr st, hash_ptr def_hash,
                                node_ptr expr, node_ptr context,
                                MasterCompileFlattener_def_mode mode)
{
  Flattener flattener(self, st, def_hash, mode);
  return flattener.flatten(expr, context);
}

void flattener_core_init(FlattenerBase_ptr self, const KavloEnv_ptr env, const char* name,
                         int low, size_t num)
{
  FlattenerBase_init(self, env, name, low, num, true);
  self->flatten = flattener_core_flatten;
}

void flattener_core_deinit(FlattenerBase_ptr self) { FlattenerBase_deinit(self); }

static void flattener_core_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  flattener_core_deinit(FLATTENER_BASE(object));
  FREE(object);
}

FlattenerCore_ptr FlattenerCore_create(const KavloEnv_ptr env, const char* name)
{
  FlattenerCore_ptr self = ALLOC(FlattenerCore, 1);
  flattener_core_init(FLATTENER_BASE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                      KAVLO_CORE_WALKER_TYPE_COUNT);
  OBJECT(self)->finalize = flattener_core_finalize;
  return self;
}
