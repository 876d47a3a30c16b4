/* The master predicate extractor (predicates, clusters, printing), the
   extractor base walker and the extractor's factory list. */
#include "base/core/compile/pne/PredicateExtractor.h"

#include <unordered_map>
#include <unordered_set>

#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileReportInt.h"
#include "base/core/compile/pne/PredicateExtractor_private.h"
#include "base/core/compile/pne/pneInt.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "kdd/util/util.h"

typedef struct MasterCompilePredicateExtractor_TAG {
  MasterNodeWalker __parent__;
  Set_t all_preds;
  Set_t unclustered_preds;
  Set_t all_clusters; /* a set of sets of variables */
  std::unordered_map<node_ptr, Set_t>* var_to_cluster;
  std::unordered_map<Set_t, Set_t>* cluster_to_preds;
  std::unordered_map<node_ptr, Set_t>* memo; /* CONTEXT(context, expr) -> result */
  Set_t word1_sets[3]; /* {0ud1}, {1ud1}, {0ud1, 1ud1} */
  TypeChecker_ptr checker;
  SymbTable_ptr st;
  boolean over_approx;
} MasterCompilePredicateExtractor;

/* ------------------------------------------------------------------ master */

static void master_compile_predicate_extractor_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  MasterCompilePredicateExtractor_ptr self = MASTER_COMPILE_PREDICATE_EXTRACTOR(object);

  /* A set may be memoised under several keys: each is released once. */
  std::unordered_set<Set_t> released;
  for (const auto& entry : *self->memo) {
    Set_t set = entry.second;
    if (set == NULL || PRED_CODE_IS_CODE(set)) continue;
    if (released.insert(set).second) Set_release(set);
  }
  delete self->memo;
  for (const auto& entry : *self->cluster_to_preds) Set_release(entry.second);
  delete self->cluster_to_preds;
  delete self->var_to_cluster;
  Set_release_set_of_sets(self->all_clusters);
  Set_release(self->all_preds);
  Set_release(self->unclustered_preds);
  for (Set_t set : self->word1_sets) Set_release(set);

  master_node_walker_deinit(MASTER_NODE_WALKER(self));
  FREE(self);
}

MasterCompilePredicateExtractor_ptr MasterCompilePredicateExtractor_create(SymbTable_ptr st,
                                                                           boolean over_approx)
{
  SYMB_TABLE_CHECK_INSTANCE(st);
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  MasterCompilePredicateExtractor_ptr self = ALLOC(MasterCompilePredicateExtractor, 1);
  pne_master_init(MASTER_NODE_WALKER(self), env, &pne_extractor_walkers,
                  master_compile_predicate_extractor_finalize);

  self->all_preds = Set_make_empty();
  self->unclustered_preds = Set_make_empty();
  self->all_clusters = Set_make_empty();
  self->var_to_cluster = new std::unordered_map<node_ptr, Set_t>();
  self->cluster_to_preds = new std::unordered_map<Set_t, Set_t>();
  self->memo = new std::unordered_map<node_ptr, Set_t>();

  NodeMgr_ptr nodes = NodeMgr_get(env);
  WordNumberMgr_ptr words = WordNumberMgr_get(env);
  node_ptr zero = NodeMgr_find_node(
      nodes, NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(words, 0, 1)), Nil);
  node_ptr one = NodeMgr_find_node(
      nodes, NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(words, 1, 1)), Nil);
  self->word1_sets[0] = Set_make_singleton(zero);
  self->word1_sets[1] = Set_make_singleton(one);
  self->word1_sets[2] = Set_add_member(Set_make_singleton(zero), one);

  self->checker = SymbTable_get_type_checker(st);
  self->st = st;
  self->over_approx = over_approx;
  return self;
}

