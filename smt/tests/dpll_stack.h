/* A DPLL engine driving a theory manager, with the Tseitin conversion
   into it, for the tests that solve whole problems; the engine records the
   input clauses for the proof replay of dpll_check.h. */
#ifndef TESK_SMT_TESTS_DPLL_STACK_H
#define TESK_SMT_TESTS_DPLL_STACK_H

#include <set>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/tests/dpll_check.h"
#include "smt/theory/TheoryManager.h"

namespace dpll_stack {

using namespace tblt;

/* The engine, recording the clauses the conversion gives it. */
struct RecordingDpll : DpllSolver {
  RecordingDpll(const DpllConfig& c, TermManager* tm) : DpllSolver(c, tm) {}
  Clause* add_clause(std::vector<int32_t>& lits, bool theory_lemma, bool ghost) override
  {
    if (!theory_lemma) {
      std::set<int32_t> s(lits.begin(), lits.end());
      inputs.insert(dpll_check::Lits(s.begin(), s.end()));
    }
    return DpllSolver::add_clause(lits, theory_lemma, ghost);
  }
  std::set<dpll_check::Lits> inputs;
};

/* A DPLL engine with a theory manager and the CNF conversion into it. */
struct Stack {
  Stack(Configuration& config, TermManager& tm)
      : tm(tm),
        sat(config.dpll, &tm),
        engine(&sat),
        manager(config.theory, &tm, &engine),
        sink(&tm, &sat, nullptr, false),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    sat.set_logger(&quiet, "dpll", "");
    sat.set_theory_manager(&manager);
  }
  int32_t lit_of(Term* atom, bool negated) const
  {
    const int32_t v = engine.find_var(atom);
    return v < 0 ? -1 : 2 * v + (negated ? 1 : 0);
  }
  void push()
  {
    sat.push_backtrack_point();
    cnf.push_backtrack_point();
  }
  void pop()
  {
    sat.pop_backtrack_point();
    cnf.pop_backtrack_point();
  }

  TermManager& tm;
  Logger quiet;
  RecordingDpll sat;
  DpllTheoryEngine engine;
  TheoryManager manager;
  DpllClauseSink sink;
  TseitinCNFGenerator<DpllClauseSink> cnf;
};

}  // namespace dpll_stack

#endif
