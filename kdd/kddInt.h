/* Internal steps and records of the decision-diagram package, shared by its
   sources and by the packages that extend the kernel (reordering, manager). */
#ifndef TESK_KDD_KDDINT_H
#define TESK_KDD_KDDINT_H

#include "kdd/kdd.h"
#include "kdd/util/util.h"

/* Hash multipliers of the unique and computed tables. */
#define DD_P1 12582917u
#define DD_P2 4256249u

/* Vertices per memory chunk, and the records used in it. */
#define DD_CHUNK_SLOTS 1023
#define DD_CHUNK_VERTICES 1022

/* Three-operand computed-table tags. */
#define DD_ITE_TAG 14u
#define DD_BDD_SUBSTITUTE_TAG 0x2Eu
#define DD_ADD_SUBSTITUTE_TAG 0x42u
#define DD_ADD_ITE_TAG 2u
#define DD_REL_PRODUCT_TAG 6u

/* Marker result of constant-probing operations: "not a constant". */
#define DD_NON_CONSTANT ((DdEdge)(uintptr_t)1)

typedef struct DdRefTableItem DdRefTableItem;
struct DdRefTableItem {
  DdRefTableItem* next;
  int64_t count;
  DdEdge value;
  uintptr_t key[1]; /* key_size words */
};

typedef struct DdRefTable {
  uint32_t key_size;
  uint32_t item_size; /* in words */
  DdRefTableItem** buckets;
  DdRefTableItem* free_items;
  void* chunks;
  uint32_t bucket_count;
  int32_t shift;
  uint32_t item_count;
  uint32_t max_items;
  DdKernel* kernel;
} DdRefTable;

struct DdLocalMemo {
  uintptr_t* items; /* slot_count items of (value, key_size keys) */
  uint32_t item_size;
  uint32_t key_size;
  uint32_t slot_count;
  int32_t shift;
  double lookups;
  double grow_ratio;
  double hits;
  uint32_t max_slots;
  DdKernel* kernel;
  DdLocalMemo* next;
};

/* Level of an edge's vertex; leaves count as DD_LEAF_INDEX. */
static inline uint32_t kddLevel(const DdKernel* k, DdEdge e)
{
  uint32_t i = Kdd_Regular(e)->var_index;
  return i == DD_LEAF_INDEX ? DD_LEAF_INDEX : (uint32_t)k->level_of_var[i];
}

static inline uint32_t kddHash2(uintptr_t x, uintptr_t y)
{
  return ((uint32_t)x * DD_P1 + (uint32_t)y) * DD_P2;
}

static inline uint32_t kddUniqueSlot(DdEdge t, DdEdge e, int32_t shift)
{
  return kddHash2((uintptr_t)t, (uintptr_t)e) >> shift;
}

/* Position in a sorted BDD chain: the first vertex not greater than
   (t, e); *prevp receives the link that points to it. */
static inline DdVertex* kddChainSeek(DdVertex** bucket, DdEdge t, DdEdge e, DdVertex*** prevp)
{
  DdVertex** prev = bucket;
  DdVertex* l = *prev;
  while ((uintptr_t)t < (uintptr_t)l->then_edge) {
    prev = &l->chain;
    l = *prev;
  }
  while ((uintptr_t)t == (uintptr_t)l->then_edge && (uintptr_t)e < (uintptr_t)l->else_edge) {
    prev = &l->chain;
    l = *prev;
  }
  *prevp = prev;
  return l;
}

/* Children of an edge's vertex with the edge's complement pushed down. */
static inline void kddNodeBranches(DdEdge f, DdEdge* t, DdEdge* e)
{
  DdVertex* F = Kdd_Regular(f);
  uintptr_t c = (uintptr_t)f & 1;
  *t = (DdEdge)((uintptr_t)F->then_edge ^ c);
  *e = (DdEdge)((uintptr_t)F->else_edge ^ c);
}

/* Cofactors of f with respect to the variable at level `top`: its children
   (complement pushed down) when f stands at `top`, else f twice. */
