/* The type universe: uniqueness, rendering, the subtype forest, removal
   and collection. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "smt/Type.h"

namespace {

using tblt::Type;
using tblt::TypeList;
using tblt::TypeSet;
using tblt::TypeUniverse;

TEST(TypeUniverseTest, TypesAreUniqueAndRendered)
{
  TypeUniverse u;
  EXPECT_EQ(u.get_application_type()->id, 1u);
  EXPECT_EQ(u.get_application_type()->to_string(), "->");
  EXPECT_EQ(u.next_id(), 2u);
  Type* bv = u.get_simple_type("BitVec");
  Type* w32 = u.get_simple_type("32");
  EXPECT_EQ(u.get_simple_type("BitVec"), bv);
  Type* bv32 = u.get_type({bv, w32});
  const uint64_t next = u.next_id();
  EXPECT_EQ(u.get_type({bv, w32}), bv32);
  EXPECT_EQ(u.next_id(), next) << "a type asked for again is not created again";
  EXPECT_EQ(bv32->to_string(), "<BitVec, 32, >");
  EXPECT_EQ(u.get_type({bv32, bv32})->to_string(), "<<BitVec, 32, >, <BitVec, 32, >, >");
  EXPECT_NE(u.get_type({w32, bv}), bv32) << "component order matters";

  /* the anonymous simple type is shared by both ways of asking for it */
  Type* anon = u.get_simple_type("");
  EXPECT_EQ(u.get_type(TypeList()), anon);
  EXPECT_EQ(anon->to_string(), "T(" + std::to_string(anon->id) + ")");
  /* "->" by name is an ordinary type, not the application type */
  Type* arrow = u.get_simple_type("->");
  EXPECT_NE(arrow, u.get_application_type());
  EXPECT_NE(arrow->id, 1u);
}

TEST(TypeUniverseTest, SubtypesFormAForestOverComponents)
{
  TypeUniverse u;
  Type* real = u.get_simple_type("Real");
  Type* integer = u.get_simple_type("Int");
  Type* array = u.get_simple_type("Array");
  Type* app = u.get_application_type();
  u.add_subtype(real, integer);
  EXPECT_TRUE(u.is_subtype(integer, real));
  EXPECT_FALSE(u.is_subtype(real, integer));
  EXPECT_TRUE(u.is_subtype(integer, integer));
  EXPECT_TRUE(u.is_subtype(u.get_type({array, integer, integer}), u.get_type({array, real, real})));
  EXPECT_FALSE(
      u.is_subtype(u.get_type({array, real, integer}), u.get_type({array, integer, real})));
  /* argument positions go the same way as the result */
  EXPECT_TRUE(u.is_subtype(u.get_type({app, integer, integer}), u.get_type({app, real, real})));
  EXPECT_FALSE(u.is_subtype(u.get_type({array, integer}), u.get_type({array, real, real})));
  /* chains are followed */
  Type* nat = u.get_simple_type("Nat");
  u.add_subtype(integer, nat);
  EXPECT_TRUE(u.is_subtype(nat, real));
}

TEST(TypeUniverseTest, ErrorsAreExactAndChangeNothing)
{
  TypeUniverse u;
  Type* real = u.get_simple_type("Real");
  Type* integer = u.get_simple_type("Int");
  Type* boolean = u.get_simple_type("Bool");
  Type* bv8 = u.get_type({u.get_simple_type("BitVec"), u.get_simple_type("8")});
  u.add_subtype(real, integer);
  struct Case {
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {[&] { u.add_subtype(integer, real); }, "Int is a subtype of Real"},
      {[&] { u.add_subtype(real, real); }, "Real is a subtype of Real"},
      {[&] { u.add_subtype(boolean, integer); }, "Int is already a subtype of another type"},
      {[&] { u.add_subtype(u.get_application_type(), boolean); },
       "the special application type can't occur in the subtype relation"},
      {[&] { u.add_subtype(boolean, u.get_application_type()); },
       "the special application type can't occur in the subtype relation"},
      {[&] { bv8->get_component(2); }, "<BitVec, 8, > has not enough components"},
      {[&] { boolean->get_component(0); }, "Bool is a simple type"},
      {[&] { bv8->get_name(); }, "Not a simple type!"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const TypeUniverse::error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_FALSE(u.is_subtype(real, boolean));
  EXPECT_FALSE(u.is_subtype(integer, boolean));
  EXPECT_EQ(bv8->get_component(1)->get_name(), "8");
}

TEST(TypeUniverseTest, RemovalAndCollection)
{
  TypeUniverse u;
  Type* real = u.get_simple_type("Real");
  Type* integer = u.get_simple_type("Int");
  Type* s = u.get_simple_type("S");
  Type* pair = u.get_type({s, integer});
  const uint64_t pair_id = pair->id;
  u.add_subtype(real, integer);

  u.remove_type(pair);
  Type* again = u.get_type({s, integer});
  EXPECT_NE(again->id, pair_id) << "a removed type is not found again";
  EXPECT_EQ(pair->components.size(), 2u) << "a removed type stays readable";

  TypeSet keep;
  keep.insert(real);
  keep.insert(integer);
  /* S, <S, Int, > and the removed one go */
  EXPECT_EQ(u.collect_garbage(keep), 3u);
  EXPECT_TRUE(u.is_subtype(integer, real));
  EXPECT_EQ(u.next_id(), integer->id + 1);

  /* a collection that drops a supertype drops the relation too */
  TypeSet only_int;
  only_int.insert(integer);
  EXPECT_EQ(u.collect_garbage(only_int), 1u);
  Type* real2 = u.get_simple_type("Real");
  EXPECT_FALSE(u.is_subtype(integer, real2));

  EXPECT_EQ(u.collect_garbage(TypeSet()), 2u);
  EXPECT_EQ(u.size(), 0u);
  EXPECT_EQ(u.get_simple_type("X")->id, 2u);
}

}  // namespace
