/* Types of expressions as the compiler needs them. */
#include "base/core/compile/compile.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/node.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/WordNumber.h"

SymbType_ptr compile_type_of_expression(const SymbTable_ptr st, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  node_ptr e = expr;
  node_ptr ctx = context;
  while (true) {
    if (e == Nil) return SymbTablePkg_no_type(env);
    switch (node_get_type(e)) {
      case CONTEXT:
        ctx = node_get_left(e);
        e = node_get_right(e);
        continue;
      case NEXT:
      case SMALLINIT:
        e = node_get_left(e);
        continue;
      case TRUEEXP:
      case FALSEEXP:
        return SymbTablePkg_boolean_type(env);
      case NUMBER:
        return SymbTablePkg_integer_type(env);
      case NUMBER_FRAC:
      case NUMBER_REAL:
      case NUMBER_EXP:
        return SymbTablePkg_real_type(env);
      case NUMBER_UNSIGNED_WORD:
        return SymbTablePkg_unsigned_word_type(env, WordNumber_get_width((WordNumber_ptr)node_get_left(e)));
      case NUMBER_SIGNED_WORD:
        return SymbTablePkg_signed_word_type(env, WordNumber_get_width((WordNumber_ptr)node_get_left(e)));
      case INTERNAL_ARRAY_STRUCT: {
        SymbType_ptr t = CompileFlatten_array_struct_get_type(e);
        if (t != NULL) return SymbType_is_memory_shared(t) ? t : SymbType_make_memory_shared(t);
        break;
      }
      case ATOM:
      case DOT:
      case ARRAY: {
        NameResolution_ptr rn = SymbTable_resolve_symbol(st, e, ctx);
        node_ptr name = NameResolution_get_resolved_name(rn);
        if (NameResolution_is_error(rn)) break;
        if (NameResolution_is_var(rn)) return SymbType_make_memory_shared(SymbTable_get_var_type(st, name));
        if (NameResolution_is_variable_array(rn)) {
          return SymbType_make_memory_shared(SymbTable_get_variable_array_type(st, name));
        }
        if (NameResolution_is_function(rn)) return SymbTable_get_function_type(st, name);
        if (NameResolution_is_constant(rn)) {
          return node_get_type(name) == NUMBER ? SymbTablePkg_integer_type(env)
                                               : SymbTablePkg_pure_symbolic_enum_type(env);
        }
        if (NameResolution_is_define(rn)) {
          e = SymbTable_get_define_flatten_body(st, name);
          ctx = Nil;
          continue;
        }
        if (NameResolution_is_parameter(rn)) {
          e = SymbTable_get_flatten_actual_parameter(st, name);
          ctx = Nil;
          continue;
        }
        break;
      }
      default:
        break;
    }
    ErrorMgr_internal_error(ErrorMgr_get(env),
                            "the type of this expression needs the type checker, "
                            "which is not available yet");
  }
}
