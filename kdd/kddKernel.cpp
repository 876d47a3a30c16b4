/* Manager creation and destruction, parameters, hooks and statistics. */
#include <math.h>
#include <string.h>

#include "kdd/kddInt.h"

/* The value of the undefined leaf: a zero-filled record owned by the
   package. It is no expression of the system, but reading it as one finds
   only zeros and null children. */
alignas(64) static unsigned char dd_undefined_sentinel[64];

static void dd_create_fail(DdKernel* k)
{
  if (k->reserve_block != NULL) Mem_free(k->reserve_block);
  kddKernelTableFree(k);
}

static DdEdge dd_kernel_leaf(DdKernel* k, node_ptr value)
{
  DdEdge l = kddLeafFindOrAdd(k, value);
  if (l != NULL) Kdd_IncRef(l);
  return l;
}

DdKernel* Kdd_Create(unsigned bdd_vars, unsigned zdd_vars, unsigned buckets, unsigned memo_size,
                     uint64_t max_memory, node_ptr num_zero_expr, node_ptr num_one_expr,
                     node_ptr false_expr, node_ptr true_expr, DD_PRINT_LEAF_FN print_leaf_fn,
                     DD_LEAF_TEXT_FN leaf_text_fn, DD_TYPE_ERROR_FN type_error_fn,
                     DD_FATAL_FN fatal_fn, void* client)
{
  if (max_memory == 0) max_memory = Util_get_soft_data_limit();
  DdKernel* k = kddKernelTableCreate(bdd_vars, zdd_vars, buckets, (unsigned)(max_memory / 160));
  if (k == NULL) return NULL;
  k->mem_soft_limit = (max_memory / 10) * 9;
  k->undefined_value = (node_ptr)(void*)dd_undefined_sentinel;
  if (!kddMemoCreate(k, memo_size, (unsigned)(max_memory / 96))) {
    dd_create_fail(k);
    return NULL;
  }
  k->reserve_block = kddAllocQuiet((size_t)(max_memory / 64 + 4));
  if (k->reserve_block == NULL) fprintf(k->error_stream, "Unable to set aside memory\n");
  k->leaf_true = dd_kernel_leaf(k, true_expr);
  k->leaf_false = k->leaf_true != NULL ? dd_kernel_leaf(k, false_expr) : NULL;
  k->client = client;
  k->print_leaf_fn = print_leaf_fn;
  k->leaf_text_fn = leaf_text_fn;
  k->type_error_fn = type_error_fn;
  k->fatal_fn = fatal_fn;
  k->reorder_fn = kddAutoReorder;
  k->zdd_reorder_fn = kddZddAutoReorder;
  if (k->leaf_false != NULL) k->leaf_num_one = dd_kernel_leaf(k, num_one_expr);
  if (k->leaf_num_one != NULL) k->leaf_num_zero = dd_kernel_leaf(k, num_zero_expr);
  if (k->leaf_num_zero == NULL) {
    dd_create_fail(k);
    return NULL;
  }
  k->spare_leaf_a = k->spare_leaf_b = (DdEdge)~(uintptr_t)0;
  k->background = k->leaf_false;
  k->projections = ALLOC(DdEdge, k->var_capacity);
  if (k->projections == NULL) {
    k->error_code = DdErr_NoMemory;
    dd_create_fail(k);
    return NULL;
  }
  memset(k->projections, 0, sizeof(DdEdge) * k->var_capacity);
  for (int i = 0; i < k->var_count; i++) {
    DdEdge p = kddFindOrAdd(k, i, k->leaf_true, Kdd_Not(k->leaf_true));
    if (p == NULL) {
      dd_create_fail(k);
      return NULL;
    }
    Kdd_IncRef(p);
    k->projections[i] = p;
  }
  if (k->zdd_var_count > 0 && !kddZddBuildUniverse(k)) {
    dd_create_fail(k);
    return NULL;
  }
  k->mem_in_use += (uint64_t)k->var_capacity * sizeof(DdEdge);
  return k;
}

void Kdd_Destroy(DdKernel* k)
{
  if (k == NULL) return;
  if (k->reserve_block != NULL) {
    Mem_free(k->reserve_block);
    k->reserve_block = NULL;
  }
  kddKernelTableFree(k);
}

void Kdd_SetFailureTest(DdKernel* k, KDD_FAILURE_TEST_FN fn) { k->failure_test_fn = fn; }

void Kdd_SetReorderEntries(DdKernel* k, DD_REORDER_FN bdd_fn, DD_REORDER_FN zdd_fn)
{
  k->reorder_fn = bdd_fn;
  k->zdd_reorder_fn = zdd_fn;
}

