#include "base/core/trans/bdd/ClusterList.h"

#include <float.h>
#include <limits.h>

#include <unordered_map>
#include <vector>

#include "base/core/dd/DdRef.h"
#include "base/core/enc/operators.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/trans/bdd/ClusterList_private.h"
#include "base/core/trans/bdd/Cluster_private.h"
#include "base/core/trans/bdd/PrioHeap.h"
#include "base/core/utils/Logger.h"
#include "kdd/util/util.h"

/* ---------------------------------------------------------------------- */
/* Environment services                                                    */

static KavloEnv_ptr cl_env(const ClusterList_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self->dd));
}

static NodeMgr_ptr cl_nodes(const ClusterList_ptr self)
{
  return NodeMgr_get(cl_env(self));
}

static boolean cl_verbose_gt(const ClusterList_ptr self, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(cl_env(self)), level);
}

static Logger_ptr cl_logger(const ClusterList_ptr self)
{
  return Logger_get(cl_env(self));
}

/* Logs the text when "verbose_level" is above the level. */
#define CL_LOG(self, level, ...)                                              \
  do {                                                                        \
    if (cl_verbose_gt(self, level)) Logger_log(cl_logger(self), __VA_ARGS__); \
  } while (0)

static Cluster_ptr cell_cluster(node_ptr cell) { return CLUSTER(node_get_left(cell)); }

/* The clusters of the list, in order (lent). The image steps walk the
   cells instead: they run on every image and need no copy. */
static std::vector<Cluster_ptr> cl_clusters(const ClusterList_ptr self)
{
  std::vector<Cluster_ptr> result;
  for (node_ptr c = self->first; c != Nil; c = node_get_right(c)) result.push_back(cell_cluster(c));
  return result;
}

/* A new cluster holding the relation (borrowed). */
static Cluster_ptr cl_new_cluster(DDMgr_ptr dd, bdd_ptr trans)
{
  Cluster_ptr c = Cluster_create(dd);
  Cluster_set_trans(c, dd, trans);
  return c;
}

/* Puts a new cluster at the end, or at the front when append is false. */
static void cl_emit(ClusterList_ptr list, Cluster_ptr c, boolean append)
{
  if (append) ClusterList_append_cluster(list, c);
  else ClusterList_prepend_cluster(list, c);
}

/* ---------------------------------------------------------------------- */
/* Creation and upkeep                                                     */

ClusterList_ptr ClusterList_create(DDMgr_ptr dd)
{
  ClusterList_ptr self = ALLOC(ClusterList, 1);
  CLUSTER_LIST_CHECK_INSTANCE(self);
  self->first = Nil;
  self->last = Nil;
  self->dd = dd;
  return self;
}

void ClusterList_destroy(ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  NodeMgr_ptr nodes = cl_nodes(self);
  node_ptr c = self->first;
  while (c != Nil) {
    node_ptr next = node_get_right(c);
    Cluster_destroy(cell_cluster(c), self->dd);
    NodeMgr_free_node(nodes, c);
    c = next;
  }
  FREE(self);
}

ClusterList_ptr ClusterList_copy(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  ClusterList_ptr copy = ClusterList_create(self->dd);
  for (Cluster_ptr c : cl_clusters(self)) ClusterList_append_cluster(copy, Cluster_copy(c));
  return copy;
}

DDMgr_ptr ClusterList_get_dd_manager(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  return self->dd;
}

int ClusterList_length(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  int n = 0;
  for (node_ptr c = self->first; c != Nil; c = node_get_right(c)) ++n;
  return n;
}

void ClusterList_append_cluster(ClusterList_ptr self, Cluster_ptr cluster)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_CHECK_INSTANCE(cluster);
  node_ptr cell = NodeMgr_new_node(cl_nodes(self), CONS, NODE_PTR(cluster), Nil);
  if (self->last == Nil) self->first = cell;
  else node_set_right(self->last, cell);
  self->last = cell;
}

