/* The FSM builder: scalar and boolean FSMs rebuilt from the per-variable
   constraints of a hierarchy, and BDD FSMs with their clustered transition
   relation and fairness lists. */
#include "base/core/fsm/FsmBuilder.h"

#include <stdio.h>

#include <unordered_set>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compilePkg.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm_private.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/fsm/fsmInt.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/ord/ParserIdList.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"

typedef struct FsmBuilder_TAG {
  EnvObject __parent__;
  /* conjuncts met by FsmBuilder_clusterize_expr; empty between calls */
  std::unordered_set<node_ptr>* seen_conjuncts;
} FsmBuilder;

static void fsm_builder_finalize(Object_ptr object, void* dummy)
{
  (void)dummy;
  FsmBuilder_ptr self = FSM_BUILDER(object);
  delete self->seen_conjuncts;
  env_object_deinit(ENV_OBJECT(self));
  delete self;
}

static KavloEnv_ptr fsm_builder_env(const FsmBuilder_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static OptsHandler_ptr fsm_builder_opts(const FsmBuilder_ptr self)
{
  return OptsHandler_get(fsm_builder_env(self));
}

static Logger_ptr fsm_builder_logger(const FsmBuilder_ptr self)
{
  return Logger_get(fsm_builder_env(self));
}

static boolean fsm_builder_verbose_gt(const FsmBuilder_ptr self, int level)
{
  return opt_verbose_level_gt(fsm_builder_opts(self), level);
}

FsmBuilder_ptr FsmBuilder_create(KavloEnv_ptr env)
{
  FsmBuilder_ptr self = new FsmBuilder();
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = fsm_builder_finalize;
  self->seen_conjuncts = new std::unordered_set<node_ptr>();
  return self;
}

void FsmBuilder_destroy(FsmBuilder_ptr self)
{
  FSM_BUILDER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

FsmBuilder_ptr FsmBuilder_get(const KavloEnv_ptr env)
{
  return FSM_BUILDER(KavloEnv_get_value(env, ENV_FSM_BUILDER));
}

/* ---------------------------------------------------------------------- */
/* Scalar and boolean FSMs                                                 */

/* A copy of the hierarchy without its INIT, INVAR, TRANS and INPUT, once
   the hierarchy's per-variable constraints are computed: an FSM built on
   it rebuilds those from the per-variable constraints alone. */
static FlatHierarchy_ptr fsm_builder_constraints_only(FlatHierarchy_ptr hierarchy)
{
  /* the lookup computes the association when it is not computed yet */
  (void)FlatHierarchy_get_constant_constraints(hierarchy, INIT);
  FlatHierarchy_ptr copy = FlatHierarchy_copy(hierarchy);
  FlatHierarchy_set_init(copy, Nil);
  FlatHierarchy_set_invar(copy, Nil);
  FlatHierarchy_set_trans(copy, Nil);
  FlatHierarchy_set_input(copy, Nil);
  return copy;
}

/* Runs make over the constraints-only copy of the hierarchy, which is
   destroyed on every way out. */
template <typename Make>
static auto fsm_builder_with_copy(FlatHierarchy_ptr hierarchy, Make make)
    -> decltype(make(hierarchy))
{
  FlatHierarchy_ptr copy = fsm_builder_constraints_only(hierarchy);
  FsmOnExit destroy_copy([copy] { FlatHierarchy_destroy(copy); });
  return make(copy);
}

SexpFsm_ptr FsmBuilder_create_scalar_fsm(FsmBuilder_ptr self, FlatHierarchy_ptr hierarchy,
                                         const Set_t vars)
{
  FSM_BUILDER_CHECK_INSTANCE(self);
  return fsm_builder_with_copy(hierarchy,
                               [vars](FlatHierarchy_ptr fh) { return SexpFsm_create(fh, vars); });
}

BoolSexpFsm_ptr FsmBuilder_create_boolean_sexp_fsm(FsmBuilder_ptr self, FlatHierarchy_ptr hierarchy,
                                                   const Set_t vars, BddEnc_ptr enc,
                                                   SymbLayer_ptr det_layer)
{
  FSM_BUILDER_CHECK_INSTANCE(self);
  return fsm_builder_with_copy(hierarchy, [=](FlatHierarchy_ptr fh) {
    return BoolSexpFsm_create(fh, vars, enc, det_layer);
  });
}

/* ---------------------------------------------------------------------- */
/* Clusters                                                                */

/* Cuts an expression at its conjunctions into clusters, one for each
   distinct BDD of a conjunct. */
class FsmBuilderClusterCutter {
 public:
  FsmBuilderClusterCutter(FsmBuilder_ptr builder, BddEnc_ptr enc, ClusterList_ptr clusters)
      : builder_(builder), enc_(enc), dd_(BddEnc_get_dd_manager(enc)), clusters_(clusters)
  {}
  ~FsmBuilderClusterCutter()
  {
    for (bdd_ptr b : used_) bdd_free(dd_, b);
  }

  void cut(node_ptr expr)
  {
    const int32_t saved_line = current_line_number;
    cut_recur(expr, false);
    if (expr != Nil && node_get_type(expr) == AND && ClusterList_length(clusters_) == 0) {
      bdd_ptr t = bdd_true(dd_);
      append(t);
      bdd_free(dd_, t);
      if (fsm_builder_verbose_gt(builder_, 2)) {
        Logger_log(fsm_builder_logger(builder_),
                   "FsmBuilder: created cluster for expression: True\n");
      }
    }
    current_line_number = saved_line;
  }

 private:
  void cut_recur(node_ptr expr, boolean in_conjunction)
  {
    if (expr == Nil) return;
    current_line_number = node_get_lineno(expr);
    if (node_get_type(expr) == AND) {
      cut_recur(node_get_left(expr), true);
      cut_recur(node_get_right(expr), true);
      return;
    }
    bdd_ptr b = BddEnc_expr_to_bdd(enc_, expr, Nil);
    if (used_.count(b) != 0) {
      bdd_free(dd_, b);
      return;
    }
    used_.insert(b);
    if (in_conjunction && bdd_is_true(dd_, b)) return;
    append(b);
    if (fsm_builder_verbose_gt(builder_, 3)) {
      Logger_ptr logger = fsm_builder_logger(builder_);
      Logger_log(logger, "FsmBuilder: created cluster for expression");
      if (fsm_builder_verbose_gt(builder_, 5)) {
        KavloEnv_ptr env = fsm_builder_env(builder_);
        Logger_nlog(logger, MasterPrinter_get(env), ": %N", expr);
      }
      Logger_log(logger, "\n");
    }
  }

  void append(bdd_ptr b)
  {
    Cluster_ptr cluster = Cluster_create(dd_);
    Cluster_set_trans(cluster, dd_, b);
    ClusterList_append_cluster(clusters_, cluster);
  }

  FsmBuilder_ptr builder_;
  BddEnc_ptr enc_;
  DDMgr_ptr dd_;
  ClusterList_ptr clusters_;
  std::unordered_set<bdd_ptr> used_; /* each holds one reference */
};

/* A new cluster list of the expression's conjuncts; on an error the list
   is destroyed and the error passes on. */
static ClusterList_ptr fsm_builder_cut_into_clusters(FsmBuilder_ptr self, BddEnc_ptr enc,
                                                     node_ptr expr)
{
  ClusterList_ptr clusters = ClusterList_create(BddEnc_get_dd_manager(enc));
  try {
    FsmBuilderClusterCutter cutter(self, enc, clusters);
    cutter.cut(expr);
  }
  catch (...) {
    ClusterList_destroy(clusters);
    throw;
  }
  return clusters;
}

/* The expression with every conjunct already met replaced by TRUE. */
static node_ptr fsm_builder_drop_repeated_conjuncts(FsmBuilder_ptr self, node_ptr expr)
{
  if (expr == Nil) return Nil;
  if (node_get_type(expr) == AND) {
    node_ptr left = fsm_builder_drop_repeated_conjuncts(self, node_get_left(expr));
    node_ptr right = fsm_builder_drop_repeated_conjuncts(self, node_get_right(expr));
    KavloEnv_ptr env = fsm_builder_env(self);
    return NodeMgr_find_node(NodeMgr_get(env), AND, left, right);
  }
  if (!self->seen_conjuncts->insert(expr).second) {
    return ExprMgr_true(ExprMgr_get(fsm_builder_env(self)));
  }
  return expr;
}

ClusterList_ptr FsmBuilder_clusterize_expr(FsmBuilder_ptr self, BddEnc_ptr enc, Expr_ptr expr)
{
  FSM_BUILDER_CHECK_INSTANCE(self);
  self->seen_conjuncts->clear();
  node_ptr filtered = fsm_builder_drop_repeated_conjuncts(self, expr);
  self->seen_conjuncts->clear();
  return fsm_builder_cut_into_clusters(self, enc, filtered);
}

/* ---------------------------------------------------------------------- */
/* BDD FSMs                                                                */

/* Commits to the encoding every layer declaring a variable of the FSM
   that is not committed yet. */
static void fsm_builder_commit_layers(BddEnc_ptr enc, SexpFsm_ptr fsm)
{
  SymbTable_ptr st = SexpFsm_get_symb_table(fsm);
  Set_t vars = SexpFsm_get_vars(fsm);
  for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    SymbLayer_ptr layer = SymbTable_get_layer_of_var(st, Set_get_member_at(vars, it));
    if (layer == NULL) continue;
    const char* name = SymbLayer_get_name(layer);
    if (!BaseEnc_layer_occurs(BASE_ENC(enc), name)) BaseEnc_commit_layer(BASE_ENC(enc), name);
  }
}

/* The names of the trans ordering file, a new list; the file is closed
   and the reader destroyed on every way out. */
static NodeList_ptr fsm_builder_read_trans_order_file(FsmBuilder_ptr self, const char* file_name)
{
  KavloEnv_ptr env = fsm_builder_env(self);
  if (fsm_builder_verbose_gt(self, 1)) {
    Logger_log(fsm_builder_logger(self), "Reading the trans variable ordering from file '%s'\n",
               file_name);
  }
  FILE* file = Utils_file_open_for_reading(file_name);
  if (file == NULL) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "While opening the specified trans ordering file:\n");
    ErrorMgr_error_file_not_found(ErrorMgr_get(env), file_name);
  }
  ParserIdList_ptr reader = ParserIdList_create(env);
  FsmOnExit close([file, reader] {
    fclose(file);
    ParserIdList_destroy(reader);
  });
  ParserIdList_parse_from_file(reader, file);
  return NodeList_copy(ParserIdList_get_id_list(reader));
}

