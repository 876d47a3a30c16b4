/* The term manager: built-in symbols, error texts, checks, constructors,
   symbol families and their classification, types, enumerations,
   variables and the message forms of terms. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "smt/IEEEFloat.h"
#include "smt/TermManager.h"

namespace {

using tblt::Exception;
using tblt::Number;
using tblt::Signature;
using tblt::Symbol;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::Type;
using tblt::TypeList;

class TermManagerTest : public ::testing::Test {
 protected:
  TermManagerTest()
  {
    bv8 = tm.get_bv_type(8);
    bv16 = tm.get_bv_type(16);
    fp32 = tm.get_fp_type(8, 23);
    int_array = tm.get_array_type(tm.int_type, tm.real_type);
    f_type = tm.get_function_type({tm.int_type, tm.int_type}, tm.int_type);
    x = constant("x", tm.int_type);
    y = constant("y", tm.int_type);
    r = constant("r", tm.real_type);
    p = constant("p", tm.bool_type);
    q = constant("q", tm.bool_type);
    b8 = constant("b8", bv8);
    c8 = constant("c8", bv8);
    b16 = constant("b16", bv16);
    f32 = constant("f32", fp32);
    a = constant("a", int_array);
    rm = tm.make_fp_roundingmode_nearest_even();
  }

  Term* constant(const std::string& name, Type* type)
  {
    return tm.make_constant(tm.declare_symbol(name, type));
  }

  TermManager tm;
  Type *bv8, *bv16, *fp32, *int_array, *f_type;
  Term *x, *y, *r, *p, *q, *b8, *c8, *b16, *f32, *a, *rm;
};

TEST_F(TermManagerTest, FreshManagerHasItsBuiltIns)
{
  TermManager fresh;
  EXPECT_EQ(fresh.true_term->id, 1u);
  EXPECT_EQ(fresh.false_term->id, 2u);
  EXPECT_EQ(fresh.true_term->symbol, fresh.true_symbol);
  EXPECT_EQ(fresh.term_store->size(), 2u);

  const Type* types[] = {fresh.bool_type,       fresh.real_type,        fresh.int_type,
                         fresh.array_ctor_type, fresh.bitvec_ctor_type, fresh.fprounding_type,
                         fresh.fp_ctor_type};
  const char* type_names[] = {"Bool", "Real", "Int", "Array", "BitVec", "FPRounding", "FP"};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(types[i]->to_string(), type_names[i]);
    EXPECT_EQ(types[i]->id, i + 2) << "created in this order, after the application type";
  }
  EXPECT_TRUE(fresh.is_subtype(fresh.int_type, fresh.real_type));
  EXPECT_FALSE(fresh.is_subtype(fresh.real_type, fresh.int_type));

  const char* names[] = {"true",
                         "false",
                         "not",
                         "and",
                         "or",
                         "iff",
                         "+_rat",
                         "*_rat",
                         "/_rat",
                         "<=_rat",
                         "=_rat",
                         "+_int",
                         "*_int",
                         "<=_int",
                         "=_int",
                         "floor",
                         "pi",
                         "exp",
                         "sin",
                         "log",
                         "asin",
                         "pow",
                         "fprounding_even",
                         "fprounding_zero",
                         "fprounding_plus_inf",
                         "fprounding_minus_inf"};
  EXPECT_EQ(fresh.signature->size(), 26u);
  for (const char* name : names) {
    EXPECT_NE(fresh.signature->lookup("`" + std::string(name) + "`"), nullptr) << name;
    EXPECT_EQ(fresh.signature->lookup(name), nullptr) << name;
  }
  EXPECT_EQ(fresh.true_symbol->id, 1u);
  EXPECT_EQ(fresh.real_equal_symbol->id, 11u) << "right after <=_rat";
  EXPECT_EQ(fresh.int_equal_symbol->id, 15u) << "right after <=_int";
  EXPECT_EQ(fresh.pi_symbol->arity, 0u);
  EXPECT_EQ(fresh.pi_symbol->type, fresh.real_type);
  EXPECT_EQ(fresh.floor_symbol->get_output_type(), fresh.int_type);

  EXPECT_EQ(fresh.get_decl_tag(fresh.floor_symbol), SymbolTag::FLOOR);
  EXPECT_EQ(fresh.get_decl_tag(fresh.real_equal_symbol), SymbolTag::EQ);
  EXPECT_EQ(fresh.get_decl_tag(fresh.pow_symbol), SymbolTag::POW);
  EXPECT_EQ(fresh.get_decl_tag(fresh.fprounding_even_symbol), SymbolTag::UNKNOWN);
  EXPECT_EQ(fresh.fprounding_even_symbol->type, fresh.fprounding_type);

  /* declaring a built-in name again with its type gives it back */
  Type* bb = fresh.get_function_type({}, fresh.bool_type);
  EXPECT_EQ(fresh.declare_builtin_symbol("and", fresh.and_symbol->type, SymbolTag::AND),
            fresh.and_symbol);
  EXPECT_THROW(fresh.declare_builtin_symbol("and", bb, SymbolTag::AND), Signature::error);
  EXPECT_EQ(fresh.get_decl_tag(fresh.and_symbol), SymbolTag::AND);
  /* a user "true" is another symbol */
  Symbol* user_true = fresh.declare_symbol("true", fresh.bool_type);
  EXPECT_NE(user_true, fresh.true_symbol);
  EXPECT_EQ(fresh.get_decl_tag(user_true), SymbolTag::UNKNOWN);
}

TEST(SymbolTagTest, Texts)
{
  EXPECT_EQ(tblt::to_string(SymbolTag::UNKNOWN), "SymbolTag::UNKNOWN");
  EXPECT_EQ(tblt::to_string(SymbolTag::BV_ASHR), "SymbolTag::BV_ASHR");
  EXPECT_EQ(tblt::to_string(SymbolTag::FP_FROM_IEEEBV), "SymbolTag::FP_FROM_IEEEBV");
  EXPECT_EQ(tblt::to_string(SymbolTag::INT_TO_BV), "SymbolTag::INT_TO_BV");
  EXPECT_EQ(tblt::symbol_tag_name(SymbolTag::EXISTS), "SymbolTag::EXISTS");
  EXPECT_EQ(static_cast<int>(SymbolTag::EXISTS), 81);
  EXPECT_EQ(static_cast<int>(SymbolTag::PI), 74);
  EXPECT_EQ(static_cast<int>(SymbolTag::FP_ISNAN), 63);
  EXPECT_EQ(tblt::to_string(static_cast<SymbolTag>(82)), "");
  EXPECT_EQ(tblt::to_string(static_cast<SymbolTag>(-1)), "");
}

enum class Raised { MANAGER, SIGNATURE, BASE };

