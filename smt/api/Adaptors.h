/* The adaptors that turn the plain functions and user data of function-API
   clients into the callback classes of the solver. */
#ifndef TESK_SMT_API_ADAPTORS_H
#define TESK_SMT_API_ADAPTORS_H

#include <stdint.h>

#include <vector>

#include "smt/ConfigurationSetter.h"
#include "smt/TerminationTest.h"
#include "smt/api/tblt.h"
#include "smt/core/UnsatCoreStore.h"
#include "smt/dpll/DpllSolver.h"

namespace tblt {

class TermManager;

/* Polls the client's test; a nonzero answer stops the computation with
   "user-requested termination". Without a function it never stops. */
class CTerminationTest : public TerminationTest {
 public:
  CTerminationTest() {}
  void set(tblt_termination_test func, void* user_data)
  {
    func_ = func;
    user_data_ = user_data;
  }
  bool active() const override { return func_ != nullptr; }
  void check() override;

 private:
  tblt_termination_test func_ = nullptr;
  void* user_data_ = nullptr;
};

/* Hands each all-SAT model to the client as a null-terminated array of
   terms, a negative literal as the negation of its atom. */
class CAllSatModelFoundHook : public AllSatModelFoundHook {
 public:
  CAllSatModelFoundHook(TermManager* tm, tblt_all_sat_model_callback func, void* user_data)
      : tm_(tm), func_(func), user_data_(user_data)
  {
  }
  bool model_found(const std::vector<uintptr_t>& model) override;

 private:
  TermManager* tm_;
  tblt_all_sat_model_callback func_;
  void* user_data_;
  std::vector<tblt_term> terms_;
};

/* Runs the client's Boolean core extractor over the clauses, each followed
   by a 0, in one array. */
class CBooleanUnsatCoreExtractor : public BooleanUnsatCoreExtractor {
 public:
  CBooleanUnsatCoreExtractor(tblt_unsat_core_extractor func, void* user_data)
      : func_(func), user_data_(user_data)
  {
  }
  bool extract(std::vector<std::vector<int32_t>>& clauses, std::vector<int32_t>& groups,
               std::vector<int32_t>& result) override;

 private:
  tblt_unsat_core_extractor func_;
  void* user_data_;
};

/* The setter of a configuration handle; it behaves as its base. */
class CConfigurationSetter : public ConfigurationSetter {
 public:
  CConfigurationSetter() { register_options(); }
  ~CConfigurationSetter() override {}
};

}  // namespace tblt

#endif
