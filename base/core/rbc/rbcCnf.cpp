/* Conversion to CNF: the shared numbering of CNF variables, the entry
   point, the clause graphs and the compact (polarity-aware) conversion. */
#include <limits.h>
#include <string.h>

#include <deque>
#include <vector>

#include "base/core/rbc/rbcInt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

namespace {
/* Stands for "no vertex" in the reverse map of the fresh variables. */
DagVertex no_vertex_marker;
}  // namespace

DagVertex* Rbc_CnfNoVertex(void) { return &no_vertex_marker; }

int Rbc_get_CnfVar(RbcManager_ptr self, DagVertex* v, int* maximum)
{
  if (v == &no_vertex_marker) {
    const int c = ++*maximum;
    self->cnf_to_other[c] = v;
    return c;
  }
  auto m = self->model_to_cnf.find(v);
  if (m != self->model_to_cnf.end()) return m->second;
  auto o = self->other_to_cnf.find(v);
  if (o != self->other_to_cnf.end()) return o->second;
  if (v->symbol == RBCVAR && (int)v->data >= 1 && (int)v->data <= self->max_model_cnf_var) {
    const int c = (int)v->data;
    self->model_to_cnf[v] = c;
    self->cnf_to_model[c] = v;
    return c;
  }
  const int c = ++*maximum;
  self->other_to_cnf[v] = c;
  self->cnf_to_other[c] = v;
  return c;
}

int Rbc_CnfVar2RbcIndex(RbcManager_ptr self, int cnf_var)
{
  auto m = self->cnf_to_model.find(cnf_var);
  if (m != self->cnf_to_model.end()) return (int)m->second->data;
  auto o = self->cnf_to_other.find(cnf_var);
  if (o != self->cnf_to_other.end() && o->second != &no_vertex_marker &&
      o->second->symbol == RBCVAR) {
    return (int)o->second->data;
  }
  return -1;
}

int Rbc_RbcIndex2CnfVar(RbcManager_ptr self, int index)
{
  DagVertex* v = Rbc_GetIthVar(self, index);
  auto m = self->model_to_cnf.find(v);
  if (m != self->model_to_cnf.end()) return m->second;
  auto o = self->other_to_cnf.find(v);
  if (o != self->other_to_cnf.end()) return o->second;
  return 0;
}

int Rbc_GetMaxCnfVariable(RbcManager_ptr self) { return self->max_cnf_var; }
int Rbc_GetMaxModelCnfVariable(RbcManager_ptr self) { return self->max_model_cnf_var; }

RbcCnfAlgorithm Rbc_CnfAlgorithm_from_string(const char* name)
{
  if (name == nullptr) return RBC_INVALID_CONVERSION;
  if (strcmp(name, "tseitin") == 0) return RBC_TSEITIN_CONVERSION;
  if (strcmp(name, "sheridan") == 0) return RBC_SHERIDAN_CONVERSION;
  return RBC_INVALID_CONVERSION;
}

const char* Rbc_CnfAlgorithm_to_string(RbcCnfAlgorithm algorithm)
{
  switch (algorithm) {
    case RBC_TSEITIN_CONVERSION: return "tseitin";
    case RBC_SHERIDAN_CONVERSION: return "sheridan";
    default: return "invalid";
  }
}

const char* Rbc_CnfAlgorithm_valid_values(void) { return "tseitin, sheridan"; }

int Rbc_Convert2Cnf(RbcManager_ptr self, Rbc_t f, int polarity, RbcCnfAlgorithm algorithm,
                    Slist_ptr clauses, Slist_ptr vars, int* literal)
{
  *literal = INT_MAX;
  if (f == self->one) return 0;
  if (f == self->zero) {
    int* empty = ALLOC(int, 1);
    empty[0] = 0;
    Slist_push(clauses, empty);
    return 0;
  }
  int c = 0;
  for (int i = (int)self->var_table.size() - 1; i >= 0; i--) {
    if (self->var_table[(size_t)i] != nullptr) {
      c = i;
      break;
    }
  }
  if (self->max_model_cnf_var == self->max_cnf_var && self->max_model_cnf_var < c) {
    self->max_model_cnf_var = c;
    self->max_cnf_var = c;
  }
  Rbc_DfsClean(f, self);
  switch (algorithm) {
    case RBC_TSEITIN_CONVERSION: return rbc_convert_simple(self, f, clauses, vars, literal);
    case RBC_SHERIDAN_CONVERSION:
      return rbc_convert_compact(self, f, polarity, clauses, vars, literal);
    default:
      StreamMgr_print_error(StreamMgr_get(self->env),
                            "%s: No RBC2CNF conversion algorithm has been enabled.\n",
                            "Rbc_Convert2Cnf");
      rbc_unreachable("rbc/rbcCnf", __LINE__, "Rbc_Convert2Cnf");
  }
}

