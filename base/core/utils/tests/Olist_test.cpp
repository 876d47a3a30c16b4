#include "base/core/utils/Olist.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UtilsIO.h"

namespace {

void* W(intptr_t i) { return (void*)i; }

/* Walks the list and checks size and last against the chain. */
std::vector<intptr_t> items(Olist_ptr l)
{
  std::vector<intptr_t> v;
  Oiter it = Olist_first(l);
  for (; !Oiter_is_end(it); it = Oiter_next(it)) v.push_back((intptr_t)Oiter_element(it));
  EXPECT_TRUE(Oiter_equal(it, Olist_end(l)));
  EXPECT_EQ((int)v.size(), Olist_get_size(l));
  EXPECT_EQ(Olist_is_empty(l), v.empty());
  if (v.empty()) {
    EXPECT_EQ(l->first, nullptr);
    EXPECT_EQ(l->last, nullptr);
  }
  else {
    EXPECT_EQ((intptr_t)Oiter_element(Olist_last(l)), v.back());
    EXPECT_EQ(l->last->next, nullptr);
  }
  return v;
}

Olist_ptr make(std::initializer_list<intptr_t> xs)
{
  Olist_ptr l = Olist_create();
  for (intptr_t x : xs) Olist_append(l, W(x));
  return l;
}

TEST(Olist, AppendPrependWalk)
{
  Olist_ptr l = make({1, 2, 3});
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 3}));
  Olist_prepend(l, W(0));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 1, 2, 3}));
  EXPECT_EQ(Olist_delete_first(l), W(0));
  EXPECT_TRUE(Olist_is_last_iter(l, Oiter_next(Oiter_next(Olist_first(l)))));
  EXPECT_FALSE(Olist_is_last_iter(l, Olist_first(l)));
  Olist_ptr empty = Olist_create();
  EXPECT_TRUE(Olist_is_last_iter(empty, Olist_end(empty)));
  Olist_prepend(empty, W(9));
  EXPECT_EQ(items(empty), (std::vector<intptr_t>{9}));
  Olist_destroy(empty);
  Olist_destroy(l);
}

TEST(Olist, AddBeforeAndAfter)
{
  Olist_ptr l = make({1, 2});
  Oiter it = Olist_add_before(l, Olist_end(l), W(7));
  EXPECT_EQ(Oiter_element(it), W(7));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2, 7}));
  it = Olist_add_before(l, Olist_first(l), W(0));
  EXPECT_EQ(Oiter_element(it), W(0));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 1, 2, 7}));
  /* an iterator stays on its element when cells are put in front of it */
  Oiter two = Oiter_next(Oiter_next(Olist_first(l)));
  Olist_add_before(l, two, W(5));
  Olist_add_after(l, Olist_first(l), W(4));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 4, 1, 5, 2, 7}));
  Oiter at_seven = Olist_first(l);
  while (!Olist_is_last_iter(l, at_seven)) at_seven = Oiter_next(at_seven);
  it = Olist_add_after(l, at_seven, W(8));
  EXPECT_EQ(Oiter_element(it), W(8));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{0, 4, 1, 5, 2, 7, 8}));
  Olist_ptr e = Olist_create();
  Olist_add_before(e, Olist_first(e), W(3));
  EXPECT_EQ(items(e), (std::vector<intptr_t>{3}));
  Oiter_set_element(Olist_first(e), W(6));
  EXPECT_EQ(items(e), (std::vector<intptr_t>{6}));
  Olist_destroy(e);
  Olist_destroy(l);
}

TEST(Olist, DeleteKeepsLast)
{
  Olist_ptr l = make({1, 2, 3});
  Oiter it = Oiter_next(Oiter_next(Olist_first(l)));
  void* e = NULL;
  it = Olist_delete(l, it, &e);
  EXPECT_EQ(e, W(3));
  EXPECT_TRUE(Oiter_is_end(it));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(l->last->element, W(2));
  it = Olist_delete(l, Olist_first(l), NULL);
  EXPECT_EQ(Oiter_element(it), W(2));
  Olist_delete(l, it, NULL);
  EXPECT_EQ(items(l), (std::vector<intptr_t>{}));
  Olist_append(l, W(4));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{4}));
  Olist_destroy(l);
}

