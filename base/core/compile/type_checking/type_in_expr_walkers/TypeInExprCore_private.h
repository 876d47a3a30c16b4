/* Layout of TypeInExprCore and the routines of derived walkers. */
#ifndef TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRCORE_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_TYPE_CHECKING_TYPE_IN_EXPR_WALKERS_TYPEINEXPRCORE_PRIVATE_H

#include <unordered_map>

#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprBase_private.h"
#include "base/core/compile/type_checking/type_in_expr_walkers/TypeInExprCore.h"

typedef struct TypeInExprCore_TAG {
  TypeInExprBase __parent__;
  std::unordered_map<node_ptr, node_ptr>* memo; /* key to the answer or the none marker */
  SymbType_ptr searched_type;                   /* the type of the memo's answers */
  node_ptr none_marker;                         /* unshared CONS at line -1 */
} TypeInExprCore;

void TypeInExprCore_init(TypeInExprCore_ptr self, TypeChecker_ptr checker, const char* name,
                         int low, size_t num);
void type_in_expr_core_deinit(TypeInExprCore_ptr self);
void type_in_expr_core_copy_aux(const TypeInExprCore_ptr self, TypeInExprCore_ptr copy);
boolean type_in_expr_core_is_none_marker(const TypeInExprCore_ptr self, node_ptr value);

#endif