/* ---- clause graphs ---- */

enum { CLG_CONJ = 10, CLG_DISJ = 11 };

struct ClgNode_TAG {
  int label;
  int size;
  ClgNode* left;
  ClgNode* right;
};

struct ClgManager_TAG {
  std::deque<ClgNode> nodes;
};

ClgManager_ptr Clg_ManagerCreate(void) { return new ClgManager_TAG(); }
void Clg_ManagerFree(ClgManager_ptr self) { delete self; }

clause_graph Clg_MkLit(ClgManager_ptr self, int literal)
{
  self->nodes.push_back(ClgNode{literal, 1, nullptr, nullptr});
  return &self->nodes.back();
}

clause_graph Clg_MkConj(ClgManager_ptr self, clause_graph a, clause_graph b)
{
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  self->nodes.push_back(ClgNode{CLG_CONJ, a->size + b->size, a, b});
  return &self->nodes.back();
}

clause_graph Clg_MkDisj(ClgManager_ptr self, clause_graph a, clause_graph b)
{
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  self->nodes.push_back(ClgNode{CLG_DISJ, a->size * b->size, a, b});
  return &self->nodes.back();
}

int Clg_Size(clause_graph g) { return g == nullptr ? 0 : g->size; }

namespace {
struct Pending {
  ClgNode* node;
  int next;
};
struct ExtractEntry {
  ClgNode* node;
  int pending;
  int length;
};
}  // namespace

void Clg_Extract(KavloEnv_ptr env, clause_graph g, int kind, Clg_Commit commit, void* data)
{
  if (kind != CLG_DIMACS && kind != CLG_NUSMV) {
    ErrorMgr_internal_error(ErrorMgr_get(env), "Clg_Extract: Bad extract type\n");
  }
  if (g == nullptr) return;
  std::vector<Pending> pendings;
  std::vector<ExtractEntry> stack{ExtractEntry{g, -1, 0}};
  std::vector<int> clause;
  clause.reserve(256);
  while (!stack.empty()) {
    const ExtractEntry e = stack.back();
    stack.pop_back();
    clause.resize((size_t)e.length);
    ClgNode* n = e.node;
    if (n->left == nullptr && n->right == nullptr) {
      const int lit = n->label;
      bool present = false, tautology = false;
      for (int l : clause) {
        if (l == lit) present = true;
        if (l == -lit) tautology = true;
      }
      if (tautology) continue;
      if (!present) clause.push_back(lit);
      if (e.pending >= 0) {
        const Pending& p = pendings[(size_t)e.pending];
        stack.push_back(ExtractEntry{p.node, p.next, (int)clause.size()});
      }
      else {
        commit(data, clause.data(), (int)clause.size());
      }
    }
    else if (n->label == CLG_CONJ) {
      stack.push_back(ExtractEntry{n->right, e.pending, e.length});
      stack.push_back(ExtractEntry{n->left, e.pending, e.length});
    }
    else if (n->label == CLG_DISJ) {
      ClgNode* first = n->left->size < n->right->size ? n->left : n->right;
      ClgNode* other = first == n->left ? n->right : n->left;
      pendings.push_back(Pending{other, e.pending});
      stack.push_back(ExtractEntry{first, (int)pendings.size() - 1, e.length});
    }
    else {
      ErrorMgr_internal_error(ErrorMgr_get(env), "Clg_Extract: Nonsense clause graph vertex\n");
    }
  }
}

/* ---- the compact conversion ---- */