TEST_F(TermManagerTest, ErrorTextsAreExactAndNothingIsBuilt)
{
  tm.declare_enum_type("Color", {"red", "green", "blue"});
  tm.get_simple_type("S");
  tm.declare_symbol("five", tm.int_type);
  tm.declare_symbol("5", tm.bool_type);
  Symbol* f = tm.declare_symbol("f", f_type);
  TermList one_arg = {x};
  struct Case {
    std::function<void()> run;
    Raised raised;
    std::string message;
  } cases[] = {
      {[&] { tm.make_constant(tm.sin_symbol); }, Raised::MANAGER,
       "wrong arity for symbol `sin`. expected 1, got 0"},
      {[&] { tm.make_uninterpreted_function(f, one_arg); }, Raised::MANAGER,
       "wrong arity for symbol f. expected 2, got 1"},
      {[&] { tm.make_not(r); }, Raised::MANAGER,
       "type error. term r has type Real, but Bool was expected. (make_not)"},
      {[&] { tm.make_bv_add(b8, b16); }, Raised::MANAGER,
       "type error. term b16 has type <BitVec, 16, >, but <BitVec, 8, > was expected. "
       "(make_bv_add)"},
      {[&] { tm.make_and(p, tm.make_plus(x, y)); }, Raised::MANAGER,
       "type error. term (`+_int` _ _) has type Int, but Bool was expected. (make_and)"},
      {[&] { tm.declare_symbol("x", tm.real_type); }, Raised::SIGNATURE,
       "A symbol with name `x' already exists, with type: Int"},
      {[&] { tm.make_equal(p, q); }, Raised::MANAGER, "Equality arguments can't be Boolean"},
      {[&] { tm.make_bv_extract(3, 5, p); }, Raised::BASE,
       "bv extraction of an empty range: [3:5]"},
      {[&] { tm.make_bv_extract(8, 0, b8); }, Raised::BASE,
       "range too large in bv extraction. arg has width 8, but range is [8:0]"},
      {[&] { tm.make_bv_extract(1, 0, x); }, Raised::MANAGER,
       "type error. term x is not a bit-vector"},
      {[&] { tm.get_fp_type(1, 5); }, Raised::MANAGER,
       "too small exponent and/or mantissa width for FP numbers: 1, 5 (min is 2, 2)"},
      {[&] { tm.get_fp_add_symbol(8, 1); }, Raised::MANAGER,
       "too small exponent and/or mantissa width for FP numbers: 8, 1 (min is 2, 2)"},
      {[&] { tm.declare_symbol("'x", tm.int_type); }, Raised::MANAGER,
       "Symbols can't start with the \"'\" character"},
      {[&] { tm.declare_symbol("`x", tm.int_type); }, Raised::MANAGER,
       "Symbols can't start with the \"`\" character"},
      {[&] { tm.declare_symbol("", tm.int_type); }, Raised::MANAGER, "Empty name for symbol"},
      {[&] {
         tm.declare_enum_type("Color", {"red", "green"});
       },
       Raised::MANAGER, "enum type `Color' already declared, but with different domain"},
      {[&] {
         tm.declare_enum_type("Color", {"red", "green", "x"});
       },
       Raised::MANAGER, "enum type `Color' already declared, but with different domain"},
      {[&] { tm.declare_enum_type("S", {"s1"}); }, Raised::MANAGER, "type `S' already declared"},
      {[&] {
         tm.declare_enum_type("Fruit", {"apple", "five"});
       },
       Raised::MANAGER, "symbol `five' already declared"},
      {[&] {
         tm.signature->declare("'" + std::to_string(tm.internal_name_counter), tm.int_type);
         tm.make_fresh_variable(tm.int_type);
       },
       Raised::MANAGER,
       "impossible to create variable '1, because there's already a symbol "
       "with the same name"},
      {[&] { tm.make_fresh_variable(f_type); }, Raised::MANAGER,
       "Higher-order variables are not supported"},
      {[&] { tm.make_variable("3x", tm.int_type); }, Raised::MANAGER,
       "Variable names can't start with a number"},
      {[&] { tm.make_variable("g", f_type); }, Raised::MANAGER,
       "Higher-order variables are not supported"},
      {[&] {
         tm.substitute(x, TermList{x, y}, TermList{y});
       },
       Raised::MANAGER, "Incompatible arguments to substitute"},
      {[&] { tm.substitute(tm.make_plus(r, r), TermList{r}, TermList{p}); }, Raised::MANAGER,
       "substitution between terms of incompatible types"},
      {[&] { tm.make_term_ite(p, p, q); }, Raised::MANAGER, "Term-ITE arguments can't be Boolean"},
      {[&] { tm.make_bv_and(p, p); }, Raised::MANAGER, "type error. term p is not a bit vector"},
      {[&] { tm.make_bv_concat(b8, x); }, Raised::MANAGER,
       "type error. term x is not a bit vector"},
      {[&] { tm.make_bv_not(x); }, Raised::MANAGER, "type error. term x is not a bit-vector"},
      {[&] { tm.make_bv_zero_extend(2, x); }, Raised::MANAGER,
       "type error. term x is not a bit-vector"},
      {[&] { tm.make_int_fromsbv(x); }, Raised::MANAGER, "type error. term x is not a bit vector"},
      {[&] { tm.make_bv_number(Number(5), 2); }, Raised::BASE,
       "the number 5 doesn't fit in 2 bits"},
      {[&] { tm.make_bv_number(Number(1), 0); }, Raised::BASE,
       "the number 1 doesn't fit in 0 bits"},
      {[&] { tm.make_bv_number(Number(1) / Number(2), 8); }, Raised::MANAGER,
       "can't make a bv number from a fractional number: 1/2"},
      {[&] { tm.make_bv_number(Number(-1), 8); }, Raised::MANAGER,
       "can't make a bv number from a negative number: -1"},
      {[&] { tm.make_number(Number(5)); }, Raised::MANAGER,
       "a symbol for 5 already exists, but it has the wrong type: Bool"},
      {[&] { tm.make_int_modular_congruence_symbol(Number(0)); }, Raised::BASE,
       "invalid modulus in make_int_modular_congruence_symbol: 0"},
      {[&] { tm.make_int_modular_congruence(Number(-5), x, y); }, Raised::BASE,
       "invalid modulus in make_int_modular_congruence_symbol: -5"},
      {[&] { tm.make_int_modular_congruence_symbol(Number(5) / Number(2)); }, Raised::BASE,
       "invalid modulus in make_int_modular_congruence_symbol: 5/2"},
      {[&] { tm.make_array_read(x, x); }, Raised::MANAGER, "type error. term x is not an array"},
      {[&] { tm.make_array_write(b8, x, r); }, Raised::MANAGER,
       "type error. term b8 is not an array"},
      {[&] { tm.make_array_const(tm.int_type, x); }, Raised::MANAGER,
       "type error. type Int is not an array"},
      {[&] { tm.make_forall(x, p); }, Raised::MANAGER, "type error. term x is not a variable"},
      {[&] { tm.make_fp_isnan(b8); }, Raised::MANAGER, "type error. term b8 is not a FP"},
      {[&] { tm.make_fp_add(rm, b8, b8); }, Raised::MANAGER, "type error. term b8 is not a FP"},
      {[&] { tm.make_fp_to_sbv(8, rm, b8); }, Raised::MANAGER, "type error. term b8 is not a FP"},
      {[&] { tm.make_fp_from_sbv(8, 23, rm, x); }, Raised::MANAGER,
       "type error. term x is not a BV"},
      {[&] { tm.make_fp_from_ieeebv(8, 23, b8); }, Raised::MANAGER,
       "type error. term b8 is not of the correct BV type"},
      {[&] { tm.make_fp_add(rm, f32, b8); }, Raised::MANAGER,
       "type error. term b8 has type <BitVec, 8, >, but <FP, 8:23, > was expected. (make_fp_add)"},
      {[&] { tm.make_int_to_bv(8, p); }, Raised::MANAGER,
       "type error. term p has type Bool, but Int was expected. (make_int_to_bv)"},
      {[&] { tm.make_fp_number(Number(1) / Number(2), 8, 23); }, Raised::MANAGER,
       "can't make a FP number from a fractional number: 1/2"},
      {[&] { tm.make_fp_number(Number(-1), 8, 23); }, Raised::MANAGER,
       "can't make a FP number from a negative number: -1"},
      {[&] { tm.make_fp_number(Number::pow2(32), 8, 23); }, Raised::BASE,
       "the number 4294967296 doesn't fit in 32 bits"},
      {[&] { tm.make_fp_nan(1, 5); }, Raised::MANAGER,
       "too small exponent and/or mantissa width for FP numbers: 1, 5 (min is 2, 2)"},
      {[&] { tm.make_fp_rat_number(Number(1), 8, 23, constant("mode", tm.fprounding_type)); },
       Raised::MANAGER, "unsupported rounding mode: mode"},
      {[&] { tm.make_fp_rat_number(Number(1), 8, 23, x); }, Raised::MANAGER,
       "unsupported rounding mode: x"},
      {[&] { tm.get_function_type({f_type}, tm.int_type); }, Raised::MANAGER,
       "Higher-order functions not supported"},
      {[&] { tm.get_function_type({tm.int_type}, f_type); }, Raised::MANAGER,
       "Higher-order functions not supported"},
      {[&] { tm.get_function_type({tm.bool_type}, tm.int_type); }, Raised::MANAGER,
       "Functions with Bool arguments not supported"},
      {[&] {
         tm.get_compound_type({tm.int_type, tm.bool_type});
       },
       Raised::MANAGER, "Higher-order compound types not supported"},
      {[&] { tm.get_array_type(tm.int_type, tm.bool_type); }, Raised::MANAGER,
       "Arrays with Bool as argument are not supported"},
      {[&] { tm.get_array_type(f_type, tm.int_type); }, Raised::MANAGER,
       "Arrays with functions as arguments are not supported"},
      {[&] { tm.get_common_supertype(tm.bool_type, tm.int_type); }, Raised::MANAGER,
       "unrelated types: Bool and Int"},
      {[&] {
         tm.remove_symbol(tm.signature->lookup("x"));
         tm.remove_symbol(x->symbol);
       },
       Raised::SIGNATURE, "No symbol with name `x' is present"},
  };
  for (const Case& c : cases) {
    const size_t terms = tm.term_store->size();
    const uint64_t next = tm.term_store->next_id();
    try {
      c.run();
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      const bool manager = dynamic_cast<const TermManager::error*>(&e) != nullptr;
      const bool signature = dynamic_cast<const Signature::error*>(&e) != nullptr;
      EXPECT_EQ(manager, c.raised == Raised::MANAGER) << c.message;
      EXPECT_EQ(signature, c.raised == Raised::SIGNATURE) << c.message;
    }
    /* a failed operation leaves no term behind (the additions inside the
       lambdas aside, which were built before the failing call) */
    if (c.message.find("(`+_int` _ _)") == std::string::npos &&
        c.message.find("incompatible types") == std::string::npos &&
        c.message.find("mode: mode") == std::string::npos) {
      EXPECT_EQ(tm.term_store->size(), terms) << c.message;
      EXPECT_EQ(tm.term_store->next_id(), next) << c.message;
    }
  }
}

