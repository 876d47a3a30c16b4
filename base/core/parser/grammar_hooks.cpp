/* What the ZDL grammar's actions call: the formula-class check, the time
   domain of a model, the deprecated case conditions and the generated names
   of predicates. */
#include <stdio.h>
#include <string.h>

#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/symbols.h"
#include "base/core/utils/UStringMgr.h"

/* ------------------------------------------------------ formula classes */

static boolean class_violation(node_ptr expr, const char* message) {
  parser_syntax_error_at_line(message, node_get_lineno(expr));
  return false;
}

/* CTL removed if present, otherwise LTL removed. */
static int class_reduced(int flags) {
  return (flags & PARSER_CLASS_CTL) ? (flags & ~PARSER_CLASS_CTL)
                                    : (flags & ~PARSER_CLASS_LTL);
}

boolean parser_check_formula_class(node_ptr expr, int flags) {
  if (expr == Nil) return true;
  node_ptr left = node_get_left(expr);
  node_ptr right = node_get_right(expr);
  const int ltl = PARSER_CLASS_LTL | PARSER_CLASS_KLTL;

  switch (node_get_type(expr)) {
    case FAILURE: case ARRAY: case TWODOTS: case FALSEEXP: case TRUEEXP:
    case SELF: case ATOM: case NUMBER: case DOT: case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP:
    case BIT_SELECTION: case UWCONST: case SWCONST: case NFUNCTION: case COUNT:
    case ITYPE: case TIME: case PI_CONST:
      return true;

    case AND: case OR: case XOR: case XNOR: case IFF: case IMPLIES:
      return parser_check_formula_class(left, flags) &&
             parser_check_formula_class(right, flags);

    case NOT: case UMINUS: case FLOOR: case SIN_FUN: case COS_FUN: case TAN_FUN:
    case LN_FUN: case EXP_FUN: case ASIN_FUN: case ACOS_FUN: case ATAN_FUN:
    case SQRT_FUN:
      return parser_check_formula_class(left, flags);

    case POW_FUN:
      return parser_check_formula_class(left, flags) &&
             parser_check_formula_class(right, PARSER_CLASS_SIMPLE);

    case CASE: case COLON: case IFTHENELSE: case EQUAL: case NOTEQUAL: case LT:
    case GT: case LE: case GE: case UNION: case SETIN: case MOD: case PLUS:
    case MINUS: case TIMES: case DIVIDE: case LSHIFT: case RSHIFT: case LROTATE:
    case CONCATENATION: case EXTEND: case WAREAD: case WAWRITE: case WRESIZE:
    case CONST_ARRAY: case CAST_TO_UNSIGNED_WORD:
      return parser_check_formula_class(left, class_reduced(flags)) &&
             parser_check_formula_class(right, class_reduced(flags));

    case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED:
    case WSIZEOF: case CAST_TOINT: case TYPEOF:
      return parser_check_formula_class(left, class_reduced(flags));

    case EU: case AU:
      if (!(flags & PARSER_CLASS_CTL)) return class_violation(expr, "unexpected CTL operator");
      return parser_check_formula_class(left, flags) &&
             parser_check_formula_class(right, flags);

    case EX: case AX: case EF: case AF: case EG: case AG: case EBF: case ABF:
    case EBG: case ABG: case EBU: case ABU:
      if (!(flags & PARSER_CLASS_CTL)) return class_violation(expr, "unexpected CTL operator");
      return parser_check_formula_class(left, flags);

    case UNTIL: case SINCE:
      if (!(flags & ltl)) return class_violation(expr, "unexpected LTL operator (2)");
      return parser_check_formula_class(left, flags) &&
             parser_check_formula_class(right, flags);

    case BOUNDED_UNTIL: case BOUNDED_SINCE:
      if (!(flags & ltl)) return class_violation(expr, "unexpected LTL operator (2)");
      return parser_check_formula_class(node_get_left(left), flags) &&
             parser_check_formula_class(node_get_right(left), flags);

    case OP_NEXT: case OP_PREC: case OP_NOTPRECNOT: case OP_GLOBAL:
    case OP_HISTORICAL: case OP_FUTURE: case OP_ONCE: case OP_TIMED_NEXT:
    case OP_TIMED_PREC:
      if (!(flags & ltl)) return class_violation(expr, "unexpected LTL operator (1)");
      return parser_check_formula_class(left, flags);

    case NEXT:
      if (!(flags & (PARSER_CLASS_NEXT | PARSER_CLASS_LTL))) {
        return class_violation(expr, "unexpected 'next' operator");
      }
      return parser_check_formula_class(left,
                                        flags & ~(PARSER_CLASS_NEXT | PARSER_CLASS_LTL));

    case TIME_UNTIL: case TIME_SINCE: {
      if (!(flags & PARSER_CLASS_TIMED)) {
        return class_violation(expr, node_get_type(expr) == TIME_UNTIL
                                         ? "unexpected 'time_until' operator"
                                         : "unexpected 'time_since' operator");
      }
      return parser_check_formula_class(
          left, PARSER_CLASS_LTL | PARSER_CLASS_TIMED | PARSER_CLASS_NEXT);
    }

    case AT_NEXT: case AT_LAST: {
      if (!(flags & PARSER_CLASS_TIMED)) {
        return class_violation(expr, node_get_type(expr) == AT_NEXT
                                         ? "unexpected 'at next' operator"
                                         : "unexpected 'at last' operator");
      }
      return parser_check_formula_class(left, PARSER_CLASS_NEXT | PARSER_CLASS_TIMED) &&
             parser_check_formula_class(
                 right, PARSER_CLASS_LTL | PARSER_CLASS_TIMED | PARSER_CLASS_NEXT);
    }

    case K:
      if (!(flags & PARSER_CLASS_KLTL)) return class_violation(expr, "unexpected KLTL operator");
      return parser_check_formula_class(left, flags);

    default:
      return false;
  }
}

