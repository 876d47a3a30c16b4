/* The expression walker shared by the C and Python printers. */
#include "rv/core/codegen/printers/CodePrinterWalker.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"

/* ---------------------------------------------------------------------- */
/* Building blocks                                                         */

namespace {

/* Threshold above which a context parenthesises the form; a form that is
   never parenthesised has NEVER, one that always is ALWAYS. */
const int NEVER = 1000;
const int ALWAYS = -1;

inline node_ptr cp_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
inline node_ptr cp_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }
inline boolean cp_is_type(node_ptr n, int type) { return n != Nil && node_get_type(n) == type; }

inline KavloEnv_ptr cp_env(PrinterBase_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

inline int cp_str(PrinterBase_ptr self, const char* text)
{
  return printer_base_print_string(self, text);
}

inline int cp_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  return printer_base_print_or_delegate(self, n, priority);
}

/* Formats into a buffer of the given size; a text that does not fit ends
   the process. */
std::string cp_format(const CodePrinterDialect& d, int size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
std::string cp_format(const CodePrinterDialect& d, int size, const char* fmt, ...)
{
  std::string buffer((size_t)size, '\0');
  va_list args;
  va_start(args, fmt);
  const int length = vsnprintf(&buffer[0], (size_t)size, fmt, args);
  va_end(args);
  if (length < 0) {
    fprintf(stderr, "%s:%d:%s: Error in buffer writing", d.source, __LINE__,
            d.print_node_name);
    exit(5);
  }
  if (length >= size) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", d.source, __LINE__,
            d.print_node_name);
    exit(5);
  }
  buffer.resize((size_t)length);
  return buffer;
}

/* The form between "(" and ")" when the context's precedence is above the
   threshold. */
template <typename Body>
int cp_bracketed(PrinterBase_ptr self, int priority, int threshold, Body body)
{
  const boolean brackets = priority > threshold;
  return (!brackets || cp_str(self, "(")) && body() && (!brackets || cp_str(self, ")"));
}

/* l op r with both operands at the operator's precedence. */
int cp_infix(PrinterBase_ptr self, node_ptr n, const char* op, int prec, int priority,
             int threshold)
{
  return cp_bracketed(self, priority, threshold, [&] {
    return cp_node(self, node_get_left(n), prec) && cp_str(self, op) &&
           cp_node(self, node_get_right(n), prec);
  });
}

/* op l, l at the operator's precedence. */
int cp_prefix(PrinterBase_ptr self, node_ptr n, const char* op, int prec, int priority,
              int threshold)
{
  return cp_bracketed(self, priority, threshold,
                      [&] { return cp_str(self, op) && cp_node(self, node_get_left(n), prec); });
}

/* head a tail, a at precedence 0. */
int cp_call(PrinterBase_ptr self, const char* head, node_ptr a, const char* tail)
{
  return cp_str(self, head) && cp_node(self, a, 0) && cp_str(self, tail);
}

/* head a sep b tail, both at precedence 0. */
int cp_call2(PrinterBase_ptr self, const char* head, node_ptr a, const char* sep, node_ptr b,
             const char* tail)
{
  return cp_str(self, head) && cp_node(self, a, 0) && cp_str(self, sep) && cp_node(self, b, 0) &&
         cp_str(self, tail);
}

const char* cp_string_text(node_ptr n)
{
  return n != Nil ? UStringMgr_get_string_text((UString_ptr)n) : "";
}

/* G e, or G [lo,hi] e when bounded. */
int cp_past_future(PrinterBase_ptr self, node_ptr n, const char* op, const char* bounded_op,
                   int priority)
{
  node_ptr r = node_get_right(n);
  if (r == Nil) return cp_prefix(self, n, op, 8, priority, 7);
  return cp_call2(self, bounded_op, cp_left(r), ",", cp_right(r), "] ") &&
         cp_node(self, node_get_left(n), 0);
}

