/* The base of the checkers. */
#include "base/core/compile/type_checking/checkers/CheckerBase.h"

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/checkers/CheckerBase_private.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"

static SymbType_ptr checker_base_check_expression(CheckerBase_ptr self, node_ptr expr,
                                                  node_ptr context)
{
  UNUSED_PARAM(expr);
  UNUSED_PARAM(context);
  ErrorMgr_internal_error(ErrorMgr_get(type_checking_env(self)),
                          "CheckerBase: Pure virtual method check_expression not implemented\n");
}

static boolean checker_base_viol_handler(CheckerBase_ptr self, TypeViolation violation,
                                         node_ptr expr)
{
  UNUSED_PARAM(violation);
  UNUSED_PARAM(expr);
  ErrorMgr_internal_error(ErrorMgr_get(type_checking_env(self)),
                          "CheckerBase: Pure virtual method viol_handler not implemented\n");
}

static void checker_base_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr)
{
  UNUSED_PARAM(out);
  UNUSED_PARAM(expr);
  ErrorMgr_internal_error(ErrorMgr_get(type_checking_env(self)),
                          "CheckerBase: Pure virtual method print_operator not implemented\n");
}

static void checker_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  CheckerBase_ptr self = CHECKER_BASE(object);
  CheckerBase_deinit(self);
  FREE(self);
}

static Object_ptr checker_base_copy(const Object_ptr object)
{
  CheckerBase_ptr copy = ALLOC(CheckerBase, 1);
  CHECKER_BASE_CHECK_INSTANCE(copy);
  checker_base_copy_aux(CHECKER_BASE(object), copy);
  return OBJECT(copy);
}

CheckerBase_ptr CheckerBase_create(const KavloEnv_ptr env, const char* name, int low, size_t num)
{
  CheckerBase_ptr self = ALLOC(CheckerBase, 1);
  CHECKER_BASE_CHECK_INSTANCE(self);
  CheckerBase_init(self, env, name, low, num);
  return self;
}

void CheckerBase_init(CheckerBase_ptr self, const KavloEnv_ptr env, const char* name, int low,
                      size_t num)
{
  node_walker_init(NODE_WALKER(self), env, name, low, num, false);
  OBJECT(self)->finalize = checker_base_finalize;
  OBJECT(self)->copy = checker_base_copy;
  self->check_expression = checker_base_check_expression;
  self->viol_handler = checker_base_viol_handler;
  self->print_operator = checker_base_print_operator;
}

void CheckerBase_deinit(CheckerBase_ptr self) { node_walker_deinit(NODE_WALKER(self)); }

void checker_base_copy_aux(const CheckerBase_ptr self, CheckerBase_ptr copy)
{
  node_walker_copy_aux(NODE_WALKER(self), NODE_WALKER(copy));
  copy->check_expression = self->check_expression;
  copy->viol_handler = self->viol_handler;
  copy->print_operator = self->print_operator;
}

SymbType_ptr CheckerBase_check_expression(CheckerBase_ptr self, node_ptr expr, node_ptr context)
{
  CHECKER_BASE_CHECK_INSTANCE(self);
  return self->check_expression(self, expr, context);
}

boolean CheckerBase_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr expr)
{
  CHECKER_BASE_CHECK_INSTANCE(self);
  return self->viol_handler(self, violation, expr);
}

void CheckerBase_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr)
{
  CHECKER_BASE_CHECK_INSTANCE(self);
  self->print_operator(self, out, expr);
}

TypeChecker_ptr CheckerBase_get_type_checker(const CheckerBase_ptr self)
{
  return TYPE_CHECKER(NODE_WALKER(self)->master);
}

void check_base_print_type(CheckerBase_ptr self, FILE* out, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  SymbType_ptr type = TypeChecker_get_expression_type_in_context(
      CheckerBase_get_type_checker(self), expr, context);
  if (type == NULL) {
    ErrorMgr_internal_error(ErrorMgr_get(env),
                            "check_base_print_type: the type checker was not able \n"
                            "to retrieve the given expression type");
  }
  SymbType_print(type, MasterPrinter_get(env), out);
}

SymbType_ptr checker_base_type_of(CheckerBase_ptr self, node_ptr expr, node_ptr context)
{
  if (expr != Nil && NodeWalker_can_handle(NODE_WALKER(self), expr)) {
    return CheckerBase_check_expression(self, expr, context);
  }
  return TypeChecker_get_expression_type(CheckerBase_get_type_checker(self), expr, context);
}

boolean checker_base_report(CheckerBase_ptr self, TypeViolation violation, node_ptr expr,
                            node_ptr context)
{
  return CheckerBase_viol_handler(
      self, violation, type_checking_make_key(type_checking_env(self), expr, context));
}

TypeViolation checker_base_violation_of(SymbType_ptr a, SymbType_ptr b)
{
  const boolean compatible = (a == NULL || SymbType_is_backward_compatible(a)) &&
                             (b == NULL || SymbType_is_backward_compatible(b));
  return compatible ? VIOLATION_BACKWARD_COMPATIBLE : VIOLATION_ILLEGAL_TYPES;
}

int checker_base_operator_violation_mode(CheckerBase_ptr self, TypeViolation violation,
                                         const char** prefix)
{
  OptsHandler_ptr opts = OptsHandler_get(type_checking_env(self));
  boolean is_error = true;
  if (violation == VIOLATION_TYPE_WARNING) is_error = false;
  else if (violation == VIOLATION_BACKWARD_COMPATIBLE) is_error = !opt_backward_compatibility(opts);
  if (!is_error && !opt_type_checking_warning_on(opts)) return -1;
  *prefix = is_error ? "illegal " : "potentially incorrect ";
  return is_error ? 1 : 0;
}

int checker_base_begin_operator_report(CheckerBase_ptr self, TypeViolation violation,
                                       node_ptr expr)
{
  const char* prefix = NULL;
  const int mode = checker_base_operator_violation_mode(self, violation, &prefix);
  if (mode < 0) return mode;
  TypeChecker_print_error_message(CheckerBase_get_type_checker(self), expr, mode == 1);
  fputs(prefix, type_checking_err(type_checking_env(self)));
  return mode;
}

node_ptr checker_base_unwrap(node_ptr reported, node_ptr* context)
{
  *context = Nil;
  if (node_get_type(reported) != CONTEXT) return reported;
  *context = node_get_left(reported);
  return node_get_right(reported);
}

CheckerViolation checker_base_violation(CheckerBase_ptr self, node_ptr reported)
{
  CheckerViolation v;
  v.env = type_checking_env(self);
  v.checker = CheckerBase_get_type_checker(self);
  v.err = type_checking_err(v.env);
  v.expr = checker_base_unwrap(reported, &v.context);
  return v;
}
