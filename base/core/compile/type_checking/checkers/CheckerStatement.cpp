/* The statement checker. */
#include "base/core/compile/type_checking/checkers/CheckerStatement.h"

#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/compile/type_checking/TypeChecker_private.h"
#include "base/core/compile/type_checking/checkers/CheckerStatement_private.h"
#include "base/core/node/node.h"
#include "base/core/utils/ErrorMgr.h"

namespace {

/* Sets the inside-ATTIME flag for the life of the object. */
class InsideAttime {
 public:
  explicit InsideAttime(CheckerStatement_ptr checker) : checker_(checker)
  {
    checker_->inside_attime = true;
  }
  ~InsideAttime() { checker_->inside_attime = false; }
  InsideAttime(const InsideAttime&) = delete;
  InsideAttime& operator=(const InsideAttime&) = delete;

 private:
  CheckerStatement_ptr checker_;
};

SymbType_ptr checker_statement_rule(CheckerBase_ptr self, node_ptr statement, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  SymbType_ptr error = SymbTablePkg_error_type(env);
  node_ptr x = node_get_left(statement);
  switch (node_get_type(statement)) {
    case ASSIGN:
    case DEFINE:
      return checker_base_type_of(self, x, Nil);

    case COMPUTE: {
      SymbType_ptr t = checker_base_type_of(self, x, context);
      if (SymbType_is_error(t) || SymbType_is_boolean(t)) return t;
      return checker_core_after_report(self, checker_base_violation_of(t, NULL), statement, context,
                                       t);
    }

    case TRANS: case INIT: case INVAR: case FAIRNESS: case JUSTICE: case COMPASSION: case SPEC:
    case LTLSPEC: case PSLSPEC: case INVARSPEC: case ISA: case CONSTRAINT: case MODULE:
    case PROCESS: case MODTYPE: case LAMBDA: {
      SymbType_ptr t = checker_base_type_of(self, x, Nil);
      if (SymbType_is_error(t) || SymbType_is_boolean(t) || SymbType_is_statement(t)) return t;
      return checker_core_after_report(self, checker_base_violation_of(t, NULL), statement, context,
                                       t);
    }

    case ATTIME: {
      CheckerStatement_ptr checker = CHECKER_STATEMENT(self);
      if (checker->inside_attime &&
          checker_base_report(self, VIOLATION_NESTED_ATTIME, statement, context)) {
        return error;
      }
      node_ptr time = node_get_right(statement);
      if ((time == Nil || node_get_type(time) != NUMBER) &&
          checker_base_report(self, VIOLATION_ATTIME_TIME, statement, context)) {
        return error;
      }
      InsideAttime inside(checker);
      return checker_base_type_of(self, x, context);
    }

    default: /* GOTO, CONSTANTS, URGENT, PRED and the others */
      error_unreachable_code();
  }
}

}  // namespace

SymbType_ptr checker_statement_check_expr(CheckerBase_ptr self, node_ptr expr, node_ptr context)
{
  KavloEnv_ptr env = type_checking_env(self);
  TypeChecker_ptr checker = CheckerBase_get_type_checker(self);
  node_ptr key = type_checking_make_key(env, expr, context);
  SymbType_ptr type = TypeChecker_get_memoized_type(checker, key);
  if (type != NULL) return type;
  return TypeChecker_memoize_type(checker, key, checker_statement_rule(self, expr, context));
}

boolean checker_statement_viol_handler(CheckerBase_ptr self, TypeViolation violation, node_ptr reported)
{
  const auto [env, checker, err, expr, context] = checker_base_violation(self, reported);

  switch (violation) {
    case VIOLATION_BACKWARD_COMPATIBLE:
    case VIOLATION_TYPE_WARNING:
    case VIOLATION_ILLEGAL_TYPES: {
      const int mode = checker_base_begin_operator_report(self, violation, expr);
      if (mode < 0) return false;
      switch (node_get_type(expr)) {
        case TRANS: case INIT: case INVAR: case FAIRNESS: case JUSTICE: case COMPASSION:
        case SPEC: case LTLSPEC: case PSLSPEC: case INVARSPEC: case COMPUTE: case CONSTRAINT:
        case PROCESS:
          fputs("type of ", err);
          CheckerBase_print_operator(self, err, expr);
          fputs(" expression : ", err);
          check_base_print_type(self, err, node_get_left(expr), Nil);
          fputs("\n", err);
          return mode == 1;
        case DEFINE: case ISA: case MODULE: case MODTYPE: case LAMBDA:
          type_checking_print_sexp(env, err, expr);
          fflush(err);
          error_unreachable_code();
        default:
          fputs("\nchecker_statement_viol_handler: expression ", err);
          type_checking_print_wff(env, err, expr);
          ErrorMgr_internal_error(ErrorMgr_get(env), "\nUnknown kind of expression");
      }
    }
    case VIOLATION_NESTED_ATTIME:
      TypeChecker_print_error_message(checker, expr, true);
      fputs("Nested ATTIME are not allowed\n", err);
      return true;
    case VIOLATION_ATTIME_TIME:
      TypeChecker_print_error_message(checker, expr, true);
      fputs("ATTIME requires time is a constant integer number\n", err);
      return true;
    default:
      error_unreachable_code();
  }
}

