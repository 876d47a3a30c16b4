/* ADD arrays: word arithmetic over symbolic operands checked against
   integer arithmetic under every assignment, shifts and rotations with
   word and integer amounts, reshaping, and the ADD leaf operations of the
   manager that use the constant operators. */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/core/enc/AddArray.h"
#include "base/core/enc/operators.h"
#include "base/core/enc/tests/enc_ops_env.h"

namespace {

/* Result of reading an array under one assignment. */
struct Read {
  long value;      /* -1 when a bit is a failure */
  int fail_kind;   /* kind of the failure met, -1 when none */
  std::string msg; /* its message */
};

class AddArrayTest : public EncOpsTest {
 protected:
  std::vector<AddVec_ptr> owned;

  void TearDown() override
  {
    for (AddVec_ptr v : owned) AddVec_destroy(dd, v);
    owned.clear();
    EncOpsTest::TearDown();
  }
  AddVec_ptr keep(AddVec_ptr v)
  {
    owned.push_back(v);
    return v;
  }
  /* A word of w variables with indices first .. first + w - 1 (bit 0 at
     the first index). */
  AddVec_ptr var_word(int first, int w)
  {
    AddVec_ptr v = AddVec_create(w);
    for (int i = 0; i < w; i++) AddVec_set_n(v, i, add_new_var_with_index(dd, first + i));
    return keep(v);
  }
  AddVec_ptr const_word(unsigned value, int w) { return keep(AddVec_from_word_number(dd, word_number(value, w))); }
  AddVec_ptr int_leaf(int n) { return keep(AddVec_from_add(add_leaf(dd, num(n)))); }

