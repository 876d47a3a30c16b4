// Node walkers and master walkers.
#include <gtest/gtest.h>

#include <string>

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/node/NodeWalker_private.h"
#include "base/core/node/node.h"
#include "node_test_env.h"

namespace {

class WalkerTest : public NodeMgrTestBase {
 protected:
  void SetUp() override {
    NodeMgrTestBase::SetUp();
    master_ = MasterNodeWalker_create(env_);
  }
  void TearDown() override {
    MasterNodeWalker_destroy(master_);
    NodeMgrTestBase::TearDown();
  }
  node_ptr node(int type) { return NodeMgr_find_node(mgr_, type, Nil, Nil); }
  NodeWalker_ptr walker(const char* name, int first, unsigned long long count,
                        bool nil = false) {
    return NodeWalker_create(env_, name, first, count, nil);
  }

  MasterNodeWalker_ptr master_ = nullptr;
};

TEST_F(WalkerTest, RangesDecideWhatAWalkerHandles) {
  NodeWalker_ptr core = walker("core", KAVLO_CORE_SYMBOL_FIRST, KAVLO_CORE_WALKER_TYPE_COUNT);
  NodeWalker_ptr one = walker("one", AND, 1, true);
  EXPECT_STREQ("core", NodeWalker_get_name(core));
  EXPECT_TRUE(NodeWalker_can_handle(core, node(KAVLO_CORE_SYMBOL_FIRST)));
  EXPECT_TRUE(NodeWalker_can_handle(core, node(KAVLO_EXPR_SYMBOL_LAST)));
  EXPECT_FALSE(NodeWalker_can_handle(core, node(KAVLO_CORE_SYMBOL_LAST)));
  EXPECT_FALSE(NodeWalker_can_handle(core, node(99)));
  EXPECT_FALSE(NodeWalker_can_handle(core, Nil));
  EXPECT_FALSE(NodeWalker_can_handle_null(core));

  EXPECT_TRUE(NodeWalker_can_handle(one, node(AND)));
  EXPECT_FALSE(NodeWalker_can_handle(one, node(NOT)));
  EXPECT_FALSE(NodeWalker_can_handle(one, node(XNOR)));
  EXPECT_TRUE(NodeWalker_can_handle(one, Nil));
  EXPECT_TRUE(NodeWalker_can_handle_null(one));

  EXPECT_TRUE(NodeWalker_collides(core, one));
  EXPECT_TRUE(NodeWalker_collides(one, core));
  NodeWalker_destroy(core);
  NodeWalker_destroy(one);
}

TEST_F(WalkerTest, CollisionTable) {
  struct Case {
    int a_first, a_count, b_first, b_count;
    bool collide;
  } cases[] = {{100, 171, 1000, 62, false}, {100, 171, 270, 2, true},
               {100, 171, 271, 1, false},   {100, 1, 100, 1, true},
               {100, 1, 101, 1, false},     {1000, 62, 1061, 5, true},
               {1000, 62, 990, 10, false},  {1000, 62, 990, 11, true}};
  for (const Case& c : cases) {
    NodeWalker_ptr a = walker("a", c.a_first, (unsigned)c.a_count);
    NodeWalker_ptr b = walker("b", c.b_first, (unsigned)c.b_count);
    EXPECT_EQ(c.collide, NodeWalker_collides(a, b)) << c.a_first << " " << c.b_first << " " << c.b_count;
    NodeWalker_destroy(a);
    NodeWalker_destroy(b);
  }
}

TEST_F(WalkerTest, MasterHandsNodesToTheWalkerOfTheirRange) {
  NodeWalker_ptr core = walker("Core", 100, 171);
  NodeWalker_ptr psl = walker("PSL", 1000, 62);
  NodeWalker_ptr nil = walker("Nil only", 5000, 1, true);
  EXPECT_TRUE(MasterNodeWalker_register_walker(master_, core));
  EXPECT_TRUE(MasterNodeWalker_register_walker(master_, psl));
  EXPECT_TRUE(MasterNodeWalker_register_walker(master_, nil));
  EXPECT_FALSE(MasterNodeWalker_register_walker(master_, psl));  // twice: no change

  EXPECT_EQ(core, master_node_walker_get_handler(master_, node(AND)));
  EXPECT_EQ(psl, master_node_walker_get_handler(master_, node(PSL_SERE)));
  EXPECT_EQ(nil, master_node_walker_get_handler(master_, Nil));
  EXPECT_EQ(nullptr, master_node_walker_get_handler(master_, node(3500)));
  EXPECT_EQ(3u, master_->walkers_count);

  EXPECT_EQ(psl, MasterNodeWalker_get_walker(master_, "PSL"));
  EXPECT_EQ(psl, MasterNodeWalker_unregister_walker(master_, "PSL"));
  EXPECT_EQ(nullptr, MasterNodeWalker_get_walker(master_, "PSL"));
  EXPECT_EQ(nullptr, MasterNodeWalker_unregister_walker(master_, "PSL"));
  EXPECT_EQ(nullptr, master_node_walker_get_handler(master_, node(PSL_SERE)));
  EXPECT_EQ(nullptr, psl->master);
  NodeWalker_destroy(psl);  // the caller owns it again
}

TEST_F(WalkerTest, CollidingRangeIsAReportedError) {
  MasterNodeWalker_register_walker(master_, walker("Core Walker", 100, 171));
  MasterNodeWalker_register_walker(master_, walker("PSL Walker", 1000, 62));
  NodeWalker_ptr late = walker("Late", 270, 2);
  EXPECT_EXIT(MasterNodeWalker_register_walker(master_, late),
              ::testing::ExitedWithCode(1),
              "The walker 'Late' partition collides with the registered walker "
              "'Core Walker'");
  NodeWalker_destroy(late);
}

TEST_F(WalkerTest, RegisteringInAnotherMasterMovesTheWalker) {
  MasterNodeWalker_ptr other = MasterNodeWalker_create(env_);
  NodeWalker_ptr w = walker("w", 100, 10);
  MasterNodeWalker_register_walker(master_, w);
  EXPECT_EQ(master_, w->master);
  MasterNodeWalker_register_walker(other, w);
  EXPECT_EQ(other, w->master);
  EXPECT_EQ(0u, master_->walkers_count);
  EXPECT_EQ(w, MasterNodeWalker_get_walker(other, "w"));
  MasterNodeWalker_destroy(other);  // destroys w too
  EXPECT_EQ(0u, master_->walkers_count);
}

TEST_F(WalkerTest, DestroyingAWalkerRemovesItselfEvenWhenNamesRepeat) {
  NodeWalker_ptr first = walker("same", 100, 10);
  NodeWalker_ptr second = walker("same", 200, 10);
  MasterNodeWalker_register_walker(master_, first);
  MasterNodeWalker_register_walker(master_, second);
  NodeWalker_destroy(second);
  ASSERT_EQ(1u, master_->walkers_count);
  EXPECT_EQ(first, master_->walkers[0]);
  EXPECT_EQ(first, MasterNodeWalker_get_walker(master_, "same"));
  EXPECT_EQ(first, master_node_walker_get_handler(master_, node(105)));
}

TEST_F(WalkerTest, UnregisterTakesTheFirstOfRepeatedNames) {
  NodeWalker_ptr first = walker("same", 100, 10);
  NodeWalker_ptr second = walker("same", 200, 10);
  MasterNodeWalker_register_walker(master_, first);
  MasterNodeWalker_register_walker(master_, second);
  EXPECT_EQ(first, MasterNodeWalker_unregister_walker(master_, "same"));
  EXPECT_EQ(second, MasterNodeWalker_get_walker(master_, "same"));
  NodeWalker_destroy(first);
}

struct HookLog {
  std::string trail;
};

node_ptr hook_a(NodeWalker_ptr, node_ptr n, void* data) {
  static_cast<HookLog*>(data)->trail += "a";
  return n->left;
}

node_ptr hook_b(NodeWalker_ptr, node_ptr n, void* data) {
  static_cast<HookLog*>(data)->trail += "b";
  return n->left;
}

TEST_F(WalkerTest, NodeHooksRunInOrderOfAddition) {
  NodeWalker_ptr w = walker("w", 100, 171);
  node_ptr inner = node(TRUEEXP);
  node_ptr middle = NodeMgr_find_node(mgr_, NOT, inner, Nil);
  node_ptr outer = NodeMgr_find_node(mgr_, NOT, middle, Nil);
  EXPECT_EQ(outer, node_walker_apply_node_hooks(w, outer));

  HookLog log;
  EXPECT_EQ(0, NodeWalker_add_node_hook(w, hook_a, &log));
  EXPECT_EQ(1, NodeWalker_add_node_hook(w, hook_b, &log));
  EXPECT_EQ(inner, node_walker_apply_node_hooks(w, outer));
  EXPECT_EQ("ab", log.trail);

  NodeWalker_remove_node_hook(w, 0);
  log.trail.clear();
  EXPECT_EQ(middle, node_walker_apply_node_hooks(w, outer));
  EXPECT_EQ("b", log.trail);

  NodeWalker_remove_node_hook(w, 7);  // the only hook goes whatever the index
  EXPECT_EQ(nullptr, w->node_hooks);
  EXPECT_EQ(outer, node_walker_apply_node_hooks(w, outer));
  NodeWalker_destroy(w);
}

Object_ptr copyable_walker_copy(const Object_ptr object) {
  NodeWalker_ptr copy = ALLOC(NodeWalker, 1);
  node_walker_copy_aux(NODE_WALKER(object), copy);
  return OBJECT(copy);
}

NodeWalker_ptr copyable_walker(KavloEnv_ptr env, const char* name, int first) {
  NodeWalker_ptr w = NodeWalker_create(env, name, first, 10, false);
  OBJECT(w)->copy = copyable_walker_copy;
  return w;
}

TEST_F(WalkerTest, MastersCopyTheirWalkersInOrder) {
  HookLog log;
  NodeWalker_ptr a = copyable_walker(env_, "a", 100);
  NodeWalker_add_node_hook(a, hook_a, &log);
  MasterNodeWalker_register_walker(master_, a);
  MasterNodeWalker_register_walker(master_, copyable_walker(env_, "b", 200));

  MasterNodeWalker_ptr copy = MASTER_NODE_WALKER(Object_copy(OBJECT(master_)));
  ASSERT_EQ(2u, copy->walkers_count);
  NodeWalker_ptr a2 = copy->walkers[0];
  EXPECT_NE(a, a2);
  EXPECT_STREQ("a", NodeWalker_get_name(a2));
  EXPECT_STREQ("b", NodeWalker_get_name(copy->walkers[1]));
  EXPECT_EQ(copy, a2->master);
  EXPECT_EQ(env_, EnvObject_get_environment(ENV_OBJECT(a2)));
  EXPECT_EQ(1, a2->node_hooks_count);
  EXPECT_NE(a->node_hooks, a2->node_hooks);
  EXPECT_EQ(2u, master_->walkers_count);
  MasterNodeWalker_destroy(copy);
  EXPECT_EQ(master_, a->master);
}

TEST_F(WalkerTest, PlainWalkersCannotBeCopied) {
  NodeWalker_ptr w = walker("w", 100, 1);
  EXPECT_EXIT(Object_copy(OBJECT(w)), ::testing::ExitedWithCode(4),
              "node_walker_copy: reached invalid code");
  MasterNodeWalker_register_walker(master_, w);
  EXPECT_EXIT(Object_copy(OBJECT(master_)), ::testing::ExitedWithCode(4),
              "node_walker_copy: reached invalid code");
}

}  // namespace