TEST_F(TermManagerTest, TypeErrorNeverQuotesAStaleOperation)
{
  TermList reals = {r, r};
  EXPECT_THROW(tm.make_not(r), TermManager::error);
  try {
    tm.build_term(tm.int_plus_symbol, reals);
    ADD_FAILURE();
  } catch (const TermManager::error& e) {
    EXPECT_EQ(std::string(e.what()),
              "type error. term r has type Real, but Int was expected. (`+_int`)");
  }
  /* an arity error and an unchecked build also end the recorded operation */
  EXPECT_THROW(tm.make_constant(tm.not_symbol), TermManager::error);
  tm.type_checking = false;
  tm.make_binary_application(tm.and_symbol, x, y, "make_something");
  tm.type_checking = true;
  EXPECT_STREQ(tm.operation_name, "");
  try {
    tm.build_term(tm.int_plus_symbol, reals);
    ADD_FAILURE();
  } catch (const TermManager::error& e) {
    EXPECT_NE(std::string(e.what()).find("(`+_int`)"), std::string::npos) << e.what();
  }
}

class FixedSimplifier : public tblt::TermSimplifier {
 public:
  explicit FixedSimplifier(Term* answer) : answer(answer) {}
  Term* simplify(Symbol*, TermList& args) override
  {
    ++calls;
    return args.empty() ? nullptr : answer;
  }
  Term* answer;
  int calls = 0;
};

TEST_F(TermManagerTest, BuildChecksAndSimplifies)
{
  Term* sum = tm.make_plus(x, y);
  EXPECT_EQ(sum->symbol, tm.int_plus_symbol);
  EXPECT_EQ(sum->get_type(), tm.int_type);
  EXPECT_EQ(tm.make_plus(x, y), sum);
  TermList args = {x, y};
  EXPECT_EQ(tm.build_term(tm.int_plus_symbol, args), sum);
  EXPECT_GT(sum->id, y->id);

  Term* mixed = tm.make_plus(x, r);
  EXPECT_EQ(mixed->symbol, tm.real_plus_symbol);
  EXPECT_EQ(mixed->get_type(), tm.real_type);
  EXPECT_EQ(tm.make_times(r, x)->symbol, tm.real_times_symbol);
  EXPECT_EQ(tm.make_times(x, y)->symbol, tm.int_times_symbol);
  EXPECT_EQ(tm.make_divide(x, y)->get_type(), tm.real_type);
  Term* leq = tm.make_leq(x, y);
  EXPECT_EQ(leq->symbol, tm.int_leq_symbol);
  EXPECT_EQ(leq->get_type(), tm.bool_type);
  EXPECT_EQ(tm.make_leq(x, r)->symbol, tm.real_leq_symbol);
  EXPECT_EQ(tm.make_floor(x)->get_type(), tm.int_type);
  EXPECT_EQ(tm.make_equal(x, r)->symbol, tm.real_equal_symbol);
  EXPECT_EQ(tm.make_equal(x, y)->symbol, tm.int_equal_symbol);
  EXPECT_EQ(tm.make_equal(b8, c8)->symbol->name, std::string("`=_<BitVec, 8, >`"));
  EXPECT_EQ(tm.make_pi(), tm.make_constant(tm.pi_symbol));
  for (Term* t :
       {tm.make_exp(x), tm.make_sin(r), tm.make_log(r), tm.make_asin(r), tm.make_pow(r, x)})
    EXPECT_EQ(t->get_type(), tm.real_type);
  EXPECT_EQ(tm.make_iff(p, tm.make_or(p, tm.make_and(p, q)))->get_type(), tm.bool_type);

  /* unchecked builds take what they are given, but never fewer or more
     arguments than the symbol has */
  tm.type_checking = false;
  Term* odd = tm.make_not(r);
  EXPECT_EQ(odd->symbol, tm.not_symbol);
  EXPECT_EQ(odd->arg(0), r);
  const size_t terms = tm.term_store->size();
  EXPECT_THROW(tm.make_constant(tm.sin_symbol), TermManager::error);
  TermList three = {x, y, x};
  EXPECT_THROW(tm.make_uninterpreted_function(tm.int_plus_symbol, three), TermManager::error);
  EXPECT_EQ(tm.term_store->size(), terms);
  tm.type_checking = true;

  /* a simplifier answers while simplification is on; constants still
     reach the store when it declines */
  FixedSimplifier simplifier(p);
  tm.simplifier = &simplifier;
  EXPECT_EQ(tm.make_and(p, q)->symbol, tm.and_symbol) << "simplification is off";
  EXPECT_EQ(simplifier.calls, 0);
  tm.simplification = true;
  EXPECT_EQ(tm.make_or(q, q), p);
  EXPECT_EQ(tm.make_pi()->symbol, tm.pi_symbol);
  EXPECT_EQ(simplifier.calls, 2);
  tm.simplification = false;
  tm.simplifier = nullptr;

  EXPECT_EQ(tm.find_term_by_id(2), tm.false_term);
  EXPECT_EQ(tm.find_term_by_id(sum->id), sum);
  EXPECT_EQ(tm.find_term_by_id(tm.term_store->next_id()), nullptr);
}

TEST_F(TermManagerTest, TypesOfTheManager)
{
  uint64_t w = 0, e = 0, m = 0;
  EXPECT_EQ(tm.get_bv_type(8), bv8);
  EXPECT_EQ(bv8->components[0], tm.bitvec_ctor_type);
  EXPECT_EQ(bv8->components[1], tm.get_numeral_type(8));
  EXPECT_EQ(tm.get_type_number(tm.get_numeral_type(8)), 8u);
  EXPECT_EQ(bv8->components[1]->get_name(), "8");
  EXPECT_TRUE(tm.is_bv_type(bv8, &w));
  EXPECT_EQ(w, 8u);
  EXPECT_FALSE(tm.is_bv_type(fp32));
  EXPECT_EQ(tm.get_fp_type(8, 23), fp32);
  EXPECT_EQ(fp32->components[1]->get_name(), "8:23");
  EXPECT_TRUE(tm.is_fp_type(fp32, &e, &m));
  EXPECT_EQ(e, 8u);
  EXPECT_EQ(m, 23u);
  for (Type* t : {tm.real_type, tm.int_type, tm.bool_type, int_array, bv8})
    EXPECT_FALSE(tm.is_fp_type(t, &e, &m)) << t->to_string();
  EXPECT_TRUE(tm.is_fp_type(fp32));
  tm.type_checking = false;
  EXPECT_TRUE(tm.is_fp_type(tm.get_fp_type(1, 1)));
  tm.type_checking = true;

  EXPECT_EQ(tm.get_simple_type("Bool", true), nullptr) << "built-ins are not asked for yet";
  EXPECT_EQ(tm.get_simple_type("Bool"), tm.bool_type);
  EXPECT_EQ(tm.get_simple_type("Bool", true), tm.bool_type);
  EXPECT_EQ(tm.get_simple_type("Never", true), nullptr);

  Type* frb = tm.get_function_type({tm.int_type, tm.real_type}, tm.bool_type);
  TypeList args;
  Type* result = nullptr;
  EXPECT_EQ(frb->components.size(), 4u);
  EXPECT_TRUE(tm.is_function_type(frb, &args, &result));
  EXPECT_EQ(args, (TypeList{tm.int_type, tm.real_type}));
  EXPECT_EQ(result, tm.bool_type);
  EXPECT_FALSE(tm.is_function_type(tm.get_function_type({}, tm.int_type)));
  tm.no_bool_function_args = false;
  EXPECT_TRUE(tm.is_function_type(tm.get_function_type({tm.bool_type}, tm.int_type)));
  EXPECT_EQ(tm.get_array_type(tm.bool_type, tm.bool_type)->components.size(), 3u);
  tm.no_bool_function_args = true;

  EXPECT_EQ(tm.get_common_supertype(tm.int_type, tm.real_type), tm.real_type);
  EXPECT_EQ(tm.get_common_supertype(tm.real_type, tm.int_type), tm.real_type);
  EXPECT_EQ(tm.get_common_supertype(tm.int_type, tm.int_type), tm.int_type);

  struct Card {
    Type* type;
    bool finite;
    Number count;
  } cards[] = {
      {tm.bool_type, true, Number(2)},
      {tm.get_bv_type(64), true, Number::pow2(64)},
      {tm.get_bv_type(1), true, Number(2)},
      {tm.fprounding_type, true, Number(4)},
      {fp32, true, Number::pow2(32)},
      {tm.declare_enum_type("E3", {"e1", "e2", "e3"}), true, Number(3)},
      {tm.int_type, false, Number(0)},
      {tm.real_type, false, Number(0)},
      {int_array, false, Number(0)},
  };
  for (const Card& c : cards) {
    Number n(0);
    EXPECT_EQ(tm.get_type_cardinality(c.type, &n), c.finite) << c.type->to_string();
    EXPECT_EQ(n, c.count) << c.type->to_string();
    EXPECT_EQ(tm.get_type_cardinality(c.type), c.finite);
  }
}

