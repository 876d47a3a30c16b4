/* The circuit manager, its constants and variables, the simplifying
   constructors, inspection and the basic walks. */
#include <stdlib.h>

#include <algorithm>

#include "base/core/rbc/rbcInt.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

namespace {

inline Rbc_t NOT(Rbc_t h) { return Dag_VertexNot(h); }
inline DagVertex* REF(Rbc_t h) { return Dag_VertexGetRef(h); }
inline bool plain_and(Rbc_t h) { return !Dag_VertexIsSet(h) && REF(h)->symbol == RBCAND; }
inline bool neg_and(Rbc_t h) { return Dag_VertexIsSet(h) && REF(h)->symbol == RBCAND; }
inline Rbc_t kid(Rbc_t h, int i) { return REF(h)->children[i]; }

Rbc_t make_vertex(RbcManager_ptr self, int symbol, Rbc_t a, Rbc_t b)
{
  const Rbc_t children[2] = {a, b};
  return Dag_VertexInsertCopy(self->dag, symbol, 0, children, 2);
}

/* The conjunction before the final sign. */
Rbc_t make_and(RbcManager_ptr self, Rbc_t p, Rbc_t q)
{
  const Rbc_t T = self->one;
  const Rbc_t F = self->zero;
  for (;;) {
    if (p == q) return p;
    if (p == NOT(q)) return F;
    if (p == F || q == F) return F;
    if (p == T) return q;
    if (q == T) return p;

    bool again = false;
    /* level one: a conjunction and any handle */
    for (int turn = 0; turn < 2 && !again; turn++) {
      const Rbc_t a = turn == 0 ? p : q;
      const Rbc_t z = turn == 0 ? q : p;
      if (!plain_and(a)) continue;
      const Rbc_t x = kid(a, 0), y = kid(a, 1);
      if (z == NOT(x) || z == NOT(y)) return F;
      if (z == x || z == y) return a;
    }
    /* level one: a negated conjunction and any handle */
    for (int turn = 0; turn < 2 && !again; turn++) {
      const Rbc_t a = turn == 0 ? p : q;
      const Rbc_t z = turn == 0 ? q : p;
      if (!neg_and(a)) continue;
      const Rbc_t x = kid(a, 0), y = kid(a, 1);
      if (z == NOT(x) || z == NOT(y)) return z;
      if (z == x) {
        p = NOT(y);
        q = z;
        again = true;
      }
      else if (z == y) {
        p = NOT(x);
        q = z;
        again = true;
      }
    }
    if (again) continue;
    /* level two: two conjunctions */
    if (plain_and(p) && plain_and(q)) {
      for (int turn = 0; turn < 2 && !again; turn++) {
        const Rbc_t a = turn == 0 ? p : q;
        const Rbc_t b = turn == 0 ? q : p;
        const Rbc_t x = kid(a, 0), y = kid(a, 1), z = kid(b, 0), w = kid(b, 1);
        if (x == NOT(z) || x == NOT(w) || y == NOT(z) || y == NOT(w)) return F;
        if (z == x || z == y) {
          p = a;
          q = w;
          again = true;
        }
        else if (w == y) {
          p = x;
          q = b;
          again = true;
        }
        else if (w == x) {
          p = a;
          q = z;
          again = true;
        }
      }
      if (again) continue;
    }
    /* level two: a negated conjunction and a conjunction */
    for (int turn = 0; turn < 2 && !again; turn++) {
      const Rbc_t a = turn == 0 ? p : q;
      const Rbc_t b = turn == 0 ? q : p;
      if (!neg_and(a) || !plain_and(b)) continue;
      const Rbc_t x = kid(a, 0), y = kid(a, 1), z = kid(b, 0), w = kid(b, 1);
      if (x == NOT(z) || x == NOT(w) || y == NOT(z) || y == NOT(w)) return b;
      if (z == y || w == y) {
        p = NOT(x);
        q = b;
        again = true;
      }
      else if (z == x || w == x) {
        p = NOT(y);
        q = b;
        again = true;
      }
    }
    if (again) continue;
    /* level two: two negated conjunctions (resolution) */
    if (neg_and(p) && neg_and(q)) {
      for (int turn = 0; turn < 2; turn++) {
        const Rbc_t a = turn == 0 ? p : q;
        const Rbc_t b = turn == 0 ? q : p;
        const Rbc_t x = kid(a, 0), y = kid(a, 1), z = kid(b, 0), w = kid(b, 1);
        if ((z == x && w == NOT(y)) || (w == x && z == NOT(y))) return NOT(x);
        if ((z == y && w == NOT(x)) || (w == y && z == NOT(x))) return NOT(y);
      }
    }
    if (Dag_HandleKey(p) > Dag_HandleKey(q)) std::swap(p, q);
    return make_vertex(self, RBCAND, p, q);
  }
}

Rbc_t make_iff(RbcManager_ptr self, Rbc_t a, Rbc_t b)
{
  const Rbc_t T = self->one;
  const Rbc_t F = self->zero;
  if (a == b) return T;
  if (a == NOT(b)) return F;
  if (a == F) return NOT(b);
  if (b == F) return NOT(a);
  if (a == T) return b;
  if (b == T) return a;
  const int neg = Dag_VertexIsSet(a) ^ Dag_VertexIsSet(b);
  Rbc_t pa = REF(a), pb = REF(b);
  if (Dag_HandleKey(pa) > Dag_HandleKey(pb)) std::swap(pa, pb);
  return Dag_VertexSetSign(make_vertex(self, RBCIFF, pa, pb), neg);
}

Rbc_t make_ite(RbcManager_ptr self, Rbc_t i, Rbc_t t, Rbc_t e)
{
  const Rbc_t T = self->one;
  const Rbc_t F = self->zero;
  if (i == T) return t;
  if (i == F) return e;
  if (t == T) return Rbc_MakeOr(self, i, e, 0);
  if (t == F) return Rbc_MakeAnd(self, NOT(i), e, 0);
  if (e == T) return Rbc_MakeOr(self, NOT(i), t, 0);
  if (e == F) return Rbc_MakeAnd(self, i, t, 0);
  if (i == t) return Rbc_MakeOr(self, i, e, 0);
  if (i == e) return Rbc_MakeAnd(self, i, t, 0);
  if (t == e) return t;
  if (i == NOT(t)) return Rbc_MakeAnd(self, NOT(i), e, 0);
  if (i == NOT(e)) return Rbc_MakeOr(self, NOT(i), t, 0);
  if (t == NOT(e)) return Rbc_MakeIff(self, i, t, 0);
  const Rbc_t children[3] = {i, t, e};
  return Dag_VertexInsertCopy(self->dag, RBCITE, 0, children, 3);
}

void forget_freed_vertex(DagVertex* v, void* user)
{
  RbcManager_ptr self = (RbcManager_ptr)user;
  auto it = self->other_to_cnf.find(v);
  if (it == self->other_to_cnf.end()) return;
  /* the CNF variable stays taken but names no vertex any more */
  self->cnf_to_other[it->second] = Rbc_CnfNoVertex();
  self->other_to_cnf.erase(it);
}

}  // namespace

