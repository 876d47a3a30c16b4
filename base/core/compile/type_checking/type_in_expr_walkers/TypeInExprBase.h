/* The base of the walkers that search an expression for its first
   sub-expression of a given type (registered on the type-in-expression
   master walker of a type checker). */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRBASE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRBASE_H

#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/NodeWalker.h"

typedef struct TypeInExprBase_TAG* TypeInExprBase_ptr;
#define TYPE_IN_EXPR_BASE(x) ((TypeInExprBase_ptr)(x))
#define TYPE_IN_EXPR_BASE_CHECK_INSTANCE(x) core_assert(TYPE_IN_EXPR_BASE(x) != NULL)

/* The sub-expression found, or Nil. */
node_ptr TypeInExprBase_find_type_in_expr(TypeInExprBase_ptr self, node_ptr expr,
                                          node_ptr context, SymbType_ptr type);
TypeChecker_ptr TypeInExprBase_get_type_checker(const TypeInExprBase_ptr self);
/* Package-private: moves the walker to another type checker (copies). */
void TypeInExprBase_set_type_checker(TypeInExprBase_ptr self, TypeChecker_ptr checker);

#endif
