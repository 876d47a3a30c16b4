/* The per-operator inverses that reconcile the free coder's replacements
   with the model: given an application and the value it must take, they
   choose values for its free arguments and record them in the model
   store. */
#ifndef TESK_SMT_MODEL_ADHOCCALCULATORS_H
#define TESK_SMT_MODEL_ADHOCCALCULATORS_H

#include "smt/Exception.h"
#include "smt/Number.h"
#include "smt/Term.h"
#include "smt/model/ModelStore.h"

namespace tblt {

class TermManager;

namespace adhoccalculator {

class AdHocCalculator {
 public:
  class error : public Exception {
   public:
    using Exception::Exception;
  };

  AdHocCalculator(TermManager* tm, ModelStore* store) : term_manager(tm), model_store(store) {}
  virtual ~AdHocCalculator() {}
  /* Gives the free arguments of t values under which t evaluates to v. */
  virtual void compute(Term* t, Term* v) = 0;
  /* Records t := v in the store. */
  void set_value(Term* t, Term* v);

 protected:
  TermManager* term_manager;
  ModelStore* model_store;
};

/* Brings an integer into [0, 2^w). */
Number to_unsigned(const Number& k, uint64_t w);

#define TESK_ADHOC(NAME)                                                              \
  class NAME : public AdHocCalculator {                                               \
   public:                                                                            \
    NAME(TermManager* tm, ModelStore* store, ModelStore::FreeTerms* coder)            \
        : AdHocCalculator(tm, store), free_coder(coder)                               \
    {                                                                                 \
    }                                                                                 \
    void compute(Term* t, Term* v) override;                                          \
                                                                                      \
   private:                                                                           \
    ModelStore::FreeTerms* free_coder;                                                \
  };

TESK_ADHOC(AndAdHocCalculator)
TESK_ADHOC(OrAdHocCalculator)
TESK_ADHOC(NotAdHocCalculator)
TESK_ADHOC(IffAdHocCalculator)
TESK_ADHOC(IteAdHocCalculator)
TESK_ADHOC(EqAdHocCalculator)
TESK_ADHOC(BVConcatAdHocCalculator)
TESK_ADHOC(BVSelectAdHocCalculator)
TESK_ADHOC(BVNotAdHocCalculator)
TESK_ADHOC(BVAndAdHocCalculator)
TESK_ADHOC(BVOrAdHocCalculator)
TESK_ADHOC(BVXorAdHocCalculator)
TESK_ADHOC(BVUltAdHocCalculator)
TESK_ADHOC(BVSltAdHocCalculator)
TESK_ADHOC(BVUleAdHocCalculator)
TESK_ADHOC(BVSleAdHocCalculator)
TESK_ADHOC(BVCompAdHocCalculator)
TESK_ADHOC(BVNegAdHocCalculator)
TESK_ADHOC(BVAddAdHocCalculator)
TESK_ADHOC(BVSubAdHocCalculator)
TESK_ADHOC(BVMulAdHocCalculator)
TESK_ADHOC(BVUdivAdHocCalculator)
TESK_ADHOC(BVSdivAdHocCalculator)
TESK_ADHOC(BVUremAdHocCalculator)
TESK_ADHOC(BVSremAdHocCalculator)
TESK_ADHOC(BVLslAdHocCalculator)
TESK_ADHOC(BVLsrAdHocCalculator)
TESK_ADHOC(BVAsrAdHocCalculator)
TESK_ADHOC(BVRolAdHocCalculator)
TESK_ADHOC(BVRorAdHocCalculator)
TESK_ADHOC(BVZextAdHocCalculator)
TESK_ADHOC(BVSextAdHocCalculator)

#undef TESK_ADHOC

/* Creates one calculator of each class and registers it in the store. */
void register_all(ModelStore& store, TermManager* tm, ModelStore::FreeTerms* coder);

}  // namespace adhoccalculator
}  // namespace tblt

#endif