void rbc_pkg_init(void) {}
void rbc_pkg_quit(void) {}

[[noreturn]] void rbc_internal_error(RbcManager_ptr self, const char* fmt, const char* arg)
{
  ErrorMgr_internal_error(ErrorMgr_get(self->env), fmt, arg);
}

[[noreturn]] void rbc_unreachable(const char* source, int line, const char* routine)
{
  fflush(stdout);
  fprintf(stderr, "%s:%d:%s: reached invalid code\n", source, line, routine);
  exit(4);
}

RbcManager_ptr Rbc_ManagerCreate(KavloEnv_ptr env, int capacity)
{
  if (capacity < 0) return nullptr;
  RbcManager_ptr self = new RbcManager();
  self->env = env;
  self->dag = Dag_ManagerCreate();
  self->var_table.assign((size_t)capacity, nullptr);
  DagVertex* top = Dag_VertexNew(self->dag, RBCTOP, 0, nullptr, 0);
  Dag_VertexMark(top);
  self->one = top;
  self->zero = NOT(top);
  self->inline_cache = rbc_inline_cache_create();
  self->max_model_cnf_var = 0;
  self->max_cnf_var = 0;
  self->num_vars = 0;
  return self;
}

void Rbc_ManagerDestroy(RbcManager_ptr self)
{
  if (self == nullptr) return;
  LRUCache_destroy(self->inline_cache);
  Dag_ManagerDestroy(self->dag, nullptr, nullptr);
  delete self;
}

void Rbc_ManagerReserve(RbcManager_ptr self, int size)
{
  if (size > (int)self->var_table.size()) self->var_table.resize((size_t)size, nullptr);
}

int Rbc_ManagerCapacity(RbcManager_ptr self) { return (int)self->var_table.size(); }

void Rbc_ManagerResetCnf(RbcManager_ptr self)
{
  self->other_to_cnf.clear();
  self->cnf_to_other.clear();
}

void Rbc_ManagerGC(RbcManager_ptr self)
{
  LRUCache_clear(self->inline_cache);
  Dag_ManagerGCNotify(self->dag, nullptr, nullptr, forget_freed_vertex, self);
}