int kddZddBuildUniverse(DdKernel* k)
{
  k->zdd_universe = ALLOC(DdEdge, k->zdd_var_count);
  if (k->zdd_universe == NULL) {
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  DdEdge p = k->leaf_true;
  Kdd_IncRef(p);
  for (int l = k->zdd_var_count - 1; l >= 0; l--) {
    DdEdge r = kddZddFindOrAdd(k, k->zdd_var_at_level[l], p, p);
    if (r == NULL) {
      Kdd_zddDecRefRecursive(k, p);
      Mem_free(k->zdd_universe);
      k->zdd_universe = NULL;
      return 0;
    }
    Kdd_IncRef(r);
    Kdd_DecRef(p);
    k->zdd_universe[l] = r;
    p = r;
  }
  return 1;
}

void kddZddFreeUniverse(DdKernel* k)
{
  if (k->zdd_universe == NULL) return;
  if (k->zdd_var_count > 0) Kdd_zddDecRefRecursive(k, k->zdd_universe[0]);
  Mem_free(k->zdd_universe);
  k->zdd_universe = NULL;
}

/* ------------------------------------------------------------------ */
/* Variable groups                                                     */
/* ------------------------------------------------------------------ */

DdGroupNode* Kdd_NewVarGroup(DdKernel* k, int low, int size, unsigned type)
{
  if (low < 0 || size <= 0) return NULL;
  int64_t level = low < k->var_count ? k->level_of_var[low] : low;
  if ((int32_t)(level + size - 1) < 0) return NULL;
  if (k->group_tree == NULL) {
    k->group_tree = Gtree_NewGroupTree(0, (uint32_t)k->var_count);
    if (k->group_tree == NULL) return NULL;
    k->group_tree->top_var = k->var_count > 0 ? (uint32_t)k->var_at_level[0] : 0;
  }
  DdGroupNode* root = k->group_tree;
  uint64_t span = root->span;
  if ((uint64_t)(level + size) > span) span = (uint64_t)(level + size);
  if ((uint64_t)k->var_count > span) span = (uint64_t)k->var_count;
  root->span = (uint32_t)span;
  /* Blocks are mostly appended after the last one: in a tree whose lists
     are known to be in level order that takes constant time. */
  if (k->group_order_unsure && Gtree_ListsInOrder(root)) k->group_order_unsure = 0;
  DdGroupNode* g = k->group_order_unsure
                       ? Gtree_AddGroup(root, (uint32_t)level, (uint32_t)size, type)
                       : Gtree_AddGroupInOrder(root, (uint32_t)level, (uint32_t)size, type);
  if (g != NULL) g->top_var = (uint32_t)low;
  return g;
}

static void dd_tree_to_levels(DdGroupNode* node, const int32_t* level_of, int count)
{
  for (; node != NULL; node = node->next_sib) {
    node->top_var = node->first_level;
    if ((int64_t)node->top_var < count) node->first_level = (uint32_t)level_of[node->top_var];
    if (!(node->attrs & GTREE_LEAF)) dd_tree_to_levels(node->first_sub, level_of, count);
  }
}

void Kdd_SetGroupTree(DdKernel* k, DdGroupNode* tree)
{
  Gtree_DeleteTree(k->group_tree);
  k->group_tree = tree;
  k->group_order_unsure = 1;
  if (tree != NULL) dd_tree_to_levels(tree, k->level_of_var, k->var_count);
}

void Kdd_zddSetGroupTree(DdKernel* k, DdGroupNode* tree)
{
  Gtree_DeleteTree(k->zdd_group_tree);
  k->zdd_group_tree = tree;
  if (tree != NULL) dd_tree_to_levels(tree, k->zdd_level_of_var, k->zdd_var_count);
}

void Kdd_FreeGroupTree(DdKernel* k)
{
  Gtree_DeleteTree(k->group_tree);
  k->group_tree = NULL;
}

void Kdd_zddFreeGroupTree(DdKernel* k)
{
  Gtree_DeleteTree(k->zdd_group_tree);
  k->zdd_group_tree = NULL;
}

DdGroupNode* Kdd_GetGroupTree(DdKernel* k) { return k->group_tree; }
DdGroupNode* Kdd_zddGetGroupTree(DdKernel* k) { return k->zdd_group_tree; }

/* ------------------------------------------------------------------ */
/* Hooks                                                               */
/* ------------------------------------------------------------------ */

static DdHookLink** dd_hook_list(DdKernel* k, int list)
{
  switch (list) {
  case DD_PRE_GC_HOOK: return &k->pre_gc_hooks;
  case DD_POST_GC_HOOK: return &k->post_gc_hooks;
  case DD_PRE_REORDER_HOOK: return &k->pre_reorder_hooks;
  case DD_POST_REORDER_HOOK: return &k->post_reorder_hooks;
  default: return NULL;
  }
}

int Kdd_HookAdd(DdKernel* k, DD_HOOK_FN fn, int list)
{
  DdHookLink** p = dd_hook_list(k, list);
  if (p == NULL) return 0;
  for (; *p != NULL; p = &(*p)->next) {
    if ((*p)->fn == fn) return 2;
  }
  DdHookLink* h = ALLOC(DdHookLink, 1);
  if (h == NULL) {
    k->error_code = DdErr_NoMemory;
    return 0;
  }
  h->fn = fn;
  h->next = NULL;
  *p = h;
  return 1;
}

int Kdd_HookRemove(DdKernel* k, DD_HOOK_FN fn, int list)
{
  DdHookLink** p = dd_hook_list(k, list);
  if (p == NULL) return 0;
  for (; *p != NULL; p = &(*p)->next) {
    if ((*p)->fn == fn) {
      DdHookLink* h = *p;
      *p = h->next;
      Mem_free(h);
      return 1;
    }
  }
  return 0;
}

int Kdd_HookPresent(DdKernel* k, DD_HOOK_FN fn, int list)
{
  DdHookLink** p = dd_hook_list(k, list);
  if (p == NULL) return 0;
  for (DdHookLink* h = *p; h != NULL; h = h->next) {
    if (h->fn == fn) return 1;
  }
  return 0;
}

void kddHooksFree(DdKernel* k)
{
  for (int list = 0; list < 4; list++) {
    DdHookLink** p = dd_hook_list(k, list);
    while (*p != NULL) {
      DdHookLink* h = *p;
      *p = h->next;
      Mem_free(h);
    }
  }
}

/* ------------------------------------------------------------------ */
/* Reports                                                             */
/* ------------------------------------------------------------------ */

static long dd_live_for(DdKernel* k, const char* text)
{
  return strcmp(text, "BDD") == 0 ? Kdd_LiveNodeCount(k) : Kdd_zddLiveNodeCount(k);
}

int Kdd_ReportReorderStart(DdKernel* k, const char* text, void* data)
{
  int method = (int)(intptr_t)data;
  FILE* f = k->report_stream;
  if (fprintf(f, "%s reordering with ", text) < 0) return 0;
  switch (method) {
  case 5: case 7: case 11: case 12: case 13: case 15: case 19:
    if (fprintf(f, "converging ") < 0) return 0;
    break;
  default: break;
  }
  const char* word;
  switch (method) {
  case 2: case 3: word = "random"; break;
  case 4: case 5: word = "sifting"; break;
  case 6: case 7: word = "symmetric sifting"; break;
  case 8: case 9: case 10: case 11: case 12: case 13: word = "window"; break;
  case 14: case 15: word = "group sifting"; break;
  case 16: word = "annealing"; break;
  case 17: word = "genetic"; break;
  case 18: case 19: word = "linear sifting"; break;
  case 20: word = "lazy sifting"; break;
  case 21: word = "exact"; break;
  default: return 0;
  }
  if (fprintf(f, "%s", word) < 0) return 0;
  if (fprintf(f, ": from %ld to ... ", dd_live_for(k, text)) < 0) return 0;
  fflush(f);
  return 1;
}

int Kdd_ReportReorderEnd(DdKernel* k, const char* text, void* data)
{
  long start = (long)(intptr_t)data;
  FILE* f = k->report_stream;
  if (fprintf(f, "%ld nodes in %g sec\n", dd_live_for(k, text),
              (double)(Util_cpu_time() - start) / 1000.0) < 0) {
    return 0;
  }
  fflush(f);
  return 1;
}

int Kdd_ReorderReportOn(DdKernel* k)
{
  int a = Kdd_HookAdd(k, Kdd_ReportReorderStart, DD_PRE_REORDER_HOOK);
  int b = Kdd_HookAdd(k, Kdd_ReportReorderEnd, DD_POST_REORDER_HOOK);
  return a != 0 && b != 0;
}

int Kdd_ReorderReportOff(DdKernel* k)
{
  int a = Kdd_HookRemove(k, Kdd_ReportReorderStart, DD_PRE_REORDER_HOOK);
  int b = Kdd_HookRemove(k, Kdd_ReportReorderEnd, DD_POST_REORDER_HOOK);
  return a == 1 && b == 1;
}

int Kdd_ReorderReportIsOn(DdKernel* k)
{
  return Kdd_HookPresent(k, Kdd_ReportReorderStart, DD_PRE_REORDER_HOOK);
}

long Kdd_LiveNodeCount(DdKernel* k)
{
  kddDeferQueueFlush(k);
  long live = (long)k->node_total - (long)k->dead_total;
  for (int i = 0; i < k->var_count; i++) {
    if (Kdd_Regular(k->projections[i])->refs == 1) live--;
  }
  if (Kdd_Regular(k->leaf_false)->refs == 1) live--;
  return live;
}

long Kdd_zddLiveNodeCount(DdKernel* k)
{
  return (long)k->zdd_node_total - (long)k->zdd_dead_total + 2;
}

long Kdd_PeakNodeCount(DdKernel* k)
{
  long chunks = 0;
  for (void* c = k->chunk_list; c != NULL; c = *(void**)c) chunks++;
  return chunks * DD_CHUNK_VERTICES;
}

int Kdd_PeakLiveCount(DdKernel* k)
{
  uint32_t live = k->node_total - k->dead_total;
  if (live > k->peak_live) k->peak_live = live;
  return (int)k->peak_live;
}

static const char* dd_yes_no(int v) { return v ? "yes" : "no"; }

int Kdd_ReportInfo(DdKernel* k, FILE* f)
{
#define DD_LINE(...)                          \
  do {                                        \
    if (fprintf(f, __VA_ARGS__) < 0) return 0; \
  } while (0)
  DD_LINE("**** KDD modifiable parameters ****\n");
  DD_LINE("Hard limit for cache size: %u\n", k->memo_hard_max);
  DD_LINE("Cache hit threshold for resizing: %u%%\n", Kdd_GetMemoHitThreshold(k));
  DD_LINE("Garbage collection enabled: %s\n", dd_yes_no(k->gc_on));
  DD_LINE("Limit for fast unique table growth: %u\n", k->fast_growth_limit);
  DD_LINE("Maximum number of variables sifted per reordering: %d\n", k->sift_max_vars);
  DD_LINE("Maximum number of variable swaps per reordering: %d\n", k->sift_max_swaps);
  DD_LINE("Maximum growth while sifting a variable: %g\n", k->max_growth);
  DD_LINE("Dynamic reordering of BDDs enabled: %s\n", dd_yes_no(k->auto_reorder));
  DD_LINE("Default BDD reordering method: %d\n", k->auto_method);
  DD_LINE("Dynamic reordering of ZDDs enabled: %s\n", dd_yes_no(k->zdd_auto_reorder));
  DD_LINE("Default ZDD reordering method: %d\n", k->zdd_auto_method);
  DD_LINE("Realignment of ZDDs to BDDs enabled: %s\n", dd_yes_no(k->zdd_follows_bdd));
  DD_LINE("Realignment of BDDs to ZDDs enabled: %s\n", dd_yes_no(k->bdd_follows_zdd));
  DD_LINE("Dead nodes counted in triggering reordering: %s\n",
          dd_yes_no(k->dead_exclusion_mask == 0));
  DD_LINE("Group checking criterion: %d\n", k->group_check);
  DD_LINE("Recombination threshold: %d\n", k->recomb_threshold);
  DD_LINE("Symmetry violation threshold: %d\n", k->symm_violation);
  DD_LINE("Arc violation threshold: %d\n", k->arc_violation);
  DD_LINE("GA population size: %d\n", k->ga_population);
  DD_LINE("Number of crossovers for GA: %d\n", k->ga_crossovers);
  DD_LINE("Next reordering threshold: %u\n", k->next_reorder_at);
  DD_LINE("**** KDD non-modifiable parameters ****\n");
  DD_LINE("Memory in use: %lu\n", (unsigned long)k->mem_in_use);
  DD_LINE("Peak number of nodes: %ld\n", Kdd_PeakNodeCount(k));
  DD_LINE("Peak number of live nodes: %d\n", Kdd_PeakLiveCount(k));
  DD_LINE("Number of BDD variables: %d\n", k->var_count);
  DD_LINE("Number of ZDD variables: %d\n", k->zdd_var_count);
  DD_LINE("Number of cache entries: %u\n", k->memo_slots);
  DD_LINE("Number of cache look-ups: %.0f\n", Kdd_GetMemoLookups(k));
  DD_LINE("Number of cache hits: %.0f\n", Kdd_GetMemoHits(k));
  DD_LINE("Number of cache insertions: %.0f\n", k->memo_inserts);
  DD_LINE("Number of cache collisions: %.0f\n", k->memo_collisions);
  DD_LINE("Number of cache deletions: %.0f\n", k->memo_deletions);
  if (!kddMemoReport(k, f)) return 0;
  DD_LINE("Soft limit for cache size: %u\n", Kdd_GetMemoSoftMax(k));
  DD_LINE("Number of buckets in unique table: %u\n", k->bucket_total);
  DD_LINE("Used buckets in unique table: %.2f%% (expected %.2f%%)\n",
          100.0 * Kdd_GetUsedBucketFraction(k), 100.0 * Kdd_GetExpectedBucketFraction(k));
  DD_LINE("Number of BDD and ADD nodes: %u\n", k->node_total);
  DD_LINE("Number of ZDD nodes: %u\n", k->zdd_node_total);
  DD_LINE("Number of dead BDD and ADD nodes: %u\n", k->dead_total);
  DD_LINE("Number of dead ZDD nodes: %u\n", k->zdd_dead_total);
  DD_LINE("Number of LIVE BDD and ADD nodes: %u\n", k->node_total - k->dead_total);
  DD_LINE("Number of LIVE ZDD nodes: %u\n", k->zdd_node_total - k->zdd_dead_total);
  DD_LINE("Total number of nodes allocated: %.0f\n", k->nodes_taken);
  DD_LINE("Total number of nodes reclaimed: %.0f\n", k->nodes_revived);
  DD_LINE("Garbage collections so far: %d\n", k->gc_count);
  DD_LINE("Time for garbage collection: %.2f sec\n", (double)k->gc_millis / 1000.0);
  DD_LINE("Reorderings so far: %d\n", k->reorder_count);
  DD_LINE("Time for reordering: %.2f sec\n", (double)k->reorder_millis / 1000.0);
#undef DD_LINE
  return 1;
}

/* ------------------------------------------------------------------ */
/* Accessors                                                           */
/* ------------------------------------------------------------------ */

void Kdd_AutoReorderOn(DdKernel* k, int method)
{
  k->auto_reorder = 1;
  if (method != DD_REORDER_SAME) k->auto_method = method;
  kddDeferQueueFlush(k);
  k->defer_depth = 1;
  k->defer_mask = 0;
  k->defer_next = 0;
}

void Kdd_AutoReorderOff(DdKernel* k) { k->auto_reorder = 0; }

int Kdd_AutoReorderStatus(DdKernel* k, int* method)
{
  *method = k->auto_method;
  return k->auto_reorder;
}

void Kdd_zddAutoReorderOn(DdKernel* k, int method)
{
  k->zdd_auto_reorder = 1;
  if (method != DD_REORDER_SAME) k->zdd_auto_method = method;
}

void Kdd_zddAutoReorderOff(DdKernel* k) { k->zdd_auto_reorder = 0; }

int Kdd_zddAutoReorderStatus(DdKernel* k, int* method)
{
  *method = k->zdd_auto_method;
  return k->zdd_auto_reorder;
}

int Kdd_zddFollowsBddGet(DdKernel* k) { return k->zdd_follows_bdd; }
void Kdd_zddFollowsBddOn(DdKernel* k) { k->zdd_follows_bdd = 1; }
void Kdd_zddFollowsBddOff(DdKernel* k) { k->zdd_follows_bdd = 0; }
int Kdd_bddFollowsZddGet(DdKernel* k) { return k->bdd_follows_zdd; }
void Kdd_bddFollowsZddOn(DdKernel* k) { k->bdd_follows_zdd = 1; }
void Kdd_bddFollowsZddOff(DdKernel* k) { k->bdd_follows_zdd = 0; }
DdEdge Kdd_GetTrue(DdKernel* k) { return k->leaf_true; }
DdEdge Kdd_GetFalse(DdKernel* k) { return k->leaf_false; }
DdEdge Kdd_GetNumOne(DdKernel* k) { return k->leaf_num_one; }
DdEdge Kdd_GetNumZero(DdKernel* k) { return k->leaf_num_zero; }
DdEdge Kdd_GetBddZero(DdKernel* k) { return Kdd_Not(k->leaf_true); }
DdEdge Kdd_GetNotNumOne(DdKernel* k) { return Kdd_Not(k->leaf_num_one); }

DdEdge Kdd_zddGetUniverse(DdKernel* k, int i)
{
  if (i < 0) return NULL;
  if (i < k->zdd_var_count) return k->zdd_universe[i];
  return k->leaf_true;
}

DdEdge Kdd_GetBackground(DdKernel* k) { return k->background; }
void Kdd_SetBackground(DdKernel* k, DdEdge bg) { k->background = bg; }
DdEdge Kdd_GetSpareLeafA(DdKernel* k) { return k->spare_leaf_a; }
DdEdge Kdd_GetSpareLeafB(DdKernel* k) { return k->spare_leaf_b; }
unsigned Kdd_GetMemoSlots(DdKernel* k) { return k->memo_slots; }

double Kdd_GetMemoUsedFraction(DdKernel* k)
{
  double used = 0;
  for (uint32_t i = 0; i < k->memo_slots; i++) {
    if (k->memo[i].key3 != 0) used += 1;
  }
  return used / (double)k->memo_slots;
}

double Kdd_GetMemoLookups(DdKernel* k)
{
  return k->memo_hits + k->memo_misses + k->memo_hits_total + k->memo_misses_total;
}

double Kdd_GetMemoHits(DdKernel* k) { return k->memo_hits + k->memo_hits_total; }

unsigned Kdd_GetMemoHitThreshold(DdKernel* k)
{
  return (unsigned)(0.5 + 100.0 * k->memo_grow_ratio / (1.0 + k->memo_grow_ratio));
}

void Kdd_SetMemoHitThreshold(DdKernel* k, unsigned h)
{
  k->memo_grow_ratio = (double)h / (100.0 - (double)h);
}

unsigned Kdd_GetFastGrowthLimit(DdKernel* k) { return k->fast_growth_limit; }

void Kdd_SetFastGrowthLimit(DdKernel* k, unsigned v)
{
  k->fast_growth_limit = v != 0 ? v : (unsigned)(Util_get_soft_data_limit() / 160);
}

unsigned Kdd_GetMemoSoftMax(DdKernel* k) { return (unsigned)(k->memo_slack + 2 * (int64_t)k->memo_slots); }
unsigned Kdd_GetMemoHardMax(DdKernel* k) { return k->memo_hard_max; }

void Kdd_SetMemoHardMax(DdKernel* k, unsigned v)
{
  k->memo_hard_max = v != 0 ? v : (unsigned)(Util_get_soft_data_limit() / 96);
}

int Kdd_GetVarCount(DdKernel* k) { return k->var_count; }
int Kdd_zddGetVarCount(DdKernel* k) { return k->zdd_var_count; }
unsigned Kdd_GetBucketTotal(DdKernel* k) { return k->bucket_total; }

double Kdd_GetUsedBucketFraction(DdKernel* k)
{
  double used = 0;
  for (int i = 0; i < k->var_count; i++) {
    const DdLevelTable* lt = &k->levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) used += lt->buckets[j] != &k->chain_end;
  }
  for (int i = 0; i < k->zdd_var_count; i++) {
    const DdLevelTable* lt = &k->zdd_levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) used += lt->buckets[j] != NULL;
  }
  for (uint32_t j = 0; j < k->leaf_table.bucket_count; j++) used += k->leaf_table.buckets[j] != NULL;
  return used / (double)k->bucket_total;
}

