/* The core type-in-expression walker "Type In Expr Core": the outermost,
   leftmost sub-expression of a given type in a core expression (kinds 100
   to 270 and null nodes), memoized per searched type. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRCORE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRCORE_H

#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprBase.h"

typedef struct TypeInExprCore_TAG* TypeInExprCore_ptr;
#define TYPE_IN_EXPR_CORE(x) ((TypeInExprCore_ptr)(x))

TypeInExprCore_ptr TypeInExprCore_create(TypeChecker_ptr checker);

node_ptr type_in_expr_core_find_type_in_expr(TypeInExprBase_ptr self, node_ptr expr,
                                             node_ptr context, SymbType_ptr type);

#endif
