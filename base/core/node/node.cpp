/* The node package: node predicates, the current line number, the package
   initialisation with the master printers, and debug printing. */
#include "base/core/node/node.h"

#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UtilsIO.h"

int32_t current_line_number = 1;

boolean node_is_failure(node_ptr n) { return n->type == FAILURE; }

boolean node_is_leaf(node_ptr n) {
  switch (n->type) {
    case FAILURE:
    case FALSEEXP:
    case TRUEEXP:
    case NUMBER:
    case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD:
    case NUMBER_FRAC:
    case NUMBER_REAL:
    case NUMBER_EXP:
    case TIME:
      return true;
    default:
      return false;
  }
}

boolean node_is_name(node_ptr n) {
  switch (n->type) {
    case ARRAY:
    case ATOM:
    case DOT:
    case BIT:
      return true;
    default:
      return false;
  }
}

boolean node_is_relational(node_ptr n) { return n->type >= EQUAL && n->type <= GE; }

boolean node_is_temporal_op(node_ptr n) {
  const int type = n->type;
  return (type >= EU && type <= ABU) || (type >= EX && type <= BOUNDED_UNTIL) ||
         (type >= EBF && type <= OP_ONCE);
}

/* Master printers of the environment, each created when its key is free.
   The printer walkers of the core and PSL node types register themselves
   in them. */
static const char* const node_printer_keys[] = {ENV_WFF_PRINTER, ENV_IWFF_PRINTER,
                                                ENV_SEXP_PRINTER};

void node_pkg_init(KavloEnv_ptr env) {
  node_mgr_pkg_init(env);

  for (const char* key : node_printer_keys) {
    if (!KavloEnv_has_value(env, key)) {
      KavloEnv_set_value(env, key, MasterPrinter_create(env));
    }
  }

  /* "%N" in formatted output prints through the master printers. */
  UtilsIO_set_sprint_node_hook(MasterPrinter_sprint_node);
}

void node_pkg_quit(KavloEnv_ptr env) {
  static const char* const keys[] = {ENV_WFF_PRINTER, ENV_IWFF_PRINTER,
                                     ENV_SEXP_PRINTER, ENV_NORMALIZER};
  for (const char* key : keys) {
    MasterNodeWalker_ptr master = MASTER_NODE_WALKER(KavloEnv_remove_value(env, key));
    if (master != NULL) MasterNodeWalker_destroy(master);
  }
  node_mgr_pkg_quit(env);
}

static FILE* node_pkg_output_file(KavloEnv_ptr env) {
  StreamMgr_ptr streams = STREAM_MGR(KavloEnv_get_value(env, ENV_STREAM_MANAGER));
  core_assert(streams != NULL);
  return StreamMgr_get_output_stream(streams);
}

static int node_debug_print(KavloEnv_ptr env, const char* key, node_ptr n) {
  MasterPrinter_ptr printer = MASTER_PRINTER(KavloEnv_get_value(env, key));
  core_assert(printer != NULL);
  return MasterPrinter_fprint_node(printer, node_pkg_output_file(env), n);
}

int node_debug_print_wff(KavloEnv_ptr env, node_ptr n) {
  return node_debug_print(env, ENV_WFF_PRINTER, n);
}

int node_debug_print_sexp(KavloEnv_ptr env, node_ptr n) {
  return node_debug_print(env, ENV_SEXP_PRINTER, n);
}

void node_print_type_name(KavloEnv_ptr env, node_ptr n) {
  MasterPrinter_ptr printer = MASTER_PRINTER(KavloEnv_get_value(env, ENV_WFF_PRINTER));
  core_assert(printer != NULL && n != Nil);
  StreamTypeArg arg;
  arg.file = node_pkg_output_file(env);
  MasterPrinter_set_stream_type(printer, PRINTER_STREAM_FILE, &arg);
  MasterPrinter_reset_stream(printer, 0);
  MasterPrinter_print_string(printer, node_type_get_name(n->type));
  MasterPrinter_flush_stream(printer);
}
