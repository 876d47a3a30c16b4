/* The core type-in-expression walker. */
#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprCore.h"

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprCore_private.h"
#include "base/core/node/node.h"

static node_ptr type_in_expr_core_make_none_marker(const KavloEnv_ptr env)
{
  return NodeMgr_new_lined_node(NodeMgr_get(env), CONS, Nil, Nil, -1);
}

static void type_in_expr_core_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  TypeInExprCore_ptr self = TYPE_IN_EXPR_CORE(object);
  type_in_expr_core_deinit(self);
  FREE(self);
}

static Object_ptr type_in_expr_core_copy(const Object_ptr object)
{
  TypeInExprCore_ptr copy = ALLOC(TypeInExprCore, 1);
  type_in_expr_core_copy_aux(TYPE_IN_EXPR_CORE(object), copy);
  return OBJECT(copy);
}

void TypeInExprCore_init(TypeInExprCore_ptr self, TypeChecker_ptr checker, const char* name,
                         int low, size_t num)
{
  TypeInExprBase_init(TYPE_IN_EXPR_BASE(self), checker, name, low, num, true);
  OBJECT(self)->finalize = type_in_expr_core_finalize;
  OBJECT(self)->copy = type_in_expr_core_copy;
  TYPE_IN_EXPR_BASE(self)->find_type_in_expr = type_in_expr_core_find_type_in_expr;
  self->memo = new std::unordered_map<node_ptr, node_ptr>();
  self->searched_type = NULL;
  self->none_marker = type_in_expr_core_make_none_marker(type_checking_env(checker));
}

void type_in_expr_core_deinit(TypeInExprCore_ptr self)
{
  delete self->memo;
  NodeMgr_free_node(NodeMgr_get(type_checking_env(self)), self->none_marker);
  type_in_expr_base_deinit(TYPE_IN_EXPR_BASE(self));
}

void type_in_expr_core_copy_aux(const TypeInExprCore_ptr self, TypeInExprCore_ptr copy)
{
  type_in_expr_base_copy_aux(TYPE_IN_EXPR_BASE(self), TYPE_IN_EXPR_BASE(copy));
  copy->none_marker = type_in_expr_core_make_none_marker(type_checking_env(self));
  copy->memo = new std::unordered_map<node_ptr, node_ptr>();
  for (const auto& entry : *self->memo) {
    (*copy->memo)[entry.first] =
        type_in_expr_core_is_none_marker(self, entry.second) ? copy->none_marker : entry.second;
  }
  copy->searched_type = self->searched_type;
}

boolean type_in_expr_core_is_none_marker(const TypeInExprCore_ptr self, node_ptr value)
{
  node_ptr m = self->none_marker;
  return value == m ||
         (value != Nil && node_get_type(value) == node_get_type(m) &&
          node_get_left(value) == node_get_left(m) && node_get_right(value) == node_get_right(m) &&
          node_get_lineno(value) == node_get_lineno(m));
}

TypeInExprCore_ptr TypeInExprCore_create(TypeChecker_ptr checker)
{
  TypeInExprCore_ptr self = ALLOC(TypeInExprCore, 1);
  TypeInExprCore_init(self, checker, "Type In Expr Core", KAVLO_CORE_SYMBOL_FIRST,
                      KAVLO_CORE_WALKER_TYPE_COUNT);
  return self;
}

namespace {

/* One search; the walker's memo holds the answers of the searched type. */
class TypeSearch {
 public:
  TypeSearch(TypeInExprCore_ptr self, SymbType_ptr type)
      : self_(self),
        checker_(TYPE_IN_EXPR_BASE(self)->type_checker),
        st_(TypeChecker_get_symb_table(checker_)),
        type_(type)
  {
  }

  node_ptr find(node_ptr expr, node_ptr context)
  {
    if (expr == Nil) return Nil;
    if (!NodeWalker_can_handle(NODE_WALKER(self_), expr)) {
      return TypeChecker_find_type_in_expr(checker_, expr, context, type_);
    }
    node_ptr key = type_checking_make_key(type_checking_env(self_), expr, context);
    auto it = self_->memo->find(key);
    if (it != self_->memo->end()) {
      return type_in_expr_core_is_none_marker(self_, it->second) ? Nil : it->second;
    }
    node_ptr answer = search(expr, context);
    (*self_->memo)[key] = answer != Nil ? answer : self_->none_marker;
    return answer;
  }

 private:
  TypeInExprCore_ptr self_;
  TypeChecker_ptr checker_;
  SymbTable_ptr st_;
  SymbType_ptr type_;

