/* The PSL printer.  It computes no precedences: every child is printed with
   the priority received, and each form writes its own parentheses and
   braces. */
#include "base/core/node/printers/PrinterPsl.h"

#include "base/core/node/nodeInt.h"
#include "base/core/node/printers/PrinterPsl_private.h"

PrinterPsl_ptr PrinterPsl_create(const KavloEnv_ptr env, const char* name) {
  PrinterPsl_ptr self = ALLOC(PrinterPsl, 1);
  PRINTER_PSL_CHECK_INSTANCE(self);
  printer_psl_init(self, env, name, PSL_OP_FIRST, PSL_OP_TYPE_COUNT);
  return self;
}

void printer_psl_init(PrinterPsl_ptr self, const KavloEnv_ptr env, const char* name,
                      int first, int count) {
  printer_base_init(PRINTER_BASE(self), env, name, first, count, false);
  OBJECT(self)->finalize = printer_psl_finalize;
  PRINTER_BASE(self)->print_node = printer_psl_print_node;
}

void printer_psl_deinit(PrinterPsl_ptr self) { printer_base_deinit(PRINTER_BASE(self)); }

void printer_psl_finalize(Object_ptr object, void* dummy) {
  PrinterPsl_ptr self = PRINTER_PSL(object);
  UNUSED_PARAM(dummy);
  printer_psl_deinit(self);
  Mem_free(self);
}

/* ---------------------------------------------------------------------- */

static inline node_ptr psl_left(node_ptr n) { return n != Nil ? node_get_left(n) : Nil; }
static inline node_ptr psl_right(node_ptr n) { return n != Nil ? node_get_right(n) : Nil; }
static inline int psl_type(node_ptr n) { return n != Nil ? node_get_type(n) : 0; }

static inline boolean psl_is_sere(node_ptr n) {
  return psl_type(n) >= PSL_SERE && psl_type(n) <= PSL_SERE_REPEATED;
}

/* The printing of one node: the printer and the priority passed on. */
typedef struct {
  PrinterBase_ptr self;
  int priority;
} PslOut;

static inline int psl_str(const PslOut& out, const char* text) {
  return printer_base_print_string(out.self, text);
}

static int psl_node(const PslOut& out, node_ptr n);
static int psl_bracketed_binary(const PslOut& out, node_ptr n, const char* op);

/* open n close */
static inline int psl_wrap(const PslOut& out, const char* open, node_ptr n, const char* close);

/* The core operators that PSL writes in its own way: the until of
   [a U b], and G, F and a context, whose operand may be such an until.
   Every other node goes to the printer that handles it. */
static int psl_node(const PslOut& out, node_ptr n) {
  switch (psl_type(n)) {
    case CONTEXT:
      return psl_node(out, node_get_right(n)) &&
             (node_get_left(n) == Nil || psl_wrap(out, " IN ", node_get_left(n), ""));
    case UNTIL: return psl_bracketed_binary(out, n, "U");
    case OP_GLOBAL:
    case OP_FUTURE:
      if (node_get_right(n) == Nil) {
        return psl_wrap(out, psl_type(n) == OP_GLOBAL ? "G (" : "F (", node_get_left(n), ")");
      }
      break;
    default: break;
  }
  return printer_base_print_or_delegate(out.self, n, out.priority);
}

static inline int psl_wrap(const PslOut& out, const char* open, node_ptr n, const char* close) {
  return psl_str(out, open) && psl_node(out, n) && psl_str(out, close);
}

/* n alone when it is a SERE, otherwise open n close. */
static inline int psl_sere_or_wrap(const PslOut& out, node_ptr n, const char* open,
                                   const char* close) {
  return psl_is_sere(n) ? psl_node(out, n) : psl_wrap(out, open, n, close);
}

[[noreturn]] static void psl_error(const PslOut& out, const char* message) {
  node_pkg_report_error(EnvObject_get_environment(ENV_OBJECT(out.self)), true, "%s", message);
}

static int psl_sere_compound(const PslOut& out, node_ptr l) {
  const char* op;
  switch (psl_type(l)) {
    case AND: op = " & "; break;
    case PSL_AND_AND: op = " && "; break;
    case OR: op = " | "; break;
    default: psl_error(out, "printer_psl_print_node: Unsupported sere compound operator");
  }
  return psl_str(out, "{") && psl_node(out, psl_left(l)) && psl_str(out, op) &&
         psl_node(out, psl_right(l)) && psl_str(out, "}");
}

static int psl_sere_repeated(const PslOut& out, node_ptr l, node_ptr count) {
  const char* op;
  switch (psl_type(l)) {
    case PSL_REP_STAR: op = "*"; break;
    case PSL_REP_EQUAL: op = "="; break;
    case PSL_REP_GOTO: op = "->"; break;
    case PSL_REP_PLUS: op = "+"; break;
    default: psl_error(out, "printer_psl_print_node: Unsupported sere repeated operator");
  }
  return psl_str(out, "{") && (psl_left(l) == Nil || psl_node(out, psl_left(l))) &&
         psl_str(out, "[") && psl_str(out, op) && (count == Nil || psl_node(out, count)) &&
         psl_str(out, "]}");
}

