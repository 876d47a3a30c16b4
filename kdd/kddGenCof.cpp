/* Simplification under a care set (generalised cofactor, restriction of
   BDDs and ADDs), the split into components, and the literals a BDD
   implies. */
#include "kdd/kddInt.h"

/* The common tail of the generalised cofactor and of the restriction:
   children from the cofactor pairs, early returns on a zero care child
   (not stored), and the vertex stored under (F, c). `zero` is the zero of
   the kind (logical zero for BDDs, the ADD zero for ADDs). */
template <typename Recur>
static DdEdge dd_care_children(DdKernel* k, uintptr_t tag, DdEdge F, DdEdge c, int index,
                               DdEdge fv, DdEdge fnv, DdEdge cv, DdEdge cnv, Recur recur)
{
  DdEdge one = k->leaf_true;
  DdEdge t;
  if (!Kdd_IsLeaf(cv)) {
    t = recur(fv, cv);
    if (t == NULL) return NULL;
  }
  else if (cv == one) {
    t = fv;
  }
  else {
    return cnv == one ? fnv : recur(fnv, cnv);
  }
  Kdd_IncRef(t);
  DdEdge e;
  if (!Kdd_IsLeaf(cnv)) {
    e = recur(fnv, cnv);
    if (e == NULL) {
      Kdd_DecRefRecursive(k, t);
      return NULL;
    }
  }
  else if (cnv == one) {
    e = fnv;
  }
  else {
    Kdd_DecRef(t);
    return t;
  }
  Kdd_IncRef(e);
  DdEdge r = kddMakeVertexHeld(k, index, t, e);
  if (r == NULL) return NULL;
  kddMemoPut2(k, tag, F, c, r);
  return r;
}

static inline DdEdge dd_not_cond_or_null(DdEdge r, int c) { return r == NULL ? NULL : Kdd_NotCond(r, c); }

/* Terminal cases and lookup of the BDD care-set steps, on f's regular
   vertex; true with *r set when they decide. */
static inline bool dd_care_decided(DdKernel* k, uintptr_t tag, DdEdge f, DdEdge c, DdEdge* r)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (c == one) *r = f;
  else if (c == zero) *r = zero;
  else if (Kdd_IsLeaf(f)) *r = f;
  else if (f == c) *r = one;
  else if (f == Kdd_Not(c)) *r = zero;
  else *r = dd_not_cond_or_null(kddMemoGet2(k, tag, Kdd_Regular(f), c), Kdd_IsComplement(f));
  return *r != NULL;
}

/* Result of a step on c with its top variable abstracted into d (given
   unreferenced): recur(F, d), stored under (F, c). */
template <typename Recur>
static DdEdge dd_care_abstracted(DdKernel* k, uintptr_t tag, DdEdge F, DdEdge c, DdEdge d,
                                 Recur recur)
{
  Kdd_IncRef(d);
  DdEdge r = recur(F, d);
  if (r == NULL) {
    Kdd_DecRefRecursive(k, d);
    return NULL;
  }
  Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, d);
  kddMemoPut2(k, tag, F, c, r);
  Kdd_DecRef(r);
  return r;
}

/* ------------------------------------------------------------------ */
/* Generalised cofactor                                                */
/* ------------------------------------------------------------------ */

DdEdge kddBddGenCofactorRecur(DdKernel* k, DdEdge f, DdEdge c)
{
  const uintptr_t tag = DD_TAG(Kdd_bddGenCofactor);
  DdEdge r;
  if (dd_care_decided(k, tag, f, c, &r)) return r;
  DdEdge F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  uint32_t topf = kddLevel(k, F), topc = kddLevel(k, c);
  DdEdge fv, fnv, cv, cnv;
  int index;
  if (topf <= topc) {
    index = (int)F->var_index;
    fv = F->then_edge;
    fnv = F->else_edge;
  }
  else {
    index = (int)Kdd_Regular(c)->var_index;
    fv = fnv = F;
  }
  kddCofactors(k, c, topf < topc ? topf : topc, &cv, &cnv);
  r = dd_care_children(k, tag, F, c, index, fv, fnv, cv, cnv,
                       [k](DdEdge a, DdEdge b) { return kddBddGenCofactorRecur(k, a, b); });
  return dd_not_cond_or_null(r, comp);
}

DdEdge Kdd_bddGenCofactor(DdKernel* k, DdEdge f, DdEdge c)
{
  return kddRetry(k, [&] { return kddBddGenCofactorRecur(k, f, c); });
}

/* ------------------------------------------------------------------ */
/* Split into components                                               */
/* ------------------------------------------------------------------ */

