#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/WordNumber.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/WordNumberValue.h"

namespace {

const char* const kInvalidCode = "reached invalid code";

/* Hexadecimal constant text of the given width. */
std::string H(int width, const std::string& digits)
{
  return "0uh" + std::to_string(width) + "_" + digits;
}

std::string Fs(size_t n) { return std::string(n, 'F'); }

/* 2^299 and 2^300 - 1 in hexadecimal and in decimal */
const std::string kTop300 = "8" + std::string(74, '0');
const std::string kAll300 = Fs(75);
const std::string kDec2pow299 =
    "1018517988167243043134222844204689080525734196832968125318070224677190649881668353091698688";
const std::string kDec2pow300m1 =
    "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397375";

typedef WordNumber_ptr (*BinaryOp)(WordNumberMgr_ptr, WordNumber_ptr, WordNumber_ptr);
typedef WordNumber_ptr (*UnaryOp)(WordNumberMgr_ptr, WordNumber_ptr);
typedef WordNumber_ptr (*CountOp)(WordNumberMgr_ptr, WordNumber_ptr, int);

struct BinaryCase {
  const char* name;
  BinaryOp op;
  std::string a, b, expected;
};

struct CountCase {
  const char* name;
  CountOp op;
  std::string a;
  int n;
  std::string expected;
};

class WordNumberTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    env = KavloEnv_create();
    words_pkg_init(env);
    mgr = WordNumberMgr_get(env);
    ASSERT_NE(mgr, nullptr);
  }

  void TearDown() override
  {
    words_pkg_quit(env);
    EXPECT_EQ(WordNumberMgr_get(env), nullptr);
    KavloEnv_destroy(env);
  }

  /* The word a constant text denotes; fails the test when it is refused. */
  WordNumber_ptr W(const std::string& text)
  {
    const char* err = nullptr;
    WordNumber_ptr w = WordNumberMgr_parsed_string_to_word_number(mgr, text.c_str(), &err);
    EXPECT_NE(w, nullptr) << text << ": " << (err ? err : "(no error text)");
    return w;
  }

  /* The error text of a refused constant ("" when it was accepted). */
  std::string ParseError(const std::string& text)
  {
    const char* err = nullptr;
    WordNumber_ptr w = WordNumberMgr_parsed_string_to_word_number(mgr, text.c_str(), &err);
    if (w != nullptr) return "";
    EXPECT_NE(err, nullptr) << text;
    return err ? err : "(no error text)";
  }

  std::string Text(WordNumber_ptr w, int base, bool is_signed)
  {
    return WordNumber_to_based_string(w, base, is_signed);
  }

  /* Each case gives the constant that the operation must yield. */
  void RunBinaryCases(const std::vector<BinaryCase>& cases)
  {
    for (const BinaryCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + c.a + " " + c.b);
      ExpectWord(c.op(mgr, W(c.a), W(c.b)), c.expected);
    }
  }

  void RunCountCases(const std::vector<CountCase>& cases)
  {
    for (const CountCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + c.a + " by " + std::to_string(c.n));
      ExpectWord(c.op(mgr, W(c.a), c.n), c.expected);
    }
  }

  /* The word is the unique word of the expected constant. */
  void ExpectWord(WordNumber_ptr got, const std::string& expected)
  {
    WordNumber_ptr want = W(expected);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Text(got, 16, false), Text(want, 16, false));
    EXPECT_EQ(got, want);
  }

  KavloEnv_ptr env = nullptr;
  WordNumberMgr_ptr mgr = nullptr;
};

/* ------------------------------------------------------- parse and print */

struct PrintCase {
  std::string constant;
  int width;
  std::string hex, bin, oct, udec, sdec;
};

TEST_F(WordNumberTest, ParsesAndPrintsInEveryBase)
{
  const std::vector<PrintCase> cases = {
      {"0ud8_251", 8, "0uh8_FB", "0ub8_11111011", "0uo8_373", "0ud8_251", "-0sd8_5"},
      {"0ud8_0", 8, "0uh8_0", "0ub8_0", "0uo8_0", "0ud8_0", "0sd8_0"},
      {"0sd8_123", 8, "0uh8_7B", "0ub8_1111011", "0uo8_173", "0ud8_123", "0sd8_123"},
      {"0sd8_128", 8, "0uh8_80", "0ub8_10000000", "0uo8_200", "0ud8_128", "-0sd8_128"},
      {"0ub1_1", 1, "0uh1_1", "0ub1_1", "0uo1_1", "0ud1_1", "-0sd1_1"},
      {"0ub1_0", 1, "0uh1_0", "0ub1_0", "0uo1_0", "0ud1_0", "0sd1_0"},
      {"0ud32_4294967295", 32, "0uh32_FFFFFFFF", "0ub32_" + std::string(32, '1'),
       "0uo32_37777777777", "0ud32_4294967295", "-0sd32_1"},
      {"0sd32_2147483648", 32, "0uh32_80000000", "0ub32_1" + std::string(31, '0'),
       "0uo32_20000000000", "0ud32_2147483648", "-0sd32_2147483648"},
      {"0uh64_FFFFFFFFFFFFFFFF", 64, "0uh64_FFFFFFFFFFFFFFFF", "0ub64_" + std::string(64, '1'),
       "0uo64_1777777777777777777777", "0ud64_18446744073709551615", "-0sd64_1"},
      {"0sd64_9223372036854775808", 64, "0uh64_8000000000000000",
       "0ub64_1" + std::string(63, '0'), "0uo64_1000000000000000000000",
       "0ud64_9223372036854775808", "-0sd64_9223372036854775808"},
      {"0ud64_9223372036854775807", 64, "0uh64_7FFFFFFFFFFFFFFF", "0ub64_" + std::string(63, '1'),
       "0uo64_777777777777777777777", "0ud64_9223372036854775807",
       "0sd64_9223372036854775807"},
      {"0uh65_1FFFFFFFFFFFFFFFF", 65, "0uh65_1FFFFFFFFFFFFFFFF", "0ub65_" + std::string(65, '1'),
       "0uo65_3777777777777777777777", "0ud65_36893488147419103231", "-0sd65_1"},
      {"0uh65_10000000000000000", 65, "0uh65_10000000000000000",
       "0ub65_1" + std::string(64, '0'), "0uo65_2000000000000000000000",
       "0ud65_18446744073709551616", "-0sd65_18446744073709551616"},
      {H(300, kAll300), 300, H(300, kAll300), "0ub300_" + std::string(300, '1'),
       "0uo300_" + std::string(100, '7'), "0ud300_" + kDec2pow300m1, "-0sd300_1"},
      {"0sd300_" + kDec2pow299, 300, H(300, kTop300), "0ub300_1" + std::string(299, '0'),
       "0uo300_4" + std::string(99, '0'), "0ud300_" + kDec2pow299, "-0sd300_" + kDec2pow299},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.constant);
    WordNumber_ptr w = W(c.constant);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WordNumber_get_width(w), c.width);
    EXPECT_EQ(Text(w, 16, false), c.hex);
    EXPECT_EQ(Text(w, 2, false), c.bin);
    EXPECT_EQ(Text(w, 8, false), c.oct);
    EXPECT_EQ(Text(w, 10, false), c.udec);
    EXPECT_EQ(Text(w, 10, true), c.sdec);
    /* the signed flag only changes the letter in the non-decimal bases */
    EXPECT_EQ(Text(w, 16, true), "0s" + c.hex.substr(2));
    /* every unsigned text reads back as the same word */
    for (const std::string& t : {c.hex, c.bin, c.oct, c.udec}) EXPECT_EQ(W(t), w) << t;
  }
}