/* One row per symbol family: the symbol, its name, tag and application
   type; the query of the family gives the parameters back, and no other
   family's query claims the symbol. */
TEST_F(TermManagerTest, FamiliesAreMadeOnceAndReadBack)
{
  typedef std::vector<uint64_t> Params;
  typedef std::function<bool(const Symbol*, Params&)> Query;
  struct Row {
    std::function<Symbol*()> get;
    std::function<Term*()> make; /* the constructor, or null */
    std::string name;
    SymbolTag tag;
    std::string output;
    Query query;
    Params params;
  };
  auto w1 = [](bool (TermManager::*q)(const Symbol*, uint64_t*) const, TermManager* tm) {
    return [q, tm](const Symbol* s, Params& out) {
      uint64_t a = 0;
      if (!(tm->*q)(s, &a)) return false;
      out = {a};
      return true;
    };
  };
  auto w2 = [](bool (TermManager::*q)(const Symbol*, uint64_t*, uint64_t*) const, TermManager* tm) {
    return [q, tm](const Symbol* s, Params& out) {
      uint64_t a = 0, b = 0;
      if (!(tm->*q)(s, &a, &b)) return false;
      out = {a, b};
      return true;
    };
  };
  auto w3 = [](bool (TermManager::*q)(const Symbol*, uint64_t*, uint64_t*, uint64_t*) const,
               TermManager* tm) {
    return [q, tm](const Symbol* s, Params& out) {
      uint64_t a = 0, b = 0, c = 0;
      if (!(tm->*q)(s, &a, &b, &c)) return false;
      out = {a, b, c};
      return true;
    };
  };
  auto types2 = [](bool (TermManager::*q)(const Symbol*, Type**, Type**) const, TermManager* tm) {
    return [q, tm](const Symbol* s, Params& out) {
      Type *a = nullptr, *b = nullptr;
      if (!(tm->*q)(s, &a, &b)) return false;
      out = {a->id, b->id};
      return true;
    };
  };
  auto types1 = [](bool (TermManager::*q)(const Symbol*, Type**) const, TermManager* tm) {
    return [q, tm](const Symbol* s, Params& out) {
      Type* a = nullptr;
      if (!(tm->*q)(s, &a)) return false;
      out = {a->id};
      return true;
    };
  };
  const std::string BV8 = "<BitVec, 8, >", FP = "<FP, 8:23, >";
  Term* bv32 = constant("bv32", tm.get_bv_type(32));
  Term* fp64 = constant("fp64", tm.get_fp_type(11, 52));
  Term* v = tm.make_variable("v", tm.int_type);
  const uint64_t I = tm.int_type->id, R = tm.real_type->id;
  std::vector<Row> rows = {
      {[&] { return tm.get_bv_concat_symbol(8, 4); },
       nullptr,
       "bvconcat_8_4",
       SymbolTag::BV_CONCAT,
       "<BitVec, 12, >",
       w2(&TermManager::is_bv_concat, &tm),
       {8, 4}},
      {[&] { return tm.get_bv_extract_symbol(7, 2, 8); },
       [&] { return tm.make_bv_extract(7, 2, b8); },
       "bvextract_7_2_8",
       SymbolTag::BV_EXTRACT,
       "<BitVec, 6, >",
       w3(&TermManager::is_bv_extract, &tm),
       {7, 2, 8}},
      {[&] { return tm.get_bv_rol_symbol(20, 8); },
       [&] { return tm.make_bv_rotate_left(20, b8); },
       "bvrol_20_8",
       SymbolTag::BV_ROL,
       BV8,
       w2(&TermManager::is_bv_rol, &tm),
       {20, 8}},
      {[&] { return tm.get_bv_ror_symbol(3, 8); },
       [&] { return tm.make_bv_rotate_right(3, b8); },
       "bvror_3_8",
       SymbolTag::BV_ROR,
       BV8,
       w2(&TermManager::is_bv_ror, &tm),
       {3, 8}},
      {[&] { return tm.get_bv_zext_symbol(8, 8); },
       [&] { return tm.make_bv_zero_extend(8, b8); },
       "bvzext_8_8",
       SymbolTag::BV_ZEXT,
       "<BitVec, 16, >",
       w2(&TermManager::is_bv_zext, &tm),
       {8, 8}},
      {[&] { return tm.get_bv_sext_symbol(2, 8); },
       [&] { return tm.make_bv_sign_extend(2, b8); },
       "bvsext_2_8",
       SymbolTag::BV_SEXT,
       "<BitVec, 10, >",
       w2(&TermManager::is_bv_sext, &tm),
       {2, 8}},
      {[&] { return tm.get_int_to_bv_symbol(16); },
       [&] { return tm.make_int_to_bv(16, x); },
       "int2bv_16",
       SymbolTag::INT_TO_BV,
       "<BitVec, 16, >",
       w1(&TermManager::is_int_to_bv, &tm),
       {16}},
      {[&] { return tm.get_int_from_sbv_symbol(8); },
       [&] { return tm.make_int_fromsbv(b8); },
       "sbv2int_8",
       SymbolTag::INT_FROM_SBV,
       "Int",
       w1(&TermManager::is_int_from_sbv, &tm),
       {8}},
      {[&] { return tm.get_int_from_ubv_symbol(8); },
       [&] { return tm.make_int_fromubv(b8); },
       "ubv2int_8",
       SymbolTag::INT_FROM_UBV,
       "Int",
       w1(&TermManager::is_int_from_ubv, &tm),
       {8}},
      {[&] { return tm.get_fp_cast_symbol(8, 23, 11, 52); },
       [&] { return tm.make_fp_cast(11, 52, rm, f32); },
       "fpcast_8_23_11_52",
       SymbolTag::FP_CAST,
       "<FP, 11:52, >",
       [&](const Symbol* s, Params& out) {
         uint64_t a = 0, b = 0, c = 0, d = 0;
         if (!tm.is_fp_cast(s, &a, &b, &c, &d)) return false;
         out = {a, b, c, d};
         return true;
       },
       {8, 23, 11, 52}},
      {[&] { return tm.get_fp_from_sbv_symbol(32, 8, 24); },
       [&] { return tm.make_fp_from_sbv(8, 24, rm, bv32); },
       "fpfromsbv_32_8_24",
       SymbolTag::FP_FROM_SBV,
       "<FP, 8:24, >",
       w3(&TermManager::is_fp_from_sbv, &tm),
       {32, 8, 24}},
      {[&] { return tm.get_fp_from_ubv_symbol(32, 8, 24); },
       [&] { return tm.make_fp_from_ubv(8, 24, rm, bv32); },
       "fpfromubv_32_8_24",
       SymbolTag::FP_FROM_UBV,
       "<FP, 8:24, >",
       w3(&TermManager::is_fp_from_ubv, &tm),
       {32, 8, 24}},
      {[&] { return tm.get_fp_to_sbv_symbol(8, 23, 32); },
       [&] { return tm.make_fp_to_sbv(32, rm, f32); },
       "fptosbv_8_23_32",
       SymbolTag::FP_TO_SBV,
       "<BitVec, 32, >",
       w3(&TermManager::is_fp_to_sbv, &tm),
       {8, 23, 32}},
      {[&] { return tm.get_fp_to_ubv_symbol(11, 52, 8); },
       [&] { return tm.make_fp_to_ubv(8, rm, fp64); },
       "fptoubv_11_52_8",
       SymbolTag::FP_TO_UBV,
       BV8,
       w3(&TermManager::is_fp_to_ubv, &tm),
       {11, 52, 8}},
      {[&] { return tm.get_fp_as_ieeebv_symbol(8, 23); },
       [&] { return tm.make_fp_as_ieeebv(f32); },
       "fpasbv_8_23_32",
       SymbolTag::FP_AS_IEEEBV,
       "<BitVec, 32, >",
       w2(&TermManager::is_fp_as_ieeebv, &tm),
       {8, 23}},
      {[&] { return tm.get_fp_from_ieeebv_symbol(8, 23); },
       [&] { return tm.make_fp_from_ieeebv(8, 23, bv32); },
       "fpfromieeebv_32_8_23",
       SymbolTag::FP_FROM_IEEEBV,
       FP,
       w2(&TermManager::is_fp_from_ieeebv, &tm),
       {8, 23}},
      {[&] { return tm.make_int_modular_congruence_symbol(Number(5)); },
       [&] { return tm.make_int_modular_congruence(Number(5), x, y); },
       "int_mod_congr_5",
       SymbolTag::INT_MOD_CONGR,
       "Bool",
       [&](const Symbol* s, Params& out) {
         Number k;
         if (!tm.is_int_modular_congruence(s, &k)) return false;
         out = {static_cast<uint64_t>(std::stol(k.to_str()))};
         return true;
       },
       {5}},
      {[&] { return tm.get_equal_symbol(tm.get_bv_type(8)); },
       [&] { return tm.make_equal(b8, c8); },
       "=_<BitVec, 8, >",
       SymbolTag::EQ,
       "Bool",
       nullptr,
       {}},
      {[&] { return tm.get_term_ite_symbol(tm.real_type); },
       [&] { return tm.make_term_ite(p, x, r); },
       "ite_rat",
       SymbolTag::ITE,
       "Real",
       types1(&TermManager::is_term_ite, &tm),
       {R}},
      {[&] { return tm.get_term_ite_symbol(tm.int_type); },
       [&] { return tm.make_term_ite(p, x, y); },
       "ite_int",
       SymbolTag::ITE,
       "Int",
       types1(&TermManager::is_term_ite, &tm),
       {I}},
      {[&] { return tm.get_forall_symbol(tm.int_type); },
       [&] { return tm.make_forall(v, p); },
       "forall_int",
       SymbolTag::FORALL,
       "Bool",
       types1(&TermManager::is_forall, &tm),
       {I}},
      {[&] { return tm.get_exists_symbol(tm.int_type); },
       [&] { return tm.make_exists(v, p); },
       "exists_int",
       SymbolTag::EXISTS,
       "Bool",
       types1(&TermManager::is_quantifier, &tm),
       {I}},
      {[&] { return tm.get_array_read_symbol(tm.int_type, tm.real_type); },
       [&] { return tm.make_array_read(a, x); },
       "read_int_rat",
       SymbolTag::ARRAY_READ,
       "Real",
       types2(&TermManager::is_array_read, &tm),
       {I, R}},
      {[&] { return tm.get_array_write_symbol(tm.int_type, tm.real_type); },
       [&] { return tm.make_array_write(a, x, r); },
       "write_int_rat",
       SymbolTag::ARRAY_WRITE,
       "<Array, Int, Real, >",
       types2(&TermManager::is_array_write, &tm),
       {I, R}},
      {[&] { return tm.get_array_const_symbol(tm.int_type, tm.real_type); },
       [&] { return tm.make_array_const(int_array, x); },
       "const_int_rat",
       SymbolTag::ARRAY_CONST,
       "<Array, Int, Real, >",
       types2(&TermManager::is_array_const, &tm),
       {I, R}},
  };
  /* the one-width bit-vector families */
  struct WidthRow {
    Symbol* (TermManager::*get)(uint64_t);
    Term* (TermManager::*make)(Term*, Term*);
    bool (TermManager::*query)(const Symbol*, uint64_t*) const;
    const char* name;
    SymbolTag tag;
    const char* output;
  } width_rows[] = {
      {&TermManager::get_bv_and_symbol, &TermManager::make_bv_and, &TermManager::is_bv_and, "bvand",
       SymbolTag::BV_AND, "<BitVec, 8, >"},
      {&TermManager::get_bv_or_symbol, &TermManager::make_bv_or, &TermManager::is_bv_or, "bvor",
       SymbolTag::BV_OR, "<BitVec, 8, >"},
      {&TermManager::get_bv_xor_symbol, &TermManager::make_bv_xor, &TermManager::is_bv_xor, "bvxor",
       SymbolTag::BV_XOR, "<BitVec, 8, >"},
      {&TermManager::get_bv_ult_symbol, &TermManager::make_bv_ult, &TermManager::is_bv_ult, "bvult",
       SymbolTag::BV_ULT, "Bool"},
      {&TermManager::get_bv_slt_symbol, &TermManager::make_bv_slt, &TermManager::is_bv_slt, "bvslt",
       SymbolTag::BV_SLT, "Bool"},
      {&TermManager::get_bv_ule_symbol, &TermManager::make_bv_ule, &TermManager::is_bv_ule, "bvule",
       SymbolTag::BV_ULE, "Bool"},
      {&TermManager::get_bv_sle_symbol, &TermManager::make_bv_sle, &TermManager::is_bv_sle, "bvsle",
       SymbolTag::BV_SLE, "Bool"},
      {&TermManager::get_bv_comp_symbol, &TermManager::make_bv_comp, &TermManager::is_bv_comp,
       "bvcomp", SymbolTag::BV_COMP, "<BitVec, 1, >"},
      {&TermManager::get_bv_add_symbol, &TermManager::make_bv_add, &TermManager::is_bv_add, "bvadd",
       SymbolTag::BV_ADD, "<BitVec, 8, >"},
      {&TermManager::get_bv_sub_symbol, &TermManager::make_bv_sub, &TermManager::is_bv_sub, "bvsub",
       SymbolTag::BV_SUB, "<BitVec, 8, >"},
      {&TermManager::get_bv_mul_symbol, &TermManager::make_bv_mul, &TermManager::is_bv_mul, "bvmul",
       SymbolTag::BV_MUL, "<BitVec, 8, >"},
      {&TermManager::get_bv_udiv_symbol, &TermManager::make_bv_udiv, &TermManager::is_bv_udiv,
       "bvudiv", SymbolTag::BV_UDIV, "<BitVec, 8, >"},
      {&TermManager::get_bv_sdiv_symbol, &TermManager::make_bv_sdiv, &TermManager::is_bv_sdiv,
       "bvsdiv", SymbolTag::BV_SDIV, "<BitVec, 8, >"},
      {&TermManager::get_bv_urem_symbol, &TermManager::make_bv_urem, &TermManager::is_bv_urem,
       "bvurem", SymbolTag::BV_UREM, "<BitVec, 8, >"},
      {&TermManager::get_bv_srem_symbol, &TermManager::make_bv_srem, &TermManager::is_bv_srem,
       "bvsrem", SymbolTag::BV_SREM, "<BitVec, 8, >"},
      {&TermManager::get_bv_lshl_symbol, &TermManager::make_bv_lshl, &TermManager::is_bv_lshl,
       "bvlshl", SymbolTag::BV_LSHL, "<BitVec, 8, >"},
      {&TermManager::get_bv_lshr_symbol, &TermManager::make_bv_lshr, &TermManager::is_bv_lshr,
       "bvlshr", SymbolTag::BV_LSHR, "<BitVec, 8, >"},
      {&TermManager::get_bv_ashr_symbol, &TermManager::make_bv_ashr, &TermManager::is_bv_ashr,
       "bvashr", SymbolTag::BV_ASHR, "<BitVec, 8, >"},
  };
  for (const WidthRow& wr : width_rows) {
    rows.push_back({[&tm = tm, wr] { return (tm.*wr.get)(8); },
                    [this, wr] { return (tm.*wr.make)(b8, c8); },
                    std::string(wr.name) + "_8",
                    wr.tag,
                    wr.output,
                    w1(wr.query, &tm),
                    {8}});
  }
  rows.push_back({[&] { return tm.get_bv_not_symbol(8); },
                  [&] { return tm.make_bv_not(b8); },
                  "bvnot_8",
                  SymbolTag::BV_NOT,
                  BV8,
                  w1(&TermManager::is_bv_not, &tm),
                  {8}});
  rows.push_back({[&] { return tm.get_bv_neg_symbol(8); },
                  [&] { return tm.make_bv_neg(b8); },
                  "bvneg_8",
                  SymbolTag::BV_NEG,
                  BV8,
                  w1(&TermManager::is_bv_neg, &tm),
                  {8}});
  /* the floating-point format families */
  struct FormatRow {
    Symbol* (TermManager::*get)(uint64_t, uint64_t);
    std::function<Term*()> make;
    bool (TermManager::*query)(const Symbol*, uint64_t*, uint64_t*) const;
    const char* name;
    SymbolTag tag;
    const char* output;
  } format_rows[] = {
      {&TermManager::get_fp_equal_symbol, [&] { return tm.make_fp_equal(f32, f32); },
       &TermManager::is_fp_equal, "fpeq_8_23", SymbolTag::FP_EQ, "Bool"},
      {&TermManager::get_fp_lt_symbol, [&] { return tm.make_fp_lt(f32, f32); },
       &TermManager::is_fp_lt, "fplt_8_23", SymbolTag::FP_LT, "Bool"},
      {&TermManager::get_fp_le_symbol, [&] { return tm.make_fp_le(f32, f32); },
       &TermManager::is_fp_le, "fple_8_23", SymbolTag::FP_LE, "Bool"},
      {&TermManager::get_fp_neg_symbol, [&] { return tm.make_fp_neg(f32); },
       &TermManager::is_fp_neg, "fpneg_8_23", SymbolTag::FP_NEG, "<FP, 8:23, >"},
      {&TermManager::get_fp_add_symbol, [&] { return tm.make_fp_add(rm, f32, f32); },
       &TermManager::is_fp_add, "fpadd_8_23", SymbolTag::FP_ADD, "<FP, 8:23, >"},
      {&TermManager::get_fp_sub_symbol, [&] { return tm.make_fp_sub(rm, f32, f32); },
       &TermManager::is_fp_sub, "fpsub_8_23", SymbolTag::FP_SUB, "<FP, 8:23, >"},
      {&TermManager::get_fp_mul_symbol, [&] { return tm.make_fp_mul(rm, f32, f32); },
       &TermManager::is_fp_mul, "fpmul_8_23", SymbolTag::FP_MUL, "<FP, 8:23, >"},
      {&TermManager::get_fp_div_symbol, [&] { return tm.make_fp_div(rm, f32, f32); },
       &TermManager::is_fp_div, "fpdiv_8_23", SymbolTag::FP_DIV, "<FP, 8:23, >"},
      {&TermManager::get_fp_sqrt_symbol, [&] { return tm.make_fp_sqrt(rm, f32); },
       &TermManager::is_fp_sqrt, "fpsqrt_8_23", SymbolTag::FP_SQRT, "<FP, 8:23, >"},
      {&TermManager::get_fp_abs_symbol, [&] { return tm.make_fp_abs(f32); },
       &TermManager::is_fp_abs, "fpabs_8_23", SymbolTag::FP_ABS, "<FP, 8:23, >"},
      {&TermManager::get_fp_min_symbol, [&] { return tm.make_fp_min(f32, f32); },
       &TermManager::is_fp_min, "fpmin_8_23", SymbolTag::FP_MIN, "<FP, 8:23, >"},
      {&TermManager::get_fp_max_symbol, [&] { return tm.make_fp_max(f32, f32); },
       &TermManager::is_fp_max, "fpmax_8_23", SymbolTag::FP_MAX, "<FP, 8:23, >"},
      {&TermManager::get_fp_round_to_int_symbol, [&] { return tm.make_fp_round_to_int(rm, f32); },
       &TermManager::is_fp_round_to_int, "fproundtoint_8_23", SymbolTag::FP_ROUND_TO_INT,
       "<FP, 8:23, >"},
      {&TermManager::get_fp_isnan_symbol, [&] { return tm.make_fp_isnan(f32); },
       &TermManager::is_fp_isnan, "fpisnan_8_23", SymbolTag::FP_ISNAN, "Bool"},
      {&TermManager::get_fp_isinf_symbol, [&] { return tm.make_fp_isinf(f32); },
       &TermManager::is_fp_isinf, "fpisinf_8_23", SymbolTag::FP_ISINF, "Bool"},
      {&TermManager::get_fp_iszero_symbol, [&] { return tm.make_fp_iszero(f32); },
       &TermManager::is_fp_iszero, "fpiszero_8_23", SymbolTag::FP_ISZERO, "Bool"},
      {&TermManager::get_fp_issubnormal_symbol, [&] { return tm.make_fp_issubnormal(f32); },
       &TermManager::is_fp_issubnormal, "fpissubnormal_8_23", SymbolTag::FP_ISSUBNORMAL, "Bool"},
      {&TermManager::get_fp_isnormal_symbol, [&] { return tm.make_fp_isnormal(f32); },
       &TermManager::is_fp_isnormal, "fpisnormal_8_23", SymbolTag::FP_ISNORMAL, "Bool"},
      {&TermManager::get_fp_isneg_symbol, [&] { return tm.make_fp_isneg(f32); },
       &TermManager::is_fp_isneg, "fpisneg_8_23", SymbolTag::FP_ISNEG, "Bool"},
      {&TermManager::get_fp_ispos_symbol, [&] { return tm.make_fp_ispos(f32); },
       &TermManager::is_fp_ispos, "fpispos_8_23", SymbolTag::FP_ISPOS, "Bool"},
  };
  for (const FormatRow& fr : format_rows) {
    rows.push_back({[&tm = tm, fr] { return (tm.*fr.get)(8, 23); },
                    fr.make,
                    fr.name,
                    fr.tag,
                    fr.output,
                    w2(fr.query, &tm),
                    {8, 23}});
  }

  std::vector<Symbol*> symbols;
  for (const Row& row : rows) {
    const size_t declared = tm.signature->size();
    Symbol* s = row.get();
    symbols.push_back(s);
    EXPECT_EQ(std::string(s->name), "`" + row.name + "`");
    EXPECT_EQ(tm.get_decl_tag(s), row.tag) << row.name;
    EXPECT_EQ(s->get_output_type()->to_string(), row.output) << row.name;
    EXPECT_EQ(row.get(), s) << row.name << " is made once";
    EXPECT_EQ(tm.signature->size(), declared + 1) << row.name;
    EXPECT_TRUE(tm.is_interpreted(s)) << row.name;
    if (row.make) {
      Term* t = row.make();
      EXPECT_EQ(t->symbol, s) << row.name;
      EXPECT_EQ(row.make(), t) << row.name;
    }
    if (row.query) {
      Params got;
      EXPECT_TRUE(row.query(s, got)) << row.name;
      EXPECT_EQ(got, row.params) << row.name;
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].query) continue;
    for (size_t j = 0; j < rows.size(); ++j) {
      Params untouched = {99};
      if (j == i || rows[j].tag == rows[i].tag) continue;
      if (rows[i].tag == SymbolTag::EXISTS && rows[j].tag == SymbolTag::FORALL) continue;
      EXPECT_FALSE(rows[i].query(symbols[j], untouched)) << rows[i].name << " of " << rows[j].name;
      EXPECT_EQ(untouched, Params{99});
    }
    Params untouched = {99};
    EXPECT_FALSE(rows[i].query(tm.and_symbol, untouched)) << rows[i].name;
    EXPECT_FALSE(rows[i].query(x->symbol, untouched)) << rows[i].name;
  }
  /* the other direction of a concatenation is a symbol of its own */
  EXPECT_STREQ(tm.get_bv_concat_symbol(4, 8)->name, "`bvconcat_4_8`");
  EXPECT_EQ(tm.make_bv_concat(b8, b16)->get_type(), tm.get_bv_type(24));
  EXPECT_EQ(tm.make_bv_extract(5, 5, b8)->get_type(), tm.get_bv_type(1));
  EXPECT_STREQ(tm.get_exists_symbol(bv8)->name, "`exists_<BitVec, 8, >`");
  EXPECT_FALSE(tm.is_array_const(tm.get_array_read_symbol(tm.int_type, tm.real_type)));
  EXPECT_FALSE(tm.is_quantifier(tm.int_equal_symbol));
}

