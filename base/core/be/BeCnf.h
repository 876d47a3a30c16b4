/* The CNF of a boolean expression: the record that every SAT solver takes.

   The record holds the expression that was converted, the CNF variables of
   the model variables that occur in it, the clauses (each an allocated
   array of CNF literals ended by 0, owned by the record), the largest CNF
   variable and the formula literal, the CNF literal that stands for the
   whole formula (INT_MAX when the formula is a constant: true has no
   clause, false one empty clause). */
#ifndef TESK_BASE_CORE_BE_BECNF_H
#define TESK_BASE_CORE_BE_BECNF_H

#include <stdio.h>

#include "base/core/be/be_types.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/defs.h"

typedef struct BeCnf_TAG* BeCnf_ptr;
#define BE_CNF(x) ((BeCnf_ptr)(x))
#define BE_CNF_CHECK_INSTANCE(x) core_assert(BE_CNF(x) != NULL)

BeCnf_ptr BeCnf_create(be_ptr be);
/* Frees every clause, both lists and the record (not the expression). */
void BeCnf_destroy(BeCnf_ptr self);

be_ptr BeCnf_get_original_problem(const BeCnf_ptr self);
int BeCnf_get_formula_literal(const BeCnf_ptr self);
void BeCnf_set_formula_literal(const BeCnf_ptr self, const int lit);
/* The CNF variables (as int elements) of the model variables. */
Slist_ptr BeCnf_get_vars_list(const BeCnf_ptr self);
/* The clauses: int arrays ended by 0, owned by the record. */
Slist_ptr BeCnf_get_clauses_list(const BeCnf_ptr self);
int BeCnf_get_max_var_index(const BeCnf_ptr self);
void BeCnf_set_max_var_index(const BeCnf_ptr self, const int index);
size_t BeCnf_get_vars_number(const BeCnf_ptr self);
size_t BeCnf_get_clauses_number(const BeCnf_ptr self);

/* Pushes a copy of the clause (count literals, no terminating 0) at the
   head of the clause list. */
void BeCnf_add_clause(BeCnf_ptr self, const int* literals, int count);

/* Removes from every clause each literal that occurred earlier in it. */
void BeCnf_remove_duplicate_literals(BeCnf_ptr self);

void BeCnf_print_stats(BeCnf_ptr self, FILE* file, const char* prefix);

#endif
