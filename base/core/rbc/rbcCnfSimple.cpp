/* The simple conversion to CNF: one CNF variable per vertex and the full
   definition of every vertex. */
#include <vector>

#include "base/core/rbc/rbcInt.h"
#include "kdd/util/util.h"

namespace {

struct SimpleParams {
  RbcManager_ptr mgr;
  Slist_ptr clauses;
  Slist_ptr vars;
  int literal; /* the current literal handed to the parent */
  /* the negated child literals of the open vertices */
  std::vector<std::vector<int>> open;
};

void add_clause(SimpleParams* p, std::initializer_list<int> lits)
{
  int* clause = ALLOC(int, lits.size() + 1);
  int n = 0;
  for (int l : lits) clause[n++] = l;
  clause[n] = 0;
  Slist_push(p->clauses, clause);
}

int cnf_set(DagVertex* v, void* params, int sign)
{
  SimpleParams* p = (SimpleParams*)params;
  p->literal = sign ? -v->iRef : v->iRef;
  return 0;
}

void cnf_first(DagVertex* v, void* params, int)
{
  SimpleParams* p = (SimpleParams*)params;
  if (v->symbol != RBCVAR) p->open.emplace_back();
}

void cnf_back(DagVertex*, void* params, int)
{
  SimpleParams* p = (SimpleParams*)params;
  p->open.back().push_back(-p->literal);
}

void cnf_last(DagVertex* v, void* params, int sign)
{
  SimpleParams* p = (SimpleParams*)params;
  const int c = Rbc_get_CnfVar(p->mgr, v, &p->mgr->max_cnf_var);
  v->iRef = c;
  switch (v->symbol) {
    case RBCVAR: Slist_push(p->vars, (void*)(intptr_t)c); break;
    case RBCAND: {
      const std::vector<int>& x = p->open.back();
      for (int xi : x) add_clause(p, {-c, -xi});
      add_clause(p, {x[0], x[1], c});
      break;
    }
    case RBCIFF: {
      const std::vector<int>& x = p->open.back();
      add_clause(p, {-c, -x[0], x[1]});
      add_clause(p, {-c, x[0], -x[1]});
      add_clause(p, {-x[0], -x[1], c});
      add_clause(p, {x[0], x[1], c});
      break;
    }
    case RBCITE: {
      const std::vector<int>& x = p->open.back();
      add_clause(p, {-c, x[0], -x[1]});
      add_clause(p, {-c, -x[0], -x[2]});
      add_clause(p, {c, x[0], x[1]});
      add_clause(p, {c, -x[0], x[2]});
      break;
    }
    default: rbc_internal_error(p->mgr, "%s", "CnfLast: unkown RBC symbol");
  }
  if (v->symbol != RBCVAR) p->open.pop_back();
  p->literal = sign ? -c : c;
}

const DagDfsFunctions simple_functions = {cnf_set, cnf_first, cnf_back, cnf_last};

}  // namespace

int rbc_convert_simple(RbcManager_ptr self, Rbc_t f, Slist_ptr clauses, Slist_ptr vars,
                       int* literal)
{
  SimpleParams p{self, clauses, vars, 0, {}};
  Dag_Dfs(f, &simple_functions, &p);
  *literal = p.literal;
  return self->max_cnf_var;
}
