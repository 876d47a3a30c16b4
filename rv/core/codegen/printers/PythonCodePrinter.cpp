/* The Python expression printer of the monitor code generators. */
#include "rv/core/codegen/printers/PythonCodePrinter.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterBase_private.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"

typedef struct PythonCodePrinter_TAG {
  PrinterBase __parent__;
} PythonCodePrinter;

static void python_code_printer_finalize(Object_ptr object, void* dummy);

PythonCodePrinter_ptr PythonCodePrinter_create(const KavloEnv_ptr env, const char* name)
{
  PythonCodePrinter_ptr self = ALLOC(PythonCodePrinter, 1);
  PYTHON_CODE_PRINTER_CHECK_INSTANCE(self);
  printer_base_init(PRINTER_BASE(self), env, name, KAVLO_CORE_SYMBOL_FIRST,
                    KAVLO_CORE_WALKER_TYPE_COUNT, true);
  OBJECT(self)->finalize = python_code_printer_finalize;
  PRINTER_BASE(self)->print_node = python_code_printer_print_node;
  return self;
}

void PythonCodePrinter_destroy(PythonCodePrinter_ptr self)
{
  PYTHON_CODE_PRINTER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

static void python_code_printer_finalize(Object_ptr object, void* dummy)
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

inline node_ptr py_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
inline node_ptr py_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }
inline boolean py_is_type(node_ptr n, int type) { return n != Nil && node_get_type(n) == type; }

inline KavloEnv_ptr py_env(PrinterBase_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

inline int py_str(PrinterBase_ptr self, const char* text)
{
  return printer_base_print_string(self, text);
}

inline int py_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  return printer_base_print_or_delegate(self, n, priority);
}

/* Formats into a buffer of the given size; a text that does not fit ends
   the process. */