void ClusterList_prepend_cluster(ClusterList_ptr self, Cluster_ptr cluster)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_CHECK_INSTANCE(cluster);
  node_ptr cell = NodeMgr_new_node(cl_nodes(self), CONS, NODE_PTR(cluster), self->first);
  self->first = cell;
  if (self->last == Nil) self->last = cell;
}

void ClusterList_reverse(ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  node_ptr previous = Nil;
  node_ptr c = self->first;
  self->last = c;
  while (c != Nil) {
    node_ptr next = node_get_right(c);
    node_set_right(c, previous);
    previous = c;
    c = next;
  }
  self->first = previous;
}

int ClusterList_remove_cluster(ClusterList_ptr self, Cluster_ptr cluster)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_CHECK_INSTANCE(cluster);
  NodeMgr_ptr nodes = cl_nodes(self);
  int removed = 0;
  node_ptr previous = Nil;
  node_ptr c = self->first;
  while (c != Nil) {
    node_ptr next = node_get_right(c);
    if (Cluster_is_equal(cell_cluster(c), cluster)) {
      if (previous == Nil) self->first = next;
      else node_set_right(previous, next);
      if (self->last == c) self->last = previous;
      NodeMgr_free_node(nodes, c);
      ++removed;
    }
    else {
      previous = c;
    }
    c = next;
  }
  return removed;
}

/* ---------------------------------------------------------------------- */
/* Iteration                                                               */

ClusterListIterator_ptr ClusterList_begin(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  return self->first;
}

ClusterListIterator_ptr ClusterListIterator_next(const ClusterListIterator_ptr iter)
{
  core_assert(iter != Nil);
  return node_get_right(iter);
}

boolean ClusterListIterator_is_end(const ClusterListIterator_ptr iter) { return iter == Nil; }

Cluster_ptr ClusterList_get_cluster(const ClusterList_ptr self, const ClusterListIterator_ptr iter)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  core_assert(iter != Nil);
  return cell_cluster(iter);
}

void ClusterList_set_cluster(ClusterList_ptr self, const ClusterListIterator_ptr iter,
                             Cluster_ptr cluster)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_CHECK_INSTANCE(cluster);
  core_assert(iter != Nil);
  node_set_left(iter, NODE_PTR(cluster));
}

/* ---------------------------------------------------------------------- */
/* Queries                                                                 */

bdd_ptr ClusterList_get_monolithic_bdd(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  bdd_ptr result = bdd_true(self->dd);
  for (Cluster_ptr c : cl_clusters(self)) bdd_and_accumulate(self->dd, &result, c->trans);
  return result;
}

/* The conjunction (union as cubes) of the supports of the relations. */
static bdd_ptr cl_support_of(DDMgr_ptr dd, const std::vector<Cluster_ptr>& clusters)
{
  bdd_ptr result = bdd_true(dd);
  for (Cluster_ptr c : clusters) {
    bdd_ptr s = bdd_support(dd, c->trans);
    bdd_and_accumulate(dd, &result, s);
    bdd_free(dd, s);
  }
  return result;
}

bdd_ptr ClusterList_get_support(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  return cl_support_of(self->dd, cl_clusters(self));
}

boolean ClusterList_check_equality(const ClusterList_ptr self, const ClusterList_ptr other)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_LIST_CHECK_INSTANCE(other);
  bdd_ptr a = ClusterList_get_monolithic_bdd(self);
  bdd_ptr b = ClusterList_get_monolithic_bdd(other);
  boolean result = (a == b);
  bdd_free(self->dd, a);
  bdd_free(other->dd, b);
  return result;
}

void ClusterList_print_short_info(const ClusterList_ptr self, FILE* file)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  int i = 0;
  for (Cluster_ptr c : cl_clusters(self)) {
    fprintf(file, "cluster %d\t:\tsize %d\n", ++i, bdd_size(self->dd, c->trans));
  }
}

/* ---------------------------------------------------------------------- */
/* Schedule                                                                */

