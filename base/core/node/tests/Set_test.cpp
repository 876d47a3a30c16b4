#include "base/core/utils/Set.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/UStringMgr.h"
#include "tests/support/core_env.h"

namespace {

class SetTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Words>();
    nodes = NodeMgr_get(env);
    a = atom("a");
    b = atom("b");
    c = atom("c");
  }

  node_ptr atom(const char* name)
  {
    UStringMgr_ptr strings = UStringMgr_get(env);
    return NodeMgr_find_node(nodes, ATOM, NODE_PTR(UStringMgr_find_string(strings, name)), Nil);
  }
  node_ptr num(int i) { return NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(i), Nil); }

  Set_t make(std::initializer_list<node_ptr> members)
  {
    Set_t s = Set_make_empty();
    for (node_ptr m : members) s = Set_add_member(s, m);
    return s;
  }
  static std::vector<node_ptr> members(Set_t s)
  {
    std::vector<node_ptr> v;
    for (SetIter i = Set_get_first_iter(s); !SetIter_is_end(i); i = SetIter_next(i)) {
      v.push_back(Set_get_member_at(s, i));
    }
    return v;
  }

  NodeMgr_ptr nodes = nullptr;
  node_ptr a = Nil, b = Nil, c = Nil;
};

using Nodes = std::vector<node_ptr>;

TEST_F(SetTest, MembersKeepTheOrderOfFirstAddition)
{
  EXPECT_TRUE(Set_is_empty(Set_make_empty()));
  EXPECT_EQ(0, Set_get_size(Set_make_empty()));

  Set_t s = Set_add_member(Set_make_empty(), c);
  ASSERT_NE(nullptr, s);
  EXPECT_TRUE(Set_is_singleton(s));
  s = Set_add_member(s, a);
  Set_t same = Set_add_member(s, c);
  EXPECT_EQ(s, same);
  s = Set_add_member(s, b);
  EXPECT_EQ((Nodes{c, a, b}), members(s));
  EXPECT_TRUE(Set_is_member(s, a));
  EXPECT_FALSE(Set_is_member(s, num(1)));
  EXPECT_FALSE(Set_is_member(Set_make_empty(), a));

  Set_t rest = Set_make_from_iter(s, SetIter_next(Set_get_first_iter(s)));
  EXPECT_EQ((Nodes{a, b}), members(rest));
  Set_release(rest);

  s = Set_remove_member(s, a);
  EXPECT_EQ((Nodes{c, b}), members(s));
  s = Set_remove_member(s, a);
  EXPECT_EQ(2, Set_get_size(s));
  s = Set_remove_member(Set_remove_member(s, c), b);
  EXPECT_EQ(nullptr, s);
}

TEST_F(SetTest, MakingFromListsAndUnions)
{
  node_ptr cons = NodeMgr_cons(nodes, b, NodeMgr_cons(nodes, a, NodeMgr_cons(nodes, b, Nil)));
  Set_t s = Set_make_from_cons_list(cons);
  EXPECT_EQ((Nodes{b, a}), members(s));
  NodeMgr_free_list(nodes, cons);

  node_ptr list = Set_to_cons_list(s, nodes);
  EXPECT_EQ(a, node_get_left(list));
  EXPECT_EQ(b, node_get_left(node_get_right(list)));
  NodeMgr_free_list(nodes, list);
  EXPECT_EQ(NodeMgr_find_node(nodes, UNION, a, b), Set_to_union(s, nodes));
  EXPECT_EQ(Nil, Set_to_union(Set_make_empty(), nodes));
  Set_release(s);

  node_ptr expr = NodeMgr_find_node(
      nodes, UNION, a,
      NodeMgr_find_node(nodes, UNION, NodeMgr_find_node(nodes, TWODOTS, num(1), num(3)), b));
  s = Set_make_from_union(nodes, expr);
  EXPECT_EQ((Nodes{a, num(1), num(2), num(3), b}), members(s));
  Set_release(s);
  EXPECT_EQ(nullptr, Set_make_from_union(nodes, NodeMgr_find_node(nodes, TWODOTS, num(3), num(1))));
  EXPECT_EQ(nullptr, Set_make_from_union(nodes, Nil));
}

TEST_F(SetTest, FrozenSetsAreSharedAndCopiedOnWrite)
{
  Set_t s = Set_freeze(make({a, b}));
  EXPECT_TRUE(Set_is_frozen(s));
  Set_t shared = Set_copy(s);
  EXPECT_EQ(s, shared);

  Set_t changed = Set_add_member(shared, c);
  EXPECT_NE(s, changed);
  EXPECT_FALSE(Set_is_frozen(changed));
  EXPECT_EQ((Nodes{a, b, c}), members(changed));
  EXPECT_EQ((Nodes{a, b}), members(s));
  // Adding a present member makes no copy.
  EXPECT_EQ(s, Set_add_member(s, a));

  // The union into the empty set shares the frozen set.
  Set_t u = Set_union(Set_make_empty(), s);
  EXPECT_EQ(s, u);
  Set_release(u);
  Set_release(s);  // the last holder: freed (LeakSanitizer checks)
  Set_release(changed);

  // A change through the only holder of a frozen set frees the original.
  Set_t only = Set_freeze(make({a}));
  only = Set_add_member(only, b);
  EXPECT_FALSE(Set_is_frozen(only));
  Set_release(only);

  // Copies of unfrozen sets are independent.
  Set_t x = make({a});
  Set_t y = Set_add_member(Set_copy(x), b);
  EXPECT_EQ(1, Set_get_size(x));
  EXPECT_EQ(2, Set_get_size(y));
  Set_release(x);
  Set_release(y);
}

