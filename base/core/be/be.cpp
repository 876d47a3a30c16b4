#include "base/core/be/be.h"

#include <limits.h>

#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/OptsHandler.h"
#include "kdd/util/util.h"

typedef struct BeMgr_TAG {
  KavloEnv_ptr env;
  void* spec_manager;
  void* data;
  Be_Manager_BeToSpec_fun be2spec;
  Be_Manager_SpecToBe_fun spec2be;
} BeMgr;

/* ---------------------------------------------------------------------- */
/* Managers                                                                */

BeMgr_ptr BeMgr_Create(KavloEnv_ptr env, void* spec_manager, Be_Manager_BeToSpec_fun be2spec,
                       Be_Manager_SpecToBe_fun spec2be)
{
  BeMgr_ptr self = ALLOC(BeMgr, 1);
  self->env = env;
  self->spec_manager = spec_manager;
  self->data = NULL;
  self->be2spec = be2spec;
  self->spec2be = spec2be;
  return self;
}

void BeMgr_Destroy(BeMgr_ptr self)
{
  BE_MGR_CHECK_INSTANCE(self);
  FREE(self);
}

KavloEnv_ptr BeMgr_GetEnv(BeMgr_ptr self) { return self->env; }
RbcManager_ptr BeMgr_GetRbcManager(BeMgr_ptr self) { return (RbcManager_ptr)self->spec_manager; }
void* BeMgr_GetData(BeMgr_ptr self) { return self->data; }
void BeMgr_SetData(BeMgr_ptr self, void* data) { self->data = data; }
void* BeMgr_be2spec(BeMgr_ptr self, be_ptr be) { return self->be2spec(self, be); }
be_ptr BeMgr_spec2be(BeMgr_ptr self, void* spec) { return self->spec2be(self, spec); }

static void* be_identity_be2spec(BeMgr_ptr self, be_ptr be)
{
  UNUSED_PARAM(self);
  return (void*)be;
}

static be_ptr be_identity_spec2be(BeMgr_ptr self, void* spec)
{
  UNUSED_PARAM(self);
  return (be_ptr)spec;
}

BeMgr_ptr Be_RbcManager_Create(KavloEnv_ptr env, int capacity)
{
  return BeMgr_Create(env, Rbc_ManagerCreate(env, capacity), be_identity_be2spec,
                      be_identity_spec2be);
}

void Be_RbcManager_Destroy(BeMgr_ptr self)
{
  BE_MGR_CHECK_INSTANCE(self);
  Rbc_ManagerDestroy(BeMgr_GetRbcManager(self));
  BeMgr_Destroy(self);
}

void Be_RbcManager_Reserve(BeMgr_ptr self, int size)
{
  Rbc_ManagerReserve(BeMgr_GetRbcManager(self), size);
}

void Be_RbcManager_Reset(BeMgr_ptr self) { Rbc_ManagerResetCnf(BeMgr_GetRbcManager(self)); }

void Be_Init(void) { rbc_pkg_init(); }
void Be_Quit(void) { rbc_pkg_quit(); }

/* ---------------------------------------------------------------------- */
/* Formulas                                                                */

#define RBC_OF(mgr, f) ((Rbc_t)BeMgr_be2spec(mgr, f))
#define BE_OF(mgr, r) (BeMgr_spec2be(mgr, (void*)(r)))

be_ptr Be_true(BeMgr_ptr self) { return BE_OF(self, Rbc_GetOne(BeMgr_GetRbcManager(self))); }
be_ptr Be_false(BeMgr_ptr self) { return BE_OF(self, Rbc_GetZero(BeMgr_GetRbcManager(self))); }
boolean Be_is_true(BeMgr_ptr self, be_ptr f) { return f == Be_true(self); }
boolean Be_is_false(BeMgr_ptr self, be_ptr f) { return f == Be_false(self); }
boolean Be_is_constant(BeMgr_ptr self, be_ptr f) { return Be_is_true(self, f) || Be_is_false(self, f); }