/* E [ a U b ] */
int cp_path(PrinterBase_ptr self, node_ptr n, const char* quantifier, const char* op)
{
  return cp_str(self, quantifier) && cp_str(self, " [ ") && cp_node(self, node_get_left(n), 8) &&
         cp_str(self, op) && cp_node(self, node_get_right(n), 8) && cp_str(self, " ] ");
}

/* E [ a BU lo..hi b ] */
int cp_bounded_path(PrinterBase_ptr self, node_ptr n, const char* quantifier)
{
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return cp_str(self, quantifier) && cp_str(self, " [ ") && cp_node(self, cp_left(l), 8) &&
         cp_str(self, " BU ") && cp_node(self, cp_left(r), 8) && cp_str(self, "..") &&
         cp_node(self, cp_right(r), 8) && cp_str(self, " ") && cp_node(self, cp_right(l), 8) &&
         cp_str(self, " ] ");
}

/* EBF lo..hi e */
int cp_bounded_unary(PrinterBase_ptr self, node_ptr n, const char* op, int priority)
{
  node_ptr r = node_get_right(n);
  return cp_bracketed(self, priority, 7, [&] {
    return cp_str(self, op) && cp_node(self, cp_left(r), 8) && cp_str(self, "..") &&
           cp_node(self, cp_right(r), 8) && cp_str(self, " ") &&
           cp_node(self, node_get_left(n), 8);
  });
}

/* (( a ) S [lo,hi] ( b )) */
int cp_bounded_binary(PrinterBase_ptr self, node_ptr n, const char* op)
{
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return cp_call(self, "((", cp_left(l), ") ") && cp_str(self, op) &&
         cp_call2(self, " [", cp_left(r), ",", cp_right(r), "] (") &&
         cp_call(self, "", cp_right(l), "))");
}

/* case c1 : v1; ... esac, one branch a line. */
int cp_case(PrinterBase_ptr self, node_ptr n)
{
  int ok = cp_str(self, "case\n");
  for (;;) {
    ok = ok && cp_node(self, cp_left(node_get_left(n)), 0) && cp_str(self, " : ") &&
         cp_node(self, cp_right(node_get_left(n)), 0) && cp_str(self, ";\n");
    node_ptr rest = node_get_right(n);
    if (cp_is_type(rest, CASE) || cp_is_type(rest, IFTHENELSE)) {
      n = rest;
      continue;
    }
    if (!cp_is_type(rest, FAILURE)) ok = ok && cp_call(self, "TRUE : ", rest, ";\n");
    break;
  }
  return ok && cp_str(self, "esac");
}

/* A word constant's value followed by the dialect's suffix. */
int cp_word_constant(PrinterBase_ptr self, const CodePrinterDialect& d, node_ptr n)
{
  WordNumber_ptr word = WORD_NUMBER(node_get_left(n));
  const int size = WordNumber_get_width(word) + 20;
  if (node_get_type(n) == NUMBER_SIGNED_WORD) {
    const long long value = (long long)WordNumber_get_signed_value(word);
    return cp_str(self, cp_format(d, size, "%lld%s", value, d.signed_suffix).c_str());
  }
  const unsigned long long value = (unsigned long long)WordNumber_get_unsigned_value(word);
  return cp_str(self, cp_format(d, size, "%llu%s", value, d.unsigned_suffix).c_str());
}

/* word[w], signed word[w], or a list of bits as word1(b) :: ... */
int cp_word(PrinterBase_ptr self, node_ptr n, int priority)
{
  node_ptr width = node_get_left(n);
  if (cp_is_type(width, NUMBER)) {
    return cp_call(self, node_get_type(n) == UNSIGNED_WORD ? "word[" : "signed word[", width, "]");
  }
  return cp_bracketed(self, priority, 15, [&] {
    int ok = 1;
    for (node_ptr bits = width; ok && bits != Nil; bits = node_get_right(bits)) {
      ok = (bits == width || cp_str(self, " :: ")) && cp_str(self, "word1(") &&
           cp_node(self, node_get_left(bits), 16) && cp_str(self, ")");
    }
    return ok;
  });
}