void checker_statement_print_operator(CheckerBase_ptr self, FILE* out, node_ptr expr)
{
  UNUSED_PARAM(self);
  const char* text = NULL;
  switch (node_get_type(expr)) {
    case TRANS: text = "TRANS"; break;
    case INIT: text = "INIT"; break;
    case INVAR: text = "INVAR"; break;
    case ASSIGN: text = "ASSIGN"; break;
    case FAIRNESS: text = "FAIRNESS"; break;
    case JUSTICE: text = "JUSTICE"; break;
    case COMPASSION: text = "COMPASSION"; break;
    case SPEC: text = "SPEC"; break;
    case LTLSPEC: text = "LTLSPEC"; break;
    case PSLSPEC: text = "PSLSPEC"; break;
    case INVARSPEC: text = "INVARSPEC"; break;
    case COMPUTE: text = "COMPUTE"; break;
    case DEFINE: text = "\n(DEFINE "; break;
    case ISA: text = "\n(ISA "; break;
    case CONSTRAINT: text = "\nCONSTRAINT "; break;
    case MODULE: text = "\n(MODULE "; break;
    case PROCESS: text = "'running'"; break;
    case MODTYPE: text = "\n(MODTYPE "; break;
    case LAMBDA: text = "\n(LAMBDA "; break;
    case ATTIME: text = "\nATTIME "; break;
    default:
      fflush(out);
      printf("\n%d\n", node_get_type(expr));
      error_unreachable_code();
  }
  fputs(text, out);
}

/* --------------------------------------------------------------- life cycle */

static void checker_statement_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  CheckerStatement_ptr self = CHECKER_STATEMENT(object);
  checker_statement_deinit(self);
  FREE(self);
}

static Object_ptr checker_statement_copy(const Object_ptr object)
{
  CheckerStatement_ptr copy = ALLOC(CheckerStatement, 1);
  checker_statement_copy_aux(CHECKER_STATEMENT(object), copy);
  return OBJECT(copy);
}

void checker_statement_init(CheckerStatement_ptr self, const KavloEnv_ptr env, const char* name,
                            int low, size_t num)
{
  checker_core_init(CHECKER_BASE(self), env, name, low, num);
  OBJECT(self)->finalize = checker_statement_finalize;
  OBJECT(self)->copy = checker_statement_copy;
  CHECKER_BASE(self)->check_expression = checker_statement_check_expr;
  CHECKER_BASE(self)->viol_handler = checker_statement_viol_handler;
  CHECKER_BASE(self)->print_operator = checker_statement_print_operator;
  self->inside_attime = false;
}

void checker_statement_deinit(CheckerStatement_ptr self) { checker_core_deinit(CHECKER_BASE(self)); }

void checker_statement_copy_aux(const CheckerStatement_ptr self, CheckerStatement_ptr copy)
{
  checker_base_copy_aux(CHECKER_BASE(self), CHECKER_BASE(copy));
  copy->inside_attime = self->inside_attime;
}

CheckerStatement_ptr CheckerStatement_create(const KavloEnv_ptr env)
{
  CheckerStatement_ptr self = ALLOC(CheckerStatement, 1);
  checker_statement_init(self, env, "Statements ZDL Type Checker", KAVLO_CORE_SYMBOL_FIRST,
                         KAVLO_STATEMENTS_SYMBOL_LAST - KAVLO_CORE_SYMBOL_FIRST);
  return self;
}
