#include "base/core/utils/lsList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

lsGeneric W(intptr_t i) { return (lsGeneric)i; }

std::vector<intptr_t> items(lsList l)
{
  std::vector<intptr_t> v;
  lsGenerator gen = lsGenCreate(l);
  lsGeneric data;
  while (lsGenNext(gen, &data, NULL) == LS_STATUS_OK) v.push_back((intptr_t)data);
  lsGenFree(gen);
  EXPECT_EQ((int)v.size(), lsLength(l));
  /* the backward links give the same sequence */
  std::vector<intptr_t> back;
  gen = lsGenCreateAtEnd(l);
  while (lsGenPrev(gen, &data, NULL) == LS_STATUS_OK) back.insert(back.begin(), (intptr_t)data);
  lsGenFree(gen);
  EXPECT_EQ(back, v);
  return v;
}

lsList make(std::initializer_list<intptr_t> xs)
{
  lsList l = lsCreate();
  for (intptr_t x : xs) lsAppend(l, W(x), NULL);
  return l;
}

TEST(lsList, EndsOfAnEmptyList)
{
  lsList l = lsCreate();
  lsGeneric data = W(1);
  lsHandle handle = (lsHandle)W(1);
  EXPECT_EQ(lsFirstItem(l, &data, &handle), LS_STATUS_NO_MORE);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(handle, nullptr);
  data = W(1);
  EXPECT_EQ(lsLastItem(l, &data, NULL), LS_STATUS_NO_MORE);
  EXPECT_EQ(data, nullptr);
  data = W(1);
  EXPECT_EQ(lsRemoveFirst(l, &data), LS_STATUS_NO_MORE);
  EXPECT_EQ(data, nullptr);
  data = W(1);
  EXPECT_EQ(lsRemoveLast(l, &data), LS_STATUS_NO_MORE);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(lsRemoveFirst(l, NULL), LS_STATUS_NO_MORE);
  lsDestroy(l, NULL);
  lsDestroy(NULL, NULL);
}

TEST(lsList, EndsAndHandles)
{
  lsHandle h2;
  lsList l = lsSingleton(W(2), &h2);
  lsPrepend(l, W(1), NULL);
  lsAppend(l, W(3), NULL);
  EXPECT_EQ(lsHandleGetList(h2), l);
  EXPECT_EQ(lsHandleGetList(NULL), nullptr);
  EXPECT_EQ(lsHandleGetData(h2), W(2));
  lsGeneric data;
  lsHandle h;
  EXPECT_EQ(lsFirstItem(l, &data, &h), LS_STATUS_OK);
  EXPECT_EQ(data, W(1));
  EXPECT_EQ(lsLastItem(l, &data, &h), LS_STATUS_OK);
  EXPECT_EQ(data, W(3));
  EXPECT_EQ(lsRemoveItem(h2, &data), LS_STATUS_OK);
  EXPECT_EQ(data, W(2));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 3}));
  EXPECT_EQ(lsRemoveLast(l, &data), LS_STATUS_OK);
  EXPECT_EQ(data, W(3));
  EXPECT_EQ(lsRemoveFirst(l, &data), LS_STATUS_OK);
  EXPECT_EQ(data, W(1));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{}));
  lsDestroy(l, NULL);
}

TEST(lsList, GeneratorWalksBothWays)
{
  lsList l = make({1, 2, 3});
  lsGenerator gen = lsGenCreate(l);
  lsGeneric data;
  lsHandle handle;
  for (intptr_t i = 1; i <= 3; ++i) {
    ASSERT_EQ(lsGenNext(gen, &data, &handle), LS_STATUS_OK);
    EXPECT_EQ(data, W(i));
    EXPECT_EQ(lsHandleGetData(handle), W(i));
  }
  EXPECT_EQ(lsGenNext(gen, &data, &handle), LS_STATUS_NO_MORE);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(lsGenPrev(gen, &data, NULL), LS_STATUS_OK);
  EXPECT_EQ(data, W(3));
  lsGenFree(gen);
  EXPECT_EQ(lsGenFree(NULL), LS_STATUS_OK);
  lsDestroy(l, NULL);
}

