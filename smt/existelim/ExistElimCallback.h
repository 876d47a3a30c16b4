/* The all-SAT callback of existential elimination: every model of the
   enumeration is projected, the projected cube joins a growing
   disjunction, and its negation goes back to the search as a blocking
   clause. */
#ifndef TESK_SMT_EXISTELIM_EXISTELIMCALLBACK_H
#define TESK_SMT_EXISTELIM_EXISTELIMCALLBACK_H

#include <stdint.h>

#include <deque>
#include <vector>

#include "smt/Logger.h"
#include "smt/Term.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/existelim/BoolSimplifier.h"
#include "smt/existelim/Projection.h"

namespace tblt {

class TermManager;

namespace existelim {

class ExistElimCallback : public AllSatModelFoundHook {
 public:
  /* simplifier may be null; a positive model_limit stops the enumeration
     after that many models. Nothing is owned. */
  ExistElimCallback(TermManager* tm, Logger* logger, Projection* projection, BoolSimplifier* simplifier,
                    int32_t model_limit);
  ~ExistElimCallback() override;

  bool model_found(const std::vector<uintptr_t>& model) override;
  bool has_clauses() override;
  void next_clause(std::vector<uintptr_t>& out) override;

  Term* get_result() const { return result_; }
  int32_t model_count() const { return count_; }
  /* Writes the model's literals and the projection to
     proj_model_<count - 1>.txt in the current directory (a debugging aid;
     nothing is written when the file cannot be opened). */
  void dump_projection(const std::vector<uintptr_t>& literals, Term* projection);

 private:
  TermManager* tm_;
  Logger* logger_;
  Term* result_;
  Projection* projection_;
  BoolSimplifier* simplifier_;
  int32_t limit_;
  int32_t count_ = 0;
  std::deque<std::vector<uintptr_t>> queue_;
};

}  // namespace existelim
}  // namespace tblt

#endif
