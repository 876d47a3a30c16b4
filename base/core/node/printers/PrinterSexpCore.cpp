/* The S-expression printer of core nodes: a head naming the node type, the
   children, and a closing text; every node printed is followed by a
   newline. */
#include "base/core/node/printers/PrinterSexpCore.h"

#include <string>

#include "base/core/node/nodeInt.h"
#include "base/core/node/printers/PrinterSexpCore_private.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumber.h"

PrinterSexpCore_ptr PrinterSexpCore_create(const KavloEnv_ptr env, const char* name) {
  PrinterSexpCore_ptr self = ALLOC(PrinterSexpCore, 1);
  PRINTER_SEXP_CORE_CHECK_INSTANCE(self);
  printer_sexp_core_init(self, env, name, KAVLO_CORE_SYMBOL_FIRST,
                         KAVLO_CORE_WALKER_TYPE_COUNT);
  return self;
}

void printer_sexp_core_init(PrinterSexpCore_ptr self, const KavloEnv_ptr env,
                            const char* name, int first, int count) {
  printer_base_init(PRINTER_BASE(self), env, name, first, count, true);
  OBJECT(self)->finalize = printer_sexp_core_finalize;
  PRINTER_BASE(self)->print_node = printer_sexp_core_print_node;
}

void printer_sexp_core_deinit(PrinterSexpCore_ptr self) {
  printer_base_deinit(PRINTER_BASE(self));
}

void printer_sexp_core_finalize(Object_ptr object, void* dummy) {
  PrinterSexpCore_ptr self = PRINTER_SEXP_CORE(object);
  UNUSED_PARAM(dummy);
  printer_sexp_core_deinit(self);
  Mem_free(self);
}

/* ---------------------------------------------------------------------- */
/* The regular forms: head, children, closing                              */

typedef enum {
  SEXP_LEFT,             /* L */
  SEXP_BOTH,             /* L R */
  SEXP_LEFT_RIGHT_IF_SET, /* L, and R when it is not Nil */
  SEXP_BOTH_COMMA,       /* L "," R */
  SEXP_BIT_SELECTION     /* L R.L R.R */
} SexpChildren;

typedef struct {
  std::string head;
  SexpChildren children;
  const char* closing;
} SexpForm;

/* Fills the form of a type printed as head, children and closing; false
   for the types printed in a form of their own. */
static boolean sexp_regular_form(int type, SexpForm* form) {
  const std::string name = node_type_get_name(type);
  switch (type) {
    case TRANS: case INVAR: case ASSIGN: case FAIRNESS: case JUSTICE: case SPEC:
    case LTLSPEC: case INVARSPEC: case COMPUTE: case DEFINE: case ISA: case PROCESS:
    case CONSTANTS: case NOT: case EX: case AX: case EF: case AF: case EG: case AG:
    case OP_NEXT: case OP_PREC: case OP_NOTPRECNOT: case UMINUS: case SMALLINIT:
    case WSIZEOF: case CAST_TOINT: case COUNT: case ITYPE: case TYPEOF:
      *form = {"\n(" + name + " ", SEXP_LEFT, ")"};
      return true;

    case INIT: case COMPASSION: case MODTYPE: case CONTEXT: case EU: case AU: case EBU:
    case ABU: case MINU: case MAXU: case CONS: case TWODOTS: case CASE: case COLON:
    case IMPLIES: case IFF: case OR: case XOR: case XNOR: case AND: case EBF: case EBG:
    case ABF: case ABG: case EQUAL: case NOTEQUAL: case LT: case GT: case LE: case GE:
    case UNION: case SETIN: case MOD: case PLUS: case MINUS: case TIMES: case DIVIDE:
    case LSHIFT: case RSHIFT: case LROTATE: case RROTATE: case WORDARRAY: case WAREAD:
    case WAWRITE: case UWCONST: case SWCONST: case WRESIZE: case WORDARRAY_TYPE:
    case CONST_ARRAY:
      *form = {"\n(" + name + " ", SEXP_BOTH, ")"};
      return true;

    case MODULE: case ARRAY:
      *form = {"\n(" + name + " ", SEXP_BOTH, ") "};
      return true;

    case SINCE: *form = {"\n(S ", SEXP_BOTH, ")"}; return true;
    case BOUNDED_SINCE: *form = {"\n(BOUNDED_S ", SEXP_BOTH, ")"}; return true;
    case UNTIL: *form = {"\n(U ", SEXP_BOTH, ")"}; return true;
    case BOUNDED_UNTIL: *form = {"\n(BOUNDED_U ", SEXP_BOTH, ")"}; return true;
    case TRIGGERED: *form = {"\n(T ", SEXP_BOTH, ")"}; return true;
    case RELEASES: *form = {"\n(V ", SEXP_BOTH, ")"}; return true;

    case OP_GLOBAL: *form = {"\n(G ", SEXP_LEFT_RIGHT_IF_SET, ")"}; return true;
    case OP_FUTURE: *form = {"\n(F ", SEXP_LEFT_RIGHT_IF_SET, ")"}; return true;
    case OP_HISTORICAL: *form = {"\n(H ", SEXP_LEFT_RIGHT_IF_SET, ")"}; return true;
    case OP_ONCE: *form = {"\n(O ", SEXP_LEFT_RIGHT_IF_SET, ")"}; return true;

    case CONSTRAINT: case SIMPWFF: case NEXTWFF: case LTLWFF: case CTLWFF: case COMPWFF:
    case COMPID:
      *form = {"\n (" + name + " ", SEXP_LEFT, ")\n"};
      return true;

    case SEMI:
      *form = {"\n(SEMI ", SEXP_BOTH, ")\n"};
      return true;
    case ATTIME: case IFTHENELSE: case COMMA: case RANGE: case ARRAY_TYPE: case ARRAY_DEF:
      *form = {"\n (" + name + " ", SEXP_BOTH, ")\n"};
      return true;

    case EQDEF: *form = {"\n\t(EQDEF ", SEXP_BOTH, ")"}; return true;
    case CAST_TO_UNSIGNED_WORD:
      *form = {"\n\t(CAST_TO_UNSIGNED_WORD ", SEXP_BOTH_COMMA, ")"};
      return true;

    case SCALAR: case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED: case CAST_UNSIGNED:
      *form = {"(" + name + " ", SEXP_LEFT, ")"};
      return true;
    case DOT: case UNSIGNED_WORD: case SIGNED_WORD: case CONCATENATION: case EXTEND:
      *form = {"(" + name + " ", SEXP_BOTH, ")"};
      return true;
    case BIT_SELECTION:
      *form = {"(BIT_SELECTION ", SEXP_BIT_SELECTION, ")"};
      return true;
    case NEXT:
      *form = {"\n(NEXT (", SEXP_LEFT, ")) "};
      return true;
    default:
      return false;
  }
}

