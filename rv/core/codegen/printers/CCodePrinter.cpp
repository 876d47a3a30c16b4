/* The C expression printer of the monitor code generators. */
#include "rv/core/codegen/printers/CCodePrinter.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"

typedef struct CCodePrinter_TAG {
  PrinterBase __parent__;
} CCodePrinter;

static void c_code_printer_finalize(Object_ptr object, void* dummy);

CCodePrinter_ptr CCodePrinter_create(const KavloEnv_ptr env, const char* name)
{
  CCodePrinter_ptr self = ALLOC(CCodePrinter, 1);
  C_CODE_PRINTER_CHECK_INSTANCE(self);
  printer_base_init(PRINTER_BASE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                    KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->finalize = c_code_printer_finalize;
  PRINTER_BASE(self)->print_node = c_code_printer_print_node;
  return self;
}

void CCodePrinter_destroy(CCodePrinter_ptr self)
{
  C_CODE_PRINTER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void c_code_printer_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  printer_base_deinit(PRINTER_BASE(object));
  Mem_free(object);
}

/* ---------------------------------------------------------------------- */
/* Building blocks                                                         */

namespace {

/* Threshold above which a context parenthesises the form; a form that is
   never parenthesised has NEVER, one that always is ALWAYS. */
const int NEVER = 1000;
const int ALWAYS = -1;

inline node_ptr c_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
inline node_ptr c_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }
inline boolean c_is_type(node_ptr n, int type) { return n != Nil && node_get_type(n) == type; }

inline KavloEnv_ptr c_env(PrinterBase_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

inline int c_str(PrinterBase_ptr self, const char* text)
{
  return printer_base_print_string(self, text);
}

inline int c_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  return printer_base_print_or_delegate(self, n, priority);
}

/* Formats into a buffer of the given size; a text that does not fit ends
   the process. */
std::string c_format(int size, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string c_format(int size, const char* fmt, ...)
{
  std::string buffer((size_t)size, '\0');
  va_list args;
  va_start(args, fmt);
  const int length = vsnprintf(&buffer[0], (size_t)size, fmt, args);
  va_end(args);
  if (length < 0) {
    fprintf(stderr, "%s:%d:%s: Error in buffer writing", "core/codegen/printers/CCodePrinter", __LINE__,
            "c_code_printer_print_node");
    exit(5);
  }
  if (length >= size) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", "core/codegen/printers/CCodePrinter", __LINE__,
            "c_code_printer_print_node");
    exit(5);
  }
  buffer.resize((size_t)length);
  return buffer;
}

/* The form between "(" and ")" when the context's precedence is above the
   threshold. */
template <typename Body>
int c_bracketed(PrinterBase_ptr self, int priority, int threshold, Body body)
{
  const boolean brackets = priority > threshold;
  return (!brackets || c_str(self, "(")) && body() && (!brackets || c_str(self, ")"));
}

/* l op r with both operands at the operator's precedence. */
int c_infix(PrinterBase_ptr self, node_ptr n, const char* op, int prec, int priority,
             int threshold)
{
  return c_bracketed(self, priority, threshold, [&] {
    return c_node(self, node_get_left(n), prec) && c_str(self, op) &&
           c_node(self, node_get_right(n), prec);
  });
}

/* op l, l at the operator's precedence. */
int c_prefix(PrinterBase_ptr self, node_ptr n, const char* op, int prec, int priority,
              int threshold)
{
  return c_bracketed(self, priority, threshold,
                      [&] { return c_str(self, op) && c_node(self, node_get_left(n), prec); });
}

/* head a tail, a at precedence 0. */
int c_call(PrinterBase_ptr self, const char* head, node_ptr a, const char* tail)
{
  return c_str(self, head) && c_node(self, a, 0) && c_str(self, tail);
}

/* head a sep b tail, both at precedence 0. */
int c_call2(PrinterBase_ptr self, const char* head, node_ptr a, const char* sep, node_ptr b,
             const char* tail)
{
  return c_str(self, head) && c_node(self, a, 0) && c_str(self, sep) && c_node(self, b, 0) &&
         c_str(self, tail);
}