/* ------------------------------------------------------------- time domain */

#define TIME_DOMAIN_KEY "env_time_domain_type"

/* Prints the error location and the lines, then ends the error. */
[[noreturn]] static void time_domain_error(const char* const* lines) {
  ErrorMgr_ptr errmgr = parser_errmgr();
  ErrorMgr_print_error_location(errmgr);
  FILE* err = parser_error_stream();
  for (; *lines != NULL; ++lines) fputs(*lines, err);
  ErrorMgr_finish_error(errmgr);
}

void parser_set_time_domain(node_ptr name) {
  int domain = 1;
  if (name != Nil) {
    const char* text = UStringMgr_get_string_text((UString_ptr)node_get_left(name));
    if (strcmp(text, "none") == 0) {
      domain = 1;
    } else if (strcmp(text, "discrete") == 0) {
      domain = 2;
    } else if (strcmp(text, "continuous") == 0) {
      domain = 3;
    } else {
      parser_syntax_error_at_line(
          "Unknown time domain (valid values are: none, discrete, continuous)",
          node_get_lineno(name));
      static const char* const none[] = {NULL};
      time_domain_error(none);
    }
  }
  KavloEnv_set_value(parser_reader.env, TIME_DOMAIN_KEY, PTR_FROM_INT(void*, domain));

  boolean timed = parser_opt_bool("timed_enabled");
  if (domain == 1 && timed) {
    static const char* const lines[] = {
        "\nThe current model is untimed but command line option -time has been "
        "specified.\n",
        "To use -time, either @TIME_DOMAIN continuous or @TIME_DOMAIN discrete\n",
        "shall be specified at the beginning of the input file.", NULL};
    time_domain_error(lines);
  }
  if (domain != 1 && !timed) {
    static const char* const lines[] = {
        "\nThe current model is untimed since no command line option -time has been "
        "specified.\n",
        "Either remove @TIME_DOMAIN or change the @TIME_DOMAIN to none or specify the "
        "-time command line option.",
        NULL};
    time_domain_error(lines);
  }
}

/* ------------------------------------------------- deprecated case "1" */

#define PARSER_OLD_CASE_WARNED "parser_old_case_warned"

node_ptr parser_case_condition(node_ptr cond, int colon_line) {
  if (!parser_opt_bool("backward_compatibility")) return cond;
  if (node_get_type(cond) != NUMBER || NODE_TO_INT(node_get_left(cond)) != 1) return cond;
  /* the deprecation itself is told once in the life of the environment */
  FILE* err = parser_error_stream();
  if (!KavloEnv_get_flag(parser_reader.env, PARSER_OLD_CASE_WARNED)) {
    KavloEnv_set_flag(parser_reader.env, PARSER_OLD_CASE_WARNED, true);
    fprintf(err, "\nWARNING *** Option backward_compatibility (-old) is deprecate ***\n");
    fprintf(err, "WARNING *** and will no longer be supported in future Kavlo versions. ***\n\n");
  }
  const char* file = parser_opt_string("input_file");
  fprintf(err, "WARNING (");
  if (file != NULL) {
    fprintf(err, "file %s", file);
  } else {
    fprintf(err, "file stdin");
  }
  fprintf(err, ", line %d) : Deprecated use of \"1\" for case condition\n", colon_line);
  return parser_new(TRUEEXP, Nil, Nil);
}

/* -------------------------------------------------------- predicate names */

node_ptr parser_pred_default_name(node_ptr expr) {
  if (!parser_opt_bool("abstraction_use_expression_as_predicate_name")) return Nil;
  MasterPrinter_ptr printer = MasterPrinter_get(parser_reader.env);
  char* text = MasterPrinter_sprint_node(printer, expr);
  size_t size = strlen(text) + 3;
  char* quoted = (char*)Mem_alloc(size);
  snprintf(quoted, size, "\"%s\"", text);
  node_ptr atom = parser_find(ATOM, parser_intern(quoted), Nil);
  Mem_free(quoted);
  Mem_free(text);
  return parser_find(DOT, Nil, atom);
}