/* The FSM's variables in the order of the trans ordering file, or of the
   encoding's current order: the listed ones first, then the others in the
   FSM's order. A new set. */
static Set_t fsm_builder_trans_order(FsmBuilder_ptr self, BddEnc_ptr enc, SexpFsm_ptr fsm)
{
  OptsHandler_ptr opts = fsm_builder_opts(self);
  NodeList_ptr order = NULL;
  const char* file_name = get_trans_order_file(opts);
  if (file_name != NULL && file_name[0] != '\0') {
    order = fsm_builder_read_trans_order_file(self, file_name);
  }
  else {
    if (fsm_builder_verbose_gt(self, 1)) {
      Logger_log(fsm_builder_logger(self),
                 "Reading the trans variable ordering from the BDD encoder\n");
    }
    order = BddEnc_var_order_list(enc, 0);
  }
  FsmOnExit destroy_order([order] { NodeList_destroy(order); });
  return Compile_make_sorted_vars_set_from_order(SexpFsm_get_symb_table(fsm),
                                                 SexpFsm_get_vars_list(fsm), order);
}

/* The FSM's TRANS conjoined with each variable's TRANS part, in the trans
   order. */
static node_ptr fsm_builder_trans_expr(FsmBuilder_ptr self, BddEnc_ptr enc, SexpFsm_ptr fsm)
{
  ExprMgr_ptr exprs = ExprMgr_get(fsm_builder_env(self));
  Set_t order = fsm_builder_trans_order(self, enc, fsm);
  FsmOnExit release_order([order] { Set_release(order); });
  node_ptr trans = SexpFsm_get_trans(fsm);
  for (SetIter it = Set_get_first_iter(order); !SetIter_is_end(it); it = SetIter_next(it)) {
    trans = ExprMgr_and(exprs, trans, SexpFsm_get_var_trans(fsm, Set_get_member_at(order, it)));
  }
  return trans;
}

