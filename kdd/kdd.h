/* The decision-diagram package: shared, reference-counted vertices with
   complemented edges, kept canonical by per-level unique tables, a computed
   table and garbage collection; BDDs, ADDs whose leaves are expression
   nodes, and ZDD variables. Single-threaded. */
#ifndef TESK_KDD_KDD_H
#define TESK_KDD_KDD_H

#include <stdint.h>
#include <stdio.h>

#include "kdd/mtr/mtr.h"

/* Expression nodes of the system: the package only stores, hashes and
   compares their addresses. */
struct node;
typedef struct node* node_ptr;

/* Variable index of a leaf, and the level a leaf counts as. */
#define DD_LEAF_INDEX 2147483647u

typedef struct DdVertex DdVertex;
/* A vertex address whose lowest bit, when set, complements the function. */
typedef DdVertex* DdEdge;

struct DdVertex {
  uint32_t var_index;
  uint32_t refs;
  DdVertex* chain;
  union {
    DdEdge then_edge;
    node_ptr leaf_value; /* in a leaf */
  };
  DdEdge else_edge;
};

/* Error codes of the kernel. */
enum {
  DdErr_None = 0,
  DdErr_NoMemory = 1,
  DdErr_TooManyNodes = 2,
  DdErr_MemoryLimit = 3,
  DdErr_BadArgument = 4,
  DdErr_Internal = 5
};

/* Hook lists. */
enum { DD_PRE_GC_HOOK = 0, DD_POST_GC_HOOK = 1, DD_PRE_REORDER_HOOK = 2, DD_POST_REORDER_HOOK = 3 };

/* Reordering methods. */
enum {
  DD_REORDER_SAME = 0,
  DD_REORDER_NONE = 1,
  DD_REORDER_RANDOM = 2,
  DD_REORDER_RANDOM_PIVOT = 3,
  DD_REORDER_SIFT = 4,
  DD_REORDER_SIFT_CONVERGE = 5,
  DD_REORDER_SYMM_SIFT = 6,
  DD_REORDER_SYMM_SIFT_CONV = 7,
  DD_REORDER_WINDOW2 = 8,
  DD_REORDER_WINDOW3 = 9,
  DD_REORDER_WINDOW4 = 10,
  DD_REORDER_WINDOW2_CONV = 11,
  DD_REORDER_WINDOW3_CONV = 12,
  DD_REORDER_WINDOW4_CONV = 13,
  DD_REORDER_GROUP_SIFT = 14,
  DD_REORDER_GROUP_SIFT_CONV = 15,
  DD_REORDER_ANNEALING = 16,
  DD_REORDER_GENETIC = 17,
  DD_REORDER_LINEAR = 18,
  DD_REORDER_LINEAR_CONVERGE = 19,
  DD_REORDER_LAZY_SIFT = 20,
  DD_REORDER_EXACT = 21
};

typedef struct DdKernel DdKernel;
typedef struct DdLocalMemo DdLocalMemo;

/* Callbacks given at creation; each receives the client pointer last. */
typedef int (*DD_PRINT_LEAF_FN)(DdKernel*, FILE*, node_ptr, void*);
typedef char* (*DD_LEAF_TEXT_FN)(DdKernel*, node_ptr, void*);
typedef void (*DD_TYPE_ERROR_FN)(DdKernel*, FILE*, node_ptr, void*);
typedef void (*DD_FATAL_FN)(DdKernel*, FILE*, const char*, void*);
/* Hook: (kernel, text, data) -> 0 on failure. */
typedef int (*DD_HOOK_FN)(DdKernel*, const char*, void*);
/* Operation combining two leaf values; null signals failure. */
typedef node_ptr (*KDD_LEAF_OP)(node_ptr, node_ptr, void*);
/* Function called on each distinct leaf value by the leaf walk. */
typedef void (*KDD_LEAF_WALK_FN)(void*, node_ptr);
/* Tells whether a leaf value is a failure expression. */
typedef int (*KDD_FAILURE_TEST_FN)(node_ptr);
/* Reordering entry run by automatic reordering: (kernel, method, argument)
   -> 1 success, 0 failure. Installed by the reordering framework. */
typedef int (*DD_REORDER_FN)(DdKernel*, int, int);