TEST_F(TermManagerTest, ArgumentsAfterTheFirstAreLeftToTheTypeCheck)
{
  /* a width mismatch is found by the build, after the symbol of the first
     width is made */
  EXPECT_THROW(tm.make_bv_add(b8, b16), TermManager::error);
  EXPECT_NE(tm.signature->lookup("`bvadd_8`"), nullptr);
  tm.type_checking = false;
  Term* odd = tm.make_fp_add(f32, f32, f32);
  EXPECT_STREQ(odd->symbol->name, "`fpadd_8_23`");
  tm.type_checking = true;
  EXPECT_THROW(tm.make_fp_isnan(b8), TermManager::error);
  EXPECT_EQ(tm.signature->lookup("`fpisnan_8_23`"), nullptr);
  EXPECT_STREQ(tm.make_fp_sqrt(rm, constant("d", tm.get_fp_type(11, 52)))->symbol->name,
               "`fpsqrt_11_52`");
}

TEST_F(TermManagerTest, DerivedClassification)
{
  Symbol* user_add = tm.declare_symbol("bvadd_8", bv8);
  Symbol* f = tm.declare_symbol("f", f_type);
  Term* quoted = tm.make_fresh_variable(tm.int_type);
  tm.declare_enum_type("Color", {"red", "green"});
  Symbol* red = tm.signature->lookup("red");
  Symbol* five = tm.make_number(Number(5))->symbol;
  struct Case {
    const Symbol* s;
    bool interpreted, internal, uninterpreted_function, variable;
  } cases[] = {
      {user_add, false, false, false, true},
      {x->symbol, false, false, false, true},
      {f, false, false, true, false},
      {quoted->symbol, false, true, false, false},
      {red, true, false, false, false},
      {five, true, false, false, false},
      {tm.true_symbol, true, false, false, false},
      {tm.pi_symbol, true, false, false, false},
      {tm.and_symbol, true, false, false, false},
      {tm.fprounding_zero_symbol, true, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tm.is_interpreted(c.s), c.interpreted) << c.s->name;
    EXPECT_EQ(tm.is_internal_constant(c.s), c.internal) << c.s->name;
    EXPECT_EQ(tm.is_uninterpreted_function(c.s), c.uninterpreted_function) << c.s->name;
    EXPECT_EQ(tm.is_variable(c.s), c.variable) << c.s->name;
  }
  EXPECT_FALSE(tm.is_bv_add(user_add));
  EXPECT_TRUE(tm.is_enum_constant(red));
  EXPECT_FALSE(tm.is_enum_constant(x->symbol));
  EXPECT_EQ(tm.get_decl_tag(red), SymbolTag::UNKNOWN);
  EXPECT_EQ(tm.get_decl_tag(five), SymbolTag::UNKNOWN);
  EXPECT_EQ(tm.get_decl_tag(f), SymbolTag::UNKNOWN);

  const Symbol* modes[] = {
      tm.get_fp_roundingmode_nearest_even_symbol(), tm.get_fp_roundingmode_zero_symbol(),
      tm.get_fp_roundingmode_plus_inf_symbol(), tm.get_fp_roundingmode_minus_inf_symbol()};
  for (size_t i = 0; i < 4; ++i) {
    const bool answers[] = {
        tm.is_fp_roundingmode_nearest_even(modes[i]), tm.is_fp_roundingmode_zero(modes[i]),
        tm.is_fp_roundingmode_plus_inf(modes[i]), tm.is_fp_roundingmode_minus_inf(modes[i])};
    for (size_t j = 0; j < 4; ++j) EXPECT_EQ(answers[j], i == j);
  }
  EXPECT_EQ(tm.make_fp_roundingmode_zero(), tm.make_fp_roundingmode_zero());
  EXPECT_EQ(tm.make_fp_roundingmode_minus_inf()->symbol, tm.fprounding_minus_inf_symbol);
}