/* The BDD fairness lists of the FSM's JUSTICE and COMPASSION. */
static void fsm_builder_fairness(BddEnc_ptr enc, SexpFsm_ptr fsm, BddJusticeList_ptr justice,
                                 BddCompassionList_ptr compassion)
{
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  for (node_ptr l = SexpFsm_get_justice(fsm); l != Nil; l = node_get_right(l)) {
    bdd_ptr p = BddEnc_expr_to_bdd(enc, node_get_left(l), Nil);
    BddJusticeList_append_p(justice, p);
    bdd_free(dd, p);
  }
  for (node_ptr l = SexpFsm_get_compassion(fsm); l != Nil; l = node_get_right(l)) {
    bdd_ptr p = BddEnc_expr_to_bdd(enc, node_get_left(node_get_left(l)), Nil);
    FsmOnExit free_p([dd, p] { bdd_free(dd, p); });
    bdd_ptr q = BddEnc_expr_to_bdd(enc, node_get_right(node_get_left(l)), Nil);
    FsmOnExit free_q([dd, q] { bdd_free(dd, q); });
    BddCompassionList_append_p_q(compassion, p, q);
  }
}

BddFsm_ptr FsmBuilder_create_bdd_fsm_of_vars(FsmBuilder_ptr self, SexpFsm_ptr sexp_fsm,
                                             const TransType trans_type, BddEnc_ptr enc,
                                             bdd_ptr state_vars_cube, bdd_ptr input_vars_cube,
                                             bdd_ptr next_state_vars_cube)
{
  FSM_BUILDER_CHECK_INSTANCE(self);
  sexp_fsm_check_finite(SexpFsm_get_symb_table(sexp_fsm), SexpFsm_get_vars(sexp_fsm), false, "BDD");
  fsm_builder_commit_layers(enc, sexp_fsm);

  node_ptr trans_expr = fsm_builder_trans_expr(self, enc, sexp_fsm);
  {
    Set_t deps =
        Compile_get_expression_dependencies(SexpFsm_get_symb_table(sexp_fsm), trans_expr, Nil);
    FsmOnExit release_deps([deps] { Set_release(deps); });
    sexp_fsm_check_finite(SexpFsm_get_symb_table(sexp_fsm), deps, false, "BDD");
  }

  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  BddTrans_ptr trans = NULL;
  {
    ClusterList_ptr clusters = fsm_builder_cut_into_clusters(self, enc, trans_expr);
    ClusterOptions_ptr options = ClusterOptions_create(fsm_builder_opts(self));
    FsmOnExit destroy_clusters([clusters, options] {
      ClusterList_destroy(clusters);
      ClusterOptions_destroy(options);
    });
    trans = BddTrans_create(dd, clusters, state_vars_cube, input_vars_cube, next_state_vars_cube,
                            trans_type, options);
  }

  /* Until the FSM takes them over, the parts are freed if an error ends
     the construction. */
  BddJusticeList_ptr justice = BddJusticeList_create(dd);
  BddCompassionList_ptr compassion = BddCompassionList_create(dd);
  bdd_ptr sets[3] = {NULL, NULL, NULL}; /* init, invar, input */
  boolean taken = false;
  FsmOnExit release([&] {
    for (bdd_ptr b : sets) {
      if (b != NULL) bdd_free(dd, b);
    }
    if (taken) return;
    BddFairnessList_destroy(BDD_FAIRNESS_LIST(justice));
    BddFairnessList_destroy(BDD_FAIRNESS_LIST(compassion));
    BddTrans_destroy(trans);
  });
  fsm_builder_fairness(enc, sexp_fsm, justice, compassion);
  sets[0] = BddEnc_expr_to_bdd(enc, SexpFsm_get_init(sexp_fsm), Nil);
  sets[1] = BddEnc_expr_to_bdd(enc, SexpFsm_get_invar(sexp_fsm), Nil);
  sets[2] = BddEnc_expr_to_bdd(enc, SexpFsm_get_input(sexp_fsm), Nil);
  BddFsm_ptr fsm = BddFsm_create(enc, sets[0], sets[1], sets[2], trans, justice, compassion);
  taken = true;
  return fsm;
}