static inline void kddCofactors(const DdKernel* k, DdEdge f, uint32_t top, DdEdge* t, DdEdge* e)
{
  if (kddLevel(k, f) == top) {
    kddNodeBranches(f, t, e);
  }
  else {
    *t = *e = f;
  }
}

/* Allocation with the package's quiet out-of-memory reporter in place. */
void* kddAllocQuiet(size_t size);
/* Asks the system to back the whole 2 MiB pages inside [p, p + size) with
   huge pages; call it before the memory is first touched. */
void kddAdviseHugePages(void* p, size_t size);

/* Runs a recursive step from scratch while a reordering interrupted it. */
template <typename Step>
static inline DdEdge kddRetry(DdKernel* k, Step step)
{
  DdEdge r;
  do {
    k->reorder_state = 0;
    r = step();
  } while (k->reorder_state == 1);
  return r;
}

/* Runs op() with the live-vertex limit set to `limit` vertices above the
   ones live now, and puts the former limit back. */
template <typename Op>
static inline DdEdge kddWithLiveBound(DdKernel* k, unsigned limit, Op op)
{
  uint32_t saved = k->live_limit;
  uint32_t live = k->node_total + k->zdd_node_total - k->dead_total - k->zdd_dead_total;
  k->live_limit = live + limit;
  DdEdge r = op();
  k->live_limit = saved;
  return r;
}

/* Computed-table tag of an operation named by its entry function. */
#define DD_TAG(fn) ((uintptr_t)(void*)&(fn))

/* ---- Node store ---- */
DdEdge kddFindOrAdd(DdKernel* k, int index, DdEdge then_edge, DdEdge else_edge);
DdEdge kddZddFindOrAdd(DdKernel* k, int index, DdEdge then_edge, DdEdge else_edge);
DdEdge kddLeafFindOrAdd(DdKernel* k, node_ptr value);
DdEdge kddFindOrAddAnyOrder(DdKernel* k, int index, DdEdge then_edge, DdEdge else_edge);
DdVertex* kddNodeTake(DdKernel* k);
/* Links a fresh chunk of DD_CHUNK_SLOTS vertex records into the chunk list
   and puts its vertices on the free list. */
void kddChunkAdopt(DdKernel* k, void* chunk);
int kddGarbageCollect(DdKernel* k, int invalidate);
void kddGcCountMismatch(DdKernel* k, int kind, int level);
int kddLevelTableDouble(DdKernel* k, uint32_t level);
void kddThrottleGrowth(DdKernel* k);
void kddFixLimits(DdKernel* k);
DdKernel* kddKernelTableCreate(unsigned bdd_vars, unsigned zdd_vars, unsigned buckets,
                               unsigned fast_growth_limit);
void kddKernelTableFree(DdKernel* k);
void kddRevive(DdKernel* k, DdEdge e);
void kddZddRevive(DdKernel* k, DdEdge e);
void kddDeferQueueFlush(DdKernel* k);
void kddDeferQueueShrink(DdKernel* k);
int kddDeferQueueFind(DdKernel* k, DdEdge e);
int kddDeferQueueCount(DdKernel* k, DdEdge e);
int kddFloorLog2(uint64_t x);
/* Fills a fresh bucket array with the chain end. */
void kddBucketsInit(DdKernel* k, DdVertex** buckets, uint32_t count);
/* Returns the records of vertices that were never linked to the free list
   and takes them out of the counts (undoing a failed variable growth). */
void kddNodeGiveBack(DdKernel* k, DdVertex* v);

/* ---- Manager ---- */
int kddZddBuildUniverse(DdKernel* k);
void kddZddFreeUniverse(DdKernel* k);
void kddHooksFree(DdKernel* k);

/* ---- Computed table and local caches ---- */
int kddMemoCreate(DdKernel* k, unsigned requested, unsigned hard_max);
void kddMemoFlush(DdKernel* k);
void kddMemoGrow(DdKernel* k);
/* Lookups and insertions of the computed table; they sit on every
   recursive step and are inlined. */