/* forall name [index] in values */
static int psl_replicator(const PslOut& out, node_ptr n, const char* keyword) {
  node_ptr r = node_get_right(n);
  node_ptr values = psl_right(r);
  return psl_str(out, keyword) && psl_node(out, node_get_left(n)) &&
         (psl_left(r) == Nil || psl_wrap(out, " [", psl_left(r), "]")) &&
         psl_str(out, " in ") &&
         (psl_type(values) == BOOLEAN ? psl_node(out, values) : psl_wrap(out, "{", values, "}"));
}

/* The operator texts of the groups of types printed alike. */
static const char* const psl_suffix_ops[] = {" |-> ", " <>-> ", " |=> "};
static const char* const psl_unary_ops[] = {"always ", "never ", "eventually! "};
static const char* const psl_within_ops[] = {"within!", "within", "within!_", "within_"};
static const char* const psl_whilenot_ops[] = {"whilenot!", "whilenot", "whilenot!_",
                                               "whilenot_"};
static const char* const psl_next_event_ops[] = {"next_event_a!", "next_event_a",
                                                 "next_event_e!", "next_event_e",
                                                 "next_event!", "next_event"};
static const char* const psl_next_ops[] = {"next_a!", "next_e!", "next_a",
                                           "next_e", "next!", "next"};
static const char* const psl_binary_ops[] = {
    "before!", "before", "before!_", "before_", "until!", "until", "until!_", "until_",
    "abort", NULL /* X! */, NULL /* X */, "W", "||", "&&", "or", "^"};

/* A prefix operator whose operand PSL reads as far to the right as the
   infix operators let it (always p until q is always (p until q)): as the
   left operand of an infix operator it needs parentheses of its own. */
static boolean psl_is_open_prefix(node_ptr n) {
  const int type = psl_type(n);
  return (type >= PSL_ALWAYS && type <= PSL_EVENTUALLY_STRONG) ||
         (type >= PSL_NEXT_EVENT_A_STRONG && type <= PSL_NEXT) || type == PSL_X_STRONG ||
         type == PSL_X || type == OP_GLOBAL || type == OP_FUTURE || (type >= EX && type <= AG);
}

/* The left operand of an infix operator. */
static int psl_left_operand(const PslOut& out, node_ptr n) {
  return psl_is_open_prefix(n) ? psl_wrap(out, "(", n, ")") : psl_node(out, n);
}

/* [a W b], the only form that PSL reads. */
static int psl_bracketed_binary(const PslOut& out, node_ptr n, const char* op) {
  return psl_str(out, "[") && psl_left_operand(out, node_get_left(n)) && psl_str(out, " ") &&
         psl_str(out, op) && psl_str(out, " ") && psl_node(out, node_get_right(n)) &&
         psl_str(out, "]");
}

static int psl_binary(const PslOut& out, node_ptr n, const char* op) {
  return psl_str(out, "(") && psl_left_operand(out, node_get_left(n)) && psl_str(out, " ") &&
         psl_str(out, op) && psl_str(out, " ") && psl_node(out, node_get_right(n)) &&
         psl_str(out, ")");
}