BddFsm_ptr FsmBuilder_create_bdd_fsm(FsmBuilder_ptr self, BddEnc_ptr enc, SexpFsm_ptr sexp_fsm,
                                     const TransType trans_type)
{
  FSM_BUILDER_CHECK_INSTANCE(self);
  fsm_builder_commit_layers(enc, sexp_fsm);
  bdd_ptr state = BddEnc_get_state_cube(enc);
  bdd_ptr input = BddEnc_get_input_cube(enc);
  bdd_ptr next = BddEnc_get_next_state_cube(enc);
  DDMgr_ptr dd = BddEnc_get_dd_manager(enc);
  FsmOnExit release([=] {
    bdd_free(dd, state);
    bdd_free(dd, input);
    bdd_free(dd, next);
  });
  return FsmBuilder_create_bdd_fsm_of_vars(self, sexp_fsm, trans_type, enc, state, input, next);
}

/* ---------------------------------------------------------------------- */
/* Package                                                                 */

/* Removes the FSM stored under the key and destroys it, logging the text
   first above verbose level 1. */
template <typename Destroy>
static void fsm_pkg_destroy_fsm(KavloEnv_ptr env, const char* key, const char* text,
                                    Destroy destroy)
{
  void* fsm = KavloEnv_remove_value(env, key);
  if (fsm == NULL) return;
  if (opt_verbose_level_gt(OptsHandler_get(env), 1)) {
    Logger_log(Logger_get(env), "%s", text);
  }
  destroy(fsm);
}

