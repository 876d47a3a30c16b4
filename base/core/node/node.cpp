/* The node package: node predicates, the current line number, the package
   initialisation with the master printers and the master normaliser, and
   debug printing. */
#include "base/core/node/node.h"

#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/node/normalizers/NormalizerCore.h"
#include "base/core/node/normalizers/NormalizerPsl.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/node/printers/PrinterIWffCore.h"
#include "base/core/node/printers/PrinterPsl.h"
#include "base/core/node/printers/PrinterSexpCore.h"
#include "base/core/node/printers/PrinterWffCore.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UtilsIO.h"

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

/* The walkers that node_pkg_init registers, by master. */
typedef NodeWalker_ptr (*NodeWalkerCreateFn)(const KavloEnv_ptr env, const char* name);
typedef MasterNodeWalker_ptr (*MasterCreateFn)(const KavloEnv_ptr env);

typedef struct {
  const char* name;
  NodeWalkerCreateFn create;
} NodePkgWalker;

static NodeWalker_ptr node_pkg_wff_printer(const KavloEnv_ptr env, const char* name) {
  return NODE_WALKER(PrinterWffCore_create(env, name));
}
static NodeWalker_ptr node_pkg_iwff_printer(const KavloEnv_ptr env, const char* name) {
  return NODE_WALKER(PrinterIWffCore_create(env, name));
}
static NodeWalker_ptr node_pkg_sexp_printer(const KavloEnv_ptr env, const char* name) {
  return NODE_WALKER(PrinterSexpCore_create(env, name));
}
static NodeWalker_ptr node_pkg_psl_printer(const KavloEnv_ptr env, const char* name) {
  return NODE_WALKER(PrinterPsl_create(env, name));
}
static NodeWalker_ptr node_pkg_core_normalizer(const KavloEnv_ptr env, const char* name) {
  return NODE_WALKER(NormalizerCore_create(env, name));
}
static NodeWalker_ptr node_pkg_psl_normalizer(const KavloEnv_ptr env, const char* name) {
  return NODE_WALKER(NormalizerPsl_create(env, name));
}
static MasterNodeWalker_ptr node_pkg_master_printer(const KavloEnv_ptr env) {
  return MASTER_NODE_WALKER(MasterPrinter_create(env));
}
static MasterNodeWalker_ptr node_pkg_master_normalizer(const KavloEnv_ptr env) {
  return MASTER_NODE_WALKER(MasterNormalizer_create(env));
}

static const NodePkgWalker node_pkg_wff_walkers[] = {
    {"Core Wff Printer", node_pkg_wff_printer}, {"PSL Printer", node_pkg_psl_printer}};
static const NodePkgWalker node_pkg_iwff_walkers[] = {
    {"Core IWff Printer", node_pkg_iwff_printer}, {"PSL Printer", node_pkg_psl_printer}};
static const NodePkgWalker node_pkg_sexp_walkers[] = {
    {"Core Sexp Printer", node_pkg_sexp_printer}};
static const NodePkgWalker node_pkg_normalizer_walkers[] = {
    {"Core Normalizer", node_pkg_core_normalizer}, {"Psl Normalizer", node_pkg_psl_normalizer}};

/* When the key is free: creates the master, stores it and registers its
   walkers.  An error met while registering undoes the whole package and
   ends the error. */
template <size_t N>
static void node_pkg_init_master(KavloEnv_ptr env, const char* key, MasterCreateFn create,
                                 const NodePkgWalker (&walkers)[N]) {
  if (KavloEnv_has_value(env, key)) return;
  MasterNodeWalker_ptr master = create(env);
  KavloEnv_set_value(env, key, master);

  auto register_walkers = [&] {
    for (const NodePkgWalker& walker : walkers) {
      MasterNodeWalker_register_walker(master, walker.create(env, walker.name));
    }
  };
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (errmgr == NULL) {
    register_walkers(); /* early start-up: errors end the process */
  }
  else if (!ErrorMgr_guard(errmgr, register_walkers)) {
    node_pkg_quit(env);
    ErrorMgr_exit(errmgr, 1);
  }
}

void node_pkg_init(KavloEnv_ptr env) {
  node_mgr_pkg_init(env);

  node_pkg_init_master(env, ENV_WFF_PRINTER, node_pkg_master_printer, node_pkg_wff_walkers);
  node_pkg_init_master(env, ENV_IWFF_PRINTER, node_pkg_master_printer, node_pkg_iwff_walkers);
  node_pkg_init_master(env, ENV_SEXP_PRINTER, node_pkg_master_printer, node_pkg_sexp_walkers);
  node_pkg_init_master(env, ENV_NORMALIZER, node_pkg_master_normalizer,
                       node_pkg_normalizer_walkers);

  /* "%N" in formatted output prints through the master printers. */
  UtilsIO_set_sprint_node_hook(MasterPrinter_sprint_node);
  UtilsIO_set_fprint_node_hook(MasterPrinter_fprint_node);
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
  StreamMgr_ptr streams = StreamMgr_get(env);
  core_assert(streams != NULL);
  return StreamMgr_get_output_stream(streams);
}

static int node_debug_print(KavloEnv_ptr env, MasterPrinter_ptr printer, node_ptr n) {
  core_assert(printer != NULL);
  return MasterPrinter_fprint_node(printer, node_pkg_output_file(env), n);
}

int node_debug_print_wff(KavloEnv_ptr env, node_ptr n) {
  return node_debug_print(env, MasterPrinter_get(env), n);
}

int node_debug_print_sexp(KavloEnv_ptr env, node_ptr n) {
  return node_debug_print(env, MasterPrinter_get_sexp(env), n);
}

void node_print_type_name(KavloEnv_ptr env, node_ptr n) {
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  core_assert(printer != NULL && n != Nil);
  StreamTypeArg arg;
  arg.file = node_pkg_output_file(env);
  MasterPrinter_set_stream_type(printer, PRINTER_STREAM_FILE, &arg);
  MasterPrinter_reset_stream(printer, 0);
  MasterPrinter_print_string(printer, node_type_get_name(n->type));
  MasterPrinter_flush_stream(printer);
}