static bool dd_gen_cofactor_split(DdKernel* k, DdEdge f, DdEdge* parts)
{
  if (Kdd_IsLeaf(f)) return true;
  DdVertex* F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  /* The complements of f's cofactors. */
  DdEdge a = kddBddConjRecur(k, Kdd_NotCond(F->then_edge, !comp), Kdd_NotCond(F->else_edge, !comp));
  if (a == NULL) return false;
  Kdd_IncRef(a);
  DdEdge g = Kdd_Not(a);
  if (!dd_gen_cofactor_split(k, g, parts)) {
    Kdd_DecRefRecursive(k, g);
    return false;
  }
  DdEdge part = kddBddGenCofactorRecur(k, f, g);
  if (part == NULL) {
    Kdd_DecRefRecursive(k, g);
    return false;
  }
  Kdd_IncRef(part);
  parts[F->var_index] = part;
  Kdd_DecRefRecursive(k, g);
  return true;
}

static void dd_release_parts(DdKernel* k, DdEdge* parts, int n)
{
  for (int i = 0; i < n; i++) {
    if (parts[i] != NULL) Kdd_DecRefRecursive(k, parts[i]);
    parts[i] = NULL;
  }
}

DdEdge* Kdd_bddGenCofactorSplit(DdKernel* k, DdEdge f)
{
  int n = k->var_count;
  DdEdge* parts = ALLOC(DdEdge, n > 0 ? n : 1);
  if (parts == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < n; i++) parts[i] = NULL;
  DdEdge ok = kddRetry(k, [&]() -> DdEdge {
    dd_release_parts(k, parts, n);
    return dd_gen_cofactor_split(k, f, parts) ? k->leaf_true : NULL;
  });
  if (ok == NULL) {
    dd_release_parts(k, parts, n);
    FREE(parts);
    return NULL;
  }
  /* No conjunction of ones makes the logical zero: its components are all
     the logical zero. */
  DdEdge filler = f == Kdd_Not(k->leaf_true) ? f : k->leaf_true;
  for (int i = 0; i < n; i++) {
    if (parts[i] == NULL) {
      parts[i] = filler;
      Kdd_IncRef(parts[i]);
    }
  }
  return parts;
}

/* ------------------------------------------------------------------ */
/* BDD restriction                                                     */
/* ------------------------------------------------------------------ */

DdEdge kddBddCareRestrictRecur(DdKernel* k, DdEdge f, DdEdge c)
{
  const uintptr_t tag = DD_TAG(Kdd_bddCareRestrict);
  DdEdge r;
  if (dd_care_decided(k, tag, f, c, &r)) return r;
  DdEdge F = Kdd_Regular(f);
  int comp = Kdd_IsComplement(f);
  auto recur = [k](DdEdge a, DdEdge b) { return kddBddCareRestrictRecur(k, a, b); };
  uint32_t topf = kddLevel(k, F), topc = kddLevel(k, c);
  if (topc < topf) {
    /* f does not depend on c's top variable: abstract it from c. */
    DdEdge c1, c0;
    kddNodeBranches(c, &c1, &c0);
    DdEdge d = kddBddConjRecur(k, Kdd_Not(c1), Kdd_Not(c0));
    if (d == NULL) return NULL;
    return dd_not_cond_or_null(dd_care_abstracted(k, tag, F, c, Kdd_Not(d), recur), comp);
  }
  DdEdge cv, cnv;
  kddCofactors(k, c, topf, &cv, &cnv);
  r = dd_care_children(k, tag, F, c, (int)F->var_index, F->then_edge, F->else_edge, cv, cnv, recur);
  return dd_not_cond_or_null(r, comp);
}

DdEdge Kdd_bddCareRestrict(DdKernel* k, DdEdge f, DdEdge c)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (c == zero) return zero;
  if (Kdd_IsLeaf(f)) return f;
  if (f == c) return one;
  if (f == Kdd_Not(c)) return zero;
  DdEdge common, only_f, only_c;
  if (!Kdd_SplitSupports(k, f, c, &common, &only_f, &only_c)) return NULL;
  Kdd_IncRef(common);
  Kdd_IncRef(only_f);
  Kdd_IncRef(only_c);
  Kdd_DecRefRecursive(k, only_f);
  if (common == one) {
    Kdd_DecRefRecursive(k, common);
    Kdd_DecRefRecursive(k, only_c);
    return f;
  }
  Kdd_DecRefRecursive(k, common);
  DdEdge cplus = Kdd_bddSome(k, c, only_c);
  if (cplus == NULL) {
    Kdd_DecRefRecursive(k, only_c);
    return NULL;
  }
  Kdd_IncRef(cplus);
  Kdd_DecRefRecursive(k, only_c);
  DdEdge r = kddRetry(k, [&] { return kddBddCareRestrictRecur(k, f, cplus); });
  if (r == NULL) {
    Kdd_DecRefRecursive(k, cplus);
    return NULL;
  }
  Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, cplus);
  if (Kdd_GraphSize(r) < Kdd_GraphSize(f)) {
    Kdd_DecRef(r);
    return r;
  }
  Kdd_DecRefRecursive(k, r);
  return f;
}