static inline uint32_t kddMemoHash(uintptr_t k1, uintptr_t k2, uintptr_t k3)
{
  return (((uint32_t)k3 + (uint32_t)k1) * DD_P1 + (uint32_t)k2) * DD_P2;
}

/* Lookup of an entry of any kind: keys as stored. */
static inline DdEdge kddMemoLookup(DdKernel* k, uintptr_t k1, uintptr_t k2, uintptr_t k3,
                                    bool match_k2, int revive)
{
  DdMemoSlot* s = &k->memo[kddMemoHash(k1, k2, k3) >> k->memo_shift];
  if (s->result != NULL && s->key1 == k1 && s->key3 == k3 && (!match_k2 || s->key2 == k2)) {
    k->memo_hits += 1;
    DdEdge r = s->result;
    if (revive != 0 && r != DD_NON_CONSTANT && Kdd_Regular(r)->refs == 0) {
      if (revive == 1) kddRevive(k, r);
      else kddZddRevive(k, r);
    }
    return r;
  }
  k->memo_misses += 1;
  if (k->memo_slack >= 0 && k->memo_hits > k->memo_misses * k->memo_grow_ratio) kddMemoGrow(k);
  return NULL;
}

/* Hint that the vertex of an edge will be read soon (a recursive step
   issues it for the operands of its second call before it makes the
   first). */
static inline void kddPrefetchVertex(DdEdge e) { __builtin_prefetch(Kdd_Regular(e)); }

static inline void kddMemoStore(DdKernel* k, uintptr_t k1, uintptr_t k2, uintptr_t k3,
                                 DdEdge result)
{
  DdMemoSlot* s = &k->memo[kddMemoHash(k1, k2, k3) >> k->memo_shift];
  if (s->result != NULL) k->memo_collisions += 1;
  k->memo_inserts += 1;
  s->key1 = k1;
  s->key2 = k2;
  s->key3 = k3;
  s->result = result;
}

#define DD_KEY1(op, f) ((uintptr_t)(f) | ((op) & 14u))
#define DD_KEY2(op, g) ((uintptr_t)(g) | ((op) >> 4))

static inline DdEdge kddMemoGet3(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h)
{
  return kddMemoLookup(k, DD_KEY1(op, f), DD_KEY2(op, g), (uintptr_t)h, true, 1);
}

static inline DdEdge kddMemoGet3Zdd(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h)
{
  return kddMemoLookup(k, DD_KEY1(op, f), DD_KEY2(op, g), (uintptr_t)h, true, 2);
}

static inline DdEdge kddMemoPeek3(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h)
{
  return kddMemoLookup(k, DD_KEY1(op, f), DD_KEY2(op, g), (uintptr_t)h, true, 0);
}

static inline void kddMemoPut3(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h, DdEdge result)
{
  kddMemoStore(k, DD_KEY1(op, f), DD_KEY2(op, g), (uintptr_t)h, result);
}

static inline DdEdge kddMemoGet2(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g)
{
  return kddMemoLookup(k, (uintptr_t)f, (uintptr_t)g, tag, true, 1);
}

static inline DdEdge kddMemoGet2Zdd(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g)
{
  return kddMemoLookup(k, (uintptr_t)f, (uintptr_t)g, tag, true, 2);
}

static inline void kddMemoPut2(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g, DdEdge result)
{
  kddMemoStore(k, (uintptr_t)f, (uintptr_t)g, tag, result);
}

static inline DdEdge kddMemoGet1(DdKernel* k, uintptr_t tag, DdEdge f)
{
  return kddMemoLookup(k, (uintptr_t)f, (uintptr_t)f, tag, false, 1);
}

static inline DdEdge kddMemoGet1Zdd(DdKernel* k, uintptr_t tag, DdEdge f)
{
  return kddMemoLookup(k, (uintptr_t)f, (uintptr_t)f, tag, false, 2);
}