void ClusterList_build_schedule(ClusterList_ptr self, bdd_ptr q_cube, bdd_ptr i_cube)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  bdd_ptr qi_cube = bdd_and(dd, q_cube, i_cube);
  bdd_ptr later = bdd_true(dd); /* variables of the clusters after the current one */
  std::vector<Cluster_ptr> clusters = cl_clusters(self);
  for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
    Cluster_ptr c = *it;
    bdd_ptr ex_state = bdd_cube_diff(dd, q_cube, later);
    bdd_ptr ex_state_input = bdd_cube_diff(dd, qi_cube, later);
    Cluster_set_ex_state(c, dd, ex_state);
    Cluster_set_ex_state_input(c, dd, ex_state_input);
    bdd_free(dd, ex_state);
    bdd_free(dd, ex_state_input);
    bdd_ptr support = bdd_support(dd, c->trans);
    bdd_and_accumulate(dd, &later, support);
    bdd_free(dd, support);
  }
  bdd_free(dd, later);
  bdd_free(dd, qi_cube);
}

/* ---------------------------------------------------------------------- */
/* Images                                                                  */

/* The cube a cluster quantifies: with the inputs, or without. */
static bdd_ptr cl_cube(const Cluster_ptr c, boolean with_inputs)
{
  return with_inputs ? c->ex_state_input : c->ex_state;
}

static bdd_ptr cl_image(const ClusterList_ptr self, bdd_ptr s, boolean with_inputs)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  const boolean verbose = cl_verbose_gt(self, 5);
  long max_trans = 0, max_cube = 0, max_product = 0;
  BddRef result(dd, bdd_dup(s));
  for (node_ptr cell = self->first; cell != Nil; cell = node_get_right(cell)) {
    Cluster_ptr c = cell_cluster(cell);
    bdd_ptr cube = cl_cube(c, with_inputs);
    result.reset(bdd_and_abstract(dd, result.get(), c->trans, cube));
    if (verbose) {
      Logger_ptr logger = cl_logger(self);
      long trans_size = bdd_size(dd, c->trans);
      long cube_size = bdd_size(dd, cube);
      long product_size = bdd_size(dd, result.get());
      Logger_log(logger, "          Size of intermediate trans   = %10ld (BDD nodes).\n", trans_size);
      Logger_log(logger, "          Size of intermediate EX vars = %10ld (BDD nodes).\n", cube_size);
      Logger_log(logger, "          Size of intermediate product = %10ld (BDD nodes).\n",
                 product_size);
      if (trans_size > max_trans) max_trans = trans_size;
      if (cube_size > max_cube) max_cube = cube_size;
      if (product_size > max_product) max_product = product_size;
    }
  }
  if (verbose) {
    Logger_ptr logger = cl_logger(self);
    Logger_log(logger, "Max. BDD size for intermediate trans   = %10ld (BDD nodes)\n", max_trans);
    Logger_log(logger, "Max. BDD size for intermediate EX vars = %10ld (BDD nodes)\n", max_cube);
    Logger_log(logger, "Max. BDD size for intermediate product = %10ld (BDD nodes)\n", max_product);
  }
  return result.release();
}

bdd_ptr ClusterList_get_image_state(const ClusterList_ptr self, bdd_ptr s)
{
  return cl_image(self, s, true);
}

bdd_ptr ClusterList_get_image_state_input(const ClusterList_ptr self, bdd_ptr s)
{
  return cl_image(self, s, false);
}

static bdd_ptr cl_k_image(const ClusterList_ptr self, bdd_ptr s, int k, boolean with_inputs)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  DDMgr_ptr dd = self->dd;
  const boolean verbose = cl_verbose_gt(self, 5);
  long max_product = 0;
  AddRef acc(dd, bdd_to_01_add(dd, s));
  /* The schedule quantifies a variable again after every cluster that
     follows its last use; summing a variable away twice would double the
     counts, so each variable is summed away once, at its first step. */
  BddRef summed(dd, bdd_true(dd));
  for (node_ptr cell = self->first; cell != Nil; cell = node_get_right(cell)) {
    Cluster_ptr c = cell_cluster(cell);
    AddRef trans(dd, bdd_to_01_add(dd, c->trans));
    AddRef product(dd, add_apply(dd, const_op_times, acc.get(), trans.get()));
    trans.reset();
    acc.reset();
    BddRef fresh(dd, bdd_cube_diff(dd, cl_cube(c, with_inputs), summed.get()));
    acc.reset(add_exist_abstract(dd, product.get(), fresh.get()));
    product.reset();
    bdd_and_accumulate(dd, summed.slot(), fresh.get());
    fresh.reset();
    if (verbose) {
      long size = add_size(dd, acc.get());
      Logger_log(cl_logger(self), "          Size of intermediate product = %10ld (ADD nodes).\n",
                 size);
      if (size > max_product) max_product = size;
    }
  }
  if (verbose) {
    Logger_log(cl_logger(self), "Max. ADD size for intermediate product = %10ld (ADD nodes)\n",
               max_product);
  }
  summed.reset();
  return add_to_bdd_greater_than(dd, acc.get(), k > INT_MIN ? k - 1 : INT_MIN);
}

