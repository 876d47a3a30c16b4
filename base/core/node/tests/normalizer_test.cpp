// The master normaliser with the core and PSL normalisers of the node
// package.
#include <gtest/gtest.h>

#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/node/normalizers/NormalizerBase_private.h"
#include "expr_test_env.h"

namespace {

// An extension normaliser for type 3000 that counts its calls and returns
// the node given by its mode: the hash-consed TRUE, or Nil.
int counted_calls = 0;
boolean counted_returns_nil = false;

node_ptr counting_normalize(NormalizerBase_ptr self, node_ptr n) {
  UNUSED_PARAM(n);
  ++counted_calls;
  return counted_returns_nil ? Nil
                             : NodeMgr_find_node(normalizer_base_get_node_manager(self),
                                                 TRUEEXP, Nil, Nil);
}

class NormalizerTest : public ExprEnvTest {
 protected:
  void SetUp() override {
    ExprEnvTest::SetUp();
    master_ = MasterNormalizer_get(env);
    counted_calls = 0;
    counted_returns_nil = false;
  }
  node_ptr normalize(node_ptr n) { return MasterNormalizer_normalize_node(master_, n); }
  node_ptr plain(int type, node_ptr l = Nil, node_ptr r = Nil) {
    return NodeMgr_new_node(nodes_, type, l, r);
  }
  node_ptr plain_atom(const char* name) { return plain(ATOM, atom(name)->left); }
  void register_walker(NormalizerBase_ptr walker) {
    ASSERT_TRUE(MasterNodeWalker_register_walker(MASTER_NODE_WALKER(master_),
                                                 NODE_WALKER(walker)));
  }

  MasterNormalizer_ptr master_ = nullptr;
};

TEST_F(NormalizerTest, EqualTreesBecomeTheSameHashConsedNode) {
  node_ptr first = plain(AND, plain_atom("a"), plain(NOT, plain_atom("b")));
  node_ptr second = plain(AND, plain_atom("a"), plain(NOT, plain_atom("b")));
  ASSERT_NE(first, second);

  node_ptr expected = find(AND, atom("a"), find(NOT, atom("b")));
  EXPECT_EQ(expected, normalize(first));
  EXPECT_EQ(expected, normalize(second));
  EXPECT_EQ(expected, normalize(expected));
  EXPECT_EQ(Nil, normalize(Nil));

  // Leaves keep their payloads: numbers, bits, failures.
  node_ptr leaves = plain(CONS, plain(NUMBER, NODE_FROM_INT(7)),
                          plain(BIT, atom("v"), NODE_FROM_INT(2)));
  EXPECT_EQ(find(CONS, num(7), find(BIT, atom("v"), NODE_FROM_INT(2))), normalize(leaves));
  node_ptr failure = ErrorMgr_failure_make(errmgr(), "f", 1, 3);
  EXPECT_EQ(failure, normalize(plain(FAILURE, failure->left, failure->right)));
}

TEST_F(NormalizerTest, WordConstantsKeepOnlyTheWordNumber) {
  node_ptr word = signed_word(-3, 6);
  EXPECT_EQ(word, normalize(plain(NUMBER_SIGNED_WORD, word->left, num(99))));
  node_ptr uword = unsigned_word(3, 6);
  EXPECT_EQ(uword, normalize(plain(NUMBER_UNSIGNED_WORD, uword->left)));
}

TEST_F(NormalizerTest, PslNodesWithCoreChildren) {
  node_ptr psl = plain(PSL_ALWAYS, plain(PSL_SERE, plain(OR, plain_atom("a"), plain(TRUEEXP))));
  EXPECT_EQ(find(PSL_ALWAYS, find(PSL_SERE, find(OR, atom("a"), find(TRUEEXP)))),
            normalize(psl));
  // And core nodes with PSL children.
  EXPECT_EQ(find(NOT, find(PSL_INF)), normalize(plain(NOT, plain(PSL_INF))));
}

TEST_F(NormalizerTest, UnhandledTypesGiveNil) {
  EXPECT_EQ(Nil, normalize(plain(KAVLO_CORE_SYMBOL_LAST)));
  EXPECT_EQ(find(AND, atom("a"), Nil), normalize(plain(AND, plain_atom("a"), plain(5000))));
}

TEST_F(NormalizerTest, SharedSubtreesAreNormalisedOncePerCall) {
  NormalizerBase_ptr counting = NormalizerBase_create(env, "Counting", 3000, 1);
  counting->normalize_node = counting_normalize;
  register_walker(counting);

  node_ptr shared = plain(3000);
  node_ptr twice = plain(AND, shared, shared);
  EXPECT_EQ(find(AND, find(TRUEEXP), find(TRUEEXP)), normalize(twice));
  EXPECT_EQ(1, counted_calls);
  // The memo does not survive the call.
  normalize(twice);
  EXPECT_EQ(2, counted_calls);
  // A Nil result is not remembered.
  counted_returns_nil = true;
  EXPECT_EQ(find(AND), normalize(twice));
  EXPECT_EQ(4, counted_calls);
}

TEST_F(NormalizerTest, NormaliserWithoutItsOwnRuleIsAnInternalError) {
  register_walker(NormalizerBase_create(env, "Bare", 3100, 1));
  node_ptr bare = plain(3100);
  node_ptr plain_a = plain_atom("a");
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] { normalize(plain(AND, bare, plain_a)); }));
  EXPECT_NE(std::string::npos,
            take_err().find("NormalizerBase: Pure virtual method normalize_node not implemented"));
  // Nothing of the interrupted call is remembered: a changed input node is
  // normalised afresh.
  node_set_left(plain_a, b->left);
  EXPECT_EQ(b, normalize(plain_a));
}

}  // namespace
