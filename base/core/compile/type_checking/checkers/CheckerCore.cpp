/* The core checker: type rules of the expressions of the modelling language,
   their violation reports and operator texts. */
#include "base/core/compile/type_checking/checkers/CheckerCore.h"

#include <limits.h>

#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileSemantic.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/checkers/CheckerCore_private.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"

namespace {

/* Keeps the name on the type checker's DEFINEs in progress for its scope. */
class DefineInProgress {
 public:
  DefineInProgress(TypeChecker_ptr checker, node_ptr name) : defines_(*checker->defines_in_progress)
  {
    defines_.push_back(name);
  }
  ~DefineInProgress() { defines_.pop_back(); }
  DefineInProgress(const DefineInProgress&) = delete;
  DefineInProgress& operator=(const DefineInProgress&) = delete;

 private:
  std::vector<node_ptr>& defines_;
};

boolean is_word(SymbType_ptr t) { return SymbType_is_word(t); }
boolean is_bool(SymbType_ptr t) { return SymbType_is_boolean(t); }
boolean is_error(SymbType_ptr t) { return SymbType_is_error(t); }
boolean is_inf(SymbType_ptr t) { return SymbType_is_infinite_precision(t); }
boolean is_any_array(SymbType_ptr t)
{
  return SymbType_is_array(t) || SymbType_is_intarray(t) || SymbType_is_wordarray(t);
}
/* The types that equality, assignment and array elements accept. */
boolean is_comparable(SymbType_ptr t)
{
  return t != NULL && (is_inf(t) || SymbType_is_enum(t) || is_word(t) || SymbType_is_wordarray(t) ||
                       is_bool(t));
}

/* The value of a NUMBER or of a word constant (signed or unsigned). */
boolean constant_amount(node_ptr n, long long* value)
{
  if (n == Nil) return false;
  switch (node_get_type(n)) {
    case NUMBER:
      *value = NODE_TO_INT(node_get_left(n));
      return true;
    case NUMBER_UNSIGNED_WORD: {
      const unsigned long long v = WordNumber_get_unsigned_value((WordNumber_ptr)node_get_left(n));
      *value = v > (unsigned long long)LLONG_MAX ? LLONG_MAX : (long long)v;
      return true;
    }
    case NUMBER_SIGNED_WORD:
      *value = WordNumber_get_signed_value((WordNumber_ptr)node_get_left(n));
      return true;
    default:
      return false;
  }
}

/* The rules applied to one expression in one context. */
class CoreRules : public CheckerRules {
 public:
  using CheckerRules::CheckerRules;

  SymbType_ptr run()
  {
    node_ptr l = node_get_left(e_);
    node_ptr r = node_get_right(e_);
    switch (node_get_type(e_)) {
      case CONTEXT:
        return checker_base_type_of(self_, r, l);
      case FAILURE: case BOOLEAN: case FALSEEXP: case TRUEEXP: case BIT:
        return bool_type();
      case NUMBER:
        return SymbTablePkg_integer_type(env_);
      case TWODOTS:
        return SymbTablePkg_integer_set_type(env_);
      case SELF:
        return error();
      case NUMBER_UNSIGNED_WORD:
        return SymbTablePkg_unsigned_word_type(env_, WordNumber_get_width((WordNumber_ptr)l));
      case NUMBER_SIGNED_WORD:
        return SymbTablePkg_signed_word_type(env_, WordNumber_get_width((WordNumber_ptr)l));
      case UNSIGNED_WORD:
      case SIGNED_WORD:
        return written_word_type();

      case ATOM: case DOT:
        return identifier();
      case ARRAY:
        return array_access();

      case EU: case AU: case SINCE: case UNTIL: case MINU: case MAXU:
        return boolean_operands();
      case EBU: case ABU:
        return bounded_path(true);
      case NOT: case EX: case AX: case EF: case AF: case EG: case AG: case OP_GLOBAL:
      case OP_FUTURE: case OP_HISTORICAL: case OP_ONCE:
        return unary_temporal();
      case BOUNDED_SINCE: case BOUNDED_UNTIL: case EBF: case EBG: case ABF: case ABG:
      case OP_NEXT: case OP_PREC: case OP_NOTPRECNOT:
        return bounded_path(false);
      case IMPLIES: case IFF: case OR: case XOR: case XNOR:
        return logical();
      case AND:
        return conjunction();
      case EQUAL: case NOTEQUAL:
        return equality();
      case LT: case GT: case LE: case GE:
        return relation();
      case PLUS: case MINUS: case TIMES: case DIVIDE:
        return arithmetic();
      case UMINUS:
        return unary_minus();
      case MOD:
        return modulo();
      case UNION:
        return set_union();
      case SETIN:
        return set_membership();
      case CONS:
        return list();
      case EQDEF:
        return assignment();
      case CASE: case IFTHENELSE:
        return conditional();
      case COLON:
        ErrorMgr_internal_error(ErrorMgr_get(env_),
                                "checker_core_check_expr: \":\" outside a case expression");
      case NEXT: case SMALLINIT:
        return T(l);
      case LSHIFT: case RSHIFT: case LROTATE: case RROTATE:
        return shift();
      case BIT_SELECTION:
        return checker_core_type_bit_selection(self_, e_, l, node_get_left(r), node_get_right(r),
                                               ctx_);
      case CONCATENATION:
        return concatenation();
      case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED: case WSIZEOF:
      case CAST_TOINT:
        return cast();
      case EXTEND: case WRESIZE:
        return resize();
      case CAST_TO_UNSIGNED_WORD:
        return to_unsigned_word();
      case UWCONST: case SWCONST:
        return word_constant();
      case WAREAD:
        return array_read();
      case WAWRITE:
        return array_write();
      case ARRAY_DEF:
        return array_define();
      case COUNT:
        return count();
      case ITYPE: {
        SymbType_ptr t = SymbType_from_node(env_, l);
        return is_error(t) ? error() : t;
      }
      case WORDARRAY_TYPE:
        return wordarray_type();
      case INTARRAY_TYPE: {
        SymbType_ptr t = T(l);
        if (is_error(t) || SymbType_is_enum(t)) return error();
        return SymbTablePkg_intarray_type(env_, t);
      }
      case INTERNAL_ARRAY_STRUCT:
        return array_struct();
      case CONST_ARRAY: {
        SymbType_ptr t = T(l);
        return is_any_array(t) ? t : error();
      }
      case TYPEOF:
        return T(l);
      default:
        unable_to_handle();
    }
  }

