/* The core expression printer: the infix form of the modelling language.

   The priority passed to print_node is the binding strength of the
   context.  An operator of precedence P is put in parentheses when the
   context priority is P or more and prints its operands with priority P;
   the boolean connectives and the past/future binary operators are always
   parenthesised; function-like forms print their operands with priority 0
   and never add parentheses of their own. */
#include "base/core/node/printers/PrinterWffCore.h"

#include <stdio.h>
#include <stdlib.h>

#include "base/core/node/nodeInt.h"
#include "base/core/node/printers/PrinterWffCore_private.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"

/* Precedences of the operators. */
enum {
  PREC_EQDEF = 1,
  PREC_TWODOTS = 3,
  PREC_IMPLIES = 4, /* also <->, xor, xnor */
  PREC_OR = 5,
  PREC_AND = 6,
  PREC_TEMPORAL = 8,
  PREC_RELATION = 9,
  PREC_SETIN = 10,
  PREC_UNION = 11,
  PREC_SHIFT = 12,
  PREC_SUM = 13,
  PREC_MOD = 14,
  PREC_PRODUCT = 15,
  PREC_CONCAT = 16,
  PREC_UNARY = 17,
  PREC_BIT_SELECTION = 18
};

PrinterWffCore_ptr PrinterWffCore_create(const KavloEnv_ptr env, const char* name) {
  PrinterWffCore_ptr self = ALLOC(PrinterWffCore, 1);
  PRINTER_WFF_CORE_CHECK_INSTANCE(self);
  printer_wff_core_init(self, env, name, KAVLO_CORE_SYMBOL_FIRST,
                        KAVLO_CORE_WALKER_TYPE_COUNT);
  return self;
}

void printer_wff_core_init(PrinterWffCore_ptr self, const KavloEnv_ptr env,
                           const char* name, int first, int count) {
  printer_base_init(PRINTER_BASE(self), env, name, first, count, true);
  OBJECT(self)->finalize = printer_wff_core_finalize;
  PRINTER_BASE(self)->print_node = printer_wff_core_print_node;
}

void printer_wff_core_deinit(PrinterWffCore_ptr self) {
  printer_base_deinit(PRINTER_BASE(self));
}

void printer_wff_core_finalize(Object_ptr object, void* dummy) {
  PrinterWffCore_ptr self = PRINTER_WFF_CORE(object);
  UNUSED_PARAM(dummy);
  printer_wff_core_deinit(self);
  Mem_free(self);
}

/* ---------------------------------------------------------------------- */
/* Building blocks                                                         */

static inline node_ptr wff_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
static inline node_ptr wff_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }
static inline boolean wff_is_type(node_ptr n, int type) {
  return n != Nil && node_get_type(n) == type;
}

static inline int wff_str(PrinterBase_ptr self, const char* text) {
  return printer_base_print_string(self, text);
}

static inline int wff_node(PrinterBase_ptr self, node_ptr n, int priority) {
  return printer_base_print_or_delegate(self, n, priority);
}

static inline int wff_open(PrinterBase_ptr self, boolean brackets) {
  return !brackets || wff_str(self, "(");
}

static inline int wff_close(PrinterBase_ptr self, boolean brackets) {
  return !brackets || wff_str(self, ")");
}

/* L op R at the operator's precedence; only R when L is Nil. */
static int wff_infix_operands(PrinterBase_ptr self, node_ptr n, const char* op, int prec) {
  if (node_get_left(n) == Nil) return wff_node(self, node_get_right(n), prec);
  return wff_node(self, node_get_left(n), prec) && wff_str(self, " ") &&
         wff_str(self, op) && wff_str(self, " ") &&
         wff_node(self, node_get_right(n), prec);
}

/* An infix operator, in parentheses when the context binds as strongly or
   when always is true. */
static int wff_infix(PrinterBase_ptr self, node_ptr n, const char* op, int prec,
                     int priority, boolean always) {
  const boolean brackets = always || priority >= prec;
  return wff_open(self, brackets) && wff_infix_operands(self, n, op, prec) &&
         wff_close(self, brackets);
}

/* The operator text directly followed by L. */
static int wff_prefix(PrinterBase_ptr self, node_ptr n, const char* op, int prec,
                      int priority) {
  const boolean brackets = priority >= prec;
  return wff_open(self, brackets) && wff_str(self, op) &&
         wff_node(self, node_get_left(n), prec) && wff_close(self, brackets);
}

