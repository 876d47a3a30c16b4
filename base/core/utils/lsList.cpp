#include "base/core/utils/lsList.h"

#include "base/core/utils/linked_cells.h"

struct lsElem_TAG {
  lsList list;
  lsHandle prev;
  lsHandle next;
  lsGeneric data;
};

struct lsDesc_TAG {
  lsHandle first;
  lsHandle last;
  int length;
};

struct lsGen_TAG {
  lsList list;
  lsHandle before; /* item before the position, null at the front */
  lsHandle after;  /* item after the position, null at the back */
};

static inline void ls_set(lsGeneric* data, lsHandle* handle, lsHandle item)
{
  if (data != NULL) *data = item == NULL ? NULL : item->data;
  if (handle != NULL) *handle = item;
}

/* Links a new item between prev and next (neighbours in the list, either
   null at an end). */
static lsHandle ls_link(lsList list, lsHandle prev, lsHandle next, lsGeneric data)
{
  lsHandle item = ALLOC(struct lsElem_TAG, 1);
  item->list = list;
  item->data = data;
  dlist_link(list, prev, next, item);
  ++list->length;
  return item;
}

static lsGeneric ls_unlink(lsHandle item)
{
  lsList list = item->list;
  dlist_unlink(list, item);
  --list->length;
  lsGeneric data = item->data;
  Mem_free(item);
  return data;
}

lsList lsCreate(void)
{
  lsList list = ALLOC(struct lsDesc_TAG, 1);
  list->first = list->last = NULL;
  list->length = 0;
  return list;
}

lsList lsSingleton(lsGeneric data, lsHandle* handle)
{
  lsList list = lsCreate();
  lsAppend(list, data, handle);
  return list;
}

void lsDestroy(lsList list, lsDelete_fn del_func)
{
  if (list == NULL) return;
  lsHandle item = list->first;
  while (item != NULL) {
    lsHandle next = item->next;
    if (del_func != NULL) del_func(item->data);
    Mem_free(item);
    item = next;
  }
  Mem_free(list);
}

static void ls_destroy_as_list(lsGeneric data) { lsDestroy((lsList)data, NULL); }

void lsDestroyListOfLists(lsList list) { lsDestroy(list, ls_destroy_as_list); }

lsStatus lsAppendCopy(lsList target, lsList source, lsCopy_fn copy_func)
{
  /* Bounded by the length read first, so a list appended to itself
     doubles once. */
  lsHandle item = source->first;
  for (int n = source->length; n > 0; --n, item = item->next) {
    lsAppend(target, copy_func != NULL ? copy_func(item->data) : item->data, NULL);
  }
  return LS_STATUS_OK;
}

lsList lsCopyWith(lsList list, lsCopy_fn copy_func)
{
  lsList res = lsCreate();
  lsAppendCopy(res, list, copy_func);
  return res;
}

lsList lsCopy(lsList list) { return lsCopyWith(list, NULL); }

static lsGeneric ls_copy_as_list(lsGeneric data) { return lsCopy((lsList)data); }

lsList lsCopyListOfLists(lsList list) { return lsCopyWith(list, ls_copy_as_list); }

lsList lsJoin(lsList list1, lsList list2, lsCopy_fn copy_func)
{
  if (copy_func == LS_COPY_AS_LISTS) copy_func = ls_copy_as_list;
  lsList res = lsCreate();
  lsAppendCopy(res, list1, copy_func);
  lsAppendCopy(res, list2, copy_func);
  return res;
}

lsStatus lsPrepend(lsList list, lsGeneric data, lsHandle* handle)
{
  lsHandle item = ls_link(list, NULL, list->first, data);
  if (handle != NULL) *handle = item;
  return LS_STATUS_OK;
}

lsStatus lsAppend(lsList list, lsGeneric data, lsHandle* handle)
{
  lsHandle item = ls_link(list, list->last, NULL, data);
  if (handle != NULL) *handle = item;
  return LS_STATUS_OK;
}