 private:
  SymbType_ptr integer() { return SymbTablePkg_integer_type(env_); }
  SymbType_ptr word(int width, boolean is_signed)
  {
    return is_signed ? SymbTablePkg_signed_word_type(env_, width)
                     : SymbTablePkg_unsigned_word_type(env_, width);
  }
  SymbType_ptr report_types(SymbType_ptr a, SymbType_ptr b, SymbType_ptr fallback)
  {
    return report(checker_base_violation_of(a, b), fallback);
  }
  /* The NUMBER the expression flattens to, in the context. */
  boolean constant_number(node_ptr n, long long* value)
  {
    node_ptr c = Compile_flatten_to_constant_number(st_, n, ctx_);
    if (c == Nil || node_get_type(c) != NUMBER) return false;
    *value = NODE_TO_INT(node_get_left(c));
    return true;
  }

  [[noreturn]] void unable_to_handle()
  {
    /* what the extension layer types is a model error without it */
    Compile_error_unsupported_construct(env_, e_);
    FILE* err = type_checking_err(env_);
    fprintf(err, "*** type_checker_check_expression:\n");
    fprintf(err, "*** UNABLE TO HANDLE EXPRESSION: ");
    type_checking_print_wff(env_, err, e_);
    fprintf(err, "\n");
    fflush(err);
    error_unreachable_code();
  }

  /* The types of the two operands; false when one is the error type. */
  boolean operands(SymbType_ptr* a, SymbType_ptr* b)
  {
    *a = T(node_get_left(e_));
    *b = T(node_get_right(e_));
    return !is_error(*a) && !is_error(*b);
  }
  /* AND and CONS with an absent operand: the type of the other one
     (boolean when both are absent). */
  boolean single_operand(SymbType_ptr* type)
  {
    node_ptr l = node_get_left(e_);
    node_ptr r = node_get_right(e_);
    if (l != Nil && r != Nil) return false;
    *type = (l == Nil && r == Nil) ? bool_type() : T(l != Nil ? l : r);
    return true;
  }

  SymbType_ptr written_word_type()
  {
    long long width;
    if (!constant_number(node_get_left(e_), &width)) return report(VIOLATION_NOT_CONSTANT, error());
    if (width < 1 || width > WordNumber_max_width()) return report(VIOLATION_WORD_INDEX_RANGE, error());
    return word((int)width, node_get_type(e_) == SIGNED_WORD);
  }

  /* ------------------------------------------------------------- names */

  SymbType_ptr identifier()
  {
    NameResolution_ptr rn = SymbTable_resolve_symbol(st_, e_, ctx_);
    node_ptr name = NameResolution_get_resolved_name(rn);
    if (NameResolution_is_undefined(rn)) return undefined(name);
    if (NameResolution_is_ambiguous(rn)) return report(VIOLATION_AMBIGUOUS_IDENTIFIER, error());
    if (NameResolution_is_constant(rn)) return SymbTablePkg_pure_symbolic_enum_type(env_);
    if (NameResolution_is_parameter(rn)) {
      return checker_base_type_of(self_, SymbTable_get_flatten_actual_parameter(st_, name), Nil);
    }
    if (NameResolution_is_define(rn)) {
      return definition(name, SymbTable_get_define_body(st_, name),
                        SymbTable_get_define_context(st_, name));
    }
    if (NameResolution_is_array_define(rn)) {
      return definition(name, SymbTable_get_array_define_body(st_, name),
                        SymbTable_get_array_define_context(st_, name));
    }
    if (NameResolution_is_variable_array(rn)) {
      return SymbType_make_memory_shared(SymbTable_get_variable_array_type(st_, name));
    }
    if (NameResolution_is_function(rn)) return SymbTable_get_function_type(st_, name);
    return SymbType_make_memory_shared(SymbTable_get_var_type(st_, name));
  }

  /* The report names the resolved name at the line of the name as written. */
  SymbType_ptr undefined(node_ptr name)
  {
    if (name == Nil) return report(VIOLATION_UNDEFINED_IDENTIFIER, error());
    NodeMgr_ptr nodes = NodeMgr_get(env_);
    node_ptr culprit = NodeMgr_new_lined_node(nodes, node_get_type(name), node_get_left(name),
                                              node_get_right(name), node_get_lineno(e_));
    const boolean is_err = CheckerBase_viol_handler(self_, VIOLATION_UNDEFINED_IDENTIFIER, culprit);
    NodeMgr_free_node(nodes, culprit);
    return is_err ? error() : SymbTablePkg_pure_symbolic_enum_type(env_);
  }

  SymbType_ptr definition(node_ptr name, node_ptr body, node_ptr context)
  {
    for (node_ptr n : *tc_->defines_in_progress) {
      if (n == name) ErrorMgr_error_recursively_defined(ErrorMgr_get(env_), name);
    }
    DefineInProgress guard(tc_, name);
    return checker_base_type_of(self_, body, context);
  }