bdd_ptr ClusterList_get_k_image_state(const ClusterList_ptr self, bdd_ptr s, int k)
{
  return cl_k_image(self, s, k, true);
}

bdd_ptr ClusterList_get_k_image_state_input(const ClusterList_ptr self, bdd_ptr s, int k)
{
  return cl_k_image(self, s, k, false);
}

/* ---------------------------------------------------------------------- */
/* Monolithic and threshold grouping                                       */

ClusterList_ptr ClusterList_apply_monolithic(const ClusterList_ptr self)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  ClusterList_ptr result = ClusterList_create(self->dd);
  bdd_ptr all = ClusterList_get_monolithic_bdd(self);
  ClusterList_append_cluster(result, cl_new_cluster(self->dd, all));
  bdd_free(self->dd, all);
  return result;
}

/* Groups by affinity or plainly, as the length and the option say. */
static ClusterList_ptr cl_group(const ClusterList_ptr source, int given_length, int threshold,
                                const ClusterOptions_ptr cl_options)
{
  boolean append = ClusterOptions_clusters_appended(cl_options);
  if (given_length <= CLUSTER_LIST_AFFINITY_MAX_LENGTH && ClusterOptions_is_affinity(cl_options)) {
    return cluster_list_apply_threshold_affinity(source, threshold, append);
  }
  return cluster_list_apply_threshold(source, threshold, append);
}

ClusterList_ptr ClusterList_apply_threshold(const ClusterList_ptr self,
                                            const ClusterOptions_ptr cl_options)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_OPTIONS_CHECK_INSTANCE(cl_options);
  return cl_group(self, ClusterList_length(self), ClusterOptions_get_threshold(cl_options),
                  cl_options);
}

ClusterList_ptr cluster_list_apply_threshold(const ClusterList_ptr self, int threshold,
                                             boolean append)
{
  DDMgr_ptr dd = self->dd;
  ClusterList_ptr result = ClusterList_create(dd);
  bdd_ptr group = bdd_true(dd);
  boolean group_started = true;
  node_ptr c = self->first;
  while (c != Nil) {
    bdd_ptr trans = cell_cluster(c)->trans;
    if (group_started ||
        (bdd_size(dd, group) <= threshold && bdd_size(dd, trans) <= threshold)) {
      bdd_and_accumulate(dd, &group, trans);
      group_started = false;
      c = node_get_right(c);
    }
    else {
      /* close the group; the cluster starts the next one */
      cl_emit(result, cl_new_cluster(dd, group), append);
      bdd_free(dd, group);
      group = bdd_true(dd);
      group_started = true;
    }
  }
  cl_emit(result, cl_new_cluster(dd, group), append);
  bdd_free(dd, group);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Affinity grouping                                                       */

namespace {
struct AffinityEntry {
  boolean alive;
  Cluster_ptr cluster;
  boolean owned; /* made by the grouping, destroyed by it */
};
struct AffinityPair {
  AffinityEntry* a;
  AffinityEntry* b;
};
}  // namespace

/* The affinity of two relations: shared over joint support size. */
static float cl_affinity(DDMgr_ptr dd, bdd_ptr a, bdd_ptr b)
{
  bdd_ptr sa = bdd_support(dd, a);
  bdd_ptr sb = bdd_support(dd, b);
  bdd_ptr both = bdd_cube_intersection(dd, sa, sb);
  bdd_ptr either = bdd_cube_union(dd, sa, sb);
  double affinity = (double)bdd_size(dd, both) / (double)bdd_size(dd, either);
  bdd_free(dd, sa);
  bdd_free(dd, sb);
  bdd_free(dd, both);
  bdd_free(dd, either);
  return (float)affinity;
}

/* Pairs a new entry with every alive entry, then puts it at the head. */
static void cluster_list_add_affinities(DDMgr_ptr dd, std::vector<AffinityEntry*>& entries,
                                        PrioHeap_ptr heap, Cluster_ptr cluster, boolean owned)
{
  AffinityEntry* entry = new AffinityEntry{true, cluster, owned};
  /* the list's head is the vector's back */
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!(*it)->alive) continue;
    AffinityPair* pair = new AffinityPair{entry, *it};
    PrioHeap_add(heap, pair, cl_affinity(dd, cluster->trans, (*it)->cluster->trans));
  }
  entries.push_back(entry);
}