TEST_F(TermManagerTest, Numerals)
{
  Term* zero = tm.make_number(Number(0));
  EXPECT_STREQ(zero->symbol->name, "0");
  EXPECT_EQ(zero->get_type(), tm.int_type);
  Term* minus3 = tm.make_number(Number(-3));
  EXPECT_STREQ(minus3->symbol->name, "-3");
  Term* half = tm.make_number(Number(1) / Number(2));
  EXPECT_STREQ(half->symbol->name, "1/2");
  EXPECT_EQ(half->get_type(), tm.real_type);
  EXPECT_EQ(tm.make_number(Number(2) / Number(4)), half);
  Number value;
  EXPECT_TRUE(tm.is_number(half->symbol, &value));
  EXPECT_EQ(value, Number(1) / Number(2));
  EXPECT_FALSE(tm.is_number(x->symbol, &value));
  EXPECT_EQ(value, Number(1) / Number(2)) << "untouched";

  /* the small and the big form of one value are one numeral */
  const Number huge = Number::pow2(100);
  for (long v : {5L, 1L << 40, -7L}) {
    Number big = huge; /* a big-form object keeps its form */
    big = Number(v);
    Term* from_small = tm.make_number(Number(v));
    EXPECT_EQ(tm.make_number(big), from_small) << v;
    TermManager other;
    Term* from_big = other.make_number(big);
    EXPECT_EQ(other.make_number(Number(v)), from_big) << v;
  }
  Term* h = tm.make_number(huge);
  EXPECT_STREQ(h->symbol->name, "1267650600228229401496703205376");
  EXPECT_EQ(tm.make_number(Number::pow2(100)), h);

  /* bit-vector numerals */
  Term* five8 = tm.make_bv_number(Number(5), 8);
  EXPECT_STREQ(five8->symbol->name, "5_8");
  EXPECT_EQ(five8->get_type(), bv8);
  EXPECT_EQ(tm.make_bv_number(Number(5), 8), five8);
  EXPECT_TRUE(tm.is_number(five8->symbol, &value));
  EXPECT_EQ(value, Number(5));
  EXPECT_EQ(tm.make_bv_number(Number(0), 0)->get_type(), tm.get_bv_type(0));
  EXPECT_STREQ(tm.make_bv_number(Number::pow2(64) - 1, 64)->symbol->name,
               "18446744073709551615_64");
  EXPECT_STREQ(tm.make_bv_number(Number(255), 8)->symbol->name, "255_8");
  tm.type_checking = false;
  Term* wide = tm.make_bv_number(Number(300), 8);
  tm.type_checking = true;
  EXPECT_STREQ(wide->symbol->name, "300_8");
  EXPECT_TRUE(tm.is_number(wide->symbol, &value));
  EXPECT_EQ(value, Number(300));

  /* a user symbol that bears a numeral's name keeps its own value */
  tm.declare_symbol("7", tm.int_type);
  Term* seven = tm.make_number(Number(7));
  EXPECT_TRUE(tm.is_number(seven->symbol, &value));
  EXPECT_EQ(value, Number(7));
  tm.declare_symbol("9_8", tm.int_type);
  EXPECT_THROW(tm.make_bv_number(Number(9), 8), TermManager::error);
}

