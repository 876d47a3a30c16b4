/* The signature: declaring, removing, reviving and freeing symbols. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "smt/Signature.h"

namespace {

using tblt::Signature;
using tblt::Symbol;
using tblt::SymbolSet;
using tblt::Type;
using tblt::TypeUniverse;

class SignatureTest : public ::testing::Test {
 protected:
  SignatureTest() : sig(&u)
  {
    integer = u.get_simple_type("Int");
    real = u.get_simple_type("Real");
    f2 = u.get_type({u.get_application_type(), integer, integer, real});
    array = u.get_type({u.get_simple_type("Array"), integer, real});
  }

  std::string error_of(const std::function<void()>& run)
  {
    try {
      run();
    } catch (const Signature::error& e) {
      return e.what();
    }
    return "(none)";
  }

  TypeUniverse u;
  Signature sig;
  Type* integer;
  Type* real;
  Type* f2;
  Type* array;
};

TEST_F(SignatureTest, DeclareGivesOneSymbolAName)
{
  EXPECT_EQ(sig.lookup("x"), nullptr);
  Symbol* x = sig.declare("x", integer);
  EXPECT_EQ(x->id, 1u);
  EXPECT_STREQ(x->name, "x");
  EXPECT_EQ(x->arity, 0u);
  EXPECT_EQ(sig.declare("x", integer), x);
  EXPECT_EQ(sig.lookup(std::string("x")), x);
  EXPECT_EQ(error_of([&] { sig.declare("x", real); }),
            "A symbol with name `x' already exists, with type: Int");
  EXPECT_EQ(sig.lookup("x"), x);

  Symbol* f = sig.declare("f", f2);
  EXPECT_EQ(f->arity, 2u);
  EXPECT_EQ(f->get_output_type(), real);
  EXPECT_EQ(sig.declare("a", array)->arity, 0u) << "an array constant is no function";
  EXPECT_EQ(sig.next_id(), 4u);
}

TEST_F(SignatureTest, RemovedSymbolsReviveOrRetire)
{
  Symbol* x = sig.declare("x", integer);
  sig.declare("y", integer);
  sig.remove("x");
  EXPECT_EQ(sig.lookup("x"), nullptr);
  EXPECT_EQ(error_of([&] { sig.remove("x"); }), "No symbol with name `x' is present");
  /* same type: the old symbol comes back with its id */
  EXPECT_EQ(sig.declare("x", integer), x);
  EXPECT_EQ(x->id, 1u);

  /* another type: a new symbol; the old one stays readable until purged */
  sig.remove("x");
  Symbol* x2 = sig.declare("x", real);
  EXPECT_NE(x2, x);
  EXPECT_EQ(x2->id, 3u);
  EXPECT_STREQ(x->name, "x");
  EXPECT_EQ(x->type, integer);
  /* a second removal under the same name keeps the first removed entry */
  sig.remove("x");
  Symbol* x3 = sig.declare("x", f2);
  sig.remove("x");
  EXPECT_EQ(sig.declare("x", f2), x3);
  EXPECT_EQ(sig.purge(), 2u) << "the retired integer and real x";
  EXPECT_EQ(sig.purge(), 0u);
}

TEST_F(SignatureTest, CollectKeepsOnlyTheGivenSymbols)
{
  sig.declare("a", integer);
  Symbol* b = sig.declare("b", integer);
  sig.declare("c", integer);
  sig.remove("c");
  SymbolSet keep;
  keep.insert(b);
  EXPECT_EQ(sig.collect(keep), 2u);
  EXPECT_EQ(sig.lookup("a"), nullptr);
  EXPECT_EQ(sig.lookup("b"), b);
  EXPECT_EQ(sig.next_id(), 3u);
  EXPECT_EQ(sig.collect(SymbolSet()), 1u);
  EXPECT_EQ(sig.size(), 0u);
  EXPECT_EQ(sig.next_id(), 1u);
  EXPECT_EQ(sig.declare("d", integer)->id, 1u);
}

}  // namespace