TEST_F(WordNumberTest, ParsesWidthsFromDigitsAndSeparators)
{
  struct Case {
    const char* constant;
    int width;
    uint64_t value;
  } cases[] = {
      {"0h_FF", 8, 255},  {"0o_17", 6, 15},    {"0b_101", 3, 5},       {"0h_00FF", 16, 255},
      {"0uh_ff", 8, 255}, {"0ub8_1010_1010", 8, 170}, {"0uo6_77", 6, 63}, {"0sh8_FF", 8, 255},
      {"0b_1_0_1", 3, 5},  {"0sd1_1", 1, 1},       {"0ud8_255", 8, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.constant);
    WordNumber_ptr w = W(c.constant);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WordNumber_get_width(w), c.width);
    EXPECT_EQ(WordNumber_get_unsigned_value(w), c.value);
  }
}

TEST_F(WordNumberTest, RefusedConstantsReportTheirError)
{
  const std::string long_binary = "0ub150_1" + std::string(150, '0');
  /* 2 * 10^135 lies between 2^449 and 2^450 */
  const std::string long_signed = "0sd450_2" + std::string(135, '0');
  const struct {
    std::string constant, error;
  } cases[] = {
      {"0d_5", "decimal Word constant without width specifier"},
      {"0ud0_0", "width of a Word constant is out of range 1..2147483647"},
      {"0ud2147483648_1", "width of a Word constant is out of range 1..2147483647"},
      {"0ud-3_1", "width of a Word constant is out of range 1..2147483647"},
      {"0h_", "width of a Word constant is out of range 1..2147483647"},
      {"0ud99999999999999999999_1",
       "overflow or underflow in the width specifier of a Word constant"},
      {"0ub2_111", "value of a Word constant 0ub2_111 is outside of its width"},
      {"0ud8_256", "value of a Word constant 0ud8_256 is outside of its width"},
      {"0uh64_10000000000000000",
       "value of a Word constant 0uh64_10000000000000000 is outside of its width"},
      {"0sd8_129", "value of a decimal Signed Word constant 0sd8_129 is outside of its width"},
      {"0sd1_2", "value of a Word constant 0sd1_2 is outside of its width"},
      {"0sd65_18446744073709551617",
       "value of a decimal Signed Word constant 0sd65_18446744073709551617 is outside of its "
       "width"},
      /* messages longer than a fixed buffer are still given in full */
      {long_binary, "value of a Word constant " + long_binary + " is outside of its width"},
      {long_signed,
       "value of a decimal Signed Word constant " + long_signed + " is outside of its width"},
      /* digits that are not a number in the base */
      {"0ub8_102", "invalid digits in the Word constant 0ub8_102"},
      {"0ud8_", "invalid digits in the Word constant 0ud8_"},
      {"0ud8_-5", "invalid digits in the Word constant 0ud8_-5"},
      {"0uh8_ F", "invalid digits in the Word constant 0uh8_ F"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.constant), c.error) << c.constant;

  /* without a place for the error text the result is still null */
  EXPECT_EQ(WordNumberMgr_parsed_string_to_word_number(mgr, "0ud8_256", nullptr), nullptr);
  EXPECT_EQ(WordNumberMgr_parsed_string_to_word_number(mgr, "0d_5", nullptr), nullptr);
}