TEST_F(TermManagerTest, FloatingPointNumerals)
{
  Term* plus_inf = tm.make_fp_plus_inf(8, 23);
  EXPECT_STREQ(plus_inf->symbol->name, "2139095040_8_23");
  EXPECT_EQ(plus_inf->get_type(), fp32);
  EXPECT_STREQ(tm.make_fp_minus_inf(8, 23)->symbol->name, "4286578688_8_23");
  /* every NaN pattern is the canonical NaN */
  Term* nan = tm.make_fp_nan(8, 23);
  EXPECT_STREQ(nan->symbol->name, "4286578689_8_23");
  EXPECT_EQ(tm.make_fp_number(Number(0x7FC00000L), 8, 23), nan);
  EXPECT_EQ(tm.make_fp_number(Number(0xFFFFFFFFL), 8, 23), nan);
  EXPECT_STREQ(tm.make_fp_nan(5, 10)->symbol->name, "64513_5_10");
  EXPECT_STREQ(tm.make_fp_nan(11, 52)->symbol->name, "18442240474082181121_11_52");
  Number bits;
  EXPECT_TRUE(tm.is_number(nan->symbol, &bits));
  EXPECT_EQ(bits, Number(0xFF800001L));
  EXPECT_EQ(tm.make_fp_number(Number(0x3F800000L), 8, 23),
            tm.make_fp_rat_number(Number(1), 8, 23, rm));

  /* rational numerals under each rounding mode are the rounded values */
  Term* modes[] = {tm.make_fp_roundingmode_nearest_even(), tm.make_fp_roundingmode_zero(),
                   tm.make_fp_roundingmode_plus_inf(), tm.make_fp_roundingmode_minus_inf()};
  const uint64_t formats[][2] = {{5, 10}, {8, 23}, {11, 52}};
  const Number values[] = {Number(1) / Number(3),
                           Number(-1) / Number(3),
                           Number(3),
                           Number::pow2(20),
                           Number(0),
                           -Number::pow2(200),
                           Number(1) / Number::pow2(30),
                           Number(123456789) / Number(1000)};
  for (const auto& f : formats) {
    for (const Number& v : values) {
      for (unsigned mode = 0; mode < 4; ++mode) {
        const Number expected = tblt::IEEEFloat::from_rational(v, f[0], f[1], mode).to_bits();
        EXPECT_EQ(tm.make_fp_rat_number(v, f[0], f[1], modes[mode]),
                  tm.make_fp_number(expected, f[0], f[1]))
            << v.to_str() << " " << f[0] << "/" << f[1] << " mode " << mode;
      }
    }
  }
  EXPECT_STREQ(tm.make_fp_rat_number(Number(1) / Number(3), 5, 10, modes[0])->symbol->name,
               "13653_5_10");
  EXPECT_STREQ(tm.make_fp_rat_number(Number(-1) / Number(3), 5, 10, modes[3])->symbol->name,
               "46422_5_10");

  /* the values of a small format: one NaN, then -inf up to +inf */
  TermList values16;
  Type* tiny = tm.get_fp_type(3, 2);
  EXPECT_TRUE(tm.get_type_values(tiny, values16));
  ASSERT_EQ(values16.size(), 59u) << "64 patterns, 6 of them NaNs, and the one NaN first";
  EXPECT_EQ(values16.front(), tm.make_fp_nan(3, 2));
  EXPECT_EQ(values16[1], tm.make_fp_minus_inf(3, 2));
  EXPECT_EQ(values16.back(), tm.make_fp_plus_inf(3, 2));
  const Term* zero = tm.make_fp_number(Number(0), 3, 2);
  const Term* minus_zero = tm.make_fp_number(Number(32), 3, 2);
  EXPECT_EQ(std::find(values16.begin(), values16.end(), minus_zero) + 1,
            std::find(values16.begin(), values16.end(), zero));
  EXPECT_EQ(std::count(values16.begin() + 1, values16.end(), values16.front()), 0);
  TermList first3;
  EXPECT_TRUE(tm.get_type_values(tiny, first3, 3));
  EXPECT_EQ(first3, TermList(values16.begin(), values16.begin() + 3));

  /* unchecked: any widths, but a pattern must still be one, and a format
     without infinities still ends its list */
  tm.type_checking = false;
  EXPECT_THROW(tm.make_fp_number(Number(-1), 8, 23), TermManager::error);
  EXPECT_THROW(tm.make_fp_number(Number(16), 1, 2), Exception);
  TermList odd;
  EXPECT_TRUE(tm.get_type_values(tm.get_fp_type(0, 1), odd));
  EXPECT_LE(odd.size(), 4u);
  tm.type_checking = true;
}