static double dd_empty_expected(const DdLevelTable* lt)
{
  return (double)lt->bucket_count * exp(-(double)lt->key_count / (double)lt->bucket_count);
}

double Kdd_GetExpectedBucketFraction(DdKernel* k)
{
  double empty = dd_empty_expected(&k->leaf_table);
  for (int i = 0; i < k->var_count; i++) empty += dd_empty_expected(&k->levels[i]);
  for (int i = 0; i < k->zdd_var_count; i++) empty += dd_empty_expected(&k->zdd_levels[i]);
  return 1.0 - empty / (double)k->bucket_total;
}

unsigned Kdd_GetNodeTotal(DdKernel* k) { return k->node_total; }
unsigned Kdd_GetDeadTotal(DdKernel* k) { return k->dead_total; }
unsigned Kdd_GetDeadFloor(DdKernel* k) { return k->dead_floor; }
int Kdd_GetReorderCount(DdKernel* k) { return k->reorder_count; }
long Kdd_GetReorderMillis(DdKernel* k) { return (long)k->reorder_millis; }
int Kdd_GetGcCount(DdKernel* k) { return k->gc_count; }
long Kdd_GetGcMillis(DdKernel* k) { return (long)k->gc_millis; }
int Kdd_GetSiftMaxVars(DdKernel* k) { return k->sift_max_vars; }
void Kdd_SetSiftMaxVars(DdKernel* k, int v) { k->sift_max_vars = v; }
int Kdd_GetSiftMaxSwaps(DdKernel* k) { return k->sift_max_swaps; }
void Kdd_SetSiftMaxSwaps(DdKernel* k, int v) { k->sift_max_swaps = v; }
double Kdd_GetMaxGrowth(DdKernel* k) { return k->max_growth; }
void Kdd_SetMaxGrowth(DdKernel* k, double v) { k->max_growth = v; }
double Kdd_GetAltMaxGrowth(DdKernel* k) { return k->alt_max_growth; }
void Kdd_SetAltMaxGrowth(DdKernel* k, double v) { k->alt_max_growth = v; }
int Kdd_GetAltGrowthCycle(DdKernel* k) { return k->alt_growth_cycle; }
void Kdd_SetAltGrowthCycle(DdKernel* k, int v) { k->alt_growth_cycle = v; }

