/* Fixture of the booleaniser tests: a model read, flattened and encoded
   (boolean and BDD encodings over the layer "model"), expressions parsed
   in the model's top context, and the BDD of an expression as the oracle
   of its booleanised form. */
#ifndef TESK_BASE_CORE_COMPILE_BOOL_TESTS_BOOLEANIZE_ENV_H
#define TESK_BASE_CORE_COMPILE_BOOL_TESTS_BOOLEANIZE_ENV_H

#include <string>

#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/dd/dd.h"
#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/enc.h"

class BooleanizeTest : public CompileModelTest {
 protected:
  BoolEnc_ptr bool_enc = nullptr;
  BddEnc_ptr enc = nullptr;

  void SetUp() override
  {
    CompileModelTest::SetUp();
    bring_up_core<CorePart::Enc>();
  }

  /* Reads, flattens and encodes the model. */
  void encode(const std::string& model)
  {
    ASSERT_TRUE(flatten_into_env(model)) << take_err();
    enc = encode_layer("model");
    bool_enc = BoolEnc_get(env);
  }

  node_ptr bexpr(const char* text) { return Compile_expr_to_bexpr(enc, expr(text)); }

  /* Whether both expressions have the same BDD (false, with the error
     added to the test's record, when one has none). */
  bool same_bdd(node_ptr a, node_ptr b)
  {
    bdd_ptr x = nullptr;
    bdd_ptr y = nullptr;
    const bool evaluated = !fails([&] {
      x = BddEnc_expr_to_bdd(enc, a, Nil);
      y = BddEnc_expr_to_bdd(enc, b, Nil);
    });
    const bool same = evaluated && x == y;
    if (!evaluated) ADD_FAILURE() << "no BDD: " << take_err();
    if (x != nullptr) bdd_free(dd, x);
    if (y != nullptr) bdd_free(dd, y);
    return same;
  }

  /* A leaf of a boolean form: a boolean variable or bit, maybe primed. */
  bool is_boolean_leaf(node_ptr e)
  {
    if (node_get_type(e) == NEXT) e = node_get_left(e);
    if (node_get_type(e) == BIT) return true;
    return SymbTable_is_symbol_var(st, e) && SymbType_is_boolean(SymbTable_get_var_type(st, e));
  }

  /* Whether e is made of boolean connectives, conditionals and boolean
     leaves only (a word: every bit is). */
  bool is_boolean_form(node_ptr e)
  {
    if (e == Nil) return true;
    switch (node_get_type(e)) {
      case TRUEEXP:
      case FALSEEXP:
      case FAILURE:
        return true;
      case NOT:
        return is_boolean_form(node_get_left(e));
      case AND:
      case OR:
      case IFF:
      case XOR:
      case XNOR:
      case IMPLIES:
      case CASE:
      case IFTHENELSE:
      case COLON:
      case CONS:
      case UNSIGNED_WORD:
        return is_boolean_form(node_get_left(e)) &&
               (node_get_type(e) == UNSIGNED_WORD || is_boolean_form(node_get_right(e)));
      default:
        return is_boolean_leaf(e);
    }
  }

  static bool contains_failure(node_ptr e)
  {
    if (e == Nil) return false;
    if (node_get_type(e) == FAILURE) return true;
    switch (node_get_type(e)) {
      case NUMBER:
      case ATOM:
      case BIT:
      case NUMBER_UNSIGNED_WORD:
      case NUMBER_SIGNED_WORD:
        return false;
      default:
        break;
    }
    return contains_failure(node_get_left(e)) || contains_failure(node_get_right(e));
  }

  node_ptr bit(const char* name, int i) { return n(BIT, var(name), NODE_FROM_INT(i)); }

  WordNumberMgr_ptr words() { return WordNumberMgr_get(env); }
  node_ptr uw(uint64_t value, int width)
  {
    return n(NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(words(), value, width)));
  }
  node_ptr sw(int64_t value, int width)
  {
    return n(NUMBER_SIGNED_WORD,
             NODE_PTR(WordNumberMgr_signed_integer_to_word_number(words(), value, width)));
  }
  node_ptr T() { return ExprMgr_true(em); }
  node_ptr F() { return ExprMgr_false(em); }
};

#endif
