/* Helpers of the writer tests: parts of what a writer puts on a FILE
   (written_by() and contains() are the core fixture's). */
#ifndef TESK_BASE_CORE_COMPILE_TESTS_WRITE_ENV_H
#define TESK_BASE_CORE_COMPILE_TESTS_WRITE_ENV_H

#include <stdio.h>
#include <stdlib.h>

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/core_env.h"

/* Every present part stands in the text and no absent one does; each miss
   is a failure naming the part. */
inline void expect_parts(const std::string& text, std::initializer_list<std::string> present,
                         std::initializer_list<std::string> absent = {})
{
  for (const std::string& part : present) EXPECT_TRUE(contains(text, part)) << "missing: " << part;
  for (const std::string& part : absent) EXPECT_FALSE(contains(text, part)) << "unexpected: " << part;
}

#endif