  SymbType_ptr array_access()
  {
    NameResolution_ptr rn = SymbTable_resolve_symbol(st_, e_, ctx_);
    if (!NameResolution_is_undefined(rn)) return identifier();
    SymbType_ptr a = T(node_get_left(e_));
    SymbType_ptr i = T(node_get_right(e_));
    if (is_error(a) || is_error(i)) return error();
    const boolean index_ok = is_bool(i) || SymbType_is_integer(i) || is_word(i);
    if (index_ok) {
      if (SymbType_is_array(a)) return SymbType_get_array_subtype(a);
      if (SymbType_is_intarray(a)) return SymbType_get_intarray_subtype(a);
      if (SymbType_is_wordarray(a) && opt_expand_wordarrays(OptsHandler_get(env_))) {
        return SymbType_get_wordarray_subtype(a);
      }
    }
    return report(VIOLATION_ILLEGAL_TYPES, error());
  }

  /* ------------------------------------------------------ boolean logic */

  SymbType_ptr boolean_operands()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    if (is_bool(a) && is_bool(b)) return bool_type();
    return report_types(a, b, bool_type());
  }

  /* An absent range, or lo..hi of NUMBERs with lo <= hi (and 0 <= lo unless
     only the values are compared). */
  static boolean valid_range(node_ptr range, boolean values_only)
  {
    if (range == Nil) return true;
    if (node_get_type(range) != TWODOTS) return false;
    node_ptr lo = node_get_left(range);
    node_ptr hi = node_get_right(range);
    if (lo == Nil || hi == Nil || node_get_type(lo) != NUMBER || node_get_type(hi) != NUMBER) {
      return false;
    }
    const int low = NODE_TO_INT(node_get_left(lo));
    const int high = NODE_TO_INT(node_get_left(hi));
    return (values_only || low >= 0) && low <= high;
  }

  /* The operator on its left operand with an optional range on the right. */
  SymbType_ptr bounded_path(boolean values_only)
  {
    SymbType_ptr t = T(node_get_left(e_));
    if (is_error(t)) return error();
    if (!valid_range(node_get_right(e_), values_only)) {
      return report(VIOLATION_INVALID_RANGE, t);
    }
    if (!is_bool(t)) return report_types(t, NULL, t);
    return t;
  }

  SymbType_ptr unary_temporal()
  {
    SymbType_ptr t = T(node_get_left(e_));
    if (is_error(t)) return error();
    if (!valid_range(node_get_right(e_), false)) return report(VIOLATION_INVALID_RANGE, t);
    if (is_bool(t) || (node_get_type(e_) == NOT && is_word(t))) return t;
    return report_types(t, NULL, t);
  }