  boolean has_type(SymbType_ptr t) { return t != NULL && SymbType_equals(t, type_); }
  SymbType_ptr type_of(node_ptr e, node_ptr context)
  {
    return TypeChecker_get_expression_type_in_context(checker_, e, context);
  }
  node_ptr self_if_typed(node_ptr expr, node_ptr context)
  {
    return has_type(type_of(expr, context)) ? expr : Nil;
  }

  /* The type of an identifier, without typing DEFINE bodies twice. */
  SymbType_ptr identifier_type(node_ptr expr, node_ptr context)
  {
    SymbType_ptr memoized = TypeChecker_get_memoized_type(checker_, expr);
    if (memoized != NULL) return memoized;
    NameResolution_ptr rn = SymbTable_resolve_symbol(st_, expr, context);
    node_ptr name = NameResolution_get_resolved_name(rn);
    if (NameResolution_is_error(rn)) error_unreachable_code();
    if (NameResolution_is_constant(rn)) return type_of(expr, context);
    if (NameResolution_is_parameter(rn)) {
      return type_of(SymbTable_get_flatten_actual_parameter(st_, name), Nil);
    }
    if (NameResolution_is_define(rn)) {
      return type_of(SymbTable_get_define_body(st_, name), SymbTable_get_define_context(st_, name));
    }
    if (NameResolution_is_array_define(rn)) {
      return type_of(SymbTable_get_array_define_body(st_, name),
                     SymbTable_get_array_define_context(st_, name));
    }
    if (NameResolution_is_variable_array(rn)) return SymbTable_get_variable_array_type(st_, name);
    if (NameResolution_is_function(rn)) return SymbTable_get_function_type(st_, name);
    return SymbTable_get_var_type(st_, name);
  }

  node_ptr search(node_ptr expr, node_ptr context)
  {
    switch (node_get_type(expr)) {
      case ATOM:
      case DOT:
        return has_type(identifier_type(expr, context)) ? expr : Nil;

      case FAILURE: case ARRAY: case TWODOTS: case FALSEEXP: case TRUEEXP: case SELF:
      case NUMBER: case NUMBER_UNSIGNED_WORD: case NUMBER_SIGNED_WORD: case NUMBER_FRAC:
      case NUMBER_REAL: case NUMBER_EXP: case BIT_SELECTION: case UWCONST: case SWCONST:
      case COUNT: case ITYPE:
        return self_if_typed(expr, context);

      case EU: case AU: case CASE: case IFTHENELSE: case IMPLIES: case IFF: case OR: case XOR:
      case XNOR: case AND: case SINCE: case UNTIL: case EQUAL: case NOTEQUAL: case LT: case GT:
      case LE: case GE: case UNION: case SETIN: case MOD: case PLUS: case MINUS: case TIMES:
      case DIVIDE: case LSHIFT: case RSHIFT: case LROTATE: case RROTATE: case CONCATENATION:
      case EXTEND: case WAREAD: case WAWRITE: case WRESIZE: case CONST_ARRAY:
      case CAST_TO_UNSIGNED_WORD: {
        if (has_type(type_of(expr, context))) return expr;
        node_ptr found = find(node_get_left(expr), context);
        return found != Nil ? found : find(node_get_right(expr), context);
      }

      case COLON: {
        node_ptr found = find(node_get_left(expr), context);
        return found != Nil ? found : find(node_get_right(expr), context);
      }

      case EBU: case ABU: case NOT: case EX: case AX: case EF: case AF: case EG: case AG:
      case EBF: case EBG: case ABF: case ABG: case BOUNDED_SINCE: case BOUNDED_UNTIL:
      case OP_NEXT: case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
      case OP_HISTORICAL: case OP_ONCE: case UMINUS: case NEXT: case CAST_BOOL:
      case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED: case WSIZEOF: case CAST_TOINT:
      case TYPEOF:
        if (has_type(type_of(expr, context))) return expr;
        return find(node_get_left(expr), context);

      default:
        error_unreachable_code();
    }
  }
};

}  // namespace

node_ptr type_in_expr_core_find_type_in_expr(TypeInExprBase_ptr base, node_ptr expr,
                                             node_ptr context, SymbType_ptr type)
{
  TypeInExprCore_ptr self = TYPE_IN_EXPR_CORE(base);
  if (self->searched_type != type) {
    self->memo->clear();
    self->searched_type = type;
  }
  return TypeSearch(self, type).find(expr, context);
}