static int dd_order_read(int i, int count, const int32_t* table)
{
  if ((uint32_t)i == DD_LEAF_INDEX) return (int)DD_LEAF_INDEX;
  if (i < 0 || i >= count) return -1;
  return table[i];
}

int Kdd_GetLevel(DdKernel* k, int i) { return dd_order_read(i, k->var_count, k->level_of_var); }
int Kdd_zddGetLevel(DdKernel* k, int i) { return dd_order_read(i, k->zdd_var_count, k->zdd_level_of_var); }
int Kdd_GetVarAtLevel(DdKernel* k, int l) { return dd_order_read(l, k->var_count, k->var_at_level); }
int Kdd_zddGetVarAtLevel(DdKernel* k, int l) { return dd_order_read(l, k->zdd_var_count, k->zdd_var_at_level); }

DdEdge Kdd_GetProjection(DdKernel* k, int i)
{
  if (i < 0 || i >= k->var_count) return NULL;
  return k->projections[i];
}

uint64_t Kdd_GetToleranceWord(DdKernel* k) { return k->tolerance_word; }
void Kdd_SetToleranceWord(DdKernel* k, uint64_t v) { k->tolerance_word = v; }
int Kdd_GetGroupCheck(DdKernel* k) { return k->group_check; }
void Kdd_SetGroupCheck(DdKernel* k, int v) { k->group_check = v; }
int Kdd_GetRecombThreshold(DdKernel* k) { return k->recomb_threshold; }
void Kdd_SetRecombThreshold(DdKernel* k, int v) { k->recomb_threshold = v; }
int Kdd_GetSymmViolation(DdKernel* k) { return k->symm_violation; }
void Kdd_SetSymmViolation(DdKernel* k, int v) { k->symm_violation = v; }
int Kdd_GetArcViolation(DdKernel* k) { return k->arc_violation; }
void Kdd_SetArcViolation(DdKernel* k, int v) { k->arc_violation = v; }
int Kdd_GetGaPopulation(DdKernel* k) { return k->ga_population; }
void Kdd_SetGaPopulation(DdKernel* k, int v) { k->ga_population = v; }
int Kdd_GetGaCrossovers(DdKernel* k) { return k->ga_crossovers; }
void Kdd_SetGaCrossovers(DdKernel* k, int v) { k->ga_crossovers = v; }
int Kdd_GcIsOn(DdKernel* k) { return k->gc_on; }
void Kdd_GcOn(DdKernel* k) { k->gc_on = 1; }
void Kdd_GcOff(DdKernel* k) { k->gc_on = 0; }
int Kdd_DeadCountedInTrigger(DdKernel* k) { return k->dead_exclusion_mask == 0; }
void Kdd_CountDeadInTrigger(DdKernel* k) { k->dead_exclusion_mask = 0; }
void Kdd_IgnoreDeadInTrigger(DdKernel* k) { k->dead_exclusion_mask = 0xFFFFFFFFu; }
uint64_t Kdd_GetMemInUse(DdKernel* k) { return k->mem_in_use; }
int Kdd_GetErrorCode(DdKernel* k) { return k->error_code; }
void Kdd_ClearErrorCode(DdKernel* k) { k->error_code = DdErr_None; }
FILE* Kdd_GetReportStream(DdKernel* k) { return k->report_stream; }
void Kdd_SetReportStream(DdKernel* k, FILE* f) { k->report_stream = f; }
FILE* Kdd_GetErrorStream(DdKernel* k) { return k->error_stream; }
void Kdd_SetErrorStream(DdKernel* k, FILE* f) { k->error_stream = f; }
unsigned Kdd_GetNextReorder(DdKernel* k) { return k->next_reorder_at; }
void Kdd_SetNextReorder(DdKernel* k, unsigned v) { k->next_reorder_at = v; }
unsigned Kdd_GetLiveLimit(DdKernel* k) { return k->live_limit; }
void Kdd_SetLiveLimit(DdKernel* k, unsigned v) { k->live_limit = v; }
uint64_t Kdd_GetMemHardLimit(DdKernel* k) { return k->mem_hard_limit; }
void Kdd_SetMemHardLimit(DdKernel* k, uint64_t v) { k->mem_hard_limit = v; }

