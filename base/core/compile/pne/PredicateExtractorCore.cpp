/* "Predicate Extractor core": collects the predicates of expressions over
   the core node kinds and computes the terms non-boolean expressions may
   take. */
#include <stdint.h>

#include "base/core/compile/compile.h"
#include "base/core/compile/pne/PredicateExtractor.h"
#include "base/core/compile/pne/PredicateExtractor_private.h"
#include "base/core/compile/pne/pneInt.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

namespace {

boolean is_kind(node_ptr n, int kind) { return n != Nil && node_get_type(n) == kind; }
boolean is_code(Set_t s) { return PRED_CODE_IS_CODE(s); }
/* The code of a boolean operand: a set of terms counts as not constant. */
Set_t code_of(Set_t s) { return is_code(s) ? s : PRED_CODE_ANY; }

boolean is_boolean(SymbType_ptr t) { return t != NULL && SymbType_is_boolean(t); }

/* The boolean atoms over two boolean codes. */
Set_t less_than(Set_t l, Set_t r)
{
  if (l == PRED_CODE_TRUE || r == PRED_CODE_FALSE) return PRED_CODE_FALSE;
  if (l == PRED_CODE_FALSE && r == PRED_CODE_TRUE) return PRED_CODE_TRUE;
  return PRED_CODE_ANY;
}
Set_t less_equal(Set_t l, Set_t r)
{
  if (l == PRED_CODE_FALSE || r == PRED_CODE_TRUE) return PRED_CODE_TRUE;
  if (l == PRED_CODE_TRUE && r == PRED_CODE_FALSE) return PRED_CODE_FALSE;
  return PRED_CODE_ANY;
}
Set_t equal(Set_t l, Set_t r, boolean negated)
{
  if (l == PRED_CODE_ANY || r == PRED_CODE_ANY) return PRED_CODE_ANY;
  return (l == r) != negated ? PRED_CODE_TRUE : PRED_CODE_FALSE;
}

/* One extraction step of the core walker. */
class CoreExtractor {
 public:
  CoreExtractor(PredicateExtractorBase_ptr self, MasterCompilePredicateExtractor_ptr master)
      : self_(self), master_(master)
  {
    env_ = EnvObject_get_environment(ENV_OBJECT(self));
    nodes_ = NodeMgr_get(env_);
    exprs_ = ExprMgr_get(env_);
    st_ = MasterCompilePredicateExtractor_get_symb_table(master);
    checker_ = master_compile_predicate_extractor_get_type_checker(master);
  }

  Set_t extract(node_ptr e, node_ptr c);

 private:
  PredicateExtractorBase_ptr self_;
  MasterCompilePredicateExtractor_ptr master_;
  KavloEnv_ptr env_;
  NodeMgr_ptr nodes_;
  ExprMgr_ptr exprs_;
  SymbTable_ptr st_;
  TypeChecker_ptr checker_;

  Set_t compute(node_ptr e, node_ptr c, SymbType_ptr type);
  Set_t connective(node_ptr e, node_ptr c);
  Set_t atom(node_ptr e, node_ptr c);
  Set_t conditional(node_ptr e, node_ptr c, SymbType_ptr type);
  Set_t name(node_ptr e, node_ptr c);
  Set_t word_binary(node_ptr e, node_ptr c);

  Set_t sub(node_ptr e, node_ptr c)
  {
    return PredicateExtractorBase_compute_preds(self_, master_, e, c);
  }
  SymbType_ptr type_of(node_ptr e, node_ptr c)
  {
    return TypeChecker_get_expression_type_in_context(checker_, e, c);
  }
  node_ptr find(int kind, node_ptr l, node_ptr r) { return NodeMgr_find_node(nodes_, kind, l, r); }
  node_ptr build(int kind, node_ptr l, node_ptr r)
  {
    return ExprMgr_build_simplified(exprs_, st_, kind, l, r);
  }
  node_ptr flatten(node_ptr e, node_ptr c) { return Compile_flatten_expression(st_, e, c); }
  /* {e}, flattened when it is written in a context. */
  Set_t itself(node_ptr e, node_ptr c)
  {
    return Set_make_singleton(c == Nil ? e : flatten(e, c));
  }
  Set_t insert_preds(Set_t candidates)
  {
    return master_compile_predicate_extractor_insert_preds(master_, candidates);
  }