static void cl_kill_entry(DDMgr_ptr dd, AffinityEntry* entry)
{
  if (entry->alive && entry->owned) Cluster_destroy(entry->cluster, dd);
  entry->alive = false;
}

ClusterList_ptr cluster_list_apply_threshold_affinity(const ClusterList_ptr self, int threshold,
                                                      boolean append)
{
  DDMgr_ptr dd = self->dd;
  ClusterList_ptr result = ClusterList_create(dd);
  std::vector<AffinityEntry*> entries;
  PrioHeap_ptr heap = PrioHeap_create();
  int alive = 0;

  for (Cluster_ptr c : cl_clusters(self)) {
    if (bdd_size(dd, c->trans) > threshold) {
      cl_emit(result, cl_new_cluster(dd, c->trans), append);
    }
    else {
      cluster_list_add_affinities(dd, entries, heap, c, false);
      ++alive;
    }
  }

  while (alive > 1) {
    AffinityPair* pair = NULL;
    while (!PrioHeap_is_empty(heap)) {
      pair = (AffinityPair*)PrioHeap_pop_max(heap);
      if (pair->a->alive && pair->b->alive) break;
      delete pair;
      pair = NULL;
    }
    if (pair == NULL) break; /* inconsistent: reported below */
    bdd_ptr merged = bdd_and(dd, pair->a->cluster->trans, pair->b->cluster->trans);
    cl_kill_entry(dd, pair->a);
    cl_kill_entry(dd, pair->b);
    Cluster_ptr c = cl_new_cluster(dd, merged);
    if (bdd_size(dd, merged) > threshold) {
      cl_emit(result, c, append);
      alive -= 2;
    }
    else {
      cluster_list_add_affinities(dd, entries, heap, c, true);
      alive -= 1;
    }
    bdd_free(dd, merged);
    delete pair;
  }

  if (alive >= 1) {
    AffinityEntry* last = NULL;
    for (AffinityEntry* e : entries) {
      if (e->alive) last = e;
    }
    if (alive > 1 || last == NULL) {
      fprintf(stderr, "Affinity Optimized Inconsistency!!!\n");
      error_unreachable_code_msg_fn("cluster_list_apply_threshold_affinity");
    }
    cl_emit(result, cl_new_cluster(dd, last->cluster->trans), append);
  }

  for (AffinityEntry* e : entries) {
    cl_kill_entry(dd, e);
    delete e;
  }
  while (!PrioHeap_is_empty(heap)) delete (AffinityPair*)PrioHeap_pop_max(heap);
  PrioHeap_destroy(heap);
  return result;
}

/* ---------------------------------------------------------------------- */
/* IWLS95                                                                  */