/* head a tail, with a at priority 0. */
static int wff_call(PrinterBase_ptr self, const char* head, node_ptr a, const char* tail) {
  return wff_str(self, head) && wff_node(self, a, 0) && wff_str(self, tail);
}

/* head a sep b tail, both at priority 0. */
static int wff_call2(PrinterBase_ptr self, const char* head, node_ptr a, const char* sep,
                     node_ptr b, const char* tail) {
  return wff_str(self, head) && wff_node(self, a, 0) && wff_str(self, sep) &&
         wff_node(self, b, 0) && wff_str(self, tail);
}

static const char* wff_string_text(node_ptr n) {
  return n != Nil ? UStringMgr_get_string_text((UString_ptr)n) : "";
}

static KavloEnv_ptr wff_env(PrinterBase_ptr self) {
  return EnvObject_get_environment(ENV_OBJECT(self));
}

/* FAILURE("message", line N) */
static int wff_failure(PrinterBase_ptr self, node_ptr n) {
  ErrorMgr_ptr errmgr = ErrorMgr_get(wff_env(self));
  char line_text[20];
  const int length = snprintf(line_text, sizeof(line_text), "\", line %d)",
                              ErrorMgr_failure_get_lineno(errmgr, n));
  if (length < 0 || length >= (int)sizeof(line_text)) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", "PrinterWffCore", __LINE__,
            "printer_wff_core_print_node");
    exit(5);
  }
  return wff_str(self, "FAILURE(\"") &&
         wff_str(self, ErrorMgr_failure_get_message(errmgr, n)) &&
         wff_str(self, line_text);
}

/* A word constant in the base of the option output_word_format. */
static int wff_word_constant(PrinterBase_ptr self, node_ptr n) {
  OptsHandler_ptr opts = OptsHandler_get(wff_env(self));
  core_assert(opts != NULL);
  return wff_str(self, WordNumber_to_based_string(WORD_NUMBER(node_get_left(n)),
                                                  get_output_word_format(opts),
                                                  node_get_type(n) == NUMBER_SIGNED_WORD));
}

/* word[w], signed word[w], or a list of bits as word1(b) :: ... */
static int wff_word(PrinterBase_ptr self, node_ptr n, int priority) {
  node_ptr width = node_get_left(n);
  if (wff_is_type(width, NUMBER)) {
    return wff_call(self, node_get_type(n) == UNSIGNED_WORD ? "word[" : "signed word[",
                    width, "]");
  }
  const boolean brackets = priority >= PREC_CONCAT;
  int ok = wff_open(self, brackets);
  for (node_ptr bits = width; ok && bits != Nil; bits = node_get_right(bits)) {
    ok = (bits == width || wff_str(self, " :: ")) && wff_str(self, "word1(") &&
         wff_node(self, node_get_left(bits), PREC_CONCAT) && wff_str(self, ")");
  }
  return ok && wff_close(self, brackets);
}

/* case c1 : v1; ... esac, one branch a line. */
static int wff_case(PrinterBase_ptr self, node_ptr n) {
  int ok = wff_str(self, "case\n");
  for (;;) {
    ok = ok && wff_node(self, wff_left(node_get_left(n)), 0) && wff_str(self, " : ") &&
         wff_node(self, wff_right(node_get_left(n)), 0) && wff_str(self, ";\n");
    node_ptr rest = node_get_right(n);
    if (wff_is_type(rest, CASE) || wff_is_type(rest, IFTHENELSE)) {
      n = rest;
      continue;
    }
    if (!wff_is_type(rest, FAILURE)) {
      ok = ok && wff_call(self, "TRUE : ", rest, ";\n");
    }
    break;
  }
  return ok && wff_str(self, "esac");
}

/* (( a ) S [lo,hi] ( b )) */
static int wff_bounded_binary(PrinterBase_ptr self, node_ptr n, const char* op) {
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return wff_call(self, "((", wff_left(l), ") ") && wff_str(self, op) &&
         wff_call2(self, " [", wff_left(r), ",", wff_right(r), "] (") &&
         wff_call(self, "", wff_right(l), "))");
}

