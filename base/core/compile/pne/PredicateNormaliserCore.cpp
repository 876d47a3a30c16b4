/* "Predicate Normaliser core": lifts the conditionals of non-boolean type
   above the operators that use them, up to the boolean level, and collects
   the predicates of normalised expressions. */
#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/pne/PredicateNormaliser_private.h"
#include "base/core/compile/pne/pneInt.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

namespace {

boolean is_kind(node_ptr n, int kind) { return n != Nil && node_get_type(n) == kind; }

/* One normalisation or collection step of the core walker. */
class CoreNormaliser {
 public:
  CoreNormaliser(PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master)
      : self_(self), master_(master)
  {
    env_ = EnvObject_get_environment(ENV_OBJECT(self));
    nodes_ = NodeMgr_get(env_);
    exprs_ = ExprMgr_get(env_);
    errmgr_ = ErrorMgr_get(env_);
    st_ = MasterCompilePredicateNormaliser_get_symb_table(master);
    checker_ = master_compile_predicate_normaliser_get_type_checker(master);
  }

  node_ptr normalise(node_ptr p, node_ptr c, boolean expand);
  void collect(Set_t* preds, node_ptr e);

 private:
  PredicateNormaliserBase_ptr self_;
  MasterCompilePredicateNormaliser_ptr master_;
  KavloEnv_ptr env_;
  NodeMgr_ptr nodes_;
  ExprMgr_ptr exprs_;
  ErrorMgr_ptr errmgr_;
  SymbTable_ptr st_;
  TypeChecker_ptr checker_;
  boolean expand_ = false;

  node_ptr compute(node_ptr p, node_ptr c, SymbType_ptr type);
  node_ptr name(node_ptr p, node_ptr c, SymbType_ptr type);
  node_ptr atom(node_ptr p, node_ptr c);

  node_ptr sub(node_ptr e, node_ptr c)
  {
    return PredicateNormaliserBase_normalise_expr(self_, master_, e, c, expand_);
  }
  node_ptr sub_with(node_ptr e, node_ptr c, boolean expand)
  {
    return PredicateNormaliserBase_normalise_expr(self_, master_, e, c, expand);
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
  node_ptr word1(int value)
  {
    WordNumberMgr_ptr words = WordNumberMgr_get(env_);
    return find(NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(words, value, 1)),
                Nil);
  }

