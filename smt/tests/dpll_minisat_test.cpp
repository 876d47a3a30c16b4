/* The DPLL engine against the minisat program on random 3-SAT at the
   satisfiability threshold (150 variables, 639 clauses): the answers must
   agree and every model must satisfy the clauses. The program runs as a
   separate process on a DIMACS file; only its exit code is read (10
   satisfiable, 20 unsatisfiable). */
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/dpll/DpllSolver.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

typedef std::vector<int32_t> Lits;
const char* const minisat = "/usr/bin/minisat";

/* minisat's answer for the file: true satisfiable, false unsatisfiable. */
bool minisat_answer(const std::string& file)
{
  std::string output;  // the verdict lines, not wanted here
  const int code = run_program({minisat, "-verb=0", file}, &output);
  if (code != 10 && code != 20) ADD_FAILURE() << "minisat ended with " << code << " on " << file;
  return code == 10;
}

class DpllMinisatTest : public ::testing::TestWithParam<int> {};

TEST_P(DpllMinisatTest, SameAnswersOnRandom3Sat)
{
  if (access(minisat, X_OK) != 0) GTEST_SKIP() << "no " << minisat;
  const int n = 150, m = 639, count = 100;
  std::mt19937 rng(static_cast<uint32_t>(GetParam()));
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  int sat = 0;
  for (int k = 0; k < count; ++k) {
    std::vector<Lits> cnf;
    for (int c = 0; c < m; ++c) {
      Lits cl;
      while (cl.size() < 3) {
        const int32_t v = std::uniform_int_distribution<int>(0, n - 1)(rng);
        bool dup = false;
        for (int32_t l : cl) dup = dup || (l >> 1) == v;
        if (!dup) cl.push_back(2 * v + std::uniform_int_distribution<int>(0, 1)(rng));
      }
      cnf.push_back(cl);
    }
    const std::string file = dir.path + "/f" + std::to_string(k) + ".cnf";
    {
      std::ofstream out(file);
      out << "p cnf " << n << " " << m << "\n";
      for (const Lits& c : cnf) {
        for (int32_t l : c) out << ((l & 1) ? -((l >> 1) + 1) : (l >> 1) + 1) << " ";
        out << "0\n";
      }
    }
    tblt::Configuration config;
    tblt::DpllSolver s(config.dpll, nullptr);
    for (int i = 0; i < n; ++i) s.new_var();
    for (Lits c : cnf) s.add_clause(c);
    const bool ours = s.solve();
    ASSERT_EQ(ours, minisat_answer(file)) << "instance " << k << " of seed " << GetParam();
    if (ours) {
      ++sat;
      for (const Lits& c : cnf) {
        bool ok = false;
        for (int32_t l : c) ok = ok || s.model_value(l >> 1) == (l & 1);
        ASSERT_TRUE(ok) << "instance " << k << ": the model falsifies a clause";
      }
    }
  }
  // near the threshold both answers are common
  EXPECT_GT(sat, 10);
  EXPECT_LT(sat, 90);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DpllMinisatTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