void MasterCompilePredicateExtractor_destroy(MasterCompilePredicateExtractor_ptr self)
{
  MASTER_COMPILE_PREDICATE_EXTRACTOR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

Set_t MasterCompilePredicateExtractor_compute_preds(MasterCompilePredicateExtractor_ptr self,
                                                    node_ptr expr)
{
  PredicateExtractorBase_ptr extractor = PREDICATE_EXTRACTOR_BASE(
      pne_master_handler(MASTER_NODE_WALKER(self), &pne_extractor_walkers, expr));
  return extractor->compute_preds(extractor, self, expr, Nil);
}

void MasterCompilePredicateExtractor_compute_preds_from_hierarchy(
    MasterCompilePredicateExtractor_ptr self, FlatHierarchy_ptr fh)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  NodeMgr_ptr nodes = NodeMgr_get(env);
  compile_report_foreach_model_formula(self->st, fh, nodes, [self](node_ptr formula) {
    MasterCompilePredicateExtractor_compute_preds(self, formula);
  });
}

Set_t MasterCompilePredicateExtractor_get_all_preds(const MasterCompilePredicateExtractor_ptr self)
{
  return self->all_preds;
}

/* Places the predicates found since the last update into clusters. */
static void master_compile_predicate_extractor_update_clusters(
    MasterCompilePredicateExtractor_ptr self)
{
  if (Set_is_empty(self->unclustered_preds)) return;
  auto& var_to_cluster = *self->var_to_cluster;
  auto& cluster_to_preds = *self->cluster_to_preds;

  Set_t preds = self->unclustered_preds;
  for (SetIter it = Set_get_first_iter(preds); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr pred = Set_get_member_at(preds, it);
    Set_t deps = Compile_get_expression_dependencies(self->st, pred, Nil);
    if (Set_is_empty(deps)) {
      Set_release(deps);
      continue;
    }
    SetIter dep = Set_get_first_iter(deps);
    node_ptr first = Set_get_member_at(deps, dep);
    Set_t cluster;
    auto found = var_to_cluster.find(first);
    if (found != var_to_cluster.end()) {
      cluster = found->second;
      cluster_to_preds[cluster] = Set_add_member(cluster_to_preds[cluster], pred);
    } else {
      cluster = Set_make_singleton(first);
      self->all_clusters = Set_add_member(self->all_clusters, NODE_PTR(cluster));
      var_to_cluster[first] = cluster;
      cluster_to_preds[cluster] = Set_make_singleton(pred);
    }

    for (dep = SetIter_next(dep); !SetIter_is_end(dep); dep = SetIter_next(dep)) {
      node_ptr symbol = Set_get_member_at(deps, dep);
      auto other = var_to_cluster.find(symbol);
      if (other == var_to_cluster.end()) {
        /* a cluster is never empty, so adding keeps its handle */
        cluster = Set_add_member(cluster, symbol);
        var_to_cluster[symbol] = cluster;
        continue;
      }
      Set_t into = other->second;
      if (into == cluster) continue;
      for (SetIter v = Set_get_first_iter(cluster); !SetIter_is_end(v); v = SetIter_next(v)) {
        node_ptr moved = Set_get_member_at(cluster, v);
        into = Set_add_member(into, moved);
        var_to_cluster[moved] = into;
      }
      cluster_to_preds[into] = Set_union(cluster_to_preds[into], cluster_to_preds[cluster]);
      Set_release(cluster_to_preds[cluster]);
      cluster_to_preds.erase(cluster);
      self->all_clusters = Set_remove_member(self->all_clusters, NODE_PTR(cluster));
      Set_release(cluster);
      cluster = into;
    }
    Set_release(deps);
  }
  Set_release(self->unclustered_preds);
  self->unclustered_preds = Set_make_empty();
}

Set_t MasterCompilePredicateExtractor_get_all_clusters(MasterCompilePredicateExtractor_ptr self)
{
  master_compile_predicate_extractor_update_clusters(self);
  return self->all_clusters;
}

Set_t MasterCompilePredicateExtractor_get_var_cluster(MasterCompilePredicateExtractor_ptr self,
                                                      node_ptr var)
{
  master_compile_predicate_extractor_update_clusters(self);
  auto found = self->var_to_cluster->find(var);
  return found != self->var_to_cluster->end() ? found->second : NULL;
}

