#include "base/core/utils/Slist.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/core/utils/UtilsIO.h"

namespace {

void* W(intptr_t i) { return (void*)i; }

std::vector<intptr_t> items(Slist_ptr l)
{
  std::vector<intptr_t> v;
  for (SlistIter it = Slist_first(l); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    v.push_back((intptr_t)SlistIter_element(it));
  }
  EXPECT_EQ(v.size(), (size_t)Slist_get_size(l));
  return v;
}

Slist_ptr make(std::initializer_list<intptr_t> pushed)
{
  Slist_ptr l = Slist_create();
  for (intptr_t x : pushed) Slist_push(l, W(x));
  return l;
}

TEST(Slist, PushCopyReverse)
{
  Slist_ptr l = make({1, 2, 3});
  EXPECT_EQ(items(l), (std::vector<intptr_t>{3, 2, 1}));
  Slist_ptr c = Slist_copy(l);
  Slist_ptr r = Slist_copy_reversed(l);
  EXPECT_EQ(items(c), (std::vector<intptr_t>{3, 2, 1}));
  EXPECT_EQ(items(r), (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_TRUE(Slist_equals(l, c));
  EXPECT_FALSE(Slist_equals(l, r));
  Slist_reverse(c);
  EXPECT_TRUE(Slist_equals(c, r));
  EXPECT_EQ(Slist_top(l), W(3));
  EXPECT_EQ(Slist_pop(l), W(3));
  EXPECT_FALSE(Slist_equals(l, c)) << "sizes differ";
  Slist_destroy(l);
  Slist_destroy(c);
  Slist_destroy(r);
}

TEST(Slist, IteratorsFindRemove)
{
  Slist_ptr l = make({7, 5, 7, 6, 7});
  EXPECT_FALSE(SlistIter_is_last(Slist_end()));
  SlistIter it = Slist_find(l, W(5));
  ASSERT_FALSE(SlistIter_is_end(it));
  EXPECT_EQ(SlistIter_element(SlistIter_next(it)), W(7));
  EXPECT_TRUE(Slist_contains(l, W(6)));
  EXPECT_FALSE(Slist_contains(l, W(8)));
  EXPECT_TRUE(Slist_remove(l, W(7)));
  EXPECT_EQ(items(l), (std::vector<intptr_t>{6, 5}));
  EXPECT_FALSE(Slist_remove(l, W(7)));
  EXPECT_TRUE(SlistIter_is_last(SlistIter_next(Slist_first(l))));
  Slist_clear(l);
  EXPECT_TRUE(Slist_is_empty(l));
  Slist_destroy(l);
}

TEST(Slist, PushAll)
{
  Slist_ptr x = make({9});
  Slist_ptr ab = make({2, 1}); /* head to tail: 1, 2 */
  Slist_push_all(x, ab);
  EXPECT_EQ(items(x), (std::vector<intptr_t>{2, 1, 9}));
  Slist_push_all(ab, ab);
  EXPECT_EQ(items(ab), (std::vector<intptr_t>{2, 1, 1, 2}));
  Slist_destroy(x);
  Slist_destroy(ab);
}

/* Elements are pairs (key, tag) packed as key * 100 + tag; the comparison
   looks at the key only, so the tags show stability. */
int by_key(void* a, void* b, void* data)
{
  ++*(int*)data;
  return (int)((intptr_t)a / 100 - (intptr_t)b / 100);
}
int always_equal(void*, void*, void*) { return 0; }

TEST(Slist, SortIsStable)
{
  struct Case {
    std::vector<intptr_t> from_head;
    std::vector<intptr_t> sorted;
  };
  const Case cases[] = {
      {{}, {}},
      {{501}, {501}},
      {{301, 101, 201, 102}, {101, 102, 201, 301}},
      {{903, 101, 902, 102, 901, 103, 500}, {101, 102, 103, 500, 903, 902, 901}},
  };
  for (const Case& c : cases) {
    Slist_ptr l = Slist_create();
    for (auto it = c.from_head.rbegin(); it != c.from_head.rend(); ++it) Slist_push(l, W(*it));
    int calls = 0;
    Slist_sort(l, by_key, &calls);
    EXPECT_EQ(items(l), c.sorted);
    Slist_sort(l, always_equal, NULL);
    EXPECT_EQ(items(l), c.sorted);
    Slist_destroy(l);
  }
}

int g_released = 0;
void release(void* e) { g_released += (int)(intptr_t)e; }

TEST(Slist, DestroyAndFreeElements)
{
  Slist_ptr l = make({1, 2, 3});
  g_released = 0;
  Slist_destroy_and_free_elements(l, release);
  EXPECT_EQ(g_released, 6);
}

void print_int(FILE* f, void* e, void* ud) { fprintf(f, "%s%d", (const char*)ud, (int)(intptr_t)e); }
char* fake_sprint(MasterPrinter_ptr, node_ptr n) { return Mem_strdup(n == Nil ? "Nil" : "node"); }

std::string print_to_string(Slist_ptr l, Slist_print_fn fn)
{
  char* buf = NULL;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  Slist_print(l, (MasterPrinter_ptr)&len, fn, f, (void*)"#");
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

TEST(Slist, Print)
{
  Slist_ptr l = make({1, 2});
  EXPECT_EQ(print_to_string(l, print_int), "#2\n#1\n");
  UtilsIO_SprintNode saved = UtilsIO_get_sprint_node_hook();
  UtilsIO_set_sprint_node_hook(fake_sprint);
  Slist_push(l, NULL);
  EXPECT_EQ(print_to_string(l, NULL), "Nil\nnode\nnode\n");
  UtilsIO_set_sprint_node_hook(saved);
  Slist_destroy(l);
}

TEST(SlistDeathTest, EmptyListMisuseExits)
{
  Slist_ptr l = Slist_create();
  EXPECT_EXIT(Slist_pop(l), testing::ExitedWithCode(4), "Slist_pop: reached invalid code");
  EXPECT_EXIT(Slist_top(l), testing::ExitedWithCode(4), "Slist_top: reached invalid code");
  Slist_destroy(l);
}

}  // namespace
