/* Evaluation of expressions by the BDD encoding: a table of expressions over
   a small model (a boolean, an enumeration and a 3-bit word) checked
   against direct evaluation under every assignment, and the special cases
   of the evaluation. */
#include <functional>
#include <string>
#include <vector>

#include "base/core/enc/bdd/BddEnc_eval.h"
#include "base/core/enc/tests/enc_env.h"

namespace {

class BddEncEvalTest : public SmallModelEncTest {
 protected:
  /* Runs body, which must end with a reported error; the error text. */
  template <typename Body>
  std::string reported(Body body)
  {
    take_err();
    EXPECT_FALSE(ErrorMgr_guard(errmgr(), body));
    return take_err();
  }
  /* The BDD of one assignment of the model's variables. */
  bdd_ptr point(bool bv, int ev, unsigned wv)
  {
    node_ptr cond = n(AND, bv ? b : n(NOT, b), n(AND, eq(e, num(ev)), eq(w, uw(wv, 3))));
    return BddEnc_expr_to_bdd(bdd_enc(), cond, Nil);
  }
};

TEST_F(BddEncEvalTest, ExpressionsAgreeWithDirectEvaluation)
{
  struct Case {
    const char* name;
    node_ptr expr;
    std::function<bool(bool, int, unsigned)> truth;
  };
  const std::vector<Case> cases = {
      {"b", b, [](bool bv, int, unsigned) { return bv; }},
      {"!b & e = 1", n(AND, n(NOT, b), eq(e, num(1))), [](bool bv, int ev, unsigned) { return !bv && ev == 1; }},
      {"e + 1 = 2", eq(n(PLUS, e, num(1)), num(2)), [](bool, int ev, unsigned) { return ev + 1 == 2; }},
      {"e < 2 | b", n(OR, n(LT, e, num(2)), b), [](bool bv, int ev, unsigned) { return ev < 2 || bv; }},
      {"e mod 2 = 0", eq(n(MOD, e, num(2)), num(0)), [](bool, int ev, unsigned) { return ev % 2 == 0; }},
      {"b xor e = 2", n(XOR, b, eq(e, num(2))), [](bool bv, int ev, unsigned) { return bv != (ev == 2); }},
      {"w + 3 = 1", eq(n(PLUS, w, uw(3, 3)), uw(1, 3)), [](bool, int, unsigned wv) { return ((wv + 3) & 7) == 1; }},
      {"w > 5", n(GT, w, uw(5, 3)), [](bool, int, unsigned wv) { return wv > 5; }},
      {"w * 3 = 6", eq(n(TIMES, w, uw(3, 3)), uw(6, 3)), [](bool, int, unsigned wv) { return ((wv * 3) & 7) == 6; }},
      {"w != e-as-word", n(NOTEQUAL, w, uw(2, 3)), [](bool, int, unsigned wv) { return wv != 2; }},
      {"b ? e = 0 : w = 7", n(IFTHENELSE, n(COLON, b, eq(e, num(0))), eq(w, uw(7, 3))),
       [](bool bv, int ev, unsigned wv) { return bv ? ev == 0 : wv == 7; }},
      {"e in {1, 2}", n(SETIN, e, n(UNION, num(1), num(2))), [](bool, int ev, unsigned) { return ev == 1 || ev == 2; }},
      {"b -> w < 2", n(IMPLIES, b, n(LT, w, uw(2, 3))), [](bool bv, int, unsigned wv) { return !bv || wv < 2; }},
      {"toint(w) = e + 4", eq(n(CAST_TOINT, w, Nil), n(PLUS, e, num(4))),
       [](bool, int ev, unsigned wv) { return (int)wv == ev + 4; }},
  };
  for (const Case& c : cases) {
    bdd_ptr f = BddEnc_expr_to_bdd(bdd_enc(), c.expr, Nil);
    for (int bv = 0; bv < 2; bv++) {
      for (int ev = 0; ev < 3; ev++) {
        for (unsigned wv = 0; wv < 8; wv++) {
          bdd_ptr p = point(bv, ev, wv);
          EXPECT_FALSE(bdd_is_false(dd, p));
          EXPECT_EQ(bdd_intersects(dd, p, f) != 0, c.truth(bv, ev, wv)) << c.name << " b=" << bv << " e=" << ev
                                                                          << " w=" << wv;
          bdd_free(dd, p);
        }
      }
    }
    bdd_free(dd, f);
  }
}

TEST_F(BddEncEvalTest, ScalarResultsAndConstants)
{
  BddEnc_ptr enc = bdd_enc();
  /* A range is one leaf holding the list of its numbers. */
  add_ptr r = BddEnc_expr_to_add(enc, n(TWODOTS, num(1), num(3)), Nil);
  ASSERT_TRUE(add_is_leaf(r));
  EXPECT_EQ(add_get_leaf(dd, r), n(CONS, num(1), n(CONS, num(2), n(CONS, num(3), Nil))));
  add_free(dd, r);
  EXPECT_NE(reported([&] { add_free(dd, BddEnc_expr_to_add(enc, n(TWODOTS, num(3), num(1)), Nil)); })
                .find("empty range: 3..1"),
            std::string::npos);
  EXPECT_EQ(BddEnc_eval_num(enc, n(PLUS, num(2), num(5)), Nil), 7);
  EXPECT_NE(reported([&] { BddEnc_eval_num(enc, T(), Nil); }).find("BddEnc_eval_num: numeric constant required"),
            std::string::npos);
  const std::string err = reported([&] { BddEnc_eval_num(enc, e, Nil); });
  EXPECT_NE(err.find("constant required"), std::string::npos);
  EXPECT_NE(err.find("BddEnc_eval_num: an error occurred during evaluation."), std::string::npos);
  EXPECT_FALSE(enc->enforce_constant);
  add_ptr c = BddEnc_eval_constant(enc, n(TIMES, num(3), num(4)), Nil);
  EXPECT_EQ(add_get_leaf(dd, c), num(12));
  add_free(dd, c);
  EXPECT_NE(reported([&] { bdd_free(dd, BddEnc_expr_to_bdd(enc, n(PLUS, e, num(1)), Nil)); })
                .find("BddEnc_expr_to_bdd: cannot convert non-propositional expression"),
            std::string::npos);
}

TEST_F(BddEncEvalTest, ShortCutsAndNext)
{
  BddEnc_ptr enc = bdd_enc();
  /* The undefined name on the other side is never evaluated. */
  node_ptr undefined = var("nowhere");
  add_ptr a = BddEnc_expr_to_add(enc, n(AND, undefined, F()), Nil);
  EXPECT_TRUE(add_is_false(dd, a));
  add_free(dd, a);
  add_ptr o = BddEnc_expr_to_add(enc, n(OR, T(), undefined), Nil);
  EXPECT_TRUE(add_is_true(dd, o));
  add_free(dd, o);
  EXPECT_NE(reported([&] { add_free(dd, BddEnc_expr_to_add(enc, n(AND, T(), undefined), Nil)); })
                .find("undefined"),
            std::string::npos);
  /* next(b) is the next-state variable; next of a conjunction is renamed. */
  add_ptr nb = BddEnc_expr_to_add(enc, next(b), Nil);
  EXPECT_EQ(add_index(dd, nb), BddEnc_lookup_var_index(enc, next(b)));
  add_ptr conj = BddEnc_expr_to_add(enc, next(n(AND, b, eq(w, uw(0, 3)))), Nil);
  add_ptr sup = add_support(dd, conj);
  add_ptr state_cube = BddEnc_expr_to_add(enc, b, Nil);
  add_ptr rest = add_cube_diff(dd, state_cube, sup);
  EXPECT_EQ(rest, state_cube); /* no current-state variable left */
  for (add_ptr x : {nb, conj, sup, state_cube, rest}) add_free(dd, x);
}

TEST_F(BddEncEvalTest, AssignmentsOfEnumerationsAreRangeChecked)
{
  BddEnc_ptr enc = bdd_enc();
  bdd_ptr f = BddEnc_expr_to_bdd(enc, n(EQDEF, e, n(UNION, num(1), num(2))), Nil);
  for (int ev = 0; ev < 3; ev++) {
    bdd_ptr p = BddEnc_expr_to_bdd(enc, eq(e, num(ev)), Nil);
    EXPECT_EQ(bdd_intersects(dd, p, f) != 0, ev == 1 || ev == 2) << ev;
    bdd_free(dd, p);
  }
  bdd_free(dd, f);
  EXPECT_NE(reported([&] { bdd_free(dd, BddEnc_expr_to_bdd(enc, n(EQDEF, e, num(5)), Nil)); })
                .find("cannot assign value 5 to variable e"),
            std::string::npos);
}

TEST_F(BddEncEvalTest, MasksAndCubes)
{
  BddEnc_ptr enc = bdd_enc();
  /* The enumeration of three values has a fourth bit pattern outside the
     mask. */
  bdd_ptr mask = BddEnc_get_state_frozen_mask_bdd(enc);
  bdd_ptr cube = BddEnc_get_state_cube(enc);
  const int nvars = bdd_size(dd, cube) - 1;
  EXPECT_EQ(bdd_count_minterm(dd, mask, nvars), 2.0 * 3 * 8);
  bdd_ptr vars = BddEnc_get_layer_vars_cube(enc, SymbTable_get_layer(st, "model"), BDD_ENC_CUBE_CURRENT);
  bdd_ptr all = BddEnc_get_layer_vars_cube(enc, SymbTable_get_layer(st, "model"),
                                           BDD_ENC_CUBE_CURRENT | BDD_ENC_CUBE_NEXT);
  EXPECT_EQ(bdd_size(dd, vars), 2);           /* b alone: its bits are elsewhere */
  Set_t syms = Set_add_member(Set_add_member(Set_make_empty(), e), w);
  bdd_ptr ew = BddEnc_get_vars_cube(enc, syms, BDD_ENC_CUBE_CURRENT);
  EXPECT_EQ(bdd_size(dd, ew), nvars - 1 + 1);  /* every current bit but b's */
  add_ptr ew_add = bdd_to_add(dd, ew);
  EXPECT_TRUE(BddEnc_expr_depends_on_cube(enc, n(GT, w, uw(1, 3)), ew_add));
  EXPECT_FALSE(BddEnc_expr_depends_on_cube(enc, b, ew_add));
  Set_release(syms);
  add_free(dd, ew_add);
  for (bdd_ptr x : {mask, cube, vars, all, ew}) bdd_free(dd, x);
}

TEST_F(BddEncEvalTest, CachingOffEvaluatesAgain)
{
  unset_enable_sexp2bdd_caching(opts());
  BddEnc_ptr enc = bdd_enc();
  node_ptr expr = n(LT, e, num(2));
  bdd_ptr f1 = BddEnc_expr_to_bdd(enc, expr, Nil);
  bdd_ptr f2 = BddEnc_expr_to_bdd(enc, expr, Nil);
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(BddEncCache_get_result(enc->eval_cache, n(CONTEXT, Nil, expr)), nullptr);
  bdd_free(dd, f1);
  bdd_free(dd, f2);
}

TEST_F(BddEncEvalTest, DumpsNameVariablesAndLabelBits)
{
  BddEnc_ptr enc = bdd_enc();
  auto dump = [&](node_ptr expr, int format, int* result) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* fp = open_memstream(&buf, &len);
    *result = BddEnc_dump_expr(enc, n(CONS, expr, Nil), "f", format, fp);
    fclose(fp);
    std::string s(buf, len);
    free(buf);
    return s;
  };
  int r = -1;
  const std::string word = dump(n(PLUS, w, uw(1, 3)), 1, &r);
  EXPECT_EQ(r, 0);
  for (const char* label : {"\"  f[0]  \"", "\"  f[1]  \"", "\"  f[2]  \""}) {
    EXPECT_NE(word.find(label), std::string::npos) << label;
  }
  EXPECT_NE(word.find("\" w.0 \""), std::string::npos) << word;
  const std::string boolean = dump(n(AND, b, eq(e, num(1))), 2, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(boolean.rfind("[l(\"f\",n(\"root\",[a(\"OBJECT\",\"f\")]", 0), 0u);
  EXPECT_NE(boolean.find("a(\"OBJECT\",\"b\")"), std::string::npos);
  take_err();
  dump(n(PLUS, b, num(1)), 1, &r);
  EXPECT_EQ(r, 1);
  EXPECT_NE(take_err().find("Type of expression is not correct\n"), std::string::npos);
}

}  // namespace