typedef struct DdHookLink {
  DD_HOOK_FN fn;
  struct DdHookLink* next;
} DdHookLink;

typedef struct DdLevelTable {
  DdVertex** buckets;
  int32_t shift;
  uint32_t bucket_count;
  uint32_t key_count;
  uint32_t key_limit;
  uint32_t dead_count;
  uint32_t group_next;
  int32_t bound;
  int32_t var_kind; /* 0 primary input, 1 present state, 2 next state */
  int32_t pair_index;
  int32_t handled;
  int32_t grouping; /* 0 none, 1 to group, 2 hard group, 3 to ungroup */
} DdLevelTable;

typedef struct DdMemoSlot {
  uintptr_t key1;
  uintptr_t key2;
  uintptr_t key3;
  DdEdge result;
} DdMemoSlot;

struct DdKernel {
  DdVertex chain_end;
  DdEdge leaf_num_one;
  DdEdge leaf_num_zero;
  DdEdge leaf_true;
  DdEdge leaf_false;
  void* client;
  DD_PRINT_LEAF_FN print_leaf_fn;
  DD_LEAF_TEXT_FN leaf_text_fn;
  DD_TYPE_ERROR_FN type_error_fn;
  DD_FATAL_FN fatal_fn;
  DdEdge spare_leaf_a;
  DdEdge spare_leaf_b;
  DdEdge background;
  /* computed table */
  DdMemoSlot* memo_block;
  DdMemoSlot* memo;
  uint32_t memo_slots;
  int32_t memo_shift;
  double memo_misses;
  double memo_hits;
  double memo_grow_ratio;
  int32_t memo_slack;
  uint32_t memo_hard_max;
  /* unique tables */
  int32_t var_count;
  int32_t zdd_var_count;
  int32_t var_capacity;
  int32_t zdd_var_capacity;
  DdLevelTable* levels;
  DdLevelTable* zdd_levels;
  DdLevelTable leaf_table;
  uint32_t bucket_total;
  uint32_t node_total;
  uint32_t zdd_node_total;
  uint32_t dead_total;
  uint32_t zdd_dead_total;
  uint32_t live_limit;
  uint32_t dead_floor;
  double gc_fraction;
  int32_t gc_on;
  uint32_t fast_growth_limit;
  uint32_t initial_buckets;
  DdVertex** walk_stack;
  double nodes_taken;
  double nodes_revived;
  int32_t isolated_count;
  int32_t* level_of_var;
  int32_t* zdd_level_of_var;
  int32_t* var_at_level;
  int32_t* zdd_var_at_level;
  DdEdge* projections;
  int32_t* var_map;
  DdEdge* zdd_universe;
  int32_t linear_size;
  uint64_t* interaction_bits;
  uint64_t* linear_bits;
  void* chunk_list;
  DdVertex* free_list;
  void* reserve_block;
  DdVertex** defer_queue;
  int32_t defer_depth;
  int32_t defer_next;
  uint32_t defer_mask;
  uint64_t tolerance_word;
  int32_t reorder_state; /* 0 none, 1 reordered during the operation, 2 failed */
  /* reordering parameters */
  int32_t reorder_count;
  int32_t sift_max_vars;
  int32_t sift_max_swaps;
  double max_growth;
  double alt_max_growth;
  int32_t alt_growth_cycle;
  int32_t auto_reorder;
  int32_t zdd_auto_reorder;
  int32_t auto_method;
  int32_t zdd_auto_method;
  int32_t zdd_follows_bdd;
  int32_t bdd_follows_zdd;
  uint32_t next_reorder_at;
  uint32_t dead_exclusion_mask;
  DdGroupNode* group_tree;
  DdGroupNode* zdd_group_tree;
  /* Set when the levels of group_tree may have moved out of the order of
     its sibling lists (reordering, a new tree); cleared once checked. */
  int32_t group_order_unsure;
  int32_t group_check;
  int32_t recomb_threshold;
  int32_t symm_violation;
  int32_t arc_violation;
  int32_t ga_population;
  int32_t ga_crossovers;
  DdLocalMemo* local_memos;
  DdHookLink* pre_gc_hooks;
  DdHookLink* post_gc_hooks;
  DdHookLink* pre_reorder_hooks;
  DdHookLink* post_reorder_hooks;
  FILE* report_stream;
  FILE* error_stream;
  int32_t error_code;
  uint64_t mem_in_use;
  uint64_t mem_soft_limit;
  uint64_t mem_hard_limit;
  int32_t gc_count;
  int64_t gc_millis;
  int64_t reorder_millis;
  double memo_hits_total;
  double memo_misses_total;
  double memo_collisions;
  double memo_inserts;
  double memo_inserts_at_resize;
  double memo_deletions;
  uint32_t peak_live;
  /* Entries of the reordering framework, null until it installs them:
     automatic reordering is triggered only when they are present. */
  DD_REORDER_FN reorder_fn;
  DD_REORDER_FN zdd_reorder_fn;
  /* Classifies failure leaves for the boolean ADD operations; null means
     no leaf is a failure. */
  KDD_FAILURE_TEST_FN failure_test_fn;
  /* Leaf value marking "undefined" in partial ADDs. */
  node_ptr undefined_value;
  /* Private working storage of the node store (kddTable.cpp): the blocks
     vertex chunks are carved from and the buffers of the reference walks. */
  struct DdStoreAux* store_aux;
};