  Set_t apply_unary(int kind, Set_t set);
  Set_t apply_binary(int kind, Set_t left, Set_t right);
};

/* -------------------------------------------------------------- helpers */

Set_t CoreExtractor::apply_unary(int kind, Set_t set)
{
  if (set == PRED_CODE_TOO_MANY) return set;
  Set_t result = Set_make_empty();
  for (SetIter it = Set_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it)) {
    result = Set_add_member(result, build(kind, Set_get_member_at(set, it), Nil));
  }
  return result;
}

Set_t CoreExtractor::apply_binary(int kind, Set_t left, Set_t right)
{
  if (left == PRED_CODE_TOO_MANY || right == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
  const uint64_t product = (uint64_t)Set_get_size(left) * (uint64_t)Set_get_size(right);
  if (master_compile_predicate_extractor_is_over_approx(master_) &&
      product > PREDICATE_EXTRACTOR_MAX_PRODUCT) {
    return PRED_CODE_TOO_MANY;
  }
  Set_t result = Set_make_empty();
  for (SetIter i = Set_get_first_iter(left); !SetIter_is_end(i); i = SetIter_next(i)) {
    node_ptr a = Set_get_member_at(left, i);
    for (SetIter j = Set_get_first_iter(right); !SetIter_is_end(j); j = SetIter_next(j)) {
      result = Set_add_member(result, build(kind, a, Set_get_member_at(right, j)));
    }
  }
  return result;
}

/* ------------------------------------------------------------ extraction */

Set_t CoreExtractor::extract(node_ptr e, node_ptr c)
{
  if (e == Nil) return Set_make_empty();
  LineNumberGuard line(-1); /* the parser's line while walking */
  node_ptr key = find(CONTEXT, c, e);
  Set_t result;
  if (master_compile_predicate_extractor_lookup(master_, key, &result)) return result;

  result = compute(e, c, type_of(e, c));
  master_compile_predicate_extractor_memoize(master_, key, result);
  return result;
}

Set_t CoreExtractor::compute(node_ptr e, node_ptr c, SymbType_ptr type)
{
  const int kind = node_get_type(e);
  node_ptr l = node_get_left(e);
  node_ptr r = node_get_right(e);

  if (pne_is_unsupported_operator(kind)) pne_unsupported_operator(env_, "extractor", e);

  switch (kind) {
    case TRUEEXP: return PRED_CODE_TRUE;
    case FALSEEXP: return PRED_CODE_FALSE;

    case TWODOTS: case NUMBER: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD:
    case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case UWCONST: case SWCONST:
      return Set_make_singleton(build(kind, l, r));

    case CONTEXT:
      return sub(r, Compile_join_context_and_name(env_, c, l));

    case ATOM: case DOT: case BIT: case ARRAY:
      return name(e, c);

    case EQDEF: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE: case SETIN:
      return atom(e, c);

    case CASE: case IFTHENELSE:
      return conditional(e, c, type);

    case AND: case OR: case XOR: case XNOR: case IFF: case IMPLIES:
      if (is_boolean(type)) return connective(e, c);
      return word_binary(e, c);

    case NOT: {
      Set_t operand = sub(l, c);
      if (is_boolean(type)) {
        if (operand == PRED_CODE_TOO_MANY) return operand;
        if (operand == PRED_CODE_TRUE) return PRED_CODE_FALSE;
        if (operand == PRED_CODE_FALSE) return PRED_CODE_TRUE;
        return PRED_CODE_ANY;
      }
      return is_code(operand) ? PRED_CODE_TOO_MANY : apply_unary(NOT, operand);
    }

    case EX: case AX: case EF: case AF: case EG: case AG: case EBU: case ABU: case BOUNDED_SINCE:
    case BOUNDED_UNTIL: case EBF: case EBG: case ABF: case ABG: case OP_NEXT: case OP_GLOBAL:
    case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
      return sub(l, c) == PRED_CODE_TOO_MANY ? PRED_CODE_TOO_MANY : PRED_CODE_ANY;

    case EU: case AU: case CONS: case SINCE: case UNTIL:
      if (sub(l, c) == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
      if (r != Nil && sub(r, c) == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
      return PRED_CODE_ANY;

    case NEXT: case SMALLINIT: {
      Set_t operand = sub(l, c);
      return is_code(operand) ? operand : apply_unary(kind, operand);
    }

    case UMINUS: case FLOOR: case TYPEOF: {
      Set_t operand = sub(l, c);
      return is_code(operand) ? PRED_CODE_TOO_MANY : apply_unary(kind, operand);
    }

    case CAST_SIGNED: case CAST_UNSIGNED: case CAST_TOINT: {
      Set_t operand = sub(l, c);
      if (operand == PRED_CODE_TOO_MANY) return operand;
      if (is_code(operand)) return kind == CAST_TOINT ? Set_make_singleton(flatten(e, c)) : itself(e, c);
      return apply_unary(kind, operand);
    }

    case ATTIME: case BIT_SELECTION: {
      /* the time or the bounds are kept as they are */
      Set_t operand = sub(l, c);
      if (operand == PRED_CODE_TOO_MANY) return operand;
      if (is_code(operand)) return itself(e, c);
      Set_t constant = Set_make_singleton(NodeMgr_normalize_node(nodes_, r));
      Set_t result = apply_binary(kind, operand, constant);
      Set_release(constant);
      return result;
    }

    case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE: case LSHIFT: case RSHIFT:
    case EXTEND: case WRESIZE: case CONST_ARRAY: case CONCATENATION:
      return word_binary(e, c);

    case WAREAD:
      return is_boolean(type) ? PRED_CODE_TOO_MANY : word_binary(e, c);

    case CAST_TO_UNSIGNED_WORD: {
      Set_t left = sub(l, c);
      Set_t right = sub(r, c);
      if (left == PRED_CODE_TOO_MANY || right == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
      if (is_code(left) || is_code(right)) return itself(e, c);
      return apply_binary(kind, left, right);
    }

    case UNION: {
      Set_t left = sub(l, c);
      Set_t right = sub(r, c);
      if (left == PRED_CODE_TOO_MANY || right == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
      if (pne_is_bool_or_bool_set(type)) {
        return code_of(left) == code_of(right) ? code_of(left) : PRED_CODE_ANY;
      }
      if (is_code(left) || is_code(right)) return itself(e, c);
      return Set_union(Set_copy(left), right);
    }

    case WAWRITE: {
      Set_t array = sub(l, c);
      if (is_code(array)) return PRED_CODE_TOO_MANY;
      Set_t index = sub(node_get_left(r), c);
      Set_t value = sub(node_get_right(r), c);
      if (index == PRED_CODE_TOO_MANY || value == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
      if (is_code(index) || is_code(value)) return itself(e, c);
      Set_t write = apply_binary(WAWRITE, index, value);
      Set_t result = apply_binary(WAWRITE, array, write);
      if (!is_code(write)) Set_release(write);
      return result;
    }

    case CAST_BOOL: {
      Set_t operand = sub(l, c);
      if (is_code(operand)) return insert_preds(PRED_CODE_TOO_MANY);
      return insert_preds(
          apply_binary(EQUAL, operand, master_compile_predicate_extractor_get_word1_set(master_, 1)));
    }

    case CAST_WORD1: {
      Set_t operand = sub(l, c);
      const int which = operand == PRED_CODE_FALSE ? 0 : operand == PRED_CODE_TRUE ? 1 : 2;
      return Set_copy(master_compile_predicate_extractor_get_word1_set(master_, which));
    }

    case WSIZEOF: {
      SymbType_ptr word = type_of(l, c);
      const int width = word != NULL && SymbType_is_word(word) ? SymbType_get_word_width(word) : 0;
      return Set_make_singleton(find(NUMBER, NODE_FROM_INT(width), Nil));
    }

    case NFUNCTION: case COUNT: {
      for (node_ptr args = kind == NFUNCTION ? r : l; args != Nil; args = node_get_right(args)) {
        sub(is_kind(args, CONS) ? node_get_left(args) : args, c);
        if (!is_kind(args, CONS)) break;
      }
      if (kind == NFUNCTION && is_boolean(type)) return PRED_CODE_ANY;
      return Set_make_singleton(flatten(e, c));
    }

    case ITYPE:
      return PRED_CODE_TOO_MANY;

    case FAILURE: case COLON:
      error_unreachable_code();

    default:
      pne_unknown_kind(env_, e);
  }
}

/* Word and arithmetic operators: both operands' terms combined. */
Set_t CoreExtractor::word_binary(node_ptr e, node_ptr c)
{
  Set_t left = sub(node_get_left(e), c);
  Set_t right = sub(node_get_right(e), c);
  if (left == PRED_CODE_TOO_MANY || right == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
  if (is_code(left) || is_code(right)) return itself(e, c);
  return apply_binary(node_get_type(e), left, right);
}

Set_t CoreExtractor::connective(node_ptr e, node_ptr c)
{
  const int kind = node_get_type(e);
  Set_t f = sub(node_get_left(e), c);
  if (f == PRED_CODE_TOO_MANY) return f;
  f = code_of(f);
  if ((kind == AND && f == PRED_CODE_FALSE) || (kind == OR && f == PRED_CODE_TRUE)) return f;
  if (kind == IMPLIES && f == PRED_CODE_FALSE) return PRED_CODE_TRUE;

  Set_t g = sub(node_get_right(e), c);
  if (g == PRED_CODE_TOO_MANY) return g;
  g = code_of(g);
  switch (kind) {
    case AND:
      if (g == PRED_CODE_FALSE) return g;
      return f == PRED_CODE_TRUE && g == PRED_CODE_TRUE ? PRED_CODE_TRUE : PRED_CODE_ANY;
    case OR:
      if (g == PRED_CODE_TRUE) return g;
      return f == PRED_CODE_FALSE && g == PRED_CODE_FALSE ? PRED_CODE_FALSE : PRED_CODE_ANY;
    case IMPLIES:
      if (g == PRED_CODE_TRUE) return g;
      return f == PRED_CODE_TRUE && g == PRED_CODE_FALSE ? PRED_CODE_FALSE : PRED_CODE_ANY;
    case XOR:
      return equal(f, g, true);
    default: /* IFF, XNOR */
      return equal(f, g, false);
  }
}

Set_t CoreExtractor::atom(node_ptr e, node_ptr c)
{
  const int kind = node_get_type(e);
  node_ptr l = node_get_left(e);
  node_ptr r = node_get_right(e);
  /* An operand given up on makes the atom count as not constant, without
     its predicates. */
  Set_t left = sub(l, c);
  if (left == PRED_CODE_TOO_MANY) return insert_preds(left);
  Set_t right = sub(r, c);
  if (right == PRED_CODE_TOO_MANY) return insert_preds(right);

  if (pne_is_bool_or_bool_set(type_of(l, c)) && pne_is_bool_or_bool_set(type_of(r, c))) {
    Set_t f = code_of(left);
    Set_t g = code_of(right);
    switch (kind) {
      case EQDEF: case EQUAL: case SETIN: return equal(f, g, false);
      case NOTEQUAL: return equal(f, g, true);
      case LT: return less_than(f, g);
      case GT: return less_than(g, f);
      case LE: return less_equal(f, g);
      case GE: return less_equal(g, f);
      default: error_unreachable_code();
    }
  }
  if (is_code(left) || is_code(right)) return insert_preds(itself(e, c));
  return insert_preds(apply_binary(kind, left, right));
}

Set_t CoreExtractor::conditional(node_ptr e, node_ptr c, SymbType_ptr type)
{
  node_ptr branch = node_get_left(e);
  node_ptr rest = node_get_right(e);
  node_ptr cond = Expr_simplify(exprs_, st_, flatten(node_get_left(branch), c));
  Set_t fc = sub(cond, Nil);
  if (fc == PRED_CODE_TOO_MANY) return fc;
  if (fc == PRED_CODE_TRUE || node_is_failure(rest)) return sub(node_get_right(branch), c);
  if (fc == PRED_CODE_FALSE) return sub(rest, c);

  Set_t value = sub(node_get_right(branch), c);
  Set_t other = sub(rest, c);
  if (value == PRED_CODE_TOO_MANY || other == PRED_CODE_TOO_MANY) return PRED_CODE_TOO_MANY;
  if (is_boolean(type)) {
    return code_of(value) == code_of(other) ? code_of(value) : PRED_CODE_ANY;
  }
  if (is_code(other)) return value;
  if (is_code(value)) return other;
  return Set_union(Set_copy(value), other);
}

Set_t CoreExtractor::name(node_ptr e, node_ptr c)
{
  NameResolution_ptr resolution = SymbTable_resolve_symbol(st_, e, c);
  if (is_kind(e, ARRAY) && !NameResolution_is_defined(resolution)) {
    node_ptr flattened = flatten(e, c);
    /* an access the flattener keeps as it is stays a term */
    return flattened == e ? Set_make_singleton(e) : sub(flattened, Nil);
  }
  node_ptr n = NameResolution_get_resolved_name(resolution);
  if (NameResolution_is_var(resolution)) {
    return SymbTable_is_symbol_bool_var(st_, n) ? PRED_CODE_ANY : Set_make_singleton(n);
  }
  if (NameResolution_is_define(resolution)) {
    return sub(SymbTable_get_define_body(st_, n), SymbTable_get_define_context(st_, n));
  }
  if (NameResolution_is_parameter(resolution)) {
    return sub(SymbTable_get_actual_parameter(st_, n),
               SymbTable_get_actual_parameter_context(st_, n));
  }
  if (NameResolution_is_variable_array(resolution) || NameResolution_is_constant(resolution) ||
      NameResolution_is_function(resolution) || NameResolution_is_array_define(resolution)) {
    return Set_make_singleton(n);
  }
  ErrorMgr_error_undefined(ErrorMgr_get(env_), n != Nil ? n : e);
}

}  // namespace

/* ------------------------------------------------------------- the walker */

Set_t predicate_extractor_core_compute_preds(PredicateExtractorBase_ptr self,
                                             MasterCompilePredicateExtractor_ptr master,
                                             node_ptr expr, node_ptr context)
{
  return CoreExtractor(self, master).extract(expr, context);
}

void predicate_extractor_core_init(PredicateExtractorBase_ptr self, const KavloEnv_ptr env,
                                   const char* name, int first, size_t count, boolean handle_nil)
{
  predicate_extractor_base_init(self, env, name, first, count, handle_nil);
  self->compute_preds = predicate_extractor_core_compute_preds;
}

void predicate_extractor_core_deinit(PredicateExtractorBase_ptr self)
{
  predicate_extractor_base_deinit(self);
}

static void predicate_extractor_core_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  predicate_extractor_core_deinit(PREDICATE_EXTRACTOR_BASE(object));
  FREE(object);
}

NodeWalker_ptr PredicateExtractorCore_create(const KavloEnv_ptr env, const char* name)
{
  PredicateExtractorCore_ptr self = ALLOC(PredicateExtractorCore, 1);
  predicate_extractor_core_init(PREDICATE_EXTRACTOR_BASE(self), env, name,
                                KAVLO_CORE_SYMBOL_FIRST, KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->finalize = predicate_extractor_core_finalize;
  return NODE_WALKER(self);
}
