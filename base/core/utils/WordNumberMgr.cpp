/* The word-number manager: the unique table of words, the package set-up
   and the conversions from native integers and from text. */
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_set>

#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/WordNumber_private.h"
#include "base/core/utils/utils.h"

namespace {

/* Words are keyed by (width, value); values are kept in one canonical form,
   so the hash of a value does not depend on how it is stored. */
struct WordKeyHash {
  size_t operator()(const WordNumber* w) const
  {
    return WordNumberValue_hash(w->value) * 31u + (size_t)w->width;
  }
};

struct WordKeyEqual {
  bool operator()(const WordNumber* a, const WordNumber* b) const
  {
    return a->width == b->width && WordNumberValue_equal(a->value, b->value);
  }
};

typedef std::unordered_set<WordNumber*, WordKeyHash, WordKeyEqual> WordTable;

}  // namespace

typedef struct WordNumberMgr_TAG {
  EnvObject __parent__;
  WordTable* words; /* owns every word and, through them, every value */
} WordNumberMgr;

static void word_number_mgr_finalize(Object_ptr object, void* arg);

/* ---------------------------------------------------------------- manager */

void words_pkg_init(KavloEnv_ptr env)
{
  WordNumberMgr_ptr mgr = WordNumberMgr_create(env);
  KavloEnv_set_value(env, ENV_WORD_NUMBER_MGR, mgr);
}

void words_pkg_quit(KavloEnv_ptr env)
{
  WordNumberMgr_ptr mgr = WORD_NUMBER_MGR(KavloEnv_remove_value(env, ENV_WORD_NUMBER_MGR));
  if (mgr != NULL) WordNumberMgr_destroy(mgr);
}

WordNumberMgr_ptr WordNumberMgr_create(KavloEnv_ptr env)
{
  WordNumberMgr_ptr self = ALLOC(WordNumberMgr, 1);
  env_object_init(ENV_OBJECT(self), env);
  self->words = new WordTable();
  OBJECT(self)->finalize = word_number_mgr_finalize;
  return self;
}

