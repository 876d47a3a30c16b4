/* The base of the type-in-expression walkers. */
#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprBase.h"

#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprBase_private.h"

static void type_in_expr_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  TypeInExprBase_ptr self = TYPE_IN_EXPR_BASE(object);
  type_in_expr_base_deinit(self);
  FREE(self);
}

void TypeInExprBase_init(TypeInExprBase_ptr self, TypeChecker_ptr checker, const char* name,
                         int low, size_t num, boolean handle_null)
{
  node_walker_init(NODE_WALKER(self), type_checking_env(checker), name, low, num, handle_null);
  OBJECT(self)->finalize = type_in_expr_base_finalize;
  OBJECT(self)->copy = type_in_expr_base_copy;
  self->type_checker = checker;
  self->find_type_in_expr = type_in_expr_base_find_type_in_expr;
}

void type_in_expr_base_deinit(TypeInExprBase_ptr self) { node_walker_deinit(NODE_WALKER(self)); }

node_ptr type_in_expr_base_find_type_in_expr(TypeInExprBase_ptr self, node_ptr expr,
                                             node_ptr context, SymbType_ptr type)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(expr);
  UNUSED_PARAM(context);
  UNUSED_PARAM(type);
  error_unreachable_code();
}

Object_ptr type_in_expr_base_copy(const Object_ptr object)
{
  UNUSED_PARAM(object);
  error_unreachable_code();
}

void type_in_expr_base_copy_aux(const TypeInExprBase_ptr self, TypeInExprBase_ptr copy)
{
  node_walker_copy_aux(NODE_WALKER(self), NODE_WALKER(copy));
  copy->type_checker = self->type_checker;
  copy->find_type_in_expr = self->find_type_in_expr;
}

node_ptr TypeInExprBase_find_type_in_expr(TypeInExprBase_ptr self, node_ptr expr,
                                          node_ptr context, SymbType_ptr type)
{
  TYPE_IN_EXPR_BASE_CHECK_INSTANCE(self);
  return self->find_type_in_expr(self, expr, context, type);
}

TypeChecker_ptr TypeInExprBase_get_type_checker(const TypeInExprBase_ptr self)
{
  return self->type_checker;
}

void TypeInExprBase_set_type_checker(TypeInExprBase_ptr self, TypeChecker_ptr checker)
{
  self->type_checker = checker;
}
