/* The per-operator simplifiers of the standard term simplifier. */
#ifndef TESK_SMT_SIMP_SIMPLIFIERS_H
#define TESK_SMT_SIMP_SIMPLIFIERS_H

#include "smt/simp/StdTermSimplifier.h"

namespace tblt {
namespace termsimpl {

typedef StdTermSimplifier::simpl_fun simpl_fun;

#define TESK_SIMPL(NAME)                                               \
  class NAME : public simpl_fun {                                      \
   public:                                                             \
    Term* simplify(TermManager* tm, Symbol* s, TermList& args) override; \
  };

/* Boolean connectives and if-then-else */
TESK_SIMPL(NotSimpl)
TESK_SIMPL(AndSimpl)
TESK_SIMPL(OrSimpl)
TESK_SIMPL(IffSimpl)
TESK_SIMPL(TermIteSimpl)

/* arithmetic */
TESK_SIMPL(PlusSimpl)
TESK_SIMPL(TimesSimpl)
TESK_SIMPL(DivideSimpl)
TESK_SIMPL(FloorSimpl)
TESK_SIMPL(IntModCongrSimpl)
TESK_SIMPL(PowSimpl)

/* equalities over non-arithmetic sorts */
TESK_SIMPL(GenericEqSimpl)

/* bit-vectors */
TESK_SIMPL(BVUltSimpl)
TESK_SIMPL(BVUleSimpl)
TESK_SIMPL(BVSltSimpl)
TESK_SIMPL(BVSleSimpl)
TESK_SIMPL(BVCompSimpl)
TESK_SIMPL(BVNegSimpl)
TESK_SIMPL(BVAddSimpl)
TESK_SIMPL(BVSubSimpl)
TESK_SIMPL(BVMulSimpl)
TESK_SIMPL(BVUdivSimpl)
TESK_SIMPL(BVSdivSimpl)
TESK_SIMPL(BVUremSimpl)
TESK_SIMPL(BVSremSimpl)
TESK_SIMPL(BVNotSimpl)
TESK_SIMPL(BVAndSimpl)
TESK_SIMPL(BVOrSimpl)
TESK_SIMPL(BVXorSimpl)
TESK_SIMPL(BVLslSimpl)
TESK_SIMPL(BVLsrSimpl)
TESK_SIMPL(BVAsrSimpl)
TESK_SIMPL(BVRolSimpl)
TESK_SIMPL(BVRorSimpl)
TESK_SIMPL(BVSelectSimpl)
TESK_SIMPL(BVConcatSimpl)
TESK_SIMPL(BVZextSimpl)
TESK_SIMPL(BVSextSimpl)

/* floating point */
TESK_SIMPL(FpAddSimpl)
TESK_SIMPL(FpSubSimpl)
TESK_SIMPL(FpMulSimpl)
TESK_SIMPL(FpDivSimpl)
TESK_SIMPL(FpSqrtSimpl)
TESK_SIMPL(FpRoundToIntSimpl)
TESK_SIMPL(FpCastSimpl)
TESK_SIMPL(FpAbsSimpl)
TESK_SIMPL(FpNegSimpl)
TESK_SIMPL(FpMinSimpl)
TESK_SIMPL(FpMaxSimpl)
TESK_SIMPL(FpEqSimpl)
TESK_SIMPL(FpLtSimpl)
TESK_SIMPL(FpLeSimpl)
TESK_SIMPL(FpIsNaNSimpl)
TESK_SIMPL(FpIsInfSimpl)
TESK_SIMPL(FpIsZeroSimpl)
TESK_SIMPL(FpIsSubnormalSimpl)
TESK_SIMPL(FpIsNormalSimpl)
TESK_SIMPL(FpIsNegSimpl)
TESK_SIMPL(FpIsPosSimpl)

/* conversions */
TESK_SIMPL(FpFromSBvSimpl)
TESK_SIMPL(FpFromUBvSimpl)
TESK_SIMPL(FpAsIEEEBvSimpl)
TESK_SIMPL(FpFromIEEEBvSimpl)
TESK_SIMPL(IntFromSBvSimpl)
TESK_SIMPL(IntFromUBvSimpl)
TESK_SIMPL(IntToBvSimpl)

#undef TESK_SIMPL

/* Conversions of floating point to bit-vectors; with check_range only
   values whose conversion is defined are folded. */
class FpToBvSimpl : public simpl_fun {
 public:
  FpToBvSimpl(bool check_range, bool is_signed) : check_range(check_range), signed_(is_signed) {}
  Term* simplify(TermManager* tm, Symbol* s, TermList& args) override;
  bool check_range;

 private:
  bool signed_;
};
class FpToSBvSimpl : public FpToBvSimpl {
 public:
  explicit FpToSBvSimpl(bool check_range) : FpToBvSimpl(check_range, true) {}
};
class FpToUBvSimpl : public FpToBvSimpl {
 public:
  explicit FpToUBvSimpl(bool check_range) : FpToBvSimpl(check_range, false) {}
};

/* Arithmetic arguments of uninterpreted functions in their linear
   shape. */
class UfArgArithSimpl : public simpl_fun {
 public:
  explicit UfArgArithSimpl(TermManager* tm);
  Term* simplify(TermManager* tm, Symbol* s, TermList& args) override;

 private:
  Type* real_type_;
  Type* int_type_;
  CoefficientMap coefficients_;
  TermList monomials_;
  TermList scratch_;
  Number k_;
};

/* Comparisons and equalities. */
class EqLeqSimpl : public simpl_fun {
 public:
  explicit EqLeqSimpl(TermManager* tm);
  Term* simplify(TermManager* tm, Symbol* s, TermList& args) override;

 private:
  Type* real_type_;
  Type* int_type_;
  GenericEqSimpl generic_;
};

class ArrayReadSimpl : public simpl_fun {
 public:
  explicit ArrayReadSimpl(TermManager* tm) : uf_(tm) {}
  Term* simplify(TermManager* tm, Symbol* s, TermList& args) override;

 private:
  UfArgArithSimpl uf_;
};

class ArrayWriteSimpl : public simpl_fun {
 public:
  explicit ArrayWriteSimpl(TermManager* tm) : uf_(tm) {}
  Term* simplify(TermManager* tm, Symbol* s, TermList& args) override;

 private:
  UfArgArithSimpl uf_;
};

}  // namespace termsimpl
}  // namespace tblt

#endif