namespace {

struct CompactRecord {
  int neg = 0;
  int pos = 0;
  bool not_built = true;
  ClgNode* P = nullptr;
  ClgNode* N = nullptr;
  ClgNode* extra = nullptr;
  /* polarity walk: the polarity the children get and the next child */
  int child_pol = 0;
  int next_child = 0;
  /* building walk: the graphs handed on by the children */
  ClgNode* kidP[3] = {nullptr, nullptr, nullptr};
  ClgNode* kidN[3] = {nullptr, nullptr, nullptr};
  int kids = 0;
};

struct CompactParams {
  RbcManager_ptr mgr;
  Slist_ptr clauses;
  Slist_ptr vars;
  int max_var;
  /* polarity walk */
  int pol = 0;
  bool dbl = false;
  std::deque<CompactRecord> records;
  /* building walk */
  ClgManager_ptr clg = nullptr;
  ClgNode* S = nullptr;
  ClgNode* handP = nullptr;
  ClgNode* handN = nullptr;
};

CompactRecord* rec(DagVertex* v) { return (CompactRecord*)v->gRef; }

/* Sets the polarity (and double flag) the next child of v receives. */
void child_polarity(DagVertex* v, void* params, int)
{
  CompactParams* p = (CompactParams*)params;
  CompactRecord* r = rec(v);
  const int k = r->next_child++;
  const int e = r->child_pol;
  switch (v->symbol) {
    case RBCAND:
      p->pol = e;
      p->dbl = false;
      break;
    case RBCIFF:
      p->pol = 0;
      p->dbl = e == 0;
      break;
    case RBCITE:
      if (k == 0) {
        p->pol = 0;
        p->dbl = e == 0;
      }
      else {
        p->pol = e;
        p->dbl = false;
      }
      break;
    default: break;
  }
}

void polarity_first(DagVertex* v, void* params, int sign)
{
  rec(v)->next_child = 0;
  child_polarity(v, params, sign);
}

int count_polarity(DagVertex* v, void* params, int sign)
{
  CompactParams* p = (CompactParams*)params;
  const int e = sign ? -p->pol : p->pol;
  CompactRecord* r = rec(v);
  int enter_with = 2; /* none */
  if (r == nullptr) {
    p->records.emplace_back();
    r = &p->records.back();
    v->gRef = r;
    enter_with = e;
  }
  else if (r->pos == 0 && (e == 1 || e == 0)) {
    enter_with = 1;
  }
  else if (r->neg == 0 && (e == -1 || e == 0)) {
    enter_with = -1;
  }
  if (p->dbl) {
    r->pos += 2;
    r->neg += 2;
  }
  else if (e == 1) {
    r->pos++;
  }
  else if (e == -1) {
    r->neg++;
  }
  else {
    r->pos++;
    r->neg++;
  }
  if (enter_with == 2) return 1;
  r->child_pol = enter_with;
  return -1;
}

void polarity_nothing(DagVertex*, void*, int) {}

const DagDfsFunctions polarity_functions = {count_polarity, polarity_first, child_polarity,
                                            polarity_nothing};

int compact_set(DagVertex* v, void* params, int sign)
{
  CompactParams* p = (CompactParams*)params;
  CompactRecord* r = rec(v);
  if (r->not_built) return 0;
  p->handP = sign ? r->N : r->P;
  p->handN = sign ? r->P : r->N;
  return 1;
}

void compact_back(DagVertex* v, void* params, int)
{
  CompactParams* p = (CompactParams*)params;
  CompactRecord* r = rec(v);
  r->kidP[r->kids] = p->handP;
  r->kidN[r->kids] = p->handN;
  r->kids++;
}

void compact_nothing(DagVertex*, void*, int) {}

/* Adds the clauses of (lit ∨ X) to the side conjunction. */
void define(CompactParams* p, int lit, ClgNode* X)
{
  p->S = Clg_MkConj(p->clg, p->S, Clg_MkDisj(p->clg, Clg_MkLit(p->clg, lit), X));
}

/* Whether a disjunction of operands of these sizes needs a new variable. */
bool must_introduce(int a, int b)
{
  const int m = a < b ? a : b;
  const int M = a < b ? b : a;
  return (m == 2 && M > 2) || m > 2;
}

/* The disjunction of *a and *b; the operand with more clauses (the first
   on a tie) is replaced by a new variable when the product would grow
   too much. */
ClgNode* disj_larger(CompactParams* p, ClgNode** a, ClgNode** b)
{
  if (must_introduce(Clg_Size(*a), Clg_Size(*b))) {
    ClgNode** x = Clg_Size(*a) >= Clg_Size(*b) ? a : b;
    const int h = Rbc_get_CnfVar(p->mgr, Rbc_CnfNoVertex(), &p->max_var);
    define(p, -h, *x);
    *x = Clg_MkLit(p->clg, h);
  }
  return Clg_MkDisj(p->clg, *a, *b);
}

/* The disjunction of the operands of an equivalence: the one from the
   heavier child is replaced (h for a first, ¬h for a second disjunction). */
ClgNode* disj_iff(CompactParams* p, ClgNode** from1, ClgNode** from2, bool heavier_first,
                  bool second)
{
  if (must_introduce(Clg_Size(*from1), Clg_Size(*from2))) {
    ClgNode** x = heavier_first ? from1 : from2;
    const int h = Rbc_get_CnfVar(p->mgr, Rbc_CnfNoVertex(), &p->max_var);
    if (second) {
      define(p, h, *x);
      *x = Clg_MkLit(p->clg, -h);
    }
    else {
      define(p, -h, *x);
      *x = Clg_MkLit(p->clg, h);
    }
  }
  return Clg_MkDisj(p->clg, *from1, *from2);
}

void compact_last(DagVertex* v, void* params, int sign)
{
  CompactParams* p = (CompactParams*)params;
  CompactRecord* r = rec(v);
  int own = 0;
  if (r->pos > 1 || r->neg > 1 || v->symbol == RBCVAR) {
    own = Rbc_get_CnfVar(p->mgr, v, &p->max_var);
  }
  ClgNode* P = nullptr;
  ClgNode* N = nullptr;
  ClgNode** kP = r->kidP;
  ClgNode** kN = r->kidN;
  switch (v->symbol) {
    case RBCVAR:
      Slist_push(p->vars, (void*)(intptr_t)own);
      P = Clg_MkLit(p->clg, own);
      N = Clg_MkLit(p->clg, -own);
      break;
    case RBCAND:
      if (r->pos > 0) P = Clg_MkConj(p->clg, kP[0], kP[1]);
      if (r->neg > 0) N = disj_larger(p, &kN[0], &kN[1]);
      break;
    case RBCIFF: {
      auto heavier_first = [&]() {
        return Clg_Size(kP[0]) + Clg_Size(kN[0]) >= Clg_Size(kP[1]) + Clg_Size(kN[1]);
      };
      if (r->pos > 0) {
        ClgNode* a = disj_iff(p, &kN[0], &kP[1], heavier_first(), false);
        ClgNode* b = disj_iff(p, &kP[0], &kN[1], heavier_first(), true);
        P = Clg_MkConj(p->clg, a, b);
      }
      if (r->neg > 0) {
        ClgNode* a = disj_iff(p, &kP[0], &kP[1], heavier_first(), false);
        ClgNode* b = disj_iff(p, &kN[0], &kN[1], heavier_first(), true);
        N = Clg_MkConj(p->clg, a, b);
      }
      break;
    }
    case RBCITE: {
      ClgNode* p1 = nullptr;
      ClgNode* n1 = nullptr;
      if (r->pos > 0) p1 = disj_larger(p, &kN[0], &kP[1]);
      if (r->neg > 0) n1 = disj_larger(p, &kN[0], &kN[1]);
      if (r->pos > 0) P = Clg_MkConj(p->clg, p1, disj_larger(p, &kP[0], &kP[2]));
      if (r->neg > 0) N = Clg_MkConj(p->clg, n1, disj_larger(p, &kP[0], &kN[2]));
      break;
    }
    default: {
      char msg[64];
      snprintf(msg, sizeof msg, "%d", v->symbol);
      rbc_internal_error(p->mgr, "rbcCnf: unexpected node %s\n", msg);
    }
  }
  if (r->pos > 1) {
    define(p, -own, P);
    P = Clg_MkLit(p->clg, own);
  }
  if (r->neg > 1) {
    define(p, own, N);
    N = Clg_MkLit(p->clg, -own);
  }
  r->P = P;
  r->N = N;
  r->not_built = false;
  p->handP = sign ? N : P;
  p->handN = sign ? P : N;
}

const DagDfsFunctions compact_functions = {compact_set, compact_nothing, compact_back,
                                           compact_last};

int free_set(DagVertex*, void*, int) { return 0; }
void free_first(DagVertex* v, void*, int)
{
  v->gRef = nullptr;
  v->iRef = 0;
}
const DagDfsFunctions free_functions = {free_set, free_first, polarity_nothing, polarity_nothing};

void compact_clause(void* data, int* lits, int length)
{
  int* clause = ALLOC(int, (size_t)length + 1);
  for (int i = 0; i < length; i++) clause[i] = lits[length - 1 - i];
  clause[length] = 0;
  Slist_push((Slist_ptr)data, clause);
}

}  // namespace

int rbc_convert_compact(RbcManager_ptr self, Rbc_t f, int polarity, Slist_ptr clauses,
                        Slist_ptr vars, int* literal)
{
  CompactParams p;
  p.mgr = self;
  p.clauses = clauses;
  p.vars = vars;
  p.max_var = self->max_cnf_var;
  p.pol = polarity;
  p.dbl = false;
  Dag_Dfs(f, &polarity_functions, &p);

  p.clg = Clg_ManagerCreate();
  Dag_Dfs(f, &compact_functions, &p);
  const int r = Rbc_get_CnfVar(self, Rbc_CnfNoVertex(), &p.max_var);
  if (polarity == 1 || polarity == 0) define(&p, -r, p.handP);
  if (polarity == -1 || polarity == 0) define(&p, r, p.handN);
  *literal = r;
  Clg_Extract(self->env, p.S, CLG_NUSMV, compact_clause, clauses);
  Clg_ManagerFree(p.clg);
  Dag_Dfs(f, &free_functions, &p);
  self->max_cnf_var = p.max_var;
  return p.max_var;
}
