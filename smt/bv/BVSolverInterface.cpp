#include "smt/bv/BVSolverInterface.h"

#include "smt/bv/eager/EagerBVSolverInterface.h"
#include "smt/bv/lazy/LazyBVSolverInterface.h"

namespace tblt {

BVSolverInterface::BVSolverInterface(const BvConfig* config, TermManager* tm, DpllSolver* dpll)
    : TheorySolver(tm), engine_(nullptr), listener_(nullptr)
{
  if (config->eager) {
    auto* e = new bv::eager::EagerBVSolverInterface(config, tm, dpll);
    engine_ = e;
    listener_ = e;
  } else {
    auto* l = new bv::lazy::LazyBVSolverInterface(config, tm);
    engine_ = l;
    listener_ = l;
  }
}

BVSolverInterface::~BVSolverInterface() { delete engine_; }

}  // namespace tblt
