#include "base/core/be/BeCnf.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

namespace {

std::vector<std::vector<int>> clauses_of(BeCnf_ptr cnf)
{
  std::vector<std::vector<int>> result;
  Slist_ptr list = BeCnf_get_clauses_list(cnf);
  for (SlistIter it = Slist_first(list); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    std::vector<int> c;
    for (const int* l = (const int*)SlistIter_element(it); *l != 0; ++l) c.push_back(*l);
    result.push_back(c);
  }
  return result;
}

TEST(BeCnfTest, DuplicateLiteralsLeaveEachClauseInOrder)
{
  BeCnf_ptr cnf = BeCnf_create(nullptr);
  const int a[] = {1, 2, 1, 3};
  const int b[] = {-4, -4, -4};
  const int c[] = {5, -5};
  BeCnf_add_clause(cnf, c, 2);
  BeCnf_add_clause(cnf, b, 3);
  BeCnf_add_clause(cnf, a, 4);
  BeCnf_add_clause(cnf, nullptr, 0);
  BeCnf_remove_duplicate_literals(cnf);
  EXPECT_EQ(clauses_of(cnf),
            (std::vector<std::vector<int>>{{}, {1, 2, 3}, {-4}, {5, -5}}));
  EXPECT_EQ(BeCnf_get_clauses_number(cnf), 4u);
  EXPECT_EQ(BeCnf_get_formula_literal(cnf), 0);
  EXPECT_EQ(BeCnf_get_max_var_index(cnf), 0);
  BeCnf_destroy(cnf);
}

TEST(BeCnfTest, StatisticsLines)
{
  BeCnf_ptr cnf = BeCnf_create(nullptr);
  const int a[] = {1, 2, 3};
  const int b[] = {-1};
  BeCnf_add_clause(cnf, a, 3);
  BeCnf_add_clause(cnf, b, 1);
  Slist_push(BeCnf_get_vars_list(cnf), (void*)(intptr_t)1);
  BeCnf_set_max_var_index(cnf, 3);
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  BeCnf_print_stats(cnf, f, "##");
  fclose(f);
  EXPECT_EQ(std::string(buf),
            "## Clause number: 2\n## Var number: 1\n## Max var index: 3\n"
            "## Average clause size: 2.00\n## Max clause size: 3\n");
  free(buf);
  BeCnf_destroy(cnf);
}

}  // namespace