  node_ptr checked(int kind, node_ptr l, node_ptr r);
  node_ptr push(int kind, node_ptr l, node_ptr r);
  node_ptr prepare(node_ptr x, SymbType_ptr type);
  node_ptr bool_to_case(node_ptr x);
  node_ptr bool_to_word1(node_ptr x);
  node_ptr normalise_list(node_ptr list, node_ptr c);
  node_ptr binary_prepared(node_ptr p, node_ptr c);
  node_ptr unary_like(node_ptr p, node_ptr c, SymbType_ptr type);
};

/* ------------------------------------------------------------ building */

/* The kinds a normalised node may be built with. */
boolean buildable_kind(int kind)
{
  switch (kind) {
    case ATTIME: case FAILURE: case CONTEXT: case EU: case AU: case EBU: case ABU: case ARRAY:
    case EQDEF: case TWODOTS: case FALSEEXP: case TRUEEXP: case SELF: case CASE: case COLON:
    case ATOM: case NUMBER: case NFUNCTION: case COUNT: case FLOOR: case ITYPE:
    case CONST_ARRAY: case TYPEOF: case CAST_TO_UNSIGNED_WORD:
      return true;
    default:
      return (IMPLIES <= kind && kind <= BOUNDED_UNTIL) || (EBF <= kind && kind <= DOT) ||
             (NUMBER_UNSIGNED_WORD <= kind && kind <= RSHIFT) ||
             (BIT_SELECTION <= kind && kind <= EXTEND) || (WAREAD <= kind && kind <= CAST_TOINT);
  }
}

node_ptr CoreNormaliser::checked(int kind, node_ptr l, node_ptr r)
{
  if (l == r || buildable_kind(kind)) return build(kind, l, r);
  pne_unknown_kind(env_, find(kind, l, r));
}

node_ptr CoreNormaliser::push(int kind, node_ptr l, node_ptr r)
{
  if (is_kind(l, CASE)) {
    node_ptr cnd = node_get_left(node_get_left(l));
    node_ptr val = node_get_right(node_get_left(l));
    node_ptr rest = node_get_right(l);
    if (kind == NEXT || kind == SMALLINIT || kind == ATTIME) cnd = build(kind, cnd, r);
    node_ptr then = push(kind, val, r);
    node_ptr other = node_is_failure(rest) ? rest : push(kind, rest, r);
    return build(CASE, build(COLON, cnd, then), other);
  }
  if (is_kind(r, CASE)) {
    node_ptr cnd = node_get_left(node_get_left(r));
    node_ptr val = node_get_right(node_get_left(r));
    node_ptr rest = node_get_right(r);
    node_ptr then = push(kind, l, val);
    node_ptr other = node_is_failure(rest) ? rest : push(kind, l, rest);
    return build(CASE, build(COLON, cnd, then), other);
  }
  return checked(kind, l, r);
}

node_ptr CoreNormaliser::bool_to_case(node_ptr x)
{
  if (is_kind(x, TRUEEXP) || is_kind(x, FALSEEXP)) return x;
  return find(CASE, find(COLON, x, ExprMgr_true(exprs_)), ExprMgr_false(exprs_));
}

node_ptr CoreNormaliser::bool_to_word1(node_ptr x)
{
  if (is_kind(x, TRUEEXP) || ExprMgr_is_number(exprs_, x, 1)) return word1(1);
  if (is_kind(x, FALSEEXP) || ExprMgr_is_number(exprs_, x, 0)) return word1(0);
  return find(CASE, find(COLON, x, word1(1)), word1(0));
}

/* x is normalised; type is the type of the operand it comes from. */
node_ptr CoreNormaliser::prepare(node_ptr x, SymbType_ptr type)
{
  if (x == Nil || type == NULL || !SymbType_is_boolean(type)) return x;
  node_ptr inner = (is_kind(x, NEXT) || is_kind(x, SMALLINIT)) ? node_get_left(x) : x;
  if (is_kind(inner, NUMBER) || is_kind(inner, MOD)) return x;
  return bool_to_case(x);
}

/* The elements of a CONS list normalised in order, as unique cells. */
node_ptr CoreNormaliser::normalise_list(node_ptr list, node_ptr c)
{
  if (list == Nil) return Nil;
  if (!is_kind(list, CONS)) return sub(list, c);
  node_ptr head = sub(node_get_left(list), c);
  return find(CONS, head, normalise_list(node_get_right(list), c));
}

/* ---------------------------------------------------------- normalising */

node_ptr CoreNormaliser::normalise(node_ptr p, node_ptr c, boolean expand)
{
  if (p == Nil) return Nil;
  LineNumberGuard line(-1); /* the parser's line while walking */
  expand_ = expand;
  hash_ptr memo = master_compile_predicate_normaliser_get_memo(master_);
  node_ptr key = find(expand ? EU : CONTEXT, c, p);
  node_ptr hit = find_assoc(memo, key);
  if (hit != Nil) return hit;

  node_ptr result = compute(p, c, type_of(p, c));
  insert_assoc(memo, key, result);
  return result;
}

node_ptr CoreNormaliser::compute(node_ptr p, node_ptr c, SymbType_ptr type)
{
  const int kind = node_get_type(p);
  const boolean is_bool = type != NULL && SymbType_is_boolean(type);
  node_ptr l = node_get_left(p);
  node_ptr r = node_get_right(p);

  if (pne_is_unsupported_operator(kind)) pne_unsupported_operator(env_, "normaliser", p);

  switch (kind) {
    case FAILURE: case TWODOTS: case FALSEEXP: case TRUEEXP: case NUMBER:
    case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL:
    case NUMBER_EXP:
      return build(kind, l, r);

    case ITYPE: case WORDARRAY_TYPE: case INTARRAY_TYPE:
      return p;

    case CONTEXT:
      return sub(r, Compile_join_context_and_name(env_, c, l));

    case ATOM: case DOT: case BIT: case ARRAY:
      return name(p, c, type);

    case CASE: case IFTHENELSE: {
      node_ptr cond = sub(node_get_left(l), c);
      node_ptr value = sub(node_get_right(l), c);
      return build(CASE, build(COLON, cond, value), sub(r, c));
    }

    case COLON:
      error_unreachable_code();

    case CONS: {
      node_ptr head = sub(l, c);
      node_ptr tail = r == Nil ? ExprMgr_true(exprs_) : sub(r, c);
      return is_bool ? checked(AND, head, tail) : push(AND, head, tail);
    }

    case EU: case AU: case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND:
    case SINCE: case UNTIL: {
      node_ptr nl = sub(l, c);
      node_ptr nr = sub(r, c);
      return is_bool ? checked(kind, nl, nr) : push(kind, nl, nr);
    }

    case EBU: case ABU: case EX: case AX: case EF: case AF: case EG: case AG: case BOUNDED_SINCE:
    case BOUNDED_UNTIL: case EBF: case EBG: case ABF: case ABG: case OP_NEXT: case OP_GLOBAL:
    case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL: case OP_ONCE:
    case FLOOR: case TYPEOF: case NOT: case NEXT: case SMALLINIT: case UMINUS: case ATTIME:
      return unary_like(p, c, type);

    case EQDEF: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE: case SETIN:
      return atom(p, c);

    case UNION: case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE: case LSHIFT:
    case RSHIFT: case CAST_SIGNED: case CAST_UNSIGNED: case EXTEND: case WAREAD:
    case CONST_ARRAY: case CAST_TO_UNSIGNED_WORD:
      return binary_prepared(p, c);

    case BIT_SELECTION: {
      node_ptr word = sub(l, c);
      node_ptr high = sub_with(node_get_left(r), c, true);
      node_ptr low = sub_with(node_get_right(r), c, true);
      return push(BIT_SELECTION, word, find(COLON, high, low));
    }

    case CONCATENATION: {
      node_ptr nl = sub(l, c);
      node_ptr nr = sub(r, c);
      SymbType_ptr lt = type_of(l, c);
      SymbType_ptr rt = type_of(r, c);
      if (lt != NULL && SymbType_is_boolean(lt)) nl = bool_to_word1(nl);
      if (rt != NULL && SymbType_is_boolean(rt)) nr = bool_to_word1(nr);
      return push(CONCATENATION, nl, nr);
    }

    case CAST_BOOL: case CAST_TOINT:
      return push(kind, sub(l, c), Nil);

    case CAST_WORD1:
      return bool_to_word1(sub(l, c));

    case WAWRITE: {
      node_ptr index = node_get_left(r);
      node_ptr value = node_get_right(r);
      node_ptr na = prepare(sub(l, c), type_of(l, c));
      node_ptr ni = prepare(sub(index, c), type_of(index, c));
      node_ptr nv = prepare(sub(value, c), type_of(value, c));
      return push(WAWRITE, na, push(WAWRITE, ni, nv));
    }

    case UWCONST: case SWCONST:
      return build(kind, sub(l, c), sub(r, c));

    case WRESIZE:
      return push(WRESIZE, sub(l, c), sub(r, c));

    case WSIZEOF:
      return sub_with(Compile_flatten_expression(st_, p, c), Nil, false);

    case NFUNCTION:
      return build(NFUNCTION, l, normalise_list(r, c));

    case COUNT:
      return push(COUNT, normalise_list(l, c), Nil);

    default:
      pne_unknown_kind(env_, p);
  }
}

/* The unary and bounded operators: the left child normalised, the right
   kept as its unique node. */
node_ptr CoreNormaliser::unary_like(node_ptr p, node_ptr c, SymbType_ptr type)
{
  const int kind = node_get_type(p);
  node_ptr operand = sub(node_get_left(p), c);
  node_ptr right = NodeMgr_normalize_node(nodes_, node_get_right(p));
  if (type != NULL && SymbType_is_boolean(type)) return build(kind, operand, right);
  if (kind == UMINUS) operand = prepare(operand, type_of(node_get_left(p), c));
  return push(kind, operand, right);
}

/* Operators whose operands are normalised and prepared, then pushed. */
node_ptr CoreNormaliser::binary_prepared(node_ptr p, node_ptr c)
{
  node_ptr l = node_get_left(p);
  node_ptr r = node_get_right(p);
  node_ptr nl = prepare(sub(l, c), type_of(l, c));
  node_ptr nr = r == Nil ? Nil : prepare(sub(r, c), type_of(r, c));
  return push(node_get_type(p), nl, nr);
}

node_ptr CoreNormaliser::atom(node_ptr p, node_ptr c)
{
  int kind = node_get_type(p);
  node_ptr left = node_get_left(p);
  node_ptr right = node_get_right(p);
  SymbType_ptr a = type_of(left, c);
  SymbType_ptr b = type_of(right, c);
  node_ptr l = sub(left, c);
  node_ptr r = sub(right, c);

  if ((pne_is_bool_or_bool_set(a) && pne_is_bool_or_bool_set(b)) ||
      (a != NULL && b != NULL &&
       ((SymbType_is_intarray(a) && SymbType_is_intarray(b)) ||
        (SymbType_is_wordarray(a) && SymbType_is_wordarray(b))))) {
    return checked(kind, l, r);
  }
  if (a != NULL && b != NULL) {
    if (SymbType_is_boolean(a) && SymbType_is_word_1(b)) {
      return checked(kind, l, build(CAST_BOOL, r, Nil));
    }
    if (SymbType_is_word_1(a) && SymbType_is_boolean(b)) {
      return checked(kind, build(CAST_BOOL, l, Nil), r);
    }
    if (kind == EQDEF && SymbType_is_boolean(a) &&
        (SymbType_is_integer(b) || SymbType_get_tag(b) == SYMB_TAG_INTEGER_SET)) {
      kind = SETIN;
    }
  }
  return push(kind, prepare(l, a), prepare(r, b));
}

node_ptr CoreNormaliser::name(node_ptr p, node_ptr c, SymbType_ptr type)
{
  NameResolution_ptr resolution = SymbTable_resolve_symbol(st_, p, c);
  node_ptr n = NameResolution_get_resolved_name(resolution);

  if (is_kind(p, ARRAY) && !NameResolution_is_defined(resolution)) {
    node_ptr flattened = Compile_flatten_expression(st_, p, c);
    /* an access the flattener keeps as it is stays a term */
    return flattened == p ? p : sub(flattened, Nil);
  }
  if (NameResolution_is_var(resolution)) return n;
  if (NameResolution_is_define(resolution)) {
    if (!expand_) return n;
    node_ptr body = SymbTable_get_define_flatten_body(st_, n);
    node_ptr result = sub_with(body, Nil, true);
    if (is_kind(p, ARRAY) && (type == NULL || !SymbType_is_boolean(type))) {
      SymbType_ptr body_type = type_of(body, Nil);
      if (body_type != NULL && SymbType_is_boolean(body_type)) {
        result = prepare(result, body_type);
      }
    }
    return result;
  }
  if (NameResolution_is_constant(resolution) || NameResolution_is_function(resolution)) return n;
  if (NameResolution_is_parameter(resolution)) {
    return sub(SymbTable_get_actual_parameter(st_, n),
               SymbTable_get_actual_parameter_context(st_, n));
  }
  char* text = MasterPrinter_sprint_node(MasterPrinter_get(env_),
                                         n != Nil ? n : p);
  std::string copy = text != NULL ? text : "";
  FREE(text);
  ErrorMgr_internal_error(errmgr_, "Symbol is unexpectedly undefined: %s", copy.c_str());
}

/* ---------------------------------------------------------- collecting */

void CoreNormaliser::collect(Set_t* preds, node_ptr e)
{
  if (e == Nil) return;
  hash_ptr visited = master_compile_predicate_normaliser_get_visited(master_);
  if (find_assoc(visited, e) != Nil) return;

  const int kind = node_get_type(e);
  node_ptr l = node_get_left(e);
  node_ptr r = node_get_right(e);
  auto visit = [&](node_ptr x) { PredicateNormaliserBase_get_predicates_only(self_, master_, preds, x); };

  switch (kind) {
    case FAILURE: case TRUEEXP: case FALSEEXP:
      return;

    case EQDEF: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE: case SETIN: {
      SymbType_ptr lt = type_of(l, Nil);
      SymbType_ptr rt = type_of(r, Nil);
      if (lt != NULL && SymbType_is_boolean(lt) && pne_is_bool_or_bool_set(rt)) {
        visit(l);
        visit(r);
      } else {
        *preds = Set_add_member(*preds, e);
      }
      break;
    }

    case CAST_BOOL:
      *preds = Set_add_member(*preds, build(EQUAL, l, word1(1)));
      break;

    case CASE:
      visit(node_get_left(l));
      visit(node_get_right(l));
      if (!node_is_failure(r)) visit(r);
      break;

    case EU: case AU: case CONS: case UNION: case IMPLIES: case IFF: case OR: case XOR:
    case XNOR: case AND: case SINCE: case UNTIL:
      visit(l);
      visit(r);
      break;

    case EBU: case ABU: case NOT: case EX: case AX: case EF: case AF: case EG: case AG:
    case BOUNDED_SINCE: case BOUNDED_UNTIL: case EBF: case EBG: case ABF: case ABG: case OP_NEXT:
    case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT: case OP_HISTORICAL:
    case OP_ONCE: case NEXT: case SMALLINIT: case ATTIME:
      visit(l);
      break;

    case ATOM: case ARRAY: case DOT: case BIT:
      break;

    case CONTEXT: case TWODOTS: case COLON: case NUMBER: case MOD: case PLUS: case MINUS:
    case TIMES: case DIVIDE: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
    case NUMBER_REAL: case NUMBER_EXP: case LSHIFT: case RSHIFT: case BIT_SELECTION:
    case CONCATENATION: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED: case EXTEND:
    case WAREAD: case WAWRITE: case UWCONST: case SWCONST: case WRESIZE: case WSIZEOF:
    case CAST_TOINT: case COUNT: case CONST_ARRAY: case TYPEOF: case CAST_TO_UNSIGNED_WORD:
      error_unreachable_code();

    default: {
      StreamMgr_ptr streams = StreamMgr_get(env_);
      StreamMgr_nprint_error(streams, MasterPrinter_get_sexp(env_),
                             "%N", e);
      ErrorMgr_internal_error(errmgr_, "unknown kind of an expression (see above)");
    }
  }
  insert_assoc(visited, e, NODE_FROM_INT(1));
}

}  // namespace