TEST_F(WordNumberTest, StringsOfDigits)
{
  ExpectWord(WordNumberMgr_string_to_word_number(mgr, "FF", 16), "0uh8_FF");
  ExpectWord(WordNumberMgr_string_to_word_number(mgr, "00ff", 16), "0uh16_FF");
  ExpectWord(WordNumberMgr_string_to_word_number(mgr, "777", 8), "0uo9_777");
  ExpectWord(WordNumberMgr_string_to_word_number(mgr, "101", 2), "0ub3_101");
  ExpectWord(WordNumberMgr_string_to_word_number(mgr, Fs(75).c_str(), 16), H(300, kAll300));
  EXPECT_EQ(WordNumberMgr_string_to_word_number(mgr, nullptr, 16), nullptr);
  EXPECT_EQ(WordNumberMgr_string_to_word_number(mgr, "", 2), nullptr);
  EXPECT_EQ(WordNumberMgr_string_to_word_number(mgr, "12", 2), nullptr);
  EXPECT_EQ(WordNumberMgr_string_to_word_number(mgr, "1G", 16), nullptr);

  ExpectWord(WordNumberMgr_sized_string_to_word_number(mgr, "255", 10, 16), "0ud16_255");
  ExpectWord(WordNumberMgr_sized_string_to_word_number(mgr, "7f", 16, 7), "0ud7_127");
  EXPECT_EQ(WordNumberMgr_sized_string_to_word_number(mgr, nullptr, 10, 8), nullptr);
  EXPECT_EQ(WordNumberMgr_sized_string_to_word_number(mgr, "1a", 10, 8), nullptr);
}

TEST_F(WordNumberTest, PrintWritesTheText)
{
  char* out = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&out, &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(WordNumber_based_print(f, W("0ud8_251"), 10, true), 7);
  fclose(f);
  EXPECT_STREQ(out, "-0sd8_5");
  free(out);
}

using WordNumberDeathTest = WordNumberTest;

TEST_F(WordNumberDeathTest, ImpossibleCasesStopTheProgram)
{
  WordNumber_ptr w = W("0ud8_5");
  EXPECT_EXIT(WordNumber_to_based_string(w, 3, false), ::testing::ExitedWithCode(4),
              std::string("WordNumber_Internal_value_to_based_string: ") + kInvalidCode);
  EXPECT_EXIT(WordNumberMgr_parsed_string_to_word_number(mgr, "0ux8_1", nullptr),
              ::testing::ExitedWithCode(4),
              std::string("WordNumberMgr_parsed_string_to_word_number: ") + kInvalidCode);
  EXPECT_EXIT(WordNumberMgr_parsed_string_to_word_number(mgr, "0ud8x1", nullptr),
              ::testing::ExitedWithCode(4), kInvalidCode);
  EXPECT_EXIT(WordNumberMgr_parsed_string_to_word_number(mgr, "", nullptr),
              ::testing::ExitedWithCode(4), kInvalidCode);
  EXPECT_EXIT(WordNumberMgr_string_to_word_number(mgr, "12", 10), ::testing::ExitedWithCode(4),
              std::string("WordNumberMgr_string_to_word_number: ") + kInvalidCode);
  /* a zero divisor is refused by the callers; here it stops cleanly */
  EXPECT_EXIT(WordNumberMgr_unsigned_divide(mgr, w, W("0ud8_0")), ::testing::ExitedWithCode(4),
              "");
}

/* ---------------------------------------------------- native conversions */

TEST_F(WordNumberTest, ConversionsFromNativeIntegers)
{
  ExpectWord(WordNumberMgr_integer_to_word_number(mgr, 255, 8), "0ud8_255");
  EXPECT_EQ(WordNumberMgr_integer_to_word_number(mgr, UINT64_MAX, 64),
            W("0uh64_FFFFFFFFFFFFFFFF"));
  ExpectWord(WordNumberMgr_integer_to_word_number(mgr, 1, 300), H(300, "1"));

  struct {
    int64_t value;
    int width;
    std::string expected;
  } signed_cases[] = {
      {-1, 8, "0ud8_255"},
      {-1, 1, "0ud1_1"},
      {-128, 8, "0ud8_128"},
      {5, 8, "0ud8_5"},
      {-1, 64, "0uh64_FFFFFFFFFFFFFFFF"},
      {INT64_MIN, 64, "0uh64_8000000000000000"},
      {-2, 65, "0uh65_1FFFFFFFFFFFFFFFE"},
  };
  for (const auto& c : signed_cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    ExpectWord(WordNumberMgr_signed_integer_to_word_number(mgr, c.value, c.width), c.expected);
  }

  struct {
    int width;
    std::string max_unsigned, max_signed, min_signed;
  } limits[] = {
      {1, "0ub1_1", "0ub1_0", "0ub1_1"},
      {8, "0ud8_255", "0ud8_127", "0ud8_128"},
      {32, "0uh32_FFFFFFFF", "0uh32_7FFFFFFF", "0uh32_80000000"},
      {64, "0uh64_FFFFFFFFFFFFFFFF", "0uh64_7FFFFFFFFFFFFFFF", "0uh64_8000000000000000"},
      {65, "0uh65_1FFFFFFFFFFFFFFFF", "0uh65_FFFFFFFFFFFFFFFF", "0uh65_10000000000000000"},
      {300, H(300, kAll300), H(300, "7" + Fs(74)), H(300, kTop300)},
  };
  for (const auto& c : limits) {
    SCOPED_TRACE(c.width);
    ExpectWord(WordNumberMgr_max_unsigned_value(mgr, c.width), c.max_unsigned);
    ExpectWord(WordNumberMgr_max_signed_value(mgr, c.width), c.max_signed);
    ExpectWord(WordNumberMgr_min_signed_value(mgr, c.width), c.min_signed);
  }
}