std::string py_format(int size, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string py_format(int size, const char* fmt, ...)
{
  std::string buffer((size_t)size, '\0');
  va_list args;
  va_start(args, fmt);
  const int length = vsnprintf(&buffer[0], (size_t)size, fmt, args);
  va_end(args);
  if (length < 0) {
    fprintf(stderr, "%s:%d:%s: Error in buffer writing", "core/codegen/printers/PythonCodePrinter", __LINE__,
            "python_code_printer_print_node");
    exit(5);
  }
  if (length >= size) {
    fprintf(stderr, "%s:%d:%s: String buffer overflow", "core/codegen/printers/PythonCodePrinter", __LINE__,
            "python_code_printer_print_node");
    exit(5);
  }
  buffer.resize((size_t)length);
  return buffer;
}

/* The form between "(" and ")" when the context's precedence is above the
   threshold. */
template <typename Body>
int py_bracketed(PrinterBase_ptr self, int priority, int threshold, Body body)
{
  const boolean brackets = priority > threshold;
  return (!brackets || py_str(self, "(")) && body() && (!brackets || py_str(self, ")"));
}

/* l op r with both operands at the operator's precedence. */
int py_infix(PrinterBase_ptr self, node_ptr n, const char* op, int prec, int priority,
             int threshold)
{
  return py_bracketed(self, priority, threshold, [&] {
    return py_node(self, node_get_left(n), prec) && py_str(self, op) &&
           py_node(self, node_get_right(n), prec);
  });
}

/* op l, l at the operator's precedence. */
int py_prefix(PrinterBase_ptr self, node_ptr n, const char* op, int prec, int priority,
              int threshold)
{
  return py_bracketed(self, priority, threshold,
                      [&] { return py_str(self, op) && py_node(self, node_get_left(n), prec); });
}

/* head a tail, a at precedence 0. */
int py_call(PrinterBase_ptr self, const char* head, node_ptr a, const char* tail)
{
  return py_str(self, head) && py_node(self, a, 0) && py_str(self, tail);
}

/* head a sep b tail, both at precedence 0. */
int py_call2(PrinterBase_ptr self, const char* head, node_ptr a, const char* sep, node_ptr b,
             const char* tail)
{
  return py_str(self, head) && py_node(self, a, 0) && py_str(self, sep) && py_node(self, b, 0) &&
         py_str(self, tail);
}

const char* py_string_text(node_ptr n)
{
  return n != Nil ? UStringMgr_get_string_text((UString_ptr)n) : "";
}

/* G e, or G [lo,hi] e when bounded. */
int py_past_future(PrinterBase_ptr self, node_ptr n, const char* op, const char* bounded_op,
                   int priority)
{
  node_ptr r = node_get_right(n);
  if (r == Nil) return py_prefix(self, n, op, 8, priority, 7);
  return py_call2(self, bounded_op, py_left(r), ",", py_right(r), "] ") &&
         py_node(self, node_get_left(n), 0);
}

/* E [ a U b ] */
int py_path(PrinterBase_ptr self, node_ptr n, const char* quantifier, const char* op)
{
  return py_str(self, quantifier) && py_str(self, " [ ") && py_node(self, node_get_left(n), 8) &&
         py_str(self, op) && py_node(self, node_get_right(n), 8) && py_str(self, " ] ");
}

/* E [ a BU lo..hi b ] */
int py_bounded_path(PrinterBase_ptr self, node_ptr n, const char* quantifier)
{
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return py_str(self, quantifier) && py_str(self, " [ ") && py_node(self, py_left(l), 8) &&
         py_str(self, " BU ") && py_node(self, py_left(r), 8) && py_str(self, "..") &&
         py_node(self, py_right(r), 8) && py_str(self, " ") && py_node(self, py_right(l), 8) &&
         py_str(self, " ] ");
}

/* EBF lo..hi e */
int py_bounded_unary(PrinterBase_ptr self, node_ptr n, const char* op, int priority)
{
  node_ptr r = node_get_right(n);
  return py_bracketed(self, priority, 7, [&] {
    return py_str(self, op) && py_node(self, py_left(r), 8) && py_str(self, "..") &&
           py_node(self, py_right(r), 8) && py_str(self, " ") &&
           py_node(self, node_get_left(n), 8);
  });
}

/* (( a ) S [lo,hi] ( b )) */
int py_bounded_binary(PrinterBase_ptr self, node_ptr n, const char* op)
{
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  return py_call(self, "((", py_left(l), ") ") && py_str(self, op) &&
         py_call2(self, " [", py_left(r), ",", py_right(r), "] (") &&
         py_call(self, "", py_right(l), "))");
}

/* case c1 : v1; ... esac, one branch a line. */
int py_case(PrinterBase_ptr self, node_ptr n)
{
  int ok = py_str(self, "case\n");
  for (;;) {
    ok = ok && py_node(self, py_left(node_get_left(n)), 0) && py_str(self, " : ") &&
         py_node(self, py_right(node_get_left(n)), 0) && py_str(self, ";\n");
    node_ptr rest = node_get_right(n);
    if (py_is_type(rest, CASE) || py_is_type(rest, IFTHENELSE)) {
      n = rest;
      continue;
    }
    if (!py_is_type(rest, FAILURE)) ok = ok && py_call(self, "TRUE : ", rest, ";\n");
    break;
  }
  return ok && py_str(self, "esac");
}

/* A word constant's value as a plain number. */
int py_word_constant(PrinterBase_ptr self, node_ptr n)
{
  WordNumber_ptr word = WORD_NUMBER(node_get_left(n));
  const int size = WordNumber_get_width(word) + 20;
  if (node_get_type(n) == NUMBER_SIGNED_WORD) {
    return py_str(self, py_format(size, "%lld", (long long)WordNumber_get_signed_value(word)).c_str());
  }
  return py_str(self,
                py_format(size, "%llu", (unsigned long long)WordNumber_get_unsigned_value(word)).c_str());
}

/* word[w], signed word[w], or a list of bits as word1(b) :: ... */
int py_word(PrinterBase_ptr self, node_ptr n, int priority)
{
  node_ptr width = node_get_left(n);
  if (py_is_type(width, NUMBER)) {
    return py_call(self, node_get_type(n) == UNSIGNED_WORD ? "word[" : "signed word[", width, "]");
  }
  return py_bracketed(self, priority, 15, [&] {
    int ok = 1;
    for (node_ptr bits = width; ok && bits != Nil; bits = node_get_right(bits)) {
      ok = (bits == width || py_str(self, " :: ")) && py_str(self, "word1(") &&
           py_node(self, node_get_left(bits), 16) && py_str(self, ")");
    }
    return ok;
  });
}

/* FAILURE("message", line N) */
int py_failure(PrinterBase_ptr self, node_ptr n)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(py_env(self));
  const std::string line = py_format(20, "\", line %d)", ErrorMgr_failure_get_lineno(errmgr, n));
  return py_str(self, "FAILURE(\"") && py_str(self, ErrorMgr_failure_get_message(errmgr, n)) &&
         py_str(self, line.c_str());
}

