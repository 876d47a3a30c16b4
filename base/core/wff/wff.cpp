/* The wff package: environment services, plain formula constructors and
   the propositional test. */
#include "base/core/wff/wff.h"

#include <stdio.h>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "base/core/wff/MasterLogicRecognizer.h"
#include "base/core/wff/rewriters/WffRewriterCore.h"
#include "base/core/wff/wffInt.h"
#include "base/core/wff/wffServices.h"

/* ------------------------------------------------------------ package */

void wff_pkg_init(KavloEnv_ptr env) {
  KavloEnv_set_value(env, ENV_EXPR_MANAGER, ExprMgr_create(env));
  KavloEnv_set_value(env, ENV_MASTER_LOGIC_RECOGNIZER, MasterLogicRecognizer_create(env));
  KavloEnv_set_value(env, ENV_WFF_REWRITER_LIST, Slist_create());
  wff_pkg_add_rewriter(env, WffRewriterCore_create);
}

void wff_pkg_quit(KavloEnv_ptr env) {
  clear_assoc(KavloEnv_get_handled_hash_ptr(env, ENV_WFF_NNF_HASH));

  ExprMgr_ptr exprs = EXPR_MGR(KavloEnv_remove_value(env, ENV_EXPR_MANAGER));
  if (exprs != NULL) ExprMgr_destroy(exprs);

  MasterLogicRecognizer_ptr recognizer =
      MASTER_LOGIC_RECOGNIZER(KavloEnv_remove_value(env, ENV_MASTER_LOGIC_RECOGNIZER));
  if (recognizer != NULL) MasterLogicRecognizer_destroy(recognizer);

  Slist_ptr rewriters = SLIST(KavloEnv_remove_value(env, ENV_WFF_REWRITER_LIST));
  if (rewriters != NULL) Slist_destroy(rewriters);
}

/* The rewriter list holds factories as plain pointers. */
static void* wff_pkg_factory_key(WffRewriterFactory factory) {
  return reinterpret_cast<void*>(factory);
}

static Slist_ptr wff_pkg_get_rewriters(KavloEnv_ptr env) {
  Slist_ptr rewriters = SLIST(KavloEnv_get_value(env, ENV_WFF_REWRITER_LIST));
  core_assert(rewriters != NULL);
  return rewriters;
}

void wff_pkg_add_rewriter(KavloEnv_ptr env, WffRewriterFactory factory) {
  Slist_ptr rewriters = wff_pkg_get_rewriters(env);
  void* key = wff_pkg_factory_key(factory);
  if (!Slist_contains(rewriters, key)) Slist_push(rewriters, key);
}

void wff_pkg_remove_rewriter(KavloEnv_ptr env, WffRewriterFactory factory) {
  Slist_remove(wff_pkg_get_rewriters(env), wff_pkg_factory_key(factory));
}

/* ------------------------------------------------------- constructors */

node_ptr Wff_make_truth(NodeMgr_ptr nodemgr) {
  return NodeMgr_find_node(nodemgr, TRUEEXP, Nil, Nil);
}

node_ptr Wff_make_falsity(NodeMgr_ptr nodemgr) {
  return NodeMgr_find_node(nodemgr, FALSEEXP, Nil, Nil);
}

node_ptr Wff_make_not(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, NOT, arg, Nil);
}

node_ptr Wff_make_and(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  node_ptr truth = Wff_make_truth(nodemgr);
  node_ptr falsity = Wff_make_falsity(nodemgr);
  if (arg1 == falsity) return arg1;
  if (arg2 == falsity) return arg2;
  if (arg1 == truth) return arg2;
  if (arg2 == truth) return arg1;
  return NodeMgr_find_node(nodemgr, AND, arg1, arg2);
}

node_ptr Wff_make_or(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  node_ptr truth = Wff_make_truth(nodemgr);
  node_ptr falsity = Wff_make_falsity(nodemgr);
  if (arg1 == truth) return arg1;
  if (arg2 == truth) return arg2;
  if (arg1 == falsity) return arg2;
  if (arg2 == falsity) return arg1;
  return NodeMgr_find_node(nodemgr, OR, arg1, arg2);
}

node_ptr Wff_make_implies(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  return NodeMgr_find_node(nodemgr, IMPLIES, arg1, arg2);
}

node_ptr Wff_make_iff(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  return NodeMgr_find_node(nodemgr, IFF, arg1, arg2);
}

node_ptr Wff_make_next(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, NEXT, arg, Nil);
}

node_ptr Wff_make_opnext(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_NEXT, arg, Nil);
}

node_ptr Wff_make_opprec(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_PREC, arg, Nil);
}

node_ptr Wff_make_opnotprecnot(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_NOTPRECNOT, arg, Nil);
}

node_ptr Wff_make_globally(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_GLOBAL, arg, Nil);
}

node_ptr Wff_make_historically(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_HISTORICAL, arg, Nil);
}

node_ptr Wff_make_eventually(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_FUTURE, arg, Nil);
}

node_ptr Wff_make_once(NodeMgr_ptr nodemgr, node_ptr arg) {
  return NodeMgr_find_node(nodemgr, OP_ONCE, arg, Nil);
}

node_ptr Wff_make_until(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  return NodeMgr_find_node(nodemgr, UNTIL, arg1, arg2);
}

node_ptr Wff_make_since(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  return NodeMgr_find_node(nodemgr, SINCE, arg1, arg2);
}

node_ptr Wff_make_releases(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  return NodeMgr_find_node(nodemgr, RELEASES, arg1, arg2);
}

node_ptr Wff_make_triggered(NodeMgr_ptr nodemgr, node_ptr arg1, node_ptr arg2) {
  return NodeMgr_find_node(nodemgr, TRIGGERED, arg1, arg2);
}

node_ptr Wff_make_opnext_times(NodeMgr_ptr nodemgr, node_ptr arg, int count) {
  core_assert(count >= 0);
  for (int i = 0; i < count; ++i) arg = Wff_make_opnext(nodemgr, arg);
  return arg;
}

/* -------------------------------------------------- propositional test */

boolean Wff_is_propositional(SymbTable_ptr symb_table, node_ptr wff,
                             node_ptr context, boolean allow_next) {
  if (!wff_services_is_wellformed(symb_table, wff, context)) return false;

  const boolean typed = wff_services_is_typed(symb_table, wff, context);
  if (typed && !wff_services_has_boolean_type(symb_table, wff, context)) return false;

  const KavloEnv_ptr env = wff_services_get_environment(symb_table);
  MasterLogicRecognizer_ptr recognizer = MasterLogicRecognizer_get(env);

  switch (MasterLogicRecognizer_recognize(recognizer, wff, context)) {
    case LOGIC_NEXT:
      if (!allow_next) return false;
      /* fall through */
    case LOGIC_PROPOSITIONAL:
      return typed || wff_services_has_boolean_type(symb_table, wff, context);
    case LOGIC_LTL:
    case LOGIC_CTL:
      return false;
    default:
      error_unreachable_code();
  }
}

/* ------------------------------------------------- package-private */

void wff_print_expression_report(KavloEnv_ptr env, const char* message, node_ptr expr) {
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "%s", message);
  StreamMgr_nprint_error(streams, MasterPrinter_get(env),
                         "%N", expr);
  StreamMgr_print_error(streams, "\n");
  StreamMgr_nprint_error(streams, MasterPrinter_get_sexp(env),
                         "%N", expr);
}

void wff_unreachable(const char* message, const char* file, int line, const char* func) {
  fputs(message, stdout);
  fflush(stdout);
  Util_unreachable(file, line, func);
}