void WordNumberMgr_destroy(WordNumberMgr_ptr self)
{
  WORD_NUMBER_MGR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

WordNumberMgr_ptr WordNumberMgr_get(const KavloEnv_ptr env)
{
  return WORD_NUMBER_MGR(KavloEnv_get_value(env, ENV_WORD_NUMBER_MGR));
}

static void word_number_mgr_finalize(Object_ptr object, void* arg)
{
  UNUSED_PARAM(arg);
  WordNumberMgr_ptr self = WORD_NUMBER_MGR(object);
  for (WordNumber* w : *self->words) {
    WordNumberValue_free(w->value);
    Mem_free(w);
  }
  delete self->words;
  self->words = NULL;
  env_object_deinit(ENV_OBJECT(self));
  Mem_free(self);
}

WordNumber_ptr WordNumberMgr_unique_word_number(WordNumberMgr_ptr self, WordNumber_ptr w)
{
  UNUSED_PARAM(self);
  return w;
}

WordNumber_ptr word_number_mgr_find_or_create(WordNumberMgr_ptr self, int width,
                                              WordNumberValue value)
{
  WORD_NUMBER_MGR_CHECK_INSTANCE(self);
  core_assert(width >= 1);
  WordNumber probe = {width, value};
  auto found = self->words->find(&probe);
  if (found != self->words->end()) {
    if ((*found)->value != value) WordNumberValue_free(value);
    return *found;
  }
  WordNumber_ptr w = ALLOC(WordNumber, 1);
  w->width = width;
  w->value = value;
  self->words->insert(w);
  return w;
}

/* ------------------------------------------------- from native integers */

WordNumber_ptr WordNumberMgr_integer_to_word_number(WordNumberMgr_ptr self, uint64_t value,
                                                    int width)
{
  return word_number_mgr_find_or_create(self, width, WordNumberValue_from_unsigned(value));
}

/* The words below are exact for every width; up to width 64 they are the
   64-bit computations (all ones shifted right by 64 - width and the like). */

WordNumber_ptr WordNumberMgr_signed_integer_to_word_number(WordNumberMgr_ptr self,
                                                           int64_t value, int width)
{
  core_assert(width >= 1);
  WordNumberValue v = WordNumberValue_from_signed(value);
  WordNumberValue res = WordNumberValue_mod_pow2(v, width);
  WordNumberValue_free(v);
  return word_number_mgr_find_or_create(self, width, res);
}

WordNumber_ptr WordNumberMgr_max_unsigned_value(WordNumberMgr_ptr self, int width)
{
  core_assert(width >= 1);
  return word_number_mgr_find_or_create(self, width, WordNumberValue_all_ones(width));
}

WordNumber_ptr WordNumberMgr_max_signed_value(WordNumberMgr_ptr self, int width)
{
  core_assert(width >= 1);
  return word_number_mgr_find_or_create(self, width, WordNumberValue_all_ones(width - 1));
}

WordNumber_ptr WordNumberMgr_min_signed_value(WordNumberMgr_ptr self, int width)
{
  core_assert(width >= 1);
  return word_number_mgr_find_or_create(self, width, WordNumberValue_pow2(width - 1));
}

/* ------------------------------------------------------------ from text */

WordNumber_ptr WordNumberMgr_string_to_word_number(WordNumberMgr_ptr self, const char* text,
                                                   int base)
{
  if (text == NULL) return NULL;
  if (base < 2 || base > 36) error_unreachable_code();
  WordNumberValue value = WordNumberValue_from_string(text, base);
  if (value == NULL) return NULL;

  int64_t bits_per_digit;
  switch (base) {
  case 2: bits_per_digit = 1; break;
  case 8: bits_per_digit = 3; break;
  case 16: bits_per_digit = 4; break;
  default: error_unreachable_code();
  }
  const int64_t width = (int64_t)strlen(text) * bits_per_digit;
  core_assert(width <= WordNumber_max_width());
  return word_number_mgr_find_or_create(self, (int)width, value);
}

WordNumber_ptr WordNumberMgr_sized_string_to_word_number(WordNumberMgr_ptr self,
                                                         const char* text, int base,
                                                         int width)
{
  if (text == NULL) return NULL;
  core_assert(base >= 2 && base <= 36);
  WordNumberValue value = WordNumberValue_from_string(text, base);
  if (value == NULL) return NULL;
  return word_number_mgr_find_or_create(self, width, value);
}

/* Sets the error text of the parser (when the caller gave a place for it):
   the message is formatted into a buffer of the module, grown to fit so
   that a long constant still gets its message. */
__attribute__((format(printf, 2, 3))) static void word_number_parse_error(
    const char** error_text, const char* format, ...)
{
  static std::string message;
  if (error_text == NULL) return;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = vsnprintf(NULL, 0, format, args);
  va_end(args);
  Utils_check_snprintf(n, (long)n + 1, __FILE__, __LINE__,
                       "WordNumberMgr_parsed_string_to_word_number");
  message.assign((size_t)n + 1, '\0');
  vsnprintf(&message[0], message.size(), format, again);
  va_end(again);
  *error_text = message.c_str();
}

WordNumber_ptr WordNumberMgr_parsed_string_to_word_number(WordNumberMgr_ptr self,
                                                          const char* text,
                                                          const char** error_text)
{
  /* the digits without their '_' separators; grows, never shrinks */
  static std::string digits;

  /* the first character is the leading '0' (not examined) */
  core_assert(text != NULL);
  if (*text == '\0') error_unreachable_code();
  const char* p = text + 1;
  boolean is_signed = false;
  if (*p == 's' || *p == 'u') {
    is_signed = *p == 's';
    ++p;
  }

  int base;
  switch (toupper((unsigned char)*p)) {
  case 'B': base = 2; break;
  case 'O': base = 8; break;
  case 'D': base = 10; break;
  case 'H': base = 16; break;
  default: error_unreachable_code();
  }
  /* signedness only matters for the range of decimal constants */
  if (base != 10) is_signed = false;
  ++p;

  const boolean has_width = *p != '_';
  long width = 0;
  if (has_width) {
    char* end;
    errno = 0;
    width = strtol(p, &end, 10);
    if ((errno == ERANGE && (width == LONG_MAX || width == LONG_MIN)) ||
        (errno != 0 && width == 0)) {
      word_number_parse_error(error_text,
                              "overflow or underflow in the width specifier of a Word constant");
      return NULL;
    }
    if (*end != '_') error_unreachable_code();
    p = end;
  }

  digits.clear();
  for (; *p != '\0'; ++p) {
    if (*p != '_') digits.push_back(*p);
  }

  if (!has_width) {
    if (base == 10) {
      word_number_parse_error(error_text, "decimal Word constant without width specifier");
      return NULL;
    }
    const long bits_per_digit = base == 16 ? 4 : (base == 8 ? 3 : 1);
    width = (long)digits.size() * bits_per_digit;
  }

  if (width < 1 || width > WordNumber_max_width()) {
    word_number_parse_error(error_text, "width of a Word constant is out of range 1..%i",
                            WordNumber_max_width());
    return NULL;
  }

  WordNumberValue value = WordNumberValue_from_string(digits.c_str(), base);
  if (value == NULL) {
    word_number_parse_error(error_text, "invalid digits in the Word constant %s", text);
    return NULL;
  }

  if (!WordNumberValue_fits_bits(value, width)) {
    WordNumberValue_free(value);
    word_number_parse_error(error_text, "value of a Word constant %s is outside of its width",
                            text);
    return NULL;
  }

  /* the magnitude of the most negative value, 2^(width-1), is accepted */
  if (is_signed && !WordNumberValue_fits_bits(value, width - 1)) {
    WordNumberValue half = WordNumberValue_pow2((int)width - 1);
    const boolean too_large = !WordNumberValue_equal(value, half);
    WordNumberValue_free(half);
    if (too_large) {
      WordNumberValue_free(value);
      word_number_parse_error(
          error_text, "value of a decimal Signed Word constant %s is outside of its width", text);
      return NULL;
    }
  }

  return word_number_mgr_find_or_create(self, (int)width, value);
}