ClusterList_ptr ClusterList_apply_iwls95_partition(const ClusterList_ptr self, bdd_ptr q_cube,
                                                   bdd_ptr i_cube, bdd_ptr o_cube,
                                                   const ClusterOptions_ptr cl_options)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_OPTIONS_CHECK_INSTANCE(cl_options);
  ClusterList_ptr source = self;
  if (ClusterOptions_is_iwls95_preorder(cl_options)) {
    CL_LOG(self, 1, "...Performing clusters preordering...");
    source = ClusterList_apply_iwls95_ordering(self, q_cube, i_cube, o_cube, cl_options);
    CL_LOG(self, 1, "...done\n");
  }
  CL_LOG(self, 2, "Applying threshold to clusters...");
  ClusterList_ptr grouped = cl_group(source, ClusterList_length(self),
                                     ClusterOptions_get_cluster_size(cl_options), cl_options);
  if (source != self) ClusterList_destroy(source);
  CL_LOG(self, 1, "done\nOrdering clusters...");
  ClusterList_ptr ordered =
      ClusterList_apply_iwls95_ordering(grouped, q_cube, i_cube, o_cube, cl_options);
  CL_LOG(self, 1, "...done\n");
  ClusterList_destroy(grouped);
  return ordered;
}

namespace {
/* What the benefit of every cluster of one round depends on. */
struct Iwls95Round {
  bdd_ptr s_cube; /* variables to quantify: Q and the inputs */
  bdd_ptr o_cube;
  double wc;      /* size of (all supports) ∩ S */
  double yc;      /* size of (all supports) ∩ O */
  double mc;      /* deepest variable of (all supports) ∩ S */
  double weights[4];
};
}  // namespace

/* The benefit of a cluster of support `support`, given the union of the
   supports of the clusters with another relation; sets *quantifiable to
   the variables that become quantifiable right after it (referenced). */
static double cl_iwls95_benefit(DDMgr_ptr dd, const Iwls95Round& r, bdd_ptr support,
                                bdd_ptr others, bdd_ptr* quantifiable)
{
  bdd_ptr a = bdd_cube_intersection(dd, support, r.s_cube);
  bdd_ptr b = bdd_cube_intersection(dd, support, r.o_cube);
  *quantifiable = bdd_cube_diff(dd, a, others);
  double v = bdd_size(dd, *quantifiable) - 1;
  double w = bdd_size(dd, a) - 1;
  double y = bdd_size(dd, b) - 1;
  double m = bdd_get_lowest_var_index(dd, a);
  bdd_free(dd, a);
  bdd_free(dd, b);
  const double* W = r.weights;
  return (w != 0 ? W[0] * v / w : 0) + (r.wc != 0 ? W[1] * w / r.wc : 0) -
         (r.yc != 0 ? W[2] * y / r.yc : 0) + (r.mc != 0 ? W[3] * m / r.mc : 0);
}