static inline void kddMemoPut1(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge result)
{
  kddMemoStore(k, (uintptr_t)f, (uintptr_t)f, tag, result);
}


int kddMemoReport(DdKernel* k, FILE* stream);
void kddMemoDropDead(DdKernel* k);

DdRefTable* kddRefTableCreate(DdKernel* k, unsigned key_size, unsigned initial_size);
void kddRefTableFree(DdRefTable* t);
int kddRefTablePut1(DdRefTable* t, DdEdge f, DdEdge value, int64_t count);
int kddRefTablePut2(DdRefTable* t, DdEdge f, DdEdge g, DdEdge value, int64_t count);
int kddRefTablePut3(DdRefTable* t, DdEdge f, DdEdge g, DdEdge h, DdEdge value, int64_t count);
int kddRefTablePut(DdRefTable* t, const uintptr_t* key, DdEdge value, int64_t count);
DdEdge kddRefTableGet1(DdRefTable* t, DdEdge f);
DdEdge kddRefTableGet2(DdRefTable* t, DdEdge f, DdEdge g);
DdEdge kddRefTableGet3(DdRefTable* t, DdEdge f, DdEdge g, DdEdge h);
DdEdge kddRefTableGet(DdRefTable* t, const uintptr_t* key);
void kddRefTableGrow(DdRefTable* t);

DdLocalMemo* kddLocalMemoCreate(DdKernel* k, unsigned key_size, unsigned slots, unsigned max_slots);
void kddLocalMemoFree(DdLocalMemo* c);
void kddLocalMemoPut(DdLocalMemo* c, const uintptr_t* key, DdEdge value);
DdEdge kddLocalMemoGet(DdLocalMemo* c, const uintptr_t* key);
void kddLocalMemoDropDead(DdKernel* k);
void kddLocalMemoClear(DdKernel* k);

/* ---- Variable set ---- */
int kddAddVarsUpTo(DdKernel* k, int index);
int kddInsertLevels(DdKernel* k, int n, int level);
int kddDropLastVars(DdKernel* k, int n);
int kddLevelTableHalve(DdKernel* k, int level);
int kddZddGrowLevels(DdKernel* k, int index);
void kddTreeRelevel(DdKernel* k, DdGroupNode* node);

/* ---- BDD steps ---- */
DdEdge kddBddIfThenElseRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge h);
DdEdge kddBddConjRecur(DdKernel* k, DdEdge f, DdEdge g);
DdEdge kddBddExorRecur(DdKernel* k, DdEdge f, DdEdge g);
DdEdge kddBddSomeRecur(DdKernel* k, DdEdge f, DdEdge cube);
DdEdge kddBddDiffRecur(DdKernel* k, DdEdge f, DdEdge var);
DdEdge kdd_bddCubeDiff(DdKernel* k, DdEdge f, DdEdge g);
/* Positive-cube difference over either zero (BDD or ADD); a zero operand
   goes to the fatal callback with fatal_text. */
DdEdge kddCubeDiffStep(DdKernel* k, DdEdge f, DdEdge g, DdEdge zero, const char* fatal_text);
/* Vertex (index, t, e) with a regular then-edge; t and e must be held by
   the caller. */
DdEdge kddBddMakeVertex(DdKernel* k, int index, DdEdge t, DdEdge e);
/* The same for two children the caller holds with one reference each: the
   references go to the new vertex, or are released when it cannot be
   made. Serves BDDs and ADDs alike. */
DdEdge kddMakeVertexHeld(DdKernel* k, int index, DdEdge t, DdEdge e);
int kddIsPositiveCube(DdKernel* k, DdEdge cube);
/* 1 for a positive cube; otherwise reports "Error: Can only abstract
   positive cubes", sets DdErr_BadArgument and gives 0. */
int kddCheckQuantCube(DdKernel* k, DdEdge cube);