be_ptr Be_not(BeMgr_ptr self, be_ptr f)
{
  return BE_OF(self, Rbc_MakeNot(BeMgr_GetRbcManager(self), RBC_OF(self, f)));
}

be_ptr Be_and(BeMgr_ptr self, be_ptr a, be_ptr b)
{
  return BE_OF(self, Rbc_MakeAnd(BeMgr_GetRbcManager(self), RBC_OF(self, a), RBC_OF(self, b), 0));
}

be_ptr Be_or(BeMgr_ptr self, be_ptr a, be_ptr b)
{
  return BE_OF(self, Rbc_MakeOr(BeMgr_GetRbcManager(self), RBC_OF(self, a), RBC_OF(self, b), 0));
}

be_ptr Be_xor(BeMgr_ptr self, be_ptr a, be_ptr b)
{
  return BE_OF(self, Rbc_MakeXor(BeMgr_GetRbcManager(self), RBC_OF(self, a), RBC_OF(self, b), 0));
}

be_ptr Be_implies(BeMgr_ptr self, be_ptr a, be_ptr b) { return Be_or(self, Be_not(self, a), b); }

be_ptr Be_iff(BeMgr_ptr self, be_ptr a, be_ptr b)
{
  return BE_OF(self, Rbc_MakeIff(BeMgr_GetRbcManager(self), RBC_OF(self, a), RBC_OF(self, b), 0));
}

be_ptr Be_ite(BeMgr_ptr self, be_ptr c, be_ptr t, be_ptr e)
{
  return BE_OF(self, Rbc_MakeIte(BeMgr_GetRbcManager(self), RBC_OF(self, c), RBC_OF(self, t),
                                 RBC_OF(self, e), 0));
}

be_ptr Be_Index_to_Var(BeMgr_ptr self, int index)
{
  return BE_OF(self, Rbc_GetIthVar(BeMgr_GetRbcManager(self), index));
}

int Be_Var_to_Index(BeMgr_ptr self, be_ptr f) { return Rbc_GetVarIndex(RBC_OF(self, f)); }

be_ptr Be_LogicalShiftVar(BeMgr_ptr self, be_ptr f, int shift, const int* log2phy,
                          const int* phy2log)
{
  if (Be_is_constant(self, f)) return f;
  return BE_OF(self, Rbc_LogicalShift(BeMgr_GetRbcManager(self), RBC_OF(self, f), shift, log2phy,
                                      phy2log));
}

be_ptr Be_LogicalVarSubst(BeMgr_ptr self, be_ptr f, int* subst, const int* log2phy,
                          const int* phy2log)
{
  if (Be_is_constant(self, f)) return f;
  return BE_OF(self, Rbc_LogicalSubst(BeMgr_GetRbcManager(self), RBC_OF(self, f), subst, log2phy,
                                      phy2log));
}

be_ptr Be_apply_inlining(BeMgr_ptr self, be_ptr f, boolean add_conjunction)
{
  if (Be_is_constant(self, f)) return f;
  InlineResult_ptr ir = RbcInline_apply(BeMgr_GetRbcManager(self), RBC_OF(self, f));
  const Rbc_t result =
      add_conjunction ? InlineResult_get_inlined_f_and_c(ir) : InlineResult_get_inlined_f(ir);
  InlineResult_release(ir);
  return BE_OF(self, result);
}

void Be_DumpDavinci(BeMgr_ptr self, be_ptr f, FILE* out)
{
  Rbc_OutputDaVinci(BeMgr_GetRbcManager(self), RBC_OF(self, f), out);
}

void Be_DumpGdl(BeMgr_ptr self, be_ptr f, FILE* out)
{
  Rbc_OutputGdl(BeMgr_GetRbcManager(self), RBC_OF(self, f), out);
}

void Be_DumpSexpr(BeMgr_ptr self, be_ptr f, FILE* out)
{
  Rbc_OutputSexpr(BeMgr_GetRbcManager(self), RBC_OF(self, f), out);
}