lsStatus lsFirstItem(lsList list, lsGeneric* data, lsHandle* handle)
{
  ls_set(data, handle, list->first);
  return list->first == NULL ? LS_STATUS_NO_MORE : LS_STATUS_OK;
}

lsStatus lsLastItem(lsList list, lsGeneric* data, lsHandle* handle)
{
  ls_set(data, handle, list->last);
  return list->last == NULL ? LS_STATUS_NO_MORE : LS_STATUS_OK;
}

/* Removes the item at *side, which then holds the item's neighbour along
   Step, and gives its data; empty_status (data null) when there is none. */
template <lsHandle lsElem_TAG::*Step>
static lsStatus ls_take(lsHandle* side, lsGeneric* data, lsStatus empty_status)
{
  lsHandle item = *side;
  if (item == NULL) {
    if (data != NULL) *data = NULL;
    return empty_status;
  }
  *side = item->*Step;
  lsGeneric removed = ls_unlink(item);
  if (data != NULL) *data = removed;
  return LS_STATUS_OK;
}

lsStatus lsRemoveFirst(lsList list, lsGeneric* data)
{
  lsHandle item = list->first;
  return ls_take<&lsElem_TAG::next>(&item, data, LS_STATUS_NO_MORE);
}

lsStatus lsRemoveLast(lsList list, lsGeneric* data)
{
  lsHandle item = list->last;
  return ls_take<&lsElem_TAG::prev>(&item, data, LS_STATUS_NO_MORE);
}

int lsLength(lsList list) { return list->length; }

lsStatus lsRemoveItem(lsHandle handle, lsGeneric* data)
{
  lsGeneric removed = ls_unlink(handle);
  if (data != NULL) *data = removed;
  return LS_STATUS_OK;
}

lsList lsHandleGetList(lsHandle handle) { return handle == NULL ? NULL : handle->list; }

lsGeneric lsHandleGetData(lsHandle handle) { return handle->data; }

/* Top-down merge sort of a chain of n items linked through next; returns
   the new head. */
static lsHandle ls_sort_chain(lsHandle head, int n, lsCompare_fn compare)
{
  if (n <= 1) {
    if (head != NULL) head->next = NULL;
    return head;
  }
  int half = n / 2;
  lsHandle second = head;
  for (int i = 0; i < half; ++i) second = second->next;
  lsHandle a = ls_sort_chain(head, half, compare);
  lsHandle b = ls_sort_chain(second, n - half, compare);

  lsHandle merged = NULL;
  lsHandle* link = &merged;
  while (a != NULL && b != NULL) {
    if (compare(a->data, b->data) > 0) {
      *link = b;
      b = b->next;
    }
    else {
      *link = a;
      a = a->next;
    }
    link = &(*link)->next;
  }
  *link = a != NULL ? a : b;
  return merged;
}

lsStatus lsSort(lsList list, lsCompare_fn compare)
{
  if (list->length <= 1) return LS_STATUS_OK;
  list->first = ls_sort_chain(list->first, list->length, compare);
  lsHandle prev = NULL;
  for (lsHandle item = list->first; item != NULL; item = item->next) {
    item->prev = prev;
    prev = item;
  }
  list->last = prev;
  return LS_STATUS_OK;
}

lsStatus lsUniq(lsList list, lsCompare_fn compare, lsDelete_fn del_func)
{
  if (list->length < 2) return LS_STATUS_OK;
  lsHandle kept = list->first;
  lsHandle item = kept->next;
  while (item != NULL) {
    lsHandle next = item->next;
    if (compare(item->data, kept->data) == 0) {
      lsGeneric data = ls_unlink(item);
      if (del_func != NULL) del_func(data);
    }
    else {
      kept = item;
    }
    item = next;
  }
  return LS_STATUS_OK;
}

/* Walks with a generator, stepping by step and deleting the item just
   visited by remove. */
