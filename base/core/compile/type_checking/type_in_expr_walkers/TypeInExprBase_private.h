/* Layout of TypeInExprBase and the routines of derived walkers. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRBASE_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRBASE_PRIVATE_H

#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprBase.h"
#include "base/core/node/NodeWalker_private.h"

typedef node_ptr (*TypeInExprBase_find_fn)(TypeInExprBase_ptr self, node_ptr expr,
                                           node_ptr context, SymbType_ptr type);

typedef struct TypeInExprBase_TAG {
  NodeWalker __parent__;
  TypeChecker_ptr type_checker;
  TypeInExprBase_find_fn find_type_in_expr; /* virtual */
} TypeInExprBase;

void TypeInExprBase_init(TypeInExprBase_ptr self, TypeChecker_ptr checker, const char* name,
                         int low, size_t num, boolean handle_null);
void type_in_expr_base_deinit(TypeInExprBase_ptr self);
/* The base operations: impossible cases (exit status 4). */
node_ptr type_in_expr_base_find_type_in_expr(TypeInExprBase_ptr self, node_ptr expr,
                                             node_ptr context, SymbType_ptr type);
Object_ptr type_in_expr_base_copy(const Object_ptr object);
void type_in_expr_base_copy_aux(const TypeInExprBase_ptr self, TypeInExprBase_ptr copy);

#endif