/* ------------------------------------------------------------------ */
/* ADD restriction                                                     */
/* ------------------------------------------------------------------ */

DdEdge kddAddCareRestrictRecur(DdKernel* k, DdEdge f, DdEdge c)
{
  DdEdge one = k->leaf_true;
  if (c == one) return f;
  if (c == k->leaf_false) return k->leaf_false;
  if (Kdd_IsLeaf(f)) return f;
  if (f == c) return one;
  const uintptr_t tag = DD_TAG(Kdd_addCareRestrict);
  DdEdge r = kddMemoGet2(k, tag, f, c);
  if (r != NULL) return r;
  uint32_t topf = kddLevel(k, f), topc = kddLevel(k, c);
  auto recur = [k](DdEdge a, DdEdge b) { return kddAddCareRestrictRecur(k, a, b); };
  if (topc < topf) {
    DdEdge d = kddAddBoolOrRecur(k, c->then_edge, c->else_edge);
    if (d == NULL) return NULL;
    return dd_care_abstracted(k, tag, f, c, d, recur);
  }
  DdEdge cv, cnv;
  kddCofactors(k, c, topf, &cv, &cnv);
  return dd_care_children(k, tag, f, c, (int)f->var_index, f->then_edge, f->else_edge, cv, cnv,
                          recur);
}

DdEdge Kdd_addCareRestrict(DdKernel* k, DdEdge f, DdEdge c)
{
  DdEdge supp_f = Kdd_SupportCube(k, f);
  if (supp_f == NULL) return NULL;
  Kdd_IncRef(supp_f);
  DdEdge supp_c = Kdd_SupportCube(k, c);
  if (supp_c == NULL) {
    Kdd_DecRefRecursive(k, supp_f);
    return NULL;
  }
  Kdd_IncRef(supp_c);
  DdEdge common = Kdd_bddLiteralMeet(k, supp_f, supp_c);
  if (common != NULL) Kdd_IncRef(common);
  Kdd_DecRefRecursive(k, supp_f);
  Kdd_DecRefRecursive(k, supp_c);
  if (common == NULL) return NULL;
  Kdd_DecRefRecursive(k, common);
  if (common == k->leaf_true) return f;
  DdEdge r = kddRetry(k, [&] { return kddAddCareRestrictRecur(k, f, c); });
  if (r == NULL) return NULL;
  if (Kdd_GraphSize(r) < Kdd_GraphSize(f)) return r;
  Kdd_IncRef(r);
  Kdd_DecRefRecursive(k, r);
  return f;
}

/* ------------------------------------------------------------------ */
/* Bounds                                                              */
/* ------------------------------------------------------------------ */

DdEdge Kdd_bddBetweenBounds(DdKernel* k, DdEdge l, DdEdge u)
{
  k->reorder_state = 0;
  if (l == NULL || u == NULL) return NULL;
  if (l == u || Kdd_bddImplies(k, l, u)) return l;
  /* No function lies between bounds that are not ordered. */
  k->error_code = DdErr_BadArgument;
  return NULL;
}

/* ------------------------------------------------------------------ */
/* Essential literals                                                  */
/* ------------------------------------------------------------------ */

