/* A DPLL engine driving a theory manager, with the Tseitin conversion
   into the engine, for the tests that solve whole problems through the
   theory solvers. Sat is DpllSolver or a subclass of it, Manager
   TheoryManager or a subclass of it. */
#ifndef TESK_SMT_TESTS_ENGINE_STACK_H
#define TESK_SMT_TESTS_ENGINE_STACK_H

#include <stdint.h>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/theory/TheoryManager.h"

template <class Sat, class Manager = tblt::TheoryManager>
struct EngineStack {
  EngineStack(tblt::Configuration& config, tblt::TermManager& tm)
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
  int32_t lit_of(tblt::Term* atom, bool negated) const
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

  tblt::TermManager& tm;
  tblt::Logger quiet;
  Sat sat;
  tblt::DpllTheoryEngine engine;
  Manager manager;
  tblt::DpllClauseSink sink;
  tblt::TseitinCNFGenerator<tblt::DpllClauseSink> cnf;
};

#endif
