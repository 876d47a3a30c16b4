/* The renamings: each rebuilds the circuit bottom-up with the simplifying
   constructors, renaming or replacing its variables. */
#include <limits.h>

#include <deque>

#include "base/core/rbc/rbcInt.h"

namespace {

enum class Kind { Subst, LogicalSubst, Shift, LogicalShift, SubstRbc, LogicalSubstRbc };

const char* last_name(Kind k)
{
  switch (k) {
    case Kind::Subst: return "SubstLast";
    case Kind::LogicalSubst: return "LogicalSubstLast";
    case Kind::Shift: return "ShiftLast";
    case Kind::LogicalShift: return "LogicalShiftLast";
    case Kind::SubstRbc: return "SubstRbcLast";
    case Kind::LogicalSubstRbc: return "LogicalSubstRbcLast";
  }
  return "";
}

struct Operands {
  Rbc_t op[3];
  int count;
};

struct SubstParams {
  RbcManager_ptr mgr;
  Kind kind;
  const int* subst;
  const int* log2phy;
  const int* phy2log;
  const Rbc_t* subst_rbc;
  int shift;
  Rbc_t result; /* handed to the parent */
  std::deque<Operands> slots;
};

/* Scratch: while a vertex is open, gRef holds its Operands and iRef is 1;
   once rebuilt, gRef holds the new handle and iRef is 2. */
int subst_set(DagVertex* v, void* params, int sign)
{
  SubstParams* p = (SubstParams*)params;
  if (v->iRef == 2) p->result = Dag_VertexSetSign((Rbc_t)v->gRef, sign);
  return 0;
}

void subst_first(DagVertex* v, void* params, int)
{
  if (v->symbol == RBCVAR) return;
  SubstParams* p = (SubstParams*)params;
  p->slots.emplace_back();
  Operands* ops = &p->slots.back();
  ops->count = 0;
  v->gRef = ops;
  v->iRef = 1;
}

void subst_back(DagVertex* v, void* params, int)
{
  SubstParams* p = (SubstParams*)params;
  Operands* ops = (Operands*)v->gRef;
  ops->op[ops->count++] = p->result;
}

Rbc_t checked_var(SubstParams* p, int index)
{
  if (index == INT_MAX) {
    rbc_internal_error(p->mgr, "%s: Tried to substitute an invalid index", last_name(p->kind));
  }
  return Rbc_GetIthVar(p->mgr, index);
}

void subst_last(DagVertex* v, void* params, int sign)
{
  SubstParams* p = (SubstParams*)params;
  Rbc_t h = nullptr;
  if (v->symbol == RBCVAR) {
    const int i = (int)v->data;
    switch (p->kind) {
      case Kind::Subst: h = checked_var(p, p->subst[i]); break;
      case Kind::LogicalSubst: {
        const int s = p->subst[p->phy2log[i]];
        if (s == INT_MAX) checked_var(p, s);
        h = Rbc_GetIthVar(p->mgr, p->log2phy[s]);
        break;
      }
      case Kind::Shift: h = Rbc_GetIthVar(p->mgr, i + p->shift); break;
      case Kind::LogicalShift:
        h = Rbc_GetIthVar(p->mgr, p->log2phy[p->phy2log[i] + p->shift]);
        break;
      case Kind::SubstRbc: h = p->subst_rbc[i]; break;
      case Kind::LogicalSubstRbc: h = p->subst_rbc[p->phy2log[i]]; break;
    }
  }
  else if (v->iRef == 1 &&
           (v->symbol == RBCAND || v->symbol == RBCIFF || v->symbol == RBCITE)) {
    Operands* ops = (Operands*)v->gRef;
    if (v->symbol == RBCAND) h = Rbc_MakeAnd(p->mgr, ops->op[0], ops->op[1], 0);
    else if (v->symbol == RBCIFF) h = Rbc_MakeIff(p->mgr, ops->op[0], ops->op[1], 0);
    else h = Rbc_MakeIte(p->mgr, ops->op[0], ops->op[1], ops->op[2], 0);
  }
  else {
    v->gRef = nullptr;
    v->iRef = 0;
    rbc_internal_error(p->mgr, "%s: unknown RBC symbol", last_name(p->kind));
  }
  v->gRef = h;
  v->iRef = 2;
  p->result = Dag_VertexSetSign(h, sign);
}

const DagDfsFunctions subst_functions = {subst_set, subst_first, subst_back, subst_last};

Rbc_t rename(SubstParams& p, Rbc_t f)
{
  if (Rbc_IsConstant(p.mgr, f)) return f;
  Rbc_DfsClean(f, p.mgr);
  p.result = nullptr;
  Dag_Dfs(f, &subst_functions, &p);
  return p.result;
}

}  // namespace

Rbc_t Rbc_Subst(RbcManager_ptr self, Rbc_t f, const int* subst)
{
  SubstParams p{self, Kind::Subst, subst, nullptr, nullptr, nullptr, 0, nullptr, {}};
  return rename(p, f);
}

Rbc_t Rbc_LogicalSubst(RbcManager_ptr self, Rbc_t f, const int* subst, const int* log2phy,
                       const int* phy2log)
{
  SubstParams p{self, Kind::LogicalSubst, subst, log2phy, phy2log, nullptr, 0, nullptr, {}};
  return rename(p, f);
}

Rbc_t Rbc_Shift(RbcManager_ptr self, Rbc_t f, int shift)
{
  SubstParams p{self, Kind::Shift, nullptr, nullptr, nullptr, nullptr, shift, nullptr, {}};
  return rename(p, f);
}

Rbc_t Rbc_LogicalShift(RbcManager_ptr self, Rbc_t f, int shift, const int* log2phy,
                       const int* phy2log)
{
  SubstParams p{self, Kind::LogicalShift, nullptr, log2phy, phy2log, nullptr, shift, nullptr, {}};
  return rename(p, f);
}

Rbc_t Rbc_SubstRbc(RbcManager_ptr self, Rbc_t f, const Rbc_t* substRbc)
{
  SubstParams p{self, Kind::SubstRbc, nullptr, nullptr, nullptr, substRbc, 0, nullptr, {}};
  return rename(p, f);
}

Rbc_t Rbc_LogicalSubstRbc(RbcManager_ptr self, Rbc_t f, const Rbc_t* substRbc,
                          const int* phy2log)
{
  SubstParams p{self, Kind::LogicalSubstRbc, nullptr, nullptr, phy2log, substRbc, 0, nullptr, {}};
  return rename(p, f);
}