/* EBF lo..hi e, with the parenthesis rule of precedence 8. */
static int wff_bounded_unary(PrinterBase_ptr self, node_ptr n, const char* op, int priority) {
  const boolean brackets = priority >= PREC_TEMPORAL;
  node_ptr r = node_get_right(n);
  return wff_open(self, brackets) && wff_str(self, op) &&
         wff_node(self, wff_left(r), PREC_TEMPORAL) && wff_str(self, "..") &&
         wff_node(self, wff_right(r), PREC_TEMPORAL) && wff_str(self, " ") &&
         wff_node(self, node_get_left(n), PREC_TEMPORAL) && wff_close(self, brackets);
}

/* G e, or G [lo,hi] e when bounded. */
static int wff_past_future(PrinterBase_ptr self, node_ptr n, const char* op,
                           const char* bounded_op, int priority) {
  node_ptr r = node_get_right(n);
  if (r == Nil) return wff_prefix(self, n, op, PREC_TEMPORAL, priority);
  return wff_call2(self, bounded_op, wff_left(r), ",", wff_right(r), "] ") &&
         wff_node(self, node_get_left(n), 0);
}

/* E [ a U b ] and the like. The brackets delimit the form, which reads as
   one operand anywhere: it takes no parentheses of its own (inside the
   brackets they would not read back). */
static int wff_path(PrinterBase_ptr self, node_ptr n, const char* quantifier,
                    const char* op) {
  return wff_str(self, quantifier) && wff_str(self, " [ ") &&
         wff_infix_operands(self, n, op, PREC_TEMPORAL) && wff_str(self, " ] ");
}

/* E [ a BU lo..hi b ] */
static int wff_bounded_path(PrinterBase_ptr self, node_ptr n, const char* quantifier) {
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return wff_str(self, quantifier) && wff_str(self, " [ ") &&
         wff_node(self, wff_left(l), PREC_TEMPORAL) && wff_str(self, " BU ") &&
         wff_node(self, wff_left(r), PREC_TEMPORAL) && wff_str(self, "..") &&
         wff_node(self, wff_right(r), PREC_TEMPORAL) && wff_str(self, " ") &&
         wff_node(self, wff_right(l), PREC_TEMPORAL) && wff_str(self, " ] ");
}

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