static inline int sexp_str(PrinterBase_ptr self, const char* text) {
  return printer_base_print_string(self, text);
}

static inline int sexp_node(PrinterBase_ptr self, node_ptr n) {
  return printer_base_print_or_delegate(self, n, 0);
}

static inline node_ptr sexp_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
static inline node_ptr sexp_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }

static int sexp_print_children(PrinterBase_ptr self, node_ptr n, SexpChildren children) {
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  switch (children) {
    case SEXP_LEFT: return sexp_node(self, l);
    case SEXP_BOTH: return sexp_node(self, l) && sexp_node(self, r);
    case SEXP_LEFT_RIGHT_IF_SET: return sexp_node(self, l) && (r == Nil || sexp_node(self, r));
    case SEXP_BOTH_COMMA: return sexp_node(self, l) && sexp_str(self, ",") && sexp_node(self, r);
    case SEXP_BIT_SELECTION:
      return sexp_node(self, l) && sexp_node(self, sexp_left(r)) && sexp_node(self, sexp_right(r));
  }
  error_unreachable_code();
}

/* ---------------------------------------------------------------------- */
/* The forms of their own                                                  */

static const char* sexp_string_text(node_ptr n) {
  return n != Nil ? UStringMgr_get_string_text((UString_ptr)n) : "";
}