/* FAILURE("message", line N) */
int cp_failure(PrinterBase_ptr self, const CodePrinterDialect& d, node_ptr n)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(cp_env(self));
  const std::string line = cp_format(d, 20, "\", line %d)", ErrorMgr_failure_get_lineno(errmgr, n));
  return cp_str(self, "FAILURE(\"") && cp_str(self, ErrorMgr_failure_get_message(errmgr, n)) &&
         cp_str(self, line.c_str());
}

/* INTERNAL_ARRAY_STRUCT(typeof(type), [lo,hi], e_hi, ..., e_lo) */
int cp_array_struct(PrinterBase_ptr self, const CodePrinterDialect& d, node_ptr n)
{
  SymbType_ptr type = CompileFlatten_array_struct_get_type(n);
  const int lower = CompileFlatten_array_struct_get_lower(n);
  const int upper = CompileFlatten_array_struct_get_upper(n);
  node_ptr* elements = CompileFlatten_array_struct_get_elements(n);
  int ok = cp_str(self, "INTERNAL_ARRAY_STRUCT(");
  if (type != NULL) {
    /* The type is printed by the environment's own printer, not through
       this printer's master, which is busy with this node. */
    char* text = SymbType_sprint(type, MasterPrinter_get(cp_env(self)));
    ok = ok && cp_str(self, "typeof(") && cp_str(self, text) && cp_str(self, "), ");
    Mem_free(text);
  } else {
    ok = ok && cp_str(self, "Nil, ");
  }
  ok = ok && cp_str(self, cp_format(d, 100, "[%d,%d]", lower, upper).c_str());
  for (int i = upper - lower; ok && i >= 0; --i) {
    ok = cp_str(self, ", ") && cp_node(self, elements[i], 0);
  }
  return ok && cp_str(self, ")");
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

int code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority,
                            const CodePrinterDialect& d)
{
  if (n == Nil) return 1;
  if (printer_base_is_no_value(n)) return cp_str(self, "*no value*");

  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);

  switch (node_get_type(n)) {
    case IMPLIES: return cp_infix(self, n, " -> ", 4, priority, ALWAYS);
    case IFF: return cp_infix(self, n, " <-> ", 4, priority, ALWAYS);
    case XOR: return cp_infix(self, n, " xor ", 4, priority, ALWAYS);
    case XNOR: return cp_infix(self, n, " xnor ", 4, priority, ALWAYS);
    case OR: return cp_infix(self, n, d.or_op, 5, priority, ALWAYS);
    case AND:
      if (l == Nil && r == Nil) return cp_str(self, d.true_text);
      if (l == Nil) return cp_node(self, r, 0);
      if (r == Nil) return cp_node(self, l, 0);
      return cp_infix(self, n, d.and_op, 6, priority, ALWAYS);
    case NOT: return cp_prefix(self, n, d.not_op, 17, priority, d.not_threshold);

    case EQUAL: return cp_infix(self, n, " == ", 9, priority, 8);
    case NOTEQUAL: return cp_infix(self, n, " != ", 9, priority, 8);
    case LT: return cp_infix(self, n, " < ", 9, priority, 8);
    case GT: return cp_infix(self, n, " > ", 9, priority, 8);
    case LE: return cp_infix(self, n, " <= ", 9, priority, 8);
    case GE: return cp_infix(self, n, " >= ", 9, priority, 8);
    case SETIN: return cp_infix(self, n, " in ", 10, priority, 9);
    case UNION: return cp_infix(self, n, " union ", 11, priority, 10);
    case LSHIFT: return cp_infix(self, n, " << ", 12, priority, 11);
    case RSHIFT: return cp_infix(self, n, " >> ", 12, priority, 11);
    case LROTATE: return cp_infix(self, n, " <<< ", 12, priority, 11);
    case RROTATE: return cp_infix(self, n, " >>> ", 12, priority, 11);
    case PLUS:
      if (r == Nil) return cp_prefix(self, n, "+", 17, priority, 16);
      return cp_infix(self, n, " + ", 13, priority, 12);
    case MINUS:
      if (r == Nil) return cp_prefix(self, n, "-", 17, priority, 16);
      return cp_infix(self, n, " - ", 13, priority, 12);
    case MOD: return cp_infix(self, n, " % ", d.mod_precedence, priority, 13);
    case TIMES: return cp_infix(self, n, " * ", 15, priority, 14);
    case DIVIDE: return cp_infix(self, n, " / ", 15, priority, 14);
    case UMINUS: {
      const boolean negative =
          cp_is_type(l, NUMBER_SIGNED_WORD) && WordNumber_get_sign(WORD_NUMBER(node_get_left(l)));
      return cp_prefix(self, n, negative ? "- " : "-", 17, priority, 16);
    }
    case CONCATENATION: return cp_infix(self, n, " :: ", 16, priority, 15);
    case EQDEF: return cp_infix(self, n, " := ", 1, priority, 0);
    case TWODOTS: return cp_infix(self, n, " .. ", 3, priority, 2);

    case SINCE: return cp_infix(self, n, " S ", 8, priority, ALWAYS);
    case UNTIL: return cp_infix(self, n, " U ", 8, priority, ALWAYS);
    case TRIGGERED: return cp_infix(self, n, " T ", 8, priority, ALWAYS);
    case RELEASES: return cp_infix(self, n, " V ", 8, priority, ALWAYS);

    case EX: return cp_prefix(self, n, "EX ", 8, priority, 7);
    case AX: return cp_prefix(self, n, "AX ", 8, priority, 7);
    case EF: return cp_prefix(self, n, "EF ", 8, priority, 7);
    case AF: return cp_prefix(self, n, "AF ", 8, priority, 7);
    case EG: return cp_prefix(self, n, "EG ", 8, priority, 7);
    case AG: return cp_prefix(self, n, "AG ", 8, priority, 7);
    case OP_NEXT: return cp_prefix(self, n, " X ", 8, priority, 7);
    case OP_PREC: return cp_prefix(self, n, " Y ", 8, priority, 7);
    case OP_NOTPRECNOT: return cp_prefix(self, n, " Z ", 8, priority, 7);
    case OP_GLOBAL: return cp_past_future(self, n, " G ", " G [", priority);
    case OP_FUTURE: return cp_past_future(self, n, " F ", " F [", priority);
    case OP_HISTORICAL: return cp_past_future(self, n, " H ", " H [", priority);
    case OP_ONCE: return cp_past_future(self, n, " O ", " O [", priority);

    case EU: return cp_path(self, n, "E", " U ");
    case AU: return cp_path(self, n, "A", " U ");
    case EBU: return cp_bounded_path(self, n, "E");
    case ABU: return cp_bounded_path(self, n, "A");
    case EBF: return cp_bounded_unary(self, n, "EBF ", priority);
    case EBG: return cp_bounded_unary(self, n, "EBG ", priority);
    case ABF: return cp_bounded_unary(self, n, "ABF ", priority);
    case ABG: return cp_bounded_unary(self, n, "ABG ", priority);
    case MINU: return cp_path(self, n, "MIN", " , ");
    case MAXU: return cp_path(self, n, "MAX", " , ");
    case BOUNDED_SINCE: return cp_bounded_binary(self, n, "S");
    case BOUNDED_UNTIL: return cp_bounded_binary(self, n, "U");

    case VAR: return cp_prefix(self, n, "VAR ", 8, priority, 7);
    case IVAR: return cp_prefix(self, n, "IVAR ", 8, priority, 7);
    case NEXT: return cp_call(self, "next(", l, ")");
    case SMALLINIT: return cp_call(self, "init(", l, ")");

    case CAST_BOOL: return cp_call(self, "bool(", l, ")");
    case CAST_WORD1: return cp_call(self, "word1(", l, ")");
    case CAST_SIGNED: return cp_call(self, "signed(", l, ")");
    case CAST_UNSIGNED: return cp_call(self, "unsigned(", l, ")");
    case EXTEND: return cp_call2(self, "extend(", l, " , ", r, ")");
    case WSIZEOF: return cp_call(self, "sizeof(", l, ")");
    case CAST_TOINT: return cp_call(self, "toint(", l, ")");
    case COUNT: return cp_call(self, "count(", l, ")");
    case TYPEOF: return cp_call(self, "typeof(", l, ")");
    case WAREAD: return cp_call2(self, "READ(", l, ", ", r, ")");
    case WAWRITE:
      return cp_call2(self, "WRITE(", l, ", ", cp_left(r), ", ") &&
             cp_call(self, "", cp_right(r), ")");
    case UWCONST: return cp_call2(self, "uwconst(", l, ", ", r, ")");
    case SWCONST: return cp_call2(self, "swconst(", l, ", ", r, ")");
    case WRESIZE: return cp_call2(self, "resize(", l, ", ", r, ")");
    case CONST_ARRAY: return cp_call2(self, "CONSTARRAY(", l, ", ", r, ")");
    case CAST_TO_UNSIGNED_WORD: return cp_call2(self, "unsigned word[", r, "](", l, ")");
    case BIT_SELECTION:
      return cp_node(self, l, 18) && cp_call2(self, "[", cp_left(r), " : ", cp_right(r), "]");

    case IFTHENELSE:
      return cp_call2(self, " (", cp_left(l), " ? ", cp_right(l), " : ") &&
             cp_call(self, "", r, ") ");
    case CASE: return cp_case(self, n);
    case CONTEXT: return cp_node(self, r, 0) && (l == Nil || cp_call(self, " IN ", l, ""));
    case CONS: return cp_node(self, l, 0) && (r == Nil || cp_call(self, ", ", r, ""));
    case ARRAY: return cp_node(self, l, 0) && cp_call(self, "[", r, "]");
    case ARRAY_DEF: return cp_call(self, "[", l, "]");
    case WORDARRAY_TYPE: return cp_call2(self, "array word[", l, "] of ", r, "");
    case SCALAR: return cp_call(self, "{", l, "}");
    case ATTIME: return cp_call(self, "@", r, "{") && cp_call(self, "", l, "}");
    case CONSTANTS: return cp_call(self, "CONSTANTS ", l, ";");

    case BOOLEAN: return cp_str(self, "boolean");
    case TRUEEXP: return cp_str(self, d.true_text);
    case FALSEEXP: return cp_str(self, d.false_text);
    case SELF: return cp_str(self, "self");
    case ATOM:
      return cp_str(self, cp_string_text(l)) &&
             (r == Nil || printer_base_print_formatted(self, "_%d", NODE_TO_INT(r)));
    case NUMBER: return printer_base_print_formatted(self, "%d", NODE_TO_INT(l));
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: return cp_word_constant(self, d, n);
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP: return cp_str(self, cp_string_text(l));

    case DOT: {
      d.log_dot(cp_env(self), n);
      if (l == Nil) return cp_node(self, r, 0);
      return cp_node(self, l, 0) && cp_str(self, "_") && cp_node(self, r, 0);
    }
    case BIT:
      return cp_node(self, l, 0) &&
             cp_str(self, cp_format(d, 30, ".%d", NODE_TO_INT(r)).c_str());
    case UNSIGNED_WORD:
    case SIGNED_WORD: return cp_word(self, n, priority);
    case ITYPE: return cp_node(self, l, 0);
    case FAILURE: return cp_failure(self, d, n);
    case INTERNAL_ARRAY_STRUCT: return cp_array_struct(self, d, n);

    default:
      ErrorMgr_internal_error(ErrorMgr_get(cp_env(self)),
                              "%s: not supported type = %d", d.print_node_name,
                              node_get_type(n));
  }
}
