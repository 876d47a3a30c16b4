#include "base/core/utils/Stack.h"

#include <gtest/gtest.h>

namespace {

void* W(intptr_t i) { return (void*)i; }

TEST(Stack, PushPopOrderAndCopy)
{
  Stack_ptr s = Stack_create();
  EXPECT_TRUE(Stack_is_empty(s));
  for (intptr_t i = 1; i <= 3; ++i) Stack_push(s, W(i));
  Stack_ptr copy = Stack_copy(s);
  EXPECT_EQ(Stack_get_size(s), 3u);
  EXPECT_EQ(Stack_top(s), W(3));
  EXPECT_EQ(Stack_pop(s), W(3));
  EXPECT_EQ(Stack_pop(s), W(2));
  EXPECT_EQ(Stack_get_size(copy), 3u);
  EXPECT_EQ(copy->capacity, s->capacity);
  EXPECT_EQ(Stack_pop(copy), W(3));
  Stack_destroy(copy);
  Stack_destroy(s);
}

TEST(Stack, GrowsByDoublingAndShrinksAboveDefault)
{
  Stack_ptr s = Stack_create();
  EXPECT_EQ(s->capacity, 128u);
  for (intptr_t i = 0; i < 128; ++i) Stack_push(s, W(i));
  EXPECT_EQ(s->capacity, 128u);
  Stack_push(s, W(128));
  EXPECT_EQ(s->capacity, 256u);
  /* 129 elements: pops keep the capacity while top / capacity >= 0.25 */
  while (Stack_get_size(s) > 64) Stack_pop(s);
  EXPECT_EQ(s->capacity, 256u);
  EXPECT_EQ(Stack_pop(s), W(63)) << "top 64 is exactly a quarter";
  EXPECT_EQ(s->capacity, 256u);
  EXPECT_EQ(Stack_pop(s), W(62)) << "top 63 halves the capacity";
  EXPECT_EQ(s->capacity, 128u);
  while (!Stack_is_empty(s)) Stack_pop(s);
  EXPECT_EQ(s->capacity, 128u) << "128 never shrinks";
  Stack_destroy(s);
}

TEST(Stack, SmallStacksGrowFromTheirSize)
{
  Stack_ptr s = Stack_create_with_size(1);
  Stack_push(s, W(1));
  Stack_push(s, W(2));
  Stack_push(s, W(3));
  EXPECT_EQ(s->capacity, 4u);
  EXPECT_EQ(Stack_pop(s), W(3));
  Stack_destroy(s);
  Stack_ptr z = Stack_create_with_size(0); /* taken as 1 */
  EXPECT_EQ(z->capacity, 1u);
  Stack_push(z, W(5));
  Stack_push(z, W(6));
  EXPECT_EQ(Stack_top(z), W(6));
  Stack_destroy(z);
}

TEST(StackDeathTest, EmptyStackMisuseExits)
{
  Stack_ptr s = Stack_create();
  EXPECT_EXIT(Stack_pop(s), testing::ExitedWithCode(4), "Stack_pop: reached invalid code");
  EXPECT_EXIT(Stack_top(s), testing::ExitedWithCode(4), "Stack_top: reached invalid code");
  Stack_destroy(s);
}

}  // namespace