Set_t MasterCompilePredicateExtractor_get_preds_of_a_cluster(
    const MasterCompilePredicateExtractor_ptr self, Set_t cluster)
{
  auto found = self->cluster_to_preds->find(cluster);
  return found != self->cluster_to_preds->end() ? found->second : NULL;
}

void MasterCompilePredicateExtractor_print(MasterCompilePredicateExtractor_ptr self, FILE* file,
                                           boolean print_predicates, boolean print_clusters)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  if (!print_predicates && !print_clusters) {
    ErrorMgr_report_error(ErrorMgr_get(env),
                          "Function MasterCompilePredicateExtractor_print needs at least one  of "
                          "printPredicates and printClusters to be true.");
  }
  MasterPrinter_ptr wff = MasterPrinter_get(env);

  if (!print_clusters) {
    fprintf(file, "\nPredicates are :\n-------------------------------\n");
    for (SetIter it = Set_get_first_iter(self->all_preds); !SetIter_is_end(it);
         it = SetIter_next(it)) {
      fprintf(file, "\n   ");
      MasterPrinter_fprint_node(wff, file, Set_get_member_at(self->all_preds, it));
    }
    fprintf(file, "\n------------------------------------\n");
    return;
  }

  Set_t clusters = MasterCompilePredicateExtractor_get_all_clusters(self);
  int number = 0;
  for (SetIter it = Set_get_first_iter(clusters); !SetIter_is_end(it); it = SetIter_next(it)) {
    Set_t cluster = SET(Set_get_member_at(clusters, it));
    fprintf(file, "\n--------------------------------------------------\n---- Cluster %d \n \t [\n",
            number);
    for (SetIter v = Set_get_first_iter(cluster); !SetIter_is_end(v); v = SetIter_next(v)) {
      node_ptr var = Set_get_member_at(cluster, v);
      fprintf(file, " \t   ");
      MasterPrinter_fprint_node(wff, file, var);
      fprintf(file, " : ");
      SymbType_print(SymbTable_get_var_type(self->st, var), wff, file);
      fprintf(file, "\n");
    }
    fprintf(file, " \t ]\n");
    if (print_predicates) {
      fprintf(file, " \t Predicates for Cluster %d\n \t (\n", number);
      Set_t preds = MasterCompilePredicateExtractor_get_preds_of_a_cluster(self, cluster);
      for (SetIter p = Set_get_first_iter(preds); !SetIter_is_end(p); p = SetIter_next(p)) {
        fprintf(file, " \t   ");
        MasterPrinter_fprint_node(wff, file, Set_get_member_at(preds, p));
        fprintf(file, "\n");
      }
      fprintf(file, " \t )\n\n");
    }
    ++number;
  }
}

SymbTable_ptr MasterCompilePredicateExtractor_get_symb_table(
    const MasterCompilePredicateExtractor_ptr self)
{
  return self->st;
}

/* ------------------------------------------------- services for walkers */

boolean master_compile_predicate_extractor_lookup(MasterCompilePredicateExtractor_ptr self,
                                                  node_ptr key, Set_t* result)
{
  auto found = self->memo->find(key);
  if (found == self->memo->end()) return false;
  *result = found->second;
  return true;
}

void master_compile_predicate_extractor_memoize(MasterCompilePredicateExtractor_ptr self,
                                                node_ptr key, Set_t result)
{
  (*self->memo)[key] = result;
}

TypeChecker_ptr master_compile_predicate_extractor_get_type_checker(
    MasterCompilePredicateExtractor_ptr self)
{
  return self->checker;
}

boolean master_compile_predicate_extractor_is_over_approx(MasterCompilePredicateExtractor_ptr self)
{
  return self->over_approx;
}

Set_t master_compile_predicate_extractor_get_word1_set(MasterCompilePredicateExtractor_ptr self,
                                                       int which)
{
  core_assert(0 <= which && which <= 2);
  return self->word1_sets[which];
}