DdEdge kddBddEssentialRecur(DdKernel* k, DdEdge f)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  if (Kdd_IsLeaf(f)) return one;
  const uintptr_t tag = DD_TAG(Kdd_bddEssentialCube);
  DdEdge r = kddMemoGet1(k, tag, f);
  if (r != NULL) return r;
  DdEdge t, e;
  kddNodeBranches(f, &t, &e);
  int index = (int)Kdd_Regular(f)->var_index;
  DdEdge x = k->projections[index];
  if (Kdd_IsLeaf(t) && t != zero) {
    r = e == zero ? x : one;
  }
  else if (t == zero) {
    if (Kdd_IsLeaf(e)) {
      r = Kdd_Not(x);
    }
    else {
      DdEdge ess = kddBddEssentialRecur(k, e);
      if (ess == NULL) return NULL;
      Kdd_IncRef(ess);
      r = kddFindOrAdd(k, index, one, Kdd_Not(ess));
      if (r == NULL) {
        Kdd_DecRefRecursive(k, ess);
        return NULL;
      }
      r = Kdd_Not(r);
      Kdd_DecRef(ess);
    }
  }
  else if (e == zero) {
    DdEdge ess = kddBddEssentialRecur(k, t);
    if (ess == NULL) return NULL;
    Kdd_IncRef(ess);
    r = kddBddConjRecur(k, x, ess);
    if (r == NULL) {
      Kdd_DecRefRecursive(k, ess);
      return NULL;
    }
    Kdd_IncRef(r);
    Kdd_DecRefRecursive(k, ess);
    Kdd_DecRef(r);
  }
  else if (!Kdd_IsLeaf(e)) {
    DdEdge ess_t = kddBddEssentialRecur(k, t);
    if (ess_t == NULL) return NULL;
    if (ess_t == one) {
      r = one;
    }
    else {
      Kdd_IncRef(ess_t);
      DdEdge ess_e = kddBddEssentialRecur(k, e);
      if (ess_e == NULL) {
        Kdd_DecRefRecursive(k, ess_t);
        return NULL;
      }
      Kdd_IncRef(ess_e);
      r = kddBddLiteralMeetRecur(k, ess_t, ess_e);
      if (r != NULL) Kdd_IncRef(r);
      Kdd_DecRefRecursive(k, ess_t);
      Kdd_DecRefRecursive(k, ess_e);
      if (r == NULL) return NULL;
      Kdd_DecRef(r);
    }
  }
  else {
    r = one;
  }
  kddMemoPut1(k, tag, f, r);
  return r;
}

DdEdge Kdd_bddEssentialCube(DdKernel* k, DdEdge f)
{
  return kddRetry(k, [&] { return kddBddEssentialRecur(k, f); });
}

int Kdd_bddImpliesLiteral(DdKernel* k, DdEdge f, int i, int phase)
{
  DdEdge var = Kdd_bddVarOfIndex(k, i);
  if (var == NULL) return 0;
  return Kdd_bddImplies(k, f, Kdd_NotCond(var, phase == 0));
}

static DdEdge dd_is_decreasing(DdKernel* k, DdEdge f, DdEdge var)
{
  DdEdge one = k->leaf_true;
  DdEdge zero = Kdd_Not(one);
  uint32_t level = kddLevel(k, var);
  uint32_t topf = kddLevel(k, f);
  if (topf > level) return one;
  const uintptr_t tag = DD_TAG(Kdd_bddIsDecreasingIn);
  DdEdge r = kddMemoGet2(k, tag, f, var);
  if (r != NULL) return r;
  DdEdge fv, fnv;
  kddNodeBranches(f, &fv, &fnv);
  if (topf == level) {
    if (!Kdd_IsComplement(fv) && Kdd_IsComplement(fnv)) return zero;
    r = Kdd_bddImplies(k, fv, fnv) ? one : zero;
  }
  else {
    r = dd_is_decreasing(k, fv, var);
    if (r == one) r = dd_is_decreasing(k, fnv, var);
  }
  kddMemoPut2(k, tag, f, var, r);
  return r;
}

DdEdge Kdd_bddIsDecreasingIn(DdKernel* k, DdEdge f, int i)
{
  DdEdge var = Kdd_bddVarOfIndex(k, i);
  if (var == NULL) return NULL;
  return dd_is_decreasing(k, f, var);
}

/* ------------------------------------------------------------------ */
/* Two-literal clauses                                                 */
/* ------------------------------------------------------------------ */

static inline int dd_phase_bit(const uint64_t* phases, uint32_t bit)
{
  return (int)((phases[bit / 64] >> (bit % 64)) & 1u);
}

int Kdd_ClauseInfoRead(DdClauseInfo* ci, uint32_t i, uint32_t* var1, uint32_t* var2, int* phase1,
                       int* phase2)
{
  if (ci == NULL || ci->vars == NULL || ci->phases == NULL || i >= ci->count) return 0;
  *var1 = ci->vars[2 * i];
  *var2 = ci->vars[2 * i + 1];
  *phase1 = dd_phase_bit(ci->phases, 2 * i);
  *phase2 = dd_phase_bit(ci->phases, 2 * i + 1);
  return 1;
}

void Kdd_ClauseInfoFree(DdClauseInfo* ci)
{
  if (ci == NULL) return;
  FREE(ci->vars);
  FREE(ci->phases);
  FREE(ci);
}