/* ---- Substitution steps ---- */
int kddIsCube(DdKernel* k, DdEdge g);
DdEdge kddBddSubstituteRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge p);
DdEdge kddAddSubstituteRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge p);
DdEdge kddBddSubstituteVectorRecur(DdKernel* k, DdEdge f, DdEdge* vector, int deepest,
                                   DdRefTable* table);
DdEdge kddBddRenameRecur(DdKernel* k, DdEdge f, const int* permutation, DdRefTable* table);
DdEdge kddAddRenameRecur(DdKernel* k, DdEdge f, const int* permutation, DdRefTable* table);

/* ---- ADD steps ---- */
DdEdge kddAddBoolIteRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge h);
DdEdge kddAddBoolOrRecur(DdKernel* k, DdEdge f, DdEdge g);
DdEdge kddAddBoolAndRecur(DdKernel* k, DdEdge f, DdEdge g);
DdEdge kddAddBoolXorRecur(DdKernel* k, DdEdge f, DdEdge g);
DdEdge kddAddBoolComplRecur(DdKernel* k, DdEdge f);
DdEdge kddAddApplyRecur(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge g, void* client);
DdEdge kdd_addCubeDiff(DdKernel* k, DdEdge f, DdEdge g);

/* ---- Counting and picking steps ---- */
/* Visit marks in the lowest bit of a vertex's chain link. */
static inline bool kddIsMarked(const DdVertex* v) { return ((uintptr_t)v->chain & 1) != 0; }
static inline void kddFlipMark(DdVertex* v)
{
  v->chain = (DdVertex*)((uintptr_t)v->chain ^ (uintptr_t)1);
}
/* Replaces the referenced diagram *acc by op(*acc), referenced; on a null
   result *acc is released and set to null and false is returned. */
template <typename Op>
static inline bool kddAccumulate(DdKernel* k, DdEdge* acc, Op op)
{
  DdEdge r = op(*acc);
  if (r == NULL) {
    Kdd_DecRefRecursive(k, *acc);
    *acc = NULL;
    return false;
  }
  Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, *acc);
  *acc = r;
  return true;
}
/* The vertex of `index` over t = then_step() and e = else_step(), t held
   while e is computed; partial results are released on failure. */
template <typename Then, typename Else>
static inline DdEdge kddVertexOfSteps(DdKernel* k, int index, Then then_step, Else else_step)
{
  DdEdge t = then_step();
  if (t == NULL) return NULL;
  Kdd_IncRef(t);
  DdEdge e = else_step();
  if (e == NULL) {
    Kdd_DecRefRecursive(k, t);
    return NULL;
  }
  Kdd_IncRef(e);
  return kddMakeVertexHeld(k, index, t, e);
}
int kddMarkAndCount(DdVertex* v);
void kddUnmarkNodes(DdVertex* v);
DdVertex** kddCollectNodeArray(DdVertex* v, int* count);
DdEdge kddBddLiteralMeetRecur(DdKernel* k, DdEdge f, DdEdge g);

/* ---- Generalised cofactor, relational product and conversion steps ---- */
DdEdge kddBddGenCofactorRecur(DdKernel* k, DdEdge f, DdEdge c);
DdEdge kddBddCareRestrictRecur(DdKernel* k, DdEdge f, DdEdge c);
DdEdge kddAddCareRestrictRecur(DdKernel* k, DdEdge f, DdEdge c);
DdEdge kddBddEssentialRecur(DdKernel* k, DdEdge f);
DdEdge kddBddRelProductRecur(DdKernel* k, DdEdge f, DdEdge g, DdEdge cube);
DdEdge kddAddBoolToBddRecur(DdKernel* k, DdEdge f);
DdEdge kddBddToAddBoolRecur(DdKernel* k, DdEdge f);
DdEdge kddBddTo01AddRecur(DdKernel* k, DdEdge f);
DdEdge kddAdd01Compl(DdKernel* k, DdEdge f);

/* ---- Reordering ---- */
/* A step of a reordering move sequence, kept in a vertex slot: `lower`
   lies on the slot's reference count, so a released step is a free slot. */