int printer_psl_print_node(PrinterBase_ptr self, node_ptr n, int priority) {
  const PslOut out = {self, priority};
  const int type = node_get_type(n);
  node_ptr l = node_get_left(n);
  node_ptr r = node_get_right(n);

  switch (type) {
    case PSL_SERE: return psl_sere_or_wrap(out, l, "{", "}");
    case PSL_SERE_CONCAT:
      return psl_wrap(out, "{", l, "; ") && psl_node(out, r) && psl_str(out, "}");
    case PSL_SERE_FUSION:
      return psl_wrap(out, "{", l, " : ") && psl_node(out, r) && psl_str(out, "}");
    case PSL_SERE_COMPOUND: return psl_sere_compound(out, l);
    case PSL_SERE_REPEATED: return psl_sere_repeated(out, l, r);
    case PSL_BRACED_LIST: return psl_wrap(out, "{", l, "}");
    case PSL_REPLICATED_PROP:
      return psl_wrap(out, "( ", l, " : ") && psl_node(out, r) && psl_str(out, " )");
    case PSL_INF: return psl_str(out, "inf");
    case PSL_FORALL: return psl_replicator(out, n, "forall ");
    case PSL_FORANY: return psl_replicator(out, n, "forany ");

    case PSL_SUFFIX_OVERLAP:
    case PSL_SUFFIX_DIAMOND:
    case PSL_SUFFIX_NEXT:
      /* A strong overlapping implication of a property that is not a SERE
         has only the form {r} (p): "!" follows a SERE only. */
      if (type == PSL_SUFFIX_OVERLAP && r != Nil && !psl_is_sere(psl_right(l))) {
        return psl_wrap(out, "(", psl_left(l), " ") && psl_wrap(out, "(", psl_right(l), "))");
      }
      return psl_wrap(out, "(", psl_left(l), psl_suffix_ops[type - PSL_SUFFIX_OVERLAP]) &&
             psl_node(out, psl_right(l)) && (r == Nil || psl_str(out, "!")) &&
             psl_str(out, ")");

    case PSL_ALWAYS:
    case PSL_NEVER:
    case PSL_EVENTUALLY_STRONG:
      return psl_str(out, psl_unary_ops[type - PSL_ALWAYS]) && psl_sere_or_wrap(out, l, "(", ")");

    case PSL_WITHIN_STRONG:
    case PSL_WITHIN:
    case PSL_WITHIN_STRONG_INCL:
    case PSL_WITHIN_INCL:
      return psl_str(out, psl_within_ops[type - PSL_WITHIN_STRONG]) &&
             psl_wrap(out, " (", psl_left(l), ", ") && psl_wrap(out, "", psl_right(l), ") ") &&
             psl_node(out, r);

    case PSL_WHILENOT_STRONG:
    case PSL_WHILENOT:
    case PSL_WHILENOT_STRONG_INCL:
    case PSL_WHILENOT_INCL:
      return psl_str(out, psl_whilenot_ops[type - PSL_WHILENOT_STRONG]) &&
             psl_wrap(out, " (", l, ") ") && psl_node(out, r);

    case PSL_NEXT_EVENT_A_STRONG:
    case PSL_NEXT_EVENT_A:
    case PSL_NEXT_EVENT_E_STRONG:
    case PSL_NEXT_EVENT_E:
      return psl_str(out, psl_next_event_ops[type - PSL_NEXT_EVENT_A_STRONG]) &&
             psl_wrap(out, " (", psl_right(r), ")") && psl_wrap(out, " [", psl_left(r), "]") &&
             psl_wrap(out, " (", l, ")");

    case PSL_NEXT_EVENT_STRONG:
    case PSL_NEXT_EVENT:
      return psl_str(out, psl_next_event_ops[type - PSL_NEXT_EVENT_A_STRONG]) &&
             psl_wrap(out, " (", psl_right(r), ")") &&
             (psl_left(r) == Nil || psl_wrap(out, " [", psl_left(r), "]")) &&
             psl_wrap(out, " (", l, ")");

    case PSL_NEXT_A_STRONG:
    case PSL_NEXT_E_STRONG:
    case PSL_NEXT_A:
    case PSL_NEXT_E:
    case PSL_NEXT_STRONG:
    case PSL_NEXT:
      return psl_str(out, psl_next_ops[type - PSL_NEXT_A_STRONG]) &&
             (psl_left(r) == Nil || psl_wrap(out, " [", psl_left(r), "]")) &&
             psl_wrap(out, " (", l, ")");

    case PSL_X_STRONG:
    case PSL_X:
      return psl_str(out, type == PSL_X_STRONG ? "X!" : "X") &&
             (r == Nil || psl_wrap(out, " [", psl_left(r), "] ")) && psl_wrap(out, "(", l, ")");

    case PSL_BEFORE_STRONG:
    case PSL_BEFORE:
    case PSL_BEFORE_STRONG_INCL:
    case PSL_BEFORE_INCL:
    case PSL_UNTIL_STRONG:
    case PSL_UNTIL:
    case PSL_UNTIL_STRONG_INCL:
    case PSL_UNTIL_INCL:
    case PSL_ABORT:
    case PSL_OR_OR:
    case PSL_AND_AND:
    case PSL_OR_WORD:
    case PSL_CARET:
      return psl_binary(out, n, psl_binary_ops[type - PSL_BEFORE_STRONG]);
    case PSL_W: return psl_bracketed_binary(out, n, "W");
    case PSL_TILDE: return psl_binary(out, n, "~");
    case PSL_EQ_EQ: return psl_binary(out, n, "==");

    case PSL_RANGE: return psl_wrap(out, "", l, ":") && psl_node(out, r);
    case PSL_ITE:
      return psl_wrap(out, "", psl_left(l), " ? ") && psl_wrap(out, "", psl_right(l), " : ") &&
             psl_node(out, r);
    case PSL_SELECT:
      return psl_wrap(out, "select(", l, ", ") && psl_wrap(out, "", psl_left(r), ", ") &&
             psl_wrap(out, "", psl_right(r), ")");

    default: /* 1000 and the repetition codes outside a repeated SERE */
      psl_error(out, "printer_psl_print_node: not supported type");
  }
}

char* PrinterPsl_sprint_property(MasterPrinter_ptr master, node_ptr property) {
  NodeWalker_ptr walker = MasterNodeWalker_get_walker(MASTER_NODE_WALKER(master), "PSL Printer");
  if (walker == NULL) return MasterPrinter_sprint_node(master, property);
  MasterPrinter_set_stream_type(master, PRINTER_STREAM_STRING, NULL);
  MasterPrinter_reset_stream(master, 0);
  const PslOut out = {PRINTER_BASE(walker), 0};
  const int result = psl_node(out, property);
  MasterPrinter_flush_stream(master);
  if (!result) return NULL;
  char* text = Mem_strdup(MasterPrinter_get_streamed_string(master));
  core_assert(text != NULL);
  return text;
}