/* ------------------------------------------------------------- the walker */

node_ptr predicate_normaliser_core_normalise_expr(PredicateNormaliserBase_ptr self,
                                                  MasterCompilePredicateNormaliser_ptr master,
                                                  node_ptr expr, node_ptr context,
                                                  boolean expand)
{
  return CoreNormaliser(self, master).normalise(expr, context, expand);
}

node_ptr predicate_normaliser_core_normalise_specification(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr)
{
  LineNumberGuard line(-1); /* the parser's line while walking */
  node_ptr result = PredicateNormaliserBase_normalise_expr(self, master, expr, Nil, true);
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  TypeChecker_is_expression_wellformed(master_compile_predicate_normaliser_get_type_checker(master),
                                       NodeMgr_find_node(nodes, SPEC, result, Nil));
  return result;
}

void predicate_normaliser_core_get_predicates_only(PredicateNormaliserBase_ptr self,
                                                   MasterCompilePredicateNormaliser_ptr master,
                                                   Set_t* preds, node_ptr expr)
{
  CoreNormaliser(self, master).collect(preds, expr);
}

void predicate_normaliser_core_init(PredicateNormaliserBase_ptr self, const KavloEnv_ptr env,
                                    const char* name, int first, size_t count,
                                    boolean handle_nil)
{
  predicate_normaliser_base_init(self, env, name, first, count, handle_nil);
  self->normalise_expr = predicate_normaliser_core_normalise_expr;
  self->normalise_specification = predicate_normaliser_core_normalise_specification;
  self->get_predicates_only = predicate_normaliser_core_get_predicates_only;
}

void predicate_normaliser_core_deinit(PredicateNormaliserBase_ptr self)
{
  predicate_normaliser_base_deinit(self);
}

static void predicate_normaliser_core_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  predicate_normaliser_core_deinit(PREDICATE_NORMALISER_BASE(object));
  FREE(object);
}

NodeWalker_ptr PredicateNormaliserCore_create(const KavloEnv_ptr env, const char* name)
{
  PredicateNormaliserCore_ptr self = ALLOC(PredicateNormaliserCore, 1);
  predicate_normaliser_core_init(PREDICATE_NORMALISER_BASE(self), env, name,
                                 KAVLO_CORE_SYMBOL_FIRST, KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->finalize = predicate_normaliser_core_finalize;
  return NODE_WALKER(self);
}