TEST(Olist, RemoveContainsCopies)
{
  Olist_ptr l = make({2, 1, 2, 2});
  EXPECT_TRUE(Olist_contains(l, W(1)));
  EXPECT_TRUE(Olist_remove(l, W(2)));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{1}));
  EXPECT_FALSE(Olist_remove(l, W(5)));
  EXPECT_FALSE(Olist_contains(l, W(2)));
  Olist_destroy(l);

  l = make({1, 2, 3});
  Olist_ptr r = Olist_copy_reversed(l);
  Olist_ptr c = Olist_copy(l);
  EXPECT_EQ(items(r), (std::vector<intptr_t>{3, 2, 1}));
  EXPECT_EQ(items(c), (std::vector<intptr_t>{1, 2, 3}));
  Olist_reverse(c);
  EXPECT_EQ(items(c), (std::vector<intptr_t>{3, 2, 1}));
  Olist_ptr w = make({1, 2, 1});
  Olist_ptr without = Olist_copy_without_element(w, W(1));
  EXPECT_EQ(items(without), (std::vector<intptr_t>{2}));
  Olist_concat(w, w);
  EXPECT_EQ(items(w), (std::vector<intptr_t>{1, 2, 1, 1, 2, 1}));
  Olist_clear(w);
  EXPECT_EQ(items(w), (std::vector<intptr_t>{}));
  for (Olist_ptr x : {l, r, c, w, without}) Olist_destroy(x);
}

TEST(Olist, Move)
{
  Olist_ptr src = make({10, 11});
  Olist_ptr dst = Olist_create();
  Olist_move(src, dst, Olist_first(dst));
  EXPECT_EQ(items(dst), (std::vector<intptr_t>{10, 11}));
  EXPECT_EQ(items(src), (std::vector<intptr_t>{}));

  Olist_ptr xy = make({1, 2});
  Olist_move(dst, xy, Oiter_next(Olist_first(xy)));
  EXPECT_EQ(items(xy), (std::vector<intptr_t>{1, 10, 11, 2}));
  Olist_ptr tail = make({3});
  Olist_move_all(tail, xy);
  EXPECT_EQ(items(xy), (std::vector<intptr_t>{1, 10, 11, 2, 3}));
  Olist_move_all(src, xy); /* empty source: nothing happens */
  Olist_move_all(xy, xy);  /* a list into itself: nothing happens */
  EXPECT_EQ(items(xy), (std::vector<intptr_t>{1, 10, 11, 2, 3}));
  for (Olist_ptr x : {src, dst, xy, tail}) Olist_destroy(x);
}

int by_tens(void* a, void* b, void*) { return (int)((intptr_t)a / 10 - (intptr_t)b / 10); }

TEST(Olist, SortIsStableAndSetsLast)
{
  const std::vector<std::pair<std::vector<intptr_t>, std::vector<intptr_t>>> cases = {
      {{}, {}},
      {{5}, {5}},
      {{30, 11, 20, 12}, {11, 12, 20, 30}},
      {{92, 13, 91, 12, 93, 11, 50, 14, 40}, {13, 12, 11, 14, 40, 50, 92, 91, 93}},
  };
  for (const auto& c : cases) {
    Olist_ptr l = Olist_create();
    for (intptr_t x : c.first) Olist_append(l, W(x));
    Olist_sort(l, by_tens, NULL);
    EXPECT_EQ(items(l), c.second);
    Olist_destroy(l);
  }
}

intptr_t g_sum;
void add(void* e) { g_sum += (intptr_t)e; }

char* fake_sprint(MasterPrinter_ptr, node_ptr n)
{
  char buf[32];
  snprintf(buf, sizeof(buf), "n%d", NODE_TO_INT(n));
  return Mem_strdup(buf);
}

std::string print(Olist_ptr l)
{
  char* buf = NULL;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  Olist_print_nodes(l, (MasterPrinter_ptr)&len, f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

TEST(Olist, ForeachAndPrint)
{
  Olist_ptr l = make({1, 2, 3});
  g_sum = 0;
  Olist_foreach(l, add);
  EXPECT_EQ(g_sum, 6);
  UtilsIO_SprintNode saved = UtilsIO_get_sprint_node_hook();
  UtilsIO_set_sprint_node_hook(fake_sprint);
  EXPECT_EQ(print(l), "n1, n2, n3");
  Olist_ptr one = make({4});
  EXPECT_EQ(print(one), "n4");
  UtilsIO_set_sprint_node_hook(saved);
  Olist_destroy(one);
  Olist_destroy(l);
}

TEST(Olist, SelfTestFramesItsRunOnTheOutputStream)
{
  KavloEnv_ptr env = KavloEnv_create();
  StreamMgr_ptr streams = StreamMgr_create();
  KavloEnv_set_value(env, ENV_STREAM_MANAGER, streams);
  char* buf = NULL;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  StreamMgr_set_output_stream(streams, out);
  Olist_test(env);
  fflush(out);
  EXPECT_EQ(std::string(buf, len), "TESTING Olist class : in process ....\nTESTING Olist class : DONE\n");
  StreamMgr_destroy(streams); /* closes out */
  free(buf);
  KavloEnv_destroy(env);
}

TEST(OlistDeathTest, MisuseExits)
{
  Olist_ptr l = Olist_create();
  EXPECT_EXIT(Olist_delete_first(l), testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(Oiter_element(Olist_end(l)), testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(Olist_add_after(l, Olist_end(l), W(1)), testing::ExitedWithCode(4), "reached invalid code");
  Olist_destroy(l);
}

}  // namespace
