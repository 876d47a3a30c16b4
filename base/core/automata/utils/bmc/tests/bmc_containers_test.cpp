// The node table and the node stack of the tableau walkers.
#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

#include "base/core/automata/utils/bmc/BmcHash.h"
#include "base/core/automata/utils/bmc/BmcStack.h"
#include "tests/support/core_env.h"

namespace {

class BmcContainersTest : public CoreEnvTest {
 protected:
  // Distinct keys: the tables compare nodes by identity only.
  static node_ptr key(int i) { return (node_ptr)(uintptr_t)(0x1000 + 16 * i); }
};

TEST_F(BmcContainersTest, HashFindsWhatWasInsertedAndKeepsTheFirstValue) {
  Bmc_Hash_ptr hash = Bmc_Hash_new_htable(env);
  EXPECT_EQ(-1, Bmc_Hash_find(hash, key(1)));
  EXPECT_EQ(0, Bmc_Hash_size(hash));
  Bmc_Hash_insert(hash, key(1), -2);
  Bmc_Hash_insert(hash, key(1), 7);
  Bmc_Hash_insert(hash, key(2), 0);
  EXPECT_EQ(-2, Bmc_Hash_find(hash, key(1)));
  EXPECT_EQ(0, Bmc_Hash_find(hash, key(2)));
  EXPECT_EQ(-1, Bmc_Hash_find(hash, key(3)));
  EXPECT_EQ(2, Bmc_Hash_size(hash));
  Bmc_Hash_delete(hash);
}

TEST_F(BmcContainersTest, HashDoublesAtTheInsertionThatWouldFillItsLastSlot) {
  Bmc_Hash_ptr hash = Bmc_Hash_new_htable(env);
  // Keys that share home slots (multiples of the size apart) probe past
  // each other, also across the wrap-around at the end of the array.
  std::vector<node_ptr> keys;
  for (int i = 0; i < 127; ++i) keys.push_back(key(i));
  keys[5] = (node_ptr)(uintptr_t)(126 + 127 * 64);
  keys[6] = (node_ptr)(uintptr_t)(126 + 127 * 128);
  for (int i = 0; i < 126; ++i) Bmc_Hash_insert(hash, keys[i], i);
  EXPECT_EQ(127, Bmc_Hash_get_slots(hash));
  Bmc_Hash_insert(hash, keys[126], 126);
  EXPECT_EQ(254, Bmc_Hash_get_slots(hash));
  EXPECT_EQ(127, Bmc_Hash_size(hash));
  for (int i = 0; i < 127; ++i) EXPECT_EQ(i, Bmc_Hash_find(hash, keys[i])) << i;
  for (int i = 0; i < 1000; ++i) Bmc_Hash_insert(hash, key(1000 + i), i);
  EXPECT_EQ(1127, Bmc_Hash_size(hash));
  EXPECT_EQ(2032, Bmc_Hash_get_slots(hash));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(i, Bmc_Hash_find(hash, key(1000 + i))) << i;
  Bmc_Hash_delete(hash);
}

TEST_F(BmcContainersTest, StackGrowsByDoublingAndPopsInReverseOrder) {
  Bmc_Stack_ptr stack = Bmc_Stack_new_stack(env);
  EXPECT_EQ(0u, Bmc_Stack_size(stack));
  EXPECT_EQ(127u, Bmc_Stack_get_capacity(stack));
  for (int i = 0; i < 127; ++i) Bmc_Stack_push(stack, key(i));
  EXPECT_EQ(127u, Bmc_Stack_get_capacity(stack));
  Bmc_Stack_push(stack, key(127));
  EXPECT_EQ(254u, Bmc_Stack_get_capacity(stack));
  EXPECT_EQ(128u, Bmc_Stack_size(stack));
  EXPECT_EQ(key(127), Bmc_Stack_top(stack));
  for (int i = 127; i >= 0; --i) ASSERT_EQ(key(i), Bmc_Stack_pop(stack)) << i;
  EXPECT_EQ(0u, Bmc_Stack_size(stack));
  Bmc_Stack_push(stack, Nil);
  EXPECT_EQ(Nil, Bmc_Stack_top(stack));
  Bmc_Stack_delete(stack);
}

}  // namespace