/* The level table of variable i, or null out of range. */
static DdLevelTable* dd_var_table(DdKernel* k, int i)
{
  if (i < 0 || i >= k->var_count) return NULL;
  return &k->levels[k->level_of_var[i]];
}

static int dd_var_set(DdKernel* k, int i, int32_t DdLevelTable::*field, int value)
{
  DdLevelTable* lt = dd_var_table(k, i);
  if (lt == NULL) return 0;
  lt->*field = value;
  return 1;
}

static int dd_var_is(DdKernel* k, int i, int32_t DdLevelTable::*field, int value)
{
  DdLevelTable* lt = dd_var_table(k, i);
  if (lt == NULL) return -1;
  return lt->*field == value;
}

int Kdd_BindVar(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::bound, 1); }
int Kdd_UnbindVar(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::bound, 0); }

int Kdd_VarIsBound(DdKernel* k, int i)
{
  DdLevelTable* lt = dd_var_table(k, i);
  return lt == NULL ? 0 : lt->bound;
}

int Kdd_SetVarPrimaryInput(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::var_kind, 0); }
int Kdd_SetVarPresentState(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::var_kind, 1); }
int Kdd_SetVarNextState(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::var_kind, 2); }
int Kdd_VarIsPrimaryInput(DdKernel* k, int i) { return dd_var_is(k, i, &DdLevelTable::var_kind, 0); }
int Kdd_VarIsPresentState(DdKernel* k, int i) { return dd_var_is(k, i, &DdLevelTable::var_kind, 1); }
int Kdd_VarIsNextState(DdKernel* k, int i) { return dd_var_is(k, i, &DdLevelTable::var_kind, 2); }
int Kdd_SetPairIndex(DdKernel* k, int i, int j) { return dd_var_set(k, i, &DdLevelTable::pair_index, j); }