/* ---- Edges ---- */
static inline DdVertex* Kdd_Regular(DdEdge e) { return (DdVertex*)((uintptr_t)e & ~(uintptr_t)1); }
static inline DdEdge Kdd_Not(DdEdge e) { return (DdEdge)((uintptr_t)e ^ (uintptr_t)1); }
static inline DdEdge Kdd_NotCond(DdEdge e, int c) { return (DdEdge)((uintptr_t)e ^ (uintptr_t)(c != 0)); }
static inline int Kdd_IsComplement(DdEdge e) { return (int)((uintptr_t)e & 1); }
static inline int Kdd_IsLeaf(DdEdge e) { return Kdd_Regular(e)->var_index == DD_LEAF_INDEX; }
/* Children and value of the regular vertex of an edge. */
static inline DdEdge Kdd_Then(DdEdge e) { return Kdd_Regular(e)->then_edge; }
static inline DdEdge Kdd_Else(DdEdge e) { return Kdd_Regular(e)->else_edge; }
static inline node_ptr Kdd_LeafValue(DdEdge e) { return Kdd_Regular(e)->leaf_value; }
static inline uint32_t Kdd_NodeIndex(DdEdge e) { return Kdd_Regular(e)->var_index; }

/* ---- References ---- */
static inline void Kdd_IncRef(DdEdge e) { Kdd_Regular(e)->refs++; }
static inline void Kdd_DecRef(DdEdge e) { Kdd_Regular(e)->refs--; }
void Kdd_DecRefRecursive(DdKernel* k, DdEdge e);
void Kdd_DecRefBdd(DdKernel* k, DdEdge e);
void Kdd_DecRefDeferred(DdKernel* k, DdEdge e);
void Kdd_zddDecRefRecursive(DdKernel* k, DdEdge e);

/* ---- Creation ---- */
DdKernel* Kdd_Create(unsigned bdd_vars, unsigned zdd_vars, unsigned buckets, unsigned memo_size,
                     uint64_t max_memory, node_ptr num_zero_expr, node_ptr num_one_expr,
                     node_ptr false_expr, node_ptr true_expr, DD_PRINT_LEAF_FN print_leaf_fn,
                     DD_LEAF_TEXT_FN leaf_text_fn, DD_TYPE_ERROR_FN type_error_fn,
                     DD_FATAL_FN fatal_fn, void* client);
void Kdd_Destroy(DdKernel* k);
/* Installs the failure-leaf classifier used by the boolean ADD operations. */
void Kdd_SetFailureTest(DdKernel* k, KDD_FAILURE_TEST_FN fn);
/* Installs the entries automatic reordering calls (BDD and ZDD). */
void Kdd_SetReorderEntries(DdKernel* k, DD_REORDER_FN bdd_fn, DD_REORDER_FN zdd_fn);
/* The quiet out-of-memory reporter installed around allocations whose
   failure the package handles itself. */
void Kdd_ReportOutOfMemory(uint64_t size);