const char* c_string_text(node_ptr n)
{
  return n != Nil ? UStringMgr_get_string_text((UString_ptr)n) : "";
}

/* G e, or G [lo,hi] e when bounded. */
int c_past_future(PrinterBase_ptr self, node_ptr n, const char* op, const char* bounded_op,
                   int priority)
{
  node_ptr r = node_get_right(n);
  if (r == Nil) return c_prefix(self, n, op, 8, priority, 7);
  return c_call2(self, bounded_op, c_left(r), ",", c_right(r), "] ") &&
         c_node(self, node_get_left(n), 0);
}

/* E [ a U b ] */
int c_path(PrinterBase_ptr self, node_ptr n, const char* quantifier, const char* op)
{
  return c_str(self, quantifier) && c_str(self, " [ ") && c_node(self, node_get_left(n), 8) &&
         c_str(self, op) && c_node(self, node_get_right(n), 8) && c_str(self, " ] ");
}

/* E [ a BU lo..hi b ] */
int c_bounded_path(PrinterBase_ptr self, node_ptr n, const char* quantifier)
{
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return c_str(self, quantifier) && c_str(self, " [ ") && c_node(self, c_left(l), 8) &&
         c_str(self, " BU ") && c_node(self, c_left(r), 8) && c_str(self, "..") &&
         c_node(self, c_right(r), 8) && c_str(self, " ") && c_node(self, c_right(l), 8) &&
         c_str(self, " ] ");
}

/* EBF lo..hi e */
int c_bounded_unary(PrinterBase_ptr self, node_ptr n, const char* op, int priority)
{
  node_ptr r = node_get_right(n);
  return c_bracketed(self, priority, 7, [&] {
    return c_str(self, op) && c_node(self, c_left(r), 8) && c_str(self, "..") &&
           c_node(self, c_right(r), 8) && c_str(self, " ") &&
           c_node(self, node_get_left(n), 8);
  });
}

/* (( a ) S [lo,hi] ( b )) */
int c_bounded_binary(PrinterBase_ptr self, node_ptr n, const char* op)
{
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return c_call(self, "((", c_left(l), ") ") && c_str(self, op) &&
         c_call2(self, " [", c_left(r), ",", c_right(r), "] (") &&
         c_call(self, "", c_right(l), "))");
}

/* case c1 : v1; ... esac, one branch a line. */
int c_case(PrinterBase_ptr self, node_ptr n)
{
  int ok = c_str(self, "case\n");
  for (;;) {
    ok = ok && c_node(self, c_left(node_get_left(n)), 0) && c_str(self, " : ") &&
         c_node(self, c_right(node_get_left(n)), 0) && c_str(self, ";\n");
    node_ptr rest = node_get_right(n);
    if (c_is_type(rest, CASE) || c_is_type(rest, IFTHENELSE)) {
      n = rest;
      continue;
    }
    if (!c_is_type(rest, FAILURE)) ok = ok && c_call(self, "TRUE : ", rest, ";\n");
    break;
  }
  return ok && c_str(self, "esac");
}

/* A word constant as a C literal of 64 bits. */
int c_word_constant(PrinterBase_ptr self, node_ptr n)
{
  WordNumber_ptr word = WORD_NUMBER(node_get_left(n));
  const int size = WordNumber_get_width(word) + 20;
  if (node_get_type(n) == NUMBER_SIGNED_WORD) {
    return c_str(self, c_format(size, "%lldLL", (long long)WordNumber_get_signed_value(word)).c_str());
  }
  return c_str(self,
                c_format(size, "%lluULL", (unsigned long long)WordNumber_get_unsigned_value(word)).c_str());
}