TEST(lsList, GeneratorInsertions)
{
  struct Case {
    bool after;
    std::vector<intptr_t> result;
    intptr_t next;
  };
  const Case cases[] = {{false, {1, 9, 2}, 2}, {true, {1, 9, 2}, 9}};
  for (const Case& c : cases) {
    lsList l = make({1, 2});
    lsGenerator gen = lsGenCreate(l);
    lsGeneric data;
    lsGenNext(gen, &data, NULL);
    lsHandle h;
    if (c.after) lsGenInsertAfter(gen, W(9), &h);
    else lsGenInsertBefore(gen, W(9), &h);
    EXPECT_EQ(lsHandleGetData(h), W(9));
    EXPECT_EQ(lsGenNext(gen, &data, NULL), LS_STATUS_OK);
    EXPECT_EQ(data, W(c.next));
    lsGenFree(gen);
    EXPECT_EQ(items(l), c.result);
    lsDestroy(l, NULL);
  }
  /* at both ends of the list */
  lsList l = make({5});
  lsGenerator gen = lsGenCreate(l);
  lsGenInsertBefore(gen, W(4), NULL);
  lsGenFree(gen);
  gen = lsGenCreateAtEnd(l);
  lsGenInsertAfter(gen, W(6), NULL);
  lsGenFree(gen);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{4, 5, 6}));
  lsDestroy(l, NULL);
}

TEST(lsList, GeneratorDeletions)
{
  lsList l = make({1, 2, 3});
  lsGenerator gen = lsGenCreate(l);
  lsGeneric data = W(7);
  EXPECT_EQ(lsGenDeleteBefore(gen, &data), LS_STATUS_BAD_POSITION);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(lsGenDeleteAfter(gen, &data), LS_STATUS_OK);
  EXPECT_EQ(data, W(1));
  lsGenNext(gen, &data, NULL);
  EXPECT_EQ(lsGenDeleteBefore(gen, &data), LS_STATUS_OK);
  EXPECT_EQ(data, W(2));
  EXPECT_EQ(lsGenNext(gen, &data, NULL), LS_STATUS_OK);
  EXPECT_EQ(data, W(3));
  EXPECT_EQ(lsGenDeleteAfter(gen, &data), LS_STATUS_BAD_POSITION);
  lsGenFree(gen);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{3}));
  lsDestroy(l, NULL);
}

TEST(lsList, GeneratorAtHandle)
{
  lsList l = make({1});
  lsHandle h;
  lsAppend(l, W(2), &h);
  lsAppend(l, W(3), NULL);
  lsGeneric data = NULL;
  lsGenerator before = lsGenCreateAtHandle(h, &data, LS_BEFORE);
  EXPECT_EQ(data, W(2));
  lsGenerator after = lsGenCreateAtHandle(h, NULL, LS_AFTER);
  EXPECT_EQ(lsGenCreateAtHandle(h, NULL, 0), nullptr);
  lsGenNext(before, &data, NULL);
  EXPECT_EQ(data, W(2));
  lsGenNext(after, &data, NULL);
  EXPECT_EQ(data, W(3));
  lsGenFree(before);
  lsGenFree(after);
  lsDestroy(l, NULL);
}

lsStatus walk_delete_2(lsGeneric data, lsGeneric arg)
{
  ++*(int*)arg;
  return data == W(2) ? LS_WALK_DELETE : 0;
}
lsStatus walk_stop_at_2(lsGeneric data, lsGeneric arg)
{
  ++*(int*)arg;
  return data == W(2) ? LS_WALK_STOP : 0;
}
lsStatus walk_bad(lsGeneric, lsGeneric arg)
{
  ++*(int*)arg;
  return 7;
}