TEST_F(TermManagerTest, SymbolsAndFreshNames)
{
  tm.declare_symbol("v", tm.int_type);
  tm.declare_symbol("v_0", tm.int_type);
  EXPECT_EQ(tm.fresh_name("v"), "v_1");
  EXPECT_EQ(tm.fresh_name("w"), "w");
  Symbol* s = tm.declare_fresh_symbol("v", tm.real_type);
  EXPECT_STREQ(s->name, "v_1");
  tm.remove_symbol(s);
  EXPECT_EQ(tm.fresh_name("v"), "v_1") << "a removed name is free";
}

TEST_F(TermManagerTest, EnumerationsAndValues)
{
  Type* color = tm.declare_enum_type("Color", {"red", "green", "blue"});
  tm.declare_symbol("between", tm.int_type);
  EXPECT_EQ(tm.declare_enum_type("Color", {"blue", "red", "green"}), color);
  std::vector<Symbol*> constants;
  EXPECT_TRUE(tm.is_enum_type(color, &constants));
  ASSERT_EQ(constants.size(), 3u);
  EXPECT_STREQ(constants[0]->name, "red");
  EXPECT_STREQ(constants[2]->name, "blue");
  EXPECT_FALSE(tm.is_enum_type(tm.int_type));

  /* a failing declaration keeps what it declared before the failure */
  EXPECT_THROW(tm.declare_enum_type("Fruit", {"apple", "between", "pear"}), TermManager::error);
  Type* fruit = tm.get_simple_type("Fruit", true);
  ASSERT_NE(fruit, nullptr);
  EXPECT_TRUE(tm.is_enum_type(fruit, &constants));
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_STREQ(constants[0]->name, "apple");

  /* a name never asked of the manager is declared afresh */
  tm.type_universe->get_simple_type("Shape");
  EXPECT_TRUE(tm.is_enum_type(tm.declare_enum_type("Shape", {"circle"})));

  auto names = [](const TermList& terms) {
    std::vector<std::string> out;
    for (Term* t : terms) out.push_back(t->symbol->name);
    return out;
  };
  typedef std::vector<std::string> Names;
  struct Case {
    Type* type;
    uint64_t limit;
    Names values;
  } cases[] = {
      {tm.bool_type, 0, {"`false`", "`true`"}},
      {tm.bool_type, 1, {"`false`"}},
      {tm.get_bv_type(2), 0, {"0_2", "1_2", "2_2", "3_2"}},
      {tm.get_bv_type(2), 3, {"0_2", "1_2", "2_2"}},
      {tm.get_bv_type(2), 10, {"0_2", "1_2", "2_2", "3_2"}},
      {tm.fprounding_type,
       0,
       {"`fprounding_even`", "`fprounding_zero`", "`fprounding_plus_inf`",
        "`fprounding_minus_inf`"}},
      {tm.fprounding_type, 2, {"`fprounding_even`", "`fprounding_zero`"}},
      {color, 0, {"red", "green", "blue"}},
      {color, 2, {"red", "green"}},
  };
  for (const Case& c : cases) {
    TermList out = {x};
    EXPECT_TRUE(tm.get_type_values(c.type, out, c.limit)) << c.type->to_string();
    Names expected = {"x"};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(names(out), expected) << c.type->to_string() << " limit " << c.limit;
  }
  TermList none;
  EXPECT_FALSE(tm.get_type_values(tm.int_type, none));
  EXPECT_FALSE(tm.get_type_values(tm.real_type, none));
  EXPECT_FALSE(tm.get_type_values(int_array, none));
  EXPECT_TRUE(none.empty());

  /* removing a declared type */
  Type* sort = tm.get_simple_type("Sort");
  tm.remove_type(sort);
  EXPECT_EQ(tm.get_simple_type("Sort", true), nullptr);
  EXPECT_NE(tm.get_simple_type("Sort"), sort);
  tm.remove_type(color);
  EXPECT_FALSE(tm.is_enum_type(color));
  EXPECT_NE(tm.signature->lookup("red"), nullptr);
}

TEST_F(TermManagerTest, InternalVariables)
{
  TermManager fresh;
  Term* v1 = fresh.make_fresh_variable(fresh.int_type);
  Term* v2 = fresh.make_fresh_variable(fresh.real_type);
  EXPECT_STREQ(v1->symbol->name, "'1");
  EXPECT_STREQ(v2->symbol->name, "'2");
  EXPECT_EQ(v2->get_type(), fresh.real_type);
  EXPECT_EQ(fresh.internal_name_counter, 3u);
  EXPECT_STREQ(fresh.make_variable("x", fresh.int_type)->symbol->name, "'x");
  EXPECT_STREQ(fresh.make_variable("x", fresh.int_type)->symbol->name, "'x_0");
  EXPECT_STREQ(fresh.make_variable("x", fresh.real_type)->symbol->name, "'x_1");
  EXPECT_TRUE(fresh.is_internal_constant(v1->symbol));
  EXPECT_FALSE(fresh.is_variable(v1->symbol));
  /* the counter moves even when the operation fails */
  EXPECT_THROW(fresh.make_fresh_variable(fresh.get_function_type({fresh.int_type}, fresh.int_type)),
               TermManager::error);
  EXPECT_EQ(fresh.internal_name_counter, 4u);
}

TEST_F(TermManagerTest, QuantifiersAndIfThenElse)
{
  /* x + y <= 0 closed over x and y: x's variable outermost */
  Term* f = tm.make_leq(tm.make_plus(x, y), tm.make_number(Number(0)));
  Term* closed = tm.existentially_quantify(f, {x, y});
  ASSERT_TRUE(tm.is_exists(closed->symbol));
  EXPECT_STREQ(closed->arg(0)->symbol->name, "'x");
  Term* inner = closed->arg(1);
  ASSERT_TRUE(tm.is_exists(inner->symbol));
  EXPECT_STREQ(inner->arg(0)->symbol->name, "'y");
  EXPECT_EQ(inner->arg(1),
            tm.make_leq(tm.make_plus(closed->arg(0), inner->arg(0)), tm.make_number(Number(0))));
  EXPECT_EQ(tm.existentially_quantify(f, {}), f);
  EXPECT_STREQ(tm.existentially_quantify(f, {x})->arg(0)->symbol->name, "'x_0");

  Term* ite = tm.make_term_ite(p, x, r);
  EXPECT_STREQ(ite->symbol->name, "`ite_rat`");
  EXPECT_EQ(ite->get_type(), tm.real_type);
  EXPECT_STREQ(tm.make_term_ite(p, r, x)->symbol->name, "`ite_rat`");
  EXPECT_STREQ(tm.make_term_ite(p, b8, c8)->symbol->name, "`ite_<BitVec, 8, >`");
  Type* index = nullptr;
  EXPECT_TRUE(tm.is_term_ite(ite->symbol, &index));
  EXPECT_EQ(index, tm.real_type);
}

TEST_F(TermManagerTest, MessageForms)
{
  Term* sum = tm.make_plus(x, y);
  EXPECT_EQ(tblt::term_to_string(sum), "(`+_int` x y)");
  EXPECT_EQ(tblt::term_to_string(x), "x");
  EXPECT_EQ(tblt::term_to_shallow_string(x), "x");
  Term* conj = tm.make_and(tm.make_and(p, q), p);
  EXPECT_EQ(tblt::term_to_shallow_string(conj), "(`and` _ _)");
  EXPECT_EQ(tblt::term_to_string(conj), "(`and` (`and` p q) p)");
  EXPECT_EQ(tblt::term_to_string(tm.make_not(tm.make_leq(sum, sum))),
            "(`not` (`<=_int` (`+_int` x y) (`+_int` x y)))");

  EXPECT_EQ(tm.summary(conj), "(`and` _ _)");
  EXPECT_EQ(tm.summary(x), "x");
  EXPECT_EQ(tm.summary(tm.make_not(conj)), "(`not` (`and` _ _))");

  /* eleven negations: ten levels written, the eleventh shallow */
  Term* chain = p;
  for (int i = 0; i < 11; ++i) chain = tm.make_not(chain);
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "(`not` ";
  expected += "(`not` _)";
  for (int i = 0; i < 10; ++i) expected += ")";
  EXPECT_EQ(tm.summary(chain), expected);
  std::ostringstream deeper;
  tm.write_summary(chain, deeper, 9);
  EXPECT_EQ(deeper.str(), "(`not` (`not` _))");

  /* an if-then-else shows its id and no arguments */
  while (tm.term_store->next_id() < 57) tm.make_fresh_variable(tm.int_type);
  Term* ite = tm.make_term_ite(p, x, y);
  ASSERT_EQ(ite->id, 57u);
  EXPECT_EQ(tm.summary(ite), "(`ite_int`<57> _ _ _)");
  EXPECT_EQ(tm.summary(tm.make_plus(ite, x)), "(`+_int` (`ite_int`<57> _ _ _) x)");

  /* deep terms are written without exhausting the stack */
  Term* deep = p;
  for (int i = 0; i < 200000; ++i) deep = tm.make_not(deep);
  EXPECT_EQ(tblt::term_to_string(deep).size(), 200000 * 8 + 1);
}

}  // namespace