KavloEnv_ptr Rbc_GetEnv(RbcManager_ptr self) { return self->env; }
const DagDfsFunctions* Rbc_GetDfsFunctions(RbcManager_ptr self)
{
  return Dag_ManagerGetCleanFunctions(self->dag);
}
DagManager_ptr Rbc_GetDagManager(RbcManager_ptr self) { return self->dag; }
int Rbc_ManagerNumVars(RbcManager_ptr self) { return self->num_vars; }

Rbc_t Rbc_GetOne(RbcManager_ptr self) { return self->one; }
Rbc_t Rbc_GetZero(RbcManager_ptr self) { return self->zero; }
int Rbc_IsConstant(RbcManager_ptr self, Rbc_t f) { return f == self->one || f == self->zero; }

Rbc_t Rbc_GetIthVar(RbcManager_ptr self, int index)
{
  if (index < 0) return nullptr;
  if ((size_t)index >= self->var_table.size()) self->var_table.resize((size_t)index + 1, nullptr);
  Rbc_t& slot = self->var_table[(size_t)index];
  if (slot == nullptr) {
    slot = Dag_VertexNew(self->dag, RBCVAR, (uintptr_t)index, nullptr, 0);
    Dag_VertexMark(slot);
    self->num_vars++;
  }
  return slot;
}

int Rbc_GetVarIndex(Rbc_t f)
{
  const DagVertex* v = REF(f);
  return v->symbol == RBCVAR ? (int)v->data : -1;
}

Rbc_t Rbc_MakeNot(RbcManager_ptr, Rbc_t f) { return NOT(f); }

Rbc_t Rbc_MakeAnd(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign)
{
  return Dag_VertexSetSign(make_and(self, left, right), sign);
}

Rbc_t Rbc_MakeOr(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign)
{
  return Rbc_MakeAnd(self, NOT(left), NOT(right), !sign);
}

Rbc_t Rbc_MakeIff(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign)
{
  return Dag_VertexSetSign(make_iff(self, left, right), sign);
}

Rbc_t Rbc_MakeXor(RbcManager_ptr self, Rbc_t left, Rbc_t right, int sign)
{
  return Rbc_MakeIff(self, left, right, !sign);
}

Rbc_t Rbc_MakeIte(RbcManager_ptr self, Rbc_t c, Rbc_t t, Rbc_t e, int sign)
{
  return Dag_VertexSetSign(make_ite(self, c, t, e), sign);
}

int Rbc_IsTop(Rbc_t f) { return REF(f)->symbol == RBCTOP; }
int Rbc_IsVar(Rbc_t f) { return REF(f)->symbol == RBCVAR; }
int Rbc_IsAnd(Rbc_t f) { return REF(f)->symbol == RBCAND; }
int Rbc_IsIff(Rbc_t f) { return REF(f)->symbol == RBCIFF; }
int Rbc_IsIte(Rbc_t f) { return REF(f)->symbol == RBCITE; }
int Rbc_IsComplemented(Rbc_t f) { return Dag_VertexIsSet(f); }

Rbc_t Rbc_GetLeftOpnd(Rbc_t f)
{
  const DagVertex* v = REF(f);
  return v->num_children > 0 ? v->children[0] : f;
}

Rbc_t Rbc_GetRightOpnd(Rbc_t f)
{
  const DagVertex* v = REF(f);
  return v->num_children > 0 ? v->children[v->num_children - 1] : f;
}

void Rbc_Mark(RbcManager_ptr, Rbc_t f) { Dag_VertexMark(f); }
int Rbc_Unmark(RbcManager_ptr, Rbc_t f) { return Dag_VertexUnmark(f); }

void Rbc_Dfs(Rbc_t f, const DagDfsFunctions* functions, void* params, RbcManager_ptr)
{
  Dag_Dfs(f, functions, params);
}

void Rbc_DfsClean(Rbc_t f, RbcManager_ptr self)
{
  Dag_Dfs(f, Dag_ManagerGetCleanFunctions(self->dag), nullptr);
}

namespace {
int vars_set(DagVertex*, void*, int) { return 0; }
void vars_nothing(DagVertex*, void*, int) {}
void vars_last(DagVertex* v, void* params, int)
{
  if (v->symbol == RBCVAR) Slist_push((Slist_ptr)params, v);
}
const DagDfsFunctions vars_functions = {vars_set, vars_nothing, vars_nothing, vars_last};
}  // namespace

Slist_ptr Rbc_GetVars(RbcManager_ptr self, Rbc_t f, int clean)
{
  Slist_ptr vars = Slist_create();
  if (Rbc_IsConstant(self, f)) return vars;
  if (clean) Rbc_DfsClean(f, self);
  Dag_Dfs(f, &vars_functions, vars);
  return vars;
}

void Rbc_PrintStats(RbcManager_ptr self, int group_size, FILE* out)
{
  Dag_PrintStats(self->dag, group_size, out);
}