TEST_F(SetTest, Comparisons)
{
  Set_t ab = make({a, b});
  Set_t ba = make({b, a});
  Set_t just_a = make({a});
  Set_t just_c = make({c});
  EXPECT_TRUE(Set_equals(ab, ba));
  EXPECT_FALSE(Set_equals(ab, just_a));
  EXPECT_TRUE(Set_equals(Set_make_empty(), Set_make_empty()));
  EXPECT_TRUE(Set_contains(ab, just_a));
  EXPECT_FALSE(Set_contains(just_a, ab));
  EXPECT_TRUE(Set_contains(just_a, Set_make_empty()));
  EXPECT_FALSE(Set_contains(Set_make_empty(), just_a));
  EXPECT_TRUE(Set_intersects(ab, just_a));
  EXPECT_FALSE(Set_intersects(ab, just_c));
  EXPECT_FALSE(Set_intersects(ab, Set_make_empty()));
  for (Set_t s : {ab, ba, just_a, just_c}) Set_release(s);
}

TEST_F(SetTest, UnionDifferenceIntersection)
{
  Set_t s = Set_union(make({a, b}), make({}));
  Set_t single = Set_make_singleton(a);
  Set_t before = s;
  s = Set_union(s, single);  // contained: unchanged
  EXPECT_EQ(before, s);
  Set_release(single);
  Set_t other = make({c, b, num(1)});
  s = Set_union(s, other);
  EXPECT_EQ((Nodes{a, b, c, num(1)}), members(s));

  s = Set_difference(s, other);
  EXPECT_EQ((Nodes{a}), members(s));
  s = Set_difference(s, Set_make_empty());
  EXPECT_EQ(1, Set_get_size(s));
  Set_t just_a = make({a});
  s = Set_difference(s, just_a);
  EXPECT_EQ(nullptr, s);

  Set_t abc = make({a, b, c});
  Set_t ca = make({c, a});
  abc = Set_intersection(abc, ca);
  EXPECT_EQ((Nodes{a, c}), members(abc));
  abc = Set_intersection(abc, Set_make_empty());
  EXPECT_EQ(nullptr, abc);
  Set_t frozen = Set_freeze(make({a, b}));
  Set_t kept = Set_intersection(Set_copy(frozen), ca);
  EXPECT_EQ((Nodes{a}), members(kept));
  EXPECT_EQ((Nodes{a, b}), members(frozen));

  for (Set_t x : {other, just_a, ca, frozen, kept}) Set_release(x);
  // The set handed to a union with itself stays whole.
  Set_t self = make({a});
  self = Set_union(self, self);
  EXPECT_EQ(1, Set_get_size(self));
  Set_release(self);
}

TEST_F(SetTest, NodeListViewsAndSetsOfSets)
{
  NodeList_ptr empty = Set_to_node_list(Set_make_empty());
  ASSERT_NE(nullptr, empty);
  EXPECT_TRUE(NodeList_is_empty(empty));
  Set_t s = make({a, b});
  EXPECT_EQ(2, NodeList_get_length(Set_to_node_list(s)));

  NodeList_ptr extra = NodeList_create();
  NodeList_append(extra, c);
  NodeList_append(extra, a);
  s = Set_add_members_from_list(s, extra);
  EXPECT_EQ((Nodes{a, b, c}), members(s));
  NodeList_destroy(extra);

  Set_t outer = Set_add_member(Set_make_singleton(NODE_PTR(s)), NODE_PTR(make({c})));
  Set_release_set_of_sets(outer);  // LeakSanitizer checks the inner sets

  Set_quit();
  EXPECT_EQ(nullptr, Set_to_node_list(Set_make_empty()));
  Set_init();
}

TEST_F(SetTest, Print)
{
  MasterPrinter_ptr wff = MasterPrinter_get(env);
  Set_t s = make({a, NodeMgr_find_node(nodes, AND, b, c)});
  Set_print(wff, err, s, nullptr, nullptr);
  Set_print(wff, err, Set_make_empty(), nullptr, nullptr);
  Set_print(wff, err, s,
            [](FILE* out, node_ptr member, void* arg) {
              fprintf(out, "<%d:%s>", node_get_type(member), (const char*)arg);
            },
            (void*)"x");
  EXPECT_EQ("{a, (b & c)}{}{<166:x>, <174:x>}", take_err());
  Set_release(s);
}

}  // namespace