  SymbType_ptr logical()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    if ((is_bool(a) && is_bool(b)) || (is_word(a) && a == b)) return a;
    return report_types(a, b, a);
  }

  SymbType_ptr conjunction()
  {
    SymbType_ptr a, b;
    if (single_operand(&a)) return a;
    if (!operands(&a, &b)) return error();
    if ((is_bool(a) && is_bool(b)) || (is_word(a) && a == b)) return a;
    if (SymbType_is_statement(a) && SymbType_is_statement(b)) return a;
    if ((SymbType_is_statement(a) && is_bool(b)) || (is_bool(a) && SymbType_is_statement(b))) {
      return bool_type();
    }
    return report_types(a, b, a);
  }

  /* --------------------------------------------------------- arithmetic */

  SymbType_ptr equality()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    const boolean same_array_kind = (SymbType_is_array(a) && SymbType_is_array(b)) ||
                                    (SymbType_is_intarray(a) && SymbType_is_intarray(b)) ||
                                    (SymbType_is_wordarray(a) && SymbType_is_wordarray(b));
    if (same_array_kind) return a == b ? bool_type() : error();
    if (is_comparable(SymbType_get_common_supertype(a, b))) return bool_type();
    return report_types(a, b, bool_type());
  }

  SymbType_ptr relation()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    SymbType_ptr c = SymbType_get_common_supertype(a, b);
    if (c != NULL && (is_inf(c) || is_word(c))) return bool_type();
    return report_types(a, b, bool_type());
  }

  SymbType_ptr arithmetic()
  {
    SymbType_ptr a = T(node_get_left(e_));
    node_ptr r = node_get_right(e_);
    SymbType_ptr b = (r == Nil && node_get_type(e_) == MINUS) ? a : T(r);
    if (is_error(a) || is_error(b)) return error();
    SymbType_ptr c = SymbType_get_common_supertype(a, b);
    if (c != NULL && (is_inf(c) || is_word(c))) return c;
    /* accepted as a warning, an integer operand makes an integer */
    SymbType_ptr integer_type = SymbTablePkg_integer_type(env_);
    return report_types(a, b, (a == integer_type || b == integer_type) ? integer_type : a);
  }

  SymbType_ptr unary_minus()
  {
    SymbType_ptr t = T(node_get_left(e_));
    if (is_error(t)) return error();
    if (is_inf(t) || is_word(t)) return t;
    return report_types(t, NULL, t);
  }

  SymbType_ptr modulo()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    if (a == b && (is_word(a) || SymbType_is_integer(a))) return a;
    return report_types(a, b, a);
  }

  /* --------------------------------------------------------------- sets */

  SymbType_ptr set_union()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    SymbType_ptr sa = SymbType_make_set_type(a);
    SymbType_ptr sb = SymbType_make_set_type(b);
    SymbType_ptr m = (sa != NULL && sb != NULL) ? SymbType_get_merged_type(sa, sb) : NULL;
    if (m != NULL) return m;
    return report_types(a, b, bool_type());
  }

  SymbType_ptr set_membership()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    SymbType_ptr sa = SymbType_make_set_type(a);
    SymbType_ptr sb = SymbType_make_set_type(b);
    if (sa != NULL && sb != NULL && SymbType_get_common_supertype(sa, sb) != NULL) return bool_type();
    return report_types(a, b, bool_type());
  }

  SymbType_ptr list()
  {
    SymbType_ptr a, b;
    if (single_operand(&a)) return a;
    if (!operands(&a, &b)) return error();
    SymbType_ptr m = SymbType_get_merged_type(a, b);
    if (m != NULL) return m;
    return report(VIOLATION_ILLEGAL_TYPES, a);
  }

  SymbType_ptr assignment()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    SymbType_ptr value = SymbType_is_set(b) ? SymbType_make_from_set_type(b) : b;
    SymbType_ptr g = SymbType_get_greater(a, value);
    if (g != NULL && (is_comparable(g) || SymbType_is_intarray(g) || SymbType_is_array(g))) {
      return bool_type();
    }
    return report_types(a, b, bool_type());
  }

  SymbType_ptr conditional()
  {
    node_ptr colon = node_get_left(e_);
    node_ptr rest = node_get_right(e_);
    SymbType_ptr cond = T(node_get_left(colon));
    SymbType_ptr a = T(node_get_right(colon));
    if (is_error(cond) || is_error(a)) return error();
    if (!is_bool(cond) &&
        is_error(checker_core_after_report(self_, checker_base_violation_of(cond, NULL), colon,
                                           ctx_, a))) {
      return error();
    }
    if (rest != Nil && node_get_type(rest) == FAILURE) return a;
    SymbType_ptr b = T(rest);
    if (is_error(b)) return error();
    SymbType_ptr m = checker_core_merge_branches(a, b);
    if (m != NULL) return m;
    return report_types(a, b, a);
  }

  /* -------------------------------------------------------------- words */

  SymbType_ptr shift()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    if (!is_word(a) || !(SymbType_is_integer(b) || SymbType_is_unsigned_word(b))) {
      return report(VIOLATION_ILLEGAL_TYPES, a);
    }
    long long amount;
    if (constant_amount(node_get_right(e_), &amount) &&
        (amount < 0 || amount > SymbType_get_word_width(a))) {
      return report(VIOLATION_WORD_INDEX_RANGE, a);
    }
    return a;
  }

  SymbType_ptr concatenation()
  {
    SymbType_ptr a, b;
    if (!operands(&a, &b)) return error();
    if (!is_word(a) || !is_word(b)) return report(VIOLATION_ILLEGAL_TYPES, error());
    const long long width = (long long)SymbType_get_word_width(a) + SymbType_get_word_width(b);
    if (width > WordNumber_max_width()) return report(VIOLATION_ILLEGAL_TYPES, error());
    return word((int)width, false);
  }

  SymbType_ptr cast()
  {
    SymbType_ptr t = T(node_get_left(e_));
    if (is_error(t)) return error();
    switch (node_get_type(e_)) {
      case CAST_BOOL:
        if (SymbType_is_word_1(t) && SymbType_is_unsigned_word(t)) return bool_type();
        if (SymbType_is_integer(t)) return bool_type();
        break;
      case CAST_WORD1:
        if (is_bool(t)) return word(1, false);
        break;
      case CAST_SIGNED:
        if (SymbType_is_unsigned_word(t)) return word(SymbType_get_word_width(t), true);
        break;
      case CAST_UNSIGNED:
        if (SymbType_is_signed_word(t)) return word(SymbType_get_word_width(t), false);
        break;
      case WSIZEOF:
        if (is_word(t)) return integer();
        break;
      default: /* CAST_TOINT */
        if (is_word(t) || is_bool(t) || SymbType_is_integer(t)) return integer();
        break;
    }
    return report(VIOLATION_ILLEGAL_TYPES, error());
  }

  /* extend(w, n) and resize(w, n). */
  SymbType_ptr resize()
  {
    SymbType_ptr w = T(node_get_left(e_));
    SymbType_ptr n = T(node_get_right(e_));
    if (is_error(w) || is_error(n)) return error();
    if (!is_word(w)) return report(VIOLATION_ILLEGAL_TYPES, error());
    long long k;
    if (!constant_number(node_get_right(e_), &k)) return report(VIOLATION_NOT_CONSTANT, error());
    const boolean is_signed = SymbType_is_signed_word(w);
    const long long width =
        node_get_type(e_) == EXTEND ? SymbType_get_word_width(w) + k : k;
    const boolean in_range = (node_get_type(e_) != EXTEND || k >= 0) && width >= 1 &&
                             width <= WordNumber_max_width();
    if (!in_range) return report(VIOLATION_WORD_INDEX_RANGE, error());
    return word((int)width, is_signed);
  }

  SymbType_ptr to_unsigned_word()
  {
    SymbType_ptr t = T(node_get_left(e_));
    SymbType_ptr n = T(node_get_right(e_));
    if (is_error(t) || is_error(n)) return error();
    if (!SymbType_is_integer(t)) return report(VIOLATION_ILLEGAL_TYPES, error());
    long long width;
    if (!constant_number(node_get_right(e_), &width)) {
      return report(VIOLATION_NOT_CONSTANT, error());
    }
    if (width < 1 || width > WordNumber_max_width()) {
      return report(VIOLATION_WORD_INDEX_RANGE, error());
    }
    return word((int)width, false);
  }

  SymbType_ptr word_constant()
  {
    node_ptr c = Compile_flatten_expression(st_, e_, ctx_);
    if (c == Nil || (node_get_type(c) != NUMBER_UNSIGNED_WORD &&
                     node_get_type(c) != NUMBER_SIGNED_WORD)) {
      return report(VIOLATION_NOT_CONSTANT, error());
    }
    return checker_base_type_of(self_, c, Nil);
  }

  SymbType_ptr wordarray_type()
  {
    long long awidth;
    if (!constant_number(node_get_left(e_), &awidth)) return report(VIOLATION_NOT_CONSTANT, error());
    SymbType_ptr value = T(node_get_right(e_));
    if (is_error(value)) return error();
    return SymbTablePkg_wordarray_type(env_, (int)awidth, value);
  }

  /* ------------------------------------------------------------- arrays */

  SymbType_ptr array_read()
  {
    SymbType_ptr a = T(node_get_left(e_));
    SymbType_ptr i = T(node_get_right(e_));
    if (is_error(a) || is_error(i)) return error();
    if (SymbType_is_intarray(a)) {
      if (SymbType_is_integer(i)) return SymbType_get_intarray_subtype(a);
    }
    else if (SymbType_is_wordarray(a)) {
      if (SymbType_is_unsigned_word(i) &&
          SymbType_get_word_width(i) == SymbType_get_wordarray_awidth(a)) {
        return SymbType_get_wordarray_subtype(a);
      }
    }
    else if (SymbType_is_array(a)) {
      if (is_word(i)) return SymbType_get_array_subtype(a);
    }
    else {
      return report(VIOLATION_ILLEGAL_TYPES, error());
    }
    return report(VIOLATION_WORDARRAY_OPERAND_WIDTH, error());
  }

  SymbType_ptr array_write()
  {
    node_ptr operands = node_get_right(e_);
    SymbType_ptr a = T(node_get_left(e_));
    SymbType_ptr i = T(node_get_left(operands));
    SymbType_ptr v = T(node_get_right(operands));
    if (is_error(a) || is_error(i) || is_error(v)) return error();
    if (SymbType_is_intarray(a)) {
      if (!SymbType_is_integer(i)) return report(VIOLATION_ILLEGAL_TYPES, error());
      return checker_core_types_compatible(SymbType_get_intarray_subtype(a), v) ? a : error();
    }
    if (SymbType_is_wordarray(a)) {
      if (!SymbType_is_unsigned_word(i)) return report(VIOLATION_ILLEGAL_TYPES, error());
      if (SymbType_get_word_width(i) != SymbType_get_wordarray_awidth(a) ||
          !checker_core_types_compatible(SymbType_get_wordarray_subtype(a), v)) {
        return report(VIOLATION_WORDARRAY_OPERAND_WIDTH, error());
      }
      return a;
    }
    if (SymbType_is_array(a)) {
      if (!is_word(i)) return report(VIOLATION_ILLEGAL_TYPES, error());
      if (!checker_core_types_compatible(SymbType_get_array_subtype(a), v)) {
        return report(VIOLATION_WORDARRAY_OPERAND_WIDTH, error());
      }
      return a;
    }
    return report(VIOLATION_ILLEGAL_TYPES, error());
  }

  SymbType_ptr array_define()
  {
    SymbType_ptr merged = NULL;
    int count = 0;
    for (node_ptr it = node_get_left(e_); it != Nil; it = node_get_right(it), ++count) {
      SymbType_ptr t = T(node_get_left(it));
      if (is_error(t)) return error();
      merged = merged == NULL ? t : SymbType_get_merged_type(merged, t);
      if (merged == NULL) return report(VIOLATION_ILLEGAL_TYPES, error());
    }
    if (merged == NULL) return report(VIOLATION_ILLEGAL_TYPES, error());
    return SymbTablePkg_array_type(merged, 0, count - 1);
  }

  SymbType_ptr count()
  {
    for (node_ptr it = node_get_left(e_); it != Nil; it = node_get_right(it)) {
      SymbType_ptr t = T(node_get_left(it));
      if (is_error(t)) return error();
      if (!is_bool(t)) return report(VIOLATION_ILLEGAL_TYPES, error());
    }
    return integer();
  }

  SymbType_ptr array_struct()
  {
    const int size = CompileFlatten_get_range_size(e_);
    node_ptr* elements = CompileFlatten_array_struct_get_elements(e_);
    SymbType_ptr first = NULL;
    for (int k = 0; k < size; ++k) {
      SymbType_ptr t = T(elements[k]);
      if (is_error(t)) return error();
      if (first == NULL) first = t;
      if (t == first) continue;
      SymbType_ptr c = SymbType_get_common_supertype(first, t);
      if (!is_comparable(c)) return report(VIOLATION_ILLEGAL_TYPES, error());
    }
    SymbType_ptr declared = CompileFlatten_array_struct_get_type(e_);
    if (declared != NULL) return SymbType_make_memory_shared(declared);
    if (first == NULL) return error();
    return SymbTablePkg_array_type(first, CompileFlatten_array_struct_get_lower(e_),
                                   CompileFlatten_array_struct_get_upper(e_));
  }

 public:
  static boolean checker_core_types_compatible(SymbType_ptr element, SymbType_ptr value)
  {
    if (SymbType_is_array(element) && SymbType_is_array(value)) {
      return SymbType_get_array_lower_bound(element) == SymbType_get_array_lower_bound(value) &&
             SymbType_get_array_upper_bound(element) == SymbType_get_array_upper_bound(value) &&
             checker_core_types_compatible(SymbType_get_array_subtype(element),
                                           SymbType_get_array_subtype(value));
    }
    if (SymbType_is_wordarray(element) && SymbType_is_wordarray(value)) {
      return SymbType_get_wordarray_awidth(element) == SymbType_get_wordarray_awidth(value) &&
             checker_core_types_compatible(SymbType_get_wordarray_subtype(element),
                                           SymbType_get_wordarray_subtype(value));
    }
    if (SymbType_is_intarray(element) && SymbType_is_intarray(value)) {
      return checker_core_types_compatible(SymbType_get_intarray_subtype(element),
                                           SymbType_get_intarray_subtype(value));
    }
    return is_comparable(SymbType_get_common_supertype(element, value));
  }
};

}  // namespace