typedef struct DdSwapStep {
  uint32_t upper;
  uint32_t lower;
  uint32_t kind; /* 0 swap, GTREE_FRESH join, 1 swap + transform, 2 transform + swap */
  int32_t size_after;
  struct DdSwapStep* next_step; /* the previous step */
} DdSwapStep;
static_assert(sizeof(DdSwapStep) <= sizeof(DdVertex), "a step must fit a vertex slot");
/* Result of a sweep that failed (distinct from every real list). */
#define DD_STEPS_FAILED ((DdSwapStep*)(uintptr_t)1)

/* Adjacent swaps since the current reordering began (process-wide). */
extern int ddSwapsThisRun;

typedef int (*DD_GROUP_TEST_FN)(DdKernel*, int, int);

int kddAutoReorder(DdKernel* k, int method, int minsize);
int kddReorderByTree(DdKernel* k, int method);
int ddReorderTreeWalk(DdKernel* k, DdGroupNode* node, int method);
int ddReorderTreeNode(DdKernel* k, DdGroupNode* node, int method);
int kddSwapInPlace(DdKernel* k, int x, int y);
DdVertex* kddReorderAllocNode(DdKernel* k);
static inline int kddLevelBelow(DdKernel*, int level) { return level + 1; }
static inline int kddLevelAbove(DdKernel*, int level) { return level - 1; }
int kddBuildInteractionMatrix(DdKernel* k);
void kddFreeInteractionMatrix(DdKernel* k);
void kddMarkInteraction(DdKernel* k, int i, int j);
int kddVarsInteract(DdKernel* k, int a, int b);
int kddBddFollowZddOrder(DdKernel* k);
void ddRefreshTreeLows(DdKernel* k, DdGroupNode* node);
int ddOrderKeepsGroups(DdKernel* k, DdGroupNode* node, const int* newlevel);
/* order is the inverse of newlevel: the variable of each new level. */
int ddRelocateGroupTree(DdKernel* k, DdGroupNode* node, const int* newlevel, const int* order);
int ddCompareSiftKeys(const void* a, const void* b);
/* The size every method minimises: vertices less isolated projections. */
static inline int64_t kddSizeMeasure(const DdKernel* k)
{
  return (int64_t)k->node_total - k->isolated_count;
}
/* 1 when the projection of the variable is referenced by the kernel alone. */
static inline int kddIsolated(const DdKernel* k, int index)
{
  return Kdd_Regular(k->projections[index])->refs == 1;
}
/* Steps: recording, releasing, plain backtracking. */
DdSwapStep* kddStepPush(DdKernel* k, DdSwapStep* list, int upper, int lower, uint32_t kind,
                        int64_t size);
void kddStepsRelease(DdKernel* k, DdSwapStep* list);
int kddStepsBacktrack(DdKernel* k, DdSwapStep* list, int64_t reference);
/* A random number below n. */
static inline int kddRandomBelow(int n) { return (int)((uint32_t)Kdd_NextRandom() % (uint32_t)n); }
/* Picks two levels x < y of lower..upper (two levels at least) for a
   random exchange. With DD_REORDER_RANDOM_PIVOT, y is below the level of
   most keys (key_count(l) gives a level's count) or that level when it is
   the last, and x above it (or the first level); otherwise they are two
   distinct random levels. */
template <typename KeyCount>
void kddPickRandomPair(int lower, int upper, int method, KeyCount key_count, int* x, int* y)
{
  if (method == DD_REORDER_RANDOM_PIVOT) {
    int pivot = lower;
    for (int l = lower + 1; l <= upper; l++) {
      if (key_count(l) > key_count(pivot)) pivot = l;
    }
    *y = pivot == upper ? pivot : pivot + 1 + kddRandomBelow(upper - pivot);
    const int d = pivot - lower - 1;
    *x = d < 1 ? lower : lower + kddRandomBelow(d);
  }
  else {
    const int n = upper - lower + 1;
    *x = lower + kddRandomBelow(n);
    do {
      *y = lower + kddRandomBelow(n);
    } while (*y == *x);
  }
  if (*x > *y) {
    const int t = *x;
    *x = *y;
    *y = t;
  }
}
/* Records on *list the swap of levels a and a + 1 that gave size (0 for
   a failed swap); size, or 0 on failure. */