int printer_wff_core_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  if (n == Nil) return 1;
  if (printer_base_is_no_value(n)) return wff_str(self, "*no value*");

  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);

  switch (node_get_type(n)) {
    case CONSTANTS: return wff_call(self, "CONSTANTS ", l, ";");
    case ATTIME: return wff_call(self, "@", r, "{") && wff_call(self, "", l, "}");
    case FAILURE: return wff_failure(self, n);
    case CONTEXT:
      return wff_node(self, r, 0) && (l == Nil || wff_call(self, " IN ", l, ""));

    case EU: return wff_path(self, n, "E", "U");
    case AU: return wff_path(self, n, "A", "U");
    case EBU: return wff_bounded_path(self, n, "E");
    case ABU: return wff_bounded_path(self, n, "A");
    case MINU: return wff_path(self, n, "MIN", ",");
    case MAXU: return wff_path(self, n, "MAX", ",");

    case VAR: return wff_prefix(self, n, "VAR ", PREC_TEMPORAL, priority);
    case IVAR: return wff_prefix(self, n, "IVAR ", PREC_TEMPORAL, priority);
    case BOOLEAN: return wff_str(self, "boolean");
    case ARRAY: return wff_node(self, l, 0) && wff_call(self, "[", r, "]");
    case SCALAR: return wff_call(self, "{", l, "}");
    case CONS: return wff_node(self, l, 0) && (r == Nil || wff_call(self, ", ", r, ""));
    case EQDEF: return wff_infix(self, n, ":=", PREC_EQDEF, priority, false);
    case TWODOTS: return wff_infix(self, n, "..", PREC_TWODOTS, priority, false);
    case FALSEEXP: return wff_str(self, "FALSE");
    case TRUEEXP: return wff_str(self, "TRUE");
    case SELF: return wff_str(self, "self");
    case CASE: return wff_case(self, n);
    case IFTHENELSE:
      return wff_call2(self, " (", wff_left(l), " ? ", wff_right(l), " : ") &&
             wff_call(self, "", r, ") ");

    case ATOM:
      return wff_str(self, wff_string_text(l)) &&
             (r == Nil || printer_base_print_formatted(self, "_%d", NODE_TO_INT(r)));
    case NUMBER: return printer_base_print_formatted(self, "%d", NODE_TO_INT(l));

    case IMPLIES: return wff_infix(self, n, "->", PREC_IMPLIES, priority, true);
    case IFF: return wff_infix(self, n, "<->", PREC_IMPLIES, priority, true);
    case XOR: return wff_infix(self, n, "xor", PREC_IMPLIES, priority, true);
    case XNOR: return wff_infix(self, n, "xnor", PREC_IMPLIES, priority, true);
    case OR: return wff_infix(self, n, "|", PREC_OR, priority, true);
    case AND:
      if (l == Nil && r == Nil) return wff_str(self, "TRUE");
      if (l == Nil) return wff_node(self, r, 0);
      if (r == Nil) return wff_node(self, l, 0);
      return wff_infix(self, n, "&", PREC_AND, priority, true);
    case NOT: return wff_prefix(self, n, "!", PREC_UNARY, priority);

    case EX: return wff_prefix(self, n, "EX ", PREC_TEMPORAL, priority);
    case AX: return wff_prefix(self, n, "AX ", PREC_TEMPORAL, priority);
    case EF: return wff_prefix(self, n, "EF ", PREC_TEMPORAL, priority);
    case AF: return wff_prefix(self, n, "AF ", PREC_TEMPORAL, priority);
    case EG: return wff_prefix(self, n, "EG ", PREC_TEMPORAL, priority);
    case AG: return wff_prefix(self, n, "AG ", PREC_TEMPORAL, priority);

    case SINCE: return wff_infix(self, n, "S", PREC_TEMPORAL, priority, true);
    case UNTIL: return wff_infix(self, n, "U", PREC_TEMPORAL, priority, true);
    case TRIGGERED: return wff_infix(self, n, "T", PREC_TEMPORAL, priority, true);
    case RELEASES: return wff_infix(self, n, "V", PREC_TEMPORAL, priority, true);
    case BOUNDED_SINCE: return wff_bounded_binary(self, n, "S");
    case BOUNDED_UNTIL: return wff_bounded_binary(self, n, "U");

    case EBF: return wff_bounded_unary(self, n, "EBF ", priority);
    case EBG: return wff_bounded_unary(self, n, "EBG ", priority);
    case ABF: return wff_bounded_unary(self, n, "ABF ", priority);
    case ABG: return wff_bounded_unary(self, n, "ABG ", priority);

    case OP_NEXT: return wff_prefix(self, n, " X ", PREC_TEMPORAL, priority);
    case OP_PREC: return wff_prefix(self, n, " Y ", PREC_TEMPORAL, priority);
    case OP_NOTPRECNOT: return wff_prefix(self, n, " Z ", PREC_TEMPORAL, priority);
    case OP_GLOBAL: return wff_past_future(self, n, " G ", " G [", priority);
    case OP_FUTURE: return wff_past_future(self, n, " F ", " F [", priority);
    case OP_HISTORICAL: return wff_past_future(self, n, " H ", " H [", priority);
    case OP_ONCE: return wff_past_future(self, n, " O ", " O [", priority);

    case EQUAL: return wff_infix(self, n, "=", PREC_RELATION, priority, false);
    case NOTEQUAL: return wff_infix(self, n, "!=", PREC_RELATION, priority, false);
    case LT: return wff_infix(self, n, "<", PREC_RELATION, priority, false);
    case GT: return wff_infix(self, n, ">", PREC_RELATION, priority, false);
    case LE: return wff_infix(self, n, "<=", PREC_RELATION, priority, false);
    case GE: return wff_infix(self, n, ">=", PREC_RELATION, priority, false);
    case UNION: return wff_infix(self, n, "union", PREC_UNION, priority, false);
    case SETIN: return wff_infix(self, n, "in", PREC_SETIN, priority, false);
    case MOD: return wff_infix(self, n, "mod", PREC_MOD, priority, false);
    case PLUS:
      if (r == Nil) return wff_prefix(self, n, "+", PREC_UNARY, priority);
      return wff_infix(self, n, "+", PREC_SUM, priority, false);
    case MINUS:
      if (r == Nil) return wff_prefix(self, n, "-", PREC_UNARY, priority);
      return wff_infix(self, n, "-", PREC_SUM, priority, false);
    case TIMES: return wff_infix(self, n, "*", PREC_PRODUCT, priority, false);
    case DIVIDE: return wff_infix(self, n, "/", PREC_PRODUCT, priority, false);
    case UMINUS: {
      /* An operand that prints with a sign of its own (a negative number or
         signed word constant) goes in parentheses: "--" starts a comment,
         and "-" takes no signed operand. */
      const boolean negative = (wff_is_type(l, NUMBER_SIGNED_WORD) &&
                                WordNumber_get_sign(WORD_NUMBER(node_get_left(l)))) ||
                               (wff_is_type(l, NUMBER) && NODE_TO_INT(node_get_left(l)) < 0);
      if (negative) {
        const boolean brackets = priority >= PREC_UNARY;
        return wff_open(self, brackets) && wff_call(self, "-(", l, ")") && wff_close(self, brackets);
      }
      return wff_prefix(self, n, "-", PREC_UNARY, priority);
    }

    case NEXT: return wff_call(self, "next(", l, ")");
    case SMALLINIT: return wff_call(self, "init(", l, ")");
    case DOT:
      if (l == Nil) return wff_node(self, r, 0);
      return wff_node(self, l, 0) && wff_call(self, ".", r, "");
    case BIT:
      return wff_node(self, l, 0) && printer_base_print_formatted(self, ".%d", NODE_TO_INT(r));
    case UNSIGNED_WORD:
    case SIGNED_WORD: return wff_word(self, n, priority);
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: return wff_word_constant(self, n);
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP: return wff_str(self, wff_string_text(l));

    case LSHIFT: return wff_infix(self, n, "<<", PREC_SHIFT, priority, false);
    case RSHIFT: return wff_infix(self, n, ">>", PREC_SHIFT, priority, false);
    case LROTATE: return wff_infix(self, n, "<<<", PREC_SHIFT, priority, false);
    case RROTATE: return wff_infix(self, n, ">>>", PREC_SHIFT, priority, false);
    case BIT_SELECTION:
      return wff_node(self, l, PREC_BIT_SELECTION) &&
             wff_call2(self, "[", wff_left(r), " : ", wff_right(r), "]");
    case CONCATENATION: return wff_infix(self, n, "::", PREC_CONCAT, priority, false);

    case CAST_BOOL: return wff_call(self, "bool(", l, ")");
    case CAST_WORD1: return wff_call(self, "word1(", l, ")");
    case CAST_SIGNED: return wff_call(self, "signed(", l, ")");
    case CAST_UNSIGNED: return wff_call(self, "unsigned(", l, ")");
    case EXTEND: return wff_call2(self, "extend(", l, " , ", r, ")");
    case WAREAD: return wff_call2(self, "READ(", l, ", ", r, ")");
    case WAWRITE:
      return wff_call2(self, "WRITE(", l, ", ", wff_left(r), ", ") &&
             wff_call(self, "", wff_right(r), ")");
    case UWCONST: return wff_call2(self, "uwconst(", l, ", ", r, ")");
    case SWCONST: return wff_call2(self, "swconst(", l, ", ", r, ")");
    case WRESIZE: return wff_call2(self, "resize(", l, ", ", r, ")");
    case WSIZEOF: return wff_call(self, "sizeof(", l, ")");
    case CAST_TOINT: return wff_call(self, "toint(", l, ")");
    case COUNT: return wff_call(self, "count(", l, ")");
    case TYPEOF: return wff_call(self, "typeof(", l, ")");
    case ARRAY_DEF: return wff_call(self, "[", l, "]");
    case ITYPE: return wff_node(self, l, 0);
    case WORDARRAY_TYPE: return wff_call2(self, "array word[", l, "] of ", r, "");
    case CONST_ARRAY: return wff_call2(self, "CONSTARRAY(", l, ", ", r, ")");
    case CAST_TO_UNSIGNED_WORD: return wff_call2(self, "unsigned word[", r, "](", l, ")");

    /* INTERNAL_ARRAY_STRUCT needs the array-structure accessors of the
       model compiler, which this build does not have: it is reported like
       the types that have no infix form. */
    default:
      node_pkg_report_error(EnvObject_get_environment(ENV_OBJECT(self)), true,
                            "printer_wff_core_print_node: not supported type = %d",
                            node_get_type(n));
  }
}
