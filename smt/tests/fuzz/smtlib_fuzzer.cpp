/* libFuzzer harness of the SMT-LIB readers, for runs longer than the
   suite's: the first byte chooses the reader (odd: version 1), the rest is
   the input. Every input must end in a term or a tblt::Exception. Built
   with -DTESK_SMTLIB_FUZZER=ON (clang); run for instance as
     smtlib_fuzzer -max_len=300000 corpus_dir */
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "smt/tests/smtlib_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  smtlib_fuzz::read_survives(text, (data[0] & 1) != 0);
  return 0;
}