TEST_F(WordNumberTest, ReadsValuesSignsAndBits)
{
  const struct {
    std::string constant;
    uint64_t unsigned_value;
    int64_t signed_value;
    bool sign, zero;
  } cases[] = {
      {"0ud8_128", 128, -128, true, false},
      {"0ud8_127", 127, 127, false, false},
      {"0ud8_0", 0, 0, false, true},
      {"0ub1_1", 1, -1, true, false},
      {"0uh64_FFFFFFFFFFFFFFFF", UINT64_MAX, -1, true, false},
      {"0uh64_8000000000000000", UINT64_C(1) << 63, INT64_MIN, true, false},
      {"0uh64_7FFFFFFFFFFFFFFF", INT64_MAX, INT64_MAX, false, false},
      {"0uh65_1FFFFFFFFFFFFFFFF", UINT64_MAX, -1, true, false},
      {"0uh65_FFFFFFFFFFFFFFFF", UINT64_MAX, INT64_MAX, false, false},
      {"0uh100_400000000000000000", UINT64_MAX, INT64_MAX, false, false}, /* 2^70 */
      {H(300, "0"), 0, 0, false, true},
      {H(300, kTop300), UINT64_MAX, INT64_MIN, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.constant);
    WordNumber_ptr w = W(c.constant);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WordNumber_get_unsigned_value(w), c.unsigned_value);
    EXPECT_EQ(WordNumber_get_signed_value(w), c.signed_value);
    EXPECT_EQ(WordNumber_get_sign(w), c.sign);
    EXPECT_EQ(WordNumber_is_zero(w), c.zero);
  }

  WordNumber_ptr w = W("0ub8_10100101");
  const bool bits[] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(WordNumber_get_bit(w, i), bits[i]) << i;
  WordNumber_ptr wide = W(H(300, kTop300));
  EXPECT_TRUE(WordNumber_get_bit(wide, 299));
  EXPECT_FALSE(WordNumber_get_bit(wide, 298));
  EXPECT_FALSE(WordNumber_get_bit(wide, 300));
  EXPECT_EQ(WordNumber_max_width(), 2147483647);
}

/* ------------------------------------------------------------ uniqueness */

TEST_F(WordNumberTest, EqualWordsAreTheSamePointer)
{
  WordNumber_ptr w = W("0ud8_255");
  EXPECT_EQ(WordNumberMgr_integer_to_word_number(mgr, 255, 8), w);
  EXPECT_EQ(WordNumberMgr_max_unsigned_value(mgr, 8), w);
  EXPECT_EQ(WordNumberMgr_signed_integer_to_word_number(mgr, -1, 8), w);
  EXPECT_EQ(WordNumberMgr_not(mgr, W("0ud8_0")), w);
  EXPECT_EQ(W("0sh8_FF"), W("0uh8_FF"));
  EXPECT_EQ(WordNumberMgr_unique_word_number(mgr, w), w);
  EXPECT_NE(W("0ud9_255"), w);
  EXPECT_NE(W("0ud8_254"), w);

  /* values beyond the native range are shared as well */
  WordNumber_ptr ones64 = WordNumberMgr_signed_integer_to_word_number(mgr, -1, 64);
  EXPECT_EQ(W("0ud64_18446744073709551615"), ones64);
  EXPECT_EQ(WordNumberMgr_minus(mgr, W("0ud64_0"), W("0ud64_1")), ones64);
  WordNumber_ptr wide = W(H(300, kAll300));
  EXPECT_EQ(WordNumberMgr_max_unsigned_value(mgr, 300), wide);
  EXPECT_EQ(WordNumberMgr_not(mgr, W(H(300, "0"))), wide);
  EXPECT_NE(W(H(301, kAll300)), wide);

  /* a second manager has words of its own */
  WordNumberMgr_ptr other = WordNumberMgr_create(env);
  WordNumber_ptr w2 = WordNumberMgr_integer_to_word_number(other, 255, 8);
  EXPECT_NE(w2, w);
  EXPECT_EQ(WordNumberMgr_integer_to_word_number(other, 255, 8), w2);
  EXPECT_TRUE(WordNumber_equal(w, w2));
  WordNumberMgr_destroy(other);
}

/* ------------------------------------------------------------ operations */


#define OP(f) #f, f