CheckerRules::CheckerRules(CheckerBase_ptr self, node_ptr expr, node_ptr context)
    : self_(self),
      env_(type_checking_env(self)),
      tc_(CheckerBase_get_type_checker(self)),
      st_(TypeChecker_get_symb_table(tc_)),
      e_(expr),
      ctx_(context)
{
}

SymbType_ptr CheckerRules::error() const { return SymbTablePkg_error_type(env_); }
SymbType_ptr CheckerRules::bool_type() const { return SymbTablePkg_boolean_type(env_); }

SymbType_ptr checker_core_after_report(CheckerBase_ptr self, TypeViolation violation,
                                       node_ptr expr, node_ptr context, SymbType_ptr fallback)
{
  if (checker_base_report(self, violation, expr, context)) {
    return SymbTablePkg_error_type(type_checking_env(self));
  }
  return fallback;
}

SymbType_ptr checker_core_merge_branches(SymbType_ptr a, SymbType_ptr b)
{
  if (a != NULL && b != NULL && SymbType_is_set(b)) a = SymbType_make_set_type(a);
  if (a != NULL && b != NULL && SymbType_is_set(a)) b = SymbType_make_set_type(b);
  if (a == NULL || b == NULL) return NULL;
  return SymbType_get_merged_type(a, b);
}

