/* General doubly linked list of opaque words. The list hands out handles,
   which name one item for as long as it stays in the list, and generators,
   which stand between two neighbouring items and walk in either direction,
   inserting or deleting at their position. Operations report through an
   lsStatus code. The list never owns its data. */
#ifndef TESK_BASE_CORE_UTILS_LSLIST_H
#define TESK_BASE_CORE_UTILS_LSLIST_H

#include "base/core/utils/defs.h"

typedef void* lsGeneric;
typedef int lsStatus;

typedef struct lsElem_TAG* lsHandle;
typedef struct lsDesc_TAG* lsList;
typedef struct lsGen_TAG* lsGenerator;

#define LS_STATUS_OK 0
#define LS_STATUS_NO_MORE (-1)
#define LS_STATUS_BAD_STATE (-2)
#define LS_STATUS_BAD_POSITION (-3)

/* Answers of the functions given to lsForeach and lsBackeach (0 goes on). */
#define LS_WALK_STOP 3
#define LS_WALK_DELETE 4

/* Options of lsGenCreateAtHandle. */
#define LS_BEFORE 1
#define LS_AFTER 2

typedef void (*lsDelete_fn)(lsGeneric data);
typedef lsGeneric (*lsCopy_fn)(lsGeneric data);
typedef int (*lsCompare_fn)(lsGeneric a, lsGeneric b);
typedef lsStatus (*lsWalk_fn)(lsGeneric data, lsGeneric arg);

/* The copy function of lsJoin that copies every item as a list. */
#define LS_COPY_AS_LISTS ((lsCopy_fn)(intptr_t)-1)

lsList lsCreate(void);
lsList lsSingleton(lsGeneric data, lsHandle* handle);
/* A null list is ignored; del_func (may be null) gets each item's data. */
void lsDestroy(lsList list, lsDelete_fn del_func);
void lsDestroyListOfLists(lsList list);

lsList lsCopy(lsList list);
lsList lsCopyWith(lsList list, lsCopy_fn copy_func);
lsList lsCopyListOfLists(lsList list);
lsStatus lsAppendCopy(lsList target, lsList source, lsCopy_fn copy_func);
/* The items of both lists in a new list: copy_func(data), the data itself
   without a function, or an lsCopy of the data with LS_COPY_AS_LISTS. */
lsList lsJoin(lsList list1, lsList list2, lsCopy_fn copy_func);

lsStatus lsPrepend(lsList list, lsGeneric data, lsHandle* handle);
lsStatus lsAppend(lsList list, lsGeneric data, lsHandle* handle);
lsStatus lsFirstItem(lsList list, lsGeneric* data, lsHandle* handle);
lsStatus lsLastItem(lsList list, lsGeneric* data, lsHandle* handle);
lsStatus lsRemoveFirst(lsList list, lsGeneric* data);
lsStatus lsRemoveLast(lsList list, lsGeneric* data);
int lsLength(lsList list);

lsStatus lsRemoveItem(lsHandle handle, lsGeneric* data);
lsList lsHandleGetList(lsHandle handle);
lsGeneric lsHandleGetData(lsHandle handle);

/* Stable merge sort; handles stay valid. */
lsStatus lsSort(lsList list, lsCompare_fn compare);
/* Removes every item equal to the last item kept (the first of each run on
   a sorted list), handing its data to del_func (may be null). */
lsStatus lsUniq(lsList list, lsCompare_fn compare, lsDelete_fn del_func);

lsStatus lsForeach(lsList list, lsWalk_fn func, lsGeneric arg);
lsStatus lsBackeach(lsList list, lsWalk_fn func, lsGeneric arg);

lsGenerator lsGenCreate(lsList list);
lsGenerator lsGenCreateAtEnd(lsList list);
lsGenerator lsGenCreateAtHandle(lsHandle handle, lsGeneric* data, int option);
lsStatus lsGenNext(lsGenerator gen, lsGeneric* data, lsHandle* handle);
lsStatus lsGenPrev(lsGenerator gen, lsGeneric* data, lsHandle* handle);
lsStatus lsGenInsertBefore(lsGenerator gen, lsGeneric data, lsHandle* handle);
lsStatus lsGenInsertAfter(lsGenerator gen, lsGeneric data, lsHandle* handle);
lsStatus lsGenDeleteBefore(lsGenerator gen, lsGeneric* data);
lsStatus lsGenDeleteAfter(lsGenerator gen, lsGeneric* data);
lsStatus lsGenFree(lsGenerator gen);

#endif
