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

/* Allocation with the package's quiet out-of-memory reporter in place. */
void* kddAllocQuiet(size_t size);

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

/* Computed-table tag of an operation named by its entry function. */
#define DD_TAG(fn) ((uintptr_t)(void*)&(fn))

/* ---- Node store ---- */
DdEdge kddFindOrAdd(DdKernel* k, int index, DdEdge then_edge, DdEdge else_edge);
DdEdge kddZddFindOrAdd(DdKernel* k, int index, DdEdge then_edge, DdEdge else_edge);
DdEdge kddLeafFindOrAdd(DdKernel* k, node_ptr value);
DdEdge kddFindOrAddAnyOrder(DdKernel* k, int index, DdEdge then_edge, DdEdge else_edge);
DdVertex* kddNodeTake(DdKernel* k);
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
DdEdge kddMemoGet3(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h);
DdEdge kddMemoGet3Zdd(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h);
DdEdge kddMemoPeek3(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h);
void kddMemoPut3(DdKernel* k, uintptr_t op, DdEdge f, DdEdge g, DdEdge h, DdEdge result);
DdEdge kddMemoGet2(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g);
DdEdge kddMemoGet2Zdd(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g);
void kddMemoPut2(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge g, DdEdge result);
DdEdge kddMemoGet1(DdKernel* k, uintptr_t tag, DdEdge f);
DdEdge kddMemoGet1Zdd(DdKernel* k, uintptr_t tag, DdEdge f);
void kddMemoPut1(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge result);
void kddMemoFlush(DdKernel* k);
void kddMemoGrow(DdKernel* k);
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

/* ---- Substitution steps ---- */
void kddNodeBranches(DdEdge e, DdEdge* t, DdEdge* el);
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