/* INTERNAL_ARRAY_STRUCT(typeof(type), [lo,hi], e_hi, ..., e_lo) */
int py_array_struct(PrinterBase_ptr self, node_ptr n)
{
  SymbType_ptr type = CompileFlatten_array_struct_get_type(n);
  const int lower = CompileFlatten_array_struct_get_lower(n);
  const int upper = CompileFlatten_array_struct_get_upper(n);
  node_ptr* elements = CompileFlatten_array_struct_get_elements(n);
  int ok = py_str(self, "INTERNAL_ARRAY_STRUCT(");
  if (type != NULL) {
    /* The type is printed by the environment's own printer, not through
       this printer's master, which is busy with this node. */
    char* text = SymbType_sprint(type, MasterPrinter_get(py_env(self)));
    ok = ok && py_str(self, "typeof(") && py_str(self, text) && py_str(self, "), ");
    Mem_free(text);
  } else {
    ok = ok && py_str(self, "Nil, ");
  }
  ok = ok && py_str(self, py_format(100, "[%d,%d]", lower, upper).c_str());
  for (int i = upper - lower; ok && i >= 0; --i) {
    ok = py_str(self, ", ") && py_node(self, elements[i], 0);
  }
  return ok && py_str(self, ")");
}

}  // namespace

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

