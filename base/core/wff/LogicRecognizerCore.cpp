/* The core logic recognizer. */
#include "base/core/wff/LogicRecognizerCore.h"

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/LogicRecognizerBase_private.h"
#include "base/core/wff/MasterLogicRecognizer_private.h"

typedef struct LogicRecognizerCore_TAG {
  LogicRecognizerBase __parent__;
} LogicRecognizerCore;

static LogicType logic_recognizer_core_recognize(LogicRecognizerBase_ptr self,
                                                 node_ptr expression,
                                                 node_ptr context);

LogicRecognizerCore_ptr LogicRecognizerCore_create(const KavloEnv_ptr env) {
  LogicRecognizerCore_ptr self = ALLOC(LogicRecognizerCore, 1);
  LOGIC_RECOGNIZER_CORE_CHECK_INSTANCE(self);
  logic_recognizer_base_init(LOGIC_RECOGNIZER_BASE(self), env,
                             "Core WFF Logic Recognizer", KAVLO_EXPR_SYMBOL_FIRST,
                             KAVLO_EXPR_SYMBOL_LAST - KAVLO_EXPR_SYMBOL_FIRST,
                             false);
  LOGIC_RECOGNIZER_BASE(self)->recognize = logic_recognizer_core_recognize;
  return self;
}

static MasterLogicRecognizer_ptr logic_recognizer_core_master(LogicRecognizerBase_ptr self) {
  MasterNodeWalker_ptr master = NODE_WALKER(self)->master;
  core_assert(master != NULL);
  return MASTER_LOGIC_RECOGNIZER(master);
}

/* A child is recognized here when this recognizer handles it, otherwise by
   the master (without its cache). */
static LogicType logic_recognizer_core_recognize_child(LogicRecognizerBase_ptr self,
                                                       node_ptr child,
                                                       node_ptr context) {
  if (NodeWalker_can_handle(NODE_WALKER(self), child)) {
    return logic_recognizer_core_recognize(self, child, context);
  }
  return master_logic_recognizer_recognize_uncached(
      logic_recognizer_core_master(self), child, context);
}

[[noreturn]] static void logic_recognizer_core_unhandled(LogicRecognizerBase_ptr self,
                                                         node_ptr expression) {
  const KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_nprint_error(streams, MasterPrinter_get_sexp(env),
                         "Internal Error: unhandled operator in expr \n%N\n", expression);
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

/* How the kind of a node is obtained from its children. */
enum CoreRecognizeRule {
  RULE_PROPOSITIONAL, /* a leaf */
  RULE_NEXT,          /* NEXT: its operand is not inspected */
  RULE_LTL,           /* temporal operators: operands not inspected */
  RULE_CTL,
  RULE_CONTEXT,       /* the body in the given context */
  RULE_BINARY,        /* merge of left and right (cached) */
  RULE_CONS,          /* left, merged with the right when there is one */
  RULE_UNARY,         /* the left child (cached) */
  RULE_FUNCTION,      /* the arguments of a function call (cached) */
  RULE_UNHANDLED
};

static CoreRecognizeRule logic_recognizer_core_rule(int type) {
  switch (type) {
    case FAILURE:
    case ARRAY: case TWODOTS: case FALSEEXP: case TRUEEXP: case SELF:
    case ATOM: case NUMBER: case DOT: case BIT: case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP:
    case UWCONST: case SWCONST: case COUNT:
      return RULE_PROPOSITIONAL;

    case NEXT:
      return RULE_NEXT;

    case SINCE: case BOUNDED_SINCE: case UNTIL: case BOUNDED_UNTIL: case OP_NEXT:
    case OP_GLOBAL: case OP_FUTURE: case OP_PREC: case OP_NOTPRECNOT:
    case OP_HISTORICAL: case OP_ONCE:
      return RULE_LTL;

    case EU: case AU: case EBU: case ABU: case EX: case AX: case EF: case AF:
    case EG: case AG: case EBF: case EBG: case ABF: case ABG:
      return RULE_CTL;

    case CONTEXT:
      return RULE_CONTEXT;

    case CASE: case COLON: case IFTHENELSE: case IMPLIES: case IFF: case OR:
    case XOR: case XNOR: case AND: case EXTEND: case WAREAD: case WAWRITE:
    case WRESIZE:
      return RULE_BINARY;

    case CONS:
      return RULE_CONS;

    case NOT: case UMINUS: case CAST_BOOL: case CAST_WORD1: case CAST_SIGNED:
    case CAST_UNSIGNED: case WSIZEOF: case CAST_TOINT:
      return RULE_UNARY;

    case NFUNCTION:
      return RULE_FUNCTION;

    default:
      if ((type >= EQUAL && type <= DIVIDE) || (type >= LSHIFT && type <= CONCATENATION)) {
        return RULE_BINARY;
      }
      return RULE_UNHANDLED;
  }
}

static LogicType logic_recognizer_core_recognize(LogicRecognizerBase_ptr self,
                                                 node_ptr expression,
                                                 node_ptr context) {
  const CoreRecognizeRule rule = logic_recognizer_core_rule(node_get_type(expression));
  switch (rule) {
    case RULE_PROPOSITIONAL: return LOGIC_PROPOSITIONAL;
    case RULE_NEXT: return LOGIC_NEXT;
    case RULE_LTL: return LOGIC_LTL;
    case RULE_CTL: return LOGIC_CTL;
    case RULE_CONTEXT:
      return logic_recognizer_core_recognize_child(self, node_get_right(expression),
                                                   node_get_left(expression));
    default:
      break;
  }

  MasterLogicRecognizer_ptr master = logic_recognizer_core_master(self);
  const LogicType cached = master_logic_recognizer_lookup(master, expression, context);
  if (cached != 0) return cached;

  LogicType kind;
  switch (rule) {
    case RULE_BINARY:
      kind = MasterLogicRecognizer_merge(
          master,
          logic_recognizer_core_recognize_child(self, node_get_left(expression), context),
          logic_recognizer_core_recognize_child(self, node_get_right(expression), context));
      break;

    case RULE_CONS:
      kind = logic_recognizer_core_recognize_child(self, node_get_left(expression), context);
      if (node_get_right(expression) != Nil) {
        kind = MasterLogicRecognizer_merge(
            master, kind,
            logic_recognizer_core_recognize_child(self, node_get_right(expression), context));
      }
      break;

    case RULE_UNARY:
      kind = logic_recognizer_core_recognize_child(self, node_get_left(expression), context);
      break;

    case RULE_FUNCTION:
      kind = LOGIC_PROPOSITIONAL;
      for (node_ptr args = node_get_right(expression); args != Nil;
           args = node_get_right(args)) {
        kind = MasterLogicRecognizer_merge(
            master, kind,
            logic_recognizer_core_recognize_child(self, node_get_left(args), context));
      }
      break;

    default:
      logic_recognizer_core_unhandled(self, expression);
  }

  master_logic_recognizer_insert(master, expression, context, kind);
  return kind;
}