/* ---- Variable groups ---- */
DdGroupNode* Kdd_NewVarGroup(DdKernel* k, int low, int size, unsigned type);

/* ---- Hooks and reports ---- */
int Kdd_HookAdd(DdKernel* k, DD_HOOK_FN fn, int list);
int Kdd_HookRemove(DdKernel* k, DD_HOOK_FN fn, int list);
int Kdd_HookPresent(DdKernel* k, DD_HOOK_FN fn, int list);
int Kdd_ReportReorderStart(DdKernel* k, const char* text, void* data);
int Kdd_ReportReorderEnd(DdKernel* k, const char* text, void* data);
int Kdd_ReorderReportOn(DdKernel* k);
int Kdd_ReorderReportOff(DdKernel* k);
int Kdd_ReorderReportIsOn(DdKernel* k);
int Kdd_ReportInfo(DdKernel* k, FILE* stream);
long Kdd_LiveNodeCount(DdKernel* k);
long Kdd_zddLiveNodeCount(DdKernel* k);
long Kdd_PeakNodeCount(DdKernel* k);
int Kdd_PeakLiveCount(DdKernel* k);

/* ---- Accessors ---- */
void Kdd_AutoReorderOn(DdKernel* k, int method);
void Kdd_AutoReorderOff(DdKernel* k);
int Kdd_AutoReorderStatus(DdKernel* k, int* method);
void Kdd_zddAutoReorderOn(DdKernel* k, int method);
void Kdd_zddAutoReorderOff(DdKernel* k);
int Kdd_zddAutoReorderStatus(DdKernel* k, int* method);
int Kdd_zddFollowsBddGet(DdKernel* k);
void Kdd_zddFollowsBddOn(DdKernel* k);
void Kdd_zddFollowsBddOff(DdKernel* k);
int Kdd_bddFollowsZddGet(DdKernel* k);
void Kdd_bddFollowsZddOn(DdKernel* k);
void Kdd_bddFollowsZddOff(DdKernel* k);
DdEdge Kdd_GetTrue(DdKernel* k);
DdEdge Kdd_GetFalse(DdKernel* k);
DdEdge Kdd_GetNumOne(DdKernel* k);
DdEdge Kdd_GetNumZero(DdKernel* k);
DdEdge Kdd_GetBddZero(DdKernel* k);
DdEdge Kdd_GetNotNumOne(DdKernel* k);
DdEdge Kdd_zddGetUniverse(DdKernel* k, int i);
DdEdge Kdd_GetBackground(DdKernel* k);
void Kdd_SetBackground(DdKernel* k, DdEdge bg);
DdEdge Kdd_GetSpareLeafA(DdKernel* k);
DdEdge Kdd_GetSpareLeafB(DdKernel* k);
unsigned Kdd_GetMemoSlots(DdKernel* k);
double Kdd_GetMemoUsedFraction(DdKernel* k);
double Kdd_GetMemoLookups(DdKernel* k);
double Kdd_GetMemoHits(DdKernel* k);
unsigned Kdd_GetMemoHitThreshold(DdKernel* k);
void Kdd_SetMemoHitThreshold(DdKernel* k, unsigned h);
unsigned Kdd_GetFastGrowthLimit(DdKernel* k);
void Kdd_SetFastGrowthLimit(DdKernel* k, unsigned v);
unsigned Kdd_GetMemoSoftMax(DdKernel* k);
unsigned Kdd_GetMemoHardMax(DdKernel* k);
void Kdd_SetMemoHardMax(DdKernel* k, unsigned v);
int Kdd_GetVarCount(DdKernel* k);
int Kdd_zddGetVarCount(DdKernel* k);
unsigned Kdd_GetBucketTotal(DdKernel* k);
double Kdd_GetUsedBucketFraction(DdKernel* k);
double Kdd_GetExpectedBucketFraction(DdKernel* k);
unsigned Kdd_GetNodeTotal(DdKernel* k);
unsigned Kdd_GetDeadTotal(DdKernel* k);
unsigned Kdd_GetDeadFloor(DdKernel* k);
int Kdd_GetReorderCount(DdKernel* k);
long Kdd_GetReorderMillis(DdKernel* k);
int Kdd_GetGcCount(DdKernel* k);
long Kdd_GetGcMillis(DdKernel* k);
int Kdd_GetSiftMaxVars(DdKernel* k);
void Kdd_SetSiftMaxVars(DdKernel* k, int v);
int Kdd_GetSiftMaxSwaps(DdKernel* k);
void Kdd_SetSiftMaxSwaps(DdKernel* k, int v);
double Kdd_GetMaxGrowth(DdKernel* k);
void Kdd_SetMaxGrowth(DdKernel* k, double v);
double Kdd_GetAltMaxGrowth(DdKernel* k);
void Kdd_SetAltMaxGrowth(DdKernel* k, double v);
int Kdd_GetAltGrowthCycle(DdKernel* k);
void Kdd_SetAltGrowthCycle(DdKernel* k, int v);
DdGroupNode* Kdd_GetGroupTree(DdKernel* k);
DdGroupNode* Kdd_zddGetGroupTree(DdKernel* k);
void Kdd_SetGroupTree(DdKernel* k, DdGroupNode* tree);
void Kdd_zddSetGroupTree(DdKernel* k, DdGroupNode* tree);
void Kdd_FreeGroupTree(DdKernel* k);
void Kdd_zddFreeGroupTree(DdKernel* k);
int Kdd_GetLevel(DdKernel* k, int i);
int Kdd_zddGetLevel(DdKernel* k, int i);
int Kdd_GetVarAtLevel(DdKernel* k, int l);
int Kdd_zddGetVarAtLevel(DdKernel* k, int l);
DdEdge Kdd_GetProjection(DdKernel* k, int i);
uint64_t Kdd_GetToleranceWord(DdKernel* k);
void Kdd_SetToleranceWord(DdKernel* k, uint64_t v);
int Kdd_GetGroupCheck(DdKernel* k);
void Kdd_SetGroupCheck(DdKernel* k, int v);
int Kdd_GetRecombThreshold(DdKernel* k);
void Kdd_SetRecombThreshold(DdKernel* k, int v);
int Kdd_GetSymmViolation(DdKernel* k);
void Kdd_SetSymmViolation(DdKernel* k, int v);
int Kdd_GetArcViolation(DdKernel* k);
void Kdd_SetArcViolation(DdKernel* k, int v);
int Kdd_GetGaPopulation(DdKernel* k);
void Kdd_SetGaPopulation(DdKernel* k, int v);
int Kdd_GetGaCrossovers(DdKernel* k);
void Kdd_SetGaCrossovers(DdKernel* k, int v);
int Kdd_GcIsOn(DdKernel* k);
void Kdd_GcOn(DdKernel* k);
void Kdd_GcOff(DdKernel* k);
int Kdd_DeadCountedInTrigger(DdKernel* k);
void Kdd_CountDeadInTrigger(DdKernel* k);
void Kdd_IgnoreDeadInTrigger(DdKernel* k);
uint64_t Kdd_GetMemInUse(DdKernel* k);
int Kdd_GetErrorCode(DdKernel* k);
void Kdd_ClearErrorCode(DdKernel* k);
FILE* Kdd_GetReportStream(DdKernel* k);
void Kdd_SetReportStream(DdKernel* k, FILE* f);
FILE* Kdd_GetErrorStream(DdKernel* k);
void Kdd_SetErrorStream(DdKernel* k, FILE* f);
unsigned Kdd_GetNextReorder(DdKernel* k);
void Kdd_SetNextReorder(DdKernel* k, unsigned v);
unsigned Kdd_GetLiveLimit(DdKernel* k);
void Kdd_SetLiveLimit(DdKernel* k, unsigned v);
uint64_t Kdd_GetMemHardLimit(DdKernel* k);
void Kdd_SetMemHardLimit(DdKernel* k, uint64_t v);
int Kdd_BindVar(DdKernel* k, int i);
int Kdd_UnbindVar(DdKernel* k, int i);
int Kdd_VarIsBound(DdKernel* k, int i);
int Kdd_SetVarPrimaryInput(DdKernel* k, int i);
int Kdd_SetVarPresentState(DdKernel* k, int i);
int Kdd_SetVarNextState(DdKernel* k, int i);
int Kdd_VarIsPrimaryInput(DdKernel* k, int i);
int Kdd_VarIsPresentState(DdKernel* k, int i);
int Kdd_VarIsNextState(DdKernel* k, int i);
int Kdd_SetPairIndex(DdKernel* k, int i, int j);
int Kdd_GetPairIndex(DdKernel* k, int i);
int Kdd_MarkVarToGroup(DdKernel* k, int i);
int Kdd_UnmarkVarGroup(DdKernel* k, int i);
int Kdd_MarkVarHardGroup(DdKernel* k, int i);
int Kdd_MarkVarToUngroup(DdKernel* k, int i);
int Kdd_GetVarGrouping(DdKernel* k, int i);
int Kdd_VarIsToUngroup(DdKernel* k, int i);
int Kdd_VarIsHardGroup(DdKernel* k, int i);
int Kdd_PrintLinearMatrix(DdKernel* k);
int Kdd_LinearMatrixBit(DdKernel* k, int x, int y);
int Kdd_NextPrime(int p);
/* Statistics the kernel does not keep: each returns -1. */
double Kdd_GetNodesFreed(DdKernel* k);
double Kdd_GetNodesDropped(DdKernel* k);
double Kdd_GetUniqueLookups(DdKernel* k);
double Kdd_GetUniqueLinks(DdKernel* k);
double Kdd_GetRecursiveCalls(DdKernel* k);
double Kdd_GetSwapSteps(DdKernel* k);

