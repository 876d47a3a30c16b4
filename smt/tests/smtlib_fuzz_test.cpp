/* A bounded run of mutation fuzzing of both readers: byte flips,
   truncation, unbalanced parentheses, long tokens, deep nesting (10^5
   characters and levels, 10^4 under the sanitizers) and huge numerals
   over the hand-written corpus; every input ends in a term or a
   tblt::Exception (the sanitizers see the rest). */
#include <gtest/gtest.h>

#include "smt/tests/smtlib_corpus.h"
#include "smt/tests/smtlib_fuzz.h"

namespace {

TEST(SmtLibFuzz, MutatedInputsEndInATermOrAnError)
{
  std::vector<std::pair<std::string, bool>> corpus;
  for (const char* s : smtlib_corpus::kScripts) corpus.emplace_back(s, false);
  for (const char* b : smtlib_corpus::kBenchmarks) corpus.emplace_back(b, true);
  std::mt19937 rng(38);
  /* a fixed number of inputs: the same ones in every run */
  for (size_t runs = 0; runs < 40; ++runs) {
    const auto& seed = corpus[rng() % corpus.size()];
    std::string text = smtlib_fuzz::mutate(seed.first, rng);
    if (rng() % 4 == 0) text = smtlib_fuzz::mutate(text, rng);
    try {
      smtlib_fuzz::read_survives(text, seed.second);
    } catch (const std::exception& e) {
      FAIL() << "not a tblt::Exception: " << e.what() << "\n" << text.substr(0, 2000);
    }
  }
}

}  // namespace