ClusterList_ptr ClusterList_apply_iwls95_ordering(const ClusterList_ptr self, bdd_ptr q_cube,
                                                  bdd_ptr i_cube, bdd_ptr o_cube,
                                                  const ClusterOptions_ptr cl_options)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_OPTIONS_CHECK_INSTANCE(cl_options);
  DDMgr_ptr dd = self->dd;
  ClusterList_ptr result = ClusterList_create(dd);
  Iwls95Round round;
  round.s_cube = bdd_and(dd, q_cube, i_cube);
  round.o_cube = o_cube;
  round.weights[0] = ClusterOptions_get_w1(cl_options);
  round.weights[1] = ClusterOptions_get_w2(cl_options);
  round.weights[2] = ClusterOptions_get_w3(cl_options);
  round.weights[3] = ClusterOptions_get_w4(cl_options);

  std::vector<Cluster_ptr> work = cl_clusters(self);
  std::vector<bdd_ptr> supports;
  for (Cluster_ptr c : work) supports.push_back(bdd_support(dd, c->trans));

  while (!work.empty()) {
    const size_t n = work.size();
    /* Distinct relations in order of first occurrence; the supports of the
       clusters with another relation than the i-th distinct one are the
       product of the supports before it and after it. */
    std::vector<size_t> distinct_of(n);
    std::vector<size_t> first_of;
    std::unordered_map<bdd_ptr, size_t> index_of_relation;
    for (size_t i = 0; i < n; ++i) {
      auto found = index_of_relation.emplace(work[i]->trans, first_of.size());
      if (found.second) first_of.push_back(i);
      distinct_of[i] = found.first->second;
    }
    const size_t m = first_of.size();
    std::vector<bdd_ptr> prefix(m + 1), suffix(m + 1);
    prefix[0] = bdd_true(dd);
    for (size_t d = 0; d < m; ++d) prefix[d + 1] = bdd_and(dd, prefix[d], supports[first_of[d]]);
    suffix[m] = bdd_true(dd);
    for (size_t d = m; d > 0; --d) suffix[d - 1] = bdd_and(dd, suffix[d], supports[first_of[d - 1]]);

    bdd_ptr all = prefix[m];
    bdd_ptr all_s = bdd_cube_intersection(dd, all, round.s_cube);
    bdd_ptr all_o = bdd_cube_intersection(dd, all, round.o_cube);
    round.wc = bdd_size(dd, all_s);
    round.yc = bdd_size(dd, all_o);
    round.mc = bdd_get_lowest_var_index(dd, all_s);
    bdd_free(dd, all_s);
    bdd_free(dd, all_o);

    size_t best = 0;
    double best_benefit = -DBL_MAX;
    bdd_ptr best_quantifiable = NULL;
    for (size_t i = 0; i < n; ++i) {
      size_t d = distinct_of[i];
      bdd_ptr others = bdd_and(dd, prefix[d], suffix[d + 1]);
      bdd_ptr quantifiable;
      double benefit = cl_iwls95_benefit(dd, round, supports[i], others, &quantifiable);
      bdd_free(dd, others);
      if (benefit > best_benefit) {
        best_benefit = benefit;
        best = i;
        if (best_quantifiable != NULL) bdd_free(dd, best_quantifiable);
        best_quantifiable = quantifiable;
      }
      else {
        bdd_free(dd, quantifiable);
      }
    }
    for (size_t d = 0; d <= m; ++d) {
      bdd_free(dd, prefix[d]);
      bdd_free(dd, suffix[d]);
    }

    Cluster_ptr chosen = work[best];
    Iwls95Cluster_ptr c = Iwls95Cluster_create(dd, best_benefit);
    Cluster_set_trans(CLUSTER(c), dd, chosen->trans);
    Cluster_set_ex_state(CLUSTER(c), dd, chosen->ex_state);
    Cluster_set_ex_state_input(CLUSTER(c), dd, best_quantifiable);
    bdd_free(dd, best_quantifiable);
    ClusterList_append_cluster(result, CLUSTER(c));

    /* every cluster with the chosen relation leaves the work list */
    bdd_ptr chosen_trans = chosen->trans;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      if (work[i]->trans == chosen_trans) {
        bdd_free(dd, supports[i]);
        continue;
      }
      work[kept] = work[i];
      supports[kept] = supports[i];
      ++kept;
    }
    work.resize(kept);
    supports.resize(kept);
  }
  bdd_free(dd, round.s_cube);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Synchronous product                                                     */

void ClusterList_apply_synchronous_product(ClusterList_ptr self, const ClusterList_ptr other)
{
  CLUSTER_LIST_CHECK_INSTANCE(self);
  CLUSTER_LIST_CHECK_INSTANCE(other);
  DDMgr_ptr dd = self->dd;
  bdd_ptr state = bdd_true(dd);
  bdd_ptr state_input = bdd_true(dd);
  for (const ClusterList_ptr list : {self, other}) {
    for (Cluster_ptr c : cl_clusters(list)) {
      bdd_and_accumulate(dd, &state, c->ex_state);
      bdd_and_accumulate(dd, &state_input, c->ex_state_input);
    }
  }
  for (Cluster_ptr c : cl_clusters(other)) ClusterList_append_cluster(self, Cluster_copy(c));
  bdd_ptr inputs = bdd_cube_diff(dd, state_input, state);
  ClusterList_build_schedule(self, state, inputs);
  bdd_free(dd, inputs);
  bdd_free(dd, state);
  bdd_free(dd, state_input);
}
