#include "smt/la/LaProof.h"

namespace tblt {
namespace la {

LaProof::~LaProof() {}

LaComb::~LaComb()
{
  delete coeff1;
  delete coeff2;
  tblt::proof::Proof::release(premise1);
  tblt::proof::Proof::release(premise2);
}

LaCombImp::~LaCombImp() { tblt::proof::Proof::release(premise); }

LaNeq::~LaNeq()
{
  tblt::proof::Proof::release(case1);
  tblt::proof::Proof::release(case2);
}

LaFakeHyp::~LaFakeHyp() { delete constraint; }

}  // namespace la
}  // namespace tblt