/* word[w], signed word[w], or a list of bits as word1(b) :: ... */
int c_word(PrinterBase_ptr self, node_ptr n, int priority)
{
  node_ptr width = node_get_left(n);
  if (c_is_type(width, NUMBER)) {
    return c_call(self, node_get_type(n) == UNSIGNED_WORD ? "word[" : "signed word[", width, "]");
  }
  return c_bracketed(self, priority, 15, [&] {
    int ok = 1;
    for (node_ptr bits = width; ok && bits != Nil; bits = node_get_right(bits)) {
      ok = (bits == width || c_str(self, " :: ")) && c_str(self, "word1(") &&
           c_node(self, node_get_left(bits), 16) && c_str(self, ")");
    }
    return ok;
  });
}

/* FAILURE("message", line N) */
int c_failure(PrinterBase_ptr self, node_ptr n)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(c_env(self));
  const std::string line = c_format(20, "\", line %d)", ErrorMgr_failure_get_lineno(errmgr, n));
  return c_str(self, "FAILURE(\"") && c_str(self, ErrorMgr_failure_get_message(errmgr, n)) &&
         c_str(self, line.c_str());
}

/* INTERNAL_ARRAY_STRUCT(typeof(type), [lo,hi], e_hi, ..., e_lo) */
int c_array_struct(PrinterBase_ptr self, node_ptr n)
{
  SymbType_ptr type = CompileFlatten_array_struct_get_type(n);
  const int lower = CompileFlatten_array_struct_get_lower(n);
  const int upper = CompileFlatten_array_struct_get_upper(n);
  node_ptr* elements = CompileFlatten_array_struct_get_elements(n);
  int ok = c_str(self, "INTERNAL_ARRAY_STRUCT(");
  if (type != NULL) {
    /* The type is printed by the environment's own printer, not through
       this printer's master, which is busy with this node. */
    char* text = SymbType_sprint(type, MasterPrinter_get(c_env(self)));
    ok = ok && c_str(self, "typeof(") && c_str(self, text) && c_str(self, "), ");
    Mem_free(text);
  } else {
    ok = ok && c_str(self, "Nil, ");
  }
  ok = ok && c_str(self, c_format(100, "[%d,%d]", lower, upper).c_str());
  for (int i = upper - lower; ok && i >= 0; --i) {
    ok = c_str(self, ", ") && c_node(self, elements[i], 0);
  }
  return ok && c_str(self, ")");
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

int c_code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  if (n == Nil) return 1;
  if (printer_base_is_no_value(n)) return c_str(self, "*no value*");

  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);

  switch (node_get_type(n)) {
    case IMPLIES: return c_infix(self, n, " -> ", 4, priority, ALWAYS);
    case IFF: return c_infix(self, n, " <-> ", 4, priority, ALWAYS);
    case XOR: return c_infix(self, n, " xor ", 4, priority, ALWAYS);
    case XNOR: return c_infix(self, n, " xnor ", 4, priority, ALWAYS);
    case OR: return c_infix(self, n, " || ", 5, priority, ALWAYS);
    case AND:
      if (l == Nil && r == Nil) return c_str(self, "TRUE");
      if (l == Nil) return c_node(self, r, 0);
      if (r == Nil) return c_node(self, l, 0);
      return c_infix(self, n, " && ", 6, priority, ALWAYS);
    case NOT: return c_prefix(self, n, "!", 17, priority, 16);

    case EQUAL: return c_infix(self, n, " == ", 9, priority, 8);
    case NOTEQUAL: return c_infix(self, n, " != ", 9, priority, 8);
    case LT: return c_infix(self, n, " < ", 9, priority, 8);
    case GT: return c_infix(self, n, " > ", 9, priority, 8);
    case LE: return c_infix(self, n, " <= ", 9, priority, 8);
    case GE: return c_infix(self, n, " >= ", 9, priority, 8);
    case SETIN: return c_infix(self, n, " in ", 10, priority, 9);
    case UNION: return c_infix(self, n, " union ", 11, priority, 10);
    case LSHIFT: return c_infix(self, n, " << ", 12, priority, 11);
    case RSHIFT: return c_infix(self, n, " >> ", 12, priority, 11);
    case LROTATE: return c_infix(self, n, " <<< ", 12, priority, 11);
    case RROTATE: return c_infix(self, n, " >>> ", 12, priority, 11);
    case PLUS:
      if (r == Nil) return c_prefix(self, n, "+", 17, priority, 16);
      return c_infix(self, n, " + ", 13, priority, 12);
    case MINUS:
      if (r == Nil) return c_prefix(self, n, "-", 17, priority, 16);
      return c_infix(self, n, " - ", 13, priority, 12);
    /* "%" binds as tightly as "*" and "/" in C: its operands are printed
       at their precedence, so that a product beside it keeps its
       parentheses. */
    case MOD: return c_infix(self, n, " % ", 15, priority, 13);
    case TIMES: return c_infix(self, n, " * ", 15, priority, 14);
    case DIVIDE: return c_infix(self, n, " / ", 15, priority, 14);
    case UMINUS: {
      const boolean negative =
          c_is_type(l, NUMBER_SIGNED_WORD) && WordNumber_get_sign(WORD_NUMBER(node_get_left(l)));
      return c_prefix(self, n, negative ? "- " : "-", 17, priority, 16);
    }
    case CONCATENATION: return c_infix(self, n, " :: ", 16, priority, 15);
    case EQDEF: return c_infix(self, n, " := ", 1, priority, 0);
    case TWODOTS: return c_infix(self, n, " .. ", 3, priority, 2);

    case SINCE: return c_infix(self, n, " S ", 8, priority, ALWAYS);
    case UNTIL: return c_infix(self, n, " U ", 8, priority, ALWAYS);
    case TRIGGERED: return c_infix(self, n, " T ", 8, priority, ALWAYS);
    case RELEASES: return c_infix(self, n, " V ", 8, priority, ALWAYS);

    case EX: return c_prefix(self, n, "EX ", 8, priority, 7);
    case AX: return c_prefix(self, n, "AX ", 8, priority, 7);
    case EF: return c_prefix(self, n, "EF ", 8, priority, 7);
    case AF: return c_prefix(self, n, "AF ", 8, priority, 7);
    case EG: return c_prefix(self, n, "EG ", 8, priority, 7);
    case AG: return c_prefix(self, n, "AG ", 8, priority, 7);
    case OP_NEXT: return c_prefix(self, n, " X ", 8, priority, 7);
    case OP_PREC: return c_prefix(self, n, " Y ", 8, priority, 7);
    case OP_NOTPRECNOT: return c_prefix(self, n, " Z ", 8, priority, 7);
    case OP_GLOBAL: return c_past_future(self, n, " G ", " G [", priority);
    case OP_FUTURE: return c_past_future(self, n, " F ", " F [", priority);
    case OP_HISTORICAL: return c_past_future(self, n, " H ", " H [", priority);
    case OP_ONCE: return c_past_future(self, n, " O ", " O [", priority);

    case EU: return c_path(self, n, "E", " U ");
    case AU: return c_path(self, n, "A", " U ");
    case EBU: return c_bounded_path(self, n, "E");
    case ABU: return c_bounded_path(self, n, "A");
    case EBF: return c_bounded_unary(self, n, "EBF ", priority);
    case EBG: return c_bounded_unary(self, n, "EBG ", priority);
    case ABF: return c_bounded_unary(self, n, "ABF ", priority);
    case ABG: return c_bounded_unary(self, n, "ABG ", priority);
    case MINU: return c_path(self, n, "MIN", " , ");
    case MAXU: return c_path(self, n, "MAX", " , ");
    case BOUNDED_SINCE: return c_bounded_binary(self, n, "S");
    case BOUNDED_UNTIL: return c_bounded_binary(self, n, "U");

    case VAR: return c_prefix(self, n, "VAR ", 8, priority, 7);
    case IVAR: return c_prefix(self, n, "IVAR ", 8, priority, 7);
    case NEXT: return c_call(self, "next(", l, ")");
    case SMALLINIT: return c_call(self, "init(", l, ")");

    case CAST_BOOL: return c_call(self, "bool(", l, ")");
    case CAST_WORD1: return c_call(self, "word1(", l, ")");
    case CAST_SIGNED: return c_call(self, "signed(", l, ")");
    case CAST_UNSIGNED: return c_call(self, "unsigned(", l, ")");
    case EXTEND: return c_call2(self, "extend(", l, " , ", r, ")");
    case WSIZEOF: return c_call(self, "sizeof(", l, ")");
    case CAST_TOINT: return c_call(self, "toint(", l, ")");
    case COUNT: return c_call(self, "count(", l, ")");
    case TYPEOF: return c_call(self, "typeof(", l, ")");
    case WAREAD: return c_call2(self, "READ(", l, ", ", r, ")");
    case WAWRITE:
      return c_call2(self, "WRITE(", l, ", ", c_left(r), ", ") &&
             c_call(self, "", c_right(r), ")");
    case UWCONST: return c_call2(self, "uwconst(", l, ", ", r, ")");
    case SWCONST: return c_call2(self, "swconst(", l, ", ", r, ")");
    case WRESIZE: return c_call2(self, "resize(", l, ", ", r, ")");
    case CONST_ARRAY: return c_call2(self, "CONSTARRAY(", l, ", ", r, ")");
    case CAST_TO_UNSIGNED_WORD: return c_call2(self, "unsigned word[", r, "](", l, ")");
    case BIT_SELECTION:
      return c_node(self, l, 18) && c_call2(self, "[", c_left(r), " : ", c_right(r), "]");

    case IFTHENELSE:
      return c_call2(self, " (", c_left(l), " ? ", c_right(l), " : ") &&
             c_call(self, "", r, ") ");
    case CASE: return c_case(self, n);
    case CONTEXT: return c_node(self, r, 0) && (l == Nil || c_call(self, " IN ", l, ""));
    case CONS: return c_node(self, l, 0) && (r == Nil || c_call(self, ", ", r, ""));
    case ARRAY: return c_node(self, l, 0) && c_call(self, "[", r, "]");
    case ARRAY_DEF: return c_call(self, "[", l, "]");
    case WORDARRAY_TYPE: return c_call2(self, "array word[", l, "] of ", r, "");
    case SCALAR: return c_call(self, "{", l, "}");
    case ATTIME: return c_call(self, "@", r, "{") && c_call(self, "", l, "}");
    case CONSTANTS: return c_call(self, "CONSTANTS ", l, ";");

    case BOOLEAN: return c_str(self, "boolean");
    case TRUEEXP: return c_str(self, "TRUE");
    case FALSEEXP: return c_str(self, "FALSE");
    case SELF: return c_str(self, "self");
    case ATOM:
      return c_str(self, c_string_text(l)) &&
             (r == Nil || printer_base_print_formatted(self, "_%d", NODE_TO_INT(r)));
    case NUMBER: return printer_base_print_formatted(self, "%d", NODE_TO_INT(l));
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: return c_word_constant(self, n);
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP: return c_str(self, c_string_text(l));

    case DOT: {
      KavloEnv_ptr env = c_env(self);
      Logger_nlog_at_level(Logger_get(env), MasterPrinter_get(env), OptsHandler_get(env), 2,
                           "[c_code_printer] emiting a dot: %N\n", n);
      if (l == Nil) return c_node(self, r, 0);
      return c_node(self, l, 0) && c_str(self, "_") && c_node(self, r, 0);
    }
    case BIT:
      return c_node(self, l, 0) &&
             c_str(self, c_format(30, ".%d", NODE_TO_INT(r)).c_str());
    case UNSIGNED_WORD:
    case SIGNED_WORD: return c_word(self, n, priority);
    case ITYPE: return c_node(self, l, 0);
    case FAILURE: return c_failure(self, n);
    case INTERNAL_ARRAY_STRUCT: return c_array_struct(self, n);

    default:
      ErrorMgr_internal_error(ErrorMgr_get(c_env(self)),
                              "c_code_printer_print_node: not supported type = %d",
                              node_get_type(n));
  }
}