void Be_PrintStats(BeMgr_ptr self, int clustering, FILE* out)
{
  Rbc_PrintStats(BeMgr_GetRbcManager(self), clustering, out);
}

/* ---------------------------------------------------------------------- */
/* Literals                                                                */

int Be_CnfLiteral_to_BeLiteral(BeMgr_ptr self, int cnf_literal)
{
  const int index = Rbc_CnfVar2RbcIndex(BeMgr_GetRbcManager(self),
                                        cnf_literal < 0 ? -cnf_literal : cnf_literal);
  if (index == -1) return 0;
  return cnf_literal > 0 ? index + 1 : -(index + 1);
}

Slist_ptr Be_CnfModel_to_BeModel(BeMgr_ptr self, Slist_ptr cnf_model)
{
  Slist_ptr result = Slist_create();
  for (SlistIter it = Slist_first(cnf_model); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    const int l = Be_CnfLiteral_to_BeLiteral(self, PTR_TO_INT(SlistIter_element(it)));
    if (l != 0) Slist_push(result, PTR_FROM_INT(void*, l));
  }
  return result;
}

int Be_BeLiteral_to_Index(BeMgr_ptr self, int be_literal)
{
  UNUSED_PARAM(self);
  return (be_literal < 0 ? -be_literal : be_literal) - 1;
}

int Be_Index_to_BeLiteral(BeMgr_ptr self, int index)
{
  UNUSED_PARAM(self);
  return index + 1;
}

int Be_Index_to_CnfLiteral(BeMgr_ptr self, int index)
{
  return Rbc_RbcIndex2CnfVar(BeMgr_GetRbcManager(self), index);
}

int Be_BeLiteral_to_CnfLiteral(BeMgr_ptr self, int be_literal)
{
  const int cnf = Be_Index_to_CnfLiteral(self, Be_BeLiteral_to_Index(self, be_literal));
  return be_literal > 0 ? cnf : -cnf;
}

boolean Be_BeLiteral_is_positive(BeMgr_ptr self, int be_literal)
{
  UNUSED_PARAM(self);
  return be_literal > 0;
}

boolean Be_CnfLiteral_is_positive(BeMgr_ptr self, int cnf_literal)
{
  UNUSED_PARAM(self);
  return cnf_literal > 0;
}

int Be_BeLiteral_negate(BeMgr_ptr self, int be_literal)
{
  UNUSED_PARAM(self);
  return -be_literal;
}

int Be_CnfLiteral_negate(BeMgr_ptr self, int cnf_literal)
{
  UNUSED_PARAM(self);
  return -cnf_literal;
}

/* ---------------------------------------------------------------------- */
/* CNF                                                                     */

BeCnf_ptr Be_ConvertToCnf(BeMgr_ptr self, be_ptr f, int polarity, int algorithm)
{
  OptsHandler_ptr opts = OptsHandler_get(self->env);
  Logger_ptr logger = Logger_get(self->env);
  if (opt_verbose_level_gt(opts, 0)) {
    Logger_log(logger, "\nConverting the BE problem into CNF problem...\n");
  }
  BeCnf_ptr cnf = BeCnf_create(f);
  int literal = 0;
  const int max_var =
      Rbc_Convert2Cnf(BeMgr_GetRbcManager(self), RBC_OF(self, f), polarity,
                      (RbcCnfAlgorithm)algorithm, BeCnf_get_clauses_list(cnf),
                      BeCnf_get_vars_list(cnf), &literal);
  BeCnf_remove_duplicate_literals(cnf);
  BeCnf_set_max_var_index(cnf, max_var);
  if (opt_verbose_level_gt(opts, 1)) {
    Logger_log(logger, " Conversion returned maximum variable index = %d\n", max_var);
    Logger_log(logger, " Length of list of clauses = %lu\n",
               (unsigned long)BeCnf_get_clauses_number(cnf));
    Logger_log(logger, " Length of list of variables = %lu\n",
               (unsigned long)BeCnf_get_vars_number(cnf));
  }
  BeCnf_set_formula_literal(cnf, literal);
  return cnf;
}
