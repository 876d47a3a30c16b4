#include "base/core/be/BeCnf.h"

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <unordered_set>

#include "kdd/util/util.h"

typedef struct BeCnf_TAG {
  be_ptr original_problem;
  Slist_ptr vars;
  Slist_ptr clauses;
  int max_var_index;
  int formula_literal;
} BeCnf;

BeCnf_ptr BeCnf_create(be_ptr be)
{
  BeCnf_ptr self = ALLOC(BeCnf, 1);
  self->original_problem = be;
  self->vars = Slist_create();
  self->clauses = Slist_create();
  self->max_var_index = 0;
  self->formula_literal = 0;
  return self;
}

static void be_cnf_free_clause(void* clause) { Mem_free(clause); }

void BeCnf_destroy(BeCnf_ptr self)
{
  BE_CNF_CHECK_INSTANCE(self);
  Slist_destroy_and_free_elements(self->clauses, be_cnf_free_clause);
  Slist_destroy(self->vars);
  FREE(self);
}

be_ptr BeCnf_get_original_problem(const BeCnf_ptr self) { return self->original_problem; }
int BeCnf_get_formula_literal(const BeCnf_ptr self) { return self->formula_literal; }
void BeCnf_set_formula_literal(const BeCnf_ptr self, const int lit) { self->formula_literal = lit; }
Slist_ptr BeCnf_get_vars_list(const BeCnf_ptr self) { return self->vars; }
Slist_ptr BeCnf_get_clauses_list(const BeCnf_ptr self) { return self->clauses; }
int BeCnf_get_max_var_index(const BeCnf_ptr self) { return self->max_var_index; }
void BeCnf_set_max_var_index(const BeCnf_ptr self, const int index) { self->max_var_index = index; }
size_t BeCnf_get_vars_number(const BeCnf_ptr self) { return Slist_get_size(self->vars); }
size_t BeCnf_get_clauses_number(const BeCnf_ptr self) { return Slist_get_size(self->clauses); }

void BeCnf_add_clause(BeCnf_ptr self, const int* literals, int count)
{
  int* clause = ALLOC(int, count + 1);
  if (count > 0) memcpy(clause, literals, sizeof(int) * (size_t)count);
  clause[count] = 0;
  Slist_push(self->clauses, clause);
}

void BeCnf_remove_duplicate_literals(BeCnf_ptr self)
{
  std::unordered_set<int> seen;
  for (SlistIter it = Slist_first(self->clauses); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    int* clause = (int*)SlistIter_element(it);
    seen.clear();
    int out = 0;
    for (int in = 0; clause[in] != 0; ++in) {
      if (seen.insert(clause[in]).second) clause[out++] = clause[in];
    }
    clause[out] = 0;
  }
}

void BeCnf_print_stats(BeCnf_ptr self, FILE* file, const char* prefix)
{
  size_t literals = 0;
  int longest = 0;
  for (SlistIter it = Slist_first(self->clauses); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int* clause = (const int*)SlistIter_element(it);
    int n = 0;
    while (clause[n] != 0) ++n;
    literals += (size_t)n;
    longest = std::max(longest, n);
  }
  const int clauses = (int)Slist_get_size(self->clauses);
  const double mean = clauses == 0 ? 0.0 : (double)literals / (double)clauses;
  fprintf(file,
          "%s Clause number: %i\n%s Var number: %i\n%s Max var index: %i\n"
          "%s Average clause size: %.2f\n%s Max clause size: %i\n",
          prefix, clauses, prefix, (int)Slist_get_size(self->vars), prefix, self->max_var_index,
          prefix, mean, prefix, longest);
}