int Kdd_GetPairIndex(DdKernel* k, int i)
{
  DdLevelTable* lt = dd_var_table(k, i);
  return lt == NULL ? -1 : lt->pair_index;
}

int Kdd_MarkVarToGroup(DdKernel* k, int i)
{
  DdLevelTable* lt = dd_var_table(k, i);
  if (lt == NULL) return 0;
  if (lt->grouping < 2) lt->grouping = 1;
  return 1;
}

int Kdd_UnmarkVarGroup(DdKernel* k, int i)
{
  DdLevelTable* lt = dd_var_table(k, i);
  if (lt == NULL) return 0;
  if (lt->grouping < 2) lt->grouping = 0;
  return 1;
}

int Kdd_MarkVarHardGroup(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::grouping, 2); }
int Kdd_MarkVarToUngroup(DdKernel* k, int i) { return dd_var_set(k, i, &DdLevelTable::grouping, 3); }

int Kdd_GetVarGrouping(DdKernel* k, int i)
{
  DdLevelTable* lt = dd_var_table(k, i);
  if (lt == NULL) return -1;
  return lt->grouping == 3 ? 0 : lt->grouping;
}

int Kdd_VarIsToUngroup(DdKernel* k, int i) { return dd_var_is(k, i, &DdLevelTable::grouping, 3); }
int Kdd_VarIsHardGroup(DdKernel* k, int i) { return dd_var_is(k, i, &DdLevelTable::grouping, 2); }