int64_t kddStepRecord(DdKernel* k, int a, int64_t size, DdSwapStep** list);
/* Swaps the variables of levels a and a + 1 and records the step on
   *list; the size after the swap, or 0 on failure. */
int64_t kddSwapRecorded(DdKernel* k, int a, DdSwapStep** list);
/* Brings the variables of levels x < y to each other's level through the
   levels between, one adjacent swap at a time: swap(a, list) exchanges
   levels a and a + 1, records the step on *list and gives the size after
   it (0 on failure). Stops early once a size passes growth times the
   smallest size met, starting from limit. 1, or 0 when a swap failed (the
   steps done stay on the list). */
template <typename Swap>
int kddExchangeThrough(int x, int y, int64_t limit, double growth, DdSwapStep** list, Swap swap)
{
  const int x0 = x;
  const int y0 = y;
  int xn = x + 1;
  int yn = y - 1;
  int64_t size = 0;
  bool failed = false;
  for (;;) {
    if (xn == yn) {
      failed = !(size = swap(x, list)) || !(size = swap(yn, list)) || !(size = swap(x, list));
      int t = x;
      x = y;
      y = t;
    }
    else if (x == yn) {
      failed = !(size = swap(x, list));
      int t = x;
      x = y;
      y = t;
    }
    else {
      failed = !(size = swap(x, list)) || !(size = swap(yn, list));
      x = xn;
      y = yn;
    }
    if (failed) break;
    xn = x + 1;
    yn = y - 1;
    if (xn > y0 || (double)size > growth * (double)limit) break;
    if (size < limit) limit = size;
  }
  if (!failed && yn >= x0) failed = !swap(yn, list);
  return !failed;
}
/* Bottom level of the group ring holding a level. */
static inline int kddGroupBottom(const DdKernel* k, int level)
{
  while ((int)k->levels[level].group_next > level) level = (int)k->levels[level].group_next;
  return level;
}

/* ---- Sifting methods ---- */
/* Variable indices sorted by cmp over keys (allocated into *keys: the
   key_count of each variable's level); null, with DdErr_NoMemory, when
   memory is short. The caller frees both arrays. */
int* kddSortedByLevelSize(DdKernel* k, int** keys, int (*cmp)(const void*, const void*));
int kddSiftRange(DdKernel* k, int lower, int upper);
DdSwapStep* ddSiftMovesUp(DdKernel* k, int y, int lower);
DdSwapStep* ddSiftMovesDown(DdKernel* k, int x, int upper);
int kddRandomSwapReorder(DdKernel* k, int lower, int upper, int method);
int kddSymmSiftRange(DdKernel* k, int lower, int upper);
int kddSymmSiftRangeConverge(DdKernel* k, int lower, int upper);
int kddVarsSymmetric(DdKernel* k, int x, int y);
int ddSymmSiftOne(DdKernel* k, int x, int lower, int upper);
DdSwapStep* ddSymmMovesUp(DdKernel* k, int y, int lower);
DdSwapStep* ddSymmMovesDown(DdKernel* k, int x, int upper);
int64_t ddSymmExchangeGroups(DdKernel* k, int x, int y, DdSwapStep** list);
int ddSymmBacktrack(DdKernel* k, DdSwapStep* list, int64_t reference);
int ddCompareSymmKeys(const void* a, const void* b);

/* ---- Annealing, genetic and exact reordering ---- */
int kddReorderByAnnealing(DdKernel* k, int lower, int upper);
int kddReorderByGenetic(DdKernel* k, int lower, int upper);
int kddReorderExactly(DdKernel* k, int lower, int upper);
/* Linear transformations change what a variable index stands for, which
   nothing else in the system follows: the linear methods are refused with
   a message on the error stream (0). */