SymbType_ptr checker_core_type_bit_selection(CheckerBase_ptr self, node_ptr expr, node_ptr word,
                                             node_ptr high, node_ptr low, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  SymbTable_ptr st = TypeChecker_get_symb_table(CheckerBase_get_type_checker(self));
  SymbType_ptr w = checker_base_type_of(self, word, context);
  SymbType_ptr h = checker_base_type_of(self, high, context);
  SymbType_ptr l = checker_base_type_of(self, low, context);
  if (SymbType_is_error(w) || SymbType_is_error(h) || SymbType_is_error(l)) {
    return SymbTablePkg_error_type(env);
  }
  SymbType_ptr fallback = SymbTablePkg_unsigned_word_type(env, 1);
  node_ptr hc = Compile_flatten_to_constant_number(st, high, context);
  node_ptr lc = Compile_flatten_to_constant_number(st, low, context);
  if (hc == Nil || lc == Nil || node_get_type(hc) != NUMBER || node_get_type(lc) != NUMBER) {
    return checker_core_after_report(self, VIOLATION_NOT_CONSTANT, expr, context, fallback);
  }
  if (!SymbType_is_word(w)) {
    return checker_core_after_report(self, VIOLATION_ILLEGAL_TYPES, expr, context, fallback);
  }
  const int hi = NODE_TO_INT(node_get_left(hc));
  const int lo = NODE_TO_INT(node_get_left(lc));
  if (lo < 0 || lo > hi || hi >= SymbType_get_word_width(w)) {
    return checker_core_after_report(self, VIOLATION_WORD_INDEX_RANGE, expr, context, fallback);
  }
  return SymbTablePkg_unsigned_word_type(env, hi - lo + 1);
}

SymbType_ptr checker_core_check_expr(CheckerBase_ptr self, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  TypeChecker_ptr checker = CheckerBase_get_type_checker(self);
  node_ptr key = type_checking_make_key(env, expr, context);
  SymbType_ptr type = TypeChecker_get_memoized_type(checker, key);
  if (type != NULL) return type;

  /* next(e) and init(e) are also kept under their shared form. */
  const boolean timed = node_get_type(expr) == NEXT || node_get_type(expr) == SMALLINIT;
  node_ptr shared_key = Nil;
  if (timed) {
    shared_key = type_checking_make_key(
        env, NodeMgr_normalize_node(NodeMgr_get(env), expr), context);
    type = TypeChecker_get_memoized_type(checker, shared_key);
    if (type != NULL) return TypeChecker_memoize_type(checker, key, type);
  }

  type = CoreRules(self, expr, context).run();
  TypeChecker_memoize_type(checker, key, type);
  if (timed) TypeChecker_memoize_type(checker, shared_key, type);
  return type;
}

/* ------------------------------------------------------------------ reports */

namespace {

/* Prints the types of the operands of messages. */
class Describer {
 public:
  Describer(CheckerBase_ptr self, FILE* out, node_ptr context)
      : self_(self), out_(out), ctx_(context)
  {
  }
  void type(node_ptr e) { check_base_print_type(self_, out_, e, ctx_); }
  void op(node_ptr e) { CheckerBase_print_operator(self_, out_, e); }
  void text(const char* s) { fputs(s, out_); }
  /* "operand types of \"OP\" : " */
  /* The head, then the types of a, b and c as "A, B and C". */
  void three(const char* head, node_ptr a, node_ptr b, node_ptr c)
  {
    text(head);
    type(a);
    text(", ");
    type(b);
    text(" and ");
    type(c);
  }
  void operands_of(node_ptr e, const char* what)
  {
    fprintf(out_, "%s \"", what);
    op(e);
    text("\" : ");
  }