TEST(lsList, Walks)
{
  struct Case {
    lsWalk_fn fn;
    bool backward;
    lsStatus status;
    int calls;
    std::vector<intptr_t> left;
  };
  const Case cases[] = {
      {walk_delete_2, false, LS_STATUS_OK, 3, {1, 3}},
      {walk_delete_2, true, LS_STATUS_OK, 3, {1, 3}},
      {walk_stop_at_2, false, LS_WALK_STOP, 2, {1, 2, 3}},
      {walk_stop_at_2, true, LS_WALK_STOP, 2, {1, 2, 3}},
      {walk_bad, false, LS_STATUS_BAD_STATE, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    lsList l = make({1, 2, 3});
    int calls = 0;
    lsStatus st = c.backward ? lsBackeach(l, c.fn, &calls) : lsForeach(l, c.fn, &calls);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(items(l), c.left);
    lsDestroy(l, NULL);
  }
}

int by_tens(lsGeneric a, lsGeneric b) { return (int)((intptr_t)a / 10 - (intptr_t)b / 10); }

TEST(lsList, SortIsStableAndKeepsHandles)
{
  lsList l = lsCreate();
  lsHandle h;
  for (intptr_t x : {30, 11, 20}) lsAppend(l, W(x), NULL);
  lsAppend(l, W(12), &h);
  EXPECT_EQ(lsSort(l, by_tens), LS_STATUS_OK);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{11, 12, 20, 30}));
  EXPECT_EQ(lsHandleGetData(h), W(12));
  lsRemoveItem(h, NULL);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{11, 20, 30}));
  lsDestroy(l, NULL);

  l = make({95, 14, 93, 13, 50, 12, 91});
  lsSort(l, by_tens);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{14, 13, 12, 50, 95, 93, 91}));
  lsDestroy(l, NULL);
}

int g_deleted;
void count_delete(lsGeneric) { ++g_deleted; }
int by_value(lsGeneric a, lsGeneric b) { return (int)((intptr_t)a - (intptr_t)b); }

TEST(lsList, Uniq)
{
  lsList l = make({1, 1, 2, 2, 2, 3});
  g_deleted = 0;
  EXPECT_EQ(lsUniq(l, by_value, count_delete), LS_STATUS_OK);
  EXPECT_EQ(g_deleted, 3);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 3}));
  lsDestroy(l, NULL);
}

lsGeneric plus_100(lsGeneric x) { return W((intptr_t)x + 100); }

TEST(lsList, CopiesAndJoin)
{
  lsList a = make({1, 2});
  lsList b = make({3});
  lsList c = lsCopy(a);
  lsList d = lsCopyWith(a, plus_100);
  EXPECT_EQ(items(c), (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(items(d), (std::vector<intptr_t>{101, 102}));
  lsAppendCopy(c, b, plus_100);
  EXPECT_EQ(items(c), (std::vector<intptr_t>{1, 2, 103}));
  lsAppendCopy(c, c, NULL);
  EXPECT_EQ(items(c), (std::vector<intptr_t>{1, 2, 103, 1, 2, 103}));
  lsList j = lsJoin(a, b, NULL);
  EXPECT_EQ(items(j), (std::vector<intptr_t>{1, 2, 3}));
  lsList k = lsJoin(a, b, plus_100);
  EXPECT_EQ(items(k), (std::vector<intptr_t>{101, 102, 103}));
  for (lsList x : {a, b, c, d, j, k}) lsDestroy(x, NULL);
}

TEST(lsList, ListsOfLists)
{
  lsList outer = lsCreate();
  lsAppend(outer, make({1, 2}), NULL);
  lsAppend(outer, make({3}), NULL);
  lsList copy = lsCopyListOfLists(outer);
  lsList empty = lsCreate();
  lsList joined = lsJoin(outer, empty, LS_COPY_AS_LISTS);
  lsGeneric first;
  lsFirstItem(copy, &first, NULL);
  lsGeneric original;
  lsFirstItem(outer, &original, NULL);
  EXPECT_NE(first, original) << "inner lists are copied";
  EXPECT_EQ(items((lsList)first), (std::vector<intptr_t>{1, 2}));
  lsFirstItem(joined, &first, NULL);
  EXPECT_NE(first, original);
  EXPECT_EQ(items((lsList)first), (std::vector<intptr_t>{1, 2}));
  lsDestroyListOfLists(outer);
  lsDestroyListOfLists(copy);
  lsDestroyListOfLists(joined);
  lsDestroy(empty, NULL);
}

}  // namespace