int kddRefuseLinear(DdKernel* k, int method);
/* Calls the reordering hooks of the list in order with the kind of diagram
   ("BDD" or "ZDD") and the value; 0 as soon as one of them fails. */
int kddRunReorderHooks(DdKernel* k, DdHookLink* h, const char* kind, intptr_t value);

/* ---- ZDD reordering ---- */
/* Adjacent ZDD swaps since the current ZDD reordering began (process-wide). */
extern int zddSwapsThisRun;
int kddZddAutoReorder(DdKernel* k, int method, int minsize);
/* 1 for the methods the ZDD group-tree walk runs. */
int kddZddHandlesMethod(int method);
int kddZddSwapInPlace(DdKernel* k, int x, int y);
int kddZddSiftRange(DdKernel* k, int low, int high);
int kddZddRandomSwapReorder(DdKernel* k, int low, int high, int method);
int kddZddGroupSiftRange(DdKernel* k, int low, int high);
int kddZddSymmSiftRange(DdKernel* k, int low, int high);
int kddZddSymmSiftRangeConverge(DdKernel* k, int low, int high);
int kddZddVarsSymmetric(DdKernel* k, int x, int y);
int kddZddFollowBddOrder(DdKernel* k);

/* ---- Window reordering ---- */
int kddReorderWindows(DdKernel* k, int low, int high, int method);
int ddTryOrdersOf3(DdKernel* k, int x);
int ddTryOrdersOf4(DdKernel* k, int x);
int ddConvergePairs(DdKernel* k, int low, int high);
int ddConvergeTriples(DdKernel* k, int low, int high);

/* ---- Group sifting ---- */
int ddGroupSiftRange(DdKernel* k, int lower, int upper, DD_GROUP_TEST_FN test, int lazy);
int ddGroupSiftOne(DdKernel* k, int x, int lower, int upper, DD_GROUP_TEST_FN test, int lazy);
/* Sweeps add their steps to *list; on failure they release it (null) and
   give 0. */
int ddGroupMovesUp(DdKernel* k, int y, int lower, DD_GROUP_TEST_FN test, DdSwapStep** list);
int ddGroupMovesDown(DdKernel* k, int x, int upper, DD_GROUP_TEST_FN test, DdSwapStep** list);
int64_t ddExchangeGroups(DdKernel* k, int x, int y, DdSwapStep** list);
int ddGroupBacktrack(DdKernel* k, DdSwapStep* list, int64_t reference, int up, int lazy);
int ddNeverGroup(DdKernel* k, int x, int y);
int ddSecondDifferenceCheck(DdKernel* k, int x, int y);
int ddLazyPairCheck(DdKernel* k, int x, int y);
int ddCompareGroupKeys(const void* a, const void* b);
/* The aggregation test of group_check; null, with a message on the error
   stream, for an unknown criterion. */
DD_GROUP_TEST_FN ddGroupCheckFor(DdKernel* k);

/* ---- Checks ---- */
int kddCheckTables(DdKernel* k);
int kddPrintHeapProfile(DdKernel* k);
void kddPrintGroupTree(DdKernel* k, DdGroupNode* node, int zdd, int silent);
void kddPrintVertexLine(DdVertex* v, FILE* stream);

/* ---- A small open-addressing table from vertex address to count, used by
   the read-only walks (checks, leaf walk). ---- */
typedef struct DdPtrCount {
  uintptr_t* keys;
  int64_t* counts;
  uint32_t size; /* power of two */
  uint32_t used;
} DdPtrCount;
int kddPtrCountInit(DdPtrCount* t, uint32_t size);
void kddPtrCountFree(DdPtrCount* t);
/* Adds delta to the key's count (inserting it at 0); returns the slot, or
   -1 when memory ran out. Returns whether the key was new through *fresh. */
int64_t kddPtrCountAdd(DdPtrCount* t, const void* key, int64_t delta, int* fresh);

#endif
