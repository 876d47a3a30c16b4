/* Tests of the utilities over the core's services: named timers, list
   conversions and unique strings. */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/core/node/node.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"

namespace {

std::vector<std::string> olist_texts(Olist_ptr list)
{
  std::vector<std::string> out;
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    out.push_back((const char*)Oiter_element(it));
  }
  return out;
}

}  // namespace

TEST(UtilsTimers, NamedTimersLiveInTheEnvironment)
{
  KavloEnv_ptr env = KavloEnv_create();
  StreamMgr_ptr streams = StreamMgr_create();
  KavloEnv_set_value(env, ENV_STREAM_MANAGER, streams);
  char* buf = NULL;
  size_t len = 0;
  FILE* err = open_memstream(&buf, &len);
  StreamMgr_set_error_stream(streams, err);

  timers_pkg_init(env);
  static const char name[] = "parse";
  char same_text[] = "parse";

  /* Unknown timers: nothing happens. */
  EXPECT_FALSE(Utils_stop_timer(env, name));
  EXPECT_FALSE(Utils_reset_timer(env, name));
  EXPECT_FALSE(Utils_print_timer(env, name, "x"));

  EXPECT_FALSE(Utils_start_timer(env, name)); /* not running before */
  EXPECT_TRUE(Utils_start_timer(env, name));  /* the same timer again */
  /* The key is the pointer: an equal text is another timer. */
  EXPECT_FALSE(Utils_stop_timer(env, same_text));
  EXPECT_FALSE(Utils_start_timer(env, same_text));
  EXPECT_TRUE(Utils_stop_timer(env, name));
  EXPECT_TRUE(Utils_print_timer(env, name, "msg"));
  fflush(err);
  EXPECT_EQ(std::string(buf).rfind("TIMER parse # msg # ", 0), 0u) << buf;
  EXPECT_NE(std::string(buf).find("2 laps # Stopped\n"), std::string::npos) << buf;
  Utils_reset_timer(env, name);

  timers_pkg_quit(env); /* destroys both timers */
  EXPECT_EQ(KavloEnv_get_value(env, "hash_timers"), nullptr);
  EXPECT_FALSE(Utils_stop_timer(env, name));

  StreamMgr_release_error_file(streams);
  fclose(err);
  free(buf);
  StreamMgr_destroy(streams);
  KavloEnv_destroy(env);
}

TEST(UtilsLists, NodeListToOlist)
{
  node_ptr a = NODE_FROM_INT(1), b = NODE_FROM_INT(2);
  /* The list (a Nil b) as plain CONS cells. */
  struct node cells[3] = {};
  node_ptr elems[3] = {a, Nil, b};
  for (int i = 0; i < 3; ++i) {
    node_set_type(&cells[i], CONS);
    node_set_left(&cells[i], elems[i]);
    node_set_right(&cells[i], i < 2 ? &cells[i + 1] : Nil);
  }
  Olist_ptr back = Utils_node_list_to_olist(&cells[0]);
  ASSERT_EQ(Olist_get_size(back), 2); /* null elements are skipped */
  EXPECT_EQ(Olist_delete_first(back), a);
  EXPECT_EQ(Olist_delete_first(back), b);
  Olist_ptr empty = Utils_node_list_to_olist(Nil);
  EXPECT_TRUE(Olist_is_empty(empty));
  Olist_destroy(empty);
  Olist_destroy(back);
}

TEST(UtilsLists, StringToOlist)
{
  char text[] = "  a, b,,c ";
  Olist_ptr tokens = Utils_str_to_olist(text, " ,");
  EXPECT_EQ(olist_texts(tokens), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ((char*)Oiter_element(Olist_first(tokens)), text + 2); /* points into the text */
  Olist_destroy(tokens);
  Olist_ptr none = Utils_str_to_olist(NULL, ",");
  EXPECT_TRUE(Olist_is_empty(none));
  Olist_destroy(none);
}

TEST(UtilsLists, FreeListsOfLists)
{
  lsList outer = lsCreate();
  for (int i = 0; i < 3; ++i) {
    lsList inner = lsCreate();
    lsAppend(inner, NODE_FROM_INT(i + 1), NULL);
    lsAppend(outer, inner, NULL);
  }
  Utils_free_list_of_lists(outer); /* leak checking verifies the inner lists */
  lsList plain = lsCreate();
  lsAppend(plain, NODE_FROM_INT(5), NULL);
  Utils_free_list(plain);
  Utils_free_list(NULL);
}

TEST(UtilsTexts, UniqueStringPrintf)
{
  UStringMgr_ptr strings = UStringMgr_create();
  UString_ptr a = Utils_unique_string_printf(strings, "%s_%d", "var", 7);
  EXPECT_EQ(a, UStringMgr_find_string(strings, "var_7"));
  std::string long_text(150, 'x');
  UString_ptr cut = Utils_unique_string_printf(strings, "%s", long_text.c_str());
  EXPECT_EQ(std::string(UStringMgr_get_string_text(cut)), long_text.substr(0, 99));
  UStringMgr_destroy(strings);
}
