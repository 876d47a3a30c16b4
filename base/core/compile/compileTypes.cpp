/* Types of expressions as the compiler needs them, by the symbol table's
   type checker. */
#include "base/core/compile/compile.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/type_checking/TypeChecker.h"

SymbType_ptr compile_type_of_expression(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  return TypeChecker_get_expression_type_in_context(SymbTable_get_type_checker(st), expr, context);
}

boolean compile_type_check_layer(const SymbTable_ptr st, SymbLayer_ptr layer)
{
  return TypeChecker_check_layer(SymbTable_get_type_checker(st), layer);
}

boolean compile_type_check_constraints(const SymbTable_ptr st, node_ptr init, node_ptr trans,
                                       node_ptr invar, node_ptr assign, node_ptr urgent,
                                       node_ptr justice, node_ptr compassion)
{
  return TypeChecker_check_constraints(SymbTable_get_type_checker(st), init, trans, invar, assign,
                                       urgent, justice, compassion);
}