static lsStatus ls_walk(lsGenerator gen, lsWalk_fn func, lsGeneric arg,
                        lsStatus (*step)(lsGenerator, lsGeneric*, lsHandle*),
                        lsStatus (*remove)(lsGenerator, lsGeneric*))
{
  lsStatus result = LS_STATUS_OK;
  lsGeneric data;
  while (step(gen, &data, NULL) == LS_STATUS_OK) {
    lsStatus code = func(data, arg);
    if (code == 0) continue;
    if (code == LS_WALK_DELETE) {
      remove(gen, NULL);
      continue;
    }
    result = code == LS_WALK_STOP ? LS_WALK_STOP : LS_STATUS_BAD_STATE;
    break;
  }
  lsGenFree(gen);
  return result;
}

lsStatus lsForeach(lsList list, lsWalk_fn func, lsGeneric arg)
{
  return ls_walk(lsGenCreate(list), func, arg, lsGenNext, lsGenDeleteBefore);
}

lsStatus lsBackeach(lsList list, lsWalk_fn func, lsGeneric arg)
{
  return ls_walk(lsGenCreateAtEnd(list), func, arg, lsGenPrev, lsGenDeleteAfter);
}

static lsGenerator ls_gen(lsList list, lsHandle before, lsHandle after)
{
  lsGenerator gen = ALLOC(struct lsGen_TAG, 1);
  gen->list = list;
  gen->before = before;
  gen->after = after;
  return gen;
}

lsGenerator lsGenCreate(lsList list) { return ls_gen(list, NULL, list->first); }

lsGenerator lsGenCreateAtEnd(lsList list) { return ls_gen(list, list->last, NULL); }

lsGenerator lsGenCreateAtHandle(lsHandle handle, lsGeneric* data, int option)
{
  if (data != NULL) *data = handle->data;
  if (option & LS_BEFORE) return ls_gen(handle->list, handle->prev, handle);
  if (option & LS_AFTER) return ls_gen(handle->list, handle, handle->next);
  return NULL;
}

/* Steps over the item on the Ahead side of the generator. */
template <lsHandle lsGen_TAG::*Ahead, lsHandle lsGen_TAG::*Behind, lsHandle lsElem_TAG::*Step>
static lsStatus ls_gen_step(lsGenerator gen, lsGeneric* data, lsHandle* handle)
{
  lsHandle item = gen->*Ahead;
  ls_set(data, handle, item);
  if (item == NULL) return LS_STATUS_NO_MORE;
  gen->*Behind = item;
  gen->*Ahead = item->*Step;
  return LS_STATUS_OK;
}

lsStatus lsGenNext(lsGenerator gen, lsGeneric* data, lsHandle* handle)
{
  return ls_gen_step<&lsGen_TAG::after, &lsGen_TAG::before, &lsElem_TAG::next>(gen, data, handle);
}

lsStatus lsGenPrev(lsGenerator gen, lsGeneric* data, lsHandle* handle)
{
  return ls_gen_step<&lsGen_TAG::before, &lsGen_TAG::after, &lsElem_TAG::prev>(gen, data, handle);
}

lsStatus lsGenInsertBefore(lsGenerator gen, lsGeneric data, lsHandle* handle)
{
  gen->before = ls_link(gen->list, gen->before, gen->after, data);
  if (handle != NULL) *handle = gen->before;
  return LS_STATUS_OK;
}

lsStatus lsGenInsertAfter(lsGenerator gen, lsGeneric data, lsHandle* handle)
{
  gen->after = ls_link(gen->list, gen->before, gen->after, data);
  if (handle != NULL) *handle = gen->after;
  return LS_STATUS_OK;
}

lsStatus lsGenDeleteBefore(lsGenerator gen, lsGeneric* data)
{
  return ls_take<&lsElem_TAG::prev>(&gen->before, data, LS_STATUS_BAD_POSITION);
}

lsStatus lsGenDeleteAfter(lsGenerator gen, lsGeneric* data)
{
  return ls_take<&lsElem_TAG::next>(&gen->after, data, LS_STATUS_BAD_POSITION);
}

lsStatus lsGenFree(lsGenerator gen)
{
  if (gen != NULL) Mem_free(gen);
  return LS_STATUS_OK;
}