Set_t master_compile_predicate_extractor_insert_preds(MasterCompilePredicateExtractor_ptr self,
                                                      Set_t candidates)
{
  if (candidates == PRED_CODE_TOO_MANY) return PRED_CODE_ANY;
  boolean all_true = !Set_is_empty(candidates);
  boolean all_false = all_true;
  for (SetIter it = Set_get_first_iter(candidates); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr pred = Set_get_member_at(candidates, it);
    const int kind = node_get_type(pred);
    all_true = all_true && kind == TRUEEXP;
    all_false = all_false && kind == FALSEEXP;
    if (kind == TRUEEXP || kind == FALSEEXP || Set_is_member(self->all_preds, pred)) continue;
    self->all_preds = Set_add_member(self->all_preds, pred);
    self->unclustered_preds = Set_add_member(self->unclustered_preds, pred);
  }
  Set_release(candidates);
  if (all_true) return PRED_CODE_TRUE;
  if (all_false) return PRED_CODE_FALSE;
  return PRED_CODE_ANY;
}

/* ------------------------------------------------------------ factory list */

void PredicateExtractor_init_walker_list(const KavloEnv_ptr env)
{
  pne_walker_list_init(env, &pne_extractor_walkers);
}

void PredicateExtractor_register_walker_factory(const KavloEnv_ptr env,
                                                PredicateWalkerFactory_ptr factory)
{
  pne_walker_list_register(env, &pne_extractor_walkers, factory);
}

boolean PredicateExtractor_unregister_walker_factory(const KavloEnv_ptr env, const char* name)
{
  return pne_walker_list_unregister(env, &pne_extractor_walkers, name);
}

void PredicateExtractor_instantiate_core(const KavloEnv_ptr env)
{
  pne_walker_list_instantiate(env, &pne_extractor_walkers, PREDICATE_EXTRACTOR_CORE_NAME,
                              PredicateExtractorCore_create);
}

void PredicateExtractor_clear_walker_list(const KavloEnv_ptr env)
{
  pne_walker_list_clear(env, &pne_extractor_walkers);
}

void PredicateExtractor_quit(const KavloEnv_ptr env)
{
  pne_walker_list_quit(env, &pne_extractor_walkers);
}

/* ------------------------------------------------------------ base walker */

static Set_t predicate_extractor_base_pure_compute_preds(PredicateExtractorBase_ptr self,
                                                         MasterCompilePredicateExtractor_ptr master,
                                                         node_ptr expr, node_ptr context)
{
  UNUSED_PARAM(master);
  UNUSED_PARAM(expr);
  UNUSED_PARAM(context);
  ErrorMgr_internal_error(ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self))),
                          "PredicateExtractorBase: Pure virtual method compute preds not "
                          "implemented\n");
}

static void predicate_extractor_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  predicate_extractor_base_deinit(PREDICATE_EXTRACTOR_BASE(object));
  FREE(object);
}

void predicate_extractor_base_init(PredicateExtractorBase_ptr self, const KavloEnv_ptr env,
                                   const char* name, int first, size_t count, boolean handle_nil)
{
  node_walker_init(NODE_WALKER(self), env, name, first, count, handle_nil);
  OBJECT(self)->finalize = predicate_extractor_base_finalize;
  self->compute_preds = predicate_extractor_base_pure_compute_preds;
}

void predicate_extractor_base_deinit(PredicateExtractorBase_ptr self)
{
  node_walker_deinit(NODE_WALKER(self));
}

void PredicateExtractorBase_destroy(PredicateExtractorBase_ptr self)
{
  PREDICATE_EXTRACTOR_BASE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

Set_t PredicateExtractorBase_compute_preds(PredicateExtractorBase_ptr self,
                                           MasterCompilePredicateExtractor_ptr master,
                                           node_ptr expr, node_ptr context)
{
  if (NodeWalker_can_handle(NODE_WALKER(self), expr)) {
    return self->compute_preds(self, master, expr, context);
  }
  return MasterCompilePredicateExtractor_compute_preds(master, expr);
}