  node_ptr leaf_under(add_ptr f, unsigned assignment)
  {
    while (!add_is_leaf(f)) {
      f = (assignment >> add_index(dd, f)) & 1 ? add_then(dd, f) : add_else(dd, f);
    }
    return add_get_leaf(dd, f);
  }
  Read read(AddVec_ptr v, unsigned assignment)
  {
    Read r{0, -1, ""};
    for (int i = AddVec_get_size(v) - 1; i >= 0; i--) {
      node_ptr leaf = leaf_under(AddVec_get_n(v, i), assignment);
      if (node_is_failure(leaf)) {
        r.value = -1;
        r.fail_kind = ErrorMgr_failure_get_kind(errmgr(), leaf);
        r.msg = failure_message(leaf);
        return r;
      }
      EXPECT_TRUE(leaf == T || leaf == F);
      r.value = (r.value << 1) | (leaf == T ? 1 : 0);
    }
    return r;
  }
  static int sext(unsigned v, int w) { return (v >> (w - 1)) & 1 ? (int)v - (1 << w) : (int)v; }
};

using VecOp = std::function<AddVec_ptr(DDMgr_ptr, AddVec_ptr, AddVec_ptr)>;

TEST_F(AddArrayTest, BinaryWordOperationsAgreeWithIntegersUnderEveryAssignment)
{
  for (int w : {3, 4}) {
    const unsigned mask = (1u << w) - 1;
    AddVec_ptr a = var_word(0, w), b = var_word(w, w);
    /* expected(x, y) -> value, or -1 for a division by zero. */
    struct Case {
      const char* name;
      VecOp op;
      std::function<long(unsigned, unsigned)> expected;
    };
    auto sx = [w](unsigned v) { return sext(v, w); };
    const std::vector<Case> cases = {
        {"plus", AddVec_word_plus, [&](unsigned x, unsigned y) { return (x + y) & mask; }},
        {"minus", AddVec_word_minus, [&](unsigned x, unsigned y) { return (x - y) & mask; }},
        {"times", AddVec_word_times, [&](unsigned x, unsigned y) { return (x * y) & mask; }},
        {"udiv", AddVec_word_unsigned_divide, [&](unsigned x, unsigned y) { return y ? (long)(x / y) : -1; }},
        {"umod", AddVec_word_unsigned_mod, [&](unsigned x, unsigned y) { return y ? (long)(x % y) : -1; }},
        {"sdiv", AddVec_word_signed_divide,
         [&](unsigned x, unsigned y) { return y ? (long)((unsigned)(sx(x) / sx(y)) & mask) : -1; }},
        {"smod", AddVec_word_signed_mod,
         [&](unsigned x, unsigned y) { return y ? (long)((unsigned)(sx(x) % sx(y)) & mask) : -1; }},
        {"eq", AddVec_word_equal, [&](unsigned x, unsigned y) { return x == y; }},
        {"neq", AddVec_word_not_equal, [&](unsigned x, unsigned y) { return x != y; }},
        {"ult", AddVec_word_unsigned_less, [&](unsigned x, unsigned y) { return x < y; }},
        {"ule", AddVec_word_unsigned_less_equal, [&](unsigned x, unsigned y) { return x <= y; }},
        {"ugt", AddVec_word_unsigned_greater, [&](unsigned x, unsigned y) { return x > y; }},
        {"uge", AddVec_word_unsigned_greater_equal, [&](unsigned x, unsigned y) { return x >= y; }},
        {"slt", AddVec_word_signed_less, [&](unsigned x, unsigned y) { return sx(x) < sx(y); }},
        {"sle", AddVec_word_signed_less_equal, [&](unsigned x, unsigned y) { return sx(x) <= sx(y); }},
        {"sgt", AddVec_word_signed_greater, [&](unsigned x, unsigned y) { return sx(x) > sx(y); }},
        {"sge", AddVec_word_signed_greater_equal, [&](unsigned x, unsigned y) { return sx(x) >= sx(y); }},
        {"concat", AddVec_word_concatenate, [&](unsigned x, unsigned y) { return (long)((x << w) | y); }},
    };
    for (const Case& c : cases) {
      AddVec_ptr r = keep(c.op(dd, a, b));
      for (unsigned asg = 0; asg < (1u << (2 * w)); asg++) {
        const unsigned x = asg & mask, y = asg >> w;
        const long want = c.expected(x, y);
        const Read got = read(r, asg);
        if (want < 0) {
          EXPECT_EQ(got.fail_kind, 0) << c.name << " " << x << "," << y;
          EXPECT_EQ(got.msg, "Division by zero");
        }
        else {
          EXPECT_EQ(got.value, want) << c.name << " w=" << w << " " << x << "," << y;
        }
      }
    }
    AddVec_ptr neg = keep(AddVec_word_unary_minus(dd, a));
    for (unsigned x = 0; x <= mask; x++) EXPECT_EQ(read(neg, x).value, (long)((0u - x) & mask));
  }
}

TEST_F(AddArrayTest, OperandsKeepTheirReferences)
{
  AddVec_ptr a = var_word(0, 3), b = var_word(3, 3);
  const int before = dd_get_node_count(dd);
  AddVec_destroy(dd, AddVec_word_signed_divide(dd, a, b));
  AddVec_destroy(dd, AddVec_word_left_shift(dd, a, b));
  AddVec_destroy(dd, AddVec_word_signed_less(dd, a, b));
  /* The operands are unchanged and still usable. */
  EXPECT_GE(dd_get_node_count(dd), before);
  AddVec_ptr d = keep(AddVec_duplicate(a));
  for (int i = 0; i < 3; i++) EXPECT_EQ(AddVec_get_n(d, i), AddVec_get_n(a, i));
  EXPECT_EQ(AddVec_get_node_count(dd, a), 3 * 3);
}

TEST_F(AddArrayTest, ShiftsAndRotationsWithWordAmounts)
{
  const int w = 4;
  AddVec_ptr a = var_word(0, w);
  for (int c : {2, 3}) {
    AddVec_ptr amt = var_word(w, c);
    struct Case {
      const char* name;
      VecOp op;
      std::function<long(unsigned, unsigned)> expected; /* -1: out of range */
      const char* msg;
    };
    const std::vector<Case> cases = {
        {"lshift", AddVec_word_left_shift,
         [](unsigned x, unsigned n) { return n <= 4 ? (long)((x << n) & 15) : -1; },
         "Right operand of left-shift is out of range"},
        {"urshift", AddVec_word_unsigned_right_shift,
         [](unsigned x, unsigned n) { return n <= 4 ? (long)(x >> n) : -1; },
         "Right operand of right-shift is out of range"},
        {"srshift", AddVec_word_signed_right_shift,
         [](unsigned x, unsigned n) { return n <= 4 ? (long)((unsigned)(sext(x, 4) >> std::min(n, 3u)) & 15) : -1; },
         "Right operand of right-shift is out of range"},
        {"lrotate", AddVec_word_left_rotate,
         [](unsigned x, unsigned n) { return n <= 4 ? (long)(((x << (n % 4)) | (x >> ((4 - n % 4) % 4))) & 15) : -1; },
         "Right operand of rotate operation is out of range"},
        {"rrotate", AddVec_word_right_rotate,
         [](unsigned x, unsigned n) { return n <= 4 ? (long)(((x >> (n % 4)) | (x << ((4 - n % 4) % 4))) & 15) : -1; },
         "Right operand of rotate operation is out of range"},
    };
    for (const Case& k : cases) {
      AddVec_ptr r = keep(k.op(dd, a, amt));
      for (unsigned asg = 0; asg < (1u << (w + c)); asg++) {
        const unsigned x = asg & 15, n = asg >> w;
        const long want = k.expected(x, n);
        const Read got = read(r, asg);
        if (want < 0) {
          EXPECT_EQ(got.fail_kind, 3) << k.name << " c=" << c << " n=" << n;
          EXPECT_EQ(got.msg, k.msg);
        }
        else {
          EXPECT_EQ(got.value, want) << k.name << " c=" << c << " x=" << x << " n=" << n;
        }
      }
    }
  }
}

TEST_F(AddArrayTest, ShiftsAndRotationsWithIntegerAmounts)
{
  AddVec_ptr one = const_word(1, 4), eight = const_word(8, 4);
  struct Case {
    const char* name;
    VecOp op;
    AddVec_ptr value;
    int amount;
    long expected; /* -1: failure of kind 3 */
  };
  const std::vector<Case> cases = {
      {"lshift by 4", AddVec_word_left_shift, one, 4, 0},
      {"lshift by 5", AddVec_word_left_shift, one, 5, -1},
      {"lshift by -1", AddVec_word_left_shift, one, -1, -1},
      {"lshift by 2", AddVec_word_left_shift, one, 2, 4},
      {"srshift 1000 by 1", AddVec_word_signed_right_shift, eight, 1, 0xC},
      {"urshift 1000 by 1", AddVec_word_unsigned_right_shift, eight, 1, 0x4},
      {"srshift 1000 by 4", AddVec_word_signed_right_shift, eight, 4, 0xF},
      {"lrotate by 1", AddVec_word_left_rotate, one, 1, 2},
      {"lrotate by 4", AddVec_word_left_rotate, one, 4, 1},
      {"lrotate by 5", AddVec_word_left_rotate, one, 5, -1},
      {"rrotate by 1", AddVec_word_right_rotate, one, 1, 8},
      {"rrotate by -1", AddVec_word_right_rotate, one, -1, -1},
  };
  for (const Case& c : cases) {
    AddVec_ptr r = keep(c.op(dd, c.value, int_leaf(c.amount)));
    const Read got = read(r, 0);
    if (c.expected < 0) EXPECT_EQ(got.fail_kind, 3) << c.name;
    else EXPECT_EQ(got.value, c.expected) << c.name;
  }
}

TEST_F(AddArrayTest, ReshapingOperations)
{
  AddVec_ptr v0110 = const_word(6, 4), v10 = const_word(2, 2);
  AddVec_ptr range = keep(AddVec_from_add(add_leaf(dd, NodeMgr_find_node(nm, RANGE, num(2), num(1)))));
  struct Case {
    const char* name;
    AddVec_ptr result;
    int size;
    long value;
  };
  const std::vector<Case> cases = {
      {"signed resize down", keep(AddVec_word_signed_resize(dd, v0110, int_leaf(2))), 2, 0},
      {"unsigned resize down", keep(AddVec_word_unsigned_resize(dd, v0110, int_leaf(2))), 2, 2},
      {"signed resize up", keep(AddVec_word_signed_resize(dd, v10, int_leaf(4))), 4, 0xE},
      {"unsigned resize up", keep(AddVec_word_unsigned_resize(dd, v10, int_leaf(4))), 4, 2},
      {"same size", keep(AddVec_word_signed_resize(dd, v10, int_leaf(2))), 2, 2},
      {"signed extend", keep(AddVec_word_signed_extend(dd, v10, int_leaf(2))), 4, 0xE},
      {"unsigned extend", keep(AddVec_word_unsigned_extend(dd, v10, int_leaf(2))), 4, 2},
      {"bit select [2:1]", keep(AddVec_word_bit_select(dd, v0110, range)), 2, 3},
      {"concatenate 11 00", keep(AddVec_word_concatenate(dd, const_word(3, 2), const_word(0, 2))), 4, 0xC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddVec_get_size(c.result), c.size) << c.name;
    EXPECT_EQ(read(c.result, 0).value, c.value) << c.name;
  }
}

TEST_F(AddArrayTest, IfThenElseTakesScalarBranchesForEveryBit)
{
  AddVec_ptr cond = var_word(0, 1);
  AddVec_ptr w = const_word(5, 3);
  AddVec_ptr fail = keep(AddVec_from_add(add_leaf(dd, failure("case", 1))));
  AddVec_ptr r = keep(AddVec_ifthenelse(dd, cond, w, fail));
  EXPECT_EQ(AddVec_get_size(r), 3);
  EXPECT_EQ(read(r, 1).value, 5);
  EXPECT_EQ(read(r, 0).fail_kind, 1);
  AddVec_ptr s = keep(AddVec_ifthenelse(dd, cond, fail, w));
  EXPECT_EQ(AddVec_get_size(s), 3);
  EXPECT_EQ(read(s, 0).value, 5);
  add_ptr any = AddVec_any_bit(dd, w), all = AddVec_all_bits(dd, w);
  EXPECT_TRUE(add_is_true(dd, any));
  EXPECT_TRUE(add_is_false(dd, all));
  add_free(dd, any);
  add_free(dd, all);
}

TEST_F(AddArrayTest, ConstantAmountsAndRangesMustBeNumbers)
{
  AddVec_ptr a = var_word(0, 2);
  EXPECT_NE(reported([&] { AddVec_destroy(dd, AddVec_word_unsigned_extend(dd, a, a)); })
                .find("a constant number is required"),
            std::string::npos);
}

TEST_F(AddArrayTest, ManagerLeafOperationsUseTheConstantOperators)
{
  add_ptr x = add_new_var_with_index(dd, 0);
  add_ptr y = add_new_var_with_index(dd, 1);
  add_ptr three = add_leaf(dd, num(3)), five = add_leaf(dd, num(5)), one = add_leaf(dd, num(1));
  add_ptr inner = add_ifthenelse(dd, y, one, five);
  add_ptr f = add_ifthenelse(dd, x, three, inner); /* x ? 3 : (y ? 1 : 5) */
  bdd_ptr cube_x = bdd_new_var_with_index(dd, 0);
  bdd_ptr cube_xy = bdd_new_var_with_index(dd, 1);
  bdd_and_accumulate(dd, &cube_xy, cube_x);
  add_ptr sx = add_exist_abstract(dd, f, cube_x);
  EXPECT_EQ(leaf_under(sx, 0), num(8));
  EXPECT_EQ(leaf_under(sx, 2), num(4));
  add_ptr sxy = add_exist_abstract(dd, f, cube_xy);
  ASSERT_TRUE(add_is_leaf(sxy));
  EXPECT_EQ(add_get_leaf(dd, sxy), num(12));
  bdd_ptr gt = add_to_bdd_greater_than(dd, f, 2); /* x | !y */
  for (unsigned a = 0; a < 4; a++) {
    int values[2] = {(int)(a & 1), (int)(a >> 1)};
    EXPECT_EQ(bdd_eval(dd, gt, values), (a & 1) || !(a >> 1)) << a;
  }
  for (add_ptr g : {x, y, three, five, one, inner, f, sx, sxy}) add_free(dd, g);
  for (bdd_ptr g : {cube_x, cube_xy, gt}) bdd_free(dd, g);
}

}  // namespace