int python_code_printer_print_node(PrinterBase_ptr self, node_ptr n, int priority)
{
  if (n == Nil) return 1;
  if (printer_base_is_no_value(n)) return py_str(self, "*no value*");

  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);

  switch (node_get_type(n)) {
    case IMPLIES: return py_infix(self, n, " -> ", 4, priority, ALWAYS);
    case IFF: return py_infix(self, n, " <-> ", 4, priority, ALWAYS);
    case XOR: return py_infix(self, n, " xor ", 4, priority, ALWAYS);
    case XNOR: return py_infix(self, n, " xnor ", 4, priority, ALWAYS);
    case OR: return py_infix(self, n, " or ", 5, priority, ALWAYS);
    case AND:
      if (l == Nil && r == Nil) return py_str(self, "True");
      if (l == Nil) return py_node(self, r, 0);
      if (r == Nil) return py_node(self, l, 0);
      return py_infix(self, n, " and ", 6, priority, ALWAYS);
    /* Python's "not" binds less than its comparisons and arithmetic:
       inside them it takes parentheses. */
    case NOT: return py_prefix(self, n, "not ", 17, priority, 6);

    case EQUAL: return py_infix(self, n, " == ", 9, priority, 8);
    case NOTEQUAL: return py_infix(self, n, " != ", 9, priority, 8);
    case LT: return py_infix(self, n, " < ", 9, priority, 8);
    case GT: return py_infix(self, n, " > ", 9, priority, 8);
    case LE: return py_infix(self, n, " <= ", 9, priority, 8);
    case GE: return py_infix(self, n, " >= ", 9, priority, 8);
    case SETIN: return py_infix(self, n, " in ", 10, priority, 9);
    case UNION: return py_infix(self, n, " union ", 11, priority, 10);
    case LSHIFT: return py_infix(self, n, " << ", 12, priority, 11);
    case RSHIFT: return py_infix(self, n, " >> ", 12, priority, 11);
    case LROTATE: return py_infix(self, n, " <<< ", 12, priority, 11);
    case RROTATE: return py_infix(self, n, " >>> ", 12, priority, 11);
    case PLUS:
      if (r == Nil) return py_prefix(self, n, "+", 17, priority, 16);
      return py_infix(self, n, " + ", 13, priority, 12);
    case MINUS:
      if (r == Nil) return py_prefix(self, n, "-", 17, priority, 16);
      return py_infix(self, n, " - ", 13, priority, 12);
    case MOD: return py_infix(self, n, " % ", 14, priority, 13);
    case TIMES: return py_infix(self, n, " * ", 15, priority, 14);
    case DIVIDE: return py_infix(self, n, " / ", 15, priority, 14);
    case UMINUS: {
      const boolean negative =
          py_is_type(l, NUMBER_SIGNED_WORD) && WordNumber_get_sign(WORD_NUMBER(node_get_left(l)));
      return py_prefix(self, n, negative ? "- " : "-", 17, priority, 16);
    }
    case CONCATENATION: return py_infix(self, n, " :: ", 16, priority, 15);
    case EQDEF: return py_infix(self, n, " := ", 1, priority, 0);
    case TWODOTS: return py_infix(self, n, " .. ", 3, priority, 2);

    case SINCE: return py_infix(self, n, " S ", 8, priority, ALWAYS);
    case UNTIL: return py_infix(self, n, " U ", 8, priority, ALWAYS);
    case TRIGGERED: return py_infix(self, n, " T ", 8, priority, ALWAYS);
    case RELEASES: return py_infix(self, n, " V ", 8, priority, ALWAYS);

    case EX: return py_prefix(self, n, "EX ", 8, priority, 7);
    case AX: return py_prefix(self, n, "AX ", 8, priority, 7);
    case EF: return py_prefix(self, n, "EF ", 8, priority, 7);
    case AF: return py_prefix(self, n, "AF ", 8, priority, 7);
    case EG: return py_prefix(self, n, "EG ", 8, priority, 7);
    case AG: return py_prefix(self, n, "AG ", 8, priority, 7);
    case OP_NEXT: return py_prefix(self, n, " X ", 8, priority, 7);
    case OP_PREC: return py_prefix(self, n, " Y ", 8, priority, 7);
    case OP_NOTPRECNOT: return py_prefix(self, n, " Z ", 8, priority, 7);
    case OP_GLOBAL: return py_past_future(self, n, " G ", " G [", priority);
    case OP_FUTURE: return py_past_future(self, n, " F ", " F [", priority);
    case OP_HISTORICAL: return py_past_future(self, n, " H ", " H [", priority);
    case OP_ONCE: return py_past_future(self, n, " O ", " O [", priority);

    case EU: return py_path(self, n, "E", " U ");
    case AU: return py_path(self, n, "A", " U ");
    case EBU: return py_bounded_path(self, n, "E");
    case ABU: return py_bounded_path(self, n, "A");
    case EBF: return py_bounded_unary(self, n, "EBF ", priority);
    case EBG: return py_bounded_unary(self, n, "EBG ", priority);
    case ABF: return py_bounded_unary(self, n, "ABF ", priority);
    case ABG: return py_bounded_unary(self, n, "ABG ", priority);
    case MINU: return py_path(self, n, "MIN", " , ");
    case MAXU: return py_path(self, n, "MAX", " , ");
    case BOUNDED_SINCE: return py_bounded_binary(self, n, "S");
    case BOUNDED_UNTIL: return py_bounded_binary(self, n, "U");

    case VAR: return py_prefix(self, n, "VAR ", 8, priority, 7);
    case IVAR: return py_prefix(self, n, "IVAR ", 8, priority, 7);
    case NEXT: return py_call(self, "next(", l, ")");
    case SMALLINIT: return py_call(self, "init(", l, ")");

    case CAST_BOOL: return py_call(self, "bool(", l, ")");
    case CAST_WORD1: return py_call(self, "word1(", l, ")");
    case CAST_SIGNED: return py_call(self, "signed(", l, ")");
    case CAST_UNSIGNED: return py_call(self, "unsigned(", l, ")");
    case EXTEND: return py_call2(self, "extend(", l, " , ", r, ")");
    case WSIZEOF: return py_call(self, "sizeof(", l, ")");
    case CAST_TOINT: return py_call(self, "toint(", l, ")");
    case COUNT: return py_call(self, "count(", l, ")");
    case TYPEOF: return py_call(self, "typeof(", l, ")");
    case WAREAD: return py_call2(self, "READ(", l, ", ", r, ")");
    case WAWRITE:
      return py_call2(self, "WRITE(", l, ", ", py_left(r), ", ") &&
             py_call(self, "", py_right(r), ")");
    case UWCONST: return py_call2(self, "uwconst(", l, ", ", r, ")");
    case SWCONST: return py_call2(self, "swconst(", l, ", ", r, ")");
    case WRESIZE: return py_call2(self, "resize(", l, ", ", r, ")");
    case CONST_ARRAY: return py_call2(self, "CONSTARRAY(", l, ", ", r, ")");
    case CAST_TO_UNSIGNED_WORD: return py_call2(self, "unsigned word[", r, "](", l, ")");
    case BIT_SELECTION:
      return py_node(self, l, 18) && py_call2(self, "[", py_left(r), " : ", py_right(r), "]");

    case IFTHENELSE:
      return py_call2(self, " (", py_left(l), " ? ", py_right(l), " : ") &&
             py_call(self, "", r, ") ");
    case CASE: return py_case(self, n);
    case CONTEXT: return py_node(self, r, 0) && (l == Nil || py_call(self, " IN ", l, ""));
    case CONS: return py_node(self, l, 0) && (r == Nil || py_call(self, ", ", r, ""));
    case ARRAY: return py_node(self, l, 0) && py_call(self, "[", r, "]");
    case ARRAY_DEF: return py_call(self, "[", l, "]");
    case WORDARRAY_TYPE: return py_call2(self, "array word[", l, "] of ", r, "");
    case SCALAR: return py_call(self, "{", l, "}");
    case ATTIME: return py_call(self, "@", r, "{") && py_call(self, "", l, "}");
    case CONSTANTS: return py_call(self, "CONSTANTS ", l, ";");

    case BOOLEAN: return py_str(self, "boolean");
    case TRUEEXP: return py_str(self, "True");
    case FALSEEXP: return py_str(self, "False");
    case SELF: return py_str(self, "self");
    case ATOM:
      return py_str(self, py_string_text(l)) &&
             (r == Nil || printer_base_print_formatted(self, "_%d", NODE_TO_INT(r)));
    case NUMBER: return printer_base_print_formatted(self, "%d", NODE_TO_INT(l));
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: return py_word_constant(self, n);
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP: return py_str(self, py_string_text(l));

    case DOT: {
      KavloEnv_ptr env = py_env(self);
      if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
        StreamMgr_nprint_output(StreamMgr_get(env), MasterPrinter_get(env),
                                "[python_code_printer] emiting a dot: %N\n", n);
      }
      if (l == Nil) return py_node(self, r, 0);
      return py_node(self, l, 0) && py_str(self, "_") && py_node(self, r, 0);
    }
    case BIT:
      return py_node(self, l, 0) &&
             py_str(self, py_format(30, ".%d", NODE_TO_INT(r)).c_str());
    case UNSIGNED_WORD:
    case SIGNED_WORD: return py_word(self, n, priority);
    case ITYPE: return py_node(self, l, 0);
    case FAILURE: return py_failure(self, n);
    case INTERNAL_ARRAY_STRUCT: return py_array_struct(self, n);

    default:
      ErrorMgr_internal_error(ErrorMgr_get(py_env(self)),
                              "python_code_printer_print_node: not supported type = %d",
                              node_get_type(n));
  }
}