int Kdd_PrintLinearMatrix(DdKernel* k)
{
  int words = (k->linear_size - 1) / 64 + 1;
  for (int row = 0; row < k->linear_size; row++) {
    for (int w = 0; w < words; w++) {
      uint64_t word = k->linear_bits[row * words + w];
      for (int b = 0; b < 64; b++) {
        fprintf(k->report_stream, "%ld", (long)(word & 1));
        word >>= 1;
      }
    }
    fprintf(k->report_stream, "\n");
  }
  return 1;
}

int Kdd_LinearMatrixBit(DdKernel* k, int x, int y)
{
  if (k->linear_bits == NULL) return 0;
  int words = (k->var_count - 1) / 64 + 1;
  uint64_t word = k->linear_bits[x * words + y / 64];
  return (int)((word >> (y % 64)) & 1);
}

int Kdd_NextPrime(int p)
{
  if (p % 2 == 0) p++;
  for (;;) {
    bool prime = true;
    for (int d = 3; (int64_t)d * d <= p; d += 2) {
      if (p % d == 0) {
        prime = false;
        break;
      }
    }
    if (prime) return p;
    p += 2;
  }
}

double Kdd_GetNodesFreed(DdKernel*) { return -1; }
double Kdd_GetNodesDropped(DdKernel*) { return -1; }
double Kdd_GetUniqueLookups(DdKernel*) { return -1; }
double Kdd_GetUniqueLinks(DdKernel*) { return -1; }
double Kdd_GetRecursiveCalls(DdKernel*) { return -1; }
double Kdd_GetSwapSteps(DdKernel*) { return -1; }