 private:
  CheckerBase_ptr self_;
  FILE* out_;
  node_ptr ctx_;
};

/* The operator description after "illegal " or "potentially incorrect ". */
void checker_core_describe(CheckerBase_ptr self, FILE* out, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  Describer d(self, out, context);
  node_ptr l = node_get_left(expr);
  node_ptr r = node_get_right(expr);
  switch (node_get_type(expr)) {
    case EU: case AU: case MINU: case MAXU: case CONS: case EQDEF: case IMPLIES: case IFF:
    case OR: case XOR: case XNOR: case AND: case SINCE: case UNTIL: case TRIGGERED:
    case RELEASES: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE: case UNION:
    case SETIN: case MOD: case TIMES: case DIVIDE: case LSHIFT: case RSHIFT: case LROTATE:
    case RROTATE: case CONCATENATION: case WAREAD: case WRESIZE: case CONST_ARRAY:
    case CAST_TO_UNSIGNED_WORD:
      d.operands_of(expr, "operand types of");
      d.type(l);
      d.text(" and ");
      d.type(r);
      break;
    case ARRAY:
      d.text("operand types of \"[]\" : ");
      d.type(l);
      d.text(" and ");
      d.type(r);
      break;
    case PLUS: case MINUS: case UMINUS:
      d.operands_of(expr, "operand types of");
      d.type(l);
      if (r != Nil) {
        d.text(" and ");
        d.type(r);
      }
      break;
    case NOT: case EX: case AX: case EF: case AF: case EG: case AG: case EBF: case EBG:
    case ABF: case ABG: case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC:
    case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE: case CAST_BOOL: case CAST_WORD1:
    case CAST_SIGNED: case CAST_UNSIGNED: case EXTEND: case WSIZEOF: case CAST_TOINT:
    case FLOOR: case ITYPE: case TYPEOF:
      d.operands_of(expr, "operand type of");
      d.type(l);
      break;
    case EBU: case ABU: case BOUNDED_SINCE: case BOUNDED_UNTIL:
      d.operands_of(expr, "operand types of");
      d.type(node_get_left(l));
      d.text(" and ");
      d.type(node_get_right(l));
      break;
    case CASE:
      d.text("types of \"case\" list elements : ");
      d.type(node_get_right(l));
      d.text(" and ");
      d.type(r);
      break;
    case IFTHENELSE:
      d.text("types of \"then\" and \"else\" expressions : ");
      d.type(node_get_right(l));
      d.text(" and ");
      d.type(r);
      break;
    case COLON:
      d.text("left operand type of \":\". It should be boolean, but is ");
      d.type(l);
      break;
    case BIT_SELECTION:
      d.three("operand types of \"[ : ]\" : ", l, node_get_left(r), node_get_right(r));
      break;
    case WAWRITE:
      d.three("operand types of \"WRITE\" : ", l, node_get_left(r), node_get_right(r));
      break;
    case ARRAY_DEF:
    case INTERNAL_ARRAY_STRUCT:
      d.text("array define access");
      break;
    case COUNT:
      d.text("non-boolean expressions for \"count\" operator");
      break;
    case FAILURE: case CONTEXT: case BOOLEAN: case SCALAR: case BDD: case SEMI: case TWODOTS:
    case FALSEEXP: case TRUEEXP: case SELF: case ATOM: case NUMBER: case NEXT: case SMALLINIT:
    case DOT: case BIT: case INTEGER: case REAL: case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case INTARRAY:
      type_checking_print_sexp(env, out, expr);
      fflush(out);
      error_unreachable_code();
    default:
      error_unreachable_code();
  }
  d.text("\n");
}

}  // namespace

boolean checker_core_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr reported)
{
  const auto [env, checker, err, expr, context] = checker_base_violation(self, reported);

  /* Messages that quote the expression. */
  const char* quoted = NULL;
  const char* after = "'\n";
  switch (violation) {
    case VIOLATION_UNDEFINED_IDENTIFIER: quoted = "undefined identifier '"; break;
    case VIOLATION_AMBIGUOUS_IDENTIFIER: quoted = "identifier '"; after = "' is ambiguous\n"; break;
    case VIOLATION_PARAMETER_COUNT: quoted = "Wrong number of parameters for function call '"; break;
    case VIOLATION_PARAMETER_TYPE: quoted = "Wrong type of parameters for function call '"; break;
    case VIOLATION_NOT_CONSTANT: quoted = "Expected constant expression in '"; break;
    case VIOLATION_INVALID_RANGE: quoted = "Invalid range in expression '"; break;
    case VIOLATION_CLOCK_USAGE: quoted = "Clock type not allowed in '"; break;
    default: break;
  }
  if (quoted != NULL) {
    TypeChecker_print_error_message(checker, expr, true);
    fputs(quoted, err);
    type_checking_print_wff(env, err, expr);
    fputs(after, err);
    return true;
  }

  switch (violation) {
    case VIOLATION_ILLEGAL_TYPES:
    case VIOLATION_BACKWARD_COMPATIBLE:
    case VIOLATION_TYPE_WARNING: {
      const int mode = checker_base_begin_operator_report(self, violation, expr);
      if (mode < 0) return false;
      checker_core_describe(self, err, expr, context);
      return mode == 1;
    }
    case VIOLATION_WORD_INDEX_RANGE: {
      TypeChecker_print_error_message(checker, expr, true);
      switch (node_get_type(expr)) {
        case BIT_SELECTION:
          fputs("out of Word's width index or first index smaller than the second one ('", err);
          break;
        case EXTEND: case WRESIZE: case CAST_TO_UNSIGNED_WORD: case UNSIGNED_WORD:
        case SIGNED_WORD:
          fprintf(err, "word width is out of range [1..%d] ('", WordNumber_max_width());
          break;
        case LSHIFT: case RSHIFT:
          fputs("word shift is out of range [0..width] ('", err);
          break;
        case LROTATE: case RROTATE:
          fputs("word rotate is out of range [0..width] ('", err);
          break;
        default:
          error_unreachable_code();
      }
      CheckerBase_print_operator(self, err, expr);
      fputs("' operator)\n", err);
      return true;
    }
    case VIOLATION_WORDARRAY_OPERAND_WIDTH:
      TypeChecker_print_error_message(checker, expr, true);
      if (node_get_type(expr) == WAWRITE) {
        fputs("in WRITE expression the width of address or value operands is not consistent "
              "with word-array operand\n",
              err);
      }
      else {
        fputs("in READ operator the width of address operand is not consistent with word-array "
              "operand\n",
              err);
      }
      return true;
    default:
      ErrorMgr_internal_error(ErrorMgr_get(env), "checker_core_viol_handler: unexpected violation %d",
                              (int)violation);
  }
}

/* ---------------------------------------------------------------- operators */