TEST_F(WordNumberTest, Arithmetic)
{
  const std::string max64 = "0uh64_" + Fs(16);
  const std::string max65 = "0uh65_1" + Fs(16);
  const std::string top64 = "0uh64_8000000000000000";
  const std::vector<BinaryCase> cases = {
      {OP(WordNumberMgr_plus), "0ud8_200", "0ud8_100", "0ud8_44"},
      {OP(WordNumberMgr_plus), "0ud8_1", "0ud8_2", "0ud8_3"},
      {OP(WordNumberMgr_plus), "0ud1_1", "0ud1_1", "0ud1_0"},
      {OP(WordNumberMgr_plus), max64, "0ud64_1", "0ud64_0"},
      {OP(WordNumberMgr_plus), "0uh64_7FFFFFFFFFFFFFFF", "0ud64_1", "0uh64_8000000000000000"},
      {OP(WordNumberMgr_plus), max65, "0ud65_1", "0ud65_0"},
      {OP(WordNumberMgr_plus), H(300, kAll300), H(300, "1"), H(300, "0")},
      {OP(WordNumberMgr_plus), H(100, Fs(25)), H(100, "1"), H(100, "0")},
      {OP(WordNumberMgr_minus), "0ud8_5", "0ud8_7", "0ud8_254"},
      {OP(WordNumberMgr_minus), "0ud8_7", "0ud8_5", "0ud8_2"},
      {OP(WordNumberMgr_minus), "0ud1_0", "0ud1_1", "0ud1_1"},
      {OP(WordNumberMgr_minus), "0ud64_0", "0ud64_1", max64},
      {OP(WordNumberMgr_minus), "0ud65_0", "0ud65_1", max65},
      {OP(WordNumberMgr_minus), H(300, "0"), H(300, "1"), H(300, kAll300)},
      {OP(WordNumberMgr_times), "0ud8_16", "0ud8_17", "0ud8_16"},
      {OP(WordNumberMgr_times), "0ud1_1", "0ud1_1", "0ud1_1"},
      {OP(WordNumberMgr_times), "0uh64_100000000", "0uh64_100000000", "0ud64_0"},
      {OP(WordNumberMgr_times), max64, max64, "0ud64_1"},
      {OP(WordNumberMgr_times), "0uh65_8000000000000000", "0ud65_2", "0uh65_10000000000000000"},
      {OP(WordNumberMgr_times), "0uh65_10000000000000000", "0ud65_2", "0ud65_0"},
      /* (2^150 + 1) * (2^150 - 1) */
      {OP(WordNumberMgr_times), H(300, "4" + std::string(36, '0') + "1"), H(300, "3" + Fs(37)),
       H(300, kAll300)},
      {OP(WordNumberMgr_unsigned_divide), "0ud8_250", "0ud8_7", "0ud8_35"},
      {OP(WordNumberMgr_unsigned_divide), "0ud8_3", "0ud8_7", "0ud8_0"},
      {OP(WordNumberMgr_unsigned_divide), max64, "0ud64_3", "0uh64_5555555555555555"},
      {OP(WordNumberMgr_unsigned_divide), H(300, kTop300), H(300, "3"),
       H(300, "2" + std::string(74, 'A'))},
      {OP(WordNumberMgr_unsigned_mod), "0ud8_250", "0ud8_7", "0ud8_5"},
      {OP(WordNumberMgr_unsigned_mod), max64, "0uh64_10", "0uh64_F"},
      {OP(WordNumberMgr_unsigned_mod), H(300, kTop300), H(300, "3"), H(300, "2")},
      /* signed: patterns of the width */
      {OP(WordNumberMgr_signed_divide), "0ud8_249", "0ud8_2", "0ud8_253"},   /* -7/2 = -3 */
      {OP(WordNumberMgr_signed_divide), "0ud8_7", "0ud8_254", "0ud8_253"},   /* 7/-2 = -3 */
      {OP(WordNumberMgr_signed_divide), "0ud8_249", "0ud8_254", "0ud8_3"},   /* -7/-2 = 3 */
      {OP(WordNumberMgr_signed_divide), "0ud8_7", "0ud8_2", "0ud8_3"},
      {OP(WordNumberMgr_signed_divide), "0ud8_128", "0ud8_255", "0ud8_128"}, /* -128/-1 */
      {OP(WordNumberMgr_signed_divide), "0ud1_1", "0ud1_1", "0ud1_1"},
      {OP(WordNumberMgr_signed_divide), "0uh64_FFFFFFFFFFFFFFF9", "0ud64_2",
       "0uh64_" + Fs(15) + "D"},
      {OP(WordNumberMgr_signed_divide), top64, max64, top64},
      {OP(WordNumberMgr_signed_divide), "0uh65_1" + Fs(15) + "9", "0ud65_2",
       "0uh65_1" + Fs(15) + "D"},
      {OP(WordNumberMgr_signed_divide), H(300, kAll300), H(300, "2"), H(300, "0")},
      {OP(WordNumberMgr_signed_divide), H(300, kTop300), H(300, kAll300), H(300, kTop300)},
      {OP(WordNumberMgr_signed_mod), "0ud8_249", "0ud8_2", "0ud8_255"},      /* -7%2 = -1 */
      {OP(WordNumberMgr_signed_mod), "0ud8_7", "0ud8_254", "0ud8_1"},        /* 7%-2 = 1 */
      {OP(WordNumberMgr_signed_mod), "0ud8_249", "0ud8_254", "0ud8_255"},    /* -7%-2 = -1 */
      {OP(WordNumberMgr_signed_mod), "0ud8_7", "0ud8_2", "0ud8_1"},
      {OP(WordNumberMgr_signed_mod), "0ud1_1", "0ud1_1", "0ud1_0"},
      {OP(WordNumberMgr_signed_mod), "0uh64_FFFFFFFFFFFFFFF9", "0ud64_2", max64},
      {OP(WordNumberMgr_signed_mod), "0uh65_1" + Fs(15) + "9", "0ud65_2", max65},
      {OP(WordNumberMgr_signed_mod), H(300, "7"), H(300, Fs(74) + "E"), H(300, "1")},
  };
  RunBinaryCases(cases);
}

TEST_F(WordNumberTest, Bitwise)
{
  const std::string max64 = "0uh64_" + Fs(16);
  const std::string top64 = "0uh64_8000000000000000";
  const std::vector<BinaryCase> cases = {
      {OP(WordNumberMgr_and), "0uh8_C3", "0uh8_5A", "0uh8_42"},
      {OP(WordNumberMgr_or), "0uh8_C3", "0uh8_5A", "0uh8_DB"},
      {OP(WordNumberMgr_xor), "0uh8_C3", "0uh8_5A", "0uh8_99"},
      {OP(WordNumberMgr_xnor), "0uh8_C3", "0uh8_5A", "0uh8_66"},
      {OP(WordNumberMgr_iff), "0uh8_C3", "0uh8_5A", "0uh8_66"},
      {OP(WordNumberMgr_implies), "0uh8_C3", "0uh8_5A", "0uh8_7E"},
      {OP(WordNumberMgr_implies), "0ub1_1", "0ub1_0", "0ub1_0"},
      {OP(WordNumberMgr_implies), "0ub1_0", "0ub1_0", "0ub1_1"},
      {OP(WordNumberMgr_xnor), "0ub1_1", "0ub1_0", "0ub1_0"},
      {OP(WordNumberMgr_and), max64, "0uh64_8000000000000001", "0uh64_8000000000000001"},
      {OP(WordNumberMgr_or), top64, "0uh64_1", "0uh64_8000000000000001"},
      {OP(WordNumberMgr_xor), max64, top64, "0uh64_7" + Fs(15)},
      {OP(WordNumberMgr_xnor), "0ud65_0", "0ud65_0", "0uh65_1" + Fs(16)},
      {OP(WordNumberMgr_implies), "0uh65_1" + Fs(16), "0ud65_5", "0ud65_5"},
      {OP(WordNumberMgr_and), H(300, kAll300), H(300, kTop300), H(300, kTop300)},
      {OP(WordNumberMgr_or), H(300, kTop300), H(300, "1"),
       H(300, "8" + std::string(73, '0') + "1")},
      {OP(WordNumberMgr_xor), H(300, kAll300), H(300, kTop300), H(300, "7" + Fs(74))},
      {OP(WordNumberMgr_iff), H(300, kAll300), H(300, "0"), H(300, "0")},
      {OP(WordNumberMgr_implies), H(300, "0"), H(300, "0"), H(300, kAll300)},
  };
  RunBinaryCases(cases);
}

