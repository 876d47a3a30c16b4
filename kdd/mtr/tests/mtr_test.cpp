/* Variable group trees. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>

#include "kdd/mtr/mtr.h"
#include "tests/support/temp_file.h"

namespace {

std::string listing(const DdGroupNode* root)
{
  testing::internal::CaptureStdout();
  Gtree_WriteGroups(root, 0);
  return testing::internal::GetCapturedStdout();
}

/* Whether every list of the tree has consistent links: back links,
   enclosing groups, and the last subgroup recorded in its parent. */
bool links_consistent(const DdGroupNode* node)
{
  const DdGroupNode* last = nullptr;
  for (const DdGroupNode* c = node->first_sub; c != nullptr; c = c->next_sib) {
    if (c->enclosing != node || c->prev_sib != last) return false;
    if (!links_consistent(c)) return false;
    last = c;
  }
  return node->last_sub == last;
}

/* A root over 0..9 with subgroups 2..3 and 6..7. */
DdGroupNode* sample()
{
  DdGroupNode* root = Gtree_NewGroupTree(0, 10);
  EXPECT_NE(Gtree_AddGroup(root, 2, 2, GTREE_PLAIN), nullptr);
  EXPECT_NE(Gtree_AddGroup(root, 6, 2, GTREE_PLAIN), nullptr);
  return root;
}

TEST(Gtree, AddGroupCases)
{
  struct Case {
    uint32_t first, span, attrs;
    bool made;
    const char* after;
  } cases[] = {
      {2, 6, GTREE_PINNED, true, "(0(2(2,3)(6,7)7|F)9)\n"},
      {1, 2, GTREE_PLAIN, false, "(0(2,3)(6,7)9)\n"},
      {4, 2, GTREE_PLAIN, true, "(0(2,3)(4,5)(6,7)9)\n"},
      {2, 2, GTREE_FRESH, true, "(0(2,3|N)(6,7)9)\n"},
      {2, 3, GTREE_PLAIN, true, "(0(2(2,3)4)(6,7)9)\n"},
      {2, 5, GTREE_PLAIN, false, "(0(2,3)(6,7)9)\n"},
      {8, 2, GTREE_LOOSE, true, "(0(2,3)(6,7)(8,9|S)9)\n"},
      {6, 1, GTREE_PLAIN, true, "(0(2,3)(6(6,6)7)9)\n"},
      {0, 0, GTREE_PLAIN, false, "(0(2,3)(6,7)9)\n"},
      {9, 2, GTREE_PLAIN, false, "(0(2,3)(6,7)9)\n"},
  };
  /* The in-order form gives the same trees (the sample's lists are in
     level order). */
  for (auto add : {Gtree_AddGroup, Gtree_AddGroupInOrder}) {
    for (const Case& c : cases) {
      DdGroupNode* root = sample();
      DdGroupNode* g = add(root, c.first, c.span, c.attrs);
      EXPECT_EQ(g != nullptr, c.made) << c.first << "," << c.span;
      EXPECT_EQ(listing(root), c.after) << c.first << "," << c.span;
      EXPECT_TRUE(links_consistent(root)) << c.first << "," << c.span;
      if (g != nullptr) {
        EXPECT_EQ(Gtree_LookupGroup(root, c.first, c.span), g);
        /* sibling links agree both ways */
        for (DdGroupNode* s = g->enclosing->first_sub; s != nullptr; s = s->next_sib) {
          if (s->next_sib != nullptr) {
            EXPECT_EQ(s->next_sib->prev_sib, s);
          }
          EXPECT_EQ(s->enclosing, g->enclosing);
        }
      }
      Gtree_DeleteTree(root);
    }
  }
}

TEST(Gtree, LookupRemoveAndExchange)
{
  DdGroupNode* root = sample();
  DdGroupNode* outer = Gtree_AddGroup(root, 2, 6, GTREE_PLAIN);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(Gtree_LookupGroup(root, 2, 3), nullptr);
  EXPECT_EQ(Gtree_LookupGroup(root, 0, 10), root);
  DdGroupNode* a = Gtree_LookupGroup(root, 2, 2);
  DdGroupNode* b = Gtree_LookupGroup(root, 6, 2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Gtree_RemoveGroup(root), nullptr);
  /* Removing a group with subgroups moves them up in its place. */
  EXPECT_EQ(Gtree_RemoveGroup(outer), root);
  EXPECT_EQ(listing(root), "(0(2,3)(6,7)9)\n");
  EXPECT_EQ(a->enclosing, root);
  EXPECT_TRUE(links_consistent(root));
  /* Removing the last group makes its elder the last one. */
  ASSERT_NE(Gtree_AddGroup(root, 8, 2, GTREE_PLAIN), nullptr);
  EXPECT_EQ(Gtree_RemoveGroup(Gtree_LookupGroup(root, 8, 2)), root);
  EXPECT_EQ(root->last_sub, b);
  EXPECT_TRUE(links_consistent(root));
  /* Removing a leaf group unlinks it. */
  EXPECT_EQ(Gtree_RemoveGroup(a), root);
  EXPECT_EQ(root->first_sub, b);
  EXPECT_EQ(b->prev_sib, nullptr);
  Gtree_DeleteTree(root);

  /* Exchanging adjacent siblings moves each by the other's span. */
  root = Gtree_NewGroupTree(0, 10);
  a = Gtree_AddGroup(root, 2, 2, GTREE_PLAIN);
  b = Gtree_AddGroup(root, 4, 3, GTREE_PINNED);
  ASSERT_NE(Gtree_AddGroup(b, 5, 1, GTREE_PLAIN), nullptr);
  EXPECT_EQ(Gtree_ExchangeGroups(b, a), 1);
  EXPECT_EQ(listing(root), "(0(2(3,3)4|F)(5,6)9)\n");
  EXPECT_EQ(root->first_sub, b);
  EXPECT_EQ(root->last_sub, a);
  EXPECT_TRUE(links_consistent(root));
  EXPECT_EQ(Gtree_ExchangeGroups(a, root), 0);
  Gtree_DeleteTree(root);
}