/* ---- Core BDD operations (results unreferenced; null on failure) ---- */
DdEdge Kdd_bddIfThenElse(DdKernel* k, DdEdge f, DdEdge g, DdEdge h);
DdEdge Kdd_bddConj(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddConjBounded(DdKernel* k, DdEdge f, DdEdge g, unsigned limit);
DdEdge Kdd_bddDisj(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddNotConj(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddNotDisj(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddExor(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddNotExor(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddSome(DdKernel* k, DdEdge f, DdEdge cube);
DdEdge Kdd_bddAll(DdKernel* k, DdEdge f, DdEdge cube);
DdEdge Kdd_bddDiff(DdKernel* k, DdEdge f, int x);
DdEdge Kdd_bddLiteralMeet(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddCubeDiff(DdKernel* k, DdEdge f, DdEdge g);
int Kdd_bddImplies(DdKernel* k, DdEdge f, DdEdge g);
int Kdd_bddDeepestVar(DdKernel* k, DdEdge f);

/* ---- Cofactors, composition and substitution ---- */
DdEdge Kdd_Cofactor(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_bddSubstitute(DdKernel* k, DdEdge f, DdEdge g, int v);
DdEdge Kdd_addSubstitute(DdKernel* k, DdEdge f, DdEdge g, int v);
DdEdge Kdd_bddSubstituteVector(DdKernel* k, DdEdge f, DdEdge* vector);
DdEdge Kdd_bddRenameVariables(DdKernel* k, DdEdge f, const int* permutation);
DdEdge Kdd_addRenameVariables(DdKernel* k, DdEdge f, const int* permutation);
DdEdge Kdd_bddExchangeVariables(DdKernel* k, DdEdge f, DdEdge* x, DdEdge* y, int n);
DdEdge Kdd_addExchangeVariables(DdKernel* k, DdEdge f, DdEdge* x, DdEdge* y, int n);
DdEdge Kdd_bddExchangeInTriples(DdKernel* k, DdEdge f, DdEdge* x, int n);
int Kdd_InstallVariableMap(DdKernel* k, DdEdge* x, DdEdge* y, int n);
DdEdge Kdd_bddApplyVariableMap(DdKernel* k, DdEdge f);
/* A renaming kept by its user: map[i] is the new index of variable i (an
   index at or beyond n keeps its place). Unlike a permutation handed to
   the rename functions, its results stay in the computed table between
   calls; freeing the map removes them. */
typedef struct DdVarMap DdVarMap;
DdVarMap* Kdd_VarMapCreate(DdKernel* k, const int* map, int n);
void Kdd_VarMapFree(DdKernel* k, DdVarMap* m);
DdEdge Kdd_bddApplyVarMap(DdKernel* k, DdEdge f, const DdVarMap* m);
DdEdge Kdd_addApplyVarMap(DdKernel* k, DdEdge f, const DdVarMap* m);

/* ---- ADDs with expression-node leaves ---- */
DdEdge Kdd_addLeaf(DdKernel* k, node_ptr value);
DdEdge Kdd_addVarOfIndex(DdKernel* k, int index);
DdEdge Kdd_addVarAtLevel(DdKernel* k, int level);
DdEdge Kdd_bddVarOfIndex(DdKernel* k, int index);
DdEdge Kdd_bddVarAtLevel(DdKernel* k, int level);
DdEdge Kdd_bddAppendVar(DdKernel* k);
DdEdge Kdd_addLeafApply(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge g, void* client);
DdEdge Kdd_addLeafAbstract(DdKernel* k, KDD_LEAF_OP op, DdEdge f, DdEdge cube, void* client);
DdEdge Kdd_addBoolIte(DdKernel* k, DdEdge f, DdEdge g, DdEdge h);
DdEdge Kdd_addBoolAnd(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_addBoolOr(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_addBoolXor(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_addBoolNot(DdKernel* k, DdEdge f);
void Kdd_addBoolAndAccumulate(DdKernel* k, DdEdge* acc, DdEdge g);
DdEdge Kdd_addIfThen(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_addFillUndefined(DdKernel* k, DdEdge f, DdEdge g);
DdEdge Kdd_addIfThenFill(DdKernel* k, DdEdge f, DdEdge g, DdEdge h);
DdEdge Kdd_addCubeDiff(DdKernel* k, DdEdge f, DdEdge g);
void Kdd_addWalkLeaves(DdKernel* k, KDD_LEAF_WALK_FN fn, DdEdge f, void* client);
node_ptr Kdd_addFirstDefinedLeaf(DdKernel* k, DdEdge f);
/* The value of the undefined leaf (a sentinel owned by the package, never
   an expression of the system), and the undefined leaf itself. */
node_ptr Kdd_GetUndefinedValue(DdKernel* k);
DdEdge Kdd_addUndefinedLeaf(DdKernel* k);

/* ---- Counting, support and picking ---- */
/* Enumeration state of nodes or cubes; the kind tells which. */
enum { DD_GEN_CUBES = 0, DD_GEN_PRIMES = 1, DD_GEN_NODES = 2, DD_GEN_ZDD_PATHS = 3 };
typedef struct DdGenerator {
  DdKernel* manager;
  int32_t kind;
  int32_t status; /* 1 while an item is current, 0 when exhausted */
  int32_t* cube;  /* cubes: one entry per variable index, 0, 1 or 2 */
  node_ptr value; /* cubes: leaf value reached */
  int32_t node_count; /* nodes: number of nodes */
  int32_t depth;
  DdEdge* stack; /* cubes: the path; nodes: the node array */
  DdEdge node;
} DdGenerator;
/* Length standing for "no such path". */
#define DD_NO_PATH 1000000

int Kdd_GraphSize(DdEdge f);
DdGenerator* Kdd_NodeGenFirst(DdKernel* k, DdEdge f, DdEdge* node);
int Kdd_NodeGenNext(DdGenerator* gen, DdEdge* node);
DdGenerator* Kdd_CubeGenFirst(DdKernel* k, DdEdge f, int32_t** cube, node_ptr* value);
int Kdd_CubeGenNext(DdGenerator* gen, int32_t** cube, node_ptr* value);
int Kdd_GenExhausted(DdGenerator* gen);
int Kdd_GenDestroy(DdGenerator* gen);
DdEdge Kdd_SupportCube(DdKernel* k, DdEdge f);
DdEdge Kdd_ArraySupportCube(DdKernel* k, DdEdge* fs, int n);
int Kdd_SplitSupports(DdKernel* k, DdEdge f, DdEdge g, DdEdge* common, DdEdge* only_f,
                      DdEdge* only_g);
double Kdd_MintermCount(DdKernel* k, DdEdge f, int n);
double Kdd_MintermDensity(DdKernel* k, DdEdge f, int n);
/* Pick strings have one entry per variable index: 0, 1 or 2 (absent). */
int Kdd_bddPickCube(DdKernel* k, DdEdge f, char* string);
int Kdd_bddRandomCube(DdKernel* k, DdEdge f, char* string);
/* The random cube under the name the code writers use. */
int Kdd_bddPickOneCube(DdKernel* k, DdEdge f, char* string);
DdEdge Kdd_bddPickMinterm(DdKernel* k, DdEdge f, DdEdge* vars, int n);
DdEdge Kdd_bddRandomMinterm(DdKernel* k, DdEdge f, DdEdge* vars, int n);
void Kdd_SeedRandom(int32_t seed);
int32_t Kdd_NextRandom(void);
DdEdge Kdd_bddWidestCube(DdKernel* k, DdEdge f, int* length);
DdEdge Kdd_bddExpandToPrime(DdKernel* k, DdEdge cube, DdEdge f);
DdEdge Kdd_CubeFromIndices(DdKernel* k, const int* indices, int n);
double Kdd_MeanNodeDistance(DdKernel* k);

/* ---- Generalised cofactors and essential variables ---- */
typedef struct DdClauseInfo {
  uint32_t* vars;   /* two per clause */
  uint64_t* phases; /* bit 2i first literal, 2i+1 second literal of clause i */
  uint32_t count;
} DdClauseInfo;
DdEdge Kdd_bddGenCofactor(DdKernel* k, DdEdge f, DdEdge c);
DdEdge* Kdd_bddGenCofactorSplit(DdKernel* k, DdEdge f);
DdEdge Kdd_bddCareRestrict(DdKernel* k, DdEdge f, DdEdge c);
DdEdge Kdd_addCareRestrict(DdKernel* k, DdEdge f, DdEdge c);
DdEdge Kdd_bddBetweenBounds(DdKernel* k, DdEdge l, DdEdge u);
DdEdge Kdd_bddEssentialCube(DdKernel* k, DdEdge f);
int Kdd_bddImpliesLiteral(DdKernel* k, DdEdge f, int i, int phase);
DdEdge Kdd_bddIsDecreasingIn(DdKernel* k, DdEdge f, int i);
int Kdd_ClauseInfoRead(DdClauseInfo* ci, uint32_t i, uint32_t* var1, uint32_t* var2, int* phase1,
                       int* phase2);
void Kdd_ClauseInfoFree(DdClauseInfo* ci);

/* ---- Relational product ---- */
DdEdge Kdd_bddRelProduct(DdKernel* k, DdEdge f, DdEdge g, DdEdge cube);
DdEdge Kdd_bddRelProductLimit(DdKernel* k, DdEdge f, DdEdge g, DdEdge cube, unsigned limit);

/* ---- ADD/BDD conversions and minterm enumeration ---- */
DdEdge Kdd_addBoolToBdd(DdKernel* k, DdEdge f);
DdEdge Kdd_bddToAddBool(DdKernel* k, DdEdge f);
DdEdge Kdd_bddTo01Add(DdKernel* k, DdEdge f);
/* Writes one referenced minterm over vars per satisfying assignment into
   result, which has room for size entries; 0 success, 1 failure (nothing
   is left referenced then). */
int Kdd_PickAllTerms(DdKernel* k, DdEdge f, DdEdge* vars, int n, DdEdge* result, int size);

/* ---- Reordering ---- */
/* Runs one reordering with the method (0: the automatic method) unless
   fewer than minsize vertices are live; 1 on success or when nothing was
   to be done, 0 on failure. */
int Kdd_ReorderVariables(DdKernel* k, int method, int minsize);
/* Moves the variables into the order (var_count indices, top level
   first); 0 when the order is not a permutation or would split a group. */
int Kdd_SetVariableOrder(DdKernel* k, const int* order);
/* Lists the symmetry groups found by symmetric sifting over the levels. */
void Kdd_PrintSymmetryGroups(DdKernel* k, int lower, int upper);
/* ZDD counterparts: reordering, variable groups, symmetry groups. */
int Kdd_zddReorderVariables(DdKernel* k, int method, int minsize);
DdGroupNode* Kdd_zddNewVarGroup(DdKernel* k, int low, int size, unsigned type);
void Kdd_zddPrintSymmetryGroups(DdKernel* k, int low, int high);

/* ---- Checks ---- */
int Kdd_CheckKeyCounts(DdKernel* k);
int Kdd_CountUnexpectedRefs(DdKernel* k);

#endif
