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

/* Makes n nodes that nothing else uses, so that every node made after
   them lies at another address: tables keyed by nodes then hold their
   entries in another order. Writing the same model after different shifts
   must give the same text. */
inline void shift_node_addresses(NodeMgr_ptr nodes, int n)
{
  for (int i = 0; i < n; ++i) NodeMgr_find_node(nodes, NUMBER, NODE_FROM_INT(1000000 + i), Nil);
}

#endif