/* The model quit hook of the compile package: the BDD, boolean and scalar
   FSMs still stored, then the FSM builder. */
static void fsm_pkg_quit_models(const KavloEnv_ptr env)
{
  fsm_pkg_destroy_fsm(env, ENV_BDD_FSM, "Forcing destruction of previoulsy created BDD FSM...\n",
                      [](void* fsm) { BddFsm_destroy(BDD_FSM(fsm)); });
  fsm_pkg_destroy_fsm(env, ENV_BOOL_FSM,
                      "Forcing destruction of previoulsy created BOOL FSM...\n",
                      [](void* fsm) { BoolSexpFsm_destroy(BOOL_SEXP_FSM(fsm)); });
  fsm_pkg_destroy_fsm(env, ENV_SEXP_FSM,
                      "Forcing destruction of previoulsy created SEXP FSM...\n",
                      [](void* fsm) { SexpFsm_destroy(SEXP_FSM(fsm)); });
  FsmBuilder_ptr builder = FSM_BUILDER(KavloEnv_remove_value(env, ENV_FSM_BUILDER));
  if (builder != NULL) FsmBuilder_destroy(builder);
}

void Fsm_init(const KavloEnv_ptr env)
{
  KavloEnv_set_value(env, ENV_FSM_BUILDER, FsmBuilder_create(env));
  CompilePkg_set_model_quit_hook(fsm_pkg_quit_models);
}