static KavloEnv_ptr sexp_env(PrinterBase_ptr self) {
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static int sexp_variable(PrinterBase_ptr self, node_ptr n, const char* head) {
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  int ok = sexp_str(self, head);
  if (l != Nil && r != Nil) {
    ok = ok && sexp_str(self, "(CAR ") && sexp_str(self, "(BDD TO BE PRINTED)") &&
         sexp_str(self, ")(CDR ") && sexp_node(self, r) && sexp_str(self, ")");
  }
  else if (r != Nil) {
    ok = ok && sexp_str(self, "(CDR ") && sexp_node(self, r) && sexp_str(self, ")");
  }
  else {
    ok = ok && sexp_node(self, l);
  }
  return ok && sexp_str(self, ")\n");
}

static int sexp_word_constant(PrinterBase_ptr self, node_ptr n) {
  OptsHandler_ptr opts = OptsHandler_get(sexp_env(self));
  core_assert(opts != NULL);
  const char* text = WordNumber_to_based_string(WORD_NUMBER(node_get_left(n)),
                                                get_output_word_format(opts),
                                                node_get_type(n) == NUMBER_SIGNED_WORD);
  return printer_base_print_formatted(self, "\n(%s %s)", node_type_get_name(node_get_type(n)),
                                      text);
}

static int sexp_syntax_error(PrinterBase_ptr self, node_ptr n) {
  node_ptr where = node_get_left(n);
  node_ptr what = node_get_right(n);
  const char* first = what != Nil ? (const char*)node_get_left(what) : NULL;
  const char* second = what != Nil ? (const char*)node_get_right(what) : NULL;
  return sexp_str(self, "\n (SYNTAX_ERROR ") && sexp_str(self, "(COLON ") &&
         sexp_str(self, sexp_string_text(sexp_left(where))) &&
         printer_base_print_formatted(self, " %d", NODE_TO_INT(sexp_right(where))) &&
         sexp_str(self, ") (COLON ") && sexp_str(self, first != NULL ? first : "") &&
         sexp_str(self, second != NULL ? second : "") && sexp_str(self, "))\n");
}

/* The form of n without the final newline. */
static int sexp_form(PrinterBase_ptr self, node_ptr n) {
  const int type = node_get_type(n);
  SexpForm form;
  if (sexp_regular_form(type, &form)) {
    return sexp_str(self, form.head.c_str()) && sexp_print_children(self, n, form.children) &&
           sexp_str(self, form.closing);
  }

  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);
  switch (type) {
    case PSLSPEC: return sexp_str(self, "\n(PSL specification)");
    case BOOLEAN: return sexp_str(self, "(BOOLEAN)");
    case BDD: return sexp_str(self, "(BDD TO BE PRINTED)");
    case FALSEEXP: return sexp_str(self, "(FALSE)");
    case TRUEEXP: return sexp_str(self, "(TRUE)");
    case SELF: return sexp_str(self, "(SELF)");

    case ATOM: return printer_base_print_formatted(self, "(ATOM %s)", sexp_string_text(l));
    case NUMBER: return printer_base_print_formatted(self, "\n(NUMBER %d)", NODE_TO_INT(l));
    case BIT:
      return sexp_str(self, "\n(BIT ") && sexp_node(self, l) &&
             printer_base_print_formatted(self, " %d)", NODE_TO_INT(r));
    case GOTO:
      return sexp_str(self, "\n (GOTO ") && sexp_node(self, l) &&
             printer_base_print_formatted(self, " %d)\n", NODE_TO_INT(r));

    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: return sexp_word_constant(self, n);
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
      return printer_base_print_formatted(self, "\n(%s %s)", node_type_get_name(type),
                                          sexp_string_text(l));

    case FAILURE: {
      ErrorMgr_ptr errmgr = ErrorMgr_get(sexp_env(self));
      return printer_base_print_formatted(
          self, "(FAILURE line = %d, message = \"%s\", kind = %d)",
          ErrorMgr_failure_get_lineno(errmgr, n), ErrorMgr_failure_get_message(errmgr, n),
          ErrorMgr_failure_get_kind(errmgr, n));
    }

    case VAR: return sexp_variable(self, n, "\n(VAR ");
    case FROZENVAR: return sexp_variable(self, n, "\n (FROZENVAR ");
    case IVAR: return sexp_variable(self, n, "\n (IVAR ");

    case LAMBDA:
      return sexp_str(self, "\n (LAMBDA ") &&
             sexp_str(self, l != Nil ? "<can be node or bdd>, " : "Nil, ") &&
             sexp_str(self, r != Nil ? "<can be node or bdd>" : "Nil") && sexp_str(self, ")\n");

    case SYNTAX_ERROR: return sexp_syntax_error(self, n);

    /* The array structures need the model compiler's accessors, which
       this build does not have. */
    case INTERNAL_ARRAY_STRUCT:
      node_pkg_report_error(sexp_env(self), true,
                            "printer_sexp_core_print_node: not supported type = %d", type);

    default:
      if (type > KAVLO_CORE_SYMBOL_LAST) return 1;
      return sexp_str(self, "\n\n ********* No Match \n") &&
             sexp_str(self, "********** Descriptor: ") &&
             printer_base_print_formatted(self, "%d \n", type);
  }
}

int printer_sexp_core_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  UNUSED_PARAM(priority);
  if (n == Nil) return sexp_str(self, " Nil ");
  if (printer_base_is_no_value(n)) return sexp_str(self, "No value");
  const int ok = sexp_form(self, n);
  /* The newline is written even after a failed write. */
  const int newline = sexp_str(self, "\n");
  return ok && newline;
}
