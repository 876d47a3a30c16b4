/* Mutation of SMT-LIB inputs for the readers' fuzz test and fuzz harness:
   every input must end in a term or a tblt::Exception. */
#ifndef TESK_SMT_TESTS_SMTLIB_FUZZ_H
#define TESK_SMT_TESTS_SMTLIB_FUZZ_H

#include <random>
#include <sstream>
#include <string>

#include "smt/Exception.h"
#include "smt/TermManager.h"
#include "smt/parser/SmtLib1Parser.h"
#include "smt/parser/SmtLib2Parser.h"

namespace smtlib_fuzz {

/* The length of long tokens and the depth of deep nesting: 10^5, or 10^4
   under the sanitizers, which make each such input cost seconds. */
#ifdef __SANITIZE_ADDRESS__
constexpr size_t kBig = 10000;
#else
constexpr size_t kBig = 100000;
#endif

/* Reads the text with a fresh term manager; false when an exception of
   another family than tblt::Exception leaves the reader. */
inline bool read_survives(const std::string& text, bool v1)
{
  tblt::TermManager tm;
  std::istringstream in(text);
  try {
    if (v1) {
      tblt::SmtLib1Parser reader(&tm);
      reader.parse(in);
    } else {
      tblt::SmtLib2Parser reader(&tm, true);
      reader.parse(in);
    }
  } catch (const tblt::Exception&) {
  }
  return true;
}

/* One mutation of the text. */
inline std::string mutate(const std::string& text, std::mt19937& rng)
{
  auto pick = [&rng](size_t n) { return n == 0 ? 0 : (size_t)(rng() % n); };
  std::string s = text;
  switch (pick(8)) {
    case 0: /* byte flips */
      for (size_t k = 0, n = 1 + pick(8); k < n && !s.empty(); ++k)
        s[pick(s.size())] ^= (char)(1u << pick(8));
      break;
    case 1: /* truncation */
      s.resize(pick(s.size() + 1));
      break;
    case 2: /* unbalanced parentheses */
      for (size_t k = 0, n = 1 + pick(4); k < n; ++k) {
        const size_t at = pick(s.size() + 1);
        if (pick(2) == 0)
          s.insert(at, 1, pick(2) == 0 ? '(' : ')');
        else if (at < s.size())
          s.erase(at, 1);
      }
      break;
    case 3: { /* a long token */
      const char* fills[] = {"x", "7", "|", "\"", ";", "#b1", "?a"};
      const std::string fill = fills[pick(7)];
      std::string token;
      while (token.size() < kBig) token += fill;
      s.insert(pick(s.size() + 1), " " + token + " ");
      break;
    }
    case 4: { /* deep nesting */
      const char* heads[] = {"(", "(not ", "(let ((a true)) ", "(! ", "(and true "};
      const std::string head = heads[pick(5)];
      std::string deep;
      for (size_t k = 0; k < kBig; ++k) deep += head;
      deep += "true";
      deep += std::string(pick(2) == 0 ? kBig : pick(kBig), ')');
      s.insert(pick(s.size() + 1), deep);
      break;
    }
    case 5: { /* huge numerals where numbers are */
      const char* huge[] = {"4294967295", "99999999999999999999999", "2147483648", "0", "65536"};
      for (size_t at = 0; (at = s.find_first_of("0123456789", at)) != std::string::npos;) {
        size_t end = s.find_first_not_of("0123456789", at);
        if (end == std::string::npos) end = s.size();
        if (pick(3) == 0) {
          const std::string by = huge[pick(5)];
          s.replace(at, end - at, by);
          at += by.size();
        } else {
          at = end;
        }
      }
      break;
    }
    case 6: { /* a piece of the text repeated elsewhere */
      const size_t from = pick(s.size() + 1);
      const std::string piece = s.substr(from, pick(64));
      s.insert(pick(s.size() + 1), piece);
      break;
    }
    default: { /* random bytes */
      for (size_t k = 0, n = 1 + pick(16); k < n; ++k) s.insert(pick(s.size() + 1), 1, (char)rng());
      break;
    }
  }
  return s;
}

}  // namespace smtlib_fuzz

#endif