TEST_F(WordNumberTest, NegationAndComplement)
{
  const struct {
    const char* name;
    UnaryOp op;
    std::string a, expected;
  } cases[] = {
      {OP(WordNumberMgr_not), "0ud8_0", "0ud8_255"},
      {OP(WordNumberMgr_not), "0ud8_5", "0ud8_250"},
      {OP(WordNumberMgr_not), "0ub1_1", "0ub1_0"},
      {OP(WordNumberMgr_not), "0ud64_0", "0uh64_" + Fs(16)},
      {OP(WordNumberMgr_not), "0uh64_7FFFFFFFFFFFFFFF", "0uh64_8000000000000000"},
      {OP(WordNumberMgr_not), "0ud100_0", H(100, Fs(25))},
      {OP(WordNumberMgr_not), H(300, kTop300), H(300, "7" + Fs(74))},
      {OP(WordNumberMgr_unary_minus), "0ud8_0", "0ud8_0"},
      {OP(WordNumberMgr_unary_minus), "0ud8_128", "0ud8_128"},
      {OP(WordNumberMgr_unary_minus), "0ud8_1", "0ud8_255"},
      {OP(WordNumberMgr_unary_minus), "0ud8_251", "0ud8_5"},
      {OP(WordNumberMgr_unary_minus), "0ub1_1", "0ub1_1"},
      {OP(WordNumberMgr_unary_minus), "0ud64_1", "0uh64_" + Fs(16)},
      {OP(WordNumberMgr_unary_minus), "0uh64_8000000000000000", "0uh64_8000000000000000"},
      {OP(WordNumberMgr_unary_minus), "0ud65_1", "0uh65_1" + Fs(16)},
      {OP(WordNumberMgr_unary_minus), H(300, "0"), H(300, "0")},
      {OP(WordNumberMgr_unary_minus), H(300, "2"), H(300, Fs(74) + "E")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.a);
    ExpectWord(c.op(mgr, W(c.a)), c.expected);
  }
}

