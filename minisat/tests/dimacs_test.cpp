/* The DIMACS reader: a well-formed file and the malformed ones. */
#include <gtest/gtest.h>

#include <sstream>

#include "minisat/Dimacs.h"
#include "minisat/Solver.h"

using namespace Minisat;

namespace {

TEST(Dimacs, ReadsCommentsUnitsEmptyClausesAndLines)
{
  std::istringstream in(
      "c a comment\n"
      "p cnf 3 4\n"
      "1 -2 0\n"
      "c between clauses\n"
      "3 0 -1\n"
      "  2 0\n"
      "0\n");
  const DimacsCnf cnf = readDimacs(in);
  EXPECT_EQ(cnf.num_vars, 3);
  const std::vector<std::vector<int>> expected = {{1, -2}, {3}, {-1, 2}, {}};
  EXPECT_EQ(cnf.clauses, expected);

  Solver s;
  EXPECT_FALSE(addDimacs(s, cnf));  // the empty clause
  EXPECT_EQ(s.nVars(), 3);
}

TEST(Dimacs, LoadsIntoASolver)
{
  std::istringstream in("p cnf 2 3\n1 2 0\n-1 0\n-2 1 2 0\n");
  Solver s;
  ASSERT_TRUE(addDimacs(s, readDimacs(in)));
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.modelValue(dimacsLit(-1)), l_True);
  EXPECT_EQ(s.modelValue(dimacsLit(2)), l_True);
}

TEST(Dimacs, RejectsMalformedFiles)
{
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 2 0\n", "DIMACS line 1: a clause before the header"},
      {"c only a comment\n", "DIMACS line 2: no header"},
      {"p cnf 2 1\n1 3 0\n", "DIMACS line 2: a literal beyond the declared variables"},
      {"p cnf 2 2\n1 2 0\n", "DIMACS line 3: the header declares 2 clauses, the file has 1"},
      {"p cnf 2 1\n1 2\n", "DIMACS line 3: the last clause is not ended by 0"},
      {"p cnf 2 1\n1 x 0\n", "DIMACS line 2: unexpected character 'x'"},
      {"p dnf 2 1\n", "DIMACS line 1: expected \"cnf\""},
      {"p cnf 2\n", "DIMACS line 2: expected a number"},
      {"p cnf 1 1\np cnf 1 1\n", "DIMACS line 2: a second header"},
      {"p cnf 1 1\n99999999999 0\n", "DIMACS line 2: a number out of range"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    try {
      readDimacs(in);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DimacsError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

}  // namespace