const char* CheckerCore_operator_text(int kind)
{
  switch (kind) {
    case EU: return "E-U";
    case AU: return "A-U";
    case EBU: return "EBU";
    case ABU: return "ABU";
    case MINU: return "MIN";
    case MAXU: return "MAX";
    case EBF: return "EBF";
    case EBG: return "EBG";
    case ABF: return "ABF";
    case ABG: return "ABG";
    case EX: return "EX";
    case AX: return "AX";
    case EF: return "EF";
    case AF: return "AF";
    case EG: return "EG";
    case AG: return "AG";
    case IMPLIES: return "->";
    case IFF: return "<->";
    case OR: return "|";
    case XOR: return "xor";
    case XNOR: return "xnor";
    case AND: return "&";
    case NOT: return "!";
    case SINCE: return "S";
    case UNTIL: return "U";
    case TRIGGERED: return "T";
    case RELEASES: return "V";
    case OP_NEXT: return "X";
    case OP_GLOBAL: return "G";
    case OP_FUTURE: return "F";
    case OP_PREC: return "Y";
    case OP_NOTPRECNOT: return "Z";
    case OP_HISTORICAL: return "H";
    case OP_ONCE: return "O";
    case EQUAL: return "=";
    case NOTEQUAL: return "!=";
    case LT: return "<";
    case GT: return ">";
    case LE: return "<=";
    case GE: return ">=";
    case UNION: return "union";
    case SETIN: return "in";
    case MOD: return "mod";
    case PLUS: return "+";
    case MINUS: return "-";
    case TIMES: return "*";
    case DIVIDE: return "/";
    case UMINUS: return "unary -";
    case NEXT: return "NEXT";
    case EQDEF: return ":=";
    case TWODOTS: return "..";
    case CONS: return ",";
    case COLON: return ":";
    case LSHIFT: return "<<";
    case RSHIFT: return ">>";
    case LROTATE: return "<<<";
    case RROTATE: return ">>>";
    case BIT_SELECTION: return "[ : ]";
    case CONCATENATION: return "::";
    case CAST_BOOL: return "bool";
    case CAST_WORD1: return "word1";
    case CAST_SIGNED: return "signed";
    case CAST_UNSIGNED: return "unsigned";
    case EXTEND: return "extend";
    case WAREAD: return "READ";
    case WAWRITE: return "WRITE";
    case WRESIZE: return "resize";
    case WSIZEOF: return "sizeof";
    case CAST_TOINT: return "toint";
    case FLOOR: return "floor";
    case ITYPE: return "array";
    case CONST_ARRAY: return "CONSTARRAY";
    case TYPEOF: return "typeof";
    case CAST_TO_UNSIGNED_WORD: return "to_unsigned_word";
    /* kinds that only debugging shows */
    case FAILURE: return "\n(FAILURE)";
    case CONTEXT: return "\n(CONTEXT ";
    case VAR: return "\n(VAR ";
    case BOOLEAN: return "(BOOLEAN)";
    case ARRAY: return "\n(ARRAY ";
    case SCALAR: return "(SCALAR ";
    case BDD: return "(BDD TO BE PRINTED)";
    case SEMI: return "\n(SEMI ";
    case FALSEEXP: return "(FALSE)";
    case TRUEEXP: return "(TRUE)";
    case SELF: return "(SELF)";
    case CASE: return "\n(CASE ";
    case IFTHENELSE: return "\n (IFTHENELSE ";
    case ATOM: return "\n(ATOM ";
    case SMALLINIT: return "\n(SMALLINIT ";
    case DOT: return "(DOT ";
    case BIT: return "\n(BIT ";
    case INTEGER: return "(INT)";
    case REAL: return "(REAL)";
    default: return NULL;
  }
}

void checker_core_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr)
{
  const int kind = node_get_type(expr);
  const char* text = CheckerCore_operator_text(kind);
  if (text != NULL) {
    fputs(text, out);
    return;
  }
  switch (kind) {
    case NUMBER:
      fprintf(out, "\n(NUMBER %d)", NODE_TO_INT(node_get_left(expr)));
      return;
    case NUMBER_FRAC:
      fprintf(out, "\n(NUMBER_FRAC %s)", UStringMgr_get_string_text((UString_ptr)node_get_left(expr)));
      return;
    case NUMBER_REAL:
      fprintf(out, "\n(NUMBER_REAL %s)", UStringMgr_get_string_text((UString_ptr)node_get_left(expr)));
      return;
    case NUMBER_EXP:
      fprintf(out, "\n(NUMBER_EXP %s)", UStringMgr_get_string_text((UString_ptr)node_get_left(expr)));
      return;
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: {
      const boolean is_signed = kind == NUMBER_SIGNED_WORD;
      fputs(is_signed ? "\n(NUMBER_SIGNED_WORD " : "\n(NUMBER_UNSIGNED_WORD ", out);
      const int base = get_output_word_format(OptsHandler_get(type_checking_env(self)));
      fputs(WordNumber_to_based_string((WordNumber_ptr)node_get_left(expr), base, is_signed), out);
      fputs(")", out);
      return;
    }
    default:
      fflush(out);
      printf("\n%d\n", kind);
      error_unreachable_code();
  }
}

/* ---------------------------------------------------------------- life cycle */

static void checker_core_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  CheckerBase_ptr self = CHECKER_BASE(object);
  checker_core_deinit(self);
  FREE(self);
}

static Object_ptr checker_core_copy(const Object_ptr object)
{
  CheckerBase_ptr copy = ALLOC(CheckerBase, 1);
  checker_base_copy_aux(CHECKER_BASE(object), copy);
  return OBJECT(copy);
}

void checker_core_init(CheckerBase_ptr self, const KavloEnv_ptr env, const char* name, int low,
                       size_t num)
{
  CheckerBase_init(self, env, name, low, num);
  OBJECT(self)->finalize = checker_core_finalize;
  OBJECT(self)->copy = checker_core_copy;
  self->check_expression = checker_core_check_expr;
  self->viol_handler = checker_core_viol_handler;
  self->print_operator = checker_core_print_operator;
}

void checker_core_deinit(CheckerBase_ptr self) { CheckerBase_deinit(self); }

CheckerBase_ptr CheckerCore_create(const KavloEnv_ptr env)
{
  CheckerBase_ptr self = ALLOC(CheckerBase, 1);
  CHECKER_BASE_CHECK_INSTANCE(self);
  checker_core_init(self, env, "Core ZDL Type Checker", KAVLO_EXPR_SYMBOL_FIRST,
                    OP_TIMED_PREC - KAVLO_EXPR_SYMBOL_FIRST + 1);
  return self;
}