TEST_F(WordNumberTest, Comparisons)
{
  /* a, b, then: ==, u<, u<=, u>, u>=, s<, s<=, s>, s>= */
  const struct {
    std::string a, b;
    bool eq, ult, ule, ugt, uge, slt, sle, sgt, sge;
  } cases[] = {
      {"0ud8_128", "0ud8_1", 0, 0, 0, 1, 1, 1, 1, 0, 0},
      {"0ud8_1", "0ud8_128", 0, 1, 1, 0, 0, 0, 0, 1, 1},
      {"0ud8_5", "0ud8_5", 1, 0, 1, 0, 1, 0, 1, 0, 1},
      {"0ud8_255", "0ud8_254", 0, 0, 0, 1, 1, 0, 0, 1, 1},
      {"0ud8_127", "0ud8_128", 0, 1, 1, 0, 0, 0, 0, 1, 1},
      {"0ub1_1", "0ub1_0", 0, 0, 0, 1, 1, 1, 1, 0, 0},
      {"0uh64_8000000000000000", "0uh64_7FFFFFFFFFFFFFFF", 0, 0, 0, 1, 1, 1, 1, 0, 0},
      {"0uh64_" + Fs(16), "0uh64_" + Fs(15) + "E", 0, 0, 0, 1, 1, 0, 0, 1, 1},
      {"0uh65_10000000000000000", "0ud65_1", 0, 0, 0, 1, 1, 1, 1, 0, 0},
      {"0uh65_FFFFFFFFFFFFFFFF", "0uh65_10000000000000000", 0, 1, 1, 0, 0, 0, 0, 1, 1},
      {H(300, kTop300), H(300, kAll300), 0, 1, 1, 0, 0, 1, 1, 0, 0},
      {H(300, kAll300), H(300, kAll300), 1, 0, 1, 0, 1, 0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    WordNumber_ptr a = W(c.a), b = W(c.b);
    EXPECT_EQ(WordNumber_equal(a, b), c.eq);
    EXPECT_EQ(WordNumber_not_equal(a, b), !c.eq);
    EXPECT_EQ(WordNumber_unsigned_less(a, b), c.ult);
    EXPECT_EQ(WordNumber_unsigned_less_or_equal(a, b), c.ule);
    EXPECT_EQ(WordNumber_unsigned_greater(a, b), c.ugt);
    EXPECT_EQ(WordNumber_unsigned_greater_or_equal(a, b), c.uge);
    EXPECT_EQ(WordNumber_signed_less(a, b), c.slt);
    EXPECT_EQ(WordNumber_signed_less_or_equal(a, b), c.sle);
    EXPECT_EQ(WordNumber_signed_greater(a, b), c.sgt);
    EXPECT_EQ(WordNumber_signed_greater_or_equal(a, b), c.sge);
    EXPECT_EQ(WordNumber_max(a, b, false), c.ult ? b : a);
    EXPECT_EQ(WordNumber_min(a, b, false), c.ult ? a : b);
    EXPECT_EQ(WordNumber_max(a, b, true), c.slt ? b : a);
    EXPECT_EQ(WordNumber_min(a, b, true), c.slt ? a : b);
  }
  /* equality compares values, not widths */
  EXPECT_TRUE(WordNumber_equal(W("0ud4_3"), W("0ud8_3")));
  EXPECT_TRUE(WordNumber_equal(W("0ud64_3"), W(H(300, "3"))));
  EXPECT_FALSE(WordNumber_equal(W("0ud64_3"), W(H(300, "4"))));
}

TEST_F(WordNumberTest, ShiftsAndRotations)
{
  const std::string top64 = "0uh64_8000000000000000";
  const std::vector<CountCase> cases = {
      {OP(WordNumberMgr_left_shift), "0ud8_129", 1, "0ud8_2"},
      {OP(WordNumberMgr_left_shift), "0ud8_129", 0, "0ud8_129"},
      {OP(WordNumberMgr_left_shift), "0ud8_129", 8, "0ud8_0"},
      {OP(WordNumberMgr_left_shift), "0ud64_1", 63, top64},
      {OP(WordNumberMgr_left_shift), "0ud64_1", 64, "0ud64_0"},
      {OP(WordNumberMgr_left_shift), "0ud65_3", 63, "0uh65_18000000000000000"},
      {OP(WordNumberMgr_left_shift), H(300, "1"), 299, H(300, kTop300)},
      {OP(WordNumberMgr_unsigned_right_shift), "0ud8_128", 1, "0ud8_64"},
      {OP(WordNumberMgr_unsigned_right_shift), "0ud8_128", 8, "0ud8_0"},
      {OP(WordNumberMgr_unsigned_right_shift), "0uh64_" + Fs(16), 60, "0uh64_F"},
      {OP(WordNumberMgr_unsigned_right_shift), H(300, kTop300), 296, H(300, "8")},
      {OP(WordNumberMgr_signed_right_shift), "0ud8_128", 1, "0ud8_192"},
      {OP(WordNumberMgr_signed_right_shift), "0ud8_128", 8, "0ud8_255"},
      {OP(WordNumberMgr_signed_right_shift), "0ud8_128", 0, "0ud8_128"},
      {OP(WordNumberMgr_signed_right_shift), "0ud8_64", 1, "0ud8_32"},
      {OP(WordNumberMgr_signed_right_shift), "0ud8_64", 8, "0ud8_0"},
      {OP(WordNumberMgr_signed_right_shift), "0ub1_1", 1, "0ub1_1"},
      {OP(WordNumberMgr_signed_right_shift), top64, 63, "0uh64_" + Fs(16)},
      {OP(WordNumberMgr_signed_right_shift), "0uh65_10000000000000000", 64, "0uh65_1" + Fs(16)},
      {OP(WordNumberMgr_signed_right_shift), H(300, kTop300), 298, H(300, Fs(74) + "E")},
      {OP(WordNumberMgr_left_rotate), "0ud8_129", 1, "0ud8_3"},
      {OP(WordNumberMgr_left_rotate), "0ud8_129", 8, "0ud8_129"},
      {OP(WordNumberMgr_left_rotate), "0ud8_129", 9, "0ud8_3"},
      {OP(WordNumberMgr_left_rotate), "0ud8_129", -1, "0ud8_129"},
      {OP(WordNumberMgr_left_rotate), "0ub1_1", 1, "0ub1_1"},
      {OP(WordNumberMgr_left_rotate), top64, 1, "0ud64_1"},
      {OP(WordNumberMgr_left_rotate), "0uh65_10000000000000000", 1, "0ud65_1"},
      {OP(WordNumberMgr_left_rotate), H(300, kTop300), 3, H(300, "4")},
      {OP(WordNumberMgr_right_rotate), "0ud8_129", 1, "0ud8_192"},
      {OP(WordNumberMgr_right_rotate), "0ud8_129", 8, "0ud8_129"},
      {OP(WordNumberMgr_right_rotate), "0ud8_6", 2, "0ud8_129"},
      {OP(WordNumberMgr_right_rotate), "0ud8_129", -3, "0ud8_129"},
      {OP(WordNumberMgr_right_rotate), "0ud64_1", 1, top64},
      {OP(WordNumberMgr_right_rotate), "0ud65_1", 1, "0uh65_10000000000000000"},
      {OP(WordNumberMgr_right_rotate), H(300, "4"), 3, H(300, kTop300)},
  };
  RunCountCases(cases);
}

TEST_F(WordNumberTest, WidthChanges)
{
  const std::string ones64 = "0uh64_" + Fs(16);
  const std::string ones65 = "0uh65_1" + Fs(16);
  ExpectWord(WordNumberMgr_concatenate(mgr, W("0ud4_1"), W("0ud4_2")), "0ud8_18");
  ExpectWord(WordNumberMgr_concatenate(mgr, W("0ub1_1"), W(ones64)), ones65);
  ExpectWord(WordNumberMgr_concatenate(mgr, W(ones64), W("0ub1_0")), "0uh65_1" + Fs(15) + "E");
  ExpectWord(WordNumberMgr_concatenate(mgr, W("0ub1_1"), W(H(299, "0"))), H(300, kTop300));

  const struct {
    std::string a;
    int high, low;
    std::string expected;
  } selects[] = {
      {"0uh8_B4", 5, 2, "0ud4_13"},
      {"0uh8_B4", 7, 0, "0uh8_B4"},
      {"0uh8_B4", 7, 7, "0ub1_1"},
      {"0uh8_B4", 0, 0, "0ub1_0"},
      {ones65, 64, 1, ones64},
      {"0uh65_10000000000000000", 64, 64, "0ub1_1"},
      {H(300, kTop300), 299, 299, "0ub1_1"},
      {H(300, kTop300), 298, 0, H(299, "0")},
      {H(300, kAll300), 200, 137, ones64},
  };
  for (const auto& c : selects) {
    SCOPED_TRACE(c.a + "[" + std::to_string(c.high) + ":" + std::to_string(c.low) + "]");
    ExpectWord(WordNumberMgr_bit_select(mgr, W(c.a), c.high, c.low), c.expected);
  }

  const std::vector<CountCase> extends = {
      {OP(WordNumberMgr_signed_extend), "0ud8_128", 8, "0ud16_65408"},
      {OP(WordNumberMgr_signed_extend), "0ud8_127", 8, "0ud16_127"},
      {OP(WordNumberMgr_signed_extend), "0ub1_1", 63, ones64},
      {OP(WordNumberMgr_signed_extend), ones64, 1, ones65},
      {OP(WordNumberMgr_signed_extend), "0ud8_255", 292, H(300, kAll300)},
      {OP(WordNumberMgr_unsigned_extend), "0ud8_128", 8, "0ud16_128"},
      {OP(WordNumberMgr_unsigned_extend), ones64, 1, "0uh65_" + Fs(16)},
      {OP(WordNumberMgr_unsigned_extend), "0ub1_1", 299, H(300, "1")},
  };
  RunCountCases(extends);
  WordNumber_ptr w = W("0ud8_128");
  EXPECT_EQ(WordNumberMgr_signed_extend(mgr, w, 0), w);
  EXPECT_EQ(WordNumberMgr_unsigned_extend(mgr, w, 0), w);
}

/* -------------------------------------------------------------- values */

TEST(WordNumberValueTest, CrossesTheNativeRangeExactly)
{
  /* results just outside the native range and back: every computation is
     compared against the same value made from text */
  struct ValueFree {
    void operator()(WordNumberValue v) const { WordNumberValue_free(v); }
  };
  typedef std::unique_ptr<struct WordNumberValue_TAG, ValueFree> Value;
  auto dec = [](const char* digits) { return Value(WordNumberValue_from_string(digits, 10)); };
  auto text = [](WordNumberValue v) {
    char* t = WordNumberValue_to_string(v, 10);
    std::string s(t);
    Mem_free(t);
    return s;
  };

  Value max(WordNumberValue_from_signed(INT64_MAX));
  Value one(WordNumberValue_from_signed(1));
  Value past(WordNumberValue_add(max.get(), one.get()));
  EXPECT_EQ(text(past.get()), "9223372036854775808");
  Value back(WordNumberValue_sub(past.get(), one.get()));
  EXPECT_TRUE(WordNumberValue_equal(back.get(), max.get()));
  Value min(WordNumberValue_from_signed(INT64_MIN));
  EXPECT_EQ(text(min.get()), "-9223372036854775808");
  Value com(WordNumberValue_complement(max.get()));
  EXPECT_TRUE(WordNumberValue_equal(com.get(), min.get()));
  Value sq(WordNumberValue_mul(max.get(), max.get()));
  EXPECT_EQ(text(sq.get()), "85070591730234615847396907784232501249");
  Value u(WordNumberValue_from_unsigned(UINT64_MAX));
  EXPECT_TRUE(WordNumberValue_equal(u.get(), dec("18446744073709551615").get()));
  EXPECT_EQ(WordNumberValue_get_unsigned(u.get()), UINT64_MAX);
  EXPECT_TRUE(WordNumberValue_less(max.get(), u.get()));
  EXPECT_FALSE(WordNumberValue_less(u.get(), max.get()));
  EXPECT_TRUE(WordNumberValue_fits_bits(u.get(), 64));
  EXPECT_FALSE(WordNumberValue_fits_bits(u.get(), 63));

  /* setting bit 63 leaves the native range, clearing it comes back */
  Value v(WordNumberValue_from_signed(5));
  WordNumberValue_set_bit(v.get(), 63, true);
  EXPECT_EQ(text(v.get()), "9223372036854775813");
  EXPECT_EQ(WordNumberValue_hash(v.get()), WordNumberValue_hash(dec("9223372036854775813").get()));
  WordNumberValue_set_bit(v.get(), 63, false);
  EXPECT_TRUE(WordNumberValue_equal(v.get(), dec("5").get()));
  EXPECT_EQ(WordNumberValue_hash(v.get()), WordNumberValue_hash(dec("5").get()));
  WordNumberValue_set_bit(v.get(), 200, false);
  EXPECT_TRUE(WordNumberValue_equal(v.get(), dec("5").get()));

  /* floor division and remainder agree in both forms */
  Value q, r;
  WordNumberValue qv, rv;
  WordNumberValue_div_mod(past.get(), dec("7").get(), &qv, &rv);
  q.reset(qv);
  r.reset(rv);
  EXPECT_EQ(text(q.get()), "1317624576693539401");
  EXPECT_EQ(text(r.get()), "1");
  Value neg(WordNumberValue_from_signed(-7));
  Value two(WordNumberValue_from_signed(2));
  WordNumberValue_div_mod(neg.get(), two.get(), &qv, &rv);
  q.reset(qv);
  r.reset(rv);
  EXPECT_EQ(text(q.get()), "-4");
  EXPECT_EQ(text(r.get()), "1");
}

}  // namespace
