/* The vertex store of the reduced boolean circuits: hash-consed vertices
   with a complement flag on the edges, reference counts, the roots list,
   and an iterative depth-first walk with per-walk visit stamps.

   A handle (Rbc_t) is the address of a vertex with bit 0 set when the edge
   is complemented; vertices are at least 2-byte aligned. */
#ifndef TESK_BASE_CORE_RBC_DAG_H
#define TESK_BASE_CORE_RBC_DAG_H

#include <stdint.h>
#include <stdio.h>

typedef struct DagVertex_TAG DagVertex;
typedef struct DagManager_TAG DagManager;
typedef DagManager* DagManager_ptr;

/* A circuit handle: a vertex address, bit 0 the complement flag. */
typedef DagVertex* Rbc_t;

struct DagVertex_TAG {
  int symbol;
  uintptr_t data;      /* a variable's index, else 0 */
  Rbc_t* children;     /* owned by the vertex; null for leaves */
  int num_children;
  DagManager* dag;
  int mark;            /* parents plus external marks */
  int visit;           /* stamp of the last walk that entered the vertex */
  int in_roots;        /* the vertex is on the roots list */
  DagVertex* roots_prev;
  DagVertex* roots_next;
  /* scratch of the walk that runs; cleared by the cleaning walk */
  void* gRef;
  int iRef;
  /* the store's own links: the unique-table chain and the list of all
     vertices */
  DagVertex* bin_next;
  DagVertex* all_prev;
  DagVertex* all_next;
  int in_table;
  /* the creation number within the store: operands are ordered by it, so
     that what reaches output never depends on addresses */
  uint64_t id;
};

#define Dag_VertexGetRef(h) ((DagVertex*)((uintptr_t)(h) & ~(uintptr_t)1))
#define Dag_VertexIsSet(h) ((int)((uintptr_t)(h) & (uintptr_t)1))
#define Dag_VertexSetSign(h, s) ((Rbc_t)((uintptr_t)(h) ^ (uintptr_t)((s) ? 1 : 0)))
#define Dag_VertexNot(h) ((Rbc_t)((uintptr_t)(h) ^ (uintptr_t)1))

/* The order of handles: by the creation number of the vertex, then the
   complement flag. */
#define Dag_HandleKey(h) ((Dag_VertexGetRef(h)->id << 1) | (uint64_t)Dag_VertexIsSet(h))

/* The callbacks of a walk; each receives the plain vertex, the walk's
   parameter record and the complement flag of the edge it came through.
   set returns -1 to enter the vertex even if this walk entered it before,
   0 to enter it only the first time, 1 to skip it. */
typedef int (*DagSetFun)(DagVertex* v, void* params, int sign);
typedef void (*DagVisitFun)(DagVertex* v, void* params, int sign);
typedef struct DagDfsFunctions_TAG {
  DagSetFun set;
  DagVisitFun first_visit;
  DagVisitFun back_visit;
  DagVisitFun last_visit;
} DagDfsFunctions;

/* Hooks called on each freed vertex with its data word and its pointer
   scratch field. */
typedef void (*DagFreeFun)(uintptr_t data);
typedef void (*DagScratchFreeFun)(void* scratch);

DagManager_ptr Dag_ManagerCreate(void);
void Dag_ManagerDestroy(DagManager_ptr self, DagFreeFun free_data, DagScratchFreeFun free_scratch);
void Dag_ManagerGC(DagManager_ptr self, DagFreeFun free_data, DagScratchFreeFun free_scratch);
/* The same, telling on_free of each vertex before it is freed. */
typedef void (*DagVertexFreeFun)(DagVertex* v, void* user);
void Dag_ManagerGCNotify(DagManager_ptr self, DagFreeFun free_data, DagScratchFreeFun free_scratch,
                         DagVertexFreeFun on_free, void* user);

/* The hash-consed vertex of the key; the children array (Mem_alloc) passes
   to the store. Null when the store is null or the symbol negative. */
DagVertex* Dag_VertexInsert(DagManager_ptr self, int symbol, uintptr_t data, Rbc_t* children,
                            int count);
/* The same with the caller's children array, copied only when the vertex
   is new. */
DagVertex* Dag_VertexInsertCopy(DagManager_ptr self, int symbol, uintptr_t data,
                                const Rbc_t* children, int count);
/* A new vertex outside the unique table, connected like an inserted one. */
DagVertex* Dag_VertexNew(DagManager_ptr self, int symbol, uintptr_t data, Rbc_t* children,
                         int count);
void Dag_VertexMark(Rbc_t h);
/* Lowers the count unless it is 0; the new count. */
int Dag_VertexUnmark(Rbc_t h);

void Dag_Dfs(Rbc_t f, const DagDfsFunctions* functions, void* params);
/* The cleaning walk functions of the store. */
const DagDfsFunctions* Dag_ManagerGetCleanFunctions(DagManager_ptr self);

int Dag_ManagerCreatedCount(DagManager_ptr self);
int Dag_ManagerFreedCount(DagManager_ptr self);
/* Statistics of the unique table's chains (group size g). */
void Dag_PrintStats(DagManager_ptr self, int g, FILE* file);

#endif