TEST(Gtree, ChildrenMadeAndAdoptedKeepTheLastSubgroup)
{
  DdGroupNode* root = Gtree_NewGroupTree(0, 10);
  DdGroupNode* second = Gtree_NewLastChild(root);
  DdGroupNode* first = Gtree_NewFirstChild(root);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(root->first_sub, first);
  EXPECT_EQ(root->last_sub, second);
  DdGroupNode* third = Gtree_NewTree();
  Gtree_LinkAfter(second, third);
  EXPECT_EQ(root->last_sub, third);
  DdGroupNode* middle = Gtree_NewTree();
  Gtree_LinkAfter(first, middle);
  EXPECT_EQ(root->last_sub, third);
  EXPECT_TRUE(links_consistent(root));
  Gtree_DeleteTree(root);
}

/* Appending many groups one after the other, and random insertions into
   trees kept in level order: the in-order form builds the same trees as
   the plain one. */
TEST(Gtree, InOrderInsertionMatchesThePlainOne)
{
  const uint32_t n = 3000;
  DdGroupNode* root = Gtree_NewGroupTree(0, 2 * n);
  for (uint32_t i = 0; i < n; i++) {
    DdGroupNode* g = Gtree_AddGroupInOrder(root, 2 * i, 2, GTREE_PINNED);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(root->last_sub, g);
  }
  uint32_t count = 0;
  for (DdGroupNode* c = root->first_sub; c != nullptr; c = c->next_sib) {
    EXPECT_EQ(c->first_level, 2 * count);
    count++;
  }
  EXPECT_EQ(count, n);
  EXPECT_TRUE(links_consistent(root));
  EXPECT_TRUE(Gtree_ListsInOrder(root));
  Gtree_DeleteTree(root);

  std::mt19937 rng(7);
  for (int round = 0; round < 30; round++) {
    DdGroupNode* plain = Gtree_NewGroupTree(0, 64);
    DdGroupNode* ordered = Gtree_NewGroupTree(0, 64);
    for (int step = 0; step < 30; step++) {
      const uint32_t first = rng() % 64;
      const uint32_t span = 1 + rng() % 8;
      const bool made = Gtree_AddGroup(plain, first, span, GTREE_PLAIN) != nullptr;
      ASSERT_EQ(Gtree_AddGroupInOrder(ordered, first, span, GTREE_PLAIN) != nullptr, made);
      ASSERT_EQ(listing(ordered), listing(plain));
      ASSERT_TRUE(links_consistent(ordered));
      ASSERT_TRUE(Gtree_ListsInOrder(ordered));
    }
    Gtree_DeleteTree(plain);
    Gtree_DeleteTree(ordered);
  }

  /* Lists out of level order are told. */
  root = sample();
  EXPECT_TRUE(Gtree_ListsInOrder(root));
  root->first_sub->first_level = 7; /* as a reordering may leave them */
  EXPECT_FALSE(Gtree_ListsInOrder(root));
  Gtree_DeleteTree(root);
}

TEST(Gtree, CloneDumpAndSilentListing)
{
  DdGroupNode* root = sample();
  DdGroupNode* copy = Gtree_Clone(root, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(listing(copy), "(0(4,7)(12,15)19)\n");
  EXPECT_TRUE(links_consistent(copy));
  EXPECT_EQ(Gtree_Clone(root, 0), nullptr);
  testing::internal::CaptureStdout();
  Gtree_WriteGroups(root, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  Gtree_DumpNodes(root);
  std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3);
  EXPECT_NE(dump.find("F=0 L=6 S=2\n"), std::string::npos);
  DdGroupNode* single = Gtree_NewGroupTree(3, 1);
  EXPECT_EQ(listing(single), "(3,3)\n");
  Gtree_DeleteTree(single);
  Gtree_DeleteTree(copy);
  Gtree_DeleteTree(root);
}

TEST(Gtree, ParseGroups)
{
  struct Case {
    const char* text;
    const char* listing; /* null: refused */
  } cases[] = {
      {"", "(0,9)\n"},
      {"0 2 F\n4 3 DN\n", "(0(0,1|F)(4,6|N)9)\n"},
      {"0 4 S 1 2 T", "(0(0(1,2|)3|S)9)\n"},
      {"0 0 F\n", nullptr},
      {"0 2 X\n", nullptr},
      {"8 3 F\n", nullptr},
      {"0 2\n", nullptr},
      {"1 2 F 2 2 F\n", nullptr},
  };
  for (const Case& c : cases) {
    TempFile file(c.text);
    FILE* in = file.open("r");
    DdGroupNode* root = Gtree_ParseGroups(in, 10);
    fclose(in);
    if (c.listing == nullptr) {
      EXPECT_EQ(root, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(root, nullptr) << c.text;
    EXPECT_EQ(listing(root), c.listing) << c.text;
    Gtree_DeleteTree(root);
  }
}

}  // namespace
